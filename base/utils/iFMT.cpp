#include "base/utils/iFMT.h"

#include <climits>
#include <cstdint>
#include <initializer_list>

#include "base/utils/bUtils.Capitalize.h"
#include "base/utils/bUtils.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFloatFormat.h"

namespace {

bool IsAsciiLetter(Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsLetterOrDigit(Char c) { return IsAsciiLetter(c) || IsDigit(c); }

String DigitsOf(const String& text) { return FilterChars(text, IsDigit); }
String LettersAndDigitsOf(const String& text) { return UpperCase(FilterChars(text, IsLetterOrDigit)); }

// The digit at a position counted from 1.
int DigitAt(const String& digits, int position) { return digits[position - 1] - u'0'; }

// The value of a run of digits; runs too long for an Integer give its largest value.
int DigitsValue(const String& digits) {
  std::int64_t value = 0;
  for (Char c : digits) {
    value = value * 10 + (c - u'0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

// Joins consecutive groups of the given sizes with Separator.
String Grouped(const String& s, std::initializer_list<int> sizes, const String& separator) {
  String r;
  int from = 1;
  for (int size : sizes) {
    if (from > 1) r += separator;
    r += Copy(s, from, size);
    from += size;
  }
  return r;
}

// A digit d doubled with its digit sum counts 2d mod 10 + 2d div 10.
int DoubledDigitSum(int d) { return 2 * d % 10 + 2 * d / 10; }

// The modulus-10 check digit of the card families that add some digits and double others.
int ModTenCheck(const String& digits, std::initializer_list<int> added, std::initializer_list<int> doubled) {
  int sum = 0;
  for (int p : added) sum += DigitAt(digits, p);
  for (int p : doubled) sum += DoubledDigitSum(DigitAt(digits, p));
  return (10 - sum % 10) % 10;
}

int WeightedSum(const String& digits, int firstPosition, std::initializer_list<int> weights) {
  int sum = 0, p = firstPosition;
  for (int w : weights) sum += w * DigitAt(digits, p++);
  return sum;
}

// Two digits at a position counted from 1; false when either is not a digit.
bool TwoDigitValue(const String& s, int position, int& value) {
  const Char a = s[position - 1], b = s[position];
  if (!IsDigit(a) || !IsDigit(b)) return false;
  value = (a - u'0') * 10 + (b - u'0');
  return true;
}

// Characters 5-10 of a RAMQ number: year (from 1900), month (women's numbers add 50) and day.
bool IsValidRamqDate(const String& s) {
  int year, month, day;
  if (!TwoDigitValue(s, 5, year) || !TwoDigitValue(s, 7, month) || !TwoDigitValue(s, 9, day)) return false;
  year += 1900;
  if (month > 50) month -= 50;
  // A year a century on that is already past belongs to this century.
  if (year + 100 < YearOf(Now())) year += 100;
  TDateTime unused;
  return TryEncodeDate(year, month, day, unused);
}

}  // namespace

// --- Names, postal and diagnosis codes -------------------------------------------------------

String AutoCapFmt(const String& text, int mode) {
  // Mode 1 keeps the letter after an apostrophe in lower case (O'brien).
  return CapitalizeWords(Trim(text), mode == 0);
}

String FormatPostalCode(const String& text) {
  String s = FilterChars(text, [](Char c) { return c != u'\t' && c != u'\r' && c != u'\n' && c != u' '; });
  if (s.size() != 6) return text;
  for (size_t i = 0; i < 6; ++i) {
    const bool ok = i % 2 == 0 ? IsAsciiLetter(s[i]) : IsDigit(s[i]);
    if (!ok) return text;
  }
  s = UpperCase(s);
  return Copy(s, 1, 3) + u" " + Copy(s, 4, 3);
}

String FormatICD9(const String& text) {
  const String s = LettersAndDigitsOf(text);
  if (s.size() <= 3) return s;
  return Copy(s, 1, 3) + u"." + Copy(s, 4, 2);
}

// --- Health-card and insurer numbers ---------------------------------------------------------

String ValidatePHN(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String d = DigitsOf(text);
  if ((d.size() != 10 && d.size() != 12) || d[0] != u'9') {
    errorMsg = u"Invalid PHN Number - Wrong Number of Digits";
    return text;
  }
  // A remainder of 0 or 1 gives 11 or 10, which no digit matches: such numbers never pass.
  const int check = 11 - WeightedSum(d, 2, {2, 4, 8, 5, 10, 9, 7, 3}) % 11;
  if (check != DigitAt(d, 10)) {
    errorMsg = u"Invalid PHN Number";
    return text;
  }
  String r = Grouped(d, {4, 3, 3}, u" ");
  if (d.size() == 12 && Copy(d, 11, 2) != u"00") r += u"-" + Copy(d, 11, 2);
  return r;
}

String ValidateMSP(const String& text, String& errorMsg) {
  errorMsg.clear();
  // The typed text itself must start with the 9, not just its digits.
  if (text.empty() || text[0] != u'9') {
    errorMsg = u"Invalid MSP Number - Must begin with '9'";
    return text;
  }
  const String d = DigitsOf(text);
  if (d.size() != 10 && d.size() != 12) {
    errorMsg = u"Invalid MSP Number - Wrong Number of Digits";
    return text;
  }
  if (ModTenCheck(d, {2, 4, 6, 8}, {3, 5, 7, 9}) != DigitAt(d, 10)) {
    errorMsg = u"Invalid MSP Number";
    return text;
  }
  return d.size() == 12 ? Copy(d, 1, 10) + u"-" + Copy(d, 11, 2) : text;
}

String ValidateMCIB(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String d = DigitsOf(text);
  if (d.size() != 9) {
    errorMsg = u"Invalid MCIB Number - Wrong Number of Digits";
    return text;
  }
  const int r = WeightedSum(d, 1, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  int check = r == 0 ? 0 : 11 - r;
  if (check == 10) check = 0;
  if (check != DigitAt(d, 9)) {
    errorMsg = u"Invalid MCIB Number";
    return text;
  }
  return Grouped(d, {3, 3, 3}, u" ");
}

String ValidateMHSC(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String d = DigitsOf(text);
  if (d.empty()) return text;
  if (d.size() != 9) {
    errorMsg = u"Invalid MHSC Number";
    return text;
  }
  return Grouped(d, {3, 3, 3}, u" ");
}

String ValidateAHC(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String d = DigitsOf(text);
  if (d.size() != 9) {
    errorMsg = u"Invalid AHC Number - Wrong Number of Digits";
    return text;
  }
  // This card counts its positions from 0: digits 0, 2, 5, 7 are added, 1, 3, 6, 8 doubled, and
  // digit 4 is the check digit.
  if (ModTenCheck(d, {1, 3, 6, 8}, {2, 4, 7, 9}) != DigitAt(d, 5)) {
    errorMsg = u"Invalid AHC Number";
    return text;
  }
  return Copy(d, 1, 5) + u" " + Copy(d, 6, 4);
}

String ValidateOHIP(const String& text, String& errorMsg) {
  errorMsg.clear();
  String d = DigitsOf(text);
  if (d.empty()) return text;
  if (d.size() < 10) d = StringOfChar(u'0', 10 - static_cast<int>(d.size())) + d;
  // Nothing limits the count from above: the check and the display use the first ten digits.
  if (ModTenCheck(d, {2, 4, 6, 8}, {1, 3, 5, 7, 9}) != DigitAt(d, 10)) {
    errorMsg = u"Invalid OHIP Number";
    return text;
  }
  return Grouped(d, {4, 3, 3}, u" ");
}

String ValidateMSI(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String d = DigitsOf(text);
  if (d.size() != 10) {
    errorMsg = u"Invalid MSI Number - Wrong Number of Digits";
    return text;
  }
  if (ModTenCheck(d, {2, 4, 6, 8}, {1, 3, 5, 7, 9}) != DigitAt(d, 10)) {
    errorMsg = u"Invalid MSI Number";
    return text;
  }
  return Grouped(d, {4, 3, 3}, u" ");
}

String ValidateRAMQ(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String s = LettersAndDigitsOf(text);
  const char16_t* problem = nullptr;
  if (s.size() != 12) {
    problem = u"Invalid RAMQ Number, Not 12 Characters";
  } else if (!IsAsciiLetter(s[0]) || !IsAsciiLetter(s[1]) || !IsAsciiLetter(s[2]) || !IsAsciiLetter(s[3])) {
    problem = u"Invalid RAMQ Number, None Alphabetic Character in position 1-4";
  } else if (FilterChars(Copy(s, 8, 5), IsDigit).size() != 5) {
    problem = u"Invalid RAMQ Number, None Numeric Character in position 8-12";
  } else if (!IsValidRamqDate(s)) {
    problem = u"Invalid RAMQ Number, Invalid Date in position 5-10";
  }
  if (problem) {
    errorMsg = TranslateText(problem);
    return text;
  }
  return Grouped(s, {4, 4, 4}, u" ");
}

String ValidateSSN(const String& text, String& errorMsg) {
  errorMsg.clear();
  const String s = LettersAndDigitsOf(text);
  if (s.size() < 9 || s.size() > 11) {
    errorMsg = u"Invalid SSN Number - Wrong Number of Digits";
    return text;
  }
  if (FilterChars(Copy(s, 1, 9), IsDigit).size() != 9) {
    errorMsg = u"Invalid SSN Number";
    return text;
  }
  if (s.size() > 9 && !IsAsciiLetter(s[9])) {
    errorMsg = u"Invalid SSN Number - 10th Char Must be a letter";
    return text;
  }
  // The blank comes even when nothing follows the ninth character.
  return Grouped(s, {3, 2, 4}, u"-") + u" " + Copy(s, 10);
}

String ValidateICBC(const String& text, String& errorMsg) {
  errorMsg.clear();
  if (text.empty() || !IsAsciiLetter(text[0])) {
    errorMsg = u"Invalid ICBC #";
    return String();
  }
  const String d = DigitsOf(Copy(text, 2));
  if (d.size() != 7) {
    errorMsg = u"Invalid ICBC Number - Wrong Number of Digits";
    return text;
  }
  // The code of the letter as the number shows it, upper-cased: a number typed in lower case
  // must still pass once it is shown.
  const int letterCode = UpCase(text[0]);
  const int digits1to6 = DigitsValue(Copy(d, 1, 6));
  if ((digits1to6 + (letterCode + 6) % 10 * 1000000) % 7 != DigitAt(d, 7)) {
    errorMsg = u"Invalid ICBC #";
    return text;
  }
  return String(1, UpCase(text[0])) + d;
}

// --- Phone numbers ---------------------------------------------------------------------------

int PhoneNumberValue(const String& text, String& errorMsg) {
  errorMsg.clear();
  if (text == u"0") return 0;
  const String d = DigitsOf(text);
  if (d.size() < 7) {
    errorMsg = u"Not Enough Digits for Phone Number";
    return 0;
  }
  if (d.size() > 7) {
    errorMsg = u"Too Many Digits for Phone Number";
    return 0;
  }
  if (d[0] == u'0' || d[0] == u'1') {
    errorMsg = u"Phone Number Cannot Begin with a \"0\" or \"1\"";
    return 0;
  }
  return DigitsValue(d);
}

bool IsValidAreaCode(int number) { return number >= 200 && number <= 1999; }

int AreaCodeValue(const String& text, String& errorMsg) {
  if (text.empty()) return 0;
  errorMsg.clear();
  if (text == u"0") return 0;
  const int value = DigitsValue(DigitsOf(text));
  if (IsValidAreaCode(value)) return value;
  errorMsg = u"Invalid area code";
  return 0;
}

void ParseAreaPhone(const String& text, String& errorMsg, TAreaPhone& rec) {
  errorMsg.clear();
  rec = TAreaPhone();
  const String d = DigitsOf(text);
  const int n = static_cast<int>(d.size());

  if (n >= 7) {
    // Up to 11 digits the number is the last seven; beyond, everything after a four-digit code.
    rec.Number = DigitsValue(n <= 11 ? Copy(d, n - 6, 7) : Copy(d, 5));
    rec.HasNumber = true;
  }

  if (n == 3 || n >= 10) {
    rec.AreaCode = DigitsValue(n == 3 ? d : Copy(d, 1, n - 7 < 4 ? n - 7 : 4));
    rec.HasAreaCode = true;
    if (n > 11) errorMsg = TranslateText(u"Phone number is too long");
  } else if (n != 7) {
    errorMsg = TranslateText(u"Phone number is too short");
  }

  if (errorMsg.empty() && rec.HasAreaCode && !IsValidAreaCode(rec.AreaCode))
    errorMsg = u"Invalid area code " + IntToStr(rec.AreaCode);
}

String FormatAreaPhone(const TAreaPhone& rec) {
  String r;
  // "# 000" shows a four-digit code as "1 403"; a zero or negative code shows as nothing.
  if (rec.HasAreaCode) r = Trim(FormatFloat(u"# 000;\"\";\"\"", rec.AreaCode)) + u"-";
  if (rec.Number > 1000000) r += FormatFloat(u"000-0000", rec.Number);
  return r;
}

// --- Sphere and cylinder words ---------------------------------------------------------------

double SphereWordValue(const String& text) {
  const String word = UpperCase(text);
  if (word == u"PLANO") return 0;
  if (word == u"BAL") return 999;
  if (word == u"SUP") return 888;
  return ParseNumericTextDef(text, 0);
}

double CylinderWordValue(const String& text) { return ParseNumericTextDef(text, 0); }
