/*
 * Keeps items and their collection linked in both directions and turns each change into an Update
 * call. Joining, leaving and moving between collections go through SetCollection, which relies on
 * InsertItem and RemoveItem to change the list and the item's back pointer together. Freeing an
 * item also takes it out of the list, and Delete and Clear depend on that. Changes end in
 * ItemChanged, which reports at once, only marks the batch as changed, or stays silent during
 * destruction.
 */
#include "platform/fmx/core/FmxCollections.h"

#include <algorithm>

namespace fmx {

namespace {

[[noreturn]] void IndexError(int index) { throw EListError(u"List index out of bounds (" + IntToStr(index) + u")"); }

}  // namespace

// --- TCollectionItem -------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
  // For an item deleted without Free.
  SetCollection(nullptr);
}

void TCollectionItem::BeforeDestruction() {
  TPersistent::BeforeDestruction();
  // This clears fCollection, so the same call in the destructor then returns at once.
  SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == fCollection) return;
  if (fCollection) fCollection->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!fCollection) return -1;
  const auto& items = fCollection->fItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : int(it - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int current = Index();
  if (current < 0 || current == index) return;
  auto& items = fCollection->fItems;
  if (index < 0 || index >= int(items.size())) IndexError(index);
  // The index is the position after the removal: moving A from 0 to 2 in A B C D gives B C A D.
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() { return fCollection; }

void TCollectionItem::Changed(bool allItems) {
  if (fCollection) fCollection->ItemChanged(allItems ? nullptr : this);
}

// --- TCollection -----------------------------------------------------------------------------

TCollection::TCollection(TCollectionItemFactory itemClass) : fItemClass(itemClass) {}

TCollection::~TCollection() {
  // The owner is going too: nobody is told.
  fDestroying = true;
  Clear();
}

TCollectionItem* TCollection::Add() {
  TCollectionItem* item = fItemClass();
  InsertItem(item);
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  index = std::clamp(index, 0, Count());
  // Add and SetIndex each report a change; the batch merges them into one.
  BeginUpdate();
  try {
    TCollectionItem* item = Add();
    item->SetIndex(index);
    EndUpdate();
    return item;
  } catch (...) {
    EndUpdate();
    throw;
  }
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  Notify(item, TCollectionNotification::cnDeleting);
  item->Free();
}

void TCollection::Clear() {
  if (fItems.empty()) return;
  BeginUpdate();
  try {
    while (!fItems.empty()) fItems.back()->Free();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return fItems[size_t(index)];
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : fItems)
    if (item->fID == id) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++fUpdateCount; }

void TCollection::EndUpdate() {
  // Also absorbs the second call from Insert's catch block when the Update raised by its own
  // outermost EndUpdate throws.
  if (fUpdateCount == 0) return;
  if (--fUpdateCount > 0 || !fChangedWhileUpdating) return;
  // Cleared before reporting, so an Update that opens its own batch starts with a clean flag.
  fChangedWhileUpdating = false;
  Changed();
}

void TCollection::Changed() { ItemChanged(nullptr); }

void TCollection::ItemChanged(TCollectionItem* item) {
  if (fDestroying) return;
  if (fUpdateCount > 0)
    fChangedWhileUpdating = true;
  else
    Update(item);
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning to itself would otherwise clear the very items to be copied.
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : other->fItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::InsertItem(TCollectionItem* item) {
  fItems.push_back(item);
  item->fCollection = this;
  // Clear does not reset the counter: after items 0, 1 and 2 are cleared, the next one gets 3.
  item->fID = fNextID++;
  Notify(item, TCollectionNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // Sent before the unlinking, so Notify still sees the item's collection and index, whereas the
  // Update below finds it gone.
  Notify(item, TCollectionNotification::cnExtracting);
  const auto it = std::find(fItems.begin(), fItems.end(), item);
  if (it != fItems.end()) fItems.erase(it);
  item->fCollection = nullptr;
  Changed();
}

}  // namespace fmx
