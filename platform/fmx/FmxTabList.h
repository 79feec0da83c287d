// The order Tab walks a container's children in, after the platform's tab list (ITabList). A
// container's list starts out following its children's TabOrder numbers; the first Add or Remove
// makes it explicit: from then on Tab walks the children in the list's order, a child missing
// from the list is passed over with its whole branch, and a child that arrives later is appended,
// as the platform appends a new child to its parent's list. A control leaving its parent leaves
// the list. A container that recycles its children (a virtual list) empties and refills its list
// to keep Tab in the order the user sees.
#pragma once

#include <vector>

#include "platform/rtl/SysObjects.h"

namespace fmx {

class TControl;

class TTabList {
 public:
  explicit TTabList(TControl& aOwner) : fOwner(aOwner) {}

  // Appends a child of the owner (nothing for another control or one already listed).
  void Add(TControl* aControl);
  void Remove(TControl* aControl);
  int Count() const { return int(Controls().size()); }
  // EListError outside 0..Count-1.
  TControl* GetItem(int aIndex) const;
  int IndexOf(const TControl* aControl) const;
  bool Explicit() const { return fExplicit; }

  // The owner's children in tab order (listed ones only, once the list is explicit).
  std::vector<TControl*> Controls() const;
  // The next tab stop after aCurrent (nullptr: from the start going forward, from the end going
  // backward) among the owner's descendants, without wrapping; nullptr when there is none.
  TControl* FindNextTabStop(const TControl* aCurrent, bool aForward) const;

  // The owner's arriving and leaving children (TControl calls these).
  void ChildAdded(TControl* aControl);
  void ChildRemoved(TControl* aControl);

 private:
  void MakeExplicit();
  void Forget(const TControl* aControl);

  TControl& fOwner;
  std::vector<TWeak<TControl>> fItems;
  bool fExplicit = false;
};

// Pre-order over the visible, enabled branches of `controls` (the children of one parent, or a
// root's top controls) in tab order, appended to `out`.
void CollectTabOrder(const std::vector<TControl*>& controls, std::vector<TControl*>& out);
// A control Tab can move the focus to now.
bool IsTabStop(const TControl* aControl);

}  // namespace fmx
