// The drawing backend on the headless layer (Mesa's software renderer): an editor of the
// plug-in's size with a background and 21 film-strip controls. Each iteration is one frame
// cycle (dirty areas, draw, composite) and waits for GL to finish, as a buffer swap would.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "IControl.h"
#include "IGraphicsEditorDelegate.h"
#include "IGraphicsHeadless.h"

using namespace iplug::igraphics;

namespace {

// Sizes in editor units; the artwork is drawn at twice these, so a knob frame is 118 pixels
// square.
constexpr int kEditorW = 790;
constexpr int kEditorH = 213;
constexpr int kKnob = 59;       // frame size in editor units
constexpr int kKnobFrames = 101;
constexpr int kColumns = 7;
constexpr int kRows = 3;

// A delegate with no parameters whose parameter-change callbacks do nothing.
class BenchDelegate : public IGEditorDelegate
{
public:
  BenchDelegate() : IGEditorDelegate(0) {}
  void BeginUIParamChange(int) override {}
  void EndUIParamChange(int) override {}
};

// A film-strip knob without a parameter: the frame follows its value.
class StripControl : public IControl
{
public:
  StripControl(float x, float y, const IBitmap& strip)
    : IControl(IRect(x, y, x + static_cast<float>(strip.FW()), y + static_cast<float>(strip.FH()))), mStrip(strip)
  {
  }
  void Draw(IGraphics& g) override
  {
    // Rounds the value onto one of N frames and adds one, so value 0 draws frame 1, 0.5 draws
    // frame 51 and 1 draws frame 101.
    const int frame = static_cast<int>(GetValue() * (mStrip.N() - 1) + 0.5) + 1;
    g.DrawBitmap(mStrip, GetRECT(), frame, &GetBlend());
  }

private:
  IBitmap mStrip;
};

// Counts every call of this overload; the using-declaration keeps the base's other LoadAPIBitmap
// overloads visible.
class CountingHeadless : public IGraphicsHeadless
{
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  using IGraphicsHeadless::LoadAPIBitmap;
  APIBitmap* LoadAPIBitmap(const char* path, int scale, EResourceLocation location, const char* ext) override
  {
    ++mDecodes;
    return IGraphicsHeadless::LoadAPIBitmap(path, scale, location, ext);
  }
  int mDecodes = 0;
};

// Synthetic artwork stored, like the plug-in's, only at double resolution.
class Artwork
{
public:
  // The process id in the directory name keeps simultaneous runs from writing into each other's
  // artwork.
  Artwork() : mDir(std::filesystem::temp_directory_path() / ("talven-bench-drawing-" + std::to_string(::getpid())))
  {
    std::filesystem::create_directories(mDir);
    // Lowest compression keeps writing the large strip quick.
    stbi_write_png_compression_level = 1;
    Write("BG@2x.png", 2 * kEditorW, 2 * kEditorH, [](int x, int y) {
      return std::array<int, 4>{60 + x % 40, 70 + y % 50, 90, 255};
    });
    const int side = 2 * kKnob;
    // 101 frames of 118 x 118 stacked vertically; the disc's green channel is twice the frame
    // number, so every frame differs.
    Write("KNOB@2x.png", side, side * kKnobFrames, [side](int x, int y) {
      const int frame = y / side;
      const double dx = x - side / 2.0, dy = y % side - side / 2.0;
      const bool inside = dx * dx + dy * dy < side * side / 4.2;
      return std::array<int, 4>{inside ? 200 : 0, inside ? 2 * frame : 0, inside ? 40 : 0, inside ? 255 : 0};
    });
  }
  ~Artwork() { std::filesystem::remove_all(mDir); }
  std::string Dir() const { return mDir.string(); }

private:
  template <class F>
  void Write(const char* name, int w, int h, F pixel)
  {
    // Sized in size_t so the row and channel arithmetic cannot overflow int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
        const auto p = pixel(x, y);
        for (size_t c = 0; c < 4; ++c)
          px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + c] =
            static_cast<uint8_t>(p[c]);
      }
    stbi_write_png((mDir / name).c_str(), w, h, 4, px.data(), w * 4);
  }

  std::filesystem::path mDir;
};

const Artwork& SharedArtwork()
{
  // Written once per process on first use, shared by both benchmarks and deleted at exit.
  static const Artwork artwork;
  return artwork;
}

struct Editor
{
  BenchDelegate delegate;
  std::unique_ptr<CountingHeadless> g;
  std::vector<StripControl*> knobs;

  explicit Editor(float scale)
  {
    g = std::make_unique<CountingHeadless>(delegate, kEditorW, kEditorH, 60, scale);
    std::string error;
    // On failure the surface pointer is reset; each benchmark checks it and skips.
    if (!g->InitSurface(&error))
    {
      std::fprintf(stderr, "bench_drawing: %s\n", error.c_str());
      g.reset();
      return;
    }
    g->AddResourceDirectory(SharedArtwork().Dir());
    g->AttachBackground("BG.png");
    const IBitmap strip = g->LoadBitmap("KNOB.png", kKnobFrames);
    // Seven columns 110 apart by three rows 68 apart, stored row by row: knobs[10] is row 1,
    // column 3, at (350, 76).
    for (int i = 0; i < kColumns * kRows; ++i)
    {
      const float x = 20.f + static_cast<float>(i % kColumns) * 110.f;
      const float y = 8.f + static_cast<float>(i / kColumns) * 68.f;
      knobs.push_back(static_cast<StripControl*>(g->AttachControl(new StripControl(x, y, strip))));
    }
    // One frame drawn and finished before timing, so first loads and uploads stay out of the
    // measured loop.
    g->RunFrame();
    g->FinishDrawing();
  }
};

void ReportDecodes(benchmark::State& state, const Editor& editor, int decodesBefore)
{
  // kAvgIterations divides the decodes made since the baseline by the iteration count.
  state.counters["decodes_per_frame"] =
    benchmark::Counter(editor.g->mDecodes - decodesBefore, benchmark::Counter::kAvgIterations);
}

// One knob moved: its 59 x 59 area redrawn (background and knob), then the composite.
void BM_DirtyKnobScale1(benchmark::State& state)
{
  Editor editor(1.f);
  if (!editor.g)
    return state.SkipWithError("no headless GL");
  // Baseline taken after construction, so only decodes inside the loop are reported.
  const int decodes = editor.g->mDecodes;
  double value = 0.0;
  for (auto _ : state)
  {
    // Steps by 0.01 and wraps to 0 past 0.99, so the drawn frame changes on every iteration.
    value = value > 0.99 ? 0.0 : value + 0.01;
    editor.knobs[10]->SetValue(value);
    // Only this knob's area is marked, so the frame redraws just that region.
    editor.knobs[10]->MarkDirty(false);
    editor.g->RunFrame();
    editor.g->FinishDrawing();
  }
  ReportDecodes(state, editor, decodes);
}
BENCHMARK(BM_DirtyKnobScale1)->Unit(benchmark::kMillisecond);

// Everything redrawn at draw scale 2 (1580 x 426 pixels), then the composite.
void BM_FullRedrawScale2(benchmark::State& state)
{
  Editor editor(2.f);
  if (!editor.g)
    return state.SkipWithError("no headless GL");
  const int decodes = editor.g->mDecodes;
  for (auto _ : state)
  {
    // The whole editor is marked dirty each iteration, so every frame redraws background and all
    // 21 knobs.
    editor.g->MarkAllDirty();
    editor.g->RunFrame();
    editor.g->FinishDrawing();
  }
  ReportDecodes(state, editor, decodes);
}
BENCHMARK(BM_FullRedrawScale2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
