// The default styles as they paint: an expanded expander's header band over its content area
// with its title, a button whose background changes under the mouse, and the focus ring of each
// control a keyboard user can Tab to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxExpander.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Renders controls in their default styles and judges the pictures by their pixels. The tests
// share one pattern: place a control, let the UI settle, render it, then compare areas within that
// picture or the same pixels before and after a change of state. Apart from the ring's colour,
// checks rest on contrast and difference, so a restyle need not break them. Lightness averages the
// three colour channels and ignores alpha; the expander test uses it to tell dark title strokes
// from their background.
int Lightness(TAlphaColor c) { return (GetR(c) + GetG(c) + GetB(c)) / 3; }

class ControlStylesPixelTest : public ::testing::Test {
 protected:
  void SetUp() override { root->SetClientSize({300, 300}); }

  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
};

TEST_F(ControlStylesPixelTest, AnExpandedExpanderShowsItsTitleInAHeaderBandAboveTheContent) {
  auto* ex = Create<TExpander>(root.get());
  ex->SetBounds(10, 10, 200, 120);
  ex->SetHeaderHeight(32);
  ex->SetText(u"Settings");
  ex->SetParent(root.get());
  ui.Settle();
  const TBitmap picture = ui.Render(*ex);
  ASSERT_EQ(picture.Width(), 200);

  // Picture coordinates start at the control's own corner, so row 4 lies in the 32 pixel header
  // and row 80 well below it.
  const TAlphaColor header = picture.Pixel(190, 4);
  const TAlphaColor content = picture.Pixel(100, 80);
  EXPECT_EQ(GetA(header), 255);
  EXPECT_EQ(GetA(content), 255);
  EXPECT_NE(header, content) << "the header band stands out from the content area";

  // The title: dark pixels in the header right of the arrow.
  int ink = 0;
  // Each comparison adds 1 or 0, so this counts pixels more than 80 levels darker than the header:
  // on a header of 230, those under 150.
  for (int y = 2; y < 30; ++y)
    for (int x = 30; x < 180; ++x) ink += Lightness(picture.Pixel(x, y)) < Lightness(header) - 80;
  EXPECT_GT(ink, 20);
  // And nothing of the kind in the content area.
  int contentInk = 0;
  // Starts 8 pixels below the header and stays 5 clear of the sides, so that borders are not
  // counted as ink.
  for (int y = 40; y < 115; ++y)
    for (int x = 5; x < 195; ++x) contentInk += Lightness(picture.Pixel(x, y)) < Lightness(content) - 80;
  EXPECT_EQ(contentInk, 0);
}

TEST_F(ControlStylesPixelTest, AHoveredButtonPaintsAnotherBackgroundOnceTheAnimationSettled) {
  auto* button = Create<TButton>(root.get());
  button->SetBounds(20, 20, 80, 22);
  button->SetParent(root.get());
  // Gives the mouse somewhere else to go, so that hovering it takes the pointer off the first
  // button.
  auto* other = Create<TButton>(root.get());
  other->SetBounds(20, 100, 80, 22);
  other->SetParent(root.get());
  ui.Settle();
  const TPoint probe{6, 11};  // inside the background, clear of the border and the (empty) text
  const TAlphaColor plain = ui.Render(*button).Pixel(probe.X, probe.Y);

  ui.Hover(*button);
  const TAlphaColor hovered = ui.Render(*button).Pixel(probe.X, probe.Y);
  EXPECT_NE(hovered, plain);
  EXPECT_EQ(GetA(hovered), 255);

  ui.Hover(*other);
  EXPECT_EQ(ui.Render(*button).Pixel(probe.X, probe.Y), plain) << "leaving restores the plain look";
}

// Whether every channel is within `tolerance` of `expected`'s.
bool Near(TAlphaColor c, TAlphaColor expected, int tolerance) {
  // Alpha is not compared, and the limit itself still counts as near: with a tolerance of 24, an
  // expected 100 accepts 76 to 124.
  return std::abs(GetR(c) - GetR(expected)) <= tolerance && std::abs(GetG(c) - GetG(expected)) <= tolerance &&
         std::abs(GetB(c) - GetB(expected)) <= tolerance;
}

TEST_F(ControlStylesPixelTest, FocusShowsAsARingOnlyWhileTheControlHasIt) {
  struct Case {
    const char* what;
    std::function<TControl*(TRoot*)> make;
  };
  const std::vector<Case> cases = {
      {"button",
       [](TRoot* r) {
         auto* b = Create<TButton>(r);
         b->SetText(u"OK");
         b->SetBounds(20, 20, 80, 22);
         return b;
       }},
      {"check box",
       [](TRoot* r) {
         auto* c = Create<TCheckBox>(r);
         c->SetText(u"Both eyes");
         c->SetBounds(20, 20, 120, 20);
         return c;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TControl* control = c.make(root.get());
    control->SetParent(root.get());
    ASSERT_TRUE(control->CanFocus()) << "a keyboard user can Tab to it";
    ui.Settle();
    const TBitmap plain = ui.Render(*control);
    auto* ring = dynamic_cast<TControl*>(control->FindStyleResource(u"focus"));
    ASSERT_NE(ring, nullptr);
    TRectF band = ring->AbsoluteRect();
    // Moves the ring from root coordinates to the control's, to match the picture: a ring at (20,
    // 20) on a control at (20, 20) starts at (0, 0).
    band.Offset(-control->AbsoluteRect().Left, -control->AbsoluteRect().Top);

    control->SetFocus();
    ui.Settle();
    const TBitmap focused = ui.Render(*control);
    ASSERT_EQ(focused.Width(), plain.Width());
    int inRing = 0, elsewhere = 0;
    for (int y = 0; y < plain.Height(); ++y)
      for (int x = 0; x < plain.Width(); ++x) {
        if (focused.Pixel(x, y) == plain.Pixel(x, y)) continue;
        // Within the ring's stroke, give or take the pixel its edges blend into.
        const float px = x + 0.5f, py = y + 0.5f;
        const bool outside = px < band.Left - 1 || px > band.Right + 1 || py < band.Top - 1 || py > band.Bottom + 1;
        // Inward the allowance is the stroke's thickness plus the one blended pixel; anything
        // deeper counts as a change elsewhere.
        const float inset = FocusRingThickness + 1;
        const bool inside = px > band.Left + inset && px < band.Right - inset && py > band.Top + inset &&
                            py < band.Bottom - inset;
        ++(outside || inside ? elsewhere : inRing);
      }
    EXPECT_EQ(elsewhere, 0) << "the focus changes nothing but the ring";
    // The threshold is the band's perimeter, 204 pixels for one of 80 by 22, so a few scattered
    // marks do not pass for a ring.
    EXPECT_GT(inRing, int(2 * (band.Width() + band.Height()))) << "a ring all round";
    const TAlphaColor mark = focused.Pixel(int(band.Left) + 1, int(band.Top + band.Height() / 2));
    EXPECT_TRUE(Near(mark, FocusRingColor, 24)) << std::hex << mark;
    // The wide tolerance works the other way round here: without focus, at least one channel must
    // be more than 80 away from the ring's colour, so an ordinary border cannot pass for the ring.
    EXPECT_FALSE(Near(plain.Pixel(int(band.Left) + 1, int(band.Top + band.Height() / 2)), FocusRingColor, 80));

    control->ResetFocus();
    ui.Settle();
    const TBitmap after = ui.Render(*control);
    int changed = 0;
    for (int y = 0; y < plain.Height(); ++y)
      for (int x = 0; x < plain.Width(); ++x) changed += after.Pixel(x, y) != plain.Pixel(x, y);
    EXPECT_EQ(changed, 0) << "the ring goes with the focus";
    // The next case puts its control at the same place under the same root, so this one has to go
    // first.
    control->Free();
  }
}

}  // namespace
}  // namespace fmx
