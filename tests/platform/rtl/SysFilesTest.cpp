/*
 * Drives the file helpers of the run-time library against real files and pins down their results,
 * error texts and side effects. The name tests work on strings and the process environment, while
 * the others run on a fixture that gives each test its own folder and compares what a call
 * returned with what is then on disk. The error tests check the exception type, the full message
 * and the entries left in the folder. The last tests install a process-wide fault injector, so
 * failures such as a full disk can be produced on demand, and it has to be cleared before another
 * test runs.
 */
#include "platform/rtl/SysFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "platform/rtl/SysExceptions.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder under the temporary folder.
class FilesTest : public ::testing::Test {
 protected:
  void Put(const String& name, std::string_view bytes) { fTemp.Put(name, bytes); }
  std::string Get(const String& name) { return fTemp.Get(name); }
  std::vector<std::string> Entries() { return fTemp.Entries(); }
  // A failed ASSERT returns only from this helper, not from the calling test, so the test goes on
  // without the folder.
  void MakeDir(const String& name) { ASSERT_TRUE(fs::create_directory(ToUtf8(Dir + name))); }
  // The target is stored as given and need not exist, which lets a test make a dangling link. A
  // failure to create the link throws.
  void Link(const String& target, const String& name) {
    fs::create_symlink(ToUtf8(target), ToUtf8(Dir + name));
  }

 private:
  TTempFolder fTemp{"sysfiles"};

 protected:
  // Members are initialised in declaration order, so this has to stay below fTemp, whose path it
  // reads.
  const String Dir = fTemp.Path();  // with a trailing '/'
};

// In each row Path and File joined give Name back. Dir is Path without its closing '/', except
// that the root stays "/". The extension starts at the last dot of the file part alone, so
// "a.d/file" has none, while ".profile" is all extension and "name." has just the dot.
TEST(FileNames, ExtractParts) {
  struct Case {
    String Name, Path, Dir, File, Ext;
  };
  const Case cases[] = {
      {u"/usr/lib/x.so.1", u"/usr/lib/", u"/usr/lib", u"x.so.1", u".1"},
      {u"x.txt", u"", u"", u"x.txt", u".txt"},
      {u"/x", u"/", u"/", u"x", u""},
      {u"a/b/", u"a/b/", u"a/b", u"", u""},
      {u"a.d/file", u"a.d/", u"a.d", u"file", u""},
      {u"dir/.profile", u"dir/", u"dir", u".profile", u".profile"},
      {u"name.", u"", u"", u"name.", u"."},
      {u"", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name));
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path);
    EXPECT_EQ(ExtractFileDir(c.Name), c.Dir);
    EXPECT_EQ(ExtractFileName(c.Name), c.File);
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext);
  }
}

TEST(FileNames, ChangeExtAndDelimiters) {
  EXPECT_EQ(ChangeFileExt(u"a/b.txt", u".bak"), u"a/b.bak");
  // The dot belongs to the folder, so the new extension is appended instead of replacing ".d/b".
  EXPECT_EQ(ChangeFileExt(u"a.d/b", u".x"), u"a.d/b.x");
  EXPECT_EQ(ChangeFileExt(u"x.tar.gz", u""), u"x.tar");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"a"), u"a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"a/"), u"a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"a/"), u"a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"a"), u"a");
  // The root is not special here: its only character is the delimiter, so nothing remains.
  // Including a delimiter on an empty name goes the other way and gives the root.
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"), u"");
  EXPECT_TRUE(IsPathAbsolute(u"/a"));
  EXPECT_FALSE(IsPathAbsolute(u"a/b"));
  EXPECT_FALSE(IsPathAbsolute(u""));
}

TEST(FileNames, ExpandFileName) {
  // A ".." at the root stays there: in "/a/b/../../../c" the first two remove b and a, the third
  // has nothing left to remove, and "/c" results. A closing '/' in the input survives, but a
  // closing ".." leaves none unless the result is the root. Names such as "..b" merely contain
  // dots and are kept.
  const std::pair<String, String> absolute[] = {
      {u"/a/b/../c", u"/a/c"},   {u"/a/./b/", u"/a/b/"}, {u"/../x", u"/x"},
      {u"/a//b", u"/a/b"},       {u"/a/b/..", u"/a"},    {u"/a/..", u"/"},
      {u"/a/../", u"/"},         {u"/", u"/"},           {u"/a/..b/c..", u"/a/..b/c.."},
      {u"/a/b/../../../c", u"/c"},
  };
  for (const auto& [in, out] : absolute) EXPECT_EQ(ExpandFileName(in), out) << ToUtf8(in);

  const String cwd = GetCurrentDir();
  ASSERT_TRUE(IsPathAbsolute(cwd));
  // The delimiter is included rather than pasted on, so the expected text also holds when the
  // current folder is the root and already ends in '/'.
  EXPECT_EQ(ExpandFileName(u"x/../y.txt"), IncludeTrailingPathDelimiter(cwd) + u"y.txt");
  EXPECT_EQ(ExpandFileName(u"."), cwd);
  // An empty name stays empty and does not turn into the current folder, unlike ".".
  EXPECT_EQ(ExpandFileName(u""), u"");
}

TEST(FileNames, TempFolderFollowsTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  // The value is copied because the pointer from getenv may no longer be valid once the
  // environment is changed.
  const std::string old = saved ? saved : "";
  ::setenv("TMPDIR", "/var/scratch", 1);
  // EXPECT rather than ASSERT matters in this test: an early return would skip the restore at the
  // end and leave the changed variable to later tests.
  EXPECT_EQ(TempFolder(), u"/var/scratch/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TempFolder(), u"/tmp/");
  if (saved) ::setenv("TMPDIR", old.c_str(), 1);
}

TEST(FileNames, MaskMatchingIgnoresCase) {
  struct Case {
    String Name, Mask;
    bool Match;
  };
  // The mask has to cover the whole name, so "a.qarn.bak" fails "*.qarn". In "abcbc" against "*bc"
  // the first "bc" leaves text over, so the star has to stretch to "abc". A '?' takes exactly one
  // character, "*.*" needs a real dot, and case is ignored beyond ASCII too.
  const Case cases[] = {
      {u"abc", u"a*c", true},        {u"abc", u"a?c", true},      {u"ac", u"a?c", false},
      {u"abcbc", u"*bc", true},      {u"abd", u"a*c", false},     {u"", u"*", true},
      {u"x", u"", false},            {u"a.b.c", u"*.c", true},    {u"ABC", u"*b*", true},
      {u"aXbXc", u"a*b*c", true},    {u"readme", u"*.*", false},  {u"a.QARN", u"*.qarn", true},
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},                 {u"\u0416", u"\u0436", true},
      {u"a.qarn.bak", u"*.qarn", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMaskIgnoringCase(c.Name, c.Mask), c.Match) << ToUtf8(c.Name) << " ~ " << ToUtf8(c.Mask);
}

TEST_F(FilesTest, FindFilesAndFolders) {
  Put(u"a.qarn", "1");
  Put(u"B.Qarn", "2");
  Put(u"\u00e9t\u00e9.qarn", "3");
  Put(u"note.txt", "4");
  MakeDir(u"c.qarn");
  Link(Dir + u"a.qarn", u"link.qarn");      // to a file: listed as a file
  Link(Dir + u"gone", u"dangling.qarn");    // to nothing: not listed
  Link(Dir + u"c.qarn", u"dirlink.QARN");   // to a folder

  EXPECT_EQ(FindFiles(Dir, u"*.QARN"),
            (std::vector<String>{u"B.Qarn", u"a.qarn", u"link.qarn", u"\u00e9t\u00e9.qarn"}));
  // The folder may be given without its closing delimiter.
  EXPECT_EQ(FindFiles(ExcludeTrailingPathDelimiter(Dir), u"?.QARN"), (std::vector<String>{u"B.Qarn", u"a.qarn"}));
  EXPECT_EQ(FindFiles(Dir, u"\u00c9T\u00c9.*"), (std::vector<String>{u"\u00e9t\u00e9.qarn"}));
  EXPECT_EQ(FindFolders(Dir, u"*"), (std::vector<String>{u"c.qarn", u"dirlink.QARN"}));
  // A folder that is missing, or is really a file, gives an empty list and no exception.
  EXPECT_TRUE(FindFiles(Dir + u"missing", u"*").empty());
  EXPECT_TRUE(FindFolders(Dir + u"a.qarn", u"*").empty());
}

TEST_F(FilesTest, FindEntryIgnoringCase) {
  Put(u"Data.ini", "");
  Put(u"readme.txt", "");
  // Needs a file system that tells case apart; otherwise this would overwrite readme.txt and the
  // lookups below would have one entry to choose from.
  Put(u"README.txt", "");
  MakeDir(u"Plugins");
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"data.INI"), u"Data.ini");
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"readme.txt"), u"readme.txt");  // exact beats the other
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"README.txt"), u"README.txt");
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"Readme.TXT"), u"README.txt");  // first in name order
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"plugins"), u"Plugins");
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"nothing"), u"");
  EXPECT_EQ(FindEntryIgnoringCase(Dir, u"plugins/x"), u"");
  EXPECT_EQ(FindEntryIgnoringCase(Dir + u"missing", u"x"), u"");
}

TEST_F(FilesTest, ExistsCreateDeleteRename) {
  Put(u"f", "x");
  MakeDir(u"d");
  Link(Dir + u"f", u"lf");
  Link(Dir + u"d", u"ld");
  EXPECT_TRUE(FileExists(Dir + u"f"));
  EXPECT_TRUE(FileExists(Dir + u"lf"));
  EXPECT_FALSE(FileExists(Dir + u"d"));
  EXPECT_FALSE(FileExists(Dir + u"missing"));
  EXPECT_TRUE(DirectoryExists(Dir + u"d"));
  EXPECT_TRUE(DirectoryExists(Dir + u"ld"));
  EXPECT_FALSE(DirectoryExists(Dir + u"f"));

  EXPECT_TRUE(CreateDir(Dir + u"e"));
  EXPECT_FALSE(CreateDir(Dir + u"e"));
  // CreateDir makes a single level, so it fails when the parent x is missing.
  EXPECT_FALSE(CreateDir(Dir + u"x/y"));
  // The steps from here on depend on each other: the file moved into e is what makes RemoveDir
  // fail, and e can go only after that file is deleted.
  EXPECT_TRUE(RenameFile(Dir + u"f", Dir + u"e/g"));
  EXPECT_TRUE(FileExists(Dir + u"e/g"));
  EXPECT_FALSE(RemoveDir(Dir + u"e"));  // not empty
  EXPECT_FALSE(DeleteFile(Dir + u"e"));
  EXPECT_TRUE(DeleteFile(Dir + u"e/g"));
  EXPECT_FALSE(DeleteFile(Dir + u"e/g"));
  EXPECT_TRUE(RemoveDir(Dir + u"e"));
  EXPECT_FALSE(DirectoryExists(Dir + u"e"));
}

TEST_F(FilesTest, ForceDirectories) {
  EXPECT_TRUE(ForceDirectories(Dir + u"a/b//c/"));
  EXPECT_TRUE(DirectoryExists(Dir + u"a/b/c"));
  EXPECT_TRUE(ForceDirectories(Dir + u"a/b"));  // already there
  Put(u"file", "");
  // A plain file in the way fails the call, whether it stands where a parent is needed or, as in
  // the next check, at the final name.
  EXPECT_FALSE(ForceDirectories(Dir + u"file/sub"));
  EXPECT_FALSE(ForceDirectories(Dir + u"file"));
  EXPECT_FALSE(ForceDirectories(u""));
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNothingBehind) {
  const String path = Dir + u"state.json";
  WriteFileAtomic(path, "first");
  EXPECT_EQ(Get(u"state.json"), "first");
  // The mode is set between writes, so both later writes have to carry it over to the new content.
  ASSERT_EQ(::chmod(ToUtf8(path).c_str(), 0640), 0);
  WriteFileAtomic(path, "second, longer than the first");
  EXPECT_EQ(Get(u"state.json"), "second, longer than the first");
  WriteFileAtomic(path, "");
  EXPECT_EQ(Get(u"state.json"), "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"state.json"});
  struct stat st;
  ASSERT_EQ(::stat(ToUtf8(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's permissions are kept
}

TEST_F(FilesTest, AtomicWriteThroughALinkKeepsTheLink) {
  Put(u"real.txt", "old");
  Link(Dir + u"real.txt", u"alias.txt");
  WriteTextFile(Dir + u"alias.txt", u"new");
  // Renaming a temporary file over alias.txt itself would turn the link into a plain file and
  // leave real.txt with the old text.
  EXPECT_TRUE(fs::is_symlink(ToUtf8(Dir + u"alias.txt")));
  EXPECT_EQ(Get(u"real.txt"), "new");
}

TEST_F(FilesTest, AtomicWriteErrors) {
  const String missing = Dir + u"no/such/folder/out.txt";
  EXPECT_EQ(ErrorText<EFCreateError>([&] { WriteFileAtomic(missing, "x"); }),
            u"Cannot create file \"" + missing + u"\". No such file or directory");

  // The rename fails (a folder is in the way); the temporary file must not stay.
  MakeDir(u"taken");
  Put(u"taken/inside", "");
  EXPECT_THROW(WriteTextFile(Dir + u"taken", u"x"), EFCreateError);
  EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

TEST_F(FilesTest, CopyFile) {
  std::string bytes((5 << 19) + 17, '\0');  // several buffers' worth, not a multiple of one
  // i * 131 cut to a byte repeats every 256 bytes; i >> 9 changes the pattern every 512, so byte 0
  // is 0 and byte 512 is 1. Neighbouring stretches therefore differ, and a repeated or skipped one
  // shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131) ^ (i >> 9));
  Put(u"src.bin", bytes);
  Put(u"dst.bin", "to be replaced");
  CopyFile(Dir + u"src.bin", Dir + u"dst.bin");
  // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of data.
  EXPECT_TRUE(Get(u"dst.bin") == bytes);
  CopyFile(Dir + u"src.bin", Dir + u"new.bin");
  EXPECT_TRUE(Get(u"new.bin") == bytes);
  Put(u"empty", "");
  // dst.bin still holds the large content, so an empty source has to empty the target.
  CopyFile(Dir + u"empty", Dir + u"dst.bin");
  EXPECT_EQ(Get(u"dst.bin"), "");
}

TEST_F(FilesTest, CopyFileErrors) {
  Put(u"src", "data");
  MakeDir(u"sub");
  const String missing = Dir + u"missing";
  const String badTarget = Dir + u"nowhere/dst";
  EXPECT_EQ(ErrorText<EFOpenError>([&] { CopyFile(missing, Dir + u"dst"); }),
            u"Cannot open file \"" + missing + u"\". No such file or directory");
  // Linux lets a folder be opened for reading and refuses only the read, yet the caller must still
  // see an open error naming the source.
  EXPECT_EQ(ErrorText<EFOpenError>([&] { CopyFile(Dir + u"sub", Dir + u"dst"); }),
            u"Cannot open file \"" + Dir + u"sub\". Is a directory");
  EXPECT_EQ(ErrorText<EFCreateError>([&] { CopyFile(Dir + u"src", badTarget); }),
            u"Cannot create file \"" + badTarget + u"\". No such file or directory");
  // No dst was created by the copies whose source could not be read.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"src", "sub"}));
}

TEST_F(FilesTest, ReadTextAndBytes) {
  Put(u"bom.txt", "\xEF\xBB\xBFh\xC3\xA9");
  // 0xE9 followed by a space is not valid UTF-8, so the text is read in a single-byte code page
  // where 0x80 is the euro sign.
  Put(u"ansi.txt", "caf\xE9 \x80");
  EXPECT_EQ(ReadTextFile(Dir + u"bom.txt"), u"h\u00e9");
  EXPECT_EQ(ReadTextFile(Dir + u"ansi.txt"), u"caf\u00e9 \u20ac");
  EXPECT_EQ(ReadFileBytes(Dir + u"ansi.txt"), (TBytes{'c', 'a', 'f', 0xE9, ' ', 0x80}));

  WriteTextFile(Dir + u"out.txt", u"\u00e9\u20ac");
  EXPECT_EQ(Get(u"out.txt"), "\xC3\xA9\xE2\x82\xAC");  // UTF-8, no byte-order mark

  const String missing = Dir + u"missing.txt";
  EXPECT_EQ(ErrorText<EFOpenError>([&] { ReadFileBytes(missing); }),
            u"Cannot open file \"" + missing + u"\". No such file or directory");
  EXPECT_THROW(ReadTextFile(Dir), EFOpenError);
  EXPECT_EQ(ReadFileBytes(u"/proc/self/stat").empty(), false);  // a size of 0 is only a hint
}

TEST_F(FilesTest, AppendTextMakesTheFileThenAddsToIt) {
  const String log = Dir + u"run.log";
  // Line ends are written as given; nothing is added or converted.
  AppendTextFile(log, u"a\r\n");
  AppendTextFile(log, u"\u00e9\r\n");
  EXPECT_EQ(Get(u"run.log"), "a\r\n\xC3\xA9\r\n");
  const String inMissingFolder = Dir + u"no/such.log";
  EXPECT_EQ(ErrorText<EFCreateError>([&] { AppendTextFile(inMissingFolder, u"x"); }),
            u"Cannot create file \"" + inMissingFolder + u"\". No such file or directory");
}

TEST_F(FilesTest, ReadFileBytesWithinALimit) {
  Put(u"ten", "0123456789");
  const String ten = Dir + u"ten";
  // The limit is inclusive: ten bytes pass with 10 and are refused with 9.
  EXPECT_EQ(ReadFileBytes(ten, 10).size(), 10u);
  EXPECT_EQ(ErrorText<EReadError>([&] { ReadFileBytes(ten, 9); }),
            u"Cannot read file \"" + ten + u"\". The file is larger than 9 bytes");
  Put(u"empty", "");
  EXPECT_TRUE(ReadFileBytes(Dir + u"empty", 0).empty());
  // A file whose size says nothing is held to the limit by what it gives.
  EXPECT_EQ(ErrorText<EReadError>([] { ReadFileBytes(u"/proc/self/status", 100); }),
            u"Cannot read file \"/proc/self/status\". The file is larger than 100 bytes");
}

// A NUL would end the name at the system call: "victim\0.evil" would reach victim.
TEST_F(FilesTest, NamesHoldingNulAreRefused) {
  using namespace std::string_literals;
  Put(u"victim", "old");
  MakeDir(u"folder");
  // Built from a count and a character, since a literal passed as a plain pointer would end at its
  // NUL.
  const String nul(1, u'\0');
  const String evil = Dir + u"victim" + nul + u".evil", evilFolder = Dir + u"folder" + nul + u"x";
  const String shown = Dir + u"victim\\0.evil";

  EXPECT_EQ(SystemFileName(u"caf\u00e9"), std::optional<std::string>("caf\xC3\xA9"));
  EXPECT_EQ(SystemFileName(evil), std::nullopt);
  EXPECT_EQ(ShownFileName(evil), shown);

  EXPECT_FALSE(FileExists(evil));
  EXPECT_FALSE(DirectoryExists(evilFolder));
  // Cleared first, so the EINVAL below cannot be left over from an earlier call.
  errno = 0;
  EXPECT_FALSE(ForceDirectories(evilFolder + u"/sub"));
  EXPECT_EQ(errno, EINVAL);
  EXPECT_FALSE(CreateDir(evilFolder));
  EXPECT_FALSE(DeleteFile(evil));
  EXPECT_FALSE(RemoveDir(evilFolder));
  EXPECT_FALSE(RenameFile(evil, Dir + u"renamed"));
  EXPECT_FALSE(RenameFile(Dir + u"victim", evil));
  EXPECT_TRUE(FindFiles(evilFolder, u"*").empty());
  // Cut at the NUL, this name would be Dir itself and the search would find "folder".
  EXPECT_TRUE(FindFolders(Dir + nul, u"*").empty());
  EXPECT_EQ(FindEntryIgnoringCase(evilFolder, u"x"), u"");

  const String openError = u"Cannot open file \"" + shown + u"\". The file name holds a NUL character";
  const String createError = u"Cannot create file \"" + shown + u"\". The file name holds a NUL character";
  EXPECT_EQ(ErrorText<EFOpenError>([&] { ReadFileBytes(evil); }), openError);
  EXPECT_EQ(ErrorText<EFOpenError>([&] { ReadTextFile(evil); }), openError);
  // The side holding the bad name decides the type: a source gives EFOpenError, a target
  // EFCreateError.
  EXPECT_EQ(ErrorText<EFOpenError>([&] { CopyFile(evil, Dir + u"copy"); }), openError);
  EXPECT_EQ(ErrorText<EFCreateError>([&] { CopyFile(Dir + u"victim", evil); }), createError);
  EXPECT_EQ(ErrorText<EFCreateError>([&] { WriteFileAtomic(evil, "new"); }), createError);
  EXPECT_EQ(ErrorText<EFCreateError>([&] { WriteTextFile(evil, u"new"); }), createError);

  // Had any call used the shortened name, victim would be changed or gone, or "renamed" or "copy"
  // would appear.
  EXPECT_EQ(Get(u"victim"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "victim"}));
  EXPECT_TRUE(FindFiles(Dir + u"folder", u"*").empty());
}

// --- Simulated failures ------------------------------------------------------------------------

// Installs an injector for one test and removes it afterwards, even when the test fails.
class TFaultScope {
 public:
  explicit TFaultScope(TFileFaultInjector injector) { SetFileFaultInjector(std::move(injector)); }
  // Clears the injector rather than bringing back an earlier one, so scopes must not be nested.
  ~TFaultScope() { SetFileFaultInjector({}); }
  // A copy's destructor would remove the injector while the first scope still relies on it.
  TFaultScope(const TFaultScope&) = delete;
  TFaultScope& operator=(const TFaultScope&) = delete;
};

TEST_F(FilesTest, InjectedFaultRefusesFoldersAndCreatesNothing) {
  // Declared before the scope, so it outlives the injector that holds a reference to it.
  std::vector<String> asked;
  TFaultScope scope([&](TFileOp op, const String& path) {
    EXPECT_EQ(op, TFileOp::CreateFolder);
    asked.push_back(path);
    // The injector answers with an errno value, and 0 lets the operation go ahead.
    return path.find(u"locked") != String::npos ? EROFS : 0;
  });
  // Made directly through std::filesystem, so the injector is not asked and the list stays empty.
  MakeDir(u"locked");
  EXPECT_TRUE(ForceDirectories(Dir + u"locked"));  // nothing to create, so nothing to refuse
  EXPECT_TRUE(asked.empty());

  errno = 0;
  // "new" alone would be allowed and the refusal comes at "new/locked", so this shows that a
  // refusal lower down leaves no half-made chain.
  EXPECT_FALSE(ForceDirectories(Dir + u"new/locked/deeper"));
  EXPECT_EQ(errno, EROFS);
  EXPECT_FALSE(DirectoryExists(Dir + u"new"));  // the allowed parent was not created either
  EXPECT_FALSE(CreateDir(Dir + u"locked/sub"));
  EXPECT_FALSE(DirectoryExists(Dir + u"locked/sub"));
  EXPECT_EQ(asked.back(), Dir + u"locked/sub");

  EXPECT_TRUE(ForceDirectories(Dir + u"open/a"));
  EXPECT_TRUE(CreateDir(Dir + u"open/b"));
  // Clearing it early shows that the same path works without the fault; the scope's destructor
  // clearing it again does no harm.
  SetFileFaultInjector({});
  EXPECT_TRUE(ForceDirectories(Dir + u"new/locked/deeper"));
}

TEST_F(FilesTest, InjectedFaultFailsWritesAndCopiesLeavingTargetsWhole) {
  struct Case {
    int Error;
    String Reason;
  };
  const Case cases[] = {
      {EROFS, u"Read-only file system"},
      {EACCES, u"Permission denied"},
      {ENOSPC, u"No space left on device"},  // fails mid-way through the temporary file
  };
  const std::string old(10000, 'o');
  Put(u"target", old);
  Put(u"source", std::string(20000, 's'));
  const String target = Dir + u"target";
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Reason));
    std::vector<std::pair<TFileOp, String>> asked;
    TFaultScope scope([&](TFileOp op, const String& path) {
      asked.emplace_back(op, path);
      // The condition is the whole "||" expression, so both target and fresh get the error.
      return path == target || path == Dir + u"fresh" ? c.Error : 0;
    });
    const String message = u"Cannot create file \"" + target + u"\". " + c.Reason;
    EXPECT_EQ(ErrorText<EFCreateError>([&] { WriteFileAtomic(target, std::string(30000, 'n')); }), message);
    EXPECT_EQ(ErrorText<EFCreateError>([&] { CopyFile(Dir + u"source", target); }), message);
    EXPECT_EQ(ErrorText<EFCreateError>([&] { WriteTextFile(Dir + u"fresh", u""); }),
              u"Cannot create file \"" + Dir + u"fresh\". " + c.Reason);
    // Each call asks once, under the final target's name and not that of a temporary file; a copy
    // does not ask about its source.
    EXPECT_EQ(asked, (std::vector<std::pair<TFileOp, String>>{
                         {TFileOp::Write, target}, {TFileOp::Copy, target}, {TFileOp::Write, Dir + u"fresh"}}));
    EXPECT_TRUE(Get(u"target") == old);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"source", "target"}));  // no temporary file left
    // Other paths still work while the injector is installed.
    WriteFileAtomic(Dir + u"other", "fine");
    EXPECT_EQ(Get(u"other"), "fine");
    // Removed so that the next round again finds just source and target.
    ASSERT_TRUE(DeleteFile(Dir + u"other"));
  }
  // The scope ended with the last round of the loop, so the same copy that was refused there now
  // goes through.
  CopyFile(Dir + u"source", target);  // no injector any more
  EXPECT_EQ(Get(u"target"), std::string(20000, 's'));
}

}  // namespace
