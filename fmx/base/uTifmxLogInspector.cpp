/*
 * A window that follows the default logger's ring buffer, searches its lines and edits log levels
 * by tag. A timer moves new ring lines into FLogs; under a search, FFilteredLogs holds the running
 * numbers of the matching lines, and FFirstLineNumber ties those numbers to positions in FLogs.
 * The virtual lists are told a row count and ask for rows through callbacks, which reuse recycled
 * ones. On a tick, append, filter, drop and row count must run in that order. The level rows and
 * the error check box write straight to the logger.
 */
#include "fmx/base/uTifmxLogInspector.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/utils/uTiLoggerDefault.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxSnackbar.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxDialogs.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysScope.h"

namespace {

// Rows share a kind only with lines of their height, a multiple of this.
constexpr float kLogRowStep = 18;
constexpr unsigned kRingTimeoutMs = 10;

TWeak<TifmxLogInspector>& SharedWindow() {
  static TWeak<TifmxLogInspector> window;
  return window;
}

std::vector<String> LevelNames() {
  std::vector<String> names;
  for (TiLogLevel level :
       {TiLogLevel::Debug, TiLogLevel::Info, TiLogLevel::Warning, TiLogLevel::Error, TiLogLevel::Fatal})
    names.push_back(LogLevelName(level));
  return names;
}

}  // namespace

// --- TifmxLogRow -----------------------------------------------------------------------------------

TifmxLogRow::TifmxLogRow(TComponent* aOwner) : fmx::TRectangle(aOwner), FLabel(Create<TifmxAttributedLabel>(this)) {
  Stroke().SetKind(fmx::TBrushKind::None);
  Fill().SetKind(fmx::TBrushKind::None);
  Fill().SetColor(TifmxAppearance::SelectionBackgroundColor());
  FLabel->SetAlign(fmx::TAlignLayout::Client);
  // These margins take 4 from the width and 2 from the height; LogLabelWidth and vslLogsGetRow
  // count on exactly that.
  FLabel->Margins().SetRect({2, 1, 2, 1});
  FLabel->SetWordWrap(true);
  FLabel->SetHitTest(false);
  FLabel->SetParent(this);
}

void TifmxLogRow::MouseDown(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) {
  fmx::TRectangle::MouseDown(Button, Shift, X, Y);
}

// --- TifmxLogLevelRow ------------------------------------------------------------------------------

TifmxLogLevelRow::TifmxLogLevelRow(TComponent* aOwner)
    : fmx::TLayout(aOwner), FLabel(Create<TifmxLabel>(this)), FComboEdit(Create<TifmxComboEdit>(this)) {
  FComboEdit->SetAlign(fmx::TAlignLayout::Right);
  FComboEdit->SetWidth(96);
  FComboEdit->iStyleOptions().SetBorderless(true);
  FComboEdit->iComboBoxSetUp()->SetRestrictToList(true);
  // Sorting is off before the list is loaded, so the names stay in order of severity, not of the
  // alphabet.
  FComboEdit->iList()->SetSorted(false);
  FComboEdit->iList()->LoadList(LevelNames());
  FComboEdit->iBase()->SetEditable(true);
  FComboEdit->OnChangeTracking = [this](TObject*) { LevelChanged(); };
  FComboEdit->SetParent(this);
  FLabel->SetAlign(fmx::TAlignLayout::Client);
  FLabel->Margins().SetRect({8, 0, 8, 0});
  FLabel->SetParent(this);
}

void TifmxLogLevelRow::SetLogTag(TiLogTagID aValue) {
  FLogTag = aValue;
  TiLoggerDefault& logger = DefaultLogger();
  TiLogLevel level;
  const bool has = logger.GetLevel(logger.RingBufferHandle(), aValue).TryUnwrap(level);
  // Filling the box can fire its change event; the flag keeps LevelChanged from writing the shown
  // level back to the logger. It is restored when the scope ends. A tag with no level of its own
  // shows an empty box.
  const TValueScope<bool> showing(FShowing, true);
  FComboEdit->SetiValue(has ? LogLevelName(level) : String());
}

void TifmxLogLevelRow::LevelChanged() {
  if (FShowing) return;
  TiLogLevel level;
  // Clearing the box or typing a partial name leaves the level as it was: only a level named in
  // full changes what the ring keeps.
  if (!TryLogLevelFromName(FComboEdit->GetiValue(), level)) return;
  TiLoggerDefault& logger = DefaultLogger();
  logger.SetLevel(logger.RingBufferHandle(), FLogTag, TiOption<TiLogLevel>::Some(level));
}

// --- TifmxLogInspector: life -------------------------------------------------------------------------

TifmxLogInspector* TifmxLogInspector::Shared() {
  if (TifmxLogInspector* window = SharedWindow().Get()) return window;
  auto* window = Create<TifmxLogInspector>(&fmx::Application.Get());
  SharedWindow() = window;
  return window;
}

TifmxLogInspector* TifmxLogInspector::SharedIfAny() { return SharedWindow().Get(); }

TifmxLogInspector::TifmxLogInspector(TComponent* aOwner) : fmx::TForm(aOwner) { FLogFont.SetFamily(u"Consolas"); }

TifmxLogInspector::~TifmxLogInspector() {
  // The end of another instance must not clear the reference to the shared one.
  if (SharedWindow().Get() == this) SharedWindow().Reset();
}

void TifmxLogInspector::AfterDialogKey(fmx::Word& key, Char& keyChar, fmx::TShiftState shift) {
  fmx::TForm::AfterDialogKey(key, keyChar, shift);
  // The base class goes first; the window closes only when Escape is still unhandled and the shift
  // state is empty. Zeroing both values marks the key as used.
  if (key != fmx::vk::Escape || !shift.Empty()) return;
  key = 0;
  keyChar = 0;
  Close();
}

void TifmxLogInspector::DesignForm() {
  SetName(u"frmLogInspector");
  SetCaption(u"Log Inspector");
  SetClientSize(800, 480);
  SetFill(TifmxAppearance::FieldBackgroundColor());
  OnClose = &TiFMXFormUtils::FormCloseFree;

  tmrLog = Create<fmx::TTimer>(this);
  tmrLog->SetName(u"tmrLog");
  tmrLog->SetInterval(500);
  tmrLog->OnTimer = [this](TObject* aSender) { tmrLogTimer(aSender); };

  lytSettings = Create<fmx::TLayout>(this);
  lytSettings->SetName(u"lytSettings");
  lytSettings->SetAlign(fmx::TAlignLayout::Right);
  lytSettings->SetWidth(200);
  lytSettings->Margins().SetRect({0, 16, 16, 16});
  lytSettings->SetParent(this);

  lytSettingsBtns = Create<fmx::TLayout>(this);
  lytSettingsBtns->SetName(u"lytSettingsBtns");
  lytSettingsBtns->SetAlign(fmx::TAlignLayout::Bottom);
  lytSettingsBtns->SetHeight(32);
  lytSettingsBtns->Margins().SetTop(16);
  lytSettingsBtns->SetParent(lytSettings);
  btnSaveSettings = Create<TifmxButton>(this);
  btnSaveSettings->SetName(u"btnSaveSettings");
  btnSaveSettings->SetButtonStyle(TifmxButton::TStyle::Toolbar);
  btnSaveSettings->SetAlign(fmx::TAlignLayout::Right);
  btnSaveSettings->SetSize({120, 32});
  btnSaveSettings->SetText(u"Save Settings");
  btnSaveSettings->SetHint(u"Saves log levels to LOCAL.QARN");
  btnSaveSettings->OnClick = [this](TObject* aSender) { btnSaveSettingsClick(aSender); };
  btnSaveSettings->SetParent(lytSettingsBtns);

  cbWriteLogOnError = Create<TifmxCheckBox>(this);
  cbWriteLogOnError->SetName(u"cbWriteLogOnError");
  cbWriteLogOnError->SetAlign(fmx::TAlignLayout::Bottom);
  cbWriteLogOnError->SetHeight(18);
  cbWriteLogOnError->Margins().SetTop(8);
  cbWriteLogOnError->SetText(u"Write Log on Error");
  cbWriteLogOnError->SetHint(u"Writes the log to Custom/Workstation/Logs after an error");
  cbWriteLogOnError->SetShowHint(true);
  cbWriteLogOnError->iBase()->SetEditable(true);
  TiLogLevel threshold;
  // Set before OnChange is attached, so opening the window writes nothing: a threshold other than
  // Error shows as checked and stays as it is.
  cbWriteLogOnError->SetIsChecked(DefaultLogger().WriteRingBufferThreshold().TryUnwrap(threshold));
  cbWriteLogOnError->OnChange = [this](TObject* aSender) { cbWriteLogOnErrorChange(aSender); };
  cbWriteLogOnError->SetParent(lytSettings);

  vslLevels = Create<TifmxVirtualScrollList>(this);
  vslLevels->SetName(u"vslLevels");
  vslLevels->SetAlign(fmx::TAlignLayout::Client);
  vslLevels->SetTextPrompt(u"Log Levels");
  vslLevels->SetCanFocus(false);
  vslLevels->Margins().SetTop(-8);
  vslLevels->SetRowHeight(32);
  vslLevels->OnGetRow = [this](TObject* aSender, int aIndex, String& aKind) {
    return vslLevelsGetRow(aSender, aIndex, aKind);
  };
  vslLevels->SetParent(lytSettings);

  Splitter1 = Create<fmx::TSplitter>(this);
  Splitter1->SetName(u"Splitter1");
  Splitter1->SetAlign(fmx::TAlignLayout::Right);
  Splitter1->SetWidth(16);
  Splitter1->SetMinSize(20);
  Splitter1->SetShowGrip(false);
  Splitter1->SetParent(this);

  lytLeft = Create<fmx::TLayout>(this);
  lytLeft->SetName(u"lytLeft");
  lytLeft->SetAlign(fmx::TAlignLayout::Client);
  lytLeft->Margins().SetRect({16, 16, 0, 16});
  lytLeft->SetParent(this);

  lytTop = Create<fmx::TLayout>(this);
  lytTop->SetName(u"lytTop");
  lytTop->SetAlign(fmx::TAlignLayout::Top);
  lytTop->SetHeight(32);
  lytTop->SetParent(lytLeft);
  lytBtnsLeft = Create<TifmxLinearLayout>(this);
  lytBtnsLeft->SetName(u"lytBtnsLeft");
  lytBtnsLeft->SetDirection(TiDirection::Horizontal);
  lytBtnsLeft->SetGap(8);
  lytBtnsLeft->SetAlign(fmx::TAlignLayout::Client);
  lytBtnsLeft->SetParent(lytTop);
  auto button = [this](const char16_t* aName, const char16_t* aText, void (TifmxLogInspector::*aClick)(TObject*)) {
    auto* b = Create<TifmxButton>(this);
    b->SetName(aName);
    b->SetButtonStyle(TifmxButton::TStyle::Toolbar);
    b->SetSize({104, 32});
    b->SetText(aText);
    b->OnClick = [this, aClick](TObject* aSender) { (this->*aClick)(aSender); };
    b->SetParent(lytBtnsLeft);
    return b;
  };
  btnSaveLog = button(u"btnSaveLog", u"Save Logs\u2026", &TifmxLogInspector::btnSaveLogClick);
  btnCopyAll = button(u"btnCopyAll", u"Copy Logs", &TifmxLogInspector::btnCopyAllClick);

  lytBottom = Create<fmx::TLayout>(this);
  lytBottom->SetName(u"lytBottom");
  lytBottom->SetAlign(fmx::TAlignLayout::Bottom);
  lytBottom->SetHeight(40);
  lytBottom->Margins().SetTop(8);
  lytBottom->SetParent(lytLeft);
  // The search box first: Tab goes from it to the Regex box.
  edtSearch = Create<TifmxEdit>(this);
  edtSearch->SetName(u"edtSearch");
  edtSearch->SetAlign(fmx::TAlignLayout::Client);
  edtSearch->SetTextPrompt(u"Search");
  edtSearch->iBase()->SetEditable(true);
  edtSearch->OnChangeTracking = [this](TObject* aSender) { edtSearchChangeTracking(aSender); };
  // The search's complaint stays in the box's info line whenever the box validates itself again.
  edtSearch->SetOnValidateIssues([this](TObject*, const String& aText, TiValidationIssueList& aIssues) {
    if (!FSearchError.empty()) aIssues.Add(TiValidationIssue::CreateError(FSearchError));
    return aText;
  });
  edtSearch->SetParent(lytBottom);

  cbRegex = Create<TifmxCheckBox>(this);
  cbRegex->SetName(u"cbRegex");
  cbRegex->SetAlign(fmx::TAlignLayout::Right);
  cbRegex->SetSize({62, 32});
  cbRegex->Margins().SetRect({8, 8, 0, 0});
  cbRegex->SetText(u"Regex");
  cbRegex->iBase()->SetEditable(true);
  cbRegex->OnChange = [this](TObject* aSender) { edtSearchChangeTracking(aSender); };
  cbRegex->SetParent(lytBottom);
  vslLogs = Create<TifmxVirtualScrollList>(this);
  vslLogs->SetName(u"vslLogs");
  vslLogs->SetAlign(fmx::TAlignLayout::Client);
  vslLogs->SetCanFocus(false);
  vslLogs->SetRowHeight(20);
  vslLogs->SetRowSizingMode(TiRowSizingMode::Auto);
  vslLogs->OnGetRow = [this](TObject* aSender, int aIndex, String& aKind) {
    return vslLogsGetRow(aSender, aIndex, aKind);
  };
  vslLogs->SetParent(lytLeft);
}

void TifmxLogInspector::DoShow() {
  fmx::TForm::DoShow();
  // Taken before the row count is set, since vslLevelsGetRow indexes FTags. A tag registered later
  // appears when the window is shown again.
  FTags = TiLogTag::RegisteredTags();
  vslLevels->SetRowCount(int(FTags.size()));
  tmrLogTimer(tmrLog);
}

// --- Lines -----------------------------------------------------------------------------------------------

int TifmxLogInspector::ShownCount() const { return HasSearch() ? int(FFilteredLogs.size()) : LogCount(); }

const String& TifmxLogInspector::ShownLine(int aIndex) const {
  if (!HasSearch()) return FLogs[size_t(aIndex)];
  // Matches are kept as running line numbers: with FFirstLineNumber 1000, an entry of 1042 is
  // FLogs[42]. The index must be from 0 to ShownCount() - 1.
  return FLogs[size_t(FFilteredLogs[size_t(aIndex)] - FFirstLineNumber)];
}

String TifmxLogInspector::AllLogsText() const {
  // Takes the kept lines whatever the search hides. An empty log gives a single line break.
  String text;
  for (const String& line : FLogs) text += line + u"\r\n";
  return FLogs.empty() ? String(u"\r\n") : text;
}

void TifmxLogInspector::tmrLogTimer(TObject* /*Sender*/) {
  std::vector<String> ring;
  std::uint64_t first = 0;
  if (!DefaultLogger().TryGetRingBufferLogs(kRingTimeoutMs, ring, first)) return;
  // first is the sequence number of ring[0], end the one after the last line. With first 100 and
  // 50 lines, end is 150; if FNextSequence is 120, start below becomes 20 and the last 30 lines
  // are taken. If it is 150, nothing is new and the tick ends here.
  const std::uint64_t end = first + ring.size();
  if (ring.empty() || (FTookAny && end <= FNextSequence)) return;
  const TiRange<int> visible = vslLogs->VisibleRowRange();
  const int lastIndex = LogCount() - 1;
  // Read before the rows change, because added lines move the end away from the visible range. An
  // empty log counts as at the bottom, so the first fill scrolls to the newest line.
  const bool atBottom = FLogs.empty() || (lastIndex >= visible.Low && lastIndex <= visible.High);
  vslLogs->BeginUpdate();
  try {
    // Lines the ring dropped before this tick could take them are gone; the rest are new.
    const size_t start = FTookAny && FNextSequence > first ? size_t(FNextSequence - first) : 0;
    const size_t firstNew = FLogs.size();
    for (size_t i = start; i < ring.size(); ++i) FLogs.push_back(std::move(ring[i]));
    FNextSequence = end;
    FTookAny = true;
    // The filter must run before old lines are dropped: dropping shifts positions in FLogs, and
    // firstNew would then point past the start of the new lines. The row count comes last, when
    // both lists are settled.
    if (HasSearch()) FilterFrom(firstNew);
    DropOldLines();
    ApplyFilter();
  } catch (...) {
    vslLogs->EndUpdate();
    throw;
  }
  vslLogs->EndUpdate();
  // Under a search there can be fewer rows than lines: with 500 lines and 12 matches the target is
  // row 11.
  if (atBottom && vslLogs->RowCount() > 0)
    vslLogs->ScrollToRow(std::min(LogCount() - 1, vslLogs->RowCount() - 1), true);
}

void TifmxLogInspector::DropOldLines() {
  if (LogCount() <= FMaxLines) return;
  // Drops a batch beyond the excess, so that a full log is not trimmed at each tick. If FMaxLines
  // were 1000 and the divisor 10, 1005 lines would lose 5 + 100 and 900 would stay.
  const size_t drop = size_t(LogCount() - FMaxLines) + size_t(FMaxLines / DropBatchDivisor);
  const size_t n = std::min(drop, FLogs.size());
  FLogs.erase(FLogs.begin(), FLogs.begin() + std::ptrdiff_t(n));
  // Numbering goes on across drops, so the remaining matches stay valid; as they are in rising
  // order, the outdated ones are at the front.
  FFirstLineNumber += n;
  while (!FFilteredLogs.empty() && FFilteredLogs.front() < FFirstLineNumber) FFilteredLogs.pop_front();
}

void TifmxLogInspector::FilterFrom(size_t aFirst) {
  // Appends in rising order; a caller that starts over from 0 must clear FFilteredLogs first, or
  // matches would be listed twice.
  for (size_t i = aFirst; i < FLogs.size(); ++i)
    if (LineMatches(FLogs[i])) FFilteredLogs.push_back(FFirstLineNumber + i);
}

void TifmxLogInspector::ApplyFilter() { vslLogs->SetRowCount(ShownCount()); }

bool TifmxLogInspector::LineMatches(const String& aLine) {
  // A line on which the expression hits its limit counts as no match, and the filter goes on with
  // the next. The error can repeat for many lines, but SetSearchError ignores a message it already
  // holds.
  try {
    return FSearch.IsMatch(aLine);
  } catch (const ERegularExpressionLimit& e) {
    SetSearchError(e.Message());
    return false;
  }
}

TMatchCollection TifmxLogInspector::LineMatchesOf(const String& aLine) {
  try {
    return FSearch.Matches(aLine);
  } catch (const ERegularExpressionLimit& e) {
    SetSearchError(e.Message());
    return {};
  }
}

void TifmxLogInspector::SetSearchError(const String& aError) {
  if (aError == FSearchError) return;
  // Kept for the box's validation handler, which adds it again; the list is also changed here, so
  // the message does not wait for the next validation.
  FSearchError = aError;
  TiValidationIssueList& issues = edtSearch->Model()->Validation().IssuesUntracked();
  issues.Clear();
  if (!aError.empty()) issues.Add(TiValidationIssue::CreateError(aError));
}

// --- Search ------------------------------------------------------------------------------------------------

void TifmxLogInspector::edtSearchChangeTracking(TObject* /*Sender*/) {
  const String text = edtSearch->Text();
  // A new search starts without the old one's complaint.
  SetSearchError(String());
  if (!text.empty()) {
    // Both modes ignore case, and in an entry of several lines ^ and $ match at its inner line
    // breaks too.
    const TRegExOptions options{roIgnoreCase, roMultiLine, roCompiled};
    if (cbRegex->IsChecked()) {
      try {
        FSearch = TRegEx(text, options);
      } catch (const ERegularExpressionError& e) {
        // Matches nothing until the pattern compiles; the box says why, once.
        FSearch = TRegEx();
        SetSearchError(e.Message());
      }
    } else {
      // Escaped, the text is searched literally: a.b finds a.b but not axb.
      FSearch = TRegEx(TRegEx::Escape(text), options);
    }
    FFilteredLogs.clear();
    FilterFrom(0);
  }
  ApplyFilter();
  // The row count can come out the same while the lines or highlights differ, so the visible rows
  // are rebuilt.
  vslLogs->UpdateRows(vslLogs->VisibleRowRange());
}

// --- Rows ------------------------------------------------------------------------------------------------------

float TifmxLogInspector::LogLabelWidth() const { return std::max(1.0f, vslLogs->RowContentWidth() - 4); }

fmx::TControl* TifmxLogInspector::vslLogsGetRow(TObject* /*Sender*/, int aIndex, String& aRowKind) {
  const String& line = ShownLine(aIndex);
  // Measured in the font and width the label draws with, so the wrapped height matches. A measured
  // 30 becomes 32 with the margins, 32 / 18 rounds up to 2, and the row is 36 high; the lowest
  // height is 18.
  const float measured = MeasureText(line, FLogFont, {0, 0, LogLabelWidth(), 10000}).Height();
  // The label's margins too, so a row always holds its text.
  const float h = std::max(1.0f, std::ceil((measured + 2) / kLogRowStep)) * kLogRowStep;
  // The height is part of the kind, so a recycled row already fits and the height is set only on a
  // new one.
  aRowKind = u"LogRow" + IntToStr(std::int64_t(h));
  auto* row = dynamic_cast<TifmxLogRow*>(vslLogs->PopRecycledRow(aRowKind));
  if (!row) {
    row = Create<TifmxLogRow>(this);
    row->SetHeight(h);
  }
  TifmxAttributedStringBuilder builder = TifmxAttributedStringBuilder::Create(line);
  const fmx::TAlphaColor body = TifmxAppearance::BodyFontColor();
  // The end of the text coloured so far. For "abc err xyz" and the search err, 0 to 4 is body, 4
  // to 7 is highlighted, and 7 to 11 is added after the loop.
  int p = 0;
  if (HasSearch())
    for (const TMatch& match : LineMatchesOf(line)) {
      // An expression such as x* can match nothing at a position; such a match gets no colour of
      // its own, but ends the body run before it.
      if (match.Index != p) builder.AddAttribute(p, match.Index - p, FLogFont, body);
      if (match.Length > 0)
        builder.AddAttribute(match.Index, match.Length, FLogFont, TifmxAppearance::WarningForegroundColor());
      p = match.Index + match.Length;
    }
  if (p != int(line.size())) builder.AddAttribute(p, int(line.size()) - p, FLogFont, body);
  row->SetAttributedText(builder.Build());
  return row;
}

fmx::TControl* TifmxLogInspector::vslLevelsGetRow(TObject* /*Sender*/, int aIndex, String& aRowKind) {
  aRowKind = u"LogLevelRow";
  auto* row = dynamic_cast<TifmxLogLevelRow*>(vslLevels->PopRecycledRow(aRowKind));
  if (!row) row = Create<TifmxLogLevelRow>(this);
  // The row index is used as the tag's id, so FTags must be in id order. Setting the tag on a
  // recycled row also reads its level anew.
  row->SetLogTag(TiLogTagID(aIndex));
  row->SetLogTagName(FTags[size_t(aIndex)]);
  return row;
}

// --- Commands ----------------------------------------------------------------------------------------------------

void TifmxLogInspector::ShowSnackbar(const String& aMessage) {
  auto* snackbar = Create<TifmxSnackbar>(this);
  snackbar->SetAutoFree(true);
  snackbar->SetMessage(aMessage);
  snackbar->SetDuration(TifmxSnackbarDuration::Short);
  snackbar->ShowOnForm(this);
}

void TifmxLogInspector::btnCopyAllClick(TObject* /*Sender*/) {
  IPtr<fmx::IFMXClipboardService> clipboard;
  if (!fmx::TPlatformServices::Current().SupportsPlatformService(clipboard)) {
    ShowSnackbar(u"There is no clipboard: the logs were not copied.");
    return;
  }
  clipboard->SetText(AllLogsText());
  ShowSnackbar(u"Copied logs to clipboard.");
}

void TifmxLogInspector::btnSaveLogClick(TObject* /*Sender*/) {
  // Taken before the dialog opens, so the file holds the log as it was at the click, even if the
  // timer adds lines meanwhile.
  const String text = AllLogsText();
  auto* dialog = Create<fmx::TSaveDialog>(this);
  // The form owns the dialog too, but would keep it for as long as it lives; this frees it on a
  // cancel and on an exception as well.
  const std::unique_ptr<fmx::TSaveDialog, void (*)(fmx::TSaveDialog*)> freeDialog(
      dialog, [](fmx::TSaveDialog* aDialog) { aDialog->Free(); });
  dialog->SetDefaultExt(u"log");
  dialog->SetFilter(u"Log files (*.log)|*.LOG");
  if (!dialog->Execute()) return;
  WriteFileAtomic(dialog->FileName(), ToUtf8(text));
  ShowSnackbar(u"Saved logs to " + dialog->FileName());
}

void TifmxLogInspector::btnSaveSettingsClick(TObject* /*Sender*/) {
  DefaultLogger().SaveLocalSettings();
  ShowSnackbar(u"Saved log settings to LOCAL.QARN");
}

void TifmxLogInspector::cbWriteLogOnErrorChange(TObject* /*Sender*/) {
  // Checking sets the threshold to Error, whatever it was before; clearing removes it.
  DefaultLogger().SetWriteRingBufferThreshold(
      cbWriteLogOnError->IsChecked() ? TiOption<TiLogLevel>::Some(TiLogLevel::Error) : TiOption<TiLogLevel>::None());
}

// --- Unit ------------------------------------------------------------------------------------------------------------

void uTifmxLogInspector_Finalize() {
  // Frees a window still there at the end, without creating one as Shared() would.
  if (TifmxLogInspector* window = SharedWindow().Get()) window->Free();
}
