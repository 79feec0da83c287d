// The header after the platform's FMX.Header: a bar of items side by side from the left, moved by
// Offset (a grid scrolled sideways moves its header with it). A press near an item's right edge
// drags its width while Sizing is on; a click elsewhere on an item is reported. The grid's header
// holds a TGridHeaderItem for each column, made by CreateGridHeaderItem, and after them one plain
// item that fills the rest of the bar.
#pragma once

#include <functional>

#include "platform/fmx/controls/FmxGridColumns.h"
#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

// Registers the default "headerstyle" and "headeritemstyle" unless registered already.
void RegisterHeaderStyles();

class THeaderItem : public TTextControl {
 public:
  static constexpr float DefaultHeight = 24;

  explicit THeaderItem(TComponent* owner);
  // "headeritemstyle".
  String DefaultStyleLookupName() const override { return u"headeritemstyle"; }
  TSizeF GetDefaultSize() const override { return {100, DefaultHeight}; }
};

// The item of one column of a grid.
class TGridHeaderItem : public THeaderItem {
 public:
  using THeaderItem::THeaderItem;
  // Held weakly: a column that is freed reads as none.
  TColumn* Column() const { return fColumn.Get(); }
  void SetColumn(TColumn* column) { fColumn = column; }

 private:
  TWeak<TColumn> fColumn;
};

class THeader : public TStyledControl {
 public:
  // How near an item's right edge a press starts sizing it, and the narrowest an item becomes.
  static constexpr float SizingGrip = 4;
  static constexpr float MinItemWidth = 8;

  explicit THeader(TComponent* owner);
  // "headerstyle".
  String DefaultStyleLookupName() const override { return u"headerstyle"; }
  TSizeF GetDefaultSize() const override { return {200, THeaderItem::DefaultHeight}; }

  // How far the items are moved to the left.
  float Offset() const { return fOffset; }
  void SetOffset(float offset);
  bool DragReorder() const { return fDragReorder; }
  void SetDragReorder(bool value) { fDragReorder = value; }
  bool Sizing() const { return fSizing; }
  void SetSizing(bool value) { fSizing = value; }

  // The items in child order.
  std::vector<THeaderItem*> Items() const;
  // A new item for a column, owned by aOwner; a descendant makes its own class here.
  virtual TGridHeaderItem* CreateGridHeaderItem(TComponent* aOwner);
  // The item whose right edge lies within SizingGrip of x (local), nullptr for none.
  THeaderItem* SizingItemAt(float x) const;
  THeaderItem* ItemAt(float x) const;

  // A click on an item (not on its sizing edge); the new width of an item dragged by its edge.
  std::function<void(THeaderItem* item)> OnItemClick;
  std::function<void(THeaderItem* item, float width)> OnItemResize;

 protected:
  // The visible items side by side from -Offset, each its own width and the bar's height; the
  // last item that is no column's fills the rest.
  void DoRealign() override;
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

 private:
  float fOffset = 0;
  bool fDragReorder = true;
  bool fSizing = true;
  bool fRealigning = false;
  TWeak<THeaderItem> fResizing;
  float fResizeStartX = 0, fResizeStartWidth = 0;
  TWeak<THeaderItem> fPressed;
};

}  // namespace fmx
