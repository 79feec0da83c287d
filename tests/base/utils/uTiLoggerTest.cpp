/*
 * Checks a tagged, levelled logger from its parts up to the whole: level names, the tag masks kept
 * per level, the tag registry and the rendering of one message are tested directly, without a
 * worker. The logger tests then follow a message from the calling thread, where it is filtered and
 * copied into a queue, to the worker that builds the line and hands it to the outputs in the order
 * they were added. Because outputs run on that worker, a test has to wait on an output before it
 * reads what was recorded. The last tests store levels under tag names and read them back.
 */
#include "base/utils/uTiLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "base/utils/uTiStringListKVStore.h"
#include "tests/base/utils/LoggerTestSupport.h"
#include "tests/support/HeapPeak.h"

using namespace loggertest;

namespace {

// One bit per tag id, so the 64 ids 0 to 63 fill the whole word.
constexpr std::uint64_t kAllTags = ~std::uint64_t(0);
// A fixed time makes whole lines comparable. The 10 at the end is milliseconds and comes out
// padded, as "09.010".
const TDateTime kPinnedTime = EncodeDateTime(2024, 3, 5, 7, 8, 9, 10);

TiOption<TiLogLevel> Some(TiLogLevel l) { return TiOption<TiLogLevel>::Some(l); }
const TiOption<TiLogLevel> kNone = TiOption<TiLogLevel>::None();

// Builds a message by hand, without logger or queue, for the tests that call ToString directly.
// Arguments are appended at ArgCount with no bound check, so a caller must not pass more than
// FormatArgs holds, which is eight.
TiLogMessage Message(TiLogLevel level, std::uint64_t tags, const String& format,
                     std::initializer_list<TVarRec> args = {}) {
  TiLogMessage m;
  m.FormatStr = format;
  for (const TVarRec& a : args) m.FormatArgs[size_t(m.ArgCount++)] = a;
  m.Time = kPinnedTime;
  m.Level = level;
  m.Tags = tags;
  return m;
}

// Restores the process settings a test changes.
class TSettingsGuard {
 public:
  // Runs on every way out of the test, a fatal assertion included, so changed separators can't
  // leak into later tests.
  ~TSettingsGuard() { FormatSettings = fSaved; }

 private:
  // The copy is taken when the guard is constructed, so the guard has to be declared before the
  // first change to FormatSettings.
  TFormatSettings fSaved = FormatSettings;
};

}  // namespace

// --- Levels --------------------------------------------------------------------------------------

TEST(TiLogLevel, NamesInLinesAndSettings) {
  // A level has two spellings: the text used in a line, at most five characters ("WARN"), and the
  // name used in settings ("Warning"). Value 5 is one past Fatal; it still gets a text for the
  // line but an empty name.
  struct Case {
    TiLogLevel level;
    const char16_t* text;
    const char16_t* name;
  } cases[] = {
      {TiLogLevel::Debug, u"DEBUG", u"Debug"},   {TiLogLevel::Info, u"INFO", u"Info"},
      {TiLogLevel::Warning, u"WARN", u"Warning"}, {TiLogLevel::Error, u"ERROR", u"Error"},
      {TiLogLevel::Fatal, u"FATAL", u"Fatal"},   {TiLogLevel(5), u"UNKNO", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogLevelText(c.level), c.text);
    EXPECT_EQ(LogLevelName(c.level), c.name);
  }
}

TEST(TiLogLevel, FromNameIgnoresCaseAndRejectsOthers) {
  // "WARN" is the text of a line and not a name, so it is refused, and so is "None", which stands
  // for no level at all. The " Info" row shows that blanks are not trimmed.
  struct Case {
    const char16_t* name;
    bool found;
    TiLogLevel level;
  } cases[] = {
      {u"Debug", true, TiLogLevel::Debug}, {u"warning", true, TiLogLevel::Warning},
      {u"FATAL", true, TiLogLevel::Fatal}, {u"WARN", false, {}},
      {u"None", false, {}},                {u"", false, {}},
      {u" Info", false, {}},
  };
  for (const Case& c : cases) {
    // Preset to a real level, so that the second check notices a failed lookup that overwrites its
    // output parameter.
    TiLogLevel level = TiLogLevel::Info;
    EXPECT_EQ(TryLogLevelFromName(c.name, level), c.found) << ToUtf8(c.name);
    EXPECT_EQ(level, c.found ? c.level : TiLogLevel::Info) << ToUtf8(c.name);
  }
}

// --- Output levels -------------------------------------------------------------------------------

TEST(TiLoggerOutputLevels, Operations) {
  using L = TiLoggerOutputLevels;
  using Levels = std::array<std::uint64_t, LogLevelCount>;
  // Each change is applied to a fresh object, and the resulting masks are compared level by level.
  // Enabling works from the given level upward and disabling from it downward, which keeps a rule:
  // a tag enabled at one level is enabled at the more severe ones too.
  struct Case {
    const char* name;
    std::function<void(L&)> change;
    Levels expected;  // Debug, Info, Warning, Error, Fatal
  } cases[] = {
      {"default", [](L& l) { l = L::Default(); }, {0, 0, kAllTags, kAllTags, kAllTags}},
      {"enable from Info upward", [](L& l) { l.Enable(TiLogLevel::Info, 0b101); },
       {0, 0b101, 0b101, 0b101, 0b101}},
      {"disable from Error downward",
       [](L& l) {
         // Tags 0 and 1 are on everywhere at first. Disabling tag 0 at Error clears bit 0 from
         // Debug through Error, giving 0b10 there, while Fatal keeps 0b11.
         l.Enable(TiLogLevel::Debug, 0b11);
         l.Disable(TiLogLevel::Error, 0b01);
       },
       {0b10, 0b10, 0b10, 0b10, 0b11}},
      {"set level keeps other tags",
       [](L& l) {
         // Tag 2 has mask 4. Raising it from Warning to Error takes that bit out of the Warning
         // mask and leaves the other 63 tags as they were.
         l = L::Default();
         l.SetLevel(2, Some(TiLogLevel::Error));
       },
       {0, 0, kAllTags & ~std::uint64_t(4), kAllTags, kAllTags}},
      {"set level lower",
       [](L& l) { l.SetLevel(63, Some(TiLogLevel::Debug)); },
       {LogTagMask(63), LogTagMask(63), LogTagMask(63), LogTagMask(63), LogTagMask(63)}},
      {"set level none clears every level",
       [](L& l) {
         // Tag 0 is bit 0, so a full mask without it is kAllTags - 1. Debug and Info were empty by
         // default and stay so.
         l = L::Default();
         l.SetLevel(0, kNone);
       },
       {0, 0, kAllTags - 1, kAllTags - 1, kAllTags - 1}},
      {"union",
       [](L& l) {
         // Masks are joined level by level: Fatal has 1 from the first object and 2 from the
         // other, which makes 3, while Info through Error receive just the 2.
         l.Enable(TiLogLevel::Fatal, 1);
         L other;
         other.Enable(TiLogLevel::Info, 2);
         l.UnionInPlace(other);
       },
       {0, 2, 2, 2, 3}},
  };
  for (const Case& c : cases) {
    L levels;
    c.change(levels);
    EXPECT_EQ(levels.Levels, c.expected) << c.name;
  }
}

TEST(TiLoggerOutputLevels, QueriesOfOneTag) {
  // Gives three tags in different states: tag 0 keeps the default Warning, tag 1 is lowered to
  // Info and tag 2 is switched off.
  TiLoggerOutputLevels levels = TiLoggerOutputLevels::Default();
  levels.SetLevel(1, Some(TiLogLevel::Info));
  levels.SetLevel(2, kNone);
  EXPECT_EQ(levels.GetLevel(0), Some(TiLogLevel::Warning));
  EXPECT_EQ(levels.GetLevel(1), Some(TiLogLevel::Info));
  EXPECT_EQ(levels.GetLevel(2), kNone);
  EXPECT_TRUE(levels.IsEnabled(TiLogLevel::Info, 0b110));   // tag 1 is enough
  // Mask 0b101 names tags 0 and 2. Tag 0 starts at Warning and tag 2 is off, so neither lets an
  // Info message through.
  EXPECT_FALSE(levels.IsEnabled(TiLogLevel::Info, 0b101));
  EXPECT_FALSE(levels.IsEnabled(TiLogLevel::Fatal, 0b100));
  EXPECT_FALSE(levels.IsEnabled(TiLogLevel::Fatal, 0));     // no tag matches nothing
  EXPECT_FALSE(levels.IsEnabled(TiLogLevel(5), kAllTags));  // not a level
}

// --- Tag registry ----------------------------------------------------------------------------------

class TiLogTagTest : public TLoggerUnitTest {
 protected:
  // The registry only grows; later tests start from the start-up tags again.
  void TearDown() override { uTiLogger_Initialize(); }
};

TEST_F(TiLogTagTest, StartUpTagsInOrder) {
  // The order matters as well as the names, since the position in this list is the tag's id and
  // its bit in a mask.
  EXPECT_EQ(TiLogTag::RegisteredTags(),
            (std::vector<String>{u"Network", u"Query", u"Form", u"UserInput", u"A11y", u"Exception"}));
  const TiLogTagID ids[] = {LogTagNetwork, LogTagQuery, LogTagForm, LogTagUserInput, LogTagA11y,
                            LogTagException};
  const std::uint64_t masks[] = {LogMaskNetwork, LogMaskQuery, LogMaskForm, LogMaskUserInput,
                                 LogMaskA11y, LogMaskException};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ids[i], i);
    EXPECT_EQ(masks[i], std::uint64_t(1) << i);
  }
}

// Six tags exist at start-up, so the first free id is 6 and the last is 63. The registry is shared
// by the process, which is why the fixture resets it after a test that fills it.
TEST_F(TiLogTagTest, SixtyFourTagsAtMost) {
  EXPECT_EQ(TiLogTag::RegisterTag(u"Autotracking"), 6);
  EXPECT_EQ(TiLogTag::RegisterTag(u"Autotracking"), 7);  // a second registration, a second id
  // Fills ids 8 to 63, leaving no bit of the 64-bit mask free.
  for (int i = 8; i < 64; ++i) EXPECT_EQ(TiLogTag::RegisterTag(u"T" + IntToStr(i)), i);
  try {
    TiLogTag::RegisterTag(u"One too many");
    FAIL() << "no exception";
  } catch (const EiLoggerException& e) {
    // The number in the text is the highest id, 63, and not the count of 64.
    EXPECT_EQ(e.Message(), u"Maximum log tag count reached (63)");
  }
  // The refused registration must leave nothing behind: there are still 64 names, and each id
  // still indexes its own name.
  const std::vector<String> names = TiLogTag::RegisteredTags();
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names[7], u"Autotracking");
  EXPECT_EQ(names[63], u"T63");
}

// --- Line format -----------------------------------------------------------------------------------

namespace {
class TiLogMessageTest : public TLoggerUnitTest {};
}  // namespace

TEST_F(TiLogMessageTest, LineFormat) {
  // Long enough to show that a string argument is neither cut nor limited by a small buffer.
  const String big(300, u'x');
  // Two rules lie behind the less obvious rows. Line breaks are indented after formatting, so a CR
  // LF from an argument, or in an error text, gets the same four spaces as one in the format,
  // while a lone CR or LF is left alone. When formatting fails, the error text takes the place of
  // the message, and the format is added after "in" unless the error already contains it: "%d and
  // %d" is added, but "100% done" is quoted by the error itself.
  struct Case {
    const char* name;
    TiLogMessage message;
    String expected;
  } cases[] = {
      {"level and tags", Message(TiLogLevel::Info, LogMaskForm | LogMaskUserInput, u"Opened %s", {u"Main"}),
       u"2024-03-05 07:08:09.010 [INFO:Form,UserInput] Opened Main"},
      {"tags in id order", Message(TiLogLevel::Debug, LogMaskException | LogMaskNetwork, u"x"),
       u"2024-03-05 07:08:09.010 [DEBUG:Network,Exception] x"},
      {"warning", Message(TiLogLevel::Warning, LogMaskQuery, u"%d rows", {3}),
       u"2024-03-05 07:08:09.010 [WARN:Query] 3 rows"},
      {"error", Message(TiLogLevel::Error, LogMaskA11y, u"e"), u"2024-03-05 07:08:09.010 [ERROR:A11y] e"},
      {"fatal", Message(TiLogLevel::Fatal, LogMaskA11y, u"f"), u"2024-03-05 07:08:09.010 [FATAL:A11y] f"},
      {"unknown level", Message(TiLogLevel(9), LogMaskA11y, u"u"),
       u"2024-03-05 07:08:09.010 [UNKNO:A11y] u"},
      {"unregistered tag bit", Message(TiLogLevel::Info, LogTagMask(40) | LogMaskNetwork, u"t"),
       u"2024-03-05 07:08:09.010 [INFO:Network,?] t"},
      {"no tags", Message(TiLogLevel::Info, 0, u"t"), u"2024-03-05 07:08:09.010 [INFO:] t"},
      {"continuation lines", Message(TiLogLevel::Info, LogMaskForm, u"a\r\nb\r\nc"),
       u"2024-03-05 07:08:09.010 [INFO:Form] a\r\n    b\r\n    c"},
      {"line break from an argument", Message(TiLogLevel::Info, LogMaskForm, u"<%s>", {u"1\r\n2"}),
       u"2024-03-05 07:08:09.010 [INFO:Form] <1\r\n    2>"},
      {"lone line feed stays", Message(TiLogLevel::Info, LogMaskForm, u"a\nb\rc"),
       u"2024-03-05 07:08:09.010 [INFO:Form] a\nb\rc"},
      {"percent sign", Message(TiLogLevel::Info, LogMaskForm, u"100%%"),
       u"2024-03-05 07:08:09.010 [INFO:Form] 100%"},
      {"long string argument", Message(TiLogLevel::Info, LogMaskForm, u"%s", {big}),
       u"2024-03-05 07:08:09.010 [INFO:Form] " + big},
      {"fewer arguments than asked", Message(TiLogLevel::Info, LogMaskForm, u"%d and %d", {1}),
       u"2024-03-05 07:08:09.010 [INFO:Form] Log formatting exception 'EConvertError': "
       u"No argument for format '%d' in \"%d and %d\""},
      // The text of a message with a stray percent sign is kept in the line.
      {"stray percent sign, no arguments", Message(TiLogLevel::Info, LogMaskForm, u"Saved 3 of %d files"),
       u"2024-03-05 07:08:09.010 [INFO:Form] Log formatting exception 'EConvertError': "
       u"No argument for format '%d' in \"Saved 3 of %d files\""},
      {"stray percent sign quoted by the error", Message(TiLogLevel::Info, LogMaskForm, u"100% done"),
       u"2024-03-05 07:08:09.010 [INFO:Form] Log formatting exception 'EConvertError': "
       u"Format '100% done' invalid or incompatible with argument"},
      {"kept text continues on the next line", Message(TiLogLevel::Info, LogMaskForm, u"a %d\r\nb"),
       u"2024-03-05 07:08:09.010 [INFO:Form] Log formatting exception 'EConvertError': "
       u"No argument for format '%d' in \"a %d\r\n    b\""},
      {"no argument at all", Message(TiLogLevel::Warning, LogMaskForm, u"%d"),
       u"2024-03-05 07:08:09.010 [WARN:Form] Log formatting exception 'EConvertError': "
       u"No argument for format '%d'"},
      {"wrong kind", Message(TiLogLevel::Error, LogMaskForm, u"%d", {u"s"}),
       u"2024-03-05 07:08:09.010 [ERROR:Form] Log formatting exception 'EConvertError': "
       u"Format '%d' invalid or incompatible with argument"},
  };
  // The six start-up names are what ToString looks tags up in. Bit 40 has no entry there and is
  // printed as "?".
  const std::vector<String> names = TiLogTag::RegisteredTags();
  for (const Case& c : cases) EXPECT_EQ(c.message.ToString(names), c.expected) << c.name;
}

TEST_F(TiLogMessageTest, TextTakesTheProcessSettingsAndTheTimeItsSeparator) {
  // Has to come before the assignments below, since it saves the settings it finds here.
  TSettingsGuard restore;
  // Three separators are changed, but the date must keep its hyphens. The time follows the setting
  // and becomes 07.08.09, and the argument 1.5 is written as 1,5.
  FormatSettings.TimeSeparator = u'.';
  FormatSettings.DateSeparator = u'.';
  FormatSettings.DecimalSeparator = u',';
  const TiLogMessage m = Message(TiLogLevel::Info, LogMaskQuery, u"%.1f", {1.5});
  EXPECT_EQ(m.ToString(TiLogTag::RegisteredTags()), u"2024-03-05 07.08.09.010 [INFO:Query] 1,5");
}

// --- The logger ------------------------------------------------------------------------------------

namespace {

// A logger with one recording output, enabled for every tag at every level.
class LoggerTest : public TLoggerUnitTest {
 protected:
  // A new output starts at Warning, so it is opened down to Debug here; otherwise the Debug and
  // Info messages of the tests would be dropped.
  void SetUp() override {
    fOutput = New<TCapturingOutput>();
    fHandle = fLogger.AddOutput(fOutput);
    fLogger.SetEnabled(fHandle, TiLogLevel::Debug, kAllTags, true);
  }
  // Logs a marker and waits until the worker has passed it: everything before it was handled.
  std::vector<String> TextsAfterMarker() {
    // Fatal with all tags gets through as long as the output has at least one tag enabled at
    // Fatal. A test that switches off everything has to wait in some other way.
    fLogger.Fatal(kAllTags, u"marker");
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
    // bracket in the ending ties the match to a message that is exactly "marker".
    EXPECT_TRUE(fOutput->WaitForLastLineEnding(u"] marker"));
    std::vector<String> texts = fOutput->Texts();
    EXPECT_EQ(texts.back(), u"marker");
    // The marker is removed, so a test compares just the messages it logged itself.
    texts.pop_back();
    return texts;
  }

  // Declared first and so destroyed last. The logger holds a reference of its own to the output,
  // which therefore outlives fOutput for as long as the worker may write to it.
  TiLogger fLogger;
  IPtr<TCapturingOutput> fOutput;
  TiLoggerOutputHandle fHandle = 0;
};

}  // namespace

TEST_F(LoggerTest, LineThroughTheWorker) {
  // Pins the clock for the two calls that follow, so that complete lines can be compared.
  SetNowOverride([] { return kPinnedTime; });
  fLogger.Warning(LogMaskQuery, u"Loaded %d of %s", {7, u"rows"});
  fLogger.Info(LogMaskForm | LogMaskUserInput, u"Key");
  // The clock is released before the wait. The pinned time in both lines thus depends on the time
  // being taken in the logging call and not later, when the worker builds the line.
  SetNowOverride({});
  ASSERT_TRUE(fOutput->WaitForCount(2));
  const std::vector<TCaptured> items = fOutput->Items();
  EXPECT_EQ(items[0].Line, u"2024-03-05 07:08:09.010 [WARN:Query] Loaded 7 of rows");
  EXPECT_EQ(items[0].Level, TiLogLevel::Warning);
  EXPECT_EQ(items[0].Tags, LogMaskQuery);
  EXPECT_EQ(items[1].Line, u"2024-03-05 07:08:09.010 [INFO:Form,UserInput] Key");
}

// A message logged without arguments is still run through the formatter, so a literal percent sign
// has to be doubled and a lone "%d" ends as a formatting error in the line. The table goes through
// the five level methods and Log.
TEST_F(LoggerTest, PlainMessagesAreFormats) {
  struct Case {
    std::function<void(TiLogger&, const String&)> log;
    const char16_t* level;
  } cases[] = {
      {[](TiLogger& l, const String& m) { l.Debug(LogMaskForm, m); }, u"DEBUG"},
      {[](TiLogger& l, const String& m) { l.Info(LogMaskForm, m); }, u"INFO"},
      {[](TiLogger& l, const String& m) { l.Warning(LogMaskForm, m); }, u"WARN"},
      {[](TiLogger& l, const String& m) { l.Error(LogMaskForm, m); }, u"ERROR"},
      {[](TiLogger& l, const String& m) { l.Fatal(LogMaskForm, m); }, u"FATAL"},
      {[](TiLogger& l, const String& m) { l.Log(TiLogLevel::Info, LogMaskForm, m); }, u"INFO"},
  };
  for (const Case& c : cases) {
    c.log(fLogger, u"50%% done");
    c.log(fLogger, u"%d");
  }
  ASSERT_TRUE(fOutput->WaitForCount(2 * std::size(cases)));
  const std::vector<String> all = fOutput->Lines();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const String tag = String(u"[") + cases[i].level + u":Form] ";
    // Searched for and not compared whole, because the clock isn't pinned here and the start of
    // the line varies.
    EXPECT_NE(all[2 * i].find(tag + u"50% done"), String::npos) << ToUtf8(all[2 * i]);
    EXPECT_NE(all[2 * i + 1].find(tag + u"Log formatting exception 'EConvertError': "
                                        u"No argument for format '%d'"),
              String::npos)
        << ToUtf8(all[2 * i + 1]);
  }
}

TEST_F(LoggerTest, ArgumentKindsReachTheFormatter) {
  int anchor = 0;
  const Currency price = Currency::FromRaw(123450);  // 12.345
  // Each row sends one kind of argument through the queue and compares the formatted result. 1 <<
  // 40 needs more than 32 bits, so it would show a 64-bit integer being cut on the way.
  struct Case {
    const char16_t* format;
    TVarRec arg;
    String expected;
  } cases[] = {
      {u"%d", TVarRec(-42), u"-42"},
      {u"%d", TVarRec(std::int64_t(1) << 40), u"1099511627776"},
      {u"%s", TVarRec('A'), u"A"},
      {u"%s", TVarRec(u'\u00E9'), u"\u00E9"},
      {u"%.2f", TVarRec(1.5), u"1.50"},
      {u"%.3f", TVarRec(price), u"12.345"},
      {u"%s", TVarRec(String(u"text")), u"text"},
      {u"%p", TVarRec(static_cast<const void*>(&anchor)),
       IntToHex(std::uint64_t(reinterpret_cast<std::uintptr_t>(&anchor)), 16)},
  };
  for (const Case& c : cases) fLogger.Info(LogMaskQuery, c.format, {c.arg});
  // Boolean and class arguments are accepted for the formatter to judge.
  TVarRec klass(static_cast<const void*>(&anchor));
  // The record is built as a pointer and then relabelled, which gives a class argument without
  // needing a class reference.
  klass.VType = vtClass;
  EXPECT_NO_THROW(fLogger.Info(LogMaskQuery, u"%d", {true, klass}));
  const std::vector<String> texts = TextsAfterMarker();
  // The extra message is the one with the boolean and class arguments. It must arrive, but its
  // text is not checked.
  ASSERT_EQ(texts.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(texts[i], cases[i].expected) << i;
}

// The worker may format a message long after the call has returned, so the queue must own the
// characters and not point into the caller's string.
TEST_F(LoggerTest, StringArgumentsAreCopies) {
  auto text = std::make_unique<String>(200, u'a');
  fLogger.Info(LogMaskQuery, u"%s|%s", {*text, String(u"temporary")});
  // Overwritten first and then freed: a queue that kept a pointer would show the letter b or read
  // released memory.
  text->assign(200, u'b');
  text.reset();
  EXPECT_EQ(TextsAfterMarker(), std::vector<String>{String(200, u'a') + u"|temporary"});
}

TEST_F(LoggerTest, MessagesOfEverySizeShareThePlacesOfTheQueue) {
  // A "%s" message fits in its place up to 93 units of text and goes to the place's spill buffer
  // beyond; the spill keeps up to 1024 bytes and lets a longer one go. Three rounds over more
  // messages than the queue holds put each size in places that held every other before.
  const size_t lengths[] = {0, 1, 7, 8, 92, 93, 94, 95, 300, 511, 512, 600, 5000, 2, 93, 94, 1};
  std::vector<String> expected;
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < std::size(lengths); ++i) {
      // The offset of 5 per round moves each size to another position: at i = 0 the three rounds
      // use lengths 0, 93 and 512. Every i has its own letter, so text left over from an earlier
      // message would be seen.
      const String text(lengths[(i + size_t(round) * 5) % std::size(lengths)], Char(u'a' + i));
      fLogger.Info(LogMaskQuery, u"%s", {text});
      // With the format as the long part, the spill is exercised by format text as well as by
      // argument text. Each step logs two messages, which makes 102 over the three rounds.
      expected.push_back(text);
      // A format of its own length beside a number, in the place after it.
      fLogger.Info(LogMaskQuery, String(u"%d ") + text, {int(i)});
      expected.push_back(IntToStr(int(i)) + u" " + text);
    }
  EXPECT_EQ(TextsAfterMarker(), expected);
}

TEST_F(LoggerTest, OutputsSeeTheStoredArgumentsAndZerosBeyondThem) {
  // A copy of what Write was given, since the message belongs to the worker and is filled again
  // for the next entry.
  struct TRecord {
    String format;
    int count;
    std::vector<TVarType> kinds;
    std::vector<String> texts;
    std::vector<int> integers;
  };
  struct TRecorder : TInterfacedObject, IiLoggerOutput {
    void Write(const TiLogMessage& m, const String&) override {
      TRecord r{m.FormatStr, m.ArgCount, {}, {}, {}};
      // Goes over all eight slots and not just the first ArgCount, because the unused ones are
      // what this test is about.
      for (const TVarRec& a : m.FormatArgs) {
        r.kinds.push_back(a.VType);
        r.texts.push_back(a.VUnicodeString);
        // -1 marks a slot of another kind, so it can't be mistaken for an unused integer slot
        // holding 0.
        r.integers.push_back(a.VType == vtInteger ? a.VInteger : -1);
      }
      std::lock_guard<std::mutex> guard(lock);
      records.push_back(r);
    }
    // Guards records, which the worker appends to and the test thread reads.
    std::mutex lock;
    std::vector<TRecord> records;
  };
  auto recorder = New<TRecorder>();
  fLogger.AddOutput(recorder);
  // At 300 units it is too long for the message's own place, so the second argument is stored in
  // the spill buffer between two short ones.
  const String long_(300, u'x');
  fLogger.Warning(LogMaskQuery, u"%s %s %s %d", {u"one", long_, String(u"three"), 4});
  fLogger.Warning(LogMaskQuery, u"%d", {5});
  TextsAfterMarker();
  std::lock_guard<std::mutex> guard(recorder->lock);
  ASSERT_EQ(recorder->records.size(), 3u);  // with the marker
  const TRecord& first = recorder->records[0];
  EXPECT_EQ(first.format, u"%s %s %s %d");
  EXPECT_EQ(first.count, 4);
  // Slots past the fourth argument read as integers with value 0 and an empty string, which is the
  // state of an unused slot.
  EXPECT_EQ(first.kinds, (std::vector<TVarType>{vtUnicodeString, vtUnicodeString, vtUnicodeString, vtInteger,
                                                vtInteger, vtInteger, vtInteger, vtInteger}));
  EXPECT_EQ(first.texts, (std::vector<String>{u"one", long_, u"three", u"", u"", u"", u"", u""}));
  EXPECT_EQ(first.integers, (std::vector<int>{-1, -1, -1, 4, 0, 0, 0, 0}));
  // The worker's message is used again: nothing of the first is left in the second.
  const TRecord& second = recorder->records[1];
  EXPECT_EQ(second.format, u"%d");
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(second.kinds, std::vector<TVarType>(8, vtInteger));
  EXPECT_EQ(second.texts, std::vector<String>(8));
  EXPECT_EQ(second.integers, (std::vector<int>{5, 0, 0, 0, 0, 0, 0, 0}));
}

namespace {
class LoggerHeapTest : public TLoggerUnitTest {};
}  // namespace

TEST_F(LoggerHeapTest, AMessageThatFitsItsPlaceAllocatesNothingOnEitherSide) {
  // Without the allocation counter the zero below would prove nothing, so the test is skipped and
  // not passed.
  if (!THeapPeak::Available()) GTEST_SKIP() << "counts through AddressSanitizer's allocator";
  // Counts lines without storing them, so that the count is the logger's own.
  struct TCounter : TInterfacedObject, IiLoggerOutput {
    void Write(const TiLogMessage&, const String& line) override {
      // Stored before the atomic increment, which publishes it: a thread that has seen the new
      // count can read last without a lock.
      last = line.size();
      lines.fetch_add(1);
      lines.notify_all();
    }
    size_t last = 0;
    std::atomic<int> lines{0};
  };
  {
    auto counter = New<TCounter>();
    TiLogger logger;
    logger.AddOutput(counter);
    const String table = u"customers";  // longer than a string keeps in itself
    // Logs a batch and returns once the output has counted all of it. The target is taken from the
    // current count, which is settled because the previous batch was waited for in full.
    const auto logAndWait = [&](int count) {
      const int until = counter->lines.load() + count;
      for (int row = 0; row < count; ++row) logger.Warning(LogMaskQuery, u"Row %d of %s", {row, table});
      // wait returns once the count differs from the value seen, or at once if it has already
      // moved on, so no wake-up is lost. Any line changes the count, hence the loop until the
      // target is reached.
      for (int seen = counter->lines.load(); seen < until; seen = counter->lines.load()) counter->lines.wait(seen);
    };
    // Every place and the worker's own strings have held such messages, the longest included.
    logAndWait(1000);
    // Created after the warm-up, so that the buffers which grew during the first thousand messages
    // are not counted.
    THeapPeak heap;
    logAndWait(1000);
    EXPECT_EQ(heap.Allocations(), 0u);
    // The clock runs freely here, but the date and time have a fixed width, so the length can be
    // compared with that of a line with another time. Row 999 is the last of a batch counted from
    // 0.
    EXPECT_EQ(counter->last, String(u"2024-03-05 07:08:09.010 [WARN:Query] Row 999 of customers").size());
  }
}

TEST_F(LoggerTest, ArgumentLimits) {
  // Eight arguments are the most.
  fLogger.Info(LogMaskQuery, u"%d%d%d%d%d%d%d%d", {1, 2, 3, 4, 5, 6, 7, 8});
  try {
    // The refusal is thrown to the caller from the logging call itself, and the message is not
    // queued.
    fLogger.Info(LogMaskQuery, u"%d", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    FAIL() << "no exception";
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Log argument count of 9 exceeded maximum of 8");
  }
  const TVarType unsupported[] = {vtString, vtPChar, vtObject, vtPWideChar,
                                  vtAnsiString, vtVariant, vtInterface, vtWideString};
  for (TVarType kind : unsupported) {
    // Starts as a valid integer and has its kind replaced, so the kind alone is what gets refused.
    TVarRec arg(0);
    arg.VType = kind;
    try {
      // The bad argument comes second, after one that is accepted. The message must be given up as
      // a whole even though part of it was valid.
      fLogger.Info(LogMaskQuery, u"%d %s", {1, arg});
      FAIL() << "no exception for kind " << int(kind);
    } catch (const EArgumentException& e) {
      EXPECT_EQ(e.Message(), u"Unsupported TVarRec type " + IntToStr(int(kind)));
    }
  }
  // One message is left, so none of the nine refused ones reached the output, and the logger still
  // works after them.
  EXPECT_EQ(TextsAfterMarker(), std::vector<String>{u"12345678"});
}

TEST_F(LoggerTest, DisabledMessagesAreNotExamined) {
  // Leaves Network enabled at Error and Fatal only, so the Debug and Warning calls below are
  // dropped by the level check.
  fLogger.SetLevel(fHandle, LogTagNetwork, Some(TiLogLevel::Error));
  TVarRec unsupported(0);
  unsupported.VType = vtObject;
  // Nine arguments, and the unsupported kind after them, would throw if they were looked at.
  // Silence here shows that the level check comes first, which keeps a disabled call cheap.
  EXPECT_NO_THROW(fLogger.Debug(LogMaskNetwork, u"%d", {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_NO_THROW(fLogger.Warning(LogMaskNetwork, u"%s", {unsupported}));
  EXPECT_FALSE(fLogger.GetAnyEnabled(TiLogLevel::Warning, LogMaskNetwork));
  // A message without tags matches no output and is not queued.
  EXPECT_FALSE(fLogger.GetAnyEnabled(TiLogLevel::Fatal, 0));
  fLogger.Fatal(0, u"no tags");
  // Level 7 has no mask to match, so even a message with all tags is dropped without an exception.
  fLogger.Log(TiLogLevel(7), kAllTags, u"no such level");
  EXPECT_TRUE(TextsAfterMarker().empty());
}

// Nor is the format read (not even for a literal's length) unless the message is wanted.
TEST_F(LoggerTest, DisabledMessagesDoNotReadTheFormat) {
  fLogger.SetLevel(fHandle, LogTagNetwork, Some(TiLogLevel::Error));
  struct TCountedFormat {
    // A pointer, because the conversion is const and the count must survive any copy of this
    // object.
    int* Reads;
    // Passing the object as a format triggers this conversion when the text is needed, so the
    // counter shows whether and how often that happened.
    operator std::u16string_view() const {
      ++*Reads;
      return u"counted %d";
    }
  };
  int reads = 0;
  fLogger.Debug(LogMaskNetwork, TCountedFormat{&reads}, {1});
  fLogger.Warning(LogMaskNetwork, TCountedFormat{&reads});
  EXPECT_EQ(reads, 0);
  fLogger.Error(LogMaskNetwork, TCountedFormat{&reads}, {2});
  // One read is enough for a message that is queued; a second conversion on the way would be
  // noticed here.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(TextsAfterMarker(), std::vector<String>{u"counted 2"});
}

TEST_F(LoggerTest, NewOutputStartsAtWarningForEveryTag) {
  auto second = New<TCapturingOutput>();
  const TiLoggerOutputHandle h = fLogger.AddOutput(second);
  // Covers all 64 ids, including those with no registered name, so a tag registered later starts
  // at Warning too.
  for (TiLogTagID tag = 0; tag < 64; ++tag) EXPECT_EQ(fLogger.GetLevel(h, tag), Some(TiLogLevel::Warning));
  fLogger.Info(LogMaskQuery, u"info");
  fLogger.Warning(LogMaskQuery, u"warning");
  TextsAfterMarker();
  // The second output is called after the first, so it may still be writing the marker.
  EXPECT_TRUE(second->WaitForLastLineEnding(u"] marker"));
  // The info line went to the first output alone: the logger accepts a message if some output
  // wants it, and each output is then filtered by its own levels.
  EXPECT_EQ(second->Texts(), (std::vector<String>{u"warning", u"marker"}));
}

TEST_F(LoggerTest, SetEnabledAndSetLevelOnOneOutput) {
  fLogger.SetLevel(fHandle, LogTagForm, kNone);
  // No level at all means that Fatal is off as well.
  for (int l = 0; l < LogLevelCount; ++l)
    EXPECT_FALSE(fLogger.GetEnabled(fHandle, TiLogLevel(l), LogMaskForm)) << l;
  EXPECT_EQ(fLogger.GetLevel(fHandle, LogTagForm), kNone);
  fLogger.Fatal(LogMaskForm, u"dropped");

  fLogger.SetEnabled(fHandle, TiLogLevel::Info, LogMaskForm, true);
  EXPECT_EQ(fLogger.GetLevel(fHandle, LogTagForm), Some(TiLogLevel::Info));
  // Disabling works downward from Error, so of Info to Fatal just Fatal remains, and that is the
  // level then reported.
  fLogger.SetEnabled(fHandle, TiLogLevel::Error, LogMaskForm, false);
  EXPECT_EQ(fLogger.GetLevel(fHandle, LogTagForm), Some(TiLogLevel::Fatal));
  EXPECT_TRUE(fLogger.GetEnabled(fHandle, TiLogLevel::Fatal, LogMaskForm | LogMaskQuery));
  fLogger.Error(LogMaskForm, u"dropped too");
  fLogger.Fatal(LogMaskForm, u"kept");
  EXPECT_EQ(TextsAfterMarker(), std::vector<String>{u"kept"});
}

TEST_F(LoggerTest, AddingAndRemovingUpdateTheEnabledUnion) {
  // Disabling from Fatal downward empties the only output, and with it the union that logging
  // calls are checked against.
  fLogger.SetEnabled(fHandle, TiLogLevel::Fatal, kAllTags, false);
  EXPECT_FALSE(fLogger.GetAnyEnabled(TiLogLevel::Fatal, kAllTags));

  // An output added later gets what it asks for at once.
  auto later = New<TCapturingOutput>();
  const TiLoggerOutputHandle h = fLogger.AddOutput(later);
  EXPECT_TRUE(fLogger.GetAnyEnabled(TiLogLevel::Warning, LogMaskA11y));
  fLogger.Warning(LogMaskA11y, u"to the later output");
  // Waits on the later output, because the fixture's own is switched off and would never receive a
  // marker.
  ASSERT_TRUE(later->WaitForCount(1));
  EXPECT_EQ(later->Texts(), std::vector<String>{u"to the later output"});

  fLogger.RemoveOutput(h);
  // Removal has to rebuild the union from the outputs that are left; keeping the old bits would
  // let messages into the queue that nobody wants.
  EXPECT_FALSE(fLogger.GetAnyEnabled(TiLogLevel::Fatal, kAllTags));
  EXPECT_EQ(later->RefCount(), 1);  // the logger let go of it
}

TEST_F(LoggerTest, OutputsInTheOrderAdded) {
  // One shared record: which output saw which line, in call order.
  struct TNamed : TInterfacedObject, IiLoggerOutput {
    TNamed(String n, std::vector<String>& r) : name(std::move(n)), record(r) {}
    void Write(const TiLogMessage&, const String& line) override {
      // Cuts off the time, level and tags by skipping past the first "] ", leaving for example
      // "A:error".
      record.push_back(name + u":" + line.substr(line.find(u"] ") + 2));
    }
    String name;
    std::vector<String>& record;
  };
  std::vector<String> record;  // written on the worker, read once the last output has the marker
  const TiLoggerOutputHandle a = fLogger.AddOutput(IPtr<IiLoggerOutput>(new TNamed(u"A", record)));
  const TiLoggerOutputHandle b = fLogger.AddOutput(IPtr<IiLoggerOutput>(new TNamed(u"B", record)));
  auto last = New<TCapturingOutput>();
  // Added last, so it is called after A and B. Once it has a line, both have finished with the
  // same message.
  fLogger.AddOutput(last);
  // Lowers B alone, so the debug message goes to B and skips A, which is still at Warning.
  fLogger.SetLevel(b, LogTagQuery, Some(TiLogLevel::Debug));
  fLogger.Debug(LogMaskQuery, u"debug");
  fLogger.Error(LogMaskQuery, u"error");
  fLogger.Fatal(LogMaskQuery, u"marker");
  // Two and not three: this output is at Warning and doesn't get the debug line.
  ASSERT_TRUE(last->WaitForCount(2));
  EXPECT_EQ(record, (std::vector<String>{u"B:debug", u"A:error", u"B:error", u"A:marker", u"B:marker"}));
  // Both outputs refer to the local record, while the logger belongs to the fixture and outlives
  // this function, so they are taken out before record is destroyed.
  fLogger.RemoveOutput(a);
  fLogger.RemoveOutput(b);
}

TEST_F(LoggerTest, FailingOutputIsReportedAndOthersStillWrite) {
  struct TFailing : TInterfacedObject, IiLoggerOutput {
    void Write(const TiLogMessage& m, const String&) override {
      // The format text selects the kind of failure: a standard exception for "std", one of the
      // library's own otherwise.
      if (m.FormatStr == u"std") throw std::runtime_error("bad thing");
      throw EInvalidOperation(u"cannot write");
    }
  };
  // Added first, so the recording output comes after it.
  TiLogger logger;
  const TiLoggerOutputHandle failing = logger.AddOutput(IPtr<IiLoggerOutput>(new TFailing));
  auto after = New<TCapturingOutput>();
  logger.AddOutput(after);
  std::vector<String> reports;  // written on the worker, read once the recorder has the lines
  // Called on the worker with the message and the exception. A standard exception arrives as a
  // plain Exception that carries its what() text.
  logger.SetOnOutputException([&](const TiLogMessage& m, const Exception& e) {
    reports.push_back(m.FormatStr + u"|" + e.ClassName() + u"|" + e.Message());
  });
  logger.Warning(LogMaskQuery, u"first");
  logger.Warning(LogMaskQuery, u"std");
  // The failing output is called first, so when this one has both lines, both reports have been
  // written and can be read without a lock.
  ASSERT_TRUE(after->WaitForCount(2));
  EXPECT_EQ(after->Texts(), (std::vector<String>{u"first", u"std"}));
  EXPECT_EQ(reports, (std::vector<String>{u"first|EInvalidOperation|cannot write", u"std|Exception|bad thing"}));
  EXPECT_TRUE(bool(logger.GetOnOutputException()));

  // Without a callback the failure is still swallowed.
  logger.SetOnOutputException({});
  logger.Warning(LogMaskQuery, u"third");
  ASSERT_TRUE(after->WaitForCount(3));
  // Still the two earlier reports: the third failure reached no callback, and the line got to the
  // next output all the same.
  EXPECT_EQ(reports.size(), 2u);
  logger.RemoveOutput(failing);
}

TEST_F(LoggerTest, UnknownHandlesAndMissingOutputs) {
  // A handle that belongs to no output. Each operation on it must throw and not quietly do
  // nothing.
  const TiLoggerOutputHandle unknown = NoLoggerOutput;
  EXPECT_THROW(fLogger.RemoveOutput(unknown), EiLoggerException);
  EXPECT_THROW(fLogger.GetEnabled(unknown, TiLogLevel::Info, 1), EiLoggerException);
  EXPECT_THROW(fLogger.SetEnabled(unknown, TiLogLevel::Info, 1, true), EiLoggerException);
  EXPECT_THROW(fLogger.GetLevel(unknown, 0), EiLoggerException);
  EXPECT_THROW(fLogger.SetLevel(unknown, 0, kNone), EiLoggerException);
  // A null output is a bad argument and not an unknown handle, hence the different exception type.
  EXPECT_THROW(fLogger.AddOutput(IPtr<IiLoggerOutput>()), EArgumentException);
  // The logger still works after the refusals: the lock was released each time.
  fLogger.Info(LogMaskQuery, u"still here");
  EXPECT_EQ(TextsAfterMarker(), std::vector<String>{u"still here"});
}

// --- Saved levels ----------------------------------------------------------------------------------

TEST_F(LoggerTest, SaveLevelsWritesEveryRegisteredTag) {
  // Three tags are changed; the other three keep the Debug set by the fixture and must be saved as
  // well. A tag without a level is written as "None", which keeps it apart from a key that is
  // absent.
  fLogger.SetLevel(fHandle, LogTagNetwork, Some(TiLogLevel::Warning));
  fLogger.SetLevel(fHandle, LogTagQuery, kNone);
  fLogger.SetLevel(fHandle, LogTagForm, Some(TiLogLevel::Fatal));
  IPtr<TiStringListKVStore> store(new TiStringListKVStore);
  fLogger.SaveLevels(fHandle, *store);
  struct Case {
    const char16_t* key;
    const char16_t* value;
  } cases[] = {{u"Network", u"Warning"}, {u"Query", u"None"},  {u"Form", u"Fatal"},
               {u"UserInput", u"Debug"}, {u"A11y", u"Debug"}, {u"Exception", u"Debug"}};
  for (const Case& c : cases) EXPECT_EQ(store->GetValue(c.key), c.value) << ToUtf8(c.key);
}

TEST_F(LoggerTest, LoadLevelsTakesOnlyWhatItUnderstands) {
  IPtr<TiStringListKVStore> store(new TiStringListKVStore);
  // The fixture has set each tag to Debug, so Debug in the expected column means the stored value
  // was ignored and the old level kept. That covers a missing key, an unknown word and "none" in
  // lower case, whereas level names are accepted in any case.
  struct Case {
    TiLogTagID tag;
    const char16_t* stored;  // nullptr: no key
    TiOption<TiLogLevel> expected;
  } cases[] = {
      {LogTagNetwork, u"None", kNone},
      {LogTagQuery, u"none", Some(TiLogLevel::Debug)},  // "None" only in that spelling
      {LogTagForm, u"eRRor", Some(TiLogLevel::Error)},
      {LogTagUserInput, u"Loud", Some(TiLogLevel::Debug)},
      {LogTagA11y, nullptr, Some(TiLogLevel::Debug)},
      {LogTagException, u"Info", Some(TiLogLevel::Info)},
  };
  const std::vector<String> names = TiLogTag::RegisteredTags();
  for (const Case& c : cases)
    if (c.stored) store->SetValue(names[c.tag], c.stored);
  fLogger.LoadLevels(fHandle, *store);
  for (const Case& c : cases) EXPECT_EQ(fLogger.GetLevel(fHandle, c.tag), c.expected) << int(c.tag);
}

TEST_F(LoggerTest, LevelsRoundTripThroughAStore) {
  auto other = New<TCapturingOutput>();
  // The second output starts at Warning throughout, so matching the first one takes a real change
  // for each tag.
  const TiLoggerOutputHandle h = fLogger.AddOutput(other);
  // With no level, Info and the untouched Debug, the trip covers the special word as well as
  // ordinary names.
  fLogger.SetLevel(fHandle, LogTagA11y, kNone);
  fLogger.SetLevel(fHandle, LogTagForm, Some(TiLogLevel::Info));
  IPtr<TiStringListKVStore> store(new TiStringListKVStore);
  fLogger.SaveLevels(fHandle, *store);
  fLogger.LoadLevels(h, *store);
  for (TiLogTagID tag = 0; tag < 6; ++tag)
    EXPECT_EQ(fLogger.GetLevel(h, tag), fLogger.GetLevel(fHandle, tag)) << int(tag);
}
