// A real base-form window with the framework's combo edit for the combo test under Xvfb: 400 x
// 300 at (100, 80), the combo "cboFruit" (rows Apple, Banana, Cherry) at the top and the edit
// "edtNext" below it, on the SDL platform with the foundation's and the framework's units running,
// as the program runs them. It talks to the test through its standard output: "arrow <x> <y>"
// (the screen centre of the combo's arrow), then "first-frame" once its first frame is on the
// screen; "open=<0|1> text=<text> value=<value> focus=<name>" after every change of those;
// "list <x> <y> <w> <h>" (the open list's screen rectangle) each time the list opens; "exit" when
// the loop ended, by a close or after its lifetime.
//
// Usage: fmxbase_combo_form [lifetime in seconds, default 30]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/utils/FoundationUnits.h"
#include "fmx/base/FrameworkUnits.h"
#include "fmx/base/uTifmxComboEdit.Style.h"
#include "fmx/base/uTifmxComboEdit.h"
#include "fmx/base/uTifmxListPicker.h"
#include "fmx/base/uTifmxPopupListPicker.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/FmxApplication.h"
#include "platform/fmx/FmxTimer.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "platform/rtl/SysInit.h"

namespace {

unsigned gLifetimeMs = 30000;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Point(fmx::TPointF p) { return std::to_string(int(p.X)) + " " + std::to_string(int(p.Y)); }

class TComboForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;

  void PaintAndPresent() override {
    TxfrmBase::PaintAndPresent();
    auto* window = dynamic_cast<fmx::TSdlWindow*>(Handle());
    if (fReported || !window || window->Presents() == 0) return;
    fReported = true;
    auto& presentation = dynamic_cast<TifmxStyledComboEdit&>(*fCombo->Presentation());
    fmx::TControl* arrow = presentation.ArrowButton();
    Say("arrow " + Point(ClientToScreen(arrow->LocalToAbsolute(arrow->LocalRect().CenterPoint()))));
    Say("first-frame");
  }

 protected:
  void DesignForm() override {
    SetName(u"frmCombo");
    SetCaption(u"Lumetrix combo");
    SetPosition(fmx::TFormPosition::Designed);
    SetBounds(100, 80, 400, 300);
    SetFill(0xFFFFFFFF);
    fCombo = Create<TifmxComboEdit>(this);
    fCombo->SetName(u"cboFruit");
    fCombo->SetTextPrompt(u"Fruit");
    fCombo->SetBounds(20, 20, 200, 40);
    fCombo->iBase()->SetEditable(true);
    fCombo->iList()->LoadList(std::vector<String>{u"Cherry", u"Apple", u"Banana"});
    AddObject(fCombo);
    auto* next = Create<TifmxEdit>(this);
    next->SetName(u"edtNext");
    next->SetTextPrompt(u"Next");
    next->SetBounds(20, 200, 200, 40);
    next->iBase()->SetEditable(true);
    AddObject(next);

    // The combo's state, said whenever it changes.
    auto* watch = Create<fmx::TTimer>(this);
    watch->SetInterval(20);
    watch->OnTimer = [this](TObject*) { SayState(); };
    auto* lifetime = Create<fmx::TTimer>(this);
    lifetime->SetInterval(gLifetimeMs);
    lifetime->OnTimer = [](TObject*) { fmx::Application->Terminate(); };
  }

 private:
  void SayState() {
    const bool open = fCombo->GetExpandCollapseState() == 1;
    const fmx::TControl* focused = Focused();
    const std::string state = std::string("open=") + (open ? "1" : "0") + " text=" + ToUtf8(fCombo->Text()) +
                              " value=" + ToUtf8(fCombo->GetiValue()) +
                              " focus=" + (focused ? ToUtf8(focused->Name()) : std::string("none"));
    if (state == fSaid) return;
    fSaid = state;
    Say(state);
    if (!open) return;
    auto& presentation = dynamic_cast<TifmxStyledComboEdit&>(*fCombo->Presentation());
    auto* picker = dynamic_cast<TifmxListPicker*>(presentation.ListPicker());
    fmx::TCustomPopupForm* popup = picker ? picker->PopupListPicker()->PopupForm() : nullptr;
    if (!popup) return;
    const fmx::TRectF r = popup->ScreenContentRect();
    Say("list " + Point(r.TopLeft()) + " " + std::to_string(int(r.Width())) + " " + std::to_string(int(r.Height())));
  }

  TifmxComboEdit* fCombo = nullptr;
  std::string fSaid;
  bool fReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gLifetimeMs = unsigned(std::atoi(argv[1])) * 1000u;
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
  units.InitializeAll();
  fmx::Application->Initialize();
  TComboForm* form = nullptr;
  fmx::Application->CreateForm(form);
  fmx::Application->Run();
  Say("exit");
  fmx::Application.Destroy();
  units.FinalizeAll();
  fmx::SetPlatform(nullptr);
  return 0;
}
