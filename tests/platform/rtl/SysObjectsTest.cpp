/*
 * Pins down how objects and components are created, named, owned, notified and destroyed. Many
 * tests build small trees of TProbe, which write insertions, removals and their own destruction
 * into a shared TLog, and then compare the log with the exact order expected. The log is cleared
 * after the set-up, because building a tree can write entries too. It is declared before the
 * probes that point to it, so that it outlives them. Probes created on the heap are freed by their
 * owner or, without one, by the test.
 */
#include "platform/rtl/SysObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TLog = std::vector<String>;

// A component that writes what happens to it into a shared log.
class TProbe : public TComponent {
 public:
  // The base constructor receives the owner before the name is set, so the probe is still unnamed
  // while that constructor runs. A null log makes the probe silent.
  TProbe(TComponent* owner, const String& name, TLog* log) : TComponent(owner), fLog(log) { SetName(name); }
  // Once this body has ended, the object is no longer a TProbe and notifications sent from the
  // TComponent destructor do not reach the override below. That is why a dying owner logs nothing
  // about the components it frees.
  ~TProbe() override {
    if (fLog) fLog->push_back(u"~" + Name());
  }
  using TComponent::SetDesigning;

  // Set by the test: when told about WatchedRaw, the probe reads the weak reference to it.
  TComponent* WatchedRaw = nullptr;
  TWeak<TComponent> Watched;
  // Starts as true, so that only a notice received while Watched was dead can turn it to false.
  bool WatchedAliveWhenTold = true;
  int LoadedCalls = 0;

 protected:
  // An entry names the listener first and the subject last: B-A means that B was told of the
  // removal of A.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Notices about the probe itself are skipped. A probe without a log leaves here too, so it
    // does not update WatchedAliveWhenTold.
    if (component == this || !fLog) return;
    fLog->push_back(Name() + (operation == opInsert ? u"+" : u"-") + component->Name());
    if (component == WatchedRaw) WatchedAliveWhenTold = bool(Watched);
  }
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
  }

 private:
  TLog* fLog;
};

// Goes through Create, so AfterConstruction runs as well. With a null owner the caller has to free
// the result or insert it somewhere.
TProbe* NewProbe(TComponent* owner, const String& name, TLog* log = nullptr) {
  return Create<TProbe>(owner, name, log);
}

}  // namespace

namespace outer::inner {
class TQualified : public TObject {};
template <class T>
class TBox : public TObject {};
}  // namespace outer::inner

TEST(TObject, ClassNameIsTheDemangledNameWithoutNamespaces) {
  TObject plain;
  outer::inner::TQualified qualified;
  outer::inner::TBox<outer::inner::TQualified> box;
  TProbe probe(nullptr, u"", nullptr);
  EXPECT_EQ(plain.ClassName(), u"TObject");
  EXPECT_EQ(qualified.ClassName(), u"TQualified");
  // Only the qualifier of the class itself is removed; the template argument keeps its namespaces.
  EXPECT_EQ(box.ClassName(), u"TBox<outer::inner::TQualified>");
  EXPECT_EQ(probe.ClassName(), u"TProbe");  // the anonymous namespace goes too
  EXPECT_EQ(static_cast<TObject&>(probe).ToString(), u"TProbe");
}

namespace {
// Records whether the constructor body had finished when AfterConstruction ran. fReady is false
// until that body sets it, so a call made too early would leave SeenReady false.
class TTwoPhase : public TObject {
 public:
  TTwoPhase() : fReady(true) {}
  void AfterConstruction() override { SeenReady = fReady; }
  bool SeenReady = false;

 private:
  bool fReady = false;
};

class TFailingAfterConstruction : public TComponent {
 public:
  using TComponent::TComponent;
  void AfterConstruction() override { throw EInvalidOperation(u"refused"); }
};
}  // namespace

TEST(TObject, CreateRunsAfterConstructionOnceTheFinalConstructorHasRun) {
  TTwoPhase* object = Create<TTwoPhase>();
  EXPECT_TRUE(object->SeenReady);
  FreeAndNil(object);
  EXPECT_EQ(object, nullptr);
  FreeAndNil(object);  // a nil variable is left alone
}

TEST(TObject, AnAfterConstructionErrorFreesTheNewObject) {
  TComponent owner(nullptr);
  EXPECT_THROW(Create<TFailingAfterConstruction>(&owner), EInvalidOperation);
  // The component got its owner in the constructor, before the error. Freeing it has to take it
  // out of the list again, or the owner would later free it a second time.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(TObject, CopiesDoNotShareTheAliveToken) {
  auto* original = new TObject;
  TWeak<TObject> weak(original);
  TObject copy(*original);
  original->Free();
  EXPECT_FALSE(weak);
  // If the copy had taken over the original's token, this reference would be dead from the start,
  // since the original has been freed.
  TWeak<TObject> weakCopy(&copy);
  EXPECT_TRUE(weakCopy);
}

TEST(TPersistent, AssignWithoutSupportRaisesConvertError) {
  TPersistent target;
  TComponent source(nullptr);
  try {
    target.Assign(&source);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TComponent to a TPersistent");
  }
  try {
    // A null source has no class name to report, so the message says nil instead.
    target.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a nil to a TPersistent");
  }
}

// --- Ownership -----------------------------------------------------------------------------

TEST(TComponent, AnOwnerFreesItsComponentsLastFirst) {
  TLog log;
  auto* owner = NewProbe(nullptr, u"Owner", &log);
  auto* a = NewProbe(owner, u"A", &log);
  NewProbe(owner, u"B", &log);
  NewProbe(a, u"A1", &log);
  // Two, not three: A1 belongs to A, and the count covers direct components only.
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(a->Owner(), owner);
  EXPECT_EQ(a->ComponentIndex(), 0);
  log.clear();
  owner->Free();
  // The owner's own destructor body runs first; its components go in TComponent's destructor.
  EXPECT_EQ(log, (TLog{u"~Owner", u"~B", u"~A", u"~A1"}));
}

TEST(TComponent, AComponentFreedFirstLeavesItsOwner) {
  TLog log;
  TProbe owner(nullptr, u"Owner", &log);
  auto* a = NewProbe(&owner, u"A", &log);
  auto* b = NewProbe(&owner, u"B", &log);
  log.clear();
  a->Free();
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  // B moves up from index 1 to 0 once A is gone.
  EXPECT_EQ(b->ComponentIndex(), 0);
  // The lookup ignores case, so the null result means that A has left and not that the spelling
  // differs.
  EXPECT_EQ(owner.FindComponent(u"a"), nullptr);
  // The owner and every sibling hear of the removal.
  EXPECT_EQ(log, (TLog{u"~A", u"B-A", u"Owner-A"}));
}

TEST(TComponent, InsertAndRemoveNotifyTheOwnerAndItsComponents) {
  TLog log;
  TProbe owner(nullptr, u"Owner", &log);
  NewProbe(&owner, u"A", &log);
  TProbe loose(nullptr, u"Loose", &log);
  log.clear();
  owner.InsertComponent(&loose);
  EXPECT_EQ(loose.Owner(), &owner);
  // Loose writes nothing, because a probe skips notices about itself.
  EXPECT_EQ(log, (TLog{u"A+Loose", u"Owner+Loose"}));
  log.clear();
  owner.RemoveComponent(&loose);
  EXPECT_EQ(loose.Owner(), nullptr);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(log, (TLog{u"A-Loose", u"Owner-Loose"}));
}

TEST(TComponent, InsertComponentMovesItFromItsOldOwner) {
  TComponent first(nullptr), second(nullptr);
  auto* c = Create<TComponent>(&first);
  // Ownership passes to second, which now frees c. If c stayed in the first list as well, both
  // owners would free it.
  second.InsertComponent(c);
  EXPECT_EQ(first.ComponentCount(), 0);
  ASSERT_EQ(second.ComponentCount(), 1);
  EXPECT_EQ(c->Owner(), &second);
}

TEST(TComponent, ComponentsOutOfRangeRaisesListError) {
  TComponent owner(nullptr);
  Create<TComponent>(&owner);
  // With one component only index 0 is valid, so these are the nearest values on either side.
  for (int index : {-1, 1}) {
    try {
      owner.Components(index);
      FAIL() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), u"List index out of bounds (" + IntToStr(index) + u")");
    }
  }
}

// --- Names ---------------------------------------------------------------------------------

TEST(TComponent, NamesAreUniqueAmongTheOwnersComponentsIgnoringCase) {
  TComponent owner(nullptr);
  auto* a = NewProbe(&owner, u"Button1");
  auto* b = NewProbe(&owner, u"");
  EXPECT_EQ(owner.FindComponent(u"BUTTON1"), a);
  // At this point b has an empty name, yet searching for an empty name does not find it.
  EXPECT_EQ(owner.FindComponent(u""), nullptr);
  try {
    b->SetName(u"button1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), u"A component named button1 already exists");
  }
  // The refused name leaves the old one in place.
  EXPECT_EQ(b->Name(), u"");
  a->SetName(u"BUTTON1");  // its own name in another case is no clash
  EXPECT_EQ(a->Name(), u"BUTTON1");
  b->SetName(u"Button2");
  EXPECT_EQ(owner.FindComponent(u"button2"), b);
  // Unowned components may share names; several may be unnamed.
  TComponent x(nullptr), y(nullptr);
  x.SetName(u"Same");
  y.SetName(u"Same");
  NewProbe(&owner, u"");
}

TEST(TComponent, AnInsertWithATakenNameChangesNothing) {
  TComponent first(nullptr), second(nullptr);
  NewProbe(&second, u"Edit");
  auto* c = NewProbe(&first, u"edit");
  // The names edit and Edit clash because case is ignored. The check has to come before c leaves
  // its old owner, or the error would leave it without one.
  EXPECT_THROW(second.InsertComponent(c), EComponentError);
  EXPECT_EQ(c->Owner(), &first);
  EXPECT_EQ(first.ComponentCount(), 1);
  EXPECT_EQ(second.ComponentCount(), 1);
}

TEST(TComponent, NamesMustBeIdentifiers) {
  TComponent c(nullptr);
  // A leading digit, a space and a hyphen.
  for (const String& bad : {String(u"1st"), String(u"a b"), String(u"a-b")}) {
    try {
      c.SetName(bad);
      FAIL() << ToUtf8(bad);
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), u"'" + bad + u"' is not a valid component name");
    }
  }
  // An underscore may come first, digits may follow, and letters outside ASCII are accepted.
  c.SetName(u"_Caf\u00e9_2");
  EXPECT_EQ(c.Name(), u"_Caf\u00e9_2");
  // The empty text is no identifier but is still allowed: it removes the name.
  c.SetName(u"");
  EXPECT_EQ(c.Name(), u"");
}

// --- Free notification ---------------------------------------------------------------------

TEST(TComponent, AFreeNotificationListenerIsToldOfTheDestruction) {
  TLog log;
  // Separate owners make sure that the notice can come only through the registered link, not
  // through a common owner. The forms have no log, so they add no entries.
  TProbe formA(nullptr, u"FormA", nullptr), formB(nullptr, u"FormB", nullptr);
  auto* target = NewProbe(&formA, u"Target", &log);
  auto* listener = NewProbe(&formB, u"Listener", &log);
  target->FreeNotification(listener);
  log.clear();
  target->Free();
  // The destructor body of the target writes its entry before the listener is told.
  EXPECT_EQ(log, (TLog{u"~Target", u"Listener-Target"}));
  // The link is gone on both sides: freeing the listener now touches nothing freed.
  log.clear();
  listener->Free();
  EXPECT_EQ(log, (TLog{u"~Listener"}));
}

TEST(TComponent, RemoveFreeNotificationStopsTheNotice) {
  TLog log;
  auto* target = NewProbe(nullptr, u"Target", &log);
  TProbe listener(nullptr, u"Listener", &log);
  target->FreeNotification(&listener);
  target->FreeNotification(&listener);  // registering twice links once
  // A single removal is enough to undo both calls above.
  target->RemoveFreeNotification(&listener);
  log.clear();
  target->Free();
  EXPECT_EQ(log, (TLog{u"~Target"}));
}

TEST(TComponent, AListenerThatDiesFirstLeavesNoDanglingLink) {
  TLog log;
  TProbe target(nullptr, u"Target", &log);
  auto* listener = NewProbe(nullptr, u"Listener", &log);
  target.FreeNotification(listener);
  log.clear();
  listener->Free();  // the link is symmetric: the target hears of it
  EXPECT_EQ(log, (TLog{u"~Listener", u"Target-Listener"}));
  // Under AddressSanitizer a stale pointer to the listener fails as the target goes out of scope.
}

TEST(TComponent, SiblingsHearOfEachOtherThroughTheirOwner) {
  TLog log;
  auto* owner = Create<TComponent>(nullptr);
  auto* target = NewProbe(owner, u"Target", &log);
  auto* listener = NewProbe(owner, u"Listener", &log);
  target->FreeNotification(listener);
  log.clear();
  target->Free();
  // Listener is a sibling and also registered, yet it is told once, not twice.
  EXPECT_EQ(log, (TLog{u"~Target", u"Listener-Target"}));
  // Also while the owner destroys everything: Target2 was linked, so Listener hears of it
  // before Target2 goes; the unlinked Last goes without a word.
  auto* target2 = NewProbe(owner, u"Target2", &log);
  target2->FreeNotification(listener);
  owner->InsertComponent(NewProbe(nullptr, u"Last", &log));
  log.clear();
  owner->Free();
  // The owner frees from the end of its list: Last, Target2, Listener. Here the notice precedes
  // ~Target2, whereas freeing Target directly above gave the opposite order.
  EXPECT_EQ(log, (TLog{u"~Last", u"Listener-Target2", u"~Target2", u"~Listener"}));
}

// --- Destruction and weak references -------------------------------------------------------

TEST(TComponent, WeakReferencesClearWhenTheComponentIsFreed) {
  auto* owner = Create<TComponent>(nullptr);
  auto* child = Create<TComponent>(owner);
  auto* other = Create<TComponent>(nullptr);
  TWeak<TComponent> weakOwner(owner), weakChild(child), weakOther(other), empty;
  EXPECT_EQ(weakChild.Get(), child);
  EXPECT_FALSE(empty);
  owner->Free();
  EXPECT_FALSE(weakOwner);
  EXPECT_EQ(weakChild.Get(), nullptr);  // freed with its owner
  EXPECT_TRUE(weakOther);
  delete other;  // plain delete clears it too
  EXPECT_EQ(weakOther.Get(), nullptr);
  // A reference that has gone dead can be pointed at a new object.
  weakOther = Create<TComponent>(nullptr);
  ASSERT_TRUE(weakOther);
  weakOther.Get()->Free();
  weakOther.Reset();
  EXPECT_FALSE(weakOther);
}

TEST(TComponent, DestructionIsVisibleBeforeListenersAreTold) {
  TLog log;
  auto* target = NewProbe(nullptr, u"Target", &log);
  auto* child = NewProbe(target, u"Child", nullptr);
  TProbe listener(nullptr, u"Listener", &log);
  target->FreeNotification(&listener);
  listener.WatchedRaw = target;
  listener.Watched = target;
  TWeak<TComponent> weakChild(child);
  // Called by hand so that the test can look at the state between the start of destruction and the
  // destructor itself.
  target->BeforeDestruction();  // the start of Free
  EXPECT_TRUE(target->ComponentState().Contains(csDestroying));
  EXPECT_TRUE(child->ComponentState().Contains(csDestroying));
  // The child has not been destroyed yet, but its weak references are dead as soon as its owner
  // starts to go.
  EXPECT_FALSE(weakChild);
  log.clear();
  // Plain delete completes the destruction; Free would begin with BeforeDestruction again.
  delete target;
  EXPECT_EQ(log, (TLog{u"~Target", u"Listener-Target"}));
  // The listener read its weak reference inside the notification, so this is what it saw at that
  // moment and not afterwards.
  EXPECT_FALSE(listener.WatchedAliveWhenTold);
}

// --- Loading and designing -----------------------------------------------------------------

TEST(TComponent, EndLoadingCallsLoadedOncePerLoadingComponent) {
  TProbe form(nullptr, u"Form", nullptr);
  auto* a = NewProbe(&form, u"A");
  auto* b = NewProbe(a, u"B");
  // The loading state passes down the whole tree: b belongs to a and not directly to the form.
  form.BeginLoading();
  EXPECT_TRUE(form.ComponentState().Contains(csLoading));
  EXPECT_TRUE(b->ComponentState().Contains(csLoading));
  form.EndLoading();
  for (TProbe* p : {&form, a, b}) {
    EXPECT_EQ(p->LoadedCalls, 1) << ToUtf8(p->Name());
    EXPECT_FALSE(p->ComponentState().Contains(csLoading));
  }
  form.EndLoading();  // nothing is loading any more
  // Components that are no longer loading are passed over, so a second EndLoading does not repeat
  // the Loaded call.
  EXPECT_EQ(b->LoadedCalls, 1);
}

TEST(TComponent, DesigningReachesOwnedAndLaterInsertedComponents) {
  TProbe form(nullptr, u"Form", nullptr);
  auto* a = NewProbe(&form, u"A");
  EXPECT_TRUE(form.ComponentState().Empty());
  form.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  // The new component picks up the designing state from its owner as it joins.
  auto* late = NewProbe(&form, u"Late");
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  form.SetDesigning(false);
  // Switching the state off also reaches the component that joined later, and no other state is
  // left behind.
  EXPECT_EQ(late->ComponentState(), TComponentState{});
}
