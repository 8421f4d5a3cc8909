#pragma once
// A GL context without a display (EGL surfaceless on Mesa), for drawing artwork offscreen.
#include <memory>
#include <string>

namespace artwork {

class OffscreenGL
{
public:
  // null, with the reason in error, when no EGL display or context can be had
  static std::unique_ptr<OffscreenGL> Create(std::string& error);
  ~OffscreenGL();
  OffscreenGL(const OffscreenGL&) = delete;
  OffscreenGL& operator=(const OffscreenGL&) = delete;

private:
  OffscreenGL() = default;

  void* mDisplay = nullptr;
  void* mContext = nullptr;
};

} // namespace artwork
