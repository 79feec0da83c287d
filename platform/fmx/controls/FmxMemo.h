// The multi-line edit after the platform's FMX.Memo: TCustomMemo is the presented scroll box that
// edits its model (TCustomMemoModel, FmxMemo.Model.h, which also states the change contract)
// from keys, the mouse and the clipboard; the look is its presentation's (TStyledMemo,
// "Memo-Styled").
#pragma once

#include <cstdint>
#include <memory>

#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxMemo.Model.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/rtl/SysRtti.h"
#include "platform/rtl/SysStringList.h"

namespace fmx {

class TStyledMemo;

class TCustomMemo : public TCustomPresentedScrollBox, public ITextSettings {
 public:
  explicit TCustomMemo(TComponent* owner);
  // Publishes AutoSelect, HideSelectionOnExit, Lines, MaxLength, ReadOnly, Text and WordWrap.
  static const TPublishedClass& PublishedClass();

  TCustomMemoModel* Model() const { return fMemoModel; }

  // --- The model's text and settings ---
  TStrings& Lines() { return fMemoModel->Lines(); }
  String Text() const { return fMemoModel->Text(); }
  virtual void SetText(const String& text) { fMemoModel->SetText(text); }
  int MaxLength() const { return fMemoModel->MaxLength(); }
  void SetMaxLength(int maxLength) { fMemoModel->SetMaxLength(maxLength); }
  bool ReadOnly() const { return fMemoModel->ReadOnly(); }
  virtual void SetReadOnly(bool readOnly) { fMemoModel->SetReadOnly(readOnly); }
  TEditCharCase CharCase() const { return fMemoModel->CharCase(); }
  void SetCharCase(TEditCharCase charCase) { fMemoModel->SetCharCase(charCase); }
  bool HideSelectionOnExit() const { return fMemoModel->HideSelectionOnExit(); }
  void SetHideSelectionOnExit(bool hide) { fMemoModel->SetHideSelectionOnExit(hide); }
  bool WordWrap() const { return fMemoModel->TextSettings().WordWrap(); }
  void SetWordWrap(bool wrap) { fMemoModel->TextSettings().SetWordWrap(wrap); }
  TTextSettings& TextSettings() { return fMemoModel->TextSettings(); }
  TStyledSettings StyledSettings() const { return fMemoModel->StyledSettings(); }
  void SetStyledSettings(TStyledSettings settings) override { fMemoModel->SetStyledSettings(settings); }
  TTextSettings& GetTextSettings() override { return TextSettings(); }
  TStyledSettings GetStyledSettings() override { return StyledSettings(); }
  TCaret& Caret() { return fMemoModel->Caret(); }
  // Selects all text when the memo takes the focus (false by default: a memo keeps its place).
  bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool autoSelect) { fAutoSelect = autoSelect; }

  // --- Selection ---
  TCaretPosition CaretPosition() const { return fMemoModel->CaretPosition(); }
  void SetCaretPosition(TCaretPosition position) { fMemoModel->SetCaretPosition(position); }
  int SelStart() const { return fMemoModel->SelStart(); }
  void SetSelStart(int index) { fMemoModel->SetSelStart(index); }
  int SelLength() const { return fMemoModel->SelLength(); }
  void SetSelLength(int length) { fMemoModel->SetSelLength(length); }
  String SelText() const { return fMemoModel->SelectedText(); }
  bool HasSelection() const { return fMemoModel->HasSelection(); }
  void SelectAll();
  void ResetSelection();
  void DeleteSelection();
  // Copying needs a selection; cutting and pasting are refused while read-only. Pasting enters
  // the clipboard's lines with any kind of line break; other control characters but the tab
  // are dropped.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo() { fMemoModel->Undo(); }
  void Redo() { fMemoModel->Redo(); }
  // Scrolls the caret into view.
  void GoToTextEnd();
  void GoToTextBegin();

  // The presentation while it is a TStyledMemo.
  TStyledMemo* StyledPresentation();
  bool NeedsTextInput() const override { return !ReadOnly(); }
  String DefaultStyleLookupName() const override { return u"memostyle"; }
  TSizeF GetDefaultSize() const override { return {200, 100}; }

  TNotifyEvent& OnChange;
  TNotifyEvent& OnChangeTracking;
  TValidateTextEvent& OnValidating;
  TValidateTextEvent& OnValidate;

 protected:
  TCustomMemo(TComponent* owner, std::unique_ptr<TCustomMemoModel> model);

  // "Memo-Styled" (or "Memo-Platform").
  String DefinePresentationName() const override;
  // OnKeyDown first (inherited), then the editing keys; the keys the memo handles are cleared.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  // A press places the caret (Shift extends the selection, a double press selects a word, a
  // triple press the line), a drag selects.
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  void DoEnter() override;
  // The commit, then inherited (OnExit), then the presentation told.
  void DoExit() override;

 private:
  bool EditKey(Word key, Char keyChar, TShiftState shift);
  // The shortcut's command carried out; false for none.
  bool RunEditCommand(textedit::TEditCommand command);
  void MoveCaret(TCaretPosition position, bool extend);
  // The caret position nearest a local point (the caret's own without a presentation).
  TCaretPosition PositionAtPoint(TPointF local);
  // A visual line up or down (count < 0: up), or a page with `page`.
  TCaretPosition VerticalMove(int count, bool page);

  TCustomMemoModel* fMemoModel;
  bool fAutoSelect = false;
  bool fSelecting = false;
  // Where and when the last double press was: a press soon after at that place is the third.
  std::uint64_t fDoublePressMs = 0;
  TPointF fDoublePressAt;
  Char fPendingHigh = 0;
  float fDesiredX = -1;  // the column vertical moves keep to, in the text's units
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

}  // namespace fmx
