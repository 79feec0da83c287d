/*
 * Exercises the interface layer of the runtime with GoogleTest: GUID text, reference counts,
 * interface queries, missing GUIDs and weak references. The interfaces at the top get a GUID, or
 * are marked as having none, through the DECLARE macros, and the local classes implement them so
 * that a query can succeed, fail or be delegated. Lifetime checks pass the address of a local int
 * into TGreeter, which keeps it equal to the number of live instances counted there, so a leak or
 * an early destruction shows as a wrong number. The missing-GUID tests replace a shared handler,
 * which their fixture puts back after each test.
 */
#include "platform/rtl/SysInterfaces.h"

#include <gtest/gtest.h>

namespace {
// The virtual base gives a class that implements several of these interfaces one IInterface
// subobject between them. With plain inheritance the conversion from TGreeter to IInterface would
// be ambiguous.
struct IGreeter : virtual IInterface {
  virtual String Greet() = 0;
};
struct ICounter : virtual IInterface {
  virtual int Next() = 0;
};
struct IFoo : virtual IInterface {};
template <class T>
struct IiBindable : virtual IInterface {};
}  // namespace

DECLARE_INTERFACE_GUID(IGreeter, "{E39C84C2-5819-438E-9F4D-8CE6C6DB54E6}");
// The hex digits are in lower case here, which lets the print test show that GUIDToString returns
// upper case whatever the source used.
DECLARE_INTERFACE_GUID(ICounter, "{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}");
DECLARE_INTERFACE_NO_GUID(IFoo);
// The second argument is the name that the error message shows: the test below expects
// IiBindable<string>, not the C++ spelling with String.
DECLARE_INTERFACE_NO_GUID(IiBindable<String>, u"IiBindable<string>");

namespace {

// Counts live instances and looks at a weak reference to itself as its destruction begins.
class TGreeter : public TInterfacedObject, public IGreeter, public IFoo, public IiBindable<String> {
 public:
  // Without a counter the instance goes uncounted. A counter must outlive the object, because the
  // destructor writes to it.
  explicit TGreeter(int* alive = nullptr) : fAlive(alive) {
    if (fAlive) ++*fAlive;
  }
  ~TGreeter() override {
    if (fAlive) --*fAlive;
  }
  // Self is read after the inherited step and before the destructor body runs. An instance whose
  // Self was not set writes the flag as well, so a test that relies on it sets it to true first.
  void BeforeDestruction() override {
    TInterfacedObject::BeforeDestruction();
    SelfAliveAtDestruction = Self.Alive();
  }
  String Greet() override { return u"hello"; }

  TWeakInterface<IGreeter> Self;
  // Static because the object is gone by the time a test reads the answer.
  static inline bool SelfAliveAtDestruction = true;

 private:
  int* fAlive;
};

// Implements ICounter itself and hands out IGreeter from an inner object it holds.
class TDelegator : public TInterfacedObject, public ICounter {
 public:
  explicit TDelegator(IPtr<IGreeter> inner) : fInner(std::move(inner)) {}
  int Next() override { return ++fCount; }
  // A request for IGreeter goes to the inner object with the caster and out pointer unchanged, so
  // the reference that comes back belongs to that object and not to the delegator. Such a query
  // needs a non-null fInner. Other interfaces take the inherited path.
  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override {
    if (iid == GetGUID<IGreeter>()) return fInner->QueryInterface(iid, caster, out);
    return TInterfacedObject::QueryInterface(iid, caster, out);
  }

 private:
  // A counted reference: the inner object lives at least as long as the delegator.
  IPtr<IGreeter> fInner;
  int fCount = 0;
};

// Implements the interface on a component, whose life is ended by its owner or by Free and not by
// the last interface reference.
class TGreeterComponent : public TComponent, public IGreeter {
 public:
  using TComponent::TComponent;
  String Greet() override { return u"component"; }
};

}  // namespace

// --- GUIDs ---------------------------------------------------------------------------------

TEST(TGUID, LiteralsParseAtCompileTimeAndPrintInUpperCase) {
  constexpr TGUID g = TInterfaceTraits<IGreeter>::IID;
  static_assert(g.D1 == 0xE39C84C2 && g.D2 == 0x5819 && g.D3 == 0x438E);
  // D4 takes the last two groups byte by byte: 9F4D fills D4[0] and D4[1], and 8CE6C6DB54E6 fills
  // D4[2] to D4[7].
  static_assert(g.D4[0] == 0x9F && g.D4[1] == 0x4D && g.D4[2] == 0x8C && g.D4[7] == 0xE6);
  static_assert(GetGUID<IGreeter>() == g);
  static_assert(!(GetGUID<ICounter>() == g));
  EXPECT_EQ(GUIDToString(g), u"{E39C84C2-5819-438E-9F4D-8CE6C6DB54E6}");
  EXPECT_EQ(GUIDToString(GetGUID<ICounter>()), u"{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}");
  // This is the well-known COM identifier of IUnknown. Its zero groups also show that each group
  // is printed at full width.
  EXPECT_EQ(GUIDToString(GetGUID<IInterface>()), u"{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(StringToGUID(u"{e39c84c2-5819-438e-9f4d-8ce6c6db54e6}"), g);
}

TEST(TGUID, StringToGUIDRejectsMalformedText) {
  // In order: no text, no braces, a last group one digit short, a plus sign in place of a hyphen,
  // and a G among the hex digits.
  for (const String& bad : {String(u""), String(u"E39C84C2-5819-438E-9F4D-8CE6C6DB54E6"),
                            String(u"{E39C84C2-5819-438E-9F4D-8CE6C6DB54E}"),
                            String(u"{E39C84C2-5819-438E-9F4D+8CE6C6DB54E6}"),
                            String(u"{E39C84C2-5819-438E-9F4D-8CE6C6DB54EG}")}) {
    try {
      StringToGUID(bad);
      FAIL() << ToUtf8(bad);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + bad + u"' is not a valid GUID value");
    }
  }
}

// --- Reference counting --------------------------------------------------------------------

TEST(TInterfacedObject, TheLastReferenceDestroysTheObject) {
  int alive = 0;
  auto* raw = new TGreeter(&alive);
  // A new object starts at zero and the first IPtr raises it to 1. The raw pointer is not counted,
  // so it must not be used after the block below.
  EXPECT_EQ(raw->RefCount(), 0);
  {
    IPtr<IGreeter> a(raw);
    EXPECT_EQ(raw->RefCount(), 1);
    IPtr<IGreeter> b = a;
    IPtr<IInterface> c = b;  // an upcast counts too
    EXPECT_EQ(raw->RefCount(), 3);
    // Moving passes the reference on: b becomes null and the count stays at 3.
    IPtr<IGreeter> moved = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(raw->RefCount(), 3);
    const IPtr<IGreeter>& same = a;
    a = same;  // self-assignment keeps the object
    c = nullptr;
    // Dropping c takes 3 down to 2, for a and moved. The number also shows that the
    // self-assignment left the count as it was.
    EXPECT_EQ(raw->RefCount(), 2);
    EXPECT_EQ(a, moved);
    EXPECT_EQ(moved->Greet(), u"hello");
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(TInterfacedObject, MakeInterfacedHandsOutTheOnlyReference) {
  int alive = 0;
  IPtr<IGreeter> p = MakeInterfaced<IGreeter, TGreeter>(&alive);
  ASSERT_TRUE(p);
  // A count of 1 shows that construction left no extra reference behind; with one, the Reset below
  // would not destroy the object.
  EXPECT_EQ(static_cast<TGreeter*>(p->ImplementingObject())->RefCount(), 1);
  p.Reset();
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(p == nullptr);
}

TEST(TInterfacedObject, FreeWhileCountedRaisesAndKeepsTheObject) {
  IPtr<IGreeter> p(new TGreeter);
  auto* object = static_cast<TGreeter*>(p->ImplementingObject());
  TWeakInterface<IGreeter> weak(p);
  // The error has to come before destruction begins. Otherwise the weak reference would already be
  // dead and p would point at a half-destroyed object.
  EXPECT_THROW(object->Free(), EInvalidPointer);
  EXPECT_TRUE(weak.Alive());
  EXPECT_EQ(p->Greet(), u"hello");
}

// --- Supports ------------------------------------------------------------------------------

TEST(Supports, FindsTheInterfacesAnObjectImplements) {
  int alive = 0;
  IPtr<IGreeter> greeter(new TGreeter(&alive));
  IPtr<IInterface> unknown;
  ASSERT_TRUE(Supports(greeter, unknown));
  IPtr<IGreeter> back;
  EXPECT_TRUE(Supports(unknown.get(), back));
  EXPECT_EQ(back, greeter);
  IPtr<ICounter> counter(nullptr);
  EXPECT_FALSE(Supports(greeter, counter));
  EXPECT_FALSE(counter);
  EXPECT_FALSE(Supports<ICounter>(greeter.get()));
  EXPECT_TRUE(Supports<IGreeter>(unknown));
  // Through the object.
  TObject* object = greeter->ImplementingObject();
  IPtr<IGreeter> viaObject;
  EXPECT_TRUE(Supports(object, viaObject));
  EXPECT_TRUE(object->GetInterface(viaObject));
  EXPECT_EQ(viaObject, greeter);
  // Nil and objects without interfaces support nothing.
  TObject plain;
  EXPECT_FALSE(Supports<IGreeter>(&plain));
  EXPECT_FALSE(Supports<IGreeter>(static_cast<IInterface*>(nullptr)));
  EXPECT_FALSE(Supports<IGreeter>(static_cast<TObject*>(nullptr)));
  // A failed query leaves the out variable nil even when it held something.
  IPtr<ICounter> stale = MakeInterfaced<ICounter, TDelegator>(greeter);
  EXPECT_FALSE(Supports(&plain, stale));
  EXPECT_FALSE(stale);
  // The delegator in stale held the greeter too. Alive can therefore reach 0 only if the failed
  // query really released stale's old reference.
  greeter = nullptr;
  unknown = nullptr;
  back = nullptr;
  viaObject = nullptr;
  EXPECT_EQ(alive, 0);
}

TEST(Supports, AQueryThroughTheOnlyReferenceKeepsTheObject) {
  int alive = 0;
  IPtr<IGreeter> p(new TGreeter(&alive));
  // out is the reference that keeps the source alive: the result must be taken first.
  EXPECT_TRUE(Supports(p.get(), p));
  // Had the query cleared p before taking the result, the count would have gone from 1 to 0 and
  // alive would be 0 here.
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(p->Greet(), u"hello");
}

TEST(Supports, ADelegatingQueryInterfaceAnswersForItsInnerObject) {
  int alive = 0;
  IPtr<IGreeter> inner(new TGreeter(&alive));
  auto* innerObject = static_cast<TGreeter*>(inner->ImplementingObject());
  IPtr<ICounter> outer = MakeInterfaced<ICounter, TDelegator>(inner);
  // One reference is inner, the other is the delegator's fInner.
  EXPECT_EQ(innerObject->RefCount(), 2);
  IPtr<IGreeter> delegated;
  ASSERT_TRUE(Supports(outer, delegated));
  EXPECT_EQ(delegated, inner);
  EXPECT_EQ(innerObject->RefCount(), 3);  // the reference counts the inner object
  IPtr<ICounter> self;
  EXPECT_TRUE(Supports(outer, self));
  EXPECT_EQ(self->Next(), 1);
  // Without outer and self the delegator dies and releases fInner, taking the inner count from 3
  // to 2. Clearing inner leaves 1, so delegated alone keeps the greeter alive.
  outer = nullptr;
  self = nullptr;
  inner = nullptr;
  EXPECT_EQ(alive, 1);
  delegated = nullptr;
  EXPECT_EQ(alive, 0);
}

TEST(Supports, ComponentsAnswerWithoutReferenceCounting) {
  TComponent owner(nullptr);
  auto* component = Create<TGreeterComponent>(&owner);
  IPtr<IGreeter> greeter;
  ASSERT_TRUE(Supports(component, greeter));
  EXPECT_EQ(greeter->Greet(), u"component");
  // The result is -1 instead of a count, and the matching _Release does not free the component.
  EXPECT_EQ(greeter->_AddRef(), -1);
  EXPECT_EQ(greeter->_Release(), -1);
  greeter = nullptr;  // the owner still decides: the component lives on
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_FALSE(Supports<ICounter>(static_cast<TObject*>(component)));
}

// --- Missing GUIDs -------------------------------------------------------------------------

namespace {
DECLARE_EXCEPTION(EHandlerException, Exception);
[[noreturn]] void ThrowingHandler(const String& name) { throw EHandlerException(u"handler: " + name); }
// Global because the handler is a plain function and can carry no state; a test sets it to zero
// before counting.
int gReturningCalls = 0;
void ReturningHandler(const String&) { ++gReturningCalls; }

// Restores the default handler whatever the test did.
class MissingGUID : public testing::Test {
 protected:
  // A handler left installed would stay in force for later tests in the same process.
  void TearDown() override { SetMissingGUIDHandler(nullptr); }
};

// Returns the error text, or a marker when nothing was raised, so that a missing error shows up as
// a plain text mismatch. Exceptions of other types pass through to the test.
String MissingGUIDMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const EIntfCastError& e) {
    return e.Message();
  }
  return u"(no error)";
}
}  // namespace

TEST_F(MissingGUID, EveryQueryForAnInterfaceWithoutGUIDRaises) {
  IPtr<IGreeter> p(new TGreeter);
  TObject* object = p->ImplementingObject();
  IPtr<IFoo> foo;
  EXPECT_EQ(MissingGUIDMessage([] { GetGUID<IFoo>(); }), u"IFoo is missing a GUID");
  EXPECT_EQ(MissingGUIDMessage([&] { Supports(p, foo); }), u"IFoo is missing a GUID");
  EXPECT_EQ(MissingGUIDMessage([&] { Supports<IFoo>(object); }), u"IFoo is missing a GUID");
  EXPECT_EQ(MissingGUIDMessage([&] { object->GetInterface(foo); }), u"IFoo is missing a GUID");
  // Even a nil source: the GUID is asked for first.
  EXPECT_EQ(MissingGUIDMessage([&] { Supports<IFoo>(static_cast<IInterface*>(nullptr)); }),
            u"IFoo is missing a GUID");
  EXPECT_EQ(MissingGUIDMessage([&] { Supports<IiBindable<String>>(object); }),
            u"IiBindable<string> is missing a GUID");
}

TEST_F(MissingGUID, TheInstalledHandlerRaisesItsOwnError) {
  // The setter returns the handler it replaces, and the default is a real function, not null.
  EXPECT_NE(SetMissingGUIDHandler(&ThrowingHandler), nullptr);  // the default
  EXPECT_EQ(GetMissingGUIDHandler(), &ThrowingHandler);
  try {
    GetGUID<IFoo>();
    FAIL();
  } catch (const EHandlerException& e) {
    EXPECT_EQ(e.Message(), u"handler: IFoo");
  }
  // A handler that returns still ends in the default error.
  EXPECT_EQ(SetMissingGUIDHandler(&ReturningHandler), &ThrowingHandler);
  gReturningCalls = 0;
  EXPECT_EQ(MissingGUIDMessage([] { GetGUID<IFoo>(); }), u"IFoo is missing a GUID");
  EXPECT_EQ(gReturningCalls, 1);
  // nullptr brings the default back.
  SetMissingGUIDHandler(nullptr);
  EXPECT_EQ(MissingGUIDMessage([] { GetGUID<IFoo>(); }), u"IFoo is missing a GUID");
  // Still 1: the replaced handler was not called for the second error.
  EXPECT_EQ(gReturningCalls, 1);
}

// --- Weak references -----------------------------------------------------------------------

TEST(TWeakInterface, ReadsNilOnceTheLastReferenceIsGone) {
  int alive = 0;
  TWeakInterface<IGreeter> weak;
  EXPECT_FALSE(weak.Get());
  {
    IPtr<IGreeter> strong(new TGreeter(&alive));
    // A weak reference adds nothing to the count, so it does not stop the object from dying at the
    // end of the block.
    weak = strong;
    IPtr<IGreeter> again = weak.Get();
    EXPECT_EQ(again, strong);
    strong = nullptr;
    EXPECT_EQ(alive, 1);  // what Get returned holds the object
    EXPECT_EQ(weak.Get()->Greet(), u"hello");
  }
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(weak);
  EXPECT_FALSE(weak.Get());
}

TEST(TWeakInterface, IsDeadAsSoonAsDestructionBegins) {
  IPtr<IGreeter> strong(new TGreeter);
  // The object refers to itself, which only a weak reference allows: a counted one would keep its
  // count above zero for good.
  static_cast<TGreeter*>(strong->ImplementingObject())->Self = strong;
  // Greeters destroyed in earlier tests may already have set the shared flag to false.
  TGreeter::SelfAliveAtDestruction = true;
  strong = nullptr;
  EXPECT_FALSE(TGreeter::SelfAliveAtDestruction);
}

TEST(TWeakInterface, FollowsAComponentToItsEnd) {
  auto* component = Create<TGreeterComponent>(nullptr);
  TWeakInterface<IGreeter> weak(static_cast<IGreeter*>(component));
  ASSERT_TRUE(weak.Get());
  EXPECT_EQ(weak.Get()->Greet(), u"component");
  // Free works here although references were handed out, because a component does not count them.
  // The weak reference follows the destruction of the object, not a count.
  component->Free();
  EXPECT_FALSE(weak.Get());
}
