// The framework's VCL edits and a multi-column drop-down in a real window, for the VCL controls
// test under Xvfb: the form "Lumetrix VCL controls", 360 x 260 at (100, 80), on the SDL platform
// with the VCL controls' units running. Its controls, in tab order:
// 0 the edit with the hint "Family name", 1 an edit that takes digits only, 2 an edit that
// swallows single quotes and 3 a combo (an edit whose drop-down lists "Anna\tOslo", "Bert\tRome",
// "Carla\tLima" in two columns). The combo has the focus at the start, so the first edit shows
// its hint. Alt+Down or F4 in the combo drops its list below it; Up and Down move the list's
// selection, Enter takes the selected row, Escape, a row clicked or a press elsewhere close it.
//
// It talks to the test through its standard output: "control <n> <x> <y> <w> <h>" (each
// control's screen rectangle) and then "first-frame" once the form's first frame is on the
// screen; "focus <n>" when control n takes the focus; "text <n> <text>" after every change of a
// control's text; "dropdown open <x> <y> <w> <h> <row height>" (the popup's screen rectangle)
// when the list drops, "dropdown frame" once the popup showed a frame of its own, and "dropdown
// closed" when it goes; "exit" when the loop ended, on SIGTERM, a close or after the lifetime.
// F7 opens the framework's base form "Lumetrix VCL modal" (240 x 120 in a blue fill; its Close
// button ends it with mrOk, Escape with mrCancel) modally above this form, centred on it; it
// says "modal open <x> <y> <w> <h>
// <vcl x> <vcl y> <vcl w> <vcl h> <button x> <button y>" (its window's and this form's window's
// screen rectangles, the button's screen centre) once its first frame is on the screen, and
// "modal closed <modal result>" when the show returned.
//
// Usage: vcl_controls_smoke_form [lifetime in seconds, default 60]
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/utils/FoundationUnits.h"
#include "base/utils/uTqarnComboSetUp.h"
#include "fmx/base/FrameworkUnits.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysThreads.h"
#include "platform/vcl/VclFormWindow.h"
#include "platform/vcl/VclFrames.h"
#include "vcl/VclUnits.h"
#include "vcl/uTdralEdit.h"
#include "vcl/uTqarnDropDownListBox.h"

namespace {

unsigned gVclSmokeLifetimeMs = 60000;

void VclSmokeSay(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string VclSmokeRect(const vcl::TRect& r) {
  return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width()) + " " +
         std::to_string(r.Height());
}

// Presents so far of a VCL top-level window's real window; 0 without one.
int VclSmokePresents(vcl::TWinControl& control) {
  vcl::TVclFormWindow* window = control.FormWindow();
  auto* sdl = window ? dynamic_cast<fmx::TSdlWindow*>(&window->Window()) : nullptr;
  return sdl ? int(sdl->Presents()) : 0;
}

// The framework's edit with the settings its descendants publish open to the form.
class TVclSmokeEdit : public TdralCustomEdit {
 public:
  using TdralCustomEdit::SetNumbersOnly;
  using TdralCustomEdit::TdralCustomEdit;
};

// A combo as the framework's combos use their drop-down: the edit part is the framework's edit;
// the list drops as a popup below it, placed inside the work area, and takes the keys that move
// in it through the combo (a popup window never has the keyboard).
class TVclSmokeCombo : public TdralCustomEdit, public IqarnDropDownOwner {
 public:
  explicit TVclSmokeCombo(TComponent* aOwner) : TdralCustomEdit(aOwner), fSetUp(nullptr), fMeasure(this) {
    fSetUp.SetColWidths(u"60;60");
    fDropDown = Create<TqarnDropDownListBox>(this);
    fDropDown->SetName(u"ddList");
    fDropDown->SetParent(this);
    // Made once and kept: it calls CloseUp from inside its own press handling.
    fCloser = std::make_unique<vcl::TPopupCloser>(fDropDown, [this] { CloseUp(false); });
  }

  bool DroppedDown() const { return fDropDown->Showing(); }

  void DropDown() {
    if (DroppedDown()) return;
    fDropDown->ResizeDropDown(false);
    fDropDown->SetUpCols(fSetUp.FColWidths.empty() ? fSetUp.DefaultColWidths() : fSetUp.FColWidths, fSetUp.ColTabChar(),
                         fSetUp.ColTabMargin());
    const vcl::TPoint origin = Parent()->ClientToScreen({Left(), Top()});
    const vcl::TRect owner = vcl::Rect(origin.X, origin.Y, origin.X + Width(), origin.Y + Height());
    const vcl::TRect r =
        vcl::DropDownRect(owner, {fDropDown->Width(), fDropDown->Height()}, vcl::Screen().WorkAreaRect());
    fDropDown->LB()->SetItemIndex(-1);
    fPresentsAtOpen = VclSmokePresents(*fDropDown);
    fDropDown->SetWindowPos(r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    VclSmokeSay("dropdown open " + VclSmokeRect(fDropDown->BoundsRect()) + " " +
                std::to_string(fDropDown->LB()->ItemHeight()));
    fFrameSaid = false;
  }

  // Says "dropdown frame" once the open popup presented a frame of its own.
  void WatchFrame() {
    if (fFrameSaid || !DroppedDown() || VclSmokePresents(*fDropDown) <= fPresentsAtOpen) return;
    fFrameSaid = true;
    VclSmokeSay("dropdown frame");
  }

  // --- IqarnDropDownOwner ---
  void SetText(const String& aValue) override { TdralCustomEdit::SetText(aValue); }
  void SelectAll() override { TdralCustomEdit::SelectAll(); }
  void SetChosenFromList(bool aValue) override { fChosenFromList = aValue; }
  void CloseUp(bool aAccept) override {
    if (!DroppedDown()) return;
    const int picked = fDropDown->LB()->ItemIndex();
    fDropDown->SetWindowPos(0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    VclSmokeSay("dropdown closed");
    if (aAccept && picked >= 0) {
      SetText(DropDownRowValue(fDropDown->LB()->Items()[picked], fSetUp.ColTabChar()));
      SelectAll();
      SetChosenFromList(true);
    }
  }
  int ItemCount() const override { return int(std::size(kItems)); }
  String ItemText(int aIndex) const override { return kItems[aIndex]; }
  TqarnComboSetUp& ComboSetUp() override { return fSetUp; }
  const vcl::TFont& ComboFont() const override { return Font(); }
  vcl::TCanvas& ComboCanvas() override { return fMeasure; }
  int ComboWidth() const override { return Width(); }
  int DropDownWidth() const override { return 0; }
  TqarnDropDownDrawItemEvent OnDrawDropDownItem() const override { return {}; }

 protected:
  void KeyDown(vcl::Word& key, vcl::TShiftState shift) override {
    const bool plain = !shift.Contains(vcl::ssAlt) && !shift.Contains(vcl::ssCtrl) && !shift.Contains(vcl::ssShift);
    if ((key == VK_DOWN && shift.Contains(vcl::ssAlt)) || (key == vcl::Word(fmx::vk::F1 + 3) && plain)) {
      if (DroppedDown())
        CloseUp(false);
      else
        DropDown();
      key = 0;
      return;
    }
    if (DroppedDown() && plain) {
      if (key == VK_ESCAPE) {
        CloseUp(false);
        key = 0;
        return;
      }
      if (key == VK_RETURN) {
        CloseUp(true);
        key = 0;
        return;
      }
      if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT) {
        fDropDown->LB()->Perform(WM_KEYDOWN, key, 1);
        key = 0;
        return;
      }
    }
    TdralCustomEdit::KeyDown(key, shift);
  }

 private:
  static constexpr const char16_t* kItems[] = {u"Anna\tOslo", u"Bert\tRome", u"Carla\tLima"};

  TqarnComboSetUp fSetUp;
  vcl::TControlCanvas fMeasure;
  TqarnDropDownListBox* fDropDown = nullptr;
  std::unique_ptr<vcl::TPopupCloser> fCloser;
  bool fChosenFromList = false;
  int fPresentsAtOpen = 0;
  bool fFrameSaid = false;
};

std::string VclSmokeWindowRect(HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  return VclSmokeRect(vcl::Rect(r.left, r.top, r.right, r.bottom));
}

// The framework's base form shown modally above the VCL form, as the framework's dialogs are.
class TVclSmokeModal : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;

  void PaintAndPresent() override {
    TxfrmBase::PaintAndPresent();
    auto* window = dynamic_cast<fmx::TSdlWindow*>(Handle());
    auto* owner = dynamic_cast<vcl::TCustomForm*>(WindowOwner());
    if (fReported || !window || window->Presents() == 0 || !owner) return;
    fReported = true;
    const fmx::TPointF button = ClientToScreen(fClose->LocalToAbsolute(fClose->LocalRect().CenterPoint()));
    VclSmokeSay("modal open " + VclSmokeWindowRect(Wnd()) + " " + VclSmokeWindowRect(owner->Handle()) + " " +
                std::to_string(int(button.X)) + " " + std::to_string(int(button.Y)));
  }

 protected:
  void DesignForm() override {
    SetName(u"frmVclModal");
    SetCaption(u"Lumetrix VCL modal");
    SetClientSize(240, 120);
    SetFill(0xFF3366CC);
    fClose = Create<fmx::TButton>(this);
    fClose->SetText(u"Close");
    fClose->SetBounds(80, 80, 80, 24);
    fClose->SetModalResult(fmx::mrOk);
    AddObject(fClose);
  }

  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override {
    if (Key == fmx::vk::Escape && Shift.Empty()) {
      Key = 0;
      SetModalResult(fmx::mrCancel);
      return;
    }
    TxfrmBase::KeyDown(Key, KeyChar, Shift);
  }

 private:
  fmx::TButton* fClose = nullptr;
  bool fReported = false;
};

class TVclSmokeForm : public vcl::TForm {
 public:
  TVclSmokeForm() : vcl::TForm(nullptr) {
    SetCaption(u"Lumetrix VCL controls");
    SetBounds(100, 80, 360, 260);
    auto* family = AddEdit<TVclSmokeEdit>(20);
    family->SetTextHint(u"Family name");
    AddEdit<TVclSmokeEdit>(60)->SetNumbersOnly(true);
    AddEdit<TVclSmokeEdit>(100)->SetiAllowSingleQuote(false);
    fCombo = AddEdit<TVclSmokeCombo>(140);
    SetActiveControl(fCombo);
    // The framework's controls keep Tab from the dialog keys (they want it); the form previews
    // the keys and moves the focus itself, as the framework's forms do.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject*, vcl::Word& key, vcl::TShiftState shift) {
      if (key == vcl::Word(fmx::vk::F1 + 6) && shift.Empty()) {
        key = 0;
        // From the queue, as a handler that has returned: the show runs its own loop.
        TThread::ForceQueue([this] { ShowModalForm(); });
        return;
      }
      if (key != VK_TAB || shift.Contains(vcl::ssCtrl) || shift.Contains(vcl::ssAlt)) return;
      key = 0;
      SelectNext(ActiveControl(), !shift.Contains(vcl::ssShift), true);
    };
    OnClose = [](TObject*, vcl::TCloseAction&) { fmx::Application->Terminate(); };
  }

  TVclSmokeCombo& Combo() const { return *fCombo; }

  void ShowModalForm() {
    auto* modal = TxfrmBase::CreateModal<TVclSmokeModal>(nullptr, this);
    modal->SetPosition(fmx::TFormPosition::OwnerFormCenter);
    const fmx::TModalResult result = modal->ShowModalFromVcl();
    modal->Free();
    VclSmokeSay("modal closed " + std::to_string(int(result)));
  }

  // Says where the controls are once the form's first frame is on the screen.
  void WatchFirstFrame() {
    if (fReported || VclSmokePresents(*this) == 0) return;
    fReported = true;
    for (size_t i = 0; i < fControls.size(); ++i) {
      TdralCustomEdit* c = fControls[i];
      const vcl::TPoint origin = ClientToScreen({c->Left(), c->Top()});
      VclSmokeSay("control " + std::to_string(i) + " " +
                  VclSmokeRect(vcl::Rect(origin.X, origin.Y, origin.X + c->Width(), origin.Y + c->Height())));
    }
    VclSmokeSay("first-frame");
  }

 private:
  template <class T>
  T* AddEdit(int top) {
    const int index = int(fControls.size());
    auto* edit = Create<T>(this);
    edit->SetName(u"edt" + IntToStr(index));
    edit->SetParent(this);
    edit->SetBounds(20, top, 200, edit->Height());
    // An entry form: its fields take input.
    edit->iBase()->SetEditable(true);
    edit->OnEnter = [index](TObject*) { VclSmokeSay("focus " + std::to_string(index)); };
    edit->iOnChange = [index, edit](TObject*) {
      VclSmokeSay("text " + std::to_string(index) + " " + ToUtf8(edit->Text()));
    };
    fControls.push_back(edit);
    return edit;
  }

  std::vector<TdralCustomEdit*> fControls;
  TVclSmokeCombo* fCombo = nullptr;
  bool fReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gVclSmokeLifetimeMs = unsigned(std::atoi(argv[1])) * 1000u;
  String whyNot;
  std::unique_ptr<fmx::TSdlPlatform> platform = fmx::TSdlPlatform::Create(whyNot);
  if (!platform) {
    std::fprintf(stderr, "%s\n", ToUtf8(whyNot).c_str());
    return 3;
  }
  fmx::SetPlatform(std::move(platform));
  TUnitList units;
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  units.Add(VclUnits());
  units.InitializeAll();
  fmx::Application->Initialize();

  auto* form = Create<TVclSmokeForm>();
  form->Show();
  auto* watch = Create<fmx::TTimer>(nullptr);
  watch->SetInterval(20);
  watch->OnTimer = [form](TObject*) {
    form->WatchFirstFrame();
    form->Combo().WatchFrame();
  };
  auto* lifetime = Create<fmx::TTimer>(nullptr);
  lifetime->SetInterval(gVclSmokeLifetimeMs);
  lifetime->OnTimer = [](TObject*) { fmx::Application->Terminate(); };

  fmx::Application->Run();
  VclSmokeSay("exit");
  lifetime->Free();
  watch->Free();
  form->Free();
  fmx::Application.Destroy();
  units.FinalizeAll();
  fmx::SetPlatform(nullptr);
  return 0;
}
