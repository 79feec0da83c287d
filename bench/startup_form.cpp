// The layer's side of the start-up benchmark: the SDL platform, the application and a 365 x 656
// form with a header band and a line of text; at its first frame on the screen it reports the
// time from its start (see StartupClock.h) and ends the loop.
#include "bench/StartupClock.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"

namespace {

using namespace fmx;

int gArgc = 0;
char** gArgv = nullptr;

class TStartupForm : public TForm {
 public:
  explicit TStartupForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(TFmxFormBorderStyle::None);
    SetPosition(TFormPosition::Designed);
    SetCaption(u"startup");
    SetBounds(100, 80, 365, 656);
  }

  void PaintAndPresent() override {
    TForm::PaintAndPresent();
    auto* window = dynamic_cast<TSdlWindow*>(Handle());
    if (fReported || !window || window->Presents() == 0) return;
    fReported = true;
    ReportStartup(gArgc, gArgv);
    Application->Terminate();
  }

 protected:
  void DesignForm() override {
    auto* header = Create<TRectangle>(this);
    header->SetAlign(TAlignLayout::Top);
    header->SetHeight(64);
    header->Fill().SetColor(0xFF245677);
    header->Stroke().SetKind(TBrushKind::None);
    AddObject(header);
    auto* title = Create<TText>(header);
    title->SetAlign(TAlignLayout::Client);
    title->SetText(u"Lumetrix");
    title->SetColor(0xFFFFFFFF);
    header->AddObject(title);
  }

 private:
  bool fReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  gArgc = argc;
  gArgv = argv;
  String whyNot;
  std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(whyNot);
  if (!platform) {
    std::fprintf(stderr, "%s\n", ToUtf8(whyNot).c_str());
    return 1;
  }
  SetPlatform(std::move(platform));
  Application->Initialize();
  TStartupForm* form = nullptr;
  Application->CreateForm(form);
  Application->Run();
  Application.Destroy();
  SetPlatform(nullptr);
  return 0;
}
