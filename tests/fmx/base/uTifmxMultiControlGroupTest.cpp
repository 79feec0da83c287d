// The multi-control as a group of fields: a new group, fields taken into the grid as borderless
// cells, the sphere, cylinder and axis group of the calculator (Tab through the cells, one
// prompt, one info line for all its fields, formatting cell by cell, the frame following the
// focus and the mouse), editable and read-only, the magnification section's five-column group,
// painting that changes nothing, and the group in pixels.
#include "fmx/base/uTifmxMultiControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxEdit.Style.h"
#include "fmx/base/uTifmxEdit.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/rtl/SysRtti.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using A = TifmxAppearance;
using fmx::TAlphaColor;
using fmxbase::test::Ink;
using fmx::TRectF;

class TifmxMultiControlGroupTest : public fmxbase::test::TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeForm<fmx::TForm>();
    form->SetClientSize(400, 300);
    form->SetFill(0xFFFFFFFFu);
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
  }
  void TearDown() override {
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  // A group of aColumns equal columns and aRows rows at (20, 20).
  TifmxMultiControl* Group(int aColumns, int aRows, fmx::TSizeF aSize, const String& aPrompt = u"Positive Cylinder Form") {
    auto* group = Create<TifmxMultiControl>(form);
    group->SetBounds(20, 20, aSize.cx, aSize.cy);
    group->SetTextPrompt(aPrompt);
    while (group->ColumnCollection()->Count() < aColumns) group->ColumnCollection()->Add();
    while (group->ColumnCollection()->Count() > aColumns) group->ColumnCollection()->Delete(0);
    while (group->RowCollection()->Count() > aRows) group->RowCollection()->Delete(0);
    group->SetParent(form);
    return group;
  }
  static TifmxEdit* Field(TifmxMultiControl* aGroup, const String& aPrompt, TFmtType aFmt, TFilterType aFilter) {
    auto* edit = Create<TifmxEdit>(aGroup->Owner());
    edit->SetTextPrompt(aPrompt);
    edit->SetiFMTType(aFmt);
    edit->iFilter()->SetFilterType(aFilter);
    edit->SetParent(aGroup);
    return edit;
  }
  // The calculator's sphere, cylinder and axis group, editable, 270 x 40, with an edit below it.
  void RefractionGroup() {
    group = Group(3, 1, {270, 40});
    sphere = Field(group, u"Sphere", fmtSPHERE, filterSphere);
    cylinder = Field(group, u"Cylinder", fmtCYL, filterCYL);
    axis = Field(group, u"Axis", fmtAXIS, filterAxis);
    group->SetReadOnly(false);
    below = Create<TifmxEdit>(form);
    below->SetBounds(20, 120, 200, 40);
    below->SetParent(form);
    below->SetReadOnly(false);
    ui->Settle();
  }

  TifmxEditStyleCommon& Look() { return group->StyleCommon(); }
  TifmxEditShape& Outline() { return *dynamic_cast<TifmxEditShape*>(Look().Outline()); }
  fmx::TPresentedTextControl& Label() { return *Look().Label(); }
  static TifmxEditStyleCommon& LookOf(TifmxEdit* aEdit) {
    return dynamic_cast<TifmxStyledEdit&>(*aEdit->Presentation()).Common();
  }
  static bool InfoShown(TifmxEdit* aEdit) { return LookOf(aEdit).Info() && LookOf(aEdit).Info()->Visible(); }
  std::string InfoText() {
    return Look().Info() && Look().Info()->Visible() ? ToUtf8(Look().InfoLabel()->Text()) : "";
  }

  fmx::TForm* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  TifmxMultiControl* group = nullptr;
  TifmxEdit *sphere = nullptr, *cylinder = nullptr, *axis = nullptr, *below = nullptr;
};

TEST_F(TifmxMultiControlGroupTest, ANewGroup) {
  group = Group(2, 2, {200, 72});
  ui->Settle();
  EXPECT_EQ(group->ColumnCollection()->Count(), 2);
  EXPECT_EQ(group->RowCollection()->Count(), 2);
  EXPECT_EQ(group->iStyleOptions().LabelMode(), TiLabelMode::AlwaysOnTop);
  EXPECT_EQ(Look().Options().LabelMode(), TiLabelMode::AlwaysOnTop) << "the look has the group's options";
  EXPECT_TRUE(group->ReadOnly());
  EXPECT_FALSE(group->iBase()->GetEditable());
  EXPECT_EQ(group->ExpandStyle(), TExpandStyle::FixedSize);
  EXPECT_EQ(group->TextSettings().Font().Size(), 13);
  // The style resource's parts, found by the look.
  ASSERT_NE(Look().Label(), nullptr);
  ASSERT_NE(Look().InfoLabel(), nullptr);
  EXPECT_NE(Look().Background(), Look().Outline()) << "a fill and a separate outline";
  EXPECT_EQ(Label().Text(), u"Positive Cylinder Form");
  EXPECT_EQ(Label().Position().Y(), -3) << "always on top";
  EXPECT_FALSE(Look().Info()->Visible());
  EXPECT_EQ(group->GetContentRect().TopLeft(), (fmx::TPointF{0, 8})) << "below the label band";
  EXPECT_EQ(group->Height(), 72) << "the frame keeps the group's height";
  // The calculator rewrites the prompt at run time.
  group->SetTextPrompt(u"Negative Cylinder Form");
  EXPECT_EQ(Label().Text(), u"Negative Cylinder Form");
}

TEST_F(TifmxMultiControlGroupTest, ChildrenBecomeBorderlessFieldsInTheNextFreeCell) {
  group = Group(2, 2, {200, 72});
  TifmxEdit* fields[4];
  for (int i = 0; i < 4; ++i) fields[i] = Field(group, u"F" + IntToStr(i), fmtSPHERE, filterSphere);
  ui->Settle();
  const int cells[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const int index = group->ControlCollection()->IndexOf(fields[i]);
    ASSERT_GE(index, 0);
    EXPECT_EQ(group->ControlCollection()->Items(index)->Column(), cells[i][0]);
    EXPECT_EQ(group->ControlCollection()->Items(index)->Row(), cells[i][1]);
    EXPECT_TRUE(fields[i]->iStyleOptions().Borderless());
    EXPECT_EQ(fields[i]->iStyleOptions().ShowInfo(), TiEditInfoMode::Never);
    EXPECT_EQ(fields[i]->Align(), fmx::TAlignLayout::Client);
    EXPECT_TRUE(fields[i]->Anchors().Empty());
    EXPECT_TRUE(fields[i]->ReadOnly()) << "the group's editable state";
  }
  // Cells of 100 x 32 below the label band, less one unit on each side.
  EXPECT_EQ(fields[3]->BoundsRect(), (TRectF{101, 41, 199, 71}));

  // No fifth cell in a fixed grid: the error, and the child stays out of the grid.
  auto* fifth = Create<TifmxEdit>(form);
  EXPECT_EQ(ErrorText<TifmxMultiControl::EGridLayoutException>([&] { fifth->SetParent(group); }),
            u"Cannot add columns or rows when ExpandStyle is TExpandStyle.FixedSize");
  EXPECT_EQ(group->ControlCollection()->IndexOf(fifth), -1);
  fifth->Free();
  // With AddRows a row is added for it.
  group->SetExpandStyle(TExpandStyle::AddRows);
  TifmxEdit* sixth = Field(group, u"F5", fmtSPHERE, filterSphere);
  EXPECT_EQ(group->RowCollection()->Count(), 3);
  EXPECT_EQ(group->ControlCollection()->Items(group->ControlCollection()->IndexOf(sixth))->Row(), 2);

  // A field taken out of the group leaves the grid; its cell is free again.
  fields[1]->SetParent(form);
  EXPECT_EQ(group->ControlCollection()->IndexOf(fields[1]), -1);
  EXPECT_EQ(group->ControlCollection()->GetControl(1, 0), nullptr);
}

// Tab runs through the cells and out; the frame keeps the focused look from one field to the
// next and drops it when the focus leaves the group.
TEST_F(TifmxMultiControlGroupTest, TabRunsThroughTheCellsAndTheFrameFollows) {
  RefractionGroup();
  EXPECT_EQ(Outline().Stroke().Thickness(), 1);
  sphere->SetFocus();
  ui->Settle();
  const struct {
    fmx::TControl* focused;
    bool frameFocused;
  } steps[] = {{cylinder, true}, {axis, true}, {below, false}};
  EXPECT_EQ(Outline().Stroke().Thickness(), 2);
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeColor().Focused);
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldSmallTextColor().Focused);
  for (const auto& step : steps) {
    ui->Tab();
    ASSERT_EQ(ui->Focused(), step.focused);
    EXPECT_EQ(Outline().Stroke().Thickness(), step.frameFocused ? 2 : 1);
    EXPECT_EQ(Outline().Stroke().Color(),
              step.frameFocused ? A::FieldStrokeColor().Focused : A::FieldStrokeColor().Normal);
  }
  ui->Tab(true);
  EXPECT_EQ(ui->Focused(), axis);
  EXPECT_EQ(Outline().Stroke().Thickness(), 2) << "back into the group";

  // The mouse over the group, as the base form reports it.
  below->SetFocus();
  ui->Settle();
  group->MouseEnteredBounds();
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeColor().Hovered);
  group->MouseLeftBounds();
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeColor().Normal);
}

// One prompt for the group; the fields keep theirs as placeholders inside their cells and never
// outline themselves.
TEST_F(TifmxMultiControlGroupTest, OnePromptAndNoFrameOfTheFields) {
  RefractionGroup();
  sphere->SetFocus();
  ui->Settle();
  EXPECT_EQ(Label().Text(), u"Positive Cylinder Form");
  EXPECT_TRUE(Label().Visible());
  for (TifmxEdit* field : {sphere, cylinder, axis}) {
    SCOPED_TRACE(ToUtf8(field->TextPrompt()));
    ASSERT_NE(LookOf(field).Outline(), nullptr);
    EXPECT_FALSE(LookOf(field).Outline()->Visible());
    EXPECT_FALSE(InfoShown(field));
  }
}

// Typing into a cell and leaving it formats that cell only; the info line lists the issues of
// all fields, each with its field's prompt, in cell order, and goes when they are fixed.
TEST_F(TifmxMultiControlGroupTest, CellsFormatOnLeavingAndShareOneInfoLine) {
  RefractionGroup();
  sphere->SetFocus();
  ui->Type(u"125");
  ui->Tab();
  EXPECT_EQ(sphere->Text(), u"+1.25");
  EXPECT_EQ(cylinder->Text(), u"");
  EXPECT_EQ(axis->Text(), u"");
  EXPECT_EQ(InfoText(), "");

  // An invalid axis: its message under the frame, none under the field itself.
  ui->Tab();
  ui->Type(u"200");
  ui->Tab();
  EXPECT_EQ(ui->Focused(), below);
  EXPECT_EQ(sphere->Text(), u"+1.25") << "left alone";
  EXPECT_EQ(InfoText(), "Axis Invalid Axis");
  EXPECT_FALSE(InfoShown(axis));
  EXPECT_EQ(Look().InfoLabel()->TextSettings().FontColor(), A::ErrorForegroundColor());
  EXPECT_EQ(Label().TextSettings().FontColor(), A::ErrorForegroundColor()) << "the group's label";
  EXPECT_EQ(group->Height(), 40 + Look().Info()->Height()) << "the line under the frame";
  EXPECT_EQ(Look().ContentHeight(), 32) << "the frame keeps its height";

  // A second field's issue comes before it: cells are walked in order.
  sphere->SetiValue(u"1.1");
  ui->Settle();
  EXPECT_EQ(InfoText(), "Sphere Invalid Sphere - Not a Multiple of 1/8\nAxis Invalid Axis");

  // Fixed: the line goes and the group is its frame's height again.
  sphere->SetiValue(u"1");
  axis->SetiValue(u"90");
  ui->Settle();
  EXPECT_EQ(InfoText(), "");
  EXPECT_EQ(group->Height(), 40);
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldSmallTextColor().Normal);
}

// A group given a new height after its look was built keeps it: the frame takes the height, and
// an info line adds to it instead of snapping the group back to the frame it had.
TEST_F(TifmxMultiControlGroupTest, AGroupResizedAfterItsLookWasBuiltKeepsItsHeight) {
  RefractionGroup();
  group->SetHeight(60);
  ui->Settle();
  EXPECT_EQ(Look().ContentHeight(), 52);
  EXPECT_EQ(group->GetCellSizes(0, 0).Y, 52);
  axis->SetiValue(u"200");
  ui->Settle();
  ASSERT_EQ(InfoText(), "Axis Invalid Axis");
  EXPECT_EQ(group->Height(), 60 + Look().Info()->Height());
  EXPECT_EQ(Look().Info()->Position().Y(), 60);
  axis->SetiValue(u"90");
  ui->Settle();
  EXPECT_EQ(group->Height(), 60);
}

TEST_F(TifmxMultiControlGroupTest, PublishedPropertiesReachTheGroup) {
  group = Group(2, 1, {200, 40});
  TifmxEdit* field = Field(group, u"Sphere", fmtSPHERE, filterSphere);
  ASSERT_TRUE(SetStrProp(group, u"TextPrompt", u"Near"));
  EXPECT_EQ(group->TextPrompt(), u"Near");
  ASSERT_TRUE(SetOrdProp(group, u"ReadOnly", 0));
  EXPECT_TRUE(group->iBase()->GetEditable());
  EXPECT_FALSE(field->ReadOnly());
  EXPECT_EQ(GetObjectProp(group, u"iBase"), group->iBase());
  ASSERT_TRUE(SetEnumProp(group, u"ExpandStyle", u"AddColumns"));
  EXPECT_EQ(group->ExpandStyle(), TExpandStyle::AddColumns);
}

TEST_F(TifmxMultiControlGroupTest, ARequiredEmptyFieldShowsRequired) {
  RefractionGroup();
  sphere->SetRequired(true);
  sphere->SetFocus();
  ui->Type(u"1");
  ui->Press(fmx::vk::Back);
  ui->Tab();
  EXPECT_EQ(InfoText(), "Sphere Required");
  EXPECT_EQ(Label().TextSettings().FontColor(), A::ErrorForegroundColor());
  sphere->SetiValue(u"1");
  ui->Settle();
  EXPECT_EQ(InfoText(), "");
}

// Editable and read-only are one state from two sides, and the fields follow it.
TEST_F(TifmxMultiControlGroupTest, TheFieldsFollowTheGroupsEditableState) {
  RefractionGroup();
  for (TifmxEdit* field : {sphere, cylinder, axis}) EXPECT_FALSE(field->ReadOnly());
  EXPECT_TRUE(group->iBase()->GetEditable());
  group->iBase()->SetEditable(false);
  EXPECT_TRUE(group->ReadOnly());
  for (TifmxEdit* field : {sphere, cylinder, axis}) EXPECT_TRUE(field->ReadOnly());
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeReadOnlyColor());
  group->SetReadOnly(false);
  EXPECT_TRUE(group->iBase()->GetEditable());
  for (TifmxEdit* field : {sphere, cylinder, axis}) EXPECT_FALSE(field->ReadOnly());
  EXPECT_EQ(Outline().Stroke().Color(), A::FieldStrokeColor().Normal);
  // A field added later takes the group's state.
  group->SetExpandStyle(TExpandStyle::AddColumns);
  TifmxEdit* add = Field(group, u"Add", fmtSPHERE, filterSphere);
  EXPECT_FALSE(add->ReadOnly());
}

// The magnification section's group: five columns (45, default, default, 30, 30) over two rows
// of minimum size 30, 365 wide.
TEST_F(TifmxMultiControlGroupTest, TheMagnificationGroupAt365Wide) {
  const struct {
    float height;
    float rowSize;
  } cases[] = {{72, 32}, {60, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    group = Group(5, 2, {365, c.height}, u"Magnification");
    const int ratios[] = {45, 50, 50, 30, 30};
    for (int i = 0; i < 5; ++i) group->ColumnCollection()->Items(i)->SetRatio(ratios[i]);
    for (int i = 0; i < 2; ++i) group->RowCollection()->Items(i)->SetMinSize(30);
    TifmxEdit* fields[10];
    for (int i = 0; i < 10; ++i) fields[i] = Field(group, u"M" + IntToStr(i), fmtSPHERE, filterSphere);
    ui->Settle();
    const float widths[] = {80, 89, 89, 53, 53};
    float x = 0;
    for (int column = 0; column < 5; ++column) {
      EXPECT_EQ(group->GetCellSizes(column, 0).X, widths[column]) << column;
      for (int row = 0; row < 2; ++row) {
        const float y = 8 + row * c.rowSize;
        EXPECT_EQ(fields[row * 5 + column]->BoundsRect(), (TRectF{x + 1, y + 1, x + widths[column] - 1, y + c.rowSize - 1}))
            << column << ", " << row;
      }
      x += widths[column];
    }
    EXPECT_EQ(group->GetCellSizes(0, 1).Y, c.rowSize);
    group->Free();
  }
}

// Painting reads the state and changes none of it: a repaint schedules no further frame, and
// what the look set stays as set until the state it follows changes.
TEST_F(TifmxMultiControlGroupTest, PaintingChangesNothing) {
  RefractionGroup();
  sphere->SetFocus();
  ui->Settle();
  for (int i = 0; i < 2; ++i) {
    form->InvalidateAll();
    ui->Render();
    EXPECT_FALSE(form->NeedsPaint()) << "pass " << i;
  }
  // A colour the look did not choose survives painting...
  Label().TextSettings().SetFontColor(0xFF123456u);
  Outline().Stroke().SetThickness(3);
  form->InvalidateAll();
  ui->Render();
  EXPECT_FALSE(form->NeedsPaint());
  EXPECT_EQ(Label().TextSettings().FontColor(), 0xFF123456u);
  EXPECT_EQ(Outline().Stroke().Thickness(), 3);
  // ...until the state changes: focus, then size.
  ui->Tab();
  EXPECT_EQ(Label().TextSettings().FontColor(), A::FieldSmallTextColor().Focused);
  EXPECT_EQ(Outline().Stroke().Thickness(), 2);
  group->SetWidth(300);
  EXPECT_EQ(Label().Width(), 292) << "the label follows the width without a paint";
}

// --- Pixels ---------------------------------------------------------------------------------------

// Written to LUMETRIX_TEST_OUTPUT as multi-control.png and multi-control-focused.png when it is
// set: the group with values, unfocused and with the focus in its cylinder.
TEST_F(TifmxMultiControlGroupTest, TheGroupInPixels) {
  RefractionGroup();
  sphere->SetiValue(u"125");
  cylinder->SetiValue(u"-050");
  below->SetFocus();
  ui->Settle();
  const fmx::TBitmap plain = ui->Render();
  cylinder->SetFocus();
  ui->Settle();
  const fmx::TBitmap focused = ui->Render();
  if (const char* folder = std::getenv("LUMETRIX_TEST_OUTPUT")) {
    plain.SaveToFile(FromUtf8((std::filesystem::path(folder) / "multi-control.png").string()));
    focused.SaveToFile(FromUtf8((std::filesystem::path(folder) / "multi-control-focused.png").string()));
  }
  // Group at (20, 20), 270 x 40: cells of 90 below the label band, dividers at x 90.5 and
  // 180.5 from y 9.5 down to 37.5 (form units 110 and 200, 29 .. 57), faint at 0.6.
  for (const fmx::TBitmap* frame : {&plain, &focused}) {
    for (float x : {110.f, 200.f}) {
      const int divider = Ink(*frame, {x, 32, x + 1, 56}, 0xFFFFFFFFu, 60);
      EXPECT_EQ(divider, 0) << "a line at " << x;
      EXPECT_GT(Ink(*frame, {x + 3, 32, x + 4, 56}, 0xFFFFFFFFu, 10), 20) << "white beside it";
    }
    EXPECT_GT(Ink(*frame, {60, 20 + 8, 270, 20 + 10}, A::FieldStrokeColor().Normal, 60) +
                  Ink(*frame, {60, 20 + 8, 270, 20 + 10}, A::FieldStrokeColor().Focused, 60),
              100)
        << "the top edge beyond the notch";
  }
  // The sphere and cylinder texts inside their cells.
  EXPECT_GT(Ink(plain, {22, 30, 108, 58}, A::EditFontColor(), 60), 10);
  EXPECT_GT(Ink(plain, {112, 30, 198, 58}, A::EditFontColor(), 60), 10);
  // Focused: the outline in the focus colour, two units thick at the bottom edge.
  EXPECT_GT(Ink(focused, {30, 58, 280, 60}, A::FieldStrokeColor().Focused, 40), 300);
  EXPECT_EQ(Ink(plain, {30, 58, 280, 60}, A::FieldStrokeColor().Focused, 10), 0);
  // The label on the top edge in both looks.
  EXPECT_GT(Ink(focused, {28, 16, 150, 30}, A::FieldSmallTextColor().Focused, 40), 10);
  EXPECT_GT(Ink(plain, {28, 16, 150, 30}, A::FieldSmallTextColor().Normal, 40), 10);
}

}  // namespace
