// The UI test driver: settling the queue and animations, time with timers, the keys Type gives,
// clicks that stay single, and renderings.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/rtl/SysThreads.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx::inputtest {
namespace {

// The tree is declared first because the driver is built from its root; members are destroyed in
// reverse, so the driver also goes before the tree.
class DriverTest : public ::testing::Test {
 protected:
  TProbeTree tree;
  TUiDriver ui{tree.Root()};
};

TEST_F(DriverTest, UsesAHeadlessPlatform) {
  // The cast gives null for any other kind of platform, so this also proves that the global
  // platform is the very object the driver uses.
  EXPECT_EQ(&ui.Platform(), dynamic_cast<THeadlessPlatform*>(&Platform()));
}

TEST_F(DriverTest, SettleRunsQueuedWorkAndWhatItQueues) {
  std::vector<int> ran;
  TThread::ForceQueue([&] {
    ran.push_back(1);
    TThread::ForceQueue([&] { ran.push_back(2); });
  });
  ui.Settle();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(CheckSynchronize(0));
}

// Queues itself again every time it runs, while `on` holds.
struct TRunaway {
  // Shared by each queued copy, so the test can stop the chain from outside.
  std::shared_ptr<bool> on;
  void operator()() const {
    if (*on) TThread::ForceQueue(TRunaway{on});
  }
};

TEST_F(DriverTest, SettleFailsOnAQueueThatNeverEmpties) {
  auto on = std::make_shared<bool>(true);
  TThread::ForceQueue(TRunaway{on});
  try {
    ui.Settle();
    ADD_FAILURE() << "Settle returned";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"The main-thread queue does not settle");
  }
  *on = false;
  // With the flag cleared, the copy still waiting runs once without queuing another, so this loop
  // ends with the queue empty.
  while (CheckSynchronize(0)) {
  }
}

TEST_F(DriverTest, SettleRunsAnimationsToTheirEnd) {
  TProbe* a = tree.Add("A", {0, 0, 10, 10});
  const std::uint64_t start = ui.Platform().NowMs();
  TAnimator::AnimateFloat(a, u"Opacity", 0.25f, 0.2f);
  ui.Settle();
  EXPECT_FLOAT_EQ(a->Opacity(), 0.25f);
  EXPECT_FALSE(TAnimator::HasRunningAnimations());
  EXPECT_GE(ui.Platform().NowMs() - start, 200u);
  // The animation lasts 0.2 s, or 200 ms, but the clock moves in frames and may pass the end, by
  // less than two of them.
  EXPECT_LT(ui.Platform().NowMs() - start, 200u + 2 * TUiDriver::FrameMs);
}

TEST_F(DriverTest, SettleGivesUpOnAnAnimationLongerThanAMinute) {
  TProbe* a = tree.Add("A", {0, 0, 10, 10});
  TAnimator::AnimateFloat(a, u"Opacity", 0, 120);
  EXPECT_THROW(ui.Settle(), EInvalidOperation);
  // Freeing the control must take its unfinished animation with it, or the animation would stay
  // behind for later code.
  a->Free();
  EXPECT_FALSE(TAnimator::HasRunningAnimations());
}

TEST_F(DriverTest, AdvanceFiresTimersAtTheirDueTimes) {
  const std::uint64_t start = ui.Platform().NowMs();
  std::vector<std::uint64_t> fired;
  auto* timer = Create<TTimer>(&tree.Root());
  timer->SetInterval(100);
  timer->OnTimer = [&](TObject*) { fired.push_back(ui.Platform().NowMs() - start); };
  timer->SetEnabled(true);

  ui.Advance(250);

  // Each entry is the clock as the handler saw it, so time must stop at 100 and 200 on its way and
  // not jump to 250 at once. The third tick would be due at 300.
  EXPECT_EQ(fired, (std::vector<std::uint64_t>{100, 200}));
  EXPECT_EQ(ui.Platform().NowMs() - start, 250u);
}

TEST_F(DriverTest, TypeGivesTheKeysAKeyboardWould) {
  TProbe* edit = tree.AddFocusable("E");
  edit->SetFocus();
  // Drops what focusing the control logged, so only the typing is left to examine.
  tree.Log.clear();

  ui.Type(u"aZ7 .,-+\u00e9");

  TLog keys;
  // The prefix "key:" does not match "keyup:" lines, which are counted separately below. Typing
  // 'a' gives key 65 with character 97, '+' needs shift on key 187, and the accented letter has no
  // key of its own, so its code is 0.
  for (const std::string& line : tree.Log)
    if (line.rfind("key:", 0) == 0) keys.push_back(line);
  // key:<control>:<vk>:<character>:<shift>
  EXPECT_EQ(keys, (TLog{"key:E:65:97:0", "key:E:90:90:1", "key:E:55:55:0", "key:E:32:32:0", "key:E:190:46:0",
                        "key:E:188:44:0", "key:E:189:45:0", "key:E:187:43:1", "key:E:0:233:0"}));
  EXPECT_EQ(std::count_if(tree.Log.begin(), tree.Log.end(),
                          [](const std::string& l) { return l.rfind("keyup:", 0) == 0; }),
            9);
}

TEST_F(DriverTest, PressAndTabGoThroughTheRoot) {
  TProbe* a = tree.AddFocusable("A");
  TProbe* b = tree.AddFocusable("B");
  ui.Tab();
  EXPECT_EQ(ui.Focused(), a);
  ui.Tab();
  EXPECT_EQ(ui.Focused(), b);
  ui.Tab(true);
  EXPECT_EQ(ui.Focused(), a);
  tree.Log.clear();
  // The keypad plus has its own code, 107, where a typed '+' gives 187; the character, 43, is the
  // same for both.
  ui.Press(vk::Add, {}, u'+', true);
  EXPECT_EQ(tree.Log.front(), "key:A:107:43:0");
  EXPECT_TRUE(a->KeypadAtKeyDown);
}

TEST_F(DriverTest, ClicksStaySingleAndDoubleClickPairs) {
  TProbe* a = tree.AddFocusable("A");
  int clicks = 0, doubles = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  a->OnDblClick = [&](TObject*) { ++doubles; };

  // Two clicks on one spot with no pause could pair into a double click; the driver has to keep
  // them apart.
  ui.Click(*a);
  ui.Click(*a);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(doubles, 0);
  EXPECT_EQ(ui.Focused(), a) << "a click focuses a focusable control";

  ui.DoubleClick(*a);
  EXPECT_EQ(doubles, 1);
}

TEST_F(DriverTest, HoverLeaveAndWheel) {
  TProbe* a = tree.Add("A", {10, 10, 60, 60});
  a->HandlesWheel = true;
  ui.Hover(*a);
  EXPECT_TRUE(a->IsMouseOver());
  // (35,35) is the centre of the control in root coordinates; the platform keeps the mouse in
  // screen coordinates, hence the conversion.
  EXPECT_EQ(ui.Platform().MousePos(), tree.Root().ClientToScreen({35, 35}));
  ui.Leave();
  EXPECT_FALSE(a->IsMouseOver());
  tree.Log.clear();
  ui.Wheel(*a, 120);
  EXPECT_EQ(tree.Log.back(), "wheel:A");
}

TEST_F(DriverTest, RenderPaintsTheFrameAndSingleControls) {
  tree.Root().SetSceneScale(2);
  TProbe* a = tree.Add("A", {30, 40, 50, 50});  // 20 x 10 at (30, 40)
  a->OnPaint = [](TObject*, TCanvas& canvas, const TRectF& r) {
    canvas.Fill().SetColor(0xFFFF0000u);
    canvas.FillRect(r, 0, 0, AllCorners, 1);
  };

  TBitmap frame = ui.Render();
  EXPECT_EQ(frame.Width(), 640 * 2);
  // At scale 2 the control's corner (30,40) falls on pixel (60,80), so (61,81) is just inside it.
  // Rendered alone, its 20 x 10 units become 40 x 20 pixels, with (39,19) as the last one.
  EXPECT_EQ(frame.Pixel(61, 81), 0xFFFF0000u);
  EXPECT_EQ(frame.Pixel(10, 10), 0xFFFFFFFFu) << "the root's fill";

  TBitmap alone = ui.Render(*a);
  EXPECT_EQ(alone.Width(), 40);
  EXPECT_EQ(alone.Height(), 20);
  EXPECT_EQ(alone.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(alone.Pixel(39, 19), 0xFFFF0000u);
}

}  // namespace
}  // namespace fmx::inputtest
