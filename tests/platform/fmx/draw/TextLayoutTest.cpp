/*
 * Exercises text layout from UTF-16 input to pixels: converting offsets, choosing fonts,
 * measuring, wrapping, aligning, hit testing and drawing. Most tests set properties on a layout
 * and then ask for its rectangle, which brings the layout up to date, or render into a white
 * bitmap and count dark pixels. Expected sizes are mostly relations between measurements rather
 * than fixed numbers, because they depend on the fonts. The later tests compare long single lines,
 * which are laid out in pieces, with the same text forced into one layout.
 */
#include "platform/fmx/draw/FmxTextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/fmx/draw/FmxBitmap.h"

namespace fmx {
namespace {

// Measures `text` alone, unwrapped, in `font`.
TSizeF Measure(const String& text, const TFont& font = TFont()) {
  // A fresh layout with no maximum size, so nothing wraps, trims or aligns, and the result depends
  // on text and font alone.
  TTextLayout layout;
  layout.SetFont(font);
  layout.SetText(text);
  return layout.TextRect().Size();
}

TFont Font(float size, TFontStyles style = {}) {
  TFont f;
  f.SetSize(size);
  f.SetStyle(style);
  return f;
}

// The fallback family by name: for tests whose pixels and hit tests were read off its glyphs.
TFont FallbackFont(float size = TFont::DefaultSize, TFontStyles style = {}) {
  TFont f = Font(size, style);
  f.SetFamily(TFont::FallbackFamily());
  return f;
}

TEST(Utf8OffsetsTest, ConvertsExactlyAcrossMultiByteCharactersAndSurrogatePairs) {
  // a (1 byte), é (2), € (3), 😀 (4 bytes, two UTF-16 units), b (1)
  const TUtf8Offsets map(u"a\u00e9\u20ac\U0001F600b");
  // The literal is split before the b because a hex escape takes in as many hex digits as follow,
  // and b is one.
  EXPECT_EQ(map.Utf8(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b");
  // Indexes 3 and 4 are the two halves of the emoji. Both map to byte 6, where it starts, so an
  // offset never lands inside a character.
  const int bytes[] = {0, 1, 3, 6, 6, 10, 11};  // for UTF-16 indexes 0..6
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(map.ToByte(i), bytes[i]) << i;
  EXPECT_EQ(map.ToByte(4, true), 10) << "the end of a range inside a pair takes the whole pair";
  // Indexes outside the text are limited to its two ends.
  EXPECT_EQ(map.ToByte(-3), 0);
  EXPECT_EQ(map.ToByte(99), 11);
  // A byte inside a character maps back to the index where that character starts: bytes 6 to 9
  // give 3, and byte 10 gives 5, because the pair took two units.
  const int units[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 5, 6};  // for byte offsets 0..11
  for (int b = 0; b <= 11; ++b) EXPECT_EQ(map.ToUtf16(b), units[b]) << b;
}

TEST(Utf8OffsetsTest, BrokenUnitsBecomeReplacementCharacters) {
  // Built unit by unit, since a literal would end at the zero and can't hold half a pair. The zero
  // is replaced like the lone halves.
  const String text{u'x', Char(0xD800), u'y', Char(0), Char(0xDC00)};
  const TUtf8Offsets map(text);
  EXPECT_EQ(map.Utf8(), "x\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD");
  // Each replacement takes three bytes for one unit. The y at index 2 therefore starts at 1 + 3 =
  // byte 4, and the last unit, index 4, starts at byte 8.
  EXPECT_EQ(map.ToByte(2), 4);
  EXPECT_EQ(map.ToUtf16(8), 4);
}

TEST(TextLayoutTest, MissingFamiliesFallBackToTheFallbackFamilies) {
  EXPECT_EQ(TFont().Family(), u"Segoe UI");
  EXPECT_EQ(TTextLayout::ResolveFamily(u"Segoe UI"), u"Liberation Sans") << "the design's family has a stand-in";
  // Family names are matched without regard to case, and the answer uses the family's own
  // spelling.
  EXPECT_EQ(TTextLayout::ResolveFamily(u"segoe ui"), u"Liberation Sans");
  EXPECT_EQ(TTextLayout::ResolveFamily(u"No Such Family"), u"DejaVu Sans");
  EXPECT_EQ(TTextLayout::ResolveFamily(u"dejavu SANS mono"), u"DejaVu Sans Mono");
  for (const char16_t* fixed : {u"Consolas", u"courier new", u"Lucida Console"})
    EXPECT_EQ(TTextLayout::ResolveFamily(fixed), u"DejaVu Sans Mono") << "a missing fixed-width family stays fixed";
  TFont mono;
  mono.SetFamily(u"DejaVu Sans Mono");
  // Exact equality holds because each glyph of a fixed-width font advances by the same amount. The
  // line after next shows that the default font is not such a font, so the comparison isn't true
  // for just any family.
  EXPECT_EQ(Measure(u"iiii", mono).Width(), Measure(u"WWWW", mono).Width()) << "monospaced";
  EXPECT_LT(Measure(u"iiii").Width(), Measure(u"WWWW").Width());
}

// The fonts prepared on a thread of their own, in the layer's font map, while this thread lays
// text out: it waits for the preparation, then measures as before; a preparation that never
// runs holds nobody up.
TEST(TextLayoutTest, FontsPreparedOnAThreadMeasureAsBefore) {
  // Measured before the thread starts, as the reference for the two later checks.
  const TSizeF before = Measure(u"Lumetrix 12.50", Font(12, {fsBold}));
  // The preparation is a task, and the thread runs it. It covers three fonts, two of which are
  // measured here while it may still be running.
  std::thread worker(TTextLayout::FontPreparation({Font(12), Font(12, {fsBold}), Font(17)}));
  // Deliberately before the join, so that measuring and preparing overlap.
  EXPECT_EQ(Measure(u"Lumetrix 12.50", Font(12, {fsBold})), before);
  EXPECT_GT(Measure(u"Lumetrix", Font(17)).Width(), Measure(u"Lumetrix", Font(12)).Width());
  // A std::thread that is still joinable when destroyed ends the program, so the join can't be
  // dropped.
  worker.join();
  { const std::packaged_task<void()> unused = TTextLayout::FontPreparation({Font(12)}); }
  // The task in the line above was destroyed without being run. If measuring waited for it, this
  // would hang or throw.
  EXPECT_EQ(Measure(u"Lumetrix 12.50", Font(12, {fsBold})), before);
}

TEST(TextLayoutTest, MeasurementsFollowTextAndFont) {
  // Bounds and ratios are used instead of pixel sizes, so the test survives a change of font
  // version.
  EXPECT_LT(Measure(u"ab").Width(), Measure(u"abc").Width());
  EXPECT_LT(Measure(u"Hello").Width(), Measure(u"Hello", Font(12, {fsBold})).Width());
  EXPECT_LT(Measure(u"Hello", Font(12)).Height(), Measure(u"Hello", Font(24)).Height());
  // Sizes are pixels of em: a 24-pixel font is about twice as tall as a 12-pixel one.
  EXPECT_NEAR(Measure(u"Hello", Font(24)).Height() / Measure(u"Hello", Font(12)).Height(), 2, 0.1f);
  EXPECT_NEAR(Measure(u"Hello", Font(20)).Height(), 20 * 1.16f, 3) << "one line is about the em plus spacing";
  // The caret needs a height even where there is no text, so only the width is zero.
  const TSizeF empty = Measure(u"");
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), Measure(u"x").Height()) << "an empty text keeps one line's height";
  EXPECT_NEAR(Measure(u"a\nb").Height(), 2 * Measure(u"a").Height(), 0.5f);
}

TEST(TextLayoutTest, WordWrapBreaksAtTheWidth) {
  const String text = u"the quick brown fox jumps over the lazy dog";
  TTextLayout layout;
  layout.SetText(text);
  // The width and height of the unbroken line. The height serves below as the unit for counting
  // lines.
  const TSizeF single = layout.TextRect().Size();
  layout.SetMaxSize({60, 1000});
  EXPECT_EQ(layout.TextRect().Size(), single) << "no wrapping unless asked";
  layout.SetWordWrap(true);
  EXPECT_LE(layout.TextWidth(), 60);
  // The maximum width is a limit on each line, and the text is far wider than 60, so it takes
  // several lines.
  EXPECT_GE(layout.TextHeight(), 3 * single.Height());
  // The range covers the whole text and gives one rectangle per line. The number of lines is the
  // total height divided by one line's height, with 0.5 added so that the cast rounds to nearest
  // instead of cutting off.
  EXPECT_EQ(layout.RegionForRange({0, int(text.size())}).size(), size_t(layout.TextHeight() / single.Height() + 0.5f));
}

TEST(TextLayoutTest, AlignmentPlacesTheTextRect) {
  // The box is (10,20) to (210,120).
  const struct {
    TTextAlign h, v;
  } cases[] = {
      {TTextAlign::Leading, TTextAlign::Leading},
      {TTextAlign::Trailing, TTextAlign::Trailing},
      {TTextAlign::Center, TTextAlign::Center},
      {TTextAlign::Leading, TTextAlign::Trailing},
  };
  // Both modes have to agree on placement, since wrapping gives the layout a width to align within
  // while a single line is placed by its own width.
  for (bool wrap : {false, true}) {
    for (const auto& c : cases) {
      TTextLayout layout;
      layout.BeginUpdate();
      layout.SetTopLeft({10, 20});
      layout.SetMaxSize({200, 100});
      layout.SetText(u"Aligned");
      layout.SetWordWrap(wrap);
      layout.SetHorizontalAlign(c.h);
      layout.SetVerticalAlign(c.v);
      layout.EndUpdate();
      // Limits follow from the box: the right edge is 10 + 200 = 210, the bottom 20 + 100 = 120,
      // and the centre (110, 70).
      const TRectF r = layout.TextRect();
      const char* what = wrap ? "wrapped" : "single line";
      // Horizontal centre and trailing positions get half a pixel of room, the leading edge and
      // the vertical positions almost none.
      switch (c.h) {
        case TTextAlign::Leading: EXPECT_NEAR(r.Left, 10, 0.01f) << what; break;
        case TTextAlign::Center: EXPECT_NEAR(r.CenterPoint().X, 110, 0.5f) << what; break;
        case TTextAlign::Trailing: EXPECT_NEAR(r.Right, 210, 0.5f) << what; break;
      }
      switch (c.v) {
        case TTextAlign::Leading: EXPECT_NEAR(r.Top, 20, 0.01f) << what; break;
        case TTextAlign::Center: EXPECT_NEAR(r.CenterPoint().Y, 70, 0.01f) << what; break;
        case TTextAlign::Trailing: EXPECT_NEAR(r.Bottom, 120, 0.01f) << what; break;
      }
      // Right to left mirrors the horizontal ends.
      layout.SetRightToLeft(true);
      // Only the horizontal checks are repeated, with leading and trailing swapped: leading text
      // now ends at 210 and trailing text starts at 10.
      const TRectF m = layout.TextRect();
      switch (c.h) {
        case TTextAlign::Leading: EXPECT_NEAR(m.Right, 210, 0.5f) << what; break;
        case TTextAlign::Center: EXPECT_NEAR(m.CenterPoint().X, 110, 0.5f) << what; break;
        case TTextAlign::Trailing: EXPECT_NEAR(m.Left, 10, 0.5f) << what; break;
      }
    }
  }
}

TEST(TextLayoutTest, UpdatesLayOutOnceAndEqualValuesNotAtAll) {
  TTextLayout layout;
  layout.SetText(u"one");
  (void)layout.TextRect();
  // Taken after TextRect has forced the first layout. Without that call the pending layout would
  // be counted with the later ones.
  const int before = layout.LayoutCount();
  layout.BeginUpdate();
  layout.SetText(u"two");
  layout.SetWordWrap(true);
  layout.SetMaxSize({50, 50});
  // Font() gives access to the layout's own font, so an edit through it belongs to the update like
  // the other setters.
  layout.Font().SetSize(20);
  layout.BeginUpdate();
  layout.SetTrimming(TTextTrimming::Character);
  // Updates nest, and this one closes only the inner level.
  layout.EndUpdate();
  EXPECT_EQ(layout.LayoutCount(), before) << "nothing before the outermost EndUpdate";
  layout.EndUpdate();
  // Six changes cost one layout, and it is done by the outermost EndUpdate itself, before anything
  // asks for a measurement.
  EXPECT_EQ(layout.LayoutCount(), before + 1);
  // From here on the values are equal to the present ones, or affect only place and colour, so the
  // count must not move.
  layout.SetText(u"two");
  layout.SetMaxSize({50, 50});
  layout.SetTopLeft({5, 5});  // moving needs no new layout
  layout.SetColor(TAlphaColors::Red);
  (void)layout.TextRect();
  EXPECT_EQ(layout.LayoutCount(), before + 1);
  // The rectangle still follows the new position although no layout was done: the position is
  // added to the stored result.
  EXPECT_EQ(layout.TextRect().Left, 5);
  // No setter of the layout is called here, so the layout has to learn of the change from its
  // font.
  layout.Font().SetSize(30);  // changing the font in place counts as a change
  (void)layout.TextRect();
  EXPECT_EQ(layout.LayoutCount(), before + 2);
}

// Checks that the two directions are inverses: a character's rectangle, when hit, gives back that
// character's index.
TEST(TextLayoutTest, PositionAtPointAndRegionForRangeAgree) {
  const String text = u"Hi W\u00e9!";
  TTextLayout layout;
  layout.SetTopLeft({7, 3});
  layout.SetText(text);
  const int n = int(text.size());
  float lastRight = 0;
  for (int i = 0; i < n; ++i) {
    const auto region = layout.RegionForRange({i, 1});
    ASSERT_EQ(region.size(), 1u) << i;
    const TRectF r = region[0];
    EXPECT_GT(r.Width(), 0) << i;
    if (i > 0) {
      // Neighbouring characters share an edge, so a selection has no gaps or overlaps.
      EXPECT_NEAR(r.Left, lastRight, 0.01f) << i;
    }
    lastRight = r.Right;
    const float y = r.CenterPoint().Y;
    // A hit gives the nearer caret stop. A quarter into the character that is the one before it,
    // three quarters in the one after.
    EXPECT_EQ(layout.PositionAtPoint({r.Left + r.Width() / 4, y}), i) << i;
    EXPECT_EQ(layout.PositionAtPoint({r.Right - r.Width() / 4, y}), i + 1) << i;
  }
  const TRectF all = layout.TextRect();
  // Points outside the text are brought to the nearest end instead of being reported as misses.
  EXPECT_EQ(layout.PositionAtPoint({all.Left - 50, all.Top - 50}), 0);
  EXPECT_EQ(layout.PositionAtPoint({all.Right + 50, all.Bottom + 50}), n);
  // The caret: a zero-width rectangle the height of the line.
  const auto caret = layout.RegionForRange({2, 0});
  ASSERT_EQ(caret.size(), 1u);
  EXPECT_EQ(caret[0].Width(), 0);
  // The caret before index 2 stands at the left edge of the character at index 2.
  EXPECT_NEAR(caret[0].Left, layout.RegionForRange({2, 1})[0].Left, 0.01f);
  EXPECT_NEAR(caret[0].Height(), all.Height(), 0.01f);
  // At the very start the caret is at the layout's own left edge, 7.
  EXPECT_NEAR(layout.RegionForRange({0, 0})[0].Left, 7, 0.01f);
}

TEST(TextLayoutTest, SurrogatePairsAreOneCaretStep) {
  TTextLayout layout;
  layout.SetText(u"a\U0001F600b");
  // The emoji takes indexes 1 and 2, so b is at 3.
  const auto pair = layout.RegionForRange({1, 2});
  ASSERT_EQ(pair.size(), 1u);
  const TRectF r = pair[0];
  EXPECT_GT(r.Width(), 0);
  EXPECT_EQ(layout.RegionForRange({1, 1}), pair) << "half a pair selects the whole pair";
  const float y = r.CenterPoint().Y;
  EXPECT_EQ(layout.PositionAtPoint({r.Left + r.Width() / 4, y}), 1);
  // The far side of the emoji gives 3, skipping 2, which would put the caret between its halves.
  EXPECT_EQ(layout.PositionAtPoint({r.Right - r.Width() / 4, y}), 3);
  // Sweeps the emoji in half-pixel steps, because checking only two points could miss a narrow
  // strip that returns the middle.
  for (float x = r.Left; x <= r.Right; x += 0.5f) EXPECT_NE(layout.PositionAtPoint({x, y}), 2) << x;
  const TRectF b = layout.RegionForRange({3, 1})[0];
  EXPECT_NEAR(b.Left, r.Right, 0.01f);
}

TEST(TextLayoutTest, RegionsCoverOneRectanglePerLine) {
  TTextLayout layout;
  layout.SetText(u"abc\ndefgh");
  const auto region = layout.RegionForRange({1, 6});  // "bc\nde"
  ASSERT_EQ(region.size(), 2u);
  // The second rectangle starts where the first ends, so a selection over several lines shows no
  // stripe between them.
  EXPECT_NEAR(region[0].Bottom, region[1].Top, 0.01f);
  EXPECT_NEAR(region[1].Left, layout.TextRect().Left, 0.01f) << "the second line's part starts at its start";
  // Range {4, 5} is the whole second line; the selection stops before its end.
  EXPECT_LT(region[1].Right, layout.RegionForRange({4, 5})[0].Right);
  // Just inside the second line the hit gives 4, its first character. The line break at index 3
  // counts as a position of its own.
  EXPECT_EQ(layout.PositionAtPoint({region[1].Left + 0.1f, region[1].CenterPoint().Y}), 4);
  EXPECT_TRUE(layout.RegionForRange({20, 5}).size() == 1 && layout.RegionForRange({20, 5})[0].Width() == 0)
      << "a range past the end is the caret at the end";
  TTextLayout empty;
  // Even with no text a hit and a caret have to work, as an empty field still needs both.
  EXPECT_EQ(empty.PositionAtPoint({100, 100}), 0);
  ASSERT_EQ(empty.RegionForRange({0, 0}).size(), 1u);
  EXPECT_GT(empty.RegionForRange({0, 0})[0].Height(), 0);
}

TEST(TextLayoutTest, TrimmingEndsWithAnEllipsis) {
  const String text = u"a rather long caption that cannot fit";
  TTextLayout layout;
  layout.SetText(text);
  layout.SetMaxSize({80, 1000});
  // With a maximum width but no trimming the text keeps its full width, which also proves that
  // there is something to trim.
  const float full = layout.TextWidth();
  EXPECT_GT(full, 80);
  for (TTextTrimming t : {TTextTrimming::Character, TTextTrimming::Word}) {
    layout.SetTrimming(t);
    EXPECT_LE(layout.TextWidth(), 80) << int(t);
    // The lower limit catches a result that has shrunk to little more than the ellipsis.
    EXPECT_GT(layout.TextWidth(), 40) << int(t);
    // Trimming must not break the text: it stays one line high.
    EXPECT_EQ(layout.TextHeight(), Measure(u"a").Height()) << int(t);
  }
  // Wrapped and trimmed: the lines that fit the height, the last one cut short.
  const float line = Measure(u"a").Height();
  layout.SetWordWrap(true);
  // Two and a half lines of room leave space for two whole lines; the half line isn't used.
  layout.SetMaxSize({80, line * 2.5f});
  EXPECT_NEAR(layout.TextHeight(), 2 * line, 0.5f);
  layout.SetTrimming(TTextTrimming::None);
  EXPECT_GT(layout.TextHeight(), 2.5f * line) << "untrimmed text overflows the height";
}

TEST(TextLayoutTest, AttributesChangeTheLookOfARange) {
  TTextLayout layout;
  layout.SetText(u"plain and bold");
  const float plain = layout.TextWidth();
  // The range covers "bold", which starts at index 10. Font and colour belong to the range, and
  // the rest keeps the layout's own.
  layout.AddAttribute({10, 4}, {Font(12, {fsBold}), TAlphaColors::Red});
  EXPECT_GT(layout.TextWidth(), plain);
  const TRectF boldPart = layout.RegionForRange({10, 4})[0];
  // Bold letters are wider, so the bitmap gets 20 pixels more than the plain width.
  TBitmap bitmap(int(plain) + 20, 30);
  bitmap.Clear(TAlphaColors::White);
  layout.RenderLayout(bitmap.Canvas());
  int red = 0, black = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TAlphaColor c = bitmap.Pixel(x, y);
      // Red and white both have a high red channel, and only green tells them apart. Pale edge
      // pixels fall outside both limits and aren't counted.
      if (GetR(c) > 200 && GetG(c) < 60) {
        ++red;
        // One pixel of room on each side allows for soft edges and for letters that reach slightly
        // beyond their advance.
        EXPECT_TRUE(x >= boldPart.Left - 1 && x <= boldPart.Right + 1) << x;
      }
      if (GetR(c) < 60 && GetG(c) < 60) ++black;
    }
  }
  EXPECT_GT(red, 10);
  EXPECT_GT(black, 10);
  // The width has to return exactly, not nearly, which shows that nothing of the attribute is left
  // in the layout.
  layout.ClearAttributes();
  EXPECT_EQ(layout.TextWidth(), plain);
}

// The rows of a rendering of `text` that got ink.
std::vector<bool> InkedRows(const String& text, TFontStyles style) {
  // Wide enough for the four dots the caller draws, and with room below the baseline for an
  // underline.
  TBitmap bitmap(60, 30);
  bitmap.Clear(TAlphaColors::White);
  TTextLayout layout;
  layout.SetFont(FallbackFont(20, style));
  layout.SetText(text);
  layout.RenderLayout(bitmap.Canvas());
  std::vector<bool> rows(30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) rows[size_t(y)] = rows[size_t(y)] || GetR(bitmap.Pixel(x, y)) < 128;
  return rows;
}

// Compares three renderings row by row: the dots alone, underlined and struck out.
TEST(TextLayoutTest, UnderlineAndStrikeOutAddLines) {
  // Full stops leave the rows above the baseline and below it empty.
  const auto plain = InkedRows(u"....", {});
  const auto underline = InkedRows(u"....", {fsUnderline});
  const auto strike = InkedRows(u"....", {fsStrikeOut});
  // Searches upwards from the bottom for the last row with ink. Dots sit on the baseline, so that
  // row marks it.
  int baseline = 29;
  while (baseline > 0 && !plain[size_t(baseline)]) --baseline;
  bool below = false, middle = false;
  for (int y = 0; y < 30; ++y) {
    // A decoration only adds ink: the rows of the plain dots stay inked in both other renderings.
    EXPECT_TRUE(!plain[size_t(y)] || (underline[size_t(y)] && strike[size_t(y)])) << y;
    if (!plain[size_t(y)] && underline[size_t(y)] && y > baseline) below = true;
    // The four rows above the baseline belong to the dots, so only ink higher up counts as the
    // strike-out line.
    if (!plain[size_t(y)] && strike[size_t(y)] && y < baseline - 4) middle = true;
  }
  EXPECT_TRUE(below) << "an underline below the dots";
  EXPECT_TRUE(middle) << "a strike-out line above them";
}

TEST(TextLayoutTest, RenderDrawsInsideTheTextRectWithOpacity) {
  TBitmap bitmap(100, 40);
  bitmap.Clear(TAlphaColors::White);
  TTextLayout layout;
  layout.SetTopLeft({0, 0});
  layout.SetMaxSize({100, 40});
  layout.SetText(u"Text");
  layout.SetHorizontalAlign(TTextAlign::Center);
  layout.SetVerticalAlign(TTextAlign::Center);
  layout.Font().SetSize(16);
  // Asked for before drawing, so the test also checks that rendering draws where the measurement
  // said it would.
  const TRectF r = layout.TextRect();
  layout.RenderLayout(bitmap.Canvas());
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      // Only pixels at least about half dark count. Fainter edge pixels may spill over the
      // rectangle by a fraction without failing the test.
      if (GetR(bitmap.Pixel(x, y)) > 128) continue;
      (r.Contains(TPointF(x + 0.5f, y + 0.5f)) ? inside : outside)++;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  bitmap.Clear(TAlphaColors::White);
  // Opacity 0 must leave each pixel exactly white, not merely pale.
  layout.SetOpacity(0);
  layout.RenderLayout(bitmap.Canvas());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(bitmap.Pixel(x, y), TAlphaColors::White) << x << "," << y;
}

// The ink's mean column in a rendering of "Password" with the text's left edge at `x` units.
double InkCentre(float x, float scale) {
  // The bitmap grows with the scale while positions stay in units, so the same text fits at 1.0
  // and at 1.5.
  TBitmap bitmap(int(90 * scale), int(24 * scale));
  bitmap.Clear(TAlphaColors::White);
  // A canvas made here rather than the bitmap's own, because it has to carry the scale.
  TCanvas canvas(bitmap.Surface(), scale);
  TTextLayout layout;
  // Read off DejaVu Sans's glyphs, as the other pixel measurements here are: Liberation Sans's ink
  // moves up to 0.14 px off the text's own shift.
  layout.SetFont(FallbackFont());
  layout.SetText(u"Password");
  layout.SetTopLeft({x, 4});
  layout.RenderLayout(canvas);
  double sum = 0, weight = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int px = 0; px < bitmap.Width(); ++px) {
      // Ink is how far the red channel is from white, so a half-covered pixel weighs half. That
      // makes the mean sensitive to shifts much smaller than a pixel.
      const int ink = 255 - GetR(bitmap.Pixel(px, y));
      sum += double(ink) * px;
      weight += ink;
    }
  // A blank bitmap would divide by zero. It yields 0, and the caller's comparison then sees no
  // movement and fails.
  return weight > 0 ? sum / weight : 0;
}

// Letters stand where the layout measured them, between pixels too: even spacing, and no
// letter jumps alone to the next pixel when the text moves by a fraction.
TEST(TextLayoutTest, GlyphsAreLaidOutAndDrawnAtUnroundedPositions) {
  TTextLayout layout;
  layout.SetText(u"Password");
  int fractional = 0;
  // Only the stops between the eight letters count; the first is at the left edge, which is a
  // whole number here.
  for (int i = 1; i < 8; ++i) {
    const float x = layout.RegionForRange({i, 0})[0].Left;
    // The comparison adds 1 for each stop more than a hundredth away from a whole pixel.
    fractional += std::fabs(x - std::round(x)) > 0.01f;
  }
  EXPECT_GE(fractional, 4) << "the caret stops between letters are not rounded";

  for (const float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    // The reference for this scale. The checks compare movement, so the letters' own centre of
    // mass cancels out.
    const double at0 = InkCentre(10, scale);
    // Units times scale gives pixels: a shift of 0.5 at scale 1.5 must move the ink by 0.75.
    // Snapping the text to whole pixels would move it by 0 or 1 and miss by far more than 0.08.
    for (const float shift : {0.25f, 0.5f, 0.75f})
      EXPECT_NEAR(InkCentre(10 + shift, scale) - at0, shift * scale, 0.08) << "moved by " << shift;
  }
}

// Baselines land on whole pixels, so a fractional vertical position draws the same sharp rows
// as the nearest whole one.
TEST(TextLayoutTest, BaselinesAreDrawnOnWholePixels) {
  auto render = [](float top) {
    TBitmap bitmap(60, 30);
    bitmap.Clear(TAlphaColors::White);
    TTextLayout layout;
    layout.SetText(u"Eye");
    layout.SetTopLeft({2, top});
    layout.RenderLayout(bitmap.Canvas());
    return bitmap;
  };
  // Expects bitmaps of equal size, which render guarantees by its fixed dimensions.
  auto same = [](const TBitmap& a, const TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  };
  const TBitmap up = render(5), down = render(6);
  // If the two whole positions looked alike, the loop below would prove nothing, so the test stops
  // here.
  ASSERT_FALSE(same(up, down));
  for (int tenth = 1; tenth < 10; ++tenth) {
    // Tops from 5.1 to 5.9 must match one of the two exactly. Which one depends on where the
    // font's baseline falls, so either is accepted.
    const TBitmap between = render(5 + tenth / 10.0f);
    EXPECT_TRUE(same(between, up) || same(between, down)) << "top 5." << tenth;
  }
}

// Under a rotation or a mirror, where quarter-pixel masks for upright text do not fit, the
// outlines are filled where the matrix puts them.
TEST(TextLayoutTest, TurnedAndMirroredTextIsDrawnToo) {
  // Returns the total ink under a matrix, and checks on the way that it is in the right place.
  auto ink = [](const TMatrix& m) {
    TBitmap bitmap(120, 120);
    bitmap.Clear(TAlphaColors::White);
    TCanvas& canvas = bitmap.Canvas();
    // Set on the canvas, not the layout: the layout still measures upright text and knows nothing
    // of the turn.
    canvas.SetMatrix(m);
    TTextLayout layout;
    layout.SetText(u"Eye");
    layout.Font().SetSize(20);
    layout.RenderLayout(canvas);
    // All of it where the matrix takes the text's rectangle.
    TRectF where = m.Transform(layout.TextRect());
    where.Inflate(1, 1);
    // Pixel centres are tested against the transformed rectangle, grown by one pixel so that soft
    // edges don't count as astray. For a rotation that is a box around the turned text, so the
    // check is looser there.
    int sum = 0, astray = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) {
        const int ink = 255 - GetR(bitmap.Pixel(x, y));
        sum += ink;
        astray += ink > 0 && !where.Contains(TPointF(x + 0.5f, y + 0.5f));
      }
    EXPECT_EQ(astray, 0);
    return sum;
  };
  const int upright = ink(TMatrix::CreateTranslation(30, 30));
  // The equivalent of 50 fully black pixels. Without it two blank renderings would agree with each
  // other.
  ASSERT_GT(upright, 50 * 255);
  // The left factor applies first. The mirror sends x to -x and the translation brings it back to
  // 90 - x; the other way round the text would lie left of the bitmap. Filled outlines and masks
  // shade edges differently, hence the allowance of a fifth.
  for (const TMatrix& m : {TMatrix::CreateRotation(0.5f) * TMatrix::CreateTranslation(40, 20),
                           TMatrix::CreateScaling(-1, 1) * TMatrix::CreateTranslation(90, 30)})
    EXPECT_NEAR(ink(m), upright, upright / 5);
}

// --- A long line in pieces ---------------------------------------------------------------------

// A long field's worth of text: words, a stretch without spaces (digits, accents made of a letter
// and a combining mark, emoji pairs), then words again.
String LongLine() {
  // With these lengths the first words end at 703 units, the stretch without spaces adds 150 times
  // 2 units and ends at 1003, and the last words bring the text to 1817. The stretch gives no
  // space to cut at, so piece borders there have to respect accents and pairs.
  String text;
  while (text.size() < 700) text += u"Sphere -2.25 Cylinder +0.50 Axis 175 ";
  for (int i = 0; i < 150; ++i) text += i % 3 == 0 ? u"e\u0301" : i % 3 == 1 ? u"\U0001F600" : u"42";
  while (text.size() < 1800) text += u"near vision add +2.00 ";
  return text;
}

// The same text in one layout: an attribute, even over nothing, keeps a text in one piece.
void KeepWhole(TTextLayout& layout) { layout.AddAttribute({0, 0}, {}); }

// Measurements, carets, ranges and hit tests of `layout` against `whole` (the same text in one
// layout), at every caret stop.
void ExpectSameLine(TTextLayout& layout, TTextLayout& whole) {
  // Different texts would make each comparison below meaningless, so this returns at once.
  ASSERT_EQ(layout.Text(), whole.Text());
  EXPECT_NEAR(layout.TextRect().Left, whole.TextRect().Left, 0.01f);
  EXPECT_NEAR(layout.TextRect().Top, whole.TextRect().Top, 0.01f);
  EXPECT_NEAR(layout.TextRect().Bottom, whole.TextRect().Bottom, 0.01f);
  // Pieces end after spaces, where pango kerns nothing: the widths agree to a hair.
  EXPECT_NEAR(layout.TextWidth(), whole.TextWidth(), 0.05f);
  const String& text = whole.Text();
  const float y = whole.TextRect().CenterPoint().Y;
  // Stops after five failures. A single wrong width early in the line shifts everything behind it
  // and would otherwise report over a thousand times.
  int failures = 0;
  for (int i = 0; i <= int(text.size()) && failures < 5; ++i) {
    // The second half of a pair is skipped, as both layouts treat the pair as one step.
    if (i > 0 && i < int(text.size()) && IsLowSurrogate(text[size_t(i)])) continue;  // no caret stop
    const TRectF caret = layout.RegionForRange({i, 0})[0], reference = whole.RegionForRange({i, 0})[0];
    const bool same = std::fabs(caret.Left - reference.Left) < 0.05f && std::fabs(caret.Top - reference.Top) < 0.01f &&
                      std::fabs(caret.Bottom - reference.Bottom) < 0.01f;
    // Points a quarter and three quarters into the character after the stop.
    const float width = i < int(text.size()) ? whole.RegionForRange({i, 1})[0].Width() : 10;
    bool hits = true;
    for (const float share : {0.25f, 0.75f}) {
      const float x = reference.Left + share * width;
      // The points are taken from the whole layout and given to both. Staying a quarter of a
      // character away from edges and middles keeps tiny differences in width from changing the
      // answer.
      hits = hits && layout.PositionAtPoint({x, y}) == whole.PositionAtPoint({x, y});
    }
    if (!same || !hits) {
      ++failures;
      ADD_FAILURE() << "at " << i << ": caret " << caret.Left << " vs " << reference.Left
                    << (hits ? "" : ", another character hit");
    }
  }
  // The ranges cross piece borders; 690 to 1090 spans the entire stretch without spaces. After an
  // edit that shortens the text the last one may lie partly or wholly past the end, where both
  // layouts have to agree as well.
  for (const TTextRange range : {TTextRange{0, 40}, TTextRange{250, 300}, TTextRange{690, 400}, TTextRange{1500, 500}}) {
    const std::vector<TRectF> a = layout.RegionForRange(range), b = whole.RegionForRange(range);
    // One rectangle for a range over several pieces: the parts are joined, and the caller doesn't
    // see the borders.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(a[0].Left, b[0].Left, 0.05f) << range.Pos;
    EXPECT_NEAR(a[0].Right, b[0].Right, 0.05f) << range.Pos;
    EXPECT_NEAR(a[0].Top, b[0].Top, 0.01f) << range.Pos;
    EXPECT_NEAR(a[0].Bottom, b[0].Bottom, 0.01f) << range.Pos;
  }
}

TEST(TextLayoutTest, ALongLineInPiecesMeasuresHitTestsAndDrawsAsOneLayout) {
  const String text = LongLine();
  TTextLayout layout, whole;
  // Both get the same position, font and text, so the only difference is the attribute added to
  // one of them afterwards.
  for (TTextLayout* l : {&layout, &whole}) {
    l->SetTopLeft({5, 3});
    l->SetFont(FallbackFont());
    l->SetText(text);
  }
  KeepWhole(whole);
  // Guards the comparison: if the first layout were in one piece too, the test would compare a
  // thing with itself.
  ASSERT_GT(layout.PieceCount(), 5);
  ASSERT_EQ(whole.PieceCount(), 0);
  ExpectSameLine(layout, whole);

  // Drawn scrolled to a stretch that crosses pieces, the pixels are the one layout's, but for a
  // glyph whose place differs by a hair and so falls into the next quarter-pixel phase.
  auto render = [](TTextLayout& l, float x) {
    TBitmap bitmap(300, 30);
    bitmap.Clear(TAlphaColors::White);
    // This moves the layout for good, so the comparison at position (5, 3) has to come first.
    l.SetTopLeft({x, 3});
    l.RenderLayout(bitmap.Canvas());
    return bitmap;
  };
  // Negative positions scroll the line to the left, the last one so far that the text ends 250
  // pixels into the 300 wide bitmap. The fractions bring in positions between pixels.
  for (const float x : {0.0f, -1234.5f, -4000.25f, -layout.TextWidth() + 250}) {
    SCOPED_TRACE(x);
    const TBitmap a = render(layout, x), b = render(whole, x);
    int inkA = 0, inkB = 0, worst = 0;
    for (int py = 0; py < a.Height(); ++py)
      for (int px = 0; px < a.Width(); ++px) {
        const int ra = GetR(a.Pixel(px, py)), rb = GetR(b.Pixel(px, py));
        inkA += 255 - ra;
        inkB += 255 - rb;
        worst = std::max(worst, std::abs(ra - rb));
      }
    // Ensures that there is text in view at this position, as two empty strips would pass the
    // other two checks.
    EXPECT_GT(inkB, 100 * 255);
    // Total ink within one per cent catches a piece that is missing or drawn twice, which a limit
    // on single pixels could let through if it only looked at pale ones.
    EXPECT_NEAR(inkA, inkB, inkB / 100);
    EXPECT_LE(worst, 80) << "no more than a quarter pixel apart";
  }
}

TEST(TextLayoutTest, EditsOfALongLineGiveWhatLayingItOutAfreshGives) {
  TTextLayout layout;
  // This layout lives through all the edits, so whatever it keeps from the text before is put to
  // the test. The one it is compared with is new each time.
  layout.SetFont(FallbackFont());
  String text = LongLine();
  layout.SetText(text);
  struct Edit {
    const char* what;
    std::function<void(String&)> apply;
  };
  // The edits build on each other, so the order fixes the offsets. When three units are erased at
  // 830, the stretch without spaces starts at 704, and 126 units are 21 whole groups of six. The
  // erased units are an e, its accent and the first half of an emoji, which leaves a lone second
  // half behind. Deleting almost all leaves PiecesFrom + 10 units, just above the limit, and the
  // last text has no space anywhere.
  const std::vector<Edit> edits = {
      {"typing at the end", [](String& t) { t += u"7"; }},
      {"typing in the middle", [](String& t) { t.insert(1200, u"x"); }},
      {"typing at the start", [](String& t) { t.insert(0, u"="); }},
      {"deleting inside the stretch without spaces", [](String& t) { t.erase(830, 3); }},
      {"deleting across several pieces", [](String& t) { t.erase(300, 700); }},
      {"pasting a long run", [](String& t) { t.insert(900, String(700, u'8')); }},
      {"deleting almost all", [](String& t) { t.erase(10, t.size() - TTextLayout::PiecesFrom - 10); }},
      {"replacing everything", [](String& t) { t = String(2000, u'w'); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    e.apply(text);
    layout.SetText(text);
    // Each edit keeps the text long enough for pieces; otherwise the comparison below would not
    // touch them.
    ASSERT_GT(layout.PieceCount(), 1);
    TTextLayout whole;
    whole.SetFont(FallbackFont());
    whole.SetText(text);
    KeepWhole(whole);
    ExpectSameLine(layout, whole);
  }
}

// Pins the conditions under which a line is split: long, on one line, left to right throughout,
// and neither wrapped nor trimmed.
TEST(TextLayoutTest, OnlyALongPlainLineIsLaidOutInPieces) {
  const String longText = LongLine();
  struct Case {
    const char* what;
    std::function<void(TTextLayout&)> setup;
    bool pieces;
  };
  // The short case is one unit below the limit. Several cases set the option after the text, so
  // the choice has to follow the final state of the layout and not the moment the text arrived.
  const std::vector<Case> cases = {
      {"a long line", [&](TTextLayout& l) { l.SetText(longText); }, true},
      {"a short one", [&](TTextLayout& l) { l.SetText(longText.substr(0, TTextLayout::PiecesFrom - 1)); }, false},
      {"with a line break", [&](TTextLayout& l) { l.SetText(longText + u"\nmore"); }, false},
      {"with right-to-left letters", [&](TTextLayout& l) { l.SetText(longText + u"\u05E9\u05DC\u05D5\u05DD"); }, false},
      {"wrapped", [&](TTextLayout& l) { l.SetText(longText); l.SetWordWrap(true); }, false},
      {"trimmed", [&](TTextLayout& l) { l.SetText(longText); l.SetTrimming(TTextTrimming::Character); }, false},
      {"read right to left", [&](TTextLayout& l) { l.SetText(longText); l.SetRightToLeft(true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTextLayout layout;
    c.setup(layout);
    // A count of zero means that the text is in one ordinary layout.
    EXPECT_EQ(layout.PieceCount() > 0, c.pieces);
  }
}

TEST(TextLayoutTest, CanvasTextUsesTheCanvasFontAndFill) {
  TBitmap bitmap(120, 30);
  bitmap.Clear(TAlphaColors::White);
  TCanvas& canvas = bitmap.Canvas();
  // The canvas has a font and a fill of its own. No layout is set up here, so these must reach the
  // text by themselves.
  canvas.Font().SetSize(14);
  EXPECT_LT(canvas.TextWidth(u"ab"), canvas.TextWidth(u"abcd"));
  // Two letters and an x have the same height, since it is the line that is measured and not the
  // glyphs.
  EXPECT_NEAR(canvas.TextHeight(u"ab"), Measure(u"x", Font(14)).Height(), 0.01f);
  canvas.Fill().SetColor(TAlphaColors::Blue);
  // The text is neither wrapped nor faded and is aligned to the right edge of the rectangle, so it
  // stays in the right half of the bitmap.
  canvas.FillText({0, 0, 120, 30}, u"right", false, 1, {}, TTextAlign::Trailing);
  int left = 0, right = 0, blue = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      const TAlphaColor c = bitmap.Pixel(x, y);
      // Blue and white both have a high blue channel, so red has to be low as well.
      if (GetB(c) > 200 && GetR(c) < 100) ++blue;
      // Red falls with any ink of this colour, which makes it a measure of darkness here. Column
      // 60 divides the bitmap into halves.
      if (GetR(c) < 128) (x < 60 ? left : right)++;
    }
  EXPECT_EQ(left, 0);
  EXPECT_GT(right, 20);
  EXPECT_GT(blue, 5);
}

}  // namespace
}  // namespace fmx
