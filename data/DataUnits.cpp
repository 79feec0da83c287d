/*
 * Returns the data layer's units in order, each with its start and finish functions, null where
 * absent.
 */
#include "data/DataUnits.h"

#include "data/iTqarnMWClient.h"
#include "data/iTqarnMWQuery.h"
#include "data/idmMWLocal.h"

std::vector<TUnit> DataUnits() {
  return {
      {u"iTqarnMWClient", nullptr, iTqarnMWClient_Finalize},
      {u"iTqarnMWQuery", iTqarnMWQuery_Initialize, iTqarnMWQuery_Finalize},
      {u"idmMWLocal", idmMWLocal_Initialize, nullptr},
  };
}
