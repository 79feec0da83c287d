// The single-line edit's model after the platform's FMX.Edit: TCustomEditModel holds the text,
// the selection and the settings and runs the change contract; the edit control (FmxEdit.h) and
// its presentation (FmxStyledEdit.h) both stand on it.
//
// The change contract:
//  - a user change (typing, deleting, cutting, pasting) runs DoValidating on the new text,
//    stores it as it is, marks it changed since the last commit, sends MM_EDIT_TEXT_CHANGING and
//    raises OnChangeTracking and OnTyping, once per change; a refused change raises nothing;
//  - a program write (SetText) of an equal text does nothing; otherwise the text is filtered,
//    truncated to MaxLength and run through DoValidating, the selection goes to the start,
//    OnChangeTracking is raised and the text is committed at once;
//  - the commit (Change) runs only when the text changed since the last commit: DoValidate's
//    result replaces the text (raising OnChangeTracking again only when it differs), then
//    OnChange. The edit commits when it loses the focus (before OnExit) and on Return.
//
// Every user change goes into the model's undo history; undo and redo are user changes
// themselves (they raise what typing does) that record nothing. A write of the text that is no
// user change (SetText, a commit that reformats) clears the history: no step fits the new text.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxPresented.h"
#include "platform/fmx/controls/FmxUndo.h"
#include "platform/fmx/draw/FmxTextSettings.h"

namespace fmx {

enum class TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };

// Stored for the framework, not used on this platform.
enum class TVirtualKeyboardType : std::uint8_t {
  Default, NumbersAndPunctuation, NumberPad, PhonePad, Alphabet, URL, NamePhonePad, EmailAddress, DecimalNumberPad
};
enum class TReturnKeyType : std::uint8_t { Default, Done, Go, Next, Search, Send };
enum class TImeMode : std::uint8_t {
  imDontCare, imDisable, imClose, imOpen, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel
};

// The text under validation; the handler may rewrite it.
using TValidateTextEvent = std::function<void(TObject* sender, String& text)>;

// The model's messages beyond those of FmxPresented.h, in the platform's MM_ range.
inline constexpr TMessageID MM_EDIT_SELSTART_CHANGED = MM_BASE + 1;
inline constexpr TMessageID MM_EDIT_SELLENGTH_CHANGED = MM_BASE + 2;
inline constexpr TMessageID MM_EDIT_MAXLENGTH_CHANGED = MM_BASE + 4;
inline constexpr TMessageID MM_EDIT_ISPASSWORD_CHANGED = MM_BASE + 5;
inline constexpr TMessageID MM_EDIT_CARETPOSITION_CHANGED = MM_BASE + 13;
inline constexpr TMessageID MM_EDIT_FILTERCHAR_CHANGED = MM_BASE + 15;
inline constexpr TMessageID MM_EDIT_CHARCASE_CHANGED = MM_BASE + 16;

// The events are raised with the owner (the edit) as sender.
class TCustomEditModel : public TDataModel {
 public:
  // The owner is only stored: an edit makes its model while it is being built itself.
  explicit TCustomEditModel(TComponent* owner);
  ~TCustomEditModel() override;

  // --- Text ---
  const String& Text() const { return fText; }
  // Changes with every change of the text, so a presentation can tell cheaply whether what it
  // shows is still the text.
  unsigned TextRevision() const { return fTextRevision; }
  // The program write of the change contract.
  virtual void SetText(const String& text);
  // Stores the text as it is: no validation, no events (MM_EDIT_TEXT_CHANGING is sent); the
  // selection is held inside the new text.
  void SetTextWithoutValidation(const String& text);
  // At typing time: the char case, then FilterChar, then OnValidating.
  virtual String DoValidating(const String& text);
  // At the commit: FilterChar, then the MaxLength truncation, then OnValidate.
  virtual String DoValidate(const String& text);
  // The commit; nothing unless the text changed since the last one. Ends with DoChange.
  void Change();
  // Raises OnChange; a descendant model adds what follows a commit.
  virtual void DoChange();
  // Raises OnChangeTracking for a text change and marks the text as changed since the commit.
  void DoChangeTracking();
  // Raises OnTyping.
  virtual void DoTyping();
  // True while a user change is being applied (DoValidating can tell typing from a program write).
  bool Typing() const { return fTyping; }

  // --- User changes (the edit's keys, mouse and clipboard come here) ---
  // Replaces the selection with `text` as the user would: the char case applies, then FilterChar
  // and MaxLength (the part that fits is taken); refused (false) while ReadOnly or when nothing
  // is left to insert. The caret ends after what was inserted. `kind` says how the undo history
  // takes it: typed characters continue the step before, a paste (Other) is a step of its own.
  bool TypeText(const String& text, TTextChangeKind kind = TTextChangeKind::Typing);
  // Removes `length` units from `pos` as the user would; false when refused or empty.
  bool DeleteText(int pos, int length, TTextChangeKind kind = TTextChangeKind::Deleting);

  // --- Undo ---
  TTextUndoHistory& UndoHistory() { return fUndoHistory; }
  const TTextUndoHistory& UndoHistory() const { return fUndoHistory; }
  // Takes back the last step (redoes the last undone one) as a user change, the selection as it
  // was before (the caret as it was after) the step; refused (false) while ReadOnly or with
  // nothing to take back. A text that the validation makes differ clears the history.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return fUndoHistory.CanUndo(); }
  bool CanRedo() const { return fUndoHistory.CanRedo(); }

  // --- Settings ---
  // 0: no limit. Counted in UTF-16 units.
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int maxLength);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly);
  bool Password() const { return fPassword; }
  void SetPassword(bool password);
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase charCase);
  // The characters typing may enter; empty: any.
  const String& FilterChar() const { return fFilterChar; }
  void SetFilterChar(const String& filter);
  const String& TextPrompt() const { return fTextPrompt; }
  void SetTextPrompt(const String& prompt);
  // The control's own text settings; what StyledSettings names comes from the style instead.
  TTextSettings& TextSettings() { return fTextSettings; }
  const TTextSettings& TextSettings() const { return fTextSettings; }
  TStyledSettings StyledSettings() const { return fStyledSettings; }
  void SetStyledSettings(TStyledSettings settings);
  TVirtualKeyboardType KeyboardType() const { return fKeyboardType; }
  void SetKeyboardType(TVirtualKeyboardType type) { fKeyboardType = type; }
  TReturnKeyType ReturnKeyType() const { return fReturnKeyType; }
  void SetReturnKeyType(TReturnKeyType type) { fReturnKeyType = type; }
  TImeMode ImeMode() const { return fImeMode; }
  void SetImeMode(TImeMode mode) { fImeMode = mode; }
  bool CheckSpelling() const { return fCheckSpelling; }
  void SetCheckSpelling(bool check) { fCheckSpelling = check; }

  // --- Selection (UTF-16 units; the caret is at one end of the selection) ---
  int SelStart() const { return fSelStart; }
  // Moves the caret there with an empty selection.
  void SetSelStart(int selStart);
  int SelLength() const { return fSelLength; }
  // Selects from SelStart on; the caret goes to the selection's end.
  void SetSelLength(int selLength);
  int CaretPosition() const { return fCaretPosition; }
  // Moves the caret there with an empty selection.
  void SetCaretPosition(int position);
  // Selects from `anchor` to `caret` (either order), the caret at `caret`; values are held
  // inside the text and off the middle of a surrogate pair.
  void SetSelection(int anchor, int caret);
  // The end of the selection the caret is not at (the caret itself without a selection).
  int SelectionAnchor() const;
  bool HasSelection() const { return fSelLength > 0; }
  String SelectedText() const;

  // The caret keys of a single-line edit, the same for every edit over this model. A step left
  // or right (a word with aWord) collapses a selection to its start or end unless aExtend or
  // aWord; Home and End go to the text's ends; aExtend moves only the caret's end of the
  // selection. Back and Delete take the selection when there is one, else the step (or word)
  // before or after the caret.
  enum class TCaretKey { Left, Right, Home, End, Back, Delete };
  void CaretKey(TCaretKey key, bool word, bool extend);

  // Made on first use, for the owner as its control.
  TCaret& Caret();

  TNotifyEvent OnChange, OnChangeTracking, OnTyping;
  TValidateTextEvent OnValidating, OnValidate;

 private:
  // How a user change goes into the undo history: a step of `Kind` that the user made at `From`
  // (the stored texts alone leave that open within a run of equal characters).
  struct TUndoRecord {
    TTextChangeKind Kind;
    int From;
  };
  // Applies a user's new text and selection (DoValidating, store, events) and records it unless
  // `record` is empty (undo and redo); false when nothing changed.
  bool ApplyUserChange(const String& text, int anchor, int caret, std::optional<TUndoRecord> record);
  // Applies a step of the history: `to` is what replaces `from` at `pos`.
  bool ApplyStep(int pos, const String& from, const String& to, int anchor, int caret);
  // Sets the selection fields and sends a message for each that changed.
  void StoreSelection(int selStart, int selLength, int caret);
  // StoreSelection for the selection setters: a move of the caret outside a change ends the
  // typing run.
  void MoveSelection(int selStart, int selLength, int caret);
  String Filtered(const String& text) const;
  String Truncated(const String& text) const;
  String CharCased(const String& text) const;

  String fText;
  unsigned fTextRevision = 0;
  bool fTextChanged = false;  // since the last commit
  bool fTyping = false;
  bool fStoringUserText = false;  // ApplyUserChange's own write, which keeps the history
  TTextUndoHistory fUndoHistory;
  int fMaxLength = 0;
  bool fReadOnly = false;
  bool fPassword = false;
  TEditCharCase fCharCase = TEditCharCase::ecNormal;
  String fFilterChar, fTextPrompt;
  TTextSettings fTextSettings;
  TStyledSettings fStyledSettings = DefaultStyledSettings;
  TVirtualKeyboardType fKeyboardType = TVirtualKeyboardType::Default;
  TReturnKeyType fReturnKeyType = TReturnKeyType::Default;
  TImeMode fImeMode = TImeMode::imDontCare;
  bool fCheckSpelling = false;
  int fSelStart = 0, fSelLength = 0, fCaretPosition = 0;
  std::unique_ptr<TCaret> fCaret;
};

}  // namespace fmx
