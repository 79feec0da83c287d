// A key-value store that loads from and saves to one section of a configuration file.
#pragma once

#include "base/utils/uIiUserExtraInfoStore.h"
#include "base/utils/uTiStringListKVStore.h"

class TiIniExtraInfoStore : public TiStringListKVStore, public virtual IiUserExtraInfoStore {
 public:
  // aIniName is a file name or a letter code such as "*L" (see ResolveConfigName). Nothing is
  // read until Load.
  TiIniExtraInfoStore(const String& aIniName, const String& aSection);

  // With an empty text, the store becomes the section's keys and values (empty when the file or
  // section is missing).
  void Load(const String& aText) override;
  // Writes every line's key and value into the section in line order, and removes the section's
  // keys that the store no longer holds, so a removed value stays removed at the next Load.
  // Lines without a key are not written. Raises EIniFileException when the file cannot be written.
  void Save() override;
  String GetText() override;

  const String& IniName() const { return FIniName; }
  const String& Section() const { return FSection; }

 private:
  String FIniName;
  String FSection;
};
