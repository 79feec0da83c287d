/*
 * Describes VCL forms to the adapter factory and the form iterator through stateless callbacks.
 */
#include "fmx/base/uTiFormAdapter.Vcl.h"

TiFormKind VclFormKind() {
  TiFormKind kind;
  kind.Name = VclFormKindName;
  kind.IsKindOf = [](TComponent* aForm) { return dynamic_cast<vcl::TCustomForm*>(aForm) != nullptr; };
  kind.CreateAdapter = [](TComponent* aForm) {
    return MakeInterfaced<IiFormAdapter, TiFormAdapterVclBase<vcl::TCustomForm>>(
        dynamic_cast<vcl::TCustomForm*>(aForm));
  };
  kind.ForEachVisibleForm = [](const std::function<void(TComponent*, HWND)>& aProc) {
    for (int i = vcl::Screen().FormCount() - 1; i >= 0; --i) {
      vcl::TCustomForm* form = vcl::Screen().Forms(i);
      // Handle is read only for a form that is showing, since reading it in the VCL creates a
      // missing window.
      if (form->Showing()) aProc(form, form->Handle());
    }
  };
  return kind;
}
