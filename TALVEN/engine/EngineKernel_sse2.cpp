// The kernel for SSE2, which every x86-64 processor has: two lanes, no FMA.
#include <emmintrin.h>

#include "EngineKernelImpl.h"

namespace talven {

namespace {

struct Sse2
{
  using V = __m128d;
  using M = __m128d;
  static constexpr int kWidth = 2;

  // the half-band filters' windows cut from two aligned vectors; a window of two straddles a line only at one offset in four: loads stay
  static constexpr unsigned kShiftedWindows = 0u;
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V Set1(double x) { return _mm_set1_pd(x); }
  static V Zero() { return _mm_setzero_pd(); }
  static V Add(V a, V b) { return _mm_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm_div_pd(a, b); }
  static V Recip(V d) { return _mm_div_pd(_mm_set1_pd(1.0), d); }
  static V Fma(V a, V b, V c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static V Fnma(V a, V b, V c) { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }
  static V MinKeepNaN(V limit, V x) { return _mm_min_pd(limit, x); } // x when either is NaN
  static V Abs(V v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
  static V CopySign(V magnitude, V sign) { return _mm_or_pd(magnitude, _mm_and_pd(sign, _mm_set1_pd(-0.0))); }
  static V RoundToFloat(V v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
  // 2^n from n + 1.5 * 2^52, whose low mantissa bits hold n
  static V Pow2(V k)
  {
    const __m128i bits = _mm_slli_epi64(_mm_castpd_si128(k), 52);
    return _mm_castsi128_pd(_mm_add_epi64(bits, _mm_set1_epi64x(0x3FF0000000000000ll)));
  }
  static M Finite(V v) { return _mm_cmple_pd(Abs(v), _mm_set1_pd(DBL_MAX)); }
  static M CmpLe(V a, V b) { return _mm_cmple_pd(a, b); }
  static M CmpLt(V a, V b) { return _mm_cmplt_pd(a, b); }
  // every lane of a within b (false for NaN)
  static bool AllLe(V a, V b) { return _mm_movemask_pd(_mm_cmple_pd(a, b)) == 0x3; }
  template <unsigned kBits>
  static M MaskOf() { return _mm_castsi128_pd(_mm_set_epi64x(kBits & 2 ? -1 : 0, kBits & 1 ? -1 : 0)); }
  static M And(M a, M b) { return _mm_and_pd(a, b); }
  static V Select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  // a0 b0 in lo, a1 b1 in hi
  static void Interleave(V a, V b, V& lo, V& hi)
  {
    lo = _mm_unpacklo_pd(a, b);
    hi = _mm_unpackhi_pd(a, b);
  }
  // p[0..C-1] in lanes 0..C-1 (the others repeat them), by a broadcast load
  template <int C>
  static V LoadLow(const double* p)
  {
    static_assert(C == 1 || C == 2);
    if constexpr (C == 1)
      return _mm_set1_pd(*p);
    else
      return _mm_loadu_pd(p);
  }
  // prev's top C lanes, then cur's lanes from 0
  template <int C>
  static V ShiftIn(V prev, V cur)
  {
    if constexpr (C == 2)
      return prev;
    else
      return _mm_shuffle_pd(prev, cur, 0x1); // prev 1, cur 0
  }
};

} // namespace

const KernelOps kKernelSse2 = kernel::MakeKernelOps<Sse2>("SSE2");

} // namespace talven
