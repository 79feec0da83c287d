// A row of the calculator's fields: its cells stand side by side a gap apart and share the row's
// width by their weights, a cell of weight 0 keeping its own width, so that a wider window widens
// every field alike. Each cell keeps its own height (a field grows by its message line, a group by
// its validation line); the row takes the tallest cell's and reports the change, so that what
// holds the row can make room. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"

class TLumetrixFieldRow : public fmx::TLayout {
 public:
  explicit TLumetrixFieldRow(TComponent* aOwner) : fmx::TLayout(aOwner) {}

  // Appends a cell: aCell, a child of the row placed by the row from now on, or nullptr for a
  // blank column of that weight.
  void AddCell(fmx::TControl* aCell, float aWeight = 1);
  // The space between neighbouring cells (0).
  void SetGap(float aValue);

  // After the row took a new height, with the change.
  std::function<void(float aGrow)> OnHeightChanged;

 protected:
  void DoRealign() override;

 private:
  struct TCell {
    TWeak<fmx::TControl> Control;
    bool Blank = false;
    float Weight = 1;
  };
  std::vector<TCell> fCells;
  float fGap = 0;
};
