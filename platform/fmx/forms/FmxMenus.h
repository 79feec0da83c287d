// The popup menu after the platform's TPopupMenu: a list of menu items shown at a screen point in
// a popup form (an overlay of the owner form, or a popup window where it must leave it).
//
// Before it shows, OnPopup runs, so a handler can enable, disable, show or hide items. While open,
// the menu has the keyboard: Up and Down move over the enabled items (wrapping), Return or Space
// chooses the highlighted one, Escape closes. The mouse highlights the enabled item under it and a
// release on it chooses it; a disabled item is drawn greyed and never chosen. A press anywhere
// outside the menu closes it. Choosing closes the menu first, then runs the item's OnClick.
//
// Controls have no PopupMenu property: the control's owner opens the menu from OnMouseUp with the
// right button, at control->LocalToScreen({x, y}).
#pragma once

#include "platform/fmx/core/FmxControl.h"

namespace fmx {

class TCustomPopupForm;
class TMenuView;
class TPopupMenu;

class TMenuItem : public TFmxObject {
 public:
  explicit TMenuItem(TComponent* owner);

  // "-" makes a separator line, which is never highlighted or chosen.
  const String& Text() const { return fText; }
  void SetText(const String& text) { fText = text; }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled) { fEnabled = enabled; }
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible) { fVisible = visible; }
  bool IsSeparator() const { return fText == u"-"; }
  // Visible, enabled and not a separator.
  bool CanChoose() const { return fVisible && fEnabled && !IsSeparator(); }
  // The menu holding the item; nullptr outside one.
  TPopupMenu* PopupMenu() const;
  // Raises OnClick while the item can be chosen.
  virtual void Click();

  TNotifyEvent OnClick;

 private:
  String fText;
  bool fEnabled = true;
  bool fVisible = true;
};

class TPopupMenu : public TFmxObject {
 public:
  static constexpr float ItemHeight = 22;
  static constexpr float SeparatorHeight = 7;
  // Units left of an item's text (where a check or an image would go) and right of it.
  static constexpr float TextLeft = 24;
  static constexpr float TextRight = 16;
  static constexpr float MinWidth = 120;

  // The owner form of the popup is `owner`'s form (owner a form or an object inside one), else
  // the active form at the time of the popup.
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  void BeforeDestruction() override;

  // --- Items: the menu items among the children, in order ---
  int ItemsCount() const;
  // nullptr outside 0..ItemsCount − 1.
  TMenuItem* Items(int index) const;
  // A new item owned by the menu, last among its items.
  TMenuItem* AddItem(const String& text, TNotifyEvent onClick = {});

  // Opens the menu with its top-left corner at the screen point (pixels), kept inside the work
  // area of that display; an open menu closes first. OnPopup runs before the menu is built, and
  // nothing shows when no item is visible then or there is no form to own the popup.
  void Popup(float screenX, float screenY);
  void Popup(TPointF screen) { Popup(screen.X, screen.Y); }
  // The screen point of the last Popup.
  TPointF PopupPoint() const { return fPopupPoint; }
  void CloseMenu();
  bool IsOpen() const;
  // While open: the form showing the menu and the control drawing its items.
  TCustomPopupForm* PopupForm() const;
  TMenuView* MenuView() const { return IsOpen() ? fView.Get() : nullptr; }

  TNotifyEvent OnPopup;

 protected:
  virtual void DoPopup();

 private:
  friend class TMenuView;
  // The view chose an item: the menu closes, then the item's OnClick.
  void Choose(TMenuItem* item);

  TWeak<TCustomPopupForm> fForm;
  TWeak<TMenuView> fView;
  TPointF fPopupPoint;
};

// The content of an open menu: one row per visible item.
class TMenuView : public TControl {
 public:
  TMenuView(TComponent* owner, TPopupMenu* menu);

  TPopupMenu* Menu() const { return fMenu.Get(); }
  // The visible items, top to bottom, as drawn.
  const std::vector<TWeak<TMenuItem>>& Rows() const { return fRows; }
  // The row of a visible item in local units; empty for one not shown.
  TRectF ItemRect(const TMenuItem* item) const;
  TMenuItem* ItemByPoint(float x, float y) const;
  // The highlighted item (the keyboard's or the mouse's), nullptr for none.
  TMenuItem* Highlighted() const;
  // The size the rows need (units), measured with the layer's default font.
  TSizeF MeasuredSize() const { return fMeasured; }
  // Up, Down, Home, End, Return, Space and Escape; whether the key was the menu's.
  bool HandleKey(Word key);

 protected:
  void Paint() override;
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  void DialogKey(Word& key, TShiftState shift) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  void DoMouseLeave() override;

 private:
  // The next item that can be chosen from the highlighted one in `step` (±1), wrapping.
  void MoveHighlight(int step);
  void SetHighlighted(int row);
  float RowTop(int row) const;
  float RowHeightOf(int row) const;

  TWeak<TPopupMenu> fMenu;
  std::vector<TWeak<TMenuItem>> fRows;
  int fHighlighted = -1;
  TSizeF fMeasured;
};

}  // namespace fmx
