/*
 * Checks the border painters by drawing on small bitmap canvases and comparing chosen pixels with
 * expected colours. A table row gives the canvas size, the appearance globals, a paint callback
 * and the pixels to probe; the fixture sets the globals, fills the canvas with a marker colour,
 * paints and compares. Other tests check which painter and colours a control's state leads to, and
 * that painting leaves the canvas's pen and brush and the globals unchanged. The painters' results
 * depend on the globals, so these have to be set before painting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "vcl/iDrawControlBorder.h"

namespace {

constexpr vcl::TColor kBorderPrefill = vcl::clLime;  // what the client area keeps
// The outer and field colours are handed to the painters as arguments. The warn, band, thin, dark
// and light colours below are not passed in anywhere: they are the painters' own fixed colours, so
// a change of one there has to be matched here.
constexpr vcl::TColor kBorderOuter = 0x102030;
constexpr vcl::TColor kBorderField = 0x00C0FF;
constexpr vcl::TColor kBorderWarn = 0x995400;
constexpr vcl::TColor kBorderBand = 0xEAEAEA;
constexpr vcl::TColor kBorderThin = 0xACA893;
constexpr vcl::TColor kBorderDark = 0x383838;
constexpr vcl::TColor kBorderLight = 0xE0E0E0;
// clBtnShadow names a system colour, while a canvas pixel holds a plain RGB value, so it is
// resolved here before it can be compared with pixels.
const vcl::TColor kBorderShadow = vcl::ColorToRGB(vcl::clBtnShadow);

// One probe, counted from 0 at the canvas's top left corner: on a 20 x 12 canvas the last pixel is
// (19, 11).
struct BorderPixel {
  int X, Y;
  vcl::TColor Color;
};

// One painting and the pixels it must leave. A 0 in FieldColor or BorderColor stands for a global
// that is not set; the focused cases then expect white for the field and clRed for the border.
// Pixels that are not listed are not compared, so a row needs a probe on both sides of an edge to
// pin its position.
struct BorderCase {
  std::string Name;
  int Width, Height;
  bool Indicator;
  vcl::TColor FieldColor, BorderColor;  // FocusedFieldColor, FocusedBorderColor
  std::function<void(vcl::TCanvas&, const vcl::TRect&)> Paint;
  std::vector<BorderPixel> Expected;
};

// Saves the appearance globals and puts them back, so each case sets its own.
class BorderPainters : public ::testing::Test {
 protected:
  void SetUp() override {
    fIndicator = ShowFocusIndicator;
    fField = FocusedFieldColor;
    fBorder = FocusedBorderColor;
  }
  // GoogleTest runs this after failed expectations too, so the next test starts from the globals
  // that were found.
  void TearDown() override {
    ShowFocusIndicator = fIndicator;
    FocusedFieldColor = fField;
    FocusedBorderColor = fBorder;
  }

  // Fills the whole canvas with the marker colour, so a probe that still reads kBorderPrefill
  // proves that the painter did not touch that pixel.
  static void Prefill(vcl::TBitmapCanvas& canvas) {
    canvas.Brush.Color = kBorderPrefill;
    canvas.FillRect(vcl::Rect(0, 0, canvas.Width(), canvas.Height()));
    // Back to a default brush: if the lime one stayed, a painter that filled without choosing its
    // brush would paint in the marker colour and pass for having left the area alone.
    canvas.Brush = vcl::TBrush();
  }

  // Runs the rows one after another, each on a canvas of its own, so nothing painted by one row
  // can satisfy the probes of the next. The globals are set again for each row, which makes the
  // order of the rows irrelevant.
  static void Check(const std::vector<BorderCase>& cases) {
    for (const BorderCase& c : cases) {
      SCOPED_TRACE(c.Name);
      ShowFocusIndicator = c.Indicator;
      FocusedFieldColor = c.FieldColor;
      FocusedBorderColor = c.BorderColor;
      vcl::TBitmapCanvas canvas(c.Width, c.Height);
      Prefill(canvas);
      c.Paint(canvas, vcl::Rect(0, 0, c.Width, c.Height));
      // EXPECT rather than ASSERT, so one run reports all the wrong pixels of a row and still goes
      // on to the later rows; the trace above adds the row's name to each failure.
      for (const BorderPixel& p : c.Expected) {
        EXPECT_EQ(canvas.Pixel(p.X, p.Y), p.Color) << "pixel (" << p.X << ", " << p.Y << ")";
      }
    }
  }

 private:
  bool fIndicator = false;
  vcl::TColor fField = 0, fBorder = 0;
};

// Shortens the rows below by fixing the outer colour and letting the scale default to 1.
void SimpleBorder(vcl::TCanvas& c, const vcl::TRect& r, bool warning, bool editable, bool focused, double s = 1) {
  DrawSimpleBorder(c, r, warning, editable, focused, kBorderOuter, s);
}

// Reading the idle editable row along y = 5 from the right gives the layers: column 19 dark, 18
// thin, 17 band, and the untouched client area at 5. Focus recolours only part of row 10, columns
// 1 to 17, so the thin line still shows at 0 and 18. With the indicator the rings fill an area
// smaller than the canvas by 3 pixels times the scale: 17 x 9 at s = 1, so red ends at column 16
// and row 8, and 14 x 6 at s = 2, so it ends at column 13 and row 5.
TEST_F(BorderPainters, Simple) {
  // 20 x 12 at s = 1: bands are rows 7-11 and columns 15-19; the client area is lime.
  Check({
      {"editable, idle",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, false, true, false); },
       {{0, 0, kBorderThin},
        {18, 0, kBorderThin},
        {19, 0, kBorderDark},
        {1, 1, vcl::clWhite},
        {17, 1, vcl::clWhite},
        {18, 5, kBorderThin},
        {17, 5, kBorderBand},
        {5, 8, kBorderBand},
        {2, 9, kBorderBand},
        {1, 9, vcl::clWhite},
        {1, 10, kBorderThin},
        {5, 10, kBorderThin},
        {0, 11, kBorderDark},
        {19, 11, kBorderDark},
        {19, 5, kBorderDark},
        {5, 5, kBorderPrefill}}},
      {"editable, focused: underline in the focused-border colour, clRed while it is 0",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, false, true, true); },
       {{0, 10, kBorderThin}, {1, 10, vcl::clRed}, {17, 10, vcl::clRed}, {18, 10, kBorderThin}, {1, 1, vcl::clWhite}}},
      {"focused and warned: focus wins",
       20,
       12,
       false,
       0,
       0x123456,
       [](auto& c, auto& r) { SimpleBorder(c, r, true, true, true); },
       {{0, 0, kBorderThin}, {1, 1, vcl::clWhite}, {1, 10, 0x123456}, {17, 10, 0x123456}}},
      {"editable, warned",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, true, true, false); },
       {{0, 0, kBorderWarn}, {1, 1, kBorderWarn}, {9, 10, kBorderWarn}, {18, 5, kBorderWarn}, {19, 0, kBorderDark}}},
      {"read-only: bands in the outer colour, short dark underline, no right line",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, false, false, false); },
       {{0, 11, kBorderOuter},
        {1, 11, kBorderOuter},
        {2, 11, kBorderDark},
        {16, 11, kBorderDark},
        {17, 11, kBorderOuter},
        {19, 0, kBorderOuter},
        {19, 11, kBorderOuter},
        {0, 0, kBorderThin},
        {1, 1, vcl::clWhite}}},
      {"read-only, warned: warned frames, the underline stays dark",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, true, false, false); },
       {{0, 0, kBorderWarn}, {5, 10, kBorderWarn}, {2, 11, kBorderDark}, {19, 11, kBorderOuter}}},
      {"focus indicator at s = 1: red rings 0 and 2, the black frame on ring 1",
       20,
       12,
       true,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, false, true, true); },
       {{0, 0, vcl::clRed},
        {1, 1, vcl::clBlack},
        {2, 2, vcl::clRed},
        {16, 0, vcl::clRed},
        {17, 0, kBorderOuter},
        {15, 1, vcl::clBlack},
        {0, 8, vcl::clRed},
        {0, 9, kBorderOuter},
        {18, 10, kBorderOuter},
        {3, 3, kBorderPrefill}}},
      {"focus indicator at s = 2: three red rings inside the 6-pixel margin, black to (11, 3)",
       20,
       12,
       true,
       0,
       0,
       [](auto& c, auto& r) { SimpleBorder(c, r, false, true, true, 2); },
       {{0, 0, vcl::clRed},
        {13, 0, vcl::clRed},
        {14, 0, kBorderOuter},
        {1, 1, vcl::clBlack},
        {10, 2, vcl::clBlack},
        {12, 1, vcl::clRed},
        {2, 3, vcl::clRed},
        {0, 5, vcl::clRed},
        {0, 6, kBorderOuter},
        {1, 2, vcl::clBlack},
        {3, 3, vcl::clRed}}},
  });
}

// Without focus the border is two rings, 0 and 1, and the client area starts at (2, 2). The first
// focused row also passes warning = true and expects no kBorderWarn, so focus takes precedence.
// Its border frame is shifted by (-1, -1): the top and left sides fall off the canvas, leaving red
// in column 18 and row 10 while (0, 0) and (19, 11) show the field colour.
TEST_F(BorderPainters, Invisible) {
  // Builds the paint callback for a set of flags. The inner lambda captures by value because it is
  // stored in the row and called after this call has returned.
  auto invisible = [](bool warning, bool editable, bool focused) {
    return [=](vcl::TCanvas& c, const vcl::TRect& r) {
      DrawInvisibleBorder(c, r, warning, editable, focused, kBorderOuter);
    };
  };
  Check({
      {"editable: grey outside, white inside",
       20,
       12,
       false,
       0,
       0,
       invisible(false, true, false),
       {{0, 0, kBorderLight},
        {19, 11, kBorderLight},
        {1, 1, vcl::clWhite},
        {18, 10, vcl::clWhite},
        {2, 2, kBorderPrefill}}},
      {"warned",
       20,
       12,
       false,
       0,
       0,
       invisible(true, true, false),
       {{0, 0, kBorderWarn}, {1, 1, kBorderWarn}, {2, 2, kBorderPrefill}}},
      {"read-only",
       20,
       12,
       false,
       0,
       0,
       invisible(false, false, false),
       {{0, 0, kBorderOuter}, {18, 10, kBorderOuter}}},
      {"focused: field colour white while 0, border frame one pixel up and left",
       20,
       12,
       false,
       0,
       0,
       invisible(true, true, true),
       {{0, 0, vcl::clWhite},
        {19, 0, vcl::clWhite},
        {19, 11, vcl::clWhite},
        {18, 0, vcl::clRed},
        {0, 10, vcl::clRed},
        {18, 10, vcl::clRed},
        {1, 1, vcl::clWhite}}},
      {"focused with the globals set",
       20,
       12,
       false,
       0x345678,
       0x0000AA,
       invisible(false, true, true),
       {{0, 0, 0x345678}, {1, 1, 0x345678}, {18, 5, 0x0000AA}}},
      {"focused with the focus indicator: black frame on R",
       20,
       12,
       true,
       0,
       0,
       invisible(false, true, true),
       {{0, 0, vcl::clBlack}, {19, 11, vcl::clBlack}, {18, 10, vcl::clWhite}}},
  });
}

// The edge lies 5 pixels times the scale in from the right and bottom: on 20 x 12 at s = 1 that is
// column 15 and row 7, on 30 x 20 at s = 2 column 20 and row 10. The shadow follows outside it,
// starting lower and further right than the edge does, so (16, 3) and (2, 8) still have the outer
// colour while (16, 4) and (3, 8) are shadow. Hovering thickens the edge, which moves the start of
// the shadow: at s = 2 the edge takes rows 10 to 12 and the shadow begins at 13.
TEST_F(BorderPainters, Shadow) {
  // The flags and the scale are captured by value, since the row calls the inner lambda later. The
  // field colour is fixed to kBorderField, which a row can then tell from the warning colour on
  // the inner line.
  auto shadow = [](bool warning, bool hovered, bool focused, double s) {
    return [=](vcl::TCanvas& c, const vcl::TRect& r) {
      DrawShadowBorder(c, r, kBorderField, warning, hovered, focused, kBorderOuter, s);
    };
  };
  // At s = 2.5 the edge distance 12.5 rounds to 12, so the edge starts at column 30 - 12 = 18 and
  // row 20 - 12 = 8. The extra 2.5 lines round to 2, giving rows 8 to 10 and the shadow from row
  // 11. Rounding halves up would give 13 and 3 and fail these probes.
  Check({
      {"idle at s = 1: edge at 5, three shadow steps, the last step in the outer colour",
       20,
       12,
       false,
       0,
       0,
       shadow(false, false, false, 1),
       {{0, 0, kBorderOuter},   {1, 1, kBorderField},  {14, 1, kBorderField}, {1, 6, kBorderField},
        {15, 1, vcl::clBlack},  {1, 7, vcl::clBlack},  {15, 7, vcl::clBlack}, {0, 7, kBorderOuter},
        {15, 0, kBorderOuter},  {16, 1, kBorderOuter}, {16, 3, kBorderOuter}, {16, 4, kBorderShadow},
        {16, 8, kBorderShadow}, {2, 8, kBorderOuter},  {3, 8, kBorderShadow}, {18, 10, kBorderShadow},
        {18, 4, kBorderShadow}, {3, 11, kBorderOuter}, {19, 5, kBorderOuter}, {19, 1, kBorderOuter},
        {5, 5, kBorderPrefill}}},
      {"hovered at s = 1: one more edge line, the shadow to the last row",
       20,
       12,
       false,
       0,
       0,
       shadow(false, true, false, 1),
       {{1, 8, vcl::clBlack},
        {15, 8, vcl::clBlack},
        {16, 2, vcl::clBlack},
        {16, 0, kBorderOuter},
        {0, 8, kBorderOuter},
        {3, 9, kBorderShadow},
        {3, 11, kBorderShadow},
        {19, 4, kBorderShadow},
        {19, 3, kBorderOuter}}},
      {"focused, hovered and warned: focus colour edge, no extra line, the control colour",
       20,
       12,
       false,
       0,
       0,
       shadow(true, true, true, 1),
       {{1, 1, kBorderField}, {1, 7, vcl::clRed}, {15, 3, vcl::clRed}, {3, 8, kBorderShadow}, {3, 11, kBorderShadow}}},
      {"warned, not focused",
       20,
       12,
       false,
       0,
       0,
       shadow(true, false, false, 1),
       {{1, 1, kBorderWarn}, {5, 1, kBorderWarn}, {1, 5, kBorderWarn}}},
      {"idle at s = 2: edge at 10",
       30,
       20,
       false,
       0,
       0,
       shadow(false, false, false, 2),
       {{1, 10, vcl::clBlack},
        {20, 5, vcl::clBlack},
        {5, 11, kBorderShadow},
        {21, 5, kBorderShadow},
        {28, 18, kBorderShadow},
        {29, 19, kBorderOuter},
        {5, 5, kBorderPrefill}}},
      {"hovered at s = 2: two more edge lines",
       30,
       20,
       false,
       0,
       0,
       shadow(false, true, false, 2),
       {{5, 11, vcl::clBlack},
        {5, 12, vcl::clBlack},
        {22, 5, vcl::clBlack},
        {5, 13, kBorderShadow},
        {23, 13, kBorderShadow},
        {23, 4, kBorderShadow},
        {23, 3, kBorderOuter},
        {1, 13, kBorderOuter},
        {29, 19, kBorderShadow}}},
      {"hovered at s = 2.5: ties go to even, edge at 12 and two more lines",
       30,
       20,
       false,
       0,
       0,
       shadow(false, true, false, 2.5),
       {{5, 7, kBorderPrefill},
        {5, 8, vcl::clBlack},
        {5, 10, vcl::clBlack},
        {5, 11, kBorderShadow},
        {17, 5, kBorderPrefill},
        {18, 5, vcl::clBlack},
        {20, 5, vcl::clBlack},
        {21, 5, kBorderShadow}}},
  });
}

// Two widths matter here: the frame ends 3 scaled pixels before the right and bottom, the client
// area 5. At s = 1.5 these are 4.5 and 7.5, which become 4 and 8. The frame is then 16 x 8, with
// its last pixels in column 15 and row 7, and the first outer pixels after the client area are at
// column 20 - 8 = 12 and row 12 - 8 = 4.
TEST_F(BorderPainters, ReadOnly) {
  auto readOnly = [](vcl::TColor frame, double s) {
    return [=](vcl::TCanvas& c, const vcl::TRect& r) { DrawReadOnlyBorder(c, r, frame, kBorderOuter, s); };
  };
  Check({
      {"clNavy at s = 1: frame to (17, 9)",
       20,
       12,
       false,
       0,
       0,
       readOnly(vcl::clNavy, 1),
       {{0, 0, vcl::clNavy},
        {16, 0, vcl::clNavy},
        {16, 8, vcl::clNavy},
        {0, 5, vcl::clNavy},
        {17, 0, kBorderOuter},
        {0, 9, kBorderOuter},
        {1, 1, kBorderOuter},
        {18, 10, kBorderOuter},
        {2, 2, kBorderPrefill}}},
      {"clBlack draws the frame in the outer colour",
       20,
       12,
       false,
       0,
       0,
       readOnly(vcl::clBlack, 1),
       {{0, 0, kBorderOuter}, {0, 5, kBorderOuter}, {16, 8, kBorderOuter}}},
      {"a system colour is not a positive value either",
       20,
       12,
       false,
       0,
       0,
       readOnly(vcl::clBtnShadow, 1),
       {{0, 0, kBorderOuter}, {16, 8, kBorderOuter}}},
      {"s = 1.5 rounds both widths to even: w3 = 4, w5 = 8",
       20,
       12,
       false,
       0,
       0,
       readOnly(vcl::clNavy, 1.5),
       {{15, 0, vcl::clNavy},
        {0, 7, vcl::clNavy},
        {16, 0, kBorderOuter},
        {0, 8, kBorderOuter},
        {11, 3, kBorderPrefill},
        {12, 3, kBorderOuter},
        {3, 3, kBorderPrefill},
        {3, 4, kBorderOuter}}},
  });
}

// The shadow variant places its edge as the shadow border does, column 15 and row 7 at s = 1, but
// also draws black top and left lines from (0, 0). The invisible variant differs from the other
// two in filling the client area, so (5, 5) is white there and not the marker colour. With the
// focus indicator its outer ring is clRed although FocusedBorderColor is 0x0000AA.
TEST_F(BorderPainters, DropDown) {
  Check({
      {"shadow: focus-colour edge from column 0, every step in clBtnShadow",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { DrawDropDownShadowBorder(c, r, kBorderOuter, 1); },
       {{0, 0, vcl::clBlack},
        {15, 0, vcl::clBlack},
        {0, 7, vcl::clRed},
        {15, 1, vcl::clRed},
        {0, 8, kBorderOuter},
        {3, 11, kBorderShadow},
        {19, 4, kBorderShadow},
        {19, 3, kBorderOuter},
        {19, 0, kBorderOuter},
        {0, 11, kBorderOuter},
        {1, 1, kBorderPrefill}}},
      {"shadow at s = 2",
       30,
       20,
       false,
       0,
       0x0000AA,
       [](auto& c, auto& r) { DrawDropDownShadowBorder(c, r, kBorderOuter, 2); },
       {{0, 10, 0x0000AA}, {20, 5, 0x0000AA}, {3, 11, kBorderShadow}, {29, 19, kBorderShadow}, {5, 5, kBorderPrefill}}},
      {"simple",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { DrawDropDownSimpleBorder(c, r); },
       {{0, 0, vcl::clBlack},
        {19, 0, vcl::clBlack},
        {19, 1, vcl::clRed},
        {0, 11, vcl::clRed},
        {19, 11, vcl::clRed},
        {0, 10, vcl::clBlack},
        {5, 5, kBorderPrefill}}},
      {"invisible: filled white while the field colour is 0",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) { DrawDropDownInvisibleBorder(c, r); },
       {{0, 0, vcl::clRed}, {1, 1, vcl::clWhite}, {5, 5, vcl::clWhite}}},
      {"invisible with the focus indicator",
       20,
       12,
       true,
       0x345678,
       0x0000AA,
       [](auto& c, auto& r) { DrawDropDownInvisibleBorder(c, r); },
       {{0, 0, vcl::clRed}, {19, 11, vcl::clRed}, {1, 1, vcl::clBlack}, {2, 2, 0x345678}}},
      {"invisible with the globals set",
       20,
       12,
       false,
       0x345678,
       0x0000AA,
       [](auto& c, auto& r) { DrawDropDownInvisibleBorder(c, r); },
       {{0, 0, 0x0000AA}, {1, 1, 0x345678}}},
  });
}

// Painters set pens and brushes for their own drawing and may be called in the middle of other
// painting, so the caller's settings have to survive. Each painter runs with and without the
// indicator, because that global switches some of them to different drawing.
TEST_F(BorderPainters, LeaveTheGlobalsAndTheCanvasAsFound) {
  const std::vector<std::function<void(vcl::TCanvas&, const vcl::TRect&)>> painters = {
      [](auto& c, auto& r) { DrawSimpleBorder(c, r, false, true, true, kBorderOuter, 1); },
      [](auto& c, auto& r) { DrawInvisibleBorder(c, r, false, true, true, kBorderOuter); },
      [](auto& c, auto& r) { DrawShadowBorder(c, r, kBorderField, false, false, true, kBorderOuter, 1); },
      [](auto& c, auto& r) { DrawReadOnlyBorder(c, r, vcl::clNavy, kBorderOuter, 1); },
      [](auto& c, auto& r) { DrawDropDownShadowBorder(c, r, kBorderOuter, 1); },
      [](auto& c, auto& r) { DrawDropDownSimpleBorder(c, r); },
      [](auto& c, auto& r) { DrawDropDownInvisibleBorder(c, r); },
      [](auto& c, auto& r) {
        TiNonClientState state;
        state.Focused = true;
        PaintNonClientFrame(c, r, state);
      },
  };
  for (bool indicator : {false, true}) {
    for (size_t i = 0; i < painters.size(); ++i) {
      SCOPED_TRACE("painter " + std::to_string(i) + (indicator ? " with" : " without") + " the indicator");
      ShowFocusIndicator = indicator;
      // Both stay 0, the value for which the painters use a default colour instead; one that wrote
      // its default back into the global would be caught by the expectations below.
      FocusedFieldColor = 0;
      FocusedBorderColor = 0;
      vcl::TBitmapCanvas canvas(20, 12);
      // Unusual pen and brush values, and a brush style other than solid, so that resetting the
      // canvas to its defaults would not pass for restoring it.
      canvas.Pen.Color = 0x010203;
      canvas.Brush.Color = 0x040506;
      canvas.Brush.Style = vcl::bsClear;
      painters[i](canvas, vcl::Rect(0, 0, 20, 12));
      EXPECT_EQ(FocusedFieldColor, 0u);
      EXPECT_EQ(FocusedBorderColor, 0u);
      EXPECT_EQ(ShowFocusIndicator, indicator);
      EXPECT_EQ(canvas.Pen.Color, 0x010203u);
      EXPECT_EQ(canvas.Brush.Color, 0x040506u);
      EXPECT_EQ(canvas.Brush.Style, vcl::bsClear);
    }
  }
}

// A control's state and the globals that go with it, followed by the choice expected from them.
// Color is for the field, Outer for what lies around the border, FrameColor for the read-only
// frame.
struct ChoiceCase {
  std::string Name;
  TiNonClientState State;
  bool Indicator;
  vcl::TColor FieldColor;
  TiBorderPainter Painter;
  vcl::TColor Color, Outer, FrameColor;
};

// A state whose own colour, 0x111111, occurs nowhere else in these tests: where a row expects it,
// the control's colour went through unchanged. The parent's colour is kBorderOuter, which is what
// Outer should normally be. Members not set here keep the struct's defaults.
TiNonClientState ChoiceState(TiBorderStyle style, bool editable, bool focused) {
  TiNonClientState s;
  s.BorderStyle = style;
  s.Editable = editable;
  s.Focused = focused;
  s.Color = 0x111111;
  s.ParentColor = kBorderOuter;
  return s;
}

// The shadow style is the one that branches: read-only controls get bpReadOnly, editable ones
// bpShadow, and editable focused ones bpSimple when the indicator is on. For the field colour of
// an editable control the rows fix an order of precedence: shown as a label, then password
// confirmed, then focused, then warned, then clWindow. A label's frame colour is clBlack instead
// of clNavy.
TEST_F(BorderPainters, ChoiceOfPainterAndColours) {
  // Takes the state by value, so each row changes its own copy and can be written as a single
  // expression.
  auto with = [](TiNonClientState s, auto change) {
    change(s);
    return s;
  };
  const std::vector<ChoiceCase> cases = {
      {"simple style, editable", ChoiceState(bsSimple, true, false), false, 0, bpSimple, vcl::clWindow, kBorderOuter,
       vcl::clNavy},
      {"invisible style, read-only keeps its colour", ChoiceState(bsInvisible, false, true), false, 0, bpInvisible,
       0x111111, kBorderOuter, vcl::clNavy},
      {"shadow style, focused with the indicator", ChoiceState(bsShadow, true, true), true, 0, bpSimple, vcl::clWhite,
       kBorderOuter, vcl::clNavy},
      {"shadow style, focused without the indicator", ChoiceState(bsShadow, true, true), false, 0x345678, bpShadow,
       0x345678, kBorderOuter, vcl::clNavy},
      {"shadow style, indicator but not focused", ChoiceState(bsShadow, true, false), true, 0, bpShadow, vcl::clWindow,
       kBorderOuter, vcl::clNavy},
      {"shadow style, read-only focused with the indicator", ChoiceState(bsShadow, false, true), true, 0, bpReadOnly,
       0x111111, kBorderOuter, vcl::clNavy},
      {"shadow style, read-only as a label",
       with(ChoiceState(bsShadow, false, false), [](auto& s) { s.EditAsLabel = true; }), false, 0, bpReadOnly, 0x111111,
       kBorderOuter, vcl::clBlack},
      {"warned and editable", with(ChoiceState(bsShadow, true, false), [](auto& s) { s.EmptyWarnBorder = true; }),
       false, 0, bpShadow, 0xF7E4CC, kBorderOuter, vcl::clNavy},
      {"warned and focused: the focused colour wins",
       with(ChoiceState(bsShadow, true, true), [](auto& s) { s.EmptyWarnBorder = true; }), false, 0, bpShadow,
       vcl::clWhite, kBorderOuter, vcl::clNavy},
      {"warned but read-only keeps its colour",
       with(ChoiceState(bsShadow, false, false), [](auto& s) { s.EmptyWarnBorder = true; }), false, 0, bpReadOnly,
       0x111111, kBorderOuter, vcl::clNavy},
      {"password confirmed: colour and outer",
       with(ChoiceState(bsSimple, true, true), [](auto& s) { s.PasswordConfirmed = true; }), false, 0, bpSimple,
       0x80FF80, 0x80FF80, vcl::clNavy},
      {"as a label nothing changes the colour",
       with(ChoiceState(bsShadow, true, true),
            [](auto& s) {
              // Focus and a confirmed password would each change the colour by themselves; with
              // EditAsLabel the control keeps 0x111111, and Outer stays the parent's colour as
              // well.
              s.EditAsLabel = true;
              s.PasswordConfirmed = true;
            }),
       false, 0, bpShadow, 0x111111, kBorderOuter, vcl::clBlack},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the two globals named in the row are set here; FocusedBorderColor keeps its value, as
    // the choice has no border colour to compare.
    ShowFocusIndicator = c.Indicator;
    FocusedFieldColor = c.FieldColor;
    const TiNonClientChoice choice = ChooseNonClientPainter(c.State);
    EXPECT_EQ(choice.Painter, c.Painter);
    EXPECT_EQ(choice.Color, c.Color);
    EXPECT_EQ(choice.Outer, c.Outer);
    EXPECT_EQ(choice.FrameColor, c.FrameColor);
  }
}

// Follows the choices of the previous test through to pixels. In the first row the field colour
// comes from the global, the edge at row 7 is clRed because FocusedBorderColor is 0, and the
// corner shows the parent's colour.
TEST_F(BorderPainters, NonClientFramePaintsWithTheChosenColours) {
  Check({
      {"focused shadow: the inner line in the focused-field colour",
       20,
       12,
       false,
       0x345678,
       0,
       [](auto& c, auto& r) { PaintNonClientFrame(c, r, ChoiceState(bsShadow, true, true)); },
       {{1, 1, 0x345678}, {1, 7, vcl::clRed}, {0, 0, kBorderOuter}}},
      {"confirmed password: the outer colour too",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) {
         // Not focused, so the edge at (1, 7) is black; the confirmed colour replaces both the
         // field colour at (1, 1) and the parent's colour at (0, 0).
         TiNonClientState s = ChoiceState(bsShadow, true, false);
         s.PasswordConfirmed = true;
         PaintNonClientFrame(c, r, s);
       },
       {{0, 0, 0x80FF80}, {1, 1, 0x80FF80}, {1, 7, vcl::clBlack}}},
      {"read-only label: no visible frame",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) {
         // A label's frame colour is clBlack, which the read-only painter draws in the outer
         // colour. The frame's corners (0, 0) and (16, 8) therefore match their surroundings, and
         // the client area from (2, 2) stays untouched.
         TiNonClientState s = ChoiceState(bsShadow, false, false);
         s.EditAsLabel = true;
         PaintNonClientFrame(c, r, s);
       },
       {{0, 0, kBorderOuter}, {16, 8, kBorderOuter}, {2, 2, kBorderPrefill}}},
      {"read-only at s = 2",
       20,
       12,
       false,
       0,
       0,
       [](auto& c, auto& r) {
         TiNonClientState s = ChoiceState(bsShadow, false, false);
         // The scale has to reach the painter: the 3-pixel margin becomes 6, so the frame is 14 x
         // 6 and navy ends at column 13 and row 5.
         s.Scale = 2;
         PaintNonClientFrame(c, r, s);
       },
       {{13, 0, vcl::clNavy}, {14, 0, kBorderOuter}, {0, 5, vcl::clNavy}}},
  });
}

}  // namespace
