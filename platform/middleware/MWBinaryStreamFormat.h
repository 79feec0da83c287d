// The middleware's binary stream format: the dataset layer's binary format under the name the
// request layer gives it, with the version text a server may set on it. The text is a label the
// component carries; the bytes are always those of TBinaryStreamFormat's layout.
#pragma once

#include "platform/db/DBStreamFormat.h"
#include "platform/rtl/SysString.h"

class TMWBinaryStreamFormat : public TBinaryStreamFormat {
 public:
  explicit TMWBinaryStreamFormat(TComponent* owner = nullptr) : TBinaryStreamFormat(owner) {}

  // Empty until set.
  const String& Version() const { return fVersion; }
  void SetVersion(const String& value) { fVersion = value; }

 private:
  String fVersion;
};
