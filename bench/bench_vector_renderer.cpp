// The renderer under the editor's load on Mesa's software OpenGL: a 790 x 213 editor with a
// background and 21 film-strip controls, drawn into a persistent framebuffer and composited.
#include "Context.h"
#include "EglTestContext.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Sizes are in editor units; the framebuffer is this size times the scale in pixels, so scale 2
// gives 1580 x 426.
constexpr int kWidth = 790, kHeight = 213; // editor units
constexpr int kControls = 21;
constexpr int kControlSize = 59;
// The strip image stacks kFrames control-sized squares vertically, so at scale 1 it is 59 x 3599
// pixels.
constexpr int kFrames = 61; // film-strip frames

// Builds a repeatable RGBA picture from each pixel's index and the seed, and the uint8_t casts
// wrap: pixel 40 with seed 1 gives red 281 mod 256 = 25. When opaque is false, every pixel whose
// index is a multiple of 5 gets alpha 128.
std::vector<std::uint8_t> Pattern(int w, int h, int seed, bool opaque)
{
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4)
  {
    const std::size_t p = i / 4;
    rgba[i] = static_cast<std::uint8_t>(p * 7 + seed);
    rgba[i + 1] = static_cast<std::uint8_t>(p / 3 + seed);
    rgba[i + 2] = static_cast<std::uint8_t>(seed * 13);
    rgba[i + 3] = static_cast<std::uint8_t>(opaque || (p % 5) ? 255 : 128);
  }
  return rgba;
}

struct Editor
{
  float scale;
  std::unique_ptr<testsupport::EglTestContext> gl;
  std::unique_ptr<vr::Context> vg;
  vr::Framebuffer* main = nullptr;
  int background = 0, strip = 0;

  explicit Editor(float s) : scale(s)
  {
    const int pw = static_cast<int>(kWidth * s), ph = static_cast<int>(kHeight * s);
    gl = std::make_unique<testsupport::EglTestContext>(pw, ph);
    // Without a GL context, vg, main and both images stay empty, and Ok() reports that.
    if (!gl->Ok())
      return;
    vg = vr::Context::Create(vr::Context::eAntialias);
    main = vg->CreateFramebuffer(pw, ph);
    const int tile = static_cast<int>(kControlSize * s);
    const std::vector<std::uint8_t> bg = Pattern(pw, ph, 1, true); // the panel picture
    background = vg->CreateImageRGBA(pw, ph, 0, bg.data());
    const std::vector<std::uint8_t> frames = Pattern(tile, tile * kFrames, 2, false);
    strip = vg->CreateImageRGBA(tile, tile * kFrames, 0, frames.data());
  }

  bool Ok() const { return vg && main && background && strip; }

  // Places controls in rows of 11, 70 units apart and 100 units down. Control 7 sits at (500, 20),
  // and control 11 starts the second row at (10, 120).
  void ControlRect(int i, float& x, float& y) const
  {
    x = 10.f + static_cast<float>(i % 11) * 70.f;
    y = 20.f + static_cast<float>(i / 11) * 100.f;
  }

  // Shifts the pattern's origin up by srcY, so the rectangle shows rows srcY to srcY + h of an
  // image imageH tall; this is how one film-strip frame is picked.
  void Image(int image, float x, float y, float w, float h, float srcY, float imageH)
  {
    vg->BeginPath();
    vg->Rect(x, y, w, h);
    vg->SetFillPaint(vr::Context::ImagePattern(x, y - srcY, w, imageH, 0.f, image, 1.f));
    vg->Fill();
  }

  // draws the controls (all, or only the one at index `only`) into the main framebuffer
  void Draw(int only, int frame)
  {
    vg->BindFramebuffer(main);
    glViewport(0, 0, main->width, main->height);
    vg->BeginFrame(kWidth, kHeight, scale);
    // With a single control, the scissor keeps even the full-size background draw below inside
    // that control's rectangle.
    if (only >= 0)
    {
      float x, y;
      ControlRect(only, x, y);
      vg->Scissor(x, y, kControlSize, kControlSize);
    }
    Image(background, 0, 0, kWidth, kHeight, 0, kHeight);
    for (int i = 0; i < kControls; ++i)
    {
      if (only >= 0 && i != only)
        continue;
      float x, y;
      ControlRect(i, x, y);
      // Each control shows a different frame, offset by its index and wrapped: frame 60 on control
      // 7 gives 67 % 61 = 6.
      const float f = static_cast<float>((frame + i) % kFrames);
      Image(strip, x, y, kControlSize, kControlSize, f * kControlSize, kControlSize * kFrames);
    }
    vg->EndFrame();
  }

  void Composite()
  {
    gl->BindAndClear();
    vg->BeginFrame(kWidth, kHeight, scale);
    Image(main->image, 0, 0, kWidth, kHeight, 0, kHeight);
    vg->EndFrame();
    // glFinish makes each measured iteration include the GL work, not just its submission.
    glFinish();
  }
};

void DirtyControlAndComposite(benchmark::State& state)
{
  Editor editor(1.f);
  if (!editor.Ok())
  {
    state.SkipWithError("no OpenGL without a display");
    return;
  }
  // One full draw fills the framebuffer with every control before the loop repaints only control
  // 7.
  editor.Draw(-1, 0);
  int frame = 0;
  for (auto _ : state)
  {
    editor.Draw(7, ++frame);
    editor.Composite();
  }
}

void FullRedrawAtScaleTwo(benchmark::State& state)
{
  Editor editor(2.f);
  if (!editor.Ok())
  {
    state.SkipWithError("no OpenGL without a display");
    return;
  }
  int frame = 0;
  for (auto _ : state)
  {
    editor.Draw(-1, ++frame);
    editor.Composite();
  }
}

} // namespace

BENCHMARK(DirtyControlAndComposite)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedrawAtScaleTwo)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
