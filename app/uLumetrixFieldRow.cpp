#include "app/uLumetrixFieldRow.h"

#include <algorithm>
#include <cmath>

void TLumetrixFieldRow::AddCell(fmx::TControl* aCell, float aWeight) {
  fCells.push_back({aCell, aCell == nullptr, std::max(0.0f, aWeight)});
  if (aCell) {
    aCell->SetAlign(fmx::TAlignLayout::None);
    // A cell's own new height (a message line shown or gone) lays the row out again.
    aCell->OnResized = [this](TObject*) { Realign(); };
  }
  Realign();
}

void TLumetrixFieldRow::SetGap(float aValue) {
  if (aValue == fGap) return;
  fGap = aValue;
  Realign();
}

void TLumetrixFieldRow::DoRealign() {
  float fixed = 0, weights = 0;
  int count = 0;
  for (const TCell& cell : fCells) {
    const fmx::TControl* control = cell.Control.Get();
    if (!cell.Blank && (!control || !control->Visible())) continue;
    ++count;
    weights += cell.Weight;
    if (cell.Weight == 0 && control) fixed += control->Width();
  }
  if (count == 0) return;
  const float shared = std::max(0.0f, Width() - fixed - fGap * float(count - 1));
  float x = 0, height = 0;
  for (const TCell& cell : fCells) {
    fmx::TControl* control = cell.Control.Get();
    if (!cell.Blank && (!control || !control->Visible())) continue;
    const float width = cell.Weight > 0 ? shared * cell.Weight / weights : control ? control->Width() : 0;
    if (control) {
      control->SetBounds(x, 0, width, control->Height());
      height = std::max(height, control->Height());
    }
    x += width + fGap;
  }
  const float grow = height - Height();
  if (height <= 0 || std::fabs(grow) < 0.5f) return;
  SetHeight(height);
  if (OnHeightChanged) OnHeightChanged(grow);
}
