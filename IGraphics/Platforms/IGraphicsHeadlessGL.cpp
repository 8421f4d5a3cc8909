/*
 * Wraps one OpenGL context made on Mesa's surfaceless EGL platform, with a framebuffer object
 * standing in for a window. Create fetches the process-wide display, picks an RGBA8 config with
 * depth and stencil and makes the context. MakeCurrent and Release nest through mDepth: the
 * outermost pair saves, and later restores, whatever EGL context and API the thread had, so the
 * host's own GL binding survives. ResizeWindowFramebuffer, ReadWindowPixels and Finish expect the
 * context to be current, which callers arrange with that bracket. The destructor frees the
 * framebuffer inside a forced final bracket and then destroys the context.
 */
#include "IGraphicsHeadlessGL.h"

// Set before the GL headers so that glGenFramebuffers and the other framebuffer-object entry
// points are declared as functions.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <mutex>

namespace iplug::igraphics {

// What the outermost MakeCurrent found current on the thread, so that Release can put it back; it
// is defined here so the header needs no EGL types.
struct HeadlessGLContext::Saved
{
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface draw = EGL_NO_SURFACE;
  EGLSurface read = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  EGLenum api = EGL_OPENGL_API;
};

namespace {

// Matches whole space-separated tokens only. Searching "EGL_A" in "EGL_AB EGL_A" skips the first
// hit because the character after it is 'B', then accepts the second.
bool HasExtension(const char* list, const char* name)
{
  // A null list, which eglQueryString can return, counts as no extensions.
  if (!list)
    return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
      return true;
  return false;
}

// One display for the process, initialised once and kept: terminating it would pull the
// ground from under every other instance's context.
EGLDisplay SurfacelessDisplay(std::string& error)
{
  static std::once_flag once;
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  // The outcome, a display or a failure text, is settled once; every later call gets the same
  // result.
  std::call_once(once, [] {
    // Client extensions are queried on EGL_NO_DISPLAY, before any display exists.
    if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
    {
      failure = "EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)";
      return;
    }
    EGLDisplay dpy = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor))
    {
      failure = "no EGL display could be opened";
      return;
    }
    display = dpy;
  });
  // error is overwritten with the stored failure text on each call.
  error = failure;
  return display;
}

EGLConfig ChooseConfig(EGLDisplay dpy)
{
  // surfaceless contexts need no surface type; some drivers only list pbuffer configs
  for (const EGLint surfaceType : {0, EGL_PBUFFER_BIT})
  {
    // 8 bits per colour channel with 24-bit depth and 8-bit stencil, the same layout as the window
    // framebuffer made in ResizeWindowFramebuffer.
    const EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, surfaceType,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                              EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only one config is asked for, and the first pass that yields one wins.
    if (eglChooseConfig(dpy, attribs, &config, 1, &count) && count > 0)
      return config;
  }
  // Neither pass found a config: null makes Create fail with its own message.
  return nullptr;
}

// keeps the caller's API binding: it is per-thread state other code may rely on
class ScopedOpenGLAPI
{
public:
  ScopedOpenGLAPI() : mPrevious(eglQueryAPI()) { eglBindAPI(EGL_OPENGL_API); }
  ~ScopedOpenGLAPI() { eglBindAPI(mPrevious); }
  ScopedOpenGLAPI(const ScopedOpenGLAPI&) = delete;
  ScopedOpenGLAPI& operator=(const ScopedOpenGLAPI&) = delete;

private:
  EGLenum mPrevious;
};

} // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::Create(std::string& error)
{
  EGLDisplay dpy = SurfacelessDisplay(error);
  if (dpy == EGL_NO_DISPLAY)
    return nullptr;
  EGLConfig config = ChooseConfig(dpy);
  if (!config)
  {
    error = "EGL offers no RGBA8 OpenGL configuration with depth and stencil";
    return nullptr;
  }
  // eglCreateContext makes a context of the thread's bound API, so desktop OpenGL is bound just
  // for the call below; the previous binding returns on every exit path.
  const ScopedOpenGLAPI api;
  // No attributes and no share context, so the driver picks its default OpenGL version.
  EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
  if (ctx == EGL_NO_CONTEXT)
  {
    error = "no OpenGL context could be created on the EGL display";
    return nullptr;
  }
  // The constructor is private, hence new rather than make_unique.
  std::unique_ptr<HeadlessGLContext> gl(new HeadlessGLContext());
  gl->mDisplay = dpy;
  gl->mContext = ctx;
  // Saved exists from here on, so MakeCurrent and Release can dereference it unconditionally.
  gl->mSaved = std::make_unique<Saved>();
  return gl;
}

HeadlessGLContext::~HeadlessGLContext()
{
  // The framebuffer objects belong to this context, so it must be current to delete them.
  MakeCurrent();
  DeleteWindowFramebuffer();
  // Forcing the depth to 1 makes the next Release the outermost one whatever nesting was left, so
  // the thread's earlier context is back before this one is destroyed.
  mDepth = 1;
  Release();
  eglDestroyContext(mDisplay, mContext);
}

void HeadlessGLContext::MakeCurrent()
{
  // Only the outermost call switches; inner calls only count. MakeCurrent, MakeCurrent, Release
  // leaves depth 1 with this context still current.
  if (mDepth++ > 0)
    return;
  Saved& s = *mSaved;
  s.api = eglQueryAPI();
  s.display = eglGetCurrentDisplay();
  s.context = eglGetCurrentContext();
  s.draw = eglGetCurrentSurface(EGL_DRAW);
  s.read = eglGetCurrentSurface(EGL_READ);
  eglBindAPI(EGL_OPENGL_API);
  // No surfaces: the surfaceless platform allows a current context without any, and drawing goes
  // to the framebuffer object bound next.
  eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext);
  // Makes the window framebuffer the target each time the context is entered.
  BindWindowFramebuffer();
}

void HeadlessGLContext::Release()
{
  // A Release at depth 0 is ignored; only the call that brings the depth to 0 switches contexts.
  if (mDepth == 0 || --mDepth > 0)
    return;
  const Saved& s = *mSaved;
  // The thread had a context before: it returns with its surfaces and its API.
  if (s.context != EGL_NO_CONTEXT && s.display != EGL_NO_DISPLAY)
  {
    eglBindAPI(s.api);
    eglMakeCurrent(s.display, s.draw, s.read, s.context);
  }
  else
  {
    // Nothing was current before, so this context is simply unbound.
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglBindAPI(s.api);
}

void HeadlessGLContext::DeleteWindowFramebuffer()
{
  if (mFramebuffer)
    glDeleteFramebuffers(1, &mFramebuffer);
  if (mColorBuffer)
    glDeleteRenderbuffers(1, &mColorBuffer);
  if (mDepthStencilBuffer)
    glDeleteRenderbuffers(1, &mDepthStencilBuffer);
  // Zeroed so that a second delete does nothing and ResizeWindowFramebuffer cannot take its early
  // return on a dead framebuffer.
  mFramebuffer = mColorBuffer = mDepthStencilBuffer = 0;
  mWidth = mHeight = 0;
}

bool HeadlessGLContext::ResizeWindowFramebuffer(int width, int height)
{
  // Same size with a live framebuffer: kept as is, contents included.
  if (width == mWidth && height == mHeight && mFramebuffer)
    return true;
  // The old framebuffer is deleted even when the new size is then refused, so a failed resize
  // leaves no framebuffer and a size of 0 by 0.
  DeleteWindowFramebuffer();
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // Both sides must be positive and within the renderbuffer limit; with a limit of 16384, 20000 by
  // 100 is refused.
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
    return false;
  glGenFramebuffers(1, &mFramebuffer);
  glGenRenderbuffers(1, &mColorBuffer);
  glGenRenderbuffers(1, &mDepthStencilBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, mColorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencilBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencilBuffer);
  // An incomplete framebuffer is deleted and the default framebuffer rebound, so no half-made
  // object stays attached.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
  {
    DeleteWindowFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  mWidth = width;
  mHeight = height;
  // The viewport follows the new size, and the clear gives the new buffers transparent black
  // instead of undefined contents.
  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

void HeadlessGLContext::BindWindowFramebuffer()
{
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
}

void HeadlessGLContext::Finish() { glFinish(); }

bool HeadlessGLContext::ReadWindowPixels(std::vector<uint8_t>& rgba)
{
  if (!mFramebuffer)
    return false;
  // an error left by earlier drawing is not this read's failure
  for (int i = 0; i < 16; ++i)
    if (glGetError() == GL_NO_ERROR)
      break;
  // Rows are packed at 4 bytes per pixel: 300 by 200 gives a 1200-byte row and 240000 bytes in
  // all.
  const size_t row = static_cast<size_t>(mWidth) * 4;
  rgba.resize(row * static_cast<size_t>(mHeight));
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  // Alignment 1 makes glReadPixels write rows back to back, matching the row size computed above.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom-up
  std::vector<uint8_t> swap(row);
  // Swaps row y with row height-1-y over the top half; an odd middle row stays put. Height 5 swaps
  // 0 with 4 and 1 with 3.
  for (int y = 0; y < mHeight / 2; ++y)
  {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(mHeight - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // Success is the error state after this read alone, since earlier errors were drained above.
  return glGetError() == GL_NO_ERROR;
}

} // namespace iplug::igraphics
