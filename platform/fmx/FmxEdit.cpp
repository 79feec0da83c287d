/*
 * Keeps the text, caret and selection of a single-line edit in a model, and turns keys, mouse and
 * clipboard into changes of it. User input ends in the model's TypeText or DeleteText, which go
 * through ApplyUserChange; program code uses SetText. Both routes store the text with
 * SetTextWithoutValidation, which tells the presentation, and then mark it as changed. Change is
 * the commit: it validates a marked text and fires OnChange, at once for SetText, but for typing
 * at Return or on leaving the edit. Positions count UTF-16 units, and the selection setters keep
 * them off the middle of a surrogate pair.
 */
#include "platform/fmx/FmxEdit.h"

#include <algorithm>

#include "platform/fmx/FmxPlatform.h"
#include "platform/fmx/FmxStyledEdit.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// `pos` held inside the text and moved off the middle of a surrogate pair (to its start).
int Snap(const String& text, int pos) {
  pos = std::clamp(pos, 0, int(text.size()));
  // For "a" followed by a pair (three units), position 2 becomes 1, while 0, 1 and 3 stay. A low
  // half without its high half is left as a stop of its own.
  if (pos > 0 && pos < int(text.size()) && IsLowSurrogate(text[size_t(pos)]) && IsHighSurrogate(text[size_t(pos) - 1]))
    --pos;
  return pos;
}

// The caret stop after / before `pos`: a surrogate pair counts as one character.
int NextPos(const String& text, int pos) {
  const int n = int(text.size());
  if (pos >= n) return n;
  // An unpaired half is stepped over as one unit, so the caret cannot get stuck on malformed text.
  return pos + 1 < n && IsHighSurrogate(text[size_t(pos)]) && IsLowSurrogate(text[size_t(pos) + 1]) ? pos + 2 : pos + 1;
}

// Unlike NextPos this does not check the upper end: pos must not lie beyond the text.
int PrevPos(const String& text, int pos) {
  if (pos <= 0) return 0;
  return pos >= 2 && IsLowSurrogate(text[size_t(pos) - 1]) && IsHighSurrogate(text[size_t(pos) - 2]) ? pos - 2 : pos - 1;
}

// What Ctrl+arrows and double clicks treat as one run: spaces, word characters (letters,
// digits, the underscore and everything beyond ASCII) and punctuation.
enum class TCharClass { Space, Word, Punctuation };

TCharClass ClassOf(Char c) {
  // The no-break space (00A0) and the ideographic space (3000) must be tested before the rule for
  // 0x80 and up, which would make them word characters. Under that rule surrogate halves are word
  // characters, so a run never ends inside a pair.
  if (c <= u' ' || c == 0x00A0 || c == 0x3000) return TCharClass::Space;
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80)
    return TCharClass::Word;
  return TCharClass::Punctuation;
}

// Ctrl+Right: past the rest of the run the caret is in, then past the spaces after it.
int NextWordStart(const String& text, int pos) {
  const int n = int(text.size());
  if (pos >= n) return n;
  const TCharClass cls = ClassOf(text[size_t(pos)]);
  // In "foo, bar" position 1 goes to 3, the comma, as no space follows the word; from 3 the next
  // stop is 5, past the comma and the space. A caret already on a space skips just the spaces.
  if (cls != TCharClass::Space)
    while (pos < n && ClassOf(text[size_t(pos)]) == cls) ++pos;
  while (pos < n && ClassOf(text[size_t(pos)]) == TCharClass::Space) ++pos;
  return pos;
}

// Ctrl+Left: back over spaces, then to the start of the run before them.
int PrevWordStart(const String& text, int pos) {
  pos = std::min(pos, int(text.size()));
  while (pos > 0 && ClassOf(text[size_t(pos) - 1]) == TCharClass::Space) --pos;
  if (pos == 0) return 0;
  // In "foo, bar" position 5 first backs over the space to 4, then over the comma to 3.
  const TCharClass cls = ClassOf(text[size_t(pos) - 1]);
  while (pos > 0 && ClassOf(text[size_t(pos) - 1]) == cls) --pos;
  return pos;
}

// The characters a key can type into the edit: no control characters (line breaks and tabs
// included) and no DEL.
bool IsTypeable(Char c) { return c >= u' ' && c != 0x7F; }

// What of a pasted text typing could have entered: the clipboard is no way round the keys' rules.
String TypeableText(const String& text) {
  // Refused characters are dropped, not replaced: a pasted "a", line break, "b" becomes "ab".
  String result;
  result.reserve(text.size());
  for (Char c : text)
    if (IsTypeable(c)) result += c;
  return result;
}

}  // namespace

// --- TCustomEditModel: text and the change contract -----------------------------------------

TCustomEditModel::TCustomEditModel(TComponent* owner) : TDataModel(owner), fTextSettings(this) {
  // A change made inside the settings object reaches the presentation by the same message that
  // SetStyledSettings sends.
  fTextSettings.OnChanged = [this](TObject*) { SendMessage(MM_EDIT_TEXT_SETTINGS_CHANGED); };
}

TCustomEditModel::~TCustomEditModel() = default;

String TCustomEditModel::Filtered(const String& text) const {
  // An empty filter admits everything. Otherwise the comparison is exact, so the case of a letter
  // matters.
  if (fFilterChar.empty()) return text;
  String result;
  for (Char c : text)
    if (fFilterChar.find(c) != String::npos) result += c;
  return result;
}

String TCustomEditModel::Truncated(const String& text) const {
  // Zero means no limit. With a limit of 2, "a" followed by a pair is cut to "a", since the second
  // unit is half of the pair.
  if (fMaxLength <= 0 || int(text.size()) <= fMaxLength) return text;
  size_t n = size_t(fMaxLength);
  if (IsHighSurrogate(text[n - 1])) --n;  // a pair is kept whole or not at all
  return text.substr(0, n);
}

String TCustomEditModel::CharCased(const String& text) const {
  switch (fCharCase) {
    case TEditCharCase::ecUpperCase: return AnsiUpperCase(text);
    case TEditCharCase::ecLowerCase: return AnsiLowerCase(text);
    case TEditCharCase::ecNormal: break;
  }
  return text;
}

String TCustomEditModel::DoValidating(const String& text) {
  // The case is applied first, so that the filter judges the characters that will be stored. The
  // handler runs last, and what it leaves in the result is not filtered again.
  String result = Filtered(CharCased(text));
  if (OnValidating) OnValidating(Owner(), result);
  return result;
}

String TCustomEditModel::DoValidate(const String& text) {
  // The commit check applies the length limit, which DoValidating does not.
  String result = Truncated(Filtered(text));
  if (OnValidate) OnValidate(Owner(), result);
  return result;
}

void TCustomEditModel::SetText(const String& text) {
  if (text == fText) return;
  const String value = DoValidating(Truncated(Filtered(text)));
  // Compared a second time because the rules may lead back to the present text: with a digits
  // filter and "12" in the edit, setting "1a2" gives "12" and raises no event.
  if (value == fText) return;
  SetTextWithoutValidation(value);
  StoreSelection(0, 0, 0);
  // Sets the changed mark without which Change would return at once.
  DoChangeTracking();
  Change();
}

// Neither marks the text as changed nor fires an event of the edit; callers do that. All fields
// are stored before the first message goes out, so a listener sees text, selection and caret that
// agree.
void TCustomEditModel::SetTextWithoutValidation(const String& text) {
  if (fText == text) return;
  const int oldStart = fSelStart, oldLength = fSelLength, oldCaret = fCaretPosition;
  fText = text;
  ++fTextRevision;
  // The presentation reads a selection that fits the new text when it hears of the text.
  const int end = Snap(fText, fSelStart + fSelLength);
  // The end was worked out from the old start, so it must be taken before this line. With 2 to 5
  // selected in "abcdef", a new text "abc" leaves start 2, length 1 and the caret, if it was at 5,
  // at 3.
  fSelStart = Snap(fText, fSelStart);
  fSelLength = end - fSelStart;
  fCaretPosition = Snap(fText, fCaretPosition);
  SendMessage<String>(MM_EDIT_TEXT_CHANGING, fText);
  if (fSelStart != oldStart) SendMessage(MM_EDIT_SELSTART_CHANGED, fSelStart);
  if (fSelLength != oldLength) SendMessage(MM_EDIT_SELLENGTH_CHANGED, fSelLength);
  if (fCaretPosition != oldCaret) SendMessage(MM_EDIT_CARETPOSITION_CHANGED, fCaretPosition);
}

void TCustomEditModel::DoChangeTracking() {
  fTextChanged = true;
  if (OnChangeTracking) OnChangeTracking(Owner());
}

void TCustomEditModel::DoTyping() {
  if (OnTyping) OnTyping(Owner());
}

void TCustomEditModel::Change() {
  if (!fTextChanged) return;
  // Cleared first: a handler below that commits again (a focus move) finds nothing to commit.
  fTextChanged = false;
  const String validated = DoValidate(fText);
  if (validated != fText) {
    SetTextWithoutValidation(validated);
    DoChangeTracking();
    // DoChangeTracking has just set the mark again; left set, it would make the next commit fire
    // OnChange for the same text. The corrected text is not validated a second time.
    fTextChanged = false;
  }
  DoChange();
}

void TCustomEditModel::DoChange() {
  if (OnChange) OnChange(Owner());
}

// --- TCustomEditModel: user changes ---------------------------------------------------------

bool TCustomEditModel::ApplyUserChange(const String& text, int caret) {
  // Set while the handlers and messages below run, so they can tell a user's change from one made
  // by code.
  const TValueScope<bool> typing(fTyping, true);
  const String value = DoValidating(text);
  // When validation undoes the input, the caret and selection stay and no event is fired.
  if (value == fText) return false;
  SetTextWithoutValidation(value);
  // The caret was reckoned for the requested text; validation may have stored a shorter one.
  const int at = Snap(fText, caret);
  StoreSelection(at, 0, at);
  // Marks the change and leaves it pending: OnChange waits for a call of Change.
  DoChangeTracking();
  DoTyping();
  return true;
}

bool TCustomEditModel::TypeText(const String& text) {
  if (fReadOnly) return false;
  // Cased first, so the filter sees what would be entered (an upper-case edit with an upper-case
  // filter takes a typed "a" as "A").
  String insert = Filtered(CharCased(text));
  if (fMaxLength > 0) {
    // The selected text is about to be replaced, so its length counts as free: with a limit of 5,
    // four characters and two of them selected, the room is 5 - (4 - 2) = 3.
    const int room = fMaxLength - (int(fText.size()) - fSelLength);
    if (room <= 0) return false;
    if (int(insert.size()) > room) {
      size_t n = size_t(room);
      // With room for one unit and a pair to insert this leaves nothing, and the call ends below.
      if (IsHighSurrogate(insert[n - 1])) --n;
      insert.resize(n);
    }
  }
  // Input that was filtered out entirely must not delete the selection it would have replaced.
  if (insert.empty()) return false;
  String next = fText;
  next.replace(size_t(fSelStart), size_t(fSelLength), insert);
  return ApplyUserChange(next, fSelStart + int(insert.size()));
}

bool TCustomEditModel::DeleteText(int pos, int length) {
  if (fReadOnly) return false;
  const int start = Snap(fText, pos);
  // A negative length counts as zero, and the end cannot fall before the snapped start.
  int end = std::clamp(pos + std::max(0, length), start, int(fText.size()));
  // For "a" followed by a pair, deleting one unit at 1 gives end 2, inside the pair, which moves
  // to 3. Snapping back instead would delete nothing.
  if (Snap(fText, end) < end) ++end;  // the whole pair
  if (end <= start) return false;
  String next = fText;
  next.erase(size_t(start), size_t(end - start));
  return ApplyUserChange(next, start);
}

// --- TCustomEditModel: settings -------------------------------------------------------------

void TCustomEditModel::SetMaxLength(int maxLength) {
  // Negative limits are stored as 0, no limit. A longer text is not cut here; DoValidate does that
  // when a pending change is committed.
  maxLength = std::max(0, maxLength);
  if (fMaxLength == maxLength) return;
  fMaxLength = maxLength;
  SendMessage(MM_EDIT_MAXLENGTH_CHANGED, fMaxLength);
}

// Blocks TypeText and DeleteText; SetText does not look at it, so code can still change the text.
void TCustomEditModel::SetReadOnly(bool readOnly) {
  if (fReadOnly == readOnly) return;
  fReadOnly = readOnly;
  if (fCaret) fCaret->SetReadOnly(readOnly);
  SendMessage(MM_EDIT_READONLY_CHANGED, fReadOnly);
}

void TCustomEditModel::SetPassword(bool password) {
  if (fPassword == password) return;
  fPassword = password;
  SendMessage(MM_EDIT_ISPASSWORD_CHANGED, fPassword);
}

void TCustomEditModel::SetCharCase(TEditCharCase charCase) {
  if (fCharCase == charCase) return;
  fCharCase = charCase;
  SendMessage(MM_EDIT_CHARCASE_CHANGED, fCharCase);
}

// Like the character case, the filter works on text that is set or typed later; the stored text is
// not run through it here.
void TCustomEditModel::SetFilterChar(const String& filter) {
  if (fFilterChar == filter) return;
  fFilterChar = filter;
  SendMessage(MM_EDIT_FILTERCHAR_CHANGED, fFilterChar);
}

void TCustomEditModel::SetTextPrompt(const String& prompt) {
  if (fTextPrompt == prompt) return;
  fTextPrompt = prompt;
  SendMessage(MM_EDIT_PROMPT_TEXT_CHANGED, fTextPrompt);
}

void TCustomEditModel::SetStyledSettings(TStyledSettings settings) {
  if (fStyledSettings == settings) return;
  fStyledSettings = settings;
  SendMessage(MM_EDIT_TEXT_SETTINGS_CHANGED);
}

TCaret& TCustomEditModel::Caret() {
  if (!fCaret) {
    // Created on first use. The read-only state is passed on below because SetReadOnly reaches
    // just a caret that exists already.
    fCaret = std::make_unique<TCaret>(dynamic_cast<TControl*>(Owner()));
    fCaret->SetReadOnly(fReadOnly);
  }
  return *fCaret;
}

// --- TCustomEditModel: selection ------------------------------------------------------------

void TCustomEditModel::StoreSelection(int selStart, int selLength, int caret) {
  const bool start = selStart != fSelStart, length = selLength != fSelLength, moved = caret != fCaretPosition;
  fSelStart = selStart;
  fSelLength = selLength;
  fCaretPosition = caret;
  if (start) SendMessage(MM_EDIT_SELSTART_CHANGED, fSelStart);
  if (length) SendMessage(MM_EDIT_SELLENGTH_CHANGED, fSelLength);
  if (moved) SendMessage(MM_EDIT_CARETPOSITION_CHANGED, fCaretPosition);
}

void TCustomEditModel::SetSelStart(int selStart) {
  const int at = Snap(fText, selStart);
  // Drops the selection, so code that sets both start and length must set the start first.
  StoreSelection(at, 0, at);
}

void TCustomEditModel::SetSelLength(int selLength) {
  int end = std::clamp(fSelStart + std::max(0, selLength), fSelStart, int(fText.size()));
  // For "a" followed by a pair, start 0 and length 2 end inside the pair; the end moves to 3 and
  // the stored length is 3.
  if (Snap(fText, end) < end) end = NextPos(fText, Snap(fText, end));  // the whole pair
  StoreSelection(fSelStart, end - fSelStart, end);
}

void TCustomEditModel::SetCaretPosition(int position) {
  const int at = Snap(fText, position);
  StoreSelection(at, 0, at);
}

void TCustomEditModel::SetSelection(int anchor, int caret) {
  const int a = Snap(fText, anchor), c = Snap(fText, caret);
  // The caret may be at either end: anchor 5 and caret 2 are stored as start 2, length 3, caret 2.
  StoreSelection(std::min(a, c), std::abs(a - c), c);
}

int TCustomEditModel::SelectionAnchor() const {
  if (fSelLength == 0) return fCaretPosition;
  // The anchor is not stored but derived as the end opposite the caret: start 2, length 3 and
  // caret 2 give 5 again.
  return fCaretPosition == fSelStart ? fSelStart + fSelLength : fSelStart;
}

String TCustomEditModel::SelectedText() const { return fText.substr(size_t(fSelStart), size_t(fSelLength)); }

// --- TCustomEdit -----------------------------------------------------------------------------

namespace {

TCustomEditModel& EditModelOf(TPresentedControl& control) { return *control.GetModel<TCustomEditModel>(); }

// The edit's presentation and default look are registered by the first edit that needs them.
void RegisterEditDefaults() {
  // The checks keep a presentation or style registered earlier under these names from being
  // replaced.
  if (!TPresentationProxyFactory::Contains(u"Edit-Styled")) RegisterStyledEditPresentation();
  if (!TDefaultStyles::Contains(u"editstyle")) RegisterDefaultEditStyle();
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TCustomEdit(owner, nullptr) {}

// The base has to receive the model first, since the initialisers after it look the model up
// through the control. Without a model passed in, a plain one owned by this edit is made.
TCustomEdit::TCustomEdit(TComponent* owner, std::unique_ptr<TCustomEditModel> model)
    : TPresentedControl(owner, model ? std::move(model) : std::make_unique<TCustomEditModel>(this)),
      OnChange(EditModelOf(*this).OnChange),
      OnChangeTracking(EditModelOf(*this).OnChangeTracking),
      OnTyping(EditModelOf(*this).OnTyping),
      OnValidating(EditModelOf(*this).OnValidating),
      OnValidate(EditModelOf(*this).OnValidate),
      fEditModel(&EditModelOf(*this)) {
  PublishedClass();
  SetCanFocus(true);
  SetCursor(TCursor::crIBeam);
  RegisterEditDefaults();
}

const TPublishedClass& TCustomEdit::PublishedClass() {
  // The static makes the registration happen once, on the first call; the constructor calls this
  // method for that effect.
  static const TPublishedClass& published =
      RegisterPublished<TCustomEdit>(u"TCustomEdit", [](TPublishedBuilder<TCustomEdit>& p) {
        p.AddInteger(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
            .AddBoolean(u"Password", &TCustomEdit::Password, &TCustomEdit::SetPassword)
            .AddBoolean(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
            .AddString(u"Text", &TCustomEdit::Text, &TCustomEdit::SetText)
            .AddString(u"TextPrompt", &TCustomEdit::TextPrompt, &TCustomEdit::SetTextPrompt);
      });
  return published;
}

String TCustomEdit::DefinePresentationName() const {
  return ControlType() == TControlType::Styled ? u"Edit-Styled" : u"Edit-Platform";
}

void TCustomEdit::SelectAll() { fEditModel->SetSelection(0, int(Text().size())); }

void TCustomEdit::ResetSelection() {
  // The caret goes to the start of the former selection, whichever end it was at.
  if (HasSelection()) fEditModel->SetCaretPosition(SelStart());
}

void TCustomEdit::DeleteSelection() {
  if (HasSelection()) fEditModel->DeleteText(SelStart(), SelLength());
}

void TCustomEdit::CopyToClipboard() {
  // A password is kept out of the clipboard; cutting refuses it too.
  if (!HasSelection() || Password()) return;
  Platform().SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (ReadOnly() || !HasSelection() || Password()) return;
  // Copied before the deletion, which empties the selection that SelText reads.
  Platform().SetClipboardText(SelText());
  fEditModel->DeleteText(SelStart(), SelLength());
}

void TCustomEdit::PasteFromClipboard() {
  if (ReadOnly() || !Platform().HasClipboardText()) return;
  const String text = TypeableText(Platform().ClipboardText());
  // Going through TypeText applies the case, filter and length rules and replaces the selection. A
  // clipboard with nothing typeable leaves the selection alone.
  if (!text.empty()) fEditModel->TypeText(text);
}

TRectF TCustomEdit::ContentRect() {
  LoadPresentation();
  if (auto* presentation = dynamic_cast<TStyledEdit*>(Presentation())) {
    const TRectF r = presentation->ContentRect();
    // The presentation has its own coordinates, so the rectangle is taken through absolute ones
    // into those of the edit.
    return AbsoluteToLocal(presentation->LocalToAbsolute(r));
  }
  return LocalRect();
}

const TTextSettings& TCustomEdit::ResultingTextSettings() {
  LoadPresentation();
  if (auto* presentation = dynamic_cast<TStyledEdit*>(Presentation())) return presentation->ResultingTextSettings();
  return fEditModel->TextSettings();
}

int TCustomEdit::PositionAtPoint(TPointF local) {
  LoadPresentation();
  if (auto* presentation = dynamic_cast<TStyledEdit*>(Presentation()))
    return presentation->PositionAtPoint(presentation->AbsoluteToLocal(LocalToAbsolute(local)));
  // Without a styled presentation there is no layout to ask; answering with the present caret
  // makes a click leave it in place.
  return CaretPosition();
}

TTextRange TCustomEdit::WordAt(int position) const {
  const String& text = Text();
  const int n = int(text.size());
  if (n == 0) return {};
  position = std::clamp(position, 0, n);
  // At the end of a word (or beyond the text) the word before is meant.
  int i = std::min(position, n - 1);
  // In "foo bar" position 3 is the space after a word, so the result is "foo" (0, length 3);
  // position 7, the end, gives "bar" (4, length 3). A position with spaces on both sides selects
  // that run of spaces.
  if (position > 0 && (position == n || ClassOf(text[size_t(position)]) == TCharClass::Space) &&
      ClassOf(text[size_t(position) - 1]) != TCharClass::Space)
    i = position - 1;
  const TCharClass cls = ClassOf(text[size_t(i)]);
  int start = i, end = i + 1;
  while (start > 0 && ClassOf(text[size_t(start) - 1]) == cls) --start;
  while (end < n && ClassOf(text[size_t(end)]) == cls) ++end;
  return {start, end - start};
}

void TCustomEdit::MoveCaret(int position, bool extend) {
  if (extend)
    fEditModel->SetSelection(fEditModel->SelectionAnchor(), position);
  else
    fEditModel->SetCaretPosition(position);
}

void TCustomEdit::InsertText(const String& text) { fEditModel->TypeText(text); }

// --- TCustomEdit: keys -----------------------------------------------------------------------

void TCustomEdit::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TPresentedControl::KeyDown(key, keyChar, shift);
  // The inherited handling may have used up the key by clearing both values.
  if (key == 0 && keyChar == 0) return;
  if (key == vk::Return || (key == 0 && keyChar == u'\r')) {
    // The commit; the key stays for the form (a default button, a move to the next field).
    fEditModel->Change();
    return;
  }
  // EditKey answers whether the key belongs to the edit, not whether the text changed: Backspace
  // in a read-only edit is still consumed.
  if (EditKey(key, keyChar, shift)) {
    key = 0;
    keyChar = 0;
    // Also a key that changed nothing shows the caret at once.
    Caret().UpdateFlasher();
  }
}

bool TCustomEdit::EditKey(Word key, Char keyChar, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), withShift = shift.Contains(ssShift);
  const String& text = Text();
  const int caret = CaretPosition();
  switch (key) {
    case vk::Left:
      if (alt) return false;
      // A plain arrow with a selection collapses it to the side of the arrow without a further
      // step. Shift extends from the anchor, and Ctrl moves by words from the caret.
      if (HasSelection() && !withShift && !ctrl)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(ctrl ? PrevWordStart(text, caret) : PrevPos(text, caret), withShift);
      return true;
    case vk::Right:
      if (alt) return false;
      if (HasSelection() && !withShift && !ctrl)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(ctrl ? NextWordStart(text, caret) : NextPos(text, caret), withShift);
      return true;
    case vk::Home:
      MoveCaret(0, withShift);
      return true;
    case vk::End:
      MoveCaret(int(text.size()), withShift);
      return true;
    case vk::Back:
      if (alt) return false;
      if (HasSelection())
        DeleteSelection();
      else if (ctrl)
        fEditModel->DeleteText(PrevWordStart(text, caret), caret - PrevWordStart(text, caret));
      else
        fEditModel->DeleteText(PrevPos(text, caret), caret - PrevPos(text, caret));
      return true;
    case vk::Delete:
      // Shift+Delete is the old key for cutting; without a selection it deletes nothing, but it is
      // still consumed.
      if (withShift && !ctrl) {
        CutToClipboard();
      } else if (HasSelection()) {
        DeleteSelection();
      } else if (ctrl) {
        fEditModel->DeleteText(caret, NextWordStart(text, caret) - caret);
      } else {
        fEditModel->DeleteText(caret, NextPos(text, caret) - caret);
      }
      return true;
    case vk::Insert:
      if (ctrl && !withShift)
        CopyToClipboard();
      else if (withShift && !ctrl)
        PasteFromClipboard();
      else
        return false;
      return true;
    default:
      break;
  }
  // Ctrl with Alt is AltGr, which types characters.
  if (ctrl && !alt) {
    switch (key) {
      case vk::A: SelectAll(); return true;
      case Word(u'C'): CopyToClipboard(); return true;
      case Word(u'X'): CutToClipboard(); return true;
      case Word(u'V'): PasteFromClipboard(); return true;
      // Other Ctrl combinations are left unhandled, so their keys are not cleared.
      default: return false;
    }
  }
  // Equal flags mean neither key or both; Alt alone types nothing.
  if (IsTypeable(keyChar) && ctrl == alt) {
    // A character beyond the basic plane arrives as its two halves: inserted as one change.
    if (IsHighSurrogate(keyChar)) {
      fPendingHigh = keyChar;
      // Reported as handled although nothing is inserted yet; the text changes when the low half
      // arrives.
      return true;
    }
    String insert;
    if (IsLowSurrogate(keyChar) && fPendingHigh) insert += fPendingHigh;
    // Cleared after any typed character, so a stale high half cannot join a later low one.
    fPendingHigh = 0;
    insert += keyChar;
    InsertText(insert);
    return true;
  }
  return false;
}

// --- TCustomEdit: mouse and focus ------------------------------------------------------------

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TPresentedControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  const int position = PositionAtPoint({x, y});
  if (shift.Contains(ssDouble)) {
    const TTextRange word = WordAt(position);
    fEditModel->SetSelection(word.Pos, word.Pos + word.Length);
    // Otherwise a small move before the button is released would replace the selected word by a
    // drag.
    fSelecting = false;
    return;
  }
  MoveCaret(position, shift.Contains(ssShift));
  fSelecting = true;
}

void TCustomEdit::MouseMove(TShiftState shift, float x, float y) {
  TPresentedControl::MouseMove(shift, x, y);
  // The anchor stays put while the caret crosses it, as SetSelection orders the two ends anew each
  // time.
  if (fSelecting) fEditModel->SetSelection(fEditModel->SelectionAnchor(), PositionAtPoint({x, y}));
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  if (button == TMouseButton::mbLeft) fSelecting = false;
  TPresentedControl::MouseUp(button, shift, x, y);
}

void TCustomEdit::DoEnter() {
  TPresentedControl::DoEnter();
  // Selected before the presentation hears of the focus and the caret appears.
  if (fAutoSelect) SelectAll();
  std::any none;
  SendPresentationMessage(PM_DO_ENTER, none);
  Caret().Show();
}

void TCustomEdit::DoExit() {
  // Committed before the inherited exit runs, so code called from there finds the validated text.
  CommitOnExit();
  TPresentedControl::DoExit();
  PresentationExit();
}

void TCustomEdit::CommitOnExit() {
  fSelecting = false;
  // A high half still waiting must not join a character typed after the focus returns.
  fPendingHigh = 0;
  fEditModel->Change();
}

void TCustomEdit::PresentationExit() {
  Caret().Hide();
  std::any none;
  SendPresentationMessage(PM_DO_EXIT, none);
}

}  // namespace fmx
