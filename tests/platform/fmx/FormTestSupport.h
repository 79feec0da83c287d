// A fresh headless platform and application for each form test, torn down so no form, queued
// call or responder leaks into the next test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/FmxApplication.h"
#include "platform/fmx/FmxDialogs.h"
#include "platform/fmx/FmxForms.h"
#include "platform/fmx/FmxHeadless.h"
#include "platform/fmx/FmxHeadlessWindow.h"
#include "platform/fmx/FmxScreen.h"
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

}  // namespace fmx::test
