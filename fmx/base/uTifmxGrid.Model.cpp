/*
 * Stores the grid's extra settings and passes floating-grid matters to the presentation. Each call
 * looks the delegate up anew through Delegate, so the model holds no reference to the presentation
 * and works without one. Setters store the value first and notify afterwards.
 */
#include "fmx/base/uTifmxGrid.Model.h"

TifmxGridModel::TifmxGridModel(TComponent* aOwner) : fmx::TGridModel(aOwner) { SetOptions(TifmxDefaultGridOptions); }

IPtr<IifmxGridModelDelegate> TifmxGridModel::Delegate() const {
  IPtr<IifmxGridModelDelegate> delegate;
  // Supports leaves the pointer empty for a receiver that lacks the interface, so callers need a
  // single null test.
  if (CanNotify()) Supports<IifmxGridModelDelegate>(Receiver(), delegate);
  return delegate;
}

void TifmxGridModel::SetFloatingGridLeftWidth(float aValue) {
  // Written as a comparison that a NaN fails, so a NaN always counts as a change.
  if (aValue == FFloatingGridLeftWidth) return;
  // Without a delegate the width is just stored and no floating grid is made.
  FFloatingGridLeftWidth = aValue;
  if (IPtr<IifmxGridModelDelegate> d = Delegate()) d->SetFloatingGridWidth(TiFloatingGridPosition::Left, aValue);
}

void TifmxGridModel::SetFloatingGridRightWidth(float aValue) {
  if (aValue == FFloatingGridRightWidth) return;
  FFloatingGridRightWidth = aValue;
  if (IPtr<IifmxGridModelDelegate> d = Delegate()) d->SetFloatingGridWidth(TiFloatingGridPosition::Right, aValue);
}

void TifmxGridModel::ClearFloatingGridCaches() {
  if (IPtr<IifmxGridModelDelegate> d = Delegate()) d->ClearFloatingGridCaches();
}

void TifmxGridModel::DrawFloatingGridShadows(fmx::TCanvas& aCanvas) {
  if (IPtr<IifmxGridModelDelegate> d = Delegate()) d->DrawFloatingGridShadows(aCanvas);
}

fmx::TColumn* TifmxGridModel::GetFloatingGridColumns(int aIndex, TiFloatingGridPosition aPos) {
  IPtr<IifmxGridModelDelegate> d = Delegate();
  return d ? d->GetFloatingGridColumns(aIndex, aPos) : nullptr;
}

void TifmxGridModel::RowCountChanged(int aOldCount, int aNewCount) {
  // The inherited handling runs before the floating grids get the new count.
  fmx::TGridModel::RowCountChanged(aOldCount, aNewCount);
  if (IPtr<IifmxGridModelDelegate> d = Delegate()) d->FloatingGridRowCountChanged(aNewCount);
}

void TifmxGridModel::TextSettingsChanged() {
  // The presentation copies this model's text settings into the floating grids before the
  // inherited notice goes out.
  if (IPtr<IifmxGridModelDelegate> d = Delegate()) d->FloatingGridTextSettingsChanged();
  fmx::TGridModel::TextSettingsChanged();
}
