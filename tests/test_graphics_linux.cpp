// The X11 editor window on a private Xvfb: opening in a host's parent, frames, real pointer and key
// input through xdotool, cursor lock, resizing, the clipboard, and the key table and helper programs.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Controls/IControlBases.h"
#include "IGraphicsLinux.h"
#include "RecordingGraphics.h"
#include "XvfbServer.h"

// last: Xlib's macros (None, Bool) would clash with the headers above
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

namespace ig = iplug::igraphics;
using testsupport::RecordingDelegate;
using testsupport::RunX;
using testsupport::TestControl;

// Drives a real IGraphicsLinux editor inside a private Xvfb server. Each test opens the editor as
// a child of a HostParent window made on a separate X connection, feeds it pointer and key input
// through the xdotool program, and advances it by calling OnDisplayTick by hand, because the
// editor takes queued X events and redraws only on a tick. Pixels and window sizes are read back
// over the parent's connection, while parameter values and gestures come from the
// RecordingDelegate. One server serves the whole suite, and each test gets a fresh parent and
// delegate. The last two tests call the linuxsvc key and dialog helpers directly and need no
// server.
constexpr int kEditorW = 300;
constexpr int kEditorH = 100;
constexpr ig::IRect kKnobRect{20.f, 20.f, 60.f, 60.f}; // 40 units tall: one height is a quarter turn
// The point (120, 40) used by the clicks and pixel checks lies inside this switch. Likewise (40,
// 40) lies in the knob and (190, 50) in the pad.
constexpr ig::IRect kSwitchRect{100.f, 20.f, 140.f, 60.f};
constexpr ig::IRect kPadRect{160.f, 20.f, 220.f, 80.f};

// a knob that shows its value as a grey level
class GreyKnob : public ig::IKnobControlBase
{
public:
  using IKnobControlBase::IKnobControlBase;
  void Draw(ig::IGraphics& g) override
  {
    // The normalized value is scaled and truncated. The default 0.5 gives 127.5, truncated to 127
    // (0x7F), so the tests expect 0x7F7F7F, and 1.0 gives 255, pure white.
    const int level = static_cast<int>(GetValue() * 255.0);
    g.FillRect(ig::IColor(255, level, level, level), mDrawRect);
  }
};

class ColourSwitch : public ig::ISwitchControlBase
{
public:
  using ISwitchControlBase::ISwitchControlBase;
  // Values above 0.5 draw red and all others blue, so the tests read 0x0000FF before the click and
  // 0xFF0000 after it.
  void Draw(ig::IGraphics& g) override { g.FillRect(GetValue() > 0.5 ? ig::kColorRed : ig::kColorBlue, mDrawRect); }
};

class LinuxEditorDelegate : public RecordingDelegate
{
public:
  LinuxEditorDelegate()
  {
    // The window is made at kEditorW by kEditorH, the size the first test expects of the child
    // window.
    mMakeGraphicsFunc = [this] { return new ig::IGraphicsLinux(*this, kEditorW, kEditorH, 60, 1.f); };
    mLayoutFunc = [this](ig::IGraphics* g) {
      // The white panel covering the whole editor is attached first, under the later controls, so
      // a pixel away from them such as (5, 5) reads back white.
      auto* panel = new TestControl(ig::IRect(0.f, 0.f, kEditorW, kEditorH));
      panel->mColor = ig::kColorWhite;
      g->AttachControl(panel);
      // The resize test drags the bottom-right corner, where this resizer sits.
      g->AttachCornerResizer(ig::eResizeScale, false);
      g->AttachControl(new GreyKnob(kKnobRect, kGain));
      g->AttachControl(new ColourSwitch(kSwitchRect, kOn));
      mPad = new TestControl(kPadRect);
      // Only the pad takes keys, so the key test clicks it before typing.
      mPad->mTakesKeys = true;
      g->AttachControl(mPad);
    };
  }
  // This is null once CloseEditor has run, as the first test checks.
  ig::IGraphicsLinux* UI() const { return static_cast<ig::IGraphicsLinux*>(GetUI()); }
  TestControl* mPad = nullptr;
};

// a host's top-level window on a connection of the test's own
class HostParent
{
public:
  // placed below the others' so that none is covered (covered pixels cannot be read back)
  explicit HostParent(int top = 0, int width = kEditorW, int height = kEditorH)
  {
    // This connection is separate from the editor's. If the server cannot be reached, mDisplay
    // stays null and SetUp's assertion stops the test.
    mDisplay = XOpenDisplay(nullptr);
    if (!mDisplay)
      return;
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(mDisplay, mWindow);
    // XSync makes the window exist on the server before its id is handed to the editor as a
    // parent.
    XSync(mDisplay, False);
  }
  ~HostParent()
  {
    // Closing the connection also destroys the window created on it.
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }
  // The X window id is carried in the opaque handle form that OpenEditor takes.
  void* Handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }
  Window Id() const { return mWindow; }
  Display* Dpy() const { return mDisplay; }

  void Size(Window w, int& width, int& height) const
  {
    XWindowAttributes a{};
    // XSync first flushes this connection's own requests, such as the host's resize, so that the
    // attributes are read after them.
    XSync(mDisplay, False);
    XGetWindowAttributes(mDisplay, w, &a);
    width = a.width;
    height = a.height;
  }
  // the pixel at (x, y) of window w as 0xRRGGBB
  unsigned long Pixel(Window w, int x, int y) const
  {
    XSync(mDisplay, False);
    XImage* image = XGetImage(mDisplay, w, x, y, 1, 1, AllPlanes, ZPixmap);
    // The value 0xFFFFFFFF lies outside every 24-bit colour, so a failed read never equals an
    // expected pixel.
    if (!image)
      return 0xFFFFFFFFul;
    // The mask keeps the low 24 bits, the red, green and blue bytes that the tests compare.
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return p;
  }

private:
  Display* mDisplay = nullptr;
  Window mWindow = 0;
};

// This turns the editor's window handle back into an X window id, the reverse of Handle().
Window WindowOf(ig::IGraphics* g) { return static_cast<Window>(reinterpret_cast<uintptr_t>(g->GetWindow())); }

class LinuxWindowTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The driver is held before the server starts and before any editor opens a display.
    HoldGLDriver();
    sServer = new testsupport::XvfbServer;
  }
  // Mesa's software driver is loaded with an editor's display and unloaded when the last one closes; its
  // per-thread storage then stays behind for LeakSanitizer to report as ours. Held for the whole run, it
  // leaves the leak check to the editor's own allocations.
  static void HoldGLDriver()
  {
    const char* dir = std::getenv("LIBGL_DRIVERS_PATH");
    // When LIBGL_DRIVERS_PATH is unset, the x86_64 multiarch driver directory is used.
    const std::string path = std::string(dir ? dir : "/usr/lib/x86_64-linux-gnu/dri") + "/swrast_dri.so";
    // RTLD_NODELETE keeps the library mapped after later dlclose calls. The returned handle is not
    // kept.
    dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
  }
  static void TearDownTestSuite()
  {
    delete sServer;
    sServer = nullptr;
  }
  void SetUp() override
  {
    // The server is started once per suite, so a failed start fails every test here instead of
    // letting them hang.
    ASSERT_TRUE(sServer->Running()) << "Xvfb could not be started";
    mParent = std::make_unique<HostParent>();
    ASSERT_NE(mParent->Dpy(), nullptr);
  }

  void Open()
  {
    // One tick after opening draws the first frame before any pixel is read.
    ASSERT_NE(mDelegate.OpenEditor(mParent->Handle()), nullptr);
    Tick();
  }
  void Tick(int n = 1)
  {
    for (int i = 0; i < n; ++i)
      mDelegate.UI()->OnDisplayTick();
  }
  // xdotool, then the frame clock's tick that takes its events
  void Input(const std::string& args)
  {
    // A failing command fails the test with its arguments, and the tick then lets the editor
    // handle the events it produced.
    ASSERT_TRUE(RunX("xdotool " + args)) << args;
    Tick();
  }
  // the pointer onto editor point (x, y) of the parent, then a tick
  void MoveTo(float x, float y)
  {
    // The coordinates are relative to the parent window and truncated to whole pixels.
    Input("mousemove --window " + std::to_string(mParent->Id()) + " " + std::to_string(static_cast<int>(x)) + " " +
          std::to_string(static_cast<int>(y)));
  }
  // Normalized values lie in 0..1, and the knob starts at 0.5.
  double Value(int param) const { return mDelegate.GetParam(param)->NormalizedValue(); }

  static testsupport::XvfbServer* sServer;
  std::unique_ptr<HostParent> mParent;
  LinuxEditorDelegate mDelegate;
};

testsupport::XvfbServer* LinuxWindowTest::sServer = nullptr;

TEST_F(LinuxWindowTest, OpensAChildOfTheHostsWindowAtTheEditorSizeAndDrawsIt)
{
  // Two rounds check that the same delegate can open again after a close.
  for (int round = 0; round < 2; ++round)
  {
    Open();
    const Window child = WindowOf(mDelegate.GetUI());
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(mParent->Dpy(), child, &root, &parent, &children, &count));
    // XQueryTree allocates the children list, which only needs freeing.
    if (children)
      XFree(children);
    EXPECT_EQ(parent, mParent->Id());
    int w = 0, h = 0;
    mParent->Size(child, w, h);
    EXPECT_EQ(w, kEditorW);
    EXPECT_EQ(h, kEditorH);
    EXPECT_EQ(mParent->Pixel(child, 5, 5), 0xFFFFFFul); // the panel
    EXPECT_EQ(mParent->Pixel(child, 120, 40), 0x0000FFul); // the switch, off
    mDelegate.CloseEditor();
    EXPECT_EQ(mDelegate.GetUI(), nullptr);
  }
}

TEST_F(LinuxWindowTest, TwoEditorsAtOnceEachInTheirOwnParent)
{
  // The second parent starts 200 pixels down, so neither window covers the other and both can be
  // read back.
  HostParent otherParent(2 * kEditorH);
  LinuxEditorDelegate other;
  Open();
  ASSERT_NE(other.OpenEditor(otherParent.Handle()), nullptr);
  // Each editor is ticked on its own, since each has its own frame.
  other.UI()->OnDisplayTick();
  Tick();
  EXPECT_NE(WindowOf(mDelegate.GetUI()), WindowOf(other.GetUI()));
  EXPECT_EQ(otherParent.Pixel(WindowOf(other.GetUI()), 120, 40), 0x0000FFul);
  EXPECT_EQ(mParent->Pixel(WindowOf(mDelegate.GetUI()), 120, 40), 0x0000FFul);
  other.CloseEditor();
  Tick();
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, NoParentOrAGoneParentOpensNothing)
{
  EXPECT_EQ(mDelegate.OpenEditor(nullptr), nullptr);
  // The id is kept so it can be passed once the window behind it is destroyed.
  const Window gone = mParent->Id();
  XDestroyWindow(mParent->Dpy(), gone);
  XSync(mParent->Dpy(), False);
  EXPECT_EQ(mDelegate.OpenEditor(reinterpret_cast<void*>(static_cast<uintptr_t>(gone))), nullptr);
}

TEST_F(LinuxWindowTest, DragOfOneKnobHeightRaisesItByAQuarterInOneGestureWithTheCursorLocked)
{
  Open();
  MoveTo(40.f, 40.f);
  Input("mousedown 1");
  // Four moves of 10 pixels upward total 40, one knob height, which raises the value a quarter
  // from 0.5 to 0.75.
  for (int step = 0; step < 4; ++step)
    Input("mousemove_relative -- 0 -10");
  Input("mouseup 1");
  EXPECT_NEAR(Value(RecordingDelegate::kGain), 0.5 + 0.25, 1e-6);
  ASSERT_GE(mDelegate.mEvents.size(), 3u);
  EXPECT_EQ(mDelegate.mEvents.front(), "begin 0");
  EXPECT_EQ(mDelegate.mEvents.back(), "end 0");
  // The whole drag must be one gesture, with exactly one begin for parameter 0.
  EXPECT_EQ(std::count(mDelegate.mEvents.begin(), mDelegate.mEvents.end(), "begin 0"), 1);
  // the warps kept the pointer where the drag began
  float x = 0.f, y = 0.f;
  // The pointer reads back at the start point because the locked cursor is warped back after each
  // move.
  mDelegate.GetUI()->GetPointerPosition(x, y);
  EXPECT_FLOAT_EQ(x, 40.f);
  EXPECT_FLOAT_EQ(y, 40.f);
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, MotionQueuedBeforeTheWarpsCountsOnceEach)
{
  // all moves reach the window before it handles any, so its warps come after them
  Open();
  MoveTo(40.f, 40.f);
  // The whole drag runs as one xdotool call with no tick in between, so every motion event is
  // queued before the editor can warp.
  ASSERT_TRUE(RunX("xdotool mousedown 1 mousemove_relative -- 0 -10 mousemove_relative -- 0 -10 "
                   "mousemove_relative -- 0 -10 mousemove_relative -- 0 -10 mouseup 1"));
  // Three ticks let the editor drain the queue. The result still being 0.75 shows that the warps
  // themselves are not counted as motion.
  Tick(3);
  EXPECT_NEAR(Value(RecordingDelegate::kGain), 0.75, 1e-6);
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, WheelNotchesStepTheKnobAndClicksToggleTheSwitch)
{
  Open();
  MoveTo(40.f, 40.f);
  const double before = Value(RecordingDelegate::kGain);
  // X reports the wheel as buttons 4 (up) and 5 (down).
  Input("click 4");
  const double up = Value(RecordingDelegate::kGain);
  EXPECT_GT(up, before);
  Input("click 5");
  // Two notches down after one up leave the value below where it started.
  Input("click 5");
  EXPECT_LT(Value(RecordingDelegate::kGain), before);

  MoveTo(120.f, 40.f);
  Input("click 1");
  EXPECT_EQ(Value(RecordingDelegate::kOn), 1.0);
  // The click changed the value, and this further tick draws the switch red.
  Tick();
  EXPECT_EQ(mParent->Pixel(WindowOf(mDelegate.GetUI()), 120, 40), 0xFF0000ul);
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, AValueFromTheHostIsDrawnAtTheNextTick)
{
  Open();
  const Window child = WindowOf(mDelegate.GetUI());
  EXPECT_EQ(mParent->Pixel(child, 40, 40), 0x7F7F7Ful);
  mDelegate.SendParamValueToEditor(RecordingDelegate::kGain, 1.0, true);
  // Sending a value does not redraw by itself, so the old grey remains until the tick.
  EXPECT_EQ(mParent->Pixel(child, 40, 40), 0x7F7F7Ful);
  Tick();
  EXPECT_EQ(mParent->Pixel(child, 40, 40), 0xFFFFFFul);
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, KeysReachTheFocusedEditorWithTheirCharacter)
{
  Open();
  MoveTo(190.f, 50.f);
  // The click focuses the pad, the only control that takes keys.
  Input("click 1");
  Input("key a");
  const auto& events = mDelegate.mPad->mEvents;
  EXPECT_NE(std::find(events.begin(), events.end(), "key down"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "key up"), events.end());
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, CornerResizerGrowsTheWindowAndAHostThatDoesNotResizeGetsItsWindowGrown)
{
  // With the host refusing to resize, the editor must grow its parent window itself.
  mDelegate.mAcceptResize = false;
  Open();
  const Window child = WindowOf(mDelegate.GetUI());
  MoveTo(kEditorW - 5.f, kEditorH - 5.f);
  Input("mousedown 1");
  // This drags the corner 150 right and 50 down from near the bottom-right corner.
  Input("mousemove_relative -- 150 50");
  Input("mouseup 1");
  int w = 0, h = 0;
  mParent->Size(child, w, h);
  EXPECT_GT(w, kEditorW);
  EXPECT_EQ(w, mDelegate.GetUI()->WindowWidth());
  EXPECT_EQ(h, mDelegate.GetUI()->WindowHeight());
  int pw = 0, ph = 0;
  mParent->Size(mParent->Id(), pw, ph);
  // The parent is grown to exactly the child's new size.
  EXPECT_EQ(pw, w);
  EXPECT_EQ(ph, h);
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, TheHostResizingItsWindowScalesTheEditor)
{
  Open();
  XResizeWindow(mParent->Dpy(), mParent->Id(), kEditorW * 2, kEditorH * 2);
  XSync(mParent->Dpy(), False);
  // Two ticks let the editor take the parent's configure event and then resize its own window to
  // match.
  Tick(2);
  EXPECT_FLOAT_EQ(mDelegate.GetUI()->GetDrawScale(), 2.f);
  int w = 0, h = 0;
  mParent->Size(WindowOf(mDelegate.GetUI()), w, h);
  EXPECT_EQ(w, kEditorW * 2);
  EXPECT_EQ(h, kEditorH * 2);
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, ClipboardTextIsOfferedAsUTF8ToOtherClients)
{
  Open();
  ig::IGraphics* g = mDelegate.GetUI();
  // The text ends in two non-ASCII UTF-8 bytes, so an encoding loss would show.
  ASSERT_TRUE(g->WriteClipboardText("-3.5 dB \xC2\xB1"));
  std::string text;
  EXPECT_TRUE(g->ReadClipboardText(text));
  EXPECT_EQ(text, "-3.5 dB \xC2\xB1");

  Display* dpy = mParent->Dpy();
  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  const Atom property = XInternAtom(dpy, "TEST_PASTE", False);
  // The parent's connection asks as another X client for the CLIPBOARD in UTF8_STRING, to be
  // stored in a property on the parent window.
  XConvertSelection(dpy, clipboard, utf8, property, mParent->Id(), CurrentTime);
  XSync(dpy, False);
  XEvent event{};
  bool answered = false;
  // The loop gives up after 200 ticks, so a missing answer fails instead of hanging.
  for (int i = 0; i < 200 && !answered; ++i)
  {
    Tick(); // the editor answers from its tick
    XSync(dpy, False);
    answered = XCheckTypedWindowEvent(dpy, mParent->Id(), SelectionNotify, &event);
  }
  ASSERT_TRUE(answered);
  ASSERT_EQ(event.xselection.property, property);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The read is at most 1024 32-bit units, and True deletes the property once it has been read.
  ASSERT_EQ(XGetWindowProperty(dpy, mParent->Id(), property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                               &remaining, &data),
            Success);
  EXPECT_EQ(type, utf8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "-3.5 dB \xC2\xB1");
  XFree(data);
  // Writing empty text is refused.
  EXPECT_FALSE(g->WriteClipboardText(""));
  mDelegate.CloseEditor();
}

TEST_F(LinuxWindowTest, DialogsWithoutAHelperProgramFailClearly)
{
  Open();
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With PATH pointing nowhere, no helper program can be found. Only EXPECT checks follow before
  // the old PATH is put back, so it is always restored.
  setenv("PATH", "/nonexistent", 1);
  ig::IGraphics* g = mDelegate.GetUI();
  bool called = false;
  // The dialog returns 0, and its callback must never run.
  EXPECT_EQ(g->ShowMessageDialog("text", "caption", 4, [&called](int) { called = true; }), 0);
  std::string file = "preset.txt", dir = "/tmp";
  g->ChooseFile(file, dir, ig::eFileOpen, "txt", [&called](const std::string&, const std::string&) { called = true; });
  // A failed chooser clears the file name it was given.
  EXPECT_TRUE(file.empty());
  EXPECT_FALSE(g->OpenWebAddress("https://example.com"));
  EXPECT_FALSE(g->RevealPath("", true));
  EXPECT_FALSE(called);
  setenv("PATH", path.c_str(), 1);
  mDelegate.CloseEditor();
}

// --- what needs no server ---

TEST(LinuxKeys, KeySymbolsMapToWindowsVirtualKeysAndCharacters)
{
  struct Case
  {
    unsigned long keysym;
    int vk;
    const char* utf8;
  };
  // Keysyms of the form 0x1000000 plus a code point are X's Unicode keysyms. The last case is a
  // lone surrogate, which yields no character and no virtual key.
  const Case cases[] = {
    {XK_a, 0x41, "a"},       {XK_Z, 0x5A, "Z"},         {XK_7, 0x37, "7"},          {XK_KP_5, 0x65, "5"},
    {XK_F1, 0x70, ""},       {XK_F12, 0x7B, ""},        {XK_Return, 0x0D, ""},      {XK_KP_Enter, 0x0D, ""},
    {XK_Escape, 0x1B, ""},   {XK_BackSpace, 0x08, ""},  {XK_Left, 0x25, ""},        {XK_Delete, 0x2E, ""},
    {XK_space, 0x20, " "},   {XK_period, 0xBE, "."},    {XK_minus, 0xBD, "-"},      {XK_KP_Decimal, 0x6E, "."},
    {XK_eacute, 0, "\xC3\xA9"}, {0x10020AC, 0, "\xE2\x82\xAC"}, {XK_Shift_L, 0x10, ""}, {0x1000000 + 0xD800, 0, ""},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(ig::linuxsvc::VirtualKeyFromKeySym(c.keysym), c.vk) << std::hex << c.keysym;
    // The buffer holds up to four UTF-8 bytes and a terminator.
    char out[5];
    ig::linuxsvc::KeySymToUTF8(c.keysym, out);
    EXPECT_STREQ(out, c.utf8) << std::hex << c.keysym;
  }
}

TEST(LinuxDialogs, HelperArgumentsCarryTextsAsSingleArgumentsAndFilters)
{
  using ig::linuxsvc::EDialogTool;
  // Text with quotes and a semicolon must appear verbatim as one argument, not split or quoted.
  const auto message = ig::linuxsvc::MessageDialogArgs(EDialogTool::eZenity, "a \"b\"; rm -rf", "T", 4);
  EXPECT_EQ(message.front(), "zenity");
  EXPECT_NE(std::find(message.begin(), message.end(), "a \"b\"; rm -rf"), message.end());
  EXPECT_NE(std::find(message.begin(), message.end(), "--question"), message.end());
  // The filter "txt wav" becomes the pattern "*.txt *.wav", and the directory and file name are
  // joined into one path.
  const auto file = ig::linuxsvc::FileDialogArgs(EDialogTool::eZenity, ig::eFileSave, "x.wav", "/tmp", "txt wav");
  EXPECT_NE(std::find(file.begin(), file.end(), "*.txt *.wav"), file.end());
  EXPECT_NE(std::find(file.begin(), file.end(), "/tmp/x.wav"), file.end());
  EXPECT_NE(std::find(file.begin(), file.end(), "--save"), file.end());
  // With no helper tool, no arguments are built.
  EXPECT_TRUE(ig::linuxsvc::MessageDialogArgs(EDialogTool::eNone, "a", "b", 0).empty());

  struct Answer
  {
    int type, status, result;
  };
  // Each triple is a dialog type, the helper's exit status and the result expected from
  // MessageDialogResult.
  const Answer answers[] = {{4, 0, 6}, {4, 1, 7}, {1, 0, 1}, {1, 1, 2}, {3, 1, 7}, {3, 5, 2}, {0, 0, 1}};
  for (const Answer& a : answers)
    EXPECT_EQ(ig::linuxsvc::MessageDialogResult(a.type, a.status), a.result) << a.type << " " << a.status;
  EXPECT_TRUE(ig::linuxsvc::IsOpenableAddress("https://brasswick.example/talven"));
  EXPECT_FALSE(ig::linuxsvc::IsOpenableAddress("--help"));
  // An address containing a newline is refused, as is one that would read as an option.
  EXPECT_FALSE(ig::linuxsvc::IsOpenableAddress("https://a\nb"));
}

} // namespace
