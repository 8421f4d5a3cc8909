#pragma once
// A text entry drawn as a control, replacing the native edit field when attached. It edits
// a buffer of code points with a caret and a selection: typed characters replace the
// selection, Backspace and Delete remove, Left/Right/Home/End move, Ctrl+A selects all,
// Ctrl+C/X/V copy, cut and paste through the window's clipboard, Ctrl+Z undoes and
// Ctrl+Shift+Z redoes; a right click offers "Copy" and "Paste". Enter completes the entry
// through the context and Escape abandons it.
// [ui thread]
#include <string>
#include <vector>

#include "IControl.h"
#include "IPopupMenu.h"

namespace iplug::igraphics {

class ITextEntryControl : public IControl
{
public:
  ITextEntryControl();

  void Draw(IGraphics& g) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  // right button: the copy/paste menu
  void OnMouseDown(float x, float y, const IMouseModifiers& mods) override;
  void OnContextMenuChoice(int itemIndex) override;

  void CreateTextEntry(int paramIdx, const ITextStyle& style, const IRect& bounds, int maxLength, const char* text);
  bool GetEditing() const { return mEditing; }
  // UTF-8 of the buffer
  const char* GetText() const { return mUTF8.c_str(); }
  int GetParamIdxForEntry() const { return mParamIdx; }
  // caret and selection in code points; equal when nothing is selected
  int GetSelectionStart() const { return static_cast<int>(std::min(mAnchor, mCaret)); }
  int GetSelectionEnd() const { return static_cast<int>(std::max(mAnchor, mCaret)); }

  enum EMenuItem
  {
    kMenuCopy = 0,
    kMenuPaste
  };

private:
  struct Snapshot
  {
    std::u32string text;
    size_t caret, anchor;
  };

  bool HandleShortcut(const IKeyPress& key);
  bool HandleEditingKey(const IKeyPress& key);
  void EndEditing();
  void SelectAll();
  void Copy();
  void Cut();
  void Paste();
  void Undo();
  void Redo();
  // replaces the selection, cut to the maximum length
  void Insert(const std::u32string& text);
  void EraseSelection();
  bool HasSelection() const { return mAnchor != mCaret; }
  // where the caret before code point index stands, as the text is drawn
  float CaretX(IGraphics& g, size_t index) const;
  void PushUndo();
  void Changed();

  std::u32string mText;
  std::string mUTF8;
  size_t mCaret = 0;
  size_t mAnchor = 0;
  std::vector<Snapshot> mUndo;
  std::vector<Snapshot> mRedo;
  IPopupMenu mMenu;
  int mMaxLength = 0;
  int mParamIdx = kNoParameter;
  bool mEditing = false;
};

} // namespace iplug::igraphics
