// The fast engine held to the scalar reference, on every instruction set this
// processor runs, and its vectorised tanh held to its error bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IBandControl.h"
#include "IEngine.h"
#include "IScalarEngine.h"
#include "TALVEN.h"

using namespace talven;

namespace {

using Channels = std::vector<std::vector<double>>;

// Ten rates from 8 kHz to 384 kHz; every match case runs once at each.
constexpr double kRates[] = {8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0};
// Block sizes include 1, odd and prime lengths, both sides of 512, and kMaxBlock itself, the
// maximum passed to Prepare.
constexpr int kBlockSizes[] = {1, 2, 3, 17, 64, 511, 512, 1024, 4096};
constexpr int kMaxBlock = 4096;

// Only the sets this processor reports are returned, in the fixed order SSE2, AVX2, AVX-512, so
// the suite built from this list runs only kernels the processor can execute.
std::vector<EIsa> SupportedIsas()
{
  std::vector<EIsa> isas;
  for (EIsa isa : {EIsa::eSse2, EIsa::eAvx2, EIsa::eAvx512})
    if (IsaSupported(isa))
      isas.push_back(isa);
  return isas;
}

std::string IsaName(EIsa isa) { return KernelFor(isa)->name; }

enum class ESignal
{
  eNoise,
  eSweep,
  eDenormal
};

// Two channels of frames samples each; the same seed always gives the same signal.
Channels MakeSignal(ESignal kind, int frames, double sampleRate, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> full(-1.0, 1.0);
  Channels s(2, std::vector<double>(static_cast<size_t>(frames)));
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < s[c].size(); ++i)
    {
      const double t = static_cast<double>(i) / sampleRate;
      const double seconds = frames / sampleRate;
      switch (kind)
      {
      // Noise is rounded through float, so every sample is exactly representable in single
      // precision.
      case ESignal::eNoise: s[c][i] = static_cast<float>(full(rng)); break;
      case ESignal::eSweep:
      {
        // 20 Hz to near Nyquist, exponential, full scale
        const double k = std::log(0.45 * sampleRate / 20.0) / seconds;
        s[c][i] = std::sin(2.0 * M_PI * 20.0 * (std::exp(k * t) - 1.0) / k + c);
        break;
      }
      // A value of at most 1 times 1e-310 lies below the smallest normal double (about 2.2e-308),
      // so every nonzero sample is subnormal.
      case ESignal::eDenormal: s[c][i] = full(rng) * 1e-310; break;
      }
    }
  return s;
}

// The real value is set first and OnParamChange is then called for that index; every test below
// moves a setting this way.
void SetValue(TALVEN& plug, int index, double value)
{
  plug.GetParam(index)->SetRealValue(value);
  plug.OnParamChange(index);
}

// One parameter to a random value in its range: a continuous one anywhere, a
// switch at 0 or 1 (the all switch rarely, so most blocks do work).
void Automate(TALVEN& plug, std::mt19937& rng)
{
  // The index is drawn over the whole table. The reserved one is skipped, so that block runs with
  // no change.
  const int index = std::uniform_int_distribution<int>(0, kParamCount - 1)(rng);
  if (index == kParamReserved)
    return;
  // Every index from kParamAllIn up is taken as a switch, which relies on the switches following
  // the continuous parameters in index order.
  const bool isSwitch = index >= kParamAllIn;
  double value = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
  // The all switch lands on 1 nine times in ten (a draw below 0.9); the other switches round the
  // draw to 0 or 1.
  if (isSwitch)
    value = index == kParamAllIn ? (value < 0.9 ? 1.0 : 0.0) : std::round(value);
  else
    value = plug.GetParam(index)->NormalizedToReal(value);
  SetValue(plug, index, value);
}

// Both engines through the same blocks and the same automation; returns the largest difference.
struct EnginePair
{
  // Members are built in declaration order, so plug exists before either engine takes its targets.
  // Both engines read the same targets, so one change reaches both.
  TALVEN plug;
  IScalarEngine reference{plug.Targets()};
  IEngine fast{plug.Targets()};

  // Both engines are prepared for kMaxBlock and reset before the first block, so they start from
  // the same state.
  EnginePair(double sampleRate, EIsa isa)
  {
    reference.Prepare(sampleRate, kMaxBlock);
    fast.Prepare(sampleRate, kMaxBlock, isa);
    reference.Reset();
    fast.Reset();
  }

  double Run(const Channels& in, int channels, unsigned seed, bool automate)
  {
    // One generator, seeded per call, draws both the block sizes and the automation, so the seed
    // fixes the whole run.
    std::mt19937 rng(seed);
    const int frames = static_cast<int>(in[0].size());
    Channels outRef(2, std::vector<double>(in[0].size())), outFast = outRef;
    double worst = 0.0;
    for (int pos = 0; pos < frames;)
    {
      const int pick = std::uniform_int_distribution<int>(0, std::size(kBlockSizes) - 1)(rng);
      // The last block is cut to what remains; for example, 6000 frames cannot end on a full
      // 4096-frame block.
      const int n = std::min(kBlockSizes[pick], frames - pos);
      // The change is made before either engine processes the block, so both see it at the same
      // block boundary.
      if (automate)
        Automate(plug, rng);
      const double* inPtrs[2] = {in[0].data() + pos, in[1].data() + pos};
      double* refPtrs[2] = {outRef[0].data() + pos, outRef[1].data() + pos};
      double* fastPtrs[2] = {outFast[0].data() + pos, outFast[1].data() + pos};
      // Only the first channels channels are processed and later compared.
      reference.Process(inPtrs, refPtrs, channels, n);
      fast.Process(inPtrs, fastPtrs, channels, n);
      // Latency must agree after every block, not only at the end.
      EXPECT_EQ(fast.Latency(), reference.Latency());
      pos += n;
    }
    for (int c = 0; c < channels; ++c)
      for (size_t i = 0; i < in[0].size(); ++i)
      {
        const double d = std::fabs(outFast[size_t(c)][i] - outRef[size_t(c)][i]);
        if (!(d <= worst))
          worst = d; // NaN makes it NaN, which fails any bound
      }
    return worst;
  }
};

// A channel count, the oversampling switch and a signal; the four cases cover mono and stereo,
// each with oversampling off and on.
struct MatchCase
{
  int channels;
  bool oversampled;
  ESignal signal;
};

constexpr MatchCase kMatchCases[] = {
  {2, false, ESignal::eNoise},
  {2, true, ESignal::eSweep},
  {1, false, ESignal::eSweep},
  {1, true, ESignal::eNoise},
};

class EngineMatchesReference : public ::testing::TestWithParam<EIsa>
{
};

// Every rate of the robustness sweep, mono and stereo, oversampling on and off,
// random blocks from 1 to 4096 frames, and a random parameter (switches among
// them) changed before every block.
TEST_P(EngineMatchesReference, WithinAMillionthAtEveryRateBlockAndSetting)
{
  // The seed grows per case, so each of the 40 runs (10 rates × 4 cases) gets its own signal and
  // automation. A fresh pair per case keeps filter state from carrying over.
  const EIsa isa = GetParam();
  unsigned seed = 1;
  for (double rate : kRates)
    for (const MatchCase& mc : kMatchCases)
    {
      EnginePair pair(rate, isa);
      SetValue(pair.plug, kParamOversampling, mc.oversampled ? 1 : 0);
      const Channels in = MakeSignal(mc.signal, 6000, rate, ++seed);
      const double worst = pair.Run(in, mc.channels, seed, true);
      // 1e-6 is an absolute bound on full-scale signals.
      EXPECT_LE(worst, 1e-6) << "rate " << rate << " channels " << mc.channels << " oversampled " << mc.oversampled;
    }
}

// Every combination of the five engage switches and oversampling, held, from the
// extremes of the continuous ranges.
TEST_P(EngineMatchesReference, EverySwitchCombinationAtTheExtremes)
{
  const EIsa isa = GetParam();
  // 64 = 2^6: bit s of combo drives switches[s], so every on/off pattern of the six switches
  // occurs exactly once.
  for (int combo = 0; combo < 64; ++combo)
  {
    // Bit 0 also picks the rate: odd combinations run at 44.1 kHz and even ones at 96 kHz.
    EnginePair pair(combo % 2 ? 44100.0 : 96000.0, isa);
    // Each continuous parameter goes to an extreme by the parity of combo / 2 + index. Adjacent
    // indices take opposite ends, and the choice flips as combo / 2 steps; combo 5 gives 2 +
    // index, so even indices sit at min and odd ones at max.
    for (const ContinuousParamDef& d : kContinuousParams)
      SetValue(pair.plug, d.index, (combo / 2 + d.index) % 2 ? d.max : d.min);
    const int switches[] = {kParamAllIn, kParamShelvesIn, kParamLowMidIn, kParamMidIn, kParamHighMidIn,
                            kParamOversampling};
    for (int s = 0; s < 6; ++s)
      SetValue(pair.plug, switches[s], (combo >> s) & 1);
    const Channels in = MakeSignal(ESignal::eNoise, 1500, 48000.0, unsigned(combo));
    // Automation is off, so the settings hold for all 1500 frames.
    EXPECT_LE(pair.Run(in, 2, unsigned(combo), false), 1e-6) << "combination " << combo;
  }
}

TEST_P(EngineMatchesReference, DenormalInputs)
{
  // One pair serves both passes, so the oversampled pass starts from the state the first pass
  // left.
  EnginePair pair(48000.0, GetParam());
  for (int oversampled : {0, 1})
  {
    SetValue(pair.plug, kParamOversampling, oversampled);
    // Seed 5 gives both passes the same subnormal signal.
    EXPECT_LE(pair.Run(MakeSignal(ESignal::eDenormal, 3000, 48000.0, 5), 2, 5, false), 1e-6);
  }
}

// A burst of NaN and infinity: the band filters start again from zero, as the
// reference's do, and both come back to the same finite output.
TEST_P(EngineMatchesReference, RecoversFromNonFiniteInputLikeTheReference)
{
  // A fresh pair for each oversampling state; all 4000 frames go as one block, within kMaxBlock.
  for (int oversampled : {0, 1})
  {
    EnginePair pair(48000.0, GetParam());
    SetValue(pair.plug, kParamOversampling, oversampled);
    Channels in = MakeSignal(ESignal::eNoise, 4000, 48000.0, 9);
    // NaN at frame 100 of channel 0, +inf at frame 101 of channel 1 and −inf at frame 102 of
    // channel 0.
    in[0][100] = std::numeric_limits<double>::quiet_NaN();
    in[1][101] = std::numeric_limits<double>::infinity();
    in[0][102] = -std::numeric_limits<double>::infinity();

    Channels outRef(2, std::vector<double>(4000)), outFast = outRef;
    const double* inPtrs[2] = {in[0].data(), in[1].data()};
    double* refPtrs[2] = {outRef[0].data(), outRef[1].data()};
    double* fastPtrs[2] = {outFast[0].data(), outFast[1].data()};
    pair.reference.Process(inPtrs, refPtrs, 2, 4000);
    pair.fast.Process(inPtrs, fastPtrs, 2, 4000);
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < 4000; ++i)
      {
        // The engines must agree on which samples are finite, and the first disagreement stops the
        // test.
        ASSERT_EQ(std::isfinite(outFast[c][i]), std::isfinite(outRef[c][i])) << "channel " << c << " frame " << i;
        if (std::isfinite(outRef[c][i]))
        {
          ASSERT_NEAR(outFast[c][i], outRef[c][i], 1e-6) << "channel " << c << " frame " << i;
        }
      }
    // Both channels must be finite again by the end of the signal.
    EXPECT_TRUE(std::isfinite(outFast[0].back()) && std::isfinite(outFast[1].back()));
  }
}

TEST_P(EngineMatchesReference, ProcessAllocatesNothing)
{
  EnginePair pair(48000.0, GetParam());
  const Channels in = MakeSignal(ESignal::eNoise, kMaxBlock, 48000.0, 3);
  Channels out = in;
  const double* inPtrs[2] = {in[0].data(), in[1].data()};
  double* outPtrs[2] = {out[0].data(), out[1].data()};
  for (int oversampled : {0, 1})
  {
    // Settings change before the scope opens, so only Process picking them up is counted. Mid gain
    // goes from 0 to 6 dB between the passes, so the second pass has a change to apply.
    SetValue(pair.plug, kParamOversampling, oversampled);
    SetValue(pair.plug, kParamMidGain, 6.0 * oversampled);
    // Counts allocations until the end of the loop body. The nine calls process 6230 frames in
    // all, each one reading from the start of in.
    testsupport::AllocationScope scope;
    for (int n : kBlockSizes)
      pair.fast.Process(inPtrs, outPtrs, 2, n);
    EXPECT_EQ(scope.Count(), 0u);
  }
}

// Test names are the kernel names with every non-alphanumeric character removed, since googletest
// allows only letters, digits and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(Isa, EngineMatchesReference, ::testing::ValuesIn(SupportedIsas()),
                         [](const auto& info) {
                           std::string name = IsaName(info.param);
                           std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                           return name;
                         });

TEST(EngineIsa, DispatchPicksOnlySupportedSets)
{
  // SSE2 must be present wherever these tests run, and the best set must be one of the supported
  // ones.
  EXPECT_TRUE(IsaSupported(EIsa::eSse2));
  EXPECT_TRUE(IsaSupported(BestIsa()));
  EXPECT_NE(KernelFor(EIsa::eAuto), nullptr);
  // kCount lies past the last set and has no kernel; AVX2 and AVX-512 have one exactly when the
  // processor supports them.
  EXPECT_EQ(KernelFor(EIsa::kCount), nullptr);
  for (EIsa isa : {EIsa::eAvx2, EIsa::eAvx512})
    EXPECT_EQ(KernelFor(isa) != nullptr, IsaSupported(isa));

  // Default targets are enough, since only the chosen set is checked.
  EngineTargets targets;
  IEngine engine(targets);
  engine.Prepare(48000.0, 512, EIsa::kCount); // not a set: the best one instead
  EXPECT_EQ(engine.Isa(), BestIsa());
  engine.Prepare(48000.0, 512, EIsa::eSse2);
  EXPECT_EQ(engine.Isa(), EIsa::eSse2);
}

TEST(EngineLatency, FollowsTheSwitchesAtTheEndOfEachBlock)
{
  // Latency starts at 0 and is read after each 64-frame mono block that follows a change.
  // Oversampling off gives 16 and on gives 80; the all switch off gives 0, and back on gives 80
  // with oversampling still on.
  TALVEN plug;
  IEngine engine(plug.Targets());
  engine.Prepare(48000.0, 64);
  engine.Reset();
  std::vector<double> buffer(64, 0.25);
  // Both pointers name one buffer, and each block is processed in place.
  double* ptrs[2] = {buffer.data(), buffer.data()};
  EXPECT_EQ(engine.Latency(), 0);
  struct Step
  {
    int index;
    double value;
    int latency;
  };
  for (const Step& s : {Step{kParamOversampling, 0, 16}, Step{kParamOversampling, 1, 80}, Step{kParamAllIn, 0, 0},
                        Step{kParamAllIn, 1, 80}})
  {
    SetValue(plug, s.index, s.value);
    engine.Process(ptrs, ptrs, 1, 64);
    EXPECT_EQ(engine.Latency(), s.latency);
  }
}

// A settled band keeps its settings without recomputing them; every input it follows
// still takes effect at the next block.
TEST(EngineControl, SettledBandsStandUntilAnyInputChanges)
{
  EngineTargets targets;
  // Every band gets the same targets. The engage flags are never stored, so they keep their
  // defaults here and in moved below.
  for (BandTargets& b : targets.band)
  {
    Store(b.gain, 6.0);
    Store(b.frequency, 1000.0);
    Store(b.q, 2.0 / 3.0);
  }
  IBandControl control;
  control.SetSampleRate(48000.0);
  FilterSettings settings{};
  int blocks = 0;
  // Update reports whether it still changed anything, so the loop ends once the smoothers settle.
  // The cap turns a smoother that never settles into a failure instead of a hang.
  while (control.Update(targets, settings) && blocks < 100000)
    ++blocks;
  ASSERT_LT(blocks, 100000) << "the smoothers never settled";

  FilterSettings settled;
  std::copy(&settings[0][0], &settings[0][0] + kNumBands * kNumEngineChannels, &settled[0][0]);
  // Once settled, another Update must report no work and leave the settings exactly as they were,
  // byte for byte.
  EXPECT_FALSE(control.Update(targets, settings));
  EXPECT_EQ(std::memcmp(settings, settled, sizeof settings), 0);

  struct Change
  {
    const char* what;
    void (*apply)(BandTargets&);
    bool peakOnly; // the shelves take no Q input
  };
  const Change changes[] = {
    {"gain", [](BandTargets& b) { Store(b.gain, -3.0); }, false},
    {"frequency", [](BandTargets& b) { Store(b.frequency, 400.0); }, false},
    {"q", [](BandTargets& b) { Store(b.q, 1.0); }, true},
    {"engage switch", [](BandTargets& b) { Store(b.engaged, 0); }, false},
  };
  for (int band = 0; band < kNumBands; ++band)
    for (const Change& change : changes)
    {
      // moved copies gain, frequency and q from targets, so it differs from the settled targets
      // only by the one change applied below.
      EngineTargets moved;
      for (int b = 0; b < kNumBands; ++b)
      {
        Store(moved.band[b].gain, Load(targets.band[b].gain));
        Store(moved.band[b].frequency, Load(targets.band[b].frequency));
        Store(moved.band[b].q, Load(targets.band[b].q));
      }
      change.apply(moved.band[band]);
      // The settled control and settled settings are copied for each case, so every change starts
      // from the same state.
      IBandControl copy = control;
      FilterSettings next;
      std::copy(&settled[0][0], &settled[0][0] + kNumBands * kNumEngineChannels, &next[0][0]);
      EXPECT_TRUE(copy.Update(moved, next));
      if (!change.peakOnly || kBandDefs[band].qRule == EQRule::ePeak)
      {
        // Channel 0 of the changed band must move, except for Q on a band whose rule is not ePeak.
        EXPECT_FALSE(next[band][0] == settled[band][0]) << change.what << " of band " << band;
      }
      for (int other = 0; other < kNumBands; ++other)
      {
        if (other != band)
        {
          // Other bands are checked on channel 1 and must be untouched by this band's change.
          EXPECT_TRUE(next[other][1] == settled[other][1]) << change.what << " of band " << band;
        }
      }
    }
}

// Relative error of the vectorised tanh against libm over the whole double range.
TEST(EngineTanh, WithinItsBoundOddAndSaturatingExactly)
{
  // Three geometric grids: ratio 1.0007 from 1e-3 to 25 (about 14,500 points), 1.37 from 1e-300 up
  // to 1e-3, and 3.1 from 25 up to 1e300. The specials follow, then every value negated.
  std::vector<double> in;
  for (double x = 1e-3; x < 25.0; x *= 1.0007)
    in.push_back(x);
  for (double x = 1e-300; x < 1e-3; x *= 1.37)
    in.push_back(x);
  for (double x = 25.0; x < 1e300; x *= 3.1)
    in.push_back(x);
  const double specials[] = {0.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min() / 3.0,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             18.0,
                             19.1,
                             19.5,
                             40.0};
  in.insert(in.end(), std::begin(specials), std::end(specials));
  // The negatives are appended in the same order, so in[i + positives] is −in[i], which the
  // oddness check relies on.
  const size_t positives = in.size();
  for (size_t i = 0; i < positives; ++i)
    in.push_back(-in[i]);

  for (EIsa isa : SupportedIsas())
  {
    std::vector<double> out(in.size());
    KernelFor(isa)->tanh(in.data(), out.data(), static_cast<int>(in.size()));
    double worst = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
    {
      const double want = std::tanh(in[i]);
      // The error is relative, except where libm gives exactly 0; there the output itself must be
      // 0.
      const double err = want == 0.0 ? std::fabs(out[i]) : std::fabs(out[i] - want) / std::fabs(want);
      worst = std::max(worst, err);
      ASSERT_LE(err, 2e-7) << IsaName(isa) << " x " << in[i];
      if (i < positives)
      {
        // Oddness is checked exactly with ASSERT_EQ, not within the error bound.
        ASSERT_EQ(out[i + positives], -out[i]) << IsaName(isa) << " odd at " << in[i];
      }
      if (std::fabs(in[i]) >= 19.5)
      {
        ASSERT_EQ(std::fabs(out[i]), 1.0) << IsaName(isa) << " saturates at " << in[i];
      }
    }
    EXPECT_TRUE(std::signbit(out[positives + 0])) << "tanh(-0) is -0";
    // The worst error for each set is recorded as a property in googletest's report.
    RecordProperty(IsaName(isa) + " worst relative error", std::to_string(worst));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    double nanOut = 0.0;
    // NaN is checked alone, as a one-element call.
    KernelFor(isa)->tanh(&nan, &nanOut, 1);
    EXPECT_TRUE(std::isnan(nanOut));
  }
}

TEST(EngineTanh, SaturationCurveMatchesLibm)
{
  // Shape is held to ReferenceShape within an absolute 1e-10 over ±60 in steps of 0.0137, well
  // past the 19.5 from which the tanh test expects exactly ±1.
  std::vector<double> in;
  for (double x = -60.0; x <= 60.0; x += 0.0137)
    in.push_back(x);
  for (EIsa isa : SupportedIsas())
  {
    std::vector<double> out(in.size());
    KernelFor(isa)->shape(in.data(), out.data(), static_cast<int>(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
      ASSERT_NEAR(out[i], ReferenceShape(in[i]), 1e-10) << IsaName(isa) << " x " << in[i];
  }
}

// Small arguments (every lane within 0.25) take a series: it must hold the
// curve relatively, up to its limit, down to subnormals, and hand over cleanly.
TEST(EngineTanh, SaturationCurveSeriesHoldsRelatively)
{
  std::vector<double> in;
  // Ratio 0.93 from 0.25 down to 1e-300, each value with both signs. The specials add 0.25 itself,
  // the next double above it and values just below it.
  for (double x = 0.25; x > 1e-300; x *= 0.93)
  {
    in.push_back(x);
    in.push_back(-x);
  }
  const double specials[] = {0.0, std::numeric_limits<double>::denorm_min(), 0.25, -0.25, std::nextafter(0.25, 1.0),
                             0.2499999, -0.2499999, 1e-8};
  in.insert(in.end(), std::begin(specials), std::end(specials));
  for (EIsa isa : SupportedIsas())
  {
    std::vector<double> out(in.size());
    KernelFor(isa)->shape(in.data(), out.data(), static_cast<int>(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
    {
      const double want = ReferenceShape(in[i]);
      // The bound is relative and 1e-14, far tighter than the tanh bound of 2e-7; an exact 0 must
      // come out as 0.
      const double err = want == 0.0 ? std::fabs(out[i]) : std::fabs(out[i] - want) / std::fabs(want);
      ASSERT_LE(err, 1e-14) << IsaName(isa) << " x " << in[i];
    }
  }
}

} // namespace
