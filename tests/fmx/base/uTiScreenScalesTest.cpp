/*
 * Pins down how window bounds, their save switches and display scales are kept in the GUISCALE
 * section of a settings file, and how a window is placed from them on the displays present now.
 * The main fixture writes a text to a temporary file, opens an instance over it and compares its
 * answers or the file afterwards; no test flushes, so the setters must reach the disk by
 * themselves. Calculated values show which reads are tracked. The last fixture uses the shared
 * instance over a test installation, where finalizing the instance stands for the end of a program
 * run.
 */
#include "fmx/base/uTiScreenScales.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/utils/iGLOBAL.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysFiles.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/TempFolder.h"

namespace fmxbase::test {
namespace {

using fmx::TDisplay;
using fmx::TRect;

// Screen scales over a settings file of the test's own, on the headless platform's displays.
class ScreenScalesTest : public TFrameworkTest {
 protected:
  // A file with the given text, and an instance over it.
  TiScreenScales& Over(const std::string& fileText) {
    fTemp.Put(u"Scales.qarn", fileText);
    // The new instance is built before reset frees the old one, and a reference from an earlier
    // call to Over dangles after the next; tests that call it in a loop take the reference anew in
    // each pass.
    fScales.reset(Create<TiScreenScales>(std::make_unique<TIniFile>(fTemp.Path() + u"Scales.qarn")));
    return *fScales;
  }
  std::string FileText() const { return fTemp.Get(u"Scales.qarn"); }

  void TearDown() override {
    // Runs before the base class tears its framework down, since members are otherwise destroyed
    // only after TearDown has returned.
    fScales.reset();
    TFrameworkTest::TearDown();
  }

  TTempFolder fTemp{"lumetrix-scales"};
  std::unique_ptr<TiScreenScales, TFree> fScales;
};

TEST_F(ScreenScalesTest, SavedBoundsReadAsStored) {
  TiScreenScales& s = Over(
      "[GUISCALE]\r\nMain.SaveBounds=T\r\nMain.X=-1900\r\nMain.Y=20\r\nMain.W=800\r\nMain.H=600\r\n"
      "Lower.SaveBounds=t\r\nNoWidth.X=5\r\nNoWidth.Y=5\r\nNoWidth.W=0\r\nNoWidth.H=100\r\n"
      "NoLeft.Y=7\r\nNoLeft.W=10\r\nNoLeft.H=20\r\nNegative.W=-5\r\nNegative.H=10\r\n"
      "Words.W=wide\r\nWords.H=10\r\nPastTheEnd.X=2147483000\r\nPastTheEnd.W=1000\r\nPastTheEnd.H=10\r\n");
  EXPECT_TRUE(s.GetSaveBounds(u"Main"));
  EXPECT_TRUE(s.GetSaveBounds(u"MAIN")) << "keys are found without regard to case";
  EXPECT_FALSE(s.GetSaveBounds(u"Lower")) << "only an upper-case T switches saving on";
  EXPECT_FALSE(s.GetSaveBounds(u"Nobody"));
  // The file holds position and size, the rectangle edges: -1900 + 800 = -1100 and 20 + 600 = 620.
  // A negative left side is valid, as on a display left of the primary one.
  EXPECT_EQ(s.GetBounds(u"Main"), TiOption<TRect>::Some({-1900, 20, -1100, 620}));
  EXPECT_EQ(s.GetBounds(u"NoWidth"), TiOption<TRect>::None());
  // A missing X counts as 0, so the answer runs from 0 to 0 + 10 across and from 7 to 7 + 20 down.
  EXPECT_EQ(s.GetBounds(u"NoLeft"), TiOption<TRect>::Some({0, 7, 10, 27}));
  EXPECT_EQ(s.GetBounds(u"Negative"), TiOption<TRect>::None());
  EXPECT_EQ(s.GetBounds(u"Words"), TiOption<TRect>::None()) << "a width that is no number reads as 0";
  // 2147483000 + 1000 exceeds 2147483647, the largest 32-bit int, so the bounds are refused
  // instead of wrapping to a negative right side.
  EXPECT_EQ(s.GetBounds(u"PastTheEnd"), TiOption<TRect>::None()) << "the right side would pass the largest coordinate";
  EXPECT_EQ(s.GetBounds(u"Nobody"), TiOption<TRect>::None());
}

TEST_F(ScreenScalesTest, BoundsAndSwitchesWriteTheirKeysAndDeleteThem) {
  TiScreenScales& s = Over("");
  s.SetSaveBounds(u"Main", true);
  s.SetBounds(u"Main", TiOption<TRect>::Some({-10, 20, 790, 620}));
  EXPECT_EQ(FileText(), "[GUISCALE]\r\nMain.SaveBounds=T\r\nMain.X=-10\r\nMain.Y=20\r\nMain.W=800\r\nMain.H=600\r\n");
  EXPECT_EQ(s.GetBounds(u"Main"), TiOption<TRect>::Some({-10, 20, 790, 620}));
  s.SetBounds(u"Main", TiOption<TRect>::None());
  s.SetSaveBounds(u"Main", false);
  EXPECT_EQ(FileText(), "[GUISCALE]\r\n");
  EXPECT_FALSE(s.GetSaveBounds(u"Main"));
}

TEST_F(ScreenScalesTest, ScalesFallBackToTheApplicationAndThenTo100) {
  TiScreenScales& s = Over("[GUISCALE]\r\nDISPLAY1=125\r\nDISPLAY2=2147483647\r\nDISPLAY3=big\r\n");
  EXPECT_EQ(s.GetStoredScale(u"DISPLAY1"), TiOption<int>::Some(125));
  EXPECT_EQ(s.GetStoredScale(u"DISPLAY2"), TiOption<int>::None()) << "the read default counts as missing";
  EXPECT_EQ(s.GetStoredScale(u"DISPLAY3"), TiOption<int>::None());
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY1"), 125);
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY2"), 100);
  s.SetScale(u"APPLICATION", TiOption<int>::Some(150));
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY2"), 150);
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY3"), 150);
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY1"), 125);
  s.SetScale(u"DISPLAY1", TiOption<int>::None());
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY1"), 150);
  // Reading does not tidy the file: the two values that count as missing are still there, and
  // APPLICATION, being new, comes last.
  EXPECT_EQ(FileText(), "[GUISCALE]\r\nDISPLAY2=2147483647\r\nDISPLAY3=big\r\nAPPLICATION=150\r\n");
}

// The scales and the switches are tracked reads: a calculation over them runs again after a
// change and only then; the bounds are not tracked.
TEST_F(ScreenScalesTest, ViewsOfTheSettingsRunAgainWhenTheyChange) {
  TiScreenScales& s = Over("[GUISCALE]\r\nDISPLAY1=125\r\n");
  int scaleRuns = 0, saveRuns = 0, countRuns = 0;
  // The comma expression counts the run and then gives the value, so the counter moves when the
  // calculation runs and not when a cached value is read.
  auto scale = TiCalculated<int>::Create(u"scale", [&] { return ++scaleRuns, s.GetDefaultedScale(u"DISPLAY1"); });
  auto save = TiCalculated<bool>::Create(u"save", [&] { return ++saveRuns, s.GetSaveBounds(u"Main"); });
  auto count = TiCalculated<int>::Create(u"count", [&] { return ++countRuns, s.StoredScreenCount(); });
  auto readAll = [&] {
    scale->GetValue();
    save->GetValue();
    count->GetValue();
  };
  readAll();
  readAll();
  EXPECT_EQ(scaleRuns, 1);

  s.SetScale(u"DISPLAY1", TiOption<int>::Some(125));  // unchanged: nothing happens
  // Main now has keys, so a fresh count would be 2, but count keeps its old 1 until a tracked
  // change makes it run.
  s.SetBounds(u"Main", TiOption<TRect>::Some({0, 0, 10, 10}));
  readAll();
  EXPECT_EQ(scaleRuns, 1);
  EXPECT_EQ(saveRuns, 1);
  EXPECT_EQ(countRuns, 1) << "bounds are not tracked";

  s.SetScale(u"DISPLAY1", TiOption<int>::Some(175));
  EXPECT_EQ(scale->GetValue(), 175);
  EXPECT_EQ(scaleRuns, 2);
  EXPECT_EQ(count->GetValue(), 2);
  EXPECT_EQ(save->GetValue(), false);
  // Tracking is finer than the whole file: the scale change ran scale and count again but not
  // save.
  EXPECT_EQ(saveRuns, 1);

  s.SetSaveBounds(u"Main", true);
  EXPECT_EQ(save->GetValue(), true);
  EXPECT_EQ(saveRuns, 2);
  // Still 2 for DISPLAY1 and Main, because Main was already counted through its bounds, yet the
  // calculation ran a third time.
  EXPECT_EQ(count->GetValue(), 2);
  EXPECT_EQ(countRuns, 3);
  s.ResetScreens();
  EXPECT_EQ(scale->GetValue(), 100);
  EXPECT_EQ(save->GetValue(), false);
  EXPECT_EQ(count->GetValue(), 0);
}

TEST_F(ScreenScalesTest, ScreenCountAndResetCoverScreensAndWindowsAlike) {
  TiScreenScales& s = Over(
      "[GUISCALE]\r\nDISPLAY1=100\r\nDISPLAY2=125\r\nAPPLICATION=150\r\nMain.SaveBounds=T\r\nMain.X=5\r\n"
      "[OTHER]\r\nDISPLAY9=1\r\n");
  // DISPLAY1, DISPLAY2 and Main: two keys of one window count once, APPLICATION is not a screen,
  // and the other section is not looked at.
  EXPECT_EQ(s.StoredScreenCount(), 3);
  s.SetBounds(u"main", TiOption<TRect>::Some({0, 0, 10, 10}));
  EXPECT_EQ(s.StoredScreenCount(), 3) << "names are compared without regard to case";
  s.ResetScreens();
  EXPECT_EQ(s.StoredScreenCount(), 0);
  EXPECT_EQ(s.GetDefaultedScale(u"DISPLAY1"), 150);
  EXPECT_EQ(FileText(), "[GUISCALE]\r\nAPPLICATION=150\r\n[OTHER]\r\nDISPLAY9=1\r\n");
}

// --- Restoring bounds --------------------------------------------------------------------------

TEST_F(ScreenScalesTest, FitRectInWorkAreaPushesInAndShrinks) {
  const TRect wa{0, 0, 1920, 1040};
  struct TCase {
    const char* Name;
    TRect Rect, Expected;
  };
  // Rectangles are moved rather than cut: in the third row 1500 to 2300 is 800 wide and slides to
  // 1920 - 800 = 1120. Only a side longer than the work area is shortened, as 2000 to 1920 in the
  // fourth row, where the top stays at 100.
  const TCase cases[] = {
      {"fits", {100, 100, 900, 700}, {100, 100, 900, 700}},
      {"past the left and top", {-50, -20, 750, 580}, {0, 0, 800, 600}},
      {"past the right and bottom", {1500, 900, 2300, 1500}, {1120, 440, 1920, 1040}},
      {"wider than the work area", {300, 100, 2300, 400}, {0, 100, 1920, 400}},
      {"larger every way", {-5000, -5000, 5000, 5000}, {0, 0, 1920, 1040}},
      {"at the end of the coordinate range", {2147480000, 2147480000, 2147483000, 2147483000}, {0, 0, 1920, 1040}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FitRectInWorkArea(c.Rect, wa), c.Expected);
  }
}

// Two displays side by side, the second at scale 1.5 with a panel at its top.
const TDisplay kPrimary{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1};
// The top 60 of this display belong to the panel, so bounds starting above 60 there have to be
// pushed down.
const TDisplay kSecond{1, false, {1920, 0, 4800, 1620}, {1920, 60, 4800, 1620}, 1.5f};

TEST_F(ScreenScalesTest, RestoredBoundsLieOnADisplayPresentNow) {
  const TRect design{0, 0, 640, 480};
  // Half of what 640 x 480 leaves free in 1920 x 1040: (1920 - 640) / 2 = 640 and (1040 - 480) / 2
  // = 280.
  const TRect centred{640, 280, 1280, 760};  // on the primary work area
  struct TCase {
    const char* Name;
    std::string File;
    std::vector<TDisplay> Displays;
    TRect Expected;
    bool Found;
  };
  auto saved = [](int x, int y, int w, int h, const char* save = "T") {
    return "[GUISCALE]\r\nMain.SaveBounds=" + std::string(save) + "\r\nMain.X=" + std::to_string(x) + "\r\nMain.Y=" +
           std::to_string(y) + "\r\nMain.W=" + std::to_string(w) + "\r\nMain.H=" + std::to_string(h) + "\r\n";
  };
  // Found is true when the saved bounds were used, even if they had to be moved or shrunk. A left
  // side of 2500 with only the primary display, which ends at 1920, leads to the design being
  // centred instead. The last row gives the string its length of 24, as it would otherwise end at
  // the first NUL byte.
  const TCase cases[] = {
      {"on the primary display", saved(100, 50, 800, 600), {kPrimary, kSecond}, {100, 50, 900, 650}, true},
      {"on the second display at scale 1.5", saved(2500, 300, 1200, 900), {kPrimary, kSecond},
       {2500, 300, 3700, 1200}, true},
      {"under the second display's panel", saved(2500, 10, 1200, 900), {kPrimary, kSecond}, {2500, 60, 3700, 960}, true},
      {"larger than the smaller work area it is on now", saved(100, 50, 2400, 1400), {kPrimary},
       {0, 0, 1920, 1040}, true},
      {"the second display is gone", saved(2500, 300, 1200, 900), {kPrimary}, centred, false},
      {"saving switched off", saved(100, 50, 800, 600, "F"), {kPrimary, kSecond}, centred, false},
      {"nothing saved", "", {kPrimary}, centred, false},
      {"a negative size", saved(100, 50, -800, 600), {kPrimary}, centred, false},
      {"a size no window can have", saved(100, 50, 800, 40000), {kPrimary}, centred, false},
      {"past the largest coordinate", saved(2147483000, 50, 800, 600), {kPrimary}, centred, false},
      {"not a settings file at all", std::string("\x89PNG\r\n\x1a\n\0\0\xff[GUISCALE\r\n=T", 24), {kPrimary}, centred,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Headless().SetDisplays(c.Displays);
    TiScreenScales& s = Over(c.File);
    const TiRestoredBounds r = s.RestoreBounds(u"Main", design);
    EXPECT_EQ(r.Bounds, c.Expected);
    EXPECT_EQ(r.Found, c.Found);
  }
  // The last row left the primary display alone, so both are set again.
  Headless().SetDisplays({kPrimary, kSecond});
  const TiRestoredBounds onSecond = Over(saved(2500, 300, 1200, 900)).RestoreBounds(u"Main", design);
  EXPECT_EQ(fmx::Screen->DisplayFromRect(onSecond.Bounds).Scale, 1.5f);
  // A design larger than the work area is shrunk to it.
  EXPECT_EQ(Over("").RestoreBounds(u"Main", {0, 0, 3000, 500}).Bounds, (TRect{0, 270, 1920, 770}));
}

// --- The shared instance over the program's own file -------------------------------------------

class SharedScreenScalesTest : public ScreenScalesTest {
 protected:
  void SetUp() override {
    ScreenScalesTest::SetUp();
    fInstall = std::make_unique<TTestInstall>();
  }
  void TearDown() override {
    ScreenScalesTest::TearDown();
    fInstall.reset();
  }

  // The program's own file, "*P", in the user's workstation folder.
  String ProgramFile() const { return fInstall->ProgramFile(); }

  std::unique_ptr<TTestInstall> fInstall;
};

TEST_F(SharedScreenScalesTest, BoundsMakeARoundTripThroughTheProgramsFile) {
  TiScreenScales* shared = TiScreenScales::Shared();
  EXPECT_EQ(TiScreenScales::Shared(), shared) << "one instance";
  EXPECT_EQ(shared->Ini().FileName(), ExeFolder + u"../Custom/Workstation/Terminal bob/Lumetrix.qarn");
  shared->SetSaveBounds(u"frmCalculator", true);
  shared->SetBounds(u"frmCalculator", TiOption<TRect>::Some({200, 100, 1000, 700}));
  shared->SetScale(u"DISPLAY1", TiOption<int>::Some(125));
  const TBytes bytes = ReadFileBytes(ProgramFile());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "[GUISCALE]\r\nfrmCalculator.SaveBounds=T\r\nfrmCalculator.X=200\r\nfrmCalculator.Y=100\r\n"
            "frmCalculator.W=800\r\nfrmCalculator.H=600\r\nDISPLAY1=125\r\n");

  // The next run of the program reads them back.
  uTiScreenScales_Finalize();
  // Finalizing ended the old instance, so `shared` is not used from here on; this call builds a
  // new one from the file.
  const TiRestoredBounds r = TiScreenScales::RestoreSharedBounds(u"frmCalculator", {0, 0, 640, 480});
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(r.Bounds, (TRect{200, 100, 1000, 700}));
  EXPECT_EQ(TiScreenScales::Shared()->GetDefaultedScale(u"DISPLAY1"), 125);
}

TEST_F(SharedScreenScalesTest, AWorkstationFolderThatCannotBeFilledOpensTheWindowCentred) {
  // The user's folder is filled from the shared one on first use; here the disk is full.
  ASSERT_TRUE(ForceDirectories(ExeFolder + u"../Custom/Workstation"));
  WriteFileAtomic(ExeFolder + u"../Custom/Workstation/Lumetrix.qarn",
                  "[GUISCALE]\r\nfrmCalculator.SaveBounds=T\r\nfrmCalculator.W=800\r\nfrmCalculator.H=600\r\n");
  // Fails copying alone with a full disk; 0 lets every other file operation go through.
  SetFileFaultInjector([](TFileOp op, const String&) { return op == TFileOp::Copy ? ENOSPC : 0; });
  // Shared raises, while RestoreSharedBounds turns the same failure into the centred design, so a
  // window can still open. The failure must not leave an instance behind, or the last call could
  // not find the copied bounds.
  EXPECT_THROW(TiScreenScales::Shared(), EFCreateError);
  const TiRestoredBounds r = TiScreenScales::RestoreSharedBounds(u"frmCalculator", {0, 0, 640, 480});
  SetFileFaultInjector(nullptr);
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Bounds, (TRect{640, 280, 1280, 760}));
  // Once the folder can be filled, the shared copy's bounds are found.
  EXPECT_TRUE(TiScreenScales::RestoreSharedBounds(u"frmCalculator", {0, 0, 640, 480}).Found);
}

}  // namespace
}  // namespace fmxbase::test
