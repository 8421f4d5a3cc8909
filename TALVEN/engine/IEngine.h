#pragma once
// The chain with left and right in vector lanes, on the widest instruction set
// the processor has (chosen at Prepare). Its output stays within 1e-6 of the
// scalar reference, IScalarEngine.
#include <memory>

#include "EngineKernel.h"
#include "IBandControl.h"
#include "IBandFilter.h"

namespace talven {

class IEngine
{
public:
  // reads its targets from the record the change hook writes
  explicit IEngine(const EngineTargets& targets);
  ~IEngine();

  // [audio thread or initialisation] picks the kernel (an unsupported set falls back
  // to the best one); no allocation
  void Prepare(double sampleRate, int maxFrames, EIsa isa = EIsa::eAuto);
  // [audio thread or initialisation] clears the half-band lines, snaps the smoothers
  void Reset();
  double SampleRate() const { return mControl.SampleRate(); }
  EIsa Isa() const { return mIsa; }
  // the delay of the last block, 0 when the equaliser was out
  int Latency() const { return mLatency; }
  // [audio thread] channels 0..2; no allocation, lock or system call
  void Process(const double* const* inputs, double* const* outputs, int channels, int frames);

private:
  void UpdateFilters();
  void SetLaneCoefficients(int band, int channel, const IBandFilter::Coefficients& k);
  bool FillTrim(int frames); // true: settled, the whole segment at one value
  void ProcessSegment(const double* const* inputs, double* const* outputs, int channels, int frames);

  const EngineTargets& mTargets;
  IBandControl mControl;
  FilterSettings mSettings{};
  FilterSettings mDesigned{}; // what the coefficients were computed for
  IBandFilter mDesigners[kNumBands][kNumEngineChannels];
  std::unique_ptr<KernelState> mState;
  const KernelOps* mKernel = nullptr;
  EIsa mIsa = EIsa::eSse2;
  double mDC = kAntiDenormalOffset;
  int mLatency = 0;
};

} // namespace talven
