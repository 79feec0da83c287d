// The program started where no window system can be reached: it exits with 1 and its error output
// is its own one line, naming the display it could not open (a library's complaint about the
// missing runtime folder of a Wayland session must not come first).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

extern "C" const char* __lsan_default_suppressions();

namespace {

TEST(LumetrixStartTest, WithoutAWindowSystemTheProgramsOwnLineNamesTheDisplay) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Env;
    std::string Expected;
  };
  const TCase cases[] = {
      {"no DISPLAY", {},
       "Lumetrix: No display: there is no window system to show windows on (set DISPLAY or WAYLAND_DISPLAY)\n"},
      {"DISPLAY set, no server there", {"DISPLAY=:999"}, "Lumetrix: No display: the X display \":999\" cannot be opened\n"},
  };
  TTempFolder folder;
  folder.Put(u"lsan.supp", __lsan_default_suppressions());
  const std::string suppressions = (folder.Native() / "lsan.supp").string();
  TScopedEnv environment;
  // As a login without a desktop session has it: no runtime folder either.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
    environment.Remove(name);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string log = (folder.Native() / "stderr.txt").string();
    std::vector<std::string> env = c.Env;
    env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions);
    xvfb::TChild program;
    ASSERT_TRUE(program.Start({LUMETRIX_PROGRAM}, env, false, -1, log));
    EXPECT_EQ(program.Wait(xvfb::In(60000)), 1);
    EXPECT_EQ(folder.Get(u"stderr.txt"), c.Expected);
  }
}

}  // namespace
