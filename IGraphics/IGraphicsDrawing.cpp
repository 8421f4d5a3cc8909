// The drawing primitives of the graphics context, built on the backend's path operations.
#include <algorithm>
#include <cmath>

#include "IGraphics.h"

namespace iplug::igraphics {

namespace {

// control-point distance of a cubic quarter ellipse
constexpr float kEllipseKappa = 0.5522847498f;
// Used only by PathEllipse to turn its angle from degrees into radians.
constexpr double kPi = 3.14159265358979323846;

// the primitives' common stroke: miter limit 10, butt caps, miter joins, path not kept
constexpr IStrokeOptions kPrimitiveStroke{};
// One default-constructed fill-options value shared by every Fill* primitive, so all fills use the
// same rule.
constexpr IFillOptions kPrimitiveFill{};

} // namespace

// --- path helpers ---

void IGraphics::PathRect(const IRect& r)
{
  // The corners are visited top-left, top-right, bottom-right, bottom-left, which gives one closed
  // contour for both stroking and filling.
  PathMoveTo(r.L, r.T);
  PathLineTo(r.R, r.T);
  PathLineTo(r.R, r.B);
  PathLineTo(r.L, r.B);
  PathClose();
}

// A full 0 to 360 degree arc is closed so that a stroke meets itself at the start point.
void IGraphics::PathCircle(float cx, float cy, float r)
{
  PathArc(cx, cy, r, 0.f, 360.f);
  PathClose();
}

// Drops every saved transform as well as the current one, then passes the identity matrix to the
// backend so later path operations are no longer offset.
void IGraphics::PathTransformReset()
{
  mTransform = ITransform();
  mTransformStack.clear();
  PathTransformSetMatrix(mTransform);
}

namespace {

// Each corner is a quarter-turn arc about a centre set in by that corner's radius, in clockwise
// order from top-left. PathArc joins consecutive arcs with straight edges, and PathClose adds the
// left edge. A radius of 0 shrinks its arc to the corner point.
void PathRoundRect(IGraphics& g, const IRect& r, float tl, float tr, float br, float bl)
{
  g.PathArc(r.L + tl, r.T + tl, tl, 270.f, 360.f);
  g.PathArc(r.R - tr, r.T + tr, tr, 0.f, 90.f);
  g.PathArc(r.R - br, r.B - br, br, 90.f, 180.f);
  g.PathArc(r.L + bl, r.B - bl, bl, 180.f, 270.f);
  g.PathClose();
}

// an ellipse of radii r1, r2 around (x, y), turned clockwise by angle degrees
void PathEllipse(IGraphics& g, float x, float y, float r1, float r2, float angle)
{
  // Works in the ellipse's own (u, v) frame and rotates each point by angle about (x, y). For
  // example, with angle 90, c is about 0 and s is 1, so the start point (r1, 0) maps to (x, y +
  // r1).
  const double a = angle * kPi / 180.0;
  const float c = static_cast<float>(std::cos(a));
  const float s = static_cast<float>(std::sin(a));
  auto px = [&](float u, float v) { return x + u * c - v * s; };
  auto py = [&](float u, float v) { return y + u * s + v * c; };
  // Control points sit kappa times the radius along each tangent, so the four cubics approximate
  // quarter ellipses.
  const float k1 = r1 * kEllipseKappa;
  const float k2 = r2 * kEllipseKappa;
  // The curve starts at the end of the u axis and runs through (0, r2), (-r1, 0) and (0, -r2) back
  // to the start.
  g.PathMoveTo(px(r1, 0.f), py(r1, 0.f));
  g.PathCubicTo(px(r1, k2), py(r1, k2), px(k1, r2), py(k1, r2), px(0.f, r2), py(0.f, r2));
  g.PathCubicTo(px(-k1, r2), py(-k1, r2), px(-r1, k2), py(-r1, k2), px(-r1, 0.f), py(-r1, 0.f));
  g.PathCubicTo(px(-r1, -k2), py(-r1, -k2), px(-k1, -r2), py(-k1, -r2), px(0.f, -r2), py(0.f, -r2));
  g.PathCubicTo(px(k1, -r2), py(k1, -r2), px(r1, -k2), py(r1, -k2), px(r1, 0.f), py(r1, 0.f));
  g.PathClose();
}

// Draws nothing if there are no points or an array is null. With n points it makes n-1 edges, and
// PathClose adds the edge from the last point back to the first.
void PathPolygon(IGraphics& g, const float* x, const float* y, int n)
{
  if (n <= 0 || !x || !y)
    return;
  g.PathMoveTo(x[0], y[0]);
  for (int i = 1; i < n; ++i)
    g.PathLineTo(x[i], y[i]);
  g.PathClose();
}

} // namespace

// --- bitmaps under a transform ---

void IGraphics::DrawFittedBitmap(const IBitmap& bitmap, const IRect& bounds, const IBlendInfo* blend)
{
  // Skips the draw if a dimension is zero, because the scale factors divide by the bitmap size.
  if (!bitmap.IsValid() || bitmap.W() <= 0 || bitmap.H() <= 0)
    return;
  // The caller's transform is saved so it can be restored after the fitted draw has used its own
  // transform.
  const ITransform saved = mTransform;
  // Translating and then scaling maps the bitmap's own pixel rectangle onto bounds. For example, a
  // 100x50 bitmap in a 200x100 bounds at (10, 20) is scaled by 2 in both axes and offset by (10,
  // 20).
  mTransform.Translate(bounds.L, bounds.T).Scale(bounds.W() / static_cast<float>(bitmap.W()),
                                                  bounds.H() / static_cast<float>(bitmap.H()));
  // The backend only sees the matrix passed here, so changing mTransform alone would not affect
  // the draw.
  PathTransformSetMatrix(mTransform);
  DrawBitmap(bitmap, IRect(0.f, 0.f, static_cast<float>(bitmap.W()), static_cast<float>(bitmap.H())), 0, 0, blend);
  // Restoring both mTransform and the backend matrix keeps later drawing in the caller's
  // coordinates.
  mTransform = saved;
  PathTransformSetMatrix(mTransform);
}

void IGraphics::DrawRotatedBitmap(const IBitmap& bitmap, float destCentreX, float destCentreY, double angle,
                                  const IBlendInfo* blend)
{
  if (!bitmap.IsValid())
    return;
  const ITransform saved = mTransform;
  // Translating to the destination centre and then rotating turns the bitmap about its own centre.
  mTransform.Translate(destCentreX, destCentreY).Rotate(angle);
  PathTransformSetMatrix(mTransform);
  const float w = static_cast<float>(bitmap.W());
  const float h = static_cast<float>(bitmap.H());
  // The source rectangle is centred on the origin, so after the translate its middle lands on
  // (destCentreX, destCentreY).
  DrawBitmap(bitmap, IRect(-w / 2.f, -h / 2.f, w / 2.f, h / 2.f), 0, 0, blend);
  mTransform = saved;
  PathTransformSetMatrix(mTransform);
}

// --- strokes ---

void IGraphics::DrawPoint(const IColor& color, float x, float y, const IBlendInfo* blend)
{
  // A point is a 1x1 filled square whose top-left corner is at (x, y).
  FillRect(color, IRect(x, y, x + 1.f, y + 1.f), blend);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlendInfo* blend,
                         float thickness)
{
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlendInfo* blend,
                               float thickness, float dashLen)
{
  // The dash count comes from the real length of the segment, so a diagonal line gets as many
  // dashes as a straight one of the same length.
  const float length = std::hypot(x2 - x1, y2 - y1);
  // Written as negated comparisons so that a NaN length or dash length also returns without
  // drawing.
  if (!(dashLen > 0.f) || !(length > 0.f))
    return;
  const float ux = (x2 - x1) / length;
  const float uy = (y2 - y1) / length;
  // Dashes start every 2*dashLen, with gaps as long as the dashes. For example, a length of 10 and
  // a dashLen of 4 gives dashes [0,4] and [8,10], because min() cuts the last dash at the end
  // point.
  for (float d = 0.f; d < length; d += 2.f * dashLen)
  {
    const float e = std::min(d + dashLen, length);
    PathMoveTo(x1 + ux * d, y1 + uy * d);
    PathLineTo(x1 + ux * e, y1 + uy * e);
  }
  // All dashes are subpaths of one path, so they are stroked in a single call.
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlendInfo* blend, float thickness)
{
  // The corners go through the polygon path, so the outline is closed and stroked like any other
  // polygon.
  const float x[] = {x1, x2, x3};
  const float y[] = {y1, y2, y3};
  DrawConvexPolygon(color, x, y, 3, blend, thickness);
}

void IGraphics::DrawRect(const IColor& color, const IRect& bounds, const IBlendInfo* blend, float thickness)
{
  PathRect(bounds);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRect& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlendInfo* blend, float thickness)
{
  // The four radii are passed in the order PathRoundRect expects: top-left, top-right,
  // bottom-right, bottom-left.
  PathRoundRect(*this, bounds, cRTL, cRTR, cRBR, cRBL);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRect& bounds, float cornerRadius, const IBlendInfo* blend,
                              float thickness)
{
  DrawRoundRect(color, bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius, blend, thickness);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlendInfo* blend,
                        float thickness)
{
  // An open arc is stroked without PathClose, so no chord joins its ends.
  PathArc(cx, cy, r, a1, a2);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlendInfo* blend, float thickness)
{
  PathCircle(cx, cy, r);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawEllipse(const IColor& color, float x, float y, float r1, float r2, float angle,
                            const IBlendInfo* blend, float thickness)
{
  PathEllipse(*this, x, y, r1, r2, angle);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawEllipse(const IColor& color, const IRect& bounds, const IBlendInfo* blend, float thickness)
{
  // The ellipse is centred on bounds, with its radii set to half the width and half the height and
  // no rotation.
  DrawEllipse(color, bounds.MW(), bounds.MH(), bounds.W() / 2.f, bounds.H() / 2.f, 0.f, blend, thickness);
}

void IGraphics::DrawConvexPolygon(const IColor& color, const float* x, const float* y, int nPoints,
                                  const IBlendInfo* blend, float thickness)
{
  // PathPolygon closes the outline, so the last point is joined back to the first.
  PathPolygon(*this, x, y, nPoints);
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawDottedRect(const IColor& color, const IRect& bounds, const IBlendInfo* blend, float thickness,
                               float dashLen)
{
  // Each side is dashed separately from its own start corner, so the dash pattern restarts at
  // every corner.
  const IRect& r = bounds;
  DrawDottedLine(color, r.L, r.T, r.R, r.T, blend, thickness, dashLen);
  DrawDottedLine(color, r.R, r.T, r.R, r.B, blend, thickness, dashLen);
  DrawDottedLine(color, r.R, r.B, r.L, r.B, blend, thickness, dashLen);
  DrawDottedLine(color, r.L, r.B, r.L, r.T, blend, thickness, dashLen);
}

void IGraphics::DrawGrid(const IColor& color, const IRect& bounds, float gridSizeH, float gridSizeV,
                         const IBlendInfo* blend, float thickness)
{
  // Lines start one step in from the edge and stop before the far edge, so the border itself is
  // not drawn. For example, L=0, R=30 and a step of 10 draws x=10 and x=20. A step of 0 or less
  // skips that direction.
  if (gridSizeH > 0.f)
    for (float x = bounds.L + gridSizeH; x < bounds.R; x += gridSizeH)
      DrawLine(color, x, bounds.T, x, bounds.B, blend, thickness);
  if (gridSizeV > 0.f)
    for (float y = bounds.T + gridSizeV; y < bounds.B; y += gridSizeV)
      DrawLine(color, bounds.L, y, bounds.R, y, blend, thickness);
}

void IGraphics::DrawData(const IColor& color, const IRect& bounds, const float* normYPoints, int nPoints,
                         const float* normXPoints, const IBlendInfo* blend, float thickness)
{
  // At least two points are needed for a line; the x default below also divides by nPoints - 1.
  if (nPoints < 2 || !normYPoints)
    return;
  for (int i = 0; i < nPoints; ++i)
  {
    // Without normXPoints the points are spread evenly. For example, 5 points give nx values of 0,
    // 0.25, 0.5, 0.75 and 1. Otherwise normXPoints must hold nPoints values.
    const float nx = normXPoints ? normXPoints[i] : static_cast<float>(i) / static_cast<float>(nPoints - 1);
    const float x = bounds.L + nx * bounds.W();
    // Normalised y is measured up from the bottom edge, so 0 lies on bounds.B and 1 on bounds.T.
    const float y = bounds.B - normYPoints[i] * bounds.H();
    if (i == 0)
      PathMoveTo(x, y);
    else
      PathLineTo(x, y);
  }
  PathStroke(color, thickness, kPrimitiveStroke, blend);
}

void IGraphics::DrawFastDropShadow(const IRect& inner, const IRect&, float xyDrop, float roundness, float,
                                   const IBlendInfo* blend)
{
  // Only the inner rectangle, moved by xyDrop in both axes, is filled. The outer rectangle and the
  // last float are not used.
  FillRoundRect(kColorBlackDropShadow, inner.Translated(xyDrop, xyDrop), roundness, blend);
}

// --- fills ---

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlendInfo* blend)
{
  // The triangle is filled through the polygon path, so its fill matches the outline that
  // DrawTriangle draws.
  const float x[] = {x1, x2, x3};
  const float y[] = {y1, y2, y3};
  FillConvexPolygon(color, x, y, 3, blend);
}

void IGraphics::FillRect(const IColor& color, const IRect& bounds, const IBlendInfo* blend)
{
  // The same closed contour as DrawRect, filled instead of stroked.
  PathRect(bounds);
  PathFill(color, kPrimitiveFill, blend);
}

void IGraphics::FillRoundRect(const IColor& color, const IRect& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlendInfo* blend)
{
  PathRoundRect(*this, bounds, cRTL, cRTR, cRBR, cRBL);
  PathFill(color, kPrimitiveFill, blend);
}

void IGraphics::FillRoundRect(const IColor& color, const IRect& bounds, float cornerRadius, const IBlendInfo* blend)
{
  // A single radius applies to all four corners.
  FillRoundRect(color, bounds, cornerRadius, cornerRadius, cornerRadius, cornerRadius, blend);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlendInfo* blend)
{
  PathCircle(cx, cy, r);
  PathFill(color, kPrimitiveFill, blend);
}

void IGraphics::FillEllipse(const IColor& color, float x, float y, float r1, float r2, float angle,
                            const IBlendInfo* blend)
{
  PathEllipse(*this, x, y, r1, r2, angle);
  PathFill(color, kPrimitiveFill, blend);
}

void IGraphics::FillEllipse(const IColor& color, const IRect& bounds, const IBlendInfo* blend)
{
  // Same centring as the rectangle form of DrawEllipse.
  FillEllipse(color, bounds.MW(), bounds.MH(), bounds.W() / 2.f, bounds.H() / 2.f, 0.f, blend);
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlendInfo* blend)
{
  // Starting at the centre and closing back to it turns the arc into a pie slice.
  PathMoveTo(cx, cy);
  PathArc(cx, cy, r, a1, a2);
  PathClose();
  PathFill(color, kPrimitiveFill, blend);
}

void IGraphics::FillConvexPolygon(const IColor& color, const float* x, const float* y, int nPoints,
                                  const IBlendInfo* blend)
{
  // A path with no points, or with a null array, leaves nothing for PathFill to fill.
  PathPolygon(*this, x, y, nPoints);
  PathFill(color, kPrimitiveFill, blend);
}

} // namespace iplug::igraphics
