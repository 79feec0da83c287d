// Columns that share a width by ratio, each with a minimum size: the items a designer edits in a
// collection editor (the columns "Member", "Ratio" and "Min Size") and the widths they come to
// for a given full width, recalculated only after a change. The virtual scroll list sizes its
// header columns with them. TiCellSizes holds the sharing rule itself, which the multi-control's
// rows and columns use too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/core/FmxCollections.h"
#include "platform/rtl/SysRtti.h"

namespace TiCellSizes {
struct TCell {
  int Ratio = 0;
  int MinSize = 0;
};

// Whether the cells below their minimum get it: as long as the full length exceeds the sum of
// those minimums (WhileRoomLeft), or unless every cell is below its minimum (UnlessAllBelow).
enum class TMinimumRule : std::uint8_t { WhileRoomLeft, UnlessAllBelow };

// One pass: a cell whose share Round(ratio x (length / all ratios)) (halves to even, 0 when the
// ratios sum to 0) is below its minimum gets the minimum while the rule allows; the others share
// what is left by their ratios. Where the rule does not allow, every cell keeps its plain share.
// A cell that falls below its minimum in the second share is not revisited.
std::vector<float> Share(const std::vector<TCell>& aCells, double aLength, TMinimumRule aRule);

// The collection editor's columns: "Member", "Ratio", "Min Size" (empty for another index), and
// an item's texts in them: its name (aMember followed by its index), its ratio, its minimum.
constexpr int AttrCount = 3;
String Attr(int aIndex);
String ItemAttr(int aIndex, const String& aMember, int aRatio, int aMinSize);
}  // namespace TiCellSizes

class TiCellItem : public fmx::TCollectionItem {
 public:
  TiCellItem();
  static const TPublishedClass& PublishedClass();

  int Ratio() const { return FRatio; }
  // A change tells the collection.
  void SetRatio(int aValue);
  int MinSize() const { return FMinSize; }
  void SetMinSize(int aValue);

  // From another cell item: the ratio and the minimum size.
  void Assign(TPersistent* aSource) override;

 private:
  void ValuesChanged();

  int FRatio = 50;
  int FMinSize = 0;
};

class TiColumnItem : public TiCellItem {};

class TiCellCollection : public fmx::TOwnedCollection<TiCellItem> {
 public:
  TiCellCollection(TPersistent* aOwner, fmx::TCollectionItemFactory aItemClass);

  float FullSize() const { return FFullSize; }
  // Marks the widths for recalculation, also for the same value.
  void SetFullSize(float aValue);
  // One width per item for FullSize, recalculated when an item, the items or the full size
  // changed since the last read.
  const std::vector<float>& CalculatedWidths();
  TPersistent* Owner() { return GetOwner(); }

  int GetAttrCount() const { return TiCellSizes::AttrCount; }
  String GetAttr(int aIndex) const { return TiCellSizes::Attr(aIndex); }
  String GetItemAttr(int aIndex, int aItemIndex) const;

 protected:
  void Update(fmx::TCollectionItem* aItem) override;
  void Notify(fmx::TCollectionItem* aItem, fmx::TCollectionNotification aAction) override;
  // "Column" for columns: an item's name is this and its index.
  virtual String MemberName() const { return u"Member"; }

 private:
  friend class TiCellItem;
  void CalculateWidths();

  float FFullSize = 0;
  std::vector<float> FCalculatedWidths;
  bool FNeedsRecalculation = true;
};

class TiColumnCollection : public TiCellCollection {
 public:
  explicit TiColumnCollection(TPersistent* aOwner);

  TiColumnItem* Add() { return static_cast<TiColumnItem*>(TiCellCollection::Add()); }
  TiColumnItem* Items(int aIndex) const { return static_cast<TiColumnItem*>(TiCellCollection::Items(aIndex)); }

 protected:
  String MemberName() const override { return u"Column"; }
};
