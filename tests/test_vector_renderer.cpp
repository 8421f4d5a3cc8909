// Pixel tests of the vector renderer on Mesa's software OpenGL, no display needed.
#include "Context.h"
#include "EglTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

TEST_F(VectorRendererTest, BadImageDataFailsWithoutAnImage)
{
  const std::uint8_t garbage[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
  EXPECT_EQ(mVG->CreateImageFromMemory(garbage, sizeof garbage), 0);
  EXPECT_EQ(mVG->CreateImageFromMemory(nullptr, 0), 0);
  EXPECT_EQ(mVG->CreateImageFromFile("/nonexistent/image.png"), 0);
  EXPECT_EQ(mVG->CreateImageRGBA(0, 4, 0, nullptr), 0);
  EXPECT_FALSE(mVG->UpdateImage(12345, garbage));
  mVG->DeleteImage(12345); // unknown handles are ignored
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

} // namespace
