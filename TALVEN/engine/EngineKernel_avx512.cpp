// The kernel for AVX-512 F: eight lanes, the reciprocal from a 14-bit estimate.
#include <immintrin.h>

#include "EngineKernelImpl.h"

namespace talven {

namespace {

struct Avx512
{
  using V = __m512d;
  using M = __mmask8;
  static constexpr int kWidth = 8;

  // the half-band filters' windows cut from two aligned vectors; measured best: the windows 2, 3, 5 and 6 values past a boundary
  static constexpr unsigned kShiftedWindows = 0x6Cu;
  // the W values from lo[s] on, through hi
  template <int s>
  static V Concat(V lo, V hi)
  {
    return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(hi), _mm512_castpd_si512(lo), s));
  }
  static V Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V Set1(double x) { return _mm512_set1_pd(x); }
  static V Zero() { return _mm512_setzero_pd(); }
  static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm512_div_pd(a, b); }
  // two Newton steps from 14 bits: full precision but for the last bit or two
  static V Recip(V d)
  {
    const V one = _mm512_set1_pd(1.0);
    V r = _mm512_rcp14_pd(d);
    r = _mm512_fmadd_pd(r, _mm512_fnmadd_pd(d, r, one), r);
    return _mm512_fmadd_pd(r, _mm512_fnmadd_pd(d, r, one), r);
  }
  static V Fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  static V Fnma(V a, V b, V c) { return _mm512_fnmadd_pd(a, b, c); }
  static V MinKeepNaN(V limit, V x) { return _mm512_min_pd(limit, x); } // x when either is NaN
  static V Abs(V v) { return _mm512_abs_pd(v); }
  static V CopySign(V magnitude, V sign)
  {
    const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
    return _mm512_castsi512_pd(
      _mm512_or_si512(_mm512_castpd_si512(magnitude), _mm512_and_si512(_mm512_castpd_si512(sign), signBit)));
  }
  static V RoundToFloat(V v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
  // 2^n from n + 1.5 * 2^52, whose low mantissa bits hold n
  static V Pow2(V k)
  {
    const __m512i bits = _mm512_slli_epi64(_mm512_castpd_si512(k), 52);
    return _mm512_castsi512_pd(_mm512_add_epi64(bits, _mm512_set1_epi64(0x3FF0000000000000ll)));
  }
  static M Finite(V v) { return _mm512_cmp_pd_mask(Abs(v), _mm512_set1_pd(DBL_MAX), _CMP_LE_OQ); }
  static M CmpLe(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
  static M CmpLt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  // every lane of a within b (false for NaN)
  static bool AllLe(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ) == 0xFF; }
  template <unsigned kBits>
  static M MaskOf() { return static_cast<M>(kBits); }
  static M And(M a, M b) { return static_cast<M>(a & b); }
  static V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
  // a0 b0 a1 b1 ... in lo, the upper halves' pairs in hi
  static void Interleave(V a, V b, V& lo, V& hi)
  {
    lo = _mm512_permutex2var_pd(a, _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0), b);
    hi = _mm512_permutex2var_pd(a, _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4), b);
  }
  // p[0..C-1] in lanes 0..C-1 (the others repeat them), by a broadcast load
  template <int C>
  static V LoadLow(const double* p)
  {
    static_assert(C == 1 || C == 2);
    if constexpr (C == 1)
      return _mm512_set1_pd(*p);
    else
      return _mm512_castps_pd(_mm512_broadcast_f32x4(_mm_loadu_ps(reinterpret_cast<const float*>(p))));
  }
  // prev's top C lanes, then cur's lanes from 0
  template <int C>
  static V ShiftIn(V prev, V cur)
  {
    return _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(cur), _mm512_castpd_si512(prev), 8 - C));
  }
};

} // namespace

const KernelOps kKernelAvx512 = kernel::MakeKernelOps<Avx512>("AVX-512");

} // namespace talven
