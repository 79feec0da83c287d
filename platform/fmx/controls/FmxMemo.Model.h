// The memo's model after the platform's FMX.Memo: TCustomMemoModel holds the lines, the selection
// and the settings and runs the change contract; the memo control (FmxMemo.h) and its
// presentation (FmxStyledMemo.h) both stand on it.
//
// Positions are (line, column) caret positions or indexes into Text, the lines joined by CR LF
// (a line break counts as two units); columns and lengths are UTF-16 units.
//
// The change contract, as for the single-line edit:
//  - a user change (typing, deleting, cutting, pasting, undo and redo) stores the new lines,
//    marks the text changed since the last commit and runs DoChangeTracking (MM_MEMO_TEXT_CHANGED
//    and OnChangeTracking), once per change; a refused change raises nothing;
//  - a program write (SetText, or any change through Lines) of an equal text does nothing;
//    otherwise it is stored, the undo history is cleared, DoChangeTracking runs and the text is
//    committed at once (inside Lines.BeginUpdate/EndUpdate once, at the outermost EndUpdate);
//  - the commit (Change) runs only when the text changed since the last one: OnValidate may
//    rewrite the text, then DoChange raises OnChange. The memo commits when it loses the focus.
#pragma once

#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxEdit.Model.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxUndo.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/rtl/SysStringList.h"

namespace fmx {

class TCustomMemoModel;

struct TCaretPosition {
  int Line = 0;
  int Pos = 0;
  bool operator==(const TCaretPosition&) const = default;
  auto operator<=>(const TCaretPosition&) const = default;
};

// The memo's messages. The first three carry nothing; the others as noted.
inline constexpr TMessageID MM_MEMO_READONLY_CHANGED = 5905;
inline constexpr TMessageID MM_MEMO_TEXT_SETTINGS_CHANGED = 5909;
inline constexpr TMessageID MM_MEMO_TEXT_CHANGED = 5914;
inline constexpr TMessageID MM_MEMO_LINES_CHANGED = MM_BASE + 41;      // TMemoLinesChange
inline constexpr TMessageID MM_MEMO_SELECTION_CHANGED = MM_BASE + 42;  // nothing: read the model
inline constexpr TMessageID MM_MEMO_MAXLENGTH_CHANGED = MM_BASE + 43;  // int
inline constexpr TMessageID MM_MEMO_CHARCASE_CHANGED = MM_BASE + 44;   // TEditCharCase

// The lines [First, First + Removed) were replaced by Inserted lines; All: every line may differ.
struct TMemoLinesChange {
  int First = 0;
  int Removed = 0;
  int Inserted = 0;
  bool All = false;
};

// The model's lines as a TStrings: every change made through it is a program write of the model.
// Objects are not kept with the lines.
class TMemoLines : public TStrings {
 public:
  explicit TMemoLines(TCustomMemoModel& model) : fModel(model) {}
  int Count() const override;
  String Get(int index) const override;
  void Put(int index, const String& s) override;
  void InsertObject(int index, const String& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;

 protected:
  void SetTextStr(const String& text) override;
  void SetUpdateState(bool updating) override;

 private:
  TCustomMemoModel& fModel;
};

class TCustomMemoModel : public TScrollBoxModel {
 public:
  explicit TCustomMemoModel(TComponent* owner);
  ~TCustomMemoModel() override;

  // --- Text and lines ---
  TStrings& Lines() { return *fLinesObject; }
  int LineCount() const { return int(fLines.size()); }
  // Empty outside the lines.
  const String& Line(int index) const;
  // The lines joined by CR LF (no break after the last); an empty memo has one empty line.
  String Text() const;
  int TextLength() const { return fTextLength; }
  // The program write of the change contract. CR LF, CR and LF all break lines.
  void SetText(const String& text);
  // Changes with every change of the lines.
  unsigned TextRevision() const { return fTextRevision; }

  // --- Positions ---
  // Held inside the lines and off the middle of a surrogate pair.
  TCaretPosition Normalized(TCaretPosition position) const;
  int PosToTextPos(TCaretPosition position) const;
  // A text index inside a CR LF pair gives the end of the line before it.
  TCaretPosition TextPosToPos(int index) const;
  // How many lines the conversions above stepped over since the model was made: for tests that
  // a position near the last one converted costs a few steps however long the text is.
  unsigned LinesWalked() const { return fLinesWalked; }
  // The text between two positions (either order), line breaks as CR LF.
  String TextBetween(TCaretPosition a, TCaretPosition b) const;

  // --- Selection (the caret is at one end) ---
  TCaretPosition CaretPosition() const { return fCaret; }
  // Moves the caret there with an empty selection.
  void SetCaretPosition(TCaretPosition position);
  TCaretPosition SelectionAnchor() const { return fAnchor; }
  // Selects from `anchor` to `caret`, the caret at `caret`.
  void SetSelection(TCaretPosition anchor, TCaretPosition caret);
  TCaretPosition SelBegin() const { return std::min(fAnchor, fCaret); }
  TCaretPosition SelEnd() const { return std::max(fAnchor, fCaret); }
  int SelStart() const { return PosToTextPos(SelBegin()); }
  // Moves the caret there with an empty selection.
  void SetSelStart(int index) { SetCaretPosition(TextPosToPos(index)); }
  int SelLength() const;
  // Selects from SelStart on; the caret goes to the selection's end.
  void SetSelLength(int length);
  bool HasSelection() const { return fAnchor != fCaret; }
  String SelectedText() const { return TextBetween(fAnchor, fCaret); }

  // --- User changes (the memo's keys, mouse and clipboard come here) ---
  // Replaces the selection with `text` as the user would: the char case applies, MaxLength takes
  // the part that fits; refused (false) while ReadOnly or when nothing changes. The caret ends
  // after what was inserted.
  bool TypeText(const String& text, TTextChangeKind kind = TTextChangeKind::Typing);
  // Removes the text between two positions as the user would; false when refused or empty.
  bool DeleteText(TCaretPosition from, TCaretPosition to);
  bool CanUndo() const { return !fReadOnly && fUndo.CanUndo(); }
  bool CanRedo() const { return !fReadOnly && fUndo.CanRedo(); }
  bool Undo();
  bool Redo();
  TTextUndoHistory& UndoHistory() { return fUndo; }

  // --- The change contract ---
  // Marks the text changed since the commit, sends MM_MEMO_TEXT_CHANGED and raises
  // OnChangeTracking.
  virtual void DoChangeTracking();
  // The commit; nothing unless the text changed since the last one. OnValidate, then DoChange.
  void Change();
  // Raises OnChange.
  virtual void DoChange();
  bool TextChangedSinceCommit() const { return fTextChanged; }

  // --- Settings ---
  // 0: no limit; counted in units of Text.
  int MaxLength() const { return fMaxLength; }
  void SetMaxLength(int maxLength);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly);
  TEditCharCase CharCase() const { return fCharCase; }
  void SetCharCase(TEditCharCase charCase);
  bool HideSelectionOnExit() const { return fHideSelectionOnExit; }
  void SetHideSelectionOnExit(bool hide);
  TTextSettings& TextSettings() { return *fTextSettings; }
  const TTextSettings& TextSettings() const { return *fTextSettings; }
  TStyledSettings StyledSettings() const { return fStyledSettings; }
  void SetStyledSettings(TStyledSettings settings);
  // Stored for the framework, not used on this platform.
  TVirtualKeyboardType KeyboardType() const { return fKeyboardType; }
  void SetKeyboardType(TVirtualKeyboardType type) { fKeyboardType = type; }
  TImeMode ImeMode() const { return fImeMode; }
  void SetImeMode(TImeMode mode) { fImeMode = mode; }
  bool CheckSpelling() const { return fCheckSpelling; }
  void SetCheckSpelling(bool check) { fCheckSpelling = check; }
  int DataDetectorTypes() const { return fDataDetectorTypes; }
  void SetDataDetectorTypes(int types) { fDataDetectorTypes = types; }

  // Made on first use, for the owner as its control.
  TCaret& Caret();

  TNotifyEvent OnChange, OnChangeTracking;
  TValidateTextEvent OnValidating, OnValidate;

 protected:
  // For descendants with a text-settings class of their own (made with this model as owner).
  TCustomMemoModel(TComponent* owner, std::unique_ptr<TTextSettings> textSettings);
  // True while the owner is being loaded: no events then.
  bool OwnerLoading() const;

 private:
  friend class TMemoLines;

  // Replaces [from, to) with `text` (line breaks of any kind); the caret goes to the end of the
  // inserted text. Sends MM_MEMO_LINES_CHANGED. Returns the end of the inserted text.
  TCaretPosition ReplaceRange(TCaretPosition from, TCaretPosition to, const String& text);
  // A user's change: stored, recorded in the history unless `record` is off, tracked.
  bool ApplyUserChange(TCaretPosition from, TCaretPosition to, const String& text, TTextChangeKind kind, bool record);
  // OnValidating may rewrite the whole text of a user change.
  void RunOnValidating();
  // A program write: the history goes, the change is tracked and committed (or at EndUpdate).
  void ProgramChanged();
  void StoreSelection(TCaretPosition anchor, TCaretPosition caret);
  void SendLinesChanged(const TMemoLinesChange& change);
  String CharCased(const String& text) const;
  // Replaces every line (program write), keeping the selection inside the text.
  void StoreLines(std::vector<String> lines);

  // Lines as the TStrings sees them.
  void PutLine(int index, const String& s);
  void InsertLine(int index, const String& s);
  void DeleteLine(int index);
  void ClearLines();
  void LinesUpdating(bool updating);

  // The text index of the start of a line, counted from the line last converted (kept across
  // changes below it): positions near the caret convert in constant time however far down the
  // text they lie.
  int LineStart(int line) const;

  std::vector<String> fLines{String()};
  mutable int fKnownLine = 0;   // a line whose start is known...
  mutable int fKnownStart = 0;  // ...and that start
  mutable unsigned fLinesWalked = 0;
  std::unique_ptr<TMemoLines> fLinesObject;
  int fTextLength = 0;
  unsigned fTextRevision = 0;
  bool fTextChanged = false;
  int fLinesUpdating = 0;
  bool fChangedInUpdate = false;
  TCaretPosition fAnchor, fCaret;
  TTextUndoHistory fUndo;
  bool fInUserChange = false;
  int fMaxLength = 0;
  bool fReadOnly = false;
  TEditCharCase fCharCase = TEditCharCase::ecNormal;
  bool fHideSelectionOnExit = true;
  std::unique_ptr<TTextSettings> fTextSettings;
  TStyledSettings fStyledSettings = DefaultStyledSettings;
  TVirtualKeyboardType fKeyboardType = TVirtualKeyboardType::Default;
  TImeMode fImeMode = TImeMode::imDontCare;
  bool fCheckSpelling = false;
  int fDataDetectorTypes = 0;
  std::unique_ptr<TCaret> fCaretObject;
};

}  // namespace fmx
