/*
 * Converts SDL's keyboard and text events into key inputs holding a Windows virtual-key code, a
 * character or both. A key-down first collects the text it typed through `takeText`, then gets its
 * code from VirtualKeyFromSdl, which tries the key's name, its character and its place on the
 * keyboard. Text without a key-down becomes inputs with code 0. The conversions keep no state, but
 * TakeQueuedSdlTextInput removes an event from SDL's queue, so it has to run while its key-down is
 * being handled, before further events are fetched.
 */
#include "platform/fmx/sdl/SdlKeys.h"

#include <cstring>

namespace fmx {

namespace {

// Codes the shared vk:: table does not name.
constexpr Word kClear = 12, kSnapshot = 44, kHelp = 47, kF24 = 135, kOem102 = 226;

// Keys whose code does not depend on the layout.
Word NamedKey(SDL_Keycode key, bool numLock) {
  // The codes run in sequence on both sides, so the offset carries over: F3 is vk::F1 + 2.
  if (key >= SDLK_F1 && key <= SDLK_F12) return Word(vk::F1 + (key - SDLK_F1));
  // SDL's F13 does not directly follow its F12, so this block counts from its own start: F15 is
  // vk::F12 + 3.
  if (key >= SDLK_F13 && key <= SDLK_F24) return Word(vk::F12 + 1 + (key - SDLK_F13));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    // Ordered as the keypad digits 1 to 9, the meaning of each key with NumLock off: 7 is entry 6,
    // Home.
    static constexpr Word kNavigation[] = {vk::End,  vk::Down,  vk::Next, vk::Left, kClear,
                                           vk::Right, vk::Home, vk::Up,   vk::Prior};
    return numLock ? Word(vk::Numpad0 + 1 + (key - SDLK_KP_1)) : kNavigation[key - SDLK_KP_1];
  }
  switch (key) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return vk::Return;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_CLEAR: return kClear;
    case SDLK_PRINTSCREEN: return kSnapshot;
    case SDLK_HELP: return kHelp;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::Capital;
    case SDLK_NUMLOCKCLEAR: return vk::NumLock;
    case SDLK_SCROLLLOCK: return vk::Scroll;
    // Left and right Shift, Ctrl and Alt share one code each; the two GUI keys below keep theirs
    // apart.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_MODE: return vk::Menu;  // AltGr
    case SDLK_LGUI: return vk::LWin;
    case SDLK_RGUI: return vk::RWin;
    case SDLK_APPLICATION:
    case SDLK_MENU: return vk::Apps;
    // SDL puts keypad 0 after 9, outside the range handled above.
    case SDLK_KP_0: return numLock ? vk::Numpad0 : vk::Insert;
    case SDLK_KP_PERIOD: return numLock ? vk::Decimal : vk::Delete;
    case SDLK_KP_MULTIPLY: return vk::Multiply;
    case SDLK_KP_PLUS: return vk::Add;
    case SDLK_KP_MINUS: return vk::Subtract;
    case SDLK_KP_DIVIDE: return vk::Divide;
    case SDLK_KP_COMMA: return vk::Separator;
    // 0 stands for no code in these lookups and lets VirtualKeyFromSdl go on to its next step.
    default: return 0;
  }
}

// Punctuation keys named by their unshifted character.
Word OemKeyOfChar(SDL_Keycode key) {
  switch (key) {
    case ';': return vk::OemSemicolon;
    case '=':
    // For layouts where the plus is typed without Shift.
    case '+': return vk::OemPlus;
    case ',': return vk::OemComma;
    case '-': return vk::OemMinus;
    case '.': return vk::OemPeriod;
    case '/': return vk::OemSlash;
    case '`': return vk::Tilde;
    case '[': return vk::OemOpenBracket;
    case '\\': return vk::OemBackslash;
    case ']': return vk::OemCloseBracket;
    case '\'': return vk::OemQuote;
    default: return 0;
  }
}

// Punctuation keys by where they sit on a US keyboard.
Word OemKeyAt(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_GRAVE: return vk::Tilde;
    case SDL_SCANCODE_MINUS: return vk::OemMinus;
    case SDL_SCANCODE_EQUALS: return vk::OemPlus;
    case SDL_SCANCODE_LEFTBRACKET: return vk::OemOpenBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::OemCloseBracket;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return vk::OemBackslash;  // the same key on ISO boards
    case SDL_SCANCODE_SEMICOLON: return vk::OemSemicolon;
    case SDL_SCANCODE_APOSTROPHE: return vk::OemQuote;
    case SDL_SCANCODE_COMMA: return vk::OemComma;
    case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
    case SDL_SCANCODE_SLASH: return vk::OemSlash;
    case SDL_SCANCODE_NONUSBACKSLASH: return kOem102;
    default: return 0;
  }
}

// SDL sends no text event for these keys, so their ASCII control characters are supplied here.
Char ControlCharOf(Word key) {
  switch (key) {
    case vk::Return: return 13;
    case vk::Tab: return 9;
    case vk::Back: return 8;
    case vk::Escape: return 27;
    default: return 0;
  }
}

String TextOf(const SDL_TextInputEvent& text) {
  // The length is limited to the buffer, so a text that fills it without a terminator is not read
  // past its end.
  return FromUtf8(std::string_view(text.text, strnlen(text.text, sizeof text.text)));
}

}  // namespace

Word VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod) {
  // The steps run from the most certain name to the least. NumLock matters in this first one
  // alone, for the keypad's digits and period.
  if (const Word named = NamedKey(key, (mod & KMOD_NUM) != 0)) return named;
  // SDL's key code is the layout's unshifted character, so letters follow the layout: on a French
  // keyboard the key at the US Q position reports 'a' and becomes vk::A.
  if (key >= 'a' && key <= 'z') return Word(vk::A + (key - 'a'));
  if (key >= '0' && key <= '9') return Word(vk::Key0 + (key - '0'));
  // Windows names these four by character on every layout.
  if (key == '+' || key == ',' || key == '-' || key == '.') return OemKeyOfChar(key);
  // Place goes before character here: a key typing an umlaut at the US semicolon position gets
  // vk::OemSemicolon. The character decides when the place is not a punctuation key's.
  if (const Word oem = OemKeyAt(scancode)) return oem;
  if (const Word oem = OemKeyOfChar(key)) return oem;
  // Layouts whose letters or digit row are not ASCII keep the Latin key's code.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Word(vk::A + (scancode - SDL_SCANCODE_A));
  // On a French digit row the first key reports '&' and gets the code of 1 here. SDL numbers 0
  // after 9, so it is tested apart.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Word(vk::Key0 + 1 + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return vk::Key0;
  return 0;
}

bool IsKeypadKey(SDL_Scancode scancode) {
  // The first range includes the keypad's Enter, which shares vk::Return with the main key and can
  // be told from it by this flag.
  return (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) ||
         scancode == SDL_SCANCODE_KP_EQUALS || scancode == SDL_SCANCODE_KP_COMMA ||
         scancode == SDL_SCANCODE_KP_EQUALSAS400 ||
         (scancode >= SDL_SCANCODE_KP_00 && scancode <= SDL_SCANCODE_KP_HEXADECIMAL);
}

TShiftState ShiftFromSdl(Uint16 mod) {
  TShiftState shift;
  // Each KMOD mask covers the left and the right key, so either one sets the flag.
  if (mod & KMOD_SHIFT) shift.Include(ssShift);
  if (mod & KMOD_CTRL) shift.Include(ssCtrl);
  if (mod & KMOD_ALT) shift.Include(ssAlt);
  if (mod & KMOD_GUI) shift.Include(ssCommand);
  return shift;
}

std::vector<TKeyInput> KeyDownFromSdl(const SDL_KeyboardEvent& key, const TSdlTextSource& takeText,
                                      bool textInput) {
  const SDL_Keysym& sym = key.keysym;
  const TShiftState shift = ShiftFromSdl(sym.mod);
  const bool keypad = IsKeypadKey(sym.scancode);

  String text;
  SDL_Event event;
  // Without a text source or waiting text, `text` stays empty and the input gets its character, if
  // it has one, from the rules below.
  if (takeText && takeText(event) && event.type == SDL_TEXTINPUT) text = TextOf(event.text);

  // A keypad key that typed something had NumLock on, whatever the modifier state says
  // (it can be stale until the window first gets the focus).
  const Uint16 mod = text.empty() ? sym.mod : Uint16(sym.mod | KMOD_NUM);
  // If a keypad key typed '7' while the modifiers lacked NumLock, the adjusted state gives Numpad
  // 7 here instead of Home.
  const Word vkey = VirtualKeyFromSdl(sym.sym, sym.scancode, mod);

  Char first = 0;
  if (!text.empty()) {
    // The first character travels with the key's code, so an ordinary press stays one input: vk::A
    // with 'a'.
    first = text[0];
  } else if (!shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    // Not reached with Ctrl or Alt held, so Ctrl+Return without text arrives as a code with
    // character 0.
    first = ControlCharOf(vkey);
    // With text input on, an input method may send the blank later as text of its own.
    if (first == 0 && vkey == vk::Space && !textInput) first = u' ';
  }
  // Neither a code nor a character leaves nothing to report; a key with text but no known code
  // still passes.
  if (vkey == 0 && first == 0) return {};

  std::vector<TKeyInput> inputs{{vkey, first, shift, keypad}};
  // One press can type more than one character, as when a dead key does not combine with the next
  // letter: an accent and x arrive as vk::X with the accent, then code 0 with 'x'.
  for (size_t i = 1; i < text.size(); ++i) inputs.push_back({0, text[i], shift, false});
  return inputs;
}

std::vector<TKeyInput> TextInputFromSdl(const SDL_TextInputEvent& text, TShiftState shift) {
  std::vector<TKeyInput> inputs;
  // No key is known for this text, so each character comes with code 0; empty text gives no
  // inputs.
  for (Char c : TextOf(text)) inputs.push_back({0, c, shift, false});
  return inputs;
}

TKeyInput KeyUpFromSdl(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& sym = key.keysym;
  // Uses the same lookup as the key-down. The character is 0, as characters belong to key-downs.
  return {VirtualKeyFromSdl(sym.sym, sym.scancode, sym.mod), 0, ShiftFromSdl(sym.mod),
          IsKeypadKey(sym.scancode)};
}

bool TakeQueuedSdlTextInput(SDL_Event& text) {
  SDL_Event next;
  // Looks at the head of the queue without removing it: text belongs to the key-down only if it
  // comes directly behind it, and text further back may be another key's. Nothing is pumped here,
  // so just events already queued count.
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
    return false;
  // The first text event in the queue is the one just seen at its head, so this removes exactly
  // that one.
  return SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1;
}

}  // namespace fmx
