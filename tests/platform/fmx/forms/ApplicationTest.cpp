/*
 * Exercises the application's message loop: building forms, the first frame, timers, animations,
 * painting, waiting, and exceptions that escape from any of these. A test typically arranges
 * pending work, drives the loop with Run, HandleMessage or ProcessMessages, and then reads what
 * the headless platform recorded, such as message boxes, wait timeouts and presented frames. The
 * platform's clock moves when a test advances it or when the loop waits, so due times can be
 * checked to the millisecond. Tests that count frames or boxes show their form and process its
 * first messages beforehand, so that start-up work does not mix with the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/os/OsMessageBox.h"

namespace fmx::test {
namespace {

using TLog = std::vector<std::string>;
// CreateForm builds the forms by type, which leaves no way to hand them a log, so DesignForm
// reaches it through this pointer. It is set only between SetUp and TearDown; designing either
// logging form outside that span would dereference null.
TLog* gLog = nullptr;

class TFirstForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  void DesignForm() override {
    // The bool prints as 0 or 1. The test expects 0, because the form is not yet the main form
    // while it is being designed.
    gLog->push_back("design:first:main=" + std::to_string(Application->MainForm() != nullptr));
    // The loop has started once the form shows: end it from the queue.
    OnShow = [](TObject*) { TThread::ForceQueue([] { Application->Terminate(); }); };
  }
};

class TSecondForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  void DesignForm() override { gLog->push_back("design:second"); }
};

class ApplicationTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    gLog = &fLog;
  }
  void TearDown() override {
    // The base teardown comes first, so code that runs in it can still write to the log.
    TFormFixture::TearDown();
    gLog = nullptr;
  }

  // Returns the texts in the order the boxes were recorded, so comparing the whole list checks
  // their number as well as their wording.
  std::vector<String> BoxTexts() const {
    std::vector<String> texts;
    for (const TMessageBoxInfo& b : fPlatform->MessageBoxes()) texts.push_back(b.Text);
    return texts;
  }

  TLog fLog;
};

TEST_F(ApplicationTest, CreateFormBuildsTheFormsInOrderWhenRunStarts) {
  TFirstForm* first = nullptr;
  TSecondForm* second = nullptr;
  // The variables are filled later, inside Run, so they must stay alive until then.
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(Screen->FormCount(), 0);

  Application->Run();

  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(fLog, (TLog{"design:first:main=0", "design:second"}));
  // The first form created becomes the main form, and it alone is shown; the second is built but
  // stays hidden.
  EXPECT_EQ(Application->MainForm(), first);
  EXPECT_EQ(first->Owner(), &Application());
  EXPECT_TRUE(first->Visible());
  EXPECT_FALSE(second->Visible());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_GE(Window(*first).Presents(), 1) << "the loop painted the main form before it ended";
}

// --- The exception guard -------------------------------------------------------------------------

class TClickForm : public TForm {
 public:
  using TForm::TForm;
  // Both objects are owned by the form, so these plain pointers are valid only as long as the form
  // is.
  TRectangle* Button = nullptr;
  TTimer* Timer = nullptr;

 protected:
  void DesignForm() override {
    Button = new TRectangle(this);
    Button->SetParent(this);
    Button->SetBounds(10, 10, 80, 30);
    Timer = new TTimer(this);
    // Off until a test turns it on, so a form that is merely shown has no tick due.
    Timer->SetEnabled(false);
    Timer->SetInterval(100);
  }
};

// Start-up work that waits for the first frame: it comes once, after the main form's own first
// frame is on the screen, whatever other forms showed before.
TEST_F(ApplicationTest, OnFirstFrameComesOnceAfterTheMainFormsFirstFrame) {
  auto* main = MakeForm<TClickForm>();
  auto* other = MakeForm<TClickForm>();
  // These forms come from MakeForm and not CreateForm, so the main form has to be named
  // explicitly.
  Application->SetMainForm(main);
  std::vector<int> mainFramesSeen;
  TObject* sender = nullptr;
  Application->OnFirstFrame = [&](TObject* s) {
    sender = s;
    // Stores the frame count at the moment of the event: a value of 1 shows that the first frame
    // had already been presented, where 0 would mean the event came too early.
    mainFramesSeen.push_back(Window(*main).Presents());
  };
  other->Show();
  Application->ProcessMessages();
  ASSERT_GE(Window(*other).Presents(), 1);
  EXPECT_TRUE(mainFramesSeen.empty()) << "another form's frame is not the main form's";

  main->Show();
  Application->ProcessMessages();
  EXPECT_EQ(mainFramesSeen, std::vector<int>{1});
  EXPECT_EQ(sender, &Application());

  // Forces a second frame, to show that the event does not come again with it.
  main->Button->Repaint();
  Application->ProcessMessages();
  ASSERT_EQ(Window(*main).Presents(), 2);
  EXPECT_EQ(mainFramesSeen, std::vector<int>{1}) << "raised once";
}

TEST_F(ApplicationTest, AnExceptionFromAnyPartOfTheLoopShowsOneBoxAndTheLoopGoesOn) {
  struct TCase {
    const char* Name;
    // Leaves one failing piece of work pending. The throw itself has to come later, inside
    // ProcessMessages, where the guard can catch it.
    std::function<void(THeadlessPlatform&, TClickForm&)> Arrange;
  };
  const TCase cases[] = {
      {"timer",
       [](THeadlessPlatform& p, TClickForm& f) {
         f.Timer->OnTimer = [&f](TObject*) {
           // Must precede the throw, since nothing after it would run and the timer would keep
           // ticking and failing.
           f.Timer->SetEnabled(false);
           throw EConvertError(u"boom");
         };
         f.Timer->SetEnabled(true);
         p.Advance(100);
       }},
      {"queued call", [](THeadlessPlatform&, TClickForm&) { TThread::ForceQueue([] { throw EConvertError(u"boom"); }); }},
      {"click event",
       [](THeadlessPlatform& p, TClickForm& f) {
         f.Button->OnClick = [](TObject*) { throw EConvertError(u"boom"); };
         // Posted and not clicked directly, so that the exception rises inside the loop and not in
         // the test body.
         p.PostEvent([&f] { ClickAt(f, *f.Button); });
       }},
      {"paint",
       [](THeadlessPlatform&, TClickForm& f) {
         f.Button->OnPainting = [](TObject*, TCanvas&, const TRectF&) { throw EConvertError(u"boom"); };
         f.Button->Repaint();
       }},
      {"animation",
       [](THeadlessPlatform& p, TClickForm& f) {
         auto* a = new TFloatAnimation(f.Button);
         a->SetParent(f.Button);
         // The animation changes Width, which raises OnResize, so the throw comes from within an
         // animation step. Advancing 50 ms stops halfway through the 100 ms run, while the width
         // is still changing.
         f.Button->OnResize = [](TObject*) { throw EConvertError(u"boom"); };
         a->SetPropertyName(u"Width");
         a->SetStartValue(80);
         a->SetStopValue(90);
         a->SetDuration(0.1f);
         a->Start();
         p.Advance(50);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts with a fresh application, built again on its next use. The platform lives
    // on across the cases, so its recorded boxes must be cleared separately.
    Application.Destroy();
    fPlatform->ClearMessageBoxes();
    auto* form = MakeForm<TClickForm>();
    form->Show();
    Application->ProcessMessages();
    c.Arrange(*fPlatform, *form);
    Application->ProcessMessages();
    EXPECT_EQ(BoxTexts(), (std::vector<String>{u"boom"}));
    // The loop goes on.
    bool ran = false;
    TThread::ForceQueue([&] { ran = true; });
    // The paint and animation handlers could throw again on the next pass and add a second box, so
    // they are removed before the count is checked.
    form->Button->OnPainting = nullptr;
    form->Button->OnResize = nullptr;
    Application->ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_EQ(fPlatform->MessageBoxes().size(), 1u);
  }
}

TEST_F(ApplicationTest, TheBoxShowsWhatAnyExceptionSays) {
  TThread::ForceQueue([] { throw std::runtime_error("plain C++"); });
  // An int carries no text, so the box falls back on a fixed message, while a standard exception
  // supplies its what().
  TThread::ForceQueue([] { throw 42; });
  Application->ProcessMessages();  // the first stops the batch; the rest waits
  Application->ProcessMessages();
  EXPECT_EQ(BoxTexts(), (std::vector<String>{u"plain C++", u"Unknown exception"}));
}

TEST_F(ApplicationTest, OnExceptionReplacesTheBox) {
  std::vector<String> seen;
  // A dummy that is never dereferenced. Because it starts as non-null, finding null at the end
  // proves that the handler was passed null and that the variable was not simply left untouched.
  TObject* sender = reinterpret_cast<TObject*>(1);
  Application->OnException = [&](TObject* s, const Exception& e) {
    sender = s;
    seen.push_back(e.ClassName() + u":" + e.Message());
  };
  TThread::ForceQueue([] { throw EZeroDivide(u"Floating point division by zero"); });
  Application->ProcessMessages();
  // A standard exception reaches the handler as a plain Exception that carries its what() text,
  // hence the class name "Exception" in the expected list.
  TThread::ForceQueue([] { throw std::logic_error("logic"); });
  Application->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<String>{u"EZeroDivide:Floating point division by zero", u"Exception:logic"}));
  EXPECT_EQ(sender, nullptr);
  EXPECT_TRUE(fPlatform->MessageBoxes().empty());
}

TEST_F(ApplicationTest, AThrowingExceptionHandlerIsWrittenToStderrAndTheLoopGoesOn) {
  // A failure in the handler itself can't be handed back to the handler, so its text goes to
  // stderr and the loop survives.
  Application->OnException = [](TObject*, const Exception&) { throw std::runtime_error("the handler broke"); };
  TThread::ForceQueue([] { throw EConvertError(u"first"); });
  testing::internal::CaptureStderr();
  Application->ProcessMessages();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the handler broke"), std::string::npos) << err;
  bool ran = false;
  TThread::ForceQueue([&] { ran = true; });
  Application->ProcessMessages();
  EXPECT_TRUE(ran);
}

// --- One report at a time ------------------------------------------------------------------------

TEST_F(ApplicationTest, APaintThatKeepsFailingIsReportedOnceUntilAPaintSucceeds) {
  auto* form = MakeForm<TClickForm>();
  form->Show();
  Application->ProcessMessages();
  bool fail = true;
  form->Button->OnPainting = [&](TObject*, TCanvas&, const TRectF&) {
    if (fail) throw EConvertError(u"paint broke");
  };
  testing::internal::CaptureStderr();
  // Of the three failing paints, the first opens the box and the other two are only logged, which
  // gives one text and a count of 2.
  for (int i = 0; i < 3; ++i) {
    form->Button->Repaint();
    Application->ProcessMessages();
    EXPECT_FALSE(form->NeedsPresent()) << "a failed paint is not tried again at once";
  }
  EXPECT_EQ(BoxTexts(), (std::vector<String>{u"paint broke"}));
  EXPECT_EQ(Application->LoggedExceptionCount(), 2);
  // A paint that succeeds ends the failure; the next one is reported again.
  fail = false;
  form->Button->Repaint();
  Application->ProcessMessages();
  fail = true;
  form->Button->Repaint();
  Application->ProcessMessages();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(BoxTexts(), (std::vector<String>{u"paint broke", u"paint broke"}));
  // Still 2: the failure after the good paint got its own box and so was not added to the log.
  EXPECT_EQ(Application->LoggedExceptionCount(), 2);
  EXPECT_NE(err.find("Exception not reported: paint broke"), std::string::npos) << err;
}

// The box is the modal form here, with its loop, where timers fire and forms paint.
class ApplicationBoxTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    // With automatic answers off, a box stays open as a modal form and runs its own loop until a
    // test sets its modal result.
    fPlatform->SetAnswersMessageBoxes(false);
    fForm = MakeForm<TClickForm>();
    fForm->Show();
    // Gets the form's first frame out of the way, so a test starts with nothing left to paint.
    Application->ProcessMessages();
  }
  // The boxes open now: every form but the one of the test.
  static int Boxes() { return Screen->FormCount() - 1; }

  TClickForm* fForm = nullptr;
};

TEST_F(ApplicationBoxTest, ATimerThatThrowsWhileItsBoxIsUpIsLoggedAndCountedNotBoxedAgain) {
  int fired = 0, mostBoxes = 0;
  fForm->Timer->OnTimer = [&](TObject*) {
    // Sampled on every tick, including those inside the box's loop, so a second box opened on top
    // of the first would show up as 2.
    mostBoxes = std::max(mostBoxes, Boxes());
    // Tick 1 throws and opens the box, ticks 2 and 3 throw while it is up and are logged, and tick
    // 4 closes it. That makes four ticks, one box and a logged count of 2.
    if (++fired == 4) {
      fForm->Timer->SetEnabled(false);
      // The modal box is the active form here; giving it a result ends its loop and lets the outer
      // ProcessMessages return.
      Screen->ActiveForm()->SetModalResult(mrOk);  // the box
      return;
    }
    throw EConvertError(u"tick " + IntToStr(fired));
  };
  fForm->Timer->SetEnabled(true);
  testing::internal::CaptureStderr();
  fPlatform->Advance(100);
  Application->ProcessMessages();  // the first tick opens the box; the others fire in its loop
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(fired, 4);
  EXPECT_EQ(mostBoxes, 1);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(Application->LoggedExceptionCount(), 2);
  EXPECT_NE(err.find("Exception not reported: tick 2\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Exception not reported: tick 3\n"), std::string::npos) << err;
  // The reporting state has to end with the box, or later exceptions would go on being logged
  // without one.
  EXPECT_FALSE(Application->ReportingException());
  // With the box gone the next exception is reported again.
  fPlatform->SetAnswersMessageBoxes(true);
  TThread::ForceQueue([] { throw EConvertError(u"after the box"); });
  Application->ProcessMessages();
  // Only this text is listed: the earlier box was shown as a modal form, and the platform's record
  // does not include it.
  EXPECT_EQ(BoxTexts(), (std::vector<String>{u"after the box"}));
}

TEST_F(ApplicationBoxTest, APaintThatFailsUnderItsOwnBoxOpensNoOther) {
  fForm->Button->OnPainting = [](TObject*, TCanvas&, const TRectF&) { throw EConvertError(u"paint broke"); };
  int fired = 0, mostBoxes = 0;
  // Ticks in the box's loop ask for the broken paint again.
  fForm->Timer->OnTimer = [&](TObject*) {
    mostBoxes = std::max(mostBoxes, Boxes());
    // The first paint opens the box before any tick. Ticks 1 and 2 each repaint and fail again,
    // which is logged twice, and tick 3 closes the box.
    if (++fired == 3) {
      fForm->Timer->SetEnabled(false);
      Screen->ActiveForm()->SetModalResult(mrOk);
      return;
    }
    fForm->Button->Repaint();
  };
  fForm->Timer->SetEnabled(true);
  fForm->Button->Repaint();
  testing::internal::CaptureStderr();
  Application->ProcessMessages();
  // The text is not needed here, but the call also ends the capture, which must happen before
  // another can start.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(mostBoxes, 1);
  EXPECT_EQ(Application->LoggedExceptionCount(), 2);
  EXPECT_EQ(Screen->ActiveForm(), fForm) << "the form has the keyboard back";
}

// --- Running and waiting ---------------------------------------------------------------------------

TEST_F(ApplicationTest, TerminateFromATimerEndsRunAfterTheWaitLetTheTimePass) {
  auto* timer = new TTimer(&Application());
  timer->SetInterval(1000);
  timer->OnTimer = [](TObject*) { Application->Terminate(); };
  const std::uint64_t start = fPlatform->NowMs();
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  // The loop waits for exactly the time left until the timer is due, and the headless wait moves
  // the clock by that amount, so no real second passes.
  EXPECT_EQ(fPlatform->NowMs() - start, 1000u);
  ASSERT_FALSE(fPlatform->WaitTimeouts().empty());
  EXPECT_EQ(fPlatform->WaitTimeouts().back(), 1000);
}

TEST_F(ApplicationTest, TheWaitIsAsLongAsNothingIsDue) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    int Timeout;
  };
  TRectangle* target = nullptr;
  // The expected timeout is 0 when work is ready now, and otherwise the time to whatever is due
  // soonest: with an animation and a 250 ms timer together, the next animation frame wins.
  const TCase cases[] = {
      {"queued work", [] { TThread::ForceQueue([] {}); }, 0},
      {"a timer", [] {
         auto* t = new TTimer(&Application());
         t->SetInterval(250);
       },
       250},
      {"an animation and a timer",
       [&] {
         auto* t = new TTimer(&Application());
         t->SetInterval(250);
         target = new TRectangle(&Application());
         TAnimator::AnimateFloat(target, u"Opacity", 0, 5);
       },
       TAnimator::FrameIntervalMs},
      {"a form to paint",
       [] {
         auto* f = Create<TForm>(&Application());
         f->Show();
       },
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Application.Destroy();
    // Clears what the new application may have pending, so that only the arranged work decides the
    // wait.
    Application->ProcessMessages();
    c.Arrange();
    // Makes one turn of the loop, so the last recorded timeout is the one this case led to.
    Application->HandleMessage();
    EXPECT_EQ(fPlatform->WaitTimeouts().back(), c.Timeout);
  }
}

TEST_F(ApplicationTest, WithNothingDueTheLoopSleepsUntilAnotherThreadQueuesWork) {
  Application->Initialize();  // the queue's wake-up reaches the platform's wait
  Application->ProcessMessages();
  bool ran = false;
  std::thread worker([&] {
    // Gives the main thread time to enter its wait first, so the queued call has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TThread::Queue([&] { ran = true; });
  });
  Application->HandleMessage();
  worker.join();
  // A timeout of -1 means a wait without limit, so only the worker's queued call could have ended
  // it.
  EXPECT_EQ(fPlatform->WaitTimeouts().back(), -1);
  EXPECT_TRUE(ran);
}

TEST_F(ApplicationTest, AHeadlessLoopWithNothingThatCanWakeItFailsInsteadOfHanging) {
  // Nothing is due and no other thread will queue work, so the wait would be endless; this limit
  // turns it into an exception after 30 ms.
  fPlatform->SetIdleWaitLimitMs(30);
  Application->ProcessMessages();
  EXPECT_THROW(Application->HandleMessage(), EInvalidOperation);
}

TEST_F(ApplicationTest, ProcessMessagesRunsTheQueueTimersAnimationsAndPaintsWithoutWaiting) {
  auto* form = MakeForm();
  auto* box = new TRectangle(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 10, 10);
  form->Show();
  Application->ProcessMessages();
  const int presents = Window(*form).Presents();
  ASSERT_GE(presents, 1);

  bool queued = false;
  int fired = 0;
  TThread::ForceQueue([&] { queued = true; });
  auto* timer = new TTimer(form);
  timer->SetInterval(100);
  timer->OnTimer = [&](TObject*) { ++fired; };
  TAnimator::AnimateFloat(box, u"Opacity", 0, 1);
  Application->ProcessMessages();  // the animation's first frame
  // Half of the one-second animation, so the opacity must lie strictly between 0 and 1. Five timer
  // intervals pass as well, yet the timer fires once: missed ticks are not made up for.
  fPlatform->Advance(500);
  const std::uint64_t now = fPlatform->NowMs();
  Application->ProcessMessages();
  EXPECT_TRUE(queued);
  EXPECT_EQ(fired, 1);
  EXPECT_GT(box->Opacity(), 0.f);
  EXPECT_LT(box->Opacity(), 1.f);
  EXPECT_GT(Window(*form).Presents(), presents);
  EXPECT_EQ(fPlatform->NowMs(), now) << "ProcessMessages never waits";
  EXPECT_EQ(fPlatform->WaitTimeouts().back(), 0);
}

TEST_F(ApplicationTest, InitializeRoutesTheFoundationsMessageBoxToTheLayer) {
  Application->Initialize();
  OsShowMessage(u"Lumetrix", u"The settings file is damaged");
  // Takes the handler out again, so that later message boxes are not sent to this test's platform.
  OsSetMessageBoxHandler({});
  ASSERT_EQ(fPlatform->MessageBoxes().size(), 1u);
  EXPECT_EQ(fPlatform->MessageBoxes()[0].Caption, u"Lumetrix");
  EXPECT_EQ(fPlatform->MessageBoxes()[0].Text, u"The settings file is damaged");
}

TEST_F(ApplicationTest, HintSetterIsSilentOnAnEqualValue) {
  int changes = 0;
  Application->OnHint = [&](TObject*) { ++changes; };
  Application->SetHint(u"Distance");
  Application->SetHint(u"Distance");
  Application->SetHint(u"");
  // Setting the text and clearing it count as one change each; the repeated value in between
  // raises nothing.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(Application->ShowHint());
}

}  // namespace
}  // namespace fmx::test
