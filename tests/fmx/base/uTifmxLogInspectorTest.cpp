// The Log Inspector over the default logger: new ring lines told apart by their numbers (repeated
// lines, the oldest line repeated later, more lines between ticks than the ring holds, the cap on
// the lines kept), following the last line, the search (plain, case-insensitive, regular
// expressions with empty matches, a pattern too complex for a long line, an invalid one) with its
// highlights in UTF-16 ranges, the level rows, the dump switch, copying, saving (new file, over an
// existing one answered both ways, a folder that cannot be written), the Form Inspector's "View
// Logs", the picture and the layout as a user reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/utils/uTiLoggerDefault.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxFormInspector.h"
#include "fmx/base/uTifmxLogInspector.h"
#include "fmx/base/uTifmxSnackbar.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/fmx/forms/FmxDialogs.h"
#include "platform/rtl/SysFiles.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/LayoutCheck.h"

namespace fmxbase::test {
namespace {

// Lines logged as Warning under the Form tag, which the ring keeps by default.
class TifmxLogInspectorTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    fInstall = std::make_unique<TTestInstall>();
  }
  void TearDown() override {
    fmx::SetSaveDialogResponder(nullptr);
    fmx::SetMessageBoxResponder(nullptr);
    if (TifmxLogInspector* window = TifmxLogInspector::SharedIfAny()) window->Free();
    DefaultLogger().SetWriteRingBufferThreshold(TiOption<TiLogLevel>::None());
    TFrameworkFormTest::TearDown();
    fInstall.reset();
  }

  // The ring's number of the next line to come.
  static std::uint64_t RingEnd() {
    std::vector<String> lines;
    std::uint64_t first = 0;
    EXPECT_TRUE(DefaultLogger().TryGetRingBufferLogs(INFINITE, lines, first));
    return first + lines.size();
  }
  // Logs the lines and waits until the ring holds them all.
  static void Log(const std::vector<String>& aLines) {
    const std::uint64_t target = RingEnd() + aLines.size();
    for (const String& line : aLines) DefaultLogger().Warning(LogMaskForm, u"%s", {line});
    for (int i = 0; i < 5000 && RingEnd() < target; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(RingEnd(), target) << "the logger's worker did not deliver the lines";
  }
  // The last aCount lines the window holds, without the logger's prefix (time, level, tag).
  static std::vector<std::string> LastLines(const TifmxLogInspector& aWindow, int aCount) {
    std::vector<std::string> lines;
    for (int i = std::max(0, aWindow.LogCount() - aCount); i < aWindow.LogCount(); ++i)
      lines.push_back(Tail(aWindow.Log(i)));
    return lines;
  }
  static std::string FileText(const String& aFile) {
    const TBytes bytes = ReadFileBytes(aFile);
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Tail(const String& aLine) {
    const size_t at = aLine.rfind(u"] ");
    return ToUtf8(at == String::npos ? aLine : aLine.substr(at + 2));
  }
  // The window shown, 800 x 480, its first tick taken.
  TifmxLogInspector* Open() {
    TifmxLogInspector* window = TifmxLogInspector::Shared();
    window->Show();
    ui = std::make_unique<fmx::TUiDriver>(*window);
    ui->Settle();
    return window;
  }
  void Search(TifmxLogInspector& aWindow, const String& aText, bool aRegex) {
    aWindow.cbRegex->SetIsChecked(aRegex);
    aWindow.edtSearch->SetText(aText);
    ui->Settle();
  }
  // The ranges of the row shown for a line: (start, length, highlighted).
  std::vector<std::tuple<int, int, bool>> Highlights(TifmxLogInspector& aWindow, int aShownIndex) {
    String kind;
    auto* row = dynamic_cast<TifmxLogRow*>(aWindow.vslLogs->OnGetRow(aWindow.vslLogs, aShownIndex, kind));
    std::vector<std::tuple<int, int, bool>> ranges;
    if (!row) return ranges;
    const IPtr<IifmxAttributedString>& text = row->Label()->AttributedText();
    for (int i = 0; i < text->GetAttributeCount(); ++i) {
      const TifmxAttributedRange r = text->GetAttribute(i);
      ranges.emplace_back(r.Range.Pos, r.Range.Length, r.Attribute.Color == TifmxAppearance::WarningForegroundColor());
    }
    return ranges;
  }
  // The message of the newest snackbar the window made; empty for none.
  static String LastSnackbar(TifmxLogInspector& aWindow) {
    String message;
    for (int i = 0; i < aWindow.ComponentCount(); ++i)
      if (auto* snackbar = dynamic_cast<TifmxSnackbar*>(aWindow.Components(i))) message = snackbar->Message();
    return message;
  }

  std::unique_ptr<TTestInstall> fInstall;
  std::unique_ptr<fmx::TUiDriver> ui;
};

// --- New lines --------------------------------------------------------------------------------------

TEST_F(TifmxLogInspectorTest, NewLinesAreToldApartByTheirNumbers) {
  Log({u"first", u"same", u"same"});
  TifmxLogInspector* window = Open();
  EXPECT_EQ(LastLines(*window, 3), (std::vector<std::string>{"first", "same", "same"}));
  const int count = window->LogCount();
  window->tmrLogTimer(nullptr);
  EXPECT_EQ(window->LogCount(), count) << "a tick without new lines adds nothing";
  // A line equal to the last one held is still a new line, as is the oldest one logged again.
  Log({u"same"});
  window->tmrLogTimer(nullptr);
  EXPECT_EQ(window->LogCount(), count + 1);
  Log({u"first"});
  window->tmrLogTimer(nullptr);
  EXPECT_EQ(LastLines(*window, 2), (std::vector<std::string>{"same", "first"}));
  // More lines than the ring holds between two ticks: the ring's lines come, the rest are gone.
  std::vector<String> many;
  for (int i = 0; i < 300; ++i) many.push_back(u"n" + IntToStr(i));
  Log(many);
  const int before = window->LogCount();
  window->tmrLogTimer(nullptr);
  EXPECT_EQ(window->LogCount(), before + int(TiLoggerDefault::RingBufferCapacity));
  EXPECT_EQ(LastLines(*window, 1), std::vector<std::string>{"n299"});
  EXPECT_EQ(Tail(window->Log(before)), "n44");
}

TEST_F(TifmxLogInspectorTest, TheWindowKeepsAtMostItsCapOfLines) {
  TifmxLogInspector* window = Open();
  window->SetLineCap(100);
  Search(*window, u"keep", false);
  for (int round = 0; round < 3; ++round) {
    std::vector<String> lines;
    for (int i = 0; i < 60; ++i) lines.push_back((i % 2 ? u"keep " : u"drop ") + IntToStr(round * 60 + i));
    Log(lines);
    window->tmrLogTimer(nullptr);
  }
  EXPECT_LE(window->LogCount(), 100);
  EXPECT_EQ(LastLines(*window, 1), std::vector<std::string>{"keep 179"});
  // The shown lines are the matching ones among those kept, in order, none of them dropped.
  ASSERT_GT(window->ShownCount(), 0);
  EXPECT_EQ(Tail(window->ShownLine(window->ShownCount() - 1)), "keep 179");
  for (int i = 0; i < window->ShownCount(); ++i) EXPECT_EQ(Tail(window->ShownLine(i)).rfind("keep", 0), 0u);
  EXPECT_EQ(window->vslLogs->RowCount(), window->ShownCount());
}

TEST_F(TifmxLogInspectorTest, TheViewFollowsTheLastLineOnlyWhileItIsInView) {
  std::vector<String> lines;
  for (int i = 0; i < 100; ++i) lines.push_back(u"line " + IntToStr(i));
  Log(lines);
  TifmxLogInspector* window = Open();
  ui->Settle();
  EXPECT_EQ(window->vslLogs->VisibleRowRange().High, window->LogCount() - 1) << "opened at the last line";
  window->vslLogs->ScrollToRow(0, false);
  ui->Settle();
  Log({u"more"});
  window->tmrLogTimer(nullptr);
  ui->Settle();
  EXPECT_EQ(window->vslLogs->VisibleRowRange().Low, 0) << "scrolled up, the view stays";
  window->vslLogs->ScrollToRow(window->LogCount() - 1, false);
  ui->Settle();
  Log({u"last"});
  window->tmrLogTimer(nullptr);
  ui->Settle();
  EXPECT_EQ(window->vslLogs->VisibleRowRange().High, window->LogCount() - 1) << "at the end, it follows";
}

// A tick costs what the lines it adds cost, counted in the running sums of the rows' heights it
// writes: its own lines' and those of the rows it brings into view, a few dozen at the cap (where
// a tick drops the oldest lines too) as at 1,000 lines. Rebuilt, the sums would be one per line
// held. Counted rather than timed.
TEST_F(TifmxLogInspectorTest, ATickWritesAsFewRowSumsAtTheCapAsAt1000Lines) {
  int serial = 0;
  const auto logLines = [&serial](int aCount) {
    std::vector<String> lines;
    for (int i = 0; i < aCount; ++i) lines.push_back(u"refraction saved for patient " + IntToStr(serial++));
    Log(lines);
  };
  for (const int fill : {1000, TifmxLogInspector::MaxLines}) {
    TifmxLogInspector* window = Open();
    while (window->LogCount() < fill) {
      logLines(std::min(int(TiLoggerDefault::RingBufferCapacity), fill - window->LogCount()));
      window->tmrLogTimer(nullptr);
    }
    window->vslLogs->ScrollToRow(window->LogCount() - 1, false);  // following the last line
    ui->Settle();
    for (int tick = 0; tick < 3; ++tick) {
      logLines(5);
      const unsigned before = window->vslLogs->RowHeights().SumsWritten();
      window->tmrLogTimer(nullptr);
      ui->Settle();
      EXPECT_LE(window->vslLogs->RowHeights().SumsWritten() - before, 100u) << fill << " lines, tick " << tick;
    }
    EXPECT_EQ(window->vslLogs->VisibleRowRange().High, window->LogCount() - 1) << fill << " lines: it follows";
    if (fill == TifmxLogInspector::MaxLines) {
      EXPECT_LT(window->LogCount(), fill) << "the oldest lines were dropped";
    }
    ui.reset();
    window->Free();
  }
}

// --- Search -----------------------------------------------------------------------------------------------

TEST_F(TifmxLogInspectorTest, SearchesPlainTextAndRegularExpressions) {
  Log({u"alpha A.B one", u"axb two", u"ALPHA three", u"(paren"});
  TifmxLogInspector* window = Open();
  struct Case {
    const char* what;
    String text;
    bool regex;
    std::vector<std::string> shown;  // among the four lines above
  };
  const std::vector<Case> cases = {
      {"plain text ignores case", u"alpha", false, {"alpha A.B one", "ALPHA three"}},
      {"a plain dot is a dot", u"a.b", false, {"alpha A.B one"}},
      {"a regular expression's dot is any character", u"a.b", true, {"alpha A.B one", "axb two"}},
      {"an anchored expression", u"two$", true, {"axb two"}},
      {"a plain parenthesis", u"(", false, {"(paren"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Search(*window, c.text, c.regex);
    std::vector<std::string> shown;
    for (int i = 0; i < window->ShownCount(); ++i) {
      const std::string line = Tail(window->ShownLine(i));
      if (line == "alpha A.B one" || line == "axb two" || line == "ALPHA three" || line == "(paren")
        shown.push_back(line);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(window->SearchError(), u"");
  }
  Search(*window, u"", false);
  EXPECT_EQ(window->ShownCount(), window->LogCount()) << "an empty search shows every line";
  EXPECT_EQ(window->vslLogs->RowCount(), window->LogCount());
}

TEST_F(TifmxLogInspectorTest, AnInvalidOrTooComplexPatternMatchesNothingAndSaysWhyOnce) {
  Log({u"(open", String(5000, u'a') + u"b"});
  TifmxLogInspector* window = Open();
  Search(*window, u"(", true);
  EXPECT_EQ(window->ShownCount(), 0);
  EXPECT_NE(window->SearchError().find(u"parenthesis"), String::npos) << ToUtf8(window->SearchError());
  const TiValidationIssueList& issues = window->edtSearch->Model()->Validation().IssuesUntracked();
  ASSERT_EQ(issues.Count(), 1);
  EXPECT_EQ(issues[0].Message, window->SearchError()) << "shown in the search box's info line";

  Search(*window, u"(a+)+$", true);
  EXPECT_EQ(window->SearchError(), RegExTooComplexMessage);
  EXPECT_EQ(issues.Count(), 1);
  // Later ticks with new lines do not raise the complaint again.
  int changes = 0;
  window->edtSearch->Model()->Validation().IssuesUntracked().OnNotify =
      [&changes](const TiValidationIssueList&, const TiValidationIssue&, TiListNotification) { ++changes; };
  Log({String(5000, u'a') + u"c"});
  window->tmrLogTimer(nullptr);
  EXPECT_EQ(changes, 0);
  window->edtSearch->Model()->Validation().IssuesUntracked().OnNotify = nullptr;
  Search(*window, u"open", false);
  EXPECT_EQ(window->SearchError(), u"") << "a new search starts clean";
  EXPECT_EQ(issues.Count(), 0);
}

TEST_F(TifmxLogInspectorTest, MatchesAreHighlightedInUtf16Ranges) {
  TifmxLogInspector* window = Open();
  window->SetLineCap(1);  // only the line under test stays
  struct Case {
    const char* what;
    String line, search;
    bool regex;
    std::vector<std::tuple<int, int, bool>> ranges;  // in the line's tail after the prefix
  };
  const String smile = u"\U0001F600";
  const std::vector<Case> cases = {
      {"two matches: gap, match, gap, match, tail",
       u"ab-ab-",
       u"ab",
       false,
       {{0, 2, true}, {2, 1, false}, {3, 2, true}, {5, 1, false}}},
      {"a match at the end adds no tail", u"xab", u"ab", false, {{0, 1, false}, {1, 2, true}}},
      {"empty matches colour nothing", u"axxb", u"x*", true, {{0, 1, false}, {1, 2, true}, {3, 1, false}}},
      {"beyond the basic plane", smile + u" error", u"ERROR", false, {{0, 3, false}, {3, 5, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log({c.line});
    window->tmrLogTimer(nullptr);
    Search(*window, c.search, c.regex);
    ASSERT_EQ(window->ShownCount(), 1);
    // The logger's prefix comes first: ranges after it are compared relative to the tail.
    const String& shown = window->ShownLine(0);
    const int offset = int(shown.rfind(u"] ")) + 2;
    std::vector<std::tuple<int, int, bool>> tail;
    for (auto [pos, length, lit] : Highlights(*window, 0)) {
      if (pos + length <= offset) continue;
      if (pos < offset) {
        length -= offset - pos;
        pos = offset;
      }
      tail.emplace_back(pos - offset, length, lit);
    }
    EXPECT_EQ(tail, c.ranges);
  }
  Search(*window, u"", false);
  for (auto [pos, length, lit] : Highlights(*window, 0)) EXPECT_FALSE(lit) << "no highlight without a search";
}

// --- Levels and the dump switch ----------------------------------------------------------------------

TEST_F(TifmxLogInspectorTest, TheLevelRowsSetWhatTheRingKeeps) {
  TifmxLogInspector* window = Open();
  ASSERT_EQ(window->vslLevels->RowCount(), int(TiLogTag::RegisteredTags().size()));
  String kind;
  auto* row = dynamic_cast<TifmxLogLevelRow*>(window->vslLevels->OnGetRow(window->vslLevels, LogTagForm, kind));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(kind, u"LogLevelRow");
  EXPECT_EQ(row->Label()->Text(), u"Form");
  TiLoggerDefault& logger = DefaultLogger();
  const TiOption<TiLogLevel> before = logger.GetLevel(logger.RingBufferHandle(), LogTagForm);
  EXPECT_EQ(row->ComboEdit()->GetiValue(), u"Info");
  row->ComboEdit()->SetiValue(u"Warning");
  EXPECT_EQ(logger.GetLevel(logger.RingBufferHandle(), LogTagForm), TiOption<TiLogLevel>::Some(TiLogLevel::Warning));
  row->ComboEdit()->SetiValue(u"");
  EXPECT_EQ(logger.GetLevel(logger.RingBufferHandle(), LogTagForm), TiOption<TiLogLevel>::Some(TiLogLevel::Warning))
      << "an empty level text leaves the level as it is";
  logger.SetLevel(logger.RingBufferHandle(), LogTagForm, before);
}

TEST_F(TifmxLogInspectorTest, WriteLogOnErrorSwitchesTheDump) {
  TifmxLogInspector* window = Open();
  EXPECT_FALSE(window->cbWriteLogOnError->IsChecked());
  window->cbWriteLogOnError->SetIsChecked(true);
  EXPECT_EQ(DefaultLogger().WriteRingBufferThreshold(), TiOption<TiLogLevel>::Some(TiLogLevel::Error));
  ui.reset();
  window->Close();
  RunQueued();
  EXPECT_EQ(TifmxLogInspector::SharedIfAny(), nullptr) << "closing frees the window";
  window = Open();
  EXPECT_TRUE(window->cbWriteLogOnError->IsChecked()) << "reopened, the box shows the threshold";
  window->cbWriteLogOnError->SetIsChecked(false);
  EXPECT_EQ(DefaultLogger().WriteRingBufferThreshold(), TiOption<TiLogLevel>::None());
}

// --- Copying and saving ---------------------------------------------------------------------------------------

TEST_F(TifmxLogInspectorTest, CopyTakesEveryLineAndSaysSoOnlyWhenItCopied) {
  Log({u"one", u"two"});
  TifmxLogInspector* window = Open();
  Search(*window, u"one", false);
  window->btnCopyAllClick(nullptr);
  ui->Settle();
  EXPECT_EQ(Headless().ClipboardText(), window->AllLogsText()) << "every line, not only the shown ones";
  EXPECT_TRUE(EndsStr(u"two\r\n", Headless().ClipboardText()));
  EXPECT_EQ(LastSnackbar(*window), u"Copied logs to clipboard.");
  // Without a clipboard the window does not claim it copied.
  fmx::TPlatformServices& services = fmx::TPlatformServices::Current();
  IPtr<fmx::IFMXClipboardService> saved = services.GetPlatformService<fmx::IFMXClipboardService>();
  services.RemovePlatformService(GetGUID<fmx::IFMXClipboardService>());
  Headless().SetClipboardText(u"untouched");
  window->btnCopyAllClick(nullptr);
  services.AddPlatformService(GetGUID<fmx::IFMXClipboardService>(), IPtr<IInterface>(saved.get()));
  EXPECT_EQ(Headless().ClipboardText(), u"untouched");
  EXPECT_NE(LastSnackbar(*window), u"Copied logs to clipboard.");
}

TEST_F(TifmxLogInspectorTest, AnEmptyWindowCopiesOneLineBreak) {
  TifmxLogInspector* window = TifmxLogInspector::Shared();  // not shown: no tick yet
  EXPECT_EQ(window->LogCount(), 0);
  EXPECT_EQ(window->AllLogsText(), u"\r\n");
}

TEST_F(TifmxLogInspectorTest, SavingAsksBeforeReplacingAndWritesAtomically) {
  Log({u"saved line"});
  TifmxLogInspector* window = Open();
  const String folder = fInstall->Folder().Path();
  const String file = folder + u"logs.log";
  String chosen;
  fmx::SetSaveDialogResponder([&chosen](const fmx::TSaveDialogInfo& aDialog) -> std::optional<String> {
    EXPECT_EQ(aDialog.DefaultExt, u"log");
    return chosen.empty() ? std::nullopt : std::optional<String>(chosen);
  });
  int asked = 0;
  fmx::TModalResult answer = fmx::mrNo;
  fmx::SetMessageBoxResponder([&](const fmx::TMessageBoxInfo&) {
    ++asked;
    return answer;
  });
  // Cancelled: nothing written, nothing said.
  window->btnSaveLogClick(nullptr);
  EXPECT_FALSE(FileExists(file));
  // A new file, its extension added.
  chosen = folder + u"logs";
  window->btnSaveLogClick(nullptr);
  ui->Settle();
  ASSERT_TRUE(FileExists(file));
  EXPECT_EQ(FileText(file), ToUtf8(window->AllLogsText()));
  EXPECT_EQ(LastSnackbar(*window), u"Saved logs to " + file);
  EXPECT_EQ(asked, 0);
  // Over it: asked first; No keeps the file as it was, Yes replaces it.
  WriteFileAtomic(file, "old");
  chosen = file;
  window->btnSaveLogClick(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(FileText(file), "old");
  answer = fmx::mrYes;
  window->btnSaveLogClick(nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(FileText(file), ToUtf8(window->AllLogsText()));
}

TEST_F(TifmxLogInspectorTest, AFolderThatCannotBeWrittenFailsClearlyAndKeepsTheLines) {
  Log({u"precious"});
  TifmxLogInspector* window = Open();
  const int count = window->LogCount();
  fmx::SetSaveDialogResponder(
      [](const fmx::TSaveDialogInfo&) -> std::optional<String> { return String(u"/proc/no-such-folder/logs.log"); });
  fmx::SetMessageBoxResponder([](const fmx::TMessageBoxInfo&) { return fmx::mrOk; });
  const String before = LastSnackbar(*window);
  try {
    window->btnSaveLogClick(nullptr);
  } catch (const Exception& e) {
    EXPECT_FALSE(e.Message().empty());
  }
  EXPECT_EQ(LastSnackbar(*window), before) << "no claim that it saved";
  EXPECT_EQ(window->LogCount(), count);
}

// --- The hotkey and the picture --------------------------------------------------------------------------------------

TEST_F(TifmxLogInspectorTest, TheFormInspectorsViewLogsOpensTheWindow) {
  TifmxFormInspector::Shared()->btnViewLogsClick(nullptr);
  TifmxLogInspector* window = TifmxLogInspector::SharedIfAny();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Caption(), u"Log Inspector");
  // The title a window manager shows is the window's.
  auto* platformWindow = dynamic_cast<fmx::THeadlessWindow*>(window->Handle());
  ASSERT_NE(platformWindow, nullptr);
  EXPECT_EQ(platformWindow->Params().Caption, u"Log Inspector");
  EXPECT_EQ(window->ClientWidth(), 800);
  EXPECT_EQ(window->ClientHeight(), 480);
  TifmxFormInspector::SharedIfAny()->Free();
}

TEST_F(TifmxLogInspectorTest, EscapeClosesTheWindow) {
  TifmxLogInspector* window = Open();
  // With a modifier it is not the window's.
  for (fmx::TShiftStateItem modifier : {fmx::ssShift, fmx::ssCtrl, fmx::ssAlt}) {
    ui->Press(fmx::vk::Escape, {modifier});
    ui->Settle();
    ASSERT_EQ(TifmxLogInspector::SharedIfAny(), window) << int(modifier);
  }
  // From the search box, which has the focus: the window closes and frees itself.
  window->edtSearch->SetFocus();
  ui.reset();  // the driver would settle the freed window
  window->HandleKeyDown(fmx::vk::Escape, 0, {});
  fmx::Application->ProcessMessages();
  EXPECT_EQ(TifmxLogInspector::SharedIfAny(), nullptr);
}

TEST_F(TifmxLogInspectorTest, AHighlightedMatchInPixels) {
  Log({u"nothing to see", u"the needle is here"});
  TifmxLogInspector* window = Open();
  Search(*window, u"needle", false);
  ui->Settle();
  const fmx::TBitmap frame = WholeFrame(*window);
  const fmx::TRectF list = window->vslLogs->AbsoluteRect();
  EXPECT_GT(Ink(frame, list, TifmxAppearance::WarningForegroundColor(), 40), 20) << "the match in its colour";
  EXPECT_GT(Ink(frame, list, TifmxAppearance::BodyFontColor(), 60), 20) << "the rest of the line";
}

// The window read as a user sees it, its lines shown (one long enough to wrap) with no search, with
// a match and with a pattern that does not compile saying why.
TEST_F(TifmxLogInspectorTest, EveryTextShowsWholeAndNothingOverlaps) {
  Log({u"nothing to see", u"the needle is here",
       u"a line as long as a stack trace's, which goes on past the width of the list and so takes the "
       u"rows of two lines or more"});
  TifmxLogInspector* window = Open();
  const struct {
    const char* State;
    const char16_t* Search;
    bool Regex;
  } states[] = {
      {"no search", u"", false}, {"a match", u"needle", false}, {"a pattern that does not compile", u"(", true}};
  for (const auto& s : states) {
    Search(*window, s.Search, s.Regex);
    const std::vector<std::string> faults = CheckLayout(*window);
    EXPECT_TRUE(faults.empty()) << s.State << LayoutFaultsText(faults);
  }
  EXPECT_FALSE(window->SearchError().empty()) << "the last state shows the pattern's complaint";
}

}  // namespace
}  // namespace fmxbase::test
