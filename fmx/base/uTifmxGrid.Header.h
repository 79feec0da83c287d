// The framework's grid header and footer: the layer's header in the framework's look (a thin
// line under the header, over the footer, bold captions in the body colour). A header that has a
// footer gives it an item for each of its column items, of the same width and alignment, and
// keeps the footer under its own items as the grid scrolls sideways and its columns change; the
// footer's items take their texts from the model's OnGetFooterText. Main thread only.
#pragma once

#include <vector>

#include "fmx/base/uTifmxGrid.Model.h"
#include "platform/fmx/controls/FmxHeader.h"
#include "platform/fmx/controls/FmxShapes.h"

// A column caption of the header or the footer.
class TifmxGridHeaderItem : public fmx::TGridHeaderItem {
 public:
  explicit TifmxGridHeaderItem(TComponent* aOwner) : fmx::TGridHeaderItem(aOwner) {}

 protected:
  // Always the resource "TifmxGridHeaderItemStyle".
  fmx::TFmxObject* GetStyleObject() override;
  // Family and size from the style; the style's bold and the body colour are the item's own;
  // captions wrap.
  void ApplyStyle() override;
};

class TifmxGridHeader : public fmx::THeader {
 public:
  explicit TifmxGridHeader(TComponent* aOwner) : fmx::THeader(aOwner) {}

  // "ifmxgridheaderstyle".
  String DefaultStyleLookupName() const override { return u"ifmxgridheaderstyle"; }
  // Set on the header; nullptr on the footer itself. A footer set after the column items were
  // made gets their twins.
  TifmxGridHeader* Footer() const { return FFooter.Get(); }
  void SetFooter(TifmxGridHeader* aValue);
  TifmxGridModel* Model() const { return FModel; }
  void SetModel(TifmxGridModel* aValue) { FModel = aValue; }
  fmx::TRectangle* Background() const { return FBackground.Get(); }

  // Every column item's footer text again (see SetFooterText).
  void InvalidateText();
  // Items of this header are TifmxGridHeaderItems.
  fmx::TGridHeaderItem* CreateGridHeaderItem(TComponent* aOwner) override;

 protected:
  // The inherited lookup with a StyleLookup, else the resource "TifmxGridHeaderStyle".
  fmx::TFmxObject* GetStyleObject() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  // A column item takes its column's alignment and, on a header with a footer, a twin in the
  // footer; another item (the filler) is hidden.
  void DoAddObject(fmx::TFmxObject* aObject) override;
  void DoInsertObject(int aIndex, fmx::TFmxObject* aObject) override;
  // A column item that leaves a header with a footer takes the footer's last item with it.
  void DoRemoveObject(fmx::TFmxObject* aObject) override;
  // The background over the whole bar; the footer under this header's items.
  void DoRealign() override;

 private:
  // A header with a footer draws only its bottom line, the footer only its top line.
  void UpdateBackgroundSides();
  // The footer's item at aIndex shows OnGetFooterText's text (only on the footer, and only with
  // the event).
  void SetFooterText(TifmxGridHeaderItem& aItem, int aIndex);
  void ItemAdded(fmx::TFmxObject* aObject);
  static std::vector<TifmxGridHeaderItem*> ColumnItems(const TifmxGridHeader& aHeader);
  // A footer item of aItem's column, width, alignment and visibility, at the footer's end.
  void AddTwin(const TifmxGridHeaderItem& aItem);

  TWeak<fmx::TRectangle> FBackground;
  TWeak<TifmxGridHeader> FFooter;
  TifmxGridModel* FModel = nullptr;
};

fmx::TFmxObject* MakeTifmxGridHeaderStyle(TComponent* aOwner);
fmx::TFmxObject* MakeTifmxGridHeaderItemStyle(TComponent* aOwner);
