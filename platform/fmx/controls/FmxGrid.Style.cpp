// The grid's styled presentation and its default look.
#include "platform/fmx/controls/FmxGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

constexpr TAlphaColor GridFrameColor = 0xFFABADB3u;
constexpr TAlphaColor GridSelectionColor = 0x7F2A96FFu;
constexpr TAlphaColor GridFocusColor = 0xFF0078D7u;
// The room a row keeps above and below its text.
constexpr float GridRowTextPadding = 8;

TStyledPresentation* MakeStyledGrid(TPresentedControl& control, TDataModel& model) {
  return Create<TStyledGrid>(&control, &model);
}

// Calls each(index, column, x) for the visible columns from left to right, with x in content
// coordinates before scrolling. A hidden column takes no room but keeps its index: widths 50,
// hidden 30 and 70 give column 0 at x 0 and column 2 at x 50.
template <class F>
void ForVisibleColumns(const TCustomGrid& grid, F&& each) {
  float x = 0;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    TColumn* column = grid.Columns(i);
    if (!column->Visible()) continue;
    each(i, *column, x);
    x += column->Width();
  }
}

}  // namespace

// ApplyStyle and ViewportHost look up the header, content, selection, focus and brush parts by
// these names, so a name changed here must change there too.
TFmxObject* BuildGridStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  root->Padding().SetRect({1, 1, 1, 1});
  auto* background = AddStylePart<TRectangle>(owner, root, u"background", TAlignLayout::Contents);
  background->Fill().SetColor(0xFFFFFFFFu);
  background->Stroke().SetColor(GridFrameColor);
  auto* alternating = AddStylePart<TBrushObject>(owner, root, u"AlternatingRowBackground");
  alternating->Brush().SetColor(0x11000000u);
  auto* lines = AddStylePart<TBrushObject>(owner, root, u"linefill");
  lines->Brush().SetColor(0xFFE3E3E3u);
  // The bars first: the header and the cells take what they leave.
  auto* vbar = AddStylePart<TScrollBar>(owner, root, u"vscrollbar", TAlignLayout::MostRight);
  vbar->SetHitTest(true);
  vbar->SetOrientation(TOrientation::Vertical);
  vbar->SetWidth(TScrollBar::DefaultThickness);
  vbar->SetVisible(false);
  auto* hbar = AddStylePart<TScrollBar>(owner, root, u"hscrollbar", TAlignLayout::MostBottom);
  hbar->SetHitTest(true);
  hbar->SetHeight(TScrollBar::DefaultThickness);
  hbar->SetVisible(false);
  auto* header = AddStylePart<THeader>(owner, root, u"header", TAlignLayout::Top);
  header->SetHitTest(true);
  header->SetHeight(THeaderItem::DefaultHeight);
  auto* content = AddStylePart<TLayout>(owner, root, u"content", TAlignLayout::Client);
  content->SetClipChildren(true);
  auto* selection = AddStylePart<TRectangle>(owner, content, u"selection");
  selection->Fill().SetColor(GridSelectionColor);
  selection->Stroke().SetKind(TBrushKind::None);
  selection->SetVisible(false);
  auto* focus = AddStylePart<TRectangle>(owner, content, u"focus");
  focus->Fill().SetKind(TBrushKind::None);
  focus->Stroke().SetColor(GridFocusColor);
  focus->SetVisible(false);
  return root;
}

// Runs from the grid's constructor, so the static flag makes later grids return at once. Names
// registered earlier by other code are kept, because Contains is asked before Register.
void RegisterGrid() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterPresentedScrollBox();
  RegisterHeaderStyles();
  for (const char16_t* name : {u"Grid-Styled", u"CustomGrid-Styled"})
    if (!TPresentationProxyFactory::Contains(name)) TPresentationProxyFactory::Register(name, MakeStyledGrid);
  if (!TDefaultStyles::Contains(u"gridstyle")) TDefaultStyles::Register(u"gridstyle", BuildGridStyle);
}

// --- The layers the cells are drawn on --------------------------------------------------------------

// Under the selection: the rows' backgrounds and the lines.
class TStyledGrid::TRowsLayer : public TControl {
 public:
  TRowsLayer(TComponent* owner, TStyledGrid& grid) : TControl(owner), fGrid(grid) {
    SetHitTest(false);
    SetStored(false);
    SetLocked(true);
  }

 protected:
  void Paint() override {
    if (TCanvas* canvas = Canvas()) fGrid.PaintRows(*canvas, LocalRect());
  }

 private:
  TStyledGrid& fGrid;
};

// Over the selection, in the viewport: the cells' values.
class TStyledGrid::TCellsLayer : public TControl {
 public:
  TCellsLayer(TComponent* owner, TStyledGrid& grid) : TControl(owner), fGrid(grid) {
    SetHitTest(false);
    SetStored(false);
    SetLocked(true);
    SetAlign(TAlignLayout::Contents);
  }

 protected:
  void Paint() override {
    if (TCanvas* canvas = Canvas()) fGrid.PaintCells(*canvas, LocalRect());
  }

 private:
  TStyledGrid& fGrid;
};

// --- TStyledGrid -------------------------------------------------------------------------------------

TStyledGrid::TStyledGrid(TPresentedControl* control, TDataModel* model) : TStyledCustomScrollBox(control, model) {}

// The cell controls go while the map and this presentation are still whole, before the base
// destructor runs.
TStyledGrid::~TStyledGrid() { ForgetCellControls(); }

TCustomGrid* TStyledGrid::Grid() const { return dynamic_cast<TCustomGrid*>(PresentedControl()); }

TControl* TStyledGrid::ViewportHost() {
  // The look's "content" part, not the viewport that carries the same name.
  if (TFmxObject* root = ResourceLink())
    if (auto* part = dynamic_cast<TControl*>(root->FindStyleResource(u"content")); part && part != Viewport())
      return part;
  return TStyledCustomScrollBox::ViewportHost();
}

// Measures one line of text in the model's font and keeps the result until ResetCellLayoutCache. A
// text height of 16.3 plus the padding of 8 gives 24.3, rounded up to 25. Without a model the
// fallback is returned but not kept, so a later call can still measure.
float TStyledGrid::DefaultRowHeight() {
  if (fDefaultRowHeight > 0) return fDefaultRowHeight;
  TGridModel* model = GridModel();
  if (!model) return TCustomGrid::FallbackRowHeight;
  TTextLayout layout;
  layout.BeginUpdate();
  layout.SetText(u"Ag");
  layout.SetFont(model->TextSettings().Font());
  layout.SetWordWrap(false);
  layout.EndUpdate();
  fDefaultRowHeight = std::ceil(layout.TextHeight() + GridRowTextPadding);
  return fDefaultRowHeight;
}

// Zero means not measured yet; the next DefaultRowHeight call measures again.
void TStyledGrid::ResetCellLayoutCache() { fDefaultRowHeight = 0; }

// The grid works out the size from its columns and rows; a dying grid is left alone.
void TStyledGrid::InvalidateContentSize() {
  if (TCustomGrid* grid = Grid(); grid && !Dying(grid)) grid->UpdateContentBounds();
}

float TStyledGrid::HScrollBarHeight() const {
  const TScrollBar* bar = HScrollBar();
  return bar && bar->Visible() ? bar->Height() : 0;
}

float TStyledGrid::VScrollBarWidth() const {
  const TScrollBar* bar = VScrollBar();
  return bar && bar->Visible() ? bar->Width() : 0;
}

TStyledGrid::TCellControlMaker TStyledGrid::CellControlClass(TColumn& /*column*/) { return nullptr; }

// Returns the control kept for the column, or makes one on first use. The map doesn't keep a
// control alive: if it was freed elsewhere, its entry reads null, is dropped and a new control is
// made. A null result isn't stored, so the next call asks for a maker again.
TControl* TStyledGrid::CellControlFor(const TColumn& column) {
  if (const auto it = fCellControls.find(&column); it != fCellControls.end()) {
    if (TControl* control = it->second.Get()) return control;
    fCellControls.erase(it);
  }
  const TCellControlMaker maker = CellControlClass(const_cast<TColumn&>(column));
  TControl* control = maker ? maker(*this, const_cast<TColumn&>(column)) : nullptr;
  if (control) fCellControls[&column] = control;
  return control;
}

void TStyledGrid::ForgetCellControls() {
  for (auto& [column, control] : fCellControls)
    if (TControl* alive = control.Get(); alive && !Dying(alive)) alive->Free();
  fCellControls.clear();
}

// Runs the base first so that the look is in place, then finds its parts and wires the header. The
// cached row height is dropped before the content size is computed from it, and SyncHeader comes
// last because it needs fHeader.
void TStyledGrid::ApplyStyle() {
  TStyledCustomScrollBox::ApplyStyle();
  fHeader = FindStyleResource<THeader>(u"header");
  if (THeader* header = fHeader.Get()) {
    header->OnItemResize = [](THeaderItem* item, float width) {
      if (auto* gridItem = dynamic_cast<TGridHeaderItem*>(item))
        if (TColumn* column = gridItem->Column()) column->SetWidth(width);
    };
    // This handler holds a pointer to the presentation, so FreeStyle clears it along with the
    // resize handler.
    header->OnItemClick = [this](THeaderItem* item) {
      TGridModel* model = GridModel();
      auto* gridItem = dynamic_cast<TGridHeaderItem*>(item);
      if (model && gridItem && model->Options().Contains(TGridOption::HeaderClick) && model->OnHeaderClick)
        model->OnHeaderClick(gridItem->Column());
    };
  }
  fSelection = FindStyleResource<TControl>(u"selection");
  fFocus = FindStyleResource<TControl>(u"focus");
  fAlternating = FindStyleResource<TBrushObject>(u"AlternatingRowBackground");
  fLineFill = FindStyleResource<TBrushObject>(u"linefill");
  ResetCellLayoutCache();
  InvalidateContentSize();
  SyncHeader();
}

// Detaches the handlers and drops the references to the parts before the base releases the look
// they belong to.
void TStyledGrid::FreeStyle() {
  if (THeader* header = fHeader.Get()) {
    header->OnItemResize = nullptr;
    header->OnItemClick = nullptr;
  }
  fHeader.Reset();
  fSelection.Reset();
  fFocus.Reset();
  fAlternating.Reset();
  fLineFill.Reset();
  TStyledCustomScrollBox::FreeStyle();
}

// Creates the two layers on first need and moves them when the viewport or its parent has changed.
// The rows layer is a sibling of the viewport and the cells layer a child of it, so the selection
// can be drawn between them.
void TStyledGrid::EnsureLayers() {
  TControl* viewport = Viewport();
  if (!viewport) return;
  auto* host = dynamic_cast<TControl*>(viewport->Parent());
  if (!host) return;
  if (!fRows.Get()) fRows = Create<TRowsLayer>(this, *this);
  if (TControl* rows = fRows.Get(); rows->Parent() != host) host->InsertObject(0, rows);
  if (!fCells.Get()) fCells = Create<TCellsLayer>(this, *this);
  if (TControl* cells = fCells.Get(); cells->Parent() != viewport) viewport->AddObject(cells);
  // A sibling doesn't follow the viewport by itself, so its bounds are copied at each realign.
  // Both layers thus share the viewport's top left corner as their origin.
  fRows.Get()->SetBoundsRect(viewport->BoundsRect());
}

// The base places the viewport first; the rows layer and the selection then take their bounds from
// it.
void TStyledGrid::DoRealign() {
  TStyledCustomScrollBox::DoRealign();
  if (Dying(this)) return;
  EnsureLayers();
  if (THeader* header = fHeader.Get()) {
    const TGridModel* model = GridModel();
    header->SetVisible(!model || model->Options().Contains(TGridOption::Header));
    header->SetSizing(model && model->Options().Contains(TGridOption::ColumnResize));
  }
  PlaceHeader();
  PlaceSelection();
}

// Matches header items to columns by index and reuses those already there. With three items and
// five columns two are made; with two columns the third item is freed. A hidden column keeps a
// hidden item, so the indices stay in step.
void TStyledGrid::SyncHeader() {
  THeader* header = fHeader.Get();
  TCustomGrid* grid = Grid();
  if (!header || !grid || Dying(grid)) return;
  std::vector<TGridHeaderItem*> items;
  THeaderItem* filler = nullptr;
  for (THeaderItem* item : header->Items()) {
    if (auto* gridItem = dynamic_cast<TGridHeaderItem*>(item))
      items.push_back(gridItem);
    else if (!filler)
      filler = item;
  }
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    TColumn* column = grid->Columns(i);
    TGridHeaderItem* item = i < int(items.size()) ? items[size_t(i)] : nullptr;
    const bool made = !item;
    if (made) item = header->CreateGridHeaderItem(header);
    item->SetColumn(column);
    item->SetText(column->Header());
    item->SetWidth(column->Width());
    item->SetVisible(column->Visible());
    if (made) header->AddObject(item);
  }
  for (size_t i = size_t(grid->ColumnCount()); i < items.size(); ++i) items[i]->Free();
  if (!filler) {
    filler = Create<THeaderItem>(header);
    header->AddObject(filler);
  }
  // New items were added behind an existing filler, so it is moved back to the end.
  filler->SetIndex(header->ChildrenCount() - 1);
  header->Realign();
}

void TStyledGrid::PlaceHeader() {
  THeader* header = fHeader.Get();
  TCustomGrid* grid = Grid();
  if (!header || !grid) return;
  header->SetOffset(grid->ViewportPosition().X);
}

// Where the content's top left corner lies in the coordinates of the viewport's parent. A viewport
// at (0, 25) scrolled by (40, 60) gives (-40, -35).
TPointF TStyledGrid::ContentOrigin() const {
  const TControl* viewport = Viewport();
  const TCustomGrid* grid = Grid();
  if (!viewport || !grid) return {};
  return viewport->Position().Point() - grid->ViewportPosition();
}

// Places the selection and focus rectangles from the model's selection. A rectangle goes from
// content to viewport coordinates by subtracting the scroll position, then through absolute
// coordinates to the part's own parent, which need not be the viewport's.
void TStyledGrid::PlaceSelection() {
  TCustomGrid* grid = Grid();
  TGridModel* model = GridModel();
  const TControl* viewport = Viewport();
  if (!grid || !model || !viewport) return;
  const int row = model->Selected(), col = model->ColumnIndex();
  const bool rowSelect = model->Options().Contains(TGridOption::RowSelect);
  // In the coordinates of the part's parent, from the viewport's.
  auto place = [&](TControl* part, TRectF rect, bool show) {
    if (!part) return;
    // A negative Left marks a cell that has no place, as CellRect returns it. The test has to come
    // before the offset, because a real cell scrolled to the left also gets a negative Left.
    if (!show || rect.Left < 0) {
      part->SetVisible(false);
      return;
    }
    rect.Offset(-grid->ViewportPosition().X, -grid->ViewportPosition().Y);
    const auto* parent = dynamic_cast<const TControl*>(part->Parent());
    const TPointF topLeft =
        parent ? parent->AbsoluteToLocal(viewport->LocalToAbsolute(rect.TopLeft())) : rect.TopLeft();
    // The part's margins shrink it: a cell 100 wide with margins of 2 gives a part 96 wide, and a
    // cell narrower than its margins gives width 0.
    const TRectF m = part->Margins().Rect();
    part->SetBounds(topLeft.X + m.Left, topLeft.Y + m.Top, std::max(0.0f, rect.Width() - m.Left - m.Right),
                    std::max(0.0f, rect.Height() - m.Top - m.Bottom));
    part->SetVisible(true);
  };
  TRectF rowRect{-1, -1, -1, -1};
  if (row >= 0 && row < grid->RowCount()) {
    const float height = grid->RowHeight();
    rowRect = {0, float(row) * height, grid->ColumnsWidth(), float(row + 1) * height};
  }
  const TRectF cell = grid->CellRect(col, row);
  // With RowSelect the selection covers the row, while the focus rectangle still marks the current
  // cell.
  place(fSelection.Get(), rowSelect ? rowRect : cell, row >= 0);
  place(fFocus.Get(), cell, row >= 0 && grid->IsFocused());
}

void TStyledGrid::RepaintCells() {
  if (TControl* rows = fRows.Get()) rows->Repaint();
  if (TControl* cells = fCells.Get()) cells->Repaint();
}

// Paints in viewport coordinates: content position minus scroll position. Stripes come first and
// lines after, so the lines stay visible over them.
void TStyledGrid::PaintRows(TCanvas& canvas, const TRectF& area) {
  TCustomGrid* grid = Grid();
  TGridModel* model = GridModel();
  if (!grid || !model) return;
  const float height = grid->RowHeight();
  const TPointF scroll = grid->ViewportPosition();
  // Stripes and row lines end with the last column when the columns are narrower than the
  // viewport.
  const float right = std::min(area.Right, grid->ColumnsWidth() - scroll.X);
  const int top = grid->TopRow(), count = grid->VisibleRowCount();
  const float opacity = AbsoluteOpacity();
  if (const TBrushObject* brush = fAlternating.Get();
      brush && model->Options().Contains(TGridOption::AlternatingRowBackground)) {
    canvas.Fill().Assign(brush->Brush());
    // The parity comes from the row's index, not its place on screen, so a stripe stays with its
    // row while scrolling.
    for (int row = top; row < top + count; ++row)
      if (row % 2 == 1) {
        const float y = float(row) * height - scroll.Y;
        canvas.FillRect({area.Left, y, right, y + height}, 0, 0, AllCorners, opacity);
      }
  }
  const TBrushObject* lines = fLineFill.Get();
  if (!lines) return;
  canvas.Fill().Assign(lines->Brush());
  const float bottom = std::min(area.Bottom, float(grid->RowCount()) * height - scroll.Y);
  if (model->Options().Contains(TGridOption::RowLines))
    for (int row = top; row < top + count; ++row) {
      // The line takes the last unit of the row: row 2 at height 20, scrolled by 30, ends at 30,
      // so the line covers 29 to 30.
      const float y = float(row + 1) * height - scroll.Y;
      canvas.FillRect({area.Left, y - 1, right, y}, 0, 0, AllCorners, opacity);
    }
  if (model->Options().Contains(TGridOption::ColLines))
    ForVisibleColumns(*grid, [&](int, TColumn& column, float x) {
      const float edge = x + column.Width() - scroll.X;
      if (edge > area.Left && edge - 1 < area.Right)
        canvas.FillRect({edge - 1, 0, edge, bottom}, 0, 0, AllCorners, opacity);
    });
}

void TStyledGrid::PaintCells(TCanvas& canvas, const TRectF& area) {
  TCustomGrid* grid = Grid();
  TGridModel* model = GridModel();
  if (!grid || !model || grid->ColumnCount() == 0) return;
  const float height = grid->RowHeight();
  const TPointF scroll = grid->ViewportPosition();
  const int top = grid->TopRow(), count = grid->VisibleRowCount();
  const bool rowSelect = model->Options().Contains(TGridOption::RowSelect);
  const bool focused = grid->IsFocused();
  for (int row = top; row < top + count; ++row) {
    const float y = float(row) * height - scroll.Y;
    ForVisibleColumns(*grid, [&](int col, TColumn& column, float x) {
      const TRectF bounds{x - scroll.X, y, x - scroll.X + column.Width(), y + height};
      // Skipped before GetValue, so OnGetValue isn't run for columns outside the area.
      if (bounds.Right <= area.Left || bounds.Left >= area.Right || column.Width() <= 0) return;
      TGridDrawStates state;
      // With RowSelect every cell of the row is marked selected, but Focused goes to the current
      // column alone.
      if (row == model->Selected()) {
        if (rowSelect) state.Include(TGridDrawState::RowSelected);
        if (rowSelect || col == model->ColumnIndex()) state.Include(TGridDrawState::Selected);
        if (focused && col == model->ColumnIndex()) state.Include(TGridDrawState::Focused);
      }
      const TValue value = model->GetValue(col, row);
      // Clipping keeps a long text out of the neighbouring cells, and restoring undoes the clip
      // before the next cell is drawn.
      const std::unique_ptr<TCanvasSaveState> saved = canvas.SaveState();
      canvas.IntersectClipRect(bounds);
      if (model->DefaultDrawing()) column.DefaultDrawCell(canvas, bounds, row, value, state);
      // Runs after the default drawing, so a handler can paint over it, or draw alone when
      // DefaultDrawing is off.
      if (model->OnDrawColumnCell) model->OnDrawColumnCell(grid, canvas, column, bounds, row, value, state);
      canvas.RestoreState(*saved);
    });
  }
}

void TStyledGrid::ReceiveMessage(TMessageID id, std::any& value) {
  switch (id) {
    case MM_GRID_ROWCOUNT_CHANGED:
    case MM_GRID_ROW_HEIGHT_CHANGED:
    case MM_GRID_TEXT_SETTINGS_CHANGED:
      // The order matters: the old row height is dropped before the content size is computed, and
      // the selection is then placed with the new height.
      ResetCellLayoutCache();
      InvalidateContentSize();
      PlaceSelection();
      RepaintCells();
      return;
    case MM_GRID_COLUMNS_CHANGED:
      // Notify sends true when the layout of the columns changed; otherwise a repaint is enough.
      if (const bool* layout = std::any_cast<bool>(&value); layout && *layout) {
        InvalidateContentSize();
        SyncHeader();
        PlaceHeader();
        PlaceSelection();
      }
      RepaintCells();
      return;
    case MM_GRID_OPTIONS_CHANGED:
      // DoRealign reads the options for the header's visibility and sizing, and places the
      // selection again for RowSelect.
      Realign();
      RepaintCells();
      return;
    case MM_GRID_SELECTION_CHANGED:
      PlaceSelection();
      RepaintCells();
      return;
    case MM_GRID_VALUES_CHANGED:
      RepaintCells();
      return;
    case MM_VIEWPORT_POSITION_CHANGED:
      TStyledCustomScrollBox::ReceiveMessage(id, value);
      PlaceHeader();
      PlaceSelection();
      RepaintCells();
      return;
    default:
      TStyledCustomScrollBox::ReceiveMessage(id, value);
  }
}

}  // namespace fmx
