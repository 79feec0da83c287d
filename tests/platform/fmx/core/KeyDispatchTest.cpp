// Key dispatch at the root: the focused control first, then the DialogKey pass over the tree,
// then Tab navigation for a Tab nobody took, and the keypad flag of the event being dispatched.
#include <gtest/gtest.h>

#include "tests/platform/fmx/InputTestTree.h"

namespace fmx::inputtest {
namespace {

// root
//  ├ Panel
//  │  ├ A (focusable, focused)
//  │  └ B (focusable)
//  └ C (focusable)
class KeyDispatchTest : public ::testing::Test {
 protected:
  // The log is cleared last because focusing A writes entries of its own; each test then starts
  // with A focused and an empty log.
  void SetUp() override {
    TProbe* panel = tree.Add("Panel", {0, 0, 100, 100});
    a = tree.AddFocusable("A", panel);
    b = tree.AddFocusable("B", panel);
    c = tree.AddFocusable("C");
    tree.Root().SetFocused(a);
    tree.LogFocusMessages = false;
    tree.Log.clear();
  }

  TProbeTree tree;
  TProbe *a = nullptr, *b = nullptr, *c = nullptr;
};

// A key entry holds the control, key code, character and shift state: Ctrl+A gives 65, 97 for 'a'
// and 4 for {ssCtrl}. The single entry for Return also shows that a consumed key starts no
// DialogKey pass.
TEST_F(KeyDispatchTest, FocusedControlGetsTheKeyFirstAndMayConsumeIt) {
  a->ConsumeKey = vk::Return;
  tree.Root().HandleKeyDown(vk::Return, 0, {});
  EXPECT_EQ(tree.Log, (TLog{"key:A:13:0:0"}));

  tree.Log.clear();
  tree.Root().HandleKeyDown(vk::A, u'a', {ssCtrl});
  EXPECT_EQ(tree.Log.front(), "key:A:65:97:4");
  EXPECT_GT(tree.Log.size(), 1u) << "an unconsumed key goes on to the DialogKey pass";
}

TEST_F(KeyDispatchTest, FocusedControlsKeyUpGetsTheRelease) {
  tree.Root().HandleKeyUp(vk::Escape, 0, {});
  EXPECT_EQ(tree.Log, (TLog{"keyup:A:27"}));
}

// B and C would both take Escape, so the last entry tells which one the pass reached first. A
// appears twice: once as the focused control, once as a stop of the pass.
TEST_F(KeyDispatchTest, DialogKeyPassVisitsTheTreeInOrderAndStopsWhereConsumed) {
  struct Case {
    const char* name;
    bool bVisible, bEnabled;
    TLog expected;
  };
  const Case cases[] = {
      {"B consumes", true, true, {"key:A:27:0:0", "dialog:Panel", "dialog:A", "dialog:B"}},
      {"B hidden: C gets it", false, true, {"key:A:27:0:0", "dialog:Panel", "dialog:A", "dialog:C"}},
      {"B disabled: C gets it", true, false, {"key:A:27:0:0", "dialog:Panel", "dialog:A", "dialog:C"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Both states are set in each round, as the cases share one fixture and B would otherwise stay
    // hidden in the third.
    b->SetVisible(k.bVisible);
    b->SetEnabled(k.bEnabled);
    b->ConsumeDialogKey = vk::Escape;
    c->ConsumeDialogKey = vk::Escape;
    tree.Log.clear();
    tree.Root().HandleKeyDown(vk::Escape, 0, {});
    EXPECT_EQ(tree.Log, k.expected);
  }
}

// Without a focused control there is no "key:" entry and the pass comes first. C is last in the
// tree, so the controls before it are visited too.
TEST_F(KeyDispatchTest, DialogKeyPassReachesControlsWithNothingFocused) {
  tree.Root().SetFocused(nullptr);
  c->ConsumeDialogKey = vk::Escape;
  tree.Log.clear();
  tree.Root().HandleKeyDown(vk::Escape, 0, {});
  EXPECT_EQ(tree.Log, (TLog{"dialog:Panel", "dialog:A", "dialog:B", "dialog:C"}));
}

// Panel is no stop itself, but its children are, so the round is A, B, C and Shift+Tab from A
// lands on C.
TEST_F(KeyDispatchTest, UnhandledTabMovesTheFocus) {
  tree.Root().HandleKeyDown(vk::Tab, 0, {});
  EXPECT_EQ(tree.Root().Focused(), b);
  tree.Root().HandleKeyDown(vk::Tab, 0, {});
  EXPECT_EQ(tree.Root().Focused(), c);
  tree.Root().HandleKeyDown(vk::Tab, 0, {});
  EXPECT_EQ(tree.Root().Focused(), a) << "wraps around";
  tree.Root().HandleKeyDown(vk::Tab, 0, {ssShift});
  EXPECT_EQ(tree.Root().Focused(), c) << "Shift+Tab goes back, wrapping";
}

TEST_F(KeyDispatchTest, TabTakenOnTheWayDoesNotMoveTheFocus) {
  struct Case {
    const char* name;
    bool focusedConsumes, dialogConsumes;
  };
  for (const Case& k : {Case{"by the focused control", true, false}, Case{"by a DialogKey", false, true}}) {
    SCOPED_TRACE(k.name);
    // Zero switches consuming off, so each case has exactly one taker. A must still be focused
    // after the first case for the second to start alike.
    a->ConsumeKey = k.focusedConsumes ? vk::Tab : 0;
    b->ConsumeDialogKey = k.dialogConsumes ? vk::Tab : 0;
    tree.Root().HandleKeyDown(vk::Tab, 0, {});
    EXPECT_EQ(tree.Root().Focused(), a);
  }
}

// The probe records the flag inside its handlers, since it is already false again once the call
// returns. The second half types the same '+' without the keypad argument: the argument decides,
// not the character.
TEST_F(KeyDispatchTest, KeyFromKeypadHoldsOnlyWhileAKeypadEventIsDispatched) {
  tree.Root().HandleKeyDown(vk::Add, u'+', {}, true);
  tree.Root().HandleKeyUp(vk::Add, 0, {}, true);
  EXPECT_TRUE(a->KeypadAtKeyDown);
  EXPECT_TRUE(a->KeypadAtKeyUp);
  EXPECT_FALSE(TRoot::KeyFromKeypad());

  tree.Root().HandleKeyDown(vk::OemPlus, u'+', {ssShift});
  tree.Root().HandleKeyUp(vk::OemPlus, 0, {ssShift});
  EXPECT_FALSE(a->KeypadAtKeyDown);
  EXPECT_FALSE(a->KeypadAtKeyUp);
}

// The flag is read without a root instance, so one left set by an exception would mark later keys
// as keypad keys; it has to be reset while the error passes through as well.
TEST_F(KeyDispatchTest, KeyFromKeypadIsClearedWhenAHandlerRaises) {
  a->OnKeyDown = [](TObject*, Word&, Char&, TShiftState) { throw EInvalidOperation(u"handler failed"); };
  EXPECT_THROW(tree.Root().HandleKeyDown(vk::Subtract, u'-', {}, true), EInvalidOperation);
  EXPECT_FALSE(TRoot::KeyFromKeypad());
}

}  // namespace
}  // namespace fmx::inputtest
