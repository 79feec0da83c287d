/*
 * Exercises TIniFile on real files in a temporary folder, checking both the values it returns and
 * the bytes it leaves on disk. Tests usually put raw bytes in place, read or write through one or
 * more objects, and then compare the file and the folder listing. An object remembers what it read
 * but must notice changes made by others, and a refused or failed write must leave file and memory
 * as they were. The fault injector and the read-failure hook are shared by the process, so they
 * have to be cleared after use.
 */
#include "platform/rtl/SysIniFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/rtl/SysFiles.h"
#include "tests/support/ErrorText.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder.
class IniTest : public ::testing::Test {
 protected:
  // Runs even when an assertion leaves a test early. An injector left behind would fail writes in
  // later tests and refer to locals that no longer exist.
  void TearDown() override { SetFileFaultInjector({}); }

  // Writes the bytes directly, without TIniFile, which also lets it play another program changing
  // the file. A string_view carries its length, so NUL bytes get through.
  void Put(std::string_view bytes) { fTemp.Put(u"app.ini", bytes); }
  std::string Get() { return fTemp.Get(u"app.ini"); }
  // Lists the folder, which is how the tests notice a temporary file left behind or a file created
  // by mistake.
  std::vector<std::string> Entries() { return fTemp.Entries(); }

 private:
  // Must stay declared before Dir and Path: members are initialised in declaration order and both
  // are built from it.
  TTempFolder fTemp{"sysini"};

 protected:
  const String Dir = fTemp.Path();  // with a trailing '/'
  const String Path = Dir + u"app.ini";
};

// Copies the list so that content and order are compared in a single check, with both sides
// printed on failure.
std::vector<String> Lines(const TStrings& list) {
  std::vector<String> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// The input shared by the lookup, typed-read and section tests, so a changed line can affect all
// three. Main occurs in two blocks with different spelling, and Name in three lines, to test
// merging and precedence. In the last header the letter c is written as \x63, because a hex escape
// swallows every hex digit after it and c is one.
const char kSample[] =
    "; leading comment\n"
    "orphan=before any section\n"
    "[Main]\n"
    "Name = Alpha  \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Mismatch=\"x'\n"
    "OneQuote=\"\n"
    "Twice=\"\"a\"\"\n"
    "Empty=\n"
    "=nameless\n"
    "name=second occurrence\n"
    "NoEquals line\n"
    "  Indented\t=\tyes\n"
    "Path=C:\\a=b\n"
    "[ main ] trailing text\n"
    "Extra=from the second block\n"
    "Name=third occurrence\n"
    "[Numbers]\n"
    "#Hash=comment\n"
    "Int=42\n"
    "Hex=0x1F\n"
    "Dollar=$10\n"
    "Neg=-7\n"
    "Bad=12abc\n"
    "Float=2.5\n"
    "One=1\n"
    "Zero=0\n"
    "MinusOne=-1\n"
    "True=true\n"
    "Blank=\n"
    "[Comments only]\n"
    "; nothing here\n"
    "[\xC3\x9cn\xC3\xAF\x63ode]\n"
    "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87=\xD0\xB7\xD0\xBD\xD0\xB0\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5\n";

TEST_F(IniTest, ReadStringLookups) {
  Put(kSample);
  const TIniFile ini(Path);
  struct Case {
    String Section, Ident, Expected;
  };
  // This text does not occur in the sample, so getting it back proves that the key was not found,
  // as opposed to found and empty.
  const String d = u"<def>";
  const Case cases[] = {
      {u"Main", u"Name", u"Alpha"},                // blanks trimmed
      {u"MAIN", u"nAmE", u"Alpha"},                // case ignored; the first occurrence wins
      {u" Main ", u" Name ", u"Alpha"},            // names asked for are trimmed too
      {u"Main", u"Quoted", u"  spaced  "},         // one pair of quotes removed, inside kept
      {u"Main", u"Single", u"x"},
      {u"Main", u"Mismatch", u"\"x'"},             // quotes that do not match stay
      {u"Main", u"OneQuote", u"\""},
      {u"Main", u"Twice", u"\"a\""},               // only one pair
      {u"Main", u"Empty", u""},                    // present but empty: not the default
      {u"Main", u"", u"nameless"},
      {u"Main", u"NoEquals line", d},              // not a key
      {u"Main", u"Indented", u"yes"},
      {u"Main", u"Path", u"C:\\a=b"},              // the first '=' separates
      {u"main", u"Extra", u"from the second block"},  // blocks of one name act as one section
      {u"Main", u"orphan", d},                     // keys before the first section are nobody's
      {u"", u"orphan", d},
      {u"Numbers", u"#Hash", d},                   // a comment
      {u"Numbers", u"Missing", d},
      {u"Missing", u"Name", d},
      {u"\u00dcN\u00cfCODE", u"\u041a\u041b\u042e\u0427", u"\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Section + u"/" + c.Ident));
    EXPECT_EQ(ini.ReadString(c.Section, c.Ident, d), c.Expected);
    // ValueExists has to agree with the lookup: true for the empty value, false where the default
    // came back.
    EXPECT_EQ(ini.ValueExists(c.Section, c.Ident), c.Expected != d);
  }
}

TEST_F(IniTest, TypedReads) {
  Put(kSample);
  const TIniFile ini(Path);
  struct Case {
    String Ident;
    int Integer;     // default -99
    // Reading with both defaults tells a real value from a fallback. If the two results differ,
    // the text was not accepted as a number and the default was returned.
    bool BoolFalse;  // default false
    bool BoolTrue;   // default true
    double Float;    // default -1.5
  };
  // Integers accept 0x1F and $10, giving 31 and 16, but ReadFloat does not and returns its
  // default. Booleans are read as integers: 0 is false, other numbers including -1 are true, and
  // the word "true" is not a number, so it yields the default.
  const Case cases[] = {
      {u"Int", 42, true, true, 42},         {u"Hex", 31, true, true, -1.5},
      {u"Dollar", 16, true, true, -1.5},    {u"Neg", -7, true, true, -7},
      {u"Bad", -99, false, true, -1.5},     {u"Float", -99, false, true, 2.5},
      {u"One", 1, true, true, 1},           {u"Zero", 0, false, false, 0},
      {u"MinusOne", -1, true, true, -1},    {u"True", -99, false, true, -1.5},
      {u"Blank", -99, false, true, -1.5},   {u"Missing", -99, false, true, -1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Ident));
    EXPECT_EQ(ini.ReadInteger(u"Numbers", c.Ident, -99), c.Integer);
    EXPECT_EQ(ini.ReadBool(u"Numbers", c.Ident, false), c.BoolFalse);
    EXPECT_EQ(ini.ReadBool(u"Numbers", c.Ident, true), c.BoolTrue);
    EXPECT_EQ(ini.ReadFloat(u"Numbers", c.Ident, -1.5), c.Float);
  }
}

TEST_F(IniTest, SectionsAndSectionValues) {
  Put(kSample);
  const TIniFile ini(Path);
  TStringList list;
  list.Add(u"left over");  // each read clears the list first

  ini.ReadSections(list);
  // A section appears once, in the spelling of its first header, so the later "[ main ]" adds no
  // entry.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Main", u"Numbers", u"Comments only", u"\u00dcn\u00efcode"}));
  ini.ReadSection(u"main", list);
  // Name stands in three lines but is listed once. Extra comes from the second block and follows
  // the keys of the first.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Name", u"Quoted", u"Single", u"Mismatch", u"OneQuote", u"Twice",
                                              u"Empty", u"", u"Indented", u"Path", u"Extra"}));
  ini.ReadSectionValues(u"MAIN", list);
  // The values are trimmed and unquoted just as ReadString returns them, so the lines differ from
  // those in the file.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"Name=Alpha", u"Quoted=  spaced  ", u"Single=x", u"Mismatch=\"x'",
                                              u"OneQuote=\"", u"Twice=\"a\"", u"Empty=", u"=nameless",
                                              u"Indented=yes", u"Path=C:\\a=b", u"Extra=from the second block"}));
  ini.ReadSection(u"Missing", list);
  EXPECT_EQ(list.Count(), 0);

  EXPECT_TRUE(ini.SectionExists(u"numbers"));
  EXPECT_FALSE(ini.SectionExists(u"Comments only"));  // listed, but without keys it does not exist
  EXPECT_FALSE(ini.SectionExists(u"Missing"));
}

TEST_F(IniTest, MissingFileReadsDefaultsAndReadsCreateNothing) {
  const TIniFile ini(Path);
  EXPECT_EQ(ini.FileName(), Path);
  EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
  EXPECT_EQ(ini.ReadInteger(u"S", u"k", 7), 7);
  EXPECT_FALSE(ini.SectionExists(u"S"));
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(list.Count(), 0);
  TIniFile writer(Path);
  writer.EraseSection(u"S");  // nothing to remove: no file is made
  writer.DeleteKey(u"S", u"k");
  writer.UpdateFile();
  // An empty folder shows that neither the reads nor the removals left a file, not even a
  // temporary one.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(IniTest, WritesAreSeenByOtherObjectsAtOnce) {
  TIniFile a(Path);
  const TIniFile b(Path);
  // This read makes b remember that there is no file, so the next one succeeds only if b looks at
  // the disk again.
  EXPECT_EQ(b.ReadString(u"S", u"k", u"none"), u"none");  // cached as missing
  a.WriteString(u"S", u"k", u"1");
  EXPECT_EQ(Get(), "[S]\r\nk=1\r\n");
  EXPECT_EQ(b.ReadString(u"S", u"k", u"none"), u"1");
  // Same size, often within one tick of the file system's clock: each is still a new version.
  for (int i = 2; i < 40; ++i) {
    // One digit per value keeps the size constant, so a check of the size alone would miss the
    // change.
    a.WriteString(u"S", u"k", IntToStr(i % 10));
    ASSERT_EQ(b.ReadString(u"S", u"k", u"none"), IntToStr(i % 10));
  }
  {
    TIniFile c(Path);
    c.WriteInteger(u"s", u"n", -5);
    c.WriteBool(u"T", u"on", true);
    c.WriteBool(u"T", u"off", false);
    c.WriteFloat(u"T", u"x", 0.1);
  }
  EXPECT_EQ(a.ReadInteger(u"S", u"N", 0), -5);
  // The text written for 0.1 must read back as the very same double, hence the exact comparison.
  EXPECT_EQ(b.ReadFloat(u"T", u"x", 0), 0.1);
  // The loop ended at i = 39, hence k=9. Section "s" joined the existing [S] because case is
  // ignored, and the new section T is set off by a blank line.
  EXPECT_EQ(Get(), "[S]\r\nk=9\r\nn=-5\r\n\r\n[T]\r\non=1\r\noff=0\r\nx=0.1\r\n");

  // Another program rewrites the file in place; the object kept open sees it.
  Put("[S]\nk=changed outside\n");
  EXPECT_EQ(b.ReadString(u"S", u"k", u""), u"changed outside");
  // Section T vanished in the outside rewrite, so the values b had read before must not survive.
  EXPECT_EQ(b.ReadString(u"T", u"on", u"gone"), u"gone");
  a.EraseSection(u"S");
  EXPECT_FALSE(b.SectionExists(u"S"));
}

TEST_F(IniTest, WritesKeepCommentsOrderAndUnknownLines) {
  Put("\xEF\xBB\xBF; settings\n"
      "orphan=1\n"
      "[A]\n"
      "Key = old\n"
      "junk line\n"
      "Key=shadowed\n"
      "\n"
      "; about B\n"
      "[B]\n"
      "x=1");
  TIniFile ini(Path);
  ini.WriteString(u"a", u"KEY", u"new");   // the first occurrence, its spelling and spacing kept
  ini.WriteString(u"A", u"Added", u"2");   // after the section's last key
  ini.WriteString(u"C", u"c", u"3");       // a new section at the end
  ini.WriteString(u"", u"orphan", u"4");   // the orphan is nobody's: a section named ""
  // The rewrite drops the byte-order mark, turns each LF into CR LF and ends the last line, which
  // had no break. Added goes after the last key of A, before the blank line and the comment that
  // belong to B.
  EXPECT_EQ(Get(),
            "; settings\r\n"
            "orphan=1\r\n"
            "[A]\r\n"
            "Key = new\r\n"
            "junk line\r\n"
            "Key=shadowed\r\n"
            "Added=2\r\n"
            "\r\n"
            "; about B\r\n"
            "[B]\r\n"
            "x=1\r\n"
            "\r\n"
            "[C]\r\n"
            "c=3\r\n"
            "\r\n"
            "[]\r\n"
            "orphan=4\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"app.ini"});
}

TEST_F(IniTest, NamesAndValuesThatWouldNotReadBackAreRefused) {
  const std::string old = "[S]\r\nk=1\r\n";
  struct Case {
    String Section, Ident, Value, Reason;
  };
  // Each of these would read back as something else. A line break would start a new line that
  // could pass for a header or key, an '=' in the name would move the split, a leading '[' would
  // make a header, and ';' or '#' a comment. Leading blanks do not hide the character, as "  ;k"
  // shows.
  const Case cases[] = {
      {u"S", u"k", u"a\r\n[Evil]\nx=1", u"The value of \"k\" holds a line break"},
      {u"S", u"k", u"a\rb", u"The value of \"k\" holds a line break"},
      {u"S", u"k", u"a\nb", u"The value of \"k\" holds a line break"},
      {u"S", u"a=b", u"v", u"The key name \"a=b\" holds \"=\""},
      {u"S", u"=", u"v", u"The key name \"=\" holds \"=\""},
      {u"S", u"[k", u"v", u"The key name \"[k\" begins with \"[\""},
      {u"S", u"  ;k", u"v", u"The key name \"  ;k\" begins with \";\""},
      {u"S", u"#k", u"v", u"The key name \"#k\" begins with \"#\""},
      {u"S", u"k\nx", u"v", u"The key name \"k\nx\" holds a line break"},
      {u"S\r\n[T", u"k", u"v", u"The section name \"S\r\n[T\" holds a line break"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Reason));
    Put(old);
    TIniFile ini(Path);
    EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(c.Section, c.Ident, c.Value); }),
              u"Unable to write to " + Path + u". " + c.Reason);
    // The refusal must come before anything changes, both on disk and in the object that is asked
    // next.
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"1");
  }
}

TEST_F(IniTest, UnusualNamesThatReadBackAreWritten) {
  struct Case {
    String Section, Ident, Value;
  };
  const Case cases[] = {
      {u"a]b", u"k", u"v"},      // the name runs to the last ']'
      {u"x]", u"k", u"v]"},
      {u"[x", u"k", u"v"},
      {u"", u"", u"nameless"},   // "=nameless" in "[]"
      {u"S", u"a[b", u"v"},      // only the first character decides
      {u"S", u"a;b#c", u"v"},
      {u"S", u"k", u"=x; not a comment"},
      {u"S", u"k", u"[T]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Section + u"/" + c.Ident + u"=" + c.Value));
    // Each case starts from an empty file, so the section list can be compared with exactly one
    // name.
    Put("");
    // The writer is a temporary and a new object reads the result, so the text really makes the
    // trip through the file instead of coming from the writer's memory.
    TIniFile(Path).WriteString(c.Section, c.Ident, c.Value);
    const TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString(c.Section, c.Ident, u"<none>"), c.Value);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(Lines(sections), std::vector<String>{c.Section});
  }
}

TEST_F(IniTest, UnchangedValueDoesNotTouchTheDisk) {
  Put("[S]\r\nk = same\r\n");
  struct stat before, after;
  ASSERT_EQ(::stat(ToUtf8(Path).c_str(), &before), 0);
  TIniFile ini(Path);
  ini.WriteString(u"s", u"K", u"same");
  ASSERT_EQ(::stat(ToUtf8(Path).c_str(), &after), 0);
  // Replacing the file through a temporary one would give the path another inode, so an equal
  // number shows that no replacement took place. The test depends on the value being compared
  // before writing.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(Get(), "[S]\r\nk = same\r\n");
}

TEST_F(IniTest, EraseSectionAndDeleteKey) {
  Put("[A]\n"
      "k=1\n"
      "; note in A\n"
      "K=2\n"
      "j=3\n"
      "\n"
      "; about B\n"
      "[B]\n"
      "k=1\n"
      "[a]\n"
      "k=4\n");
  TIniFile ini(Path);
  ini.DeleteKey(u"a", u"K");  // every occurrence, in every block of the section
  // Both spellings of k are gone from both blocks, while the header [a] stays although it has no
  // keys left.
  EXPECT_EQ(Get(), "[A]\r\n; note in A\r\nj=3\r\n\r\n; about B\r\n[B]\r\nk=1\r\n[a]\r\n");
  EXPECT_FALSE(ini.ValueExists(u"A", u"k"));
  EXPECT_EQ(ini.ReadString(u"B", u"k", u""), u"1");

  ini.EraseSection(u"A");  // the lines after the last key introduce B and stay
  // Both blocks of A go, together with the note that stood before its last key.
  EXPECT_EQ(Get(), "\r\n; about B\r\n[B]\r\nk=1\r\n");
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(Lines(sections), std::vector<String>{u"B"});

  ini.EraseSection(u"B");
  EXPECT_EQ(Get(), "\r\n; about B\r\n");
  ini.WriteString(u"B", u"k", u"again");
  // B no longer exists after the erase, so it is added at the end behind a blank line and not
  // under the old comment.
  EXPECT_EQ(Get(), "\r\n; about B\r\n\r\n[B]\r\nk=again\r\n");
}

TEST_F(IniTest, LineBreakStylesReadAlike) {
  const std::string breaks[] = {"\r\n", "\n", "\r"};
  for (const std::string& br : breaks) {
    SCOPED_TRACE(br == "\r" ? "CR" : br == "\n" ? "LF" : "CR LF");
    // The doubled break puts an empty line between a and b, which must not end the section. The
    // last line has no break and still has to count.
    Put("[S]" + br + "a=1" + br + br + "b=2" + br + "[T]" + br + "c=3");
    const TIniFile ini(Path);
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Lines(list), (std::vector<String>{u"S", u"T"}));
    ini.ReadSectionValues(u"S", list);
    EXPECT_EQ(Lines(list), (std::vector<String>{u"a=1", u"b=2"}));
    EXPECT_EQ(ini.ReadString(u"T", u"c", u""), u"3");
  }
  Put("[S]\r\na=1\nb=2\rc=3\n\r");  // mixed, ending in LF CR: two line breaks
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString(u"S", u"b", u""), u"2");
  ini.WriteString(u"S", u"c", u"4");
  // One change rewrites the mixed breaks as CR LF. The final CR was an empty line of its own and
  // stays as one.
  EXPECT_EQ(Get(), "[S]\r\na=1\r\nb=2\r\nc=4\r\n\r\n");
}

TEST_F(IniTest, AnsiFilesReadAsWindows1252AndAreWrittenAsUtf8) {
  // The lone bytes E9 and F6 are not valid UTF-8 here, so the file is taken as Windows-1252, where
  // 80 is the euro sign.
  Put("[Caf\xE9]\nGr\xF6sse=caf\xE9 \x80\n");
  TIniFile ini(Path);
  // Ignoring case has to work beyond ASCII too: the names asked for have capital accented letters
  // and the file has small ones.
  EXPECT_EQ(ini.ReadString(u"CAF\u00c9", u"GR\u00d6SSE", u""), u"caf\u00e9 \u20ac");
  ini.WriteString(u"Caf\u00e9", u"n", u"1");
  EXPECT_EQ(Get(), "[Caf\xC3\xA9]\r\nGr\xC3\xB6sse=caf\xC3\xA9 \xE2\x82\xAC\r\nn=1\r\n");
}

TEST_F(IniTest, TextStartingWithU_FEFFKeepsItThroughAWrite) {
  // After the byte-order mark the text starts with U+FEFF, so the first line is no header.
  Put("\xEF\xBB\xBF\xEF\xBB\xBF[S]\nk=1\n");
  TIniFile ini(Path);
  EXPECT_FALSE(ini.ValueExists(u"S", u"k"));
  ini.WriteString(u"T", u"k", u"2");
  // Both marks must come back. With just one, the next reader would strip it and find [S] as a
  // real header.
  EXPECT_EQ(Get(), "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=1\r\n\r\n[T]\r\nk=2\r\n");
  // A new object checks the bytes just written, since the writer could answer from memory.
  EXPECT_FALSE(TIniFile(Path).ValueExists(u"S", u"k"));
}

TEST_F(IniTest, GarbageNeverCrashesAndIsKept) {
  using namespace std::string_literals;
  // The s suffix builds the string with its full length, where a plain literal would end at the
  // first NUL. A '[' without a closing ']' is not a header, so "[" and "[x" are kept as unknown
  // lines.
  Put("\0[\0]\r\n]]][[\n[\n=\n==\n\xFF\xFE\x80\x81\n[Real]\nk=\0v\n[x\n"s);
  TIniFile ini(Path);
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<String>{u"", u"Real"}));  // NUL is trimmed like a blank
  EXPECT_EQ(ini.ReadString(u"", u"", u"def"), u"");             // "=" is the key "", "==" a later one
  EXPECT_EQ(ini.ReadString(u"Real", u"k", u""), u"v");
  ini.WriteString(u"Real", u"n", u"1");
  // The bytes FF FE make the text invalid as UTF-8, so each byte became one Windows-1252 character
  // and was written back as UTF-8. Byte 81 has no character there and turns into U+0081. The new
  // key follows k and stands before the unknown line "[x".
  EXPECT_EQ(Get(), "\0[\0]\r\n]]][[\r\n[\r\n=\r\n==\r\n\xC3\xBF\xC3\xBE\xE2\x82\xAC\xC2\x81\r\n"
                   "[Real]\r\nk=\0v\r\nn=1\r\n[x\r\n"s);
}

TEST_F(IniTest, WriteIntoMissingFolderRaises) {
  const String path = Dir + u"no/such/app.ini";
  TIniFile ini(path);
  // Writing does not create the folders on the way; the system's own error text becomes the
  // reason.
  EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(u"S", u"k", u"v"); }),
            u"Unable to write to " + path + u". No such file or directory");
  // The value that could not be saved must not be served from memory either.
  EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
  EXPECT_TRUE(Entries().empty());
  try {
    ini.WriteInteger(u"S", u"k", 1);
    FAIL() << "nothing raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), u"EIniFileException");
  }
}

TEST_F(IniTest, ANameHoldingNulNamesNoOtherFile) {
  Put("[S]\r\nk=1\r\n");
  // A system call that takes the path as a C string would stop at the NUL and open app.ini itself.
  // The whole name has to be refused, or the read below would return 1.
  TIniFile ini(Path + String(1, u'\0') + u".evil");
  EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
  EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(u"S", u"k", u"2"); }),
            u"Unable to write to " + Path + u"\\0.evil. The file name holds a NUL character");
  EXPECT_EQ(Get(), "[S]\r\nk=1\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"app.ini"});
}

TEST_F(IniTest, FileThatIsAFolderReadsEmptyAndIsNotReplaced) {
  ASSERT_TRUE(CreateDir(Path));
  TIniFile ini(Path);
  // Reading does not raise even where writing does; an unreadable path behaves like an empty file.
  EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
  EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(u"S", u"k", u"v"); }),
            u"Unable to write to " + Path + u". Is a directory");
  EXPECT_TRUE(DirectoryExists(Path));
}

TEST_F(IniTest, FailedWriteKeepsTheOldFile) {
  struct Case {
    int Error;
    String Reason;
  };
  const Case cases[] = {
      {ENOSPC, u"No space left on device"},  // the temporary file was partly written
      {EROFS, u"Read-only file system"},
  };
  const std::string old = "; keep me\r\n[S]\r\nk=old\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Reason));
    Put(old);
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"old");
    // The injector is asked about file operations, and a nonzero result is the error number to
    // fail with. Failing just Write lets the earlier steps succeed, so the clean-up of the
    // temporary file is tested as well. The lambda refers to c, so it must be removed before the
    // next round.
    SetFileFaultInjector([&](TFileOp op, const String&) { return op == TFileOp::Write ? c.Error : 0; });
    EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(u"S", u"k", std::u16string(5000, u'n')); }),
              u"Unable to write to " + Path + u". " + c.Reason);
    EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.EraseSection(u"S"); }), u"Unable to write to " + Path + u". " + c.Reason);
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"app.ini"});  // no temporary file left
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"old");  // the failed change is not kept in memory
    SetFileFaultInjector({});
    // The same object must recover once the fault is gone, without being created again.
    ini.WriteString(u"S", u"k", u"new");
    EXPECT_EQ(TIniFile(Path).ReadString(u"S", u"k", u""), u"new");
  }
}

TEST_F(IniTest, AFileAboveTheLimitIsReadAsEmptyAndLeftAlone) {
  // The closing ';' turns the filler added below into one long comment, so the size grows while
  // the settings stay readable.
  const std::string head = "[S]\r\nk=1\r\n;";
  // Two bytes are left for the line break, so the file has exactly IniFileSizeLimit bytes and must
  // still be read.
  Put(head + std::string(IniFileSizeLimit - head.size() - 2, 'x') + "\r\n");
  EXPECT_EQ(TIniFile(Path).ReadString(u"S", u"k", u""), u"1");

  // One filler character more puts the file one byte over the limit.
  Put(head + std::string(IniFileSizeLimit - head.size() - 1, 'x') + "\r\n");
  struct stat before;
  ASSERT_EQ(::stat(ToUtf8(Path).c_str(), &before), 0);
  TIniFile ini(Path);
  EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
  EXPECT_FALSE(ini.SectionExists(u"S"));
  const String reason = u"Unable to write to " + Path + u". The file is larger than 16777216 bytes";
  EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(u"S", u"k", u"2"); }), reason);
  EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.EraseSection(u"S"); }), reason);
  EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.DeleteKey(u"S", u"k"); }), reason);
  struct stat after;
  ASSERT_EQ(::stat(ToUtf8(Path).c_str(), &after), 0);
  // Inode, size and the fraction of the modification time together show that the file was neither
  // replaced nor rewritten in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Entries(), std::vector<std::string>{"app.ini"});
}

// An unreadable file is told once, with its name and why, however often and by however many
// objects it is read; the list keeps it for whoever asks later.
TEST_F(IniTest, AnUnreadableFileIsToldOnceWithItsReason) {
  struct Case {
    const char* What;
    // Creates something unreadable at the given path, either an oversized file or a folder.
    std::function<void(const String&)> Make;
    String Reason;
  };
  const std::string head = "[S]\r\nk=1\r\n;";
  const Case cases[] = {
      {"too large",
       [&](const String& path) { std::ofstream(ToUtf8(path), std::ios::binary) << head << std::string(IniFileSizeLimit, 'x'); },
       u"The file is larger than 16777216 bytes"},
      {"a folder", [](const String& path) { ASSERT_TRUE(CreateDir(path)); }, u"Is a directory"},
  };
  std::vector<TIniReadFailure> told;
  // The hook is shared by the process and refers to the local vector, so it has to be removed
  // before the test returns.
  SetIniReadFailureHook([&](const TIniReadFailure& failure) { told.push_back(failure); });
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    told.clear();
    // A failure is told once for each file, so every case needs a name of its own.
    const String path = Dir + u"unreadable" + IntToStr(++n) + u".ini";
    c.Make(path);
    // Three objects ask twice each, and these six reads may produce just one report.
    for (int i = 0; i < 3; ++i) {
      TIniFile ini(path);
      EXPECT_EQ(ini.ReadString(u"S", u"k", u"def"), u"def");
      EXPECT_FALSE(ini.SectionExists(u"S"));
    }
    // Has to be an ASSERT, because the next lines index the first element.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].FileName, path);
    EXPECT_EQ(told[0].Reason, c.Reason);
    const std::vector<TIniReadFailure> all = IniReadFailures();
    // The list belongs to the whole process and may hold entries from other tests, so only those
    // with this path are counted.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const TIniReadFailure& f) { return f.FileName == path; }), 1);
  }
  SetIniReadFailureHook(nullptr);
  // A readable or missing file is no failure.
  told.clear();
  Put("[S]\r\nk=1\r\n");
  EXPECT_EQ(TIniFile(Path).ReadString(u"S", u"k", u""), u"1");
  EXPECT_EQ(TIniFile(Dir + u"missing.ini").ReadString(u"S", u"k", u"def"), u"def");
  const std::vector<TIniReadFailure> all = IniReadFailures();
  EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](const TIniReadFailure& f) {
    return f.FileName == Path || f.FileName == Dir + u"missing.ini";
  }));
}

TEST_F(IniTest, AWriteBeyondTheLimitIsRefused) {
  const std::string old = "[S]\r\nk=1\r\n";
  const String tooLarge = u"Unable to write to " + Path + u". The file would be larger than 16777216 bytes";
  Put(old);
  TIniFile ini(Path);
  struct Case {
    const char* What;
    String Value;
  };
  // In the second case each character takes two bytes in UTF-8. Half the limit in characters fills
  // the limit exactly, and the header and key push the file over it.
  const Case cases[] = {
      {"refused before the new text is built", String(IniFileSizeLimit + 1, u'x')},
      // Fewer characters than the limit, more bytes: refused once the new file is measured.
      {"characters outside ASCII take more bytes", String(IniFileSizeLimit / 2, u'\u00e9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ErrorText<EIniFileException>([&] { ini.WriteString(u"S", u"k", c.Value); }), tooLarge);
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"1");
  }
  // Up to the limit itself.
  ini.WriteString(u"S", u"k", String(IniFileSizeLimit - old.size() + 1, u'x'));
  // The old file holds a value of one character, so replacing it by limit - old size + 1
  // characters lands exactly on the limit, which is still allowed.
  EXPECT_EQ(fs::file_size(ToUtf8(Path)), IniFileSizeLimit);
}

// Reading a file and writing to it take a small multiple of its size, whatever its lines hold:
// the bytes and the text (two bytes a character) while reading, the text and the new bytes while
// writing, and 12 bytes for each section or key line besides the text.
TEST_F(IniTest, MemoryStaysCloseToTheFileSize) {
  if (!THeapPeak::Available()) GTEST_SKIP() << "counts through AddressSanitizer's allocator";
  struct Case {
    const char* What;
    std::string Head, Line;
    double Budget;  // peak heap / file size
  };
  // The budgets follow from the cost of one line. "=\n" has 2 bytes, its text takes 4 and its
  // entry 12, so 16 / 2 = 8. "[]\n" has 3 bytes, its text takes 6 and its entry 12, so 18 / 3 = 6.
  // Comments have no entry and need the bytes plus the text, 3.
  const Case cases[] = {
      {"blank lines", "", "\n", 4},  // each LF is written as CR LF
      {"comments", "", "; a comment line of some length\r\n", 3},
      {"settings", "", "[Form]\r\nLeft=120\r\nTop=80\r\nCaption=Refraction\r\nFont=Segoe UI\r\n", 3},
      {"shortest keys", "[S]\n", "=\n", 8},
      {"shortest sections", "", "[]\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string text = c.Head;
    while (text.size() < (std::size_t(64) << 10)) text += c.Line;
    Put(text);
    THeapPeak heap;
    {
      TIniFile ini(Path);
      EXPECT_EQ(ini.ReadString(u"Other", u"k", u"def"), u"def");
      // The first write adds a section and the second changes an existing value, so both ways of
      // building the new file are measured.
      ini.WriteString(u"Other", u"k", u"v");
      ini.WriteString(u"Other", u"k", u"value");
    }
    // The extra 0.1 allows about 6.5 KB on a 64 KiB file for costs that do not grow with its size.
    EXPECT_LE(double(heap.Peak()), (c.Budget + 0.1) * double(text.size()));
  }
}

TEST_F(IniTest, ConcurrentWritersLoseNothing) {
  constexpr int kKeys = 15;
  auto writer = [&](const String& prefix) {
    // Each thread has its own object, so the writers meet only at the file. A write reads the
    // file, changes it and puts it back; if two of these could overlap, one thread's key would be
    // lost.
    TIniFile ini(Path);
    for (int i = 0; i < kKeys; ++i) ini.WriteInteger(u"S", prefix + IntToStr(i), i);
  };
  std::thread t1(writer, u"a"), t2(writer, u"b");
  // Both threads must be joined before the count, and before the locals and the fixture they refer
  // to go away.
  t1.join();
  t2.join();
  TStringList keys;
  TIniFile(Path).ReadSection(u"S", keys);
  // The prefixes keep the names apart, a0 to a14 and b0 to b14, so a count below 30 means a lost
  // write.
  EXPECT_EQ(keys.Count(), 2 * kKeys);
}

}  // namespace
