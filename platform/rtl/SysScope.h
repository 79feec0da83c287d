// Gives a variable a value for the lifetime of a scope and puts the old value back when the
// scope ends, also when an exception leaves it: re-entrancy flags, the state of a dispatch in
// progress.
#pragma once

#include <utility>

template <class T>
class TValueScope {
 public:
  TValueScope(T& variable, T value) : fVariable(variable), fSaved(std::move(variable)) {
    fVariable = std::move(value);
  }
  ~TValueScope() { fVariable = std::move(fSaved); }
  TValueScope(const TValueScope&) = delete;
  TValueScope& operator=(const TValueScope&) = delete;

 private:
  T& fVariable;
  T fSaved;
};
