// Four values at a time. Plain intrinsics and loops only: no inline library
// code that the linker could share with another set's file.
#include <immintrin.h>

#include "IPlugSampleConversionSets.h"

namespace iplug::conversion {

void ToDoubleAvx2(const float* in, double* out, int n)
{
  int i = 0;
  for (; i + 4 <= n; i += 4)
    _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(in + i)));
  for (; i < n; ++i)
    out[i] = in[i];
}

void ToFloatAvx2(const double* in, float* out, int n)
{
  int i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_ps(out + i, _mm256_cvtpd_ps(_mm256_loadu_pd(in + i)));
  for (; i < n; ++i)
    out[i] = static_cast<float>(in[i]);
}

} // namespace iplug::conversion
