// The window-hook mechanism: installing a procedure in front of a window's own with a context in
// GWL_USERDATA, the chain through the kept procedure, failures that leave nothing behind,
// removal, the context lookup; the window handle that only names a window; and the form object
// that stands for a VCL form's window.
#include "fmx/base/uTifmxPlatformHooks.Win.h"

#include <gtest/gtest.h>

#include "platform/vcl/VclControls.h"

#include "tests/fmx/base/HookTestSupport.h"
#include "tests/support/ErrorText.h"

namespace fmxbase::test {
namespace {

using namespace fmx;

// Answers WM_USER with the kept procedure's answer plus 1000.
LRESULT AddingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const LRESULT kept = HookContextOf(hwnd)->DefProc(hwnd, msg, wParam, lParam);
  return msg == WM_USER ? kept + 1000 : kept;
}

// The procedure beneath: WM_USER answers wParam.
LRESULT EchoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) return LRESULT(wParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class TUserContext : public TInterfacedObject {};

class PlatformHookTest : public THookTest {
 protected:
  void SetUp() override {
    THookTest::SetUp();
    fWnd = CreateWinWindow({{10, 20, 110, 220}, 1.5f});
    SetWindowLongPtrW(fWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EchoProc));
    fHandle = std::make_unique<TiHwndWindowHandle>(fWnd);
  }
  void TearDown() override {
    fHandle.reset();
    DestroyWinWindow(fWnd);
    THookTest::TearDown();
  }

  HWND fWnd = nullptr;
  std::unique_ptr<TiHwndWindowHandle> fHandle;
};

TEST_F(PlatformHookTest, TheHookRunsInFrontOfTheKeptProcedureUntilRemoved) {
  IPtr<IInterface> user = MakeInterfaced<IInterface, TUserContext>();
  auto* userObject = static_cast<TUserContext*>(user->ImplementingObject());
  ASSERT_TRUE(InstallWindowHook(fHandle.get(), &AddingProc, user));
  EXPECT_EQ(SendMessageW(fWnd, WM_USER, 7, 0), 1007);
  TifmxPlatformHookContext* context = HookContextOf(fWnd);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->UserContext(), user);
  EXPECT_EQ(userObject->RefCount(), 2) << "the context holds the user context";
  EXPECT_EQ(context->DefProc(fWnd, WM_USER, 5, 0), 5);

  EXPECT_TRUE(RemoveWindowHook(fHandle.get(), &AddingProc));
  EXPECT_EQ(SendMessageW(fWnd, WM_USER, 7, 0), 7);
  EXPECT_EQ(GetWindowLongPtrW(fWnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&EchoProc));
  EXPECT_EQ(GetWindowLongPtrW(fWnd, GWL_USERDATA), 0);
  EXPECT_EQ(userObject->RefCount(), 1) << "freeing the context let it go";
  EXPECT_FALSE(RemoveWindowHook(fHandle.get(), &AddingProc)) << "no context any more";
}

TEST_F(PlatformHookTest, AFailedInstallLeavesTheWindowAsItWas) {
  IPtr<IInterface> user = MakeInterfaced<IInterface, TUserContext>();
  auto* userObject = static_cast<TUserContext*>(user->ImplementingObject());
  // The window procedure cannot be replaced by none: the slot gets its value back.
  SetWindowLongPtrW(fWnd, GWL_USERDATA, 0);
  EXPECT_FALSE(InstallWindowHook(fHandle.get(), nullptr, user));
  EXPECT_EQ(GetWindowLongPtrW(fWnd, GWL_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrW(fWnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&EchoProc));
  EXPECT_EQ(userObject->RefCount(), 1) << "the context was freed";

  // A window that is gone, and no handle at all.
  const HWND gone = CreateWinWindow({{0, 0, 10, 10}});
  DestroyWinWindow(gone);
  TiHwndWindowHandle goneHandle(gone);
  EXPECT_FALSE(InstallWindowHook(&goneHandle, &AddingProc, user));
  EXPECT_FALSE(InstallWindowHook(nullptr, &AddingProc, user));
  EXPECT_FALSE(RemoveWindowHook(&goneHandle, &AddingProc));
  EXPECT_FALSE(RemoveWindowHook(nullptr, &AddingProc));
  EXPECT_EQ(userObject->RefCount(), 1);
}

TEST_F(PlatformHookTest, TheContextLookupTakesOnlyAContext) {
  EXPECT_EQ(HookContextOf(fWnd), nullptr);
  EXPECT_EQ(HookContextOf(nullptr), nullptr);
  TComponent* other = Create<TComponent>(nullptr);
  SetWindowLongPtrW(fWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<TObject*>(other)));
  EXPECT_EQ(ErrorText<EInvalidCast>([&] { HookContextOf(fWnd); }), u"Invalid class typecast");
  SetWindowLongPtrW(fWnd, GWL_USERDATA, 0);
  other->Free();
}

// --- The window handle over an existing window -----------------------------------------------------

TEST_F(PlatformHookTest, TheWindowHandleOnlyNamesTheWindow) {
  SetWinWindowVisible(fWnd, true);
  SetWinWindowZoomed(fWnd, true);
  EXPECT_EQ(fHandle->Wnd(), fWnd);
  EXPECT_EQ(fHandle->Bounds(), (TRect{10, 20, 110, 220}));
  EXPECT_EQ(fHandle->Scale(), 1.5f);
  EXPECT_TRUE(fHandle->Visible());
  EXPECT_EQ(fHandle->WindowState(), TWindowState::wsMaximized);
  SetWinWindowZoomed(fWnd, false);
  SetWinWindowIconic(fWnd, true);
  EXPECT_EQ(fHandle->WindowState(), TWindowState::wsMinimized);

  // What would change the window is the other toolkit's to do.
  fHandle->SetBounds({0, 0, 5, 5});
  fHandle->Hide();
  fHandle->SetWindowState(TWindowState::wsNormal);
  fHandle->DpiChanged(192);
  EXPECT_EQ(fHandle->Bounds(), (TRect{10, 20, 110, 220}));
  EXPECT_TRUE(IsWindowVisible(fWnd));
  EXPECT_TRUE(IsIconic(fWnd));
  EXPECT_EQ(WinWindowScale(fWnd), 1.5f);
  EXPECT_EQ(WinWindowSetPosCount(fWnd), 0);

  fHandle.reset();
  EXPECT_TRUE(IsWindow(fWnd)) << "freeing the handle leaves the window";
  EXPECT_EQ(PassedOn(fWnd, WM_DESTROY), 0);
}

// --- The form object standing for a VCL form ---------------------------------------------------------

TEST_F(PlatformHookTest, TheVclFormAdapterIsNoFormOfItsOwnAndLeavesTheWindowAlone) {
  SetWindowLongPtrW(fWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
  EXPECT_THROW(Create<TifmxVclFormAdapter>(&Application()), EInvalidCast) << "only a VCL form has one";
  auto* vclForm = Create<vcl::TCustomForm>(nullptr);
  const HWND vclWnd = vclForm->Handle();
  const int forms = Screen->FormCount();
  const int windows = WinWindowCount();
  auto* adapter = Create<TifmxVclFormAdapter>(vclForm);
  bool destroyed = false;
  adapter->OnDestroy = [&](TObject*) { destroyed = true; };
  EXPECT_EQ(Screen->FormCount(), forms);
  EXPECT_EQ(WinWindowCount(), windows);
  EXPECT_EQ(adapter->Wnd(), vclWnd) << "it names its VCL form's window";
  vclForm->RemoveComponent(adapter);  // so the VCL form does not free it below

  adapter->UpdateHandle(fWnd);
  ASSERT_TRUE(adapter->HandleAllocated());
  EXPECT_EQ(adapter->Wnd(), fWnd);
  EXPECT_EQ(adapter->Scale(), 1.5f);
  // Another window: the first handle object goes, the first window stays.
  const HWND second = CreateWinWindow({{0, 0, 50, 50}});
  adapter->UpdateHandle(second);
  EXPECT_EQ(adapter->Wnd(), second);
  EXPECT_TRUE(IsWindow(fWnd));

  adapter->Show();
  EXPECT_EQ(WinWindowCount(), windows + 1) << "showing makes no window";
  adapter->Free();
  EXPECT_FALSE(destroyed) << "no form steps run at its destruction";
  EXPECT_TRUE(IsWindow(fWnd));
  EXPECT_TRUE(IsWindow(second));
  EXPECT_EQ(PassedOn(fWnd, WM_DESTROY), 0);
  DestroyWinWindow(second);
  EXPECT_TRUE(IsWindow(vclWnd));
  vclForm->Free();
}

// A VCL form keeps one adapter, which follows its window; the first it owns is the one used.
TEST_F(PlatformHookTest, AVclFormKeepsOneAdapterThatFollowsItsWindow) {
  auto* vclForm = Create<vcl::TCustomForm>(nullptr);
  const int owned = vclForm->ComponentCount();
  TifmxVclFormAdapter* adapter = TifmxVclFormAdapter::AdapterForForm(vclForm);
  EXPECT_EQ(vclForm->ComponentCount(), owned + 1);
  EXPECT_EQ(adapter->Owner(), vclForm);
  EXPECT_EQ(TifmxVclFormAdapter::AdapterForForm(vclForm), adapter);
  EXPECT_EQ(vclForm->ComponentCount(), owned + 1);
  auto* second = Create<TifmxVclFormAdapter>(vclForm);
  vclForm->DestroyHandle();
  const HWND again = vclForm->Handle();
  EXPECT_EQ(TifmxVclFormAdapter::AdapterForForm(vclForm), adapter);
  EXPECT_EQ(adapter->Wnd(), again);
  EXPECT_EQ(second->Wnd(), again) << "every adapter of the form is brought up to its window";
  vclForm->Free();  // frees its adapters
}

}  // namespace
}  // namespace fmxbase::test
