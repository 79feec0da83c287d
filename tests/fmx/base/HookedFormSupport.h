// A borderless form hooked as the framework's forms are (InstallFormHook once its handle is
// made, RemoveFormHook before the handle goes and before destruction), answering the hook's
// questions through IxfrmBaseWin with settable answers, and a recording procedure beneath the
// hook: it is the procedure the hook keeps, so the messages the hook passes on are logged.
//
// The design: 400 x 300 units, a 64-unit header shape ("shpHeader") along the top with a
// label (HitTest on) at (20, 20, 120, 44) on it, the rest bare.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fmx/base/uxfrmBase.Win.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysCurrency.h"

namespace fmxbase::test {

// The messages that reached the recording procedure, with their windows.
inline std::vector<std::pair<HWND, UINT>> gPassedOn;

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  gPassedOn.emplace_back(hwnd, msg);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// How often `msg` reached the recording procedure of `hwnd`.
inline int PassedOn(HWND hwnd, UINT msg) {
  int n = 0;
  for (const auto& [w, m] : gPassedOn) n += w == hwnd && m == msg;
  return n;
}

class THookedForm : public fmx::TForm, public IxfrmBaseWin {
 public:
  using TForm::TForm;

  // --- The answers ---
  bool CustomFrame = true;
  // The minimum in design units; the answer is these units at the window's scale.
  fmx::TSizeF MinimumUnits{365, 365};
  bool FailWorkArea = false;

  // --- What the hook told the form ---
  std::vector<int> Dpis;
  int WorkAreaChanges = 0;
  bool Installed = false;

  fmx::TControl* ObjectAtPoint(fmx::TPointF aScreenPoint) override { return TForm::ObjectAtPoint(aScreenPoint); }
  fmx::TSize GetMinimumSize() override {
    return {int(Round(MinimumUnits.cx * Scale())), int(Round(MinimumUnits.cy * Scale()))};
  }
  void DpiChanged(int aNewDpi) override {
    Dpis.push_back(aNewDpi);
    FormDpiChanged(Handle(), aNewDpi);
  }
  bool UsesCustomFrame() override { return CustomFrame; }
  void WorkAreaChanged() override {
    ++WorkAreaChanges;
    if (FailWorkArea) throw Exception(u"The work area cannot be read");
  }

  void CreateHandle() override {
    TForm::CreateHandle();
    SetWindowLongPtrW(Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
    Installed = InstallFormHook(Handle(), this);
  }
  void DestroyHandle() override {
    if (HandleAllocated()) RemoveFormHook(Handle());
    TForm::DestroyHandle();
  }
  void BeforeDestruction() override {
    if (HandleAllocated()) RemoveFormHook(Handle());
    TForm::BeforeDestruction();
  }

  // A message sent to the window with a screen point `dx`, `dy` pixels from its top-left corner.
  LRESULT HitTestAt(int dx, int dy) {
    const fmx::TRect b = Bounds();
    return SendMessageW(Wnd(), WM_NCHITTEST, 0, MAKELPARAM(b.Left + dx, b.Top + dy));
  }

 protected:
  void DesignForm() override {
    SetBorderStyle(fmx::TFmxFormBorderStyle::None);
    SetPosition(fmx::TFormPosition::Designed);
    SetClientSize(400, 300);
    auto* header = Create<fmx::TRectangle>(this);
    header->SetName(FrameHeaderName);
    header->SetParent(this);
    header->SetAlign(fmx::TAlignLayout::Top);
    header->SetHeight(64);
    auto* title = Create<fmx::TLabel>(this);
    title->SetName(u"lblTitle");
    title->SetParent(header);
    title->SetAutoSize(false);
    title->SetHitTest(true);
    title->SetBounds(20, 20, 100, 24);
  }
};

}  // namespace fmxbase::test
