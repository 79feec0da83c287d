/*
 * Puts a window procedure in front of a window's own, takes it out again, and lets FMX code refer
 * to a window it does not own. InstallWindowHook stores a context in GWL_USERDATA, HookContextOf
 * finds it there, and RemoveWindowHook undoes the hook with the procedure saved in it. The VCL
 * form adapter works apart from the hooks: it names the form's window through a
 * TiHwndWindowHandle, which AdapterForForm renews on each request.
 */
#include "fmx/base/uTifmxPlatformHooks.Win.h"

#include "platform/vcl/VclControls.h"

namespace {

// SetWindowLongPtrW answers the slot's previous value, which may be 0: it failed only when it
// also set the last error, which is cleared first.
bool SetSlot(HWND aWnd, int aIndex, LONG_PTR aValue, LONG_PTR& aPrevious) {
  SetLastError(ERROR_SUCCESS);
  aPrevious = SetWindowLongPtrW(aWnd, aIndex, aValue);
  return aPrevious != 0 || GetLastError() == ERROR_SUCCESS;
}

// The cast to TObject* fixes which base address goes into the slot; HookContextOf reads the slot
// back as that same type before its dynamic_cast.
LONG_PTR SlotValue(TifmxPlatformHookContext* aContext) {
  return reinterpret_cast<LONG_PTR>(static_cast<TObject*>(aContext));
}

}  // namespace

bool InstallWindowHook(fmx::TWindowHandle* aHandle, TiWndProc aWndProc, const IPtr<IInterface>& aUserContext) {
  if (!aHandle) return false;
  const HWND wnd = aHandle->Wnd();
  auto* context = Create<TifmxPlatformHookContext>(aUserContext);
  LONG_PTR previousData = 0;
  if (!SetSlot(wnd, GWL_USERDATA, SlotValue(context), previousData)) {
    context->Free();
    return false;
  }
  LONG_PTR previousProc = 0;
  if (!SetSlot(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(aWndProc), previousProc)) {
    // A context without its procedure would never be removed.
    SetWindowLongPtrW(wnd, GWL_USERDATA, previousData);
    context->Free();
    return false;
  }
  context->FOrigProc = reinterpret_cast<TiWndProc>(previousProc);
  return true;
}

bool RemoveWindowHook(fmx::TWindowHandle* aHandle, TiWndProc /*aWndProc*/) {
  if (!aHandle) return false;
  const HWND wnd = aHandle->Wnd();
  TifmxPlatformHookContext* context = HookContextOf(wnd);
  if (!context) return false;
  LONG_PTR previousProc = 0;
  // The procedure goes back first: if that fails, the context stays in the slot, where the hook
  // still in place can find it.
  if (!SetSlot(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(context->FOrigProc), previousProc)) return false;
  SetWindowLongPtrW(wnd, GWL_USERDATA, 0);
  context->Free();
  return true;
}

TifmxPlatformHookContext* HookContextOf(HWND aWnd) {
  auto* object = reinterpret_cast<TObject*>(GetWindowLongPtrW(aWnd, GWL_USERDATA));
  if (!object) return nullptr;
  auto* context = dynamic_cast<TifmxPlatformHookContext*>(object);
  if (!context) throw EInvalidCast(SysMessages::InvalidCast);
  return context;
}

fmx::TRect TiHwndWindowHandle::Bounds() const {
  RECT r;
  if (!GetWindowRect(FWnd, &r)) return {};
  return {r.left, r.top, r.right, r.bottom};
}

float TiHwndWindowHandle::Scale() const {
  const UINT dpi = GetDpiForWindow(FWnd);
  // At 144 DPI this gives 144 / 96 = 1.5. GetDpiForWindow answers 0 for an invalid window, which
  // counts as unscaled.
  return dpi ? float(dpi) / float(USER_DEFAULT_SCREEN_DPI) : 1.f;
}

fmx::TWindowState TiHwndWindowHandle::WindowState() const {
  if (IsIconic(FWnd)) return fmx::TWindowState::wsMinimized;
  if (IsZoomed(FWnd)) return fmx::TWindowState::wsMaximized;
  return fmx::TWindowState::wsNormal;
}

// --- TifmxVclFormAdapter ---------------------------------------------------------------------

TifmxVclFormAdapter::TifmxVclFormAdapter(TComponent* aOwner) : TCommonCustomForm(aOwner, TForeignWindow{}) {
  auto* form = dynamic_cast<vcl::TCustomForm*>(aOwner);
  if (!form) throw EInvalidCast(u"Invalid class typecast");
  UpdateHandle(form);
}

void TifmxVclFormAdapter::UpdateHandle(vcl::TCustomForm* aForm) { UpdateHandle(aForm->Handle()); }

TifmxVclFormAdapter* TifmxVclFormAdapter::AdapterForForm(vcl::TCustomForm* aForm) {
  TifmxVclFormAdapter* result = nullptr;
  // There is no early exit, so every adapter gets the current window. Counting down makes the
  // lowest index win: with adapters at 4 and 1, both are updated and 1 is returned.
  for (int i = aForm->ComponentCount() - 1; i >= 0; --i)
    if (auto* adapter = dynamic_cast<TifmxVclFormAdapter*>(aForm->Components(i))) {
      adapter->UpdateHandle(aForm);
      result = adapter;
    }
  return result ? result : Create<TifmxVclFormAdapter>(aForm);
}
