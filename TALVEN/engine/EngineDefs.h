#pragma once
// The engine's constant facts: the five bands, one row each (a band is changed
// here and nowhere else), and the latencies the half-band filters cause.
#include "EngineTargets.h"
#include "HalfbandCoefficients.h"
#include "IBandFilter.h"
#include "TALVEN_Params.h"

namespace talven {

// How a band's Q follows from its settings.
enum class EQRule
{
  eOverCorner, // qValue / corner frequency in Hz, unsmoothed
  eFixed,      // qValue
  ePeak        // smoothed effective Q from gain and Q parameter / qValue
};

// What the band's engage switch does to its gain.
enum class EGainRule
{
  eZeroWhenOut,      // exactly 0 dB at once; the smoother waits, stepped once per block
  eGlideToZeroWhenOut // the smoother glides to 0 dB, stepped once per channel
};

struct BandDef
{
  std::int32_t filterType;
  int gainParam, frequencyParam, qParam, engageParam; // -1: none
  double hzMultiplier, hzDivisor;                     // parameter value to Hz
  EQRule qRule;
  double qValue;
  EGainRule gainRule;
};

inline constexpr BandDef kBandDefs[kNumBands] = {
  // the low shelf's corner is a fifth of the displayed value: Q = 50 / displayed = 10 / corner
  {IBandFilter::kTypeLowShelf, kParamLowGain, kParamLowFreq, -1, kParamShelvesIn, 1.0, 5.0, EQRule::eOverCorner, 10.0,
   EGainRule::eZeroWhenOut},
  // the high shelf sits a fifth above its kHz label
  {IBandFilter::kTypeHighShelf, kParamHighGain, kParamHighFreq, -1, kParamShelvesIn, 1200.0, 1.0, EQRule::eFixed, 0.4,
   EGainRule::eZeroWhenOut},
  {IBandFilter::kTypePeak, kParamLowMidGain, kParamLowMidFreq, kParamLowMidQ, kParamLowMidIn, 1.0, 1.0, EQRule::ePeak,
   3.0, EGainRule::eGlideToZeroWhenOut},
  {IBandFilter::kTypePeak, kParamMidGain, kParamMidFreq, kParamMidQ, kParamMidIn, 1.0, 1.0, EQRule::ePeak, 3.0,
   EGainRule::eGlideToZeroWhenOut},
  {IBandFilter::kTypePeak, kParamHighMidGain, kParamHighMidFreq, kParamHighMidQ, kParamHighMidIn, 1000.0, 1.0,
   EQRule::ePeak, 3.0, EGainRule::eGlideToZeroWhenOut},
};

// Boost or cut widens a peaking band; a flat band sits at a neutral Q.
inline constexpr double kNeutralPeakQ = 0.7;
inline constexpr double kPeakQBase = 0.3;
inline constexpr double kPeakQPerDb = 0.125;

inline constexpr double kAntiDenormalOffset = 1e-15;
inline constexpr int kOversamplingStages = 2;
inline constexpr double kOversampledDriveScale = 2.0; // restores the level the inserted zeros take away

inline constexpr int kLatencyPlain = static_cast<int>(kDecimatorBaseDelay);
inline constexpr int kLatencyOversampled = kLatencyPlain + static_cast<int>(kFirPairBaseDelay);
inline constexpr int kMaxLatencySamples = kLatencyOversampled;
static_assert(kLatencyPlain == 16 && kLatencyOversampled == 80);

} // namespace talven
