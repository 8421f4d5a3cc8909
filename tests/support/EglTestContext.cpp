/*
 * Gives each instance an offscreen framebuffer on one EGL context that the whole process shares.
 * The first constructor call builds a function-local static SharedEgl, which opens the surfaceless
 * display, picks an RGBA8 desktop-OpenGL config, makes a context current with no surface and loads
 * the GL entry points. Later instances reuse that result, error included. Each instance then makes
 * its own framebuffer with a colour renderbuffer and a combined depth-stencil renderbuffer, binds
 * and clears it, and deletes them on destruction.
 */
#include "EglTestContext.h"

#include "Context.h"
#include "GLLoader.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace testsupport {

namespace {

// The process's EGL context; error is empty once it is current.
struct SharedEgl
{
  std::string error;

  SharedEgl()
  {
    auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Without eglGetPlatformDisplayEXT there is no way to ask for the surfaceless platform, so its
    // absence is reported as no display.
    EGLDisplay display = getPlatformDisplay
                           ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                           : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
    {
      error = "no surfaceless EGL display";
      return;
    }
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1 || !eglBindAPI(EGL_OPENGL_API))
    {
      error = "no EGL config for desktop OpenGL";
      return;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
      error = "no surfaceless EGL context";
      return;
    }
    if (!vr::gl::LoadGL())
      error = "OpenGL entry points missing";
  }
};

} // namespace

EglTestContext::EglTestContext(int width, int height) : mWidth(width), mHeight(height)
{
  // Setup runs once, on first use, and a failure is not retried: every later instance reports the
  // same error.
  static const SharedEgl egl;
  mError = egl.error;
  // When EGL failed, MakeTarget is skipped, so the GL names stay 0 and the destructor deletes
  // nothing.
  mOk = mError.empty() && MakeTarget();
}

bool EglTestContext::MakeTarget()
{
  using namespace vr::gl;
  GenFramebuffers(1, &mFramebuffer);
  GenRenderbuffers(1, &mColor);
  GenRenderbuffers(1, &mDepthStencil);
  BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  BindRenderbuffer(GL_RENDERBUFFER, mColor);
  RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, mWidth, mHeight);
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColor);
  BindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
  RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mWidth, mHeight);
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
  // The single GL_DEPTH24_STENCIL8 buffer serves both attachment points.
  FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencil);
  if (CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
  {
    mError = "offscreen target incomplete";
    return false;
  }
  BindAndClear();
  return true;
}

EglTestContext::~EglTestContext()
{
  if (mFramebuffer)
  {
    vr::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    vr::gl::DeleteFramebuffers(1, &mFramebuffer);
    vr::gl::DeleteRenderbuffers(1, &mColor);
    vr::gl::DeleteRenderbuffers(1, &mDepthStencil);
  }
}

void EglTestContext::BindAndClear(int r, int g, int b, int a)
{
  vr::gl::BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  glViewport(0, 0, mWidth, mHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
  glClearStencil(0);
  // glClear only clears the stencil bits the write mask allows, so the mask is opened fully first.
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

std::vector<std::uint8_t> EglTestContext::Read() const
{
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(mWidth) * mHeight * 4);
  vr::ReadPixelsTopDown(0, 0, mWidth, mHeight, mHeight, pixels.data());
  return pixels;
}

} // namespace testsupport
