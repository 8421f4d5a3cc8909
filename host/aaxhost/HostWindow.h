#pragma once
// A top-level window of the host that carries one effect's editor view, one file per platform
// (HostWindow_<os>.cpp). [ui thread] throughout: windows are made, pumped and destroyed on one thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aaxhost {

class HostWindow
{
public:
  // a shown window with this title and client size; null, with the reason in error, when there is no display
  static std::unique_ptr<HostWindow> Create(const std::string& title, int width, int height, std::string& error);
  virtual ~HostWindow() = default;

  // what the view container gives the editor as its native parent
  virtual void* NativeParent() const = 0;
  virtual void Resize(int width, int height) = 0;
  virtual void Size(int& width, int& height) const = 0;
  // false once the user (or the window system) closed the window
  virtual bool IsOpen() const = 0;
  // the editor view's pixels, RGBA, top row first; false, with the reason in error, when there are none
  virtual bool CapturePixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) = 0;
};

// handles every host window's pending events, waiting at most waitMs for the first one
void PumpHostWindows(int waitMs);

} // namespace aaxhost
