#include <gtest/gtest.h>

#include "fmx/base/uTiExtraInfoUtils.h"
#include "platform/rtl/SysInit.h"
#include "platform/vcl/VclControls.h"
#include "vcl/VclUnits.h"
#include "vcl/uTdralEdit.h"

namespace {

// A VCL form with an edit on it and one inside a nested windowed control: once the VCL units
// have started, their values are collected and applied as in an FMX window, and no longer after
// the units end.
TEST(VclControlAccess, ControlValuesOfAVclFormAreCollectedAndApplied) {
  auto* form = Create<vcl::TCustomForm>(nullptr);
  auto* sphere = Create<TdralCustomEdit>(form);
  sphere->SetName(u"Sphere");
  sphere->SetParent(form);
  auto* box = Create<vcl::TWinControl>(form);
  box->SetName(u"Box");
  box->SetParent(form);
  auto* cyl = Create<TdralCustomEdit>(form);
  cyl->SetName(u"Cyl");
  cyl->SetParent(box);
  sphere->SetiValue(u"1.25");
  cyl->SetiValue(u"-0.50");

  EXPECT_EQ(CollectControlValues(form, false), u"") << "no VCL container is walked before start-up";
  {
    TUnitList units;
    units.Add(VclUnits());
    units.InitializeAll();
    EXPECT_EQ(CollectControlValues(form, false), u"Sphere=1.25\r\nCyl=-0.50\r\n");
    TStringList values;
    values.SetText(u"Sphere=2.00\r\nCyl=-1.00\r\n");
    ApplyControlValues(form, values, false);
    EXPECT_EQ(sphere->GetiValue(), u"2.00");
    EXPECT_EQ(cyl->GetiValue(), u"-1.00");
    units.FinalizeAll();
  }
  EXPECT_EQ(CollectControlValues(form, false), u"");
  form->Free();
}

}  // namespace
