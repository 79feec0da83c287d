#include "base/utils/FoundationUnits.h"

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "platform/rtl/SysThreads.h"

std::vector<TUnit> FoundationUnits() {
  return {
      {u"System", [] { InitMainThread(); }, nullptr},
      {u"bUtils", bUtils_Initialize, bUtils_Finalize},
      {u"iGLOBAL", iGLOBAL_Initialize, iGLOBAL_Finalize},
  };
}
