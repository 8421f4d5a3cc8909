// The drawing backend on the headless layer: pixels read back from the composited window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "AllocationCounter.h"
#include "IGraphicsHeadless.h"
#include "RecordingGraphics.h"
#include "TestCard.h"
#include "TestPlatform.h"

using namespace iplug::igraphics;
using testsupport::RecordingDelegate;

namespace {

using RGBA = std::array<int, 4>;

// Pixels read back from the window, four bytes per pixel in R, G, B, A order, in rows of w pixels.
struct Image
{
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;

  RGBA At(int x, int y) const
  {
    // Row-major index: pixel (x, y) starts at (y * w + x) * 4, and the size_t casts keep the
    // product out of int range limits.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
  }
};

::testing::AssertionResult Near(const RGBA& actual, const RGBA& expected, int tolerance = 2)
{
  // Passes only if every channel, alpha included, is within the tolerance. On the first failing
  // channel it prints both whole colours.
  for (int c = 0; c < 4; ++c)
    if (std::abs(actual[c] - expected[c]) > tolerance)
      return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                                           << actual[3] << ") is not (" << expected[0] << ", " << expected[1] << ", "
                                           << expected[2] << ", " << expected[3] << ")";
  return ::testing::AssertionSuccess();
}

constexpr RGBA kWhite{255, 255, 255, 255};

// A control that runs whatever drawing the test gives it.
class Canvas : public IControl
{
public:
  // Draw runs the supplied function and counts its calls, so tests can check both what a frame
  // drew and how often this control was redrawn.
  Canvas(const IRect& r, std::function<void(IGraphics&)> draw) : IControl(r), mDraw(std::move(draw)) {}
  void Draw(IGraphics& g) override
  {
    ++mDraws;
    if (mDraw)
      mDraw(g);
  }
  std::function<void(IGraphics&)> mDraw;
  int mDraws = 0;
};

// Counts decodes, and shows how many images its cache holds.
class CountingHeadless : public IGraphicsHeadless
{
public:
  using IGraphicsHeadless::IGraphicsHeadless;
  APIBitmap* LoadAPIBitmap(const char* path, int scale, EResourceLocation location, const char* ext) override
  {
    // Counts before delegating, so mDecodes counts the calls that reach the decoder; the tests
    // expect repeated loads of one file to leave it at 1.
    ++mDecodes;
    return IGraphicsHeadless::LoadAPIBitmap(path, scale, location, ext);
  }
  using IGraphicsHeadless::LoadAPIBitmap;
  int CachedBitmaps() { return mBitmapCache.Size(); }
  int mDecodes = 0;
};

// A scratch directory with a 6 x 4 pixel tile stored only at double resolution.
class TileFiles
{
public:
  static constexpr int kW = 6;
  static constexpr int kH = 4;

  // The process id in the directory name keeps test processes running at the same time from
  // sharing or deleting each other's files.
  TileFiles() : mDir(std::filesystem::temp_directory_path() /
                     ("talven-drawing-" + std::to_string(testsupport::CurrentProcessId())))
  {
    std::filesystem::create_directories(mDir);
    // Each pixel is (x * 40 + 10, y * 60 + 20, 230 or 30 in a checkerboard, 255). For example,
    // pixel (5, 3) is (210, 200, 30, 255). No two pixels match, so a misplaced pixel shows up.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (const int v : {x * 40 + 10, y * 60 + 20, (x + y) % 2 ? 230 : 30, 255})
          mPixels.push_back(static_cast<uint8_t>(v));
    stbi_write_png((mDir / "tile@2x.png").c_str(), kW, kH, 4, mPixels.data(), kW * 4);
  }
  ~TileFiles() { std::filesystem::remove_all(mDir); }

  std::string Dir() const { return mDir.string(); }
  RGBA Pixel(int x, int y) const
  {
    const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    return {mPixels[i], mPixels[i + 1], mPixels[i + 2], mPixels[i + 3]};
  }

private:
  std::filesystem::path mDir;
  std::vector<uint8_t> mPixels;
};

class DrawingBackend : public ::testing::Test
{
protected:
  // a surface of w x h editor units; null (and the test skipped) only without an EGL display
  template <class T = IGraphicsHeadless>
  std::unique_ptr<T> Open(int w, int h, float scale = 1.f)
  {
    auto g = std::make_unique<T>(mDelegate, w, h, 60, scale);
    std::string error;
    // A failed InitSurface is expected only when the error mentions EGL; any other failure also
    // fails the test through the expectation below.
    if (!g->InitSurface(&error))
    {
      mSkipReason = error;
      EXPECT_NE(error.find("EGL"), std::string::npos) << error;
      return nullptr;
    }
    g->AddResourceDirectory(kTestCardFontDir);
    return g;
  }

  // a canvas over the whole editor, drawn in one frame and read back
  Image Draw(IGraphicsHeadless& g, std::function<void(IGraphics&)> draw)
  {
    // Each call attaches another full-size canvas and leaves earlier ones attached; every test
    // here calls it once per surface.
    g.AttachControl(new Canvas(g.GetBounds(), std::move(draw)));
    g.RunFrame();
    return Read(g);
  }

  static Image Read(IGraphicsHeadless& g)
  {
    Image image;
    // Reads the composited window, so the size is in physical pixels: the editor size times the
    // scale.
    EXPECT_TRUE(g.ReadWindowPixels(image.px, image.w, image.h));
    return image;
  }

  RecordingDelegate mDelegate;
  std::string mSkipReason;
};

// GTEST_SKIP returns from the test body, so nothing after a failed open runs; the caller's
// semicolon ends the last statement.
#define OPEN_OR_SKIP(var, ...)                                                                                \
  auto var = Open(__VA_ARGS__);                                                                               \
  if (!var)                                                                                                   \
  GTEST_SKIP() << "no headless GL: " << mSkipReason

// --- the test card ---

struct CardProbe
{
  const char* what;
  float x, y; // editor units
  RGBA expected;
};

// Points are in editor units and are scaled for each render. Quarter black over white gives 255 *
// 0.75, about 191, in each colour channel. The star probes expect the centres to differ by fill
// rule while the arms match.
constexpr CardProbe kCardProbes[] = {
  {"background", 5.f, 5.f, kWhite},
  {"red rectangle", 70.f, 45.f, {255, 0, 0, 255}},
  {"blue circle", 200.f, 50.f, {0, 0, 255, 255}},
  {"non-zero star centre", 70.f, 170.f, {0, 160, 0, 255}},
  {"non-zero star arm", 70.f, 130.f, {0, 160, 0, 255}},
  {"even-odd star centre", 190.f, 170.f, kWhite},
  {"even-odd star arm", 190.f, 130.f, {0, 160, 0, 255}},
  {"outside both stars", 130.f, 120.f, kWhite},
  {"thick line", 320.f, 160.f, {0, 0, 0, 255}},
  {"quarter black", 70.f, 255.f, {191, 191, 191, 255}},
};

TEST_F(DrawingBackend, TestCardAtScalesOneAndTwo)
{
  for (const float scale : {1.f, 2.f})
  {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    std::string error;
    // A failed render skips the whole test, including the other scale.
    if (!RenderTestCard(scale, px, w, h, error))
      GTEST_SKIP() << error;
    ASSERT_EQ(w, static_cast<int>(kTestCardWidth * scale));
    ASSERT_EQ(h, static_cast<int>(kTestCardHeight * scale));
    const Image card{w, h, px};
    for (const CardProbe& p : kCardProbes)
      EXPECT_TRUE(Near(card.At(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale)), p.expected, 3))
        << p.what << " at scale " << scale;
  }
}

TEST_F(DrawingBackend, EdgesAreAntialiasedOverAboutOnePixel)
{
  OPEN_OR_SKIP(g, 100, 60);
  const Image image = Draw(*g, [](IGraphics& gr) {
    gr.FillRect(kColorWhite, gr.GetBounds());
    gr.FillRect(kColorBlack, IRect(10.5f, 10.f, 40.f, 50.f)); // left edge through pixel 10's centre
    gr.FillCircle(kColorBlack, 70.f, 30.f, 20.f);
  });
  EXPECT_TRUE(Near(image.At(9, 30), kWhite));
  // The left edge at 10.5 covers half of pixel column 10, so it reads about 128 grey, with a wide
  // tolerance for the filter's shape.
  EXPECT_TRUE(Near(image.At(10, 30), {128, 128, 128, 255}, 20));
  EXPECT_TRUE(Near(image.At(11, 30), {0, 0, 0, 255}));
  // in row 42 the circle's right edge crosses x = 85.6: the ink fades there, not in a step
  int partial = 0;
  // Along row 42, pixels up to 83 must be inked and pixels from 87 on must be clear. Only one to
  // three pixels between them may be partial, so the edge is neither hard nor smeared wider.
  for (int x = 80; x <= 90; ++x)
  {
    const int v = image.At(x, 42)[0];
    partial += v > 10 && v < 245;
    if (x >= 87)
    {
      EXPECT_GT(v, 245) << x;
    }
    if (x <= 83)
    {
      EXPECT_LT(v, 10) << x;
    }
  }
  EXPECT_GE(partial, 1);
  EXPECT_LE(partial, 3);
}

TEST_F(DrawingBackend, StrokeCoverageMatchesItsWidth)
{
  struct Case
  {
    float thickness;
    float y;
  };
  // y = 10.5 centres a 1-pixel line on a pixel row, and y = 85 puts it on a row boundary, split
  // over two rows. The summed ink must come out the same in both cases.
  const Case cases[] = {{1.f, 10.5f}, {3.f, 30.f}, {10.f, 60.f}, {1.f, 85.f}};
  OPEN_OR_SKIP(g, 100, 100);
  const Image image = Draw(*g, [&](IGraphics& gr) {
    gr.FillRect(kColorWhite, gr.GetBounds());
    for (const Case& c : cases)
      gr.DrawLine(kColorBlack, 10.f, c.y, 90.f, c.y, nullptr, c.thickness);
  });
  for (const Case& c : cases)
  {
    // the ink summed down one column is the line's width, wherever the line sits on the pixel grid
    double ink = 0.0;
    // Seventeen rows around the line cover even the 10-pixel stroke. Each row adds its darkness
    // from 0 to 1, so a fully inked row counts as 1.
    for (int y = static_cast<int>(c.y) - 8; y <= static_cast<int>(c.y) + 8; ++y)
      ink += (255 - image.At(50, y)[0]) / 255.0;
    // The tolerance grows with the width: 0.25 for width 1 and 1.6 for width 10.
    EXPECT_NEAR(ink, c.thickness, 0.15 * c.thickness + 0.1) << "width " << c.thickness << " at y " << c.y;
  }
}

// --- bitmaps ---

TEST_F(DrawingBackend, DoubleResolutionImageBlitsPixelForPixelAtScaleTwo)
{
  TileFiles files;
  OPEN_OR_SKIP(g, 20, 20, 2.f);
  g->AddResourceDirectory(files.Dir());
  const IBitmap tile = g->LoadBitmap("tile.png", 1, false, 1);
  ASSERT_TRUE(tile.IsValid());
  // only the @2x file exists: it reports half its pixel size
  EXPECT_EQ(tile.W(), TileFiles::kW / 2);
  EXPECT_EQ(tile.H(), TileFiles::kH / 2);
  EXPECT_EQ(tile.GetScale(), 2.f);

  const Image image = Draw(*g, [&](IGraphics& gr) {
    gr.DrawBitmap(tile, IRect(2.f, 3.f, 2.f + static_cast<float>(tile.W()), 3.f + static_cast<float>(tile.H())), 0, 0);
  });
  // Drawn at (2, 3) in editor units, the tile lands at pixel (4, 6) at scale 2, with each file
  // pixel on one window pixel.
  for (int y = 0; y < TileFiles::kH; ++y)
    for (int x = 0; x < TileFiles::kW; ++x)
      EXPECT_TRUE(Near(image.At(4 + x, 6 + y), files.Pixel(x, y), 1)) << x << ", " << y;
  // Nothing else is drawn, so the window stays fully transparent just left of the tile.
  EXPECT_EQ(image.At(3, 6)[3], 0);
}

TEST_F(DrawingBackend, BitmapWithQuarterWeightDrawsAtQuarterOpacity)
{
  TileFiles files;
  OPEN_OR_SKIP(g, 20, 20, 2.f);
  g->AddResourceDirectory(files.Dir());
  const IBitmap tile = g->LoadBitmap("tile.png", 1, false, 1);
  const IBlendInfo quarter(eBlendSrcOver, 0.25f);
  const Image image = Draw(*g, [&](IGraphics& gr) {
    gr.FillRect(kColorWhite, gr.GetBounds());
    // The 3 x 2 unit rectangle fills 6 x 4 pixels, so window row 1 is file row 1.
    gr.DrawBitmap(tile, IRect(0.f, 0.f, 3.f, 2.f), 0, 0, &quarter);
  });
  for (int x = 0; x < TileFiles::kW; ++x)
  {
    const RGBA src = files.Pixel(x, 1);
    RGBA expected{};
    for (int c = 0; c < 3; ++c)
      expected[static_cast<size_t>(c)] = static_cast<int>(std::lround(0.25 * src[static_cast<size_t>(c)] + 0.75 * 255));
    expected[3] = 255;
    EXPECT_TRUE(Near(image.At(x, 1), expected)) << x;
  }
}

TEST_F(DrawingBackend, EveryBlendMethodComposesAsItsFactorsSay)
{
  // premultiplied source red at alpha 0.8 onto destination blue at alpha 0.4
  constexpr double as = 0.8, ad = 0.4;
  struct Case
  {
    EBlendMethod method;
    double fs, fd; // source and destination factors for these alphas
  };
  // SrcOver, for example, expects red 0.8 * 1 = 0.8, or 204; blue 0.4 * 0.2 = 0.08, or 20; and
  // alpha 0.88, or 224. Add sums to 1.2, which the expected alpha clamps to 1.
  const Case cases[] = {
    {eBlendSrcOver, 1.0, 1.0 - as}, {eBlendSrcIn, ad, 0.0},          {eBlendSrcOut, 1.0 - ad, 0.0},
    {eBlendSrcAtop, ad, 1.0 - as},  {eBlendDstOver, 1.0 - ad, 1.0},  {eBlendDstIn, 0.0, as},
    {eBlendDstOut, 0.0, 1.0 - as},  {eBlendDstAtop, 1.0 - ad, as},   {eBlendAdd, as, ad},
    {eBlendXor, 1.0 - ad, 1.0 - as},
  };
  // Ten 10-pixel cells side by side, one per method, each probed at its centre.
  OPEN_OR_SKIP(g, 10 * 10, 10);
  const Image image = Draw(*g, [&](IGraphics& gr) {
    for (int i = 0; i < 10; ++i)
    {
      const IRect cell(10.f * i, 0.f, 10.f * i + 10.f, 10.f);
      const IBlendInfo blend(cases[i].method, 1.f);
      // IColor takes alpha first: 102 is 0.4 of 255 on blue, and 204 below is 0.8 on red.
      gr.FillRect(IColor(102, 0, 0, 255), cell);
      gr.FillRect(IColor(204, 255, 0, 0), cell, &blend);
    }
  });
  for (int i = 0; i < 10; ++i)
  {
    const Case& c = cases[i];
    // Expected channels are premultiplied: each colour is its alpha times its factor, and alpha is
    // the sum of both terms, capped at 1.
    const double r = as * c.fs;
    const double b = ad * c.fd;
    const double a = std::min(1.0, as * c.fs + ad * c.fd);
    const RGBA expected{static_cast<int>(std::lround(r * 255)), 0, static_cast<int>(std::lround(b * 255)),
                        static_cast<int>(std::lround(a * 255))};
    EXPECT_TRUE(Near(image.At(10 * i + 5, 5), expected, 3)) << "method " << c.method;
  }
}

TEST_F(DrawingBackend, FramebufferImageDrawsAsABitmap)
{
  OPEN_OR_SKIP(g, 100, 50);
  ILayerPtr kept;
  const Image image = Draw(*g, [&](IGraphics& gr) {
    auto& backend = static_cast<IGraphicsNanoVG&>(gr);
    gr.FillRect(kColorWhite, gr.GetBounds());
    // Drawing between StartLayer and EndLayer goes into the layer rather than the window: red over
    // the top half, blue below.
    backend.StartLayer(IRect(10.f, 10.f, 30.f, 30.f));
    gr.FillRect(kColorRed, IRect(10.f, 10.f, 30.f, 20.f));
    gr.FillRect(kColorBlue, IRect(10.f, 20.f, 30.f, 30.f));
    kept = backend.EndLayer();
    ASSERT_TRUE(kept);
    // drawn elsewhere: the layer's own place shows none of it
    const IBitmap bitmap(kept->GetAPIBitmap(), 1, false, "");
    gr.DrawBitmap(bitmap, IRect(60.f, 10.f, 80.f, 30.f), 0, 0);
  });
  EXPECT_TRUE(Near(image.At(20, 15), kWhite));
  // Drawn at x 60..80, the layer's top half reads red at y 12 and its bottom half reads blue at y
  // 27.
  EXPECT_TRUE(Near(image.At(70, 12), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(image.At(70, 27), {0, 0, 255, 255}));
  // the framebuffer goes with its GL context current
  g->ActivateDrawContext();
  kept.reset();
  g->DeactivateDrawContext();
}

// --- text, clipping, frames ---

TEST_F(DrawingBackend, TextBoundsContainTheTextsInk)
{
  for (const float scale : {1.f, 2.f})
  {
    OPEN_OR_SKIP(g, 200, 60, scale);
    ASSERT_TRUE(g->LoadFont(kTestCardFontID, kTestCardFontFile));
    const ITextStyle style(24.f, kColorBlack, kTestCardFontID, eAlignNear, eAlignTop);
    const IRect box(20.f, 10.f, 180.f, 50.f);
    IRect bounds = box;
    // MeasureText writes the text's extent into bounds; with near and top alignment, its corner
    // stays at the box's corner.
    const float width = g->MeasureText(style, "110 Hz", bounds);
    EXPECT_GT(width, 40.f);
    EXPECT_NEAR(bounds.L, box.L, 1.f);
    EXPECT_NEAR(bounds.T, box.T, 1.f);
    const Image image = Draw(*g, [&](IGraphics& gr) {
      gr.FillRect(kColorWhite, gr.GetBounds());
      gr.DrawText(style, "110 Hz", box);
    });
    // Bounds are in editor units. Padding them by one unit for antialiasing and scaling them gives
    // the pixel rectangle that every inked pixel's centre must fall in.
    const IRect inked = bounds.Padded(1.f).Scaled(scale);
    int ink = 0;
    for (int y = 0; y < image.h; ++y)
      for (int x = 0; x < image.w; ++x)
        if (image.At(x, y)[0] < 250)
        {
          ++ink;
          EXPECT_TRUE(inked.Contains(x + 0.5f, y + 0.5f)) << x << ", " << y << " at scale " << scale;
        }
    // The minimum ink count grows with the pixel area, which is scale squared.
    EXPECT_GT(ink, 50 * scale * scale);
  }
}

TEST_F(DrawingBackend, PreparedRegionClipsDrawing)
{
  OPEN_OR_SKIP(g, 60, 60, 2.f);
  const Image image = Draw(*g, [](IGraphics& gr) {
    // The region 10..30 x 20..25 is 20..60 x 40..50 in pixels at scale 2, and the full-window fill
    // must stay inside it.
    gr.PrepareRegion(IRect(10.f, 20.f, 30.f, 25.f));
    gr.FillRect(kColorRed, gr.GetBounds());
  });
  EXPECT_TRUE(Near(image.At(20, 40), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(image.At(59, 49), {255, 0, 0, 255}));
  // These are one pixel beyond each edge of the region (left, right, above and below), and all
  // must stay transparent.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{19, 45}, {60, 45}, {40, 39}, {40, 50}})
    EXPECT_EQ(image.At(x, y)[3], 0) << x << ", " << y;
}

TEST_F(DrawingBackend, MainFramebufferKeepsWhatADirtyAreaDoesNotRedraw)
{
  OPEN_OR_SKIP(g, 100, 40);
  IColor left = kColorRed, right = kColorBlue;
  auto* a = new Canvas(IRect(0.f, 0.f, 40.f, 40.f), [&](IGraphics& gr) { gr.FillRect(left, IRect(0.f, 0.f, 40.f, 40.f)); });
  auto* b = new Canvas(IRect(60.f, 0.f, 100.f, 40.f), [&](IGraphics& gr) { gr.FillRect(right, IRect(60.f, 0.f, 100.f, 40.f)); });
  g->AttachControl(a);
  g->AttachControl(b);
  // The first frame draws both canvases. Changing the captured colours afterwards marks nothing
  // dirty by itself.
  ASSERT_TRUE(g->RunFrame());
  left = kColorGreen;
  right = kColorYellow;
  // Only b is marked, so the second frame redraws b in yellow and leaves a's red pixels in the
  // framebuffer.
  b->MarkDirty(false);
  ASSERT_TRUE(g->RunFrame());
  EXPECT_EQ(a->mDraws, 1);
  EXPECT_EQ(b->mDraws, 2);
  const Image image = Read(*g);
  EXPECT_TRUE(Near(image.At(10, 20), {255, 0, 0, 255}));   // frame 1's pixels
  EXPECT_TRUE(Near(image.At(90, 20), {255, 255, 0, 255})); // frame 2's
  EXPECT_FALSE(g->RunFrame()); // nothing dirty, nothing drawn
}

TEST_F(DrawingBackend, CompositeHonoursTheWindowTranslation)
{
  for (const float dx : {0.f, 10.f})
  {
    OPEN_OR_SKIP(g, 60, 40);
    // A translation of (dx, dx / 2) moves the 20 x 20 square's corner to (dx, dx / 2), which is
    // (10, 5) in the second round.
    g->SetTranslation(dx, dx / 2.f);
    const Image image = Draw(*g, [](IGraphics& gr) { gr.FillRect(kColorRed, IRect(0.f, 0.f, 20.f, 20.f)); });
    const int x = static_cast<int>(dx), y = static_cast<int>(dx / 2.f);
    EXPECT_TRUE(Near(image.At(x + 1, y + 1), {255, 0, 0, 255})) << dx;
    EXPECT_TRUE(Near(image.At(x + 18, y + 18), {255, 0, 0, 255})) << dx;
    // x + 25 is 5 pixels past the square's right edge, so that pixel must stay untouched.
    EXPECT_EQ(image.At(x + 25, y + 10)[3], 0) << dx;
    if (dx > 0.f)
    {
      // The area left of the shifted square is transparent too, which shows the square was moved
      // rather than stretched.
      EXPECT_EQ(image.At(x - 2, y + 10)[3], 0);
    }
  }
}

TEST_F(DrawingBackend, ScreenScaleChangeRedrawsAtTheNewPixelSize)
{
  OPEN_OR_SKIP(g, 50, 30);
  g->AttachControl(new Canvas(g->GetBounds(), [](IGraphics& gr) { gr.FillRect(kColorBlue, IRect(10.f, 10.f, 20.f, 20.f)); }));
  g->RunFrame();
  g->SetScreenScale(2.f);
  // RunFrame must report a redraw after the scale change, even though no control was marked dirty.
  EXPECT_TRUE(g->RunFrame());
  const Image image = Read(*g);
  // 50 x 30 editor units at scale 2 read back as 100 x 60 pixels, with the square at 20..40; (45,
  // 25) lies outside it.
  ASSERT_EQ(image.w, 100);
  ASSERT_EQ(image.h, 60);
  EXPECT_TRUE(Near(image.At(25, 25), {0, 0, 255, 255}));
  EXPECT_EQ(image.At(45, 25)[3], 0);
}

TEST_F(DrawingBackend, SteadyFramesAllocateNothing)
{
  OPEN_OR_SKIP(g, 200, 100);
  auto* knob = new Canvas(IRect(20.f, 20.f, 79.f, 79.f), [](IGraphics& gr) { gr.FillCircle(kColorRed, 49.5f, 49.5f, 25.f); });
  g->AttachControl(new Canvas(g->GetBounds(), [](IGraphics& gr) { gr.FillRect(kColorGray, gr.GetBounds()); }));
  g->AttachControl(knob);
  // Warm-up frames let caches and buffers grow before counting starts, so only a steady frame's
  // allocations are measured.
  for (int i = 0; i < 3; ++i)
  {
    knob->MarkDirty(false);
    g->RunFrame();
  }
  knob->MarkDirty(false);
  // Allocations are counted only while the scope lives, which covers this one frame with the knob
  // dirty.
  const testsupport::AllocationScope scope;
  EXPECT_TRUE(g->RunFrame());
  EXPECT_EQ(scope.Count(), 0u);
}

// --- caches and the backend's answers ---

TEST_F(DrawingBackend, EachInstanceDecodesOnceAndKeepsItsOwnImages)
{
  TileFiles files;
  // Only the first open decides the skip; once it succeeds, the second open must succeed too.
  auto first = Open<CountingHeadless>(20, 20, 2.f);
  if (!first)
    GTEST_SKIP() << mSkipReason;
  auto second = Open<CountingHeadless>(20, 20, 2.f);
  ASSERT_TRUE(second);
  const auto load = [&](CountingHeadless& g) {
    g.AddResourceDirectory(files.Dir());
    const IBitmap tile = g.LoadBitmap("tile.png", 1, false, 1);
    // A second load and the scaled lookup return the same decoded image, and the decoder was
    // reached only once.
    EXPECT_EQ(g.LoadBitmap("tile.png", 1, false, 1).GetAPIBitmap(), tile.GetAPIBitmap());
    EXPECT_EQ(g.GetScaledBitmap(tile).GetAPIBitmap(), tile.GetAPIBitmap());
    EXPECT_EQ(g.mDecodes, 1);
    return tile;
  };
  const IBitmap a = load(*first);
  const IBitmap b = load(*second);
  // Each instance decodes its own copy, so the two images are distinct.
  EXPECT_NE(a.GetAPIBitmap(), b.GetAPIBitmap());

  const auto drawTile = [&](CountingHeadless& g, const IBitmap& tile) {
    // The 3 x 2 unit rectangle covers 6 x 4 pixels at scale 2, so window pixel (5, 3) is file
    // pixel (5, 3) = (210, 200, 30, 255).
    auto* canvas = new Canvas(g.GetBounds(), [tile](IGraphics& gr) { gr.DrawBitmap(tile, IRect(0.f, 0.f, 3.f, 2.f), 0, 0); });
    g.AttachControl(canvas);
    g.RunFrame();
    return Read(g).At(5, 3);
  };
  EXPECT_TRUE(Near(drawTile(*first, a), files.Pixel(5, 3), 1));
  // closing one editor empties its cache and leaves the other's images alone
  first->CloseWindow();
  EXPECT_EQ(first->CachedBitmaps(), 0);
  EXPECT_EQ(second->CachedBitmaps(), 1);
  EXPECT_TRUE(Near(drawTile(*second, b), files.Pixel(5, 3), 1));
}

TEST_F(DrawingBackend, BackendAnswers)
{
  OPEN_OR_SKIP(g, 10, 10);
  struct Ext
  {
    const char* ext;
    bool supported;
  };
  // Extensions match regardless of case. gif, the empty string and null are all refused.
  for (const Ext& e : {Ext{"png", true}, Ext{"PNG", true}, Ext{"jpg", true}, Ext{"JPEG", true}, Ext{"gif", false},
                       Ext{"", false}})
    EXPECT_EQ(g->BitmapExtSupported(e.ext), e.supported) << e.ext;
  EXPECT_FALSE(g->BitmapExtSupported(nullptr));
  Draw(*g, [](IGraphics& gr) { gr.FillRect(kColorWhite, gr.GetBounds()); });
  // GetPoint answers black even over a white fill and far outside the surface, so its answer does
  // not follow the drawn pixels.
  EXPECT_EQ(g->GetPoint(5, 5), kColorBlack);
  EXPECT_EQ(g->GetPoint(-100, 1000), kColorBlack);
  EXPECT_STREQ(g->GetDrawingAPIStr(), "NanoVG | GL2");
  // Alpha is channel 3, the last of R, G, B, A.
  EXPECT_EQ(g->AlphaChannel(), 3);
  EXPECT_TRUE(g->FlippedBitmap());
  EXPECT_NE(g->GetDrawContext(), nullptr);
}

TEST_F(DrawingBackend, FontsWithoutTrueTypeTablesAreRefused)
{
  OPEN_OR_SKIP(g, 10, 10);
  // 4096 copies of one byte contain no font tables, so loading them fails.
  const std::vector<uint8_t> garbage(4096, 0x5a);
  EXPECT_FALSE(g->LoadFont("garbage", garbage.data(), static_cast<int>(garbage.size())));
  EXPECT_FALSE(g->LoadFont("missing", "no-such-font.ttf"));
  EXPECT_TRUE(g->LoadFont(kTestCardFontID, kTestCardFontFile));
  IRect bounds(0.f, 0.f, 10.f, 10.f);
  // The refused font's name stays unusable: measuring text with it gives width 0.
  EXPECT_EQ(g->MeasureText(ITextStyle(12.f, kColorBlack, "garbage"), "x", bounds), 0.f);
}

TEST_F(DrawingBackend, SurfaceLargerThanGLAllowsFailsCleanly)
{
  RecordingDelegate dlg;
  // A surface a million units wide is larger than GL accepts. Construction succeeds, and the
  // failure comes from InitSurface, with a message.
  IGraphicsHeadless g(dlg, 1000000, 10);
  std::string error;
  EXPECT_FALSE(g.InitSurface(&error));
  EXPECT_FALSE(error.empty());
  std::vector<uint8_t> px;
  int w = -1, h = -1;
  // After the failed init, readback and frames return false rather than working with no surface.
  EXPECT_FALSE(g.ReadWindowPixels(px, w, h));
  EXPECT_FALSE(g.RunFrame());
}

} // namespace
