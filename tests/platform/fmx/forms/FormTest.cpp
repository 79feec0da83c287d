/*
 * Drives forms through their life on the headless platform: creation, showing, closing, modal
 * loops, placement, sizing, activation and painting. The form's methods act as the program, the
 * User... calls on its headless window act as the person at the screen, and Win32 calls act as a
 * framework hook; the tests check that form, window and handle agree afterwards. Order matters in
 * much of this, so probes and handlers write short words to one log and a test compares the entire
 * sequence. Work to be done inside a modal loop is queued before ShowModal, which does not return
 * until the form ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"

namespace fmx::test {
namespace {

using TLog = std::vector<std::string>;

// --- Life cycle ----------------------------------------------------------------------------------

class TLoadedProbe : public TControl {
 public:
  TLoadedProbe(TComponent* owner, TLog& log) : TControl(owner), fLog(log) {}

 protected:
  void Loaded() override {
    fLog.push_back("loaded:" + ToUtf8(Name()));
    TControl::Loaded();
  }

 private:
  TLog& fLog;
};

class TLifeForm : public TForm {
 public:
  // fConstructed turns true after TForm's constructor has returned, so the word "constructed" from
  // OnCreate shows that the handler ran on a complete object.
  TLifeForm(TComponent* owner, TLog& log) : TForm(owner), fLog(log), fConstructed(true) {}
  TLoadedProbe* Probe = nullptr;

  void CreateHandle() override {
    fLog.push_back("create-handle");
    TForm::CreateHandle();
  }

 protected:
  void DesignForm() override {
    // The flag is read while the design runs; together with the read in OnCreate it shows that the
    // loading bracket covers the design and is closed before the handler.
    fLog.push_back(std::string("design:") + (ComponentState().Contains(csLoading) ? "loading" : "not-loading"));
    Probe = new TLoadedProbe(this, fLog);
    Probe->SetName(u"probe");
    Probe->SetParent(this);
    SetClientSize(365, 656);
    OnCreate = [this](TObject*) {
      fLog.push_back(std::string("oncreate:") + (fConstructed ? "constructed" : "half-built") + ":" +
                     (ComponentState().Contains(csLoading) ? "loading" : "loaded"));
    };
  }
  void Loaded() override {
    fLog.push_back("loaded:form");
    TForm::Loaded();
  }

 private:
  TLog& fLog;
  bool fConstructed = false;
};

// The log outlives the forms of a test: they are freed at tear-down and may still write to it.
class FormLifeTest : public TFormFixture {
 protected:
  TLog log;
};

TEST_F(FormLifeTest, CreateRunsHandleThenDesignInALoadingBracketThenOnCreate) {
  auto* form = MakeForm<TLifeForm>(log);
  // The handle exists before the design runs, the form's Loaded comes before the probe's, and
  // OnCreate is last, when csLoading is gone.
  EXPECT_EQ(log, (TLog{"create-handle", "design:loading", "loaded:form", "loaded:probe", "oncreate:constructed:loaded"}));
  EXPECT_TRUE(form->HandleAllocated());
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(Window(*form).Visible());
  EXPECT_TRUE(form->FormState().Contains(TFmxFormState::WasNotShown));
  EXPECT_EQ(form->ClientWidth(), 365);
  EXPECT_EQ(form->ClientHeight(), 656);
  // At scale 1 the bounds equal the client size: a window frame is not counted in them.
  EXPECT_EQ(form->Bounds(), (TRect{0, 0, 365, 656}));
  EXPECT_EQ(Window(*form).Bounds(), form->Bounds());
  EXPECT_EQ(Screen->FormCount(), 1);
  EXPECT_EQ(Screen->Forms(0), form);
}

// A form being built realigns its controls many times; their looks are built once it is done,
// and only for what shows then: a control that OnCreate hid gets its look when it is shown.
TEST_F(FormLifeTest, LooksAreBuiltWhenTheFormIsDoneAndOnlyForWhatShows) {
  int built = 0;
  // The factory counts its calls in a local variable, so the style has to be unregistered before
  // this function ends.
  TDefaultStyles::Register(u"formlookprobe", [&built](TComponent* owner) -> TFmxObject* {
    ++built;
    return Create<TLayout>(owner);
  });
  struct TLooksForm : public TForm {
    using TForm::TForm;
    TStyledControl *Shown = nullptr, *Hidden = nullptr;
    TLayout* Section = nullptr;
    bool LooksDuringCreate = true;

   protected:
    void DesignForm() override {
      SetClientSize(200, 200);
      Shown = Create<TStyledControl>(this);
      Shown->SetStyleLookup(u"formlookprobe");
      Shown->SetAlign(TAlignLayout::Top);
      Shown->SetParent(this);
      Section = Create<TLayout>(this);
      Section->SetAlign(TAlignLayout::Client);
      Section->SetParent(this);
      Hidden = Create<TStyledControl>(this);
      Hidden->SetStyleLookup(u"formlookprobe");
      Hidden->SetAlign(TAlignLayout::Client);
      Hidden->SetParent(Section);
      OnCreate = [this](TObject*) {
        // Realigning and starting an animation are both calls that could ask for a look; neither
        // may build one at this point.
        Shown->Realign();
        Hidden->StartTriggerAnimation(Hidden, u"IsMouseOver");
        LooksDuringCreate = Shown->ResourceLink() || Hidden->ResourceLink();
        // Hiding the section and not the control itself tests that a control hidden through its
        // parent gets no look either.
        Section->SetVisible(false);
      };
    }
  };
  auto* form = MakeForm<TLooksForm>();
  EXPECT_FALSE(form->LooksDuringCreate) << "nothing is built while the form is being made";
  EXPECT_NE(form->Shown->ResourceLink(), nullptr);
  EXPECT_EQ(form->Hidden->ResourceLink(), nullptr);
  EXPECT_EQ(built, 1);
  form->Hidden->Realign();
  EXPECT_EQ(form->Hidden->ResourceLink(), nullptr) << "a hidden control's realign builds none";

  form->Section->SetVisible(true);
  // The check comes after a render, so the look may be built by the showing or by the painting.
  TUiDriver(*form).Render();
  EXPECT_NE(form->Hidden->ResourceLink(), nullptr);
  EXPECT_EQ(built, 2);
  // The form goes while its style is still registered, and the style goes before the counter it
  // refers to.
  form->Free();
  TDefaultStyles::Unregister(u"formlookprobe");
}

TEST_F(FormLifeTest, AnOnCreateThatRaisesIsReportedAndTheFormLives) {
  class TBadForm : public TForm {
   public:
    using TForm::TForm;

   protected:
    void DesignForm() override {
      OnCreate = [](TObject*) { throw EConvertError(u"bad saved bounds"); };
    }
  };
  auto* form = MakeForm<TBadForm>();
  ASSERT_NE(form, nullptr);
  // The exception's text arrives as a message box, which the headless platform answers by itself,
  // so creation is not held up.
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].Text, u"bad saved bounds");
  EXPECT_EQ(Screen->FormCount(), 1);
}

TEST_F(FormLifeTest, ShowingTheFirstTimeClearsWasNotShownAfterOnShow) {
  auto* form = MakeForm();
  std::vector<bool> wasNotShown, showing;
  form->OnShow = [&](TObject*) {
    wasNotShown.push_back(form->FormState().Contains(TFmxFormState::WasNotShown));
    showing.push_back(form->FormState().Contains(TFmxFormState::Showing));
  };
  int hides = 0;
  form->OnHide = [&](TObject*) { ++hides; };
  form->Show();
  form->Show();  // silent on an equal value
  form->Hide();
  form->Show();
  // Four calls give two events: the second Show changes nothing, and the last one follows a Hide,
  // by which time WasNotShown is gone.
  EXPECT_EQ(wasNotShown, (std::vector<bool>{true, false}));
  EXPECT_EQ(showing, (std::vector<bool>{true, true}));
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(Window(*form).Visible());
  EXPECT_FALSE(form->FormState().Contains(TFmxFormState::Showing));
}

// --- Handle creation and destruction with a window hook ------------------------------------------

// Subclasses the window the way a framework hook does: after the handle exists, undone before it
// goes. The context lives in GWL_USERDATA.
struct THookRecord {
  WNDPROC Old = nullptr;
  TLog* Log = nullptr;
  // A zero width means no opinion: the procedure then leaves the minimum size in the message as it
  // came.
  MINMAXINFO Answer{};
};

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* rec = reinterpret_cast<THookRecord*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
  switch (msg) {
    case WM_GETMINMAXINFO:
      rec->Log->push_back("hook:getminmaxinfo");
      if (rec->Answer.ptMinTrackSize.x) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = rec->Answer.ptMinTrackSize;
      // The message ends here and is not passed to the old procedure, so what the record wrote is
      // the final answer.
      return 0;
    case WM_DESTROY:
      // WM_DESTROY arrives while the handle still counts as a window, which a hook needs in order
      // to undo its work.
      rec->Log->push_back(std::string("hook:destroy:") + (IsWindow(hwnd) ? "valid" : "invalid"));
      break;
    case WM_ACTIVATE:
      // The low word holds the activation state; the high word tells whether the window is
      // minimized and has to be left out of the comparison.
      rec->Log->push_back(LOWORD(wParam) == WA_INACTIVE ? "hook:inactive" : "hook:active");
      break;
    default:
      break;
  }
  return CallWindowProcW(rec->Old, hwnd, msg, wParam, lParam);
}

class THookedForm : public TForm {
 public:
  THookedForm(TComponent* owner, TLog& log, bool unhookBeforeDestroy)
      : TForm(owner), fLog(log), fUnhook(unhookBeforeDestroy) {
    fRecord.Log = &log;
  }
  THookRecord& Record() { return fRecord; }
  HWND HookedWnd = nullptr;

  void CreateHandle() override {
    TForm::CreateHandle();
    fLog.push_back("hook-install");
    // Kept apart from Wnd() so that DestroyHandle can still ask about the old window once the form
    // has let it go.
    HookedWnd = Wnd();
    // The record goes in before the procedure, because RecordingProc reads it at the start of each
    // message.
    SetWindowLongPtrW(Wnd(), GWL_USERDATA, LONG_PTR(&fRecord));
    // SetWindowLongPtrW returns the previous procedure, which RecordingProc needs for passing
    // messages on.
    fRecord.Old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Wnd(), GWL_WNDPROC, LONG_PTR(&RecordingProc)));
  }
  void DestroyHandle() override {
    if (fUnhook && HandleAllocated()) {
      fLog.push_back("hook-remove");
      // Restoring the old procedure first means that the WM_DESTROY caused by the base call no
      // longer reaches RecordingProc.
      SetWindowLongPtrW(Wnd(), GWL_WNDPROC, LONG_PTR(fRecord.Old));
    }
    fLog.push_back("destroy-handle");
    TForm::DestroyHandle();
    fLog.push_back(std::string("after-destroy:") + (IsWindow(HookedWnd) ? "window" : "no-window"));
  }

 private:
  TLog& fLog;
  bool fUnhook;
  THookRecord fRecord;
};

TEST_F(FormLifeTest, TheHookIsAskedForTheMinimumSizeAfterCreateHandleAndSeesTheWindowDestroyed) {
  auto* form = MakeForm<THookedForm>(log, false);
  form->OnDestroy = [&](TObject*) { log.push_back("ondestroy"); };
  // The size question must come after CreateHandle is done; asked from within TForm::CreateHandle
  // it would miss the hook, which is installed later.
  EXPECT_EQ(log, (TLog{"hook-install", "hook:getminmaxinfo"}));
  log.clear();
  form->Free();
  EXPECT_EQ(log, (TLog{"ondestroy", "destroy-handle", "hook:destroy:valid", "after-destroy:no-window"}));
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(FormLifeTest, AHookRemovedInDestroyHandleHearsNothingMore) {
  auto* form = MakeForm<THookedForm>(log, true);
  log.clear();
  form->Free();
  // Unlike the test above there is no hook:destroy:valid, as the procedure was taken out before
  // the window went.
  EXPECT_EQ(log, (TLog{"hook-remove", "destroy-handle", "after-destroy:no-window"}));
}

TEST_F(FormLifeTest, RecreatingTheHandleKeepsBoundsCaptionAndVisibilityAndHooksAgain) {
  auto* form = MakeForm<THookedForm>(log, true);
  // Set after the first window has already asked, so the minimum found at the end comes from the
  // question put for the new window.
  form->Record().Answer.ptMinTrackSize = {300, 200};
  form->SetBounds(TRect{50, 60, 450, 360});
  form->SetCaption(u"Lumetrix");
  form->Show();
  const HWND before = form->Wnd();
  log.clear();
  form->SetBorderStyle(TFmxFormBorderStyle::None);  // a new frame needs a new window
  EXPECT_EQ(log, (TLog{"hook-remove", "destroy-handle", "after-destroy:no-window", "hook-install", "hook:getminmaxinfo"}));
  EXPECT_NE(form->Wnd(), before);
  EXPECT_FALSE(form->FormState().Contains(TFmxFormState::Recreating));
  EXPECT_EQ(form->Bounds(), (TRect{50, 60, 450, 360}));
  THeadlessWindow& w = Window(*form);
  EXPECT_EQ(w.Bounds(), form->Bounds());
  EXPECT_EQ(w.Params().Caption, u"Lumetrix");
  EXPECT_FALSE(w.Params().SystemFrame);
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.MinimumSize(), (TSize{300, 200}));
}

TEST_F(FormLifeTest, WindowParamsFollowBorderAndFormStyle) {
  struct TCase {
    TFmxFormBorderStyle Border;
    TFormStyle Style;
    bool SystemFrame, Resizable, Popup, StayOnTop;
  };
  // Border None has no system frame and yet counts as resizable; Single and ToolWindow are the
  // fixed ones.
  const TCase cases[] = {
      {TFmxFormBorderStyle::Sizeable, TFormStyle::Normal, true, true, false, false},
      {TFmxFormBorderStyle::Single, TFormStyle::Normal, true, false, false, false},
      {TFmxFormBorderStyle::None, TFormStyle::Normal, false, true, false, false},
      {TFmxFormBorderStyle::ToolWindow, TFormStyle::StayOnTop, true, false, false, true},
      {TFmxFormBorderStyle::SizeToolWin, TFormStyle::Popup, true, true, true, false},
  };
  for (const TCase& c : cases) {
    auto* form = MakeForm();
    form->SetBorderStyle(c.Border);
    form->SetFormStyle(c.Style);
    // The window is looked up after both setters, as a changed border style replaces it.
    const TWindowParams& p = Window(*form).Params();
    EXPECT_EQ(p.SystemFrame, c.SystemFrame) << int(c.Border);
    EXPECT_EQ(p.Resizable, c.Resizable) << int(c.Border);
    EXPECT_EQ(p.Popup, c.Popup) << int(c.Style);
    EXPECT_EQ(p.StayOnTop, c.StayOnTop) << int(c.Style);
    form->Free();
  }
}

TEST_F(FormLifeTest, ABorderStyleSetInTheDesignMakesTheWindowOnceAtTheEndOfLoading) {
  class TFramelessForm : public THookedForm {
   public:
    using THookedForm::THookedForm;

   protected:
    void DesignForm() override {
      // Three changes in a row: if each made a window at once, the hook would be installed four
      // times instead of twice.
      SetBorderStyle(TFmxFormBorderStyle::None);
      SetBorderStyle(TFmxFormBorderStyle::Single);
      SetBorderStyle(TFmxFormBorderStyle::None);
    }
  };
  auto* form = MakeForm<TFramelessForm>(log, true);
  // Made with the default frame, then once more at Loaded with the designed one.
  EXPECT_EQ(std::count(log.begin(), log.end(), "hook-install"), 2);
  EXPECT_FALSE(Window(*form).Params().SystemFrame);
}

// --- Closing -------------------------------------------------------------------------------------

TEST_F(FormLifeTest, CloseAsksCloseQueryThenOnCloseAndFollowsTheAction) {
  struct TCase {
    const char* Name;
    bool CanClose;
    TCloseAction Action;
    bool VisibleAfter;
    TWindowState StateAfter;
    bool FreedAfterQueue;
  };
  const TCase cases[] = {
      {"refused", false, caHide, true, TWindowState::wsNormal, false},
      {"none", true, caNone, true, TWindowState::wsNormal, false},
      {"hide", true, caHide, false, TWindowState::wsNormal, false},
      {"minimize", true, caMinimize, true, TWindowState::wsMinimized, false},
      {"free", true, caFree, true, TWindowState::wsNormal, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* form = MakeForm();
    form->Show();
    log.clear();
    form->OnCloseQuery = [&](TObject*, bool& canClose) {
      log.push_back("query");
      canClose = c.CanClose;
    };
    form->OnClose = [&](TObject*, TCloseAction& action) {
      // The action is logged before it is overwritten, so close:1 shows the default offered to the
      // handler, the same in each case that gets this far.
      log.push_back(std::string("close:") + std::to_string(int(action)));
      action = c.Action;
    };
    TWeak<TCommonCustomForm> weak(form);
    form->Close();
    // A refused query stops the close, so OnClose does not run.
    const TLog expected = c.CanClose ? TLog{"query", "close:1"} : TLog{"query"};
    EXPECT_EQ(log, expected);
    ASSERT_NE(weak.Get(), nullptr);  // never freed at once: the handler's caller may still use it
    EXPECT_EQ(form->Visible(), c.VisibleAfter);
    EXPECT_EQ(form->WindowState(), c.StateAfter);
    // caFree just marks the form as released; until the queue is drained it is alive and still
    // visible.
    EXPECT_EQ(form->FormState().Contains(TFmxFormState::Released), c.FreedAfterQueue);
    DrainQueue();
    EXPECT_EQ(weak.Get() == nullptr, c.FreedAfterQueue);
    // Forms that survived their close are freed here, so that the next case starts without them.
    if (TCommonCustomForm* f = weak.Get()) f->Free();
  }
}

TEST_F(FormLifeTest, ClosingTheMainFormTerminatesTheApplication) {
  auto* main = MakeForm();
  auto* other = MakeForm();
  Application->SetMainForm(main);
  main->Show();
  other->Show();
  // The other form closes first, to show that the application goes on while the main form is open.
  other->Close();
  EXPECT_FALSE(Application->Terminated());
  Window(*main).UserClose();  // the window's close button
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(FormLifeTest, WmCloseThroughTheChainClosesTheForm) {
  auto* form = MakeForm();
  form->Show();
  // SendMessageW returns after the message was handled, so the result can be checked without
  // running the loop. With no OnClose handler the form is hidden.
  SendMessageW(form->Wnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form->Visible());
}

// --- Modal running -------------------------------------------------------------------------------

class TButtonForm : public TForm {
 public:
  using TForm::TForm;
  TRectangle* Ok = nullptr;

 protected:
  void DesignForm() override {
    SetClientSize(200, 100);
    Ok = new TRectangle(this);
    Ok->SetName(u"btnOk");
    Ok->SetParent(this);
    Ok->SetBounds(10, 10, 80, 30);
    // The click just stores the result; the loop in ShowModal sees it and ends.
    Ok->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  }
};

TEST_F(FormLifeTest, ShowModalRunsTheLoopUntilAButtonSetsTheResult) {
  auto* form = MakeForm<TButtonForm>();
  bool modalWhileRunning = false;
  TThread::ForceQueue([&] {
    modalWhileRunning = form->FormState().Contains(TFmxFormState::Modal) && form->Visible();
    ClickAt(*form, *form->Ok);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(modalWhileRunning);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->FormState().Contains(TFmxFormState::Modal));
  // The result outlasts the modal run, so a caller can still read it when the Modal flag is gone.
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(FormLifeTest, AModalCloseRefusedByCloseQueryKeepsTheLoopRunning) {
  auto* form = MakeForm<TButtonForm>();
  int queries = 0;
  // The first query gives 1 > 1, which is false and refuses; the second gives 2 > 1, which is
  // true.
  form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
  TThread::ForceQueue([&] {
    Window(*form).UserClose();  // Close on a modal form: mrCancel, refused once
    // Queued from inside the first step so that it runs after the loop has dealt with the refusal,
    // which should put the result back to mrNone.
    TThread::ForceQueue([&] {
      EXPECT_EQ(form->ModalResult(), mrNone);
      form->SetModalResult(mrAbort);
    });
  });
  EXPECT_EQ(form->ShowModal(), mrAbort);
  // One query for the window's close and one for mrAbort: a result set by the program is asked
  // about too.
  EXPECT_EQ(queries, 2);
}

TEST_F(FormLifeTest, ShowModalOfAVisibleFormIsRefused) {
  auto* form = MakeForm();
  form->Show();
  EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}

TEST_F(FormLifeTest, ShowModalEndsWhenTheApplicationTerminates) {
  auto* form = MakeForm();
  TThread::ForceQueue([] { Application->Terminate(); });
  // No result is set here, so mrCancel comes from the end of the loop itself.
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

// --- Position at the first show ------------------------------------------------------------------

TEST_F(FormLifeTest, PositionCentresOnItsTargetInsideTheWorkArea) {
  TDisplay primary{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1};
  // The work areas are smaller than the displays: 40 rows are lost at the bottom of the first and
  // 30 at the top of the second. Forms placed near these strips show the fitting.
  TDisplay right{1, false, {1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, 1};
  struct TCase {
    const char* Name;
    TFormPosition Position;
    TRect MainBounds;   // empty: no main form
    TRect OwnerBounds;  // empty: owned by the application
    TRect Designed;
    TRect Expected;
  };
  const TRect none{};
  // Centring uses the display's full bounds, then the result is moved into the work area. Screen:
  // (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. At height 1070 the form would span 5..1075;
  // it is too tall for 1040, so its top goes to 0. Near the panel, the centre 990 gives 840..1140,
  // moved up to 740..1040. On the right display, the centre (3100, 50) gives 2900..3300 and
  // -100..200, moved to 2800..3200 and 30..330.
  const TCase cases[] = {
      {"designed", TFormPosition::Designed, none, none, {5, 7, 405, 307}, {5, 7, 405, 307}},
      {"default keeps the place", TFormPosition::DefaultPosOnly, none, none, {5, 7, 405, 307}, {5, 7, 405, 307}},
      {"screen", TFormPosition::ScreenCenter, none, none, {0, 0, 400, 300}, {760, 390, 1160, 690}},
      {"screen, taller than the work area", TFormPosition::ScreenCenter, none, none, {0, 0, 400, 1070},
       {760, 0, 1160, 1070}},
      {"desktop", TFormPosition::DesktopCenter, none, none, {0, 0, 400, 300}, {1400, 390, 1800, 690}},
      {"main form", TFormPosition::MainFormCenter, {100, 100, 500, 500}, none, {0, 0, 200, 100},
       {200, 250, 400, 350}},
      {"main form near the panel", TFormPosition::MainFormCenter, {100, 900, 500, 1080}, none, {0, 0, 200, 300},
       {200, 740, 400, 1040}},
      {"main form on the right display", TFormPosition::MainFormCenter, {3000, 0, 3200, 100}, none,
       {0, 0, 400, 300}, {2800, 30, 3200, 330}},
      {"no main form: the screen", TFormPosition::MainFormCenter, none, none, {0, 0, 400, 300},
       {760, 390, 1160, 690}},
      {"owner", TFormPosition::OwnerFormCenter, {100, 100, 500, 500}, {1000, 100, 1400, 300}, {0, 0, 200, 100},
       {1100, 150, 1300, 250}},
      {"no owner form: the main form", TFormPosition::OwnerFormCenter, {100, 100, 500, 500}, none,
       {0, 0, 200, 100}, {200, 250, 400, 350}},
  };
  // Together the two displays span 3200 x 1080, so the desktop case starts at (3200 - 400) / 2 =
  // 1400.
  Headless().SetDisplays({primary, right});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A main form set by one case must not be found by the next, since some cases test that there
    // is none.
    Application.Destroy();
    TCommonCustomForm* owner = nullptr;
    if (!c.MainBounds.IsEmpty()) {
      auto* main = MakeForm();
      // Designed keeps the first show from moving this form off the bounds it is given next.
      main->SetPosition(TFormPosition::Designed);
      main->SetBounds(c.MainBounds);
      main->Show();
      Application->SetMainForm(main);
    }
    if (!c.OwnerBounds.IsEmpty()) {
      owner = MakeForm();
      owner->SetPosition(TFormPosition::Designed);
      owner->SetBounds(c.OwnerBounds);
      owner->Show();
    }
    TCommonCustomForm* form = owner ? Create<TForm>(owner) : MakeForm();
    form->SetBounds(c.Designed);
    form->SetPosition(c.Position);
    form->Show();
    EXPECT_EQ(form->Bounds(), c.Expected);
    EXPECT_EQ(Window(*form).Bounds(), c.Expected);
    // Only the first show places the form.
    form->Hide();
    form->SetBounds(TRect{1, 2, 3, 4});
    form->Show();
    EXPECT_EQ(form->Bounds(), (TRect{1, 2, 3, 4}));
  }
}

// --- Bounds, scale and minimum size --------------------------------------------------------------

TEST_F(FormLifeTest, BoundsFromTheWindowGiveTheClientSizeAtTheScaleAndRealign) {
  TDisplay hiDpi{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5f};
  Headless().SetDisplays({hiDpi});
  auto* form = MakeForm();
  EXPECT_EQ(form->Scale(), 1.5f);
  EXPECT_EQ(form->SceneScale(), 1.5f);
  auto* client = new TRectangle(form);
  client->SetParent(form);
  client->SetAlign(TAlignLayout::Client);
  int resizes = 0;
  form->OnResize = [&](TObject*) { ++resizes; };
  // 600 x 300 pixels at scale 1.5 are 400 x 200 units; the bounds stay in pixels, while the client
  // size is in units.
  Window(*form).UserSetBounds(TRect{30, 60, 30 + 600, 60 + 300});
  EXPECT_EQ(form->Bounds(), (TRect{30, 60, 630, 360}));
  EXPECT_EQ(form->ClientSize(), (TSizeF{400, 200}));
  EXPECT_EQ(client->Size(), (TSizeF{400, 200}));
  EXPECT_EQ(resizes, 1);
  // Left moves from 30 to 40 with the size unchanged, so the count of OnResize calls must stay at
  // one.
  Window(*form).UserSetBounds(TRect{40, 60, 40 + 600, 60 + 300});  // a move
  EXPECT_EQ(resizes, 1);
  RECT r;
  ASSERT_TRUE(GetWindowRect(form->Wnd(), &r));
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right, 640);
  // Client units to screen pixels: the window's corner plus the point at the scale.
  EXPECT_EQ(form->ClientToScreen({10, 20}), (TPointF{55, 90}));
  EXPECT_EQ(form->ScreenToClient({55, 90}), (TPointF{10, 20}));

  form->SetClientSize(365, 656);
  // 365 * 1.5 = 547.5 rounds up to 548, and 656 * 1.5 = 984. Working the width back from the
  // pixels would give about 365.33.
  EXPECT_EQ(form->Bounds(), (TRect{40, 60, 40 + 548, 60 + 984}));
  EXPECT_EQ(form->ClientWidth(), 365);  // as set, not as the pixels round
  EXPECT_EQ(Window(*form).Bounds(), form->Bounds());
}

TEST_F(FormLifeTest, ASizePastTheDesktopIsFittedAndTheWindowKeepsTheFormsSize) {
  // The headless desktop is one display of 1920 x 1080; a frame of 32767 x 32767 would take 4 GiB.
  constexpr int kW = 1920, kH = 1080;
  struct TCase {
    const char* Name;
    std::function<void(TCommonCustomForm&)> Resize;
    TSize Expected;
  };
  // Sizes are cut to 1920 x 1080 and do not go below zero. In the damaged file, -100..50000 is
  // 50100 wide and becomes 1920, and -100..-300 is -200 high and becomes 0. At scale 2 a client
  // size of 20000 x 20 is 40000 x 40 pixels, which becomes 1920 x 40.
  const TCase cases[] = {
      {"bounds set by the program", [](TCommonCustomForm& f) { f.SetBounds(10, 20, 40000, 40); }, {kW, 40}},
      {"bounds from a damaged settings file",
       [](TCommonCustomForm& f) { f.SetBounds(TRect{-100, -100, 50000, -300}); },
       {kW, 0}},
      {"a negative size", [](TCommonCustomForm& f) { f.SetBounds(TRect{50, 50, 10, 20}); }, {0, 0}},
      {"a client size", [](TCommonCustomForm& f) { f.SetClientSize(45000, 30); }, {kW, 30}},
      {"a client size at scale 2",
       [](TCommonCustomForm& f) {
         Window(f).UserSetScale(2);
         f.SetClientSize(20000, 20);
       },
       {kW, 40}},
      {"the window sized from outside",
       [](TCommonCustomForm& f) { Window(f).UserSetBounds({0, 0, 40000, 40}); },
       {kW, 40}},
      {"sized from outside to the most X allows",
       [](TCommonCustomForm& f) { Window(f).UserSetBounds({0, 0, 32767, 32767}); },
       {kW, kH}},
      {"a hook's SetWindowPos",
       [](TCommonCustomForm& f) { SetWindowPos(f.Wnd(), nullptr, 0, 0, 40000, 40, SWP_NOZORDER | SWP_NOACTIVATE); },
       {kW, 40}},
      {"the desktop's size itself", [](TCommonCustomForm& f) { f.SetBounds(0, 0, kW, kH); }, {kW, kH}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* form = MakeForm();
    form->Show();
    // Lets the first show and its messages finish at the normal size, so the resize meets a form
    // that is already running.
    Application->ProcessMessages();
    c.Resize(*form);
    EXPECT_EQ((TSize{form->Width(), form->Height()}), c.Expected);
    EXPECT_EQ(Window(*form).Bounds(), form->Bounds()) << "the window has the form's size";
    RECT r{};
    ASSERT_TRUE(GetWindowRect(form->Wnd(), &r));
    EXPECT_EQ(r.right - r.left, c.Expected.cx);
    // The half pixel allows for the rounding between units and pixels.
    EXPECT_LE(form->ClientWidth() * form->Scale(), float(kW) + 0.5f);
    // The loop paints the fitted form without a failure.
    Application->ProcessMessages();
    EXPECT_TRUE(Headless().MessageBoxes().empty());
    // The frame buffer has the fitted size, not the one asked for.
    EXPECT_EQ(form->Frame().Width(), c.Expected.cx);
    EXPECT_EQ(form->Frame().Height(), c.Expected.cy);
    form->Free();
  }
}

TEST_F(FormLifeTest, TheLargestWindowSpansEveryDisplayAndFollowsThemAsTheyChange) {
  TDisplay left = THeadlessPlatform::DefaultDisplay();
  TDisplay right = left;
  right.Index = 1;
  right.Primary = false;
  // Placed directly to the right of the first: the widths 1920 and 1280 add up to 3200, and the
  // greater height, 1080, counts.
  right.Bounds = right.WorkArea = {1920, 0, 3200, 1024};
  right.Name = {};
  Headless().SetDisplays({left, right});
  EXPECT_EQ(MaxWindowSize(), (TSize{3200, 1080}));
  auto* form = MakeForm();
  form->Show();
  Window(*form).UserSetBounds({0, 0, 32767, 32767});
  EXPECT_EQ(form->Bounds(), (TRect{0, 0, 3200, 1080})) << "a window may lie across both displays";
  EXPECT_EQ(form->Frame().Width(), 3200);

  // A display taken away: the next size from outside fits the smaller desktop.
  Headless().SetDisplays({left});
  EXPECT_EQ(MaxWindowSize(), (TSize{1920, 1080}));
  Window(*form).UserSetBounds({0, 0, 32767, 32767});
  EXPECT_EQ(form->Bounds(), (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(form->Frame().Width(), 1920);
  form->Free();
}

TEST_F(FormLifeTest, MinimumSizeComesFromWmGetMinMaxInfoAtEveryScale) {
  // The framework's rule: the design minimum in units times the window's scale.
  struct THook {
    // A static function, because a WNDPROC is a plain function pointer and cannot carry captured
    // state.
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_GETMINMAXINFO) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        // Zero on arrival shows that the minimum read later comes from this procedure.
        EXPECT_EQ(mmi->ptMinTrackSize.x, 0);
        const float scale = WinWindowScale(hwnd);
        mmi->ptMinTrackSize.x = LONG(std::lround(365 * scale));
        mmi->ptMinTrackSize.y = LONG(std::lround(365 * scale));
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
  };
  class TMinForm : public TForm {
   public:
    using TForm::TForm;
    void CreateHandle() override {
      TForm::CreateHandle();
      SetWindowLongPtrW(Wnd(), GWL_WNDPROC, LONG_PTR(&THook::Proc));
    }
  };
  auto* form = MakeForm<TMinForm>();
  THeadlessWindow& w = Window(*form);
  EXPECT_EQ(w.MinimumSize(), (TSize{365, 365}));
  // 100 x 100 asked for from outside is raised to the minimum of 365 x 365.
  w.UserSetBounds(TRect{0, 0, 100, 100});
  EXPECT_EQ(form->Bounds(), (TRect{0, 0, 365, 365}));
  w.UserSetScale(1.5f);
  // 365 * 1.5 = 547.5, which lround takes to 548; the new value shows that the window asks again
  // when its scale changes.
  EXPECT_EQ(w.MinimumSize(), (TSize{548, 548}));
  EXPECT_EQ(form->Scale(), 1.5f);
}

TEST_F(FormLifeTest, WindowStateGoesToTheWindowAndComesBackFromIt) {
  auto* form = MakeForm();
  form->SetWindowState(TWindowState::wsMaximized);
  EXPECT_EQ(Window(*form).WindowState(), TWindowState::wsMaximized);
  EXPECT_TRUE(IsZoomed(form->Wnd()));
  Window(*form).UserSetState(TWindowState::wsMinimized);
  EXPECT_EQ(form->WindowState(), TWindowState::wsMinimized);
  EXPECT_TRUE(IsIconic(form->Wnd()));
  // Having gone from maximized to minimized, the handle must not report both.
  EXPECT_FALSE(IsZoomed(form->Wnd()));
}

// --- Activation, focus and text input ------------------------------------------------------------

class TFieldProbe : public TControl {
 public:
  // The tests use needsText to tell an edit from a button: it decides whether focusing the control
  // turns on the window's text input.
  TFieldProbe(TComponent* owner, bool needsText) : TControl(owner), fNeedsText(needsText) { SetCanFocus(true); }
  bool NeedsTextInput() const override { return fNeedsText; }

 private:
  bool fNeedsText;
};

TEST_F(FormLifeTest, ActivationSendsWmActivateBeforeTheEventsAndFocusesTheActiveControl) {
  auto* first = MakeForm<THookedForm>(log, true);
  auto* second = MakeForm<THookedForm>(log, true);
  auto* field = new TFieldProbe(first, false);
  field->SetParent(first);
  first->SetActiveControl(field);
  for (auto* f : {first, second}) {
    // The handlers below capture this by value, as they run after the loop's variables are gone.
    const std::string name = f == first ? "first" : "second";
    f->OnActivate = [this, name](TObject*) { log.push_back("activate:" + name); };
    f->OnDeactivate = [this, name](TObject*) { log.push_back("deactivate:" + name); };
  }
  log.clear();
  first->Show();
  EXPECT_EQ(log, (TLog{"hook:active", "activate:first"}));
  EXPECT_TRUE(first->Active());
  EXPECT_EQ(first->Focused(), field);
  EXPECT_EQ(Screen->ActiveForm(), first);
  log.clear();
  second->Show();
  // The hook hears WM_ACTIVATE before the form's own event, and the first form is done with losing
  // the keyboard before the second gains it.
  EXPECT_EQ(log, (TLog{"hook:inactive", "deactivate:first", "hook:active", "activate:second"}));
  EXPECT_EQ(Screen->ActiveForm(), second);
  EXPECT_EQ(first->Focused(), field);  // losing the keyboard keeps the focus
  log.clear();
  second->HandleActivate(true);  // silent when nothing changes
  EXPECT_TRUE(log.empty());
  second->Hide();
  EXPECT_EQ(log, (TLog{"hook:inactive", "deactivate:second"}));
  // The first form is still visible but does not become active by itself.
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
}

TEST_F(FormLifeTest, TheFocusChangeStepRunsBeforeOnFocusChanged) {
  class TStepForm : public TForm {
   public:
    TStepForm(TComponent* owner, TLog& log) : TForm(owner), fLog(log) {}

   protected:
    // OnFocusChanged still fires although the base method is not called, so it is not raised from
    // inside this step.
    void DoFocusChanged() override { fLog.push_back("step"); }

   private:
    TLog& fLog;
  };
  auto* form = MakeForm<TStepForm>(log);
  form->OnFocusChanged = [&](TObject*) { log.push_back("event"); };
  auto* field = new TFieldProbe(form, false);
  field->SetParent(form);
  field->SetFocus();
  EXPECT_EQ(log, (TLog{"step", "event"}));
}

TEST_F(FormLifeTest, TextInputIsOnOnlyWhileAnActiveFormFocusesAControlThatNeedsIt) {
  auto* form = MakeForm();
  auto* edit = new TFieldProbe(form, true);
  edit->SetParent(form);
  auto* button = new TFieldProbe(form, false);
  button->SetParent(form);
  THeadlessWindow& w = Window(*form);
  edit->SetFocus();
  EXPECT_FALSE(w.TextInput()) << "the form is not active";
  form->Show();
  EXPECT_TRUE(form->Active());
  EXPECT_TRUE(w.TextInput());
  button->SetFocus();
  EXPECT_FALSE(w.TextInput());
  edit->SetFocus();
  EXPECT_TRUE(w.TextInput());
  // Losing activation turns text input off but leaves the focus, so regaining it needs no new
  // SetFocus.
  form->HandleActivate(false);
  EXPECT_FALSE(w.TextInput());
  form->HandleActivate(true);
  EXPECT_TRUE(w.TextInput());
  edit->SetVisible(false);  // the focus leaves the hidden control
  EXPECT_FALSE(w.TextInput());
}

TEST_F(FormLifeTest, AfterAModalFormTheFormThatWasActiveHasTheKeyboardAndItsFocusAgain) {
  struct TCase {
    const char* Name;
    std::function<void(TCommonCustomForm&)> End;
  };
  const TCase cases[] = {
      {"a result set", [](TCommonCustomForm& modal) { modal.SetModalResult(mrOk); }},
      {"the window closed", [](TCommonCustomForm& modal) { Window(modal).UserClose(); }},
      {"freed while it runs", [](TCommonCustomForm& modal) { modal.Release(); }},
  };
  auto* main = MakeForm();
  auto* edit = new TFieldProbe(main, true);
  edit->SetParent(main);
  main->SetActiveControl(edit);
  main->Show();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* modal = MakeForm();
    bool modalHadTheKeyboard = false;
    TThread::ForceQueue([&] {
      modalHadTheKeyboard = Screen->ActiveForm() == modal && !Window(*main).TextInput();
      c.End(*modal);
    });
    // After this call the pointer may refer to a freed form, as in the Release case, so it is not
    // used again.
    modal->ShowModal();
    EXPECT_TRUE(modalHadTheKeyboard);
    EXPECT_EQ(Screen->ActiveForm(), main);
    EXPECT_EQ(main->Focused(), edit);
    EXPECT_TRUE(Window(*main).TextInput()) << "typing reaches the edit again";
  }
}

TEST_F(FormLifeTest, TheFormSeesKeysBeforeTheFocusedControl) {
  auto* form = MakeForm();
  auto* field = new TFieldProbe(form, false);
  field->SetParent(form);
  field->SetFocus();
  field->OnKeyDown = [&](TObject*, Word&, Char&, TShiftState) { log.push_back("control"); };
  form->OnKeyDown = [&](TObject*, Word& key, Char& ch, TShiftState) {
    log.push_back("form");
    // Setting both values to zero swallows the key. So A logs form and control, while F1 logs form
    // alone.
    if (key == vk::F1) {
      key = 0;
      ch = 0;
    }
  };
  form->HandleKeyDown(vk::A, u'a', {});
  form->HandleKeyDown(vk::F1, 0, {});
  EXPECT_EQ(log, (TLog{"form", "control", "form"}));
}

// --- Painting ------------------------------------------------------------------------------------

TEST_F(FormLifeTest, PaintAndPresentHandsTheFrameAndItsDirtyPixelsToTheWindow) {
  TDisplay hiDpi{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 2};
  Headless().SetDisplays({hiDpi});
  auto* form = MakeForm();
  form->SetClientSize(100, 50);
  auto* box = new TRectangle(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 20, 10);
  box->Fill().SetColor(0xFFFF0000u);
  THeadlessWindow& w = Window(*form);
  form->PaintAndPresent();
  EXPECT_EQ(w.Presents(), 0) << "a hidden form is not presented";
  form->Show();
  form->PaintAndPresent();
  ASSERT_EQ(w.Presents(), 1);
  EXPECT_EQ(w.LastFrame().Width(), 200);
  EXPECT_EQ(w.LastDirty(), (std::vector<TRect>{{0, 0, 200, 100}}));
  // The box covers 10..30 by 10..20 units, which at scale 2 is 20..60 by 20..40 pixels, and (40,
  // 30) is its middle.
  EXPECT_EQ(w.LastFrame().Pixel(40, 30), 0xFFFF0000u);
  form->PaintAndPresent();
  EXPECT_EQ(w.Presents(), 1) << "nothing changed";
  box->Repaint();
  form->PaintAndPresent();
  ASSERT_EQ(w.Presents(), 2);
  ASSERT_EQ(w.LastDirty().size(), 1u);
  const TRect d = w.LastDirty()[0];
  // The dirty rectangle must cover the box, 20..60 across, and may be somewhat larger, but not as
  // wide as the frame.
  EXPECT_LE(d.Left, 20);
  EXPECT_GE(d.Right, 60);
  EXPECT_LT(d.Width(), 200);
  // An exposed window needs its picture again, so the next paint presents the full frame even
  // though no control changed.
  form->HandleExposed();
  form->PaintAndPresent();
  EXPECT_EQ(w.LastDirty(), (std::vector<TRect>{{0, 0, 200, 100}}));
}

TEST_F(FormLifeTest, HintSlotsAreWeakWhereTheyMustBe) {
  auto* form = MakeForm();
  auto* c = new TRectangle(form);
  form->SetLastHinted(c);
  EXPECT_EQ(form->LastHinted(), c);
  // The slot does not keep the control alive and reads null once the control is freed, so no
  // dangling pointer is left in it.
  c->Free();
  EXPECT_EQ(form->LastHinted(), nullptr);
  THint* hint = Create<THint>(form->Handle());
  form->SetSharedHint(hint);
  EXPECT_EQ(form->SharedHint(), hint);
}

}  // namespace
}  // namespace fmx::test
