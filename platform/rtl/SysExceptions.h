// The platform's exception classes. `Exception` is the base of every error the system raises;
// the others are the ordinary runtime errors the framework names and catches.
#pragma once

#include <exception>
#include <string>

#include "platform/rtl/SysString.h"

class Exception : public std::exception {
 public:
  explicit Exception(String message) : fMessage(std::move(message)) {}
  ~Exception() override = default;

  const String& Message() const { return fMessage; }
  void SetMessage(const String& message) {
    fMessage = message;
    fUtf8.clear();
  }
  // The class name as the platform reports it ("EConvertError"); messages that name the class of
  // a caught exception show this.
  virtual String ClassName() const { return u"Exception"; }
  const char* what() const noexcept override;

 private:
  String fMessage;
  mutable std::string fUtf8;
};

// Declares an exception class with the given base; ClassName reports the class's own name.
#define DECLARE_EXCEPTION(Name, Base)                           \
  class Name : public Base {                                    \
   public:                                                      \
    using Base::Base;                                           \
    String ClassName() const override { return u"" #Name; }     \
  }

DECLARE_EXCEPTION(EConvertError, Exception);
DECLARE_EXCEPTION(EArgumentException, Exception);
DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
DECLARE_EXCEPTION(EArgumentNilException, EArgumentException);
DECLARE_EXCEPTION(EListError, Exception);
DECLARE_EXCEPTION(EStringListError, Exception);
DECLARE_EXCEPTION(EInvalidCast, Exception);
DECLARE_EXCEPTION(EInvalidOperation, Exception);
DECLARE_EXCEPTION(EInvalidPointer, Exception);
DECLARE_EXCEPTION(ELockRecursionException, Exception);
DECLARE_EXCEPTION(ENotSupportedException, Exception);
DECLARE_EXCEPTION(EIntfCastError, Exception);
DECLARE_EXCEPTION(EOSError, Exception);
DECLARE_EXCEPTION(EAssertionFailed, Exception);
// An operation given up on purpose: handlers stay silent about it.
DECLARE_EXCEPTION(EAbort, Exception);
// Integer errors.
DECLARE_EXCEPTION(EIntError, Exception);
DECLARE_EXCEPTION(EDivByZero, EIntError);
DECLARE_EXCEPTION(ERangeError, EIntError);
DECLARE_EXCEPTION(EIntOverflow, EIntError);
// Floating-point errors.
DECLARE_EXCEPTION(EMathError, Exception);
DECLARE_EXCEPTION(EInvalidOp, EMathError);
DECLARE_EXCEPTION(EZeroDivide, EMathError);
DECLARE_EXCEPTION(EOverflow, EMathError);
DECLARE_EXCEPTION(EUnderflow, EMathError);
// Files and streams.
DECLARE_EXCEPTION(EInOutError, Exception);
DECLARE_EXCEPTION(EStreamError, Exception);
DECLARE_EXCEPTION(EFileStreamError, EStreamError);
DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
DECLARE_EXCEPTION(EReadError, EFileStreamError);
DECLARE_EXCEPTION(EWriteError, EFileStreamError);

// The platform's Assert: raises EAssertionFailed with the message when the condition is false.
inline void Assert(bool condition, const String& message) {
  if (!condition) throw EAssertionFailed(message);
}

// The platform's standard message texts for the errors above.
namespace SysMessages {
inline constexpr const char16_t* IntOverflow = u"Integer overflow";
inline constexpr const char16_t* RangeError = u"Range check error";
inline constexpr const char16_t* InvalidOp = u"Invalid floating point operation";
inline constexpr const char16_t* ZeroDivide = u"Floating point division by zero";
inline constexpr const char16_t* Overflow = u"Floating point overflow";
inline constexpr const char16_t* InvalidCast = u"Invalid class typecast";
inline constexpr const char16_t* DivByZero = u"Division by zero";
}  // namespace SysMessages
