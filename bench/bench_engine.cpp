// The engine alone: the scalar reference against the fast engine on each
// instruction set this processor runs, mono and stereo, oversampling off and
// on, full-scale noise and denormal input. 48 kHz, blocks of 512, five bands
// active as in the LV2 peer run. Prints ns per frame (per stereo frame in stereo).
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <random>
#include <vector>

#include "IEngine.h"
#include "IScalarEngine.h"
#include "TALVEN.h"

namespace {

using namespace talven;

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kScalar = -1;

void SetParam(TALVEN& plug, int index, double value)
{
  plug.GetParam(index)->SetRealValue(value);
  plug.OnParamChange(index);
}

template <class Engine>
void Run(benchmark::State& state, TALVEN& plug, Engine& engine, int channels, bool denormal, int block = kBlock)
{
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> dist(-0.25, 0.25);
  std::vector<std::vector<double>> in(2, std::vector<double>(static_cast<size_t>(block))), out = in;
  for (auto& ch : in)
    for (double& v : ch)
      v = dist(rng) * (denormal ? 1e-310 : 1.0);
  const double* inPtrs[2] = {in[0].data(), in[1].data()};
  double* outPtrs[2] = {out[0].data(), out[1].data()};
  (void)plug;
  for (auto _ : state)
  {
    engine.Process(inPtrs, outPtrs, channels, block);
    benchmark::DoNotOptimize(out[0].data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
    benchmark::Counter(static_cast<double>(state.iterations()) * block,
                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SetBands(TALVEN& plug, bool oversampling)
{
  const double settings[][2] = {{kParamLowGain, 3},        {kParamLowFreq, 300},         {kParamLowMidGain, -3},
                                {kParamLowMidFreq, 250},   {kParamMidGain, 2},           {kParamMidFreq, 1000},
                                {kParamHighMidGain, 3},    {kParamHighMidFreq, 4},       {kParamHighGain, -2},
                                {kParamOversampling, oversampling ? 1.0 : 0.0}};
  for (const auto& s : settings)
    SetParam(plug, static_cast<int>(s[0]), s[1]);
}

void BM_Engine(benchmark::State& state)
{
  const int kind = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  const bool oversampling = state.range(2) != 0;
  const bool denormal = state.range(3) != 0;
  if (kind != kScalar && !IsaSupported(static_cast<EIsa>(kind)))
  {
    state.SkipWithError("instruction set not supported here");
    return;
  }

  TALVEN plug;
  SetBands(plug, oversampling);

  if (kind == kScalar)
  {
    IScalarEngine engine(plug.Targets());
    engine.Prepare(kRate, kBlock);
    engine.Reset();
    state.SetLabel("scalar");
    Run(state, plug, engine, channels, denormal);
  }
  else
  {
    IEngine engine(plug.Targets());
    engine.Prepare(kRate, kBlock, static_cast<EIsa>(kind));
    engine.Reset();
    state.SetLabel(KernelFor(engine.Isa())->name);
    Run(state, plug, engine, channels, denormal);
  }
}

BENCHMARK(BM_Engine)
  ->ArgNames({"isa", "ch", "os", "denormal"})
  ->ArgsProduct({{kScalar, static_cast<int>(EIsa::eSse2), static_cast<int>(EIsa::eAvx2),
                  static_cast<int>(EIsa::eAvx512)},
                 {1, 2},
                 {0, 1},
                 {0, 1}})
  ->MeasureProcessCPUTime();

// The widest kernel, stereo, by host block size: what a block costs beyond its frames.
void BM_EngineBlock(benchmark::State& state)
{
  const int block = static_cast<int>(state.range(0));
  TALVEN plug;
  SetBands(plug, state.range(1) != 0);
  IEngine engine(plug.Targets());
  engine.Prepare(kRate, block);
  engine.Reset();
  state.SetLabel(KernelFor(engine.Isa())->name);
  Run(state, plug, engine, 2, false, block);
}

BENCHMARK(BM_EngineBlock)->ArgNames({"block", "os"})->ArgsProduct({{64, 256, 512, 2048}, {0, 1}})->MeasureProcessCPUTime();

// What one 512-bit FMA costs on this processor when nothing waits on anything: twelve
// independent chains. The engine's widest kernel is bound by this rate times its
// operations per frame.
__attribute__((target("avx512f,fma"))) void FmaChains(long rounds, double* out)
{
  const __m512d m = _mm512_set1_pd(0.999999);
  __m512d a0 = m, a1 = m, a2 = m, a3 = m, a4 = m, a5 = m, a6 = m, a7 = m, a8 = m, a9 = m, a10 = m, a11 = m;
  for (long r = 0; r < rounds; ++r)
  {
    // each in a register of its own; the empty asm keeps the compiler from folding the chains
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a0) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a1) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a2) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a3) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a4) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a5) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a6) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a7) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a8) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a9) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a10) : "v"(m));
    asm volatile("vfmadd213pd %1, %1, %0" : "+v"(a11) : "v"(m));
  }
  const __m512d sum = _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(a0, a1), _mm512_add_pd(a2, a3)),
                                    _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(a4, a5), _mm512_add_pd(a6, a7)),
                                                  _mm512_add_pd(_mm512_add_pd(a8, a9), _mm512_add_pd(a10, a11))));
  _mm512_storeu_pd(out, sum);
}

void BM_Fma512Throughput(benchmark::State& state)
{
  if (!IsaSupported(EIsa::eAvx512))
  {
    state.SkipWithError("AVX-512 not supported here");
    return;
  }
  constexpr long kRounds = 1 << 16;
  double out[8];
  for (auto _ : state)
  {
    FmaChains(kRounds, out);
    benchmark::DoNotOptimize(out);
  }
  state.counters["ns_per_op"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRounds * 12,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Fma512Throughput)->MeasureProcessCPUTime();

// What one 512-bit load costs when nothing waits on it: from 64-byte aligned addresses, and
// 8 bytes off them, so every load straddles two cache lines as most of the half-band
// filters' shifted windows do. Sixteen loads a round over 4 KiB, in the first-level cache.
__attribute__((target("avx512f"))) void Loads512(long rounds, const double* base, std::ptrdiff_t offset)
{
  for (long r = 0; r < rounds; ++r)
  {
    const double* p = base + (r & 3) * 128 + offset;
    __m512d v;
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
      asm volatile("vmovupd %1, %0" : "=v"(v) : "m"(*reinterpret_cast<const __m512d*>(p + 8 * i)));
  }
}

void BM_Load512Throughput(benchmark::State& state)
{
  if (!IsaSupported(EIsa::eAvx512))
  {
    state.SkipWithError("AVX-512 not supported here");
    return;
  }
  constexpr long kRounds = 1 << 14;
  alignas(64) static double buffer[4 * 128 + 16 * 8 + 8];
  for (auto _ : state)
    Loads512(kRounds, buffer, state.range(0));
  state.SetLabel(state.range(0) == 0 ? "aligned" : "straddling two lines");
  state.counters["ns_per_load"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRounds * 16,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Load512Throughput)->ArgName("offset")->Arg(0)->Arg(1)->MeasureProcessCPUTime();

// The vectorised saturation curve alone, values per second.
void BM_Shape(benchmark::State& state)
{
  const EIsa isa = static_cast<EIsa>(state.range(0));
  if (!IsaSupported(isa))
  {
    state.SkipWithError("instruction set not supported here");
    return;
  }
  std::vector<double> in(1024), out(1024);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = -4.0 + 8.0 * static_cast<double>(i) / static_cast<double>(in.size());
  for (auto _ : state)
  {
    KernelFor(isa)->shape(in.data(), out.data(), static_cast<int>(in.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(KernelFor(isa)->name);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

BENCHMARK(BM_Shape)->Arg(static_cast<int>(EIsa::eSse2))->Arg(static_cast<int>(EIsa::eAvx2))->Arg(static_cast<int>(EIsa::eAvx512));

} // namespace

BENCHMARK_MAIN();
