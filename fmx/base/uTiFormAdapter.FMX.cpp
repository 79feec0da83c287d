/*
 * Describes FMX forms to the adapter factory and the form iterator through stateless callbacks
 * that recognise a form by dynamic_cast.
 */
#include "fmx/base/uTiFormAdapter.FMX.h"

#include "platform/fmx/forms/FmxScreen.h"

TiFormKind FmxFormKind() {
  TiFormKind kind;
  kind.Name = FmxFormKindName;
  kind.IsKindOf = [](TComponent* aForm) { return dynamic_cast<fmx::TCommonCustomForm*>(aForm) != nullptr; };
  kind.CreateAdapter = [](TComponent* aForm) {
    // For another kind of form the cast gives nil, and the adapter then answers as if its form
    // were gone.
    return MakeInterfaced<IiFormAdapter, TiFormAdapterFmxBase<fmx::TCommonCustomForm>>(
        dynamic_cast<fmx::TCommonCustomForm*>(aForm));
  };
  kind.ForEachVisibleForm = [](const std::function<void(TComponent*, HWND)>& aProc) {
    for (int i = fmx::Screen->FormCount() - 1; i >= 0; --i) {
      fmx::TCommonCustomForm* form = fmx::Screen->Forms(i);
      if (form->Visible()) aProc(form, form->Wnd());
    }
  };
  return kind;
}
