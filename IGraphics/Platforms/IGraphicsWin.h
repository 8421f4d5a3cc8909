#pragma once
// The editor's Windows window: a child window in the host's window with a WGL context for the drawing
// backend, a frame clock (a vertical-blank thread, else a window timer), window messages turned into the
// context's pointer and key events, the cursor and the native text entry, and the platform services
// (menus, clipboard, shell, fonts).
// [ui thread] everything, on the thread that opened the window; the vertical-blank thread only counts
// and posts frame messages to the window. The process-wide font tables are shared by every instance
// under two locks, always taken memory fonts first, then font handles.
#include <windows.h>
// the graphics context's own names, not the system's A/W variants
#undef LoadBitmap
#undef DrawText

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "IGraphicsNanoVG.h"
#include "IGraphicsPlatformRules.h"

namespace iplug::igraphics {

class IGraphicsWin : public IGraphicsNanoVG
{
public:
  // A GDI font: its handle (deleted with it), whether the system provides it, and its style text
  // ("Bold", "Italic", "Regular" for system fonts, empty for fonts loaded from data).
  class Font : public PlatformFont
  {
  public:
    Font(HFONT font, bool system, const char* style);
    ~Font() override;
    HFONT GetFont() const { return mFont; }
    const std::string& GetStyle() const { return mStyle; }
    // the file GDI holds for the font, with the index of this font's face in it
    IFontDataPtr GetFontData() override;

  private:
    HFONT mFont;
    std::string mStyle;
  };

  // The pending touch lists of one touch message, in the order they are dispatched.
  struct TouchLists
  {
    std::vector<IMouseEvent> down, up, move;
  };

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
  PlatformFontPtr LoadSystemFont(const char* fontID, const char* familyName, int style) override;
  PlatformFontPtr LoadFontFromMemory(const char* fontID, const void* data, int dataSize) override;
  PlatformFontPtr LoadFontFromFile(const char* fontID, const char* fileNameOrResID) override;
  void CacheFontHandle(const char* fontID, const PlatformFontPtr& font) override;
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

  bool SupportsMultiTouch() const override;
  float GetWindowScale() const override { return mScreenScale; }
  void ResizeWindow(bool hostResized) override;

  // the frame clock's interval when it is a window timer, and whether it is one
  bool UsesVBlankThread() const { return mUseVBlankThread; }
  // [ui thread] one frame tick (count 0 from the timer); public for tests driving the window by hand
  void OnDisplayTick(unsigned count);
  // the edit window of an open native text entry, or null
  HWND GetTextEntryWindow() const { return mEditWnd; }
  int GetTextEntryState() const { return mEditState; }
  // the tooltip window (null unless tooltips are enabled and the window is open)
  HWND GetTooltipWindow() const { return mTooltipWnd; }

  // the number of open editor windows of the process ("IPlugWndClass" is registered while above 0)
  static int WindowClassUseCount();
  // the system's dots per inch of window over 96, 1 when it cannot be asked
  static float WindowScale(HWND window);
  // dots per inch over 96 as a scale: exactly 1 at 96 (and for 0, a failed query)
  static float ScaleOfDpi(unsigned dpi);

  // the process-wide font tables: memory fonts registered, font handles cached, instances sharing them
  static int MemoryFontCount();
  static int CachedFontCount();
  static int FontTableShares();

  // Touch points of one message into the down, up and move lists: positions in hundredths of screen
  // pixels, clientOrigin the window's top-left on the screen, s the combined scale; touches maps each
  // touch id to its last event and is updated.
  static void TranslateTouches(const TOUCHINPUT* inputs, int count, POINT clientOrigin, float s,
                               std::map<uintptr_t, IMouseEvent>& touches, TouchLists& lists);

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
  void HandleTouch(HWND hWnd, WPARAM wParam, LPARAM lParam);
  void TrackHover();
  void CreateTooltipWindow();
  void DestroyTooltipWindow();
  void ShowTooltip();
  void HideTooltip();
  HFONT CopyCachedFont(const char* fontID, int height);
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

  HWND mTooltipWnd = nullptr;
  bool mShowingTooltip = false;
  int mTooltipIdx = -1;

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

  std::map<uintptr_t, IMouseEvent> mTouches;

  IRectList mDirtyRects; // kept between ticks so that steady frames do not allocate
};

} // namespace iplug::igraphics
