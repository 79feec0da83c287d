/*
 * Keeps two stacks of text steps and moves the newest step between them as the editor undoes and
 * redoes. Record empties the redo side, joins the change to the last step or pushes it, then lets
 * Trim cut the oldest steps. fUnits is the size of both stacks together, so whatever adds, drops
 * or merges a step must adjust it, while a move from one stack to the other leaves it alone. Diff
 * stands apart and derives a step from two whole texts.
 */
#include "platform/fmx/controls/FmxUndo.h"

#include <algorithm>

#include "platform/fmx/controls/FmxTextEditing.h"

namespace fmx {

namespace {

std::size_t UndoUnitsOf(const TTextChange& change) { return change.Removed.size() + change.Inserted.size(); }

bool IsUndoSpace(Char c) { return textedit::ClassOf(c) == textedit::TCharClass::Space; }

}  // namespace

void TTextUndoHistory::Record(const TTextChange& change, TTextChangeKind kind) {
  for (const TTextChange& step : fRedo) fUnits -= UndoUnitsOf(step);
  fRedo.clear();
  if (fRunOpen && Extends(change, kind)) {
    TTextChange& last = fUndo.back();
    // The step leaves the total at its old size and comes back at its new one below, which keeps
    // fUnits exact across the merge.
    fUnits -= UndoUnitsOf(last);
    if (kind == TTextChangeKind::Typing) {
      last.Inserted += change.Inserted;
    } else if (change.Pos == last.Pos) {  // Delete: the text after the caret goes
      last.Removed += change.Removed;
    } else {  // Backspace: the text before it
      // In "abc", Backspace takes "c" at 2 and then "b" at 1: the step becomes Pos 1, Removed
      // "bc".
      last.Pos = change.Pos;
      last.Removed = change.Removed + last.Removed;
    }
    last.CaretAfter = change.CaretAfter;
    fUnits += UndoUnitsOf(last);
  } else {
    fUndo.push_back(change);
    fUnits += UndoUnitsOf(change);
  }
  fRunOpen = kind != TTextChangeKind::Other;
  fLastKind = kind;
  Trim();
}

bool TTextUndoHistory::Extends(const TTextChange& change, TTextChangeKind kind) const {
  if (fUndo.empty() || kind == TTextChangeKind::Other || kind != fLastKind) return false;
  const TTextChange& last = fUndo.back();
  switch (kind) {
    case TTextChangeKind::Typing:
      if (!change.Removed.empty() || change.Inserted.empty()) return false;
      // Typing must go on where the last insertion ended: after "ab" at 4 the next change has to
      // be at 6.
      if (change.Pos != last.Pos + int(last.Inserted.size())) return false;
      // Each word with the spaces after it is a step of its own.
      return IsUndoSpace(change.Inserted.front()) || last.Inserted.empty() || !IsUndoSpace(last.Inserted.back());
    case TTextChangeKind::Deleting:
      if (!change.Inserted.empty() || change.Removed.empty() || !last.Inserted.empty()) return false;
      return change.Pos + int(change.Removed.size()) == last.Pos || change.Pos == last.Pos;
    case TTextChangeKind::Other:
      break;
  }
  return false;
}

// Record has emptied the redo side by now, so fUnits counts fUndo alone here.
void TTextUndoHistory::Trim() {
  // The newest step stays whatever its size: the change just made can always be undone.
  while (fUndo.size() > 1 && (fUndo.size() > std::size_t(MaxSteps) || fUnits > MaxUnits)) {
    fUnits -= UndoUnitsOf(fUndo.front());
    fUndo.pop_front();
  }
}

std::optional<TTextChange> TTextUndoHistory::TakeUndo() {
  // Without this, typing after an undo could be merged into the older step that is now last.
  fRunOpen = false;
  if (fUndo.empty()) return std::nullopt;
  fRedo.push_back(std::move(fUndo.back()));
  fUndo.pop_back();
  return fRedo.back();
}

std::optional<TTextChange> TTextUndoHistory::TakeRedo() {
  fRunOpen = false;
  if (fRedo.empty()) return std::nullopt;
  fUndo.push_back(std::move(fRedo.back()));
  fRedo.pop_back();
  return fUndo.back();
}

void TTextUndoHistory::Clear() {
  fUndo.clear();
  fRedo.clear();
  fUnits = 0;
  fLastKind = TTextChangeKind::Other;
  fRunOpen = false;
}

TTextChange TTextUndoHistory::Diff(const String& before, const String& after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t p = 0;
  while (p < shorter && before[p] == after[p]) ++p;
  // Off the middle of a pair: the pair whose second half differs is part of the change.
  const auto lowAt = [](const String& s, std::size_t i) { return i < s.size() && textedit::IsLowSurrogate(s[i]); };
  if (p > 0 && textedit::IsHighSurrogate(before[p - 1]) && (lowAt(before, p) || lowAt(after, p))) --p;
  // The bound shorter - p keeps the common end from overlapping the common start: "aa" to "aaa"
  // gives p 2 and s 0, an insertion of "a" at 2.
  std::size_t s = 0;
  while (s < shorter - p && before[before.size() - 1 - s] == after[after.size() - 1 - s]) ++s;
  // The common end may begin with the second half of a pair whose first half differs; that half
  // then goes back into the change.
  if (s > 0 && textedit::IsLowSurrogate(before[before.size() - s])) {
    const auto highBefore = [s](const String& t) {
      return t.size() > s && textedit::IsHighSurrogate(t[t.size() - s - 1]);
    };
    if (highBefore(before) || highBefore(after)) --s;
  }
  TTextChange change;
  // The selection fields stay 0, since two texts say nothing about the caret.
  change.Pos = int(p);
  change.Removed = before.substr(p, before.size() - p - s);
  change.Inserted = after.substr(p, after.size() - p - s);
  return change;
}

}  // namespace fmx
