#pragma once
// The editor's Windows window: a child window in the host's window with a WGL context for the drawing
// backend, a frame clock (a vertical-blank thread, else a window timer), window messages turned into the
// context's pointer and key events, the cursor and the native text entry, and the platform services
// (menus, clipboard, shell).
// [ui thread] everything, on the thread that opened the window; the vertical-blank thread only counts
// and posts frame messages to the window.
#include <windows.h>
// the graphics context's own names, not the system's A/W variants
#undef LoadBitmap
#undef DrawText

#include <atomic>
#include <map>

#include "IGraphicsNanoVG.h"
#include "IGraphicsPlatformRules.h"

namespace iplug::igraphics {

class IGraphicsWin : public IGraphicsNanoVG
{
public:
  static constexpr UINT_PTR kRedrawTimerId = 2;
  static constexpr UINT kVBlankMessage = WM_USER + 1; // 1025
  static constexpr int kEditControlId = 99;
  static constexpr int kMaxEditChars = 32;        // the entry's initial text, terminator included
  static constexpr int kMaxEntryTextChars = 256;  // read back when committing

  IGraphicsWin(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphicsWin() override;

  void GetPointerPosition(float& x, float& y) override;
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  void MoveMouseCursor(float x, float y) override;
  ECursor SetMouseCursor(ECursor cursor = eCursorArrow) override;
  void CancelPlatformTextEntry() override { mEditState = platform::eTextEntryCancel; }

  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  void* GetWindow() override { return mWnd; }
  bool WindowIsOpen() override { return mWnd != nullptr; }
  bool ReadClipboardText(std::string& text) override;
  bool WriteClipboardText(const char* text) override;

  int ShowMessageDialog(const char* text, const char* caption, int type,
                        IMsgBoxCompletionHandlerFunc completion = nullptr) override;
  void ChooseFile(std::string& fileName, std::string& directory, EFileAction action = eFileOpen,
                  const char* extensions = "", IFileDialogCompletionHandlerFunc completion = nullptr) override;
  void ChooseDirectory(std::string& directory, IFileDialogCompletionHandlerFunc completion = nullptr) override;
  bool ChooseColour(IColor& colour, const char* title = "", IColorPickerHandlerFunc completion = nullptr) override;
  bool OpenWebAddress(const char* url, const char* title = nullptr, const char* confirmText = nullptr,
                      const char* failureText = nullptr) override;
  const char* PlatformName() const override { return "win32"; }
  bool RevealPath(const char* path, bool select) override;
  PlatformFontPtr LoadFontFromMemory(const char* fontID, const void* data, int dataSize) override;
  PlatformFontPtr LoadFontFromFile(const char* fontID, const char* fileNameOrResID) override;
  // the resource module's resources, else files
  EResourceLocation FindResourcePath(const char* name, const char* type, std::string& path,
                                     const char* bundleID) override;
  void SetResourceModule(void* module) override { mResourceModule = static_cast<HINSTANCE>(module); }
  void* GetResourceModule() const override { return mResourceModule; }

  void ActivateDrawContext() override;
  void DeactivateDrawContext() override;
  void OpenPlatformTextEntry(int paramIdx, const ITextStyle& style, const IRect& bounds, int maxLength,
                             const char* text) override;
  IPopupMenu* OpenPlatformMenu(IPopupMenu& menu, const IRect& bounds, bool& isAsync) override;

  float GetWindowScale() const override { return mScreenScale; }
  void ResizeWindow(bool hostResized) override;

  // the frame clock's interval when it is a window timer, and whether it is one
  bool UsesVBlankThread() const { return mUseVBlankThread; }
  // [ui thread] one frame tick (count 0 from the timer); public for tests driving the window by hand
  void OnDisplayTick(unsigned count);
  // the edit window of an open native text entry, or null
  HWND GetTextEntryWindow() const { return mEditWnd; }
  int GetTextEntryState() const { return mEditState; }

  // the number of open editor windows of the process ("IPlugWndClass" is registered while above 0)
  static int WindowClassUseCount();
  // the system's dots per inch of window over 96, 1 when it cannot be asked
  static float WindowScale(HWND window);

  // the procedure of "IPlugWndClass"; serves only windows whose user data is an IGraphicsWin
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
  const void* LoadResourceData(const char* path, const char* ext, int& size) override;

private:
  static LRESULT CALLBACK EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static DWORD WINAPI VBlankThreadProc(LPVOID self);
  LRESULT HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleEditMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool HandleMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  bool HandleKey(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint(HWND hWnd);
  // the whole editor drawn into another device context: the window's OpenGL pixels are in no GDI surface
  void PrintClient(HDC dc);
  bool CreateGLContext();
  void DestroyGLContext();
  void StartFrameClock();
  void StopFrameClock();
  void VBlankLoop();
  void DestroyEditWindow();
  IMouseEvent MakeMouseEvent(LPARAM lParam, WPARAM wParam);
  float Scale() const { return GetBackingPixelScale(); }

  HINSTANCE mResourceModule = nullptr;
  HWND mParentWnd = nullptr;
  HWND mWnd = nullptr;
  HDC mDC = nullptr;
  HGLRC mGLContext = nullptr;
  HDC mPreviousDC = nullptr;
  HGLRC mPreviousGLContext = nullptr;
  int mActivations = 0; // nested activations restore the outer pair only once

  HWND mEditWnd = nullptr;
  WNDPROC mDefEditProc = nullptr;
  HFONT mEditFont = nullptr;
  ITextStyle mEditStyle;
  IRect mEditRect;
  const IParam* mEditParam = nullptr;
  int mEditState = platform::eTextEntryNone;

  float mLastX = -1.f;
  float mLastY = -1.f;
  float mLockX = 0.f;
  float mLockY = 0.f;
  bool mCursorHiddenNative = false;
  bool mCursorLocked = false;
  bool mTabletInput = false;
  ECursor mCursor = eCursorArrow;

  bool mUseVBlankThread = false;
  HANDLE mVBlankThread = nullptr;
  std::atomic<bool> mVBlankStop{false};
  std::atomic<HWND> mVBlankWindow{nullptr};
  std::atomic<unsigned> mVBlankCount{0};
  unsigned mVBlankSkipUntil = 0;

  IRectList mDirtyRects; // kept between ticks so that steady frames do not allocate
};

} // namespace iplug::igraphics
