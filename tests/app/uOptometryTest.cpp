#include "app/uOptometry.h"

#include <gtest/gtest.h>

#include "base/utils/iTypes.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFloatFormat.h"
#include "tests/support/ErrorText.h"

namespace {

std::string Show(const String& s) { return ToUtf8(s.size() > 24 ? s.substr(0, 12) + u"..." : s); }
std::string Show(const TRxTexts& rx) { return Show(rx.Sph) + " / " + Show(rx.Cyl) + " x " + Show(rx.Axis); }

const String k5000Digits(5000, u'9');
const String k300Digits(300, u'9');

// --- Reading an input ----------------------------------------------------------------------------

std::string Show(const TInput& in) {
  switch (in.State) {
    case TInputState::Missing: return "missing";
    case TInputState::Refused: return "refused";
    case TInputState::Number: return ToUtf8(FloatToStr(in.Value));
  }
  return "?";
}

TEST(ReadInput, ReadsEachTextAsItsFieldsFormatReadsIt) {
  struct Case {
    String text;
    TFmtType format;
    const char* read;
    TInputRange range = TInputRange::AnyNumber;
  };
  const Case cases[] = {
      // The format's shorthand and its display.
      {u"125", fmtSPHERE, "1.25"},
      {u"1.125", fmtSPHERE, "1.13"},  // as the field shows it once left
      {u"Plano", fmtSPHERE, "0"},
      {u"abc", fmtSPHERE, "0"},  // the format's Plano
      {u"+", fmtSPHERE, "0"},
      // A minus cylinder typed without its sign.
      {u"0.5", fmtCYLNEG, "-0.5"},
      {u"1.25", fmtCYLNEG, "-1.25"},
      {u"125", fmtCYLNEG, "-1.25"},
      {u"Sph", fmtCYLNEG, "0"},
      {u"-125", fmtCYL, "-1.25"},
      {u"+1.00", fmtCYL, "refused"},  // no plus cylinders in the minus-cylinder convention
      {u"0", fmtAXIS, "180"},
      {u"90", fmtAXIS, "90"},
      {u"44.125", fmtF2, "44.13"},
      {u"0.001", fmtF2, "0"},
      {u"1.4986", fmtF3, "1.499"},
      {u"7.25", fmtF1, "7.3"},
      {u"abc", fmtF2, "0"},
      {u"12.0", fmtFLOAT, "12"},
      {u".5", fmtFLOAT, "0.5"},
      {u"1.5e-3", fmtFLOAT, "0.0015"},
      {u"12 mm", fmtFLOAT, "12"},
      {u"", fmtSPHERE, "missing"},
      {u"", fmtAXIS, "missing"},
      {u"", fmtFLOAT, "missing"},
      {u"", fmtFLOAT, "missing", TInputRange::AboveOne},
      // What the format flags is refused as its message shows: no eighth (1308 is 13.08), a plus
      // cylinder in a minus-cylinder field.
      {u"1308", fmtSPHERE, "refused"},
      {u"99999", fmtSPHERE, "refused"},
      {u"0.1", fmtSPHERE, "refused"},
      {u"1.3", fmtCYLNEG, "refused"},
      {u"130", fmtCYL, "refused"},
      {u"+0.5", fmtCYLNEG, "refused"},
      // The sphere words, which are no power.
      {u"Sup", fmtSPHERE, "refused"},
      {u"Bal", fmtSPHERE, "refused"},
      {u"888", fmtSPHERE, "refused"},  // 8.88 is Sup
      // No number of the format.
      {u"180.5", fmtAXIS, "refused"},
      {u"1805", fmtAXIS, "refused"},
      {u"200", fmtAXIS, "refused"},
      {u"-5", fmtAXIS, "refused"},
      {u"x", fmtAXIS, "refused"},
      {u"1e308", fmtSPHERE, "refused"},
      {k300Digits, fmtSPHERE, "refused"},  // the format alone would make it +1298.00
      {k300Digits, fmtF2, "refused"},      // and 1E300, which it reads as 1300
      {u"1000000000000", fmtFLOAT, "refused"},
      {u"1e-310", fmtF2, "refused"},  // the "e" does not count, and "1-310" is no number
      // Ranges, at their bounds and as the format reads the text (0.001 in two decimals is 0).
      {u"0.01", fmtF2, "0.01", TInputRange::AboveZero},
      {u"0", fmtF2, "refused", TInputRange::AboveZero},
      {u"0.001", fmtF2, "refused", TInputRange::AboveZero},
      {u"-7", fmtF2, "refused", TInputRange::AboveZero},
      {u"0", fmtFLOAT, "0", TInputRange::ZeroOrMore},
      {u"-5", fmtFLOAT, "refused", TInputRange::ZeroOrMore},
      {u"-0.1", fmtF1, "refused", TInputRange::ZeroOrMore},
      {u"1.001", fmtFLOAT, "1.001", TInputRange::AboveOne},
      {u"1", fmtFLOAT, "refused", TInputRange::AboveOne},
      {u"1.0004", fmtF3, "refused", TInputRange::AboveOne},  // shown as 1.000
      {u"0.5", fmtFLOAT, "refused", TInputRange::AboveOne},
      {u"-2", fmtFLOAT, "-2", TInputRange::AnyNumber},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(ReadInput(c.text, c.format, c.range)), c.read)
        << Show(c.text) << " as " << ToUtf8(FmtTypeName(c.format)) << " in range " << int(c.range);
  // The texts that are no number in any of the calculator's formats.
  for (const String& text : {String(u"--"), String(u"-"), String(u"."), String(u"12.3.4"), String(u"-."),
                             String(u"+-+-.."), k5000Digits})
    for (const TFmtType format : {fmtSPHERE, fmtCYL, fmtCYLNEG, fmtAXIS, fmtF1, fmtF2, fmtF3, fmtFLOAT})
      EXPECT_EQ(Show(ReadInput(text, format)), "refused") << Show(text) << " as " << ToUtf8(FmtTypeName(format));
}

TEST(ReadInput, TheValidationStepNamesARangeAsTheComputationsReadIt) {
  struct Case {
    String text;
    TFmtType format;
    TInputRange range;
    const char* message;  // empty: none from this step
  };
  const Case cases[] = {
      {u"-7", fmtF2, TInputRange::AboveZero, "Invalid Value Must Be > 0"},
      {u"0", fmtFLOAT, TInputRange::AboveZero, "Invalid Value Must Be > 0"},
      {u"-12", fmtF1, TInputRange::ZeroOrMore, "Invalid Value Must Be >= 0"},
      {u"0.5", fmtF3, TInputRange::AboveOne, "Invalid Value Must Be > 1"},
      {u"1", fmtFLOAT, TInputRange::AboveOne, "Invalid Value Must Be > 1"},
      // No number says so first.
      {u"--", fmtFLOAT, TInputRange::AboveOne, "Invalid Value"},
      // In range, empty, or a range that is any number.
      {u"1.5", fmtFLOAT, TInputRange::AboveOne, ""},
      {u"0", fmtFLOAT, TInputRange::ZeroOrMore, ""},
      {u"", fmtFLOAT, TInputRange::AboveZero, ""},
      {u"-5", fmtFLOAT, TInputRange::AnyNumber, ""},
  };
  for (const auto& c : cases) {
    const std::optional<String> message = InputMessage(c.text, c.format, c.range);
    EXPECT_EQ(message ? ToUtf8(*message) : "", c.message) << Show(c.text) << " as " << ToUtf8(FmtTypeName(c.format));
    // The computations refuse exactly what the field's message names.
    if (message) {
      EXPECT_EQ(Show(ReadInput(c.text, c.format, c.range)), "refused") << Show(c.text);
    }
  }
}

TEST(ReadInput, TheValidationStepNamesWhatTheFormatWouldPassOn) {
  struct Case {
    String text;
    TFmtType format;
    const char* message;  // empty: the format itself says what is wrong, if anything
  };
  const Case cases[] = {
      {u"--", fmtF2, "Invalid Value"},
      {u"12.3.4", fmtF3, "Invalid Value"},
      {k5000Digits, fmtF1, "Invalid Value"},
      {k300Digits, fmtF2, "Invalid Value"},
      {u"--", fmtFLOAT, "Invalid Value"},
      {u".", fmtFLOAT, "Invalid Value"},
      {u"12.3.4", fmtFLOAT, "Invalid Value"},
      {k5000Digits, fmtFLOAT, "Invalid Value"},
      {k300Digits, fmtSPHERE, "Invalid Sphere Value"},
      {u"1e308", fmtSPHERE, "Invalid Sphere Value"},
      {k300Digits, fmtCYLNEG, "Invalid Cylinder Value"},
      // The sphere, cylinder and axis formats name these themselves.
      {u"--", fmtSPHERE, ""},
      {u"12.3.4", fmtCYL, ""},
      {k5000Digits, fmtSPHERE, ""},
      {u"200", fmtAXIS, ""},
      // Numbers.
      {u"1.5", fmtF2, ""},
      {u"abc", fmtF2, ""},
      {u"1.5e-3", fmtFLOAT, ""},
      {u"12 mm", fmtFLOAT, ""},
      {u"1308", fmtSPHERE, ""},
      {u"", fmtF2, ""},
  };
  for (const auto& c : cases) {
    const std::optional<String> message = UnreadableNumberMessage(c.text, c.format);
    EXPECT_EQ(message ? ToUtf8(*message) : "", c.message) << Show(c.text) << " as " << ToUtf8(FmtTypeName(c.format));
  }
}

// --- Keratometer reading and radius ------------------------------------------------------------

TEST(Keratometer, ConvertsEitherWayWithTheSameConstant) {
  struct Case {
    const char16_t* text;
    const char16_t* other;
  };
  const Case cases[] = {
      {u"44.00", u"7.67"}, {u"7.5", u"45.00"}, {u"+42.25", u"7.99"}, {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(RadiusFromKReading(c.text)), Show(c.other)) << Show(c.text);
    EXPECT_EQ(Show(KReadingFromRadius(c.text)), Show(c.other)) << Show(c.text);
  }
}

TEST(Keratometer, AValueThatReadsAtOrBelowZeroEmptiesTheOtherFieldWithoutAnError) {
  // "-" and "." are what a field holds while a number is being typed; no cornea has a reading or
  // a radius of 0 or below.
  for (const char16_t* text : {u"0", u"0.00", u"-0", u"-", u".", u"abc", u"-44", u"-0.5", u"-7"}) {
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EXPECT_EQ(Show(RadiusFromKReading(text)), ""); })), "(no error)")
        << Show(text);
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EXPECT_EQ(Show(KReadingFromRadius(text)), ""); })), "(no error)")
        << Show(text);
  }
  // Close to 0 is not 0: the value still converts, as the two-decimal field shows it.
  EXPECT_EQ(Show(RadiusFromKReading(u"0.01")), "33750.00");
  EXPECT_EQ(Show(RadiusFromKReading(u"0.001")), "");
}

TEST(Keratometer, ATextThatHoldsNoNumberEmptiesTheOtherFieldWithoutAnError) {
  for (const String& text :
       {String(u"--"), String(u"12.3.4"), String(u"-."), String(u"1e-310"), k5000Digits, k300Digits}) {
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EXPECT_EQ(Show(RadiusFromKReading(text)), ""); })), "(no error)")
        << Show(text);
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EXPECT_EQ(Show(KReadingFromRadius(text)), ""); })), "(no error)")
        << Show(text);
  }
}

// --- Cylinder transposition --------------------------------------------------------------------

TEST(Transposition, ParseRxWorksInTenThousandthsAndTransposeRxTurnsTheAxis) {
  EXPECT_EQ(ParseRx({u"+1.25", u"-0.5", u"10"}), (TRxValue{12500, -5000, 10}));
  // Read as the fields' formats read them: Plano and Sph are 0, so is a word in the two-decimal
  // cylinder field; a sphere as the field shows it, 1300 by the sphere's shorthand, an axis of 0
  // as 180; an empty text reads 0.
  EXPECT_EQ(ParseRx({u"Plano", u"Sph", u"12"}), (TRxValue{0, 0, 12}));
  EXPECT_EQ(ParseRx({u"-0.125", u"abc", u"0"}), (TRxValue{-1300, 0, 180}));
  EXPECT_EQ(ParseRx({u"1300", u"-1", u""}), (TRxValue{130000, -10000, 0}));
  // Nothing for a text that holds no number, an axis the format refuses, and a sphere it flags
  // (1308 is 13.08, no eighth).
  for (const TRxTexts& rx : {TRxTexts{u"--", u"-1", u"10"}, TRxTexts{u"+1", u"12.3.4", u"10"},
                             TRxTexts{u"+1", u"-1", u"12.5"}, TRxTexts{u"+1", u"-1", u"181"},
                             TRxTexts{u"1e300", u"0", u"0"}, TRxTexts{u"Sup", u"", u""},
                             TRxTexts{u"1308", u"-1", u""}})
    EXPECT_FALSE(ParseRx(rx)) << Show(rx);

  struct Case {
    int axis, transposed;
  };
  for (const Case c : {Case{0, 90}, Case{10, 100}, Case{90, 180}, Case{91, 1}, Case{180, 90}}) {
    EXPECT_EQ(TransposeRx({12500, -5000, c.axis}), (TRxValue{7500, 5000, c.transposed})) << c.axis;
  }
}

TEST(Transposition, GivesTheOtherFormAndLabelsEachGroupByItsCylinder) {
  struct Case {
    TRxTexts source;
    TRxTexts target;
    const char16_t* sourcePrompt;
    const char16_t* targetPrompt;
  };
  const String positive = u"Positive Cylinder Form", negative = u"Negative Cylinder Form";
  const Case cases[] = {
      {{u"+1.00", u"-2.00", u"10"}, {u"-1.00", u"+2.00", u"100"}, negative.c_str(), positive.c_str()},
      {{u"-1.00", u"2.00", u"100"}, {u"+1.00", u"-2.00", u"010"}, positive.c_str(), negative.c_str()},
      {{u"+1.00", u"-2.00", u"90"}, {u"-1.00", u"+2.00", u"180"}, negative.c_str(), positive.c_str()},
      {{u"+1.00", u"-2.00", u"180"}, {u"-1.00", u"+2.00", u"090"}, negative.c_str(), positive.c_str()},
      {{u"+2.00", u"-2.00", u"45"}, {u"Plano", u"+2.00", u"135"}, negative.c_str(), positive.c_str()},
      // No cylinder is not a positive one.
      {{u"+0.25", u"Sph", u"0"}, {u"+0.25", u"+0.00", u"090"}, positive.c_str(), negative.c_str()},
      {{u"abc", u"-1.00", u"90"}, {u"-1.00", u"+1.00", u"180"}, negative.c_str(), positive.c_str()},
      // A sphere alone: no cylinder, and an axis only when one is typed.
      {{u"+1.00", u"", u""}, {u"+1.00", u"+0.00", u""}, positive.c_str(), negative.c_str()},
      {{u"-2.50", u"0", u""}, {u"-2.50", u"+0.00", u""}, positive.c_str(), negative.c_str()},
      {{u"+1.00", u"Sph", u"45"}, {u"+1.00", u"+0.00", u"135"}, positive.c_str(), negative.c_str()},
      // The sphere's shorthand: 1300 is 13.00.
      {{u"1300", u"-1.00", u"10"}, {u"+12.00", u"+1.00", u"100"}, negative.c_str(), positive.c_str()},
  };
  for (const auto& c : cases) {
    const std::optional<TTransposition> t = TransposedRx(c.source);
    ASSERT_TRUE(t) << Show(c.source);
    EXPECT_EQ(Show(t->Target), Show(c.target)) << Show(c.source);
    EXPECT_EQ(Show(t->SourcePrompt), Show(c.sourcePrompt)) << Show(c.source);
    EXPECT_EQ(Show(t->TargetPrompt), Show(c.targetPrompt)) << Show(c.source);
  }
}

TEST(Transposition, NothingWithoutASphereForACylinderWithoutAnAxisOrForATextThatIsNoNumber) {
  for (const TRxTexts& source :
       {TRxTexts{u"", u"-2.00", u"10"}, TRxTexts{u"+1.00", u"-2.00", u""}, TRxTexts{}, TRxTexts{u"--", u"", u""},
        TRxTexts{u"+1.00", u"-2.00", u"180.5"}, TRxTexts{u"+1.00", u"-2.00", u"1805"},
        TRxTexts{u"+1.00", u"-2.00", u"200"}, TRxTexts{u"+1.00", u"-2.00", u"-5"},
        TRxTexts{u"+1.00", u"12.3.4", u"10"}, TRxTexts{u"+1.00", u"", u"200"}, TRxTexts{u"Bal", u"", u""},
        TRxTexts{u"1308", u"-1.00", u"10"}, TRxTexts{u"+0.10", u"Sph", u"0"}})
    EXPECT_FALSE(TransposedRx(source)) << Show(source);
}

TEST(Transposition, CylinderExitShowsTheSignedValue) {
  struct Case {
    const char16_t* text;
    const char16_t* shown;
  };
  for (const Case c : {Case{u"2", u"+2.00"}, Case{u"1.25", u"+1.25"}, Case{u"-.5", u"-0.50"},
                       Case{u"Sph", u"+0.00"}, Case{u"-0.001", u"+0.00"}, Case{u"abc", u"+0.00"}}) {
    const std::optional<String> shown = CylinderExitText(c.text, fmtF2);
    ASSERT_TRUE(shown) << Show(c.text);
    EXPECT_EQ(Show(*shown), Show(c.shown)) << Show(c.text);
  }
  // The over-refraction's minus cylinders: a typed 1.25 is -1.25.
  for (const Case c : {Case{u"0.5", u"-0.50"}, Case{u"1.25", u"-1.25"}, Case{u"Sph", u"+0.00"}}) {
    const std::optional<String> shown = CylinderExitText(c.text, fmtCYLNEG);
    ASSERT_TRUE(shown) << Show(c.text);
    EXPECT_EQ(Show(*shown), Show(c.shown)) << Show(c.text);
  }
  EXPECT_FALSE(CylinderExitText(u"", fmtF2)) << "an empty field is left empty";
  // A text that holds no number stays as typed, with its message; it never becomes +0.00.
  for (const String& text : {String(u"--"), String(u"-"), String(u"."), String(u"12.3.4"), k5000Digits}) {
    EXPECT_FALSE(CylinderExitText(text, fmtF2)) << Show(text);
    EXPECT_FALSE(CylinderExitText(text, fmtCYLNEG)) << Show(text);
  }
  // So does one the format flags: a plus cylinder where every cylinder is minus, no eighth.
  for (const char16_t* text : {u"+0.5", u"1.3"}) EXPECT_FALSE(CylinderExitText(text, fmtCYLNEG)) << Show(text);
}

// --- Lens clock --------------------------------------------------------------------------------

TEST(LensClock, GivesTheTruePowerOrNothing) {
  struct Case {
    const char16_t* measured;
    const char16_t* index;
    const char16_t* power;
  };
  const Case cases[] = {
      {u"6.00", u"1.498", u"5.64"},
      {u"-6.00", u"1.498", u"-5.64"},
      {u"6", u"1.53", u"6.00"},
      {u"+4.25", u"1.6", u"4.81"},
      // As the fields' formats read them: "abc" is 0.00 to the two-decimal curve, 1.5x is 1.500
      // to the three-decimal index.
      {u"abc", u"1.5", u"0.00"},
      {u"6.00", u"1.5x", u"5.66"},
      {u"Plano", u"1.5", u"0.00"},
      // A text that holds no number gives nothing.
      {u"--", u"1.5", u""},
      {u"-", u"1.5", u""},
      {u".", u"1.5", u""},
      {u"6.00", u"12.3.4", u""},
      {u"6.00", k5000Digits.c_str(), u""},
      {u"1000000000000000", u"1.53", u""},
      {u"", u"1.5", u""},
      {u"6.00", u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(TrueSurfacePower(c.measured, c.index)), Show(c.power)) << Show(c.measured) << " " << Show(c.index);
}

// --- Vertex distance ---------------------------------------------------------------------------

struct VertexCase {
  TRxTexts spectacle;
  const char16_t* distance;
  TRxTexts corneal;
};

TEST(SignedVertex, MovesTheRxByTheDistanceEitherWay) {
  const VertexCase cases[] = {
      {{u"-10.00", u"", u""}, u"12", {u"-8.93", u"0.00", u""}},
      {{u"-10.00", u"-2.00", u"180"}, u"12", {u"-8.93", u"-1.56", u"180"}},
      {{u"+5.00", u"-1.50", u"090"}, u"12", {u"+5.32", u"-1.67", u"090"}},
      // A negative distance converts back to the spectacle plane.
      {{u"-9.00", u"-1.50", u"45"}, u"-12", {u"-10.09", u"-1.92", u"45"}},
      {{u"+5.00", u"-1.50", u"090"}, u"0", {u"+5.00", u"-1.50", u"090"}},
      // The cylinder is taken over the sphere as shown, so "Plano" counts as 0.
      {{u"Plano", u"-4.00", u"10"}, u"12", {u"Plano", u"-3.82", u"10"}},
      {{u"abc", u"-4.00", u"10"}, u"12", {u"Plano", u"-3.82", u"10"}},
      // The cylinder as its format reads it: a minus cylinder typed without its sign.
      {{u"-10.00", u"2", u"180"}, u"12", {u"-8.93", u"-1.56", u"180"}},
      // A sphere alone needs no axis; one typed is carried over.
      {{u"-10.00", u"Sph", u""}, u"12", {u"-8.93", u"0.00", u""}},
      {{u"-10.00", u"0", u"90"}, u"12", {u"-8.93", u"0.00", u"90"}},
      // Cleared: nothing but the axis, copied as it stands; also for a cylinder without its axis.
      {{u"", u"-2.00", u"180"}, u"12", {u"", u"", u"180"}},
      {{u"-10.00", u"-2.00", u"180"}, u"", {u"", u"", u"180"}},
      {{u"-10.00", u"-2.00", u""}, u"12", {u"", u"", u""}},
      // A text that holds no number, or an axis the format refuses: nothing at all.
      {{u"", u"-2.00", u"18o"}, u"12", {u"", u"", u""}},
      {{u"-10.00", u"-2.00", u"200"}, u"12", {u"", u"", u""}},
      {{u"--", u"-2.00", u"180"}, u"12", {u"", u"", u""}},
      {{u"-10.00", u"12.3.4", u"180"}, u"12", {u"", u"", u""}},
      {{u"-10.00", u"-2.00", u"180"}, u"--", {u"", u"", u""}},
      {{u"-10.00", u"", u"180"}, k5000Digits.c_str(), {u"", u"", u""}},
      {{u"Sup", u"", u"180"}, u"12", {u"", u"", u""}},
      // A sphere or cylinder its format flags: no eighth, a plus cylinder where all are minus.
      {{u"-8.93", u"-1.50", u"45"}, u"12", {u"", u"", u""}},
      {{u"-9.00", u"+1.00", u"90"}, u"12", {u"", u"", u""}},
      // The distance is signed: any number converts.
      {{u"-10.00", u"", u""}, u"-0.5", {u"-10.05", u"0.00", u""}},
  };
  for (const auto& c : cases) {
    TRxTexts out{u"old", u"old", u"old"};
    SignedVertexRx({c.spectacle, c.distance}, out);
    EXPECT_EQ(Show(out), Show(c.corneal)) << Show(c.spectacle) << " at " << Show(c.distance);
  }
}

TEST(StartEndVertex, MovesTheRxFromTheStartToTheEnd) {
  struct Case {
    TRxTexts spectacle;
    const char16_t* start;
    const char16_t* end;
    TRxTexts corneal;
  };
  const Case cases[] = {
      {{u"-10.00", u"", u""}, u"12", u"0", {u"-8.93", u"0.00", u""}},
      {{u"-10.00", u"-2.00", u"180"}, u"14", u"2", {u"-8.93", u"-1.56", u"180"}},
      {{u"+5.00", u"-1.50", u"090"}, u"12.3", u"0.3", {u"+5.32", u"-1.67", u"090"}},
      // Moved away from the eye, the lens takes the opposite correction to one moved toward it.
      {{u"-10.00", u"", u""}, u"0", u"12", {u"-11.36", u"0.00", u""}},
      {{u"-10.00", u"-2.00", u"180"}, u"0", u"12", {u"-11.36", u"-2.66", u"180"}},
      {{u"-6.00", u"-1.00", u"20"}, u"10", u"13", {u"-6.11", u"-1.04", u"20"}},
      {{u"-6.00", u"", u"20"}, u"13", u"10", {u"-5.89", u"0.00", u"20"}},
      {{u"-6.00", u"", u"20"}, u"10.2", u"13.2", {u"-6.11", u"0.00", u"20"}},
      // Equal distances, and any empty one, compute nothing.
      {{u"-10.00", u"-2.00", u"180"}, u"12", u"12.0", {u"", u"", u"180"}},
      {{u"-10.00", u"-2.00", u"180"}, u"", u"0", {u"", u"", u"180"}},
      {{u"-10.00", u"-2.00", u"180"}, u"12", u"", {u"", u"", u"180"}},
      {{u"", u"-2.00", u"180"}, u"12", u"0", {u"", u"", u"180"}},
      // Distances held as singles that differ by less than 1/10,000 mm count as equal.
      {{u"-10.00", u"-2.00", u"180"}, u"12.3", u"12.300001", {u"", u"", u"180"}},
      {{u"-10.00", u"", u"180"}, u"12.300001", u"12.3", {u"", u"", u"180"}},
      // A sphere alone needs no axis; a cylinder does.
      {{u"-10.00", u"Sph", u""}, u"12", u"0", {u"-8.93", u"0.00", u""}},
      {{u"-10.00", u"-2.00", u""}, u"12", u"0", {u"", u"", u""}},
      // A text that holds no number: nothing at all.
      {{u"-10.00", u"-2.00", u"180"}, u".", u"0", {u"", u"", u""}},
      {{u"-10.00", u"-2.00", u"180"}, u"12", u"-", {u"", u"", u""}},
      {{u"12.3.4", u"-2.00", u"180"}, u"12", u"0", {u"", u"", u""}},
      {{u"-10.00", u"-2.00", u"-5"}, u"12", u"0", {u"", u"", u""}},
      // A distance below 0, where no lens can be, and a flagged sphere: nothing at all.
      {{u"-10.00", u"-2.00", u"180"}, u"-5", u"0", {u"", u"", u""}},
      {{u"-10.00", u"-2.00", u"180"}, u"12", u"-0.1", {u"", u"", u""}},
      {{u"-10.1", u"-2.00", u"180"}, u"12", u"0", {u"", u"", u""}},
  };
  for (const auto& c : cases) {
    TRxTexts out{u"old", u"old", u"old"};
    StartEndVertexRx({c.spectacle, c.start, c.end}, out);
    EXPECT_EQ(Show(out), Show(c.corneal)) << Show(c.spectacle) << " from " << Show(c.start) << " to " << Show(c.end);
  }
}

TEST(Vertex, AFocalPointInTheNewPlaneLeavesTheResultsClearedWithoutAnError) {
  // +8.00 has its focal point 125 mm away, +20.00 50 mm: 1 - d F is 0. Through the cylinder's
  // meridian only, the sphere alone would compute: half a prescription is not shown either.
  struct Case {
    TRxTexts spectacle;
    const char16_t* start;
    const char16_t* end;
  };
  const Case cases[] = {
      {{u"+8.00", u"", u"045"}, u"125", u"0"},
      {{u"+20.00", u"-1.00", u"10"}, u"50", u"0"},
      {{u"+20.00", u"", u"10"}, u"62", u"12"},
      {{u"-20.00", u"", u"10"}, u"10", u"60"},
      {{u"+10.00", u"-2.00", u"90"}, u"125", u"0"},
  };
  for (const auto& c : cases) {
    TRxTexts out{u"old", u"old", u"old"};
    EXPECT_EQ(Show(ErrorText<Exception>([&] { StartEndVertexRx({c.spectacle, c.start, c.end}, out); })),
              "(no error)")
        << Show(c.spectacle) << " from " << Show(c.start) << " to " << Show(c.end);
    EXPECT_EQ(Show(out), Show(TRxTexts{u"", u"", c.spectacle.Axis})) << Show(c.spectacle);
  }
  TRxTexts out{u"old", u"old", u"old"};
  EXPECT_EQ(Show(ErrorText<Exception>([&] { SignedVertexRx({{u"+20.00", u"-1.00", u"045"}, u"50"}, out); })),
            "(no error)");
  EXPECT_EQ(Show(out), Show(TRxTexts{u"", u"", u"045"}));
  out = {u"old", u"old", u"old"};
  EXPECT_EQ(Show(ErrorText<Exception>([&] { SignedVertexRx({{u"+10.00", u"-2.00", u"90"}, u"125"}, out); })),
            "(no error)");
  EXPECT_EQ(Show(out), Show(TRxTexts{u"", u"", u"90"}));
  // Next to the focal point the conversion still computes.
  SignedVertexRx({{u"+20.00", u"", u"045"}, u"49"}, out);
  EXPECT_EQ(Show(out), Show(TRxTexts{u"+1000.00", u"0.00", u"045"}));
}

TEST(Vertex, ASphereOrDistancePastAnyLensIsNoNumberAndRaisesNothing) {
  TRxTexts out{u"old", u"old", u"old"};
  EXPECT_EQ(Show(ErrorText<Exception>([&] { SignedVertexRx({{u"1e39", u"", u"90"}, u"12"}, out); })), "(no error)");
  EXPECT_EQ(Show(out), Show(TRxTexts{}));
  out = {u"old", u"old", u"old"};
  EXPECT_EQ(Show(ErrorText<Exception>([&] { StartEndVertexRx({{u"-1.00", u"", u"90"}, u"0", u"-1e39"}, out); })),
            "(no error)");
  EXPECT_EQ(Show(out), Show(TRxTexts{}));
}

// --- Edge thickness ----------------------------------------------------------------------------

TEST(EdgeThickness, AddsTheSagToAMinusLensAndTakesItFromAPlusLens) {
  struct Case {
    TEdgeThicknessInput in;
    std::array<const char16_t*, 3> thickness;
  };
  const TEdgeLens none{};
  const Case cases[] = {
      {{u"25", u"-4.00", {{{u"2.0", u"1.5"}, none, none}}}, {u"4.50", u"", u""}},
      {{u"20", u"+6.00", {{{u"5.0", u"1.5"}, none, none}}}, {u"2.60", u"", u""}},
      {{u"25", u"+4.00", {{{u"3.0", u"1.5"}, {u"2.5", u"1.5"}, none}}}, {u"0.50", u"0.00", u""}},
      // A plus lens whose centre is too thin for the distance shows the thickness it lacks.
      {{u"25", u"+4.00", {{{u"2.0", u"1.5"}, {u"2.0", u"1.6"}, none}}}, {u"-0.50", u"-0.08", u""}},
      {{u"25.5", u"-4.00", {{{u"2.0", u"1.5"}, none, none}}}, {u"4.60", u"", u""}},
      // Each variant on its own; one without its thickness or index stays empty.
      {{u"25", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, {u"", u"1.7"}}}}, {u"4.50", u"5.08", u""}},
      {{u"25", u"-4.00", {{{u"", u"1.5"}, {u"3", u""}, {u"1.5", u"1.74"}}}}, {u"", u"", u"3.19"}},
      // A power of 0 or that is no number adds nothing.
      {{u"25", u"Plano", {{{u"2.0", u"1.5"}, none, none}}}, {u"2.00", u"", u""}},
      // Without the distance or the power nothing is computed.
      {{u"", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"25", u"", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      // The power as its sphere field reads it: 400 by the shorthand is 4.00.
      {{u"25", u"-400", {{{u"2.0", u"1.5"}, none, none}}}, {u"4.50", u"", u""}},
      // A refused distance or power leaves every lens empty; a lens's own refused thickness or
      // index, that lens only.
      {{u"--", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"0", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"-25", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"25", u"12.3.4", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"25", u"-4.1", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"25", u"Bal", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"", u""}},
      {{u"25", u"-4.00", {{{u".", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"5.08", u""}},
      {{u"25", u"-4.00", {{{u"0", u"1.5"}, {u"3", u"1.6"}, none}}}, {u"", u"5.08", u""}},
      {{u"25", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"-"}, none}}}, {u"4.50", u"", u""}},
      {{u"25", u"-4.00", {{{u"2.0", u"0.5"}, {u"3", u"1.6"}, none}}}, {u"", u"5.08", u""}},
      {{u"25", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1.6"}, {k5000Digits.c_str(), u"1.6"}}}}, {u"4.50", u"5.08", u""}},
  };
  for (const auto& c : cases) {
    std::array<String, 3> out{u"old", u"old", u"old"};
    EdgeThickness(c.in, out);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Show(out[i]), Show(c.thickness[i])) << "lens " << i + 1 << " at " << Show(c.in.Distance) << " mm, "
                                                    << Show(c.in.SphericalEquivalent);
  }
}

TEST(EdgeThickness, NumbersPastAnyLensAreNoNumberAndLeaveEveryLensEmptyWithoutAnError) {
  // Each would run off to an infinity, or from two of them to no number at all.
  const TEdgeThicknessInput cases[] = {
      {u"1e308", u"-4.00", {{{u"2.0", u"1.5"}, {}, {}}}},
      {u"25", u"1e308", {{{u"2.0", u"1.5"}, {}, {}}}},
      {u"1e200", u"+4.00", {{{u"1e308", u"1.5"}, {}, {}}}},
  };
  for (const auto& in : cases) {
    std::array<String, 3> out{u"old", u"old", u"old"};
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EdgeThickness(in, out); })), "(no error)") << Show(in.Distance);
    EXPECT_EQ(out, (std::array<String, 3>{})) << Show(in.Distance);
  }
}

TEST(EdgeThickness, APowerTheSphereFieldFlagsGivesNoEdge) {
  // -1.562499 is no eighth: the field keeps it as typed with its message, and no edge is
  // computed from a power the field says is wrong (it used to count as 1.5625 and give 2.63).
  std::array<String, 3> out{u"old", u"old", u"old"};
  EdgeThickness({u"20", u"-1.562499", {{{u"2", u"1.5"}, {}, {}}}}, out);
  EXPECT_EQ(out, (std::array<String, 3>{}));
  EdgeThickness({u"20", u"-1.50", {{{u"2", u"1.5"}, {}, {}}}}, out);
  EXPECT_EQ(Show(out[0]), "2.60");
}

TEST(EdgeThickness, AnIndexAtOrBelowOneLeavesThatLensEmptyWithoutAnError) {
  struct Case {
    TEdgeThicknessInput in;
    std::array<const char16_t*, 3> thickness;
  };
  const Case cases[] = {
      {{u"25", u"-4.00", {{{u"2.0", u"1.5"}, {u"3", u"1"}, {u"2.0", u"1.00"}}}}, {u"4.50", u"", u""}},
      {{u"25", u"+4.00", {{{u"2.0", u"1"}, {u"3", u"1.5"}, {}}}}, {u"", u"0.50", u""}},
      // Where the sag is 0 over 0.
      {{u"0", u"-4.00", {{{u"2.0", u"1.00"}, {}, {}}}}, {u"", u"", u""}},
      {{u"25", u"Plano", {{{u"2.0", u"1"}, {}, {}}}}, {u"", u"", u""}},
      // Close to 1 is not 1; below it no lens is.
      {{u"25", u"-4.00", {{{u"2.0", u"1.001"}, {u"2.0", u"0.5"}, {u"2.0", u"-1.5"}}}}, {u"1252.00", u"", u""}},
  };
  for (const auto& c : cases) {
    std::array<String, 3> out{u"old", u"old", u"old"};
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EdgeThickness(c.in, out); })), "(no error)");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Show(out[i]), Show(c.thickness[i])) << "lens " << i + 1 << ", " << Show(c.in.SphericalEquivalent);
  }
}

// --- Bicentric grind ---------------------------------------------------------------------------

TEST(Bicentric, GivesEachEyesVerticalPrismAndTheirDifference) {
  struct Case {
    TBicentricInput in;
    TBicentricResults out;
  };
  const Case cases[] = {
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"2.00 BD", u"5.00 BD", u"3.00"}},
      {{{u"+2.00", u"Sph", u"180"}, {u"-1.00", u"Sph", u"180"}, u"2", u"10"}, {u"2.00 BU", u"1.00 BD", u"3.00"}},
      {{{u"Plano", u"Sph", u"90"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"NONE", u"5.00 BD", u"5.00"}},
      // An oblique cylinder adds its vertical part, with the convergence across it: toward 0 degrees
      // for the right eye and toward 180 for the left, where its nose lies.
      {{{u"-2.00", u"-1.00", u"45"}, {u"+1.00", u"-2.00", u"60"}, u"2", u"10"}, {u"2.60 BD", u"0.67 BU", u"3.27"}},
      {{{u"-1.00", u"-1.50", u"030"}, {u"-1.00", u"-1.50", u"150"}, u"2", u"10"}, {u"2.25 BD", u"2.25 BD", u"0.00"}},
      {{{u"-1.00", u"-1.50", u"150"}, {u"-1.00", u"-1.50", u"030"}, u"2", u"10"}, {u"2.00 BD", u"2.00 BD", u"0.00"}},
      {{{u"-1.00", u"-1.50", u"030"}, {u"-1.00", u"-1.50", u"030"}, u"2", u"10"}, {u"2.25 BD", u"2.00 BD", u"0.26"}},
      // Without convergence the left eye's axis turns nothing.
      {{{u"-1.00", u"-1.50", u"030"}, {u"-1.00", u"-1.50", u"030"}, u"0", u"10"}, {u"2.13 BD", u"2.13 BD", u"0.00"}},
      // An eye without a cylinder needs no axis.
      {{{u"-2.00", u"", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"2.00 BD", u"5.00 BD", u"3.00"}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u""}, u"2", u"10"}, {u"2.00 BD", u"5.00 BD", u"3.00"}},
      {{{u"-2.00", u"0", u""}, {u"+1.00", u"", u""}, u"2", u"10"}, {u"2.00 BD", u"1.00 BU", u"3.00"}},
      // An eye without its sphere, or with a cylinder but no axis, gets nothing, nor does the
      // difference.
      {{{u"", u"-1.00", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"", u"5.00 BD", u""}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"-1.00", u""}, u"2", u"10"}, {u"2.00 BD", u"", u""}},
      // A refused input of one eye (no number, an axis the format refuses, a value it flags)
      // leaves that eye and the difference empty; the other eye keeps its prism.
      {{{u"--", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"", u"5.00 BD", u""}},
      {{{u"-2.00", u"12.3.4", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"", u"5.00 BD", u""}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"200"}, u"2", u"10"}, {u"2.00 BD", u"", u""}},
      {{{u"-2.00", u"", u"-5"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"", u"5.00 BD", u""}},
      {{{u"-2.00", u"+1.25", u"90"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"", u"5.00 BD", u""}},
      {{{u"-2.00", u"Sph", u"180"}, {u"1308", u"Sph", u"180"}, u"2", u"10"}, {u"2.00 BD", u"", u""}},
      // A refused convergence or distance, which both eyes share: nothing at all.
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u".", u"10"}, {}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"-2", u"10"}, {}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", k5000Digits.c_str()}, {}},
      // A reading level above the optical centre is a distance below it of less than 0.
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"-10"}, {u"2.00 BU", u"5.00 BU", u"3.00"}},
      // Without the distance or the convergence nothing is computed.
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"", u"10"}, {}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u""}, {}},
  };
  for (const auto& c : cases) {
    const TBicentricResults out = BicentricGrind(c.in);
    EXPECT_EQ(Show(out.Right), Show(c.out.Right)) << Show(c.in.Right);
    EXPECT_EQ(Show(out.Left), Show(c.out.Left)) << Show(c.in.Left);
    EXPECT_EQ(Show(out.Difference), Show(c.out.Difference)) << Show(c.in.Right) << ", " << Show(c.in.Left);
  }
}

TEST(Bicentric, TheDifferenceIsRoundedToFourDecimals) {
  // 2.1 mm below: 2.10 BD and 1.785 BD, 0.315 apart, which rounds up to 0.32; the unrounded
  // difference of the doubles (0.31499999999999995) would give 0.31.
  const TBicentricResults out = BicentricGrind({{u"-10.00", u"", u""}, {u"-8.50", u"Sph", u"180"}, u"2", u"2.1"});
  EXPECT_EQ(Show(out.Right), "2.10 BD");
  EXPECT_EQ(Show(out.Left), "1.79 BD");
  EXPECT_EQ(Show(out.Difference), "0.32");
}

TEST(Bicentric, ADistanceOrConvergenceThatIsNoNumberGivesNothingWithoutAnError) {
  const TRxTexts right{u"-2.00", u"Sph", u"180"}, left{u"-5.00", u"Sph", u"180"};
  for (const TBicentricInput& in :
       {TBicentricInput{right, left, u"2", u"1.2.3"}, TBicentricInput{right, left, u"--2", u"10"}}) {
    TBicentricResults out{u"old", u"old", u"old"};
    EXPECT_EQ(Show(ErrorText<Exception>([&] { out = BicentricGrind(in); })), "(no error)");
    EXPECT_EQ(out, TBicentricResults{});
  }
}

// --- Spectacle magnification -------------------------------------------------------------------

TEST(Magnification, GivesEachEyeAndTheDifferenceOrLeavesAnEyeEmpty) {
  const TMagnificationEye right{u"+2.00", u"12", u"3", u"1.5", u"6"};
  const TMagnificationEye left{u"-2.00", u"12", u"2", u"1.5", u"4"};
  struct Case {
    TMagnificationEye right, left;
    TMagnificationResults out;
  };
  const Case cases[] = {
      {right, left, {u"104.1%", u"97.8%", u"6.33%"}},
      {left, right, {u"97.8%", u"104.1%", u"6.33%"}},
      {{u"+5.00", u"14", u"5.5", u"1.586", u"8"},
       {u"+1.50", u"14", u"3", u"1.586", u"6"},
       {u"111.8%", u"103.6%", u"8.16%"}},
      // An index of 0 or 1 (below the range of any lens; also one that is no number) leaves the
      // eye out.
      {right, {u"-2.00", u"12", u"2", u"0", u"4"}, {u"104.1%", u"", u""}},
      {right, {u"-2.00", u"12", u"2", u"1", u"4"}, {u"104.1%", u"", u""}},
      {{u"+2.00", u"12", u"3", u"n", u"6"}, left, {u"", u"97.8%", u""}},
      // So do a focal point at the entrance pupil and a shape factor of 1 / 0.
      {{u"+8.00", u"123", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {right, {u"-2.00", u"12", u"125", u"1.5", u"12"}, {u"104.1%", u"", u""}},
      // Any empty field leaves its eye out.
      {{u"", u"12", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {right, {u"-2.00", u"12", u"2", u"1.5", u""}, {u"104.1%", u"", u""}},
      // A refused input (no number, out of its range, flagged by its format) leaves its eye out
      // and the difference with it; the other eye keeps its result.
      {{u"--", u"12", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {right, {u"-2.00", u"12.3.4", u"2", u"1.5", u"4"}, {u"104.1%", u"", u""}},
      {right, {u"-2.00", u"12", u".", u"1.5", u"4"}, {u"104.1%", u"", u""}},
      {right, {u"-2.00", u"12", u"2", u"-", u"4"}, {u"104.1%", u"", u""}},
      {right, {u"-2.00", u"12", u"2", u"1.5", k5000Digits.c_str()}, {u"104.1%", u"", u""}},
      {right, {u"-2.00", u"", u"", u"", u"--"}, {u"104.1%", u"", u""}},
      {{u"Sup", u"12", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {{u"+2.00", u"-12", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {{u"+2.00", u"12", u"0", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {right, {u"-2.1", u"12", u"2", u"1.5", u"4"}, {u"104.1%", u"", u""}},
      // A vertex distance of 0 is a lens on the cornea; a concave front still shapes the lens.
      {{u"+2.00", u"0", u"3", u"1.5", u"6"}, left, {u"101.6%", u"97.8%", u"3.82%"}},
      {right, {u"-2.00", u"12", u"2", u"1.5", u"-2"}, {u"104.1%", u"97.0%", u"7.11%"}},
  };
  for (const auto& c : cases) {
    const TMagnificationResults out = SpectacleMagnification(c.right, c.left);
    EXPECT_EQ(Show(out.Right), Show(c.out.Right)) << Show(c.right.Sph) << " / " << Show(c.left.Sph);
    EXPECT_EQ(Show(out.Left), Show(c.out.Left)) << Show(c.right.Sph) << " / " << Show(c.left.Sph);
    EXPECT_EQ(Show(out.Difference), Show(c.out.Difference)) << Show(c.right.Sph) << " / " << Show(c.left.Sph);
  }
}

TEST(Magnification, ASphereTheFieldFlagsLeavesItsEyeOut) {
  // These spheres put the two magnifications exactly 0.04235 and 0.01715 apart, where the
  // difference's rounding to four decimals showed; no eighth, their field flags them, and no
  // magnification is computed from them any more.
  const TMagnificationEye right{u"+2.00", u"12", u"3", u"1.5", u"6"};
  EXPECT_EQ(SpectacleMagnification(right, {u"-0.943384045741275", u"12", u"3", u"1.5", u"6"}),
            (TMagnificationResults{u"104.1%", u"", u""}));
  EXPECT_EQ(SpectacleMagnification(right, {u"0.837379847120619", u"12", u"3", u"1.5", u"6"}),
            (TMagnificationResults{u"104.1%", u"", u""}));
}

// --- Over-refraction ---------------------------------------------------------------------------

TEST(OverRefraction, CombinesTwoSpheroCylinders) {
  struct Case {
    TRxTexts lens1, lens2, result;
  };
  const Case cases[] = {
      // The same axis: spheres and cylinders add.
      {{u"+1.00", u"-1.00", u"45"}, {u"+0.50", u"-0.50", u"45"}, {u"+1.50", u"-1.50", u"045"}},
      {{u"+1.00", u"-1.00", u"90"}, {u"+0.50", u"-0.50", u"90"}, {u"+1.50", u"-1.50", u"090"}},
      {{u"+1.00", u"-1.00", u"180"}, {u"+0.50", u"-0.50", u"180"}, {u"+1.50", u"-1.50", u"180"}},
      {{u"Plano", u"-1.00", u"135"}, {u"Plano", u"-1.00", u"135"}, {u"Plano", u"-2.00", u"135"}},
      {{u"-2.00", u"-0.75", u"170"}, {u"+0.25", u"-0.25", u"170"}, {u"-1.75", u"-1.00", u"170"}},
      // Equal cylinders at right angles make a sphere.
      {{u"Plano", u"-1.00", u"45"}, {u"Plano", u"-1.00", u"135"}, {u"-1.00", u"Sph", u"***"}},
      {{u"+1.00", u"-1.00", u"90"}, {u"+1.00", u"-1.00", u"180"}, {u"+1.00", u"Sph", u"***"}},
      // Every cylinder is a minus cylinder: one typed without its sign too.
      {{u"+1.00", u"1.00", u"90"}, {u"Plano", u"Sph", u"0"}, {u"+1.00", u"-1.00", u"090"}},
      // Crossed cylinders of different power.
      {{u"Plano", u"-2.00", u"90"}, {u"Plano", u"-1.00", u"180"}, {u"-1.00", u"-1.00", u"090"}},
      {{u"Plano", u"-1.00", u"30"}, {u"Plano", u"-1.00", u"60"}, {u"-0.13", u"-1.73", u"045"}},
      // Read as the formats read them: a word is Plano as a sphere and Sph as a cylinder.
      {{u"abc", u"-1.00", u"45"}, {u"+0.50", u"x", u""}, {u"+0.50", u"-1.00", u"045"}},
      // A spherical lens adds its sphere; it needs no axis, and one typed changes nothing.
      {{u"-2.00", u"-1.25", u"180"}, {u"+0.50", u"", u""}, {u"-1.50", u"-1.25", u"180"}},
      {{u"-2.00", u"-1.25", u"180"}, {u"+0.50", u"0", u""}, {u"-1.50", u"-1.25", u"180"}},
      {{u"-2.00", u"-1.25", u"180"}, {u"+0.50", u"Sph", u"45"}, {u"-1.50", u"-1.25", u"180"}},
      {{u"+0.50", u"", u""}, {u"-2.00", u"-1.25", u"30"}, {u"-1.50", u"-1.25", u"030"}},
      {{u"+0.50", u"", u""}, {u"-1.00", u"", u""}, {u"-0.50", u"Sph", u"***"}},
      // The sphere's shorthand: 1300 is 13.00.
      {{u"1300", u"", u""}, {u"Plano", u"", u""}, {u"+13.00", u"Sph", u"***"}},
      {{u"Plano", u"Sph", u"90"}, {u"Plano", u"Sph", u"90"}, {u"Plano", u"Sph", u"***"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(CombinedRx(c.lens1, c.lens2)), Show(c.result)) << Show(c.lens1) << " + " << Show(c.lens2);
}

TEST(OverRefraction, RoundsTheAxisToTheNearestDegreeAndAHalfAwayFromTheHorizontal) {
  struct Case {
    TRxTexts lens1, lens2, result;
  };
  const Case cases[] = {
      // Axes above 90 read their own degree, not the one after.
      {{u"Plano", u"-1.00", u"120"}, {u"Plano", u"-0.50", u"120"}, {u"Plano", u"-1.50", u"120"}},
      {{u"Plano", u"-1.00", u"91"}, {u"Plano", u"-0.50", u"91"}, {u"Plano", u"-1.50", u"091"}},
      {{u"Plano", u"-1.00", u"179"}, {u"Plano", u"-0.50", u"179"}, {u"Plano", u"-1.50", u"179"}},
      // An exact half: 22.5 (computed as 22.499999999999996), 67.5, 157.5 (-22.5) and 152.5.
      {{u"Plano", u"-0.75", u"180"}, {u"Plano", u"-0.75", u"045"}, {u"-0.22", u"-1.06", u"023"}},
      {{u"Plano", u"-0.75", u"090"}, {u"Plano", u"-0.75", u"045"}, {u"-0.22", u"-1.06", u"068"}},
      {{u"Plano", u"-0.75", u"005"}, {u"Plano", u"-0.75", u"130"}, {u"-0.32", u"-0.86", u"157"}},
      {{u"Plano", u"-0.75", u"000"}, {u"Plano", u"-0.75", u"125"}, {u"-0.32", u"-0.86", u"152"}},
      // Short of a half: 6.43 and 173.57.
      {{u"Plano", u"-1.00", u"180"}, {u"Plano", u"-0.25", u"065"}, {u"-0.19", u"-0.86", u"006"}},
      {{u"Plano", u"-1.00", u"180"}, {u"Plano", u"-0.25", u"115"}, {u"-0.19", u"-0.86", u"174"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(CombinedRx(c.lens1, c.lens2)), Show(c.result)) << Show(c.lens1) << " + " << Show(c.lens2);
}

TEST(OverRefraction, AxesWithoutAnObliqueTermGiveTheTrueAxis) {
  // Where M is 0 the quotient (sphere - A) / M has no value; where A exceeds B and M is close
  // to 0 it is noise over noise. Symmetric pairs of equal cylinders lie along 90 or 180.
  struct Case {
    TRxTexts lens1, lens2, result;
  };
  const Case cases[] = {
      {{u"+1.00", u"-1.00", u"0"}, {u"+0.50", u"-0.50", u"0"}, {u"+1.50", u"-1.50", u"180"}},
      {{u"+1.00", u"-1.00", u"0"}, {u"+0.50", u"Sph", u"90"}, {u"+1.50", u"-1.00", u"180"}},
      {{u"Plano", u"-1.00", u"50"}, {u"Plano", u"-1.00", u"130"}, {u"-0.83", u"-0.35", u"090"}},
      {{u"Plano", u"-1.00", u"20"}, {u"Plano", u"-1.00", u"160"}, {u"-0.23", u"-1.53", u"180"}},
      {{u"Plano", u"-1.00", u"8"}, {u"Plano", u"-1.00", u"172"}, {u"-0.04", u"-1.92", u"180"}},
      {{u"Plano", u"-0.50", u"010"}, {u"Plano", u"-0.50", u"170"}, {u"-0.03", u"-0.94", u"180"}},
      {{u"-1.00", u"-0.50", u"170"}, {u"Plano", u"-0.50", u"010"}, {u"-1.03", u"-0.94", u"180"}},
      {{u"Plano", u"-1.00", u"180"}, {u"Plano", u"-0.50", u"90"}, {u"-0.50", u"-0.50", u"180"}},
      {{u"Plano", u"-0.50", u"180"}, {u"Plano", u"-1.00", u"90"}, {u"-0.50", u"-0.50", u"090"}},
      {{u"Plano", u"-1.00", u"70"}, {u"Plano", u"-1.00", u"110"}, {u"-0.23", u"-1.53", u"090"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(CombinedRx(c.lens1, c.lens2)), Show(c.result)) << Show(c.lens1) << " + " << Show(c.lens2);
}

TEST(OverRefraction, NeedsEachSphereAndTheAxisOfEachCylinder) {
  const TRxTexts lens{u"+1.00", u"-1.00", u"45"};
  for (const TRxTexts& other : {TRxTexts{u"", u"-1.00", u"45"}, TRxTexts{u"+1.00", u"-1.00", u""}, TRxTexts{}}) {
    EXPECT_EQ(CombinedRx(lens, other), TRxTexts{}) << Show(other);
    EXPECT_EQ(CombinedRx(other, lens), TRxTexts{}) << Show(other);
  }
}

TEST(OverRefraction, ARefusedTextGivesNothing) {
  const TRxTexts lens{u"+1.00", u"-1.00", u"45"};
  for (const TRxTexts& other :
       {TRxTexts{u"--", u"-1.00", u"45"}, TRxTexts{u"-", u"-1.00", u"45"}, TRxTexts{u".", u"-1.00", u"45"},
        TRxTexts{u"12.3.4", u"-1.00", u"45"}, TRxTexts{k5000Digits, u"-1.00", u"45"},
        TRxTexts{u"+1.00", u"--", u"45"}, TRxTexts{u"+1.00", u"-1.00", u"180.5"}, TRxTexts{u"+1.00", u"-1.00", u"1805"},
        TRxTexts{u"+1.00", u"-1.00", u"200"}, TRxTexts{u"+1.00", u"-1.00", u"-5"}, TRxTexts{u"+1.00", u"", u"200"},
        TRxTexts{u"Sup", u"", u""},
        // What the formats flag: a plus cylinder, which the section would count as minus (+0.50
        // is not -0.50), and a sphere or cylinder that is no eighth (1308 is 13.08).
        TRxTexts{u"+1.75", u"+0.50", u"45"}, TRxTexts{u"1308", u"", u""}, TRxTexts{u"99999", u"-1.00", u"90"},
        TRxTexts{u"+1.00", u"-0.3", u"90"}}) {
    EXPECT_EQ(CombinedRx(lens, other), TRxTexts{}) << Show(other);
    EXPECT_EQ(CombinedRx(other, lens), TRxTexts{}) << Show(other);
  }
}

}  // namespace
