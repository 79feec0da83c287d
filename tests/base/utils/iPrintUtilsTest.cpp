// Print settings: the report set-up's text form, INI reading and report path, and what start-up
// notes of the printers.
#include "base/utils/iPrintUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "base/utils/bUtils.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysRtti.h"

namespace {

// Builds the result of a print system that answered. defaultIndex is a position in names, and -1
// says that none of them is the default.
TPrinterQuery Answer(std::vector<String> names, int defaultIndex) {
  TPrinterQuery q;
  q.Status = TPrintSystemStatus::Answered;
  q.Names = std::move(names);
  q.DefaultIndex = defaultIndex;
  return q;
}

// Collects the message lists while a test runs.
class PrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // MessageLists is global and holds plain pointers here, so the lists of this fixture collect
    // whatever the code under test reports until TearDown unhooks them.
    MessageLists.All = &all;
    for (size_t k = 0; k < MessageLists.Kinds.size(); ++k) MessageLists.Kinds[k] = &kinds[k];
  }
  void TearDown() override {
    // The pointers have to go before all and kinds are destroyed with the fixture. The noted
    // printers and the library name are global too and would otherwise carry over into the next
    // test. Finalizing must also work for tests that only called NotePrinters and never ran the
    // start-up.
    MessageLists = TMessageLists();
    iPrintUtils_Finalize();
    PrintSystemLibrary = CupsLibraryName;
  }

  // The texts of kind 2 without their time stamps.
  std::vector<String> Kind2() const {
    std::vector<String> texts;
    for (int i = 0; i < kinds[2].Count(); ++i) {
      const String entry = kinds[2][i];
      const size_t dash = entry.find(u" - ");
      // The separator is three characters long, so the text starts at dash + 3. An entry without a
      // separator is kept whole and then shows up in the comparison.
      texts.push_back(dash == String::npos ? entry : entry.substr(dash + 3));
    }
    return texts;
  }
  // Counts what was filed under the kinds other than 2, so that a test can prove a message did not
  // land in the wrong list.
  int OtherMessages() const {
    int n = 0;
    for (size_t k = 0; k < kinds.size(); ++k)
      if (k != 2) n += kinds[k].Count();
    return n;
  }

  TStringList all;
  // The index is the message kind. SetUp loops over the size of MessageLists.Kinds, so this array
  // must not be shorter than that one.
  std::array<TStringList, 5> kinds;
};

std::vector<String> Names(const TStrings& list) {
  std::vector<String> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

}  // namespace

TEST(ReportSetUp, StartsClearedAndReadsEmpty) {
  TqarnReportSetUp setUp(nullptr);
  EXPECT_EQ(setUp.GetAsString(), u"");
  // -1 stands for a margin that is not set, because 0 is a valid margin and is written out as
  // 0.00.
  EXPECT_EQ(setUp.GetMarginLeft(), Currency(-1));
  EXPECT_EQ(setUp.GetMarginTop(), Currency(-1));
  EXPECT_FALSE(setUp.GetPreview() || setUp.GetSaveAsLink());

  // Every field is filled first, so that Clear has something to remove in each of them.
  setUp.SetAsString(u"Invoice;Reports|PrinterA;Tray2|1.5|2|T|Y");
  setUp.Clear();
  EXPECT_EQ(setUp.GetAsString(), u"");
  EXPECT_EQ(setUp.GetReportName(), u"");
  EXPECT_EQ(setUp.GetTray(), u"");
}

TEST(ReportSetUp, TextFormRoundTrips) {
  struct Case {
    const char16_t* written;
    const char16_t* read;
  };
  // The fields are name;folder, printer;tray, left margin, top margin, preview and save as link.
  // Empty fields at the end are cut along with their bars, while those in between keep theirs: in
  // "Invoice||abc|0|N|1" the margin abc and the False of N become empty, 0 becomes 0.00 and 1
  // becomes T, which gives "Invoice|||0.00||T".
  const Case cases[] = {
      {u"Invoice;Reports|PrinterA;Tray2|1.5|2|T|Y", u"Invoice;Reports|PrinterA;Tray2|1.50|2.00|T|T"},
      {u"Invoice;Reports||||T", u"Invoice;Reports||||T"},
      {u"Invoice", u"Invoice"},
      {u"Invoice|||||", u"Invoice"},
      {u"|PrinterA", u"|PrinterA"},
      {u";Reports", u";Reports"},
      {u"Invoice|;Tray2", u"Invoice|;Tray2"},
      {u"Invoice||abc|0|N|1", u"Invoice|||0.00||T"},  // an unreadable margin is not set
      {u"Invoice||-1|-2.345", u"Invoice|||-2.35"},     // -1 is "not set" itself
      {u"Invoice||||yes|false", u"Invoice||||T"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    TqarnReportSetUp setUp(nullptr);
    setUp.SetAsString(c.written);
    EXPECT_EQ(setUp.GetAsString(), c.read) << ToUtf8(c.written);
  }

  TqarnReportSetUp setUp(nullptr);
  setUp.SetAsString(u"Invoice;Reports|PrinterA;Tray2|1.5|2|T|Y");
  EXPECT_EQ(setUp.GetReportName(), u"Invoice");
  EXPECT_EQ(setUp.GetReportDir(), u"Reports");
  EXPECT_EQ(setUp.GetPrinter(), u"PrinterA");
  EXPECT_EQ(setUp.GetTray(), u"Tray2");
  // The raw form of Currency counts ten-thousandths, so 1.5 is 15000.
  EXPECT_EQ(setUp.GetMarginLeft(), Currency::FromRaw(15000));
  EXPECT_EQ(setUp.GetMarginTop(), Currency(2));
  EXPECT_TRUE(setUp.GetPreview());
  EXPECT_TRUE(setUp.GetSaveAsLink());

  // Missing fields read as empty, False or not set.
  setUp.SetAsString(u"Label");
  EXPECT_EQ(setUp.GetReportDir(), u"");
  EXPECT_EQ(setUp.GetPrinter(), u"");
  EXPECT_EQ(setUp.GetMarginLeft(), Currency(-1));
  EXPECT_FALSE(setUp.GetPreview());
}

TEST(ReportSetUp, PublishesItsSettings) {
  TqarnReportSetUp setUp(nullptr);
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(&setUp)) names.push_back(p->Name);
  // The comparison covers the order as well as the names, so moving a published property fails
  // here too.
  EXPECT_EQ(names, (std::vector<String>{u"ReportName", u"ReportDir", u"MarginLeft", u"MarginTop", u"Preview",
                                        u"SaveAsLink", u"Printer", u"Tray"}));
  SetFloatProp(&setUp, u"MarginLeft", 0.75);
  SetStrProp(&setUp, u"Tray", u"Manual");
  SetOrdProp(&setUp, u"Preview", 1);
  // Name, folder and printer are still empty, so only their separators remain. The unset top
  // margin leaves an empty field before the T of Preview, and the False of SaveAsLink at the end
  // is cut.
  EXPECT_EQ(setUp.GetAsString(), u"|;Manual|0.75||T");
  EXPECT_DOUBLE_EQ(GetFloatProp(&setUp, u"MarginTop"), -1);
}

TEST(ReportSetUp, SettingsRoundTripThroughAnIniFile) {
  // The process id keeps test runs that go on at the same time from sharing one file.
  const String path = TempFolder() + u"lumetrix-print-" + IntToStr(getpid()) + u".ini";
  {
    // The inner scope ends the writing object before another one opens the same path, so what is
    // loaded below comes from the file.
    TIniFile ini(path);
    TqarnReportSetUp saved(nullptr);
    saved.SetAsString(u"Invoice;Reports/|PrinterA;Tray2|1.5|2|T|Y");
    ini.WriteString(u"Invoice", u"ReportName", saved.GetAsString());
    // Separate keys override what the text form says; empty ones do not.
    ini.WriteString(u"Statement", u"ReportName", u"Statement.fr3");
    ini.WriteString(u"Statement", u"PrinterName", u"Front Desk");
    ini.WriteString(u"Statement", u"ReportDir", u"Monthly/");
    ini.WriteString(u"Statement", u"PrinterTray", u"");
    ini.WriteString(u"Statement", u"MarginLeft", u"0.5");
    // This is no number, so the margin must come out as not set and raise no error.
    ini.WriteString(u"Statement", u"MarginTop", u"wide");
    ini.WriteString(u"Statement", u"Preview", u"Yes");
    ini.WriteString(u"Statement", u"SaveAsLink", u"0");
  }
  TIniFile ini(path);
  TqarnReportSetUp loaded(nullptr);
  loaded.LoadFromIni(&ini, u"Invoice");
  EXPECT_EQ(loaded.GetAsString(), u"Invoice;Reports/|PrinterA;Tray2|1.50|2.00|T|T");

  // The same object is loaded a second time on purpose: Tray2, the top margin of 2 and the True of
  // SaveAsLink from the Invoice section must not survive.
  loaded.LoadFromIni(&ini, u"Statement");
  EXPECT_EQ(loaded.GetReportName(), u"Statement.fr3");
  EXPECT_EQ(loaded.GetReportDir(), u"Monthly/");
  EXPECT_EQ(loaded.GetPrinter(), u"Front Desk");
  EXPECT_EQ(loaded.GetTray(), u"");
  EXPECT_EQ(loaded.GetMarginLeft(), Currency::FromRaw(5000));
  EXPECT_EQ(loaded.GetMarginTop(), Currency(-1));
  EXPECT_TRUE(loaded.GetPreview());
  EXPECT_FALSE(loaded.GetSaveAsLink());

  // A section that is not there reads as cleared.
  loaded.LoadFromIni(&ini, u"Missing");
  EXPECT_EQ(loaded.GetAsString(), u"");
  DeleteFile(path);
}

TEST(ReportSetUp, ExpandedReportNameStartsFromTheProgramFolder) {
  // ProgramFolder is a global that start-up normally fills. It is set by hand here and cleared at
  // the end, so that other tests do not see this folder.
  ProgramFolder = u"/opt/lumetrix/bin/";
  struct Case {
    const char16_t* dir;
    const char16_t* name;
    const char16_t* expanded;
  };
  // A relative folder is appended to the program folder and then "." and ".." are resolved:
  // /opt/lumetrix/bin/../Reports/./ becomes /opt/lumetrix/Reports/. An absolute folder replaces
  // the program folder but is still resolved, so /srv/reports/../shared/ becomes /srv/shared/.
  const Case cases[] = {
      {u"Reports/", u"Invoice.fr3", u"/opt/lumetrix/bin/Reports/Invoice.fr3"},
      {u"", u"Invoice.fr3", u"/opt/lumetrix/bin/Invoice.fr3"},
      {u"../Reports/./", u"Invoice.fr3", u"/opt/lumetrix/Reports/Invoice.fr3"},
      {u"/srv/reports/../shared/", u"Invoice.fr3", u"/srv/shared/Invoice.fr3"},
      // A drive or a network share names its own place and is kept as written.
      {u"C:\\Reports\\", u"Invoice.fr3", u"C:\\Reports\\Invoice.fr3"},
      {u"\\\\server\\share\\", u"Invoice.fr3", u"\\\\server\\share\\Invoice.fr3"},
  };
  for (const Case& c : cases) {
    TqarnReportSetUp setUp(nullptr);
    setUp.SetReportDir(c.dir);
    setUp.SetReportName(c.name);
    EXPECT_EQ(setUp.ExpandedReportName(), c.expanded) << ToUtf8(c.dir);
  }
  ProgramFolder.clear();
}

TEST_F(PrintersTest, NotesTheDefaultPrinterAndCopiesTheList) {
  // The default is deliberately not the first printer, and its name contains a slash that must be
  // kept along with the part after it.
  NotePrinters(Answer({u"Office", u"Lab/duplex", u"Lab"}, 1));
  EXPECT_EQ(DefaultPrinterName(), u"Lab/duplex");
  ASSERT_NE(InstalledPrinters(), nullptr);
  EXPECT_EQ(Names(*InstalledPrinters()), (std::vector<String>{u"Office", u"Lab/duplex", u"Lab"}));
  EXPECT_TRUE(Kind2().empty());
  EXPECT_EQ(all.Count(), 0);
}

TEST_F(PrintersTest, FailuresGoToTheMessageListsAsKind2) {
  struct Case {
    TPrinterQuery answer;
    std::vector<String> messages;
    size_t printers;
  };
  TPrinterQuery failed;
  failed.Status = TPrintSystemStatus::Failed;
  failed.Error = u"The print system did not answer within 2000 ms";
  TPrinterQuery unavailable;
  // Status keeps the value a new query starts with. The error text is filled in to show that it is
  // not reported in this state, unlike the one of a failed query.
  unavailable.Error = u"libcups.so.2: cannot open shared object file";
  const Case cases[] = {
      // Printers, but none is the default: the name cannot be read.
      {Answer({u"Office", u"Lab"}, -1), {u"There is no default printer currently selected"}, 2},
      // No printer installed, or no print system at all: no error.
      {Answer({}, -1), {}, 0},
      {unavailable, {}, 0},
      {failed, {u"The print system did not answer within 2000 ms"}, 0},
  };
  for (const Case& c : cases) {
    // A default printer is noted first, so each case has to replace both the name and the list.
    // Messages of that step are dropped before the answer under test is noted.
    NotePrinters(Answer({u"stale"}, 0));
    kinds[2].Clear();
    NotePrinters(c.answer);
    EXPECT_EQ(DefaultPrinterName(), u"");
    EXPECT_EQ(Kind2(), c.messages);
    EXPECT_EQ(size_t(InstalledPrinters()->Count()), c.printers);
  }
  EXPECT_EQ(OtherMessages(), 0);
}

TEST_F(PrintersTest, StartUpWithoutAPrintSystemHasNoPrinters) {
  // A library that cannot be loaded stands for a machine without a print system. TearDown puts the
  // usual name back.
  PrintSystemLibrary = u"libcups-missing-for-this-test.so.2";
  iPrintUtils_Initialize();
  // Start-up takes the folder from the running executable. The slash at its end matters because
  // report folders are appended to it directly.
  EXPECT_EQ(ProgramFolder, ExtractFilePath(ExecutablePath()));
  EXPECT_EQ(EndsStr(u"/", ProgramFolder), true);
  ASSERT_NE(InstalledPrinters(), nullptr);
  EXPECT_EQ(InstalledPrinters()->Count(), 0);
  EXPECT_EQ(DefaultPrinterName(), u"");
  EXPECT_EQ(all.Count(), 0);

  iPrintUtils_Finalize();
  // After finalizing there is no list at all, whereas a start-up that finds no printers leaves an
  // empty one.
  EXPECT_EQ(InstalledPrinters(), nullptr);
  EXPECT_EQ(ProgramFolder, u"");

  // A library that is no print system is a failure worth noting.
  PrintSystemLibrary = u"libc.so.6";
  iPrintUtils_Initialize();
  EXPECT_EQ(InstalledPrinters()->Count(), 0);
  // The first entry is read next, so the test has to stop here if there is none. The C library
  // loads but has no cupsGetDests, and the message must name that function.
  ASSERT_EQ(Kind2().size(), 1u);
  EXPECT_NE(Kind2()[0].find(u"cupsGetDests"), String::npos) << ToUtf8(Kind2()[0]);
}
