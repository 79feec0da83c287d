// The framework's oldest layer of free routines: its exception classes, number parsing and
// rounding, token and text helpers, name capitalisation, the translation hook, opening web
// addresses and the time-stamped message lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"
#include "platform/rtl/SysStringList.h"

class TDataSet;

// --- Exceptions ----------------------------------------------------------------------------
DECLARE_EXCEPTION(EiException, Exception);
// Programming errors: an interface without an identifier, an unknown value format, ...
DECLARE_EXCEPTION(EiDebugException, EiException);
DECLARE_EXCEPTION(EiValidationException, EiException);

// --- Unit-wide settings (main thread only) -------------------------------------------------
using TTranslationHook = std::function<String(const String&)>;
extern TTranslationHook TranslationHook;  // none at start; nothing in this system assigns one
// Display format of the cylinder value formats; empty until the calculator window sets it.
extern String CylinderDisplayFormat;

// Optional lists of time-stamped messages: one for all messages and one per kind 0..4. The
// lists belong to whoever assigns them; none exists at start, so adding a message does nothing.
struct TMessageLists {
  TStrings* All = nullptr;
  std::array<TStrings*, 5> Kinds{};
};
extern TMessageLists MessageLists;

// --- Dates: typed text to date values under the system's date order -------------------------
// The value every date parser starts from and returns when it fails: 1 January 0001.
inline constexpr TDateTime NullDate = -693593.0;
// The second value that means "no date".
inline constexpr TDateTime NoDateValue = -9999.0;

// "DMY", "MDY" or "YMD"; "DMY" from start-up.
extern String DateOrder;
// Display formats that go with the date order.
extern String DisplayDateFormat;
extern String ShortMonthYearFormat;
extern String MonthYearFormat;
extern String DisplayDateTimeFormat;
// English names (through the translation hook), also written over the process settings.
extern std::array<String, 12> ShortMonthNames;
extern std::array<String, 12> LongMonthNames;
extern std::array<String, 7> ShortDayNames;
extern std::array<String, 7> LongDayNames;

// Days added to the current time; 0 from start-up.
extern double DateOffset;
TDateTime NowAdjusted();
TDateTime TodayAdjusted();
bool IsDateSet(TDateTime value);

// Stores the upper-cased order and sets the display formats; raises Exception "Invalid Date
// Format" for any order but the three (the order is stored all the same).
void SetDateOrder(const String& order);
// Parsers never raise for bad text: they give NullDate and "Invalid Date" (or "Invalid Time").
TDateTime TextToDate(const String& text, String& errorText);
TDateTime TextToDateValue(const String& text);
// The editors' fallback conversion: true and Value set when the text reads as a date after day 0.
bool TextToDateCallback(const String& text, TDateTime& value);
TDateTime QuickTextToDate(const String& text);
TDateTime ISOTextToDate(const String& text, String& errorText);
TDateTime TextToTime(const String& text, String& errorText);
TDateTime TextToTimeValue(const String& text);
TDateTime TextToMonthYear(const String& text, String& errorText);
TDateTime TextToMonthYearValue(const String& text);
// TextToMonthYear that also reads the tiny display it gives: "Mar24" ("mmmyy") and, under the
// order YMD, "24Mar" ("yymmm").
TDateTime TextToTinyDate(const String& text, String& errorText);
TDateTime TextToTinyDateValue(const String& text);
TDateTime ParseDateDMY(const String& text, String& errorText);
TDateTime ParseDateMDY(const String& text, String& errorText);
TDateTime ParseDateYMD(const String& text, String& errorText);
TDateTime ParseMonthYear(const String& text, String& errorText);
TDateTime ParseYearMonth(const String& text, String& errorText);

// --- Settings in the database table Ini, and recall intervals ----------------------------
// The settings dataset; the application assigns it (nothing in this system does). It offers an
// SQL statement, named parameters and optionally a database name.
extern TDataSet* QARN_iniQuery;
// The settings cache switch; off from start-up.
extern bool IniCacheEnabled;
void iGetIniAsString(TDataSet* query, const String& group, const String& section, String& value,
                     const String& defaultValue, const String& key);
int iGetIniAsInteger(const String& database, const String& group, const String& section, int defaultValue,
                     const String& key);
// Texts such as 6M, 2 W or 1Y6M.
bool IsIntervalText(const String& text);
bool RecallIntervalDate(TDateTime& aDate, const String& text, String& words, bool checkLimit, bool backwards,
                        String& errorText);
bool RecallIntervalWithMessage(TDateTime& aDate, const String& text, String& words, bool checkLimit,
                               bool backwards);
TDateTime IntervalTextToDate(const String& text);

// --- Numbers -------------------------------------------------------------------------------
// The text with the minus sign (U+2212) and the en dash (U+2013), which documents and programs
// write for "-", turned into "-": a value pasted with either sign stays negative.
String WithPlainMinus(const String& text);
// Reads a number out of typed text: keeps only '-' (also as written by WithPlainMinus), '.' and
// digits; "(12.5)" is negative. Raises EConvertError "Invalid Numeric Value" when the kept
// characters are not a number.
double ParseNumericText(const String& text);
// ParseNumericText, with Default for any error (an empty text still gives 0).
double ParseNumericTextDef(const String& text, double defaultValue);
int ParseIntegerTextDef(const String& text, int defaultValue);
Currency CurrencyAbs(Currency value);
int IntegerAbs(int value);
// Rounds to a multiple of 10^Digits through a 64-bit value x 10,000. Raises EIntOverflow when
// a scaled value would leave the 64-bit range.
double RoundDecimal(int digits, bool truncate, double value);
// A multiple of 1/8 or its display to two decimals: the hundredths (|value| rounded to four
// decimals, then to hundredths with ties to even) end in 00, 12, 13, 25, 37, 38, 50, 62, 63, 75,
// 87 or 88, so 1.125 and both its displays 1.12 and 1.13 pass. Raises EIntOverflow past the
// 64-bit range of the scaled value.
bool IsMultipleOfEighth(double value);
// The eighth a two-decimal display stands for: 1.12 and 1.13 (1.125 shown rounded either way)
// read as 1.125, -1.38 as -1.375. Every other value, and any value too large to scale, as it is.
double EighthOfDisplay(double value);
// The smallest power of two not below Value; raises EIntOverflow above 2^31.
std::uint32_t NextPowerOfTwo(std::uint32_t value);

// --- Tokens (Separator of any length; first occurrence) -----------------------------------
void CutToken(String& text, const String& separator, bool onlyIfFound, String& token);
String PeekToken(const String& text, const String& separator, bool onlyIfFound);
bool CutBooleanToken(String& text, const String& separator, bool defaultValue, bool onlyIfFound);
int CutIntegerToken(String& text, const String& separator, int defaultValue, bool onlyIfFound);
Currency CutCurrencyToken(String& text, const String& separator, bool onlyIfFound, Currency defaultValue);
int CountTokens(const String& text, const String& separator, bool onlyIfFound);

// --- Text ----------------------------------------------------------------------------------
bool TextToBoolean(const String& text, bool defaultValue);
bool IsBlankText(const String& text);
String FilterChars(const String& text, const std::function<bool(Char)>& predicate);
String FilterChars(const String& text, const TSysCharSet& chars);
String TakeLeadingChars(String& text, const TSysCharSet& chars);
String SeparatorsToLineBreaks(const String& text, const String& separator);
void ReplaceAllText(const String& newText, const String& oldText, String& text);
int CompareTextFolded(const String& a, const String& b);
String AutoCapitalize(const String& text);
String TranslateText(const String& text);

// --- Shell ---------------------------------------------------------------------------------
// Asks the desktop to open a document or address; the result is ignored.
void ShellOpen(const String& path);
// Opens a web address, with "https://" in front unless it names http or https already.
void OpenWebAddress(const String& address);

// --- Message lists -------------------------------------------------------------------------
void AddLogMessage(const String& text, int kind, const String& extra);

// Unit start-up and shut-down. The date and settings parts of the unit have their own steps,
// which these call.
void bUtils_Initialize();
void bUtils_Finalize();
void bUtils_InitializeDates();
void bUtils_FinalizeSettings();
