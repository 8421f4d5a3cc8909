#pragma once
// The fast engine's sample work, compiled once per instruction set. The state
// is plain doubles in one layout for every instruction set, so the engine may
// pick a kernel at Prepare without touching it.
#include "EngineDefs.h"

namespace talven {

enum class EIsa
{
  eAuto = -1, // the widest the processor and system support
  eSse2 = 0,  // every x86-64
  eAvx2,      // AVX2 with FMA
  eAvx512,    // AVX-512 F
  kCount
};

inline constexpr int kSegmentFrames = 512;      // frames per pass over the buffers
inline constexpr int kHistory = 64;             // past values the filters read in front of a segment
inline constexpr int kBandSkew = 4;             // doubled-rate steps each band runs behind the one before
inline constexpr int kMaxBandLanes = 16;        // bands x channels, in whole vectors of the widest set
inline constexpr int kBandRows = 32;   // a ring of the band lanes' outputs, one row per step
inline constexpr int kBandGroup = 16;  // steps run before their outputs are collected
static_assert(kBandRows >= kBandGroup + kBandSkew && (kBandRows & (kBandRows - 1)) == 0 && kBandGroup % 2 == 0);
inline constexpr int kPad = 16; // room for whole vectors past the end
inline constexpr int kInputFront = 8;

enum ECoefficient
{
  kA0 = 0,
  kA1,
  kA2,
  kB1,
  kB2,
  kNumCoefficients
};

struct alignas(64) KernelChannel
{
  double x[kHistory + kSegmentFrames + kPad];  // up-sampler line values (input + offsets)
  double y0[kHistory + kSegmentFrames + kPad]; // down-sampler line values, first of each pair
  double y1[kHistory + kSegmentFrames + kPad]; // down-sampler line values, second of each pair
  double d[kInputFront + kSegmentFrames + kPad]; // drive output, rounded to single precision, from kInputFront
  double e1[kHistory + kSegmentFrames + kPad]; // band stage, first of each pair
  double e2[kHistory + kSegmentFrames + kPad]; // band stage, second of each pair
  double trim[kSegmentFrames + kPad];
};

// The band lanes of one channel are the bands; of two, lane 2 band + channel.
inline constexpr int BandLane(int channels, int band, int channel) { return band * channels + channel; }

struct alignas(64) KernelState
{
  // Per channel count, the bands' coefficients by lane, written when a band is designed:
  // a0, b1, b2 as designed, in the places of a1 and a2 the folded k1 = a1 - b1 a0 and
  // k2 = a2 - b2 a0. Unused lanes hold zeros.
  double laneCoefficients[kNumEngineChannels][kNumCoefficients][kMaxBandLanes];
  // The filter states by lane of two channels; one channel runs on channel 0's.
  alignas(64) double z1[kMaxBandLanes];
  alignas(64) double z2[kMaxBandLanes];
  KernelChannel channel[kNumEngineChannels];
  // both channels' drive output interleaved frame by frame, from kInputFront: a step
  // reads a whole vector ending at its frame's values
  double bandInput[kInputFront + (kSegmentFrames + kPad) * kNumEngineChannels];
  alignas(64) double rows[kBandRows][kMaxBandLanes];
};

// One segment of at most kSegmentFrames frames, channels 1 or 2.
struct KernelSegment
{
  const double* in[kNumEngineChannels];
  double* out[kNumEngineChannels];
  int channels;
  int frames;
  double dc;        // the engine's offset before the segment; the first frame uses -dc
  double driveGain; // g
  bool oversampled;
  bool trimSettled; // every frame's trim is trim; else the channels' trim rows hold them
  double trim;
};

struct KernelOps
{
  const char* name;
  // [audio thread] no allocation, no locks, no system calls
  void (*process)(KernelState& state, const KernelSegment& segment);
  // n values, any n: the vectorised tanh and saturation curve, for tests and benchmarks
  void (*tanh)(const double* in, double* out, int n);
  void (*shape)(const double* in, double* out, int n);
};

extern const KernelOps kKernelSse2;
extern const KernelOps kKernelAvx2;
extern const KernelOps kKernelAvx512;

// whether this processor and system run the set
bool IsaSupported(EIsa isa);
// the widest supported set
EIsa BestIsa();
// the kernel of a supported set, else null
const KernelOps* KernelFor(EIsa isa);

} // namespace talven
