/*
 * Fills the editor and hands the plug-in the two functions that create it and lay it out. The
 * make-graphics function returns this platform's graphics object. The layout function attaches the
 * resizer, background, bubble and font, then one film-strip control per placement entry.
 */
#include "TALVEN_Editor.h"

#include "Controls/IBitmapControl.h"
#include "Controls/IBubbleControl.h"
#include "TALVEN.h"

namespace talven {

namespace ig = iplug::igraphics;

namespace {

constexpr ig::IColor kResizerColor{10, 0, 0, 0};
constexpr ig::IColor kResizerHoverColor{255, 0, 0, 0};
constexpr ig::IColor kResizerDragColor{255, 0, 0, 0};

ig::IControl* MakeControl(const ControlPlacement& p, const ig::IBitmap& bitmap)
{
  // Knobs turn with vertical drags scaled by kKnobGearing; every other kind becomes a switch.
  if (p.kind == EControlKind::eKnob)
    return new ig::IBKnobControl(p.x, p.y, bitmap, p.param, ig::eVertical, kKnobGearing);
  return new ig::IBSwitchControl(p.x, p.y, bitmap, p.param);
}

} // namespace

void LayoutEditor(ig::IGraphics& g)
{
  g.AttachCornerResizer(ig::eResizeScale, false, kResizerColor, kResizerHoverColor, kResizerDragColor, kResizerSize);
  g.AttachBackground(kBackgroundFile);
  g.EnableMouseOver(true);
  g.EnableMultiTouch(g.SupportsMultiTouch());
  g.AttachBubbleControl(ig::kDefaultTextStyle);
  g.LoadFont(kFontID, kFontFile);

  for (const ControlPlacement& p : kControlPlacements)
  {
    const EditorAsset* asset = FindEditorAsset(p.bitmap);
    // A name missing from the asset table is loaded as a single frame.
    const ig::IBitmap bitmap = g.LoadBitmap(p.bitmap, asset ? asset->frames : 1, false);
    // a strip that did not load would draw nothing and could not be hit sensibly
    if (!bitmap.IsValid())
      continue;
    ig::IControl* control = g.AttachControl(MakeControl(p, bitmap));
    if (control && p.valueBubble)
      control->SetActionFunction(ig::BubbleAboveAction);
  }
}

void TALVEN::RegisterEditorFunctions()
{
  // The function captures this, so the plug-in must outlive any call to it.
  mMakeGraphicsFunc = [this]() { return MakeEditorGraphics(*this); };
  // A null graphics pointer is ignored.
  mLayoutFunc = [](ig::IGraphics* g) {
    if (g)
      talven::LayoutEditor(*g);
  };
}

} // namespace talven
