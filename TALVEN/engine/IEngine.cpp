#include "IEngine.h"

#include <algorithm>
#include <cstring>

namespace talven {

IEngine::IEngine(const EngineTargets& targets)
  : mTargets(targets)
  , mState(std::make_unique<KernelState>())
  , mKernel(KernelFor(EIsa::eAuto))
  , mIsa(BestIsa())
{
  // the designers' first settings differ from anything the control produces
  for (auto& band : mDesigned)
    for (FilterSetting& s : band)
      s = {-1, 0.0, 0.0, 0.0};
  UpdateFilters();
}

IEngine::~IEngine() = default;

void IEngine::Prepare(double sampleRate, int /*maxFrames*/, EIsa isa)
{
  mControl.SetSampleRate(sampleRate);
  const KernelOps* kernel = KernelFor(isa);
  mIsa = kernel ? (isa == EIsa::eAuto ? BestIsa() : isa) : BestIsa();
  mKernel = kernel ? kernel : KernelFor(mIsa);
}

void IEngine::Reset()
{
  for (KernelChannel& ch : mState->channel)
  {
    std::fill(std::begin(ch.x), std::end(ch.x), 0.0);
    std::fill(std::begin(ch.y0), std::end(ch.y0), 0.0);
    std::fill(std::begin(ch.y1), std::end(ch.y1), 0.0);
    std::fill(std::begin(ch.e1), std::end(ch.e1), 0.0);
    std::fill(std::begin(ch.e2), std::end(ch.e2), 0.0);
  }
  mControl.Snap(mTargets);
}

// A setting seen before keeps its coefficients: settled smoothers repeat their
// values exactly, so most blocks design nothing.
void IEngine::UpdateFilters()
{
  for (int b = 0; b < kNumBands; ++b)
    for (int c = 0; c < kNumEngineChannels; ++c)
    {
      const FilterSetting& s = mSettings[b][c];
      if (s == mDesigned[b][c])
        continue;
      IBandFilter& designer = mDesigners[b][c];
      designer.SetAll(s.type, s.fc, s.q, s.gain);
      mDesigned[b][c] = s;
      SetLaneCoefficients(b, c, designer.GetCoefficients());
    }
}

void IEngine::SetLaneCoefficients(int band, int channel, const IBandFilter::Coefficients& k)
{
  const double lane[kNumCoefficients] = {k.a0, k.a1 - k.b1 * k.a0, k.a2 - k.b2 * k.a0, k.b1, k.b2};
  static_assert(kA0 == 0 && kA1 == 1 && kA2 == 2 && kB1 == 3 && kB2 == 4);
  for (int j = 0; j < kNumCoefficients; ++j)
  {
    mState->laneCoefficients[1][j][BandLane(2, band, channel)] = lane[j];
    if (channel == 0)
      mState->laneCoefficients[0][j][BandLane(1, band, 0)] = lane[j];
  }
}

// The trim smoother advances twice per frame, left then right. Once a step
// leaves it where it was it has settled for good: from the first frame on, the
// kernel takes the one value; later, the rest of the segment is a fill.
bool IEngine::FillTrim(int frames)
{
  IParamSmoother& trim = mControl.Trim();
  const double target = Load(mTargets.trim);
  double* left = mState->channel[0].trim;
  double* right = mState->channel[1].trim;
  for (int n = 0; n < frames; ++n)
  {
    const double before = trim.State();
    left[n] = trim.Step(target);
    right[n] = trim.Step(target);
    if (left[n] == before && right[n] == before)
    {
      if (n == 0)
        return true;
      std::fill(left + n, left + frames, before);
      std::fill(right + n, right + frames, before);
      return false;
    }
  }
  return false;
}

void IEngine::ProcessSegment(const double* const* inputs, double* const* outputs, int channels, int frames)
{
  KernelSegment segment{};
  segment.trimSettled = FillTrim(frames);
  segment.trim = mControl.Trim().State();
  for (int c = 0; c < channels; ++c)
  {
    segment.in[c] = inputs[c];
    segment.out[c] = outputs[c];
  }
  segment.channels = channels;
  segment.frames = frames;
  segment.dc = mDC;
  segment.driveGain = Load(mTargets.driveGain);
  segment.oversampled = Load(mTargets.stageCount) > 0;
  mKernel->process(*mState, segment);
  if (frames % 2 != 0)
    mDC = -mDC;
}

void IEngine::Process(const double* const* inputs, double* const* outputs, int channels, int frames)
{
  channels = std::clamp(channels, 0, kNumEngineChannels);
  if (mControl.Update(mTargets, mSettings))
    UpdateFilters();

  // The all switch is read once per block: a change lands at the next block.
  if (Load(mTargets.allIn) == 0)
  {
    for (int c = 0; c < channels; ++c)
      if (inputs[c] != outputs[c])
        std::memmove(outputs[c], inputs[c], sizeof(double) * static_cast<std::size_t>(std::max(frames, 0)));
    mLatency = 0;
    return;
  }

  for (int done = 0; done < frames;)
  {
    const int n = std::min(frames - done, kSegmentFrames);
    const double* in[kNumEngineChannels] = {};
    double* out[kNumEngineChannels] = {};
    for (int c = 0; c < channels; ++c)
    {
      in[c] = inputs[c] + done;
      out[c] = outputs[c] + done;
    }
    if (channels > 0)
      ProcessSegment(in, out, channels, n);
    else
    {
      FillTrim(n);
      if (n % 2 != 0)
        mDC = -mDC;
    }
    done += n;
  }
  mLatency = Load(mTargets.latencyValue) * Load(mTargets.allIn);
}

} // namespace talven
