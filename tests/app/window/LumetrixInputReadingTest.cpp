// What every section makes of what is typed into it, through the window: each input is read as
// its field's value format reads it (a sphere typed 125 is +1.25), a decimal comma as the decimal
// point. An input whose field shows a validation message (a text that holds no number of the
// format, an axis the axis format refuses, a number outside the input's range, a value the format
// flags) gives no result that depends on it: the section's result fields empty, but for another
// eye's or another lens's own; the field shows its message where the framework shows it (its
// group's info line, or its own) once it is left, in live sections not while it is typed. A
// sphere alone needs neither cylinder nor axis. The computations' own cases are in
// tests/app/uOptometryTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "fmx/base/uTifmxEdit.Style.h"
#include "tests/app/window/LumetrixWindowTestSupport.h"

namespace lumetrixtest {
namespace {

using TInputs = std::vector<std::pair<const char16_t*, String>>;

// One section: the inputs of a prescription it computes, in the order they are typed, its result
// fields and what they show for those inputs; and, for an input that not every result depends
// on, what the results show while it is refused (every other refused input empties them all).
struct TSection {
  const char* Name;
  bool Live;
  TInputs Inputs;
  std::vector<const char16_t*> Results;
  const char* Computed;
  std::map<String, const char*> WhileRefused = {};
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
         {u"edtET_ET1", u"edtET_ET2", u"edtET_ET3"}, "4.50 | 5.08 | ",
         {{u"edtET_CT1", " | 5.08 | "}, {u"edtET_ri1", " | 5.08 | "}, {u"edtET_CT2", "4.50 |  | "},
          {u"edtET_ri2", "4.50 |  | "}}},
        {"Bicentric grind", false,
         {{u"edtSphOD", u"-2"}, {u"edtCylOD", u"-1"}, {u"edtAxisOD", u"45"}, {u"edtSphOS", u"-5"},
          {u"edtCylOS", u"0"}, {u"edtAxisOS", u"180"}, {u"edtBG_Distance", u"10"}, {u"edtBG_Convergence", u"2"}},
         {u"edtBG_R_TVP", u"edtBG_L_TVP", u"edtBG_Final"}, "2.60 BD | 5.00 BD | 2.40",
         {{u"edtSphOD", " | 5.00 BD | "}, {u"edtCylOD", " | 5.00 BD | "}, {u"edtAxisOD", " | 5.00 BD | "},
          {u"edtSphOS", "2.60 BD |  | "}, {u"edtCylOS", "2.60 BD |  | "}, {u"edtAxisOS", "2.60 BD |  | "}}},
        {"Spectacle magnification", false,
         {{u"edtOD_Sph", u"+2"}, {u"edtOD_VD", u"12"}, {u"edtOD_CT", u"3"}, {u"edtOD_N", u"1.5"}, {u"edtOD_BC", u"6"},
          {u"edtOS_Sph", u"-2"}, {u"edtOS_VD", u"12"}, {u"edtOS_CT", u"2"}, {u"edtOS_N", u"1.5"}, {u"edtOS_BC", u"4"}},
         {u"edtOD_Spec", u"edtOS_Spec", u"edtDiff"}, "104.1% | 97.8% | 6.33%",
         {{u"edtOD_Sph", " | 97.8% | "}, {u"edtOD_VD", " | 97.8% | "}, {u"edtOD_CT", " | 97.8% | "},
          {u"edtOD_N", " | 97.8% | "}, {u"edtOD_BC", " | 97.8% | "}, {u"edtOS_Sph", "104.1% |  | "},
          {u"edtOS_VD", "104.1% |  | "}, {u"edtOS_CT", "104.1% |  | "}, {u"edtOS_N", "104.1% |  | "},
          {u"edtOS_BC", "104.1% |  | "}}},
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
  // What the section's results show while aInput is refused.
  static std::string WhileRefused(const TSection& aSection, const String& aInput) {
    const auto partial = aSection.WhileRefused.find(aInput);
    return partial != aSection.WhileRefused.end() ? partial->second : Nothing(aSection.Results.size());
  }
  static const TSection& SectionNamed(const std::string& aName) {
    static const std::vector<TSection> sections = Sections();
    for (const TSection& section : sections)
      if (aName == section.Name) return section;
    throw std::runtime_error("no section " + aName);
  }
  // The section that aField is an input of.
  static const TSection& SectionOfInput(const String& aField) {
    static const std::vector<TSection> sections = Sections();
    for (const TSection& section : sections)
      for (const auto& input : section.Inputs)
        if (aField == input.first) return section;
    throw std::runtime_error("no section has the input " + ToUtf8(aField));
  }
  // Types aText into aField of the section, whose own prescription is typed, and leaves it:
  // while it is typed (live sections) and once it is left, the results show what they show
  // while the input is refused, and the field shows aMessage; typed back, the section computes
  // its prescription again and the message goes.
  void ExpectRefused(const TSection& aSection, const String& aField, const String& aText, const std::string& aMessage) {
    SCOPED_TRACE(ToUtf8(aField) + " typed " + ToUtf8(aText.size() > 12 ? aText.substr(0, 12) + u"..." : aText));
    TifmxEdit& field = Find(aField);
    const String shown = field.Text();
    const std::string refused = WhileRefused(aSection, aField);
    TypeInto(aField, aText);
    if (aSection.Live) {
      // At once, while it is typed; the message waits for the field to be left.
      EXPECT_EQ(Texts(aSection.Results), refused) << "while it is typed";
      EXPECT_EQ(Issues(aField), "");
    }
    ui->Tab();
    EXPECT_EQ(Texts(aSection.Results), refused);
    EXPECT_EQ(Issues(aField), aMessage);
    EXPECT_EQ(Shown(aField), Expected(FromUtf8(aMessage), field));
    Fill(aField, shown);
    EXPECT_EQ(Texts(aSection.Results), aSection.Computed);
    EXPECT_EQ(Issues(aField), "");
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

TEST_F(LumetrixInputReadingTest, ATextThatIsNoNumberOfItsFieldEmptiesEveryResultThatDependsOnIt) {
  // "12.3.4" loses its points in an axis field, "180.5" its point: 1234 and 1805 are out of range.
  const std::vector<String> numberTexts = {u"--", u"-", u".", u"12.3.4", kPastADouble};
  const std::vector<String> axisTexts = {u"--", u"-", u"12.3.4", u"180.5", u"200", u"-5"};
  for (const TSection& section : Sections()) {
    SCOPED_TRACE(section.Name);
    FillAll(section.Inputs);
    ASSERT_EQ(Texts(section.Results), section.Computed);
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
          EXPECT_EQ(Texts(section.Results), WhileRefused(section, name));
          EXPECT_EQ(Issues(name), "");
        }
        ui->Tab();
        EXPECT_EQ(Texts(section.Results), WhileRefused(section, name));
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
  } cases[] = {
      {u"edtSphORL1", "Sphere Invalid Sphere Value"}, {u"edtCylORL2", "Cyl Invalid Cylinder Value"},
      {u"edtAxisPlus", "Axis Invalid Axis"},          {u"edtCylPlus", "Cyl Invalid Value"},
      {u"edtRefractiveIndex", "Invalid Value"},       {u"edtBG_Distance", "Invalid Value"},
      {u"edtCylOD", "Cyl Invalid Cylinder Value"},    {u"edtOS_VD", "Invalid Value"},
  };
  for (const TSection& section : Sections()) FillAll(section.Inputs);
  ui->Platform().SetClipboardText(k5000Digits);
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Field));
    const TSection& section = SectionOfInput(c.Field);
    const String left = Find(c.Field).Text();
    Enter(c.Field);
    ui->Press(fmx::Word(u'V'), {fmx::ssCtrl});
    ASSERT_EQ(Text(c.Field).size(), 5000u);
    ui->Tab();
    EXPECT_EQ(Texts(section.Results), WhileRefused(section, c.Field));
    EXPECT_EQ(Shown(c.Field), c.Message);
    EXPECT_EQ(Text(c.Field).size(), 5000u);
    Fill(c.Field, left);
    EXPECT_EQ(Texts(section.Results), section.Computed);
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

// --- Values the format flags, and values out of their range ---------------------------------------

TEST_F(LumetrixInputReadingTest, AValueTheFormatFlagsGivesNoResultThatDependsOnIt) {
  const struct {
    const char16_t* Field;
    String Typed;
    const char* Message;
  } cases[] = {
      // The sphere's shorthand: 1308 is 13.08, no eighth.
      {u"edtSphPlus", u"1308", "Invalid Sphere - Not a Multiple of 1/8"},
      {u"edtSphORL1", u"99999", "Invalid Sphere - Not a Multiple of 1/8"},
      {u"edtSphORL2", u"1308", "Invalid Sphere - Not a Multiple of 1/8"},
      {u"edtSphSP", u"-10.1", "Invalid Sphere - Not a Multiple of 1/8"},
      {u"edtET_SE", u"-4.1", "Invalid Sphere - Not a Multiple of 1/8"},
      {u"edtOS_Sph", u"-2.1", "Invalid Sphere - Not a Multiple of 1/8"},
      {u"edtSphOD", u"1308", "Invalid Sphere - Not a Multiple of 1/8"},
      // A plus cylinder where every cylinder is a minus one: the over-refraction used to count
      // +0.50 as -0.50, the vertex and the bicentric sections as it stood.
      {u"edtCylORL2", u"+0.25", "Invalid Cylinder - Cannot be > 0"},
      {u"edtCylORL1", u"+0.50", "Invalid Cylinder - Cannot be > 0"},
      {u"edtSVCCylSP", u"+1.00", "Invalid Cylinder - Cannot be > 0"},
      {u"edtCylOD", u"+1.25", "Invalid Cylinder - Cannot be > 0"},
      // A minus cylinder typed without its sign, and no eighth.
      {u"edtSVCCylSP", u"2.1", "Invalid Cylinder - Not a Multiple of 1/8"},
  };
  for (const TSection& section : Sections()) FillAll(section.Inputs);
  for (const auto& c : cases) {
    const TSection& section = SectionOfInput(c.Field);
    SCOPED_TRACE(section.Name);
    ExpectRefused(section, c.Field, c.Typed, c.Message);
    EXPECT_TRUE(MessageBoxes().empty());
  }
}

TEST_F(LumetrixInputReadingTest, AValueOutsideItsInputsRangeGivesNoResultThatDependsOnIt) {
  const std::string aboveZero = "Invalid Value Must Be > 0", zeroOrMore = "Invalid Value Must Be >= 0",
                    aboveOne = "Invalid Value Must Be > 1";
  const struct {
    const char16_t* Field;
    std::vector<String> Typed;
    const std::string& Message;
  } cases[] = {
      {u"edtRefractiveIndex", {u"0", u"1", u"0.5"}, aboveOne},
      {u"edtSVCVertexDistanceStart", {u"-5"}, zeroOrMore},
      {u"edtSVCVertexDistanceEnd", {u"-0.5"}, zeroOrMore},
      {u"edtET_Dist", {u"0", u"-25"}, aboveZero},
      {u"edtET_CT1", {u"0", u"-2"}, aboveZero},
      {u"edtET_ri1", {u"0.5", u"1"}, aboveOne},
      {u"edtET_CT2", {u"0"}, aboveZero},
      {u"edtET_ri2", {u"0"}, aboveOne},
      {u"edtBG_Convergence", {u"-2"}, zeroOrMore},
      {u"edtOD_VD", {u"-12"}, zeroOrMore},
      {u"edtOS_VD", {u"-0.1"}, zeroOrMore},
      {u"edtOD_CT", {u"0"}, aboveZero},
      {u"edtOS_CT", {u"-3"}, aboveZero},
      {u"edtOD_N", {u"0", u"1"}, aboveOne},
      {u"edtOS_N", {u"0.9"}, aboveOne},
  };
  for (const TSection& section : Sections()) FillAll(section.Inputs);
  for (const auto& c : cases) {
    const TSection& section = SectionOfInput(c.Field);
    SCOPED_TRACE(section.Name);
    for (const String& text : c.Typed) ExpectRefused(section, c.Field, text, c.Message);
  }
}

TEST_F(LumetrixInputReadingTest, AKeratometerReadingOrRadiusAtOrBelowZeroEmptiesTheOtherWithItsMessage) {
  for (const char16_t* name : {u"edtKReading", u"edtRadiusofCurvature"}) {
    const String other = String(name) == u"edtKReading" ? u"edtRadiusofCurvature" : u"edtKReading";
    for (const String& text : {String(u"-7"), String(u"0"), String(u"-44.00")}) {
      SCOPED_TRACE(ToUtf8(name) + " " + ToUtf8(text));
      Fill(name, u"44");
      ASSERT_EQ(Text(other), "7.67");
      TypeInto(name, text);
      EXPECT_EQ(Text(other), "");
      ui->Tab();
      EXPECT_EQ(Text(other), "");
      EXPECT_EQ(Shown(name), "Invalid Value Must Be > 0");
    }
  }
}

TEST_F(LumetrixInputReadingTest, TheEdgesOfARangeAndTheSignedDistancesCompute) {
  const struct {
    const char* Why;
    const char* Section;
    TInputs Changed;
    const char* Computed;
  } cases[] = {
      {"a lens on the cornea", "Spectacle magnification", {{u"edtOD_VD", u"0"}}, "101.6% | 97.8% | 3.82%"},
      {"a concave front", "Spectacle magnification", {{u"edtOS_BC", u"-2"}}, "104.1% | 97.0% | 7.11%"},
      {"no convergence", "Bicentric grind", {{u"edtBG_Convergence", u"0"}}, "2.50 BD | 5.00 BD | 2.50"},
      {"a reading level above the centre", "Bicentric grind", {{u"edtBG_Distance", u"-10"}},
       "2.40 BU | 5.00 BU | 2.60"},
      {"back to the spectacle plane", "Vertex, one distance", {{u"edtVertexDistance", u"-12"}},
       "-11.36 | -2.66 | 180"},
      {"to the cornea from 0", "Vertex, start and end",
       {{u"edtSVCVertexDistanceStart", u"0"}, {u"edtSVCVertexDistanceEnd", u"12"}}, "-11.36 | -2.66 | 180"},
      {"a concave lens clock reading", "Lens clock", {{u"edtMeasuredCurve", u"-6"}}, "-5.64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    const TSection& section = SectionNamed(c.Section);
    FillAll(section.Inputs);
    FillAll(c.Changed);
    EXPECT_EQ(Texts(section.Results), c.Computed);
    for (const auto& input : c.Changed) EXPECT_EQ(Issues(input.first), "") << ToUtf8(input.first);
  }
}

// --- The decimal comma -------------------------------------------------------------------------------

TEST_F(LumetrixInputReadingTest, ADecimalCommaTypedOrPastedIsTheDecimalPoint) {
  // Each value typed with commas computes what it computes with points, and the field shows the
  // points; they used to run the digits together (-8,00 read -800.00) or drop the comma.
  const struct {
    const char* Section;
    TInputs WithCommas;
  } cases[] = {
      {"Vertex, start and end", {{u"edtSVCSphSP", u"-8,00"}, {u"edtSVCCylSP", u"-1,00"}, {u"edtSVCAxisSP", u"90"}}},
      {"Positive/Negative Cyl", {{u"edtSphPlus", u"-2,25"}, {u"edtCylPlus", u"+1,00"}, {u"edtAxisPlus", u"90"}}},
      {"Over Rx", {{u"edtSphORL1", u"-2,00"}, {u"edtCylORL1", u"-0,75"}}},
      {"Lens clock", {{u"edtMeasuredCurve", u"6,25"}, {u"edtRefractiveIndex", u"1,498"}}},
      {"Edge thickness", {{u"edtET_Dist", u"25,5"}, {u"edtET_CT1", u"2,2"}, {u"edtET_ri2", u"1,586"}}},
      {"Bicentric grind", {{u"edtBG_Distance", u"10,5"}, {u"edtBG_Convergence", u"2,5"}}},
      {"Spectacle magnification", {{u"edtOD_VD", u"13,5"}, {u"edtOD_N", u"1,6"}, {u"edtOS_BC", u"4,25"}}},
      {"Vertex, one distance", {{u"edtVertexDistance", u"13,5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    const TSection& section = SectionNamed(c.Section);
    for (const bool pasted : {false, true}) {
      SCOPED_TRACE(pasted ? "pasted" : "typed");
      FillAll(section.Inputs);
      TInputs withPoints;
      for (const auto& [name, text] : c.WithCommas) {
        String points = text;
        std::replace(points.begin(), points.end(), u',', u'.');
        withPoints.push_back({name, points});
      }
      FillAll(withPoints);
      const std::string computed = Texts(section.Results);
      std::vector<std::string> shown;
      for (const auto& input : c.WithCommas) shown.push_back(Text(input.first));
      ASSERT_NE(computed, Nothing(section.Results.size()));
      FillAll(section.Inputs);
      for (const auto& [name, text] : c.WithCommas) {
        if (pasted) {
          ui->Platform().SetClipboardText(text);
          Enter(name);
          ui->Press(fmx::Word(u'V'), {fmx::ssCtrl});
        } else {
          TypeInto(name, text);
        }
        EXPECT_EQ(Find(name).Text().find(u','), String::npos) << ToUtf8(name) << " shows " << Text(name);
        ui->Tab();
      }
      EXPECT_EQ(Texts(section.Results), computed);
      for (size_t i = 0; i < c.WithCommas.size(); ++i) {
        EXPECT_EQ(Text(c.WithCommas[i].first), shown[i]);
        EXPECT_EQ(Issues(c.WithCommas[i].first), "") << ToUtf8(c.WithCommas[i].first);
      }
    }
  }
}

TEST_F(LumetrixInputReadingTest, ASecondDecimalMarkIsNoNumber) {
  for (const TSection& section : Sections()) FillAll(section.Inputs);
  for (const char16_t* field : {u"edtKReading", u"edtSphORL1", u"edtET_Dist", u"edtOD_N", u"edtRefractiveIndex"})
    for (const String text : {u"1,2,3", u"1.2,3", u"1,2.3"}) {
      if (String(field) == u"edtKReading") {
        Fill(field, text);
        EXPECT_EQ(Text(u"edtRadiusofCurvature"), "");
        EXPECT_EQ(Shown(field), "Invalid Value");
        Fill(field, u"44");
        continue;
      }
      const TSection& section = SectionOfInput(field);
      ExpectRefused(section, field, text,
                    ToUtf8(NoNumberMessage(Find(field).GetiFMTType())));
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
