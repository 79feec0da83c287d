/*
 * Keeps row heights so that a row's top and the row at an offset are found in logarithmic time.
 * FHeights holds the measured heights, 0 meaning the default; FTree holds partial sums of the
 * effective heights, counted from 1. One measurement updates the tree in place, while a change of
 * count or default rebuilds it.
 */
#include "fmx/base/uTiRowHeights.h"

#include <bit>

void TiRowHeights::Resize(int aCount) {
  const size_t count = size_t(aCount < 0 ? 0 : aCount);
  if (count == FHeights.size()) return;
  FHeights.resize(count, 0.f);
  Rebuild();
}

void TiRowHeights::Erase(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  FHeights.erase(FHeights.begin() + aIndex);
  Rebuild();
}

void TiRowHeights::SetDefaultHeight(float aValue) {
  if (aValue == FDefault) return;
  FDefault = aValue;
  Rebuild();
}

float TiRowHeights::Measured(int aIndex) const {
  return aIndex >= 0 && aIndex < Count() ? FHeights[size_t(aIndex)] : 0.f;
}

void TiRowHeights::SetMeasured(int aIndex, float aHeight) {
  if (aIndex < 0 || aIndex >= Count()) return;
  // Taken before the store, because HeightOf still has to see the old height.
  const double delta = double(aHeight != 0 ? aHeight : FDefault) - double(HeightOf(aIndex));
  FHeights[size_t(aIndex)] = aHeight;
  // Adds the lowest set bit each time: with 8 rows, row 4 updates entries 5, 6 and 8.
  for (size_t i = size_t(aIndex) + 1; i < FTree.size(); i += i & (~i + 1)) FTree[i] += delta;
}

float TiRowHeights::HeightOf(int aIndex) const {
  const float measured = Measured(aIndex);
  return measured != 0 ? measured : FDefault;
}

double TiRowHeights::Top(int aIndex) const {
  size_t i = size_t(aIndex < 0 ? 0 : aIndex > Count() ? Count() : aIndex);
  double sum = 0;
  for (; i > 0; i -= i & (~i + 1)) sum += FTree[i];
  return sum;
}

int TiRowHeights::FirstEndingAt(double aOffset, bool aStrict) const {
  // The longest prefix whose sum stays below the offset (at or below it, strict): the row after
  // it is the first to reach past.
  size_t position = 0;
  double sum = 0;
  // Five rows of 20, offset 50: entry 4 (80) is refused, entry 2 (40) taken, entry 3 (60 in all)
  // refused, so row 2.
  for (size_t step = FTree.empty() ? 0 : std::bit_floor(FTree.size() - 1); step > 0; step >>= 1) {
    const size_t next = position + step;
    if (next < FTree.size() && (aStrict ? sum + FTree[next] <= aOffset : sum + FTree[next] < aOffset)) {
      position = next;
      sum += FTree[next];
    }
  }
  return int(position);
}

void TiRowHeights::Rebuild() {
  FTree.assign(FHeights.size() + 1, 0.0);
  for (size_t i = 1; i < FTree.size(); ++i) {
    FTree[i] += HeightOf(int(i - 1));
    if (const size_t parent = i + (i & (~i + 1)); parent < FTree.size()) FTree[parent] += FTree[i];
  }
}
