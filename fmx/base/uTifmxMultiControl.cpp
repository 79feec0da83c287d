#include "fmx/base/uTifmxMultiControl.h"

#include <algorithm>
#include <vector>

#include "platform/fmx/FmxControl.h"
#include "platform/rtl/SysFormat.h"

using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;

TifmxMultiControl::TifmxMultiControl(TComponent* aOwner) : fmx::TStyledControl(aOwner) {
  PublishedClass();
  FRowCollection = Create<TRowCollection>(this);
  FColumnCollection = Create<TColumnCollection>(this);
  FControlCollection = Create<TControlCollection>(this);
  for (TCellCollection* cells : {static_cast<TCellCollection*>(FRowCollection), static_cast<TCellCollection*>(FColumnCollection)}) {
    cells->BeginUpdate();
    cells->Add();
    cells->Add();
    cells->EndUpdate();
  }
}

TifmxMultiControl::~TifmxMultiControl() {
  // Also when deleted without Free: items going with the collection must not free controls.
  Destroying();
  FControlCollection->Free();
  FColumnCollection->Free();
  FRowCollection->Free();
}

const TPublishedClass& TifmxMultiControl::PublishedClass() {
  using C = TifmxMultiControl;
  static const TPublishedClass& published = RegisterPublished<C>(u"TifmxMultiControl", [](TPublishedBuilder<C>& p) {
    p.AddClass(u"ColumnCollection", &C::ColumnCollection, &C::SetColumnCollection)
        .AddClass(u"ControlCollection", &C::ControlCollection, &C::SetControlCollection)
        .AddClass(u"RowCollection", &C::RowCollection, &C::SetRowCollection)
        .AddEnum(u"ExpandStyle", TEnumInfo{u"TExpandStyle", {u"AddRows", u"AddColumns", u"FixedSize"}},
                 &C::ExpandStyle, &C::SetExpandStyle);
  });
  return published;
}

void TifmxMultiControl::SetRowCollection(TRowCollection* aValue) { FRowCollection->Assign(aValue); }

void TifmxMultiControl::SetColumnCollection(TColumnCollection* aValue) { FColumnCollection->Assign(aValue); }

void TifmxMultiControl::SetControlCollection(TControlCollection* aValue) { FControlCollection->Assign(aValue); }

bool TifmxMultiControl::IsSettling() const {
  const TComponentState state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csDestroying) || IsUpdating();
}

void TifmxMultiControl::ColumnOutOfBounds(int aColumn) {
  throw EGridLayoutException(Format(u"Column index, %d, out of bounds", {aColumn}));
}

void TifmxMultiControl::RowOutOfBounds(int aRow) {
  throw EGridLayoutException(Format(u"Row index, %d, out of bounds", {aRow}));
}

void TifmxMultiControl::CannotExpand() {
  throw EGridLayoutException(u"Cannot add columns or rows when ExpandStyle is TExpandStyle.FixedSize");
}

// --- Cells -----------------------------------------------------------------------------------

int TifmxMultiControl::CellCount() const { return FRowCollection->Count() * FColumnCollection->Count(); }

TPointF TifmxMultiControl::GetCellSizes(int aColumn, int aRow) const {
  return {FColumnCollection->Items(aColumn)->Size(), FRowCollection->Items(aRow)->Size()};
}

TRectF TifmxMultiControl::GetCellRect(int aColumn, int aRow) const {
  const TPointF size = GetCellSizes(aColumn, aRow);
  float left = 0, top = 0;
  for (int i = 0; i < aColumn; ++i) left += FColumnCollection->Items(i)->Size();
  for (int i = 0; i < aRow; ++i) top += FRowCollection->Items(i)->Size();
  return {left, top, left + size.X, top + size.Y};
}

bool TifmxMultiControl::CellIndexToCell(int aIndex, int& aColumn, int& aRow) const {
  const int rows = FRowCollection->Count(), columns = FColumnCollection->Count();
  if (rows == 0 || columns == 0) {
    aColumn = aRow = -1;
    return false;
  }
  if (FExpandStyle == TExpandStyle::AddRows) {
    aRow = aIndex / columns;
    aColumn = aIndex % columns;
  } else {
    aColumn = aIndex / rows;
    aRow = aIndex % rows;
  }
  return true;
}

int TifmxMultiControl::GetRowSpanIndex(int aColumn, int aRow) const { return aRow + aColumn * FRowCollection->Count(); }

int TifmxMultiControl::GetColumnSpanIndex(int aColumn, int aRow) const {
  return aColumn + aRow * FColumnCollection->Count();
}

bool TifmxMultiControl::IsColumnEmpty(int aColumn) const {
  if (aColumn < 0 || aColumn >= FColumnCollection->Count()) ColumnOutOfBounds(aColumn);
  for (int row = 0; row < FRowCollection->Count(); ++row)
    if (TControlItem* item = FControlCollection->FindControlItem(aColumn, row); item && item->Control()) return false;
  return true;
}

bool TifmxMultiControl::IsRowEmpty(int aRow) const {
  if (aRow < 0 || aRow >= FRowCollection->Count()) RowOutOfBounds(aRow);
  for (int column = 0; column < FColumnCollection->Count(); ++column)
    if (TControlItem* item = FControlCollection->FindControlItem(column, aRow); item && item->Control()) return false;
  return true;
}

void TifmxMultiControl::UpdateControlsColumn(int aColumn) {
  FControlCollection->BeginUpdate();
  try {
    for (int i = 0; i < FControlCollection->Count(); ++i)
      if (TControlItem* item = FControlCollection->Item(i); item->FColumn > aColumn) {
        --item->FColumn;
        item->Changed(false);
      }
  } catch (...) {
    FControlCollection->EndUpdate();
    throw;
  }
  FControlCollection->EndUpdate();
}

void TifmxMultiControl::UpdateControlsRow(int aRow) {
  FControlCollection->BeginUpdate();
  try {
    for (int i = 0; i < FControlCollection->Count(); ++i)
      if (TControlItem* item = FControlCollection->Item(i); item->FRow > aRow) {
        --item->FRow;
        item->Changed(false);
      }
  } catch (...) {
    FControlCollection->EndUpdate();
    throw;
  }
  FControlCollection->EndUpdate();
}

void TifmxMultiControl::AutoAddColumn() { FColumnCollection->Add()->FAutoAdded = true; }

void TifmxMultiControl::AutoAddRow() { FRowCollection->Add()->FAutoAdded = true; }

void TifmxMultiControl::RemoveEmptyAutoAddColumns() {
  for (int i = FColumnCollection->Count() - 1; i >= 0; --i) {
    if (!FColumnCollection->Items(i)->AutoAdded() || !IsColumnEmpty(i)) break;
    FColumnCollection->Delete(i);
  }
}

void TifmxMultiControl::RemoveEmptyAutoAddRows() {
  for (int i = FRowCollection->Count() - 1; i >= 0; --i) {
    if (!FRowCollection->Items(i)->AutoAdded() || !IsRowEmpty(i)) break;
    FRowCollection->Delete(i);
  }
}

// --- Layout ----------------------------------------------------------------------------------

void TifmxMultiControl::Resize() {
  FRecalcCellSizes = true;
  if (ComponentState().Contains(csDesigning) && Controls().empty()) Realign();
  fmx::TStyledControl::Resize();
}

void TifmxMultiControl::DoRealign() {
  // Placing the controls must not start another pass of this one.
  const bool wasDisabled = DisableAlign();
  SetDisableAlign(true);
  try {
    if (Root()) ApplyStyleLookup();
    // The style's root and any child that has no cell follow the platform's rule.
    std::vector<TControl*> others;
    for (TControl* control : Controls())
      if (FControlCollection->FindIndex(control) < 0) others.push_back(control);
    fmx::AlignObjects(others, Padding().PaddingRect(LocalRect()), LocalRect(), FLastAlignSize);
    if (FRecalcCellSizes) RecalcCellDimensions(LocalRect());
    if (!Controls().empty())
      PlaceControls();
    else if (ComponentState().Contains(csDesigning))
      Repaint();
  } catch (...) {
    SetDisableAlign(wasDisabled);
    throw;
  }
  SetDisableAlign(wasDisabled);
}

void TifmxMultiControl::PlaceControls() {
  const int rows = FRowCollection->Count(), columns = FColumnCollection->Count();
  const TRectF local = LocalRect();
  const TRectF padding = Padding().Rect();
  float y = local.Top + LabelBand;
  for (int row = 0; row < rows; ++row) {
    const float rowSize = FRowCollection->Items(row)->Size();
    float x = local.Left;
    for (int column = 0; column < columns; ++column) {
      const float columnSize = FColumnCollection->Items(column)->Size();
      for (int i = 0; i < FControlCollection->Count(); ++i) {
        TControlItem* item = FControlCollection->Item(i);
        TControl* control = item->Control();
        if (item->FColumn != column || item->FRow != row || !control) continue;
        TRectF cell{x, y, x + columnSize, y + rowSize};
        for (int k = column + 1; k < columns && k - column < item->FColumnSpan; ++k)
          cell.Right += FColumnCollection->Items(k)->Size();
        for (int k = row + 1; k < rows && k - row < item->FRowSpan; ++k) cell.Bottom += FRowCollection->Items(k)->Size();
        cell.Left += padding.Left + 1;
        cell.Top += padding.Top + 1;
        cell.Right -= padding.Right + 1;
        cell.Bottom -= padding.Bottom + 1;
        ArrangeControlInCell(control, cell);
      }
      x += columnSize;
    }
    y += rowSize;
  }
}

void TifmxMultiControl::ArrangeControlInCell(TControl* aControl, const TRectF& aCellRect) {
  if (aControl->Align() != fmx::TAlignLayout::None) {
    fmx::TSizeF noEarlierSize;
    fmx::AlignObjects({aControl}, aCellRect, aCellRect, noEarlierSize);
    return;
  }
  // One direction of the anchor rule in a cell: at the start edge, at the end edge or centred,
  // never before the start, and never larger than the cell.
  auto place = [](bool aToStart, bool aToEnd, float aStart, float aEnd, float aSize, float& aPos, float& aLength) {
    if (aToStart && !aToEnd)
      aPos = aStart;
    else if (aToEnd && !aToStart)
      aPos = std::max(aStart, aEnd - aSize);
    else
      aPos = std::max(aStart, aStart + (aEnd - aStart - aSize) / 2);
    aLength = std::min(aEnd - aStart, aSize);
  };
  const fmx::TAnchors anchors = aControl->Anchors();
  float x, y, w, h;
  place(anchors.Contains(fmx::akLeft), anchors.Contains(fmx::akRight), aCellRect.Left, aCellRect.Right,
        aControl->Width(), x, w);
  place(anchors.Contains(fmx::akTop), anchors.Contains(fmx::akBottom), aCellRect.Top, aCellRect.Bottom,
        aControl->Height(), y, h);
  aControl->SetBounds(x, y, w, h);
}
