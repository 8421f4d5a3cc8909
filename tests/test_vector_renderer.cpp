// Pixel tests of the vector renderer on Mesa's software OpenGL, no display needed.
#include "AllocationCounter.h"
#include "Context.h"
#include "EglTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using Rgba = std::array<int, 4>;

constexpr int kSize = 64;

class VectorRendererTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGL = std::make_unique<testsupport::EglTestContext>(kSize, kSize);
    if (!mGL->Ok())
      GTEST_SKIP() << "no OpenGL without a display here: " << mGL->Error();
    mVG = vr::Context::Create(vr::Context::eAntialias);
    ASSERT_NE(mVG, nullptr);
  }

  void Begin(float dpr = 1.f, Rgba clear = {0, 0, 0, 0})
  {
    mGL->BindAndClear(clear[0], clear[1], clear[2], clear[3]);
    mVG->BeginFrame(kSize / dpr, kSize / dpr, dpr);
  }

  // ends the frame and reads the target back
  void End()
  {
    mVG->EndFrame();
    mPixels = mGL->Read();
  }

  Rgba At(int x, int y) const
  {
    const std::uint8_t* p = &mPixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  void FillRect(float x, float y, float w, float h, vr::Color color)
  {
    mVG->BeginPath();
    mVG->Rect(x, y, w, h);
    mVG->SetFillColor(color);
    mVG->Fill();
  }

  std::unique_ptr<testsupport::EglTestContext> mGL;
  std::unique_ptr<vr::Context> mVG;
  std::vector<std::uint8_t> mPixels;
};

void ExpectNear(const Rgba& actual, const Rgba& expected, int tolerance, const char* what)
{
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(actual[c], expected[c], tolerance) << what << " channel " << c;
}

const vr::Color kWhite{1.f, 1.f, 1.f, 1.f};
const vr::Color kRed{1.f, 0.f, 0.f, 1.f};

// An edge at a fractional position covers the pixel it cuts by the covered fraction, at any pixel ratio.
TEST_F(VectorRendererTest, RectEdgesCoverCutPixelsByTheirCoveredFraction)
{
  struct Case
  {
    float dpr;
    float left, right; // device pixels
  };
  for (const Case& c : {Case{1.f, 10.3f, 30.7f}, Case{2.f, 10.3f, 30.7f}, Case{1.f, 12.5f, 20.25f}})
  {
    Begin(c.dpr);
    FillRect(c.left / c.dpr, 8.f / c.dpr, (c.right - c.left) / c.dpr, 16.f / c.dpr, kWhite);
    End();
    const int l = static_cast<int>(c.left), r = static_cast<int>(c.right);
    const float leftCover = 1.f - (c.left - l), rightCover = c.right - r;
    EXPECT_EQ(At(l - 1, 16)[3], 0) << "left of the edge, dpr " << c.dpr;
    EXPECT_NEAR(At(l, 16)[3], 255 * leftCover, 4) << "pixel cut by the left edge, dpr " << c.dpr;
    EXPECT_EQ(At(l + 1, 16)[3], 255);
    EXPECT_NEAR(At(r, 16)[3], 255 * rightCover, 4) << "pixel cut by the right edge, dpr " << c.dpr;
    EXPECT_EQ(At(r + 1, 16)[3], 0);
    EXPECT_EQ(At(l + 1, 7)[3], 0) << "above the top edge";
    EXPECT_EQ(At(l + 1, 8)[3], 255) << "the top edge lies on a pixel boundary";
    ExpectNear(At(l + 1, 16), {255, 255, 255, 255}, 0, "inside");
  }
}

TEST_F(VectorRendererTest, TransformStackAppliesInnerTransformsFirstAndRestores)
{
  Begin();
  mVG->Save();
  mVG->Translate(20.f, 4.f);
  mVG->Scale(2.f, 2.f);
  FillRect(0.f, 0.f, 5.f, 5.f, kRed); // lands on (20, 4)-(30, 14)
  mVG->Restore();
  FillRect(0.f, 40.f, 5.f, 5.f, kWhite); // untransformed again
  End();
  ExpectNear(At(20, 4), {255, 0, 0, 255}, 0, "translated and scaled top left");
  ExpectNear(At(29, 13), {255, 0, 0, 255}, 0, "scaled bottom right");
  EXPECT_EQ(At(30, 14)[3], 0);
  EXPECT_EQ(At(19, 4)[3], 0);
  EXPECT_EQ(At(4, 44)[3], 255);
  EXPECT_EQ(At(5, 44)[3], 0);
}

// A distinct colour per texel, so that any shift or blur shows.
std::vector<std::uint8_t> Checker(int size)
{
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30),
                               static_cast<std::uint8_t>((x + y) % 2 ? 200 : 50), 255});
  return rgba;
}

// An image drawn over its own pixel size comes out texel for texel: at ratio 1 over as many units
// as pixels, at ratio 2 (a double-resolution image) over half as many units.
TEST_F(VectorRendererTest, ImageBlitsTexelForTexelAtRatioOneAndTwo)
{
  constexpr int kImage = 8;
  const std::vector<std::uint8_t> checker = Checker(kImage);
  const int image = mVG->CreateImageRGBA(kImage, kImage, 0, checker.data());
  ASSERT_GT(image, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(mVG->ImageSize(image, w, h));
  EXPECT_EQ(w, kImage);
  EXPECT_EQ(h, kImage);
  for (float dpr : {1.f, 2.f})
  {
    const float units = kImage / dpr, origin = 10.f / dpr;
    Begin(dpr);
    mVG->BeginPath();
    mVG->Rect(origin, origin, units, units);
    mVG->SetFillPaint(vr::Context::ImagePattern(origin, origin, units, units, 0.f, image, 1.f));
    mVG->Fill();
    End();
    for (int y = 0; y < kImage; ++y)
      for (int x = 0; x < kImage; ++x)
      {
        const std::uint8_t* t = &checker[(static_cast<std::size_t>(y) * kImage + x) * 4];
        ASSERT_EQ(At(10 + x, 10 + y), (Rgba{t[0], t[1], t[2], 255})) << "texel " << x << "," << y << " dpr " << dpr;
      }
  }
  mVG->DeleteImage(image);
  EXPECT_FALSE(mVG->ImageSize(image, w, h));
}

// Straight alpha in, premultiplied source-over out: half-transparent red at pattern alpha 0.25.
TEST_F(VectorRendererTest, ImageAlphaAndPatternAlphaMultiply)
{
  const std::vector<std::uint8_t> red(4 * 4 * 4, 0);
  std::vector<std::uint8_t> pixels = red;
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    pixels[i] = 255, pixels[i + 3] = 128;
  const int image = mVG->CreateImageRGBA(4, 4, 0, pixels.data());
  ASSERT_GT(image, 0);
  struct Case
  {
    Rgba background, expected;
  };
  // source alpha 128/255 * 0.25 = 0.1255
  for (const Case& c : {Case{{0, 0, 0, 0}, {32, 0, 0, 32}}, Case{{255, 255, 255, 255}, {255, 223, 223, 255}}})
  {
    Begin(1.f, c.background);
    mVG->BeginPath();
    mVG->Rect(0, 0, 16, 16);
    mVG->SetFillPaint(vr::Context::ImagePattern(0, 0, 16, 16, 0.f, image, 0.25f));
    mVG->Fill();
    End();
    ExpectNear(At(8, 8), c.expected, 2, "quarter of half alpha");
  }
}

void AppendBytes(void* context, void* data, int size)
{
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// PNG and JPEG bytes, from memory and from a file, decode to straight RGBA in file order.
TEST_F(VectorRendererTest, EncodedImagesDecodeToTheirPixels)
{
  constexpr int kImage = 4;
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < kImage * kImage; ++i)
    pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 16), 200, 40, static_cast<std::uint8_t>(i == 5 ? 128 : 255)});
  std::vector<std::uint8_t> png, jpeg;
  ASSERT_TRUE(stbi_write_png_to_func(&AppendBytes, &png, kImage, kImage, 4, pixels.data(), kImage * 4));
  ASSERT_TRUE(stbi_write_jpg_to_func(&AppendBytes, &jpeg, kImage, kImage, 4, pixels.data(), 100));
  const std::string path = ::testing::TempDir() + "vector_renderer_decode.png";
  {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  struct Case
  {
    const char* name;
    int image;
    int tolerance;
    bool alpha;
  };
  const Case cases[] = {{"png", mVG->CreateImageFromMemory(png.data(), png.size()), 1, true},
                        {"png file", mVG->CreateImageFromFile(path.c_str()), 1, true},
                        {"jpeg", mVG->CreateImageFromMemory(jpeg.data(), jpeg.size()), 12, false}};
  for (const Case& c : cases)
  {
    ASSERT_GT(c.image, 0) << c.name;
    int w = 0, h = 0;
    ASSERT_TRUE(mVG->ImageSize(c.image, w, h));
    EXPECT_EQ(w, kImage);
    EXPECT_EQ(h, kImage);
    Begin();
    mVG->BeginPath();
    mVG->Rect(0, 0, kImage, kImage);
    mVG->SetFillPaint(vr::Context::ImagePattern(0, 0, kImage, kImage, 0.f, c.image, 1.f));
    mVG->Fill();
    End();
    for (int i = 0; i < kImage * kImage; ++i)
    {
      const int a = c.alpha ? pixels[static_cast<std::size_t>(i) * 4 + 3] : 255;
      Rgba expected;
      for (int ch = 0; ch < 3; ++ch)
        expected[ch] = (pixels[static_cast<std::size_t>(i) * 4 + ch] * a + 127) / 255;
      expected[3] = a;
      ExpectNear(At(i % kImage, i / kImage), expected, c.tolerance, c.name);
    }
  }
  std::remove(path.c_str());
}

// Updating an image replaces its pixels, and whether they are all opaque is learnt again.
TEST_F(VectorRendererTest, UpdatedImageDrawsItsNewPixels)
{
  std::vector<std::uint8_t> opaqueRed(4 * 4 * 4), halfGreen(4 * 4 * 4);
  for (std::size_t i = 0; i < opaqueRed.size(); i += 4)
  {
    opaqueRed[i] = 255, opaqueRed[i + 3] = 255;
    halfGreen[i + 1] = 255, halfGreen[i + 3] = 128;
  }
  const int image = mVG->CreateImageRGBA(4, 4, 0, opaqueRed.data());
  ASSERT_TRUE(mVG->UpdateImage(image, halfGreen.data()));
  Begin(1.f, {0, 0, 255, 255});
  mVG->BeginPath();
  mVG->Rect(0, 0, 16, 16);
  mVG->SetFillPaint(vr::Context::ImagePattern(0, 0, 16, 16, 0.f, image, 1.f));
  mVG->Fill();
  End();
  ExpectNear(At(8, 8), {0, 128, 127, 255}, 2, "half green over blue");
}

TEST_F(VectorRendererTest, BadImageDataFailsWithoutAnImage)
{
  const std::uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_EQ(mVG->CreateImageFromMemory(garbage, sizeof garbage), 0);
  EXPECT_EQ(mVG->CreateImageFromMemory(nullptr, 0), 0);
  EXPECT_EQ(mVG->CreateImageFromFile("/nonexistent/image.png"), 0);
  EXPECT_EQ(mVG->CreateImageRGBA(0, 4, 0, nullptr), 0);
  EXPECT_FALSE(mVG->UpdateImage(12345, garbage));
  mVG->DeleteImage(12345); // unknown handles are ignored

  // a pattern of no image draws nothing
  Begin();
  mVG->BeginPath();
  mVG->Rect(0, 0, 16, 16);
  mVG->SetFillPaint(vr::Context::ImagePattern(0, 0, 16, 16, 0.f, 0, 1.f));
  mVG->Fill();
  End();
  EXPECT_EQ(At(8, 8), (Rgba{0, 0, 0, 0}));
}

// Drawing into a framebuffer and compositing its image must equal drawing straight onto the target.
TEST_F(VectorRendererTest, FramebufferImageCompositesLikeDirectDrawing)
{
  auto drawScene = [this] {
    FillRect(4.f, 4.f, 30.f, 20.f, {0.f, 0.f, 1.f, 0.5f});
    mVG->BeginPath();
    mVG->Circle(32.f, 32.f, 17.3f);
    mVG->SetFillColor({1.f, 0.5f, 0.f, 0.75f});
    mVG->Fill();
  };
  for (Rgba background : {Rgba{0, 0, 0, 0}, Rgba{255, 255, 255, 255}})
  {
    Begin(1.f, background);
    drawScene();
    End();
    const std::vector<std::uint8_t> direct = mPixels;

    vr::Framebuffer* fb = mVG->CreateFramebuffer(kSize, kSize);
    ASSERT_NE(fb, nullptr);
    mVG->BindFramebuffer(fb);
    glViewport(0, 0, kSize, kSize);
    mVG->BeginFrame(kSize, kSize, 1.f);
    drawScene();
    mVG->EndFrame();
    Begin(1.f, background);
    mVG->BeginPath();
    mVG->Rect(0, 0, kSize, kSize);
    mVG->SetFillPaint(vr::Context::ImagePattern(0, 0, kSize, kSize, 0.f, fb->image, 1.f));
    mVG->Fill();
    End();
    mVG->DeleteFramebuffer(fb);
    for (std::size_t i = 0; i < direct.size(); ++i)
      ASSERT_NEAR(mPixels[i], direct[i], 2) << "byte " << i;
  }
}

// ---- fills ----

// The five-pointed star joined 0, 2, 4, 1, 3: its centre is wound twice, so non-zero fills it and
// even-odd leaves it empty; the arms are filled under both and the gaps between them under neither.
TEST_F(VectorRendererTest, StarCentreFollowsTheFillRule)
{
  constexpr float kPi = 3.14159265f;
  for (vr::EFillRule rule : {vr::EFillRule::eNonZero, vr::EFillRule::eEvenOdd})
  {
    Begin();
    mVG->BeginPath();
    for (int i = 0; i < 5; ++i)
    {
      const int k = (i * 2) % 5;
      const float a = 72.f * k * kPi / 180.f;
      const float x = 32.f + 28.f * std::sin(a), y = 32.f - 28.f * std::cos(a);
      i == 0 ? mVG->MoveTo(x, y) : mVG->LineTo(x, y);
    }
    mVG->ClosePath();
    mVG->SetFillColor(kRed);
    mVG->Fill(rule);
    End();
    const bool nonZero = rule == vr::EFillRule::eNonZero;
    EXPECT_EQ(At(32, 32)[3], nonZero ? 255 : 0) << "centre";
    ExpectNear(At(32, 10), {255, 0, 0, 255}, 0, "top arm");
    EXPECT_EQ(At(32 + 15, 32 - 20)[3], 0) << "between two arms";
    EXPECT_EQ(At(2, 2)[3], 0) << "outside";
  }
}

// An L shape: its outer left edge and its inner (concave) edge cut pixels at fractional positions,
// whichever way round it is drawn and under either rule.
TEST_F(VectorRendererTest, ConcavePathEdgesCoverCutPixelsExactly)
{
  const vr::Color white = kWhite;
  const float pts[][2] = {{10.25f, 8.f}, {50.f, 8.f}, {50.f, 20.f}, {20.75f, 20.f}, {20.75f, 56.f}, {10.25f, 56.f}};
  for (bool reversed : {false, true})
    for (vr::EFillRule rule : {vr::EFillRule::eNonZero, vr::EFillRule::eEvenOdd})
    {
      Begin();
      mVG->BeginPath();
      for (int i = 0; i < 6; ++i)
      {
        const float* p = pts[reversed ? 5 - i : i];
        i == 0 ? mVG->MoveTo(p[0], p[1]) : mVG->LineTo(p[0], p[1]);
      }
      mVG->ClosePath();
      mVG->SetFillColor(white);
      mVG->Fill(rule);
      End();
      const std::string what = std::string(reversed ? "reversed " : "") + (rule == vr::EFillRule::eNonZero ? "non-zero" : "even-odd");
      EXPECT_EQ(At(9, 40)[3], 0) << what;
      EXPECT_NEAR(At(10, 40)[3], 191, 4) << what << ": outer edge";
      EXPECT_EQ(At(15, 40)[3], 255) << what;
      EXPECT_NEAR(At(20, 40)[3], 191, 4) << what << ": concave edge";
      EXPECT_EQ(At(21, 40)[3], 0) << what;
      EXPECT_EQ(At(35, 35)[3], 0) << what << ": in the notch";
      EXPECT_EQ(At(35, 14)[3], 255) << what;
    }
}

// Arcs turn the way asked (angles grow clockwise on screen); rounded corners leave the corner out.
TEST_F(VectorRendererTest, ArcsAndRoundedRectsTakeTheirShapes)
{
  constexpr float kPi = 3.14159265f;
  for (vr::EDirection dir : {vr::EDirection::eClockwise, vr::EDirection::eCounterClockwise})
  {
    Begin();
    mVG->BeginPath();
    mVG->Arc(32.f, 32.f, 20.f, 0.f, kPi, dir); // from 3 o'clock to 9 o'clock
    mVG->ClosePath();
    mVG->SetFillColor(kWhite);
    mVG->Fill();
    End();
    const bool clockwise = dir == vr::EDirection::eClockwise;
    EXPECT_EQ(At(32, 45)[3], clockwise ? 255 : 0) << "below the centre";
    EXPECT_EQ(At(32, 19)[3], clockwise ? 0 : 255) << "above the centre";
  }
  Begin();
  mVG->BeginPath();
  mVG->RoundedRect(8.f, 8.f, 40.f, 30.f, 10.f);
  mVG->SetFillColor(kWhite);
  mVG->Fill();
  End();
  EXPECT_EQ(At(8, 8)[3], 0) << "corner";
  EXPECT_EQ(At(10, 10)[3], 0) << "just inside the corner, outside the rounding";
  EXPECT_EQ(At(8, 23)[3], 255) << "left side";
  EXPECT_EQ(At(28, 8)[3], 255) << "top side";
  EXPECT_EQ(At(47, 37)[3], 0) << "opposite corner";
  EXPECT_EQ(At(44, 34)[3], 255) << "inside the rounding";
}

// A hole drawn as a sub-path of the hole winding stays empty under the non-zero rule.
TEST_F(VectorRendererTest, HoleWindingCutsOutOfNonZeroFill)
{
  Begin();
  mVG->BeginPath();
  mVG->Rect(8, 8, 48, 48);
  mVG->Circle(32, 32, 12);
  mVG->PathWinding(vr::EWinding::eHole);
  mVG->SetFillColor(kWhite);
  mVG->Fill();
  End();
  EXPECT_EQ(At(32, 32)[3], 0);
  EXPECT_EQ(At(12, 12)[3], 255);
  EXPECT_EQ(At(32, 16)[3], 255);
}

// ---- strokes ----

// A horizontal line on the row centres: rows it fully covers are opaque, rows it half covers are
// half, and lines thinner than a pixel fade instead of vanishing; caps set where it starts.
TEST_F(VectorRendererTest, StrokeCoverageFollowsWidthAndCap)
{
  struct Case
  {
    float width;
    vr::ELineCap cap;
    std::vector<int> rowAlpha; // rows 14 to 26 at x = 32
    int firstFull;             // first pixel of row 20 at full alpha
  };
  const std::vector<Case> cases = {
    {0.5f, vr::ELineCap::eButt, {0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0}, -1},
    {1.f, vr::ELineCap::eButt, {0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0}, 8},
    {3.f, vr::ELineCap::eButt, {0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0}, 8},
    {10.f, vr::ELineCap::eButt, {0, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0}, 8},
    {10.f, vr::ELineCap::eSquare, {0, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0}, 3},
    {10.f, vr::ELineCap::eRound, {0, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0}, 4},
  };
  for (const Case& c : cases)
  {
    Begin();
    mVG->BeginPath();
    mVG->MoveTo(8.f, 20.5f);
    mVG->LineTo(56.f, 20.5f);
    mVG->SetStrokeColor(kWhite);
    mVG->SetStrokeWidth(c.width);
    mVG->SetLineCap(c.cap);
    mVG->Stroke();
    End();
    for (int row = 14; row <= 26; ++row)
      EXPECT_NEAR(At(32, row)[3], c.rowAlpha[static_cast<std::size_t>(row - 14)], 3)
        << "width " << c.width << " row " << row;
    if (c.firstFull >= 0)
    {
      EXPECT_GE(At(c.firstFull, 20)[3], 250) << "width " << c.width << " cap " << static_cast<int>(c.cap);
      EXPECT_LE(At(c.firstFull - 2, 20)[3], 5) << "width " << c.width << " cap " << static_cast<int>(c.cap);
    }
  }
}

// A line of no length shows as a dot under round and square caps, and not at all under butt caps;
// a lone move draws nothing.
TEST_F(VectorRendererTest, ZeroLengthLineStrokesAsADotWithRoundOrSquareCaps)
{
  struct Case
  {
    vr::ELineCap cap;
    int centre, corner; // alpha at the centre and at (28, 28), inside the square but outside the disc
  };
  for (const Case& c : {Case{vr::ELineCap::eButt, 0, 0}, Case{vr::ELineCap::eRound, 255, 0},
                        Case{vr::ELineCap::eSquare, 255, 255}})
  {
    Begin();
    mVG->BeginPath();
    mVG->MoveTo(32.f, 32.f);
    mVG->LineTo(32.f, 32.f);
    mVG->MoveTo(10.f, 10.f); // alone
    mVG->SetStrokeColor(kWhite);
    mVG->SetStrokeWidth(10.f);
    mVG->SetLineCap(c.cap);
    mVG->Stroke();
    End();
    EXPECT_EQ(At(32, 32)[3], c.centre) << "cap " << static_cast<int>(c.cap);
    EXPECT_EQ(At(27, 27)[3], c.corner) << "cap " << static_cast<int>(c.cap);
    EXPECT_EQ(At(10, 10)[3], 0) << "cap " << static_cast<int>(c.cap);
  }
}

// A right-angle corner of a 10-wide stroke: the miter fills the outer square corner, the bevel cuts
// it diagonally and the round join arcs between.
TEST_F(VectorRendererTest, JoinsShapeTheOuterCorner)
{
  struct Case
  {
    vr::ELineJoin join;
    float miterLimit;
    int nearCorner, atCorner; // alpha of pixels (43, 36) and (44, 35)
  };
  for (const Case& c : {Case{vr::ELineJoin::eMiter, 10.f, 255, 255}, Case{vr::ELineJoin::eMiter, 1.2f, 0, 0},
                        Case{vr::ELineJoin::eBevel, 10.f, 0, 0}, Case{vr::ELineJoin::eRound, 10.f, 128, 0}})
  {
    Begin();
    mVG->BeginPath();
    mVG->MoveTo(10.f, 40.f);
    mVG->LineTo(40.f, 40.f);
    mVG->LineTo(40.f, 60.f);
    mVG->SetStrokeColor(kWhite);
    mVG->SetStrokeWidth(10.f);
    mVG->SetLineJoin(c.join);
    mVG->SetMiterLimit(c.miterLimit);
    mVG->Stroke();
    End();
    EXPECT_NEAR(At(43, 36)[3], c.nearCorner, 40) << "join " << static_cast<int>(c.join) << " limit " << c.miterLimit;
    EXPECT_NEAR(At(44, 35)[3], c.atCorner, 8) << "join " << static_cast<int>(c.join) << " limit " << c.miterLimit;
    EXPECT_EQ(At(38, 42)[3], 255) << "inside the corner";
  }
}

// Where a translucent stroke overlaps itself (segments and joins) it still blends once.
TEST_F(VectorRendererTest, TranslucentStrokeBlendsOnceWhereItOverlaps)
{
  Begin();
  mVG->BeginPath();
  mVG->MoveTo(10.f, 40.f);
  mVG->LineTo(40.f, 40.f);
  mVG->LineTo(40.f, 60.f);
  mVG->MoveTo(20.f, 10.f); // crosses the first segment
  mVG->LineTo(20.f, 60.f);
  mVG->SetStrokeColor({1.f, 1.f, 1.f, 0.5f});
  mVG->SetStrokeWidth(6.f);
  mVG->SetLineJoin(vr::ELineJoin::eRound);
  mVG->Stroke();
  End();
  EXPECT_NEAR(At(39, 41)[3], 128, 2) << "inside the join";
  EXPECT_NEAR(At(20, 40)[3], 128, 2) << "crossing";
  EXPECT_NEAR(At(30, 40)[3], 128, 2) << "plain segment";
}

// ---- blending ----

// Every composite mode as a (source, destination) factor pair, on premultiplied colours.
TEST_F(VectorRendererTest, BlendFactorPairsComposeAsTheirFormula)
{
  using F = vr::EBlendFactor;
  const float sa = 0.75f, da = 128.f / 255.f;
  struct Case
  {
    const char* name;
    F src, dst;
    float fs, fd; // the factors' values for this source and destination
  };
  const Case cases[] = {
    {"source-over", F::eOne, F::eOneMinusSrcAlpha, 1.f, 1.f - sa},
    {"source-in", F::eDstAlpha, F::eZero, da, 0.f},
    {"source-out", F::eOneMinusDstAlpha, F::eZero, 1.f - da, 0.f},
    {"source-atop", F::eDstAlpha, F::eOneMinusSrcAlpha, da, 1.f - sa},
    {"destination-over", F::eOneMinusDstAlpha, F::eOne, 1.f - da, 1.f},
    {"destination-in", F::eZero, F::eSrcAlpha, 0.f, sa},
    {"destination-out", F::eZero, F::eOneMinusSrcAlpha, 0.f, 1.f - sa},
    {"destination-atop", F::eOneMinusDstAlpha, F::eSrcAlpha, 1.f - da, sa},
    {"add", F::eSrcAlpha, F::eDstAlpha, sa, da},
    {"xor", F::eOneMinusDstAlpha, F::eOneMinusSrcAlpha, 1.f - da, 1.f - sa},
  };
  const float src[4] = {sa, 0.f, 0.f, sa};            // red at 0.75, premultiplied
  const float dst[4] = {0.f, 0.f, 128.f / 255.f, da}; // blue at about 0.5, premultiplied
  for (const Case& c : cases)
  {
    Begin(1.f, {0, 0, 128, 128});
    mVG->SetBlendFunc(c.src, c.dst);
    FillRect(0, 0, 32, 32, {1.f, 0.f, 0.f, sa});
    End();
    Rgba expected;
    for (int ch = 0; ch < 4; ++ch)
      expected[ch] = static_cast<int>(std::lround(std::min(1.f, src[ch] * c.fs + dst[ch] * c.fd) * 255.f));
    ExpectNear(At(16, 16), expected, 2, c.name);
    ExpectNear(At(48, 48), {0, 0, 128, 128}, 0, "outside the fill");
  }
}

// ---- paints ----

TEST_F(VectorRendererTest, GradientsInterpolateBetweenTheirColours)
{
  const vr::Color black{0.f, 0.f, 0.f, 1.f};
  struct Probe
  {
    int x, y;
    int grey;
  };
  struct Case
  {
    const char* name;
    vr::Paint paint;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
    {"linear", vr::Context::LinearGradient(0, 0, 64, 0, black, kWhite),
     {{0, 5, 2}, {16, 5, 66}, {32, 40, 130}, {63, 5, 253}}},
    {"linear before and after", vr::Context::LinearGradient(16, 0, 48, 0, black, kWhite),
     {{4, 5, 0}, {32, 5, 131}, {60, 5, 255}}},
    {"radial", vr::Context::RadialGradient(32, 32, 0, 32, kWhite, black),
     {{32, 32, 247}, {48, 32, 123}, {63, 63, 0}}},
    {"box", vr::Context::BoxGradient(16, 16, 32, 32, 0, 8, kWhite, black),
     {{32, 32, 255}, {16, 32, 143}, {11, 32, 0}}},
  };
  for (const Case& c : cases)
  {
    Begin();
    mVG->BeginPath();
    mVG->Rect(0, 0, kSize, kSize);
    mVG->SetFillPaint(c.paint);
    mVG->Fill();
    End();
    for (const Probe& p : c.probes)
      ExpectNear(At(p.x, p.y), {p.grey, p.grey, p.grey, 255}, 6, c.name);
  }
}

// ---- scissor ----

TEST_F(VectorRendererTest, ScissorClipsToTheTransformedRectangleUntilReset)
{
  Begin();
  mVG->Translate(4.f, 4.f);
  mVG->Scissor(10, 10, 20, 20); // (14, 14)-(34, 34) on the target
  mVG->ResetTransform();
  FillRect(0, 0, kSize, 32, kRed);
  mVG->ResetScissor();
  FillRect(0, 40, kSize, 8, kWhite);
  End();
  EXPECT_EQ(At(13, 20)[3], 0);
  EXPECT_EQ(At(14, 20)[3], 255);
  EXPECT_EQ(At(33, 20)[3], 255);
  EXPECT_EQ(At(34, 20)[3], 0);
  EXPECT_EQ(At(20, 13)[3], 0);
  EXPECT_EQ(At(20, 31)[3], 255);
  EXPECT_EQ(At(2, 44)[3], 255) << "after the reset";
}

// ---- text ----

std::vector<std::uint8_t> ReadFile(const char* path)
{
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Text draws ink in the fill colour, all of it inside the bounds the renderer measures for it.
TEST_F(VectorRendererTest, TextInkLiesInsideItsBounds)
{
  const std::vector<std::uint8_t> roboto =
    ReadFile("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");
  if (roboto.empty())
    GTEST_SKIP() << "Roboto not installed";
  EXPECT_EQ(mVG->CreateFontFromMemory("Roboto", roboto.data(), 10, 0), -1) << "truncated font";
  const int font = mVG->CreateFontFromMemory("Roboto", roboto.data(), roboto.size(), 0);
  ASSERT_GE(font, 0);
  EXPECT_EQ(mVG->FindFont("Roboto"), font);
  EXPECT_FALSE(mVG->SetFontFace("Missing"));
  for (float dpr : {1.f, 2.f})
  {
    Begin(dpr);
    ASSERT_TRUE(mVG->SetFontFace("Roboto"));
    mVG->SetFontSize(20.f / dpr);
    mVG->SetTextAlign(vr::eAlignLeft | vr::eAlignTop);
    mVG->SetFillColor(kRed);
    float bounds[4];
    const float width = mVG->TextBounds(3.f / dpr, 10.f / dpr, "110 Hz", nullptr, bounds);
    const float end = mVG->Text(3.f / dpr, 10.f / dpr, "110 Hz");
    End();
    EXPECT_GT(width, 30.f / dpr);
    EXPECT_NEAR(end, bounds[2], 0.5f);
    int ink = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
      {
        const Rgba p = At(x, y);
        if (p[3] == 0)
          continue;
        ++ink;
        EXPECT_EQ(p[1], 0);
        EXPECT_GE(x + 1, bounds[0] * dpr) << "dpr " << dpr;
        EXPECT_LE(x, bounds[2] * dpr) << "dpr " << dpr;
        EXPECT_GE(y + 1, bounds[1] * dpr) << "dpr " << dpr;
        EXPECT_LE(y, bounds[3] * dpr) << "dpr " << dpr;
      }
    EXPECT_GT(ink, 80) << "dpr " << dpr;
  }
}

// Without antialiasing every pixel is either covered or not, for fills and strokes alike.
TEST_F(VectorRendererTest, WithoutAntialiasingCoverageIsAllOrNothing)
{
  auto hard = vr::Context::Create(0);
  ASSERT_NE(hard, nullptr);
  mGL->BindAndClear();
  hard->BeginFrame(kSize, kSize, 1.f);
  hard->BeginPath();
  hard->Rect(3.3f, 3.6f, 20.5f, 10.2f);
  hard->Circle(40.f, 40.f, 13.3f);
  hard->SetFillColor(kWhite);
  hard->Fill(vr::EFillRule::eEvenOdd);
  hard->BeginPath();
  hard->MoveTo(2.f, 50.f);
  hard->LineTo(30.f, 60.3f);
  hard->SetStrokeColor(kWhite);
  hard->SetStrokeWidth(2.5f);
  hard->Stroke();
  hard->EndFrame();
  mPixels = mGL->Read();
  int covered = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
    {
      const int a = At(x, y)[3];
      ASSERT_TRUE(a == 0 || a == 255) << x << "," << y << " alpha " << a;
      covered += a == 255;
    }
  EXPECT_GT(covered, 600);
}

// Glyphs laid out before the atlas grows in the same frame keep drawing the same ink.
TEST_F(VectorRendererTest, TextBeforeAnAtlasGrowthDrawsUnchanged)
{
  const std::vector<std::uint8_t> roboto =
    ReadFile("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");
  if (roboto.empty())
    GTEST_SKIP() << "Roboto not installed";
  auto draw = [&](vr::Context& vg, bool grow) {
    Begin();
    vg.BeginFrame(kSize, kSize, 1.f);
    vg.SetFontFaceId(vg.CreateFontFromMemory("Roboto", roboto.data(), roboto.size(), 0));
    vg.SetFillColor(kWhite);
    vg.SetFontSize(18.f);
    vg.Text(2.f, 30.f, "Hz 110");
    if (grow)
    {
      // big glyphs, clipped away, that do not fit the first atlas size
      vg.Scissor(0, 0, 0, 0);
      for (float size = 60.f; size <= 200.f; size += 20.f)
      {
        vg.SetFontSize(size);
        vg.Text(0.f, 0.f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
      }
    }
    vg.EndFrame();
    return mGL->Read();
  };
  const std::vector<std::uint8_t> alone = draw(*mVG, false);
  auto fresh = vr::Context::Create(vr::Context::eAntialias);
  ASSERT_NE(fresh, nullptr);
  const std::vector<std::uint8_t> withGrowth = draw(*fresh, true);
  EXPECT_EQ(withGrowth, alone);
}

// Garbage coordinates and sizes draw nothing wrong and leave the context usable.
TEST_F(VectorRendererTest, NonFiniteAndDegenerateInputIsHarmless)
{
  const float nan = std::nanf(""), inf = INFINITY;
  Begin();
  mVG->SetFillColor(kRed);
  mVG->SetStrokeColor(kRed);
  mVG->BeginPath();
  mVG->MoveTo(nan, 3.f);
  mVG->LineTo(10.f, inf);
  mVG->BezierTo(nan, nan, 1.f, 1.f, 2.f, 2.f);
  mVG->Arc(10.f, 10.f, nan, 0.f, 1.f, vr::EDirection::eClockwise);
  mVG->Fill();
  mVG->Stroke();
  mVG->BeginPath();
  mVG->Rect(5.f, 5.f, 0.f, 0.f); // empty
  mVG->Fill();
  mVG->SetStrokeWidth(nan);
  mVG->Stroke();
  mVG->Scale(nan, 1.f); // ignored
  mVG->SetFontSize(-4.f);
  mVG->Text(1.f, 1.f, nullptr);
  for (int i = 0; i < 200; ++i) // deeper than the state stack, then back out further than in
    mVG->Save();
  for (int i = 0; i < 300; ++i)
    mVG->Restore();
  EXPECT_EQ(mVG->CreateFramebuffer(0, 10), nullptr);
  EXPECT_EQ(mVG->CreateFramebuffer(1 << 20, 1 << 20), nullptr);
  FillRect(40.f, 40.f, 8.f, 8.f, kWhite); // still draws
  End();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
    {
      const bool inRect = x >= 40 && x < 48 && y >= 40 && y < 48;
      ASSERT_EQ(At(x, y)[3], inRect ? 255 : 0) << x << "," << y;
    }
}

// ---- steady state ----

// Once a frame's shapes, images and glyphs have been seen, drawing the same frame again allocates
// nothing: vertex, call and uniform storage is reused.
TEST_F(VectorRendererTest, RepeatedFrameAllocatesNothing)
{
  const std::vector<std::uint8_t> roboto =
    ReadFile("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf");
  const int font = roboto.empty() ? -1 : mVG->CreateFontFromMemory("Roboto", roboto.data(), roboto.size(), 0);
  const std::vector<std::uint8_t> checker = Checker(8);
  const int image = mVG->CreateImageRGBA(8, 8, 0, checker.data());
  auto frame = [&] {
    Begin();
    mVG->Save();
    mVG->Scissor(2, 2, 60, 60);
    FillRect(4, 4, 20, 20, kRed);
    mVG->BeginPath();
    mVG->MoveTo(30, 30);
    mVG->BezierTo(60, 10, 40, 60, 30, 50);
    mVG->LineTo(50, 40);
    mVG->ClosePath();
    mVG->Fill(vr::EFillRule::eEvenOdd);
    mVG->SetLineJoin(vr::ELineJoin::eRound);
    mVG->SetLineCap(vr::ELineCap::eRound);
    mVG->SetStrokeWidth(3.f);
    mVG->Stroke();
    mVG->BeginPath();
    mVG->Rect(8, 40, 8, 8);
    mVG->SetFillPaint(vr::Context::ImagePattern(8, 40, 8, 8, 0.f, image, 1.f));
    mVG->Fill();
    if (font >= 0)
    {
      mVG->SetFontFaceId(font);
      mVG->SetFillColor(kWhite);
      mVG->Text(4, 60, "110 Hz");
    }
    mVG->Restore();
    mVG->EndFrame();
  };
  frame();
  testsupport::AllocationScope scope;
  frame();
  EXPECT_EQ(scope.Count(), 0u);
}

} // namespace
