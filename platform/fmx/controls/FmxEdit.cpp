/*
 * Translates keys, mouse, clipboard and focus into calls on the edit model, which holds the text
 * and selection. A key goes through KeyDown to EditKey, which tries the edit commands, then the
 * caret keys, then typed characters. Mouse points become text positions through the styled
 * presentation, which is loaded on demand and has its own coordinates. fSelecting and fPendingHigh
 * carry input from one event to the next, and leaving the edit resets both before it commits.
 */
#include "platform/fmx/controls/FmxEdit.h"

#include "platform/fmx/controls/FmxStyledEdit.h"
#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

// --- TCustomEdit -----------------------------------------------------------------------------

namespace {

// Dereferenced unchecked: the control must have been built with a TCustomEditModel or a
// descendant, as the constructor's parameter type ensures.
TCustomEditModel& EditModelOf(TPresentedControl& control) { return *control.GetModel<TCustomEditModel>(); }

// The edit's presentation and default look are registered by the first edit that needs them.
void RegisterEditDefaults() {
  // Each name is looked up first, so a presentation or look already registered under it stays in
  // use.
  if (!TPresentationProxyFactory::Contains(u"Edit-Styled")) RegisterStyledEditPresentation();
  if (!TDefaultStyles::Contains(u"editstyle")) RegisterDefaultEditStyle();
}

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TCustomEdit(owner, nullptr) {}

// A null `model` stands for the plain one. The base class is built first and takes the model,
// which is why the initialisers after it can look it up.
TCustomEdit::TCustomEdit(TComponent* owner, std::unique_ptr<TCustomEditModel> model)
    : TPresentedControl(owner, model ? std::move(model) : std::make_unique<TCustomEditModel>(this)),
      OnChange(EditModelOf(*this).OnChange),
      OnChangeTracking(EditModelOf(*this).OnChangeTracking),
      OnTyping(EditModelOf(*this).OnTyping),
      OnValidating(EditModelOf(*this).OnValidating),
      OnValidate(EditModelOf(*this).OnValidate),
      fEditModel(&EditModelOf(*this)) {
  // Called for its side effect: the first edit built registers the properties, and the static
  // inside keeps it to one registration.
  PublishedClass();
  SetCanFocus(true);
  SetCursor(TCursor::crIBeam);
  RegisterEditDefaults();
}

const TPublishedClass& TCustomEdit::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TCustomEdit>(u"TCustomEdit", [](TPublishedBuilder<TCustomEdit>& p) {
        p.AddInteger(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
            .AddBoolean(u"Password", &TCustomEdit::Password, &TCustomEdit::SetPassword)
            .AddBoolean(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
            .AddString(u"Text", &TCustomEdit::Text, &TCustomEdit::SetText)
            .AddString(u"TextPrompt", &TCustomEdit::TextPrompt, &TCustomEdit::SetTextPrompt)
            .Public(u"Model", &TCustomEdit::Model)
            .Public(u"CaretPosition", &TCustomEdit::CaretPosition, &TCustomEdit::SetCaretPosition)
            .Public(u"SelLength", &TCustomEdit::SelLength, &TCustomEdit::SetSelLength)
            .Public(u"SelStart", &TCustomEdit::SelStart, &TCustomEdit::SetSelStart)
            .Public(u"SelText", &TCustomEdit::SelText)
            .RTTI_FIELD(TCustomEdit, fEditModel)
            .RTTI_FIELD(TCustomEdit, fAutoSelect)
            .RTTI_FIELD(TCustomEdit, fSelecting);
      });
  return published;
}

String TCustomEdit::DefinePresentationName() const {
  return ControlType() == TControlType::Styled ? u"Edit-Styled" : u"Edit-Platform";
}

// The caret ends behind the last character, so a following Shift+Left shortens the selection from
// the right.
void TCustomEdit::SelectAll() { fEditModel->SetSelection(0, int(Text().size())); }

// Goes to the start even when the caret was at the end: a selection from 2 to 5 leaves it at 2.
void TCustomEdit::ResetSelection() {
  if (HasSelection()) fEditModel->SetCaretPosition(SelStart());
}

void TCustomEdit::DeleteSelection() {
  if (HasSelection()) fEditModel->DeleteText(SelStart(), SelLength());
}

void TCustomEdit::CopyToClipboard() {
  if (!HasSelection() || Password()) return;
  Platform().SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  // Checked before the clipboard is written, so a refused cut leaves the clipboard's content
  // alone.
  if (ReadOnly() || !HasSelection() || Password()) return;
  Platform().SetClipboardText(SelText());
  // Copied first, since this removes the selection; Other makes the cut an undo step of its own.
  fEditModel->DeleteText(SelStart(), SelLength(), TTextChangeKind::Other);
}

void TCustomEdit::PasteFromClipboard() {
  if (ReadOnly() || !Platform().HasClipboardText()) return;
  const String text = textedit::TypeableText(Platform().ClipboardText());
  if (!text.empty()) fEditModel->TypeText(text, TTextChangeKind::Other);
}

TRectF TCustomEdit::ContentRect() {
  LoadPresentation();
  if (auto* presentation = dynamic_cast<TStyledEdit*>(Presentation())) {
    const TRectF r = presentation->ContentRect();
    // The rectangle is in the presentation's coordinates and reaches the edit's by way of absolute
    // ones.
    return AbsoluteToLocal(presentation->LocalToAbsolute(r));
  }
  return LocalRect();
}

const TTextSettings& TCustomEdit::ResultingTextSettings() {
  LoadPresentation();
  if (auto* presentation = dynamic_cast<TStyledEdit*>(Presentation())) return presentation->ResultingTextSettings();
  // Without a styled presentation there is no style to merge in, so the model's settings are the
  // answer whatever StyledSettings names.
  return fEditModel->TextSettings();
}

int TCustomEdit::PositionAtPoint(TPointF local) {
  LoadPresentation();
  if (auto* presentation = dynamic_cast<TStyledEdit*>(Presentation()))
    return presentation->PositionAtPoint(presentation->AbsoluteToLocal(LocalToAbsolute(local)));
  // With no styled presentation to measure the text, the caret's own position is returned and a
  // click leaves the caret in place.
  return CaretPosition();
}

TTextRange TCustomEdit::WordAt(int position) const { return textedit::WordAt(Text(), position); }

// Extending may cross the anchor: with anchor 2 and caret 5, moving to 1 selects from 1 to 2.
void TCustomEdit::MoveCaret(int position, bool extend) {
  if (extend)
    fEditModel->SetSelection(fEditModel->SelectionAnchor(), position);
  else
    fEditModel->SetCaretPosition(position);
}

void TCustomEdit::InsertText(const String& text) { fEditModel->TypeText(text); }

// --- TCustomEdit: keys -----------------------------------------------------------------------

void TCustomEdit::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  // The inherited handling goes first; if it clears both key and character, the edit does nothing
  // with them.
  TPresentedControl::KeyDown(key, keyChar, shift);
  if (key == 0 && keyChar == 0) return;
  // Return is recognised as a key code or as a bare carriage return character.
  if (key == vk::Return || (key == 0 && keyChar == u'\r')) {
    // The commit; the key stays for the form (a default button, a move to the next field).
    fEditModel->Change();
    return;
  }
  // EditKey gets copies, so this is the one place where a handled key is taken from the form.
  if (EditKey(key, keyChar, shift)) {
    key = 0;
    keyChar = 0;
    // Also a key that changed nothing shows the caret at once.
    Caret().UpdateFlasher();
  }
}

bool TCustomEdit::EditKey(Word key, Char keyChar, TShiftState shift) {
  // Commands come before characters, so a shortcut is not also typed as text.
  if (RunEditCommand(textedit::EditCommandOf(key, shift))) return true;
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), withShift = shift.Contains(ssShift);
  using TCaretKey = TCustomEditModel::TCaretKey;
  const auto caretKey = [&](TCaretKey k) {
    fEditModel->CaretKey(k, ctrl, withShift);
    return true;
  };
  switch (key) {
    case vk::Left:
      // With Alt held the key is left unhandled and goes on to the form.
      return !alt && caretKey(TCaretKey::Left);
    case vk::Right:
      return !alt && caretKey(TCaretKey::Right);
    case vk::Home:
      return caretKey(TCaretKey::Home);
    case vk::End:
      return caretKey(TCaretKey::End);
    case vk::Back:
      return !alt && caretKey(TCaretKey::Back);
    case vk::Delete:
      return caretKey(TCaretKey::Delete);
    default:
      break;
  }
  // Neither or both of Ctrl and Alt: AltGr arrives as Ctrl+Alt and types characters, while one of
  // them alone marks a shortcut.
  if (textedit::IsTypeable(keyChar) && ctrl == alt) {
    // A character that yields no text yet, with its half kept in fPendingHigh, still counts as
    // handled.
    if (const String insert = textedit::TypedText(keyChar, fPendingHigh); !insert.empty()) InsertText(insert);
    return true;
  }
  return false;
}

// A recognised command returns true even if it was refused, such as a paste into a read-only edit;
// only None lets the key be tried further.
bool TCustomEdit::RunEditCommand(textedit::TEditCommand command) {
  using textedit::TEditCommand;
  switch (command) {
    case TEditCommand::SelectAll: SelectAll(); return true;
    case TEditCommand::Copy: CopyToClipboard(); return true;
    case TEditCommand::Cut: CutToClipboard(); return true;
    case TEditCommand::Paste: PasteFromClipboard(); return true;
    // Taken also with nothing to take back: it types nothing either way.
    case TEditCommand::Undo: fEditModel->Undo(); return true;
    case TEditCommand::Redo: fEditModel->Redo(); return true;
    case TEditCommand::None: break;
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
    // Dragging stays off after a double click, or the next mouse move would replace the selected
    // word.
    fSelecting = false;
    return;
  }
  // Sets the anchor of the drag that may follow; with Shift the earlier anchor is kept.
  MoveCaret(position, shift.Contains(ssShift));
  fSelecting = true;
}

void TCustomEdit::MouseMove(TShiftState shift, float x, float y) {
  TPresentedControl::MouseMove(shift, x, y);
  // The anchor is read back from the selection on each move: pressed at 4, dragged to 7 and back
  // to 2, it stays 4 and units 2 to 4 are selected.
  if (fSelecting) fEditModel->SetSelection(fEditModel->SelectionAnchor(), PositionAtPoint({x, y}));
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  if (button == TMouseButton::mbLeft) fSelecting = false;
  TPresentedControl::MouseUp(button, shift, x, y);
}

void TCustomEdit::DoEnter() {
  TPresentedControl::DoEnter();
  // Runs after the inherited enter handling, so it overrides a selection made there.
  if (fAutoSelect) SelectAll();
  std::any none;
  SendPresentationMessage(PM_DO_ENTER, none);
  Caret().Show();
}

// Committing first means an OnExit handler reads the validated text.
void TCustomEdit::DoExit() {
  CommitOnExit();
  TPresentedControl::DoExit();
  PresentationExit();
}

void TCustomEdit::CommitOnExit() {
  fSelecting = false;
  fPendingHigh = 0;
  // Typing after the focus returns starts a new undo step, even if the caret has not moved.
  fEditModel->UndoHistory().BreakRun();
  fEditModel->Change();
}

void TCustomEdit::PresentationExit() {
  Caret().Hide();
  std::any none;
  SendPresentationMessage(PM_DO_EXIT, none);
}

}  // namespace fmx
