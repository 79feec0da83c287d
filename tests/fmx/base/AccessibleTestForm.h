// A window that answers IifmxAccessibleForm through its own element cache, as the base form
// does, for tests of the accessible element tree and of the controls that take part in it.
#pragma once

#include "fmx/base/uTifmxAccessibility.h"
#include "platform/fmx/forms/FmxForms.h"

namespace fmxbase::test {

class TAccessibleForm : public fmx::TForm, public IifmxAccessibleForm {
 public:
  using fmx::TForm::TForm;

  IPtr<IifmxAccessibleControl> CreateAccessibleControl(fmx::TControl* aControl,
                                                       const IPtr<IifmxAccessibleControl>& aParent) override {
    return FCache->CreateAccessibleControl(aControl, aParent);
  }
  IPtr<IifmxAccessibleControl> GetAccessibleControl(fmx::TControl* aControl) override {
    return FCache->GetAccessibleControl(aControl);
  }
  TifmxAccessibleFormControls& Cache() { return *FCache; }

 private:
  IPtr<TifmxAccessibleFormControls> FCache =
      MakeInterfaced<TifmxAccessibleFormControls, TifmxAccessibleFormControls>();
};

}  // namespace fmxbase::test
