// The tab list and the tab order, declared with the control that owns the list (FmxControl.h).
#include <algorithm>
#include <climits>

#include "platform/fmx/core/FmxControl.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

namespace fmx {

namespace {

// Child controls by TabOrder: numbered ones first, then the unnumbered (-1) ones, child order
// breaking ties.
std::vector<TControl*> ByTabOrder(std::vector<TControl*> controls) {
  // Orders 2, -1, 0, -1 sort as keys 2, INT_MAX, 0, INT_MAX and give 0, 2, -1, -1. The sort must
  // be stable, or the two unnumbered children could swap places.
  std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
    const int ka = a->TabOrder() < 0 ? INT_MAX : a->TabOrder();
    const int kb = b->TabOrder() < 0 ? INT_MAX : b->TabOrder();
    return ka < kb;
  });
  return controls;
}

std::vector<TControl*> ChildrenInTabOrder(const TControl& aParent) {
  // An existing tab list decides the order, explicit or not; without one the children are sorted
  // directly, so no list is created just for reading.
  if (const TTabList* list = aParent.ExistingTabList()) return list->Controls();
  return ByTabOrder(aParent.Controls());
}

// Walks depth first, a control before its descendants, and appends to `out` without clearing it. A
// hidden or disabled control drops out with its whole subtree.
void CollectOrdered(const std::vector<TControl*>& aOrdered, std::vector<TControl*>& out) {
  for (TControl* c : aOrdered) {
    if (!c->Visible() || !c->Enabled()) continue;
    out.push_back(c);
    CollectOrdered(ChildrenInTabOrder(*c), out);
  }
}

}  // namespace

void CollectTabOrder(const std::vector<TControl*>& controls, std::vector<TControl*>& out) {
  // Only the first control's parent is looked at, so the controls should be siblings. With a
  // parent, all its children are walked, not just those passed in.
  const TControl* parent = controls.empty() ? nullptr : controls.front()->ParentControl();
  CollectOrdered(parent ? ChildrenInTabOrder(*parent) : ByTabOrder(controls), out);
}

bool IsTabStop(const TControl* aControl) { return aControl->CanFocusNow() && aControl->TabStop(); }

void TTabList::Add(TControl* aControl) {
  // Rejected before MakeExplicit, so a refused call leaves an implicit list following TabOrder.
  if (!aControl || aControl->ParentControl() != &fOwner) return;
  MakeExplicit();
  if (IndexOf(aControl) < 0) fItems.emplace_back(aControl);
}

void TTabList::Remove(TControl* aControl) {
  // An implicit list has no entries to erase; it must be filled first, or the removed control
  // would still be listed.
  MakeExplicit();
  Forget(aControl);
}

void TTabList::MakeExplicit() {
  if (fExplicit) return;
  // The order so far becomes the list the change starts from.
  for (TControl* c : ByTabOrder(fOwner.Controls())) fItems.emplace_back(c);
  // From here on Controls() reads fItems, so later changes of TabOrder no longer move anything in
  // this list.
  fExplicit = true;
}

void TTabList::Forget(const TControl* aControl) {
  std::erase_if(fItems, [aControl](const TWeak<TControl>& item) { return !item || item.Get() == aControl; });
}

// The index counts the controls that Controls() returns, not the raw entries of fItems, which may
// include dead ones.
TControl* TTabList::GetItem(int aIndex) const {
  const std::vector<TControl*> controls = Controls();
  if (aIndex < 0 || aIndex >= int(controls.size()))
    throw EListError(u"List index out of bounds (" + IntToStr(aIndex) + u")");
  return controls[size_t(aIndex)];
}

int TTabList::IndexOf(const TControl* aControl) const {
  const std::vector<TControl*> controls = Controls();
  const auto it = std::find(controls.begin(), controls.end(), aControl);
  return it == controls.end() ? -1 : int(it - controls.begin());
}

std::vector<TControl*> TTabList::Controls() const {
  if (!fExplicit) return ByTabOrder(fOwner.Controls());
  std::vector<TControl*> controls;
  for (const TWeak<TControl>& item : fItems)
    if (TControl* c = item.Get(); c && c->ParentControl() == &fOwner) controls.push_back(c);
  return controls;
}

// Does not wrap: with stops A, B, C, going forward from C gives null, and going back from B
// searches the reversed C, B, A and gives A. A null current control, or one not in the walk
// because it is hidden, starts the search at the first end.
TControl* TTabList::FindNextTabStop(const TControl* aCurrent, bool aForward) const {
  std::vector<TControl*> all;
  CollectOrdered(Controls(), all);
  if (!aForward) std::reverse(all.begin(), all.end());
  auto it = aCurrent ? std::find(all.begin(), all.end(), aCurrent) : all.end();
  it = it == all.end() ? all.begin() : std::next(it);
  const auto stop = std::find_if(it, all.end(), IsTabStop);
  return stop == all.end() ? nullptr : *stop;
}

void TTabList::ChildAdded(TControl* aControl) {
  // An implicit list needs no update, as it reads the owner's children at each call.
  if (fExplicit && IndexOf(aControl) < 0) fItems.emplace_back(aControl);
}

void TTabList::ChildRemoved(TControl* aControl) {
  if (fExplicit) Forget(aControl);
}

}  // namespace fmx
