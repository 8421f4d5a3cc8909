/*
 * Turns the hook's targets into filter settings for each band and channel once per block, gliding
 * gain, frequency and Q through smoothers. Update skips a band that is settled and has unchanged
 * inputs, and otherwise lets UpdateBand step its smoothers for both channels. SetSampleRate and
 * Snap clear the settled flags, so the next Update recomputes every band.
 */
#include "IBandControl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace talven {

namespace {

inline double EffectivePeakQ(double gainDb, double q)
{
  // Zero gain gives the neutral Q, whatever the Q input is.
  if (gainDb == 0.0)
    return kNeutralPeakQ;
  return kPeakQBase + std::fabs(gainDb) * kPeakQPerDb * q;
}

// Normalised frequency at the bands' doubled rate.
inline double BandFc(double hz, double sampleRate) { return hz / sampleRate * 0.5; }

} // namespace

void IBandControl::SetSampleRate(double sampleRate)
{
  if (sampleRate == mSampleRate)
    return;
  mSampleRate = sampleRate;
  // New smoother coefficients change what a step does, so no band may stay settled.
  std::fill(std::begin(mSettled), std::end(mSettled), false);
  for (int b = 0; b < kNumBands; ++b)
    for (IParamSmoother* s : {&mGain[b], &mFrequency[b], &mQ[b]})
      s->SetFromSampleRate(sampleRate);
  mTrim.SetFromSampleRate(sampleRate);
}

void IBandControl::Snap(const EngineTargets& targets)
{
  std::fill(std::begin(mSettled), std::end(mSettled), false);
  for (int b = 0; b < kNumBands; ++b)
  {
    const BandTargets& t = targets.band[b];
    mGain[b].Reset(Load(t.gain));
    mFrequency[b].Reset(Load(t.frequency));
    if (kBandDefs[b].qRule == EQRule::ePeak)
      mQ[b].Reset(Load(t.q));
  }
  mTrim.Reset(Load(targets.trim));
}

bool IBandControl::Update(const EngineTargets& targets, FilterSettings& settings)
{
  bool changed = false;
  for (int b = 0; b < kNumBands; ++b)
  {
    const BandTargets& t = targets.band[b];
    const BandInputs in{Load(t.gain), Load(t.frequency), Load(t.q), Load(t.engaged)};
    if (mSettled[b] && in == mLastInputs[b])
      continue;
    // A band counts as settled only after an update in which none of its smoothers moved.
    mSettled[b] = !UpdateBand(b, in, settings[b]);
    mLastInputs[b] = in;
    changed = true;
  }
  return changed;
}

bool IBandControl::UpdateBand(int b, const BandInputs& in, FilterSetting (&settings)[kNumEngineChannels])
{
  const BandDef& def = kBandDefs[b];
  const bool engaged = in.engaged != 0;
  bool moved = false;
  const auto step = [&moved](IParamSmoother& smoother, double target) {
    const double before = smoother.State();
    const double after = smoother.Step(target);
    // The negated equality counts a NaN result as movement, so a band fed NaN is never skipped.
    moved |= !(after == before); // NaN never settles
    return after;
  };

  double heldGain = 0.0;
  // Under this rule the gain is stepped once per block and shared by both channels. When the band
  // is out, the gain drops straight to 0 and the smoother keeps its state.
  if (def.gainRule == EGainRule::eZeroWhenOut && engaged)
    heldGain = step(mGain[b], in.gain);
  const double gainTarget = engaged ? in.gain : 0.0;
  double q = def.qValue;
  // The corner rule divides by the target frequency, not the smoothed one.
  if (def.qRule == EQRule::eOverCorner)
    q = def.qValue / in.frequency;
  const double qTarget = def.qRule == EQRule::ePeak ? EffectivePeakQ(in.gain, in.q) : q;

  for (FilterSetting& s : settings)
  {
    double gain = heldGain;
    if (def.gainRule == EGainRule::eGlideToZeroWhenOut)
      gain = step(mGain[b], gainTarget);
    if (def.qRule == EQRule::ePeak)
      q = step(mQ[b], qTarget);
    const double hz = step(mFrequency[b], in.frequency);
    s = {def.filterType, BandFc(hz, mSampleRate), q, gain};
  }
  return moved;
}

} // namespace talven
