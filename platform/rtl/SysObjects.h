// The runtime's object model, after Delphi's System and Classes units: TObject with two-phase
// construction and an alive token for weak references, TPersistent's Assign protocol and
// TComponent's ownership tree with free notification.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

class TObject;
struct TGUID;
template <class I>
class IPtr;

// --- IInterface ----------------------------------------------------------------------------
// The root of every interface. It lives here because TComponent implements it; the rest of the
// interface vocabulary (GUIDs, IPtr, Supports, TInterfacedObject) is in SysInterfaces.h.

// QueryInterface results, as COM names them.
inline constexpr int S_OK = 0;
inline constexpr int E_NOINTERFACE = static_cast<int>(0x80004002u);

// Casts an object to one interface type (dynamic_cast<I*>); one is generated per interface, so
// QueryInterface needs no registry of interface tables.
using TInterfaceCaster = void* (*)(TObject* object);

struct IInterface {
  // On success stores the interface (counted for the caller) in *out and returns S_OK.
  virtual int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) = 0;
  virtual int _AddRef() = 0;
  virtual int _Release() = 0;
  virtual TObject* ImplementingObject() = 0;

 protected:
  ~IInterface() = default;
};

// The ordinary QueryInterface: the caster applied to self's implementing object; a found
// interface is counted with self's _AddRef.
int QueryInterfaceByCast(IInterface* self, TInterfaceCaster caster, void** out);

// --- TObject -------------------------------------------------------------------------------

// Shared between an object and its weak references; dead once the object's destruction began.
class TAliveToken {
 public:
  explicit TAliveToken(bool alive = true) : fAlive(alive) {}
  bool Alive() const { return fAlive.load(std::memory_order_acquire); }
  void Kill() { fAlive.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> fAlive;
};

class TObject {
 public:
  TObject() = default;
  // A copy is a new object: it shares no alive token with its source.
  TObject(const TObject&) {}
  TObject& operator=(const TObject&) { return *this; }
  virtual ~TObject();

  // The class's own name without namespaces ("TStringList"), from the run-time type.
  virtual String ClassName() const;
  virtual String ToString() const { return ClassName(); }

  // Two-phase construction and destruction: Create runs AfterConstruction once the most derived
  // constructor has finished, Free runs BeforeDestruction while the whole object still exists.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}
  // BeforeDestruction, then the alive token dies, then delete this. For a pointer that may be
  // null use FreeAndNil.
  void Free();

  // Created on first request; weak references keep it to learn whether the object still lives.
  std::shared_ptr<TAliveToken> AliveToken() const;

  // The interface I of this object (nil when it has none). Defined in SysInterfaces.h.
  template <class I>
  bool GetInterface(IPtr<I>& out);

 protected:
  // Marks the object as dying: weak references read nil from now on. Idempotent.
  void KillAliveToken();

 private:
  mutable std::shared_ptr<TAliveToken> fAliveToken;
  mutable std::atomic<bool> fHasToken{false};
  std::atomic<bool> fDying{false};
};

// new T(args...), then AfterConstruction. An exception from AfterConstruction frees the object.
// For components the first argument is the owner.
template <class T, class... A>
T* Create(A&&... args) {
  static_assert(std::is_base_of_v<TObject, T>, "Create makes TObject descendants");
  T* object = new T(std::forward<A>(args)...);
  try {
    object->AfterConstruction();
  } catch (...) {
    delete object;
    throw;
  }
  return object;
}

// Clears the variable first, then frees what it held; a null variable is left alone.
template <class T>
void FreeAndNil(T*& object) {
  T* o = object;
  object = nullptr;
  if (o) o->Free();
}

// A non-owning reference that reads nullptr once the target's destruction has begun. Meant for
// the thread that owns the target (components live on the main thread).
template <class T>
class TWeak {
 public:
  TWeak() = default;
  TWeak(T* target) { Assign(target); }
  TWeak& operator=(T* target) {
    Assign(target);
    return *this;
  }

  T* Get() const { return fToken && fToken->Alive() ? fTarget : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { Assign(nullptr); }

 private:
  void Assign(T* target) {
    fToken = target ? static_cast<const TObject*>(target)->AliveToken() : nullptr;
    fTarget = target;
  }

  std::shared_ptr<TAliveToken> fToken;
  T* fTarget = nullptr;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// --- TPersistent ---------------------------------------------------------------------------

class TPersistent : public TObject {
 public:
  virtual TPersistent* GetOwner() { return nullptr; }
  // Copies source into this object. The default asks the source (AssignTo); when neither side
  // knows the other it raises EConvertError "Cannot assign a <source> to a <this>".
  virtual void Assign(TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest);
  [[noreturn]] void AssignError(TPersistent* source);
};

// --- TComponent ----------------------------------------------------------------------------

DECLARE_EXCEPTION(EComponentError, Exception);

enum TOperation { opInsert, opRemove };

// Horizontal alignment of a text in its box (fields, controls).
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

class TBasicAction;

enum TComponentStateFlag : std::uint8_t { csLoading, csDesigning, csDestroying, csFreeNotification };

class TComponentState {
 public:
  constexpr TComponentState() = default;
  constexpr TComponentState(std::initializer_list<TComponentStateFlag> flags) {
    for (auto f : flags) Include(f);
  }
  constexpr bool Contains(TComponentStateFlag f) const { return (fBits & Bit(f)) != 0; }
  constexpr void Include(TComponentStateFlag f) { fBits = std::uint8_t(fBits | Bit(f)); }
  constexpr void Exclude(TComponentStateFlag f) { fBits = std::uint8_t(fBits & ~Bit(f)); }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr bool operator==(const TComponentState&) const = default;

 private:
  static constexpr std::uint8_t Bit(TComponentStateFlag f) { return std::uint8_t(1u << unsigned(f)); }
  std::uint8_t fBits = 0;
};

// A component belongs to its owner, which destroys it. Lifetime is the owner tree's, so the
// interface reference count is not used (_AddRef/_Release return -1).
//
// Destruction: Destroying() (csDestroying on the component and all it owns, their alive tokens
// die), then every free-notification partner is told (opRemove) and unlinked, then the owned
// components are destroyed, last first, then the component leaves its owner, whose Notification
// passes the removal on to everything it owns, as Delphi's does.
class TComponent : public TPersistent, public virtual IInterface {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  // --- Ownership ---
  TComponent* Owner() const { return fOwner; }
  int ComponentCount() const { return int(fComponents.size()); }
  // Raises EListError "List index out of bounds (<index>)" outside 0..ComponentCount-1.
  TComponent* Components(int index) const;
  // Position in the owner's list, -1 without an owner.
  int ComponentIndex() const;
  // Takes the component from its current owner; the name must be free among this one's.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // Case-insensitive; nullptr for an empty or unknown name.
  TComponent* FindComponent(const String& name) const;

  const String& Name() const { return fName; }
  // An empty name or an identifier, unique (ignoring case) among the owner's components.
  virtual void SetName(const String& name);
  std::intptr_t Tag() const { return fTag; }
  void SetTag(std::intptr_t tag) { fTag = tag; }
  TComponentState ComponentState() const { return fState; }

  // --- Free notification ---
  // Links this component and `component` both ways: each is told (Notification, opRemove) when
  // the other is destroyed. Components of the same owner need no link: the owner passes removals
  // on to all it owns.
  void FreeNotification(TComponent* component);
  // Undoes the link in both directions.
  void RemoveFreeNotification(TComponent* component);

  // Marks this component and all it owns as being destroyed.
  void Destroying();
  // csLoading on this component and all it owns; EndLoading calls Loaded on each one still loading,
  // this component first.
  void BeginLoading();
  void EndLoading();
  // Runs `build` inside that bracket, which ends also when it raises.
  template <class F>
  void LoadWithin(F&& build) {
    BeginLoading();
    try {
      build();
    } catch (...) {
      EndLoading();
      throw;
    }
    EndLoading();
  }

  TPersistent* GetOwner() override { return fOwner; }
  void BeforeDestruction() override;

  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override;
  int _AddRef() override { return -1; }
  int _Release() override { return -1; }
  TObject* ImplementingObject() override { return this; }

  // --- Actions ---
  // Runs `action` on this component when the action takes it as a target (HandlesTarget); false
  // when it does not. UpdateAction lets the action update its state from this component the same
  // way. Components that lead to other targets (a data-aware control to its data source) add them.
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);

 protected:
  // Told when `component` is inserted into or removed from the tree, and when a free-notification
  // partner dies. The default drops a link to a removed component and passes the news on to all
  // owned components.
  virtual void Notification(TComponent* component, TOperation operation);
  // Called at the end of loading; the default clears csLoading.
  virtual void Loaded();
  // Raises EComponentError when newName is taken by another component this one owns.
  virtual void ValidateRename(TComponent* component, const String& curName, const String& newName);
  // csDesigning on this component and all it owns (the system never designs; tests do).
  void SetDesigning(bool value);

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);
  void RemoveFreeNotifications();
  void DestroyComponents();
  void CollectTree(std::vector<TWeak<TComponent>>& out);

  TComponent* fOwner = nullptr;
  std::vector<TComponent*> fComponents;
  std::vector<TComponent*> fFreeNotifies;
  String fName;
  std::intptr_t fTag = 0;
  TComponentState fState;
};

// Points `link`, a reference `self` keeps to another component, at `target`, moving the
// free-notification from the old target to the new one so the reference never dangles: `self`'s
// Notification clears it when the target goes away. The same target again changes nothing.
template <class T>
void SetFreeNotifiedLink(TComponent* self, T*& link, T* target) {
  if (target == link) return;
  if (link) link->RemoveFreeNotification(self);
  link = target;
  if (link) link->FreeNotification(self);
}
