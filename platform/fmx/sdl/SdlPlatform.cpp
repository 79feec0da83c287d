#include "platform/fmx/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/sdl/SdlDesktopSettings.h"
#include "platform/fmx/sdl/SdlEvents.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "platform/fmx/sdl/SdlX11Errors.h"

namespace fmx {

namespace {

SDL_SystemCursor SystemCursorOf(TCursor cursor) {
  switch (cursor) {
    case TCursor::crIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case TCursor::crCross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case TCursor::crSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case TCursor::crSizeNS:
    case TCursor::crVSplit: return SDL_SYSTEM_CURSOR_SIZENS;
    case TCursor::crSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case TCursor::crSizeWE:
    case TCursor::crHSplit: return SDL_SYSTEM_CURSOR_SIZEWE;
    case TCursor::crSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case TCursor::crHourGlass: return SDL_SYSTEM_CURSOR_WAIT;
    case TCursor::crNo: return SDL_SYSTEM_CURSOR_NO;
    case TCursor::crHandPoint: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // SDL has no up arrow
  }
}

TRect RectOf(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The first text of a program costs fontconfig's configuration and caches and the fonts' faces,
// some 15 ms, and each font of the first frame about a millisecond more, while SDL spends longer
// waiting for the display: a worker does that work meanwhile, in the layer's own font map, for
// the default font, its bold face and the program's first fonts.
std::thread StartTextWarmUp(const std::vector<TFont>& firstFrameFonts) {
  TFont bold;
  bold.SetStyle(TFontStyles{fsBold});
  std::vector<TFont> fonts{TFont(), bold};
  for (const TFont& font : firstFrameFonts)
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  return std::thread(TTextLayout::FontPreparation(std::move(fonts)));
}

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

// Whether libwayland can look for a compositor at all: without a runtime folder (and without a
// socket handed over or named by its full path) it prints an error of its own on the standard
// error at every try, before the program can say anything.
bool WaylandCanBeTried() {
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  const char* display = SDL_getenv("WAYLAND_DISPLAY");
  return Named("WAYLAND_SOCKET") || (runtime && runtime[0] == '/') || (display && display[0] == '/');
}

// SDL tries its video drivers in its own order; Wayland's is left out where it cannot be tried.
// A driver the user names (SDL_VIDEODRIVER) is tried as named.
void ChooseVideoDrivers() {
  if (Named("SDL_VIDEODRIVER") || WaylandCanBeTried()) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return;
  }
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || std::string(name) == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// Why no window system shows the windows: the displays the environment names, which could not be
// opened, or that it names none.
String NoWindowSystem() {
  String named;
  if (Named("DISPLAY")) named = u"the X display \"" + FromUtf8(SDL_getenv("DISPLAY")) + u"\"";
  if (Named("WAYLAND_DISPLAY"))
    named += String(named.empty() ? u"" : u" and ") + u"the Wayland display \"" +
             FromUtf8(SDL_getenv("WAYLAND_DISPLAY")) + u"\"";
  if (named.empty()) return u"No display: there is no window system to show windows on (set DISPLAY or WAYLAND_DISPLAY)";
  return u"No display: " + named + u" cannot be opened";
}

}  // namespace

std::unique_ptr<TSdlPlatform> TSdlPlatform::Create(String& whyNot, const std::vector<TFont>& firstFrameFonts) {
  // The software framebuffer, not a software OpenGL one: the latter costs about 200 ms and
  // 90 MiB at start for nothing a copied frame needs.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Leave the compositor on (SDL turns it off for games).
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A close button asks the form (OnCloseQuery may refuse); SDL must not quit on its own.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A click that activates a window is still a click (Windows' default): SDL drops a press that
  // comes within 10 ms of the window taking the keyboard, which is every click on an inactive
  // window under a click-to-focus window manager, and a click on a busy program's window just
  // after it took the keyboard.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL's first start connects to the session bus, which without one forks to launch it. A child
  // forked while another thread holds a lock (the allocator's, the loader's) can hang for good,
  // and its parent waits for it; so that start comes before any thread of ours.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    whyNot = u"SDL cannot start its events (" + FromUtf8(SDL_GetError()) + u")";
    return nullptr;
  }
  std::thread warmUp = StartTextWarmUp(firstFrameFonts);
  auto fail = [&](String reason, bool quitVideo) {
    if (quitVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    warmUp.join();
    whyNot = std::move(reason);
    return nullptr;
  };
  ChooseVideoDrivers();
  const bool asked = Named("SDL_VIDEODRIVER");
  // Before SDL's start: SDL keeps the handler it finds and puts it back just before it closes its
  // display connections, where an error of its last wake-up may still wait to be read. Put in
  // after the start, the filter would be gone by then and Xlib's default would end the program.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) InstallX11ErrorFilter();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(asked ? u"No display: SDL cannot start its video (" + FromUtf8(SDL_GetError()) + u")" : NoWindowSystem(),
                false);
  if (SDL_GetNumVideoDisplays() < 1)
    return fail(u"No display: the video driver \"" + FromUtf8(SDL_GetCurrentVideoDriver()) + u"\" finds none", true);
  // Without a window system SDL may fall back to a driver that draws nowhere; a program would
  // then run invisibly. Those drivers count only when asked for by name (tests do).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !(asked && driver == SDL_getenv("SDL_VIDEODRIVER")))
    return fail(NoWindowSystem(), true);
  const Uint32 wake = SDL_RegisterEvents(1);
  if (wake == Uint32(-1)) return fail(u"SDL has no user event left for waking the loop", true);
  // SDL starts with text input on; it is on only while an edit wants it.
  SDL_StopTextInput();
  return std::unique_ptr<TSdlPlatform>(new TSdlPlatform(wake, std::move(warmUp)));
}

TSdlPlatform::TSdlPlatform(Uint32 wakeEvent, std::thread textWarmUp)
    : fWakeEvent(wakeEvent), fTextWarmUp(std::move(textWarmUp)) {}

TSdlPlatform::~TSdlPlatform() {
  for (TSdlWindow* w : fWindows) w->PlatformGone();
  for (SDL_Cursor*& c : fCursors)
    if (c) SDL_FreeCursor(c);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  if (fTextWarmUp.joinable()) fTextWarmUp.join();
}

std::uint64_t TSdlPlatform::NowMs() { return SDL_GetTicks64(); }

std::vector<TDisplay> TSdlPlatform::Displays() {
  std::vector<TDisplay> displays;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
    TDisplay d;
    d.Index = int(displays.size());
    d.Primary = i == 0;  // SDL lists the primary display first
    d.Bounds = RectOf(bounds);
    d.WorkArea = RectOf(usable);
    d.Scale = fWindowScale;
    const char* name = SDL_GetDisplayName(i);
    d.Name = name && *name ? FromUtf8(name) : FallbackDisplayName(d.Index);
    displays.push_back(d);
  }
  if (displays.empty()) {
    // A display that went away between the count and the question: the platform promises one.
    TDisplay d;
    d.Primary = true;
    d.Bounds = d.WorkArea = {0, 0, 1024, 768};
    d.Scale = fWindowScale;
    d.Name = FallbackDisplayName(d.Index);
    displays.push_back(d);
  }
  return displays;
}

float TSdlPlatform::DisplayScale(int displayIndex) const {
  return displayIndex >= 0 && displayIndex < SDL_GetNumVideoDisplays() ? fWindowScale : 1;
}

bool TSdlPlatform::HasClipboardText() { return SDL_HasClipboardText() == SDL_TRUE; }

String TSdlPlatform::ClipboardText() {
  char* text = SDL_GetClipboardText();  // "" on failure, never null; always ours to free
  if (!text) return {};
  String result = FromUtf8(text);
  SDL_free(text);
  return result;
}

void TSdlPlatform::SetClipboardText(const String& text) { SDL_SetClipboardText(ToUtf8(text).c_str()); }

void TSdlPlatform::SetCursor(TCursor cursor) {
  if (cursor == fCursor) return;
  fCursor = cursor;
  if (cursor == TCursor::crDefault) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    return;
  }
  const SDL_SystemCursor id = SystemCursorOf(cursor);
  if (!fCursors[id]) fCursors[id] = SDL_CreateSystemCursor(id);
  // A driver without system cursors keeps the one it has.
  if (fCursors[id]) SDL_SetCursor(fCursors[id]);
}

TPointF TSdlPlatform::MousePos() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return {float(x), float(y)};
}

std::optional<bool> TSdlPlatform::QueryClientAreaAnimation() {
  if (fClientAreaAnimation) return fClientAreaAnimation;
  return ReadDesktopFlag(GnomeInterfaceSchema, GnomeAnimationsKey);
}

void TSdlPlatform::SetClientAreaAnimation(bool on) {
  const bool changed = on != ClientAreaAnimation();
  fClientAreaAnimation = on;
  if (changed) SendMessageToAllWinWindows(WM_SETTINGCHANGE, SPI_SETCLIENTAREAANIMATION, 0);
}

void TSdlPlatform::SetWindowScale(float scale) {
  if (!(scale >= 0.25f && scale <= 8)) throw EArgumentOutOfRangeException(u"The window scale must lie between 0.25 and 8");
  if (scale == fWindowScale) return;
  fWindowScale = scale;
  // By id: a client's handler may destroy windows meanwhile.
  std::vector<Uint32> ids;
  for (TSdlWindow* w : fWindows) ids.push_back(w->Id());
  for (Uint32 id : ids) {
    if (TSdlWindow* w = TSdlWindow::FromId(id)) {
      w->ScaleReported(scale);
      w->Client().HandleScaleChanged(scale);
    }
  }
}

std::unique_ptr<IPlatformWindow> TSdlPlatform::CreatePlatformWindow(IWindowClient& client, const TWindowParams& params) {
  return std::make_unique<TSdlWindow>(*this, client, params);
}

void TSdlPlatform::AddWindow(TSdlWindow* window) { fWindows.push_back(window); }

void TSdlPlatform::RemoveWindow(TSdlWindow* window) { std::erase(fWindows, window); }

void TSdlPlatform::UpdateTextInput() {
  const bool wanted = std::any_of(fWindows.begin(), fWindows.end(), [](TSdlWindow* w) { return w->TextInput(); });
  if (wanted == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void TSdlPlatform::Dispatch(const SDL_Event& event) {
  if (event.type == fWakeEvent) {
    fWakePending = false;  // its work is the loop's next step, not an event's
    return;
  }
  DispatchGuarded([&] { DispatchSdlEvent(*this, event); });
}

void TSdlPlatform::DeferException(std::exception_ptr e) {
  if (!fDeferred) fDeferred = std::move(e);
}

void TSdlPlatform::ReportDeferred() {
  if (!fDeferred) return;
  std::exception_ptr e = std::exchange(fDeferred, nullptr);
  DispatchGuarded([&] { std::rethrow_exception(e); });
}

void TSdlPlatform::WaitAndDispatchEvents(int timeoutMs) {
  // Events are taken with SDL_PeepEvents, not SDL_PollEvent: SDL_PollEvent ends its "cycle" at
  // a marker it queues when it reads the window system, and that marker, left behind by a
  // drain that stopped short of it, would make the next poll report nothing while events wait.
  SDL_Event event;
  int got = 0;
  if (timeoutMs == 0) {
    SDL_PumpEvents();
    got = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
  } else if (timeoutMs < 0) {
    got = SDL_WaitEvent(&event);
  } else {
    got = SDL_WaitEventTimeout(&event, timeoutMs);
  }
  ReportDeferred();
  if (!got) return;
  Dispatch(event);
  // What is pending now; a key-down takes its text input with it, so the count is a bound.
  SDL_PumpEvents();
  ReportDeferred();
  const int pending = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < pending && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1; ++i)
    Dispatch(event);
}

void TSdlPlatform::Wake() {
  if (fWakePending.exchange(true)) return;
  SDL_Event event{};
  event.type = fWakeEvent;
  if (SDL_PushEvent(&event) != 1) fWakePending = false;  // a full queue wakes the loop anyway
}

}  // namespace fmx
