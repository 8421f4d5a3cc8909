#pragma once
// Internal geometry records shared by the path builder, the tessellator and the GL back end.
// Positions are device pixels, y downwards.
#include <cstdint>
#include <vector>

namespace vr {

struct Point
{
  float x, y;
};

// One vertex of the single per-frame buffer. (ax, ay) drive the coverage in the fragment shader:
// ax is the distance across a stroke or edge (coverage falls off past the call's edge value) and
// ay the signed distance past an edge or cap end (coverage 0.5 - ay). (u, v) are texture
// coordinates of text quads.
struct Vertex
{
  float x, y;
  float ax, ay;
  float u, v;
};

struct SubPath
{
  int first = 0;
  int count = 0;
  bool closed = false;
  bool hasSegment = false;  // a line was drawn, if only back to the start (a dot when stroked)
  std::uint8_t winding = 0; // 0: as drawn, else an EWinding
};

// A flattened path: polylines in device pixels.
struct FlatPath
{
  std::vector<Point> points;
  std::vector<SubPath> subpaths;
};

} // namespace vr
