// Scaling a VCL form or control for the screen and back: the scale chosen for a form, the bounds
// about the centre with ties to even, and the cases that leave the control alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"

namespace {

// Records the calls. Like the platform's, its ScaleBy also changes the control's own size (with
// truncation), so bounds read after it instead of before give other results.
class ControlScaleFake final : public IiScalableControl {
 public:
  bool FDesigning = false;
  bool FIsForm = false;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int FScreenWidth = 800, FScreenHeight = 600;
  std::vector<std::string> Calls;

  bool Designing() const override { return FDesigning; }
  bool IsForm() const override { return FIsForm; }
  int Left() const override { return FLeft; }
  int Top() const override { return FTop; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    Calls.push_back("SetBounds(" + std::to_string(ALeft) + "," + std::to_string(ATop) + "," + std::to_string(AWidth) +
                    "," + std::to_string(AHeight) + ")");
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
  }
  void ScaleBy(int M, int D) override {
    Calls.push_back("ScaleBy(" + std::to_string(M) + "," + std::to_string(D) + ")");
    FWidth = int(static_cast<long long>(FWidth) * M / D);
    FHeight = int(static_cast<long long>(FHeight) * M / D);
  }
  int ScreenWidth() const override { return FScreenWidth; }
  int ScreenHeight() const override { return FScreenHeight; }
};

// The global is process-wide: each case sets its own and the test puts the default back.
class ControlScale : public ::testing::Test {
 protected:
  void TearDown() override { DesignScreenSize = 8000600; }
};

struct ControlScaleBounds {
  int left, top, width, height;
};

}  // namespace

TEST_F(ControlScale, ApplyChoosesTheScaleAndKeepsTheCentre) {
  struct Case {
    const char* what;
    bool designing, isForm;
    int designScreenSize, screenWidth, screenHeight;
    ControlScaleBounds bounds;
    int m, d, extraHeight;
    int mOut, dOut;
    std::vector<std::string> calls;
  };
  const ControlScaleBounds form = {50, 100, 400, 300};
  const Case cases[] = {
      {"form, -1 : -1, wider screen: by the screen height",
       false,
       true,
       8000600,
       1280,
       720,
       form,
       -1,
       -1,
       25,
       720,
       625,
       {"ScaleBy(720,625)", "SetBounds(20,77,461,346)"}},
      {"form, -1 : -1, taller screen: by the screen width",
       false,
       true,
       8000600,
       768,
       1024,
       form,
       -1,
       -1,
       25,
       768,
       800,
       {"ScaleBy(768,800)", "SetBounds(58,106,384,288)"}},
      // 1024 / 800 >= 768 / 625 would go by the height; the form's own size decides instead.
      {"form, -1 : -1, the form's size decides the branch",
       false,
       true,
       8000600,
       1024,
       768,
       {50, 100, 600, 200},
       -1,
       -1,
       25,
       1024,
       800,
       {"ScaleBy(1024,800)", "SetBounds(-34,72,768,256)"}},
      // 1200 / 400 = 900 / (25 + 275): equal ratios go by the height, and only with the extra height.
      {"form, -1 : -1, equal ratios with the extra height",
       false,
       true,
       8000600,
       1200,
       900,
       {50, 100, 400, 275},
       -1,
       -1,
       25,
       900,
       625,
       {"ScaleBy(900,625)", "SetBounds(-38,40,576,396)"}},
      {"form, -1 : -1, on the design screen: 1 : 1", false, true, 8000600, 800, 600, form, -1, -1, 25, 1, 1, {}},
      {"form, -1 : -1, another design screen size, met", false, true, 10240768, 1024, 768, form, -1, -1, 25, 1, 1, {}},
      {"form, -1 : -1, another design screen size",
       false,
       true,
       10240768,
       1280,
       1024,
       form,
       -1,
       -1,
       25,
       1024,
       793,
       {"ScaleBy(1024,793)", "SetBounds(-8,56,517,387)"}},
      {"form, D -1, M above the design height",
       false,
       true,
       8000600,
       1024,
       768,
       form,
       1000,
       -1,
       25,
       1000,
       625,
       {"ScaleBy(1000,625)", "SetBounds(-70,10,640,480)"}},
      // By the height D would be 625; M below it turns D into the design width.
      {"form, D -1, M below D: the design width",
       false,
       true,
       8000600,
       1024,
       768,
       form,
       96,
       -1,
       25,
       96,
       800,
       {"ScaleBy(96,800)", "SetBounds(226,232,48,36)"}},
      {"form, D -1, on the design screen: D 1",
       false,
       true,
       8000600,
       800,
       600,
       form,
       2,
       -1,
       25,
       2,
       1,
       {"ScaleBy(2,1)", "SetBounds(-150,-50,800,600)"}},
      {"not a form: -1 : -1 is kept and does nothing", false, false, 8000600, 1280, 720, form, -1, -1, 25, -1, -1, {}},
      {"not a form: a negative ratio does nothing", false, false, 8000600, 1280, 720, form, 96, -1, 25, 96, -1, {}},
      {"M 0", false, false, 8000600, 800, 600, form, 0, 5, 25, 0, 5, {}},
      {"D 0", false, false, 8000600, 800, 600, form, 5, 0, 25, 5, 0, {}},
      {"form, M 0 with D -1: nothing is resolved", false, true, 8000600, 1280, 720, form, 0, -1, 25, 0, -1, {}},
      {"design mode, form", true, true, 8000600, 1280, 720, form, -1, -1, 25, -1, -1, {}},
      {"design mode, control", true, false, 8000600, 800, 600, form, 3, 2, 25, 3, 2, {}},
      {"M = D", false, false, 8000600, 1280, 720, form, 3, 3, 25, 3, 3, {}},
      // 7.5 and 10.5 go to even; 1.75 and 2.25 to the nearest.
      {"sizes: ties to even",
       false,
       false,
       8000600,
       800,
       600,
       {3, 4, 5, 7},
       3,
       2,
       25,
       3,
       2,
       {"ScaleBy(3,2)", "SetBounds(2,2,8,10)"}},
      {"positions: 2.5 goes down",
       false,
       false,
       8000600,
       800,
       600,
       {3, 4, 2, 6},
       3,
       2,
       25,
       3,
       2,
       {"ScaleBy(3,2)", "SetBounds(2,2,3,9)"}},
      {"positions: 3.5 goes up, -0.5 to 0",
       false,
       false,
       8000600,
       800,
       600,
       {4, 0, 2, 2},
       3,
       2,
       25,
       3,
       2,
       {"ScaleBy(3,2)", "SetBounds(4,0,3,3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignScreenSize = c.designScreenSize;
    ControlScaleFake control;
    control.FDesigning = c.designing;
    control.FIsForm = c.isForm;
    control.FScreenWidth = c.screenWidth;
    control.FScreenHeight = c.screenHeight;
    control.FLeft = c.bounds.left;
    control.FTop = c.bounds.top;
    control.FWidth = c.bounds.width;
    control.FHeight = c.bounds.height;
    int m = c.m, d = c.d;
    ApplyControlScale(control, m, d, c.extraHeight);
    EXPECT_EQ(m, c.mOut);
    EXPECT_EQ(d, c.dOut);
    EXPECT_EQ(control.Calls, c.calls);
  }
}

TEST_F(ControlScale, RevertUndoesTheScale) {
  struct Case {
    const char* what;
    bool designing;
    ControlScaleBounds bounds;
    int m, d;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"the wider-screen scale of a form undone",
       false,
       {20, 77, 461, 346},
       720,
       625,
       {"ScaleBy(625,720)", "SetBounds(50,100,400,300)"}},
      // Width 2, height 6; left 2.5 goes down and top 3.5 goes up.
      {"ties to even", false, {2, 2, 3, 9}, 3, 2, {"ScaleBy(2,3)", "SetBounds(2,4,2,6)"}},
      {"M 0", false, {20, 77, 461, 346}, 0, 625, {}},
      {"D 0", false, {20, 77, 461, 346}, 720, 0, {}},
      {"a negative ratio", false, {20, 77, 461, 346}, 96, -1, {}},
      // Only applying looks at design mode.
      {"design mode", true, {20, 77, 461, 346}, 720, 625, {"ScaleBy(625,720)", "SetBounds(50,100,400,300)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlScaleFake control;
    control.FDesigning = c.designing;
    control.FLeft = c.bounds.left;
    control.FTop = c.bounds.top;
    control.FWidth = c.bounds.width;
    control.FHeight = c.bounds.height;
    int m = c.m, d = c.d;
    RevertControlScale(control, m, d);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(control.Calls, c.calls);
  }
}

// Each bound is off by half a pixel at most after a scale, and by a pixel at most once it is
// undone, for scales from one half up. The centre moves by three quarters of a pixel at most.
TEST_F(ControlScale, ApplyThenRevertGivesBackTheBoundsAboutTheSameCentre) {
  struct Scale {
    int m, d;
  };
  const Scale scales[] = {{720, 625}, {768, 800}, {120, 96}, {96, 120}, {3, 2}, {1000, 625}, {1, 2}, {7, 3}};
  const ControlScaleBounds boundsList[] = {
      {50, 100, 400, 300}, {0, 0, 1, 1}, {-37, -11, 333, 17}, {1021, 7, 5, 999}, {3, 4, 2, 6}, {-5, 13, 97, 61},
  };
  for (const Scale& s : scales) {
    for (const ControlScaleBounds& b : boundsList) {
      SCOPED_TRACE(std::to_string(s.m) + ":" + std::to_string(s.d) + " on " + std::to_string(b.left) + "," +
                   std::to_string(b.top) + "," + std::to_string(b.width) + "," + std::to_string(b.height));
      ControlScaleFake control;
      control.FLeft = b.left;
      control.FTop = b.top;
      control.FWidth = b.width;
      control.FHeight = b.height;
      int m = s.m, d = s.d;
      ApplyControlScale(control, m, d, 25);
      ASSERT_EQ(control.Calls.size(), 2u);
      EXPECT_NEAR(control.FWidth, double(b.width) * s.m / s.d, 0.5);
      EXPECT_NEAR(control.FHeight, double(b.height) * s.m / s.d, 0.5);
      EXPECT_NEAR(control.FLeft + control.FWidth / 2.0, b.left + b.width / 2.0, 0.75);
      EXPECT_NEAR(control.FTop + control.FHeight / 2.0, b.top + b.height / 2.0, 0.75);
      RevertControlScale(control, m, d);
      EXPECT_NEAR(control.FLeft, b.left, 1);
      EXPECT_NEAR(control.FTop, b.top, 1);
      EXPECT_NEAR(control.FWidth, b.width, 1);
      EXPECT_NEAR(control.FHeight, b.height, 1);
    }
  }
}
