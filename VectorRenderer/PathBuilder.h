#pragma once
// [ui thread] Collects the current path in device pixels, flattening curves as they arrive.
#include "Geometry.h"
#include "VectorTypes.h"

namespace vr {

class PathBuilder
{
public:
  // tolerance: largest distance in pixels between a curve and its polyline
  void Clear(float tolerance);
  void MoveTo(Point p);
  void LineTo(Point p);
  void BezierTo(Point c1, Point c2, Point p);
  void Close();
  void SetWinding(EWinding winding);
  bool HasCurrentPoint() const { return !mPath.subpaths.empty(); }
  Point CurrentPoint() const { return mPath.points.empty() ? Point{0.f, 0.f} : mPath.points.back(); }
  float Tolerance() const { return mTolerance; }

  // The path with repeated points dropped and sub-path orientations applied; stays valid until the
  // next change.
  const FlatPath& Finish();

private:
  void Subdivide(Point p0, Point p1, Point p2, Point p3, int depth);
  void Normalize(SubPath& sub, int& write);

  FlatPath mPath;
  float mTolerance = 0.25f;
  bool mFinished = true;
};

// Twice the signed area of a closed polyline (positive when clockwise on screen).
float SignedArea2(const Point* points, int count);

} // namespace vr
