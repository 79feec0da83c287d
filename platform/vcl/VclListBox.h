// The VCL layer's list box, after Delphi's TCustomListBox over the Win32 LISTBOX class: a single
// selection list of text lines, drawn by the control or by its owner, that scrolls vertically.
//
// Rules of TCustomListBox:
// - Rows: every item is ItemHeight pixels high (owner-drawn: the stored height, 16 for a new list;
//   standard: the line height of the font). Row i lies at (i - TopIndex) x ItemHeight in the
//   client. A row count is the number of whole rows the client holds, at least 1.
// - ItemIndex is -1 (none) or an item; any other value gives -1. Setting it scrolls the item into
//   view, as LB_SETCURSEL does, and repaints. A change of the items takes the selection away when
//   the selected item is gone and keeps TopIndex where the items still fill the client.
// - TopIndex runs from 0 to Count - rows, so the last page is full when it can be.
// - Frame: BorderStyle bsSingle takes a sunken 2-pixel edge with Ctl3D (WS_EX_CLIENTEDGE), else a
//   1-pixel black line (WS_BORDER); bsNone none. The vertical scroll bar (WS_VSCROLL) is shown at
//   the right inside the border only while the items do not fit the client height; it is
//   GetSystemMetrics(SM_CXVSCROLL) pixels wide and narrows the client by that much, its arrow
//   buttons SM_CYVSCROLL high.
// - Keys (the class's own handling, after OnKeyDown): Up and Down move the selection by one row,
//   PageUp and PageDown by a row count less one (at least one), Home and End to the first and the
//   last item; from no selection any of them selects the first item (End: the last). The
//   selection stays in view. The list wants the arrows and characters (WM_GETDLGCODE).
// - Mouse: a left press (or double click) in the client selects the item under it (nothing below
//   the last item) and the selection moves with the button held; that is the window procedure's
//   part (DefaultHandler), so it comes before the events. The wheel scrolls three rows a notch
//   (WM_MOUSEWHEEL, 120 a notch, partial notches add up) without moving the selection. A press on
//   the scroll bar scrolls (arrows one row, the track beside the thumb one page) and, like every
//   mouse message outside the client that is not part of a press begun inside it, fires no event:
//   Windows sends those as non-client messages.
// - Painting: for each row in view, the Canvas is attached to the client, given the list's Font
//   and Color (a selected item clHighlight with clHighlightText), and DrawItem runs: OnDrawItem
//   for an owner-drawn list, else the row filled and the text drawn 2 pixels in. State has
//   odSelected for the selected item and odFocused for it while the list has the focus. The
//   client below the last row keeps the list's Color.
// Not kept: multiple selection, sorting, columns, type-ahead by letter, dragging the thumb, the
// focus rectangle.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/SysStringList.h"
#include "platform/vcl/VclControls.h"

// LISTBOX class styles.
inline constexpr DWORD LBS_NOTIFY = 0x0001, LBS_OWNERDRAWFIXED = 0x0010, LBS_HASSTRINGS = 0x0040,
                       LBS_NOINTEGRALHEIGHT = 0x0100;

namespace vcl {

enum TListBoxStyle : std::uint8_t { lbStandard, lbOwnerDrawFixed };

enum TOwnerDrawStateItem : std::uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem, std::uint16_t>;

using TDrawItemEvent = std::function<void(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state)>;

class TCustomListBox : public TWinControl {
 public:
  // 121 x 97, a tab stop, its own colour clWindow, bsSingle with Ctl3D, lbStandard.
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings& Items() { return fItems; }
  const TStrings& Items() const { return fItems; }
  int Count() const { return fItems.Count(); }

  int ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int value);
  int TopIndex() const { return fTopIndex; }
  // Cut to 0..Count - rows.
  void SetTopIndex(int value);

  TListBoxStyle Style() const { return fStyle; }
  void SetStyle(TListBoxStyle value);
  int ItemHeight() const;
  // Kept for the owner-drawn style; 0 or less is ignored.
  void SetItemHeight(int value);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  // bsNone or bsSingle; the window is made again when it exists.
  void SetBorderStyle(TBorderStyle value);
  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool value);

  // The whole rows the client shows, at least 1.
  int RowCount() const;
  // Whether the items need the scroll bar.
  bool ScrollBarShown() const;
  // The item under p (client coordinates): -1 outside the client; below the last item -1 when
  // existing, else Count.
  int ItemAtPos(TPoint p, bool existing) const;
  // Row `index`'s rectangle in the client, wherever it lies.
  TRect ItemRect(int index) const;

  // The client canvas while painting (detached otherwise; it measures in any case).
  TControlCanvas& Canvas() { return fCanvas; }

  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

  TDrawItemEvent OnDrawItem;

 protected:
  // WS_VSCROLL with the LISTBOX styles (LBS_OWNERDRAWFIXED for the owner-drawn style), the border
  // by BorderStyle and Ctl3D.
  void CreateParams(TCreateParams& params) override;
  // One row, on Canvas prepared as the header says.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  void PaintWindow(TCanvas& canvas) override;
  void WMNCCalcSize(TMessage& message) override;
  void WMNCPaint(TMessage& message) override;
  // The standard style's rows follow the font.
  void CMFontChanged(TMessage& message) override;
  // A new height may leave TopIndex past the last full page.
  void BoundsChanged(bool sizeChanged) override;

 private:
  int BorderWidth() const;
  // The client size for a window of the given size, without asking for the handle.
  int ClientHeightFor(int height) const;
  int ClientWidthFor(int width, int height) const;
  int CurrentClientWidth() const { return ClientWidthFor(Width(), Height()); }
  int CurrentClientHeight() const { return ClientHeightFor(Height()); }
  int MaxTopIndex() const;
  void ScrollIntoView(int index);
  void ItemsChanged();
  // The scroll bar may come or go: the frame is computed again.
  void UpdateFrame();
  void NavigateKey(Word key);
  void Wheel(int delta);
  bool ScrollBarPress(TPoint clientPoint);
  void PaintScrollBar(TCanvas& canvas);

  TStringList fItems;
  int fItemIndex = -1;
  int fTopIndex = 0;
  TListBoxStyle fStyle = lbStandard;
  int fItemHeight = 16;
  TBorderStyle fBorderStyle = bsSingle;
  bool fCtl3D = true;
  int fWheelDelta = 0;
  // A press that began on the scroll bar: the moves and the release that follow are its own.
  bool fScrollBarPressed = false;
  TControlCanvas fCanvas{this};
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
};

}  // namespace vcl
