// The painting pipeline: a root paints its controls into its frame in child order with their
// matrices; clipping parents, invisible branches, update rectangles, effects and offscreen
// canvases, read back as pixels.
#include <gtest/gtest.h>

#include "platform/fmx/core/FmxEffect.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {
namespace {

// Colours are ARGB with alpha in the top byte. All five are opaque, so a pixel can be compared
// exactly.
constexpr TAlphaColor kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u,
                      kYellow = 0xFFFFFF00u;

// Fills its rectangle with one colour through the canvas it is given.
class TFill : public TControl {
 public:
  TFill(TComponent* owner, TAlphaColor color) : TControl(owner), Color(color) {}
  // Public and without a setter, so a test can change the colour without asking for a repaint.
  TAlphaColor Color;
  int Paints = 0, Prepares = 0;
  bool RepaintWhilePainting = false;

 protected:
  // Counted apart from Paint, because the pipeline also prepares controls that lie outside the
  // clip and are not painted.
  void PrepareForPaint() override { ++Prepares; }
  void Paint() override {
    ++Paints;
    TCanvas& canvas = *Canvas();
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(Color);
    // The control hands its accumulated opacity to the drawing call itself. Without this argument
    // SetOpacity on a parent would not show.
    canvas.FillRect(LocalRect(), 0, 0, AllCorners, AbsoluteOpacity());
    if (RepaintWhilePainting) Repaint();
  }
};

// Paints a copy of its control, moved by (6, 6), behind it.
class TCopyBehind : public TEffect {
 public:
  using TEffect::TEffect;
  int Calls = 0;
  // Grows the rectangle to the right and down only, where the copy sticks out: (10, 10, 30, 30)
  // becomes (10, 10, 36, 36). This area must cover the copy or its edge would not be repainted.
  TRectF GetRect(const TRectF& r) const override { return {r.Left, r.Top, r.Right + 6, r.Bottom + 6}; }
  void PaintBehind(TCanvas& canvas, TControl&, const std::function<void(TCanvas&)>& paintControl) override {
    ++Calls;
    // The matrix belongs to the canvas the control is painted on afterwards, so it is put back
    // once the copy is done.
    const auto state = canvas.SaveState();
    canvas.SetMatrix(TMatrix::CreateTranslation(6, 6));
    paintControl(canvas);
    canvas.RestoreState(*state);
  }
};

class PaintPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { root->SetClientSize({100, 80}); }
  void TearDown() override { owner->Free(); }
  // The bounds are set before the parent. The fixture's owner owns the control, whatever its
  // parent is.
  TFill* Fill(TFmxObject* parent, TAlphaColor color, const TRectF& bounds) {
    auto* c = Create<TFill>(owner, color);
    c->SetBoundsRect(bounds);
    c->SetParent(parent);
    return c;
  }
  // Paints what is pending before reading, so a pixel shows the changes made up to this call.
  TAlphaColor At(int x, int y) {
    root->PaintPending();
    return root->Frame().Pixel(x, y);
  }

  TComponent* owner = Create<TComponent>(nullptr);
  TRoot* root = Create<TRoot>(owner);
};

TEST_F(PaintPipelineTest, ControlsPaintInChildOrderWithTheirMatrices) {
  Fill(root, kRed, {10, 10, 40, 40});
  TFill* blue = Fill(root, kBlue, {30, 30, 60, 60});
  Fill(blue, kGreen, {5, 5, 15, 15});  // absolute 35..45
  TFill* turned = Fill(root, kYellow, {70, 0, 90, 60});
  // The rectangle is 20 by 60 around its centre. A quarter turn swaps the half sizes 10 and 30,
  // giving 80 ± 30 across and 30 ± 10 down.
  turned->SetRotationAngle(90);  // about (80, 30): now x 50..110, y 20..40
  EXPECT_EQ(root->Frame().Width(), 100);
  EXPECT_EQ(At(5, 5), kWhite) << "the background";
  EXPECT_EQ(At(15, 15), kRed);
  EXPECT_EQ(At(33, 33), kBlue) << "the later sibling is on top";
  EXPECT_EQ(At(40, 40), kGreen);
  EXPECT_EQ(At(95, 35), kYellow) << "outside its unrotated rectangle";
  EXPECT_EQ(At(80, 5), kWhite) << "inside its unrotated rectangle";
  EXPECT_EQ(At(55, 55), kBlue);

  // Blue becomes the first child and is painted before red, which then covers the shared area
  // 30..40.
  blue->SendToBack();
  EXPECT_EQ(At(33, 33), kRed) << "a new order repaints";
  root->SetFill(kGreen);
  EXPECT_EQ(At(5, 5), kGreen);
}

TEST_F(PaintPipelineTest, OpacityIsPassedToEachDrawingCall) {
  TFill* parent = Fill(root, kWhite, {0, 0, 50, 50});
  TFill* child = Fill(parent, kRed, {10, 10, 30, 30});
  parent->SetOpacity(0.5f);
  const TAlphaColor pink = At(20, 20);
  // The shift binds tighter than the mask, so this takes the red byte.
  EXPECT_EQ(pink >> 16 & 0xFF, 0xFFu);
  // Half of 255 from the white below and nothing from red gives about 127.5. The tolerance of 2
  // allows for rounding.
  EXPECT_NEAR(int(pink >> 8 & 0xFF), 0x80, 2) << "red at half opacity over white";
  // A disabled control is also multiplied by its disabled opacity. Zero makes the child vanish and
  // leaves the white parent.
  child->SetEnabled(false);
  child->SetDisabledOpacity(0);
  EXPECT_EQ(At(20, 20), kWhite);
}

TEST_F(PaintPipelineTest, ClippingParentsCutTheirChildren) {
  TFill* parent = Fill(root, kYellow, {10, 10, 40, 40});
  TFill* child = Fill(parent, kBlue, {20, 20, 50, 50});  // absolute 30..60
  // Children may paint outside their parent by default: (50, 50) is beyond the parent's edge at
  // 40.
  EXPECT_EQ(At(50, 50), kBlue);
  parent->SetClipChildren(true);
  EXPECT_EQ(At(35, 35), kBlue);
  EXPECT_EQ(At(50, 50), kWhite);
  // Outside in x alone is enough to be cut, since y 35 is still within the parent.
  EXPECT_EQ(At(45, 35), kWhite);

  // A clipping parent outside the clip paints nothing of its subtree but still prepares it.
  root->PaintPending();
  const int paints = child->Paints, prepares = child->Prepares;
  // This rectangle touches neither the parent, which ends at 40, nor the child's area.
  root->AddUpdateRect({80, 60, 90, 70});
  root->PaintPending();
  EXPECT_EQ(child->Paints, paints);
  EXPECT_EQ(child->Prepares, prepares + 1);
}

TEST_F(PaintPipelineTest, InvisibleBranchesAreNotPainted) {
  TFill* parent = Fill(root, kYellow, {10, 10, 40, 40});
  TFill* child = Fill(parent, kBlue, {5, 5, 15, 15});
  // Hiding the parent takes the child along: unlike a control outside the clip, it is not even
  // prepared.
  parent->SetVisible(false);
  EXPECT_EQ(At(20, 20), kWhite);
  EXPECT_EQ(child->Paints, 0);
  EXPECT_EQ(child->Prepares, 0);
  parent->SetVisible(true);
  EXPECT_EQ(At(20, 20), kBlue);
  child->SetVisible(false);
  EXPECT_EQ(At(20, 20), kYellow) << "hiding repaints the place it leaves";
}

TEST_F(PaintPipelineTest, PendingPaintingStaysInsideTheUpdateRectangles) {
  TFill* big = Fill(root, kRed, {0, 0, 100, 80});
  TFill* corner = Fill(root, kBlue, {80, 60, 100, 80});
  // Flushes the first full paint, so the counters and update rectangles below start from a
  // finished frame.
  root->PaintPending();
  EXPECT_FALSE(root->NeedsPaint());
  big->Color = kGreen;  // changed behind the pipeline's back: only what is invalidated shows it
  const int cornerPaints = corner->Paints, cornerPrepares = corner->Prepares;
  root->AddUpdateRect({10, 10, 20, 20});
  root->AddUpdateRect({15, 15, 30, 30});  // overlaps: merged
  ASSERT_EQ(root->UpdateRects().size(), 1u);
  // The merged rectangle is the smallest one around both: left and top from the first, right and
  // bottom from the second.
  EXPECT_EQ(root->UpdateRects()[0], TRectF(10, 10, 30, 30));
  EXPECT_EQ(At(25, 25), kGreen);
  // The frame keeps its old pixels outside the update rectangle, so red remains although the
  // control is green by now.
  EXPECT_EQ(At(35, 35), kRed);
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(corner->Paints, cornerPaints) << "outside the clip";
  EXPECT_EQ(corner->Prepares, cornerPrepares + 1) << "but prepared all the same";

  // Moving repaints both places.
  corner->Position().SetPoint({0, 0});
  EXPECT_EQ(At(10, 10), kBlue);
  // The corner's former place, 80..100 by 60..80, shows the control beneath it in its new colour.
  EXPECT_EQ(At(90, 70), kGreen);
}

TEST_F(PaintPipelineTest, InvalidationsWhilePaintingWaitForTheNextFrame) {
  TFill* c = Fill(root, kRed, {0, 0, 10, 10});
  c->RepaintWhilePainting = true;
  // The control asks for a repaint from inside Paint. The request must neither be lost when the
  // pending list is emptied nor make this call loop.
  root->PaintPending();
  EXPECT_TRUE(root->NeedsPaint());
  EXPECT_EQ(root->UpdateRects()[0], TRectF(0, 0, 10, 10));
}

TEST_F(PaintPipelineTest, TheFrameFollowsTheSceneScale) {
  Fill(root, kRed, {10, 10, 20, 20});
  // The scale changes pixels, not layout: the client size stays 100 by 80 and the frame becomes
  // 200 by 160.
  root->SetSceneScale(2);
  EXPECT_EQ(root->Frame().Width(), 200);
  EXPECT_EQ(root->Frame().Height(), 160);
  // The rectangle 10..20 covers pixels 20..40, so 38 is inside and 42 outside.
  EXPECT_EQ(At(38, 38), kRed);
  EXPECT_EQ(At(42, 42), kWhite);
  root->SetClientSize({50, 40});
  EXPECT_EQ(root->Frame().Width(), 100);
}

TEST_F(PaintPipelineTest, EffectsPaintBehindWithAPlainRenderingOfTheControl) {
  TFill* c = Fill(root, kBlue, {10, 10, 30, 30});
  Fill(c, kGreen, {15, 15, 20, 20});  // absolute 25..30
  auto* effect = Create<TCopyBehind>(owner);
  effect->SetParent(c);
  EXPECT_EQ(c->UpdateRect(), TRectF(10, 10, 36, 36));
  // The child at 25..30 is copied to 31..36, outside the control itself.
  EXPECT_EQ(At(33, 33), kGreen) << "the copy brings the child along";
  // The copy is blue at this point, because its green part starts at 31. Green here can only come
  // from the control painted later.
  EXPECT_EQ(At(28, 28), kGreen) << "the control itself is painted over the copy";
  EXPECT_EQ(At(20, 20), kBlue);
  // If the callback ran the effects too, the effect would call itself again through its own copy.
  EXPECT_EQ(effect->Calls, 1) << "the copy is painted without effects";
}

TEST_F(PaintPipelineTest, PaintToDrawsOnAnyCanvas) {
  TFill* c = Fill(root, kRed, {10, 10, 30, 30});
  Fill(c, kBlue, {0, 0, 5, 5});
  TBitmap bitmap(20, 20);
  TCanvas canvas(bitmap.Surface());
  // The child's absolute corner (10, 10) lands on pixel (0, 0), so it covers 0..5 of the bitmap.
  canvas.SetMatrix(TMatrix::CreateTranslation(-10, -10));  // absolute (10, 10) at the bitmap's corner
  c->PaintTo(canvas, c->AbsoluteRect());
  EXPECT_EQ(bitmap.Pixel(2, 2), kBlue);
  EXPECT_EQ(bitmap.Pixel(10, 10), kRed);
  EXPECT_EQ(c->Canvas(), nullptr) << "the temporary canvas is only set while painting";
  const TRectF saved = c->BoundsRect();
  c->SetVisible(false);
  TBitmap empty(20, 20);
  TCanvas emptyCanvas(empty.Surface());
  c->PaintTo(emptyCanvas, {0, 0, 100, 100});
  // A hidden control leaves the fresh bitmap fully transparent.
  EXPECT_EQ(empty.Pixel(5, 5), 0u);
  EXPECT_EQ(c->BoundsRect(), saved);
}

}  // namespace
}  // namespace fmx
