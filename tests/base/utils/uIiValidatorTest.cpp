/*
 * Checks the text validators: each test passes a value and an issue list, then looks at the
 * result, the issues, or both. The required validators run over tables of blank and non-blank
 * input, while the optional and event validators are wired to a recording validator and a lambda,
 * so the test sees what they forward. The issue list belongs to the caller and is appended to, so
 * entries from an earlier call count in later checks.
 */
#include "base/utils/uIiValidator.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/utils/bUtils.h"
#include "platform/rtl/SysStringList.h"

namespace {

const TiValidationIssue RequiredIssue = TiValidationIssue::CreateError(u"Required");

// Answers with a fixed value and issue, and records what it was given.
class FixedValidator : public TInterfacedObject, public IiValidator<String> {
 public:
  String Validate(const String& Value, TiValidationIssueList& aIssues) override {
    Seen.push_back(Value);
    aIssues.Add(TiValidationIssue::CreateWarning(u"inner"));
    return u"inner result";
  }
  std::vector<String> Seen;
};

// Clears first, so one list object can serve every row of a table without lines left over from the
// row before.
void SetLines(TStringList& aList, std::initializer_list<String> aLines) {
  aList.Clear();
  for (const String& line : aLines) aList.Add(line);
}

}  // namespace

TEST(TiRequiredStringValidator, TrimsAndRequiresNonBlankText) {
  struct Case {
    const char16_t* value;
    const char16_t* result;
    bool required;
  } cases[] = {
      {u"  12  ", u"12", false},
      {u"12", u"12", false},
      {u"\t\r\n x y \x1f", u"x y", false},
      {u"", u"", true},
      {u"    ", u"", true},
      {u"\x01\t\r\n ", u"", true},
      // Only characters at or below the blank count as blank.
      {u"\u00a0", u"\u00a0", false},
  };
  IPtr<IiValidator<String>> v = MakeInterfaced<IiValidator<String>, TiRequiredStringValidator>();
  for (const auto& c : cases) {
    TiValidationIssueList issues;
    EXPECT_EQ(v->Validate(c.value, issues), c.result) << ToUtf8(c.value);
    if (c.required) {
      // The count is asserted before issues[0] is read: ASSERT_EQ leaves the test on failure,
      // whereas EXPECT_EQ would go on and index an empty list.
      ASSERT_EQ(issues.Count(), 1) << ToUtf8(c.value);
      EXPECT_EQ(issues[0], RequiredIssue);
    } else {
      EXPECT_EQ(issues.Count(), 0) << ToUtf8(c.value);
    }
  }
}

TEST(TiRequiredStringValidator, MessageGoesThroughTheTranslationHook) {
  TranslationHook = [](const String& s) { return u"<" + s + u">"; };
  TiValidationIssueList issues;
  TiRequiredStringValidator v;
  v.Validate(u" ", issues);
  // The hook is global, so it is reset before the first check; a failing ASSERT_EQ returns at once
  // and would otherwise leave the hook in place for later tests.
  TranslationHook = nullptr;
  ASSERT_EQ(issues.Count(), 1);
  EXPECT_EQ(issues[0], TiValidationIssue::CreateError(u"<Required>"));
}

TEST(TiRequiredStringValidator, AppendsToEarlierIssues) {
  TiValidationIssueList issues{TiValidationIssue::CreateWarning(u"earlier")};
  TiRequiredStringValidator v;
  v.Validate(u"", issues);
  ASSERT_EQ(issues.Count(), 2);
  EXPECT_EQ(issues[0].Message, u"earlier");
  EXPECT_EQ(issues[1], RequiredIssue);
}

TEST(TiRequiredStringsValidator, OneNonBlankLineAnywherePasses) {
  struct Case {
    std::initializer_list<String> lines;
    bool required;
  } cases[] = {
      {{}, true},
      {{u""}, true},
      {{u"", u"  ", u"\t"}, true},
      {{u"x"}, false},
      {{u"", u"  ", u" x "}, false},
      {{u" x ", u""}, false},
  };
  // Declared outside the loop because the check after it reads what the last row left behind: its
  // first line must still have both blanks around the x.
  TStringList lines;
  TiRequiredStringsValidator v;
  for (const auto& c : cases) {
    SetLines(lines, c.lines);
    TiValidationIssueList issues;
    TStrings* const value = &lines;
    EXPECT_EQ(v.Validate(value, issues), value) << lines.Count();
    if (c.required) {
      ASSERT_EQ(issues.Count(), 1) << lines.Count();
      EXPECT_EQ(issues[0], RequiredIssue);
    } else {
      EXPECT_EQ(issues.Count(), 0) << ToUtf8(lines.Text());
    }
  }
  // The lines themselves are left as typed.
  EXPECT_EQ(lines[0], u" x ");
}

TEST(TiOptionalValidator, RunsTheInnerValidatorOnlyWhenEnabled) {
  auto* inner = Create<FixedValidator>();
  // Holds a reference for the whole test, so the plain pointer inner stays valid for reading Seen.
  IPtr<IiValidator<String>> innerRef(inner);
  auto optional = IPtr<TiOptionalValidator<String>>(Create<TiOptionalValidator<String>>(innerRef));
  EXPECT_FALSE(optional->GetEnabled());

  TiValidationIssueList issues;
  EXPECT_EQ(optional->Validate(u" a ", issues), u" a ");
  EXPECT_EQ(issues.Count(), 0);
  EXPECT_TRUE(inner->Seen.empty());

  optional->SetEnabled(true);
  EXPECT_EQ(optional->Validate(u" a ", issues), u"inner result");
  EXPECT_EQ(inner->Seen, std::vector<String>{u" a "});
  ASSERT_EQ(issues.Count(), 1);
  EXPECT_EQ(issues[0].Message, u"inner");
}

TEST(TiEventValidator, PassesTheValueThroughTheHandler) {
  TiEventValidator<String> v;
  TiValidationIssueList issues;
  // With no handler set, the text comes back unchanged, blanks included, and no issue is added.
  EXPECT_EQ(v.Validate(u" as typed ", issues), u" as typed ");
  EXPECT_EQ(issues.Count(), 0);

  TObject sender;
  v.SetSender(&sender);
  TObject* seenSender = nullptr;
  v.SetOnValidate([&](TObject* aSender, const String& aText, TiValidationIssueList& aIssues) {
    seenSender = aSender;
    aIssues.Add(TiValidationIssue::CreateError(u"bad " + aText));
    return aText + u"!";
  });
  // The handler's return value becomes the result, so x turns into x!, and the issue it adds lands
  // in the caller's list.
  EXPECT_EQ(v.Validate(u"x", issues), u"x!");
  EXPECT_EQ(seenSender, &sender);
  ASSERT_EQ(issues.Count(), 1);
  EXPECT_EQ(issues[0], TiValidationIssue::CreateError(u"bad x"));
}
