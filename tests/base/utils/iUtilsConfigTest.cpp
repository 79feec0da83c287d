/*
 * Checks how configuration files are located, created, copied and opened for a program installed
 * in a temporary folder. Each test sets start-up globals and a command line, lays out real files
 * and folders, calls the lookup functions, and compares both the returned paths and what is left
 * on disk. The globals and the command line are shared by the whole process, so the fixture saves
 * them when it is built and puts them back in TearDown. Failures are produced by a fault injector
 * that makes chosen file operations return an error number, and it must be cleared before the next
 * test touches a file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysInit.h"
#include "tests/support/TempFolder.h"

namespace {

// The start-up globals that SetApplicationGlobals and the tests change, and the command line.
struct TSavedGlobals {
  // The initializers copy the globals at the moment the object is constructed, so it has to exist
  // before anything changes them. A global added here needs a matching line in Restore.
  String exeFolder = ExeFolder, localFolder = LocalFolder, customFolder = CustomFolder;
  String appTempFolder = AppTempFolder, officeFolder = OfficeFolder;
  String computerName = ComputerName, localIPAddress = LocalIPAddress, machineID = MachineID;
  String examBackupFolder = ExamBackupFolder, examLetterBackupFolder = ExamLetterBackupFolder;
  bool doubleLensPrice = DoubleLensPrice, negateUnsignedCylinders = NegateUnsignedCylinders;
  TiBuildInfo buildInfo = BuildInfo;
  TDateTime buildDateTime = BuildDateTime;
  String buildMachine = BuildMachine;
  int designScreenSize = DesignScreenSize;
  String windowsUserName = WindowsUserName;
  std::uint32_t sessionID = SessionID;
  bool sharedWorkstationFolder = SharedWorkstationFolder, showFocusIndicator = ShowFocusIndicator;
  String programIniName = ProgramIniName, mwFileName = MWFileName, localFileName = LocalFileName;
  // The lambda runs at once and keeps owned copies of the arguments. Slot 0 is the program name's
  // position and stays empty, so ParamStr(1) is stored at index 1 and goes back to the same index
  // in Restore.
  std::vector<std::string> args = [] {
    std::vector<std::string> a{""};
    for (int i = 1; i <= ParamCount(); ++i) a.push_back(ToUtf8(ParamStr(i)));
    return a;
  }();

  // Puts back every saved value and leaves the copies untouched. The pointers given to
  // SetCommandLine refer to the strings in args, which live as long as this object.
  void Restore() const {
    ExeFolder = exeFolder, LocalFolder = localFolder, CustomFolder = customFolder;
    AppTempFolder = appTempFolder, OfficeFolder = officeFolder;
    ComputerName = computerName, LocalIPAddress = localIPAddress, MachineID = machineID;
    ExamBackupFolder = examBackupFolder, ExamLetterBackupFolder = examLetterBackupFolder;
    DoubleLensPrice = doubleLensPrice, NegateUnsignedCylinders = negateUnsignedCylinders;
    BuildInfo = buildInfo, BuildDateTime = buildDateTime, BuildMachine = buildMachine;
    DesignScreenSize = designScreenSize, WindowsUserName = windowsUserName, SessionID = sessionID;
    SharedWorkstationFolder = sharedWorkstationFolder, ShowFocusIndicator = showFocusIndicator;
    ProgramIniName = programIniName, MWFileName = mwFileName, LocalFileName = localFileName;
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    SetCommandLine(int(argv.size()), argv.data());
  }
};

// Puts a program name in front, so the first argument given becomes ParamStr(1). SetArgs({"-P",
// "alt.qarn"}) passes three entries, and SetArgs({}) passes just the name.
void SetArgs(const std::vector<const char*>& args) {
  std::vector<const char*> argv{"Lumetrix"};
  argv.insert(argv.end(), args.begin(), args.end());
  SetCommandLine(int(argv.size()), argv.data());
}

// Creates missing parent folders first, so a test can lay out a tree from file paths alone. The
// ASSERT leaves only this helper: on failure the write is skipped, the failure is recorded and the
// calling test carries on.
void PutFile(const String& path, const std::string& bytes) {
  ASSERT_TRUE(ForceDirectories(ExtractFileDir(path))) << ToUtf8(path);
  WriteFileAtomic(path, bytes);
}

// Returns raw bytes without decoding, so comparisons also cover line endings and non-ASCII bytes.
std::string FileBytes(const String& path) {
  const TBytes b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// The executable's own name, which names the program's file when ProgramIniName is empty.
String ExecutableBaseName() { return ChangeFileExt(ExtractFileName(ExecutablePath()), u""); }

// A program installed at <tmp>/bin/Lumetrix, used by the user "bob", with no arguments.
class ConfigFiles : public ::testing::Test {
 protected:
  // SetApplicationGlobals runs before the assignments because it sets start-up globals itself, and
  // the fixed values must be the ones that remain. With the three names empty, each test starts
  // from the default file names. If the folder cannot be made, the fatal failure keeps the test
  // body from running, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(ForceDirectories(fRoot + u"bin"));
    SetApplicationGlobals(fRoot + u"bin/Lumetrix");
    WindowsUserName = u"bob";
    SharedWorkstationFolder = false;
    ProgramIniName.clear();
    LocalFileName.clear();
    MWFileName.clear();
    SetArgs({});
  }
  // Runs even when a test stops at an ASSERT, so tests may leave an injector, arguments or globals
  // changed and rely on this to undo them.
  void TearDown() override {
    SetFileFaultInjector(nullptr);
    fSaved.Restore();
  }

  // Removes everything but the program folder.
  void ResetInstallation() {
    // The "bin" folder has to stay because ExeFolder still points to it. Files inside it stay as
    // well.
    for (const String& name : FindFolders(fRoot, u"*"))
      if (name != u"bin") std::filesystem::remove_all(ToUtf8(fRoot + name));
    for (const String& name : FindFiles(fRoot, u"*")) DeleteFile(fRoot + name);
  }

  // Initialized with the fixture object, before SetUp runs, and therefore holds the values from
  // before the test.
  const TSavedGlobals fSaved;

 private:
  // Must stay declared above fRoot: members are initialized in declaration order, and fRoot reads
  // the path of this folder.
  TTempFolder fTemp{"lumetrix-config"};

 protected:
  const String fRoot = fTemp.Path();  // the installation, with a trailing "/"
};

// --- The workstation folder -------------------------------------------------------------------

TEST_F(ConfigFiles, WorkstationFolderIsSharedOrTheUsersOwn) {
  // The shared folder needs both the global switch and the caller's permission, as rows three and
  // four show. An empty user name leads to it even with both off, since there is no name to build
  // a folder from. "-NONE-" is handled like any other name.
  struct Case {
    const char16_t* user;
    bool sharedSwitch, allowShared;
    const char16_t* folder;
  } const cases[] = {
      {u"bob", false, true, u"../Custom/Workstation/Terminal bob/"},
      {u"bob", false, false, u"../Custom/Workstation/Terminal bob/"},
      {u"bob", true, true, u"../Custom/Workstation/"},
      {u"bob", true, false, u"../Custom/Workstation/Terminal bob/"},
      {u"", false, false, u"../Custom/Workstation/"},
      {u"-NONE-", false, false, u"../Custom/Workstation/Terminal -NONE-/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.user)) + (c.sharedSwitch ? " shared" : "") + (c.allowShared ? " allowed" : ""));
    WindowsUserName = c.user;
    SharedWorkstationFolder = c.sharedSwitch;
    // WorkstationFolder answers relative to the program folder, while WorkstationPath gives the
    // same text with ExeFolder in front. The "../" is left in both.
    EXPECT_EQ(WorkstationFolder(c.allowShared), c.folder);
    EXPECT_EQ(WorkstationPath(c.allowShared), ExeFolder + c.folder);
  }
  // Without a shared folder there is nothing to fill the user's folder from: nothing is made.
  EXPECT_FALSE(DirectoryExists(fRoot + u"Custom"));
}

TEST_F(ConfigFiles, TheUsersFolderIsFilledFromTheSharedFolderOnce) {
  // The capital S differs from the default "Workstation", so the results below also show that the
  // spelling on disk is the one used.
  const String shared = fRoot + u"Custom/WorkStation/";
  PutFile(shared + u"Lumetrix.qarn", "[Scales]\r\nA=1\r\n");
  PutFile(shared + u"Other.QARN", "other");
  // The two Pre-test files match the extension but are left out of the copy, whatever the case of
  // their name. The next two entries are left out for their extension and for being a folder.
  PutFile(shared + u"Pre-test.QARN", "never");
  PutFile(shared + u"pre-TEST.qarn", "never either");
  PutFile(shared + u"notes.txt", "not a settings file");
  PutFile(shared + u"Sub.qarn/inner.qarn", "a folder, not a file");

  // The call has a side effect: finding no folder for this user, it creates one and copies the
  // settings files into it before returning the path.
  ASSERT_EQ(WorkstationFolder(false), u"../Custom/WorkStation/Terminal bob/");
  const String user = shared + u"Terminal bob/";
  EXPECT_EQ(FindFiles(user, u"*"), (std::vector<String>{u"Lumetrix.qarn", u"Other.QARN"}));
  EXPECT_EQ(FileBytes(user + u"Lumetrix.qarn"), "[Scales]\r\nA=1\r\n");
  EXPECT_EQ(FileBytes(user + u"Other.QARN"), "other");
  EXPECT_TRUE(FindFolders(user, u"*").empty());

  // The folder exists now: later changes on either side are left alone.
  ASSERT_TRUE(DeleteFile(user + u"Other.QARN"));
  WriteFileAtomic(user + u"Lumetrix.qarn", "changed by the user");
  PutFile(shared + u"New.qarn", "added later");
  EXPECT_EQ(WorkstationFolder(false), u"../Custom/WorkStation/Terminal bob/");
  // Other.QARN stays deleted and New.qarn is not fetched. What decides whether to fill is that the
  // folder exists, not what it contains.
  EXPECT_EQ(FindFiles(user, u"*"), (std::vector<String>{u"Lumetrix.qarn"}));
  EXPECT_EQ(FileBytes(user + u"Lumetrix.qarn"), "changed by the user");
  // No second folder that differs only in case.
  EXPECT_EQ(FindFolders(fRoot + u"Custom", u"*"), (std::vector<String>{u"WorkStation"}));
}

TEST_F(ConfigFiles, TheWorkstationFolderIsFoundUnderAnySpelling) {
  struct Case {
    const char16_t* custom;
    const char16_t* workstation;
  } const cases[] = {{u"Custom", u"Workstation"}, {u"Custom", u"WorkStation"}, {u"custom", u"WORKSTATION"}};
  for (const Case& c : cases) {
    const String relative = String(u"../") + c.custom + u"/" + c.workstation + u"/";
    SCOPED_TRACE(ToUtf8(relative));
    // The seed file creates both folders in the spelling under test, and it gives the user's
    // folder something to be filled with.
    PutFile(ExeFolder + relative + u"Seed.qarn", "seed");
    // The shared lookup comes first and needs no user folder. With the switch off, the second
    // lookup creates and fills one, even though the caller still allows sharing.
    SharedWorkstationFolder = true;
    EXPECT_EQ(WorkstationFolder(true), relative);
    SharedWorkstationFolder = false;
    EXPECT_EQ(WorkstationFolder(true), relative + u"Terminal bob/");
    EXPECT_EQ(FileBytes(ExeFolder + relative + u"Terminal bob/Seed.qarn"), "seed");
    std::vector<String> top{u"bin", c.custom};
    // The expected order depends on the spelling: by character code "Custom" comes before "bin",
    // and "custom" comes after it.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(FindFolders(fRoot, u"*"), top);
    EXPECT_EQ(FindFolders(fRoot + c.custom, u"*"), (std::vector<String>{c.workstation}));
    // Without this, the next round would find the folders of the previous spelling and use those.
    ResetInstallation();
  }
}

// A user name cannot lead out of the workstation folder.
TEST_F(ConfigFiles, TheUsersFolderNameHoldsNoPath) {
  // A shared folder with a file in it is needed for the user folders to be created at all, so that
  // their place on disk can be checked.
  PutFile(fRoot + u"Custom/Workstation/Seed.qarn", "seed");
  struct Case {
    // These are String and not character pointers because one name contains a zero character,
    // which would end a plain literal early.
    String user, folder;
  } const cases[] = {
      {u"../../../evil", u"Terminal evil"},
      {u"a/b\\c", u"Terminal abc"},
      {u"..", u"Terminal "},
      {u"x..y", u"Terminal xy"},
      {u"d" + String(1, u'\0') + u"e", u"Terminal de"},
      {u"J.R. O'Neil", u"Terminal J.R. O'Neil"},
  };
  // Slashes, backslashes, zero characters and pairs of dots are dropped, and the rest is kept.
  // "../../../evil" loses three pairs and three slashes and becomes "evil", while the single dots
  // in "J.R. O'Neil" stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.user));
    WindowsUserName = c.user;
    EXPECT_EQ(WorkstationFolder(false), u"../Custom/Workstation/" + c.folder + u"/");
    EXPECT_EQ(FileBytes(fRoot + u"Custom/Workstation/" + c.folder + u"/Seed.qarn"), "seed");
  }
  EXPECT_EQ(FindFolders(fRoot, u"*"), (std::vector<String>{u"Custom", u"bin"}));
  EXPECT_EQ(FindFolders(fRoot + u"Custom", u"*"), (std::vector<String>{u"Workstation"}));
  // Each name gives a different folder, so six names must leave exactly six folders, with nothing
  // created beside them.
  EXPECT_EQ(FindFolders(fRoot + u"Custom/Workstation", u"*").size(), std::size(cases));
}

TEST_F(ConfigFiles, AnExistingUserFolderInAnotherCaseIsUsedAsItIs) {
  PutFile(fRoot + u"Custom/Workstation/Seed.qarn", "seed");
  ASSERT_TRUE(ForceDirectories(fRoot + u"Custom/Workstation/terminal BOB"));
  EXPECT_EQ(WorkstationFolder(false), u"../Custom/Workstation/terminal BOB/");
  // The folder was there beforehand, so it counts as already set up and stays empty although
  // Seed.qarn could be copied.
  EXPECT_TRUE(FindFiles(fRoot + u"Custom/Workstation/terminal BOB", u"*").empty());
  EXPECT_EQ(FindFolders(fRoot + u"Custom/Workstation", u"*"), (std::vector<String>{u"terminal BOB"}));
}

// --- Letter codes -----------------------------------------------------------------------------

TEST_F(ConfigFiles, FixedFilesOfTheLetterCodes) {
  struct Case {
    Char code;
    const char16_t* file;  // relative to the program folder; nullptr for no file
  } const cases[] = {
      {u'D', u"../Debug.qarn"}, {u'E', u"Exam.qarn"},        {u'L', u"Local.QARN"},
      {u'M', u"MW.QARN"},       {u'T', u"ToDo.qarn"},        {u'W', u"../Custom/Workstation.qarn"},
      {u'I', nullptr},          {u'Z', nullptr},             {u'p', nullptr},
      {u'*', nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(1, c.code)));
    EXPECT_EQ(ConfigFileByCode(c.code), c.file ? ExeFolder + c.file : String());
  }
  // The local and middleware names are settled by their first use.
  EXPECT_EQ(LocalFileName, u"Local.QARN");
  EXPECT_EQ(MWFileName, u"MW.QARN");

  // A file that exists in another case is the one meant.
  PutFile(fRoot + u"DEBUG.QARN", "");
  PutFile(ExeFolder + u"local.qarn", "");
  EXPECT_EQ(ConfigFileByCode(u'D'), ExeFolder + u"../DEBUG.QARN");
  // LocalFileName still holds "Local.QARN" from the loop above, yet the result carries the
  // spelling found on disk.
  EXPECT_EQ(ConfigFileByCode(u'L'), ExeFolder + u"local.qarn");
}

TEST_F(ConfigFiles, TheProgramsFilePrefersTheUsersCopyOverTheOffices) {
  ProgramIniName = u"Lumetrix";
  const String own = ExeFolder + u"../Custom/Workstation/Terminal bob/Lumetrix.qarn";
  const String office = ExeFolder + u"../Custom/Office/Lumetrix.qarn";

  // Neither copy exists yet, so the answer is the path where the user's file would be created.
  EXPECT_EQ(ResolveConfigName(u"*P"), own);
  // Resolving creates the folder of the returned path. WorkstationFolder alone creates nothing
  // while there is no shared folder to fill from.
  EXPECT_TRUE(DirectoryExists(fRoot + u"Custom/Workstation/Terminal bob"));
  EXPECT_FALSE(FileExists(own));

  PutFile(office, "");
  EXPECT_EQ(ResolveConfigName(u"*P"), office);
  PutFile(own, "");
  EXPECT_EQ(ResolveConfigName(u"*P"), own);

  // With sharing on, the shared folder's copy takes the user's place.
  SharedWorkstationFolder = true;
  // The user's own copy still exists but is no longer considered. The shared folder has no copy
  // yet, so the office's file is chosen until the next step adds one.
  EXPECT_EQ(ConfigFileByCode(u'P'), office);
  PutFile(ExeFolder + u"../Custom/Workstation/Lumetrix.qarn", "");
  EXPECT_EQ(ConfigFileByCode(u'P'), ExeFolder + u"../Custom/Workstation/Lumetrix.qarn");
}

TEST_F(ConfigFiles, TheProgramsFileIsFoundInAnyCase) {
  ProgramIniName = u"Lumetrix";
  PutFile(fRoot + u"custom/office/LUMETRIX.QARN", "");
  EXPECT_EQ(ConfigFileByCode(u'P'), ExeFolder + u"../custom/office/LUMETRIX.QARN");

  // Copied from the shared folder under its own spelling, and then read from there.
  PutFile(fRoot + u"custom/WorkStation/LUMETRIX.qarn", "[Screen]\r\nScale=125\r\n");
  const String own = ExeFolder + u"../custom/WorkStation/Terminal bob/LUMETRIX.qarn";
  // The lookup first fills the user's folder from WorkStation. The fresh copy then takes
  // precedence over the office file, which was the answer a moment ago.
  EXPECT_EQ(ResolveConfigName(u"*P"), own);
  // Reading 125 and not the default of 100 shows that the contents were copied along with the
  // name.
  EXPECT_EQ(OpenIniFile(u"*P")->ReadInteger(u"Screen", u"Scale", 100), 125);
}

TEST_F(ConfigFiles, TheProgramsFileIsNamedAfterTheExecutableWithoutProgramIniName) {
  EXPECT_EQ(ConfigFileByCode(u'P'),
            ExeFolder + u"../Custom/Workstation/Terminal bob/" + ExecutableBaseName() + u".qarn");
}

TEST_F(ConfigFiles, AlternativeConnectionsFallBackToTheSharedFolder) {
  SharedWorkstationFolder = true;
  const String shared = ExeFolder + u"../Custom/Workstation/AltConnectList.qarn";
  const String office = ExeFolder + u"../Custom/Office/AltConnectList.qarn";
  const String own = ExeFolder + u"../Custom/Workstation/Terminal bob/AltConnectList.qarn";
  EXPECT_EQ(ConfigFileByCode(u'A'), shared);
  PutFile(office, "");
  EXPECT_EQ(ConfigFileByCode(u'A'), office);
  PutFile(own, "");
  // The user's own list is chosen although sharing is on. This differs from code P, which ignores
  // the user's folder in that case.
  EXPECT_EQ(ConfigFileByCode(u'A'), own);
}

TEST_F(ConfigFiles, InventoryIsTheWorkstationsOrTheOfficesOrNone) {
  const String office = ExeFolder + u"../Custom/Office/Inventory.qarn";
  const String own = ExeFolder + u"../Custom/Workstation/Terminal bob/Inventory.qarn";
  // With no file in either place the result is empty, where code P would give a path for a new
  // file.
  EXPECT_EQ(ConfigFileByCode(u'I'), u"");
  PutFile(office, "");
  EXPECT_EQ(ConfigFileByCode(u'I'), office);
  PutFile(own, "");
  EXPECT_EQ(ConfigFileByCode(u'I'), own);
}

TEST_F(ConfigFiles, LocalAndMiddlewareNames) {
  const String elsewhere = fRoot + u"elsewhere/Mine.qarn";
  // A name already set to something other than the default beats the command line: "Station.qarn"
  // stays despite "-L cmd.qarn". An empty name or the default in any case, such as "local.qarn",
  // gives way to it. A full path is used as it is, and a bare name is placed in the program
  // folder.
  struct Case {
    Char code;
    String name;  // LocalFileName or MWFileName before the call
    std::vector<const char*> args;
    String expected;
  } const cases[] = {
      {u'L', u"", {}, ExeFolder + u"Local.QARN"},
      {u'L', u"Station.qarn", {}, ExeFolder + u"Station.qarn"},
      {u'L', elsewhere, {}, elsewhere},
      {u'L', u"", {"-L", "cmd.qarn"}, ExeFolder + u"cmd.qarn"},
      {u'L', u"local.qarn", {"-l", "cmd.qarn"}, ExeFolder + u"cmd.qarn"},
      {u'L', u"Station.qarn", {"-L", "cmd.qarn"}, ExeFolder + u"Station.qarn"},
      {u'M', u"", {"-M", "cmd.qarn"}, ExeFolder + u"cmd.qarn"},
      {u'M', u"Mine.qarn", {"-M", "cmd.qarn"}, ExeFolder + u"Mine.qarn"},
  };
  // The name is assigned again for each case because a lookup stores the name it settled on, which
  // would otherwise carry over into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(1, c.code) + u" " + c.name));
    (c.code == u'L' ? LocalFileName : MWFileName) = c.name;
    SetArgs(c.args);
    EXPECT_EQ(ConfigFileByCode(c.code), c.expected);
  }
}

TEST_F(ConfigFiles, TheCommandLineOverridesACode) {
  ProgramIniName = u"Lumetrix";
  const String own = ExeFolder + u"../Custom/Workstation/Terminal bob/Lumetrix.qarn";
  // A bare file name is placed in the program folder, but one that includes a folder comes back as
  // given, even when relative. The first matching switch wins, and the argument after it is taken
  // as the name even if it looks like a switch, as with "-P -L". An override also works for
  // letters that otherwise have no file, such as Z.
  struct Case {
    Char code;
    std::vector<const char*> args;
    String expected;
  } const cases[] = {
      {u'P', {"-P", "alt.qarn"}, ExeFolder + u"alt.qarn"},
      {u'P', {"-p", "alt.qarn"}, ExeFolder + u"alt.qarn"},
      {u'P', {"-P", "/srv/settings/alt.qarn"}, u"/srv/settings/alt.qarn"},
      {u'P', {"-P", "sub/alt.qarn"}, u"sub/alt.qarn"},
      {u'P', {"-x", "1", "-P", "first.qarn", "-P", "second.qarn"}, ExeFolder + u"first.qarn"},
      {u'P', {"-P", "-L"}, ExeFolder + u"-L"},
      {u'E', {"-P", "alt.qarn", "-E", "exam2.qarn"}, ExeFolder + u"exam2.qarn"},
      {u'E', {"-P", "alt.qarn"}, ExeFolder + u"Exam.qarn"},
      {u'I', {"-I", "inv.qarn"}, ExeFolder + u"inv.qarn"},
      {u'Z', {"-Z", "z.qarn"}, ExeFolder + u"z.qarn"},
      // A switch with no path after it names no file and is ignored.
      {u'P', {"-P"}, own},
      {u'P', {"-L", "x.qarn", "-P"}, own},
      {u'P', {"-P", ""}, own},
      // Only the exact switch counts.
      {u'P', {"-PX", "alt.qarn"}, own},
      {u'P', {"P", "alt.qarn"}, own},
      {u'P', {"--P", "alt.qarn"}, own},
  };
  for (const Case& c : cases) {
    std::string trace(1, char(c.code));
    // The quotes make an empty argument visible in the failure message.
    for (const char* a : c.args) trace += std::string(" '") + a + "'";
    SCOPED_TRACE(trace);
    SetArgs(c.args);
    EXPECT_EQ(ConfigFileByCode(c.code), c.expected);
  }
  SetArgs({"-P", "alt.qarn"});
  EXPECT_EQ(ResolveConfigName(u"*P"), ExeFolder + u"alt.qarn");
}

// --- Names ------------------------------------------------------------------------------------

TEST_F(ConfigFiles, ResolveConfigNameTellsCodesFromFileNames) {
  // A code is exactly an asterisk and one capital letter; anything else is taken as a literal file
  // name. An empty name falls back to the executable's name, whereas a valid code that yields no
  // file leaves just ExeFolder.
  struct Case {
    String name;
    String expected;
  } const cases[] = {
      {u"*E", ExeFolder + u"Exam.qarn"},
      {u"*p", ExeFolder + u"*p"},  // a lower-case letter is no code
      {u"*", ExeFolder + u"*"},
      {u"*EE", ExeFolder + u"*EE"},
      {u"", ExeFolder + ExecutableBaseName() + u".qarn"},
      {u"Screen.qarn", ExeFolder + u"Screen.qarn"},
      {fRoot + u"bin/../other/x.qarn", fRoot + u"bin/../other/x.qarn"},  // returned as built
      // A code without a file gives the program folder itself, which reads as an empty file.
      {u"*Z", ExeFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(ResolveConfigName(c.name), c.expected);
  }
}

TEST_F(ConfigFiles, ResolveConfigNameCreatesTheFilesFolder) {
  // The returned text keeps "b/..", but the folder is created from the collapsed path, so "c"
  // appears directly under "a".
  EXPECT_EQ(ResolveConfigName(fRoot + u"a/b/../c/x.qarn"), fRoot + u"a/b/../c/x.qarn");
  EXPECT_TRUE(DirectoryExists(fRoot + u"a/c"));
  EXPECT_FALSE(DirectoryExists(fRoot + u"a/b"));
  // Resolving prepares the folder and leaves creating the file to the first write.
  EXPECT_FALSE(FileExists(fRoot + u"a/c/x.qarn"));
  // A relative name with a folder is taken in the program's folder, where its folder is made.
  EXPECT_EQ(ResolveConfigName(u"../Custom/Forms/Main.qarn"), ExeFolder + u"../Custom/Forms/Main.qarn");
  EXPECT_TRUE(DirectoryExists(fRoot + u"Custom/Forms"));
}

// The working folder is elsewhere: the name returned is the file whose folder was made, found
// without regard to case, and a write through it lands there.
TEST_F(ConfigFiles, ARelativeNameWithFoldersNamesOneFileFromAnyWorkingFolder) {
  ASSERT_TRUE(ForceDirectories(fRoot + u"Custom/Workstation"));
  const TTempFolder elsewhere("lumetrix-cwd");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.Native());
  // Restores the working folder on every way out of the test. It is declared after elsewhere and
  // so is destroyed first, which moves the process out of that folder before the folder's own
  // object goes away.
  struct TBack {
    std::filesystem::path folder;
    ~TBack() { std::filesystem::current_path(folder); }
  } back{before};

  // Parts of the path that exist take their spelling from disk, so "custom/workstation" becomes
  // "Custom/Workstation". Parts that do not exist yet, such as "New", keep the spelling given.
  struct Case {
    String name, expected;
  } const cases[] = {
      {u"../Custom/WORKSTATION/x.qarn", ExeFolder + u"../Custom/Workstation/x.qarn"},
      {u"../custom/workstation/New/y.qarn", ExeFolder + u"../Custom/Workstation/New/y.qarn"},
      {u"forms/z.qarn", ExeFolder + u"forms/z.qarn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    const String resolved = ResolveConfigName(c.name);
    EXPECT_EQ(resolved, c.expected);
    // The write uses the resolved path and the read below uses the original name, so the value
    // comes back only if both lead to the same file. The temporary object is destroyed at the end
    // of this statement, before the read.
    TIniFile(resolved).WriteString(u"S", u"k", u"v");
    EXPECT_EQ(OpenIniFile(c.name)->ReadString(u"S", u"k", u""), u"v");
  }
  EXPECT_TRUE(FileExists(fRoot + u"Custom/Workstation/x.qarn"));
  EXPECT_TRUE(FileExists(fRoot + u"Custom/Workstation/New/y.qarn"));
  EXPECT_TRUE(FileExists(fRoot + u"bin/forms/z.qarn"));
  EXPECT_EQ(FindFolders(fRoot, u"*"), (std::vector<String>{u"Custom", u"bin"}));
  EXPECT_EQ(FindFolders(fRoot + u"Custom", u"*"), (std::vector<String>{u"Workstation"}));
  EXPECT_TRUE(elsewhere.Entries().empty());  // no stray folder where the program was started

  // The command line's relative path is taken the same way.
  SetArgs({"-P", "sub/alt.qarn"});
  // ConfigFileByCode returns this relative path unchanged. It is ResolveConfigName that places it
  // under the program folder.
  EXPECT_EQ(ResolveConfigName(u"*P"), ExeFolder + u"sub/alt.qarn");
  EXPECT_TRUE(DirectoryExists(fRoot + u"bin/sub"));
}

TEST_F(ConfigFiles, NormalizePath) {
  // Relative paths start from the program folder, not the working folder. In "sub/../../up.qarn"
  // the first ".." cancels "sub" and the second leaves "bin", which gives a file directly under
  // the root. A trailing slash is kept, and an empty path stays empty instead of becoming the
  // program folder.
  const String cases[][2] = {
      {u"", u""},
      {u"a.qarn", fRoot + u"bin/a.qarn"},
      {u"../Custom/./Office/", fRoot + u"Custom/Office/"},
      {u"sub/../../up.qarn", fRoot + u"up.qarn"},
      {u"/x/y/../z", u"/x/z"},
      {ExeFolder + u"../Custom/Workstation/Terminal bob/", fRoot + u"Custom/Workstation/Terminal bob/"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizePath(c[0]), c[1]) << ToUtf8(c[0]);
}

TEST_F(ConfigFiles, FindFilesAddsFullPathsOfMatchingFiles) {
  const String folder = fRoot + u"list";
  PutFile(folder + u"/b.qarn", "");
  PutFile(folder + u"/a.QARN", "");
  PutFile(folder + u"/c.txt", "");
  PutFile(folder + u"/d.qarn/e.qarn", "");
  // Both forms of the folder must give the same paths with a single slash before the file name.
  for (const String& given : {folder, folder + u"/"}) {
    SCOPED_TRACE(ToUtf8(given));
    TStringList list;
    // This entry must survive, because the function appends to the list and does not clear it. The
    // folder "d.qarn" matches the pattern but is neither listed nor searched.
    list.Add(u"kept");
    FindFiles(given, u"*.qarn", list);
    EXPECT_EQ(list.Text(), u"kept\r\n" + folder + u"/a.QARN\r\n" + folder + u"/b.qarn\r\n");
  }
  TStringList none;
  // A missing folder adds nothing and raises no error.
  FindFiles(fRoot + u"missing", u"*", none);
  EXPECT_EQ(none.Count(), 0);
}

// --- Copies and failures ----------------------------------------------------------------------

TEST_F(ConfigFiles, CopyConfigFileMakesTheTargetsFolder) {
  const String source = fRoot + u"source.qarn";
  // The contents include two non-ASCII bytes and 3 << 20 = 3145728 filler bytes, all of which must
  // arrive unchanged.
  PutFile(source, std::string("[S]\r\nK=\xC3\xA9\r\n") + std::string(3 << 20, 'x'));
  EXPECT_TRUE(CopyConfigFile(source, fRoot + u"new/deep/copy.qarn"));
  EXPECT_EQ(FileBytes(fRoot + u"new/deep/copy.qarn"), FileBytes(source));

  EXPECT_THROW(CopyConfigFile(fRoot + u"missing.qarn", fRoot + u"other/copy.qarn"), EFOpenError);
  // A missing source is reported before the target's folder is created, so a failed call leaves no
  // empty folder behind.
  EXPECT_FALSE(DirectoryExists(fRoot + u"other"));
}

TEST_F(ConfigFiles, AFailedCopyLeavesTheTargetWhole) {
  PutFile(fRoot + u"source.qarn", "new contents");
  PutFile(fRoot + u"target.qarn", "old contents");
  for (int err : {ENOSPC, EROFS}) {
    SCOPED_TRACE(err);
    // The injector is asked about each operation: a nonzero result makes that operation fail with
    // this error number, and 0 lets it proceed. Here only copying fails.
    SetFileFaultInjector([err](TFileOp op, const String&) { return op == TFileOp::Copy ? err : 0; });
    EXPECT_THROW(CopyConfigFile(fRoot + u"source.qarn", fRoot + u"target.qarn"), EFCreateError);
    EXPECT_EQ(FileBytes(fRoot + u"target.qarn"), "old contents");
    // Comparing the whole listing also catches a partial or temporary file left beside the target.
    EXPECT_EQ(FindFiles(fRoot, u"*"), (std::vector<String>{u"source.qarn", u"target.qarn"}));
  }
}

TEST_F(ConfigFiles, AFailedFillRaisesAndIsTriedAgainNextTime) {
  const String shared = fRoot + u"Custom/Workstation/";
  PutFile(shared + u"A.qarn", "a");
  PutFile(shared + u"B.qarn", "b");
  PutFile(shared + u"C.qarn", "c");
  // With this name, "*P" looks for A.qarn in the user's folder, so opening it has to go through
  // the failing fill.
  ProgramIniName = u"A";
  for (int err : {ENOSPC, EROFS}) {
    SCOPED_TRACE(err);
    SetFileFaultInjector([err](TFileOp op, const String& path) {
      // Only the copy of B.qarn fails, so the fill breaks off with other files still to be handled
      // or already copied.
      return op == TFileOp::Copy && EndsStr(u"/B.qarn", path) ? err : 0;
    });
    try {
      WorkstationFolder(false);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
      EXPECT_NE(e.Message().find(u"Terminal bob/B.qarn"), String::npos) << e.what();
    }
    // The error reaches whoever opens a file in that folder.
    EXPECT_THROW(OpenIniFile(u"*P"), EFCreateError);
    // The unfinished folder has to be gone. If it stayed, the next call would take it as already
    // filled and B.qarn would stay missing.
    EXPECT_FALSE(DirectoryExists(shared + u"Terminal bob"));
    EXPECT_EQ(FileBytes(shared + u"A.qarn"), "a");
    EXPECT_EQ(FileBytes(shared + u"B.qarn"), "b");
  }
  SetFileFaultInjector(nullptr);
  // Once the error is gone, the same call starts from the beginning and copies all three files.
  EXPECT_EQ(WorkstationFolder(false), u"../Custom/Workstation/Terminal bob/");
  EXPECT_EQ(FindFiles(shared + u"Terminal bob", u"*"), (std::vector<String>{u"A.qarn", u"B.qarn", u"C.qarn"}));
}

TEST_F(ConfigFiles, AUserFolderThatCannotBeMadeRaisesAClearError) {
  PutFile(fRoot + u"Custom/Workstation/A.qarn", "a");
  // Installed after PutFile, which has to create folders itself and would fail under this
  // injector.
  SetFileFaultInjector([](TFileOp op, const String&) { return op == TFileOp::CreateFolder ? EROFS : 0; });
  try {
    WorkstationFolder(false);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    // The message shows the path as it was built, with "bin/../" still in it, followed by the
    // system's text for the error.
    EXPECT_EQ(e.Message(), u"Cannot create folder \"" + fRoot + u"bin/../Custom/Workstation/Terminal bob/\". " +
                               FromUtf8(strerror(EROFS)));
  }
  EXPECT_FALSE(DirectoryExists(fRoot + u"Custom/Workstation/Terminal bob"));
}

TEST_F(ConfigFiles, AConfigurationFolderThatCannotBeMadeReadsDefaults) {
  SetFileFaultInjector([](TFileOp op, const String&) { return op == TFileOp::CreateFolder ? EROFS : 0; });
  const String name = fRoot + u"readonly/x.qarn";
  // Unlike the user's workstation folder, a folder that cannot be created here raises nothing at
  // this point. The caller gets the name and can still read defaults.
  EXPECT_EQ(ResolveConfigName(name), name);
  EXPECT_FALSE(DirectoryExists(fRoot + u"readonly"));
  const std::unique_ptr<TIniFile> ini = OpenIniFile(name);
  EXPECT_EQ(ini->ReadString(u"S", u"K", u"default"), u"default");
  // The failure surfaces on writing, so a setting is not lost silently.
  EXPECT_THROW(ini->WriteString(u"S", u"K", u"v"), EIniFileException);
}

// --- Opening --------------------------------------------------------------------------------

TEST_F(ConfigFiles, OpenIniFileOpensTheResolvedFile) {
  ProgramIniName = u"Lumetrix";
  {
    // The inner block ends this object's life before the file is opened again, so the later read
    // of 125 comes from what was written to disk.
    const std::unique_ptr<TIniFile> ini = OpenIniFile(u"*P");
    EXPECT_EQ(ini->FileName(), ExeFolder + u"../Custom/Workstation/Terminal bob/Lumetrix.qarn");
    EXPECT_EQ(ini->ReadString(u"Screen", u"Scale", u"100"), u"100");
    ini->WriteString(u"Screen", u"Scale", u"125");
  }
  EXPECT_EQ(OpenIniFile(u"*P")->ReadString(u"Screen", u"Scale", u"100"), u"125");
  EXPECT_TRUE(FileExists(fRoot + u"Custom/Workstation/Terminal bob/Lumetrix.qarn"));

  // No inventory: the program folder, which reads as an empty file.
  const std::unique_ptr<TIniFile> inventory = OpenIniFile(u"*I");
  EXPECT_EQ(inventory->FileName(), ExeFolder);
  EXPECT_EQ(inventory->ReadString(u"S", u"K", u"default"), u"default");
}

}  // namespace
