/*
 * Keeps process-wide atomic counters, which the sanitizer's callbacks update on whichever thread
 * allocates or frees while gCounting is set. Making a THeapPeak zeroes them and starts the
 * counting; destroying it stops the counting but leaves the last values in place. Since the
 * counters are shared, only one object may be alive at a time: a second would reset the first
 * one's figures and, on its end, stop its counting.
 */
#include "tests/support/HeapPeak.h"

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define LUMETRIX_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMETRIX_HEAP_HOOKS 1
#endif
#endif

namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gInUse{0};  // since counting began; negative after freeing older blocks
std::atomic<std::int64_t> gPeak{0};
std::atomic<std::size_t> gAllocations{0};

}  // namespace

#ifdef LUMETRIX_HEAP_HOOKS

extern "C" {
// From the sanitizer runtime (sanitizer/allocator_interface.h, which g++ does not ship).
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {

void OnMalloc(const volatile void*, std::size_t size) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // fetch_add returns the total before this block, so the size is added once more to get the total
  // with it.
  const std::int64_t now = gInUse.fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size);
  std::int64_t peak = gPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has recorded one at least as high.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

// Called before the block is released, so its size can still be asked for.
void OnFree(const volatile void* p) {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  gInUse.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

bool InstallHooks() {
  // The static's initializer registers the hooks once per process, however many objects ask.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

}  // namespace

bool THeapPeak::Available() { return InstallHooks(); }

#else

bool THeapPeak::Available() { return false; }

#endif

THeapPeak::THeapPeak() {
  gInUse = 0;
  gPeak = 0;
  gAllocations = 0;
  gCounting = Available();
}

THeapPeak::~THeapPeak() { gCounting = false; }

std::size_t THeapPeak::Peak() const { return std::size_t(gPeak.load()); }

std::size_t THeapPeak::Allocations() const { return gAllocations.load(); }
