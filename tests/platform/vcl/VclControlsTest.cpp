/*
 * Checks how windowed controls paint, size their client area, take keyboard focus, follow the
 * mouse, scale, and inherit colour and font, all driven through a form without a real screen.
 * Small control classes override the message handlers and event methods, note what reaches them
 * and then mostly hand on to the base class. Painting is compared as a picture of letters, and
 * focus, key and mouse traffic as an ordered list of strings, so a wrong order fails as surely as
 * a wrong event. Logs are emptied between steps, because each expected list holds only what the
 * latest action caused. Each test frees its form, which also frees the controls it owns.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/vcl/VclControls.h"

namespace vcl {
namespace {

// A windowed control with a frame of `Inset` pixels on every side. Its non-client paint fills
// more than its window in FrameColor (the clip must keep that inside the window) and draws a
// ring one pixel in; its client paint marks only the client's (0, 0), through a control canvas,
// by filling a rectangle that reaches far outside the client.
class TFramedControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Changing this field does not touch a client area already computed. It counts at the next
  // WM_NCCALCSIZE, so set it before the handle exists or follow it with a frame change or a new
  // size.
  int Inset = 2;
  TColor FrameColor = clRed, RingColor = clNavy, Mark = clLime;
  int NCPaints = 0, Creates = 0;
  RECT Proposed;
  std::vector<std::pair<int, int>> Scales;
  // Bound to this control but drawing only while attached to another canvas, which PaintWindow
  // does for the length of one call.
  TControlCanvas Canvas{this};

 protected:
  // On entry rgrc[0] is the proposed window rectangle, and what is left in it on return becomes
  // the client area. Proposed has to be copied before the inset is taken off, or the test would
  // see the client instead of the window.
  void WMNCCalcSize(TMessage& m) override {
    TWinControl::WMNCCalcSize(m);
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    Proposed = p->rgrc[0];
    p->rgrc[0].left += Inset;
    p->rgrc[0].top += Inset;
    p->rgrc[0].right -= Inset;
    p->rgrc[0].bottom -= Inset;
  }
  // Coordinates here count from the window's top-left corner, not the client's. The ring goes on
  // after the fill, since the fill would cover it.
  void WMNCPaint(TMessage& m) override {
    ++NCPaints;
    TCanvas& c = PaintCanvas(m);
    c.Brush.Color = FrameColor;
    c.FillRect(Rect(-5, -5, Width() + 5, Height() + 5));
    c.Brush.Color = RingColor;
    c.FrameRect(Rect(1, 1, Width() - 1, Height() - 1));
  }
  void PaintWindow(TCanvas& c) override {
    Canvas.Attach(c);
    Canvas.Brush.Color = Mark;
    // Right and bottom edges are exclusive, so of this rectangle only the pixel (0, 0) lies in the
    // client. More green than that in the picture means the clip is missing, and green elsewhere
    // means the origin is wrong.
    Canvas.FillRect(Rect(-100, -100, 1, 1));
    Canvas.Detach();
  }
  void CreateWnd() override {
    ++Creates;
    TWinControl::CreateWnd();
  }
  void ChangeScale(int M, int D) override {
    Scales.push_back({M, D});
    TWinControl::ChangeScale(M, D);
  }
};

// One letter a colour: the picture of a painted bitmap, one string a row.
std::vector<std::string> ControlsPicture(const TBitmapCanvas& c) {
  struct Ink {
    TColor color;
    char letter;
  };
  // The first entry is the colour the form's own background is expected to have. The colours must
  // stay distinct, because the search does not stop at a match and a later equal entry would win.
  const Ink inks[] = {{0xF0F0F0, '.'}, {clRed, 'R'},    {clNavy, 'N'}, {clLime, 'G'},
                      {clWhite, 'W'},  {clYellow, 'Y'}, {clBlue, 'B'}};
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x) {
      // A colour outside the table stays '?', which no expected picture contains, so an unexpected
      // colour fails the comparison instead of passing unnoticed.
      char letter = '?';
      for (const Ink& ink : inks)
        if (c.Pixel(x, y) == ink.color) letter = ink.letter;
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

class VclControlsPaintTest : public ::testing::Test {
 protected:
  // The outer window covers (2, 2) to (14, 12) of the form, and its inset of 2 leaves a client of
  // 8 x 6 from (4, 4). The inner window therefore starts at (4+5, 4+3) = (9, 7). Its 6 x 5 pixels
  // reach past the client's edge at (12, 10), so only 3 x 3 of them can show.
  void SetUp() override {
    form = Create<TCustomForm>(nullptr);
    form->SetBounds(0, 0, 16, 14);
    outer = Create<TFramedControl>(form);
    outer->SetParent(form);
    outer->SetBounds(2, 2, 12, 10);
    outer->SetColor(clWhite);
    inner = Create<TFramedControl>(form);
    inner->SetParent(outer);
    inner->SetBounds(5, 3, 6, 5);
    // Takes effect without a frame change because no handle has been made yet; the client area is
    // first computed when painting needs it.
    inner->Inset = 1;
    inner->FrameColor = clBlue;
    inner->RingColor = clNone;
    inner->SetColor(clYellow);
  }
  void TearDown() override { form->Free(); }

  TCustomForm* form = nullptr;
  TFramedControl* outer = nullptr;
  TFramedControl* inner = nullptr;
};

TEST_F(VclControlsPaintTest, FrameOutsideTheClientChildrenAfterParentsEachClipped) {
  TBitmapCanvas bitmap(16, 14);
  form->PaintToBitmap(bitmap);
  // The outer control's frame (red ring, navy ring) surrounds its client, which is erased
  // white and marked green at its (0, 0); the inner control lies over the outer's client, cut
  // at its edge: its blue frame column and row, its yellow client marked at (0, 0).
  const std::vector<std::string> expected = {
      "................", "................", "..RRRRRRRRRRRR..", "..RNNNNNNNNNNR..", "..RNGWWWWWWWNR..",
      "..RNWWWWWWWWNR..", "..RNWWWWWWWWNR..", "..RNWWWWWBBBNR..", "..RNWWWWWBGYNR..", "..RNWWWWWBYYNR..",
      "..RNNNNNNNNNNR..", "..RRRRRRRRRRRR..", "................", "................",
  };
  EXPECT_EQ(ControlsPicture(bitmap), expected);
  // One paint of the form must send each control a single non-client paint. A second one would
  // leave the same pixels, so only the counter can reveal it.
  EXPECT_EQ(outer->NCPaints, 1);
  EXPECT_EQ(inner->NCPaints, 1);
  // Detached, the control canvas paints nowhere.
  outer->Canvas.FillRect(Rect(0, 0, 16, 14));
  EXPECT_EQ(ControlsPicture(bitmap), expected);
}

TEST_F(VclControlsPaintTest, PaintToAtAnOffsetAndHiddenChildrenLeftOut) {
  // The inner control would start at (5, 3) of the outer's client, which is inside the 6 x 5
  // bitmap below, so painting it by mistake would change the picture.
  inner->SetVisible(false);
  TBitmapCanvas bitmap(6, 5);
  outer->PaintTo(bitmap, -2, -2);
  // The outer control's top-left at (-2, -2): its client starts at (0, 0) of the bitmap.
  const std::vector<std::string> expected = {"GWWWWW", "WWWWWW", "WWWWWW", "WWWWWW", "WWWWWW"};
  EXPECT_EQ(ControlsPicture(bitmap), expected);
  EXPECT_EQ(inner->NCPaints, 0);
}

// --- Client area -------------------------------------------------------------------------------

TEST(VclControlsClientTest, FrameChangesRecomputeTheClientArea) {
  struct Case {
    const char* what;
    int inset;
    UINT flags;
    // Used only by the case whose flags leave out SWP_NOSIZE; the others pass 0 and keep the 40 x
    // 20 window.
    int cx, cy;
    TRect client;
    int ncPaints;  // WM_NCPAINT sent by this call
  };
  // With these flags alone SetWindowPos moves, sizes and reorders nothing, so whatever a case
  // observes comes from the flag added to them.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  // The window is 40 x 20, so an inset of 5 leaves 40 - 10 = 30 by 20 - 10 = 10. Without a frame
  // change the old 36 x 16 from inset 2 stays, and a new size of 50 x 30 gives 40 x 20. An inset
  // of 30 would give a negative size, which must come out as an empty rectangle.
  const Case cases[] = {
      {"frame changed", 5, keep | SWP_FRAMECHANGED, 0, 0, Rect(0, 0, 30, 10), 1},
      {"frame changed, no redraw", 5, keep | SWP_FRAMECHANGED | SWP_NOREDRAW, 0, 0, Rect(0, 0, 30, 10), 0},
      {"inset changed without telling", 5, keep, 0, 0, Rect(0, 0, 36, 16), 0},
      {"a new size recomputes, no frame paint", 5, SWP_NOMOVE, 50, 30, Rect(0, 0, 40, 20), 0},
      {"an inset larger than the window", 30, keep | SWP_FRAMECHANGED, 0, 0, Rect(0, 0, 0, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCustomForm* form = Create<TCustomForm>(nullptr);
    auto* control = Create<TFramedControl>(form);
    control->SetParent(form);
    control->SetBounds(7, 9, 40, 20);
    EXPECT_FALSE(control->HandleAllocated());
    EXPECT_EQ(control->ClientRect(), Rect(0, 0, 36, 16));  // creates the handle
    EXPECT_TRUE(control->HandleAllocated());
    // The proposal is the window in the parent's client coordinates.
    EXPECT_EQ(control->Proposed.left, 7);
    EXPECT_EQ(control->Proposed.bottom, 29);
    control->Inset = c.inset;
    // Counted from here so that paints sent while the handle was being made do not enter the
    // comparison.
    int before = control->NCPaints;
    EXPECT_TRUE(control->SetWindowPos(0, 0, c.cx, c.cy, c.flags));
    EXPECT_EQ(control->ClientRect(), c.client);
    EXPECT_EQ(control->NCPaints - before, c.ncPaints);
    // The call passes 0, 0 as position, so an implementation that ignored SWP_NOMOVE would show up
    // here.
    EXPECT_EQ(control->Left(), 7);
    EXPECT_EQ(control->Top(), 9);
    // A changed frame or size has to be applied to the existing window; a second creation would
    // mean the handle had been replaced.
    EXPECT_EQ(control->Creates, 1);
    form->Free();
  }
}

TEST(VclControlsClientTest, HandlesAreMadeOnDemandAndNeedAParent) {
  TCustomForm* form = Create<TCustomForm>(nullptr);
  auto* control = Create<TFramedControl>(form);
  control->SetName(u"Lonely");
  control->SetTabStop(true);
  // Written out as try and catch because the message text matters too: it must name the control,
  // so that a user can tell which one lacks a parent.
  try {
    control->HandleNeeded();
    FAIL() << "a child window without a parent";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Control 'Lonely' has no parent window");
  }
  EXPECT_FALSE(control->HandleAllocated());

  control->SetParent(form);
  HWND first = control->Handle();
  EXPECT_TRUE(form->HandleAllocated());  // the parent's first
  EXPECT_EQ(control->WindowParams().WinClassName, u"TFramedControl");
  // An exact comparison, so any extra style bit fails as well. WS_TABSTOP is there because
  // SetTabStop(true) was called before the handle was made.
  EXPECT_EQ(control->WindowParams().Style, WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP);
  EXPECT_EQ(control->WindowParams().WindowClass.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  EXPECT_EQ(control->WindowParams().WndParent, form->Handle());
  EXPECT_EQ(form->WindowParams().Style & WS_CHILD, 0u);

  int made = control->Creates;
  control->RecreateWnd();
  // Checked before Handle() is called again, since that call makes a missing window on demand and
  // would hide a RecreateWnd that only destroyed the old one.
  EXPECT_EQ(control->Creates, made + 1);
  EXPECT_NE(control->Handle(), first);
  // Taking the form's handle takes its children's.
  form->DestroyHandle();
  EXPECT_FALSE(control->HandleAllocated());
  form->Free();
}

// --- Focus and keys ----------------------------------------------------------------------------

// Logs its focus changes, keys and what reaches its default window procedure.
class TLoggedControl : public TWinControl {
 public:
  TLoggedControl(TComponent* owner, TWinControl* parent, const char* name, std::vector<std::string>* log)
      : TWinControl(owner), fLog(log) {
    SetName(AsciiToString(name));
    SetParent(parent);
    SetTabStop(true);
  }
  LRESULT DlgCode = 0;
  Word NewKey = 0;        // KeyDown replaces the key with this one unless 0 ...
  bool ClearKey = false;  // ... or clears it

 protected:
  // Narrows each character to a char, which is enough for the plain ASCII names these tests use.
  std::string Me() const { return std::string(Name().begin(), Name().end()); }
  // The line is logged before the base method runs the event handler, so it is present even if
  // that handler throws or moves the focus. DoExit relies on the same order.
  void DoEnter() override {
    fLog->push_back("enter " + Me());
    TWinControl::DoEnter();
  }
  void DoExit() override {
    fLog->push_back("exit " + Me());
    TWinControl::DoExit();
  }
  // The key is logged as it arrived, before any replacement. ClearKey is applied last and so wins
  // over NewKey; a key left at 0 tells the caller that it has been used up.
  void KeyDown(Word& key, TShiftState shift) override {
    fLog->push_back("key " + Me() + " " + std::to_string(key) + (shift.Contains(ssShift) ? " shift" : ""));
    if (NewKey) key = NewKey;
    if (ClearKey) key = 0;
  }
  void KeyPress(Char& key) override { fLog->push_back("char " + Me() + " " + std::to_string(int(key))); }
  // Adds DlgCode to the base answer instead of replacing it. This answer decides whether the form
  // may treat a key such as Tab as navigation or must deliver it to the control.
  void WMGetDlgCode(TMessage& m) override {
    TWinControl::WMGetDlgCode(m);
    m.Result |= DlgCode;
  }
  void DefaultHandler(TMessage& m) override {
    // Records the key as it stands after KeyDown, so a replaced key shows up here under its new
    // number and a cleared one does not show up at all.
    if (m.Msg == WM_KEYDOWN) fLog->push_back("default " + Me() + " " + std::to_string(m.WParam));
    TWinControl::DefaultHandler(m);
  }

 private:
  // Not owned. The log has to outlive the control, because focus changes can write to it up to the
  // moment the control is freed.
  std::vector<std::string>* fLog;
};

class VclControlsFocusTest : public ::testing::Test {
 protected:
  // The order of creation is the tab order. F belongs to the form as its owner but has the panel
  // as its parent, which is why the panel takes part in its enter and exit messages.
  void SetUp() override {
    form = Create<TCustomForm>(nullptr);
    form->SetBounds(0, 0, 200, 100);
    a = Create<TLoggedControl>(form, form, "A", &log);
    panel = Create<TLoggedControl>(form, form, "P", &log);
    panel->SetTabStop(false);
    f = Create<TLoggedControl>(form, panel, "F", &log);
    b = Create<TLoggedControl>(form, form, "B", &log);
    off = Create<TLoggedControl>(form, form, "Off", &log);
    off->SetEnabled(false);
    notStop = Create<TLoggedControl>(form, form, "NoStop", &log);
    notStop->SetTabStop(false);
  }
  void TearDown() override { form->Free(); }
  // Returns the lines logged so far and leaves the log empty, so the next comparison starts
  // afresh.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::vector<std::string> log;
  TCustomForm* form = nullptr;
  TLoggedControl *a = nullptr, *panel = nullptr, *f = nullptr, *b = nullptr, *off = nullptr, *notStop = nullptr;
};

TEST_F(VclControlsFocusTest, TabMovesInTabOrderWithExitsBeforeEnters) {
  // Tab order: A, P (no tab stop) holding F, B, Off (disabled), NoStop.
  struct Step {
    TShiftState shift;
    TWinControl* focused;
    std::vector<std::string> log;
  };
  // Each step starts from the focus the previous one left; before the first, nothing is focused.
  // The panel is no tab stop, yet Tab goes into it to reach F, and it is entered before F and left
  // after it. From B, Tab passes over Off and NoStop and wraps to A.
  const Step steps[] = {
      {{}, a, {"enter A"}},
      {{}, f, {"exit A", "enter P", "enter F"}},
      {{}, b, {"exit F", "exit P", "enter B"}},
      {{}, a, {"exit B", "enter A"}},  // round to the start
      {{ssShift}, b, {"exit A", "enter B"}},
      {{ssShift}, f, {"exit B", "enter P", "enter F"}},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    form->KeyDownAt(VK_TAB, s.shift);
    EXPECT_EQ(form->ActiveControl(), s.focused);
    EXPECT_TRUE(s.focused->Focused());
    EXPECT_EQ(Take(), s.log);  // no KeyDown or KeyPress: the form took the Tab
  }
  // A new tab order is followed.
  b->SetTabOrder(0);
  EXPECT_EQ(a->TabOrder(), 1);
  form->KeyDownAt(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), b);
}

TEST_F(VclControlsFocusTest, KeysReachTheControlThatWantsThem) {
  struct Case {
    const char* what;
    LRESULT dlgCode;
    Word key;
    TShiftState shift;
    Word newKey;
    bool clearKey;
    bool focusMoves;
    std::vector<std::string> log;
  };
  // In the log, "key" is what KeyDown received, "default" what was left of it for the window
  // procedure, and "char" the character. The character comes from the key pressed, not the
  // replaced one: Escape turned into End gives default 35 but still char 27. A cleared key loses
  // its default line only.
  const Case cases[] = {
      {"the default wants no tab", 0, VK_TAB, {}, 0, false, true, {"exit A", "enter P", "enter F"}},
      {"arrows, tab and chars", 0x83, VK_TAB, {}, 0, false, false, {"key A 9", "default A 9", "char A 9"}},
      {"a changed key goes on", 0x83, VK_ESCAPE, {}, VK_END, false, false, {"key A 27", "default A 35", "char A 27"}},
      {"Escape is not wanted: the form lets it through",
       0,
       VK_ESCAPE,
       {},
       0,
       false,
       false,
       {"key A 27", "default A 27", "char A 27"}},
      {"a cleared key ends, the character still comes", 0, VK_RETURN, {}, 0, true, false, {"key A 13", "char A 13"}},
      {"Ctrl+Tab is no dialog key and makes no character",
       0,
       VK_TAB,
       {ssCtrl},
       0,
       false,
       false,
       {"key A 9", "default A 9"}},
      {"other keys go straight on", 0, VK_DELETE, {ssShift}, 0, false, false, {"key A 46 shift", "default A 46"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case moves the focus away, so each one brings it back to A and drops the messages
    // this causes.
    a->SetFocus();
    Take();
    a->DlgCode = c.dlgCode;
    a->NewKey = c.newKey;
    a->ClearKey = c.clearKey;
    // Equality also shows that the base class adds no wishes of its own, so a case with 0 really
    // stands for a control that asks for nothing.
    EXPECT_EQ(a->Perform(WM_GETDLGCODE), c.dlgCode);
    form->KeyDownAt(c.key, c.shift);
    EXPECT_EQ(form->ActiveControl() != a, c.focusMoves);
    EXPECT_EQ(Take(), c.log);
  }
  a->SetFocus();
  Take();
  form->Type(u"x");
  EXPECT_EQ(Take(), std::vector<std::string>{"char A 120"});
}

TEST_F(VclControlsFocusTest, AKeyPreviewFormSeesKeysAndCharactersFirst) {
  // A control that wants Tab keeps it from the dialog keys; a previewing form moves the focus.
  a->DlgCode = 0x83;
  a->SetFocus();
  Take();
  std::vector<std::string> formLog;
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    formLog.push_back("form key " + std::to_string(key));
    if (key != VK_TAB) return;
    // Setting the key to 0 ends it at the form, so the control sees neither KeyDown nor its
    // default handling. The character is a separate message and still comes.
    key = 0;
    form->SelectNext(form->ActiveControl(), !shift.Contains(ssShift), true);
  };
  form->OnKeyPress = [&](TObject*, Char& key) {
    formLog.push_back("form char " + std::to_string(int(key)));
    if (key == u'#') key = 0;
  };
  form->KeyDownAt(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), a) << "no preview: the control keeps its Tab";
  EXPECT_TRUE(formLog.empty());
  Take();
  form->SetKeyPreview(true);
  form->KeyDownAt(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), f);
  EXPECT_EQ(formLog, (std::vector<std::string>{"form key 9", "form char 9"}));
  EXPECT_EQ(Take(), (std::vector<std::string>{"exit A", "enter P", "enter F", "char F 9"}))
      << "the key ended at the form; the character follows to the new control";
  formLog.clear();
  form->Type(u"#x");
  EXPECT_EQ(formLog, (std::vector<std::string>{"form char 35", "form char 120"}));
  EXPECT_EQ(Take(), std::vector<std::string>{"char F 120"}) << "a character the form cleared goes no further";
}

TEST_F(VclControlsFocusTest, AFailingOrRedirectingExitStopsTheMove) {
  a->SetFocus();
  // The exit is logged and then the handler throws. The exception must reach whoever called
  // SetFocus, with A still active and B never entered.
  a->OnExit = [](TObject*) { throw EConvertError(u"not a number"); };
  Take();
  EXPECT_THROW(b->SetFocus(), EConvertError);
  EXPECT_EQ(form->ActiveControl(), a);
  EXPECT_EQ(Take(), std::vector<std::string>{"exit A"});

  // An exit that sends the focus elsewhere: the original move is not finished.
  a->OnExit = [this](TObject*) { notStop->SetFocus(); };
  b->SetFocus();
  EXPECT_EQ(form->ActiveControl(), notStop);
  EXPECT_EQ(Take(), (std::vector<std::string>{"exit A", "enter NoStop"}));
}

TEST_F(VclControlsFocusTest, TheFocusLeavesControlsThatGoAway) {
  EXPECT_THROW(off->SetFocus(), EInvalidOperation);
  EXPECT_THROW(form->SetActiveControl(off), EInvalidOperation);
  TCustomForm* other = Create<TCustomForm>(nullptr);
  auto* elsewhere = Create<TLoggedControl>(other, other, "Elsewhere", &log);
  EXPECT_THROW(form->SetActiveControl(elsewhere), EInvalidOperation);
  other->Free();
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // The refused attempts must not have sent any enter or exit on their way to failing.
  EXPECT_TRUE(Take().empty());
  f->SetFocus();
  Take();
  panel->SetVisible(false);  // holds the focused control
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"exit F", "exit P"}));
  // F itself is still visible and enabled; being inside a hidden parent is enough to refuse the
  // focus.
  EXPECT_FALSE(f->CanFocus());

  b->SetFocus();
  Take();
  b->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"exit B"});

  a->SetFocus();
  Take();
  delete a;  // removal: no exit, and the form keeps no dangling focus
  a = nullptr;
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_TRUE(Take().empty());
}

// --- Mouse -------------------------------------------------------------------------------------

// Logs its own mouse enter and leave events, the notifications its children pass up and the
// mouse moves it receives.
class THoverControl : public TFramedControl {
 public:
  THoverControl(TComponent* owner, TWinControl* parent, const char* name, std::vector<std::string>* log)
      : TFramedControl(owner), fName(name), fLog(log) {
    SetParent(parent);
    // The events are hooked on the instance, so they report only this control's own enter and
    // leave. Notices from children are caught separately in CMMouseEnter.
    OnMouseEnter = [this](TObject*) { fLog->push_back("enter " + fName); };
    OnMouseLeave = [this](TObject*) { fLog->push_back("leave " + fName); };
    OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
      fLog->push_back("move " + fName + " " + std::to_string(x) + "," + std::to_string(y));
    };
  }

 protected:
  void CMMouseEnter(TMessage& m) override {
    // LParam is 0 when the mouse entered this control itself and set when a child passes its
    // notice up. Logging before the base call keeps the line ahead of anything the base does.
    if (m.LParam) fLog->push_back("child entered " + fName);
    TFramedControl::CMMouseEnter(m);
  }

 private:
  std::string fName;
  std::vector<std::string>* fLog;
};

TEST(VclControlsMouseTest, EnterAndLeaveFollowTheControlUnderTheMouse) {
  std::vector<std::string> log;
  TCustomForm* form = Create<TCustomForm>(nullptr);
  form->SetBounds(0, 0, 100, 60);
  form->OnMouseEnter = [&](TObject*) { log.push_back("enter form"); };
  form->OnMouseLeave = [&](TObject*) { log.push_back("leave form"); };
  auto* x = Create<THoverControl>(form, form, "X", &log);
  x->SetBounds(10, 10, 40, 30);  // client from (12, 12)
  auto* y = Create<THoverControl>(form, x, "Y", &log);
  y->SetBounds(20, 5, 10, 10);  // window at (32, 17), client from (34, 19)
  y->SetEnabled(false);

  struct Step {
    int x, y;
    std::vector<std::string> log;
  };
  // Moves are reported from the client's origin: (13, 14) less (12, 12) is (1, 2), and the frame
  // point (10, 10) gives (-2, -2). Entering Y leaves X, although Y lies inside it, and a point
  // outside the form leaves the current control without entering another.
  const Step steps[] = {
      {1, 1, {"enter form"}},
      {13, 14, {"leave form", "enter X", "move X 1,2"}},
      {14, 14, {"move X 2,2"}},
      // Over the disabled child: it is the mouse control, but gets no mouse messages.
      {35, 20, {"leave X", "child entered X", "enter Y"}},
      {-1, 20, {"leave Y"}},
      {10, 10, {"enter X", "move X -2,-2"}},  // on X's frame
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
    form->MouseMoveAt(s.x, s.y);
    EXPECT_EQ(log, s.log);
    log.clear();
  }
  // X holds the mouse at this point. Once deleted it must get no leave event on the next move, so
  // only the form's enter is expected.
  delete x;  // the mouse control goes with it
  EXPECT_EQ(form->MouseControl(), nullptr);
  form->MouseMoveAt(5, 5);
  EXPECT_EQ(log, std::vector<std::string>{"enter form"});
  form->Free();
}

TEST(VclControlsMouseTest, ButtonsGoToTheEnabledControlInItsClientCoordinates) {
  std::vector<std::string> log;
  TCustomForm* form = Create<TCustomForm>(nullptr);
  form->SetBounds(0, 0, 100, 60);
  auto* x = Create<TFramedControl>(form);
  x->SetParent(form);
  x->SetBounds(10, 10, 40, 30);
  x->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int px, int py) {
    log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(s.Value()) + " " + std::to_string(px) + "," +
                  std::to_string(py));
  };
  x->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState s, int px, int py) {
    log.push_back("up " + std::to_string(int(b)) + " " + std::to_string(s.Value()) + " " + std::to_string(px) + "," +
                  std::to_string(py));
  };
  // X's client starts at (12, 12), so the form's (15, 20) arrives as (3, 8).
  form->MouseDownAt(15, 20, mbLeft, {ssShift});
  EXPECT_TRUE(KeyboardShiftState().Contains(ssLeft));  // held until released
  form->MouseUpAt(15, 20);
  EXPECT_FALSE(KeyboardShiftState().Contains(ssLeft));
  x->SetEnabled(false);
  form->MouseDownAt(15, 20, mbRight);
  // Building the number from the set avoids fixing its bit layout in the test. The press reports
  // ssLeft along with the given Shift, while the release reports 0, as the button no longer counts
  // as held. The right press on the disabled control adds no line.
  const std::string shiftLeft = std::to_string(TShiftState{ssShift, ssLeft}.Value());
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 " + shiftLeft + " 3,8", "up 0 0 3,8"}));
  // Ends the right press, so no button is left held when the form goes.
  form->MouseUpAt(15, 20, mbRight);
  form->Free();
}

// --- Colour, font and scaling ------------------------------------------------------------------

TEST(VclControlsScaleTest, ScaleByScalesTheControlAndItsChildren) {
  TCustomForm* form = Create<TCustomForm>(nullptr);
  auto* panel = Create<TFramedControl>(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 100, 50);
  TFont big;
  big.Height = -12;
  panel->SetFont(big);
  auto* follower = Create<TFramedControl>(form);
  follower->SetParent(panel);
  follower->SetBounds(5, 5, 31, 21);
  auto* own = Create<TFramedControl>(form);
  own->SetParent(panel);
  own->SetBounds(0, 26, 3, 3);
  TFont small;
  small.Height = -11;
  own->SetFont(small);

  // Scaling edges instead of sizes keeps neighbours aligned. The follower spans 5 to 36, giving
  // 7.5 → 8 and 54, a width of 46; scaling its width of 31 directly would give 46.5 → 47.
  panel->ScaleBy(3, 2);
  // Edges scale, so width and height follow from them: 7.5 and 10.5 round away from zero.
  EXPECT_EQ(panel->BoundsRect(), Rect(15, 15, 165, 90));
  EXPECT_EQ(follower->BoundsRect(), Rect(8, 8, 54, 39));
  EXPECT_EQ(own->BoundsRect(), Rect(0, 39, 5, 44));
  EXPECT_EQ(panel->Font().Height, -18);
  // Scaling the follower's font itself on top of the notice from its parent would give -27, so -18
  // shows that it happens just once.
  EXPECT_EQ(follower->Font().Height, -18);  // the parent's, through CM_PARENTFONTCHANGED
  EXPECT_TRUE(follower->ParentFont());
  EXPECT_EQ(own->Font().Height, -17);  // -16.5
  using Scale = std::pair<int, int>;
  // One entry each proves that the scale passes down the tree a single time, with the factors
  // unchanged.
  EXPECT_EQ(panel->Scales, std::vector<Scale>{Scale(3, 2)});
  EXPECT_EQ(follower->Scales, std::vector<Scale>{Scale(3, 2)});
  EXPECT_EQ(own->Scales, std::vector<Scale>{Scale(3, 2)});
  form->Free();
}

TEST(VclControlsScaleTest, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int number, numerator, denominator, result;
  };
  // Halves move away from zero for either sign: 7 * 3 / 2 = 10.5 gives 11 and -10.5 gives -11,
  // while 5 / 4 = 1.25 gives 1. A zero denominator or a result too large for an int gives -1. The
  // last case fits only if the product is held in more than 32 bits.
  const Case cases[] = {
      {7, 3, 2, 11}, {-7, 3, 2, -11},     {6, 1, 4, 2},
      {5, 1, 4, 1},  {-6, 1, 4, -2},      {7, 3, -2, -11},
      {5, 1, 0, -1}, {INT_MAX, 2, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(VclControlsScaleTest, ColourAndFontFollowTheParentUntilSetOwn) {
  TCustomForm* form = Create<TCustomForm>(nullptr);
  auto* panel = Create<TFramedControl>(form);
  panel->SetParent(form);
  auto* child = Create<TFramedControl>(form);
  child->SetParent(panel);
  EXPECT_EQ(panel->Color(), clBtnFace);  // the form's
  form->SetColor(clNavy);
  EXPECT_EQ(child->Color(), clNavy);
  child->SetColor(clRed);
  // Setting a colour of its own cuts the link to the parent, so the form's next change reaches the
  // panel but stops short of the child.
  EXPECT_FALSE(child->ParentColor());
  form->SetColor(clTeal);
  EXPECT_EQ(panel->Color(), clTeal);
  EXPECT_EQ(child->Color(), clRed);
  // Restoring the link must take up the parent's present colour at once, without waiting for the
  // next change.
  child->SetParentColor(true);
  EXPECT_EQ(child->Color(), clTeal);

  TFont f;
  f.Name = u"Courier";
  form->SetFont(f);
  // The child is two levels below the form, so the font has to pass through the panel to get here.
  EXPECT_EQ(child->Font().Name, u"Courier");
  form->Free();
}

}  // namespace
}  // namespace vcl
