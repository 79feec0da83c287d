// The default styles as they paint: an expanded expander's header band over its content area
// with its title, and a button whose background changes under the mouse.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/FmxButtons.h"
#include "platform/fmx/FmxExpander.h"
#include "platform/fmx/FmxRoot.h"
#include "platform/fmx/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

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

  const TAlphaColor header = picture.Pixel(190, 4);
  const TAlphaColor content = picture.Pixel(100, 80);
  EXPECT_EQ(GetA(header), 255);
  EXPECT_EQ(GetA(content), 255);
  EXPECT_NE(header, content) << "the header band stands out from the content area";

  // The title: dark pixels in the header right of the arrow.
  int ink = 0;
  for (int y = 2; y < 30; ++y)
    for (int x = 30; x < 180; ++x) ink += Lightness(picture.Pixel(x, y)) < Lightness(header) - 80;
  EXPECT_GT(ink, 20);
  // And nothing of the kind in the content area.
  int contentInk = 0;
  for (int y = 40; y < 115; ++y)
    for (int x = 5; x < 195; ++x) contentInk += Lightness(picture.Pixel(x, y)) < Lightness(content) - 80;
  EXPECT_EQ(contentInk, 0);
}

TEST_F(ControlStylesPixelTest, AHoveredButtonPaintsAnotherBackgroundOnceTheAnimationSettled) {
  auto* button = Create<TButton>(root.get());
  button->SetBounds(20, 20, 80, 22);
  button->SetParent(root.get());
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

}  // namespace
}  // namespace fmx
