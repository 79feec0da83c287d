/*
 * Tests the formatting and validation of names, postal and diagnosis codes, card numbers, phone
 * numbers and lens words with tables of typed text and expected output. The card validators share
 * one shape, text in, display form out and a message by reference, so a single helper runs their
 * tables. An empty message means the number was accepted, and a rejected number normally comes
 * back as typed. Card dates depend on the current year, so those tests pin the clock. Phone text
 * is split into a record by one function and joined again by another.
 */
#include "base/utils/iFMT.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

#include "base/utils/bUtils.h"
#include "platform/rtl/SysDates.h"

// Check digits in these cases were worked out from the card rules, not taken from real cards.

namespace {

using Validator = String (*)(const String&, String&);

// The expected result is the display form for an accepted number. For a rejected one it is the
// typed text, or an empty string in some ICBC cases.
struct CardCase {
  const char16_t* text;
  const char16_t* result;
  const char16_t* message;  // empty when the number is valid
};

// Each call starts from a stale message, so a valid number must also clear it.
void ExpectCards(Validator validate, std::initializer_list<CardCase> cases) {
  for (const auto& c : cases) {
    String message = u"stale";
    // The failure output names the typed text, since the cases of a table share this one line.
    EXPECT_EQ(validate(c.text, message), c.result) << ToUtf8(c.text);
    EXPECT_EQ(message, c.message) << ToUtf8(c.text);
  }
}

}  // namespace

// --- AutoCapFmt ------------------------------------------------------------------------------

TEST(AutoCapFmt, NamesAndAddressesInBothModes) {
  struct Case {
    const char16_t* text;
    const char16_t* mode0;
    const char16_t* mode1;
  };
  // The two modes part only at the apostrophe: mode 0 raises the letter after it, giving "O'Brien"
  // but also "John'S", and mode 1 leaves it small. "MACDONALD" in capitals becomes "MacDonald",
  // while the same name in small letters only gets its first letter raised.
  const Case cases[] = {
      {u"  JOHN SMITH ", u"John Smith", u"John Smith"},
      {u"22ND ST", u"22nd St", u"22nd St"},
      {u"1ST AVE NE", u"1st Ave NE", u"1st Ave NE"},
      {u"3RD LINE", u"3rd Line", u"3rd Line"},
      {u"4TH", u"4th", u"4th"},
      {u"2ST", u"2St", u"2St"},  // ST is an ordinal only after a 1
      {u"RR 2", u"RR 2", u"RR 2"},
      {u"rr#3", u"RR#3", u"RR#3"},
      {u"RR-3", u"RR-3", u"RR-3"},
      {u"ELM RD", u"Elm RD", u"Elm RD"},
      {u"ELM ROAD", u"Elm Road", u"Elm Road"},
      {u"MCDONALD", u"McDonald", u"McDonald"},
      {u"MACDONALD", u"MacDonald", u"MacDonald"},
      {u"macdonald", u"Macdonald", u"Macdonald"},
      {u"12 MAIN ST NW", u"12 Main St NW", u"12 Main St NW"},
      {u"5 king st sw", u"5 King St SW", u"5 King St SW"},
      {u"nelson ne ave", u"Nelson Ne Ave", u"Nelson Ne Ave"},
      {u"NW", u"Nw", u"Nw"},  // a compass ending needs the blank before it
      {u"O'BRIEN", u"O'Brien", u"O'brien"},
      {u"ST. JOHN'S", u"St. John'S", u"St. John's"},
      {u"mary-jane", u"Mary-Jane", u"Mary-Jane"},
      {u"van dyke", u"Van Dyke", u"Van Dyke"},  // no particle rule here
      {u"A/B", u"A/b", u"A/b"},                 // '/' belongs to the word
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutoCapFmt(c.text, 0), c.mode0) << ToUtf8(c.text);
    EXPECT_EQ(AutoCapFmt(c.text, 1), c.mode1) << ToUtf8(c.text);
  }
}

// --- Postal and diagnosis codes --------------------------------------------------------------

TEST(FormatPostalCode, SixSignificantCharactersInTheCanadianPattern) {
  struct Case {
    const char16_t *text, *result;
  };
  // Blanks, tabs and line breaks are dropped before the six characters are checked for alternating
  // letter and digit. A hyphen is not dropped, so "T2-P1J9" does not fit. Text that does not fit
  // returns exactly as typed, small letters included.
  const Case cases[] = {
      {u"t2p1j9", u"T2P 1J9"},       {u"T2P 1J9", u"T2P 1J9"},      {u" t2p\t1j9\r\n", u"T2P 1J9"},
      {u"t2p1j", u"t2p1j"},          {u"T2P1J99", u"T2P1J99"},      {u"22P1J9", u"22P1J9"},
      {u"T2P1JX", u"T2P1JX"},        {u"T2-P1J9", u"T2-P1J9"},      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPostalCode(c.text), c.result) << ToUtf8(c.text);
}

TEST(FormatICD9, ThreeCharactersPointTwo) {
  struct Case {
    const char16_t *text, *result;
  };
  // Points and blanks are removed first and the point is set again after the third character, so
  // "E8 1 2" becomes E812 and then "E81.2". More than two characters after the point are cut off,
  // and three or fewer in all get no point.
  const Case cases[] = {
      {u"25000", u"250.00"}, {u"25", u"25"},         {u"250", u"250"},    {u"2500", u"250.0"},
      {u"250.001", u"250.00"}, {u"v23.4a", u"V23.4A"}, {u"E8 1 2", u"E81.2"}, {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatICD9(c.text), c.result) << ToUtf8(c.text);
}

// --- Health-card and insurer numbers ---------------------------------------------------------

TEST(ValidatePHN, CheckDigitAndDisplay) {
  // With the weights 2, 4, 8, 5, 10, 9, 7, 3 on the digits after the leading 9, 9876543218 sums to
  // 201. The remainder by 11 is 3, and 11 - 3 gives the last digit 8. Twelve digits carry a
  // two-digit suffix, which is shown unless it is 00. A first digit other than 9 gets the same
  // message as a wrong length.
  ExpectCards(ValidatePHN, {
                               {u"9876543218", u"9876 543 218", u""},
                               {u"9876 543 218", u"9876 543 218", u""},
                               {u"987654321800", u"9876 543 218", u""},
                               {u"987654321812", u"9876 543 218-12", u""},
                               {u"9876543219", u"9876543219", u"Invalid PHN Number"},
                               // Weighted sum a multiple of 11: the check value 11 matches no digit.
                               {u"9123456780", u"9123456780", u"Invalid PHN Number"},
                               {u"8876543218", u"8876543218", u"Invalid PHN Number - Wrong Number of Digits"},
                               {u"987654321", u"987654321", u"Invalid PHN Number - Wrong Number of Digits"},
                               {u"98765432181", u"98765432181", u"Invalid PHN Number - Wrong Number of Digits"},
                               {u"", u"", u"Invalid PHN Number - Wrong Number of Digits"},
                           });
}

TEST(ValidateMSP, CheckDigitAndDisplay) {
  // Twelve digits are shown as ten plus a hyphen and the suffix, without the grouping that PHN
  // uses. The leading 9 is tested on the raw text before anything is stripped, so even a blank in
  // front is refused.
  ExpectCards(ValidateMSP, {
                               {u"9123456782", u"9123456782", u""},
                               {u"9123 456 782", u"9123 456 782", u""},  // ten digits stay as typed
                               {u"912345678201", u"9123456782-01", u""},
                               {u"9123456783", u"9123456783", u"Invalid MSP Number"},
                               {u"912345678", u"912345678", u"Invalid MSP Number - Wrong Number of Digits"},
                               // The typed text must start with the 9, whatever its digits are.
                               {u" 9123456782", u" 9123456782", u"Invalid MSP Number - Must begin with '9'"},
                               {u"8123456782", u"8123456782", u"Invalid MSP Number - Must begin with '9'"},
                               {u"", u"", u"Invalid MSP Number - Must begin with '9'"},
                           });
}

TEST(ValidateMCIB, CheckDigitAndDisplay) {
  // With weights 9 down to 2 on the first eight digits, 123456789 sums to 156. The remainder by 11
  // is 2, and 11 - 2 gives the last digit 9. Remainders 0 and 1 would give 11 and 10, which are no
  // single digits, so both stand for 0 and have a case each.
  ExpectCards(ValidateMCIB, {
                                {u"123456789", u"123 456 789", u""},
                                {u"123-456-788", u"123-456-788", u"Invalid MCIB Number"},
                                {u"100000010", u"100 000 010", u""},  // remainder 0: check digit 0
                                {u"500000000", u"500 000 000", u""},  // remainder 1: 10 counts as 0
                                {u"500000001", u"500000001", u"Invalid MCIB Number"},
                                {u"12345678", u"12345678", u"Invalid MCIB Number - Wrong Number of Digits"},
                            });
}

TEST(ValidateMHSC, NineDigitsWithoutCheck) {
  // Only the count of nine digits is checked. Text without any digit is accepted and returned as
  // it is, so an empty message does not prove that a number is there.
  ExpectCards(ValidateMHSC, {
                                {u"123456789", u"123 456 789", u""},
                                {u"12345678", u"12345678", u"Invalid MHSC Number"},
                                {u"1234567890", u"1234567890", u"Invalid MHSC Number"},
                                {u"none", u"none", u""},
                                {u"", u"", u""},
                            });
}

TEST(ValidateAHC, CheckDigitInTheMiddle) {
  // The fifth digit is the check digit. In 123425678 the others are 1 to 8: the first, third,
  // fifth and seventh add up to 16, the rest are doubled with their digits summed, 4 + 8 + 3 + 7 =
  // 22. The total 38 needs 2 to reach 40. The rejected numbers change the check digit, a doubled
  // and an added digit in turn.
  ExpectCards(ValidateAHC, {
                               {u"123425678", u"12342 5678", u""},
                               {u"98764-5432", u"98764 5432", u""},
                               {u"123435678", u"123435678", u"Invalid AHC Number"},  // check digit
                               {u"123425679", u"123425679", u"Invalid AHC Number"},  // a doubled digit
                               {u"223425678", u"223425678", u"Invalid AHC Number"},  // an added digit
                               {u"12342567", u"12342567", u"Invalid AHC Number - Wrong Number of Digits"},
                           });
}

TEST(ValidateOHIP, PaddedToTenDigits) {
  // Shorter numbers are filled with zeros on the left to ten digits before the check. For
  // 1234567897 every second digit from the first is doubled and reduced to one digit: 2 + 2 + 6 +
  // 4 + 1 + 6 + 5 + 8 + 9 = 43, so 7 is needed to reach 50. Text without digits passes unchanged,
  // as in ValidateMHSC.
  ExpectCards(ValidateOHIP, {
                                {u"1234567897", u"1234 567 897", u""},
                                {u"1234-567-897-AB", u"1234 567 897", u""},  // the version letters drop
                                {u"123456782", u"0123 456 782", u""},
                                {u"1230", u"0000 001 230", u""},
                                {u"1234567898", u"1234567898", u"Invalid OHIP Number"},
                                {u"123456783", u"123456783", u"Invalid OHIP Number"},
                                // No upper limit: the first ten digits are checked and shown.
                                {u"12345678970", u"1234 567 897", u""},
                                {u"none", u"none", u""},
                                {u"", u"", u""},
                            });
}

TEST(ValidateMSI, TenDigitsCheckedAsOHIP) {
  // The check digit follows the same rule as for OHIP but nothing is padded: 123456782 passes
  // there as 0123456782 and is refused here for its length.
  ExpectCards(ValidateMSI, {
                               {u"9876543217", u"9876 543 217", u""},
                               {u"1234567897", u"1234 567 897", u""},
                               {u"9876543218", u"9876543218", u"Invalid MSI Number"},
                               {u"123456782", u"123456782", u"Invalid MSI Number - Wrong Number of Digits"},
                           });
}

class ValidateRAMQTest : public ::testing::Test {
 protected:
  // A fixed year keeps the two-digit years in the cards from changing century as real time goes
  // on.
  void SetUp() override { PinYear(2025); }
  void TearDown() override {
    SetNowOverride(nullptr);
    TranslationHook = nullptr;
  }
  static void PinYear(int year) {
    // The year is captured by value because the function is called after PinYear has returned.
    SetNowOverride([year] { return EncodeDate(year, 6, 1); });
  }
};

TEST_F(ValidateRAMQTest, LettersDateAndDigits) {
  // After four letters come two digits each for year, month and day, then two more. A month may be
  // raised by 50, so 51 is January. Each rejected text breaks one rule, with 30 February and month
  // 13 for the date. The A in ninth place lies in the date as well, yet it is reported as a
  // non-numeric character, so that check comes before the date check.
  ExpectCards(ValidateRAMQ,
              {
                  {u"ABCD50010112", u"ABCD 5001 0112", u""},
                  {u"abcd 5001 0112", u"ABCD 5001 0112", u""},
                  {u"ABCD50510112", u"ABCD 5051 0112", u""},  // month + 50
                  {u"ABCD5001011", u"ABCD5001011", u"Invalid RAMQ Number, Not 12 Characters"},
                  {u"ABCD500101123", u"ABCD500101123", u"Invalid RAMQ Number, Not 12 Characters"},
                  {u"AB1D50010112", u"AB1D50010112",
                   u"Invalid RAMQ Number, None Alphabetic Character in position 1-4"},
                  {u"ABCD5001A112", u"ABCD5001A112", u"Invalid RAMQ Number, None Numeric Character in position 8-12"},
                  {u"ABCDX0010112", u"ABCDX0010112", u"Invalid RAMQ Number, Invalid Date in position 5-10"},
                  {u"ABCD50023012", u"ABCD50023012", u"Invalid RAMQ Number, Invalid Date in position 5-10"},
                  {u"ABCD50133012", u"ABCD50133012", u"Invalid RAMQ Number, Invalid Date in position 5-10"},
              });
}

TEST_F(ValidateRAMQTest, CenturyFollowsTheCurrentYear) {
  // 29 February 00 exists only as 2000: it is read so once 2000 lies in the past.
  String message;
  PinYear(2001);
  EXPECT_EQ(ValidateRAMQ(u"ABCD00022912", message), u"ABCD 0002 2912");
  EXPECT_EQ(message, u"");
  // In 2000 itself the year 00 is not yet past and is read as 1900, which was no leap year, so 29
  // February does not exist.
  PinYear(2000);
  EXPECT_EQ(ValidateRAMQ(u"ABCD00022912", message), u"ABCD00022912");
  EXPECT_EQ(message, u"Invalid RAMQ Number, Invalid Date in position 5-10");
}

TEST_F(ValidateRAMQTest, MessagesAreTranslated) {
  // The brackets show whether a message went through the hook. The fixture removes the hook
  // afterwards.
  TranslationHook = [](const String& s) { return u"[" + s + u"]"; };
  String message;
  ValidateRAMQ(u"ABCD", message);
  EXPECT_EQ(message, u"[Invalid RAMQ Number, Not 12 Characters]");
  // The other card families report their messages as written.
  ValidatePHN(u"1", message);
  EXPECT_EQ(message, u"Invalid PHN Number - Wrong Number of Digits");
}

TEST(ValidateSSN, NineDigitsAndAnOptionalSuffix) {
  // The suffix is one or two letters, shown in capitals, so the compacted text has nine to eleven
  // characters; twelve are too many. A letter among the first nine has a message of its own,
  // different from a wrong length or a digit in tenth place.
  ExpectCards(ValidateSSN, {
                               // The blank before the suffix is written even when there is none.
                               {u"123-45-6789", u"123-45-6789 ", u""},
                               {u"123456789A", u"123-45-6789 A", u""},
                               {u"123456789ab", u"123-45-6789 AB", u""},
                               {u"1234567891", u"1234567891", u"Invalid SSN Number - 10th Char Must be a letter"},
                               {u"12345678A", u"12345678A", u"Invalid SSN Number"},
                               {u"12345678", u"12345678", u"Invalid SSN Number - Wrong Number of Digits"},
                               {u"123456789ABC", u"123456789ABC", u"Invalid SSN Number - Wrong Number of Digits"},
                           });
}

TEST(ValidateICBC, LetterAndSevenDigits) {
  // Failures return different texts. Without a letter in first place, even with just a blank
  // before it, the result is empty, while a wrong check digit or length gives the typed text back.
  // Blanks and hyphens further on are dropped.
  ExpectCards(ValidateICBC, {
                                {u"A1234565", u"A1234565", u""},
                                {u"A 123-4565", u"A1234565", u""},
                                // The letter counts as shown, upper-cased.
                                {u"a1234565", u"A1234565", u""},
                                {u"a1234560", u"a1234560", u"Invalid ICBC #"},
                                {u"A1234560", u"A1234560", u"Invalid ICBC #"},
                                {u"A1234564", u"A1234564", u"Invalid ICBC #"},
                                {u"A123456", u"A123456", u"Invalid ICBC Number - Wrong Number of Digits"},
                                {u"A12345650", u"A12345650", u"Invalid ICBC Number - Wrong Number of Digits"},
                                {u"1234565", u"", u"Invalid ICBC #"},
                                {u" A1234565", u"", u"Invalid ICBC #"},
                                {u"", u"", u"Invalid ICBC #"},
                            });
}

// --- Phone numbers ---------------------------------------------------------------------------

TEST(PhoneNumberValue, SevenDigitsNotStartingWithZeroOrOne) {
  struct Case {
    const char16_t* text;
    int value;
    const char16_t* message;
  };
  // A lone "0" is accepted as the value 0 without a message. Since errors return 0 too, only the
  // message tells the two apart. Ten digits with an area code are too many here; such text is for
  // ParseAreaPhone.
  const Case cases[] = {
      {u"555-1234", 5551234, u""},
      {u"0", 0, u""},
      {u"155-1234", 0, u"Phone Number Cannot Begin with a \"0\" or \"1\""},
      {u"055-1234", 0, u"Phone Number Cannot Begin with a \"0\" or \"1\""},
      {u"555-123", 0, u"Not Enough Digits for Phone Number"},
      {u"", 0, u"Not Enough Digits for Phone Number"},
      {u"555-12345", 0, u"Too Many Digits for Phone Number"},
      {u"(403) 555-1234", 0, u"Too Many Digits for Phone Number"},
  };
  for (const auto& c : cases) {
    String message = u"stale";
    EXPECT_EQ(PhoneNumberValue(c.text, message), c.value) << ToUtf8(c.text);
    EXPECT_EQ(message, c.message) << ToUtf8(c.text);
  }
}

TEST(AreaCodeValue, RangeAndEmptyText) {
  EXPECT_FALSE(IsValidAreaCode(199));
  // Both ends, 200 and 1999, are tested together with their outer neighbours. The range reaches
  // above 999 so that a code with a leading 1, such as 1403, is valid.
  EXPECT_TRUE(IsValidAreaCode(200));
  EXPECT_TRUE(IsValidAreaCode(1999));
  EXPECT_FALSE(IsValidAreaCode(2000));

  struct Case {
    const char16_t* text;
    int value;
    const char16_t* message;
  };
  // Empty text returns 0 without writing the message, so a caller that reuses the variable must
  // clear it beforehand. In the other cases the message is written, and cleared on success. Twenty
  // digits do not fit an int and count as an invalid code, not as an overflow.
  const Case cases[] = {
      {u"", 0, u"stale"},  // left untouched
      {u"0", 0, u""},
      {u"403", 403, u""},
      {u"(403)", 403, u""},
      {u"1403", 1403, u""},
      {u"199", 0, u"Invalid area code"},
      {u"2000", 0, u"Invalid area code"},
      {u"abc", 0, u"Invalid area code"},
      {u"99999999999999999999", 0, u"Invalid area code"},
  };
  for (const auto& c : cases) {
    String message = u"stale";
    EXPECT_EQ(AreaCodeValue(c.text, message), c.value) << ToUtf8(c.text);
    EXPECT_EQ(message, c.message) << ToUtf8(c.text);
  }
}

TEST(ParseAreaPhone, SplitsByDigitCount) {
  struct Case {
    const char16_t* text;
    int areaCode;
    bool hasAreaCode;
    int number;
    bool hasNumber;
    const char16_t* message;
  };
  // Up to eleven digits, the last seven are the number and what stands before them is the code.
  // One or two digits in front are too few for a code: they are dropped with a message, but the
  // number is kept. A code outside the valid range is still stored, so the message has to be
  // checked along with the flags. A number too large for an int stops at INT_MAX.
  const Case cases[] = {
      {u"(403) 555-1234", 403, true, 5551234, true, u""},
      {u"1 403 555 1234", 1403, true, 5551234, true, u""},
      {u"555-1234", 0, false, 5551234, true, u""},
      {u"403", 403, true, 0, false, u""},
      {u"4 555 1234", 0, false, 5551234, true, u"Phone number is too short"},
      {u"45 555 1234", 0, false, 5551234, true, u"Phone number is too short"},
      {u"12", 0, false, 0, false, u"Phone number is too short"},
      {u"", 0, false, 0, false, u"Phone number is too short"},
      {u"123 555 1234", 123, true, 5551234, true, u"Invalid area code 123"},
      {u"123", 123, true, 0, false, u"Invalid area code 123"},
      // Beyond eleven digits the code keeps four and the number takes the rest.
      {u"1403 5551 2345", 1403, true, 55512345, true, u"Phone number is too long"},
      // Being too long outranks a bad code.
      {u"0000 5551 2345", 0, true, 55512345, true, u"Phone number is too long"},
      {u"1403 555 123 456 789 000", 1403, true, INT_MAX, true, u"Phone number is too long"},
  };
  for (const auto& c : cases) {
    String message = u"stale";
    // The record is filled with leftovers first, so each field must be written by the parser,
    // including the zeros and false flags for missing parts.
    TAreaPhone rec;
    rec.AreaCode = 7;
    rec.HasAreaCode = true;
    rec.Number = 7;
    rec.HasNumber = true;
    ParseAreaPhone(c.text, message, rec);
    EXPECT_EQ(rec.AreaCode, c.areaCode) << ToUtf8(c.text);
    EXPECT_EQ(rec.HasAreaCode, c.hasAreaCode) << ToUtf8(c.text);
    EXPECT_EQ(rec.Number, c.number) << ToUtf8(c.text);
    EXPECT_EQ(rec.HasNumber, c.hasNumber) << ToUtf8(c.text);
    EXPECT_EQ(message, c.message) << ToUtf8(c.text);
  }
}

TEST(ParseAreaPhone, LengthMessagesAreTranslated) {
  TranslationHook = [](const String& s) { return u"[" + s + u"]"; };
  String message;
  TAreaPhone rec;
  ParseAreaPhone(u"12", message, rec);
  EXPECT_EQ(message, u"[Phone number is too short]");
  ParseAreaPhone(u"1403 5551 2345", message, rec);
  EXPECT_EQ(message, u"[Phone number is too long]");
  ParseAreaPhone(u"123 555 1234", message, rec);
  // The message for a bad code is reported as written; only the two length messages pass through
  // the hook.
  EXPECT_EQ(message, u"Invalid area code 123");
  // No fixture cleans up after this test, so the global hook is cleared here.
  TranslationHook = nullptr;
}

TEST(FormatAreaPhone, CodeThenNumber) {
  struct Case {
    TAreaPhone rec;
    const char16_t* result;
  };
  // A code above 999 is split after its first digit, so 1403 shows as "1 403". The flags decide
  // whether a part is considered at all: a code of 0 with its flag set still leaves its hyphen,
  // while 403 without the flag disappears. The number is split before its last four digits,
  // 5551234 into 555 and 1234.
  const Case cases[] = {
      {{403, true, 5551234, true}, u"403-555-1234"},
      {{1403, true, 5551234, true}, u"1 403-555-1234"},
      {{0, false, 5551234, true}, u"555-1234"},
      {{403, true, 0, false}, u"403-"},
      {{403, true, 1000000, true}, u"403-"},  // only numbers above one million show
      {{403, true, 1000001, true}, u"403-100-0001"},
      {{0, true, 5551234, true}, u"-555-1234"},  // a zero code shows as nothing
      {{403, false, 5551234, true}, u"555-1234"},
      {{}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAreaPhone(c.rec), c.result) << ToUtf8(c.result);
}

// --- Sphere and cylinder words ---------------------------------------------------------------

TEST(SphereAndCylinderWords, WordsAndNumbers) {
  struct Case {
    const char16_t* text;
    double sphere, cylinder;
  };
  // Case is ignored in the words. "Bal" and "sup" have values of their own for the sphere, 999 and
  // 888, but are plain 0 for the cylinder. Unknown words and malformed numbers give 0 in both
  // functions, where ParseNumericText would raise on "1.2.3", so a 0 does not prove that a zero
  // was typed.
  const Case cases[] = {
      {u"PLANO", 0, 0},   {u"plano", 0, 0},    {u"Bal", 999, 0},  {u"sup", 888, 0},
      {u"-1.25", -1.25, -1.25}, {u"+2.00", 2, 2}, {u"Sph", 0, 0}, {u"1.2.3", 0, 0},
      {u"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SphereWordValue(c.text), c.sphere) << ToUtf8(c.text);
    EXPECT_DOUBLE_EQ(CylinderWordValue(c.text), c.cylinder) << ToUtf8(c.text);
  }
}
