// Print settings: the stored choice of report file, printer, tray, margins and preview that a
// report button carries, and what start-up notes of the machine's printers. Main thread only.
#pragma once

#include "base/utils/iInterfaces.h"
#include "platform/os/OsPrinters.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysIniFiles.h"
#include "platform/rtl/SysStringList.h"

// --- Noted at start-up, freed at shut-down ----------------------------------------------------
// The folder of the executable, with a trailing "/".
extern String ProgramFolder;
// The print system library the printer read asks, and how long it waits for the answer.
extern String PrintSystemLibrary;
extern unsigned PrintSystemTimeoutMs;

// The printers are read once at every start, on a thread of their own: the print system's
// library brings many more with it, and while they load they hold the loader's lock, which the
// window system's start needs too. The read starts at StartReadingPrinters, which the program
// calls once its first frame is on the screen, or at the first thing that needs the printers,
// whichever comes first. Its answer is noted (NotePrinters) on the main thread once: at the
// loop's next step after the read, or as soon as something asks.
void StartReadingPrinters();
// Waits for this start's read, doing it here when it has not started, and notes its answer if
// that has not been done. Whatever reads the printers, or the messages the read may add, calls
// it first; the values below do so themselves. Nothing to wait for before start-up or after
// shut-down.
void AwaitPrinters();

// The default printer's name; empty when there is none or it cannot be read.
const String& DefaultPrinterName();
// A copy of the installed printers' names; nil before start-up.
const TStringList* InstalledPrinters();

// Takes the print system's answer: the default printer's name when the list holds at least one
// printer, and a copy of the list. A failure to read the list or the default name is added to the
// message lists as kind 2; no printer at all is no error.
void NotePrinters(const TPrinterQuery& answer);

// --- Report set-up --------------------------------------------------------------------------------
class TqarnReportSetUp : public TqarnPersistent {
 public:
  // The margins' "not set" value.
  static constexpr Currency NoMargin = Currency(-1);

  // Starts cleared.
  explicit TqarnReportSetUp(TPersistent* AOwner);
  // ReportName, ReportDir, MarginLeft, MarginTop, Preview, SaveAsLink, Printer, Tray.
  static const TPublishedClass& PublishedClass();

  // --- Published ---
  const String& GetReportName() const { return FReportName; }
  void SetReportName(const String& aValue) { FReportName = aValue; }
  const String& GetReportDir() const { return FReportDir; }
  void SetReportDir(const String& aValue) { FReportDir = aValue; }
  Currency GetMarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(Currency aValue) { FMarginLeft = aValue; }
  Currency GetMarginTop() const { return FMarginTop; }
  void SetMarginTop(Currency aValue) { FMarginTop = aValue; }
  bool GetPreview() const { return FPreview; }
  void SetPreview(bool aValue) { FPreview = aValue; }
  bool GetSaveAsLink() const { return FSaveAsLink; }
  void SetSaveAsLink(bool aValue) { FSaveAsLink = aValue; }
  const String& GetPrinter() const { return FPrinter; }
  void SetPrinter(const String& aValue) { FPrinter = aValue; }
  const String& GetTray() const { return FTray; }
  void SetTray(const String& aValue) { FTray = aValue; }

  // Empty texts, margins not set, both switches off.
  void Clear();
  // ReportDir + ReportName, from ProgramFolder unless it already names its place (an absolute
  // path, a drive or a network share), with dot segments resolved. A drive or network-share name
  // is a Windows location and is kept as written.
  String ExpandedReportName() const;
  // "name[;dir]|printer[;tray]|left|top|T|T": margins in "0.00" (nothing when not set), the
  // switches as "T" or nothing, trailing '|' removed. Written back field by field; a missing
  // field reads as empty, False or not set.
  String GetAsString() const;
  void SetAsString(const String& aValue);
  // The key ReportName (the whole text form, or just a name), then each of PrinterName,
  // ReportDir, PrinterTray, MarginLeft, MarginTop, Preview and SaveAsLink that is present and
  // not empty.
  void LoadFromIni(TCustomIniFile* AIni, const String& ASection);

 private:
  String FReportName, FReportDir, FPrinter, FTray;
  Currency FMarginLeft = NoMargin, FMarginTop = NoMargin;
  bool FPreview = false, FSaveAsLink = false;
};

// Start-up: notes the program folder and makes this start's printer read due. Shut-down waits
// for a read that started, then frees the list and the texts.
void iPrintUtils_Initialize();
void iPrintUtils_Finalize();
