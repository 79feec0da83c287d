// The calculator window built headless as the program builds it, with the program installed in
// a folder of the test's own; fields are found by their component names, typed into as a user
// would (the section opened, the field focused, the keys typed) and left with Tab.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/uxfrmLumetrixMain.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace lumetrixtest {

class TLumetrixWindowTest : public fmxbase::test::TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    fInstall = std::make_unique<fmxbase::test::TTestInstall>();
    form = MakeForm<TxfrmLumetrixMain>();
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
  }
  void TearDown() override {
    ui.reset();
    TFrameworkFormTest::TearDown();
    fInstall.reset();
  }

  template <class T = TifmxEdit>
  T& Find(const String& aName) {
    auto* c = dynamic_cast<T*>(form->FindComponent(aName));
    if (!c) throw std::runtime_error("no component " + ToUtf8(aName));
    return *c;
  }
  std::string Text(const String& aName) { return ToUtf8(Find(aName).Text()); }

  // The section that holds aControl; nullptr for none.
  static TifmxExpander* SectionOf(fmx::TFmxObject* aControl) {
    for (fmx::TFmxObject* p = aControl; p; p = p->Parent())
      if (auto* section = dynamic_cast<TifmxExpander*>(p)) return section;
    return nullptr;
  }
  // Opens the field's section and puts the focus into the field (which selects its text).
  void Enter(const String& aName) {
    TifmxEdit& field = Find(aName);
    if (TifmxExpander* section = SectionOf(&field)) section->SetIsExpanded(true);
    ui->Settle();
    field.SetFocus();
    ui->Settle();
    ASSERT_EQ(ui->Focused(), &field) << ToUtf8(aName);
  }
  // Enters the field and types aText over what it held.
  void TypeInto(const String& aName, const String& aText) {
    Enter(aName);
    ui->Type(aText);
  }
  // Types into the field, then leaves it with Tab.
  void Fill(const String& aName, const String& aText) {
    TypeInto(aName, aText);
    ui->Tab();
  }
  const std::vector<fmx::TMessageBoxInfo>& MessageBoxes() { return Headless().MessageBoxes(); }

  TxfrmLumetrixMain* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;

 private:
  std::unique_ptr<fmxbase::test::TTestInstall> fInstall;
};

}  // namespace lumetrixtest
