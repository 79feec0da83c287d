// The adapter of the VCL layer's forms (vcl::TCustomForm and its descendants): bounds are the
// form's BoundsRect, the three shows are Show, Hide is Hide, modal means the form state holds
// fsModal, normal means the form is a TForm with form style fsNormal. Also the VCL kind of form
// for the adapter factory and the form iterator.
#pragma once

#include "fmx/base/uTiFormAdapter.h"
#include "platform/vcl/VclControls.h"

template <class T = vcl::TCustomForm>
class TiFormAdapterVclBase : public TiFormAdapterBase<T> {
 public:
  using TiFormAdapterBase<T>::TiFormAdapterBase;

  void Show() override {
    if (this->FForm) this->FForm->Show();
  }
  void ShowAgain() override { Show(); }
  void ShowWithoutReload() override { Show(); }
  void Hide() override {
    if (this->FForm) this->FForm->Hide();
  }
  bool IsModal() override { return this->FForm && this->FForm->FormState().Contains(vcl::fsModal); }
  bool IsNormal() override {
    return this->FForm && dynamic_cast<vcl::TForm*>(this->FForm) && this->FForm->FormStyle() == vcl::fsNormal;
  }

 protected:
  fmx::TRect FormBounds() override {
    const vcl::TRect r = this->FForm->BoundsRect();
    return {r.Left, r.Top, r.Right, r.Bottom};
  }
  void SetFormBounds(const fmx::TRect& aBounds) override {
    this->FForm->SetBoundsRect(vcl::Rect(aBounds.Left, aBounds.Top, aBounds.Right, aBounds.Bottom));
  }
};

inline constexpr const char16_t* VclFormKindName = u"VCL";

// The VCL layer's forms (named VclFormKindName): a vcl::TCustomForm; the ones on screen of the
// VCL screen's forms from the last to the first, each with its window's handle.
TiFormKind VclFormKind();
