// Check boxes: toggling by click and Space, OnChange once per real change whoever makes it, the
// disabled box, and the check mark that follows the state.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Changes one check box by mouse, by keyboard and from the program, and checks that each way ends
// in the same state and the same notification. The fixture's OnChange handler appends the state it
// reads from the box to a shared list. Tests compare that whole list, so a missing or repeated
// call fails, and so does one raised before the new state is in place.
class CheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({300, 200});
    box = Create<TCheckBox>(root.get());
    box->SetText(u"Remember");
    box->SetBounds(10, 10, 120, 19);
    box->SetParent(root.get());
    box->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, box);
      changes.push_back(box->IsChecked());
    };
  }

  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TCheckBox* box = nullptr;
  std::vector<bool> changes;  // IsChecked as each OnChange saw it
};

TEST_F(CheckBoxTest, AClickTogglesAndFocuses) {
  EXPECT_FALSE(box->IsChecked());
  ui.Click(*box);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(ui.Focused(), box);
  ui.Click(*box);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(CheckBoxTest, SpaceTogglesTheFocusedBoxOncePerPress) {
  box->SetFocus();
  ui.Press(vk::Space);
  EXPECT_TRUE(box->IsChecked());
  // Acting on both the key and its character would flip the box twice and leave it checked.
  ui.Type(u" ");  // the key with its character, as a keyboard sends it
  EXPECT_FALSE(box->IsChecked());
  ui.Press(vk::Return);
  EXPECT_FALSE(box->IsChecked()) << "Return does not toggle";
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(CheckBoxTest, OnChangeFollowsEveryRealChangeIncludingTheProgramsOwn) {
  struct Case {
    const char* what;
    std::vector<bool> writes;
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {"an equal write is silent", {false}, {}},
      {"each real change once", {true, false, true}, {true, false, true}},
      {"repeated writes count once", {true, true, true, false, false}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may leave the box checked, and this reset then raises OnChange itself, so
    // the list is cleared only afterwards.
    box->SetIsChecked(false);
    changes.clear();
    for (bool w : c.writes) box->SetIsChecked(w);
    EXPECT_EQ(changes, c.expected);
  }
}

TEST_F(CheckBoxTest, ADisabledBoxDoesNotToggleButTheProgramStillSetsIt) {
  box->SetEnabled(false);
  ui.Click(*box);
  EXPECT_FALSE(box->IsChecked());
  box->SetFocus();
  EXPECT_NE(ui.Focused(), box);
  // The box refused the focus, so this key press must not reach it.
  ui.Press(vk::Space);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_TRUE(changes.empty());

  // Disabling blocks the user's input only; a program write still changes the state and notifies.
  box->SetIsChecked(true);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(CheckBoxTest, TheCheckMarkFollowsTheStateAndARestyleShowsItAtOnce) {
  ui.Settle();
  EXPECT_EQ(box->TriggerState(u"IsChecked"), std::optional<bool>(false));
  auto* check = box->FindStyleResource<TControl>(u"check");
  ASSERT_NE(check, nullptr);
  EXPECT_FLOAT_EQ(check->Opacity(), 0);

  box->SetIsChecked(true);  // a program write starts the trigger too
  ui.Settle();
  EXPECT_FLOAT_EQ(check->Opacity(), 1);

  box->NeedStyleLookup();
  box->ApplyStyleLookup();
  // Looked up again because the earlier pointer belongs to the style tree that was replaced.
  // Nothing settles in between, so the full opacity must be there at once.
  check = box->FindStyleResource<TControl>(u"check");
  ASSERT_NE(check, nullptr);
  EXPECT_FLOAT_EQ(check->Opacity(), 1) << "a new style tree shows the state without animating";
  ASSERT_NE(box->TextObject(), nullptr);
  EXPECT_EQ(box->TextObject()->Text(), u"Remember");
}

}  // namespace
}  // namespace fmx
