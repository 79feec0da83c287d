// The base form's hints: the shared hint installed in place of the layer's, its bubble in the
// overlay layer above the focus indicator, help hints for controls without a hint of their own,
// and the two switches of the hint settings.
#include <gtest/gtest.h>

#include "fmx/base/uTifmxHelpButton.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxPopupCommon.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "tests/fmx/base/BaseFormTestSupport.h"
#include "tests/fmx/base/HintTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;
using fmx::TPointF;

class BaseFormHintTest : public TBaseFormTest {
 protected:
  void SetUp() override {
    TBaseFormTest::SetUp();
    services = InstallFakeHintServices();
    form = MakeForm<TTestForm>();
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
  }
  void TearDown() override {
    ui.reset();
    TifmxHintSettings::Shared().EnableHints.Update([](bool& aValue) { aValue = true; });
    TifmxHintSettings::Shared().EnableHelp.Update([](bool& aValue) { aValue = true; });
    TBaseFormTest::TearDown();
  }

  // Help texts for the field in the language every test runs in.
  void Help(TControl* aField, const String& aName, const String& aDescription) {
    services->Help(aField, {{u"en-CA", {u"", aName, aDescription, u"", u"", {}}}});
  }
  // The pointer moves onto the control's centre as the window system reports it, without the
  // driver's settling (which would run the bubble's content fades and the clock with them).
  void MoveOnto(TControl& aControl) {
    const TPointF p = aControl.LocalToAbsolute(TPointF{aControl.Width() / 2, aControl.Height() / 2});
    Headless().SetMousePos(form->ClientToScreen(p));
    form->HandleMouseMove({}, p);
  }
  // What the bubble shows once the delay is over and it settled: its title, or "(hidden)".
  String ShownAfterDelay() {
    ui->Advance(int(TifmxHint::DelayMs));
    ui->Settle();
    TifmxHint* hint = form->SharedHint();
    if (!hint || hint->HintControl()->Opacity() < 1) return u"(hidden)";
    return hint->HintControl()->ContentCurrent()->Title()->Text();
  }

  TFakeHintServices* services = nullptr;
  TTestForm* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
};

TEST_F(BaseFormHintTest, TheSharedHintTakesTheLayersPlaceWithItsBubbleInTheOverlay) {
  EXPECT_FALSE(dynamic_cast<TifmxHint*>(static_cast<fmx::TForm*>(form)->SharedHint())) << "not before it is read";
  TifmxHint* hint = form->SharedHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(static_cast<fmx::TForm*>(form)->SharedHint(), hint) << "installed as the form's hint";
  EXPECT_EQ(form->SharedHint(), hint) << "one per form";
  EXPECT_EQ(hint->HintControl()->ParentControl(), form->OverlayLayout());
  IPtr<IiHasSharedHint> has;
  ASSERT_TRUE(form->GetInterface(has));
  EXPECT_EQ(has->GetSharedHint(), hint);
}

TEST_F(BaseFormHintTest, HoveringAHelpedControlWithoutAHintShowsTheBubbleAfterTheDelay) {
  TTestField* helped = form->Fields[1];
  Help(helped, u"Cylinder", u"Cylindrical power");
  MoveOnto(*helped);
  TifmxHint* hint = form->SharedHint();
  ASSERT_NE(hint, nullptr);
  TifmxHintControl* bubble = hint->HintControl();
  EXPECT_TRUE(hint->Enabled());
  EXPECT_EQ(form->LastHinted(), helped);
  ui->Advance(int(TifmxHint::DelayMs) - 1);
  EXPECT_EQ(bubble->Opacity(), 0) << "still waiting";
  ui->Advance(1);
  EXPECT_TRUE(bubble->HintOpacityAnim()->Running());
  ui->Settle();
  EXPECT_FLOAT_EQ(bubble->Opacity(), 1);
  EXPECT_EQ(bubble->ContentCurrent()->Title()->Text(), u"Cylinder");
  EXPECT_EQ(bubble->ContentCurrent()->Details()->Text(), u"Cylindrical power");
  // Beside the field: centred below it, 4 units down.
  EXPECT_EQ(bubble->TargetRect(), helped->AbsoluteRect());
  EXPECT_EQ(bubble->BoundsRect().Top + 16, helped->AbsoluteRect().Bottom + 4);

  // A press hides it, and moving on inside the same field does not bring it back.
  form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {115, 20});
  form->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, {115, 20});
  form->HandleMouseMove({}, {118, 22});
  EXPECT_EQ(ShownAfterDelay(), u"(hidden)");
  // Out onto a field with nothing to show, and back.
  MoveOnto(*form->Fields[2]);
  EXPECT_FALSE(hint->Enabled());
  EXPECT_EQ(ShownAfterDelay(), u"(hidden)");
  MoveOnto(*helped);
  EXPECT_EQ(ShownAfterDelay(), u"Cylinder");
}

TEST_F(BaseFormHintTest, WhatHoveringEachKindOfControlShows) {
  TTestField* own = form->Fields[0];
  own->SetHint(u"Sphere|Spherical power");
  own->SetShowHint(true);
  TTestField* both = form->Fields[1];
  both->SetHint(u"Axis");
  both->SetShowHint(true);
  Help(both, u"Help axis", u"");
  TTestField* helped = form->Fields[2];
  Help(helped, u"Prism", u"");
  TTestField* noData = form->Fields[3];
  services->HelpWithoutData(noData);
  const struct {
    const char* Why;
    TControl* Control;
    const char16_t* Shown;
  } cases[] = {
      {"its own hint", own, u"Sphere"},
      {"its own hint before its help", both, u"Axis"},
      {"its help", helped, u"Prism"},
      {"help without data", noData, u"(hidden)"},
      {"nothing", form->Fields[4], u"(hidden)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    ui->Leave();
    ui->Settle();
    MoveOnto(*c.Control);
    EXPECT_EQ(ShownAfterDelay(), c.Shown);
  }
  // The application follows the hovered control's own hint text; a help hint has none.
  fmx::TApplication& app = fmx::Application();
  ui->Leave();
  MoveOnto(*own);
  EXPECT_EQ(app.Hint(), u"Sphere|Spherical power");
  MoveOnto(*helped);
  EXPECT_EQ(app.Hint(), u"");
  // With the application's hints off, neither kind shows.
  app.SetShowHint(false);
  for (TControl* c : {static_cast<TControl*>(own), static_cast<TControl*>(helped)}) {
    ui->Leave();
    MoveOnto(*c);
    EXPECT_EQ(ShownAfterDelay(), u"(hidden)");
  }
}

TEST_F(BaseFormHintTest, AHelpButtonShowsItsTargetsHelpBesideItAndOpensTheCardFromTheBubble) {
  TTestField* field = form->Fields[1];
  Help(field, u"Cylinder", u"Cylindrical power");
  auto* button = Create<TifmxHelpButton>(form);
  button->SetParent(form);
  button->Position().SetPoint({300, 200});
  button->SetTarget(field);
  button->SetShowHint(true);
  form->Activate();
  MoveOnto(*button);
  EXPECT_EQ(ShownAfterDelay(), u"Cylinder");
  EXPECT_EQ(form->SharedHint()->HintControl()->TargetRect(), field->AbsoluteRect());
  ui->Click(*button);
  ui->Settle();
  ASSERT_NE(button->Popup(), nullptr) << "the card grows out of the form's shared hint";
  EXPECT_TRUE(button->Popup()->IsOpen());
}

TEST_F(BaseFormHintTest, TheSettingsSwitchHintsAndHelpHints) {
  TTestField* own = form->Fields[0];
  own->SetHint(u"Sphere");
  own->SetShowHint(true);
  TTestField* helped = form->Fields[2];
  Help(helped, u"Prism", u"");

  TifmxHintSettings::Shared().EnableHelp.Update([](bool& aValue) { aValue = false; });
  MoveOnto(*helped);
  EXPECT_EQ(ShownAfterDelay(), u"(hidden)") << "no help hints";
  MoveOnto(*own);
  EXPECT_EQ(ShownAfterDelay(), u"Sphere") << "own hints still";
  TifmxHintSettings::Shared().EnableHelp.Update([](bool& aValue) { aValue = true; });

  // Switched off, the next move frees the shared hint and its bubble (the address sanitizer
  // catches a bubble left behind in the overlay); switched on again, a new one comes.
  TifmxHintSettings::Shared().EnableHints.Update([](bool& aValue) { aValue = false; });
  form->HandleMouseMove({}, {1, 1});
  EXPECT_EQ(form->SharedHint(), nullptr);
  EXPECT_EQ(static_cast<fmx::TForm*>(form)->SharedHint(), nullptr);
  MoveOnto(*helped);
  MoveOnto(*own);
  ui->Advance(1000);
  EXPECT_EQ(form->OverlayLayout()->ChildrenCount(), 1) << "the focus indicator alone";
  TifmxHintSettings::Shared().EnableHints.Update([](bool& aValue) { aValue = true; });
  MoveOnto(*helped);
  EXPECT_EQ(ShownAfterDelay(), u"Prism");
}

TEST_F(BaseFormHintTest, TheBubbleStaysAboveTheFocusIndicator) {
  ShowFocusIndicator = true;
  TTestField* helped = form->Fields[2];
  Help(helped, u"Prism", u"");
  MoveOnto(*helped);
  EXPECT_EQ(ShownAfterDelay(), u"Prism");
  fmx::TLayout* overlay = form->OverlayLayout();
  // Put the indicator last, as a descendant's own overlay child could push it down.
  form->FocusIndicator()->BringToFront();
  form->Fields[0]->SetFocus();
  ui->Settle();
  ShowFocusIndicator = false;
  const int count = overlay->ChildrenCount();
  ASSERT_GE(count, 2);
  EXPECT_EQ(overlay->Child(count - 1), form->SharedHint()->HintControl());
  EXPECT_EQ(overlay->Child(count - 2), form->FocusIndicator());
}

TEST_F(BaseFormHintTest, AFormFreedWhileItsBubbleWaitsLeavesNothingBehind) {
  TTestField* helped = form->Fields[2];
  Help(helped, u"Prism", u"");
  MoveOnto(*helped);
  ASSERT_TRUE(form->SharedHint()->DelayTimer()->Armed());
  ui.reset();
  form->Free();
  // The clock runs on through another window: the delay would fire here, and the address
  // sanitizer catches a timer or bubble that outlived the form.
  TTestForm* other = MakeForm<TTestForm>();
  fmx::TUiDriver otherUi(*other);
  otherUi.Advance(1000);
  SUCCEED();
}

}  // namespace
}  // namespace fmxbase::test
