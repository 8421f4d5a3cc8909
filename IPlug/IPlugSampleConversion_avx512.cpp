// Eight values at a time. Plain intrinsics and loops only: no inline library
// code that the linker could share with another set's file.
#include <immintrin.h>

#include "IPlugSampleConversionSets.h"

namespace iplug::conversion {

void ToDoubleAvx512(const float* in, double* out, int n)
{
  int i = 0;
  for (; i + 8 <= n; i += 8)
    _mm512_storeu_pd(out + i, _mm512_cvtps_pd(_mm256_loadu_ps(in + i)));
  for (; i < n; ++i)
    out[i] = in[i];
}

void ToFloatAvx512(const double* in, float* out, int n)
{
  int i = 0;
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_ps(out + i, _mm512_cvtpd_ps(_mm512_loadu_pd(in + i)));
  for (; i < n; ++i)
    out[i] = static_cast<float>(in[i]);
}

} // namespace iplug::conversion
