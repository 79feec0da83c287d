#pragma once
// The most heap memory in use at one time while the object lives, beyond what was in use when it
// was made, and the number of blocks allocated meanwhile, so a test can hold a routine to a memory
// budget. Counted through AddressSanitizer's allocator hooks: in a build without it, Available()
// is false and Peak() and Allocations() stay 0.

#include <cstddef>

class THeapPeak {
 public:
  static bool Available();

  THeapPeak();
  ~THeapPeak();
  THeapPeak(const THeapPeak&) = delete;
  THeapPeak& operator=(const THeapPeak&) = delete;

  // In bytes, as the program asked for them (the allocator's own overhead not counted).
  std::size_t Peak() const;
  // How many blocks were allocated, on any thread.
  std::size_t Allocations() const;
};
