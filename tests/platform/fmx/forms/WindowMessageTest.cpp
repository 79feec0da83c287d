// The window messages a framework's frame hook lives on, reaching it through the form's window:
// non-client hit testing against the form's controls, the DPI change and the work-area change.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/controls/FmxShapes.h"

namespace fmx::test {
namespace {

// The hook's per-window context, as a framework keeps it in GWL_USERDATA.
struct TFrameHook {
  // The procedure the window had before the hook. It gets the messages the hook does not handle
  // and is put back before the window is destroyed.
  WNDPROC Old = nullptr;
  TCommonCustomForm* Form = nullptr;
  std::vector<WPARAM> DpiChanges;
  // Stored by value, since the rectangle behind lParam is only good while the message is handled.
  std::vector<RECT> Suggested;
  std::vector<WPARAM> SettingChanges;
  // When false, the hook records a DPI change but leaves the window's rectangle alone.
  bool FollowSuggestion = true;
};

TFrameHook* HookOf(HWND hwnd) { return reinterpret_cast<TFrameHook*>(GetWindowLongPtrW(hwnd, GWL_USERDATA)); }

// Resize zones along the edges (border = round(scale × 8)) with corners reaching
// border × 3 / 2 along each edge, the caption where the header shape is under the point, the
// default procedure's answer everywhere else.
LRESULT HitZone(HWND hwnd, const TFrameHook& hook, LPARAM lParam) {
  RECT r;
  GetWindowRect(hwnd, &r);
  // These macros keep the sign, so points left of or above the primary display come out negative
  // as they should.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // The right and bottom edges are exclusive. The tests expect HTNOWHERE from the default
  // procedure for points outside.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return CallWindowProcW(hook.Old, hwnd, WM_NCHITTEST, 0, lParam);
  const int border = int(std::lround(hook.Form->Handle()->Scale() * 8));
  // At scale 1 the border is 8 and the corner 12; at 1.5 they are 12 and 18.
  const int corner = border * 3 / 2;
  // The first pixel has dl = 0 but the last has dr = 1, hence < on the left and top and <= on the
  // right and bottom. In a window 400 wide, x = 392 gives dr = 8 and is in the zone, while 391
  // gives 9 and is not.
  const int dl = x - r.left, dt = y - r.top, dr = r.right - x, db = r.bottom - y;
  if (dt < border) return dl < corner ? HTTOPLEFT : dr <= corner ? HTTOPRIGHT : HTTOP;
  if (db <= border) return dl < corner ? HTBOTTOMLEFT : dr <= corner ? HTBOTTOMRIGHT : HTBOTTOM;
  // Corners also reach down the sides: at scale 1 the point 3,11 is below the top strip, but 11 <
  // 12 still makes it HTTOPLEFT, and 3,12 is HTLEFT.
  if (dl < border) return dt < corner ? HTTOPLEFT : db <= corner ? HTBOTTOMLEFT : HTLEFT;
  if (dr <= border) return dt < corner ? HTTOPRIGHT : db <= corner ? HTBOTTOMRIGHT : HTRIGHT;
  // The control under the point decides, not the header's area: over btnClose the button is found
  // instead, so the point stays client area and can be clicked.
  if (TControl* c = hook.Form->ObjectAtPoint(TPointF(float(x), float(y))); c && c->Name() == u"shpHeader")
    return HTCAPTION;
  return CallWindowProcW(hook.Old, hwnd, WM_NCHITTEST, 0, lParam);
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TFrameHook* hook = HookOf(hwnd);
  switch (msg) {
    case WM_NCHITTEST:
      return HitZone(hwnd, *hook, lParam);
    case WM_DPICHANGED: {
      hook->DpiChanges.push_back(wParam);
      const RECT s = *reinterpret_cast<const RECT*>(lParam);
      hook->Suggested.push_back(s);
      // The suggested rectangle has the new pixel size, so taking it over keeps the size in units.
      if (hook->FollowSuggestion)
        SetWindowPos(hwnd, nullptr, s.left, s.top, s.right - s.left, s.bottom - s.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETTINGCHANGE:
      hook->SettingChanges.push_back(wParam);
      return 0;
    default:
      return CallWindowProcW(hook->Old, hwnd, msg, wParam, lParam);
  }
}

// A frameless form with a 64-unit header (and a button on it), hooked as a framework hooks it.
class TFramedForm : public TForm {
 public:
  using TForm::TForm;
  // The window's user data points at this member, so the form has to outlive its window.
  TFrameHook Hook;

  void CreateHandle() override {
    // The window has to exist first, as Wnd() is what gets hooked.
    TForm::CreateHandle();
    Hook.Form = this;
    // Set before the procedure is swapped, because FrameProc uses this pointer without a check on
    // every message it receives.
    SetWindowLongPtrW(Wnd(), GWL_USERDATA, LONG_PTR(&Hook));
    Hook.Old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Wnd(), GWL_WNDPROC, LONG_PTR(&FrameProc)));
  }
  void DestroyHandle() override {
    // Unhooked while the window still exists, so that the messages of its destruction go straight
    // to the old procedure.
    if (HandleAllocated()) SetWindowLongPtrW(Wnd(), GWL_WNDPROC, LONG_PTR(Hook.Old));
    TForm::DestroyHandle();
  }

 protected:
  void DesignForm() override {
    // Without a border the client area fills the window, so the sizes in these tests are the same
    // for both.
    SetBorderStyle(TFmxFormBorderStyle::None);
    SetClientSize(400, 300);
    auto* header = new TRectangle(this);
    header->SetName(u"shpHeader");
    header->SetParent(this);
    header->SetAlign(TAlignLayout::Top);
    header->SetHeight(64);
    auto* close = new TRectangle(this);
    close->SetName(u"btnClose");
    close->SetParent(header);
    close->SetBounds(360, 10, 30, 30);
  }
};

using WindowMessageTest = TFormFixture;

struct THitCase {
  int X, Y;  // window pixels from the top-left corner
  LRESULT Zone;
};

// Turns window pixels into the screen coordinates WM_NCHITTEST carries and sends the message
// through the window, so the hook is reached as the system would reach it.
void CheckZones(TFramedForm& form, const std::vector<THitCase>& cases) {
  const TRect b = form.Bounds();
  for (const THitCase& c : cases) {
    const LRESULT zone = SendMessageW(form.Wnd(), WM_NCHITTEST, 0, MAKELPARAM(b.Left + c.X, b.Top + c.Y));
    EXPECT_EQ(zone, c.Zone) << "at " << c.X << "," << c.Y << " scale " << form.Scale();
  }
}

TEST_F(WindowMessageTest, HitTestZonesAtScaleOne) {
  auto* form = MakeForm<TFramedForm>();
  // The position is not 0,0, so mixing up window and screen coordinates would show.
  form->SetBounds(100, 200, 400, 300);
  ASSERT_EQ(form->Bounds().Width(), 400);
  CheckZones(*form, {
                        {0, 0, HTTOPLEFT},       {11, 3, HTTOPLEFT},      {12, 3, HTTOP},
                        {3, 11, HTTOPLEFT},      {3, 12, HTLEFT},         {7, 150, HTLEFT},
                        {8, 150, HTCLIENT},      {399, 0, HTTOPRIGHT},    {388, 3, HTTOPRIGHT},
                        {387, 3, HTTOP},         {392, 150, HTRIGHT},     {391, 150, HTCLIENT},
                        {200, 299, HTBOTTOM},    {0, 299, HTBOTTOMLEFT},  {399, 299, HTBOTTOMRIGHT},
                        {392, 288, HTBOTTOMRIGHT}, {200, 8, HTCAPTION},   {200, 63, HTCAPTION},
                        {200, 65, HTCLIENT},     {370, 20, HTCLIENT},     // the button on the header
                        {-1, 10, HTNOWHERE},     {200, 300, HTNOWHERE},
                    });
}

TEST_F(WindowMessageTest, HitTestZonesAtScaleOneAndAHalf) {
  // Set before the form is made, because a window takes its scale from the display when it is
  // created.
  Headless().SetDisplays({{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5f}});
  auto* form = MakeForm<TFramedForm>();
  form->SetBounds(form->Bounds().Left + 100, 200, form->Width(), form->Height());
  ASSERT_EQ(form->Bounds().Width(), 600);
  ASSERT_EQ(form->Bounds().Height(), 450);
  // The border is 12 and the corner 18 here: 582 lies 18 from the right edge and is still a
  // corner, 581 lies 19 from it and is not. The header ends at 64 × 1.5 = 96, between the points
  // at 95 and 97.
  CheckZones(*form, {
                        {0, 0, HTTOPLEFT},       {17, 5, HTTOPLEFT},      {18, 5, HTTOP},
                        {5, 17, HTTOPLEFT},      {5, 18, HTLEFT},         {11, 200, HTLEFT},
                        {12, 200, HTCLIENT},     {588, 200, HTRIGHT},     {587, 200, HTCLIENT},
                        {599, 449, HTBOTTOMRIGHT}, {582, 449, HTBOTTOMRIGHT}, {581, 449, HTBOTTOM},
                        {300, 12, HTCAPTION},    {300, 95, HTCAPTION},    {300, 97, HTCLIENT},
                        {555, 30, HTCLIENT},     // the button: 370..390 units wide at 1.5
                    });
}

TEST_F(WindowMessageTest, AScaleChangeSendsWmDpiChangedAndTheHookKeepsTheSizeInUnits) {
  auto* form = MakeForm<TFramedForm>();
  form->SetBounds(100, 100, 400, 300);
  Window(*form).UserSetScale(1.5f);
  ASSERT_EQ(form->Hook.DpiChanges.size(), 1u);
  // 96 × 1.5 = 144, carried in both words, one for each axis.
  EXPECT_EQ(LOWORD(form->Hook.DpiChanges[0]), 144);
  EXPECT_EQ(HIWORD(form->Hook.DpiChanges[0]), 144);
  const RECT s = form->Hook.Suggested[0];
  // The top-left corner stays and the size grows with the scale: 100 + 400 × 1.5 = 700 and 100 +
  // 300 × 1.5 = 550.
  EXPECT_EQ((TRect{s.left, s.top, s.right, s.bottom}), (TRect{100, 100, 700, 550}));
  EXPECT_EQ(form->Bounds(), (TRect{100, 100, 700, 550}));
  EXPECT_EQ(Window(*form).Bounds(), form->Bounds());
  EXPECT_EQ(form->ClientSize(), (TSizeF{400, 300}));
  EXPECT_EQ(GetDpiForWindow(form->Wnd()), 144u);
  Window(*form).UserSetScale(1.5f);  // no change, no message
  EXPECT_EQ(form->Hook.DpiChanges.size(), 1u);
}

TEST_F(WindowMessageTest, WithoutTheHookMovingTheWindowTheClientShrinksInUnits) {
  auto* form = MakeForm<TFramedForm>();
  form->Hook.FollowSuggestion = false;
  form->SetBounds(100, 100, 400, 300);
  Window(*form).UserSetScale(2);
  // The window keeps its 400 × 300 pixels, which at scale 2 hold only 200 × 150 units.
  EXPECT_EQ(form->Bounds(), (TRect{100, 100, 500, 400}));
  EXPECT_EQ(form->ClientSize(), (TSizeF{200, 150}));
  EXPECT_EQ(form->SceneScale(), 2);
}

TEST_F(WindowMessageTest, AWorkAreaChangeReachesEveryWindowOnce) {
  auto* first = MakeForm<TFramedForm>();
  auto* second = MakeForm<TFramedForm>();
  // Called on one form only, yet both hooks record it; a single entry in each list shows that
  // neither window was told twice.
  first->HandleWorkAreaChanged();
  EXPECT_EQ(first->Hook.SettingChanges, (std::vector<WPARAM>{SPI_SETWORKAREA}));
  EXPECT_EQ(second->Hook.SettingChanges, (std::vector<WPARAM>{SPI_SETWORKAREA}));
}

}  // namespace
}  // namespace fmx::test
