/*
 * Checks the validator that formats a text according to its format type, and the helper that
 * appends an edit's default validators to a model. The validator returns the text for the next
 * step and reports a problem by appending an error to the caller's list, leaving earlier entries
 * in place. Falling back to the original value is the model's work, so these tests look at the
 * validator's own result.
 */
#include "base/utils/uTifmxEditValidators.h"

#include <gtest/gtest.h>

#include "base/utils/uTiValidationModel.h"

namespace {

struct Case {
  TFmtType type;
  const char16_t* value;
  const char16_t* result;
  const char16_t* error;  // empty: no issue
};

void ExpectValidated(TiFMTValidator& aValidator, const Case& c) {
  aValidator.SetFMTType(c.type);
  // A new list for each case, because Validate appends and the counts below must belong to this
  // case alone.
  TiValidationIssueList issues;
  EXPECT_EQ(aValidator.Validate(c.value, issues), c.result) << ToUtf8(c.value);
  if (*c.error) {
    // Stops here on a wrong count, so that issues[0] is not read from an empty list.
    ASSERT_EQ(issues.Count(), 1) << ToUtf8(c.value);
    EXPECT_EQ(issues[0], TiValidationIssue::CreateError(c.error));
  } else {
    EXPECT_EQ(issues.Count(), 0) << ToUtf8(c.value);
  }
}

}  // namespace

TEST(TiFMTValidator, PassesTheFormattedTextAlsoWhenInvalid) {
  // Digits without a point get two decimals, so "125" becomes "+1.25"; the cylinder case shows the
  // same with a minus sign. An axis of 0 is written as 180.
  const Case cases[] = {
      {fmtSPHERE, u"125", u"+1.25", u""},
      {fmtSPHERE, u"1.15", u"1.15", u"Invalid Sphere - Not a Multiple of 1/8"},
      {fmtSPHERE, u"1.2.3", u"1.2.3", u"Invalid Sphere Value"},
      {fmtCYL, u"-125", u"-1.25", u""},
      {fmtAXIS, u"0", u"180", u""},
      {fmtTEXT, u"  as typed ", u"  as typed ", u""},
  };
  TiFMTValidator v;
  for (const auto& c : cases) ExpectValidated(v, c);
}

TEST(TiFMTValidator, DefaultsToFreeTextWithCapitalising) {
  TiFMTValidator v;
  EXPECT_EQ(v.GetFMTType(), fmtTEXT);
  EXPECT_FALSE(v.GetIgnoreAutoCap());

  TiValidationIssueList issues;
  v.SetFMTType(fmtAUTOCAP);
  const String capitalised = v.Validate(u"JOHN SMITH", issues);
  EXPECT_NE(capitalised, u"JOHN SMITH");
  v.SetIgnoreAutoCap(true);
  EXPECT_EQ(v.Validate(u"JOHN SMITH", issues), u"JOHN SMITH");
  EXPECT_EQ(issues.Count(), 0);
}

TEST(TiFMTValidator, NoAdditionIsAllowedAsItStands) {
  // With a list of allowed values "1.1 High" would pass; an edit's chain has no such list.
  String formatted, message;
  ValidateFmtValue(u"1.1 High", u"1.1 High", fmtCLAdd, formatted, message, false);
  // Establishes the premise: the text passes when it is itself the allowed value, so the error
  // below comes from the chain having no list.
  ASSERT_EQ(message, u"");

  TiFMTValidator v;
  v.SetFMTType(fmtCLAdd);
  TiValidationIssueList issues;
  EXPECT_EQ(v.Validate(u"1.1 High", issues), u"1.1 High");
  ASSERT_EQ(issues.Count(), 1);
  EXPECT_EQ(issues[0].Level, TiValidationIssueLevel::Error);
  EXPECT_FALSE(issues[0].Message.empty());
}

TEST(TiFMTValidator, AppendsAfterEarlierIssues) {
  TiFMTValidator v;
  v.SetFMTType(fmtSPHERE);
  TiValidationIssueList issues{TiValidationIssue::CreateWarning(u"earlier")};
  v.Validate(u"1.15", issues);
  ASSERT_EQ(issues.Count(), 2);
  EXPECT_EQ(issues[0].Message, u"earlier");
  EXPECT_EQ(issues[1].Level, TiValidationIssueLevel::Error);
}

TEST(CreateDefaultStringValidators, AppendsRequiredFormatEventInOrder) {
  TiValidationModel<String> model;
  // A validator already in the model shows that the helper appends behind it instead of replacing
  // the chain or inserting at the front.
  const IPtr<IiValidator<String>> earlier = Create<TiEventValidator<String>>();
  model.Validators().Add(earlier);

  const TiDefaultStringValidators v = CreateDefaultStringValidators(model);
  ASSERT_EQ(model.Validators().Count(), 4);
  EXPECT_EQ(model.Validators().Items(0), earlier);
  EXPECT_EQ(model.Validators().Items(1), IPtr<IiValidator<String>>(v.Required));
  EXPECT_EQ(model.Validators().Items(2), IPtr<IiValidator<String>>(v.Format));
  EXPECT_EQ(model.Validators().Items(3), IPtr<IiValidator<String>>(v.Event));
  // As created, the three steps let a text through unchanged until the edit configures them.
  EXPECT_FALSE(v.Required->GetEnabled());
  EXPECT_EQ(v.Format->GetFMTType(), fmtTEXT);
  EXPECT_FALSE(v.Event->GetOnValidate());
}
