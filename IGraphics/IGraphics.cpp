/*
 * Implements the graphics context's control ownership, frame cycle and size handling, plus
 * do-nothing defaults for the window's operations. Every control, standard or special, passes
 * through BindControl, which sets its delegate and graphics before firing its bound, bounds and
 * scale notifications. Each frame the window first calls CollectDirtyAreas, which ticks animations
 * and gathers the padded rectangles of controls needing a redraw, then DrawFrame, which draws
 * those areas between BeginFrame and EndFrame. DrawArea visits controls in ForAllControls order,
 * so special controls and bubbles are drawn over the standard list. Resize and SetScreenScale
 * follow one pattern: update the scale, ask the delegate for a window size, notify controls, mark
 * everything dirty and resize the draw surface.
 */
#include "IGraphics.h"

#include <algorithm>
#include <cmath>

#include "Controls/IBitmapControl.h"
#include "Controls/IBubbleControl.h"
#include "Controls/ICornerResizerControl.h"
#include "Controls/IFPSDisplayControl.h"
#include "Controls/IPopupMenuControl.h"
#include "Controls/ITextEntryControl.h"
#include "IControl.h"
#include "IGraphicsEditorDelegate.h"

namespace iplug::igraphics {

// --- lifetime ---

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : mWidth(w), mHeight(h), mFPS(fps), mDrawScale(scale), mMinScale(scale * kMinScaleFactor),
    mMaxScale(scale * kMaxScaleFactor), mDelegate(&dlg)
{
  // Each context holds a reference on both process-wide caches for its whole lifetime; the
  // destructor releases them in reverse order.
  SVGCache().Retain();
  BaseBitmapCache().Retain();
}

IGraphics::~IGraphics()
{
  // the window is gone: no cursor call may reach it
  mCursorHidden = false;
  // Controls are destroyed while this context still holds its cache references.
  RemoveAllControls();
  BaseBitmapCache().Release();
  SVGCache().Release();
}

// --- attaching ---

void IGraphics::BindControl(IControl& control)
{
  // Delegate and graphics are both set before any notification runs, so OnDelegateBound,
  // OnBoundsChanged and OnScaleChanged can reach either.
  control.SetDelegate(*mDelegate);
  control.SetGraphics(this);
  control.OnDelegateBound();
  control.OnBoundsChanged();
  control.OnScaleChanged();
}

IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group)
{
  // A null control, or a tag already in the map, returns null without taking ownership. Negative
  // tags are never recorded, so any number of untagged controls fit; a second control tagged 5
  // returns null and stays with the caller.
  if (!control || (tag >= 0 && mControlTags.count(tag)))
    return nullptr;
  if (tag >= 0)
    mControlTags[tag] = control;
  BindControl(*control);
  control->SetGroup(group);
  // From here the list owns the control. OnAttached runs after it is stored, so GetControlIdx
  // already finds it.
  mControls.emplace_back(control);
  control->OnAttached();
  return control;
}

void IGraphics::AttachBackground(const char* fileName)
{
  // The background is bound but gets no tag and no OnAttached call. Inserting at index 0 shifts
  // every attached control's index up by one, and DrawControl draws index 0 even when hidden.
  const IBitmap bitmap = LoadBitmap(fileName, 1, false);
  auto background = std::make_unique<IBitmapControl>(0.f, 0.f, bitmap, kNoParameter);
  BindControl(*background);
  mControls.insert(mControls.begin(), std::move(background));
}

void IGraphics::AttachCornerResizer(EResizeMode mode, bool layoutOnResize, const IColor& color,
                                    const IColor& hoverColor, const IColor& dragColor, float size)
{
  // The first resizer's mode and layout flag also stay unchanged.
  if (mCornerResizer)
    return;
  mCornerResizer = std::make_unique<ICornerResizerControl>(GetBounds(), size, color, hoverColor, dragColor);
  mResizeMode = mode;
  mLayoutOnResize = layoutOnResize;
  BindControl(*mCornerResizer);
}

void IGraphics::AttachBubbleControl(const ITextStyle& style)
{
  auto bubble = std::make_unique<IBubbleControl>(style, kColorWhite, kColorBlack, kDefaultBubbleRoundness);
  BindControl(*bubble);
  mBubbles.push_back(std::move(bubble));
}

void IGraphics::AttachTextEntryControl()
{
  mTextEntryControl = std::make_unique<ITextEntryControl>();
  BindControl(*mTextEntryControl);
}

void IGraphics::AttachPopupMenuControl(const ITextStyle& style, const IRect& bounds)
{
  mPopupControl = std::make_unique<IPopupMenuControl>(style, bounds);
  BindControl(*mPopupControl);
}

void IGraphics::ShowFPSDisplay(bool enable)
{
  // Enabling twice keeps the existing display; disabling destroys it. Either way all controls are
  // marked dirty, so the area the display covered is redrawn.
  if (enable && !mPerfDisplay)
  {
    mPerfDisplay = std::make_unique<IFPSDisplayControl>(kFPSDisplayBounds, kFPSDisplayTitle);
    BindControl(*mPerfDisplay);
  }
  else if (!enable)
  {
    mPerfDisplay.reset();
  }
  MarkAllDirty();
}

void IGraphics::DeleteSpecialControls()
{
  mPopupControl.reset();
  mTextEntryControl.reset();
  mCornerResizer.reset();
  mPerfDisplay.reset();
  mBubbles.clear();
}

void IGraphics::RemoveAllControls()
{
  // Capture, hover, text-entry and menu pointers are all cleared before the controls they may
  // point at are destroyed.
  ReleaseMouseCapture();
  mMouseOver = nullptr;
  mMouseOverIdx = -1;
  // no editor may complete into a deleted control
  mInTextEntry = nullptr;
  mInPopupMenu = nullptr;
  DeleteSpecialControls();
  // The tag map holds raw pointers into the list, so it is emptied together with it.
  mControlTags.clear();
  mControls.clear();
}

// --- lookup and iteration ---

IControl* IGraphics::GetControl(int idx) const
{
  // Negative and too-large indices both give null.
  return idx >= 0 && idx < NumControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int tag) const
{
  const auto it = mControlTags.find(tag);
  return it == mControlTags.end() ? nullptr : it->second;
}

int IGraphics::GetControlIdx(const IControl* control) const
{
  // Searches only the standard list: special controls and bubbles give -1.
  for (int i = 0; i < NumControls(); ++i)
    if (mControls[static_cast<size_t>(i)].get() == control)
      return i;
  return -1;
}

IBubbleControl* IGraphics::GetBubble(int i) const
{
  return i >= 0 && i < NumBubbles() ? mBubbles[static_cast<size_t>(i)].get() : nullptr;
}

void IGraphics::ForStandardControls(const std::function<void(IControl&)>& func)
{
  for (auto& control : mControls)
    func(*control);
}

void IGraphics::ForAllControls(const std::function<void(IControl&)>& func)
{
  ForStandardControls(func);
  // Null slots are skipped; this fixed order puts special controls after the list and bubbles
  // last, which is also their drawing order.
  IControl* specials[] = {mPerfDisplay.get(), mCornerResizer.get(), mTextEntryControl.get(), mPopupControl.get()};
  for (IControl* control : specials)
    if (control)
      func(*control);
  for (auto& bubble : mBubbles)
    func(*bubble);
}

void IGraphics::ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func)
{
  // The return leaves only the inner loop, so a control with several values bound to the parameter
  // is passed to func once.
  ForStandardControls([&](IControl& control) {
    for (int i = 0; i < control.NumValues(); ++i)
    {
      if (control.GetParamIdx(i) == paramIdx)
      {
        func(control);
        return;
      }
    }
  });
}

void IGraphics::MarkAllDirty()
{
  ForAllControls([](IControl& control) { control.MarkDirty(false); });
}

void IGraphics::MarkAllClean()
{
  ForAllControls([](IControl& control) { control.MarkClean(); });
}

void IGraphics::SetHostHighlight(int paramIdx, bool highlighted, int colorIndex)
{
  ForControlWithParam(paramIdx, [=](IControl& control) { control.SetHostHighlight(highlighted, colorIndex); });
}

// --- frame cycle ---

bool IGraphics::CollectDirtyAreas(IRectList& rects)
{
  // The tick function and animations run before the redraw check, so values they change show in
  // this frame. A control at 10,10,50,50 adds 9.25,9.25,50.75,50.75.
  if (mDisplayTickFunc)
    mDisplayTickFunc();
  ForAllControls([](IControl& control) { control.Animate(); });
  bool any = false;
  ForAllControls([&](IControl& control) {
    if (control.NeedsRedraw())
    {
      rects.Add(control.GetRECT().Padded(kDirtyPadding));
      any = true;
    }
  });
  return any;
}

void IGraphics::DrawFrame(const IRectList& rects)
{
  // With no dirty area neither BeginFrame nor EndFrame runs.
  if (rects.Size() == 0)
    return;
  const float scale = GetBackingPixelScale();
  BeginFrame();
  // Strict drawing redraws one pixel-aligned rectangle bounding every dirty area: two dirty knobs
  // in opposite corners redraw everything between them. Otherwise each aligned area is drawn
  // separately, and a control overlapping several areas draws once per area.
  if (mStrictDrawing)
  {
    DrawArea(rects.Bounds().PixelAligned(scale), scale);
  }
  else
  {
    // a kept list: steady frames reuse its storage instead of allocating
    mDrawAreas = rects;
    mDrawAreas.PixelAlign(scale);
    mDrawAreas.Optimize();
    for (const IRect& area : mDrawAreas)
      DrawArea(area, scale);
  }
  EndFrame();
}

void IGraphics::DrawArea(const IRect& area, float scale)
{
  // one captured pointer keeps the callable within std::function's inline storage
  struct Pass
  {
    IGraphics& g;
    const IRect& area;
    float scale;
    int index;
  } pass{*this, area, scale, 0};
  // pass.index counts controls in visit order, so DrawControl recognises the first one, the
  // background, as index 0.
  ForAllControls([&pass](IControl& control) { pass.g.DrawControl(control, pass.index++, pass.area, pass.scale); });
}

void IGraphics::DrawControl(IControl& control, int index, const IRect& area, float scale)
{
  // the background is drawn even when hidden: it is what everything else is drawn over
  if (control.IsHidden() && index != 0)
    return;
  // The same padding as CollectDirtyAreas, so the clip covers antialiased edges. The negated
  // comparisons also reject NaN sizes.
  const IRect clip = area.Intersect(control.GetRECT().Padded(kDirtyPadding).PixelAligned(scale));
  if (clip.Empty() || !(clip.W() > 0.f) || !(clip.H() > 0.f))
    return;
  // Transform and path are reset so one control's leftover state cannot reach the next; mClipRect
  // is what GetClipRect reports during Draw.
  PathTransformReset();
  PathClear();
  PrepareRegion(clip);
  mClipRect = clip;
  control.Draw(*this);
  control.DrawHostHighlight(*this);
  CompleteRegion(clip);
}

void IGraphics::BeginFrame()
{
  // The performance display is fed the steady-clock time once per drawn frame.
  if (mPerfDisplay)
    mPerfDisplay->Update(SteadyClockMs());
}

void IGraphics::OnViewInitialized(void*) {}
void IGraphics::OnViewDestroyed() {}
void IGraphics::EndFrame() {}
void IGraphics::CompleteRegion(const IRect&) {}

// --- size and scale ---

void IGraphics::RequestWindowResize(bool needsPlatformResize)
{
  // Truncates: a 400x300 editor at draw scale 1.5 and window scale 1 requests 600x450.
  const float windowScale = GetWindowScale();
  const int w = static_cast<int>(static_cast<float>(WindowWidth()) * windowScale);
  const int h = static_cast<int>(static_cast<float>(WindowHeight()) * windowScale);
  ResizeWindow(mDelegate->RequestEditorResize(w, h, needsPlatformResize));
}

void IGraphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  // a scale from a broken drag (a division by a zero mouse-down point) is no size
  if (std::isnan(scale))
    return;
  // The upper bound is at least the minimum, because std::clamp needs lo <= hi; with minimum 300
  // and maximum 200, a width of 250 becomes 300.
  w = std::clamp(w, mDelegate->GetMinWidth(), std::max(mDelegate->GetMinWidth(), mDelegate->GetMaxWidth()));
  h = std::clamp(h, mDelegate->GetMinHeight(), std::max(mDelegate->GetMinHeight(), mDelegate->GetMaxHeight()));
  // Scale is kept within 0.5 to 2 times the construction scale; built at 1, a request for 3
  // becomes 2.
  scale = std::clamp(scale, mMinScale, mMaxScale);
  // Compared after clamping, so a request beyond a limit while already at it does nothing.
  if (w == mWidth && h == mHeight && scale == mDrawScale)
    return;

  // Capture is dropped before the size changes; the resizer learns the new scale before the window
  // resize, other controls their bounds after it, and layout runs last on the new size.
  ReleaseMouseCapture();
  mDrawScale = scale;
  mWidth = w;
  mHeight = h;
  if (mCornerResizer)
    mCornerResizer->OnScaleChanged();
  RequestWindowResize(needsPlatformResize);
  ForAllControls([](IControl& control) { control.OnBoundsChanged(); });
  MarkAllDirty();
  ResizeDrawSurface();
  if (mLayoutOnResize)
    mDelegate->LayoutEditor(this);
}

void IGraphics::SetScreenScale(float scale)
{
  // No clamp or equality check: every call repeats the resize and notifications.
  mScreenScale = scale;
  RequestWindowResize(true);
  ForAllControls([](IControl& control) { control.OnScaleChanged(); });
  MarkAllDirty();
  ResizeDrawSurface();
}

void IGraphics::ResizeWindow(bool) {}

void IGraphics::SetStrictDrawing(bool strict)
{
  mStrictDrawing = strict;
  MarkAllDirty();
}

void IGraphics::EnableTooltips(bool enable)
{
  mEnableTooltips = enable;
  // Disabling tooltips leaves hover tracking as it was.
  if (enable)
    mEnableMouseOver = true;
}

void IGraphics::AttachGestureRecognizer(EGestureType type)
{
  // Duplicates are ignored; the first attach order is kept.
  if (std::find(mGestureTypes.begin(), mGestureTypes.end(), type) == mGestureTypes.end())
    mGestureTypes.push_back(type);
}

void IGraphics::AttachGestureRegion(const IRect& region, IGestureFunc func)
{
  // An empty handler adds no region. The key is the region's index before Add, so the first
  // region's handler is stored under 0.
  if (!func)
    return;
  mGestureRegionFuncs[mGestureRegions.Size()] = std::move(func);
  mGestureRegions.Add(region);
}

// --- platform defaults: nothing is available without a window ---

ECursor IGraphics::SetMouseCursor(ECursor cursor)
{
  // Records the shape only; no window exists to show it.
  const ECursor previous = mCursorShape;
  mCursorShape = cursor;
  return previous;
}

bool IGraphics::ReadClipboardText(std::string& text)
{
  // The defaults empty their output arguments so callers never read stale text or paths.
  text.clear();
  return false;
}

bool IGraphics::WriteClipboardText(const char*) { return false; }

int IGraphics::ShowMessageDialog(const char*, const char*, int, IMsgBoxCompletionHandlerFunc) { return 0; }

void IGraphics::ChooseFile(std::string& fileName, std::string&, EFileAction, const char*,
                           IFileDialogCompletionHandlerFunc)
{
  fileName.clear();
}

void IGraphics::ChooseDirectory(std::string& directory, IFileDialogCompletionHandlerFunc)
{
  directory.clear();
}

bool IGraphics::ChooseColour(IColor&, const char*, IColorPickerHandlerFunc) { return false; }
bool IGraphics::OpenWebAddress(const char*, const char*, const char*, const char*) { return false; }
bool IGraphics::RevealPath(const char*, bool) { return false; }
void IGraphics::SetResourceModule(void*) {}
PlatformFontPtr IGraphics::LoadSystemFont(const char*, const char*, int) { return nullptr; }
PlatformFontPtr IGraphics::LoadFontFromMemory(const char*, const void*, int) { return nullptr; }
PlatformFontPtr IGraphics::LoadFontFromFile(const char*, const char*) { return nullptr; }
void IGraphics::CacheFontHandle(const char*, const PlatformFontPtr&) {}

EResourceLocation IGraphics::FindResourcePath(const char*, const char*, std::string& path, const char*)
{
  path.clear();
  return eNotFound;
}

} // namespace iplug::igraphics
