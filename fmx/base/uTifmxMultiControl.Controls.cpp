// The multi-control's control collection: which control occupies which cells, how a new control
// finds its cell, how items move, and how a span that changes makes or gives back room.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fmx/base/uTifmxMultiControl.h"
#include "platform/rtl/SysFormat.h"

using fmx::TControl;

namespace {

using TControlItem = TifmxMultiControl::TControlItem;

bool Contains(const std::vector<TControlItem*>& aItems, const TControlItem* aItem) {
  return std::find(aItems.begin(), aItems.end(), aItem) != aItems.end();
}

// A span change seen along its own direction: "along" runs down the column for a row span and
// along the row for a column span, "across" the other way.
struct TSpanAxis {
  TifmxMultiControl& Grid;
  bool Rows;

  int AlongCount() const { return Rows ? Grid.RowCollection()->Count() : Grid.ColumnCollection()->Count(); }
  int AcrossCount() const { return Rows ? Grid.ColumnCollection()->Count() : Grid.RowCollection()->Count(); }
  int Along(const TControlItem& aItem) const { return Rows ? aItem.Row() : aItem.Column(); }
  int Across(const TControlItem& aItem) const { return Rows ? aItem.Column() : aItem.Row(); }
  int Span(const TControlItem& aItem) const { return Rows ? aItem.RowSpan() : aItem.ColumnSpan(); }
  int ColumnOf(int aAcross, int aAlong) const { return Rows ? aAcross : aAlong; }
  int RowOf(int aAcross, int aAlong) const { return Rows ? aAlong : aAcross; }
  // The item's home cell in the cell order that runs along first.
  int Index(const TControlItem& aItem) const {
    return Rows ? Grid.GetRowSpanIndex(aItem.Column(), aItem.Row()) : Grid.GetColumnSpanIndex(aItem.Column(), aItem.Row());
  }
  void AddAlong() const { Rows ? Grid.AutoAddRow() : Grid.AutoAddColumn(); }
  void AddAcross() const { Rows ? Grid.AutoAddColumn() : Grid.AutoAddRow(); }
  // The expand style under which room is made by moving the controls after the item in that
  // cell order, instead of those below (beside) it.
  TExpandStyle CellOrderStyle() const { return Rows ? TExpandStyle::AddColumns : TExpandStyle::AddRows; }
};

}  // namespace

// --- TControlItem ----------------------------------------------------------------------------

TifmxMultiControl::TControlItem::TControlItem() { PublishedClass(); }

const TPublishedClass& TifmxMultiControl::TControlItem::PublishedClass() {
  using C = TControlItem;
  static const TPublishedClass& published = RegisterPublished<C>(u"TControlItem", [](TPublishedBuilder<C>& p) {
    p.AddClass(u"Control", &C::Control, &C::SetControl)
        .AddInteger(u"Column", &C::Column, &C::SetColumn)
        .AddInteger(u"Row", &C::Row, &C::SetRow)
        .AddInteger(u"ColumnSpan", &C::ColumnSpan, &C::SetColumnSpan)
        .AddInteger(u"RowSpan", &C::RowSpan, &C::SetRowSpan);
  });
  return published;
}

TifmxMultiControl* TifmxMultiControl::TControlItem::MultiControl() const {
  auto* collection = dynamic_cast<TControlCollection*>(Collection());
  return collection ? collection->MultiControl() : nullptr;
}

bool TifmxMultiControl::TControlItem::Holds(const TControl* aControl) const {
  if (!aControl || aControl != FControlIdentity) return false;
  return FControl.Get() != nullptr || Dying(aControl);
}

void TifmxMultiControl::TControlItem::StoreControl(TControl* aValue) {
  FControl = aValue;
  FControlIdentity = aValue;
}

void TifmxMultiControl::TControlItem::SetControl(TControl* aValue) {
  if (aValue == Control()) {
    if (!aValue) FControlIdentity = nullptr;
    return;
  }
  TifmxMultiControl* owner = MultiControl();
  if (owner && aValue == static_cast<TControl*>(owner))
    throw EGridLayoutException(u"ControlItem.Control cannot be set to owning GridPanel");
  StoreControl(aValue);
  Changed(false);
}

void TifmxMultiControl::TControlItem::SetColumn(int aValue) {
  if (aValue == FColumn) return;
  TifmxMultiControl* owner = MultiControl();
  if (!owner || owner->ComponentState().Contains(csLoading)) {
    FColumn = aValue;
    return;
  }
  if (aValue < 0 || aValue >= owner->FColumnCollection->Count()) ColumnOutOfBounds(aValue);
  InternalSetLocation(aValue, FRow, false, true);
}

void TifmxMultiControl::TControlItem::SetRow(int aValue) {
  if (aValue == FRow) return;
  TifmxMultiControl* owner = MultiControl();
  if (!owner || owner->ComponentState().Contains(csLoading)) {
    FRow = aValue;
    return;
  }
  if (aValue < 0 || aValue >= owner->FRowCollection->Count()) RowOutOfBounds(aValue);
  InternalSetLocation(FColumn, aValue, false, true);
}

void TifmxMultiControl::TControlItem::SetLocation(int aColumn, int aRow, bool aPushed) {
  InternalSetLocation(aColumn, aRow, aPushed, true);
}

void TifmxMultiControl::TControlItem::InternalSetLocation(int aColumn, int aRow, bool aPushed, bool aMoveExisting) {
  if (aColumn == FColumn && aRow == FRow) return;
  if (aMoveExisting)
    if (auto* collection = dynamic_cast<TControlCollection*>(Collection()))
      if (TControlItem* current = collection->FindControlItem(aColumn, aRow); current && current != this)
        current->InternalSetLocation(FColumn, FRow, false, false);
  FColumn = aColumn;
  FRow = aRow;
  if (aPushed)
    ++FPushed;
  else if (FPushed > 0)
    --FPushed;
  Changed(false);
}

void TifmxMultiControl::TControlItem::SetColumnSpan(TCellSpan aValue) { ChangeSpan(false, aValue); }

void TifmxMultiControl::TControlItem::SetRowSpan(TCellSpan aValue) { ChangeSpan(true, aValue); }

void TifmxMultiControl::TControlItem::ChangeSpan(bool aRows, TCellSpan aValue) {
  TCellSpan& span = aRows ? FRowSpan : FColumnSpan;
  if (aValue == span) return;
  if (aValue < 1) throw EGridLayoutException(Format(u"'%d' is not a valid span", {aValue}));
  TifmxMultiControl* owner = MultiControl();
  // A design sets spans before its rows and columns may be there: nothing to make room in yet.
  if (!owner || owner->ComponentState().Contains(csLoading)) {
    span = aValue;
    Changed(false);
    return;
  }
  const TSpanAxis axis{*owner, aRows};
  TControlCollection& controls = *owner->FControlCollection;
  const int across = axis.Across(*this), along = axis.Along(*this);
  const int oldSpan = span;
  // The cell at (across, aAlong) as the grid sees it.
  auto at = [&](std::int64_t aAlong) {
    return controls.FindControlItem(axis.ColumnOf(across, int(aAlong)), axis.RowOf(across, int(aAlong)));
  };
  // The other items whose home cell comes after this item's in the cell order, in that order.
  auto itemsAfter = [&]() {
    std::vector<TControlItem*> after;
    const int home = axis.Index(*this);
    for (int i = 0; i < controls.Count(); ++i)
      if (TControlItem* item = controls.Item(i); item != this && axis.Index(*item) > home) after.push_back(item);
    std::stable_sort(after.begin(), after.end(),
                     [&](TControlItem* a, TControlItem* b) { return axis.Index(*a) < axis.Index(*b); });
    return after;
  };
  const bool cellOrder = owner->FExpandStyle == axis.CellOrderStyle();

  owner->BeginUpdate();
  try {
    TNewLocations moves;
    if (aValue < oldSpan) {
      // Give the room back: the controls pushed for it return, up to the first one that was not.
      const int delta = oldSpan - aValue;
      span = aValue;
      if (cellOrder) {
        for (TControlItem* item : itemsAfter()) {
          if (!item->Pushed()) break;
          int column, row;
          if (owner->CellIndexToCell(axis.Index(*item) - delta, column, row))
            moves.AddNewLocation(item, column, row, false);
        }
      } else {
        std::vector<TControlItem*> seen;
        for (std::int64_t a = std::int64_t(along) + oldSpan; a < axis.AlongCount(); ++a) {
          TControlItem* item = at(a);
          if (!item || item == this || Contains(seen, item)) continue;
          if (!item->Pushed()) break;
          seen.push_back(item);
          moves.AddNewLocation(item, axis.ColumnOf(axis.Across(*item), axis.Along(*item) - delta),
                               axis.RowOf(axis.Across(*item), axis.Along(*item) - delta), false);
        }
      }
      moves.ApplyNewLocations();
      owner->RemoveEmptyAutoAddRows();
      owner->RemoveEmptyAutoAddColumns();
    } else {
      // Make room: free cells right after the item count first; what is still missing is taken
      // from the controls that follow, which move on (pushed).
      const std::int64_t wanted = std::int64_t(along) + aValue;  // the first cell after the grown item
      const std::int64_t inGrid = std::min<std::int64_t>(wanted, axis.AlongCount());
      std::int64_t blocked = std::int64_t(along) + oldSpan;
      while (blocked < inGrid && !at(blocked)) ++blocked;
      if (cellOrder) {
        // Room only within the line; the controls after the item in cell order move on, wrapping
        // into the next lines, which are added when a move lands past the last one.
        const std::int64_t needed = std::max<std::int64_t>(0, inGrid - blocked);
        if (needed > 0)
          for (TControlItem* item : itemsAfter()) {
            int column, row;
            if (!owner->CellIndexToCell(int(axis.Index(*item) + needed), column, row)) continue;
            while ((aRows ? column : row) >= axis.AcrossCount()) axis.AddAcross();
            moves.AddNewLocation(item, column, row, true);
          }
      } else {
        // The controls below (beside) the item in its line move on by what is missing; the grid
        // needs lines up to the grown item's end and the moved controls' ends.
        const std::int64_t shift = blocked < inGrid ? wanted - blocked : 0;
        std::int64_t lastNeeded = wanted - 1;
        std::vector<TControlItem*> below;
        if (shift > 0)
          for (std::int64_t a = blocked; a < axis.AlongCount(); ++a) {
            TControlItem* item = at(a);
            if (!item || item == this || Contains(below, item)) continue;
            below.push_back(item);
            lastNeeded = std::max(lastNeeded, axis.Along(*item) + shift + axis.Span(*item) - 1);
          }
        const std::int64_t missing = lastNeeded + 1 - axis.AlongCount();
        if (missing > 0) {
          if (owner->FExpandStyle == TExpandStyle::FixedSize) CannotExpand();
          for (std::int64_t i = 0; i < missing; ++i) axis.AddAlong();
        }
        for (TControlItem* item : below) {
          const int newAlong = int(axis.Along(*item) + shift);
          moves.AddNewLocation(item, axis.ColumnOf(axis.Across(*item), newAlong),
                               axis.RowOf(axis.Across(*item), newAlong), true);
        }
      }
      moves.ApplyNewLocations();
      span = aValue;
    }
    Changed(false);
  } catch (...) {
    owner->EndUpdate();
    throw;
  }
  owner->EndUpdate();
}

void TifmxMultiControl::TControlItem::Assign(TPersistent* aSource) {
  auto* source = dynamic_cast<TControlItem*>(aSource);
  if (!source) {
    fmx::TCollectionItem::Assign(aSource);
    return;
  }
  FControl = source->FControl;
  FControlIdentity = source->FControlIdentity;
  FRow = source->FRow;
  FColumn = source->FColumn;
  Changed(false);
}

void TifmxMultiControl::TControlItem::BeforeDestruction() {
  if (TControl* control = Control()) {
    TifmxMultiControl* owner = MultiControl();
    if (owner && !owner->IsSettling()) {
      // Let go of it first: leaving the parent must not find this item again.
      StoreControl(nullptr);
      control->SetParent(nullptr);
      control->Free();
    }
  }
  fmx::TCollectionItem::BeforeDestruction();
}

// --- TControlCollection ----------------------------------------------------------------------

TifmxMultiControl::TControlCollection::TControlCollection(TifmxMultiControl* aOwner)
    : fmx::TOwnedCollection<TControlItem>(aOwner), FMultiControl(aOwner), FTag(CreateTag()) {}

TifmxMultiControl::TControlItem* TifmxMultiControl::TControlCollection::Add() {
  TControlItem* item = fmx::TOwnedCollection<TControlItem>::Add();
  FTag->Dirty();
  return item;
}

void TifmxMultiControl::TControlCollection::AddControl(TControl* aControl, int aColumn, int aRow) {
  if (!aControl || FindIndex(aControl) >= 0) return;
  PlaceInCell(fmx::TOwnedCollection<TControlItem>::Add(), aControl, aColumn, aRow);
  FTag->Dirty();
}

void TifmxMultiControl::TControlCollection::PlaceInCell(TControlItem* aItem, TControl* aControl, int aColumn,
                                                        int aRow) {
  // Any negative wish means "anywhere", as -1 does.
  aColumn = std::max(aColumn, -1);
  aRow = std::max(aRow, -1);
  auto isFree = [this](int aCol, int aR) { return !FindControlItem(aCol, aR); };
  try {
    aItem->SetControl(aControl);
    aItem->FColumn = -1;
    aItem->FRow = -1;
    for (;;) {
      const int rows = FMultiControl->FRowCollection->Count(), columns = FMultiControl->FColumnCollection->Count();
      int column = aColumn, row = aRow;
      bool placed = false;
      if (column >= 0 && row < 0) {
        for (int r = 0; r < rows && !placed; ++r)
          if (isFree(column, r)) row = r, placed = true;
        if (!placed) column = -1;
      }
      if (!placed && row >= 0 && column < 0) {
        for (int c = 0; c < columns && !placed; ++c)
          if (isFree(c, row)) column = c, placed = true;
        if (!placed) row = -1;
      }
      if (!placed && column >= 0 && row >= 0) {
        placed = isFree(column, row);
        if (!placed) column = row = -1;
      }
      for (int r = 0; r < rows && !placed; ++r)
        for (int c = 0; c < columns && !placed; ++c)
          if (isFree(c, r)) column = c, row = r, placed = true;
      if (placed) {
        aItem->FColumn = column;
        aItem->FRow = row;
        aItem->Changed(false);
        return;
      }
      // No cell: the grid grows and the same wishes are tried again. A grid without columns
      // (rows) gains one first, else adding rows (columns) would never make a cell.
      switch (FMultiControl->FExpandStyle) {
        case TExpandStyle::AddRows:
          columns == 0 ? FMultiControl->AutoAddColumn() : FMultiControl->AutoAddRow();
          break;
        case TExpandStyle::AddColumns:
          rows == 0 ? FMultiControl->AutoAddRow() : FMultiControl->AutoAddColumn();
          break;
        case TExpandStyle::FixedSize:
          // A control being designed stays unplaced.
          if (!aControl->ComponentState().Contains(csDesigning)) CannotExpand();
          return;
      }
    }
  } catch (...) {
    aItem->StoreControl(nullptr);
    throw;
  }
}

void TifmxMultiControl::TControlCollection::RemoveControl(TControl* aControl) {
  for (int i = Count() - 1; i >= 0; --i)
    if (TControlItem* item = Item(i); item->Holds(aControl)) {
      // Emptied first, so that deleting the item does not free the control.
      item->StoreControl(nullptr);
      Delete(i);
      break;
    }
  FTag->Dirty();
}

TifmxMultiControl::TControlItem* TifmxMultiControl::TControlCollection::FindControlItem(int aColumn, int aRow) const {
  for (int i = 0; i < Count(); ++i) {
    TControlItem* item = Item(i);
    // In 64 bits: a span may reach to the largest integer.
    if (aColumn >= item->FColumn && std::int64_t(aColumn) < std::int64_t(item->FColumn) + item->FColumnSpan &&
        aRow >= item->FRow && std::int64_t(aRow) < std::int64_t(item->FRow) + item->FRowSpan)
      return item;
  }
  return nullptr;
}

TifmxMultiControl::TControlItem* TifmxMultiControl::TControlCollection::GetControlItem(int aColumn, int aRow) {
  FTag->Consume();
  return FindControlItem(aColumn, aRow);
}

TControl* TifmxMultiControl::TControlCollection::GetControl(int aColumn, int aRow) {
  TControlItem* item = GetControlItem(aColumn, aRow);
  return item ? item->Control() : nullptr;
}

int TifmxMultiControl::TControlCollection::FindIndex(const TControl* aControl) const {
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Holds(aControl)) return i;
  return -1;
}

int TifmxMultiControl::TControlCollection::IndexOf(TControl* aControl) {
  FTag->Consume();
  return FindIndex(aControl);
}

void TifmxMultiControl::TControlCollection::SetControl(int aColumn, int aRow, TControl* aValue) {
  if (aColumn < 0 || aColumn >= FMultiControl->FColumnCollection->Count()) ColumnOutOfBounds(aColumn);
  if (aRow < 0 || aRow >= FMultiControl->FRowCollection->Count()) RowOutOfBounds(aRow);
  FTag->Dirty();
  const int index = FindIndex(aValue);
  if (index < 0) {
    AddControl(aValue, aColumn, aRow);
    return;
  }
  // Straight to the cell, nothing else moves; the layout follows.
  TControlItem* item = Item(index);
  if (item->FColumn == aColumn && item->FRow == aRow) return;
  item->FColumn = aColumn;
  item->FRow = aRow;
  item->Changed(false);
}

TifmxMultiControl::TControlItem* TifmxMultiControl::TControlCollection::Items(int aIndex) {
  FTag->Consume();
  return Item(aIndex);
}

void TifmxMultiControl::TControlCollection::SetItem(int aIndex, TControlItem* aValue) {
  Item(aIndex)->Assign(aValue);
  FTag->Dirty();
}

void TifmxMultiControl::TControlCollection::Update(fmx::TCollectionItem* /*aItem*/) {
  // Every change of an item (a move, a span, its control) changes the grid that autoruns read.
  FTag->Dirty();
  FMultiControl->FRecalcCellSizes = true;
  FMultiControl->Realign();
}

// --- TNewLocations ---------------------------------------------------------------------------

int TifmxMultiControl::TNewLocations::AddNewLocation(TControlItem* aControlItem, int aColumn, int aRow,
                                                     bool aPushed) {
  if (FCount == int(FLocations.size())) FLocations.resize(FLocations.size() + 10);
  FLocations[size_t(FCount)] = {aControlItem, aColumn, aRow, aPushed};
  return FCount++;
}

void TifmxMultiControl::TNewLocations::ApplyNewLocations() {
  for (int i = 0; i < FCount; ++i) {
    const TNewLocationRec& location = FLocations[size_t(i)];
    location.ControlItem->InternalSetLocation(location.NewColumn, location.NewRow, location.Pushed, false);
  }
}
