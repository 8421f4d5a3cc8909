// The kernel for AVX2 with FMA: four lanes.
#include <immintrin.h>

#include "EngineKernelImpl.h"

namespace talven {

namespace {

struct Avx2
{
  using V = __m256d;
  using M = __m256d;
  static constexpr int kWidth = 4;

  // the half-band filters' windows cut from two aligned vectors; no single lane shift across the halves: loads stay
  static constexpr unsigned kShiftedWindows = 0u;
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Set1(double x) { return _mm256_set1_pd(x); }
  static V Zero() { return _mm256_setzero_pd(); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  static V Recip(V d) { return _mm256_div_pd(_mm256_set1_pd(1.0), d); }
  static V Fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  static V Fnma(V a, V b, V c) { return _mm256_fnmadd_pd(a, b, c); }
  static V MinKeepNaN(V limit, V x) { return _mm256_min_pd(limit, x); } // x when either is NaN
  static V Abs(V v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
  static V CopySign(V magnitude, V sign) { return _mm256_or_pd(magnitude, _mm256_and_pd(sign, _mm256_set1_pd(-0.0))); }
  static V RoundToFloat(V v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
  // 2^n from n + 1.5 * 2^52, whose low mantissa bits hold n
  static V Pow2(V k)
  {
    const __m256i bits = _mm256_slli_epi64(_mm256_castpd_si256(k), 52);
    return _mm256_castsi256_pd(_mm256_add_epi64(bits, _mm256_set1_epi64x(0x3FF0000000000000ll)));
  }
  static M Finite(V v) { return _mm256_cmp_pd(Abs(v), _mm256_set1_pd(DBL_MAX), _CMP_LE_OQ); }
  static M CmpLe(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static M CmpLt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  // every lane of a within b (false for NaN)
  static bool AllLe(V a, V b) { return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ)) == 0xF; }
  template <unsigned kBits>
  static M MaskOf()
  {
    return _mm256_castsi256_pd(_mm256_setr_epi64x(kBits & 1 ? -1 : 0, kBits & 2 ? -1 : 0, kBits & 4 ? -1 : 0, kBits & 8 ? -1 : 0));
  }
  static M And(M a, M b) { return _mm256_and_pd(a, b); }
  static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  // a0 b0 a1 b1 in lo, a2 b2 a3 b3 in hi
  static void Interleave(V a, V b, V& lo, V& hi)
  {
    const V even = _mm256_unpacklo_pd(a, b); // a0 b0 a2 b2
    const V odd = _mm256_unpackhi_pd(a, b);  // a1 b1 a3 b3
    lo = _mm256_permute2f128_pd(even, odd, 0x20);
    hi = _mm256_permute2f128_pd(even, odd, 0x31);
  }
  // p[0..C-1] in lanes 0..C-1 (the others repeat them), by a broadcast load
  template <int C>
  static V LoadLow(const double* p)
  {
    static_assert(C == 1 || C == 2);
    if constexpr (C == 1)
      return _mm256_broadcast_sd(p);
    else
      return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p));
  }
  // prev's top C lanes, then cur's lanes from 0
  template <int C>
  static V ShiftIn(V prev, V cur)
  {
    const V middle = _mm256_permute2f128_pd(prev, cur, 0x21); // prev 2, prev 3, cur 0, cur 1
    if constexpr (C == 2)
      return middle;
    else
      return _mm256_shuffle_pd(middle, cur, 0x5); // prev 3, cur 0, cur 1, cur 2
  }
};

} // namespace

const KernelOps kKernelAvx2 = kernel::MakeKernelOps<Avx2>("AVX2+FMA");

} // namespace talven
