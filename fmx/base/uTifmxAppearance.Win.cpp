/*
 * Serves the animation setting from an optional cache and registers readers on a tag that exists
 * only between Initialize and Finalize; outside that span reads still work, untracked.
 */
#include "fmx/base/uTifmxAppearance.Win.h"

#include <optional>

#include "base/utils/uTiAutotracking.h"
#include "platform/fmx/core/FmxPlatform.h"

namespace {

IPtr<IiTag> GTag;
std::optional<bool> GCached;

}  // namespace

bool ClientAreaAnimationEnabled() {
  // Consumed before the cached return, so a cache hit is tracked too.
  if (GTag) TiAutotracking::Consume(GTag);
  if (GCached) return *GCached;
  const std::optional<bool> answer = fmx::Platform().QueryClientAreaAnimation();
  if (!answer) return true;
  GCached = answer;
  return *answer;
}

void InvalidateClientAreaAnimation() {
  GCached.reset();
  if (GTag) GTag->Dirty();
}

void uTifmxAppearanceWin_Initialize() {
  GTag = CreateTag();
  GCached.reset();
}

void uTifmxAppearanceWin_Finalize() {
  GTag = nullptr;
  GCached.reset();
}
