// What the text editors of the layer (the single-line edit and the memo) agree on about a text's
// characters: caret stops (a surrogate pair is one character), the runs that word moves and
// double clicks treat as one, and the characters a key or a paste may enter. Indexes are UTF-16
// units.
#pragma once

#include <cstdint>

#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysString.h"

namespace fmx::textedit {

inline bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// `pos` held inside the text and moved off the middle of a surrogate pair (to its start).
int Snap(const String& text, int pos);
// The caret stop after / before `pos`.
int NextPos(const String& text, int pos);
int PrevPos(const String& text, int pos);

// Spaces, word characters (letters, digits, the underscore and everything beyond ASCII) and
// punctuation.
enum class TCharClass { Space, Word, Punctuation };
TCharClass ClassOf(Char c);
// Ctrl+Right: past the rest of the run the caret is in, then past the spaces after it.
int NextWordStart(const String& text, int pos);
// Ctrl+Left: back over spaces, then to the start of the run before them.
int PrevWordStart(const String& text, int pos);
// The word (or run of spaces or of punctuation) around `position`; at the end of a word the
// word before is meant.
TTextRange WordAt(const String& text, int position);

// The characters a key can type: no control characters (line breaks and tabs included) and no
// DEL.
inline bool IsTypeable(Char c) { return c >= u' ' && c != 0x7F; }
// What of a pasted text typing could have entered: the clipboard is no way round the keys' rules.
String TypeableText(const String& text);

// What the editing shortcuts stand for.
enum class TEditCommand : std::uint8_t { None, SelectAll, Copy, Cut, Paste, Undo, Redo };
// Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z (with Shift: redo), Ctrl+Y, Ctrl+Insert, Shift+Insert and
// Shift+Delete; None for any other key. Ctrl with Alt is AltGr, which types characters.
TEditCommand EditCommandOf(Word key, TShiftState shift);

// A typed character as text to insert: a character beyond the basic plane arrives as its two
// halves, so the high half is kept in `pendingHigh` (nothing to insert yet) until the low one
// comes and the pair is inserted as one change.
String TypedText(Char keyChar, Char& pendingHigh);

}  // namespace fmx::textedit
