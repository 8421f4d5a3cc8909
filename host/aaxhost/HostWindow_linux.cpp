// Host windows on X11: top-level windows on one connection of the host's own, closed through the window
// manager's delete protocol or by being destroyed.
#include "HostWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>

namespace aaxhost {

namespace {

class HostWindowX11;

// All host windows share one Display. The list holds the live windows, so events can be routed to
// them and the display is closed only when none remain.
struct Connection
{
  Display* display = nullptr;
  Atom deleteWindow = 0;
  std::vector<HostWindowX11*> windows;
};

Connection gConnection;

// a window destroyed by someone else must not end the host when we touch it
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Opens the display once and reuses it on later calls. It installs the error handler and interns
// the WM_DELETE_WINDOW atom that Create registers on each window.
bool Connect(std::string& error)
{
  if (gConnection.display)
    return true;
  gConnection.display = XOpenDisplay(nullptr);
  if (!gConnection.display)
  {
    error = "cannot open the X display (is DISPLAY set?)";
    return false;
  }
  XSetErrorHandler(IgnoreXError);
  gConnection.deleteWindow = XInternAtom(gConnection.display, "WM_DELETE_WINDOW", False);
  return true;
}

// Called after a failed Create and from each destructor; the next Create reconnects.
void DisconnectWhenUnused()
{
  if (gConnection.display && gConnection.windows.empty())
  {
    XCloseDisplay(gConnection.display);
    gConnection.display = nullptr;
  }
}

// Counts the trailing zero bits of a channel mask: 0xff0000 gives 16, and 0 gives 0.
int MaskShift(unsigned long mask)
{
  int shift = 0;
  while (mask && !(mask & 1))
  {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

class HostWindowX11 final : public HostWindow
{
public:
  explicit HostWindowX11(Window window) : mWindow(window) { gConnection.windows.push_back(this); }

  // The window leaves the list before the display may close. XDestroyWindow is skipped once
  // DestroyNotify was seen, and XSync pushes the requests out, with any errors going to the
  // ignoring handler, before DisconnectWhenUnused.
  ~HostWindowX11() override
  {
    auto& list = gConnection.windows;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (!mDestroyed)
      XDestroyWindow(gConnection.display, mWindow);
    XSync(gConnection.display, False);
    DisconnectWhenUnused();
  }

  // An X window is an integer XID, so it is widened to a pointer.
  void* NativeParent() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }

  void Resize(int width, int height) override
  {
    if (mDestroyed || width <= 0 || height <= 0)
      return;
    XResizeWindow(gConnection.display, mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(gConnection.display);
  }

  void Size(int& width, int& height) const override
  {
    width = height = 0;
    XWindowAttributes attributes{};
    if (!mDestroyed && XGetWindowAttributes(gConnection.display, mWindow, &attributes))
    {
      width = attributes.width;
      height = attributes.height;
    }
  }

  bool IsOpen() const override { return !mClosed && !mDestroyed; }

  bool CapturePixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) override;

  // A close request from the window manager only marks the window closed and leaves it alive.
  // DestroyNotify means the window is gone, so later calls stop sending requests for it.
  void Handle(const XEvent& e)
  {
    if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == gConnection.deleteWindow)
      mClosed = true;
    else if (e.type == DestroyNotify && e.xdestroywindow.window == mWindow)
      mDestroyed = true;
  }

  Window Id() const { return mWindow; }

private:
  // the editor's own window: a GL child's pixels are not part of its parent's image
  Window ViewWindow() const
  {
    Window root = 0, parent = 0, view = mWindow;
    Window* children = nullptr;
    unsigned count = 0;
    // The last child XQueryTree lists is the topmost in stacking order. Without children, the host
    // window itself is captured.
    if (XQueryTree(gConnection.display, mWindow, &root, &parent, &children, &count) && children)
    {
      if (count > 0)
        view = children[count - 1];
      XFree(children);
    }
    return view;
  }

  Window mWindow;
  bool mClosed = false;
  bool mDestroyed = false;
};

bool HostWindowX11::CapturePixels(std::vector<uint8_t>& rgba, int& width, int& height, std::string& error)
{
  width = height = 0;
  rgba.clear();
  if (!IsOpen())
  {
    error = "the window is closed";
    return false;
  }
  // XSync makes the server handle pending requests before the view is looked up and read.
  XSync(gConnection.display, False);
  const Window view = ViewWindow();
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(gConnection.display, view, &attributes) || attributes.map_state != IsViewable)
  {
    error = "the editor's window is not shown";
    return false;
  }
  XImage* image = XGetImage(gConnection.display, view, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image)
  {
    error = "the window system gave no image of the editor";
    return false;
  }
  width = image->width;
  height = image->height;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Each channel is masked and shifted down: with red_mask 0xff0000, pixel 0x336699 gives red
  // 0x33.
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((pixel & masks[c]) >> MaskShift(masks[c]));
      // The XImage has no alpha channel here, so every pixel is opaque.
      out[3] = 255;
    }
  XDestroyImage(image);
  return true;
}

} // namespace

std::unique_ptr<HostWindow> HostWindow::Create(const std::string& title, int width, int height, std::string& error)
{
  if (width <= 0 || height <= 0)
  {
    error = "no window of size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  if (!Connect(error))
    return nullptr;
  Display* display = gConnection.display;
  const int screen = DefaultScreen(display);
  const Window window =
    XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
  if (!window)
  {
    error = "the X server made no window";
    DisconnectWhenUnused();
    return nullptr;
  }
  XStoreName(display, window, title.c_str());
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  // With this protocol, the window manager's close button arrives as a ClientMessage that Handle
  // sees.
  XSetWMProtocols(display, window, &gConnection.deleteWindow, 1);
  // StructureNotifyMask is what delivers this window's DestroyNotify.
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  // XSync makes sure the window exists and its map request was sent before the editor is given it
  // as a parent.
  XSync(display, False);
  return std::make_unique<HostWindowX11>(window);
}

void PumpHostWindows(int waitMs)
{
  if (!gConnection.display)
    return;
  Display* display = gConnection.display;
  // Waits on the connection's socket only when nothing is queued yet; a zero or negative waitMs
  // does not wait.
  if (XPending(display) == 0 && waitMs > 0)
  {
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, waitMs);
  }
  // Drains every queued event. Events for windows not in the list are dropped.
  while (gConnection.display && XPending(display) > 0)
  {
    XEvent event;
    XNextEvent(display, &event);
    for (HostWindowX11* window : gConnection.windows)
      if (event.xany.window == window->Id())
        window->Handle(event);
  }
}

} // namespace aaxhost
