/*
 * Divides a length among cells by their ratios while honouring minimum sizes, and caches the
 * result for a collection of such cells. Changes to an item, to the collection or to the full size
 * only mark the cache stale; the next read of the widths gathers all ratios and minimums and
 * shares the length anew.
 */
#include "fmx/base/uTiCellCollection.h"

#include <algorithm>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysString.h"

// --- Sharing -------------------------------------------------------------------------------

std::vector<float> TiCellSizes::Share(const std::vector<TCell>& aCells, double aLength, TMinimumRule aRule) {
  // In double, as the platform divides a Single by an Integer.
  auto share = [](int aRatio, double aLength, std::int64_t aRatios) -> float {
    // Ratios that add up to zero give 0 rather than a division by zero. Each share is rounded on
    // its own, so the sum can miss the length: three cells of ratio 1 over 100 get 33 each, 99 in
    // all.
    return aRatios == 0 ? 0.f : float(Round(aRatio * (aLength / double(aRatios))));
  };
  std::int64_t ratios = 0;
  for (const TCell& cell : aCells) ratios += cell.Ratio;
  std::vector<float> shares;
  std::vector<bool> below;
  double minimums = 0;
  std::int64_t belowRatios = 0;
  for (const TCell& cell : aCells) {
    shares.push_back(share(cell.Ratio, aLength, ratios));
    // The rounded share is what is compared, and a share equal to the minimum does not count as
    // below.
    below.push_back(shares.back() < float(cell.MinSize));
    if (below.back()) {
      minimums += cell.MinSize;
      belowRatios += cell.Ratio;
    }
  }
  // WhileRoomLeft applies the minimums only if they leave some length over; the other rule needs
  // at least one cell that is not below its minimum.
  const bool useMinimums = aRule == TMinimumRule::WhileRoomLeft
                               ? aLength > minimums
                               : std::find(below.begin(), below.end(), false) != below.end();
  // The plain shares stand, even under the minimums: two cells of ratio 1 and minimum 60 over 100
  // need 120, so under WhileRoomLeft both keep 50.
  if (!useMinimums) return shares;
  // Cells below their minimum get exactly that, and the rest divide what remains by their own
  // ratios. Ratios 1, 1, 2 with minimums 50, 0, 0 over 100 first give 25, 25, 50; the first cell
  // is then fixed at 50, and the others share 50 over ratio 3 as 17 and 33.
  for (size_t i = 0; i < aCells.size(); ++i)
    shares[i] = below[i] ? float(aCells[i].MinSize) : share(aCells[i].Ratio, aLength - minimums, ratios - belowRatios);
  return shares;
}

String TiCellSizes::Attr(int aIndex) {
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

// The indexes must match the captions in Attr, since both describe the same columns.
String TiCellSizes::ItemAttr(int aIndex, const String& aMember, int aRatio, int aMinSize) {
  switch (aIndex) {
    case 0:
      return aMember;
    case 1:
      return IntToStr(aRatio);
    case 2:
      return IntToStr(aMinSize);
    default:
      return {};
  }
}

// --- TiCellItem ----------------------------------------------------------------------------

TiCellItem::TiCellItem() { PublishedClass(); }

const TPublishedClass& TiCellItem::PublishedClass() {
  using C = TiCellItem;
  // The static local makes the registration run once; the constructor triggers it with the first
  // item.
  static const TPublishedClass& published = RegisterPublished<C>(u"TiCellItem", [](TPublishedBuilder<C>& p) {
    p.AddInteger(u"Ratio", &C::Ratio, &C::SetRatio).AddInteger(u"MinSize", &C::MinSize, &C::SetMinSize);
  });
  return published;
}

void TiCellItem::SetRatio(int aValue) {
  if (aValue == FRatio) return;
  FRatio = aValue;
  ValuesChanged();
}

void TiCellItem::SetMinSize(int aValue) {
  if (aValue == FMinSize) return;
  FMinSize = aValue;
  ValuesChanged();
}

void TiCellItem::ValuesChanged() {
  // At once, also inside a batch whose Update comes only at its end.
  if (auto* cells = dynamic_cast<TiCellCollection*>(Collection())) cells->FNeedsRecalculation = true;
  // False reports a change to this item alone, not to the whole collection.
  Changed(false);
}

void TiCellItem::Assign(TPersistent* aSource) {
  auto* source = dynamic_cast<TiCellItem*>(aSource);
  if (!source) {
    fmx::TCollectionItem::Assign(aSource);
    return;
  }
  // Written directly rather than through the setters, so that copying both values reports one
  // change instead of two.
  FRatio = source->FRatio;
  FMinSize = source->FMinSize;
  ValuesChanged();
}

// --- TiCellCollection ----------------------------------------------------------------------

TiCellCollection::TiCellCollection(TPersistent* aOwner, fmx::TCollectionItemFactory aItemClass)
    : fmx::TOwnedCollection<TiCellItem>(aOwner, aItemClass) {}

// Only marks the widths stale, without notifying the collection's owner.
void TiCellCollection::SetFullSize(float aValue) {
  FFullSize = aValue;
  FNeedsRecalculation = true;
}

// The reference is to the cached vector, whose contents the next recalculation replaces.
const std::vector<float>& TiCellCollection::CalculatedWidths() {
  if (FNeedsRecalculation) CalculateWidths();
  return FCalculatedWidths;
}

void TiCellCollection::CalculateWidths() {
  std::vector<TiCellSizes::TCell> cells;
  for (int i = 0; i < Count(); ++i) cells.push_back({Items(i)->Ratio(), Items(i)->MinSize()});
  FCalculatedWidths = TiCellSizes::Share(cells, FFullSize, TiCellSizes::TMinimumRule::WhileRoomLeft);
  // Cleared last, so an exception during sharing leaves the widths marked stale.
  FNeedsRecalculation = false;
}

String TiCellCollection::GetItemAttr(int aIndex, int aItemIndex) const {
  const TiCellItem* item = Items(aItemIndex);
  // The member caption is the collection's member name followed by the zero-based index.
  return TiCellSizes::ItemAttr(aIndex, MemberName() + IntToStr(aItemIndex), item->Ratio(), item->MinSize());
}

void TiCellCollection::Update(fmx::TCollectionItem* aItem) {
  // Set before the inherited call, so that code reacting to the update reads recalculated widths.
  FNeedsRecalculation = true;
  fmx::TOwnedCollection<TiCellItem>::Update(aItem);
}

void TiCellCollection::Notify(fmx::TCollectionItem* aItem, fmx::TCollectionNotification aAction) {
  // Also while updating, when Update waits for the end of the batch: a read in between is fresh.
  FNeedsRecalculation = true;
  fmx::TOwnedCollection<TiCellItem>::Notify(aItem, aAction);
}

// --- TiColumnCollection --------------------------------------------------------------------

TiColumnCollection::TiColumnCollection(TPersistent* aOwner)
    : TiCellCollection(aOwner, &fmx::NewCollectionItem<TiColumnItem>) {}
