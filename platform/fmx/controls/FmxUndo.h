// The undo history of a text editor (the single-line edit and the memo): each step is one change
// of the text (what was removed at a place, what was inserted there) with the selection before
// it and the caret after it. Typing and deleting in one run make one step; the history holds a
// bounded number of steps and of text, dropping the oldest. Indexes are UTF-16 units of the
// whole text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/rtl/SysString.h"

namespace fmx {

// At Pos, Removed was replaced by Inserted.
struct TTextChange {
  int Pos = 0;
  String Removed;
  String Inserted;
  // The selection before the change (its anchor and the caret) and the caret after it.
  int AnchorBefore = 0;
  int CaretBefore = 0;
  int CaretAfter = 0;
  bool operator==(const TTextChange&) const = default;
};

// Typing and Deleting extend the step before them while they continue it; Other never does.
enum class TTextChangeKind : std::uint8_t { Typing, Deleting, Other };

class TTextUndoHistory {
 public:
  // Older steps are dropped beyond these.
  static constexpr int MaxSteps = 500;
  static constexpr std::size_t MaxUnits = std::size_t(4) << 20;

  // A new step (or the last one extended, see BreakRun); the steps that could be redone go.
  void Record(const TTextChange& change, TTextChangeKind kind);
  // The next change starts a step of its own: the caret moved, the focus left.
  void BreakRun() { fRunOpen = false; }
  bool CanUndo() const { return !fUndo.empty(); }
  bool CanRedo() const { return !fRedo.empty(); }
  int UndoCount() const { return int(fUndo.size()); }
  int RedoCount() const { return int(fRedo.size()); }
  // The step to undo, moved to the redo side: the editor replaces Inserted at Pos with Removed
  // and restores the selection (AnchorBefore, CaretBefore). None when there is nothing to undo.
  std::optional<TTextChange> TakeUndo();
  // The step to redo, moved back: the editor replaces Removed at Pos with Inserted and puts the
  // caret at CaretAfter.
  std::optional<TTextChange> TakeRedo();
  // A program wrote the text: no step fits it any more.
  void Clear();

  // The change that turns `before` into `after`: what lies between their common start and end.
  static TTextChange Diff(const String& before, const String& after);

 private:
  bool Extends(const TTextChange& change, TTextChangeKind kind) const;
  void Trim();

  std::deque<TTextChange> fUndo, fRedo;
  std::size_t fUnits = 0;  // text held by both sides
  TTextChangeKind fLastKind = TTextChangeKind::Other;
  bool fRunOpen = false;
};

}  // namespace fmx
