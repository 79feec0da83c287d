// The snackbar on the virtual clock: the queue (one at a time, the pause between them, cancelled,
// freed and form-less snackbars skipped, the next one shown when the one on screen goes), the
// timer and the mouse, the buttons (callbacks that free the snackbar or its owner), the close
// message, the size and place of the bar on a form, the popup form on a display (an overlay of
// the active form, or a window of its own outside it), and the failures.
#include "fmx/base/uTifmxSnackbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAppearance.Win.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxButton.h"
#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TPointF;
using fmx::TRectF;
using D = TifmxSnackbarDuration;

// The windows are filled with this, so a test can tell the form from the bar by colour.
constexpr fmx::TAlphaColor SnackbarTestWhite = 0xFFFFFFFFu;
// A Short snackbar: it stands 4 s, slides away in 0.3 s and pauses 0.25 s (a frame more at most).
constexpr int ShortMs = 4000;
// The time from the end of the countdown until the next snackbar is on screen: slide, pause, and
// two frames to allow for rounding up to whole frames.
constexpr int GoneMs = 300 + 250 + 2 * fmx::TUiDriver::FrameMs;

// An 800 × 600 window at (100, 100); the snackbars the tests make belong to `owner`.
class TifmxSnackbarTest : public TFrameworkFormTest {
 protected:
  // The owner is a component of its own and not the window, so a test can free either one and see
  // what becomes of the snackbars.
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeWindow({100, 100, 900, 700});
    owner = Create<TComponent>(nullptr);
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
  }
  // The driver refers to the form and goes first. The owner is held weakly, so one that has
  // already been freed isn't freed twice.
  void TearDown() override {
    ui.reset();
    if (TComponent* alive = owner.Get()) alive->Free();
    TFrameworkFormTest::TearDown();
  }

  fmx::TForm* MakeWindow(const fmx::TRect& aBounds) {
    fmx::TForm* window = MakeForm();
    window->SetBounds(aBounds);
    window->SetFill(SnackbarTestWhite);
    window->Show();
    return window;
  }
  // These snackbars have an owner and outlive their time on screen, so a test can still read them
  // after they finish. ShowMessageOnForm makes AutoFree ones instead.
  TifmxSnackbar* Make(const String& aMessage, D aDuration = D::Short) {
    auto* snackbar = Create<TifmxSnackbar>(owner.Get());
    snackbar->SetMessage(aMessage);
    snackbar->SetDuration(aDuration);
    return snackbar;
  }
  // Dereferences the unit's queue without a check, so it can't be called once the unit has been
  // finalized.
  static TiSnackbarQueue& Queue() { return *SnackbarQueue(); }
  // True for a bar that is still sliding in as well; only the way out, or another parent, makes it
  // false.
  static bool Standing(TifmxSnackbar* aSnackbar, fmx::TFmxObject* aIn) {
    return aSnackbar->Parent() == aIn && !aSnackbar->Dismissing() && !aSnackbar->Dismissed();
  }
  // The pointer somewhere on the window, away from any snackbar.
  void MouseAway() {
    // Both the platform's pointer position and the window's move event are set, so code that reads
    // the one and code that waits for the other see the same place.
    const TPointF client{5, 5};
    Headless().SetMousePos(form->ClientToScreen(client));
    form->HandleMouseMove({}, client);
    ui->Settle();
  }
  // A left click at a client point of `aWindow` (which passes it on to its overlays).
  void ClickAt(fmx::TCommonCustomForm& aWindow, TPointF aClient) {
    // The events go to the window and not to a control, so the window's own routing decides
    // whether an overlay or the form gets the click.
    Headless().SetMousePos(aWindow.ClientToScreen(aClient));
    aWindow.HandleMouseMove({}, aClient);
    aWindow.HandleMouseDown(fmx::TMouseButton::mbLeft, {}, aClient);
    aWindow.HandleMouseUp(fmx::TMouseButton::mbLeft, {}, aClient);
    ui->Settle();
  }
  // Where a control of an overlay popup lies in its owner's client area.
  static TPointF InOwner(fmx::TCommonCustomForm& aOwner, fmx::TControl& aControl, TPointF aLocal) {
    // The popup has client coordinates of its own, so the way between the two leads through the
    // screen.
    return aOwner.ScreenToClient(aControl.LocalToScreen(aLocal));
  }

  fmx::TForm* form = nullptr;
  TWeak<TComponent> owner;
  std::unique_ptr<fmx::TUiDriver> ui;
};

// --- The queue -------------------------------------------------------------------------------------

TEST_F(TifmxSnackbarTest, TheNextSnackbarWaitsForTheSlideOutAndThePause) {
  TifmxSnackbar* first = Make(u"Saved");
  TifmxSnackbar* second = Make(u"Printed");
  first->ShowOnForm(form);
  second->ShowOnForm(form);
  // The first one is taken up inside the ShowOnForm call, without the loop running; the second has
  // no parent until its turn.
  EXPECT_EQ(Queue().Showing(), first);
  EXPECT_EQ(second->Parent(), nullptr);
  // It slides up by 160 and fades in; its buttons wait for the end of the slide.
  EXPECT_EQ(first->Container()->BoundsRect().Top, TifmxSnackbar::SlideDistance);
  EXPECT_EQ(first->Container()->Opacity(), 0);

  // The clock stands at 3980 ms here and at 4020 after the next step, so the two checks lie on
  // either side of the 4000 ms countdown.
  ui->Advance(ShortMs - 20);
  EXPECT_TRUE(Standing(first, form));
  EXPECT_EQ(first->Container()->BoundsRect(), first->LocalRect());
  EXPECT_EQ(first->Container()->Opacity(), 1);
  ui->Advance(40);
  EXPECT_TRUE(first->Dismissing());
  // Now at 4520 ms: the slide ended at about 4300 and the pause runs to about 4550. The queue
  // still counts the first one as showing, and that is what holds the second back.
  ui->Advance(300 + 200);  // gone, but within the pause
  EXPECT_EQ(first->Container()->BoundsRect().Top, TifmxSnackbar::SlideDistance);
  EXPECT_EQ(second->Parent(), nullptr);
  EXPECT_EQ(Queue().Showing(), first);
  // At 4620 ms the pause is over. The first is finished and off the form before the second takes
  // its place.
  ui->Advance(100);
  EXPECT_TRUE(first->Dismissed());
  EXPECT_EQ(first->Parent(), nullptr);
  EXPECT_EQ(Queue().Showing(), second);
  EXPECT_EQ(second->Parent(), form);
}

TEST_F(TifmxSnackbarTest, ACancelledOrFreedSnackbarIsSkipped) {
  struct Case {
    const char* Name;
    bool Free;  // else cancelled
  };
  for (const Case& c : {Case{"cancelled while it waits", false}, Case{"freed while it waits", true}}) {
    SCOPED_TRACE(c.Name);
    TifmxSnackbar* first = Make(u"One");
    TifmxSnackbar* skipped = Make(u"Two");
    TifmxSnackbar* third = Make(u"Three");
    for (TifmxSnackbar* s : {first, skipped, third}) s->ShowOnForm(form);
    // Only the waiting ones are in the list; the one on screen is held apart, as Showing.
    ASSERT_EQ(Queue().Items().size(), 2u);
    // The raw pointer is useless once the snackbar is freed, so later checks go through this one.
    TWeak<TifmxSnackbar> weakSkipped(skipped);
    if (c.Free) {
      // The entry stays in the list with its pointer cleared, so the queue never meets a freed
      // snackbar when it gets there.
      skipped->Free();
      // Blanked in place.
      EXPECT_EQ(Queue().Items().front().Snackbar, nullptr);
      EXPECT_FALSE(Queue().Items().front().DoShow);
    } else {
      skipped->SetCancelled(true);
    }
    // Time for one snackbar only. If the skipped one took a turn of its own, the third wouldn't be
    // up yet.
    ui->Advance(ShortMs + GoneMs);
    EXPECT_EQ(Queue().Showing(), third);
    EXPECT_EQ(third->Parent(), form);
    if (TifmxSnackbar* alive = weakSkipped.Get()) {
      EXPECT_EQ(alive->Parent(), nullptr);
    }
    EXPECT_TRUE(Queue().Items().empty());
    // Freeing the one on screen leaves work for the loop, so it is run here and the next case
    // starts with an idle queue.
    first->Free();
    third->Free();
    RunQueued();
  }
}

TEST_F(TifmxSnackbarTest, WhenTheSnackbarOnScreenGoesTheNextOneIsShown) {
  struct Case {
    const char* Name;
    bool FreeItsWindow;  // else the snackbar itself
  };
  for (const Case& c : {Case{"freed by its owner", false}, Case{"freed with its window", true}}) {
    SCOPED_TRACE(c.Name);
    // A second window, so that it can be freed while the one for the next snackbar stays.
    fmx::TForm* other = MakeWindow({1000, 100, 1400, 400});
    TifmxSnackbar* first = Make(u"On the other window");
    TifmxSnackbar* next = Make(u"Next");
    first->ShowOnForm(other);
    next->ShowOnForm(form);
    ui->Settle();
    ASSERT_EQ(Queue().Showing(), first);
    TWeak<TifmxSnackbar> weakFirst(first);
    if (c.FreeItsWindow)
      other->Free();
    else
      first->Free();
    // Freeing the window takes the snackbar with it, although its owner is another component,
    // because it is a child of the window while it is shown.
    EXPECT_FALSE(weakFirst.Get());
    // The place is empty at once, but the next snackbar isn't shown inside the Free call; that
    // happens when the loop runs.
    EXPECT_EQ(Queue().Showing(), nullptr);
    // No other show call is needed.
    ui->Settle();
    EXPECT_EQ(Queue().Showing(), next);
    EXPECT_TRUE(Standing(next, form));
    if (!c.FreeItsWindow) other->Free();
    next->Free();
    RunQueued();
  }
}

TEST_F(TifmxSnackbarTest, ASnackbarWhoseWindowWentWhileItWaitedFinishesUnseen) {
  for (bool autoFree : {true, false}) {
    SCOPED_TRACE(autoFree ? "AutoFree, without owner" : "kept by its owner");
    fmx::TForm* other = MakeWindow({1000, 100, 1400, 400});
    TifmxSnackbar* first = Make(u"First");
    first->ShowOnForm(form);
    if (autoFree)
      TifmxSnackbar::ShowMessageOnForm(other, u"For the other window", D::Short);
    else
      Make(u"For the other window")->ShowOnForm(other);
    TifmxSnackbar* last = Make(u"Last");
    last->ShowOnForm(form);
    ASSERT_EQ(Queue().Items().size(), 2u);
    // ShowMessageOnForm hands nothing back, so the waiting snackbar is picked from the list. It is
    // at the front because the first one is already on screen.
    TWeak<TifmxSnackbar> orphan(Queue().Items().front().Snackbar);
    // Unlike a shown snackbar, a waiting one isn't a child of its window, so it survives this and
    // its turn comes with nowhere to stand.
    other->Free();

    // Time for the first snackbar only: the orphan is passed over without a countdown or a pause
    // of its own.
    ui->Advance(ShortMs + GoneMs);
    EXPECT_EQ(Queue().Showing(), last);
    EXPECT_EQ(last->Parent(), form);
    if (autoFree) {
      EXPECT_FALSE(orphan.Get()) << "an AutoFree snackbar that had nowhere to stand is freed";
    } else {
      ASSERT_TRUE(orphan.Get());
      EXPECT_TRUE(orphan.Get()->Dismissed());
      EXPECT_EQ(orphan.Get()->Parent(), nullptr);
      // Finished but not AutoFree, so it still belongs to its owner and the test has to free it.
      orphan.Get()->Free();
    }
    first->Free();
    last->Free();
    RunQueued();
  }
}

TEST_F(TifmxSnackbarTest, AnAutoFreeSnackbarIsFreedOnceItHasFinished) {
  TifmxSnackbar::ShowMessageOnForm(form, u"Copied logs to clipboard.", D::Short);
  ASSERT_NE(Queue().Showing(), nullptr);
  TWeak<TifmxSnackbar> shown(Queue().Showing());
  EXPECT_EQ(shown.Get()->Message(), u"Copied logs to clipboard.");
  EXPECT_EQ(shown.Get()->MessageLabel()->Text(), u"Copied logs to clipboard.");
  // Without an owner, nothing but AutoFree will release it.
  EXPECT_EQ(shown.Get()->Owner(), nullptr);
  // The bar has slid away but the pause is still running, so the object must still exist. The rest
  // of GoneMs, the pause and the two frames, then sees it freed.
  ui->Advance(ShortMs + 300);
  EXPECT_TRUE(shown.Get());
  ui->Advance(GoneMs - 300);
  EXPECT_FALSE(shown.Get());
  EXPECT_EQ(Queue().Showing(), nullptr);
  EXPECT_EQ(form->ChildrenCount(), 0);
}

TEST_F(TifmxSnackbarTest, WithoutAnimationsTheSnackbarStillFinishesAndTheNextOneFollows) {
  Headless().SetClientAreaAnimation(false);
  // The changed setting has to be invalidated as well, so that the value read before it isn't used
  // again.
  InvalidateClientAreaAnimation();
  TifmxSnackbar* first = Make(u"First");
  TifmxSnackbar* second = Make(u"Second");
  first->AddDismissButton();
  first->ShowOnForm(form);
  second->ShowOnForm(form);
  // In place at once, its buttons enabled.
  EXPECT_EQ(first->Container()->BoundsRect(), first->LocalRect());
  EXPECT_TRUE(first->Buttons()->Enabled());
  // With no slide, exactly the countdown is enough to start the dismissal, and exactly the pause
  // to finish it; the 300 ms don't come in. The end must not depend on an animation reporting that
  // it has finished.
  ui->Advance(ShortMs);
  EXPECT_TRUE(first->Dismissing());
  ui->Advance(int(TifmxSnackbar::FinishPauseMs));
  EXPECT_TRUE(first->Dismissed());
  EXPECT_EQ(Queue().Showing(), second);
  EXPECT_EQ(second->Parent(), form);
}

// --- The timer and the mouse -----------------------------------------------------------------------

TEST_F(TifmxSnackbarTest, TheMouseOnTheBarKeepsItAndAMoveOverItRestartsTheCountdown) {
  TifmxSnackbar* snackbar = Make(u"Read me");
  snackbar->ShowOnForm(form);
  ui->Settle();

  // Resting on it: the ticks pass without dismissing.
  ui->Hover(*snackbar->Container());
  // Long enough for three countdowns. The timer has to stay enabled through them, since it is what
  // dismisses the bar once the mouse has left.
  ui->Advance(3 * ShortMs);
  EXPECT_TRUE(Standing(snackbar, form));
  EXPECT_TRUE(snackbar->Timer()->Enabled());
  MouseAway();
  ui->Advance(ShortMs);
  EXPECT_TRUE(snackbar->Dismissing());

  // A move over it late in the countdown starts it again.
  TifmxSnackbar* again = Make(u"Again");
  // Waits until the first one has gone completely, so that the second is shown at once and its
  // countdown starts here.
  ui->Advance(GoneMs);
  again->ShowOnForm(form);
  ui->Settle();
  // About 3000 ms into the countdown the pointer crosses the bar. 1500 ms later the original 4000
  // have passed and it still stands; a further 2500 complete the 4000 counted from the move.
  ui->Advance(ShortMs - 1000);
  ui->Hover(*again->Container());
  MouseAway();
  ui->Advance(1500);
  EXPECT_TRUE(Standing(again, form));
  ui->Advance(ShortMs - 1500);
  EXPECT_TRUE(again->Dismissing());
}

TEST_F(TifmxSnackbarTest, AClickDismissesOnlyASnackbarWithoutButtons) {
  for (bool withButton : {false, true}) {
    SCOPED_TRACE(withButton ? "with a button" : "without buttons");
    TifmxSnackbar* snackbar = Make(u"Click me");
    if (withButton) snackbar->AddDismissButton();
    snackbar->ShowOnForm(form);
    ui->Settle();
    // Near the left end, clear of the buttons at the right, so the click lands on the bar itself
    // in both cases.
    ui->Click(*snackbar->Container(), TPointF{20, snackbar->Height() / 2});
    EXPECT_EQ(snackbar->Dismissing(), !withButton);
    // A pointer left on the bar would hold it, and the one with a button would never go by its
    // timer.
    MouseAway();
    // One with buttons still goes by its timer.
    ui->Advance(ShortMs + GoneMs);
    EXPECT_TRUE(snackbar->Dismissed());
    snackbar->Free();
  }
}

// --- Buttons ---------------------------------------------------------------------------------------

TEST_F(TifmxSnackbarTest, AButtonRunsItsCallbackAndDismissesOnceTheBarStands) {
  TifmxSnackbar* snackbar = Make(u"Deleted 3 rows");
  std::vector<std::string> log;
  TifmxButton* undo = snackbar->AddButton(u"Undo", [&log] { log.push_back("undo"); });
  TifmxButton* wide = snackbar->AddButton(u"Restore all the deleted rows", [&log] { log.push_back("restore"); });
  TifmxButton* dismiss = snackbar->AddDismissButton();
  EXPECT_EQ(dismiss->Text(), u"Dismiss");
  EXPECT_EQ(undo->ButtonStyle(), TifmxButton::TStyle::PushHUD);
  // As wide as the text plus 24, at least 72.
  EXPECT_EQ(undo->Width(), 72);
  // Measured in a rectangle far wider than the text, so that it can't wrap; the result is rounded
  // up before the 24 is added.
  const TRectF text = MeasureText(wide->Text(), wide->Font(), TRectF(0, 0, 10000, 24));
  EXPECT_EQ(wide->Width(), std::ceil(text.Width()) + 24);

  snackbar->ShowOnForm(form);
  // Read before the clock moves, while the bar is still on its way in.
  EXPECT_FALSE(snackbar->Buttons()->Enabled());
  // A press while it slides in does nothing.
  ui->Click(*undo);
  EXPECT_TRUE(log.empty());
  // The click above also ran the clock on, so by now the slide is over and the same click works.
  EXPECT_TRUE(snackbar->Buttons()->Enabled());
  ui->Click(*undo);
  EXPECT_EQ(log, std::vector<std::string>{"undo"});
  EXPECT_TRUE(snackbar->Dismissing());
  // Disabled again as the dismissal starts, so a second press can't run the callback twice.
  EXPECT_FALSE(snackbar->Buttons()->Enabled());
}

TEST_F(TifmxSnackbarTest, ACallbackMayFreeTheSnackbarOrItsOwner) {
  struct Case {
    const char* Name;
    bool FreeOwner;  // else the snackbar itself
  };
  for (const Case& c : {Case{"frees the snackbar", false}, Case{"frees the snackbar's owner", true}}) {
    SCOPED_TRACE(c.Name);
    // A chain of owners: the fixture's owner has the frame, and the frame has the snackbar.
    // Freeing the frame therefore destroys the snackbar too.
    auto* frame = Create<TComponent>(owner.Get());
    auto* snackbar = Create<TifmxSnackbar>(frame);
    snackbar->SetMessage(u"Close");
    TWeak<TifmxSnackbar> weak(snackbar);
    TWeak<TComponent> weakFrame(frame);
    // The callback destroys the button whose click is being handled. Whatever runs after it must
    // not touch the button, the snackbar or the list that the callback came from.
    TifmxButton* button = snackbar->AddButton(u"Close", [&] {
      if (c.FreeOwner)
        weakFrame.Get()->Free();
      else
        weak.Get()->Free();
    });
    TifmxSnackbar* next = Make(u"Next");
    snackbar->ShowOnForm(form);
    next->ShowOnForm(form);
    ui->Settle();
    ui->Click(*button);
    EXPECT_FALSE(weak.Get());
    // The queue has to move on even though the snackbar went in the middle of its own click and
    // never slid out.
    EXPECT_EQ(Queue().Showing(), next);
    EXPECT_EQ(next->Parent(), form);
    // Still there when only the snackbar was freed.
    if (TComponent* alive = weakFrame.Get()) alive->Free();
    next->Free();
    RunQueued();
  }
}

TEST_F(TifmxSnackbarTest, AButtonWhoseIndexIsNotInTheCallbackListRaises) {
  TifmxSnackbar* snackbar = Make(u"Broken");
  TifmxButton* button = snackbar->AddButton(u"Go", [] {});
  // The tag is the button's index into the callbacks. With one button only 0 is valid, so 1 is the
  // first index past the end and -1 the first below the start.
  button->SetTag(1);
  // Invoked through accessibility, which needs neither a shown bar nor a mouse.
  EXPECT_THROW(button->AccessibleInvoke(), EArgumentOutOfRangeException);
  button->SetTag(-1);
  EXPECT_THROW(button->AccessibleInvoke(), EArgumentOutOfRangeException);
}

// --- The close message -----------------------------------------------------------------------------

TEST_F(TifmxSnackbarTest, TheCloseMessageFinishesTheSnackbarOnScreenAndEmptiesTheQueue) {
  TifmxSnackbar::ShowMessageOnForm(form, u"On screen", D::Long);
  TWeak<TifmxSnackbar> shown(Queue().Showing());
  TifmxSnackbar::ShowMessageOnForm(form, u"Waiting", D::Long);
  // Read straight after the call that queued it, when the newest entry is the last one.
  TWeak<TifmxSnackbar> waiting(Queue().Items().back().Snackbar);
  TifmxSnackbar* kept = Make(u"Waiting, not AutoFree");
  kept->ShowOnForm(form);
  ui->Settle();
  ASSERT_TRUE(shown.Get() && waiting.Get());

  fmx::TMessageManager::DefaultManager().SendMessage(nullptr, TiCloseTypeMessage{ctShutDown});
  // Finished inside the SendMessage call, without slide or pause, but the object still exists
  // until the loop runs.
  EXPECT_TRUE(shown.Get() && shown.Get()->Dismissed());
  EXPECT_EQ(Queue().Showing(), nullptr);
  EXPECT_TRUE(Queue().Items().empty());
  RunQueued();
  EXPECT_FALSE(shown.Get());
  EXPECT_FALSE(waiting.Get());
  // It was dropped from the queue without being shown and stays with its owner, since it isn't
  // AutoFree.
  EXPECT_EQ(kept->Parent(), nullptr);
  EXPECT_EQ(form->ChildrenCount(), 0);
  // Nothing comes back.
  ui->Advance(20000);
  EXPECT_EQ(Queue().Showing(), nullptr);
  EXPECT_EQ(form->ChildrenCount(), 0);
}

TEST_F(TifmxSnackbarTest, ClearingTheQueueFreesTheAutoFreeSnackbarsThatWait) {
  TifmxSnackbar* shown = Make(u"On screen");
  shown->ShowOnForm(form);
  TifmxSnackbar::ShowMessageOnForm(form, u"Waiting", D::Short);
  TWeak<TifmxSnackbar> waiting(Queue().Items().front().Snackbar);
  TifmxSnackbar* kept = Make(u"Waiting, not AutoFree");
  kept->ShowOnForm(form);
  // Gives up the one on screen as well as those that wait. The AutoFree ones are only marked for
  // release here and go when the loop runs.
  Queue().Clear();
  EXPECT_EQ(Queue().Showing(), nullptr);
  EXPECT_TRUE(Queue().Items().empty());
  EXPECT_TRUE(waiting.Get()) << "not inside the call";
  RunQueued();
  EXPECT_FALSE(waiting.Get());
  EXPECT_EQ(kept->Parent(), nullptr);
}

// --- Size and place on a form ----------------------------------------------------------------------

TEST_F(TifmxSnackbarTest, TheBarFitsItsMessageAndButtonsInStepsOfEight) {
  const String longText =
      u"The prescription was saved, but the printer did not answer; the copy for the patient will be "
      u"printed again once the printer is back, or can be printed from the history at any time, where every "
      u"earlier copy waits too.";
  struct Case {
    const char* Name;
    String Message;
    int Buttons;
  };
  // The cases cover both shapes of the bar, a single line and wrapped text, with and without the
  // reserve that buttons need.
  const Case cases[] = {
      {"one line", u"Saved", 0},
      {"one line with a button", u"Saved", 1},
      {"one line with two buttons", u"Saved", 2},
      {"wrapped", longText, 0},
      {"wrapped with a button", longText, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TifmxSnackbar* snackbar = Make(c.Message);
    for (int i = 0; i < c.Buttons; ++i) snackbar->AddButton(i == 0 ? u"Undo" : u"Details", [] {});
    snackbar->ShowOnForm(form);
    ui->Settle();
    const float w = snackbar->Width(), h = snackbar->Height();
    const float buttons = snackbar->Buttons()->Width();
    const fmx::TBounds& padding = snackbar->Container()->Padding();
    const bool wraps = c.Message == longText;
    // The width that the message would take on one line; for the short message the bar has to
    // leave at least this much room.
    const TRectF oneLine = MeasureText(c.Message, snackbar->MessageLabel()->Font(), TRectF(0, 0, 10000, 200));

    EXPECT_EQ(snackbar->Container()->Size(), snackbar->Size());
    EXPECT_EQ(std::fmod(h, 8.f), 0);
    if (wraps) {
      EXPECT_GT(h, 48);
      // The widest bar is 608, which is 640 less the 32 that the popup form adds around it.
      EXPECT_LE(w, 640 - 32);
    } else {
      EXPECT_EQ(h, 48) << "a single line gives the smallest bar";
      EXPECT_GE(w - (c.Buttons ? buttons + 40 : 32), oneLine.Width());
    }
    // The reserve beside the text: the paddings, the label's margin and the buttons (8 more
    // beside a wrapped message); the text part is a multiple of 8.
    const float reserve = c.Buttons ? buttons + 40 + (wraps ? 8 : 0) : 32;
    // Steps of eight hold for the text part and not for the whole width, so the reserve is taken
    // off first.
    EXPECT_EQ(std::fmod(w - reserve, 8.f), 0);
    EXPECT_EQ(snackbar->MessageLabel()->Margins().Right(), c.Buttons ? 16 : 8);
    // Beside wrapped text the right padding follows the space above the 32 high buttons, up to 16:
    // a bar of 56 gives 12, and from 64 on it is 16.
    EXPECT_EQ(padding.Right(), c.Buttons && wraps ? std::min(16.f, std::round((h - 32) / 2)) : 8);
    if (c.Buttons) {
      // The buttons stand at the right, centred in the height.
      const TRectF r = ControlRectIn(snackbar->Buttons(), snackbar);
      EXPECT_EQ(r.Right, w - padding.Right());
      EXPECT_EQ(r.Height(), 32);
      // In the smallest bar this is (48 - 32) / 2 = 8.
      EXPECT_EQ(r.Top, (h - 32) / 2);
    }
    snackbar->Free();
    RunQueued();
  }
}

TEST_F(TifmxSnackbarTest, OnAFormTheBarStandsCentredAtTwoThirdsUnlessTheFormIsShort) {
  struct Case {
    const char* Name;
    fmx::TRect Bounds;
    float Top;  // of a bar of 48
  };
  // The top is the smaller of two thirds down plus 24 and the height less bar and slide, but at
  // least the middle. At 900 that is 624 against 692, so 624. At 600 it is 424 against 392, so
  // 392. At 300 the slide room would give 92, so the middle, 126, wins.
  const Case cases[] = {
      {"two thirds down a tall form", {0, 0, 800, 900}, 624},        // 900 × 2/3 + 24
      {"the slide room kept below it", {0, 0, 800, 600}, 392},       // 600 - 48 - 160
      {"never above the middle of a short form", {0, 0, 500, 300}, 126},  // (300 - 48) / 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fmx::TForm* window = MakeWindow(c.Bounds);
    TifmxSnackbar* snackbar = Make(u"Here");
    snackbar->ShowOnForm(window);
    ui->Settle();
    // The expected tops are worked out for a bar of 48, so another height would make them
    // meaningless.
    ASSERT_EQ(snackbar->Height(), 48);
    EXPECT_EQ(snackbar->Position().Y(), c.Top);
    // Centred to a whole unit and then moved 8 to the left.
    EXPECT_EQ(snackbar->Position().X(), std::nearbyint((window->ClientWidth() - snackbar->Width()) / 2) - 8);
    snackbar->Free();
    window->Free();
    RunQueued();
  }
}

TEST_F(TifmxSnackbarTest, TheBarIsDrawnInTheHudColourOverTheForm) {
  TifmxSnackbar* snackbar = Make(u"Saved");
  snackbar->ShowOnForm(form);
  // The snackbar stands in its final place from the start and only its container slides, so this
  // rectangle can be taken before the animation has run.
  const TRectF bar = snackbar->AbsoluteRect();
  // The left padding of the bar, where no text is drawn.
  const TRectF pad{bar.Left + 2, bar.Top + 4, bar.Left + 14, bar.Bottom - 4};
  // 12 x 40 pixels, the whole of the patch: every one of them must have the HUD colour once the
  // bar stands.
  const int area = int(pad.Width() * pad.Height());
  const fmx::TAlphaColor hud = TifmxAppearance::HUDBackgroundColor();
  EXPECT_EQ(Ink(WholeFrame(*form), pad, hud, 8), 0) << "still transparent as it starts";
  ui->Settle();
  const fmx::TBitmap frame = WholeFrame(*form);
  EXPECT_EQ(Ink(frame, pad, hud, 8), area);
  // A strip 28 high, from 12 to 40 below the bar, where the container passed on its way up. It has
  // to be plain window again.
  EXPECT_EQ(Ink(frame, {bar.Left, bar.Bottom + 12, bar.Right, bar.Bottom + 40}, SnackbarTestWhite, 2),
            int(bar.Width()) * 28)
      << "the form below the bar";
}

// --- On a display ----------------------------------------------------------------------------------

// The window covers the work area of the default display (1920 × 1040 above a 40-pixel panel).
class TifmxSnackbarDisplayTest : public TifmxSnackbarTest {
 protected:
  void SetUp() override {
    TifmxSnackbarTest::SetUp();
    // The window fills the work area, so a bar placed on the display always falls inside it and
    // can be an overlay.
    form->SetBounds(fmx::TRect{0, 0, 1920, 1040});
    ui->Settle();
  }
  // The bar's client rectangle in the window.
  TRectF BarInWindow(TifmxSnackbar* aSnackbar) {
    // The snackbar's position is relative to its popup, so its origin is carried over to the
    // window and its size is kept.
    return {InOwner(*form, *aSnackbar, {0, 0}), aSnackbar->Width(), aSnackbar->Height()};
  }
};

TEST_F(TifmxSnackbarDisplayTest, OnTheCurrentDisplayTheBarIsAnOverlayOfTheActiveWindow) {
  TifmxSnackbar* snackbar = TifmxSnackbar::ShowLoading(u"Loading the history", D::Short);
  TWeak<TifmxSnackbar> weak(snackbar);
  TifmxSnackbarPopupForm* popup = snackbar->PopupForm();
  ASSERT_NE(popup, nullptr);
  // Popup and snackbar both free themselves at the end, so each is watched through a weak
  // reference.
  TWeak<TifmxSnackbarPopupForm> weakPopup(popup);
  EXPECT_EQ(popup->Name(), u"CustomPopupForm");
  EXPECT_EQ(popup->Caption(), u"Loading the history");
  EXPECT_EQ(popup->FormStyle(), fmx::TFormStyle::StayOnTop);
  EXPECT_EQ(popup->OwnerForm(), form);
  EXPECT_TRUE(popup->IsOverlay());
  // An overlay is drawn by the window that owns it and has no window handle of its own.
  EXPECT_FALSE(popup->HandleAllocated());
  EXPECT_TRUE(snackbar->ClickBlocker()->Visible());
  EXPECT_EQ(snackbar->Parent(), popup);

  // At (16, 16) in the popup, which stands where a form of the work area's size would have it.
  const float w = snackbar->Width(), h = snackbar->Height();
  ASSERT_EQ(h, 48);
  EXPECT_EQ(snackbar->Position().Point(), (TPointF{16, 16}));
  // The same placement as on a form, with the work area's height: 1040 x 2/3 + 24 = 717.33, cut to
  // 717. The slide limit, 1040 - 48 - 160 = 832, is further down and doesn't apply.
  EXPECT_EQ(popup->ScreenContentRect().TopLeft(), (TPointF{std::nearbyint((1920 - w) / 2) - 8, 717}));
  EXPECT_EQ(popup->ClientWidth(), std::ceil(w) + 32);
  // The room to slide through below the bar while it comes and goes, none while it stands.
  EXPECT_EQ(popup->ClientHeight(), std::ceil(h) + 32 + 160 + 32);
  ui->Settle();
  EXPECT_EQ(popup->ClientHeight(), std::ceil(h) + 32);
  snackbar->Dismiss();
  // The room is back as soon as Dismiss returns, before the first frame of the slide; otherwise
  // the popup's edge would cut the bar off.
  EXPECT_EQ(popup->ClientHeight(), std::ceil(h) + 32 + 160);
  ui->Settle();
  EXPECT_EQ(popup->ClientHeight(), std::ceil(h) + 32);

  // Finished: the popup closes and frees itself, and the AutoFree snackbar follows.
  ui->Advance(int(TifmxSnackbar::FinishPauseMs) + fmx::TUiDriver::FrameMs);
  EXPECT_FALSE(weakPopup.Get());
  EXPECT_FALSE(weak.Get());
  EXPECT_EQ(fmx::Screen->PopupFormCount(), 0);
  // The window may keep an entry for the closed overlay, but then the entry has to be empty.
  EXPECT_TRUE(form->Overlays().empty() || !form->Overlays().front().Get());
}

TEST_F(TifmxSnackbarDisplayTest, OnlyTheBarTakesTheMouseAndTheWindowShowsAroundIt) {
  int formClicks = 0;
  // A surface over the whole client area that counts the clicks reaching the window, in the same
  // white as the window so that the colour checks still hold.
  auto* below = Create<fmx::TRectangle>(form);
  below->SetAlign(fmx::TAlignLayout::Client);
  below->Fill().SetColor(SnackbarTestWhite);
  below->Stroke().SetKind(fmx::TBrushKind::None);
  below->OnClick = [&formClicks](TObject*) { ++formClicks; };
  below->SetParent(form);
  TifmxSnackbar* snackbar = Make(u"Over the window");
  snackbar->ShowOnDisplay(fmx::Screen->Displays(0));
  ui->Settle();
  const TRectF bar = BarInWindow(snackbar);

  // The bar in the HUD colour; its margin and the room below it show the window.
  const fmx::TBitmap frame = WholeFrame(*form);
  const fmx::TAlphaColor hud = TifmxAppearance::HUDBackgroundColor();
  EXPECT_EQ(Ink(frame, {bar.Left + 2, bar.Top + 4, bar.Left + 14, bar.Bottom - 4}, hud, 8), 12 * 40);
  // Six rows inside the popup's margin of 16 above the bar; white there means that the popup
  // paints nothing of its own around the bar.
  EXPECT_EQ(Ink(frame, {bar.Left, bar.Top - 14, bar.Right, bar.Top - 8}, SnackbarTestWhite, 2),
            int(bar.Width()) * 6);
  EXPECT_EQ(Ink(frame, {bar.Left, bar.Bottom + 12, bar.Right, bar.Bottom + 60}, SnackbarTestWhite, 2),
            int(bar.Width()) * 48);

  // A click beside the bar, inside the popup's margin, reaches the window.
  ClickAt(*form, {bar.CenterPoint().X, bar.Bottom + 8});
  // The click was 8 below the bar, still within the popup's 16 margin, so the popup has to let it
  // through.
  EXPECT_EQ(formClicks, 1);
  EXPECT_FALSE(snackbar->Dismissing());
  // On the bar itself the window must not get the click as well, and a snackbar without buttons
  // goes when clicked.
  ClickAt(*form, {bar.Left + 8, bar.CenterPoint().Y});
  EXPECT_EQ(formClicks, 1);
  EXPECT_TRUE(snackbar->Dismissing());
}

TEST_F(TifmxSnackbarDisplayTest, TheMouseOnTheBarKeepsItOnADisplay) {
  TifmxSnackbar* snackbar = Make(u"Read me");
  snackbar->ShowOnDisplay(fmx::Screen->Displays(0));
  ui->Settle();
  const TPointF over = BarInWindow(snackbar).CenterPoint();
  Headless().SetMousePos(form->ClientToScreen(over));
  form->HandleMouseMove({}, over);
  // Two countdowns pass with the pointer at rest. The bar is a child of its popup here, not of the
  // window, and must still be held.
  ui->Advance(2 * ShortMs);
  EXPECT_TRUE(Standing(snackbar, snackbar->PopupForm()));
  MouseAway();
  ui->Advance(ShortMs);
  EXPECT_TRUE(snackbar->Dismissing());
}

TEST_F(TifmxSnackbarDisplayTest, OutsideTheActiveWindowThePopupGetsAWindowOfItsOwn) {
  const fmx::TDisplay primary = fmx::THeadlessPlatform::DefaultDisplay();
  // It starts at x = 1920, exactly where the active window ends, so nothing of the popup can lie
  // inside that window.
  fmx::TDisplay right{1, false, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 1};
  Headless().SetDisplays({primary, right});
  TifmxSnackbar* snackbar = Make(u"On the right");
  // Make gives the snackbar an owner, so AutoFree is switched on for the check at the end that it
  // releases itself.
  snackbar->SetAutoFree(true);
  TWeak<TifmxSnackbar> weak(snackbar);
  snackbar->ShowOnDisplay(right);
  TifmxSnackbarPopupForm* popup = snackbar->PopupForm();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->IsOverlay());
  // The reverse of the overlay case: with no window beneath it to draw it, the popup needs a
  // handle.
  EXPECT_TRUE(popup->HandleAllocated());
  EXPECT_GE(popup->ScreenContentRect().Left, 1920);
  ui->Advance(ShortMs + GoneMs);
  EXPECT_FALSE(weak.Get());
  EXPECT_EQ(fmx::Screen->PopupFormCount(), 0);
}

TEST_F(TifmxSnackbarDisplayTest, ASnackbarFreedOnADisplayClosesItsPopup) {
  TifmxSnackbar* snackbar = Make(u"Going");
  snackbar->ShowOnDisplay(fmx::Screen->Displays(0));
  ui->Settle();
  TWeak<TifmxSnackbarPopupForm> popup(snackbar->PopupForm());
  ASSERT_TRUE(popup.Get());
  snackbar->Free();
  // Closed within the Free call, while the form object itself may live on until the loop has run.
  EXPECT_FALSE(popup.Get() && popup.Get()->IsOpen());
  RunQueued();
  EXPECT_FALSE(popup.Get());
  EXPECT_EQ(fmx::Screen->PopupFormCount(), 0);
}

TEST_F(TifmxSnackbarDisplayTest, ThePopupFormTakesAFreeName) {
  std::vector<fmx::TForm*> named;
  // Each round takes one more name and keeps the earlier ones, so the number that is free moves
  // on: _1 after the first round, _2 after the second.
  for (const String& name : {String(u"CustomPopupForm"), String(u"CustomPopupForm_1")}) {
    fmx::TForm* taken = MakeForm();
    taken->SetName(name);
    named.push_back(taken);
    auto* popup = Create<TifmxSnackbarPopupForm>(nullptr);
    EXPECT_EQ(popup->Name(), name == u"CustomPopupForm" ? u"CustomPopupForm_1" : u"CustomPopupForm_2");
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(popup->BorderStyle(), fmx::TFmxFormBorderStyle::None);
    EXPECT_TRUE(popup->Transparency());
    popup->Free();
  }
  // A component of its owner counts too.
  auto* holder = Create<TComponent>(owner.Get());
  Create<TComponent>(holder)->SetName(u"CustomPopupForm");
  // The forms give up their names first, so the only clash left is the one inside the holder.
  for (fmx::TForm* f : named) f->SetName(u"");
  auto* popup = Create<TifmxSnackbarPopupForm>(holder);
  EXPECT_EQ(popup->Name(), u"CustomPopupForm_1");
  popup->Free();
}

// --- Failures --------------------------------------------------------------------------------------

TEST_F(TifmxSnackbarTest, AnInvalidDurationRaisesAndTheQueueGoesOn) {
  TifmxSnackbar* first = Make(u"First");
  TifmxSnackbar* invalid = Make(u"Invalid");
  // A value outside the enumeration, which is found only when the snackbar is about to be shown.
  invalid->SetDuration(TifmxSnackbarDuration(7));
  TifmxSnackbar* last = Make(u"Last");
  // Alone, it raises at once.
  try {
    invalid->ShowOnForm(form);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid TifmxSnackbarDuration");
  }
  // A failed show must leave nothing behind: no parent, no popup and, as the rest of the test
  // shows, a queue that still works.
  EXPECT_EQ(invalid->Parent(), nullptr);
  EXPECT_EQ(fmx::Screen->PopupFormCount(), 0);

  // Behind another, it raises in the loop when its turn comes; the ones after it go on.
  first->ShowOnForm(form);
  // On a display this time, where a popup form is involved as well and has to be gone after the
  // failure.
  invalid->ShowOnDisplay(fmx::Screen->Displays(0));
  last->ShowOnForm(form);
  // The invalid one is only queued here, so its call returns without raising.
  EXPECT_EQ(Queue().Showing(), first);
  first->Free();
  // The show now starts from the loop, so the exception comes out there and not at the caller that
  // queued the snackbar.
  EXPECT_THROW(RunQueued(), Exception);
  EXPECT_EQ(fmx::Screen->PopupFormCount(), 0);
  // The failure ended the previous run, so it takes another to bring up the last snackbar.
  RunQueued();
  EXPECT_EQ(Queue().Showing(), last);
  EXPECT_EQ(last->Parent(), form);
}

TEST_F(TifmxSnackbarTest, TheUnitMakesTheQueueAndFreesWhatStillWaitsAtShutdown) {
  ASSERT_NE(SnackbarQueue(), nullptr);
  TifmxSnackbar::ShowMessageOnForm(form, u"On screen", D::Short);
  TifmxSnackbar::ShowMessageOnForm(form, u"Waiting", D::Short);
  // The only one in the list, since the first message is already on screen.
  TWeak<TifmxSnackbar> waiting(Queue().Items().front().Snackbar);
  // Frees the waiting snackbar inside the call. Nothing is left to the loop, which may not run
  // again at shutdown.
  uTifmxSnackbar_Finalize();
  EXPECT_EQ(SnackbarQueue(), nullptr);
  EXPECT_FALSE(waiting.Get());
  // The start-up of the next test's units makes it again; this test's shutdown finds none.
  uTifmxSnackbar_Initialize();
}

}  // namespace
}  // namespace fmxbase::test
