// What every section makes of what is typed into it, through the window: each input is read as
// its field's value format reads it (a sphere typed 1308 is 13.08); a text that holds no number
// of the format, or an axis the axis format refuses, gives no result at all, the section's
// result fields empty, and the field shows its validation message where the framework shows it
// (its group's info line, or its own) once it is left, in live sections not while it is typed; a
// value the format only flags is computed, its message showing; a sphere alone needs neither
// cylinder nor axis. The computations' own cases are in tests/app/uOptometryTest.cpp.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fmx/base/uTifmxEdit.Style.h"
#include "tests/app/window/LumetrixWindowTestSupport.h"

namespace lumetrixtest {
namespace {

using TInputs = std::vector<std::pair<const char16_t*, String>>;

// One section: the inputs of a prescription it computes, in the order they are typed, its result
// fields and what they show for those inputs.
struct TSection {
  const char* Name;
  bool Live;
  TInputs Inputs;
  std::vector<const char16_t*> Results;
  const char* Computed;
};

const String kPastADouble(400, u'9');  // more digits than a double holds
const String k5000Digits(5000, u'9');

class LumetrixInputReadingTest : public TLumetrixWindowTest {
 protected:
  void SetUp() override {
    TLumetrixWindowTest::SetUp();
    // The hidden vertex section and the start and end distances, as the hostile-typing test
    // reaches them.
    form->exp_vertexCalculator->SetVisible(true);
    form->lblSVCAdvancedOptions->SetVisible(false);
    form->lltSVCDistanceSettings->SetVisible(true);
    ui->Settle();
  }
  void TearDown() override {
    EXPECT_TRUE(MessageBoxes().empty()) << ToUtf8(MessageBoxes().front().Text);
    TLumetrixWindowTest::TearDown();
  }

  static std::vector<TSection> Sections() {
    return {
        {"Positive/Negative Cyl", true,
         {{u"edtSphPlus", u"+1.00"}, {u"edtCylPlus", u"-2.00"}, {u"edtAxisPlus", u"10"}},
         {u"edtSphMinus", u"edtCylMinus", u"edtAxisMinus"}, "-1.00 | 2.00 | 100"},
        {"Lens clock", true,
         {{u"edtMeasuredCurve", u"6"}, {u"edtRefractiveIndex", u"1.498"}},
         {u"edtLensSurface"}, "5.64"},
        {"Vertex, one distance", false,
         {{u"edtSphSP", u"-10"}, {u"edtCylSP", u"-2"}, {u"edtAxisSP", u"180"}, {u"edtVertexDistance", u"12"}},
         {u"edtSphCP", u"edtCylCP", u"edtAxisCP"}, "-8.93 | -1.56 | 180"},
        {"Vertex, start and end", false,
         {{u"edtSVCSphSP", u"-10"}, {u"edtSVCCylSP", u"-2"}, {u"edtSVCAxisSP", u"180"},
          {u"edtSVCVertexDistanceStart", u"12"}, {u"edtSVCVertexDistanceEnd", u"0"}},
         {u"edtSVCSphCP", u"edtSVCCylCP", u"edtSVCAxisCP"}, "-8.93 | -1.56 | 180"},
        {"Edge thickness", false,
         {{u"edtET_Dist", u"25"}, {u"edtET_SE", u"-4"}, {u"edtET_CT1", u"2"}, {u"edtET_ri1", u"1.5"},
          {u"edtET_CT2", u"3"}, {u"edtET_ri2", u"1.6"}},
         {u"edtET_ET1", u"edtET_ET2", u"edtET_ET3"}, "4.50 | 5.08 | "},
        {"Bicentric grind", false,
         {{u"edtSphOD", u"-2"}, {u"edtCylOD", u"-1"}, {u"edtAxisOD", u"45"}, {u"edtSphOS", u"-5"},
          {u"edtCylOS", u"0"}, {u"edtAxisOS", u"180"}, {u"edtBG_Distance", u"10"}, {u"edtBG_Convergence", u"2"}},
         {u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}, "2.60 BD | 5.00 BD | 2.40"},
        {"Spectacle magnification", false,
         {{u"edtOD_Sph", u"+2"}, {u"edtOD_VD", u"12"}, {u"edtOD_CT", u"3"}, {u"edtOD_N", u"1.5"}, {u"edtOD_BC", u"6"},
          {u"edtOS_Sph", u"-2"}, {u"edtOS_VD", u"12"}, {u"edtOS_CT", u"2"}, {u"edtOS_N", u"1.5"}, {u"edtOS_BC", u"4"}},
         {u"edtOD_Spec", u"edtOS_Spec", u"edtDiff"}, "104.1% | 97.8% | 6.33%"},
        {"Over Rx", true,
         {{u"edtSphORL1", u"-2.00"}, {u"edtCylORL1", u"-1.25"}, {u"edtAxisORL1", u"180"}, {u"edtSphORL2", u"+0.50"},
          {u"edtCylORL2", u"-0.25"}, {u"edtAxisORL2", u"90"}},
         {u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}, "-1.75 | -1.00 | 180"},
    };
  }

  // aCount empty result fields, as Texts shows them.
  static std::string Nothing(size_t aCount) {
    std::string out;
    for (size_t i = 1; i < aCount; ++i) out += " | ";
    return out;
  }
  std::string Texts(const std::vector<const char16_t*>& aNames) {
    std::string out;
    for (size_t i = 0; i < aNames.size(); ++i) out += (i ? " | " : "") + Text(aNames[i]);
    return out;
  }
  // The field's issues, one a line.
  std::string Issues(const String& aName) {
    std::string out;
    for (const TiValidationIssue& issue : Find(aName).ValidationIssues())
      out += (out.empty() ? "" : "\n") + ToUtf8(issue.Message);
    return out;
  }
  // The info line that shows the field's issues: its group's (each issue after the field's
  // prompt), or its own.
  std::string Shown(const String& aName) {
    TifmxEdit& field = Find(aName);
    ui->Settle();
    TifmxEditStyleCommon* look = nullptr;
    if (auto* group = dynamic_cast<TifmxMultiControl*>(field.Parent()))
      look = &group->StyleCommon();
    else if (auto* styled = dynamic_cast<TifmxStyledEdit*>(field.Presentation()))
      look = &styled->Common();
    return look && look->Info() && look->Info()->Visible() ? ToUtf8(look->InfoLabel()->Text()) : "";
  }
  static std::string Expected(const String& aMessage, TifmxEdit& aField) {
    const bool grouped = dynamic_cast<TifmxMultiControl*>(aField.Parent()) != nullptr;
    return ToUtf8(grouped ? Trim(aField.TextPrompt() + u" " + aMessage) : aMessage);
  }
  // The message of a text that holds no number, as the field's format gives it.
  static String NoNumberMessage(TFmtType aFormat) {
    switch (aFormat) {
      case fmtSPHERE: return u"Invalid Sphere Value";
      case fmtCYL:
      case fmtCYLNEG: return u"Invalid Cylinder Value";
      case fmtAXIS: return u"Invalid Axis";
      default: return u"Invalid Value";
    }
  }
  void FillAll(const TInputs& aInputs) {
    for (const auto& [name, text] : aInputs) Fill(name, text);
  }
};

// --- Texts that hold no number ---------------------------------------------------------------------

TEST_F(LumetrixInputReadingTest, ATextThatIsNoNumberOfItsFieldEmptiesEveryResultOfItsSection) {
  // "12.3.4" loses its points in an axis field, "180.5" its point: 1234 and 1805 are out of range.
  const std::vector<String> numberTexts = {u"--", u"-", u".", u"12.3.4", kPastADouble};
  const std::vector<String> axisTexts = {u"--", u"-", u"12.3.4", u"180.5", u"200", u"-5"};
  for (const TSection& section : Sections()) {
    SCOPED_TRACE(section.Name);
    FillAll(section.Inputs);
    ASSERT_EQ(Texts(section.Results), section.Computed);
    const std::string none = Nothing(section.Results.size());
    for (const auto& input : section.Inputs) {
      const char16_t* name = input.first;
      TifmxEdit& field = Find(name);
      const String shown = field.Text();  // the input as left: what is typed back
      const bool axis = field.GetiFMTType() == fmtAXIS;
      for (const String& text : axis ? axisTexts : numberTexts) {
        SCOPED_TRACE(ToUtf8(name) + " typed " + ToUtf8(text.size() > 12 ? text.substr(0, 12) + u"..." : text));
        TypeInto(name, text);
        if (section.Live) {
          // At once, while it is typed; the message waits for the field to be left.
          EXPECT_EQ(Texts(section.Results), none);
          EXPECT_EQ(Issues(name), "");
        }
        ui->Tab();
        EXPECT_EQ(Texts(section.Results), none);
        const String message = NoNumberMessage(field.GetiFMTType());
        EXPECT_EQ(Issues(name), ToUtf8(message));
        EXPECT_EQ(Shown(name), Expected(message, field));
        // The text stays as typed (what the key filter let through), never made into a number.
        String kept;
        for (Char c : text)
          if (field.iFilter()->IsValidChar(c)) kept += c;
        EXPECT_EQ(field.Text(), kept);
        // Typed back, the section computes again and the message goes.
        Fill(name, shown);
        EXPECT_EQ(Texts(section.Results), section.Computed);
        EXPECT_EQ(Issues(name), "");
      }
    }
  }
}

TEST_F(LumetrixInputReadingTest, AFiveThousandDigitNumberIsNoNumberInAnyOfTheCalculatorsFormats) {
  // One field of each format, in live sections and in sections computed on leaving; pasted, as
  // such a number comes (typed, each key would measure the whole text again).
  const struct {
    const char16_t* Field;
    const char* Message;
    std::vector<const char16_t*> Results;
  } cases[] = {
      {u"edtSphORL1", "Sphere Invalid Sphere Value", {u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}},
      {u"edtCylORL2", "Cyl Invalid Cylinder Value", {u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}},
      {u"edtAxisPlus", "Axis Invalid Axis", {u"edtSphMinus", u"edtCylMinus", u"edtAxisMinus"}},
      {u"edtCylPlus", "Cyl Invalid Value", {u"edtSphMinus", u"edtCylMinus", u"edtAxisMinus"}},
      {u"edtRefractiveIndex", "Invalid Value", {u"edtLensSurface"}},
      {u"edtBG_Distance", "Invalid Value", {u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}},
      {u"edtCylOD", "Cyl Invalid Cylinder Value", {u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}},
      {u"edtOS_VD", "Invalid Value", {u"edtOD_Spec", u"edtOS_Spec", u"edtDiff"}},
  };
  for (const TSection& section : Sections()) FillAll(section.Inputs);
  ui->Platform().SetClipboardText(k5000Digits);
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Field));
    const String left = Find(c.Field).Text();
    const std::string computed = Texts(c.Results);
    Enter(c.Field);
    ui->Press(fmx::Word(u'V'), {fmx::ssCtrl});
    ASSERT_EQ(Text(c.Field).size(), 5000u);
    ui->Tab();
    EXPECT_EQ(Texts(c.Results), Nothing(c.Results.size()));
    EXPECT_EQ(Shown(c.Field), c.Message);
    EXPECT_EQ(Text(c.Field).size(), 5000u);
    Fill(c.Field, left);
    EXPECT_EQ(Texts(c.Results), computed);
  }
}

TEST_F(LumetrixInputReadingTest, ALiveSectionsMessageShowsOnLeavingAndGoesAsSoonAsTheTextReads) {
  for (const TSection& section : Sections())
    if (std::string(section.Name) == "Over Rx") FillAll(section.Inputs);
  TypeInto(u"edtSphORL1", u"--");
  EXPECT_EQ(Text(u"edtSphORResult"), "");
  EXPECT_EQ(Shown(u"edtSphORL1"), "") << "not while it is typed";
  ui->Tab();
  EXPECT_EQ(Shown(u"edtSphORL1"), "Sphere Invalid Sphere Value");
  // Typed into again: the message is checked at every key, and goes with the first text that
  // reads; the result comes back with it.
  TypeInto(u"edtSphORL1", u"-");
  EXPECT_EQ(Shown(u"edtSphORL1"), "Sphere Invalid Sphere Value");
  EXPECT_EQ(Text(u"edtSphORResult"), "");
  ui->Type(u"2");
  EXPECT_EQ(Shown(u"edtSphORL1"), "");
  EXPECT_EQ(Texts({u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}), "-1.75 | -1.00 | 180");
  ui->Tab();
  EXPECT_EQ(Text(u"edtSphORL1"), "-2.00");
}

TEST_F(LumetrixInputReadingTest, LeavingACylinderThatIsNoNumberKeepsItWithItsMessage) {
  // It used to become +0.00, and so "Sph" or 0.00, a cylinder of none.
  for (const TSection& section : Sections()) FillAll(section.Inputs);
  for (const char16_t* field : {u"edtCylORL1", u"edtCylPlus"})
    for (const String text : {u"--", u"12.3.4", u"."}) {
      SCOPED_TRACE(ToUtf8(field) + " " + ToUtf8(text));
      Fill(field, text);
      EXPECT_EQ(Find(field).Text(), text);
      EXPECT_NE(Issues(field), "");
    }
  EXPECT_EQ(Texts({u"edtSphORResult", u"edtCylORResult", u"edtAxisORResult"}), " |  | ");
  EXPECT_EQ(Texts({u"edtSphMinus", u"edtCylMinus", u"edtAxisMinus"}), " |  | ");
}

TEST_F(LumetrixInputReadingTest, KeratometerFieldsEmptyEachOtherForATextThatIsNoNumber) {
  for (const char16_t* name : {u"edtKReading", u"edtRadiusofCurvature"}) {
    const String other = String(name) == u"edtKReading" ? u"edtRadiusofCurvature" : u"edtKReading";
    for (const String& text : {String(u"--"), String(u"-"), String(u"."), String(u"12.3.4"), kPastADouble}) {
      SCOPED_TRACE(ToUtf8(name) + " " + ToUtf8(text.substr(0, 12)));
      Fill(name, u"44");
      ASSERT_EQ(Text(other), "7.67");
      TypeInto(name, text);
      EXPECT_EQ(Text(other), "");
      EXPECT_EQ(Issues(name), "");
      ui->Tab();
      EXPECT_EQ(Text(other), "");
      EXPECT_EQ(Text(name), ToUtf8(text));
      EXPECT_EQ(Shown(name), "Invalid Value");
    }
  }
}

// --- Values the format reads, and flags -------------------------------------------------------------

TEST_F(LumetrixInputReadingTest, AValueTheFormatOnlyFlagsIsComputedAsTheFormatReadsItWithItsMessage) {
  const struct {
    const char* Section;
    const char16_t* Field;
    String Typed;
    String SameAs;  // what it computes like, typed into the same field
    const char* Message;
  } cases[] = {
      // The sphere's shorthand: 1308 is 13.08, never 1308; 99999 is 999.99.
      {"Positive/Negative Cyl", u"edtSphPlus", u"1308", u"13.08", "Sphere Invalid Sphere - Not a Multiple of 1/8"},
      {"Over Rx", u"edtSphORL1", u"99999", u"999.99", "Sphere Invalid Sphere - Not a Multiple of 1/8"},
      {"Over Rx", u"edtSphORL2", u"1308", u"13.08", "Sphere Invalid Sphere - Not a Multiple of 1/8"},
      // Every over-refraction cylinder is a minus cylinder; a plus one typed is flagged.
      {"Over Rx", u"edtCylORL2", u"+0.25", u"-0.25", "Cyl Invalid Cylinder - Cannot be > 0"},
      // A minus cylinder typed without its sign, and no eighth.
      {"Vertex, start and end", u"edtSVCCylSP", u"2.1", u"-2.1", "Cyl Invalid Cylinder - Not a Multiple of 1/8"},
      {"Vertex, one distance", u"edtSphSP", u"-10.1", u"-10.1", "Sphere Invalid Sphere - Not a Multiple of 1/8"},
      {"Edge thickness", u"edtET_SE", u"-4.1", u"-4.1", "Invalid Sphere - Not a Multiple of 1/8"},
      {"Bicentric grind", u"edtCylOD", u"+1.00", u"+1.00", "Cyl Invalid Cylinder - Cannot be > 0"},
      {"Spectacle magnification", u"edtOS_Sph", u"-2.1", u"-2.1", "Invalid Sphere - Not a Multiple of 1/8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + ": " + ToUtf8(c.Typed));
    for (const TSection& section : Sections()) {
      if (section.Name != std::string(c.Section)) continue;
      FillAll(section.Inputs);
      const String left = Find(c.Field).Text();
      Fill(c.Field, c.SameAs);
      const std::string expected = Texts(section.Results);
      ASSERT_NE(expected, Nothing(section.Results.size()));
      // Back to the section's own prescription, then the flagged text typed.
      Fill(c.Field, left);
      ASSERT_EQ(Texts(section.Results), section.Computed);
      TypeInto(c.Field, c.Typed);
      if (section.Live) {
        EXPECT_EQ(Texts(section.Results), expected) << "while it is typed";
      }
      ui->Tab();
      EXPECT_EQ(Texts(section.Results), expected);
      EXPECT_EQ(Shown(c.Field), c.Message);
      EXPECT_EQ(Find(c.Field).Text(), c.Typed) << "kept as typed";
    }
  }
}

// --- A sphere alone ----------------------------------------------------------------------------------

TEST_F(LumetrixInputReadingTest, ASphereAloneNeedsNeitherCylinderNorAxisAndACylinderNeedsItsAxis) {
  const struct {
    const char* Why;
    const char* Section;
    TInputs Rx;  // sphere, cylinder, axis of the prescription that changes
    const char* Computed;
  } cases[] = {
      // Lens 1 stays -2.00 -1.25 x 180.
      {"Over Rx: the spherical lens 2 adds its sphere", "Over Rx",
       {{u"edtSphORL2", u"+0.50"}, {u"edtCylORL2", u""}, {u"edtAxisORL2", u""}}, "-1.50 | -1.25 | 180"},
      {"Over Rx: Sph", "Over Rx", {{u"edtSphORL2", u"+0.50"}, {u"edtCylORL2", u"Sph"}, {u"edtAxisORL2", u""}},
       "-1.50 | -1.25 | 180"},
      {"Over Rx: 0, an axis typed all the same", "Over Rx",
       {{u"edtSphORL2", u"+0.50"}, {u"edtCylORL2", u"0"}, {u"edtAxisORL2", u"45"}}, "-1.50 | -1.25 | 180"},
      {"Over Rx: a cylinder without its axis", "Over Rx",
       {{u"edtSphORL2", u"+0.50"}, {u"edtCylORL2", u"-0.25"}, {u"edtAxisORL2", u""}}, " |  | "},
      // The right eye stays -2.00 -1.00 x 45.
      {"Bicentric: the left eye a sphere alone", "Bicentric grind",
       {{u"edtSphOS", u"+1.00"}, {u"edtCylOS", u""}, {u"edtAxisOS", u""}}, "2.60 BD | 1.00 BU | 3.60"},
      {"Bicentric: a cylinder without its axis", "Bicentric grind",
       {{u"edtSphOS", u"+1.00"}, {u"edtCylOS", u"-1"}, {u"edtAxisOS", u""}}, "2.60 BD |  | "},
      {"Vertex: a sphere alone", "Vertex, start and end",
       {{u"edtSVCSphSP", u"-10"}, {u"edtSVCCylSP", u""}, {u"edtSVCAxisSP", u""}}, "-8.93 | 0.00 | "},
      {"Vertex: an axis typed is carried over", "Vertex, start and end",
       {{u"edtSVCSphSP", u"-10"}, {u"edtSVCCylSP", u"Sph"}, {u"edtSVCAxisSP", u"90"}}, "-8.93 | 0.00 | 090"},
      {"Vertex: a cylinder without its axis", "Vertex, start and end",
       {{u"edtSVCSphSP", u"-10"}, {u"edtSVCCylSP", u"-2"}, {u"edtSVCAxisSP", u""}}, " |  | "},
      {"Hidden vertex: a sphere alone", "Vertex, one distance",
       {{u"edtSphSP", u"-10"}, {u"edtCylSP", u""}, {u"edtAxisSP", u""}}, "-8.93 | 0.00 | "},
      {"Hidden vertex: a cylinder without its axis", "Vertex, one distance",
       {{u"edtSphSP", u"-10"}, {u"edtCylSP", u"-2"}, {u"edtAxisSP", u""}}, " |  | "},
      {"Transposition: a sphere alone", "Positive/Negative Cyl",
       {{u"edtSphPlus", u"+1.00"}, {u"edtCylPlus", u""}, {u"edtAxisPlus", u""}}, "+1.00 | 0.00 | "},
      {"Transposition: Sph, an axis typed is turned", "Positive/Negative Cyl",
       {{u"edtSphPlus", u"+1.00"}, {u"edtCylPlus", u"0"}, {u"edtAxisPlus", u"45"}}, "+1.00 | 0.00 | 135"},
      {"Transposition: a cylinder without its axis", "Positive/Negative Cyl",
       {{u"edtSphPlus", u"+1.00"}, {u"edtCylPlus", u"-2"}, {u"edtAxisPlus", u""}}, " |  | "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    for (const TSection& section : Sections()) {
      if (section.Name != std::string(c.Section)) continue;
      FillAll(section.Inputs);
      ASSERT_EQ(Texts(section.Results), section.Computed);
      for (const auto& [name, text] : c.Rx) {
        Enter(name);
        ui->Press(fmx::vk::Delete);
        ui->Type(text);
        ui->Tab();
      }
      EXPECT_EQ(Texts(section.Results), c.Computed);
      for (const auto& [name, text] : c.Rx) EXPECT_EQ(Issues(name), "") << ToUtf8(name);
    }
  }
}

}  // namespace
}  // namespace lumetrixtest
