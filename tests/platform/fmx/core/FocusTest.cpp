// Focus at the root: the order of a focus move with its messages, tab order over a tree, refused
// moves, a failing exit, and the focus leaving controls that can no longer have it.
#include <gtest/gtest.h>

#include "tests/platform/fmx/InputTestTree.h"
#include "tests/support/ErrorText.h"

namespace fmx::inputtest {
namespace {

TEST(FocusTest, AFocusMoveRunsInOneOrder) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  TProbe* b = tree.AddFocusable("B");
  tree.Root().SetFocused(a);
  tree.Log.clear();
  // The "IsFocused" triggers started in DoExit and DoEnter read these states.
  a->OnExit = [&](TObject*) { tree.Log.push_back(a->IsFocused() ? "A focused" : "A not focused"); };
  b->OnEnter = [&](TObject*) { tree.Log.push_back(b->IsFocused() ? "B focused" : "B not focused"); };

  tree.Root().SetFocused(b);

  EXPECT_EQ(tree.Log, (TLog{"before:A>B", "exit:A", "A not focused", "enter:B", "B focused", "after:A>B", "changed"}));
  EXPECT_EQ(tree.Root().Focused(), b);
  EXPECT_TRUE(b->IsFocused());
  EXPECT_FALSE(a->IsFocused());

  tree.Log.clear();
  tree.Root().SetFocused(b);
  EXPECT_TRUE(tree.Log.empty()) << "focusing the focused control is silent";
}

TEST(FocusTest, AControlPassingTheFocusOnInDoEnterEndsTheMove) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  TProbe* b = tree.AddFocusable("B");
  TProbe* c = tree.AddFocusable("C");
  tree.Root().SetFocused(a);
  b->OnEnter = [&](TObject*) { c->SetFocus(); };
  tree.Log.clear();

  tree.Root().SetFocused(b);

  EXPECT_EQ(tree.Root().Focused(), c);
  EXPECT_EQ(tree.Log,
            (TLog{"before:A>B", "exit:A", "enter:B", "before:B>C", "exit:B", "enter:C", "after:B>C", "changed"}));
}

TEST(FocusTest, SetFocusAndResetFocusGoThroughTheRoot) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  a->SetFocus();
  EXPECT_EQ(tree.Log, (TLog{"before:->A", "enter:A", "after:->A", "changed"}));
  tree.Log.clear();
  a->ResetFocus();
  EXPECT_EQ(tree.Log, (TLog{"before:A>-", "exit:A", "after:A>-", "changed"}));
  EXPECT_EQ(tree.Root().Focused(), nullptr);
}

// root
//  ├ X     TabOrder 2
//  ├ G     TabOrder 0, a container that is no stop
//  │  ├ G1 TabOrder -1
//  │  ├ G2 TabOrder 0
//  │  └ H  TabOrder 1, a stop holding H1
//  ├ Hid   TabOrder 1, invisible, holding Hid1
//  ├ Z     TabOrder 1, TabStop off
//  ├ W     TabOrder 1
//  ├ Y     TabOrder -1
//  └ Dis   TabOrder -1, disabled
class TabOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.AddFocusable("X")->SetTabOrder(2);
    TProbe* g = tree.Add("G", {0, 0, 100, 100});
    g->SetTabOrder(0);
    tree.AddFocusable("G1", g);
    tree.AddFocusable("G2", g)->SetTabOrder(0);
    TProbe* h = tree.AddFocusable("H", g);
    h->SetTabOrder(1);
    tree.AddFocusable("H1", h);
    TProbe* hid = tree.Add("Hid", {0, 0, 100, 100});
    hid->SetTabOrder(1);
    hid->SetVisible(false);
    tree.AddFocusable("Hid1", hid);
    TProbe* z = tree.AddFocusable("Z");
    z->SetTabOrder(1);
    z->SetTabStop(false);
    tree.AddFocusable("W")->SetTabOrder(1);
    tree.AddFocusable("Y");
    tree.AddFocusable("Dis")->SetEnabled(false);
  }

  std::vector<std::string> Names(const std::vector<TControl*>& controls) {
    std::vector<std::string> names;
    for (TControl* c : controls) names.push_back(NameOf(c));
    return names;
  }
  std::string Next(const char* from, bool forward) {
    return NameOf(tree.Root().FindNextTabStop(from ? &tree[from] : nullptr, forward));
  }

  TProbeTree tree;
  const std::vector<std::string> order{"G2", "H", "H1", "G1", "W", "X", "Y"};
};

TEST_F(TabOrderTest, StopsArePreOrderByTabOrderSkippingHiddenAndDisabledBranches) {
  EXPECT_EQ(Names(tree.Root().TabStops()), order);
}

TEST_F(TabOrderTest, NextAndPreviousWrapAround) {
  const int n = int(order.size());
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(Next(order[i].c_str(), true), order[(i + 1) % n]);
    EXPECT_EQ(Next(order[i].c_str(), false), order[(i - 1 + n) % n]);
  }
}

TEST_F(TabOrderTest, StartsOutsideTheStops) {
  struct Case {
    const char* from;
    bool forward;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, true, "G2"},  // nothing focused: the first
      {nullptr, false, "Y"},  // ... or the last
      {"Z", true, "W"},       // a focused control that is no stop keeps its place
      {"Z", false, "G1"},
      {"G", true, "G2"},  // a container that is no stop
      {"Hid1", true, "G2"},  // inside a hidden branch: as if nothing were focused
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.from ? k.from : "nothing") + (k.forward ? " forward" : " backward"));
    EXPECT_EQ(Next(k.from, k.forward), k.expected);
  }
}

TEST_F(TabOrderTest, TabKeyWalksTheStops) {
  std::vector<std::string> visited;
  for (size_t i = 0; i <= order.size(); ++i) {
    tree.Root().HandleKeyDown(vk::Tab, 0, {});
    visited.push_back(NameOf(tree.Root().Focused()));
  }
  std::vector<std::string> expected = order;
  expected.push_back(order.front());
  EXPECT_EQ(visited, expected);

  tree.Root().HandleKeyDown(vk::Tab, 0, {ssShift});
  EXPECT_EQ(NameOf(tree.Root().Focused()), "Y");
}

TEST_F(TabOrderTest, AnExplicitTabListOrdersItsChildrenAndLeavesOutTheUnlisted) {
  TTabList& list = tree["G"].TabList();
  EXPECT_EQ(Names(list.Controls()), (std::vector<std::string>{"G2", "H", "G1"})) << "starts as TabOrder says";
  EXPECT_FALSE(list.Explicit());

  // Emptied and refilled in another order, as a list that recycles its rows does.
  for (int i = list.Count() - 1; i >= 0; --i) list.Remove(list.GetItem(i));
  list.Add(&tree["G1"]);
  list.Add(&tree["H"]);
  list.Add(&tree["X"]);  // not a child of G: refused
  EXPECT_EQ(Names(tree.Root().TabStops()), (std::vector<std::string>{"G1", "H", "H1", "W", "X", "Y"}))
      << "G2, left out of the list, is no stop";
  EXPECT_EQ(list.IndexOf(&tree["G2"]), -1);
  EXPECT_THROW(list.GetItem(2), EListError);

  // A child arriving later is appended; one leaving is gone from the list.
  TProbe* late = tree.AddFocusable("Late", &tree["G"]);
  late->SetTabOrder(0);  // the explicit list, not the number, decides
  tree["G1"].SetParent(&tree.Root());
  EXPECT_EQ(Names(list.Controls()), (std::vector<std::string>{"H", "Late"}));

  EXPECT_EQ(NameOf(list.FindNextTabStop(nullptr, true)), "H");
  EXPECT_EQ(NameOf(list.FindNextTabStop(&tree["H1"], true)), "Late");
  EXPECT_EQ(list.FindNextTabStop(&tree["Late"], true), nullptr) << "no wrapping inside a branch";
  EXPECT_EQ(NameOf(list.FindNextTabStop(nullptr, false)), "Late");
  EXPECT_EQ(tree["H"].TabStopController(), &list);
  EXPECT_EQ(tree["G"].TabStopController(), nullptr) << "a top control stands in no container's list";
}

TEST(FocusTest, AControlThatCannotTakeTheFocusIsRefused) {
  TProbeTree tree;
  TProbeTree other;
  TProbe* a = tree.AddFocusable("A");
  tree.AddFocusable("Hidden")->SetVisible(false);
  tree.AddFocusable("Off")->SetEnabled(false);
  tree.Add("Plain", {0, 0, 10, 10});
  TProbe* panel = tree.Add("Panel", {0, 0, 10, 10});
  tree.AddFocusable("InHidden", panel);
  panel->SetVisible(false);
  TProbe* foreign = other.AddFocusable("Foreign");
  tree.Root().SetFocused(a);

  for (TControl* c : {static_cast<TControl*>(&tree["Hidden"]), static_cast<TControl*>(&tree["Off"]),
                      static_cast<TControl*>(&tree["Plain"]), static_cast<TControl*>(&tree["InHidden"]),
                      static_cast<TControl*>(foreign)}) {
    SCOPED_TRACE(NameOf(c));
    tree.Log.clear();
    tree.Root().SetFocused(c);
    EXPECT_EQ(tree.Root().Focused(), a);
    EXPECT_TRUE(tree.Log.empty());
  }
}

// A press on a control that cannot take the focus leaves the focus alone, unless the control
// passes it to its parents: then the nearest one that can take it gets it. A control that can
// take the focus takes it itself.
TEST(FocusTest, APressCanPassTheFocusToTheNearestFocusableParent) {
  struct Case {
    const char* Pressed;
    bool CanParentFocus;
    const char* Focused;
  };
  const Case cases[] = {
      {"Leaf", false, "Other"}, {"Leaf", true, "Panel"}, {"Own", true, "Own"}, {"Deep", true, "Panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Pressed) + (c.CanParentFocus ? " passing" : ""));
    TProbeTree tree;
    TProbe* other = tree.AddFocusable("Other");
    TProbe* panel = tree.Add("Panel", {0, 20, 100, 100}, nullptr, true);
    tree.Add("Leaf", {10, 10, 20, 20}, panel);
    tree.Add("Own", {40, 10, 20, 20}, panel, true);
    TProbe* between = tree.Add("Between", {10, 40, 50, 50}, panel);
    tree.Add("Deep", {0, 0, 20, 20}, between);
    tree.Root().SetFocused(other);
    TProbe& pressed = tree[c.Pressed];
    pressed.SetCanParentFocus(c.CanParentFocus);
    const TPointF at = pressed.LocalToAbsolute(pressed.LocalRect().CenterPoint());
    tree.Root().HandleMouseDown(TMouseButton::mbLeft, {}, at);
    tree.Root().HandleMouseUp(TMouseButton::mbLeft, {}, at);
    EXPECT_EQ(NameOf(tree.Root().Focused()), c.Focused);
  }
}

TEST(FocusTest, ARaisingExitKeepsTheFocus) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  TProbe* b = tree.AddFocusable("B");
  tree.Root().SetFocused(a);
  a->RaiseOnExit = true;
  tree.Log.clear();

  EXPECT_THROW(tree.Root().SetFocused(b), EInvalidOperation);
  EXPECT_EQ(tree.Root().Focused(), a);
  EXPECT_TRUE(a->IsFocused());
  EXPECT_EQ(tree.Log, (TLog{"before:A>B", "exit:A"}));

  a->RaiseOnExit = false;
  tree.Root().SetFocused(b);
  EXPECT_EQ(tree.Root().Focused(), b);
}

// A control that exits fully although its exit failed lets the move finish; the error comes
// out of the call that moved the focus, once the move is complete, and only once.
TEST(FocusTest, AnErrorReportedAfterTheExitComesOutOnceTheMoveIsComplete) {
  struct Case {
    const char* name;
    void (*move)(TProbeTree& tree, TProbe& a, TProbe& b);
    TLog log;
    bool bFocused;
  };
  const Case cases[] = {
      {"focus moved", [](TProbeTree& tree, TProbe&, TProbe& b) { tree.Root().SetFocused(&b); },
       {"before:A>B", "exit:A", "enter:B", "after:A>B", "changed"}, true},
      {"focused control hidden", [](TProbeTree&, TProbe& a, TProbe&) { a.SetVisible(false); },
       {"before:A>-", "exit:A", "after:A>-", "changed"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TProbeTree tree;
    TProbe* a = tree.AddFocusable("A");
    TProbe* b = tree.AddFocusable("B");
    tree.Root().SetFocused(a);
    a->ReportAfterExit = true;
    tree.Log.clear();

    EXPECT_EQ(ErrorText<EInvalidOperation>([&] { k.move(tree, *a, *b); }), u"Left with an error");
    EXPECT_EQ(tree.Log, k.log);
    EXPECT_FALSE(a->IsFocused());
    EXPECT_EQ(b->IsFocused(), k.bFocused);

    // Nothing is left over for the next move.
    a->ReportAfterExit = false;
    a->SetVisible(true);
    EXPECT_NO_THROW(tree.Root().SetFocused(a));
    EXPECT_NO_THROW(tree.Root().SetFocused(b));
  }
  // Outside a move the error is raised at once.
  TProbeTree tree;
  EXPECT_EQ(ErrorText<EInvalidOperation>([&] {
              tree.Root().RaiseAfterFocusMove(std::make_exception_ptr(EInvalidOperation(u"At once")));
            }),
            u"At once");
}

TEST(FocusTest, FocusLeavesAControlThatCanNoLongerHaveIt) {
  struct Case {
    const char* name;
    void (*change)(TProbe& panel, TProbe& a);
  };
  const Case cases[] = {
      {"parent hidden", [](TProbe& panel, TProbe&) { panel.SetVisible(false); }},
      {"parent disabled", [](TProbe& panel, TProbe&) { panel.SetEnabled(false); }},
      {"control hidden", [](TProbe&, TProbe& a) { a.SetVisible(false); }},
      {"control taken out of the tree", [](TProbe&, TProbe& a) { a.SetParent(nullptr); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TProbeTree tree;
    TProbe* panel = tree.Add("Panel", {0, 0, 100, 100});
    TProbe* a = tree.AddFocusable("A", panel);
    tree.Root().SetFocused(a);
    tree.Log.clear();

    k.change(*panel, *a);

    EXPECT_EQ(tree.Root().Focused(), nullptr);
    EXPECT_FALSE(a->IsFocused());
    EXPECT_EQ(tree.Log, (TLog{"before:A>-", "exit:A", "after:A>-", "changed"}));
  }
}

TEST(FocusTest, HidingAnotherBranchKeepsTheFocus) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  TProbe* b = tree.AddFocusable("B");
  tree.Root().SetFocused(a);
  tree.Log.clear();
  b->SetVisible(false);
  EXPECT_EQ(tree.Root().Focused(), a);
  EXPECT_TRUE(tree.Log.empty());
}

TEST(FocusTest, AControlMovedToAnotherTreeIsNotReportedFocused) {
  TProbeTree tree, other;
  TProbe* a = tree.AddFocusable("A");
  tree.Root().SetFocused(a);

  a->SetParent(&other.Root());

  EXPECT_EQ(tree.Root().Focused(), nullptr);
  EXPECT_EQ(other.Root().Focused(), nullptr);
  EXPECT_FALSE(a->IsFocused());
  TProbe* b = tree.AddFocusable("B");
  tree.Root().SetFocused(b);
  EXPECT_EQ(tree.Root().Focused(), b);
}

TEST(FocusTest, FreeingTheFocusedControlClearsTheFocus) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  tree.Root().SetFocused(a);
  a->Free();
  EXPECT_EQ(tree.Root().Focused(), nullptr);
  TProbe* b = tree.AddFocusable("B");
  tree.Root().SetFocused(b);
  EXPECT_EQ(tree.Root().Focused(), b);
}

TEST(FocusTest, BecomingActiveFocusesTheActiveControl) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  TProbe* b = tree.AddFocusable("B");
  tree.Root().BeginLoading();
  tree.Root().SetActiveControl(b);  // as a design names it: no focus while loading
  tree.Root().EndLoading();
  EXPECT_EQ(tree.Root().Focused(), nullptr);

  tree.Root().SetActive(true);
  EXPECT_EQ(tree.Root().Focused(), b);

  tree.Root().SetFocused(a);
  tree.Root().SetActive(false);
  EXPECT_EQ(tree.Root().Focused(), a) << "losing activity keeps the focus";
  tree.Root().SetActive(true);
  EXPECT_EQ(tree.Root().Focused(), a) << "something is focused: the active control does not take over";
}

TEST(FocusTest, BecomingActiveLeavesAnUnfocusableActiveControl) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  tree.Root().BeginLoading();
  tree.Root().SetActiveControl(a);
  tree.Root().EndLoading();
  a->SetVisible(false);
  tree.Root().SetActive(true);
  EXPECT_EQ(tree.Root().Focused(), nullptr);
}

TEST(FocusTest, NamingTheActiveControlOutsideLoadingFocusesIt) {
  TProbeTree tree;
  TProbe* a = tree.AddFocusable("A");
  tree.Root().SetActiveControl(a);
  EXPECT_EQ(tree.Root().Focused(), a);
  EXPECT_EQ(tree.Root().ActiveControl(), a);
}

}  // namespace
}  // namespace fmx::inputtest
