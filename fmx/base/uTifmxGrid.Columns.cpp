/*
 * Supplies two column classes and the cell control that paints icons. A grid creates the columns
 * through the class registry filled by uTifmxGridColumns_Initialize. To paint, TifmxIconColumn
 * passes the cell to its cell control if that can draw cells; TifmxIconCell then turns the value
 * into an icon number, fits the icon's path to the cell and fills it with the colour and scale
 * read from the column at that moment.
 */
#include "fmx/base/uTifmxGrid.Columns.h"

#include <algorithm>
#include <cmath>

#include "base/utils/bUtils.h"
#include "fmx/base/uTifmxAppearance.h"

// --- TifmxDateColumn --------------------------------------------------------------------------------

TifmxDateColumn::TifmxDateColumn(TComponent* aOwner) : fmx::TDateColumn(aOwner) { SetFormat(DisplayDateFormat); }

bool TifmxDateColumn::IsFormatStored() const { return Format() != DisplayDateFormat; }

// --- TifmxIconColumn --------------------------------------------------------------------------------

TifmxIconColumn::TifmxIconColumn(TComponent* aOwner)
    : fmx::TColumn(aOwner), FIconColor(TifmxAppearance::DefaultIconColor()) {
  // Makes sure the published properties are registered even when a column is created before the
  // unit's initialization has run.
  PublishedClass();
}

const TPublishedClass& TifmxIconColumn::PublishedClass() {
  using C = TifmxIconColumn;
  // The static reference makes the registration happen once, at the first call; later calls return
  // the same class.
  static const TPublishedClass& published =
      RegisterPublished<C, fmx::TColumn>(u"TifmxIconColumn", [](TPublishedBuilder<C>& p) {
        p.AddInteger(u"IconColor", &C::IconColor, &C::SetIconColor)
            .AddFloat(u"IconScale", &C::IconScale, &C::SetIconScale);
      });
  return published;
}

void TifmxIconColumn::SetIconColor(fmx::TAlphaColor aValue) {
  if (FIconColor == aValue) return;
  FIconColor = aValue;
  Changed(false);
}

void TifmxIconColumn::SetIconScale(float aValue) {
  // An equal value causes no change notice; a NaN equals nothing, so it is stored and announced
  // each time.
  if (FIconScale == aValue) return;
  FIconScale = aValue;
  Changed(false);
}

void TifmxIconColumn::DefaultDrawCell(fmx::TCanvas& aCanvas, const fmx::TRectF& aBounds, int aRow, const TValue& aValue,
                                      fmx::TGridDrawStates aState) {
  IPtr<fmx::IDrawableCell> drawable;
  // Asked through the interface rather than by class, so a cell control other than TifmxIconCell
  // may draw here as well.
  if (Supports<fmx::IDrawableCell>(CellControl(), drawable)) {
    drawable->DrawCell(aCanvas, aBounds, aRow, aValue, aState);
    return;
  }
  fmx::TColumn::DefaultDrawCell(aCanvas, aBounds, aRow, aValue, aState);
}

// --- TifmxIconCell ------------------------------------------------------------------------------------

namespace {

// Called while the cell's members are being initialized, so a wrong owner ends the construction
// before a cell exists.
fmx::TStyledGrid* RequireStyledGrid(TComponent* aOwner) {
  auto* grid = dynamic_cast<fmx::TStyledGrid*>(aOwner);
  if (!grid) throw EInvalidCast(SysMessages::InvalidCast);
  return grid;
}

}  // namespace

TifmxIconCell::TifmxIconCell(TComponent* aOwner, TifmxIconColumn* aColumn)
    : fmx::TPresentedControl(aOwner, std::make_unique<fmx::TDataModel>(this)),
      FStyledGrid(RequireStyledGrid(aOwner)),
      FColumn(aColumn),
      FPathData(std::make_unique<fmx::TPathData>()) {}

TifmxIconCell::~TifmxIconCell() = default;

void TifmxIconCell::DrawCell(fmx::TCanvas& aCanvas, const fmx::TRectF& aBounds, int /*aRow*/, const TValue& aValue,
                             fmx::TGridDrawStates /*aState*/) {
  if (aBounds.Width() < 1 || aValue.IsEmpty() || aValue.Kind() == pkClass) return;
  int ordinal = -1;
  std::int64_t number = 0;
  String name;
  if (aValue.TryAsType(number)) {
    // The range is tested on the 64-bit number before it is narrowed: 4294967296 would otherwise
    // become 0 and show the first icon.
    ordinal = number >= 0 && number < TifmxIconNameCount ? int(number) : -1;
  } else if (aValue.TryAsType(name)) {
    ordinal = GetEnumValue(TifmxIconNameInfo(), name);
  }
  if (ordinal < 0) return;
  const TifmxIconData icon = TifmxIcon::GetPathData(TifmxIconName(ordinal));
  // The sizes are divisors below, so a zero must stop here.
  if (icon.PathDataString.empty() || icon.NativeSize.cx <= 0 || icon.NativeSize.cy <= 0) return;
  float opacity = FColumn->AbsoluteOpacity();
  if (!AbsoluteEnabled()) opacity *= DisabledOpacity();
  // The smaller ratio keeps the whole icon inside the cell: a 16 by 16 icon in a 40 by 24 cell
  // gets min(2.5, 1.5) = 1.5 and is drawn 24 by 24, 8 units from the left edge. An IconScale above
  // 1 is applied after the fit, so it can carry the icon past the cell.
  const float scale =
      std::min(aBounds.Width() / icon.NativeSize.cx, aBounds.Height() / icon.NativeSize.cy) * FColumn->IconScale();
  // The path is loaded afresh at each draw because Scale and Translate change it in place. Scaling
  // comes first; otherwise the offset to the cell would be scaled too.
  FPathData->SetPathString(icon.PathDataString);
  FPathData->Scale(scale, scale);
  const float width = icon.NativeSize.cx * scale, height = icon.NativeSize.cy * scale;
  FPathData->Translate(aBounds.Left + (aBounds.Width() - width) / 2, aBounds.Top + (aBounds.Height() - height) / 2);
  // The fill set below is undone by RestoreState, so the next drawing on this canvas does not
  // inherit the icon's colour.
  const std::unique_ptr<fmx::TCanvasSaveState> state = aCanvas.SaveState();
  aCanvas.Fill().SetKind(fmx::TBrushKind::Solid);
  aCanvas.Fill().SetColor(FColumn->IconColor());
  aCanvas.FillPath(*FPathData, opacity);
  aCanvas.RestoreState(*state);
}

// --- Unit ----------------------------------------------------------------------------------------------

void uTifmxGridColumns_Initialize() {
  fmx::TColumnClasses::Register(u"TifmxDateColumn",
                                [](TComponent* aOwner) -> fmx::TColumn* { return Create<TifmxDateColumn>(aOwner); });
  fmx::TColumnClasses::Register(u"TifmxIconColumn",
                                [](TComponent* aOwner) -> fmx::TColumn* { return Create<TifmxIconColumn>(aOwner); });
  TifmxIconColumn::PublishedClass();
}

void uTifmxGridColumns_Finalize() {
  fmx::TColumnClasses::Unregister(u"TifmxDateColumn");
  fmx::TColumnClasses::Unregister(u"TifmxIconColumn");
}
