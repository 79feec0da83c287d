// What the UI layer needs of the machine it runs on, behind one interface: the clock that times
// timers and animations, displays with their work areas and scale, the clipboard, the mouse
// cursor and pointer position, and the system's metrics and settings. The window system's
// implementation installs itself at start-up; until then (and in tests) the headless platform
// answers, with a virtual clock the tests advance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fmx/core/FmxWindow.h"
#include "platform/fmx/draw/FmxTypes.h"

namespace fmx {

struct TDisplay {
  int Index = 0;
  bool Primary = false;
  TRect Bounds;
  TRect WorkArea;  // the bounds less panels and docks
  float Scale = 1;
  // What the desktop calls the display; "DISPLAY<n>" (n = Index + 1) when it gives no name.
  String Name{};
  bool operator==(const TDisplay&) const = default;
};

// "DISPLAY<index + 1>": the name of a display the desktop gives no name.
String FallbackDisplayName(int index);

struct TSystemMetrics {
  int DoubleClickTimeMs = 500;
  float DoubleClickDistance = 4;  // in device-independent units, each way
  int CaretBlinkTimeMs = 530;     // 0: the caret does not blink
  int WheelDelta = 120;           // one notch of the wheel
  int HintPauseMs = 500;
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // Milliseconds of a monotonic clock.
  virtual std::uint64_t NowMs() = 0;
  // At least one display; the first primary one is the main display.
  virtual std::vector<TDisplay> Displays() = 0;

  virtual bool HasClipboardText() = 0;
  virtual String ClipboardText() = 0;
  virtual void SetClipboardText(const String& text) = 0;

  virtual void SetCursor(TCursor cursor) = 0;
  // The pointer in screen coordinates.
  virtual TPointF MousePos() = 0;

  virtual TSystemMetrics Metrics() = 0;
  // Whether controls animate their appearance (the desktop's client-area animation setting);
  // when off, appearance animations get a duration of 0.
  virtual bool ClientAreaAnimation() = 0;
  // The desktop's "animate the user interface" setting, asked afresh on every call; nullopt when
  // the desktop cannot tell (it has no such setting, or asking failed).
  virtual std::optional<bool> QueryClientAreaAnimation() = 0;

  // --- Windows ---
  // The window of `client` (an FMX form, a window of the VCL layer), not shown yet.
  virtual std::unique_ptr<IPlatformWindow> CreatePlatformWindow(IWindowClient& client, const TWindowParams& params) = 0;
  // Waits up to `timeoutMs` (0: only what is pending; -1: until something happens) for events
  // of the window system and hands each to its window's client, inside the application's
  // exception guard.
  virtual void WaitAndDispatchEvents(int timeoutMs) = 0;
  // Ends a wait of WaitAndDispatchEvents early; callable from any thread.
  virtual void Wake() = 0;
};

// The installed platform; the headless one until another is installed. Both are defined with the
// headless platform, which they make when none is installed.
IPlatform& Platform();
// Installs `platform` (nullptr goes back to a fresh headless one) and returns the previous one.
std::unique_ptr<IPlatform> SetPlatform(std::unique_ptr<IPlatform> platform);

}  // namespace fmx
