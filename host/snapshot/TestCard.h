#pragma once
// The test card: fixed shapes, strokes, text and a blend drawn through the graphics
// core's operations, to check the drawing backend by eye and by pixels.
// [ui thread]
#include <cstdint>
#include <string>
#include <vector>

#include "IControl.h"

namespace iplug::igraphics {

class IGraphicsHeadless;

constexpr int kTestCardWidth = 400;
constexpr int kTestCardHeight = 300;
inline constexpr char kTestCardFontID[] = "Roboto-Regular";
inline constexpr char kTestCardFontFile[] = "Roboto-Regular.ttf";
// Debian's fonts-roboto-unhinted
inline constexpr char kTestCardFontDir[] = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

void DrawTestCard(IGraphics& g);

class TestCardControl : public IControl
{
public:
  TestCardControl();
  void Draw(IGraphics& g) override { DrawTestCard(g); }
};

// The card's composited window pixels (RGBA, top row first) at draw scale `scale`.
// False, with the reason in error, when there is no headless GL or the font is missing.
bool RenderTestCard(float scale, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);

} // namespace iplug::igraphics
