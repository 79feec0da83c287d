// The memo's model: the lines, the selection, the change contract and the undo history.
#include "platform/fmx/controls/FmxMemo.Model.h"

#include <algorithm>
#include <cstdlib>

#include "platform/fmx/controls/FmxTextEditing.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

constexpr int kLineBreakLength = 2;  // CR LF in Text

// The lines of a text broken at CR LF, CR or LF; a text always has at least one line.
std::vector<String> SplitLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

int LinesLength(const std::vector<String>& lines) {
  size_t length = 0;
  for (const String& line : lines) length += line.size();
  return int(length + kLineBreakLength * (lines.size() - 1));
}

String JoinLines(const std::vector<String>& lines) {
  String text;
  text.reserve(size_t(LinesLength(lines)));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += lines[i];
  }
  return text;
}

// Text units from `a` to `b` (negative when `b` comes first), both inside the lines: only the
// lines between them are walked, so positions near a known one convert in constant time however
// far down the text they lie.
int UnitsBetween(const std::vector<String>& lines, TCaretPosition a, TCaretPosition b) {
  int distance = b.Pos - a.Pos;
  for (int i = a.Line; i < b.Line; ++i) distance += int(lines[size_t(i)].size()) + kLineBreakLength;
  for (int i = b.Line; i < a.Line; ++i) distance -= int(lines[size_t(i)].size()) + kLineBreakLength;
  return distance;
}

const String& EmptyLine() {
  static const String empty;
  return empty;
}

}  // namespace

// --- TMemoLines ---------------------------------------------------------------------------------

int TMemoLines::Count() const {
  // An empty memo holds one empty line; as a list of lines it holds none.
  return fModel.LineCount() == 1 && fModel.Line(0).empty() ? 0 : fModel.LineCount();
}

String TMemoLines::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return fModel.Line(index);
}

void TMemoLines::Put(int index, const String& s) {
  if (index < 0 || index >= Count()) IndexError(index);
  fModel.PutLine(index, s);
}

void TMemoLines::InsertObject(int index, const String& s, TObject* /*object*/) {
  if (index < 0 || index > Count()) IndexError(index);
  fModel.InsertLine(index, s);
}

void TMemoLines::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  fModel.DeleteLine(index);
}

void TMemoLines::Clear() { fModel.ClearLines(); }

void TMemoLines::SetTextStr(const String& text) {
  // A final line break adds no empty line, as for any list of lines.
  String body = text;
  if (!body.empty() && body.back() == u'\n') body.pop_back();
  if (!body.empty() && body.back() == u'\r') body.pop_back();
  fModel.SetText(body);
}

void TMemoLines::SetUpdateState(bool updating) { fModel.LinesUpdating(updating); }

// --- TCustomMemoModel: text ----------------------------------------------------------------------

TCustomMemoModel::TCustomMemoModel(TComponent* owner)
    : TCustomMemoModel(owner, std::make_unique<TTextSettings>(nullptr)) {}

TCustomMemoModel::TCustomMemoModel(TComponent* owner, std::unique_ptr<TTextSettings> textSettings)
    : TScrollBoxModel(owner),
      fLinesObject(std::make_unique<TMemoLines>(*this)),
      fTextSettings(std::move(textSettings)) {
  fTextSettings->OnChanged = [this](TObject*) { SendMessage(MM_MEMO_TEXT_SETTINGS_CHANGED); };
}

TCustomMemoModel::~TCustomMemoModel() { fTextSettings->OnChanged = nullptr; }

const String& TCustomMemoModel::Line(int index) const {
  return index >= 0 && index < LineCount() ? fLines[size_t(index)] : EmptyLine();
}

String TCustomMemoModel::Text() const { return JoinLines(fLines); }

bool TCustomMemoModel::OwnerLoading() const {
  TComponent* owner = Owner();
  return owner && owner->ComponentState().Contains(csLoading);
}

void TCustomMemoModel::SendLinesChanged(const TMemoLinesChange& change) {
  // A line's start stays where only the lines from it on changed.
  if (change.All || fKnownLine > change.First || fKnownLine >= LineCount()) {
    fKnownLine = 0;
    fKnownStart = 0;
  }
  ++fTextRevision;
  SendMessage<TMemoLinesChange>(MM_MEMO_LINES_CHANGED, change);
}

void TCustomMemoModel::StoreLines(std::vector<String> lines) {
  if (lines.empty()) lines.emplace_back();
  fLines = std::move(lines);
  fTextLength = LinesLength(fLines);
  SendLinesChanged({0, 0, 0, true});
  StoreSelection(Normalized(fAnchor), Normalized(fCaret));
}

void TCustomMemoModel::SetText(const String& text) {
  std::vector<String> lines = SplitLines(text);
  if (lines == fLines) return;
  StoreLines(std::move(lines));
  StoreSelection({}, {});
  ProgramChanged();
}

void TCustomMemoModel::ProgramChanged() {
  fUndo.Clear();
  if (fLinesUpdating > 0) {
    fChangedInUpdate = true;
    return;
  }
  DoChangeTracking();
  Change();
}

void TCustomMemoModel::LinesUpdating(bool updating) {
  if (updating) {
    ++fLinesUpdating;
    return;
  }
  if (fLinesUpdating > 0) --fLinesUpdating;
  if (fLinesUpdating == 0 && fChangedInUpdate) {
    fChangedInUpdate = false;
    ProgramChanged();
  }
}

void TCustomMemoModel::PutLine(int index, const String& s) {
  std::vector<String> inserted = SplitLines(s);
  if (inserted.size() == 1 && inserted[0] == fLines[size_t(index)]) return;
  fTextLength += LinesLength(inserted) - int(fLines[size_t(index)].size());
  fLines.erase(fLines.begin() + index);
  fLines.insert(fLines.begin() + index, inserted.begin(), inserted.end());
  SendLinesChanged({index, 1, int(inserted.size())});
  StoreSelection(Normalized(fAnchor), Normalized(fCaret));
  ProgramChanged();
}

void TCustomMemoModel::InsertLine(int index, const String& s) {
  std::vector<String> inserted = SplitLines(s);
  const bool wasEmpty = fLines.size() == 1 && fLines[0].empty();
  if (wasEmpty) {
    // The memo's one empty line stands for no lines: the new line takes its place.
    fLines = std::move(inserted);
    fTextLength = LinesLength(fLines);
    SendLinesChanged({0, 1, LineCount()});
  } else {
    fTextLength += LinesLength(inserted) + kLineBreakLength;
    fLines.insert(fLines.begin() + index, inserted.begin(), inserted.end());
    SendLinesChanged({index, 0, int(inserted.size())});
    // The caret keeps to its text.
    auto shift = [&](TCaretPosition p) {
      if (p.Line >= index) p.Line += int(inserted.size());
      return p;
    };
    StoreSelection(shift(fAnchor), shift(fCaret));
  }
  ProgramChanged();
}

void TCustomMemoModel::DeleteLine(int index) {
  if (fLines.size() == 1) {
    if (fLines[0].empty()) return;
    fLines[0].clear();
    fTextLength = 0;
    SendLinesChanged({0, 1, 1});
  } else {
    fTextLength -= int(fLines[size_t(index)].size()) + kLineBreakLength;
    fLines.erase(fLines.begin() + index);
    SendLinesChanged({index, 1, 0});
    // A caret on the deleted line goes to the start of the line that takes its place, or to the
    // end of the text when it was the last.
    auto shift = [&](TCaretPosition p) {
      if (p.Line == index)
        return index < LineCount() ? TCaretPosition{index, 0}
                                   : TCaretPosition{index - 1, int(fLines[size_t(index) - 1].size())};
      if (p.Line > index) --p.Line;
      return p;
    };
    StoreSelection(shift(fAnchor), shift(fCaret));
    ProgramChanged();
    return;
  }
  StoreSelection(Normalized(fAnchor), Normalized(fCaret));
  ProgramChanged();
}

void TCustomMemoModel::ClearLines() {
  if (fLines.size() == 1 && fLines[0].empty()) return;
  StoreLines({});
  StoreSelection({}, {});
  ProgramChanged();
}

// --- TCustomMemoModel: positions -----------------------------------------------------------------

TCaretPosition TCustomMemoModel::Normalized(TCaretPosition position) const {
  const int line = std::clamp(position.Line, 0, LineCount() - 1);
  return {line, textedit::Snap(fLines[size_t(line)], position.Pos)};
}

int TCustomMemoModel::LineStart(int line) const {
  fKnownStart += UnitsBetween(fLines, {fKnownLine, 0}, {line, 0});
  fLinesWalked += unsigned(std::abs(line - fKnownLine));
  fKnownLine = line;
  return fKnownStart;
}

int TCustomMemoModel::PosToTextPos(TCaretPosition position) const {
  const TCaretPosition p = Normalized(position);
  return LineStart(p.Line) + p.Pos;
}

TCaretPosition TCustomMemoModel::TextPosToPos(int index) const {
  index = std::max(0, index);
  // From the line last converted, up first when the index lies before it.
  int line = fKnownLine, start = fKnownStart;
  while (line > 0 && start > index) {
    start -= int(fLines[size_t(--line)].size()) + kLineBreakLength;
    ++fLinesWalked;
  }
  for (;; ++line) {
    const int length = int(fLines[size_t(line)].size());
    const int at = index - start;
    if (at <= length || line == LineCount() - 1 || at < length + kLineBreakLength) {
      fKnownLine = line;
      fKnownStart = start;
      // Inside the CR LF: the line's end.
      return Normalized({line, std::min(at, length)});
    }
    start += length + kLineBreakLength;
    ++fLinesWalked;
  }
}

String TCustomMemoModel::TextBetween(TCaretPosition a, TCaretPosition b) const {
  TCaretPosition from = Normalized(std::min(a, b)), to = Normalized(std::max(a, b));
  if (from.Line == to.Line) return fLines[size_t(from.Line)].substr(size_t(from.Pos), size_t(to.Pos - from.Pos));
  String text = fLines[size_t(from.Line)].substr(size_t(from.Pos));
  for (int i = from.Line + 1; i < to.Line; ++i) text += u"\r\n" + fLines[size_t(i)];
  text += u"\r\n" + fLines[size_t(to.Line)].substr(0, size_t(to.Pos));
  return text;
}

// --- TCustomMemoModel: selection -----------------------------------------------------------------

void TCustomMemoModel::StoreSelection(TCaretPosition anchor, TCaretPosition caret) {
  if (anchor == fAnchor && caret == fCaret) return;
  fAnchor = anchor;
  fCaret = caret;
  SendMessage(MM_MEMO_SELECTION_CHANGED);
}

void TCustomMemoModel::SetCaretPosition(TCaretPosition position) { SetSelection(position, position); }

void TCustomMemoModel::SetSelection(TCaretPosition anchor, TCaretPosition caret) {
  if (!fInUserChange) fUndo.BreakRun();
  StoreSelection(Normalized(anchor), Normalized(caret));
}

int TCustomMemoModel::SelLength() const { return PosToTextPos(SelEnd()) - PosToTextPos(SelBegin()); }

void TCustomMemoModel::SetSelLength(int length) {
  const int start = SelStart();
  const int target = std::min(start + std::max(0, length), fTextLength);
  TCaretPosition end = TextPosToPos(target);
  // An end inside a surrogate pair or a line break takes the whole of it.
  if (PosToTextPos(end) < target) {
    const String& line = fLines[size_t(end.Line)];
    if (end.Pos < int(line.size()))
      end.Pos = textedit::NextPos(line, end.Pos);
    else if (end.Line + 1 < LineCount())
      end = {end.Line + 1, 0};
  }
  SetSelection(TextPosToPos(start), end);
}

// --- TCustomMemoModel: user changes ----------------------------------------------------------------

String TCustomMemoModel::CharCased(const String& text) const {
  switch (fCharCase) {
    case TEditCharCase::ecUpperCase:
      return AnsiUpperCase(text);
    case TEditCharCase::ecLowerCase:
      return AnsiLowerCase(text);
    case TEditCharCase::ecNormal:
      break;
  }
  return text;
}

TCaretPosition TCustomMemoModel::ReplaceRange(TCaretPosition from, TCaretPosition to, const String& text) {
  std::vector<String> inserted = SplitLines(text);
  const String& first = fLines[size_t(from.Line)];
  const String& last = fLines[size_t(to.Line)];
  const String head = first.substr(0, size_t(from.Pos));
  const String tail = last.substr(size_t(to.Pos));
  const int removedLength = UnitsBetween(fLines, from, to);
  const TCaretPosition end{from.Line + int(inserted.size()) - 1,
                           int(inserted.back().size()) + (inserted.size() == 1 ? int(head.size()) : 0)};
  inserted.front().insert(0, head);
  inserted.back() += tail;
  const int removedLines = to.Line - from.Line + 1;
  const int insertedLines = int(inserted.size());
  // Lines replaced in place where the counts agree, so typing in a long text moves no lines.
  const int common = std::min(removedLines, insertedLines);
  for (int i = 0; i < common; ++i) fLines[size_t(from.Line + i)] = std::move(inserted[size_t(i)]);
  if (removedLines > common)
    fLines.erase(fLines.begin() + from.Line + common, fLines.begin() + from.Line + removedLines);
  else if (insertedLines > common)
    fLines.insert(fLines.begin() + from.Line + common, std::make_move_iterator(inserted.begin() + common),
                  std::make_move_iterator(inserted.end()));
  fTextLength += LinesLength(SplitLines(text)) - removedLength;
  SendLinesChanged({from.Line, removedLines, insertedLines});
  return end;
}

bool TCustomMemoModel::ApplyUserChange(TCaretPosition from, TCaretPosition to, const String& text, TTextChangeKind kind,
                                       bool record) {
  const TValueScope<bool> inChange(fInUserChange, true);
  from = Normalized(from);
  to = Normalized(to);
  if (to < from) std::swap(from, to);
  const String removed = TextBetween(from, to);
  if (removed.empty() && text.empty()) return false;
  TTextChange change;
  // One walk down to the change; the selection's ends and the end of the insertion are counted
  // from there (the lines before `from`, and its line up to it, stay as they are).
  change.Pos = PosToTextPos(from);
  change.Removed = removed;
  change.AnchorBefore = change.Pos + UnitsBetween(fLines, from, Normalized(fAnchor));
  change.CaretBefore = change.Pos + UnitsBetween(fLines, from, Normalized(fCaret));
  const TCaretPosition end = ReplaceRange(from, to, text);
  change.Inserted = TextBetween(from, end);
  if (change.Removed == change.Inserted) {
    // Nothing changed after all (a line break typed over a line break).
    StoreSelection(end, end);
    return false;
  }
  StoreSelection(end, end);
  change.CaretAfter = change.Pos + UnitsBetween(fLines, from, end);
  if (record) fUndo.Record(change, kind);
  RunOnValidating();
  DoChangeTracking();
  return true;
}

void TCustomMemoModel::RunOnValidating() {
  if (!OnValidating) return;
  const String text = Text();
  String validated = text;
  OnValidating(Owner(), validated);
  if (validated == text) return;
  // The handler rewrote the text: no step of the history fits it any more.
  const int caret = PosToTextPos(fCaret);
  StoreLines(SplitLines(validated));
  const TCaretPosition at = TextPosToPos(caret);
  StoreSelection(at, at);
  fUndo.Clear();
}

bool TCustomMemoModel::TypeText(const String& text, TTextChangeKind kind) {
  if (fReadOnly) return false;
  String insert = CharCased(text);
  if (fMaxLength > 0) {
    const int room = fMaxLength - (fTextLength - SelLength());
    if (room <= 0) return false;
    // Counted as Text counts: a line break of any kind becomes CR LF.
    const String normalized = JoinLines(SplitLines(insert));
    if (int(normalized.size()) > room) {
      size_t n = size_t(room);
      if (textedit::IsHighSurrogate(normalized[n - 1])) --n;
      if (n > 0 && normalized[n - 1] == u'\r') --n;  // a break is kept whole or not at all
      insert = normalized.substr(0, n);
    }
  }
  if (insert.empty()) return false;
  return ApplyUserChange(SelBegin(), SelEnd(), insert, kind, true);
}

bool TCustomMemoModel::DeleteText(TCaretPosition from, TCaretPosition to) {
  if (fReadOnly) return false;
  return ApplyUserChange(from, to, String(), TTextChangeKind::Deleting, true);
}

bool TCustomMemoModel::Undo() {
  if (fReadOnly) return false;
  const std::optional<TTextChange> step = fUndo.TakeUndo();
  if (!step) return false;
  const TCaretPosition from = TextPosToPos(step->Pos);
  const TCaretPosition to = TextPosToPos(step->Pos + int(step->Inserted.size()));
  ApplyUserChange(from, to, step->Removed, TTextChangeKind::Other, false);
  const TValueScope<bool> inChange(fInUserChange, true);
  SetSelection(TextPosToPos(step->AnchorBefore), TextPosToPos(step->CaretBefore));
  return true;
}

bool TCustomMemoModel::Redo() {
  if (fReadOnly) return false;
  const std::optional<TTextChange> step = fUndo.TakeRedo();
  if (!step) return false;
  const TCaretPosition from = TextPosToPos(step->Pos);
  const TCaretPosition to = TextPosToPos(step->Pos + int(step->Removed.size()));
  ApplyUserChange(from, to, step->Inserted, TTextChangeKind::Other, false);
  const TValueScope<bool> inChange(fInUserChange, true);
  SetCaretPosition(TextPosToPos(step->CaretAfter));
  return true;
}

// --- TCustomMemoModel: the change contract ----------------------------------------------------------

void TCustomMemoModel::DoChangeTracking() {
  if (OwnerLoading()) return;
  fTextChanged = true;
  SendMessage(MM_MEMO_TEXT_CHANGED);
  if (OnChangeTracking) OnChangeTracking(Owner());
}

void TCustomMemoModel::Change() {
  if (!fTextChanged) return;
  // Cleared first: a handler below that commits again (a focus move) finds nothing to commit.
  fTextChanged = false;
  if (OnValidate) {
    const String text = Text();
    String validated = text;
    OnValidate(Owner(), validated);
    if (validated != text) {
      StoreLines(SplitLines(validated));
      fUndo.Clear();
      DoChangeTracking();
      fTextChanged = false;
    }
  }
  DoChange();
}

void TCustomMemoModel::DoChange() {
  if (OnChange && !OwnerLoading()) OnChange(Owner());
}

// --- TCustomMemoModel: settings ---------------------------------------------------------------------

void TCustomMemoModel::SetMaxLength(int maxLength) {
  maxLength = std::max(0, maxLength);
  if (fMaxLength == maxLength) return;
  fMaxLength = maxLength;
  SendMessage(MM_MEMO_MAXLENGTH_CHANGED, fMaxLength);
}

void TCustomMemoModel::SetReadOnly(bool readOnly) {
  if (fReadOnly == readOnly) return;
  fReadOnly = readOnly;
  if (fCaretObject) fCaretObject->SetReadOnly(readOnly);
  SendMessage(MM_MEMO_READONLY_CHANGED);
}

void TCustomMemoModel::SetCharCase(TEditCharCase charCase) {
  if (fCharCase == charCase) return;
  fCharCase = charCase;
  SendMessage(MM_MEMO_CHARCASE_CHANGED, fCharCase);
}

void TCustomMemoModel::SetHideSelectionOnExit(bool hide) {
  if (fHideSelectionOnExit == hide) return;
  fHideSelectionOnExit = hide;
  SendMessage(MM_MEMO_SELECTION_CHANGED);
}

void TCustomMemoModel::SetStyledSettings(TStyledSettings settings) {
  if (fStyledSettings == settings) return;
  fStyledSettings = settings;
  SendMessage(MM_MEMO_TEXT_SETTINGS_CHANGED);
}

TCaret& TCustomMemoModel::Caret() {
  if (!fCaretObject) {
    fCaretObject = std::make_unique<TCaret>(dynamic_cast<TControl*>(Owner()));
    fCaretObject->SetReadOnly(fReadOnly);
  }
  return *fCaretObject;
}

}  // namespace fmx
