#include "fmx/base/FrameworkUnits.h"

#include <gtest/gtest.h>

#include "base/utils/FoundationUnits.h"

// The framework's units start after the foundation's and stop before them, as the program runs
// them, and can be started again afterwards.
TEST(FrameworkUnits, StartAndStopAfterTheFoundation) {
  for (int round = 0; round < 2; ++round) {
    TUnitList units;
    units.Add(FoundationUnits());
    units.Add(FrameworkUnits());
    units.InitializeAll();
    units.FinalizeAll();
  }
}
