/*
 * Checks the shared basic types: the names of the display formats, an option type, a variant of
 * two cases and a weak interface reference. The option and the variant are values, and asking them
 * for content they do not hold gives None, a fallback or an exception, depending on the call. The
 * variant hands out its cases as options, and its exception can be caught as an option exception.
 * Much of the checking is about what must not happen, such as a function running for the wrong
 * case or a source being changed.
 */
#include "base/utils/iTypes.h"

#include <gtest/gtest.h>

#include "base/utils/bUtils.h"

TEST(FmtType, NamesAndIdentifiers) {
  EXPECT_EQ(FmtTypeName(fmtEMAIL), u"fmtERROR");
  EXPECT_EQ(FmtTypeName(fmtPRISM), u"fmtPrism");
  EXPECT_EQ(FmtTypeName(fmtTEXT), u"fmtText");
  EXPECT_EQ(FmtTypeName(fmtPort), u"fmtPORT");
  EXPECT_EQ(FmtTypeName(fmtTimeFromMin), u"fmtTimeFromMin");
  int errors = 0;
  // Each comparison adds 1 when it holds, so the sum is the number of formats without a name of
  // their own.
  for (int i = 0; i < FmtTypeCount; ++i) errors += FmtTypeName(TFmtType(i)) == u"fmtERROR";
  EXPECT_EQ(errors, 4);  // e-mail, e-mail or blank, area phone and the error format itself

  // Two positions are pinned, so a format inserted before either of them fails here.
  EXPECT_EQ(int(fmtTimeFromMin), 61);
  EXPECT_EQ(int(fmtSPHERE), 43);
  EXPECT_EQ(FmtTypeIdent(fmtPort), u"fmtPort");
  for (int i = 0; i < FmtTypeCount; ++i) {
    TFmtType back;
    // The way back works only if every format has its own identifier; the display names would not
    // do, as several share fmtERROR. back is compared only after the look-up has succeeded.
    ASSERT_TRUE(TryFmtTypeFromIdent(FmtTypeIdent(TFmtType(i)), back)) << i;
    EXPECT_EQ(int(back), i);
  }
  TFmtType unused;
  // Identifiers are case-sensitive: the real one has a capital P.
  EXPECT_FALSE(TryFmtTypeFromIdent(u"fmtprism", unused));
  EXPECT_EQ(FilterTypeIdent(filterAxis), u"filterAxis");
}

TEST(TiOption, Equality) {
  // An empty string is still a value, so it must not equal the option that holds nothing. The same
  // goes for 0 further down.
  EXPECT_NE(TiOption<String>::Some(u""), TiOption<String>::None());
  EXPECT_EQ(TiOption<String>::None(), TiOption<String>(TiNone::None));
  EXPECT_EQ(TiOption<int>::Some(1), TiOption<int>::Some(1));
  EXPECT_NE(TiOption<int>::Some(1), TiOption<int>::Some(2));
  EXPECT_NE(TiOption<int>::Some(0), TiOption<int>::None());
}

TEST(TiOption, Unwrapping) {
  const auto some = TiOption<String>::Some(u"x");
  const TiOption<String> none = TiNone::None;
  EXPECT_EQ(some.UnwrapOrDefault(), u"x");
  EXPECT_EQ(none.UnwrapOrDefault(), u"");
  EXPECT_EQ(none.UnwrapOr(u"d"), u"d");
  // The starting text shows that a failed TryUnwrap leaves its output alone.
  String out = u"kept";
  EXPECT_FALSE(none.TryUnwrap(out));
  EXPECT_EQ(out, u"kept");
  EXPECT_TRUE(some.TryUnwrap(out));
  EXPECT_EQ(out, u"x");
  EXPECT_EQ(some.UnwrapOrRaise(), u"x");
  try {
    none.UnwrapOrRaise();
    FAIL();
  } catch (const EiOptionException& e) {
    EXPECT_EQ(e.Message(), u"Unwrapped empty option");
  }
  try {
    none.UnwrapOrRaise<EConvertError>(u"no value");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"no value");
  }
  try {
    // The caller picks the exception class, and the arguments are formatted into the message: row
    // for %s and 3 for %d.
    none.UnwrapOrRaise<EiDebugException>(u"missing %s %d", {u"row", 3});
    FAIL();
  } catch (const EiDebugException& e) {
    EXPECT_EQ(e.Message(), u"missing row 3");
  }
}

using TTextOrInt = TiOneOf<String, int>;

TEST(TiOneOf, UninitialisedVariant) {
  const TTextOrInt a, b;
  EXPECT_EQ(a.Get1(), TiOption<String>::None());
  EXPECT_EQ(a.Get2(), TiOption<int>::None());
  // Two variants without a value do not count as equal, so comparing with an empty one is no way
  // to test for emptiness.
  EXPECT_NE(a, b);
  try {
    // Neither function can be chosen without a case, so Match raises, both in this form and in the
    // one that returns a result.
    a.Match([](const String&) {}, [](const int&) {});
    FAIL();
  } catch (const EiOptionException& e) {  // the result exception is an option exception
    EXPECT_EQ(e.ClassName(), u"EiResultException");
    EXPECT_EQ(e.Message(), u"Uninitialized TiOneOf");
  }
  EXPECT_THROW(a.Match<int>([](const String&) { return 1; }, [](const int&) { return 2; }), EiResultException);
}

TEST(TiOneOf, CasesAndEquality) {
  EXPECT_EQ(TTextOrInt::Create1(u"x"), TTextOrInt::Create1(u"x"));
  EXPECT_NE(TTextOrInt::Create1(u"x"), TTextOrInt::Create1(u"y"));
  EXPECT_NE(TTextOrInt::Create1(u"x"), TTextOrInt::Create2(7));
  // A plain int converts implicitly and selects the second case.
  const TTextOrInt implicit = 7;
  EXPECT_EQ(implicit, TTextOrInt::Create2(7));
  EXPECT_EQ(implicit.Get2(), TiOption<int>::Some(7));
  EXPECT_EQ(implicit.Get1(), TiOption<String>::None());
  EXPECT_EQ(implicit.Match<String>([](const String& s) { return s; }, [](const int& i) { return IntToStr(i); }), u"7");
  String seen;
  TTextOrInt(String(u"t")).Match([&](const String& s) { seen = s; }, [&](const int&) { seen = u"int"; });
  EXPECT_EQ(seen, u"t");
}

TEST(TiOneOf, MapAndUpdateTouchOnlyTheirCase) {
  const auto text = TTextOrInt::Create1(u"a");
  const auto number = TTextOrInt::Create2(2);
  // One flag serves the Map call and both Update calls for the wrong case, and it must still be
  // False after the last of them.
  bool called = false;
  const auto mapped = number.Map(TiConstFunc<String, String>([&](const String& s) {
    called = true;
    return s + u"!";
  }));
  EXPECT_FALSE(called);
  EXPECT_EQ(mapped, number);
  EXPECT_EQ(text.Map(TiConstFunc<String, String>([](const String& s) { return s + u"!"; })), TTextOrInt::Create1(u"a!"));
  // The argument type of the function decides which case Map works on: int selects the second, so
  // 2 becomes 20.
  EXPECT_EQ(number.Map(TiConstFunc<int, int>([](const int& i) { return i * 10; })), TTextOrInt::Create2(20));

  EXPECT_EQ(text.Update2([&](int&) { called = true; }), text);
  EXPECT_EQ(number.Update1([&](String&) { called = true; }), number);
  EXPECT_FALSE(called);
  // Update hands the function a reference it may change, but that belongs to the result: the
  // result holds 3 and number still holds 2.
  EXPECT_EQ(number.Update2([](int& i) { ++i; }), TTextOrInt::Create2(3));
  EXPECT_EQ(number, TTextOrInt::Create2(2));  // the source is unchanged
}

TEST(TiOneOfImpl, WrongTypeInfo) {
  const auto core = TiOneOfImpl::Create(1, std::any(String(u"x")));
  // The requested type must be the stored one. String passes, while int raises here and, as a
  // different exception, in As.
  EXPECT_NO_THROW(core.UncheckedGetAsValue(typeid(String)));
  try {
    core.UncheckedGetAsValue(typeid(int));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TiOneOfImpl.UncheckedGetAsValue: Incorrect type info");
  }
  EXPECT_THROW(core.As<int>(), EInvalidCast);
}

namespace {
struct IProbe : virtual IInterface {
  virtual int Value() = 0;
};
}  // namespace
DECLARE_INTERFACE_GUID(IProbe, "{6A1F3C2E-8B0D-4E57-9A61-2C3D4E5F6071}");
namespace {
class TProbe : public TInterfacedObject, public IProbe {
 public:
  int Value() override { return 42; }
};
}  // namespace

TEST(TiWeakRef, ReadsNilOnceTheTargetIsDestroyed) {
  TiWeakRef<IProbe> weak;
  EXPECT_FALSE(weak.Deref());
  {
    // This is the only lasting reference to the probe, so leaving the block destroys it. The weak
    // reference must not keep it alive, and what Deref returns inside the block is only temporary.
    IPtr<IProbe> strong(new TProbe);
    weak = strong;
    ASSERT_TRUE(weak.Deref());
    EXPECT_EQ(weak.Deref()->Value(), 42);
  }
  EXPECT_FALSE(weak.Deref());
}
