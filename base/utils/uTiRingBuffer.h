// A fixed-size buffer of the last values written: when full, each new value overwrites the
// oldest. The capacity is a power of two so that wrapping is a mask; the slots are allocated once
// and never reallocated. Not thread-safe: its owner guards it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/utils/bUtils.h"
#include "base/utils/iTypes.h"

template <class T>
class TiRingBuffer {
 public:
  // The smallest power of two that is at least aCapacity slots (one slot for 0).
  explicit TiRingBuffer(std::uint32_t aCapacity)
      : FValues(NextPowerOfTwo(aCapacity == 0 ? 1 : aCapacity)) {}

  std::size_t Capacity() const { return FValues.size(); }
  std::size_t Count() const { return FCount; }

  // A copy is assigned into the slot, whose value keeps its storage (a string its buffer).
  void Enqueue(const T& aValue) {
    FValues[FWriteIndex] = aValue;
    Advance();
  }
  void Enqueue(T&& aValue) {
    FValues[FWriteIndex] = std::move(aValue);
    Advance();
  }

  // The oldest value, which leaves the buffer; None when empty.
  TiOption<T> Dequeue() {
    if (FCount == 0) return TiOption<T>::None();
    const T& oldest = FValues[OldestIndex()];
    --FCount;
    return TiOption<T>::Some(oldest);
  }

  void Clear() {
    FWriteIndex = 0;
    FCount = 0;
  }

  // The held values, oldest first.
  std::vector<T> ToArray() const {
    std::vector<T> values;
    values.reserve(FCount);
    for (std::size_t i = 0, at = OldestIndex(); i < FCount; ++i, at = (at + 1) & Mask())
      values.push_back(FValues[at]);
    return values;
  }

 private:
  std::size_t Mask() const { return FValues.size() - 1; }
  void Advance() {
    FWriteIndex = (FWriteIndex + 1) & Mask();
    if (FCount < FValues.size()) ++FCount;
  }
  std::size_t OldestIndex() const { return (FWriteIndex - FCount) & Mask(); }

  std::vector<T> FValues;
  std::size_t FWriteIndex = 0;  // the slot the next value goes to
  std::size_t FCount = 0;
};
