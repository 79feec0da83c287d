// The adapter of the UI layer's forms (TCommonCustomForm and its descendants): bounds are the
// form's Bounds, the three shows are Show, Hide is Hide, modal means the form state holds the
// modal flag, normal means the form style is Normal. Also the FMX kind of form for the adapter
// factory and the form iterator.
#pragma once

#include "fmx/base/uTiFormAdapter.h"
#include "platform/fmx/forms/FmxForms.h"

template <class T = fmx::TCommonCustomForm>
class TiFormAdapterFmxBase : public TiFormAdapterBase<T> {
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
  bool IsModal() override { return this->FForm && this->FForm->FormState().Contains(fmx::TFmxFormState::Modal); }
  bool IsNormal() override { return this->FForm && this->FForm->FormStyle() == fmx::TFormStyle::Normal; }

 protected:
  fmx::TRect FormBounds() override { return this->FForm->Bounds(); }
  void SetFormBounds(const fmx::TRect& aBounds) override { this->FForm->SetBounds(aBounds); }
};

inline constexpr const char16_t* FmxFormKindName = u"FMX";

// The layer's forms (named FmxFormKindName): a TCommonCustomForm; the visible ones of the layer's screen from the last to
// the first, each with its window's handle (nil before the form has a window).
TiFormKind FmxFormKind();
