#include "IGraphicsHeadless.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "IGraphicsEditorDelegate.h"
#include "IGraphicsHeadlessGL.h"

namespace iplug::igraphics {

namespace {

bool IsFile(const std::string& path)
{
  struct stat st = {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

} // namespace

IMemoryFont::IMemoryFont(const void* data, int size) : PlatformFont(false)
{
  if (data && size > 0)
    mBytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

IFontDataPtr IMemoryFont::GetFontData()
{
  return std::make_unique<IFontData>(mBytes.data(), static_cast<int>(mBytes.size()), 0);
}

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
  const bool sized = mGL->ResizeWindowFramebuffer(WindowPixelWidth(), WindowPixelHeight());
  if (sized)
    OnViewInitialized(nullptr);
  DeactivateDrawContext();
  if (!sized || !Renderer())
  {
    if (error)
      *error = sized ? "the vector renderer could not start on this OpenGL context"
                     : "no framebuffer of the editor's size could be made";
    DestroySurface();
    return false;
  }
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
  mDirtyRects.Clear();
  if (!CollectDirtyAreas(mDirtyRects))
    return false;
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
  width = height = 0;
  rgba.clear();
  if (!mGL)
    return false;
  ActivateDrawContext();
  const bool ok = mGL->ReadWindowPixels(rgba);
  DeactivateDrawContext();
  if (ok)
  {
    width = mGL->Width();
    height = mGL->Height();
  }
  return ok;
}

// --- window ---

void* IGraphicsHeadless::OpenWindow(void*)
{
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
  path.clear();
  if (!name || !*name)
    return eNotFound;
  if (mProvider.locate)
  {
    const EResourceLocation found = mProvider.locate(name, type ? type : "", path);
    if (found != eNotFound)
      return found;
    path.clear();
  }
  for (const std::string& dir : mResourceDirs)
  {
    const std::string candidate = dir + "/" + name;
    if (IsFile(candidate))
    {
      path = candidate;
      return eFilePath;
    }
  }
  if (IsFile(name))
  {
    path = name;
    return eFilePath;
  }
  return eNotFound;
}

const void* IGraphicsHeadless::LoadResourceData(const char* path, const char* ext, int& size)
{
  size = 0;
  if (!mProvider.load || !path)
    return nullptr;
  const void* data = mProvider.load(path, ext ? ext : "", size);
  if (!data || size <= 0)
  {
    size = 0;
    return nullptr;
  }
  return data;
}

PlatformFontPtr IGraphicsHeadless::LoadFontFromMemory(const char*, const void* data, int dataSize)
{
  if (!data || dataSize <= 0)
    return nullptr;
  return std::make_unique<IMemoryFont>(data, dataSize);
}

PlatformFontPtr IGraphicsHeadless::LoadFontFromFile(const char*, const char* fileNameOrResID)
{
  std::string path;
  const EResourceLocation location = FindResourcePath(fileNameOrResID, "ttf", path, GetBundleID());
  if (location == eModuleResource)
  {
    int size = 0;
    const void* data = LoadResourceData(path.c_str(), "ttf", size);
    return data ? std::make_unique<IMemoryFont>(data, size) : nullptr;
  }
  std::vector<uint8_t> bytes;
  if (location != eFilePath || !ReadFile(path, bytes) || bytes.empty())
    return nullptr;
  return std::make_unique<IMemoryFont>(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace iplug::igraphics
