/*
 * Hosts the NanoVG editor as an X11 child window of a host-supplied parent, drawn through a GLX
 * context. OpenWindow opens its own display connection, creates the window, context, cursors and
 * atoms, starts the renderer, attaches drawn text entry and popup controls and starts a timer.
 * Each tick processes events, applies any pending screen scale and draws the dirty areas, then
 * swaps and syncs. All X state lives in mX, and its absence means no window, so entry points check
 * it first. Resizes flow both ways: ResizeWindow pushes the editor's size to X and, unless the
 * host resized, to the parent, while HandleParentResized turns a parent's new size into an editor
 * scale.
 */
#include "IGraphicsLinux.h"

#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Controls/IPopupMenuControl.h"
#include "Controls/ITextEntryControl.h"
#include "IGraphicsEditorDelegate.h"
#include "IGraphicsLinux_X11.h"
#include "IGraphicsPlatformRules.h"
#include "Timer.h"

namespace iplug::igraphics {

namespace {

// the standard shapes in ECursor order
constexpr unsigned kCursorFontShapes[kNumCursorShapes] = {
  XC_left_ptr,       XC_xterm,           XC_watch,      XC_crosshair,       XC_sb_up_arrow,
  XC_bottom_right_corner, XC_bottom_left_corner, XC_sb_h_double_arrow, XC_sb_v_double_arrow, XC_fleur,
  XC_X_cursor,       XC_hand2,           XC_watch,      XC_question_arrow,
};

// The DPI that maps to scale 1.
constexpr float kDefaultDpi = 96.f;
// StructureNotifyMask brings the window's configure events; the rest are input, exposure and
// focus.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                            FocusChangeMask;

// X errors during window creation (a parent that is gone) must not end the host's process
int gXErrorCount = 0;
// Only counts and returns, so a caller learns of an error by reading gXErrorCount after a sync.
int CountXError(Display*, XErrorEvent*)
{
  ++gXErrorCount;
  return 0;
}

// Xft.dpi of the X resources, 0 when not set
float ServerDpi(Display* display)
{
  const char* resources = XResourceManagerString(display);
  if (!resources)
    return 0.f;
  // Xrm must be initialised before a database is built from the string.
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db)
    return 0.f;
  float dpi = 0.f;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
  {
    const float parsed = std::strtof(value.addr, nullptr);
    // Non-numbers and values outside 24 to 960 are ignored, leaving 0.
    if (std::isfinite(parsed) && parsed >= 24.f && parsed <= 960.f)
      dpi = parsed;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

// 144 dpi gives 1.5 and 192 gives 2; unset or 96 gives 1.
float ScaleForDpi(float dpi) { return dpi <= 0.f || dpi == kDefaultDpi ? 1.f : dpi / kDefaultDpi; }

GLXFBConfig ChooseConfig(Display* display)
{
  const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                            GLX_RGBA_BIT, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                            GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  // The first config is copied out before XFree releases the array.
  GLXFBConfig chosen = configs && count > 0 ? configs[0] : nullptr;
  if (configs)
    XFree(configs);
  return chosen;
}

} // namespace

IGraphicsLinux::IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphicsNanoVG(dlg, w, h, fps, scale)
{
}

IGraphicsLinux::~IGraphicsLinux()
{
  CloseWindow();
}

void* IGraphicsLinux::GetWindow()
{
  return mX ? reinterpret_cast<void*>(static_cast<uintptr_t>(mX->window)) : nullptr;
}

void* IGraphicsLinux::OpenWindow(void* parent)
{
  // The parent arrives as an X window id carried in the pointer's bits; 0 means no parent and
  // fails at once.
  const auto parentWindow = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent));
  if (!parentWindow)
    return nullptr;
  // Reopening closes the previous window first, so one instance holds one window.
  if (mX)
    CloseWindow();

  // A connection of its own, closed again in DestroyNativeWindow.
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return nullptr;
  mX = std::make_unique<X11State>();
  mX->display = display;
  // the integer part of the screen scale first; the exact one follows at the first tick
  const float screenScale = ScaleForDpi(ServerDpi(display));
  // At 144 dpi the scale is 1.5, so k is 1 and 1.5 waits in mPendingScreenScale for the first
  // tick; anything below 1 is raised to 1.
  const float k = std::max(1.f, std::floor(screenScale));
  mScreenScale = k;
  // The window is made at the editor's pixel size, which depends on the screen scale set above.
  if (!CreateNativeWindow(parentWindow, WindowPixelWidth(), WindowPixelHeight()))
  {
    DestroyNativeWindow();
    return nullptr;
  }
  ActivateDrawContext();
  OnViewInitialized(nullptr);
  DeactivateDrawContext();
  // The renderer could not start on this context: everything native is torn down and the host gets
  // null.
  if (!Renderer())
  {
    DestroyNativeWindow();
    return nullptr;
  }
  SetScreenScale(k);
  // 0 means nothing is pending.
  mPendingScreenScale = screenScale != k ? screenScale : 0.f;
  GetDelegate()->LayoutEditor(this);
  // values are edited in drawn controls: there is no native entry or menu on X11
  if (!GetTextEntryControl())
    AttachTextEntryControl();
  if (!GetPopupMenuControl())
    AttachPopupMenuControl();
  MarkAllDirty();
  // The clock starts only after layout and the drawn controls are in place, since its ticks draw
  // straight away.
  StartFrameClock();
  GetDelegate()->OnEditorOpened();
  return GetWindow();
}

bool IGraphicsLinux::CreateNativeWindow(unsigned long parent, int width, int height)
{
  Display* display = mX->display;
  // The counting handler stays installed for the whole creation, so a bad parent id is counted in
  // gXErrorCount instead of reaching the default handler, which exits the process.
  XErrorHandler previous = XSetErrorHandler(CountXError);
  gXErrorCount = 0;
  XWindowAttributes parentAttributes{};
  // A vanished parent either fails the query or raises an error; either stops creation here.
  const bool parentOK = XGetWindowAttributes(display, parent, &parentAttributes) != 0 && gXErrorCount == 0;
  GLXFBConfig config = parentOK ? ChooseConfig(display) : nullptr;
  XVisualInfo* visual = config ? glXGetVisualFromFBConfig(display, config) : nullptr;
  if (visual)
  {
    mX->parent = parent;
    mX->parentWidth = parentAttributes.width;
    mX->parentHeight = parentAttributes.height;
    // The window takes the GL visual, which needs a colormap made for it.
    mX->colormap = XCreateColormap(display, parent, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = mX->colormap;
    attributes.event_mask = kEventMask;
    // No background pixmap, so the server does not paint the window before GL draws.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    mX->window = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(1, width)),
                               static_cast<unsigned>(std::max(1, height)), 0, visual->depth, InputOutput,
                               visual->visual, CWColormap | CWEventMask | CWBackPixmap | CWBorderPixel, &attributes);
    XFree(visual);
    // the host's resizing of our parent reaches us as its configure events
    XSelectInput(display, parent, parentAttributes.your_event_mask | StructureNotifyMask);
    mX->context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    XMapWindow(display, mX->window);
    // XSync makes asynchronous errors from the calls above arrive before gXErrorCount is read.
    XSync(display, False);
  }
  // Any counted error fails creation, even when all handles were returned.
  const bool ok = visual && mX->window && mX->context && gXErrorCount == 0;
  XSetErrorHandler(previous);
  if (!ok)
    return false;

  for (int i = 0; i < kNumCursorShapes; ++i)
    mX->cursors[static_cast<size_t>(i)] = XCreateFontCursor(display, kCursorFontShapes[i]);
  // A 1 by 1 bitmap used as both shape and mask gives the blank cursor.
  static char kEmptyBits[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(display, mX->window, kEmptyBits, 1, 1);
  XColor black{};
  mX->blankCursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  mX->clipboard = XInternAtom(display, "CLIPBOARD", False);
  mX->utf8String = XInternAtom(display, "UTF8_STRING", False);
  mX->targets = XInternAtom(display, "TARGETS", False);
  mX->transferProperty = XInternAtom(display, "TALVEN_SELECTION", False);
  XDefineCursor(display, mX->window, mX->cursors[0]);
  SetSizeHints();
  return true;
}

void IGraphicsLinux::SetSizeHints()
{
  // embedding toolkits size their socket from these
  XSizeHints* hints = XAllocSizeHints();
  if (!hints)
    return;
  hints->flags = PBaseSize | PMinSize;
  // Base and minimum are both the editor's pixel size, at least 1.
  hints->base_width = hints->min_width = std::max(1, WindowPixelWidth());
  hints->base_height = hints->min_height = std::max(1, WindowPixelHeight());
  XSetWMNormalHints(mX->display, mX->window, hints);
  XFree(hints);
}

void IGraphicsLinux::StartFrameClock()
{
  // The interval follows the editor's FPS; the callback uses this object, which is why CloseWindow
  // stops and drops the timer before mX goes.
  mFrameClock = MakeTimer([this](Timer&) { OnDisplayTick(); }, platform::RedrawTimerIntervalMs(FPS()));
}

void IGraphicsLinux::CloseWindow()
{
  if (!mX)
    return;
  // Stopped first so that no tick runs during teardown.
  if (mFrameClock)
    mFrameClock->Stop();
  mFrameClock.reset();
  // The renderer is torn down with its context current, and only if a context was made.
  if (mX->context)
  {
    ActivateDrawContext();
    OnViewDestroyed();
    DeactivateDrawContext();
  }
  DestroyNativeWindow();
}

void IGraphicsLinux::DestroyNativeWindow()
{
  if (!mX)
    return;
  Display* display = mX->display;
  // Counting handler during teardown too, so freeing resources the server already dropped does not
  // end the process.
  XErrorHandler previous = XSetErrorHandler(CountXError);
  if (mX->context)
    glXDestroyContext(display, mX->context);
  for (Cursor c : mX->cursors)
    if (c)
      XFreeCursor(display, c);
  if (mX->blankCursor)
    XFreeCursor(display, mX->blankCursor);
  // the host may have destroyed its window (and ours with it) already
  if (mX->window)
    XDestroyWindow(display, mX->window);
  if (mX->colormap)
    XFreeColormap(display, mX->colormap);
  // Syncs while the counting handler is installed, so teardown errors arrive before it is removed.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  mX.reset();
  mCursorLocked = false;
}

void IGraphicsLinux::ActivateDrawContext()
{
  if (!mX || !mX->context)
    return;
  // Only the outermost activation saves and switches; inner ones only count.
  if (mX->activeDepth++ > 0)
    return;
  mX->savedContext = glXGetCurrentContext();
  mX->savedDisplay = glXGetCurrentDisplay();
  mX->savedDraw = glXGetCurrentDrawable();
  mX->savedRead = glXGetCurrentReadDrawable();
  glXMakeCurrent(mX->display, mX->window, mX->context);
}

void IGraphicsLinux::DeactivateDrawContext()
{
  if (!mX || !mX->context || mX->activeDepth == 0)
    return;
  if (--mX->activeDepth > 0)
    return;
  // Restores whatever GLX context the thread had before, with its drawables.
  if (mX->savedContext && mX->savedDisplay)
    glXMakeContextCurrent(mX->savedDisplay, mX->savedDraw, mX->savedRead, mX->savedContext);
  else
    glXMakeCurrent(mX->display, None, nullptr);
  mX->savedContext = nullptr;
  mX->savedDisplay = nullptr;
}

void IGraphicsLinux::ResizeDrawSurface()
{
  if (!mX || !Renderer())
    return;
  ActivateDrawContext();
  IGraphicsNanoVG::ResizeDrawSurface();
  DeactivateDrawContext();
}

void IGraphicsLinux::ResizeWindow(bool hostResized)
{
  if (!mX)
    return;
  XWindowAttributes current{};
  if (!XGetWindowAttributes(mX->display, mX->window, &current))
    return;
  // How far the editor moved from the X window's size: going from 800 to 1000 pixels wide gives dW
  // 200, which also grows the parent by 200 below.
  const int dW = WindowPixelWidth() - current.width;
  const int dH = WindowPixelHeight() - current.height;
  if (dW == 0 && dH == 0)
    return;
  XResizeWindow(mX->display, mX->window, static_cast<unsigned>(std::max(1, WindowPixelWidth())),
                static_cast<unsigned>(std::max(1, WindowPixelHeight())));
  SetSizeHints();
  if (!hostResized && mX->parent)
  {
    // a host that did not take the size itself gets its window grown with ours
    mX->parentWidth = std::max(1, mX->parentWidth + dW);
    mX->parentHeight = std::max(1, mX->parentHeight + dH);
    XResizeWindow(mX->display, mX->parent, static_cast<unsigned>(mX->parentWidth),
                  static_cast<unsigned>(mX->parentHeight));
  }
  // Sends the requests without waiting for the server.
  XFlush(mX->display);
}

void IGraphicsLinux::HandleParentResized(int width, int height)
{
  // The stored size updates even when nothing follows, so the next event is compared against it.
  const bool changed = width != mX->parentWidth || height != mX->parentHeight;
  mX->parentWidth = width;
  mX->parentHeight = height;
  // Ignored while the editor is itself resizing, so its own parent resizes do not feed back into a
  // scale change.
  if (!changed || GetResizingInProcess() || width <= 0 || height <= 0)
    return;
  if (width == WindowPixelWidth() && height == WindowPixelHeight())
    return;
  // the host sized its window: the editor follows by scale, as the corner resizer does
  const float byWidth = static_cast<float>(width) / (static_cast<float>(Width()) * mScreenScale);
  const float byHeight = static_cast<float>(height) / (static_cast<float>(Height()) * mScreenScale);
  Resize(Width(), Height(), std::min(byWidth, byHeight), false);
}

void IGraphicsLinux::UpdateScreenScaleFromServer()
{
  if (mPendingScreenScale > 0.f)
  {
    const float scale = mPendingScreenScale;
    // Cleared before applying, so the pending scale is applied once.
    mPendingScreenScale = 0.f;
    SetScreenScale(scale);
  }
}

void IGraphicsLinux::OnDisplayTick()
{
  if (!mX)
    return;
  ProcessEvents();
  // Event handling can close the window and reset mX, so it is checked again.
  if (!mX)
    return;
  UpdateScreenScaleFromServer();
  DrawDirty();
}

void IGraphicsLinux::DrawDirty()
{
  mDirtyRects.Clear();
  if (!CollectDirtyAreas(mDirtyRects))
    return;
  // Marked clean before drawing, so anything dirtied during the draw waits for the next tick.
  MarkAllClean();
  ActivateDrawContext();
  DrawFrame(mDirtyRects);
  SwapAndWait();
  DeactivateDrawContext();
}

void IGraphicsLinux::Composite()
{
  // the offscreen frame still holds everything: an exposed window only needs it again
  ActivateDrawContext();
  BeginFrame();
  EndFrame();
  SwapAndWait();
  DeactivateDrawContext();
}

void IGraphicsLinux::SwapAndWait()
{
  glXSwapBuffers(mX->display, mX->window);
  // with a software renderer the frame travels as an image: it is on screen once the server has it
  XSync(mX->display, False);
}

// --- value editors ---

void IGraphicsLinux::CancelPlatformTextEntry() {}

void IGraphicsLinux::OpenPlatformTextEntry(int, const ITextStyle&, const IRect&, int, const char*)
{
  // only reached without the drawn entry, which every open window has: the edit is abandoned
  ClearInTextEntryControl();
}

IPopupMenu* IGraphicsLinux::OpenPlatformMenu(IPopupMenu&, const IRect&, bool& isAsync)
{
  // There is no native menu: null is returned synchronously, and the drawn popup control attached
  // in OpenWindow shows menus instead.
  isAsync = false;
  return nullptr;
}

} // namespace iplug::igraphics
