#include "base/utils/iPrintUtils.h"

#include "base/utils/bUtils.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysParse.h"
#include "platform/rtl/SysRtti.h"

String ProgramFolder;
String DefaultPrinterName;
TStringList* InstalledPrinters = nullptr;
String PrintSystemLibrary = CupsLibraryName;
unsigned PrintSystemTimeoutMs = PrinterQueryTimeoutMs;

namespace {

// The printer subsystem's own words when it has printers but none is the default.
const char16_t* const kNoDefaultPrinter = u"There is no default printer currently selected";

String MarginText(Currency margin) {
  return margin == TqarnReportSetUp::NoMargin ? String() : FormatCurr(u"0.00", margin);
}

Currency MarginOf(const String& text) { return StrToCurrDef(text, TqarnReportSetUp::NoMargin); }

// "first" alone, or "first;second" when there is a second part.
String JoinedPair(const String& first, const String& second) {
  return second.empty() ? first : first + u";" + second;
}

void SplitPair(String text, String& first, String& second) {
  CutToken(text, u";", false, first);
  second = text;
}

}  // namespace

void NotePrinters(const TPrinterQuery& answer) {
  DefaultPrinterName.clear();
  if (answer.Status == TPrintSystemStatus::Failed) AddLogMessage(answer.Error, 2, String());
  if (!answer.Names.empty()) {
    if (answer.DefaultIndex >= 0 && answer.DefaultIndex < int(answer.Names.size()))
      DefaultPrinterName = answer.Names[size_t(answer.DefaultIndex)];
    else
      AddLogMessage(kNoDefaultPrinter, 2, String());
  }
  if (!InstalledPrinters) InstalledPrinters = new TStringList();
  InstalledPrinters->Clear();
  InstalledPrinters->AddStrings(answer.Names);
}

// --- TqarnReportSetUp -------------------------------------------------------------------------

TqarnReportSetUp::TqarnReportSetUp(TPersistent* AOwner) : TqarnPersistent(AOwner) {
  PublishedClass();
  Clear();
}

const TPublishedClass& TqarnReportSetUp::PublishedClass() {
  using C = TqarnReportSetUp;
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
  String name = FReportDir + FReportName;
  // A drive or a network share is a location on a Windows machine; resolving it here would
  // only mangle it.
  if (name.find(u':') != String::npos || name.find(u"\\\\") != String::npos) return name;
  if (!IsPathAbsolute(name)) name = ProgramFolder + name;
  return ExpandFileName(name);
}

String TqarnReportSetUp::GetAsString() const {
  String text = JoinedPair(FReportName, FReportDir) + u"|" + JoinedPair(FPrinter, FTray) + u"|" +
                MarginText(FMarginLeft) + u"|" + MarginText(FMarginTop) + u"|" + (FPreview ? u"T" : u"") + u"|" +
                (FSaveAsLink ? u"T" : u"");
  while (!text.empty() && text.back() == u'|') text.pop_back();
  return text;
}

void TqarnReportSetUp::SetAsString(const String& aValue) {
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
  SetAsString(AIni->ReadString(ASection, u"ReportName", String()));
  String value;
  auto given = [&](const char16_t* key) {
    value = AIni->ReadString(ASection, key, String());
    return !value.empty();
  };
  if (given(u"PrinterName")) FPrinter = value;
  if (given(u"ReportDir")) FReportDir = value;
  if (given(u"PrinterTray")) FTray = value;
  if (given(u"MarginLeft")) FMarginLeft = MarginOf(value);
  if (given(u"MarginTop")) FMarginTop = MarginOf(value);
  if (given(u"Preview")) FPreview = TextToBoolean(value, false);
  if (given(u"SaveAsLink")) FSaveAsLink = TextToBoolean(value, false);
}

// --- Unit start-up ------------------------------------------------------------------------------

void iPrintUtils_Initialize() {
  ProgramFolder = ExtractFilePath(ExecutablePath());
  NotePrinters(OsQueryPrinters(PrintSystemLibrary, PrintSystemTimeoutMs));
}

void iPrintUtils_Finalize() {
  delete InstalledPrinters;
  InstalledPrinters = nullptr;
  DefaultPrinterName.clear();
  ProgramFolder.clear();
}
