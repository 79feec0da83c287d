// A key-value store kept in memory as the Name=Value lines of a string list.
#pragma once

#include <memory>

#include "base/utils/uIiUserExtraInfoStore.h"
#include "base/utils/iTqarnStringList.h"

class TiStringListKVStore : public TInterfacedObject, public virtual IiKeyValueStore {
 public:
  TiStringListKVStore();
  ~TiStringListKVStore() override;

  // Keys are compared without regard to case; a value is the text after the first '=' of its
  // line, so it may itself hold '='.
  bool TryGetValue(const String& aKey, String& aValue) override;
  String GetValue(const String& aKey) override;
  // Replaces the key's line in place, or appends one.
  void SetValue(const String& aKey, const String& aValue) override;

 protected:
  TqarnStringList& List() { return *FList; }

 private:
  std::unique_ptr<TqarnStringList> FList;
};
