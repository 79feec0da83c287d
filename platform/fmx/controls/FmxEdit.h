// The single-line edit after the platform's FMX.Edit: TCustomEdit is the presented control that
// edits its model (TCustomEditModel, FmxEdit.Model.h, which also states the change contract)
// from keys, the mouse and the clipboard, with the look left to its presentation (TStyledEdit,
// "Edit-Styled").
#pragma once

#include <memory>

#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxEdit.Model.h"
#include "platform/fmx/controls/FmxPresented.h"
#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/rtl/SysRtti.h"

namespace fmx {

class TCustomEdit : public TPresentedControl, public ITextSettings {
 public:
  explicit TCustomEdit(TComponent* owner);
  // Publishes MaxLength, Password, ReadOnly, Text and TextPrompt.
  static const TPublishedClass& PublishedClass();

  TCustomEditModel* Model() const { return fEditModel; }

  // --- The model's text and settings ---
  const String& Text() const { return fEditModel->Text(); }
  virtual void SetText(const String& text) { fEditModel->SetText(text); }
  int MaxLength() const { return fEditModel->MaxLength(); }
  void SetMaxLength(int maxLength) { fEditModel->SetMaxLength(maxLength); }
  bool ReadOnly() const { return fEditModel->ReadOnly(); }
  virtual void SetReadOnly(bool readOnly) { fEditModel->SetReadOnly(readOnly); }
  bool Password() const { return fEditModel->Password(); }
  void SetPassword(bool password) { fEditModel->SetPassword(password); }
  TEditCharCase CharCase() const { return fEditModel->CharCase(); }
  void SetCharCase(TEditCharCase charCase) { fEditModel->SetCharCase(charCase); }
  const String& FilterChar() const { return fEditModel->FilterChar(); }
  void SetFilterChar(const String& filter) { fEditModel->SetFilterChar(filter); }
  const String& TextPrompt() const { return fEditModel->TextPrompt(); }
  void SetTextPrompt(const String& prompt) { fEditModel->SetTextPrompt(prompt); }
  TTextSettings& TextSettings() { return fEditModel->TextSettings(); }
  TStyledSettings StyledSettings() const { return fEditModel->StyledSettings(); }
  void SetStyledSettings(TStyledSettings settings) override { fEditModel->SetStyledSettings(settings); }
  // ITextSettings: the model's.
  TTextSettings& GetTextSettings() override { return TextSettings(); }
  TStyledSettings GetStyledSettings() override { return StyledSettings(); }
  TVirtualKeyboardType KeyboardType() const { return fEditModel->KeyboardType(); }
  void SetKeyboardType(TVirtualKeyboardType type) { fEditModel->SetKeyboardType(type); }
  TReturnKeyType ReturnKeyType() const { return fEditModel->ReturnKeyType(); }
  void SetReturnKeyType(TReturnKeyType type) { fEditModel->SetReturnKeyType(type); }
  TImeMode ImeMode() const { return fEditModel->ImeMode(); }
  void SetImeMode(TImeMode mode) { fEditModel->SetImeMode(mode); }
  bool CheckSpelling() const { return fEditModel->CheckSpelling(); }
  void SetCheckSpelling(bool check) { fEditModel->SetCheckSpelling(check); }
  TCaret& Caret() { return fEditModel->Caret(); }

  // --- Selection ---
  int SelStart() const { return fEditModel->SelStart(); }
  void SetSelStart(int selStart) { fEditModel->SetSelStart(selStart); }
  int SelLength() const { return fEditModel->SelLength(); }
  void SetSelLength(int selLength) { fEditModel->SetSelLength(selLength); }
  int CaretPosition() const { return fEditModel->CaretPosition(); }
  void SetCaretPosition(int position) { fEditModel->SetCaretPosition(position); }
  String SelText() const { return fEditModel->SelectedText(); }
  bool HasSelection() const { return fEditModel->HasSelection(); }
  void SelectAll();
  // Leaves the text as it is: the caret goes to the selection's start, the selection is emptied.
  void ResetSelection();
  // Deletes the selected text (a user change); nothing without a selection.
  void DeleteSelection();
  void ClearSelection() { DeleteSelection(); }
  // Copying and cutting need a selection and are refused in a password edit; cutting and
  // pasting are refused while read-only. Pasting enters what typing the text would: no control
  // characters (line breaks and tabs are dropped), then the char case, FilterChar and MaxLength.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Selects all text when the edit takes the focus (true by default).
  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool autoSelect) { fAutoSelect = autoSelect; }

  // The text area in local units (the presentation's "content" part).
  TRectF ContentRect();
  // The settings the text is drawn with (the style's where StyledSettings leave them to it);
  // the edit's own TextSettings without a styled presentation.
  const TTextSettings& ResultingTextSettings();
  bool NeedsTextInput() const override { return !ReadOnly(); }
  String DefaultStyleLookupName() const override { return u"editstyle"; }
  TSizeF GetDefaultSize() const override { return {100, 22}; }

  // The model's events, under the control's names.
  TNotifyEvent& OnChange;
  TNotifyEvent& OnChangeTracking;
  TNotifyEvent& OnTyping;
  TValidateTextEvent& OnValidating;
  TValidateTextEvent& OnValidate;

 protected:
  // For descendants with their own model class.
  TCustomEdit(TComponent* owner, std::unique_ptr<TCustomEditModel> model);

  // "Edit-Styled" (or "Edit-Platform").
  String DefinePresentationName() const override;

  // OnKeyDown first (inherited), then the editing keys; the keys the edit handles are cleared.
  // Return commits and stays for the form.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  // A press places the caret (Shift extends the selection, a double press selects a word), a
  // drag selects.
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  // Inherited (OnEnter) first, then AutoSelect and the caret.
  void DoEnter() override;
  // CommitOnExit, then inherited (OnExit), then PresentationExit.
  void DoExit() override;
  // The steps of DoExit, for a descendant that runs them its own way: the commit (an edit in
  // the middle of a mouse selection or a character pair stops there), and the caret and the
  // presentation told that the focus left.
  void CommitOnExit();
  void PresentationExit();

  // The caret index nearest a local point, from the presentation's text layout; the caret
  // position itself without a presentation.
  virtual int PositionAtPoint(TPointF local);
  // The word (or run of spaces or of punctuation) around `position`.
  TTextRange WordAt(int position) const;

 private:
  bool EditKey(Word key, Char keyChar, TShiftState shift);
  // The shortcut's command carried out; false for none.
  bool RunEditCommand(textedit::TEditCommand command);
  void MoveCaret(int position, bool extend);
  void InsertText(const String& text);

  TCustomEditModel* fEditModel;
  bool fAutoSelect = true;
  bool fSelecting = false;  // the left button went down here and is held
  Char fPendingHigh = 0;    // the first half of a surrogate pair being typed
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

}  // namespace fmx
