// SDL events pushed into the queue reach the form they belong to as the calls of its entry
// points: keys with their characters and keypad flag, the mouse in client units, and what
// happened to the window.
#include <gtest/gtest.h>

#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "platform/fmx/sdl/SdlEvents.h"
#include "tests/platform/fmx/sdl/SdlTestSupport.h"

namespace fmx {
namespace {

using namespace sdltest;

// A control that counts the wheel turns it gets, to see where the wheel went.
class TWheelProbe : public TControl {
 public:
  using TControl::TControl;
  int Turns = 0;

 protected:
  void MouseWheel(TShiftState shift, int wheelDelta, bool& handled) override {
    Turns += wheelDelta;
    handled = true;
    TControl::MouseWheel(shift, wheelDelta, handled);
  }
};

class SdlEventsTest : public SdlTest {};

TEST_F(SdlEventsTest, KeyPressesReachTheFormWithTheirCharacters) {
  TRecordingForm& form = NewForm();
  const Uint32 id = WindowOf(form).Id();
  Deliver({
      KeyEvent(SDL_KEYDOWN, id, SDLK_4, SDL_SCANCODE_4), TextEvent(id, "4"),
      KeyEvent(SDL_KEYUP, id, SDLK_4, SDL_SCANCODE_4),
      KeyEvent(SDL_KEYDOWN, id, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS), TextEvent(id, "+"),
      KeyEvent(SDL_KEYUP, id, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS),
      KeyEvent(SDL_KEYDOWN, id, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), TextEvent(id, "A"),
      KeyEvent(SDL_KEYDOWN, id, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL),
      KeyEvent(SDL_KEYDOWN, id, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE),
      KeyEvent(SDL_KEYUP, id, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE),
      // Text of an input method: no key-down before it; a surrogate pair gives two units.
      TextEvent(id, "\xC3\xA9\xF0\x9F\x98\x80"),
  });
  const TLog expected = {
      "key 52 52 -",       "keyup 52 -",        "key 107 43 - pad", "keyup 107 - pad", "key 65 65 S",
      "key 67 0 C",        "key 13 13 -",       "keyup 13 -",       "key 0 233 -",     "key 0 55357 -",
      "key 0 56832 -",
  };
  EXPECT_EQ(form.Log, expected);
}

TEST_F(SdlEventsTest, EventsGoToTheirOwnWindowAndUnknownWindowsAreDropped) {
  TRecordingForm& first = NewForm();
  TRecordingForm& second = NewForm({600, 50, 800, 300});
  const Uint32 a = WindowOf(first).Id(), b = WindowOf(second).Id();
  Deliver({
      KeyEvent(SDL_KEYDOWN, b, SDLK_x, SDL_SCANCODE_X), TextEvent(b, "x"),
      MotionEvent(a, 3, 4),
      KeyEvent(SDL_KEYDOWN, 9999, SDLK_y, SDL_SCANCODE_Y), TextEvent(9999, "y"),
      MotionEvent(0, 5, 5),
  });
  EXPECT_EQ(first.Log, (TLog{"move 3,4 -"}));
  EXPECT_EQ(second.Log, (TLog{"key 88 120 -"}));
}

TEST_F(SdlEventsTest, MouseEventsArriveInClientUnitsWithTheButtonsHeld) {
  TRecordingForm& form = NewForm();
  TSdlWindow& window = WindowOf(form);
  window.ScaleReported(2);  // device pixels per unit
  const Uint32 id = window.Id();
  SDL_SetModState(KMOD_LCTRL);
  Deliver({
      MotionEvent(id, 40, 60),
      ButtonEvent(SDL_MOUSEBUTTONDOWN, id, SDL_BUTTON_LEFT, 41, 61),
      MotionEvent(id, 50, 70, SDL_BUTTON_LMASK),
      ButtonEvent(SDL_MOUSEBUTTONDOWN, id, SDL_BUTTON_RIGHT, 50, 70),
      ButtonEvent(SDL_MOUSEBUTTONUP, id, SDL_BUTTON_LEFT, 50, 70),
      ButtonEvent(SDL_MOUSEBUTTONUP, id, SDL_BUTTON_RIGHT, 51, 71),
      ButtonEvent(SDL_MOUSEBUTTONDOWN, id, SDL_BUTTON_MIDDLE, 10, 10),
      ButtonEvent(SDL_MOUSEBUTTONUP, id, SDL_BUTTON_MIDDLE, 10, 10),
      // The side buttons have no name in the layer.
      ButtonEvent(SDL_MOUSEBUTTONDOWN, id, SDL_BUTTON_X1, 10, 10),
  });
  SDL_SetModState(KMOD_NONE);
  // A release names the buttons still held; the root adds the released one, as the platform
  // reports a release.
  const TLog expected = {
      "move 20,30 C",      "down L 20.5,30.5 CL", "move 25,35 CL",  "down R 25,35 CLR",
      "up L 25,35 CLR",    "up R 25.5,35.5 CR",   "down M 5,5 CM",  "up M 5,5 CM",
  };
  EXPECT_EQ(form.Log, expected);
}

TEST_F(SdlEventsTest, TheWheelTurnsWhereThePointerLastWas) {
  TRecordingForm& form = NewForm({0, 0, 200, 100});
  form.SetClientSizeUnits(200, 100);
  auto* left = Create<TWheelProbe>(&form);
  left->SetBounds(0, 0, 100, 100);
  form.AddObject(left);
  auto* right = Create<TWheelProbe>(&form);
  right->SetBounds(100, 0, 100, 100);
  form.AddObject(right);
  const Uint32 id = WindowOf(form).Id();

  Deliver({MotionEvent(id, 150, 50), WheelEvent(id, 0, 1), WheelEvent(id, 0, -2)});
  EXPECT_EQ(right->Turns, 120 - 240);
  EXPECT_EQ(left->Turns, 0);

  // A flipped wheel reports its notches the other way round; a tilt is the horizontal wheel.
  form.Log.clear();
  Deliver({MotionEvent(id, 20, 50), WheelEvent(id, 0, -1, SDL_MOUSEWHEEL_FLIPPED), WheelEvent(id, 1, 0)});
  EXPECT_EQ(left->Turns, 120 + 120);
  EXPECT_EQ(form.Log, (TLog{"move 20,50 -", "wheel 120 -", "wheel 120 H"}));
}

TEST_F(SdlEventsTest, WindowEventsReachTheFormsEntryPoints) {
  TRecordingForm& form = NewForm({100, 50, 465, 706});
  TSdlWindow& window = WindowOf(form);
  const Uint32 id = window.Id();
  int closeQueries = 0, activations = 0, deactivations = 0;
  form.OnCloseQuery = [&](TObject*, bool& canClose) {
    ++closeQueries;
    canClose = false;
  };
  form.OnActivate = [&](TObject*) { ++activations; };
  form.OnDeactivate = [&](TObject*) { ++deactivations; };
  auto* hovered = Create<TWheelProbe>(&form);
  hovered->SetBounds(0, 0, 50, 50);
  form.AddObject(hovered);
  form.Show();

  Deliver({WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_TRUE(form.Active());
  EXPECT_EQ(activations, 1);
  Deliver({WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_FALSE(form.Active());
  EXPECT_EQ(deactivations, 1);

  // The window manager moved the window, then sized it: the form's bounds follow, the client
  // size with them. (The dummy driver reports no moves itself; it does report sizes.)
  SDL_SetWindowPosition(window.Sdl(), 300, 200);
  Deliver({WindowEvent(id, SDL_WINDOWEVENT_MOVED, 300, 200)});
  EXPECT_EQ(form.Bounds(), (TRect{300, 200, 665, 856}));
  SDL_SetWindowSize(window.Sdl(), 400, 500);
  Sdl().WaitAndDispatchEvents(0);
  EXPECT_EQ(form.Bounds(), (TRect{300, 200, 700, 700}));
  EXPECT_EQ(form.ClientSize(), (TSizeF{400, 500}));

  Deliver({WindowEvent(id, SDL_WINDOWEVENT_MAXIMIZED)});
  EXPECT_EQ(form.WindowState(), TWindowState::wsMaximized);
  EXPECT_EQ(window.WindowState(), TWindowState::wsMaximized);
  EXPECT_TRUE(IsZoomed(form.Wnd()));
  Deliver({WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_EQ(form.WindowState(), TWindowState::wsMinimized);
  EXPECT_TRUE(IsIconic(form.Wnd()));
  Deliver({WindowEvent(id, SDL_WINDOWEVENT_RESTORED)});
  EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);

  Deliver({MotionEvent(id, 10, 10)});
  EXPECT_EQ(form.Hovered(), hovered);
  Deliver({WindowEvent(id, SDL_WINDOWEVENT_LEAVE)});
  EXPECT_EQ(form.Hovered(), nullptr);

  Deliver({WindowEvent(id, SDL_WINDOWEVENT_CLOSE)});
  EXPECT_EQ(closeQueries, 1) << "the close button asks the form";
  EXPECT_TRUE(form.Visible());

  form.PaintAndPresent();
  EXPECT_FALSE(form.NeedsPaint());
  Deliver({WindowEvent(id, SDL_WINDOWEVENT_EXPOSED)});
  EXPECT_TRUE(form.NeedsPaint());
}

// Counts the WM_SETTINGCHANGE (work area) and WM_DPICHANGED messages a window's chain receives.
struct TSettingsHook {
  static inline int WorkArea = 0, Dpi = 0;
  static inline WNDPROC Previous = nullptr;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA) ++WorkArea;
    if (msg == WM_DPICHANGED) ++Dpi;
    return CallWindowProcW(Previous, hwnd, msg, wParam, lParam);
  }
  static void Install(HWND hwnd) {
    WorkArea = Dpi = 0;
    Previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
};

// A popup leaves the keyboard with its owner: the keyboard SDL hands its window (showing it
// without a window manager does) activates nothing.
TEST_F(SdlEventsTest, APopupWindowGivenTheKeyboardStaysInactive) {
  TForm& owner = NewForm<TForm>({100, 100, 400, 300}, TFmxFormBorderStyle::None);
  owner.Show();
  Deliver({WindowEvent(WindowOf(owner).Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
  auto* popup = Create<TCustomPopupForm>(&owner, nullptr, nullptr, false);
  popup->SetPlacement(TPlacement::Absolute);
  popup->SetPlacementRectangle({350, 250, 350, 250});  // reaches past the owner
  popup->Popup();
  ASSERT_FALSE(popup->IsOverlay());
  Deliver({WindowEvent(WindowOf(*popup).Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_FALSE(popup->Active());
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_TRUE(owner.Active());
  popup->Free();
}

TEST_F(SdlEventsTest, DisplayChangesReachTheWindowsOnce) {
  TRecordingForm& form = NewForm();
  TRecordingForm& other = NewForm({600, 50, 800, 300});
  TSettingsHook::Install(other.Wnd());

  // A display came or went: each window hears of the new work area once.
  SDL_Event display{};
  display.type = SDL_DISPLAYEVENT;
  display.display.event = SDL_DISPLAYEVENT_CONNECTED;
  Deliver({display});
  EXPECT_EQ(TSettingsHook::WorkArea, 1);

  // The window moved to another display: its scale (the layer's setting) and its work area.
  Deliver({WindowEvent(WindowOf(other).Id(), SDL_WINDOWEVENT_DISPLAY_CHANGED, 0)});
  EXPECT_EQ(TSettingsHook::WorkArea, 2);
  EXPECT_EQ(TSettingsHook::Dpi, 0) << "the same scale: nothing to tell";

  // The scale setting changes for every window.
  Sdl().SetWindowScale(1.5f);
  EXPECT_EQ(TSettingsHook::Dpi, 1);
  EXPECT_FLOAT_EQ(WindowOf(other).Scale(), 1.5f);
  EXPECT_FLOAT_EQ(form.Scale(), 1.5f);
  EXPECT_FLOAT_EQ(other.Scale(), 1.5f);
  SetWindowLongPtrW(other.Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(TSettingsHook::Previous));
}

TEST_F(SdlEventsTest, QuitTerminatesTheApplication) {
  Application->ResetTerminated();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Deliver({quit});
  EXPECT_TRUE(Application->Terminated());
  Application->ResetTerminated();
}

TEST_F(SdlEventsTest, AnExceptionFromAHandlerDoesNotStopTheOtherEvents) {
  TRecordingForm& form = NewForm();
  const Uint32 id = WindowOf(form).Id();
  std::vector<String> reported;
  Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message()); };
  form.OnKeyDown = [](TObject*, Word& key, Char&, TShiftState) {
    if (key == 'X') throw EInvalidOperation(u"key handler failed");
  };
  Deliver({KeyEvent(SDL_KEYDOWN, id, SDLK_x, SDL_SCANCODE_X), KeyEvent(SDL_KEYDOWN, id, SDLK_y, SDL_SCANCODE_Y)});
  Application->OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<String>{u"key handler failed"}));
  EXPECT_EQ(form.Log, (TLog{"key 88 0 -", "key 89 0 -"}));
}

TEST(SdlMouseTest, ButtonsAndShiftStates) {
  const struct {
    Uint8 Sdl;
    bool Known;
    TMouseButton Button;
  } buttons[] = {{SDL_BUTTON_LEFT, true, TMouseButton::mbLeft},
                 {SDL_BUTTON_RIGHT, true, TMouseButton::mbRight},
                 {SDL_BUTTON_MIDDLE, true, TMouseButton::mbMiddle},
                 {SDL_BUTTON_X1, false, {}},
                 {SDL_BUTTON_X2, false, {}}};
  for (const auto& c : buttons) {
    TMouseButton b = TMouseButton::mbLeft;
    EXPECT_EQ(MouseButtonFromSdl(c.Sdl, b), c.Known) << int(c.Sdl);
    if (c.Known) {
      EXPECT_EQ(b, c.Button) << int(c.Sdl);
    }
  }
  EXPECT_EQ(MouseShiftFromSdl(KMOD_RSHIFT, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_X1MASK),
            (TShiftState{ssShift, ssLeft, ssMiddle}));
  EXPECT_EQ(MouseShiftFromSdl(KMOD_NONE, SDL_BUTTON_RMASK), (TShiftState{ssRight}));
}

}  // namespace
}  // namespace fmx
