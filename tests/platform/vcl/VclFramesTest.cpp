/*
 * Checks a new frame's starting state and the arithmetic that places a drop-down popup. The frame
 * test works on one live object, while the placement test runs a table of fixed rectangles through
 * DropDownRect, with the work area passed in as an argument.
 */
#include <gtest/gtest.h>

#include "platform/vcl/VclFrames.h"

namespace vcl {
namespace {

TEST(FramesTest, NewFrameIsDesignSizedAndKeepsItsScrollBarFlags) {
  TFrame* frame = Create<TFrame>(nullptr);
  EXPECT_EQ(frame->Width(), 320);
  EXPECT_EQ(frame->Height(), 240);
  EXPECT_TRUE(frame->ControlStyle().Contains(csAcceptsControls));
  EXPECT_TRUE(frame->HorzScrollBar().Visible());
  EXPECT_TRUE(frame->VertScrollBar().Visible());
  // Hiding one bar must leave the other visible, which shows that the two flags are stored
  // separately.
  frame->VertScrollBar().SetVisible(false);
  EXPECT_FALSE(frame->VertScrollBar().Visible());
  EXPECT_TRUE(frame->HorzScrollBar().Visible());
  // Created with a null owner, so the test frees the frame itself.
  frame->Free();
}

TEST(FramesTest, DropDownRectPlacesThePopupInTheWorkArea) {
  struct Case {
    const char* what;
    TRect owner;
    TSize size;
    TRect workArea;
    TRect expected;
  };
  const TRect screen = Rect(0, 0, 1000, 800);
  // Height is cut to the available room but width is not: the 1200-wide popup keeps its width and
  // starts at 0, since the left edge wins over the right. Going above needs strictly more room
  // there: owner 390 to 410 leaves 390 on both sides, so the popup stays below.
  const Case cases[] = {
      {"fits below, left-aligned", Rect(100, 100, 200, 120), {150, 200}, screen, Rect(100, 120, 250, 320)},
      {"exactly fits below", Rect(100, 580, 200, 600), {150, 200}, screen, Rect(100, 600, 250, 800)},
      {"flips above when more room there", Rect(100, 700, 200, 720), {150, 200}, screen, Rect(100, 500, 250, 700)},
      {"above, cut to the room there", Rect(100, 500, 200, 520), {150, 700}, screen, Rect(100, 0, 250, 500)},
      {"stays below, cut, when above has less room",
       Rect(100, 300, 200, 320),
       {150, 600},
       screen,
       Rect(100, 320, 250, 800)},
      {"equal room: below", Rect(100, 390, 200, 410), {150, 500}, screen, Rect(100, 410, 250, 800)},
      {"moved left off the right edge", Rect(900, 100, 1000, 120), {150, 200}, screen, Rect(850, 120, 1000, 320)},
      {"never left of the left edge", Rect(-50, 100, 50, 120), {150, 200}, screen, Rect(0, 120, 150, 320)},
      {"wider than the work area: at its left", Rect(400, 100, 500, 120), {1200, 50}, screen, Rect(0, 120, 1200, 170)},
      {"a work area away from the origin",
       Rect(150, 60, 250, 80),
       {100, 900},
       Rect(100, 50, 1100, 850),
       Rect(150, 80, 250, 850)},
      {"an owner past the bottom of the work area: above it",
       Rect(100, 900, 200, 920),
       {150, 200},
       screen,
       Rect(100, 700, 250, 900)},
  };
  // The streamed label identifies the failing row, and EXPECT_EQ lets later rows still run.
  for (const Case& c : cases) EXPECT_EQ(DropDownRect(c.owner, c.size, c.workArea), c.expected) << c.what;
}

}  // namespace
}  // namespace vcl
