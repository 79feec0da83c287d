/*
 * Shows a list of items as a popup and turns mouse and key input into one chosen item. Popup
 * closes an earlier opening, lets OnPopup adjust the items, then builds a new form with a view
 * that fixes its rows and size at construction. Input reaches the view, which moves a single
 * highlighted row shared by mouse and keyboard, and passes a choice back to the menu, which closes
 * before the item's handler runs. Menu, form, view and items refer to each other through weak
 * references, because handlers may free them.
 */
#include "platform/fmx/forms/FmxMenus.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "platform/fmx/forms/FmxScreen.h"

namespace fmx {

namespace {

constexpr TAlphaColor MenuBackColor = 0xFFF9F9F9u;
constexpr TAlphaColor MenuFrameColor = 0xFFA0A0A0u;
constexpr TAlphaColor MenuHighlightColor = 0xFFCCE8FFu;
constexpr TAlphaColor MenuTextColor = 0xFF000000u;
constexpr TAlphaColor MenuDisabledTextColor = 0xFF9A9A9Au;
constexpr TAlphaColor MenuSeparatorColor = 0xFFD0D0D0u;
// Between the frame and the first and last rows.
constexpr float MenuInset = 2;

void UseMenuFont(TCanvas& canvas) {
  canvas.Font().SetFamily(TFont::DefaultFamily());
  canvas.Font().SetSize(TFont::DefaultSize);
}

// The widest text, measured on a scratch canvas: the menu is sized before anything paints it.
float WidestMenuText(const std::vector<TWeak<TMenuItem>>& rows) {
  // One pixel is enough, as nothing is drawn: the surface exists to give the canvas something to
  // measure text with.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  float widest = 0;
  {
    // The inner scope ends the canvas before the surface under it is destroyed.
    TCanvas canvas(surface);
    UseMenuFont(canvas);
    for (const TWeak<TMenuItem>& row : rows)
      if (const TMenuItem* item = row.Get(); item && !item->IsSeparator())
        widest = std::max(widest, canvas.TextWidth(item->Text()));
  }
  cairo_surface_destroy(surface);
  return std::ceil(widest);
}

}  // namespace

// --- TMenuItem --------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TFmxObject(owner) {}

TPopupMenu* TMenuItem::PopupMenu() const { return dynamic_cast<TPopupMenu*>(Parent()); }

void TMenuItem::Click() {
  if (CanChoose() && OnClick) OnClick(this);
}

// --- TPopupMenu -------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TFmxObject(owner) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::BeforeDestruction() {
  // Closes the popup while the menu is still whole, before the base class begins its part of the
  // destruction.
  CloseMenu();
  TFmxObject::BeforeDestruction();
}

int TPopupMenu::ItemsCount() const {
  int count = 0;
  for (TFmxObject* child : Children())
    if (dynamic_cast<TMenuItem*>(child)) ++count;
  return count;
}

TMenuItem* TPopupMenu::Items(int index) const {
  if (index < 0) return nullptr;
  // The index counts down over menu items alone. With children item A, another object, item B,
  // Items(1) passes A (1 becomes 0), ignores the object and returns B.
  for (TFmxObject* child : Children())
    if (auto* item = dynamic_cast<TMenuItem*>(child))
      if (index-- == 0) return item;
  return nullptr;
}

TMenuItem* TPopupMenu::AddItem(const String& text, TNotifyEvent onClick) {
  auto* item = Create<TMenuItem>(this);
  item->SetText(text);
  item->OnClick = std::move(onClick);
  // Parented last, so the item joins the menu with its text and handler already set.
  item->SetParent(this);
  return item;
}

TCustomPopupForm* TPopupMenu::PopupForm() const {
  TCustomPopupForm* form = fForm.Get();
  // The form outlives its closing for a while, so a live reference alone doesn't mean the menu is
  // open.
  return form && form->IsOpen() ? form : nullptr;
}

bool TPopupMenu::IsOpen() const { return PopupForm() != nullptr; }

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::Popup(float screenX, float screenY) {
  CloseMenu();
  fPopupPoint = {screenX, screenY};
  // OnPopup may free this menu; the weak reference and the Dying test stop the method before it
  // touches a member again.
  TWeak<TPopupMenu> self(this);
  DoPopup();
  if (!self.Get() || Dying(this)) return;
  bool anyVisible = false;
  // Counted after OnPopup, since the handler may have shown, hidden, added or removed items.
  for (int i = 0; i < ItemsCount(); ++i) anyVisible = anyVisible || Items(i)->Visible();
  TCommonCustomForm* ownerForm = GetParentForm(dynamic_cast<TFmxObject*>(Owner()));
  if (!ownerForm) ownerForm = Screen->ActiveForm();
  if (!anyVisible || !ownerForm) return;

  // A form per opening that frees itself once hidden, so a menu chosen from its own handler
  // closes without pulling the view from under that handler.
  auto* form = Create<TCustomPopupForm>(this, nullptr, nullptr, true);
  form->SetOwnerForm(ownerForm);
  form->SetPlacement(TPlacement::Absolute);
  // An empty rectangle: the menu is placed against a point, not against a control's bounds.
  form->SetPlacementRectangle({screenX, screenY, screenX, screenY});
  form->SetStaysOpen(false);
  auto* view = Create<TMenuView>(form, this);
  form->SetSize(view->MeasuredSize());
  form->SetContentControl(view);
  // Stored before the form opens, so IsOpen and MenuView already find this opening once the form
  // reports itself open.
  fForm = form;
  fView = view;
  form->Popup();
  // The menu's view takes the keys before the owner's focused control.
  if (form->IsOpen()) form->SetFocused(view);
}

void TPopupMenu::CloseMenu() {
  if (TCustomPopupForm* form = PopupForm()) form->ClosePopup();
}

void TPopupMenu::Choose(TMenuItem* item) {
  // Held weakly because closing may run code that frees the item; Click then checks again that it
  // can be chosen.
  TWeak<TMenuItem> chosen(item);
  CloseMenu();
  if (TMenuItem* i = chosen.Get()) i->Click();
}

// --- TMenuView --------------------------------------------------------------------------------

TMenuView::TMenuView(TComponent* owner, TPopupMenu* menu) : TControl(owner), fMenu(menu) {
  SetCanFocus(true);
  // The rows are settled here: showing or hiding an item later doesn't change an open menu, though
  // its text and enabled state are read afresh at each paint.
  for (int i = 0; i < menu->ItemsCount(); ++i)
    if (TMenuItem* item = menu->Items(i); item->Visible()) fRows.emplace_back(item);
  // A widest text of 50 needs 24 + 50 + 16 = 90 and is raised to 120; one of 100 gives 140. The
  // insets then add 4.
  const float width =
      std::max(TPopupMenu::MinWidth, TPopupMenu::TextLeft + WidestMenuText(fRows) + TPopupMenu::TextRight);
  // RowTop of the row count is the bottom of the last row: two items and a separator give 2 + 22 +
  // 22 + 7 = 53, and a height of 55.
  fMeasured = {width + 2 * MenuInset, RowTop(int(fRows.size())) + MenuInset};
  SetSize(fMeasured);
}

float TMenuView::RowHeightOf(int row) const {
  const TMenuItem* item = fRows[size_t(row)].Get();
  // A row whose item has been freed still takes up ItemHeight, so later rows keep a defined place.
  return item && item->IsSeparator() ? TPopupMenu::SeparatorHeight : TPopupMenu::ItemHeight;
}

float TMenuView::RowTop(int row) const {
  float top = MenuInset;
  for (int i = 0; i < row; ++i) top += RowHeightOf(i);
  return top;
}

TRectF TMenuView::ItemRect(const TMenuItem* item) const {
  // The null test matters: a freed row also yields nullptr and would otherwise match a null
  // argument.
  for (int i = 0; i < int(fRows.size()); ++i)
    if (item && fRows[size_t(i)].Get() == item) {
      const float top = RowTop(i);
      return {MenuInset, top, Width() - MenuInset, top + RowHeightOf(i)};
    }
  return {};
}

TMenuItem* TMenuView::ItemByPoint(float x, float y) const {
  if (x < MenuInset || x >= Width() - MenuInset) return nullptr;
  float top = MenuInset;
  for (int i = 0; i < int(fRows.size()); ++i) {
    const float bottom = top + RowHeightOf(i);
    // The bottom edge belongs to the next row: with a first item from 2 to 24, y = 24 hits the
    // second. The result may be a separator or a disabled item, so callers test CanChoose.
    if (y >= top && y < bottom) return fRows[size_t(i)].Get();
    top = bottom;
  }
  return nullptr;
}

TMenuItem* TMenuView::Highlighted() const {
  return fHighlighted >= 0 && fHighlighted < int(fRows.size()) ? fRows[size_t(fHighlighted)].Get() : nullptr;
}

void TMenuView::SetHighlighted(int row) {
  // Mouse moves within one row end here without a repaint.
  if (fHighlighted == row) return;
  fHighlighted = row;
  Repaint();
}

void TMenuView::MoveHighlight(int step) {
  const int count = int(fRows.size());
  if (count == 0) return;
  int row = fHighlighted;
  // At most one full round, so a menu with nothing to choose ends the loop and keeps its
  // highlight.
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the remainder from going negative: of 4 rows, up from row 0 gives (0 - 1
    // + 4) % 4 = 3. Without a highlight, the search starts at the first or last row by direction.
    row = row < 0 ? (step > 0 ? 0 : count - 1) : (row + step + count) % count;
    if (const TMenuItem* item = fRows[size_t(row)].Get(); item && item->CanChoose()) {
      SetHighlighted(row);
      return;
    }
  }
}

bool TMenuView::HandleKey(Word key) {
  TPopupMenu* menu = Menu();
  if (!menu) return false;
  switch (key) {
    case vk::Down:
      MoveHighlight(1);
      return true;
    case vk::Up:
      MoveHighlight(-1);
      return true;
    case vk::Home:
      // With no current row, the step down starts at the top, so Home lands on the first item that
      // can be chosen.
      fHighlighted = -1;
      MoveHighlight(1);
      return true;
    case vk::End:
      fHighlighted = -1;
      MoveHighlight(-1);
      return true;
    case vk::Return:
    case vk::Space:
      if (TMenuItem* item = Highlighted(); item && item->CanChoose()) menu->Choose(item);
      // Taken even when nothing is highlighted, so the key doesn't go on to other handling.
      return true;
    case vk::Escape:
      menu->CloseMenu();
      return true;
    default:
      return false;
  }
}

void TMenuView::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TControl::KeyDown(key, keyChar, shift);
  // A zero key was already used up by the base class; zeroing it here tells the caller the same.
  if (key != 0 && HandleKey(key)) {
    key = 0;
    keyChar = 0;
  }
}

void TMenuView::DialogKey(Word& key, TShiftState shift) {
  // The menu goes first here, unlike in KeyDown, so the base class sees a zero key for those the
  // menu used.
  if (key != 0 && HandleKey(key)) key = 0;
  TControl::DialogKey(key, shift);
}

void TMenuView::MouseMove(TShiftState shift, float x, float y) {
  TControl::MouseMove(shift, x, y);
  const TMenuItem* item = ItemByPoint(x, y);
  // Over a separator, a disabled item or the inset the row stays -1, which also clears a highlight
  // set from the keyboard.
  int row = -1;
  if (item && item->CanChoose())
    for (int i = 0; i < int(fRows.size()); ++i)
      if (fRows[size_t(i)].Get() == item) row = i;
  SetHighlighted(row);
}

void TMenuView::DoMouseLeave() {
  TControl::DoMouseLeave();
  SetHighlighted(-1);
}

void TMenuView::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseUp(button, shift, x, y);
  // The right button chooses too, as does the left.
  if (button != TMouseButton::mbLeft && button != TMouseButton::mbRight) return;
  TMenuItem* item = ItemByPoint(x, y);
  if (TPopupMenu* menu = Menu(); menu && item && item->CanChoose()) menu->Choose(item);
}

void TMenuView::Paint() {
  TCanvas& canvas = *Canvas();
  const float opacity = AbsoluteOpacity();
  const TRectF r = LocalRect();
  canvas.Fill().SetColor(MenuBackColor);
  canvas.FillRect(r, 0, 0, AllCorners, opacity);
  canvas.Stroke().SetKind(TBrushKind::Solid);
  canvas.Stroke().SetThickness(1);
  canvas.Stroke().SetColor(MenuFrameColor);
  // Moved in by half a unit, a line of thickness 1 covers the units just inside the edge instead
  // of straddling it.
  canvas.DrawRect({r.Left + 0.5f, r.Top + 0.5f, r.Right - 0.5f, r.Bottom - 0.5f}, 0, 0, AllCorners, opacity);
  UseMenuFont(canvas);
  for (int i = 0; i < int(fRows.size()); ++i) {
    const TMenuItem* item = fRows[size_t(i)].Get();
    if (!item) continue;
    const float top = RowTop(i);
    // Same geometry as ItemByPoint, so the highlight fills the area that reacts to the mouse.
    const TRectF row{MenuInset, top, r.Right - MenuInset, top + RowHeightOf(i)};
    if (item->IsSeparator()) {
      canvas.Stroke().SetColor(MenuSeparatorColor);
      // Centres the line on a half unit to keep it sharp: a separator from 24 to 31 has its centre
      // at 27.5, floored to 27, drawn at 27.5.
      const float y = std::floor(row.CenterPoint().Y) + 0.5f;
      canvas.DrawLine({row.Left + TPopupMenu::TextLeft - 4, y}, {row.Right - 2, y}, opacity);
      continue;
    }
    // Tested again at paint, as the item may have been disabled since it was highlighted.
    if (i == fHighlighted && item->CanChoose()) {
      canvas.Fill().SetColor(MenuHighlightColor);
      canvas.FillRect(row, 0, 0, AllCorners, opacity);
    }
    canvas.Fill().SetColor(item->Enabled() ? MenuTextColor : MenuDisabledTextColor);
    canvas.FillText({row.Left + TPopupMenu::TextLeft, row.Top, row.Right - TPopupMenu::TextRight, row.Bottom},
                    item->Text(), false, opacity, {}, TTextAlign::Leading);
  }
}

}  // namespace fmx
