// Two values at a time. Plain intrinsics and loops only: no inline library
// code that the linker could share with another set's file.
#include <emmintrin.h>

#include "IPlugSampleConversionSets.h"

namespace iplug::conversion {

void ToDoubleSse2(const float* in, double* out, int n)
{
  int i = 0;
  for (; i + 2 <= n; i += 2)
    _mm_storeu_pd(out + i, _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(in + i)))));
  for (; i < n; ++i)
    out[i] = in[i];
}

void ToFloatSse2(const double* in, float* out, int n)
{
  int i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_ps(out + i, _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(in + i)), _mm_cvtpd_ps(_mm_loadu_pd(in + i + 2))));
  for (; i < n; ++i)
    out[i] = static_cast<float>(in[i]);
}

} // namespace iplug::conversion
