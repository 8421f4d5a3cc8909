// The renderer's text on the CPU: laying out text whose glyphs are in the atlas (every frame),
// measuring it, and rasterising it into an empty atlas (first frame, or after a reset).
#include "FontStore.h"
#include "GlyphAtlas.h"
#include "TextLayout.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const char* const kLabels[] = {"110 Hz", "High-Mid Frequency 3.52 kHz, Q 0.71, +4.5 dB"};

struct Text
{
  vr::FontStore fonts;
  vr::GlyphAtlas atlas;
  vr::TextLayout layout{fonts, atlas};
  int font = -1;
  Text()
  {
    std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    font = fonts.AddFont("Roboto-Regular", bytes.data(), bytes.size(), 0);
  }
};

// args: label index, device scale
void CachedLayout(benchmark::State& state)
{
  Text text;
  const vr::DeviceMapping device{float(state.range(1))};
  const char* label = kLabels[state.range(0)];
  text.layout.Layout({text.font, 24.f}, device, 10.f, 40.f, label);
  for (auto _ : state)
    benchmark::DoNotOptimize(text.layout.Layout({text.font, 24.f}, device, 10.f, 40.f, label));
  state.SetLabel(text.font < 0 ? "no font" : label);
}
BENCHMARK(CachedLayout)->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({1, 2});

void Measure(benchmark::State& state)
{
  Text text;
  vr::TextBounds bounds;
  for (auto _ : state)
    benchmark::DoNotOptimize(text.layout.Measure({text.font, 24.f}, {}, 10.f, 40.f, kLabels[state.range(0)], bounds));
}
BENCHMARK(Measure)->Arg(0)->Arg(1);

void RasteriseIntoEmptyAtlas(benchmark::State& state)
{
  Text text;
  const vr::DeviceMapping device{float(state.range(1))};
  for (auto _ : state)
  {
    text.atlas.Reset();
    benchmark::DoNotOptimize(text.layout.Layout({text.font, 24.f}, device, 10.f, 40.f, kLabels[state.range(0)]));
  }
}
BENCHMARK(RasteriseIntoEmptyAtlas)->Args({0, 1})->Args({0, 2})->Args({1, 2});

} // namespace

BENCHMARK_MAIN();
