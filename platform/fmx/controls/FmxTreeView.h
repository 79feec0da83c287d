// The tree view after the platform's TTreeView: a vertical scroll box of text items, each of which
// may hold items of its own, shown one row per visible item (an item's children show while it is
// expanded), indented by level, with an expander glyph on every item that has children.
//
// Items are display-tree objects (a parent frees its children), not controls: the view paints the
// rows in view itself, so a tree of thousands of items costs one control and the rows on screen.
// One item at most is selected; the keyboard moves the selection while the view has the focus,
// a click selects (a click on the expander toggles instead) and the wheel scrolls. A double click
// raises the view's OnDblClick, after the press has selected the item under the pointer (so
// Selected() is the item double-clicked; ItemByPoint tells a double click beside the rows).
//
// The look is the list box's ("listboxstyle": a one-unit frame and the focus ring).
#pragma once

#include <vector>

#include "platform/fmx/controls/FmxScrollBox.h"

namespace fmx {

class TTreeView;
class TTreeViewRows;

class TTreeViewItem : public TFmxObject {
 public:
  explicit TTreeViewItem(TComponent* owner);

  const String& Text() const { return fText; }
  void SetText(const String& text);
  // Not owned: reads nullptr once the object is freed. Hides TFmxObject's raw tag.
  TObject* TagObject() const { return fTagObject.Get(); }
  void SetTagObject(TObject* object) { fTagObject = object; }
  bool IsExpanded() const { return fIsExpanded; }
  void SetIsExpanded(bool expanded);
  // Whether the item is its view's selection.
  bool IsSelected() const;
  void SetIsSelected(bool selected);

  // --- Child items: the tree view items among the children, in order ---
  int Count() const;
  // nullptr outside 0..Count − 1.
  TTreeViewItem* Items(int index) const;
  // The item whose child this is; nullptr for a top-level item.
  TTreeViewItem* ParentItem() const;
  // The view the item lies in (at any depth); nullptr outside one.
  TTreeView* TreeView() const;
  // 1 for a top-level item (as the platform counts), 2 for its children, ...
  int Level() const;
  // The row the item shows on (0 = the first visible row); -1 while an ancestor is collapsed
  // or outside a view.
  int GlobalIndex() const;

 protected:
  // An item added or removed changes the rows.
  void ChangeChildren() override;

 private:
  void Changed(bool rows);

  String fText;
  TWeak<TObject> fTagObject;
  bool fIsExpanded = false;
};

class TTreeView : public TCustomPresentedScrollBox {
 public:
  // Units: every row is RowHeight high; each level indents by Indent, and the expander takes
  // the first ExpanderWidth of an item's row, after its indent.
  static constexpr float RowHeight = 19;
  static constexpr float Indent = 19;
  static constexpr float ExpanderWidth = 19;

  explicit TTreeView(TComponent* owner);

  // "listboxstyle".
  String DefaultStyleLookupName() const override { return u"listboxstyle"; }
  // Loads the presentation and applies the look now, so the viewport is known before the first
  // paint.
  void ApplyStyleLookup();

  // --- Top-level items ---
  // AddObject(item) (or item->SetParent(view)) adds a top-level item.
  int Count() const;
  // nullptr outside 0..Count − 1.
  TTreeViewItem* Items(int index) const;
  // Frees every item; nothing is selected afterwards (without OnChange).
  void Clear();
  // Depth first over every level; nullptr for nullptr or when no item has it.
  TTreeViewItem* FindByTagObject(const TObject* object) const;
  // Each in one relayout.
  void ExpandAll();
  void CollapseAll();

  // --- Rows: the visible items (every ancestor expanded), in display order ---
  int GlobalCount() const;
  TTreeViewItem* ItemByGlobalIndex(int index) const;
  // The visible item whose row is under the local point, nullptr where there is none.
  TTreeViewItem* ItemByPoint(float x, float y) const;
  // The row of a visible item, in the view's local units (empty for an item not shown).
  TRectF ItemRect(const TTreeViewItem* item) const;
  // Scrolls the least that shows the item's row (nothing for an item not shown).
  void ScrollToItem(const TTreeViewItem* item);

  // --- Selection ---
  // The selected item while it lies in this view.
  TTreeViewItem* Selected() const;
  // Selects `item` (nullptr, or an item of another view, selects none) and, unless the
  // selection stays the same, raises OnChange. It neither expands nor scrolls.
  void SetSelected(TTreeViewItem* item);

  TAlphaColor SelectionColor() const { return fSelectionColor; }
  TAlphaColor FocusedSelectionColor() const { return fFocusedSelectionColor; }
  void SetSelectionColors(TAlphaColor color, TAlphaColor focusedColor);

  // The rows the last paint drew: those in view, however many items the tree holds.
  int PaintedRowCount() const { return fPaintedRows; }

  // The selection changed (by the user or by SetSelected).
  TNotifyEvent OnChange;

 protected:
  String DefinePresentationName() const override { return u"ListBox-Styled"; }
  // The rows' extent: the viewport's width by GlobalCount rows.
  TRectF DoCalcContentBounds() override;
  // Up, Down, Home, End, PageUp, PageDown move the selection; Right expands or goes to the
  // first child; Left collapses or goes to the parent. The selection is kept in view.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  // The left button on an expander toggles it, elsewhere on a row selects the row.
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void DoEnter() override;
  void DoExit() override;
  void ChangeChildren() override;
  virtual void DoChange();

 private:
  friend class TTreeViewItem;
  friend class TTreeViewRows;

  // The items changed: the rows are built again before their next use, and the content is
  // measured again now unless the view is updating (EndUpdate measures it then).
  void ItemsChanged();
  const std::vector<TTreeViewItem*>& Rows() const;
  void PaintRows(TCanvas& canvas);
  int PageRows() const;
  // Expands or collapses by the user: a selection hidden by the collapse moves to the item.
  void UserToggle(TTreeViewItem* item);
  void SelectAndShow(TTreeViewItem* item);
  void SetAllExpanded(bool expanded);

  TWeak<TTreeViewRows> fRowsControl;
  TWeak<TTreeViewItem> fSelected;
  mutable std::vector<TTreeViewItem*> fRows;
  mutable bool fRowsValid = false;
  int fPaintedRows = 0;
  TAlphaColor fSelectionColor = 0xFFD9D9D9u;
  TAlphaColor fFocusedSelectionColor = 0xFFCCE8FFu;
};

}  // namespace fmx
