/*
 * Checks the settings lookups and the recall-interval arithmetic against a dataset double that
 * serves rows built in the test and records what was executed. The fixture points the global
 * settings query at that double, pins the clock and collects message boxes, so a test arranges
 * rows, calls a function and compares results, SQL and boxes. An integer lookup leaves its
 * database name on the shared query and later direct lookups run against it, so the order of calls
 * inside a test matters. The interval tests push tables of texts through one function and compare
 * date, words and error together.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/utils/bUtils.h"
#include "platform/os/OsMessageBox.h"
#include "platform/rtl/SysFormatSettings.h"
#include "tests/platform/db/SQLDataSetDouble.h"
#include "tests/support/ErrorText.h"

namespace {

// Midnight of the pinned day. kNow adds 10:30, which is 0.4375 of a day, so a result that keeps
// the time of day cannot be mistaken for one that drops it.
const TDateTime kToday = EncodeDate(2023, 1, 15);
const TDateTime kNow = kToday + EncodeTime(10, 30, 0, 0);

// Cells of a row must follow the column order group, section, key, value. The rows are taken by
// value and moved into the table.
TSQLDataSetDouble::TTable IniTable(std::vector<std::vector<Variant>> rows) {
  return {{{u"IniGroup", ftString, 50}, {u"IniSection", ftString, 50}, {u"IniKey", ftString, 50}, {u"IniValue", ftString, 250}},
          std::move(rows)};
}

// The settings dataset assigned, today pinned to 15 January 2023, message boxes recorded.
class SettingsTest : public ::testing::Test {
 protected:
  // The cache outlives a single test, so it is switched off and freed here; otherwise rows cached
  // by an earlier test could answer a lookup in this one.
  void SetUp() override {
    QARN_iniQuery = &query;
    IniCacheEnabled = false;
    bUtils_FinalizeSettings();
    SetNowOverride([] { return kNow; });
    OsSetMessageBoxHandler([this](const String& caption, const String& text) { boxes.emplace_back(caption, text); });
  }
  // The global query pointer and the message box handler both refer to this fixture object, so
  // they must be released before it is destroyed. The translation hook is cleared here as well,
  // because a test that installs one relies on this method to remove it.
  void TearDown() override {
    QARN_iniQuery = nullptr;
    IniCacheEnabled = false;
    bUtils_FinalizeSettings();
    TranslationHook = nullptr;
    SetNowOverride(nullptr);
    OsSetMessageBoxHandler(nullptr);
  }

  // Looks up through the fixture's own dataset instead of the global pointer, on whatever database
  // that dataset names at the moment. The value starts as "stale", so a lookup that returns
  // without writing its result shows up in the comparison.
  String Get(const String& group, const String& section, const String& key, const String& def = u"default") {
    String value = u"stale";
    iGetIniAsString(&query, group, section, value, def, key);
    return value;
  }

  TSQLDataSetDouble query;
  std::vector<std::pair<String, String>> boxes;
};

}  // namespace

// --- Settings --------------------------------------------------------------------------------------

TEST_F(SettingsTest, ReadsOneSettingWithUpperCasedParameters) {
  query.SetTable(u"", u"Ini", IniTable({{u"LISTPUB", u"KT-DEFAULT", u"LIMIT", u"Mixed Case Value"}}));
  // The arguments are in mixed case and the stored keys in capitals: the match works because the
  // parameters are upper-cased, while the value itself comes back with its case unchanged.
  EXPECT_EQ(Get(u"ListPub", u"kt-Default", u"Limit"), u"Mixed Case Value");
  ASSERT_EQ(query.Executions.size(), 1u);
  const auto& run = query.Executions[0];
  EXPECT_EQ(run.SQL,
            u"Select IniValue From Ini WHERE IniGroup = :IniGroup AND IniSection = :IniSection AND IniKey = :IniKey");
  ASSERT_EQ(run.Params.size(), 3u);
  EXPECT_EQ(run.Params[0], (std::pair<String, Variant>(u"IniGroup", u"LISTPUB")));
  EXPECT_EQ(run.Params[1], (std::pair<String, Variant>(u"IniSection", u"KT-DEFAULT")));
  EXPECT_EQ(run.Params[2], (std::pair<String, Variant>(u"IniKey", u"LIMIT")));
  // The dataset must be closed again after the lookup, since the same object is reused for the
  // next one.
  EXPECT_FALSE(query.Active());
}

TEST_F(SettingsTest, MissingOrEmptyValuesGiveTheDefault) {
  // An empty string and a database null are separate rows here because both have to count as "no
  // value", just like a row that does not exist.
  query.SetTable(u"", u"Ini", IniTable({{u"G", u"S", u"EMPTY", u""}, {u"G", u"S", u"NULL", Variant::Null()}}));
  EXPECT_EQ(Get(u"G", u"S", u"Empty"), u"default");
  EXPECT_EQ(Get(u"G", u"S", u"Null"), u"default");
  EXPECT_EQ(Get(u"G", u"S", u"Absent"), u"default");
  // An empty default is a legitimate answer and is handed back as it is.
  EXPECT_EQ(Get(u"G", u"S", u"Absent", u""), u"");
}

TEST_F(SettingsTest, DatasetErrors) {
  // A null dataset is reported by the function itself with a fixed text, before any SQL could run.
  EXPECT_EQ(ErrorText<Exception>([] {
              String value;
              iGetIniAsString(nullptr, u"G", u"S", value, u"d", u"K");
            }),
            u"bUtils-iGetIniAsString Query Not Defined");
  TMemDataSet noStatement;
  EXPECT_THROW(
      {
        String value;
        iGetIniAsString(&noStatement, u"G", u"S", value, u"d", u"K");
      },
      EDatabaseError);

  // Errors of the database reach the caller as they are.
  query.FailWith = u"Connection lost";
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { Get(u"G", u"S", u"K"); }), u"Connection lost");
  // With the forced failure removed the lookup gets as far as the table, and as no Ini table was
  // set up in this test, the double raises its own error for the missing name.
  query.FailWith.clear();
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { Get(u"G", u"S", u"K"); }), u"Invalid object name 'Ini'");
}

TEST_F(SettingsTest, IntegerSettingsNameTheirDatabase) {
  query.SetTable(u"", u"Ini", IniTable({{u"G", u"S", u"N", u"12"}, {u"G", u"S", u"WORD", u"abc"}, {u"G", u"S", u"E", u""}}));
  EXPECT_EQ(iGetIniAsInteger(u"main", u"g", u"s", 7, u"n"), 12);
  // The database name is upper-cased and stays on the shared query after the call. Later direct
  // lookups in the same test depend on this.
  EXPECT_EQ(query.DatabaseName(), u"MAIN");
  EXPECT_EQ(query.Executions.back().Database, u"MAIN");
  // Text that is no number, an empty value and an absent key all fall back to the passed default
  // 7; none of them raises.
  EXPECT_EQ(iGetIniAsInteger(u"main", u"g", u"s", 7, u"word"), 7);
  EXPECT_EQ(iGetIniAsInteger(u"main", u"g", u"s", 7, u"e"), 7);
  EXPECT_EQ(iGetIniAsInteger(u"main", u"g", u"s", 7, u"absent"), 7);

  // The integer lookup takes no dataset argument and depends on the global pointer, so clearing
  // that pointer must give a clear error instead of a crash.
  QARN_iniQuery = nullptr;
  EXPECT_EQ(ErrorText<Exception>([] { iGetIniAsInteger(u"main", u"g", u"s", 7, u"n"); }),
            u"ERROR INT:iGetIni-QARN_iniQuery Not assigned");
}

TEST_F(SettingsTest, CacheReadsEachDatabaseOnce) {
  IniCacheEnabled = true;
  query.SetTable(u"DB1", u"Ini",
                 IniTable({{u"ListPub", u"KT-Default", u"Limit", u"4"},
                           {u"LISTPUB", u"KT-DEFAULT", u"LIMIT", u"6"},  // the later row wins
                           {u"G", u"S", u"Empty", u""},
                           {u"G", u"S", u"K", u"one"}}));
  query.SetTable(u"DB2", u"Ini", IniTable({{u"G", u"S", u"K", u"two"}}));

  // With the cache on, keys match without regard to case, so the first two rows share one entry: 4
  // is stored first and then replaced by 6.
  EXPECT_EQ(iGetIniAsInteger(u"db1", u"listpub", u"kt-default", 0, u"limit"), 6);
  EXPECT_EQ(Get(u"g", u"s", u"k"), u"one");
  EXPECT_EQ(Get(u"G", u"S", u"Empty"), u"default");
  EXPECT_EQ(Get(u"G", u"S", u"Absent"), u"default");
  // Four lookups have been made by now, among them an empty and an absent key, and still only one
  // statement ran. The misses are answered from the cache too.
  ASSERT_EQ(query.Executions.size(), 1u);
  // Filling the cache reads the whole table, so the statement has no WHERE clause and no
  // parameters.
  EXPECT_EQ(query.Executions[0].SQL, u"Select IniGroup, IniSection, IniKey, IniValue From Ini");
  EXPECT_TRUE(query.Executions[0].Params.empty());
  EXPECT_FALSE(query.Active());

  // DB2 has no such row. The 0 shows that entries of DB1 do not leak into another database, and
  // the second execution is the load of DB2's own cache.
  EXPECT_EQ(iGetIniAsInteger(u"DB2", u"listpub", u"kt-default", 0, u"limit"), 0);
  EXPECT_EQ(Get(u"G", u"S", u"K"), u"two");
  ASSERT_EQ(query.Executions.size(), 2u);
  EXPECT_EQ(query.Executions[1].Database, u"DB2");

  // Changes in the table are not seen until the cache is freed.
  query.Table(u"DB1", u"Ini").Rows.push_back({u"G", u"S", u"K", u"newer"});
  // Going back to DB1 runs nothing new, so loading DB2 did not push out the first cache. This call
  // also puts DB1 back on the query for the direct lookups below.
  EXPECT_EQ(iGetIniAsInteger(u"db1", u"listpub", u"kt-default", 0, u"limit"), 6);
  EXPECT_EQ(Get(u"G", u"S", u"K"), u"one");
  EXPECT_EQ(query.Executions.size(), 2u);
  // Freeing the cache leaves the cache switched on, so the next lookup loads DB1 again as the
  // third execution and finds the added row.
  bUtils_FinalizeSettings();
  EXPECT_EQ(Get(u"G", u"S", u"K"), u"newer");
  EXPECT_EQ(query.Executions.size(), 3u);
}

// --- Recall intervals --------------------------------------------------------------------------------

TEST(IsIntervalText, Examples) {
  struct Case {
    const char16_t* text;
    bool interval;
  };
  // A digit has to come first and a unit letter must follow; one blank between them is accepted, a
  // leading blank is not. A longer word after the number, as in "3 jan" or "1dec", makes the text
  // a date and not an interval. A bare "12" is refused here although RecallIntervalDate counts it
  // as months.
  const Case cases[] = {
      {u"6M", true},  {u"6m", true},   {u"2 W", true},  {u"1Y6M", true},  {u"10D", true},   {u"3A", true},
      {u"3j", true},  {u"12", false},  {u"M3", false},  {u"3X", false},   {u"6-M", false},  {u"Mar3", false},
      {u"3 jan", false}, {u"1dec", false}, {u"", false}, {u" 6M", false}, {u"6M.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsIntervalText(c.text), c.interval) << ToUtf8(c.text);
}

TEST_F(SettingsTest, IntervalsMoveTheDateAndAreToldInWords) {
  struct Case {
    const char16_t* text;
    TDateTime date;
    const char16_t* words;
  };
  // Days move the date exactly, while the words regroup them: 400 days from 15 January 2023 end on
  // 19 February 2024, and the words split 400 into 365 + 30 + 5. In the same way "30D" lands on 14
  // February, one day short of a calendar month, yet reads "1 Month". Days below 30 are told in
  // weeks only when they divide by 7, so 14 gives "2 Weeks" and 17 stays "17 Days".
  const Case cases[] = {
      {u"6", EncodeDate(2023, 7, 15), u"6 Months"},  // a bare number counts as months
      {u"1Y6", EncodeDate(2024, 7, 15), u"1 Year 6 Months"},
      {u"1y 2w", EncodeDate(2024, 1, 29), u"1 Year 2 Weeks"},
      {u"14D", EncodeDate(2023, 1, 29), u"2 Weeks"},
      {u"2W3D", EncodeDate(2023, 2, 1), u"17 Days"},
      {u"1W1W", EncodeDate(2023, 1, 29), u"2 Weeks"},
      {u"30D", EncodeDate(2023, 2, 14), u"1 Month"},
      {u"45D", EncodeDate(2023, 3, 1), u"1 Month 15 Days"},
      {u"400D", EncodeDate(2024, 2, 19), u"1 Year 1 Month 5 Days"},
      {u"13M", EncodeDate(2024, 2, 15), u"1 Year 1 Month"},
      {u"12", EncodeDate(2024, 1, 15), u"1 Year"},
      {u"3 6", EncodeDate(2023, 10, 15), u"9 Months"},
      {u"2 W", EncodeDate(2023, 3, 15), u"2 Months"},  // the blank ends the number before its letter
      {u"D5", EncodeDate(2023, 6, 15), u"5 Months"},   // a letter without a number is dropped
      {u"0D", kToday, u"Today"},
      {u"", kToday, u""},
  };
  for (const auto& c : cases) {
    TDateTime date = kToday;
    // Both outputs start with old text, so success has to overwrite the words and clear the error,
    // even for the empty interval.
    String words = u"stale", error = u"stale";
    EXPECT_TRUE(RecallIntervalDate(date, c.text, words, false, false, error)) << ToUtf8(c.text);
    EXPECT_EQ(date, c.date) << ToUtf8(c.text);
    EXPECT_EQ(words, c.words) << ToUtf8(c.text);
    EXPECT_EQ(error, u"") << ToUtf8(c.text);
  }
}

TEST_F(SettingsTest, MonthEndsCarryIntoTheNextMonth) {
  TDateTime date = EncodeDate(2023, 1, 31);
  String words, error;
  EXPECT_TRUE(RecallIntervalDate(date, u"1M", words, false, false, error));
  EXPECT_EQ(date, EncodeDate(2023, 3, 3));  // 31 February is 3 March
  EXPECT_EQ(words, u"1 Month");
  // February 2024 has 29 days, so 31 February runs two days over and gives 2 March, one day
  // earlier than in 2023.
  date = EncodeDate(2024, 1, 31);
  EXPECT_TRUE(RecallIntervalDate(date, u"1M", words, false, false, error));
  EXPECT_EQ(date, EncodeDate(2024, 3, 2));
}

TEST_F(SettingsTest, NoDateGivenCountsFromToday) {
  // Whatever the short date layout: the day part decides.
  const TFormatSettings saved = FormatSettings;
  for (const char16_t* layout : {u"mm/dd/yyyy", u"dd/mm/yyyy", u"yyyy-mm-dd"}) {
    FormatSettings.ShortDateFormat = layout;
    // Both values have day part 0. The second carries a time of 18:00 and must still count as no
    // date.
    for (TDateTime none : {0.0, 0.75}) {
      TDateTime date = none;
      String words, error;
      EXPECT_TRUE(RecallIntervalDate(date, u"1D", words, false, false, error)) << ToUtf8(layout);
      EXPECT_EQ(date, kToday + 1) << ToUtf8(layout) << " " << none;
    }
  }
  // FormatSettings is global, so the layout has to be put back before other tests format dates.
  // The checks above do not end the test on failure, so this line is still reached.
  FormatSettings = saved;
  // The time of day is dropped from a given date.
  TDateTime date = EncodeDate(2023, 6, 1) + 0.5;
  String words, error;
  EXPECT_TRUE(RecallIntervalDate(date, u"1D", words, false, false, error));
  EXPECT_EQ(date, EncodeDate(2023, 6, 2));
}

TEST_F(SettingsTest, TheForwardLimitIsThreeYearsOf366Days) {
  struct Case {
    const char16_t* text;
    bool ok;
  };
  // Three years of 366 days are 1098 days, and the interval has to stay below that: 1097 passes
  // and 1098 fails. "36M" ends on 15 January 2026, 1096 days ahead, and fits.
  for (const Case& c : {Case{u"36M", true}, Case{u"1097D", true}, Case{u"1098D", false}, Case{u"4Y", false}}) {
    TDateTime date = kToday;
    String words, error;
    EXPECT_EQ(RecallIntervalDate(date, c.text, words, false, false, error), c.ok) << ToUtf8(c.text);
    EXPECT_EQ(error, c.ok ? u"" : u"Invalid Interval, maximum is 3 years.") << ToUtf8(c.text);
  }
  TDateTime date = kToday;
  String words, error;
  EXPECT_FALSE(RecallIntervalDate(date, u"4Y", words, false, false, error));
  EXPECT_EQ(date, EncodeDate(2027, 1, 15));  // moved all the same
  EXPECT_EQ(words, u"4 Years");
  // Without CheckLimit the three years are built in, so no settings query may run.
  EXPECT_TRUE(query.Executions.empty());  // no limit lookup without CheckLimit
}

TEST_F(SettingsTest, CheckLimitReadsTheLimitFromTheSettings) {
  query.SetTable(u"LISTPUB", u"Ini", IniTable({{u"KT-DEFAULT", u"RECALLFORWARDDATE", u"LIMIT", u"5"}}));
  TDateTime date = kToday;
  String words, error;
  // "4Y" is 1461 days, beyond the built-in three years, and passes only because the stored limit 5
  // is used.
  EXPECT_TRUE(RecallIntervalDate(date, u"4Y", words, true, false, error));
  ASSERT_EQ(query.Executions.size(), 1u);
  EXPECT_EQ(query.Executions[0].Database, u"LISTPUB");
  // The first call has already moved the date, so it is set back; otherwise six years would be
  // counted from 2027.
  date = kToday;
  EXPECT_FALSE(RecallIntervalDate(date, u"6Y", words, true, false, error));
  EXPECT_EQ(error, u"Invalid Interval, maximum is 5 years.");

  // A missing settings query is raised as an exception and is not turned into the error text, so
  // callers that ask for the limit must expect it.
  QARN_iniQuery = nullptr;
  EXPECT_EQ(ErrorText<Exception>([&] { RecallIntervalDate(date, u"1M", words, true, false, error); }),
            u"ERROR INT:iGetIni-QARN_iniQuery Not assigned");
}

TEST_F(SettingsTest, BackwardIntervals) {
  struct Case {
    TDateTime from;
    const char16_t* text;
    TDateTime date;
  };
  // Months are taken off before days: 5 March less one month is 5 February, and ten days back from
  // there is 26 January. The other order would give 24 January. Days borrow the length of the
  // month before, so 5 January less 10 is 5 + 31 - 10 = 26 December.
  const Case cases[] = {
      {EncodeDate(2024, 3, 5), u"10D", EncodeDate(2024, 2, 24)},
      {EncodeDate(2024, 3, 5), u"2W", EncodeDate(2024, 2, 20)},
      {EncodeDate(2024, 3, 5), u"45D", EncodeDate(2024, 1, 20)},
      {EncodeDate(2024, 3, 5), u"1M", EncodeDate(2024, 2, 5)},
      {EncodeDate(2024, 3, 5), u"1M 10D", EncodeDate(2024, 1, 26)},
      {EncodeDate(2024, 3, 5), u"1Y", EncodeDate(2023, 3, 5)},
      {EncodeDate(2024, 3, 5), u"14M", EncodeDate(2023, 1, 5)},
      {EncodeDate(2024, 1, 5), u"10D", EncodeDate(2023, 12, 26)},  // borrowed from December
      {EncodeDate(2023, 3, 31), u"1M", EncodeDate(2023, 3, 3)},    // 31 February carries on
  };
  for (const auto& c : cases) {
    TDateTime date = c.from;
    String words, error;
    EXPECT_TRUE(RecallIntervalDate(date, c.text, words, false, true, error)) << ToUtf8(c.text);
    EXPECT_EQ(date, c.date) << ToUtf8(c.text) << " from " << ToUtf8(DateToStr(c.from));
    // Going backwards the words are "Today" for these intervals, so they cannot be used to
    // describe the distance.
    EXPECT_EQ(words, u"Today") << ToUtf8(c.text);
  }
  // Before 30 December 1899 is outside the limit too, and the date still moves.
  TDateTime date = kToday;
  String words, error;
  EXPECT_FALSE(RecallIntervalDate(date, u"200Y", words, false, true, error));
  EXPECT_EQ(date, EncodeDate(1823, 1, 15));
  EXPECT_EQ(error, u"Invalid Interval, maximum is 3 years.");
}

TEST_F(SettingsTest, IntervalsBeyondTheCalendarFailQuietly) {
  // The two day counts in the second text add up to 4,000,000,000, more than a signed 32-bit
  // integer holds. Such totals must end in the ordinary limit message in both directions, with no
  // exception.
  for (const char16_t* text : {u"9999Y", u"2000000000D 2000000000D", u"65535M"}) {
    for (bool backwards : {false, true}) {
      TDateTime date = kToday;
      String words, error;
      EXPECT_FALSE(RecallIntervalDate(date, text, words, false, backwards, error)) << ToUtf8(text);
      EXPECT_EQ(error, u"Invalid Interval, maximum is 3 years.") << ToUtf8(text);
    }
  }
  TDateTime date = kToday;
  String words, error;
  EXPECT_FALSE(RecallIntervalDate(date, u"99999999999D", words, false, false, error));
  // A single number too large to read is treated as unreadable text: the date stays where it was
  // and the message names no maximum, unlike an interval that is merely too long.
  EXPECT_EQ(date, kToday);
  EXPECT_EQ(error, u"Invalid Interval");
}

TEST_F(SettingsTest, TranslationHookLettersAndWords) {
  // The hook wraps its input in angle brackets, which makes visible exactly which pieces were sent
  // for translation, blanks included.
  TranslationHook = [](const String& text) { return u"<" + text + u">"; };
  struct Case {
    const char16_t* text;
    TDateTime date;
    const char16_t* words;
  };
  // J, S and A stand for days, weeks and years once a hook is assigned. "1A2S1J" is a year plus 2
  // x 7 + 1 = 15 days, giving 30 January 2024. Each unit word is translated separately, with the
  // number left outside.
  const Case cases[] = {
      {u"3J", EncodeDate(2023, 1, 18), u"3< Days >"},
      {u"1s", EncodeDate(2023, 1, 22), u"1< Week >"},
      {u"1A", EncodeDate(2024, 1, 15), u"1< Year >"},
      {u"1A2S1J", EncodeDate(2024, 1, 30), u"1< Year >15< Days >"},
      {u"0J", kToday, u"<Today>"},
  };
  for (const auto& c : cases) {
    TDateTime date = kToday;
    String words, error;
    EXPECT_TRUE(RecallIntervalDate(date, c.text, words, false, false, error)) << ToUtf8(c.text);
    EXPECT_EQ(date, c.date) << ToUtf8(c.text);
    EXPECT_EQ(words, c.words) << ToUtf8(c.text);
  }
  TDateTime date = kToday;
  String words, error;
  EXPECT_FALSE(RecallIntervalDate(date, u"4Y", words, false, false, error));
  EXPECT_EQ(error, u"<Invalid Interval, maximum is 3 years.>");
}

TEST_F(SettingsTest, HookLettersWithoutTheHookFailWithoutRaising) {
  for (const char16_t* text : {u"3A", u"2S", u"1J", u"1Y 3A"}) {
    // IsIntervalText accepts these letters with or without a hook, so passing it does not mean
    // that the interval can be worked out.
    ASSERT_TRUE(IsIntervalText(text));
    TDateTime date = kToday;
    String words = u"stale", error;
    EXPECT_FALSE(RecallIntervalDate(date, text, words, false, false, error)) << ToUtf8(text);
    // In "1Y 3A" the readable first year is not applied either: an unreadable part leaves the date
    // untouched.
    EXPECT_EQ(date, kToday) << ToUtf8(text);
    EXPECT_EQ(words, u"") << ToUtf8(text);
    EXPECT_EQ(error, u"Invalid Interval") << ToUtf8(text);
  }
  EXPECT_EQ(IntervalTextToDate(u"3A"), NullDate);  // so the date parsers read it as no date
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, u"Invalid Interval");
}

TEST_F(SettingsTest, MessageBoxShowsTheError) {
  TDateTime date = kToday;
  String words;
  EXPECT_TRUE(RecallIntervalWithMessage(date, u"2W", words, false, false));
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(RecallIntervalWithMessage(date, u"4Y", words, false, false));
  // The successful call showed nothing and the failed one exactly one box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (std::pair<String, String>(u"Lumetrix", u"Invalid Interval, maximum is 3 years.")));
}

TEST_F(SettingsTest, IntervalTextToDateCountsFromNow) {
  EXPECT_EQ(IntervalTextToDate(u"2W"), kToday + 14);  // the day, without the time
  EXPECT_TRUE(boxes.empty());
  // Over the limit the result is the pinned moment including 10:30, whereas letters that cannot be
  // read give NullDate. Both show a message box.
  EXPECT_EQ(IntervalTextToDate(u"4Y"), kNow);  // beyond the limit: the current date and time
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, u"Invalid Interval, maximum is 3 years.");
}
