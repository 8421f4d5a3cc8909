#pragma once
// [ui thread] Text on the renderer: fonts, the glyph atlas texture and text quads.
#include "GLBackend.h"

namespace vr {

class TextEngine
{
public:
  explicit TextEngine(GLBackend& backend) : mBackend(backend) {}
  // brings the atlas texture up to date before the frame's calls are replayed
  void UploadAtlas() {}

private:
  GLBackend& mBackend;
};

} // namespace vr
