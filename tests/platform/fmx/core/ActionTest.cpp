// Actions and their links: a control takes the action's caption, hint and states when assigned
// (only where it kept its defaults while the action loads) and at each change; a click runs the
// action unless the control has an OnClick; a disabled action does not run; whichever of action
// and control goes first leaves the other; the platform's hint names the main shortcut.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({300, 200});
    button = Create<TButton>(root.get());
    button->SetBounds(10, 10, 80, 22);
    button->SetParent(root.get());
    action = Create<TAction>(nullptr);
    action->SetText(u"Save");
    action->SetHint(u"Saves the settings");
    action->OnExecute = [this](TObject*) { ++executed; };
  }
  void TearDown() override {
    if (TAction* a = liveAction.Get()) a->Free();
    Application.Destroy();
  }

  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TButton* button = nullptr;
  TAction* action = nullptr;
  TWeak<TAction> liveAction{nullptr};
  int executed = 0;

  void Keep() { liveAction = action; }
};

TEST_F(ActionTest, TheControlTakesTheActionsPropertiesWhenAssignedAndAtEachChange) {
  Keep();
  button->SetHint(u"own hint");
  button->SetAction(action);
  EXPECT_EQ(button->Action(), action);
  EXPECT_EQ(action->ClientCount(), 1);
  EXPECT_EQ(button->Text(), u"Save");
  EXPECT_EQ(button->Hint(), u"Saves the settings") << "an action assigned at run time decides";
  action->SetText(u"Save all");
  action->SetHint(u"Saves everything");
  action->SetEnabled(false);
  action->SetVisible(false);
  EXPECT_EQ(button->Text(), u"Save all");
  EXPECT_EQ(button->Hint(), u"Saves everything");
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(button->Visible());
  action->SetEnabled(true);
  action->SetVisible(true);
  EXPECT_TRUE(button->Enabled());
  EXPECT_TRUE(button->Visible());

  // An action that is still loading leaves what the control set itself.
  auto* loading = Create<TAction>(nullptr);
  loading->SetText(u"Print");
  loading->SetHint(u"Prints");
  loading->BeginLoading();
  button->SetText(u"Own");
  button->SetHint(u"");
  button->SetAction(loading);
  loading->EndLoading();
  EXPECT_EQ(button->Text(), u"Own");
  EXPECT_EQ(button->Hint(), u"Prints");
  EXPECT_EQ(action->ClientCount(), 0) << "the link left the first action";
  loading->Free();
  EXPECT_EQ(button->Action(), nullptr);
}

TEST_F(ActionTest, AClickRunsTheActionUnlessTheControlHasOnClick) {
  Keep();
  button->SetAction(action);
  ui.Click(*button);
  EXPECT_EQ(executed, 1);
  action->SetEnabled(false);
  button->SetEnabled(true);
  ui.Click(*button);
  EXPECT_EQ(executed, 1) << "a disabled action does not run";
  action->SetEnabled(true);
  int clicked = 0;
  button->OnClick = [&clicked](TObject*) { ++clicked; };
  ui.Click(*button);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(executed, 1);
}

TEST_F(ActionTest, WhicheverGoesFirstLeavesTheOther) {
  button->SetAction(action);
  action->Free();
  EXPECT_EQ(button->Action(), nullptr);
  ui.Click(*button);  // nothing to run
  EXPECT_EQ(executed, 0);

  action = Create<TAction>(nullptr);
  Keep();
  button->SetAction(action);
  EXPECT_EQ(action->ClientCount(), 1);
  button->Free();
  EXPECT_EQ(action->ClientCount(), 0);
  action->SetText(u"after");  // reaches no one
  auto* basic = Create<TBasicAction>(nullptr);
  EXPECT_FALSE(basic->Execute()) << "a basic action without OnExecute";
  basic->Free();
}

TEST_F(ActionTest, ThePlatformsHintNamesTheMainShortcut) {
  Keep();
  button->SetAction(action);
  action->SetShortCut(scCtrl | TShortCut('S'));
  action->SecondaryShortCuts().Add(u"F2");
  auto shown = [this](const String& hint) {
    String text = hint;
    const bool show = button->ActionLink()->DoShowHint(text);
    return std::make_pair(show, text);
  };
  EXPECT_EQ(shown(u"Save"), std::make_pair(true, String(u"Save"))) << "HintShortCuts is off by default";
  Application->SetHintShortCuts(true);
  EXPECT_EQ(shown(u"Save"), std::make_pair(true, String(u"Save (Ctrl+S)")));
  EXPECT_EQ(shown(u""), std::make_pair(true, String(u""))) << "an empty hint stays empty";
  action->OnHint = [](String&, bool& canShow) { canShow = false; };
  EXPECT_EQ(shown(u"Save"), std::make_pair(false, String(u"Save")));
}

}  // namespace
}  // namespace fmx
