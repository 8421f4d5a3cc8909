#include "TestCard.h"

#include <cmath>

#include "IGraphicsEditorDelegate.h"
#include "IGraphicsHeadless.h"

namespace iplug::igraphics {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr IColor kStarGreen{255, 0, 160, 0};
constexpr float kStarRadius = 50.f;
constexpr float kStarY = 170.f;
constexpr float kNonZeroStarX = 70.f;
constexpr float kEvenOddStarX = 190.f;

struct CardLine
{
  float y;
  float thickness;
};
constexpr CardLine kLines[] = {{110.f, 1.f}, {130.f, 3.f}, {160.f, 10.f}};

// A pentagram: pentagon vertices k = 0..4 at 72 k degrees clockwise from straight up,
// joined 0, 2, 4, 1, 3, so that its centre is wound twice.
void StarPath(IGraphics& g, float cx, float cy)
{
  constexpr int kOrder[] = {0, 2, 4, 1, 3};
  for (int i = 0; i < 5; ++i)
  {
    // Example: k = 1 gives 72 degrees, so x = cx + 50 sin 72° ≈ cx + 47.6 and y = cy − 50 cos 72°
    // ≈ cy − 15.5, up and to the right since y grows downward.
    const double a = kOrder[i] * 72.0 * kPi / 180.0;
    const float x = cx + kStarRadius * static_cast<float>(std::sin(a));
    const float y = cy - kStarRadius * static_cast<float>(std::cos(a));
    i == 0 ? g.PathMoveTo(x, y) : g.PathLineTo(x, y);
  }
  g.PathClose();
}

// A delegate with no parameters: the card binds nothing and edits nothing.
class CardDelegate : public IGEditorDelegate
{
public:
  CardDelegate() : IGEditorDelegate(0) {}
  void BeginUIParamChange(int) override {}
  void EndUIParamChange(int) override {}
};

} // namespace

TestCardControl::TestCardControl()
  : IControl(IRect(0.f, 0.f, static_cast<float>(kTestCardWidth), static_cast<float>(kTestCardHeight)))
{
}

void DrawTestCard(IGraphics& g)
{
  g.FillRect(kColorWhite, IRect(0.f, 0.f, static_cast<float>(kTestCardWidth), static_cast<float>(kTestCardHeight)));
  g.FillRect(kColorRed, IRect(20.f, 20.f, 120.f, 70.f));
  g.FillCircle(kColorBlue, 200.f, 50.f, 40.f);

  StarPath(g, kNonZeroStarX, kStarY);
  // Because the centre pentagon is wound twice, the non-zero rule fills it and the even-odd star
  // leaves it empty; the two stars differ only there.
  g.PathFill(kStarGreen, IFillOptions{eFillRuleWinding, false});
  StarPath(g, kEvenOddStarX, kStarY);
  g.PathFill(kStarGreen, IFillOptions{eFillRuleEvenOdd, false});

  for (const CardLine& line : kLines)
    g.DrawLine(kColorBlack, 260.f, line.y, 380.f, line.y, nullptr, line.thickness);

  const ITextStyle text(24.f, kColorBlack, kTestCardFontID, eAlignNear, eAlignTop);
  g.DrawText(text, "110 Hz", IRect(260.f, 190.f, 390.f, 230.f));

  const IBlendInfo quarter(eBlendSrcOver, 0.25f);
  g.FillRect(kColorBlack, IRect(20.f, 230.f, 120.f, 280.f), &quarter);
}

bool RenderTestCard(float scale, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error)
{
  CardDelegate delegate;
  IGraphicsHeadless g(delegate, kTestCardWidth, kTestCardHeight, 60, scale);
  g.AddResourceDirectory(kTestCardFontDir);
  // On failure the reason is whatever InitSurface wrote into error.
  if (!g.InitSurface(&error))
    return false;
  // as a layout loads its font: by file name, through the context
  if (!g.LoadFont(kTestCardFontID, kTestCardFontFile))
  {
    error = std::string("the font ") + kTestCardFontFile + " was not found in " + kTestCardFontDir;
    return false;
  }
  g.AttachControl(new TestCardControl());
  g.RunFrame();
  if (!g.ReadWindowPixels(rgba, width, height))
  {
    error = "the window pixels could not be read back";
    return false;
  }
  return true;
}

} // namespace iplug::igraphics
