#include <gtest/gtest.h>

#include "base/utils/iUtils.h"
#include "base/utils/uTiLoggerDefault.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysIniFiles.h"
#include "tests/base/utils/LoggerTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace loggertest;

// A settings file that is a folder cannot be read: found before the unit starts or after, it is
// logged once as an error that names it and says why, and it is left as it is.
TEST(SettingsFiles, AnUnreadableFileIsLoggedOnceAsAnError) {
  TTempFolder folder("settingsfiles");
  const String early = folder.Path() + u"early.qarn", late = folder.Path() + u"late.qarn";
  ASSERT_TRUE(CreateDir(early));
  ASSERT_TRUE(CreateDir(late));
  EXPECT_EQ(TIniFile(early).ReadString(u"S", u"k", u"def"), u"def");  // before the logger exists

  uTiLogger_Initialize();
  uTiLoggerDefault_Initialize();
  auto recorder = New<TCapturingOutput>();
  DefaultLogger().SetEnabled(DefaultLogger().AddOutput(recorder), TiLogLevel::Debug, ~std::uint64_t(0), true);
  iUtils_InitializeSettingsFiles();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(TIniFile(late).ReadString(u"S", u"k", u"def"), u"def");
  DefaultLogger().Warning(LogMaskForm, u"end");
  ASSERT_TRUE(recorder->WaitForLastLineEnding(u"end"));
  iUtils_FinalizeSettingsFiles();
  uTiLoggerDefault_Finalize();
  uTiLogger_Finalize();

  std::vector<String> errors;
  for (const TCaptured& c : recorder->Items())
    if (c.Level == TiLogLevel::Error) errors.push_back(c.Line);
  ASSERT_EQ(errors.size(), 2u);
  const String text =
      u" cannot be read (Is a directory); its settings are not used and the file is left as it is.";
  EXPECT_NE(errors[0].find(u"The settings file " + early + text), String::npos) << ToUtf8(errors[0]);
  EXPECT_NE(errors[1].find(u"The settings file " + late + text), String::npos) << ToUtf8(errors[1]);
  EXPECT_TRUE(DirectoryExists(early) && DirectoryExists(late));
}

}  // namespace
