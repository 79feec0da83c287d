// The memo's look in pixels, with the pinned font: a selection shows on every visual row it spans
// (wrapped rows and empty lines too) while the memo has the focus and hides when it leaves, the
// text stays inside the view and within the wrap width, the caret is a dark column where the caret
// is, and the end of a long text scrolled to shows its last line, with the scroll bars beside the
// view, and draws nothing outside the memo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxMemo.h"
#include "platform/fmx/controls/FmxScrollBar.h"
#include "platform/fmx/controls/FmxStyledMemo.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxColors.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

struct TMemoPixFree {
  void operator()(TObject* o) const { o->Free(); }
};

bool MemoPixIsDark(TAlphaColor c) { return GetA(c) > 200 && GetR(c) < 80 && GetG(c) < 80 && GetB(c) < 80; }

// The style's selection colour over the white field, give or take the blending's rounding; the
// accent border (far less red) and black text do not pass.
bool MemoPixIsSelection(TAlphaColor c) {
  const TAlphaColor s = TStyledMemo::DefaultSelectionColor;
  const float a = float(GetA(s)) / 255.f;
  auto blended = [a](int channel) { return int(std::lround(channel * a + 255 * (1 - a))); };
  return GetA(c) > 200 && std::abs(GetR(c) - blended(GetR(s))) <= 24 && std::abs(GetG(c) - blended(GetG(s))) <= 24 &&
         std::abs(GetB(c) - blended(GetB(s))) <= 24;
}

// The bounding rectangle of the pixels that match inside `area`; empty for none.
TRect MemoPixBounds(const TBitmap& bitmap, const TRect& area, const std::function<bool(int, int)>& match) {
  TRect r{area.Right, area.Bottom, area.Left, area.Top};
  for (int y = std::max(0, area.Top); y < std::min(bitmap.Height(), area.Bottom); ++y)
    for (int x = std::max(0, area.Left); x < std::min(bitmap.Width(), area.Right); ++x)
      if (match(x, y)) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? TRect{} : r;
}

TRect MemoPixBounds(const TBitmap& bitmap, const std::function<bool(TAlphaColor)>& match) {
  return MemoPixBounds(bitmap, {0, 0, bitmap.Width(), bitmap.Height()},
                       [&](int x, int y) { return match(bitmap.Pixel(x, y)); });
}

std::string MemoPixText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

const String kMemoPixWords = u"one two three four five six seven eight nine ten eleven twelve";

// A wrapped memo 160 wide above an edit that takes the focus from it; renderings are of the memo
// alone, in its own units times the scene scale.
class MemoPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({220, 260});
    memo = Create<TMemo>(root.get());
    memo->SetBounds(20, 20, 160, 140);
    memo->SetWordWrap(true);
    memo->SetParent(root.get());
    other = Create<TEdit>(root.get());
    other->SetBounds(20, 200, 100, 22);
    other->SetParent(root.get());
    ui.Settle();
  }

  TStyledMemo& Look() { return *memo->StyledPresentation(); }
  TBitmap Render() {
    ui.Settle();
    return ui.Render(*memo);
  }
  float Scale() const { return root->SceneScale(); }
  // A rectangle in text units as the memo's rendering's pixels (outwards).
  TRect TextPixels(const TRectF& text) {
    const TPointF tl = Look().TextToControl(text.TopLeft()), br = Look().TextToControl(text.BottomRight());
    return {int(std::floor(tl.X * Scale())), int(std::floor(tl.Y * Scale())), int(std::ceil(br.X * Scale())),
            int(std::ceil(br.Y * Scale()))};
  }
  // The view the text is drawn in.
  TRect ViewPixels() { return TextPixels(Look().VisibleTextRect()); }
  // The pixel row through the middle of the visual row that holds `position`.
  int RowPixel(TCaretPosition position) {
    const TRect caret = TextPixels(Look().CaretRectAt(position));
    return (caret.Top + caret.Bottom) / 2;
  }
  int SelectionPixelsOnRow(const TBitmap& bitmap, int y, int fromX = 0, int toX = 1 << 20) {
    int n = 0;
    for (int x = std::max(0, fromX); x < std::min(bitmap.Width(), toX); ++x)
      n += MemoPixIsSelection(bitmap.Pixel(x, y));
    return n;
  }

  std::unique_ptr<TRoot, TMemoPixFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TMemo* memo = nullptr;
  TEdit* other = nullptr;
};

TEST_F(MemoPixelTest, TheSelectionShowsOnEveryRowItSpansWhileFocused) {
  struct Case {
    const char* what;
    String text;
    TCaretPosition anchor, caret;
    std::vector<TCaretPosition> unselected;  // on rows that show no selection
  };
  const int lastWord = int(kMemoPixWords.size()) - 3;  // inside "twelve", on the last wrapped row
  const std::vector<Case> cases = {
      {"across the wraps of one line", kMemoPixWords + u"\r\nend", {0, 4}, {0, lastWord}, {{1, 1}}},
      {"over two lines and the empty line between", u"alpha beta\r\n\r\ngamma delta\r\nlast", {0, 6}, {2, 5}, {{3, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memo->SetText(c.text);
    memo->SetHideSelectionOnExit(true);
    memo->SetFocus();
    memo->Model()->SetSelection(c.anchor, c.caret);
    const TBitmap focused = Render();

    // Every visual row from the anchor's to the caret's, each once.
    std::set<int> rows;
    for (int line = c.anchor.Line; line <= c.caret.Line; ++line) {
      const int from = line == c.anchor.Line ? c.anchor.Pos : 0;
      const int to = line == c.caret.Line ? c.caret.Pos : int(memo->Model()->Line(line).size());
      for (int pos = from; pos <= to; ++pos) rows.insert(RowPixel({line, pos}));
    }
    ASSERT_GE(rows.size(), 3u) << "the selection spans three rows or more";
    for (int y : rows) EXPECT_GT(SelectionPixelsOnRow(focused, y), 2) << "no selection on the row at y " << y;
    // It starts at the anchor and ends at the caret.
    const TRect anchor = TextPixels(Look().CaretRectAt(c.anchor)), caret = TextPixels(Look().CaretRectAt(c.caret));
    EXPECT_EQ(SelectionPixelsOnRow(focused, RowPixel(c.anchor), 0, anchor.Left - 1), 0) << "before the anchor";
    EXPECT_EQ(SelectionPixelsOnRow(focused, RowPixel(c.caret), caret.Right + 1), 0) << "after the caret";
    for (TCaretPosition p : c.unselected)
      EXPECT_EQ(SelectionPixelsOnRow(focused, RowPixel(p)), 0) << "on the unselected line " << p.Line;
    // Nowhere outside the view: the field's border is not the selection's colour.
    const TRect view = ViewPixels();
    const TRect all = MemoPixBounds(focused, MemoPixIsSelection);
    EXPECT_GE(all.Left, view.Left) << MemoPixText(all);
    EXPECT_LE(all.Right, view.Right) << MemoPixText(all);

    ui.Tab();
    ASSERT_EQ(ui.Focused(), other);
    EXPECT_TRUE(MemoPixBounds(Render(), MemoPixIsSelection).IsEmpty()) << "hidden once the focus leaves";

    memo->SetHideSelectionOnExit(false);
    const TBitmap kept = Render();
    for (int y : rows) EXPECT_GT(SelectionPixelsOnRow(kept, y), 2) << "kept on exit, at y " << y;
  }
}

TEST_F(MemoPixelTest, TextStaysInsideTheViewAndWithinTheWrapWidth) {
  struct Case {
    const char* what;
    bool wrap;
  };
  const std::vector<Case> cases = {{"wrapped", true}, {"unwrapped and clipped", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memo->SetWordWrap(c.wrap);
    memo->SetText(kMemoPixWords + u"\r\nend");
    const TBitmap bitmap = Render();  // unfocused: no caret among the text
    const TRect text = MemoPixBounds(bitmap, MemoPixIsDark);
    const TRect view = ViewPixels();
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_GE(text.Left, view.Left) << MemoPixText(text) << " in " << MemoPixText(view);
    EXPECT_GE(text.Top, view.Top) << MemoPixText(text) << " in " << MemoPixText(view);
    EXPECT_LE(text.Right, view.Right) << MemoPixText(text) << " in " << MemoPixText(view);
    EXPECT_LE(text.Bottom, view.Bottom) << MemoPixText(text) << " in " << MemoPixText(view);
    const float lineHeight = Look().LineHeight(1) * Scale();
    if (c.wrap) {
      // The text wraps within the content, the caret's room kept at the right: nothing to scroll to.
      const float wrapWidth = memo->ContentBounds().Width() - TCaret::DefaultWidth;
      EXPECT_LE(memo->ContentBounds().Width(), Look().VisibleTextRect().Width());
      const TRect wrapped = TextPixels({0, 0, wrapWidth, Look().TextHeight()});
      EXPECT_LE(text.Right, wrapped.Right) << MemoPixText(text) << ", wrapping at " << wrapWidth;
      EXPECT_GT(float(text.Height()), 2.5f * lineHeight) << "three rows or more";
    } else {
      EXPECT_GE(text.Right, view.Right - 3) << "the long line runs to the view's edge";
      EXPECT_LT(float(text.Height()), 2.5f * lineHeight) << "two rows";
    }
  }
}

TEST_F(MemoPixelTest, TheCaretIsADarkColumnWhereTheCaretIs) {
  memo->SetText(kMemoPixWords + u"\r\n\r\nend");
  const std::vector<std::pair<const char*, TCaretPosition>> cases = {
      {"at the start", {0, 0}},
      {"at the end of the wrapped line", {0, int(kMemoPixWords.size())}},
      {"on the empty line", {1, 0}},
      {"at the end of the text", {2, 3}},
  };
  for (const auto& [what, position] : cases) {
    SCOPED_TRACE(what);
    other->SetFocus();
    memo->SetCaretPosition(position);
    const TBitmap without = Render();
    memo->SetFocus();
    memo->SetCaretPosition(position);
    const TBitmap with = Render();
    // What turned dark with the focus is the caret.
    const TRect caret = MemoPixBounds(with, {0, 0, with.Width(), with.Height()}, [&](int x, int y) {
      return MemoPixIsDark(with.Pixel(x, y)) && !MemoPixIsDark(without.Pixel(x, y));
    });
    ASSERT_FALSE(caret.IsEmpty()) << "a focused memo shows its caret";
    const TRect expected = TextPixels(Look().CaretRectAt(position));
    EXPECT_LE(caret.Width(), 2) << MemoPixText(caret);
    EXPECT_NEAR(caret.Left, expected.Left, 1) << MemoPixText(caret) << " for " << MemoPixText(expected);
    EXPECT_GE(caret.Top, expected.Top - 1) << MemoPixText(caret) << " for " << MemoPixText(expected);
    EXPECT_LE(caret.Bottom, expected.Bottom + 1) << MemoPixText(caret) << " for " << MemoPixText(expected);
    EXPECT_GT(caret.Height(), expected.Height() * 3 / 4) << MemoPixText(caret) << " for " << MemoPixText(expected);
  }
}

TEST_F(MemoPixelTest, CtrlEndShowsTheLastLineInTheViewTheBarsBesideItAndNothingOutsideTheMemo) {
  memo->SetWordWrap(false);
  String text;
  for (int i = 0; i < 60; ++i)
    text +=
        i % 7 == 3 ? u"a line much longer than the memo is wide, to be clipped\r\n" : u"line " + IntToStr(i) + u"\r\n";
  text += u"the last line";
  memo->SetText(text);
  memo->SetVisible(false);
  const TBitmap bare = ui.Render();
  memo->SetVisible(true);
  memo->SetFocus();
  ui.Settle();
  ui.Press(vk::End, {ssCtrl});
  ASSERT_GT(memo->ViewportPosition().Y, 0) << "the view scrolled";
  const TBitmap frame = ui.Render();

  // In the root's pixels: the memo's rectangle, its view, and the last line's row.
  const float s = Scale();
  auto absolute = [&](const TRect& memoPixels) {
    const TPointF origin = memo->LocalToAbsolute({0, 0});
    const int dx = int(std::lround(origin.X * s)), dy = int(std::lround(origin.Y * s));
    return TRect{memoPixels.Left + dx, memoPixels.Top + dy, memoPixels.Right + dx, memoPixels.Bottom + dy};
  };
  const TRectF bounds = memo->AbsoluteRect();
  const TRect memoRect{int(std::floor(bounds.Left * s)), int(std::floor(bounds.Top * s)),
                       int(std::ceil(bounds.Right * s)), int(std::ceil(bounds.Bottom * s))};
  const TRect view = absolute(ViewPixels());
  const int last = memo->Model()->LineCount() - 1;
  const TRect lastRow = absolute(TextPixels(Look().CaretRectAt({last, 0})));
  EXPECT_GE(lastRow.Top, view.Top - 1) << MemoPixText(lastRow) << " in " << MemoPixText(view);
  EXPECT_LE(lastRow.Bottom, view.Bottom + 1) << MemoPixText(lastRow) << " in " << MemoPixText(view);
  const TRect lastText = MemoPixBounds(frame, {view.Left + 3, lastRow.Top, view.Right, lastRow.Bottom},
                                       [&](int x, int y) { return MemoPixIsDark(frame.Pixel(x, y)); });
  EXPECT_GT(lastText.Width(), 40) << "the last line's text shows";

  // Text and caret only inside the view; outside the memo the frame is as without it.
  const TRect dark = MemoPixBounds(frame, memoRect, [&](int x, int y) { return MemoPixIsDark(frame.Pixel(x, y)); });
  EXPECT_GE(dark.Left, view.Left) << MemoPixText(dark) << " in " << MemoPixText(view);
  EXPECT_GE(dark.Top, view.Top) << MemoPixText(dark) << " in " << MemoPixText(view);
  EXPECT_LE(dark.Right, view.Right) << MemoPixText(dark) << " in " << MemoPixText(view);
  EXPECT_LE(dark.Bottom, view.Bottom) << MemoPixText(dark) << " in " << MemoPixText(view);
  int outside = 0;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      if (!memoRect.Contains({x, y}) && frame.Pixel(x, y) != bare.Pixel(x, y)) ++outside;
  const TRect changed = MemoPixBounds(frame, {0, 0, frame.Width(), frame.Height()}, [&](int x, int y) {
    return !memoRect.Contains({x, y}) && frame.Pixel(x, y) != bare.Pixel(x, y);
  });
  EXPECT_EQ(outside, 0) << "pixels drawn outside the memo " << MemoPixText(memoRect) << ", within "
                        << MemoPixText(changed);

  // Both bars show (the text is long and wide), inside the memo beside the view, not over the text.
  auto pixels = [&](TControl* control) {
    const TRectF r = control->AbsoluteRect();
    return TRect{int(std::lround(r.Left * s)), int(std::lround(r.Top * s)), int(std::lround(r.Right * s)),
                 int(std::lround(r.Bottom * s))};
  };
  TScrollBar* vbar = Look().VScrollBar();
  TScrollBar* hbar = Look().HScrollBar();
  ASSERT_TRUE(vbar && vbar->Visible() && hbar && hbar->Visible());
  const TRect v = pixels(vbar), h = pixels(hbar);
  EXPECT_GE(v.Left, view.Right) << "the vertical bar " << MemoPixText(v) << " beside the view " << MemoPixText(view);
  EXPECT_LE(v.Right, memoRect.Right) << MemoPixText(v);
  EXPECT_LE(v.Bottom, memoRect.Bottom) << MemoPixText(v);
  EXPECT_GE(h.Top, view.Bottom) << "the horizontal bar " << MemoPixText(h) << " below the view " << MemoPixText(view);
  EXPECT_LE(h.Bottom, memoRect.Bottom) << MemoPixText(h);
  EXPECT_LE(h.Right, memoRect.Right) << MemoPixText(h);
}

}  // namespace
