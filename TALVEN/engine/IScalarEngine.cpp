/*
 * Computes the chain one sample at a time as a reference. Each sample gets a DC offset that flips
 * sign every sample, then passes through the saturator (optionally oversampled through half-band
 * up- and downsamplers). It then goes through every band filter at twice the rate and a decimator,
 * after which the offset is removed and the trim applied. Filter and resampler state is per
 * channel, while the single trim smoother is stepped for both channels every frame.
 */
#include "IScalarEngine.h"

#include <algorithm>
#include <cmath>

namespace talven {

double ReferenceShape(double u)
{
  // The tanh(u²) term is even, so the curve is slightly asymmetric.
  return std::tanh(u) + 0.000001 * std::tanh(u * u) + 0.001 * std::tanh(u * u * u);
}

IScalarEngine::IScalarEngine(const EngineTargets& targets) : mTargets(targets)
{
  for (int c = 0; c < kNumEngineChannels; ++c)
  {
    for (IHalfbandFir* f : {&mUpsamplers[c], &mDownsamplers[c]})
    {
      f->SetOffset(kAntiDenormalOffset);
      f->Clear();
    }
    mDecimators[c].Clear();
  }
}

void IScalarEngine::Prepare(double sampleRate, int /*maxFrames*/)
{
  mControl.SetSampleRate(sampleRate);
}

void IScalarEngine::Reset()
{
  for (int c = 0; c < kNumEngineChannels; ++c)
  {
    mUpsamplers[c].Clear();
    mDownsamplers[c].Clear();
    mDecimators[c].Clear();
  }
  mControl.Snap(mTargets);
}

double IScalarEngine::Drive(int channel, double x, double g, int stageCount)
{
  if (stageCount <= 0)
    return ReferenceShape(g * x) / g;

  double driven = 0.0;
  for (int j = 0; j < stageCount; ++j)
  {
    // Only the first step carries x and only the first downsampled output is kept. With stageCount
    // 2, the pair x, 0 is shaped and filtered, and the first result is returned.
    const double up = mUpsamplers[channel].Step(j == 0 ? x : 0.0);
    const double y = ReferenceShape(kOversampledDriveScale * g * up) / g;
    const double down = mDownsamplers[channel].Step(y);
    if (j == 0)
      driven = down;
  }
  return driven;
}

double IScalarEngine::BandStage(int channel, double driven)
{
  // Zero insertion: each filter sees the driven sample and then a zero, at twice the rate.
  float first = static_cast<float>(driven);
  float second = 0.0f;
  for (int b = 0; b < kNumBands; ++b)
  {
    IBandFilter& f = mBandFilters[b][channel];
    // Each filter takes the driven sample and then the zero, so its state advances two steps per
    // input frame.
    first = f.Process(first);
    second = f.Process(second);
  }
  return mDecimators[channel].Step(first, second);
}

void IScalarEngine::Process(const double* const* inputs, double* const* outputs, int channels, int frames)
{
  channels = std::clamp(channels, 0, kNumEngineChannels);
  mControl.Update(mTargets, mSettings);
  for (int b = 0; b < kNumBands; ++b)
    for (int c = 0; c < kNumEngineChannels; ++c)
    {
      const FilterSetting& s = mSettings[b][c];
      // Every filter is set each block, whether or not Update reported a change.
      mBandFilters[b][c].SetAll(s.type, s.fc, s.q, s.gain);
    }

  if (Load(mTargets.allIn) == 0)
  {
    for (int c = 0; c < channels; ++c)
      std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    mLatency = 0;
    return;
  }

  const double g = Load(mTargets.driveGain);
  const int stageCount = Load(mTargets.stageCount);
  const double trimTarget = Load(mTargets.trim);
  IParamSmoother& trim = mControl.Trim();

  for (int i = 0; i < frames; ++i)
  {
    // The sign flips before use, so the same value is added at the input and subtracted at the
    // output.
    mDC = -mDC;
    double y[kNumEngineChannels] = {};
    for (int c = 0; c < channels; ++c)
      y[c] = BandStage(c, Drive(c, inputs[c][i] + mDC, g, stageCount));

    if (Load(mTargets.allIn) == 0)
    {
      for (int c = 0; c < channels; ++c)
        outputs[c][i] = inputs[c][i] - mDC;
      continue;
    }
    // The trim smoother advances once per channel, left first, whatever the channel count.
    for (int c = 0; c < kNumEngineChannels; ++c)
    {
      const double t = trim.Step(trimTarget);
      if (c < channels)
        outputs[c][i] = (y[c] - mDC) * t;
    }
  }

  mLatency = Load(mTargets.latencyValue) * Load(mTargets.allIn);
}

} // namespace talven
