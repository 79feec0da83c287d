// The multi-control's rows and columns: their items, their collections and how they share the
// control's size.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fmx/base/uTiCellCollection.h"
#include "fmx/base/uTifmxMultiControl.h"

// --- Sizes -----------------------------------------------------------------------------------

void TifmxMultiControl::ShareLength(float aLength, const fmx::TCollection& aItems) {
  // Both row and column collections come through here. The casts are unchecked, so aItems must
  // hold only TCellItem descendants. The cells are gathered in item order, which lets sizes[i] go
  // back to item i.
  std::vector<TiCellSizes::TCell> cells;
  for (int i = 0; i < aItems.Count(); ++i) {
    const auto* item = static_cast<const TCellItem*>(aItems.Items(i));
    cells.push_back({item->Ratio(), item->MinSize()});
  }
  const std::vector<float> sizes = TiCellSizes::Share(cells, aLength, TiCellSizes::TMinimumRule::UnlessAllBelow);
  // FSize is written directly, without Changed: a change notice would reach Update, which marks
  // the sizes stale again and realigns in the middle of the calculation.
  for (int i = 0; i < aItems.Count(); ++i) static_cast<TCellItem*>(aItems.Items(i))->FSize = sizes[size_t(i)];
}

// Columns share the full width, while rows share only the height left after the label band.
void TifmxMultiControl::RecalcCellDimensions(const fmx::TRectF& aRect) {
  // A control lower than the label band has no room for its rows, not less than none.
  ShareLength(std::max(0.f, aRect.Width()), *FColumnCollection);
  ShareLength(std::max(0.f, aRect.Height() - LabelBand), *FRowCollection);
  // Cleared last, so if either share throws, the sizes still count as stale.
  FRecalcCellSizes = false;
}

// --- TCellItem -------------------------------------------------------------------------------

TifmxMultiControl::TCellItem::TCellItem() { PublishedClass(); }

const TPublishedClass& TifmxMultiControl::TCellItem::PublishedClass() {
  // The static registers the class once, on the first call. The builder is empty because this
  // class publishes nothing beyond what TiCellItem does.
  static const TPublishedClass& published =
      RegisterPublished<TCellItem, TiCellItem>(u"TCellItem", [](TPublishedBuilder<TCellItem>&) {});
  return published;
}

void TifmxMultiControl::TCellItem::Assign(TPersistent* aSource) {
  TiCellItem::Assign(aSource);
  // A source of another class leaves the calculated size as it was.
  if (auto* source = dynamic_cast<TCellItem*>(aSource)) FSize = source->FSize;
}

// --- TCellCollection -------------------------------------------------------------------------

TifmxMultiControl::TCellCollection::TCellCollection(TifmxMultiControl* aOwner, fmx::TCollectionItemFactory aItemClass)
    : fmx::TOwnedCollection<TCellItem>(aOwner, aItemClass), FMultiControl(aOwner) {}

String TifmxMultiControl::TCellCollection::GetItemAttr(int aIndex, int aItemIndex) const {
  const TCellItem* item = Items(aItemIndex);
  // The name passed is built from the zero-based index: item 2 gets MemberName() followed by "2".
  return TiCellSizes::ItemAttr(aIndex, MemberName() + IntToStr(aItemIndex), item->Ratio(), item->MinSize());
}

void TifmxMultiControl::TCellCollection::Update(fmx::TCollectionItem* /*aItem*/) {
  // Set before Realign, so that a layout run from there already finds the sizes marked stale.
  FMultiControl->FRecalcCellSizes = true;
  FMultiControl->Realign();
  if (FMultiControl->ComponentState().Contains(csDesigning)) FMultiControl->Repaint();
}

// --- Rows and columns ------------------------------------------------------------------------

TifmxMultiControl::TRowCollection::TRowCollection(TifmxMultiControl* aOwner)
    : TCellCollection(aOwner, &fmx::NewCollectionItem<TRowItem>) {}

void TifmxMultiControl::TRowCollection::Notify(fmx::TCollectionItem* aItem, fmx::TCollectionNotification aAction) {
  TCellCollection::Notify(aItem, aAction);
  // Only an extraction outside settling is checked; other notifications end with the inherited
  // handling.
  if (aAction != fmx::TCollectionNotification::cnExtracting || FMultiControl->IsSettling()) return;
  const int row = aItem->Index();
  // The check comes before UpdateControlsRow, so refusing an occupied row throws before the
  // remaining controls' rows are touched.
  if (!FMultiControl->IsRowEmpty(row)) throw EGridLayoutException(u"Cannot delete a row that contains controls");
  FMultiControl->UpdateControlsRow(row);
}

TifmxMultiControl::TColumnCollection::TColumnCollection(TifmxMultiControl* aOwner)
    : TCellCollection(aOwner, &fmx::NewCollectionItem<TColumnItem>) {}

void TifmxMultiControl::TColumnCollection::Notify(fmx::TCollectionItem* aItem,
                                                  fmx::TCollectionNotification aAction) {
  TCellCollection::Notify(aItem, aAction);
  if (aAction != fmx::TCollectionNotification::cnExtracting || FMultiControl->IsSettling()) return;
  // Read once, so the emptiness check and the update that follows it use the same column number.
  const int column = aItem->Index();
  if (!FMultiControl->IsColumnEmpty(column))
    throw EGridLayoutException(u"Cannot delete a column that contains controls");
  FMultiControl->UpdateControlsColumn(column);
}
