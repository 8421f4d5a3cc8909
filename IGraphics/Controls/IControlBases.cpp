/*
 * Implements the knob, switch and button behaviour: mouse and wheel events become SetValue calls
 * followed by MarkDirty. A knob drag accumulates into mDragValue from the value at the press, and
 * a stepped bound parameter snaps both drag and wheel to its steps. A switch cycles through
 * mNumStates, which a bound parameter's range can reset. A button goes to 1 on press and back to 0
 * when its animation ends.
 */
#include "IControlBases.h"

#include <algorithm>

#include "IGraphics.h"
#include "IPlugParameter.h"

namespace iplug::igraphics {

namespace {

// the next state after the last one wraps round to 0; one double increment of slack
// absorbs rounding in the sum of equal steps
constexpr double kSwitchWrapLimit = 1.0000000000000002;

} // namespace

// --- knob ---

IKnobControlBase::IKnobControlBase(const IRect& bounds, int paramIdx, EDragDirection direction, double gearing)
  : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{
}

const IParam* IKnobControlBase::SteppedParam() const
{
  const IParam* param = GetParam();
  // A parameter with a zero or negative step is treated as continuous even when it is flagged as
  // stepped.
  return param && (param->GetFlags() & kParamFlagStepped) && param->GetStep() > 0.0 ? param : nullptr;
}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseModifiers& mods)
{
  mMouseDown = true;
  mDragValue = GetValue();
  if (mHideCursorOnDrag && mGraphics)
    mGraphics->HideMouseCursor(true, true);
  // A right press opens the value editor for the value under the pointer, after the drag state has
  // already been set.
  if (mods.R)
    OpenValueEditor(ValueIndexAt(x, y));
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseModifiers&)
{
  if (mHideCursorOnDrag && mGraphics)
    mGraphics->HideMouseCursor(false, true);
  mMouseDown = false;
  MarkDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseModifiers& mods)
{
  // Fine adjust multiplies the gearing by 10, making the same mouse movement change the value ten
  // times less.
  const double gearing = IsFineAdjust(mods) ? mGearing * kFineAdjustFactor : mGearing;
  const IRect a = GetDragArea();
  // the mouse moving up raises the value
  if (mDirection == eVertical)
    mDragValue += static_cast<double>(dY) / static_cast<double>(a.T - a.B) / gearing;
  else
    mDragValue += static_cast<double>(dX) / static_cast<double>(a.R - a.L) / gearing;
  // Clamping the accumulator means reversing direction responds at once, with no built-up
  // overshoot to work off first.
  mDragValue = std::clamp(mDragValue, 0.0, 1.0);

  const IParam* stepped = SteppedParam();
  // Only the value sent is snapped; mDragValue keeps the raw position so small moves add up until
  // they cross a step.
  SetValue(stepped ? stepped->LimitNormalized(mDragValue) : mDragValue);
  MarkDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseModifiers& mods, float delta)
{
  const double old = GetValue();
  double value = old;
  if (const IParam* stepped = SteppedParam())
  {
    // one parameter step per event, however far the wheel turned
    if (delta > 0.f)
      value = stepped->RealToNormalized(stepped->NormalizedToReal(old) + stepped->GetStep());
    else if (delta < 0.f)
      value = stepped->RealToNormalized(stepped->NormalizedToReal(old) - stepped->GetStep());
  }
  else
  {
    // Example: a delta of 3 adds 0.03, or 0.003 with fine adjust; the sum is not clamped here.
    value = old + (IsFineAdjust(mods) ? kFineWheelStep : kWheelStep) * static_cast<double>(delta);
  }
  SetValue(value);
  MarkDirty(true);
}

// --- switch ---

ISwitchControlBase::ISwitchControlBase(const IRect& bounds, int paramIdx, IControlFunc actionFunc, int numStates)
  : IControl(bounds, paramIdx, std::move(actionFunc)), mNumStates(std::max(numStates, 1)),
    mStateDisabled(static_cast<size_t>(mNumStates), false)
{
  // A double click counts as another press, so quick clicks keep stepping the switch.
  mDoubleClickAsDown = true;
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseModifiers&)
{
  double v = GetValue();
  // With two states, any non-zero value goes to 0; with one state the value is left as it was.
  if (mNumStates == 2)
    v = v == 0.0 ? 1.0 : 0.0;
  else if (mNumStates > 2)
  {
    // Example: with four states the step is 1/3, so 0, 1/3, 2/3 and about 1.0 follow, where the
    // limit absorbs any rounding; the next click sums to about 4/3 and wraps to 0.
    v += 1.0 / static_cast<double>(mNumStates - 1);
    if (v > kSwitchWrapLimit)
      v = 0.0;
  }
  SetValue(v);
  mMouseDown = true;
  MarkDirty(true);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseModifiers&)
{
  mMouseDown = false;
  MarkDirty(false);
}

void ISwitchControlBase::OnDelegateBound()
{
  const IParam* param = GetParam();
  if (!param)
    return;
  const double span = param->GetMax() - param->GetMin();
  // a range too wide for a switch keeps the states it was built with
  if (!(span >= 0.0 && span < 1e6))
    return;
  // Example: a range of 0..3 gives four states, and 2.7 is truncated to 2, giving three. All
  // disabled flags are cleared to match the new count.
  mNumStates = static_cast<int>(span) + 1;
  mStateDisabled.assign(static_cast<size_t>(mNumStates), false);
}

void ISwitchControlBase::SetStateDisabled(int index, bool disabled)
{
  if (index < 0 || index >= static_cast<int>(mStateDisabled.size()))
    return;
  mStateDisabled[static_cast<size_t>(index)] = disabled;
  MarkDirty(false);
}

bool ISwitchControlBase::IsStateDisabled(int index) const
{
  if (index < 0 || index >= static_cast<int>(mStateDisabled.size()))
    return false;
  return mStateDisabled[static_cast<size_t>(index)];
}

// --- button ---

IButtonControlBase::IButtonControlBase(const IRect& bounds, IControlFunc actionFunc)
  : IControl(bounds, kNoParameter, std::move(actionFunc))
{
}

void IButtonControlBase::OnMouseDown(float, float, const IMouseModifiers&)
{
  SetValue(1.0);
  MarkDirty(true);
}

void IButtonControlBase::EndAnimation()
{
  SetValue(0.0);
  // The value returns to 0 before the base class ends the animation.
  IControl::EndAnimation();
}

} // namespace iplug::igraphics
