/*
 * Draws shapes, lines, paths and bitmaps on a small surface and checks which pixels they reach.
 * The fixture turns pixels into ink shares, and whole rows or columns into strings, so that an
 * expected picture can be read in the assertion. Coordinates name pixel edges, so a one-pixel line
 * is crisp when it runs along a half coordinate. Other tests cover the state around drawing: clip,
 * matrix, scale, saved states, and the change events of brushes and fonts.
 */
#include "platform/fmx/draw/FmxGraphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxPathData.h"

namespace fmx {
namespace {

// Black ink on a white 20 x 20 bitmap; pixels are read back as the share of ink they got.
class CanvasTest : public ::testing::Test {
 protected:
  // The white background is needed because ink is read from red alone: a transparent pixel has red
  // 0 and would count as fully inked.
  void SetUp() override {
    Bitmap.Clear(TAlphaColors::White);
    Canvas().Fill().SetColor(TAlphaColors::Black);
    Canvas().Stroke().SetColor(TAlphaColors::Black);
  }
  TCanvas& Canvas() { return Bitmap.Canvas(); }
  // Red 255 gives 0, red 0 gives 1 and red 127 about 0.5. Blue therefore counts as full ink, and
  // pure red as none.
  float Ink(int x, int y) const { return 1 - GetR(Bitmap.Pixel(x, y)) / 255.0f; }
  bool Inked(int x, int y) const { return Ink(x, y) > 0.75f; }
  // The gap between 0.25 and 0.75 keeps a half-covered pixel from counting as either inked or
  // blank; Row and Column show it as '+'.
  bool Blank(int x, int y) const { return Ink(x, y) < 0.25f; }
  // The pixels of a row as '#' (inked), '.' (blank) or '+' (partly).
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < Bitmap.Width(); ++x) s += Inked(x, y) ? '#' : Blank(x, y) ? '.' : '+';
    return s;
  }
  std::string Column(int x) const {
    std::string s;
    for (int y = 0; y < Bitmap.Height(); ++y) s += Inked(x, y) ? '#' : Blank(x, y) ? '.' : '+';
    return s;
  }

  TBitmap Bitmap{20, 20};
};

// A tolerance of 0 demands the exact colour; the default of 2 leaves room for rounding when
// colours are blended.
bool Near(TAlphaColor a, TAlphaColor b, int tol = 2) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tol) return false;
  return true;
}

TEST_F(CanvasTest, FillCoversWholePixelsAndAHalfPixelStrokeCoversOneColumn) {
  Canvas().FillRect({2, 2, 6, 6}, 0, 0, AllCorners, 1);
  EXPECT_EQ(Row(2), "..####..............");
  EXPECT_EQ(Row(5), "..####..............");
  EXPECT_EQ(Row(6), "....................");
  // The stroke of a rectangle on half-pixel edges covers exactly the pixels under the edges.
  Canvas().DrawRect({8.5f, 2.5f, 14.5f, 8.5f}, 0, 0, AllCorners, 1);
  // The left edge at 8.5 with thickness 1 covers 8 to 9, which is column 8, and the right edge at
  // 14.5 covers column 14. The closed outline also fills its corner pixels.
  EXPECT_EQ(Row(2), "..####..#######.....");
  EXPECT_EQ(Row(4), "..####..#.....#.....");
  EXPECT_EQ(Row(8), "........#######.....");
}

TEST_F(CanvasTest, LinesAtHalfPixelsAreCrisp) {
  Canvas().DrawLine({0, 5.5f}, {20, 5.5f}, 1);
  EXPECT_EQ(Row(5), "####################");
  EXPECT_EQ(Row(4), "....................");
  EXPECT_EQ(Row(6), "....................");
  Canvas().Stroke().SetThickness(3);
  Canvas().DrawLine({10.5f, 8}, {10.5f, 20}, 1);
  // Thickness 3 around 10.5 reaches from 9 to 12, so columns 9, 10 and 11 are inked.
  EXPECT_EQ(Row(12), ".........###........");
}

TEST_F(CanvasTest, OnlyTheRequestedCornersAreRounded) {
  Canvas().FillRect({0, 0, 20, 20}, 6, 6, {TCorner::TopLeft, TCorner::BottomRight}, 1);
  EXPECT_TRUE(Blank(0, 0));
  EXPECT_TRUE(Inked(19, 0));
  EXPECT_TRUE(Inked(0, 19));
  EXPECT_TRUE(Blank(19, 19));
  EXPECT_TRUE(Inked(10, 10));
  Bitmap.Clear(TAlphaColors::White);
  Canvas().FillRect({0, 0, 20, 20}, 6, 6, {}, 1);  // radii without corners: square
  EXPECT_TRUE(Inked(0, 0));
  EXPECT_TRUE(Inked(19, 19));
}

TEST_F(CanvasTest, CornerTypes) {
  // A radius-8 top-left corner: (3,3) lies inside a round corner but outside the bevel's
  // cut; (4,4) lies inside both and outside the concave corners.
  const struct {
    TCornerType type;
    bool inked33, inked44;
  } cases[] = {
      {TCornerType::Round, true, true},
      {TCornerType::Bevel, false, true},
      {TCornerType::InnerRound, false, false},
      {TCornerType::InnerLine, false, false},
  };
  // Measured at pixel centres, (3.5, 3.5) is 6.4 from the round corner's centre at (8, 8), within
  // radius 8. The bevel runs along x + y = 8, so a sum of 7 is cut off and 9 at (4.5, 4.5) is
  // kept. The concave corners remove everything within 8 of the outer corner, as an arc or as a
  // square, and so take both pixels.
  for (const auto& c : cases) {
    Bitmap.Clear(TAlphaColors::White);
    Canvas().FillRect({0, 0, 20, 20}, 8, 8, {TCorner::TopLeft}, 1, c.type);
    EXPECT_TRUE(Blank(0, 0)) << int(c.type);
    EXPECT_EQ(Inked(3, 3), c.inked33) << int(c.type) << " ink " << Ink(3, 3);
    // Asked besides Inked so that a partly covered pixel fails instead of passing as "not inked".
    EXPECT_EQ(Blank(3, 3), !c.inked33) << int(c.type) << " ink " << Ink(3, 3);
    EXPECT_EQ(Inked(4, 4), c.inked44) << int(c.type) << " ink " << Ink(4, 4);
    EXPECT_TRUE(Inked(19, 0) && Inked(0, 19) && Inked(19, 19)) << int(c.type);
  }
}

TEST_F(CanvasTest, DrawRectSidesStrokesOnlyTheGivenSides) {
  // Open sides end at the corner points with flat caps, so the end pixels are half covered.
  Canvas().DrawRectSides({2.5f, 2.5f, 17.5f, 17.5f}, 0, 0, AllCorners, 1, {TSide::Top, TSide::Bottom});
  EXPECT_EQ(Row(2), "..+##############+..");
  EXPECT_EQ(Row(17), "..+##############+..");
  EXPECT_EQ(Row(10), "....................");
  Bitmap.Clear(TAlphaColors::White);
  Canvas().DrawRectSides({2.5f, 2.5f, 17.5f, 17.5f}, 0, 0, AllCorners, 1, {TSide::Left});
  // The left side alone gets the same half-covered ends, because no neighbouring side is there to
  // join it.
  EXPECT_EQ(Column(2), "..+##############+..");
  EXPECT_EQ(Row(10), "..#.................");
  EXPECT_TRUE(Blank(10, 2));
  // Rounded corners appear only between two drawn sides.
  Bitmap.Clear(TAlphaColors::White);
  Canvas().DrawRectSides({2.5f, 2.5f, 17.5f, 17.5f}, 6, 6, AllCorners, 1, {TSide::Top, TSide::Right});
  // A radius-6 arc would pass this column at about y = 5.2, so ink in row 2 means that the top
  // side runs straight on to the corner.
  EXPECT_TRUE(Inked(3, 2)) << "the top-left corner is square: the left side is not drawn";
  EXPECT_TRUE(Blank(17, 2)) << "the top-right corner is rounded";
  EXPECT_TRUE(Inked(17, 16)) << "the right side runs to the bottom corner";
  EXPECT_TRUE(Blank(2, 17));
}

TEST_F(CanvasTest, GradientsSpanTheFilledBounds) {
  TGradient g;
  g.Points = {{TAlphaColors::Black, 0}, {TAlphaColors::White, 1}};
  Canvas().Fill().SetKind(TBrushKind::Gradient);
  Canvas().Fill().SetGradient(g);  // top to bottom
  Canvas().FillRect({0, 0, 20, 20}, 0, 0, AllCorners, 1);
  EXPECT_GT(Ink(5, 0), 0.9f);
  EXPECT_LT(Ink(5, 19), 0.1f);
  // Colours are taken at pixel centres: row 10 lies at 10.5 / 20 = 0.525, which leaves 0.475 ink
  // and explains the tolerance.
  EXPECT_NEAR(Ink(5, 10), 0.5f, 0.06f);
  EXPECT_EQ(Bitmap.Pixel(0, 3), Bitmap.Pixel(19, 3));
  // Left to right, in a sub-rectangle: the ends sit at its edges, not the bitmap's.
  g.StartPosition = {0, 0};
  g.StopPosition = {1, 0};
  Canvas().Fill().SetGradient(g);
  Canvas().FillRect({10, 0, 20, 20}, 0, 0, AllCorners, 1);
  // Column 10 lies at 0.5 / 10 = 0.05 of the rectangle, so its ink is 0.95. Measured over the
  // whole bitmap it would be about 0.475.
  EXPECT_GT(Ink(10, 5), 0.9f);
  EXPECT_LT(Ink(19, 5), 0.1f);
  EXPECT_EQ(Bitmap.Pixel(15, 0), Bitmap.Pixel(15, 19));
  // A radial gradient starts at the centre.
  g.Style = TGradientStyle::Radial;
  Canvas().Fill().SetGradient(g);
  Canvas().FillRect({0, 0, 20, 20}, 0, 0, AllCorners, 1);
  // The centre of this pixel is 0.7 from the middle, which with a radius of 10 leaves about 0.93
  // ink. The edge pixels lie 9.5 out and keep about 0.05.
  EXPECT_GT(Ink(10, 10), 0.85f);
  EXPECT_LT(Ink(10, 0), 0.1f);
  EXPECT_LT(Ink(0, 10), 0.1f);
}

TEST_F(CanvasTest, OpacityMultipliesTheColoursAlpha) {
  Canvas().FillRect({0, 0, 10, 10}, 0, 0, AllCorners, 0.5f);
  EXPECT_NEAR(Ink(5, 5), 0.5f, 0.01f);
  Canvas().Fill().SetColor(0x80000000u);
  Canvas().FillRect({10, 0, 20, 10}, 0, 0, AllCorners, 0.5f);
  // Alpha 0x80 is 128 / 255 = 0.502; times the opacity of 0.5 this gives 0.251.
  EXPECT_NEAR(Ink(15, 5), 0.25f, 0.01f);
  Canvas().FillRect({0, 10, 10, 20}, 0, 0, AllCorners, 0);
  EXPECT_TRUE(Near(Bitmap.Pixel(5, 15), TAlphaColors::White, 0));
}

TEST_F(CanvasTest, NoneBrushesAndZeroThicknessDrawNothing) {
  Canvas().Fill().SetKind(TBrushKind::None);
  Canvas().FillRect({0, 0, 20, 20}, 0, 0, AllCorners, 1);
  Canvas().FillEllipse({0, 0, 20, 20}, 1);
  Canvas().Stroke().SetThickness(0);
  Canvas().DrawRect({0.5f, 0.5f, 19.5f, 19.5f}, 0, 0, AllCorners, 1);
  // Thickness goes back to 1 before the kind becomes None, so each setting is shown to suppress
  // the stroke by itself.
  Canvas().Stroke().SetThickness(1);
  Canvas().Stroke().SetKind(TBrushKind::None);
  Canvas().DrawLine({0, 5.5f}, {20, 5.5f}, 1);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(Row(y), "....................") << y;
}

TEST_F(CanvasTest, ClipNarrowsDrawingAndSaveStateRestoresIt) {
  auto state = Canvas().SaveState();
  Canvas().IntersectClipRect({5, 5, 10, 10});
  EXPECT_EQ(Canvas().ClipBounds(), TRectF(5, 5, 10, 10));
  // The clip was set before this matrix and stays where it was. The rectangle moves to 3 to 23
  // across, and the clip leaves columns 5 to 9 of it.
  Canvas().SetMatrix(TMatrix::CreateTranslation(3, 0));
  Canvas().Fill().SetColor(TAlphaColors::Blue);
  Canvas().Stroke().SetThickness(4);
  Canvas().Font().SetSize(30);
  Canvas().FillRect({0, 0, 20, 20}, 0, 0, AllCorners, 1);
  EXPECT_EQ(Row(7), ".....#####..........");
  EXPECT_EQ(Row(4), "....................");
  Canvas().RestoreState(*state);
  EXPECT_EQ(Canvas().ClipBounds(), TRectF(0, 0, 20, 20));
  EXPECT_TRUE(Canvas().Matrix().IsIdentity());
  EXPECT_EQ(Canvas().Fill().Color(), TAlphaColors::Black);
  EXPECT_EQ(Canvas().Stroke().Thickness(), 1);
  EXPECT_EQ(Canvas().Font().Size(), TFont::DefaultSize);
  // Draws outside the former clip, to show that the restored one governs drawing and not just the
  // reported bounds.
  Canvas().FillRect({0, 0, 2, 2}, 0, 0, AllCorners, 1);
  EXPECT_TRUE(Inked(0, 0));
}

TEST_F(CanvasTest, RestoringAnOuterStateDropsTheInnerOnes) {
  auto outer = Canvas().SaveState();
  Canvas().SetMatrix(TMatrix::CreateTranslation(1, 1));
  auto inner = Canvas().SaveState();
  Canvas().SetMatrix(TMatrix::CreateTranslation(2, 2));
  Canvas().IntersectClipRect({0, 0, 4, 4});
  Canvas().RestoreState(*outer);
  // One call undoes both levels: the matrix goes from (2,2) back to identity without stopping at
  // the inner state's (1,1).
  EXPECT_TRUE(Canvas().Matrix().IsIdentity());
  EXPECT_EQ(Canvas().ClipBounds(), TRectF(0, 0, 20, 20));
  // The inner state went with the outer one: restoring it now changes nothing.
  Canvas().SetMatrix(TMatrix::CreateTranslation(5, 5));
  Canvas().RestoreState(*inner);
  EXPECT_EQ(Canvas().Matrix(), TMatrix::CreateTranslation(5, 5));
  // A new state at the same depth is not mistaken for the dropped one.
  auto again = Canvas().SaveState();
  Canvas().SetMatrix(TMatrix::CreateTranslation(7, 7));
  // The outer state was used up by the first restore. If states were told apart by depth alone,
  // this call would take the new one for it and change the matrix.
  Canvas().RestoreState(*outer);
  EXPECT_EQ(Canvas().Matrix(), TMatrix::CreateTranslation(7, 7));
  Canvas().RestoreState(*again);
  EXPECT_EQ(Canvas().Matrix(), TMatrix::CreateTranslation(5, 5));
}

TEST(CanvasScaleTest, ScaleMapsUnitsToPixels) {
  TBitmap bitmap(40, 40);
  // Declared after the bitmap whose surface it draws on, so it is destroyed first.
  TCanvas canvas(bitmap.Surface(), 2);
  canvas.Fill().SetColor(TAlphaColors::Black);
  canvas.SetMatrix(TMatrix::CreateTranslation(5, 0));
  canvas.FillRect({0, 0, 5, 5}, 0, 0, AllCorners, 1);
  // The translation counts in units too: 0 to 5 moves to 5 to 10, and scale 2 makes that pixels 10
  // to 19 across and 0 to 9 down. This bitmap was not cleared to white, so alpha shows what was
  // drawn.
  EXPECT_EQ(GetA(bitmap.Pixel(9, 0)), 0);
  EXPECT_EQ(bitmap.Pixel(10, 0), TAlphaColors::Black);
  EXPECT_EQ(bitmap.Pixel(19, 9), TAlphaColors::Black);
  EXPECT_EQ(GetA(bitmap.Pixel(20, 10)), 0);
  canvas.IntersectClipRect({0, 0, 5, 5});
  // The clip rectangle passes through the current matrix, which moves 0 to 5 across to 5 to 10,
  // but the scale is left out of the result.
  EXPECT_EQ(canvas.ClipBounds(), TRectF(5, 0, 10, 5)) << "in surface units, not pixels";
  // Width, in contrast, is in pixels: 40 and not 20 units.
  EXPECT_EQ(canvas.Width(), 40);
}

TEST_F(CanvasTest, MultiplyMatrixAppliesTheNewMatrixFirst) {
  Canvas().SetMatrix(TMatrix::CreateTranslation(10, 0));
  Canvas().MultiplyMatrix(TMatrix::CreateScaling(2, 2));
  // The order matters: scaling first takes 0 to 2 to 0 to 4 and then to 10 to 14. Moving first
  // would give 20 to 24, off the bitmap.
  EXPECT_EQ(Canvas().Matrix(), TMatrix::CreateScaling(2, 2) * TMatrix::CreateTranslation(10, 0));
  Canvas().FillRect({0, 0, 2, 2}, 0, 0, AllCorners, 1);  // scaled to 4 x 4, then moved
  EXPECT_EQ(Row(0), "..........####......");
}

TEST_F(CanvasTest, AFlattenedMatrixDrawsNothingAndLeavesTheCanvasWorking) {
  // Scaling x by 0 collapses every shape to no width, and such a matrix has no inverse.
  Canvas().SetMatrix(TMatrix::CreateScaling(0, 1));
  Canvas().FillRect({0, 0, 20, 20}, 0, 0, AllCorners, 1);
  Canvas().DrawLine({0, 0}, {20, 20}, 1);
  Canvas().Stroke().SetCustomDash({0, 0}, 0);  // no lengths at all: drawn solid
  Canvas().SetMatrix(TMatrix());
  EXPECT_EQ(Row(10), "....................");
  // The line must come out whole, which shows that neither the flat matrix nor the all-zero dash
  // lengths upset later drawing.
  Canvas().DrawLine({0, 10.5f}, {20, 10.5f}, 1);
  EXPECT_EQ(Row(10), "####################");
}

TEST_F(CanvasTest, DashesAreMultiplesOfTheThickness) {
  Canvas().Stroke().SetThickness(2);
  Canvas().Stroke().SetDash(TStrokeDash::Dash);  // 3 on, 1 off: 6 and 2 pixels
  EXPECT_EQ(Canvas().Stroke().DashArray(), (std::vector<float>{3, 1}));
  Canvas().DrawLine({0, 3}, {20, 3}, 1);
  // The 8-pixel period inks columns 0 to 5, 8 to 13 and 16 to 19. The line at y = 3 is 2 thick and
  // covers rows 2 and 3.
  EXPECT_EQ(Row(2), "######..######..####");
  Canvas().Stroke().SetThickness(1);
  Canvas().Stroke().SetCustomDash({1, 2}, 1);  // starts one unit into the pattern
  Canvas().DrawLine({0, 10.5f}, {20, 10.5f}, 1);
  // Offset 1 skips the single inked unit, so the line opens with its 2-unit gap and then inks
  // every third column from 2 on.
  EXPECT_EQ(Row(10), "..#..#..#..#..#..#..");
  Canvas().Stroke().SetDash(TStrokeDash::Solid);
  Canvas().DrawLine({0, 15.5f}, {20, 15.5f}, 1);
  EXPECT_EQ(Row(15), "####################");
}

TEST_F(CanvasTest, RoundCapsKeepTheDotPeriod) {
  Canvas().Stroke().SetThickness(2);
  Canvas().Stroke().SetCap(TStrokeCap::Round);
  Canvas().Stroke().SetDash(TStrokeDash::Dot);  // round dots every 4 pixels
  Canvas().DrawLine({1, 5}, {20, 5}, 1);
  for (int x : {1, 5, 9, 13}) EXPECT_GT(Ink(x, 4), 0.3f) << x;
  // A round cap adds half the thickness, 1 pixel, at each end of a dash. Caps on full 2-pixel
  // dashes would close the 2-pixel gaps, so blank columns here mean that the dashes are shortened
  // to make room.
  for (int x : {3, 7, 11}) EXPECT_LT(Ink(x, 4), 0.1f) << x;
}

TEST_F(CanvasTest, PathsFillEvenOdd) {
  Canvas().FillPath(TPathData(u"M0 0h20v20h-20z M5 5h10v10h-10z"), 1);
  EXPECT_TRUE(Inked(2, 2));
  // Both squares run in the same direction, so a winding rule would fill the middle too. Even-odd
  // counts two outlines around it and leaves a hole.
  EXPECT_TRUE(Blank(10, 10));
  Bitmap.Clear(TAlphaColors::White);
  Canvas().DrawPath(TPathData(u"M0.5 0.5 V19.5 M5.5 0.5 V19.5"), 1);  // two open figures
  // The second M starts a new figure; no ink between columns 0 and 5 shows that the two lines are
  // not joined.
  EXPECT_EQ(Row(10), "#....#..............");
  Bitmap.Clear(TAlphaColors::White);
  Canvas().FillEllipse({0, 0, 20, 20}, 1);
  EXPECT_TRUE(Inked(10, 10));
  EXPECT_TRUE(Blank(1, 1));
  EXPECT_TRUE(Inked(0, 10));
}

TEST_F(CanvasTest, ClearReplacesPixelsWithoutBlending) {
  Canvas().Clear(0x80FF0000u);
  // Blended over the white background, the pixel would have stayed opaque; alpha 0x80 shows that
  // it was replaced.
  EXPECT_TRUE(Near(Bitmap.Pixel(3, 3), 0x80FF0000u, 1));
  Canvas().ClearRect({0, 0, 10, 20});
  EXPECT_EQ(Bitmap.Pixel(3, 3), TAlphaColors::Null);
  EXPECT_TRUE(Near(Bitmap.Pixel(15, 3), 0x80FF0000u, 1));
  Canvas().IntersectClipRect({15, 0, 20, 20});
  Canvas().Clear(TAlphaColors::Blue);
  EXPECT_EQ(Bitmap.Pixel(16, 3), TAlphaColors::Blue);
  EXPECT_TRUE(Near(Bitmap.Pixel(12, 3), 0x80FF0000u, 1)) << "outside the clip";
}

TEST_F(CanvasTest, DrawBitmapScalesTheSourceRectangle) {
  TBitmap source(2, 2);
  source.SetPixel(0, 0, TAlphaColors::Red);
  source.SetPixel(1, 0, TAlphaColors::Lime);
  source.SetPixel(0, 1, TAlphaColors::Blue);
  source.SetPixel(1, 1, TAlphaColors::Black);
  Canvas().DrawBitmap(source, {0, 0, 2, 2}, {0, 0, 10, 10}, 1, true);
  EXPECT_EQ(Bitmap.Pixel(0, 0), TAlphaColors::Red);
  // Each source pixel becomes a 5 x 5 block, so the change from red to lime falls between columns
  // 4 and 5. The final true in the call keeps that edge hard.
  EXPECT_EQ(Bitmap.Pixel(4, 4), TAlphaColors::Red);
  EXPECT_EQ(Bitmap.Pixel(5, 4), TAlphaColors::Lime);
  EXPECT_EQ(Bitmap.Pixel(4, 9), TAlphaColors::Blue);
  EXPECT_EQ(Bitmap.Pixel(9, 9), TAlphaColors::Black);
  EXPECT_EQ(Bitmap.Pixel(10, 5), TAlphaColors::White) << "nothing outside the destination";
  // One source pixel over a whole destination, half transparent.
  Canvas().DrawBitmap(source, {1, 0, 2, 1}, {10, 10, 20, 20}, 0.5f, true);
  // Lime at half opacity over white keeps green at 255 and brings red and blue to about 128, or
  // 0x80.
  EXPECT_TRUE(Near(Bitmap.Pixel(15, 15), 0xFF80FF80u)) << std::hex << Bitmap.Pixel(15, 15);
  EXPECT_EQ(Bitmap.Pixel(10, 19), Bitmap.Pixel(19, 10));
  // Smooth scaling blends neighbours in the middle but keeps the corners.
  Canvas().DrawBitmap(source, {0, 0, 2, 2}, {0, 0, 10, 10}, 1);
  EXPECT_EQ(Bitmap.Pixel(0, 0), TAlphaColors::Red);
  const TAlphaColor middle = Bitmap.Pixel(5, 0);
  // With hard edges column 5 would be pure lime with red 0; both channels above 40 prove a mix.
  EXPECT_TRUE(GetR(middle) > 40 && GetG(middle) > 40) << std::hex << middle;
}

TEST_F(CanvasTest, BrushSettersAreSilentOnEqualValues) {
  TStrokeBrush brush;
  int changes = 0;
  brush.OnChanged = [&](TObject*) { ++changes; };
  brush.SetColor(brush.Color());
  brush.SetThickness(1);
  brush.SetDash(TStrokeDash::Solid);
  EXPECT_EQ(changes, 0);
  brush.SetThickness(2);
  brush.SetDash(TStrokeDash::Dot);
  brush.SetCustomDash({2, 1}, 0);
  brush.SetCustomDash({2, 1}, 0);
  // Thickness, dash style and the first custom dash count one each; the repeated custom dash is
  // equal and adds nothing.
  EXPECT_EQ(changes, 3);
  TStrokeBrush other;
  other.SetThickness(5);
  other.SetColor(TAlphaColors::Red);
  brush = other;  // look and stroke change together: one event
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(brush.Thickness(), 5);
  // The other brush has no handler, so assignment must leave the target's own in place; copying it
  // would silence later events.
  EXPECT_TRUE(static_cast<bool>(brush.OnChanged));
  brush = other;
  EXPECT_EQ(changes, 4);
  TStrokeBrush assigned;
  // Assign must carry the thickness over as well, not just the fill settings that any brush has.
  assigned.Assign(other);  // through the base class, stroke settings included
  EXPECT_EQ(assigned.Thickness(), 5);

  TFont font;
  EXPECT_EQ(font.Family(), TFont::DefaultFamily());
  font.OnChanged = [&](TObject*) { ++changes; };
  font.SetSize(TFont::DefaultSize);
  font.SetStyle({});
  EXPECT_EQ(changes, 4);
  font.SetStyle({fsBold});
  TFont copy = font;
  font = copy;
  // The font shares the counter: default size and empty style left it at 4, bold made it 5, and
  // assigning an equal copy adds nothing.
  EXPECT_EQ(changes, 5);
}

}  // namespace
}  // namespace fmx
