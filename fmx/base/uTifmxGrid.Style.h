// The styled presentation of the framework's grids: the layer's grid presentation with the
// floating grids at the left and right edges (one-column grids of their own, made while their
// width is above 0, scrolling vertically in step with the main grid and casting a shadow over
// it), the icon cells of icon columns, and the scroll bars' sizes written to the model. Main
// thread only.
#pragma once

#include "fmx/base/uTifmxGrid.h"

class TifmxStyledGrid : public fmx::TStyledGrid, public IifmxGridModelDelegate {
 public:
  // The shadows' width and the scroll distance over which they fade.
  static constexpr float ShadowWidth = 20;
  static constexpr float ShadowFade = 16;

  TifmxStyledGrid(fmx::TPresentedControl* aControl, fmx::TDataModel* aModel);
  ~TifmxStyledGrid() override;

  TifmxGridModel* Model() const { return GetModel<TifmxGridModel>(); }
  TifmxCustomGrid* MainGrid() const { return dynamic_cast<TifmxCustomGrid*>(PresentedControl()); }
  TifmxCustomGrid* FloatingGrid(TiFloatingGridPosition aPos) const;
  fmx::TControl* FloatingLayout(TiFloatingGridPosition aPos) const;
  // The left floating layout's width (0 without one) and the span of the visible header items.
  float VisibleColumnExtent() const;
  // The opacities the shadows are drawn with now.
  float LeftShadowOpacity() const;
  float RightShadowOpacity() const;

  // --- IifmxGridModelDelegate ---
  void ClearFloatingGridCaches() override;
  void DrawFloatingGridShadows(fmx::TCanvas& aCanvas) override;
  fmx::TColumn* GetFloatingGridColumns(int aIndex, TiFloatingGridPosition aPos) override;
  void FloatingGridRowCountChanged(int aNewCount) override;
  // Above 0 shows that floating grid (made when missing) with that width; anything else (0, a
  // negative width, a NaN) frees it.
  void SetFloatingGridWidth(TiFloatingGridPosition aPos, float aWidth) override;
  void FloatingGridTextSettingsChanged() override;

  void ReceiveMessage(fmx::TMessageID id, std::any& value) override;

 protected:
  TCellControlMaker CellControlClass(fmx::TColumn& aColumn) override;
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;

 private:
  // A floating grid takes the main grid's drawing switch and its options without sizing and
  // moving columns.
  void SyncOptions(TifmxCustomGrid& aGrid);
  TifmxCustomGrid* MakeFloatingGrid(TiFloatingGridPosition aPos);
  void PlaceFloatingGrid(TiFloatingGridPosition aPos);
  void FloatingGridScrolled(TifmxCustomGrid& aGrid);
  void FloatingGridGetValue(TObject* aSender, int aCol, int aRow, TValue& aValue);
  float RightShadowLeft() const;

  TWeak<fmx::TControl> FFloatingLayoutLeft, FFloatingLayoutRight;
  TWeak<TifmxCustomGrid> FFloatingGridLeft, FFloatingGridRight;
  bool FShowFloatingLeft = false, FShowFloatingRight = false;
  bool FStylesApplied = false;
  bool FSyncingScroll = false;
};

// The "TifmxGridStyle" resource.
fmx::TFmxObject* MakeTifmxGridStyle(TComponent* aOwner);
