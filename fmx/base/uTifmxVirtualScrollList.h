// A vertically scrolling list in the framework's edit look (frame, header captions drawn in the
// frame) that makes controls only for the rows in view. The application supplies each row through
// OnGetRow, which returns a control and names its row kind; a row leaving the view is hidden and
// kept in a pool per kind, from which the handler takes controls back (PopRecycledRow). Rows are
// all RowHeight high (Fixed) or each as high as its control (Auto, measured as it is first shown;
// RowHeight stands for the rows not measured yet). The list keeps a focused row that follows the
// keyboard focus and is scrolled into view, draws a line under each row, hands Ctrl+Insert and
// Ctrl+Delete to events, lets Tab walk the visible rows from top to bottom, and shows its rendered
// rows to the accessibility tree. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/utils/iInterfaces.h"
#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiCollections.h"
#include "fmx/base/uTiCellCollection.h"
#include "platform/fmx/controls/FmxRowHeights.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxEditShape.h"
#include "fmx/base/uTifmxEditStyleControl.h"
#include "fmx/base/uTifmxPresentedScrollBox.h"
#include "platform/fmx/core/FmxMessages.h"
#include "platform/rtl/SysExceptions.h"

enum class TiRowSizingMode : std::uint8_t { Fixed, Auto };

struct TiRenderedRow {
  String Kind;
  fmx::TControl* Control = nullptr;
};

// Returns the control for row aIndex (new, or taken from PopRecycledRow of its kind) and sets
// aRowKind; nullptr leaves the row empty.
using TiListBoxGetRowEvent = std::function<fmx::TControl*(TObject* aSender, int aIndex, String& aRowKind)>;
using TiListBoxRowFocusedEvent =
    std::function<void(TObject* aSender, int aPrevIndex, int aNewIndex, fmx::TControl* aRow)>;

class TifmxCustomVirtualScrollList : public TifmxEditStyleControl,
                                     public IiMouseEnterBounds,
                                     public IifmxAccessibleScrollBox,
                                     public IifmxAccessibleContainer {
 public:
  static constexpr int DefaultRowHeight = 48;
  static constexpr float DefaultHeaderColumnWidth = 200;

  explicit TifmxCustomVirtualScrollList(TComponent* aOwner);
  ~TifmxCustomVirtualScrollList() override;
  void BeforeDestruction() override;

  // --- Rows ---
  int RowCount() const { return FRowCount; }
  void SetRowCount(int aValue);
  // EArgumentOutOfRangeException for a height of 0 or less: rows of no height would all be in
  // view at once.
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int aValue);
  TiRowSizingMode RowSizingMode() const { return FRowSizingMode; }
  void SetRowSizingMode(TiRowSizingMode aValue);
  // The rows the viewport shows, with one unit of slack above and below; (0, -1) for none.
  TiRange<int> VisibleRowRange() const;
  // The rows that have a control in the content now.
  TiRange<int> RenderedRowRange() const { return FRenderedRowRange; }
  // The measured heights of the rows and their running sums (Auto mode; empty in Fixed mode):
  // for tests of what a change of the rows costs.
  const fmx::TRowHeights& RowHeights() const { return FRowHeights; }
  fmx::TSizeF ViewportSize() const { return FScrollBox->ViewportSize(); }
  TifmxPresentedScrollBox* ScrollBox() const { return FScrollBox; }

  // The control of a rendered row; nullptr for a row without one.
  fmx::TControl* RenderedRow(int aIndex) const;
  // The last pooled control of that kind, taken out of the pool; nullptr when there is none.
  fmx::TControl* PopRecycledRow(const String& aRowKind);
  // The rows are built again at the next layout, which runs now; in Auto mode also every
  // rendered row below them, as their tops may move. Nothing without OnGetRow.
  void UpdateRow(int aIndex) { UpdateRows(TiRange<int>::Single(aIndex)); }
  void UpdateRows(const TiRange<int>& aRange);
  // One row fewer: the rendered rows from aIndex down are built again and the focus moves to the
  // row now at aIndex (the new last row when aIndex was the last).
  void DeleteRow(int aIndex);
  // Scrolls the least that shows the whole row; nothing when it shows already.
  void ScrollToRow(int aIndex, bool aAnimated);
  // The rendered row whose control is or holds aObject: (index, control), else (-1, nullptr).
  std::pair<int, fmx::TControl*> RowContainingObject(fmx::TFmxObject* aObject) const;

  // --- Row geometry (in the scroll content's units) ---
  float RowHeightOf(int aIndex) const;
  float RowTop(int aIndex) const;
  fmx::TRectF RowRect(int aIndex) const;
  // The width a row's cells share: the content less 3 on the left and 5 on the right.
  float RowContentWidth() const;

  // --- Focus ---
  // -1 when no row has the focus. A tracked read: an autorun reading it follows it.
  int FocusedRowIndex() const { return FFocusedRowIndex; }
  // Focuses the first tab stop of that row (the row itself when it holds none but is one) when
  // it is rendered; the index follows the focus. Nothing for another row.
  void SetFocusedRowIndex(int aValue);

  // --- Header ---
  const std::vector<TiEditShapeColumn>& HeaderColumns() const { return FHeaderColumns; }
  void SetHeaderColumns(const std::vector<TiEditShapeColumn>& aValue);
  std::vector<float> HeaderColumnWidths() const;
  // The first columns get the widths (as many as both have); the frame is not redrawn here.
  void SetHeaderColumnWidths(const std::vector<float>& aValue);
  TiColumnCollection* ColumnCollection() const { return FColumnCollection; }
  // Copies the given collection.
  void SetColumnCollection(TiColumnCollection* aValue);
  // The first header column's caption; setting it makes that column (200 wide, leading) when
  // there is none.
  String TextPrompt() const override;
  void SetTextPrompt(const String& aValue) override;

  // Every row control (or, where it has none, the controls below it) takes the editable state.
  void SetReadOnly(bool aValue) override;

  TiListBoxGetRowEvent OnGetRow;
  TiListBoxRowFocusedEvent OnFocusedRowChange;
  TNotifyEvent OnInsertKeyPressed, OnDeleteKeyPressed;

  // --- The look ---
  bool GetFocused() override;
  bool GetHovered() override;
  // --- IiMouseEnterBounds ---
  void MouseEnteredBounds() override;
  void MouseLeftBounds() override;
  // --- IifmxAccessibleScrollBox: the scroll box's ---
  void ScrollBy(float aDx, float aDy, bool aAnimated) override;
  fmx::TScrollDirections GetScrollDirections() override;
  fmx::TPointF GetScrollPercentage() override;
  void SetScrollPercentage(const fmx::TPointF& aValue) override;
  fmx::TSizeF GetViewportPercentage() override;
  // --- IifmxAccessibleContainer: the rendered rows, top to bottom ---
  int GetAccessibleChildCount() override;
  IPtr<IifmxAccessibleControl> GetAccessibleChild(int aIndex) override;
  int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) override;

  void EndUpdate() override;

 protected:
  // Without a StyleLookup the default look, built in code.
  fmx::TFmxObject* GetStyleObject() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  void DoEnter() override;
  void DoExit() override;
  // Ctrl+Insert and Ctrl+Delete while a row has the focus; the key reaches the list as the
  // focused row's unhandled key.
  void DialogKey(fmx::Word& aKey, fmx::TShiftState aShift) override;

 private:
  void ResizeRowHeights();
  void Refresh();
  void LayoutRows();
  void LayoutPass();
  void RenderRow(int aIndex);
  void RecycleRow(int aIndex);
  void RebuildTabList();
  void ContentResized();
  void UpdateHeaderShape();
  void PaintSeparators(fmx::TCanvas& aCanvas);
  void FocusChanging(TObject* aSender, const fmx::TFormChangingFocusControl& aMessage);

  TWeak<fmx::TControl> FContentLayout;
  TifmxPresentedScrollBox* FScrollBox = nullptr;
  int FRowCount = 0;
  int FRowHeight = DefaultRowHeight;
  TiRowSizingMode FRowSizingMode = TiRowSizingMode::Fixed;
  float FLastRowWidth = -1;  // no layout yet
  TiTrackedEq<int> FFocusedRowIndex;
  TiRange<int> FRenderedRowRange{0, -1};
  TiRange<int> FInvalidatedRowRange{0, -1};
  std::map<int, TiRenderedRow> FRenderedRows;
  std::map<String, std::vector<fmx::TControl*>> FRecycledRows;
  fmx::TRowHeights FRowHeights;  // Auto mode only; empty in Fixed mode
  std::vector<TiEditShapeColumn> FHeaderColumns;
  TiColumnCollection* FColumnCollection = nullptr;
  int FFocusSubscription = -1;
  // Where the last ScrollToRow goes.
  std::optional<fmx::TPointF> FScrollTarget;
  bool FUpdateContentSize = false;
  bool FUpdatingRows = false;
  bool FMouseOverBounds = false;
  bool FDeferContentResize = false;
};

class TifmxVirtualScrollList : public TifmxCustomVirtualScrollList {
 public:
  explicit TifmxVirtualScrollList(TComponent* aOwner);
  static const TPublishedClass& PublishedClass();
};

void uTifmxVirtualScrollList_Initialize();
void uTifmxVirtualScrollList_Finalize();
