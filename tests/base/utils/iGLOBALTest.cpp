/*
 * Runs the application globals against a fixed clock and a fixed program path, then compares the
 * resulting folders, switches, machine identity and build record with literals or with values read
 * from the system. The fixture must set the clock before it sets the globals, because one backup
 * folder carries the current year and month. The developer machine test uses no fixture: it
 * changes process-wide variables step by step and puts them back at the end.
 */
#include "base/utils/iGLOBAL.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/rtl/SysDates.h"

class ApplicationGlobals : public ::testing::Test {
 protected:
  void SetUp() override {
    // 16 December 2026 becomes the "2026-12" part of ExamBackupFolder, so the expected path does
    // not depend on the day the tests run.
    SetNowOverride([] { return EncodeDateTime(2026, 12, 16, 9, 30, 0, 0); });
    SetApplicationGlobals(u"/opt/lumetrix/bin/Lumetrix");
  }
  void TearDown() override { SetNowOverride(nullptr); }
};

TEST_F(ApplicationGlobals, FoldersDeriveFromTheProgramFolder) {
  EXPECT_EQ(ExeFolder, u"/opt/lumetrix/bin/");
  EXPECT_EQ(LocalFolder, u"/opt/lumetrix/bin/Local");
  EXPECT_EQ(CustomFolder, u"/opt/lumetrix/bin/Custom");
  EXPECT_EQ(AppTempFolder, u"/opt/lumetrix/AppTemp/");
  // Compared as plain text, so the ".." stays in the path and is not resolved.
  EXPECT_EQ(OfficeFolder, u"/opt/lumetrix/bin/../Custom/Office");
  EXPECT_EQ(ExamBackupFolder, u"/opt/lumetrix/ExamBackup/2026-12/");
  EXPECT_EQ(ExamLetterBackupFolder, u"/opt/lumetrix/ExamLetterBackup/");
}

TEST_F(ApplicationGlobals, SwitchesAndIdentity) {
  EXPECT_FALSE(DoubleLensPrice);
  EXPECT_TRUE(NegateUnsignedCylinders);
  EXPECT_EQ(DesignScreenSize, 8000600);
  EXPECT_FALSE(SharedWorkstationFolder);
  EXPECT_FALSE(ShowFocusIndicator);
  EXPECT_EQ(ProgramIniName, u"");
  EXPECT_EQ(HealthCardProvince, 0);
  EXPECT_EQ(FocusedBorderColor, 0u);

  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(WindowsUserName, FromUtf8(pw->pw_name));
  char host[256] = {};
  // One byte is held back from the zeroed buffer, so the name stays terminated even when it is cut
  // short.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(ComputerName, FromUtf8(host));

  ASSERT_EQ(MachineID.size(), 12u);
  for (Char c : MachineID) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << char(c);
  // An empty address passes too, since the loop then has nothing to check.
  for (Char c : LocalIPAddress) EXPECT_TRUE((c >= u'0' && c <= u'9') || c == u'.');
}

TEST_F(ApplicationGlobals, BuildRecord) {
  EXPECT_TRUE(StartsStr(u"BuildInfo.qarn.Commit=", BuildInfo.PrefixedCommit));
  // The prefix takes 22 characters, which leaves exactly 40 for the commit.
  EXPECT_EQ(BuildInfo.PrefixedCommit.size(), 22u + 40u);
  EXPECT_TRUE(StartsStr(u"BuildInfo.qarn.Branch=", BuildInfo.PrefixedBranch));
  EXPECT_EQ(BuildMachine, BuildInfo.Machine);
  int y, m, d;
  DecodeDate(BuildDateTime, y, m, d);
  EXPECT_EQ(y, BuildInfo.Year);
  EXPECT_EQ(m, BuildInfo.Month);
  EXPECT_EQ(d, BuildInfo.Day);
}

TEST(IsDeveloperMachine, NeedsTheConfiguredNameAndNoBlockers) {
  EXPECT_FALSE(IsDeveloperMachine());
  DeveloperName = u"KRUZ";
  EXPECT_TRUE(IsDeveloperMachine());
  DeveloperName = u"kruz";
  EXPECT_FALSE(IsDeveloperMachine());  // the comparison is exact
  DeveloperMachineName = u"ALEX";
  DeveloperName = u"ALEX";
  EXPECT_TRUE(IsDeveloperMachine());
  // One nonzero entry is enough to block, even though the names still match.
  DeveloperMachineBlockers[1] = 1;
  EXPECT_FALSE(IsDeveloperMachine());
  // These globals outlive the test, so they are restored for whichever test runs next.
  DeveloperMachineBlockers = {0, 0};
  DeveloperMachineName = u"KRUZ";
  DeveloperName.clear();
}
