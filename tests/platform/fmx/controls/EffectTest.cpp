// The shadow effect: where the shadow falls for a direction and scale, what disables or fades it,
// the rectangle it adds to its control, repaints on change, and its properties by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fmx/controls/FmxEffects.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {
namespace {

// A white square: on a white background only its shadow shows.
class TWhiteSquare : public TControl {
 public:
  explicit TWhiteSquare(TComponent* owner) : TControl(owner) {}

 protected:
  void Paint() override {
    TCanvas& canvas = *Canvas();
    canvas.Fill().SetKind(TBrushKind::Solid);
    canvas.Fill().SetColor(TAlphaColors::White);
    canvas.FillRect(LocalRect(), 0, 0, AllCorners, AbsoluteOpacity());
  }
};

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    square = Create<TWhiteSquare>(nullptr);
    square->SetBounds(20, 20, 40, 40);
    shadow = Create<TShadowEffect>(square);
    shadow->SetParent(square);
    shadow->SetDistance(6);
  }
  void TearDown() override { FreeAndNil(square); }

  // The square painted through PaintTo onto a white 100 x 100 unit bitmap.
  TBitmap Render(float scale = 1) {
    TBitmap bitmap(int(100 * scale), int(100 * scale));
    bitmap.Clear(TAlphaColors::White);
    {
      TCanvas canvas(bitmap.Surface(), scale);
      square->PaintTo(canvas, TRectF(0, 0, 100, 100));
    }
    return bitmap;
  }
  // The red channel at a point in units: 255 is untouched white, lower is shadow.
  static int Red(const TBitmap& bitmap, float x, float y, float scale = 1) {
    return GetR(bitmap.Pixel(int(x * scale), int(y * scale)));
  }

  TWhiteSquare* square = nullptr;
  TShadowEffect* shadow = nullptr;
};

TEST_F(EffectTest, Defaults) {
  TShadowEffect* e = Create<TShadowEffect>(nullptr);
  EXPECT_TRUE(e->Enabled());
  EXPECT_EQ(e->Direction(), 45);
  EXPECT_EQ(e->Distance(), 3);
  EXPECT_FLOAT_EQ(e->Softness(), 0.3f);
  EXPECT_FLOAT_EQ(e->Opacity(), 0.6f);
  EXPECT_EQ(e->ShadowColor(), TAlphaColors::Black);
  e->Free();
}

struct TShadowCase {
  float Direction;
  float Scale;
  bool Below;  // the shadow falls below the square (else to its right)
};

TEST_F(EffectTest, TheShadowFallsInItsDirection) {
  const TShadowCase cases[] = {{90, 1, true}, {0, 1, false}, {90, 2, true}, {0, 2, false}};
  for (const auto& c : cases) {
    shadow->SetDirection(c.Direction);
    const TBitmap bitmap = Render(c.Scale);
    const int below = Red(bitmap, 40, 64, c.Scale);
    const int right = Red(bitmap, 64, 40, c.Scale);
    SCOPED_TRACE(testing::Message() << "direction " << c.Direction << " scale " << c.Scale);
    EXPECT_LT(c.Below ? below : right, 200);
    EXPECT_EQ(c.Below ? right : below, 255);
    EXPECT_EQ(Red(bitmap, 40, 40, c.Scale), 255);  // the square itself covers its shadow
    EXPECT_EQ(Red(bitmap, 40, 14, c.Scale), 255);  // nothing on the far side
    EXPECT_EQ(Red(bitmap, 14, 40, c.Scale), 255);
  }
}

TEST_F(EffectTest, TheEdgeIsSoft) {
  shadow->SetDirection(90);
  const TBitmap bitmap = Render();
  // Across the shadow's bottom edge (at 66) the shade fades over a few pixels.
  const int inside = Red(bitmap, 40, 62), edge = Red(bitmap, 40, 66), outside = Red(bitmap, 40, 71);
  EXPECT_LT(inside, edge);
  EXPECT_LT(edge, outside);
  EXPECT_GT(edge, inside + 20);
  EXPECT_EQ(outside, 255);
  // A sharp shadow has a hard edge.
  shadow->SetSoftness(0);
  const TBitmap sharp = Render();
  EXPECT_EQ(Red(sharp, 40, 65.5f), Red(sharp, 40, 62));
  EXPECT_EQ(Red(sharp, 40, 66.5f), 255);
}

TEST_F(EffectTest, DisabledOrTransparentThereIsNoShadow) {
  shadow->SetDirection(90);
  shadow->SetEnabled(false);
  EXPECT_EQ(Red(Render(), 40, 64), 255);
  shadow->SetEnabled(true);
  shadow->SetOpacity(0);
  EXPECT_EQ(Red(Render(), 40, 64), 255);
}

TEST_F(EffectTest, OpacityAndTheControlsOpacityFadeTheShadow) {
  shadow->SetDirection(90);
  const int full = Red(Render(), 40, 62);
  shadow->SetOpacity(0.3f);
  const int lighter = Red(Render(), 40, 62);
  square->SetOpacity(0.5f);
  const int lightest = Red(Render(), 40, 62);
  EXPECT_LT(full, lighter);
  EXPECT_LT(lighter, lightest);
  EXPECT_LT(lightest, 255);
  // 0.6, 0.3 and 0.3 x 0.5 of black over white where the shadow covers fully.
  EXPECT_NEAR(full, 102, 3);
  EXPECT_NEAR(lighter, 178, 3);
  EXPECT_NEAR(lightest, 217, 3);
}

TEST_F(EffectTest, ShadowColourIsPainted) {
  shadow->SetDirection(90);
  shadow->SetOpacity(1);
  shadow->SetShadowColor(TAlphaColors::Red);
  const TAlphaColor c = Render().Pixel(40, 63);
  EXPECT_GT(GetR(c), 240);
  EXPECT_LT(GetG(c), 40);
  EXPECT_LT(GetB(c), 40);
}

TEST_F(EffectTest, GetRectGrowsByTheOffsetAndTheBlur) {
  shadow->SetDirection(90);
  const TRectF r = shadow->GetRect({20, 20, 60, 60});
  const float blur = shadow->BlurRadius();
  EXPECT_GT(blur, 1);
  EXPECT_NEAR(r.Left, 20 - blur, 1e-4);
  EXPECT_NEAR(r.Top, 20, 1e-4);  // the control's own rectangle stays in
  EXPECT_NEAR(r.Right, 60 + blur, 1e-4);
  EXPECT_NEAR(r.Bottom, 66 + blur, 1e-4);
  EXPECT_EQ(square->UpdateRect(), r);
  shadow->SetEnabled(false);
  EXPECT_EQ(square->UpdateRect(), TRectF(20, 20, 60, 60));
}

TEST_F(EffectTest, ChangesRepaintTheOldAndTheNewShadowAndEqualValuesNothing) {
  TRoot* root = Create<TRoot>(nullptr);
  root->SetClientSize({200, 200});
  square->SetParent(root);
  shadow->SetDirection(90);
  root->PaintPending();
  ASSERT_FALSE(root->NeedsPaint());

  shadow->SetDistance(6);
  shadow->SetDirection(90);
  shadow->SetSoftness(0.3f);
  shadow->SetOpacity(0.6f);
  shadow->SetShadowColor(TAlphaColors::Black);
  shadow->SetEnabled(true);
  EXPECT_FALSE(root->NeedsPaint());

  const TRectF before = square->UpdateRect();
  shadow->SetDirection(0);
  const TRectF after = square->UpdateRect();
  auto covered = [&](const TRectF& r) {
    const auto& rects = root->UpdateRects();
    return std::any_of(rects.begin(), rects.end(), [&](const TRectF& u) { return u.Contains(r); });
  };
  EXPECT_TRUE(covered(before));
  EXPECT_TRUE(covered(after));

  root->PaintPending();
  shadow->SetEnabled(false);  // the shadow that was painted goes away
  EXPECT_TRUE(covered(after));
  square->SetParent(nullptr);
  root->Free();
}

TEST_F(EffectTest, PropertiesByNameForAnimations) {
  auto distance = shadow->FloatProperty(u"distance");
  ASSERT_TRUE(distance);
  distance.Set(9);
  EXPECT_EQ(shadow->Distance(), 9);
  EXPECT_EQ(shadow->FloatProperty(u"Opacity").Get(), shadow->Opacity());
  EXPECT_TRUE(shadow->FloatProperty(u"Softness"));
  EXPECT_TRUE(shadow->FloatProperty(u"Direction"));
  EXPECT_FALSE(shadow->FloatProperty(u"Width"));
  EXPECT_FALSE(shadow->ColorProperty(u"Color"));

  auto* fade = Create<TColorAnimation>(shadow);
  fade->SetParent(shadow);
  fade->SetPropertyName(u"ShadowColor");
  fade->SetStopValue(TAlphaColors::Navy);
  fade->SetDuration(0);
  fade->Start();
  EXPECT_EQ(shadow->ShadowColor(), TAlphaColors::Navy);
}

}  // namespace
}  // namespace fmx
