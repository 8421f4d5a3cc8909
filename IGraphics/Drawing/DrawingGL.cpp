#include "DrawingGL.h"

#include "GLLoader.h"

namespace iplug::igraphics::drawinggl {

void Viewport(int width, int height) { glViewport(0, 0, width, height); }

void ClearAll()
{
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace iplug::igraphics::drawinggl
