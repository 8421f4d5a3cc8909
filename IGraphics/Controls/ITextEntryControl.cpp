/*
 * Implements a single-line text editor drawn as a control. The text is held as UTF-32 code points
 * in mText, with a caret and an anchor whose gap is the selection. Every edit re-encodes the text
 * into mUTF8 through Changed, and drawing, measuring and GetText read that string. CreateTextEntry
 * must run first: it loads the text, resets undo and redo, and turns editing on. Until then
 * OnKeyDown declines every key. Keys go to the shortcut handler when the key's C modifier is set,
 * then to the editing keys, then to plain insertion. Edits snapshot the previous state onto the
 * undo stack before changing the text.
 */
#include "ITextEntryControl.h"

#include <algorithm>

#include "IGraphics.h"

namespace iplug::igraphics {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Letter keys are compared against key.VK by their upper-case character values.
constexpr int kVK_A = 'A';
constexpr int kVK_C = 'C';
constexpr int kVK_V = 'V';
constexpr int kVK_X = 'X';
constexpr int kVK_Z = 'Z';
// undo keeps this many states: enough for any value a user types
constexpr size_t kMaxUndoSteps = 100;
// The caret and the selection tint span the draw rect padded by minus this amount on each side.
constexpr float kCaretInset = 2.f;
// Alpha out of 255 for the selection tint, which reuses the entry's foreground RGB.
constexpr int32_t kSelectionAlpha = 60;

// malformed bytes become U+FFFD, so a bad clipboard can never be read past its end
std::u32string DecodeUTF8(const std::string& text)
{
  std::u32string out;
  const size_t n = text.size();
  for (size_t i = 0; i < n;)
  {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length, and continuation or unknown lead bytes give 0. For
    // example, "é" is 0xC3 0xA9: 0xC3 >> 5 is 0x6, so the length is 2.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Keeps the lead byte's payload bits. For 0xC3 that is 0x03, and with 0xA9 the loop below
    // gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // A sequence cut off by the end of the string fails here, before any byte past n is read.
    bool valid = length != 0 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k)
    {
      const auto c = static_cast<unsigned char>(text[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Values beyond U+10FFFF and UTF-16 surrogate values are not code points, so they decode as
    // U+FFFD.
    if (valid && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    out.push_back(valid ? cp : kReplacementCharacter);
    // A bad sequence advances one byte only, so each stray byte becomes one U+FFFD. A lone
    // trailing 0xC3 gives one U+FFFD and ends the loop.
    i += valid ? length : 1;
  }
  return out;
}

// Encodes one code point in one to four bytes, chosen by its range. 0xE9 falls below 0x800 and so
// gives 0xC3 0xA9.
void AppendUTF8(std::string& out, char32_t cp)
{
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EncodeUTF8(const std::u32string& text)
{
  std::string out;
  for (const char32_t cp : text)
    AppendUTF8(out, cp);
  return out;
}

} // namespace

// Starts hidden with an empty rect; CreateTextEntry gives it bounds and shows it.
ITextEntryControl::ITextEntryControl() : IControl(IRect())
{
  mIsHidden = true;
}

// A null text opens an empty entry. The caret and anchor both go to the end, so nothing is
// selected, and the undo history from any earlier entry is dropped.
void ITextEntryControl::CreateTextEntry(int paramIdx, const ITextStyle& style, const IRect& bounds, int maxLength,
                                        const char* text)
{
  mParamIdx = paramIdx;
  mTextStyle = style;
  mMaxLength = maxLength;
  mText = DecodeUTF8(text ? text : "");
  mCaret = mAnchor = mText.size();
  mUndo.clear();
  mRedo.clear();
  mEditing = true;
  Changed();
  SetTargetAndDrawRECTs(bounds);
  SetHidden(false);
}

// Marks everything dirty so the area the hidden control covered is redrawn.
void ITextEntryControl::EndEditing()
{
  mEditing = false;
  SetHidden(true);
  if (mGraphics)
    mGraphics->MarkAllDirty();
}

// Returns false, leaving the key to others, when no entry is open or the key is neither a
// shortcut, an editing key nor a character.
bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key)
{
  if (!mEditing)
    return false;
  if (key.C)
    return HandleShortcut(key);
  if (HandleEditingKey(key))
    return true;
  if (!key.HasCharacter())
    return false;
  // The key's UTF-8 may decode to more than one code point; all of them replace the selection.
  Insert(DecodeUTF8(key.utf8));
  return true;
}

// Only A, C, X, V and Z are taken; with Shift held, Z redoes instead of undoing.
bool ITextEntryControl::HandleShortcut(const IKeyPress& key)
{
  switch (key.VK)
  {
    case kVK_A: SelectAll(); return true;
    case kVK_C: Copy(); return true;
    case kVK_X: Cut(); return true;
    case kVK_V: Paste(); return true;
    case kVK_Z:
      if (key.S)
        Redo();
      else
        Undo();
      return true;
    default: return false;
  }
}

bool ITextEntryControl::HandleEditingKey(const IKeyPress& key)
{
  switch (key.VK)
  {
    case kVK_RETURN:
    {
      // The text is copied first so the string passed to the context stays valid even if the
      // callback starts a new entry on this control, which rewrites mUTF8.
      const std::string text = mUTF8;
      EndEditing();
      if (mGraphics)
        mGraphics->CompleteTextEntry(text.c_str());
      return true;
    }
    case kVK_ESCAPE:
      EndEditing();
      if (mGraphics)
        mGraphics->ClearInTextEntryControl();
      return true;
    case kVK_BACK:
    case kVK_DELETE:
    {
      // Backspace at the start, or Delete at the end, with nothing selected is swallowed without
      // pushing an undo step.
      const bool atEdge = key.VK == kVK_BACK ? mCaret == 0 : mCaret == mText.size();
      if (!HasSelection() && atEdge)
        return true;
      PushUndo();
      if (!HasSelection())
        mAnchor = key.VK == kVK_BACK ? mCaret - 1 : mCaret + 1;
      EraseSelection();
      Changed();
      return true;
    }
    case kVK_LEFT:
    case kVK_RIGHT:
    case kVK_HOME:
    case kVK_END:
    {
      // Without Shift an existing selection collapses to its near edge instead of stepping. With
      // the caret at 5 and the anchor at 2, Left puts the caret at 2; with Shift it goes to 4 and
      // the anchor stays.
      const size_t left = HasSelection() && !key.S ? std::min(mCaret, mAnchor) : mCaret > 0 ? mCaret - 1 : 0;
      const size_t right = HasSelection() && !key.S ? std::max(mCaret, mAnchor) : std::min(mCaret + 1, mText.size());
      // Home and End ignore left and right and jump to 0 or to the length.
      mCaret = key.VK == kVK_LEFT ? left : key.VK == kVK_RIGHT ? right : key.VK == kVK_HOME ? 0 : mText.size();
      if (!key.S)
        mAnchor = mCaret;
      MarkDirty(false);
      return true;
    }
    default:
      return false;
  }
}

void ITextEntryControl::OnMouseDown(float x, float y, const IMouseModifiers& mods)
{
  // Only a right click during editing opens the menu.
  if (!mods.R || !mEditing || !mGraphics)
    return;
  mMenu.Clear();
  mMenu.AddItem("Copy");
  mMenu.AddItem("Paste");
  // The items are added in the order of EMenuItem, so a choice's index maps straight to kMenuCopy
  // or kMenuPaste.
  mGraphics->CreatePopupMenu(*this, mMenu, IRect(x, y, x, y), kNoValIdx, true);
}

void ITextEntryControl::OnContextMenuChoice(int itemIndex)
{
  if (itemIndex == kMenuCopy)
    Copy();
  else if (itemIndex == kMenuPaste)
    Paste();
}

void ITextEntryControl::SelectAll()
{
  mAnchor = 0;
  mCaret = mText.size();
  MarkDirty(false);
}

void ITextEntryControl::Copy()
{
  // with nothing selected the whole text is meant
  const size_t from = HasSelection() ? std::min(mCaret, mAnchor) : 0;
  const size_t to = HasSelection() ? std::max(mCaret, mAnchor) : mText.size();
  // Copying empty text writes nothing to the clipboard.
  if (mGraphics && to > from)
    mGraphics->WriteClipboardText(EncodeUTF8(mText.substr(from, to - from)).c_str());
}

void ITextEntryControl::Cut()
{
  if (!HasSelection())
    return;
  // Copy runs while the selection still exists, before the undo push and the erase.
  Copy();
  PushUndo();
  EraseSelection();
  Changed();
}

void ITextEntryControl::Paste()
{
  std::string text;
  if (!mGraphics || !mGraphics->ReadClipboardText(text))
    return;
  // Paste passes through Insert, which handles the selection, the length limit and the undo step.
  // For example, "ab\ncd" keeps only "ab".
  std::u32string pasted = DecodeUTF8(text);
  // an entry is one line: a pasted line break ends what is taken
  pasted.erase(std::find_if(pasted.begin(), pasted.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; }),
               pasted.end());
  Insert(pasted);
}

void ITextEntryControl::Insert(const std::u32string& text)
{
  // The selection is erased before the room is measured, so replaced text frees its own length.
  PushUndo();
  EraseSelection();
  std::u32string piece = text;
  // A maximum of 0 or below means no limit. With a maximum of 8, 6 code points left and 5 pasted,
  // room is 8 − 6 = 2, so 2 are kept.
  if (mMaxLength > 0)
    piece.resize(std::min(piece.size(), static_cast<size_t>(mMaxLength) - std::min(mText.size(), static_cast<size_t>(mMaxLength))));
  mText.insert(mCaret, piece);
  mCaret += piece.size();
  mAnchor = mCaret;
  Changed();
}

// With nothing selected the erase is empty. Either way the caret and anchor end at the lower edge.
void ITextEntryControl::EraseSelection()
{
  const size_t from = std::min(mCaret, mAnchor);
  const size_t to = std::max(mCaret, mAnchor);
  mText.erase(from, to - from);
  mCaret = mAnchor = from;
}

void ITextEntryControl::PushUndo()
{
  // The oldest step is dropped once 100 are held, so the stack never grows past kMaxUndoSteps.
  if (mUndo.size() == kMaxUndoSteps)
    mUndo.erase(mUndo.begin());
  mUndo.push_back({mText, mCaret, mAnchor});
  // A new edit makes any redone-away states unreachable, so redo is cleared.
  mRedo.clear();
}

void ITextEntryControl::Undo()
{
  if (mUndo.empty())
    return;
  // The current state goes onto redo before the top snapshot is restored, so Redo can return to
  // it.
  mRedo.push_back({mText, mCaret, mAnchor});
  const Snapshot s = mUndo.back();
  mUndo.pop_back();
  mText = s.text, mCaret = s.caret, mAnchor = s.anchor;
  Changed();
}

void ITextEntryControl::Redo()
{
  if (mRedo.empty())
    return;
  mUndo.push_back({mText, mCaret, mAnchor});
  const Snapshot s = mRedo.back();
  mRedo.pop_back();
  mText = s.text, mCaret = s.caret, mAnchor = s.anchor;
  Changed();
}

// Must follow every change to mText, because drawing and GetText use mUTF8 only.
void ITextEntryControl::Changed()
{
  mUTF8 = EncodeUTF8(mText);
  MarkDirty(false);
}

// Finds where the full text starts under its alignment, then adds the width of the first index
// code points. Centred in a rect whose middle is 100, a 40-wide text starts at 80, and a 10-wide
// prefix puts the caret at 90.
float ITextEntryControl::CaretX(IGraphics& g, size_t index) const
{
  IRect bounds;
  const float full = g.MeasureText(mTextStyle, mUTF8.c_str(), bounds);
  const float start = mTextStyle.mAlign == eAlignNear ? mDrawRect.L
                      : mTextStyle.mAlign == eAlignFar ? mDrawRect.R - full
                                                       : mDrawRect.MW() - full / 2.f;
  return start + g.MeasureText(mTextStyle, EncodeUTF8(mText.substr(0, index)).c_str(), bounds);
}

void ITextEntryControl::Draw(IGraphics& g)
{
  g.FillRect(mTextStyle.mTextEntryBGColor, mDrawRect);
  // the selection behind the text, or the caret at its place
  const IRect line = mDrawRect.Padded(-kCaretInset);
  // The caret is drawn only while editing and nothing is selected; the selection tint replaces it.
  if (HasSelection())
  {
    const IColor fg = mTextStyle.mTextEntryFGColor;
    const IRect selection{CaretX(g, std::min(mCaret, mAnchor)), line.T, CaretX(g, std::max(mCaret, mAnchor)), line.B};
    g.FillRect(IColor(kSelectionAlpha, fg.R, fg.G, fg.B), selection);
  }
  else if (mEditing)
  {
    const float x = CaretX(g, mCaret);
    g.DrawLine(mTextStyle.mTextEntryFGColor, x, line.T, x, line.B);
  }
  // The text is drawn last so it stays on top of the tint and the caret.
  g.DrawText(mTextStyle.WithFGColor(mTextStyle.mTextEntryFGColor), mUTF8.c_str(), mDrawRect);
}

} // namespace iplug::igraphics
