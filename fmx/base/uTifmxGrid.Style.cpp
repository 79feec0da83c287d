/*
 * Builds the grid's default look and runs its presentation, which can place a floating grid at
 * either side of the main one. Model calls arrive through the delegate methods, and messages
 * through ReceiveMessage. Floating grids are made on demand, take their values from the model's
 * events and follow the main grid's vertical scroll, with FSyncingScroll stopping the echo. They
 * outlive a change of look: ApplyStyle finds the new layouts and PlaceFloatingGrid moves the grids
 * into them. DoRealign fits bars, layouts and footer to the current sizes.
 */
#include "fmx/base/uTifmxGrid.Style.h"

#include <algorithm>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxGrid.Columns.h"
#include "fmx/base/uTifmxShape.h"
#include "platform/fmx/controls/FmxScrollBar.h"
#include "platform/rtl/SysScope.h"

using fmx::TAlignLayout;
using fmx::TControl;

namespace {

// A floating grid lives in a layout of its presentation's look but belongs to the presentation:
// a look that goes lets it go rather than freeing it.
class TifmxFloatingGrid final : public TifmxGrid {
 public:
  using TifmxGrid::TifmxGrid;

 protected:
  bool FreedWithParent() const override { return false; }
};

// aThickness is the width of a vertical bar or the height of a horizontal one; the other measure
// is not set here.
fmx::TScrollBar* AddGridScrollBar(TComponent* aOwner, fmx::TFmxObject* aParent, const String& aName, bool aVertical,
                                  float aThickness, TAlignLayout aAlign) {
  auto* bar = fmx::AddStylePart<fmx::TScrollBar>(aOwner, aParent, aName, aAlign);
  bar->SetHitTest(true);
  if (aVertical) bar->SetOrientation(fmx::TOrientation::Vertical);
  if (aVertical)
    bar->SetWidth(aThickness);
  else
    bar->SetHeight(aThickness);
  bar->SetSmallChange(0);
  bar->SetVisible(false);
  return bar;
}

TifmxGridHeader* AddGridHeader(TComponent* aOwner, fmx::TFmxObject* aParent, const String& aName, TAlignLayout aAlign) {
  auto* header = fmx::AddStylePart<TifmxGridHeader>(aOwner, aParent, aName, aAlign);
  header->SetHitTest(true);
  header->SetHeight(40);
  return header;
}

}  // namespace

// The part names are a contract: ApplyStyle looks up "floatingleft" and "floatingright" by them.
// Header, footer and content share the inner "center" layout, while the floating layouts and the
// large scroll bars hang on the root, beside the background.
fmx::TFmxObject* MakeTifmxGridStyle(TComponent* aOwner) {
  auto* root = Create<fmx::TLayout>(aOwner);
  root->SetStyleName(u"ifmxgridstyle");
  root->SetSize({200, 100});
  auto brush = [&](const String& aName, fmx::TAlphaColor aColor) {
    fmx::AddStylePart<fmx::TBrushObject>(aOwner, root, aName)->Brush().SetColor(aColor);
  };
  // Colours are alpha first: 0x11 is 17 of 255, so alternate rows are darkened by about 7 percent
  // and what lies behind them still shows.
  brush(u"AlternatingRowBackground", 0x11000000u);
  brush(u"EditorBackground", 0xFFFFFFFFu);
  brush(u"EditorLineFill", 0xFF2A96FFu);
  brush(u"linefill", 0xF0FFFFFFu);

  auto* background = fmx::AddStylePart<TifmxRectangle>(aOwner, root, u"background", TAlignLayout::Client);
  background->SetAppearance(TifmxShapeAppearance::EditSectionBackground);
  auto* center = fmx::AddStylePart<fmx::TLayout>(aOwner, background, u"center", TAlignLayout::Client);
  AddGridHeader(aOwner, center, u"header", TAlignLayout::Top);
  TifmxGridHeader* footer = AddGridHeader(aOwner, center, u"footer", TAlignLayout::Bottom);
  // The footer's order and widths are copied from the header, so the user may change neither
  // there.
  footer->SetDragReorder(false);
  footer->SetSizing(false);
  auto* content = fmx::AddStylePart<fmx::TLayout>(aOwner, center, u"content", TAlignLayout::Client);
  // Cuts off rows and cells that are scrolled partly out of the content area.
  content->SetClipChildren(true);
  auto* selection = fmx::AddStylePart<fmx::TRectangle>(aOwner, content, u"selection");
  selection->Fill().SetColor(0x7F2A96FFu);
  selection->Stroke().SetKind(fmx::TBrushKind::None);
  selection->SetVisible(false);
  auto* focus = fmx::AddStylePart<fmx::TRectangle>(aOwner, content, u"focus");
  focus->Fill().SetColor(0xFF2A96FFu);
  focus->Stroke().SetKind(fmx::TBrushKind::None);
  focus->Margins().SetRect({0, 1, 0, 1});
  focus->SetVisible(false);

  AddGridScrollBar(aOwner, root, u"vscrollbar", true, 16, TAlignLayout::MostRight);
  AddGridScrollBar(aOwner, root, u"hscrollbar", false, 16, TAlignLayout::MostBottom);
  // The small bars, 8 units thick against 16, wait in a hidden layout and have no alignment.
  auto* small = fmx::AddStylePart<fmx::TLayout>(aOwner, root);
  small->SetVisible(false);
  AddGridScrollBar(aOwner, small, u"vsmallscrollbar", true, 8, TAlignLayout::None);
  AddGridScrollBar(aOwner, small, u"hsmallscrollbar", false, 8, TAlignLayout::None);
  for (const auto& [name, align] :
       {std::pair{u"floatingleft", TAlignLayout::Left}, {u"floatingright", TAlignLayout::Right}}) {
    auto* layout = fmx::AddStylePart<fmx::TLayout>(aOwner, root, name, align);
    // A starting width; PlaceFloatingGrid sets the real width and visibility.
    layout->SetWidth(100);
    layout->SetVisible(false);
  }
  return root;
}

// --- TifmxStyledGrid -----------------------------------------------------------------------------------

TifmxStyledGrid::TifmxStyledGrid(fmx::TPresentedControl* aControl, fmx::TDataModel* aModel)
    : fmx::TStyledGrid(aControl, aModel) {}

// The floating grids are not freed with the layouts they sit in, so they are freed here. One that
// is already being destroyed is skipped, as freeing it again would destroy it twice.
TifmxStyledGrid::~TifmxStyledGrid() {
  for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
    if (grid && !Dying(grid)) grid->Free();
}

TifmxCustomGrid* TifmxStyledGrid::FloatingGrid(TiFloatingGridPosition aPos) const {
  return (aPos == TiFloatingGridPosition::Left ? FFloatingGridLeft : FFloatingGridRight).Get();
}

TControl* TifmxStyledGrid::FloatingLayout(TiFloatingGridPosition aPos) const {
  return (aPos == TiFloatingGridPosition::Left ? FFloatingLayoutLeft : FFloatingLayoutRight).Get();
}

TifmxStyledGrid::TCellControlMaker TifmxStyledGrid::CellControlClass(fmx::TColumn& aColumn) {
  // The cast inside the maker relies on this test, so the maker must be called with an icon
  // column. The presentation passed as owner is the styled grid that TifmxIconCell insists on.
  if (dynamic_cast<TifmxIconColumn*>(&aColumn))
    return [](fmx::TStyledGrid& aOwner, fmx::TColumn& aIconColumn) -> TControl* {
      return Create<TifmxIconCell>(&aOwner, static_cast<TifmxIconColumn*>(&aIconColumn));
    };
  return fmx::TStyledGrid::CellControlClass(aColumn);
}

void TifmxStyledGrid::ApplyStyle() {
  // The inherited call comes first, because the parts looked up below must exist by then.
  fmx::TStyledGrid::ApplyStyle();
  if (TifmxCustomGrid* grid = MainGrid()) grid->ApplyGridStyle(*this);
  FFloatingLayoutLeft = FindStyleResource<TControl>(u"floatingleft");
  FFloatingLayoutRight = FindStyleResource<TControl>(u"floatingright");
  // Floating grids made before there was a look, or kept from the last one, get their parent here.
  PlaceFloatingGrid(TiFloatingGridPosition::Left);
  PlaceFloatingGrid(TiFloatingGridPosition::Right);
  ResetCellLayoutCache();
  InvalidateContentSize();
  // Set last: until then a scroll message does not touch the floating grids.
  FStylesApplied = true;
}

// Undoes ApplyStyle with the flag first, then drops the layouts before the inherited call takes
// the look away. The floating grids stay alive for the next look.
void TifmxStyledGrid::FreeStyle() {
  FStylesApplied = false;
  if (TifmxCustomGrid* grid = MainGrid()) grid->FreeGridStyle();
  FFloatingLayoutLeft.Reset();
  FFloatingLayoutRight.Reset();
  fmx::TStyledGrid::FreeStyle();
}

void TifmxStyledGrid::PlaceFloatingGrid(TiFloatingGridPosition aPos) {
  TControl* layout = FloatingLayout(aPos);
  // Without a look there is nothing to place; the show flag is kept, and ApplyStyle calls again
  // when the layouts exist.
  if (!layout) return;
  const bool shown = aPos == TiFloatingGridPosition::Left ? FShowFloatingLeft : FShowFloatingRight;
  layout->SetVisible(shown);
  TifmxCustomGrid* grid = FloatingGrid(aPos);
  if (!grid) return;
  // The layout is made as wide as its grid; for the right one, DoRealign may widen it afterwards.
  layout->SetWidth(grid->Width());
  if (grid->Parent() != layout) grid->SetParent(layout);
}

void TifmxStyledGrid::SyncOptions(TifmxCustomGrid& aGrid) {
  const TifmxGridModel* model = Model();
  if (!model) return;
  aGrid.SetDefaultDrawing(model->DefaultDrawing());
  // Resizing and moving are taken out because a floating grid has one column whose width
  // SetFloatingGridWidth dictates.
  aGrid.SetOptions(model->Options().Exclude(fmx::TGridOption::ColumnResize).Exclude(fmx::TGridOption::ColumnMove));
}

// Makes the grid without a parent; PlaceFloatingGrid gives it one. The handlers capture this
// presentation directly, which holds because its destructor frees the grid.
TifmxCustomGrid* TifmxStyledGrid::MakeFloatingGrid(TiFloatingGridPosition aPos) {
  auto* grid = Create<TifmxFloatingGrid>(this);
  grid->SetStored(false);
  grid->SetShowScrollBars(false);
  // The grid offers no scrolling of its own; ReceiveMessage sets its position from the main grid.
  grid->SetEnabledScroll(false);
  grid->SetAlign(TAlignLayout::Left);
  grid->OnViewportPositionChange = [this, grid](TObject*, const fmx::TPointF&, const fmx::TPointF&, bool) {
    FloatingGridScrolled(*grid);
  };
  // A floating grid never selects: the main grid's selection is the one.
  grid->OnSelectCell = [](TObject*, int, int, bool& aCanSelect) { aCanSelect = false; };
  grid->OnGetValue = [this](TObject* aSender, int aCol, int aRow, TValue& aValue) {
    FloatingGridGetValue(aSender, aCol, aRow, aValue);
  };
  // The model's drawing event gets the sender as it comes, whereas FloatingGridGetValue replaces
  // it with the main grid. The event is looked up at each cell, so a handler assigned later takes
  // effect too.
  grid->OnDrawColumnCell = [this](TObject* aSender, fmx::TCanvas& aCanvas, fmx::TColumn& aColumn,
                                  const fmx::TRectF& aBounds, int aRow, const TValue& aValue,
                                  fmx::TGridDrawStates aState) {
    if (TifmxGridModel* model = Model(); model && model->OnDrawColumnCell)
      model->OnDrawColumnCell(aSender, aCanvas, aColumn, aBounds, aRow, aValue, aState);
  };
  // The single column that SetFloatingGridWidth addresses as Columns(0).
  grid->AddColumn<fmx::TStringColumn>();
  (aPos == TiFloatingGridPosition::Left ? FFloatingGridLeft : FFloatingGridRight) = grid;
  SyncOptions(*grid);
  // Settings and rows that the model had before this grid existed are fetched now; later changes
  // arrive through the delegate methods.
  if (const TifmxGridModel* model = Model()) {
    grid->TextSettings().Assign(model->TextSettings());
    grid->SetRowCount(model->RowCount());
  }
  return grid;
}

void TifmxStyledGrid::SetFloatingGridWidth(TiFloatingGridPosition aPos, float aWidth) {
  // Only a width above 0 shows the grid: a NaN fails the comparison and hides it.
  const bool show = aWidth > 0;
  (aPos == TiFloatingGridPosition::Left ? FShowFloatingLeft : FShowFloatingRight) = show;
  TifmxCustomGrid* grid = FloatingGrid(aPos);
  if (!show) {
    // Freeing empties the weak reference, so PlaceFloatingGrid below finds no grid and merely
    // hides the layout.
    if (grid) grid->Free();
  } else {
    if (!grid) grid = MakeFloatingGrid(aPos);
    // Column, grid and layout get the same width: 120 here gives a column of 120 in a grid of 120,
    // and PlaceFloatingGrid passes 120 to the layout.
    grid->Columns(0)->SetWidth(aWidth);
    grid->SetWidth(aWidth);
  }
  PlaceFloatingGrid(aPos);
  Realign();
}

void TifmxStyledGrid::ClearFloatingGridCaches() {
  for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
    if (grid) grid->ClearCache();
}

void TifmxStyledGrid::FloatingGridRowCountChanged(int aNewCount) {
  for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
    if (grid) grid->SetRowCount(aNewCount);
}

void TifmxStyledGrid::FloatingGridTextSettingsChanged() {
  const TifmxGridModel* model = Model();
  for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
    if (grid && model) grid->TextSettings().Assign(model->TextSettings());
}

fmx::TColumn* TifmxStyledGrid::GetFloatingGridColumns(int aIndex, TiFloatingGridPosition aPos) {
  TifmxCustomGrid* grid = FloatingGrid(aPos);
  return grid ? grid->Columns(aIndex) : nullptr;
}

void TifmxStyledGrid::FloatingGridGetValue(TObject* aSender, int aCol, int aRow, TValue& aValue) {
  TifmxGridModel* model = Model();
  TifmxCustomGrid* main = MainGrid();
  // Without a handler aValue stays as it came. With five columns in the main grid, column 0 of the
  // right grid is asked for as column 5.
  if (!model || !main || !model->OnGetValue) return;
  // In the main grid's numbering: the left grid's columns before the main grid's first (its one
  // column is -1), the right grid's after its last.
  if (TifmxCustomGrid* left = FFloatingGridLeft.Get(); left && aSender == left)
    model->OnGetValue(main, aCol - left->ColumnCount(), aRow, aValue);
  else if (TifmxCustomGrid* right = FFloatingGridRight.Get(); right && aSender == right)
    model->OnGetValue(main, aCol + main->ColumnCount(), aRow, aValue);
}

void TifmxStyledGrid::FloatingGridScrolled(TifmxCustomGrid& aGrid) {
  TifmxCustomGrid* main = MainGrid();
  // While the main grid is passing its position on, the floating grids' answers are ignored;
  // otherwise the two would keep setting each other.
  if (!main || FSyncingScroll) return;
  const float y = aGrid.ViewportPosition().Y;
  // Only the vertical position is carried over; the main grid keeps its sideways scroll.
  if (y != main->ViewportPosition().Y) main->SetViewportPosition({main->ViewportPosition().X, y});
}

// The width taken by the left layout, if shown, and the visible columns together, measured from
// the header's items. Without a header it is the left layout alone.
float TifmxStyledGrid::VisibleColumnExtent() const {
  const TControl* left = FFloatingLayoutLeft.Get();
  float extent = left && left->Visible() ? left->Width() : 0;
  const fmx::THeader* header = Header();
  if (!header) return extent;
  const fmx::THeaderItem* first = nullptr;
  const fmx::THeaderItem* last = nullptr;
  for (const fmx::THeaderItem* item : header->Items())
    if (item->Visible() && dynamic_cast<const fmx::TGridHeaderItem*>(item)) {
      if (!first) first = item;
      last = item;
    }
  // A difference of positions, so a shift common to all items cancels out: first at -50, last at
  // 150 and 100 wide gives 300, the same as with 0 and 200. A left layout of 80 makes it 380.
  if (first && last) extent += last->Position().X() + last->Width() - first->Position().X();
  return extent;
}

float TifmxStyledGrid::RightShadowLeft() const {
  const TifmxCustomGrid* right = FFloatingGridRight.Get();
  // Where the right floating grid begins when it stands against the scroll bar: 800 wide, a bar of
  // 16 and a grid of 120 give 664.
  return Width() - VScrollBarWidth() - (right ? right->Width() : 0);
}

float TifmxStyledGrid::LeftShadowOpacity() const {
  const TifmxCustomGrid* main = MainGrid();
  const float x = main ? main->ViewportPosition().X : 0;
  // Rises with the sideways scroll: 0 when unscrolled, a quarter at a quarter of ShadowFade, and 1
  // from ShadowFade on. So the shadow shows only when columns have slid under the left grid.
  return 1 - std::max((ShadowFade - x) / ShadowFade, 0.0f);
}

float TifmxStyledGrid::RightShadowOpacity() const {
  const TifmxCustomGrid* main = MainGrid();
  const float x = main ? main->ViewportPosition().X : 0;
  // The last column ends at the extent minus x, so b is 0 when it just touches the right grid and
  // negative while part of it is hidden. With 664 and an extent of 900, that happens at x = 236.
  const float b = x + RightShadowLeft() - VisibleColumnExtent();
  // Fades out as the end comes near: b of -ShadowFade or less gives 1, half of that gives 0.5, and
  // 0 or more gives 0.
  return 1 - std::max(std::min((b + ShadowFade) / ShadowFade, 1.0f), 0.0f);
}

void TifmxStyledGrid::DrawFloatingGridShadows(fmx::TCanvas& aCanvas) {
  const TifmxCustomGrid* left = FFloatingGridLeft.Get();
  const TifmxCustomGrid* right = FFloatingGridRight.Get();
  if (!left && !right) return;
  // The shadows stop above the horizontal scroll bar, as the floating grids do.
  const float height = Height() - HScrollBarHeight();
  const std::unique_ptr<fmx::TCanvasSaveState> state = aCanvas.SaveState();
  fmx::TGradient gradient;
  // Runs from the shadow colour to fully transparent. The start and stop positions below put the
  // dark end at the floating grid's edge on either side, hence the mirrored values for the right
  // one.
  gradient.Points = {{TifmxAppearance::GridInteriorShadowColor(), 0}, {0, 1}};
  aCanvas.Fill().SetKind(fmx::TBrushKind::Gradient);
  if (left) {
    gradient.StartPosition = {0, 0};
    gradient.StopPosition = {1, 0};
    aCanvas.Fill().SetGradient(gradient);
    const float x = left->Width();
    aCanvas.FillRect({x, 0, x + ShadowWidth, height}, 0, 0, fmx::AllCorners, LeftShadowOpacity());
  }
  if (right) {
    gradient.StartPosition = {1, 0};
    gradient.StopPosition = {0, 0};
    aCanvas.Fill().SetGradient(gradient);
    const float r = RightShadowLeft();
    aCanvas.FillRect({r - ShadowWidth, 0, r, height}, 0, 0, fmx::AllCorners, RightShadowOpacity());
  }
  aCanvas.RestoreState(*state);
}

void TifmxStyledGrid::DoRealign() {
  fmx::TStyledGrid::DoRealign();
  // During destruction the model, layouts and grids below are left alone.
  if (Dying(this)) return;
  if (TifmxGridModel* model = Model()) {
    model->SetScrollBarHorizontalHeight(HScrollBarHeight());
    model->SetScrollBarVerticalWidth(VScrollBarWidth());
  }
  // The floating grids end where the main grid's rows do, above its horizontal bar, so that the
  // same scroll shows the same rows in all three.
  for (TControl* layout : {FFloatingLayoutLeft.Get(), FFloatingLayoutRight.Get()})
    if (layout) layout->Margins().SetBottom(HScrollBarHeight());
  // Fills the room left beside a narrow set of columns: 1000 wide, a bar of 16 and an extent of
  // 700 give 284, and the grid, aligned left in it, stands right after the last column. With an
  // extent of 1300 the remainder is negative, so the grid's own width counts.
  if (TControl* layout = FFloatingLayoutRight.Get(); layout && FFloatingGridRight.Get())
    layout->SetWidth(std::max(FFloatingGridRight.Get()->Width(), Width() - VScrollBarWidth() - VisibleColumnExtent()));
  for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
    if (grid) grid->Realign();
  // Placed last, after the inherited alignment and the floating layouts have their sizes.
  if (TifmxCustomGrid* main = MainGrid()) main->PlaceFooter(*this);
}

// Cases that return have called the inherited handler themselves, because their own work needs its
// result. Those that break reach it at the end, so it runs once for each message.
void TifmxStyledGrid::ReceiveMessage(fmx::TMessageID id, std::any& value) {
  switch (id) {
    case fmx::MM_GRID_OPTIONS_CHANGED:
      for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
        if (grid) SyncOptions(*grid);
      break;
    case fmx::MM_VIEWPORT_POSITION_CHANGED: {
      fmx::TStyledGrid::ReceiveMessage(id, value);
      TifmxCustomGrid* main = MainGrid();
      if (!main || !FStylesApplied) return;
      // Holds for the rest of this case, covering the position changes that the loop sets off in
      // the floating grids.
      const TValueScope<bool> syncing(FSyncingScroll, true);
      for (TifmxCustomGrid* grid : {FFloatingGridLeft.Get(), FFloatingGridRight.Get()})
        if (grid && grid->ViewportPosition().Y != main->ViewportPosition().Y)
          grid->SetViewportPosition({grid->ViewportPosition().X, main->ViewportPosition().Y});
      // The shadows' opacity depends on the sideways position, so a repaint is needed even when no
      // floating grid moved.
      Repaint();
      return;
    }
    case fmx::MM_CONTENT_SIZE_CHANGED:
    case fmx::MM_GRID_ROWCOUNT_CHANGED:
    case fmx::MM_GRID_ROW_HEIGHT_CHANGED:
      // Handled first, so that the footer is placed by the new content size, row count or row
      // height.
      fmx::TStyledGrid::ReceiveMessage(id, value);
      if (TifmxCustomGrid* main = MainGrid()) main->PlaceFooter(*this);
      return;
    default:
      break;
  }
  fmx::TStyledGrid::ReceiveMessage(id, value);
}
