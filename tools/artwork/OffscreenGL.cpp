/*
 * Creates an OpenGL context through EGL's surfaceless platform and makes it current on the calling
 * thread, so GL drawing can run with no window or surface. Create stores the display and then the
 * context in the object as soon as each exists. If a later step fails, the returned null lets the
 * unique_ptr destroy the partial object, and the destructor releases whatever was stored.
 */
#include "OffscreenGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace artwork {

std::unique_ptr<OffscreenGL> OffscreenGL::Create(std::string& error)
{
  // This entry point is looked up at run time rather than linked, and a null result means the
  // extension is absent.
  auto getPlatformDisplay =
    reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay)
  {
    error = "EGL has no platform displays";
    return nullptr;
  }
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
  {
    error = "no surfaceless EGL display";
    return nullptr;
  }
  std::unique_ptr<OffscreenGL> gl(new OffscreenGL);
  gl->mDisplay = display;

  // EGL_SURFACE_TYPE 0 accepts configurations with no surface kind, since the context is only ever
  // made current with EGL_NO_SURFACE.
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                               EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                               EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1 || !eglBindAPI(EGL_OPENGL_API))
  {
    error = "no OpenGL configuration with 8 stencil bits";
    return nullptr;
  }
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT)
  {
    error = "no OpenGL context";
    return nullptr;
  }
  gl->mContext = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
  {
    error = "the OpenGL context cannot be made current";
    return nullptr;
  }
  return gl;
}

OffscreenGL::~OffscreenGL()
{
  if (!mDisplay)
    return;
  // Unbinding first means the context is no longer current on this thread when it is destroyed.
  eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (mContext)
    eglDestroyContext(mDisplay, mContext);
  eglTerminate(mDisplay);
}

} // namespace artwork
