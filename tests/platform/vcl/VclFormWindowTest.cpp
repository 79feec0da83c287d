// The VCL layer's real windows on the headless platform: a shown form is a window of the Win32
// model in one stacking order with the others, its window's client carries keys, mouse and
// activation to the controls, painting presents the form's pixels, the keyboard focus sends
// WM_KILLFOCUS and WM_SETFOCUS in their place among the focus messages, device contexts draw on
// the window outside painting, anchors follow the parent's size, and popup windows stand apart
// from their parent and close on a press elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysThreads.h"
#include "platform/vcl/VclFormWindow.h"

namespace vcl {
namespace {

// The windows of the stacking list, topmost first.
std::vector<HWND> WindowStacking() {
  std::vector<HWND> windows;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND wnd, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// A VCL colour as the frame's pixels give it.
fmx::TAlphaColor FrameColor(TColor color) {
  const TColor c = ColorToRGB(color);
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

class TWindowLog;

// A windowed control that logs what reaches it: the focus messages (with the window that wParam
// names), keys, characters, mouse messages in its client coordinates and the wheel.
class TWindowProbe : public TWinControl {
 public:
  TWindowProbe(TWinControl* parent, const char* name, TWindowLog& log, TRect bounds);
  void Dispatch(TMessage& message) override;
  int Inset = 0;  // a frame of this width on every side
  bool TakesWheel = false;

 protected:
  void WMNCCalcSize(TMessage& message) override {
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam);
    p->rgrc[0].left += Inset;
    p->rgrc[0].top += Inset;
    p->rgrc[0].right -= Inset;
    p->rgrc[0].bottom -= Inset;
  }
  bool DoMouseWheel(TShiftState, int, TPoint) override { return TakesWheel; }

 private:
  TWindowLog& fLog;
};

// The log the probes and the form write to, with the names of the windows they know.
class TWindowLog {
 public:
  void Add(const std::string& line) { fLines.push_back(line); }
  std::vector<std::string> Take() {
    std::vector<std::string> lines;
    lines.swap(fLines);
    return lines;
  }
  void Know(TWinControl* control, const std::string& name) { fNames.push_back({control, name}); }
  std::string NameOf(WPARAM wnd) const {
    if (wnd == 0) return "0";
    for (const auto& [control, name] : fNames)
      if (control->HandleAllocated() && reinterpret_cast<WPARAM>(control->Handle()) == wnd) return name;
    return "?";
  }

 private:
  std::vector<std::string> fLines;
  std::vector<std::pair<TWinControl*, std::string>> fNames;
};

TWindowProbe::TWindowProbe(TWinControl* parent, const char* name, TWindowLog& log, TRect bounds)
    : TWinControl(parent), fLog(log) {
  SetName(AsciiToString(name));
  SetParent(parent);
  SetBoundsRect(bounds);
  SetTabStop(true);
  log.Know(this, name);
}

void TWindowProbe::Dispatch(TMessage& m) {
  const std::string me = ToUtf8(Name());
  auto point = [&] { return std::to_string(GET_X_LPARAM(m.LParam)) + "," + std::to_string(GET_Y_LPARAM(m.LParam)); };
  switch (m.Msg) {
    case WM_SETFOCUS:
      fLog.Add("setfocus " + me + " from " + fLog.NameOf(m.WParam));
      break;
    case WM_KILLFOCUS:
      fLog.Add("killfocus " + me + " to " + fLog.NameOf(m.WParam));
      break;
    case CM_ENTER:
      fLog.Add("enter " + me);
      break;
    case CM_EXIT:
      fLog.Add("exit " + me);
      break;
    case WM_KEYDOWN:
      fLog.Add("keydown " + me + " " + std::to_string(m.WParam));
      break;
    case WM_KEYUP:
      fLog.Add("keyup " + me + " " + std::to_string(m.WParam));
      break;
    case WM_CHAR:
      fLog.Add("char " + me + " " + std::to_string(m.WParam));
      break;
    case WM_LBUTTONDOWN:
      fLog.Add("down " + me + " " + point());
      break;
    case WM_LBUTTONDBLCLK:
      fLog.Add("dblclk " + me + " " + point());
      break;
    case WM_LBUTTONUP:
      fLog.Add("up " + me + " " + point());
      break;
    case WM_MOUSEMOVE:
      fLog.Add("move " + me + " " + point());
      break;
    case WM_MOUSEWHEEL:
      fLog.Add("wheel " + me + " " + std::to_string(std::int16_t(HIWORD(m.WParam))) + " at " + point());
      break;
    case CM_MOUSEENTER:
      if (m.LParam == 0) fLog.Add("mouseenter " + me);
      break;
    case CM_MOUSELEAVE:
      if (m.LParam == 0) fLog.Add("mouseleave " + me);
      break;
    default:
      break;
  }
  TWinControl::Dispatch(m);
}

// A form that logs its own focus messages and activation.
class TWindowLogForm : public TForm {
 public:
  TWindowLogForm(TWindowLog& log, TRect bounds) : TForm(nullptr), fLog(log) {
    SetName(u"form");
    SetBoundsRect(bounds);
    log.Know(this, "form");
    OnActivate = [this](TObject*) { fLog.Add("activate"); };
    OnDeactivate = [this](TObject*) { fLog.Add("deactivate"); };
  }
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_SETFOCUS) fLog.Add("setfocus form from " + fLog.NameOf(m.WParam));
    if (m.Msg == WM_KILLFOCUS) fLog.Add("killfocus form to " + fLog.NameOf(m.WParam));
    if (m.Msg == WM_MOUSEWHEEL) fLog.Add("wheel form " + std::to_string(std::int16_t(HIWORD(m.WParam))));
    TForm::Dispatch(m);
  }
  void SetModal(bool modal) { SetFormState(modal ? TFormState{fsModal} : TFormState{}); }

 private:
  TWindowLog& fLog;
};

// A popup window as a combo's drop-down: its Parent is the combo, its window WS_POPUP.
class TWindowPopup : public TWinControl {
 public:
  using TWinControl::TWinControl;

 protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  }
};

class VclFormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<fmx::THeadlessPlatform>();
    fPlatform = platform.get();
    fmx::SetPlatform(std::move(platform));
  }
  void TearDown() override {
    for (const TWeak<TCustomForm>& form : fForms)
      if (TCustomForm* f = form.Get()) f->Free();
    Drain();
    fmx::SetPlatform(nullptr);
  }

  TWindowLogForm* MakeForm(TRect bounds = Rect(100, 50, 400, 250)) { return MakeForm(bounds, log); }
  TWindowLogForm* MakeForm(TRect bounds, TWindowLog& formLog) {
    auto* form = Create<TWindowLogForm>(formLog, bounds);
    fForms.emplace_back(form);
    return form;
  }
  // Runs the main-thread queue, where the paints wait.
  static void Drain() {
    while (CheckSynchronize(0)) {
    }
  }
  static fmx::THeadlessWindow& Window(const TWinControl& control) {
    return dynamic_cast<fmx::THeadlessWindow&>(control.FormWindow()->Window());
  }
  static fmx::IWindowClient& Client(const TWinControl& control) { return *control.FormWindow(); }

  fmx::THeadlessPlatform* fPlatform = nullptr;
  std::vector<TWeak<TCustomForm>> fForms;
  TWindowLog log;
};

// --- The window --------------------------------------------------------------------------------

TEST_F(VclFormWindowTest, AShownFormIsAWindowOfTheWin32ModelInTheStackingOrder) {
  TWindowLogForm* form = MakeForm(Rect(100, 50, 400, 250));
  form->SetCaption(u"Probe");
  auto* a = Create<TWindowProbe>(form, "A", log, Rect(10, 10, 60, 40));
  EXPECT_FALSE(form->Showing());
  EXPECT_TRUE(WindowStacking().empty());

  form->Show();
  ASSERT_TRUE(form->Showing());
  const HWND wnd = form->Handle();
  EXPECT_TRUE(IsWindow(wnd));
  EXPECT_TRUE(IsWindowVisible(wnd));
  RECT r;
  ASSERT_TRUE(GetWindowRect(wnd, &r));
  EXPECT_EQ((fmx::TRect{r.left, r.top, r.right, r.bottom}), (fmx::TRect{100, 50, 400, 250}));
  const fmx::TWindowParams& params = Window(*form).Params();
  EXPECT_EQ(params.Caption, u"Probe");
  EXPECT_FALSE(params.Popup);
  // Shown means active: the platform's keyboard and the VCL screen's active form.
  EXPECT_TRUE(form->Active());
  EXPECT_EQ(fPlatform->ActiveWindow(), &Window(*form));
  EXPECT_EQ(Screen().ActiveForm(), form);
  // A child's handle is a token that the Win32 model does not know.
  EXPECT_FALSE(IsWindow(a->Handle()));
  EXPECT_TRUE(a->Showing());
  EXPECT_EQ(WindowStacking(), std::vector<HWND>{wnd});

  TWindowLogForm* second = MakeForm(Rect(0, 0, 100, 100));
  second->Show();
  EXPECT_EQ(WindowStacking(), (std::vector<HWND>{second->Handle(), wnd}));
  EXPECT_FALSE(form->Active());
  form->BringToFront();
  EXPECT_EQ(WindowStacking(), (std::vector<HWND>{wnd, second->Handle()}));
  EXPECT_EQ(Screen().ActiveForm(), form);

  // The window follows the form's bounds and caption, and the form the window's bounds.
  form->SetBounds(10, 20, 200, 100);
  EXPECT_EQ(Window(*form).Bounds(), (fmx::TRect{10, 20, 210, 120}));
  form->SetCaption(u"Renamed");
  EXPECT_EQ(Window(*form).Params().Caption, u"Renamed");
  Window(*form).UserSetBounds({30, 40, 330, 240});
  EXPECT_EQ(form->BoundsRect(), Rect(30, 40, 330, 240));
  EXPECT_EQ(a->ClientToScreen({0, 0}), (TPoint{40, 50}));

  form->Hide();
  EXPECT_FALSE(form->Showing());
  EXPECT_FALSE(a->Showing());
  EXPECT_FALSE(IsWindowVisible(wnd));
  EXPECT_FALSE(form->Active());
  EXPECT_EQ(WindowStacking(), std::vector<HWND>{second->Handle()});
  // From its first Show the window follows Visible.
  form->SetVisible(true);
  EXPECT_TRUE(form->Showing());
}

TEST_F(VclFormWindowTest, TheBorderAndFormStylesShapeTheWindow) {
  const struct {
    TFormBorderStyle Border;
    TFormStyle Style;
    bool SystemFrame, Resizable, StayOnTop;
  } cases[] = {
      {bsSizeable, fsNormal, true, true, false}, {bsSingle, fsNormal, true, false, false},
      {bsDialog, fsNormal, true, false, false},  {bsSizeToolWin, fsNormal, true, true, false},
      {bsNone, fsNormal, false, false, false},   {bsSizeable, fsStayOnTop, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Border) << " " << int(c.Style));
    TWindowLogForm* form = MakeForm();
    form->SetBorderStyle(c.Border);
    form->SetFormStyle(c.Style);
    form->Show();
    const fmx::TWindowParams& params = Window(*form).Params();
    EXPECT_EQ(params.SystemFrame, c.SystemFrame);
    EXPECT_EQ(params.Resizable, c.Resizable);
    EXPECT_EQ(params.StayOnTop, c.StayOnTop);
    EXPECT_EQ((GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.StayOnTop);
    form->Free();
  }

  // A new style re-creates a shown window: a new record, on screen and with the keyboard again.
  TWindowLogForm* form = MakeForm();
  auto* a = Create<TWindowProbe>(form, "A", log, Rect(10, 10, 60, 40));
  form->Show();
  const HWND before = form->Handle();
  log.Take();
  form->SetFormStyle(fsStayOnTop);
  EXPECT_NE(form->Handle(), before);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_TRUE(form->Showing());
  EXPECT_TRUE(form->Active());
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"killfocus A to 0", "deactivate", "setfocus A from 0", "activate"}));
  EXPECT_TRUE(Window(*form).Params().StayOnTop);
}

TEST_F(VclFormWindowTest, ClosingDoesWhatOnCloseAsks) {
  const struct {
    TCloseAction Action;
    bool Showing, Freed;
    fmx::TWindowState State;
  } cases[] = {
      {caHide, false, false, fmx::TWindowState::wsNormal},
      {caNone, true, false, fmx::TWindowState::wsNormal},
      {caMinimize, true, false, fmx::TWindowState::wsMinimized},
      {caFree, false, true, fmx::TWindowState::wsNormal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Action));
    TWindowLogForm* form = MakeForm();
    form->OnClose = [&](TObject*, TCloseAction& action) { action = c.Action; };
    form->Show();
    TWeak<TCustomForm> alive(form);
    Window(*form).UserClose();  // the close button: the window asks its client
    ASSERT_TRUE(alive.Get());   // freed from the queue, not inside the close
    EXPECT_EQ(form->Showing(), c.Showing);
    EXPECT_EQ(Window(*form).WindowState(), c.State);
    Drain();
    EXPECT_EQ(alive.Get() == nullptr, c.Freed);
    if (alive.Get()) form->Free();
  }
}

// --- Input through the window's client ---------------------------------------------------------

TEST_F(VclFormWindowTest, KeysAndTextReachTheFocusedControl) {
  TWindowLogForm* form = MakeForm();
  Create<TWindowProbe>(form, "A", log, Rect(10, 10, 60, 40));
  Create<TWindowProbe>(form, "B", log, Rect(70, 10, 120, 40));
  form->Show();  // the first tab stop takes the focus
  log.Take();
  const struct {
    const char* What;
    bool Down;
    Word Key;
    Char KeyChar;
    std::vector<std::string> Log;
  } steps[] = {
      {"a letter: the key, then its character", true, 'X', u'x', {"keydown A 88", "char A 120"}},
      {"text input alone", true, 0, u'\u00E9', {"char A 233"}},
      {"the key goes up", false, 'X', 0, {"keyup A 88"}},
      {"Tab is the form's: no key, no character",
       true,
       VK_TAB,
       9,
       {"exit A", "killfocus A to B", "setfocus B from A", "enter B"}},
      {"Enter's character comes once", true, VK_RETURN, 13, {"keydown B 13", "char B 13"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    if (s.Down)
      Client(*form).HandleKeyDown(s.Key, s.KeyChar, {});
    else
      Client(*form).HandleKeyUp(s.Key, s.KeyChar, {});
    EXPECT_EQ(log.Take(), s.Log);
  }
}

TEST_F(VclFormWindowTest, TheMouseReachesTheControlUnderIt) {
  TWindowLogForm* form = MakeForm(Rect(100, 50, 400, 250));
  auto* a = Create<TWindowProbe>(form, "A", log, Rect(10, 10, 60, 40));
  a->Inset = 2;
  a->RecreateWnd();
  form->Show();
  log.Take();
  fmx::IWindowClient& client = Client(*form);
  // Client units are the window's pixels at scale 1; A's client starts at (12, 12).
  client.HandleMouseMove({}, {15, 16});
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"mouseenter A", "move A 3,4"}));
  client.HandleMouseDown(fmx::TMouseButton::mbLeft, {ssLeft}, {20, 20});
  client.HandleMouseUp(fmx::TMouseButton::mbLeft, {}, {20, 20});
  // The second press soon after and near by is a double click; a third starts again.
  client.HandleMouseDown(fmx::TMouseButton::mbLeft, {ssLeft}, {21, 20});
  client.HandleMouseDown(fmx::TMouseButton::mbLeft, {ssLeft}, {21, 20});
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"down A 8,8", "up A 8,8", "dblclk A 9,8", "down A 9,8"}));
  fPlatform->Advance(fPlatform->Metrics().DoubleClickTimeMs + 1);
  client.HandleMouseDown(fmx::TMouseButton::mbLeft, {ssLeft}, {21, 20});
  EXPECT_EQ(log.Take(), std::vector<std::string>{"down A 9,8"});

  // The wheel goes to the focused control with the point on the screen; one that does not take
  // it passes it to its parent.
  client.HandleMouseWheel({}, -120, {200, 100});
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"wheel A -120 at 300,150", "wheel form -120"}));
  a->TakesWheel = true;
  client.HandleMouseWheel({}, 240, {200, 100});
  EXPECT_EQ(log.Take(), std::vector<std::string>{"wheel A 240 at 300,150"});

  client.HandleMouseMove({}, {15, 16});
  client.HandleMouseLeave();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"move A 3,4", "mouseleave A"}));

  // At scale 2 a unit is two pixels.
  Window(*form).UserSetScale(2);
  fPlatform->Advance(fPlatform->Metrics().DoubleClickTimeMs + 1);
  client.HandleMouseDown(fmx::TMouseButton::mbLeft, {ssLeft}, {10, 10});
  EXPECT_EQ(log.Take(), std::vector<std::string>{"down A 8,8"});
}

// --- Painting ----------------------------------------------------------------------------------

TEST_F(VclFormWindowTest, PaintingPresentsTheFormsPixelsOnceForWhatWasInvalidated) {
  TWindowLogForm* form = MakeForm(Rect(0, 0, 60, 40));
  auto* box = Create<TWindowProbe>(form, "box", log, Rect(10, 10, 30, 20));
  box->SetColor(clRed);
  form->Show();
  fmx::THeadlessWindow& window = Window(*form);
  EXPECT_EQ(window.Presents(), 0);  // painted from the queue
  Drain();
  ASSERT_EQ(window.Presents(), 1);
  EXPECT_EQ(window.LastDirty(), std::vector<fmx::TRect>{(fmx::TRect{0, 0, 60, 40})});
  EXPECT_EQ(window.LastFrame().Pixel(15, 15), FrameColor(clRed));
  EXPECT_EQ(window.LastFrame().Pixel(2, 2), FrameColor(clBtnFace));

  // Only what changed is painted again, once for all the changes.
  box->SetColor(clBlue);
  box->Invalidate();
  form->Invalidate();  // holds the box's
  box->Invalidate();
  EXPECT_EQ(form->FormWindow()->UpdateRects(), std::vector<TRect>{Rect(0, 0, 60, 40)});
  Drain();
  EXPECT_EQ(window.Presents(), 2);
  box->SetColor(clGreen);
  box->SetColor(clBlue);
  EXPECT_EQ(form->FormWindow()->UpdateRects(), std::vector<TRect>{Rect(10, 10, 30, 20)});
  Drain();
  EXPECT_EQ(window.Presents(), 3);
  EXPECT_EQ(window.LastDirty(), std::vector<fmx::TRect>{(fmx::TRect{10, 10, 30, 20})});
  EXPECT_EQ(window.LastFrame().Pixel(15, 15), FrameColor(clBlue));

  // A move paints the place it leaves and the place it takes.
  box->SetLeft(40);
  Drain();
  EXPECT_EQ(window.Presents(), 4);
  EXPECT_EQ(window.LastDirty(), (std::vector<fmx::TRect>{{10, 10, 30, 20}, {40, 10, 60, 20}}));
  EXPECT_EQ(window.LastFrame().Pixel(15, 15), FrameColor(clBtnFace));
  EXPECT_EQ(window.LastFrame().Pixel(45, 15), FrameColor(clBlue));

  // A hidden window is not painted; shown or exposed it is painted whole.
  form->Hide();
  box->Invalidate();
  Drain();
  EXPECT_EQ(window.Presents(), 4);
  form->Show();
  Drain();
  EXPECT_EQ(window.Presents(), 5);
  EXPECT_EQ(window.LastDirty(), std::vector<fmx::TRect>{(fmx::TRect{0, 0, 60, 40})});
  Client(*form).HandleExposed();
  Drain();
  EXPECT_EQ(window.Presents(), 6);
  EXPECT_EQ(window.LastDirty(), std::vector<fmx::TRect>{(fmx::TRect{0, 0, 60, 40})});

  // A new size paints a new frame whole.
  form->SetBounds(0, 0, 80, 50);
  Drain();
  EXPECT_EQ(window.LastFrame().Width(), 80);
  EXPECT_EQ(window.LastFrame().Height(), 50);
  EXPECT_EQ(window.LastFrame().Pixel(70, 45), FrameColor(clBtnFace));
}

TEST_F(VclFormWindowTest, AWindowPastTheDesktopIsFittedAndItsFrameHoldsNoMore) {
  // The headless desktop is one display of 1920 x 1080.
  TWindowLogForm* form = MakeForm(Rect(0, 0, 60, 40));
  form->Show();
  fmx::THeadlessWindow& window = Window(*form);

  // Sized from outside to the most X allows: the window goes back within the desktop.
  window.UserSetBounds({0, 0, 32767, 32767});
  EXPECT_EQ(window.Bounds(), (fmx::TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(form->BoundsRect(), Rect(0, 0, 1920, 1080));
  Drain();
  EXPECT_EQ(window.LastFrame().Width(), 1920);
  EXPECT_EQ(window.LastFrame().Height(), 1080);

  // The program's own huge size: the form keeps it, its window and frame stay within the desktop.
  form->SetBounds(0, 0, 40000, 30000);
  EXPECT_EQ(window.Bounds(), (fmx::TRect{0, 0, 1920, 1080}));
  Drain();
  EXPECT_EQ(window.LastFrame().Width(), 1920);
  EXPECT_EQ(window.LastFrame().Height(), 1080);
}

// --- Keyboard focus ------------------------------------------------------------------------------

TEST_F(VclFormWindowTest, FocusMessagesGoWhereTheKeyboardMoves) {
  TWindowLogForm* form = MakeForm();
  auto* a = Create<TWindowProbe>(form, "A", log, Rect(10, 10, 60, 40));
  auto* b = Create<TWindowProbe>(form, "B", log, Rect(70, 10, 120, 40));
  TWindowLog elsewhere;  // what the other forms log themselves is not this test's
  TWindowLogForm* other = MakeForm(Rect(0, 0, 50, 50), elsewhere);
  TWindowLogForm* never = MakeForm(Rect(0, 0, 50, 50), elsewhere);
  auto* c = Create<TWindowProbe>(never, "C", log, Rect(0, 0, 10, 10));
  auto* d = Create<TWindowProbe>(never, "D", log, Rect(10, 0, 20, 10));
  const struct {
    const char* What;
    std::function<void()> Step;
    std::vector<std::string> Log;
  } steps[] = {
      {"activated with nothing focused: the first tab stop, then the activation",
       [&] { form->Show(); },
       {"setfocus A from 0", "enter A", "activate"}},
      {"a focus move: the exits, the keyboard, the enters",
       [&] { b->SetFocus(); },
       {"exit A", "killfocus A to B", "setfocus B from A", "enter B"}},
      {"another window takes the keyboard", [&] { other->Show(); }, {"killfocus B to 0", "deactivate"}},
      {"it comes back to the control that had it", [&] { form->BringToFront(); }, {"setfocus B from 0", "activate"}},
      {"a failing exit moves nothing",
       [&] {
         b->OnExit = [](TObject*) { throw EConvertError(u"not a number"); };
         EXPECT_THROW(a->SetFocus(), EConvertError);
         b->OnExit = nullptr;
       },
       {"exit B"}},
      {"a move in a form without the keyboard: exits and enters only",
       [&] {
         other->BringToFront();
         log.Take();
         form->SetActiveControl(a);
       },
       {"exit B", "enter A"}},
      {"SetFocus in a shown form gives it the keyboard",
       [&] { b->SetFocus(); },
       {"exit A", "enter B", "setfocus B from 0", "activate"}},
      {"the holder's window is made again", [&] { b->RecreateWnd(); }, {"killfocus B to 0", "setfocus B from 0"}},
      {"a hidden holder gives the keyboard to the form",
       [&] { b->SetVisible(false); },
       {"exit B", "killfocus B to form", "setfocus form from B"}},
      {"a form that was never shown moves its focus without the keyboard",
       [&] {
         c->SetFocus();
         d->SetFocus();
       },
       {"enter C", "exit C", "enter D"}},
      {"the form's window goes: the keyboard with it", [&] { form->Hide(); }, {"killfocus form to 0", "deactivate"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    s.Step();
    EXPECT_EQ(log.Take(), s.Log);
  }

  // A holder that is freed is told nothing; the form takes the keyboard.
  b->SetVisible(true);
  form->Show();
  a->SetFocus();
  log.Take();
  delete a;
  EXPECT_EQ(log.Take(), std::vector<std::string>{"setfocus form from 0"});
}

// --- Device contexts -----------------------------------------------------------------------------

TEST_F(VclFormWindowTest, DeviceContextsDrawOnTheWindowOutsidePainting) {
  TWindowLogForm* form = MakeForm(Rect(0, 0, 60, 40));
  auto* panel = Create<TWindowProbe>(form, "panel", log, Rect(5, 5, 45, 35));  // client (5, 5)-(45, 35)
  auto* box = Create<TWindowProbe>(form, "box", log, Rect(30, 10, 60, 30));    // in the panel, past its edge
  box->SetParent(panel);
  box->Inset = 2;
  box->RecreateWnd();
  form->Show();
  Drain();
  fmx::THeadlessWindow& window = Window(*form);
  const int presents = window.Presents();

  // The window's context: origin at the window's top-left, clipped to it and to the panel.
  TCanvas* dc = GetWindowDC(box);
  dc->Brush.Color = clLime;
  dc->FillRect(Rect(-10, -10, 100, 100));
  dc->Brush.Color = clYellow;
  dc->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(window.Presents(), presents);  // shown when released
  EXPECT_EQ(ReleaseDC(panel, dc), 0);      // not the panel's
  EXPECT_EQ(ReleaseDC(box, dc), 1);
  EXPECT_EQ(window.Presents(), presents + 1);
  EXPECT_EQ(window.LastDirty(), std::vector<fmx::TRect>{(fmx::TRect{35, 15, 45, 35})});
  const fmx::TBitmap& frame = window.LastFrame();
  EXPECT_EQ(frame.Pixel(35, 15), FrameColor(clYellow));
  EXPECT_EQ(frame.Pixel(44, 34), FrameColor(clLime));
  EXPECT_NE(frame.Pixel(45, 20), FrameColor(clLime));  // outside the panel
  EXPECT_NE(frame.Pixel(34, 20), FrameColor(clLime));

  // The client's context: origin at the client's top-left, clipped to the client.
  dc = GetDC(box);
  dc->Brush.Color = clRed;
  dc->FillRect(Rect(-1, -1, 100, 100));
  dc->Brush.Color = clBlue;
  dc->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(ReleaseDC(box, dc), 1);
  EXPECT_EQ(window.LastDirty(), std::vector<fmx::TRect>{(fmx::TRect{37, 17, 45, 33})});
  EXPECT_EQ(window.LastFrame().Pixel(37, 17), FrameColor(clBlue));
  EXPECT_EQ(window.LastFrame().Pixel(44, 27), FrameColor(clRed));
  EXPECT_EQ(window.LastFrame().Pixel(36, 17), FrameColor(clLime));  // the frame stays

  // A context whose window goes, and one of a control without a handle, paint nowhere.
  dc = GetWindowDC(box);
  form->DestroyHandle();
  dc->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(ReleaseDC(box, dc), 1);
  dc = GetWindowDC(box);
  dc->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(ReleaseDC(box, dc), 1);
}

// A control whose frame is painted by its non-client handler, in its state's colour.
class TWindowFrameProbe : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TColor FrameColour = clRed;

 protected:
  void WMNCCalcSize(TMessage& m) override {
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    p->rgrc[0].left += 1;
    p->rgrc[0].top += 1;
    p->rgrc[0].right -= 1;
    p->rgrc[0].bottom -= 1;
  }
  void WMNCPaint(TMessage& m) override {
    TCanvas& c = PaintCanvas(m);
    c.Brush.Color = FrameColour;
    c.FrameRect(Rect(0, 0, Width(), Height()));
  }
};

TEST_F(VclFormWindowTest, AFramePaintedOutsidePaintingShowsAtOnce) {
  TWindowLogForm* form = MakeForm(Rect(0, 0, 40, 30));
  auto* probe = Create<TWindowFrameProbe>(form);
  probe->SetParent(form);
  probe->SetBounds(10, 10, 20, 10);
  form->Show();
  Drain();
  fmx::THeadlessWindow& window = Window(*form);
  EXPECT_EQ(window.LastFrame().Pixel(10, 10), FrameColor(clRed));
  const struct {
    const char* What;
    std::function<void()> Send;
  } ways[] = {
      {"WM_NCPAINT without a canvas", [&] { probe->Perform(WM_NCPAINT); }},
      {"SWP_FRAMECHANGED",
       [&] { probe->SetWindowPos(0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); }},
  };
  TColor colour = clRed;
  for (const auto& w : ways) {
    SCOPED_TRACE(w.What);
    colour = colour == clBlue ? clLime : clBlue;
    probe->FrameColour = colour;
    const int presents = window.Presents();
    w.Send();
    EXPECT_EQ(window.Presents(), presents + 1);
    EXPECT_EQ(window.LastFrame().Pixel(10, 10), FrameColor(colour));
    EXPECT_EQ(window.LastFrame().Pixel(29, 19), FrameColor(colour));
    Drain();
  }
}

// --- Anchors ---------------------------------------------------------------------------------------

TEST_F(VclFormWindowTest, AnchorsFollowTheParentsClientSize) {
  // A control at (20, 10) sized 30 x 20 on a 200 x 100 form that becomes 300 x 160 (or 100 x 60).
  const struct {
    TAnchors Anchors;
    int Width, Height;
    TRect Bounds;
  } cases[] = {
      {{akLeft, akTop}, 300, 160, Rect(20, 10, 50, 30)},
      {{akRight, akTop}, 300, 160, Rect(120, 10, 150, 30)},  // 150 to the right edge, kept
      {{akLeft, akRight, akTop}, 300, 160, Rect(20, 10, 150, 30)},
      {{akLeft, akBottom}, 300, 160, Rect(20, 70, 50, 90)},
      {{akLeft, akTop, akRight, akBottom}, 300, 160, Rect(20, 10, 150, 90)},
      {{akTop}, 300, 160, Rect(38, 10, 68, 30)},                            // the centre at 35 of 200, 53 of 300
      {{akLeft}, 300, 160, Rect(20, 22, 50, 42)},                           // the centre at 20 of 100, 32 of 160
      {{akLeft, akRight, akTop, akBottom}, 100, 60, Rect(20, 10, 20, 10)},  // never below 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Anchors.Value() << " " << c.Width << "x" << c.Height);
    TWindowLogForm* form = MakeForm(Rect(0, 0, 200, 100));
    auto* probe = Create<TWindowProbe>(form, "P", log, Rect(20, 10, 50, 30));
    probe->SetAnchors(c.Anchors);
    form->SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(probe->BoundsRect(), c.Bounds);
    form->Free();
  }

  // The rule is taken when the control is placed, with the parent's client size then; the
  // parent's resize does not take it, so a round trip comes back.
  TWindowLogForm* form = MakeForm(Rect(0, 0, 200, 100));
  auto* right = Create<TWindowProbe>(form, "R", log, Rect(20, 10, 50, 30));
  right->SetAnchors({akRight, akTop});
  right->SetLeft(100);  // 70 to the right edge
  form->SetWidth(300);
  EXPECT_EQ(right->Left(), 200);
  form->SetWidth(200);
  EXPECT_EQ(right->Left(), 100);
  // Placed inside a framed parent: the rule counts from the parent's client, once it has a window.
  auto* panel = Create<TWindowProbe>(form, "Panel", log, Rect(0, 40, 100, 100));
  panel->Inset = 5;  // client 90 wide
  panel->SetAnchors({akLeft, akRight, akTop});
  auto* inner = Create<TWindowProbe>(form, "I", log, Rect(60, 0, 80, 10));
  inner->SetParent(panel);
  inner->SetAnchors({akRight, akTop});
  panel->HandleNeeded();
  EXPECT_EQ(inner->Left(), 60);  // a new window moves nothing
  form->SetWidth(250);           // the panel stretches to 150, its client to 140
  EXPECT_EQ(panel->Width(), 150);
  EXPECT_EQ(inner->Left(), 110);

  // Scaling scales the anchored controls once and takes their rules afresh.
  EXPECT_EQ(right->Left(), 150);
  form->ScaleBy(2, 1);
  EXPECT_EQ(form->Width(), 500);
  EXPECT_EQ(right->BoundsRect(), Rect(300, 20, 360, 60));
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 80, 300, 200));
  EXPECT_EQ(inner->BoundsRect(), Rect(220, 0, 260, 20));
  form->SetWidth(form->Width() + 10);
  EXPECT_EQ(right->Left(), 310);
  EXPECT_EQ(panel->Width(), 310);
  EXPECT_EQ(inner->Left(), 230);
}

// --- Popup windows -------------------------------------------------------------------------------

class VclPopupWindowTest : public VclFormWindowTest {
 protected:
  void SetUp() override {
    VclFormWindowTest::SetUp();
    form = MakeForm(Rect(100, 100, 300, 250));
    combo = Create<TWindowProbe>(form, "combo", log, Rect(10, 10, 90, 30));
    combo->SetColor(clWhite);
    popup = Create<TWindowPopup>(form);
    popup->SetName(u"popup");
    popup->SetParent(combo);
    popup->SetBounds(110, 130, 60, 40);  // screen pixels
    popup->SetColor(clYellow);
    item = Create<TWindowProbe>(form, "item", log, Rect(0, 0, 60, 20));
    item->SetParent(popup);
    form->Show();
    log.Take();
  }

  TWindowLogForm* form = nullptr;
  TWindowProbe* combo = nullptr;
  TWindowPopup* popup = nullptr;
  TWindowProbe* item = nullptr;
};

TEST_F(VclPopupWindowTest, APopupWindowIsShownApartAboveItsFormWithoutTheKeyboard) {
  EXPECT_TRUE(popup->IsTopLevel());
  EXPECT_FALSE(combo->IsTopLevel());
  popup->HandleNeeded();
  ASSERT_TRUE(IsWindow(popup->Handle()));
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), form->Handle());
  EXPECT_TRUE(Window(*popup).Params().Popup);
  EXPECT_FALSE(popup->Showing());  // not until it is placed and shown

  popup->SetWindowPos(2, 2, 60, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ASSERT_TRUE(popup->Showing());
  EXPECT_EQ(Window(*popup).Bounds(), (fmx::TRect{2, 2, 62, 42}));
  EXPECT_EQ(WindowStacking(), (std::vector<HWND>{popup->Handle(), form->Handle()}));
  EXPECT_EQ(fPlatform->ActiveWindow(), &Window(*form));
  EXPECT_TRUE(form->Active());
  EXPECT_EQ(item->ClientToScreen({0, 0}), (TPoint{2, 2}));
  // Raising it leaves the keyboard where it is.
  popup->SetWindowPos(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(form->Active());

  // It is painted in its own window, not inside the combo (where it would lie from (12, 12) of
  // the form's window), and the mouse does not find it there either.
  Drain();
  EXPECT_EQ(Window(*popup).LastFrame().Pixel(5, 30), FrameColor(clYellow));
  EXPECT_EQ(Window(*form).LastFrame().Pixel(20, 20), FrameColor(clWhite));
  EXPECT_EQ(form->ControlAtPos(20, 20), combo);
  // Nor does Tab reach what lies in it.
  combo->SetFocus();
  form->KeyDownAt(VK_TAB);
  EXPECT_TRUE(combo->Focused());

  // The mouse in its window reaches its controls.
  log.Take();
  Client(*popup).HandleMouseMove({}, {5, 5});
  Client(*popup).HandleMouseDown(fmx::TMouseButton::mbLeft, {ssLeft}, {5, 5});
  Client(*popup).HandleMouseWheel({}, 120, {5, 5});
  // The wheel that the item does not take goes no further than the popup window.
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"mouseenter item", "move item 5,5", "down item 5,5", "wheel item 120 at 7,7"}));
  Client(*popup).HandleActivate(true);  // a popup never takes the keyboard
  EXPECT_TRUE(form->Active());

  // It goes with SWP_HIDEWINDOW, or when it becomes invisible.
  popup->SetWindowPos(0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(popup->Showing());
  popup->SetWindowPos(0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(popup->Showing());
  popup->SetVisible(false);
  EXPECT_FALSE(popup->Showing());
  EXPECT_FALSE(IsWindowVisible(popup->Handle()));
}

TEST_F(VclPopupWindowTest, APressOutsideClosesItBeforeThePressGoesOn) {
  TWindowLogForm* other = MakeForm(Rect(400, 400, 500, 500));
  other->Show();
  form->BringToFront();
  auto close = [&] {
    log.Add("close");
    popup->SetWindowPos(0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  };
  auto closer = std::make_unique<TPopupCloser>(popup, close);
  auto drop = [&] {
    popup->SetWindowPos(120, 140, 60, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    fPlatform->Advance(1000);  // no press makes a double click with the one before
  };
  const struct {
    const char* What;
    std::function<void()> Press;
    std::vector<std::string> Log;
  } cases[] = {
      {"in the popup: its own",
       [&] {
         Client(*popup).HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {5, 5});
       },
       {"down item 5,5"}},
      {"in its form's window, on the combo: closes first",
       [&] {
         Client(*form).HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {15, 15});
       },
       {"close", "down combo 5,5"}},
      {"in another window of the process",
       [&] {
         Client(*other).HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {5, 5});
       },
       {"close"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    drop();
    log.Take();
    c.Press();
    EXPECT_EQ(log.Take(), c.Log);
    EXPECT_EQ(popup->Showing(), c.Log.front() != "close");
  }
  // Not shown: nothing to close.
  log.Take();
  fPlatform->Advance(1000);
  Client(*form).HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {15, 15});
  EXPECT_EQ(log.Take(), std::vector<std::string>{"down combo 5,5"});
  // The popup may go before its closer.
  drop();
  delete popup;
  popup = nullptr;
  Client(*form).HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {15, 15});
  EXPECT_EQ(log.Take(), std::vector<std::string>{"down combo 5,5"});
  closer.reset();
}

// --- The screen ------------------------------------------------------------------------------------

TEST_F(VclFormWindowTest, TheFocusedFormIsTheOneThatHadTheKeyboardLastUntilItGoes) {
  TWindowLogForm* first = MakeForm();
  TWindowLogForm* second = MakeForm();
  first->Show();
  EXPECT_EQ(Screen().FocusedForm(), first);
  second->Show();
  EXPECT_EQ(Screen().FocusedForm(), second);
  // The keyboard goes to a window of another kind: the form that had it stays the focused one.
  Client(*second).HandleActivate(false);
  EXPECT_EQ(Screen().ActiveForm(), nullptr);
  EXPECT_EQ(Screen().FocusedForm(), second);
  first->BringToFront();
  EXPECT_EQ(Screen().FocusedForm(), first);

  // A form that goes leaves no entry behind; its entries become nullptr in place.
  std::vector<TCustomForm*>& saved = Screen().SaveFocusedList();
  saved = {second, first, second};
  first->Free();
  EXPECT_EQ(Screen().FocusedForm(), nullptr);
  EXPECT_EQ(saved, (std::vector<TCustomForm*>{second, nullptr, second}));
  second->Free();
  EXPECT_EQ(saved, (std::vector<TCustomForm*>{nullptr, nullptr, nullptr}));
  saved.clear();
}

TEST_F(VclFormWindowTest, TheScreenListsTheFormsAndTellsTheDisplay) {
  const int before = Screen().FormCount();
  TWindowLogForm* first = MakeForm();
  TWindowLogForm* second = MakeForm();
  ASSERT_EQ(Screen().FormCount(), before + 2);
  EXPECT_EQ(Screen().Forms(before), first);
  EXPECT_EQ(Screen().Forms(before + 1), second);
  EXPECT_EQ(Screen().ActiveForm(), nullptr);
  try {
    Screen().Forms(before + 2);
    FAIL() << "an index past the list";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (" + IntToStr(before + 2) + u")");
  }
  first->Free();
  EXPECT_EQ(Screen().Forms(before), second);

  EXPECT_EQ(Screen().WorkAreaRect(), Rect(0, 0, 1920, 1040));
  EXPECT_EQ(Screen().Width(), 1920);
  EXPECT_EQ(Screen().Height(), 1080);
  fmx::TDisplay display = fmx::THeadlessPlatform::DefaultDisplay();
  display.Bounds = {0, 0, 1280, 1024};
  display.WorkArea = {0, 24, 1280, 1024};
  fPlatform->SetDisplays({display});
  EXPECT_EQ(Screen().WorkAreaRect(), Rect(0, 24, 1280, 1024));
  EXPECT_EQ(Screen().Width(), 1280);
}

}  // namespace
}  // namespace vcl
