/*
 * Wraps the system's EDIT window as a control bound to a database field. While the window exists
 * it holds the text, the modified flag and the selection; otherwise they sit in members and the
 * base class, with CreateWnd handing them to a new window and DestroyWnd taking them back.
 * Settings that are window styles take effect by recreating the window through that same pair,
 * others by a message to the live one. A change of text comes back as EN_CHANGE through Dispatch
 * to Change, and the key handlers put the record into edit mode before a key changes the text.
 */
#include "vcl/uTdralEdit.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/VclThemes.h"

namespace {

// EM_SETSEL / EM_GETSEL take their positions as the words of a message.
constexpr LPARAM kDralEditToEnd = -1;

}  // namespace

// --- TdralCustomEdit ---------------------------------------------------------------------------

TdralCustomEdit::TdralCustomEdit(TComponent* aOwner) : TqarnDBWinControl(aOwner) {
  PublishedClass();
  vcl::TControlStyle style{vcl::csClickEvents, vcl::csSetCaption, vcl::csDoubleClicks, vcl::csFixedHeight,
                           vcl::csPannable};
  if (!vcl::NewStyleControls) style.Include(vcl::csFramed);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  AdjustHeight();
}

TdralCustomEdit::~TdralCustomEdit() {
  // While this is still an edit: the window's text and state are saved by this class's
  // DestroyWnd, which the base's destructor would no longer reach.
  DestroyHandle();
}

const TPublishedClass& TdralCustomEdit::PublishedClass() {
  static const TPublishedClass& published = RegisterPublished<TdralCustomEdit, TqarnDBWinControl>(
      u"TdralCustomEdit", [](TPublishedBuilder<TdralCustomEdit>& p) {
        p.AddMethod(
             u"iOnEnterRegardlessOfEdit", [](TdralCustomEdit& c) { return c.iOnEnterRegardlessOfEdit; },
             [](TdralCustomEdit& c, const TNotifyEvent& e) { c.iOnEnterRegardlessOfEdit = e; })
            .AddBoolean(u"TabStop", &TdralCustomEdit::TabStop, &TdralCustomEdit::SetTabStop)
            .AddBoolean(u"iAllowSingleQuote", &TdralCustomEdit::iAllowSingleQuote,
                        &TdralCustomEdit::SetiAllowSingleQuote);
      });
  return published;
}

// Creates the window if there is none, so the selection and clipboard methods built on this work
// before the control is first shown, while methods that ask HasWindow instead leave it uncreated.
LRESULT TdralCustomEdit::SendToWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
  HandleNeeded();
  return Perform(msg, wParam, lParam);
}

// --- The window ----------------------------------------------------------------------------------

void TdralCustomEdit::CreateParams(vcl::TCreateParams& params) {
  TqarnDBWinControl::CreateParams(params);
  vcl::CreateSubClass(params, u"EDIT");
  // No right-to-left reading here, so the alignment is never mirrored.
  const DWORD alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};  // by TAlignment
  const DWORD charCases[] = {0, ES_UPPERCASE, ES_LOWERCASE};  // by TEditCharCase
  params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | alignments[FAlignment] | charCases[int(FCharCase)];
  if (FBorderStyle == vcl::bsSingle) params.Style |= WS_BORDER;
  if (FPasswordChar) params.Style |= ES_PASSWORD;
  if (FNumbersOnly) params.Style |= ES_NUMBER;
  if (FReadOnly) params.Style |= ES_READONLY;
  if (!FHideSelection) params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) params.Style |= ES_OEMCONVERT;
  if (vcl::NewStyleControls && FBorderStyle == vcl::bsSingle) {
    params.Style &= ~WS_BORDER;
    params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  // The base's copy is the one that DestroyWnd saved, so the text survives a recreation.
  params.Caption = TqarnDBWinControl::Text();
}

void TdralCustomEdit::CreateWnd() {
  // While this is set Dispatch does not report EN_CHANGE, so that filling the new window is not
  // taken for an edit.
  FCreating = true;
  try {
    // The class's procedure first: the window answers its messages from its creation on.
    vcl::TCreateParams params;
    CreateParams(params);
    FDefWndProc = vcl::CreateClassWindowProc(*this, params);
    TqarnDBWinControl::CreateWnd();
  } catch (...) {
    FCreating = false;
    FDefWndProc.reset();
    throw;
  }
  FCreating = false;
  DoSetMaxLength(MaxLength());
  SetModified(FModified);
  // With the themes the window's own password character stands for '*'.
  if (FPasswordChar && !(vcl::StyleServicesEnabled() && FPasswordChar == u'*'))
    Perform(EM_SETPASSWORDCHAR, FPasswordChar);
  // -1 marks that nothing was saved, as 0 is a valid caret position. The start goes first because
  // setting it collapses the selection, and SetSelLength then reads it back: 2 and 3 select from
  // position 2 to 5.
  if (FOldSelStart != -1) {
    SetSelStart(FOldSelStart);
    SetSelLength(FOldSelLength);
    FOldSelStart = FOldSelLength = -1;
  }
  UpdateHeight();
  DoSetTextHint(FTextHint);
}

void TdralCustomEdit::DestroyWnd() {
  // All this must be read while the window is there; the qualified SetText writes the base's copy
  // instead of sending to the window that is about to go.
  if (HasWindow()) {
    FModified = Modified();
    FOldSelStart = GetSelStart();
    FOldSelLength = GetSelLength();
    TqarnDBWinControl::SetText(Text());
  }
  TqarnDBWinControl::DestroyWnd();
  // Dropped last, since messages sent during the destruction still pass through DefaultHandler.
  FDefWndProc.reset();
}

void TdralCustomEdit::DefaultHandler(vcl::TMessage& message) {
  if (FDefWndProc)
    FDefWndProc->WndProc(message);
  else
    TqarnDBWinControl::DefaultHandler(message);
}

void TdralCustomEdit::Dispatch(vcl::TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      if (HIWORD(message.WParam) == EN_CHANGE && !FCreating) Change();
      message.Result = 0;
      break;
    case WM_SETFONT:
      TqarnDBWinControl::Dispatch(message);
      // The window takes margins from the font; the edit keeps its text to the frame.
      if (vcl::NewStyleControls && HasWindow()) Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
      break;
    case WM_CONTEXTMENU:
      WMContextMenu(message);
      break;
    default:
      TqarnDBWinControl::Dispatch(message);
  }
}

// --- Text and value ------------------------------------------------------------------------------

String TdralCustomEdit::Text() const {
  if (!HasWindow()) return TqarnDBWinControl::Text();
  // The window's text is read through its messages, which take no const control.
  auto* self = const_cast<TdralCustomEdit*>(this);
  const int length = int(self->Perform(WM_GETTEXTLENGTH));
  // One more for the closing zero: for "abc" the length is 3, the buffer 4 and the copied count 3,
  // which leaves the zero out of the String.
  std::vector<Char> buffer(size_t(length) + 1);
  const int copied = int(self->Perform(WM_GETTEXT, WPARAM(buffer.size()), reinterpret_cast<LPARAM>(buffer.data())));
  return String(buffer.data(), size_t(copied));
}

void TdralCustomEdit::SetText(const String& aValue) {
  if (aValue == Text()) return;
  if (HasWindow()) {
    // The window tells the change (EN_CHANGE).
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(aValue.c_str()));
    return;
  }
  TqarnDBWinControl::SetText(aValue);
  // There is no window to send EN_CHANGE, so the change is reported by hand; either path reports
  // it once.
  Change();
}

String TdralCustomEdit::GetiValue() { return Text(); }

void TdralCustomEdit::SetiValue(const String& aValue) {
  // Without a field the base stores the value (trimmed) as the text; with one the edit shows
  // the value and the base writes it into the field.
  if (iField()) SetText(aValue);
  TqarnDBWinControl::SetiValue(aValue);
}

void TdralCustomEdit::Change() {
  DoChange();
  if (OnChange) OnChange(this);
}

// --- Settings ------------------------------------------------------------------------------------

void TdralCustomEdit::SetiBorderStyle(TiBorderStyle aValue) {
  // Only the shadow style keeps a system border; the other two get bsNone, which also stops
  // UpdateHeight from fitting the height to the font.
  SetBorderStyle(aValue == bsShadow ? vcl::bsSingle : vcl::bsNone);
  TqarnDBWinControl::SetiBorderStyle(aValue);
}

void TdralCustomEdit::SetBorderStyle(vcl::TBorderStyle aValue) {
  if (aValue == FBorderStyle) return;
  FBorderStyle = aValue;
  UpdateHeight();
  // The border is a creation style, read in CreateParams, so only a new window shows it;
  // DestroyWnd and CreateWnd carry the text and selection across.
  RecreateWnd();
}

void TdralCustomEdit::SetAlignment(TAlignment aValue) {
  if (aValue == FAlignment) return;
  FAlignment = aValue;
  TqarnDBWinControl::SetAlignment(aValue);
  RecreateWnd();
}

void TdralCustomEdit::SetMaxLength(int aValue) {
  if (aValue == MaxLength()) return;
  TqarnDBWinControl::SetMaxLength(aValue);
  if (HasWindow()) DoSetMaxLength(aValue);
}

void TdralCustomEdit::DoSetMaxLength(int aValue) {
  // Clamped because a negative number would become a huge WPARAM; 0 means the window's own largest
  // length. Text already there is not cut.
  if (HasWindow()) Perform(EM_LIMITTEXT, WPARAM(std::max(0, aValue)));
}

void TdralCustomEdit::SetReadOnly(bool aValue) {
  if (aValue != FReadOnly) {
    FReadOnly = aValue;
    if (HasWindow()) Perform(EM_SETREADONLY, aValue ? 1 : 0);
  }
  // Outside the test, so a call with the current value still refreshes the saved one.
  FSaveReadOnly = aValue;
}

void TdralCustomEdit::SetAutoSize(bool aValue) {
  if (aValue == FAutoSize) return;
  FAutoSize = aValue;
  UpdateHeight();
}

void TdralCustomEdit::SetCharCase(vcl::TEditCharCase aValue) {
  if (aValue == FCharCase) return;
  FCharCase = aValue;
  RecreateWnd();
}

void TdralCustomEdit::SetHideSelection(bool aValue) {
  if (aValue == FHideSelection) return;
  FHideSelection = aValue;
  RecreateWnd();
}

void TdralCustomEdit::SetNumbersOnly(bool aValue) {
  if (aValue == FNumbersOnly) return;
  FNumbersOnly = aValue;
  RecreateWnd();
}

void TdralCustomEdit::SetOEMConvert(bool aValue) {
  if (aValue == FOEMConvert) return;
  FOEMConvert = aValue;
  RecreateWnd();
}

void TdralCustomEdit::SetPasswordChar(Char aValue) {
  if (aValue == FPasswordChar) return;
  FPasswordChar = aValue;
  RecreateWnd();
}

void TdralCustomEdit::SetTextHint(const String& aValue) {
  if (aValue == FTextHint) return;
  FTextHint = aValue;
  if (!ComponentState().Contains(csLoading)) DoSetTextHint(FTextHint);
}

void TdralCustomEdit::DoSetTextHint(const String& aValue) {
  if (vcl::StyleServicesEnabled() && HasWindow()) Perform(EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(aValue.c_str()));
}

void TdralCustomEdit::UpdateHeight() {
  vcl::TControlStyle style = ControlStyle();
  if (FAutoSize && FBorderStyle == vcl::bsSingle) {
    style.Include(vcl::csFixedHeight);
    SetControlStyle(style);
    AdjustHeight();
  } else {
    style.Exclude(vcl::csFixedHeight);
    SetControlStyle(style);
  }
}

void TdralCustomEdit::AdjustHeight() {
  vcl::TControlCanvas measure;
  measure.Font = Font();
  const int fontHeight = measure.TextHeight(u"Wg");
  // A font height of 13 with a border of 1 gives 13 + 8 = 21 in the new style; in the old, with a
  // system font of 16, min(16, 13) / 4 = 3 and 4 more give 20.
  int extra;
  if (vcl::NewStyleControls) {
    extra = GetSystemMetrics(SM_CYBORDER) * 8;
  } else {
    // The system font is the layer's default one.
    measure.Font = vcl::TFont{};
    extra = std::min(measure.TextHeight(u"Wg"), fontHeight) / 4 + GetSystemMetrics(SM_CYBORDER) * 4;
  }
  SetHeight(fontHeight + extra);
}

// --- The window's state ---------------------------------------------------------------------------

bool TdralCustomEdit::CanUndo() { return HasWindow() && Perform(EM_CANUNDO) != 0; }

bool TdralCustomEdit::Modified() { return HasWindow() ? Perform(EM_GETMODIFY) != 0 : FModified; }

void TdralCustomEdit::SetModified(bool aValue) {
  if (HasWindow())
    Perform(EM_SETMODIFY, aValue ? 1 : 0);
  else
    FModified = aValue;
}

int TdralCustomEdit::GetSelStart() {
  DWORD start = 0;
  // Positions are fetched through pointers because the message's return value has just 16 bits for
  // each.
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return int(start);
}

int TdralCustomEdit::GetSelLength() {
  DWORD start = 0, end = 0;
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return int(end - start);
}

String TdralCustomEdit::GetSelText() {
  const int start = GetSelStart(), length = GetSelLength();
  return Text().substr(size_t(start), size_t(length));
}

// Start and end are the same, so this moves the caret and drops the selection; SetSelLength has to
// come after it.
void TdralCustomEdit::SetSelStart(int aValue) { SendToWindow(EM_SETSEL, WPARAM(aValue), aValue); }

void TdralCustomEdit::SetSelLength(int aValue) {
  const int start = GetSelStart();
  SendToWindow(EM_SETSEL, WPARAM(start), start + aValue);
  SendToWindow(EM_SCROLLCARET);
}

void TdralCustomEdit::SetSelText(const String& aValue) {
  // The 0 makes the replacement one that Undo cannot take back; with nothing selected the text
  // goes in at the caret.
  SendToWindow(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(aValue.c_str()));
}

int TdralCustomEdit::GetSelTextBuf(Char* aBuffer, int aBufSize) {
  if (!aBuffer || aBufSize < 1) return 0;
  const String selected = GetSelText();
  // One place is kept for the closing zero: with "ABCDE" selected and a size of 4, the buffer gets
  // "ABC" and a zero, and 3 is returned.
  const int count = std::min(int(selected.size()), aBufSize - 1);
  std::copy_n(selected.begin(), count, aBuffer);
  aBuffer[count] = 0;
  return count;
}

void TdralCustomEdit::SetSelTextBuf(const Char* aBuffer) {
  SendToWindow(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(aBuffer ? aBuffer : u""));
}

void TdralCustomEdit::Clear() { SetText(String()); }
void TdralCustomEdit::ClearSelection() { SendToWindow(WM_CLEAR); }
void TdralCustomEdit::CopyToClipboard() { SendToWindow(WM_COPY); }
void TdralCustomEdit::CutToClipboard() { SendToWindow(WM_CUT); }
void TdralCustomEdit::PasteFromClipboard() { SendToWindow(WM_PASTE); }
void TdralCustomEdit::Undo() { SendToWindow(WM_UNDO); }
void TdralCustomEdit::ClearUndo() { SendToWindow(EM_EMPTYUNDOBUFFER); }
void TdralCustomEdit::SelectAll() { SendToWindow(EM_SETSEL, 0, kDralEditToEnd); }

// --- Keys, focus and the rest ----------------------------------------------------------------------

void TdralCustomEdit::KeyPress(Char& key) {
  // The quote is swallowed before the base sees it, and the record is not put into edit mode for
  // it.
  if (!FAllowSingleQuote && key == u'\'') {
    key = 0;
    return;
  }
  TqarnDBWinControl::KeyPress(key);
  // The record goes into edit mode before the first change the key makes, not after: going into
  // edit mode shows the field again, which would take back what was typed so far.
  const bool changes = key == Char(VK_BACK) ||
                       (fmx::textedit::IsTypeable(key) && !FReadOnly && !(FNumbersOnly && (key < u'0' || key > u'9')));
  // The test uses the key as the base left it, since the base can replace it; with FNumbersOnly an
  // 'a' does not open the record.
  if (changes && DataLink()) DataLink()->Edit();
}

void TdralCustomEdit::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  TqarnDBWinControl::KeyDown(key, shift);
  // Delete and Shift+Insert produce no character, so KeyPress does not see them and the record has
  // to be opened here.
  if ((key == VK_DELETE || (key == VK_INSERT && shift.Contains(vcl::ssShift))) && DataLink()) DataLink()->Edit();
}

void TdralCustomEdit::CMEnter(vcl::TMessage& message) {
  // A click places the caret itself.
  if (FAutoSelect && !ControlState().Contains(vcl::csLButtonDown)) SelectAll();
  if (iOnEnterRegardlessOfEdit) iOnEnterRegardlessOfEdit(this);
  TqarnDBWinControl::CMEnter(message);
}

void TdralCustomEdit::CMExit(vcl::TMessage& message) {
  try {
    TqarnDBWinControl::CMExit(message);
  } catch (...) {
    // When leaving fails, the focus returns with the whole text selected, ready to be typed over,
    // and the exception goes on to the caller.
    SelectAll();
    SetFocus();
    throw;
  }
}

void TdralCustomEdit::CMColorChanged(vcl::TMessage& message) {
  TqarnDBWinControl::CMColorChanged(message);
  // The shadow frame's inner line has the control's colour, and the frame lies outside the client
  // area, so its repaint is asked for separately.
  if (HasWindow() && Parent()) Perform(WM_NCPAINT);
}

void TdralCustomEdit::CMFontChanged(vcl::TMessage& message) {
  TqarnDBWinControl::CMFontChanged(message);
  const bool designLoading = ComponentState().Contains(csDesigning) && ComponentState().Contains(csLoading);
  if (ControlStyle().Contains(vcl::csFixedHeight) && !designLoading) AdjustHeight();
}

void TdralCustomEdit::WMContextMenu(vcl::TMessage& message) {
  if (CanFocus()) SetFocus();
  vcl::TPoint pos{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  // -1, -1 means the menu was called from the keyboard and is no screen point, so it is passed on
  // unconverted.
  if (pos.X != -1 || pos.Y != -1) pos = ScreenToClient(pos);
  bool handled = false;
  if (OnContextPopup) OnContextPopup(this, pos, handled);
  if (handled)
    message.Result = 1;
  else
    DefaultHandler(message);
}

// --- Start-up --------------------------------------------------------------------------------------

void uTdralEdit_Initialize() { vcl::TStyleManager::Engine().RegisterStyleHook<TdralCustomEdit, vcl::TEditStyleHook>(); }

void uTdralEdit_Finalize() {
  // The test lets this run when the hook is not registered, with nothing to undo.
  if (vcl::TStyleManager::Engine().IsStyleHookRegistered<TdralCustomEdit, vcl::TEditStyleHook>())
    vcl::TStyleManager::Engine().UnRegisterStyleHook<TdralCustomEdit, vcl::TEditStyleHook>();
}
