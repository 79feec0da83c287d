// Delphi's enumerator vocabulary: the abstract TEnumerator<T> object that walks a sequence with
// MoveNext/Current, and the iterator that lets a range-for loop drive any such walker.
#pragma once

#include <iterator>

#include "platform/rtl/SysObjects.h"

// Drives anything with MoveNext() and Current() from a range-for loop. The walker is stepped in
// place (it is not copied), so begin() makes the first step and an iterator whose walker is
// exhausted equals end().
template <class E>
class TEnumeratorIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using difference_type = std::ptrdiff_t;

  TEnumeratorIterator() = default;  // end
  explicit TEnumeratorIterator(E* enumerator) : fEnum(enumerator) { Step(); }

  decltype(auto) operator*() const { return fEnum->Current(); }
  TEnumeratorIterator& operator++() {
    Step();
    return *this;
  }
  bool operator==(const TEnumeratorIterator& other) const { return fEnum == other.fEnum; }
  bool operator!=(const TEnumeratorIterator& other) const { return fEnum != other.fEnum; }

 private:
  void Step() {
    if (fEnum && !fEnum->MoveNext()) fEnum = nullptr;
  }
  E* fEnum = nullptr;
};

// The base of polymorphic enumerators. A fresh enumerator stands before the first element:
// MoveNext advances and tells whether there is an element; Current is meaningful only after a
// MoveNext that returned true. Enumerators are objects with identity, freed with Free.
template <class T>
class TEnumerator : public TObject {
 public:
  TEnumerator() = default;
  TEnumerator(const TEnumerator&) = delete;
  TEnumerator& operator=(const TEnumerator&) = delete;

  virtual bool MoveNext() = 0;
  virtual T Current() const = 0;

  // for (T x : *enumerator) walks the rest of the sequence.
  TEnumeratorIterator<TEnumerator> begin() { return TEnumeratorIterator<TEnumerator>(this); }
  TEnumeratorIterator<TEnumerator> end() { return {}; }
};
