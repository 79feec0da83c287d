// The headless platform: the platform of tests and of runs without a window system. Nothing
// here touches the machine: the clock is virtual (it starts at 1'000'000 ms and moves only when
// told), displays, metrics and settings are values a test sets, the clipboard is a string, and
// the cursor and pointer position are only remembered.
#pragma once

#include "platform/fmx/FmxPlatform.h"

namespace fmx {

class THeadlessPlatform : public IPlatform {
 public:
  static constexpr std::uint64_t StartMs = 1'000'000;

  THeadlessPlatform();

  // --- Clock ---
  std::uint64_t NowMs() override { return fNow; }
  void Advance(std::uint64_t ms) { fNow += ms; }
  // The clock is monotonic: an earlier time raises EInvalidOperation.
  void SetNow(std::uint64_t ms);

  // --- Displays ---
  // One primary display of 1920x1080 at scale 1 with a 40-unit panel along the bottom.
  static TDisplay DefaultDisplay();
  std::vector<TDisplay> Displays() override { return fDisplays; }
  // Raises EArgumentException for an empty list: there is always a display.
  void SetDisplays(std::vector<TDisplay> displays);

  // --- Clipboard ---
  bool HasClipboardText() override { return fHasClipboardText; }
  String ClipboardText() override { return fClipboard; }  // empty without text
  void SetClipboardText(const String& text) override;
  void ClearClipboard();

  // --- Pointer ---
  void SetCursor(TCursor cursor) override { fCursor = cursor; }
  TCursor LastCursor() const { return fCursor; }  // crDefault until one is set
  TPointF MousePos() override { return fMousePos; }
  void SetMousePos(TPointF screenPoint) { fMousePos = screenPoint; }

  // --- Metrics and settings ---
  TSystemMetrics Metrics() override { return fMetrics; }
  void SetMetrics(const TSystemMetrics& metrics) { fMetrics = metrics; }
  bool ClientAreaAnimation() override { return fClientAreaAnimation; }
  void SetClientAreaAnimation(bool on) { fClientAreaAnimation = on; }

  // --- Windows: records for tests; events come only from the tests themselves ---
  std::unique_ptr<IPlatformWindow> CreatePlatformWindow(TCommonCustomForm& form, const TWindowParams& params) override;
  void WaitAndDispatchEvents(int /*timeoutMs*/) override {}
  void Wake() override {}

 private:
  std::uint64_t fNow = StartMs;
  std::vector<TDisplay> fDisplays;
  String fClipboard;
  bool fHasClipboardText = false;
  TCursor fCursor = TCursor::crDefault;
  TPointF fMousePos;
  TSystemMetrics fMetrics;
  bool fClientAreaAnimation = true;
};

}  // namespace fmx
