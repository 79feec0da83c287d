/*
 * Gives the framework's grid its footer, focus rectangle and selection, and exposes its cells to
 * accessibility clients. The presentation calls ApplyGridStyle and FreeGridStyle as its look comes
 * and goes; between those calls the look's parts are held by weak references, so their users check
 * for null. Settings made while there is no look are kept in fields and applied with the next one.
 * Caching, footer texts and floating grids go through the model. uTifmxGrid_Initialize has to run
 * before a grid asks for its presentation or style resources.
 */
#include "fmx/base/uTifmxGrid.h"

#include <algorithm>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxGrid.Columns.h"
#include "fmx/base/uTifmxGrid.Style.h"
#include "fmx/base/uTifmxStyleResources.h"

namespace {

// DefinePresentationName must return the very string the factory is registered under, or the
// styled presentation is not found.
const String GridPresentationName = u"ifmxGrid-Styled";

}  // namespace

// --- TifmxCustomGrid -------------------------------------------------------------------------------

TifmxCustomGrid::TifmxCustomGrid(TComponent* aOwner)
    : fmx::TCustomGrid(aOwner, std::make_unique<TifmxGridModel>(this)) {
  // The token is cancelled in the destructor, before this object goes.
  FSelectionColour = TifmxAppearance::SelectionBackgroundColor();
  FColorAutorun = Autorun(u"Grid color", [this] {
    // A new colour gives the grid its look anew (the first run may come after a change).
    const fmx::TAlphaColor colour = TifmxAppearance::SelectionBackgroundColor();
    if (colour == FSelectionColour) return;
    FSelectionColour = colour;
    // Without a presentation there is nothing to recolour yet; ApplyGridStyle reads the current
    // colour when a look arrives.
    if (fmx::TStyledPresentation* presentation = Presentation()) presentation->NeedStyleLookup();
    Repaint();
  });
}

TifmxCustomGrid::~TifmxCustomGrid() {
  if (FColorAutorun) FColorAutorun->Cancel();
}

String TifmxCustomGrid::DefaultStyleLookupName() const {
  return ComponentState().Contains(csDesigning) ? String(u"gridstyle") : String(u"ifmxgridstyle");
}

fmx::TFmxObject* TifmxCustomGrid::CreatePresentationStyle() {
  // At design time no resource is loaded, in keeping with DefaultStyleLookupName, which then names
  // the layer's own style.
  if (ComponentState().Contains(csDesigning)) return nullptr;
  return LoadStyleResource(u"TifmxGridStyle");
}

String TifmxCustomGrid::DefinePresentationName() const {
  return ControlType() == fmx::TControlType::Styled ? GridPresentationName : String(u"ifmxGrid-Platform");
}

void TifmxCustomGrid::SetShowFocus(bool aValue) {
  if (FShowFocus == aValue) return;
  FShowFocus = aValue;
  UpdateFocus();
}

void TifmxCustomGrid::UpdateFocus() {
  fmx::TRectangle* focus = FFocus.Get();
  if (!focus) return;
  if (FShowFocus) {
    focus->Fill().SetKind(fmx::TBrushKind::Solid);
    // The OR forces full opacity, so a translucent selection colour such as 0x40336699 draws the
    // focus as 0xFF336699. UpdateSelectionColour keeps the translucency.
    focus->Fill().SetColor(TifmxAppearance::SelectionBackgroundColor() | 0xFF000000u);
  } else {
    focus->Fill().SetKind(fmx::TBrushKind::None);
  }
}

void TifmxCustomGrid::UpdateSelectionColour() {
  // Only a shape has a fill to set; a selection of another control class keeps the colours of its
  // look.
  if (auto* selection = dynamic_cast<fmx::TShape*>(FSelection.Get()))
    selection->Fill().SetColor(TifmxAppearance::SelectionBackgroundColor());
}

void TifmxCustomGrid::SetHideFooter(bool aValue) {
  if (FHideFooter == aValue) return;
  // Stored before the footer is looked up, so that a grid without a look still remembers it for
  // ApplyGridStyle.
  FHideFooter = aValue;
  TifmxGridHeader* footer = FFooter.Get();
  if (!footer) return;
  footer->SetVisible(!aValue);
  footer->SetHeight(aValue ? 0 : FFooterHeight);
}

void TifmxCustomGrid::InvalidateFooterText() {
  if (TifmxGridHeader* footer = FFooter.Get()) footer->InvalidateText();
}

void TifmxCustomGrid::EndUpdate() {
  Model()->ClearCache();
  fmx::TCustomGrid::EndUpdate();
}

void TifmxCustomGrid::ApplyGridStyle(TifmxStyledGrid& aPresentation) {
  auto* footer = aPresentation.FindStyleResource<TifmxGridHeader>(u"footer");
  FFooter = footer;
  if (footer) {
    footer->SetModel(Model());
    // The height must be read before the hidden case below sets it to 0; otherwise
    // SetHideFooter(false) would bring back a footer of no height.
    FFooterHeight = footer->Height();
    if (FHideFooter) {
      footer->SetVisible(false);
      footer->SetHeight(0);
    }
  }
  if (auto* header = dynamic_cast<TifmxGridHeader*>(aPresentation.Header())) {
    header->SetModel(Model());
    header->SetFooter(footer);
  }
  FFocus = aPresentation.FindStyleResource<fmx::TRectangle>(u"focus");
  UpdateFocus();
  FSelection = aPresentation.FindStyleResource<fmx::TControl>(u"selection");
  UpdateSelectionColour();
}

// Only the references are dropped; the controls belong to the look. FHideFooter and FFooterHeight
// stay.
void TifmxCustomGrid::FreeGridStyle() {
  FFooter.Reset();
  FFocus.Reset();
  FSelection.Reset();
}

void TifmxCustomGrid::PlaceFooter(TifmxStyledGrid& aPresentation) {
  TifmxGridHeader* footer = FFooter.Get();
  if (!footer || FHideFooter) return;
  const float rows = float(RowCount()) * RowHeight(), view = ViewportSize().cy;
  const fmx::TControl* viewport = ContentLayout();
  auto* parent = dynamic_cast<fmx::TControl*>(footer->Parent());
  if (!viewport || !parent) return;
  // Right under the last row while the rows leave room below them, as they would with the footer
  // at the bottom; else where the look puts it.
  const bool placed = footer->Align() == fmx::TAlignLayout::None;
  // Both states are measured against the same room. A footer aligned to the bottom already takes
  // its height from the viewport; a placed one does not, so it is subtracted. With a footer of 30
  // and a view of 300 beside it, the view is 330 once the footer is placed, and the limit stays
  // 300. Without the subtraction, rows of 310 would make the footer switch between the two places
  // on successive calls.
  if (rows <= view - (placed ? footer->Height() : 0)) {
    // The viewport and the footer can have different parents, hence the way through absolute
    // coordinates. With no rows the footer sits 1 unit below the viewport's top.
    const float top = parent->AbsoluteToLocal(viewport->LocalToAbsolute({0, std::max(1.0f, rows)})).Y;
    // The alignment goes first, since an aligned control has its bounds set by its parent's
    // layout.
    footer->SetAlign(fmx::TAlignLayout::None);
    footer->SetBounds(0, top, parent->Width(), footer->Height());
  } else if (footer->Align() != fmx::TAlignLayout::Bottom) {
    footer->SetAlign(fmx::TAlignLayout::Bottom);
  }
  (void)aPresentation;
}

void TifmxCustomGrid::AfterPaint() {
  fmx::TCustomGrid::AfterPaint();
  if (fmx::TCanvas* canvas = Canvas()) Model()->DrawFloatingGridShadows(*canvas);
}

int TifmxCustomGrid::GetAccessibleChildCount() { return ColumnCount() * RowCount(); }

IPtr<IifmxAccessibleControl> TifmxCustomGrid::GetAccessibleChild(int aIndex) {
  const int columns = ColumnCount();
  if (aIndex < 0 || columns == 0 || aIndex >= GetAccessibleChildCount()) return nullptr;
  // Cells count along the row first: with 3 columns, index 7 is column 1, row 2, and
  // IndexOfAccessibleChild turns that back into 3 * 2 + 1 = 7. Each call makes a new object, so
  // clients recognise a cell by GetUniqueID and not by its pointer.
  return MakeInterfaced<IifmxAccessibleControl, TifmxAccessibleVirtualGridCell>(AccessibleControlOf(this), this,
                                                                                aIndex % columns, aIndex / columns);
}

int TifmxCustomGrid::IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) {
  auto* cell = dynamic_cast<TifmxAccessibleVirtualGridCell*>(aControl.get());
  // A cell whose grid is gone yields null here and so also gets -1.
  if (!cell || cell->Grid() != this) return -1;
  return ColumnCount() * cell->Row() + cell->Col();
}

// --- TifmxGrid ----------------------------------------------------------------------------------------

TifmxGrid::TifmxGrid(TComponent* aOwner) : TifmxCustomGrid(aOwner) { PublishedClass(); }

const TPublishedClass& TifmxGrid::PublishedClass() {
  using C = TifmxGrid;
  // The static registers the properties on the first call only; the constructor and the unit's
  // initialisation can both call this in either order.
  static const TPublishedClass& published = RegisterPublished<C>(u"TifmxGrid", [](TPublishedBuilder<C>& p) {
    p.AddInteger(u"RowCount", &C::RowCount, &C::SetRowCount)
        .AddBoolean(u"DefaultDrawing", &C::DefaultDrawing, &C::SetDefaultDrawing)
        .AddBoolean(u"ShowFocus", &C::ShowFocus, &C::SetShowFocus)
        .AddBoolean(u"HideFooter", &C::HideFooter, &C::SetHideFooter)
        .AddFloat(u"FloatingGridLeftWidth", &C::FloatingGridLeftWidth, &C::SetFloatingGridLeftWidth)
        .AddFloat(u"FloatingGridRightWidth", &C::FloatingGridRightWidth, &C::SetFloatingGridRightWidth);
  });
  return published;
}

// --- TifmxAccessibleVirtualGridCell -----------------------------------------------------------------

TifmxAccessibleVirtualGridCell::TifmxAccessibleVirtualGridCell(const IPtr<IifmxAccessibleControl>& aParent,
                                                               TifmxCustomGrid* aGrid, int aCol, int aRow)
    : TifmxAccessibleVirtualStringControl(aParent), FGrid(aGrid), FCol(aCol), FRow(aRow) {}

String TifmxAccessibleVirtualGridCell::GetAutomationName() {
  TifmxCustomGrid* grid = FGrid.Deref();
  if (!grid) return {};
  return grid->Name() + u"_cell_" + IntToStr(FCol) + u"_" + IntToStr(FRow);
}

TifmxAccessibilityID TifmxAccessibleVirtualGridCell::GetUniqueID() {
  const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(FGrid.Deref()));
  // Column 2, row 5 gives 0x0000000300000006. A change to this formula changes the identity
  // clients know a cell by.
  return TifmxAccessibilityID::Create(address, std::uint64_t(std::uint32_t(FCol + 1)) << 32 | std::uint32_t(FRow + 1));
}

fmx::TRectF TifmxAccessibleVirtualGridCell::GetScreenBounds() {
  TifmxCustomGrid* grid = FGrid.Deref();
  fmx::TControl* viewport = grid ? grid->ContentLayout() : nullptr;
  if (!viewport) return {};
  fmx::TRectF cell = grid->CellRect(FCol, FRow);
  // A negative left edge counts as no cell. The test must come before the scroll offset: a cell at
  // 100 in a grid scrolled by 150 ends at -50 and is still reported.
  if (cell.Left < 0) return {};
  cell.Offset(-grid->ViewportPosition().X, -grid->ViewportPosition().Y);
  return LocalRectToScreen(viewport, cell);
}

String TifmxAccessibleVirtualGridCell::GetAccessibleText() {
  TifmxCustomGrid* grid = FGrid.Deref();
  if (!grid) return {};
  const fmx::TColumn* column = grid->Columns(FCol);
  // The value is read from the model and not from a painted control, so cells scrolled out of view
  // have text too.
  return column ? column->ValueToString(grid->Model()->GetValue(FCol, FRow)) : String();
}

// --- Unit ----------------------------------------------------------------------------------------------

void uTifmxGrid_Initialize() {
  fmx::TStyleResources::Register(GridStyleResource.Resource, MakeTifmxGridStyle);
  fmx::TStyleResources::Register(GridHeaderStyleResource.Resource, MakeTifmxGridHeaderStyle);
  fmx::TStyleResources::Register(GridHeaderItemStyleResource.Resource, MakeTifmxGridHeaderItemStyle);
  fmx::TPresentationProxyFactory::Register(
      GridPresentationName, [](fmx::TPresentedControl& aControl, fmx::TDataModel& aModel) -> fmx::TStyledPresentation* {
        // TifmxStyledGrid works with a TifmxGridModel throughout, so a control with another model
        // gets no presentation from here.
        return dynamic_cast<TifmxGridModel*>(&aModel) ? Create<TifmxStyledGrid>(&aControl, &aModel) : nullptr;
      });
  uTifmxGridColumns_Initialize();
  TifmxGrid::PublishedClass();
}

// Undoes the registrations in reverse: columns, then the presentation, then the styles it draws
// on.
void uTifmxGrid_Finalize() {
  uTifmxGridColumns_Finalize();
  fmx::TPresentationProxyFactory::Unregister(GridPresentationName);
  fmx::TStyleResources::Unregister(GridStyleResource.Resource);
  fmx::TStyleResources::Unregister(GridHeaderStyleResource.Resource);
  fmx::TStyleResources::Unregister(GridHeaderItemStyleResource.Resource);
}
