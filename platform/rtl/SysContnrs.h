// After Delphi's Contnrs unit: TComponentList, a list of components it does not own. A component
// leaves the list as soon as its destruction begins, so the list never hands out a component
// that is gone. Main thread only, like the components it holds.
#pragma once

#include <vector>

#include "platform/rtl/SysObjects.h"

class TComponentList : public TObject {
 public:
  TComponentList() = default;
  TComponentList(const TComponentList&) = delete;
  TComponentList& operator=(const TComponentList&) = delete;

  // The components still alive, in the order they were added.
  int Count() const;
  // Raises EListError "List index out of bounds (<index>)" outside 0..Count-1.
  TComponent* Items(int index) const;
  // Appends the component (a component may be added more than once); its index.
  int Add(TComponent* component);
  // The first position of the component; -1 when absent.
  int IndexOf(const TComponent* component) const;
  // Takes out the first occurrence; its former index, or -1.
  int Remove(const TComponent* component);
  void Clear() { fItems.clear(); }

 private:
  // Drops the components whose destruction has begun.
  void Prune() const;

  mutable std::vector<TWeak<TComponent>> fItems;
};
