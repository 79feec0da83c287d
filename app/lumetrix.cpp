// The program's start-up block: the platform, every unit's start in order, the application with
// the calculator window and its loop, then the units' end in reverse. Without a window system it
// says why and exits with 1.
#include <cstdio>

#include "app/LumetrixProbe.h"
#include "app/uxfrmLumetrixMain.h"
#include "base/utils/FoundationUnits.h"
#include "base/utils/iPrintUtils.h"
#include "base/utils/iUtils.h"
#include "data/DataUnits.h"
#include "fmx/base/FrameworkUnits.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/sdl/SdlPlatform.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysIniFiles.h"
#include "platform/rtl/SysInit.h"
#include "vcl/VclUnits.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  String whyNot;
  std::unique_ptr<fmx::TSdlPlatform> platform = fmx::TSdlPlatform::Create(whyNot, TxfrmLumetrixMain::FirstFrameFonts());
  if (!platform) {
    std::fprintf(stderr, "Lumetrix: %s\n", ToUtf8(whyNot).c_str());
    return 1;
  }
  fmx::SetPlatform(std::move(platform));
  TUnitList units;
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  units.Add(DataUnits());
  units.Add(VclUnits());
  int exitCode = 0;
  try {
    units.InitializeAll();
    fmx::Application->Initialize();
    // Nothing the window shows needs the printers; read before the first frame, the print
    // system's libraries would hold the loader's lock that the window system's start takes too.
    fmx::Application->OnFirstFrame = [](TObject*) { StartReadingPrinters(); };
    CreateMainForm();
    // Start-up has read every settings file it needs by now; one it could not read is said here
    // as well as in the log, since the program then runs with defaults.
    for (const TIniReadFailure& failure : IniReadFailures())
      std::fprintf(stderr, "Lumetrix: %s\n", ToUtf8(UnreadableSettingsText(failure)).c_str());
    fmx::Application->Run();
    ProbeLoopEnded();
    fmx::Application.Destroy();
    units.FinalizeAll();
  } catch (const Exception& e) {
    std::fprintf(stderr, "Lumetrix: %s: %s\n", ToUtf8(e.ClassName()).c_str(), e.what());
    exitCode = 1;
  }
  fmx::SetPlatform(nullptr);
  return exitCode;
}
