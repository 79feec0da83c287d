// The framework's grid columns: a date column in the program's date format, and an icon column
// whose cells show an icon of the framework's set (named by its ordinal or its name), drawn by
// the icon cell the grid's presentation makes for it. Main thread only.
#pragma once

#include <memory>

#include "fmx/base/uTifmxIcon.h"
#include "platform/fmx/controls/FmxGrid.h"
#include "platform/fmx/draw/FmxPathData.h"

class TifmxDateColumn : public fmx::TDateColumn {
 public:
  // The format is the program's display date format ("dd mmm yyyy" for the day-month-year order).
  explicit TifmxDateColumn(TComponent* aOwner);
  // Whether Format is stored: only when it differs from the display date format.
  bool IsFormatStored() const;
};

class TifmxIconColumn : public fmx::TColumn {
 public:
  // IconColor is the appearance's default icon colour, IconScale 1.
  explicit TifmxIconColumn(TComponent* aOwner);
  // IconColor, IconScale.
  static const TPublishedClass& PublishedClass();

  fmx::TAlphaColor IconColor() const { return FIconColor; }
  void SetIconColor(fmx::TAlphaColor aValue);
  float IconScale() const { return FIconScale; }
  void SetIconScale(float aValue);
  bool IsIconScaleStored() const { return FIconScale != 1; }

  // The cell control draws the cell when it draws cells; else the layer's drawing.
  void DefaultDrawCell(fmx::TCanvas& aCanvas, const fmx::TRectF& aBounds, int aRow, const TValue& aValue,
                       fmx::TGridDrawStates aState) override;

 private:
  fmx::TAlphaColor FIconColor;
  float FIconScale = 1;
};

// The cell control of an icon column: it draws an icon centred in the cell, as large as the cell
// allows times the column's IconScale, in the column's IconColor.
class TifmxIconCell : public fmx::TPresentedControl, public fmx::ICellControl, public fmx::IDrawableCell {
 public:
  // aOwner must be a grid presentation (EInvalidCast otherwise).
  TifmxIconCell(TComponent* aOwner, TifmxIconColumn* aColumn);
  ~TifmxIconCell() override;

  fmx::TStyledGrid* StyledGrid() const { return FStyledGrid; }
  fmx::TColumn* GetColumn() override { return FColumn; }
  // Nothing for a cell under 1 unit wide, an empty value or an object; an ordinal (not negative)
  // or a text names the icon, and a name or ordinal that is no icon with a path draws nothing.
  void DrawCell(fmx::TCanvas& aCanvas, const fmx::TRectF& aBounds, int aRow, const TValue& aValue,
                fmx::TGridDrawStates aState) override;

 private:
  fmx::TStyledGrid* FStyledGrid;
  TifmxIconColumn* FColumn;
  std::unique_ptr<fmx::TPathData> FPathData;
};

void uTifmxGridColumns_Initialize();
void uTifmxGridColumns_Finalize();
