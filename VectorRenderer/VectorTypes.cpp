/*
 * Implements the out-of-line members of Matrix and Paint: rotation, composition, inversion and
 * mean scale of affine transforms, plus a solid paint whose two gradient colours are equal.
 */
#include "VectorTypes.h"

#include <cmath>

namespace vr {

Matrix Matrix::Rotation(float radians)
{
  const float c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0.f, 0.f};
}

Matrix Matrix::operator*(const Matrix& m) const
{
  // Sends m's columns and translation through this matrix, so m applies first: Translation(1,0) *
  // Scaling(2,2) maps (1,0) to 2 then 3.
  return {a * m.a + c * m.b,     b * m.a + d * m.b,     a * m.c + c * m.d,
          b * m.c + d * m.d,     a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

bool Matrix::Inverse(Matrix& out) const
{
  // Worked in double; a non-finite or near-zero determinant counts as singular.
  const double det = static_cast<double>(a) * d - static_cast<double>(c) * b;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12)
  {
    out = Matrix{};
    return false;
  }
  const double inv = 1.0 / det;
  out.a = static_cast<float>(d * inv);
  out.b = static_cast<float>(-b * inv);
  out.c = static_cast<float>(-c * inv);
  out.d = static_cast<float>(a * inv);
  out.e = static_cast<float>((static_cast<double>(c) * f - static_cast<double>(d) * e) * inv);
  out.f = static_cast<float>((static_cast<double>(b) * e - static_cast<double>(a) * f) * inv);
  return true;
}

float Matrix::MeanScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

Paint Paint::Solid(Color color)
{
  Paint paint;
  paint.inner = color;
  paint.outer = color;
  return paint;
}

} // namespace vr
