/*
 * Runs a pop-up list on behalf of the combo that OwnerCombo returns, which supplies the rows, font
 * and widths and receives the picked value. ResizeDropDown copies the owner's rows into the list
 * box and sizes the frame; drawing and mouse handling then work from that copy, with the columns
 * stored by SetUpCols. A release on a row writes the value back to the owner and closes the list.
 * One shared instance lives between the unit's initialize and finalize calls.
 */
#include "vcl/uTqarnDropDownListBox.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/VclStdCtrls.h"
#include "vcl/iDrawControlBorder.h"

namespace {

constexpr vcl::TColor DropDownHeaderColor = 0x383838;
constexpr vcl::TColor DropDownSelectedColor = 0x7B5407;

TqarnDropDownListBox* DropDownListBoxShared = nullptr;

// Only the left button among the buttons; the keys do not count.
bool DropDownOnlyLeft(vcl::TShiftState shift) {
  return shift.Contains(fmx::ssLeft) && !shift.Contains(fmx::ssRight) && !shift.Contains(fmx::ssMiddle);
}

// The colours of the header and of the selected row; other rows keep what the canvas has.
void DropDownRowColours(vcl::TCanvas& canvas, bool isHeader, bool selected) {
  // An ordinary row needs nothing here, because LBDrawItem has already given the canvas the list's
  // own colours.
  if (!isHeader && !selected) return;
  canvas.Brush.Color = isHeader ? DropDownHeaderColor : DropDownSelectedColor;
  canvas.Font.Color = vcl::clWhite;
}

}  // namespace

TqarnDropDownListBox::TqarnDropDownListBox(TComponent* aOwner) : TqarnBaseDropDown(aOwner) {
  SetBounds(Left(), Top(), 197, 208);
  FLB = Create<vcl::TListBox>(this);
  FLB->SetName(u"LB");
  FLB->SetBounds(0, 0, 197, 208);
  FLB->SetBorderStyle(vcl::bsNone);
  FLB->SetCtl3D(true);
  FLB->SetTabStop(false);
  // The handler below draws the rows because of this style, which also gives them one common
  // height, the value ItemAt passes on for finding a row.
  FLB->SetStyle(vcl::lbOwnerDrawFixed);
  FLB->SetItemHeight(13);
  FLB->OnDrawItem = [this](vcl::TWinControl* control, int index, const vcl::TRect& rect, vcl::TOwnerDrawState state) {
    LBDrawItem(control, index, rect, state);
  };
  FLB->OnMouseDown = [this](TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    LBMouseDown(sender, button, shift, x, y);
  };
  FLB->OnMouseMove = [this](TObject* sender, vcl::TShiftState shift, int x, int y) {
    LBMouseMove(sender, shift, x, y);
  };
  FLB->OnMouseUp = [this](TObject* sender, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    LBMouseUp(sender, button, shift, x, y);
  };
  FLB->SetParent(this);
}

TqarnDropDownListBox::~TqarnDropDownListBox() = default;

// Stores the values without repainting or resizing. Drawing and the picked cell use these fields,
// while ResizeDropDown measures with the owner's own set-up, so a caller has to keep the two in
// step.
void TqarnDropDownListBox::SetUpCols(const TArrayOfComboColInfo& ACols, Char ATabChar, int ATabMargin) {
  FCols = ACols;
  FTabChar = ATabChar;
  FTabMargin = ATabMargin;
}

void TqarnDropDownListBox::AlignList(int aClientWidth) {
  // The constructor's first SetBounds can arrive here through BoundsChanged before the list box
  // has been created.
  if (!FLB) return;
  // Insets wider than the control would give a negative width: a width of 3 with insets of 2 and 2
  // gives -1, which becomes 0.
  FLB->SetBounds(0, 0, std::max(aClientWidth, 0), FLB->Height());
}

void TqarnDropDownListBox::WMNCCalcSize(vcl::TMessage& message) {
  TqarnBaseDropDown::WMNCCalcSize(message);
  // The base call has already reduced this rectangle to the client area, so its width is the room
  // left inside the frame. WParam tells which of the two structures LParam points to.
  const RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(message.LParam);
  if (r) AlignList(r->right - r->left);
}

void TqarnDropDownListBox::BoundsChanged(bool sizeChanged) {
  TqarnBaseDropDown::BoundsChanged(sizeChanged);
  // With a window the client's own calculation aligns the list; without one it is reckoned here.
  if (sizeChanged && !HandleAllocated()) {
    const vcl::TRect insets = FrameInsets();
    AlignList(Width() - insets.Left - insets.Right);
  }
}

void TqarnDropDownListBox::ResizeDropDown(bool aOneOnly) {
  IqarnDropDownOwner* owner = OwnerCombo();
  if (!owner) return;
  std::vector<String> items;
  // A negative count cast to size_t would ask for an enormous block, so it is raised to 0 first.
  items.reserve(size_t(std::max(owner->ItemCount(), 0)));
  for (int i = 0; i < owner->ItemCount(); ++i) items.push_back(owner->ItemText(i));
  // The list shows the owner's rows; refilled only when they changed, so the selection stays.
  TStrings& rows = FLB->Items();
  bool same = rows.Count() == int(items.size());
  // Compares in order and stops at the first difference: rows a, b, c against a, x, c end at index
  // 1 and cause a refill.
  for (int i = 0; same && i < rows.Count(); ++i) same = rows[i] == items[size_t(i)];
  if (!same) {
    rows.BeginUpdate();
    try {
      rows.Clear();
      rows.AddStrings(items);
    } catch (...) {
      // BeginUpdate needs its EndUpdate on the failing path too, or the list would stay in its
      // updating state.
      rows.EndUpdate();
      throw;
    }
    rows.EndUpdate();
  }

  const vcl::TFont& font = owner->ComboFont();
  FLB->SetFont(font);
  FLB->Canvas().Font = font;
  vcl::TCanvas& measure = owner->ComboCanvas();
  // Cell widths are measured on the owner's canvas, so it must carry the combo's font before
  // CalcDropDownSize calls the lambda.
  measure.Font = font;
  TqarnDropDownMetrics metrics;
  metrics.Scale = {DDScaleX(), DDScaleY()};
  metrics.TextHeight = FLB->Canvas().TextHeight(u"Ag");
  metrics.OwnerWidth = owner->ComboWidth();
  metrics.OwnerDropDownWidth = owner->DropDownWidth();
  metrics.VScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  const TqarnDropDownSize size = CalcDropDownSize(owner->ComboSetUp(), items, aOneOnly, metrics,
                                                  [&measure](const String& text) { return measure.TextWidth(text); });
  FLB->SetItemHeight(size.ItemHeight);
  // Just the height is set here; the list's width follows from the SetBounds below, by way of
  // AlignList.
  FLB->SetHeight(size.ListHeight);
  SetBounds(Left(), Top(), size.Width, size.FrameHeight);
}

void TqarnDropDownListBox::LBDrawItem(vcl::TWinControl* Control, int Index, const vcl::TRect& Rect,
                                      vcl::TOwnerDrawState State) {
  // Set before the row colours are chosen, since an ordinary row copies its brush from
  // FLB->Color() a few lines down.
  FLB->SetColor(EffectiveFocusedFieldColor());
  const bool selected = State.Contains(vcl::odSelected);
  const bool isHeader = FHeader && Index == 0;
  if (isHeader && selected) {
    if (FLB->Count() <= 1) FLB->SetItemIndex(-1);
    return;
  }
  vcl::TCanvas& canvas = FLB->Canvas();
  if (!isHeader && !selected) {
    canvas.Brush.Color = FLB->Color();
    canvas.Font.Color = FLB->Font().Color;
  }
  canvas.Brush.Style = vcl::bsSolid;
  // Windows can ask an empty owner-drawn list to draw item -1, so the index is checked before it
  // reaches Items.
  if (Index < 0 || Index >= FLB->Count()) {
    DropDownRowColours(canvas, isHeader, selected);
    canvas.FillRect(Rect);
    return;
  }
  TqarnDropDownDrawItemEvent ownerDraw;
  if (IqarnDropDownOwner* owner = OwnerCombo()) ownerDraw = owner->OnDrawDropDownItem();
  if (ownerDraw) {
    DropDownRowColours(canvas, isHeader, selected);
    canvas.FillRect(Rect);
    ownerDraw(Control, Index, State, Rect);
    return;
  }
  DrawListRow(canvas, Rect, FLB->Items()[Index], FCols, FTabChar, FTabMargin, isHeader, selected);
}

int TqarnDropDownListBox::ItemAt(int X, int Y) {
  return DropDownItemAt({X, Y}, FLB->ClientWidth(), FLB->ClientHeight(), FLB->TopIndex(), FLB->ItemHeight(),
                        FLB->Count(), FHeader);
}

void TqarnDropDownListBox::LBMouseDown(TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                       int Y) {
  (void)Sender;
  (void)Button;
  if (DropDownOnlyLeft(Shift)) FLB->SetItemIndex(ItemAt(X, Y));
}

void TqarnDropDownListBox::LBMouseMove(TObject* Sender, vcl::TShiftState Shift, int X, int Y) {
  (void)Sender;
  if (DropDownOnlyLeft(Shift)) FLB->SetItemIndex(ItemAt(X, Y));
}

// Tests Button rather than Shift for the left button, because the button just released is no
// longer in Shift.
void TqarnDropDownListBox::LBMouseUp(TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  (void)Sender;
  // A release of another button, or with another still held, is not a pick.
  if (Button != vcl::mbLeft || Shift.Contains(fmx::ssRight) || Shift.Contains(fmx::ssMiddle)) return;
  const int index = ItemAt(X, Y);
  FLB->SetItemIndex(index);
  if (index == -1) return;
  IqarnDropDownOwner* owner = OwnerCombo();
  if (!owner) return;
  // The text goes in before SelectAll so that the selection covers the new value, and the chosen
  // mark is set before CloseUp so that it is in place while the list closes.
  owner->SetText(DropDownRowValue(FLB->Items()[index], FTabChar));
  owner->SelectAll();
  owner->SetChosenFromList(true);
  owner->CloseUp(false);
}

// --- Unit ----------------------------------------------------------------------------------------

TqarnDropDownListBox* SharedDropDownListBox() { return DropDownListBoxShared; }

// A second call keeps the existing instance. The shared pointer is assigned after naming has
// succeeded, so a failure frees the new object and leaves the pointer null for another try.
void uTqarnDropDownListBox_Initialize() {
  if (DropDownListBoxShared) return;
  auto* dropDown = Create<TqarnDropDownListBox>(nullptr);
  try {
    dropDown->SetName(u"iINTERNAL_0416091144");
  } catch (...) {
    dropDown->Free();
    throw;
  }
  DropDownListBoxShared = dropDown;
}

// Clearing the pointer as well lets a later Initialize build a new instance; with a null pointer
// nothing happens.
void uTqarnDropDownListBox_Finalize() { FreeAndNil(DropDownListBoxShared); }
