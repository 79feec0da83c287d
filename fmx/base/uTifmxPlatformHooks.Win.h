// Window hooks: a window procedure put in front of a window's own, with a context object kept
// in the window's GWL_USERDATA slot that holds what the hook consults and the procedure that was
// in place before it; a window handle over an existing window that never destroys it; and the
// FMX form object that stands for a VCL form as the parent of FMX forms. Main thread only, like
// window procedures.
#pragma once

#include <memory>

#include "platform/fmx/core/FmxWindow.h"
#include "platform/fmx/core/WinApi.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysInterfaces.h"

namespace vcl {
class TCustomForm;
}

using TiWndProc = WNDPROC;

// One per hooked window; lives exactly as long as the hook.
class TifmxPlatformHookContext : public TObject {
 public:
  explicit TifmxPlatformHookContext(const IPtr<IInterface>& aUserContext) : FUserContext(aUserContext) {}

  // What the hook procedure consults (for forms, the form as IxfrmBaseWin).
  const IPtr<IInterface>& UserContext() const { return FUserContext; }
  // The window's UI Automation root provider once one is made, else nil.
  const IPtr<IInterface>& AccessibilityInterface() const { return FAccessibilityInterface; }
  void SetAccessibilityInterface(const IPtr<IInterface>& aValue) { FAccessibilityInterface = aValue; }

  // The window procedure that was in place before the hook, with the same arguments.
  LRESULT DefProc(HWND aWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcW(FOrigProc, aWnd, uMsg, wParam, lParam);
  }

 private:
  friend bool InstallWindowHook(fmx::TWindowHandle*, TiWndProc, const IPtr<IInterface>&);
  friend bool RemoveWindowHook(fmx::TWindowHandle*, TiWndProc);

  IPtr<IInterface> FUserContext;
  TiWndProc FOrigProc = nullptr;
  IPtr<IInterface> FAccessibilityInterface;
};

// Keeps a new context for aUserContext in the window's GWL_USERDATA and puts aWndProc in
// GWL_WNDPROC, the old procedure going into the context. True when the procedure was replaced.
// Nothing is left behind on failure: the slot gets its old value back and the context is freed.
bool InstallWindowHook(fmx::TWindowHandle* aHandle, TiWndProc aWndProc, const IPtr<IInterface>& aUserContext);
// Puts the kept procedure back and, when that worked, empties GWL_USERDATA and frees the
// context. False when the window has no context. aWndProc is the hook's own procedure.
bool RemoveWindowHook(fmx::TWindowHandle* aHandle, TiWndProc aWndProc);
// The window's context; nil when GWL_USERDATA holds 0. Another kind of object there raises
// EInvalidCast.
TifmxPlatformHookContext* HookContextOf(HWND aWnd);

// A window handle over an existing window, which this object only names: it never shows,
// moves, sizes or destroys the window, and its bounds, scale and state are the window's own.
class TiHwndWindowHandle : public fmx::IPlatformWindow {
 public:
  explicit TiHwndWindowHandle(HWND aWnd) : FWnd(aWnd) {}

  HWND Wnd() const override { return FWnd; }
  fmx::TRect Bounds() const override;
  void SetBounds(const fmx::TRect&) override {}
  float Scale() const override;
  void SetCaption(const String&) override {}
  bool Visible() const override { return IsWindowVisible(FWnd) != FALSE; }
  void Show() override {}
  void Hide() override {}
  fmx::TWindowState WindowState() const override;
  void SetWindowState(fmx::TWindowState) override {}
  void SetMinimumSize(fmx::TSize) override {}
  void Activate() override {}
  void Present(const fmx::TBitmap&, const std::vector<fmx::TRect>&) override {}
  void SetTextInput(bool) override {}

 private:
  HWND FWnd;
};

// An FMX form object that stands for a VCL form, as the parent form of an FMX form whose window
// owner is that VCL form. It is never one of the screen's forms and has no window of its own:
// its handle is a TiHwndWindowHandle over the VCL form's window, and freeing it frees only that
// handle object.
class TifmxVclFormAdapter : public fmx::TCommonCustomForm {
 public:
  // Owned by aOwner (a VCL form; anything else raises EInvalidCast), whose window it names.
  explicit TifmxVclFormAdapter(TComponent* aOwner);

  // Frees the previous handle object and names aWnd (the VCL form's window) with a new one.
  void UpdateHandle(HWND aWnd) { SetForeignHandle(std::make_unique<TiHwndWindowHandle>(aWnd)); }
  // The same with aForm's window (made now when it has none).
  void UpdateHandle(vcl::TCustomForm* aForm);
  // The adapter aForm owns, every one it owns brought up to its window first (the first one is
  // the result); a new one that aForm owns when it has none.
  static TifmxVclFormAdapter* AdapterForForm(vcl::TCustomForm* aForm);
};
