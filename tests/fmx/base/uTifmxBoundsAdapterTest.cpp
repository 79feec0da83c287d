// The bounds adapter: its Bounds are the target's, a write moves the target at once, a rectangle
// animation under it moves and resizes the target, and it goes with the target.
#include "fmx/base/uTifmxBoundsAdapter.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TRectF;

// Fixture with one rectangle that the root owns and that each test wraps in an adapter of its own.
class BoundsAdapterTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({400, 300});
    target = Create<fmx::TRectangle>(root.get());
    // SetBounds takes left, top, width and height, while TRectF takes left, top, right and bottom,
    // so these numbers read back as {10, 20, 40, 60}.
    target->SetBounds(10, 20, 30, 40);
    target->SetParent(root.get());
  }

  fmx::TRectangle* target = nullptr;
};

TEST_F(BoundsAdapterTest, ATargetIsRequired) {
  EXPECT_EQ(ErrorText<EArgumentNilException>([&] { Create<TifmxBoundsAdapter>(root.get(), nullptr); }),
            u"TifmxBoundsAdapter target must not be nil");
}

TEST_F(BoundsAdapterTest, BoundsAreTheTargetsAndAWriteMovesItAtOnce) {
  auto* adapter = Create<TifmxBoundsAdapter>(root.get(), target);
  EXPECT_EQ(adapter->Parent(), target);
  EXPECT_EQ(adapter->Target(), target);
  EXPECT_EQ(adapter->Bounds().Rect(), (TRectF{10, 20, 40, 60}));

  // Read afresh after the target moved; reading does not write the target.
  int resizes = 0;
  target->OnResize = [&](TObject*) { ++resizes; };
  target->SetBounds(5, 6, 50, 60);
  // The move above also changes the size, which may raise OnResize; the count restarts so that it
  // measures just the read.
  resizes = 0;
  EXPECT_EQ(adapter->Bounds().Rect(), (TRectF{5, 6, 55, 66}));
  EXPECT_EQ(resizes, 0);

  adapter->Bounds().SetRect({100, 50, 180, 90});
  EXPECT_EQ(target->BoundsRect(), (TRectF{100, 50, 180, 90}));
  // Writing one edge keeps the other three: with right still at 180, the width grows from 80 to
  // 90.
  adapter->Bounds().SetLeft(90);
  EXPECT_EQ(target->BoundsRect(), (TRectF{90, 50, 180, 90}));
}

TEST_F(BoundsAdapterTest, ARectangleAnimationUnderItMovesAndResizesTheTarget) {
  auto* adapter = Create<TifmxBoundsAdapter>(root.get(), target);
  auto* animation = Create<fmx::TRectAnimation>(adapter);
  // The animation looks up its property name on its parent, so the parent has to be the adapter,
  // not the target.
  animation->SetParent(adapter);
  animation->SetPropertyName(u"Bounds");
  animation->SetStartValue({0, 0, 100, 100});
  animation->SetStopValue({100, 100, 300, 200});
  animation->SetDuration(0.2f);
  animation->Start();
  // Half of the 200 ms has passed. The checks take open ranges, so they don't depend on the exact
  // midpoint.
  ui->Advance(100);
  const TRectF half = target->BoundsRect();
  EXPECT_GT(half.Left, 0);
  EXPECT_LT(half.Left, 100);
  EXPECT_GT(half.Width(), 100);
  EXPECT_LT(half.Width(), 200);
  ui->Settle();
  EXPECT_EQ(target->BoundsRect(), (TRectF{100, 100, 300, 200}));
}

TEST_F(BoundsAdapterTest, ItGoesWithItsTarget) {
  // Without an owner the adapter's end can come only through its target, and the weak reference
  // shows it.
  TWeak<TifmxBoundsAdapter> adapter = Create<TifmxBoundsAdapter>(nullptr, target);
  ASSERT_TRUE(adapter.Get());
  target->Free();
  EXPECT_EQ(adapter.Get(), nullptr);
}

}  // namespace
