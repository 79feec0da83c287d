// The calculator window as a screen reader sees it through UI Automation: the element tree
// walked from the window's root, names, control types and values of fields, and the actions
// offered and refused.
#include <gtest/gtest.h>

#include <map>

#include "fmx/base/uTifmxUIAutomation.h"
#include "platform/uia/client/UiaClient.h"
#include "tests/app/window/LumetrixWindowTestSupport.h"

namespace lumetrixtest {
namespace {

// What Walk recorded about one element. Element is the provider itself, so later calls through it
// see the current state, while ControlType and Name are copies from the time of the walk and do
// not follow later changes.
struct TSeen {
  IPtr<IRawElementProviderFragment> Element;
  std::int32_t ControlType = 0;
  String Name;
};

// Each test starts with the tree already walked: SetUp fills seen once, and tests look elements up
// there by automation id instead of navigating again.
class LumetrixAutomationTest : public TLumetrixWindowTest {
 protected:
  void SetUp() override {
    TLumetrixWindowTest::SetUp();
    // This must be set before the root is requested, because RootOf gives nothing while it is off.
    // The flag is not a member of the form, so TearDown switches it back.
    UIAutomationEnabled = true;
    root = TUiaClient::RootOf(form->Handle()->Wnd());
    // A fatal failure here leaves SetUp before Walk can use a null root. The test body is then
    // skipped, but TearDown still runs.
    ASSERT_TRUE(root);
    Walk(IPtr<IInterface>(root));
  }
  void TearDown() override {
    UIAutomationEnabled = false;
    // The fixture lets go of its elements and root before the base TearDown runs, so it holds no
    // provider past that point.
    seen.clear();
    root = nullptr;
    TLumetrixWindowTest::TearDown();
  }

  // Every element below aParent by FirstChild and NextSibling, each checked to name aParent as
  // its parent, keyed by automation id.
  void Walk(const IPtr<IInterface>& aParent) {
    // The walk is depth first: a child's whole subtree is recorded before its next sibling. An
    // element without children yields null at once, which ends the recursion.
    for (IPtr<IRawElementProviderFragment> child = TUiaClient::Navigate(aParent, NavigateDirection_FirstChild); child;
         child = TUiaClient::Navigate(child, NavigateDirection_NextSibling)) {
      const String id = TUiaClient::Text(child, UIA_AutomationIdPropertyId);
      const IPtr<IRawElementProviderFragment> parent = TUiaClient::Navigate(child, NavigateDirection_Parent);
      // The two pointers have different interface types, so the objects behind them are compared.
      // A null parent fails the check before it is dereferenced.
      EXPECT_TRUE(parent && parent->ImplementingObject() == aParent->ImplementingObject())
          << ToUtf8(id) << " names another parent";
      const UiaVariant type = TUiaClient::Property(child, UIA_ControlTypePropertyId);
      // An id met twice keeps only the later element. std::get throws if the control type comes
      // back as anything but a 32-bit integer.
      seen[id] = {child, std::get<std::int32_t>(type), TUiaClient::Text(child, UIA_NamePropertyId)};
      Walk(IPtr<IInterface>(child));
    }
  }
  // Gives null for an id the walk did not meet. The root is not found here either, since Walk
  // records only what lies below it.
  IPtr<IRawElementProviderFragment> Element(const String& aId) {
    const auto found = seen.find(aId);
    return found == seen.end() ? nullptr : found->second.Element;
  }
  template <class P>
  IPtr<P> Pattern(const String& aId, PATTERNID aPatternId) {
    return TUiaClient::Pattern<P>(Element(aId), aPatternId);
  }

  IPtr<IRawElementProviderSimple> root;
  std::map<String, TSeen> seen;
};

TEST_F(LumetrixAutomationTest, TheWholeWindowIsReachedFromItsRoot) {
  EXPECT_EQ(TUiaClient::Text(root, UIA_AutomationIdPropertyId), u"xfrmLumetrixMain");
  EXPECT_EQ(TUiaClient::Property(root, UIA_ControlTypePropertyId), UiaVariant(std::int32_t(UIA_WindowControlTypeId)));
  const struct {
    const char16_t* Id;
    std::int32_t Type;
    const char16_t* Name;
  } expected[] = {
      {u"sbMain", UIA_PaneControlTypeId, u""},
      {u"exp_KToRadius", UIA_CustomControlTypeId, u"K Reading/Radius"},
      {u"edtKReading", UIA_EditControlTypeId, u"K Reading (D)"},
      {u"edtRadiusofCurvature", UIA_EditControlTypeId, u"Radius of Curvature (mm)"},
      {u"mcRxPlus", UIA_CustomControlTypeId, u"Positive Cylinder Form"},
      {u"edtAxisPlus", UIA_EditControlTypeId, u"Axis"},
      {u"cbLensClock", UIA_CheckBoxControlTypeId, u"Details"},
      {u"edtLensSurface", UIA_EditControlTypeId, u"True Power of Lens Surface"},
      {u"exp_OverRx", UIA_CustomControlTypeId, u"Over Rx"},
      {u"lblWebsite", UIA_TextControlTypeId, u"www.lumetrix.example"},
      {u"TifmxButton_2", UIA_ButtonControlTypeId, u"Close"},
  };
  for (const auto& e : expected) {
    const auto found = seen.find(e.Id);
    // This has to be fatal, because the next lines dereference found.
    ASSERT_NE(found, seen.end()) << ToUtf8(e.Id) << " was not reached";
    EXPECT_EQ(found->second.ControlType, e.Type) << ToUtf8(e.Id);
    EXPECT_EQ(found->second.Name, e.Name) << ToUtf8(e.Id);
  }
  // Every field of every section is in the tree, closed sections too.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    // The form's own component list is the reference here, so a field added later is covered
    // without extending the table above.
    if (dynamic_cast<TifmxEdit*>(component)) {
      EXPECT_TRUE(seen.count(component->Name())) << ToUtf8(component->Name());
    }
  }
}

TEST_F(LumetrixAutomationTest, FieldsAreReadAndResultsCannotBeOverwritten) {
  // Only the K reading is filled in; the 7.67 expected below is what the window derives from 44.
  Fill(u"edtKReading", u"44");
  const IPtr<IValueProvider> radius = Pattern<IValueProvider>(u"edtRadiusofCurvature", UIA_ValuePatternId);
  ASSERT_TRUE(radius);
  String value;
  EXPECT_EQ(radius->Get_Value(value), S_OK);
  EXPECT_EQ(value, u"7.67");

  const IPtr<IValueProvider> kReading = Pattern<IValueProvider>(u"edtKReading", UIA_ValuePatternId);
  // Starts as the opposite of the expected answer, so a call that succeeds without writing the
  // value still fails the test.
  BOOL readOnly = TRUE;
  EXPECT_EQ(kReading->Get_IsReadOnly(readOnly), S_OK);
  EXPECT_EQ(readOnly, FALSE);
  EXPECT_EQ(kReading->SetValue(u"45.00"), S_OK);
  EXPECT_EQ(kReading->Get_Value(value), S_OK);
  EXPECT_EQ(value, u"45.00");

  Fill(u"edtMeasuredCurve", u"6");
  Fill(u"edtRefractiveIndex", u"1.498");
  const IPtr<IValueProvider> result = Pattern<IValueProvider>(u"edtLensSurface", UIA_ValuePatternId);
  ASSERT_TRUE(result);
  String computed;
  EXPECT_EQ(result->Get_Value(computed), S_OK);
  // An empty result would make the unchanged-text comparison at the end prove little.
  EXPECT_FALSE(computed.empty());
  EXPECT_EQ(result->Get_IsReadOnly(readOnly), S_OK);
  // readOnly still holds FALSE from the K reading, so TRUE can only come from this call.
  EXPECT_EQ(readOnly, TRUE);
  // The error code alone is not enough: the text is read again afterwards to show that the refused
  // write changed nothing.
  EXPECT_EQ(result->SetValue(u"99.99"), UIA_E_INVALIDOPERATION);
  EXPECT_EQ(result->Get_Value(value), S_OK);
  EXPECT_EQ(value, computed);
}

TEST_F(LumetrixAutomationTest, SectionsDetailsAndButtonsActAndFieldsDoNot) {
  auto& section = Find<TifmxExpander>(u"exp_LensClock");
  // The section must start closed, otherwise finding it open after Invoke would prove nothing.
  ASSERT_FALSE(section.IsExpanded());
  const IPtr<IInvokeProvider> header = Pattern<IInvokeProvider>(u"exp_LensClock", UIA_InvokePatternId);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Invoke(), S_OK);
  EXPECT_TRUE(section.IsExpanded());
  ui->Settle();

  const IPtr<IToggleProvider> details = Pattern<IToggleProvider>(u"cbLensClock", UIA_TogglePatternId);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->Toggle(), S_OK);
  ToggleState state = ToggleState_Off;
  EXPECT_EQ(details->Get_ToggleState(state), S_OK);
  EXPECT_EQ(state, ToggleState_On);
  // The provider's answer is checked against the control itself, so the two cannot disagree
  // unnoticed.
  EXPECT_TRUE(Find<TifmxCheckBox>(u"cbLensClock").IsChecked());

  // Only the offer of the pattern is checked; the link is not invoked, so the test opens no
  // website.
  EXPECT_TRUE(Pattern<IInvokeProvider>(u"lblWebsite", UIA_InvokePatternId)) << "the link opens the website";
  EXPECT_TRUE(Pattern<IInvokeProvider>(u"TifmxButton_0", UIA_InvokePatternId));

  // A field is no button, no box and no list; nothing in the window drops a list down.
  for (const char16_t* id : {u"edtKReading", u"edtLensSurface", u"lblScreenTitle", u"mcRxPlus"}) {
    EXPECT_FALSE(Pattern<IInvokeProvider>(id, UIA_InvokePatternId)) << ToUtf8(id);
    EXPECT_FALSE(Pattern<IToggleProvider>(id, UIA_TogglePatternId)) << ToUtf8(id);
  }
  // Covers every element recorded below the root, not just a sample as in the loop above.
  for (const auto& [id, element] : seen)
    EXPECT_FALSE(TUiaClient::Pattern<IExpandCollapseProvider>(element.Element, UIA_ExpandCollapsePatternId)) << ToUtf8(id);
  // The field's object does implement the toggle interface, although it does not offer the
  // pattern. A client that gets the interface directly must still be refused.
  IPtr<IToggleProvider> field;
  ASSERT_TRUE(Supports<IToggleProvider>(Element(u"edtKReading"), field));
  EXPECT_EQ(field->Toggle(), UIA_E_NOTSUPPORTED);
}

TEST_F(LumetrixAutomationTest, SwitchedOffTheWindowGivesNoProvider) {
  // SetUp has already obtained a root with automation on, so this shows that the flag is consulted
  // at each request, not just the first.
  UIAutomationEnabled = false;
  EXPECT_FALSE(TUiaClient::RootOf(form->Handle()->Wnd()));
}

}  // namespace
}  // namespace lumetrixtest
