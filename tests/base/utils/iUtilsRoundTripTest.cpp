// A value format's own output reads back as the same text and the same value: the text an edit
// shows after it is left is left unchanged by leaving the edit again, and a value a program
// writes into a field is the value read out of it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "base/utils/uTifmxEditValidators.h"

namespace {

struct TTyped {
  TFmtType type;
  std::initializer_list<const char16_t*> inputs;  // what practitioners and staff type
};

const TTyped kTyped[] = {
    {fmtTEXT, {u"Follow up in 6 months", u" as typed ", u"1999"}},
    {fmtAUTOCAP, {u"JOHN SMITH", u"1ST AVE NE", u"o'brien", u"MCDONALD", u"12 main st nw", u"RR 2"}},
    {fmtAutoCapGPC, {u"JOHN SMITH", u"o'brien", u"22ND ST"}},
    {fmtDATE, {u"05/03/2024", u"5 Mar 2024", u"2024-03-05", u"050324", u"15", u"5-3-24", u"31/04/2024"}},
    {fmtSHORTDATE, {u"Mar 2024", u"032024", u"03", u"mar 24"}},
    {fmtTINYDATE, {u"0324", u"032024", u"Mar 2024", u"Mar24", u"03"}},
    {fmtSDate, {u"05/03/2024", u"5 Mar 2024", u"050324"}},
    {fmtTIME, {u"9", u"9:30", u"14.30", u"2:15 PM", u"xyz"}},
    {fmtSTIME, {u"18", u"114", u"9:30", u"2:15 PM"}},
    {fmtSLength, {u"12", u"18", u"3", u"6", u"1:00", u"0:45", u"none"}},
    {fmtSHORTTime, {u"9:30", u" 10:15 "}},
    {fmtTIMESTAMP, {u"05 Mar 2024 @ 09:30AM"}},
    {fmtPOSTALCODE, {u"t2p1j9", u"T2P 1J9", u"90210"}},
    {fmtCURRENCY, {u"12", u"$1,234.5", u"-5", u"0.99", u"(20)"}},
    {fmtCURRENCY0, {u"12", u"1234", u"99.4", u"-3"}},
    {fmtDISCOUNT, {u"10", u"-5.5", u"0", u"12.5%"}},
    {fmtDISCOUNTF2, {u"10", u"2.5"}},
    {fmtPercent, {u"12 %", u"15%"}},
    {fmtTDATETIME, {u"05 Mar 2024 @ 09:30AM"}},
    {fmtGOV, {u"1234 5678", u"cash", u"?"}},
    {fmtEMAIL, {u"ann@example.com", u"ann.lee@example"}},
    {fmtEMAILBLANK, {u"N/A", u"DECLINED", u"ann@example.com"}},
    {fmtICBC, {u"A1234565", u"a 123456-5", u"a1234560"}},
    {fmtICD9, {u"25000", u"250.00", u"v7281"}},
    {fmtUPPERCASE, {u"abc", u" mixed Case "}},
    {fmtPHONE, {u"555-1234", u"5551234", u"155-1234", u"0"}},
    {fmtAREACODE, {u"403", u"(604)", u"0"}},
    {fmtINTEGER, {u"42", u"-7", u"42 pcs", u"1e3"}},
    {fmtFLOAT, {u"12.0", u"1.5e-3", u".5", u"-2.25", u"0.00001", u"1e20"}},
    {fmtAREAPHONE, {u"403 555 1234", u"(403) 555-1234", u"4035551234", u"5551234"}},
    {fmtF1, {u"12", u"7.25", u"-0.04", u"1.5"}},
    {fmtF2, {u"2", u"+1.25", u"-0.125", u"1.2.3"}},
    {fmtF3, {u"1", u"2.0005"}},
    {fmtF4, {u"1.23456", u"-3"}},
    {fmtF6, {u"0.5", u"1.1234567"}},
    {fmtF2Pos, {u"-3.14159", u"2"}},
    {fmtV1, {u"1.50", u"7.25"}},
    {fmtV2, {u"1.50", u"2", u"-1.255"}},
    {fmtV3, {u"0.125", u"2"}},
    {fmtV4, {u"1.23456", u"3.1"}},
    {fmtV6, {u"0.1234567", u"5"}},
    {fmtBC, {u"7.8", u"7.85", u"8", u"7.80", u"8 "}},
    {fmtLENSPRICE, {u"120", u"99.5"}},
    {fmtSPHERE, {u"125", u"-1.25", u"+2", u"1.125", u"1.13", u"-1.38", u"-.5", u"0.125", u"0", u"pl", u"-275",
                 u"2500", u"-25.00", u"sup", u"bal", u"1.15"}},
    {fmtCYL, {u"-1.25", u"-125", u"-1.125", u"-1.375", u"-0.13", u"-0.88", u"0", u"1.25"}},
    {fmtCYLNEG, {u"1.25", u"-0.75", u"150", u"1.125", u"0.38", u"+1.25"}},
    {fmtPRISM, {u"1.5", u"300", u"0.5", u"2", u"0.375", u"0.63"}},
    {fmtAXIS, {u"90", u"0", u"180", u"5", u"045", u"181"}},
    {fmtCLAdd, {u"2.5 High", u"2.5h", u"1.5m", u"2.00D", u"+1.75N", u"2", u"250 Low", u"1.5 low", u"1.125 Mid",
                u"hi", u"plano", u"Hx", u"0"}},
    {fmtKer, {u"4350", u"43.5", u"7.8"}},
    {fmtPUB1Char, {u"x", u"Y"}},
    {fmtPROV, {u"ab", u"alberta", u"b.c."}},
    {fmtPHORIA, {u"2 exo", u" 4 BI "}},
    {fmtERROR, {u"anything"}},
    {fmtDiopter, {u"125", u"1.5", u"0.25", u"1.125", u"1.38"}},
    {fmtDuration, {u"6", u"6m", u"2w", u"10d", u"1y", u"6 m"}},
    {fmtDegree, {u"45", u"360", u"0", u"270"}},
    {fmtFloatDegree, {u"12.25", u"90", u"359.9", u"0"}},
    {fmtDiopterNeg, {u"+2", u"2", u"-1.25", u"1.125", u"+1.5", u"+200", u"+0"}},
    {fmtIPV4, {u"192.168.001.010", u"10.0.0.1", u"10.300.1"}},
    {fmtPort, {u"8080", u"70000", u"-5"}},
    {fmtTimeFromMin, {u"1:30", u"9", u"14.30", u"0:05"}},
};

// Typed texts whose formatted text the format plainly means not to read back as it was shown.
struct TException {
  TFmtType type;
  const char16_t* input;
};
// ... as the same text with the same message:
const TException kTextExceptions[] = {
    {fmtTIME, u"xyz"},  // refused with midnight shown; midnight is then a valid time
    {fmtCLAdd, u"0"},   // Plano with the trailing blank of a bare number; read again, the word alone
};
// ... as a value that a program writes back as the same text:
const TException kValueExceptions[] = {
    {fmtF2, u"1.2.3"},     // kept as typed without a message, and no number reads as 0
    {fmtSPHERE, u"sup"},   // a word without a number: its value is 0, written back as Plano
    {fmtSPHERE, u"bal"},   // the same
    {fmtCYL, u"-0.13"},    // the eighth -0.125; written, the cylinder rounds ties to even: -0.12
};

// Stored values a program writes with NumberToStr, at the precision of their format.
struct TStored {
  TFmtType type;
  std::initializer_list<double> values;
};

const TStored kStored[] = {
    {fmtCURRENCY, {12, -5, 1234.5, 0.99}},
    {fmtCURRENCY0, {12, -3, 0}},
    {fmtDISCOUNT, {10, -5.5}},
    {fmtDISCOUNTF2, {2.5}},
    {fmtINTEGER, {42, -7, 0}},
    {fmtFLOAT, {12, 0.0015, -2.25, 1e20, 0.00001}},
    {fmtF1, {7.3, -0.5}},
    {fmtF2, {1.25, -0.13}},
    {fmtF3, {2.001}},
    {fmtF4, {1.2346}},
    {fmtF6, {0.123457}},
    {fmtV1, {1.5, 7}},
    {fmtV2, {1.26, -3}},
    {fmtV3, {0.125}},
    {fmtV4, {3.1}},
    {fmtV6, {0.123457}},
    // The eighths keep their value through their two-decimal display.
    {fmtSPHERE, {1.25, -2.75, 0, 1.125, -1.375, 0.625, -0.875, 10.125}},
    {fmtCYL, {-1.25, -1.125, -1.375, -0.625, -0.875, 0}},
    {fmtCYLNEG, {-1.125, -0.375}},
    {fmtPRISM, {1.5, 0.125, 0.375, 2.875}},
    {fmtDiopter, {1.625, 0.875, 3}},
    {fmtAXIS, {90, 180, 5}},
    {fmtDegree, {45, 360}},
    {fmtFloatDegree, {12.3, 0, 359.9}},
    {fmtTimeFromMin, {90, 5, 0, 14 * 60 + 30}},
    {fmtSTIME, {18, 114, 171}},
};

bool WritesNumbers(TFmtType type) {
  try {
    (void)NumberToStr(type, 1);
    return true;
  } catch (const EiDebugException&) {
    return false;
  }
}

bool ReadsNumbers(TFmtType type) {
  try {
    (void)StrToNumber(u"1", type);
    return true;
  } catch (const EiDebugException&) {
    return false;
  }
}

template <size_t N>
bool IsListed(const TException (&list)[N], TFmtType type, const String& input) {
  for (const TException& e : list)
    if (e.type == type && input == e.input) return true;
  return false;
}

struct TValidated {
  String formatted;
  String message;
};

// The edit's exit and the engine under it (data fields, combo lists).
TValidated ByEdit(const String& text, TFmtType type) {
  TValidated v;
  ValidateFmtValue(text, String(), type, v.formatted, v.message, false);
  return v;
}

TValidated ByEngine(const String& text, TFmtType type) {
  TValidated v;
  ValidateAndFormat(text, type, v.message, v.formatted);
  return v;
}

std::string Where(TFmtType type, const String& text) { return ToUtf8(FmtTypeIdent(type)) + " '" + ToUtf8(text) + "'"; }

// The system's settings: the calculator's cylinder display, day-month-year dates, a fixed today.
class ValueFormatRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    bUtils_InitializeDates();
    SetNowOverride([] { return EncodeDateTime(2026, 12, 16, 10, 0, 0, 0); });
    CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph";
  }
  void TearDown() override {
    SetNowOverride(nullptr);
    CylinderDisplayFormat.clear();
    HealthCardProvince = 0;
    PUB1CharEnabled = false;
  }
};

}  // namespace

TEST_F(ValueFormatRoundTrip, TheTableCoversEveryFormat) {
  std::set<int> seen;
  for (const TTyped& t : kTyped) {
    EXPECT_TRUE(seen.insert(t.type).second) << ToUtf8(FmtTypeIdent(t.type)) << " twice";
    EXPECT_GT(t.inputs.size(), 0u) << ToUtf8(FmtTypeIdent(t.type));
  }
  EXPECT_EQ(seen.size(), size_t(FmtTypeCount));
}

TEST_F(ValueFormatRoundTrip, AFormattedTextValidatesToItself) {
  for (bool pub1 : {false, true}) {
    PUB1CharEnabled = pub1;
    for (const TTyped& t : kTyped) {
      for (const char16_t* input : t.inputs) {
        if (IsListed(kTextExceptions, t.type, input)) continue;
        for (auto validate : {ByEdit, ByEngine}) {
          const TValidated first = validate(input, t.type);
          const TValidated again = validate(first.formatted, t.type);
          const std::string where = Where(t.type, input) + " shown as '" + ToUtf8(first.formatted) + "'";
          EXPECT_EQ(again.formatted, first.formatted) << where;
          // A valid text stays valid; a refused one is refused for the same reason.
          EXPECT_EQ(again.message, first.message) << where;
          if (ReadsNumbers(t.type)) {
            EXPECT_EQ(StrToNumber(again.formatted, t.type), StrToNumber(first.formatted, t.type)) << where;
          }
        }
      }
    }
  }
}

// The value read out of a field's text is what a program writing it back shows again.
TEST_F(ValueFormatRoundTrip, TheValueOfAFormattedTextWritesBackAsThatText) {
  for (const TTyped& t : kTyped) {
    if (!WritesNumbers(t.type) || !ReadsNumbers(t.type)) continue;
    for (const char16_t* input : t.inputs) {
      const TValidated shown = ByEdit(input, t.type);
      if (!shown.message.empty() || IsListed(kValueExceptions, t.type, input)) continue;
      const double value = StrToNumber(shown.formatted, t.type);
      const String written = NumberToStr(t.type, value);
      const std::string where = Where(t.type, input) + " shown as '" + ToUtf8(shown.formatted) + "'";
      EXPECT_EQ(ByEdit(written, t.type).formatted, shown.formatted) << where << ", written '" << ToUtf8(written) << "'";
      EXPECT_EQ(StrToNumber(written, t.type), value) << where;
    }
  }
}

TEST_F(ValueFormatRoundTrip, AStoredValueReadsBackAsItself) {
  for (const TStored& s : kStored) {
    for (double value : s.values) {
      const String written = NumberToStr(s.type, value);
      const std::string where = ToUtf8(FmtTypeIdent(s.type)) + " " + std::to_string(value) + " written '" +
                                ToUtf8(written) + "'";
      const TValidated shown = ByEdit(written, s.type);
      EXPECT_EQ(shown.message, u"") << where;
      EXPECT_EQ(ByEdit(shown.formatted, s.type).formatted, shown.formatted) << where;
      EXPECT_DOUBLE_EQ(StrToNumber(written, s.type), value) << where;
      EXPECT_DOUBLE_EQ(StrToNumber(shown.formatted, s.type), value) << where;
    }
  }
}

TEST_F(ValueFormatRoundTrip, DatesKeepTheirMonthUnderEveryOrder) {
  const TDateTime march = EncodeDate(2024, 3, 1);
  for (const char16_t* order : {u"DMY", u"MDY", u"YMD"}) {
    SetDateOrder(order);
    for (TFmtType type : {fmtDATE, fmtSHORTDATE, fmtTINYDATE}) {
      const String written = NumberToStr(type, march);
      const std::string where = ToUtf8(order) + " " + ToUtf8(FmtTypeIdent(type)) + " '" + ToUtf8(written) + "'";
      const TValidated shown = ByEdit(written, type);
      EXPECT_EQ(shown.formatted, written) << where;
      EXPECT_EQ(shown.message, u"") << where;
      EXPECT_EQ(StrToNumber(written, type), march) << where;
    }
  }
  SetDateOrder(u"DMY");
}

TEST_F(ValueFormatRoundTrip, HealthNumbersByProvince) {
  const std::pair<int, const char16_t*> cases[] = {
      {1, u"9876543218"},     {1, u"9876 543 218"}, {1, u"987654321800"}, {1, u"987654321812"},
      {2, u"123425678"},      {3, u"123456789"},    {4, u"123 456 789"},  {5, u"1234567897"},
      {6, u"abcd 8503 1512"}, {7, u"1234567897"},   {9, u"123-45-6789"},  {9, u"123456789A"},
  };
  for (auto [province, input] : cases) {
    HealthCardProvince = province;
    const TValidated first = ByEdit(input, fmtGOV);
    const std::string where = "province " + std::to_string(province) + " '" + ToUtf8(input) + "' shown as '" +
                              ToUtf8(first.formatted) + "'";
    EXPECT_EQ(first.message, u"") << where;
    const TValidated again = ByEdit(first.formatted, fmtGOV);
    EXPECT_EQ(again.formatted, first.formatted) << where;
    EXPECT_EQ(again.message, u"") << where;
  }
}
