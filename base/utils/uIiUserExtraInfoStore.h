// The framework's minimal interface for named string values, and its wider form that loads and
// saves the values as a whole.
#pragma once

#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

struct IiKeyValueStore : virtual IInterface {
  // True and the value when the key is there; otherwise false and aValue as it was.
  virtual bool TryGetValue(const String& aKey, String& aValue) = 0;
  // Empty when the key is not there.
  virtual String GetValue(const String& aKey) = 0;
  // An empty value removes the key: no key holds an empty value.
  virtual void SetValue(const String& aKey, const String& aValue) = 0;
};
DECLARE_INTERFACE_GUID(IiKeyValueStore, "{7A92EC2A-9AFA-469E-82F0-D5B1E7725854}");

// Virtual base, so an object that implements both interfaces holds one key-value store.
struct IiUserExtraInfoStore : virtual IiKeyValueStore {
  // An empty text loads the values from the store's backing; any other text replaces them with
  // its Name=Value lines.
  virtual void Load(const String& aText) = 0;
  virtual void Save() = 0;
  // Every Name=Value line followed by CR LF.
  virtual String GetText() = 0;
};
DECLARE_INTERFACE_GUID(IiUserExtraInfoStore, "{E4E7981C-8BCE-4755-9253-096276351567}");
