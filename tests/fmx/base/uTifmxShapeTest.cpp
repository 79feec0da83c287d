// The framework's shapes: the stroke placed inside a rectangle, rectangles painted in scheme
// colours that repaint when their colour changes and only then, and painting that never changes
// the stroke.
#include "fmx/base/uTifmxShape.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/utils/iGLOBAL.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmx::TAlphaColor;
using fmx::TBrushKind;
using fmx::TRectF;
using fmxbase::test::TFrameworkTest;

// Checks the geometry alone, without a canvas: which rectangle is painted, whether it is filled
// and stroked, and with what thickness.
TEST(TifmxShapeTest, TheStrokeIsPlacedInsideTheRectangle) {
  const fmx::TBrush solid(TBrushKind::Solid, 0xFFFF0000u), none(TBrushKind::None, 0);
  // The second stroke keeps a thickness of 4 although its kind is None. This separates a stroke
  // that isn't drawn, which reports 4 and insets nothing, from a null one, which reports 0.
  fmx::TStrokeBrush four(TBrushKind::Solid, 0xFF000000u), noStroke(TBrushKind::None, 0);
  four.SetThickness(4);
  noStroke.SetThickness(4);
  // A side shorter than the stroke collapses to a strip 0.01 wide around its middle, and the
  // thickness drops to that side: a width of 3 gives 1.495 to 1.505 and thickness 3, so the height
  // is inset by 1.5. In the 2 x 3 case the horizontal step lowers the thickness to 2 first; a
  // height of 3 is no longer too small and is inset by 1, to 1 and 2.
  const struct {
    const char* name;
    TRectF rect;
    const fmx::TBrush* fill;
    const fmx::TStrokeBrush* stroke;
    TRectF expected;
    bool shouldFill, shouldDraw;
    float thickness;
  } cases[] = {
      {"inset by half the stroke", {0, 0, 10, 20}, &solid, &four, {2, 2, 8, 18}, true, true, 4},
      {"narrower than the stroke: a vertical line", {0, 0, 3, 20}, &solid, &four, {1.495f, 1.5f, 1.505f, 18.5f},
       false, true, 3},
      {"lower than the stroke: a horizontal line", {0, 0, 20, 3}, &solid, &four, {2, 1.495f, 18, 1.505f}, false,
       true, 3},
      {"both: the vertical step takes the thickness the horizontal one left", {0, 0, 2, 3}, &solid, &four,
       {0.995f, 1, 1.005f, 2}, false, true, 2},
      {"no stroke to draw", {0, 0, 3, 20}, &solid, &noStroke, {0, 0, 3, 20}, true, false, 4},
      {"no stroke at all", {0, 0, 3, 20}, &solid, nullptr, {0, 0, 3, 20}, true, false, 0},
      {"no fill to fill", {0, 0, 10, 20}, &none, &four, {2, 2, 8, 18}, false, true, 4},
      {"no fill at all", {0, 0, 10, 20}, nullptr, &four, {2, 2, 8, 18}, false, true, 4},
  };
  for (const auto& c : cases) {
    // The outputs start as the opposite of what is expected, and the thickness as -1, so one that
    // is never written fails the case.
    bool shouldFill = !c.shouldFill, shouldDraw = !c.shouldDraw;
    float thickness = -1;
    const TRectF r =
        TifmxShape::GetDrawingShapeRectAndSetThickness(c.rect, c.fill, c.stroke, shouldFill, shouldDraw, thickness);
    // The edges are compared with a tolerance because values such as 1.495 have no exact float
    // form.
    EXPECT_NEAR(r.Left, c.expected.Left, 1e-5) << c.name;
    EXPECT_NEAR(r.Top, c.expected.Top, 1e-5) << c.name;
    EXPECT_NEAR(r.Right, c.expected.Right, 1e-5) << c.name;
    EXPECT_NEAR(r.Bottom, c.expected.Bottom, 1e-5) << c.name;
    EXPECT_EQ(shouldFill, c.shouldFill) << c.name;
    EXPECT_EQ(shouldDraw, c.shouldDraw) << c.name;
    EXPECT_EQ(thickness, c.thickness) << c.name;
  }
  EXPECT_EQ(four.Thickness(), 4) << "the stroke itself is not changed";
}

class TifmxRectangleTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({200, 100});
  }
  // The handler keeps the pointer to the counter, so the counter must live as long as the
  // rectangle can still be painted.
  TifmxRectangle* Add(float x, float y, float w, float h, int* paints = nullptr) {
    auto* r = Create<TifmxRectangle>(root.get());
    r->SetBounds(x, y, w, h);
    r->SetParent(root.get());
    if (paints) r->OnPaint = [paints](TObject*, fmx::TCanvas&, const TRectF&) { ++*paints; };
    return r;
  }
  // Settling first works off whatever is pending, so the bitmap shows the finished state. The
  // paint counts in the tests cover both calls together.
  fmx::TBitmap Render() {
    ui->Settle();
    return ui->Render();
  }
};

TEST_F(TifmxRectangleTest, StartsAsAnEditSectionWithoutStroke) {
  TifmxRectangle* r = Add(0, 0, 10, 10);
  EXPECT_EQ(r->Appearance(), TifmxShapeAppearance::EditSectionBackground);
  EXPECT_EQ(r->Fill().Kind(), TBrushKind::Solid);
  EXPECT_EQ(r->Fill().Color(), TifmxAppearance::FieldBackgroundColor());
  EXPECT_EQ(r->Stroke().Kind(), TBrushKind::None);
  // The addresses are compared: Brush and Pen have to be the very objects that Fill and Stroke
  // return, not copies of them.
  EXPECT_EQ(&r->Brush(), &r->Fill());
  EXPECT_EQ(&r->Pen(), &r->Stroke());

  // A new appearance applies at once; one outside the enumeration changes nothing.
  r->SetAppearance(TifmxShapeAppearance::Divider);
  EXPECT_EQ(r->Fill().Color(), TifmxAppearance::DividerColor());
  // The failure has to come before anything is stored, so both the appearance and the colour are
  // still the divider's afterwards.
  EXPECT_EQ(ErrorText<Exception>([&] { r->SetAppearance(static_cast<TifmxShapeAppearance>(42)); }),
            u"Unhandled TifmxShapeAppearance");
  EXPECT_EQ(r->Appearance(), TifmxShapeAppearance::Divider);
  EXPECT_EQ(r->Fill().Color(), TifmxAppearance::DividerColor());
}

TEST_F(TifmxRectangleTest, PaintsInSchemeColoursAndRepaintsOnlyWhenItsColourChanges) {
  // A field colour that differs from the window's white background.
  TiAppearanceColors scheme = CurrentAppearanceColors();
  scheme[13] = 0xFFFFF3E0u;
  // The whole scheme is replaced each time from the same local copy, so the edits add up: entry 13
  // keeps this colour through all the later steps.
  ReplaceAppearanceColors(scheme);
  int headerPaints = 0, fieldPaints = 0;
  TifmxRectangle* header = Add(10, 10, 60, 30, &headerPaints);
  header->SetAppearance(TifmxShapeAppearance::HeaderBackground);
  Add(100, 10, 60, 30, &fieldPaints);
  fmx::TBitmap frame = Render();
  // The points read are the middles of the two rectangles, (10 + 60 / 2, 10 + 30 / 2) and the same
  // 90 further right.
  EXPECT_EQ(frame.Pixel(40, 25), DefaultAppearanceColor0);
  EXPECT_EQ(frame.Pixel(130, 25), 0xFFFFF3E0u) << "entry 13, the field background";
  // The first frame is the baseline for the counts below, so the test stops here if it isn't
  // exactly one paint each.
  ASSERT_EQ(headerPaints, 1);
  ASSERT_EQ(fieldPaints, 1);

  // Only the header takes its colour from entry 0, so it alone may reach a second paint.
  scheme[0] = 0xFF2E7D32u;
  ReplaceAppearanceColors(scheme);
  frame = Render();
  EXPECT_EQ(frame.Pixel(40, 25), 0xFF2E7D32u) << "the header follows the scheme";
  EXPECT_EQ(frame.Pixel(130, 25), 0xFFFFF3E0u);
  EXPECT_EQ(headerPaints, 2);
  EXPECT_EQ(fieldPaints, 1) << "a colour that did not change paints nothing";

  // An entry neither reads, and a tag that is not the scheme's: nothing repaints.
  scheme[5] = 0xFF000001u;
  ReplaceAppearanceColors(scheme);
  Render();
  FocusedFieldColorTag->Dirty();
  Render();
  EXPECT_EQ(headerPaints, 2);
  EXPECT_EQ(fieldPaints, 1);
  EXPECT_FALSE(root->NeedsPaint());

  // A rectangle that is gone takes its autorun with it.
  header->Free();
  scheme[0] = 0xFF101010u;
  ReplaceAppearanceColors(scheme);
  Render();
  EXPECT_EQ(fieldPaints, 1);
}

TEST_F(TifmxRectangleTest, AStrokeWiderThanTheRectangleDrawsALineAndStaysAsItIs) {
  const TAlphaColor black = 0xFF000000u;
  int widePaints = 0, narrowPaints = 0;
  TifmxRectangle* wide = Add(10, 10, 10, 20, &widePaints);
  TifmxRectangle* narrow = Add(40, 10, 3, 20, &narrowPaints);
  // A new rectangle has a stroke of kind None, so the kind has to be set too before the thickness
  // has any effect.
  for (TifmxRectangle* r : {wide, narrow}) {
    r->Stroke().SetKind(TBrushKind::Solid);
    r->Stroke().SetColor(black);
    r->Stroke().SetThickness(4);
  }
  const fmx::TBitmap frame = Render();
  const TAlphaColor field = TifmxAppearance::FieldBackgroundColor();
  // 10 wide: filled and outlined on the rectangle inset by 2, so the stroke covers 0..4 and 6..10.
  EXPECT_EQ(frame.Pixel(11, 20), black);
  EXPECT_EQ(frame.Pixel(18, 20), black);
  EXPECT_EQ(frame.Pixel(11, 11), black);
  // The stroke covers x from 10 to 14 and from 16 to 20, so 14 and 15 are the only two columns
  // where the fill shows.
  EXPECT_EQ(frame.Pixel(14, 20), field);
  EXPECT_EQ(frame.Pixel(15, 20), field);
  // 3 wide: no fill, a line 3 thick down its middle.
  for (int y = 11; y < 29; ++y)
    for (int x = 40; x < 43; ++x) EXPECT_EQ(frame.Pixel(x, y), black) << x << "," << y;
  // The rectangle ends at x = 43, so this point lies just outside it and must be left alone.
  EXPECT_NE(frame.Pixel(44, 20), black);

  // Painting changed no property, so nothing asks for another frame.
  EXPECT_EQ(narrow->Stroke().Thickness(), 4);
  // Had the painter lowered the stroke's own thickness to 3, that property change would have asked
  // for a new frame, and every paint could have led to another.
  EXPECT_FALSE(root->NeedsPaint());
  // With nothing changed since the last frame, one more render must leave both counts at 1.
  Render();
  EXPECT_EQ(widePaints, 1);
  EXPECT_EQ(narrowPaints, 1);
}

}  // namespace
