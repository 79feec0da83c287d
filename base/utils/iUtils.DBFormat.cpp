/*
 * Connects database fields to the value formats, for display and for typed input. SetUpFmtField
 * stores the format in the field's Tag, lets ApplyFormat set masks and valid characters, and
 * attaches the text handlers that ApplyFormat asks for. From then on the handlers find the format
 * only through the Tag: iOnGetText turns the stored value into text, and iOnSetText parses typed
 * text and stores it. The two switches behind them have to agree on how a value is stored, for
 * example times as slots of 5 minutes. The initialize and finalize functions manage the global
 * DBFormat object and the row digest hook.
 */
#include "base/utils/iUtils.DBFormat.h"

#include <cmath>

#include "base/utils/bUtils.h"
#include "base/utils/iFMT.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

// Owned here: created by iUtils_InitializeDBFormat, deleted and reset to null by
// iUtils_FinalizeDBFormat.
TiDBFormat* DBFormat = nullptr;

namespace {

// Keeps format tags away from 0, so a field whose Tag was left at 0 counts as having no format.
constexpr std::intptr_t kTagBase = 100;
const char16_t* const kTimeFormat = u"hh:nn AM/PM";
// Sections for positive, negative and zero: 1.25 reads +1.25, -0.5 reads -0.50 and 0 reads Plano.
const char16_t* const kSphereFormat = u"\"+\"0.00;\"-\"0.00;Plano";

// The formatted text, or EDatabaseError with the formatter's message.
String Validated(const String& text, TFmtType fmtType) {
  String message, formatted;
  ValidateAndFormat(text, fmtType, message, formatted);
  if (!message.empty()) throw EDatabaseError(message);
  return formatted;
}

// A word reader's value; a word it cannot read counts as 0.
double WordValueOrZero(double (*reader)(const String&), const String& text) {
  try {
    return reader(text);
  } catch (const Exception&) {
    return 0;
  }
}

// A time of slots of 5 minutes.
TDateTime SlotsToTime(std::int64_t slots) { return double(slots) * 5.0 / MinsPerDay; }

// The date of a parser, stored as the field keeps it; a date the parser marks as none clears the
// field.
void StoreParsedDate(TField& field, TDateTime (*parser)(const String&, String&), const String& text, bool asText) {
  String message;
  const TDateTime value = parser(text, message);
  // The parser's own message is replaced by one fixed text. This test comes before IsDateSet, so
  // an unreadable date raises and does not clear the field.
  if (!message.empty()) throw EDatabaseError(u"Invalid Date");
  if (!IsDateSet(value))
    field.Clear();
  else if (asText)
    field.SetAsString(FormatDateTime(u"yyyy-mm-dd", value));
  else
    field.SetAsDateTime(value);
}

// An integer from low to high stored modulo high, 0 stored as high.
void StoreCircular(TField& field, const String& text, int high, const char16_t* message) {
  int n;
  if (!TryStrToInt(text, n) || n < 0 || n > high) throw EDatabaseError(message);
  // Only the two ends change: for a high of 180, both 0 and 180 give remainder 0 and are stored as
  // 180, while 45 stays 45.
  n %= high;
  field.SetAsInteger(n == 0 ? high : n);
}

// The time parser's hour and minute; its message is raised when asked.
void ParsedTime(const String& text, bool raise, int& hour, int& minute) {
  String message;
  const TDateTime value = TextToTime(text, message);
  if (raise && !message.empty()) throw EDatabaseError(message);
  int sec, msec;
  // Seconds and milliseconds are decoded only because the call needs them; callers get hour and
  // minute.
  DecodeTime(value, hour, minute, sec, msec);
}

// Formats with two decimals pass -2 for digits, and the whole-dollar format passes 0.
double RoundedTo(int digits, double value) { return RoundDecimal(digits, false, value); }

Currency CurrencyRoundedTo(int digits, double value) { return Currency::FromDouble(RoundedTo(digits, value)); }

// Reached only through iOnGetText, so the field is not null here. It can still hold an empty
// string, which is why several branches test for that before converting.
String GetTextByFormat(TField& field, TFmtType fmtType) {
  switch (fmtType) {
    case fmtDATE:
      return FormatDateTime(DisplayDateFormat, field.AsDateTime());
    case fmtSHORTDATE:
    case fmtTINYDATE:
      if (field.AsString().empty()) return String();
      return FormatDateTime(fmtType == fmtSHORTDATE ? MonthYearFormat : ShortMonthYearFormat, field.AsDateTime());
    case fmtSDate: {
      const String stored = field.AsString();
      if (stored.empty()) return String();
      try {
        String message;
        const TDateTime value = ISOTextToDate(stored, message);
        // An unreadable stored date shows as blank, whether the parser reports it in its message
        // or raises an Exception.
        return message.empty() ? FormatDateTime(DisplayDateFormat, value) : String();
      } catch (const Exception&) {
        return String();
      }
    }
    case fmtTIME:
      return FormatDateTime(kTimeFormat, field.AsDateTime());
    case fmtSTIME:
    case fmtSLength:
    case fmtSHORTTime: {
      const std::int64_t slots = field.AsLargeInt();
      // A negative count shows as blank. The three formats share one stored number and differ in
      // layout: 162 slots are 810 minutes, shown as 01:30 PM, 13:30 and 13:30, while 114 slots
      // give 09:30 AM, 9:30 and 09:30.
      if (slots < 0) return String();
      const char16_t* format = fmtType == fmtSTIME ? kTimeFormat : fmtType == fmtSLength ? u"h:nn" : u"hh:nn";
      return FormatDateTime(format, SlotsToTime(slots));
    }
    case fmtTIMESTAMP:
      return FormatDateTime(DisplayDateTimeFormat, field.AsDateTime());
    case fmtPercent:
      if (field.AsString().empty()) return String();
      return FormatFloat(u"0.0%", field.AsFloat());
    case fmtGOV:
    case fmtICBC:
    case fmtICD9:
    case fmtPHONE:
    case fmtAREACODE:
    case fmtSPHERE:
    case fmtCYL:
    case fmtCYLNEG:
    case fmtPRISM:
    case fmtAXIS:
    case fmtCLAdd:
    case fmtPUB1Char:
    case fmtIPV4:
    case fmtPort:
    case fmtBC:
      return FormatByFmtType(field.AsString(), fmtType);
    case fmtLENSPRICE: {
      const Currency price = field.AsCurrency();
      // Mirrors the halving in SetTextByFormat: with DoubleLensPrice on, a stored 75.00 shows as
      // $150.00. Both places have to change together.
      return FormatCurr(u"$#,##0.00", DoubleLensPrice ? price + price : price);
    }
    default:
      return field.AsString();
  }
}

// Takes the trimmed, non-empty text; untrimmed serves only the default branch. Each branch
// finishes its conversion before it writes, so a conversion that raises leaves the field as it
// was.
void SetTextByFormat(TField& field, TFmtType fmtType, const String& text, const String& untrimmed) {
  switch (fmtType) {
    case fmtINTEGER:
    case fmtTimeFromMin:
      return field.SetAsInteger(StrToInt(text));
    case fmtPOSTALCODE:
    case fmtICBC:
    case fmtICD9:
    case fmtUPPERCASE:
    case fmtPROV:
    case fmtIPV4:
    case fmtPort:
      return field.SetAsString(Validated(text, fmtType));
    case fmtGOV: {
      String number = Validated(text, fmtType);
      // The question mark has to bypass the filter, which would leave nothing of it. Other numbers
      // lose their separators: a validated 1234-567 is stored as 1234567.
      if (number != u"?" && number != u"CASH")
        number = FilterChars(number, MakeCharRange('0', '9') | MakeCharRange('A', 'Z'));
      return field.SetAsString(number);
    }
    case fmtCLAdd:
      return field.SetAsString(FormatByFmtType(text, fmtType));
    // Held in eighths: the display +1.13 of a stored 1.125 is stored as 1.125 again.
    case fmtPRISM:
      return field.SetAsFloat(EighthOfDisplay(ParseNumericTextDef(Validated(text, fmtType), 0)));
    case fmtCYL:
    case fmtCYLNEG:
      return field.SetAsFloat(EighthOfDisplay(WordValueOrZero(CylinderWordValue, Validated(text, fmtType))));
    case fmtSPHERE:
      // Zero is displayed as the word Plano, so the text goes through a word reader and not the
      // plain number parser. Text on which the reader raises is stored as 0.
      return field.SetAsFloat(EighthOfDisplay(WordValueOrZero(SphereWordValue, Validated(text, fmtType))));
    case fmtAXIS:
      return StoreCircular(field, text, 180, u"Invalid Axis");
    case fmtDegree:
      return StoreCircular(field, text, 360, u"Invalid Degree");
    case fmtFloatDegree: {
      double value;
      if (!TryStrToFloat(text, value) || value < 0 || value > 360) throw EDatabaseError(u"Invalid Degree");
      // Unlike fmtDegree, this accepts fractions and keeps 0 as 0. The value is rounded to one
      // decimal, so 12.34 becomes 12.3.
      return field.SetAsFloat(RoundedTo(-1, value));
    }
    case fmtF1:
    case fmtV1:
      return field.SetAsFloat(RoundedTo(-1, StrToFloat(text)));
    case fmtF2:
    case fmtV2:
      return field.SetAsFloat(RoundedTo(-2, StrToFloat(text)));
    case fmtF3:
    case fmtV3:
      return field.SetAsFloat(RoundedTo(-3, StrToFloat(text)));
    case fmtF4:
    case fmtV4:
      return field.SetAsFloat(RoundedTo(-4, StrToFloat(text)));
    case fmtF2Pos:
      return field.SetAsFloat(RoundedTo(-2, std::fabs(StrToFloat(text))));
    case fmtFLOAT:
      // Passing through Currency limits the value to four decimals. Text that does not convert
      // raises, whereas the money formats below fall back to 0.
      return field.SetAsCurrency(StrToCurr(text));
    case fmtCURRENCY:
    case fmtDISCOUNT:
    case fmtDISCOUNTF2:
      return field.SetAsCurrency(CurrencyRoundedTo(-2, ParseNumericTextDef(text, 0)));
    case fmtCURRENCY0:
      return field.SetAsCurrency(CurrencyRoundedTo(0, ParseNumericTextDef(text, 0)));
    case fmtLENSPRICE: {
      double price = ParseNumericTextDef(text, 0);
      // Halved before rounding to cents, so the field holds half of the typed price: 150 is stored
      // as 75.00.
      if (DoubleLensPrice) price /= 2;
      return field.SetAsCurrency(CurrencyRoundedTo(-2, price));
    }
    case fmtPercent: {
      String number = text;
      // Only the sign is removed, without dividing by 100: 12.5% is stored as 12.5, and the
      // display adds the sign again.
      if (EndsStr(u"%", number)) number.pop_back();
      return field.SetAsFloat(ParseNumericTextDef(number, 0));
    }
    case fmtPHONE:
    case fmtAREACODE: {
      String message;
      // ApplyFormat attaches the handler for these two formats only to fields that are not
      // numeric, so the integer is written through SetAsInteger into such a field and formatted
      // again from its text on display.
      const int value = fmtType == fmtPHONE ? PhoneNumberValue(text, message) : AreaCodeValue(text, message);
      if (!message.empty()) throw EDatabaseError(message);
      return field.SetAsInteger(value);
    }
    case fmtTIMESTAMP:
      // ApplyFormat gives timestamps the set handler too, so typing over one ends in this error.
      throw EDatabaseError(u"ifrmBasePlusDB.OnSetText-Cannot Change TimeStamp");
    case fmtSTIME:
    case fmtSLength:
    case fmtSHORTTime: {
      int hour, minute;
      ParsedTime(text, true, hour, minute);
      // The inverse of SlotsToTime, cut down to the slot's start: 9:33 gives 9 * 12 + 33 / 5 = 108
      // + 6 = 114, which is shown as 9:30.
      return field.SetAsInteger(hour * 12 + minute / 5);
    }
    case fmtTIME: {
      // The parser's midnight for an unreadable time is stored as it is.
      int hour, minute;
      ParsedTime(text, false, hour, minute);
      // Only the time of day is stored; seconds and any date the field held before are dropped.
      return field.SetAsDateTime(EncodeTime(hour, minute, 0, 0));
    }
    case fmtSDate:
      // The one date format kept as text. StoreParsedDate writes yyyy-mm-dd, the layout that the
      // display branch reads back with ISOTextToDate.
      return StoreParsedDate(field, TextToDate, text, true);
    case fmtDATE:
      return StoreParsedDate(field, TextToDate, text, false);
    case fmtSHORTDATE:
      return StoreParsedDate(field, TextToMonthYear, text, false);
    case fmtTINYDATE:
      return StoreParsedDate(field, TextToTinyDate, text, false);
    default:
      // Formats without a branch of their own keep the text as typed, including leading and
      // trailing spaces.
      return field.SetAsString(untrimmed);
  }
}

// None leaves both directions to the field and its masks, SetOnly sends just typed text through
// iOnSetText, and Both also takes over the display through iOnGetText.
enum class THandlers { None, SetOnly, Both };

void SetFormats(TNumericField* numeric, const String& display, const String& edit) {
  // Callers pass the result of a dynamic_cast, so null means that the field is not numeric and
  // takes no masks.
  if (!numeric) return;
  numeric->SetDisplayFormat(display);
  numeric->SetEditFormat(edit);
}

void AddValidChars(TField& field, std::string_view chars) {
  // Extends the field's existing set, while fmtPercent, fmtPHONE and fmtAREACODE replace it with
  // one of their own.
  field.SetValidChars(field.ValidChars() | MakeCharSet(chars));
}

// Display and edit formats, valid characters and currency display by the format; which text
// handlers the field gets.
THandlers ApplyFormat(TField& field, TFmtType fmtType) {
  auto* numeric = dynamic_cast<TNumericField*>(&field);
  const TSysCharSet digits = MakeCharRange('0', '9');
  switch (fmtType) {
    case fmtTEXT:
    case fmtDuration:
    case fmtTimeFromMin:
      return THandlers::None;
    case fmtDATE:
    case fmtSHORTDATE:
    case fmtTINYDATE:
      if (auto* dateTime = dynamic_cast<TDateTimeField*>(&field))
        dateTime->SetDisplayFormat(fmtType == fmtDATE        ? DisplayDateFormat
                                   : fmtType == fmtSHORTDATE ? MonthYearFormat
                                                             : ShortMonthYearFormat);
      return THandlers::Both;
    case fmtTIME:
    case fmtSTIME:
    case fmtSHORTTime:
      if (numeric) {
        // A numeric field holds the time as a number, so the colon and the letters of AM and PM
        // have to be allowed in addition to its own characters.
        AddValidChars(field, ":AMPamp");
      } else if (auto* time = dynamic_cast<TTimeField*>(&field)) {
        time->SetDisplayFormat(kTimeFormat);
      } else {
        // A field that is neither numeric nor a time field, such as a text field, keeps its plain
        // text behaviour.
        return THandlers::None;
      }
      return THandlers::Both;
    case fmtSLength:
      if (!numeric) return THandlers::None;
      AddValidChars(field, ":");
      return THandlers::Both;
    case fmtCURRENCY:
      if (auto* real = dynamic_cast<TFloatField*>(&field)) real->SetCurrency(true);
      return THandlers::SetOnly;
    case fmtCURRENCY0:
      SetFormats(numeric, u"$#,###0", u"0");
      return THandlers::SetOnly;
    case fmtDISCOUNT:
      if (auto* real = dynamic_cast<TFloatField*>(&field)) real->SetCurrency(true);
      AddValidChars(field, "%");
      return THandlers::SetOnly;
    case fmtDISCOUNTF2:
      SetFormats(numeric, u"0.00", u"0.00");
      AddValidChars(field, "%");
      return THandlers::SetOnly;
    case fmtPercent:
      field.SetValidChars(digits | MakeCharSet("%-."));
      return THandlers::Both;
    case fmtPHONE:
      if (numeric) {
        // The second and third sections are empty texts, so negative numbers and 0 show as blank;
        // 5551234 reads 555-1234.
        SetFormats(numeric, u"###-####;\"\";\"\"", u"###-####");
        return THandlers::None;
      }
      field.SetValidChars(digits | MakeCharSet(" ()-"));
      return THandlers::Both;
    case fmtAREACODE:
      if (numeric) {
        SetFormats(numeric, u"# 000", u"#000");
        return THandlers::None;
      }
      field.SetValidChars(digits | MakeCharSet(" ()"));
      return THandlers::Both;
    case fmtF1:
      SetFormats(numeric, u"0.0", u"0.0");
      return THandlers::None;
    case fmtF2:
    case fmtF2Pos:
      SetFormats(numeric, u"0.00", u"0.00");
      return THandlers::None;
    case fmtF3:
      SetFormats(numeric, u"0.000", u"0.000");
      return THandlers::None;
    case fmtF4:
      SetFormats(numeric, u"0.0000", u"0.0000");
      return THandlers::None;
    case fmtV1:
      SetFormats(numeric, u"0.#", u"0.#");
      return THandlers::None;
    case fmtV2:
      SetFormats(numeric, u"0.##", u"0.##");
      return THandlers::None;
    case fmtV3:
      SetFormats(numeric, u"0.###", u"0.###");
      return THandlers::None;
    case fmtV4:
      SetFormats(numeric, u"0.####", u"0.####");
      return THandlers::None;
    case fmtSPHERE:
      SetFormats(numeric, kSphereFormat, u"0.00");
      return THandlers::Both;
    case fmtCYL:
    case fmtCYLNEG:
      SetFormats(numeric, CylinderDisplayFormat, u"0.00");
      return THandlers::SetOnly;
    case fmtPRISM:
    case fmtKer:
    case fmtDiopter:
      // Only fmtPRISM has its own branch in SetTextByFormat; for fmtKer and fmtDiopter the set
      // handler passes the typed text on unchanged.
      SetFormats(numeric, u"0.00", u"0.00");
      return THandlers::SetOnly;
    case fmtAXIS:
    case fmtDegree:
      // Padded for display but not for editing: 5 shows as 005 and is edited as 5.
      SetFormats(numeric, u"000", u"0");
      return THandlers::SetOnly;
    case fmtFloatDegree:
      SetFormats(numeric, u"0.####", u"0.####");
      return THandlers::SetOnly;
    case fmtCLAdd:
      return THandlers::SetOnly;
    default:
      // A format added to the enumeration without a case here gets both handlers, which treat it
      // as plain text until their switches know it.
      return THandlers::Both;
  }
}

}  // namespace

// For example, fmtDATE with ordinal 3 becomes -103, and the last format, ordinal 61, becomes -161.
std::intptr_t FmtTypeTag(TFmtType fmtType) { return -(kTagBase + std::intptr_t(fmtType)); }

bool TryFmtTypeOfTag(std::intptr_t tag, TFmtType& fmtType) {
  // Reverses FmtTypeTag: -103 gives 3, while a Tag of 0 gives -100 and is refused. On false,
  // fmtType is not written.
  const std::intptr_t ordinal = -tag - kTagBase;
  if (ordinal < 0 || ordinal >= FmtTypeCount) return false;
  fmtType = TFmtType(ordinal);
  return true;
}

// The unnamed flag is ignored, so the text is the same whichever value the caller passes. A null
// field gives empty text.
void TiDBFormat::iOnGetText(TField* Sender, String& Text, bool) {
  Text.clear();
  if (!Sender || Sender->IsNull()) return;
  TFmtType fmtType;
  Text = TryFmtTypeOfTag(Sender->Tag(), fmtType) ? GetTextByFormat(*Sender, fmtType) : Sender->AsString();
}

void TiDBFormat::iOnSetText(TField* Sender, const String& Text) {
  if (!Sender) return;
  const String text = Trim(Text);
  // Blank input makes the field null for every format, before any parser or validator sees it.
  if (text.empty()) return Sender->Clear();
  TFmtType fmtType;
  if (TryFmtTypeOfTag(Sender->Tag(), fmtType))
    SetTextByFormat(*Sender, fmtType, text, Text);
  else
    Sender->SetAsString(Text);
}

void SetUpFmtField(TField* Field, TFmtType FmtType, bool Required, const String& DisplayLabel) {
  if (!Field) return;
  // The handlers look the format up here at each call, so code that later gives the Tag another
  // use turns the field back into plain text.
  Field->SetTag(FmtTypeTag(FmtType));
  const THandlers handlers = ApplyFormat(*Field, FmtType);
  if (handlers == THandlers::Both) Field->OnGetText = &TiDBFormat::iOnGetText;
  if (handlers != THandlers::None) Field->OnSetText = &TiDBFormat::iOnSetText;
  if (!DisplayLabel.empty()) Field->SetDisplayLabel(DisplayLabel);
  // Required takes effect only when the field's data set supports this interface; otherwise it is
  // passed over without an error.
  IPtr<IiQueryFieldInfo> query;
  if (Required && Supports<IiQueryFieldInfo>(Field->DataSet(), query)) query->iAddRequiredField(Field->FieldName());
}

void iUtils_InitializeDBFormat() {
  // A second call keeps the existing object and merely installs the hook again.
  if (!DBFormat) DBFormat = new TiDBFormat();
  RowDigestHook = [](TDataSet* query, String& text) { text = query ? RowDigest(*query) : String(); };
}

void iUtils_FinalizeDBFormat() {
  // The hook is removed first. Since the pointer is reset afterwards, finalizing twice does no
  // harm and a later initialize builds a new object.
  RowDigestHook = nullptr;
  delete DBFormat;
  DBFormat = nullptr;
}
