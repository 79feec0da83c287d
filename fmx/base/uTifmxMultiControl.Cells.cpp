// The multi-control's rows and columns: their items, their collections and how they share the
// control's size.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fmx/base/uTifmxMultiControl.h"
#include "platform/rtl/SysCurrency.h"

// --- Sizes -----------------------------------------------------------------------------------

void TifmxMultiControl::ShareLength(float aLength, const fmx::TCollection& aItems) {
  std::vector<TCellItem*> items;
  for (int i = 0; i < aItems.Count(); ++i) items.push_back(static_cast<TCellItem*>(aItems.Items(i)));
  // Round(r x (L / R)), halves to the even integer; in double, as the platform divides a Single
  // by an Integer.
  auto share = [](int aRatio, double aLength, std::int64_t aRatios) -> float {
    return aRatios == 0 ? 0.f : float(Round(aRatio * (aLength / double(aRatios))));
  };
  std::int64_t ratios = 0;
  for (const TCellItem* item : items) ratios += item->Ratio();
  std::vector<float> shares;
  std::vector<bool> clamped;
  double minimums = 0;
  std::int64_t freeRatios = 0;
  for (const TCellItem* item : items) {
    shares.push_back(share(item->Ratio(), aLength, ratios));
    clamped.push_back(shares.back() < float(item->MinSize()));
    if (clamped.back())
      minimums += item->MinSize();
    else
      freeRatios += item->Ratio();
  }
  const bool allClamped = std::find(clamped.begin(), clamped.end(), false) == clamped.end();
  for (size_t i = 0; i < items.size(); ++i) {
    TCellItem* item = items[i];
    if (allClamped)
      item->FSize = shares[i];
    else
      item->FSize = clamped[i] ? float(item->MinSize()) : share(item->Ratio(), aLength - minimums, freeRatios);
  }
}

void TifmxMultiControl::RecalcCellDimensions(const fmx::TRectF& aRect) {
  // A control lower than the label band has no room for its rows, not less than none.
  ShareLength(std::max(0.f, aRect.Width()), *FColumnCollection);
  ShareLength(std::max(0.f, aRect.Height() - LabelBand), *FRowCollection);
  FRecalcCellSizes = false;
}

// --- TCellItem -------------------------------------------------------------------------------

TifmxMultiControl::TCellItem::TCellItem() { PublishedClass(); }

const TPublishedClass& TifmxMultiControl::TCellItem::PublishedClass() {
  using C = TCellItem;
  static const TPublishedClass& published = RegisterPublished<C>(u"TCellItem", [](TPublishedBuilder<C>& p) {
    p.AddInteger(u"Ratio", &C::Ratio, &C::SetRatio).AddInteger(u"MinSize", &C::MinSize, &C::SetMinSize);
  });
  return published;
}

void TifmxMultiControl::TCellItem::SetRatio(int aValue) {
  if (aValue == FRatio) return;
  FRatio = aValue;
  Changed(false);
}

void TifmxMultiControl::TCellItem::SetMinSize(int aValue) {
  if (aValue == FMinSize) return;
  FMinSize = aValue;
  Changed(false);
}

void TifmxMultiControl::TCellItem::Assign(TPersistent* aSource) {
  auto* source = dynamic_cast<TCellItem*>(aSource);
  if (!source) {
    fmx::TCollectionItem::Assign(aSource);
    return;
  }
  FRatio = source->FRatio;
  FMinSize = source->FMinSize;
  FSize = source->FSize;
}

// --- TCellCollection -------------------------------------------------------------------------

TifmxMultiControl::TCellCollection::TCellCollection(TifmxMultiControl* aOwner, fmx::TCollectionItemFactory aItemClass)
    : fmx::TOwnedCollection<TCellItem>(aOwner, aItemClass), FMultiControl(aOwner) {}

String TifmxMultiControl::TCellCollection::GetAttr(int aIndex) const {
  switch (aIndex) {
    case 0:
      return u"Member";
    case 1:
      return u"Ratio";
    case 2:
      return u"Min Size";
    default:
      return {};
  }
}

String TifmxMultiControl::TCellCollection::GetItemAttr(int aIndex, int aItemIndex) const {
  switch (aIndex) {
    case 0:
      return MemberName() + IntToStr(aItemIndex);
    case 1:
      return IntToStr(Items(aItemIndex)->Ratio());
    case 2:
      return IntToStr(Items(aItemIndex)->MinSize());
    default:
      return {};
  }
}

void TifmxMultiControl::TCellCollection::Update(fmx::TCollectionItem* /*aItem*/) {
  FMultiControl->FRecalcCellSizes = true;
  FMultiControl->Realign();
  if (FMultiControl->ComponentState().Contains(csDesigning)) FMultiControl->Repaint();
}

// --- Rows and columns ------------------------------------------------------------------------

TifmxMultiControl::TRowCollection::TRowCollection(TifmxMultiControl* aOwner)
    : TCellCollection(aOwner, &fmx::NewCollectionItem<TRowItem>) {}

void TifmxMultiControl::TRowCollection::Notify(fmx::TCollectionItem* aItem, fmx::TCollectionNotification aAction) {
  TCellCollection::Notify(aItem, aAction);
  if (aAction != fmx::TCollectionNotification::cnExtracting || FMultiControl->IsSettling()) return;
  const int row = aItem->Index();
  if (!FMultiControl->IsRowEmpty(row)) throw EGridLayoutException(u"Cannot delete a row that contains controls");
  FMultiControl->UpdateControlsRow(row);
}

TifmxMultiControl::TColumnCollection::TColumnCollection(TifmxMultiControl* aOwner)
    : TCellCollection(aOwner, &fmx::NewCollectionItem<TColumnItem>) {}

void TifmxMultiControl::TColumnCollection::Notify(fmx::TCollectionItem* aItem,
                                                  fmx::TCollectionNotification aAction) {
  TCellCollection::Notify(aItem, aAction);
  if (aAction != fmx::TCollectionNotification::cnExtracting || FMultiControl->IsSettling()) return;
  const int column = aItem->Index();
  if (!FMultiControl->IsColumnEmpty(column))
    throw EGridLayoutException(u"Cannot delete a column that contains controls");
  FMultiControl->UpdateControlsColumn(column);
}
