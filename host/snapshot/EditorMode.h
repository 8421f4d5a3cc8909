#pragma once
// talven-snapshot's editor mode: the plug-in with its settings applied as a host applies them,
// its editor opened headless at the requested draw scale, every value sent to the controls,
// one full frame drawn. No bubble or hover is shown: no pointer ever enters.
// [one thread]: the session creates, drives and destroys its GL context on the calling thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SnapshotOptions.h"

namespace iplug::igraphics {
class IGraphicsHeadless;
}
namespace talven {
class TALVEN;
}

namespace snapshot {

class EditorSession
{
public:
  enum EResult
  {
    eOpened = 0,
    eNoDisplay = 1, // no EGL or GL context
    eBadInput = 2,  // an unknown setting, a value that does not parse, an unreadable or damaged state
  };

  EditorSession();
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // error says why when the result is not eOpened
  EResult Open(const SnapshotOptions& options, std::string& error);
  talven::TALVEN& Plugin() { return *mPlugin; }
  iplug::igraphics::IGraphicsHeadless& Graphics();
  // one frame cycle; false when nothing was dirty
  bool RunFrame();
  // the window's pixels, RGBA, top row first
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

private:
  std::unique_ptr<talven::TALVEN> mPlugin;
};

// draws and writes options.out; the process exit status
int RunEditorMode(const SnapshotOptions& options);

} // namespace snapshot
