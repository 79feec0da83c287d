/*
 * Reads the machine's printers once per start and keeps the result in file-level state, and turns
 * a report's print settings into one line of text and back. Start-up makes the read due; it then
 * runs on a worker thread, or on the main thread if something asks first. Both ways end in
 * AwaitPrinters, which hands the answer to NotePrinters for the two getters to serve. Shut-down
 * has to come last, because it joins the worker and frees the list.
 */
#include "base/utils/iPrintUtils.h"

#include <system_error>
#include <thread>

#include "base/utils/bUtils.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysParse.h"
#include "platform/rtl/SysRtti.h"
#include "platform/rtl/SysThreads.h"

String ProgramFolder;
String PrintSystemLibrary = CupsLibraryName;
unsigned PrintSystemTimeoutMs = PrinterQueryTimeoutMs;

namespace {

String gDefaultPrinterName;
TStringList* gInstalledPrinters = nullptr;

// This start's printer read: none before start-up and after shut-down; due from start-up until
// it starts; running on gReader, which writes gAnswer (read only after joining it); noted once
// NotePrinters has taken the answer.
enum class TReadStage { None, Due, Running, Noted };
TReadStage gReadStage = TReadStage::None;
std::thread gReader;
TPrinterQuery gAnswer;
// The owner of the note the reader queues for the main thread.
const char kReadNote = 0;

// The printer subsystem's own words when it has printers but none is the default.
const char16_t* const kNoDefaultPrinter = u"There is no default printer currently selected";

// Two decimals are kept, so 1.2345 is stored as 1.23. The "not set" value becomes an empty text,
// which MarginOf turns back into NoMargin.
String MarginText(Currency margin) {
  return margin == TqarnReportSetUp::NoMargin ? String() : FormatCurr(u"0.00", margin);
}

Currency MarginOf(const String& text) { return StrToCurrDef(text, TqarnReportSetUp::NoMargin); }

// "first" alone, or "first;second" when there is a second part.
String JoinedPair(const String& first, const String& second) {
  return second.empty() ? first : first + u";" + second;
}

// The text comes by value because CutToken eats it from the front; what remains is the second
// part, so "a;b;c" gives "a" and "b;c".
void SplitPair(String text, String& first, String& second) {
  CutToken(text, u";", false, first);
  second = text;
}

}  // namespace

void StartReadingPrinters() {
  // A second call must stop here: assigning to a std::thread that is still joinable ends the
  // program.
  if (gReadStage != TReadStage::Due) return;
  try {
    // Library name and timeout are copied into the thread, so it never touches globals the main
    // thread may change meanwhile.
    gReader = std::thread([library = PrintSystemLibrary, timeoutMs = PrintSystemTimeoutMs] {
      gAnswer = OsQueryPrinters(library, timeoutMs);
      // If a getter has already joined and noted the answer, this queued call finds the stage
      // Noted and returns.
      TThread::Queue(&kReadNote, [] { AwaitPrinters(); });
    });
    // Set only once the thread exists; a failed start leaves the stage at Due.
    gReadStage = TReadStage::Running;
  } catch (const std::system_error&) {
    // Without a thread the read stays due, and whatever needs the printers reads them itself.
  }
}

void AwaitPrinters() {
  switch (gReadStage) {
    case TReadStage::Due: gAnswer = OsQueryPrinters(PrintSystemLibrary, PrintSystemTimeoutMs); break;
    // The join also makes the reader's write to gAnswer visible to this thread.
    case TReadStage::Running: gReader.join(); break;
    default: return;
  }
  // Moved on before noting, so a nested call from there returns instead of joining the same thread
  // twice.
  gReadStage = TReadStage::Noted;
  NotePrinters(gAnswer);
}

const String& DefaultPrinterName() {
  AwaitPrinters();
  return gDefaultPrinterName;
}

const TStringList* InstalledPrinters() {
  AwaitPrinters();
  return gInstalledPrinters;
}

void NotePrinters(const TPrinterQuery& answer) {
  gDefaultPrinterName.clear();
  // A failure does not end the method: names that came with it are still taken, and without names
  // the list ends up empty.
  if (answer.Status == TPrintSystemStatus::Failed) AddLogMessage(answer.Error, 2, String());
  if (!answer.Names.empty()) {
    // With three names, indexes 0 to 2 are accepted; -1 or 3 leaves the default name empty and
    // logs the message.
    if (answer.DefaultIndex >= 0 && answer.DefaultIndex < int(answer.Names.size()))
      gDefaultPrinterName = answer.Names[size_t(answer.DefaultIndex)];
    else
      AddLogMessage(kNoDefaultPrinter, 2, String());
  }
  // The same list object is refilled each time, so pointers handed out by InstalledPrinters hold
  // until shut-down.
  if (!gInstalledPrinters) gInstalledPrinters = new TStringList();
  gInstalledPrinters->Clear();
  gInstalledPrinters->AddStrings(answer.Names);
}

// --- TqarnReportSetUp -------------------------------------------------------------------------

TqarnReportSetUp::TqarnReportSetUp(TPersistent* AOwner) : TqarnPersistent(AOwner) {
  PublishedClass();
  Clear();
}

const TPublishedClass& TqarnReportSetUp::PublishedClass() {
  using C = TqarnReportSetUp;
  // The static runs the registration once, on the first call; the constructor makes that call, so
  // the properties are registered before an object is used.
  static const TPublishedClass& published = RegisterPublished<C>(u"TqarnReportSetUp", [](TPublishedBuilder<C>& p) {
    p.AddString(u"ReportName", &C::GetReportName, &C::SetReportName)
        .AddString(u"ReportDir", &C::GetReportDir, &C::SetReportDir)
        .AddFloat(
            u"MarginLeft", [](C& s) { return s.GetMarginLeft().ToDouble(); },
            [](C& s, double v) { s.SetMarginLeft(Currency::FromDouble(v)); })
        .AddFloat(
            u"MarginTop", [](C& s) { return s.GetMarginTop().ToDouble(); },
            [](C& s, double v) { s.SetMarginTop(Currency::FromDouble(v)); })
        .AddBoolean(u"Preview", &C::GetPreview, &C::SetPreview)
        .AddBoolean(u"SaveAsLink", &C::GetSaveAsLink, &C::SetSaveAsLink)
        .AddString(u"Printer", &C::GetPrinter, &C::SetPrinter)
        .AddString(u"Tray", &C::GetTray, &C::SetTray);
  });
  return published;
}

void TqarnReportSetUp::Clear() {
  FReportName.clear();
  FReportDir.clear();
  FPrinter.clear();
  FTray.clear();
  FMarginLeft = NoMargin;
  FMarginTop = NoMargin;
  FPreview = false;
  FSaveAsLink = false;
}

String TqarnReportSetUp::ExpandedReportName() const {
  // The two are joined as they stand, so ReportDir needs its own trailing slash: "r/" and "inv"
  // give "r/inv".
  String name = FReportDir + FReportName;
  // A drive or a network share is a location on a Windows machine; resolving it here would
  // only mangle it.
  if (name.find(u':') != String::npos || name.find(u"\\\\") != String::npos) return name;
  if (!IsPathAbsolute(name)) name = ProgramFolder + name;
  return ExpandFileName(name);
}

String TqarnReportSetUp::GetAsString() const {
  // Report "inv" in "r/", no printer, left margin 5, preview on: "inv;r/||5.00||T|", cut to
  // "inv;r/||5.00||T" below. A cleared object gives an empty text.
  String text = JoinedPair(FReportName, FReportDir) + u"|" + JoinedPair(FPrinter, FTray) + u"|" +
                MarginText(FMarginLeft) + u"|" + MarginText(FMarginTop) + u"|" + (FPreview ? u"T" : u"") + u"|" +
                (FSaveAsLink ? u"T" : u"");
  while (!text.empty() && text.back() == u'|') text.pop_back();
  return text;
}

void TqarnReportSetUp::SetAsString(const String& aValue) {
  // Each cut shortens this copy, so the order of the cuts is the format. Every field is
  // overwritten: a plain "inv" also clears printer, margins and switches.
  String text = aValue, field;
  CutToken(text, u"|", false, field);
  SplitPair(field, FReportName, FReportDir);
  CutToken(text, u"|", false, field);
  SplitPair(field, FPrinter, FTray);
  CutToken(text, u"|", false, field);
  FMarginLeft = MarginOf(field);
  CutToken(text, u"|", false, field);
  FMarginTop = MarginOf(field);
  CutToken(text, u"|", false, field);
  FPreview = TextToBoolean(field, false);
  CutToken(text, u"|", false, field);
  FSaveAsLink = TextToBoolean(field, false);
}

void TqarnReportSetUp::LoadFromIni(TCustomIniFile* AIni, const String& ASection) {
  if (!AIni) return;
  // Has to run before the single keys, since it resets every field. With ReportName "inv|laser"
  // and PrinterName "office", the printer ends as "office".
  SetAsString(AIni->ReadString(ASection, u"ReportName", String()));
  String value;
  auto given = [&](const char16_t* key) {
    value = AIni->ReadString(ASection, key, String());
    return !value.empty();
  };
  if (given(u"PrinterName")) FPrinter = value;
  if (given(u"ReportDir")) FReportDir = value;
  if (given(u"PrinterTray")) FTray = value;
  // A margin that is present but unreadable becomes "not set", even when the ReportName text held
  // a good one.
  if (given(u"MarginLeft")) FMarginLeft = MarginOf(value);
  if (given(u"MarginTop")) FMarginTop = MarginOf(value);
  if (given(u"Preview")) FPreview = TextToBoolean(value, false);
  if (given(u"SaveAsLink")) FSaveAsLink = TextToBoolean(value, false);
}

// --- Unit start-up ------------------------------------------------------------------------------

void iPrintUtils_Initialize() {
  ProgramFolder = ExtractFilePath(ExecutablePath());
  gReadStage = TReadStage::Due;
}

void iPrintUtils_Finalize() {
  // A std::thread destroyed while joinable ends the program, so a started read is waited for; a
  // read still due is dropped.
  if (gReadStage == TReadStage::Running) AwaitPrinters();
  // After the join, the reader can queue nothing more, so this removes its last note.
  TThread::RemoveQueuedEvents(&kReadNote);
  gReadStage = TReadStage::None;
  gAnswer = TPrinterQuery();
  delete gInstalledPrinters;
  gInstalledPrinters = nullptr;
  gDefaultPrinterName.clear();
  ProgramFolder.clear();
}
