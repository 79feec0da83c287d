/*
 * Keeps the process's one platform object in a function-local static, headless by default and
 * replaceable through an ownership transfer.
 */
#include "platform/fmx/FmxPlatform.h"

#include "platform/fmx/FmxHeadless.h"

namespace fmx {

namespace {

std::unique_ptr<IPlatform>& Installed() {
  static std::unique_ptr<IPlatform> platform;
  return platform;
}

}  // namespace

String FallbackDisplayName(int index) { return u"DISPLAY" + IntToStr(index + 1); }

IPlatform& Platform() {
  std::unique_ptr<IPlatform>& p = Installed();
  if (!p) p = std::make_unique<THeadlessPlatform>();
  return *p;
}

std::unique_ptr<IPlatform> SetPlatform(std::unique_ptr<IPlatform> platform) {
  std::unique_ptr<IPlatform>& p = Installed();
  // Null when no platform has been set or asked for yet.
  std::unique_ptr<IPlatform> previous = std::move(p);
  p = platform ? std::move(platform) : std::make_unique<THeadlessPlatform>();
  return previous;
}

}  // namespace fmx
