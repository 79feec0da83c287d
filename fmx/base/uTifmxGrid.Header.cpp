/*
 * Builds the looks of the header bar and its captions, and keeps a footer's items matched with the
 * header's. One class serves both bars: the header is the one with FFooter set, and SetFooterText
 * writes only on a bar without it. Adding or removing a column item adjusts the footer's number of
 * items; DoRealign then makes the pairs agree in column, width, alignment and visibility. Items
 * correspond by their order among the column items, so that order is what all these methods rely
 * on.
 */
#include "fmx/base/uTifmxGrid.Header.h"

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxStyleResources.h"
#include "platform/fmx/controls/FmxGrid.h"

using fmx::TFmxObject;

namespace {

constexpr fmx::TAlphaColor GridHeaderLineColor = 0xFFD3D3D3u;

// The grid the model belongs to; nullptr without a model.
fmx::TCustomGrid* GridOf(const TifmxGridModel* aModel) {
  return aModel ? dynamic_cast<fmx::TCustomGrid*>(aModel->Owner()) : nullptr;
}

}  // namespace

fmx::TFmxObject* MakeTifmxGridHeaderStyle(TComponent* aOwner) {
  auto* root = Create<fmx::TRectangle>(aOwner);
  // ApplyStyle recognizes the background by this exact name; under another name the bar's lines
  // and bounds would no longer be updated.
  root->SetStyleName(u"ifmxgridheader");
  root->SetHitTest(false);
  // Colour 0 has no alpha, so the bar shows what lies behind it and draws just its line.
  root->Fill().SetColor(0);
  root->Stroke().SetKind(fmx::TBrushKind::Solid);
  root->Stroke().SetColor(GridHeaderLineColor);
  // A starting value: UpdateBackgroundSides replaces it once the style is applied.
  root->SetSides({fmx::TSide::Bottom});
  return root;
}

fmx::TFmxObject* MakeTifmxGridHeaderItemStyle(TComponent* aOwner) {
  auto* root = Create<fmx::TLayout>(aOwner);
  root->SetStyleName(u"ifmxgridheaderitemstyle");
  fmx::AddStylePart<fmx::TLayout>(aOwner, root, u"background", fmx::TAlignLayout::Contents);
  auto* text = fmx::AddStylePart<fmx::TText>(aOwner, root, u"text", fmx::TAlignLayout::Client);
  text->Margins().SetRect({4, 2, 4, 2});
  text->TextSettings().SetTrimming(fmx::TTextTrimming::Character);
  return root;
}

// --- TifmxGridHeaderItem ----------------------------------------------------------------------------

TFmxObject* TifmxGridHeaderItem::GetStyleObject() { return LoadStyleResource(u"TifmxGridHeaderItemStyle"); }

// The styled settings name just family and size, so the bold style and the colour set after them
// are the item's own and are not taken from the look.
void TifmxGridHeaderItem::ApplyStyle() {
  fmx::TGridHeaderItem::ApplyStyle();
  SetStyledSettings({fmx::TStyledSetting::Family, fmx::TStyledSetting::Size});
  SetWordWrap(true);
  Font().SetStyle({fmx::TFontStyle::fsBold});
  SetFontColor(TifmxAppearance::BodyFontColor());
}

// --- TifmxGridHeader -----------------------------------------------------------------------------------

TFmxObject* TifmxGridHeader::GetStyleObject() {
  if (!StyleLookup().empty()) return fmx::THeader::GetStyleObject();
  return LoadStyleResource(u"TifmxGridHeaderStyle");
}

fmx::TGridHeaderItem* TifmxGridHeader::CreateGridHeaderItem(TComponent* aOwner) {
  return Create<TifmxGridHeaderItem>(aOwner);
}

void TifmxGridHeader::SetFooter(TifmxGridHeader* aValue) {
  if (FFooter.Get() == aValue) return;
  FFooter = aValue;
  UpdateBackgroundSides();
  // A footer that comes after the column items gets their twins now.
  if (aValue) {
    // Starts at the number of items the footer already has: with five items here and two there,
    // twins are made for items 2, 3 and 4, counted from 0.
    const std::vector<TifmxGridHeaderItem*> items = ColumnItems(*this);
    for (size_t i = ColumnItems(*aValue).size(); i < items.size(); ++i) AddTwin(*items[i]);
    Realign();
  }
}

// Keeps the order of the children and skips the others, such as the background, so positions in
// the result can be compared between the two bars.
std::vector<TifmxGridHeaderItem*> TifmxGridHeader::ColumnItems(const TifmxGridHeader& aHeader) {
  std::vector<TifmxGridHeaderItem*> items;
  for (TFmxObject* child : aHeader.Children())
    if (auto* item = dynamic_cast<TifmxGridHeaderItem*>(child)) items.push_back(item);
  return items;
}

// The twin is filled in before it joins the footer, because joining runs the footer's own
// ItemAdded, which looks at the twin's column. That call ends in AddTwin again, which returns at
// once on a bar without a footer.
void TifmxGridHeader::AddTwin(const TifmxGridHeaderItem& aItem) {
  TifmxGridHeader* footer = FFooter.Get();
  if (!footer) return;
  auto* twin = Create<TifmxGridHeaderItem>(footer);
  twin->SetColumn(aItem.Column());
  twin->SetWidth(aItem.Width());
  twin->SetTextAlign(aItem.TextAlign());
  twin->SetVisible(aItem.Visible());
  footer->AddObject(twin);
}

void TifmxGridHeader::ApplyStyle() {
  // The inherited call comes first: it brings the style's objects in as children, among which the
  // background is then sought.
  fmx::THeader::ApplyStyle();
  for (TFmxObject* child : Children())
    if (auto* rectangle = dynamic_cast<fmx::TRectangle*>(child);
        rectangle && rectangle->StyleName() == u"ifmxgridheader") {
      FBackground = rectangle;
      break;
    }
  UpdateBackgroundSides();
}

void TifmxGridHeader::FreeStyle() {
  // Let go before the inherited call takes the look away, so nothing reaches for a background that
  // is leaving.
  FBackground.Reset();
  fmx::THeader::FreeStyle();
}

// Called both when the footer is set and when a style is applied, so the two may happen in either
// order. A bar without a footer gets the top line.
void TifmxGridHeader::UpdateBackgroundSides() {
  if (fmx::TRectangle* background = FBackground.Get())
    background->SetSides(FFooter.Get() ? fmx::TSides{fmx::TSide::Bottom} : fmx::TSides{fmx::TSide::Top});
}

// The index counts column items alone, so the background does not shift the numbers given to the
// model's event. On a bar with a footer the texts stay as they are.
void TifmxGridHeader::InvalidateText() {
  int index = 0;
  for (TFmxObject* child : Children())
    if (auto* item = dynamic_cast<TifmxGridHeaderItem*>(child)) SetFooterText(*item, index++);
}

void TifmxGridHeader::SetFooterText(TifmxGridHeaderItem& aItem, int aIndex) {
  if (FFooter.Get() || !FModel || !FModel->OnGetFooterText) return;
  aItem.SetText(FModel->OnGetFooterText(&aItem, aIndex));
}

void TifmxGridHeader::DoAddObject(TFmxObject* aObject) {
  // The inherited call must come first: ItemAdded finds the item's place by walking the children.
  fmx::THeader::DoAddObject(aObject);
  ItemAdded(aObject);
}

void TifmxGridHeader::DoInsertObject(int aIndex, TFmxObject* aObject) {
  fmx::THeader::DoInsertObject(aIndex, aObject);
  ItemAdded(aObject);
}

void TifmxGridHeader::ItemAdded(TFmxObject* aObject) {
  if (auto* item = dynamic_cast<TifmxGridHeaderItem*>(aObject)) {
    item->NeedStyleLookup();
    // The column the item stands for, else the grid's column at the item's place among them.
    fmx::TColumn* column = item->Column();
    if (!column)
      if (fmx::TCustomGrid* grid = GridOf(FModel)) {
        // Counts the column items before this one: with the background and two items ahead of it,
        // the item is number 2. The column found this way lends its alignment only; the item's
        // Column is not set.
        int index = 0;
        for (TFmxObject* child : Children()) {
          if (child == item) break;
          if (dynamic_cast<TifmxGridHeaderItem*>(child)) ++index;
        }
        column = grid->Columns(index);
      }
    item->SetTextAlign(column ? column->HorzAlign() : fmx::TTextAlign::Leading);
    // Comes after the alignment is set, since the twin copies it.
    AddTwin(*item);
    return;
  }
  // The layer's filler item stays out of sight.
  if (auto* other = dynamic_cast<fmx::THeaderItem*>(aObject); other && !dynamic_cast<fmx::TGridHeaderItem*>(other))
    other->SetVisible(false);
}

// The footer gives up its last item, whichever one left here. With columns A, B and C, removing B
// frees the twin of C; at the next realignment the remaining second twin takes over column C with
// its width and text.
void TifmxGridHeader::DoRemoveObject(TFmxObject* aObject) {
  fmx::THeader::DoRemoveObject(aObject);
  TifmxGridHeader* footer = FFooter.Get();
  // A footer being destroyed frees its own children, so they are left to it.
  if (!footer || !dynamic_cast<TifmxGridHeaderItem*>(aObject) || Dying(footer)) return;
  // A copy of the list, because freeing an item changes the footer's children.
  const std::vector<TFmxObject*> children = footer->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* last = dynamic_cast<TifmxGridHeaderItem*>(*it)) {
      last->Free();
      return;
    }
}

void TifmxGridHeader::DoRealign() {
  fmx::THeader::DoRealign();
  if (fmx::TRectangle* background = FBackground.Get()) background->SetBounds(0, 0, Width(), Height());
  // A column's alignment changed since its item was made reaches the item too.
  for (TifmxGridHeaderItem* item : ColumnItems(*this))
    if (const fmx::TColumn* column = item->Column()) item->SetTextAlign(column->HorzAlign());
  TifmxGridHeader* footer = FFooter.Get();
  if (!footer) return;
  // The footer takes the same sideways offset, which keeps its items under the header's while
  // scrolling.
  footer->SetOffset(Offset());
  // A footer with an alignment gets its width from its parent instead.
  if (footer->Align() == fmx::TAlignLayout::None) footer->SetWidth(Width());
  // Paired in order: the n-th column item here with the footer's n-th (the style's root, which
  // one of the two may not have yet, does not count).
  bool changed = false;
  const std::vector<TifmxGridHeaderItem*> mine = ColumnItems(*this), theirs = ColumnItems(*footer);
  // Runs to the shorter list, as the counts may differ for a while.
  for (size_t pair = 0; pair < mine.size() && pair < theirs.size(); ++pair) {
    TifmxGridHeaderItem* item = mine[pair];
    TifmxGridHeaderItem* twin = theirs[pair];
    // Also covers a twin made before its item had a column: the column arrives here, and the text
    // is asked for with the pair's number.
    if (twin->Column() != item->Column()) {
      twin->SetColumn(item->Column());
      footer->SetFooterText(*twin, int(pair));
      changed = true;
    }
    if (twin->Width() != item->Width()) {
      twin->SetWidth(item->Width());
      changed = true;
    }
    if (twin->TextAlign() != item->TextAlign()) {
      twin->SetTextAlign(item->TextAlign());
      changed = true;
    }
    if (twin->Visible() != item->Visible()) {
      twin->SetVisible(item->Visible());
      changed = true;
    }
  }
  // Realigned only after a difference. The footer has no footer of its own, so its DoRealign stops
  // early and does not come back here.
  if (changed) footer->Realign();
}
