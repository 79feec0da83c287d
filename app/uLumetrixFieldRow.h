// A row of the calculator's fields: its cells stand side by side a gap apart and share the row's
// width by their weights, a cell of weight 0 keeping its own width, so that a wider window widens
// every field alike. A cell may ask for a least width (what its caption takes whole): where the
// row is too narrow to give every cell its own, the cells that do not fit go on to a line of their
// own below, a gap apart. Each cell keeps its own height (a field grows by its message line, a
// group by its validation line); the row takes what its lines need and reports the change, so
// that what holds the row can make room. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"

class TLumetrixFieldRow : public fmx::TLayout {
 public:
  explicit TLumetrixFieldRow(TComponent* aOwner) : fmx::TLayout(aOwner) {}

  // Appends a cell: aCell, a child of the row placed by the row from now on, or nullptr for a
  // blank column of that weight.
  void AddCell(fmx::TControl* aCell, float aWeight = 1, float aLeastWidth = 0);
  // The space between neighbouring cells and lines (0).
  void SetGap(float aValue);
  // How many lines the cells take now (1 while they fit side by side).
  int LineCount() const { return fLineCount; }

  // After the row took a new height, with the change.
  std::function<void(float aGrow)> OnHeightChanged;

 protected:
  void DoRealign() override;

 private:
  struct TCell {
    TWeak<fmx::TControl> Control;
    bool Blank = false;
    float Weight = 1;
    float LeastWidth = 0;
  };
  std::vector<const TCell*> ShownCells() const;
  // What aCells side by side leave to their weights (the row less the fixed cells and the gaps),
  // and the sum of those weights.
  struct TShare {
    float Shared;
    float Weights;
  };
  TShare ShareOf(const std::vector<const TCell*>& aCells) const;
  // Whether aCells fit side by side across the row, each at its least width or more.
  bool FitSideBySide(const std::vector<const TCell*>& aCells) const;
  // Places aCells side by side at aTop; gives the line's height.
  float PlaceLine(const std::vector<const TCell*>& aCells, float aTop) const;

  std::vector<TCell> fCells;
  float fGap = 0;
  int fLineCount = 1;
};
