#pragma once
// Film-strip controls: the drawing they share (IBitmapBase: the frame for the value,
// centred in the control), the plain bitmap the context uses as the editor's background,
// and the knob, switch and button drawn from strips.
// [ui thread]
#include "IBitmap.h"
#include "IControl.h"
#include "IControlBases.h"

namespace iplug::igraphics {

// The frame (1-based) that value v in 0..1 shows of an n-frame strip.
int FrameForValue(double v, int numFrames);

class IBitmapBase
{
public:
  IBitmapBase(IControl& control, const IBitmap& bitmap) : mBitmap(bitmap), mControl(&control) {}
  virtual ~IBitmapBase() = default;
  IBitmapBase(const IBitmapBase&) = delete;
  IBitmapBase& operator=(const IBitmapBase&) = delete;

  // the frame for the control's value 0, centred in its draw rectangle
  void DrawBitmap(IGraphics& g);
  // the same strip for the present screen scale
  void ReloadForScale();
  const IBitmap& GetBitmap() const { return mBitmap; }

protected:
  IBitmap mBitmap;
  IControl* mControl;
};

class IBitmapControl : public IControl, public IBitmapBase
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnScaleChanged() override { ReloadForScale(); }
};

// bounds: (x, y) and one frame of the strip
class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDragDirection direction = eVertical,
                double gearing = kDefaultGearing);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnScaleChanged() override { ReloadForScale(); }
};

class IBSwitchControl : public ISwitchControlBase, public IBitmapBase
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
  // one frame centred in bounds
  IBSwitchControl(const IRect& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter);

  // steps one frame of the strip, wrapping to 0 after the last
  void OnMouseDown(float x, float y, const IMouseModifiers& mods) override;
  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnScaleChanged() override { ReloadForScale(); }
};

class IBButtonControl : public IButtonControlBase, public IBitmapBase
{
public:
  IBButtonControl(float x, float y, const IBitmap& bitmap, IControlFunc actionFunc = nullptr);

  void Draw(IGraphics& g) override { DrawBitmap(g); }
  void OnScaleChanged() override { ReloadForScale(); }
};

} // namespace iplug::igraphics
