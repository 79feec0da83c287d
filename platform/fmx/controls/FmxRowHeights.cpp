#include "platform/fmx/controls/FmxRowHeights.h"

#include <algorithm>
#include <bit>

namespace fmx {

void TRowHeights::Resize(int aCount) {
  const size_t count = size_t(aCount < 0 ? 0 : aCount);
  const size_t rows = FHeights.size();
  if (count == rows) return;
  FHeights.resize(count, 0.f);
  // Many rows at once are summed faster by one rebuild.
  if (count > rows && (count - rows) * 16 > rows) Rebuild();
  if (FTreeDue) return;
  // The sums of the rows kept stand: rows cut off at the end take nothing from them, and rows
  // added at the end are summed in one by one, so a list that grows by a few rows at a time
  // costs that few.
  const size_t kept = FTree.size();
  FTree.resize(count + 1, 0.0);
  for (size_t i = kept; i < FTree.size(); ++i) {
    // A node holds its row and the nodes of the rows just before it that it covers.
    double sum = HeightOf(int(i - 1));
    for (size_t child = i - 1, end = i - (i & (~i + 1)); child > end; child -= child & (~child + 1))
      sum += FTree[child];
    FTree[i] = sum;
    ++FSumsWritten;
  }
}

void TRowHeights::Erase(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  FHeights.erase(FHeights.begin() + aIndex);
  Rebuild();
}

void TRowHeights::Insert(int aIndex, int aCount) {
  if (aCount <= 0) return;
  aIndex = std::clamp(aIndex, 0, Count());
  FHeights.insert(FHeights.begin() + aIndex, size_t(aCount), 0.f);
  Rebuild();
}

void TRowHeights::ClearMeasured() {
  std::fill(FHeights.begin(), FHeights.end(), 0.f);
  Rebuild();
}

void TRowHeights::SetDefaultHeight(float aValue) {
  if (aValue == FDefault) return;
  FDefault = aValue;
  Rebuild();
}

float TRowHeights::Measured(int aIndex) const {
  return aIndex >= 0 && aIndex < Count() ? FHeights[size_t(aIndex)] : 0.f;
}

void TRowHeights::SetMeasured(int aIndex, float aHeight) {
  if (aIndex < 0 || aIndex >= Count()) return;
  const double delta = double(aHeight != 0 ? aHeight : FDefault) - double(HeightOf(aIndex));
  FHeights[size_t(aIndex)] = aHeight;
  if (FTreeDue) return;
  for (size_t i = size_t(aIndex) + 1; i < FTree.size(); i += i & (~i + 1)) {
    FTree[i] += delta;
    ++FSumsWritten;
  }
}

float TRowHeights::HeightOf(int aIndex) const {
  const float measured = Measured(aIndex);
  return measured != 0 ? measured : FDefault;
}

double TRowHeights::Top(int aIndex) const {
  EnsureTree();
  size_t i = size_t(aIndex < 0 ? 0 : aIndex > Count() ? Count() : aIndex);
  double sum = 0;
  for (; i > 0; i -= i & (~i + 1)) sum += FTree[i];
  return sum;
}

int TRowHeights::FirstEndingAt(double aOffset, bool aStrict) const {
  // The longest prefix whose sum stays below the offset (at or below it, strict): the row after
  // it is the first to reach past.
  EnsureTree();
  size_t position = 0;
  double sum = 0;
  for (size_t step = FTree.empty() ? 0 : std::bit_floor(FTree.size() - 1); step > 0; step >>= 1) {
    const size_t next = position + step;
    if (next < FTree.size() && (aStrict ? sum + FTree[next] <= aOffset : sum + FTree[next] < aOffset)) {
      position = next;
      sum += FTree[next];
    }
  }
  return int(position);
}

void TRowHeights::EnsureTree() const {
  if (!FTreeDue) return;
  FTreeDue = false;
  FTree.assign(FHeights.size() + 1, 0.0);
  FSumsWritten += unsigned(FHeights.size());
  for (size_t i = 1; i < FTree.size(); ++i) {
    FTree[i] += HeightOf(int(i - 1));
    if (const size_t parent = i + (i & (~i + 1)); parent < FTree.size()) FTree[parent] += FTree[i];
  }
}

}  // namespace fmx
