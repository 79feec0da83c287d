/*
 * Holds components through weak references and drops the dead ones on access, so positions can
 * shift between calls when a component is destroyed.
 */
#include "platform/rtl/SysContnrs.h"

#include <algorithm>

void TComponentList::Prune() const {
  fItems.erase(std::remove_if(fItems.begin(), fItems.end(), [](const TWeak<TComponent>& w) { return !w.Get(); }),
               fItems.end());
}

int TComponentList::Count() const {
  Prune();
  return int(fItems.size());
}

TComponent* TComponentList::Items(int index) const {
  // Count prunes first, so the index is checked against, and then applied to, live entries only.
  if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fItems[size_t(index)].Get();
}

int TComponentList::Add(TComponent* component) {
  Prune();
  fItems.emplace_back(component);
  return int(fItems.size()) - 1;
}

int TComponentList::IndexOf(const TComponent* component) const {
  Prune();
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Get() == component) return int(i);
  // A null component also ends here, because pruning has just removed every entry that would
  // compare equal to it.
  return -1;
}

int TComponentList::Remove(const TComponent* component) {
  const int index = IndexOf(component);
  if (index >= 0) fItems.erase(fItems.begin() + index);
  return index;
}
