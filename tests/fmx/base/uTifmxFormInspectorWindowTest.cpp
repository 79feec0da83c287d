// The Form Inspector window over a small window: the object tree kept current as controls come
// and go and when the inspected window closes, the members by visibility and the filter, the
// sizing editor's Apply with a bad value, the highlight following hover and selection, a dataset
// page with its "(NULL)" cells, "Copy as .fmx", the hotkey, the picture, and the layout as a user
// reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmx/base/uTifmxFormInspector.h"
#include "fmx/base/uTifmxSnackbar.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/db/DBMemDataSet.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/fmx/base/LayoutCheck.h"

namespace fmxbase::test {
namespace {

// "frmSmall": a layout holding an edit, and a dataset of three records, one with a null name.
class TSmallForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;
  // The form owns these three as components, so freeing the form frees them too. A test that frees
  // one by itself has to clear the pointer here.
  fmx::TLayout* Layout = nullptr;
  fmx::TEdit* Edit = nullptr;
  TMemDataSet* DataSet = nullptr;

 protected:
  void DesignForm() override {
    SetName(u"frmSmall");
    SetClientSize(240, 160);
    Layout = Create<fmx::TLayout>(this);
    Layout->SetName(u"lytA");
    Layout->SetBounds(10, 10, 200, 100);
    Layout->SetParent(this);
    Edit = Create<fmx::TEdit>(this);
    Edit->SetName(u"edtB");
    // The position is relative to the layout, which itself sits at (10, 10) in the window. The
    // highlight test depends on that difference.
    Edit->SetBounds(20, 30, 120, 22);
    Edit->SetText(u"abc");
    Edit->SetParent(Layout);
    DataSet = Create<TMemDataSet>(this);
    DataSet->SetName(u"mdsPeople");
    // The field definitions come before Open, because the dataset builds its fields from them when
    // it opens. The rows come after it, because records can be added only to an open dataset.
    DataSet->FieldDefs().Add(u"ID", ftInteger);
    DataSet->FieldDefs().Add(u"Name", ftString, 20);
    DataSet->Open();
    DataSet->AddRow({1, u"Anna"});
    // The null stands in the second record's second field, which the dataset test finds at row
    // index 1, column index 1.
    DataSet->AddRow({2, Variant::Null()});
    DataSet->AddRow({3, u"Carla"});
  }
};

// Each test gets a fresh small form and the shared inspector already pointed at it. A test acts on
// the inspector, runs the queued calls where the result depends on them, and then reads the
// inspector's own controls.
class TifmxFormInspectorTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    // This is made before any form and released after the base class's teardown, so it is in place
    // for as long as the fixture's windows are in use.
    fInstall = std::make_unique<TTestInstall>();
    form = MakeForm<TSmallForm>();
    form->Show();
    inspector = TifmxFormInspector::Shared();
    inspector->SetTargetForm(form);
    inspector->Show();
    // The inspector leaves part of its updating to queued calls. Without this the first test could
    // read a tree that has not been filled yet.
    RunQueued();
  }
  void TearDown() override {
    // The class is asked for its current window instead of the field being used, because the
    // hotkey test frees the first inspector and gets another. If that test stopped halfway, the
    // field would point to a freed window.
    if (TifmxFormInspector* window = TifmxFormInspector::SharedIfAny()) window->Free();
    TFrameworkFormTest::TearDown();
    fInstall.reset();
  }
  // Tree items carry their object as TagObject, so they are found by identity and not by text.
  // Both small forms use the same names, which a search by text could not tell apart.
  fmx::TTreeViewItem* ItemOf(TObject* aObject) { return inspector->tvObjects->FindByTagObject(aObject); }
  // The member items' texts in the group of that name.
  std::vector<std::string> Members(const char16_t* aGroup) {
    // If no group has that name the list stays empty. A check that something is absent therefore
    // also passes when the whole group is missing.
    std::vector<std::string> texts;
    for (int g = 0; g < inspector->tvProps->Count(); ++g) {
      fmx::TTreeViewItem* group = inspector->tvProps->Items(g);
      if (group->Text() != aGroup) continue;
      for (int i = 0; i < group->Count(); ++i) texts.push_back(ToUtf8(group->Items(i)->Text()));
    }
    return texts;
  }
  // True if at least one text starts with the prefix: rfind with position 0 can match only at the
  // beginning. Searching for "prop Text" finds "prop Text: string" but not a text that has it
  // further in. An empty list gives false.
  static bool HasPrefix(const std::vector<std::string>& aTexts, const std::string& aPrefix) {
    for (const std::string& t : aTexts)
      if (t.rfind(aPrefix, 0) == 0) return true;
    return false;
  }

  std::unique_ptr<TTestInstall> fInstall;
  // Neither pointer owns its window. A test that frees the form sets this to null, and the one
  // that frees the inspector stores the new one.
  TSmallForm* form = nullptr;
  TifmxFormInspector* inspector = nullptr;
};

// --- The tree ------------------------------------------------------------------------------------------

TEST_F(TifmxFormInspectorTest, TheTreeShowsTheWindowAndFollowsItsControls) {
  // The inspected window is the only top-level item; its controls and components are found below
  // it.
  ASSERT_EQ(inspector->tvObjects->Count(), 1);
  EXPECT_EQ(inspector->tvObjects->Items(0)->Text(), u"frmSmall: TSmallForm");
  ASSERT_NE(ItemOf(form->Edit), nullptr);
  EXPECT_EQ(ItemOf(form->Edit)->Text(), u"edtB: TEdit");
  ASSERT_NE(ItemOf(form->DataSet), nullptr) << "owned components that are no FMX objects are listed";
  // A control added shows at the next refresh; a control freed leaves the tree.
  auto* added = Create<fmx::TEdit>(form);
  added->SetName(u"edtNew");
  added->SetParent(form->Layout);
  inspector->RefreshTree();
  EXPECT_NE(ItemOf(added), nullptr);
  inspector->SelectObject(form->Edit);
  EXPECT_EQ(inspector->TargetObject(), form->Edit);
  form->Edit->Free();
  // The edit has just been destroyed, so the pointer is cleared before anything can use it. The
  // next check runs before any refresh, which shows that the selection clears itself and does not
  // wait for the tree to be rebuilt.
  form->Edit = nullptr;
  EXPECT_EQ(inspector->TargetObject(), nullptr) << "the selection is held weakly";
  inspector->RefreshTree();
  // Count and Items reach the top level only. The lookup of the added edit after the loop covers a
  // nested item, which has to survive the refresh that follows its sibling's removal.
  for (int i = 0; i < inspector->tvObjects->Count(); ++i)
    EXPECT_NE(inspector->tvObjects->Items(i)->TagObject(), nullptr);
  EXPECT_EQ(inspector->tvObjects->FindByTagObject(added)->Text(), u"edtNew: TEdit");
}

TEST_F(TifmxFormInspectorTest, ReloadKeepsExpandedItemsAndANewTargetForgetsThem) {
  fmx::TTreeViewItem* layout = ItemOf(form->Layout);
  ASSERT_NE(layout, nullptr);
  layout->SetIsExpanded(true);
  // The handler is called directly with no sender. Afterwards the item is looked up again by its
  // object, because a reload may replace the items and leave the local pointer dangling.
  inspector->btnReloadClick(nullptr);
  EXPECT_TRUE(ItemOf(form->Layout)->IsExpanded()) << "reloading keeps what was open";
  auto* other = MakeForm<TSmallForm>();
  // The second form has the same names as the first. Going there and back must leave the layout
  // collapsed, so the open items are remembered for one target at a time and not by name across
  // targets.
  inspector->SetTargetForm(other);
  RunQueued();
  inspector->SetTargetForm(form);
  RunQueued();
  EXPECT_FALSE(ItemOf(form->Layout)->IsExpanded()) << "another target forgets it";
}

TEST_F(TifmxFormInspectorTest, ClosingTheInspectedWindowLeavesNothingBehind) {
  inspector->SelectObject(form->Edit);
  // Selection and hover are set to different controls, so the inspector holds two separate
  // references into the form when it is freed.
  inspector->SetTargetHoverObject(form->Layout);
  RunQueued();
  ASSERT_NE(inspector->HighlightRect(), nullptr);
  // The highlight is a child of the inspected form and goes with it. The inspector must drop its
  // pointer to it as well as those to the form and the selected object.
  form->Free();
  form = nullptr;
  RunQueued();
  EXPECT_EQ(inspector->TargetForm(), nullptr);
  EXPECT_EQ(inspector->TargetObject(), nullptr);
  EXPECT_EQ(inspector->HighlightRect(), nullptr);
  // A refresh with no target has to empty the tree and must not touch the freed form.
  inspector->RefreshTree();
  EXPECT_EQ(inspector->tvObjects->Count(), 0);
}

// --- Members -----------------------------------------------------------------------------------------------

TEST_F(TifmxFormInspectorTest, MembersByVisibilityWithTheFilter) {
  inspector->SelectObject(form->Edit);
  RunQueued();
  EXPECT_FALSE(HasPrefix(Members(u"published"), "prop ")) << "properties only while Read Properties is on";
  inspector->cbReadPropValues->SetIsChecked(true);
  RunQueued();
  EXPECT_TRUE(HasPrefix(Members(u"published"), "prop Text: string = \"abc\"")) << Members(u"published").size();
  // The layout's tab list lists its entries in tab order.
  inspector->SelectObject(form->Layout);
  RunQueued();
  // The member is found by TagString, which holds its bare name, while the text also carries the
  // type and value. Neither loop stops at a match, so a later item of the same name would win.
  fmx::TTreeViewItem* tabList = nullptr;
  for (int g = 0; g < inspector->tvProps->Count(); ++g)
    for (int i = 0; i < inspector->tvProps->Items(g)->Count(); ++i)
      if (inspector->tvProps->Items(g)->Items(i)->TagString() == u"TabList")
        tabList = inspector->tvProps->Items(g)->Items(i);
  ASSERT_NE(tabList, nullptr);
  ASSERT_EQ(tabList->Count(), 1);
  EXPECT_EQ(tabList->Items(0)->Text(), u"edtB: TEdit");
  inspector->SelectObject(form->Edit);
  RunQueued();
  // The filter ignores case: "pos" has to keep "Position". The loop below therefore lowers each
  // text before it searches.
  inspector->edtFilter->SetText(u"pos");
  RunQueued();
  for (const char16_t* group : {u"published", u"public", u"protected", u"private"})
    for (const std::string& text : Members(group)) {
      std::string lower = text;
      // The cast matters because std::tolower is undefined for negative values, which a plain char
      // can hold for bytes above 127.
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_NE(lower.find("pos"), std::string::npos) << text;
    }
  // The loop above would also pass if the filter had removed everything. This check makes sure
  // that a matching member is still there.
  EXPECT_TRUE(HasPrefix(Members(u"public"), "prop Position: TPosition = 20,30")) << "the filter keeps Position";
  // A record's members are its item's children.
  fmx::TTreeViewItem* position = nullptr;
  for (int g = 0; g < inspector->tvProps->Count(); ++g)
    for (int i = 0; i < inspector->tvProps->Items(g)->Count(); ++i)
      if (inspector->tvProps->Items(g)->Items(i)->TagString() == u"Position")
        position = inspector->tvProps->Items(g)->Items(i);
  ASSERT_NE(position, nullptr);
  // The children "X = 20" and "Y = 30" show although neither contains "pos", so the filter applies
  // to the member and not to what is below it. Members() reads only a group's direct items, which
  // keeps them out of the loop above.
  ASSERT_EQ(position->Count(), 2);
  EXPECT_EQ(position->Items(0)->Text(), u"X = 20");
  EXPECT_EQ(position->Items(1)->Text(), u"Y = 30");
  inspector->edtFilter->SetText(u"");
  RunQueued();
  EXPECT_TRUE(HasPrefix(Members(u"published"), "prop Text"));
}

// --- Sizing -------------------------------------------------------------------------------------------------

TEST_F(TifmxFormInspectorTest, ApplySetsTheSizingAndABadValueChangesNothing) {
  inspector->SelectObject(form->Edit);
  RunQueued();
  EXPECT_TRUE(inspector->lytSizing->Visible());
  EXPECT_EQ(inspector->edtW->Text(), u"120");
  EXPECT_FALSE(inspector->btnApplySizing->Visible());
  // Three kinds of value are changed before one Apply. The width is not checked afterwards,
  // because an edit aligned to the top takes its width from its parent.
  inspector->edtW->SetText(u"150");
  inspector->edtMT->SetText(u"4");
  inspector->cboAlign->SetiValue(u"Top");
  EXPECT_TRUE(inspector->btnApplySizing->Visible()) << "an edit shows Apply";
  inspector->btnApplySizingClick(nullptr);
  EXPECT_EQ(inspector->LastError(), u"");
  EXPECT_EQ(form->Edit->Margins().Top(), 4);
  EXPECT_EQ(form->Edit->Align(), fmx::TAlignLayout::Top);
  // This undoes the alignment and the width so that the failure case starts from a known 120.
  // Selecting the layout and then the edit again makes the sizing fields load the edit's present
  // values.
  form->Edit->SetAlign(fmx::TAlignLayout::None);
  form->Edit->SetWidth(120);
  inspector->SelectObject(form->Layout);
  inspector->SelectObject(form->Edit);
  RunQueued();
  // The number fields keep only digits, so the bad value is a field left empty.
  inspector->edtX->SetText(u"");
  // This width is valid while X is empty. If Apply set the values one by one as it converted them,
  // the edit could end up 170 wide; staying at 120 shows that a single bad field stops the whole
  // change.
  inspector->edtW->SetText(u"170");
  inspector->btnApplySizingClick(nullptr);
  EXPECT_NE(inspector->LastError(), u"") << "the conversion error is shown";
  bool told = false;
  // The snackbar is found among the components the inspector owns. Comparing its message with
  // LastError ties it to this failure and not to some earlier notice.
  for (int i = 0; i < inspector->ComponentCount(); ++i)
    if (auto* snackbar = dynamic_cast<TifmxSnackbar*>(inspector->Components(i)))
      told = told || snackbar->Message() == inspector->LastError();
  EXPECT_TRUE(told) << "on the inspector";
  EXPECT_EQ(form->Edit->Width(), 120) << "and nothing changed";
  inspector->SelectObject(form->DataSet);
  RunQueued();
  EXPECT_FALSE(inspector->lytSizing->Visible()) << "no sizing for what is no control";
}

// --- Highlight, dataset, copy, hotkey ---------------------------------------------------------------------------

TEST_F(TifmxFormInspectorTest, TheHighlightFollowsHoverAndSelection) {
  inspector->SelectObject(form->Edit);
  RunQueued();
  TifmxTargetRectangle* rect = inspector->HighlightRect();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Parent(), form);
  // The edit's place in the layout is added to the layout's own: 10 + 20 = 30 and 10 + 30 = 40.
  // Its size of 120 by 22 then gives 150 and 62.
  EXPECT_EQ(rect->TargetRect(), fmx::TRectF(30, 40, 150, 62)) << "the edit in the window's coordinates";
  inspector->SetTargetHoverObject(form->Layout);
  RunQueued();
  // The edit is still selected here. The rectangle is the layout's, from (10, 10) to 10 + 200 =
  // 210 and 10 + 100 = 110.
  EXPECT_EQ(inspector->HighlightRect()->TargetRect(), fmx::TRectF(10, 10, 210, 110)) << "the hovered control wins";
  inspector->cbHighlightControl->SetIsChecked(false);
  RunQueued();
  EXPECT_EQ(inspector->HighlightRect(), nullptr) << "switched off, nothing shows";
}

TEST_F(TifmxFormInspectorTest, ADataSetShowsAPageOfRowsWithNullCells) {
  inspector->SelectObject(form->DataSet);
  RunQueued();
  EXPECT_TRUE(inspector->lytDataSet->Visible());
  EXPECT_EQ(inspector->DataSetColumns(), (std::vector<String>{u"ID", u"Name"}));
  ASSERT_EQ(inspector->DataSetData().size(), 3u);
  EXPECT_EQ(inspector->DataSetData()[1][1], u"(NULL)");
  EXPECT_EQ(inspector->gridDataSet->RowCount(), 3);
  // With the three records from the form this makes 53 more than one page, so a page that is not
  // limited would be noticed.
  for (int i = 0; i < TifmxFormInspector::DataSetPageRows + 50; ++i) form->DataSet->AddRow({100 + i, u"x"});
  // Rows added to the dataset are not expected to appear by themselves. Selecting something else
  // and coming back makes the inspector load the page again.
  inspector->SelectObject(form->Edit);
  inspector->SelectObject(form->DataSet);
  RunQueued();
  EXPECT_EQ(int(inspector->DataSetData().size()), TifmxFormInspector::DataSetPageRows) << "one page, not every row";
}

TEST_F(TifmxFormInspectorTest, CopyAsFmxPutsTheFormTextOnTheClipboard) {
  inspector->CopyAsFmx(form->Edit);
  // A result of 0 from rfind at position 0 means that the text starts with this line. The line has
  // to end in CR LF.
  EXPECT_EQ(Headless().ClipboardText().rfind(u"object edtB: TEdit\r\n", 0), 0u) << ToUtf8(Headless().ClipboardText());
}

TEST_F(TifmxFormInspectorTest, TheHotkeyOpensTheInspectorForTheWindow) {
  // From here until the field is set again, inspector points to a freed window. The hook has to
  // work with no inspector open, so it must create one itself.
  inspector->Free();
  ASSERT_TRUE(bool(FormInspectorHooks().InspectForm));
  FormInspectorHooks().InspectForm(form);
  TifmxFormInspector* opened = TifmxFormInspector::SharedIfAny();
  ASSERT_NE(opened, nullptr);
  inspector = opened;
  EXPECT_TRUE(opened->Visible());
  EXPECT_EQ(opened->TargetForm(), form);
  EXPECT_EQ(opened->Caption(), u"Form Inspector");
  // The title a window manager shows is the window's.
  auto* window = dynamic_cast<fmx::THeadlessWindow*>(opened->Handle());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Params().Caption, u"Form Inspector");
  EXPECT_TRUE(opened->btnSelect->Visible()) << "the base form can hand over a control";
}

TEST_F(TifmxFormInspectorTest, TheInspectorInPixels) {
  inspector->SelectObject(form->Edit);
  RunQueued();
  const fmx::TBitmap frame = WholeFrame(*inspector);
  const fmx::TRectF tree = inspector->tvObjects->AbsoluteRect();
  EXPECT_GT(Ink(frame, tree, 0xFF000000u, 100), 50) << "the tree's texts";
  const fmx::TBitmap target = WholeFrame(*form);
  // The rectangle is the edit's in window coordinates, the same one the highlight test works out.
  // The highlight is drawn inside the inspected form, so that form is rendered here and not the
  // inspector.
  EXPECT_GT(Ink(target, {30, 40, 150, 62}, 0xFF42CA00u, 90), 100) << "the highlight over the edit";
}

// The inspector read as a user sees it on each kind of object, the properties read: the window, a
// layout, the dataset (its page of rows) and an edit (the sizing fields); and the inspected window
// with the highlight over the edit.
TEST_F(TifmxFormInspectorTest, EveryTextShowsWholeAndNothingOverlaps) {
  inspector->cbReadPropValues->SetIsChecked(true);
  const struct {
    const char* What;
    TObject* Object;
  } objects[] = {
      {"the window", form}, {"a layout", form->Layout}, {"the dataset", form->DataSet}, {"an edit", form->Edit}};
  for (const auto& o : objects) {
    inspector->SelectObject(o.Object);
    RunQueued();
    const std::vector<std::string> faults = CheckLayout(*inspector);
    EXPECT_TRUE(faults.empty()) << o.What << LayoutFaultsText(faults);
  }
  // The edit was last in the list, so it is still selected and its highlight lies over the form.
  // The layout check that follows then includes the highlight.
  ASSERT_NE(inspector->HighlightRect(), nullptr);
  const std::vector<std::string> faults = CheckLayout(*form);
  EXPECT_TRUE(faults.empty()) << "the inspected window" << LayoutFaultsText(faults);
}

}  // namespace
}  // namespace fmxbase::test
