// The numeric and optometric value formats.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.Rules.h"
#include "base/utils/iUtils.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

namespace iUtilsRules {

// A leading point is kept, so ".5" is a half.
double FilteredNumber(const String& text) {
  // Lowercasing lets one test cover both "E" and "e". Characters that fit no branch are dropped,
  // so "$1,234.50" is read as 1234.50.
  const String lower = LowerCase(text);
  String kept;
  for (size_t i = 0; i < lower.size(); ++i) {
    const Char c = lower[i];
    if (c >= u'0' && c <= u'9') {
      kept += c;
    } else if (c == u'.' && kept.find(u'.') == String::npos) {
      // Only the first point survives and the digits after a second one run on: "1.2.3" becomes
      // "1.23".
      kept += c;
    } else if (c == u'e' && !kept.empty() && kept.find(u'e') == String::npos) {
      kept += c;
    } else if (c == u'-' && (i == 0 || (!kept.empty() && kept.back() == u'e'))) {
      // The test is on the position in the typed text, not in kept: "-5" keeps its sign, "$-5"
      // reads as 5. The second case allows a negative exponent such as "2e-3".
      kept += c;
    }
  }
  if (kept.empty()) return 0;
  double value = 0;
  int code = 0;
  Val(kept, value, code);  // the value read so far counts; the error position does not
  return value;
}

namespace {

const String kPlanoFormat = u"\"+\"0.00;\"-\"0.00;Plano";

// FormatFloat(kPlanoFormat, aValue) for a value in whole hundredths, written into aOut's own
// buffer: FormatFloat would read the pattern again for every value. The text is exact, as the
// hundredths of such a value are; values of 10^9 and more go through FormatFloat itself.
void AssignPlanoText(String& aOut, double aValue) {
  const double hundredths = aValue * 100;
  // Written as a negated "less than" so that a NaN, which fails every comparison, also takes the
  // FormatFloat path and never reaches llround.
  if (!(std::fabs(hundredths) < 1e11)) {
    aOut = FormatFloat(kPlanoFormat, aValue);
    return;
  }
  // Rounding absorbs the binary error of the product: 1.15 * 100 comes out just below 115 and
  // still gives 115.
  const std::int64_t k = std::llround(hundredths);
  if (k == 0) {
    aOut = u"Plano";
    return;
  }
  // Filled from the end backwards, since the digits come lowest first: -1.25 has k = -125 and
  // writes 5, 2, the separator, 1 and the minus. Twelve digits, separator and sign are the most
  // that can occur, well within 24.
  Char text[24];
  std::size_t at = std::size(text);
  std::uint64_t rest = std::uint64_t(k < 0 ? -k : k);
  text[--at] = Char(u'0' + rest % 10);
  rest /= 10;
  text[--at] = Char(u'0' + rest % 10);
  rest /= 10;
  text[--at] = FormatSettings.DecimalSeparator;
  // The loop body runs at least once, so a value below one still gets its leading zero, as in
  // "+0.25".
  do {
    text[--at] = Char(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  text[--at] = k < 0 ? u'-' : u'+';
  aOut.assign(text + at, std::size(text) - at);
}

// ParseNumericText; false for a text whose kept characters are not a number.
bool TryParseNumber(const String& text, double& value) {
  try {
    value = ParseNumericText(text);
    return true;
  } catch (const EConvertError&) {
    value = 0;
    return false;
  }
}

// Ties to even at the hundredths, without the integer range of RoundDecimal.
double RoundHundredthsEven(double value) { return std::nearbyint(value * 100) / 100; }

// Shows one decimal unless a second one is needed. A text with anything but digits and points, a
// minus included, leaves the result untouched and sets no error.
void BaseCurve(const String& text, TRuleResult& r) {
  // Blanks around the number are no letters: "8 " is shown as 8.0, as "8" is once it is trimmed.
  const String trimmed = Trim(text);
  for (Char c : trimmed)
    if (c != u'.' && (c < u'0' || c > u'9')) return;
  const Currency value = StrToCurr(trimmed);  // two points raise, and the engine reports them
  const int point = Pos(u'.', trimmed);
  // "8.65" has two characters after the point and no closing zero, so it stays 8.65; "8", "8.6"
  // and "8.60" are shown as 8.0, 8.6 and 8.6. The test for no point comes first, so back() is not
  // called on an empty text.
  const bool oneDecimal = point == 0 || Length(trimmed) - point < 2 || trimmed.back() == u'0';
  r.Formatted = FormatCurr(oneDecimal ? u"0.0" : u"0.00", value);
}

// The words and number codes for Sup and Bal are settled first, then the step of 1/8 is checked. A
// text beginning with P skips the parse, keeps the value 0 and so comes out as Plano.
void Sphere(const String& text, TRuleResult& r) {
  double value = 0;
  if (!(text[0] == u'P' || text[0] == u'p') && !TryParseNumber(text, value)) r.ErrorMsg = Msg(u"Invalid Sphere Value");
  const bool sup = SameText(text, u"SUP"), bal = !sup && SameText(text, u"BAL");
  // "SUP" has already failed as a number, hence the clearing of the message below. 888 and 8.88
  // both count, and must be caught here: 8.88 would fail the check for eighths, and 888 would pass
  // it and be shown as a power.
  if (sup || std::nearbyint(value) == 888 || std::nearbyint(value * 100) == 888) {
    r.Formatted = u"Sup";
    r.ErrorMsg.clear();
    return;
  }
  if (bal || std::nearbyint(value) == 999 || std::nearbyint(value * 100) == 999) {
    r.Formatted = u"Bal";
    r.ErrorMsg.clear();
    return;
  }
  if (!r.ErrorMsg.empty()) return;
  // With RoundPrescriptionValues set, a value between the steps, such as 1.30, is accepted and
  // only rounded to hundredths.
  if (!RoundPrescriptionValues && !IsMultipleOfEighth(value)) {
    r.ErrorMsg = Msg(u"Invalid Sphere - Not a Multiple of 1/8");
    return;
  }
  AssignPlanoText(r.Formatted, RoundDecimal(-2, false, value));
}

// Scaling and sign are settled before the checks, which judge the final value. After a failed
// parse the value is 0, so those steps change nothing and the message stands.
void Cylinder(const String& text, bool negativeForm, TRuleResult& r) {
  double value = 0;
  if (!TryParseNumber(text, value)) r.ErrorMsg = u"Invalid Cylinder Value";
  if (IsHundredfoldShorthand(text, value)) value /= 100;
  if (value > 0) {
    // In the negative form an unsigned "1.25" turns into -1.25 when NegateUnsignedCylinders is
    // set, while "+1.25" keeps its sign. In the other form only a typed minus makes a positive
    // value negative.
    if (negativeForm ? (text[0] != u'+' && NegateUnsignedCylinders) : text[0] == u'-') value = -value;
  }
  if (!r.ErrorMsg.empty()) return;
  // Zero passes both sign checks, whichever convention is set.
  if (value > 0 && !PlusCylinderConvention) {
    r.ErrorMsg = u"Invalid Cylinder - Cannot be > 0";
  } else if (value < 0 && PlusCylinderConvention) {
    r.ErrorMsg = u"Invalid Cylinder - Cannot be < 0";
  } else if (!RoundPrescriptionValues && !IsMultipleOfEighth(value)) {
    r.ErrorMsg = u"Invalid Cylinder - Not a Multiple of 1/8";
  } else {
    // Odd eighths end in half a hundredth, so the tie rule shows: 1.125 is 112.5 hundredths and
    // gives 1.12, 1.375 is 137.5 and gives 1.38.
    r.Formatted = FormatFloat(CylinderDisplayFormat, RoundHundredthsEven(value));
  }
}

void Prism(const String& text, TRuleResult& r) {
  double value = 0;
  if (!TryParseNumber(text, value)) r.ErrorMsg = Msg(u"Invalid Prism Value");
  if (IsHundredfoldShorthand(text, value)) value /= 100;
  if (!r.ErrorMsg.empty()) return;
  if (value < 0) {
    r.ErrorMsg = Msg(u"Invalid Prism - Cannot be < 0");
  } else if (!IsMultipleOfEighth(value)) {
    // RoundPrescriptionValues has no say here: unlike in Sphere and Cylinder, a value off the
    // steps of 1/8 is refused in either setting.
    r.ErrorMsg = Msg(u"Invalid Prism - Not a Multiple of 1/8");
  } else {
    r.Formatted = FormatFloat(u"0.00", std::fabs(RoundToFourDecimals(RoundDecimal(-2, false, value))));
  }
}

// Whole degrees from 1 to Limit; 0 and Limit both read as Limit.
void WholeDegrees(const String& text, int limit, const char16_t* message, TRuleResult& r) {
  int n;
  // A text that is no whole number, such as "90.5", becomes -1 and so shares the message of the
  // range check.
  if (!TryStrToInt(text, n)) n = -1;
  if (n < 0 || n > limit) {
    r.ErrorMsg = Msg(message);
    return;
  }
  // With a limit of 180, both 0 and 180 leave 0, which is then shown as 180; 5 is shown as 005.
  n %= limit;
  r.Formatted = FormatFloat(u"000", n == 0 ? limit : n);
}

// 0 and 360 stay distinct here, unlike in WholeDegrees. An unreadable text yields both a message
// and the text for 0; a number out of range yields the message alone.
void FloatDegree(const String& text, TRuleResult& r) {
  double value = 0;
  if (!TryParseNumber(text, value)) {
    r.ErrorMsg = Msg(u"Invalid Value");
    r.Formatted = FormatFloat(u"0.#", 0);
  } else if (value >= 0 && value <= 360) {
    r.Formatted = FormatFloat(u"0.#", value);
  } else {
    r.ErrorMsg = Msg(u"Invalid Degree");
  }
}

void Keratometry(const String& text, TRuleResult& r) {
  double value = 0;
  if (!TryParseNumber(text, value)) r.ErrorMsg = Msg(u"Invalid Value");
  // Readings typed without the point are scaled once: "4350" gives 43.50, while "43.5" is left
  // alone.
  if (value >= 100) value /= 100;
  r.Formatted = FormatFloat(u"0.00", value);
}

void Diopter(const String& text, TRuleResult& r) {
  double value = 0;
  const bool converted = TryParseNumber(text, value);
  if (IsHundredfoldShorthand(text, value)) value /= 100;
  // A failed parse leaves 0, which passes this test and reaches the general message in the next
  // branch.
  if (value < 0) {
    r.ErrorMsg = Msg(u"Invalid Value Must Be >= 0");
  } else if (!converted) {
    r.ErrorMsg = Msg(u"Invalid Value");
  } else if (!IsMultipleOfEighth(value)) {
    r.ErrorMsg = Msg(u"Invalid Value - Not a Multiple of 1/8");
  } else {
    r.Formatted = FormatFloat(u"0.00", std::fabs(RoundToFourDecimals(RoundDecimal(-2, false, value))));
  }
}

void DiopterNeg(const String& text, TRuleResult& r) {
  double value = 0;
  if (!TryParseNumber(text, value)) r.ErrorMsg = Msg(u"Invalid Value");
  if (IsHundredfoldShorthand(text, value)) value /= 100;
  // Even a value typed with "+" is made negative here; the branch for "+" below takes the sign
  // from the text again.
  if (value > 0) value = -value;
  if (!r.ErrorMsg.empty()) return;
  if (!(RoundPrescriptionValues || IsMultipleOfEighth(value))) {
    r.ErrorMsg = Msg(u"Invalid Value - Not a Multiple of 1/8");
    return;
  }
  value = RoundDecimal(-2, false, value);
  if (text[0] == u'+') {
    // Kept positive only when typed with "+", so it is shown with it: read again, "2.00" would
    // become -2.00.
    r.Formatted = FormatFloat(u"\"+\"0.00;0.00;0.00", std::fabs(RoundToFourDecimals(value)));
    return;
  }
  r.Formatted = FormatFloat(u"0.00", value);
}

// A contact-lens addition: its number in the sphere layout, a blank and the level word.
String FormatCLAdd(const String& text, const String& numberText, const String& word, String& errorMsg) {
  double value = 0;
  // On either error the typed text is returned along with the message, so the caller's result
  // still holds what was entered.
  if (!TryParseNumber(numberText, value)) {
    errorMsg = Msg(u"Invalid CLAdd Value");
    return text;
  }
  if (!IsMultipleOfEighth(value)) {
    errorMsg = Msg(u"Invalid CLAdd - Not a Multiple of 1/8");
    return text;
  }
  return FormatFloat(kPlanoFormat, RoundDecimal(-2, false, value)) + u" " + word;
}

// The level word of an addition such as "2.50 High": the word as typed when it is written out
// in full or shortened, else its default spelling; the number is the text up to the word's
// first letter.
bool LevelWord(const String& text, const String& upper, Char letter, const char16_t* full, const char16_t* shortForm,
               const char16_t* fallback, String& number, String& word) {
  const int first = Pos(letter, upper);
  if (first == 0) return false;
  // Positions found in upper are used to copy from text, which keeps the typed casing and needs
  // both to be of equal length. The full word is tried first because it contains the short one.
  if (const int p = Pos(full, upper)) word = Copy(text, p, Length(full));
  else if (const int q = Pos(shortForm, upper)) word = Copy(text, q, Length(shortForm));
  else word = fallback;
  // The copy includes the letter itself, "2.50 H" for "2.50 High"; the number parse has to pass
  // over it.
  number = Trim(Copy(text, 1, first));
  return true;
}

// The first character decides: a sign, point or digit starts a number with an optional level, a
// letter stands for a level or Plano alone.
void ContactLensAddition(const String& text, TRuleResult& r) {
  const Char first = UpCase(text[0]);
  const String upper = UpperCase(text);
  if (first == u'+' || first == u'-' || first == u'.' || (first >= u'0' && first <= u'9')) {
    String number = text, word;
    const Char last = upper.back();
    // "MED" and "MID" also end in D, so a text with an M is left to the medium branch below.
    if ((last == u'D' || last == u'N') && Pos(u'M', upper) == 0) {
      number = Copy(text, 1, Length(text) - 1);
      word = String(1, last);
    } else if (LevelWord(text, upper, u'H', u"HIGH", u"HI", u"High", number, word)) {
    } else if (LevelWord(text, upper, u'L', u"LOW", u"LO", u"Low", number, word)) {
    } else if (const int m = Pos(u'M', upper)) {
      // Medium has two full spellings and no short one.
      if (const int p = Pos(u"MID", upper)) word = Copy(text, p, 3);
      else if (const int q = Pos(u"MED", upper)) word = Copy(text, q, 3);
      else word = u"Med";
      number = Trim(Copy(text, 1, m));
    }
    r.Formatted = FormatCLAdd(text, number, word, r.ErrorMsg);
  } else if (first == u'H') {
    // A known spelling keeps its casing; any other text beginning with H becomes "High".
    r.Formatted = (upper == u"HI" || upper == u"HIGH") ? text : String(u"High");
  } else if (first == u'L') {
    r.Formatted = (upper == u"LO" || upper == u"LOW") ? text : String(u"Low");
  } else if (first == u'M') {
    r.Formatted = (upper == u"MED" || upper == u"MID") ? text : String(u"Med");
  } else if (first == u'P') {
    r.Formatted = u"Plano";
  } else {
    r.ErrorMsg = Msg(u"Invalid CLAdd");
  }
}

}  // namespace

// Returns whether the format belongs to this group, not whether the text was valid: a refusal is
// reported in r.ErrorMsg with a result of true.
bool ApplyNumericRule(const String& text, TFmtType fmtType, TRuleResult& r) {
  auto shown = [&](const char16_t* format) {
    double value;
    // An unreadable text sets neither a result nor a message.
    if (TryParseNumber(text, value)) r.Formatted = FormatFloat(format, value);
  };
  switch (fmtType) {
    case fmtCURRENCY: case fmtDISCOUNT: case fmtDISCOUNTF2: case fmtF2: shown(u"0.00"); break;
    case fmtCURRENCY0: shown(u"0"); break;
    case fmtF1: shown(u"0.0"); break;
    case fmtF3: shown(u"0.000"); break;
    case fmtF4: shown(u"0.0000"); break;
    case fmtF6: shown(u"0.000000"); break;
    case fmtF2Pos: {
      double value;
      if (TryParseNumber(text, value)) r.Formatted = FormatFloat(u"0.00", std::fabs(RoundToFourDecimals(value)));
      break;
    }
    case fmtV1: shown(u"0.#"); break;
    case fmtV2: shown(u"0.##"); break;
    case fmtV3: shown(u"0.###"); break;
    case fmtV4: shown(u"0.####"); break;
    case fmtV6: shown(u"0.######"); break;
    case fmtLENSPRICE: {
      double value;
      if (TryParseNumber(text, value)) r.Formatted = FormatFloat(u"0", DoubleLensPrice ? value * 2 : value);
      break;
    }
    // FilteredNumber reports no failure, so "12abc" gives 12 and a text without digits gives 0.
    case fmtINTEGER: r.Formatted = FormatFloat(u"0", FilteredNumber(text)); break;
    case fmtFLOAT: r.Formatted = FloatToStr(FilteredNumber(text)); break;
    case fmtBC: BaseCurve(text, r); break;
    case fmtSPHERE: Sphere(text, r); break;
    case fmtCYL: Cylinder(text, false, r); break;
    case fmtCYLNEG: Cylinder(text, true, r); break;
    case fmtPRISM: Prism(text, r); break;
    case fmtAXIS: WholeDegrees(text, 180, u"Invalid Axis", r); break;
    case fmtDegree: WholeDegrees(text, 360, u"Invalid Degree", r); break;
    case fmtFloatDegree: FloatDegree(text, r); break;
    case fmtKer: Keratometry(text, r); break;
    case fmtDiopter: Diopter(text, r); break;
    case fmtDiopterNeg: DiopterNeg(text, r); break;
    case fmtCLAdd: ContactLensAddition(text, r); break;
    default: return false;
  }
  return true;
}

}  // namespace iUtilsRules
