// The framework's multi-column drop-down list: a TqarnBaseDropDown holding an owner-drawn list box
// whose rows are tab-separated texts shown as columns (uTqarnDropDownListBox.Layout.h), with an
// optional header row.
//
// Rules of TqarnDropDownListBox:
// - A new one is 197 x 208; its list box LB (named "LB") is 197 x 208 at the top, without border,
//   Ctl3D, not a tab stop, owner-drawn with rows 13 high. LB keeps to the top of the client and to
//   its whole width whenever the client changes (the VCL's alTop), keeping its own height.
// - ResizeDropDown needs an owner combo (nothing happens without one): the list takes the owner's
//   items, font (on its canvas too) and the row height, list height, frame height and width
//   CalcDropDownSize gives for the owner's set-up, font and widths, the scroll bar counted as
//   GetSystemMetrics(SM_CXVSCROLL).
// - Drawing a row: the list takes the focused-field colour (white while FocusedFieldColor is 0;
//   the global is only read). With iHeader row 0 is the header: drawn selected it paints nothing
//   and, when the list holds at most one item, the selection is cleared; otherwise the header is
//   $383838 with white text and the selected row $7B5407 with white text, the other rows in the
//   list's colours. The row is filled; a row past the items stops there; an owner combo with its
//   own row drawing then draws it, else the cells are drawn with SetUpCols' columns.
// - Mouse: a press or a move with the left button alone held selects the row under the pointer
//   (-1 for none and for the header). A release of the left button (no other button held) selects
//   the same way; on a row, with an owner combo, the combo's text becomes the row's first cell,
//   all of it is selected, the combo hears that the value was chosen from the list and closes up
//   (CloseUp(False)).
// Main thread only.
#pragma once

#include "vcl/uTqarnBaseDropDown.h"
#include "vcl/uTqarnDropDownListBox.Layout.h"

class TqarnDropDownListBox : public TqarnBaseDropDown {
 public:
  explicit TqarnDropDownListBox(TComponent* aOwner);
  ~TqarnDropDownListBox() override;

  vcl::TListBox* LB() const { return FLB; }
  bool iHeader() const { return FHeader; }
  void SetiHeader(bool aValue) { FHeader = aValue; }
  const TArrayOfComboColInfo& Cols() const { return FCols; }
  Char TabChar() const { return FTabChar; }
  int TabMargin() const { return FTabMargin; }

  void ResizeDropDown(bool aOneOnly) override;
  void SetUpCols(const TArrayOfComboColInfo& ACols, Char ATabChar, int ATabMargin);

 protected:
  void LBDrawItem(vcl::TWinControl* Control, int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State);
  void LBMouseDown(TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void LBMouseMove(TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void LBMouseUp(TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

  void WMNCCalcSize(vcl::TMessage& message) override;
  void BoundsChanged(bool sizeChanged) override;

 private:
  // The row under (X, Y) of the list's client; -1 for none and for the header.
  int ItemAt(int X, int Y);
  void AlignList(int aClientWidth);

  bool FHeader = false;
  TArrayOfComboColInfo FCols;
  Char FTabChar = 0;
  int FTabMargin = 0;
  vcl::TListBox* FLB = nullptr;
};

// The shared drop-down list made at start-up (without owner, named "iINTERNAL_0416091144");
// nullptr before start-up and after shut-down.
TqarnDropDownListBox* SharedDropDownListBox();

void uTqarnDropDownListBox_Initialize();
void uTqarnDropDownListBox_Finalize();
