// The framework's caret: edits make it while the unit runs, a read-only edit shows none, and an
// edit made editable again shows the same caret; the layer's own comes back when the unit stops.
#include "fmx/base/uTifmxCaretRectangle.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using fmx::TAlphaColor;

bool IsDark(TAlphaColor c) { return fmx::GetA(c) > 200 && fmx::GetR(c) < 80 && fmx::GetG(c) < 80 && fmx::GetB(c) < 80; }

class CaretTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({240, 60});
    edit = Create<fmx::TEdit>(root.get());
    edit->SetBounds(10, 10, 200, 22);
    edit->SetParent(root.get());
    ui->Settle();
  }
  // The dark pixels of the edit's rendering inside its border: the caret of an empty edit.
  int CaretPixels() {
    ui->Settle();
    const fmx::TBitmap b = ui->Render(*edit);
    int dark = 0;
    for (int y = 2; y + 2 < b.Height(); ++y)
      for (int x = 2; x + 2 < b.Width(); ++x) dark += IsDark(b.Pixel(x, y));
    return dark;
  }

  fmx::TEdit* edit = nullptr;
};

TEST_F(CaretTest, AReadOnlyEditShowsNoCaretAndTheSameOneReturns) {
  edit->SetFocus();
  EXPECT_GT(CaretPixels(), 8) << "a focused editable edit shows its caret";
  auto* flasher = dynamic_cast<TifmxCaretRectangle*>(edit->Caret().Flasher());
  ASSERT_NE(flasher, nullptr) << "the framework's caret";
  EXPECT_EQ(flasher->AbsoluteOpacity(), 1);

  edit->SetReadOnly(true);
  EXPECT_EQ(CaretPixels(), 0) << "a read-only edit shows no caret";
  EXPECT_EQ(flasher->AbsoluteOpacity(), 0);

  edit->SetReadOnly(false);
  EXPECT_GT(CaretPixels(), 8) << "editable again, the caret shows again";
  EXPECT_EQ(edit->Caret().Flasher(), flasher) << "the same caret, not a new one";
  EXPECT_EQ(flasher->AbsoluteOpacity(), 1);
}

TEST_F(CaretTest, AnEditReadOnlyFromTheStartShowsNone) {
  edit->SetReadOnly(true);
  edit->SetFocus();
  EXPECT_EQ(CaretPixels(), 0);
}

TEST_F(CaretTest, TheLayersCaretComesBackWhenTheUnitStops) {
  uTifmxCaretRectangle_Finalize();
  auto* plain = Create<fmx::TEdit>(root.get());
  plain->SetParent(root.get());
  fmx::TControl* flasher = plain->Caret().Flasher();
  EXPECT_NE(dynamic_cast<fmx::TCaretRectangle*>(flasher), nullptr);
  EXPECT_EQ(dynamic_cast<TifmxCaretRectangle*>(flasher), nullptr);
  uTifmxCaretRectangle_Initialize();
  auto* framework = Create<fmx::TEdit>(root.get());
  framework->SetParent(root.get());
  EXPECT_NE(dynamic_cast<TifmxCaretRectangle*>(framework->Caret().Flasher()), nullptr);
}

}  // namespace
