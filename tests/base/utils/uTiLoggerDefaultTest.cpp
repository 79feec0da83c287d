/*
 * Tests the logger's in-memory history of recent lines, the file dump made from it, and the
 * default logger that joins the two with saved settings. A logged line passes on a worker thread
 * through the outputs in the order they were added: ring buffer first, then the dump, then a
 * recorder. Tests therefore wait for the recorder before they look at files or buffers. Time, file
 * errors and the global folder settings are replaced for a test and put back afterwards by guards
 * or by TearDown.
 */
#include "base/utils/uTiLoggerDefault.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "base/utils/uTiIniExtraInfoStore.h"
#include "platform/os/OsIdentity.h"
#include "platform/rtl/SysFiles.h"
#include "tests/base/utils/LoggerTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace loggertest;

namespace {

// The pinned moment fixes both the line prefix and the dump's file name, which writes the time
// with dashes in place of colons and of the dot.
const TDateTime kPinnedTime = EncodeDateTime(2024, 3, 5, 7, 8, 9, 10);
const String kDumpName = u"2024-03-05 07-08-09-010";

TiOption<TiLogLevel> Some(TiLogLevel l) { return TiOption<TiLogLevel>::Some(l); }
const TiOption<TiLogLevel> kNone = TiOption<TiLogLevel>::None();

std::vector<String> Numbers(int first, int last) {
  std::vector<String> v;
  for (int i = first; i <= last; ++i) v.push_back(IntToStr(i));
  return v;
}

// The text after "] " of each line.
std::vector<String> TextsOf(const std::vector<String>& lines) {
  std::vector<String> texts;
  // Cuts at the first "] ", which closes the level and tag, so a later one inside the message
  // stays. "2024-03-05 07:08:09.010 [INFO:Query] info" gives "info". Every line passed in must
  // contain the marker.
  for (const String& line : lines) texts.push_back(line.substr(line.find(u"] ") + 2));
  return texts;
}

// Returns the raw bytes, so encoding, line ends and a possible byte-order mark can be checked
// exactly.
std::string FileBytes(const String& path) {
  const TBytes b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

// The file's lines, each of which must end with CR LF.
std::vector<String> FileLines(const String& path) {
  const String text = ReadTextFile(path);
  std::vector<String> lines;
  size_t from = 0;
  // After the loop, from stands just behind the last CR LF. It equals the text's length only if
  // nothing follows, which is what the check below relies on. An empty file gives no lines and
  // passes.
  for (size_t at; (at = text.find(u"\r\n", from)) != String::npos; from = at + 2)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "unterminated last line in " << ToUtf8(path);
  return lines;
}

// Pins Now() for the messages logged in the scope.
struct TPinnedNow {
  TPinnedNow() { SetNowOverride([] { return kPinnedTime; }); }
  ~TPinnedNow() { SetNowOverride({}); }
};

// Declare it before setting an injector: the destructor removes the fault on every way out, so
// later tests get a working file system.
struct TNoFileFaults {
  ~TNoFileFaults() { SetFileFaultInjector({}); }
};

}  // namespace

// --- Ring buffer -------------------------------------------------------------------------------

TEST(TiRingBuffer, KeepsTheLastValuesOldestFirst) {
  struct Case {
    std::uint32_t capacity;
    int enqueued;
    size_t expectedCapacity;
    std::vector<String> expected;
  } cases[] = {
      {256, 300, 256, Numbers(44, 299)},  {200, 256, 256, Numbers(0, 255)},
      {200, 257, 256, Numbers(1, 256)},   {4, 3, 4, Numbers(0, 2)},
      {4, 9, 4, Numbers(5, 8)},           {0, 3, 1, Numbers(2, 2)},
      {8, 0, 8, {}},
  };
  for (const Case& c : cases) {
    TiRingBuffer<String> buffer(c.capacity);
    for (int i = 0; i < c.enqueued; ++i) buffer.Enqueue(IntToStr(i));
    EXPECT_EQ(buffer.Capacity(), c.expectedCapacity) << c.capacity << "/" << c.enqueued;
    EXPECT_EQ(buffer.Count(), c.expected.size()) << c.capacity << "/" << c.enqueued;
    EXPECT_EQ(buffer.ToArray(), c.expected) << c.capacity << "/" << c.enqueued;
  }
}

TEST(TiRingBuffer, DequeueAndClear) {
  TiRingBuffer<String> buffer(4);
  for (int i = 0; i < 6; ++i) buffer.Enqueue(IntToStr(i));  // holds 2..5, wrapped
  EXPECT_EQ(buffer.Dequeue(), TiOption<String>::Some(u"2"));
  EXPECT_EQ(buffer.Dequeue(), TiOption<String>::Some(u"3"));
  // Goes in after the buffer has wrapped and been partly read, so reading and writing positions
  // both lie in the middle of the storage.
  buffer.Enqueue(u"6");
  EXPECT_EQ(buffer.ToArray(), (std::vector<String>{u"4", u"5", u"6"}));
  buffer.Clear();
  EXPECT_EQ(buffer.Count(), 0u);
  EXPECT_EQ(buffer.Dequeue(), TiOption<String>::None());
  // An emptied buffer must take values again and hand them out once.
  buffer.Enqueue(u"7");
  EXPECT_EQ(buffer.ToArray(), std::vector<String>{u"7"});
  EXPECT_EQ(buffer.Dequeue(), TiOption<String>::Some(u"7"));
  EXPECT_EQ(buffer.Dequeue(), TiOption<String>::None());
}

// The buffer holds lines, so each line is held to 64 KiB: a cut line keeps its start and says so.
TEST(TiLoggerRingBufferOutput, KeepsAtMost64KiBOfALine) {
  // Counted in code units of two bytes, so 64 KiB are 32768 of them.
  constexpr std::size_t max = TiLoggerRingBufferOutput::MaxLineLength;
  static_assert(max * sizeof(Char) == 64 * 1024);
  const String pair = u"\U0001F600";  // a surrogate pair
  struct Case {
    const char* what;
    String line;
    String kept;  // empty: the line as it is
  };
  // The mark gives the length of the original line, not of the part kept: one beyond the limit is
  // 32769, and 10 << 20 is 10485760.
  const String mark32769 = u" [line cut: 32769 characters]";
  const String markLong = u" [line cut: 10485760 characters]";
  const Case cases[] = {
      {"at the limit", String(max, u'x'), u""},
      {"one beyond", String(max + 1, u'y'), String(max - mark32769.size(), u'y') + mark32769},
      {"ten million", String(10u << 20, u'z'), String(max - markLong.size(), u'z') + markLong},
      // The cut would fall inside the pair: it goes whole.
      {"a pair across the cut", String(max - mark32769.size() - 1, u'p') + pair + String(29, u'q'),
       String(max - mark32769.size() - 1, u'p') + mark32769},
  };
  IPtr<TiLoggerRingBufferOutput> ring(Create<TiLoggerRingBufferOutput>(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ring->Write(TiLogMessage{}, c.line);
    // The newest line is the last one, so earlier cases still in the buffer do not matter.
    const String kept = ring->ToArray().back();
    EXPECT_LE(kept.size(), max);
    // Compared inside EXPECT_TRUE so that a failure does not print strings of up to ten million
    // characters; SCOPED_TRACE names the case.
    EXPECT_TRUE(kept == (c.kept.empty() ? c.line : c.kept));
  }
}

// --- File dump ---------------------------------------------------------------------------------

namespace {

// A logger with a ring buffer (every line), then a dump at Error into a temporary folder, then a
// recorder that tells when the worker has passed a line (it comes after the dump).
class FileOutputTest : public TLoggerUnitTest {
 protected:
  void SetUp() override {
    fRing = IPtr<TiLoggerRingBufferOutput>(Create<TiLoggerRingBufferOutput>(256));
    // Opens the ring to every level and, with all 64 mask bits set, to every tag, so a dump can
    // show lines far below its own threshold.
    fLogger.SetEnabled(fLogger.AddOutput(fRing), TiLogLevel::Debug, ~std::uint64_t(0), true);
    // None of these nested folders exists yet, so the dump has to create the parents too.
    fFolder = fTemp.Path() + u"a/b/Logs";
    fFile = IPtr<TiLoggerRingBufferFileOutput>(Create<TiLoggerRingBufferFileOutput>(
        TiLogLevel::Error, fFolder, IPtr<IiLoggerRingBufferOutput>(fRing)));
    // Has to follow the ring: a line reaches the outputs in this order, and the dump can end with
    // the line that triggered it only if the ring already holds it.
    fLogger.AddOutput(fFile);
    fLast = New<TCapturingOutput>();
    fLogger.AddOutput(fLast);
  }
  std::vector<String> Dumps() { return FindFiles(fFolder, u"*"); }
  String Dump(const String& name) { return fFolder + u"/" + name; }

  // Declared first and so destroyed last, which keeps the folder in place until the logger and its
  // outputs are gone.
  TTempFolder fTemp;
  String fFolder;
  TiLogger fLogger;
  IPtr<TiLoggerRingBufferOutput> fRing;
  IPtr<TiLoggerRingBufferFileOutput> fFile;
  IPtr<TCapturingOutput> fLast;
};

}  // namespace

TEST_F(FileOutputTest, DumpsAtTheThresholdEndingWithTheTriggeringLine) {
  TPinnedNow pinned;
  EXPECT_TRUE(DirectoryExists(fFolder));  // created with its parents
  fLogger.Info(LogMaskQuery, u"info");
  fLogger.Warning(LogMaskQuery, u"below the threshold");
  // Once the recorder has the warning, the dump has already let it pass, so an empty folder now
  // means no dump and not a late one.
  ASSERT_TRUE(fLast->WaitForCount(1));
  EXPECT_TRUE(Dumps().empty());

  // The line break inside the message must come out as CR LF followed by four blanks, so the
  // continuation cannot be taken for a new entry.
  fLogger.Error(LogMaskForm, u"two\r\nlines");
  ASSERT_TRUE(fLast->WaitForCount(2));
  ASSERT_EQ(Dumps(), std::vector<String>{kDumpName + u".log"});
  const std::string expected =
      "2024-03-05 07:08:09.010 [INFO:Query] info\r\n"
      "2024-03-05 07:08:09.010 [WARN:Query] below the threshold\r\n"
      "2024-03-05 07:08:09.010 [ERROR:Form] two\r\n    lines\r\n";
  EXPECT_EQ(FileBytes(Dump(kDumpName + u".log")), expected);  // UTF-8, no byte-order mark
}

TEST_F(FileOutputTest, DumpsInTheSameMillisecondKeepEachOther) {
  TPinnedNow pinned;
  fLogger.Error(LogMaskForm, u"first \u00E9");
  // The time is pinned, so all three dumps want the same file name; the later ones must take a
  // number and not overwrite.
  fLogger.Fatal(LogMaskForm, u"second");
  fLogger.Error(LogMaskForm, u"third");
  ASSERT_TRUE(fLast->WaitForCount(3));
  const String first = kDumpName + u".log", second = kDumpName + u" (2).log",
               third = kDumpName + u" (3).log";
  // A blank (0x20) sorts before a dot (0x2E), so the numbered names come before the plain one.
  EXPECT_EQ(Dumps(), (std::vector<String>{second, third, first}));  // sorted by code unit
  EXPECT_EQ(FileBytes(Dump(first)), "2024-03-05 07:08:09.010 [ERROR:Form] first \xC3\xA9\r\n");
  // A dump writes out the whole buffer and does not empty it, so each file repeats the lines of
  // those before it.
  EXPECT_EQ(TextsOf(FileLines(Dump(second))), (std::vector<String>{u"first \u00E9", u"second"}));
  EXPECT_EQ(TextsOf(FileLines(Dump(third))),
            (std::vector<String>{u"first \u00E9", u"second", u"third"}));
  EXPECT_EQ(fFile->ThresholdLevel(), TiLogLevel::Error);
}

TEST_F(FileOutputTest, ThresholdChangesWhileLogging) {
  fFile->SetThresholdLevel(TiLogLevel::Fatal);
  fLogger.Error(LogMaskForm, u"no dump now");
  // The wait must come before the threshold changes again, or the worker might judge the first
  // line by the new level.
  ASSERT_TRUE(fLast->WaitForCount(1));
  EXPECT_TRUE(Dumps().empty());
  fFile->SetThresholdLevel(TiLogLevel::Warning);
  fLogger.Warning(LogMaskForm, u"dump");
  ASSERT_TRUE(fLast->WaitForCount(2));
  EXPECT_EQ(Dumps().size(), 1u);
}

TEST_F(FileOutputTest, FailedWriteReachesTheExceptionCallback) {
  TNoFileFaults restore;
  std::vector<String> reports;  // written on the worker before the recorder gets the line
  // Runs on the worker thread. The list is read only after the recorder has the line, and the dump
  // that fails comes before the recorder.
  fLogger.SetOnOutputException(
      [&](const TiLogMessage&, const Exception& e) { reports.push_back(e.ClassName()); });
  // The injector returns an errno value to make an operation fail, or 0 to let it through, so only
  // writes fail here.
  SetFileFaultInjector([](TFileOp op, const String&) { return op == TFileOp::Write ? EROFS : 0; });
  fLogger.Error(LogMaskForm, u"cannot be dumped");
  // The recorder stands behind the failing dump, so its getting the line also shows that one
  // output's error does not stop the others.
  ASSERT_TRUE(fLast->WaitForCount(1));
  EXPECT_EQ(reports, std::vector<String>{u"EFCreateError"});
  EXPECT_TRUE(Dumps().empty());
}

TEST(TiLoggerRingBufferFileOutput, FolderThatCannotBeCreated) {
  TNoFileFaults restore;
  TTempFolder temp;
  SetFileFaultInjector([](TFileOp op, const String&) { return op == TFileOp::CreateFolder ? EACCES : 0; });
  IPtr<IiLoggerRingBufferOutput> ring(Create<TiLoggerRingBufferOutput>(4));
  // The constructor creates the folder, so the error comes out of Create and no output object is
  // left.
  EXPECT_THROW(Create<TiLoggerRingBufferFileOutput>(TiLogLevel::Error, temp.Path() + u"Logs", ring),
               EFCreateError);
}

// --- The default logger --------------------------------------------------------------------------

namespace {

// A program installed at <tmp>/bin/, used by "bob": the workstation folder and the local file lie
// in the temporary folder.
class DefaultLoggerTest : public TLoggerUnitTest {
 protected:
  void SetUp() override {
    // The bin folder has to exist on disk, because the log path climbs out of it with "..".
    ASSERT_TRUE(ForceDirectories(fTemp.Path() + u"bin"));
    ExeFolder = fTemp.Path() + u"bin/";
    WindowsUserName = u"bob";
    SharedWorkstationFolder = false;
    LocalFileName = u"";
  }
  // These are globals of the whole program; left changed, they would point later tests into a
  // folder of this one.
  void TearDown() override {
    ExeFolder = fSavedExeFolder;
    WindowsUserName = fSavedUser;
    SharedWorkstationFolder = fSavedShared;
    LocalFileName = fSavedLocal;
  }

  // A recorder for every line, after the outputs the logger has now.
  IPtr<TCapturingOutput> Recorder(TiLoggerDefault& logger) {
    // Being added last, it gets a line after the ring and after a dump that exists by then. A dump
    // switched on later would come behind it, so call this after setting the threshold.
    auto recorder = New<TCapturingOutput>();
    logger.SetEnabled(logger.AddOutput(recorder), TiLogLevel::Debug, ~std::uint64_t(0), true);
    return recorder;
  }
  // Once the recorder has the line, the worker is inside or past the output loop for it; taking
  // the configuration lock then waits until every output has it.
  static std::vector<String> RingAfter(TiLoggerDefault& logger, TCapturingOutput& recorder,
                                       size_t count) {
    EXPECT_TRUE(recorder.WaitForCount(count));
    std::vector<String> logs;
    EXPECT_TRUE(logger.TryGetRingBufferLogs(INFINITE, logs));
    return logs;
  }
  // Spells out the path the logger should derive from the program folder and the user name,
  // unnormalised, with the ".." still in it.
  String LogFolder() const { return fTemp.Path() + u"bin/../Custom/Workstation/Terminal bob/Logs/"; }
  // Makes and loads a new store on each call, so a test sees what was really saved and not what a
  // logger holds in memory.
  IPtr<TiIniExtraInfoStore> SavedSettings() {
    IPtr<TiIniExtraInfoStore> store(new TiIniExtraInfoStore(u"*L", u"iLogger.RingBuffer"));
    store->Load(u"");
    return store;
  }

  TTempFolder fTemp;
  // These initialisers run when the fixture is constructed, before SetUp overwrites the globals,
  // so they catch the original values.
  String fSavedExeFolder = ExeFolder, fSavedUser = WindowsUserName, fSavedLocal = LocalFileName;
  bool fSavedShared = SharedWorkstationFolder;
};

}  // namespace

TEST_F(DefaultLoggerTest, RingBufferLevels) {
  TiLoggerDefault logger;
  // The debug output depends on whether a debugger is attached, so its absence can only be
  // demanded without one.
  if (!OsDebuggerAttached()) {
    EXPECT_EQ(logger.DebugHandle(), NoLoggerOutput);
  }
  const TiLoggerOutputHandle ring = logger.RingBufferHandle();
  struct Case {
    TiLogTagID tag;
    TiLogLevel level;
  } cases[] = {{LogTagNetwork, TiLogLevel::Warning}, {LogTagQuery, TiLogLevel::Info},
               {LogTagForm, TiLogLevel::Info},       {LogTagUserInput, TiLogLevel::Info},
               {LogTagA11y, TiLogLevel::Warning},    {LogTagException, TiLogLevel::Warning},
               {63, TiLogLevel::Warning}};
  for (const Case& c : cases) EXPECT_EQ(logger.GetLevel(ring, c.tag), Some(c.level)) << int(c.tag);

  auto recorder = Recorder(logger);
  logger.Debug(LogMaskQuery, u"debug query");
  logger.Info(LogMaskQuery, u"info query");
  logger.Info(LogMaskNetwork, u"info network");
  // A line with several tags is kept if one of them lets it in: Info is too low for Network but
  // enough for UserInput.
  logger.Info(LogMaskNetwork | LogMaskUserInput, u"info network and input");
  logger.Warning(LogMaskNetwork, u"warning network");
  // The recorder takes all five lines and the ring three, so the wait is for five.
  EXPECT_EQ(TextsOf(RingAfter(logger, *recorder, 5)),
            (std::vector<String>{u"info query", u"info network and input", u"warning network"}));
}

TEST_F(DefaultLoggerTest, RingBufferHoldsTheLast256Lines) {
  TiLoggerDefault logger;
  auto recorder = Recorder(logger);
  for (int i = 0; i < 300; ++i) logger.Warning(LogMaskA11y, u"%d", {i});
  EXPECT_EQ(TextsOf(RingAfter(logger, *recorder, 300)), Numbers(44, 299));
  std::vector<String> logs;
  std::uint64_t first = 0;
  ASSERT_TRUE(logger.TryGetRingBufferLogs(INFINITE, logs, first));
  // Of 300 lines the buffer holds the last 256, so the oldest held one has number 44, counting
  // from zero.
  EXPECT_EQ(first, 300u - 256u) << "the first held line's number among all lines written";
}

TEST_F(DefaultLoggerTest, RepeatedLinesKeepNumbersOfTheirOwn) {
  TiLoggerDefault logger;
  auto recorder = Recorder(logger);
  std::vector<String> logs;
  // Starts at 99 so that the 0 expected below must have been written by the call, even with an
  // empty buffer.
  std::uint64_t first = 99;
  ASSERT_TRUE(logger.TryGetRingBufferLogs(INFINITE, logs, first));
  EXPECT_EQ(first, 0u);
  logger.Warning(LogMaskA11y, u"same");
  logger.Warning(LogMaskA11y, u"same");
  RingAfter(logger, *recorder, 2);
  ASSERT_TRUE(logger.TryGetRingBufferLogs(INFINITE, logs, first));
  EXPECT_EQ(logs.size(), 2u);
  EXPECT_EQ(first, 0u);
  logger.Warning(LogMaskA11y, u"same");
  RingAfter(logger, *recorder, 3);
  ASSERT_TRUE(logger.TryGetRingBufferLogs(INFINITE, logs, first));
  // The first number plus the count is the total of lines written so far. A reader can compare it
  // with the total seen before and notice a new line even when its text repeats the last.
  EXPECT_EQ(first + logs.size(), 3u) << "a third identical line is a new line";
}

TEST_F(DefaultLoggerTest, ALongLineIsCutInTheBufferOnly) {
  TiLoggerDefault logger;
  auto recorder = Recorder(logger);
  const String big(1u << 20, u'b');
  // The long text goes in as an argument, not as the format.
  logger.Warning(LogMaskForm, u"%s", {big});
  const std::vector<String> ring = RingAfter(logger, *recorder, 1);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].size(), TiLoggerRingBufferOutput::MaxLineLength);
  const String whole = recorder->Lines()[0];
  // The length in the mark is that of the whole formatted line, with time, level and tag, so it is
  // taken from the recorder and is larger than the message.
  EXPECT_TRUE(EndsStr(u"bbb [line cut: " + IntToStr(std::int64_t(whole.size())) + u" characters]", ring[0]));
  EXPECT_TRUE(EndsStr(big, whole));  // other outputs get the whole line
}

TEST_F(DefaultLoggerTest, ThresholdAddsChangesAndRemovesTheDump) {
  TiLoggerDefault logger;
  EXPECT_EQ(logger.WriteRingBufferThreshold(), kNone);
  logger.SetWriteRingBufferThreshold(Some(TiLogLevel::Error));
  EXPECT_EQ(logger.WriteRingBufferThreshold(), Some(TiLogLevel::Error));
  // The folder is made as soon as the threshold is set, before anything is dumped.
  EXPECT_TRUE(DirectoryExists(LogFolder()));

  auto recorder = Recorder(logger);  // after the dump
  logger.Warning(LogMaskForm, u"warning");
  logger.Error(LogMaskForm, u"error");
  ASSERT_TRUE(recorder->WaitForCount(2));
  const std::vector<String> dumps = FindFiles(LogFolder(), u"*.log");
  ASSERT_EQ(dumps.size(), 1u);
  // The warning did not trigger a dump but is in the file, because the dump writes what the ring
  // holds.
  EXPECT_EQ(TextsOf(FileLines(LogFolder() + dumps[0])), (std::vector<String>{u"warning", u"error"}));

  // With a dump already there, only its level changes.
  logger.SetWriteRingBufferThreshold(Some(TiLogLevel::Fatal));
  EXPECT_EQ(logger.WriteRingBufferThreshold(), Some(TiLogLevel::Fatal));
  logger.SetWriteRingBufferThreshold(kNone);
  EXPECT_EQ(logger.WriteRingBufferThreshold(), kNone);
  logger.Fatal(LogMaskForm, u"no dump any more");
  ASSERT_TRUE(recorder->WaitForCount(3));
  // Still the one file from before: a fatal line would have met any threshold, so the dump must
  // really be gone.
  EXPECT_EQ(FindFiles(LogFolder(), u"*.log").size(), 1u);
  logger.SetWriteRingBufferThreshold(kNone);  // removing twice is harmless
}

TEST_F(DefaultLoggerTest, ThresholdWhenTheLogFolderCannotBeCreated) {
  TNoFileFaults restore;
  // Created before the fault is set, so only the threshold change meets the failing folder
  // creation.
  TiLoggerDefault logger;
  SetFileFaultInjector([](TFileOp op, const String&) { return op == TFileOp::CreateFolder ? EACCES : 0; });
  EXPECT_THROW(logger.SetWriteRingBufferThreshold(Some(TiLogLevel::Error)), EFCreateError);
  // After the error no dump may be left half added, so the threshold reads as none.
  EXPECT_EQ(logger.WriteRingBufferThreshold(), kNone);
}

TEST_F(DefaultLoggerTest, TryGetRingBufferLogsWhenFree) {
  TiLoggerDefault logger;
  std::vector<String> logs{u"untouched?"};
  // A wait of 0 must succeed when nobody holds the lock. The vector is replaced, not appended to,
  // so the old entry goes although the buffer is empty.
  EXPECT_TRUE(logger.TryGetRingBufferLogs(0, logs));
  EXPECT_TRUE(logs.empty());
}

TEST_F(DefaultLoggerTest, LocalSettingsRoundTrip) {
  {
    // The block ends this logger before the next ones load, so the settings can only travel
    // through the file.
    TiLoggerDefault logger;
    logger.SetLevel(logger.RingBufferHandle(), LogTagNetwork, Some(TiLogLevel::Debug));
    logger.SetLevel(logger.RingBufferHandle(), LogTagA11y, kNone);
    logger.SetWriteRingBufferThreshold(Some(TiLogLevel::Error));
    logger.SaveLocalSettings();
  }
  const IPtr<TiIniExtraInfoStore> saved = SavedSettings();
  struct Case {
    const char16_t* key;
    const char16_t* value;
  } cases[] = {{u"Network", u"Debug"},   {u"Query", u"Info"}, {u"Form", u"Info"},
               {u"UserInput", u"Info"},  {u"A11y", u"None"},  {u"Exception", u"Warning"},
               {u"WriteToFileOn", u"Error"}};
  for (const Case& c : cases) EXPECT_EQ(saved->GetValue(c.key), c.value) << ToUtf8(c.key);

  TiLoggerDefault loaded;
  loaded.LoadLocalSettings();
  EXPECT_EQ(loaded.GetLevel(loaded.RingBufferHandle(), LogTagNetwork), Some(TiLogLevel::Debug));
  EXPECT_EQ(loaded.GetLevel(loaded.RingBufferHandle(), LogTagA11y), kNone);
  EXPECT_EQ(loaded.GetLevel(loaded.RingBufferHandle(), LogTagQuery), Some(TiLogLevel::Info));
  EXPECT_EQ(loaded.WriteRingBufferThreshold(), Some(TiLogLevel::Error));

  // Without a dump the key goes, so the next start does not turn the dump back on.
  loaded.SetWriteRingBufferThreshold(kNone);
  loaded.SaveLocalSettings();
  String value;
  // Looks for the missing key with TryGetValue, which tells an absent key from an empty value.
  EXPECT_FALSE(SavedSettings()->TryGetValue(u"WriteToFileOn", value));
  TiLoggerDefault again;
  again.LoadLocalSettings();
  EXPECT_EQ(again.WriteRingBufferThreshold(), kNone);
}

TEST_F(DefaultLoggerTest, ThresholdSettingThatNamesNoLevel) {
  struct Case {
    const char16_t* stored;
    // Text that names no level, "None" included, leaves the threshold as it was, while level names
    // are matched without regard to case.
    TiOption<TiLogLevel> expected;  // from a threshold of Fatal before loading
  } cases[] = {{u"Loud", Some(TiLogLevel::Fatal)},
               {u"None", Some(TiLogLevel::Fatal)},
               {u"warning", Some(TiLogLevel::Warning)}};
  for (const Case& c : cases) {
    IPtr<TiIniExtraInfoStore> store = SavedSettings();
    store->SetValue(u"WriteToFileOn", c.stored);
    store->Save();
    TiLoggerDefault logger;
    // Fatal is set before loading, so an ignored setting shows as Fatal and an applied one as
    // something else.
    logger.SetWriteRingBufferThreshold(Some(TiLogLevel::Fatal));
    logger.LoadLocalSettings();
    EXPECT_EQ(logger.WriteRingBufferThreshold(), c.expected) << ToUtf8(c.stored);
  }
}

TEST_F(DefaultLoggerTest, UnitStartUpCreatesAndFreesTheDefaultLogger) {
  // The accessor throws outside the span between Initialize and Finalize; both ends are checked.
  EXPECT_THROW(DefaultLogger(), EiLoggerException);
  uTiLoggerDefault_Initialize();
  // The reference is valid only until Finalize, which frees the logger. The recorder is counted
  // separately and can still be read afterwards.
  TiLoggerDefault& logger = DefaultLogger();
  auto recorder = Recorder(logger);
  logger.Info(LogMaskForm, u"at start");
  EXPECT_EQ(TextsOf(RingAfter(logger, *recorder, 1)), std::vector<String>{u"at start"});
  logger.Warning(LogMaskForm, u"queued at the end");
  uTiLoggerDefault_Finalize();  // the queued line is still written
  // No wait is needed: Finalize returns only after the worker has written out the queue.
  EXPECT_EQ(recorder->Texts().back(), u"queued at the end");
  EXPECT_THROW(DefaultLogger(), EiLoggerException);
}
