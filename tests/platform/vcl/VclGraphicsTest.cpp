#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/vcl/VclGraphics.h"

namespace vcl {
namespace {

// The canvas's pixels as text, one string a row: '#' the ink colour, '.' white, '?' anything else.
std::vector<std::string> Picture(const TBitmapCanvas& c, TColor ink = clBlack) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x) {
      TColor p = c.Pixel(x, y);
      row += p == ink ? '#' : p == clWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// True when every pixel outside `r` is still `color`.
bool UntouchedOutside(const TBitmapCanvas& c, const TRect& r, TColor color) {
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      if (!inside && c.Pixel(x, y) != color) return false;
    }
  }
  return true;
}

// --- Colours -----------------------------------------------------------------------------------

TEST(VclColorsTest, SystemColoursResolveThroughTheFixedTable) {
  struct Case {
    TColor color;
    TColor rgb;
  };
  const Case cases[] = {
      {clWindow, 0xFFFFFF},
      {clWindowText, 0x000000},
      {clBtnFace, 0xF0F0F0},
      {clBtnShadow, 0xA0A0A0},
      {clHighlight, 0xD77800},
      {clHighlightText, 0xFFFFFF},
      {clGrayText, 0x6D6D6D},
      {clBtnText, 0x000000},
      {clBtnHighlight, 0xFFFFFF},
      {cl3DDkShadow, 0x696969},
      {cl3DLight, 0xE3E3E3},
      // Ordinary colours and clNone pass through unchanged.
      {clNavy, clNavy},
      {0x995400, 0x995400},
      {clNone, clNone},
      // A system index beyond the table is black, as an unknown index is.
      {0xFF0000FF, 0x000000},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
  EXPECT_EQ(GetSysColor(15), 0xF0F0F0u);
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetSysColor(31), 0u);
}

// A canvas on a cairo surface of the test's own, to see the bytes cairo holds.
class CairoCanvas : public TCanvas {
 public:
  CairoCanvas(cairo_t* cr, TPoint origin) : TCanvas(cr, origin) {}
  using TCanvas::SetTarget;
};

// The red, green and blue bytes of an RGB24 surface's pixel.
struct Rgb {
  int R, G, B;
  bool operator==(const Rgb&) const = default;
};
Rgb RawPixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  auto row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

TEST(VclColorsTest, TColorIsBlueGreenRedFromTheHighByte) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  cairo_t* cr = cairo_create(s);
  CairoCanvas canvas(cr, {});
  canvas.Brush.Color = 0x995400;
  canvas.FillRect(Rect(0, 0, 2, 2));
  canvas.Brush.Color = clBtnShadow;
  canvas.FillRect(Rect(2, 2, 4, 4));
  EXPECT_EQ(RawPixel(s, 0, 0), (Rgb{0x00, 0x54, 0x99}));
  EXPECT_EQ(RawPixel(s, 3, 3), (Rgb{0xA0, 0xA0, 0xA0}));
  cairo_destroy(cr);
  cairo_surface_destroy(s);

  TBitmapCanvas bitmap(2, 1);
  bitmap.Brush.Color = clMaroon;
  bitmap.FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(bitmap.Pixel(0, 0), clMaroon);
  EXPECT_EQ(bitmap.Pixel(1, 0), clWhite);
}

// --- Rectangles --------------------------------------------------------------------------------

struct RectCase {
  const char* name;
  TRect rect;
  std::vector<std::string> picture;
};

TEST(VclCanvasTest, FillRectCoversLeftTopButNotRightBottom) {
  const RectCase cases[] = {
      {"inside", Rect(1, 1, 4, 3), {"......", ".###..", ".###..", "......"}},
      {"one pixel", Rect(2, 1, 3, 2), {"......", "..#...", "......", "......"}},
      {"over the top-left corner", Rect(-5, -5, 2, 1), {"##....", "......", "......", "......"}},
      {"over the bottom-right corner", Rect(4, 2, 100, 100), {"......", "......", "....##", "....##"}},
      {"huge", Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), {"######", "######", "######", "######"}},
      {"empty", Rect(3, 1, 3, 3), {"......", "......", "......", "......"}},
      {"inverted", Rect(4, 3, 1, 1), {"......", "......", "......", "......"}},
      {"beyond the surface", Rect(6, 0, 9, 4), {"......", "......", "......", "......"}},
  };
  for (const RectCase& c : cases) {
    TBitmapCanvas canvas(6, 4);
    canvas.Brush.Color = clBlack;
    canvas.FillRect(c.rect);
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
  }
}

TEST(VclCanvasTest, FrameRectOutlinesTheInsideOfTheRectangle) {
  const RectCase cases[] = {
      {"inside", Rect(1, 1, 5, 5), {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}},
      {"whole surface", Rect(0, 0, 6, 6), {"######", "#....#", "#....#", "#....#", "#....#", "######"}},
      {"one column", Rect(2, 1, 3, 4), {"......", "..#...", "..#...", "..#...", "......", "......"}},
      {"one row", Rect(1, 2, 5, 3), {"......", "......", ".####.", "......", "......", "......"}},
      // Only the right and bottom edges fall on the surface.
      {"over the top-left corner", Rect(-3, -3, 3, 3), {"..#...", "..#...", "###...", "......", "......", "......"}},
      {"inverted", Rect(5, 5, 1, 1), {"......", "......", "......", "......", "......", "......"}},
  };
  for (const RectCase& c : cases) {
    TBitmapCanvas canvas(6, 6);
    canvas.Brush.Color = clBlack;
    canvas.FrameRect(c.rect);
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
  }
}

// --- Lines -------------------------------------------------------------------------------------

TEST(VclCanvasTest, LineToLeavesOutItsEndPoint) {
  struct Case {
    const char* name;
    TPoint from, to;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {"right", {1, 1}, {5, 1}, {"......", ".####.", "......", "......", "......"}},
      {"left", {5, 1}, {1, 1}, {"......", "..####", "......", "......", "......"}},
      {"down", {2, 0}, {2, 3}, {"..#...", "..#...", "..#...", "......", "......"}},
      // The painters' "up to (right - 1, -1)": the column up to and including row 0.
      {"up past the top", {5, 4}, {5, -1}, {".....#", ".....#", ".....#", ".....#", ".....#"}},
      {"across from far outside", {-100000, 2}, {100000, 2}, {"......", "......", "######", "......", "......"}},
      {"zero length", {3, 3}, {3, 3}, {"......", "......", "......", "......", "......"}},
      {"diagonal", {0, 0}, {4, 4}, {"#.....", ".#....", "..#...", "...#..", "......"}},
      {"diagonal backwards", {4, 4}, {0, 0}, {"......", ".#....", "..#...", "...#..", "....#."}},
      // Bresenham: each column takes the row nearest the line, halves away from the start.
      {"shallow", {0, 0}, {6, 2}, {"##....", "..###.", ".....#", "......", "......"}},
      {"steep", {1, 0}, {3, 5}, {".#....", ".#....", "..#...", "..#...", "...#.."}},
      {"diagonal back from far outside",
       {1004, 1000},
       {-996, -1000},
       {"....#.", ".....#", "......", "......", "......"}},
      // Across the whole int range: the surface's column 0 is just past half way, so row 1. Both
      // finish at once only because the steps off the surface are skipped, not walked.
      {"shallow over the int range", {INT_MIN, 0}, {INT_MAX, 1}, {"......", "######", "......", "......", "......"}},
      {"diagonal over the int range",
       {INT_MIN, INT_MIN},
       {INT_MAX, INT_MAX},
       {"#.....", ".#....", "..#...", "...#..", "....#."}},
  };
  for (const Case& c : cases) {
    TBitmapCanvas canvas(6, 5);
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
    EXPECT_EQ(canvas.PenPos(), c.to) << c.name;
  }
}

TEST(VclCanvasTest, PolylineDrawsEachCornerAndNotItsLastPoint) {
  TBitmapCanvas canvas(6, 5);
  canvas.Pen.Color = clNavy;
  canvas.Polyline({{1, 1}, {4, 1}, {4, 4}, {1, 4}});
  EXPECT_EQ(Picture(canvas, clNavy), (std::vector<std::string>{"......", ".####.", "....#.", "....#.", "..###."}));
  EXPECT_EQ(canvas.PenPos(), (TPoint{1, 4}));

  // The painters' bottom-and-right edge: along the last row, then up the last column past the top.
  TBitmapCanvas edge(6, 5);
  edge.Polyline({{0, 4}, {5, 4}, {5, -1}});
  EXPECT_EQ(Picture(edge), (std::vector<std::string>{".....#", ".....#", ".....#", ".....#", "######"}));
}

TEST(VclCanvasTest, WidePenIsASquareAroundEachPixel) {
  struct Case {
    const char* name;
    int width;
    TPoint from, to;
    std::vector<std::string> picture;
  };
  const Case cases[] = {
      {"width 0 as 1", 0, {1, 2}, {4, 2}, {"......", "......", ".###..", "......", "......"}},
      {"width 2, right and down", 2, {1, 1}, {4, 1}, {"......", ".####.", ".####.", "......", "......"}},
      {"width 3 centred", 3, {1, 2}, {4, 2}, {"......", "#####.", "#####.", "#####.", "......"}},
      {"width 3 diagonal", 3, {1, 1}, {3, 3}, {"###...", "####..", "####..", ".###..", "......"}},
  };
  for (const Case& c : cases) {
    TBitmapCanvas canvas(6, 5);
    canvas.Pen.Width = c.width;
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Picture(canvas), c.picture) << c.name;
  }
}

TEST(VclCanvasTest, NoneColourPaintsNothing) {
  TBitmapCanvas canvas(4, 4);
  canvas.Brush.Color = clNone;
  canvas.Pen.Color = clNone;
  canvas.Font.Color = clNone;
  canvas.FillRect(Rect(0, 0, 4, 4));
  canvas.FrameRect(Rect(0, 0, 4, 4));
  canvas.MoveTo(0, 1);
  canvas.LineTo(4, 1);
  canvas.TextOut(0, 0, u"W");
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"....", "....", "....", "...."}));
}

// --- The canvas on someone else's cairo context ------------------------------------------------

TEST(VclCanvasTest, PaintsAtTheOriginInsideTheTargetsClipAndLeavesItsStateAlone) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 6);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_rectangle(cr, 2, 1, 4, 4);  // the target lets the canvas paint only in [2, 6) x [1, 5)
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  CairoCanvas canvas(cr, {3, 2});
  canvas.Brush.Color = clBlack;
  canvas.FillRect(Rect(-10, -10, 1, 1));  // up to canvas (1, 1), which is target (4, 3)
  canvas.MoveTo(2, 2);
  canvas.LineTo(10, 2);  // target row 4 from column 5 on
  std::string rows;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) rows += RawPixel(s, x, y) == Rgb{0, 0, 0} ? '#' : '.';
    rows += '/';
  }
  EXPECT_EQ(rows, "......../..##..../..##..../......../.....#../......../");
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  EXPECT_EQ(m.x0, 0);
  EXPECT_EQ(m.y0, 0);
  EXPECT_EQ(cairo_get_antialias(cr), CAIRO_ANTIALIAS_GOOD);

  // Without a target nothing is painted and measuring still works.
  canvas.SetTarget(nullptr, {});
  canvas.FillRect(Rect(0, 0, 8, 6));
  canvas.TextOut(0, 0, u"Ag");
  EXPECT_GT(canvas.TextWidth(u"Ag"), 0);
  EXPECT_EQ(RawPixel(s, 0, 0), (Rgb{255, 255, 255}));
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(VclCanvasTest, BitmapStartsWhiteAndRejectsPixelsOutsideIt) {
  TBitmapCanvas canvas(3, 2);
  EXPECT_EQ(canvas.Width(), 3);
  EXPECT_EQ(canvas.Height(), 2);
  EXPECT_EQ(Picture(canvas), (std::vector<std::string>{"...", "..."}));
  for (TPoint p : {TPoint{-1, 0}, TPoint{3, 0}, TPoint{0, -1}, TPoint{0, 2}}) {
    EXPECT_THROW(canvas.Pixel(p.X, p.Y), EArgumentOutOfRangeException) << p.X << "," << p.Y;
  }
  TBitmapCanvas none(-4, 5);
  EXPECT_EQ(none.Width(), 0);
  none.FillRect(Rect(0, 0, 5, 5));
  EXPECT_THROW(none.Pixel(0, 0), EArgumentOutOfRangeException);
}

// --- Text --------------------------------------------------------------------------------------

// Dark ink on the text tests' backgrounds (white, yellow, red: all with full red): antialiased
// edges are in between, so a stroke counts where it is mostly covered.
bool Inked(TColor p) { return (p & 0xFF) < 0x80; }

TEST(VclTextTest, WidthGrowsWithTheTextAndHeightIsTheLineHeight) {
  TBitmapCanvas canvas(1, 1);
  EXPECT_EQ(canvas.TextWidth(u""), 0);
  int previous = 0;
  for (const char16_t* text : {u"W", u"Wi", u"Wid", u"Wide text", u"Wide text, wider"}) {
    int w = canvas.TextWidth(text);
    EXPECT_GT(w, previous) << ToUtf8(text);
    previous = w;
  }
  int line = canvas.TextHeight(u"Ag");
  EXPECT_GE(line, 12);  // at least the character height
  EXPECT_LE(line, 16);
  EXPECT_EQ(canvas.TextHeight(u"x"), line);  // a line height, not the ink of the letters

  // Long enough that bold's wider strokes show despite whole-pixel advances.
  int normal = canvas.TextWidth(u"Bold makes a longer text wider");
  canvas.Font.Bold = true;
  EXPECT_GT(canvas.TextWidth(u"Bold makes a longer text wider"), normal);
  canvas.Font.Bold = false;

  canvas.Font.Height = -24;
  EXPECT_NEAR(canvas.TextHeight(u"Ag"), 2 * line, 2);
  canvas.Font.Height = 20;  // a positive height is the whole cell
  EXPECT_NEAR(canvas.TextHeight(u"Ag"), 20, 1);
}

TEST(VclTextTest, TextOutFillsTheCellWithASolidBrushOnly) {
  for (TBrushStyle style : {bsSolid, bsClear}) {
    TBitmapCanvas canvas(60, 30);
    canvas.Brush.Color = clRed;
    canvas.FillRect(Rect(0, 0, 60, 30));
    canvas.Brush.Color = clYellow;
    canvas.Brush.Style = style;
    canvas.Font.Color = clBlack;
    const int w = canvas.TextWidth(u"Hi"), h = canvas.TextHeight(u"Hi");
    canvas.TextOut(5, 4, u"Hi");
    const TRect cell = Rect(5, 4, 5 + w, 4 + h);
    EXPECT_TRUE(UntouchedOutside(canvas, cell, clRed)) << int(style);
    int background = 0, ink = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y) {
      for (int x = cell.Left; x < cell.Right; ++x) {
        TColor p = canvas.Pixel(x, y);
        background += p == (style == bsSolid ? clYellow : clRed);
        ink += Inked(p);
      }
    }
    EXPECT_GT(ink, 0) << int(style);
    EXPECT_EQ(canvas.Pixel(cell.Left, cell.Bottom - 1), style == bsSolid ? clYellow : clRed);  // below the letters
    EXPECT_GT(background, w * h / 2) << int(style);
  }
}

TEST(VclTextTest, FontColourResolvesSystemColours) {
  TBitmapCanvas canvas(40, 50);
  canvas.Font.Height = -40;
  canvas.Font.Color = clHighlight;
  canvas.Brush.Style = bsClear;
  canvas.TextOut(2, 0, u"I");
  int exact = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 40; ++x) exact += canvas.Pixel(x, y) == 0xD77800;
  }
  EXPECT_GT(exact, 20);  // the inside of the stem
}

TEST(VclTextTest, TextRectPaintsNothingOutsideItsClip) {
  struct Case {
    const char* name;
    TBrushStyle style;
    TRect clip;
  };
  const Case cases[] = {
      {"clear", bsClear, Rect(6, 4, 20, 12)},
      {"solid fills the clip", bsSolid, Rect(6, 4, 20, 12)},
      {"clip beyond the surface", bsSolid, Rect(30, 10, 90, 90)},
      {"empty clip", bsSolid, Rect(20, 4, 6, 12)},
  };
  for (const Case& c : cases) {
    TBitmapCanvas canvas(40, 20);
    canvas.Font.Height = -16;
    canvas.Brush.Style = c.style;
    canvas.Brush.Color = clYellow;
    canvas.TextRect(c.clip, 0, 0, u"WWWWWWWW");
    EXPECT_TRUE(UntouchedOutside(canvas, c.clip, clWhite)) << c.name;
    if (c.clip.Left >= c.clip.Right) continue;
    // The visible part of the clip holds ink and, with a solid brush, mostly the brush colour.
    int ink = 0, brush = 0, area = 0;
    for (int y = std::max(c.clip.Top, 0); y < std::min(c.clip.Bottom, 20); ++y) {
      for (int x = std::max(c.clip.Left, 0); x < std::min(c.clip.Right, 40); ++x) {
        ink += Inked(canvas.Pixel(x, y));
        brush += canvas.Pixel(x, y) == clYellow;
        ++area;
      }
    }
    EXPECT_GT(ink, 0) << c.name;
    if (c.style == bsSolid) {
      EXPECT_GT(brush, area / 3) << c.name;
    }
  }
}

}  // namespace
}  // namespace vcl
