/*
 * Lines up header items from left to right, shifted by the scroll offset, and turns the mouse into
 * item clicks or width changes. DoRealign sets the positions and gives what is left of the width
 * to a filler item; the hit tests read those positions, so a changed width or offset has to be
 * followed by a realign. MouseDown decides between resizing and a click, MouseMove applies the new
 * width, and MouseUp ends either one. The default looks are registered by the constructors.
 */
#include "platform/fmx/controls/FmxHeader.h"

#include <algorithm>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

constexpr TAlphaColor HeaderFill = 0xFFF3F3F3u;
constexpr TAlphaColor HeaderLine = 0xFFD3D3D3u;

// A light bar with a line under it.
TFmxObject* BuildHeaderStyle(TComponent* owner) {
  auto* root = Create<TRectangle>(owner);
  // The bar must not take the mouse, or presses would stop at it and not reach the header.
  root->SetHitTest(false);
  root->Fill().SetColor(HeaderFill);
  root->Stroke().SetColor(HeaderLine);
  root->SetSides({TSide::Bottom});
  return root;
}

// The text between thin lines at the item's right edge.
TFmxObject* BuildHeaderItemStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* line = AddStylePart<TRectangle>(owner, root, u"background", TAlignLayout::Contents);
  line->Fill().SetKind(TBrushKind::None);
  line->Stroke().SetColor(HeaderLine);
  line->SetSides({TSide::Right});
  auto* text = AddStylePart<TText>(owner, root, u"text", TAlignLayout::Client);
  // The margins keep the text off the dividing line: an item 100 by 20 leaves it 92 by 16.
  text->Margins().SetRect({4, 2, 4, 2});
  text->SetWordWrap(false);
  text->TextSettings().SetTrimming(TTextTrimming::Character);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  return root;
}

}  // namespace

void RegisterHeaderStyles() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // A style already registered under the name is kept, so a program can put its own look in place
  // before the first header or item is made.
  if (!TDefaultStyles::Contains(u"headerstyle")) TDefaultStyles::Register(u"headerstyle", BuildHeaderStyle);
  if (!TDefaultStyles::Contains(u"headeritemstyle")) TDefaultStyles::Register(u"headeritemstyle", BuildHeaderItemStyle);
}

// --- THeaderItem ---------------------------------------------------------------------------------

THeaderItem::THeaderItem(TComponent* owner) : TTextControl(owner) {
  RegisterHeaderStyles();
  // The header takes the mouse: it tells a press on an item from one on its sizing edge.
  SetHitTest(false);
}

// --- THeader -------------------------------------------------------------------------------------

THeader::THeader(TComponent* owner) : TStyledControl(owner) {
  RegisterHeaderStyles();
  // Scrolled items get a negative x and would otherwise be painted to the left of the header.
  SetClipChildren(true);
}

void THeader::SetOffset(float offset) {
  if (fOffset == offset) return;
  fOffset = offset;
  Realign();
}

std::vector<THeaderItem*> THeader::Items() const {
  std::vector<THeaderItem*> items;
  // Child order is the order on screen; children that are not items, such as style parts, are
  // passed over.
  for (TFmxObject* child : Children())
    if (auto* item = dynamic_cast<THeaderItem*>(child)) items.push_back(item);
  return items;
}

TGridHeaderItem* THeader::CreateGridHeaderItem(TComponent* aOwner) { return Create<TGridHeaderItem>(aOwner); }

void THeader::DoRealign() {
  TStyledControl::DoRealign();
  if (fRealigning) return;
  // Setting an item's bounds can make the header realign again; the flag ends such a nested call
  // early, and the scope clears it on leaving.
  const TValueScope<bool> guard(fRealigning, true);
  const std::vector<THeaderItem*> items = Items();
  THeaderItem* filler = nullptr;
  // The filler is the last visible item that is not a TGridHeaderItem, searched from the end.
  for (auto it = items.rbegin(); it != items.rend() && !filler; ++it)
    if (!dynamic_cast<TGridHeaderItem*>(*it) && (*it)->Visible()) filler = *it;
  // With an offset of 30, columns of 100 and 80 and a header 300 wide, the items start at -30 and
  // 70, and the filler takes 150 to 300. When the columns reach past the right edge, the filler's
  // width is 0.
  float x = -fOffset;
  for (THeaderItem* item : items) {
    if (!item->Visible() || item == filler) continue;
    item->SetBounds(x, 0, item->Width(), Height());
    x += item->Width();
  }
  if (filler) filler->SetBounds(x, 0, std::max(0.0f, Width() - x), Height());
}

THeaderItem* THeader::ItemAt(float x) const {
  for (THeaderItem* item : Items())
    if (item->Visible() && x >= item->Position().X() && x < item->Position().X() + item->Width()) return item;
  return nullptr;
}

THeaderItem* THeader::SizingItemAt(float x) const {
  if (!fSizing) return nullptr;
  for (THeaderItem* item : Items()) {
    if (!item->Visible() || !dynamic_cast<TGridHeaderItem*>(item)) continue;
    const float right = item->Position().X() + item->Width();
    // The grip reaches to both sides of the edge, so a press just inside the next item still sizes
    // the one before it. If two edges are in reach, the earlier item wins.
    if (x >= right - SizingGrip && x <= right + SizingGrip) return item;
  }
  return nullptr;
}

void THeader::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TStyledControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  // The sizing edge is tested first because it overlaps the items; a press there never becomes a
  // click.
  if (THeaderItem* item = SizingItemAt(x)) {
    fResizing = item;
    fResizeStartX = x;
    fResizeStartWidth = item->Width();
    return;
  }
  fPressed = ItemAt(x);
}

void THeader::MouseMove(TShiftState shift, float x, float y) {
  TStyledControl::MouseMove(shift, x, y);
  if (THeaderItem* item = fResizing.Get()) {
    // The width is worked out from where the drag began, so rounding does not add up and the edge
    // stays under the pointer. An item 100 wide, pressed at 98 and dragged to 128, becomes 130.
    const float width = std::max(MinItemWidth, fResizeStartWidth + x - fResizeStartX);
    if (width == item->Width()) return;
    item->SetWidth(width);
    // The items to the right are moved before the event, so its handler finds the header already
    // laid out.
    Realign();
    if (OnItemResize) OnItemResize(item, width);
    return;
  }
  SetCursor(SizingItemAt(x) ? TCursor::crSizeWE : TCursor::crDefault);
}

void THeader::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  // Both states are taken and cleared before any handler runs, so none of them meets a press that
  // is still open.
  const bool resized = fResizing.Get() != nullptr;
  fResizing.Reset();
  THeaderItem* pressed = fPressed.Get();
  fPressed.Reset();
  TStyledControl::MouseUp(button, shift, x, y);
  // A click needs the release over the pressed item. ItemAt looks among the present items, so one
  // removed in the meantime is not reported.
  if (button == TMouseButton::mbLeft && !resized && pressed && ItemAt(x) == pressed && OnItemClick)
    OnItemClick(pressed);
}

}  // namespace fmx
