// The sections' wiring through the window itself: which fields each section reads, when it runs
// (while typing or on leaving a field), the guard shared by the keratometer and cylinder
// sections, the transposition groups' prompts, and the reformatting of what the program writes.
// The computations themselves are tested in tests/app/uOptometryTest.cpp.
#include <gtest/gtest.h>

#include "tests/app/window/LumetrixWindowTestSupport.h"

namespace lumetrixtest {
namespace {

class LumetrixSectionsTest : public TLumetrixWindowTest {
 protected:
  // Each (field, text) typed and left in turn.
  void FillAll(std::initializer_list<std::pair<const char16_t*, const char16_t*>> aInputs) {
    for (const auto& [name, text] : aInputs) Fill(name, text);
  }
  std::string Texts(std::initializer_list<const char16_t*> aNames) {
    std::string out;
    for (const char16_t* n : aNames) out += (n == *aNames.begin() ? "" : " | ") + Text(n);
    return out;
  }
  void TearDown() override {
    EXPECT_TRUE(MessageBoxes().empty()) << ToUtf8(MessageBoxes().front().Text);
    TLumetrixWindowTest::TearDown();
  }
};

// --- Keratometer reading and radius ---------------------------------------------------------------

TEST_F(LumetrixSectionsTest, KeratometerFieldsFollowEachOtherWhileTyping) {
  const struct {
    const char16_t* Typed;
    const char16_t* Into;
    const char* Other;  // after each keystroke, the last one last
  } cases[] = {
      {u"44", u"edtKReading", "7.67"},
      {u"7.5", u"edtRadiusofCurvature", "45.00"},
      {u"4", u"edtKReading", "84.38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Typed));
    const String other = String(c.Into) == u"edtKReading" ? u"edtRadiusofCurvature" : u"edtKReading";
    TypeInto(c.Into, c.Typed);
    // Live: before the field is left; the field typed in is never rewritten meanwhile.
    EXPECT_EQ(Text(other), c.Other);
    EXPECT_EQ(Text(c.Into), ToUtf8(c.Typed));
    EXPECT_FALSE(form->Updating());
    ui->Tab();
    // Leaving formats the typed field; that change runs the other way, to the same value.
    EXPECT_EQ(Text(other), c.Other);
  }
  EXPECT_EQ(Text(u"edtKReading"), "4.00");
}

TEST_F(LumetrixSectionsTest, ClearingEitherKeratometerFieldEmptiesTheOther) {
  Fill(u"edtKReading", u"44");
  ASSERT_EQ(Text(u"edtRadiusofCurvature"), "7.67");
  Enter(u"edtKReading");
  ui->Press(fmx::vk::Back);
  EXPECT_EQ(Text(u"edtKReading"), "");
  EXPECT_EQ(Text(u"edtRadiusofCurvature"), "");
  Fill(u"edtRadiusofCurvature", u"8");
  EXPECT_EQ(Text(u"edtKReading"), "42.19");
  Enter(u"edtRadiusofCurvature");
  ui->Press(fmx::vk::Back);
  EXPECT_EQ(Text(u"edtKReading"), "");
}

// --- Cylinder transposition ---------------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, EitherCylinderFormGivesTheOtherAndLabelsEachGroupByItsCylinder) {
  const struct {
    const char* Why;
    bool FromPlus;
    const char16_t* Sph;
    const char16_t* Cyl;
    const char16_t* Axis;
    const char* Target;  // sphere | cylinder | axis of the other group
    const char* PlusPrompt;
    const char* MinusPrompt;
  } cases[] = {
      // The minus group's cylinder field drops the plus sign of what it is given.
      {"minus cylinder typed into the plus group", true, u"+1.00", u"-2.00", u"10", "-1.00 | 2.00 | 100",
       "Negative Cylinder Form", "Positive Cylinder Form"},
      {"plus cylinder typed into the minus group", false, u"-1.00", u"+2.00", u"100", "+1.00 | -2.00 | 010",
       "Negative Cylinder Form", "Positive Cylinder Form"},
      {"an axis of 90 turns to 180", true, u"-1.00", u"+0.50", u"90", "-0.50 | -0.50 | 180",
       "Positive Cylinder Form", "Negative Cylinder Form"},
      {"an axis of 180 turns to 090", true, u"-1.00", u"+0.50", u"180", "-0.50 | -0.50 | 090",
       "Positive Cylinder Form", "Negative Cylinder Form"},
      {"sphere and cylinder cancelling read Plano", true, u"+1.00", u"-1.00", u"45", "Plano | 1.00 | 135",
       "Negative Cylinder Form", "Positive Cylinder Form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    const char16_t* const plus[] = {u"edtSphPlus", u"edtCylPlus", u"edtAxisPlus"};
    const char16_t* const minus[] = {u"edtSphMinus", u"edtCylMinus", u"edtAxisMinus"};
    const char16_t* const* source = c.FromPlus ? plus : minus;
    const char16_t* const* target = c.FromPlus ? minus : plus;
    // A cylinder without its axis gives no transposition: the sphere and the cylinder typed,
    // the target is empty.
    for (const char16_t* n : {target[0], target[1], target[2]}) Find(n).SetText(u"");
    for (const char16_t* n : {source[0], source[1], source[2]}) Find(n).SetText(u"");
    Fill(source[0], c.Sph);
    Fill(source[1], c.Cyl);
    EXPECT_EQ(Texts({target[0], target[1], target[2]}), " |  | ");
    // The axis completes it while it is typed.
    TypeInto(source[2], c.Axis);
    EXPECT_EQ(Texts({target[0], target[1], target[2]}), c.Target);
    EXPECT_EQ(ToUtf8(form->mcRxPlus->TextPrompt()), c.PlusPrompt);
    EXPECT_EQ(ToUtf8(form->mcRxMinus->TextPrompt()), c.MinusPrompt);
    ui->Tab();
    EXPECT_FALSE(form->Updating());
  }
}

TEST_F(LumetrixSectionsTest, LeavingACylinderFieldWritesItSigned) {
  const struct {
    const char16_t* Field;
    const char16_t* Typed;
    const char* Left;  // after leaving
  } cases[] = {
      // The transposition's cylinder fields are plain two-decimal fields: the sign that the exit
      // writes goes again with their own formatting.
      {u"edtCylPlus", u"-2", "-2.00"},
      {u"edtCylPlus", u"1.5", "1.50"},
      {u"edtCylMinus", u"abc", ""},  // the key filter takes no letters
      {u"edtCylORL1", u"-0.75", "-0.75"},
      {u"edtCylORL2", u"0.5", "-0.50"},  // the over-refraction's are minus cylinders
      {u"edtCylORL1", u"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Field) + " " + ToUtf8(c.Typed));
    Find(c.Field).SetText(u"");
    if (*c.Typed)
      Fill(c.Field, c.Typed);
    else {
      Enter(c.Field);
      ui->Tab();
    }
    EXPECT_EQ(Text(c.Field), c.Left);
  }
}

// --- Lens clock ---------------------------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, LensClockRunsWhileTyping) {
  TypeInto(u"edtMeasuredCurve", u"6");
  EXPECT_EQ(Text(u"edtLensSurface"), "");  // no index yet
  ui->Tab();
  TypeInto(u"edtRefractiveIndex", u"1.498");
  EXPECT_EQ(Text(u"edtLensSurface"), "5.64");
  ui->Tab();
  // Three decimals for the index, and the same result from the formatted text.
  EXPECT_EQ(Text(u"edtRefractiveIndex"), "1.498");
  EXPECT_EQ(Text(u"edtMeasuredCurve"), "6.00");
  EXPECT_EQ(Text(u"edtLensSurface"), "5.64");
  // A curve that does not read as a number empties the result while it is typed.
  TypeInto(u"edtMeasuredCurve", u"-");
  EXPECT_EQ(Text(u"edtLensSurface"), "");
  ui->Type(u"6");
  EXPECT_EQ(Text(u"edtLensSurface"), "-5.64");
}

// --- Vertex distance, start and end ---------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, VertexRunsOnLeavingAFieldOverTheDistanceBetweenStartAndEnd) {
  form->exp_SpectacleVertexCalculator->SetIsExpanded(true);
  ui->Settle();
  ui->Click(*form->lblSVCAdvancedOptions);
  const struct {
    const char* Why;
    const char16_t* Start;
    const char16_t* End;
    const char* Corneal;
  } cases[] = {
      // An empty cylinder reads as none.
      {"12 to 0", u"12", u"0", "-8.93 | 0.00 | 180"},
      {"0 to 12 moves the lens away from the eye", u"0", u"12", "-11.36 | 0.00 | 180"},
      {"equal distances compute nothing", u"12", u"12", " |  | 180"},
  };
  FillAll({{u"edtSVCSphSP", u"-10"}, {u"edtSVCAxisSP", u"180"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    FillAll({{u"edtSVCVertexDistanceStart", c.Start}, {u"edtSVCVertexDistanceEnd", c.End}});
    EXPECT_EQ(Texts({u"edtSVCSphCP", u"edtSVCCylCP", u"edtSVCAxisCP"}), c.Corneal);
  }
  // Typing alone computes nothing: only leaving does.
  FillAll({{u"edtSVCVertexDistanceStart", u"12"}, {u"edtSVCVertexDistanceEnd", u"0"}});
  TypeInto(u"edtSVCSphSP", u"-5");
  EXPECT_EQ(Text(u"edtSVCSphCP"), "-8.93");
  ui->Tab();
  EXPECT_EQ(Text(u"edtSVCSphSP"), "-5.00");
  EXPECT_EQ(Text(u"edtSVCSphCP"), "-4.72");
}

// --- Edge thickness ------------------------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, EdgeThicknessRunsOnLeavingForEachVariantWithItsOwnThicknessAndIndex) {
  FillAll({{u"edtET_Dist", u"25"}, {u"edtET_SE", u"-4"}, {u"edtET_CT1", u"2.0"}});
  EXPECT_EQ(Texts({u"edtET_ET1", u"edtET_ET2", u"edtET_ET3"}), " |  | ");
  FillAll({{u"edtET_ri1", u"1.5"}});
  EXPECT_EQ(Texts({u"edtET_ET1", u"edtET_ET2", u"edtET_ET3"}), "4.50 |  | ");
  // A plus lens of the same power thins toward the edge (below zero: its centre is too thin); a
  // variant without its index stays empty.
  FillAll({{u"edtET_SE", u"+4"}, {u"edtET_CT2", u"1"}, {u"edtET_CT3", u"3"}, {u"edtET_ri3", u"1.6"}});
  EXPECT_EQ(Texts({u"edtET_ET1", u"edtET_ET2", u"edtET_ET3"}), "-0.50 |  | 0.92");
  // A distance with decimals counts with them.
  FillAll({{u"edtET_Dist", u"25.5"}});
  EXPECT_EQ(Text(u"edtET_ET1"), "-0.60");
}

// --- Bicentric grind -----------------------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, BicentricGrindGivesEachEyesPrismAndTheDifference) {
  FillAll({{u"edtSphOD", u"-2"}, {u"edtCylOD", u"0"}, {u"edtAxisOD", u"180"}, {u"edtSphOS", u"-5"},
           {u"edtCylOS", u"0"}, {u"edtAxisOS", u"180"}, {u"edtBG_Distance", u"10"}});
  // The cylinders read "Sph" once formatted; without the convergence nothing is computed.
  EXPECT_EQ(Text(u"edtCylOD"), "Sph");
  EXPECT_EQ(Texts({u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}), " |  | ");
  Fill(u"edtBG_Convergence", u"2");
  EXPECT_EQ(Texts({u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}), "2.00 BD | 5.00 BD | 3.00");
  // An eye whose cylinder is emptied is a sphere alone, which needs no cylinder; one whose sphere
  // is emptied gets no result, and so there is no difference.
  Enter(u"edtCylOS");
  ui->Press(fmx::vk::Back);
  ui->Tab();
  EXPECT_EQ(Texts({u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}), "2.00 BD | 5.00 BD | 3.00");
  Enter(u"edtSphOS");
  ui->Press(fmx::vk::Back);
  ui->Tab();
  EXPECT_EQ(Texts({u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}), "2.00 BD |  | ");
}

// --- Spectacle magnification -----------------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, MagnificationRunsOnLeavingAndLeavesAnEyeWithIndexZeroEmpty) {
  FillAll({{u"edtOD_Sph", u"+2"}, {u"edtOD_VD", u"12"}, {u"edtOD_CT", u"3"}, {u"edtOD_N", u"1.5"}});
  EXPECT_EQ(Text(u"edtOD_Spec"), "");
  Fill(u"edtOD_BC", u"6");
  EXPECT_EQ(Text(u"edtOD_N"), "1.500");
  EXPECT_EQ(Texts({u"edtOD_Spec", u"edtOS_Spec", u"edtDiff"}), "104.1% |  | ");
  FillAll({{u"edtOS_Sph", u"+2"}, {u"edtOS_VD", u"12"}, {u"edtOS_CT", u"3"}, {u"edtOS_N", u"1.5"},
           {u"edtOS_BC", u"6"}});
  EXPECT_EQ(Texts({u"edtOD_Spec", u"edtOS_Spec", u"edtDiff"}), "104.1% | 104.1% | 0.00%");
  // An index of 0: that eye stays empty, without a message.
  Fill(u"edtOS_N", u"0");
  EXPECT_EQ(Texts({u"edtOD_Spec", u"edtOS_Spec", u"edtDiff"}), "104.1% |  | ");
}

// --- Over-refraction -----------------------------------------------------------------------------------

TEST_F(LumetrixSectionsTest, OverRefractionCombinesBothLensesWhileTyping) {
  const struct {
    const char* Why;
    const char16_t* Lens1[3];
    const char16_t* Lens2[3];
    const char* Result;
  } cases[] = {
      {"the same oblique axis adds", {u"-1", u"-1", u"45"}, {u"-0.5", u"-0.5", u"45"}, "-1.50 | -1.50 | 045"},
      {"equal cylinders at right angles", {u"0", u"-1", u"45"}, {u"0", u"-1", u"135"}, "-1.00 | Sph | ***"},
  };
  const char16_t* const l1[] = {u"edtSphORL1", u"edtCylORL1", u"edtAxisORL1"};
  const char16_t* const l2[] = {u"edtSphORL2", u"edtCylORL2", u"edtAxisORL2"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    for (int i = 0; i < 3; ++i) Find(l1[i]).SetText(u""), Find(l2[i]).SetText(u"");
    for (int i = 0; i < 3; ++i) Fill(l1[i], c.Lens1[i]);
    for (int i = 0; i < 2; ++i) Fill(l2[i], c.Lens2[i]);
    EXPECT_EQ(Texts({u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}), " |  | ");
    // The last keystroke completes it, before the field is left.
    TypeInto(l2[2], c.Lens2[2]);
    EXPECT_EQ(Texts({u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}), c.Result);
    ui->Tab();
  }
}

}  // namespace
}  // namespace lumetrixtest
