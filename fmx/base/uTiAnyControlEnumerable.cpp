/*
 * Chooses an enumerator by what the object turns out to be: the registered VCL-style access is
 * asked first, then the FMX cast, and a childless or unknown object gets an empty walk. Both child
 * enumerators start before the first child, so MoveNext must return true before Current is read.
 */
#include "fmx/base/uTiAnyControlEnumerable.h"

#include "platform/fmx/core/FmxObject.h"

namespace {

// Built on first use, so registration does not depend on the order of static initialisation.
TiVclControlAccess& VclAccess() {
  static TiVclControlAccess access;
  return access;
}

// An FMX object's children in order, by index (the count is asked at every step).
class TiFmxChildrenEnumerator : public TEnumerator<fmx::TFmxObject*> {
 public:
  explicit TiFmxChildrenEnumerator(fmx::TFmxObject* aParent) : FParent(aParent) {}
  bool MoveNext() override {
    // The index stops at the count: with two children it goes 0, 1, 2, and further calls keep
    // returning false.
    if (FIndex < FParent->ChildrenCount()) ++FIndex;
    return FIndex < FParent->ChildrenCount();
  }
  fmx::TFmxObject* Current() const override { return FParent->Children()[size_t(FIndex)]; }

 private:
  fmx::TFmxObject* FParent;
  int FIndex = -1;
};

}  // namespace

void RegisterVclControlAccess(TiVclControlAccess aAccess) { VclAccess() = std::move(aAccess); }

bool TiVclControlEnumerator::MoveNext() {
  const int count = FAccess.ControlCount(FContainer);
  if (FIndex < count) ++FIndex;
  return FIndex < count;
}

TComponent* TiVclControlEnumerator::Current() const { return FAccess.Controls(FContainer, FIndex); }

TEnumerator<TComponent*>* TiAnyControlEnumerable::GetEnumerator() const {
  const TiVclControlAccess& vcl = VclAccess();
  // IsWinControl is tested before the call because calling an empty std::function throws.
  if (FObject && vcl.IsWinControl && vcl.IsWinControl(FObject) && vcl.ControlCount(FObject) > 0)
    return Create<TiMappedEnumerator<TComponent*, TComponent*>>(Create<TiVclControlEnumerator>(FObject, vcl), true,
                                                                [](TComponent* const& c) { return c; });
  if (auto* fmxObject = dynamic_cast<fmx::TFmxObject*>(FObject); fmxObject && fmxObject->ChildrenCount() > 0)
    return Create<TiMappedEnumerator<fmx::TFmxObject*, TComponent*>>(
        Create<TiFmxChildrenEnumerator>(fmxObject), true, [](fmx::TFmxObject* const& c) -> TComponent* { return c; });
  return Create<TiEmptyEnumerator<TComponent*>>();
}

TEnumeratorIterator<TEnumerator<TComponent*>> TiAnyControlEnumerable::begin() {
  // Replacing FLoop frees the previous walk's enumerator, so nested loops each need their own
  // enumerable.
  FLoop.reset(GetEnumerator());
  return TEnumeratorIterator<TEnumerator<TComponent*>>(FLoop.get());
}
