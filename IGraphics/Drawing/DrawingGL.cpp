/*
 * Wraps the raw OpenGL calls the backend makes: setting the viewport, clearing every buffer and
 * blitting one framebuffer's colour onto another. The blit entry point is looked up once, and
 * CopyFramebuffer reports false when it is missing so callers can draw the copy instead.
 */
#include "DrawingGL.h"

#include "GLLoader.h"

namespace iplug::igraphics::drawinggl {

void Viewport(int width, int height) { glViewport(0, 0, width, height); }

namespace {

PFNGLBLITFRAMEBUFFERPROC BlitEntryPoint()
{
  // looked up once, with a context current, through the renderer's loader
  static const auto blit = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(vr::gl::ResolvePlatform("glBlitFramebuffer"));
  return blit;
}

} // namespace

bool CopyFramebuffer(unsigned from, unsigned to, int width, int height)
{
  const PFNGLBLITFRAMEBUFFERPROC blit = BlitEntryPoint();
  if (!blit || !vr::gl::BindFramebuffer)
    return false;
  vr::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, from);
  vr::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  blit(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Binding to GL_FRAMEBUFFER leaves `to` bound for both reading and drawing.
  vr::gl::BindFramebuffer(GL_FRAMEBUFFER, to);
  return true;
}

void ClearAll()
{
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace iplug::igraphics::drawinggl
