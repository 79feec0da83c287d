// A small real form for the smoke test under Xvfb: borderless, 365 x 656 at (100, 80), a header
// band of #245677 over a white client, one focused edit and, next in the tab order, a button
// and a check box. It talks to the test through its standard output: "hit-test=on" (or off)
// and "first-frame" once its first frame is on the screen (after writing that frame as a PNG
// file), "text=..." whenever the edit's text changes, and "focus=<name>" when the button or the
// check box takes the focus; F2 and F3 try window sizes and a message box (see AddWindowChecks),
// F4 shows a VCL form beside it (see TSmokeVclForm). On SIGUSR1 it says "layout <window>: <fault>"
// for each fault the layout check finds in its FMX windows, then "layout-checked" (see
// LayoutReport.h). It ends on SIGTERM (SDL turns it into a quit request) or after its lifetime,
// printing "exit".
//
// Usage: fmx_smoke_form <png path> [lifetime in seconds, default 30]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxDialogs.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/fmx/sdl/SdlWindow.h"
#include "platform/vcl/VclFormWindow.h"
#include "tests/platform/fmx/smoke/LayoutReport.h"

namespace {

using namespace fmx;

std::string gPngPath;
unsigned gLifetimeMs = 30000;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// --- Window sizes, message boxes and the keyboard ---------------------------------------------
// F2 sizes the form past what a frame can hold (as damaged saved bounds would); F3 shows a
// confirmation box and says "box-shown <x> <y> <w> <h> <mark x> <mark y>" (screen pixels: the box
// and a point of the ring round its default button) once the box is on the screen, then
// "box=<modal result>" when it is answered. Every resize says "size=<w>x<h> window=<w>x<h>" (the
// form's and the SDL window's) and every activation "active".

constexpr Word kF2 = vk::F1 + 1, kF3 = vk::F1 + 2, kF4 = vk::F1 + 3;

// --- A VCL form beside the FMX one -------------------------------------------------------------
// "Lumetrix smoke VCL form", 300 x 160 at (520, 640), below the form once the huge sizes left it
// 500 pixels high; clBtnFace, with two plain focusable boxes:
// vclFirst (red) at (20, 20) and vclSecond (blue) at (160, 20), both 120 x 60. The box that has
// the keyboard draws a black ring 3 pixels wide inside its edge and says "vcl-focus=<name>"; the
// form says "vcl-active" and "vcl-inactive" as its window gains and loses the keyboard, and
// "vcl-frame" once its first frame is on the screen.

class TSmokeVclBox : public vcl::TWinControl {
 public:
  TSmokeVclBox(vcl::TWinControl* parent, const char16_t* name, vcl::TColor color, int left) : vcl::TWinControl(parent) {
    SetName(name);
    SetParent(parent);
    SetBounds(left, 20, 120, 60);
    SetColor(color);
    SetTabStop(true);
  }

  void Dispatch(vcl::TMessage& message) override {
    if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) {
      fHasKeyboard = message.Msg == WM_SETFOCUS;
      if (fHasKeyboard) Say("vcl-focus=" + ToUtf8(Name()));
      Invalidate();
    }
    vcl::TWinControl::Dispatch(message);
  }

 protected:
  void PaintWindow(vcl::TCanvas& canvas) override {
    vcl::TWinControl::PaintWindow(canvas);
    if (!fHasKeyboard) return;
    canvas.Brush.Color = vcl::clBlack;
    for (int i = 0; i < 3; ++i) canvas.FrameRect(vcl::Rect(i, i, Width() - i, Height() - i));
  }

 private:
  bool fHasKeyboard = false;
};

class TSmokeVclForm : public vcl::TForm {
 public:
  TSmokeVclForm() : vcl::TForm(nullptr) {
    SetCaption(u"Lumetrix smoke VCL form");
    SetBounds(520, 640, 300, 160);
    Create<TSmokeVclBox>(this, u"vclFirst", vcl::clRed, 20);
    Create<TSmokeVclBox>(this, u"vclSecond", vcl::clBlue, 160);
    OnActivate = [](TObject*) { Say("vcl-active"); };
    OnDeactivate = [](TObject*) { Say("vcl-inactive"); };
  }
};

TSmokeVclForm* gVclForm = nullptr;

// Shows the VCL form (once) and says when its window has shown a frame.
void ShowVclForm(TForm& owner) {
  if (gVclForm) return;
  gVclForm = Create<TSmokeVclForm>();
  gVclForm->Show();
  auto* frameWatch = Create<TTimer>(&owner);
  frameWatch->SetInterval(20);
  frameWatch->OnTimer = [frameWatch](TObject*) {
    vcl::TVclFormWindow* window = gVclForm ? gVclForm->FormWindow() : nullptr;
    auto* sdl = window ? dynamic_cast<TSdlWindow*>(&window->Window()) : nullptr;
    if (!sdl || sdl->Presents() == 0) return;
    frameWatch->SetEnabled(false);
    Say("vcl-frame");
  };
}

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The modal box on the screen, if any.
TCommonCustomForm* ModalBox() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (TCommonCustomForm* f = Screen->Forms(i); f->FormState().Contains(TFmxFormState::Modal)) return f;
  return nullptr;
}

void AddWindowChecks(TForm& form) {
  form.OnActivate = [](TObject*) { Say("active"); };
  form.OnResize = [&form](TObject*) {
    const TRect window = form.Handle() ? form.Handle()->Bounds() : TRect{};
    Say("size=" + SizeText(form.Width(), form.Height()) + " window=" + SizeText(window.Width(), window.Height()));
  };
  // Says where the box is once its window has shown a frame.
  auto* boxWatch = Create<TTimer>(&form);
  boxWatch->SetEnabled(false);
  boxWatch->SetInterval(20);
  boxWatch->OnTimer = [boxWatch](TObject*) {
    TCommonCustomForm* box = ModalBox();
    auto* window = box ? dynamic_cast<TSdlWindow*>(box->Handle()) : nullptr;
    auto* button = box ? dynamic_cast<TControl*>(box->FindComponent(u"btn0")) : nullptr;
    if (!window || !button || window->Presents() == 0) return;
    boxWatch->SetEnabled(false);
    const TRect b = box->Bounds();
    const TRectF r = button->AbsoluteRect();
    const TPointF mark = box->ClientToScreen({r.CenterPoint().X, r.Top - 2});
    Say("box-shown " + std::to_string(b.Left) + " " + std::to_string(b.Top) + " " + std::to_string(b.Width()) + " " +
        std::to_string(b.Height()) + " " + std::to_string(int(mark.X)) + " " + std::to_string(int(mark.Y)));
  };
  form.OnKeyDown = [&form, boxWatch](TObject*, Word& key, Char& keyChar, TShiftState) {
    if (key == kF4) {
      key = 0;
      keyChar = 0;
      ShowVclForm(form);
    } else if (key == kF2) {
      key = 0;
      keyChar = 0;
      form.SetBounds(form.Left(), form.Top(), 40000, form.Height());
    } else if (key == kF3) {
      key = 0;
      keyChar = 0;
      boxWatch->SetEnabled(true);
      const TModalResult result = MessageDlg(u"Save the changes?", TMsgDlgType::mtConfirmation, mbYesNo);
      Say("box=" + std::to_string(int(result)));
    }
  };
}

// The message box's outlines, which lie round what they mark without a fill.
const fmxbase::test::TLayoutDesign kBoxDesign{{
    // The edge of the box runs round its whole client area.
    {u"shpBorder", u"imgIcon"}, {u"shpBorder", u"lblMessage"}, {u"shpBorder", u"shpDefaultMark"},
    {u"shpBorder", u"btn0"}, {u"shpBorder", u"btn1"},
    // The ring round the button Return presses.
    {u"shpDefaultMark", u"btn0"}, {u"shpDefaultMark", u"btn1"},
}, {}};

class TSmokeForm : public TForm {
 public:
  explicit TSmokeForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(TFmxFormBorderStyle::None);
    SetPosition(TFormPosition::Designed);
    SetCaption(u"Lumetrix smoke form");
    SetBounds(100, 80, 365, 656);
  }

  void PaintAndPresent() override {
    TForm::PaintAndPresent();
    auto* window = dynamic_cast<TSdlWindow*>(Handle());
    if (fReported || !window || window->Presents() == 0) return;
    fReported = true;
    Frame().SaveToFile(FromUtf8(gPngPath));
    Say(window->HitTestInstalled() ? "hit-test=on" : "hit-test=off");
    Say("first-frame");
  }

 protected:
  void DesignForm() override {
    SetFill(0xFFFFFFFF);
    auto* header = Create<TRectangle>(this);
    header->SetName(u"shpHeader");
    header->SetAlign(TAlignLayout::Top);
    header->SetHeight(64);
    header->Fill().SetColor(0xFF245677);
    header->Stroke().SetKind(TBrushKind::None);
    AddObject(header);

    fEdit = Create<TEdit>(this);
    fEdit->SetName(u"edtValue");
    fEdit->SetBounds(20, 100, 200, 24);
    fEdit->OnChangeTracking = [this](TObject*) { Say("text=" + ToUtf8(fEdit->Text())); };
    AddObject(fEdit);
    SetActiveControl(fEdit);
    AddFocusTargets();

    auto* lifetime = Create<TTimer>(this);
    lifetime->SetInterval(gLifetimeMs);
    lifetime->OnTimer = [](TObject*) { Application->Terminate(); };

    AddWindowChecks(*this);
    smoke::AnswerLayoutRequests(*this, kBoxDesign);
  }

 private:
  // The controls Tab reaches after the edit, each saying when it takes the focus (the runner
  // then looks for its focus ring on the screen).
  void AddFocusTargets() {
    auto* button = Create<TButton>(this);
    button->SetName(u"btnCalculate");
    button->SetText(u"Calculate");
    button->SetBounds(20, 140, 100, 26);
    button->OnEnter = [](TObject*) { Say("focus=btnCalculate"); };
    AddObject(button);
    auto* check = Create<TCheckBox>(this);
    check->SetName(u"chkBothEyes");
    check->SetText(u"Both eyes");
    check->SetBounds(20, 180, 120, 20);
    check->OnEnter = [](TObject*) { Say("focus=chkBothEyes"); };
    AddObject(check);
  }

  TEdit* fEdit = nullptr;
  bool fReported = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <png path> [lifetime in seconds]\n", argv[0]);
    return 2;
  }
  gPngPath = argv[1];
  if (argc > 2) gLifetimeMs = unsigned(std::atoi(argv[2])) * 1000u;

  String whyNot;
  std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(whyNot);
  if (!platform) {
    std::fprintf(stderr, "%s\n", ToUtf8(whyNot).c_str());
    return 3;
  }
  SetPlatform(std::move(platform));
  Application->Initialize();
  TSmokeForm* form = nullptr;
  Application->CreateForm(form);
  Application->Run();
  Say("exit");
  if (gVclForm) gVclForm->Free();
  Application.Destroy();
  SetPlatform(nullptr);
  return 0;
}
