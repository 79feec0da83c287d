// The Form Inspector's highlight in pixels: lines through the target's edges across the whole
// shape, the target filled, nothing elsewhere.
#include "fmx/base/uTifmxFormInspector.h"

#include <gtest/gtest.h>

#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

// The base fixture supplies root and ui. The test renders the highlight by itself and samples
// single pixels of the bitmap, so both the drawn and the empty places can be checked.
class TifmxTargetRectangleTest : public TFrameworkUiTest {};

TEST_F(TifmxTargetRectangleTest, LinesRunThroughTheTargetsEdgesAndTheTargetIsFilled) {
  root->SetClientSize({100, 80});
  auto* highlight = Create<TifmxTargetRectangle>(root.get());
  highlight->SetAlign(fmx::TAlignLayout::Contents);
  highlight->SetHitTest(false);
  highlight->Stroke().SetColor(0xFFFF0000u);
  highlight->Fill().SetColor(0xFF00C000u);
  // The edges lie on half units so that a line one unit wide, centred on 20.5, covers pixel 20
  // exactly (20 to 21). On whole units it would be spread over two pixels in a blended colour.
  // This is why the cases below sample x = 20, y = 20 and y = 50.
  highlight->SetTargetRect({20.5f, 20.5f, 60.5f, 50.5f});
  highlight->SetParent(root.get());
  ui->Settle();
  const fmx::TBitmap frame = ui->Render(*highlight);
  const struct {
    const char* what;
    int x, y;
    fmx::TAlphaColor color;  // 0: nothing drawn
  } cases[] = {
      {"the left line above the target", 20, 5, 0xFFFF0000u},
      {"the left line below the target", 20, 75, 0xFFFF0000u},
      {"the top line left of the target", 5, 20, 0xFFFF0000u},
      {"the bottom line right of the target", 95, 50, 0xFFFF0000u},
      {"inside the target", 40, 35, 0xFF00C000u},
      {"off the lines outside the target", 5, 5, 0},
      {"off the lines at the far corner", 90, 70, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fmx::TAlphaColor pixel = frame.Pixel(c.x, c.y);
    // An undrawn pixel is judged by its alpha alone, since its colour channels mean nothing there.
    // A drawn one is counted over a rectangle one pixel wide and high, so a match gives exactly 1.
    if (c.color == 0)
      EXPECT_EQ(fmx::GetA(pixel), 0);
    else
      EXPECT_EQ(Ink(frame, {float(c.x), float(c.y), float(c.x + 1), float(c.y + 1)}, c.color, 60), 1)
          << std::hex << pixel;
  }
}

}  // namespace
}  // namespace fmxbase::test
