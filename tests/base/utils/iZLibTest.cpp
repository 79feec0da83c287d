/*
 * Checks two groups of string helpers: an editor for texts of "key=value" lines, and zlib
 * compression of text by way of Windows-1252 bytes. The editor tests compare whole texts against
 * tables, then feed what SetKeyValueLine builds to GetKeyValueLine, so the escaping of one is held
 * against the decoding of the other. The compression tests compare the output with zlib's own, run
 * it back through decompression, and damage it to see the error raised. ZDecompressionLimit is
 * shared by the whole process, so tests that change it use a fixture that puts the default back.
 */
#include "base/utils/iZLib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Makes control characters readable in failure messages: CR and LF get their usual escapes and
// other codes below 32 print as # and the decimal code, so \x1e shows as #30. A blank is 32 and
// prints as itself.
std::string Printable(const String& s) {
  std::string out;
  for (Char c : s) {
    if (c == u'\r') out += "\\r";
    else if (c == u'\n') out += "\\n";
    else if (c < 32) out += "#" + std::to_string(int(c));
    else out += ToUtf8(String(1, c));
  }
  return out;
}

// Gives a view that owns nothing, so the bytes must outlive it. The callers below use it up within
// the same expression.
std::string_view AsChars(const TBytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Every character of Windows-1252, in byte order, Count times over.
String AllCp1252Characters(int aCount) {
  // Bytes are gathered first and converted in one go; the result has 256 characters for each
  // round, with #0 among them, so its length can't be found by looking for a terminator.
  std::string bytes;
  for (int n = 0; n < aCount; ++n)
    for (int b = 0; b < 256; ++b) bytes += char(b);
  return FromCp1252(bytes);
}

// Restores the decompression limit a test lowers.
class DecompressionLimit : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a lowered limit never reaches the tests that follow.
  void TearDown() override { ZDecompressionLimit = DefaultZDecompressionLimit; }
};

}  // namespace

// --- The line editor ---------------------------------------------------------------------------

TEST(SetKeyValueLine, RebuildsTheText) {
  // The label is printed on failure, since the row's texts alone would not say which rule broke.
  struct TCase {
    const char* what;
    String text, key, value, expected;
  };
  // In a value CR LF is stored as #30 and an equals sign as #31; a #30 or #31 of the value's own
  // gets an equals sign before it. So the last row, #30 CR LF #31 =, becomes =#30 #30 =#31 #31. A
  // set value moves its line to the front under the new spelling of the key, an unknown key goes
  // to the end, and an empty value takes the line out where it stands. With two lines of one key
  // the last is replaced, and by moving first it becomes the one a lookup finds.
  const TCase cases[] = {
      {"empty key: unchanged, not even trimmed", u" a=1\r\n", u"", u"x", u" a=1\r\n"},
      {"empty text, line break in the value", u"", u"a", u"x\r\ny", u"a=x\x1ey"},
      {"empty text, equals sign in the value", u"", u"a", u"p=q", u"a=p\x1fq"},
      {"empty text, empty value", u"", u"a", u"", u""},
      {"first line's key in another case", u"b=1\r\nc=2", u"B", u"9", u"B=9\r\nc=2"},
      {"accented key in another case", u"\u00c9t\u00e9=1", u"\u00e9T\u00c9", u"2", u"\u00e9T\u00c9=2"},
      {"key only inside another value", u"x=a=1", u"a", u"2", u"x=a=1\r\na=2"},
      {"key only in the middle of a line", u"x=1 b=3", u"b", u"4", u"x=1 b=3\r\nb=4"},
      {"a longer key is another key", u"ab=1", u"a", u"2", u"ab=1\r\na=2"},
      {"append trims the text", u"\r\n a=1 \r\n\r\n", u"b", u"2", u"a=1\r\nb=2"},
      {"absent key, empty value: the text trimmed", u"  a=1\r\n", u"z", u"", u"a=1"},
      {"replacing the only line", u"a=1", u"a", u"2", u"a=2"},
      {"replacing the first line", u"a=1\r\nb=2\r\nc=3", u"a", u"9", u"a=9\r\nb=2\r\nc=3"},
      {"replacing the second of three moves it first", u"a=1\r\nb=2\r\nc=3", u"b", u"9", u"b=9\r\na=1\r\nc=3"},
      {"replacing the last line", u"a=1\r\nb=2", u"b", u"9", u"b=9\r\na=1"},
      {"a later line wins over the first", u"a=1\r\na=2", u"a", u"9", u"a=9\r\na=1"},
      {"removing the second of three keeps the order", u"a=1\r\nb=2\r\nc=3", u"b", u"", u"a=1\r\nc=3"},
      {"removing the first line", u"a=1\r\nb=2\r\nc=3", u"a", u"", u"b=2\r\nc=3"},
      {"removing the last line leaves the line break", u"a=1\r\nb=2", u"b", u"", u"a=1\r\n"},
      {"removing the only line", u"a=1", u"a", u"", u""},
      // Trimming never takes the escapes that end a value.
      {"a neighbour's trailing equals sign survives", u"a=1\r\nb=x\x1f", u"a", u"2", u"a=2\r\nb=x\x1f"},
      {"a trailing line break survives", u"a=1", u"a", u"x\r\n", u"a=x\x1e"},
      {"the line before keeps its escape", u"b=y\x1e\r\na=1", u"a", u"", u"b=y\x1e\r\n"},
      {"the value's own #30 and #31 follow an equals sign", u"", u"a", u"x\x1ey\x1f", u"a=x=\x1ey=\x1f"},
      {"a value of escapes and what they stand for", u"", u"a", u"\x1e\r\n\x1f=", u"a==\x1e\x1e=\x1f\x1f"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Printable(SetKeyValueLine(c.text, c.key, c.value)), Printable(c.expected)) << c.what;
}

// The lookup ignores case and returns the first match. An absent key, an empty key and an empty
// value give the same empty string, so a caller can't tell them apart by the result.
TEST(GetKeyValueLine, ReadsTheFirstMatchingLineDecoded) {
  struct TCase {
    const char* what;
    String text, key, expected;
  };
  // Only an equals sign directly before #30 or #31 is an escape and disappears: x = #30 y = #31
  // reads as x #30 y #31, while x==y= is returned as it stands. The key ends at the first equals
  // sign of the line, so a=1=2 has the value 1=2.
  const TCase cases[] = {
      {"first line", u"a=1\r\nb=2", u"a", u"1"},
      {"last line, other case", u"a=1\r\nb=2", u"B", u"2"},
      {"escapes decoded", u"a=x\x1ey\x1fz", u"a", u"x\r\ny=z"},
      {"first of two lines", u"a=1\r\na=2", u"a", u"1"},
      {"value holding an equals sign", u"a=1=2", u"a", u"1=2"},
      {"the value's own #30 and #31", u"a=x=\x1ey=\x1f", u"a", u"x\x1ey\x1f"},
      {"an equals sign before anything else is itself", u"a=x==y=", u"a", u"x==y="},
      {"inside a value does not count", u"x=a=1", u"a", u""},
      {"line without an equals sign", u"a\r\na=3", u"a", u"3"},
      {"empty value", u"a=\r\nb=2", u"a", u""},
      {"absent", u"a=1", u"c", u""},
      {"empty key", u"=1", u"", u""},
      {"empty text", u"", u"a", u""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Printable(GetKeyValueLine(c.text, c.key)), Printable(c.expected)) << c.what;
}

// What a window saves comes back when it loads, whatever the values hold.
TEST(SetKeyValueLine, ValuesSurviveASaveAndReload) {
  // The last key is Cyrillic: the line editor works on the full character set, and only
  // compression narrows the text to Windows-1252.
  const struct {
    String key, value;
  } entries[] = {
      {u"Note", u"first line\r\nsecond line"}, {u"Formula", u"a=b+c"}, {u"Ends", u"x="},
      {u"Break", u"last\r\n"},                 {u"Plain", u"42"},      {u"\u0417\u043d\u0430\u043a", u"\u00e9\u20ac"},
  };
  String text;
  // Each call takes the text the previous one returned. The keys differ, so every entry is
  // appended, and the text is trimmed again each time without harming the values already in it.
  for (const auto& e : entries) text = SetKeyValueLine(text, e.key, e.value);
  for (const auto& e : entries) EXPECT_EQ(Printable(GetKeyValueLine(text, e.key)), Printable(e.value)) << Printable(e.key);
  // Two line breaks in a row would mean an empty line, left by a value's unescaped break or by a
  // separator added twice.
  EXPECT_EQ(text.find(u"\r\n\r\n"), String::npos) << Printable(text);

  // Keys in another case must hit the existing lines; otherwise a second Formula line would be
  // appended and the lookup below would still find the old b+c.
  text = SetKeyValueLine(text, u"formula", u"d=e");
  text = SetKeyValueLine(text, u"NOTE", u"");
  EXPECT_EQ(GetKeyValueLine(text, u"Formula"), u"d=e");
  EXPECT_EQ(GetKeyValueLine(text, u"Note"), u"");
  // A line "Note=" would also read as empty, so the text itself is searched to see that the line
  // is gone.
  EXPECT_EQ(text.find(u"Note"), String::npos);
  for (const auto& e : entries) {
    if (e.key == u"Note" || e.key == u"Formula") continue;
    EXPECT_EQ(GetKeyValueLine(text, e.key), e.value) << Printable(e.key);
  }
}

// Every value of up to four characters from those that matter to the text form (escapes, what
// they stand for, line-break halves, blanks) comes back as it was set; trimming the text can take
// only blanks and control characters at the very end of the text.
TEST(SetKeyValueLine, EveryValueRoundTrips) {
  // Eight characters and lengths up to four give 1 + 8 + 64 + 512 + 4096 = 4681 values, small
  // enough to try them all.
  const Char alphabet[] = {u'a', u'=', u'\r', u'\n', u'\x1e', u'\x1f', u' ', u'\u00e9'};
  std::vector<String> values{String()};
  for (std::size_t from = 0, length = 1; length <= 4; ++length) {
    // The end is fixed before the inner loop appends, so one round extends just the strings of the
    // previous length. From the empty string come the 8 single characters, and from those the 64
    // pairs.
    const std::size_t to = values.size();
    for (std::size_t i = from; i < to; ++i)
      for (const Char c : alphabet) values.push_back(values[i] + c);
    from = to;
  }
  // What the text's trimming leaves of a value whose line ends the text: a final CR LF stays.
  const auto trimmedAtTheEnd = [](String v) {
    // Works from the end and stops at an escape or a whole CR LF, which is stored as #30 and so
    // not trimmed. "a", blank, LF loses both and becomes "a"; "a" CR LF stays; a value of blanks
    // alone becomes empty.
    while (!v.empty() && !EndsStr(u"\r\n", v) && v.back() <= u' ' && v.back() != u'\x1e' && v.back() != u'\x1f')
      v.pop_back();
    return v;
  };
  for (const String& v : values) {
    SCOPED_TRACE(Printable(v));
    // The encoding is tried by itself first, and a failure ends the test, because each check below
    // builds on it.
    ASSERT_EQ(Printable(DecodeKeyValue(EncodeKeyValue(v))), Printable(v));
    // A CR LF left in the encoded value would split its line in two.
    EXPECT_EQ(EncodeKeyValue(v).find(u"\r\n"), String::npos);
    // Setting an empty value removes the line, so there would be nothing to read back.
    if (v.empty()) continue;
    // Replaced: the line moves first and the others follow it.
    const String replaced = SetKeyValueLine(u"b=1\r\nk=old\r\nc=\x1e", u"K", v);
    // The line was set as K and is read as k, so case is ignored on both sides.
    EXPECT_EQ(Printable(GetKeyValueLine(replaced, u"k")), Printable(v));
    EXPECT_EQ(GetKeyValueLine(replaced, u"b"), u"1");
    // The last line ends in #30, a control character; if trimming took it, this value would come
    // back empty.
    EXPECT_EQ(GetKeyValueLine(replaced, u"c"), u"\r\n");
    // Appended: it ends the text, which the next change trims.
    const String appended = SetKeyValueLine(u"b=1", u"k", v);
    EXPECT_EQ(Printable(GetKeyValueLine(appended, u"k")), Printable(v));
    // Adding z trims the old text before the new line is joined on, so "k=a" with a trailing blank
    // loses the blank here, though the lookup just above still saw it.
    const String next = SetKeyValueLine(appended, u"z", u"2");
    EXPECT_EQ(Printable(GetKeyValueLine(next, u"k")), Printable(trimmedAtTheEnd(v)));
    EXPECT_EQ(GetKeyValueLine(next, u"z"), u"2");
  }
}

// --- Compression -------------------------------------------------------------------------------

TEST(CompressString, EmptyTextGivesEmptyResults) {
  // Empty text is a case of its own: it gives no bytes at all rather than a zlib stream of length
  // zero, and the string functions accept that emptiness on the way back.
  EXPECT_TRUE(CompressStringBytes(u"").empty());
  EXPECT_EQ(CompressString(u""), u"");
  EXPECT_TRUE(DecompressStringBytes(u"").empty());
  EXPECT_EQ(DecompressString(u""), u"");
}

// The stored form: zlib's own level-1 output over the Windows-1252 bytes of the text.
TEST(CompressString, WritesTheStoredByteForm) {
  const String text = u"Caf\u00e9=\u20ac 5\x1e\x1f";
  // The accented letter is byte E9 and the euro sign byte 80; both are one byte here, and the
  // escapes #30 and #31 keep their codes.
  const std::string cp1252 = "Caf\xe9=\x80 5\x1e\x1f";
  ASSERT_EQ(ToCp1252(text), cp1252);

  // compressBound gives the largest size the output can have. compress2 writes the real length
  // back into size, so the buffer is cut to it afterwards; without that the comparison would
  // include unused bytes.
  uLongf size = compressBound(uLong(cp1252.size()));
  TBytes expected(size);
  ASSERT_EQ(compress2(expected.data(), &size, reinterpret_cast<const Bytef*>(cp1252.data()), uLong(cp1252.size()),
                      Z_BEST_SPEED),
            Z_OK);
  expected.resize(size);

  const TBytes bytes = CompressStringBytes(text);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes[0], 0x78);  // deflate, 32 KiB window
  EXPECT_EQ(bytes[1], 0x01);  // fastest level
  EXPECT_EQ(CompressString(text), FromCp1252(AsChars(expected)));
  // This variant stops at the Windows-1252 bytes and does not turn them into characters.
  EXPECT_EQ(DecompressStringBytes(CompressString(text)), TBytes(cp1252.begin(), cp1252.end()));
}

TEST(CompressString, EveryByteValueSurvivesTheRoundTrip) {
  const String text = AllCp1252Characters(3);
  const String compressed = CompressString(text);
  // The compressed string carries its bytes one character each, control characters and #0 too.
  const std::string bytes = ToCp1252(compressed);
  // Works because the conversion maps all 256 byte values to characters and back without loss,
  // including those with no printable character. If two shared a character, compressed data would
  // be damaged when kept as a string.
  EXPECT_EQ(TBytes(bytes.begin(), bytes.end()), CompressStringBytes(text));
  EXPECT_EQ(DecompressString(compressed), text);
}

TEST(CompressString, CharactersOutsideWindows1252BecomeQuestionMarks) {
  // The Greek letter has no Windows-1252 byte and is replaced while compressing, without an error,
  // so it can't be recovered later.
  EXPECT_EQ(DecompressString(CompressString(u"\u03a9=\u20ac")), u"?=\u20ac");
}

// Far beyond the first guess of the output size, so the buffer grows many times.
TEST(CompressString, LargeTextsRoundTrip) {
  String text;
  // The numbers and the run of x vary from line to line, so the text is repetitive but not
  // constant: for i = 100 the line is Key3= followed by nine x.
  for (int i = 0; text.size() < (3u << 20); ++i) text += u"Key" + IntToStr(i % 97) + u"=" + StringOfChar(u'x', i % 13) + u"\r\n";
  const String compressed = CompressString(text);
  EXPECT_LT(compressed.size() * 5, text.size());
  EXPECT_EQ(DecompressString(compressed), text);
}

TEST(DecompressString, CorruptInputRaisesTheDecompressionError) {
  const TBytes good = CompressStringBytes(u"a=1\r\nb=2\r\nc=3");
  // Copies the good stream on each call, so one case's damage does not carry into the next.
  auto changed = [&](std::size_t index, std::uint8_t value) {
    TBytes bytes = good;
    bytes[index] = value;
    return bytes;
  };
  // The first two bytes of a zlib stream, read as one number, must divide by 31: 0x7801 is 31
  // times 991, and 0x7802 fails. The last four bytes are the check value over the unpacked data,
  // so flipping one bit there is noticed after everything has been unpacked. Cutting five bytes
  // removes the check value and the last byte of packed data.
  const struct {
    const char* what;
    TBytes bytes;
  } cases[] = {
      {"not zlib at all", TBytes{'h', 'e', 'l', 'l', 'o'}},
      {"header check fails", changed(1, 0x02)},
      {"wrong check value", changed(good.size() - 1, std::uint8_t(good.back() ^ 0x01))},
      {"cut short", TBytes(good.begin(), good.end() - 5)},
      {"header only", TBytes(good.begin(), good.begin() + 2)},
      {"invalid block type", TBytes{0x78, 0x01, 0x07, 0x00}},
      {"needs a preset dictionary", TBytes{0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}},
  };
  for (const auto& c : cases) {
    const String text = FromCp1252(AsChars(c.bytes));
    // Caught by hand so the message can be examined; an exception of another type leaves the test
    // and fails it.
    try {
      DecompressString(text);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EZDecompressionError& e) {
      // rfind from position 0 can match only at the start, so this checks a prefix. What follows
      // it may differ from case to case.
      EXPECT_EQ(e.Message().rfind(u"Invalid compressed data: ", 0), 0u) << c.what << ": " << e.what();
    }
  }
  // Unlike the string functions, the byte function takes empty input as a broken stream and
  // raises.
  EXPECT_THROW(ZDecompressBytes(TBytes()), EZDecompressionError);
}

TEST(DecompressString, BytesAfterTheStreamAreIgnored) {
  TBytes bytes = CompressStringBytes(u"a=1");
  // The stream marks its own end, and what follows is neither unpacked nor reported.
  bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});
  EXPECT_EQ(DecompressString(FromCp1252(AsChars(bytes))), u"a=1");
}

TEST_F(DecompressionLimit, ABombBeyondTheLimitRaisesAClearError) {
  EXPECT_EQ(ZDecompressionLimit.load(), std::size_t(64) << 20);
  // Four megabytes of zeros in a few kilobytes.
  const TBytes bomb = ZCompressBytes(std::string(4u << 20, '\0'), zcMax);
  // Guards the test's premise: the input must be tiny beside its 4 MiB of output, so a limit on
  // input size would not catch it.
  ASSERT_LT(bomb.size(), 8192u);

  // 1 shifted by 20 is 1048576, the number the message must name.
  ZDecompressionLimit = 1u << 20;
  try {
    ZDecompressBytes(bomb);
    FAIL() << "no error";
  } catch (const EZDecompressionError& e) {
    EXPECT_EQ(e.Message(), u"Decompressed data exceeds the limit of 1048576 bytes");
  }
  EXPECT_THROW(DecompressString(FromCp1252(AsChars(bomb))), EZDecompressionError);

  // The same bytes unpack once the limit is 8 MiB, so the limit is read at each call and a refusal
  // leaves nothing behind.
  ZDecompressionLimit = std::size_t(8) << 20;
  EXPECT_EQ(ZDecompressBytes(bomb).size(), 4u << 20);
}

// The limit counts unpacked bytes and is inclusive: 1000 letters pass at 1000 and fail at 999.
TEST_F(DecompressionLimit, TheLimitItselfIsAllowed) {
  const String text = StringOfChar(u'z', 1000);
  const String compressed = CompressString(text);
  ZDecompressionLimit = 1000;
  EXPECT_EQ(DecompressString(compressed), text);
  ZDecompressionLimit = 999;
  EXPECT_THROW(DecompressString(compressed), EZDecompressionError);
  // Zero does not mean unlimited. It lets through just a stream that unpacks to nothing, which
  // ZCompressBytes makes even from empty input.
  ZDecompressionLimit = 0;
  EXPECT_EQ(ZDecompressBytes(ZCompressBytes(std::string())), TBytes());
  EXPECT_THROW(DecompressString(compressed), EZDecompressionError);
}
