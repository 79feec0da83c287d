/*
 * Fills a table of three callbacks and registers it for the container walk; finalization registers
 * an empty table in its place.
 */
#include "vcl/uTiVclControlAccess.h"

#include "fmx/base/uTiAnyControlEnumerable.h"
#include "platform/vcl/VclControls.h"

void uTiVclControlAccess_Initialize() {
  TiVclControlAccess access;
  access.IsWinControl = [](TObject* aObject) { return dynamic_cast<vcl::TWinControl*>(aObject) != nullptr; };
  // This cast is unchecked: call it only with objects IsWinControl accepted.
  access.ControlCount = [](TObject* aContainer) { return static_cast<vcl::TWinControl*>(aContainer)->ControlCount(); };
  access.Controls = [](TObject* aContainer, int aIndex) -> TComponent* {
    return static_cast<vcl::TWinControl*>(aContainer)->Controls(aIndex);
  };
  RegisterVclControlAccess(std::move(access));
}

void uTiVclControlAccess_Finalize() { RegisterVclControlAccess({}); }
