// The text editors' undo history: which changes make one step, how the two sides move, the bounds,
// and the change between two texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fmx/controls/FmxUndo.h"

namespace fmx {
namespace {

using TUndoKind = TTextChangeKind;

// The changes the editors record, with the selection they had before.
TTextChange TypedAt(int pos, const String& text) { return {pos, u"", text, pos, pos, pos + int(text.size())}; }
// The position given is where the removed text began, so the caret before was at its end:
// BackspacedAt(4, u"e") has the caret at 5 before and at 4 after.
TTextChange BackspacedAt(int pos, const String& removed) {
  const int caret = pos + int(removed.size());
  return {pos, removed, u"", caret, caret, pos};
}
// Unlike Backspace, the Delete key leaves the caret where it is, so the selection before and the
// caret after are all at pos.
TTextChange DeletedAt(int pos, const String& removed) { return {pos, removed, u"", pos, pos, pos}; }

// The steps held for undo, oldest first (the history is a copy).
std::vector<TTextChange> UndoStepsOf(TTextUndoHistory history) {
  // TakeUndo hands out the newest step first, so inserting at the front gives the order of
  // recording. Because the parameter is a copy, draining it leaves the caller's history as it was,
  // and a test can go on recording.
  std::vector<TTextChange> steps;
  while (auto step = history.TakeUndo()) steps.insert(steps.begin(), *step);
  return steps;
}

// Steps are compared as text so that a failed expectation prints every field. TypedAt(0, u"a")
// reads: 0 -"" +"a" sel 0..0 -> 1.
std::string UndoStepText(const TTextChange& c) {
  return std::to_string(c.Pos) + " -\"" + ToUtf8(c.Removed) + "\" +\"" + ToUtf8(c.Inserted) + "\" sel " +
         std::to_string(c.AnchorBefore) + ".." + std::to_string(c.CaretBefore) + " -> " + std::to_string(c.CaretAfter);
}

std::vector<std::string> UndoStepTexts(const std::vector<TTextChange>& steps) {
  std::vector<std::string> result;
  for (const TTextChange& s : steps) result.push_back(UndoStepText(s));
  return result;
}

// Replays each list of records into a fresh history and compares the steps that come out. A joined
// step keeps the selection from before its first change and the caret from after its last: "a",
// "b" and "c" typed at 0, 1 and 2 give "abc" with the selection at 0..0 and the caret at 3.
TEST(UndoHistoryTest, ChangesMakeStepsAsTheyContinueEachOther) {
  struct Record {
    TTextChange change;
    TUndoKind kind;
    bool breakBefore = false;  // the caret moved on its own before this change
  };
  struct Case {
    const char* what;
    std::vector<Record> records;
    std::vector<TTextChange> steps;
  };
  // The pieces of a deleting run join on the side they came from. Backspace puts them in front and
  // moves Pos back: "e" at 4, "d" at 3 and "bc" at 1 become "bcde" at 1, still with caret 5
  // before. Delete appends them at an unchanged Pos. In typing, spaces stay with the word before
  // them, and the first character that follows a space opens the next step.
  const std::vector<Case> cases = {
      {"typed characters make one step",
       {{TypedAt(0, u"a"), TUndoKind::Typing},
        {TypedAt(1, u"b"), TUndoKind::Typing},
        {TypedAt(2, u"c"), TUndoKind::Typing}},
       {{0, u"", u"abc", 0, 0, 3}}},
      {"a word with the spaces after it, then the next word",
       {{TypedAt(0, u"ab"), TUndoKind::Typing},
        {TypedAt(2, u" "), TUndoKind::Typing},
        {TypedAt(3, u" "), TUndoKind::Typing},
        {TypedAt(4, u"c"), TUndoKind::Typing},
        {TypedAt(5, u"d"), TUndoKind::Typing}},
       {{0, u"", u"ab  ", 0, 0, 4}, {4, u"", u"cd", 4, 4, 6}}},
      {"typing elsewhere starts a step",
       {{TypedAt(0, u"a"), TUndoKind::Typing},
        {TypedAt(5, u"b"), TUndoKind::Typing},
        {TypedAt(0, u"c"), TUndoKind::Typing}},
       {TypedAt(0, u"a"), TypedAt(5, u"b"), TypedAt(0, u"c")}},
      {"Backspace: the text before goes",
       {{BackspacedAt(4, u"e"), TUndoKind::Deleting},
        {BackspacedAt(3, u"d"), TUndoKind::Deleting},
        {BackspacedAt(1, u"bc"), TUndoKind::Deleting}},
       {{1, u"bcde", u"", 5, 5, 1}}},
      {"Delete: the text after goes",
       {{DeletedAt(2, u"c"), TUndoKind::Deleting},
        {DeletedAt(2, u"d"), TUndoKind::Deleting},
        {DeletedAt(2, u"ef"), TUndoKind::Deleting}},
       {{2, u"cdef", u"", 2, 2, 2}}},
      {"Delete, then Backspace at the same caret: one run",
       {{DeletedAt(2, u"c"), TUndoKind::Deleting}, {BackspacedAt(1, u"b"), TUndoKind::Deleting}},
       {{1, u"bc", u"", 2, 2, 1}}},
      {"deleting elsewhere starts a step",
       {{BackspacedAt(4, u"e"), TUndoKind::Deleting}, {DeletedAt(1, u"x"), TUndoKind::Deleting}},
       {BackspacedAt(4, u"e"), DeletedAt(1, u"x")}},
      {"a typed replacement starts a step that typing goes on in",
       {{TypedAt(0, u"ab"), TUndoKind::Typing},
        {{0, u"ab", u"x", 0, 2, 1}, TUndoKind::Typing},
        {TypedAt(1, u"y"), TUndoKind::Typing}},
       {TypedAt(0, u"ab"), {0, u"ab", u"xy", 0, 2, 2}}},
      {"typing does not go on in a deleting step, nor deleting in a typing one",
       {{TypedAt(0, u"abc"), TUndoKind::Typing},
        {BackspacedAt(2, u"c"), TUndoKind::Deleting},
        {TypedAt(2, u"d"), TUndoKind::Typing},
        {BackspacedAt(2, u"d"), TUndoKind::Deleting}},
       {TypedAt(0, u"abc"), BackspacedAt(2, u"c"), TypedAt(2, u"d"), BackspacedAt(2, u"d")}},
      {"other changes are steps of their own, and typing after them too",
       {{TypedAt(0, u"ab"), TUndoKind::Other},
        {TypedAt(2, u"cd"), TUndoKind::Other},
        {TypedAt(4, u"e"), TUndoKind::Typing}},
       {TypedAt(0, u"ab"), TypedAt(2, u"cd"), TypedAt(4, u"e")}},
      {"a caret move ends the run",
       {{TypedAt(0, u"a"), TUndoKind::Typing},
        {TypedAt(1, u"b"), TUndoKind::Typing, true},
        {BackspacedAt(1, u"b"), TUndoKind::Deleting},
        {BackspacedAt(0, u"a"), TUndoKind::Deleting, true}},
       {TypedAt(0, u"a"), TypedAt(1, u"b"), BackspacedAt(1, u"b"), BackspacedAt(0, u"a")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTextUndoHistory history;
    for (const Record& r : c.records) {
      // The break has to come before the record it separates. Without it, "b" typed at 1 would
      // continue the "a" typed at 0 and both would be one step.
      if (r.breakBefore) history.BreakRun();
      history.Record(r.change, r.kind);
    }
    EXPECT_EQ(UndoStepTexts(UndoStepsOf(history)), UndoStepTexts(c.steps));
  }
}

// Follows two steps through undo, redo, a new change and Clear, checking the counts on both sides
// as the steps move.
TEST(UndoHistoryTest, UndoAndRedoMoveStepsBetweenTheSides) {
  TTextUndoHistory history;
  EXPECT_FALSE(history.TakeUndo());
  EXPECT_FALSE(history.TakeRedo());
  // The trailing space matters: "cd" begins a new word after it, so two typing records that touch
  // still give two steps.
  history.Record(TypedAt(0, u"ab "), TUndoKind::Typing);
  history.Record(TypedAt(3, u"cd"), TUndoKind::Typing);
  EXPECT_EQ(history.UndoCount(), 2);

  EXPECT_EQ(history.TakeUndo(), TypedAt(3, u"cd")) << "the newest first";
  EXPECT_EQ(history.TakeUndo(), TypedAt(0, u"ab "));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.RedoCount(), 2);
  EXPECT_EQ(history.TakeRedo(), TypedAt(0, u"ab ")) << "the last undone first";
  EXPECT_EQ(history.UndoCount(), 1);
  EXPECT_EQ(history.RedoCount(), 1);

  // Taking a step closes the run: typing on where "ab " ended is a step of its own.
  history.Record(TypedAt(3, u"x"), TUndoKind::Typing);
  EXPECT_FALSE(history.CanRedo()) << "a new change drops what could be redone";
  EXPECT_EQ(UndoStepTexts(UndoStepsOf(history)), UndoStepTexts({TypedAt(0, u"ab "), TypedAt(3, u"x")}));

  history.Clear();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  // This position is where the cleared "x" step ended. After Clear there is no run left to
  // continue, so the change must become a step of its own.
  history.Record(TypedAt(4, u"y"), TUndoKind::Typing);
  EXPECT_EQ(history.UndoCount(), 1);
}

// Two bounds are checked: the number of steps, and the units of text they hold, counted over
// removed and inserted text together.
TEST(UndoHistoryTest, TheOldestStepsGoBeyondTheBounds) {
  TTextUndoHistory steps;
  // The kind Other keeps each change a separate step; as Typing, these adjoining characters would
  // join into one. The step at i has Pos i, so once ten are dropped the oldest one left has Pos
  // 10.
  for (int i = 0; i < TTextUndoHistory::MaxSteps + 10; ++i) steps.Record(TypedAt(i, u"x"), TUndoKind::Other);
  EXPECT_EQ(steps.UndoCount(), TTextUndoHistory::MaxSteps);
  EXPECT_EQ(UndoStepsOf(steps).front().Pos, 10) << "the first ten went";

  const std::size_t half = TTextUndoHistory::MaxUnits / 2;
  TTextUndoHistory units;
  units.Record({0, u"", String(half, u'a')}, TUndoKind::Other);
  // Removed and inserted text add up to half here, even when half is odd, because the second part
  // is what the division left over. With the first step the total is exactly the bound.
  units.Record({0, String(half / 2, u'b'), String(half - half / 2, u'c')}, TUndoKind::Other);
  EXPECT_EQ(units.UndoCount(), 2) << "at the bound, nothing goes";
  units.Record(TypedAt(0, u"d"), TUndoKind::Other);
  // The total was one unit over, so the first step went and left half + 1 units in two steps. The
  // assertion is fatal because the next line calls front() on the list.
  ASSERT_EQ(units.UndoCount(), 2) << "one unit beyond: the oldest goes";
  EXPECT_EQ(UndoStepsOf(units).front().Removed.size(), half / 2);

  // What the redo side held is no longer counted once a new change dropped it: the bound again.
  units.TakeUndo();
  // TakeUndo moved "d" to the redo side and this record drops it, so the total is half + half, at
  // the bound again. If "d" were still counted, the oldest step would go and the count would be 1.
  units.Record({0, u"", String(half, u'e')}, TUndoKind::Other);
  EXPECT_EQ(units.UndoCount(), 2);

  TTextUndoHistory huge;
  huge.Record({0, u"", String(TTextUndoHistory::MaxUnits + 1, u'z')}, TUndoKind::Other);
  EXPECT_EQ(huge.UndoCount(), 1) << "the newest step stays whatever its size";
  // The oversized step is now the older of the two and the total is still beyond the bound, so it
  // goes and only "a" stays.
  huge.Record(TypedAt(0, u"a"), TUndoKind::Other);
  EXPECT_EQ(UndoStepTexts(UndoStepsOf(huge)), UndoStepTexts(std::vector<TTextChange>{TypedAt(0, u"a")}));
}

// Diff keeps the longest common start, then the longest common end of what remains, and reports
// the middle. The cut must not split a surrogate pair, as undoing such a change would work on half
// a character.
TEST(UndoHistoryTest, DiffFindsWhatLiesBetweenTheCommonStartAndEnd) {
  // Positions count UTF-16 units, and these characters take two each: grin is D83D DE00, beam is
  // D83D DE01 and squared is D83C DE00.
  const String grin = u"\U0001F600", beam = u"\U0001F601";  // the same first half
  const String squared = u"\U0001F200";                     // the same second half as grin
  struct Case {
    const char* what;
    String before, after;
    int pos;
    String removed, inserted;
  };
  // For "abab" to "ab" the common start takes both units of the shorter text, so nothing is left
  // for a common end and "ab" at 2 is removed. For "a", grin, "b" against "a", beam, "b" the units
  // agree up to 2, inside the pair, so Pos goes back to 1 and the whole character is replaced.
  const std::vector<Case> cases = {
      {"equal texts", u"abc", u"abc", 3, u"", u""},
      {"empty texts", u"", u"", 0, u"", u""},
      {"an insertion", u"abef", u"abcdef", 2, u"", u"cd"},
      {"at the start", u"bc", u"abc", 0, u"", u"a"},
      {"at the end", u"ab", u"abc", 2, u"", u"c"},
      {"a removal", u"abcdef", u"abef", 2, u"cd", u""},
      {"a replacement", u"abcdef", u"abXYZef", 2, u"cd", u"XYZ"},
      {"all of it", u"abc", u"", 0, u"abc", u""},
      {"the common end does not overlap the start", u"aaa", u"aaaa", 3, u"", u"a"},
      {"nor when it shrinks", u"abab", u"ab", 2, u"ab", u""},
      {"a character's second half differs", u"a" + grin + u"b", u"a" + beam + u"b", 1, grin, beam},
      {"its first half differs", u"a" + squared + u"b", u"a" + grin + u"b", 1, squared, grin},
      {"a character inserted before one with the same first half", grin, beam + grin, 0, u"", beam},
      {"and removed", grin + beam, beam, 0, grin, u""},
      {"a pair after an equal pair", grin, grin + grin, 2, u"", grin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TTextChange change = TTextUndoHistory::Diff(c.before, c.after);
    EXPECT_EQ(change.Pos, c.pos);
    EXPECT_EQ(change.Removed, c.removed);
    EXPECT_EQ(change.Inserted, c.inserted);
    // Diff sees only the two texts and cannot know where the caret was, so it leaves the three
    // selection fields at zero.
    EXPECT_EQ(change.AnchorBefore + change.CaretBefore + change.CaretAfter, 0) << "left to the caller";
    String applied = c.before;
    // Applying the change must rebuild the new text, which ties the three expected values
    // together: "abcdef" with two units at 2 replaced by "XYZ" is "abXYZef".
    applied.replace(size_t(change.Pos), change.Removed.size(), change.Inserted);
    EXPECT_EQ(applied, c.after);
  }
}

}  // namespace
}  // namespace fmx
