/*
 * Keeps the focus, hover, border and editing state of a windowed control that draws its own frame,
 * and binds a descendant of it to a dataset field. Setters store a changed value and then request
 * repainting; WMNCCalcSize reserves room for the border, and WMNCPaint hands the state to the
 * painter in one structure. For the bound control, the data link calls DataChange to show the
 * field, and leaving an editable control calls UpdateData to write the value back. A flag held
 * during DataChange keeps showing a value from editing the record.
 */
#include "vcl/uTqarnWinControl.h"

#include <cmath>
#include <numeric>

#include "platform/db/DBDataSet.h"
#include "platform/db/DBFields.h"
#include "platform/rtl/SysActions.h"

namespace {

// round() of the frame widths: halves go to the even number, as the Pascal Round does.
int WinControlRound(double value) { return int(std::nearbyint(value)); }

// Keeps a control-state flag on for a scope, also when the painting raises.
class TWinControlStateScope {
 public:
  TWinControlStateScope(vcl::TControl& control, vcl::TControlStateItem item) : fControl(control), fItem(item) {
    fWasSet = control.ControlState().Contains(item);
    vcl::TControlState state = control.ControlState();
    state.Include(item);
    control.SetControlState(state);
  }
  ~TWinControlStateScope() {
    // A flag that was on before the scope belongs to an outer holder, so nested scopes leave it
    // for the outermost one to clear.
    if (fWasSet) return;
    // The state is read again instead of restoring a saved copy, so other flags changed during the
    // scope survive.
    vcl::TControlState state = fControl.ControlState();
    state.Exclude(fItem);
    fControl.SetControlState(state);
  }
  // A copy would clear the flag when it is destroyed, while the original scope is still running.
  TWinControlStateScope(const TWinControlStateScope&) = delete;
  TWinControlStateScope& operator=(const TWinControlStateScope&) = delete;

 private:
  vcl::TControl& fControl;
  vcl::TControlStateItem fItem;
  bool fWasSet;
};

}  // namespace

const TEnumInfo& TiBorderStyleInfo() {
  static const TEnumInfo info{u"TiBorderStyle", {u"bsShadow", u"bsSimple", u"bsInvisible"}};
  return info;
}

// --- TqarnWinControl ---------------------------------------------------------------------------

TqarnWinControl::TqarnWinControl(TComponent* aOwner) : vcl::TWinControl(aOwner) {
  // Makes sure the class is registered by the time its first instance exists; the function's
  // static keeps later calls from registering it again.
  PublishedClass();
  vcl::TControlStyle style = ControlStyle();
  style.Include(vcl::csReplicatable);
  // Without csSetCaption, giving the control a name does not put that name into its text.
  style.Exclude(vcl::csSetCaption);
  SetControlStyle(style);
  FqarnBase = std::make_unique<TqarnBase>(this, [this](TObject* aSender) { DoEditableChanged(aSender); });
  FCanvas = std::make_unique<vcl::TControlCanvas>(this);
}

TqarnWinControl::~TqarnWinControl() = default;

const TPublishedClass& TqarnWinControl::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TqarnWinControl>(u"TqarnWinControl", [](TPublishedBuilder<TqarnWinControl>& p) {
        p.AddEnum(u"iBorderStyle", TiBorderStyleInfo(), &TqarnWinControl::iBorderStyle,
                  &TqarnWinControl::SetiBorderStyle)
            .AddClass(u"iBase", &TqarnWinControl::iBase)
            // A set travels as its ordinal value, bit i for anchor kind i.
            .AddInteger(
                u"Anchors", [](TqarnWinControl& c) { return int(c.Anchors().Value()); },
                [](TqarnWinControl& c, int v) { c.SetAnchors(vcl::TAnchors::FromValue(std::uint8_t(v))); });
      });
  return published;
}

void TqarnWinControl::SetiBorderStyle(TiBorderStyle aValue) {
  // Shadow := (style = bsShadow) leaves the new style as it is; the frame follows the style
  // even where the Shadow rule alone would not have changed it.
  FShadow = aValue == bsShadow;
  if (aValue == FBorderStyle) return;
  FBorderStyle = aValue;
  FrameChanged();
}

void TqarnWinControl::SetShadow(bool aValue) {
  FShadow = aValue;
  // Turning the shadow off matters to the style just when it is bsShadow; bsInvisible stays
  // invisible instead of becoming bsSimple.
  if (!aValue && FBorderStyle != bsShadow) return;
  const TiBorderStyle style = aValue ? bsShadow : bsSimple;
  if (style == FBorderStyle) return;
  // Written straight to the field, so an override of SetiBorderStyle is not called for a change
  // made through Shadow.
  FBorderStyle = style;
  FrameChanged();
}

TBytes TqarnWinControl::iInitialValueAsBytes() {
  const std::string utf8 = ToUtf8(GetiInitialValue());
  return TBytes(utf8.begin(), utf8.end());
}

void TqarnWinControl::SetiInitialValueAsBytes(const TBytes& aValue) {
  // The view carries its own length, so the bytes need no terminating zero.
  SetiInitialValue(FromUtf8(std::string_view(reinterpret_cast<const char*>(aValue.data()), aValue.size())));
}

void TqarnWinControl::SetiFocused(bool aValue) {
  if (aValue == FFocused) return;
  // Stored before the message goes out, because Perform runs WMNCPaint at once and that reads the
  // flag.
  FFocused = aValue;
  if (Parent()) Perform(WM_NCPAINT);
}

void TqarnWinControl::SetiMouseOver(bool aValue) {
  if (aValue == FMouseOver) return;
  FMouseOver = aValue;
  // While the control is focused the new hover state is just recorded; the next frame painting
  // picks it up.
  if (Parent() && !FFocused) Perform(WM_NCPAINT);
}

void TqarnWinControl::SetiEmptyWarnBorder(bool aValue) {
  if (aValue == FEmptyWarnBorder) return;
  FEmptyWarnBorder = aValue;
  Invalidate();
}

void TqarnWinControl::SetiEditAsLabel(bool aValue) {
  if (aValue == FEditAsLabel) return;
  FEditAsLabel = aValue;
  Invalidate();
}

void TqarnWinControl::SetAlignment(TAlignment aValue) {
  if (aValue == FAlignment) return;
  FAlignment = aValue;
  Invalidate();
}

// aIndex must be 0 to 4, one of the ci constants, as it indexes FiColor directly.
void TqarnWinControl::SetiColor(int aIndex, vcl::TColor aValue) {
  if (FiColor[aIndex] == aValue) return;
  FiColor[aIndex] = aValue;
  Invalidate();
}

void TqarnWinControl::SetReadOnly(bool aValue) {
  if (aValue == FReadOnly) return;
  FReadOnly = aValue;
  if (HandleAllocated()) Perform(EM_SETREADONLY, aValue ? 1 : 0);
}

void TqarnWinControl::SetPasswordConfirmed(bool aValue) {
  if (aValue == FPasswordConfirmed) return;
  FPasswordConfirmed = aValue;
  Invalidate();
}

void TqarnWinControl::DoEditableChanged(TObject*) {
  // The old values are kept to compare at the end, so a call that alters nothing does not rebuild
  // the frame.
  const bool warned = FEmptyWarnBorder;
  const vcl::TColor color = Color();
  const bool parentColor = ParentColor();
  SetiEmptyWarnBorder(false);
  if (FqarnBase->GetEditable())
    SetColor(vcl::clWindow);
  else
    SetParentColor(true);
  // ParentColor is compared too, because Color can stay equal while its source changes, as when
  // the parent itself has the colour clWindow.
  if (warned != FEmptyWarnBorder || color != Color() || parentColor != ParentColor()) FrameChanged();
}

void TqarnWinControl::DoChange() {
  SetiEmptyWarnBorder(false);
  // The warning is cleared even during destruction, but the handler is held back then, since it
  // would receive a control that is partly torn down.
  if (iOnChange && !ComponentState().Contains(::csDestroying)) iOnChange(this);
}

void TqarnWinControl::FrameChanged() {
  if (!Parent() || ComponentState().Contains(::csDestroying)) return;
  constexpr UINT kMoveless = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although the size is the same, which is how
  // a new style gets its new margins. The zeros are ignored because of the no-move and no-size
  // flags.
  SetWindowPos(0, 0, 0, 0, SWP_FRAMECHANGED | kMoveless);
  if (FBorderStyle == bsInvisible) SetWindowPos(0, 0, 0, 0, kMoveless);
  Invalidate();
  // Invalidate covers the client area, so the frame has to be asked for separately.
  Perform(WM_NCPAINT);
}

void TqarnWinControl::DoEnter() {
  vcl::TWinControl::DoEnter();
  // Captured after the base call, so a value changed by an OnEnter handler becomes the one Escape
  // restores.
  SetiInitialValue(GetiValue());
  SetiFocused(true);
}

void TqarnWinControl::CMExit(vcl::TMessage& message) {
  vcl::TWinControl::CMExit(message);
  if (!FqarnBase->GetEditable()) return;
  // The data is written before iDoAfterExit, so that handler finds it stored. If the write raises,
  // the handler does not run and the control still counts as focused.
  UpdateData();
  if (iDoAfterExit) iDoAfterExit(this);
  SetiFocused(false);
}

void TqarnWinControl::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  if (key == VK_ESCAPE && !shift.Contains(vcl::ssShift) && !shift.Contains(vcl::ssCtrl) &&
      !shift.Contains(vcl::ssAlt)) {
    SetiValue(GetiInitialValue());
    // The key is passed by reference, so the base and the caller see End: the restored text gets
    // its caret at the end, and Escape has no further effect such as closing a dialog.
    key = VK_END;
  }
  vcl::TWinControl::KeyDown(key, shift);
}

void TqarnWinControl::KeyPress(Char& key) {
  vcl::TWinControl::KeyPress(key);
  // The base runs first, so an OnKeyPress handler still sees Tab and Enter; a key of 0 then marks
  // the character as used up.
  if (key == Char(VK_TAB) || key == Char(VK_RETURN)) key = 0;
}

void TqarnWinControl::WMGetDlgCode(vcl::TMessage& message) {
  vcl::TWinControl::WMGetDlgCode(message);
  // Added to the base's answer so that its bits stay. Without the Tab bit, dialog navigation would
  // take that key before KeyDown.
  message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void TqarnWinControl::ChangeScale(int M, int D) {
  // Kept as a reduced fraction, so repeated scaling cannot overflow; equal terms give 1:1.
  long long x = (long long)FScaleX * M, y = (long long)FScaleY * D;
  // A zero or negative product leaves the fraction as it was, which keeps FScaleY positive for the
  // division in Scale(). From 1:1, scaling by 120/96 has the divisor 24 and gives 5:4; scaling by
  // 96/120 afterwards gives 480:480, which is 1:1 again.
  if (x > 0 && y > 0) {
    const long long g = std::gcd(x, y);
    FScaleX = int(x / g);
    FScaleY = int(y / g);
  }
  vcl::TWinControl::ChangeScale(M, D);
}

void TqarnWinControl::CMMouseEnter(vcl::TMessage& message) {
  vcl::TWinControl::CMMouseEnter(message);
  SetiMouseOver(true);
}

void TqarnWinControl::CMMouseLeave(vcl::TMessage& message) {
  vcl::TWinControl::CMMouseLeave(message);
  SetiMouseOver(false);
}

void TqarnWinControl::WMPaint(vcl::TMessage& message) {
  // In the VCL this state makes the base paint through PaintWindow even when the control has no
  // children, and PaintWindow is where PaintHook gets its turn.
  TWinControlStateScope customPaint(*this, vcl::csCustomPaint);
  vcl::TWinControl::WMPaint(message);
}

void TqarnWinControl::PaintWindow(vcl::TCanvas& canvas) {
  vcl::TWinControl::PaintWindow(canvas);
  FCanvas->Lock();
  FCanvas->Attach(canvas);
  try {
    // Runs after the default painting, so the hook draws on top of it. Both ways out detach before
    // unlocking, and a raised error goes on to the caller.
    PaintHook(*FCanvas);
  } catch (...) {
    FCanvas->Detach();
    FCanvas->Unlock();
    throw;
  }
  FCanvas->Detach();
  FCanvas->Unlock();
}

void TqarnWinControl::WMNCCalcSize(vcl::TMessage& message) {
  vcl::TWinControl::WMNCCalcSize(message);
  RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(message.LParam);
  if (!r) return;
  // These cases take an even border of 2: a rectangle of 100 x 24 becomes 96 x 20. In the other
  // cases, at scale 1 with a right margin of 5, it becomes 93 x 17.
  if (FBorderStyle == bsInvisible || (FqarnBase->GetEditable() && !FShadow)) {
    r->left += 2;
    r->top += 2;
    r->right -= 2;
    r->bottom -= 2;
    return;
  }
  r->left += 2;
  r->top += 2;
  // Ties go to the even number: a margin of 5 at scale 3:2 is 7.5 and takes 8, while at scale 1:2
  // it is 2.5 and takes 2.
  r->right -= WinControlRound(FRightMargin * Scale());
  r->bottom -= WinControlRound(5 * Scale());
}

void TqarnWinControl::WMNCPaint(vcl::TMessage& message) {
  TiNonClientState state;
  state.BorderStyle = FBorderStyle;
  state.Editable = FqarnBase->GetEditable();
  state.Focused = FFocused;
  state.MouseOver = FMouseOver;
  state.EmptyWarnBorder = FEmptyWarnBorder;
  state.EditAsLabel = FEditAsLabel;
  state.PasswordConfirmed = FPasswordConfirmed;
  state.PasswordConfirmColor = FPasswordConfirmColor;
  state.Color = Color();
  // A control without a parent has no colour to blend with, so the standard button face stands in.
  state.ParentColor = Parent() ? Parent()->Color() : vcl::clBtnFace;
  state.Scale = Scale();
  // Sent outside painting (no canvas) the frame is painted nowhere, but the colour still
  // follows the state.
  if (message.LParam) FCanvas->Attach(vcl::PaintCanvas(message));
  TiNonClientChoice choice;
  try {
    choice = PaintNonClientFrame(*FCanvas, vcl::Rect(0, 0, Width(), Height()), state);
  } catch (...) {
    FCanvas->Detach();
    throw;
  }
  FCanvas->Detach();
  // Setting the colour just when it differs keeps painting from requesting another repaint each
  // time.
  if (!FEditAsLabel && choice.Color != Color()) SetColor(choice.Color);
  vcl::TWinControl::WMNCPaint(message);
}

// --- TqarnDBWinControl -------------------------------------------------------------------------

TqarnDBWinControl::TqarnDBWinControl(TComponent* aOwner) : TqarnWinControl(aOwner) { PublishedClass(); }

TqarnDBWinControl::~TqarnDBWinControl() {
  // Done while the link still exists, as DataSource() reads it. A source that outlives the control
  // must not keep it on its notification list.
  if (TDataSource* source = DataSource()) source->RemoveFreeNotification(this);
  FDataLink.reset();
}

const TPublishedClass& TqarnDBWinControl::PublishedClass() {
  static const TPublishedClass& published = RegisterPublished<TqarnDBWinControl, TqarnWinControl>(
      u"TqarnDBWinControl", [](TPublishedBuilder<TqarnDBWinControl>& p) {
        p.AddMethod(
             u"iOnStaticSelected", [](TqarnDBWinControl& c) { return c.iOnStaticSelected; },
             [](TqarnDBWinControl& c, const TNotifyEvent& e) { c.iOnStaticSelected = e; })
            .AddBoolean(u"iSelectWhileStatic", &TqarnDBWinControl::iSelectWhileStatic,
                        &TqarnDBWinControl::SetiSelectWhileStatic);
      });
  return published;
}

TFieldDataLink& TqarnDBWinControl::NeededDataLink() {
  if (!FDataLink) {
    FDataLink = std::make_unique<TFieldDataLink>();
    FDataLink->SetControl(this);
    // The lambda calls the virtual DataChange, so a descendant's override is what the link
    // reaches.
    FDataLink->OnDataChange = [this](TObject* aSender) { DataChange(aSender); };
    FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
  }
  return *FDataLink;
}

void TqarnDBWinControl::SetDataSource(TDataSource* aValue) {
  // Clearing a source that was never set should not create a link, because its presence decides
  // where SetReadOnly writes.
  if (!FDataLink && !aValue) return;
  TFieldDataLink& link = NeededDataLink();
  TDataSource* old = link.DataSource();
  if (old == aValue) return;
  if (old) old->RemoveFreeNotification(this);
  link.SetDataSource(aValue);
  // Asks the source to report its destruction, which arrives in Notification and clears the link
  // before the pointer goes stale.
  if (aValue) aValue->FreeNotification(this);
}

void TqarnDBWinControl::SetDataField(const String& aValue) {
  if (!FDataLink && aValue.empty()) return;
  NeededDataLink().SetFieldName(aValue);
}

void TqarnDBWinControl::Notification(TComponent* aComponent, TOperation aOperation) {
  TqarnWinControl::Notification(aComponent, aOperation);
  if (aOperation == opRemove && FDataLink && aComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

bool TqarnDBWinControl::ReadOnly() const { return TqarnWinControl::ReadOnly() || (FDataLink && FDataLink->ReadOnly()); }

void TqarnDBWinControl::SetReadOnly(bool aValue) {
  if (FDataLink)
    FDataLink->SetReadOnly(aValue);
  else
    TqarnWinControl::SetReadOnly(aValue);
}

TField* TqarnDBWinControl::iField() const {
  TDataSource* source = DataSource();
  // Looks the field up by name in the dataset instead of taking the link's Field; an unknown name
  // gives null from FindField.
  if (!source || !source->DataSet() || DataField().empty()) return nullptr;
  return source->DataSet()->FindField(DataField());
}

void TqarnDBWinControl::DataChange(TObject*) {
  TField* field = FDataLink ? FDataLink->Field() : nullptr;
  // The previous value is put back at the end, not false, so a nested call does not end the outer
  // one's protection.
  const bool showing = FShowingField;
  FShowingField = true;
  try {
    if (field) {
      // A field aligned otherwise than the control: the text goes before the value is shown.
      if (field->Alignment() != Alignment()) SetText(String());
      // A length of 0 means none was chosen, so a string field of size 30 sets 30; a length
      // already set stays. The designer is left out, so the field's size does not turn into a
      // property value there.
      if (MaxLength() == 0 && (field->DataType() == ftString || field->DataType() == ftWideString) &&
          !ComponentState().Contains(csDesigning))
        SetMaxLength(field->Size());
      // The two texts can differ: a number may be edited as 1234.5 and displayed as 1,234.50.
      if (iFocused() && FDataLink->CanModify())
        SetiValue(field->Text());
      else
        SetiValue(field->DisplayText());
    } else if (!FDataLink || !FDataLink->Active()) {
      // With an active link but no field neither branch runs, and the shown text stays.
      SetiValue(String());
    }
  } catch (...) {
    FShowingField = showing;
    throw;
  }
  FShowingField = showing;
}

void TqarnDBWinControl::UpdateData() {
  TField* field = FDataLink ? FDataLink->Field() : nullptr;
  if (!field) return;
  const String value = GetiValue();
  // Without this test, merely passing through the control would put the record into edit mode.
  if (value == field->Text()) return;
  FDataLink->Edit();
  field->SetText(value);
}

void TqarnDBWinControl::SetiValue(const String& aValue) {
  const String trimmed = TrimRight(aValue);
  TField* field = iField();
  if (!field) {
    SetText(trimmed);
    return;
  }
  // Showing the field's own value never edits the record.
  if (FShowingField) return;
  TDataSet* dataSet = field->DataSet();
  // The comparison uses the trimmed value, so typing "abc " over a field holding "abc" does not
  // start an edit.
  if (field->AsString() == trimmed || !dataSet || !dataSet->Active()) return;
  // A dataset already in edit or insert state accepts the value, so Edit is called in the other
  // states.
  if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) dataSet->Edit();
  // An assigned handler replaces the direct assignment and has to store the value itself.
  if (field->OnSetText)
    field->OnSetText(field, trimmed);
  else
    field->SetAsString(trimmed);
}

void TqarnDBWinControl::StoreStaticSelected(bool aValue) {
  if (aValue == FStaticSelected) return;
  FStaticSelected = aValue;
  SetiColorBackGroundNotEditable(aValue ? vcl::clRed : vcl::clBtnFace);
  // Runs after the flag and the colour are set, so the handler sees the finished state. Selecting
  // twice runs it once, because an equal value returns at the top.
  if (aValue && iOnStaticSelected) iOnStaticSelected(this);
}

void TqarnDBWinControl::SetiSelectWhileStatic(bool aValue) {
  // Cleared directly: the selection must go even when the control became editable meanwhile.
  if (!aValue) StoreStaticSelected(false);
  FSelectStatic = aValue;
}

void TqarnDBWinControl::SetiStaticSelected(bool aValue) {
  // An editable control refuses both values here, including false.
  if (!FSelectStatic || iBase()->GetEditable()) return;
  StoreStaticSelected(aValue);
}

bool TqarnDBWinControl::ExecuteAction(TBasicAction* aAction) {
  // The link gets the action after the base has declined it; without a link the answer is then
  // false.
  return TqarnWinControl::ExecuteAction(aAction) || (FDataLink && FDataLink->ExecuteAction(aAction));
}

bool TqarnDBWinControl::UpdateAction(TBasicAction* aAction) {
  return TqarnWinControl::UpdateAction(aAction) || (FDataLink && FDataLink->UpdateAction(aAction));
}

void TqarnDBWinControl::Dispatch(vcl::TMessage& message) {
  switch (message.Msg) {
    case WM_CUT:
    case WM_PASTE:
      // The dataset has to be in edit mode before the text changes, so the link is asked first and
      // the message continues afterwards.
      if (FDataLink) FDataLink->Edit();
      TqarnWinControl::Dispatch(message);
      break;
    case CM_GETDATALINK:
      // The control keeps ownership of the link; the answer is 0 until one has been made.
      message.Result = reinterpret_cast<LRESULT>(FDataLink.get());
      break;
    default:
      TqarnWinControl::Dispatch(message);
  }
}
