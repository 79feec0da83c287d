// Timers on the virtual clock: when they are due, what restarts the wait, the order of several,
// handlers that free or re-arm timers, and errors from handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxTimer.h"

namespace fmx {
namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<THeadlessPlatform>();
    clock = platform.get();
    saved = SetPlatform(std::move(platform));
    owner = Create<TFmxObject>(nullptr);
  }
  void TearDown() override {
    FreeAndNil(owner);
    EXPECT_EQ(NextTimerDueInMs(), -1);  // every timer died with its owner
    SetPlatform(std::move(saved));
  }

  // A timer that writes its name into `fired` when it fires.
  TTimer* NewTimer(const std::string& name, unsigned interval) {
    auto* t = Create<TTimer>(owner);
    t->SetInterval(interval);
    t->OnTimer = [this, name](TObject*) { fired.push_back(name); };
    return t;
  }
  void Advance(int ms) {
    clock->Advance(std::uint64_t(ms));
    FireDueTimers();
  }

  THeadlessPlatform* clock = nullptr;
  std::unique_ptr<IPlatform> saved;
  TFmxObject* owner = nullptr;
  std::vector<std::string> fired;
};

TEST_F(TimerTest, ArmedByDefaultAndDueAfterTheInterval) {
  auto* t = NewTimer("t", 1000);
  EXPECT_TRUE(t->Enabled());
  EXPECT_TRUE(t->Armed());
  EXPECT_EQ(NextTimerDueInMs(), 1000);
  Advance(999);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(NextTimerDueInMs(), 1);
  Advance(1);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(NextTimerDueInMs(), 1000);
}

TEST_F(TimerTest, ALateCallFiresOnceAndWaitsAWholeIntervalFromNow) {
  NewTimer("t", 100);
  clock->Advance(350);
  EXPECT_EQ(NextTimerDueInMs(), 0);
  FireDueTimers();
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(NextTimerDueInMs(), 100);
  FireDueTimers();
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, DisablingOrANewIntervalRestartsTheWait) {
  auto* t = NewTimer("t", 1000);
  clock->Advance(600);
  t->SetEnabled(false);
  EXPECT_FALSE(t->Armed());
  EXPECT_EQ(NextTimerDueInMs(), -1);
  t->SetEnabled(true);
  EXPECT_EQ(NextTimerDueInMs(), 1000);

  clock->Advance(600);
  t->SetInterval(1000);  // the same interval: nothing changes
  EXPECT_EQ(NextTimerDueInMs(), 400);
  t->SetInterval(500);
  EXPECT_EQ(NextTimerDueInMs(), 500);

  t->SetInterval(0);
  EXPECT_FALSE(t->Armed());
  EXPECT_EQ(NextTimerDueInMs(), -1);
  Advance(5000);
  EXPECT_TRUE(fired.empty());
}

TEST_F(TimerTest, DueTimersFireInDueOrder) {
  NewTimer("slow", 300);
  NewTimer("fast", 100);
  NewTimer("middle", 200);
  NewTimer("fast2", 100);  // due with "fast": armed later, fires later
  Advance(300);
  EXPECT_EQ(fired, (std::vector<std::string>{"fast", "fast2", "middle", "slow"}));
}

TEST_F(TimerTest, HandlersMayFreeOrReArmTimers) {
  auto* first = NewTimer("first", 100);
  auto* second = NewTimer("second", 100);
  auto* third = NewTimer("third", 100);
  first->OnTimer = [&](TObject*) {
    fired.push_back("first");
    second->Free();  // due in the same call: it does not fire
    first->Free();   // and itself
  };
  third->OnTimer = [&](TObject*) {
    fired.push_back("third");
    third->SetEnabled(false);
    third->SetEnabled(true);
  };
  Advance(100);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(NextTimerDueInMs(), 100);
  EXPECT_EQ(owner->ComponentCount(), 1);
}

TEST_F(TimerTest, AnExceptionFromAHandlerPropagatesAndTheTimerStaysArmed) {
  auto* failing = NewTimer("failing", 100);
  NewTimer("later", 150);
  failing->OnTimer = [&](TObject*) {
    fired.push_back("failing");
    throw EInvalidOp(u"handler failed");
  };
  clock->Advance(200);
  EXPECT_THROW(FireDueTimers(), EInvalidOp);
  EXPECT_EQ(fired, (std::vector<std::string>{"failing"}));
  EXPECT_TRUE(failing->Armed());
  EXPECT_EQ(failing->DueMs(), clock->NowMs() + 100);
  // The timer behind it is still due and fires at the next call.
  FireDueTimers();
  EXPECT_EQ(fired, (std::vector<std::string>{"failing", "later"}));
}

TEST_F(TimerTest, NotArmedWhileLoading) {
  auto* t = NewTimer("t", 100);
  owner->BeginLoading();
  t->SetEnabled(false);
  t->SetEnabled(true);
  EXPECT_FALSE(t->Armed());
  clock->Advance(50);
  owner->EndLoading();
  EXPECT_TRUE(t->Armed());
  EXPECT_EQ(NextTimerDueInMs(), 100);
}

}  // namespace
}  // namespace fmx
