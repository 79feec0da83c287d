/*
 * Works out caret stops, word runs and editing commands from plain strings and keys, with no state
 * of its own; the half-typed pair that TypedText waits on is kept by the caller. Positions are
 * gaps between UTF-16 units, so the character after `pos` is text[pos] and the one before it
 * text[pos - 1]. The word functions all rest on ClassOf, so a change there moves word jumps and
 * double-click selections together.
 */
#include "platform/fmx/controls/FmxTextEditing.h"

#include <algorithm>

namespace fmx::textedit {

// For "a" followed by a surrogate pair (three units), 2 becomes 1 and 9 becomes 3.
int Snap(const String& text, int pos) {
  pos = std::clamp(pos, 0, int(text.size()));
  if (pos > 0 && pos < int(text.size()) && IsLowSurrogate(text[size_t(pos)]) && IsHighSurrogate(text[size_t(pos) - 1]))
    --pos;
  return pos;
}

int NextPos(const String& text, int pos) {
  const int n = int(text.size());
  if (pos >= n) return n;
  return pos + 1 < n && IsHighSurrogate(text[size_t(pos)]) && IsLowSurrogate(text[size_t(pos) + 1]) ? pos + 2 : pos + 1;
}

int PrevPos(const String& text, int pos) {
  if (pos <= 0) return 0;
  return pos >= 2 && IsLowSurrogate(text[size_t(pos) - 1]) && IsHighSurrogate(text[size_t(pos) - 2]) ? pos - 2
                                                                                                     : pos - 1;
}

// The two wide spaces must be tested first, since they would also pass the c >= 0x80 test for word
// characters. Surrogate halves count as Word, so a run never ends inside a pair.
TCharClass ClassOf(Char c) {
  if (c <= u' ' || c == 0x00A0 || c == 0x3000) return TCharClass::Space;
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80)
    return TCharClass::Word;
  return TCharClass::Punctuation;
}

// In "foo  bar" position 1 leads to 5; from a space only the second loop moves.
int NextWordStart(const String& text, int pos) {
  const int n = int(text.size());
  if (pos >= n) return n;
  const TCharClass cls = ClassOf(text[size_t(pos)]);
  if (cls != TCharClass::Space)
    while (pos < n && ClassOf(text[size_t(pos)]) == cls) ++pos;
  while (pos < n && ClassOf(text[size_t(pos)]) == TCharClass::Space) ++pos;
  return pos;
}

int PrevWordStart(const String& text, int pos) {
  pos = std::min(pos, int(text.size()));
  while (pos > 0 && ClassOf(text[size_t(pos) - 1]) == TCharClass::Space) --pos;
  if (pos == 0) return 0;
  const TCharClass cls = ClassOf(text[size_t(pos) - 1]);
  while (pos > 0 && ClassOf(text[size_t(pos) - 1]) == cls) --pos;
  return pos;
}

TTextRange WordAt(const String& text, int position) {
  const int n = int(text.size());
  if (n == 0) return {};
  position = std::clamp(position, 0, n);
  int i = std::min(position, n - 1);
  // At the end of a word the character before the caret decides: in "foo bar" position 3 gives {0,
  // 3}, not the space.
  if (position > 0 && (position == n || ClassOf(text[size_t(position)]) == TCharClass::Space) &&
      ClassOf(text[size_t(position) - 1]) != TCharClass::Space)
    i = position - 1;
  const TCharClass cls = ClassOf(text[size_t(i)]);
  int start = i, end = i + 1;
  while (start > 0 && ClassOf(text[size_t(start) - 1]) == cls) --start;
  while (end < n && ClassOf(text[size_t(end)]) == cls) ++end;
  return {start, end - start};
}

String TypeableText(const String& text) {
  String result;
  result.reserve(text.size());
  for (Char c : text)
    if (IsTypeable(c)) result += c;
  return result;
}

TEditCommand EditCommandOf(Word key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), withShift = shift.Contains(ssShift);
  // Insert and Delete come before the Ctrl test because Shift alone makes them commands.
  if (key == vk::Insert) {
    if (ctrl && !withShift) return TEditCommand::Copy;
    if (withShift && !ctrl) return TEditCommand::Paste;
    return TEditCommand::None;
  }
  if (key == vk::Delete) return withShift && !ctrl ? TEditCommand::Cut : TEditCommand::None;
  if (!ctrl || alt) return TEditCommand::None;
  switch (key) {
    case vk::A:
      return TEditCommand::SelectAll;
    case Word(u'C'):
      return TEditCommand::Copy;
    case Word(u'X'):
      return TEditCommand::Cut;
    case Word(u'V'):
      return TEditCommand::Paste;
    case Word(u'Y'):
      return TEditCommand::Redo;
    case Word(u'Z'):
      return withShift ? TEditCommand::Redo : TEditCommand::Undo;
    default:
      return TEditCommand::None;
  }
}

// A high half followed by anything but a low half is discarded, as `pendingHigh` is cleared or
// replaced with each character.
String TypedText(Char keyChar, Char& pendingHigh) {
  if (IsHighSurrogate(keyChar)) {
    pendingHigh = keyChar;
    return String();
  }
  String insert;
  if (IsLowSurrogate(keyChar) && pendingHigh) insert += pendingHigh;
  pendingHigh = 0;
  insert += keyChar;
  return insert;
}

}  // namespace fmx::textedit
