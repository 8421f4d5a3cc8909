#pragma once
// [ui thread] Turns flattened paths into triangles for the GL back end. Everything is in device
// pixels; `fringe` is the antialiasing width (1 pixel, or 0 without antialiasing).
#include "Geometry.h"
#include "VectorTypes.h"

namespace vr {

struct VertexRange
{
  int first = 0;
  int count = 0;
};

struct FillGeometry
{
  bool convex = false;
  VertexRange fill;   // convex: the inset interior; otherwise the stencil fans
  VertexRange fringe; // convex: the edge ring; otherwise half-pixel strips on the side of each edge
                      // whose winding is one more than across it
  VertexRange fringeBack; // strips on the other side, whose winding is one less
  VertexRange cover;  // the bounding quad that covers the stencilled area
};

struct StrokeStyle
{
  float halfWidth;  // pixels, at least half a pixel when antialiased
  float miterLimit; // ratio of miter length to stroke width
  ELineCap cap;
  ELineJoin join;
};

// one sub-path turning one way, once around
bool IsConvex(const FlatPath& path);
void TessellateFill(const FlatPath& path, float fringe, std::vector<Vertex>& out, FillGeometry& geometry);
// Quads out to half the width plus half a fringe, carrying the distance from the centre line (and
// past flat cap ends), so the shader fades coverage over the last pixel.
void TessellateStroke(const FlatPath& path, const StrokeStyle& style, float fringe, std::vector<Vertex>& out,
                      VertexRange& range);

} // namespace vr
