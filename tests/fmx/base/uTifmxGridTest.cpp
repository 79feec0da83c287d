// The framework's grid: the header and the footer in step with the columns (alignment, width,
// texts from OnGetFooterText, a hidden footer, the footer under the last row), the floating grids
// (made and freed by their widths, their values in the main grid's numbering, vertical scrolling
// in step, the shadows' opacity), the icon and date columns, the accessible cells, the colours
// following the scheme, the enumerable data link, and a small grid in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/utils/bUtils.h"
#include "fmx/base/uTiEnumerableDataLink.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxGrid.Columns.h"
#include "fmx/base/uTifmxGrid.Style.h"
#include "fmx/base/uTifmxGrid.h"
#include "platform/db/DBMemDataSet.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "tests/fmx/base/AccessibleTestForm.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TColumn;
using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;

// A 500 × 300 window with a 400 × 240 grid of three columns (the second right-aligned) and
// twenty rows whose values are "<col>:<row>".
class TifmxGridTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeForm<TAccessibleForm>();
    form->SetBounds(fmx::TRect{100, 100, 600, 400});
    // An opaque white ground gives the pixel tests a fixed colour to compare text, shadows and row
    // shading with.
    form->SetFill(0xFFFFFFFFu);
    grid = Create<TifmxGrid>(form);
    grid->SetName(u"gridData");
    grid->SetBounds(20, 20, 400, 240);
    grid->SetRowHeight(20);
    grid->SetParent(form);
    for (const char16_t* name : {u"Name", u"Size", u"Kind"}) grid->AddColumn(name);
    grid->Columns(1)->SetHorzAlign(fmx::TTextAlign::Trailing);
    // The handler notes who asked before it answers, so a test can tell whether a floating grid's
    // request came in the main grid's name. The column comes first in the value: column 1, row 2
    // gives "1:2".
    grid->OnGetValue = [this](TObject* aSender, int aCol, int aRow, TValue& aValue) {
      senders.push_back(aSender);
      aValue = TValue::From(IntToStr(aCol) + u":" + IntToStr(aRow));
    };
    grid->SetRowCount(20);
    form->Show();
    // The driver works on the form by reference. It is made once the form is shown and must be
    // gone before the form is, which is why the teardown resets it first.
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
  }
  void TearDown() override {
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  // The cast is to a reference, so a presentation of another class throws and fails the test at
  // once, where a null pointer would have to be checked by each caller. Header() does the same.
  TifmxStyledGrid& Presentation() { return dynamic_cast<TifmxStyledGrid&>(*grid->Presentation()); }
  TifmxGridHeader& Header() { return dynamic_cast<TifmxGridHeader&>(*Presentation().Header()); }
  // Returns the column items in child order, which the tests use as column order. Children of
  // other classes, such as the background, are skipped. The pointers are borrowed and go stale
  // when a column is freed, so tests call this again after each change.
  static std::vector<TifmxGridHeaderItem*> ItemsOf(const TifmxGridHeader& aHeader) {
    std::vector<TifmxGridHeaderItem*> items;
    for (fmx::TFmxObject* child : aHeader.Children())
      if (auto* item = dynamic_cast<TifmxGridHeaderItem*>(child)) items.push_back(item);
    return items;
  }
  fmx::TBitmap Frame() { return WholeFrame(*form); }

  TAccessibleForm* form = nullptr;
  TifmxGrid* grid = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  std::vector<TObject*> senders;
};

// --- The header and the footer ------------------------------------------------------------------

TEST_F(TifmxGridTest, TheFooterMirrorsTheHeadersColumns) {
  TifmxGridHeader* footer = grid->Footer();
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(Header().Footer(), footer);
  // Header and footer are the same class. The link goes one way, from the header to the footer,
  // and ends there.
  EXPECT_EQ(footer->Footer(), nullptr);
  const std::vector<TifmxGridHeaderItem*> items = ItemsOf(Header()), twins = ItemsOf(*footer);
  ASSERT_EQ(items.size(), 3u);
  ASSERT_EQ(twins.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(twins[i]->Width(), items[i]->Width());
    EXPECT_EQ(twins[i]->TextAlign(), items[i]->TextAlign());
    EXPECT_EQ(twins[i]->Position().X(), items[i]->Position().X());
  }
  EXPECT_EQ(items[1]->TextAlign(), fmx::TTextAlign::Trailing) << "the column's alignment";
  EXPECT_EQ(items[0]->TextAlign(), fmx::TTextAlign::Leading);
  // The filler after the columns is hidden.
  for (fmx::THeaderItem* item : Header().Items())
    EXPECT_TRUE(dynamic_cast<fmx::TGridHeaderItem*>(item) || !item->Visible());
  // The header's caption look: bold, in the body colour, wrapping.
  EXPECT_TRUE(items[0]->Font().Style().Contains(fmx::TFontStyle::fsBold));
  EXPECT_EQ(items[0]->FontColor(), TifmxAppearance::BodyFontColor());
  EXPECT_TRUE(items[0]->WordWrap());
  // A line under the header, over the footer.
  ASSERT_NE(Header().Background(), nullptr);
  EXPECT_EQ(Header().Background()->Sides(), (fmx::TSides{fmx::TSide::Bottom}));
  EXPECT_EQ(footer->Background()->Sides(), (fmx::TSides{fmx::TSide::Top}));

  // A new column gets a twin in the footer, a column freed takes the footer's last one along.
  grid->AddColumn(u"Date")->SetWidth(70);
  ui->Settle();
  ASSERT_EQ(ItemsOf(*footer).size(), 4u);
  EXPECT_EQ(ItemsOf(*footer)[3]->Width(), 70);
  // This frees "Name", leaving "Size", "Kind" and "Date". The footer drops an item at its end, not
  // the matching one, so the remaining items must be tied to the columns again; the check on the
  // first twin's column covers that.
  grid->Columns(0)->Free();
  ui->Settle();
  ASSERT_EQ(ItemsOf(*footer).size(), 3u);
  EXPECT_EQ(ItemsOf(*footer)[0]->Column(), grid->Columns(0)) << "the twins follow their columns";
  // A sized column's twin follows it.
  grid->Columns(1)->SetWidth(140);
  ui->Settle();
  EXPECT_EQ(ItemsOf(*footer)[1]->Width(), 140);
}

TEST_F(TifmxGridTest, FooterTextsComeFromTheEventAndTheFooterSitsUnderTheLastRow) {
  std::vector<int> asked;
  grid->OnGetFooterText() = [&](TObject* aSender, int aIndex) {
    asked.push_back(aIndex);
    EXPECT_NE(dynamic_cast<TifmxGridHeaderItem*>(aSender), nullptr) << "the footer's item";
    return u"total " + IntToStr(aIndex);
  };
  // The event is called during this call, once for each column from left to right, so the result
  // can be checked without settling the window first.
  grid->InvalidateFooterText();
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ItemsOf(*grid->Footer())[2]->Text(), u"total 2");
  EXPECT_EQ(ItemsOf(Header())[2]->Text(), u"Kind") << "the header keeps its captions";

  // Twenty rows overflow the grid: the footer stays at its bottom; three rows leave room, and the
  // footer follows the last row.
  TifmxGridHeader& footer = *grid->Footer();
  // This is kept so that the later return to twenty rows can be compared with the place where the
  // footer started.
  const float bottom = footer.AbsoluteRect().Bottom;
  EXPECT_NEAR(bottom, grid->AbsoluteRect().Bottom - Presentation().HScrollBarHeight(), 2);
  // Three rows of 20 units take 60 of the grid's 240. The twenty before took 400.
  grid->SetRowCount(3);
  ui->Settle();
  const TRectF lastRow = grid->CellRect(0, 2);
  // Cell rectangles are in the content's coordinates. Nothing is scrolled here, so the bottom of
  // the last row can be converted without subtracting the viewport's position.
  const float rowsBottom = grid->ContentLayout()->LocalToAbsolute({0, lastRow.Bottom}).Y;
  EXPECT_NEAR(footer.AbsoluteRect().Top, rowsBottom, 0.5f);
  grid->SetRowCount(20);
  ui->Settle();
  EXPECT_NEAR(footer.AbsoluteRect().Bottom, bottom, 2) << "back at the bottom";

  // Hidden, the footer takes no room; shown again, its look's height.
  const float height = footer.Height();
  grid->SetHideFooter(true);
  ui->Settle();
  EXPECT_FALSE(footer.Visible());
  EXPECT_EQ(footer.Height(), 0);
  grid->SetHideFooter(false);
  ui->Settle();
  EXPECT_TRUE(footer.Visible());
  EXPECT_EQ(footer.Height(), height);
}

// --- Floating grids --------------------------------------------------------------------------------

TEST_F(TifmxGridTest, FloatingGridsComeAndGoWithTheirWidths) {
  TifmxStyledGrid& p = Presentation();
  grid->SetFloatingGridLeftWidth(60);
  ui->Settle();
  TifmxCustomGrid* left = p.FloatingGrid(TiFloatingGridPosition::Left);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->ColumnCount(), 1);
  EXPECT_EQ(left->Width(), 60);
  EXPECT_EQ(left->Columns(0)->Width(), 60);
  // A floating grid has neither scroll bars nor scrolling by the user; its rows move only together
  // with the main grid's.
  EXPECT_FALSE(left->ShowScrollBars());
  EXPECT_FALSE(left->EnabledScroll());
  EXPECT_EQ(left->RowCount(), 20);
  EXPECT_TRUE(p.FloatingLayout(TiFloatingGridPosition::Left)->Visible());
  EXPECT_LE(left->AbsoluteRect().Right, grid->ContentLayout()->AbsoluteRect().Left + 0.5f) << "beside the cells";
  EXPECT_EQ(p.GetFloatingGridColumns(0, TiFloatingGridPosition::Left), left->Columns(0));
  EXPECT_FALSE(left->SelectCell(0, 3)) << "a floating grid never selects";

  // The same pointer shows that the grid was kept and not made again. Setting the width to 0 then
  // frees it, while the layout that held it stays and is only hidden.
  grid->SetFloatingGridLeftWidth(60);
  EXPECT_EQ(p.FloatingGrid(TiFloatingGridPosition::Left), left) << "the same width changes nothing";
  grid->SetFloatingGridLeftWidth(0);
  ui->Settle();
  EXPECT_EQ(p.FloatingGrid(TiFloatingGridPosition::Left), nullptr);
  EXPECT_FALSE(p.FloatingLayout(TiFloatingGridPosition::Left)->Visible());
  // A width that is not a number hides the grid too.
  grid->SetFloatingGridRightWidth(std::numeric_limits<float>::quiet_NaN());
  ui->Settle();
  EXPECT_EQ(p.FloatingGrid(TiFloatingGridPosition::Right), nullptr);
  EXPECT_FALSE(p.FloatingLayout(TiFloatingGridPosition::Right)->Visible());
}

TEST_F(TifmxGridTest, FloatingGridsAskForValuesInTheMainGridsNumbering) {
  for (int i = 0; i < 2; ++i) grid->AddColumn(u"More");  // five main columns
  grid->SetFloatingGridLeftWidth(60);
  grid->SetFloatingGridRightWidth(80);
  ui->Settle();
  TifmxStyledGrid& p = Presentation();
  // The left grid's only column is numbered just before the main ones, 0 - 1 = -1. The right
  // grid's comes just after the five main columns, 5 + 0 = 5. One handler can therefore serve all
  // three grids without overlapping numbers.
  EXPECT_EQ(p.FloatingGrid(TiFloatingGridPosition::Left)->Model()->GetValue(0, 4).AsType<String>(), u"-1:4");
  EXPECT_EQ(p.FloatingGrid(TiFloatingGridPosition::Right)->Model()->GetValue(0, 4).AsType<String>(), u"5:4");
  EXPECT_EQ(senders.back(), grid) << "asked of the main grid";
}

TEST_F(TifmxGridTest, ScrollingStaysInStepAndTheShadowsFade) {
  // The cells have at most 400 - 60 - 80 = 260 units between the floating grids. A first column of
  // 300 makes the content wide enough to scroll to the 40 units used below.
  grid->Columns(0)->SetWidth(300);
  grid->SetFloatingGridLeftWidth(60);
  grid->SetFloatingGridRightWidth(80);
  ui->Settle();
  TifmxStyledGrid& p = Presentation();
  TifmxCustomGrid* left = p.FloatingGrid(TiFloatingGridPosition::Left);
  TifmxCustomGrid* right = p.FloatingGrid(TiFloatingGridPosition::Right);
  grid->SetViewportPosition({0, 100});
  EXPECT_EQ(left->ViewportPosition().Y, 100);
  EXPECT_EQ(right->ViewportPosition().Y, 100);
  // The change goes from the left grid to the main one and from there to the right one. All three
  // have to agree at once, without the window being settled, and the grids must not keep setting
  // each other off.
  left->SetViewportPosition({0, 60});
  EXPECT_EQ(grid->ViewportPosition().Y, 60) << "a floating grid moves the main one";
  EXPECT_EQ(right->ViewportPosition().Y, 60);

  struct Case {
    float X, Left;
  };
  // The left shadow grows with the distance scrolled, X / 16, and stops at 1: 8 units give 0.5,
  // while 16 and 40 both give 1.
  for (const Case c : {Case{0, 0}, Case{8, 0.5f}, Case{16, 1}, Case{40, 1}}) {
    SCOPED_TRACE(c.X);
    grid->SetViewportPosition({c.X, 60});
    // A position beyond the scroll range would be clamped, and the opacity would then belong to
    // another X. The test stops here if that happens.
    ASSERT_EQ(grid->ViewportPosition().X, c.X);
    EXPECT_FLOAT_EQ(p.LeftShadowOpacity(), c.Left);
  }
  // The right shadow shows while columns lie under the right grid and fades out over the last
  // 16 units before the content's right end.
  const float maxX = grid->ContentSize().cx - grid->ViewportSize().cx;
  grid->SetViewportPosition({0, 60});
  EXPECT_FLOAT_EQ(p.RightShadowOpacity(), 1);
  grid->SetViewportPosition({maxX, 60});
  EXPECT_LT(p.RightShadowOpacity(), 1);
  // And in pixels: left of the right grid the shadow darkens the cells a little.
  grid->SetViewportPosition({0, 60});
  ui->Settle();
  const fmx::TBitmap frame = Frame();
  const TRectF r = right->AbsoluteRect();
  // Both pixels lie on the same line, 2 and 40 units left of the right grid, so they differ by the
  // shadow and not by row shading. The lowest byte of the colour is blue, which falls as a light
  // ground gets darker.
  const fmx::TAlphaColor shaded = frame.Pixel(int(r.Left) - 2, int(r.Top + r.Height() / 2));
  const fmx::TAlphaColor plain = frame.Pixel(int(r.Left) - 40, int(r.Top + r.Height() / 2));
  EXPECT_LT(shaded & 0xFF, plain & 0xFF);
}

// --- Columns -------------------------------------------------------------------------------------------

TEST_F(TifmxGridTest, IconAndDateColumns) {
  TifmxDateColumn date(nullptr);
  EXPECT_EQ(date.Format(), DisplayDateFormat);
  // The default format is not written to the form's file; only a changed one is. The icon column's
  // scale follows the same rule below.
  EXPECT_FALSE(date.IsFormatStored());
  date.SetFormat(u"yyyy");
  EXPECT_TRUE(date.IsFormatStored());
  // A column class has to be registered under its name so that it can be created from that name,
  // as loading a form does.
  EXPECT_TRUE(fmx::TColumnClasses::Contains(u"TifmxIconColumn"));
  EXPECT_TRUE(fmx::TColumnClasses::Contains(u"TifmxDateColumn"));

  auto* icons = grid->AddColumn<TifmxIconColumn>(u"Icon");
  icons->SetWidth(40);
  EXPECT_EQ(icons->IconColor(), TifmxAppearance::DefaultIconColor());
  EXPECT_EQ(icons->IconScale(), 1);
  EXPECT_FALSE(icons->IsIconScaleStored());
  ui->Settle();
  ASSERT_NE(dynamic_cast<TifmxIconCell*>(icons->CellControl()), nullptr) << "the presentation's icon cell";
  EXPECT_EQ(icons->CellControl(), icons->CellControl()) << "one per column";
  icons->SetIconColor(0xFFFF0000u);
  // This replaces the fixture's handler. The new column has index 3, after the three from the
  // setup, and the other columns are left without values so that nothing else is drawn in them.
  grid->OnGetValue = [](TObject*, int aCol, int aRow, TValue& aValue) {
    if (aCol != 3) return;
    if (aRow == 0) aValue = TValue::From(int(TifmxIconName::Checkmark));
    if (aRow == 1) aValue = TValue::From(u"Warning");
    if (aRow == 2) aValue = TValue::From(u"NoSuchIcon");
    if (aRow == 3) aValue = TValue::From(-1);
  };
  // The grid may hold values it got from the old handler. Without this it would not have to ask
  // the new one.
  grid->ClearCache();
  // Counts the strongly red pixels in a cell of the icon column. Colours are stored as ARGB, so
  // red is taken from bits 16 to 23 and green from bits 8 to 15. The limits accept slightly
  // blended edges and reject the white ground, where green and blue are high.
  auto red = [&](const fmx::TBitmap& aFrame, int aRow) {
    const TRectF cell = grid->CellRect(3, aRow);
    // The viewport's position is subtracted because cell rectangles are in content coordinates,
    // while the frame's pixels are those of the window.
    const TPointF origin = grid->ContentLayout()->LocalToAbsolute(cell.TopLeft() - grid->ViewportPosition());
    int count = 0;
    for (int y = 0; y < int(cell.Height()); ++y)
      for (int x = 0; x < int(cell.Width()); ++x) {
        const fmx::TAlphaColor c = aFrame.Pixel(int(origin.X) + x, int(origin.Y) + y);
        if (((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 120 && (c & 0xFF) < 120) ++count;
      }
    return count;
  };
  const fmx::TBitmap frame = Frame();
  EXPECT_GT(red(frame, 0), 10) << "by ordinal";
  EXPECT_GT(red(frame, 1), 10) << "by name";
  EXPECT_EQ(red(frame, 2), 0) << "an unknown name";
  EXPECT_EQ(red(frame, 3), 0) << "a negative ordinal";
  // Scaled down, the icon takes fewer pixels.
  icons->SetIconScale(0.5f);
  EXPECT_TRUE(icons->IsIconScaleStored());
  EXPECT_LT(red(Frame(), 0), red(frame, 0));

  // An icon cell needs a grid's presentation as its owner.
  EXPECT_THROW(Create<TifmxIconCell>(form, icons), EInvalidCast);
}

// --- Accessibility -----------------------------------------------------------------------------------

TEST_F(TifmxGridTest, EveryCellIsAVirtualTextElement) {
  grid->SetRowCount(4);
  ui->Settle();
  // Four rows of three columns give twelve cells, counted row by row. Index 7 is row 7 / 3 = 2 and
  // column 7 % 3 = 1. The automation name puts the column first, hence "gridData_cell_1_2".
  ASSERT_EQ(grid->GetAccessibleChildCount(), 12);
  IPtr<IifmxAccessibleControl> cell = grid->GetAccessibleChild(7);
  ASSERT_TRUE(cell);
  auto* virtualCell = dynamic_cast<TifmxAccessibleVirtualGridCell*>(cell.get());
  ASSERT_NE(virtualCell, nullptr);
  EXPECT_EQ(virtualCell->Row(), 2);
  EXPECT_EQ(virtualCell->Col(), 1);
  EXPECT_EQ(cell->GetAutomationName(), u"gridData_cell_1_2");
  EXPECT_EQ(cell->GetControlType(), TifmxAccessibleControlType::StaticText);
  EXPECT_EQ(cell->GetParent(), AccessibleControlOf(grid));
  EXPECT_EQ(grid->IndexOfAccessibleChild(cell), 7);
  // The grid's own element is not one of its cells, so it has no index. An index past the last
  // cell, such as 12, gives null.
  EXPECT_EQ(grid->IndexOfAccessibleChild(AccessibleControlOf(grid)), -1);
  EXPECT_EQ(grid->GetAccessibleChild(12), nullptr);
  IPtr<IifmxHasAccessibleText> text;
  ASSERT_TRUE(Supports<IifmxHasAccessibleText>(cell.get(), text));
  EXPECT_EQ(text->GetAccessibleText(), u"1:2");
  // One identity per cell, the same for every element of that cell.
  std::vector<TifmxAccessibilityID> ids;
  // Each identity is read from a newly fetched element. It must come from the cell and not from
  // the element's address, since a client may fetch the same cell many times.
  for (int i = 0; i < 12; ++i) ids.push_back(grid->GetAccessibleChild(i)->GetUniqueID());
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
  EXPECT_EQ(grid->GetAccessibleChild(7)->GetUniqueID(), cell->GetUniqueID());
  // The cell's rectangle on the screen.
  const TRectF bounds = cell->GetScreenBounds();
  const TRectF local = grid->CellRect(1, 2);
  EXPECT_EQ(bounds.Width(), local.Width());
  EXPECT_EQ(bounds.Height(), local.Height());
  // The corner goes from content to window to screen coordinates. The grid is not scrolled, so no
  // offset is subtracted.
  EXPECT_EQ(bounds.TopLeft(), form->ClientToScreen(grid->ContentLayout()->LocalToAbsolute(local.TopLeft())));
  // Once the grid is gone the element says so and is nameless.
  grid->Free();
  grid = nullptr;
  EXPECT_FALSE(cell->GetIsAlive());
  EXPECT_EQ(cell->GetAutomationName(), u"");
  EXPECT_EQ(text->GetAccessibleText(), u"");
}

// --- The look -----------------------------------------------------------------------------------------

TEST_F(TifmxGridTest, TheFocusAndTheSelectionFollowTheScheme) {
  EXPECT_EQ(grid->Options(), TifmxDefaultGridOptions);
  grid->SetFocus();
  grid->SelectCell(0, 1);
  ui->Settle();
  fmx::TRectangle* focus = grid->Focus();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus->Visible());
  EXPECT_EQ(focus->Fill().Color(), TifmxAppearance::SelectionBackgroundColor() | 0xFF000000u) << "opaque";
  // The focus rectangle is hidden by taking away its brush; the object itself stays.
  grid->SetShowFocus(false);
  EXPECT_EQ(focus->Fill().Kind(), fmx::TBrushKind::None);
  grid->SetShowFocus(true);

  // A copy of the current colours is changed in one entry and put in place as a whole. Controls
  // take up the new colours through queued calls, so the queue is run before anything is read.
  TiAppearanceColors scheme = CurrentAppearanceColors();
  scheme[0] = 0xFF00AA00u;
  ReplaceAppearanceColors(scheme);
  RunQueued();
  ui->Settle();
  // Applying the new scheme may rebuild the style's objects, so the rectangle is fetched again and
  // the old pointer is not used.
  focus = grid->Focus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->Fill().Color(), 0xFF00AA00u);
  auto* selection = Presentation().FindStyleResource<fmx::TRectangle>(u"selection");
  ASSERT_NE(selection, nullptr);
  // The selection has the same red, green and blue as the focus, but an alpha of 0x66, which is
  // 102 of 255 or 40 percent, so the cells' contents show through.
  EXPECT_EQ(selection->Fill().Color(), 0x6600AA00u);
}

TEST_F(TifmxGridTest, ASmallGridWithHeaderSelectionAndFooterInPixels) {
  grid->SetRowCount(5);
  grid->OnGetFooterText() = [](TObject*, int aIndex) { return aIndex == 0 ? String(u"5 rows") : String(); };
  grid->InvalidateFooterText();
  grid->SelectCell(0, 2);
  grid->SetFocus();
  ui->Settle();
  const fmx::TBitmap frame = Frame();
  // Counts the pixels whose blue and green are both below 110. Dark text passes and a light ground
  // does not; red is not looked at.
  auto dark = [&](const TRectF& aRect) {
    int count = 0;
    for (int y = int(aRect.Top); y < int(aRect.Bottom); ++y)
      for (int x = int(aRect.Left); x < int(aRect.Right); ++x)
        if ((frame.Pixel(x, y) & 0xFF) < 110 && ((frame.Pixel(x, y) >> 8) & 0xFF) < 110) ++count;
    return count;
  };
  const std::vector<TifmxGridHeaderItem*> items = ItemsOf(Header());
  EXPECT_GT(dark(items[0]->AbsoluteRect()), 15) << "a bold caption";
  EXPECT_GT(dark(ItemsOf(*grid->Footer())[0]->AbsoluteRect()), 15) << "the footer's text";
  EXPECT_EQ(dark(ItemsOf(*grid->Footer())[1]->AbsoluteRect()), 0) << "an empty footer text";
  // The focused cell stands out in the selection colour; an alternate row is shaded.
  auto at = [&](int aCol, int aRow, float aDx) {
    const TRectF cell = grid->CellRect(aCol, aRow);
    // The point lies 3 units below the cell's top and, in the calls below, 90 units from its left
    // edge. That is past the short left-aligned values, so the cell's ground is sampled and not
    // its text.
    return grid->ContentLayout()->LocalToAbsolute(TPointF{cell.Left + aDx, cell.Top + 3} - grid->ViewportPosition());
  };
  const TPointF focused = at(0, 2, 90);
  const fmx::TAlphaColor focusPixel = frame.Pixel(int(focused.X), int(focused.Y));
  // A white or grey ground has equal red and blue, so more blue than red can come only from the
  // selection colour.
  EXPECT_GT(focusPixel & 0xFF, (focusPixel >> 16) & 0xFF) << "blue";
  const TPointF plain = at(0, 0, 90), alternate = at(0, 1, 90);
  EXPECT_NE(frame.Pixel(int(plain.X), int(plain.Y)), frame.Pixel(int(alternate.X), int(alternate.Y)));
  // Every value shows in its cell.
  for (int row = 0; row < 5; ++row) {
    const TRectF cell = grid->CellRect(2, row);
    const TPointF topLeft = grid->ContentLayout()->LocalToAbsolute(cell.TopLeft() - grid->ViewportPosition());
    EXPECT_GT(dark({topLeft.X, topLeft.Y, topLeft.X + cell.Width(), topLeft.Y + cell.Height()}), 5) << row;
  }
}

// --- The enumerable data link ---------------------------------------------------------------------------

TEST(TiEnumerableDataLinkTest, WalksEveryRecordAndPutsTheCursorBack) {
  // The dataset, the source and the link are declared in this order so that they are destroyed in
  // reverse, each before the one it refers to.
  TMemDataSet data;
  data.FieldDefs().Add(u"N", ftInteger);
  data.Open();
  for (int i = 0; i < 3; ++i) data.AddRow({Variant(i * 10)});
  TDataSource source;
  source.SetDataSet(&data);
  TiEnumerableDataLink link(&source);
  EXPECT_EQ(link.RecordCount(), 3);
  data.SetRecNo(2);
  std::vector<int> records, values;
  {
    // The walk moves the dataset's own cursor, which is why the field read in the loop gives each
    // record's value. The block destroys the enumerator before the cursor's place is checked.
    std::unique_ptr<TEnumerator<int>> walk = link.GetEnumerator();
    for (int record : *walk) {
      records.push_back(record);
      values.push_back(data.FieldByName(u"N").AsInteger());
    }
  }
  // The walk numbers records from 0, while RecNo counts from 1. RecNo 2 is therefore the record
  // that the walk calls 1.
  EXPECT_EQ(records, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(values, (std::vector<int>{0, 10, 20}));
  EXPECT_EQ(data.RecNo(), 2) << "where it was before the walk";

  // A walk after an edit reads the edited value; the count follows inserts and deletes.
  data.SetRecNo(2);
  // The second record changes from 10 to 11. The same link is used for the next walk, so it must
  // read the dataset again and keep no values from the first one.
  data.Edit();
  data.FieldByName(u"N").SetAsInteger(11);
  data.Post();
  values.clear();
  {
    std::unique_ptr<TEnumerator<int>> again = link.GetEnumerator();
    while (again->MoveNext()) values.push_back(data.FieldByName(u"N").AsInteger());
  }
  EXPECT_EQ(values, (std::vector<int>{0, 11, 20}));
  data.Append();
  data.FieldByName(u"N").SetAsInteger(30);
  data.Post();
  EXPECT_EQ(link.RecordCount(), 4);
  data.First();
  // After a deletion the cursor stands on the record that followed, so the second call removes
  // another one: 4 - 2 = 2.
  data.Delete();
  data.Delete();
  EXPECT_EQ(link.RecordCount(), 2);
  data.Close();
  // A closed dataset counts as empty and does not raise an error. A walk over it can still be
  // created and ends at its first step.
  EXPECT_EQ(link.RecordCount(), 0);
  std::unique_ptr<TEnumerator<int>> empty = link.GetEnumerator();
  EXPECT_FALSE(empty->MoveNext());
}

}  // namespace
}  // namespace fmxbase::test
