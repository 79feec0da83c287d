/*
 * Keeps the one text-to-date fallback in a function-local static, built on first use by setter or
 * getter.
 */
#include "platform/editors/EditorDateFallback.h"

#include <utility>

namespace {
TTextToDateFallback& Fallback() {
  static TTextToDateFallback fallback;
  return fallback;
}
}  // namespace

void SetTextToDateFallback(TTextToDateFallback fallback) { Fallback() = std::move(fallback); }

const TTextToDateFallback& GetTextToDateFallback() { return Fallback(); }
