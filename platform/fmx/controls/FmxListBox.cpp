/*
 * Builds a list box on a scroll box whose content holds the items as child controls. No separate
 * list of items is kept: counting and finding walk the content's controls and pass over those that
 * are not items. Clicks and keys are turned into an index for SetItemIndex, which moves the mark
 * from the old item to the new one and then reports the change. For layout, DoCalcContentBounds
 * stacks the visible items before the base class works out the content's bounds.
 */
#include "platform/fmx/controls/FmxListBox.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxShapes.h"

namespace fmx {

namespace {

constexpr TAlphaColor FrameColor = 0xFFABADB3u;

// The scroll box's look in a one-unit frame, with the focus ring the keyboard needs to see.
TFmxObject* BuildListBoxStyle(TComponent* owner) {
  auto* root = static_cast<TControl*>(BuildScrollBoxStyle(owner));
  root->Padding().SetRect({1, 1, 1, 1});
  if (auto* background = dynamic_cast<TRectangle*>(root->FindStyleResource(u"background"))) {
    background->Fill().SetColor(0xFFFFFFFFu);
    background->Stroke().SetKind(TBrushKind::Solid);
    background->Stroke().SetColor(FrameColor);
  }
  AddFocusRing(owner, root, TAlignLayout::Contents, 0);
  return root;
}

// The "text" alone: the list box draws the selection under whatever look an item has.
TFmxObject* BuildListBoxItemStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* text = AddStylePart<TText>(owner, root, u"text", TAlignLayout::Client);
  text->Margins().SetRect({3, 0, 3, 0});
  text->SetWordWrap(false);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  return root;
}

}  // namespace

// Run by the constructors of both the list box and its items, so an item made before any list box
// finds its look registered too. Names that are already registered keep their entry.
void RegisterListBox() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterPresentedScrollBox();
  if (!TPresentationProxyFactory::Contains(u"ListBox-Styled"))
    TPresentationProxyFactory::Register(u"ListBox-Styled", [](TPresentedControl& control, TDataModel& model) {
      return static_cast<TStyledPresentation*>(Create<TStyledCustomScrollBox>(&control, &model));
    });
  if (!TDefaultStyles::Contains(u"listboxstyle")) TDefaultStyles::Register(u"listboxstyle", BuildListBoxStyle);
  if (!TDefaultStyles::Contains(u"listboxitemstyle"))
    TDefaultStyles::Register(u"listboxitemstyle", BuildListBoxItemStyle);
}

// --- TListBoxItem -------------------------------------------------------------------------------

TListBoxItem::TListBoxItem(TComponent* owner) : TTextControl(owner) {
  RegisterListBox();
  // The list box takes the mouse and finds the item itself (ItemByPoint).
  SetHitTest(false);
}

// An item's parent is the scroll content, not the list box, so the way leads through the content's
// ScrollBox. An item placed anywhere else has no list box.
TListBox* TListBoxItem::ListBox() const {
  auto* content = dynamic_cast<TScrollContent*>(Parent());
  return content ? dynamic_cast<TListBox*>(content->ScrollBox()) : nullptr;
}

void TListBoxItem::SetIsSelected(bool selected) {
  TListBox* box = ListBox();
  if (!box) {
    MarkSelected(selected);
    return;
  }
  // Inside a list box the change goes through the box, so that the old item loses its mark and
  // OnChange is called. Deselecting an item that is not the selected one leaves the selection
  // alone.
  if (selected)
    box->SetItemIndex(box->IndexOf(this));
  else if (box->Selected() == this)
    box->SetItemIndex(-1);
}

void TListBoxItem::MarkSelected(bool selected) {
  if (fIsSelected == selected) return;
  // Set before the trigger starts, because TriggerState answers from this field.
  fIsSelected = selected;
  StartTrigger(u"IsSelected");
}

std::optional<bool> TListBoxItem::TriggerState(const String& name) const {
  if (SameText(name, u"IsSelected")) return fIsSelected;
  return TTextControl::TriggerState(name);
}

void TListBoxItem::Paint() {
  TTextControl::Paint();
  const TListBox* box = ListBox();
  if (!fIsSelected || !box) return;
  TCanvas& canvas = *Canvas();
  canvas.Fill().SetColor(box->IsFocused() ? box->FocusedSelectionColor() : box->SelectionColor());
  canvas.FillRect(LocalRect(), 0, 0, AllCorners, AbsoluteOpacity());
}

void TListBoxItem::ApplyStyle() {
  TTextControl::ApplyStyle();
  const TListBox* box = ListBox();
  // ShowCheck does nothing while the item has no style, so a setting made earlier reaches the
  // "check" part here.
  ShowCheck(box && box->ShowCheckboxes());
}

void TListBoxItem::ShowCheck(bool show) {
  if (!ResourceLink()) return;
  if (auto* check = dynamic_cast<TControl*>(FindStyleResource(u"check"))) check->SetVisible(show);
}

// --- TListBox -------------------------------------------------------------------------------------

TListBox::TListBox(TComponent* owner) : TCustomPresentedScrollBox(owner) {
  RegisterListBox();
  SetScrollDirections(TScrollDirections::Vertical);
  SetCanFocus(true);
  SetTabStop(true);
  SetSize({200, 200});
}

void TListBox::ApplyStyleLookup() {
  TCustomPresentedScrollBox::ApplyStyleLookup();
  // The presentation must exist before its style can be applied; the items are laid out last,
  // against the viewport that results.
  if (!Presentation()) LoadPresentation();
  if (TStyledPresentation* presentation = Presentation()) {
    presentation->ApplyStyleLookup();
    presentation->Realign();
  }
  RealignContent();
}

int TListBox::Count() const {
  int count = 0;
  if (TScrollContent* content = Content())
    for (TControl* c : content->Controls())
      if (dynamic_cast<TListBoxItem*>(c)) ++count;
  return count;
}

TListBoxItem* TListBox::ItemByIndex(int index) const {
  if (index < 0 || !Content()) return nullptr;
  // The index counts down on items only, so other controls in the content take up no index.
  for (TControl* c : Content()->Controls())
    if (auto* item = dynamic_cast<TListBoxItem*>(c))
      if (index-- == 0) return item;
  return nullptr;
}

int TListBox::IndexOf(const TListBoxItem* item) const {
  if (!item || !Content()) return -1;
  int index = 0;
  for (TControl* c : Content()->Controls())
    if (auto* i = dynamic_cast<TListBoxItem*>(c)) {
      if (i == item) return index;
      ++index;
    }
  return -1;
}

TListBoxItem* TListBox::ItemByPoint(float x, float y) const {
  TScrollContent* content = Content();
  // Items scrolled out of view still have bounds in the content, so a point outside the box is
  // turned away first. The conversion then accounts for scrolling: with the content scrolled down
  // by 100, y = 10 at the box's top edge looks for an item at about 110.
  if (!content || !LocalRect().Contains({x, y})) return nullptr;
  const TPointF p = content->AbsoluteToLocal(LocalToAbsolute(TPointF{x, y}));
  for (TControl* c : content->Controls())
    if (auto* item = dynamic_cast<TListBoxItem*>(c); item && item->Visible() && item->BoundsRect().Contains(p))
      return item;
  return nullptr;
}

TListBoxItem* TListBox::Selected() const {
  TListBoxItem* item = fSelected.Get();
  // The weak reference covers a freed item; the second test covers one that has since moved out of
  // this list box.
  return item && item->ListBox() == this ? item : nullptr;
}

void TListBox::Clear() {
  BeginUpdate();
  // Dropped directly and not through SetItemIndex, so DoChange is not called for it.
  fSelected.Reset();
  // Goes from the last to the first, so that freeing an item does not shift the indexes still to
  // come.
  for (int i = Count() - 1; i >= 0; --i) ItemByIndex(i)->Free();
  EndUpdate();
}

void TListBox::SetItemIndex(int index) {
  // An index outside 0..Count-1 gives no item, which is how -1 clears the selection.
  TListBoxItem* item = ItemByIndex(index);
  TListBoxItem* old = Selected();
  if (item == old) return;
  if (old) {
    old->MarkSelected(false);
    old->Repaint();
  }
  fSelected = item;
  if (item) {
    item->MarkSelected(true);
    item->Repaint();
  }
  // Comes last, when Selected and the marks of both items agree, so a handler reads the new state.
  DoChange();
}

void TListBox::DoChange() {
  if (OnChange) OnChange(this);
}

void TListBox::SetSelectionColors(TAlphaColor color, TAlphaColor focusedColor) {
  fSelectionColor = color;
  fFocusedSelectionColor = focusedColor;
  Repaint();
}

void TListBox::DoEnter() {
  TCustomPresentedScrollBox::DoEnter();
  // The selection's colour depends on the list box's focus, so the selected item is painted again
  // here and in DoExit.
  if (TListBoxItem* item = Selected()) item->Repaint();
}

void TListBox::DoExit() {
  TCustomPresentedScrollBox::DoExit();
  if (TListBoxItem* item = Selected()) item->Repaint();
}

void TListBox::SetItemHeight(float height) {
  if (fItemHeight == height) return;
  fItemHeight = height;
  RealignContent();
}

void TListBox::SetShowCheckboxes(bool show) {
  if (fShowCheckboxes == show) return;
  fShowCheckboxes = show;
  for (int i = 0; i < Count(); ++i) ItemByIndex(i)->ShowCheck(show);
}

TRectF TListBox::DoCalcContentBounds() {
  if (TScrollContent* content = Content()) {
    const float width = ViewportSize().cx;
    float top = 0;
    for (TControl* c : content->Controls()) {
      auto* item = dynamic_cast<TListBoxItem*>(c);
      if (!item || !item->Visible()) continue;
      // A fItemHeight of 0 or less leaves each item its own height. Hidden items are skipped and
      // leave no gap: with a height of 20, a hidden second item puts the third at top 20.
      const float height = fItemHeight > 0 ? fItemHeight : item->Height();
      item->SetBounds(0, top, width, height);
      top += height;
    }
  }
  return TCustomPresentedScrollBox::DoCalcContentBounds();
}

void TListBox::ScrollToItem(const TListBoxItem* item) {
  if (!item || item->ListBox() != this) return;
  const TRectF r = item->BoundsRect();
  const float view = ViewportSize().cy;
  TPointF position = ViewportPosition();
  // Moves the view no further than needed. With a view of 100 at position 50, an item at 30..50
  // gives position 30, one at 140..160 gives 60, and one at 60..80 changes nothing. An item taller
  // than the view is shown from its top.
  if (r.Top < position.Y || r.Height() > view)
    position.Y = r.Top;
  else if (r.Bottom > position.Y + view)
    position.Y = r.Bottom - view;
  SetViewportPosition(position);
}

int TListBox::PageRows() const {
  const TListBoxItem* first = ItemByIndex(0);
  const float row = fItemHeight > 0 ? fItemHeight : (first ? first->Height() : 0);
  // Counts whole rows: a view of 90 with rows of 20 gives 4. At least 1, so that the page keys
  // still move when a row is taller than the view. Without a fixed height the first item stands
  // for the others.
  return row > 0 ? std::max(1, int(std::floor(ViewportSize().cy / row))) : 1;
}

void TListBox::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TCustomPresentedScrollBox::KeyDown(key, keyChar, shift);
  const int count = Count();
  // The base class has the first turn; a key it has set to 0 is used up.
  if (key == 0 || count == 0) return;
  // With nothing selected this is -1: Up and Down both go to 0, while Next counts from 0, so that
  // 4 rows a page lead to index 4 and not 3.
  const int current = ItemIndex();
  int next;
  switch (key) {
    case vk::Up: next = std::max(0, current - 1); break;
    case vk::Down: next = std::min(count - 1, current + 1); break;
    case vk::Home: next = 0; break;
    case vk::End: next = count - 1; break;
    case vk::Prior: next = std::max(0, current - PageRows()); break;
    case vk::Next: next = std::min(count - 1, std::max(0, current) + PageRows()); break;
    default: return;
  }
  // Marks the key as used even when the selection is already at the end and does not move.
  key = 0;
  SetItemIndex(next);
  ScrollToItem(Selected());
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TCustomPresentedScrollBox::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  // A press beside the items finds none and leaves the selection as it is.
  if (TListBoxItem* item = ItemByPoint(x, y)) SetItemIndex(IndexOf(item));
}

}  // namespace fmx
