// A real window without the system's frame for the window-buttons test under Xvfb: 400 x 200 at
// (100, 80), a header band with the framework's window buttons at its top right, on the SDL
// platform with the foundation's and the framework's units running, as the program runs them.
// It talks to the test through its standard output: "buttons <x> <y> <x> <y> <x> <y>" (the
// screen centres of minimise, maximise and close) and then "first-frame" once its first frame
// is on the screen; "state=<minimized|maximized|normal> iconic=<0|1>" after each change of the
// form's window state (the form's state and its window record's); on SIGUSR1 "layout <window>:
// <fault>" for each fault the layout check finds in the window, then "layout-checked" (see
// LayoutReport.h); "exit" when the loop ended, by the close button or after its lifetime.
//
// Usage: fmxbase_window_buttons_form [lifetime in seconds, default 30]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/utils/FoundationUnits.h"
#include "fmx/base/FrameworkUnits.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxWindowButtons.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/core/WinApi.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "platform/rtl/SysInit.h"
#include "tests/platform/fmx/smoke/LayoutReport.h"

namespace {

using namespace fmx;

unsigned gLifetimeMs = 30000;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

const char* StateName(TWindowState state) {
  switch (state) {
    case TWindowState::wsMinimized: return "minimized";
    case TWindowState::wsMaximized: return "maximized";
    case TWindowState::wsNormal: break;
  }
  return "normal";
}

class TWindowButtonsForm : public TForm {
 public:
  explicit TWindowButtonsForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(TFmxFormBorderStyle::None);
    SetPosition(TFormPosition::Designed);
    SetCaption(u"Lumetrix window buttons");
    SetBounds(100, 80, 400, 200);
  }

  void PaintAndPresent() override {
    TForm::PaintAndPresent();
    auto* window = dynamic_cast<TSdlWindow*>(Handle());
    if (fReported || !window || window->Presents() == 0) return;
    fReported = true;
    std::string line = "buttons";
    for (TifmxButton* b : {fButtons->MinimizeButton(), fButtons->MaximizeButton(), fButtons->CloseButton()}) {
      const TPointF centre = ClientToScreen(b->LocalToAbsolute(b->LocalRect().CenterPoint()));
      line += " " + std::to_string(int(centre.X)) + " " + std::to_string(int(centre.Y));
    }
    Say(line);
    Say("first-frame");
  }

 protected:
  void DesignForm() override {
    SetFill(0xFFFFFFFF);
    auto* header = Create<TRectangle>(this);
    header->SetName(u"shpHeader");
    header->SetAlign(TAlignLayout::Top);
    header->SetHeight(32);
    header->Fill().SetColor(TifmxAppearance::HeaderBackgroundColor());
    header->Stroke().SetKind(TBrushKind::None);
    AddObject(header);

    fButtons = Create<TifmxWindowButtons>(this);
    fButtons->SetName(u"wbButtons");
    fButtons->SetBounds(400 - 138, 0, 138, 32);
    fButtons->SetAnchors({akTop, akRight});
    AddObject(fButtons);

    // The state as the form and its window record have it, said whenever it changes.
    auto* watch = Create<TTimer>(this);
    watch->SetInterval(20);
    watch->OnTimer = [this](TObject*) {
      if (WindowState() == fSaidState) return;
      fSaidState = WindowState();
      Say(std::string("state=") + StateName(fSaidState) + " iconic=" + (IsIconic(Wnd()) ? "1" : "0"));
    };
    auto* lifetime = Create<TTimer>(this);
    lifetime->SetInterval(gLifetimeMs);
    lifetime->OnTimer = [](TObject*) { Application->Terminate(); };
    // The buttons stand on the header band.
    smoke::AnswerLayoutRequests(*this, {{{u"shpHeader", u"wbButtons"}}, {}});
  }

 private:
  TifmxWindowButtons* fButtons = nullptr;
  TWindowState fSaidState = TWindowState::wsNormal;
  bool fReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gLifetimeMs = unsigned(std::atoi(argv[1])) * 1000u;
  String whyNot;
  std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(whyNot);
  if (!platform) {
    std::fprintf(stderr, "%s\n", ToUtf8(whyNot).c_str());
    return 3;
  }
  SetPlatform(std::move(platform));
  TUnitList units;
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  units.InitializeAll();
  Application->Initialize();
  TWindowButtonsForm* form = nullptr;
  Application->CreateForm(form);
  Application->Run();
  Say("exit");
  Application.Destroy();
  units.FinalizeAll();
  SetPlatform(nullptr);
  return 0;
}
