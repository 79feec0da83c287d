#include "base/utils/uTifmxEditValidators.h"

#include <cmath>

#include "base/utils/bUtils.h"
#include "base/utils/iUtils.Rules.h"
#include "base/utils/iUtils.h"
#include "base/utils/uTiValidationModel.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"
#include "platform/rtl/SysStringList.h"

namespace {

// The number inside an addition such as "250 Low" read as hundredths: "2.50 Low".
String ExpandAdditionShorthand(const String& text) {
  const String number = FilterChars(text, MakeCharSet("+-.") | MakeCharRange('0', '9'));
  const int p = Pos(number, text);
  if (p == 0) return text;
  const double value = StrToFloatDef(number, 0);
  if (!iUtilsRules::IsHundredfoldShorthand(number, value)) return text;
  return Copy(text, 1, p - 1) + FormatFloat(u"0.00", value / 100) + Copy(text, p + Length(number));
}

bool IsAllowedValue(const String& allowedValues, const String& formatted) {
  TStringList lines;
  lines.SetText(allowedValues);
  for (int i = 0; i < lines.Count(); ++i)
    if (lines[i] == formatted) return true;
  return false;
}

}  // namespace

void ValidateFmtValue(const String& text, const String& allowedValues, TFmtType fmtType, String& formatted,
                      String& errorMsg, bool ignoreAutoCap) {
  errorMsg.clear();
  formatted.clear();
  if (fmtType == fmtLENSPRICE) fmtType = fmtCURRENCY;
  if (ignoreAutoCap && (fmtType == fmtAUTOCAP || fmtType == fmtAutoCapGPC)) fmtType = fmtTEXT;

  // The text goes on as it is unless a shorthand rewrites it, so most texts are never copied. A
  // text passed as one of the results was emptied above, and is read as that empty text.
  String rewritten;
  const String& value = (&text == &formatted || &text == &errorMsg) ? rewritten : text;
  const String* shown = &value;
  if (fmtType == fmtSPHERE || fmtType == fmtCYL) {
    // Only a text without a decimal separator can be shorthand, so only such a text is read here.
    if (value.find(FormatSettings.DecimalSeparator) == String::npos) {
      // A shorthand pasted with a typographic minus is the same negative shorthand.
      const double number = StrToFloatDef(WithPlainMinus(value), 0);
      if (iUtilsRules::IsHundredfoldShorthand(value, number)) {
        rewritten = FormatFloat(u"0.00", number / 100);
        shown = &rewritten;
      }
    }
  } else if (fmtType == fmtCLAdd) {
    rewritten = ExpandAdditionShorthand(WithPlainMinus(value));
    shown = &rewritten;
  }

  ValidateAndFormat(*shown, fmtType, errorMsg, formatted);

  if (fmtType == fmtCLAdd && !errorMsg.empty() && !allowedValues.empty() && IsAllowedValue(allowedValues, formatted))
    errorMsg.clear();
  if ((fmtType == fmtDATE || fmtType == fmtSHORTDATE || fmtType == fmtTINYDATE || fmtType == fmtSDate) &&
      !errorMsg.empty() && TextToDateValue(*shown) > 0) {
    formatted = *shown;
    errorMsg.clear();
  }
}

void ValidateFmtValue(const String& text, const String& allowedValues, TFmtType fmtType, String& formatted,
                      bool ignoreAutoCap) {
  String errorMsg;
  ValidateFmtValue(text, allowedValues, fmtType, formatted, errorMsg, ignoreAutoCap);
}

String TiFMTValidator::Validate(const String& Value, TiValidationIssueList& aIssues) {
  String formatted, errorMsg;
  ValidateFmtValue(Value, String(), FiFMTType, formatted, errorMsg, FIgnoreAutoCap);
  if (!errorMsg.empty()) aIssues.Add(TiValidationIssue::CreateError(errorMsg));
  return formatted;
}

TiDefaultStringValidators CreateDefaultStringValidators(TiValidationModel<String>& aModel) {
  TiDefaultStringValidators v;
  v.Required = Create<TiOptionalValidator<String>>(MakeInterfaced<IiValidator<String>, TiRequiredStringValidator>());
  v.Format = Create<TiFMTValidator>();
  v.Event = Create<TiEventValidator<String>>();
  aModel.Validators().Add(v.Required);
  aModel.Validators().Add(v.Format);
  aModel.Validators().Add(v.Event);
  return v;
}
