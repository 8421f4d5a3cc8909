#pragma once
// Plain value types of the vector renderer: colours, affine matrices, paints and the enumerations
// of its drawing state.
#include <cstdint>

namespace vr {

// Straight (not premultiplied) RGBA, each 0 to 1.
struct Color
{
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
};

inline Color RGBA8(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

// Affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix
{
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f;

  static Matrix Translation(float tx, float ty) { return {1.f, 0.f, 0.f, 1.f, tx, ty}; }
  static Matrix Scaling(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
  static Matrix Rotation(float radians);

  // this transform applied after `first`
  Matrix operator*(const Matrix& first) const;
  // false (and identity out) when the matrix cannot be inverted
  bool Inverse(Matrix& out) const;
  void Apply(float x, float y, float& ox, float& oy) const { ox = a * x + c * y + e; oy = b * x + d * y + f; }
  // the mean scale factor (square root of the determinant's magnitude)
  float MeanScale() const;
};

enum class EPaintKind : std::uint8_t { eSolid, eLinear, eRadial, eBox, eImage };

// A fill or stroke source. `xform` maps paint space into user space at the time of drawing; its
// meaning per kind: linear gradients run along paint x from 0 to 1; radial ones from radius
// `extent[0]` to `extent[1]` around the paint origin; box gradients are a rounded box of half
// size `extent`, corner `radius`, blurred over `feather`, centred on the paint origin; image
// patterns span `extent` from the paint origin. `inner` is the colour at gradient start (or the
// image's tint), `outer` at its end.
struct Paint
{
  EPaintKind kind = EPaintKind::eSolid;
  Matrix xform;
  float extent[2] = {0.f, 0.f};
  float radius = 0.f;
  float feather = 0.f;
  Color inner;
  Color outer;
  int image = 0;

  static Paint Solid(Color color);
};

// Orientation of a sub-path. Solid shapes add to the non-zero winding count, holes subtract.
enum class EWinding : std::uint8_t { eSolid = 1, eHole = 2 };
// Arc direction as seen on screen (y grows downwards).
enum class EDirection : std::uint8_t { eCounterClockwise = 1, eClockwise = 2 };
enum class EFillRule : std::uint8_t { eNonZero, eEvenOdd };
enum class ELineCap : std::uint8_t { eButt, eRound, eSquare };
enum class ELineJoin : std::uint8_t { eMiter, eRound, eBevel };

enum class EBlendFactor : std::uint8_t
{
  eZero,
  eOne,
  eSrcColor,
  eOneMinusSrcColor,
  eDstColor,
  eOneMinusDstColor,
  eSrcAlpha,
  eOneMinusSrcAlpha,
  eDstAlpha,
  eOneMinusDstAlpha,
  eSrcAlphaSaturate,
};

// Blending of premultiplied source colour onto the premultiplied target, for colour and alpha alike.
struct BlendFunc
{
  EBlendFactor src = EBlendFactor::eOne;
  EBlendFactor dst = EBlendFactor::eOneMinusSrcAlpha;
  bool operator==(const BlendFunc&) const = default;
};

// Text alignment bits: one horizontal and one vertical.
enum ETextAlign : int
{
  eAlignLeft = 1 << 0,
  eAlignCenter = 1 << 1,
  eAlignRight = 1 << 2,
  eAlignTop = 1 << 3,
  eAlignMiddle = 1 << 4,
  eAlignBottom = 1 << 5,
  eAlignBaseline = 1 << 6,
};

// Image creation flags.
enum EImageFlags : int
{
  eImageRepeatX = 1 << 0,
  eImageRepeatY = 1 << 1,
  eImageFlipY = 1 << 2,         // rows are stored bottom-up (framebuffer images)
  eImagePremultiplied = 1 << 3, // the pixels given are already premultiplied
  eImageNearest = 1 << 4,       // no filtering between texels
};

} // namespace vr
