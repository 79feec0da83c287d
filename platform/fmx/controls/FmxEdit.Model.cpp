/*
 * Runs an edit's text through validation, storage, undo recording and events, in that order.
 * Typing, deleting, undo and redo meet in ApplyUserChange, while SetText takes a shorter path that
 * also commits at once; both store through SetTextWithoutValidation, the one place that writes the
 * text. Change is the commit, and fTextChanged, set by DoChangeTracking, decides whether it has
 * work. Two flags steer nested calls: fTyping keeps a handler's caret moves from ending a typing
 * run, fStoringUserText keeps the undo history through a user's own write. Positions are snapped
 * into the text before they are stored, so later substr and replace calls rely on them unchecked.
 */
#include "platform/fmx/controls/FmxEdit.Model.h"

#include <algorithm>
#include <cstdlib>

#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

// --- TCustomEditModel: text and the change contract -----------------------------------------

TCustomEditModel::TCustomEditModel(TComponent* owner) : TDataModel(owner), fTextSettings(this) {
  // SetStyledSettings sends the same message, so a listener needs one handler for both.
  fTextSettings.OnChanged = [this](TObject*) { SendMessage(MM_EDIT_TEXT_SETTINGS_CHANGED); };
}

TCustomEditModel::~TCustomEditModel() = default;

// Compares unit by unit and case-sensitively, keeping the order: with the filter "0123456789",
// "12a3" becomes "123".
String TCustomEditModel::Filtered(const String& text) const {
  if (fFilterChar.empty()) return text;
  String result;
  for (Char c : text)
    if (fFilterChar.find(c) != String::npos) result += c;
  return result;
}

// With MaxLength 3, "ab" followed by a surrogate pair is 4 units; the cut would fall after the
// pair's first half, so n drops from 3 to 2 and "ab" is left.
String TCustomEditModel::Truncated(const String& text) const {
  if (fMaxLength <= 0 || int(text.size()) <= fMaxLength) return text;
  size_t n = size_t(fMaxLength);
  if (textedit::IsHighSurrogate(text[n - 1])) --n;  // a pair is kept whole or not at all
  return text.substr(0, n);
}

String TCustomEditModel::CharCased(const String& text) const {
  switch (fCharCase) {
    case TEditCharCase::ecUpperCase: return AnsiUpperCase(text);
    case TEditCharCase::ecLowerCase: return AnsiLowerCase(text);
    case TEditCharCase::ecNormal: break;
  }
  return text;
}

// The handler has the last word here: what it writes is neither filtered nor truncated again until
// the commit runs DoValidate.
String TCustomEditModel::DoValidating(const String& text) {
  String result = Filtered(CharCased(text));
  if (OnValidating) OnValidating(Owner(), result);
  return result;
}

// Does not apply the char case, unlike DoValidating. OnValidate runs last, so its result is stored
// even when it is longer than MaxLength.
String TCustomEditModel::DoValidate(const String& text) {
  String result = Truncated(Filtered(text));
  if (OnValidate) OnValidate(Owner(), result);
  return result;
}

void TCustomEditModel::SetText(const String& text) {
  if (text == fText) return;
  const String value = DoValidating(Truncated(Filtered(text)));
  // The second comparison catches a write that only validation makes equal: with "12" stored and a
  // digits filter, "1x2" ends as "12", and neither the selection nor an event is touched.
  if (value == fText) return;
  SetTextWithoutValidation(value);
  StoreSelection(0, 0, 0);
  // Must come before Change, which returns at once unless this call has set fTextChanged.
  DoChangeTracking();
  Change();
}

// Does not mark the text as changed, so a caller that wants a later commit has to call
// DoChangeTracking itself.
void TCustomEditModel::SetTextWithoutValidation(const String& text) {
  if (fText == text) return;
  // Any text but a recorded user change's leaves the steps nothing they fit.
  if (!fStoringUserText) fUndoHistory.Clear();
  // The old values decide which messages go out. With "hello" selected from 3 to 5 and "hell"
  // stored, the start stays 3, the length goes from 2 to 1 and the caret from 5 to 4, so the
  // length and caret messages are sent and the start message is not.
  const int oldStart = fSelStart, oldLength = fSelLength, oldCaret = fCaretPosition;
  fText = text;
  ++fTextRevision;
  // The presentation reads a selection that fits the new text when it hears of the text.
  const int end = textedit::Snap(fText, fSelStart + fSelLength);
  fSelStart = textedit::Snap(fText, fSelStart);
  fSelLength = end - fSelStart;
  fCaretPosition = textedit::Snap(fText, fCaretPosition);
  // Sent only once text, revision and selection are all in place, since a listener may read any of
  // them.
  SendMessage<String>(MM_EDIT_TEXT_CHANGING, fText);
  if (fSelStart != oldStart) SendMessage(MM_EDIT_SELSTART_CHANGED, fSelStart);
  if (fSelLength != oldLength) SendMessage(MM_EDIT_SELLENGTH_CHANGED, fSelLength);
  if (fCaretPosition != oldCaret) SendMessage(MM_EDIT_CARETPOSITION_CHANGED, fCaretPosition);
}

// The flag is set before the event, so a handler that calls Change finds something to commit.
void TCustomEditModel::DoChangeTracking() {
  fTextChanged = true;
  if (OnChangeTracking) OnChangeTracking(Owner());
}

void TCustomEditModel::DoTyping() {
  if (OnTyping) OnTyping(Owner());
}

void TCustomEditModel::Change() {
  if (!fTextChanged) return;
  // Cleared first: a handler below that commits again (a focus move) finds nothing to commit.
  fTextChanged = false;
  const String validated = DoValidate(fText);
  if (validated != fText) {
    // This write comes from the commit and not from the user, so it also clears the undo history.
    SetTextWithoutValidation(validated);
    DoChangeTracking();
    // DoChangeTracking has just set the flag again; left set, the next loss of focus would commit
    // and raise OnChange a second time for the same text.
    fTextChanged = false;
  }
  DoChange();
}

void TCustomEditModel::DoChange() {
  if (OnChange) OnChange(Owner());
}

// --- TCustomEditModel: user changes ---------------------------------------------------------

namespace {

// The same change moved back, a whole character at a time, towards `from` while it stays the same
// change: "helo" to "hello" is an "l" inserted at 3 or at 2, and typing at 2 goes on at 3.
TTextChange SlidEditChange(TTextChange change, const String& before, int from) {
  // Each round moves the change back by one character of `before`. Take "xab" with "ab" typed at
  // 1, reported as "ab" inserted at 3: the "b" before it gives "ba" at 2, then the "a" gives "ab"
  // at 1, where `from` stops it. All three produce "xabab".
  while (change.Pos > from && (!change.Removed.empty() || !change.Inserted.empty())) {
    const int prev = textedit::PrevPos(before, change.Pos);
    const String c = before.substr(size_t(prev), size_t(change.Pos - prev));
    const auto endsWithC = [&c](const String& s) {
      // An empty side fits any character, since a pure insertion or deletion has nothing there to
      // rotate.
      return s.empty() || (s.size() >= c.size() && s.compare(s.size() - c.size(), c.size(), c) == 0);
    };
    if (!endsWithC(change.Removed) || !endsWithC(change.Inserted)) break;
    for (String* s : {&change.Removed, &change.Inserted})
      if (!s->empty()) *s = c + s->substr(0, s->size() - c.size());
    change.Pos = prev;
  }
  return change;
}

}  // namespace

// `anchor` and `caret` are positions in the new text, not the current one. fTyping holds for the
// whole call, event handlers included.
bool TCustomEditModel::ApplyUserChange(const String& text, int anchor, int caret, std::optional<TUndoRecord> record) {
  const TValueScope<bool> typing(fTyping, true);
  const String value = DoValidating(text);
  if (value == fText) {
    // The same text typed over itself (a "-" over the selected "-"): nothing changes but the
    // caret, which goes on after what was typed, so the next key does not replace it again.
    if (text == fText) {
      const int a = textedit::Snap(fText, anchor), c = textedit::Snap(fText, caret);
      StoreSelection(std::min(a, c), std::abs(a - c), c);
    }
    // Validation turned a different text back into the current one: the change counts as refused
    // and the selection stays as it was.
    return false;
  }
  // Taken before the store, which overwrites the text and may move the selection; the undo step
  // needs all three as the user had them.
  const String before = fText;
  const int anchorBefore = SelectionAnchor(), caretBefore = fCaretPosition;
  {
    // The scope covers the store alone, so a handler of the events below that writes the text
    // clears the history as usual.
    const TValueScope<bool> storing(fStoringUserText, true);
    SetTextWithoutValidation(value);
  }
  // Snapped against the stored value, which validation may have made shorter than the text these
  // positions were worked out for.
  const int a = textedit::Snap(fText, anchor), c = textedit::Snap(fText, caret);
  StoreSelection(std::min(a, c), std::abs(a - c), c);
  if (record) {
    // The difference is taken from the stored text, so the step also covers what validation
    // altered.
    TTextChange change = SlidEditChange(TTextUndoHistory::Diff(before, fText), before, record->From);
    change.AnchorBefore = anchorBefore;
    change.CaretBefore = caretBefore;
    change.CaretAfter = c;
    // Recorded before the events: if a handler then replaces the text, this step is cleared with
    // the others and does not outlive the text it fits.
    fUndoHistory.Record(change, record->Kind);
  }
  DoChangeTracking();
  DoTyping();
  return true;
}

// Undo passes the inserted text as `from` and the removed text as `to`; redo swaps them. After "X"
// is typed at 1 in "abc", undo replaces "X" at 1 with nothing and expects "abc" again.
bool TCustomEditModel::ApplyStep(int pos, const String& from, const String& to, int anchor, int caret) {
  // A step that does not fit (a descendant stored the text some other way) ends the history.
  if (pos < 0 || size_t(pos) + from.size() > fText.size() || fText.compare(size_t(pos), from.size(), from) != 0) {
    fUndoHistory.Clear();
    return false;
  }
  String expected = fText;
  expected.replace(size_t(pos), from.size(), to);
  const bool changed = ApplyUserChange(expected, anchor, caret, std::nullopt);
  // The validation (or a handler) made something else of it: the steps fit no more.
  if (fText != expected) fUndoHistory.Clear();
  return changed;
}

bool TCustomEditModel::Undo() {
  if (fReadOnly || !fUndoHistory.CanUndo()) return false;
  // A copy, because ApplyStep may clear the history while the step's strings are still in use.
  const TTextChange step = *fUndoHistory.TakeUndo();
  return ApplyStep(step.Pos, step.Inserted, step.Removed, step.AnchorBefore, step.CaretBefore);
}

bool TCustomEditModel::Redo() {
  if (fReadOnly || !fUndoHistory.CanRedo()) return false;
  const TTextChange step = *fUndoHistory.TakeRedo();
  // Undo brings back the selection that was typed over; redo passes one position as both anchor
  // and caret, so nothing is selected.
  return ApplyStep(step.Pos, step.Removed, step.Inserted, step.CaretAfter, step.CaretAfter);
}

bool TCustomEditModel::TypeText(const String& text, TTextChangeKind kind) {
  if (fReadOnly) return false;
  // Cased first, so the filter sees what would be entered (an upper-case edit with an upper-case
  // filter takes a typed "a" as "A").
  String insert = Filtered(CharCased(text));
  if (fMaxLength > 0) {
    // The selection is about to go, so its units count as free: with MaxLength 5, "abcd" and two
    // units selected, room is 5 - (4 - 2) = 3 and "wxyz" enters as "wxy".
    const int room = fMaxLength - (int(fText.size()) - fSelLength);
    if (room <= 0) return false;
    if (int(insert.size()) > room) {
      size_t n = size_t(room);
      // With room for one unit and a surrogate pair to insert, n falls to 0 and the empty check
      // below refuses the change with the selection intact.
      if (textedit::IsHighSurrogate(insert[n - 1])) --n;
      insert.resize(n);
    }
  }
  if (insert.empty()) return false;
  String next = fText;
  next.replace(size_t(fSelStart), size_t(fSelLength), insert);
  const int caret = fSelStart + int(insert.size());
  return ApplyUserChange(next, caret, caret, TUndoRecord{kind, fSelStart});
}

// A `pos` inside a surrogate pair moves back to the pair's start, a negative `length` counts as 0,
// and the end is held to the text's size.
bool TCustomEditModel::DeleteText(int pos, int length, TTextChangeKind kind) {
  if (fReadOnly) return false;
  const int start = textedit::Snap(fText, pos);
  int end = std::clamp(pos + std::max(0, length), start, int(fText.size()));
  // Snap moves back off the middle of a pair. If a pair fills units 1 and 2, deleting one unit at
  // 1 gives end 2, which snaps to 1, so end becomes 3.
  if (textedit::Snap(fText, end) < end) ++end;  // the whole pair
  if (end <= start) return false;
  String next = fText;
  next.erase(size_t(start), size_t(end - start));
  return ApplyUserChange(next, start, start, TUndoRecord{kind, start});
}

// --- TCustomEditModel: settings -------------------------------------------------------------

void TCustomEditModel::SetMaxLength(int maxLength) {
  // Clamped before the comparison, so -1 on an edit without a limit sends no message.
  maxLength = std::max(0, maxLength);
  if (fMaxLength == maxLength) return;
  // Text already stored is not cut here; a later commit of changed text does that.
  fMaxLength = maxLength;
  SendMessage(MM_EDIT_MAXLENGTH_CHANGED, fMaxLength);
}

void TCustomEditModel::SetReadOnly(bool readOnly) {
  if (fReadOnly == readOnly) return;
  fReadOnly = readOnly;
  // The caret may not exist yet; Caret() hands it the current value when it makes it.
  if (fCaret) fCaret->SetReadOnly(readOnly);
  SendMessage(MM_EDIT_READONLY_CHANGED, fReadOnly);
}

void TCustomEditModel::SetPassword(bool password) {
  if (fPassword == password) return;
  fPassword = password;
  SendMessage(MM_EDIT_ISPASSWORD_CHANGED, fPassword);
}

void TCustomEditModel::SetCharCase(TEditCharCase charCase) {
  if (fCharCase == charCase) return;
  fCharCase = charCase;
  SendMessage(MM_EDIT_CHARCASE_CHANGED, fCharCase);
}

void TCustomEditModel::SetFilterChar(const String& filter) {
  if (fFilterChar == filter) return;
  // The stored text is not filtered again; the new filter counts from the next change or commit.
  fFilterChar = filter;
  SendMessage(MM_EDIT_FILTERCHAR_CHANGED, fFilterChar);
}

void TCustomEditModel::SetTextPrompt(const String& prompt) {
  if (fTextPrompt == prompt) return;
  fTextPrompt = prompt;
  SendMessage(MM_EDIT_PROMPT_TEXT_CHANGED, fTextPrompt);
}

void TCustomEditModel::SetStyledSettings(TStyledSettings settings) {
  if (fStyledSettings == settings) return;
  fStyledSettings = settings;
  SendMessage(MM_EDIT_TEXT_SETTINGS_CHANGED);
}

// Cannot be made in the constructor: the owner may still be under construction then, too early for
// the dynamic_cast to TControl.
TCaret& TCustomEditModel::Caret() {
  if (!fCaret) {
    fCaret = std::make_unique<TCaret>(dynamic_cast<TControl*>(Owner()));
    fCaret->SetReadOnly(fReadOnly);
  }
  return *fCaret;
}

// --- TCustomEditModel: selection ------------------------------------------------------------

void TCustomEditModel::StoreSelection(int selStart, int selLength, int caret) {
  // Compared before the fields are overwritten, and all three are stored before the first message,
  // so a listener never reads half a selection. Callers pass values already snapped.
  const bool start = selStart != fSelStart, length = selLength != fSelLength, moved = caret != fCaretPosition;
  fSelStart = selStart;
  fSelLength = selLength;
  fCaretPosition = caret;
  if (start) SendMessage(MM_EDIT_SELSTART_CHANGED, fSelStart);
  if (length) SendMessage(MM_EDIT_SELLENGTH_CHANGED, fSelLength);
  if (moved) SendMessage(MM_EDIT_CARETPOSITION_CHANGED, fCaretPosition);
}

void TCustomEditModel::MoveSelection(int selStart, int selLength, int caret) {
  // A move to where the caret already is keeps the typing run, and so does one made by a handler
  // during a user change.
  if (!fTyping && (selStart != fSelStart || selLength != fSelLength || caret != fCaretPosition))
    fUndoHistory.BreakRun();
  StoreSelection(selStart, selLength, caret);
}

// Drops the selection, so a caller that sets both start and length has to set the start first.
void TCustomEditModel::SetSelStart(int selStart) {
  const int at = textedit::Snap(fText, selStart);
  MoveSelection(at, 0, at);
}

void TCustomEditModel::SetSelLength(int selLength) {
  // A negative length counts as 0 and a long one stops at the text's end: from 1 in "abc", a
  // length of 10 selects 2 units.
  int end = std::clamp(fSelStart + std::max(0, selLength), fSelStart, int(fText.size()));
  if (textedit::Snap(fText, end) < end) end = textedit::NextPos(fText, textedit::Snap(fText, end));  // the whole pair
  MoveSelection(fSelStart, end - fSelStart, end);
}

void TCustomEditModel::CaretKey(TCaretKey key, bool word, bool extend) {
  const String& text = Text();
  const int caret = CaretPosition();
  // Where a step (or a word) before or after the caret ends.
  const auto step = [&](bool forward) {
    if (forward) return word ? textedit::NextWordStart(text, caret) : textedit::NextPos(text, caret);
    return word ? textedit::PrevWordStart(text, caret) : textedit::PrevPos(text, caret);
  };
  const auto moveTo = [&](int position) {
    // The anchor is the fixed end: with anchor 5 and caret 2, a step left selects from 1 to 5.
    if (extend)
      SetSelection(SelectionAnchor(), position);
    else
      SetCaretPosition(position);
  };
  switch (key) {
    case TCaretKey::Left:
    case TCaretKey::Right: {
      const bool forward = key == TCaretKey::Right;
      // Leaving a selection takes no further step: from 2 to 5, Left lands on 2 and Right on 5,
      // wherever the caret was.
      if (HasSelection() && !extend && !word)
        moveTo(forward ? SelStart() + SelLength() : SelStart());
      else
        moveTo(step(forward));
      return;
    }
    case TCaretKey::Home:
      moveTo(0);
      return;
    case TCaretKey::End:
      moveTo(int(text.size()));
      return;
    case TCaretKey::Back:
    case TCaretKey::Delete: {
      if (HasSelection()) {
        DeleteText(SelStart(), SelLength());
        return;
      }
      // The target may lie on either side, hence min and abs: at caret 4, Back removes the unit at
      // 3 and Delete the one at 4. At the text's edge the length is 0 and DeleteText refuses.
      const int end = step(key == TCaretKey::Delete);
      DeleteText(std::min(caret, end), std::abs(end - caret));
      return;
    }
  }
}

void TCustomEditModel::SetCaretPosition(int position) {
  const int at = textedit::Snap(fText, position);
  MoveSelection(at, 0, at);
}

void TCustomEditModel::SetSelection(int anchor, int caret) {
  const int a = textedit::Snap(fText, anchor), c = textedit::Snap(fText, caret);
  MoveSelection(std::min(a, c), std::abs(a - c), c);
}

// The anchor is not stored but derived from the caret being at one end: with start 2 and length 3,
// caret 2 gives 5 and caret 5 gives 2.
int TCustomEditModel::SelectionAnchor() const {
  if (fSelLength == 0) return fCaretPosition;
  return fCaretPosition == fSelStart ? fSelStart + fSelLength : fSelStart;
}

String TCustomEditModel::SelectedText() const { return fText.substr(size_t(fSelStart), size_t(fSelLength)); }

}  // namespace fmx
