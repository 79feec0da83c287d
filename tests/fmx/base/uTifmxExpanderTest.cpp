// The framework's expander from the keyboard: Enter and Space toggle it and take the key,
// Shift+Enter passes on, and the content of a collapsed expander takes no focus.
#include "fmx/base/uTifmxExpander.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fmx/controls/FmxEdit.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using fmx::TShiftState;
using fmx::Word;

// Counts the dialog keys that reach the root's controls: a key the focused control takes never
// arrives.
class TDialogKeyProbe : public fmx::TControl {
 public:
  using fmx::TControl::TControl;
  int returns = 0;
  int spaces = 0;

 protected:
  // Only counts and leaves key as it came, so the probe does not take the key from anything that
  // handles it later.
  void DialogKey(Word& key, TShiftState) override {
    if (key == fmx::vk::Return) ++returns;
    if (key == fmx::vk::Space) ++spaces;
  }
};

// The tab order is the expander, inside in its content, then after below it. The probe sits beside
// them in the root and sees the dialog keys that the focused control lets through.
class TifmxExpanderTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({300, 300});
    probe = Create<TDialogKeyProbe>(root.get());
    probe->SetParent(root.get());
    expander = Create<TifmxExpander>(root.get());
    expander->SetBounds(10, 10, 200, 150);
    expander->SetText(u"Details");
    expander->SetCanFocus(true);
    expander->SetParent(root.get());
    inside = Create<fmx::TEdit>(root.get());
    inside->SetBounds(10, 10, 100, 22);
    // The parent given is the expander, but the edit ends up in its content, as the focus test
    // asserts.
    inside->SetParent(expander);
    after = Create<fmx::TEdit>(root.get());
    after->SetBounds(10, 200, 100, 22);
    after->SetParent(root.get());
    ui->Settle();
  }

  TDialogKeyProbe* probe = nullptr;
  TifmxExpander* expander = nullptr;
  fmx::TEdit* inside = nullptr;
  fmx::TEdit* after = nullptr;
};

TEST_F(TifmxExpanderTest, EnterAndSpaceToggleAndTakeTheKey) {
  // Space comes in two forms, as a bare character and as a key with its character. The last form
  // must toggle once: if key and character each toggled, the expander would be back where it
  // started.
  const struct {
    const char* what;
    Word key;
    Char keyChar;
  } presses[] = {{"Enter", fmx::vk::Return, 0}, {"Space as a character", 0, u' '}, {"Space", fmx::vk::Space, u' '}};
  expander->SetFocus();
  ASSERT_TRUE(expander->IsFocused());
  for (const auto& p : presses) {
    // The expander starts expanded, so the first press collapses it and the second expands it,
    // ready for the next row.
    for (bool expandedAfter : {false, true}) {
      ui->Press(p.key, {}, p.keyChar);
      EXPECT_EQ(expander->IsExpanded(), expandedAfter) << p.what;
    }
  }
  EXPECT_EQ(probe->returns, 0) << "the expander took every Enter";
  EXPECT_EQ(probe->spaces, 0);
}

TEST_F(TifmxExpanderTest, EnterOrSpaceWithAModifierPassOn) {
  expander->SetFocus();
  // The last row has no modifier: a Space key without its character does not toggle either, and
  // passes on.
  const struct {
    const char* what;
    Word key;
    Char keyChar;
    TShiftState shift;
  } presses[] = {{"Shift+Enter", fmx::vk::Return, 0, {fmx::ssShift}},
                 {"Ctrl+Enter", fmx::vk::Return, 0, {fmx::ssCtrl}},
                 {"Shift+Space", fmx::vk::Space, u' ', {fmx::ssShift}},
                 {"Space key without its character", fmx::vk::Space, 0, {}}};
  for (const auto& p : presses) {
    ui->Press(p.key, p.shift, p.keyChar);
    EXPECT_TRUE(expander->IsExpanded()) << p.what;
  }
  EXPECT_EQ(probe->returns, 2) << "Shift+Enter and Ctrl+Enter go on to the form";
  // Shift+Space and the Space key without its character.
  EXPECT_EQ(probe->spaces, 2);
}

TEST_F(TifmxExpanderTest, TheContentOfACollapsedExpanderTakesNoFocus) {
  ASSERT_EQ(inside->Parent(), expander->Content());
  expander->SetFocus();
  ui->Tab();
  EXPECT_EQ(ui->Focused(), inside) << "expanded: the content is next";

  expander->SetFocus();
  ui->Press(fmx::vk::Return);
  ASSERT_FALSE(expander->IsExpanded());
  ui->Tab();
  EXPECT_EQ(ui->Focused(), after) << "collapsed: past the content";
  ui->Tab(true);
  EXPECT_EQ(ui->Focused(), expander);
  // Asking for the focus directly is refused too, not just skipped by Tab.
  inside->SetFocus();
  EXPECT_NE(ui->Focused(), inside);

  // This Enter reaches the expander only because the refused SetFocus left the focus there. Once
  // expanded, the same call on inside succeeds.
  ui->Press(fmx::vk::Return);
  ASSERT_TRUE(expander->IsExpanded());
  inside->SetFocus();
  EXPECT_EQ(ui->Focused(), inside);
}

}  // namespace
