#pragma once
// What the change hook writes and the audio thread reads. Each value is a
// single aligned scalar, written and read with relaxed atomics: a change in
// the middle of a block is simply seen at the next read.
#include <atomic>

namespace talven {

enum EBand
{
  kBandLowShelf = 0,
  kBandHighShelf,
  kBandLowMid,
  kBandMid,
  kBandHighMid,
  kNumBands
};

inline constexpr int kNumEngineChannels = 2;

struct BandTargets
{
  std::atomic<double> gain{0.0};      // dB
  std::atomic<double> frequency{0.0}; // Hz
  std::atomic<double> q{0.0};         // peaking bands: the Q parameter / 3
  std::atomic<int> engaged{1};
};

struct EngineTargets
{
  std::atomic<double> trim{1.0};      // linear gain
  std::atomic<double> driveGain{1.0}; // linear gain g of the saturator
  BandTargets band[kNumBands];
  std::atomic<int> allIn{1};
  std::atomic<int> stageCount{0};     // 0, or 2 with oversampling
  std::atomic<int> latencyValue{0};
};

inline double Load(const std::atomic<double>& v) { return v.load(std::memory_order_relaxed); }
inline int Load(const std::atomic<int>& v) { return v.load(std::memory_order_relaxed); }
template <typename T>
inline void Store(std::atomic<T>& target, T v) { target.store(v, std::memory_order_relaxed); }

} // namespace talven
