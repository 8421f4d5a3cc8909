#pragma once
// Behaviour bases that concrete controls add their drawing to: a knob turned by dragging
// and the wheel, a switch stepping through its states on each click, and a momentary
// button that springs back when its animation ends.
// [ui thread]
#include <vector>

#include "IControl.h"

namespace iplug::igraphics {

constexpr double kDefaultGearing = 4.0;
constexpr double kFineAdjustFactor = 10.0;
constexpr double kWheelStep = 0.01;
constexpr double kFineWheelStep = 0.001;

class IKnobControlBase : public IControl
{
public:
  // gearing: how many drag-area heights (or widths) a full sweep takes
  IKnobControlBase(const IRect& bounds, int paramIdx = kNoParameter, EDragDirection direction = eVertical,
                   double gearing = kDefaultGearing);

  void OnMouseDown(float x, float y, const IMouseModifiers& mods) override;
  void OnMouseUp(float x, float y, const IMouseModifiers& mods) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseModifiers& mods) override;
  void OnMouseWheel(float x, float y, const IMouseModifiers& mods, float delta) override;
  // the area one full-gearing sweep is measured against
  virtual IRect GetDragArea() const { return mHitRect; }

  void SetGearing(double gearing) { mGearing = gearing; }
  double GetGearing() const { return mGearing; }
  bool IsMouseDown() const { return mMouseDown; }
  void SetHideCursorOnDrag(bool hide) { mHideCursorOnDrag = hide; }

protected:
  // the bound parameter moves in whole steps
  const IParam* SteppedParam() const;

  bool mHideCursorOnDrag = true;
  EDragDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  double mDragValue = 0.0;
};

class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRect& bounds, int paramIdx = kNoParameter, IControlFunc actionFunc = nullptr,
                     int numStates = 2);

  void OnMouseDown(float x, float y, const IMouseModifiers& mods) override;
  void OnMouseUp(float x, float y, const IMouseModifiers& mods) override;
  // a bound parameter decides the number of states
  void OnDelegateBound() override;

  // an index outside the states is ignored
  void SetStateDisabled(int index, bool disabled);
  // false outside the states
  bool IsStateDisabled(int index) const;
  int GetNumStates() const { return mNumStates; }

protected:
  int mNumStates;
  std::vector<bool> mStateDisabled;
  bool mMouseDown = false;
};

class IButtonControlBase : public IControl
{
public:
  IButtonControlBase(const IRect& bounds, IControlFunc actionFunc = nullptr);

  void OnMouseDown(float x, float y, const IMouseModifiers& mods) override;
  void EndAnimation() override;
};

} // namespace iplug::igraphics
