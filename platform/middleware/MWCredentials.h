// The holder of a password on its way to a login. It keeps the one copy the client needs, wipes
// it when it is replaced, cleared or destroyed, and shows it only masked: nothing here can put the
// password into a trace, a log or a message by accident.
//
// Rules: a copy is a second, independent copy (wiped on its own); a move leaves the source empty
// and wiped. Reveal() is for the one place that hands the password to a login; its result is an
// ordinary String the caller must not keep. There is deliberately no stream operator.
#pragma once

#include "platform/rtl/SysString.h"

class TMWSecret {
 public:
  TMWSecret() = default;
  explicit TMWSecret(const String& value) { Assign(value); }
  TMWSecret(const TMWSecret& other) { Assign(other.fValue); }
  TMWSecret(TMWSecret&& other) noexcept;
  TMWSecret& operator=(const TMWSecret& other);
  TMWSecret& operator=(TMWSecret&& other) noexcept;
  ~TMWSecret() { Wipe(); }

  // Wipes the held password, then holds a copy of value.
  void Assign(const String& value);
  // Overwrites every character the holder's buffer ever held, then holds nothing.
  void Wipe() noexcept;

  bool IsEmpty() const { return fValue.empty(); }
  String Reveal() const { return fValue; }
  // "***" while a password is held, else "": the form for anything that shows it.
  String Masked() const { return IsEmpty() ? String() : String(u"***"); }

 private:
  String fValue;
};
