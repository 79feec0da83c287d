/*
 * Checks the validation model, which passes a value through a chain of validators that may each
 * change it and add issues to the model's list. DoValidate is the commit path, and its second
 * argument decides whether the chain runs at all; DoValidating is the typing path, which runs the
 * chain only while tracking is on or issues exist. Either way a run starts by dropping the old
 * issues. DoValidate returns the chain's output only if no issue is left, and otherwise the value
 * it was given. EditChain records which steps ran and on what text, while TrackedIssues checks
 * when readers of the issues become stale.
 */
#include "base/utils/uTiValidationModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiLogger.h"
#include "base/utils/uTifmxEditValidators.h"
#include "platform/rtl/SysStringList.h"
#include "platform/rtl/SysThreads.h"

namespace {

using Strs = std::vector<String>;

// A chain step that logs "name:value", may add one issue, and passes on value + suffix.
class Step : public TInterfacedObject, public IiValidator<String> {
 public:
  // The step only refers to the log, so the log must outlive every run of a chain that holds the
  // step.
  Step(String aName, Strs& aLog) : FName(std::move(aName)), FLog(aLog) {}

  String Validate(const String& Value, TiValidationIssueList& aIssues) override {
    // Logged before anything can raise, so a failing step still shows up in the log.
    FLog.push_back(FName + u":" + Value);
    if (Raise) throw EInvalidOp(u"step failed");
    // Issue stays set, so each run adds the same issue again.
    if (Issue) aIssues.Add(*Issue);
    // The suffix is applied even when an issue was added, which lets a test see that the model
    // threw the changed text away.
    return Value + Suffix;
  }

  String Suffix;
  std::unique_ptr<TiValidationIssue> Issue;
  bool Raise = false;

 private:
  String FName;
  Strs& FLog;
};

// A model with the edits' default chain, a recording step between Required and the format, and
// counters for the issue list's change notification.
class EditChain : public ::testing::Test {
 protected:
  void SetUp() override {
    V = CreateDefaultStringValidators(Model);
    FormatInput = Create<Step>(u"format sees", Log);
    // The default chain is Required, format, event, so position 1 puts this step right after
    // Required and it logs the text before formatting.
    Model.Validators().Insert(1, IPtr<IiValidator<String>>(FormatInput));
    // The event validator is last in the chain, so its log entry shows the formatted text and also
    // proves that no earlier step stopped the run.
    V.Event->SetOnValidate([this](TObject*, const String& aText, TiValidationIssueList&) {
      Log.push_back(u"event:" + aText);
      return aText;
    });
    Model.IssuesUntracked().OnNotify = [this](const TiValidationIssueList&, const TiValidationIssue&,
                                              TiListNotification aAction) {
      // Counts issues, not runs: a run that replaces one issue with another raises both counters
      // by one.
      ++(aAction == TiListNotification::Added ? Added : Removed);
    };
  }

  Strs Messages() const {
    Strs r;
    for (const auto& issue : Model.IssuesUntracked()) r.push_back(issue.Message);
    return r;
  }

  TiValidationModel<String> Model;
  TiDefaultStringValidators V;
  IPtr<Step> FormatInput;
  Strs Log;
  int Added = 0;
  int Removed = 0;
};

}  // namespace

TEST(TiValidationModel, NewModelStopsOnFirstErrorAndDoesNotTrack) {
  TiValidationModel<String> fresh;
  EXPECT_TRUE(fresh.GetStopOnFirstError());
  EXPECT_FALSE(fresh.GetTracking());
  EXPECT_EQ(fresh.Validators().Count(), 0);
  EXPECT_EQ(fresh.IssuesUntracked().Count(), 0);
  EXPECT_EQ(fresh.DoValidate(u" x ", true), u" x ");  // an empty chain passes the value on
}

TEST_F(EditChain, RequiredTrimsBeforeTheFormatSeesTheText) {
  // Required starts switched off and the format starts as free text, so the blanks survive this
  // first run.
  EXPECT_EQ(Model.DoValidate(u"  12  ", true), u"  12  ");
  V.Required->SetEnabled(true);
  EXPECT_EQ(Model.DoValidate(u"  12  ", true), u"12");
  EXPECT_EQ(Log, (Strs{u"format sees:  12  ", u"event:  12  ", u"format sees:12", u"event:12"}));
  EXPECT_EQ(Model.IssuesUntracked().Count(), 0);
}

TEST_F(EditChain, BlankRequiredTextStopsTheChain) {
  V.Required->SetEnabled(true);
  V.Format->SetFMTType(fmtSPHERE);
  // Required passes on a trimmed, empty text, but an issue exists, so the caller gets its own
  // three blanks back.
  EXPECT_EQ(Model.DoValidate(u"   ", true), u"   ");
  EXPECT_EQ(Messages(), Strs{u"Required"});
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(Model.HasErrors());

  // Without stopping, the later steps still run on the trimmed text.
  Model.SetStopOnFirstError(false);
  Model.DoValidate(u"   ", true);
  // The sphere format accepts an empty text, so Required remains the only message; there is one
  // and not two because the second run refilled the list.
  EXPECT_EQ(Messages(), Strs{u"Required"});
  EXPECT_EQ(Log, (Strs{u"format sees:", u"event:"}));
}

TEST_F(EditChain, ReturnsTheFormattedTextOnlyWithoutIssues) {
  V.Required->SetEnabled(true);
  V.Format->SetFMTType(fmtSPHERE);
  struct Case {
    const char16_t* value;
    const char16_t* result;
    Strs messages;
  } cases[] = {
      {u" 125 ", u"+1.25", {}},
      {u" 1.15 ", u" 1.15 ", {u"Invalid Sphere - Not a Multiple of 1/8"}},
      {u"", u"", {u"Required"}},
      {u"-275", u"-2.75", {}},
  };
  // All cases share one model, so each also shows that the previous issues are gone. " 125 " is
  // trimmed and formatted to "+1.25", whereas " 1.15 " is 9.2 eighths, fails, and comes back with
  // its blanks.
  for (const auto& c : cases) {
    EXPECT_EQ(Model.DoValidate(c.value, true), c.result) << ToUtf8(c.value);
    EXPECT_EQ(Messages(), c.messages) << ToUtf8(c.value);
  }
}

TEST_F(EditChain, WarningStopsTheChainButIsNoError) {
  auto* warn = Create<Step>(u"warn", Log);
  warn->Issue = std::make_unique<TiValidationIssue>(TiValidationIssue::CreateWarning(u"careful"));
  warn->Suffix = u"!";
  // Create hands out a plain pointer; the IPtr made here takes hold of the step, and position 0
  // puts it ahead of Required.
  Model.Validators().Insert(0, IPtr<IiValidator<String>>(warn));

  // A warning is enough to stop the chain, despite the setting's name, and also to discard the
  // changed text "x!".
  EXPECT_EQ(Model.DoValidate(u"x", true), u"x");
  EXPECT_EQ(Log, Strs{u"warn:x"});
  EXPECT_EQ(Messages(), Strs{u"careful"});
  EXPECT_FALSE(Model.HasErrors());
}

TEST_F(EditChain, WithoutValidatingOnlyClearsTheIssues) {
  V.Required->SetEnabled(true);
  Model.DoValidate(u"", true);
  ASSERT_EQ(Added, 1);
  Log.clear();

  // With false the value comes back untouched, blanks included, and the one old issue is removed
  // without a step being run.
  EXPECT_EQ(Model.DoValidate(u"  ", false), u"  ");
  EXPECT_EQ(Model.IssuesUntracked().Count(), 0);
  EXPECT_EQ(Removed, 1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(EditChain, TypingChecksOnlyAValueThatHasIssues) {
  V.Required->SetEnabled(true);
  V.Format->SetFMTType(fmtSPHERE);

  // Clean and not tracking: no step runs and the list does not change.
  Model.DoValidating(u"1.15");
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Added + Removed, 0);

  Model.DoValidate(u"1.15", true);
  ASSERT_EQ(Messages(), Strs{u"Invalid Sphere - Not a Multiple of 1/8"});
  Log.clear();

  // While issues exist every keystroke re-checks; the issue goes once the text passes.
  Model.DoValidating(u"1.1");
  EXPECT_EQ(Messages(), Strs{u"Invalid Sphere - Not a Multiple of 1/8"});
  Model.DoValidating(u" 1.125");
  EXPECT_EQ(Messages(), Strs{});
  // "1.1" is 8.8 eighths and stops at the format, so it has no event entry. " 1.125" is exactly 9
  // eighths, and the event sees it trimmed and rounded to "+1.13".
  EXPECT_EQ(Log, (Strs{u"format sees:1.1", u"format sees:1.125", u"event:+1.13"}));
  Log.clear();

  // Clean again: the next keystroke is not checked.
  Model.DoValidating(u"1.15");
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Messages(), Strs{});
}

TEST_F(EditChain, TrackingChecksEveryKeystroke) {
  // With tracking on, the very first keystroke is checked although the list is still empty.
  Model.SetTracking(true);
  V.Format->SetFMTType(fmtSPHERE);
  Model.DoValidating(u"1.15");
  EXPECT_EQ(Messages(), Strs{u"Invalid Sphere - Not a Multiple of 1/8"});
  Model.DoValidating(u"125");
  EXPECT_EQ(Messages(), Strs{});
  EXPECT_EQ(Log, (Strs{u"format sees:1.15", u"format sees:125", u"event:+1.25"}));
}

TEST_F(EditChain, EveryRunRaisesTheListsNotification) {
  V.Required->SetEnabled(true);
  Model.DoValidate(u"", true);
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(Removed, 0);
  // The same outcome still replaces the issue: the old one is removed and an equal one added, so
  // the handler hears of every run that has issues before or after it.
  Model.DoValidate(u"", true);
  EXPECT_EQ(Added, 2);
  EXPECT_EQ(Removed, 1);
  Model.DoValidate(u"x", true);
  EXPECT_EQ(Added, 2);
  EXPECT_EQ(Removed, 2);
}

TEST_F(EditChain, RaisingValidatorKeepsTheIssuesSoFar) {
  auto* warn = Create<Step>(u"warn", Log);
  warn->Issue = std::make_unique<TiValidationIssue>(TiValidationIssue::CreateWarning(u"careful"));
  auto* failing = Create<Step>(u"failing", Log);
  failing->Raise = true;
  TiValidationModel<String> model;
  // Otherwise the warning would stop the chain and the failing step would never be reached.
  model.SetStopOnFirstError(false);
  model.Validators().Add(IPtr<IiValidator<String>>(warn));
  model.Validators().Add(IPtr<IiValidator<String>>(failing));
  EXPECT_THROW(model.DoValidate(u"x", true), EInvalidOp);
  ASSERT_EQ(model.IssuesUntracked().Count(), 1);
  EXPECT_EQ(model.IssuesUntracked()[0].Message, u"careful");
  // The warning left by the failed run is what makes this typing call run the chain without
  // tracking.
  EXPECT_THROW(model.DoValidating(u"y"), EInvalidOp);
  // One and not two: the list was cleared before the chain ran again.
  EXPECT_EQ(model.IssuesUntracked().Count(), 1);
  EXPECT_EQ(Log, (Strs{u"warn:x", u"failing:x", u"warn:y", u"failing:y"}));
}

TEST(TiValidationModel, ReleasesItsValidators) {
  IPtr<TiFMTValidator> format = Create<TiFMTValidator>();
  {
    TiValidationModel<String> model;
    model.Validators().Add(format);
    model.Validators().Add(format);
    // One reference is the local variable's and two are the model's, since a validator added twice
    // is held twice.
    EXPECT_EQ(format->RefCount(), 3);
  }
  EXPECT_EQ(format->RefCount(), 1);
}

TEST(TiValidationModel, MemoLinesAreRequired) {
  TiValidationModel<TStrings*> model;
  // The optional validator wraps the actual check, so the check can be switched on or off while it
  // keeps its place in the chain.
  auto required = IPtr<TiOptionalValidator<TStrings*>>(
      Create<TiOptionalValidator<TStrings*>>(MakeInterfaced<IiValidator<TStrings*>, TiRequiredStringsValidator>()));
  required->SetEnabled(true);
  model.Validators().Add(required);

  TStringList lines;
  TStrings* const value = &lines;
  lines.Add(u"");
  lines.Add(u"   ");
  // The value is the pointer itself, so the same pointer comes back. Two lines without visible
  // text count as blank.
  EXPECT_EQ(model.DoValidate(value, true), value);
  ASSERT_EQ(model.IssuesUntracked().Count(), 1);
  EXPECT_EQ(model.IssuesUntracked()[0], TiValidationIssue::CreateError(u"Required"));

  lines.Add(u" note ");
  // Runs without tracking because the list still holds the issue; one line with text is enough to
  // satisfy the check.
  model.DoValidating(value);
  EXPECT_EQ(model.IssuesUntracked().Count(), 0);
  EXPECT_EQ(lines.Count(), 3);
}

// --- The issue list's tag ----------------------------------------------------------------------

namespace {

// Autotracking with its log tag registered; nothing here runs an autorun, so the default logger
// is not needed. The revalidations that dirtying queues are run off before the unit stops.
class TrackedIssues : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMainThread();
    uTiLogger_Initialize();
    uTiAutotracking_Initialize();
    FRequired = CreateDefaultStringValidators(Model).Required;
    FRequired->SetEnabled(true);
  }
  void TearDown() override {
    while (CheckSynchronize()) {
    }
    // Stopped in the reverse order of SetUp, autotracking before the logger that its log tag is
    // registered with.
    uTiAutotracking_Finalize();
    uTiLogger_Finalize();
  }

  // The combined tag of what aRead read in a frame of its own, with its revision then.
  struct Reader {
    IPtr<IiTag> Tag;
    TiRevision Snapshot;
    bool Current() const { return Tag->Validate(Snapshot); }
  };
  static Reader Read(const std::function<void()>& aRead) {
    TiAutotracking::BeginFrame(u"reader");
    aRead();
    Reader r;
    r.Tag = TiAutotracking::EndFrame();
    // Taken before the run under test, so a later change to anything aRead touched makes Current()
    // return false.
    r.Snapshot = r.Tag->Revision();
    return r;
  }

  TiValidationModel<String> Model;
  IPtr<TiOptionalValidator<String>> FRequired;
};

}  // namespace

TEST_F(TrackedIssues, ReadersOfIssuesAndHasErrorsRerunAfterARunWithIssues) {
  // Each accessor gets its own frame, so each tag covers that one read and the three can go stale
  // independently.
  const Reader issues = Read([&] { Model.Issues(); });
  const Reader errors = Read([&] { Model.HasErrors(); });
  const Reader untracked = Read([&] { Model.IssuesUntracked(); });
  Model.DoValidate(u"", true);
  EXPECT_FALSE(issues.Current());
  EXPECT_FALSE(errors.Current());
  EXPECT_TRUE(untracked.Current());  // read nothing tracked: the constant tag
}

TEST_F(TrackedIssues, RunDirtiesWhenItHadOrLeftIssues) {
  struct Run {
    const char16_t* value;
    bool validate;
    bool dirties;
  } runs[] = {
      {u"x", true, false},  // clean stays clean
      {u"", true, true},    // gains an issue
      {u"", true, true},    // keeps it (list refilled)
      {u"x", true, true},   // loses it
      {u"x", true, false},
      {u"", true, true},
      {u"x", false, false},  // cleared without a run
  };
  // The rows build on each other because the model keeps its issues between them. The reader is
  // taken afresh each time, so it shows the effect of that single run; the last row begins with
  // one issue and stays current although the list is emptied.
  for (const auto& run : runs) {
    const Reader r = Read([&] { Model.Issues(); });
    Model.DoValidate(run.value, run.validate);
    EXPECT_EQ(!r.Current(), run.dirties) << ToUtf8(run.value) << run.validate;
  }
}

TEST_F(TrackedIssues, TypingRunsDirtyAsCommitRunsDo) {
  Model.DoValidate(u"", true);
  Reader r = Read([&] { Model.HasErrors(); });
  Model.DoValidating(u"x");  // the issue goes
  EXPECT_FALSE(r.Current());
  // A stale reader stays stale, so a new snapshot is needed to judge the next call.
  r = Read([&] { Model.HasErrors(); });
  Model.DoValidating(u"");  // clean, not tracking: nothing runs
  EXPECT_TRUE(r.Current());
}

TEST_F(TrackedIssues, RaisingValidatorStillDirties) {
  Strs log;
  auto* failing = Create<Step>(u"failing", log);
  failing->Raise = true;
  Model.Validators().Add(IPtr<IiValidator<String>>(failing));
  // The failing step sits behind Required, so the chain must go on after Required's issue for the
  // exception to happen at all.
  Model.SetStopOnFirstError(false);

  const Reader clean = Read([&] { Model.Issues(); });
  EXPECT_THROW(Model.DoValidate(u"x", true), EInvalidOp);  // no issue before or after
  EXPECT_TRUE(clean.Current());

  const Reader withIssue = Read([&] { Model.Issues(); });
  EXPECT_THROW(Model.DoValidate(u"", true), EInvalidOp);  // Required was added first
  // The exception leaves DoValidate after Required has added its issue, and readers are still
  // told, so they do not go on showing an empty list.
  EXPECT_FALSE(withIssue.Current());
}
