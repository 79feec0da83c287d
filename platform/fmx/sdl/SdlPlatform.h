// The platform of real windows: SDL2's video and event subsystems behind IPlatform. Displays,
// clipboard, cursors and the pointer come from SDL; the client-area animation setting from the
// desktop (GNOME's settings); the window scale and the metrics are the layer's settings (X11
// gives no reliable per-display scale). One instance at a time: SDL's video state is global.
#pragma once

#include <SDL_events.h>
#include <SDL_mouse.h>

#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"

namespace fmx {

class TSdlPlatform : public IPlatform, public ISdlWindowHost {
 public:
  // Starts SDL's video and events; nullptr with the reason in `whyNot` when there is no display
  // (SDL cannot start a video driver, or it finds no display). Meanwhile a worker prepares the
  // text (TTextLayout::FontPreparation) for the layer's default font, its bold face and
  // `firstFrameFonts`: the fonts the program's first frame draws with.
  static std::unique_ptr<TSdlPlatform> Create(String& whyNot, const std::vector<TFont>& firstFrameFonts = {});
  ~TSdlPlatform() override;
  TSdlPlatform(const TSdlPlatform&) = delete;
  TSdlPlatform& operator=(const TSdlPlatform&) = delete;

  std::uint64_t NowMs() override;
  // Bounds and work areas in screen pixels; every display has the window scale.
  std::vector<TDisplay> Displays() override;
  // 1 for an index SDL does not know.
  float DisplayScale(int displayIndex) const override;

  bool HasClipboardText() override;
  String ClipboardText() override;
  void SetClipboardText(const String& text) override;

  void SetCursor(TCursor cursor) override;
  TCursor Cursor() const { return fCursor; }
  // Screen pixels.
  TPointF MousePos() override;

  TSystemMetrics Metrics() override { return fMetrics; }
  void SetMetrics(const TSystemMetrics& metrics) { fMetrics = metrics; }
  // The query's answer; on when the desktop cannot tell.
  bool ClientAreaAnimation() override { return QueryClientAreaAnimation().value_or(true); }
  // The value SetClientAreaAnimation gave, else GNOME's "enable-animations" setting when its
  // schema is installed; nullopt otherwise.
  std::optional<bool> QueryClientAreaAnimation() override;
  // Overrides the desktop's setting for this run and tells every window (WM_SETTINGCHANGE with
  // SPI_SETCLIENTAREAANIMATION) when that changes the answer.
  void SetClientAreaAnimation(bool on);

  // Device pixels per unit of every window (default 1). A change goes to every window's client as
  // a scale change. EArgumentOutOfRangeException unless 0.25 <= scale <= 8.
  float WindowScale() const { return fWindowScale; }
  void SetWindowScale(float scale);

  // Raises ESdlError when SDL cannot create the window.
  std::unique_ptr<IPlatformWindow> CreatePlatformWindow(IWindowClient& client, const TWindowParams& params) override;
  // Waits for the first event (timeout 0: none; -1: no limit), then takes what was pending when
  // the wait ended, each event inside DispatchGuarded. Events queued by the handlers wait for
  // the next call, so the loop gets to paint.
  void WaitAndDispatchEvents(int timeoutMs) override;
  // Pushes the wake-up event unless one is still queued.
  void Wake() override;
  Uint32 WakeEventType() const { return fWakeEvent; }

  // The layer's windows, oldest first.
  const std::vector<TSdlWindow*>& Windows() const override { return fWindows; }

 private:
  TSdlPlatform(Uint32 wakeEvent, std::thread textWarmUp);
  void AddWindow(TSdlWindow* window) override;
  void RemoveWindow(TSdlWindow* window) override;
  // SDL's text input is one switch for all windows: on while any window asks for it.
  void UpdateTextInput() override;
  void Dispatch(const SDL_Event& event);
  // An exception raised where it cannot be reported (inside SDL's event reading) waits for the
  // end of that reading; the first one counts.
  void DeferException(std::exception_ptr e) override;
  void ReportDeferred();

  Uint32 fWakeEvent;
  std::atomic<bool> fWakePending{false};
  std::exception_ptr fDeferred;
  std::vector<TSdlWindow*> fWindows;
  std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> fCursors{};
  TCursor fCursor = TCursor::crDefault;
  TSystemMetrics fMetrics;
  std::optional<bool> fClientAreaAnimation;  // set by SetClientAreaAnimation
  float fWindowScale = 1;
  std::thread fTextWarmUp;  // joined when the platform goes
};

}  // namespace fmx
