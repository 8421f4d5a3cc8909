#pragma once
// [ui thread] Text on the renderer: the fonts, the glyph atlas and its texture, and text quads
// drawn as tinted triangles.
#include "FontStore.h"
#include "GLBackend.h"
#include "GlyphAtlas.h"
#include "TextLayout.h"

#include <string_view>
#include <vector>

namespace vr {

struct RenderState;

class TextEngine
{
public:
  explicit TextEngine(GLBackend& backend);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  FontStore& Fonts() { return mFonts; }
  const FontStore& Fonts() const { return mFonts; }

  // forgets the glyphs once the atlas has filled up, between frames when no quad refers to them
  void BeginFrame();
  // records the text's quads; returns the pen's end x
  float Draw(const RenderState& state, const Matrix& deviceFromUser, float x, float y, std::string_view text);
  // bounds {xmin, ymin, xmax, ymax}; returns their width
  float Measure(const RenderState& state, const Matrix& deviceFromUser, float x, float y, std::string_view text,
                float bounds[4]) const;
  // brings the atlas texture up to date and fits the frame's texture coordinates to its size
  void UploadAtlas();

private:
  // the quads of one text, with the atlas size their coordinates were normalised to
  struct Run
  {
    VertexRange range;
    int atlasWidth, atlasHeight;
  };

  GLBackend& mBackend;
  FontStore mFonts;
  GlyphAtlas mAtlas;
  TextLayout mLayout{mFonts, mAtlas};
  int mImage = 0;
  int mImageWidth = 0, mImageHeight = 0;
  std::vector<Run> mRuns;
};

} // namespace vr
