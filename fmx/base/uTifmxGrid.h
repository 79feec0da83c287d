// The framework's data grid: the layer's grid in the framework's look, with a footer bar under
// the rows that mirrors the header's columns and shows texts from OnGetFooterText, a focus
// rectangle and selection in the scheme's colours (re-coloured when the scheme changes), floating
// one-column grids at either edge that scroll vertically with it and cast a fading shadow over
// it, and every cell as a virtual text element of the accessibility tree. No window of the
// program creates a grid. Main thread only.
#pragma once

#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiWeakComponentRef.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxGrid.Header.h"
#include "fmx/base/uTifmxGrid.Model.h"
#include "platform/fmx/controls/FmxGrid.h"

class TifmxStyledGrid;

class TifmxCustomGrid : public fmx::TCustomGrid, public IifmxAccessibleContainer {
 public:
  // ShowFocus on; the "Grid color" autorun follows the selection colour.
  explicit TifmxCustomGrid(TComponent* aOwner);
  ~TifmxCustomGrid() override;

  TifmxGridModel* Model() const { return GetModel<TifmxGridModel>(); }
  // "ifmxgridstyle" (at design time the layer's "gridstyle").
  String DefaultStyleLookupName() const override;
  // Without a StyleLookup (and not at design time): the resource "TifmxGridStyle".
  fmx::TFmxObject* CreatePresentationStyle() override;

  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool aValue);
  bool HideFooter() const { return FHideFooter; }
  // Hidden, the footer takes no room; shown again, it has the height its look gave it.
  void SetHideFooter(bool aValue);
  float FloatingGridLeftWidth() const { return Model()->FloatingGridLeftWidth(); }
  void SetFloatingGridLeftWidth(float aValue) { Model()->SetFloatingGridLeftWidth(aValue); }
  float FloatingGridRightWidth() const { return Model()->FloatingGridRightWidth(); }
  void SetFloatingGridRightWidth(float aValue) { Model()->SetFloatingGridRightWidth(aValue); }
  TiOnGetFooterText& OnGetFooterText() { return Model()->OnGetFooterText; }
  // The footer's texts are asked for again.
  void InvalidateFooterText();
  TifmxGridHeader* Footer() const { return FFooter.Get(); }
  fmx::TRectangle* Focus() const { return FFocus.Get(); }

  // The model's cache goes first.
  void EndUpdate() override;

  // --- IifmxAccessibleContainer: every cell, row by row ---
  int GetAccessibleChildCount() override;
  IPtr<IifmxAccessibleControl> GetAccessibleChild(int aIndex) override;
  int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) override;

 protected:
  // "ifmxGrid-Styled".
  String DefinePresentationName() const override;
  // Over the cells: the floating grids' shadows.
  void AfterPaint() override;

 private:
  friend class TifmxStyledGrid;
  // The presentation applied or freed its look: the footer, the header, the focus and the
  // selection are taken (or forgotten) here.
  void ApplyGridStyle(TifmxStyledGrid& aPresentation);
  void FreeGridStyle();
  // The footer sits right under the last row while the rows leave room below them.
  void PlaceFooter(TifmxStyledGrid& aPresentation);
  void UpdateFocus();
  void UpdateSelectionColour();

  TWeak<TifmxGridHeader> FFooter;
  TWeak<fmx::TRectangle> FFocus;
  TWeak<fmx::TControl> FSelection;
  IPtr<IiAutorunToken> FColorAutorun;
  fmx::TAlphaColor FSelectionColour = 0;  // the colour the look was last given
  bool FShowFocus = true;
  bool FHideFooter = false;
  float FFooterHeight = 0;  // the look's, kept while the footer is hidden
};

class TifmxGrid : public TifmxCustomGrid {
 public:
  explicit TifmxGrid(TComponent* aOwner);
  // RowCount, DefaultDrawing, ShowFocus, HideFooter, FloatingGridLeftWidth, FloatingGridRightWidth.
  static const TPublishedClass& PublishedClass();
};

// A cell as a virtual text element: it holds its grid weakly.
class TifmxAccessibleVirtualGridCell : public TifmxAccessibleVirtualStringControl {
 public:
  TifmxAccessibleVirtualGridCell(const IPtr<IifmxAccessibleControl>& aParent, TifmxCustomGrid* aGrid, int aCol,
                                 int aRow);

  TifmxCustomGrid* Grid() const { return FGrid.Deref(); }
  int Col() const { return FCol; }
  int Row() const { return FRow; }

  // "<grid name>_cell_<col>_<row>"; empty once the grid is gone.
  String GetAutomationName() override;
  // The grid's address, then (column + 1) in the high and (row + 1) in the low half of the second
  // part, widened before the shift so that no two cells share one.
  TifmxAccessibilityID GetUniqueID() override;
  bool GetIsAlive() override { return FGrid.Deref() != nullptr; }
  // The cell's rectangle on the screen (wherever it lies, also out of view).
  fmx::TRectF GetScreenBounds() override;
  // The cell's value as text; empty once the grid is gone.
  String GetAccessibleText() override;

 private:
  TiWeakComponentRef<TifmxCustomGrid> FGrid;
  int FCol, FRow;
};

void uTifmxGrid_Initialize();
void uTifmxGrid_Finalize();
