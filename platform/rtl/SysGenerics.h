// After Delphi's System.Generics.Collections: the key and value pair that dictionaries hand out
// and that lists of name/value items are built from.
#pragma once

#include <utility>

template <class K, class V>
struct TPair {
  K Key{};
  V Value{};

  static TPair Create(K aKey, V aValue) { return TPair{std::move(aKey), std::move(aValue)}; }
  bool operator==(const TPair&) const = default;
};
