// The UI Automation providers, driven as a screen reader would through the test client: the
// window's root from WM_GETOBJECT, the element tree walked by navigation, properties, the
// patterns offered and refused, the focus event, and the failures that must not escape the
// window procedure.
#include "fmx/base/uTifmxUIAutomation.h"

#include <gtest/gtest.h>

#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/uia/client/UiaClient.h"
#include "tests/fmx/base/BaseFormTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;

// Opens and closes on request and remembers what it was told.
class TExpandable : public TControl, public IifmxAccessibleExpandCollapse {
 public:
  using TControl::TControl;
  // Held as a plain int, so a test can store a number outside the enum, such as 7, and see what
  // the provider reports for it.
  int State = ExpandCollapseState_Collapsed;
  void SetExpandCollapseState(int aState) override { State = aState; }
  int GetExpandCollapseState() override { return State; }
};

// Scrolls on request and remembers by how much.
class TScrollPane : public TControl, public IifmxAccessibleScrollBox {
 public:
  using TControl::TControl;
  // Each ScrollBy appends its two distances, even when both are zero, so back() belongs to the
  // latest call and a call that never arrived shows up as a stale entry.
  std::vector<fmx::TPointF> Scrolled;
  fmx::TPointF Percent{0.25f, 0.5f};
  void ScrollBy(float aDx, float aDy, bool) override { Scrolled.emplace_back(aDx, aDy); }
  // Vertical only, which is why the pane reports TRUE for Get_VerticallyScrollable and FALSE for
  // Get_HorizontallyScrollable.
  fmx::TScrollDirections GetScrollDirections() override { return fmx::TScrollDirections::Vertical; }
  fmx::TPointF GetScrollPercentage() override { return Percent; }
  void SetScrollPercentage(const fmx::TPointF& aValue) override { Percent = aValue; }
  // The two extents differ, so a provider that mixed up the axes would answer 100 instead of 40
  // for the vertical view size.
  fmx::TSizeF GetViewportPercentage() override { return {100, 40}; }
};

// A text element without a control of its own, as a grid cell is.
class TCellText : public TifmxAccessibleVirtualStringControl {
 public:
  using TifmxAccessibleVirtualStringControl::TifmxAccessibleVirtualStringControl;
  // Doubles as the automation id, which lets Find and the test tables reach the cell in the same
  // way as a named control.
  String GetAutomationName() override { return u"cellA1"; }
  TifmxAccessibilityID GetUniqueID() override { return TifmxAccessibilityID::Create(1, 2); }
  bool GetIsAlive() override { return true; }
  String GetAccessibleText() override { return u"Cell A1"; }
};

// Supplies one virtual text child.
class TCellHost : public TControl, public IifmxAccessibleContainer {
 public:
  using TControl::TControl;
  int GetAccessibleChildCount() override { return 1; }
  // The index is ignored because the count is 1. The cell is made on the first request and then
  // kept: IndexOfAccessibleChild compares identity, so a new object per call would turn an element
  // handed out earlier into a stranger with index -1.
  IPtr<IifmxAccessibleControl> GetAccessibleChild(int) override {
    if (!FCell) FCell = MakeInterfaced<IifmxAccessibleControl, TCellText>(AccessibleControlOf(this));
    return FCell;
  }
  int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) override {
    return aControl == FCell ? 0 : -1;
  }

 private:
  IPtr<IifmxAccessibleControl> FCell;
};

// Creates a named control under two relations: aOwner owns it, aParent gives it its place in the
// tree. aBounds holds left, top, right and bottom in the parent's coordinates, while SetBounds
// takes a size, so {10, 10, 90, 40} becomes a control 80 wide and 30 high at (10, 10).
template <class T>
T* Place(TComponent* aOwner, fmx::TFmxObject* aParent, const char16_t* aName, fmx::TRectF aBounds) {
  T* control = Create<T>(aOwner);
  control->SetName(aName);
  control->SetParent(aParent);
  control->SetBounds(aBounds.Left, aBounds.Top, aBounds.Width(), aBounds.Height());
  return control;
}

// "frmUia": a group with a button, a check box and a field; then a label, an expandable, a
// scroll pane and a cell host straight on the form.
class TUiaForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;

  // Filled by DesignForm and owned by the form. A test that frees one of these controls, or the
  // form, must not use its pointer afterwards.
  fmx::TLayout* Group = nullptr;
  TifmxButton* Button = nullptr;
  TifmxCheckBox* Check = nullptr;
  TTestField* Field = nullptr;
  fmx::TLabel* Label = nullptr;
  TExpandable* Expandable = nullptr;
  TScrollPane* Pane = nullptr;
  int Clicks = 0;

 protected:
  // The order of the Place calls is the sibling order that the navigation test expects: button,
  // check box, field inside the group, and the group before the label. Moving or inserting a
  // control here means changing that table too.
  void DesignForm() override {
    SetName(u"frmUia");
    SetClientSize(400, 300);
    // Sits at the form's origin, so positions inside the group are also positions in the form's
    // client area. The rectangle test relies on this when it converts (10, 10) straight from form
    // to screen.
    Group = Place<fmx::TLayout>(this, this, u"grpTop", {0, 0, 400, 100});
    Button = Place<TifmxButton>(this, Group, u"btnGo", {10, 10, 90, 40});
    Button->SetText(u"Go");
    Button->SetHint(u"Runs it");
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Check = Place<TifmxCheckBox>(this, Group, u"chkOpt", {100, 10, 220, 30});
    Check->SetText(u"Option");
    // Toggle is refused with UIA_E_ELEMENTNOTENABLED on a check box that is not editable, so the
    // toggle test needs this as its starting state.
    Check->iBase()->SetEditable(true);
    Field = Place<TTestField>(this, Group, u"edtName", {230, 10, 290, 30});
    Field->Value = u"Smith";
    Label = Place<fmx::TLabel>(this, this, u"lblNote", {10, 120, 110, 140});
    Label->SetText(u"Note");
    Expandable = Place<TExpandable>(this, this, u"xpdMore", {10, 150, 60, 170});
    Pane = Place<TScrollPane>(this, this, u"scbPane", {100, 150, 200, 250});
    Place<TCellHost>(this, this, u"grdCells", {250, 150, 350, 250});
  }
};

class UIAutomationTest : public TBaseFormTest {
 protected:
  // Turns the global switch on for each test. It is consulted when a provider is requested and not
  // just when the form is made: the switched-off test clears it on a finished form and still gets
  // no provider.
  void SetUp() override {
    TBaseFormTest::SetUp();
    UIAutomationEnabled = true;
    form = MakeForm<TUiaForm>();
  }
  // Puts back the globals a test may have changed, even if it stopped early at a failed ASSERT,
  // and drains the recorded events so that the next test does not count them as its own.
  void TearDown() override {
    UIAutomationEnabled = false;
    UIAutomationCoreLibraryName = UIAutomationCoreLibraryFileName;
    TUiaClient::TakeEvents();
    TBaseFormTest::TearDown();
  }

  // Needs a live form: a test that has freed it and set the pointer to nullptr can no longer call
  // this, nor Root or Find, which go through it.
  HWND Wnd() const { return form->Handle()->Wnd(); }
  // Asks the window again on each call. The first successful request makes the provider and later
  // ones return the same object.
  IPtr<IRawElementProviderSimple> Root() { return TUiaClient::RootOf(Wnd()); }
  // Goes behind the interface to the concrete form provider, for the cache count and
  // GetControlProvider. The window has no accessibility interface until a request has made one, so
  // call Root or Find first.
  TUIAutomationFormProvider* FormProvider() {
    return dynamic_cast<TUIAutomationFormProvider*>(HookContextOf(Wnd())->AccessibilityInterface()->ImplementingObject());
  }

  // The element of that automation id, found by walking the tree from the root with FirstChild
  // and NextSibling only.
  IPtr<IRawElementProviderFragment> Find(const String& aId) { return FindBelow(Root(), aId); }
  // Depth first: a child's own id is checked before its descendants, then the walk goes on to the
  // next sibling until there is none. The starting element itself is not compared, so Find cannot
  // return the root under "frmUia".
  IPtr<IRawElementProviderFragment> FindBelow(const IPtr<IInterface>& aParent, const String& aId) {
    for (IPtr<IRawElementProviderFragment> child = TUiaClient::Navigate(aParent, NavigateDirection_FirstChild); child;
         child = TUiaClient::Navigate(child, NavigateDirection_NextSibling)) {
      if (TUiaClient::Text(child, UIA_AutomationIdPropertyId) == aId) return child;
      if (IPtr<IRawElementProviderFragment> below = FindBelow(IPtr<IInterface>(child), aId)) return below;
    }
    return nullptr;
  }
  // Asks the element for the pattern, so the result is empty where the element does not offer it.
  // Tests that want to see a refusal use Supports instead, which takes the interface from the
  // provider object whether or not the pattern is offered.
  template <class P>
  IPtr<P> Pattern(const String& aId, PATTERNID aPatternId) {
    return TUiaClient::Pattern<P>(Find(aId), aPatternId);
  }

  TUiaForm* form = nullptr;
};

TEST_F(UIAutomationTest, TheWindowAnswersItsRootWithOneProviderThatDescribesTheWindow) {
  const IPtr<IRawElementProviderSimple> root = Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(Root(), root) << "one provider per window";
  EXPECT_EQ(SendMessageW(Wnd(), WM_GETOBJECT, 0, -4), 0) << "other objects are not answered";

  int options = 0;
  EXPECT_EQ(root->Get_ProviderOptions(options), S_OK);
  EXPECT_EQ(options, 34);
  EXPECT_EQ(TUiaClient::Property(root, UIA_ControlTypePropertyId), UiaVariant(std::int32_t(50032)));
  EXPECT_EQ(TUiaClient::Text(root, UIA_AutomationIdPropertyId), u"frmUia");
  EXPECT_EQ(TUiaClient::Text(root, UIA_ClassNamePropertyId), form->ClassName());
  EXPECT_EQ(TUiaClient::Text(root, UIA_ProviderDescriptionPropertyId), u"TUIAutomationFormProvider");
  EXPECT_EQ(TUiaClient::Property(root, UIA_NamePropertyId), UiaVariant()) << "unlisted properties are empty";

  IPtr<IRawElementProviderSimple> host;
  ASSERT_EQ(root->Get_HostRawElementProvider(host), S_OK);
  // The property is a 32-bit integer, so the expected handle is narrowed in the same way before
  // the two are compared.
  EXPECT_EQ(TUiaClient::Property(host, UIA_NativeWindowHandlePropertyId),
            UiaVariant(std::int32_t(reinterpret_cast<std::intptr_t>(Wnd()))));

  IPtr<IRawElementProviderFragment> fragment;
  ASSERT_TRUE(Supports<IRawElementProviderFragment>(root, fragment));
  UiaRect bounds;
  EXPECT_EQ(fragment->get_BoundingRectangle(bounds), S_OK);
  // UiaRect carries left, top, width and height, not the right and bottom edges.
  const fmx::TRect b = form->Bounds();
  EXPECT_EQ(bounds, (UiaRect{double(b.Left), double(b.Top), double(b.Width()), double(b.Height())}));
  // Starts filled so that the empty result proves the call cleared it; an array that began empty
  // would pass even if the provider never touched it.
  UiaIntArray runtimeId = std::vector<std::int32_t>{1};
  EXPECT_EQ(fragment->GetRuntimeId(runtimeId), S_OK);
  EXPECT_FALSE(runtimeId) << "the host window supplies it";
}

TEST_F(UIAutomationTest, TheTreeIsWalkedByNavigation) {
  const IPtr<IRawElementProviderSimple> root = Root();
  // One move in the tree and where it must end. From is the base interface so that the root and
  // the fragments, which are held through different interfaces, fit in one table.
  struct TStep {
    IPtr<IInterface> From;
    NavigateDirection Direction;
    const char16_t* To;  // automation id; nullptr for none
  };
  const IPtr<IInterface> group(Find(u"grpTop")), button(Find(u"btnGo")), field(Find(u"edtName"));
  const IPtr<IInterface> cells(Find(u"grdCells"));
  ASSERT_TRUE(group && button && field && cells);
  const std::vector<TStep> steps = {
      {root, NavigateDirection_FirstChild, u"grpTop"},
      {root, NavigateDirection_Parent, nullptr},
      {group, NavigateDirection_FirstChild, u"btnGo"},
      {group, NavigateDirection_LastChild, u"edtName"},
      {group, NavigateDirection_NextSibling, u"lblNote"},
      {group, NavigateDirection_PreviousSibling, nullptr},
      {button, NavigateDirection_Parent, u"grpTop"},
      {button, NavigateDirection_NextSibling, u"chkOpt"},
      {field, NavigateDirection_NextSibling, nullptr},
      {field, NavigateDirection_PreviousSibling, u"chkOpt"},
      {button, NavigateDirection_FirstChild, nullptr},
      {cells, NavigateDirection_FirstChild, u"cellA1"},
  };
  // A null To means that the direction must lead nowhere. The starting id is read only to name the
  // step in a failure message.
  for (const TStep& s : steps) {
    const IPtr<IRawElementProviderFragment> to = TUiaClient::Navigate(s.From, s.Direction);
    const String from = TUiaClient::Text(s.From, UIA_AutomationIdPropertyId);
    if (!s.To)
      EXPECT_FALSE(to) << ToUtf8(from) << " " << ToUtf8(NavigateDirectionName(s.Direction));
    else
      EXPECT_EQ(TUiaClient::Text(to, UIA_AutomationIdPropertyId), s.To)
          << ToUtf8(from) << " " << ToUtf8(NavigateDirectionName(s.Direction));
  }

  // The root's last child is the form's last accessible control (the base form adds its own).
  TControl* last = nullptr;
  // Each accessible control overwrites the one before it, so the loop ends with the last; children
  // for which AccessibleControlOrNil gives null are passed over.
  for (fmx::TFmxObject* child : form->Children())
    if (TControl* control = AccessibleControlOrNil(child)) last = control;
  EXPECT_EQ(TUiaClient::Text(TUiaClient::Navigate(root, NavigateDirection_LastChild), UIA_AutomationIdPropertyId),
            AccessibleControlOf(last)->GetAutomationName());

  // A control straight on the form has the window for its parent; every element names its root.
  const IPtr<IRawElementProviderFragment> parent = TUiaClient::Navigate(group, NavigateDirection_Parent);
  ASSERT_TRUE(parent);
  // The two sides are different interfaces of one object, so the implementing objects are compared
  // rather than the interface pointers.
  EXPECT_EQ(parent->ImplementingObject(), root->ImplementingObject());
  IPtr<IRawElementProviderFragmentRoot> fragmentRoot;
  IPtr<IRawElementProviderFragment>(Find(u"btnGo"))->Get_FragmentRoot(fragmentRoot);
  ASSERT_TRUE(fragmentRoot);
  EXPECT_EQ(fragmentRoot->ImplementingObject(), root->ImplementingObject());
}

TEST_F(UIAutomationTest, AControlKeepsItsProviderUntilItIsFreed) {
  const IPtr<IRawElementProviderFragment> first = Find(u"chkOpt");
  EXPECT_EQ(Find(u"chkOpt"), first);
  // Taken after the searches, which have made providers for the elements on the way to the check
  // box.
  const int cached = FormProvider()->ControlProviderCount();
  form->Check->Free();
  // Checked before the next Find. With the check box gone that search no longer stops there but
  // walks the rest of the tree, where it can make further providers and change the count.
  EXPECT_EQ(FormProvider()->ControlProviderCount(), cached - 1);
  EXPECT_FALSE(Find(u"chkOpt"));
}

TEST_F(UIAutomationTest, ControlPropertiesDescribeTheControl) {
  // Fixes the number expected below in the Aria properties, "tabindex=0".
  form->Button->SetTabOrder(0);
  const IPtr<IRawElementProviderFragment> button = Find(u"btnGo");
  // The tab stop property has no predefined id: it is registered under a GUID at run time. The
  // test therefore checks that an id was assigned and that looking up the GUID leads to the same
  // one.
  ASSERT_NE(TabStopPropertyId, 0);
  EXPECT_EQ(TUiaClient::LookupProperty(TabStopPropertyGuid), TabStopPropertyId);
  struct TCase {
    PROPERTYID Id;
    UiaVariant Value;
  };
  // UiaVariant() stands for an empty answer. Item status is empty as long as names do not come
  // from ids, and the bounding rectangle is empty here because it is answered by
  // get_BoundingRectangle instead.
  const std::vector<TCase> cases = {
      {UIA_ControlTypePropertyId, std::int32_t(UIA_ButtonControlTypeId)},
      {UIA_NamePropertyId, String(u"Go")},
      {UIA_AutomationIdPropertyId, String(u"btnGo")},
      {UIA_ClassNamePropertyId, String(u"TifmxButton")},
      {UIA_HelpTextPropertyId, String(u"Runs it")},
      {UIA_IsKeyboardFocusablePropertyId, true},
      {UIA_IsEnabledPropertyId, true},
      {UIA_IsControlElementPropertyId, true},
      {UIA_IsContentElementPropertyId, true},
      {UIA_IsPasswordPropertyId, false},
      {UIA_IsOffscreenPropertyId, false},
      {UIA_FrameworkIdPropertyId, String(u"FMX")},
      {UIA_IsRequiredForFormPropertyId, false},
      {UIA_ItemStatusPropertyId, UiaVariant()},
      {UIA_AriaPropertiesPropertyId, String(u"tabindex=0")},
      {UIA_ProviderDescriptionPropertyId, String(u"TUIAutomationControlProvider")},
      {TabStopPropertyId, true},
      {UIA_BoundingRectanglePropertyId, UiaVariant()},
  };
  for (const TCase& c : cases) EXPECT_EQ(TUiaClient::Property(button, c.Id), c.Value) << c.Id;

  // The provider reads the control on each query, so the one found earlier reports the change
  // without a new search.
  form->Button->SetVisible(false);
  EXPECT_EQ(TUiaClient::Property(button, UIA_IsOffscreenPropertyId), UiaVariant(true));
  // With this switch on, the two texts move: the automation id becomes the name, "btnGo", and the
  // caption "Go" goes to the item status, which was empty before.
  UIAutomationNameFromId = true;
  EXPECT_EQ(TUiaClient::Property(button, UIA_NamePropertyId), UiaVariant(String(u"btnGo")));
  EXPECT_EQ(TUiaClient::Property(button, UIA_ItemStatusPropertyId), UiaVariant(String(u"Go")));
  // TearDown does not reset this switch, so it is put back here. The checks in between are EXPECT
  // and not ASSERT, so a failure there still reaches this line.
  UIAutomationNameFromId = false;

  // An element without a control answers what it has.
  const IPtr<IRawElementProviderFragment> cell = Find(u"cellA1");
  EXPECT_EQ(TUiaClient::Property(cell, UIA_ControlTypePropertyId), UiaVariant(std::int32_t(UIA_TextControlTypeId)));
  EXPECT_EQ(TUiaClient::Text(cell, UIA_NamePropertyId), u"Cell A1");
  EXPECT_EQ(TUiaClient::Text(cell, UIA_ClassNamePropertyId), u"TCellText");
  // Enabled state belongs to a control; the cell has none, so the answer is empty rather than
  // false.
  EXPECT_EQ(TUiaClient::Property(cell, UIA_IsEnabledPropertyId), UiaVariant());
}

TEST_F(UIAutomationTest, RuntimeIdsAndRectanglesComeFromTheElement) {
  const IPtr<IRawElementProviderFragment> button = Find(u"btnGo");
  UiaIntArray id;
  ASSERT_EQ(button->GetRuntimeId(id), S_OK);
  // The runtime id is built from the control's address, split into its low and high 32 bits. An
  // address of 0x512345678 gives {3, 0x12345678, 5, 0, 0}. Going through uint32 keeps the bits of
  // a half whose top bit is set, which then reads as a negative number.
  const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(form->Button));
  EXPECT_EQ(id, (std::vector<std::int32_t>{3, std::int32_t(std::uint32_t(address)),
                                           std::int32_t(std::uint32_t(address >> 32)), 0, 0}));

  UiaRect r;
  ASSERT_EQ(button->get_BoundingRectangle(r), S_OK);
  // The button's corner within the form; its size follows from the bounds in DesignForm, 90 - 10 =
  // 80 and 40 - 10 = 30.
  const fmx::TPointF topLeft = form->ClientToScreen({10, 10});
  EXPECT_EQ(r, (UiaRect{topLeft.X, topLeft.Y, 80, 30}));

  // The point at the button's centre finds it; the focused control is the root's focus.
  IPtr<IRawElementProviderFragmentRoot> root;
  ASSERT_TRUE(Supports<IRawElementProviderFragmentRoot>(Root(), root));
  IPtr<IRawElementProviderFragment> hit;
  // Half of 80 by 30, so the point lies at (40, 15) from the button's corner.
  EXPECT_EQ(root->ElementProviderFromPoint(r.left + 40, r.top + 15, hit), S_OK);
  EXPECT_EQ(hit, button);
  form->Field->SetFocus();
  IPtr<IRawElementProviderFragment> focus;
  EXPECT_EQ(root->GetFocus(focus), S_OK);
  EXPECT_EQ(TUiaClient::Text(focus, UIA_AutomationIdPropertyId), u"edtName");

  // Once the control is gone its provider keeps its identity but can no longer act; a provider
  // made over a dead element has none.
  const IPtr<IifmxAccessibleControl> element = AccessibleControlOf(form->Button);
  form->Button->Free();
  UiaIntArray kept;
  EXPECT_EQ(button->GetRuntimeId(kept), S_OK);
  EXPECT_EQ(kept, id) << "a runtime id lasts as long as its provider";
  IPtr<IInvokeProvider> invoke;
  ASSERT_TRUE(Supports<IInvokeProvider>(button, invoke));
  EXPECT_EQ(invoke->Invoke(), UIA_E_ELEMENTNOTAVAILABLE);
  EXPECT_EQ(button->SetFocus(), UIA_E_ELEMENTNOTAVAILABLE);
  // The old provider can repeat the id it gave out before. This one is asked for the first time
  // after the control has gone, so it has no id to fall back on.
  const IPtr<TUIAutomationControlProvider> dead = FormProvider()->GetControlProvider(element);
  // The array still holds the button's five numbers from above, so the check after this shows that
  // the failing call emptied it.
  EXPECT_EQ(dead->GetRuntimeId(id), UIA_E_ELEMENTNOTAVAILABLE);
  EXPECT_FALSE(id);
}

TEST_F(UIAutomationTest, PatternsAreOfferedByTheElementsThatHaveThem) {
  struct TCase {
    const char16_t* Id;
    std::vector<PATTERNID> Offered;
  };
  const std::vector<TCase> cases = {
      {u"btnGo", {UIA_InvokePatternId}},
      {u"chkOpt", {UIA_InvokePatternId, UIA_ValuePatternId, UIA_TogglePatternId}},
      {u"edtName", {UIA_ValuePatternId}},
      {u"grpTop", {}},
      {u"lblNote", {}},
      {u"xpdMore", {UIA_ExpandCollapsePatternId}},
      {u"scbPane", {UIA_ScrollPatternId}},
      {u"cellA1", {UIA_ValuePatternId}},
  };
  // Every pattern is tried on each element, so one offered by mistake fails as surely as one that
  // is absent. The grid pattern is in no row and must be refused throughout.
  const PATTERNID all[] = {UIA_InvokePatternId,         UIA_ValuePatternId, UIA_ScrollPatternId,
                           UIA_ExpandCollapsePatternId, UIA_TogglePatternId, UIA_GridPatternId};
  for (const TCase& c : cases) {
    IPtr<IRawElementProviderSimple> element;
    ASSERT_TRUE(Supports<IRawElementProviderSimple>(Find(c.Id), element)) << ToUtf8(c.Id);
    for (PATTERNID pattern : all) {
      IPtr<IInterface> provider;
      // Refusal is not an error: the call returns S_OK and leaves the provider empty.
      EXPECT_EQ(element->GetPatternProvider(pattern, provider), S_OK);
      const bool offered = std::find(c.Offered.begin(), c.Offered.end(), pattern) != c.Offered.end();
      EXPECT_EQ(bool(provider), offered) << ToUtf8(c.Id) << " pattern " << pattern;
    }
  }
}

TEST_F(UIAutomationTest, InvokeRunsTheControlsOwnActionOnlyWhileItIsEnabled) {
  const IPtr<IInvokeProvider> button = Pattern<IInvokeProvider>(u"btnGo", UIA_InvokePatternId);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Invoke(), S_OK);
  EXPECT_EQ(form->Clicks, 1);
  // Disables the parent and not the button, so the refusal shows that the provider goes by the
  // state the button inherits from its group.
  form->Group->SetEnabled(false);
  EXPECT_EQ(button->Invoke(), UIA_E_ELEMENTNOTENABLED);
  EXPECT_EQ(form->Clicks, 1);
  form->Group->SetEnabled(true);

  // The check box's action is its click: it toggles.
  EXPECT_EQ(Pattern<IInvokeProvider>(u"chkOpt", UIA_InvokePatternId)->Invoke(), S_OK);
  EXPECT_TRUE(form->Check->IsChecked());

  // An element without an action of its own is never clicked at its centre.
  IPtr<IInvokeProvider> group;
  // The group does not offer the invoke pattern, yet its provider object still implements the
  // interface, so Invoke has to refuse by itself.
  ASSERT_TRUE(Supports<IInvokeProvider>(Find(u"grpTop"), group));
  EXPECT_EQ(group->Invoke(), UIA_E_NOTSUPPORTED);
  EXPECT_EQ(form->Clicks, 1);
}

TEST_F(UIAutomationTest, ValuesAreReadAndWrittenOnlyWhereTheControlAllows) {
  const IPtr<IValueProvider> field = Pattern<IValueProvider>(u"edtName", UIA_ValuePatternId);
  ASSERT_TRUE(field);
  String value;
  // Starts as the opposite of the expected answer, so a call that wrote nothing would be noticed.
  BOOL readOnly = TRUE;
  EXPECT_EQ(field->Get_Value(value), S_OK);
  EXPECT_EQ(value, u"Smith");
  EXPECT_EQ(field->Get_IsReadOnly(readOnly), S_OK);
  EXPECT_EQ(readOnly, FALSE);
  EXPECT_EQ(field->SetValue(u"Jones"), S_OK);
  EXPECT_EQ(form->Field->Value, u"Jones");

  // An enabled field that may not be edited answers UIA_E_INVALIDOPERATION; a disabled one answers
  // UIA_E_ELEMENTNOTENABLED. Editing is allowed again before the field is disabled, so that only
  // one cause is present for each code.
  form->Field->FieldEditable = false;
  EXPECT_EQ(field->Get_IsReadOnly(readOnly), S_OK);
  EXPECT_EQ(readOnly, TRUE);
  EXPECT_EQ(field->SetValue(u"Brown"), UIA_E_INVALIDOPERATION);
  form->Field->FieldEditable = true;
  form->Field->SetEnabled(false);
  EXPECT_EQ(field->SetValue(u"Brown"), UIA_E_ELEMENTNOTENABLED);
  EXPECT_EQ(form->Field->Value, u"Jones");

  // A virtual text element reads; it has no value to write.
  const IPtr<IValueProvider> cell = Pattern<IValueProvider>(u"cellA1", UIA_ValuePatternId);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Get_Value(value), S_OK);
  EXPECT_EQ(value, u"Cell A1");
  EXPECT_EQ(cell->Get_IsReadOnly(readOnly), S_OK);
  EXPECT_EQ(readOnly, TRUE);
  // The code differs from the label's below: the cell has no control behind it to write to, while
  // the label has a control that takes no value.
  EXPECT_EQ(cell->SetValue(u"x"), UIA_E_ELEMENTNOTAVAILABLE);

  // A control with neither a value nor a text of its own gives its Text and takes nothing.
  IPtr<IValueProvider> label;
  ASSERT_TRUE(Supports<IValueProvider>(Find(u"lblNote"), label));
  EXPECT_EQ(label->Get_Value(value), S_OK);
  EXPECT_EQ(value, u"Note");
  EXPECT_EQ(label->SetValue(u"x"), UIA_E_NOTSUPPORTED);
}

TEST_F(UIAutomationTest, ToggleFlipsAnEditableCheckBoxOnly) {
  const IPtr<IToggleProvider> check = Pattern<IToggleProvider>(u"chkOpt", UIA_TogglePatternId);
  ASSERT_TRUE(check);
  // Neither of the two states expected below, so each one read must have been written by the
  // provider.
  ToggleState state = ToggleState_Indeterminate;
  EXPECT_EQ(check->Get_ToggleState(state), S_OK);
  EXPECT_EQ(state, ToggleState_Off);
  EXPECT_EQ(check->Toggle(), S_OK);
  EXPECT_EQ(check->Get_ToggleState(state), S_OK);
  EXPECT_EQ(state, ToggleState_On);
  EXPECT_EQ(form->Check->GetiValue(), u"T");

  // The control itself stays enabled; being not editable is enough for a refusal, and the box
  // keeps the check mark set above.
  form->Check->iBase()->SetEditable(false);
  EXPECT_EQ(check->Toggle(), UIA_E_ELEMENTNOTENABLED);
  EXPECT_TRUE(form->Check->IsChecked());

  IPtr<IToggleProvider> button;
  ASSERT_TRUE(Supports<IToggleProvider>(Find(u"btnGo"), button));
  EXPECT_EQ(button->Toggle(), UIA_E_NOTSUPPORTED);
  EXPECT_EQ(button->Get_ToggleState(state), UIA_E_NOTSUPPORTED);
}

TEST_F(UIAutomationTest, ExpandAndCollapseReachTheElementsState) {
  const IPtr<IExpandCollapseProvider> more = Pattern<IExpandCollapseProvider>(u"xpdMore", UIA_ExpandCollapsePatternId);
  ASSERT_TRUE(more);
  ExpandCollapseState state = ExpandCollapseState_LeafNode;
  EXPECT_EQ(more->Expand(), S_OK);
  // The element stores the bare enum value: 1 for expanded, 0 for collapsed.
  EXPECT_EQ(form->Expandable->State, 1);
  EXPECT_EQ(more->Get_ExpandCollapseState(state), S_OK);
  EXPECT_EQ(state, ExpandCollapseState_Expanded);
  EXPECT_EQ(more->Collapse(), S_OK);
  EXPECT_EQ(form->Expandable->State, 0);
  // No ExpandCollapseState has the value 7. The provider reports such a number as a leaf node
  // instead of passing it on; state held Expanded until then, so the answer is a fresh one.
  form->Expandable->State = 7;
  EXPECT_EQ(more->Get_ExpandCollapseState(state), S_OK);
  EXPECT_EQ(state, ExpandCollapseState_LeafNode);

  IPtr<IExpandCollapseProvider> button;
  ASSERT_TRUE(Supports<IExpandCollapseProvider>(Find(u"btnGo"), button));
  EXPECT_EQ(button->Expand(), UIA_E_NOTSUPPORTED);
  EXPECT_EQ(button->Get_ExpandCollapseState(state), UIA_E_NOTSUPPORTED);
  // Left over from the previous read: a refused call does not write to its out parameter.
  EXPECT_EQ(state, ExpandCollapseState_LeafNode);
}

TEST_F(UIAutomationTest, ScrollAmountsBecomeSteps) {
  const IPtr<IScrollProvider> pane = Pattern<IScrollProvider>(u"scbPane", UIA_ScrollPatternId);
  ASSERT_TRUE(pane);
  // Large amounts move by 128 and small ones by 8, negative for a decrement. No amount, and a
  // value outside the enum such as 9, move by 0.
  const std::vector<std::pair<ScrollAmount, float>> amounts = {
      {ScrollAmount_LargeDecrement, -128}, {ScrollAmount_SmallDecrement, -8}, {ScrollAmount_NoAmount, 0},
      {ScrollAmount_LargeIncrement, 128},  {ScrollAmount_SmallIncrement, 8},  {ScrollAmount(9), 0},
  };
  for (const auto& [amount, step] : amounts) {
    // The horizontal amount comes first, the vertical second. Each is tried alone, so a swap would
    // put the step in the wrong coordinate. Zero steps must reach ScrollBy too: otherwise back()
    // would still hold the previous amount's step.
    EXPECT_EQ(pane->Scroll(ScrollAmount_NoAmount, amount), S_OK);
    EXPECT_EQ(form->Pane->Scrolled.back(), fmx::TPointF(0, step)) << amount;
    EXPECT_EQ(pane->Scroll(amount, ScrollAmount_NoAmount), S_OK);
    EXPECT_EQ(form->Pane->Scrolled.back(), fmx::TPointF(step, 0)) << amount;
  }
  double value = 0;
  BOOL scrollable = FALSE;
  // Both numbers differ from the pane's initial position and from each other, so reading back 10
  // and 20 shows that they were stored, each on its own axis.
  EXPECT_EQ(pane->SetScrollPercent(10, 20), S_OK);
  EXPECT_EQ(pane->Get_HorizontalScrollPercent(value), S_OK);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(pane->Get_VerticalScrollPercent(value), S_OK);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(pane->Get_VerticalViewSize(value), S_OK);
  EXPECT_EQ(value, 40);
  EXPECT_EQ(pane->Get_VerticallyScrollable(scrollable), S_OK);
  EXPECT_EQ(scrollable, TRUE);
  EXPECT_EQ(pane->Get_HorizontallyScrollable(scrollable), S_OK);
  EXPECT_EQ(scrollable, FALSE);

  IPtr<IScrollProvider> button;
  ASSERT_TRUE(Supports<IScrollProvider>(Find(u"btnGo"), button));
  value = -1;
  EXPECT_EQ(button->Get_VerticalScrollPercent(value), UIA_E_NOTSUPPORTED);
  EXPECT_EQ(value, -1) << "nothing written without a target";
}

TEST_F(UIAutomationTest, EachFocusMoveRaisesOneEventForTheControlThatHasTheFocus) {
  // Makes the window's provider before the focus moves. The events gathered so far are then thrown
  // away, so that only the two moves below are counted.
  ASSERT_TRUE(Root());
  TUiaClient::TakeEvents();
  form->Field->SetFocus();
  form->Button->SetFocus();
  const std::vector<TUiaRaisedEvent> events = TUiaClient::TakeEvents();
  // One event per move: the field that loses the focus to the button raises none of its own.
  ASSERT_EQ(events.size(), 2u);
  const char16_t* expected[] = {u"edtName", u"btnGo"};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].EventId, UIA_AutomationFocusChangedEventId);
    EXPECT_EQ(TUiaClient::Text(events[i].Provider, UIA_AutomationIdPropertyId), expected[i]);
  }
}

TEST_F(UIAutomationTest, TheWindowWithdrawsItsProviderWhenItGoes) {
  const IPtr<IRawElementProviderSimple> root = Root();
  ASSERT_TRUE(root);
  const IPtr<IRawElementProviderFragment> button = Find(u"btnGo");
  // Counted after the root was requested, so this window's provider is included and freeing the
  // form must lower the number by exactly one.
  const int held = TUiaClient::ReturnedProviderCount();
  form->Free();
  form = nullptr;
  EXPECT_EQ(TUiaClient::ReturnedProviderCount(), held - 1);

  // A client that still holds the window's providers gets answers, not a crash.
  UiaVariant value;
  EXPECT_EQ(root->GetPropertyValue(UIA_AutomationIdPropertyId, value), UIA_E_ELEMENTNOTAVAILABLE);
  IPtr<IRawElementProviderFragment> child;
  // Called on the provider itself because the test client's Navigate returns only the element, not
  // the result code. The cast is needed since root is held through another interface of the same
  // object.
  EXPECT_EQ(IPtr<IRawElementProviderFragment>(dynamic_cast<IRawElementProviderFragment*>(root.get()))
                ->Navigate(NavigateDirection_FirstChild, child),
            UIA_E_ELEMENTNOTAVAILABLE);
  EXPECT_EQ(button->SetFocus(), UIA_E_ELEMENTNOTAVAILABLE);
  EXPECT_EQ(TUiaClient::Navigate(button, NavigateDirection_Parent), nullptr);
}

TEST_F(UIAutomationTest, SwitchedOffNoProviderIsMadeAndNothingIsLoaded) {
  // The library may still be loaded from earlier; unless it is unloaded first, the last check
  // could not tell whether this request loaded it.
  TiUIAutomationCoreLibrary::Unload();
  UIAutomationEnabled = false;
  EXPECT_FALSE(Root());
  EXPECT_FALSE(HookContextOf(Wnd())->AccessibilityInterface());
  EXPECT_FALSE(TiUIAutomationCoreLibrary::Get());
}

TEST_F(UIAutomationTest, FailuresAnswerZeroAndAreLogged) {
  // The library cannot be loaded: logged, and tried again on the next request.
  TiUIAutomationCoreLibrary::Unload();
  UIAutomationCoreLibraryName = u"libUIAutomationCore-missing.so";
  EXPECT_FALSE(Root());
  // Get only reports what is loaded and does not try to load, so this check adds no second message
  // to the log counted below.
  EXPECT_FALSE(TiUIAutomationCoreLibrary::Get());

  // Loaded, but the registrar cannot be made: the provider's construction fails inside the
  // window procedure, which answers 0.
  UIAutomationCoreLibraryName = UIAutomationCoreLibraryFileName;
  ASSERT_TRUE(TiUIAutomationCoreLibrary::LoadOrGet());
  // Changing the name now leaves the loaded library in place, but making the registrar still
  // fails, which separates this failure from the one above.
  UIAutomationCoreLibraryName = u"libUIAutomationCore-missing.so";
  EXPECT_EQ(SendMessageW(Wnd(), WM_GETOBJECT, 0, UiaRootObjectId), 0);
  EXPECT_FALSE(HookContextOf(Wnd())->AccessibilityInterface());

  // The next request, with the registrar back, gets its provider.
  UIAutomationCoreLibraryName = UIAutomationCoreLibraryFileName;
  EXPECT_TRUE(Root());

  std::vector<String> errors;
  for (const String& text : LoggedTexts())
    if (text.rfind(u"Creating", 0) != 0) errors.push_back(text);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind(u"Failed to load UIAutomationCore: ", 0), 0u) << ToUtf8(errors[0]);
  EXPECT_NE(errors[0].find(u"libUIAutomationCore-missing.so"), String::npos) << ToUtf8(errors[0]);
  EXPECT_EQ(errors[1], u"No UI Automation provider for the window: property registration failed");
}

}  // namespace
}  // namespace fmxbase::test
