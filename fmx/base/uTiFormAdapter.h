// Form adapters: one interface through which code treats a window of either kind (the UI
// layer's FMX forms and the VCL layer's forms) alike: show and hide it, read and set its
// bounds, ask whether it is modal or a normal window, and describe it. An adapter does not own
// its form and outlives it harmlessly: once the form is freed it answers empty bounds, nil, not
// modal, not normal and "nil", and ignores commands. Also what a kind of form tells the adapter
// factory and the form iterator (TiFormKind). Main thread only.
#pragma once

#include <functional>

#include "platform/fmx/core/WinApi.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysObjects.h"

struct IiFormAdapter : virtual IInterface {
  // The form's bounds; (0, 0, 0, 0) once the form is gone.
  virtual fmx::TRect GetBoundsRect() = 0;
  // Nothing once the form is gone.
  virtual void SetBoundsRect(const fmx::TRect& Value) = 0;
  // The form, or nil once it has been freed.
  virtual TObject* FormObject() = 0;
  // All three show the form (nothing once it is gone).
  virtual void Show() = 0;
  virtual void ShowAgain() = 0;
  virtual void ShowWithoutReload() = 0;
  virtual void Hide() = 0;
  // The form is being shown modally (False once it is gone).
  virtual bool IsModal() = 0;
  // The form is a normal window (not a popup, not stay-on-top; False once it is gone).
  virtual bool IsNormal() = 0;
  // Always True.
  virtual bool UserCanView() = 0;
  // "nil" once the form is gone; else the form's Name, or its class name when the name is empty.
  virtual String FormDescription() = 0;
};

DECLARE_INTERFACE_GUID(IiFormAdapter, "{4E5664D1-B7A2-412C-B842-EE50129469ED}");

// The reference-counted base of the adapters of form class T. It keeps the form (not owned) and
// a free listener registered for the form's free notification, which forgets the form when it
// is freed. The kinds fill in Show … IsNormal and reach the bounds through FormBounds and
// SetFormBounds, which are only called while the form exists.
template <class T>
class TiFormAdapterBase : public TInterfacedObject, public IiFormAdapter {
 public:
  // Told when the form is freed; owned by the adapter.
  class TFreeListener : public TComponent {
   public:
    explicit TFreeListener(TiFormAdapterBase* aAdapter) : TComponent(nullptr), FAdapter(aAdapter) {}

   protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opRemove && FAdapter->FForm && AComponent == static_cast<TComponent*>(FAdapter->FForm))
        FAdapter->FForm = nullptr;
    }

   private:
    TiFormAdapterBase* FAdapter;  // not owned
  };

  explicit TiFormAdapterBase(T* aForm) : FForm(aForm), FFreeListener(Create<TFreeListener>(this)) {
    if (aForm) FFreeListener->FreeNotification(aForm);
  }
  ~TiFormAdapterBase() override {
    // Freeing the listener ends the notification.
    FreeAndNil(FFreeListener);
    FForm = nullptr;
  }

  fmx::TRect GetBoundsRect() override { return FForm ? FormBounds() : fmx::TRect{}; }
  void SetBoundsRect(const fmx::TRect& Value) override {
    if (FForm) SetFormBounds(Value);
  }
  TObject* FormObject() override { return FForm; }
  bool UserCanView() override { return true; }
  String FormDescription() override {
    if (!FForm) return u"nil";
    return FForm->Name().empty() ? FForm->ClassName() : FForm->Name();
  }

 protected:
  virtual fmx::TRect FormBounds() = 0;
  virtual void SetFormBounds(const fmx::TRect& aBounds) = 0;

  T* FForm;  // not owned; nil once freed
  TFreeListener* FFreeListener;
};

// A kind of form the system shows (VCL, FMX): how to recognise one, how to wrap it in an
// adapter, and which of its forms are visible, with their window handles, in its screen's
// order from the last to the first. The adapter factory and the form iterator ask every kind
// in the list of TiFormKinds (uTiFormAdapterFactory), so a new kind plugs in there.
struct TiFormKind {
  String Name;
  std::function<bool(TComponent* aForm)> IsKindOf;
  std::function<IPtr<IiFormAdapter>(TComponent* aForm)> CreateAdapter;
  std::function<void(const std::function<void(TComponent* aForm, HWND aHandle)>& aProc)> ForEachVisibleForm;
};
