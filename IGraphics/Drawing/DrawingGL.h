#pragma once
// The few OpenGL 1.1 calls the backend makes itself, kept in their own file so that the
// system GL header (which brings the platform's window header with it on Windows) stays
// out of the backend.
// [ui thread, with the GL context current]

namespace iplug::igraphics::drawinggl {

void Viewport(int width, int height);
// colour (to transparent), depth and stencil of the bound framebuffer
void ClearAll();
// Copies the colour of framebuffer `from` onto `to` (both width x height pixels) and leaves
// `to` bound. False, with nothing done, when the driver has no framebuffer blit.
bool CopyFramebuffer(unsigned from, unsigned to, int width, int height);

} // namespace iplug::igraphics::drawinggl
