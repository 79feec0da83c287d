/*
 * Starts and stops the foundation units as one list, checks the process-wide values they set up,
 * then checks what text reaches the opener for web addresses and shell commands. In the first
 * test, the same failed interface lookup raises one exception type while the units run and another
 * once FinalizeAll has been called. The other tests read back the single line the recorder
 * captured.
 */
#include "base/utils/FoundationUnits.h"

#include <gtest/gtest.h>

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "platform/os/OsShell.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysThreads.h"
#include "tests/support/OpenerRecorder.h"

namespace {
struct IUnidentified : virtual IInterface {};
}  // namespace
DECLARE_INTERFACE_NO_GUID(IUnidentified);
namespace {
class TPlain : public TInterfacedObject {};
}  // namespace

TEST(FoundationUnits, StartAndStopInOrder) {
  TUnitList units;
  units.Add(FoundationUnits());
  units.InitializeAll();
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(ExeFolder, IncludeTrailingPathDelimiter(ExtractFileDir(ExecutablePath())));
  EXPECT_EQ(WindowsUserName.empty(), false);

  // Once the foundation runs, an interface without an identifier is its own programming error.
  IPtr<TInterfacedObject> object(new TPlain);
  try {
    // TPlain does not implement the interface, so the lookup fails; the message carries the
    // interface's name so the faulty declaration can be found.
    Supports<IUnidentified>(object.get());
    FAIL();
  } catch (const EiDebugException& e) {
    EXPECT_EQ(e.Message(), u"IUnidentified is missing a GUID");
  }
  units.FinalizeAll();
  // Outside the units' lifetime the same call ends in the ordinary cast error.
  EXPECT_THROW(Supports<IUnidentified>(object.get()), EIntfCastError);
}

// A stand-in for xdg-open that records its arguments.
class WebAddressTest : public ::testing::Test {
 protected:
  String Opened() { return fOpener.Opened(); }

 private:
  TOpenerRecorder fOpener;
};

TEST_F(WebAddressTest, AddressWithoutSchemeGetsHttps) {
  OpenWebAddress(u"example.com/contact");
  EXPECT_EQ(Opened(), u"https://example.com/contact\n");
}

TEST_F(WebAddressTest, HttpInCapitalsIsKept) {
  OpenWebAddress(u"HTTP://example.com");
  EXPECT_EQ(Opened(), u"HTTP://example.com\n");
}

TEST_F(WebAddressTest, ShellOpenPassesTheTextAsOneArgument) {
  // The blank and the semicolon would split the text or start a second command if a shell parsed
  // it.
  ShellOpen(u"/tmp/a file; rm -rf x");
  EXPECT_EQ(Opened(), u"/tmp/a file; rm -rf x\n");
}
