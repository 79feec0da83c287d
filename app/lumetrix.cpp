// The program's start-up block: starts the units in order, and stops them in reverse.
// Until the calculator window exists the program only reports its version.
#include <cstdio>

#include "base/utils/FoundationUnits.h"
#include "base/utils/iGLOBAL.h"
#include "fmx/base/FrameworkUnits.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysInit.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  TUnitList units;
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  try {
    units.InitializeAll();
    std::printf("Lumetrix %s (%s)\n", LUMETRIX_VERSION_TEXT, ToUtf8(Copy(BuildInfo.PrefixedCommit, 23, 12)).c_str());
    units.FinalizeAll();
  } catch (const Exception& e) {
    std::fprintf(stderr, "Lumetrix: %s: %s\n", ToUtf8(e.ClassName()).c_str(), e.what());
    return 1;
  }
  return 0;
}
