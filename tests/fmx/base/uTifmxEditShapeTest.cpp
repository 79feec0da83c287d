// Edit shapes: the path's points for a few label widths, strokes and sizes, the multi-column
// caption metrics, the class functions' set-ups, and renderings of the notch and the tab with
// the pinned font.
#include "fmx/base/uTifmxEditShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "fmx/base/uTifmxAppearance.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using fmx::TAlphaColor;
using fmx::TRectF;
using fmxbase::test::TFrameworkTest;

// The title stays empty because the tests that use this helper supply the text's rectangle
// themselves. TextRect counts from the column's own left edge, so a text at 10 .. 40 stands for a
// caption centred in its column.
TiEditShapeCalculatedColumn Column(float width, TRectF textRect) { return {{u"", width, fmx::TTextAlign::Leading}, textRect}; }

// --- Path building -------------------------------------------------------------------------------

TEST(EditShapePathTest, PointsForLabelWidthsStrokesAndSizes) {
  // A caption's gap runs from 4.5 + the widths of the columns before it + Left to the same start +
  // Right + 7, at a stroke of 1. For these two that is 4.5 .. 41.5 and, 60 further on, 64.5 ..
  // 111.5.
  const TiEditShapeColumns two{Column(60, {0, 0, 30, 13}), Column(80, {0, 0, 40, 13})};
  // Left moves the start of the gap as well as its end: 4.5 + 10 = 14.5 and 4.5 + 40 + 7 = 51.5.
  const TiEditShapeColumns centred{Column(60, {10, 0, 40, 13})};
  const struct {
    const char* name;
    TRectF rect;
    const TiEditShapeColumns* columns;
    // True expects an open outline that ends at its starting point, with gaps in the top edge.
    // False expects a closed contour with a tab, and that tab comes from the label width even
    // where columns are given: the last case has two captions but one tab, 5 .. 31, from a label
    // of 20.
    bool stroke;
    // Without columns the gap runs from 5 - thickness / 2 to 5 + label + 6 + thickness / 2: a
    // label of 20 gives 4.5 .. 31.5 at 1 and 4 .. 32 at 2. The top edge lies at top plus the
    // inset, which is half the thickness but at least 0.5.
    float thickness, top, label;
    // At a stroke of 1 a gap may reach no further than 4.5 before the right side. A single label
    // is cut there (15.5 in a width of 20) and loses its gap when the limit falls before the start
    // (3.5 against 4.5 in a width of 8). A caption that would cross the limit is not cut but loses
    // its whole gap: 111.5 against 95.5 in a width of 100.
    const char16_t* expected;
  } cases[] = {
      {"a notch in the stroke", {0, 0, 100, 30}, nullptr, true, 1, 8, 20,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L4.5 8.5 M31.5 8.5 L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 "
       u"L99.5 27.5 C99.5 28.5 98.5 29.5 97.5 29.5 L2.5 29.5 C1.5 29.5 0.5 28.5 0.5 27.5 L0.5 10.5"},
      {"a tab in the fill", {0, 0, 100, 30}, nullptr, false, 1, 8, 20,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L5 8.5 L5 2 C5 1 6 0 7 0 L30 0 C30 0 31 1 31 2 L31 8.5 "
       u"L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 L99.5 27.5 C99.5 28.5 98.5 29.5 97.5 29.5 L2.5 29.5 "
       u"C1.5 29.5 0.5 28.5 0.5 27.5 Z"},
      {"no label: an unbroken stroke", {0, 0, 100, 30}, nullptr, true, 1, 8, 0,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 L99.5 27.5 "
       u"C99.5 28.5 98.5 29.5 97.5 29.5 L2.5 29.5 C1.5 29.5 0.5 28.5 0.5 27.5 L0.5 10.5"},
      {"no label: no tab", {0, 0, 100, 30}, nullptr, false, 1, 8, 0,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 L99.5 27.5 "
       u"C99.5 28.5 98.5 29.5 97.5 29.5 L2.5 29.5 C1.5 29.5 0.5 28.5 0.5 27.5 Z"},
      {"a stroke of 2 insets by 1", {0, 0, 100, 30}, nullptr, true, 2, 8, 20,
       u"M1 11 C1 10 2 9 3 9 L4 9 M32 9 L97 9 C98 9 99 10 99 11 L99 27 C99 28 98 29 97 29 L3 29 "
       u"C2 29 1 28 1 27 L1 11"},
      {"a stroke of 0.5 still insets by 0.5", {0, 0, 100, 30}, nullptr, true, 0.5f, 8, 20,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L4.75 8.5 M31.25 8.5 L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 "
       u"L99.5 27.5 C99.5 28.5 98.5 29.5 97.5 29.5 L2.5 29.5 C1.5 29.5 0.5 28.5 0.5 27.5 L0.5 10.5"},
      {"a field narrower than the notch", {0, 0, 20, 30}, nullptr, true, 1, 8, 30,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L4.5 8.5 M15.5 8.5 L17.5 8.5 C18.5 8.5 19.5 9.5 19.5 10.5 "
       u"L19.5 27.5 C19.5 28.5 18.5 29.5 17.5 29.5 L2.5 29.5 C1.5 29.5 0.5 28.5 0.5 27.5 L0.5 10.5"},
      {"the gap closes when the notch reaches its limit", {0, 0, 8, 30}, nullptr, true, 1, 8, 10,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L5.5 8.5 C6.5 8.5 7.5 9.5 7.5 10.5 L7.5 27.5 "
       u"C7.5 28.5 6.5 29.5 5.5 29.5 L2.5 29.5 C1.5 29.5 0.5 28.5 0.5 27.5 L0.5 10.5"},
      {"small corners in a tiny shape", {0, 0, 3, 11}, nullptr, true, 1, 8, 0,
       u"M0.5 9.5 C0.5 9 1 8.5 1.5 8.5 L1.5 8.5 C2 8.5 2.5 9 2.5 9.5 L2.5 9.5 C2.5 10 2 10.5 1.5 10.5 "
       u"L1.5 10.5 C1 10.5 0.5 10 0.5 9.5 L0.5 9.5"},
      {"one gap per caption", {0, 0, 200, 40}, &two, true, 1, 8, 100,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L4.5 8.5 M41.5 8.5 L64.5 8.5 M111.5 8.5 L197.5 8.5 "
       u"C198.5 8.5 199.5 9.5 199.5 10.5 L199.5 37.5 C199.5 38.5 198.5 39.5 197.5 39.5 L2.5 39.5 "
       u"C1.5 39.5 0.5 38.5 0.5 37.5 L0.5 10.5"},
      {"captions past the limit leave no gap", {0, 0, 100, 40}, &two, true, 1, 8, 100,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L4.5 8.5 M41.5 8.5 L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 "
       u"L99.5 37.5 C99.5 38.5 98.5 39.5 97.5 39.5 L2.5 39.5 C1.5 39.5 0.5 38.5 0.5 37.5 L0.5 10.5"},
      {"a centred caption's gap starts at its text", {0, 0, 100, 40}, &centred, true, 1, 8, 40,
       u"M0.5 10.5 C0.5 9.5 1.5 8.5 2.5 8.5 L14.5 8.5 M51.5 8.5 L97.5 8.5 C98.5 8.5 99.5 9.5 99.5 10.5 "
       u"L99.5 37.5 C99.5 38.5 98.5 39.5 97.5 39.5 L2.5 39.5 C1.5 39.5 0.5 38.5 0.5 37.5 L0.5 10.5"},
      {"a taller label raises the tab to the top", {0, 0, 100, 40}, &two, false, 1, 16, 20,
       u"M0.5 18.5 C0.5 17.5 1.5 16.5 2.5 16.5 L5 16.5 L5 2 C5 1 6 0 7 0 L30 0 C30 0 31 1 31 2 L31 16.5 "
       u"L97.5 16.5 C98.5 16.5 99.5 17.5 99.5 18.5 L99.5 37.5 C99.5 38.5 98.5 39.5 97.5 39.5 L2.5 39.5 "
       u"C1.5 39.5 0.5 38.5 0.5 37.5 Z"},
  };
  for (const auto& c : cases) {
    fmx::TPathData path(u"M7 7 L8 8");  // whatever was there goes
    TifmxBaseEditShape::BuildPath(path, c.rect, c.columns, c.stroke, c.thickness, c.top, c.label);
    // The expected text is parsed and compared as path data, so spacing or number formatting
    // cannot fail a case; the strings serve the failure message only.
    const fmx::TPathData expected(c.expected);
    EXPECT_EQ(path, expected) << c.name << "\n  got      " << ToUtf8(path.PathString()) << "\n  expected "
                              << ToUtf8(expected.PathString());
  }
}

// The height goes up in steps of 8 and stays one step below the caption, rounded up: 17 rounds to
// 24 and gives 16. It is at least 8, then at most the shape's height less 8, and never negative:
// 40 in 30 gives 22 rather than 32, and 13 in 5 gives 0.
TEST(EditShapePathTest, CaptionLabelHeightSteps) {
  const struct {
    float captionHeight, shapeHeight, expected;
  } cases[] = {
      {0, 40, 8},  {13, 40, 8},  {16, 40, 8},  {17, 40, 16}, {24, 40, 16}, {25, 40, 24},
      {32, 40, 24}, {33, 40, 32}, {40, 30, 22}, {13, 12, 4},  {13, 8, 0},   {13, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TifmxMultiColumnEditShape::CaptionLabelHeight({Column(50, {0, 0, 30, c.captionHeight})}, c.shapeHeight),
              c.expected)
        << c.captionHeight << " high in " << c.shapeHeight;
  // The tallest caption counts; no captions at all leave 8, or less in a low shape.
  EXPECT_EQ(TifmxMultiColumnEditShape::CaptionLabelHeight({Column(50, {0, 0, 1, 13}), Column(50, {0, 0, 1, 30})}, 40), 24);
  EXPECT_EQ(TifmxMultiColumnEditShape::CaptionLabelHeight({}, 40), 8);
  // The minimum of 8 yields to the shape's height here too: 12 - 8 = 4.
  EXPECT_EQ(TifmxMultiColumnEditShape::CaptionLabelHeight({}, 12), 4);
}

// --- Shapes in a tree ----------------------------------------------------------------------------

class EditShapeTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since root is used right after it.
    TFrameworkUiTest::SetUp();
    root->SetClientSize({300, 120});
  }
  // A shape made by a class function, placed at 10,10 in the given size.
  template <class T>
  T* Place(T* shape, float w, float h) {
    // The class functions align their shapes to Contents, which would let the parent decide the
    // size, so the alignment is cleared before the bounds are set.
    shape->SetAlign(fmx::TAlignLayout::None);
    shape->SetBounds(10, 10, w, h);
    shape->SetParent(root.get());
    return shape;
  }
  // Pixels of the result count from the control's own corner, not the root's: a shape placed at
  // 10,10 still has its top edge in row 8.
  fmx::TBitmap Render(fmx::TControl& c) {
    ui->Settle();
    return ui->Render(c);
  }
};

// The two thresholds leave a band between them, so a half covered pixel is neither inked nor clear
// and fails a check for either.
bool Inked(TAlphaColor c) { return fmx::GetA(c) > 200; }
bool Clear(TAlphaColor c) { return fmx::GetA(c) < 16; }

// Whether every pixel of row y in [from, to) is inked (or clear); the ends of a flat-capped
// line half cover their pixels, so ranges start and stop clear of them.
::testing::AssertionResult Row(const fmx::TBitmap& b, int y, int from, int to, bool inked) {
  // An empty range succeeds without looking at a pixel, so callers must pass from < to.
  for (int x = from; x < to; ++x)
    if (inked ? !Inked(b.Pixel(x, y)) : !Clear(b.Pixel(x, y)))
      return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << b.Pixel(x, y);
  return ::testing::AssertionSuccess();
}

TEST_F(EditShapeTest, TheClassFunctionsSetUpTheirParts) {
  const TAlphaColor field = TifmxAppearance::FieldBackgroundColor();
  const TAlphaColor stroke = TifmxAppearance::FieldStrokeColor().Normal;
  const struct {
    const char* name;
    // A function rather than a shape, so that each one is made in its own pass of the loop and
    // freed at the end of it.
    std::function<TifmxBaseEditShape*()> make;
    const char16_t* styleName;
    fmx::TBrushKind fill, stroke;
    TAlphaColor fillColor, strokeColor;
  } cases[] = {
      {"background", [&] { return TifmxEditShape::CreateBackground(root.get()); }, u"background",
       fmx::TBrushKind::Solid, fmx::TBrushKind::None, field, 0},
      {"outline", [&] { return TifmxEditShape::CreateOutline(root.get()); }, u"backgroundStroke",
       fmx::TBrushKind::None, fmx::TBrushKind::Solid, 0, stroke},
      {"combined", [&] { return TifmxMultiColumnEditShape::CreateCombined(root.get()); }, u"background",
       fmx::TBrushKind::Solid, fmx::TBrushKind::Solid, field, stroke},
  };
  for (const auto& c : cases) {
    TifmxBaseEditShape* shape = c.make();
    EXPECT_EQ(shape->StyleName(), c.styleName) << c.name;
    EXPECT_EQ(shape->Align(), fmx::TAlignLayout::Contents) << c.name;
    EXPECT_FALSE(shape->HitTest()) << c.name;
    EXPECT_EQ(shape->Fill().Kind(), c.fill) << c.name;
    EXPECT_EQ(shape->Stroke().Kind(), c.stroke) << c.name;
    // A colour is compared only where the brush paints; the 0 in the table just fills the place
    // for a brush of kind None.
    if (c.fill != fmx::TBrushKind::None) {
      EXPECT_EQ(shape->Fill().Color(), c.fillColor) << c.name;
    }
    if (c.stroke != fmx::TBrushKind::None) {
      EXPECT_EQ(shape->Stroke().Color(), c.strokeColor) << c.name;
    }
    shape->Free();
  }
  // Each class function makes its own class.
  TifmxMultiColumnEditShape* multi = TifmxMultiColumnEditShape::CreateOutline(root.get());
  // No columns are set, so this is the minimum height.
  EXPECT_EQ(multi->LabelHeight(), 8);
  EXPECT_EQ(multi->TabHeight(), 9);
  multi->Free();
}

TEST_F(EditShapeTest, TheOutlineHasANotchOnlyForALabel) {
  TifmxEditShape* outline = Place(TifmxEditShape::CreateOutline(root.get()), 120, 40);
  EXPECT_EQ(outline->LabelHeight(), 8);
  // The top edge lies on the row at 8.5: unbroken between the corners without a label.
  EXPECT_TRUE(Row(Render(*outline), 8, 3, 117, true));

  outline->SetLabelWidth(30);
  // The gap runs from 4.5 to 4.5 + 30 + 6 + 1.
  const fmx::TBitmap notched = Render(*outline);
  // Just pixel 3 fits between the corner, which ends at 2.5, and pixel 4, which the gap's start at
  // 4.5 cuts in half.
  EXPECT_TRUE(Row(notched, 8, 3, 4, true));
  // The gap ends at 41.5, so 40 is the last wholly clear pixel and 42 the first wholly inked one.
  EXPECT_TRUE(Row(notched, 8, 5, 41, false));
  EXPECT_TRUE(Row(notched, 8, 42, 117, true));
  // Far from the gap and the corners the stroke covers the whole pixel, so the exact colour can be
  // compared.
  EXPECT_EQ(notched.Pixel(60, 8), TifmxAppearance::FieldStrokeColor().Normal) << "the field stroke colour";
  EXPECT_TRUE(Clear(notched.Pixel(20, 3))) << "an outline has no tab";

  // The other edges are whole, the left one too, where the open outline ends at its start.
  for (int y = 10; y < 38; ++y) EXPECT_TRUE(Inked(notched.Pixel(0, y))) << "left edge at " << y;
  for (int y = 11; y < 38; ++y) EXPECT_TRUE(Inked(notched.Pixel(119, y))) << "right edge at " << y;
  EXPECT_TRUE(Row(notched, 39, 3, 117, true));

  // A thick stroke meets itself there too.
  outline->Stroke().SetThickness(2);
  // With a thickness of 2 the left edge is centred on x = 1 and covers pixels 0 and 1; the inner
  // one is checked. The path starts and ends at y = 11, inside the range, and the lower corner
  // begins at 37, where the range stops.
  const fmx::TBitmap thick = Render(*outline);
  for (int y = 10; y < 37; ++y) EXPECT_TRUE(Inked(thick.Pixel(1, y))) << "left edge at " << y;
}

TEST_F(EditShapeTest, TheBackgroundRaisesATabBehindTheLabel) {
  TifmxEditShape* background = Place(TifmxEditShape::CreateBackground(root.get()), 120, 40);
  const fmx::TBitmap plain = Render(*background);
  EXPECT_TRUE(Clear(plain.Pixel(20, 3))) << "no tab without a label";
  // This point lies well inside the field, so the missing tab is not just a shape that drew
  // nothing.
  EXPECT_EQ(plain.Pixel(20, 20), TifmxAppearance::FieldBackgroundColor());

  background->SetLabelWidth(30);
  const fmx::TBitmap tabbed = Render(*background);
  // The tab spans 5 .. 41 up to the top of the shape.
  for (int x : {8, 20, 38}) EXPECT_EQ(tabbed.Pixel(x, 3), TifmxAppearance::FieldBackgroundColor()) << x;
  // Pixel 2 lies left of the tab, 44 and 60 right of its end at 5 + 30 + 6 = 41.
  for (int x : {2, 44, 60}) EXPECT_TRUE(Clear(tabbed.Pixel(x, 3))) << x;
}

TEST_F(EditShapeTest, MultiColumnCaptionsStandInTheirGaps) {
  TifmxMultiColumnEditShape* shape = Place(TifmxMultiColumnEditShape::CreateOutline(root.get()), 240, 40);
  EXPECT_EQ(shape->LabelWidth(), 0) << "no columns";
  EXPECT_EQ(shape->LabelHeight(), 8);
  shape->SetFontColor(0);  // invisible captions first, to see the gaps
  shape->SetColumns({{u"Sphere", 80, fmx::TTextAlign::Leading}, {u"Cylinder", 90, fmx::TTextAlign::Leading}});

  // The measured columns are read through this name only until SetColumns is called again; after
  // that the test asks the shape anew.
  const TiEditShapeColumns& columns = shape->CalculatedColumns();
  // An assertion that stops the test, because columns[1] is read below.
  ASSERT_EQ(columns.size(), 2u);
  for (const TiEditShapeCalculatedColumn& c : columns) {
    EXPECT_EQ(c.TextRect.Left, 0);
    EXPECT_GT(c.TextRect.Right, 20);
    EXPECT_EQ(c.TextRect.Right, std::floor(c.TextRect.Right)) << "on whole units";
    EXPECT_LE(c.TextRect.Height(), 16) << "one line of the 11.05 font";
  }
  // The label ends with the last caption's text, not with its column: the 80 of the first column
  // counts in full, the 90 of the second does not.
  EXPECT_EQ(shape->LabelWidth(), 80 + columns[1].TextRect.Right);
  EXPECT_EQ(shape->LabelHeight(), 8);

  fmx::TBitmap b = Render(*shape);
  // The top edge breaks around each caption: from x + TextRect.Left to x + TextRect.Right + 7,
  // x starting at 4.5 and moving on by the column's width.
  const int first = int(columns[0].TextRect.Right) + 12, second = 85 + int(columns[1].TextRect.Right) + 7;
  // For a text 30 wide the gap is 4.5 .. 41.5 and first is 42, so pixels 5 to 40 must be clear and
  // the half covered 41 is left out.
  EXPECT_TRUE(Row(b, 8, 5, first - 1, false));
  EXPECT_TRUE(Row(b, 8, first, 84, true));
  // The second gap starts at 4.5 + 80 = 84.5, which leaves pixel 84 out of both this range and the
  // one before it.
  EXPECT_TRUE(Row(b, 8, 85, second - 1, false));
  EXPECT_TRUE(Row(b, 8, second, 237, true));
  shape->SetFontColor(0xFF000000u);
  b = Render(*shape);
  // The captions' dark pixels stand in the gaps, on the top edge, above the baseline at 8 + 6.
  int dark = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TAlphaColor c = b.Pixel(x, y);
      // Skips the captions' soft edges and the outline. This relies on the field stroke's red
      // being above 60; with a darker stroke the outline's own pixels would be counted and fail
      // the position checks below.
      if (fmx::GetA(c) < 200 || fmx::GetR(c) > 60) continue;
      ++dark;
      EXPECT_LE(y, 8 + 6) << x << "," << y;
      EXPECT_TRUE((x >= 5 && x < first) || (x >= 85 && x < second)) << x << "," << y;
    }
  // Without this the loop would pass if no caption were drawn at all.
  EXPECT_GT(dark, 20) << "the captions are drawn";

  // A taller caption raises the label; the height follows the shape's.
  shape->SetColumns({{u"Sphere\nright eye", 80, fmx::TTextAlign::Leading}});
  // The 40 repeats the height given to Place; the two must change together.
  EXPECT_EQ(shape->LabelHeight(), TifmxMultiColumnEditShape::CaptionLabelHeight(shape->CalculatedColumns(), 40));
  EXPECT_GE(shape->LabelHeight(), 16);
  shape->SetHeight(20);
  // The limit applies now: 20 - 8 = 12, below the 16 or more of before. Changing the height alone
  // is enough, with no new SetColumns.
  EXPECT_EQ(shape->LabelHeight(), 12);
  shape->SetHeight(6);
  // 6 - 8 would be negative, so the height stops at 0.
  EXPECT_EQ(shape->LabelHeight(), 0);
}

}  // namespace
