/*
 * Checks key=value stores in two settings: purely in memory, and loaded from and saved to one
 * section of an ini file. Values pass through an ordered list of text lines: Load fills it,
 * SetValue edits it, and Save brings the section in line with it, including the removal of keys
 * the list no longer has. The file tests run in a temporary folder and compare the result through
 * a separate TIniFile or the raw bytes. Some of them change process-wide state, which the fixture
 * puts back afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/utils/iGLOBAL.h"
#include "base/utils/uIiUserExtraInfoStore.h"
#include "base/utils/uTiIniExtraInfoStore.h"
#include "base/utils/uTiStringListKVStore.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysIniFiles.h"
#include "tests/support/TempFolder.h"

namespace {

// Fills the store from the given text instead of a file; its users stay in memory and do not call
// Save.
IPtr<IiUserExtraInfoStore> TextStore(const String& text) {
  IPtr<IiUserExtraInfoStore> store = MakeInterfaced<IiUserExtraInfoStore, TiIniExtraInfoStore>(u"", u"S");
  store->Load(text);
  return store;
}

// --- The store in memory ----------------------------------------------------------------------

TEST(TiStringListKVStore, SetsReadsAndRemovesValues) {
  const IPtr<IiKeyValueStore> store = MakeInterfaced<IiKeyValueStore, TiStringListKVStore>();
  // The marker text shows that a failed lookup leaves the caller's variable as it was.
  String value = u"untouched";
  EXPECT_FALSE(store->TryGetValue(u"A", value));
  EXPECT_EQ(value, u"untouched");
  EXPECT_EQ(store->GetValue(u"A"), u"");

  store->SetValue(u"A", u"1");
  store->SetValue(u"B", u"x=y=z");
  ASSERT_TRUE(store->TryGetValue(u"a", value));  // keys ignore case
  EXPECT_EQ(value, u"1");
  EXPECT_EQ(store->GetValue(u"B"), u"x=y=z");  // the key ends at the first '='
  store->SetValue(u"A", u"2");
  EXPECT_EQ(store->GetValue(u"A"), u"2");

  store->SetValue(u"A", u"");
  value = u"untouched";
  EXPECT_FALSE(store->TryGetValue(u"A", value));
  EXPECT_EQ(value, u"untouched");
  store->SetValue(u"Missing", u"");  // removing what is not there does nothing
  EXPECT_EQ(store->GetValue(u"B"), u"x=y=z");
}

TEST(TiStringListKVStore, LinesKeepTheirPlace) {
  // The input mixes a bare line feed, a full line break and a last line with none; GetText gives
  // each line the same CRLF ending.
  const IPtr<IiUserExtraInfoStore> store = TextStore(u"A=1\nB=2\r\nC=3");
  EXPECT_EQ(store->GetText(), u"A=1\r\nB=2\r\nC=3\r\n");
  // The match ignores case and rewrites the whole line where it stands, so B=2 becomes b=20 with
  // the new spelling. D is new and goes to the end, and removing A closes the gap at the front.
  store->SetValue(u"b", u"20");
  store->SetValue(u"D", u"4");
  store->SetValue(u"A", u"");
  EXPECT_EQ(store->GetText(), u"b=20\r\nC=3\r\nD=4\r\n");
  EXPECT_EQ(TextStore(u"A=1")->GetText(), u"A=1\r\n");
}

TEST(KeyValueStoreInterfaces, EachStoreOffersItsInterfaces) {
  EXPECT_NE(GetGUID<IiKeyValueStore>(), GetGUID<IiUserExtraInfoStore>());

  const IPtr<IiKeyValueStore> plain = MakeInterfaced<IiKeyValueStore, TiStringListKVStore>();
  IPtr<IiUserExtraInfoStore> wide;
  // The in-memory store has no text to load or save, so asking it for the wider interface must
  // fail and not merely return a partial object.
  EXPECT_FALSE(Supports(plain, wide));

  const IPtr<IiKeyValueStore> ini = MakeInterfaced<IiKeyValueStore, TiIniExtraInfoStore>(u"*L", u"S");
  ASSERT_TRUE(Supports(ini, wide));
  wide->SetValue(u"K", u"v");  // one store behind both interfaces
  EXPECT_EQ(ini->GetValue(u"K"), u"v");
  // The wider interface converts to the narrower one directly, without a Supports query.
  IPtr<IiKeyValueStore> narrowed = wide;
  EXPECT_EQ(narrowed->GetValue(u"K"), u"v");
}

// --- The store over a section of a file --------------------------------------------------------

class IniStore : public ::testing::Test {
 protected:
  // The injector and both names are process-wide, so a test that left them changed would affect
  // the tests that run after it.
  void TearDown() override {
    SetFileFaultInjector(nullptr);
    ExeFolder = fExeFolder;
    LocalFileName = fLocalFileName;
  }

  void PutFile(const std::string& text) {
    ASSERT_TRUE(ForceDirectories(ExtractFileDir(fFile)));
    WriteFileAtomic(fFile, text);
  }
  std::string FileText() const {
    const TBytes b = ReadFileBytes(fFile);
    return std::string(b.begin(), b.end());
  }
  IPtr<IiUserExtraInfoStore> Store(const String& section = u"S") const {
    return MakeInterfaced<IiUserExtraInfoStore, TiIniExtraInfoStore>(fFile, section);
  }

  // Captured while the fixture is constructed, before a test body can change the globals.
  const String fExeFolder = ExeFolder, fLocalFileName = LocalFileName;

 private:
  // Must stay declared ahead of fRoot and fFile: members initialize in declaration order, and both
  // paths are built from this folder.
  TTempFolder fTemp{"lumetrix-kvstore"};

 protected:
  const String fRoot = fTemp.Path();
  // Joined without a separator, so the temporary folder's path has to end with one.
  const String fFile = fRoot + u"config/Settings.qarn";
};

TEST_F(IniStore, NothingIsReadUntilLoad) {
  PutFile("[S]\r\nA=1\r\n");
  const IPtr<IiUserExtraInfoStore> store = Store();
  // Constructing the store does not touch the file, even though the section already exists.
  EXPECT_EQ(store->GetText(), u"");
  EXPECT_EQ(store->GetValue(u"A"), u"");
  store->Load(u"");
  EXPECT_EQ(store->GetValue(u"A"), u"1");
}

TEST_F(IniStore, LoadReplacesTheLinesWithTheSection) {
  PutFile("[Other]\r\nA=9\r\n[S]\r\nA=1\r\nB=x=y\r\n; a comment\r\nC=\r\n");
  const IPtr<IiUserExtraInfoStore> store = Store();
  // Gives the next Load something to replace; without it, a Load that merely appended would pass
  // too.
  store->Load(u"Z=26");
  store->Load(u"");
  // The comment line is dropped, but C= survives with its empty value. That differs from SetValue,
  // where an empty value removes the line.
  EXPECT_EQ(store->GetText(), u"A=1\r\nB=x=y\r\nC=\r\n");
  EXPECT_EQ(store->GetValue(u"B"), u"x=y");

  // A missing section or file leaves an empty store.
  Store(u"Missing")->Load(u"");
  const IPtr<IiUserExtraInfoStore> missingSection = Store(u"Missing");
  // Again a leftover line, to show that a missing section clears the store instead of keeping the
  // old content.
  missingSection->Load(u"Z=26");
  missingSection->Load(u"");
  EXPECT_EQ(missingSection->GetText(), u"");
  const IPtr<IiUserExtraInfoStore> missingFile =
      MakeInterfaced<IiUserExtraInfoStore, TiIniExtraInfoStore>(fRoot + u"none.qarn", u"S");
  missingFile->Load(u"");
  EXPECT_EQ(missingFile->GetText(), u"");
  // Loading must not create the file it failed to find.
  EXPECT_FALSE(FileExists(fRoot + u"none.qarn"));
}

TEST_F(IniStore, SaveWritesTheLinesAndRemovesWhatTheStoreNoLongerHolds) {
  PutFile("[S]\r\nA=1\r\nB=2\r\nC=3\r\n[T]\r\nA=7\r\n");
  const IPtr<IiUserExtraInfoStore> store = Store();
  store->Load(u"");
  store->SetValue(u"A", u"");
  String value;
  EXPECT_FALSE(store->TryGetValue(u"A", value));
  store->SetValue(u"B", u"20");
  store->SetValue(u"D", u"x=4");
  // Until here the edits exist in memory alone. Save has to delete A from the file, change B,
  // leave C and add D.
  store->Save();

  TIniFile ini(fFile);
  EXPECT_FALSE(ini.ValueExists(u"S", u"A"));
  EXPECT_EQ(ini.ReadString(u"S", u"B", u""), u"20");
  EXPECT_EQ(ini.ReadString(u"S", u"C", u""), u"3");
  EXPECT_EQ(ini.ReadString(u"S", u"D", u""), u"x=4");
  EXPECT_EQ(ini.ReadString(u"T", u"A", u""), u"7");  // other sections are left alone

  // The removed value does not come back.
  const IPtr<IiUserExtraInfoStore> again = Store();
  again->Load(u"");
  EXPECT_EQ(again->GetText(), u"B=20\r\nC=3\r\nD=x=4\r\n");
}

TEST_F(IniStore, SaveMatchesKeysAsTheFileDoes) {
  PutFile("[S]\r\nkey=1\r\nspaced=2\r\nold=3\r\n");
  const IPtr<IiUserExtraInfoStore> store = Store();
  // Another case, blanks around a key, a line without a key.
  store->Load(u"KEY=10\r\n spaced =20\r\njunk\r\nZ=26");
  // KEY updates the file's key, which keeps its own spelling, and the blanks around spaced are
  // ignored. The line junk has no '=' and is skipped, old is removed because the store lacks it,
  // and Z is added at the end.
  store->Save();
  TIniFile ini(fFile);
  TStringList keys;
  ini.ReadSection(u"S", keys);
  EXPECT_EQ(keys.Text(), u"key\r\nspaced\r\nZ\r\n");
  EXPECT_EQ(ini.ReadString(u"S", u"key", u""), u"10");
  EXPECT_EQ(ini.ReadString(u"S", u"spaced", u""), u"20");
}

TEST_F(IniStore, SaveMakesTheFileAndItsFolder) {
  const IPtr<IiUserExtraInfoStore> store = Store();
  store->Load(u"Z=1\r\nA=2");
  store->Save();
  TIniFile ini(fFile);
  TStringList keys;
  ini.ReadSection(u"S", keys);
  // Keys reach the file in the order of the lines, not sorted: Z before A.
  EXPECT_EQ(keys.Text(), u"Z\r\nA\r\n");
  // An empty store saves an empty section.
  store->Load(u"");
  store->SetValue(u"Z", u"");
  store->SetValue(u"A", u"");
  store->Save();
  EXPECT_FALSE(TIniFile(fFile).SectionExists(u"S"));
}

TEST_F(IniStore, AFailedSaveRaisesAndLeavesTheFileWhole) {
  PutFile("[S]\r\nA=1\r\n");
  const std::string before = FileText();
  for (int err : {ENOSPC, EROFS}) {
    SCOPED_TRACE(err);
    // Fails just the write operations with the chosen error; zero lets every other file operation
    // go ahead.
    SetFileFaultInjector([err](TFileOp op, const String&) { return op == TFileOp::Write ? err : 0; });
    const IPtr<IiUserExtraInfoStore> store = Store();
    store->Load(u"A=2\r\nB=3");
    EXPECT_THROW(store->Save(), EIniFileException);
    // Compared byte for byte, so a half-written or emptied file would show up.
    EXPECT_EQ(FileText(), before);
  }
}

TEST_F(IniStore, ALetterCodeNamesTheFile) {
  // The code *L resolves to Local.QARN in ExeFolder. LocalFileName is emptied first so that a name
  // set earlier in the process cannot take part.
  ExeFolder = fRoot + u"bin/";
  LocalFileName.clear();
  const IPtr<IiUserExtraInfoStore> store =
      MakeInterfaced<IiUserExtraInfoStore, TiIniExtraInfoStore>(u"*L", u"iLogger.RingBuffer");
  store->Load(u"WriteToFileOn=T");
  store->Save();
  EXPECT_EQ(TIniFile(fRoot + u"bin/Local.QARN").ReadString(u"iLogger.RingBuffer", u"WriteToFileOn", u""), u"T");
}

}  // namespace
