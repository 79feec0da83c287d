// Test outputs for the logger: one that records what it is given and lets a test wait until the
// worker has passed a given number of lines (no sleeping), one that holds the worker inside
// Write, and a guard that aborts a test that hangs instead of blocking the whole run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "base/utils/uTiLogger.h"

namespace loggertest {

using namespace std::chrono_literals;

// Long enough for a loaded machine under a sanitizer; only a hang ever reaches it.
constexpr auto kDeliveryTimeout = 60s;

struct TCaptured {
  TiLogLevel Level;
  std::uint64_t Tags;
  String Line;
};

class TCapturingOutput : public TInterfacedObject, public IiLoggerOutput {
 public:
  void Write(const TiLogMessage& aMessage, const String& aLine) override {
    {
      std::lock_guard<std::mutex> guard(fLock);
      fItems.push_back({aMessage.Level, aMessage.Tags, aLine});
    }
    fChanged.notify_all();
  }

  // True once at least count lines arrived.
  bool WaitForCount(size_t count) {
    std::unique_lock<std::mutex> lock(fLock);
    return fChanged.wait_for(lock, kDeliveryTimeout, [&] { return fItems.size() >= count; });
  }
  // True once the latest line ends with the text.
  bool WaitForLastLineEnding(const String& text) {
    std::unique_lock<std::mutex> lock(fLock);
    return fChanged.wait_for(lock, kDeliveryTimeout, [&] {
      const String& last = fItems.empty() ? String() : fItems.back().Line;
      return last.size() >= text.size() && last.compare(last.size() - text.size(), text.size(), text) == 0;
    });
  }
  std::vector<TCaptured> Items() {
    std::lock_guard<std::mutex> guard(fLock);
    return fItems;
  }
  std::vector<String> Lines() {
    std::vector<String> lines;
    for (const TCaptured& c : Items()) lines.push_back(c.Line);
    return lines;
  }
  // The text after "] " of each line.
  std::vector<String> Texts() {
    std::vector<String> texts;
    for (const String& line : Lines()) texts.push_back(line.substr(line.find(u"] ") + 2));
    return texts;
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  std::vector<TCaptured> fItems;
};

// Holds the worker inside Write until released; tells the test when the worker got there.
class TBlockingOutput : public TInterfacedObject, public IiLoggerOutput {
 public:
  void Write(const TiLogMessage&, const String&) override {
    if (fBlocked) return;  // only the first line blocks
    fBlocked = true;
    fEntered.SetEvent();
    fRelease.WaitFor();
  }
  bool WaitUntilEntered() { return fEntered.WaitFor(unsigned(kDeliveryTimeout / 1ms)) == wrSignaled; }
  void Release() { fRelease.SetEvent(); }

 private:
  bool fBlocked = false;  // the worker's own
  TEvent fEntered{true, false};
  TEvent fRelease{true, false};
};

// Aborts the process when the guarded scope does not end in time: a deadlock would otherwise hang
// the test run rather than fail it.
class THangGuard {
 public:
  THangGuard(std::chrono::milliseconds limit, const char* what)
      : fThread([this, limit, what] {
          std::unique_lock<std::mutex> lock(fLock);
          if (!fDone.wait_for(lock, limit, [this] { return fFinished; })) {
            std::fprintf(stderr, "Hang: %s did not finish within %lld ms\n", what,
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~THangGuard() {
    {
      std::lock_guard<std::mutex> guard(fLock);
      fFinished = true;
    }
    fDone.notify_all();
    fThread.join();
  }

 private:
  std::mutex fLock;
  std::condition_variable fDone;
  bool fFinished = false;
  std::thread fThread;  // last: starts once the members above exist
};

// The logger unit's registry for the tests of one suite.
class TLoggerUnitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { uTiLogger_Initialize(); }
  static void TearDownTestSuite() { uTiLogger_Finalize(); }
};

template <class T>
IPtr<T> New() {
  return IPtr<T>(Create<T>());
}

}  // namespace loggertest
