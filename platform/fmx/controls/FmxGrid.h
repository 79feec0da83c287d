// The grid after the platform's FMX.Grid: a scroll box of rows and columns whose cell values are
// asked for by callback (OnGetValue) and kept in a small cache, so a grid of a million rows costs
// what its visible rows cost. The model holds the row count, the options, the text settings, the
// selection and the events; the columns (FmxGridColumns.h) are children of the grid; the styled
// presentation ("Grid-Styled", "gridstyle") draws the visible rows only, with the header of the
// columns, alternating rows, lines, the selected row or cell and the focused cell, and keeps the
// header in step with the columns and the horizontal scroll.
//
// Keys while the grid has the focus: the arrows move the selected cell, PageUp and PageDown by
// a page of rows, Home and End to the first and last column (with Ctrl to the first and last
// row), Tab and Shift+Tab from cell to cell (with the Tabs option; at either end the key goes
// on). A press selects the cell under it; the wheel scrolls. The cells are not edited in place:
// the Editing option is kept, and OnSetValue is for code that writes a cell (SetValue).
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/fmx/controls/FmxGridColumns.h"
#include "platform/fmx/controls/FmxHeader.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/draw/FmxTextSettings.h"

namespace fmx {

class TStyledGrid;

// The grid model's messages (the value is the new one where there is one).
inline constexpr TMessageID MM_GRID_BASE = MM_BASE + 16;
inline constexpr TMessageID MM_GRID_OPTIONS_CHANGED = MM_GRID_BASE + 0;   // TGridOptions
inline constexpr TMessageID MM_GRID_ROWCOUNT_CHANGED = MM_GRID_BASE + 1;  // int
inline constexpr TMessageID MM_GRID_TEXT_SETTINGS_CHANGED = MM_GRID_BASE + 2;
inline constexpr TMessageID MM_GRID_ROW_HEIGHT_CHANGED = MM_GRID_BASE + 3;  // float
inline constexpr TMessageID MM_GRID_SELECTION_CHANGED = MM_GRID_BASE + 4;
inline constexpr TMessageID MM_GRID_VALUES_CHANGED = MM_GRID_BASE + 5;   // drawn anew
inline constexpr TMessageID MM_GRID_COLUMNS_CHANGED = MM_GRID_BASE + 6;  // bool: the layout too

using TGetValueEvent = std::function<void(TObject* sender, int col, int row, TValue& value)>;
using TSetValueEvent = std::function<void(TObject* sender, int col, int row, const TValue& value)>;
using TDrawColumnCellEvent = std::function<void(TObject* sender, TCanvas& canvas, TColumn& column, const TRectF& bounds,
                                                int row, const TValue& value, TGridDrawStates state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
using THeaderClickEvent = std::function<void(TColumn* column)>;
using TCellClickEvent = std::function<void(TColumn* column, int row)>;

class TGridModel : public TScrollBoxModel {
 public:
  // Values kept before the cache starts again: a screen of cells many times over.
  static constexpr size_t CacheLimit = 8192;

  explicit TGridModel(TComponent* owner);
  ~TGridModel() override;

  int RowCount() const { return fRowCount; }
  // At least 0; a selection past the new end moves onto the last row.
  void SetRowCount(int count);
  TGridOptions Options() const { return fOptions; }
  void SetOptions(TGridOptions options);
  // Whether the columns draw their cells (OnDrawColumnCell is raised after them either way).
  bool DefaultDrawing() const { return fDefaultDrawing; }
  void SetDefaultDrawing(bool value);
  // 0: as high as the text settings' font needs.
  float RowHeight() const { return fRowHeight; }
  void SetRowHeight(float height);
  TTextSettings& TextSettings() { return fTextSettings; }
  const TTextSettings& TextSettings() const { return fTextSettings; }

  // The selected row and column; -1 for none.
  int Selected() const { return fSelected; }
  int ColumnIndex() const { return fColumnIndex; }
  // Stores both (no OnSelectCell; the grid's SelectCell asks it first); OnSelChanged after a change.
  void SetSelection(int col, int row);

  // OnGetValue's answer for the cell, kept until ClearCache (an empty value without the event).
  TValue GetValue(int col, int row);
  // OnSetValue, then the cache holds the new value.
  void SetValue(int col, int row, const TValue& value);
  // Every value is asked for again; the grid is drawn anew.
  void ClearCache();
  size_t CachedValues() const { return fCache.size(); }

  // Raised with the grid as sender.
  TGetValueEvent OnGetValue;
  TSetValueEvent OnSetValue;
  TDrawColumnCellEvent OnDrawColumnCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnSelChanged;
  THeaderClickEvent OnHeaderClick;
  TCellClickEvent OnCellClick, OnCellDblClick;

 protected:
  // After the row count changed (the presentation is told afterwards).
  virtual void RowCountChanged(int oldCount, int newCount);
  // After the text settings changed (the presentation is told afterwards).
  virtual void TextSettingsChanged();

 private:
  static std::uint64_t Key(int col, int row) { return std::uint64_t(std::uint32_t(col)) << 32 | std::uint32_t(row); }

  int fRowCount = 0;
  TGridOptions fOptions = DefaultGridOptions;
  bool fDefaultDrawing = true;
  float fRowHeight = 0;
  TTextSettings fTextSettings;
  int fSelected = -1, fColumnIndex = -1;
  std::unordered_map<std::uint64_t, TValue> fCache;
};

class TCustomGrid : public TCustomPresentedScrollBox, public IColumnHost {
 public:
  // The row height while neither the model nor the presentation gives one.
  static constexpr float FallbackRowHeight = 24;

  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  TGridModel* Model() const { return GetModel<TGridModel>(); }
  // "gridstyle".
  String DefaultStyleLookupName() const override { return u"gridstyle"; }
  TSizeF GetDefaultSize() const override { return {200, 100}; }

  // --- Columns (the grid's TColumn children, in child order) ---
  int ColumnCount() const { return int(fColumns.size()); }
  // nullptr outside 0..ColumnCount-1.
  TColumn* Columns(int index) const;
  int IndexOfColumn(const TColumn* column) const override;
  // A column of the class (a TColumn descendant), owned and parented by the grid, at the end.
  template <class C = TStringColumn>
  C* AddColumn(const String& header = {}) {
    C* column = ::Create<C>(this);
    column->SetHeader(header);
    AddObject(column);
    return column;
  }
  // IColumnHost: what the columns ask of their grid (IndexOfColumn too).
  void ColumnChanged(TColumn* column, bool layout) override;
  // The presentation's cell control for the column (see TStyledGrid::CellControlFor).
  TControl* CellControlOf(const TColumn& column) override;
  // The model's.
  const TTextSettings& CellTextSettings() const override { return Model()->TextSettings(); }
  float HostOpacity() const override { return AbsoluteOpacity(); }

  // --- The model's values, under the control's names ---
  int RowCount() const { return Model()->RowCount(); }
  void SetRowCount(int count) { Model()->SetRowCount(count); }
  TGridOptions Options() const { return Model()->Options(); }
  void SetOptions(TGridOptions options) { Model()->SetOptions(options); }
  bool DefaultDrawing() const { return Model()->DefaultDrawing(); }
  void SetDefaultDrawing(bool value) { Model()->SetDefaultDrawing(value); }
  TTextSettings& TextSettings() { return Model()->TextSettings(); }
  void ClearCache() { Model()->ClearCache(); }
  // The height rows are laid out with: the model's, else the presentation's for the font.
  float RowHeight() const;
  void SetRowHeight(float height) { Model()->SetRowHeight(height); }

  // --- Selection ---
  int Selected() const { return Model()->Selected(); }
  void SetSelected(int row) { SelectCell(std::max(0, ColumnIndex()), row); }
  int ColumnIndex() const { return Model()->ColumnIndex(); }
  void SetColumnIndex(int col) { SelectCell(col, Selected()); }
  // Selects the cell (clamped to the grid; -1 for none) unless OnSelectCell refuses it, then
  // scrolls it into view. Whether the selection is that cell now.
  bool SelectCell(int col, int row);
  // Scrolls the least that brings the cell into view.
  void ScrollToCell(int col, int row);

  // --- Geometry, in the content's units (row 0 and the first column at 0, 0) ---
  // (-1, -1, -1, -1) for a cell outside the grid or of a hidden column.
  TRectF CellRect(int col, int row) const;
  // The column and row at a point of the content; -1 outside.
  int ColumnAt(float x) const;
  int RowAt(float y) const;
  // The first row in view and how many rows the viewport shows (the last maybe in part).
  int TopRow() const;
  int VisibleRowCount() const;
  // The width of the visible columns together.
  float ColumnsWidth() const;

  TGetValueEvent& OnGetValue;
  TSetValueEvent& OnSetValue;
  TDrawColumnCellEvent& OnDrawColumnCell;
  TSelectCellEvent& OnSelectCell;
  TNotifyEvent& OnSelChanged;
  THeaderClickEvent& OnHeaderClick;
  TCellClickEvent& OnCellClick;
  TCellClickEvent& OnCellDblClick;

 protected:
  // For descendants with their own model class.
  TCustomGrid(TComponent* owner, std::unique_ptr<TGridModel> model);

  void DoAddObject(TFmxObject* object) override;
  void DoInsertObject(int index, TFmxObject* object) override;
  void DoRemoveObject(TFmxObject* object) override;
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  friend class TStyledGrid;
  // The columns read from the children again; the content size follows.
  void ColumnsChanged();
  void UpdateContentBounds();
  // The content point under a point of the grid; false outside the viewport.
  bool ContentPointAt(TPointF local, TPointF& content) const;
  // The next visible column from col in the direction (1 or -1); -1 when there is none.
  int NextVisibleColumn(int col, int step) const;
  // The selection moved by a key; false when the key is not the grid's (or goes on).
  bool NavigationKey(Word key, TShiftState shift);
  void Notify(TMessageID id, bool layout);

  std::vector<TColumn*> fColumns;
  TWeak<TColumn> fPressedColumn;
  int fPressedRow = -1;
};

class TGrid : public TCustomGrid {
 public:
  explicit TGrid(TComponent* owner);
  // RowCount, RowHeight, DefaultDrawing, after the scroll box's.
  static const TPublishedClass& PublishedClass();
};

// The styled presentation: the header ("header"), the cells in the "content" part (the style's
// root without one), the scroll bars, and the "selection" and "focus" parts moved over the
// selected row or cell and the focused cell. Rows draw the "AlternatingRowBackground" brush on
// every second row and "linefill" between rows and columns, as the options say.
class TStyledGrid : public TStyledCustomScrollBox {
 public:
  TStyledGrid(TPresentedControl* control, TDataModel* model);
  ~TStyledGrid() override;

  TCustomGrid* Grid() const;
  TGridModel* GridModel() const { return GetModel<TGridModel>(); }
  THeader* Header() const { return fHeader.Get(); }
  // The rows' height for the text settings' font, worked out once until the cache is reset.
  float DefaultRowHeight();
  // The presentation's cell control for a column, made by CellControlClass on first need and
  // freed with the presentation or the column; nullptr when the class makes none.
  TControl* CellControlFor(const TColumn& column);
  // Whether a bar shows now, and the space it takes (0 while hidden).
  float HScrollBarHeight() const;
  float VScrollBarWidth() const;

  void ReceiveMessage(TMessageID id, std::any& value) override;

 protected:
  using TCellControlMaker = std::function<TControl*(TStyledGrid& owner, TColumn& column)>;
  // The maker of a column's cell control; none by default (the columns draw their cells).
  virtual TCellControlMaker CellControlClass(TColumn& column);
  // Forgets what the layout worked out (the visible range, the default row height).
  void ResetCellLayoutCache();
  // The content size from the columns and rows again.
  void InvalidateContentSize();

  TControl* ViewportHost() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;

 private:
  class TRowsLayer;
  class TCellsLayer;
  friend class TRowsLayer;
  friend class TCellsLayer;

  // The header's items in step with the columns (one per column, then the filler).
  void SyncHeader();
  // The header follows the horizontal scroll and the columns' widths.
  void PlaceHeader();
  // "selection" and "focus" over their cells.
  void PlaceSelection();
  // The visible rows and the x of each visible column in the content.
  void PaintRows(TCanvas& canvas, const TRectF& area);
  void PaintCells(TCanvas& canvas, const TRectF& area);
  // The host's point of the content's point (0, 0).
  TPointF ContentOrigin() const;
  void RepaintCells();
  void EnsureLayers();
  void ForgetCellControls();

  TWeak<THeader> fHeader;
  TWeak<TControl> fSelection, fFocus;
  TWeak<TBrushObject> fAlternating, fLineFill;
  TWeak<TControl> fRows, fCells;
  std::unordered_map<const TColumn*, TWeak<TControl>> fCellControls;
  float fDefaultRowHeight = 0;
};

// Registers "Grid-Styled", "CustomGrid-Styled" and the default "gridstyle" unless registered
// already. Runs once; the first grid constructed calls it.
void RegisterGrid();
// The "gridstyle" tree, for looks derived from it.
TFmxObject* BuildGridStyle(TComponent* owner);

}  // namespace fmx
