#pragma once
// The chain one sample and one filter at a time, in plain double arithmetic:
// drive, five bands at twice the rate, decimation, trim. The reference the
// fast engine is held to.
#include "IBandControl.h"
#include "IBandFilter.h"
#include "IHalfbandDecimator.h"
#include "IHalfbandFir.h"

namespace talven {

class IScalarEngine
{
public:
  // reads its targets from the record the change hook writes
  explicit IScalarEngine(const EngineTargets& targets);

  // [audio thread or initialisation] no allocation
  void Prepare(double sampleRate, int maxFrames);
  // [audio thread or initialisation] clears the half-band lines, snaps the smoothers
  void Reset();
  double SampleRate() const { return mControl.SampleRate(); }
  // the delay of the last block, 0 when the equaliser was out
  int Latency() const { return mLatency; }
  // [audio thread] channels 0..2; an equaliser switched out copies inputs to outputs
  void Process(const double* const* inputs, double* const* outputs, int channels, int frames);

private:
  double Drive(int channel, double x, double g, int stageCount);
  double BandStage(int channel, double driven);

  const EngineTargets& mTargets;
  IBandControl mControl;
  FilterSettings mSettings{};
  IBandFilter mBandFilters[kNumBands][kNumEngineChannels];
  IHalfbandFir mUpsamplers[kNumEngineChannels];
  IHalfbandFir mDownsamplers[kNumEngineChannels];
  IHalfbandDecimator mDecimators[kNumEngineChannels];
  double mDC = kAntiDenormalOffset;
  int mLatency = 0;
};

// shape(u) = tanh(u) + 1e-6 tanh(u^2) + 1e-3 tanh(u^3), through libm
double ReferenceShape(double u);

} // namespace talven
