// The memo: editing as key sequences with the text, caret and selection they leave (line breaks,
// empty lines, wrapped lines, characters beyond the basic plane), the clipboard, undo and redo,
// the change contract for user and program changes, the mouse, scrolling and the lazy layout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxMemo.h"
#include "platform/fmx/controls/FmxStyledMemo.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Sends simulated keys, clipboard actions and mouse input to a memo and checks the text, caret,
// selection, events and layout work that result. A test builds a tree of root, driver, memo and
// edit, acts through the driver or the memo, then reads positions from the model and geometry from
// the styled presentation. Positions are a line and a UTF-16 offset within it, and the joined text
// has CR LF between lines. Layout is lazy, so tests settle or render before reading geometry that
// a change affects. Counters of laid out pieces and walked lines stand in for timing.
struct TFreeMemoTree {
  // A unique_ptr calls its deleter for a non-null pointer only, so no check is needed here.
  void operator()(TObject* o) const { o->Free(); }
};

// A root with the memo under test (200 x 120) and an edit to move the focus to; the memo's
// events go to `log` as "Tracking" and "Change:<text>".
struct TMemoTree {
  // Declared before the driver on purpose: members are built in this order, so the driver gets a
  // live root, and destroyed in reverse, so the driver goes first.
  std::unique_ptr<TRoot, TFreeMemoTree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TMemo* memo = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> log;

  // The text is set before the handlers are attached, so the starting text logs nothing. The memo
  // has the focus on return, which tests that press keys at once depend on. Both handlers keep
  // this tree's address, so a tree has to stay where it was built.
  explicit TMemoTree(const String& text = {}, bool wrap = false) {
    root->SetClientSize({400, 300});
    memo = Create<TMemo>(root.get());
    memo->SetBounds(10, 10, 200, 120);
    memo->SetWordWrap(wrap);
    memo->SetText(text);
    memo->SetParent(root.get());
    other = Create<TEdit>(root.get());
    other->SetBounds(10, 200, 100, 22);
    other->SetParent(root.get());
    memo->OnChangeTracking = [this](TObject*) { log.push_back("Tracking"); };
    // Reads the text at the moment of the event, so the log shows what a handler would see then.
    memo->OnChange = [this](TObject*) { log.push_back("Change:" + ToUtf8(memo->Text())); };
    memo->SetFocus();
    ui.Settle();
  }
  TStyledMemo& Presentation() { return *memo->StyledPresentation(); }
  TCustomMemoModel& Model() { return *memo->Model(); }
};

// One step of a key sequence: a key with its shift state, or text typed.
struct TStep {
  Word Key = 0;
  TShiftState Shift;
  String Typed;
};
TStep K(Word key, TShiftState shift = {}) { return {key, shift, {}}; }
// The text must not be empty: RunSteps tells the two kinds of step apart by Typed alone, so an
// empty one would become a press of key 0.
TStep T(const String& text) { return {0, {}, text}; }

void RunSteps(TMemoTree& tree, const std::vector<TStep>& steps) {
  for (const TStep& step : steps) {
    if (!step.Typed.empty())
      tree.ui.Type(step.Typed);
    else
      tree.ui.Press(step.Key, step.Shift);
  }
}

// The log lines expected, in order.
std::vector<std::string> Events(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

const TShiftState kShift{ssShift}, kCtrl{ssCtrl}, kCtrlShift{ssCtrl, ssShift};

}  // namespace

// --- Editing -------------------------------------------------------------------------------------

TEST(MemoKeysTest, KeySequencesLeaveThisTextCaretAndSelection) {
  // U+1F600 lies beyond the basic plane and takes two UTF-16 units. In "a", pair, "b" the caret
  // stops are therefore 0, 1, 3 and 4, and one Right goes from 1 to 3.
  const String pair = u"\U0001F600";
  struct Case {
    const char* what;
    String text;
    // Equal positions mean no selection. The anchor may lie after the caret, as in the case that
    // deletes from {1, 2} back to {0, 1}, so selections made backwards are covered too.
    TCaretPosition anchor, caret;  // before the keys
    std::vector<TStep> steps;
    String textAfter;
    TCaretPosition anchorAfter, caretAfter;
  };
  // Going Down twice through an empty line passes {1, 0} and still ends at {2, 2}, so the wanted
  // column outlives a line too short for it. Three Ctrl+Right on "ab cd" end at {1, 0}: the break
  // takes a press of its own after the words. The Tab case has no steps and checks just the
  // starting state; Tab itself is pressed in TabAndReadOnlyKeysGoOnToTheForm.
  const std::vector<Case> cases = {
      {"typing and Return make lines", u"", {}, {}, {T(u"ab"), K(vk::Return), T(u"cd")}, u"ab\r\ncd", {1, 2}, {1, 2}},
      {"Return on an empty last line gives an empty line",
       u"ab",
       {0, 2},
       {0, 2},
       {K(vk::Return), K(vk::Return)},
       u"ab\r\n\r\n",
       {2, 0},
       {2, 0}},
      {"Backspace at a line's start joins it to the line before",
       u"ab\r\ncd",
       {1, 0},
       {1, 0},
       {K(vk::Back)},
       u"abcd",
       {0, 2},
       {0, 2}},
      {"Delete at a line's end joins the next line",
       u"ab\r\ncd",
       {0, 2},
       {0, 2},
       {K(vk::Delete)},
       u"abcd",
       {0, 2},
       {0, 2}},
      {"Backspace at the start does nothing", u"ab", {0, 0}, {0, 0}, {K(vk::Back)}, u"ab", {0, 0}, {0, 0}},
      {"Right at a line's end goes to the next line",
       u"ab\r\ncd",
       {0, 2},
       {0, 2},
       {K(vk::Right)},
       u"ab\r\ncd",
       {1, 0},
       {1, 0}},
      {"Left at a line's start goes to the line before",
       u"ab\r\ncd",
       {1, 0},
       {1, 0},
       {K(vk::Left)},
       u"ab\r\ncd",
       {0, 2},
       {0, 2}},
      {"Down and Up keep the column", u"abc\r\nabc", {0, 2}, {0, 2}, {K(vk::Down)}, u"abc\r\nabc", {1, 2}, {1, 2}},
      {"Down through an empty line comes back to the column",
       u"abc\r\n\r\nabc",
       {0, 2},
       {0, 2},
       {K(vk::Down), K(vk::Down)},
       u"abc\r\n\r\nabc",
       {2, 2},
       {2, 2}},
      {"Down on the last line goes to its end",
       u"ab\r\ncd",
       {1, 0},
       {1, 0},
       {K(vk::Down)},
       u"ab\r\ncd",
       {1, 2},
       {1, 2}},
      {"Up on the first line goes to the start", u"ab\r\ncd", {0, 1}, {0, 1}, {K(vk::Up)}, u"ab\r\ncd", {0, 0}, {0, 0}},
      {"Shift+Down selects to the next line",
       u"abc\r\nabc",
       {0, 1},
       {0, 1},
       {K(vk::Down, kShift)},
       u"abc\r\nabc",
       {0, 1},
       {1, 1}},
      {"typing replaces a selection across lines", u"abc\r\ndef", {0, 1}, {1, 2}, {T(u"X")}, u"aXf", {0, 2}, {0, 2}},
      {"Backspace deletes a selection across lines",
       u"abc\r\ndef",
       {1, 2},
       {0, 1},
       {K(vk::Back)},
       u"af",
       {0, 1},
       {0, 1}},
      {"Home and End keep to the line", u"ab\r\ncde", {1, 1}, {1, 1}, {K(vk::End)}, u"ab\r\ncde", {1, 3}, {1, 3}},
      {"Shift+Home selects to the line's start",
       u"ab\r\ncde",
       {1, 2},
       {1, 2},
       {K(vk::Home, kShift)},
       u"ab\r\ncde",
       {1, 2},
       {1, 0}},
      {"Ctrl+End and Ctrl+Home go to the text's ends",
       u"ab\r\ncde",
       {0, 1},
       {0, 1},
       {K(vk::End, kCtrl)},
       u"ab\r\ncde",
       {1, 3},
       {1, 3}},
      {"Ctrl+Shift+Home selects to the start",
       u"ab\r\ncde",
       {1, 2},
       {1, 2},
       {K(vk::Home, kCtrlShift)},
       u"ab\r\ncde",
       {1, 2},
       {0, 0}},
      {"Ctrl+Right moves by words, then over the line break",
       u"ab cd\r\nef",
       {0, 0},
       {0, 0},
       {K(vk::Right, kCtrl), K(vk::Right, kCtrl), K(vk::Right, kCtrl)},
       u"ab cd\r\nef",
       {1, 0},
       {1, 0}},
      {"Ctrl+Left at a line's start goes to the end of the line before",
       u"ab\r\ncd",
       {1, 0},
       {1, 0},
       {K(vk::Left, kCtrl)},
       u"ab\r\ncd",
       {0, 2},
       {0, 2}},
      {"Ctrl+Backspace deletes the word before",
       u"one two\r\nx",
       {0, 7},
       {0, 7},
       {K(vk::Back, kCtrl)},
       u"one \r\nx",
       {0, 4},
       {0, 4}},
      {"Ctrl+Delete deletes to the next word",
       u"one two",
       {0, 0},
       {0, 0},
       {K(vk::Delete, kCtrl)},
       u"two",
       {0, 0},
       {0, 0}},
      {"a pair is one caret stop",
       u"a" + pair + u"b",
       {0, 1},
       {0, 1},
       {K(vk::Right)},
       u"a" + pair + u"b",
       {0, 3},
       {0, 3}},
      {"Backspace deletes a whole pair", u"a" + pair + u"b", {0, 3}, {0, 3}, {K(vk::Back)}, u"ab", {0, 1}, {0, 1}},
      {"Delete deletes a whole pair", u"a" + pair, {0, 1}, {0, 1}, {K(vk::Delete)}, u"a", {0, 1}, {0, 1}},
      {"Ctrl+A selects everything", u"ab\r\ncd", {0, 1}, {0, 1}, {K(vk::A, kCtrl)}, u"ab\r\ncd", {0, 0}, {1, 2}},
      {"Tab is left to the focus", u"ab", {0, 1}, {0, 1}, {}, u"ab", {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case keeps undo history, wanted column and focus from leaking into the
    // next one.
    TMemoTree tree(c.text);
    // Comes after the constructor has focused the memo, so this selection is the one the first key
    // acts on.
    tree.Model().SetSelection(c.anchor, c.caret);
    RunSteps(tree, c.steps);
    EXPECT_EQ(ToUtf8(tree.memo->Text()), ToUtf8(c.textAfter));
    EXPECT_EQ(tree.Model().SelectionAnchor(), c.anchorAfter);
    EXPECT_EQ(tree.Model().CaretPosition(), c.caretAfter);
  }
}

TEST(MemoKeysTest, APairTypedAsItsHalvesIsOneCharacter) {
  TMemoTree tree(u"ab");
  tree.Model().SetCaretPosition({0, 1});
  // The two surrogate halves arrive as characters without a key code. U+1F600 less 0x10000 is
  // 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. The caret
  // ends at 3, one unit for "a" and two for the pair.
  tree.ui.Press(0, {}, 0xD83D);
  tree.ui.Press(0, {}, 0xDE00);
  EXPECT_EQ(tree.memo->Text(), u"a\U0001F600b");
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{0, 3}));
  // One undo has to take both halves; stopping after one would leave half a character in the text.
  tree.ui.Press(vk::Z, kCtrl);
  EXPECT_EQ(tree.memo->Text(), u"ab") << "undone as one character";
}

TEST(MemoKeysTest, TabAndReadOnlyKeysGoOnToTheForm) {
  TMemoTree tree(u"ab");
  tree.ui.Tab();
  EXPECT_EQ(tree.ui.Focused(), tree.other) << "Tab moves the focus on";
  // The Tab above moved the focus to the edit, so without this the keys below would not reach the
  // memo.
  tree.memo->SetFocus();
  // Refuses typed text, Return and Backspace alike, while keys that just move the caret still
  // work.
  tree.memo->SetReadOnly(true);
  tree.ui.Type(u"x");
  tree.ui.Press(vk::Return);
  tree.ui.Press(vk::Back);
  EXPECT_EQ(tree.memo->Text(), u"ab");
  tree.ui.Press(vk::End);
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{0, 2})) << "a read-only memo still moves its caret";
}

TEST(MemoKeysTest, KeysWithTheCharactersTheWindowSystemGivesThem) {
  TMemoTree tree(u"ab");
  tree.Model().SetCaretPosition({0, 2});
  // The key and its character arrive together in one press. If both were acted on, the text would
  // end in two line breaks.
  tree.ui.Press(vk::Return, {}, u'\r');
  EXPECT_EQ(tree.memo->Text(), u"ab\r\n") << "one line break for the key and its character";
  // Takes away CR and LF together, and the character 8 that comes with the key is not entered as
  // text.
  tree.ui.Press(vk::Back, {}, 8);
  EXPECT_EQ(tree.memo->Text(), u"ab");
  // Enter turned into Tab by a form keeps its character: the Tab moves the focus.
  tree.ui.Press(vk::Tab, {}, u'\r');
  EXPECT_EQ(tree.memo->Text(), u"ab");
  EXPECT_EQ(tree.ui.Focused(), tree.other);
}

TEST(MemoKeysTest, MaxLengthCountsLineBreaksAsTwo) {
  TMemoTree tree;
  // "ab" uses 2 and the line break 2 more, which leaves room for 1: of "cdef" just the "c" is
  // taken.
  tree.memo->SetMaxLength(5);
  tree.ui.Type(u"ab");
  tree.ui.Press(vk::Return);
  tree.ui.Type(u"cdef");
  EXPECT_EQ(tree.memo->Text(), u"ab\r\nc");
  EXPECT_EQ(tree.Model().TextLength(), 5);
  // The text is at its limit of 5, so the break is refused as a whole and no lone CR is left
  // behind.
  tree.ui.Press(vk::Return);
  EXPECT_EQ(tree.memo->Text(), u"ab\r\nc") << "a line break that does not fit is not half entered";
}

TEST(MemoKeysTest, WrappedLinesMoveByTheirVisualLines) {
  const String words = u"one two three four five six seven eight nine ten eleven twelve";
  TMemoTree tree(words + u"\r\nend", true);
  TStyledMemo& look = tree.Presentation();
  // The first line wraps: its second visual line lies below the first, still in line 0.
  const TRectF start = look.CaretRectAt({0, 0});
  const TRectF wrapped = look.CaretRectAt({0, int(words.size())});
  ASSERT_GT(wrapped.Top, start.Top) << "the long line wraps";
  EXPECT_GT(look.LineTop(1), wrapped.Top);
  tree.Model().SetCaretPosition({0, 0});
  tree.ui.Press(vk::Down);
  EXPECT_EQ(tree.Model().CaretPosition().Line, 0) << "Down goes to the next visual line of the same line";
  // The line number stays 0 after Down, so the offset is what shows that the caret moved.
  EXPECT_GT(tree.Model().CaretPosition().Pos, 0);
  tree.ui.Press(vk::Up);
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{0, 0}));
  tree.ui.Press(vk::End, kCtrl);
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{1, 3}));
  // Unwrapped, the same text is one visual line per line.
  tree.memo->SetWordWrap(false);
  // The layout has to catch up with the new wrap setting before the carets are measured again.
  tree.ui.Settle();
  EXPECT_EQ(look.CaretRectAt({0, int(words.size())}).Top, look.CaretRectAt({0, 0}).Top);
}

// --- The clipboard ---------------------------------------------------------------------------------

TEST(MemoClipboardTest, CopyCutAndPasteKeepLineBreaks) {
  struct Case {
    const char* what;
    // For the copy and cut cases this holds "-", which must be gone afterwards; that shows the key
    // wrote to the clipboard.
    String clipboard;
    Word key;
    TShiftState shift;
    // A paste leaves the clipboard as it was, bare LF and CR included: line breaks are made
    // uniform in the memo's text, not in the clipboard's.
    String textAfter, clipboardAfter;
    TCaretPosition caretAfter;
  };
  // Each starts with "ab\r\ncd" and "b\r\nc" selected.
  const std::vector<Case> cases = {
      {"Ctrl+C copies with CR LF", u"-", Word(u'C'), kCtrl, u"ab\r\ncd", u"b\r\nc", {1, 1}},
      {"Ctrl+X cuts", u"-", Word(u'X'), kCtrl, u"ad", u"b\r\nc", {0, 1}},
      {"Shift+Delete cuts", u"-", vk::Delete, kShift, u"ad", u"b\r\nc", {0, 1}},
      {"pasted CR LF, LF and CR all break lines",
       u"x\r\ny\nz\rw",
       Word(u'V'),
       kCtrl,
       u"ax\r\ny\r\nz\r\nwd",
       u"x\r\ny\nz\rw",
       {3, 1}},
      {"Shift+Insert pastes", u"XY", vk::Insert, kShift, u"aXYd", u"XY", {0, 3}},
      {"a paste keeps tabs and drops other control characters",
       u"x\ty\x01z",
       Word(u'V'),
       kCtrl,
       u"ax\tyzd",
       u"x\ty\x01z",
       {0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoTree tree(u"ab\r\ncd");
    tree.ui.Platform().SetClipboardText(c.clipboard);
    // Selects "b", the break and "c", so "a" and "d" remain around whatever replaces it. Pasting
    // the text with three kinds of break gives four lines, and the caret lands at {3, 1}, after
    // "w" and before "d".
    tree.Model().SetSelection({0, 1}, {1, 1});
    tree.ui.Press(c.key, c.shift);
    EXPECT_EQ(ToUtf8(tree.memo->Text()), ToUtf8(c.textAfter));
    EXPECT_EQ(ToUtf8(tree.ui.Platform().ClipboardText()), ToUtf8(c.clipboardAfter));
    EXPECT_EQ(tree.Model().CaretPosition(), c.caretAfter);
  }
}

// --- Undo and redo ---------------------------------------------------------------------------------

TEST(MemoUndoTest, UndoAndRedoStepThroughTypingPastingAndDeleting) {
  TMemoTree tree;
  // This and the input below make five undo steps: "hello ", "world", the line break, the paste,
  // and the two backspaces as one.
  tree.ui.Type(u"hello world");
  tree.ui.Press(vk::Return);
  // The LF becomes a line break on pasting, so the paste adds two lines, and the backspaces then
  // cut "two" down to "t".
  tree.ui.Platform().SetClipboardText(u"one\ntwo");
  tree.ui.Press(Word(u'V'), kCtrl);
  tree.ui.Press(vk::Back);
  tree.ui.Press(vk::Back);
  ASSERT_EQ(tree.memo->Text(), u"hello world\r\none\r\nt");
  struct Step {
    Word key;
    TShiftState shift;
    String text;
    TCaretPosition caret;
  };
  // The steps share one memo, so their order matters. Ctrl+Z with nothing left changes nothing and
  // leaves the redo steps in place, as the Ctrl+Y after it shows. Ctrl+Shift+Z redoes just as
  // Ctrl+Y does.
  const std::vector<Step> steps = {
      {Word(u'Z'), kCtrl, u"hello world\r\none\r\ntwo", {2, 3}},  // the two backspaces are one step
      {Word(u'Z'), kCtrl, u"hello world\r\n", {1, 0}},            // the paste
      {Word(u'Z'), kCtrl, u"hello world", {0, 11}},               // the line break
      {Word(u'Z'), kCtrl, u"hello ", {0, 6}},                     // a word with its space is a step
      {Word(u'Z'), kCtrl, u"", {0, 0}},
      {Word(u'Z'), kCtrl, u"", {0, 0}},  // nothing left to undo
      {Word(u'Y'), kCtrl, u"hello ", {0, 6}},
      {Word(u'Z'), kCtrlShift, u"hello world", {0, 11}},
      {Word(u'Y'), kCtrl, u"hello world\r\n", {1, 0}},
  };
  for (const Step& s : steps) {
    tree.ui.Press(s.key, s.shift);
    EXPECT_EQ(ToUtf8(tree.memo->Text()), ToUtf8(s.text));
    EXPECT_EQ(tree.Model().CaretPosition(), s.caret) << ToUtf8(s.text);
  }
  // The paste and the backspaces have not been redone at this point, so there is something to drop
  // when the new character is typed.
  tree.ui.Type(u"x");
  EXPECT_FALSE(tree.Model().CanRedo()) << "a new change drops what could be redone";
}

TEST(MemoUndoTest, UndoRestoresTheSelectionAndIsAUserChange) {
  TMemoTree tree(u"abc\r\ndef");
  // Covers "bc", the break and "de", so deleting it joins "a" and "f". The undo has to bring back
  // both ends of this selection, not just the text.
  tree.Model().SetSelection({0, 1}, {1, 2});
  tree.ui.Press(vk::Delete);
  ASSERT_EQ(tree.memo->Text(), u"af");
  // Drops the events of the deletion, so the log below holds those of the undo alone.
  tree.log.clear();
  tree.ui.Press(Word(u'Z'), kCtrl);
  EXPECT_EQ(tree.memo->Text(), u"abc\r\ndef");
  EXPECT_EQ(tree.Model().SelectionAnchor(), (TCaretPosition{0, 1}));
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{1, 2}));
  // An undo tracks like typing does and does not commit: no Change is logged while the memo keeps
  // the focus.
  EXPECT_EQ(tree.log, Events({"Tracking"}));
  tree.memo->SetReadOnly(true);
  // The undo above left a step to redo, so the refusal comes from the read-only state and not from
  // an empty history.
  EXPECT_FALSE(tree.Model().Redo()) << "a read-only memo neither undoes nor redoes";
  tree.memo->SetReadOnly(false);
  // Writing the text from the program empties both directions of the history, so an undo cannot
  // reach back past it.
  tree.memo->SetText(u"new");
  EXPECT_FALSE(tree.Model().CanUndo()) << "a program write leaves nothing to undo";
  EXPECT_FALSE(tree.Model().CanRedo());
}

TEST(MemoUndoTest, ACaretMoveEndsATypingRun) {
  TMemoTree tree;
  tree.ui.Type(u"ab");
  // Puts the caret between "a" and "b" and closes the run. Otherwise the undo below would take
  // "ab" along with the "c".
  tree.ui.Press(vk::Left);
  tree.ui.Type(u"c");
  ASSERT_EQ(tree.memo->Text(), u"acb");
  tree.ui.Press(Word(u'Z'), kCtrl);
  EXPECT_EQ(tree.memo->Text(), u"ab");
}

// --- The change contract ---------------------------------------------------------------------------

TEST(MemoContractTest, UserChangesTrackAndTheExitCommits) {
  TMemoTree tree;
  tree.log.clear();
  tree.ui.Type(u"ab");
  tree.ui.Press(vk::Return);
  tree.ui.Press(vk::Left);  // no change, no event
  // One Tracking for each of "a", "b" and the line break. The commit waits until the memo loses
  // the focus.
  EXPECT_EQ(tree.log, Events({"Tracking", "Tracking", "Tracking"}));
  tree.log.clear();
  tree.ui.Tab();
  EXPECT_EQ(tree.log, Events({"Change:ab\r\n"}));
  tree.log.clear();
  // Entering and leaving again without an edit must stay silent: the commit depends on a change
  // since the last one, not on the exit itself.
  tree.memo->SetFocus();
  tree.ui.Settle();
  tree.ui.Tab();
  EXPECT_TRUE(tree.log.empty()) << "nothing to commit without a change";
}

TEST(MemoContractTest, ProgramWritesCommitAtOnceAndOnceInAnUpdate) {
  TMemoTree tree(u"x");
  tree.log.clear();
  tree.memo->SetText(u"x");
  EXPECT_TRUE(tree.log.empty()) << "an equal text changes nothing";
  // The lone LF is stored as CR LF, as the logged text shows. A program write tracks and commits
  // at once, even though the memo still has the focus.
  tree.memo->SetText(u"a\nb");
  EXPECT_EQ(tree.log, Events({"Tracking", "Change:a\r\nb"}));
  EXPECT_EQ(tree.memo->Lines().Count(), 2);
  tree.log.clear();
  TStrings& lines = tree.memo->Lines();
  // The three edits are reported as one Tracking and one Change when the update ends. The lines go
  // from a, b to a, b, c, then z, a, b, c, and Delete(1) takes out "a".
  lines.BeginUpdate();
  lines.Add(u"c");
  lines.Insert(0, u"z");
  lines.Delete(1);
  lines.EndUpdate();
  EXPECT_EQ(tree.log, Events({"Tracking", "Change:z\r\nb\r\nc"}));
  tree.log.clear();
  // An empty memo counts no lines, so the Add below fills the first line and does not append after
  // an empty one.
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_EQ(tree.memo->Text(), u"");
  lines.Add(u"only");
  EXPECT_EQ(tree.memo->Text(), u"only") << "the first line takes the empty memo's place";
  // The list's text ends in a line break after its last line, while the memo's own text does not.
  EXPECT_EQ(lines.Text(), u"only\r\n");
}

TEST(MemoContractTest, PositionsAndTextIndexesConvertBothWays) {
  // The line starts are at 0, 4 and 6 and the end is at 9. Index 3 falls between CR and LF and
  // goes back to the line's end, so it converts to {0, 2} and then to 2. An index of 99 is held to
  // the end and -1 to the start.
  TMemoTree tree(u"ab\r\n\r\ncde");
  const TCustomMemoModel& m = tree.Model();
  struct Case {
    int index;
    TCaretPosition position;
    int back;  // the index the position converts back to
  };
  const std::vector<Case> cases = {
      {0, {0, 0}, 0}, {2, {0, 2}, 2}, {3, {0, 2}, 2},  // inside the CR LF: the line's end
      {4, {1, 0}, 4}, {6, {2, 0}, 6}, {9, {2, 3}, 9}, {99, {2, 3}, 9}, {-1, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.TextPosToPos(c.index), c.position) << c.index;
    EXPECT_EQ(m.PosToTextPos(c.position), c.back) << c.index;
  }
  // Start 1 with length 5 covers "b" and two breaks of two units each.
  tree.memo->SetSelStart(1);
  tree.memo->SetSelLength(5);
  EXPECT_EQ(tree.memo->SelText(), u"b\r\n\r\n");
  // Ends at index 3, between CR and LF. The selection takes in the whole break and so is 3 units
  // long, whereas TextPosToPos moves the same index back to 2.
  tree.memo->SetSelLength(2);
  EXPECT_EQ(tree.memo->SelText(), u"b\r\n") << "a length ending inside a line break takes all of it";
}

// The positions stay right after changes above, at and below the line last converted: each
// line's start in Text, and a few indexes back to positions, against the joined text itself.
TEST(MemoContractTest, PositionsConvertRightAfterChangesAnywhere) {
  TMemoTree tree(u"alpha\r\nbeta\r\n\r\ngamma delta\r\nend");
  TCustomMemoModel& m = tree.Model();
  // The steps edit the same memo one after another, each on the text the earlier ones left, so the
  // line numbers used here depend on the order.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"typing far down", [&] { m.SetCaretPosition({3, 5}); tree.ui.Type(u"xyz"); }},
      {"typing above the last conversion", [&] { m.SetCaretPosition({0, 2}); tree.ui.Type(u"12345"); }},
      {"a line break typed", [&] { m.SetCaretPosition({1, 2}); tree.ui.Press(vk::Return); }},
      {"lines joined by a delete", [&] { m.SetCaretPosition({2, 0}); tree.ui.Press(vk::Back); }},
      {"a line deleted through Lines", [&] { tree.memo->Lines().Delete(0); }},
      {"a line inserted through Lines", [&] { tree.memo->Lines().Insert(1, u"new\r\ntwo"); }},
      {"a line put through Lines", [&] { tree.memo->Lines().Put(4, u"put"); }},
      {"the last line deleted", [&] { tree.memo->Lines().Delete(tree.memo->Lines().Count() - 1); }},
      {"an undo", [&] { tree.memo->Undo(); }},
      {"a selection across lines replaced",
       [&] { m.SetSelection({0, 1}, {2, 1}); tree.ui.Type(u"Q"); }},
  };
  for (const auto& [what, step] : steps) {
    // A conversion far down first, so the next change finds a line it knows below or at it.
    m.TextPosToPos(m.TextLength());
    step();
    // The joined text is the reference here: positions are checked against it and not against one
    // another alone.
    const String text = m.Text();
    int start = 0;
    for (int line = 0; line < m.LineCount(); ++line) {
      EXPECT_EQ(m.PosToTextPos({line, 0}), start) << what << ", line " << line;
      EXPECT_EQ(m.TextPosToPos(start), (TCaretPosition{line, 0})) << what << ", line " << line;
      // Adds the line and its CR LF. After the last line this passes the end of the text, but the
      // loop is over and the value is not read.
      start += int(m.Line(line).size()) + 2;
    }
    // Goes from the end to the start in threes, so conversions also run upwards and fall at
    // differing places in the lines.
    for (int index = int(text.size()); index >= 0; index -= 3) {
      const TCaretPosition p = m.TextPosToPos(index);
      const int back = m.PosToTextPos(p);
      // An index converts back to itself, except between CR and LF, where it comes back one lower
      // and so points at the CR.
      EXPECT_TRUE(back == index || (back == index - 1 && text[size_t(back)] == u'\r'))
          << what << ", index " << index;
      // Compares contents as well as numbers: the text from the start to the position must be
      // exactly the first `back` units.
      EXPECT_EQ(text.substr(0, size_t(back)), m.TextBetween({0, 0}, p)) << what << ", index " << index;
    }
  }
}

// A conversion near the one made last walks only the lines between them, however far down a
// long text they lie; a line changed below the one converted last leaves its start known. Each
// step lands within a few lines of the step before.
TEST(MemoContractTest, AConversionNearTheLastWalksAFewLinesOfALongText) {
  const String line = u"a line of a long text";
  String text = line;
  for (int i = 1; i < 10000; ++i) text += u"\r\n" + line;
  TMemoTree tree(text);
  TCustomMemoModel& m = tree.Model();
  const int stride = int(line.size()) + 2;  // a line and its CR LF
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a position on the same line", [&] { m.PosToTextPos({9000, 7}); }},
      {"a position three lines down", [&] { m.PosToTextPos({9003, 0}); }},
      {"an index two lines up", [&] { m.TextPosToPos(9001 * stride + 4); }},
      {"an index inside a line break three lines down", [&] { m.TextPosToPos(9004 * stride + 22); }},
      {"a position after a line changed below",
       [&] {
         tree.memo->Lines().Put(9500, u"changed");
         m.PosToTextPos({9006, 1});
       }},
      {"an index on the line before", [&] { m.TextPosToPos(9005 * stride + 3); }},
  };
  m.PosToTextPos({9000, 0});  // the first conversion walks down there once
  for (const auto& [what, step] : steps) {
    // The counter keeps running, so a step's cost is the difference from the value read just
    // before it.
    const unsigned walked = m.LinesWalked();
    step();
    // The steps lie at most 3 lines apart, so 5 leaves a little slack but fails a walk from the
    // top of the text.
    EXPECT_LE(m.LinesWalked() - walked, 5u) << what;
  }
}

// --- The mouse ---------------------------------------------------------------------------------------

TEST(MemoMouseTest, ClicksPlaceTheCaretAndSelectWordsAndLines) {
  TMemoTree tree(u"alpha beta\r\ngamma delta\r\nlast");
  TStyledMemo& look = tree.Presentation();
  // A point in the middle of "delta" on the second line, in the memo's units.
  const TRectF delta = look.CaretRectAt({1, 8});
  // Carets are measured in text units and clicks are given in the memo's, so the point has to be
  // converted. The vertical middle of the caret keeps it clear of the neighbouring lines.
  const TPointF at = look.TextToControl({delta.Left, (delta.Top + delta.Bottom) / 2});
  tree.ui.Click(*tree.memo, at);
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{1, 8}));
  tree.ui.DoubleClick(*tree.memo, at);
  EXPECT_EQ(tree.memo->SelText(), u"delta");
  // A third press soon after the double press selects the line with its break.
  tree.ui.Root().HandleMouseDown(TMouseButton::mbLeft, {}, tree.memo->LocalToAbsolute(at));
  // The root takes absolute points, unlike the driver's Click and DoubleClick, which are given the
  // memo's own units.
  tree.ui.Root().HandleMouseUp(TMouseButton::mbLeft, {}, tree.memo->LocalToAbsolute(at));
  tree.ui.Settle();
  EXPECT_EQ(tree.memo->SelText(), u"gamma delta\r\n");
}

TEST(MemoMouseTest, ADragSelectsAcrossLines) {
  TMemoTree tree(u"alpha\r\nbeta\r\ngamma");
  TStyledMemo& look = tree.Presentation();
  // Turns a caret position into an absolute point in two steps, from text units to the memo's and
  // from there to the root's.
  auto point = [&](TCaretPosition p) {
    const TRectF r = look.CaretRectAt(p);
    return tree.memo->LocalToAbsolute(look.TextToControl({r.Left, (r.Top + r.Bottom) / 2}));
  };
  TRoot& root = tree.ui.Root();
  root.HandleMouseMove({}, point({0, 2}));
  root.HandleMouseDown(TMouseButton::mbLeft, {}, point({0, 2}));
  // The shift state says that the left button is held, which marks this move as part of a drag.
  root.HandleMouseMove({ssLeft}, point({2, 3}));
  root.HandleMouseUp(TMouseButton::mbLeft, {}, point({2, 3}));
  tree.ui.Settle();
  // The press at column 2 leaves out "al", and the release at column 3 of the last line leaves out
  // "ma".
  EXPECT_EQ(tree.memo->SelText(), u"pha\r\nbeta\r\ngam");
  EXPECT_EQ(tree.Model().CaretPosition(), (TCaretPosition{2, 3}));
}

// --- Scrolling and the lazy layout ---------------------------------------------------------------------

TEST(MemoScrollTest, TheCaretIsKeptInViewAndHidesWhenScrolledAway) {
  String text;
  // The last line also ends in a break, so the text has a 101st, empty line, and that is where
  // Ctrl+End goes.
  for (int i = 0; i < 100; ++i) text += u"line " + IntToStr(i) + u"\r\n";
  TMemoTree tree(text);
  tree.ui.Press(vk::End, kCtrl);
  TStyledMemo& look = tree.Presentation();
  const TRectF view = look.VisibleTextRect();
  const TRectF caret = look.CaretRectAt(tree.Model().CaretPosition());
  EXPECT_GT(tree.memo->ViewportPosition().Y, 0);
  // The caret and the view are both in text units, so they compare directly; half a unit allows
  // for rounding in the scrolling.
  EXPECT_GE(caret.Top, view.Top - 0.5f);
  EXPECT_LE(caret.Bottom, view.Bottom + 0.5f);
  EXPECT_TRUE(tree.Model().Caret().Displayed());
  tree.ui.Press(vk::Home, kCtrl);
  EXPECT_EQ(tree.memo->ViewportPosition().Y, 0);
  // Three notches down. The wheel moves the view but not the caret, which stays at the start of
  // the text and so falls outside.
  tree.ui.Wheel(*tree.memo, -120 * 3);
  EXPECT_GT(tree.memo->ViewportPosition().Y, 0) << "the wheel scrolls the view";
  EXPECT_FALSE(tree.Model().Caret().Displayed()) << "the caret scrolled out of view hides";
  tree.ui.Press(vk::Right);
  EXPECT_EQ(tree.memo->ViewportPosition().Y, 0) << "a key brings the caret back into view";
  EXPECT_TRUE(tree.Model().Caret().Displayed());
}

TEST(MemoScrollTest, PageKeysMoveByTheView) {
  String text;
  for (int i = 0; i < 100; ++i) text += u"line\r\n";
  TMemoTree tree(text);
  tree.ui.Press(vk::Next);
  const int line = tree.Model().CaretPosition().Line;
  // A page in this 120 high memo may be 4 to 11 lines, so the check does not hang on an exact line
  // height.
  EXPECT_GT(line, 3);
  EXPECT_LT(line, 12);
  // A page up undoes the page down, back to the first line.
  tree.ui.Press(vk::Prior);
  EXPECT_EQ(tree.Model().CaretPosition().Line, 0);
}

// A changed line keeps its layout and lays out again only what changed: it must measure, place
// the caret and wrap as a line laid out afresh with the same text does.
TEST(MemoScrollTest, AChangedLineMeasuresAsOneLaidOutAfresh) {
  // Unwrapped, the line starts at 1512 units (54 times 28), so an edit touches a small part of it.
  // Wrapped, it starts at 20 units and grows with the typing.
  for (const bool wrap : {false, true}) {
    String line;
    while (line.size() < 1500) line += u"sphere -1.25 cylinder -0.50 ";
    TMemoTree tree(u"first\r\n" + (wrap ? line.substr(0, 20) : line) + u"\r\nlast", wrap);
    // Read before the edits, so the comparison below counts layout runs from here on.
    const int runs = tree.Presentation().LayoutRuns();
    tree.Model().SetCaretPosition({1, int(tree.Model().Line(1).size())});
    tree.ui.Type(wrap ? u" and a few more words that wrap" : u" more");
    // The second edit goes inside the line, where text follows the change and has to move along.
    // The 13 units typed at column 10 end at column 23.
    tree.Model().SetCaretPosition({1, 10});
    tree.ui.Type(u"in the middle");
    // Brings the layout up to date with the edits before it is measured; the fresh memo is
    // rendered for the same reason.
    tree.ui.Render();
    TStyledMemo& look = tree.Presentation();
    EXPECT_GT(look.LayoutRuns(), runs) << "the changed line was laid out again";
    // Gets the finished text in one go, so its layout owes nothing to earlier edits.
    TMemoTree fresh(tree.memo->Text(), wrap);
    fresh.ui.Render();
    TStyledMemo& afresh = fresh.Presentation();
    const int length = int(tree.Model().Line(1).size());
    // These columns are the line's start, both ends of the text typed in the middle, a place just
    // before the end, and the end.
    for (const int pos : {0, 10, 23, length - 3, length}) {
      const TRectF a = look.CaretRectAt({1, pos}), b = afresh.CaretRectAt({1, pos});
      // Compared exactly, without a tolerance: reusing kept layout must not shift a caret by even
      // a rounding error.
      EXPECT_EQ(a.Left, b.Left) << "wrap " << wrap << ", column " << pos;
      EXPECT_EQ(a.Top, b.Top) << "wrap " << wrap << ", column " << pos;
    }
    EXPECT_EQ(look.LineHeight(1), afresh.LineHeight(1)) << "wrap " << wrap;
    EXPECT_EQ(look.LineTop(2), afresh.LineTop(2)) << "wrap " << wrap;
    EXPECT_EQ(look.TextHeight(), afresh.TextHeight()) << "wrap " << wrap;
    EXPECT_EQ(tree.memo->ContentBounds(), fresh.memo->ContentBounds()) << "wrap " << wrap;
  }
}

TEST(MemoScrollTest, OnlyTheLinesInViewAreLaidOut) {
  std::vector<String> lines(10000, u"a line of a long text");
  TMemoTree tree;
  TStrings& memoLines = tree.memo->Lines();
  // Makes the 10,000 additions one change instead of a separate change for each line.
  memoLines.BeginUpdate();
  for (const String& line : lines) memoLines.Add(line);
  memoLines.EndUpdate();
  tree.ui.Render();
  TStyledMemo& look = tree.Presentation();
  // A generous bound for what a 120 high view can show, and far below the 10,000 lines there are.
  EXPECT_LT(look.LaidOutLineCount(), 40);
  // Column 3 is after "a l", so the typed "x" gives "a lxine". Going there may add one more view's
  // worth of laid out lines, hence the limit of 80 below.
  tree.Model().SetCaretPosition({5000, 3});
  tree.ui.Type(u"x");
  tree.ui.Render();
  EXPECT_EQ(tree.Model().Line(5000), u"a lxine of a long text");
  EXPECT_LT(look.LaidOutLineCount(), 80);
  const float height = look.TextHeight();
  // The full height is known without laying out the whole text, which scrolling depends on. With
  // no wrapping it comes to 10,000 times the height of one line.
  EXPECT_NEAR(height, 10000 * look.LineHeight(0), 1) << "lines not laid out count as one line high";
  // Each page is rendered, so new lines are laid out all the way down and the memo has to let
  // older ones go to stay under its limit.
  for (int i = 0; i < 40; ++i) {
    tree.ui.Press(vk::Next);
    tree.ui.Render();
  }
  // The 40 on top of the limit is room for the lines of one view, as in the first bound above.
  EXPECT_LE(look.LaidOutLineCount(), TStyledMemo::MaxLaidOutLines + 40) << "far lines are let go";
}

// A keystroke's work does not grow with the text: the changed line keeps its layout, which lays
// out again only the pieces around the change, and the positions the keystroke converts are
// counted from the line converted last. Counted rather than timed, so a slower way fails
// anywhere. Typed at the same column of the same long line, each text costs what the first does.
TEST(MemoScrollTest, AKeystrokeLaysOutAndWalksNoMoreInALongTextThanInAShortOne) {
  struct Case {
    const char* what;
    int lines;   // short lines, but for the one typed into, in the middle
    int length;  // of the line typed into
  };
  const std::vector<Case> cases = {
      {"10 lines", 10, 2000},
      {"10,000 lines", 10000, 2000},
      {"a line of 10,000 units", 10, 10000},
  };
  // What one keystroke added to the two counters, not their totals.
  struct Cost {
    unsigned pieces, walked;
  };
  std::vector<Cost> costs;
  for (const Case& c : cases) {
    String note;
    while (int(note.size()) < c.length) note += u"sphere -1.25 cylinder -0.50 ";
    // Whole phrases of 28 units overshoot the length, 2016 for 2000 and 10,024 for 10,000, so the
    // rest is cut off. Column 1000 exists in either case.
    note.resize(size_t(c.length));
    const int middle = c.lines / 2;
    String text;
    // The break goes before each line but the first, so the text has exactly `lines` lines and no
    // empty one at the end.
    for (int i = 0; i < c.lines; ++i) text += (i > 0 ? u"\r\n" : u"") + (i == middle ? note : String(u"a short line"));
    TMemoTree tree(text);
    TStyledMemo& look = tree.Presentation();
    TCustomMemoModel& model = tree.Model();
    // The first keystroke scrolls there and lays out the lines it brings into view.
    model.SetCaretPosition({middle, 1000});
    tree.ui.Type(u"x");
    tree.ui.Render();
    // Read after the first keystroke has been rendered, so its scrolling and first layout are not
    // charged to the second one.
    const unsigned pieces = look.PiecesLaidOut(), walked = model.LinesWalked();
    tree.ui.Type(u"y");
    tree.ui.Render();
    // The "x" went in at 1000 and the "y" right after it. Had they landed elsewhere, the costs
    // below would belong to a different edit.
    ASSERT_EQ(model.Line(middle).substr(1000, 2), u"xy") << c.what;
    costs.push_back({look.PiecesLaidOut() - pieces, model.LinesWalked() - walked});
    // A count of 0 would mean the edit was never laid out, and the upper limits alone would let
    // that pass.
    EXPECT_GE(costs.back().pieces, 1u) << c.what << ": the changed line is laid out again";
    EXPECT_LE(costs.back().pieces, 3u) << c.what << ": pieces laid out for one keystroke";
    EXPECT_LE(costs.back().walked, 4u) << c.what << ": lines walked for one keystroke";
    // The first case is compared with itself; the later ones must match it exactly, so a cost that
    // grows with the number of lines or the line's length fails even within the limits above.
    EXPECT_EQ(costs.back().pieces, costs.front().pieces) << c.what << " against " << cases.front().what;
    EXPECT_EQ(costs.back().walked, costs.front().walked) << c.what << " against " << cases.front().what;
  }
}
