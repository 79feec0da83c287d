// The measured heights of a list's rows (or of a text's lines), one per row (0: not measured yet, the default height
// stands for it), with their running sums kept in a Fenwick tree: the top of a row and the row
// at a given offset are found in logarithmic time, so a list of many rows of their own heights
// scrolls as fast as a short one. Inserting or erasing rows, or changing the default height,
// rebuilds the sums (linear, once, before the next query, so a run of changes costs one
// rebuild); rows added or cut off at the end (Resize) and measuring a row update them
// (logarithmic per row).
#pragma once

#include <vector>

namespace fmx {

class TRowHeights {
 public:
  int Count() const { return int(FHeights.size()); }
  // Kept entries stay, new ones are not measured.
  void Resize(int aCount);
  void Clear() { Resize(0); }
  // Takes the row out; the rows below move up with their measurements.
  void Erase(int aIndex);
  // aCount rows, not measured, before aIndex (clamped to 0..Count).
  void Insert(int aIndex, int aCount = 1);
  // Every row back to not measured (the width they were measured at changed).
  void ClearMeasured();
  float DefaultHeight() const { return FDefault; }
  void SetDefaultHeight(float aValue);

  // The stored measurement (0 for none); 0 outside 0..Count-1.
  float Measured(int aIndex) const;
  void SetMeasured(int aIndex, float aHeight);
  // The measurement, or the default height where there is none (also outside the rows).
  float HeightOf(int aIndex) const;
  // The sum of the heights of the rows before aIndex (aIndex clamped to 0..Count).
  double Top(int aIndex) const;
  // The first row whose bottom (running end) is at or past aOffset (aStrict: past it); Count
  // when none is.
  int FirstEndingAt(double aOffset, bool aStrict) const;

  // How many running sums were written since the heights were made: a rebuild writes every one,
  // rows added at the end their own, a measurement the ones over its row. For tests of what a
  // change costs.
  unsigned SumsWritten() const { return FSumsWritten; }

 private:
  // The sums are made again before they are next read.
  void Rebuild() { FTreeDue = true; }
  void EnsureTree() const;

  std::vector<float> FHeights;
  mutable std::vector<double> FTree;  // 1-based Fenwick tree over HeightOf
  mutable bool FTreeDue = true;
  mutable unsigned FSumsWritten = 0;
  float FDefault = 0;
};

}  // namespace fmx
