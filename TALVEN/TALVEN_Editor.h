#pragma once
// The TALVEN editor: the front-panel picture, its fifteen film-strip knobs and six switches,
// each placed at a fixed position and bound to one parameter, with the value bubble and the
// corner resizer. The pictures and the font are resources of the plug-in's module.
// [ui thread]
#include <string_view>

#include "IGraphics.h"
#include "IGraphicsEditorDelegate.h"
#include "TALVEN_Params.h"

namespace talven {

inline constexpr int kEditorWidth = 790;
inline constexpr int kEditorHeight = 213;
inline constexpr int kEditorFPS = 60;
inline constexpr float kEditorScale = 1.f;
inline constexpr double kKnobGearing = 4.0;
inline constexpr float kResizerSize = 20.f;
inline constexpr const char* kFontID = "Roboto-Regular";
inline constexpr const char* kFontFile = "Roboto-Regular.ttf";
inline constexpr const char* kBackgroundFile = "BG.png";

// A picture as the layout names it; only its double-resolution variant is stored.
struct EditorAsset
{
  const char* name;         // as the layout loads it
  const char* resourceName; // as the module stores it, quotes included
  int pixelWidth, pixelHeight;
  int frames; // stacked vertically
};

inline constexpr EditorAsset kEditorAssets[] = {
  {"BG.png",     "\"BG@2X.PNG\"",     1580, 426,   1},
  {"RED.png",    "\"RED@2X.PNG\"",    118,  11918, 101},
  {"WHITE.png",  "\"WHITE@2X.PNG\"",  118,  11918, 101},
  {"BLUE.png",   "\"BLUE@2X.PNG\"",   102,  10302, 101},
  {"REDM.png",   "\"REDM@2X.PNG\"",   60,   6060,  101},
  {"BUTTON.png", "\"BUTTON@2X.PNG\"", 44,   88,    2},
  {"OVER.png",   "\"OVER@2X.PNG\"",   266,  64,    2},
};

// the asset the layout calls name, or null
constexpr const EditorAsset* FindEditorAsset(std::string_view name)
{
  for (const EditorAsset& asset : kEditorAssets)
    if (name == asset.name)
      return &asset;
  return nullptr;
}

enum class EControlKind
{
  eSwitch,
  eKnob
};

// One control of the panel, in attachment order; (x, y) is its top-left corner and its
// size is one frame of its strip.
struct ControlPlacement
{
  EControlKind kind;
  const char* bitmap;
  float x, y;
  int param;
  bool valueBubble;
};

inline constexpr ControlPlacement kControlPlacements[] = {
  {EControlKind::eSwitch, "BUTTON.png", 63,  43,  kParamAllIn,        false},
  {EControlKind::eSwitch, "BUTTON.png", 711, 133, kParamShelvesIn,    false},
  {EControlKind::eSwitch, "BUTTON.png", 269, 43,  kParamLowMidIn,     false},
  {EControlKind::eSwitch, "BUTTON.png", 409, 133, kParamMidIn,        false},
  {EControlKind::eSwitch, "BUTTON.png", 547, 43,  kParamHighMidIn,    false},
  {EControlKind::eSwitch, "OVER.png",   355, 191, kParamOversampling, true},
  {EControlKind::eKnob,   "RED.png",    72,  114, kParamTrim,         true},
  {EControlKind::eKnob,   "WHITE.png",  160, 114, kParamLowGain,      true},
  {EControlKind::eKnob,   "BLUE.png",   118, 28,  kParamLowFreq,      true},
  {EControlKind::eKnob,   "WHITE.png",  250, 114, kParamLowMidGain,   true},
  {EControlKind::eKnob,   "BLUE.png",   300, 28,  kParamLowMidFreq,   true},
  {EControlKind::eKnob,   "BLUE.png",   209, 28,  kParamLowMidQ,      true},
  {EControlKind::eKnob,   "WHITE.png",  390, 21,  kParamMidGain,      true},
  {EControlKind::eKnob,   "BLUE.png",   439, 118, kParamMidFreq,      true},
  {EControlKind::eKnob,   "BLUE.png",   349, 118, kParamMidQ,         true},
  {EControlKind::eKnob,   "WHITE.png",  530, 114, kParamHighMidGain,  true},
  {EControlKind::eKnob,   "BLUE.png",   578, 28,  kParamHighMidFreq,  true},
  {EControlKind::eKnob,   "BLUE.png",   487, 28,  kParamHighMidQ,     true},
  {EControlKind::eKnob,   "WHITE.png",  625, 114, kParamHighGain,     true},
  {EControlKind::eKnob,   "BLUE.png",   669, 28,  kParamHighFreq,     true},
  {EControlKind::eKnob,   "REDM.png",   23,  129, kParamDrive,        true},
};

// Fills a new editor: resizer, background, bubble, font, then the controls of the table.
// A control whose strip cannot be loaded is left out.
void LayoutEditor(iplug::igraphics::IGraphics& g);

// The graphics object of this build's platform for the delegate's editor, at 790 x 213,
// 60 fps and scale 1, searching this module's resources; null where the platform has no
// editor window. One definition per platform (TALVEN_Graphics_<platform>.cpp).
iplug::igraphics::IGraphics* MakeEditorGraphics(iplug::igraphics::IGEditorDelegate& dlg);

} // namespace talven
