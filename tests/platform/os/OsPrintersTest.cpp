// The printer query: loading the print system, reading its destinations, bounding the wait.
#include "platform/os/OsPrinters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// A stand-in for the print system's two entry points; the destinations it hands out and what
// it was given back.
struct FakeCups {
  static inline std::mutex lock;
  static inline std::condition_variable changed;
  static inline std::vector<OsCups::TDest> dests;
  static inline bool block = false;  // getDests waits until released
  static inline bool freed = false;
  static inline int freedCount = -1;
  static inline const OsCups::TDest* freedDests = nullptr;

  static void Reset() {
    std::lock_guard<std::mutex> guard(lock);
    dests.clear();
    block = false;
    freed = false;
    freedCount = -1;
    freedDests = nullptr;
  }
  static int GetDests(OsCups::TDest** out) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [] { return !block; });
    *out = dests.empty() ? nullptr : dests.data();
    return int(dests.size());
  }
  static void FreeDests(int count, OsCups::TDest* given) {
    std::lock_guard<std::mutex> guard(lock);
    freed = true;
    freedCount = count;
    freedDests = given;
    changed.notify_all();
  }
  static void Release() {
    std::lock_guard<std::mutex> guard(lock);
    block = false;
    changed.notify_all();
  }
  static bool WaitFreed() {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(10), [] { return freed; });
  }
};

char* Text(const char* s) { return const_cast<char*>(s); }

class PrinterQueryTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeCups::Reset(); }
  // A worker that was handed destinations reads them until it frees them; it must be done before
  // the next test replaces them.
  void TearDown() override {
    FakeCups::Release();
    bool handedOut;
    {
      std::lock_guard<std::mutex> guard(FakeCups::lock);
      handedOut = !FakeCups::dests.empty();
    }
    if (handedOut) FakeCups::WaitFreed();
  }
};

}  // namespace

TEST_F(PrinterQueryTest, NamesInstancesAndTheDefault) {
  FakeCups::dests = {{Text("Office"), nullptr, 0, 0, nullptr},
                     {Text("Lab"), Text("duplex"), 1, 0, nullptr},
                     {Text("Lab"), nullptr, 1, 0, nullptr},  // a second mark does not move the default
                     {Text("Caf\xC3\xA9"), nullptr, 0, 0, nullptr},
                     {nullptr, nullptr, 0, 0, nullptr}};
  const TPrinterQuery q = OsCups::QueryDests(&FakeCups::GetDests, &FakeCups::FreeDests, 5000);
  EXPECT_EQ(q.Status, TPrintSystemStatus::Answered);
  EXPECT_EQ(q.Names, (std::vector<String>{u"Office", u"Lab/duplex", u"Lab", u"Caf\u00E9"}));
  EXPECT_EQ(q.DefaultIndex, 1);
  ASSERT_TRUE(FakeCups::WaitFreed());
  EXPECT_EQ(FakeCups::freedCount, 5);
  EXPECT_EQ(FakeCups::freedDests, FakeCups::dests.data());
}

TEST_F(PrinterQueryTest, NoDestinationsIsAnEmptyAnswer) {
  const TPrinterQuery q = OsCups::QueryDests(&FakeCups::GetDests, &FakeCups::FreeDests, 5000);
  EXPECT_EQ(q.Status, TPrintSystemStatus::Answered);
  EXPECT_TRUE(q.Names.empty());
  EXPECT_EQ(q.DefaultIndex, -1);
  std::lock_guard<std::mutex> guard(FakeCups::lock);
  EXPECT_FALSE(FakeCups::freed);  // nothing was handed out, so nothing is given back
}

TEST_F(PrinterQueryTest, APrintSystemThatDoesNotAnswerIsLeftBehind) {
  FakeCups::dests = {{Text("Remote"), nullptr, 1, 0, nullptr}};
  FakeCups::block = true;
  const TPrinterQuery q = OsCups::QueryDests(&FakeCups::GetDests, &FakeCups::FreeDests, 50);
  EXPECT_EQ(q.Status, TPrintSystemStatus::Failed);
  EXPECT_EQ(q.Error, u"The print system did not answer within 50 ms");
  EXPECT_TRUE(q.Names.empty());
  // The late answer is still freed.
  FakeCups::Release();
  ASSERT_TRUE(FakeCups::WaitFreed());
  EXPECT_EQ(FakeCups::freedCount, 1);
}

TEST(PrinterQuery, WithoutThePrintSystemLibrary) {
  const TPrinterQuery missing = OsQueryPrinters(u"libcups-missing-for-this-test.so.2");
  EXPECT_EQ(missing.Status, TPrintSystemStatus::Unavailable);
  EXPECT_TRUE(missing.Names.empty());
  EXPECT_NE(missing.Error.find(u"libcups-missing-for-this-test.so.2"), String::npos) << ToUtf8(missing.Error);

  const TPrinterQuery empty = OsQueryPrinters(u"");
  EXPECT_EQ(empty.Status, TPrintSystemStatus::Unavailable);

  // A library that is not a print system lacks the entry points.
  const TPrinterQuery wrong = OsQueryPrinters(u"libc.so.6");
  EXPECT_EQ(wrong.Status, TPrintSystemStatus::Failed);
  EXPECT_NE(wrong.Error.find(u"cupsGetDests"), String::npos) << ToUtf8(wrong.Error);
  EXPECT_TRUE(wrong.Names.empty());
}
