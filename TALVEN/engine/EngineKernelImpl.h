#pragma once
// The kernel, written once against a vector traits type T and instantiated in
// one file per instruction set (EngineKernel_<set>.cpp), each compiled with its
// own flags. Everything here is a template on T or constant data, so no code
// compiled for a wider set can stand in for a narrower set's at link time.
//
// Layout of the work, per segment:
// - drive: a pure function of each sample without oversampling (the saturation
//   curve by a series while every lane is small); with it, the up- and
//   down-sampler are polyphase FIRs over the base-rate samples (the inserted
//   zeros are never multiplied), folded by their symmetry, two output vectors
//   per set of loads. Vectorised over time.
// - bands: each band filter is a recursion, but the five run one behind the
//   other. Lanes hold (band, channel) pairs and band k runs kBandSkew doubled-
//   rate steps behind band k - 1, reading that band's output from a ring of
//   rows kBandSkew steps back (shifted one band on in registers), so the bands
//   of one step are independent and fill the vector.
// - decimation and trim: vectorised over time, two output vectors per set of
//   loads, as the drive's FIRs.
// The bands take most of the time: nine vector operations per vector and step (eight
// where a vector holds only the last band and takes its input by a broadcast load).
#include <cfloat>
#include <cstddef>
#include <utility>

#include "EngineKernel.h"

namespace talven::kernel {

// Fully inlined and unrolled, so the lanes' state stays in registers.
#define TALVEN_KERNEL_INLINE [[gnu::always_inline]] inline

inline constexpr double kLog2e = 1.4426950408889634;
inline constexpr double kLn2Hi = 6.93147180369123816490e-01; // trailing zeros: n * kLn2Hi is exact
inline constexpr double kLn2Lo = 1.90821492927058770002e-10;
inline constexpr double kRoundMagic = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
// Past this tanh(x/2) is 1 in double precision, and expm1 stays far from overflow.
inline constexpr double kSaturation = 39.0;
inline constexpr double kInvFactorial[] = {1.0 / 2,        1.0 / 6,         1.0 / 24,       1.0 / 120,
                                           1.0 / 720,      1.0 / 5040,      1.0 / 40320,    1.0 / 362880,
                                           1.0 / 3628800,  1.0 / 39916800};

// The half-band filters' offsets: each flips before every doubled-rate step,
// so the first step of a frame always adds -offset and the second +offset.
inline constexpr double kFirOffsetFirst = -kAntiDenormalOffset;
inline constexpr double kFirOffsetSecond = kAntiDenormalOffset;

// The tap tables as plain arrays: the kernel calls no inline library code, which
// the linker could otherwise share between the instruction-set files.
template <std::size_t N>
struct TapArray
{
  double v[N];
};

template <std::size_t N>
consteval TapArray<N> ToTapArray(const std::array<double, N>& taps)
{
  TapArray<N> t{};
  for (std::size_t i = 0; i < N; ++i)
    t.v[i] = taps[i];
  return t;
}

inline constexpr TapArray<kFirOddTaps.size()> kFirTaps = ToTapArray(kFirOddTaps);
inline constexpr TapArray<kDecimatorOddTaps.size()> kDecimatorTaps = ToTapArray(kDecimatorOddTaps);

consteval double SumOf(const std::array<double, 32>& taps)
{
  double sum = 0.0;
  for (double t : taps)
    sum += t;
  return sum;
}

// What the offsets in the up-sampler's zero slots and centre add to its two outputs.
inline constexpr double kUpFirstBias = kFirOffsetSecond * 2.0 * SumOf(kFirOddTaps) - kFirOffsetFirst;
inline constexpr double kUpSecondBias = kHalfbandCentreTap * kFirOffsetSecond - kFirOffsetSecond;

// expm1(t) for t in [0, kSaturation]: t = n ln2 + r with |r| <= ln2 / 2, and
// expm1(r) by its series to r^(kTerms + 1); ten terms leave a relative error
// below 1e-12.
template <class T, int kTerms = 10>
TALVEN_KERNEL_INLINE typename T::V ExpM1NonNegative(typename T::V t)
{
  using V = typename T::V;
  const V k = T::Fma(t, T::Set1(kLog2e), T::Set1(kRoundMagic));
  const V n = T::Sub(k, T::Set1(kRoundMagic));
  V r = T::Fnma(n, T::Set1(kLn2Hi), t);
  r = T::Fnma(n, T::Set1(kLn2Lo), r);
  static_assert(kTerms <= static_cast<int>(sizeof(kInvFactorial) / sizeof(double)));
  V p = T::Set1(kInvFactorial[kTerms - 1]);
#pragma GCC unroll 16
  for (int i = kTerms - 2; i >= 0; --i)
    p = T::Fma(p, r, T::Set1(kInvFactorial[i]));
  p = T::Fma(T::Mul(r, r), p, r); // expm1(r)
  const V scale = T::Pow2(k);
  return T::Fma(scale, p, T::Sub(scale, T::Set1(1.0)));
}

// tanh(u) = expm1(2|u|) / (expm1(2|u|) + 2), sign restored: odd, exact near 0,
// exactly +-1 once expm1 swamps the 2. NaN stays NaN.
template <class T>
TALVEN_KERNEL_INLINE typename T::V Tanh(typename T::V u)
{
  const auto a = T::Abs(u);
  const auto em = ExpM1NonNegative<T>(T::MinKeepNaN(T::Set1(kSaturation), T::Add(a, a)));
  return T::CopySign(T::Div(em, T::Add(em, T::Set1(2.0))), u);
}

// Below this every lane of a vector takes the series: at the default drive the
// saturator's argument never leaves it.
inline constexpr double kSeriesLimit = 0.25;
// tanh(u) + 1e-3 tanh(u^3) = u P(u^2): tanh's series to u^19 with the cubic
// term's u^3, u^9 and u^15 folded in; within 6e-16 of the curve up to the limit.
inline constexpr double kOddSeries[] = {1.0,
                                        -1.0 / 3 + 1e-3,
                                        2.0 / 15,
                                        -17.0 / 315,
                                        62.0 / 2835 - 1e-3 / 3,
                                        -1382.0 / 155925,
                                        21844.0 / 6081075,
                                        -929569.0 / 638512875 + 2e-3 / 15,
                                        6404582.0 / 10854718875,
                                        -443861162.0 / 1856156927625};
// 1e-6 tanh(w) = 1e-6 w (1 - w^2 / 3 + 2 w^4 / 15), w = u^2
inline constexpr double kEvenSeries[] = {1e-6, -1e-6 / 3, 2e-6 / 15};

template <class T>
TALVEN_KERNEL_INLINE typename T::V ShapeSeries(typename T::V u)
{
  using V = typename T::V;
  const V w = T::Mul(u, u);
  constexpr int kOdd = static_cast<int>(sizeof(kOddSeries) / sizeof(double));
  V p = T::Set1(kOddSeries[kOdd - 1]);
#pragma GCC unroll 16
  for (int i = kOdd - 2; i >= 0; --i)
    p = T::Fma(p, w, T::Set1(kOddSeries[i]));
  const V w2 = T::Mul(w, w);
  const V r = T::Fma(T::Fma(T::Set1(kEvenSeries[2]), w2, T::Set1(kEvenSeries[1])), w2, T::Set1(kEvenSeries[0]));
  return T::Fma(w, r, T::Mul(u, p));
}

// tanh(u) + 1e-6 tanh(u^2) + 1e-3 tanh(u^3), the three quotients over one
// reciprocal. The small terms need less of the series: to r^7 the cubic term
// is within 2e-8 of itself, to r^5 the square term within 1e-5, far below what
// reaches the output.
template <class T>
TALVEN_KERNEL_INLINE typename T::V ShapeExp(typename T::V u)
{
  using V = typename T::V;
  const V a = T::Abs(u);
  const V a2 = T::Mul(a, a);
  const V a3 = T::Mul(a2, a);
  const V limit = T::Set1(kSaturation);
  const V e1 = ExpM1NonNegative<T>(T::MinKeepNaN(limit, T::Add(a, a)));
  const V e2 = ExpM1NonNegative<T, 4>(T::MinKeepNaN(limit, T::Add(a2, a2)));
  const V e3 = ExpM1NonNegative<T, 6>(T::MinKeepNaN(limit, T::Add(a3, a3)));
  const V two = T::Set1(2.0);
  const V d1 = T::Add(e1, two);
  const V d2 = T::Add(e2, two);
  const V d3 = T::Add(e3, two);
  const V d12 = T::Mul(d1, d2);
  const V inv = T::Recip(T::Mul(d12, d3));
  const V inv12 = T::Mul(inv, d3);
  const V odd = T::Fma(T::Set1(0.001), T::Mul(e3, T::Mul(inv, d12)), T::Mul(T::Mul(e1, d2), inv12));
  return T::Fma(T::Set1(0.000001), T::Mul(T::Mul(e2, d1), inv12), T::CopySign(odd, u));
}

// NaN fails the comparison and takes the exponential path.
template <class T>
TALVEN_KERNEL_INLINE typename T::V Shape(typename T::V u)
{
  if (T::AllLe(T::Abs(u), T::Set1(kSeriesLimit)))
    return ShapeSeries<T>(u);
  return ShapeExp<T>(u);
}

// n values through a vector function, the tail through a padded vector.
template <class T, typename T::V (*F)(typename T::V)>
void MapValues(const double* in, double* out, int n)
{
  constexpr int W = T::kWidth;
  int i = 0;
  for (; i + W <= n; i += W)
    T::Store(out + i, F(T::Load(in + i)));
  if (i < n)
  {
    double tail[W] = {};
    for (int j = 0; i + j < n; ++j)
      tail[j] = in[i + j];
    T::Store(tail, F(T::Load(tail)));
    for (int j = 0; i + j < n; ++j)
      out[i + j] = tail[j];
  }
}

// The vector of values from p + kOffset, where p lies kRho values past a whole-vector
// boundary. A load that straddles two cache lines costs about twice an aligned one; where
// the set has a cheap lane shift (T::kShiftedWindows names the offsets from a boundary) the
// window is cut from the two aligned vectors around it instead, which the filter loads anyway.
template <class T, int kRho, int kOffset>
TALVEN_KERNEL_INLINE typename T::V Window(const double* p)
{
  constexpr int W = T::kWidth;
  constexpr int kShift = ((kRho + kOffset) % W + W) % W;
  if constexpr (kShift != 0 && ((T::kShiftedWindows >> kShift) & 1u))
  {
    const double* aligned = p + kOffset - kShift;
    return T::template Concat<kShift>(T::Load(aligned), T::Load(aligned + W));
  }
  else
  {
    typename T::V v = T::Load(p + kOffset);
    asm("" : "+v"(v)); // kept in a register for both vectors; GCC would fold it into one add
    return v;
  }
}

// A folded FIR for two consecutive vectors of outputs (p and p + kWidth), q = p + 1, p lying
// kRho values past a whole-vector boundary. The second vector's pairs reuse the first's
// loads from kWidth taps before, so each input vector is loaded once: 2N + kWidth loads
// instead of 4N. Member templates rather than lambdas: every step must be inlined and
// unrolled for the windows to stay in registers, which GCC does not promise for a lambda.
template <class T, int kRho, std::size_t N>
struct FirPairSums
{
  using V = typename T::V;
  static constexpr int W = T::kWidth;
  static constexpr int kTaps = static_cast<int>(N);
  static_assert(kTaps >= W && kTaps % 2 == 0);
  // four sums per vector where registers allow, so the FMAs' latency does not bound the filter
  static constexpr int kSums = W >= 8 ? 4 : 2;

  V back[kTaps];      // p[-k]
  V ahead[kTaps + W]; // p[1 + j]
  V acc[2][kSums];

  template <int... kJ>
  TALVEN_KERNEL_INLINE void Front(const double* p, std::integer_sequence<int, kJ...>)
  {
    ((ahead[kJ] = Window<T, kRho, 1 + kJ>(p)), ...);
  }

  template <int k>
  TALVEN_KERNEL_INLINE void Tap(const TapArray<N>& taps, const double* p)
  {
    back[k] = Window<T, kRho, -k>(p);
    ahead[W + k] = Window<T, kRho, 1 + W + k>(p);
    V tap = T::Set1(taps.v[k]);
    // one broadcast for both vectors, not a whole-vector constant read by each multiply-add;
    // with sixteen registers (SSE2) the constant operand is cheaper than the register
    if constexpr (W >= 4)
      asm("" : "+v"(tap));
    const V pairFirst = T::Add(back[k], ahead[k]);
    const V pairSecond = T::Add(k < W ? ahead[W - 1 - k] : back[k < W ? 0 : k - W], ahead[W + k]);
    acc[0][k % kSums] = T::Fma(tap, pairFirst, acc[0][k % kSums]);
    acc[1][k % kSums] = T::Fma(tap, pairSecond, acc[1][k % kSums]);
  }

  template <int... kK>
  TALVEN_KERNEL_INLINE void Taps(const TapArray<N>& taps, const double* p, std::integer_sequence<int, kK...>)
  {
    (Tap<kK>(taps, p), ...);
  }

  TALVEN_KERNEL_INLINE V Sum(int b) const
  {
    V sum = acc[b][0];
    for (int i = 1; i < kSums; ++i)
      sum = T::Add(sum, acc[b][i]);
    return sum;
  }
};

template <class T, int kRho, std::size_t N>
TALVEN_KERNEL_INLINE void FoldedFirPair(const TapArray<N>& taps, const double* p, typename T::V& out0,
                                        typename T::V& out1)
{
  FirPairSums<T, kRho, N> f;
  for (auto& a : f.acc)
    for (auto& v : a)
      v = T::Zero();
  f.Front(p, std::make_integer_sequence<int, T::kWidth>{});
  f.Taps(taps, p, std::make_integer_sequence<int, static_cast<int>(N)>{});
  out0 = f.Sum(0);
  out1 = f.Sum(1);
}

// Where a filter's first tap lies past a whole-vector boundary, in values: the lines are
// whole vectors from an aligned start, and a filter starts at line + offset + a multiple of
// two vectors.
template <class T>
constexpr int RhoOf(std::ptrdiff_t offset)
{
  return static_cast<int>(((offset % T::kWidth) + T::kWidth) % T::kWidth);
}
static_assert(offsetof(KernelChannel, x) % 64 == 0 && offsetof(KernelChannel, y1) % 64 == 0 &&
              offsetof(KernelChannel, e2) % 64 == 0 && alignof(KernelChannel) == 64);

// The frame's alternating offset, for a vector starting at an even frame.
// Built in registers: a vector loaded from lanes just stored one by one waits for the
// stores to reach the cache, and every vector of the segment waits with it.
template <class T>
TALVEN_KERNEL_INLINE typename T::V DcVector(double dcBefore)
{
  constexpr unsigned kOddLanes = 0xAAAAAAAAu & ((1u << T::kWidth) - 1);
  return T::Select(T::template MaskOf<kOddLanes>(), T::Set1(dcBefore), T::Set1(-dcBefore));
}

// The input vector at frame n of a segment: whole from the host's buffer, the
// last one through zeros past the end.
template <class T>
TALVEN_KERNEL_INLINE typename T::V LoadInput(const double* in, int n, int frames)
{
  if (n + T::kWidth <= frames)
    return T::Load(in + n);
  alignas(64) double lanes[T::kWidth] = {};
  for (int i = 0; n + i < frames; ++i)
    lanes[i] = in[n + i];
  return T::Load(lanes);
}

// Moves the last kCount values before line + frames + kCount to the front: whole vectors,
// all read before any is written (the two ranges overlap when frames < kCount), no call.
template <class T, int kCount>
TALVEN_KERNEL_INLINE void KeepHistory(double* line, int frames)
{
  constexpr int W = T::kWidth;
  static_assert(kCount % W == 0);
  typename T::V kept[kCount / W];
  for (int i = 0; i < kCount / W; ++i)
    kept[i] = T::Load(line + frames + i * W);
  for (int i = 0; i < kCount / W; ++i)
    T::Store(line + i * W, kept[i]);
}

// Zeros from..to, to - from a whole number of vectors.
template <class T>
TALVEN_KERNEL_INLINE void ZeroVectors(double* from, const double* to)
{
  for (; from < to; from += T::kWidth)
    T::Store(from, T::Zero());
}

template <class T>
void DrivePlain(KernelChannel& ch, const double* in, const KernelSegment& seg)
{
  using V = typename T::V;
  const V dc = DcVector<T>(seg.dc);
  const V g = T::Set1(seg.driveGain);
  const V invG = T::Set1(1.0 / seg.driveGain);
  for (int n = 0; n < seg.frames; n += T::kWidth)
  {
    const V x = T::Add(LoadInput<T>(in, n, seg.frames), dc);
    T::Store(ch.d + kInputFront + n, T::RoundToFloat(T::Mul(Shape<T>(T::Mul(g, x)), invG)));
  }
}

template <class T>
void DriveOversampled(KernelChannel& ch, const double* in, const KernelSegment& seg)
{
  using V = typename T::V;
  constexpr int H = kHistory;
  constexpr std::ptrdiff_t kCentre = static_cast<std::ptrdiff_t>(kFirDelay / 2); // base samples
  const V dc = DcVector<T>(seg.dc);
  const V first = T::Set1(kFirOffsetFirst);
  const V second = T::Set1(kFirOffsetSecond);
  const V g2 = T::Set1(kOversampledDriveScale * seg.driveGain);
  const V invG = T::Set1(1.0 / seg.driveGain);
  const V centreTap = T::Set1(kHalfbandCentreTap);
  const int frames = seg.frames;

  for (int n = 0; n < frames; n += T::kWidth)
    T::Store(ch.x + H + n, T::Add(T::Add(LoadInput<T>(in, n, frames), dc), first));

  // Up-sampler: the first output of a frame meets only the centre tap among the
  // input samples, the second meets every odd distance and no input at the centre.
  // Two vectors at a time; past the end they fill the padding, never read.
  constexpr int W = T::kWidth;
  static_assert(kSegmentFrames % (2 * W) == 0 && 2 * W <= kPad);
  for (int n = 0; n < frames; n += 2 * W)
  {
    const double* x = ch.x + H + n;
    V u1[2];
    FoldedFirPair<T, RhoOf<T>(H - kCentre)>(kFirTaps, x - kCentre, u1[0], u1[1]);
    for (int b = 0; b < 2; ++b)
    {
      const V u0 = T::Fma(centreTap, T::Load(x + b * W - kCentre), T::Set1(kUpFirstBias));
      const V u = T::Add(u1[b], T::Set1(kUpSecondBias));
      T::Store(ch.y0 + H + n + b * W, T::Add(T::Mul(Shape<T>(T::Mul(g2, u0)), invG), first));
      T::Store(ch.y1 + H + n + b * W, T::Add(T::Mul(Shape<T>(T::Mul(g2, u)), invG), second));
    }
  }

  // Down-sampler, first output of each frame only (the second is never used).
  for (int n = 0; n < frames; n += 2 * W)
  {
    const double* y0 = ch.y0 + H + n;
    const double* y1 = ch.y1 + H + n;
    V sum[2];
    FoldedFirPair<T, RhoOf<T>(H - kCentre - 1)>(kFirTaps, y1 - kCentre - 1, sum[0], sum[1]);
    for (int b = 0; b < 2; ++b)
    {
      const V y = T::Fma(centreTap, T::Load(y0 + b * W - kCentre), sum[b]);
      T::Store(ch.d + kInputFront + n + b * W, T::RoundToFloat(T::Sub(y, first)));
    }
  }

  for (double* line : {ch.x, ch.y0, ch.y1})
    KeepHistory<T, H>(line, frames);
}

// The band stage's input, one frame's C values after another: the drive output
// itself in mono, interleaved in stereo. Zeros past the end for the pipeline's
// draining. Sets finite to whether every value is finite.
template <class T, int C>
const double* BandInput(KernelState& s, int frames, bool& finite)
{
  using V = typename T::V;
  constexpr int W = T::kWidth;
  const V limit = T::Set1(DBL_MAX);
  finite = true;
  double* d[C];
  for (int c = 0; c < C; ++c)
  {
    d[c] = s.channel[c].d + kInputFront;
    T::Store(d[c] + frames, T::Zero()); // what the drive's last vector left past the end
    for (int n = 0; n < frames; n += W)
      finite &= T::AllLe(T::Abs(T::Load(d[c] + n)), limit);
  }
  double* input = d[0];
  if constexpr (C == 2)
  {
    input = s.bandInput + kInputFront;
    for (int n = 0; n < frames; n += W)
    {
      V lo, hi;
      T::Interleave(T::Load(d[0] + n), T::Load(d[1] + n), lo, hi);
      T::Store(input + 2 * n, lo);
      T::Store(input + 2 * n + W, hi);
    }
  }
  static_assert(kPad * C % W == 0);
  ZeroVectors<T>(input + frames * C, input + (frames + kPad) * C);
  return input;
}

// x rounded to single precision by Veltkamp's split: three plain operations
// where the conversion there and back costs four. Differs from the conversion
// only outside single precision's normal range, which the band stage never reaches.
template <class T>
TALVEN_KERNEL_INLINE typename T::V RoundToSingle(typename T::V x)
{
  const typename T::V c = T::Mul(x, T::Set1(536870913.0)); // 2^29 + 1
  return T::Sub(c, T::Sub(c, x));
}

template <class T, int C>
struct BandLanes
{
  using V = typename T::V;
  using M = typename T::M;
  static constexpr int kLanes = kNumBands * C;
  static constexpr int kVectors = (kLanes + T::kWidth - 1) / T::kWidth;
  static constexpr int kLastBandColumn = (kNumBands - 1) * C; // in a row
  static_assert(kVectors * T::kWidth <= kMaxBandLanes);

  // a0, b1, b2 as designed; in the places of a1 and a2 the folded k1 and k2
  static constexpr int kK1 = kA1;
  static constexpr int kK2 = kA2;
  V coef[kNumCoefficients][kVectors];
  V z1[kVectors], z2[kVectors];
  V start[kVectors], end[kVectors]; // the steps each lane is active in

  // the lanes of vector v in use
  static constexpr unsigned UsedBits(int v)
  {
    unsigned bits = 0;
    for (int i = 0; i < T::kWidth; ++i)
      bits |= v * T::kWidth + i < kLanes ? 1u << i : 0u;
    return bits;
  }

  // The step each lane's band begins at; unused lanes never do.
  struct LaneStarts
  {
    alignas(64) double v[kVectors * T::kWidth];
  };
  static constexpr LaneStarts kStarts = [] {
    LaneStarts t{};
    for (int l = 0; l < kVectors * T::kWidth; ++l)
      t.v[l] = l < kLanes ? (l / C) * kBandSkew : 1e18;
    return t;
  }();

  TALVEN_KERNEL_INLINE void Load(const KernelState& s, int steps)
  {
    const auto& table = s.laneCoefficients[C - 1];
    alignas(64) double state[2][kVectors * T::kWidth] = {};
    if constexpr (C == 1)
      for (int l = 0; l < kLanes; ++l)
      {
        state[0][l] = s.z1[BandLane(2, l, 0)];
        state[1][l] = s.z2[BandLane(2, l, 0)];
      }
    for (int v = 0; v < kVectors; ++v)
    {
      for (int j = 0; j < kNumCoefficients; ++j)
        coef[j][v] = T::Load(table[j] + v * T::kWidth);
      z1[v] = T::Load((C == 2 ? s.z1 : state[0]) + v * T::kWidth);
      z2[v] = T::Load((C == 2 ? s.z2 : state[1]) + v * T::kWidth);
      start[v] = T::Load(kStarts.v + v * T::kWidth);
      end[v] = T::Add(start[v], T::Set1(static_cast<double>(steps)));
    }
  }

  TALVEN_KERNEL_INLINE void Save(KernelState& s) const
  {
    alignas(64) double state[2][kVectors * T::kWidth];
    SaveVectors(C == 2 ? s.z1 : state[0], C == 2 ? s.z2 : state[1], std::make_integer_sequence<int, kVectors>{});
    if constexpr (C == 1)
      for (int l = 0; l < kLanes; ++l)
      {
        s.z1[BandLane(2, l, 0)] = state[0][l];
        s.z2[BandLane(2, l, 0)] = state[1][l];
      }
  }

  // One doubled-rate step of every lane, the state update written so that z1
  // feeds both new states directly: z1' = k1 x + z2 - b1 z1, z2' = k2 x - b2 z1
  // (k1 = a1 - b1 a0, k2 = a2 - b2 a0). A lane outside its active steps keeps
  // its state; a state that is no longer finite starts again from zero, as a
  // single filter does.
  // rowIn: the row of kBandSkew steps ago, shifted one band on in registers
  // (lanes below C get the top C lanes of input). Whole
  // aligned rows: a load that straddled two stores would wait for both to
  // reach the cache instead of taking them from the store buffer.
  template <bool kChecked, class Active>
  TALVEN_KERNEL_INLINE void Step(V input, const double* rowIn, double* rowOut, const Active& active)
  {
    V prev = input;
    StepVectors<kChecked>(prev, rowIn, rowOut, active, std::make_integer_sequence<int, kVectors>{});
  }

private:
  // unused lanes stay zero, whatever reached them
  template <int... kV>
  TALVEN_KERNEL_INLINE void SaveVectors(double* outZ1, double* outZ2, std::integer_sequence<int, kV...>) const
  {
    ((T::Store(outZ1 + kV * T::kWidth, T::Select(T::template MaskOf<UsedBits(kV)>(), z1[kV], T::Zero())),
      T::Store(outZ2 + kV * T::kWidth, T::Select(T::template MaskOf<UsedBits(kV)>(), z2[kV], T::Zero()))),
     ...);
  }

  template <bool kChecked, class Active, int... kV>
  TALVEN_KERNEL_INLINE void StepVectors(V& prev, const double* rowIn, double* rowOut, const Active& active,
                                        std::integer_sequence<int, kV...>)
  {
    (StepVector<kChecked, kV>(prev, rowIn, rowOut, active), ...);
  }

  template <bool kChecked, int v, class Active>
  TALVEN_KERNEL_INLINE void StepVector(V& prev, const double* rowIn, double* rowOut, const Active& active)
  {
    const V row = T::Load(rowIn + v * T::kWidth);
    V x;
    // A last vector whose lanes in use are all handed on from the one before takes them
    // straight from memory: a broadcast load, where the lane shift is a permutation that
    // only one execution port runs.
    if constexpr (v > 0 && kLanes - v * T::kWidth <= C)
      x = T::template LoadLow<C>(rowIn + v * T::kWidth - C);
    else
      x = T::template ShiftIn<C>(prev, row);
    prev = row;
    // a vector with no active lane keeps its state, and no active lane reads its outputs
    if constexpr (Active::template kIdle<v>)
      return;
    const V out = T::Fma(x, coef[kA0][v], z1[v]);
    V nz1 = T::Fnma(coef[kB1][v], z1[v], T::Fma(x, coef[kK1][v], z2[v]));
    V nz2 = T::Fnma(coef[kB2][v], z1[v], T::Mul(x, coef[kK2][v]));
    if constexpr (kChecked)
    {
      const M finite = T::Finite(T::Add(nz1, nz2));
      nz1 = T::Select(finite, nz1, T::Zero());
      nz2 = T::Select(finite, nz2, T::Zero());
    }
    if constexpr (!Active::template kAll<v>)
    {
      const M on = active.template Lanes<v>(*this);
      nz1 = T::Select(on, nz1, z1[v]);
      nz2 = T::Select(on, nz2, z2[v]);
    }
    z1[v] = nz1;
    z2[v] = nz2;
    T::Store(rowOut + v * T::kWidth, RoundToSingle<T>(out));
  }
};

// Which lanes a step runs. Every lane, between the pipeline's filling and draining:
struct AllLanes
{
  template <int v>
  static constexpr bool kIdle = false;
  template <int v>
  static constexpr bool kAll = true;
};

// The lanes whose band has begun and not yet ended at this step, found at run time.
template <class T, int C>
struct LanesAtStep
{
  template <int v>
  static constexpr bool kIdle = false;
  template <int v>
  static constexpr bool kAll = false;
  typename T::V step;

  template <int v>
  TALVEN_KERNEL_INLINE typename T::M Lanes(const BandLanes<T, C>& lanes) const
  {
    return T::And(T::CmpLe(lanes.start[v], step), T::CmpLt(step, lanes.end[v]));
  }
};

// Step kOffset of a segment's first group (kDrain false: band b has begun once the offset
// reaches b kBandSkew) or of the group just after its last step (kDrain true: band b has
// ended once the offset reaches b kBandSkew), known when the kernel is compiled.
template <class T, int C, bool kDrain, int kOffset>
struct LanesAtEdge
{
  static constexpr unsigned Bits(int v)
  {
    unsigned bits = 0;
    for (int i = 0; i < T::kWidth; ++i)
    {
      const int lane = v * T::kWidth + i;
      const int band = lane / C;
      const bool on = lane < kNumBands * C && (kDrain ? kOffset < band * kBandSkew : kOffset >= band * kBandSkew);
      bits |= on ? 1u << i : 0u;
    }
    return bits;
  }
  template <int v>
  static constexpr bool kIdle = Bits(v) == 0;
  template <int v>
  static constexpr bool kAll = Bits(v) == (1u << T::kWidth) - 1 ||
                               (Bits(v) != 0 && v * T::kWidth + T::kWidth > kNumBands * C &&
                                Bits(v) == (1u << (kNumBands * C - v * T::kWidth)) - 1);

  template <int v>
  TALVEN_KERNEL_INLINE typename T::M Lanes(const BandLanes<T, C>&) const
  {
    return T::template MaskOf<Bits(v)>();
  }
};

TALVEN_KERNEL_INLINE double* BandRow(KernelState& s, int step)
{
  return s.rows[step & (kBandRows - 1)];
}

// Steps from, to are even: a frame's value, then the inserted zero.
static_assert((kNumBands - 1) * kBandSkew / 2 + 1 < kPad, "the draining reads zeros past the end");

// Steps from, to, lanes masked by their band's active steps.
template <class T, int C, bool kChecked>
TALVEN_KERNEL_INLINE void RunSteps(KernelState& s, BandLanes<T, C>& lanes, const double* input, int from, int to)
{
  for (int step = from; step < to; step += 2)
  {
    const typename T::V frame = T::Load(input + (step / 2) * C + C - T::kWidth);
    lanes.template Step<kChecked>(frame, BandRow(s, step - kBandSkew), BandRow(s, step),
                                  LanesAtStep<T, C>{T::Set1(static_cast<double>(step))});
    lanes.template Step<kChecked>(T::Zero(), BandRow(s, step + 1 - kBandSkew), BandRow(s, step + 1),
                                  LanesAtStep<T, C>{T::Set1(static_cast<double>(step + 1))});
  }
}

// The segment's first group (kDrain false) or the group after its last step (kDrain true),
// each lane's activity known for every step when the kernel is compiled: idle vectors are
// skipped and the others take a constant mask.
template <class T, int C, bool kChecked, bool kDrain, int... kI>
TALVEN_KERNEL_INLINE void RunEdgeSteps(KernelState& s, BandLanes<T, C>& lanes, const double* input, int group,
                                       std::integer_sequence<int, kI...>)
{
  (lanes.template Step<kChecked>(kI % 2 == 0 ? T::Load(input + ((group + kI) / 2) * C + C - T::kWidth) : T::Zero(),
                                 BandRow(s, group + kI - kBandSkew), BandRow(s, group + kI),
                                 LanesAtEdge<T, C, kDrain, kI>{}),
   ...);
}

template <class T, int C, bool kChecked, bool kDrain>
TALVEN_KERNEL_INLINE void RunEdgeGroup(KernelState& s, BandLanes<T, C>& lanes, const double* input, int group)
{
  RunEdgeSteps<T, C, kChecked, kDrain>(s, lanes, input, group, std::make_integer_sequence<int, kBandGroup>{});
}

// A whole group between the pipeline's filling and draining, the hot path: the
// group starts at row kBase of the ring, so every row is a constant place and
// the loop is nothing but the steps. Also hands the last band's outputs on.
template <class T, int C, bool kChecked, int kBase>
TALVEN_KERNEL_INLINE void RunFullGroup(KernelState& s, BandLanes<T, C>& lanes, const double* input, int group)
{
  constexpr int kMask = kBandRows - 1;
  constexpr int kFill = (kNumBands - 1) * kBandSkew;
  constexpr int kColumn = BandLanes<T, C>::kLastBandColumn;
  const double* frameInput = input + (group / 2) * C + C - T::kWidth;
#pragma GCC unroll 16
  for (int i = 0; i < kBandGroup; i += 2)
  {
    lanes.template Step<kChecked>(T::Load(frameInput + (i / 2) * C), s.rows[(kBase + i - kBandSkew) & kMask],
                                  s.rows[(kBase + i) & kMask], AllLanes{});
    lanes.template Step<kChecked>(T::Zero(), s.rows[(kBase + i + 1 - kBandSkew) & kMask],
                                  s.rows[(kBase + i + 1) & kMask], AllLanes{});
  }
  const int n0 = (group - kFill) / 2;
#pragma GCC unroll 16
  for (int i = 0; i < kBandGroup; i += 2)
    for (int c = 0; c < C; ++c)
    {
      s.channel[c].e1[kHistory + n0 + i / 2] = s.rows[(kBase + i) & kMask][kColumn + c];
      s.channel[c].e2[kHistory + n0 + i / 2] = s.rows[(kBase + i + 1) & kMask][kColumn + c];
    }
}

template <class T, int C, bool kChecked>
void RunBands(KernelState& s, const double* input, int frames)
{
  constexpr int kFill = (kNumBands - 1) * kBandSkew;
  constexpr int kColumn = BandLanes<T, C>::kLastBandColumn;
  static_assert(kFill % 2 == 0);
  const int steps = 2 * frames;
  const int total = steps + kFill;
  BandLanes<T, C> lanes;
  lanes.Load(s, steps);

  for (int group = 0; group < total; group += kBandGroup)
  {
    const int end = group + kBandGroup < total ? group + kBandGroup : total;
    // every lane is active only between the pipeline's filling and draining
    if (group >= kFill && end <= steps)
    {
      static_assert(kBandRows == 2 * kBandGroup);
      if ((group & kBandGroup) == 0)
        RunFullGroup<T, C, kChecked, 0>(s, lanes, input, group);
      else
        RunFullGroup<T, C, kChecked, kBandGroup>(s, lanes, input, group);
      continue;
    }
    // the pipeline's edges: known patterns when every band runs at least a group's steps
    static_assert(kFill == kBandGroup);
    if (group == 0 && steps >= kBandGroup)
      RunEdgeGroup<T, C, kChecked, false>(s, lanes, input, group);
    else if (group == steps && steps >= kBandGroup)
      RunEdgeGroup<T, C, kChecked, true>(s, lanes, input, group);
    else
      RunSteps<T, C, kChecked>(s, lanes, input, group, end);

    // the last band's output of doubled-rate sample m is in the row of step m + kFill
    for (int step = group; step < end; step += 2)
    {
      const int n = (step - kFill) / 2;
      if (step < kFill || n >= frames)
        continue;
      const double* first = BandRow(s, step);
      const double* second = BandRow(s, step + 1);
      for (int c = 0; c < C; ++c)
      {
        s.channel[c].e1[kHistory + n] = first[kColumn + c];
        s.channel[c].e2[kHistory + n] = second[kColumn + c];
      }
    }
  }
  lanes.Save(s);
}

template <class T>
void DecimateAndTrim(KernelChannel& ch, double* out, const KernelSegment& seg)
{
  using V = typename T::V;
  constexpr std::ptrdiff_t kCentre = static_cast<std::ptrdiff_t>(kDecimatorBaseDelay);
  const V dc = DcVector<T>(seg.dc);
  const V centreTap = T::Set1(kHalfbandCentreTap);
  const V two = T::Set1(2.0);
  const V trim = T::Set1(seg.trim);
  constexpr int W = T::kWidth;
  alignas(64) double tail[W];
  for (int n = 0; n < seg.frames; n += 2 * W)
  {
    V sums[2];
    FoldedFirPair<T, RhoOf<T>(kHistory - kCentre - 1)>(kDecimatorTaps, ch.e2 + kHistory + n - kCentre - 1, sums[0],
                                                        sums[1]);
    for (int b = 0; b < 2; ++b)
    {
      const int at = n + W * b;
      if (at >= seg.frames)
        break;
      const V sum = T::Fma(centreTap, T::Load(ch.e1 + kHistory + at - kCentre), sums[b]);
      const V y = T::Mul(T::Sub(T::Mul(two, sum), dc), seg.trimSettled ? trim : T::Load(ch.trim + at));
      if (at + W <= seg.frames)
        T::Store(out + at, y);
      else
      {
        T::Store(tail, y);
        for (int i = 0; at + i < seg.frames; ++i)
          out[at + i] = tail[i];
      }
    }
  }
  // the oldest value a frame reads is 2 kCentre back
  constexpr int kKept = 2 * static_cast<int>(kCentre);
  static_assert(kKept <= kHistory);
  for (double* line : {ch.e1 + kHistory - kKept, ch.e2 + kHistory - kKept})
    KeepHistory<T, kKept>(line, seg.frames);
}

template <class T, int C>
void ProcessChannels(KernelState& s, const KernelSegment& seg)
{
  for (int c = 0; c < C; ++c)
  {
    // the drive writes only the engine's own buffers: outputs may alias inputs
    KernelChannel& ch = s.channel[c];
    if (seg.oversampled)
      DriveOversampled<T>(ch, seg.in[c], seg);
    else
      DrivePlain<T>(ch, seg.in[c], seg);
  }
  bool finite = true;
  const double* input = BandInput<T, C>(s, seg.frames, finite);
  if (finite)
    RunBands<T, C, false>(s, input, seg.frames);
  else
    RunBands<T, C, true>(s, input, seg.frames);
  for (int c = 0; c < C; ++c)
    DecimateAndTrim<T>(s.channel[c], seg.out[c], seg);
}

template <class T>
void Process(KernelState& s, const KernelSegment& seg)
{
  if (seg.channels == 1)
    ProcessChannels<T, 1>(s, seg);
  else if (seg.channels == 2)
    ProcessChannels<T, 2>(s, seg);
}

template <class T>
constexpr KernelOps MakeKernelOps(const char* name)
{
  return {name, &Process<T>, &MapValues<T, &Tanh<T>>, &MapValues<T, &Shape<T>>};
}

} // namespace talven::kernel
