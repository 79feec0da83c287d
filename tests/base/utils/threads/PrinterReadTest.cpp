// The printer read on a thread of its own, against a stand-in print system that answers after a
// pause: every start reads the printers once, and whatever comes first to them (a reader, the
// loop's note of the answer, or the shut-down) has this start's list and messages.
#include <gtest/gtest.h>

#include <chrono>

#include "base/utils/bUtils.h"
#include "base/utils/iPrintUtils.h"
#include "platform/os/OsLibrary.h"
#include "platform/rtl/SysThreads.h"

namespace {

// Copies the names out, so the comparison doesn't depend on the list living on.
std::vector<String> Names(const TStrings& list) {
  std::vector<String> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
  return names;
}

class PrinterReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    String error;
    fLibrary = OsLoadLibrary(FromUtf8(LUMETRIX_FAKE_CUPS), error);
    // A failure here still runs TearDown, which is why that checks the switch for null before
    // calling it.
    ASSERT_NE(fLibrary, nullptr) << ToUtf8(error);
    fReads = reinterpret_cast<int (*)()>(OsGetProcAddress(fLibrary, u"FakeCupsReads", error));
    fSetDefault = reinterpret_cast<void (*)(int)>(OsGetProcAddress(fLibrary, u"FakeCupsSetDefault", error));
    ASSERT_TRUE(fReads && fSetDefault) << ToUtf8(error);
    PrintSystemLibrary = FromUtf8(LUMETRIX_FAKE_CUPS);
    // Messages of this kind go straight to the fixture's list, which the global structure points
    // to without owning.
    MessageLists.Kinds[2] = &fKind2;
  }
  void TearDown() override {
    // Comes first, because the read may still be running and would otherwise write to a list or
    // call a library that is gone.
    iPrintUtils_Finalize();
    MessageLists = TMessageLists();
    PrintSystemLibrary = CupsLibraryName;
    if (fSetDefault) fSetDefault(1);
    OsFreeLibrary(fLibrary);
  }

  TLibHandle fLibrary = nullptr;
  int (*fReads)() = nullptr;
  void (*fSetDefault)(int) = nullptr;
  TStringList fKind2;
};

TEST_F(PrinterReadTest, EveryStartReadsThePrintersOnceAndWhateverComesFirstHasThem) {
  enum class TFirst { Reader, TheLoop, ShutDown };
  struct TCase {
    const char* Name;
    bool StartedAfterTheFirstFrame;
    TFirst First;
    bool HasDefault;  // without one, the read has a message to add
  };
  const TCase cases[] = {
      {"read at once after the first frame", true, TFirst::Reader, true},
      {"read before anything started the read", false, TFirst::Reader, true},
      {"a message read before the printers", true, TFirst::Reader, false},
      {"noted by the loop before anything reads", true, TFirst::TheLoop, false},
      {"nothing reads before the shut-down", true, TFirst::ShutDown, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fSetDefault(c.HasDefault);
    fKind2.Clear();
    // The library's counter runs on through all the cases, so each one looks at the difference.
    const int readsBefore = fReads();
    iPrintUtils_Initialize();
    if (c.StartedAfterTheFirstFrame) StartReadingPrinters();
    const int messages = c.HasDefault ? 0 : 1;
    switch (c.First) {
      case TFirst::Reader:
        // With a default printer nothing is awaited here, so InstalledPrinters below must do the
        // waiting, and start the read if nobody has. A look at the message list does not wait,
        // hence the explicit call.
        if (!c.HasDefault) {
          AwaitPrinters();
          EXPECT_EQ(fKind2.Count(), messages);
        }
        break;
      case TFirst::TheLoop: {
        // The loop ends when a message arrives, so this case has to run without a default printer.
        // Twenty seconds is a cap, not the usual wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fKind2.Count() == 0 && std::chrono::steady_clock::now() < deadline) CheckSynchronize(20);
        EXPECT_EQ(fKind2.Count(), messages) << "the loop notes the answer without being asked";
        break;
      }
      case TFirst::ShutDown:
        // The shut-down waits for the read and adds its message. The list is gone afterwards, so
        // the case skips the checks below.
        iPrintUtils_Finalize();
        EXPECT_EQ(fReads(), readsBefore + 1);
        EXPECT_EQ(fKind2.Count(), messages) << "the read's message is added before the shut-down ends";
        EXPECT_EQ(InstalledPrinters(), nullptr);
        continue;
    }
    const TStringList* printers = InstalledPrinters();
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(Names(*printers), (std::vector<String>{u"Office", u"Lab"}));
    EXPECT_EQ(DefaultPrinterName(), c.HasDefault ? u"Lab" : u"");
    EXPECT_EQ(fKind2.Count(), messages);
    EXPECT_EQ(fReads(), readsBefore + 1);
    // A second look after the shut-down shows that it neither reads the printers again nor repeats
    // the message.
    iPrintUtils_Finalize();
    EXPECT_EQ(fReads(), readsBefore + 1);
    EXPECT_EQ(fKind2.Count(), messages);
  }
}

}  // namespace
