#include <gtest/gtest.h>

#include "tests/platform/fmx/FormTestSupport.h"

namespace fmx::test {
namespace {

// A primary 1920 × 1080 display with a bottom panel and a 1280 × 1024 display at scale 1.5 to
// its right, its top 30 pixels taken by a panel; the desktop names the right one only.
class ScreenTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    Headless().SetDisplays({fPrimary, fRight});
  }

  const TDisplay fPrimary{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1, u"DISPLAY1"};
  const TDisplay fRight{1, false, {1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, 1.5f, u"DELL U2415"};
};

TEST_F(ScreenTest, DisplaysComeFromThePlatform) {
  EXPECT_EQ(Screen->DisplayCount(), 2);
  EXPECT_EQ(Screen->Displays(1), fRight);
  EXPECT_THROW(Screen->Displays(2), EListError);
  EXPECT_THROW(Screen->Displays(-1), EListError);
  EXPECT_EQ(Screen->PrimaryDisplay(), fPrimary);
  EXPECT_EQ(Screen->WorkAreaRect(), (TRect{0, 0, 1920, 1040}));
  EXPECT_EQ(Screen->DesktopRect(), (TRect{0, 0, 3200, 1080}));
  EXPECT_EQ(Screen->DesktopWorkAreaRect(), (TRect{0, 0, 3200, 1040}));
  // The secondary listed first: the primary is still the one marked so.
  Headless().SetDisplays({fRight, fPrimary});
  EXPECT_EQ(Screen->PrimaryDisplay(), fPrimary);
}

// A display the desktop gives no name is named after its number, counted from 1, wherever it
// stands in the list.
TEST_F(ScreenTest, DisplaysWithoutANameAreNamedByTheirNumber) {
  EXPECT_EQ(ToUtf8(THeadlessPlatform::DefaultDisplay().Name), "DISPLAY1");
  TDisplay unnamedPrimary = fPrimary, unnamedThird = fRight;
  unnamedPrimary.Name.clear();
  unnamedThird.Name.clear();
  unnamedThird.Index = 2;
  Headless().SetDisplays({fRight, unnamedThird, unnamedPrimary});
  EXPECT_EQ(ToUtf8(Screen->Displays(0).Name), "DELL U2415");
  EXPECT_EQ(ToUtf8(Screen->Displays(1).Name), "DISPLAY3");
  EXPECT_EQ(ToUtf8(Screen->Displays(2).Name), "DISPLAY1");
  EXPECT_EQ(Screen->PrimaryDisplay(), fPrimary);
}

TEST_F(ScreenTest, DisplayFromPointIsTheDisplayHoldingItElseTheNearest) {
  struct TCase {
    TPoint Point;
    int Display;
  };
  const TCase cases[] = {
      {{0, 0}, 0},         {{1919, 1079}, 0}, {{1920, 0}, 1},      {{3199, 1023}, 1},
      {{2500, 1050}, 1},   // below the right display, 26 px from it and 580 from the primary
      {{1930, 1079}, 0},   // below the right display's bottom, 11 px right of the primary
      {{-50, 500}, 0},     {{5000, 500}, 1}, {{1000, -20}, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Screen->DisplayFromPoint(c.Point).Index, c.Display) << c.Point.X << "," << c.Point.Y;
  EXPECT_EQ(Screen->DisplayFromPoint(TPointF{1919.6f, 10}).Index, 0) << "a point belongs to the pixel it is in";
}

TEST_F(ScreenTest, DisplayFromRectTakesTheLargestShareElseTheNearestToItsCentre) {
  struct TCase {
    const char* Name;
    TRect Rect;
    int Display;
  };
  const TCase cases[] = {
      {"inside the primary", {100, 100, 500, 400}, 0},
      {"mostly on the right", {1800, 100, 2200, 400}, 1},
      {"mostly on the primary", {1700, 100, 2000, 400}, 0},
      {"on a display that is gone, right of both", {4000, 200, 4600, 600}, 1},
      {"on a display that is gone, above the primary", {200, -900, 800, -300}, 0},
      {"empty, inside the right", {2000, 100, 2000, 100}, 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(Screen->DisplayFromRect(c.Rect).Index, c.Display) << c.Name;
}

TEST_F(ScreenTest, FormsAreListedWhileTheyLiveAndTheActiveOneIsKnown) {
  auto* first = MakeForm();
  auto* second = MakeForm();
  ASSERT_EQ(Screen->FormCount(), 2);
  EXPECT_EQ(Screen->Forms(0), first);
  EXPECT_EQ(Screen->Forms(1), second);
  EXPECT_THROW(Screen->Forms(2), EListError);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  second->Show();
  EXPECT_EQ(Screen->ActiveForm(), second);
  first->Show();
  EXPECT_EQ(Screen->ActiveForm(), first);
  first->Free();
  EXPECT_EQ(Screen->FormCount(), 1);
  EXPECT_EQ(Screen->ActiveForm(), nullptr) << "the window that had the keyboard is gone";
  EXPECT_EQ(Screen->PopupFormCount(), 0);
}

TEST_F(ScreenTest, MousePosIsThePlatformsPointer) {
  Headless().SetMousePos({2500, 300});
  EXPECT_EQ(Screen->MousePos(), (TPointF{2500, 300}));
  EXPECT_EQ(Screen->DisplayFromPoint(Screen->MousePos()).Scale, 1.5f);
}

TEST_F(ScreenTest, AFormOpensAtTheScaleOfTheDisplayItIsOn) {
  auto* form = Create<TForm>(&Application());
  EXPECT_EQ(form->Scale(), 1);
  form->SetBounds(TRect{2000, 100, 2600, 550});
  form->RecreateHandle();
  EXPECT_EQ(form->Scale(), 1) << "a re-created window keeps its scale";
  form->DestroyHandle();
  form->CreateHandle();
  EXPECT_EQ(form->Scale(), 1.5f);
  EXPECT_EQ(form->ClientSize(), (TSizeF{400, 300}));
}

}  // namespace
}  // namespace fmx::test
