/*
 * Holds the simulated platform's state in plain members that setters replace whole. The clock and
 * display setters check their input first, so a rejected value leaves the old one standing.
 */
#include "platform/fmx/FmxHeadless.h"

#include "platform/fmx/FmxHeadlessWindow.h"

#include "platform/rtl/SysExceptions.h"

namespace fmx {

THeadlessPlatform::THeadlessPlatform() : fDisplays{DefaultDisplay()} {}

void THeadlessPlatform::SetNow(std::uint64_t ms) {
  // Equal times pass: at 1'000'000, setting 1'000'000 is accepted and 999'999 throws.
  if (ms < fNow) throw EInvalidOperation(u"The clock cannot go back");
  fNow = ms;
}

TDisplay THeadlessPlatform::DefaultDisplay() {
  TDisplay d;
  d.Index = 0;
  d.Primary = true;
  d.Bounds = {0, 0, 1920, 1080};
  d.WorkArea = {0, 0, 1920, 1040};
  d.Scale = 1;
  return d;
}

void THeadlessPlatform::SetDisplays(std::vector<TDisplay> displays) {
  if (displays.empty()) throw EArgumentException(u"A platform has at least one display");
  fDisplays = std::move(displays);
}

void THeadlessPlatform::SetClipboardText(const String& text) {
  fClipboard = text;
  // Kept apart from the string, so setting an empty text still counts as having text.
  fHasClipboardText = true;
}

void THeadlessPlatform::ClearClipboard() {
  fClipboard.clear();
  fHasClipboardText = false;
}

std::unique_ptr<IPlatformWindow> THeadlessPlatform::CreatePlatformWindow(TCommonCustomForm& /*form*/,
                                                                       const TWindowParams& params) {
  return std::make_unique<THeadlessWindow>(params);
}

}  // namespace fmx
