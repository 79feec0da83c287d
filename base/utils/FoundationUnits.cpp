#include "base/utils/FoundationUnits.h"

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/uTiLogger.h"
#include "base/utils/uTiLoggerDefault.h"
#include "base/utils/uTiWeakComponentDictionary.h"
#include "platform/rtl/SysThreads.h"

std::vector<TUnit> FoundationUnits() {
  return {
      {u"System", [] { InitMainThread(); }, nullptr},
      {u"bUtils", bUtils_Initialize, bUtils_Finalize},
      {u"iGLOBAL", iGLOBAL_Initialize, iGLOBAL_Finalize},
      {u"uTiLogger", uTiLogger_Initialize, uTiLogger_Finalize},
      {u"uTiLoggerDefault", uTiLoggerDefault_Initialize, uTiLoggerDefault_Finalize},
      {u"uTiWeakComponentDictionary", nullptr, uTiWeakComponentDictionary_Finalize},
  };
}
