#pragma once
// An OpenGL context with no display: EGL's surfaceless platform on Mesa, and a
// framebuffer object (RGBA8 colour, 24-bit depth, 8-bit stencil) that stands in for a
// window's framebuffer. Linux only.
// [ui thread]: EGL's current context is per thread; one thread uses an instance.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics {

class HeadlessGLContext
{
public:
  // null, with the reason in error, when no EGL display or OpenGL context can be had
  static std::unique_ptr<HeadlessGLContext> Create(std::string& error);
  ~HeadlessGLContext();
  HeadlessGLContext(const HeadlessGLContext&) = delete;
  HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

  // Nestable: the outermost call remembers the thread's current context, makes this
  // one current and binds the window framebuffer; the matching Release restores it.
  void MakeCurrent();
  void Release();

  // (Re)creates the window framebuffer at this pixel size, cleared to transparent.
  // Needs the context current. False when GL cannot make it complete.
  bool ResizeWindowFramebuffer(int width, int height);
  void BindWindowFramebuffer();
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // the window framebuffer's pixels, RGBA, top row first; needs the context current
  bool ReadWindowPixels(std::vector<uint8_t>& rgba);
  // blocks until GL has drawn everything asked so far; needs the context current
  void Finish();

private:
  struct Saved;
  HeadlessGLContext() = default;
  void DeleteWindowFramebuffer();

  void* mDisplay = nullptr;
  void* mContext = nullptr;
  unsigned mFramebuffer = 0;
  unsigned mColorBuffer = 0;
  unsigned mDepthStencilBuffer = 0;
  int mWidth = 0;
  int mHeight = 0;
  int mDepth = 0; // MakeCurrent nesting
  std::unique_ptr<Saved> mSaved;
};

} // namespace iplug::igraphics
