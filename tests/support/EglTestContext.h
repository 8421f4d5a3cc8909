#pragma once
// An offscreen target (RGBA8 colour, depth 24 and stencil 8) on a surfaceless EGL context on Mesa,
// for pixel tests; no display needed. The EGL context is made once per process and stays current
// on the thread that first asked for it: tearing it down unloads the driver, whose exit-time
// allocations then show up as leaks of unknown origin.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class EglTestContext
{
public:
  EglTestContext(int width, int height);
  ~EglTestContext();
  EglTestContext(const EglTestContext&) = delete;
  EglTestContext& operator=(const EglTestContext&) = delete;

  // false (with the reason in Error()) when no EGL display or context could be made
  bool Ok() const { return mOk; }
  const std::string& Error() const { return mError; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // binds the offscreen target with a viewport over all of it, cleared to (r, g, b, a) in bytes
  void BindAndClear(int r = 0, int g = 0, int b = 0, int a = 0);
  // the target's pixels, RGBA rows top-down
  std::vector<std::uint8_t> Read() const;

private:
  bool MakeTarget();

  int mWidth, mHeight;
  bool mOk = false;
  std::string mError;
  unsigned mFramebuffer = 0, mColor = 0, mDepthStencil = 0;
};

} // namespace testsupport
