/*
 * Drives the value editor that opens over a TestControl for the kFreq parameter, using key
 * presses, right clicks and frames on a RecordingGraphics. The fixture opens the editor on the
 * value "100" and limits the entry to 8 characters. Type sends each character as its own key
 * press, and Key sends a virtual key with Ctrl and Shift. The tests cover selection, clipboard,
 * undo and redo, the context menu, commit and cancel, and where the selection and caret are drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "Controls/ITextEntryControl.h"
#include "RecordingGraphics.h"

using namespace iplug::igraphics;
using iplug::IKeyPress;
using testsupport::RecordingDelegate;
using testsupport::RecordingGraphics;
using testsupport::TestControl;

namespace {

struct TextEntryFixture : ::testing::Test
{
  RecordingDelegate dlg;
  RecordingGraphics g{dlg, 400, 200};
  TestControl* freq = nullptr;
  ITextEntryControl* entry = nullptr;

  void SetUp() override
  {
    // The text entry control is attached before OpenValueEditor, which uses it.
    g.AttachTextEntryControl();
    freq = new TestControl(IRect(10, 10, 50, 50), RecordingDelegate::kFreq);
    g.AttachControl(freq);
    // This length limits how much text can be pasted.
    freq->SetTextEntryLength(8);
    g.OpenValueEditor(freq, freq->GetRECT(), 0); // shows "100"
    entry = g.GetTextEntryControl();
  }

  void Type(const char* text)
  {
    for (const char* p = text; *p; ++p)
      g.OnKeyDown(0.f, 0.f, IKeyPress(std::string(1, *p).c_str(), *p));
  }
  bool Key(int vk, bool ctrl = false, bool shift = false)
  {
    // The return value tells whether the editor handled the key.
    return g.OnKeyDown(0.f, 0.f, IKeyPress("", vk, shift, ctrl));
  }
};

} // namespace

TEST_F(TextEntryFixture, SelectAllThenTypingReplacesTheText)
{
  ASSERT_TRUE(entry->GetEditing());
  EXPECT_STREQ(entry->GetText(), "100");
  EXPECT_TRUE(Key('A', true));
  EXPECT_EQ(entry->GetSelectionStart(), 0);
  EXPECT_EQ(entry->GetSelectionEnd(), 3);
  // The typed text replaces the whole selection instead of being inserted beside it.
  Type("250");
  EXPECT_STREQ(entry->GetText(), "250");
  Key(iplug::kVK_RETURN);
  EXPECT_FALSE(entry->GetEditing());
  EXPECT_DOUBLE_EQ(freq->GetValue(), 0.25);
}

TEST_F(TextEntryFixture, CopyCutAndPasteGoThroughTheClipboard)
{
  // The caret starts after "100", so the typed text is appended: "10012".
  Type("12");
  Key(iplug::kVK_LEFT, false, true); // select the "2"
  Key('C', true);
  EXPECT_EQ(g.mClipboard, "2");
  Key('X', true);
  EXPECT_STREQ(entry->GetText(), "1001");
  Key(iplug::kVK_HOME);
  Key('V', true);
  EXPECT_STREQ(entry->GetText(), "21001");

  // a pasted text is cut at its line break and at the entry's length
  g.mClipboard = "3456789\nrest";
  // Pasted at the caret after "2" in "21001": the text is cut at the line break to "3456789", and
  // only 3 characters fit under the length of 8, giving "23451001".
  Key('V', true);
  EXPECT_STREQ(entry->GetText(), "23451001");
  // a malformed clipboard is read as replacement characters, never past its end
  // made, not assigned from a literal: GCC 12 at -O3 reads that assignment as an overlapping copy (-Wrestrict)
  g.mClipboard = std::string(1, '\xC3');
  Key('A', true);
  Key('V', true);
  EXPECT_STREQ(entry->GetText(), "\xEF\xBF\xBD");
}

TEST_F(TextEntryFixture, UndoAndRedoWalkThroughTheEdits)
{
  Type("5");
  Key(iplug::kVK_BACK);
  Key(iplug::kVK_BACK);
  EXPECT_STREQ(entry->GetText(), "10");
  // Each typed character and each backspace is a separate undo step, so this first undo brings
  // back the deleted "0".
  Key('Z', true);
  EXPECT_STREQ(entry->GetText(), "100");
  Key('Z', true);
  EXPECT_STREQ(entry->GetText(), "1005");
  Key('Z', true, true);
  EXPECT_STREQ(entry->GetText(), "100");
  Type("7"); // a new edit forgets what could be redone
  Key('Z', true, true);
  EXPECT_STREQ(entry->GetText(), "1007");
  // Three undos go back through "1007" and "1005" to the opening "100", and the extra undo leaves
  // it there.
  for (int i = 0; i < 4; ++i)
    Key('Z', true);
  EXPECT_STREQ(entry->GetText(), "100");
}

TEST_F(TextEntryFixture, RightClickOffersCopyAndPaste)
{
  // The recorder returns this preset choice when the menu opens; with no selection, Copy takes the
  // whole text.
  g.mNextMenuChoice = ITextEntryControl::kMenuCopy;
  g.MouseDown(20.f, 20.f, IMouseModifiers(false, true));
  ASSERT_EQ(g.mMenus.size(), 1u);
  EXPECT_EQ(g.mMenus[0].items, (std::vector<std::string>{"Copy", "Paste"}));
  EXPECT_EQ(g.mClipboard, "100");

  g.mClipboard = "42";
  g.mNextMenuChoice = ITextEntryControl::kMenuPaste;
  g.MouseDown(20.f, 20.f, IMouseModifiers(false, true));
  // The paste goes in at the caret, and the entry stays open after the menu.
  EXPECT_STREQ(entry->GetText(), "10042");
  EXPECT_TRUE(entry->GetEditing());
}

TEST_F(TextEntryFixture, EscapeAbandonsTheEntryAndLeavesTheValue)
{
  Type("9");
  Key(iplug::kVK_ESCAPE);
  EXPECT_FALSE(entry->GetEditing());
  EXPECT_EQ(g.GetControlInTextEntry(), nullptr);
  // Escape closes the entry without committing, so the control keeps its starting value 0.0.
  EXPECT_EQ(freq->GetValue(), 0.0);
}

TEST_F(TextEntryFixture, SelectionAndCaretAreDrawnWhereTheTextStands)
{
  // "100" centred in the 40-unit entry, 6 units a character: it starts at x 21
  const IRect entryRect = entry->GetRECT();
  ASSERT_EQ(entryRect, IRect(10, 10, 50, 50));
  Key(iplug::kVK_LEFT, false, true); // the last "0"
  g.mDraws.clear();
  g.RunFrame();
  bool selectionFound = false;
  for (const testsupport::DrawCall& d : g.Draws("fill"))
    selectionFound = selectionFound || d.bounds == IRect(33, 12, 39, 48);
  EXPECT_TRUE(selectionFound);

  Key(iplug::kVK_HOME);
  g.mDraws.clear();
  g.RunFrame();
  bool caretFound = false;
  for (const testsupport::DrawCall& d : g.Draws("stroke"))
    caretFound = caretFound || (d.bounds.L == 21.f && d.bounds.R == 21.f && d.bounds.T == 12.f && d.bounds.B == 48.f);
  EXPECT_TRUE(caretFound);
}
