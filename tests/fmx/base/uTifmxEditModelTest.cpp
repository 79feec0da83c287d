// The framework's edit model: its own messages to the presentation (issues, look options), the
// look options' change rules, Revalidate, the validate-on-exit switch and a model without a
// presentation.
#include "fmx/base/uTifmxEdit.Model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fmx/base/uTifmxEdit.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using TIds = std::vector<fmx::TMessageID>;

// Logs the framework's own messages it receives.
class TProbePresentation : public fmx::TStyledPresentation {
 public:
  // The log belongs to the fixture; the probe only keeps a pointer to it and must not outlive it.
  TProbePresentation(fmx::TPresentedControl* aControl, fmx::TDataModel* aModel, TIds* aLog)
      : fmx::TStyledPresentation(aControl, aModel), FLog(aLog) {}
  void ReceiveMessage(fmx::TMessageID id, std::any& value) override {
    if (id == MM_VALIDATION_ISSUES_CHANGED) {
      FLog->push_back(id);
      // std::any_cast needs the exact stored type and throws otherwise, so this also fixes the
      // payload: a pointer to a const list here, a pointer to non-const options below.
      EXPECT_NE(std::any_cast<const TiValidationIssueList*>(value), nullptr);
    } else if (id == MM_STYLE_OPTIONS_CHANGED) {
      FLog->push_back(id);
      EXPECT_NE(std::any_cast<TiStyleOptions*>(value), nullptr);
    }
  }

 private:
  TIds* FLog;
};

// Owns an edit with counted change events and, after Listen, a probe that logs the model's
// messages. Tests that do not call Listen run without the probe.
class TifmxEditModelTest : public fmxbase::test::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    edit.reset(Create<TifmxEdit>(nullptr));
    edit->SetReadOnly(false);
    // The expectations of the tests rest on this format: "125" is rewritten as "+1.25", while
    // "1.1" is kept as written and gets an issue.
    edit->SetiFMTType(fmtSPHERE);
    edit->OnChangeTracking = [this](TObject*) { ++tracking; };
    edit->OnChange = [this](TObject*) { ++changes; };
  }
  void TearDown() override {
    // The model is detached before the probe is freed, so it never holds a dangling receiver. Both
    // steps come before the edit is reset, because they need its model.
    if (probe) edit->Model()->SetReceiver(nullptr), probe->Free();
    edit.reset();
    TFrameworkTest::TearDown();
  }
  void Listen() {
    // Created after SetUp has configured the edit, so messages from that configuration do not
    // reach the log.
    probe = Create<TProbePresentation>(nullptr, edit->Model(), &ids);
    edit->Model()->SetReceiver(probe);
  }

  std::unique_ptr<TifmxEdit, fmxbase::test::TFree> edit;
  TProbePresentation* probe = nullptr;
  TIds ids;
  int tracking = 0, changes = 0;
};

TEST_F(TifmxEditModelTest, LookOptionsChangeOnlyWhenAValueChanges) {
  Listen();
  TiStyleOptions same;
  edit->SetiStyleOptions(&same);
  EXPECT_TRUE(ids.empty()) << "equal options";
  EXPECT_TRUE(edit->iStyleOptions().Equals(&same));

  TiStyleOptions other;
  other.SetShowInfo(TiEditInfoMode::Never);
  other.SetBorderless(true);
  // The options are copied by value: the edit compares equal to the local object here, and differs
  // from it once its own options change below.
  edit->SetiStyleOptions(&other);
  EXPECT_EQ(ids, (TIds{MM_STYLE_OPTIONS_CHANGED})) << "two values, one message";
  EXPECT_TRUE(edit->iStyleOptions().Equals(&other));

  ids.clear();
  // Borderless is already true from the assignment above, so this call sends nothing. The next two
  // setters each change a value, which makes two messages for three calls.
  edit->iStyleOptions().SetBorderless(true);
  edit->iStyleOptions().SetLabelMode(TiLabelMode::AlwaysOnTop);
  edit->iStyleOptions().SetBackgroundColor(0xFF102030u);
  EXPECT_EQ(ids, (TIds{MM_STYLE_OPTIONS_CHANGED, MM_STYLE_OPTIONS_CHANGED}));
  EXPECT_FALSE(edit->iStyleOptions().Equals(&other));
  EXPECT_FALSE(edit->iStyleOptions().Equals(nullptr));
}

TEST_F(TifmxEditModelTest, IssueChangesReachThePresentation) {
  Listen();
  // A message marks a change of the issue list: the first text adds an issue, the second clears
  // it, and the third finds the list empty and leaves it so.
  edit->SetiValue(u"1.1");
  EXPECT_EQ(ids, (TIds{MM_VALIDATION_ISSUES_CHANGED}));
  ids.clear();
  edit->SetiValue(u"125");
  EXPECT_EQ(ids, (TIds{MM_VALIDATION_ISSUES_CHANGED})) << "the issue removed";
  ids.clear();
  edit->SetiValue(u"-250");
  EXPECT_TRUE(ids.empty()) << "clean stays clean";
}

TEST_F(TifmxEditModelTest, RevalidateTracksAndCommitsTheCurrentText) {
  edit->SetiValue(u"125");
  // Setting the value may itself raise the events, so the counters restart here and count
  // Revalidate alone.
  tracking = changes = 0;
  // Both events fire although the text does not change; "+1.25" is validated again and stays as it
  // is.
  edit->Revalidate();
  EXPECT_EQ(tracking, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->Text(), u"+1.25");

  // A text made invalid behind the validation's back gets its issue.
  edit->Model()->SetTextWithoutValidation(u"1.1");
  edit->Revalidate();
  EXPECT_EQ(edit->ValidationIssues().Count(), 1);
}

TEST_F(TifmxEditModelTest, WithoutAPresentationTheModelStillValidates) {
  edit->SetiValue(u"1.1");
  EXPECT_EQ(edit->ValidationIssues().Count(), 1);
  EXPECT_EQ(edit->Text(), u"1.1");
  // A valid text is formatted and also clears the issue left by "1.1", with no probe listening.
  edit->SetiValue(u"-275");
  EXPECT_EQ(edit->Text(), u"-2.75");
  EXPECT_EQ(edit->ValidationIssues().Count(), 0);
}

// The chain's order: required on the trimmed text, then the format, then the owner's handler,
// which gets the edit as sender and the formatted text.
TEST_F(TifmxEditModelTest, TheChainRunsRequiredFormatThenTheOwnersHandler) {
  TObject* sender = nullptr;
  String seen;
  edit->SetOnValidateIssues([&](TObject* aSender, const String& aText, TiValidationIssueList&) {
    sender = aSender;
    seen = aText;
    return aText;
  });
  edit->SetiValue(u"125");
  EXPECT_EQ(sender, edit.get());
  // The handler was given "+1.25" and not the raw "125", which proves that the format step ran
  // before it.
  EXPECT_EQ(seen, u"+1.25");

  edit->SetRequired(true);
  // Two blanks trim to an empty text, which breaks the required rule. The count of exactly one
  // shows that the later steps add no second issue.
  edit->SetiValue(u"  ");
  ASSERT_EQ(edit->ValidationIssues().Count(), 1);
  EXPECT_EQ(edit->Text(), u"  ") << "an invalid text stays as written";
}

}  // namespace
