// Collections of persistent items, after the platform's TCollection: the collection makes its
// items through the factory of its item class, owns them, numbers them, and reports changes
// through the virtual Update (nullptr: the whole collection), which an owned collection passes
// to its owner. BeginUpdate/EndUpdate gather the changes of a batch into one Update(nullptr).
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/rtl/SysObjects.h"

namespace fmx {

class TCollection;

enum class TCollectionNotification : std::uint8_t { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
 public:
  TCollectionItem() = default;
  // Joins `collection` at once; while this base constructor runs the item is not whole yet, so
  // collections make their items with Add or Insert instead.
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  // Leaves the collection while the whole item still exists.
  void BeforeDestruction() override;

  TCollection* Collection() const { return fCollection; }
  // Moves the item to the end of `collection` (nullptr: out of any, no longer owned).
  void SetCollection(TCollection* collection);
  // Position in the collection, -1 outside one. SetIndex moves the item; EListError outside
  // 0..Count-1.
  int Index() const;
  void SetIndex(int index);
  // Unique in its collection, never reused there.
  int ID() const { return fID; }
  TPersistent* GetOwner() override;

 protected:
  // Tells the collection this item changed (allItems: a change that concerns every item).
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* fCollection = nullptr;
  int fID = -1;
};

// Makes a new item of the collection's item class (not yet in any collection).
using TCollectionItemFactory = TCollectionItem* (*)();

template <class T>
TCollectionItem* NewCollectionItem() {
  static_assert(std::is_base_of_v<TCollectionItem, T>, "collection items derive from TCollectionItem");
  return Create<T>();
}

class TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemFactory itemClass);
  ~TCollection() override;  // frees the items without reporting it
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  TCollectionItem* Add();
  TCollectionItem* Insert(int index);  // index clamped to 0..Count
  // Frees the item at `index`; EListError outside 0..Count-1.
  void Delete(int index);
  void Clear();
  int Count() const { return int(fItems.size()); }
  TCollectionItem* Items(int index) const;  // EListError outside 0..Count-1
  TCollectionItem* FindItemID(int id) const;

  void BeginUpdate();
  // The last EndUpdate reports the batch with one Update(nullptr), when something changed.
  void EndUpdate();
  int UpdateCount() const { return fUpdateCount; }

  // From another collection: the items are replaced by new ones, each given its source item
  // through the item's Assign.
  void Assign(TPersistent* source) override;

 protected:
  // A change of `item`, or of the collection as a whole (nullptr). Not called while updating.
  virtual void Update(TCollectionItem* /*item*/) {}
  // An item arrived, is being taken out, or is about to be freed by Delete.
  virtual void Notify(TCollectionItem* /*item*/, TCollectionNotification /*action*/) {}
  // Update(nullptr) now, or at the end of the batch.
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void ItemChanged(TCollectionItem* item);

  TCollectionItemFactory fItemClass;
  std::vector<TCollectionItem*> fItems;
  int fNextID = 0;
  int fUpdateCount = 0;
  bool fChangedWhileUpdating = false;
  bool fDestroying = false;
};

// A collection with an owner (a control's columns): items of class T, and the owner told of
// every change through OnUpdate.
template <class T>
class TOwnedCollection : public TCollection {
 public:
  explicit TOwnedCollection(TPersistent* owner, std::function<void(TCollectionItem*)> onUpdate = {})
      : TCollection(&NewCollectionItem<T>), OnUpdate(std::move(onUpdate)), fOwner(owner) {}
  // Items of a class derived from T (NewCollectionItem<TDerived>): a family of collections that
  // share T's behaviour, as the rows and columns of a grid do.
  TOwnedCollection(TPersistent* owner, TCollectionItemFactory itemClass,
                   std::function<void(TCollectionItem*)> onUpdate = {})
      : TCollection(itemClass), OnUpdate(std::move(onUpdate)), fOwner(owner) {}

  T* Add() { return static_cast<T*>(TCollection::Add()); }
  T* Insert(int index) { return static_cast<T*>(TCollection::Insert(index)); }
  T* Items(int index) const { return static_cast<T*>(TCollection::Items(index)); }
  TPersistent* GetOwner() override { return fOwner; }

  std::function<void(TCollectionItem* item)> OnUpdate;

 protected:
  void Update(TCollectionItem* item) override {
    if (OnUpdate) OnUpdate(item);
  }

 private:
  TPersistent* fOwner;
};

}  // namespace fmx
