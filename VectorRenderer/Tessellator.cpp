/*
 * Turns a FlatPath into triangles appended to a shared Vertex vector and records the VertexRanges
 * the back end draws. A single convex sub-path is filled directly with an inset fan and a ring
 * straddling the outline. Any other fill gets stencil fans per sub-path, two sets of half-fringe
 * strips along every edge, and a cover quad. Strokes come from StrokeBuilder as body quads per
 * segment, triangles or fans for joins, and fans for round caps. The third and fourth vertex
 * fields carry across and along distances, with kInside marking vertices that should not fade.
 */
#include "Tessellator.h"

#include "PathBuilder.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kInside = -1.f; // along-distance of vertices well inside a shape
constexpr float kConvexMinMiter = 0.04f; // a fill's edge ring spikes no further than 5 fringes

struct Vec
{
  float x, y;
};

Vec Sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point Add(Point p, Vec v, float s) { return {p.x + v.x * s, p.y + v.y * s}; }
float Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

Vec Normalized(Vec v)
{
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  // A zero-length direction falls back to +x, so normals stay unit length and never become NaN.
  return len > 0.f ? Vec{v.x / len, v.y / len} : Vec{1.f, 0.f};
}

// the left-hand normal of a direction, as drawn on screen
Vec Normal(Vec dir) { return {dir.y, -dir.x}; }

void Emit(std::vector<Vertex>& out, Point p, float ax, float ay) { out.push_back({p.x, p.y, ax, ay, 0.f, 0.f}); }

void EmitQuad(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
  out.insert(out.end(), {a, b, c, a, c, d});
}

Vertex V(Point p, float ax, float ay) { return {p.x, p.y, ax, ay, 0.f, 0.f}; }

// The offset that moves a vertex one unit away from both of its edges, given their unit outward
// normals; minLen2 limits it at very sharp corners.
Vec MiterOffset(Vec n0, Vec n1, float minLen2)
{
  // Dividing the mean normal by its squared length gives a vector whose projection on each normal
  // is 1. For a right angle, n0=(1,0) and n1=(0,1) give m=(.5,.5), len2=.5 and offset (1,1).
  Vec m{(n0.x + n1.x) * .5f, (n0.y + n1.y) * .5f};
  const float len2 = std::max(Dot(m, m), minLen2);
  return {m.x / len2, m.y / len2};
}

int ArcSteps(float angle, float radius)
{
  // Picks the angular step whose chord sags at most 0.25 px from a radius-r arc. At r=4 the step
  // is 2·acos(0.9375)≈0.711, so a half turn needs ceil(4.42)=5 steps, clamped to 2..64.
  const float step = 2.f * std::acos(std::clamp(1.f - 0.25f / std::max(radius, 0.25f), -1.f, 1.f));
  return std::clamp(static_cast<int>(std::ceil(std::fabs(angle) / std::max(step, 1e-3f))), 2, 64);
}

int RangeStart(const std::vector<Vertex>& out) { return static_cast<int>(out.size()); }
VertexRange Range(const std::vector<Vertex>& out, int first) { return {first, RangeStart(out) - first}; }

void TessellateConvex(const FlatPath& path, float fringe, std::vector<Vertex>& out, FillGeometry& g)
{
  const SubPath& sub = path.subpaths.front();
  const Point* pts = path.points.data() + sub.first;
  const int n = sub.count;
  // For a clockwise polygon the left-hand normal points outward; a counter-clockwise one needs it
  // flipped.
  const float outward = SignedArea2(pts, n) > 0.f ? 1.f : -1.f;
  auto edgeNormal = [&](int i) {
    const Vec dir = Normalized(Sub(pts[(i + 1) % n], pts[i]));
    return Vec{dir.y * outward, -dir.x * outward};
  };
  // rings half a fringe either side of the outline, so that coverage 0.5 falls on it
  auto offset = [&](int i, float amount) {
    return Add(pts[i], MiterOffset(edgeNormal((i + n - 1) % n), edgeNormal(i), kConvexMinMiter), amount * fringe);
  };
  const int fillFirst = RangeStart(out);
  // The interior is a fan of n-2 triangles from ring vertex 0, inset half a fringe. With fringe 0
  // it is the exact polygon and the ring range stays empty.
  const Point inner0 = offset(0, -0.5f);
  Point innerPrev = offset(1, -0.5f);
  for (int i = 2; i < n; ++i)
  {
    const Point inner = offset(i, -0.5f);
    Emit(out, inner0, 0.f, kInside);
    Emit(out, innerPrev, 0.f, kInside);
    Emit(out, inner, 0.f, kInside);
    innerPrev = inner;
  }
  g.fill = Range(out, fillFirst);
  const int fringeFirst = RangeStart(out);
  if (fringe > 0.f)
    for (int i = 0; i < n; ++i)
    {
      const int j = (i + 1) % n;
      // Each ring quad spans from the inner ring, with along distance -0.5, to the outer ring,
      // with +0.5.
      EmitQuad(out, V(offset(i, -0.5f), 0.f, -0.5f), V(offset(i, 0.5f), 0.f, 0.5f), V(offset(j, 0.5f), 0.f, 0.5f),
               V(offset(j, -0.5f), 0.f, -0.5f));
    }
  g.fringe = Range(out, fringeFirst);
}

void TessellateStencil(const FlatPath& path, float fringe, std::vector<Vertex>& out, FillGeometry& g)
{
  const int fillFirst = RangeStart(out);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const SubPath& sub : path.subpaths)
  {
    const Point* pts = path.points.data() + sub.first;
    for (int i = 0; i < sub.count; ++i)
    {
      x0 = std::min(x0, pts[i].x), y0 = std::min(y0, pts[i].y);
      x1 = std::max(x1, pts[i].x), y1 = std::max(y1, pts[i].y);
    }
    // Each sub-path is fanned from its own first point; the overlapping triangles are left to the
    // stencil pass to count windings.
    for (int i = 2; i < sub.count; ++i)
    {
      Emit(out, pts[0], 0.f, kInside);
      Emit(out, pts[i - 1], 0.f, kInside);
      Emit(out, pts[i], 0.f, kInside);
    }
  }
  g.fill = Range(out, fillFirst);

  // Half-pixel strips either side of every edge, carrying the distance from it; the stencil pass
  // decides per pixel which of them is an outer or inner rim.
  for (float side : {1.f, -1.f})
  {
    const int first = RangeStart(out);
    if (fringe > 0.f)
      for (const SubPath& sub : path.subpaths)
      {
        const Point* pts = path.points.data() + sub.first;
        // Every edge, including the one from the last point back to the first, gets a strip
        // whether or not the sub-path was closed. Sub-paths too short to fan are skipped.
        for (int i = 0; i < sub.count && sub.count > 2; ++i)
        {
          const Point a = pts[i], b = pts[(i + 1) % sub.count];
          const Vec dir = Normalized(Sub(b, a));
          const Vec n{dir.y * side, -dir.x * side}; // side 1: where the winding is one higher
          const float w = 0.5f * fringe;
          // The along distance runs from 0 on the edge to half a fringe at the strip's outer side.
          EmitQuad(out, V(a, 0.f, 0.f), V(b, 0.f, 0.f), V(Add(b, n, w), 0.f, w), V(Add(a, n, w), 0.f, w));
        }
      }
    (side > 0.f ? g.fringe : g.fringeBack) = Range(out, first);
  }

  const int coverFirst = RangeStart(out);
  // Grown by a full fringe so the quad covers every strip, which reaches half a fringe past the
  // outline.
  x0 -= fringe, y0 -= fringe, x1 += fringe, y1 += fringe;
  EmitQuad(out, V({x0, y0}, 0.f, kInside), V({x1, y0}, 0.f, kInside), V({x1, y1}, 0.f, kInside),
           V({x0, y1}, 0.f, kInside));
  g.cover = Range(out, coverFirst);
}

// ---- strokes ----

struct StrokeBuilder
{
  // These are references, so a StrokeBuilder must not outlive the style or the vertex vector it
  // was made with.
  const StrokeStyle& style;
  float fringe;
  std::vector<Vertex>& out;

  // Half width plus half a fringe; halfWidth 2 with fringe 1 gives 2.5.
  float Extent() const { return style.halfWidth + 0.5f * fringe; }

  // A body quad from a to b; `capA`/`capB`: the end is a flat cap whose edge is antialiased.
  void Segment(Point a, Point b, bool capA, bool capB)
  {
    const Vec dir = Normalized(Sub(b, a));
    const Vec n = Normal(dir);
    const float r = Extent();
    const float len = std::sqrt(Dot(Sub(b, a), Sub(b, a)));
    // An inner segment meets its neighbours end to end, so no end fades. The third field carries
    // ±r across the line.
    if (!capA && !capB)
    {
      EmitQuad(out, V(Add(a, n, r), r, kInside), V(Add(b, n, r), r, kInside), V(Add(b, n, -r), -r, kInside),
               V(Add(a, n, -r), -r, kInside));
      return;
    }
    // split at the middle so each half carries the distance past its own end
    const float e = 0.5f * fringe;
    const Point mid = Add(a, dir, len * 0.5f);
    // For len 10 and fringe 1, a capped end starts 0.5 before a with along 0.5 and reaches -5 at
    // mid, so along is exactly 0 at a. Without a fringe, both ends stay kInside.
    const float midAlong = fringe > 0.f ? -len * 0.5f : kInside;
    const Point a0 = capA ? Add(a, dir, -e) : a;
    const float aAlong = capA && fringe > 0.f ? e : kInside;
    const Point b0 = capB ? Add(b, dir, e) : b;
    const float bAlong = capB && fringe > 0.f ? e : kInside;
    const float midA = capA ? midAlong : kInside, midB = capB ? midAlong : kInside;
    EmitQuad(out, V(Add(a0, n, r), r, aAlong), V(Add(mid, n, r), r, midA), V(Add(mid, n, -r), -r, midA),
             V(Add(a0, n, -r), -r, aAlong));
    EmitQuad(out, V(Add(mid, n, r), r, midB), V(Add(b0, n, r), r, bAlong), V(Add(b0, n, -r), -r, bAlong),
             V(Add(mid, n, -r), -r, midB));
  }

  // a fan around centre from direction `from` turning by `angle` radians
  void Fan(Point centre, Vec from, float angle)
  {
    const float r = Extent();
    const int steps = ArcSteps(angle, r);
    // Each fan triangle has the centre at across 0 and two rim points at r. The sign of angle sets
    // the direction of the sweep.
    const float start = std::atan2(from.y, from.x);
    Point prev = Add(centre, from, r);
    for (int i = 1; i <= steps; ++i)
    {
      const float t = start + angle * static_cast<float>(i) / static_cast<float>(steps);
      const Point p{centre.x + std::cos(t) * r, centre.y + std::sin(t) * r};
      Emit(out, centre, 0.f, kInside);
      Emit(out, prev, r, kInside);
      Emit(out, p, r, kInside);
      prev = p;
    }
  }

  void Join(Point p, Vec d0, Vec d1)
  {
    const float turn = Cross(d0, d1);
    // A near-zero cross product with a negative dot is a reversal, which still falls through and
    // gets a join.
    if (std::fabs(turn) < 1e-4f && Dot(d0, d1) > 0.f)
      return; // straight on: the quads meet exactly
    // A positive cross product turns clockwise on screen, so the gap opens on the left, where
    // Normal points.
    const float side = turn > 0.f ? 1.f : -1.f; // the outer side, where the quads leave a gap
    const Vec n0{Normal(d0).x * side, Normal(d0).y * side};
    const Vec n1{Normal(d1).x * side, Normal(d1).y * side};
    const float r = Extent();
    if (style.join == ELineJoin::eRound)
    {
      // Signed by the normals' cross product, so the fan sweeps from n0 to n1 the short way.
      float angle = std::acos(std::clamp(Dot(n0, n1), -1.f, 1.f));
      if (Cross(n0, n1) < 0.f)
        angle = -angle;
      Fan(p, n0, angle);
      return;
    }
    const Point a = Add(p, n0, r), b = Add(p, n1, r);
    const Vec m = MiterOffset(n0, n1, 1e-6f);
    // |m| is the miter length over the stroke width; a right angle gives √2 and is mitered under
    // the default limit of 10. Any join that is not mitered or round gets a bevel triangle.
    const bool miter = style.join == ELineJoin::eMiter && Dot(m, m) <= style.miterLimit * style.miterLimit;
    if (miter)
      EmitQuad(out, V(p, 0.f, kInside), V(a, r, kInside), V(Add(p, m, r), r, kInside), V(b, r, kInside));
    else
    {
      Emit(out, p, 0.f, kInside);
      Emit(out, a, r, kInside);
      Emit(out, b, r, kInside);
    }
  }

  void Cap(Point end, Vec outwards)
  {
    // Butt and square caps come from Segment's flat ends and from Open's extension; only round
    // caps add a half-disc fan.
    if (style.cap == ELineCap::eRound)
      Fan(end, Normal(outwards), kPi);
  }

  void Open(const Point* pts, int n)
  {
    // Square caps push each end out by halfWidth; butt caps leave the ends in place. Both fade
    // across the flat end.
    const bool flat = style.cap != ELineCap::eRound;
    const float extend = style.cap == ELineCap::eSquare ? style.halfWidth : 0.f;
    Point first = pts[0], last = pts[n - 1];
    const Vec startDir = Normalized(Sub(pts[1], pts[0]));
    const Vec endDir = Normalized(Sub(pts[n - 1], pts[n - 2]));
    first = Add(first, startDir, -extend);
    last = Add(last, endDir, extend);
    for (int i = 0; i + 1 < n; ++i)
    {
      const Point a = i == 0 ? first : pts[i];
      const Point b = i + 2 == n ? last : pts[i + 1];
      // Only the first segment's start and the last segment's end are capped; a two-point line
      // caps both. The join at pts[i] goes between segments i-1 and i.
      Segment(a, b, flat && i == 0, flat && i + 2 == n);
      if (i > 0)
        Join(pts[i], Normalized(Sub(pts[i], pts[i - 1])), Normalized(Sub(pts[i + 1], pts[i])));
    }
    Cap(pts[0], Vec{-startDir.x, -startDir.y});
    Cap(pts[n - 1], endDir);
  }

  // a line of no length: round and square caps still show as a dot
  void DotCap(Point p)
  {
    // A butt cap on a zero-length line draws nothing. A square cap becomes a 2·halfWidth square
    // with every edge faded.
    if (style.cap == ELineCap::eRound)
      Fan(p, Vec{1.f, 0.f}, 2.f * kPi);
    else if (style.cap == ELineCap::eSquare)
      Segment({p.x - style.halfWidth, p.y}, {p.x + style.halfWidth, p.y}, true, true);
  }

  void Closed(const Point* pts, int n)
  {
    // The closing edge is included, and every vertex gets a join after the segment that reaches
    // it, so no caps are drawn.
    for (int i = 0; i < n; ++i)
    {
      const Point a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
      Segment(a, b, false, false);
      Join(b, Normalized(Sub(b, a)), Normalized(Sub(c, b)));
    }
  }
};

} // namespace

bool IsConvex(const FlatPath& path)
{
  if (path.subpaths.size() != 1)
    return false;
  const SubPath& sub = path.subpaths.front();
  const Point* pts = path.points.data() + sub.first;
  const int n = sub.count;
  if (n < 3)
    return false;
  // turning one way only, and once around (a star also turns one way, but twice around)
  float turning = 0.f;
  int sign = 0;
  for (int i = 0; i < n; ++i)
  {
    const Vec d0 = Sub(pts[(i + 1) % n], pts[i]);
    const Vec d1 = Sub(pts[(i + 2) % n], pts[(i + 1) % n]);
    const float cross = Cross(d0, d1);
    // Collinear corners count as no turn and do not break convexity.
    const int s = cross > 1e-6f ? 1 : (cross < -1e-6f ? -1 : 0);
    if (s != 0 && sign != 0 && s != sign)
      return false;
    if (s != 0)
      sign = s;
    // The exterior angles of a convex outline sum to ±2π; a pentagram sums to ±4π and fails the
    // test below.
    turning += std::atan2(cross, Dot(d0, d1));
  }
  return std::fabs(turning) < 2.f * kPi + 0.1f;
}

void TessellateFill(const FlatPath& path, float fringe, std::vector<Vertex>& out, FillGeometry& g)
{
  // Reset first, so the ranges of an unused route keep count 0, and a path with no sub-path of at
  // least 3 points emits nothing.
  g = FillGeometry{};
  bool any = false;
  for (const SubPath& sub : path.subpaths)
    any = any || sub.count >= 3;
  if (!any)
    return;
  g.convex = IsConvex(path);
  if (g.convex)
    TessellateConvex(path, fringe, out, g);
  else
    TessellateStencil(path, fringe, out, g);
}

void TessellateStroke(const FlatPath& path, const StrokeStyle& style, float fringe, std::vector<Vertex>& out,
                      VertexRange& range)
{
  const int first = RangeStart(out);
  StrokeBuilder builder{style, fringe, out};
  for (const SubPath& sub : path.subpaths)
  {
    const Point* pts = path.points.data() + sub.first;
    // A line that collapsed to one point still gets a dot cap. A lone MoveTo has no segment and is
    // skipped.
    if (sub.count == 1 && sub.hasSegment)
      builder.DotCap(pts[0]);
    if (sub.count < 2)
      continue;
    // A closed sub-path of two points is stroked as an open line with caps.
    if (sub.closed && sub.count > 2)
      builder.Closed(pts, sub.count);
    else
      builder.Open(pts, sub.count);
  }
  range = Range(out, first);
}

} // namespace vr
