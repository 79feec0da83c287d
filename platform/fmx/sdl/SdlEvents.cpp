/*
 * Routes each SDL event to the window it names and turns it into calls on that window's client.
 * DispatchSdlEvent looks the window up by its ID and hands it to a helper for that kind of event,
 * which converts keys, buttons and coordinates first. The button and motion helpers also store the
 * position and the held buttons in the window, and the wheel helper reads them back from there.
 * Display changes concern all windows, and a quit goes to the application.
 */
#include "platform/fmx/sdl/SdlEvents.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/sdl/SdlWindow.h"

namespace fmx {

namespace {

// The delta passed on for one wheel step: a y of -2 becomes -240.
constexpr int kWheelNotch = 120;

// Turns SDL's window coordinates into client units: at a scale of 1.5, x = 300 becomes 200.
TPointF ClientPoint(const TSdlWindow& window, int x, int y) {
  const float scale = window.Scale();
  return {float(x) / scale, float(y) / scale};
}

void KeyDown(TSdlWindow& window, const SDL_KeyboardEvent& key, const TSdlTextSource& takeText) {
  // One press can give several inputs or none, as text beyond the first character follows in
  // key-downs of its own. Text taken from the queue here is not dispatched a second time.
  for (const TKeyInput& in : KeyDownFromSdl(key, takeText, SDL_IsTextInputActive() == SDL_TRUE))
    window.Client().HandleKeyDown(in.Key, in.KeyChar, in.Shift, in.FromKeypad);
}

void TextInput(TSdlWindow& window, const SDL_TextInputEvent& text) {
  // Handles text that no key-down took along, such as an input method's. The event carries no
  // modifiers, so the current ones are asked for.
  for (const TKeyInput& in : TextInputFromSdl(text, ShiftFromSdl(Uint16(SDL_GetModState()))))
    window.Client().HandleKeyDown(in.Key, in.KeyChar, in.Shift, in.FromKeypad);
}

void KeyUp(TSdlWindow& window, const SDL_KeyboardEvent& key) {
  const TKeyInput in = KeyUpFromSdl(key);
  // A key without a code is dropped, even if its key-down delivered a character.
  if (in.Key != 0) window.Client().HandleKeyUp(in.Key, in.KeyChar, in.Shift, in.FromKeypad);
}

void MouseButton(TSdlWindow& window, const SDL_MouseButtonEvent& e) {
  TMouseButton button;
  // Leaving here for a button without a name keeps the stored position and button mask as they
  // were.
  if (!MouseButtonFromSdl(e.button, button)) return;
  const TPointF client = ClientPoint(window, e.x, e.y);
  window.SetMousePos(client);
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // The event names just the button that changed, so the held set is carried on from the window's
  // mask. With left held (1), pressing right (4) gives 5, and then releasing left leaves 4.
  const Uint32 mask = down ? window.Buttons() | SDL_BUTTON(e.button) : window.Buttons() & ~SDL_BUTTON(e.button);
  window.SetButtons(mask);
  // Built from the new mask: a press already includes its own button in the shift state, a release
  // no longer does.
  const TShiftState shift = MouseShiftFromSdl(Uint16(SDL_GetModState()), mask);
  // A press in a window without the keyboard gives it the keyboard, as click-to-focus window
  // managers do; without a window manager nothing else would, and the clicks between the
  // program's windows would leave the keys where they were.
  if (down && window.TakesFocus() && window.Sdl() && SDL_GetKeyboardFocus() != window.Sdl()) window.Activate();
  if (down) {
    window.Client().HandleMouseDown(button, shift, client);
  } else {
    window.Client().HandleMouseUp(button, shift, client);
  }
}

void MouseMotion(TSdlWindow& window, const SDL_MouseMotionEvent& e) {
  const TPointF client = ClientPoint(window, e.x, e.y);
  window.SetMousePos(client);
  // Motion events carry the whole set of held buttons, so the stored mask is replaced, which also
  // corrects it after a missed press or release.
  window.SetButtons(e.state);
  window.Client().HandleMouseMove(MouseShiftFromSdl(Uint16(SDL_GetModState()), e.state), client);
}

void MouseWheel(TSdlWindow& window, const SDL_MouseWheelEvent& e) {
  // SDL reports flipped scrolling with its values reversed; the sign turns them back, so a flipped
  // y of 1 gives -120.
  const int sign = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
  const TShiftState shift = MouseShiftFromSdl(Uint16(SDL_GetModState()), window.Buttons());
  if (e.y != 0) window.Client().HandleMouseWheel(shift, sign * e.y * kWheelNotch, window.MousePos());
  // A diagonal movement makes two calls, one for each axis, and ssHorizontal tells the client
  // which one this is.
  if (e.x != 0) {
    TShiftState horizontal = shift;
    window.Client().HandleMouseWheel(horizontal.Include(ssHorizontal), sign * e.x * kWheelNotch, window.MousePos());
  }
}

void WindowEvent(ISdlWindowHost& platform, TSdlWindow& window, const SDL_WindowEvent& e) {
  IWindowClient& client = window.Client();
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED: client.HandleExposed(); break;
    case SDL_WINDOWEVENT_MOVED: {
      // The event's place with the window's size now.
      const TRect b = window.Bounds();
      client.HandleBoundsChanged({e.data1, e.data2, e.data1 + b.Width(), e.data2 + b.Height()});
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // Every change of size, the program's own included (RESIZED is only the user's).
      const TRect b = window.Bounds();
      // The counterpart of a move: the new size comes from the event and the place from the
      // window. A window at 100, 50 that becomes 800 by 600 reports a right edge of 900 and a
      // bottom edge of 650.
      client.HandleBoundsChanged({b.Left, b.Top, b.Left + e.data1, b.Top + e.data2});
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      const TWindowState state = e.event == SDL_WINDOWEVENT_MINIMIZED   ? TWindowState::wsMinimized
                                 : e.event == SDL_WINDOWEVENT_MAXIMIZED ? TWindowState::wsMaximized
                                                                        : TWindowState::wsNormal;
      // The window is told before the client, so it has heard of the new state when the client
      // reacts.
      window.StateReported(state);
      client.HandleStateChanged(state);
      break;
    }
    case SDL_WINDOWEVENT_LEAVE: client.HandleMouseLeave(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A popup never takes the keyboard (showing hands back what SDL gave it).
      if (!window.TakesFocus()) break;
      // Window managers raise the window they give the keyboard to (click to focus).
      BringWinWindowToTop(window.Wnd());
      client.HandleActivate(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Lost and given back before this was seen (a popup window shown without a window
      // manager): the client never lost the keyboard.
      if (window.Sdl() && SDL_GetKeyboardFocus() == window.Sdl()) break;
      client.HandleActivate(false);
      break;
    case SDL_WINDOWEVENT_CLOSE: client.HandleCloseRequest(); break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
      // The event gives the index of the display the window is on now. The work area is reported
      // along with the scale, since another display may have a different one even at the same
      // scale.
      const float scale = platform.DisplayScale(e.data1);
      window.ScaleReported(scale);
      client.HandleScaleChanged(scale);
      client.HandleWorkAreaChanged();
      break;
    }
    default: break;  // shown, hidden, enter, resized, take-focus, hit-test, ICC profile
  }
}

}  // namespace

// Sets `out` only when it returns true.
bool MouseButtonFromSdl(Uint8 button, TMouseButton& out) {
  switch (button) {
    case SDL_BUTTON_LEFT: out = TMouseButton::mbLeft; return true;
    case SDL_BUTTON_RIGHT: out = TMouseButton::mbRight; return true;
    case SDL_BUTTON_MIDDLE: out = TMouseButton::mbMiddle; return true;
    default: return false;
  }
}

TShiftState MouseShiftFromSdl(Uint16 mod, Uint32 buttons) {
  // Bits of other buttons in the mask are ignored.
  TShiftState shift = ShiftFromSdl(mod);
  if (buttons & SDL_BUTTON_LMASK) shift.Include(ssLeft);
  if (buttons & SDL_BUTTON_RMASK) shift.Include(ssRight);
  if (buttons & SDL_BUTTON_MMASK) shift.Include(ssMiddle);
  return shift;
}

void DispatchSdlEvent(ISdlWindowHost& platform, const SDL_Event& event, const TSdlTextSource& takeText) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (TSdlWindow* w = TSdlWindow::FromId(event.key.windowID)) KeyDown(*w, event.key, takeText);
      break;
    case SDL_TEXTINPUT:
      if (TSdlWindow* w = TSdlWindow::FromId(event.text.windowID)) TextInput(*w, event.text);
      break;
    case SDL_KEYUP:
      if (TSdlWindow* w = TSdlWindow::FromId(event.key.windowID)) KeyUp(*w, event.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (TSdlWindow* w = TSdlWindow::FromId(event.button.windowID)) MouseButton(*w, event.button);
      break;
    case SDL_MOUSEMOTION:
      if (TSdlWindow* w = TSdlWindow::FromId(event.motion.windowID)) MouseMotion(*w, event.motion);
      break;
    case SDL_MOUSEWHEEL:
      if (TSdlWindow* w = TSdlWindow::FromId(event.wheel.windowID)) MouseWheel(*w, event.wheel);
      break;
    case SDL_WINDOWEVENT:
      if (TSdlWindow* w = TSdlWindow::FromId(event.window.windowID)) WindowEvent(platform, *w, event.window);
      break;
    case SDL_DISPLAYEVENT:
      // A display event is not about one window, so each updates its maximum size, and all of them
      // do so before a client hears of the new work area.
      for (TSdlWindow* w : platform.Windows()) w->UpdateMaximumSize();
      // The client tells every window; once is enough.
      if (!platform.Windows().empty()) platform.Windows().front()->Client().HandleWorkAreaChanged();
      break;
    case SDL_QUIT: Application->Terminate(); break;
    default: break;
  }
}

}  // namespace fmx
