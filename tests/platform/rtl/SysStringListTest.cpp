/*
 * Checks a string list through its public interface: lines with attached objects, name=value
 * access, conversion to and from text, sorting, change events and files. Most tests fill a list,
 * change it and compare all its lines at once, so a misplaced neighbour shows up as well. The text
 * formats are driven by tables, and some are run in both directions to show that reading restores
 * what writing produced. One fixture logs events together with the line count at that moment, and
 * another gives each test a temporary folder.
 */
#include "platform/rtl/SysStringList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "tests/support/ErrorText.h"
#include "tests/support/TempFolder.h"

namespace {

using TLines = std::vector<String>;

// Reads line by line and not through Text, so that the quoting and line break rules under test
// cannot hide a difference.
TLines LinesOf(const TStrings& list) {
  TLines r;
  for (int i = 0; i < list.Count(); ++i) r.push_back(list[i]);
  return r;
}

// The tests call this while the list is still unsorted, so the lines keep the given order.
void Fill(TStrings& list, const TLines& lines) {
  list.Clear();
  list.AddStrings(lines);
}

}  // namespace

// --- Lines and objects ---------------------------------------------------------------------

TEST(TStringList, IndexOutOfRangeRaisesWithTheIndex) {
  TStringList list;
  // With two lines, 0 and 1 are valid for access, while Insert also accepts 2, the position just
  // past the end.
  Fill(list, {u"a", u"b"});
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Get(2); }), u"List index out of bounds (2)");
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Get(-1); }), u"List index out of bounds (-1)");
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Delete(5); }), u"List index out of bounds (5)");
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Insert(3, u"x"); }), u"List index out of bounds (3)");
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Put(2, u"x"); }), u"List index out of bounds (2)");
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Objects(7); }), u"List index out of bounds (7)");
  list.Insert(2, u"c");  // at the end is allowed
  EXPECT_EQ(LinesOf(list), (TLines{u"a", u"b", u"c"}));
}

TEST(TStringList, ObjectsTravelWithTheirLines) {
  TObject one, two;
  TStringList list;
  list.AddObject(u"one", &one);
  list.Add(u"none");
  list.InsertObject(0, u"two", &two);
  EXPECT_EQ(list.IndexOfObject(&one), 1);
  // Before the swap the order is two, one, none, because the insertion at 0 pushed the others
  // down.
  list.Exchange(0, 2);
  EXPECT_EQ(LinesOf(list), (TLines{u"none", u"one", u"two"}));
  EXPECT_EQ(list.Objects(2), &two);
  EXPECT_EQ(list.Objects(0), nullptr);
  // Move shifts the lines in between, unlike Exchange: none, one, two becomes two, none, one,
  // where a swap would have given two, one, none.
  list.Move(2, 0);
  EXPECT_EQ(LinesOf(list), (TLines{u"two", u"none", u"one"}));
  EXPECT_EQ(list.Objects(0), &two);
  list.Move(0, 2);
  EXPECT_EQ(LinesOf(list), (TLines{u"none", u"one", u"two"}));
  list.Put(1, u"uno");
  EXPECT_EQ(list.Objects(1), &one);  // Put changes only the text
  // The objects are locals of this test, so the list must drop its pointer without deleting the
  // object.
  list.Delete(1);
  EXPECT_EQ(list.IndexOfObject(&one), -1);
}

TEST(TStringList, AssignCopiesLinesObjectsAndSettings) {
  TObject tag;
  TStringList source;
  source.SetDuplicates(dupAccept);
  source.SetCaseSensitive(true);
  // Sorting is on before the lines are added, so b, a, a ends up as a, a, b and the tag added
  // first is found at index 2. Both a lines stay because duplicates are accepted.
  source.SetSorted(true);
  source.SetDelimiter(u';');
  source.AddObject(u"b", &tag);
  source.Add(u"a");
  source.Add(u"a");
  TStringList target;
  target.Add(u"old");
  target.Assign(&source);
  EXPECT_TRUE(target.Equals(source));
  EXPECT_EQ(target.Objects(2), &tag);
  EXPECT_TRUE(target.Sorted());
  EXPECT_TRUE(target.CaseSensitive());
  EXPECT_EQ(target.Duplicates(), dupAccept);
  // Shows that the delimiter was copied too, since a list left at its default would not join with
  // semicolons.
  EXPECT_EQ(target.DelimitedText(), u"a;a;b");
  // Something that is no string list cannot be assigned.
  TComponent component(nullptr);
  EXPECT_EQ(ErrorText<EConvertError>([&] { target.Assign(&component); }),
            u"Cannot assign a TComponent to a TStringList");
}

// --- Name=value lines ----------------------------------------------------------------------

TEST(TStringList, NamesAndValues) {
  TStringList list;
  // Covers the edge cases: a value containing the separator, a line without one, and a line
  // starting with one, whose name is empty.
  Fill(list, {u"a=1", u"b=x=y", u"plain", u"C=3", u"=anonymous"});
  EXPECT_EQ(list.Names(0), u"a");
  EXPECT_EQ(list.Names(2), u"");
  EXPECT_EQ(list.Names(4), u"");
  EXPECT_EQ(list.ValueFromIndex(1), u"x=y");  // the first '=' separates
  EXPECT_EQ(list.ValueFromIndex(2), u"");
  // IndexOfName returns -1 for an unknown name, so passing that result on gives an empty value
  // instead of the error Get would raise.
  EXPECT_EQ(list.ValueFromIndex(-1), u"");
  EXPECT_EQ(list.Values(u"c"), u"3");  // names ignore case
  EXPECT_EQ(list.Values(u"plain"), u"");
  EXPECT_EQ(list.IndexOfName(u"B"), 1);
  EXPECT_EQ(list.IndexOfName(u""), 4);

  list.SetValue(u"b", u"2");  // in place
  list.SetValue(u"new", u"v=w");  // appended
  list.SetValue(u"a", u"");  // deleted
  list.SetValue(u"missing", u"");  // nothing to delete
  EXPECT_EQ(LinesOf(list), (TLines{u"b=2", u"plain", u"C=3", u"=anonymous", u"new=v=w"}));
  EXPECT_EQ(list.Values(u"new"), u"v=w");

  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOfName(u"c"), -1);
  list.SetNameValueSeparator(u':');
  list.SetValue(u"k", u"v");
  EXPECT_EQ(list[list.Count() - 1], u"k:v");
  // Changing the separator does not rewrite existing lines: b=2 contains no colon, so it no longer
  // has a name.
  EXPECT_EQ(list.Names(0), u"");
}

// --- Text ----------------------------------------------------------------------------------

TEST(TStringList, TextSplitsAtAnyLineBreak) {
  // A break ends a line and does not start another, so a final break adds nothing and a lone one
  // gives a single empty line. CR followed by LF is one break, but LF followed by CR is two, which
  // leaves an empty line between a and b.
  const struct {
    const char16_t* text;
    TLines lines;
  } cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\nb\n", {u"a", u"b"}},
      {u"a\rb\r\n", {u"a", u"b"}},
      {u"a\r\n\r\nb", {u"a", u"", u"b"}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"\n", {u""}},
      {u"\r\n\r\n", {u"", u""}},
      {u" x \t", {u" x \t"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << ToUtf8(c.text);
    // Reading back what Text produced gives the same lines.
    TStringList again;
    // Text ends each line with CR LF, so mixed breaks come back in one form while the lines stay
    // the same.
    again.SetText(list.Text());
    EXPECT_EQ(LinesOf(again), c.lines) << ToUtf8(c.text);
  }
  TStringList list;
  Fill(list, {u"a", u"", u"b"});
  EXPECT_EQ(list.Text(), u"a\r\n\r\nb\r\n");
}

TEST(TStringList, CommaTextQuotesWhatWouldSplit) {
  // An empty list and a list with one empty line must differ, so the latter is written as a pair
  // of quotes. Among several lines an empty one needs no quotes, as in a,,b, with its trailing
  // comma. Blanks, commas, double quotes and control characters cause quoting; accented letters
  // and apostrophes do not.
  const struct {
    TLines lines;
    const char16_t* text;
  } cases[] = {
      {{}, u""},
      {{u""}, u"\"\""},
      {{u"a", u"b"}, u"a,b"},
      {{u"a", u"", u"b", u""}, u"a,,b,"},
      {{u"b c", u"d,e", u"f\"g", u"tab\there", u"\u00e9"}, u"\"b c\",\"d,e\",\"f\"\"g\",\"tab\there\",\u00e9"},
      {{u"'single'"}, u"'single'"},
  };
  for (const auto& c : cases) {
    TStringList list;
    Fill(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(back), c.lines) << ToUtf8(c.text);
  }
}

TEST(TStringList, SetCommaTextFollowsDelphisReading) {
  // A trailing comma adds an empty line, but not when a blank follows it. A closing quote ends the
  // line even without a comma, and an unclosed quote runs to the end of the text. The last literal
  // is split in two because b would otherwise be read as part of the hex escape.
  const struct {
    const char16_t* text;
    TLines lines;
  } cases[] = {
      {u"  a, b ,c  ", {u"a", u"b", u"c"}},
      {u"a b", {u"a", u"b"}},  // blanks separate too
      {u"\"c d\",\"e\"\"f\"", {u"c d", u"e\"f"}},
      {u"a,", {u"a", u""}},
      {u"a, ", {u"a"}},
      {u",a", {u"", u"a"}},
      {u"\"ab\"cd,e", {u"ab", u"cd", u"e"}},
      {u"\"open,end", {u"open,end"}},
      {u"\"\"", {u""}},
      {u"a\x01\x02" u"b", {u"a", u"b"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << ToUtf8(c.text);
  }
  // A NUL inside the text separates like a control character and is not read as the end.
  TStringList list;
  // The explicit length keeps the NUL and the b; built from the bare literal, the string would
  // stop after a.
  list.SetCommaText(String(u"a\0b", 3));
  EXPECT_EQ(LinesOf(list), (TLines{u"a", u"b"}));
}

TEST(TStringList, StrictDelimiterSeparatesOnlyAtTheDelimiter) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  // In this mode blanks belong to the line, so the ones around c survive. Quotes still protect a
  // delimiter, and a doubled quote stands for one.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText(u"a b; c ;;'x;y';'it''s'");
  EXPECT_EQ(LinesOf(list), (TLines{u"a b", u" c ", u"", u"x;y", u"it's"}));
  // Only lines containing the delimiter or the quote character need quotes here, so a b is written
  // bare.
  EXPECT_EQ(list.DelimitedText(), u"a b; c ;;'x;y';'it''s'");
  // CommaText keeps its own rules whatever the list's settings.
  EXPECT_EQ(list.CommaText(), u"\"a b\",\" c \",,x;y,it's");
  list.SetStrictDelimiter(false);
  // With blanks separating again, the lines that contain them must be quoted to be read back
  // whole.
  EXPECT_EQ(list.DelimitedText(), u"'a b';' c ';;'x;y';'it''s'");
  list.SetDelimitedText(u"a b;c");
  EXPECT_EQ(LinesOf(list), (TLines{u"a", u"b", u"c"}));
}

// --- Sorting and searching -----------------------------------------------------------------

TEST(TStringList, SortedListsApplyDuplicates) {
  // The lines added are b, A, c, a. Ignoring case, the last equals A: dupIgnore drops it, and
  // dupAccept puts it in front of A.
  const struct {
    TDuplicates mode;
    TLines lines;
  } cases[] = {
      {dupIgnore, {u"A", u"b", u"c"}},
      {dupAccept, {u"a", u"A", u"b", u"c"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.mode);
    for (const char16_t* s : {u"b", u"A", u"c", u"a"}) list.Add(s);
    EXPECT_EQ(LinesOf(list), c.lines) << int(c.mode);
    int index = -1;
    EXPECT_TRUE(list.Find(u"a", index));
    EXPECT_EQ(index, 0);
    // B matches b, which is second from the end in both cases: index 1 of three lines, index 2 of
    // four.
    EXPECT_EQ(list.IndexOf(u"B"), int(c.lines.size()) - 2);
    EXPECT_FALSE(list.Find(u"bb", index));
    // After a miss, the index is where the text would have to be inserted: bb belongs just before
    // c, the last line.
    EXPECT_EQ(index, int(c.lines.size()) - 1);
  }
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(dupError);
  list.Add(u"x");
  // Add returns the position the line was sorted into, not the last index.
  EXPECT_EQ(list.Add(u"w"), 0);
  EXPECT_EQ(ErrorText<EStringListError>([&] { list.Add(u"X"); }), u"String list does not allow duplicates");
  EXPECT_EQ(LinesOf(list), (TLines{u"w", u"x"}));
  // These calls name a position themselves and could break the order, so a sorted list refuses
  // them even where the result would happen to be in order.
  for (auto f : std::vector<std::function<void()>>{[&] { list.Insert(0, u"a"); }, [&] { list.Put(0, u"a"); },
                                                   [&] { list.Move(0, 1); }})
    EXPECT_EQ(ErrorText<EStringListError>(f), u"Operation not allowed on sorted list");
}

TEST(TStringList, SortingFollowsCaseSensitivity) {
  TStringList list;
  Fill(list, {u"b", u"B", u"a", u"\u00e9", u"A", u"\u00c9"});
  // Sorting applies at once to the lines already there. Lines equal but for case keep their
  // earlier order, so b stays ahead of B.
  list.SetSorted(true);
  EXPECT_EQ(LinesOf(list), (TLines{u"a", u"A", u"b", u"B", u"\u00e9", u"\u00c9"}));  // stable among equals
  // The change of comparison re-sorts the list immediately, now by character code: capitals come
  // before small letters, and the accented pair is last.
  list.SetCaseSensitive(true);
  EXPECT_EQ(LinesOf(list), (TLines{u"A", u"B", u"a", u"b", u"\u00c9", u"\u00e9"}));
  list.SetSorted(false);
  // Turning sorting off leaves the order alone but makes Add append: 0 would sort first, yet it
  // lands at index 6.
  list.Add(u"0");
  EXPECT_EQ(list[6], u"0");
}

TEST(TStringList, IndexOfRespectsCaseSensitive) {
  TStringList list;
  Fill(list, {u"Abc", u"abc", u"\u00e9t\u00e9"});
  // Both of the first two lines match when case is ignored, and the lower index wins.
  EXPECT_EQ(list.IndexOf(u"ABC"), 0);
  EXPECT_EQ(list.IndexOf(u"\u00c9T\u00c9"), 2);  // beyond ASCII too
  EXPECT_EQ(list.IndexOf(u"ab"), -1);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"ABC"), -1);
  EXPECT_EQ(list.IndexOf(u"abc"), 1);
  EXPECT_EQ(list.IndexOf(u"\u00c9T\u00c9"), -1);
}

// --- Change events -------------------------------------------------------------------------

class TStringListEvents : public testing::Test {
 protected:
  // Logging the count shows when each event fires: changing still sees the old number of lines,
  // change already sees the new one.
  void SetUp() override {
    list.SetOnChanging([this](TObject* sender) {
      EXPECT_EQ(sender, &list);
      log.push_back(u"changing@" + IntToStr(list.Count()));
    });
    list.SetOnChange([this](TObject*) { log.push_back(u"change@" + IntToStr(list.Count())); });
  }
  TStringList list;
  TLines log;
};

TEST_F(TStringListEvents, EachChangeOutsideABracketFiresBothEvents) {
  list.Add(u"a");
  list.Delete(0);
  list.Clear();  // nothing to clear: no events
  EXPECT_EQ(log, (TLines{u"changing@0", u"change@1", u"changing@1", u"change@0"}));
}

TEST_F(TStringListEvents, ABracketFiresOnceAtTheOutermostEndUpdate) {
  list.BeginUpdate();
  // The changing event waits for this first real change, not for BeginUpdate, and is not repeated
  // for the later ones.
  list.Add(u"a");
  list.BeginUpdate();
  list.Add(u"b");
  list.SetText(u"x\r\ny\r\nz");
  list.EndUpdate();
  EXPECT_EQ(log, (TLines{u"changing@0"}));
  // SetText left three lines, so the count is 2 when the outer bracket closes and the single
  // change event fires.
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(log, (TLines{u"changing@0", u"change@2"}));
  // A bracket without changes stays silent.
  log.clear();
  list.BeginUpdate();
  list.IndexOf(u"y");
  list.EndUpdate();
  // The surplus call must not upset the nesting count, or the SetCommaText below would not log its
  // normal pair of events.
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_TRUE(log.empty());
  // Whole-list operations are one change.
  list.SetCommaText(u"1,2,3");
  EXPECT_EQ(log, (TLines{u"changing@2", u"change@3"}));
}

// --- Files ---------------------------------------------------------------------------------

class TStringListFiles : public testing::Test {
 protected:
  std::vector<std::string> Entries() const { return fTemp.Entries(); }
  // The folder path is expected to end in a separator, since the name is simply appended; uses of
  // the native folder string add their own slash.
  String PathOf(const std::string& name) const { return fTemp.Path() + FromUtf8(name); }
  std::string ReadRaw(const std::string& name) const { return fTemp.Get(FromUtf8(name)); }
  void WriteRaw(const std::string& name, const std::string& bytes) const { fTemp.Put(FromUtf8(name), bytes); }

 private:
  // Must stay declared before folder, which is initialised from it, because members are
  // initialised in declaration order.
  TTempFolder fTemp{"stringlist"};

 protected:
  const std::string folder = fTemp.Native().string();
};

TEST_F(TStringListFiles, SaveAndLoadRoundTrip) {
  TStringList list;
  Fill(list, {u"Gr\u00fc\u00dfe", u"", u"\u20ac 1,5", u"\U0001F600"});
  list.SaveToFile(PathOf("lines.txt"));
  // The file is UTF-8 without a byte order mark, with CR LF after the last line too. The literal
  // is split before e, which would otherwise extend the hex escape.
  EXPECT_EQ(ReadRaw("lines.txt"), "Gr\xC3\xBC\xC3\x9F" "e\r\n\r\n\xE2\x82\xAC 1,5\r\n\xF0\x9F\x98\x80\r\n");
  TStringList back;
  back.Add(u"replaced");
  back.LoadFromFile(PathOf("lines.txt"));
  EXPECT_TRUE(back.Equals(list));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"lines.txt"}));  // no temporary file is left
}

TEST_F(TStringListFiles, SavingReplacesTheFileAndKeepsItsPermissions) {
  // The old text is longer than the new, so writing over it without truncation would leave a
  // visible tail.
  WriteRaw("keep.txt", "old contents that are longer than the new ones\n");
  // Set explicitly because the umask affects the mode of a new file. 0640 also differs from the
  // common default of 0644, so finding it afterwards shows the mode was carried over.
  ASSERT_EQ(chmod((folder + "/keep.txt").c_str(), 0640), 0);
  TStringList list;
  list.Add(u"new");
  list.SaveToFile(PathOf("keep.txt"));
  EXPECT_EQ(ReadRaw("keep.txt"), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat((folder + "/keep.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(TStringListFiles, LoadingSkipsTheByteOrderMarkAndReadsStrayBytesAsCp1252) {
  // C3 A9 is a valid UTF-8 pair and becomes one letter, while EF followed by v is not valid and is
  // read as a single Cp1252 byte. Both occur in one file, so the fallback works per byte and not
  // for the whole file.
  WriteRaw("bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\nna\xEFve\r\n");
  TStringList list;
  list.LoadFromFile(PathOf("bom.txt"));
  EXPECT_EQ(LinesOf(list), (TLines{u"caf\u00e9", u"na\u00efve"}));
}

TEST_F(TStringListFiles, FileErrorsNameThePathAndTheReason) {
  TStringList list;
  list.Add(u"x");
  const String missing = PathOf("missing.txt");
  EXPECT_EQ(ErrorText<EFOpenError>([&] { list.LoadFromFile(missing); }),
            u"Cannot open file \"" + missing + u"\". No such file or directory");
  EXPECT_EQ(list.Count(), 1);  // a failed load keeps the lines
  // The parent folder does not exist, so nothing can be created at all; the case after it gets
  // further and fails only at the rename.
  const String noFolder = PathOf("no/such.txt");
  EXPECT_EQ(ErrorText<EFCreateError>([&] { list.SaveToFile(noFolder); }),
            u"Cannot create file \"" + noFolder + u"\". No such file or directory");
  // The rename fails over a folder; the temporary file is removed again.
  ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
  EXPECT_EQ(ErrorText<EFCreateError>([&] { list.SaveToFile(PathOf("sub")); }),
            u"Cannot create file \"" + PathOf("sub") + u"\". Is a directory");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"sub"}));
  rmdir((folder + "/sub").c_str());
}
