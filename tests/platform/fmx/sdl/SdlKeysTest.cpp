/*
 * Checks how SDL keyboard events become TKeyInput values: a Windows key code, one UTF-16 unit, the
 * shift state and a keypad flag. The first table covers the mapping of keycode, scancode and
 * modifiers; the tests after it cover the functions that turn whole events into inputs.
 * KeyDownFromSdl gets the text of a press through a callback, so a test can hand it TFakeQueue, a
 * lambda or nullptr instead of SDL's queue. The last test alone starts SDL's event subsystem,
 * because it checks TakeQueuedSdlTextInput against the real queue, where the order of the pushes
 * matters.
 */
#include "platform/fmx/sdl/SdlKeys.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <optional>

namespace fmx {
namespace {

// One row of the mapping table. Rows are filled by position, so a field added or moved here shifts
// the meaning of every row below.
struct TKeyCase {
  const char* Name;
  SDL_Keycode Key;
  SDL_Scancode Scancode;
  // Goes into both the key code and the shift state: KMOD_NUM changes the code of keypad digits
  // yet adds nothing to Shift.
  Uint16 Mod;
  // 0 means the key has no Windows code, as in the "unknown" row.
  Word Vk;
  TShiftState Shift;
  bool Keypad;
};

// The keycode decides where it names a key with a code, and the position on the keyboard fills in
// otherwise. AZERTY's a on the Q scancode gives 'A' by its keycode, while the Cyrillic 0x0444
// gives 'A' by its scancode. The same split shows in punctuation: a-umlaut falls back to the
// apostrophe position and gives 222, but the German plus gives 187 although it sits on the
// right-bracket key, which would be 221.
TEST(SdlKeysTest, KeysMapToWindowsCodesShiftAndKeypad) {
  // Keypad digits depend on NumLock: KP_1 is 97 (96 + 1) with KMOD_NUM and 35, the End key,
  // without it. Some rows pair a plain keycode with a keypad scancode, such as SDLK_END on KP_1:
  // the code stays 35 but the keypad flag is still true. Function keys run on without a gap, from
  // F1 at 112 through F13 at 124 to F24 at 135.
  const TKeyCase cases[] = {
      {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A', {}, false},
      {"shift+z", SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT, 'Z', {ssShift}, false},
      {"AZERTY a on the Q key", SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, 'A', {}, false},
      {"Cyrillic letter", 0x0444, SDL_SCANCODE_A, KMOD_NONE, 'A', {}, false},
      {"digit 0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0', {}, false},
      {"digit 7", SDLK_7, SDL_SCANCODE_7, KMOD_NONE, '7', {}, false},
      {"AZERTY & on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, '1', {}, false},
      {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, {}, false},
      {"tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, {}, false},
      {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, {}, false},
      {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, {}, true},
      {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, {}, false},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32, {}, false},
      {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 33, {}, false},
      {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 34, {}, false},
      {"end", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 35, {}, false},
      {"home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 36, {}, false},
      {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37, {}, false},
      {"up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38, {}, false},
      {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39, {}, false},
      {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40, {}, false},
      {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 45, {}, false},
      {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 46, {}, false},
      {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96, {}, true},
      {"keypad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM, 97, {}, true},
      {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, 105, {}, true},
      {"keypad period", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 110, {}, true},
      {"keypad 1 without NumLock", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, 35, {}, true},
      {"keypad 8 without NumLock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 38, {}, true},
      {"keypad 0 without NumLock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, 45, {}, true},
      {"keypad period without NumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 46, {}, true},
      {"keypad end as reported", SDLK_END, SDL_SCANCODE_KP_1, KMOD_NONE, 35, {}, true},
      {"keypad multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 106, {}, true},
      {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, 107, {}, true},
      {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, 109, {}, true},
      {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 111, {}, true},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112, {}, false},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123, {}, false},
      {"F13", SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, 124, {}, false},
      {"F24", SDLK_F24, SDL_SCANCODE_F24, KMOD_NONE, 135, {}, false},
      {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16, {ssShift}, false},
      {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 16, {ssShift}, false},
      {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 17, {ssCtrl}, false},
      {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17, {ssCtrl}, false},
      {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 18, {ssAlt}, false},
      {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, 18, {ssAlt}, false},
      {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, 192, {}, false},
      {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, 189, {}, false},
      {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, 187, {}, false},
      {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, 219, {}, false},
      {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, 221, {}, false},
      {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, 220, {}, false},
      {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186, {}, false},
      {"apostrophe", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 222, {}, false},
      {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 188, {}, false},
      {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, 190, {}, false},
      {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, 191, {}, false},
      {"German a-umlaut by position", 0xE4, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 222, {}, false},
      {"German plus names its character", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, 187, {}, false},
      {"AZERTY comma on the M key", SDLK_COMMA, SDL_SCANCODE_M, KMOD_NONE, 188, {}, false},
      {"Dvorak quote on the Q key", SDLK_QUOTE, SDL_SCANCODE_Q, KMOD_NONE, 222, {}, false},
      {"ctrl+alt+gui", SDLK_x, SDL_SCANCODE_X, KMOD_RCTRL | KMOD_LALT | KMOD_RGUI, 'X', {ssCtrl, ssAlt, ssCommand}, false},
      {"lock keys are no shift", SDLK_b, SDL_SCANCODE_B, KMOD_CAPS | KMOD_NUM | KMOD_MODE, 'B', {}, false},
      {"unknown", SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, KMOD_NONE, 0, {}, false},
  };
  // The checks are EXPECTs, so one wrong row does not hide the rows after it; the name tells which
  // one failed.
  for (const TKeyCase& c : cases) {
    EXPECT_EQ(VirtualKeyFromSdl(c.Key, c.Scancode, c.Mod), c.Vk) << c.Name;
    EXPECT_EQ(ShiftFromSdl(c.Mod), c.Shift) << c.Name;
    // The scancode alone decides the flag, since a keypad key can report the same keycode as its
    // twin on the main keyboard.
    EXPECT_EQ(IsKeypadKey(c.Scancode), c.Keypad) << c.Name;
  }
  // Without a modifier state the keycode SDL reports decides.
  EXPECT_EQ(VirtualKeyFromSdl(SDLK_KP_5, SDL_SCANCODE_KP_5), 101);
  // The {ssAlt, ssCommand} set prints as 514.
  EXPECT_EQ(ShiftFromSdl(KMOD_LALT | KMOD_LGUI).Value(), 514);
}

// --- Merging key-down and text ---------------------------------------------------------------------

SDL_KeyboardEvent KeyEvent(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
  // Zeroing the event leaves the window id, timestamp and repeat count at 0, so a result can
  // depend only on the fields set below.
  SDL_KeyboardEvent e{};
  e.type = type;
  // Kept in step with the type, as SDL sets both for a real press or release.
  e.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.keysym.sym = key;
  e.keysym.scancode = scancode;
  e.keysym.mod = mod;
  return e;
}

// Builds a text event from UTF-8 bytes. Its window id stays 0.
SDL_Event TextEvent(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the buffer holds; the buffer was zeroed, so the text always
  // ends in a terminator. A longer text would be cut, possibly in the middle of a character.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// A queue holding at most one pending text event; counts how often the merger asked.
struct TFakeQueue {
  // Empty stands for a queue whose next event is no text.
  std::optional<SDL_Event> Pending;
  int Asked = 0;
  // The callback captures this queue by pointer, so the queue must outlive it and stay where it
  // is. On false the caller's event is left untouched.
  TSdlTextSource Source() {
    return [this](SDL_Event& e) {
      ++Asked;
      if (!Pending) return false;
      e = *Pending;
      // Text is handed out once; a second ask finds nothing, as with a real queue that has given
      // its event away.
      Pending.reset();
      return true;
    };
  }
};

// One key press, the text that may follow it and the inputs the two should give together.
struct TMergeCase {
  const char* Name;
  SDL_Keycode Key;
  SDL_Scancode Scancode;
  Uint16 Mod;
  const char* Text;  // nullptr: no text event follows
  // In order of delivery. An empty list means the press gives no input at all.
  std::vector<TKeyInput> Inputs;
};

// The first UTF-16 unit of the text travels with the key code, and each further unit follows as an
// input of its own with key 0. So "ab\xC3\xA7" on the A key gives 'A' with a, then 0 with b, then
// 0 with U+00E7. The emoji U+1F600 lies above 0xFFFF and splits the same way: 0xD83D goes with
// 'A', 0xDE00 with key 0.
TEST(SdlKeysTest, KeyDownMergesWithItsText) {
  const TShiftState none, shift{ssShift}, ctrl{ssCtrl}, alt{ssAlt}, ctrlShift{ssCtrl, ssShift};
  // Text also corrects the key code: KP_4 without KMOD_NUM is 37, the left arrow, but when "4"
  // follows, the digit was meant and the code becomes 100. Without text, return, tab, backspace
  // and escape still carry 13, 9, 8 and 27 as characters, while delete carries 0, and so does
  // backspace with Ctrl held.
  const TMergeCase cases[] = {
      {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a", {{'A', u'a', none, false}}},
      {"shifted letter", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "A", {{'A', u'A', shift, false}}},
      {"shifted digit", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, "!", {{'1', u'!', shift, false}}},
      {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NUM, "+", {{107, u'+', none, true}}},
      {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, "-", {{109, u'-', none, true}}},
      {"main-keyboard plus", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_RSHIFT, "+", {{187, u'+', shift, false}}},
      {"keypad digit", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, "4", {{100, u'4', none, true}}},
      {"keypad digit without NumLock", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, nullptr, {{37, 0, none, true}}},
      {"keypad digit with a stale NumLock state", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, "4", {{100, u'4', none, true}}},
      {"ctrl+c", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, nullptr, {{'C', 0, ctrl, false}}},
      {"ctrl+shift+c", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT, nullptr, {{'C', 0, ctrlShift, false}}},
      {"alt with text", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, "x", {{'X', u'x', alt, false}}},
      {"arrow", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, nullptr, {{37, 0, none, false}}},
      {"F5", SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, nullptr, {{116, 0, none, false}}},
      {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, nullptr, {{46, 0, none, false}}},
      {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, nullptr, {{13, 13, none, false}}},
      {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, nullptr, {{13, 13, none, true}}},
      {"shift+tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, {{9, 9, shift, false}}},
      {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, nullptr, {{8, 8, none, false}}},
      {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, nullptr, {{27, 27, none, false}}},
      {"ctrl+backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, nullptr, {{8, 0, ctrl, false}}},
      {"shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, nullptr, {{16, 0, shift, false}}},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, " ", {{32, u' ', none, false}}},
      {"composed letter on a known key", SDLK_e, SDL_SCANCODE_E, KMOD_NONE, "\xC3\xA9", {{'E', u'\u00E9', none, false}}},
      {"emoji", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "\xF0\x9F\x98\x80",
       {{'A', 0xD83D, none, false}, {0, 0xDE00, none, false}}},
      {"several characters", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "ab\xC3\xA7",
       {{'A', u'a', none, false}, {0, u'b', none, false}, {0, u'\u00E7', none, false}}},
      {"text on a key without a code", SDLK_UNKNOWN, SDL_SCANCODE_INTERNATIONAL1, KMOD_NONE, "\\",
       {{0, u'\\', none, false}}},
      {"no code and no text", SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, KMOD_NONE, nullptr, {}},
  };
  for (const TMergeCase& c : cases) {
    // A new queue for each row, so the count starts at 0 and no text is left over from the row
    // before.
    TFakeQueue queue;
    if (c.Text) queue.Pending = TextEvent(c.Text);
    const auto inputs = KeyDownFromSdl(KeyEvent(c.Key, c.Scancode, c.Mod), queue.Source());
    // An ASSERT, because the loop below indexes both lists by the same number and would run past
    // the shorter one.
    ASSERT_EQ(inputs.size(), c.Inputs.size()) << c.Name;
    for (size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ(inputs[i].Key, c.Inputs[i].Key) << c.Name << " #" << i;
      // Compared as int so that a failure prints the code of the unit, which also works for half a
      // surrogate pair.
      EXPECT_EQ(int(inputs[i].KeyChar), int(c.Inputs[i].KeyChar)) << c.Name << " #" << i;
      EXPECT_EQ(inputs[i].Shift, c.Inputs[i].Shift) << c.Name << " #" << i;
      EXPECT_EQ(inputs[i].FromKeypad, c.Inputs[i].FromKeypad) << c.Name << " #" << i;
    }
    // Holds for presses without text too. A second ask after a hit could take the text of the next
    // press.
    EXPECT_EQ(queue.Asked, 1) << c.Name << ": one look at the queue per key press";
  }
}

// Space alone gets its character made up here: the letter row keeps 0. Shift leaves the blank in
// place, while Ctrl or Alt removes it, so shift+space gives 32 with a blank and ctrl+space gives
// 32 with 0.
TEST(SdlKeysTest, SpaceCarriesItsBlankWhileNoEditTakesText) {
  // Text input is off while no edit has the focus: SDL then sends no text at all, and the
  // controls that Space works (expanders, check boxes, buttons) must still see the blank.
  const struct {
    const char* Name;
    SDL_Keycode Key;
    SDL_Scancode Scancode;
    Uint16 Mod;
    // Whether an edit is taking text. When true, the blank is left to SDL's text event, so the
    // press carries 0.
    bool TextInput;
    TKeyInput Input;
  } cases[] = {
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, {32, u' ', {}, false}},
      {"shift+space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LSHIFT, false, {32, u' ', {ssShift}, false}},
      {"ctrl+space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LCTRL, false, {32, 0, {ssCtrl}, false}},
      {"alt+space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LALT, false, {32, 0, {ssAlt}, false}},
      // An input method may send an edit's blank later as text of its own: never twice.
      {"space while an edit takes text", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, true, {32, 0, {}, false}},
      {"letter", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false, {'A', 0, {}, false}},
      {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, {13, 13, {}, false}},
  };
  for (const auto& c : cases) {
    // Stays empty in every row, so any character in the result comes from the key itself.
    TFakeQueue queue;
    const auto inputs = KeyDownFromSdl(KeyEvent(c.Key, c.Scancode, c.Mod), queue.Source(), c.TextInput);
    ASSERT_EQ(inputs.size(), 1u) << c.Name;
    EXPECT_EQ(inputs[0], c.Input) << c.Name;
  }
}

TEST(SdlKeysTest, KeyDownTakesOnlyTextEvents) {
  // A source that hands over something else must not turn it into characters.
  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  // Claims success while delivering a key-down, so the event's type has to be checked as well as
  // the return value.
  const auto inputs = KeyDownFromSdl(KeyEvent(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL), [&](SDL_Event& e) {
    e = other;
    return true;
  });
  ASSERT_EQ(inputs.size(), 1u);
  // The press itself survives with its shift state; the foreign event adds neither a character nor
  // a second input.
  EXPECT_EQ(inputs[0], (TKeyInput{'A', 0, {ssCtrl}, false}));

  // No source at all: keys still come, with the platform's control characters.
  const auto plain = KeyDownFromSdl(KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE), nullptr);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], (TKeyInput{13, 13, {}, false}));
}

// Covers text with no press of its own, as an input method sends it. Eight bytes become four units
// here: three bytes for U+3042, one for z and four for the emoji, which gives two units. The shift
// state passed in is repeated on each of them.
TEST(SdlKeysTest, TextWithoutKeyDownGivesKeyZeroInputs) {
  const TShiftState shift{ssShift};
  const auto inputs = TextInputFromSdl(TextEvent("\xE3\x81\x82z\xF0\x9F\x98\x80").text, shift);
  const std::vector<TKeyInput> expected{
      {0, u'\u3042', shift, false}, {0, u'z', shift, false}, {0, 0xD83D, shift, false}, {0, 0xDE00, shift, false}};
  EXPECT_EQ(inputs, expected);
  EXPECT_TRUE(TextInputFromSdl(TextEvent("").text, {}).empty());

  // A full buffer without a terminator is read to its end, no further.
  SDL_Event full{};
  full.type = SDL_TEXTINPUT;
  // Overwrites the terminator too. Each q is one byte and one unit, so the expected count equals
  // the buffer size.
  std::memset(full.text.text, 'q', sizeof full.text.text);
  EXPECT_EQ(TextInputFromSdl(full.text, {}).size(), sizeof full.text.text);
}

// The key code and keypad flag follow the same rules as on the press, so a release can be matched
// to it: KP_2 without NumLock is 40 here as well. The character is 0 even for return, which
// carries 13 when pressed.
TEST(SdlKeysTest, KeyUpCarriesNoCharacter) {
  EXPECT_EQ(KeyUpFromSdl(KeyEvent(SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NUM, SDL_KEYUP)),
            (TKeyInput{107, 0, {}, true}));
  EXPECT_EQ(KeyUpFromSdl(KeyEvent(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LSHIFT, SDL_KEYUP)),
            (TKeyInput{13, 0, {ssShift}, false}));
  EXPECT_EQ(KeyUpFromSdl(KeyEvent(SDLK_KP_2, SDL_SCANCODE_KP_2, KMOD_NONE, SDL_KEYUP)),
            (TKeyInput{40, 0, {}, true}));
}

// --- The live queue ------------------------------------------------------------------------------

TEST(SdlKeysTest, QueuedTextIsTakenOnlyWhenItIsNext) {
  // The event queue has to be running before anything can be pushed.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Events already waiting would come before the pushed ones and upset the checks on what is next.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  SDL_Event text = TextEvent("+");
  SDL_Event key{};
  // SDL_Event is a union whose members all begin with the type, so assigning the key member also
  // sets the event's type.
  key.key = KeyEvent(SDLK_b, SDL_SCANCODE_B, KMOD_NONE);
  SDL_Event later = TextEvent("z");
  // SDL copies the event into its queue and returns 1 when it was added. The order text, key-down,
  // text is what the checks below rely on.
  ASSERT_EQ(SDL_PushEvent(&text), 1);
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  ASSERT_EQ(SDL_PushEvent(&later), 1);

  SDL_Event taken{};
  ASSERT_TRUE(TakeQueuedSdlTextInput(taken));
  EXPECT_EQ(taken.type, Uint32(SDL_TEXTINPUT));
  EXPECT_STREQ(taken.text.text, "+");
  // The key-down is next: the later text belongs to another press and stays queued.
  EXPECT_FALSE(TakeQueuedSdlTextInput(taken));
  SDL_Event next{};
  // Removes the key-down that blocked the way, which proves the failed take left it queued and
  // brings "z" to the front.
  ASSERT_EQ(SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 1);
  EXPECT_EQ(next.type, Uint32(SDL_KEYDOWN));
  ASSERT_TRUE(TakeQueuedSdlTextInput(taken));
  EXPECT_STREQ(taken.text.text, "z");
  EXPECT_FALSE(TakeQueuedSdlTextInput(taken));  // empty queue
  SDL_Quit();
}

}  // namespace
}  // namespace fmx
