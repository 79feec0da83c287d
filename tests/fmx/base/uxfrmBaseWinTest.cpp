// The framework forms' window hook: the custom frame's hit-test zones, the system frame it takes
// over and its maximised inset, the minimum tracking size, the composition frame on activation,
// the released form, settings and DPI changes reaching the form, the UI Automation answer without
// a provider, a form being destroyed, and installing and removing the hook.
#include "fmx/base/uxfrmBase.Win.h"

#include <gtest/gtest.h>

#include <string>

#include "fmx/base/uTifmxAppearance.Win.h"
#include "fmx/base/uTifmxUIAutomation.h"
#include "tests/fmx/base/HookTestSupport.h"
#include "tests/support/ErrorText.h"

namespace fmxbase::test {
namespace {

using namespace fmx;

using FormHookTest = THookTest;

// --- Hit-test zones --------------------------------------------------------------------------------

struct THitCase {
  int X, Y;  // window pixels from the top-left corner
  // The hit-test code the window must answer for this point, sent through the hook as
  // WM_NCHITTEST.
  LRESULT Zone;
  const char* What;
};

// Probes each point in turn. The checks are EXPECTs, so one wrong zone does not hide the ones
// after it, and the message names the point and the scale it failed at.
void CheckZones(THookedForm& form, const std::vector<THitCase>& cases) {
  for (const THitCase& c : cases)
    EXPECT_EQ(form.HitTestAt(c.X, c.Y), c.Zone) << c.What << " at " << c.X << "," << c.Y << " scale " << form.Scale();
}

// The points come in pairs on both sides of a border, so a limit that is off by one pixel fails.
// The window is 400 by 300 pixels: x = 389 is 400 - 389 = 11 pixels from the right and still in
// the 12-pixel corner, while x = 388 is 12 away and belongs to the top edge.
TEST_F(FormHookTest, HitTestZonesAtScaleOne) {
  THookedForm* form = HookedForm();
  // The right and bottom points in the table are counted from this size, so a different design
  // size has to stop the test here instead of failing case by case.
  ASSERT_EQ(form->Bounds(), (TRect{100, 200, 500, 500}));
  // Edges 8 pixels wide, corners 12.
  CheckZones(*form, {
                        {10, 5, HTTOPLEFT, "5 from the top, 10 from the left"},
                        {20, 5, HTTOP, "5 from the top, 20 from the left"},
                        {0, 0, HTTOPLEFT, "the corner pixel"},
                        {11, 11, HTTOPLEFT, "the corner's inner end"},
                        {12, 5, HTTOP, "past the corner along the top"},
                        {5, 12, HTLEFT, "past the corner down the left"},
                        {389, 3, HTTOPRIGHT, "11 from the right"},
                        {388, 3, HTTOP, "12 from the right"},
                        {0, 299, HTBOTTOMLEFT, "bottom left"},
                        {399, 299, HTBOTTOMRIGHT, "bottom right"},
                        {395, 289, HTBOTTOMRIGHT, "11 from the bottom near the right"},
                        {395, 288, HTRIGHT, "12 from the bottom near the right"},
                        {7, 150, HTLEFT, "the left edge's inner pixel"},
                        {8, 150, HTCLIENT, "just inside the left edge"},
                        {393, 150, HTRIGHT, "7 from the right"},
                        {392, 150, HTCLIENT, "8 from the right"},
                        {200, 293, HTBOTTOM, "7 from the bottom"},
                        {200, 292, HTCLIENT, "8 from the bottom"},
                        {200, 8, HTCAPTION, "the header below the top edge"},
                        {200, 63, HTCAPTION, "the header's last row"},
                        {60, 30, HTCLIENT, "the label on the header"},
                        {200, 70, HTCLIENT, "below the header"},
                        {200, 150, HTCLIENT, "a bare part of the window"},
                    });
}

// The same limits multiplied by 1.5: the edge goes from 8 to 12 pixels, the corner from 12 to 18,
// and the header's last row from 63 to 95 (64 * 1.5 - 1). The points are still window pixels, so x
// = 583 is 600 - 583 = 17 from the right and in the corner, and x = 582 is 18 away and outside it.
TEST_F(FormHookTest, HitTestZonesAtScaleOneAndAHalf) {
  THookedForm* form = HookedForm(1.5f);
  // 400 by 300 design units at scale 1.5 give 600 by 450 pixels, which the distances from the
  // right and the bottom rely on.
  ASSERT_EQ(form->Bounds().Width(), 600);
  ASSERT_EQ(form->Bounds().Height(), 450);
  // Edges 12 pixels wide, corners 18.
  CheckZones(*form, {
                        {17, 5, HTTOPLEFT, "17 from the left"},
                        {18, 5, HTTOP, "18 from the left"},
                        {5, 17, HTTOPLEFT, "17 from the top"},
                        {5, 18, HTLEFT, "18 from the top"},
                        {300, 11, HTTOP, "11 from the top"},
                        {11, 200, HTLEFT, "11 from the left"},
                        {12, 200, HTCLIENT, "12 from the left"},
                        {589, 200, HTRIGHT, "11 from the right"},
                        {588, 200, HTCLIENT, "12 from the right"},
                        {300, 439, HTBOTTOM, "11 from the bottom"},
                        {300, 438, HTCLIENT, "12 from the bottom"},
                        {583, 449, HTBOTTOMRIGHT, "17 from the right at the bottom"},
                        {582, 449, HTBOTTOM, "18 from the right at the bottom"},
                        {583, 3, HTTOPRIGHT, "17 from the right at the top"},
                        {3, 440, HTBOTTOMLEFT, "bottom left"},
                        {300, 12, HTCAPTION, "the header below the top edge"},
                        {300, 95, HTCAPTION, "the header's last row"},
                        {90, 45, HTCLIENT, "the label on the header"},
                        {300, 100, HTCLIENT, "below the header"},
                    });
}

// Counts how often the window procedure behind the hook gets WM_NCHITTEST. That tells an HTCLIENT
// given by the default from a zone answered by the hook, which the answer alone cannot do.
TEST_F(FormHookTest, WithoutTheCustomFrameTheDefaultAnswersHitTests) {
  THookedForm* form = HookedForm();
  form->CustomFrame = false;
  for (auto [x, y] : {std::pair{0, 0}, {200, 30}, {399, 150}}) EXPECT_EQ(form->HitTestAt(x, y), HTCLIENT) << x << "," << y;
  EXPECT_EQ(PassedOn(form->Wnd(), WM_NCHITTEST), 3);
  // With it, the default answers only where no zone does.
  form->CustomFrame = true;
  // The corner and the header are answered by the hook itself. Only the bare point at (200, 150)
  // reaches the default, so the count goes from 3 to 4.
  form->HitTestAt(0, 0);
  form->HitTestAt(200, 30);
  form->HitTestAt(200, 150);
  EXPECT_EQ(PassedOn(form->Wnd(), WM_NCHITTEST), 4);
}

// --- The system frame ------------------------------------------------------------------------------

// A form asks for the frame of its border style; the custom frame then takes it over at once, so
// the window system draws none (the header drags and the edges size instead), while a form
// without the custom frame keeps the system's.
TEST_F(FormHookTest, TheCustomFrameTakesTheSystemFrameOverAndOnlyIt) {
  // Corner is the answer at (0, 0): a sizing zone when the hook draws the frame's behaviour
  // itself, and HTCLIENT when the question goes to the default procedure.
  const struct {
    TFmxFormBorderStyle Border;
    bool CustomFrame, SystemFrame;
    LRESULT Corner;
  } cases[] = {
      {TFmxFormBorderStyle::Sizeable, true, false, HTTOPLEFT},
      {TFmxFormBorderStyle::Single, true, false, HTTOPLEFT},
      {TFmxFormBorderStyle::Sizeable, false, true, HTCLIENT},
      {TFmxFormBorderStyle::Single, false, true, HTCLIENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Border)) + (c.CustomFrame ? " custom frame" : " system frame"));
    THookedForm* form = HookedForm();
    // Set before the border style changes, because the new window is hooked during that change and
    // the hook decides then whether to take the frame over.
    form->CustomFrame = c.CustomFrame;
    form->SetBorderStyle(c.Border);  // a new window, hooked again
    // Params holds what the form requested for the window, and the next check reads what the
    // window has now. With the custom frame the two differ: requested, then taken away by the
    // hook.
    EXPECT_TRUE(Window(*form).Params().SystemFrame) << "the form asks for the frame of its border style";
    EXPECT_EQ(WinWindowHasSystemFrame(form->Wnd()), c.SystemFrame);
    EXPECT_EQ(form->HitTestAt(0, 0), c.Corner);
    // Sized by the user, the window keeps what it has.
    Window(*form).UserSetBounds({100, 200, 600, 700});
    EXPECT_EQ(WinWindowHasSystemFrame(form->Wnd()), c.SystemFrame);
    form->Free();
  }
}

// --- The maximised inset -----------------------------------------------------------------------

// The client rectangle the hook makes of a proposed window rectangle of (0, 0, 1000, 800).
struct TCalcResult {
  // What the message returned; 0 in the cases that the hook handles itself.
  LRESULT Answer;
  RECT Client;
};
// The first rectangle goes both ways: it holds the proposed window rectangle when the message is
// sent and the client rectangle when it returns. With wParam FALSE the message expects a plain
// RECT at lParam, and since rgrc[0] is the first member, the same pointer serves both forms.
TCalcResult CalcSize(THookedForm& form, WPARAM wParam) {
  NCCALCSIZE_PARAMS params;
  params.rgrc[0] = {0, 0, 1000, 800};
  const LRESULT answer = SendMessageW(form.Wnd(), WM_NCCALCSIZE, wParam, reinterpret_cast<LPARAM>(&params));
  return {answer, params.rgrc[0]};
}

// Compares the client area of a restored and a maximised window. The inset applies only to the
// maximised one and grows with the scale, so at 1.5 the proposed (0, 0, 1000, 800) becomes (12,
// 12, 988, 788).
TEST_F(FormHookTest, AMaximisedCustomFrameKeepsItsClientInsideTheScreenAtItsScale) {
  for (float scale : {1.f, 1.5f}) {
    SCOPED_TRACE(scale);
    THookedForm* form = HookedForm(scale);
    // 8 pixels at scale 1, and 8 * 1.5 = 12 at scale 1.5, the same as the edge width in the hit
    // tests.
    const int inset = scale == 1 ? 8 : 12;
    const HWND wnd = form->Wnd();

    TCalcResult normal = CalcSize(*form, TRUE);
    EXPECT_EQ(normal.Answer, 0);
    EXPECT_EQ((TRect{normal.Client.left, normal.Client.top, normal.Client.right, normal.Client.bottom}),
              (TRect{0, 0, 1000, 800}))
        << "the whole window is client";
    EXPECT_EQ(PassedOn(wnd, WM_NCCALCSIZE), 0);

    // Maximised by the window manager over the work area.
    Window(*form).UserSetState(TWindowState::wsMaximized);
    // The state is set before the bounds, so that the client area is calculated for these bounds
    // while the window already counts as maximised.
    const TRect area = Screen->PrimaryDisplay().WorkArea;
    Window(*form).UserSetBounds(area);
    RECT client;
    ASSERT_TRUE(GetClientRect(wnd, &client));
    // The inset is taken from both sides, hence twice from the width and twice from the height.
    EXPECT_EQ(client.right, area.Width() - 2 * inset);
    EXPECT_EQ(client.bottom, area.Height() - 2 * inset);
    const TCalcResult zoomed = CalcSize(*form, TRUE);
    EXPECT_EQ(zoomed.Answer, 0);
    EXPECT_EQ((TRect{zoomed.Client.left, zoomed.Client.top, zoomed.Client.right, zoomed.Client.bottom}),
              (TRect{inset, inset, 1000 - inset, 800 - inset}));
    EXPECT_EQ(PassedOn(wnd, WM_NCCALCSIZE), 0);

    // wParam 0 (no rectangles to make) and a window without the custom frame: the default.
    const TCalcResult noRects = CalcSize(*form, FALSE);
    EXPECT_EQ(noRects.Client.left, 0);
    form->CustomFrame = false;
    const TCalcResult plain = CalcSize(*form, TRUE);
    EXPECT_EQ(plain.Client.left, 0);
    // One for the message with wParam 0 and one for the form without the custom frame. The earlier
    // calculations, including those caused by maximising, were all answered by the hook.
    EXPECT_EQ(PassedOn(wnd, WM_NCCALCSIZE), 2);
    form->Free();
  }
}

// --- Minimum size ----------------------------------------------------------------------------------

TEST_F(FormHookTest, TheMinimumSizeIsTheDesignUnitsAtTheWindowsScale) {
  // 365 units at scale 1.5 are 547.5 pixels and must become 548: with 547 the client area would be
  // only about 364.7 units, below what the design needs.
  const struct {
    float Scale;
    int Pixels;
  } cases[] = {{1, 365}, {1.5f, 548}, {2, 730}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scale);
    THookedForm* form = HookedForm(c.Scale);
    EXPECT_EQ(Window(*form).MinimumSize(), (TSize{c.Pixels, c.Pixels}));
    // The user cannot make it smaller, so the design keeps its 365 units.
    Window(*form).UserSetBounds({100, 200, 300, 300});
    // The user asked for 200 by 100 pixels. The size is raised to the minimum by moving the right
    // and bottom sides, while the top-left corner stays at (100, 200).
    EXPECT_EQ(form->Bounds(), (TRect{100, 200, 100 + c.Pixels, 200 + c.Pixels}));
    EXPECT_GE(form->ClientWidth(), 365.f);
    EXPECT_GE(form->ClientHeight(), 365.f);
    EXPECT_EQ(PassedOn(form->Wnd(), WM_GETMINMAXINFO), 0) << "the default is not asked";
    form->Free();
  }
}

// The minimum is kept in units and turned into pixels when the window asks, so after the scale
// change the 365 pixels of scale 1 are not left behind.
TEST_F(FormHookTest, TheMinimumFollowsTheWindowToAnotherScale) {
  THookedForm* form = HookedForm();
  Window(*form).UserSetScale(1.5f);
  EXPECT_EQ(Window(*form).MinimumSize(), (TSize{548, 548}));
}

TEST_F(FormHookTest, AFormWithoutAMinimumGivesNone) {
  // As a popup form answers.
  THookedForm* form = HookedForm();
  form->MinimumUnits = {0, 0};
  MINMAXINFO info;
  // Filled with something other than zero, so the zeros below can only have been written while the
  // message was handled.
  info.ptMinTrackSize = {100, 100};
  EXPECT_EQ(SendMessageW(form->Wnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  EXPECT_EQ(info.ptMinTrackSize.y, 0);
}

// --- Activation ------------------------------------------------------------------------------------

TEST_F(FormHookTest, ActivationExtendsTheCompositionFrameOnePixelIntoTheTop) {
  THookedForm* form = HookedForm();
  const HWND wnd = form->Wnd();
  form->Show();
  ASSERT_TRUE(form->Active());
  EXPECT_EQ(PassedOn(wnd, WM_ACTIVATE), 1);
  EXPECT_EQ(WinWindowExtendFrameCount(wnd), 1);
  const MARGINS m = WinWindowMargins(wnd);
  EXPECT_EQ(m.cxLeftWidth, 0);
  EXPECT_EQ(m.cxRightWidth, 0);
  EXPECT_EQ(m.cyTopHeight, 1);
  EXPECT_EQ(m.cyBottomHeight, 0);
  // Deactivation passes the same way.
  form->HandleActivate(false);
  // Deactivation extends the frame as well, so the second count also becomes 2.
  EXPECT_EQ(PassedOn(wnd, WM_ACTIVATE), 2);
  EXPECT_EQ(WinWindowExtendFrameCount(wnd), 2);

  // Without the custom frame there is nothing to extend.
  form->CustomFrame = false;
  form->HandleActivate(true);
  EXPECT_EQ(PassedOn(wnd, WM_ACTIVATE), 3);
  // The message was passed on a third time, but the extension count stays at 2 because that step
  // depends on the custom frame.
  EXPECT_EQ(WinWindowExtendFrameCount(wnd), 2);
}

TEST_F(FormHookTest, AReleasedFormIsNotActivatedAgain) {
  THookedForm* form = HookedForm();
  const HWND wnd = form->Wnd();
  // Release defers the destruction to the queue, so the window still exists and can get messages
  // until the queue is drained below.
  form->Release();
  // The activation is swallowed: it is answered with 0, the default never sees it and the frame is
  // not extended.
  EXPECT_EQ(SendMessageW(wnd, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0), 0);
  EXPECT_EQ(PassedOn(wnd, WM_ACTIVATE), 0);
  EXPECT_EQ(WinWindowExtendFrameCount(wnd), 0);
  // Its deactivation still passes.
  SendMessageW(wnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  EXPECT_EQ(PassedOn(wnd, WM_ACTIVATE), 1);
  // Runs the deferred destruction; after it no window may be left.
  DrainQueue();
  EXPECT_EQ(WinWindowCount(), 0);
}

// --- Settings and DPI ------------------------------------------------------------------------------

TEST_F(FormHookTest, AWorkAreaChangeReachesTheFormAndThenTheDefault) {
  THookedForm* form = HookedForm();
  form->HandleWorkAreaChanged();
  EXPECT_EQ(form->WorkAreaChanges, 1);
  EXPECT_EQ(PassedOn(form->Wnd(), WM_SETTINGCHANGE), 1);

  // Makes the form's handler raise after it has counted the call, so the count reaches 2 although
  // the call fails.
  form->FailWorkArea = true;
  // The exception must come out at the caller and not be lost in the window procedure, and the
  // default procedure must still have had its turn.
  EXPECT_EQ(ErrorText<Exception>([&] { form->HandleWorkAreaChanged(); }), u"The work area cannot be read");
  EXPECT_EQ(form->WorkAreaChanges, 2);
  EXPECT_EQ(PassedOn(form->Wnd(), WM_SETTINGCHANGE), 2) << "the default runs also when the form raised";
}

TEST_F(FormHookTest, AnAnimationSettingChangeDropsTheCachedAnswer) {
  THookedForm* form = HookedForm();
  Headless().SetClientAreaAnimation(true);
  // This first question fills the cache with true, which the next one returns even though the
  // setting has been switched off.
  EXPECT_TRUE(ClientAreaAnimationEnabled());
  Headless().SetClientAreaAnimation(false);
  EXPECT_TRUE(ClientAreaAnimationEnabled()) << "cached";
  // Taken as a starting value, so that the checks below count only the queries made after the
  // message.
  const int queries = Headless().ClientAreaAnimationQueries();

  SendMessageW(form->Wnd(), WM_SETTINGCHANGE, SPI_SETCLIENTAREAANIMATION, 0);
  EXPECT_FALSE(ClientAreaAnimationEnabled());
  // Exactly one new query: the message emptied the cache and the question on the line above filled
  // it again.
  EXPECT_EQ(Headless().ClientAreaAnimationQueries(), queries + 1);
  EXPECT_EQ(form->WorkAreaChanges, 0);
  EXPECT_EQ(PassedOn(form->Wnd(), WM_SETTINGCHANGE), 1);
  // Other settings only pass on.
  SendMessageW(form->Wnd(), WM_SETTINGCHANGE, 0x0068, 0);
  EXPECT_EQ(form->WorkAreaChanges, 0);
  EXPECT_EQ(Headless().ClientAreaAnimationQueries(), queries + 1);
  EXPECT_EQ(PassedOn(form->Wnd(), WM_SETTINGCHANGE), 2);
}

// 1.5 times 96 DPI is 144. The window grows from 400 by 300 to 600 by 450 pixels with its top-left
// corner fixed, giving (100, 200, 700, 650), and the client size in units remains 400 by 300.
TEST_F(FormHookTest, ANewScaleReachesTheFormAndTheWindowKeepsItsSizeInUnits) {
  THookedForm* form = HookedForm();
  ASSERT_EQ(form->Bounds(), (TRect{100, 200, 500, 500}));
  Window(*form).UserSetScale(1.5f);
  EXPECT_EQ(form->Dpis, (std::vector<int>{144}));
  EXPECT_EQ(form->Bounds(), (TRect{100, 200, 700, 650}));
  EXPECT_EQ(Window(*form).Bounds(), form->Bounds());
  EXPECT_EQ(form->ClientSize(), (TSizeF{400, 300}));
  EXPECT_EQ(PassedOn(form->Wnd(), WM_DPICHANGED), 0);

  // The high word is the DPI; one that is not the window's changes nothing.
  EXPECT_EQ(SendMessageW(form->Wnd(), WM_DPICHANGED, MAKEWPARAM(96, 120), 0), 0);
  EXPECT_EQ(form->Dpis, (std::vector<int>{144, 120}));
  EXPECT_EQ(form->Bounds(), (TRect{100, 200, 700, 650}));
}

// --- UI Automation ---------------------------------------------------------------------------------

// The providers themselves are tested with the client; here only what the hook answers when
// there is no provider to give.
TEST_F(FormHookTest, NoProviderIsAnsweredWhileSwitchedOffOrForAnotherObject) {
  THookedForm* form = HookedForm();
  const HWND wnd = form->Wnd();
  UIAutomationEnabled = false;
  EXPECT_EQ(SendMessageW(wnd, WM_GETOBJECT, 0, UiaRootObjectId), 0);
  UIAutomationEnabled = true;
  // Automation is on here, but the object asked for is not UiaRootObjectId, so there is still
  // nothing to give.
  EXPECT_EQ(SendMessageW(wnd, WM_GETOBJECT, 0, -4), 0);
  // The switch is shared by the whole process, so it is turned off again before the remaining
  // checks.
  UIAutomationEnabled = false;
  // Both requests were answered with 0 by the hook itself and did not reach the default.
  EXPECT_EQ(PassedOn(wnd, WM_GETOBJECT), 0);
  EXPECT_FALSE(HookContextOf(wnd)->AccessibilityInterface()) << "no provider is made";
}

// --- A form being destroyed ------------------------------------------------------------------------

TEST_F(FormHookTest, AFormBeingDestroyedIsNotAskedAndEveryMessagePassesOn) {
  THookedForm* form = HookedForm();
  const HWND wnd = form->Wnd();
  // Marks the form as being destroyed while the object and its window still exist. From here the
  // hook must not call into the form, whose derived parts may be gone by the time a message
  // arrives in a real destruction.
  form->Destroying();
  // The corner would give HTTOPLEFT on a living form; HTCLIENT is the default's answer.
  EXPECT_EQ(form->HitTestAt(0, 0), HTCLIENT);
  MINMAXINFO info;
  SendMessageW(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  SendMessageW(wnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_EQ(form->WorkAreaChanges, 0);
  // Sent by hand, so the window itself lives on and can still take the message after it.
  SendMessageW(wnd, WM_NCDESTROY, 0, 0);
  SendMessageW(wnd, WM_USER, 0, 0);
  // Exactly once each: a count of 0 would mean the hook kept the message, and 2 that it was
  // forwarded twice.
  for (UINT msg : {WM_NCHITTEST, WM_GETMINMAXINFO, WM_SETTINGCHANGE, WM_NCDESTROY, WM_USER})
    EXPECT_EQ(PassedOn(wnd, msg), 1) << msg;
  form->Free();
}

TEST_F(FormHookTest, OtherMessagesPassOn) {
  THookedForm* form = HookedForm();
  const HWND wnd = form->Wnd();
  for (UINT msg : {WM_USER, WM_NCDESTROY, WM_PAINT}) {
    SendMessageW(wnd, msg, 0, 0);
    EXPECT_EQ(PassedOn(wnd, msg), 1) << msg;
  }
  form->Free();
  // The counts are kept by handle and can still be read when the window is gone.
  EXPECT_EQ(PassedOn(wnd, WM_DESTROY), 1) << "after the hook was removed";
}

// --- Installing and removing -----------------------------------------------------------------------

TEST_F(FormHookTest, InstallAndRemoveRestoreTheChainAndFreeTheContext) {
  THookedForm* form = HookedForm();
  const HWND wnd = form->Wnd();
  EXPECT_TRUE(form->Installed);
  TifmxPlatformHookContext* context = HookContextOf(wnd);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->UserContext()->ImplementingObject(), form);
  // The window's procedure is no longer the recording one, so the hook stands in front of it.
  EXPECT_NE(GetWindowLongPtrW(wnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
  // The frame was recalculated once at installing, the window left where it was.
  EXPECT_EQ(WinWindowFrameChangedCount(wnd), 1);
  // The recalculation at installing sent WM_NCCALCSIZE, which the hook answered without the
  // default.
  EXPECT_EQ(PassedOn(wnd, WM_NCCALCSIZE), 0);
  EXPECT_EQ(form->Bounds(), (TRect{100, 200, 500, 500}));

  // Removing must undo everything that installing changed: the window procedure, the user data and
  // the context. The second call finds no hook and returns false.
  EXPECT_TRUE(RemoveFormHook(form->Handle()));
  EXPECT_EQ(GetWindowLongPtrW(wnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&RecordingProc));
  EXPECT_EQ(GetWindowLongPtrW(wnd, GWL_USERDATA), 0);
  EXPECT_EQ(HookContextOf(wnd), nullptr);
  EXPECT_FALSE(RemoveFormHook(form->Handle()));
  EXPECT_EQ(form->HitTestAt(0, 0), HTCLIENT) << "the window answers as before the hook";

  // Again, for a form without the custom frame: no frame recalculation.
  form->CustomFrame = false;
  EXPECT_TRUE(InstallFormHook(form->Handle(), form));
  // Still the 1 from the first installation.
  EXPECT_EQ(WinWindowFrameChangedCount(wnd), 1);
  // No window is no error, just nothing to remove, even while the form's own window is hooked.
  EXPECT_FALSE(RemoveFormHook(nullptr));
}

// The hook belongs to a window and not to the form, so each new window needs its own. The zone at
// the corner shows that the new hook also works and is not merely present.
TEST_F(FormHookTest, ARecreatedWindowIsHookedAgain) {
  THookedForm* form = HookedForm();
  const HWND old = form->Wnd();
  form->SetBorderStyle(TFmxFormBorderStyle::Single);
  ASSERT_NE(form->Wnd(), old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_TRUE(HookContextOf(form->Wnd()));
  EXPECT_EQ(form->HitTestAt(0, 0), HTTOPLEFT);
}

}  // namespace
}  // namespace fmxbase::test
