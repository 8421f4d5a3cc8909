#pragma once
// The per-block side of the chain, shared by both engines: the smoothers glide
// toward the targets, and each band and channel gets its filter setting.
#include "EngineDefs.h"
#include "IParamSmoother.h"

namespace talven {

struct FilterSetting
{
  std::int32_t type;
  double fc, q, gain;

  bool operator==(const FilterSetting&) const = default;
};

using FilterSettings = FilterSetting[kNumBands][kNumEngineChannels];

class IBandControl
{
public:
  // recomputes the smoother coefficients when the rate changes
  void SetSampleRate(double sampleRate);
  double SampleRate() const { return mSampleRate; }

  // Snaps every smoother to the target the hook stored (not to what the
  // switches make of it: a band switched out still glides to 0 dB afterwards).
  void Snap(const EngineTargets& targets);

  // [audio thread] steps the smoothers as one block does; within a block the
  // right channel's gliding values are one step further than the left's. Returns
  // whether any setting may have changed.
  bool Update(const EngineTargets& targets, FilterSettings& settings);

  IParamSmoother& Trim() { return mTrim; }

private:
  // What a band's settings follow from. A step that leaves a smoother where it was
  // will do so again for the same target: a band whose last update moved nothing
  // and whose inputs are the same is settled, and its settings stand.
  struct BandInputs
  {
    double gain, frequency, q;
    int engaged;

    bool operator==(const BandInputs&) const = default;
  };

  // returns whether a smoother moved
  bool UpdateBand(int band, const BandInputs& in, FilterSetting (&settings)[kNumEngineChannels]);

  double mSampleRate = 0.0;
  BandInputs mLastInputs[kNumBands]{};
  bool mSettled[kNumBands]{};
  IParamSmoother mGain[kNumBands];
  IParamSmoother mFrequency[kNumBands];
  IParamSmoother mQ[kNumBands]; // peaking bands only
  IParamSmoother mTrim;
};

} // namespace talven
