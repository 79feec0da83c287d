// A weak reference to a component: it does not keep the component alive and reads nil once the
// component has been freed. It learns of the death through the component's free notification, so
// it works for any component, however it is freed.
#pragma once

#include <cstddef>
#include <type_traits>

#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysObjects.h"

struct IiWeakComponentRefImpl : virtual IInterface {
  // The component, or nil once it has been freed. Main thread only.
  virtual TComponent* Deref() = 0;
};
DECLARE_INTERFACE_GUID(IiWeakComponentRefImpl, "{5BEFE7F7-391C-426B-A42D-FE67356FBF92}");

// Follows one component through free notification; created without an owner, so only the
// target's death reaches it.
class TiWeakComponentRefListener : public TComponent {
 public:
  TiWeakComponentRefListener() : TComponent(nullptr) {}

  TComponent* Target() const { return FTarget; }
  // Moves the free-notification registration from the old target to the new one.
  void SetTarget(TComponent* aValue);

 protected:
  // Forgets the target when it reports its own removal.
  void Notification(TComponent* aComponent, TOperation aOperation) override;

 private:
  TComponent* FTarget = nullptr;
};

// The shared state of the copies of one weak reference. Copies may be released on any thread;
// the component's notification list may only be touched on the main thread, so the listener is
// freed there.
class TiWeakComponentRefImpl : public TInterfacedObject, public IiWeakComponentRefImpl {
 public:
  // Registers with the component's free notification: create on the main thread.
  explicit TiWeakComponentRefImpl(TComponent* aComponent);
  // Hands the listener to the main thread's queue: freed at once on the main thread, at its next
  // CheckSynchronize otherwise.
  ~TiWeakComponentRefImpl() override;

  // Raises Exception "TComponent objects must only be accessed on the main thread" elsewhere.
  TComponent* Deref() override;

 private:
  TiWeakComponentRefListener* FListener;
};

// A copyable weak reference to a component of class T (copies share one listener). The empty
// reference reads nil on any thread; a non-empty one may only be read on the main thread.
template <class T>
class TiWeakComponentRef {
  static_assert(std::is_base_of_v<TComponent, T>, "weak component references refer to components");

 public:
  TiWeakComponentRef() = default;
  TiWeakComponentRef(std::nullptr_t) {}
  // nil gives the empty reference.
  explicit TiWeakComponentRef(T* aComponent) {
    if (aComponent) FImpl = MakeInterfaced<IiWeakComponentRefImpl, TiWeakComponentRefImpl>(aComponent);
  }
  static TiWeakComponentRef Create(T* aComponent) { return TiWeakComponentRef(aComponent); }

  // nil for the empty reference and once the component has been freed.
  T* Deref() const {
    if (!FImpl) return nullptr;
    return dynamic_cast<T*>(FImpl->Deref());
  }

 private:
  IPtr<IiWeakComponentRefImpl> FImpl;
};
