// A fresh headless platform and application for each form test, torn down so no form, queued
// call or responder leaks into the next test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxDialogs.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysThreads.h"

namespace fmx::test {

class TFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<THeadlessPlatform>();
    fPlatform = platform.get();
    fPlatform->SetIdleWaitLimitMs(2000);
    SetPlatform(std::move(platform));
    DrainQueue();
  }

  void TearDown() override {
    SetMessageBoxResponder({});
    Application.Destroy();
    DrainQueue();
    SetPlatform(nullptr);
  }

  static void DrainQueue() {
    for (int i = 0; i < 100; ++i) {
      try {
        if (!CheckSynchronize(0)) return;
      } catch (...) {
      }
    }
  }

  // A form owned by the application (freed with it at the end of the test).
  template <class F = TForm, class... A>
  F* MakeForm(A&&... args) {
    return Create<F>(&Application(), std::forward<A>(args)...);
  }

  static THeadlessWindow& Window(const TCommonCustomForm& form) {
    auto* w = dynamic_cast<THeadlessWindow*>(form.Handle());
    if (!w) throw EInvalidOperation(u"The form has no headless window");
    return *w;
  }

  THeadlessPlatform& Headless() { return *fPlatform; }

  THeadlessPlatform* fPlatform = nullptr;
};

// Forms named by one letter, made on first use, driven by step texts such as "+A +B ^A -B":
// + shows, - hides, ^ brings to front, c closes, x frees, s makes stay-on-top, p makes a popup,
// n makes normal.
class TLetterFormsFixture : public TFormFixture {
 protected:
  void TearDown() override {
    for (auto& [letter, form] : fForms) form->Free();
    fForms.clear();
    TFormFixture::TearDown();
  }

  TForm* Form(char name) {
    TForm*& form = fForms[name];
    if (!form) {
      form = MakeForm();
      form->SetName(String(1, char16_t(name)));
    }
    return form;
  }

  void Run(const std::string& steps) {
    std::istringstream in(steps);
    std::string step;
    while (in >> step) {
      TForm* f = Form(step[1]);
      switch (step[0]) {
        case '+': f->Show(); break;
        case '-': f->Hide(); break;
        case '^': f->BringToFront(); break;
        case 'c': f->Close(); break;
        case 'x': f->Free(); fForms.erase(step[1]); break;
        case 's': f->SetFormStyle(TFormStyle::StayOnTop); break;
        case 'p': f->SetFormStyle(TFormStyle::Popup); break;
        case 'n': f->SetFormStyle(TFormStyle::Normal); break;
        case 'o': f->SetParentForm(step.size() > 2 ? Form(step[2]) : nullptr); break;  // "oBA": B stays above A
        default: FAIL() << "unknown step " << step;
      }
    }
    DrainQueue();
  }

  std::map<char, TForm*> fForms;
};

// A click of the left button at the middle of `c`, through the form as the window system sends it.
inline void ClickAt(TCommonCustomForm& form, TControl& c) {
  const TPointF p = c.LocalToAbsolute(c.LocalRect().CenterPoint());
  form.HandleMouseDown(TMouseButton::mbLeft, {}, p);
  form.HandleMouseUp(TMouseButton::mbLeft, {}, p);
}

}  // namespace fmx::test
