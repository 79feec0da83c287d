// The edit's look in pixels: the border follows the focus, the text stays in the content area,
// the prompt shows only in an empty edit, a password shows bullets, the caret and the selection
// show only while the edit has the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxStyledEdit.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxColors.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Hands the object to its own Free() where unique_ptr would otherwise use delete; unique_ptr does
// not call it for a null pointer.
struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};

// The alpha test comes first because a fully transparent pixel can have zero in its colour
// channels and would otherwise count as black text.
bool IsDark(TAlphaColor c) { return GetA(c) > 200 && GetR(c) < 80 && GetG(c) < 80 && GetB(c) < 80; }
// White fails the first half, since its blue is not 40 above its red. Green and alpha play no part
// in the match.
bool IsBluish(TAlphaColor c) { return GetB(c) > GetR(c) + 40 && GetB(c) > 150; }
// Light grey to mid grey: neither white nor black, no hue.
bool IsGrey(TAlphaColor c) {
  // As int, the differences below may go negative before std::abs takes them.
  const int r = GetR(c), g = GetG(c), b = GetB(c);
  return r < 235 && r > 60 && std::abs(r - g) < 12 && std::abs(r - b) < 12;
}

// The bounding rectangle (in the bitmap's pixels) of the pixels that match, inside the one-pixel
// border; empty for none.
TRect Bounds(const TBitmap& bitmap, const std::function<bool(TAlphaColor)>& match) {
  // Starts inside out, with the left edge at the far right and the right edge at 0, so that the
  // first match sets all four sides. With no match it stays that way.
  TRect r{bitmap.Width(), bitmap.Height(), 0, 0};
  for (int y = 1; y + 1 < bitmap.Height(); ++y)
    for (int x = 1; x + 1 < bitmap.Width(); ++x)
      if (match(bitmap.Pixel(x, y))) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // Right and Bottom are exclusive: a single match at (5, 7) gives {5, 7, 6, 8}, which is
        // one pixel wide and not empty.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  // The inside-out start value counts as empty and is replaced by a plain zero rectangle, so a
  // caller does not see the bitmap's size in it.
  return r.IsEmpty() ? TRect{} : r;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  // Comparing the sizes first keeps the loop, which runs over a's size, from reading outside b.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// One edit, 200 by 22, on a root of its own. The member order matters: ui is built from *root, so
// root is declared before it and destroyed after it.
class EditPixelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({240, 60});
    edit = Create<TEdit>(root.get());
    edit->SetBounds(10, 10, 200, 22);
    edit->SetParent(root.get());
    ui.Settle();
  }
  TBitmap Render() {
    // Settles first, so a test can change the edit and render straight away.
    ui.Settle();
    return ui.Render(*edit);
  }
  void Focus(bool focused) {
    if (focused)
      edit->SetFocus();
    else
      edit->ResetFocus();
    ui.Settle();
  }
  // The content area in the rendering's pixels.
  TRect ContentPixels() {
    const TRectF c = edit->ContentRect();
    const float s = root->SceneScale();
    // Rounds outwards, so a pixel the area covers partly still counts as inside: an area from 2.5
    // to 197.2 becomes 2 to 198 at scale 1.
    return {int(c.Left * s), int(c.Top * s), int(std::ceil(c.Right * s)), int(std::ceil(c.Bottom * s))};
  }

  std::unique_ptr<TRoot, TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TEdit* edit = nullptr;
};

TEST_F(EditPixelTest, TheBorderTurnsTheAccentColourWhileFocused) {
  // Fixed pixel positions like this one count on a scene scale of 1, where row 11 is the middle of
  // the 22 rows.
  const TPoint probe{0, 11};  // on the left stroke, half way down
  const TAlphaColor unfocused = Render().Pixel(probe.X, probe.Y);
  EXPECT_TRUE(IsGrey(unfocused)) << std::hex << unfocused;
  EXPECT_EQ(Render().Pixel(100, 11), TAlphaColors::White) << "a white field";

  Focus(true);
  const TAlphaColor focused = Render().Pixel(probe.X, probe.Y);
  EXPECT_NE(focused, unfocused);
  EXPECT_TRUE(IsBluish(focused)) << std::hex << focused;

  Focus(false);
  EXPECT_EQ(Render().Pixel(probe.X, probe.Y), unfocused) << "and back when the focus leaves";
}

TEST_F(EditPixelTest, TextIsDrawnInsideTheContentArea) {
  // Bounds leaves out the outermost pixels, so the edit's border cannot pass for text here.
  EXPECT_TRUE(Bounds(Render(), IsDark).IsEmpty()) << "an empty unfocused edit draws no text";
  // The sample mixes a wide letter, descenders and a tall bar, so the checks below test all four
  // sides of the content area.
  edit->SetText(u"Wgy| hello");
  const TRect text = Bounds(Render(), IsDark);
  ASSERT_FALSE(text.IsEmpty());
  const TRect content = ContentPixels();
  EXPECT_GE(text.Left, content.Left);
  EXPECT_GE(text.Top, content.Top);
  EXPECT_LE(text.Right, content.Right);
  EXPECT_LE(text.Bottom, content.Bottom);

  // Long text is clipped to the content area too.
  edit->SetText(String(80, u'W'));
  const TRect clipped = Bounds(Render(), IsDark);
  EXPECT_GE(clipped.Left, content.Left);
  EXPECT_LE(clipped.Right, content.Right);
}

TEST_F(EditPixelTest, ThePromptShowsOnlyInAnEmptyEdit) {
  const TBitmap empty = Render();
  edit->SetTextPrompt(u"Type here");
  const TBitmap prompted = Render();
  EXPECT_FALSE(SamePixels(empty, prompted));
  const TRect prompt = Bounds(prompted, IsGrey);
  const TRect content = ContentPixels();
  EXPECT_GE(prompt.Left, content.Left) << "grey prompt pixels lie in the content area";
  EXPECT_LE(prompt.Right, content.Right);
  EXPECT_TRUE(Bounds(prompted, IsDark).IsEmpty()) << "the prompt is grey, not the text colour";

  edit->SetText(u"abc");
  // The text stays the same while the prompt is taken away. Equal pictures therefore show that the
  // prompt added nothing to the first one.
  const TBitmap withPrompt = Render();
  edit->SetTextPrompt(u"");
  EXPECT_TRUE(SamePixels(withPrompt, Render())) << "text hides the prompt";
}

TEST_F(EditPixelTest, APasswordShowsOneBulletPerCharacter) {
  // Four real bullets in an ordinary edit serve as the reference picture for the password.
  edit->SetText(u"\u2022\u2022\u2022\u2022");
  const TBitmap bullets = Render();
  // The emoji is a surrogate pair, two units for one character. One bullet per unit would give
  // five bullets and a picture unlike the reference.
  edit->SetText(u"ab\U0001F600c");  // four characters, five units
  const TBitmap plain = Render();
  edit->SetPassword(true);
  const TBitmap password = Render();
  EXPECT_TRUE(SamePixels(password, bullets));
  // Makes sure that the password setting changed the picture at all.
  EXPECT_FALSE(SamePixels(password, plain));
}

TEST_F(EditPixelTest, TheCaretShowsWhileFocusedAndEditable) {
  const TRect content = ContentPixels();
  Focus(true);
  // With no text in the edit, the caret is what the dark pixels belong to, so their bounds give
  // its position and size.
  const TRect caret = Bounds(Render(), IsDark);
  ASSERT_FALSE(caret.IsEmpty()) << "a focused empty edit shows its caret";
  EXPECT_LE(caret.Width(), 2);
  EXPECT_GT(caret.Height(), 8);
  EXPECT_GE(caret.Left, content.Left);
  EXPECT_LE(caret.Left, content.Left + 2) << "at the start of the empty text";

  edit->SetReadOnly(true);
  EXPECT_TRUE(Bounds(Render(), IsDark).IsEmpty()) << "a read-only edit shows no caret";
  // Editable again before the focus goes, so the last check rests on the focus alone.
  edit->SetReadOnly(false);
  Focus(false);
  EXPECT_TRUE(Bounds(Render(), IsDark).IsEmpty()) << "nor an unfocused one";
}

TEST_F(EditPixelTest, TheSelectionShowsWhileFocused) {
  edit->SetText(u"mmmm");
  edit->SelectAll();
  EXPECT_TRUE(Bounds(Render(), IsBluish).IsEmpty()) << "not while unfocused";
  Focus(true);  // selects all again
  // Asking for some red as well keeps to a pale blue; saturated blue pixels do not widen the
  // rectangle.
  const TRect selection = Bounds(Render(), [](TAlphaColor c) { return IsBluish(c) && GetR(c) > 100; });
  ASSERT_FALSE(selection.IsEmpty());
  const TRect content = ContentPixels();
  EXPECT_GE(selection.Left, content.Left);
  EXPECT_LE(selection.Right, content.Right);
  auto* presentation = dynamic_cast<TStyledEdit*>(edit->Presentation());
  ASSERT_NE(presentation, nullptr);
  // Compares pixels with the presentation's own units, which agree at scale 1; the tolerance of 2
  // takes up rounding at both ends.
  EXPECT_NEAR(selection.Width(), presentation->TextRect().Width(), 2) << "as wide as the selected text";
}

}  // namespace
