// Companion objects that every edit-like control owns: the persistent base and the key filter.
#pragma once

#include <bitset>

#include "base/utils/iTypes.h"
#include "platform/rtl/SysObjects.h"

// A persistent sub-object that knows the object owning it (a control streams it as a property).
class TqarnPersistent : public TPersistent {
 public:
  explicit TqarnPersistent(TPersistent* aOwner) : FOwner(aOwner) {}

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// The set of characters an edit accepts per key press. The filter type selects a base set; the
// allow list adds characters to it, or, with InvertList, removes them.
class TqarnFilter : public TqarnPersistent {
 public:
  using TCharSet = TSysCharSet;

  explicit TqarnFilter(TPersistent* aOwner);

  // Published, in streaming order.
  String GetAllowList() const;
  void SetAllowList(const String& aValue);
  bool GetInvertList() const { return fInvertList; }
  void SetInvertList(bool aValue) { fInvertList = aValue; }
  TFilterType GetFilterType() const { return fFilterType; }
  void SetFilterType(TFilterType aValue);

  bool IsValidChar(Char aValue) const;

  // The base character set of a filter type, the control characters #8, #9 and #13 included.
  static TCharSet FilterSetOf(TFilterType aFilterType);

 private:
  TCharSet fFilterSet;
  TCharSet fAllowSet;
  bool fInvertList = false;
  TFilterType fFilterType = filterNone;
};
