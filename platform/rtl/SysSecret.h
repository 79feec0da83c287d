// The holder of a password on its way to a login. It keeps the one copy the client needs, wipes
// it when it is replaced, cleared or destroyed, and shows it only masked: nothing here can put the
// password into a trace, a log or a message by accident.
//
// Rules: a copy is a second, independent copy (wiped on its own); a move leaves the source empty
// and wiped. Reveal() is for the one place that hands the password to a login; its result is an
// ordinary String the caller must not keep. There is deliberately no stream operator.
#pragma once

#include <cstddef>
#include <string>

#include "platform/rtl/SysString.h"

// Overwrites the bytes with a write the compiler cannot drop as dead.
void WipeBytes(void* data, std::size_t size) noexcept;

class TSecret {
 public:
  TSecret() = default;
  explicit TSecret(const String& value) { Assign(value); }
  TSecret(const TSecret& other) { Assign(other.fValue); }
  TSecret(TSecret&& other) noexcept;
  TSecret& operator=(const TSecret& other);
  TSecret& operator=(TSecret&& other) noexcept;
  ~TSecret() { Wipe(); }

  // Wipes the held password, then holds a copy of value.
  void Assign(const String& value);
  // Overwrites every character the holder's buffer ever held, then holds nothing.
  void Wipe() noexcept;

  bool IsEmpty() const { return fValue.empty(); }
  // In UTF-16 units; for sizing a buffer before the password goes into it.
  std::size_t Size() const { return fValue.size(); }
  String Reveal() const { return fValue; }
  // "***" while a password is held, else "": the form for anything that shows it.
  String Masked() const { return IsEmpty() ? String() : String(u"***"); }
  // Hands the password as UTF-8 to `use` (a login's parameter block) and wipes that copy after.
  template <class F>
  void UseUtf8(F&& use) const {
    std::string utf8 = ToUtf8(fValue);
    try {
      use(static_cast<const std::string&>(utf8));
    } catch (...) {
      WipeBytes(utf8.data(), utf8.capacity());
      throw;
    }
    WipeBytes(utf8.data(), utf8.capacity());
  }

 private:
  String fValue;
};
