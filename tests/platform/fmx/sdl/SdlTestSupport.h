// The SDL platform on SDL's dummy video driver (no display needed) installed for a test, and a
// form that writes the input calls it receives into a log, so a test pushes SDL events and
// compares what the form heard in one assertion; and the SDL platform on a private Xvfb for the
// tests that look at a real screen.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/ScopedEnv.h"

namespace fmx::sdltest {

using TLog = std::vector<std::string>;

inline std::string ShiftText(TShiftState shift) {
  static constexpr std::pair<TShiftStateItem, const char*> kNames[] = {
      {ssShift, "S"}, {ssAlt, "A"}, {ssCtrl, "C"}, {ssLeft, "L"}, {ssRight, "R"}, {ssMiddle, "M"},
      {ssDouble, "D"}, {ssCommand, "G"}, {ssHorizontal, "H"}};
  std::string s;
  for (auto [item, name] : kNames)
    if (shift.Contains(item)) s += name;
  return s.empty() ? "-" : s;
}

inline std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

// Logs "down L 10,20 L" (button, point in client units, shift), "key 65 97 - pad", ...
class TRecordingForm : public TForm {
 public:
  using TForm::TForm;
  TLog Log;

 protected:
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override {
    Log.push_back("key " + std::to_string(key) + " " + std::to_string(int(keyChar)) + " " + ShiftText(shift) +
                  (KeyFromKeypad() ? " pad" : ""));
    TForm::KeyDown(key, keyChar, shift);
  }
  void KeyUp(Word& key, Char& keyChar, TShiftState shift) override {
    Log.push_back("keyup " + std::to_string(key) + " " + ShiftText(shift) + (KeyFromKeypad() ? " pad" : ""));
    TForm::KeyUp(key, keyChar, shift);
  }
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    Log.push_back("down " + ButtonText(button) + " " + Num(x) + "," + Num(y) + " " + ShiftText(shift));
    TForm::MouseDown(button, shift, x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y, bool doClick) override {
    Log.push_back("up " + ButtonText(button) + " " + Num(x) + "," + Num(y) + " " + ShiftText(shift));
    TForm::MouseUp(button, shift, x, y, doClick);
  }
  void MouseMove(TShiftState shift, float x, float y) override {
    Log.push_back("move " + Num(x) + "," + Num(y) + " " + ShiftText(shift));
    TForm::MouseMove(shift, x, y);
  }
  void MouseWheel(TShiftState shift, int wheelDelta, bool& handled) override {
    Log.push_back("wheel " + std::to_string(wheelDelta) + " " + ShiftText(shift));
    TForm::MouseWheel(shift, wheelDelta, handled);
  }

 private:
  static std::string ButtonText(TMouseButton b) {
    return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
  }
};

// Installs the SDL platform on the dummy driver for the test's life; the forms a test makes
// with NewForm go before it.
class SdlTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    String whyNot;
    std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(whyNot);
    ASSERT_TRUE(platform) << ToUtf8(whyNot);
    fPlatform = platform.get();
    fPrevious = SetPlatform(std::move(platform));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    for (auto it = fForms.rbegin(); it != fForms.rend(); ++it)
      if (TCommonCustomForm* f = it->Get()) f->Free();
    fForms.clear();
    if (fPlatform) SetPlatform(std::move(fPrevious));
  }

  TSdlPlatform& Sdl() { return *fPlatform; }

  template <class F = TRecordingForm>
  F& NewForm(TRect bounds = {100, 50, 465, 706}, TFmxFormBorderStyle border = TFmxFormBorderStyle::Sizeable) {
    F* form = Create<F>(nullptr);
    fForms.emplace_back(form);
    form->SetBorderStyle(border);
    form->SetBounds(bounds);
    return *form;
  }
  static TSdlWindow& WindowOf(TCommonCustomForm& form) { return *dynamic_cast<TSdlWindow*>(form.Handle()); }

  // Pushes the events and lets the platform hand them out.
  void Deliver(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Sdl().WaitAndDispatchEvents(0);
  }

 private:
  TSdlPlatform* fPlatform = nullptr;
  std::unique_ptr<IPlatform> fPrevious;
  std::vector<TWeak<TCommonCustomForm>> fForms;
};

// --- Events as SDL would queue them ---
inline SDL_Event KeyEvent(Uint32 type, Uint32 window, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NUM) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = window;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}
inline SDL_Event TextEvent(Uint32 window, const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  return e;
}
inline SDL_Event ButtonEvent(Uint32 type, Uint32 window, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}
inline SDL_Event MotionEvent(Uint32 window, int x, int y, Uint32 buttons = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = buttons;
  return e;
}
inline SDL_Event WheelEvent(Uint32 window, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window;
  e.wheel.x = x;
  e.wheel.y = y;
  e.wheel.direction = direction;
  return e;
}
inline SDL_Event WindowEvent(Uint32 window, Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// The SDL platform on a private Xvfb of 640 x 480 for a test's scope. Start says why not when the
// server or SDL cannot start. At the end the forms given to FreeFirst go, then the platform the
// test found comes back, then the server stops: also when an assertion ends the test early.
class TSdlOnXvfb {
 public:
  TSdlOnXvfb() = default;
  TSdlOnXvfb(const TSdlOnXvfb&) = delete;
  TSdlOnXvfb& operator=(const TSdlOnXvfb&) = delete;
  ~TSdlOnXvfb() {
    for (TWeak<TForm>& first : fFreeFirst)
      if (TForm* form = first.Get()) form->Free();
    if (fInstalled) SetPlatform(std::move(fPrevious));
  }

  bool Start(std::string& whyNot) {
    if (!fServer.Start(640, 480, 24, whyNot)) return false;
    for (const std::string& entry : fServer.ClientEnv()) fEnv.Set(entry);
    fEnv.Set("SDL_VIDEODRIVER=x11");
    String sdlWhyNot;
    std::unique_ptr<TSdlPlatform> sdl = TSdlPlatform::Create(sdlWhyNot);
    if (!sdl) {
      whyNot = ToUtf8(sdlWhyNot);
      return false;
    }
    fPlatform = sdl.get();
    fPrevious = SetPlatform(std::move(sdl));
    fInstalled = true;
    return true;
  }

  void FreeFirst(TForm* form) { fFreeFirst.emplace_back(form); }
  const xvfb::TXvfb& Server() const { return fServer; }
  TSdlPlatform& Platform() const { return *fPlatform; }

 private:
  xvfb::TXvfb fServer;
  TScopedEnv fEnv;
  std::unique_ptr<IPlatform> fPrevious;
  TSdlPlatform* fPlatform = nullptr;
  bool fInstalled = false;
  std::vector<TWeak<TForm>> fFreeFirst;
};

}  // namespace fmx::sdltest
