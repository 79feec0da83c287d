// The list box after the platform's TListBox: a vertical scroll box whose content holds list box
// items, stacked from the top in child order and as wide as the viewport. One item at most is
// selected (ItemIndex); the keyboard moves the selection while the box has the focus and the
// wheel scrolls it. The list box draws the selection under the selected item's look, brighter
// while it has the focus. Image lists are not supported: no control of this system gives a list box
// images, so items keep only their ImageIndex.
#pragma once

#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

class TListBox;

// Registers the "ListBox-Styled" presentation and the default "listboxstyle" and
// "listboxitemstyle", each unless registered already. Runs once; the first list box or item
// constructed calls it.
void RegisterListBox();

class TListBoxItem : public TTextControl {
 public:
  static constexpr float DefaultHeight = 19;

  explicit TListBoxItem(TComponent* owner);

  // The list box whose content holds the item; nullptr outside one.
  TListBox* ListBox() const;
  // Kept for the platform's image lists, which this layer does not draw.
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index) { fImageIndex = index; }
  bool IsSelected() const { return fIsSelected; }
  // Selects the item in its list box (or marks it alone outside one).
  void SetIsSelected(bool selected);

  TSizeF GetDefaultSize() const override { return {100, DefaultHeight}; }
  // "listboxitemstyle".
  String DefaultStyleLookupName() const override { return u"listboxitemstyle"; }
  // "IsSelected", else TControl's.
  std::optional<bool> TriggerState(const String& name) const override;

 protected:
  // A "check" part shows while the list box shows check boxes.
  void ApplyStyle() override;
  // The list box's selection colour under the look while selected.
  void Paint() override;

 private:
  friend class TListBox;
  // The list box's own mark; raises the "IsSelected" trigger.
  void MarkSelected(bool selected);
  void ShowCheck(bool show);

  int fImageIndex = -1;
  bool fIsSelected = false;
};

class TListBox : public TCustomPresentedScrollBox {
 public:
  explicit TListBox(TComponent* owner);

  // "listboxstyle".
  String DefaultStyleLookupName() const override { return u"listboxstyle"; }
  // The look is the presentation's: this loads it and applies its style now, so the frame and
  // the viewport (BorderHeight, ClientHeight) are known before the box is first painted.
  void ApplyStyleLookup();

  // --- Items: the list box items among the content's controls, in order ---
  int Count() const;
  // nullptr outside 0..Count − 1.
  TListBoxItem* ItemByIndex(int index) const;
  // The item under the point (the list box's local units), nullptr where there is none.
  TListBoxItem* ItemByPoint(float x, float y) const;
  int IndexOf(const TListBoxItem* item) const;
  // Frees every item; nothing is selected afterwards (without OnChange).
  void Clear();

  // -1 for none. Setting it selects that item (an index outside the items selects none) and,
  // unless it stays the same, raises OnChange.
  int ItemIndex() const { return IndexOf(Selected()); }
  void SetItemIndex(int index);
  // The selected item while it is one of the items.
  TListBoxItem* Selected() const;

  // The height of every item; 0: each item keeps its own height.
  float ItemHeight() const { return fItemHeight; }
  void SetItemHeight(float height);
  TAlphaColor SelectionColor() const { return fSelectionColor; }
  TAlphaColor FocusedSelectionColor() const { return fFocusedSelectionColor; }
  void SetSelectionColors(TAlphaColor color, TAlphaColor focusedColor);
  bool ShowCheckboxes() const { return fShowCheckboxes; }
  void SetShowCheckboxes(bool show);

  // The viewport's height (the whole box before the presentation has one).
  float ClientHeight() const { return ViewportSize().cy; }
  // What the frame and the bars take of the box's height.
  float BorderHeight() const { return Height() - ClientHeight(); }
  // Scrolls the least that shows the whole item (the top when it is higher than the viewport).
  void ScrollToItem(const TListBoxItem* item);

  TNotifyEvent OnChange;

 protected:
  // "ListBox-Styled" for every list box class: a derived list box looks as the layer's does.
  String DefinePresentationName() const override { return u"ListBox-Styled"; }
  // Stacks the items (heights per ItemHeight, widths of the viewport) before measuring them.
  TRectF DoCalcContentBounds() override;
  // Up, Down, Home, End, PageUp and PageDown move the selection and keep it in view.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  // A press on an item selects it.
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  virtual void DoChange();
  // The selection shows whether the box has the focus.
  void DoEnter() override;
  void DoExit() override;

 private:
  // The rows a page moves: the whole items that fit the viewport, at least 1.
  int PageRows() const;

  TWeak<TListBoxItem> fSelected;
  float fItemHeight = 0;
  TAlphaColor fSelectionColor = 0xFFD9D9D9u;
  TAlphaColor fFocusedSelectionColor = 0xFFCCE8FFu;
  bool fShowCheckboxes = false;
};

}  // namespace fmx
