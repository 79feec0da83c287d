/*
 * Answers the messages of a single-line EDIT window on top of the UI layer's edit model, and
 * supplies the beep and the fixed system metrics. A message enters WndProc, which lets Answer hand
 * it to the key, mouse, clipboard, layout or painting helpers. User edits go through the model,
 * whose tracking callback sets fModified and fChanged, while SetText sets those flags itself.
 * WndProc compares View before and after to decide on a repaint, and tells the control of a change
 * once the outermost message is done. Painting, hit testing and scrolling share Line and TextLeft,
 * so a click lands on the position that is drawn there.
 */
#include "platform/vcl/VclStdCtrls.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/fmx/core/FmxPlatformServices.h"

namespace {

// A function-local static is built on first use, so the hook can be installed or called even while
// other static objects are being initialised.
std::function<void(UINT)>& StdCtrlsBeepHook() {
  static std::function<void(UINT)> hook;
  return hook;
}

struct TStdCtrlsMetric {
  int Index;
  int Value;
};

// Searched from the front by index, so the order of the entries is free, but of two entries with
// the same index only the first would count.
constexpr TStdCtrlsMetric kStdCtrlsMetrics[] = {
    {SM_CXVSCROLL, 17},    {SM_CYHSCROLL, 17},     {SM_CYCAPTION, 23},   {SM_CXBORDER, 1},     {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},    {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 17},    {SM_CXHTHUMB, 17},    {SM_CXICON, 32},
    {SM_CYICON, 32},       {SM_CXCURSOR, 32},      {SM_CYCURSOR, 32},    {SM_CYMENU, 20},      {SM_CYVSCROLL, 17},
    {SM_CXHSCROLL, 17},    {SM_CXMIN, 136},        {SM_CYMIN, 39},       {SM_CXSIZE, 36},      {SM_CYSIZE, 22},
    {SM_CXFRAME, 4},       {SM_CYFRAME, 4},        {SM_CXMINTRACK, 136}, {SM_CYMINTRACK, 39},  {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},   {SM_CXEDGE, 2},         {SM_CYEDGE, 2},       {SM_CXSMICON, 16},    {SM_CYSMICON, 16},
    {SM_CXDRAG, 4},        {SM_CYDRAG, 4},         {SM_CXMENUCHECK, 15}, {SM_CYMENUCHECK, 15}, {SM_CXFOCUSBORDER, 1},
    {SM_CYFOCUSBORDER, 1}, {SM_CXPADDEDBORDER, 4},
};

// The UI layer's clipboard; null when no service is registered.
IPtr<fmx::IFMXClipboardService> StdCtrlsClipboard() {
  return fmx::TPlatformServices::Current().GetPlatformService<fmx::IFMXClipboardService>();
}

// The null-terminated text a message carries; none for a null pointer.
String StdCtrlsText(std::intptr_t pointer) {
  const Char* text = reinterpret_cast<const Char*>(pointer);
  return text ? String(text) : String();
}

// Copies at most size - 1 units and a null; the count copied.
int StdCtrlsCopyOut(const String& text, Char* buffer, std::intptr_t size) {
  // With no buffer, or no room even for the null, nothing is written and the count is 0.
  if (!buffer || size <= 0) return 0;
  // The smaller value is picked at full pointer width and only then narrowed to int, so a huge
  // size cannot wrap. A size of 4 with "Hello" gives 3: "Hel" and the null fill the buffer.
  const int count = int(std::min<std::intptr_t>(std::intptr_t(text.size()), size - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = 0;
  return count;
}

bool StdCtrlsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Tells whether pos lies between the two halves of a surrogate pair, where no caret may stand. The
// bounds test comes first because both text[pos] and text[pos - 1] are read; position 0 and the
// end of the text are never inside a pair.
bool StdCtrlsMidPair(const String& text, int pos) {
  return pos > 0 && pos < int(text.size()) && fmx::textedit::IsLowSurrogate(text[size_t(pos)]) &&
         fmx::textedit::IsHighSurrogate(text[size_t(pos - 1)]);
}

}  // namespace

BOOL MessageBeep(UINT type) {
  // A copy: the hook may replace itself.
  const std::function<void(UINT)> hook = StdCtrlsBeepHook();
  // Calling an empty std::function throws, so the hook is tested first.
  if (hook) hook(type);
  return TRUE;
}

int GetSystemMetrics(int index) {
  for (const TStdCtrlsMetric& m : kStdCtrlsMetrics)
    if (m.Index == index) return m.Value;
  return 0;
}

namespace vcl {

std::function<void(UINT)> SetMessageBeepHook(std::function<void(UINT)> hook) {
  // A moved-from function holds an unspecified value, so the slot must be assigned right after
  // this, even when the new hook is empty.
  std::function<void(UINT)> old = std::move(StdCtrlsBeepHook());
  StdCtrlsBeepHook() = std::move(hook);
  return old;
}

void CreateSubClass(TCreateParams& params, const String& className) { params.WinClassName = className; }

std::unique_ptr<TWindowClassProc> CreateClassWindowProc(TWinControl& control, const TCreateParams& params) {
  // The procedure reads the style, the extended style and the caption once, in its constructor, so
  // params must already be the ones the window is made with.
  if (SameText(params.WinClassName, u"EDIT")) return std::make_unique<TEditWindowProc>(control, params);
  return nullptr;
}

// --- TEditWindowProc ---------------------------------------------------------------------------

TEditWindowProc::TEditWindowProc(TWinControl& control, const TCreateParams& params)
    : fControl(control),
      fModel(&control),
      fStyle(params.Style),
      fInset((params.ExStyle & WS_EX_CLIENTEDGE) ? 1 : (params.Style & WS_BORDER) ? 2 : 0) {
  // Case, read-only state and password character are set before the caption becomes the text,
  // since the caption goes through the model's validation. With both case styles given, upper case
  // wins.
  if (fStyle & ES_UPPERCASE)
    fModel.SetCharCase(fmx::TEditCharCase::ecUpperCase);
  else if (fStyle & ES_LOWERCASE)
    fModel.SetCharCase(fmx::TEditCharCase::ecLowerCase);
  fModel.SetReadOnly((fStyle & ES_READONLY) != 0);
  // The themed edit's own character; EM_SETPASSWORDCHAR may give another.
  if (fStyle & ES_PASSWORD) SetPasswordChar(Char(0x25CF));
  // Done before the tracking callback exists, so the creation text leaves both fModified and
  // fChanged false.
  fModel.SetTextWithoutValidation(fModel.DoValidating(params.Caption));
  // Only user changes reach the model's tracking: a program write is SetText's own business.
  fModel.OnChangeTracking = [this](TObject*) {
    fModified = true;
    fChanged = true;
  };
}

TEditWindowProc::~TEditWindowProc() = default;

TEditWindowProc::TEditView TEditWindowProc::View() const {
  // The values must follow the order of TEditView's members: many are plain ints, so two swapped
  // ones would compile and go unnoticed. Any new state that alters the drawing belongs here too,
  // or changing it would cause no repaint.
  return {fModel.TextRevision(),
          fCueBanner,
          fModel.SelStart(),
          fModel.SelLength(),
          fModel.CaretPosition(),
          fScroll,
          fLeftMargin,
          fRightMargin,
          fStyle,
          fPasswordChar,
          fCueWhenFocused};
}

void TEditWindowProc::WndProc(TMessage& message) {
  // A real window is painted only for what was invalidated: every message that changes what the
  // window shows asks for it, and so do the focus messages (the caret, the selection and the cue
  // banner show by the focus).
  const bool painting = message.Msg == WM_PAINT;
  // Painting needs no comparison, so it gets an empty view and is spared the copy of the cue
  // banner.
  const TEditView before = painting ? TEditView{} : View();
  ++fDepth;
  try {
    message.Result = Answer(message);
  } catch (...) {
    // The depth must come back down on an exception too; otherwise every later message would look
    // nested and the control would hear of no more changes.
    --fDepth;
    throw;
  }
  if (!painting && (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS || View() != before))
    fControl.Invalidate();
  // A nested message, such as the focus message that a mouse press sets off, leaves fChanged for
  // the outermost one, so a change is told once and only after the work that made it is finished.
  if (--fDepth > 0 || !fChanged) return;
  // Cleared before the control is told: its handler may send further messages, which run as
  // outermost ones again and would otherwise report the same change over and over.
  fChanged = false;
  // The last thing done here: the control's handler may drop this procedure.
  TWinControl& control = fControl;
  const LPARAM window = control.HandleAllocated() ? reinterpret_cast<LPARAM>(control.Handle()) : 0;
  control.Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), window);
}

LRESULT TEditWindowProc::Answer(TMessage& message) {
  // This is the model's own text and the length is taken before the message is handled, so only
  // cases that leave the text alone may use them.
  const String& text = fModel.Text();
  const int length = int(text.size());
  switch (message.Msg) {
    case WM_SETTEXT:
      SetText(StdCtrlsText(message.LParam));
      return TRUE;
    case WM_GETTEXT:
      return StdCtrlsCopyOut(text, reinterpret_cast<Char*>(message.LParam), std::intptr_t(message.WParam));
    case WM_GETTEXTLENGTH:
      return length;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFONT:
      SetMargins(EC_USEFONTINFO, 0, 0);
      return 0;
    case WM_PAINT:
      if (message.LParam) Paint(PaintCanvas(message));
      return 0;
    case WM_KEYDOWN:
      // KeyDown's result means that the key was the edit's own, not that something changed; even a
      // copy brings the caret back into view.
      if (KeyDown(Word(message.WParam), KeyDataToShiftState(message.LParam))) ScrollCaret();
      return 0;
    case WM_CHAR:
      TypeChar(Char(message.WParam));
      return 0;
    case WM_LBUTTONDOWN:
      MouseDown(GET_X_LPARAM(message.LParam), message.WParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      SelectWordAt(GET_X_LPARAM(message.LParam));
      return 0;
    case WM_MOUSEMOVE:
      if (!fSelecting) return 0;
      if (message.WParam & MK_LBUTTON) {
        fModel.SetSelection(fModel.SelectionAnchor(), PositionAt(GET_X_LPARAM(message.LParam)));
        ScrollCaret();
      } else {
        // A move without the button means the release went elsewhere, so the drag ends here.
        fSelecting = false;
      }
      return 0;
    case WM_LBUTTONUP:
      fSelecting = false;
      return 0;
    case WM_KILLFOCUS:
      fSelecting = false;
      // Half of a surrogate pair typed before the focus left must not join a character typed after
      // it returns.
      fPendingHigh = 0;
      fModel.UndoHistory().BreakRun();
      return 0;
    case WM_CUT:
      CutSelection();
      return 0;
    case WM_COPY:
      CopySelection();
      return 0;
    case WM_PASTE:
      PasteClipboard();
      return 0;
    case WM_CLEAR:
      ClearSelection();
      return 0;
    case EM_GETSEL: {
      const int start = fModel.SelStart(), end = start + fModel.SelLength();
      if (auto* s = reinterpret_cast<DWORD*>(message.WParam)) *s = DWORD(start);
      if (auto* e = reinterpret_cast<DWORD*>(message.LParam)) *e = DWORD(end);
      // The result has only 16 bits for each end, so a position above 65535 gives -1. The two
      // pointers, each optional, still receive the full values.
      return start > 0xFFFF || end > 0xFFFF ? -1 : LRESULT(MAKELONG(start, end));
    }
    case EM_SETSEL: {
      const int start = int(std::intptr_t(message.WParam)), end = int(message.LParam);
      if (start == -1) {
        // A start of -1 drops the selection and leaves the caret where it is.
        fModel.SetCaretPosition(fModel.CaretPosition());
        return 0;
      }
      // The caret goes to `end`, which -1 puts at the end of the text.
      fModel.SetSelection(std::clamp(start, 0, length), end < 0 ? length : std::min(end, length));
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(StdCtrlsText(message.LParam), message.WParam != 0);
      return 0;
    case EM_SCROLLCARET:
      ScrollCaret();
      return TRUE;
    case EM_GETMODIFY:
      return fModified;
    case EM_SETMODIFY:
      fModified = message.WParam != 0;
      return 0;
    case EM_LIMITTEXT:
      // The cut to INT_MAX keeps a large wParam from becoming a negative limit.
      fModel.SetMaxLength(int(std::min<WPARAM>(message.WParam, INT_MAX)));
      return 0;
    case EM_CANUNDO:
      return fModel.CanUndo();
    case EM_UNDO:
    case WM_UNDO:
      if (fModel.Undo()) ScrollCaret();
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      fModel.UndoHistory().Clear();
      return 0;
    case EM_SETREADONLY:
      fModel.SetReadOnly(message.WParam != 0);
      // fStyle repeats the model's state because Style() reports it and View() compares it.
      fStyle = message.WParam ? fStyle | ES_READONLY : fStyle & ~ES_READONLY;
      return TRUE;
    case EM_SETPASSWORDCHAR:
      SetPasswordChar(Char(message.WParam));
      return 0;
    case EM_GETPASSWORDCHAR:
      return fPasswordChar;
    case EM_SETCUEBANNER:
      fCueBanner = StdCtrlsText(message.LParam);
      fCueWhenFocused = message.WParam != 0;
      return TRUE;
    case EM_GETCUEBANNER:
      // wParam is the buffer and lParam its size here. A banner longer than the buffer is cut and
      // still answers TRUE.
      if (!message.WParam || message.LParam <= 0) return FALSE;
      StdCtrlsCopyOut(fCueBanner, reinterpret_cast<Char*>(message.WParam), message.LParam);
      return TRUE;
    case EM_SETMARGINS:
      // The low word of lParam is the left margin, the high word the right one.
      SetMargins(message.WParam, LOWORD(std::uintptr_t(message.LParam)), HIWORD(std::uintptr_t(message.LParam)));
      return 0;
    case EM_GETMARGINS:
      return LRESULT(MAKELONG(fLeftMargin, fRightMargin));
    default:
      return 0;
  }
}

// --- Keys ----------------------------------------------------------------------------------------

bool TEditWindowProc::KeyDown(Word key, TShiftState shift) {
  using fmx::textedit::TEditCommand;
  // Shortcuts are looked up before the caret keys, so a combination that is a command never moves
  // the caret or deletes.
  switch (fmx::textedit::EditCommandOf(key, shift)) {
    case TEditCommand::SelectAll:
      fModel.SetSelection(0, int(fModel.Text().size()));
      return true;
    case TEditCommand::Copy:
      CopySelection();
      return true;
    case TEditCommand::Cut:
      CutSelection();
      return true;
    case TEditCommand::Paste:
      PasteClipboard();
      return true;
    case TEditCommand::Undo:
      fModel.Undo();
      return true;
    case TEditCommand::Redo:
      fModel.Redo();
      return true;
    case TEditCommand::None:
      break;
  }
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), extend = shift.Contains(ssShift);
  // Alt combinations that are no shortcut are left alone; false also keeps the view from
  // scrolling.
  if (alt) return false;
  using TCaretKey = fmx::TCustomEditModel::TCaretKey;
  // Ctrl and Shift are passed on for every caret key, so the model alone decides between a
  // character and a word, and between moving and extending.
  const auto caretKey = [&](TCaretKey k) {
    fModel.CaretKey(k, ctrl, extend);
    return true;
  };
  switch (key) {
    // A single-line edit has no lines to go up or down: Up and Down go as Left and Right.
    case VK_LEFT:
    case VK_UP:
      return caretKey(TCaretKey::Left);
    case VK_RIGHT:
    case VK_DOWN:
      return caretKey(TCaretKey::Right);
    case VK_HOME:
      return caretKey(TCaretKey::Home);
    case VK_END:
      return caretKey(TCaretKey::End);
    case VK_BACK:
      return caretKey(TCaretKey::Back);
    case VK_DELETE:
      return caretKey(TCaretKey::Delete);
    default:
      return false;
  }
}

void TEditWindowProc::TypeChar(Char key) {
  // Backspace, Tab, Enter and the Ctrl letters are the keys' business (WM_KEYDOWN).
  if (!fmx::textedit::IsTypeable(key)) return;
  const bool refused = fModel.ReadOnly() || ((fStyle & ES_NUMBER) && !StdCtrlsDigit(key));
  if (refused) {
    // A refused key also drops a waiting first half, so it cannot pair with a later key.
    fPendingHigh = 0;
    Beep();
    return;
  }
  // The first half of a surrogate pair waits in fPendingHigh and gives an empty text; the second
  // half then gives both units at once.
  const String insert = fmx::textedit::TypedText(key, fPendingHigh);
  if (insert.empty()) return;
  const int maxLength = fModel.MaxLength();
  // The selection is about to be replaced, so its units do not count. With a limit of 10 and 10
  // units of text, a character over 3 selected units makes 10 - 3 + 1 = 8 and enters; without a
  // selection it makes 11 and is refused. A pair counts as 2 units and is refused whole.
  if (maxLength > 0 && int(fModel.Text().size()) - fModel.SelLength() + int(insert.size()) > maxLength) {
    Beep();
    return;
  }
  fModel.TypeText(insert);
  ScrollCaret();
}

void TEditWindowProc::MoveCaret(int position, bool extend) {
  // Extending keeps the anchor: with the anchor at 2, a position of 7 selects 2 to 7, and a
  // following position of 1 selects 1 to 2.
  if (extend)
    fModel.SetSelection(fModel.SelectionAnchor(), position);
  else
    fModel.SetCaretPosition(position);
}

// --- Clipboard and program changes ---------------------------------------------------------------

void TEditWindowProc::CopySelection() {
  // The password test stands here and in CutSelection, so the keys and the messages WM_COPY and
  // WM_CUT are bound by it alike.
  if (fPasswordChar || !fModel.HasSelection()) return;
  if (IPtr<fmx::IFMXClipboardService> clipboard = StdCtrlsClipboard()) clipboard->SetText(fModel.SelectedText());
}

void TEditWindowProc::CutSelection() {
  if (fPasswordChar || fModel.ReadOnly() || !fModel.HasSelection()) return;
  IPtr<fmx::IFMXClipboardService> clipboard = StdCtrlsClipboard();
  // Without a clipboard service nothing is deleted, since the cut text would be lost.
  if (!clipboard) return;
  clipboard->SetText(fModel.SelectedText());
  fModel.DeleteText(fModel.SelStart(), fModel.SelLength(), fmx::TTextChangeKind::Other);
  ScrollCaret();
}

void TEditWindowProc::PasteClipboard() {
  if (fModel.ReadOnly()) return;
  IPtr<fmx::IFMXClipboardService> clipboard = StdCtrlsClipboard();
  if (!clipboard || !clipboard->HasText()) return;
  const String text = fmx::textedit::TypeableText(clipboard->GetText());
  // The clipboard is no way round the keys' rules: a number edit takes a paste of digits only,
  // and refuses any other whole rather than keeping the digits of a text that was no number.
  if ((fStyle & ES_NUMBER) && !std::all_of(text.begin(), text.end(), StdCtrlsDigit)) {
    Beep();
    return;
  }
  // A clipboard with nothing typeable in it leaves the selection as it is instead of replacing it
  // with nothing.
  if (!text.empty() && fModel.TypeText(text, fmx::TTextChangeKind::Other)) ScrollCaret();
}

void TEditWindowProc::ClearSelection() {
  // A password edit may clear its selection, as the text does not reach the clipboard this way.
  if (fModel.ReadOnly() || !fModel.HasSelection()) return;
  fModel.DeleteText(fModel.SelStart(), fModel.SelLength(), fmx::TTextChangeKind::Other);
  ScrollCaret();
}

void TEditWindowProc::ReplaceSelection(const String& text, bool canUndo) {
  // A program's replacement: read-only keeps the user out, not the program.
  const bool readOnly = fModel.ReadOnly();
  // The model would refuse the change while read-only, so the flag is lifted for the call and put
  // back on both ways out. ES_NUMBER is not checked on this path.
  fModel.SetReadOnly(false);
  try {
    if (!text.empty())
      fModel.TypeText(text, fmx::TTextChangeKind::Other);
    else if (fModel.HasSelection())
      fModel.DeleteText(fModel.SelStart(), fModel.SelLength(), fmx::TTextChangeKind::Other);
  } catch (...) {
    fModel.SetReadOnly(readOnly);
    throw;
  }
  fModel.SetReadOnly(readOnly);
  // Empties the whole history, not just this step, because the earlier steps refer to a text that
  // has since been replaced in part.
  if (!canUndo) fModel.UndoHistory().Clear();
  ScrollCaret();
}

void TEditWindowProc::SetText(const String& text) {
  // The model's tracking counts user changes only, so this method keeps the flags itself:
  // fModified is cleared, and fChanged is set even when the new text equals the old. The history
  // is emptied after the write, so undo cannot bring back the former text.
  fModel.SetTextWithoutValidation(fModel.DoValidating(text));
  fModel.SetCaretPosition(0);
  fModel.UndoHistory().Clear();
  fModified = false;
  fScroll = 0;
  fChanged = true;
}

// Keeps three things in step: the character used for drawing and for blocking copies, the style
// bit that Style() reports, and the model's password state. A character of 0 turns all three off.
void TEditWindowProc::SetPasswordChar(Char c) {
  fPasswordChar = c;
  fStyle = c ? fStyle | ES_PASSWORD : fStyle & ~ES_PASSWORD;
  fModel.SetPassword(c != 0);
}

void TEditWindowProc::SetMargins(WPARAM which, int left, int right) {
  // Must be tested first: EC_USEFONTINFO has all 16 bits set, so it would also match both margin
  // bits below.
  if (which == EC_USEFONTINFO) {
    fLeftMargin = fRightMargin = FontMargin();
    return;
  }
  // The same constant as a margin value asks for the font's margin on that side alone.
  if (which & EC_LEFTMARGIN) fLeftMargin = left == int(EC_USEFONTINFO) ? FontMargin() : left;
  if (which & EC_RIGHTMARGIN) fRightMargin = right == int(EC_USEFONTINFO) ? FontMargin() : right;
}

int TEditWindowProc::FontMargin() {
  // The font is assigned before each measurement, as the control's font may have changed since the
  // last one. The half is rounded down: an "x" 7 pixels wide gives 3.
  fMeasure.Font = fControl.Font();
  return fMeasure.TextWidth(u"x") / 2;
}

// --- Layout and mouse ----------------------------------------------------------------------------

TEditWindowProc::TEditLine TEditWindowProc::Line() {
  TEditLine line;
  const String& text = fModel.Text();
  const int length = int(text.size());
  line.ShownAt.resize(size_t(length) + 1);
  int stops = 0;
  for (int i = 0; i <= length; ++i) {
    // Counts caret stops, so a surrogate pair shows as one password character. For a text of "a",
    // a pair and "b" (4 units), ShownAt becomes 0, 1, 1, 2, 3 and Shown has 3 characters.
    if (i > 0 && !StdCtrlsMidPair(text, i)) ++stops;
    line.ShownAt[size_t(i)] = fPasswordChar ? stops : i;
  }
  line.Shown = fPasswordChar ? String(size_t(stops), fPasswordChar) : text;
  fMeasure.Font = fControl.Font();
  line.X.resize(size_t(length) + 1);
  // Each position is measured as the width of the whole text before it, not as a sum of single
  // characters, so it agrees with a line drawn in one piece. The middle of a pair takes the X of
  // the pair's start, as half a pair has no width of its own.
  for (int i = 0; i <= length; ++i)
    line.X[size_t(i)] = StdCtrlsMidPair(text, i)
                            ? line.X[size_t(i - 1)]
                            : fMeasure.TextWidth(line.Shown.substr(0, size_t(line.ShownAt[size_t(i)])));
  line.Width = line.X[size_t(length)];
  return line;
}

int TEditWindowProc::TextRoom() {
  // Never negative, even when the margins are wider than the control.
  return std::max(0, fControl.ClientWidth() - 2 * fInset - fLeftMargin - fRightMargin);
}

int TEditWindowProc::AlignedOffset(int width) {
  // One pixel more than the text: the caret after its last character.
  const int free = TextRoom() - (width + 1);
  // With 100 pixels of room and a text of 40, 59 are free: centred text starts at 29,
  // right-aligned text at 59. Text that fills the room starts at 0.
  if (free <= 0) return 0;
  if (fStyle & ES_CENTER) return free / 2;
  if (fStyle & ES_RIGHT) return free;
  return 0;
}

int TEditWindowProc::TextLeft(const TEditLine& line) {
  const int scrollable = std::max(0, line.Width + 1 - TextRoom());
  // The text, the font or the control's width may have changed since the last scroll, so the
  // offset is brought back into range here, for painting and hit testing too. Text that overflows
  // follows the scroll and ignores the alignment.
  fScroll = std::clamp(fScroll, 0, scrollable);
  return fInset + fLeftMargin + (scrollable > 0 ? -fScroll : AlignedOffset(line.Width));
}

int TEditWindowProc::PositionAt(int x) {
  const TEditLine line = Line();
  const int at = x - TextLeft(line);
  const String& text = fModel.Text();
  int best = 0;
  for (int i = 1; i <= int(text.size()); ++i) {
    if (StdCtrlsMidPair(text, i)) continue;
    // The strict comparison keeps the earlier position on a tie. With stops at 0, 8 and 16, a
    // point at 11 gives the one at 8, and a point at 4 gives the one at 0. Points beyond either
    // end give the first or the last position.
    if (std::abs(line.X[size_t(i)] - at) < std::abs(line.X[size_t(best)] - at)) best = i;
  }
  return best;
}

void TEditWindowProc::ScrollCaret() {
  const TEditLine line = Line();
  const int room = TextRoom();
  const int scrollable = std::max(0, line.Width + 1 - room);
  if (scrollable == 0) {
    fScroll = 0;
    return;
  }
  const int caret = line.X[size_t(fModel.CaretPosition())];
  // Scrolls only as far as needed. With 100 pixels of room and the caret at 150, the offset
  // becomes 150 - 99 = 51, which puts the caret on the last pixel; moving it back within the
  // visible part then changes nothing.
  if (caret < fScroll) fScroll = caret;
  if (caret > fScroll + room - 1) fScroll = caret - (room - 1);
  fScroll = std::clamp(fScroll, 0, scrollable);
}

void TEditWindowProc::MouseDown(int x, WPARAM keys) {
  // The focus comes first, so whatever its handlers change in the text or the layout is already in
  // place when the position is worked out.
  if (!fControl.Focused() && fControl.CanFocus()) fControl.SetFocus();
  MoveCaret(PositionAt(x), (keys & MK_SHIFT) != 0);
  fSelecting = true;
  ScrollCaret();
}

void TEditWindowProc::SelectWordAt(int x) {
  const fmx::TTextRange word = fmx::textedit::WordAt(fModel.Text(), PositionAt(x));
  fModel.SetSelection(word.Pos, word.Pos + word.Length);
  // Moves with the button still held after the double click must not replace the word selection.
  fSelecting = false;
  ScrollCaret();
}

// --- Painting ------------------------------------------------------------------------------------

void TEditWindowProc::Paint(TCanvas& canvas) {
  const TRect client = fControl.ClientRect();
  const int boxLeft = fInset + fLeftMargin;
  // In a control narrower than its margins the box is empty, not reversed.
  const TRect box = Rect(boxLeft, 0, std::max(boxLeft, client.Width() - fInset - fRightMargin), client.Height());
  const bool focused = fControl.Focused();
  canvas.Font = fControl.Font();
  canvas.Brush.Style = bsClear;
  // Measured from a fixed sample, so the selection band and the caret keep the same height
  // whatever the text, and the caret has one in an empty edit.
  const int height = canvas.TextHeight(u"Wg");
  const TEditLine line = Line();
  const int left = TextLeft(line);
  if (fModel.Text().empty()) {
    if (!fCueBanner.empty() && (!focused || fCueWhenFocused)) {
      canvas.Font.Color = clGrayText;
      // An empty text has nothing to scroll, so the banner is placed by the alignment alone.
      canvas.TextRect(box, boxLeft + AlignedOffset(canvas.TextWidth(fCueBanner)), 0, fCueBanner);
    }
  } else {
    canvas.Font.Color = fControl.Enabled() ? fControl.Font().Color : clGrayText;
    canvas.TextRect(box, left, 0, line.Shown);
    if (fModel.HasSelection() && (focused || (fStyle & ES_NOHIDESEL))) {
      const int start = fModel.SelStart(), end = start + fModel.SelLength();
      const int x1 = left + line.X[size_t(start)], x2 = left + line.X[size_t(end)];
      const TRect band = Rect(std::max(x1, box.Left), 0, std::min(x2, box.Right), std::min(height, box.Bottom));
      canvas.Brush.Color = clHighlight;
      canvas.Brush.Style = bsSolid;
      canvas.FillRect(band);
      canvas.Brush.Style = bsClear;
      canvas.Font.Color = clHighlightText;
      // Text positions become indexes into the shown string, which differ when a password
      // character stands for a surrogate pair.
      const int from = line.ShownAt[size_t(start)], to = line.ShownAt[size_t(end)];
      // The selected part is drawn again over the band, starting at x1 and not at the band's left
      // edge, so its letters fall on the same pixels when the band is cut off at a margin.
      canvas.TextRect(band, x1, 0, line.Shown.substr(size_t(from), size_t(to - from)));
    }
  }
  if (focused) {
    // Kept inside the client, so the caret can still be seen when the control is too narrow for
    // its margins.
    const int x = std::clamp(left + line.X[size_t(fModel.CaretPosition())], 0, std::max(0, client.Width() - 1));
    canvas.Pen.Color = fControl.Font().Color;
    canvas.Pen.Width = 1;
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, std::min(height, client.Height()));
  }
}

}  // namespace vcl
