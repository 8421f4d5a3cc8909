#pragma once
// The editor window on Linux: an X11 child window of the host's parent window with a GLX
// (OpenGL 2) context, over the NanoVG drawing backend. Linux only.
// Threads: everything runs on the host's user-interface thread. No thread of ours touches
// Xlib; the frame clock is a framework timer that the host's periodic call (or the
// embedding's idle call) fires, and each tick first drains this window's X events.
// [ui thread]
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "IGraphicsNanoVG.h"
#include "IGraphicsLinuxServices.h"
#include "IResourceProvider.h"

namespace iplug {
class Timer;
}

namespace iplug::igraphics {

class IGraphicsLinux : public IGraphicsNanoVG
{
public:
  IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsLinux() override;

  // Resources stored in the module, looked up before files (the module's make-graphics sets it).
  void SetResourceProvider(IResourceProvider provider) { mProvider = std::move(provider); }

  // One tick of the frame clock: X events, a pending screen-scale change, then a frame when
  // anything is dirty. The framework timer calls it; exposed for embeddings without one.
  void OnDisplayTick();

  // --- window ---
  // parent is the host's X window (an XID); null on failure
  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  void* GetWindow() override;
  void ActivateDrawContext() override;
  void DeactivateDrawContext() override;
  void ResizeDrawSurface() override;
  void ResizeWindow(bool hostResized) override;
  float GetWindowScale() const override { return mScreenScale; }
  const char* PlatformName() const override { return "linux"; }

  // --- pointer and cursor ---
  void GetPointerPosition(float& x, float& y) override;
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  void MoveMouseCursor(float x, float y) override;
  ECursor SetMouseCursor(ECursor cursor = eCursorArrow) override;

  // --- value editors: the drawn text entry and popup menu, attached at opening ---
  void CancelPlatformTextEntry() override;
  void OpenPlatformTextEntry(int paramIdx, const ITextStyle& style, const IRect& bounds, int maxLength,
                             const char* text) override;
  IPopupMenu* OpenPlatformMenu(IPopupMenu& menu, const IRect& bounds, bool& isAsync) override;

  // --- services ---
  bool ReadClipboardText(std::string& text) override;
  bool WriteClipboardText(const char* text) override;
  int ShowMessageDialog(const char* text, const char* caption, int type,
                        IMsgBoxCompletionHandlerFunc completion = nullptr) override;
  void ChooseFile(std::string& fileName, std::string& directory, EFileAction action = eFileOpen,
                  const char* extensions = "", IFileDialogCompletionHandlerFunc completion = nullptr) override;
  void ChooseDirectory(std::string& directory, IFileDialogCompletionHandlerFunc completion = nullptr) override;
  bool OpenWebAddress(const char* url, const char* title = nullptr, const char* confirmText = nullptr,
                      const char* failureText = nullptr) override;
  bool RevealPath(const char* path, bool select) override;
  PlatformFontPtr LoadFontFromMemory(const char* fontID, const void* data, int dataSize) override;
  PlatformFontPtr LoadFontFromFile(const char* fontID, const char* fileNameOrResID) override;
  EResourceLocation FindResourcePath(const char* name, const char* type, std::string& path,
                                     const char* bundleID) override;

protected:
  const void* LoadResourceData(const char* path, const char* ext, int& size) override;

private:
  struct X11State;

  bool CreateNativeWindow(unsigned long parent, int width, int height);
  void DestroyNativeWindow();
  void StartFrameClock();
  void SetSizeHints();
  void Composite();
  void SwapAndWait();
  void DrawDirty();
  void UpdateScreenScaleFromServer();

  // X events (IGraphicsLinux_Input.cpp)
  void ProcessEvents();
  void HandleEvent(void* xevent);
  void HandleButton(void* xevent, bool press);
  void HandleMotion(void* xevent);
  void HandleKey(void* xevent, bool press);
  void HandleParentResized(int width, int height);
  void HandleSelectionRequest(void* xevent);
  IMouseEvent MakeMouseEvent(int deviceX, int deviceY, unsigned state);
  void WarpPointer(float x, float y);

  std::unique_ptr<X11State> mX;
  std::unique_ptr<Timer> mFrameClock;
  IResourceProvider mProvider;
  IRectList mDirtyRects; // kept between frames so that steady frames do not allocate
  float mPendingScreenScale = 0.f;

  // pointer, in editor units
  float mLastX = 0.f, mLastY = 0.f;
  float mLockX = 0.f, mLockY = 0.f;
  bool mCursorLocked = false;
  ECursor mCursorShapeShown = eCursorArrow;
};

} // namespace iplug::igraphics
