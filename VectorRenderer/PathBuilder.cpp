/*
 * Builds a path of polylines in device pixels. MoveTo opens a sub-path, LineTo appends to the last
 * one, and BezierTo flattens a cubic into LineTo calls by recursive halving. Close and SetWinding
 * only flag the last sub-path. Every edit clears mFinished, and Finish then compacts the points of
 * all sub-paths in place, dropping near-duplicates and reversing sub-paths whose orientation
 * differs from their requested winding. Finish keeps its result until the next edit.
 */
#include "PathBuilder.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr float kSamePoint = 1e-3f; // pixels
constexpr int kMaxSubdivision = 12;

bool Near(Point a, Point b) { return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint; }

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

float SignedArea2(const Point* points, int count)
{
  float area = 0.f;
  // Shoelace sum; j trails i, so the first term pairs the last point with the first to close the
  // polygon. The square (0,0),(1,0),(1,1),(0,1) gives terms 0, 0, 1, 1, so the sum is 2, and it is
  // clockwise on screen.
  for (int i = 0, j = count - 1; i < count; j = i++)
    area += points[j].x * points[i].y - points[i].x * points[j].y;
  return area;
}

void PathBuilder::Clear(float tolerance)
{
  mPath.points.clear();
  mPath.subpaths.clear();
  mTolerance = tolerance;
  mFinished = true;
}

void PathBuilder::MoveTo(Point p)
{
  // a non-finite point would poison every bound and fan built from the path
  if (!Finite(p))
    return;
  mPath.subpaths.push_back({static_cast<int>(mPath.points.size()), 1, false, false, 0});
  mPath.points.push_back(p);
  mFinished = false;
}

void PathBuilder::LineTo(Point p)
{
  if (!Finite(p))
    return;
  if (mPath.subpaths.empty())
  {
    // With no sub-path yet, the point only starts one, so no segment is recorded.
    MoveTo(p);
    return;
  }
  // drawing on after a close starts a new sub-path at the closed one's start
  if (mPath.subpaths.back().closed)
    MoveTo(mPath.points[mPath.subpaths.back().first]);
  mPath.points.push_back(p);
  mPath.subpaths.back().count++;
  // Stays true even if Normalize later merges the point away, so a zero-length line can still draw
  // a dot cap.
  mPath.subpaths.back().hasSegment = true;
  mFinished = false;
}

void PathBuilder::BezierTo(Point c1, Point c2, Point p)
{
  if (!Finite(c1) || !Finite(c2) || !Finite(p))
    return;
  if (mPath.subpaths.empty())
    MoveTo(c1);
  // A curve that is flat enough at depth 0 emits nothing here, leaving only the LineTo to p. At
  // deeper levels the last piece already ends at p, and Normalize drops the repeat.
  Subdivide(CurrentPoint(), c1, c2, p, 0);
  LineTo(p);
}

// Halves the curve until its control points lie within tolerance of the chord.
void PathBuilder::Subdivide(Point p0, Point p1, Point p2, Point p3, int depth)
{
  const float dx = p3.x - p0.x, dy = p3.y - p0.y;
  const float d1 = std::fabs((p1.x - p3.x) * dy - (p1.y - p3.y) * dx);
  const float d2 = std::fabs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
  const float chord2 = dx * dx + dy * dy;
  const float dist = d1 + d2;
  // d1 and d2 are control-point distances from the chord times the chord length, so the test means
  // their sum is at most 2 x tolerance; at tolerance 0.25 that is 0.5 px. Depth 12 caps a curve at
  // 4096 lines.
  if (depth >= kMaxSubdivision || dist * dist <= mTolerance * mTolerance * 4.f * std::max(chord2, 1e-12f))
  {
    if (depth > 0)
      LineTo(p3);
    return;
  }
  // De Casteljau split at t = 0.5; mid lies on the curve and ends one half while starting the
  // other.
  const Point p01{(p0.x + p1.x) * .5f, (p0.y + p1.y) * .5f};
  const Point p12{(p1.x + p2.x) * .5f, (p1.y + p2.y) * .5f};
  const Point p23{(p2.x + p3.x) * .5f, (p2.y + p3.y) * .5f};
  const Point p012{(p01.x + p12.x) * .5f, (p01.y + p12.y) * .5f};
  const Point p123{(p12.x + p23.x) * .5f, (p12.y + p23.y) * .5f};
  const Point mid{(p012.x + p123.x) * .5f, (p012.y + p123.y) * .5f};
  Subdivide(p0, p01, p012, mid, depth + 1);
  Subdivide(mid, p123, p23, p3, depth + 1);
}

void PathBuilder::Close()
{
  if (!mPath.subpaths.empty())
    mPath.subpaths.back().closed = true;
  mFinished = false;
}

void PathBuilder::SetWinding(EWinding winding)
{
  if (!mPath.subpaths.empty())
    mPath.subpaths.back().winding = static_cast<std::uint8_t>(winding);
  mFinished = false;
}

void PathBuilder::Normalize(SubPath& sub, int& write)
{
  Point* pts = mPath.points.data();
  const int start = write;
  for (int i = 0; i < sub.count; ++i)
  {
    const Point p = pts[sub.first + i];
    // Each point is compared only with the last point kept in this sub-path. write never passes
    // the read index, so overwriting in place is sound.
    if (write > start && Near(pts[write - 1], p))
      continue;
    pts[write++] = p;
  }
  int count = write - start;
  // The closing edge is implicit, so a final point that returns to the start would only add a
  // zero-length edge.
  if (sub.closed && count > 1 && Near(pts[start], pts[write - 1]))
  {
    --count;
    --write;
  }
  sub.first = start;
  sub.count = count;
  // A nonzero winding asks for an orientation: eSolid wants positive (clockwise) area, any other
  // value negative. Zero-area or two-point sub-paths stay as they are.
  if (sub.winding != 0 && count > 2)
  {
    const float area = SignedArea2(pts + start, count);
    const bool wantClockwise = sub.winding == static_cast<std::uint8_t>(EWinding::eSolid);
    if ((area > 0.f) != wantClockwise && area != 0.f)
      std::reverse(pts + start, pts + start + count);
  }
}

const FlatPath& PathBuilder::Finish()
{
  if (!mFinished)
  {
    // write is shared across sub-paths, so each one shifts down behind the points kept before it,
    // and the resize drops the tail.
    int write = 0;
    for (SubPath& sub : mPath.subpaths)
      Normalize(sub, write);
    mPath.points.resize(static_cast<std::size_t>(write));
    mFinished = true;
  }
  return mPath;
}

} // namespace vr
