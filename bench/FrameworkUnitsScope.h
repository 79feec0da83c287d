// The foundation's and the framework's units running for a benchmark's lifetime, as in the
// program: started when the scope is made, stopped when it goes.
#pragma once

#include "base/utils/FoundationUnits.h"
#include "fmx/base/FrameworkUnits.h"
#include "platform/rtl/SysInit.h"

class TFrameworkUnitsScope {
 public:
  TFrameworkUnitsScope() {
    fUnits.Add(FoundationUnits());
    fUnits.Add(FrameworkUnits());
    fUnits.InitializeAll();
  }
  ~TFrameworkUnitsScope() { fUnits.FinalizeAll(); }
  TFrameworkUnitsScope(const TFrameworkUnitsScope&) = delete;
  TFrameworkUnitsScope& operator=(const TFrameworkUnitsScope&) = delete;

 private:
  TUnitList fUnits;
};
