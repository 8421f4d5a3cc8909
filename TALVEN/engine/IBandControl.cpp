#include "IBandControl.h"

#include <cmath>

namespace talven {

namespace {

inline double EffectivePeakQ(double gainDb, double q)
{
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
  for (int b = 0; b < kNumBands; ++b)
    for (IParamSmoother* s : {&mGain[b], &mFrequency[b], &mQ[b]})
      s->SetFromSampleRate(sampleRate);
  mTrim.SetFromSampleRate(sampleRate);
}

void IBandControl::Snap(const EngineTargets& targets)
{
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

void IBandControl::Update(const EngineTargets& targets, FilterSettings& settings)
{
  for (int b = 0; b < kNumBands; ++b)
  {
    const BandDef& def = kBandDefs[b];
    const BandTargets& t = targets.band[b];
    const double g = Load(t.gain);
    const double frequency = Load(t.frequency);
    const bool engaged = Load(t.engaged) != 0;

    double heldGain = 0.0;
    if (def.gainRule == EGainRule::eZeroWhenOut && engaged)
      heldGain = mGain[b].Step(g);
    const double gainTarget = engaged ? g : 0.0;
    double q = def.qValue;
    if (def.qRule == EQRule::eOverCorner)
      q = def.qValue / frequency;
    const double qTarget = def.qRule == EQRule::ePeak ? EffectivePeakQ(g, Load(t.q)) : q;

    for (FilterSetting& s : settings[b])
    {
      double gain = heldGain;
      if (def.gainRule == EGainRule::eGlideToZeroWhenOut)
        gain = mGain[b].Step(gainTarget);
      if (def.qRule == EQRule::ePeak)
        q = mQ[b].Step(qTarget);
      const double hz = mFrequency[b].Step(frequency);
      s = {def.filterType, BandFc(hz, mSampleRate), q, gain};
    }
  }
}

} // namespace talven
