/*
 * Exercises dependency tracking built on tags: reads inside a frame are combined into one tag, a
 * calculated value stays cached while that tag still validates against its snapshot, and autoruns
 * are rechecked by a pass that a dirty queues on the main thread. The usual path through a test is
 * to change a tracked value with Set, let the queue run with Pump, then compare run counters.
 * Those counters and the tracked values sit in shared pointers that the closures copy, because an
 * autorun runs long after the line that registers it. The fixture starts the units before a test
 * and stops them after it.
 */
#include "base/utils/uTiAutotracking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "LoggerTestSupport.h"
#include "base/utils/FoundationUnits.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/uTiLoggerDefault.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysThreads.h"

namespace {

using loggertest::New;
using loggertest::TCapturingOutput;

// Runs whatever the main-thread queue holds, including what those closures queue.
bool Pump() {
  // An exception from a queued closure leaves through this loop, which is how the tests of failing
  // autoruns get to catch it. A false result means the queue was already empty at the first call,
  // so tests also use it to prove that nothing was scheduled.
  bool any = false;
  while (CheckSynchronize()) any = true;
  return any;
}

// Leftovers of other suites, or closures queued after a unit stopped, are not this test's business.
void DrainQuietly() {
  for (;;) {
    // Unlike Pump, a throwing closure does not end the loop: the exception is dropped and the next
    // round goes on with the rest. The only way out is a call that finds nothing to run.
    try {
      if (!CheckSynchronize()) return;
    } catch (...) {
    }
  }
}

// Goes through Update, so it dirties the tag even when the value stays the same. Several tests
// rely on that: setting 0 on a holder that already starts at 0 still schedules the first pass.
template <class T>
void Set(TiTracked<T>& aTracked, T aValue) {
  aTracked.Update([aValue](T& aTarget) { aTarget = aValue; });
}

// Gives access to FSubtags and FIsUpdating, which the interface does not offer. The tag must be
// implemented by TiTagImpl, as the cast result is dereferenced unchecked, and the reference does
// not keep the tag alive.
TiTagImpl& Impl(const IPtr<IiTag>& aTag) { return *dynamic_cast<TiTagImpl*>(aTag->ImplementingObject()); }

// The foundation started fresh for every test, with autotracking and the tracked globals added
// when the foundation's own list does not start them yet; and a capturing log output.
class AutotrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMainThread();
    DrainQuietly();
    fFoundation.Add(FoundationUnits());
    fFoundation.InitializeAll();
    // Read only after the foundation has started, since the check asks whether that start already
    // registered the tag. If so, adding the unit again would initialize it twice.
    const auto tags = TiLogTag::RegisteredTags();
    if (std::find(tags.begin(), tags.end(), u"Autotracking") == tags.end())
      fOwn.Add({u"uTiAutotracking", uTiAutotracking_Initialize, uTiAutotracking_Finalize});
    if (!ShortCuts) fOwn.Add({u"iGLOBAL tracked globals", iGLOBAL_InitializeTracked, iGLOBAL_FinalizeTracked});
    fOwn.InitializeAll();
    DrainQuietly();  // whatever the start-up queued
    // Attached after the drain, once the units are running, because DefaultLogger has to be up
    // before it can take an output. The handle is kept so that StopUnits can remove it again.
    fCapture = New<TCapturingOutput>();
    fHandle = DefaultLogger().AddOutput(IPtr<IiLoggerOutput>(fCapture));
  }
  void TearDown() override { StopUnits(); }

  void StopUnits() {
    // A test may stop the units in its own body, and TearDown then calls this again; the flag
    // keeps the units from being finalized twice.
    if (fStopped) return;
    fStopped = true;
    // Undoes SetUp backwards: the output goes while the logger still runs, then the units the
    // fixture added, then the foundation beneath them. The final drain discards closures that were
    // queued but never run.
    DefaultLogger().RemoveOutput(fHandle);
    fOwn.FinalizeAll();
    fFoundation.FinalizeAll();
    DrainQuietly();
  }

  // The capture also receives the "Autorun: <name>" lines of every computation.
  void CaptureDebug() { DefaultLogger().SetEnabled(fHandle, TiLogLevel::Debug, LogMaskAutotracking, true); }

  // The texts logged so far under the Autotracking tag, once the worker has passed them all.
  std::vector<String> LoggedTexts() {
    // The running number makes every marker unique, so a second call cannot be satisfied by the
    // marker of the first: it waits for marker 2 while marker 1 is already in the capture. Once
    // the new marker has arrived, what was logged before it has arrived too.
    const String marker = u"-- marker " + IntToStr(++fMarkers) + u" --";
    DefaultLogger().Warning(LogMaskAutotracking, marker);
    EXPECT_TRUE(fCapture->WaitForLastLineEnding(marker));
    std::vector<String> texts;
    // Markers of earlier calls stay in the capture, so all texts with the marker prefix are
    // filtered out, not just the latest one.
    for (const String& text : fCapture->Texts())
      if (text.rfind(u"-- marker ", 0) != 0) texts.push_back(text);
    return texts;
  }
  // Compares whole texts, so it suits messages known to the last character; AnyLoggedStartingWith
  // is for those whose tail varies.
  int CountLogged(const String& aText) {
    const auto texts = LoggedTexts();
    return int(std::count(texts.begin(), texts.end(), aText));
  }
  bool AnyLoggedStartingWith(const String& aPrefix) {
    for (const String& text : LoggedTexts())
      if (text.rfind(aPrefix, 0) == 0) return true;
    return false;
  }

  IPtr<TCapturingOutput> fCapture;

 private:
  TUnitList fFoundation, fOwn;
  TiLoggerOutputHandle fHandle = NoLoggerOutput;
  bool fStopped = false;
  // Number of the last marker sent by LoggedTexts; it only grows within a test.
  int fMarkers = 0;
};

// --- Unit start-up -----------------------------------------------------------------------------

TEST_F(AutotrackingTest, StartUpRegistersTheLogTagAfterTheLoggersSix) {
  // Tag numbers start at 0, so the seventh registered tag has number 6 and its mask is bit 6,
  // which is 64.
  EXPECT_EQ(LogTagAutotracking, 6);
  EXPECT_EQ(LogMaskAutotracking, std::uint64_t(1) << 6);
  EXPECT_EQ(TiLogTag::RegisteredTags()[6], u"Autotracking");
  EXPECT_FALSE(TiAutotracking::InTrackingFrame());
}

TEST_F(AutotrackingTest, TokenOutlivingTheUnitOnlyReleasesItsCalculation) {
  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"late", [runs] { ++*runs; });
  IPtr<IiTag> tag = CreateTag();
  tag->Dirty();  // queued, but the unit stops before the queue runs
  StopUnits();
  // Cancelling and then releasing the token must both work after the unit has stopped. The counter
  // is still 0 at the end because the autorun's first pass never came.
  token->Cancel();
  token = nullptr;
  tag->Dirty();  // a tag may outlive the unit: nothing is scheduled that could run
  DrainQuietly();
  EXPECT_EQ(*runs, 0);
}

// --- Tags --------------------------------------------------------------------------------------

TEST_F(AutotrackingTest, NewTagIsUpdatableAtRevisionOneAndDirtyMovesItPastEverySnapshot) {
  IPtr<IiTag> a = CreateTag(), b = CreateTag();
  EXPECT_EQ(a->TagType(), TiTagType::Updatable);
  EXPECT_EQ(a->Revision(), 1);
  // Validate(n) holds as long as the tag's revision is not newer than n. At revision 1 the
  // snapshot 1 is valid; after Dirty the same snapshot fails and only the new revision passes.
  EXPECT_TRUE(a->Validate(1));
  a->Dirty();
  const TiRevision afterA = a->Revision();
  EXPECT_GT(afterA, 1);
  EXPECT_FALSE(a->Validate(1));
  EXPECT_TRUE(a->Validate(afterA));
  b->Dirty();
  EXPECT_GT(b->Revision(), afterA) << "revisions are global, not per tag";
  EXPECT_EQ(a->Revision(), afterA) << "dirtying one tag leaves the others";
}

TEST_F(AutotrackingTest, OnlyDirtyableAndUpdatableTagsMayBeDirtied) {
  struct TCase {
    TiTagType Type;
    bool Raises;
  };
  const TCase cases[] = {{TiTagType::Dirtyable, false},
                         {TiTagType::Updatable, false},
                         {TiTagType::Combinator, true},
                         {TiTagType::Constant, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    IPtr<IiTag> tag = MakeInterfaced<IiTag, TiTagImpl>(c.Type);
    if (c.Raises) {
      try {
        tag->Dirty();
        ADD_FAILURE() << "no exception";
      } catch (const TiAutotrackingDebugException& e) {
        EXPECT_EQ(e.Message(), u"Can't dirty a tag that's not dirtyable");
      }
      // Still 1, so the type is checked before the revision moves and a refused Dirty leaves no
      // trace.
      EXPECT_EQ(tag->Revision(), 1);
    } else {
      tag->Dirty();
      EXPECT_GT(tag->Revision(), 1);
    }
  }
}

TEST_F(AutotrackingTest, CombinatorRevisionIsTheNewestOfItsSubtagsAtAnyDepth) {
  IPtr<IiTag> a = CreateTag(), b = CreateTag(), c = CreateTag();
  IPtr<IiTag> inner = MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, std::vector<IPtr<IiTag>>{b, c});
  IPtr<IiTag> outer = MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, std::vector<IPtr<IiTag>>{a, inner});
  // Only a moves, while b and c stay at revision 1, so the newest revision in the tree is that of
  // a. Dirtying c afterwards takes a still higher number from the global counter, which makes the
  // outer snapshot stale through the inner combinator.
  a->Dirty();
  const TiRevision snapshot = outer->Revision();
  EXPECT_EQ(snapshot, a->Revision());
  EXPECT_TRUE(outer->Validate(snapshot));
  c->Dirty();  // two levels down
  EXPECT_FALSE(outer->Validate(snapshot));
  EXPECT_EQ(outer->Revision(), c->Revision());
  EXPECT_TRUE(outer->Validate(outer->Revision()));
}

TEST_F(AutotrackingTest, TagAmongItsOwnSubtagsIsACycleAndTheGuardIsReleased) {
  IPtr<IiTag> leaf = CreateTag();
  // A constructor can only take tags that exist already, so the cycle cannot be built in one go.
  // loop starts with a harmless leaf, and holder is pushed into its subtags once both are there.
  IPtr<IiTag> loop = MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, std::vector<IPtr<IiTag>>{leaf});
  IPtr<IiTag> holder = MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, std::vector<IPtr<IiTag>>{loop});
  Impl(loop).FSubtags.push_back(holder);  // loop -> holder -> loop
  try {
    holder->Revision();
    ADD_FAILURE() << "no exception";
  } catch (const TiAutotrackingDebugException& e) {
    EXPECT_EQ(e.Message(), u"TiTag cycle");
  }
  // The flags mark a tag whose revision is being worked out, and meeting a set flag again is what
  // reveals a cycle. They must be cleared while the exception unwinds, or the next Revision call
  // on a healthy tree would report a cycle as well.
  EXPECT_FALSE(Impl(loop).FIsUpdating);
  EXPECT_FALSE(Impl(holder).FIsUpdating);
  Impl(loop).FSubtags.pop_back();  // break the cycle (and the reference loop)
  EXPECT_EQ(holder->Revision(), 1);
}

// --- Frames ------------------------------------------------------------------------------------

TEST_F(AutotrackingTest, FrameCombinesWhatItRead) {
  // An empty frame yields the constant tag. It is kept because the table below compares by
  // identity: each frame that read nothing changeable must return this very object.
  TiAutotracking::BeginFrame(u"empty");
  IPtr<IiTag> constant = TiAutotracking::EndFrame();
  ASSERT_EQ(constant->TagType(), TiTagType::Constant);
  EXPECT_EQ(constant->Revision(), 1);

  IPtr<IiTag> a = CreateTag(), b = CreateTag();
  enum TResult { kConstant, kTheTagA, kCombinator };
  struct TCase {
    const char* Name;
    std::vector<IPtr<IiTag>> Reads;
    TResult Result;
    size_t Subtags;
  };
  // Reads of the constant tag are ignored, and a single remaining read returns that tag itself
  // without a wrapper. Reading a twice still gives a combinator, but one that holds a only once;
  // a, b, a, b, a likewise shrinks to two subtags.
  const TCase cases[] = {
      {"nothing read", {}, kConstant, 0},
      {"only the constant tag", {constant, constant}, kConstant, 0},
      {"one tag", {a}, kTheTagA, 0},
      {"one tag and the constant one", {constant, a, constant}, kTheTagA, 0},
      {"the same tag twice", {a, a}, kCombinator, 1},
      {"two tags", {a, b}, kCombinator, 2},
      {"two tags, repeated", {a, b, a, b, a}, kCombinator, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TiAutotracking::BeginFrame(u"frame");
    for (const IPtr<IiTag>& tag : c.Reads) tag->Consume();
    IPtr<IiTag> combined = TiAutotracking::EndFrame();
    switch (c.Result) {
      case kConstant: EXPECT_TRUE(combined == constant); break;
      case kTheTagA: EXPECT_TRUE(combined == a); break;
      case kCombinator:
        ASSERT_EQ(combined->TagType(), TiTagType::Combinator);
        EXPECT_EQ(Impl(combined).FSubtags.size(), c.Subtags);
        EXPECT_EQ(combined->Revision(), std::max(a->Revision(), b->Revision()));
        break;
    }
  }
}

TEST_F(AutotrackingTest, ReadOutsideAnyFrameRecordsNothing) {
  IPtr<IiTag> a = CreateTag();
  EXPECT_FALSE(TiAutotracking::InTrackingFrame());
  a->Consume();
  a->Dirty();  // no read record: no write-after-read
  TiAutotracking::BeginFrame(u"later");
  EXPECT_TRUE(TiAutotracking::InTrackingFrame());
  // The constant tag shows that the earlier read was not carried over into a frame opened after
  // it.
  EXPECT_EQ(TiAutotracking::EndFrame()->TagType(), TiTagType::Constant);
  EXPECT_FALSE(TiAutotracking::InTrackingFrame());
}

TEST_F(AutotrackingTest, NestedFrameEndsIntoItsParentAndTheParentIncludesItsTag) {
  IPtr<IiTag> a = CreateTag(), b = CreateTag();
  TiAutotracking::BeginFrame(u"outer");
  a->Consume();
  TiAutotracking::BeginFrame(u"inner");
  b->Consume();
  IPtr<IiTag> inner = TiAutotracking::EndFrame();
  EXPECT_TRUE(inner == b);
  EXPECT_TRUE(TiAutotracking::InTrackingFrame());
  // Reading the inner tag in the parent hands the dependency on b upwards, so outer now covers a
  // and b and goes stale when b is dirtied.
  inner->Consume();
  IPtr<IiTag> outer = TiAutotracking::EndFrame();
  EXPECT_FALSE(TiAutotracking::InTrackingFrame());
  const TiRevision snapshot = outer->Revision();
  b->Dirty();
  EXPECT_FALSE(outer->Validate(snapshot));
}

TEST_F(AutotrackingTest, EndFrameWithoutAFrameIsMisuse) {
  EXPECT_THROW(TiAutotracking::EndFrame(), TiAutotrackingDebugException);
}

// --- Writes after reads ------------------------------------------------------------------------

TEST_F(AutotrackingTest, WriteAfterReadMessageShowsBothFrameChains) {
  struct TCase {
    const char* Name;
    bool EndInnerBeforeWrite;
    String Expected;
  };
  // Chains list the innermost frame first, numbered from 1, with CRLF between lines. The first
  // chain is the one at the time of the read, the second the one at the time of the write.
  const String head =
      u"Attempting to write to an autotracked value that has already been read in this autorun.\r\n"
      u"Originally read at:\r\n   1: inner\r\n   2: outer\r\nCurrent tracking frames:\r\n";
  const TCase cases[] = {
      {"write in the reading frame", false, head + u"   1: inner\r\n   2: outer"},
      {"write in the parent after the reading frame ended", true, head + u"   1: outer"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    IPtr<IiTag> tag = CreateTag();
    TiAutotracking::BeginFrame(u"outer");
    TiAutotracking::BeginFrame(u"inner");
    tag->Consume();
    if (c.EndInnerBeforeWrite) TiAutotracking::EndFrame();
    try {
      tag->Dirty();
      ADD_FAILURE() << "no exception";
    } catch (const TiAutotrackingDebugException& e) {
      EXPECT_EQ(e.Message(), c.Expected);
    }
    EXPECT_EQ(tag->Revision(), 1) << "a refused write changes nothing";
    // A refused write closes no frame, so the test has to balance its own BeginFrame calls. A
    // frame left open here would show up in the chains of the next case.
    if (!c.EndInnerBeforeWrite) TiAutotracking::EndFrame();
    TiAutotracking::EndFrame();
  }
}

TEST_F(AutotrackingTest, WriteAfterReadIsRefusedOnlyWithinTheSameOutermostFrame) {
  struct TCase {
    const char* Name;
    // A scenario may raise halfway and leave frames open, so it need not close them itself. The
    // loop after the checks ends whatever is left, and the next case starts without a frame.
    std::function<void(const IPtr<IiTag>&)> Scenario;
    bool Raises;
  };
  const TCase cases[] = {
      {"read and write in one frame",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"f");
         t->Consume();
         t->Dirty();
       },
       true},
      {"read in a subtag of a combined read",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"f");
         IPtr<IiTag> other = CreateTag();
         // Reading a combinator counts as reading the tags below it, so t is protected although it
         // was never consumed directly.
         MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, std::vector<IPtr<IiTag>>{other, t})->Consume();
         t->Dirty();
       },
       true},
      {"write in a later frame of the same outermost one",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"outer");
         TiAutotracking::BeginFrame(u"first");
         t->Consume();
         TiAutotracking::EndFrame();
         // The read took place in a sibling frame that has already ended, yet the record lasts
         // until the outermost frame ends, so the write is still refused.
         TiAutotracking::BeginFrame(u"second");
         t->Dirty();
       },
       true},
      {"write after the outermost frame ended",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"f");
         t->Consume();
         TiAutotracking::EndFrame();
         t->Dirty();
       },
       false},
      {"write in a new outermost frame",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"f");
         t->Consume();
         TiAutotracking::EndFrame();
         // The outermost frame f has ended and taken its read records with it, so g starts with
         // none and the write goes through.
         TiAutotracking::BeginFrame(u"g");
         t->Dirty();
       },
       false},
      {"write with tracking disabled inside the frame",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"f");
         t->Consume();
         TiAutotracking::WithTrackingDisabled([&] { t->Dirty(); });
       },
       false},
      {"write in a frame opened with tracking disabled",
       [](const IPtr<IiTag>& t) {
         TiAutotracking::BeginFrame(u"f");
         t->Consume();
         TiAutotracking::WithTrackingDisabled([&] {
           // A frame opened inside the section has no link to f, so the read made there does not
           // count against this write.
           TiAutotracking::BeginFrame(u"island");
           t->Dirty();
           TiAutotracking::EndFrame();
         });
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    IPtr<IiTag> tag = CreateTag();
    bool raised = false;
    try {
      c.Scenario(tag);
    } catch (const TiAutotrackingDebugException&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises);
    // Ties the exception to the state: a refused write leaves the new tag at revision 1, an
    // accepted one moves it past 1.
    EXPECT_EQ(tag->Revision() > 1, !c.Raises);
    while (TiAutotracking::InTrackingFrame()) TiAutotracking::EndFrame();
  }
}

TEST_F(AutotrackingTest, TrackingDisabledHidesReadsAndRestoresTheFrameEvenWhenItRaises) {
  IPtr<IiTag> seen = CreateTag(), hidden = CreateTag();
  TiAutotracking::BeginFrame(u"outer");
  seen->Consume();
  TiAutotracking::WithTrackingDisabled([&] {
    EXPECT_FALSE(TiAutotracking::InTrackingFrame());
    hidden->Consume();
    // A frame opened here closes back to "no frame", not into the enclosing one.
    TiAutotracking::BeginFrame(u"island");
    hidden->Consume();
    TiAutotracking::EndFrame();
    EXPECT_FALSE(TiAutotracking::InTrackingFrame());
  });
  // The exception must come through to the caller unchanged, and the enclosing frame must be back
  // in place by then.
  EXPECT_THROW(TiAutotracking::WithTrackingDisabled([] { throw EInvalidOperation(u"boom"); }),
               EInvalidOperation);
  ASSERT_TRUE(TiAutotracking::InTrackingFrame());
  // The outer frame's reads survived the section, so its write check still holds.
  EXPECT_THROW(seen->Dirty(), TiAutotrackingDebugException);
  // Getting seen itself back proves that neither read of hidden reached the outer frame; with a
  // second tag recorded, the result would have been a combinator.
  EXPECT_TRUE(TiAutotracking::EndFrame() == seen);
  EXPECT_FALSE(TiAutotracking::InTrackingFrame());
}

// A tag read both before and inside a section: the section's own reads (cleared when its frame
// ends) must not erase the enclosing frame's record of it, at any depth of sections.
TEST_F(AutotrackingTest, ReadInsideTrackingDisabledKeepsTheEnclosingReadOfTheSameTag) {
  IPtr<IiTag> shared = CreateTag();
  TiAutotracking::BeginFrame(u"outer");
  shared->Consume();
  TiAutotracking::WithTrackingDisabled([&] {
    TiAutotracking::BeginFrame(u"island");
    shared->Consume();
    TiAutotracking::WithTrackingDisabled([&] {
      TiAutotracking::BeginFrame(u"inner island");
      shared->Consume();
      TiAutotracking::EndFrame();
      // The inner section's read ended with its frame.
      TiAutotracking::BeginFrame(u"later");
      // Allowed although both enclosing frames have read the tag: their records are set aside
      // while the section runs and come back when it ends, as the next two refused writes show.
      EXPECT_NO_THROW(shared->Dirty());
      TiAutotracking::EndFrame();
    });
    // The island's read still holds.
    EXPECT_THROW(shared->Dirty(), TiAutotrackingDebugException);
    TiAutotracking::EndFrame();
  });
  try {
    shared->Dirty();
    ADD_FAILURE() << "the write after the outer read was allowed";
  } catch (const TiAutotrackingDebugException& e) {
    // Still named as read in the outer frame, not in a section's.
    EXPECT_NE(e.Message().find(u"Originally read at:\r\n   1: outer"), String::npos) << ToUtf8(e.Message());
  }
  TiAutotracking::EndFrame();
  // The end of the outermost frame clears the last record, so the same write now succeeds.
  EXPECT_NO_THROW(shared->Dirty());
}

// --- Calculated values -------------------------------------------------------------------------

TEST_F(AutotrackingTest, CalculatedValueRecomputesOnlyAfterWhatItReadChanged) {
  // Has to come before the first computation, since the count at the end expects the log lines of
  // both.
  CaptureDebug();
  auto source = std::make_shared<TiTracked<int>>();
  auto unrelated = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  auto doubled = TiCalculated<int>::Create(u"Doubled", [source, runs] {
    ++*runs;
    // The conversion to int is the tracked read; it is what makes the calculation depend on
    // source.
    return int(*source) * 2;
  });
  EXPECT_EQ(*runs, 0) << "calculated lazily";
  Set(*source, 4);
  EXPECT_EQ(doubled->Value(), 8);
  EXPECT_EQ(doubled->Value(), 8);
  EXPECT_EQ(*runs, 1);
  // Moves the global revision counter but not the tag of source, so the snapshot stays valid and
  // the cached 8 is returned without a run.
  Set(*unrelated, 1);
  EXPECT_EQ(doubled->Value(), 8);
  EXPECT_EQ(*runs, 1);
  Set(*source, 5);
  EXPECT_EQ(doubled->Value(), 10);
  EXPECT_EQ(*runs, 2);
  EXPECT_EQ(doubled->DebugName(), u"Doubled");
  EXPECT_EQ(CountLogged(u"Autorun: Doubled"), 2) << "every computation logs, not only autoruns";
}

TEST_F(AutotrackingTest, CalculationWithoutTrackedReadsRunsExactlyOnce) {
  auto runs = std::make_shared<int>(0);
  // The increment binds first, so the first run gives 1 * 10 = 10 and a second run would give 20.
  // The value therefore shows a recomputation just as the counter does.
  auto fixed = TiCalculated<int>::Create(u"Fixed", [runs] { return ++*runs * 10; });
  IPtr<IiTag> anything = CreateTag();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fixed->Value(), 10);
    anything->Dirty();
  }
  EXPECT_EQ(*runs, 1);
  // With nothing read, the calculation holds the constant tag with snapshot 1. That tag never
  // changes, so no dirty elsewhere can make the value stale.
  EXPECT_EQ(fixed->FTag->TagType(), TiTagType::Constant);
  EXPECT_EQ(fixed->FSnapshot, 1);
}

TEST_F(AutotrackingTest, FailingCalculationKeepsItsValueAndDependsOnWhatItReadBeforeFailing) {
  auto before = std::make_shared<TiTracked<int>>();
  auto after = std::make_shared<TiTracked<int>>();
  auto fail = std::make_shared<bool>(false);
  auto runs = std::make_shared<int>(0);
  auto calc = TiCalculated<int>::Create(u"Fragile", [=] {
    ++*runs;
    // The order matters: before is read ahead of the throw and after only behind it, so a failed
    // run depends on before alone.
    const int value = *before;
    if (*fail) throw EInvalidOperation(u"broken");
    return value + int(*after);
  });
  Set(*before, 1);
  EXPECT_EQ(calc->Value(), 1);
  *fail = true;
  // The first run gave 1 + 0 = 1. This change forces a second run, which throws; the calculation
  // keeps 1 and takes a fresh snapshot, so the next Value returns 1 instead of throwing again.
  Set(*before, 2);
  EXPECT_THROW(calc->Value(), EInvalidOperation);
  EXPECT_EQ(calc->FLastValue, 1);
  EXPECT_FALSE(TiAutotracking::InTrackingFrame()) << "the frame is closed on failure";
  EXPECT_EQ(calc->Value(), 1) << "valid: nothing it read before failing has changed";
  Set(*after, 7);  // read only on the successful path
  EXPECT_EQ(calc->Value(), 1);
  EXPECT_EQ(*runs, 2);
  *fail = false;
  // Changes the one thing the failed run had read, so the third run takes place and picks up both
  // new values: 3 + 7 = 10.
  Set(*before, 3);
  EXPECT_EQ(calc->Value(), 10);
}

TEST_F(AutotrackingTest, OuterCalculationDependsOnWhatAnInnerOneRead) {
  auto leaf = std::make_shared<TiTracked<int>>();
  auto inner = TiCalculated<int>::Create(u"Inner", [leaf] { return int(*leaf) + 1; });
  auto outerRuns = std::make_shared<int>(0);
  auto outer = TiCalculated<int>::Create(u"Outer", [inner, outerRuns] {
    ++*outerRuns;
    return inner->Value() * 10;
  });
  EXPECT_EQ(outer->Value(), 10);
  EXPECT_EQ(outer->Value(), 10);
  EXPECT_EQ(*outerRuns, 1);
  Set(*leaf, 4);
  // Checked before Value is called again: the change to leaf alone makes both tags stale, with no
  // need to recompute inner first. The next read then goes from 4 to 5 to 50.
  EXPECT_FALSE(inner->FTag->Validate(inner->FSnapshot));
  EXPECT_FALSE(outer->FTag->Validate(outer->FSnapshot));
  EXPECT_EQ(outer->Value(), 50);
  EXPECT_EQ(*outerRuns, 2);
}

// --- Autoruns ----------------------------------------------------------------------------------

TEST_F(AutotrackingTest, NewAutorunWaitsForTheFirstPassAfterSomeDirty) {
  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Waiting", [runs] { ++*runs; });
  // A new autorun is not run by its registration. It waits as stale until some tag is dirtied,
  // whichever that is, because a dirty is what queues a pass.
  EXPECT_FALSE(Pump()) << "registering queues nothing";
  TiAutotracking::RunAutoruns();  // the base form's call before painting, with nothing pending
  EXPECT_EQ(*runs, 0);
  IPtr<IiTag> elsewhere = CreateTag();
  elsewhere->Dirty();
  EXPECT_EQ(*runs, 0) << "the pass is queued, even on the main thread";
  EXPECT_TRUE(Pump());
  EXPECT_EQ(*runs, 1);
  elsewhere->Dirty();
  Pump();
  EXPECT_EQ(*runs, 1) << "it read nothing, so nothing re-runs it";
}

TEST_F(AutotrackingTest, DirtiesBeforeThePassAreBatchedIntoOneQueuedCall) {
  auto value = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  auto seen = std::make_shared<int>(-1);
  IPtr<IiAutorunToken> token = Autorun(u"Batched", [=] {
    ++*runs;
    *seen = *value;
  });
  Set(*value, 0);
  Pump();
  ASSERT_EQ(*runs, 1);
  for (int i = 1; i <= 10; ++i) Set(*value, i);
  // Called directly because the loop in Pump would hide how many calls were queued. The first
  // dirty queues the pass, and the nine after it find one already pending, so the autorun runs
  // once and sees only the last value, 10.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_FALSE(CheckSynchronize()) << "one queued call for all ten";
  EXPECT_EQ(*runs, 2);
  EXPECT_EQ(*seen, 10);
}

TEST_F(AutotrackingTest, CancelledAutorunNeverRunsAgain) {
  auto value = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Cancelled", [=] {
    ++*runs;
    (void)int(*value);
  });
  Set(*value, 1);
  Pump();
  ASSERT_EQ(*runs, 1);
  token->Cancel();
  token->Cancel();  // harmless
  // Cancelling also drops the token's calculation, which frees the closure and what it captured
  // even though the token itself lives on.
  EXPECT_FALSE(dynamic_cast<TiAutorunTokenImpl*>(token->ImplementingObject())->FCalculated);
  Set(*value, 2);
  Pump();
  EXPECT_EQ(*runs, 1);
}

TEST_F(AutotrackingTest, ReleasingTheLastReferenceCancels) {
  auto value = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Released", [=] {
    ++*runs;
    (void)int(*value);
  });
  Set(*value, 1);
  Pump();
  token = nullptr;
  Set(*value, 2);
  Pump();
  EXPECT_EQ(*runs, 1);
}

// Autoruns that end or start autoruns while a pass walks the live set.
TEST_F(AutotrackingTest, AutorunsMayCancelAndRegisterAutorunsDuringAPass) {
  auto value = std::make_shared<TiTracked<int>>();
  // The three slots start out null and are filled below, so each closure can reach any token by
  // its index once a pass runs.
  auto tokens = std::make_shared<std::vector<IPtr<IiAutorunToken>>>(3);
  auto victimRuns = std::make_shared<int>(0);
  auto selfRuns = std::make_shared<int>(0);
  auto childRuns = std::make_shared<int>(0);
  // Off during the first pass, so that every autorun first runs once and records its read of
  // value; only then may they start ending each other.
  auto armed = std::make_shared<bool>(false);
  (*tokens)[0] = Autorun(u"Victim", [=] {
    ++*victimRuns;
    (void)int(*value);
  });
  (*tokens)[1] = Autorun(u"Killer and parent", [=] {
    (void)int(*value);
    if (!*armed) return;
    (*tokens)[0] = nullptr;  // the victim's last reference
    (*tokens).push_back(Autorun(u"Child", [childRuns] { ++*childRuns; }));
  });
  // Drops its own last reference while it runs: its calculation must survive the call.
  (*tokens)[2] = Autorun(u"Self", [=] {
    ++*selfRuns;
    (void)int(*value);
    if (*armed) (*tokens)[2] = nullptr;
  });
  // Rivals end each other: whichever runs first, the other is still in the pass's walk.
  auto rivals = std::make_shared<std::vector<IPtr<IiAutorunToken>>>(2);
  auto rivalRuns = std::make_shared<int>(0);
  for (int i = 0; i < 2; ++i)
    (*rivals)[i] = Autorun(u"Rival " + IntToStr(i), [=] {
      ++*rivalRuns;
      (void)int(*value);
      // The index 1 - i picks the other one: 0 ends 1, and 1 ends 0.
      if (*armed) (*rivals)[1 - i] = nullptr;
    });
  Set(*value, 1);
  Pump();
  ASSERT_EQ(*victimRuns, 1);
  ASSERT_EQ(*rivalRuns, 2);
  *armed = true;
  Set(*value, 2);
  Pump();
  // Two runs came from the first pass. In this one the rival visited first runs and releases the
  // other, which adds a single run; the survivor adds the fourth after the next change.
  EXPECT_EQ(*rivalRuns, 3) << "the rival ended first never runs again";
  EXPECT_LE(*victimRuns, 2) << "at most once more, when it came before its killer";
  EXPECT_EQ(*selfRuns, 2);
  EXPECT_EQ(*childRuns, 0) << "registration during a pass changes no flag";
  const int victimSoFar = *victimRuns;
  *armed = false;
  Set(*value, 3);
  Pump();
  EXPECT_EQ(*victimRuns, victimSoFar);
  EXPECT_EQ(*selfRuns, 2);
  EXPECT_EQ(*childRuns, 1) << "the child runs in the first pass after the next dirty";
  EXPECT_EQ(*rivalRuns, 4);
  tokens->clear();  // the closures hold the lists that hold their tokens
  rivals->clear();
}

// The classic shapes.

TEST_F(AutotrackingTest, DiamondRunsOncePerChangeAndNeverSeesAMixedState) {
  auto source = std::make_shared<TiTracked<int>>();
  auto leftRuns = std::make_shared<int>(0), rightRuns = std::make_shared<int>(0);
  auto left = TiCalculated<int>::Create(u"Left", [=] {
    ++*leftRuns;
    return int(*source) * 2;
  });
  auto right = TiCalculated<int>::Create(u"Right", [=] {
    ++*rightRuns;
    return int(*source) + 1;
  });
  struct TSeen {
    int Left, Right;
  };
  auto seen = std::make_shared<std::vector<TSeen>>();
  // Reads both sides in one run. Each side is checked against source when it is read, so for
  // source 3 the pair is 6 and 4, never one old and one new value.
  IPtr<IiAutorunToken> token = Autorun(u"Bottom", [=] { seen->push_back({left->Value(), right->Value()}); });
  Set(*source, 0);
  Pump();
  for (int s = 1; s <= 5; ++s) {
    Set(*source, s);
    Pump();
  }
  ASSERT_EQ(seen->size(), 6u);
  // Each source value from 0 to 5 gave exactly one entry, so the index i equals the source value
  // of that run.
  for (size_t i = 0; i < seen->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*seen)[i].Left, int(i) * 2);
    EXPECT_EQ((*seen)[i].Right, int(i) + 1);
  }
  EXPECT_EQ(*leftRuns, 6);
  EXPECT_EQ(*rightRuns, 6);
}

TEST_F(AutotrackingTest, DeepChainOfCalculationsRecomputesEachLinkOnce) {
  constexpr int kDepth = 100;
  auto source = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  std::vector<IPtr<TiCalculated<int>>> chain;
  chain.push_back(TiCalculated<int>::Create(u"Link 0", [=] {
    ++*runs;
    return int(*source);
  }));
  for (int i = 1; i < kDepth; ++i) {
    // A fresh copy in every round, so each closure keeps a reference to its own predecessor.
    IPtr<TiCalculated<int>> previous = chain.back();
    chain.push_back(TiCalculated<int>::Create(u"Link " + IntToStr(i), [=] {
      ++*runs;
      return previous->Value() + 1;
    }));
  }
  auto seen = std::make_shared<int>(-1);
  IPtr<TiCalculated<int>> last = chain.back();
  IPtr<IiAutorunToken> token = Autorun(u"End of chain", [=] { *seen = last->Value(); });
  Set(*source, 0);
  Pump();
  // Link k yields source + k, so the last link, number 99, gives 99 for source 0 and 1099 for
  // source 1000. Each change costs 100 runs, one for every link.
  EXPECT_EQ(*seen, kDepth - 1);
  EXPECT_EQ(*runs, kDepth);
  Set(*source, 1000);
  Pump();
  EXPECT_EQ(*seen, 1000 + kDepth - 1);
  EXPECT_EQ(*runs, 2 * kDepth);
  EXPECT_EQ(chain[kDepth / 2]->Value(), 1000 + kDepth / 2);
  EXPECT_EQ(*runs, 2 * kDepth) << "a valid link is read without recomputing";
}

TEST_F(AutotrackingTest, BroadFanOutRunsEveryAutorunOncePerChange) {
  constexpr int kAutoruns = 1000;
  auto value = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<std::vector<int>>(kAutoruns, 0);
  auto sum = std::make_shared<long>(0);
  std::vector<IPtr<IiAutorunToken>> tokens;
  for (int i = 0; i < kAutoruns; ++i)
    tokens.push_back(Autorun(u"Fan " + IntToStr(i), [=] {
      ++(*runs)[i];
      *sum += int(*value);
    }));
  Set(*value, 1);
  Pump();
  Set(*value, 2);
  Pump();
  EXPECT_EQ(std::count(runs->begin(), runs->end(), 2), kAutoruns);
  // Every autorun adds 1 in the first pass and 2 in the second, so the sum is 3 for each of them,
  // 3000 in all.
  EXPECT_EQ(*sum, 3L * kAutoruns);
  // Cancels the even indexes, which leaves 500 autoruns to reach a third run. No autorun writes a
  // tracked value here, so one pass per change is enough and the iteration warning stays away.
  for (int i = 0; i < kAutoruns; i += 2) tokens[i]->Cancel();
  Set(*value, 3);
  Pump();
  EXPECT_EQ(std::count(runs->begin(), runs->end(), 3), kAutoruns / 2);
  EXPECT_FALSE(AnyLoggedStartingWith(u"RunAutoruns took"));
}

TEST_F(AutotrackingTest, ConditionalReadStopsDependingOnTheBranchNotTaken) {
  auto useFirst = std::make_shared<TiTracked<bool>>();
  auto first = std::make_shared<TiTracked<int>>(), second = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  auto seen = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Branch", [=] {
    ++*runs;
    *seen = bool(*useFirst) ? int(*first) : int(*second);
  });
  Set(*useFirst, true);
  Pump();
  ASSERT_EQ(*runs, 1);
  // This does queue a pass, but the autorun read only useFirst and first, so it is found valid and
  // skipped. Dependencies are collected anew in each run, which is why the roles of first and
  // second swap after the next change.
  Set(*second, 2);
  Pump();
  EXPECT_EQ(*runs, 1) << "the other branch is not a dependency";
  Set(*useFirst, false);
  Pump();
  EXPECT_EQ(*runs, 2);
  EXPECT_EQ(*seen, 2);
  Set(*first, 1);
  Pump();
  EXPECT_EQ(*runs, 2) << "no longer read, no longer a dependency";
  Set(*second, 3);
  Pump();
  EXPECT_EQ(*runs, 3);
  EXPECT_EQ(*seen, 3);
}

TEST_F(AutotrackingTest, AutorunWritingWhatItReadIsRefusedAndTheOthersStillRun) {
  auto value = std::make_shared<TiTracked<int>>();
  auto bystanderRuns = std::make_shared<int>(0);
  auto writerRuns = std::make_shared<int>(0);
  IPtr<IiAutorunToken> writer = Autorun(u"Writer", [=] {
    ++*writerRuns;
    // The value is read for the argument, in the autorun's own frame, before Set tries to dirty
    // the same tag; that makes it a write after a read.
    Set(*value, int(*value) + 1);
  });
  IPtr<IiAutorunToken> bystander = Autorun(u"Bystander", [=] {
    ++*bystanderRuns;
    (void)int(*value);
  });
  // The tag is thrown away at once. Its dirty only serves to queue the first pass without touching
  // value.
  IPtr<IiTag>(CreateTag())->Dirty();
  try {
    Pump();
    ADD_FAILURE() << "no exception";
  } catch (const TiAutotrackingDebugException& e) {
    EXPECT_EQ(e.Message().rfind(u"Attempting to write to an autotracked value", 0), 0u);
    EXPECT_NE(e.Message().find(u"   1: Writer"), String::npos);
  }
  // The updater had already stored 0 + 1 when the dirty was refused. The field is compared
  // directly, which bypasses the tracked read.
  EXPECT_EQ(value->FValue, 1) << "Update changes the value before its dirty is refused";
  EXPECT_EQ(*writerRuns, 1);
  EXPECT_EQ(*bystanderRuns, 1);
  EXPECT_TRUE(AnyLoggedStartingWith(u"Autorun Writer raised TiAutotrackingDebugException: Attempting to write"));
  EXPECT_FALSE(Pump()) << "nothing was dirtied, nothing is pending";
}

// Two failing autoruns: whichever fails first, the other still runs in the same pass.
TEST_F(AutotrackingTest, AutorunThatThrowsIsLoggedAndDoesNotStopThePass) {
  auto value = std::make_shared<TiTracked<int>>();
  auto other = std::make_shared<TiTracked<int>>();
  auto failing = std::make_shared<bool>(true);
  auto throwerRuns = std::make_shared<std::vector<int>>(2, 0);
  auto seen = std::make_shared<int>(-1);
  std::vector<IPtr<IiAutorunToken>> tokens;
  for (int i = 0; i < 2; ++i)
    tokens.push_back(Autorun(u"Thrower " + IntToStr(i), [=] {
      ++(*throwerRuns)[i];
      (void)int(*value);
      // Thrown between the two reads, so while failing is set an autorun depends on value but not
      // on other.
      if (*failing) throw EInvalidOperation(u"cannot recolour " + IntToStr(i));
      (void)int(*other);
    }));
  tokens.push_back(Autorun(u"Watcher", [=] { *seen = *value; }));
  Set(*value, 1);
  try {
    Pump();
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message().rfind(u"cannot recolour ", 0), 0u) << "the first failure reaches the caller";
  }
  EXPECT_EQ(*throwerRuns, (std::vector<int>{1, 1})) << "the pass went on past the first failure";
  EXPECT_EQ(*seen, 1);
  EXPECT_EQ(CountLogged(u"Autorun Thrower 0 raised EInvalidOperation: cannot recolour 0"), 1);
  EXPECT_EQ(CountLogged(u"Autorun Thrower 1 raised EInvalidOperation: cannot recolour 1"), 1);
  // Not stuck: the next change is scheduled and revalidated as usual.
  Set(*other, 5);
  EXPECT_NO_THROW(Pump());
  EXPECT_EQ(*throwerRuns, (std::vector<int>{1, 1})) << "they depend only on what they read before failing";
  *failing = false;
  Set(*value, 2);
  EXPECT_NO_THROW(Pump());
  EXPECT_EQ(*throwerRuns, (std::vector<int>{2, 2}));
  EXPECT_EQ(*seen, 2);
}

TEST_F(AutotrackingTest, WriteReadByAnotherAutorunNeedsTwoPassesAndNoWarning) {
  auto a = std::make_shared<TiTracked<int>>(), b = std::make_shared<TiTracked<int>>();
  auto seen = std::make_shared<int>(-1);
  IPtr<IiAutorunToken> copier = Autorun(u"Copier", [=] {
    const int v = *a;
    // Allowed inside an autorun because this frame has read a but not b. The write makes b stale
    // for Reader.
    Set(*b, v * 10);
  });
  IPtr<IiAutorunToken> reader = Autorun(u"Reader", [=] { *seen = *b; });
  Set(*a, 1);
  Pump();
  // Copier turns 2 into 20. If Reader was visited before it, Reader sees 20 only in a second pass
  // of the same call; either way two passes are enough, and two do not warn.
  Set(*a, 2);
  Pump();
  EXPECT_EQ(*seen, 20);
  EXPECT_FALSE(AnyLoggedStartingWith(u"RunAutoruns took"));
}

// A relay of autoruns, each reading one stage and writing the next. Their places in the relay are
// given in reverse of the order a pass visits them, so each write is only seen in the next pass:
// a relay of n autoruns takes exactly n passes.
TEST_F(AutotrackingTest, MoreThanTwoPassesLogTheWarningWithTheCount) {
  struct TRelay {
    std::vector<TiTracked<int>> Stages;
    // Read first by every autorun, so dirtying it makes them all run again and look up their new
    // places.
    TiTracked<int> Placed;
    // Place[i] is the position of autorun i in the relay, or -1 as long as none has been given.
    std::vector<int> Place;
    // Indexes of the autoruns in the order the first pass visited them.
    std::vector<int> Visited;
    // Writes stay off until every autorun has read its own stage, otherwise the pass that hands
    // out the places would already start the relay.
    bool Armed = false;
  };
  struct TCase {
    int Autoruns;
    bool Warns;
  };
  const TCase cases[] = {{1, false}, {2, false}, {3, true}, {6, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Autoruns);
    const int n = c.Autoruns;
    auto relay = std::make_shared<TRelay>();
    relay->Stages.resize(n);
    relay->Place.assign(n, -1);
    std::vector<IPtr<IiAutorunToken>> tokens;
    for (int i = 0; i < n; ++i)
      tokens.push_back(Autorun(u"Relay " + IntToStr(i), [relay, i, n] {
        (void)int(relay->Placed);
        const int place = relay->Place[i];
        // Taken in the first pass only, whose sole job is to find out the visiting order; no stage
        // is read yet.
        if (place < 0) {
          relay->Visited.push_back(i);
          return;
        }
        const int stage = relay->Stages[place];
        if (relay->Armed && place + 1 < n) Set(relay->Stages[place + 1], stage + 1);
      }));
    Set(relay->Placed, 0);
    Pump();
    ASSERT_EQ(int(relay->Visited.size()), n);
    // Whoever was visited last gets place 0. With n = 3 and visits 2, 0, 1, autorun 1 gets place
    // 0, autorun 0 place 1 and autorun 2 place 2, so each write goes to an autorun the pass has
    // already gone by.
    for (int k = 0; k < n; ++k) relay->Place[relay->Visited[k]] = n - 1 - k;
    Set(relay->Placed, 1);  // every autorun now reads its own stage
    Pump();
    relay->Armed = true;
    // Starts the relay. For n = 3 the first pass writes 2 to stage 1, the second writes 3 to stage
    // 2, and the third reads that and writes nothing, so the last stage ends at n.
    Set(relay->Stages[0], 1);
    Pump();
    EXPECT_EQ(int(relay->Stages[n - 1]), n);
    // The capture keeps the lines of earlier cases, but every case has its own n, so the exact
    // text counts only this case's warning.
    const String warning = Format(u"RunAutoruns took %d iterations to complete", {n});
    EXPECT_EQ(CountLogged(warning), c.Warns ? 1 : 0);
  }
  EXPECT_FALSE(AnyLoggedStartingWith(u"RunAutoruns took 2 ")) << "two passes never warn";
}

// --- Tracked values ----------------------------------------------------------------------------

TEST_F(AutotrackingTest, EveryHolderStartsAtZeroWithATagOfItsOwn) {
  TiTracked<int> a, b;
  TiTracked<String> text;
  EXPECT_EQ(a.FValue, 0);
  EXPECT_TRUE(text.FValue.empty());
  EXPECT_EQ(a.Tag()->TagType(), TiTagType::Updatable);
  EXPECT_FALSE(a.Tag() == b.Tag());
}

TEST_F(AutotrackingTest, ReadingAHolderOutsideAFrameChangesNothing) {
  TiTracked<int> held;
  Set(held, 3);
  // Runs the pass queued by Set, so that the last Pump can show that the read itself queued
  // nothing.
  Pump();
  const TiRevision revision = held.Tag()->Revision();
  EXPECT_EQ(int(held), 3);
  EXPECT_EQ(held.Tag()->Revision(), revision);
  EXPECT_FALSE(Pump());
}

TEST_F(AutotrackingTest, AssignmentReadsTheSourceAndDirtiesOnlyTheDestination) {
  auto source = std::make_shared<TiTracked<int>>();
  Set(*source, 7);
  TiTracked<int> dest;
  const IPtr<IiTag> destTag = dest.Tag();
  const TiRevision sourceRevision = source->Tag()->Revision();
  // The frame is there to reveal what the assignment reads. It returns the source's tag itself, so
  // that was the only tag recorded.
  TiAutotracking::BeginFrame(u"copy");
  dest = *source;
  IPtr<IiTag> read = TiAutotracking::EndFrame();
  EXPECT_TRUE(read == source->Tag()) << "the source read is tracked, the destination's is not";
  EXPECT_EQ(int(dest), 7);
  // Whatever has read dest depends on this tag object. If assignment swapped it for the source's
  // tag, later changes to dest would go unnoticed by those readers.
  EXPECT_TRUE(dest.Tag() == destTag) << "the destination keeps its own tag";
  EXPECT_GT(destTag->Revision(), sourceRevision);
  EXPECT_EQ(source->Tag()->Revision(), sourceRevision);

  // Copy construction takes the value but not the tag, so the two holders are dirtied
  // independently from then on.
  TiTracked<int> copy(*source);
  EXPECT_EQ(int(copy), 7);
  EXPECT_FALSE(copy.Tag() == source->Tag());
}

TEST_F(AutotrackingTest, SelfAssignmentSucceedsOutsideAFrameAndIsRefusedInside) {
  TiTracked<int> held;
  Set(held, 5);
  Pump();
  TiTracked<int>& alias = held;
  const TiRevision revision = held.Tag()->Revision();
  // Treated like any other assignment: the value is the same, but the tag is dirtied all the same.
  held = alias;
  EXPECT_GT(held.Tag()->Revision(), revision);
  EXPECT_TRUE(Pump()) << "a revalidation was scheduled";

  TiAutotracking::BeginFrame(u"inside");
  // The assignment reads its source, which is the destination itself, so its own dirty comes after
  // a read in this frame and is refused.
  EXPECT_THROW(held = alias, TiAutotrackingDebugException);
  TiAutotracking::EndFrame();
  EXPECT_EQ(int(held), 5);
}

TEST_F(AutotrackingTest, AssigningAHolderTheAutorunReadKeepsTheOldValue) {
  auto held = std::make_shared<TiTracked<int>>();
  auto incoming = std::make_shared<TiTracked<int>>();
  Set(*incoming, 9);
  IPtr<IiAutorunToken> token = Autorun(u"Overwriter", [=] {
    (void)int(*held);
    *held = *incoming;
  });
  EXPECT_THROW(Pump(), TiAutotrackingDebugException);
  // Still 0 and not 9: assignment dirties the tag before it stores the value, the reverse of
  // Update, so a refusal leaves the holder untouched.
  EXPECT_EQ(held->FValue, 0);
}

TEST_F(AutotrackingTest, UpdateDirtiesAlwaysAndRecordsNoRead) {
  auto held = std::make_shared<TiTracked<int>>();
  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Update watcher", [=] {
    ++*runs;
    (void)int(*held);
  });
  Set(*held, 1);
  Pump();
  ASSERT_EQ(*runs, 1);

  held->Update([](int&) {});  // unchanged, still dirtied
  Pump();
  EXPECT_EQ(*runs, 2);

  // The updater changes the value and then throws. Its partial change stays, so the tag has to be
  // dirtied too, or the watcher would keep working with the old value.
  EXPECT_THROW(held->Update([](int& v) {
    v = 42;
    throw EConvertError(u"half done");
  }),
               EConvertError);
  Pump();
  EXPECT_EQ(*runs, 3) << "a raising updater still dirties";
  EXPECT_EQ(held->FValue, 42);

  TiAutotracking::BeginFrame(u"writer");
  held->Update([](int& v) { ++v; });
  // The updater sees the current value to increment it, yet the frame comes back constant, so this
  // access is not recorded as a read.
  EXPECT_EQ(TiAutotracking::EndFrame()->TagType(), TiTagType::Constant);
}

// Supplies, for each tested type, a value that differs from the default-constructed one. There is
// no general definition, so a type added to TEqTypes needs a specialization here or the suite will
// not compile.
template <class T>
struct TEqCase;
template <>
struct TEqCase<int> {
  static int Other() { return 12; }
};
template <>
struct TEqCase<bool> {
  static bool Other() { return true; }
};
template <>
struct TEqCase<String> {
  static String Other() { return u"changed"; }
};
template <>
struct TEqCase<TiShortCutsArray> {
  static TiShortCutsArray Other() {
    TiShortCutsArray keys;
    // Only the last of the 12 slots differs from the default, so a comparison that stopped early
    // would miss the change.
    keys[11] = u"F12";
    return keys;
  }
};

template <class T>
class TrackedEqTest : public AutotrackingTest {};
using TEqTypes = ::testing::Types<int, bool, String, TiShortCutsArray>;
TYPED_TEST_SUITE(TrackedEqTest, TEqTypes);

TYPED_TEST(TrackedEqTest, TrySetValueDirtiesOnlyOnARealChange) {
  auto held = std::make_shared<TiTrackedEq<TypeParam>>();
  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Eq watcher", [=] {
    ++*runs;
    (void)TypeParam(*held);
  });
  // An unrelated dirty brings the autorun's first run while held keeps its default value, which
  // the next TrySetValue needs.
  IPtr<IiTag>(CreateTag())->Dirty();
  Pump();
  ASSERT_EQ(*runs, 1);

  const TiRevision revision = held->Tag()->Revision();
  // The holder starts at the default value, so this is no change: no new revision, no queued pass
  // and no run.
  EXPECT_FALSE(held->TrySetValue(TypeParam{}));
  EXPECT_EQ(held->Tag()->Revision(), revision);
  EXPECT_FALSE(Pump());
  EXPECT_EQ(*runs, 1);

  EXPECT_TRUE(held->TrySetValue(TEqCase<TypeParam>::Other()));
  EXPECT_TRUE(held->Value() == TEqCase<TypeParam>::Other());
  Pump();
  EXPECT_EQ(*runs, 2);

  TiAutotracking::BeginFrame(u"setter");
  EXPECT_FALSE(held->TrySetValue(TEqCase<TypeParam>::Other()));
  // Would be refused if the comparison in the call before had been recorded as a read, since both
  // calls share one frame.
  EXPECT_TRUE(held->TrySetValue(TypeParam{}));
  EXPECT_EQ(TiAutotracking::EndFrame()->TagType(), TiTagType::Constant) << "no read recorded";
}

TEST_F(AutotrackingTest, TrySetValueOfAHolderReadInTheSameFrameIsRefusedBeforeTheChange) {
  TiTrackedEq<int> held;
  TiAutotracking::BeginFrame(u"reader");
  (void)int(held);
  EXPECT_THROW(held.TrySetValue(3), TiAutotrackingDebugException);
  // The comparison comes first: 0 against 0 returns false before any write check, while 3 against
  // 0 counts as a write and is refused before the value is stored.
  EXPECT_FALSE(held.TrySetValue(0)) << "an unchanged value is no write";
  TiAutotracking::EndFrame();
  EXPECT_EQ(int(held), 0);
}

// --- Tracked globals ---------------------------------------------------------------------------

TEST_F(AutotrackingTest, TrackedGlobalsExistWithTagsOfTheirOwn) {
  ASSERT_TRUE(ShortCuts.has_value());
  const TiShortCutsArray keys = *ShortCuts;
  EXPECT_EQ(std::count(keys.begin(), keys.end(), String()), 12);
  ASSERT_TRUE(FocusedFieldColorTag);
  EXPECT_EQ(FocusedFieldColorTag->TagType(), TiTagType::Updatable);
  EXPECT_FALSE(FocusedFieldColorTag == ShortCuts->Tag());

  auto runs = std::make_shared<int>(0);
  IPtr<IiAutorunToken> token = Autorun(u"Focused field colour", [runs] {
    ++*runs;
    FocusedFieldColorTag->Consume();
  });
  // The first dirty would run the new autorun whatever it depends on; the second one proves that
  // it really depends on this tag.
  FocusedFieldColorTag->Dirty();
  Pump();
  FocusedFieldColorTag->Dirty();
  Pump();
  EXPECT_EQ(*runs, 2);
}

}  // namespace
