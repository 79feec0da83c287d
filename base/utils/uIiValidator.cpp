/*
 * Both checks report a missing value through one helper and still return the value, so a failed
 * check does not itself end a chain.
 */
#include "base/utils/uIiValidator.h"

#include "base/utils/bUtils.h"
#include "platform/rtl/SysStringList.h"

namespace {

void AddRequiredIssue(TiValidationIssueList& aIssues) {
  aIssues.Add(TiValidationIssue::CreateError(TranslateText(u"Required")));
}

bool AllLinesBlank(const TStrings& aLines) {
  for (int i = 0; i < aLines.Count(); ++i)
    if (!IsBlankText(aLines[i])) return false;
  return true;  // also for a list without lines
}

}  // namespace

String TiRequiredStringValidator::Validate(const String& Value, TiValidationIssueList& aIssues) {
  const String result = Trim(Value);
  if (IsBlankText(result)) AddRequiredIssue(aIssues);
  return result;
}

TStrings* TiRequiredStringsValidator::Validate(TStrings* const& Value, TiValidationIssueList& aIssues) {
  // The null test must come first because AllLinesBlank needs a list; null thus counts as missing.
  if (!Value || AllLinesBlank(*Value)) AddRequiredIssue(aIssues);
  return Value;
}
