// Expanders: the header toggles, the content holds the children and hides with them while
// collapsed, the expanded height survives collapsing, the header height, the header's check box,
// and a restyle while expanded and focused.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxExpander.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Each test gets a fresh 300 x 400 root with an expander in it, two controls inside the expander
// and one button outside, settled before the test body runs. Tests act through the driver's
// clicks, hovers and tabs or through the expander's setters, then read back its state, its content
// and the parts of its style tree. The root is the owner passed to the controls, so the raw
// pointers are for access only. The change counter starts at zero for each test and is raised only
// by the expander's event.
class ExpanderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({300, 400});
    ex = Create<TExpander>(root.get());
    ex->SetText(u"Section");
    ex->SetBounds(10, 10, 200, 150);
    ex->SetParent(root.get());
    ex->OnExpandedChanged = [this](TObject*) { ++expandedChanges; };
    a = Create<TButton>(root.get());
    a->SetBounds(10, 10, 80, 22);
    // The parent asked for is the expander, but the control ends up in its content, so these
    // bounds count from the content's corner, below the header.
    a->SetParent(ex);
    b = Create<TCheckBox>(root.get());
    b->SetBounds(10, 40, 80, 19);
    b->SetParent(ex);
    outside = Create<TButton>(root.get());
    outside->SetBounds(10, 300, 80, 22);
    outside->SetParent(root.get());
    ui.Settle();
  }
  // A point in the header, clear of the arrow and the check box.
  TPointF HeaderPoint() const { return {100, float(ex->HeaderHeight()) / 2}; }
  // Looked up anew on each call because a restyle replaces the style tree; a pointer kept across
  // one would refer to the old arrow.
  TControl* Arrow() { return ex->FindStyleResource<TControl>(u"button"); }

  // Declared before the driver, which holds a reference to it: members are built in this order and
  // destroyed in reverse, so the root outlives the driver.
  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TExpander* ex = nullptr;
  TButton* a = nullptr;
  TCheckBox* b = nullptr;
  TButton* outside = nullptr;
  int expandedChanges = 0;
};

TEST_F(ExpanderTest, DefaultsAsOnThePlatform) {
  EXPECT_TRUE(ex->IsExpanded());
  EXPECT_TRUE(ex->IsChecked());
  EXPECT_FALSE(ex->ShowCheck());
  EXPECT_FALSE(ex->CanFocus());
  EXPECT_EQ(ex->HeaderHeight(), TExpander::DefaultHeaderHeight) << "from the default style's header";
  ASSERT_NE(ex->TextObject(), nullptr);
  EXPECT_EQ(ex->TextObject()->Text(), u"Section");
}

TEST_F(ExpanderTest, ChildrenGoIntoTheContentBelowTheHeader) {
  TExpanderContent* content = ex->Content();
  EXPECT_NE(dynamic_cast<TContent*>(content), nullptr) << "the platform's content class";
  EXPECT_FALSE(content->HitTest());
  EXPECT_FALSE(content->Stored());
  EXPECT_TRUE(content->Locked());
  EXPECT_EQ(content->Children(), (std::vector<TFmxObject*>{a, b}));
  auto* c = Create<TButton>(root.get());
  // The index counts within the content's children, so 0 puts the new button ahead of both
  // existing ones.
  ex->InsertObject(0, c);
  EXPECT_EQ(content->Children(), (std::vector<TFmxObject*>{c, a, b}));
  auto* animation = Create<TFloatAnimation>(root.get());
  animation->SetParent(ex);
  EXPECT_EQ(animation->Parent(), ex) << "objects that are not controls stay with the expander";

  // In the expander's coordinates: the header takes the top 25 of 150, leaving the content a
  // height of 125.
  EXPECT_EQ(content->BoundsRect(), TRectF(0, 25, 200, 150));
  // Expander, content and button offsets add up: x is 10 + 0 + 10 = 20, y is 10 + 25 + 10 = 45.
  EXPECT_EQ(a->AbsoluteRect().TopLeft(), TPointF(20, 45));
}

TEST_F(ExpanderTest, AClickInTheHeaderTogglesAndTheArrowFollows) {
  ASSERT_NE(Arrow(), nullptr);
  EXPECT_FLOAT_EQ(Arrow()->RotationAngle(), 180);
  ui.Click(*ex, HeaderPoint());
  EXPECT_FALSE(ex->IsExpanded());
  EXPECT_FLOAT_EQ(Arrow()->RotationAngle(), 0);
  // One click must toggle once even here. If the arrow and the header both acted on it, the two
  // toggles would cancel out and the expander would stay collapsed.
  ui.Click(*ex, TPointF{12, 12});  // on the arrow itself
  EXPECT_TRUE(ex->IsExpanded());
  EXPECT_FLOAT_EQ(Arrow()->RotationAngle(), 180);
  // Below the 25 high header and clear of both child controls. The content is not hit-testable
  // itself, so this checks that the expander ignores clicks outside its header.
  ui.Click(*ex, TPointF{150, 120});  // the empty content area
  EXPECT_TRUE(ex->IsExpanded());
  EXPECT_EQ(expandedChanges, 2);
  ex->SetIsExpanded(true);
  EXPECT_EQ(expandedChanges, 2) << "an equal write is silent";
}

TEST_F(ExpanderTest, TheCollapsedContentIsHiddenAndItsControlsCannotHaveTheFocus) {
  a->SetFocus();
  ASSERT_EQ(ui.Focused(), a);
  ui.Click(*ex, HeaderPoint());
  EXPECT_FALSE(ex->Content()->Visible());
  EXPECT_EQ(ui.Focused(), nullptr) << "the focus left the hidden content";
  EXPECT_FALSE(a->CanFocusNow());
  // The expander is no tab stop by default and its hidden children drop out, which leaves the
  // outside button as the first stop for the Tab below.
  EXPECT_EQ(root->TabStops(), (std::vector<TControl*>{outside}));
  ui.Tab();
  EXPECT_EQ(ui.Focused(), outside);

  ex->SetIsExpanded(true);
  EXPECT_TRUE(ex->Content()->Visible());
  EXPECT_EQ(root->TabStops(), (std::vector<TControl*>{a, b, outside}));
}

TEST_F(ExpanderTest, TheExpandedHeightIsKeptWhileCollapsed) {
  struct Step {
    const char* what;
    void (*act)(TExpander&);
    bool expanded;
    float height, expandedHeight;
  };
  // The steps share one expander and build on each other, so their order matters. The 220 written
  // while collapsed leaves the height at 25 and changes only the expanded height, which the last
  // step then applies.
  const Step steps[] = {
      {"collapse shrinks to the header", [](TExpander& e) { e.SetIsExpanded(false); }, false, 25, 150},
      {"expand restores the height", [](TExpander& e) { e.SetIsExpanded(true); }, true, 150, 150},
      {"a height written while expanded is kept", [](TExpander& e) { e.SetHeight(180); }, true, 180, 180},
      {"collapse again", [](TExpander& e) { e.SetIsExpanded(false); }, false, 25, 180},
      {"a height written while collapsed waits", [](TExpander& e) { e.SetHeight(220); }, false, 25, 220},
      {"a width change keeps both", [](TExpander& e) { e.SetWidth(240); }, false, 25, 220},
      {"expand to the height written last", [](TExpander& e) { e.SetIsExpanded(true); }, true, 220, 220},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*ex);
    EXPECT_EQ(ex->IsExpanded(), s.expanded);
    EXPECT_FLOAT_EQ(ex->Height(), s.height);
    EXPECT_FLOAT_EQ(ex->ExpandedHeight(), s.expandedHeight);
    // Checked in collapsed steps too: with an expanded height of 220 the content stays 195 high
    // although the expander is only 25.
    EXPECT_FLOAT_EQ(ex->Content()->Height(), s.expandedHeight - 25) << "the content keeps its size";
  }
}

TEST_F(ExpanderTest, HeaderHeightSizesTheHeaderTheContentAndTheCollapsedExpander) {
  ex->SetHeaderHeight(50);
  EXPECT_EQ(ex->HeaderHeight(), 50);
  EXPECT_FLOAT_EQ(ex->FindStyleResource<TControl>(u"header")->Height(), 50);
  EXPECT_FLOAT_EQ(ex->Content()->Position().Y(), 50);
  ex->SetIsExpanded(false);
  EXPECT_FLOAT_EQ(ex->Height(), 50);
  ex->SetHeaderHeight(32);
  EXPECT_FLOAT_EQ(ex->Height(), 32) << "the collapsed expander follows the header";
  // A negative value drops the explicit height. The expander is still collapsed here, so its own
  // height must fall from 32 to 25 as well.
  ex->SetHeaderHeight(-5);
  EXPECT_EQ(ex->HeaderHeight(), TExpander::DefaultHeaderHeight) << "negative: the style's height again";
  EXPECT_FLOAT_EQ(ex->Height(), 25);
}

TEST_F(ExpanderTest, TheHeaderCheckBoxTogglesIsCheckedAndEnablesTheContent) {
  int checkChanges = 0;
  ex->OnCheckChange = [&](TObject*) { ++checkChanges; };
  ex->SetShowCheck(true);
  auto* check = ex->FindStyleResource<TControl>(u"checkbox");
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->Visible());
  // The driver takes points local to the control it is given, so the box's absolute centre is
  // converted. Unchecking does not collapse or move anything, so the point serves both clicks.
  const TPointF onCheck = ex->AbsoluteToLocal(check->AbsoluteRect().CenterPoint());

  ui.Click(*ex, onCheck);
  EXPECT_FALSE(ex->IsChecked());
  EXPECT_TRUE(ex->IsExpanded()) << "the check box does not toggle the expander";
  // The button's own enabled flag is never touched; it is disabled through its parents.
  EXPECT_FALSE(a->AbsoluteEnabled());
  // The mark is a separate resource from the box and is hidden by opacity, not by visibility.
  EXPECT_FLOAT_EQ(ex->FindStyleResource<TControl>(u"check")->Opacity(), 0);
  ui.Click(*ex, onCheck);
  EXPECT_TRUE(ex->IsChecked());
  EXPECT_TRUE(a->AbsoluteEnabled());
  EXPECT_FLOAT_EQ(ex->FindStyleResource<TControl>(u"check")->Opacity(), 1);
  EXPECT_EQ(checkChanges, 2);
}

TEST_F(ExpanderTest, ControlsInTheContentDoNotReactToTheExpandersTriggers) {
  // The button lies inside the expander, so a trigger passed down to all descendants would
  // recolour this background too.
  auto* background = a->FindStyleResource<TShape>(u"background");
  ASSERT_NE(background, nullptr);
  const TAlphaColor plain = background->Fill().Color();
  ui.Hover(*ex, HeaderPoint());
  ASSERT_TRUE(ex->IsMouseOver());
  EXPECT_EQ(background->Fill().Color(), plain) << "the header's hover is not the button's";
  ui.Hover(*a);
  EXPECT_NE(background->Fill().Color(), plain) << "the button's own hover still shows";
}

// A section styled from the form's style book that switches between two styles on every focus
// enter and exit while expanded.
TEST_F(ExpanderTest, ARestyleWhileExpandedAndFocusedKeepsStateChildrenFocusAndTheArrowTurned) {
  auto marked = [](const String& marker, TAlphaColor header) {
    // The factory runs later, when a style is needed, so it captures the marker and colour by
    // value. The marker ends up as the tag that tells which style the current tree came from.
    return [marker, header](TComponent* owner) -> TFmxObject* {
      TFmxObject* style = MakeExpanderStyle(owner);
      style->SetTagString(marker);
      static_cast<TShape*>(style->FindStyleResource(u"header"))->Fill().SetColor(header);
      return style;
    };
  };
  auto* book = Create<TStyleBook>(root.get());
  book->Add(u"ExpanderStyle1", marked(u"1", 0xFFEEEEEEu));
  book->Add(u"ExpanderStyle2", marked(u"2", 0xFFCCE4F7u));
  root->SetStyleBook(book);
  ex->SetCanFocus(true);
  // An explicit height that differs from the style's 25, so the check after the restyle shows
  // whether it was carried over to the new header.
  ex->SetHeaderHeight(32);
  // The lower-case "s" differs from the name in the book; the tag check below passes only if the
  // lookup ignores case.
  ex->SetStyleLookup(u"Expanderstyle1");
  // The style changes from within the focus change, so the tree is replaced while SetFocus is
  // still running.
  ex->OnEnter = [this](TObject*) { ex->SetStyleLookup(u"ExpanderStyle2"); };
  ex->OnExit = [this](TObject*) { ex->SetStyleLookup(u"ExpanderStyle1"); };
  ui.Settle();
  ASSERT_EQ(ex->ResourceLink()->TagString(), u"1");
  const std::vector<TFmxObject*> children = ex->Content()->Children();

  // Without settling: the new tree must show the state the moment it exists.
  ex->SetFocus();
  EXPECT_EQ(ui.Focused(), ex);
  EXPECT_EQ(ex->ResourceLink()->TagString(), u"2");
  EXPECT_TRUE(ex->IsExpanded());
  // Compares pointers: the same child objects in the same order, not rebuilt copies.
  EXPECT_EQ(ex->Content()->Children(), children);
  EXPECT_FLOAT_EQ(Arrow()->RotationAngle(), 180);
  EXPECT_FLOAT_EQ(ex->FindStyleResource<TControl>(u"header")->Height(), 32);
  EXPECT_FLOAT_EQ(ex->Height(), 150);
  EXPECT_EQ(ex->TextObject()->Text(), u"Section");

  ui.Settle();
  EXPECT_FLOAT_EQ(Arrow()->RotationAngle(), 180) << "nothing animates away afterwards";

  a->SetFocus();  // into the content: the expander exits and restyles back
  EXPECT_EQ(ui.Focused(), a);
  EXPECT_EQ(ex->ResourceLink()->TagString(), u"1");
  EXPECT_FLOAT_EQ(Arrow()->RotationAngle(), 180);
  EXPECT_EQ(ex->Content()->Children(), children);
}

}  // namespace
}  // namespace fmx
