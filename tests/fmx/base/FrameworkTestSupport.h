// The framework's tests run as the program does: a fresh headless platform, then the foundation's
// units and the framework's, started for each test and stopped after it, so no scheme, cache,
// caret factory or autorun leaks into the next test; TFrameworkUiTest adds a root and its driver,
// TFrameworkFormTest forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/utils/FoundationUnits.h"
#include "base/utils/iGLOBAL.h"
#include "fmx/base/FrameworkUnits.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysThreads.h"
#include "tests/support/TempFolder.h"

namespace fmxbase::test {

class TFrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<fmx::THeadlessPlatform>();
    fPlatform = platform.get();
    fmx::SetPlatform(std::move(platform));
    fUnits.Add(FoundationUnits());
    fUnits.Add(FrameworkUnits());
    fUnits.InitializeAll();
  }

  void TearDown() override {
    RunQueued();
    fUnits.FinalizeAll();
    fmx::SetPlatform(nullptr);
  }

  // Runs what the main loop would run now: queued calls, among them the autoruns' passes.
  static void RunQueued() {
    for (int i = 0; i < 100 && CheckSynchronize(0); ++i) {
    }
  }

  fmx::THeadlessPlatform& Headless() { return *fPlatform; }

 private:
  fmx::THeadlessPlatform* fPlatform = nullptr;
  TUnitList fUnits;
};

// The program installed in a folder of the test's own for the scope's life: ExeFolder is its
// "bin/", the user "bob" with a workstation folder of his own and the program's files named
// "Lumetrix", so the program's own configuration file ("*P") is ProgramFile(). The globals come
// back as they were at the end.
class TTestInstall {
 public:
  TTestInstall() {
    ExeFolder = fInstall.Path() + u"bin/";
    WindowsUserName = u"bob";
    SharedWorkstationFolder = false;
    ProgramIniName = u"Lumetrix";
    ForceDirectories(ExeFolder);
  }
  ~TTestInstall() {
    ExeFolder = fExeFolder, WindowsUserName = fUser, ProgramIniName = fIniName;
    SharedWorkstationFolder = fShared;
  }
  TTestInstall(const TTestInstall&) = delete;
  TTestInstall& operator=(const TTestInstall&) = delete;

  String ProgramFile() const { return ExeFolder + u"../Custom/Workstation/Terminal bob/Lumetrix.qarn"; }
  const TTempFolder& Folder() const { return fInstall; }

 private:
  const String fExeFolder = ExeFolder, fUser = WindowsUserName, fIniName = ProgramIniName;
  const bool fShared = SharedWorkstationFolder;
  TTempFolder fInstall{"lumetrix-install"};
};

struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};

// A root and its driver on the running framework, freed before the units stop; a test sets the
// client size it needs.
class TFrameworkUiTest : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    root.reset(Create<fmx::TRoot>(nullptr));
    ui = std::make_unique<fmx::TUiDriver>(*root);
  }
  void TearDown() override {
    ui.reset();
    root.reset();
    TFrameworkTest::TearDown();
  }

  // The left button goes down (and stays down) at the centre of `control`, as a user presses it;
  // MouseUpOn lets it go there and lets the looks settle.
  void MouseDownOn(fmx::TControl& control) {
    root->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, control.LocalToAbsolute(control.LocalRect().CenterPoint()));
  }
  void MouseUpOn(fmx::TControl& control) {
    root->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, control.LocalToAbsolute(control.LocalRect().CenterPoint()));
    ui->Settle();
  }

  std::unique_ptr<fmx::TRoot, TFree> root;
  std::unique_ptr<fmx::TUiDriver> ui;
};

// Forms on the running framework, made without an owner and freed before the units stop.
class TFrameworkFormTest : public TFrameworkTest {
 protected:
  void TearDown() override {
    for (TWeak<fmx::TCommonCustomForm>& form : fForms)
      if (fmx::TCommonCustomForm* alive = form.Get()) alive->Free();
    fForms.clear();
    fmx::Application.Destroy();
    TFrameworkTest::TearDown();
  }

  template <class F = fmx::TForm>
  F* MakeForm() {
    F* form = Create<F>(nullptr);
    fForms.emplace_back(form);
    return form;
  }

 private:
  std::vector<TWeak<fmx::TCommonCustomForm>> fForms;
};

// The window's picture after a repaint of all of it, its overlays composed over it.
inline fmx::TBitmap WholeFrame(fmx::TCommonCustomForm& aForm) {
  aForm.AddUpdateRect(aForm.ClientRect());
  aForm.PaintAndPresent();
  return dynamic_cast<fmx::THeadlessWindow*>(aForm.Handle())->LastFrame();
}

// The pixels of `frame` in `r` whose colour lies within `tolerance` of `color` in each channel:
// how much of a colour a part of a look shows.
inline int Ink(const fmx::TBitmap& frame, const fmx::TRectF& r, fmx::TAlphaColor color, int tolerance = 40) {
  auto near = [tolerance](fmx::TAlphaColor a, fmx::TAlphaColor b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
  };
  int n = 0;
  for (int y = int(r.Top); y < int(r.Bottom); ++y)
    for (int x = int(r.Left); x < int(r.Right); ++x)
      if (near(frame.Pixel(x, y), color)) ++n;
  return n;
}

}  // namespace fmxbase::test
