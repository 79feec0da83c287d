// The base of the framework's VCL data-aware controls: a windowed control that carries the
// framework's editing state (a TqarnBase), a string value protocol (IqarnValue,
// IqarnInitialValue) and paints its own non-client frame with the painters of iDrawControlBorder.
// TqarnDBWinControl adds a field data link.
//
// Rules of TqarnWinControl:
// - A new control has scale 1:1, Shadow on and iBorderStyle bsShadow, csReplicatable without
//   csSetCaption, is neither focused nor hovered, has a right margin of 5 and the password
//   confirmation colour $80FF80. Its TqarnBase starts not editable.
// - The frame: WM_NCCALCSIZE takes 2 pixels all round with bsInvisible or for an editable control
//   without Shadow; otherwise 2 at the left and top, round(RightMargin x s) at the right and
//   round(5 x s) at the bottom (s = ScaleX / ScaleY, ties to even). WM_NCPAINT chooses the painter
//   with PaintNonClientFrame (the appearance globals are only read) and, unless iEditAsLabel, takes
//   the colour it returns.
// - Focus: entering captures iInitialValue := iValue and sets iFocused; leaving an editable
//   control writes the data (UpdateData), runs iDoAfterExit and clears iFocused. A control that is
//   not editable keeps iFocused on when it loses the focus.
// - Keys: the control wants arrows, Tab and characters (WM_GETDLGCODE | $83); Escape without
//   Shift, Ctrl or Alt restores iValue from iInitialValue and goes on as End; the Tab and Enter
//   characters are swallowed.
// - Shadow and iBorderStyle follow each other: Shadow True gives bsShadow from any style, Shadow
//   False turns bsShadow into bsSimple; iBorderStyle sets Shadow to (style = bsShadow). A change
//   of style refreshes the frame (SetWindowPos with SWP_FRAMECHANGED on a parented control).
//
// The virtual operations descendants override, in the order they were introduced:
//   SetiBorderStyle, GetiValue, SetiValue, GetiInitialValue, SetiInitialValue,
//   DoEditableChanged (TqarnBase reports a change of Editable), DoChange (the value changed),
//   SetiFocused, SetiMouseOver, SetAlignment, SetMaxLength, UpdateData (write the value to the
//   data), BooleanQuery (False here) and PaintHook (client painting after the default).
// TqarnDBWinControl adds DataChange (show the field's value) and iField (the field looked up).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/utils/iInterfaces.h"
#include "platform/db/DBDataSource.h"
#include "platform/rtl/SysRtti.h"
#include "platform/vcl/VclControls.h"
#include "vcl/iDrawControlBorder.h"

const TEnumInfo& TiBorderStyleInfo();

class TqarnWinControl : public vcl::TWinControl,
                        public IqarnGetiBase,
                        public IqarnInitialValue,
                        public TqarnBaseForwarding,
                        public IqarnValue {
 public:
  // Indexes of the five colours (iColorBorderEditable .. iColorBackGroundNotEditable).
  static constexpr int ciBorderEditable = 0, ciBorderNotEditable = 1, ciBorderFocused = 2, ciBackgroundEditable = 3,
                       ciBackgroundNotEditable = 4;

  explicit TqarnWinControl(TComponent* aOwner);
  ~TqarnWinControl() override;
  // Published: iBorderStyle, iBase, Anchors.
  static const TPublishedClass& PublishedClass();

  // --- IqarnGetiBase ---
  TqarnBase* GetiBase() override { return FqarnBase.get(); }
  TqarnBase* iBase() const { return FqarnBase.get(); }

  // --- The border ---
  TiBorderStyle iBorderStyle() const { return FBorderStyle; }
  // The style, and Shadow := (style = bsShadow); a new style refreshes the frame.
  virtual void SetiBorderStyle(TiBorderStyle aValue);
  bool Shadow() const { return FShadow; }
  // True gives bsShadow from any style; False turns bsShadow into bsSimple.
  void SetShadow(bool aValue);

  // --- IqarnValue: this class keeps no value (empty; setting does nothing) ---
  String GetiValue() override { return String(); }
  void SetiValue(const String& aValue) override { (void)aValue; }
  // --- IqarnInitialValue: the value captured when the control was entered ---
  String GetiInitialValue() override { return FiInitialValue; }
  void SetiInitialValue(const String& aValue) override { FiInitialValue = aValue; }
  // The initial value as UTF-8 bytes, both ways.
  TBytes iInitialValueAsBytes();
  void SetiInitialValueAsBytes(const TBytes& aValue);

  // --- State; a change repaints the frame of a parented control ---
  bool iFocused() const { return FFocused; }
  virtual void SetiFocused(bool aValue);
  bool iMouseOver() const { return FMouseOver; }
  // The frame is repainted only while the control is not focused.
  virtual void SetiMouseOver(bool aValue);
  bool iEmptyWarnBorder() const { return FEmptyWarnBorder; }
  void SetiEmptyWarnBorder(bool aValue);
  bool iEditAsLabel() const { return FEditAsLabel; }
  void SetiEditAsLabel(bool aValue);
  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment aValue);

  // --- Colours (streamed; a change invalidates; the frame painting does not read them) ---
  vcl::TColor iColor(int aIndex) const { return FiColor[aIndex]; }
  void SetiColor(int aIndex, vcl::TColor aValue);
  vcl::TColor iColorBorderEditable() const { return FiColor[ciBorderEditable]; }
  void SetiColorBorderEditable(vcl::TColor aValue) { SetiColor(ciBorderEditable, aValue); }
  vcl::TColor iColorBorderNotEditable() const { return FiColor[ciBorderNotEditable]; }
  void SetiColorBorderNotEditable(vcl::TColor aValue) { SetiColor(ciBorderNotEditable, aValue); }
  vcl::TColor iColorBorderFocused() const { return FiColor[ciBorderFocused]; }
  void SetiColorBorderFocused(vcl::TColor aValue) { SetiColor(ciBorderFocused, aValue); }
  vcl::TColor iColorBackgroundEditable() const { return FiColor[ciBackgroundEditable]; }
  void SetiColorBackgroundEditable(vcl::TColor aValue) { SetiColor(ciBackgroundEditable, aValue); }
  vcl::TColor iColorBackGroundNotEditable() const { return FiColor[ciBackgroundNotEditable]; }
  void SetiColorBackGroundNotEditable(vcl::TColor aValue) { SetiColor(ciBackgroundNotEditable, aValue); }

  // --- Events ---
  // Runs after an editable control was left and its data written.
  TNotifyEvent iDoAfterExit;
  // Runs on DoChange, except while the control is being destroyed.
  TNotifyEvent iOnChange;

  // The scale ChangeScale accumulated, as a reduced fraction (1:1 when it cancels out).
  int ScaleX() const { return FScaleX; }
  int ScaleY() const { return FScaleY; }
  double Scale() const { return double(FScaleX) / double(FScaleY); }
  int MaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int aValue) { FMaxLength = aValue; }
  // A yes/no question a descendant answers; no control of this class says yes.
  virtual bool BooleanQuery() { return false; }

 protected:
  TqarnBase& ForwardediBase() override { return *FqarnBase; }

  bool ReadOnly() const { return FReadOnly; }
  // Stored; sent to the window as EM_SETREADONLY while it exists.
  void SetReadOnly(bool aValue);
  // The control's own text: the stand-in for its window text, which descendants show. A
  // descendant with a window that keeps a text (the edit's) routes both through the window.
  virtual String Text() const { return FValue; }
  virtual void SetText(const String& aValue) { FValue = aValue; }
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int aValue) { FRightMargin = aValue; }
  bool PasswordConfirmed() const { return FPasswordConfirmed; }
  void SetPasswordConfirmed(bool aValue);
  vcl::TColor PasswordConfirmColor() const { return FPasswordConfirmColor; }
  vcl::TControlCanvas& Canvas() { return *FCanvas; }

  // TqarnBase applied Editable: the warning goes; editable gives Color clWindow, not editable
  // the parent's colour; a change of any of them refreshes the frame.
  virtual void DoEditableChanged(TObject* aSender);
  // The value changed: the warning goes and iOnChange runs (not while being destroyed).
  virtual void DoChange();
  // Writes the value to where the control keeps its data; nothing here.
  virtual void UpdateData() {}
  // Paints over the client after the default painting, on the control canvas.
  virtual void PaintHook(vcl::TCanvas& aCanvas) { (void)aCanvas; }

  // Recomputes and repaints the frame of a parented control.
  void FrameChanged();

  void DoEnter() override;
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override;
  void KeyPress(Char& key) override;
  void ChangeScale(int M, int D) override;
  void PaintWindow(vcl::TCanvas& canvas) override;
  void WMNCCalcSize(vcl::TMessage& message) override;
  void WMNCPaint(vcl::TMessage& message) override;
  void WMPaint(vcl::TMessage& message) override;
  void WMGetDlgCode(vcl::TMessage& message) override;
  void CMExit(vcl::TMessage& message) override;
  void CMMouseEnter(vcl::TMessage& message) override;
  void CMMouseLeave(vcl::TMessage& message) override;

 private:
  String FiInitialValue;
  std::unique_ptr<TqarnBase> FqarnBase;
  bool FEditAsLabel = false;
  bool FReadOnly = false;
  vcl::TColor FiColor[5] = {0, vcl::clNavy, vcl::clRed, vcl::clWindow, vcl::clBtnFace};
  bool FEmptyWarnBorder = false;
  TiBorderStyle FBorderStyle = bsShadow;
  vcl::TColor FPasswordConfirmColor = 0x80FF80;
  bool FPasswordConfirmed = false;
  TAlignment FAlignment = taLeftJustify;
  bool FShadow = true;
  bool FFocused = false;
  bool FMouseOver = false;
  int FRightMargin = 5;
  std::unique_ptr<vcl::TControlCanvas> FCanvas;
  String FValue;
  int FScaleX = 1, FScaleY = 1;
  int FMaxLength = 0;
};

// A TqarnWinControl linked to one field of a dataset. The link is made when DataSource or
// DataField is first given a value; the link shows the field's value through DataChange and
// writes the control's value back through UpdateData.
class TqarnDBWinControl : public TqarnWinControl {
 public:
  explicit TqarnDBWinControl(TComponent* aOwner);
  ~TqarnDBWinControl() override;
  // Published: iOnStaticSelected, iSelectWhileStatic.
  static const TPublishedClass& PublishedClass();

  TDataSource* DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }
  // Free-notified: a destroyed source is cleared.
  void SetDataSource(TDataSource* aValue);
  String DataField() const { return FDataLink ? FDataLink->FieldName() : String(); }
  void SetDataField(const String& aValue);
  // The link (nil until made); CM_GETDATALINK answers it as well.
  TFieldDataLink* DataLink() const { return FDataLink.get(); }

  // Read: the control's own flag, else the link's. Write: the link's when there is one, else
  // the control's own.
  bool ReadOnly() const;
  void SetReadOnly(bool aValue);

  // With the field: when the field's string differs from the value right-trimmed and the
  // dataset is open, the dataset goes into edit mode and the trimmed value is written (through
  // the field's OnSetText when assigned). Without a field the text takes the trimmed value.
  void SetiValue(const String& aValue) override;

  // Off clears iStaticSelected.
  bool iSelectWhileStatic() const { return FSelectStatic; }
  void SetiSelectWhileStatic(bool aValue);
  // Taken only while iSelectWhileStatic is on and the control is not editable. Turning on paints
  // the not-editable background red and runs iOnStaticSelected; turning off brings back
  // clBtnFace.
  bool iStaticSelected() const { return FStaticSelected; }
  void SetiStaticSelected(bool aValue);
  TNotifyEvent iOnStaticSelected;

  // An action the control does not take itself goes to the data link's source.
  bool ExecuteAction(TBasicAction* aAction) override;
  bool UpdateAction(TBasicAction* aAction) override;
  void Dispatch(vcl::TMessage& message) override;

 protected:
  // Shows the field's value: the edit text while focused with a link that can modify the field,
  // else the display text; empty while the link is inactive and there is no field.
  virtual void DataChange(TObject* aSender);
  // The field named DataField in the data source's dataset; nil without one.
  virtual TField* iField() const;
  // When the value differs from the field's text: the link goes into edit mode and the field's
  // text takes the value.
  void UpdateData() override;
  void Notification(TComponent* aComponent, TOperation aOperation) override;

 private:
  TFieldDataLink& NeededDataLink();
  void StoreStaticSelected(bool aValue);

  bool FSelectStatic = false;
  bool FStaticSelected = false;
  std::unique_ptr<TFieldDataLink> FDataLink;
  // Set while the field's value is being shown, so showing it never writes it back.
  bool FShowingField = false;
};
