// The accessible element tree of a window: types by class name, names, navigation over holes,
// the per-window cache and its parent rule, hit testing, texts, debug names, elements that
// outlive their controls, virtual elements and the published-property helpers.
#include "fmx/base/uTifmxAccessibility.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "base/utils/bUtils.h"
#include "base/utils/uTiLoggerDefault.h"
#include "base/utils/uTiValidationIssue.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxPresentedScrollBox.h"
#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxExpander.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/AccessibleTestForm.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using namespace fmx;
using TElement = IPtr<IifmxAccessibleControl>;
using fmxbase::test::TAccessibleForm;
using fmxbase::test::TFrameworkFormTest;

// Turns a type into a word so that a failed comparison prints a name instead of a number. The
// table is indexed with the enumeration's integer value, so its entries must stay in the order of
// TifmxAccessibleControlType, and a value added there needs a word here, or the lookup reads the
// wrong entry or past the end.
const char* TypeName(TifmxAccessibleControlType aType) {
  static const char* const names[] = {"Unknown", "Button",    "Calendar", "CheckBox",  "ComboBox",   "Edit",
                                      "Grid",    "Group",     "Header",   "Image",     "Link",       "List",
                                      "ScrollBar", "StaticText", "TitleBar", "ScrollBox"};
  return names[int(aType)];
}

// Reads the count from the object behind the interface. The element comes by const reference, so
// the call itself adds no reference; a copy would make each number one too high.
int RefCount(const TElement& aElement) {
  return dynamic_cast<TInterfacedObject*>(aElement->ImplementingObject())->RefCount();
}

// Builds forms that implement the accessible-form interface and walks or probes them from outside.
// Tree shows what navigation reaches, HitName what a point reaches; both answer with automation
// names, so the tests name the controls whose place matters.
class TifmxAccessibilityTest : public TFrameworkFormTest {
 protected:
  // A form at (100, 50) on the screen with a 400 x 300 client area.
  TAccessibleForm* Form() {
    TAccessibleForm* form = MakeForm<TAccessibleForm>();
    form->SetPosition(TFormPosition::Designed);
    form->SetBounds(100, 50, 400, 300);
    return form;
  }
  struct TPlace {
    float X, Y, Width, Height;
  };
  // The control has no owner, so its life hangs on the parent it is put into. Name and parent are
  // set before the bounds, which are relative to that parent. An empty name, the default, is what
  // the tests of generated names rely on.
  template <class C>
  static C* Add(TFmxObject* aParent, const TPlace& aPlace, const char16_t* aName = u"") {
    auto* c = Create<C>(nullptr);
    c->SetName(aName);
    c->SetParent(aParent);
    c->SetBounds(aPlace.X, aPlace.Y, aPlace.Width, aPlace.Height);
    return c;
  }
  // Goes round the per-window cache, which takes controls, and makes a direct element over the
  // form itself with no explicit parent.
  static TElement FormElement(TCommonCustomForm* aForm) {
    return MakeInterfaced<IifmxAccessibleControl, TifmxAccessibleControlDirect>(aForm, nullptr);
  }
  // The tree below the element as navigation walks it (first child, then next siblings), one
  // line per element: indentation, automation name, type; each child checked to name the
  // element as its parent.
  static std::string Tree(const TElement& aElement, int aDepth = 0) {
    std::string out;
    // Starting at index 0 with step 1 finds the first accessible child and passes over holes; the
    // sibling step then goes on in the same direction until nil ends the walk.
    for (TElement child = FindAccessibleChild(aElement, 0, 1); child; child = FindAccessibleSibling(child, 1)) {
      // Compares the objects behind the elements, not the elements: a form gets a new element on
      // each request, so pointers would differ at the top level.
      const TElement parent = child->GetParent();
      EXPECT_TRUE(parent && parent->GetFMXObject() == aElement->GetFMXObject()) << ToUtf8(child->GetAutomationName());
      out += std::string(size_t(aDepth) * 2, ' ') + ToUtf8(child->GetAutomationName()) + " " +
             TypeName(child->GetControlType()) + "\n" + Tree(child, aDepth + 1);
    }
    return out;
  }
  static TPointF Centre(TControl* aControl) { return ControlScreenRect(aControl).CenterPoint(); }
  static std::string HitName(TCommonCustomForm* aForm, TPointF aPoint) {
    const TElement hit = AccessibleHitTestForm(aForm, aPoint);
    return hit ? ToUtf8(hit->GetAutomationName()) : "nil";
  }
};

// --- The class-name rule --------------------------------------------------------------------------

TEST(TifmxAccessibilityRuleTest, TheFirstRowWhoseNameOccursInTheClassNameWins) {
  // Rows with two matching words fix the order of the rule: TComboEdit holds both Combo and Edit
  // and must come out as ComboBox, TGridPanelLayout holds Grid and Layout and must be a Group.
  // Reordering the rule could change these answers. Names that match nothing give Unknown.
  const struct {
    const char16_t* ClassName;
    TifmxAccessibleControlType Type;
  } cases[] = {
      {u"TLabel", TifmxAccessibleControlType::StaticText},
      {u"TifmxLabel", TifmxAccessibleControlType::StaticText},
      {u"TButton", TifmxAccessibleControlType::Button},
      {u"TComboEdit", TifmxAccessibleControlType::ComboBox},  // before Edit
      {u"TifmxComboBox", TifmxAccessibleControlType::ComboBox},
      {u"TListBoxRow", TifmxAccessibleControlType::List},
      {u"TEdit", TifmxAccessibleControlType::Edit},
      {u"TifmxMemo", TifmxAccessibleControlType::Edit},
      {u"TCheckBox", TifmxAccessibleControlType::CheckBox},
      {u"TGridPanelLayout", TifmxAccessibleControlType::Group},  // before Grid
      {u"TifmxLinearLayout", TifmxAccessibleControlType::Group},
      {u"TFrame1", TifmxAccessibleControlType::Group},
      {u"TifmxVirtualScrollList", TifmxAccessibleControlType::List},
      {u"TScrollBar", TifmxAccessibleControlType::ScrollBar},
      {u"TCalendar", TifmxAccessibleControlType::Calendar},
      {u"TifmxGrid", TifmxAccessibleControlType::Grid},
      {u"TPresentedScrollBox", TifmxAccessibleControlType::ScrollBox},
      {u"TifmxMultiControl", TifmxAccessibleControlType::Unknown},
      {u"TRectangle", TifmxAccessibleControlType::Unknown},
      {u"Tlabel", TifmxAccessibleControlType::Unknown},  // the test is case-sensitive
  };
  for (const auto& c : cases)
    EXPECT_STREQ(TypeName(ControlTypeOfClassName(c.ClassName)), TypeName(c.Type)) << ToUtf8(c.ClassName);
}

// A label that says it is an image, as the vector icon does.
class TImageLabel : public TLabel, public IifmxHasAccessibleControlType {
 public:
  using TLabel::TLabel;
  TifmxAccessibleControlType GetAccessibleControlType() override { return TifmxAccessibleControlType::Image; }
};

TEST_F(TifmxAccessibilityTest, AControlsOwnTypeReplacesTheClassNameRule) {
  TAccessibleForm* form = Form();
  EXPECT_STREQ(TypeName(AccessibleControlOf(Add<TLabel>(form, {0, 0, 10, 10}))->GetControlType()), "StaticText");
  EXPECT_STREQ(TypeName(AccessibleControlOf(Add<TImageLabel>(form, {0, 0, 10, 10}))->GetControlType()), "Image");
  EXPECT_STREQ(TypeName(AccessibleControlOf(Add<TifmxPresentedScrollBox>(form, {0, 0, 10, 10}))->GetControlType()),
               "ScrollBox");
}

// --- Which controls take part ---------------------------------------------------------------------

TEST_F(TifmxAccessibilityTest, StyleElementsPresentationsContentsAndFlashersAreNotAccessible) {
  TAccessibleForm* form = Form();
  TUiDriver ui(*form);
  auto* button = Add<TButton>(form, {0, 0, 80, 22});
  auto* edit = Add<TEdit>(form, {0, 30, 100, 22});
  auto* box = Add<TPresentedScrollBox>(form, {0, 60, 100, 100});
  auto* expander = Add<TExpander>(form, {120, 0, 100, 100});
  auto* part = Add<TRectangle>(form, {0, 0, 10, 10});
  // The style name is what makes this rectangle a style element; the accessible rectangle in the
  // table below has none.
  part->SetStyleName(u"background");
  // Style trees and presentations appear when the looks are applied. Without this step the
  // pointers taken from ResourceLink and Presentation could be null, and their rows would pass for
  // the wrong reason, since nil is not accessible either.
  ui.Settle();
  TCaret caret(edit);

  const struct {
    const char* what;
    TControl* control;
    bool accessible;
  } cases[] = {
      {"a button", button, true},
      {"a rectangle", Add<TRectangle>(form, {0, 0, 1, 1}), true},
      {"nil", nullptr, false},
      {"a style element", part, false},
      {"a style tree's root", dynamic_cast<TControl*>(button->ResourceLink()), false},
      {"a presentation", edit->Presentation(), false},
      {"the scroll box's content", box->Content(), false},
      {"the scroll box's viewport", box->ContentLayout(), false},
      {"the expander's content", expander->Content(), false},
      {"a caret's flasher", caret.Flasher(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAccessibleControl(c.control), c.accessible) << c.what;
    EXPECT_EQ(AccessibleControlOrNil(c.control), c.accessible ? c.control : nullptr) << c.what;
  }
  EXPECT_EQ(AccessibleControlOrNil(Create<TFmxObject>(form)), nullptr) << "not a control";

  // The nearest accessible control: itself, else the first accessible ancestor.
  auto* inner = Add<TRectangle>(part, {0, 0, 5, 5}, u"inner");
  // Lying inside a style element does not shut a control out: this rectangle has no style name
  // itself, so it is its own answer.
  EXPECT_EQ(NearestAccessibleControl(inner), inner);
  auto* innerPart = Add<TRectangle>(inner, {0, 0, 2, 2});
  innerPart->SetStyleName(u"glyph");
  EXPECT_EQ(NearestAccessibleControl(innerPart), inner);
  EXPECT_EQ(NearestAccessibleControl(part), nullptr) << "a form is no control";
  EXPECT_EQ(NearestAccessibleControl(nullptr), nullptr);
}

// --- The element tree -----------------------------------------------------------------------------

TEST_F(TifmxAccessibilityTest, TheTreeFollowsTheControlsAsTheyAreHiddenMovedAndFreed) {
  TAccessibleForm* form = Form();
  TUiDriver ui(*form);
  auto* layout = Add<TLayout>(form, {0, 0, 200, 100}, u"layout");
  Add<TLabel>(layout, {0, 0, 100, 20}, u"lblName")->SetText(u"Name");
  // Takes index 1 in the layout without showing in the tree, which is why the unnamed button after
  // it is called TButton_2 and not TButton_1.
  Add<TRectangle>(layout, {0, 20, 10, 10})->SetStyleName(u"marker");
  Add<TButton>(layout, {0, 40, 80, 22});
  auto* edit = Add<TEdit>(form, {0, 110, 100, 22}, u"edtName");
  Add<TCheckBox>(form, {0, 140, 100, 20}, u"chkAgree");
  auto* page = Add<TifmxPresentedScrollBox>(form, {210, 0, 150, 150}, u"sbPage");
  Add<TLabel>(page, {0, 0, 100, 20}, u"lblInside");
  auto* inside = Add<TButton>(page, {0, 30, 80, 22}, u"btnInside");
  ui.Settle();  // every look applied: style roots and presentations are in the tree now
  const TElement top = FormElement(form);

  // Neither the page's content container nor the parts that the styles added get a line of their
  // own; what the page holds is listed directly below it.
  EXPECT_EQ(Tree(top),
            "layout Group\n"
            "  lblName StaticText\n"
            "  TButton_2 Button\n"
            "edtName Edit\n"
            "chkAgree CheckBox\n"
            "sbPage ScrollBox\n"
            "  lblInside StaticText\n"
            "  btnInside Button\n");

  // Hidden controls stay in the tree (a reader learns they are off screen elsewhere) but no
  // longer answer a hit test.
  const TPointF editCentre = Centre(edit);
  EXPECT_EQ(HitName(form, editCentre), "edtName");
  edit->SetVisible(false);
  EXPECT_NE(Tree(top).find("edtName Edit\n"), std::string::npos);
  EXPECT_EQ(HitName(form, editCentre), "nil");
  edit->SetVisible(true);

  // Moved out of the scroll box into the layout: named by its new place.
  inside->SetName(u"");
  inside->SetParent(layout);
  ui.Settle();
  EXPECT_EQ(Tree(top),
            "layout Group\n"
            "  lblName StaticText\n"
            "  TButton_2 Button\n"
            "  TButton_3 Button\n"
            "edtName Edit\n"
            "chkAgree CheckBox\n"
            "sbPage ScrollBox\n"
            "  lblInside StaticText\n");

  // Freed: gone from the tree, and its element, still held, is dead.
  const TElement held = AccessibleControlOf(inside);
  // The element was fetched before this, so the test still holds a reference when the control
  // goes; it must turn dead rather than point at freed memory.
  inside->Free();
  EXPECT_EQ(Tree(top),
            "layout Group\n"
            "  lblName StaticText\n"
            "  TButton_2 Button\n"
            "edtName Edit\n"
            "chkAgree CheckBox\n"
            "sbPage ScrollBox\n"
            "  lblInside StaticText\n");
  EXPECT_FALSE(held->GetIsAlive());
}

TEST_F(TifmxAccessibilityTest, AnUnnamedControlIsNamedByItsClassAndIndex) {
  TAccessibleForm* form = Form();
  auto* layout = Add<TLayout>(form, {0, 0, 100, 100}, u"layout");
  Add<TLabel>(layout, {0, 0, 10, 10}, u"first");
  Add<TLabel>(layout, {0, 0, 10, 10});
  auto* third = Add<TButton>(layout, {0, 0, 10, 10});
  // The number is the index among the parent's children of every class, counted from 0: this is
  // the layout's first button but its third child, hence 2.
  EXPECT_EQ(AccessibleControlOf(third)->GetAutomationName(), u"TButton_2");
  EXPECT_EQ(AccessibleControlOf(AccessibleControlOrNil(layout->Child(1)))->GetAutomationName(), u"TLabel_1")
      << "(the second child)";
  third->SetName(u"btnOk");
  EXPECT_EQ(AccessibleControlOf(third)->GetAutomationName(), u"btnOk");
}

TEST_F(TifmxAccessibilityTest, HolesAreSkippedByFirstLastAndSiblingNavigation) {
  TAccessibleForm* form = Form();
  auto* parent = Add<TLayout>(form, {0, 0, 100, 100}, u"parent");
  auto* a = Add<TRectangle>(parent, {0, 0, 10, 10}, u"a");
  // The style name turns the middle child into a hole: it keeps index 1, but asking for it gives
  // nil.
  Add<TRectangle>(parent, {0, 0, 10, 10}, u"b")->SetStyleName(u"part");
  auto* c = Add<TRectangle>(parent, {0, 0, 10, 10}, u"c");
  const TElement p = AccessibleControlOf(parent);
  auto name = [](const TElement& e) { return e ? ToUtf8(e->GetAutomationName()) : std::string("nil"); };

  EXPECT_EQ(p->GetChildrenCount(), 3);
  EXPECT_EQ(name(p->GetChildren(0)), "a");
  EXPECT_EQ(name(p->GetChildren(1)), "nil") << "a style element leaves a hole";
  EXPECT_EQ(name(p->GetChildren(2)), "c");
  EXPECT_EQ(name(p->GetChildren(3)), "nil") << "past the end";

  const TElement ea = AccessibleControlOf(a), ec = AccessibleControlOf(c);
  // The second argument is the start and the third the step. A negative start counts from the end,
  // so with three children -1 is index 2 and -4 falls before index 0. Step 0 looks at the start
  // alone; with 1 or -1 the search goes on in that direction until a child answers or the range
  // ends.
  const struct {
    const char* what;
    TElement found, expected;
  } cases[] = {
      {"first child", FindAccessibleChild(p, 0, 1), ea},
      {"last child", FindAccessibleChild(p, -1, -1), ec},
      {"from the hole onwards", FindAccessibleChild(p, 1, 1), ec},
      {"from the hole backwards", FindAccessibleChild(p, 1, -1), ea},
      {"the hole alone", FindAccessibleChild(p, 1, 0), nullptr},
      {"start past the end", FindAccessibleChild(p, 3, 1), nullptr},
      {"start before the start", FindAccessibleChild(p, -4, -1), nullptr},
      {"next of a", FindAccessibleSibling(ea, 1), ec},
      {"previous of a", FindAccessibleSibling(ea, -1), nullptr},
      {"next of c", FindAccessibleSibling(ec, 1), nullptr},
      {"previous of c", FindAccessibleSibling(ec, -1), ea},
      {"children of nil", FindAccessibleChild(nullptr, 0, 1), nullptr},
      {"sibling of nil", FindAccessibleSibling(nullptr, 1), nullptr},
  };
  for (const auto& k : cases) EXPECT_EQ(name(k.found), name(k.expected)) << k.what;

  EXPECT_EQ(p->IndexOf(ea), 0);
  EXPECT_EQ(p->IndexOf(ec), 2);
  EXPECT_EQ(p->IndexOf(p), -1) << "no child of itself";
  EXPECT_EQ(p->IndexOf(nullptr), -1);
}

TEST_F(TifmxAccessibilityTest, AControlInsideAContentContainerIsAChildOfTheNextAccessibleAncestor) {
  // The expander keeps its controls in a content container: the control names the expander as
  // its parent, and the expander lists it among its children in the container's place.
  TAccessibleForm* form = Form();
  auto* expander = Add<TExpander>(form, {0, 0, 200, 200}, u"expander");
  auto* first = Add<TButton>(expander, {0, 0, 80, 22}, u"first");
  auto* second = Add<TButton>(expander, {0, 30, 80, 22}, u"second");
  // Makes sure the case is the intended one: the expander passed the button on to its container,
  // so the direct parent is not the accessible one.
  ASSERT_EQ(first->Parent(), expander->Content());
  const TElement element = AccessibleControlOf(first);
  const TElement parent = element->GetParent();
  EXPECT_EQ(parent->GetFMXObject(), expander);
  // The position is asked for, not assumed, because the expander's own parts may take indexes too.
  // What matters is that IndexOf and GetChildren agree, and that the next control follows at once.
  const int at = parent->IndexOf(element);
  ASSERT_GE(at, 0);
  EXPECT_EQ(parent->GetChildren(at)->GetFMXObject(), first);
  EXPECT_EQ(parent->IndexOf(AccessibleControlOf(second)), at + 1);
  EXPECT_EQ(FindAccessibleSibling(element, 1)->GetFMXObject(), second);
  for (int i = 0; i < parent->GetChildrenCount(); ++i) {
    if (const TElement child = parent->GetChildren(i)) {
      EXPECT_NE(child->GetFMXObject(), expander->Content()) << "the container itself is not listed";
    }
  }
}

TEST_F(TifmxAccessibilityTest, ParentsAreTheNearestAccessibleAncestorOrTheForm) {
  TAccessibleForm* form = Form();
  auto* layout = Add<TLayout>(form, {0, 0, 100, 100}, u"layout");
  auto* part = Add<TLayout>(layout, {0, 0, 50, 50});
  part->SetStyleName(u"part");
  auto* deep = Add<TRectangle>(part, {0, 0, 10, 10}, u"deep");

  // Comparing elements works here because both come from the cache, so the layout has one element.
  EXPECT_EQ(AccessibleControlOf(deep)->GetParent(), AccessibleControlOf(layout)) << "past the style element";
  const TElement ofLayout = AccessibleControlOf(layout)->GetParent();
  ASSERT_TRUE(ofLayout);
  EXPECT_EQ(ofLayout->GetFMXObject(), form);
  EXPECT_EQ(ofLayout->GetFMXControl(), nullptr) << "a form is no control";
  EXPECT_NE(AccessibleControlOf(layout)->GetParent(), ofLayout) << "a new element over the form each time";
  EXPECT_EQ(ofLayout->GetChildrenCount(), form->ChildrenCount());

  // An explicit parent answers whatever the tree says.
  const TElement explicitParent = AccessibleControlOf(layout);
  EXPECT_EQ(AccessibleControlFor(Add<TRectangle>(form, {0, 0, 1, 1}), explicitParent)->GetParent(), explicitParent);
}

// --- The cache ---------------------------------------------------------------------------------------

TEST_F(TifmxAccessibilityTest, TheCacheReusesAnElementOnlyForTheSameParent) {
  TAccessibleForm* form = Form();
  auto* layout = Add<TLayout>(form, {0, 0, 100, 100}, u"layout");
  auto* button = Add<TButton>(layout, {0, 0, 80, 22}, u"button");
  TifmxAccessibleFormControls& cache = form->Cache();
  const TElement p = AccessibleControlOf(layout);

  const TElement withP = cache.CreateAccessibleControl(button, p);
  EXPECT_EQ(cache.CreateAccessibleControl(button, p), withP) << "its parent is P: reused";
  EXPECT_EQ(cache.GetAccessibleControl(button), withP);

  const TElement withNil = cache.CreateAccessibleControl(button, nullptr);
  EXPECT_NE(withNil, withP) << "its parent is P, not nil: replaced";
  EXPECT_EQ(cache.GetAccessibleControl(button), withNil);
  // With nil given, GetParent works out the layout. A later request for nil compares that answer
  // with nil, finds a difference and makes another element, so repeated requests of this kind do
  // not share one.
  EXPECT_NE(cache.CreateAccessibleControl(button, nullptr), withNil)
      << "its parent is computed (not nil): replaced again";
  EXPECT_EQ(AccessibleControlOf(button), cache.GetAccessibleControl(button)) << "the cached one, no parent test";

  // An element without any parent is reused for nil: a control none of whose ancestors is
  // accessible and that does not sit on the form itself.
  auto* decor = Add<TLayout>(form, {0, 0, 100, 100});
  decor->SetStyleName(u"decor");
  // Its ancestors are a style element and then the form. The form stands in as parent for controls
  // placed directly on it, which this one is not, so it has no parent and nil matches nil.
  auto* orphan = Add<TRectangle>(decor, {0, 0, 10, 10});
  const TElement lone = cache.CreateAccessibleControl(orphan, nullptr);
  EXPECT_EQ(lone->GetParent(), nullptr);
  EXPECT_EQ(cache.CreateAccessibleControl(orphan, nullptr), lone);

  EXPECT_EQ(cache.CreateAccessibleControl(nullptr, nullptr), nullptr);
  EXPECT_EQ(cache.GetAccessibleControl(nullptr), nullptr);
}

TEST_F(TifmxAccessibilityTest, NoElementOutlivesItsControl) {
  TAccessibleForm* form = Form();
  auto* layout = Add<TLayout>(form, {10, 10, 100, 100}, u"layout");
  auto* button = Add<TButton>(layout, {0, 0, 80, 22}, u"button");
  auto* page = Add<TifmxPresentedScrollBox>(form, {200, 0, 100, 100}, u"page");
  Add<TLabel>(page, {0, 0, 50, 20}, u"label");
  const TElement ofButton = AccessibleControlOf(button);
  const TElement ofPage = AccessibleControlOf(page);
  const TElement withExplicit = AccessibleControlFor(Add<TRectangle>(layout, {0, 0, 5, 5}), ofPage);
  // Button, page and rectangle: the layout and the label were not asked for, and elements are made
  // on request.
  EXPECT_EQ(form->Cache().Count(), 3);
  EXPECT_EQ(RefCount(ofButton), 2) << "the cache and the test";
  // The identity is the address of the TFmxObject part with 0 as second half. The cast matters,
  // since with several base classes the address of that part can differ from the button's own.
  EXPECT_EQ(ofButton->GetUniqueID(), TifmxAccessibilityID::Create(std::uint64_t(std::uintptr_t(
                                                                      static_cast<TFmxObject*>(button))),
                                                                  0));

  button->Free();
  // Freeing the control drops the cache's reference, from 2 to 1; the test's own reference keeps
  // the element so that its answers can still be asked for.
  EXPECT_EQ(RefCount(ofButton), 1) << "the cache let go of it";
  // From here a dead element has to give neutral answers and not raise, because whoever still
  // holds one may not know that the control has gone.
  EXPECT_FALSE(ofButton->GetIsAlive());
  EXPECT_EQ(ofButton->GetFMXObject(), nullptr);
  EXPECT_EQ(ofButton->GetFMXControl(), nullptr);
  EXPECT_EQ(ofButton->GetAutomationName(), u"");
  EXPECT_STREQ(TypeName(ofButton->GetControlType()), "Unknown");
  EXPECT_TRUE(ofButton->GetUniqueID().IsZero());
  EXPECT_EQ(ofButton->GetScreenBounds(), TRectF{});
  EXPECT_FALSE(ofButton->GetHitTest());
  EXPECT_EQ(ofButton->GetChildrenCount(), 0);
  EXPECT_EQ(ofButton->GetChildren(0), nullptr);
  EXPECT_EQ(ofButton->GetParent(), nullptr);
  EXPECT_EQ(ofButton->GetDebugName(), u"nil");
  EXPECT_EQ(AccessibleText(ofButton), u"");

  // The whole window goes: the container and the element with an explicit parent die with it.
  form->Free();
  for (const TElement& e : {ofPage, withExplicit}) {
    EXPECT_FALSE(e->GetIsAlive());
    EXPECT_EQ(e->GetChildrenCount(), 0);
    EXPECT_EQ(e->GetChildren(0), nullptr);
    EXPECT_EQ(e->IndexOf(ofButton), -1);
    EXPECT_EQ(AccessibleHitTest(e, {250, 50}, false), nullptr);
  }
  // The reference to the parent element outlives both controls, so it is the same dead element
  // that comes back, not nil.
  EXPECT_EQ(withExplicit->GetParent(), ofPage) << "an explicit parent is held";
}

TEST_F(TifmxAccessibilityTest, WithoutTheFormInterfaceOrAFormThereIsNoElement) {
  TForm* plain = MakeForm();
  auto* onPlain = Add<TButton>(plain, {0, 0, 80, 22});
  // The two entry points fail differently on a form without the interface: AccessibleControlOf
  // names the form's class in its message, AccessibleControlFor raises the plain interface cast
  // error.
  EXPECT_EQ(ErrorText<Exception>([&] { AccessibleControlOf(onPlain); }),
            u"Form 'TForm' must implement IifmxAccessibleForm, but doesn't");
  EXPECT_EQ(ErrorText<EIntfCastError>([&] { AccessibleControlFor(onPlain, nullptr); }), u"Interface not supported");

  auto* loose = Create<TButton>(nullptr);
  // A control in no window is an ordinary case, so it gives nil and no exception; the errors above
  // are kept for a window that lacks the interface.
  EXPECT_EQ(AccessibleControlOf(loose), nullptr) << "in no window";
  EXPECT_EQ(AccessibleControlFor(loose, nullptr), nullptr);
  EXPECT_EQ(AccessibleControlOf(nullptr), nullptr);
  loose->Free();
}

TEST_F(TifmxAccessibilityTest, AContainerControlGetsAContainerElement) {
  TAccessibleForm* form = Form();
  auto* page = Add<TifmxPresentedScrollBox>(form, {0, 0, 100, 100});
  auto* plain = Add<TLayout>(form, {0, 0, 100, 100});
  EXPECT_NE(dynamic_cast<TifmxAccessibleControlContainer*>(AccessibleControlOf(page)->ImplementingObject()), nullptr);
  EXPECT_NE(dynamic_cast<TifmxAccessibleControlDirect*>(AccessibleControlOf(plain)->ImplementingObject()), nullptr);
  EXPECT_EQ(CreateAccessibleControlAdapter(nullptr, nullptr), nullptr);
}

// --- Bounds and hit testing ---------------------------------------------------------------------------

TEST_F(TifmxAccessibilityTest, BoundsAreOnTheScreen) {
  TAccessibleForm* form = Form();
  auto* layout = Add<TLayout>(form, {10, 20, 100, 100});
  auto* button = Add<TButton>(layout, {5, 6, 80, 22});
  // Asked from the form, so the expected values hold whatever border or title bar stands between
  // the form's corner and its client area.
  const TPointF origin = form->ClientToScreen({0, 0});
  // Offsets add up through the layout: 10 + 5 = 15 and 20 + 6 = 26, then 80 more to the right and
  // 22 more down give 95 and 48.
  EXPECT_EQ(AccessibleControlOf(button)->GetScreenBounds(),
            (TRectF{origin.X + 15, origin.Y + 26, origin.X + 95, origin.Y + 48}));
  EXPECT_EQ(FormElement(form)->GetScreenBounds(), TRectF{}) << "the form is no control";
}

// A container that supplies its style part as an accessible child, as a grid supplies cells.
class TPartContainer : public TLayout, public IifmxAccessibleContainer {
 public:
  using TLayout::TLayout;
  int GetAccessibleChildCount() override { return 1; }
  // AccessibleControlFor hands out an element for the part although the test gives it a style
  // name, which would leave a hole in an ordinary parent's children.
  TElement GetAccessibleChild(int) override { return AccessibleControlFor(Part(), nullptr); }
  int IndexOfAccessibleChild(const TElement& aControl) override {
    // Compares the controls and not the elements, since the cache may have replaced the element
    // for the same control.
    return aControl && aControl->GetFMXControl() == Part() ? 0 : -1;
  }
  // Takes the first child, so a part must be added before the container is asked for it, and ahead
  // of other children.
  TControl* Part() { return dynamic_cast<TControl*>(Children().at(0)); }
};

TEST_F(TifmxAccessibilityTest, HitTestsFindTheTopmostDeepestElement) {
  TAccessibleForm* form = Form();
  Add<TRectangle>(form, {0, 0, 100, 100}, u"back");
  auto* front = Add<TRectangle>(form, {50, 50, 100, 100}, u"front");
  Add<TRectangle>(front, {0, 0, 20, 20}, u"inFront");
  auto* lens = Add<TLayout>(form, {200, 0, 100, 100}, u"lens");  // lets hits through
  lens->SetHitTest(false);
  auto* clip = Add<TRectangle>(form, {0, 200, 50, 50}, u"clip");
  clip->SetClipChildren(true);
  // Reaches from 40 to 80 while its parent ends at 50: the point at 45 is in both, the point at 70
  // in the child alone, where clipping must hide it.
  Add<TRectangle>(clip, {40, 0, 40, 40}, u"sticksOut");
  auto* container = Add<TPartContainer>(form, {300, 200, 80, 80}, u"container");
  container->SetHitTest(false);
  auto* part = Add<TRectangle>(container, {0, 0, 40, 40});
  part->SetStyleName(u"cell");
  part->SetHitTest(false);
  const TPointF o = form->ClientToScreen({0, 0});
  auto at = [&](float x, float y) { return TPointF{o.X + x, o.Y + y}; };

  const struct {
    const char* what;
    TPointF point;
    const char* hit;
  } cases[] = {
      {"only the back one", at(10, 10), "back"},
      {"both overlap: the later sibling", at(80, 80), "front"},
      {"both overlap: the later sibling's child", at(55, 55), "inFront"},
      {"a control without hit test only passes them on", at(250, 50), "nil"},
      {"a clipping parent: inside it", at(45, 210), "sticksOut"},
      {"a clipping parent: outside it", at(70, 210), "nil"},
      {"a container's style element answers as the container", at(310, 210), "container"},
      {"nothing there", at(390, 290), "nil"},
  };
  for (const auto& c : cases) EXPECT_EQ(HitName(form, c.point), c.hit) << c.what;

  // The element test itself reports the container's part; the form test replaces it.
  const TElement hit = AccessibleHitTest(AccessibleControlOf(container), at(310, 210), false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetFMXControl(), part);
  // The container reaches to (380, 280) and the part to (340, 240), so this point lies in the
  // container but outside the part.
  EXPECT_EQ(AccessibleHitTest(AccessibleControlOf(container), at(350, 250), false), nullptr)
      << "the container itself takes no hits";

  front->SetVisible(false);
  EXPECT_EQ(HitName(form, at(80, 80)), "back") << "hidden controls are passed over";
  EXPECT_EQ(ErrorText<EiDebugException>([] { AccessibleHitTest(nullptr, {}, false); }),
            u"AccessibleHitTest needs an element");
}

TEST_F(TifmxAccessibilityTest, TheFormsControlsAreVisitedLastFirstUntilOneAnswers) {
  TAccessibleForm* form = Form();
  Add<TRectangle>(form, {0, 0, 10, 10}, u"a");
  Add<TRectangle>(form, {0, 0, 10, 10}, u"b")->SetVisible(false);
  Add<TRectangle>(form, {0, 0, 10, 10}, u"c");
  Add<TRectangle>(form, {0, 0, 10, 10}, u"d");
  std::string visited;
  // The callback's answer steers the walk: an element ends it and becomes the result, nil moves on
  // to the control before. The order runs from the last added, which lies on top, so d and c are
  // asked and a is not reached.
  const TElement found = ForEachVisibleFormControl(form, {1, 2}, [&](TControl* aControl, const TPointF& aPoint) {
    EXPECT_EQ(aPoint, (TPointF{1, 2}));
    visited += ToUtf8(aControl->Name());
    return aControl->Name() == u"c" ? AccessibleControlOf(aControl) : nullptr;
  });
  EXPECT_EQ(visited, "dc");
  EXPECT_EQ(found->GetAutomationName(), u"c");
  visited.clear();
  EXPECT_EQ(ForEachVisibleFormControl(form, {}, [&](TControl* aControl, const TPointF&) {
              visited += ToUtf8(aControl->Name());
              return TElement();
            }),
            nullptr);
  EXPECT_EQ(visited, "dca") << "the hidden one is skipped";
}

// --- Texts and names ------------------------------------------------------------------------------------

class TTextRectangle : public TRectangle, public IifmxHasAccessibleText {
 public:
  using TRectangle::TRectangle;
  String GetAccessibleText() override { return u"own text"; }
};

class TValidatedRectangle : public TRectangle, public IiHasValidationIssues {
 public:
  using TRectangle::TRectangle;
  String GetValidationCaption() override { return u"Sphere"; }
  const TiValidationIssueList& GetValidationIssues() override { return FIssues; }
  void Revalidate() override {}

 private:
  TiValidationIssueList FIssues;
};

// What a virtual cell supplies here: a name, an identity, whether it is alive and a text. It has
// no control behind it; the other answers come from the base class, and the parent is given at
// creation.
class TTestCell : public TifmxAccessibleVirtualStringControl {
 public:
  using TifmxAccessibleVirtualStringControl::TifmxAccessibleVirtualStringControl;
  String GetAutomationName() override { return u"cell_1_2"; }
  // Puts 2 in the upper and 3 in the lower 32 bits, 0x200000003 in all. The cast comes before the
  // shift, because shifting a 32-bit integer by 32 is undefined.
  TifmxAccessibilityID GetUniqueID() override { return TifmxAccessibilityID::Create(7, (std::uint64_t(2) << 32) | 3); }
  bool GetIsAlive() override { return true; }
  String GetAccessibleText() override { return u"+1.25"; }
};

// The rows go through the sources from the element's own text to the Text property. The first
// source that exists ends the search, even with an empty answer; with no source, or no element,
// the text is empty.
TEST_F(TifmxAccessibilityTest, TheAccessibleTextIsTheFirstThatAnswers) {
  TAccessibleForm* form = Form();
  auto* prompted = Add<TEdit>(form, {0, 0, 100, 22});
  prompted->SetTextPrompt(u"Your name");
  prompted->SetText(u"Ann");
  auto* unprompted = Add<TEdit>(form, {0, 0, 100, 22});
  // Ann must not come out for this edit: an edit has a prompt property, and its being empty does
  // not pass the question on to Text.
  unprompted->SetText(u"Ann");
  auto* label = Add<TLabel>(form, {0, 0, 100, 22});
  label->SetText(u"Axis");
  auto* check = Add<TCheckBox>(form, {0, 0, 100, 22});
  check->SetText(u"Details");
  const TElement page = AccessibleControlOf(Add<TifmxPresentedScrollBox>(form, {0, 0, 100, 100}));

  const struct {
    const char* what;
    TElement element;
    const char16_t* text;
  } cases[] = {
      {"the element's own text", MakeInterfaced<IifmxAccessibleControl, TTestCell>(page), u"+1.25"},
      {"the control's own text", AccessibleControlOf(Add<TTextRectangle>(form, {0, 0, 1, 1})), u"own text"},
      {"the validation caption", AccessibleControlOf(Add<TValidatedRectangle>(form, {0, 0, 1, 1})), u"Sphere"},
      {"an edit's prompt", AccessibleControlOf(prompted), u"Your name"},
      {"an edit without a prompt: the empty prompt still answers", AccessibleControlOf(unprompted), u""},
      {"a label's text", AccessibleControlOf(label), u"Axis"},
      {"a check box's text", AccessibleControlOf(check), u"Details"},
      {"neither", AccessibleControlOf(Add<TRectangle>(form, {0, 0, 1, 1})), u""},
      {"nil", nullptr, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(AccessibleText(c.element), c.text) << c.what;
}

// Enables the A11y tag at a level on a silent output of the default logger while it lives.
class TA11yLogging {
 public:
  // Adds an output of its own and keeps the handle, so the level is set on this output and the
  // destructor can take it away again.
  explicit TA11yLogging(TiLogLevel aLevel) {
    FHandle = DefaultLogger().AddOutput(MakeInterfaced<IiLoggerOutput, TSilentOutput>());
    DefaultLogger().SetEnabled(FHandle, aLevel, LogMaskA11y, true);
  }
  // Removing it at the end of the scope also covers an early return, so the level does not leak
  // into later tests.
  ~TA11yLogging() { DefaultLogger().RemoveOutput(FHandle); }

 private:
  class TSilentOutput : public TInterfacedObject, public IiLoggerOutput {
   public:
    void Write(const TiLogMessage&, const String&) override {}
  };
  TiLoggerOutputHandle FHandle;
};

TEST_F(TifmxAccessibilityTest, DebugNamesCostNothingUnlessTheA11yTagIsWrittenAtInfo) {
  TAccessibleForm* form = Form();
  auto* named = Add<TRectangle>(form, {0, 0, 1, 1}, u"shpHeader");
  auto* unnamed = Add<TRectangle>(form, {0, 0, 1, 1});
  char address[32];
  // Builds the expected name: the class and the address as 16 upper-case hexadecimal digits with
  // leading zeros, taken from the TFmxObject part. With the brackets and the closing NUL it needs
  // 29 of the 32 characters.
  std::snprintf(address, sizeof address, "TRectangle(%016" PRIXPTR ")",
                std::uintptr_t(static_cast<TFmxObject*>(unnamed)));

  // Every output writes every tag from Warning on: the A11y tag is not written at Info.
  {
    TA11yLogging fromWarning(TiLogLevel::Warning);
    EXPECT_EQ(AccessibleDebugName(named), u"(A11y logging not enabled)");
    EXPECT_EQ(AccessibleDebugName(unnamed), u"(A11y logging not enabled)");
    EXPECT_EQ(AccessibleControlOf(named)->GetDebugName(), u"(A11y logging not enabled)");
    // A nil control is answered as such whatever the log level, so it reads the same in both
    // scopes.
    EXPECT_EQ(AccessibleDebugName(nullptr), u"nil");
  }
  {
    TA11yLogging fromInfo(TiLogLevel::Info);
    EXPECT_EQ(AccessibleDebugName(named), u"shpHeader");
    EXPECT_EQ(AccessibleDebugName(unnamed), FromUtf8(address));
    EXPECT_EQ(AccessibleControlOf(named)->GetDebugName(), u"shpHeader");
    EXPECT_EQ(AccessibleDebugName(nullptr), u"nil");
  }
}

// --- Virtual elements ------------------------------------------------------------------------------------

TEST_F(TifmxAccessibilityTest, AVirtualElementHasAParentAndNothingElse) {
  TAccessibleForm* form = Form();
  const TElement page = AccessibleControlOf(Add<TifmxPresentedScrollBox>(form, {0, 0, 100, 100}));
  const TElement cell = MakeInterfaced<IifmxAccessibleControl, TTestCell>(page);
  EXPECT_EQ(cell->GetParent(), page);
  EXPECT_EQ(cell->GetFMXObject(), nullptr);
  EXPECT_EQ(cell->GetFMXControl(), nullptr);
  EXPECT_EQ(cell->GetChildrenCount(), 0);
  EXPECT_EQ(cell->GetChildren(0), nullptr);
  EXPECT_EQ(cell->IndexOf(page), -1);
  EXPECT_TRUE(cell->GetHitTest());
  EXPECT_STREQ(TypeName(cell->GetControlType()), "StaticText");
  EXPECT_EQ(cell->GetScreenBounds(), TRectF{});
  // The class name stands in, as there is no control whose Name or address could be shown; no A11y
  // output is set up in this test, so the name does not depend on one.
  EXPECT_EQ(cell->GetDebugName(), u"TTestCell");
  // The identity keeps both 64-bit parts whole.
  EXPECT_EQ(cell->GetUniqueID().Parts[1], 0x200000003u);
  // The cell holds its parent strongly, which keeps the page's element alive for as long as the
  // cell lives.
  EXPECT_EQ(RefCount(page), 3) << "the cache, the test and the cell";
}

// --- Published properties by name ------------------------------------------------------------------------

TEST_F(TifmxAccessibilityTest, PropertiesAreReadAndWrittenByNameWithoutRaising) {
  TAccessibleForm* form = Form();
  auto* check = Add<TCheckBox>(form, {0, 0, 100, 20});
  auto* edit = Add<TEdit>(form, {0, 0, 100, 20});
  auto* page = Add<TifmxPresentedScrollBox>(form, {0, 0, 100, 100});
  check->SetText(u"Details");

  EXPECT_NE(FindRttiProperty(check, u"IsChecked"), nullptr);
  EXPECT_NE(FindRttiProperty(check, u"text"), nullptr) << "names ignore case";
  EXPECT_EQ(FindRttiProperty(check, u"Password"), nullptr);
  EXPECT_EQ(FindRttiProperty(nullptr, u"Text"), nullptr);

  // Reading takes two steps that both fail softly: GetRttiPropertyValue gives the empty value for
  // an unknown name, and ValueAsOption gives None when the value is empty or of another type. No
  // conversion takes place, so a Boolean does not become a string nor an integer a Boolean.
  EXPECT_EQ(ValueAsOption<String>(GetRttiPropertyValue(check, u"Text")), TiOption<String>::Some(u"Details"));
  EXPECT_EQ(ValueAsOption<String>(GetRttiPropertyValue(check, u"IsChecked")), TiOption<String>::None())
      << "not a string";
  EXPECT_EQ(ValueAsOption<String>(GetRttiPropertyValue(check, u"Nope")), TiOption<String>::None());
  EXPECT_TRUE(GetRttiPropertyValue(check, u"Nope").IsEmpty());
  EXPECT_EQ(ValueAsOption<bool>(GetRttiPropertyValue(check, u"IsChecked")), TiOption<bool>::Some(false));
  EXPECT_EQ(ValueAsOption<bool>(GetRttiPropertyValue(edit, u"MaxLength")), TiOption<bool>::None())
      << "an integer is no Boolean";

  // A write succeeds when the property exists, can be written and takes the value's type and
  // range; otherwise the answer is false and nothing is raised. The integer rows test the range: 7
  // is outside the scroll directions, and 2 is neither false nor true.
  const struct {
    const char* what;
    TObject* object;
    const char16_t* name;
    TValue value;
    bool written;
  } writes[] = {
      {"a Boolean", check, u"IsChecked", TValue::From(true), true},
      {"a string", edit, u"TextPrompt", TValue::From(u"Name"), true},
      {"a Boolean as a string", check, u"IsChecked", TValue::From(u"True"), false},
      {"no such property", check, u"Checked", TValue::From(true), false},
      {"the empty value", edit, u"Text", TValue(), false},
      {"read only", page, u"AccessibleControlType", TValue::From(std::int64_t(0)), false},
      {"outside the enumeration", page, u"ScrollDirections", TValue::From(std::int64_t(7)), false},
      {"outside the Boolean range", edit, u"ReadOnly", TValue::From(std::int64_t(2)), false},
      {"nil", nullptr, u"Text", TValue::From(u"x"), false},
  };
  // The rows run in order on the same controls, so the checks after the loop see the first write
  // still in force after the refused ones, and the scroll directions and ReadOnly at their old
  // values.
  for (const auto& w : writes) EXPECT_EQ(SetRttiPropertyValue(w.object, w.name, w.value), w.written) << w.what;
  EXPECT_TRUE(check->IsChecked());
  EXPECT_EQ(edit->TextPrompt(), u"Name");
  EXPECT_EQ(page->ScrollDirections(), TScrollDirections::Both);
  EXPECT_FALSE(edit->ReadOnly());
}

}  // namespace
