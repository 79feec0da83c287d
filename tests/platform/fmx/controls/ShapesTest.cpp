// Shapes and the text primitive, painted into offscreen bitmaps and probed pixel by pixel; the
// text settings they share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Colours are packed as 0xAARRGGBB with alpha in the top byte, so all three are fully opaque.
constexpr TAlphaColor Red = 0xFFFF0000u, Blue = 0xFF0000FFu, Black = 0xFF000000u;

// Channel by channel within `tolerance`.
::testing::AssertionResult Near(TAlphaColor actual, TAlphaColor expected, int tolerance = 8) {
  // The shifts 0, 8, 16 and 24 visit blue, green, red and then alpha, so a half transparent red is
  // not near opaque red. A single channel 9 off fails at the default tolerance.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// Only alpha is looked at. Values up to 15 still pass, which leaves room for faint antialiasing at
// an edge.
bool Clear(TAlphaColor c) { return GetA(c) < 16; }

// The bounds of the pixels darker than mid-grey and mostly opaque; empty when there are none.
TRect DarkBounds(const TBitmap& b) {
  // Starts inside out, with the near sides at the far end and the far sides at 0, so the first
  // matching pixel sets all four through min and max.
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      TAlphaColor c = b.Pixel(x, y);
      // Every colour channel has to be low, so the opaque Red and Blue of the shape tests do not
      // count as dark, while black text does.
      if (GetA(c) > 128 && GetR(c) < 128 && GetG(c) < 128 && GetB(c) < 128) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // Right and Bottom are exclusive: a lone dark pixel at x = 5 gives Left 5 and Right 6.
        // Width() is then a pixel count, and the bitmap width minus Right is the margin.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
    }
  // Without a match r is still inside out; callers get a plain default rectangle instead of those
  // leftover numbers.
  return r.IsEmpty() ? TRect{} : r;
}

// Gives each test a fresh 300x200 root and a driver that renders either the whole root or one
// control. Tests add shapes through Add or Rect, change them, render and probe the bitmap. A
// control's own bitmap has its origin at the control's corner, so probe coordinates do not depend
// on where the control sits.
class ShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Create<TRoot>(nullptr);
    root->SetClientSize({300, 200});
    driver = std::make_unique<TUiDriver>(*root);
  }
  void TearDown() override {
    // The driver was built on *root, so it goes before the root is freed.
    driver.reset();
    root->Free();
  }
  // The root is passed to Create even when another parent is given; parent only decides where the
  // control sits in the tree, and x and y are then relative to it. Bounds are set before the
  // parent, so an alignment set later works on a control that is already placed.
  template <class T>
  T* Add(float x, float y, float w, float h, TFmxObject* parent = nullptr) {
    T* c = Create<T>(root);
    c->SetBounds(x, y, w, h);
    c->SetParent(parent ? parent : root);
    return c;
  }
  // The defaults give a red fill and a one pixel blue stroke, so a probe can tell from the colour
  // alone which of the two painted a pixel.
  TRectangle* Rect(float w, float h, TAlphaColor fill = Red, TAlphaColor stroke = Blue, float thickness = 1) {
    auto* r = Add<TRectangle>(10, 10, w, h);
    r->Fill().SetColor(fill);
    r->Stroke().SetColor(stroke);
    r->Stroke().SetThickness(thickness);
    return r;
  }

  TRoot* root = nullptr;
  std::unique_ptr<TUiDriver> driver;
};

// --- Rectangles --------------------------------------------------------------------------------

TEST_F(ShapesTest, StrokeLiesInsideOnWholePixels) {
  struct Case {
    float thickness;
    int strokePixels;  // rows and columns of the stroke at each edge
  };
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    SCOPED_TRACE(c.thickness);
    auto* r = Rect(20, 20, Red, Blue, c.thickness);
    // The shape rectangle is inset by half the thickness and the stroke is centred on its outline.
    // For thickness 3 the outline runs at 1.5 and the stroke covers 0 to 3, which is pixels 0, 1
    // and 2 in full.
    EXPECT_FLOAT_EQ(r->ShapeRect().Left, c.thickness / 2);
    TBitmap b = driver->Render(*r);
    // The far edge probes use 19 - i, so another bitmap size would make them meaningless; stop
    // here instead.
    ASSERT_EQ(b.Width(), 20);
    for (int i = 0; i < c.strokePixels; ++i) {
      EXPECT_TRUE(Near(b.Pixel(i, 10), Blue)) << i;
      EXPECT_TRUE(Near(b.Pixel(19 - i, 10), Blue)) << i;
      EXPECT_TRUE(Near(b.Pixel(10, i), Blue)) << i;
      EXPECT_TRUE(Near(b.Pixel(10, 19 - i), Blue)) << i;
    }
    // The first pixel past the stroke must already be pure fill. A stroke off the pixel grid would
    // leave a blend of red and blue here.
    EXPECT_TRUE(Near(b.Pixel(c.strokePixels, 10), Red));
    EXPECT_TRUE(Near(b.Pixel(10, 10), Red));
    r->Free();
  }
}

TEST_F(ShapesTest, NoStrokeFillsTheWholeRectAndNoFillLeavesItClear) {
  auto* r = Rect(20, 20);
  r->Stroke().SetKind(TBrushKind::None);
  // With no stroke there is nothing to make room for, so the inset disappears although the
  // thickness is still 1.
  EXPECT_EQ(r->ShapeRect(), r->LocalRect());
  TBitmap b = driver->Render(*r);
  EXPECT_TRUE(Near(b.Pixel(0, 0), Red));
  EXPECT_TRUE(Near(b.Pixel(19, 19), Red));

  // Only the kind is switched back; the blue colour and the thickness set by Rect are expected to
  // have survived None.
  r->Stroke().SetKind(TBrushKind::Solid);
  r->Fill().SetKind(TBrushKind::None);
  b = driver->Render(*r);
  EXPECT_TRUE(Near(b.Pixel(0, 10), Blue));
  EXPECT_TRUE(Clear(b.Pixel(10, 10)));
}

// Only the corners in Corners are rounded.
TEST_F(ShapesTest, RoundedCornersFollowCorners) {
  // All corners, a single one, a diagonal pair and none, so a mix-up between corners shows as well
  // as a missing one.
  const TCorners sets[] = {AllCorners, TCorners{TCorner::TopLeft}, TCorners{TCorner::TopRight, TCorner::BottomLeft},
                           TCorners{}};
  struct Probe {
    TCorner corner;
    int x, y;
  };
  // The outermost pixel of each corner of a 40x40 shape. With radius 10 the centre of pixel 0,0
  // lies about 13.4 from the arc's centre at 10,10, well outside the curve, so a rounded corner
  // leaves it clear.
  const Probe probes[] = {{TCorner::TopLeft, 0, 0}, {TCorner::TopRight, 39, 0}, {TCorner::BottomLeft, 0, 39},
                          {TCorner::BottomRight, 39, 39}};
  for (TCorners corners : sets) {
    SCOPED_TRACE(int(corners.Value()));
    auto* r = Rect(40, 40);
    // Without a stroke the fill reaches the outermost pixels, which lets a square corner be probed
    // as plain red.
    r->Stroke().SetKind(TBrushKind::None);
    r->SetXRadius(10);
    r->SetYRadius(10);
    r->SetCorners(corners);
    TBitmap b = driver->Render(*r);
    for (const Probe& p : probes) {
      if (corners.Contains(p.corner))
        EXPECT_TRUE(Clear(b.Pixel(p.x, p.y))) << p.x << "," << p.y;
      else
        EXPECT_TRUE(Near(b.Pixel(p.x, p.y), Red)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(Near(b.Pixel(20, 20), Red));
    r->Free();
  }
}

TEST_F(ShapesTest, SidesDrawOnlyTheNamedEdges) {
  const TSides sets[] = {TSides{TSide::Top}, TSides{TSide::Left, TSide::Bottom}, AllSides, TSides{}};
  struct Probe {
    TSide side;
    int x, y;
  };
  // The middle of each edge of the 30x30 shape, away from the corners where two sides meet.
  const Probe probes[] = {{TSide::Top, 15, 0}, {TSide::Left, 0, 15}, {TSide::Bottom, 15, 29}, {TSide::Right, 29, 15}};
  for (TSides sides : sets) {
    SCOPED_TRACE(int(sides.Value()));
    auto* r = Rect(30, 30);
    r->SetSides(sides);
    TBitmap b = driver->Render(*r);
    for (const Probe& p : probes) {
      const TAlphaColor edge = b.Pixel(p.x, p.y);
      if (sides.Contains(p.side)) {
        EXPECT_TRUE(Near(edge, Blue)) << p.x << "," << p.y;
      } else {
        // The fill still ends at the shape rectangle, half a pixel in.
        EXPECT_LT(GetB(edge), 16) << p.x << "," << p.y;
        // Alpha is not checked, because the fill covers only part of this pixel. The colour
        // channels must still read as red with no blue mixed in, so Near would be too strict.
        EXPECT_GT(GetR(edge), 200) << p.x << "," << p.y;
      }
    }
    // One pixel in is past the stroke and inside the fill, whichever sides are drawn.
    EXPECT_TRUE(Near(b.Pixel(1, 1), Red));
    r->Free();
  }
}

TEST_F(ShapesTest, OpacityMultipliesThroughTheParent) {
  auto* layout = Add<TLayout>(10, 10, 40, 40);
  layout->SetOpacity(0.5f);
  auto* r = Add<TRectangle>(0, 0, 40, 40, layout);
  r->Fill().SetColor(Red);
  r->Stroke().SetKind(TBrushKind::None);
  r->SetOpacity(0.5f);
  // Rendering the layout rather than the rectangle brings the parent's opacity into the result.
  TBitmap b = driver->Render(*layout);
  // 0.5 * 0.5 = 0.25, and 255 * 0.25 is about 64, or 0x40. The red channel stays at 0xFF because
  // Pixel returns colour that is not scaled by alpha.
  EXPECT_TRUE(Near(b.Pixel(20, 20), 0x40FF0000u, 3));
}

// A change repaints; an equal value does not.
TEST_F(ShapesTest, ChangesRepaintAndEqualValuesDoNot) {
  auto* r = Rect(20, 20);
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Each change is derived from the current value, so it differs whatever the earlier cases left
  // behind. The XOR flips red, green and blue and keeps alpha: 0xFFFF0000 becomes 0xFF00FFFF.
  const std::vector<Case> cases = {
      {"fill colour", [&] { r->Fill().SetColor(r->Fill().Color() ^ 0x00FFFFFFu); }},
      {"stroke thickness", [&] { r->Stroke().SetThickness(r->Stroke().Thickness() + 1); }},
      {"x radius", [&] { r->SetXRadius(r->XRadius() + 1); }},
      {"corners", [&] { r->SetCorners(r->Corners() == AllCorners ? TCorners{} : AllCorners); }},
      {"sides", [&] { r->SetSides(r->Sides() == AllSides ? TSides{TSide::Top} : AllSides); }},
      {"corner type", [&] {
         r->SetCornerType(r->CornerType() == TCornerType::Round ? TCornerType::Bevel : TCornerType::Round);
       }},
  };
  // These write back what they read at the time of the call, so they stay equal even after the
  // changes made by the first list.
  const std::vector<Case> same = {
      {"fill colour", [&] { r->Fill().SetColor(r->Fill().Color()); }},
      {"stroke", [&] { r->SetStroke(r->Stroke()); }},
      {"x radius", [&] { r->SetXRadius(r->XRadius()); }},
      {"sides", [&] { r->SetSides(r->Sides()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver->Render();
    // Rendering must have used up the pending repaint first; otherwise the check after the change
    // would pass without the change doing anything.
    ASSERT_FALSE(root->NeedsPaint());
    c.change();
    EXPECT_TRUE(root->NeedsPaint());
  }
  for (const Case& c : same) {
    SCOPED_TRACE(c.what);
    driver->Render();
    c.change();
    EXPECT_FALSE(root->NeedsPaint());
  }
}

TEST_F(ShapesTest, PropertiesByName) {
  auto* r = Rect(20, 20);
  // Names are matched without regard to case, and the part before the dot selects the brush. The
  // spelling varies across these three lookups on purpose of covering that.
  auto fill = r->ColorProperty(u"fill.color");
  auto stroke = r->ColorProperty(u"Stroke.Color");
  auto thickness = r->FloatProperty(u"STROKE.THICKNESS");
  // A failed lookup gives a property that tests false, so these must hold before Set and Get are
  // used.
  ASSERT_TRUE(fill);
  ASSERT_TRUE(stroke);
  ASSERT_TRUE(thickness);
  fill.Set(0xFF123456u);
  stroke.Set(0xFF654321u);
  thickness.Set(3);
  EXPECT_EQ(r->Fill().Color(), 0xFF123456u);
  EXPECT_EQ(stroke.Get(), 0xFF654321u);
  EXPECT_FLOAT_EQ(r->Stroke().Thickness(), 3);
  EXPECT_TRUE(r->FloatProperty(u"Opacity"));  // the control's own still answer
  EXPECT_TRUE(r->FloatProperty(u"XRadius"));
  // A shape has no font, so the name is not found and the result tests false.
  EXPECT_FALSE(r->ColorProperty(u"Font.Color"));
}

// --- Other shapes --------------------------------------------------------------------------------

TEST_F(ShapesTest, EllipseCircleAndRoundRect) {
  auto setUp = [](TShape* s) {
    s->Fill().SetColor(Red);
    s->Stroke().SetKind(TBrushKind::None);
  };
  // Three shapes of the same 60x20 size, so the differences in the probes come from the kind of
  // shape alone.
  auto* ellipse = Add<TEllipse>(0, 0, 60, 20);
  auto* circle = Add<TCircle>(0, 30, 60, 20);
  auto* pill = Add<TRoundRect>(0, 60, 60, 20);
  setUp(ellipse);
  setUp(circle);
  setUp(pill);

  TBitmap e = driver->Render(*ellipse);
  EXPECT_TRUE(Near(e.Pixel(8, 10), Red));  // an ellipse fills the width
  EXPECT_TRUE(Clear(e.Pixel(1, 1)));
  // The circle's diameter is the smaller side, 20, centred in a width of 60, so it spans x from 20
  // to 40. Pixels 8 and 52 on the middle row lie outside it, though pixel 8 is inside the ellipse
  // of the same size.
  TBitmap c = driver->Render(*circle);
  EXPECT_TRUE(Near(c.Pixel(30, 10), Red));  // a circle is centred and as tall as the shape
  EXPECT_TRUE(Near(c.Pixel(30, 1), Red));
  EXPECT_TRUE(Clear(c.Pixel(8, 10)));
  EXPECT_TRUE(Clear(c.Pixel(52, 10)));
  TBitmap p = driver->Render(*pill);
  EXPECT_TRUE(Near(p.Pixel(30, 0), Red));  // straight along the middle
  EXPECT_TRUE(Near(p.Pixel(2, 10), Red));  // round ends of radius 10
  EXPECT_TRUE(Clear(p.Pixel(1, 1)));
  EXPECT_TRUE(Clear(p.Pixel(58, 18)));

  // With only the top left corner rounded, the other end turns square and its outermost pixel is
  // filled.
  pill->SetCorners({TCorner::TopLeft});
  p = driver->Render(*pill);
  EXPECT_TRUE(Clear(p.Pixel(1, 1)));
  EXPECT_TRUE(Near(p.Pixel(59, 19), Red));
}

TEST_F(ShapesTest, LineTypes) {
  struct Case {
    TLineType type;
    int x, y;           // on the line
    int offX, offY;     // off it
  };
  // The straight lines are probed on their edge pixel and again two pixels further in. For the
  // diagonal, 15,5 lies near the opposite diagonal, so a line running the wrong way is caught too.
  const Case cases[] = {
      {TLineType::Top, 10, 0, 10, 2},    {TLineType::Bottom, 10, 19, 10, 17}, {TLineType::Left, 0, 10, 2, 10},
      {TLineType::Right, 19, 10, 17, 10}, {TLineType::Diagonal, 10, 10, 15, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    auto* line = Add<TLine>(0, 0, 20, 20);
    line->SetLineType(c.type);
    TBitmap b = driver->Render(*line);
    // Only a fair amount of alpha is asked for, since an antialiased diagonal need not cover its
    // pixels completely.
    EXPECT_GT(GetA(b.Pixel(c.x, c.y)), 100);
    EXPECT_TRUE(Clear(b.Pixel(c.offX, c.offY)));
    line->Free();
  }
}

// A 10x10 square path in a 60x20 shape, placed by the wrap mode.
TEST_F(ShapesTest, PathWrapModes) {
  struct Case {
    TPathWrapMode mode;
    std::vector<TPoint> filled, clear;
  };
  // Original keeps the square at 0 to 10. Fit scales by the smaller of 60/10 and 20/10, giving a
  // 20x20 square centred at x from 20 to 40, so 18 and 42 stay clear. Stretch fills the whole
  // 60x20. Tile repeats the square edge to edge, which leaves no gaps to probe.
  const Case cases[] = {
      {TPathWrapMode::Original, {{5, 5}}, {{15, 5}, {5, 15}}},
      {TPathWrapMode::Fit, {{30, 10}, {21, 1}, {38, 18}}, {{18, 10}, {42, 10}}},
      {TPathWrapMode::Stretch, {{1, 1}, {58, 18}, {30, 10}}, {}},
      {TPathWrapMode::Tile, {{5, 5}, {15, 15}, {55, 15}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    auto* path = Add<TPath>(0, 0, 60, 20);
    path->Fill().SetColor(Black);
    // A stroke would inset the shape rectangle and shift the scale the probe points are worked out
    // from.
    path->Stroke().SetKind(TBrushKind::None);
    path->Data().SetPathString(u"M0 0 H10 V10 H0 Z");
    path->SetWrapMode(c.mode);
    TBitmap b = driver->Render(*path);
    for (TPoint p : c.filled) EXPECT_TRUE(Near(b.Pixel(p.X, p.Y), Black)) << p.X << "," << p.Y;
    for (TPoint p : c.clear) EXPECT_TRUE(Clear(b.Pixel(p.X, p.Y))) << p.X << "," << p.Y;
    path->Free();
  }
}

TEST_F(ShapesTest, PathFollowsItsDataAndSize) {
  auto* path = Add<TPath>(0, 0, 40, 40);
  path->Stroke().SetKind(TBrushKind::None);
  path->SetWrapMode(TPathWrapMode::Fit);
  path->Data().SetPathString(u"M0 0 H10 V10 H0 Z");
  // A 10x10 path in 40x40 is scaled by 4. No render comes before this, so CurrentPath has to be up
  // to date whenever it is asked for.
  EXPECT_EQ(path->CurrentPath().GetBounds(), (TRectF{0, 0, 40, 40}));
  path->SetSize({80, 40});
  // The height still limits the scale to 4, so the 40 wide result is centred: (80 - 40) / 2 = 20.
  EXPECT_EQ(path->CurrentPath().GetBounds(), (TRectF{20, 0, 60, 40}));
  path->Data().SetPathString(u"M0 0 H40 V10 H0 Z");
  // Now the width is the limit: 80/40 = 2 gives 80x20, centred vertically from (40 - 20) / 2 = 10.
  EXPECT_EQ(path->CurrentPath().GetBounds(), (TRectF{0, 10, 80, 30}));
  path->Stroke().SetKind(TBrushKind::Solid);
  path->Stroke().SetThickness(2);  // the shape rectangle becomes 1,1 .. 79,39
  // The room left is 78x38, so the scale is 78/40 = 1.95 and the height 19.5. The top is 1 + (38 -
  // 19.5) / 2 = 10.25 and the bottom 29.75.
  const TRectF r = path->CurrentPath().GetBounds();
  EXPECT_FLOAT_EQ(r.Left, 1);
  EXPECT_FLOAT_EQ(r.Right, 79);
  EXPECT_NEAR(r.Top, 10.25f, 1e-4f);
  EXPECT_NEAR(r.Bottom, 29.75f, 1e-4f);
  driver->Render();
  // Assigning equal data must not ask for a repaint; the render just before clears the requests
  // made by the earlier changes.
  path->SetData(path->Data());
  EXPECT_FALSE(root->NeedsPaint());
}

TEST_F(ShapesTest, LayoutLetsTheMouseThroughAndPaintsNothing) {
  auto* layout = Add<TLayout>(0, 0, 30, 30);
  EXPECT_FALSE(layout->HitTest());
  TBitmap b = driver->Render(*layout);
  EXPECT_TRUE(DarkBounds(b).IsEmpty());
  // DarkBounds ignores light colours, so the alpha is checked as well.
  EXPECT_TRUE(Clear(b.Pixel(15, 15)));
}

// --- Text --------------------------------------------------------------------------------------

TEST_F(ShapesTest, TextDefaultsAreCentredAndWrapping) {
  auto* text = Add<TText>(0, 0, 100, 20);
  // Alignment and wrapping differ here from a plain TTextSettings, which starts leading and
  // unwrapped; the control sets its own defaults.
  EXPECT_EQ(text->TextSettings().HorzAlign(), TTextAlign::Center);
  EXPECT_EQ(text->TextSettings().VertAlign(), TTextAlign::Center);
  EXPECT_TRUE(text->WordWrap());
  EXPECT_FALSE(text->AutoSize());
  EXPECT_EQ(text->Color(), Black);
}

TEST_F(ShapesTest, TextDrawsDarkPixelsInsideItsRectangle) {
  auto* text = Add<TText>(20, 20, 200, 40);
  text->SetText(u"Hello");
  text->Font().SetSize(16);
  TBitmap b = driver->Render(*text);
  TRect dark = DarkBounds(b);
  ASSERT_FALSE(dark.IsEmpty());
  EXPECT_GE(dark.Left, 0);
  EXPECT_LE(dark.Right, 200);
  // Centred both ways: the margins on either side match within a few pixels.
  EXPECT_NEAR(dark.Left, 200 - dark.Right, 3);
  // The vertical tolerance is wider because the line is centred by its full height, while "Hello"
  // has no descenders and its ink sits off that centre.
  EXPECT_NEAR(dark.Top, 40 - dark.Bottom, 6);

  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  TRect leading = DarkBounds(driver->Render(*text));
  EXPECT_LT(leading.Left, 4);
  EXPECT_NEAR(leading.Width(), dark.Width(), 1);  // subpixel placement may differ
  text->TextSettings().SetHorzAlign(TTextAlign::Trailing);
  TRect trailing = DarkBounds(driver->Render(*text));
  EXPECT_GT(trailing.Right, 196);

  text->SetOpacity(0);
  EXPECT_TRUE(DarkBounds(driver->Render(*text)).IsEmpty());
}

TEST_F(ShapesTest, TextPaintsWithoutRelayingOutUntilSomethingChanges) {
  auto* text = Add<TText>(0, 0, 120, 30);
  text->SetText(u"Steady");
  driver->Render();
  // The count after the first render is the baseline. Painting again must not add to it, and after
  // a text change it only has to rise, by no fixed amount.
  const int layouts = text->Layout().LayoutCount();
  driver->Render(*text);
  driver->Render(*text);
  EXPECT_EQ(text->Layout().LayoutCount(), layouts);
  text->SetText(u"Changed");
  driver->Render(*text);
  EXPECT_GT(text->Layout().LayoutCount(), layouts);
}

// Wrapped lines centred in a box too low for them reach above and below it: changing the text
// repaints where the old lines were and where the new ones go, so the frame painted piece by
// piece matches one painted whole.
TEST_F(ShapesTest, TextReachingOutsideItsBoxIsRepaintedWhereItWas) {
  auto* text = Add<TText>(20, 60, 60, 12);
  text->SetText(u"Long words wrapping over several lines");
  // Puts the tall text into the frame, so there are old lines to be painted over once the text
  // changes.
  driver->Render();
  // Taken before the text changes. The box covers y from 60 to 72, so these limits show that the
  // update rectangle reaches past it on both sides.
  const TRectF tall = text->UpdateRect();
  EXPECT_LT(tall.Top, 60);
  EXPECT_GT(tall.Bottom, 72);
  text->SetText(u"Short");
  const TBitmap pieces = driver->Render();
  // Forces the next render to repaint everything, giving the frame to compare the partial repaint
  // with.
  root->InvalidateAll();
  const TBitmap whole = driver->Render();
  int differing = 0;
  for (int y = 0; y < whole.Height(); ++y)
    for (int x = 0; x < whole.Width(); ++x)
      if (pieces.Pixel(x, y) != whole.Pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_LT(text->UpdateRect().Height(), tall.Height() / 2) << "one line";
}

TEST_F(ShapesTest, AutoSizeFollowsTheText) {
  auto* text = Add<TText>(0, 0, 10, 10);
  // Wrapping goes off before AutoSize goes on, so the width can follow the text instead of staying
  // at the box's 10.
  text->SetWordWrap(false);
  text->SetText(u"Hi");
  text->SetAutoSize(true);
  const TSizeF shortSize = text->Size();
  EXPECT_GT(shortSize.cx, 0);
  EXPECT_GT(shortSize.cy, 0);
  text->SetText(u"Hi there, a longer line");
  EXPECT_GT(text->Width(), shortSize.cx * 3);
  // Still a single line in the same font, so only the width may change.
  EXPECT_FLOAT_EQ(text->Height(), shortSize.cy);

  text->Font().SetSize(24);
  EXPECT_GT(text->Height(), shortSize.cy);

  text->SetText(u"Hi");
  // Measured again at the larger font, so that padding is the only difference in the next two
  // checks.
  const TSizeF bigSize = text->Size();
  // The order is left, top, right, bottom, so the width gains 5 + 7 = 12 and the height 6 + 8 =
  // 14.
  text->Padding().SetRect({5, 6, 7, 8});
  EXPECT_FLOAT_EQ(text->Width(), bigSize.cx + 12);
  EXPECT_FLOAT_EQ(text->Height(), bigSize.cy + 14);

  // The text fits what was measured: everything drawn lies inside the control.
  TBitmap b = driver->Render(*text);
  TRect dark = DarkBounds(b);
  ASSERT_FALSE(dark.IsEmpty());
  // One pixel less than the left padding of 5, leaving room for antialiasing or a glyph that
  // reaches slightly past its origin.
  EXPECT_GE(dark.Left, 4);
  EXPECT_LE(dark.Right, b.Width() - 4);
}

TEST_F(ShapesTest, AutoSizeWithWordWrapGrowsDownward) {
  auto* text = Add<TText>(0, 0, 80, 10);
  // With wrapping on, the width is kept as the limit for the lines and only the height follows the
  // text.
  text->SetAutoSize(true);
  text->SetText(u"one");
  const float oneLine = text->Height();
  text->SetText(u"one two three four five six seven eight");
  EXPECT_FLOAT_EQ(text->Width(), 80);
  // More than two and a half line heights means that the text wrapped onto at least three lines.
  EXPECT_GT(text->Height(), oneLine * 2.5f);
  text->SetWidth(400);  // room for a single line again
  EXPECT_FLOAT_EQ(text->Height(), oneLine);
  TRect dark = DarkBounds(driver->Render(*text));
  // Ink wider than the old 80 shows that the drawing, and not just the measured height, uses the
  // new width.
  EXPECT_GT(dark.Width(), 80);
}

TEST_F(ShapesTest, AutoSizeLeavesAlignedSidesAlone) {
  auto* top = Add<TText>(0, 0, 50, 50);
  top->SetWordWrap(false);
  top->SetAlign(TAlignLayout::Top);
  top->SetText(u"A top line");
  top->SetAutoSize(true);
  // Top alignment takes the width from the parent, so AutoSize may change only the height, here
  // down from 50.
  EXPECT_FLOAT_EQ(top->Width(), 300);  // the parent's width
  EXPECT_LT(top->Height(), 40);

  auto* client = Add<TText>(0, 0, 50, 50);
  client->SetAlign(TAlignLayout::Client);
  // Read after alignment has set both sides and before AutoSize, which then has nothing left that
  // it may change.
  const TSizeF clientSize = client->Size();
  client->SetText(u"Client text");
  client->SetAutoSize(true);
  EXPECT_EQ(client->Size(), clientSize);
}

TEST_F(ShapesTest, TextPropertiesByName) {
  auto* text = Add<TText>(0, 0, 50, 20);
  auto size = text->FloatProperty(u"font.size");
  auto color = text->ColorProperty(u"TextSettings.FontColor");
  ASSERT_TRUE(size);
  ASSERT_TRUE(color);
  ASSERT_TRUE(text->ColorProperty(u"Color"));
  size.Set(20);
  color.Set(Red);
  EXPECT_FLOAT_EQ(text->Font().Size(), 20);
  // Color and TextSettings.FontColor reach the same value, so setting one by name shows in the
  // other.
  EXPECT_EQ(text->Color(), Red);
  EXPECT_TRUE(text->FloatProperty(u"Width"));
}

// --- Text settings -------------------------------------------------------------------------------

TEST(TextSettings, DefaultsAndSilentSetters) {
  TTextSettings s;
  EXPECT_EQ(s.FontColor(), Black);
  EXPECT_EQ(s.HorzAlign(), TTextAlign::Leading);
  EXPECT_EQ(s.VertAlign(), TTextAlign::Center);
  EXPECT_FALSE(s.WordWrap());
  EXPECT_EQ(s.Trimming(), TTextTrimming::None);
  EXPECT_EQ(s.Font(), TFont());

  int changes = 0;
  // The handler also fires for a change made directly in the font, and the sender must then still
  // be the settings object.
  s.OnChanged = [&](TObject* sender) {
    EXPECT_EQ(sender, &s);
    ++changes;
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
    int expected;  // changes after the step
  };
  // The steps run in order on one object, so expected is a running total: a real change adds one
  // and a repeated value adds nothing.
  const std::vector<Step> steps = {
      {"colour", [&] { s.SetFontColor(Red); }, 1},       {"same colour", [&] { s.SetFontColor(Red); }, 1},
      {"h-align", [&] { s.SetHorzAlign(TTextAlign::Trailing); }, 2},
      {"same h-align", [&] { s.SetHorzAlign(TTextAlign::Trailing); }, 2},
      {"v-align", [&] { s.SetVertAlign(TTextAlign::Leading); }, 3},
      {"wrap", [&] { s.SetWordWrap(true); }, 4},       {"same wrap", [&] { s.SetWordWrap(true); }, 4},
      {"trimming", [&] { s.SetTrimming(TTextTrimming::Word); }, 5},
      {"font size in place", [&] { s.Font().SetSize(20); }, 6},
      {"same font", [&] { s.SetFont(TFont(s.Font())); }, 6},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    EXPECT_EQ(changes, step.expected);
  }
}

TEST(TextSettings, UpdateBracketRaisesOnce) {
  TTextSettings s;
  int changes = 0;
  s.OnChanged = [&](TObject*) { ++changes; };
  // Brackets nest. The inner EndUpdate stays silent, and the outer one raises a single event for
  // both the colour and the font change.
  s.BeginUpdate();
  s.BeginUpdate();
  s.SetFontColor(Red);
  s.Font().SetSize(30);
  s.EndUpdate();
  EXPECT_EQ(changes, 0);
  s.EndUpdate();
  EXPECT_EQ(changes, 1);
  s.BeginUpdate();
  s.EndUpdate();
  EXPECT_EQ(changes, 1);  // nothing changed inside
}

TEST(TextSettings, AssignAndAssignNoStyled) {
  // Colour, alignment and wrapping are set away from their defaults, so a value that was copied
  // can be told from one that was left alone.
  TTextSettings source;
  source.Font().SetFamily(u"Source Family");
  source.Font().SetSize(21);
  source.Font().SetStyle({fsBold});
  source.SetFontColor(Red);
  source.SetHorzAlign(TTextAlign::Trailing);
  source.SetWordWrap(true);

  TTextSettings all;
  int changes = 0;
  all.OnChanged = [&](TObject*) { ++changes; };
  all.Assign(source);
  EXPECT_TRUE(all.Equals(source));
  // Several fields change in one Assign, yet the event is raised once.
  EXPECT_EQ(changes, 1);
  all.Assign(&source);  // TPersistent's form, nothing left to change
  EXPECT_EQ(changes, 1);

  struct Case {
    // Names the settings that are left out of the copy, so a flag present here means false in the
    // matching column. Alignment and wrapping are held back only by the full set.
    TStyledSettings styled;
    bool family, size, style, color, other;  // which ones are copied
  };
  const Case cases[] = {
      {{}, true, true, true, true, true},
      {AllStyledSettings, false, false, false, false, false},
      {DefaultStyledSettings, false, false, false, false, true},
      {{TStyledSetting::Family, TStyledSetting::Size}, false, false, true, true, true},
      {{TStyledSetting::FontColor}, true, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.styled.Value()));
    TTextSettings t;
    // Stands for the untouched state: each check below expects either the source's value or the
    // one a new object starts with.
    const TTextSettings fresh;
    t.AssignNoStyled(source, c.styled);
    EXPECT_EQ(t.Font().Family(), (c.family ? source : fresh).Font().Family());
    EXPECT_EQ(t.Font().Size(), (c.size ? source : fresh).Font().Size());
    EXPECT_EQ(t.Font().Style(), (c.style ? source : fresh).Font().Style());
    EXPECT_EQ(t.FontColor(), (c.color ? source : fresh).FontColor());
    EXPECT_EQ(t.HorzAlign(), (c.other ? source : fresh).HorzAlign());
    EXPECT_EQ(t.WordWrap(), (c.other ? source : fresh).WordWrap());
  }
}

TEST(TextSettings, AssignFromAnotherKindRaises) {
  TTextSettings s;
  // A bare TPersistent carries no text settings to copy, so Assign has to throw instead of
  // silently doing nothing.
  TPersistent other;
  EXPECT_THROW(s.Assign(&other), EConvertError);
}

}  // namespace
