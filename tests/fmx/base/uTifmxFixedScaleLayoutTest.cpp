// The fixed-scale layout: children laid out in the layout's size divided by the scale, drawn and
// hit-tested scaled, the matrix reported as the identity near 1, and scales it refuses.
#include "fmx/base/uTifmxFixedScaleLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using namespace fmx;

constexpr TAlphaColor Red = 0xFFFF0000u, White = 0xFFFFFFFFu;

// The layout stands at (20, 20) and is 300 x 300 unless a test resizes it. Expected screen
// positions are therefore 20 plus the layout units times the scale.
class TifmxFixedScaleLayoutTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({400, 400});
    layout = Create<TifmxFixedScaleLayout>(root.get());
    layout->SetBounds(20, 20, 300, 300);
    layout->SetParent(root.get());
  }
  TRectangle* Block(float x, float y, float w, float h) {
    auto* block = Create<TRectangle>(root.get());
    block->SetBounds(x, y, w, h);
    block->Fill().SetColor(Red);
    // No outline, so the block is plain red up to its edges and the pixel checks near them are
    // exact.
    block->Stroke().SetKind(TBrushKind::None);
    block->SetParent(layout);
    return block;
  }

  TifmxFixedScaleLayout* layout = nullptr;
};

TEST_F(TifmxFixedScaleLayoutTest, ChildrenAreLaidOutForTheUnscaledSizeAndShownScaled) {
  EXPECT_EQ(layout->ChildrenScale(), 1);
  EXPECT_FALSE(layout->HitTest());
  layout->SetSize({200, 100});
  layout->Padding().SetRect({5, 5, 5, 5});
  TRectangle* client = Block(0, 0, 10, 10);
  client->SetAlign(TAlignLayout::Client);
  TRectangle* contents = Block(0, 0, 10, 10);
  contents->SetAlign(TAlignLayout::Contents);
  // Set after the children are in place, so the change of scale itself has to lay them out again.
  // The size 200 x 100 divided by 2 gives 100 x 50 units. The client child loses 5 on each side,
  // and its left edge shows at 20 + 5 * 2 = 30, its right at 20 + 95 * 2 = 210.
  layout->SetChildrenScale(2);
  EXPECT_EQ(client->BoundsRect(), (TRectF{5, 5, 95, 45})) << "in 100 x 50 units, less the padding";
  EXPECT_EQ(contents->BoundsRect(), (TRectF{0, 0, 100, 50}));
  EXPECT_EQ(client->AbsoluteRect(), (TRectF{30, 30, 210, 110})) << "twice as large";
  EXPECT_EQ(contents->AbsoluteRect(), (TRectF{20, 20, 220, 120})) << "filling the layout";

  // Only the width changes: 300 / 2 = 150 units, with the height still at 50.
  layout->SetWidth(300);
  EXPECT_EQ(contents->BoundsRect(), (TRectF{0, 0, 150, 50})) << "a new size lays out again";
}

TEST_F(TifmxFixedScaleLayoutTest, AScaleCloseToOneIsNone) {
  // A difference of 0.000005 still counts as 1, one of 0.0001 does not.
  const struct {
    float scale;
    bool identity;
  } cases[] = {{1, true}, {1.000001f, true}, {0.999995f, true}, {1.0001f, false}, {0.5f, false}};
  for (const auto& c : cases) {
    layout->SetChildrenScale(c.scale);
    EXPECT_EQ(layout->ChildrenMatrix() == TMatrix::Identity(), c.identity) << c.scale;
  }
  layout->SetChildrenScale(2);
  EXPECT_EQ(layout->ChildrenMatrix(), TMatrix::CreateScaling(2, 2));
}

TEST_F(TifmxFixedScaleLayoutTest, AScaleNotAboveZeroIsRefused) {
  TRectangle* client = Block(0, 0, 10, 10);
  client->SetAlign(TAlignLayout::Client);
  // Starts from 1.5 and not from 1, so a refusal that fell back to the default would show. The
  // client child is then 300 / 1.5 = 200 units wide and high, and must stay so.
  layout->SetChildrenScale(1.5f);
  // NaN is neither above nor below zero, and infinity is above it, so a plain test for values at
  // or below zero would let both through.
  for (float scale : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    layout->SetChildrenScale(scale);
    EXPECT_EQ(layout->ChildrenScale(), 1.5f) << scale;
    EXPECT_EQ(client->Size(), (TSizeF{200, 200})) << scale;
  }
}

// A red block at (40, 40), 40 x 40 units of the layout at (20, 20): drawn and hit where the
// scale puts it.
TEST_F(TifmxFixedScaleLayoutTest, ChildrenAreDrawnAndHitWhereTheScalePutsThem) {
  TRectangle* block = Block(40, 40, 40, 40);
  for (float scale : {0.75f, 1.f, 1.5f}) {
    layout->SetChildrenScale(scale);
    ui->Settle();
    const TBitmap frame = ui->Render();
    // At scale 1.5 the block covers 80 to 140 on the screen, and the point at 42 units falls on 20
    // + 63 = 83.
    auto screen = [&](float units) { return 20 + units * scale; };
    const struct {
      const char* what;
      float at;  // layout units along the diagonal
      bool onBlock;
    } points[] = {
        {"before the block", 35, false},
        {"just inside its start", 42, true},
        {"its middle", 60, true},
        {"just inside its end", 78, true},
        {"after the block", 85, false},
    };
    for (const auto& p : points) {
      const float s = screen(p.at);
      // The cast drops the fraction, as at 0.75, where 42 units give 51.5 and pixel 51. The points
      // keep at least two units from the edges, so this does not change the side they fall on.
      EXPECT_EQ(frame.Pixel(int(s), int(s)), p.onBlock ? Red : White) << p.what << " at scale " << scale;
      // The hit test takes screen coordinates, hence the conversion. Beside the block nothing is
      // hit, as the layout itself takes no hits.
      EXPECT_EQ(root->ObjectAtPoint(root->ClientToScreen({s, s})), p.onBlock ? block : nullptr)
          << p.what << " at scale " << scale;
    }
  }
}

}  // namespace
