#include "app/uOptometry.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysExceptions.h"
#include "tests/support/ErrorText.h"

namespace {

std::string Show(const String& s) { return ToUtf8(s); }
std::string Show(const TRxTexts& rx) { return ToUtf8(rx.Sph + u" / " + rx.Cyl + u" x " + rx.Axis); }

// --- Keratometer reading and radius ------------------------------------------------------------

TEST(Keratometer, ConvertsEitherWayWithTheSameConstant) {
  struct Case {
    const char16_t* text;
    const char16_t* other;
  };
  const Case cases[] = {
      {u"44.00", u"7.67"}, {u"7.5", u"45.00"}, {u"+42.25", u"7.99"}, {u"-44", u"-7.67"}, {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(RadiusFromKReading(c.text)), Show(c.other)) << Show(c.text);
    EXPECT_EQ(Show(KReadingFromRadius(c.text)), Show(c.other)) << Show(c.text);
  }
}

TEST(Keratometer, AValueThatReadsAsZeroEmptiesTheOtherFieldWithoutAnError) {
  // "-" and "." are what a field holds while a number is being typed.
  for (const char16_t* text : {u"0", u"0.00", u"-0", u"-", u".", u"abc"}) {
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EXPECT_EQ(Show(RadiusFromKReading(text)), ""); })), "(no error)")
        << Show(text);
    EXPECT_EQ(Show(ErrorText<Exception>([&] { EXPECT_EQ(Show(KReadingFromRadius(text)), ""); })), "(no error)")
        << Show(text);
  }
  // Close to 0 is not 0: the value still converts.
  EXPECT_EQ(Show(RadiusFromKReading(u"0.01")), "33750.00");
  EXPECT_EQ(Show(KReadingFromRadius(u"-0.5")), "-675.00");
  // Only a value no field holds leaves the range of a double.
  EXPECT_THROW(RadiusFromKReading(u"1e-310"), EOverflow);
}

// --- Cylinder transposition --------------------------------------------------------------------

TEST(Transposition, ParseRxWorksInTenThousandthsAndTransposeRxTurnsTheAxis) {
  EXPECT_EQ(ParseRx({u"+1.25", u"-0.5", u"10"}), (TRxValue{12500, -5000, 10}));
  // Words and texts that are no number read as 0; so does an axis that is no integer.
  EXPECT_EQ(ParseRx({u"Plano", u"Sph", u"12.5"}), (TRxValue{0, 0, 0}));
  EXPECT_EQ(ParseRx({u"-0.123456", u"abc", u"x"}), (TRxValue{-1235, 0, 0}));

  struct Case {
    int axis, transposed;
  };
  for (const Case c : {Case{0, 90}, Case{10, 100}, Case{90, 180}, Case{91, 1}, Case{180, 90}}) {
    EXPECT_EQ(TransposeRx({12500, -5000, c.axis}), (TRxValue{7500, 5000, c.transposed})) << c.axis;
  }
  EXPECT_THROW(ParseRx({u"1e300", u"0", u"0"}), EInvalidOp);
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
      // No cylinder is not a positive one; a sphere that is no multiple of 1/8 shows as it is.
      {{u"+0.10", u"Sph", u"0"}, {u"0.1", u"+0.00", u"090"}, positive.c_str(), negative.c_str()},
      {{u"abc", u"-1.00", u"x"}, {u"-1.00", u"+1.00", u"090"}, negative.c_str(), positive.c_str()},
  };
  for (const auto& c : cases) {
    const std::optional<TTransposition> t = TransposedRx(c.source);
    ASSERT_TRUE(t) << Show(c.source);
    EXPECT_EQ(Show(t->Target), Show(c.target)) << Show(c.source);
    EXPECT_EQ(Show(t->SourcePrompt), Show(c.sourcePrompt)) << Show(c.source);
    EXPECT_EQ(Show(t->TargetPrompt), Show(c.targetPrompt)) << Show(c.source);
  }
}

TEST(Transposition, NothingHappensUntilTheSourceIsComplete) {
  for (const TRxTexts& source : {TRxTexts{u"", u"-2.00", u"10"}, TRxTexts{u"+1.00", u"", u"10"},
                                 TRxTexts{u"+1.00", u"-2.00", u""}, TRxTexts{}})
    EXPECT_FALSE(TransposedRx(source)) << Show(source);
}

TEST(Transposition, CylinderExitShowsTheSignedValue) {
  struct Case {
    const char16_t* text;
    const char16_t* shown;
  };
  for (const Case c : {Case{u"2", u"+2.00"}, Case{u"1.25", u"+1.25"}, Case{u"-.5", u"-0.50"},
                       Case{u"Sph", u"+0.00"}, Case{u"-0.001", u"+0.00"}, Case{u"abc", u"+0.00"}}) {
    const std::optional<String> shown = CylinderExitText(c.text);
    ASSERT_TRUE(shown) << Show(c.text);
    EXPECT_EQ(Show(*shown), Show(c.shown)) << Show(c.text);
  }
  EXPECT_FALSE(CylinderExitText(u"")) << "an empty field is left empty";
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
      // Conversion errors end the computation without a word.
      {u"abc", u"1.5", u""},
      {u"6.00", u"1.5x", u""},
      {u"Plano", u"1.5", u""},
      // Currency values: a curve beyond their range is a conversion error too.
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
      {{u"-8.93", u"-1.60", u"45"}, u"-12", {u"-10.00", u"-2.05", u"45"}},
      {{u"+5.00", u"-1.50", u"090"}, u"0", {u"+5.00", u"-1.50", u"090"}},
      // The cylinder is taken over the sphere as shown, so "Plano" counts as 0.
      {{u"Plano", u"-4.00", u"10"}, u"12", {u"Plano", u"-3.82", u"10"}},
      {{u"abc", u"-4.00", u"10"}, u"12", {u"Plano", u"-3.82", u"10"}},
      // Cleared: nothing but the axis, copied as it stands.
      {{u"", u"-2.00", u"18o"}, u"12", {u"", u"", u"18o"}},
      {{u"-10.00", u"-2.00", u"180"}, u"", {u"", u"", u"180"}},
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
      {{u"+6.00", u"+2.00", u"90"}, u"125", u"0"},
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
  EXPECT_EQ(Show(ErrorText<Exception>([&] { SignedVertexRx({{u"+6.00", u"+2.00", u"90"}, u"125"}, out); })),
            "(no error)");
  EXPECT_EQ(Show(out), Show(TRxTexts{u"", u"", u"90"}));
  // Next to the focal point the conversion still computes.
  SignedVertexRx({{u"+20.00", u"", u"045"}, u"49"}, out);
  EXPECT_EQ(Show(out), Show(TRxTexts{u"+1000.00", u"0.00", u"045"}));
}

TEST(Vertex, ASphereOrDistanceBeyondASingleOverflows) {
  TRxTexts out{u"old", u"old", u"old"};
  EXPECT_THROW(SignedVertexRx({{u"1e39", u"", u"90"}, u"12"}, out), EOverflow);
  EXPECT_EQ(Show(out), Show(TRxTexts{u"", u"", u"90"}));
  EXPECT_THROW(StartEndVertexRx({{u"-1.00", u"", u"90"}, u"0", u"-1e39"}, out), EOverflow);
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
  };
  for (const auto& c : cases) {
    std::array<String, 3> out{u"old", u"old", u"old"};
    EdgeThickness(c.in, out);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Show(out[i]), Show(c.thickness[i])) << "lens " << i + 1 << " at " << Show(c.in.Distance) << " mm, "
                                                    << Show(c.in.SphericalEquivalent);
  }
}

TEST(EdgeThickness, NumbersPastAnyLensOverflowInsteadOfShowingNoNumber) {
  // Each would run off to an infinity, or from two of them to no number at all.
  const TEdgeThicknessInput cases[] = {
      {u"1e308", u"-4.00", {{{u"2.0", u"1.5"}, {}, {}}}},
      {u"25", u"1e308", {{{u"2.0", u"1.5"}, {}, {}}}},
      {u"1e200", u"+4.00", {{{u"1e308", u"1.5"}, {}, {}}}},
  };
  for (const auto& in : cases) {
    std::array<String, 3> out{u"old", u"old", u"old"};
    EXPECT_EQ(Show(ErrorText<EOverflow>([&] { EdgeThickness(in, out); })), "Floating point overflow")
        << Show(in.Distance);
    EXPECT_EQ(out, (std::array<String, 3>{})) << Show(in.Distance);
  }
}

TEST(EdgeThickness, AnIndexOfOneLeavesThatLensEmptyWithoutAnError) {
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
      // Close to 1 is not 1, nor is an index below it.
      {{u"25", u"-4.00", {{{u"2.0", u"1.001"}, {u"2.0", u"0.5"}, {}}}}, {u"1252.00", u"-0.50", u""}},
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
      // An eye with an empty field gets nothing, nor does the difference.
      {{{u"-2.00", u"", u"180"}, {u"-5.00", u"Sph", u"180"}, u"2", u"10"}, {u"", u"5.00 BD", u""}},
      {{{u"-2.00", u"Sph", u"180"}, {u"-5.00", u"Sph", u""}, u"2", u"10"}, {u"2.00 BD", u"", u""}},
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

TEST(Bicentric, ADistanceOrConvergenceThatIsNoNumberRaises) {
  const TRxTexts right{u"-2.00", u"Sph", u"180"}, left{u"-5.00", u"Sph", u"180"};
  EXPECT_EQ(Show(ErrorText<EConvertError>([&] { BicentricGrind({right, left, u"2", u"1.2.3"}); })),
            "Invalid Numeric Value");
  EXPECT_THROW(BicentricGrind({right, left, u"--2", u"10"}), EConvertError);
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
      // An index of 0 (also one that is no number) fails the eye without a word.
      {right, {u"-2.00", u"12", u"2", u"0", u"4"}, {u"104.1%", u"", u""}},
      {{u"+2.00", u"12", u"3", u"n", u"6"}, left, {u"", u"97.8%", u""}},
      // So do a focal point at the entrance pupil and a shape factor of 1 / 0.
      {{u"+8.00", u"123", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {right, {u"-2.00", u"12", u"125", u"1.5", u"12"}, {u"104.1%", u"", u""}},
      // Any empty field leaves its eye out.
      {{u"", u"12", u"3", u"1.5", u"6"}, left, {u"", u"97.8%", u""}},
      {right, {u"-2.00", u"12", u"2", u"1.5", u""}, {u"104.1%", u"", u""}},
  };
  for (const auto& c : cases) {
    const TMagnificationResults out = SpectacleMagnification(c.right, c.left);
    EXPECT_EQ(Show(out.Right), Show(c.out.Right)) << Show(c.right.Sph) << " / " << Show(c.left.Sph);
    EXPECT_EQ(Show(out.Left), Show(c.out.Left)) << Show(c.right.Sph) << " / " << Show(c.left.Sph);
    EXPECT_EQ(Show(out.Difference), Show(c.out.Difference)) << Show(c.right.Sph) << " / " << Show(c.left.Sph);
  }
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
      // Every cylinder is a minus cylinder.
      {{u"+1.00", u"+1.00", u"90"}, {u"Plano", u"Sph", u"0"}, {u"+1.00", u"-1.00", u"090"}},
      // Crossed cylinders of different power.
      {{u"Plano", u"-2.00", u"90"}, {u"Plano", u"-1.00", u"180"}, {u"-1.00", u"-1.00", u"090"}},
      {{u"Plano", u"-1.00", u"30"}, {u"Plano", u"-1.00", u"60"}, {u"-0.13", u"-1.73", u"045"}},
      // Texts that are no number read as 0.
      {{u"abc", u"-1.00", u"45"}, {u"+0.50", u"x", u"y"}, {u"+0.50", u"-1.00", u"045"}},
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

TEST(OverRefraction, NeedsAllSixFields) {
  const TRxTexts lens{u"+1.00", u"-1.00", u"45"};
  for (const TRxTexts& other : {TRxTexts{u"", u"-1.00", u"45"}, TRxTexts{u"+1.00", u"", u"45"},
                                TRxTexts{u"+1.00", u"-1.00", u""}}) {
    EXPECT_EQ(CombinedRx(lens, other), TRxTexts{}) << Show(other);
    EXPECT_EQ(CombinedRx(other, lens), TRxTexts{}) << Show(other);
  }
}

}  // namespace
