/*
 * Builds the table that pairs each foundation unit's name with its start-up and finalization
 * routines; building it runs none of them, so they take effect only when the caller goes through
 * the list.
 */
#include "base/utils/FoundationUnits.h"

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iPrintUtils.h"
#include "base/utils/iUtils.DBFormat.h"
#include "base/utils/iUtils.h"
#include "base/utils/ifrxStuff.h"
#include "base/utils/uTiActivityManager.h"
#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiLogger.h"
#include "base/utils/uTiLoggerDefault.h"
#include "base/utils/uTiWeakComponentDictionary.h"
#include "platform/rtl/SysThreads.h"

std::vector<TUnit> FoundationUnits() {
  // A new entry belongs after the units its start-up routine relies on. iGLOBAL and iUtils each
  // have two entries, so that their second step comes after the units between, uTiAutotracking
  // among them. A nullptr means the unit has no routine for that phase.
  return {
      {u"System", [] { InitMainThread(); }, nullptr},
      {u"bUtils", bUtils_Initialize, bUtils_Finalize},
      {u"iGLOBAL", iGLOBAL_Initialize, iGLOBAL_Finalize},
      {u"uTiLogger", uTiLogger_Initialize, uTiLogger_Finalize},
      {u"uTiLoggerDefault", uTiLoggerDefault_Initialize, uTiLoggerDefault_Finalize},
      {u"iUtils settings files", iUtils_InitializeSettingsFiles, iUtils_FinalizeSettingsFiles},
      {u"uTiAutotracking", uTiAutotracking_Initialize, uTiAutotracking_Finalize},
      {u"iGLOBAL tracked", iGLOBAL_InitializeTracked, iGLOBAL_FinalizeTracked},
      {u"iUtils DB formats", iUtils_InitializeDBFormat, iUtils_FinalizeDBFormat},
      {u"ifrxStuff", ifrxStuff_Initialize, ifrxStuff_Finalize},
      {u"iPrintUtils", iPrintUtils_Initialize, iPrintUtils_Finalize},
      {u"uTiActivityManager", uTiActivityManager_Initialize, nullptr},
      {u"uTiWeakComponentDictionary", nullptr, uTiWeakComponentDictionary_Finalize},
  };
}
