/*
 * Draws and runs a scrolling list of text or owner-drawn rows, with its own border and vertical
 * scroll bar painted in the non-client area. Rows share one height, from which the visible row
 * count, the largest top index and the need for a bar follow. Changes to the items, and to the
 * style, border or font where they matter, go through ItemsChanged, which brings the selection and
 * top index back into range before the frame is recalculated and repainted. Dispatch takes the
 * wheel and presses on the bar; other mouse input and keys reach DefaultHandler, which turns them
 * into a selection.
 */
#include "platform/vcl/VclListBox.h"

#include <algorithm>

#include "platform/vcl/VclStdCtrls.h"

namespace vcl {
namespace {

constexpr TColor ListBoxThumbColor = 0xCDCDCD;
constexpr TColor ListBoxArrowColor = 0x606060;
constexpr int ListBoxWheelNotch = 120;
constexpr int ListBoxWheelRows = 3;
constexpr int ListBoxMinThumb = 8;

int ListBoxScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The parts of the vertical scroll bar, in window coordinates.
struct TListBoxScrollParts {
  TRect Bar, Up, Down, Track, Thumb;
};

// Painting and hit testing both take their rectangles from here, so what is drawn and what reacts
// to a press stay the same.
TListBoxScrollParts ListBoxScrollLayout(int width, int height, int border, int count, int rows, int top) {
  TListBoxScrollParts p;
  p.Bar = Rect(width - border - ListBoxScrollBarWidth(), border, width - border, height - border);
  // Each arrow gets at most half the bar, so in a very short window the two shrink instead of
  // overlapping and the track becomes empty.
  const int arrow = std::min(GetSystemMetrics(SM_CYVSCROLL), std::max(p.Bar.Height(), 0) / 2);
  p.Up = Rect(p.Bar.Left, p.Bar.Top, p.Bar.Right, p.Bar.Top + arrow);
  p.Down = Rect(p.Bar.Left, p.Bar.Bottom - arrow, p.Bar.Right, p.Bar.Bottom);
  p.Track = Rect(p.Bar.Left, p.Up.Bottom, p.Bar.Right, p.Down.Top);
  const int track = std::max(p.Track.Height(), 0);
  const int range = count - rows;
  // With nothing to scroll the thumb is empty; returning here also keeps the divisions below from
  // a zero divisor.
  if (range <= 0 || count <= 0) {
    p.Thumb = Rect(p.Bar.Left, p.Track.Top, p.Bar.Right, p.Track.Top);
    return p;
  }
  // The thumb's share of the track is rows / count, but at least ListBoxMinThumb and at most the
  // track. With a track of 200, 100 items, 10 rows and top 45, the length is 20 and the offset 180
  // * 45 / 90 = 90. The products are 64-bit, as long lists could overflow an int.
  const int length = std::min(track, std::max(ListBoxMinThumb, int((long long)track * rows / count)));
  const int offset = int((long long)(track - length) * std::clamp(top, 0, range) / range);
  p.Thumb = Rect(p.Bar.Left, p.Track.Top + offset, p.Bar.Right, p.Track.Top + offset + length);
  return p;
}

bool ListBoxInside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// A small filled triangle pointing up or down, centred in the box.
void ListBoxArrow(TCanvas& canvas, const TRect& box, bool up) {
  const int cx = box.Left + box.Width() / 2, cy = box.Top + box.Height() / 2;
  canvas.Pen.Color = ListBoxArrowColor;
  canvas.Pen.Width = 1;
  // LineTo leaves out its end point, so row k is 2k + 1 pixels wide: 1, 3, 5 and 7, counted from
  // the tip.
  for (int k = 0; k < 4; ++k) {
    const int y = up ? cy - 2 + k : cy + 1 - k;
    canvas.MoveTo(cx - k, y);
    canvas.LineTo(cx + k + 1, y);
  }
}

}  // namespace

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetColor(clWindow);
  fItems.OnChange = [this](TObject*) { ItemsChanged(); };
}

// The handler captures this, so it is dropped before the members are destroyed and a late change
// cannot call into a dying control.
TCustomListBox::~TCustomListBox() { fItems.OnChange = nullptr; }

// Owner-drawn rows use the stored height; standard rows are measured from the current font on a
// canvas that needs no window. The result for standard rows is at least 1, because callers divide
// by it.
int TCustomListBox::ItemHeight() const {
  if (fStyle == lbOwnerDrawFixed) return fItemHeight;
  TControlCanvas measure;
  measure.Font = Font();
  return std::max(1, measure.TextHeight(u"Ag"));
}

// The value is kept in either style but affects the layout only while the list is owner-drawn.
void TCustomListBox::SetItemHeight(int value) {
  if (value <= 0 || value == fItemHeight) return;
  fItemHeight = value;
  if (fStyle == lbOwnerDrawFixed) ItemsChanged();
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (value == fStyle) return;
  fStyle = value;
  // The style is turned into window style bits in CreateParams, so a change needs a new window.
  RecreateWnd();
  ItemsChanged();
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
  value = value == bsNone ? bsNone : bsSingle;
  if (value == fBorderStyle) return;
  fBorderStyle = value;
  RecreateWnd();
  ItemsChanged();
}

void TCustomListBox::SetCtl3D(bool value) {
  if (value == fCtl3D) return;
  fCtl3D = value;
  RecreateWnd();
  ItemsChanged();
}

void TCustomListBox::CMFontChanged(TMessage& message) {
  TWinControl::CMFontChanged(message);
  if (fStyle == lbStandard) ItemsChanged();
}

void TCustomListBox::BoundsChanged(bool sizeChanged) {
  TWinControl::BoundsChanged(sizeChanged);
  // A taller window fits more rows and so lowers the largest top index: with 20 items, going from
  // 5 rows to 8 moves a top of 15 to 12.
  if (sizeChanged) fTopIndex = std::min(fTopIndex, MaxTopIndex());
}

int TCustomListBox::BorderWidth() const {
  if (fBorderStyle == bsNone) return 0;
  return fCtl3D ? 2 : 1;
}

int TCustomListBox::ClientHeightFor(int height) const { return std::max(0, height - 2 * BorderWidth()); }

// Works from the window size passed in, since WMNCCalcSize asks while that size is still being
// settled. The bar condition must match ScrollBarShown. With a border of 2, rows of 16 and a
// height of 97, the client height is 93: 5 items (80) need no bar, 6 items (96) do.
int TCustomListBox::ClientWidthFor(int width, int height) const {
  const bool bar = Count() > 0 && (long long)Count() * ItemHeight() > ClientHeightFor(height);
  return std::max(0, width - 2 * BorderWidth() - (bar ? ListBoxScrollBarWidth() : 0));
}

bool TCustomListBox::ScrollBarShown() const {
  return Count() > 0 && (long long)Count() * ItemHeight() > CurrentClientHeight();
}

// Counts whole rows only, so a partly visible last row does not count as shown; a window lower
// than one row still counts as 1.
int TCustomListBox::RowCount() const { return std::max(1, CurrentClientHeight() / ItemHeight()); }

int TCustomListBox::MaxTopIndex() const { return std::max(0, Count() - RowCount()); }

void TCustomListBox::SetTopIndex(int value) {
  value = std::clamp(value, 0, MaxTopIndex());
  if (value == fTopIndex) return;
  fTopIndex = value;
  Invalidate();
}

// Scrolls as little as possible: with 5 rows and top 0, index 7 gives top 3, which puts it in the
// last whole row.
void TCustomListBox::ScrollIntoView(int index) {
  if (index < 0) return;
  const int rows = RowCount();
  if (index < fTopIndex)
    SetTopIndex(index);
  else if (index >= fTopIndex + rows)
    SetTopIndex(index - rows + 1);
}

void TCustomListBox::SetItemIndex(int value) {
  if (value < -1 || value >= Count()) value = -1;
  // Done before the equality test, so that selecting the current item again still brings it back
  // into view.
  ScrollIntoView(value);
  if (value == fItemIndex) return;
  fItemIndex = value;
  Invalidate();
}

void TCustomListBox::ItemsChanged() {
  if (fItemIndex >= Count()) fItemIndex = -1;
  fTopIndex = std::min(fTopIndex, MaxTopIndex());
  UpdateFrame();
  Invalidate();
}

// Adding or removing items can make the bar appear or vanish, which changes the client width.
// SWP_FRAMECHANGED makes the window recalculate it through WMNCCalcSize; the comparison skips that
// when the insets already fit.
void TCustomListBox::UpdateFrame() {
  if (!HandleAllocated()) return;
  const int right = BorderWidth() + (ScrollBarShown() ? ListBoxScrollBarWidth() : 0);
  if (ClientInsets().Right == right && ClientInsets().Left == BorderWidth()) return;
  SetWindowPos(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Below the last item the result is -1 when an existing item is asked for, otherwise Count(), the
// position after the last one. Points outside the client area give -1 in both cases.
int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
  const int width = CurrentClientWidth(), height = CurrentClientHeight();
  if (p.X < 0 || p.Y < 0 || p.X >= width || p.Y >= height) return -1;
  const long long index = (long long)fTopIndex + p.Y / ItemHeight();
  if (index < Count()) return int(index);
  return existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(int index) const {
  const int h = ItemHeight(), top = (index - fTopIndex) * h;
  return Rect(0, top, CurrentClientWidth(), top + h);
}

void TCustomListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (fStyle == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
  if (fBorderStyle == bsSingle) {
    if (fCtl3D)
      params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      params.Style |= WS_BORDER;
  }
}

void TCustomListBox::WMNCCalcSize(TMessage& message) {
  TWinControl::WMNCCalcSize(message);
  RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(message.LParam);
  if (!r) return;
  // The size is taken before the edges move, because ClientWidthFor expects the whole window and
  // subtracts the borders itself. For a width of 121, a border of 2 and a 17-pixel bar, the client
  // is 100 wide.
  const int width = r->right - r->left, height = r->bottom - r->top, border = BorderWidth();
  const int client = ClientWidthFor(width, height);
  r->left += border;
  r->top += border;
  r->bottom -= border;
  r->right = r->left + client;
}

void TCustomListBox::WMNCPaint(TMessage& message) {
  TCanvas& canvas = PaintCanvas(message);
  const int w = Width(), h = Height();
  if (fBorderStyle == bsSingle && fCtl3D) {
    // The sunken edge: shadow above and left, light below and right, two pixels deep.
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clBtnShadow;
    canvas.Polyline({{0, h - 1}, {0, 0}, {w - 1, 0}});
    canvas.Pen.Color = clBtnHighlight;
    // Drawn after the shadow, so the light line takes the bottom-left corner pixel; ending at -1
    // makes it include the top-right one, since the end point is left out.
    canvas.Polyline({{0, h - 1}, {w - 1, h - 1}, {w - 1, -1}});
    canvas.Pen.Color = cl3DDkShadow;
    canvas.Polyline({{1, h - 2}, {1, 1}, {w - 2, 1}});
    canvas.Pen.Color = cl3DLight;
    canvas.Polyline({{1, h - 2}, {w - 2, h - 2}, {w - 2, 0}});
  } else if (fBorderStyle == bsSingle) {
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = bsSolid;
    canvas.FrameRect(Rect(0, 0, w, h));
  }
  if (ScrollBarShown()) PaintScrollBar(canvas);
  TWinControl::WMNCPaint(message);
}

void TCustomListBox::PaintScrollBar(TCanvas& canvas) {
  const TListBoxScrollParts parts =
      ListBoxScrollLayout(Width(), Height(), BorderWidth(), Count(), RowCount(), fTopIndex);
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(parts.Bar);
  canvas.Brush.Color = ListBoxThumbColor;
  canvas.FillRect(parts.Thumb);
  ListBoxArrow(canvas, parts.Up, true);
  ListBoxArrow(canvas, parts.Down, false);
}

bool TCustomListBox::ScrollBarPress(TPoint clientPoint) {
  if (!ScrollBarShown()) return false;
  // The client area starts one border in from the window's top-left, so adding the border gives
  // window coordinates. A press on the thumb scrolls nothing but still counts as taken.
  const int border = BorderWidth(), x = clientPoint.X + border, y = clientPoint.Y + border;
  const int rows = RowCount();
  const TListBoxScrollParts parts = ListBoxScrollLayout(Width(), Height(), border, Count(), rows, fTopIndex);
  if (!ListBoxInside(parts.Bar, x, y)) return false;
  // A page is one row less than the view, so one row stays visible as a link between pages.
  const int page = std::max(1, rows - 1);
  if (ListBoxInside(parts.Up, x, y))
    SetTopIndex(fTopIndex - 1);
  else if (ListBoxInside(parts.Down, x, y))
    SetTopIndex(fTopIndex + 1);
  else if (y < parts.Thumb.Top)
    SetTopIndex(fTopIndex - page);
  else if (y >= parts.Thumb.Bottom)
    SetTopIndex(fTopIndex + page);
  return true;
}

void TCustomListBox::PaintWindow(TCanvas& canvas) {
  TWinControl::PaintWindow(canvas);
  fCanvas.Lock();
  fCanvas.Attach(canvas);
  try {
    const int clientHeight = CurrentClientHeight();
    for (int i = fTopIndex; i < Count(); ++i) {
      const TRect r = ItemRect(i);
      if (r.Top >= clientHeight) break;
      TOwnerDrawState state;
      // Font and brush are set again for each row, because an OnDrawItem handler may have changed
      // them for the previous one.
      fCanvas.Font = Font();
      fCanvas.Brush.Color = Color();
      fCanvas.Brush.Style = bsSolid;
      if (i == fItemIndex) {
        state.Include(odSelected);
        if (Focused()) state.Include(odFocused);
        fCanvas.Brush.Color = clHighlight;
        fCanvas.Font.Color = clHighlightText;
      }
      DrawItem(i, r, state);
    }
  } catch (...) {
    // A drawing handler may throw; the canvas must still be detached from the caller's canvas and
    // unlocked.
    fCanvas.Detach();
    fCanvas.Unlock();
    throw;
  }
  fCanvas.Detach();
  fCanvas.Unlock();
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (fStyle == lbOwnerDrawFixed && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  // Relies on the font and brush PaintWindow has set for this row, including the highlight
  // colours.
  fCanvas.FillRect(rect);
  if (index >= 0 && index < Count()) fCanvas.TextOut(rect.Left + 2, rect.Top, fItems[index]);
}

void TCustomListBox::NavigateKey(Word key) {
  const int count = Count();
  if (count == 0) return;
  const int current = fItemIndex, page = std::max(1, RowCount() - 1);
  int next;
  switch (key) {
    case VK_UP:
      next = current < 0 ? 0 : current - 1;
      break;
    case VK_DOWN:
      next = current < 0 ? 0 : current + 1;
      break;
    case VK_PRIOR:
      next = current < 0 ? 0 : current - page;
      break;
    case VK_NEXT:
      next = current < 0 ? 0 : current + page;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = count - 1;
      break;
    default:
      return;
  }
  // The clamp keeps Up on the first item from giving -1, which would clear the selection.
  SetItemIndex(std::clamp(next, 0, count - 1));
}

// Partial notches add up: three deltas of 50 make 150, which scrolls one notch (3 rows) up and
// keeps 30. Division truncates towards zero, so negative deltas behave alike.
void TCustomListBox::Wheel(int delta) {
  fWheelDelta += delta;
  const int notches = fWheelDelta / ListBoxWheelNotch;
  fWheelDelta -= notches * ListBoxWheelNotch;
  if (notches != 0) SetTopIndex(fTopIndex - notches * ListBoxWheelRows);
}

void TCustomListBox::Dispatch(TMessage& message) {
  if (message.Msg == WM_MOUSEWHEEL) {
    Wheel(std::int16_t(HIWORD(message.WParam)));
    message.Result = 0;
    return;
  }
  if (IsMouseMessage(message.Msg)) {
    // A press that began on the bar owns the mouse until the left button is released, so dragging
    // off the bar selects no items.
    if (fScrollBarPressed) {
      if (message.Msg == WM_LBUTTONUP) fScrollBarPressed = false;
      message.Result = 0;
      return;
    }
    const TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    const bool inClient = p.X >= 0 && p.Y >= 0 && p.X < CurrentClientWidth() && p.Y < CurrentClientHeight();
    // Outside the client area lie the border and the bar, whose messages stop here. A press that
    // began inside is let through, so its moves and release still reach the base class.
    if (!inClient && !ControlState().Contains(csLButtonDown)) {
      const bool press = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
      if (press) fScrollBarPressed = ScrollBarPress(p);
      message.Result = 0;
      return;
    }
  }
  TWinControl::Dispatch(message);
}

void TCustomListBox::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys to the list instead of moving the focus with them.
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN:
      NavigateKey(Word(message.WParam));
      message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
      // The press selects the item under it, and so does a move while the press lasts.
      const bool dragging =
          message.Msg == WM_MOUSEMOVE && (message.WParam & MK_LBUTTON) && ControlState().Contains(csLButtonDown);
      if (message.Msg != WM_MOUSEMOVE || dragging) {
        const TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        // A point without an item, such as the space below the last row, leaves the selection
        // unchanged.
        if (int index = ItemAtPos(p, true); index != -1) SetItemIndex(index);
      }
      TWinControl::DefaultHandler(message);
      return;
    }
    default:
      TWinControl::DefaultHandler(message);
  }
}

}  // namespace vcl
