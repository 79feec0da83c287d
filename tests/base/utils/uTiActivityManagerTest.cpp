#include "base/utils/uTiActivityManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysThreads.h"

namespace {

// "Now" pinned to a settable instant; the idle clock is the real monotonic one.
class ActivityClock : public ::testing::Test {
 protected:
  void SetUp() override {
    SetNowOverride([this] { return FNow; });
    FNow = EncodeDateTime(2024, 3, 5, 9, 0, 0, 0);
    uTiActivityManager_Initialize();
  }
  void TearDown() override {
    while (UserActivityPauseCount() > 0) ResumeUserActivity();
    SetNowOverride(nullptr);
  }

  // Long enough to tell a restarted idle clock from one that kept running.
  static constexpr int kIdleMs = 30;
  static void StayIdle() { std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs)); }

  // Notes activity and checks that the idle clock restarted: it cannot have run longer than a
  // stopwatch started just before, however slow the machine.
  static void NoteAndExpectRestart() {
    const TStopwatch before = TStopwatch::StartNew();
    NoteUserActivity();
    const std::int64_t idle = UserIdleMilliseconds();
    EXPECT_LE(idle, before.ElapsedMilliseconds());
  }

  TDateTime FNow = 0;
};

}  // namespace

TEST_F(ActivityClock, StartUpNotesTheFirstActivity) {
  EXPECT_EQ(LastUserActivityTime(), EncodeDateTime(2024, 3, 5, 9, 0, 0, 0));
  EXPECT_EQ(UserActivityPauseCount(), 0);
}

TEST_F(ActivityClock, NotingRestartsTheIdleClock) {
  StayIdle();
  EXPECT_GE(UserIdleMilliseconds(), kIdleMs);
  FNow = EncodeDateTime(2024, 3, 5, 9, 15, 0, 0);
  NoteAndExpectRestart();
  EXPECT_EQ(LastUserActivityTime(), EncodeDateTime(2024, 3, 5, 9, 15, 0, 0));
}

TEST_F(ActivityClock, NothingIsNotedWhilePaused) {
  PauseUserActivity();
  PauseUserActivity();
  StayIdle();
  FNow = EncodeDateTime(2024, 3, 5, 10, 0, 0, 0);
  NoteUserActivity();
  ResumeUserActivity();
  NoteUserActivity();  // still paused once
  EXPECT_GE(UserIdleMilliseconds(), kIdleMs);
  EXPECT_EQ(LastUserActivityTime(), EncodeDateTime(2024, 3, 5, 9, 0, 0, 0));

  ResumeUserActivity();
  NoteAndExpectRestart();
  EXPECT_EQ(LastUserActivityTime(), EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
}

TEST_F(ActivityClock, ResumingWithoutPauseRaises) {
  EXPECT_THROW(ResumeUserActivity(), EInvalidOperation);
  EXPECT_EQ(UserActivityPauseCount(), 0);
}
