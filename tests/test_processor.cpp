/*
 * Tests IPlugProcessor's channel I/O parsing and queries, its construction defaults, the MIDI and
 * sysex helpers, block processing and latency-delayed bypass. Also covered are the float/double
 * conversion sets, bad host input, and the absence of allocation in block calls. TestProcessor
 * exposes the channel slots, scratch storage and transport info, and records every emitted MIDI
 * status. MakePrepared brings a processor to the state the block tests need: all channels
 * connected, delay line created, block size set. Render then attaches host buffers for both
 * directions and runs one block, processed or bypassed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IPlugProcessor.h"
#include "IPlugSampleConversion.h"
#include "IPlugSampleConversionSets.h"

using namespace iplug;

namespace {

constexpr int kBlock = 64;

class TestProcessor : public IPlugProcessor
{
public:
  using IPlugProcessor::IPlugProcessor;

  // Records each status and refuses only messages whose status equals mRejectStatus, so one chosen
  // kind of message can be made to fail.
  bool EmitMidiMessage(const IMidiMessage& msg) override
  {
    mEmittedStatus.push_back(msg.mStatus);
    return msg.mStatus != mRejectStatus;
  }

  // The pointer the processor currently reads or writes for a channel. Comparing it with Scratch
  // shows whether it points at the processor's own storage.
  double* Slot(ERouteDirection dir, int ch) const { return mChannelPointers[dir][ch]; }
  double* Scratch(ERouteDirection dir, int ch) { return mChannelData[dir][ch].mScratch.data(); }
  ITransportInfo& TimeInfo() { return mTimeInfo; }

  std::vector<uint8_t> mEmittedStatus;
  // Zero refuses only messages with status 0, which no test sends.
  uint8_t mRejectStatus = 0;
};

IPluginConfig MakeConfig(const char* io, int latency = 0)
{
  IPluginConfig config;
  config.channelIOStr = io;
  config.latency = latency;
  return config;
}

// Prepared the way the host binding does it: all channels connected, delay line, block size.
std::unique_ptr<TestProcessor> MakePrepared(const char* io, int latency = 0, int blockSize = kBlock)
{
  // Without ChangeBlockSize a processor has no block size, and processing does nothing (see
  // BlockBeforeAnyBlockSizeDoesNothing).
  auto proc = std::make_unique<TestProcessor>(MakeConfig(io, latency));
  proc->ConnectChannels(eRouteInput, 0, proc->NChannels(eRouteInput), true);
  proc->ConnectChannels(eRouteOutput, 0, proc->NChannels(eRouteOutput), true);
  proc->CreateLatencyDelay();
  proc->ChangeBlockSize(blockSize);
  return proc;
}

// One float vector per channel plus a pointer array shaped like a host's float**. The pointers
// stay valid because mData is never resized after construction.
struct HostBuffers
{
  HostBuffers(int nChans, int nFrames, float fill = 0.0f) : mData(nChans, std::vector<float>(nFrames, fill))
  {
    for (auto& ch : mData)
      mPtrs.push_back(ch.data());
  }
  float* const* Ptrs() const { return mPtrs.data(); }

  std::vector<std::vector<float>> mData;
  std::vector<float*> mPtrs;
};

void Render(TestProcessor& proc, const HostBuffers& in, const HostBuffers& out, int nFrames, bool bypassed)
{
  // Binds every channel of both directions with the same frame count before the block runs.
  proc.AttachHostBuffers(eRouteInput, 0, proc.NChannels(eRouteInput), in.Ptrs(), nFrames);
  proc.AttachHostBuffers(eRouteOutput, 0, proc.NChannels(eRouteOutput), out.Ptrs(), nFrames);
  if (bypassed)
    proc.RunBypassed(nFrames);
  else
    proc.RunBlock(nFrames);
}

} // namespace

// ---------------------------------------------------------------- channel configurations

struct ParseCase
{
  const char* text;
  int nConfigs, maxIn, maxOut, maxInBuses, maxOutBuses;
};

TEST(ChannelIO, ParseReportsConfigCountAndMaxima)
{
  const ParseCase cases[] = {
    {"1-1 2-2", 2, 2, 2, 1, 1},
    {"0-2", 1, 0, 2, 0, 1},
    {"*-*", 1, 0, 0, 1, 1},        // a wildcard adds -64 to the total, so no channel records
    {"2-2 2.2-2", 2, 4, 2, 2, 1},
    {"1-1  2-2 ", 2, 2, 2, 1, 1},  // stray spaces make no empty configurations
    {"x-2", 1, 0, 2, 0, 1},        // a bus without a number has 0 channels
    {"", 0, 0, 0, 0, 0},
  };
  for (const ParseCase& c : cases)
  {
    std::vector<IIOConfig> configs(3); // stale contents are replaced
    // -1 starting values show that every output is written, even for an empty string.
    int maxIn = -1, maxOut = -1, maxInBuses = -1, maxOutBuses = -1;
    EXPECT_EQ(IPlugProcessor::ParseChannelIO(c.text, configs, maxIn, maxOut, maxInBuses, maxOutBuses), c.nConfigs)
      << c.text;
    EXPECT_EQ(static_cast<int>(configs.size()), c.nConfigs) << c.text;
    EXPECT_EQ(maxIn, c.maxIn) << c.text;
    EXPECT_EQ(maxOut, c.maxOut) << c.text;
    EXPECT_EQ(maxInBuses, c.maxInBuses) << c.text;
    EXPECT_EQ(maxOutBuses, c.maxOutBuses) << c.text;
  }
}

TEST(ChannelIO, ZeroChannelSideHasNoBusAndWildcardIsStored)
{
  TestProcessor noInput(MakeConfig("0-2"));
  const IIOConfig* config = noInput.GetIOConfig(0);
  ASSERT_NE(config, nullptr);
  // A side with zero channels gets no bus at all rather than a bus of 0 channels.
  EXPECT_EQ(config->NBuses(eRouteInput), 0);
  ASSERT_EQ(config->NBuses(eRouteOutput), 1);
  EXPECT_EQ(config->mBusInfo[eRouteOutput][0].mNChans, 2);
  EXPECT_EQ(config->mBusInfo[eRouteOutput][0].mDirection, eRouteOutput);

  TestProcessor wildcard(MakeConfig("*-*"));
  ASSERT_EQ(wildcard.GetIOConfig(0)->NBuses(eRouteInput), 1);
  EXPECT_EQ(wildcard.GetIOConfig(0)->mBusInfo[eRouteInput][0].mNChans, kAnyChannels);
  // A wildcard bus reports -1 on both sides, and the processor creates no input channels for it.
  EXPECT_EQ(wildcard.MostChannelsOnBus(eRouteInput, 0), -1);
  EXPECT_EQ(wildcard.MostChannelsOnBus(eRouteOutput, 0), -1);
  EXPECT_EQ(wildcard.NChannels(eRouteInput), 0);
}

TEST(ChannelIO, LegalIOMatchesTotalsAndNegativeMatchesAny)
{
  TestProcessor proc(MakeConfig("1-1 2-2"));
  // A config matches when its total inputs and outputs equal both counts, and a negative count
  // matches any total. 1-2 and 3 inputs match no config.
  const struct { int in, out; bool legal; } cases[] = {
    {1, 1, true}, {2, 2, true}, {1, 2, false}, {-1, 2, true}, {2, -1, true}, {-1, -1, true}, {3, -1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proc.LegalIO(c.in, c.out), c.legal) << c.in << "-" << c.out;
}

TEST(ChannelIO, MostBusesReportsLastConfigReachingTheMaximum)
{
  TestProcessor proc(MakeConfig("2-2 2.2-2"));
  int idx = -5;
  EXPECT_EQ(proc.MostBuses(eRouteInput, &idx), 2);
  EXPECT_EQ(idx, 1);
  // Both configs have one output bus. The reported index is 1, the last one to reach the maximum.
  EXPECT_EQ(proc.MostBuses(eRouteOutput, &idx), 1);
  EXPECT_EQ(idx, 1);

  TestProcessor none(MakeConfig(""));
  EXPECT_EQ(none.MostBuses(eRouteInput, &idx), 0);
  // With no configs the maximum is 0 and the index -1.
  EXPECT_EQ(idx, -1);
}

TEST(ChannelIO, MostChannelsOnBusTakesLargestAtEachPosition)
{
  TestProcessor proc(MakeConfig("1-1 2-2 1.3-2"));
  // Bus 0 takes max(1, 2, 1) = 2, bus 1 exists only in the third config, with 3 channels, and bus
  // 2 and a negative bus give 0.
  EXPECT_EQ(proc.MostChannelsOnBus(eRouteInput, 0), 2);
  EXPECT_EQ(proc.MostChannelsOnBus(eRouteInput, 1), 3);
  EXPECT_EQ(proc.MostChannelsOnBus(eRouteInput, 2), 0);
  EXPECT_EQ(proc.MostChannelsOnBus(eRouteInput, -1), 0);
  EXPECT_EQ(proc.MostChannelsOnBus(eRouteOutput, 0), 2);

  TestProcessor noInput(MakeConfig("0-2"));
  EXPECT_EQ(noInput.MostChannelsOnBus(eRouteInput, 0), 0);
}

TEST(ChannelIO, FindConfigForBusesNeedsExactBusLayout)
{
  TestProcessor proc(MakeConfig("1-1 2-2 2.2-2"));
  const int one[] = {1}, two[] = {2}, twoTwo[] = {2, 2};
  EXPECT_EQ(proc.FindConfigForBuses(one, one), 0);
  EXPECT_EQ(proc.FindConfigForBuses(two, two), 1);
  EXPECT_EQ(proc.FindConfigForBuses(twoTwo, two), 2);
  // Bus counts and channels per bus must match on both sides. No config pairs one input channel
  // with two outputs, and every config has an input bus.
  EXPECT_EQ(proc.FindConfigForBuses(one, two), -1);
  EXPECT_EQ(proc.FindConfigForBuses({}, two), -1);
}

// ---------------------------------------------------------------- construction and values

TEST(Processor, ConstructionCopiesConfigAndCreatesUnconnectedChannels)
{
  IPluginConfig config = MakeConfig("1-1 2-2", 16);
  config.plugType = eMidiEffect;
  config.plugDoesMidiIn = true;
  config.plugDoesMPE = true;
  TestProcessor proc(config);
  EXPECT_EQ(proc.GetPlugKind(), eMidiEffect);
  EXPECT_TRUE(proc.DoesMidiIn());
  EXPECT_FALSE(proc.DoesMidiOut());
  EXPECT_TRUE(proc.DoesMPE());
  EXPECT_EQ(proc.GetLatency(), 16);
  // Sample rate starts at 48000 and block size at 0 until ChangeBlockSize is called.
  EXPECT_DOUBLE_EQ(proc.GetSampleRate(), 48000.0);
  EXPECT_EQ(proc.GetBlockSize(), 0);
  EXPECT_FALSE(proc.GetRenderingOffline());
  EXPECT_EQ(proc.NIOConfigs(), 2);
  for (ERouteDirection dir : {eRouteInput, eRouteOutput})
  {
    // Channel counts are the maxima over all configs (2 and 2), created but not connected.
    EXPECT_EQ(proc.NChannels(dir), 2);
    EXPECT_EQ(proc.ConnectedChannelCount(dir), 0);
  }
  EXPECT_EQ(proc.GetTransportInfo().mTempo, 120.0);
  EXPECT_EQ(proc.GetTransportInfo().mSamplePos, -1.0);
  EXPECT_EQ(proc.GetTransportInfo().mNumerator, 4);
}

TEST(Processor, SamplesPerBeatNeedsPositiveTempo)
{
  TestProcessor proc(MakeConfig("1-1"));
  proc.SetSampleRate(44100.0);
  // 44100 × 60 / 120 = 22050 samples per beat at the default tempo.
  EXPECT_DOUBLE_EQ(proc.SamplesPerBeat(), 22050.0);
  for (double tempo : {0.0, -10.0, std::nan("")})
  {
    proc.TimeInfo().mTempo = tempo;
    // Zero, negative and NaN tempos give 0 rather than an infinite or negative result.
    EXPECT_EQ(proc.SamplesPerBeat(), 0.0) << tempo;
  }
}

TEST(Processor, SetSampleRateIgnoresUnusableRates)
{
  TestProcessor proc(MakeConfig("1-1"));
  proc.SetSampleRate(96000.0);
  for (double rate : {0.0, -44100.0, std::numeric_limits<double>::infinity(), std::nan("")})
    proc.SetSampleRate(rate);
  // Each unusable rate is ignored, leaving the last good rate.
  EXPECT_DOUBLE_EQ(proc.GetSampleRate(), 96000.0);
}

TEST(Processor, BusNames)
{
  TestProcessor proc(MakeConfig("1-1"));
  // A single bus is "Input" or "Output". Two input buses are "Main" and "Aux". Other cases append
  // the bus index, and outputs never become Main or Aux.
  const struct { ERouteDirection dir; int bus, nBuses; const char* name; } cases[] = {
    {eRouteInput, 0, 1, "Input"},   {eRouteInput, 0, 2, "Main"},    {eRouteInput, 1, 2, "Aux"},
    {eRouteInput, 2, 3, "Input 2"}, {eRouteOutput, 0, 1, "Output"}, {eRouteOutput, 2, 3, "Output 2"},
    {eRouteOutput, 1, 2, "Output 1"},
  };
  for (const auto& c : cases)
  {
    std::string name = "stale";
    proc.BusName(c.dir, c.bus, c.nBuses, name);
    EXPECT_EQ(name, c.name);
  }
}

TEST(Processor, LabelChannelsFormatsValidChannelsOnly)
{
  TestProcessor proc(MakeConfig("2-2"));
  // Numbering counts from 1 when the last argument is false and from 0 when it is true, so input 1
  // reads "In 2" and output 1 reads "Out 1".
  proc.LabelChannels(eRouteInput, 1, "In %i", false);
  proc.LabelChannels(eRouteOutput, 1, "Out %i", true);
  proc.LabelChannels(eRouteOutput, 2, "Out %i", true);
  proc.LabelChannels(eRouteOutput, 0, "A very long label that does not fit %i", true);
  EXPECT_STREQ(proc.GetChannelLabel(eRouteInput, 1), "In 2");
  EXPECT_STREQ(proc.GetChannelLabel(eRouteOutput, 1), "Out 1");
  EXPECT_STREQ(proc.GetChannelLabel(eRouteInput, 0), "");
  EXPECT_STREQ(proc.GetChannelLabel(eRouteOutput, 2), "");
  // A label longer than the buffer is cut to 32 characters.
  EXPECT_EQ(std::strlen(proc.GetChannelLabel(eRouteOutput, 0)), 32u);
}

TEST(Processor, MidiDefaultsForwardAndReportFailures)
{
  TestProcessor proc(MakeConfig("1-1"));
  // The default handler passes the message straight to EmitMidiMessage.
  proc.HandleMidiMessage({0, 0x90, 60, 100});
  ASSERT_EQ(proc.mEmittedStatus.size(), 1u);
  EXPECT_EQ(proc.mEmittedStatus[0], 0x90);

  const IMidiMessage msgs[] = {{0, 0x80, 0, 0}, {1, 0xB0, 0, 0}, {2, 0x90, 0, 0}};
  EXPECT_TRUE(proc.EmitMidiMessages(msgs));
  proc.mRejectStatus = 0xB0;
  proc.mEmittedStatus.clear();
  EXPECT_FALSE(proc.EmitMidiMessages(msgs));
  // Every message is still emitted, and the result is false if any one was refused.
  EXPECT_EQ(proc.mEmittedStatus.size(), 3u); // a rejected message does not stop the rest

  const uint8_t bytes[] = {0xF0, 0x7E, 0xF7};
  // The default sysex output reports failure.
  EXPECT_FALSE(proc.EmitSysEx({0, 3, bytes}));
}

TEST(Processor, SysexRecordCopiesOnlyWhatFits)
{
  std::vector<uint8_t> bytes(kMaxSysexBytes + 1, 0xAB);
  ISysexRecord record;
  // Exactly kMaxSysexBytes fits and is copied.
  EXPECT_TRUE(record.Assign({5, kMaxSysexBytes, bytes.data()}));
  EXPECT_EQ(record.mOffset, 5);
  EXPECT_EQ(record.mData[kMaxSysexBytes - 1], 0xAB);
  EXPECT_FALSE(record.Assign({7, kMaxSysexBytes + 1, bytes.data()}));
  EXPECT_FALSE(record.Assign({7, -1, bytes.data()}));
  EXPECT_FALSE(record.Assign({7, 4, nullptr}));
  // Oversized, negative-length and null-data records are refused and leave the earlier contents in
  // place.
  EXPECT_EQ(record.mOffset, 5);
  EXPECT_EQ(record.View().mData, record.mData);
}

// ---------------------------------------------------------------- channels and blocks

TEST(Processor, AttachBindsHostBuffersToConnectedChannelsOnly)
{
  auto proc = MakePrepared("1-1 2-2");
  // Channel 1 is disconnected on both sides, leaving one connected channel per direction.
  proc->ConnectChannels(eRouteInput, 1, 1, false);
  proc->ConnectChannels(eRouteOutput, 1, 1, false);
  EXPECT_EQ(proc->ConnectedChannelCount(eRouteInput), 1);
  EXPECT_FALSE(proc->IsChannelConnected(eRouteInput, 1));

  HostBuffers in(1, kBlock, 0.5f); // one host pointer: the only connected channel takes it
  HostBuffers out(1, kBlock, 9.0f);
  Render(*proc, in, out, kBlock, false);

  // Slots point at scratch even for the connected channel: host floats are converted into the
  // processor's double storage.
  EXPECT_EQ(proc->Slot(eRouteInput, 0), proc->Scratch(eRouteInput, 0));
  EXPECT_EQ(proc->Slot(eRouteInput, 1), proc->Scratch(eRouteInput, 1));
  for (int s = 0; s < kBlock; ++s)
  {
    ASSERT_EQ(proc->Slot(eRouteInput, 0)[s], 0.5);
    ASSERT_EQ(proc->Slot(eRouteInput, 1)[s], 0.0);
    // Default processing copies input to output, and the disconnected input channel reads zero.
    ASSERT_EQ(out.mData[0][s], 0.5f);
  }
}

TEST(Processor, DisconnectedInputReadsSilenceNotItsLastBlock)
{
  auto proc = MakePrepared("2-2");
  HostBuffers in(2, kBlock, 0.25f);
  HostBuffers out(2, kBlock);
  Render(*proc, in, out, kBlock, false);
  ASSERT_EQ(out.mData[1][0], 0.25f);

  proc->ConnectChannels(eRouteInput, 1, 1, false);
  HostBuffers in1(1, kBlock, 0.25f);
  Render(*proc, in1, out, kBlock, false);
  // After disconnecting, channel 1's input scratch must be cleared, not replay the 0.25 from the
  // earlier block.
  for (int s = 0; s < kBlock; ++s)
    ASSERT_EQ(out.mData[1][s], 0.0f);
}

TEST(Processor, ConnectAndAttachIgnoreOutOfRangeChannels)
{
  auto proc = MakePrepared("2-2");
  proc->ConnectChannels(eRouteInput, 0, 2, false);
  // Only the part of a range that lies inside 0 to 1 is applied.
  proc->ConnectChannels(eRouteInput, -3, 4, true); // reaches channel 0 only
  proc->ConnectChannels(eRouteInput, 5, 10, true);
  // A count of INT_MAX starting at 1 must not wrap when added to the start, and only disconnects
  // channel 1.
  proc->ConnectChannels(eRouteInput, 1, std::numeric_limits<int>::max(), false);
  EXPECT_TRUE(proc->IsChannelConnected(eRouteInput, 0));
  EXPECT_FALSE(proc->IsChannelConnected(eRouteInput, 1));
  EXPECT_FALSE(proc->IsChannelConnected(eRouteInput, 7));

  HostBuffers in(1, kBlock, 1.0f);
  // Channel 0 is the only connected input and takes the single host pointer despite the
  // out-of-range start and count.
  proc->AttachHostBuffers(eRouteInput, -1, 100, in.Ptrs(), kBlock);
  EXPECT_EQ(proc->Slot(eRouteInput, 0)[0], 1.0);
}

TEST(Processor, FloatDoubleFloatRoundTripIsExact)
{
  auto proc = MakePrepared("2-2");
  // Float to double and back is exact for every float, signed zero, denormals and the largest
  // value included, and memcmp checks the bits.
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 1e-30f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::lowest(), 3.14159265f};
  HostBuffers in(2, kBlock);
  for (int s = 0; s < kBlock; ++s)
  {
    in.mData[0][s] = values[s % std::size(values)];
    in.mData[1][s] = -values[s % std::size(values)] * 0.5f;
  }
  HostBuffers out(2, kBlock, 7.0f);
  Render(*proc, in, out, kBlock, false);
  for (int ch = 0; ch < 2; ++ch)
    EXPECT_EQ(std::memcmp(in.mData[ch].data(), out.mData[ch].data(), kBlock * sizeof(float)), 0) << ch;
}

// One conversion pair, with a flag for whether this CPU can run it.
struct ConversionSet
{
  const char* name;
  bool supported;
  void (*toDouble)(const float*, double*, int);
  void (*toFloat)(const double*, float*, int);
};

// Every set this processor runs, and the one the library chose, against the plain casts: every
// length around the vector widths (tails included), every kind of value, nothing written past n.
TEST(SampleConversion, EverySetMatchesTheCastsAndWritesOnlyItsValues)
{
  // Initialises the CPU feature data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  const ConversionSet sets[] = {
    {"chosen", true, &ConvertToDouble, &ConvertToFloat},
    {"SSE2", true, &conversion::ToDoubleSse2, &conversion::ToFloatSse2},
    {"AVX2", __builtin_cpu_supports("avx2") != 0, &conversion::ToDoubleAvx2, &conversion::ToFloatAvx2},
    {"AVX-512", __builtin_cpu_supports("avx512f") != 0, &conversion::ToDoubleAvx512, &conversion::ToFloatAvx512},
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float floats[] = {0.0f, -0.0f, 1.0f, -0.3f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), -kInf, std::numeric_limits<float>::quiet_NaN()};
  // 1 + 2^-24 lies exactly halfway between two floats, the extra 2^-50 pushes it just past
  // halfway, and 1.5 × float max overflows to infinity. These test rounding and overflow against
  // the plain cast.
  const double doubles[] = {0.1, -0.0, 1.0 + 0x1p-24, 1.0 + 0x1p-24 + 0x1p-50, 1e300, -1e-300,
                            static_cast<double>(std::numeric_limits<float>::max()) * 1.5,
                            std::numeric_limits<double>::quiet_NaN()};
  // Bit comparison is needed because NaN never equals itself and -0.0 equals 0.0.
  const auto sameBits = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (const ConversionSet& set : sets)
  {
    if (!set.supported)
      continue;
    // -1 must write nothing. The other lengths sit around 4, 8 and 16 lanes, so both full vectors
    // and tails are exercised.
    for (int n : {-1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 64, 67})
    {
      const int count = std::max(n, 0);
      // Four spare elements prefilled with 7 catch any write past n.
      std::vector<float> f(static_cast<size_t>(count) + 4);
      std::vector<double> d(static_cast<size_t>(count) + 4);
      for (int i = 0; i < count; ++i)
      {
        // Mixing in n changes which value lands in which lane from one length to the next.
        f[i] = floats[(i * 3 + n) % std::size(floats)];
        d[i] = doubles[(i * 5 + n) % std::size(doubles)];
      }
      std::vector<double> toDouble(f.size(), 7.0);
      std::vector<float> toFloat(d.size(), 7.0f);
      set.toDouble(f.data(), toDouble.data(), n);
      set.toFloat(d.data(), toFloat.data(), n);
      for (size_t i = 0; i < f.size(); ++i)
      {
        const bool inside = static_cast<int>(i) < count;
        EXPECT_TRUE(sameBits(toDouble[i], inside ? static_cast<double>(f[i]) : 7.0)) << set.name << " n=" << n << " i=" << i;
        EXPECT_TRUE(sameBits(toFloat[i], inside ? static_cast<float>(d[i]) : 7.0f)) << set.name << " n=" << n << " i=" << i;
      }
    }
  }
}

TEST(Processor, DefaultProcessingAndZeroLatencyBypassZeroSurplusOutputs)
{
  for (bool bypassed : {false, true})
  {
    // One input and two outputs. The extra output must be zeroed in both modes, overwriting the
    // 7.0 fill.
    auto proc = MakePrepared("1-2");
    HostBuffers in(1, kBlock);
    std::iota(in.mData[0].begin(), in.mData[0].end(), 1.0f);
    HostBuffers out(2, kBlock, 7.0f);
    Render(*proc, in, out, kBlock, bypassed);
    EXPECT_EQ(out.mData[0], in.mData[0]) << bypassed;
    EXPECT_EQ(out.mData[1], std::vector<float>(kBlock, 0.0f)) << bypassed;
  }
}

class LatencyBypass : public ::testing::TestWithParam<int>
{
};

// Bypassed blocks play the input of the whole stream delayed by the latency, processed blocks between them
// included: re-engaging bypass must not replay samples from an earlier bypass period.
TEST_P(LatencyBypass, DelaysEveryChannelByExactlyTheLatencyOfTheWholeStream)
{
  // Latencies of 16 and 80 cover a delay shorter and one longer than the 64-frame block.
  const int latency = GetParam();
  auto proc = MakePrepared("1-1 2-2", latency);
  ASSERT_EQ(proc->GetLatency(), latency);

  const std::pair<int, bool> blocks[] = {{64, true}, {13, true}, {50, false}, {64, true}, {1, false},
                                         {64, true}, {44, false}, {64, false}, {30, true}};
  int pos = 0;
  for (const auto& [n, bypassed] : blocks)
  {
    HostBuffers in(2, n), out(2, n, 7.0f);
    for (int s = 0; s < n; ++s)
      for (int ch = 0; ch < 2; ++ch)
        in.mData[ch][s] = static_cast<float>(pos + s + 1 + 1000 * ch);
    Render(*proc, in, out, n, bypassed);
    for (int s = 0; s < n && bypassed; ++s)
      for (int ch = 0; ch < 2; ++ch)
      {
        // For example, latency 16 at stream sample 20 gives t = 4, so channel 1 expects 1005. A
        // negative t means the delay is still filling and must give silence.
        const int t = pos + s - latency;
        const float expected = t < 0 ? 0.0f : static_cast<float>(t + 1 + 1000 * ch);
        ASSERT_EQ(out.mData[ch][s], expected) << "sample " << pos + s << " channel " << ch;
      }
    // Processed blocks advance the stream position too, because the delay line must keep taking
    // their input.
    pos += n;
  }
}

INSTANTIATE_TEST_SUITE_P(Latencies, LatencyBypass, ::testing::Values(16, 80));

TEST(Processor, ApplyLatencyRestartsDelayLineAtNewLength)
{
  auto proc = MakePrepared("2-2", 0);
  proc->ApplyLatency(16);
  // A negative latency is ignored, so the latency stays 16.
  proc->ApplyLatency(-4); // ignored
  EXPECT_EQ(proc->GetLatency(), 16);

  HostBuffers in(2, kBlock, 1.0f), out(2, kBlock);
  Render(*proc, in, out, kBlock, true);
  EXPECT_EQ(out.mData[0][15], 0.0f);
  EXPECT_EQ(out.mData[0][16], 1.0f);

  // Without clearing, out[2] would play 1.0 from the previous block.
  proc->ApplyLatency(3); // buffer is cleared: the old contents must not leak out
  HostBuffers in2(2, kBlock, 2.0f);
  Render(*proc, in2, out, kBlock, true);
  EXPECT_EQ(out.mData[1][2], 0.0f);
  EXPECT_EQ(out.mData[1][3], 2.0f);
}

TEST(Processor, DelayLineNeedsInputChannels)
{
  // With no input channels there is nothing to delay, so creation fails.
  TestProcessor noInput(MakeConfig("0-2", 16));
  EXPECT_FALSE(noInput.CreateLatencyDelay());
  TestProcessor stereo(MakeConfig("2-2", 16));
  EXPECT_TRUE(stereo.CreateLatencyDelay());
}

TEST(Processor, ChangeBlockSizeKeepsScratchAtSameSizeAndZeroesOnChange)
{
  auto proc = MakePrepared("2-2");
  proc->Scratch(eRouteInput, 1)[3] = 0.75;
  proc->Scratch(eRouteOutput, 0)[5] = -0.5;
  // The same size keeps the scratch contents.
  proc->ChangeBlockSize(kBlock);
  EXPECT_EQ(proc->Scratch(eRouteInput, 1)[3], 0.75);
  EXPECT_EQ(proc->Scratch(eRouteOutput, 0)[5], -0.5);

  proc->ChangeBlockSize(2 * kBlock);
  EXPECT_EQ(proc->GetBlockSize(), 2 * kBlock);
  EXPECT_EQ(proc->Scratch(eRouteInput, 1)[3], 0.0);
  EXPECT_EQ(proc->Scratch(eRouteOutput, 0)[5], 0.0);
  // After a resize, slots must point at the new scratch, not at storage that was freed.
  EXPECT_EQ(proc->Slot(eRouteOutput, 0), proc->Scratch(eRouteOutput, 0)); // no slot left on freed storage

  // A negative size is ignored.
  proc->ChangeBlockSize(-1);
  EXPECT_EQ(proc->GetBlockSize(), 2 * kBlock);
}

TEST(Processor, ClearScratchZeroesEveryChannel)
{
  auto proc = MakePrepared("2-2");
  proc->Scratch(eRouteInput, 0)[0] = 1.0;
  proc->Scratch(eRouteOutput, 1)[kBlock - 1] = 1.0;
  proc->ClearScratch();
  EXPECT_EQ(proc->Scratch(eRouteInput, 0)[0], 0.0);
  EXPECT_EQ(proc->Scratch(eRouteOutput, 1)[kBlock - 1], 0.0);
}

// ---------------------------------------------------------------- bad host input

TEST(ProcessorRobustness, OversizedBlockProcessesPreparedFramesAndSilencesTheRest)
{
  for (bool bypassed : {false, true})
  {
    // Bypass runs with latency 16 so the delay is also tested beyond the prepared size.
    auto proc = MakePrepared("2-2", bypassed ? 16 : 0);
    const int frames = 3 * kBlock;
    HostBuffers in(2, frames, 1.0f), out(2, frames, 7.0f);
    Render(*proc, in, out, frames, bypassed);
    const int firstSound = bypassed ? 16 : 0;
    // Only the prepared 64 frames are processed. With latency 16, bypassed sound starts at 16, and
    // the frames past 64 are silenced.
    for (int s = 0; s < frames; ++s)
      ASSERT_EQ(out.mData[1][s], s >= firstSound && s < kBlock ? 1.0f : 0.0f) << s << " bypassed " << bypassed;
  }
}

TEST(ProcessorRobustness, RunNeverWritesPastAttachedOutputLength)
{
  for (bool bypassed : {false, true})
  {
    auto proc = MakePrepared("2-2");
    const int attached = 10;
    HostBuffers in(2, kBlock, 1.0f);
    std::vector<float> shortOut(attached, 7.0f); // ASan traps any write past it
    // Both channels share one 10-frame buffer, so the expected 1.0 values can come from either.
    float* outs[] = {shortOut.data(), shortOut.data()};
    proc->AttachHostBuffers(eRouteInput, 0, 2, in.Ptrs(), kBlock);
    proc->AttachHostBuffers(eRouteOutput, 0, 2, outs, attached);
    // Twice the block size is requested, but only the attached 10 frames may be written.
    bypassed ? proc->RunBypassed(2 * kBlock) : proc->RunBlock(2 * kBlock);
    EXPECT_EQ(shortOut, std::vector<float>(attached, 1.0f));
  }
}

TEST(ProcessorRobustness, NegativeFramesProcessNothing)
{
  for (bool bypassed : {false, true})
  {
    auto proc = MakePrepared("2-2", bypassed ? 16 : 0);
    HostBuffers in(2, kBlock, 1.0f), out(2, kBlock, 7.0f);
    Render(*proc, in, out, -5, bypassed);
    // Outputs keep their 7.0 fill and input scratch stays zero, so nothing ran.
    EXPECT_EQ(out.mData[0], std::vector<float>(kBlock, 7.0f));
    EXPECT_EQ(proc->Scratch(eRouteInput, 0)[0], 0.0);
  }
}

TEST(ProcessorRobustness, BlockBeforeAnyBlockSizeDoesNothing)
{
  TestProcessor proc(MakeConfig("2-2"));
  proc.ConnectChannels(eRouteInput, 0, 2, true);
  proc.ConnectChannels(eRouteOutput, 0, 2, true);
  HostBuffers in(2, kBlock, 1.0f), out(2, kBlock, 7.0f);
  Render(proc, in, out, kBlock, false);
  // Outputs are silenced rather than left at 7.0, and input is not copied through.
  EXPECT_EQ(out.mData[0], std::vector<float>(kBlock, 0.0f));
}

TEST(ProcessorRobustness, NullHostPointersReadSilenceAndWriteNowhere)
{
  auto proc = MakePrepared("2-2");
  HostBuffers primed(2, kBlock, 1.0f), out(2, kBlock);
  // This first block fills scratch with 1.0, so stale data would be visible afterwards.
  Render(*proc, primed, out, kBlock, false);

  float* inputs[] = {nullptr, primed.mPtrs[1]};
  float* outputs[] = {out.mPtrs[0], nullptr};
  std::fill(out.mData[0].begin(), out.mData[0].end(), 7.0f);
  proc->AttachHostBuffers(eRouteInput, 0, 2, inputs, kBlock);
  proc->AttachHostBuffers(eRouteOutput, 0, 2, outputs, kBlock);
  proc->RunBlock(kBlock);
  // The null input reads silence rather than the primed 1.0, and the null output is skipped.
  EXPECT_EQ(out.mData[0], std::vector<float>(kBlock, 0.0f));

  // Null pointer arrays are accepted for both directions.
  proc->AttachHostBuffers(eRouteInput, 0, 2, nullptr, kBlock);
  proc->AttachHostBuffers(eRouteOutput, 0, 2, nullptr, kBlock);
  proc->RunBypassed(kBlock);
  EXPECT_EQ(proc->Scratch(eRouteInput, 1)[0], 0.0);
}

// ---------------------------------------------------------------- real-time safety

TEST(ProcessorRealTime, BlockCallsDoNotAllocate)
{
  // Latency 80 is reserved at construction, so the later shrink to 16 stays within reserved
  // storage.
  auto proc = MakePrepared("1-1 2-2", 80);
  proc->ApplyLatency(16);
  HostBuffers in(2, kBlock, 0.5f), out(2, kBlock);
  testsupport::AllocationScope scope;
  // Each pass toggles channel 1's connection, switches between processing and bypass, and runs an
  // oversized and a negative block.
  for (int block = 0; block < 4; ++block)
  {
    proc->ConnectChannels(eRouteInput, 0, 2, true);
    proc->ConnectChannels(eRouteOutput, 0, 2, true);
    proc->ConnectChannels(eRouteInput, 1, 1, block % 2 == 0);
    Render(*proc, in, out, kBlock, block >= 2);
    proc->RunBypassed(3 * kBlock);
    proc->RunBlock(-1);
  }
  proc->ClearScratch();
  proc->LabelChannels(eRouteInput, 0, "Input %i", false);
  EXPECT_EQ(scope.Count(), 0u);
}

TEST(ProcessorRealTime, LatencyWithinReservedLengthDoesNotAllocate)
{
  TestProcessor proc(MakeConfig("2-2", 16));
  // Reserves room for 80 samples of delay while the latency itself is 16.
  ASSERT_TRUE(proc.CreateLatencyDelay(80));
  testsupport::AllocationScope scope;
  // Moving between 16 and 80 stays within the reservation, so no storage is allocated.
  proc.ApplyLatency(80);
  proc.ApplyLatency(16);
  proc.ApplyLatency(80);
  EXPECT_EQ(scope.Count(), 0u);
}
