/*
 * Breaks the shown cells into lines, places them and fits the row's height to the result. Adding a
 * cell, changing the gap or a cell's resize asks for a realign; DoRealign then fills each line as
 * far as FitSideBySide allows and hands it to PlaceLine. Both take their widths from ShareOf, so
 * the test and the placement agree.
 */
#include "app/uLumetrixFieldRow.h"

#include <algorithm>
#include <cmath>

void TLumetrixFieldRow::AddCell(fmx::TControl* aCell, float aWeight, float aLeastWidth) {
  // Blank is stored apart because the weak Control also reads null once its control is destroyed;
  // such a cell is skipped, while a blank column keeps its place.
  fCells.push_back({aCell, aCell == nullptr, std::max(0.0f, aWeight), std::max(0.0f, aLeastWidth)});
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

std::vector<const TLumetrixFieldRow::TCell*> TLumetrixFieldRow::ShownCells() const {
  std::vector<const TCell*> shown;
  // The pointers lead into fCells and hold only until AddCell appends again.
  for (const TCell& cell : fCells) {
    const fmx::TControl* control = cell.Control.Get();
    if (cell.Blank || (control && control->Visible())) shown.push_back(&cell);
  }
  return shown;
}

TLumetrixFieldRow::TShare TLumetrixFieldRow::ShareOf(const std::vector<const TCell*>& aCells) const {
  float fixed = 0, weights = 0;
  for (const TCell* cell : aCells) {
    weights += cell->Weight;
    if (cell->Weight == 0 && cell->Control.Get()) fixed += cell->Control.Get()->Width();
  }
  // Needs at least one cell, as the unsigned size less one would wrap. A width of 400 with one
  // fixed cell of 80 and two gaps of 10 leaves 300; the result is negative when the fixed cells do
  // not fit.
  return {Width() - fixed - fGap * float(aCells.size() - 1), weights};
}

bool TLumetrixFieldRow::FitSideBySide(const std::vector<const TCell*>& aCells) const {
  const auto [shared, weights] = ShareOf(aCells);
  if (shared < 0) return false;
  for (const TCell* cell : aCells)
    if (cell->Weight > 0 && shared * cell->Weight / weights < cell->LeastWidth - 0.5f) return false;
  return true;
}

float TLumetrixFieldRow::PlaceLine(const std::vector<const TCell*>& aCells, float aTop) const {
  const auto [room, weights] = ShareOf(aCells);
  // A cell alone on its line is placed even if it does not fit, so the room can be negative here.
  const float shared = std::max(0.0f, room);
  float x = 0, height = 0;
  for (const TCell* cell : aCells) {
    fmx::TControl* control = cell->Control.Get();
    const float width = cell->Weight > 0 ? shared * cell->Weight / weights : control ? control->Width() : 0;
    if (control) {
      control->SetBounds(x, aTop, width, control->Height());
      height = std::max(height, control->Height());
    }
    x += width + fGap;
  }
  return height;
}

void TLumetrixFieldRow::DoRealign() {
  const std::vector<const TCell*> shown = ShownCells();
  if (shown.empty()) return;
  // The cells in order, as many to a line as fit side by side; a line of blank columns only
  // takes no room.
  std::vector<std::vector<const TCell*>> lines(1);
  for (const TCell* cell : shown) {
    std::vector<const TCell*> wider = lines.back();
    wider.push_back(cell);
    // The first cell is accepted untested, so no line stays empty however narrow the row is.
    if (lines.back().empty() || FitSideBySide(wider))
      lines.back() = std::move(wider);
    else
      lines.push_back({cell});
  }
  float top = 0, height = 0;
  int count = 0;
  for (const auto& line : lines) {
    const float lineHeight = PlaceLine(line, count > 0 ? top + fGap : top);
    if (lineHeight <= 0) continue;
    // Lines of 40 and 30 with a gap of 8 end at 40 and 78.
    top = (count > 0 ? top + fGap : top) + lineHeight;
    height = top;
    ++count;
  }
  fLineCount = std::max(1, count);
  const float grow = height - Height();
  // Ignoring changes under half a unit lets a layout pass that follows SetHeight settle instead of
  // resizing again.
  if (height <= 0 || std::fabs(grow) < 0.5f) return;
  SetHeight(height);
  if (OnHeightChanged) OnHeightChanged(grow);
}
