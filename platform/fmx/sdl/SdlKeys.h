// Keyboard input from SDL as the platform delivers it: Windows virtual-key codes, the shift
// state, and one key-down that carries both the key and the character typed with it. SDL reports
// a press and its text as two events (SDL_KEYDOWN, then SDL_TEXTINPUT); they are merged here.
#pragma once

#include <SDL_events.h>
#include <SDL_keyboard.h>

#include <functional>
#include <vector>

#include "platform/fmx/draw/FmxTypes.h"

namespace fmx {

// The Windows virtual-key code of a key; 0 when it has none. Letters and digits follow the
// layout's keycode (the number row gives digits on layouts whose keycodes there are symbols);
// '+', ',', '-', '.' name their key by character as Windows does; the other punctuation keys go
// by position (scancode), so a key keeps its code across layouts. Keypad digits and the keypad
// period follow NumLock in `mod`: without it they are the navigation keys (End, Down, ...).
Word VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = KMOD_NUM);
bool IsKeypadKey(SDL_Scancode scancode);
// ssShift, ssCtrl, ssAlt and ssCommand (the GUI keys); lock keys are not part of it.
TShiftState ShiftFromSdl(Uint16 mod);

struct TKeyInput {
  Word Key = 0;
  Char KeyChar = 0;
  TShiftState Shift;
  bool FromKeypad = false;
  bool operator==(const TKeyInput&) const = default;
};

// Takes the next pending SDL_TEXTINPUT that belongs to the key press just read, if there is one
// (false otherwise, leaving other events queued).
using TSdlTextSource = std::function<bool(SDL_Event& text)>;

// The inputs of one SDL_KEYDOWN: the key with the first UTF-16 unit of its text, then each
// further unit of that text as a Key-0 input (the second half of a surrogate pair included).
// Return, Tab, Backspace and Escape carry #13, #9, #8, #27 without Ctrl or Alt, as on Windows;
// so does Space its blank while SDL types nothing (`textInput` false: no edit wants text), as
// Windows gives it to every control; other keys without text carry #0. Empty for a key with
// neither a code nor text.
std::vector<TKeyInput> KeyDownFromSdl(const SDL_KeyboardEvent& key, const TSdlTextSource& takeText,
                                      bool textInput = true);
// Text that came without a key-down before it (input methods, compose sequences): one Key-0
// input per UTF-16 unit.
std::vector<TKeyInput> TextInputFromSdl(const SDL_TextInputEvent& text, TShiftState shift);
// Key-ups carry no character.
TKeyInput KeyUpFromSdl(const SDL_KeyboardEvent& key);

// The text source for the live event queue: takes the next queued event when it is SDL_TEXTINPUT.
bool TakeQueuedSdlTextInput(SDL_Event& text);

}  // namespace fmx
