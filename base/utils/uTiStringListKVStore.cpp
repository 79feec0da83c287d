/*
 * Answers lookups and stores from one owned string list, whose own rules decide how names match.
 */
#include "base/utils/uTiStringListKVStore.h"

TiStringListKVStore::TiStringListKVStore() : FList(std::make_unique<TqarnStringList>()) {}

TiStringListKVStore::~TiStringListKVStore() = default;

bool TiStringListKVStore::TryGetValue(const String& aKey, String& aValue) {
  const int index = FList->IndexOfName(aKey);
  // A miss returns before aValue is written, so the caller's earlier content stays.
  if (index < 0) return false;
  aValue = FList->ValueFromIndex(index);
  return true;
}

String TiStringListKVStore::GetValue(const String& aKey) { return FList->Values(aKey); }

void TiStringListKVStore::SetValue(const String& aKey, const String& aValue) { FList->SetValue(aKey, aValue); }
