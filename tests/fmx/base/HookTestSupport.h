// Hook tests run on a fresh headless platform and application with the foundation's and the
// framework's units started (the client-area animation cache among them), and start with an
// empty log of passed-on messages.
#pragma once

#include "base/utils/FoundationUnits.h"
#include "fmx/base/FrameworkUnits.h"
#include "platform/rtl/SysInit.h"
#include "tests/fmx/base/HookedFormSupport.h"
#include "tests/platform/fmx/FormTestSupport.h"

namespace fmxbase::test {

class THookTest : public fmx::test::TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    fUnits.Add(FoundationUnits());
    fUnits.Add(FrameworkUnits());
    fUnits.InitializeAll();
    gPassedOn.clear();
  }
  void TearDown() override {
    TFormFixture::TearDown();
    fUnits.FinalizeAll();
    gPassedOn.clear();
  }

  // A hooked form at (100, 200), on a display of the given scale.
  THookedForm* HookedForm(float scale = 1) {
    if (scale != 1) Headless().SetDisplays({{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, scale}});
    auto* form = MakeForm<THookedForm>();
    form->SetBounds(100, 200, form->Width(), form->Height());
    return form;
  }

 private:
  TUnitList fUnits;
};

}  // namespace fmxbase::test
