// Walking the child controls of a container of either UI layer alike: an FMX object yields its
// children in order, a windowed control of the VCL-style layer its child controls by index, and
// anything else nothing. The VCL-style layer tells how to reach its controls' children
// (RegisterVclControlAccess) when it starts; until then no object counts as one of its windowed
// controls. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/utils/uTiCollections.h"
#include "platform/rtl/SysEnumerators.h"
#include "platform/rtl/SysObjects.h"

// How the VCL-style layer's windowed controls give their child controls.
struct TiVclControlAccess {
  std::function<bool(TObject* aObject)> IsWinControl;
  std::function<int(TObject* aContainer)> ControlCount;
  std::function<TComponent*(TObject* aContainer, int aIndex)> Controls;
};
// Installs the access (an empty one removes it).
void RegisterVclControlAccess(TiVclControlAccess aAccess);

// The child controls of a VCL windowed control by index, starting before the first. The count
// is asked at every step, so a control removed during the walk ends it early rather than
// reading past the end.
class TiVclControlEnumerator : public TEnumerator<TComponent*> {
 public:
  TiVclControlEnumerator(TObject* aContainer, TiVclControlAccess aAccess)
      : FContainer(aContainer), FAccess(std::move(aAccess)) {}
  bool MoveNext() override;
  TComponent* Current() const override;

 private:
  TObject* FContainer;
  TiVclControlAccess FAccess;
  int FIndex = -1;
};

// The direct children of one object, as TComponent, for a range-for loop or through an
// enumerator of its own.
class TiAnyControlEnumerable {
 public:
  explicit TiAnyControlEnumerable(TObject* aObject) : FObject(aObject) {}

  // A new enumerator: over a VCL windowed control or an FMX object with at least one child, the
  // container's own enumerator inside a TiMappedEnumerator (which frees it); otherwise a
  // TiEmptyEnumerator. The caller frees it.
  TEnumerator<TComponent*>* GetEnumerator() const;

  // for (TComponent* child : TiAnyControlEnumerable(object)) ...
  TEnumeratorIterator<TEnumerator<TComponent*>> begin();
  TEnumeratorIterator<TEnumerator<TComponent*>> end() { return {}; }

 private:
  struct TFree {
    void operator()(TObject* aObject) const { aObject->Free(); }
  };

  TObject* FObject;
  std::unique_ptr<TEnumerator<TComponent*>, TFree> FLoop;  // the walk of a range-for loop
};
