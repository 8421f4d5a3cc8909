/*
 * Implements the film-strip controls. FrameForValue maps a 0..1 value to a 1-based frame, and
 * IBitmapBase draws that frame centred in its control and swaps in the strip for a new screen
 * scale. Each control passes itself to IBitmapBase as the control to read value, bounds and blend
 * from. The bitmap switch steps by one frame's share of the range on each click and wraps back to
 * 0.
 */
#include "IBitmapControl.h"

#include <algorithm>

#include "IGraphics.h"

namespace iplug::igraphics {

namespace {

// past the last frame by more than rounding: back to the first
constexpr double kBitmapSwitchWrapLimit = 1.001;

} // namespace

int FrameForValue(double v, int numFrames)
{
  if (numFrames < 2)
    return 1;
  // Example: with five frames, v 0.5 gives int(2.5)+1 = 3 and v 1.0 gives 5. Because the cast
  // truncates toward zero, v -0.5 gives int(-1.5)+1 = 0, and the clamp then raises it to 1.
  const int frame = static_cast<int>(v * (numFrames - 1) + 0.5) + 1;
  return std::clamp(frame, 1, numFrames);
}

void IBitmapBase::DrawBitmap(IGraphics& g)
{
  const IRect dest = mControl->GetRECT().CentredInside(static_cast<float>(mBitmap.FW()), static_cast<float>(mBitmap.FH()));
  g.DrawBitmap(mBitmap, dest, FrameForValue(mControl->GetValue(), mBitmap.N()), &mControl->GetBlend());
}

void IBitmapBase::ReloadForScale()
{
  // With no UI attached, the current bitmap is kept.
  if (IGraphics* g = mControl->GetUI())
    mBitmap = g->GetScaledBitmap(mBitmap);
}

// The IControl base is listed first, so it is already constructed when IBitmapBase stores a
// pointer to it.
IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IControl(IRect(x, y, bitmap), paramIdx), IBitmapBase(static_cast<IControl&>(*this), bitmap)
{
}

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDragDirection direction,
                             double gearing)
  : IKnobControlBase(IRect(x, y, bitmap), paramIdx, direction, gearing),
    IBitmapBase(static_cast<IControl&>(*this), bitmap)
{
}

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : ISwitchControlBase(IRect(x, y, bitmap), paramIdx), IBitmapBase(static_cast<IControl&>(*this), bitmap)
{
}

IBSwitchControl::IBSwitchControl(const IRect& bounds, const IBitmap& bitmap, int paramIdx)
  : ISwitchControlBase(bounds.CentredInside(static_cast<float>(bitmap.FW()), static_cast<float>(bitmap.FH())),
                       paramIdx),
    IBitmapBase(static_cast<IControl&>(*this), bitmap)
{
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseModifiers&)
{
  const int n = mBitmap.N();
  // Example: with three frames the step is 0.5, so clicks go 0, 0.5, 1.0; the next asks for 1.5,
  // and a value read back above the limit is set to 0.
  const double step = n >= 2 ? 1.0 / static_cast<double>(n - 1) : 1.0;
  SetValue(GetValue() + step);
  if (GetValue() > kBitmapSwitchWrapLimit)
    SetValue(0.0);
  MarkDirty(true);
}

IBButtonControl::IBButtonControl(float x, float y, const IBitmap& bitmap, IControlFunc actionFunc)
  : IButtonControlBase(IRect(x, y, bitmap), std::move(actionFunc)), IBitmapBase(static_cast<IControl&>(*this), bitmap)
{
}

} // namespace iplug::igraphics
