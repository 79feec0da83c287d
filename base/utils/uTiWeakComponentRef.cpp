/*
 * Tracks one component through a listener that clears its pointer on the component's removal;
 * Deref reads that pointer on the same main thread.
 */
#include "base/utils/uTiWeakComponentRef.h"

#include <utility>

#include "platform/rtl/SysThreads.h"

void TiWeakComponentRefListener::SetTarget(TComponent* aValue) {
  // Unregistering comes first: if the same target is set again, the reverse order would leave it
  // unregistered.
  if (FTarget) FTarget->RemoveFreeNotification(this);
  if (aValue) aValue->FreeNotification(this);
  FTarget = aValue;
}

void TiWeakComponentRefListener::Notification(TComponent* aComponent, TOperation aOperation) {
  TComponent::Notification(aComponent, aOperation);
  if (aOperation == opRemove && aComponent == FTarget) FTarget = nullptr;
}

TiWeakComponentRefImpl::TiWeakComponentRefImpl(TComponent* aComponent)
    : FListener(Create<TiWeakComponentRefListener>()) {
  try {
    FListener->SetTarget(aComponent);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the listener is freed here.
    FListener->Free();
    throw;
  }
}

TiWeakComponentRefImpl::~TiWeakComponentRefImpl() {
  TiWeakComponentRefListener* listener = std::exchange(FListener, nullptr);
  // Captures the pointer, not this, because the queued call may run after this object is gone.
  TThread::Queue([listener] { listener->Free(); });
}

TComponent* TiWeakComponentRefImpl::Deref() {
  if (!IsMainThread()) throw Exception(u"TComponent objects must only be accessed on the main thread");
  return FListener->Target();
}
