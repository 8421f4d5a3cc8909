/*
 * Drives an IGraphicsNanoVG editor with no screen. A HeadlessGLContext held in mGL supplies the GL
 * context and an offscreen framebuffer that stands in for the window's. InitSurface creates the
 * context, sizes the framebuffer to the editor's pixel size and starts the renderer; OpenWindow
 * adds layout and the delegate's open notice on top, and CloseWindow or the destructor tear the
 * renderer down before the context goes. Every step that touches GL is bracketed by
 * ActivateDrawContext and DeactivateDrawContext, which nest through the context's own depth count.
 * A caller alternates RunFrame, FinishDrawing and ReadWindowPixels to render and inspect frames.
 */
#include "IGraphicsHeadless.h"

#include "IGraphicsEditorDelegate.h"
#include "IGraphicsHeadlessGL.h"

namespace iplug::igraphics {

IGraphicsHeadless::IGraphicsHeadless(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : IGraphicsNanoVG(dlg, w, h, fps, scale)
{
}

IGraphicsHeadless::~IGraphicsHeadless()
{
  // the renderer's images must go while their GL context still exists
  DestroySurface();
}

bool IGraphicsHeadless::InitSurface(std::string* error)
{
  // Already fully set up: repeated calls return true without rebuilding anything.
  if (mGL && Renderer())
    return true;
  std::string reason;
  if (!mGL)
    mGL = HeadlessGLContext::Create(reason);
  if (!mGL)
  {
    if (error)
      *error = reason;
    return false;
  }
  ActivateDrawContext();
  // ResizeWindowFramebuffer issues GL calls, so it runs with the context current, and the renderer
  // is started only once a framebuffer of the right size exists.
  const bool sized = mGL->ResizeWindowFramebuffer(WindowPixelWidth(), WindowPixelHeight());
  if (sized)
    OnViewInitialized(nullptr);
  DeactivateDrawContext();
  if (!sized || !Renderer())
  {
    if (error)
      *error = sized ? "the vector renderer could not start on this OpenGL context"
                     : "no framebuffer of the editor's size could be made";
    // Tears down whatever was started, context included, so a later call begins from scratch.
    DestroySurface();
    return false;
  }
  // The framebuffer already has this size, so the resize inside takes its early return and only
  // the NanoVG base adjusts.
  ResizeDrawSurface();
  MarkAllDirty();
  return true;
}

void IGraphicsHeadless::DestroySurface()
{
  if (!mGL)
    return;
  ActivateDrawContext();
  OnViewDestroyed();
  DeactivateDrawContext();
  mGL.reset();
}

void IGraphicsHeadless::ActivateDrawContext()
{
  if (mGL)
    mGL->MakeCurrent();
}

void IGraphicsHeadless::DeactivateDrawContext()
{
  if (mGL)
    mGL->Release();
}

void IGraphicsHeadless::ResizeDrawSurface()
{
  if (!mGL)
    return;
  ActivateDrawContext();
  mGL->ResizeWindowFramebuffer(WindowPixelWidth(), WindowPixelHeight());
  IGraphicsNanoVG::ResizeDrawSurface();
  DeactivateDrawContext();
}

bool IGraphicsHeadless::RunFrame()
{
  if (!mGL || !Renderer())
    return false;
  // mDirtyRects is reused across frames and cleared here so that last frame's areas are not drawn
  // again.
  mDirtyRects.Clear();
  if (!CollectDirtyAreas(mDirtyRects))
    return false;
  // Marked clean before drawing, so anything a control dirties while drawing waits for the next
  // RunFrame.
  MarkAllClean();
  ActivateDrawContext();
  DrawFrame(mDirtyRects);
  DeactivateDrawContext();
  return true;
}

void IGraphicsHeadless::FinishDrawing()
{
  if (!mGL)
    return;
  ActivateDrawContext();
  mGL->Finish();
  DeactivateDrawContext();
}

bool IGraphicsHeadless::ReadWindowPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
  // Outputs are reset first, so a call with no surface returns zero sizes and no pixels rather
  // than stale values.
  width = height = 0;
  rgba.clear();
  if (!mGL)
    return false;
  ActivateDrawContext();
  const bool ok = mGL->ReadWindowPixels(rgba);
  DeactivateDrawContext();
  if (ok)
  {
    // The sizes come from the framebuffer and are in pixels, not the editor's unscaled size.
    width = mGL->Width();
    height = mGL->Height();
  }
  return ok;
}

// --- window ---

void* IGraphicsHeadless::OpenWindow(void*)
{
  // A second open returns the same handle without running layout again.
  if (mWindowOpen)
    return mGL.get();
  if (!InitSurface())
    return nullptr;
  mWindowOpen = true;
  GetDelegate()->LayoutEditor(this);
  MarkAllDirty();
  GetDelegate()->OnEditorOpened();
  return mGL.get();
}

void IGraphicsHeadless::CloseWindow()
{
  mWindowOpen = false;
  DestroySurface();
}

void* IGraphicsHeadless::GetWindow() { return mWindowOpen ? mGL.get() : nullptr; }

IPopupMenu* IGraphicsHeadless::OpenPlatformMenu(IPopupMenu&, const IRect&, bool& isAsync)
{
  // nobody to choose: the menu closes without a choice
  isAsync = false;
  return nullptr;
}

// --- resources ---

EResourceLocation IGraphicsHeadless::FindResourcePath(const char* name, const char* type, std::string& path,
                                                      const char*)
{
  return FindProvidedResource(mProvider, name, type, mResourceDirs, path);
}

const void* IGraphicsHeadless::LoadResourceData(const char* path, const char* ext, int& size)
{
  return LoadProvidedResource(mProvider, path, ext, size);
}

PlatformFontPtr IGraphicsHeadless::LoadFontFromMemory(const char*, const void* data, int dataSize)
{
  return MakeMemoryFont(data, dataSize);
}

PlatformFontPtr IGraphicsHeadless::LoadFontFromFile(const char*, const char* fileNameOrResID)
{
  std::string path;
  // Font files are looked up as ttf through the same provider and directory search as other
  // resources.
  const EResourceLocation location = FindResourcePath(fileNameOrResID, "ttf", path, GetBundleID());
  return LoadFontAt(mProvider, location, path);
}

} // namespace iplug::igraphics
