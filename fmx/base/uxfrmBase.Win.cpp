#include "fmx/base/uxfrmBase.Win.h"

#include <cmath>
#include <vector>

#include "fmx/base/uTifmxAppearance.Win.h"
#include "fmx/base/uTifmxUIAutomation.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/vcl/VclControls.h"

namespace {

// The frame's resize border and the maximised window's inset, in device pixels at 100 %.
constexpr double kFrameBorder = 8.0;
// What the composition frame reaches into the client area: one pixel at the top.
constexpr MARGINS kFrameMargins{0, 0, 1, 0};

// `pixels` at the window's scale (its DPI ÷ 96), rounded.
int Scaled(HWND aWnd, double aPixels) {
  return int(Round(double(GetDpiForWindow(aWnd)) / USER_DEFAULT_SCREEN_DPI * aPixels));
}

// The kept procedure, looked up when it is called: the form's handling may have unhooked the
// window (or destroyed it, which answers 0).
LRESULT Default(HWND aWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (TifmxPlatformHookContext* context = HookContextOf(aWnd)) return context->DefProc(aWnd, uMsg, wParam, lParam);
  return 0;
}

// The resize zones lie inside the window along its edges, the corners one and a half times as
// wide as the edges; edges go top, left, bottom, right. Only the header shape itself drags the
// window: a control on it takes its clicks.
LRESULT FrameHitTest(HWND aWnd, IxfrmBaseWin& aForm, WPARAM wParam, LPARAM lParam) {
  const int border = Scaled(aWnd, kFrameBorder);
  const int corner = border * 3 / 2;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  RECT r;
  GetWindowRect(aWnd, &r);
  const int dl = x - r.left, dr = r.right - x, dt = y - r.top, db = r.bottom - y;
  if (dt < corner && dl < corner) return HTTOPLEFT;
  if (dt < corner && dr < corner) return HTTOPRIGHT;
  if (db < corner && dl < corner) return HTBOTTOMLEFT;
  if (db < corner && dr < corner) return HTBOTTOMRIGHT;
  if (dt < border) return HTTOP;
  if (dl < border) return HTLEFT;
  if (db < border) return HTBOTTOM;
  if (dr < border) return HTRIGHT;
  if (fmx::TControl* control = aForm.ObjectAtPoint(fmx::TPointF(float(x), float(y)));
      control && control->Name() == FrameHeaderName)
    return HTCAPTION;
  return Default(aWnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT FrameCalcSize(HWND aWnd, IxfrmBaseWin& aForm, WPARAM wParam, LPARAM lParam) {
  if (!aForm.UsesCustomFrame() || wParam == 0) return Default(aWnd, WM_NCCALCSIZE, wParam, lParam);
  // The whole window is client area. A maximised window reaches past the screen's edges by its
  // frame, so its client keeps clear of them.
  if (IsZoomed(aWnd)) {
    const int inset = Scaled(aWnd, kFrameBorder);
    RECT& client = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
    client.left += inset;
    client.top += inset;
    client.right -= inset;
    client.bottom -= inset;
  }
  return 0;
}

LRESULT FormWndProc(HWND aWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  TifmxPlatformHookContext* context = HookContextOf(aWnd);
  if (!context) return DefWindowProcW(aWnd, uMsg, wParam, lParam);
  // A form that is being destroyed is asked nothing (parts of it may be gone already), and every
  // message goes on to the kept procedure, so the platform's own teardown still reaches it.
  TObject* object = context->UserContext() ? context->UserContext()->ImplementingObject() : nullptr;
  auto* component = dynamic_cast<TComponent*>(object);
  IPtr<IxfrmBaseWin> form;
  if ((component && component->ComponentState().Contains(csDestroying)) ||
      !Supports<IxfrmBaseWin>(context->UserContext(), form))
    return context->DefProc(aWnd, uMsg, wParam, lParam);

  switch (uMsg) {
    case WM_ACTIVATE: {
      // A released form is only waiting to be freed.
      auto* platformForm = dynamic_cast<fmx::TCommonCustomForm*>(object);
      if (LOWORD(wParam) != WA_INACTIVE && platformForm &&
          platformForm->FormState().Contains(fmx::TFmxFormState::Released))
        return 0;
      const LRESULT result = Default(aWnd, uMsg, wParam, lParam);
      if (form->UsesCustomFrame()) DwmExtendFrameIntoClientArea(aWnd, &kFrameMargins);
      return result;
    }
    case WM_SETTINGCHANGE:
      try {
        if (wParam == SPI_SETWORKAREA)
          form->WorkAreaChanged();
        else if (wParam == SPI_SETCLIENTAREAANIMATION)
          InvalidateClientAreaAnimation();
      } catch (...) {
        Default(aWnd, uMsg, wParam, lParam);
        throw;
      }
      return Default(aWnd, uMsg, wParam, lParam);
    case WM_GETMINMAXINFO: {
      const fmx::TSize minimum = form->GetMinimumSize();
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {minimum.cx, minimum.cy};
      return 0;
    }
    case WM_GETOBJECT:
      // Only UI Automation's request for the root is answered; the platform's default is never asked.
      return UIAutomationGetObject(aWnd, wParam, lParam, *context);
    case WM_NCCALCSIZE:
      return FrameCalcSize(aWnd, *form, wParam, lParam);
    case WM_NCHITTEST:
      if (!form->UsesCustomFrame()) return Default(aWnd, uMsg, wParam, lParam);
      return FrameHitTest(aWnd, *form, wParam, lParam);
    case WM_DPICHANGED:
      form->DpiChanged(HIWORD(wParam));
      return 0;
    default:  // WM_DESTROY among them
      return Default(aWnd, uMsg, wParam, lParam);
  }
}

}  // namespace

bool InstallFormHook(fmx::TWindowHandle* aHandle, const IPtr<IxfrmBaseWin>& aForm) {
  const bool installed = InstallWindowHook(aHandle, &FormWndProc, IPtr<IInterface>(aForm));
  if (aHandle && aForm && aForm->UsesCustomFrame()) {
    const HWND wnd = aHandle->Wnd();
    RECT r;
    if (GetWindowRect(wnd, &r))
      SetWindowPos(wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED);
  }
  return installed;
}

bool RemoveFormHook(fmx::TWindowHandle* aHandle) {
  TifmxPlatformHookContext* context = aHandle ? HookContextOf(aHandle->Wnd()) : nullptr;
  if (!context) return false;
  UIAutomationReleaseWindow(aHandle->Wnd(), *context);
  return RemoveWindowHook(aHandle, &FormWndProc);
}

void FormDpiChanged(fmx::TWindowHandle* aHandle, int aNewDpi) {
  if (aHandle) aHandle->DpiChanged(aNewDpi);
}

fmx::TModalResult ShowFormModalAboveVcl(TxfrmBase* aForm, TComponent* aWindowOwner) {
  vcl::TScreen& screen = vcl::Screen();
  vcl::TCustomForm* owner = dynamic_cast<vcl::TCustomForm*>(aWindowOwner);
  if (!owner) owner = dynamic_cast<vcl::TCustomForm*>(aForm->Owner());
  if (!owner) owner = screen.FocusedForm();
  const TWeak<vcl::TCustomForm> ownerAlive(owner);
  // No VCL form has the keyboard while the modal form runs; the one that had it is put aside.
  std::vector<vcl::TCustomForm*>& saved = screen.SaveFocusedList();
  saved.insert(saved.begin(), screen.FocusedForm());
  screen.SetFocusedForm(nullptr);
  // Whatever ends the show, the VCL form that had the keyboard is the focused one again, and the
  // owner gets the keyboard back. A form freed while it ran is not touched again.
  struct TAfter {
    TWeak<TxfrmBase> Form;
    fmx::TFormPosition Position;
    const TWeak<vcl::TCustomForm>& Owner;
    ~TAfter() {
      if (TxfrmBase* f = Form.Get()) f->SetPosition(Position);
      std::vector<vcl::TCustomForm*>& list = vcl::Screen().SaveFocusedList();
      vcl::TCustomForm* focused = nullptr;
      if (!list.empty()) {
        focused = list.front();
        list.erase(list.begin());
      }
      vcl::Screen().SetFocusedForm(focused);
      if (vcl::TCustomForm* o = Owner.Get(); o && o->HandleAllocated() && IsWindow(o->Handle()) && o->Showing())
        o->BringToFront();
    }
  } after{TWeak<TxfrmBase>(aForm), aForm->Position(), ownerAlive};
  if (owner && after.Position == fmx::TFormPosition::OwnerFormCenter) {
    aForm->SetPosition(fmx::TFormPosition::Designed);
    const int w = aForm->Width(), h = aForm->Height();
    aForm->SetBounds(int(std::lround(owner->Left() + (owner->Width() - w) / 2.0)),
                     int(std::lround(owner->Top() + (owner->Height() - h) / 2.0)), w, h);
  }
  return aForm->ShowModal();
}
