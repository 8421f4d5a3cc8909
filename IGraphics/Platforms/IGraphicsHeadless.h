#pragma once
// The editor without a screen, for tests and tools: an EGL surfaceless OpenGL context on
// Mesa, a framebuffer object standing in for the window's, a frame driver and read-back
// of the composited window pixels. Resources come from files or from linked-in data
// through a provider the module supplies. Linux only.
// [ui thread]: one thread creates, drives and destroys an instance; EGL's current
// context is per thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IGraphicsNanoVG.h"
#include "IResourceProvider.h"

namespace iplug::igraphics {

class HeadlessGLContext;

class IGraphicsHeadless : public IGraphicsNanoVG
{
public:
  IGraphicsHeadless(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsHeadless() override;

  // Creates the GL context, the window's framebuffer and the renderer, without running a
  // layout. False, with the reason in error, when there is no EGL display or GL is unusable.
  bool InitSurface(std::string* error = nullptr);
  // One frame cycle of the context: collect dirty areas, draw them, composite.
  // Returns whether anything was drawn.
  bool RunFrame();
  // Waits until GL has finished drawing: what a window's buffer swap would wait for.
  void FinishDrawing();
  // The composited window pixels, RGBA, top row first. False when there is no surface.
  bool ReadWindowPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  void SetResourceProvider(IResourceProvider provider) { mProvider = std::move(provider); }
  // searched in order for names that are not module resources; names are also tried as given
  void AddResourceDirectory(const std::string& dir) { mResourceDirs.push_back(dir); }

  // --- window ---
  // opens the surface, runs the layout and marks everything dirty; null on failure
  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  void* GetWindow() override;
  void ActivateDrawContext() override;
  void DeactivateDrawContext() override;
  void ResizeDrawSurface() override;
  const char* PlatformName() const override { return "headless"; }
  void GetPointerPosition(float& x, float& y) override { x = mPointerX, y = mPointerY; }
  void HideMouseCursor(bool, bool) override {}
  void MoveMouseCursor(float x, float y) override { mPointerX = x, mPointerY = y; }
  void CancelPlatformTextEntry() override {}
  void OpenPlatformTextEntry(int, const ITextStyle&, const IRect&, int, const char*) override {}
  IPopupMenu* OpenPlatformMenu(IPopupMenu&, const IRect&, bool& isAsync) override;
  PlatformFontPtr LoadFontFromMemory(const char* fontID, const void* data, int dataSize) override;
  PlatformFontPtr LoadFontFromFile(const char* fontID, const char* fileNameOrResID) override;
  EResourceLocation FindResourcePath(const char* name, const char* type, std::string& path,
                                     const char* bundleID) override;

protected:
  const void* LoadResourceData(const char* path, const char* ext, int& size) override;

private:
  void DestroySurface();

  std::unique_ptr<HeadlessGLContext> mGL;
  IResourceProvider mProvider;
  std::vector<std::string> mResourceDirs;
  IRectList mDirtyRects; // kept between frames so that steady frames do not allocate
  bool mWindowOpen = false;
  float mPointerX = 0.f;
  float mPointerY = 0.f;
};

} // namespace iplug::igraphics
