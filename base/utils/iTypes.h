// The framework's base types: the value-format and key-filter enumerations, and the small
// generic value types (optional, one-of, weak reference, function references) on which the rest
// of the framework passes results and callbacks.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <utility>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

// --- Value formats and key filters ---------------------------------------------------------
// The ordinals and identifiers are stored in form files and passed to every formatting routine,
// so neither names nor order may change.
enum TFmtType : std::uint8_t {
  fmtTEXT, fmtAUTOCAP, fmtAutoCapGPC, fmtDATE, fmtSHORTDATE, fmtTINYDATE, fmtSDate, fmtTIME,
  fmtSTIME, fmtSLength, fmtSHORTTime, fmtTIMESTAMP, fmtPOSTALCODE, fmtCURRENCY, fmtCURRENCY0,
  fmtDISCOUNT, fmtDISCOUNTF2, fmtPercent, fmtTDATETIME, fmtGOV, fmtEMAIL, fmtEMAILBLANK, fmtICBC,
  fmtICD9, fmtUPPERCASE, fmtPHONE, fmtAREACODE, fmtINTEGER, fmtFLOAT, fmtAREAPHONE, fmtF1, fmtF2,
  fmtF3, fmtF4, fmtF6, fmtF2Pos, fmtV1, fmtV2, fmtV3, fmtV4, fmtV6, fmtBC, fmtLENSPRICE,
  fmtSPHERE, fmtCYL, fmtCYLNEG, fmtPRISM, fmtAXIS, fmtCLAdd, fmtKer, fmtPUB1Char, fmtPROV,
  fmtPHORIA, fmtERROR, fmtDiopter, fmtDuration, fmtDegree, fmtFloatDegree, fmtDiopterNeg,
  fmtIPV4, fmtPort, fmtTimeFromMin
};
inline constexpr int FmtTypeCount = 62;

enum TFilterType : std::uint8_t {
  filterNone, filterAlpha, filterNumeric, filterAlphaNum, filterInteger, filterNatural,
  filterSphere, filterCYL, filterPhora, filterAxis
};
inline constexpr int FilterTypeCount = 10;

// The display name of a value format, used in error messages. It is not the identifier: several
// differ in case and four formats all read "fmtERROR".
String FmtTypeName(TFmtType fmtType);
// The enumeration identifier ("fmtPRISM"), as stored in form files.
String FmtTypeIdent(TFmtType fmtType);
// The value format with that identifier (exact spelling); false when there is none.
bool TryFmtTypeFromIdent(const String& ident, TFmtType& out);
String FilterTypeIdent(TFilterType filterType);

// --- Exceptions of the generic types -------------------------------------------------------
DECLARE_EXCEPTION(EiOptionException, Exception);
DECLARE_EXCEPTION(EiResultException, EiOptionException);

// --- Function references -------------------------------------------------------------------
template <class A, class R>
using TiConstFunc = std::function<R(const A&)>;
template <class A>
using TiConstProc = std::function<void(const A&)>;
template <class A>
using TiUpdateVarProc = std::function<void(A&)>;

// --- TiOption ------------------------------------------------------------------------------
enum class TiNone { None };

template <class T>
class TiOption {
 public:
  TiOption() = default;
  TiOption(TiNone) {}  // lets TiNone::None stand wherever an option is expected

  static TiOption None() { return TiOption(); }
  static TiOption Some(T aValue) {
    TiOption o;
    o.FValue = std::move(aValue);
    o.FIsSome = true;
    return o;
  }

  // Equal when both hold equal values or both are empty; the element comparison never runs
  // when either side is empty.
  friend bool operator==(const TiOption& a, const TiOption& b) {
    if (a.FIsSome && b.FIsSome) return a.FValue == b.FValue;
    return a.FIsSome == b.FIsSome;
  }
  friend bool operator!=(const TiOption& a, const TiOption& b) { return !(a == b); }

  T UnwrapOrDefault() const { return FIsSome ? FValue : T{}; }
  T UnwrapOr(const T& aDefault) const { return FIsSome ? FValue : aDefault; }
  bool TryUnwrap(T& aOut) const {
    if (!FIsSome) return false;
    aOut = FValue;
    return true;
  }
  T UnwrapOrRaise() const {
    if (!FIsSome) throw EiOptionException(u"Unwrapped empty option");
    return FValue;
  }
  template <class E>
  T UnwrapOrRaise(const String& aMsg) const {
    if (!FIsSome) throw E(aMsg);
    return FValue;
  }
  template <class E>
  T UnwrapOrRaise(const String& aFmt, std::initializer_list<TVarRec> aArgs) const {
    if (!FIsSome) throw E(Format(aFmt, aArgs));
    return FValue;
  }

 private:
  T FValue{};
  bool FIsSome = false;
};

// --- TiOneOf -------------------------------------------------------------------------------
// The type-erased core of a variant: a dynamically typed value and the index of its case
// (0 uninitialised, 1 first type, 2 second type).
class TiOneOfImpl {
 public:
  TiOneOfImpl() = default;
  static TiOneOfImpl Create(std::uint8_t aIndex, std::any aValue) {
    TiOneOfImpl r;
    r.FIndex = aIndex;
    r.FValue = std::move(aValue);
    return r;
  }
  std::uint8_t Index() const { return FIndex; }
  // The stored value when its run-time type is exactly aTypeInfo.
  const std::any& UncheckedGetAsValue(const std::type_info& aTypeInfo) const {
    if (FValue.type() != aTypeInfo)
      throw Exception(u"TiOneOfImpl.UncheckedGetAsValue: Incorrect type info");
    return FValue;
  }
  // The stored value converted to T; a value of another run-time type is an invalid cast.
  template <class T>
  T As() const {
    const T* p = std::any_cast<T>(&FValue);
    if (!p) throw EInvalidCast(SysMessages::InvalidCast);
    return *p;
  }

 private:
  std::any FValue;
  std::uint8_t FIndex = 0;
};

template <class T1, class T2>
class TiOneOf {
 public:
  TiOneOf() = default;
  TiOneOf(const T1& aValue) : FInner(TiOneOfImpl::Create(1, aValue)) {}
  TiOneOf(const T2& aValue) : FInner(TiOneOfImpl::Create(2, aValue)) {}

  static TiOneOf Create1(const T1& aValue) {
    TiOneOf r;
    r.FInner = TiOneOfImpl::Create(1, aValue);
    return r;
  }
  static TiOneOf Create2(const T2& aValue) {
    TiOneOf r;
    r.FInner = TiOneOfImpl::Create(2, aValue);
    return r;
  }

  TiOption<T1> Get1() const {
    return FInner.Index() == 1 ? TiOption<T1>::Some(FInner.As<T1>()) : TiOption<T1>::None();
  }
  TiOption<T2> Get2() const {
    return FInner.Index() == 2 ? TiOption<T2>::Some(FInner.As<T2>()) : TiOption<T2>::None();
  }

  // Equal only when both hold the same case with equal values; two uninitialised variants
  // are unequal.
  friend bool operator==(const TiOneOf& a, const TiOneOf& b) {
    const auto a1 = a.Get1();
    if (a1 != TiOption<T1>::None()) return a1 == b.Get1();
    const auto a2 = a.Get2();
    if (a2 != TiOption<T2>::None()) return a2 == b.Get2();
    return false;
  }
  friend bool operator!=(const TiOneOf& a, const TiOneOf& b) { return !(a == b); }

  void Match(const TiConstProc<T1>& aCase1, const TiConstProc<T2>& aCase2) const {
    switch (FInner.Index()) {
      case 1: aCase1(Get1().UnwrapOrRaise()); return;
      case 2: aCase2(Get2().UnwrapOrRaise()); return;
      default: throw EiResultException(u"Uninitialized TiOneOf");
    }
  }
  template <class R>
  R Match(const TiConstFunc<T1, R>& aCase1, const TiConstFunc<T2, R>& aCase2) const {
    switch (FInner.Index()) {
      case 1: return aCase1(Get1().UnwrapOrRaise());
      case 2: return aCase2(Get2().UnwrapOrRaise());
      default: throw EiResultException(u"Uninitialized TiOneOf");
    }
  }

  TiOneOf Map(const TiConstFunc<T1, T1>& aFunc) const {
    return FInner.Index() == 1 ? Create1(aFunc(FInner.As<T1>())) : *this;
  }
  TiOneOf Map(const TiConstFunc<T2, T2>& aFunc) const {
    return FInner.Index() == 2 ? Create2(aFunc(FInner.As<T2>())) : *this;
  }
  TiOneOf Update1(const TiUpdateVarProc<T1>& aProc) const {
    if (FInner.Index() != 1) return *this;
    T1 value = FInner.As<T1>();
    aProc(value);
    return Create1(value);
  }
  TiOneOf Update2(const TiUpdateVarProc<T2>& aProc) const {
    if (FInner.Index() != 2) return *this;
    T2 value = FInner.As<T2>();
    aProc(value);
    return Create2(value);
  }

 private:
  TiOneOfImpl FInner;
};

// --- TiWeakRef -----------------------------------------------------------------------------
// A weak reference to an interface: it does not keep the target alive and reads nil once the
// target has been destroyed. Read it on the thread that owns the target.
template <class T>
class TiWeakRef {
 public:
  TiWeakRef() = default;
  TiWeakRef(T* aTarget) { SetDeref(aTarget); }
  TiWeakRef(const IPtr<T>& aTarget) { SetDeref(aTarget.get()); }

  IPtr<T> Deref() const { return FRef.Get(); }
  void SetDeref(T* aTarget) { FRef = TWeakInterface<T>(aTarget); }
  void SetDeref(const IPtr<T>& aTarget) { SetDeref(aTarget.get()); }
  TiWeakRef& operator=(T* aTarget) {
    SetDeref(aTarget);
    return *this;
  }
  TiWeakRef& operator=(const IPtr<T>& aTarget) {
    SetDeref(aTarget.get());
    return *this;
  }

 private:
  TWeakInterface<T> FRef;
};

// --- Control states ------------------------------------------------------------------------
// Stored in form files by identifier and ordinal, like the value formats.

// When a control shows that it has the focus: never; only while editable; always; as its parent
// decides, for editable controls or for all.
enum TiShowFocusType : std::uint8_t { sfNever, sfEditable, sfAlways, sfParentEditable, sfParentAlways };

// Why a session ends: the user logs off or shuts down, or the idle timer does it.
enum TiCloseType : std::uint8_t { ctLogOff, ctShutDown, ctAutoLogOff, ctAutoShutDown };
