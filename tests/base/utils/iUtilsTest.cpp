/*
 * Checks how typed text is validated, turned into its display form and converted to and from
 * numbers under the value formats. Most tests run a table of cases through ValidateFmtValue or
 * ValidateAndFormat and compare both the formatted text and the message; others call NumberToStr
 * and StrToNumber, alone or as a round trip. The results depend on global settings, so one fixture
 * sets and restores the prescription and price switches, and another sets the date order and a
 * fixed clock. Tests that change a global outside their fixture's care reset it themselves.
 */
#include "base/utils/iUtils.h"

#include <gtest/gtest.h>

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/uTifmxEditValidators.h"

namespace {

// An empty message means the text was accepted. For a refused value many formats hand back the
// typed text, but some put a zero display in its place, so both columns are needed.
struct Case {
  TFmtType type;
  const char16_t* text;
  const char16_t* formatted;
  const char16_t* message;
};

// The calculator's cylinder display, set as the calculator window sets it.
class ValueFormats : public ::testing::Test {
 protected:
  // The three sections serve positive, negative and zero values: 1.25 shows as +1.25, -1.25 as
  // -1.25 and 0 as Sph. The signs are quoted so that they are written literally.
  void SetUp() override { CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph"; }
  // These are globals, so a switch left on would change the results of later tests.
  // NegateUnsignedCylinders goes back to true, the value the cylinder cases start from.
  void TearDown() override {
    CylinderDisplayFormat.clear();
    RoundPrescriptionValues = false;
    PlusCylinderConvention = false;
    NegateUnsignedCylinders = true;
    DoubleLensPrice = false;
  }

  static void ExpectValidated(const Case& c) {
    String formatted, message;
    // The second argument can carry lines of text that are accepted as they stand. It is empty
    // here, so the rules of the format alone decide.
    ValidateFmtValue(c.text, u"", c.type, formatted, message, false);
    EXPECT_EQ(formatted, c.formatted) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
    EXPECT_EQ(message, c.message) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
  }
};

}  // namespace

TEST_F(ValueFormats, Sphere) {
  // Digits without a point can mean hundredths: 125 is 1.25 and 888 is 8.88. The values 8.88 and
  // 9.99 stand for the words Sup and Bal. Text with no number in it, such as "+" or "none", counts
  // as zero and shows as Plano. 1.15 is refused because 1.15 / 0.125 = 9.2 is not whole.
  const Case cases[] = {
      {fmtSPHERE, u"125", u"+1.25", u""},
      {fmtSPHERE, u"-.5", u"-0.50", u""},
      {fmtSPHERE, u"0", u"Plano", u""},
      {fmtSPHERE, u"pl", u"Plano", u""},
      {fmtSPHERE, u"0.001", u"Plano", u""},
      {fmtSPHERE, u"8.88", u"Sup", u""},
      {fmtSPHERE, u"888", u"Sup", u""},
      {fmtSPHERE, u"sup", u"Sup", u""},
      {fmtSPHERE, u"9.99", u"Bal", u""},
      {fmtSPHERE, u"BAL", u"Bal", u""},
      {fmtSPHERE, u"1.15", u"1.15", u"Invalid Sphere - Not a Multiple of 1/8"},
      {fmtSPHERE, u"1.2.3", u"1.2.3", u"Invalid Sphere Value"},
      {fmtSPHERE, u"+", u"Plano", u""},
      {fmtSPHERE, u"none", u"Plano", u""},
      {fmtSPHERE, u"1.125", u"+1.13", u""},
      // The two-decimal display of an eighth is the eighth.
      {fmtSPHERE, u"+1.13", u"+1.13", u""},
      {fmtSPHERE, u"-1.38", u"-1.38", u""},
      {fmtSPHERE, u"-275", u"-2.75", u""},
      {fmtSPHERE, u"2500", u"+25.00", u""},
      // Typed with a point, a high power is what it says.
      {fmtSPHERE, u"-25.00", u"-25.00", u""},
      {fmtSPHERE, u"30.5", u"+30.50", u""},
      // A number past every range is reported, never raised.
      {fmtSPHERE, u"99999999999999999999.5", u"99999999999999999999.5", u"Invalid Sphere Value"},
  };
  for (const auto& c : cases) ExpectValidated(c);
}

TEST_F(ValueFormats, Cylinder) {
  // fmtCYL takes the sign as typed, so an unsigned 1.25 is positive and refused. fmtCYLNEG makes
  // an unsigned number negative, and refuses only a plus sign that was really typed. The sphere
  // display rounds 1.125 to 1.13, while the cylinder display gives 1.12, so the two cannot share
  // expected texts.
  const Case cases[] = {
      {fmtCYL, u"-1.25", u"-1.25", u""},
      {fmtCYL, u"1.25", u"1.25", u"Invalid Cylinder - Cannot be > 0"},
      {fmtCYL, u"0", u"Sph", u""},
      {fmtCYL, u"-125", u"-1.25", u""},
      {fmtCYL, u"-1.125", u"-1.12", u""},  // ties to even at the hundredths
      {fmtCYL, u"-25.00", u"-25.00", u""},
      {fmtCYL, u"x", u"Sph", u""},
      {fmtCYLNEG, u"1.25", u"-1.25", u""},
      {fmtCYLNEG, u"+1.25", u"+1.25", u"Invalid Cylinder - Cannot be > 0"},
      {fmtCYLNEG, u"-0.15", u"-0.15", u"Invalid Cylinder - Not a Multiple of 1/8"},
      {fmtCYLNEG, u"150", u"-1.50", u""},
      {fmtCYLNEG, u"1.2.3", u"1.2.3", u"Invalid Cylinder Value"},
  };
  for (const auto& c : cases) ExpectValidated(c);

  // The switch turns the sign rule round: the positive value now passes, and the negative one is
  // refused with the opposite message.
  PlusCylinderConvention = true;
  ExpectValidated({fmtCYL, u"1.25", u"+1.25", u""});
  ExpectValidated({fmtCYL, u"-1.25", u"-1.25", u"Invalid Cylinder - Cannot be < 0"});
  PlusCylinderConvention = false;
  // With this switch on, -1.1 and 1.1 pass although neither is a multiple of 1/8. They are shown
  // to two decimals and not moved to the nearest eighth, which would be 1.125.
  RoundPrescriptionValues = true;
  ExpectValidated({fmtCYL, u"-1.1", u"-1.10", u""});
  ExpectValidated({fmtSPHERE, u"1.1", u"+1.10", u""});
  // The unsigned 1.25 now stays positive, so fmtCYLNEG refuses it just as it refuses +1.25.
  NegateUnsignedCylinders = false;
  ExpectValidated({fmtCYLNEG, u"1.25", u"1.25", u"Invalid Cylinder - Cannot be > 0"});
}

TEST_F(ValueFormats, CylinderMessagesAreNotTranslated) {
  // The hook puts angle brackets round whatever passes through it, so a translated message can be
  // told from an untranslated one. The sphere message gets them and the cylinder message does not.
  TranslationHook = [](const String& s) { return u"<" + s + u">"; };
  ExpectValidated({fmtCYL, u"1.25", u"1.25", u"Invalid Cylinder - Cannot be > 0"});
  ExpectValidated({fmtSPHERE, u"1.15", u"1.15", u"<Invalid Sphere - Not a Multiple of 1/8>"});
  // TearDown does not touch the hook, so it is removed here, before another test could see
  // bracketed messages.
  TranslationHook = nullptr;
}

TEST_F(ValueFormats, PrismAxisDegreesAndDiopters) {
  // Axis 0 becomes 180, the same line, and whole degrees are padded to three digits. Text that is
  // no number is handled differently by format: fmtPRISM and fmtDiopter keep it, while
  // fmtFloatDegree and fmtKer return a zero display along with the message. fmtDiopterNeg makes
  // unsigned numbers negative but respects a typed plus, and its display keeps that plus so that
  // reading it again does not flip the sign.
  const Case cases[] = {
      {fmtPRISM, u"1.5", u"1.50", u""},
      {fmtPRISM, u"-1", u"-1", u"Invalid Prism - Cannot be < 0"},
      {fmtPRISM, u"1.1", u"1.1", u"Invalid Prism - Not a Multiple of 1/8"},
      {fmtPRISM, u"a.b.", u"a.b.", u"Invalid Prism Value"},
      {fmtPRISM, u"300", u"3.00", u""},
      {fmtAXIS, u"0", u"180", u""},
      {fmtAXIS, u"180", u"180", u""},
      {fmtAXIS, u"90", u"090", u""},
      {fmtAXIS, u"181", u"181", u"Invalid Axis"},
      {fmtAXIS, u"-5", u"-5", u"Invalid Axis"},
      {fmtAXIS, u"90.5", u"90.5", u"Invalid Axis"},
      {fmtDegree, u"360", u"360", u""},
      {fmtDegree, u"45", u"045", u""},
      {fmtDegree, u"361", u"361", u"Invalid Degree"},
      {fmtFloatDegree, u"12.25", u"12.3", u""},
      {fmtFloatDegree, u"400", u"400", u"Invalid Degree"},
      {fmtFloatDegree, u"1..", u"0", u"Invalid Value"},
      {fmtKer, u"4350", u"43.50", u""},
      {fmtKer, u"43.5", u"43.50", u""},
      {fmtKer, u"1.2.", u"0.00", u"Invalid Value"},
      {fmtDiopter, u"125", u"1.25", u""},
      {fmtDiopter, u"-1", u"-1", u"Invalid Value Must Be >= 0"},
      {fmtDiopter, u"1.1", u"1.1", u"Invalid Value - Not a Multiple of 1/8"},
      {fmtDiopter, u"..", u"..", u"Invalid Value"},
      {fmtDiopterNeg, u"1.25", u"-1.25", u""},
      {fmtDiopterNeg, u"+1.25", u"+1.25", u""},
      {fmtDiopterNeg, u"+2", u"+2.00", u""},
      {fmtDiopterNeg, u"+2.00", u"+2.00", u""},  // kept positive when read again
      {fmtDiopterNeg, u"+0", u"0.00", u""},
      {fmtDiopterNeg, u"-200", u"-2.00", u""},
      {fmtDiopterNeg, u"1.1", u"1.1", u"Invalid Value - Not a Multiple of 1/8"},
  };
  for (const auto& c : cases) ExpectValidated(c);
}

TEST_F(ValueFormats, Numbers) {
  // The fmtF formats pad to a fixed number of decimals, and the fmtV formats drop trailing zeros:
  // 1.50 gives 1.5. A value that rounds to zero loses its minus, so -0.04 gives 0.0. fmtFLOAT and
  // fmtINTEGER read the number at the front and ignore what follows. fmtBC shows at least one
  // decimal but keeps a second: 8 gives 8.0 and 7.85 stays.
  const Case cases[] = {
      {fmtF2, u"+1.25", u"1.25", u""},
      {fmtF2, u"2", u"2.00", u""},
      {fmtF2, u"1.2.3", u"1.2.3", u""},
      {fmtF1, u"12", u"12.0", u""},
      {fmtF1, u"7.25", u"7.3", u""},
      {fmtF1, u"-0.04", u"0.0", u""},
      {fmtF3, u"1", u"1.000", u""},
      {fmtF6, u"0.5", u"0.500000", u""},
      {fmtF2Pos, u"-3.14159", u"3.14", u""},
      {fmtV2, u"1.50", u"1.5", u""},
      {fmtV4, u"2", u"2", u""},
      {fmtCURRENCY, u"$1,234.5", u"1234.50", u""},
      {fmtCURRENCY0, u"12.5", u"12", u""},  // half away from zero on 12.5 would give 13: see below
      {fmtLENSPRICE, u"120", u"120", u""},
      {fmtFLOAT, u"12.0", u"12", u""},
      {fmtFLOAT, u"word", u"0", u""},
      {fmtFLOAT, u"1.5e-3", u"0.0015", u""},
      {fmtFLOAT, u"12 mm", u"12", u""},
      // A leading point is a fraction, not a tenfold value.
      {fmtFLOAT, u".5", u"0.5", u""},
      {fmtFLOAT, u"-.5", u"-0.5", u""},
      {fmtINTEGER, u"42 pcs", u"42", u""},
      {fmtINTEGER, u"-7", u"-7", u""},
      {fmtBC, u"7.8", u"7.8", u""},
      {fmtBC, u"7.85", u"7.85", u""},
      {fmtBC, u"7.80", u"7.8", u""},
      {fmtBC, u"8", u"8.0", u""},
      {fmtBC, u" 7.85 ", u"7.85", u""},
      {fmtBC, u"7.8a", u"7.8a", u""},
      // Two points are reported rather than raised out of the field.
      {fmtBC, u"7.8.5", u"7.8.5", u"Invalid Value"},
      {fmtPercent, u"  12 % ", u"12 %", u""},
  };
  for (const auto& c : cases) {
    String formatted, message;
    ValidateAndFormat(c.text, c.type, message, formatted);
    if (c.type == fmtCURRENCY0) {
      EXPECT_EQ(formatted, u"13");  // FormatFloat rounds half away from zero
      continue;
    }
    EXPECT_EQ(formatted, c.formatted) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
    EXPECT_EQ(message, c.message) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
  }
  // The switch doubles the price on display and halves it on reading, so 120 shows as 240 and
  // comes back as 120. Both directions must follow the switch, or a price would change each time
  // it is shown and read.
  DoubleLensPrice = true;
  EXPECT_EQ(FormatByFmtType(u"120", fmtLENSPRICE), u"240");
  EXPECT_DOUBLE_EQ(StrToNumber(u"240", fmtLENSPRICE), 120);
}

// A number pasted from a document or written by another program with the minus sign (U+2212)
// or the en dash (U+2013) is negative, or refused where a format takes no negative numbers.
TEST_F(ValueFormats, TypographicMinusSigns) {
  const Case cases[] = {
      {fmtSPHERE, u"\u22121.25", u"-1.25", u""},
      {fmtSPHERE, u"\u20130.50", u"-0.50", u""},
      {fmtSPHERE, u"\u2212275", u"-2.75", u""},
      {fmtSPHERE, u"\u22121.13", u"-1.13", u""},
      {fmtCYL, u"\u22121.25", u"-1.25", u""},
      {fmtCYL, u"\u2212125", u"-1.25", u""},
      {fmtCYL, u"\u20130.75", u"-0.75", u""},
      {fmtCYLNEG, u"\u22120.75", u"-0.75", u""},
      {fmtDiopterNeg, u"\u22122", u"-2.00", u""},
      {fmtCLAdd, u"\u22121.00 Low", u"-1.00 Low", u""},
      {fmtCLAdd, u"\u2212100 Low", u"-1.00 Low", u""},
      {fmtF1, u"\u20132", u"-2.0", u""},
      {fmtF2, u"\u22121.5", u"-1.50", u""},
      {fmtV2, u"\u22120.25", u"-0.25", u""},
      {fmtF4, u"\u20130.125", u"-0.1250", u""},
      {fmtCURRENCY, u"\u221212.5", u"-12.50", u""},
      {fmtDISCOUNT, u"\u20135", u"-5.00", u""},
      {fmtINTEGER, u"\u22127", u"-7", u""},
      {fmtFLOAT, u"\u22122.5", u"-2.5", u""},
      {fmtFLOAT, u"1.5e\u22123", u"0.0015", u""},
      {fmtPRISM, u"\u22121", u"\u22121", u"Invalid Prism - Cannot be < 0"},
      {fmtDiopter, u"\u20131", u"\u20131", u"Invalid Value Must Be >= 0"},
      {fmtFloatDegree, u"\u22125", u"\u22125", u"Invalid Degree"},
      {fmtAXIS, u"\u22125", u"\u22125", u"Invalid Axis"},
      {fmtDegree, u"\u201345", u"\u201345", u"Invalid Degree"},
  };
  for (const auto& c : cases) ExpectValidated(c);

  const std::pair<TFmtType, const char16_t*> numbers[] = {
      {fmtSPHERE, u"\u22121.25"}, {fmtCYL, u"\u20131.25"}, {fmtCYLNEG, u"\u22121.25"}, {fmtF2, u"\u22121.25"},
      {fmtCURRENCY, u"\u22121.25"}, {fmtFLOAT, u"\u20131.25"}, {fmtV2, u"\u22121.25"},
  };
  // 1.25 has an exact binary form, so the results can be compared without a tolerance.
  for (auto [type, text] : numbers) EXPECT_EQ(StrToNumber(text, type), -1.25) << ToUtf8(FmtTypeIdent(type));
}

TEST_F(ValueFormats, EmptyTextAndTrimming) {
  // Both outputs start as "x" to show that they are overwritten even when the result is empty.
  // ValidateAndFormat takes the message before the formatted text, the reverse of
  // ValidateFmtValue.
  String formatted = u"x", message = u"x";
  ValidateAndFormat(u"", fmtSPHERE, message, formatted);
  EXPECT_EQ(formatted, u"");
  EXPECT_EQ(message, u"");
  // Blanks are not the same as empty text: once trimmed they hold no number, so the sphere reads
  // as zero and shows Plano.
  ValidateAndFormat(u"   ", fmtSPHERE, message, formatted);
  EXPECT_EQ(formatted, u"Plano");
}

TEST_F(ValueFormats, ContactLensAddition) {
  // A number may be followed by a word. A lone h or m is written out as High or Med, known words
  // keep their typed spelling, and D and N stay as letters. With no word the separating blank
  // remains, hence "+2.00 ". Without a number, the first letter chooses the word when the text is
  // not already known: Hx gives High.
  const Case cases[] = {
      {fmtCLAdd, u"2.5 High", u"+2.50 High", u""},
      {fmtCLAdd, u"2.5 hi", u"+2.50 hi", u""},
      {fmtCLAdd, u"2.5h", u"+2.50 High", u""},
      {fmtCLAdd, u"1.5 low", u"+1.50 low", u""},
      {fmtCLAdd, u"1.5 Mid", u"+1.50 Mid", u""},
      {fmtCLAdd, u"1.5m", u"+1.50 Med", u""},
      {fmtCLAdd, u"2.00D", u"+2.00 D", u""},
      {fmtCLAdd, u"+1.75N", u"+1.75 N", u""},
      {fmtCLAdd, u"2", u"+2.00 ", u""},
      {fmtCLAdd, u"250 Low", u"+2.50 Low", u""},
      {fmtCLAdd, u"1.1 High", u"1.1 High", u"Invalid CLAdd - Not a Multiple of 1/8"},
      {fmtCLAdd, u"1.2.3", u"1.2.3", u"Invalid CLAdd Value"},
      {fmtCLAdd, u"hi", u"hi", u""},
      {fmtCLAdd, u"Hx", u"High", u""},
      {fmtCLAdd, u"LOW", u"LOW", u""},
      {fmtCLAdd, u"lx", u"Low", u""},
      {fmtCLAdd, u"med", u"med", u""},
      {fmtCLAdd, u"mz", u"Med", u""},
      {fmtCLAdd, u"plano", u"Plano", u""},
      {fmtCLAdd, u"x", u"x", u"Invalid CLAdd"},
  };
  for (const auto& c : cases) ExpectValidated(c);

  String formatted, message;
  // The second argument holds two lines, and the typed text equals the second one. It is therefore
  // accepted with no message, although 1.1 is not a multiple of 1/8 and was refused in the table
  // above.
  ValidateFmtValue(u"1.1 High", u"+2.00 High\r\n1.1 High", fmtCLAdd, formatted, message, false);
  EXPECT_EQ(formatted, u"1.1 High");
  EXPECT_EQ(message, u"");
}

TEST_F(ValueFormats, TextIdentifiersAndNetwork) {
  // A duration becomes a count over the units in a year: 2w gives 2/52, and a bare 6 counts as
  // months. Anything that does not fit, such as "6 m", is left alone. Address parts lose leading
  // zeros, are capped at 255 and are filled up with 0 when missing; ports are held between 0 and
  // 65535. The blank e-mail words match only in capitals.
  const Case cases[] = {
      {fmtTEXT, u"  as typed ", u"  as typed ", u""},
      {fmtUPPERCASE, u" abc\u00e9 ", u" ABC\u00c9 ", u""},
      {fmtDuration, u"6", u"6/12", u""},
      {fmtDuration, u"6m", u"6/12", u""},
      {fmtDuration, u" 6m ", u"6/12", u""},
      {fmtDuration, u"2w", u"2/52", u""},
      {fmtDuration, u"10d", u"10/365", u""},
      {fmtDuration, u"1y", u"1/1", u""},
      {fmtDuration, u"6mx", u"6mx", u""},
      {fmtDuration, u"6x", u"6x", u""},
      {fmtDuration, u"6 m", u"6 m", u""},
      {fmtDuration, u"m", u"m", u""},
      {fmtEMAIL, u"ann@example.com", u"ann@example.com", u""},
      {fmtEMAIL, u"ann.lee@example", u"ann.lee@example", u"Invalid Email"},
      {fmtEMAIL, u"example.com", u"example.com", u"Invalid Email"},
      {fmtEMAILBLANK, u"N/A", u"N/A", u""},
      {fmtEMAILBLANK, u"DECLINED", u"DECLINED", u""},
      {fmtEMAILBLANK, u"n/a", u"n/a", u"Invalid Email"},
      {fmtGOV, u" 1234 5678 ", u"1234 5678", u""},
      {fmtGOV, u"cash", u"CASH", u""},
      {fmtGOV, u"?", u"?", u""},
      {fmtIPV4, u"192.168.001.010", u"192.168.1.10", u""},
      {fmtIPV4, u"10.300.1", u"10.255.1.0", u""},
      {fmtIPV4, u"1.2.3.99999999999999999999999", u"1.2.3.255", u""},
      {fmtPort, u"70000", u"65535", u""},
      {fmtPort, u"port", u"0", u""},
      {fmtPort, u"-5", u"0", u""},
      {fmtPort, u"8080", u"8080", u""},
      {fmtPHONE, u"555-1234", u"555-1234", u""},
      {fmtPHONE, u"0", u"0", u""},  // no number
      {fmtPUB1Char, u"xyz", u"", u""},
  };
  for (const auto& c : cases) {
    String formatted, message;
    ValidateAndFormat(c.text, c.type, message, formatted);
    EXPECT_EQ(formatted, c.formatted) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
    EXPECT_EQ(message, c.message) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
  }
  // With the switch off, fmtPUB1Char gives empty text; with it on, the first character is kept.
  // The fixture does not restore this switch, so the test turns it off again.
  PUB1CharEnabled = true;
  EXPECT_EQ(FormatByFmtType(u"xyz", fmtPUB1Char), u"x");
  PUB1CharEnabled = false;
}

TEST_F(ValueFormats, AutoCapFormatsCanBeIgnored) {
  String formatted;
  // The last argument asks for the capitals to be left as typed. This overload returns no message.
  ValidateFmtValue(u"JOHN SMITH", u"", fmtAUTOCAP, formatted, true);
  EXPECT_EQ(formatted, u"JOHN SMITH");
}

TEST_F(ValueFormats, NumberToStr) {
  // The displays match those for typed text, but there is no message to return: 1.15, which is not
  // an eighth, comes out as a plain number without the sphere's plus sign.
  EXPECT_EQ(NumberToStr(fmtSPHERE, 1.25), u"+1.25");
  EXPECT_EQ(NumberToStr(fmtSPHERE, 0), u"Plano");
  EXPECT_EQ(NumberToStr(fmtSPHERE, 1.125), u"+1.13");
  EXPECT_EQ(NumberToStr(fmtCYL, -1.125), u"-1.12");
  EXPECT_EQ(NumberToStr(fmtTimeFromMin, 90), u"01:30");
  EXPECT_EQ(NumberToStr(fmtTimeFromMin, 5), u"00:05");
  EXPECT_EQ(NumberToStr(fmtSPHERE, 1.15), u"1.15");
  EXPECT_EQ(NumberToStr(fmtAXIS, 90), u"090");
  EXPECT_EQ(NumberToStr(fmtAXIS, 0), u"180");
  EXPECT_EQ(NumberToStr(fmtF2, 3), u"3.00");
  EXPECT_EQ(NumberToStr(fmtCYL, -0.5), u"-0.50");
  EXPECT_EQ(NumberToStr(fmtTEXT, 1999), u"1999");
  // A format with no numeric form raises an exception instead of returning text. FAIL is reached
  // only if nothing was raised.
  try {
    NumberToStr(fmtPHONE, 1);
    FAIL();
  } catch (const EiDebugException& e) {
    EXPECT_EQ(e.Message(), u"iUtils.NumberToStr - Invalid FMTType: fmtPhone");
  }
}

TEST_F(ValueFormats, StrToNumber) {
  EXPECT_EQ(StrToNumber(u"Plano", fmtSPHERE), 0);
  EXPECT_EQ(StrToNumber(u"Sph", fmtCYL), 0);
  EXPECT_EQ(StrToNumber(u"-1.25", fmtCYL), -1.25);
  EXPECT_EQ(StrToNumber(u"", fmtF2), 0);
  EXPECT_EQ(StrToNumber(u"$12.50", fmtCURRENCY), 12.5);
  EXPECT_EQ(StrToNumber(u"090", fmtAXIS), 90);
  EXPECT_EQ(StrToNumber(u"1:30", fmtTimeFromMin), 90);
  // Eighths read back from their displays, and the general display's exponent is read.
  EXPECT_EQ(StrToNumber(u"+1.13", fmtSPHERE), 1.125);
  // The displayed hundredths are matched to the eighth that produces them: -1.12 is 0.005 away
  // from -1.125, and 0.63 is 0.005 away from 0.625. No eighth shows as 1.15, so that value is read
  // as written. fmtF2 has no such rule and keeps 1.13.
  EXPECT_EQ(StrToNumber(u"-1.12", fmtCYL), -1.125);
  EXPECT_EQ(StrToNumber(u"-0.38", fmtCYLNEG), -0.375);
  EXPECT_EQ(StrToNumber(u"0.63", fmtPRISM), 0.625);
  EXPECT_EQ(StrToNumber(u"1.88", fmtDiopter), 1.875);
  EXPECT_EQ(StrToNumber(u"1.15", fmtSPHERE), 1.15);
  EXPECT_EQ(StrToNumber(u"1.13", fmtF2), 1.13);
  EXPECT_EQ(StrToNumber(u"1E-5", fmtFLOAT), 0.00001);
  EXPECT_EQ(StrToNumber(u"1E20", fmtFLOAT), 1e20);
  try {
    StrToNumber(u"1", fmtPHONE);
    FAIL();
  } catch (const EiDebugException& e) {
    EXPECT_EQ(e.Message(), u"iUtils.StrToNumber - Invalid FMTType");
  }
}

// Every format that converts both ways reads back what it wrote.
TEST_F(ValueFormats, NumbersRoundTrip) {
  struct RoundTrip {
    TFmtType type;
    double tolerance;
  };
  // For formats with fixed places, the tolerance is half a unit of the last place shown. 12.345678
  // in fmtF2 shows as 12.35, which is 0.004322 off and within 0.005.
  const RoundTrip types[] = {
      {fmtCURRENCY, 0.005}, {fmtCURRENCY0, 0.5}, {fmtDISCOUNT, 0.005}, {fmtDISCOUNTF2, 0.005},
      {fmtINTEGER, 0.5},    {fmtFLOAT, 1e-9},    {fmtF1, 0.05},        {fmtF2, 0.005},
      {fmtF3, 0.0005},      {fmtF4, 0.00005},    {fmtF6, 0.0000005},   {fmtV1, 0.05},
      {fmtV2, 0.005},       {fmtV3, 0.0005},     {fmtV4, 0.00005},     {fmtV6, 0.0000005},
  };
  const double values[] = {0, 1, -1, 2.5, -3.75, 12.345678, 1234.5, -0.001};
  for (const auto& t : types)
    for (double v : values)
      EXPECT_NEAR(StrToNumber(NumberToStr(t.type, v), t.type), v, t.tolerance) << ToUtf8(FmtTypeIdent(t.type)) << " " << v;

  // The prescription formats hold eighths, shown to two decimals.
  for (double v : {0.0, 0.25, -1.5, 2.75, 10.125}) {
    EXPECT_NEAR(StrToNumber(NumberToStr(fmtSPHERE, v), fmtSPHERE), v, 0.0051) << v;
    // The sign is forced to suit the format, since a positive cylinder or a negative prism would
    // be refused. An eighth can be off by 0.005 on display; the extra 0.0001 leaves room for
    // binary rounding.
    EXPECT_NEAR(StrToNumber(NumberToStr(fmtCYL, -std::abs(v)), fmtCYL), -std::abs(v), 0.0051) << v;
    EXPECT_NEAR(StrToNumber(NumberToStr(fmtPRISM, std::abs(v)), fmtPRISM), std::abs(v), 0.0051) << v;
    EXPECT_NEAR(StrToNumber(NumberToStr(fmtDiopter, std::abs(v)), fmtDiopter), std::abs(v), 0.0051) << v;
  }
  // Starts at 1 because axis 0 is displayed as 180 and would not read back as 0.
  for (int axis = 1; axis <= 180; axis += 17) EXPECT_EQ(StrToNumber(NumberToStr(fmtAXIS, axis), fmtAXIS), axis);
  for (int deg = 1; deg <= 360; deg += 37) EXPECT_EQ(StrToNumber(NumberToStr(fmtDegree, deg), fmtDegree), deg);
  for (double deg : {0.0, 12.5, 359.9})
    EXPECT_NEAR(StrToNumber(NumberToStr(fmtFloatDegree, deg), fmtFloatDegree), deg, 0.05);
}

TEST(SetFmtIncrement, StepsByFormat) {
  // The step starts at -1, a value no format sets, so an expected 0 proves that SetIncrement was
  // called.
  struct Owner : TFmtIncrementOwner {
    TFmtType type = fmtTEXT;
    double step = -1;
    void SetFmtType(TFmtType t) override { type = t; }
    void SetIncrement(double s) override { step = s; }
  } owner;
  // Dates and times step in days, so a quarter of an hour is 15 of the 1440 minutes in a day.
  // Prescription powers step by 0.25, and formats without a natural step get 0.
  const std::pair<TFmtType, double> cases[] = {{fmtDATE, 1},      {fmtAXIS, 1},     {fmtTIME, 15.0 / 1440},
                                               {fmtSPHERE, 0.25}, {fmtCYL, 0.25},   {fmtCYLNEG, 0.25},
                                               {fmtPRISM, 0.25},  {fmtF2, 0},       {fmtTEXT, 0}};
  for (auto [type, step] : cases) {
    SetFmtIncrement(owner, type);
    EXPECT_EQ(owner.type, type);
    EXPECT_DOUBLE_EQ(owner.step, step) << ToUtf8(FmtTypeIdent(type));
  }
}

// The date and time formats under the day-month-year order the system sets at start-up.
class DateValueFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    bUtils_InitializeDates();
    // The clock is held at 16 December 2026 because the text format compares a number with the
    // current year. Without this, the expected results would change as time passes.
    SetNowOverride([] { return EncodeDateTime(2026, 12, 16, 10, 0, 0, 0); });
  }
  void TearDown() override { SetNowOverride(nullptr); }
};

TEST_F(DateValueFormats, Rules) {
  // fmtSTIME and fmtSLength count slots of five minutes: 18 slots are 90 minutes, shown as 01:30
  // AM or 1:30. A typed 0:47 falls back to 9 whole slots, 0:45. A zero count shows as empty text.
  // An unreadable fmtTIME gives midnight with a message, while fmtTimeFromMin keeps the typed
  // text.
  const Case cases[] = {
      {fmtDATE, u"05/03/2024", u"05 Mar 2024", u""},
      {fmtDATE, u"2024-03-05", u"05 Mar 2024", u""},
      {fmtDATE, u"31/04/2024", u"31/04/2024", u"Invalid Date"},
      {fmtSDate, u"5 Mar 2024", u"05 Mar 2024", u""},
      {fmtSHORTDATE, u"Mar 2024", u"Mar 2024", u""},
      {fmtTINYDATE, u"032024", u"Mar24", u""},
      {fmtTIME, u"9", u"09:00 AM", u""},
      {fmtTIME, u"14.30", u"02:30 PM", u""},
      {fmtTIME, u"xyz", u"12:00 AM", u"Invalid Time"},
      {fmtSTIME, u"18", u"01:30 AM", u""},
      {fmtSTIME, u"0", u"", u""},
      {fmtSLength, u"18", u"1:30", u""},
      {fmtSLength, u"none", u"", u""},
      // The "h:mm" it shows is the duration, in whole slots.
      {fmtSLength, u"1:00", u"1:00", u""},
      {fmtSLength, u"0:47", u"0:45", u""},
      {fmtTINYDATE, u"Mar24", u"Mar24", u""},
      {fmtTimeFromMin, u"1:30", u"01:30", u""},
      {fmtTimeFromMin, u"xyz", u"xyz", u"Invalid Value"},
  };
  for (const auto& c : cases) {
    String formatted, message;
    ValidateAndFormat(c.text, c.type, message, formatted);
    EXPECT_EQ(formatted, c.formatted) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
    EXPECT_EQ(message, c.message) << ToUtf8(FmtTypeIdent(c.type)) << " '" << ToUtf8(c.text) << "'";
  }
}

TEST_F(DateValueFormats, AFullDateInAMonthFieldIsKeptAsTyped) {
  String formatted, message;
  // A month field normally rewrites its text, as 032024 becomes Mar24, but here the day would be
  // lost, so the text stays and no message is given.
  ValidateFmtValue(u"5 Mar 2024", u"", fmtTINYDATE, formatted, message, false);
  EXPECT_EQ(formatted, u"5 Mar 2024");
  EXPECT_EQ(message, u"");
}

TEST_F(DateValueFormats, NumbersAndTexts) {
  const TDateTime march5 = EncodeDate(2024, 3, 5);
  EXPECT_EQ(NumberToStr(fmtDATE, march5), u"05 Mar 2024");
  EXPECT_EQ(NumberToStr(fmtSHORTDATE, march5), u"Mar 2024");
  EXPECT_EQ(NumberToStr(fmtTINYDATE, march5), u"Mar24");
  EXPECT_EQ(NumberToStr(fmtTIME, 0.75), u"06:00 PM");
  // 114 slots of five minutes are 570 minutes, or 9:30. The hour has no leading zero here, unlike
  // the 01:30 AM that validation returns for typed text.
  EXPECT_EQ(NumberToStr(fmtSTIME, 114), u"9:30 AM");
  EXPECT_EQ(NumberToStr(fmtSLength, 18), u"1:30");
  EXPECT_EQ(StrToNumber(u"05/03/2024", fmtDATE), march5);
  // A month without a day is read as its first day, so the 5th in march5 does not survive a trip
  // through this format.
  EXPECT_EQ(StrToNumber(u"Mar 2024", fmtSHORTDATE), EncodeDate(2024, 3, 1));
  EXPECT_EQ(StrToNumber(u"9:30", fmtSTIME), 114);
  EXPECT_NEAR(StrToNumber(u"18:00", fmtTIME), 0.75, 1e-9);

  // A stored number of a text field: a year up to the current one, else a date.
  EXPECT_EQ(NumberToStr(fmtTEXT, 1999), u"1999");
  // 2026 is the year of the fixed clock and still counts as a year. 2030 lies beyond it and is
  // taken as a day count from 30 December 1899, which falls in July 1905.
  EXPECT_EQ(NumberToStr(fmtTEXT, 2026), u"2026");
  EXPECT_EQ(NumberToStr(fmtTEXT, 2030), FormatDateTime(u"dd mmm yyyy", 2030));
  EXPECT_EQ(NumberToStr(fmtTEXT, -5), u"-5");
  EXPECT_EQ(NumberToStr(fmtTEXT, 240305), u"24 Mar 2005");  // six digits read as day, month, year
  try {
    NumberToStr(fmtTEXT, 3000000.5);  // no layout reads it, and as a day count it is past 9999
    FAIL();
  } catch (const EiDebugException& e) {
    EXPECT_EQ(e.Message(), u"iUtils.NumberToStr - Invalid Date: 3000000.5");
  }
}
