// The grid's model and control: rows, options, values and their cache, the columns, the
// selection, the geometry of cells, keys and the mouse.
#include "platform/fmx/controls/FmxGrid.h"

#include <algorithm>
#include <cmath>

namespace fmx {

// --- TGridModel --------------------------------------------------------------------------------

TGridModel::TGridModel(TComponent* owner) : TScrollBoxModel(owner) {
  fTextSettings.OnChanged = [this](TObject*) { TextSettingsChanged(); };
}

// The handler captures this, so it is cleared before the members are destroyed.
TGridModel::~TGridModel() { fTextSettings.OnChanged = nullptr; }

// Stores the count and empties the cache before touching the selection, because an OnSelChanged
// handler may read the grid. The message goes out after the selection has been brought into the
// new range.
void TGridModel::SetRowCount(int count) {
  count = std::max(0, count);
  if (count == fRowCount) return;
  const int old = fRowCount;
  fRowCount = count;
  fCache.clear();
  // With row 9 selected, a count of 5 moves the selection to row 4, and a count of 0 clears it to
  // (-1, -1).
  if (fSelected >= count) SetSelection(count == 0 ? -1 : fColumnIndex, count - 1);
  RowCountChanged(old, count);
  SendMessage(MM_GRID_ROWCOUNT_CHANGED, count);
}

void TGridModel::RowCountChanged(int /*oldCount*/, int /*newCount*/) {}

void TGridModel::TextSettingsChanged() { SendMessage(MM_GRID_TEXT_SETTINGS_CHANGED); }

void TGridModel::SetOptions(TGridOptions options) {
  if (options == fOptions) return;
  fOptions = options;
  SendMessage(MM_GRID_OPTIONS_CHANGED, options);
}

void TGridModel::SetDefaultDrawing(bool value) {
  if (value == fDefaultDrawing) return;
  fDefaultDrawing = value;
  SendMessage(MM_GRID_VALUES_CHANGED);
}

// Zero, also the result of a negative height, stands for the default height; see
// TCustomGrid::RowHeight.
void TGridModel::SetRowHeight(float height) {
  height = std::max(0.0f, height);
  if (height == fRowHeight) return;
  fRowHeight = height;
  SendMessage(MM_GRID_ROW_HEIGHT_CHANGED, height);
}

// Stores the pair as given; keeping it in range is up to the caller. Both fields are set before
// OnSelChanged runs, so a handler reads the new selection.
void TGridModel::SetSelection(int col, int row) {
  if (col == fColumnIndex && row == fSelected) return;
  fColumnIndex = col;
  fSelected = row;
  if (OnSelChanged) OnSelChanged(Owner());
  SendMessage(MM_GRID_SELECTION_CHANGED);
}

// Serves a value from the cache, or asks OnGetValue and keeps the answer, even an empty one. Data
// changed elsewhere is therefore not seen until the entry is dropped, for which ClearCache is the
// direct way.
TValue TGridModel::GetValue(int col, int row) {
  if (col < 0 || row < 0 || row >= fRowCount) return {};
  const std::uint64_t key = Key(col, row);
  if (const auto it = fCache.find(key); it != fCache.end()) return it->second;
  TValue value;
  if (OnGetValue) OnGetValue(Owner(), col, row, value);
  // Only what was shown lately is kept: the cache of a long grid scrolled end to end starts
  // again rather than growing with it.
  if (fCache.size() >= CacheLimit) fCache.clear();
  fCache.emplace(key, value);
  return value;
}

// The model keeps no data apart from the cache: the handler stores the value, and the entry is
// dropped afterwards so that the next paint reads it back through OnGetValue.
void TGridModel::SetValue(int col, int row, const TValue& value) {
  if (col < 0 || row < 0 || row >= fRowCount) return;
  if (OnSetValue) OnSetValue(Owner(), col, row, value);
  fCache.erase(Key(col, row));
  SendMessage(MM_GRID_VALUES_CHANGED);
}

void TGridModel::ClearCache() {
  fCache.clear();
  SendMessage(MM_GRID_VALUES_CHANGED);
}

// --- TCustomGrid: construction and columns ------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomGrid(owner, std::make_unique<TGridModel>(this)) {}

TCustomGrid::TCustomGrid(TComponent* owner, std::unique_ptr<TGridModel> model)
    : TCustomPresentedScrollBox(owner, std::move(model)),
      OnGetValue(Model()->OnGetValue),
      OnSetValue(Model()->OnSetValue),
      OnDrawColumnCell(Model()->OnDrawColumnCell),
      OnSelectCell(Model()->OnSelectCell),
      OnSelChanged(Model()->OnSelChanged),
      OnHeaderClick(Model()->OnHeaderClick),
      OnCellClick(Model()->OnCellClick),
      OnCellDblClick(Model()->OnCellDblClick) {
  RegisterGrid();
  SetCanFocus(true);
  // Cells aren't child controls that the scroll box could measure; UpdateContentBounds sets the
  // size instead.
  SetAutoCalculateContentSize(false);
}

TCustomGrid::~TCustomGrid() = default;

TColumn* TCustomGrid::Columns(int index) const {
  return index >= 0 && index < ColumnCount() ? fColumns[size_t(index)] : nullptr;
}

int TCustomGrid::IndexOfColumn(const TColumn* column) const {
  const auto it = std::find(fColumns.begin(), fColumns.end(), column);
  return it == fColumns.end() ? -1 : int(it - fColumns.begin());
}

void TCustomGrid::DoAddObject(TFmxObject* object) {
  TCustomPresentedScrollBox::DoAddObject(object);
  if (dynamic_cast<TColumn*>(object)) ColumnsChanged();
}

void TCustomGrid::DoInsertObject(int index, TFmxObject* object) {
  TCustomPresentedScrollBox::DoInsertObject(index, object);
  if (dynamic_cast<TColumn*>(object)) ColumnsChanged();
}

void TCustomGrid::DoRemoveObject(TFmxObject* object) {
  TCustomPresentedScrollBox::DoRemoveObject(object);
  if (dynamic_cast<TColumn*>(object) && !Dying(this)) ColumnsChanged();
}

// Rebuilds fColumns from the children, so column order is child order. If the current column fell
// off the end, the last one takes over: index 3 becomes 2 when three columns remain, and with none
// left the selection is (-1, -1). The content size is set before the presentation hears of the
// change.
void TCustomGrid::ColumnsChanged() {
  fColumns.clear();
  for (TFmxObject* child : Children())
    if (auto* column = dynamic_cast<TColumn*>(child)) fColumns.push_back(column);
  if (ColumnIndex() >= ColumnCount()) Model()->SetSelection(ColumnCount() - 1, ColumnCount() == 0 ? -1 : Selected());
  UpdateContentBounds();
  Notify(MM_GRID_COLUMNS_CHANGED, true);
}

void TCustomGrid::ColumnChanged(TColumn* /*column*/, bool layout) {
  if (layout) UpdateContentBounds();
  Notify(MM_GRID_COLUMNS_CHANGED, layout);
}

// ReceiveMessage in the presentation unpacks this value with any_cast<bool>, so the type has to
// stay bool.
void TCustomGrid::Notify(TMessageID id, bool layout) { Model()->SendMessage<bool>(id, layout); }

TControl* TCustomGrid::CellControlOf(const TColumn& column) {
  auto* presentation = dynamic_cast<TStyledGrid*>(Presentation());
  return presentation ? presentation->CellControlFor(column) : nullptr;
}

// A height set on the model wins, then the presentation's measured one, then the constant used
// while there is no styled presentation.
float TCustomGrid::RowHeight() const {
  if (Model()->RowHeight() > 0) return Model()->RowHeight();
  if (auto* presentation = dynamic_cast<TStyledGrid*>(Presentation())) return presentation->DefaultRowHeight();
  return FallbackRowHeight;
}

float TCustomGrid::ColumnsWidth() const {
  float width = 0;
  for (const TColumn* column : fColumns)
    if (column->Visible()) width += column->Width();
  return width;
}

void TCustomGrid::UpdateContentBounds() { SetContentBounds({0, 0, ColumnsWidth(), float(RowCount()) * RowHeight()}); }

// --- Geometry ----------------------------------------------------------------------------------

TRectF TCustomGrid::CellRect(int col, int row) const {
  const TColumn* column = Columns(col);
  if (!column || !column->Visible() || row < 0 || row >= RowCount()) return {-1, -1, -1, -1};
  float x = 0;
  // Hidden columns add nothing: with widths 50, hidden 30 and 70 and a row height of 20, column 2
  // in row 1 is {50, 20, 120, 40}.
  for (int i = 0; i < col; ++i)
    if (fColumns[size_t(i)]->Visible()) x += fColumns[size_t(i)]->Width();
  const float height = RowHeight();
  return {x, float(row) * height, x + column->Width(), float(row + 1) * height};
}

// A column's right edge belongs to the next one: with widths 50 and 70, x 50 gives column 1 and x
// 120 gives -1.
int TCustomGrid::ColumnAt(float x) const {
  if (x < 0) return -1;
  float left = 0;
  for (int i = 0; i < ColumnCount(); ++i) {
    const TColumn* column = fColumns[size_t(i)];
    if (!column->Visible()) continue;
    if (x < left + column->Width()) return i;
    left += column->Width();
  }
  return -1;
}

int TCustomGrid::RowAt(float y) const {
  const float height = RowHeight();
  if (y < 0 || height <= 0) return -1;
  const int row = int(std::floor(y / height));
  return row < RowCount() ? row : -1;
}

int TCustomGrid::TopRow() const {
  const float height = RowHeight();
  return height > 0 ? std::min(RowCount(), int(std::floor(ViewportPosition().Y / height))) : 0;
}

// Counts partly shown rows at both ends. At height 20, scrolled by 30 in a view 100 high, the
// bottom is 130 / 20 = 6.5, rounded up to 7; less top row 1 leaves 6 rows.
int TCustomGrid::VisibleRowCount() const {
  const float height = RowHeight();
  if (height <= 0) return 0;
  const int last = int(std::ceil((ViewportPosition().Y + ViewportSize().cy) / height));
  return std::max(0, std::min(RowCount(), last) - TopRow());
}

// Maps a point of the grid to content coordinates. Points outside the viewport, such as those on
// the header, give false and leave content untouched.
bool TCustomGrid::ContentPointAt(TPointF local, TPointF& content) const {
  const TControl* viewport = ContentLayout();
  if (!viewport) return false;
  const TPointF inViewport = viewport->AbsoluteToLocal(LocalToAbsolute(local));
  if (!viewport->LocalRect().Contains(inViewport)) return false;
  content = inViewport + ViewportPosition();
  return true;
}

// --- Selection ---------------------------------------------------------------------------------

bool TCustomGrid::SelectCell(int col, int row) {
  if (ColumnCount() == 0 || RowCount() == 0) {
    col = row = -1;
  } else {
    col = std::clamp(col, -1, ColumnCount() - 1);
    row = std::clamp(row, -1, RowCount() - 1);
  }
  // OnSelectCell is asked when the cell really changes and a row is chosen; a refusal leaves both
  // the selection and the scroll position as they were.
  if (col != ColumnIndex() || row != Selected()) {
    if (row >= 0 && OnSelectCell) {
      bool canSelect = true;
      OnSelectCell(this, col, row, canSelect);
      if (!canSelect) return false;
    }
    Model()->SetSelection(col, row);
  }
  ScrollToCell(col, row);
  return true;
}

// Scrolls by the least amount that shows the row. At height 20 in a view 100 high, row 7 ends at
// 160, so the position moves from 0 to 60.
void TCustomGrid::ScrollToCell(int col, int row) {
  if (row < 0 || row >= RowCount()) return;
  const TSizeF view = ViewportSize();
  TPointF position = ViewportPosition();
  const float height = RowHeight();
  const float top = float(row) * height, bottom = top + height;
  if (top < position.Y)
    position.Y = top;
  else if (bottom > position.Y + view.cy)
    position.Y = bottom - view.cy;
  const TRectF cell = CellRect(col, row);
  if (cell.Left >= 0) {
    // A column wider than the view is aligned at its left: one from 300 to 550 in a view 200 wide
    // gives min(300, 350) = 300.
    if (cell.Left < position.X)
      position.X = cell.Left;
    else if (cell.Right > position.X + view.cx)
      position.X = std::min(cell.Left, cell.Right - view.cx);
  }
  SetViewportPosition(position);
}

// Starts beside col, so -1 with step 1 finds the first visible column, and ColumnCount() with step
// -1 the last.
int TCustomGrid::NextVisibleColumn(int col, int step) const {
  for (int i = col + step; i >= 0 && i < ColumnCount(); i += step)
    if (fColumns[size_t(i)]->Visible()) return i;
  return -1;
}

// --- Keys and the mouse --------------------------------------------------------------------------

bool TCustomGrid::NavigationKey(Word key, TShiftState shift) {
  if (ColumnCount() == 0 || RowCount() == 0) return false;
  const int first = NextVisibleColumn(-1, 1), last = NextVisibleColumn(ColumnCount(), -1);
  if (first < 0) return false;
  const bool ctrl = shift.Contains(ssCtrl);
  const int lastRow = RowCount() - 1;
  // A page keeps one row in common with the last view: 6 visible rows move by 5.
  const int page = std::max(1, VisibleRowCount() - 1);
  // Without a selection every move starts on the first cell.
  const bool none = Selected() < 0;
  int col = ColumnIndex() < 0 || !Columns(ColumnIndex())->Visible() ? first : ColumnIndex();
  int row = std::max(0, Selected());
  switch (key) {
    case vk::Up:
      row = none ? 0 : std::max(0, row - 1);
      break;
    case vk::Down:
      row = none ? 0 : std::min(lastRow, row + 1);
      break;
    case vk::Prior:
      row = std::max(0, row - page);
      break;
    case vk::Next:
      row = none ? 0 : std::min(lastRow, row + page);
      break;
    case vk::Home:
      if (ctrl)
        row = 0;
      else
        col = first;
      break;
    case vk::End:
      if (ctrl)
        row = lastRow;
      else
        col = last;
      break;
    case vk::Left:
      if (const int next = NextVisibleColumn(col, -1); next >= 0 && !none) col = next;
      break;
    case vk::Right:
      if (const int next = NextVisibleColumn(col, 1); next >= 0 && !none) col = next;
      break;
    case vk::Tab: {
      // Returning false leaves the key unhandled, so Tab stays free for other uses when the option
      // is off.
      if (!Options().Contains(TGridOption::Tabs) || ctrl || shift.Contains(ssAlt)) return false;
      if (none) break;
      const bool back = shift.Contains(ssShift);
      // With three visible columns, Tab on the last cell of row 0 goes to the first of row 1, and
      // Shift+Tab goes back.
      if (const int next = NextVisibleColumn(col, back ? -1 : 1); next >= 0) {
        col = next;
      } else if (back ? row > 0 : row < lastRow) {
        // Round to the other end of the next row; past the grid's last cell the key goes on.
        row += back ? -1 : 1;
        col = back ? last : first;
      } else {
        return false;
      }
      break;
    }
    default:
      return false;
  }
  // The key counts as handled even if OnSelectCell refuses the move.
  SelectCell(col, row);
  return true;
}

void TCustomGrid::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TCustomPresentedScrollBox::KeyDown(key, keyChar, shift);
  if (key == 0) return;
  if (NavigationKey(key, shift)) {
    key = 0;
    keyChar = 0;
  }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TCustomPresentedScrollBox::MouseDown(button, shift, x, y);
  // Cleared on each press, so a right click or a miss can't pair a later release with an older
  // press.
  fPressedColumn.Reset();
  fPressedRow = -1;
  if (button != TMouseButton::mbLeft) return;
  TPointF content;
  if (!ContentPointAt({x, y}, content)) return;
  const int row = RowAt(content.Y), col = ColumnAt(content.X);
  if (row < 0) return;
  // A click right of the last column selects the row and keeps the current column; fPressedColumn
  // is then null, and the click events get a null column.
  SelectCell(col >= 0 ? col : ColumnIndex(), row);
  fPressedColumn = Columns(col);
  fPressedRow = row;
  if (shift.Contains(ssDouble) && OnCellDblClick) OnCellDblClick(Columns(col), row);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TColumn* column = fPressedColumn.Get();
  const int row = fPressedRow;
  fPressedColumn.Reset();
  fPressedRow = -1;
  TCustomPresentedScrollBox::MouseUp(button, shift, x, y);
  TPointF content;
  if (button != TMouseButton::mbLeft || row < 0 || !ContentPointAt({x, y}, content)) return;
  // A click needs press and release on the same cell; dragging to another cell cancels it.
  if (RowAt(content.Y) == row && Columns(ColumnAt(content.X)) == column && OnCellClick) OnCellClick(column, row);
}

// The selection hasn't changed, but the message makes the presentation show or hide the focus
// rectangle and repaint the focused state.
void TCustomGrid::DoEnter() {
  TCustomPresentedScrollBox::DoEnter();
  Notify(MM_GRID_SELECTION_CHANGED, false);
}

void TCustomGrid::DoExit() {
  TCustomPresentedScrollBox::DoExit();
  Notify(MM_GRID_SELECTION_CHANGED, false);
}

// --- TGrid ---------------------------------------------------------------------------------------

TGrid::TGrid(TComponent* owner) : TCustomGrid(owner) { PublishedClass(); }

const TPublishedClass& TGrid::PublishedClass() {
  static const TPublishedClass& published = RegisterPublished<TGrid>(u"TGrid", [](TPublishedBuilder<TGrid>& p) {
    // RowHeight reads the model's own value, so an unset height stays zero; the grid's RowHeight()
    // would give the measured default.
    p.AddInteger(u"RowCount", &TGrid::RowCount, &TGrid::SetRowCount)
        .AddFloat(
            u"RowHeight", [](TGrid& g) { return g.Model()->RowHeight(); }, &TGrid::SetRowHeight)
        .AddBoolean(u"DefaultDrawing", &TGrid::DefaultDrawing, &TGrid::SetDefaultDrawing)
        .AddBoolean(u"ShowScrollBars", &TGrid::ShowScrollBars, &TGrid::SetShowScrollBars)
        .AddBoolean(u"AutoHide", &TGrid::AutoHide, &TGrid::SetAutoHide);
  });
  return published;
}

}  // namespace fmx
