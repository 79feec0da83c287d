/*
 * Supplies the process-wide logger, its outputs and the saving of its settings. The worker passes
 * each line to the outputs in the order they were added: the ring buffer stores it, then the file
 * output, if there is one, dumps the whole buffer when the message's level reaches the threshold.
 * The buffer carries no lock of its own here; readers take the worker's configuration lock
 * instead. Threshold changes are serialised by a separate mutex, held while outputs are added or
 * removed.
 */
#include "base/utils/uTiLoggerDefault.h"

#include "base/utils/iUtils.h"
#include "base/utils/uTiIniExtraInfoStore.h"
#include "platform/os/OsIdentity.h"
#include "platform/rtl/SysFiles.h"

namespace {

constexpr const char16_t* kSettingsFile = u"*L";
constexpr const char16_t* kSettingsSection = u"iLogger.RingBuffer";
constexpr const char16_t* kThresholdKey = u"WriteToFileOn";
constexpr const char16_t* kLogFolder = u"Logs/";
constexpr const char16_t* kLogFileTime = u"yyyy-mm-dd hh-nn-ss-zzz";
constexpr const char16_t* kLogFileExt = u".log";

TiLoggerDefault* gDefaultLogger = nullptr;

// The first of "<base>.log", "<base> (2).log", ... that does not exist.
String FreeLogFileName(const String& aFolder, const String& aBase) {
  // The plain name counts as the first, so numbering starts at 2: with "a.log" and "a (2).log"
  // present the result is "a (3).log".
  String name = aFolder + aBase + kLogFileExt;
  for (int n = 2; FileExists(name); ++n)
    name = aFolder + aBase + u" (" + IntToStr(n) + u")" + kLogFileExt;
  return name;
}

// The line as the ring buffer keeps it.
String KeptLine(const String& aLine) {
  constexpr std::size_t max = TiLoggerRingBufferOutput::MaxLineLength;
  if (aLine.size() <= max) return aLine;
  const String mark = u" [line cut: " + UIntToStr(aLine.size()) + u" characters]";
  // The mark's length varies with the digits of the size, so the kept part is computed from it: a
  // line of 40000 units has a mark of 29, keeps 32739 and comes out at exactly 32768, or one less
  // when a surrogate pair would be split.
  std::size_t keep = max - mark.size();
  if (IsHighSurrogate(aLine[keep - 1])) --keep;
  return aLine.substr(0, keep) + mark;
}

IPtr<IiUserExtraInfoStore> LoadedSettingsStore() {
  IPtr<IiUserExtraInfoStore> store =
      MakeInterfaced<IiUserExtraInfoStore, TiIniExtraInfoStore>(String(kSettingsFile),
                                                                String(kSettingsSection));
  store->Load(u"");
  return store;
}

}  // namespace

// --- Outputs -----------------------------------------------------------------------------------

void TiLoggerDebugOutput::Write(const TiLogMessage&, const String& aLine) { OsDebugOutput(aLine); }

TiLoggerRingBufferOutput::TiLoggerRingBufferOutput(std::uint32_t aCapacity)
    : FRingBuffer(aCapacity) {}

void TiLoggerRingBufferOutput::Write(const TiLogMessage&, const String& aLine) {
  if (aLine.size() <= MaxLineLength)
    FRingBuffer.Enqueue(aLine);
  else
    FRingBuffer.Enqueue(KeptLine(aLine));
  // Counted after the enqueue, so a line whose enqueue raises gets no number.
  ++FWritten;
}

std::vector<String> TiLoggerRingBufferOutput::ToArray() { return FRingBuffer.ToArray(); }

TiLoggerRingBufferFileOutput::TiLoggerRingBufferFileOutput(
    TiLogLevel aThresholdLevel, const String& aOutputDirectory,
    const IPtr<IiLoggerRingBufferOutput>& aRingBufferOutput)
    : FRingBufferOutput(aRingBufferOutput),
      FOutputDirectory(IncludeTrailingPathDelimiter(aOutputDirectory)),
      FThresholdLevel(aThresholdLevel) {
  if (!ForceDirectories(FOutputDirectory))
    throw EFCreateError(Format(u"Cannot create folder \"%s\"", {FOutputDirectory}));
}

void TiLoggerRingBufferFileOutput::Write(const TiLogMessage& aMessage, const String&) {
  if (aMessage.Level < ThresholdLevel() || !FRingBufferOutput) return;
  String text;
  // Takes no lock: the worker already holds the configuration lock during Write, and entering it
  // again would raise.
  for (const String& line : FRingBufferOutput->ToArray()) text += line + u"\r\n";
  WriteTextFile(FreeLogFileName(FOutputDirectory, FormatDateTime(kLogFileTime, aMessage.Time)),
                text);
}

// --- The default logger ------------------------------------------------------------------------

TiLoggerDefault::TiLoggerDefault() {
  if (OsDebuggerAttached())
    FDebugHandle = AddOutput(MakeInterfaced<IiLoggerOutput, TiLoggerDebugOutput>());
  FRingBufferOutput = IPtr<TiLoggerRingBufferOutput>(
      Create<TiLoggerRingBufferOutput>(RingBufferCapacity));
  // Added here, before any file output can exist, so a dump includes the line that triggered it.
  FRingBufferHandle = AddOutput(FRingBufferOutput);
  SetEnabled(FRingBufferHandle, TiLogLevel::Info, LogMaskQuery | LogMaskForm | LogMaskUserInput,
             true);
}

TiOption<TiLogLevel> TiLoggerDefault::WriteRingBufferThreshold() {
  std::lock_guard<std::mutex> guard(FFileLock);
  return FRingFileOutput ? TiOption<TiLogLevel>::Some(FRingFileOutput->ThresholdLevel())
                         : TiOption<TiLogLevel>::None();
}

void TiLoggerDefault::SetWriteRingBufferThreshold(const TiOption<TiLogLevel>& aThreshold) {
  std::lock_guard<std::mutex> guard(FFileLock);
  TiLogLevel level{};
  if (!aThreshold.TryUnwrap(level)) {
    // RemoveOutput raises for an unknown handle, hence the test; asking for None twice does
    // nothing the second time.
    if (FRingFileOutput) RemoveOutput(FRingFileHandle);
    FRingFileOutput = nullptr;
    FRingFileHandle = NoLoggerOutput;
  } else if (FRingFileOutput) {
    FRingFileOutput->SetThresholdLevel(level);
  } else {
    // The fields are set only after creation and adding have succeeded, so a folder that can't be
    // created leaves the logger without a file output, and a later call can try again.
    IPtr<TiLoggerRingBufferFileOutput> output(Create<TiLoggerRingBufferFileOutput>(
        level, WorkstationPath(false) + kLogFolder, IPtr<IiLoggerRingBufferOutput>(FRingBufferOutput)));
    FRingFileHandle = AddOutput(output);
    FRingFileOutput = output;
  }
}

bool TiLoggerDefault::TryGetRingBufferLogs(unsigned aTimeoutMs, std::vector<String>& aLogs) {
  std::uint64_t first = 0;
  return TryGetRingBufferLogs(aTimeoutMs, aLogs, first);
}

bool TiLoggerDefault::TryGetRingBufferLogs(unsigned aTimeoutMs, std::vector<String>& aLogs,
                                           std::uint64_t& aFirstSequence) {
  TSpinLock& lock = Thread().ConfigLock();
  if (!lock.TryEnter(aTimeoutMs)) return false;
  try {
    aLogs = FRingBufferOutput->ToArray();
    // Both values are read under one lock, so they agree: with 300 lines written and 256 held, the
    // first held line is number 44.
    aFirstSequence = FRingBufferOutput->WrittenCount() - aLogs.size();
  } catch (...) {
    // The lock is entered by hand, so a failed copy must release it here or the worker could write
    // no further line.
    lock.Exit();
    throw;
  }
  lock.Exit();
  return true;
}

void TiLoggerDefault::SaveLocalSettings() {
  IPtr<IiUserExtraInfoStore> store = LoadedSettingsStore();
  SaveLevels(FRingBufferHandle, *store);
  TiLogLevel level{};
  store->SetValue(kThresholdKey,
                  WriteRingBufferThreshold().TryUnwrap(level) ? LogLevelName(level) : String());
  store->Save();
}

void TiLoggerDefault::LoadLocalSettings() {
  IPtr<IiUserExtraInfoStore> store = LoadedSettingsStore();
  LoadLevels(FRingBufferHandle, *store);
  String value;
  TiLogLevel level{};
  // Loading can add a file output or change its threshold but never removes one; adding it may
  // raise EFCreateError.
  if (store->TryGetValue(kThresholdKey, value) && TryLogLevelFromName(value, level))
    SetWriteRingBufferThreshold(TiOption<TiLogLevel>::Some(level));
}

// --- Unit start-up -----------------------------------------------------------------------------

TiLoggerDefault& DefaultLogger() {
  if (!gDefaultLogger) throw EiLoggerException(u"The default logger does not exist");
  return *gDefaultLogger;
}

void uTiLoggerDefault_Initialize() {
  // A repeated initialisation first frees the existing logger; if creating the new one raises, the
  // pointer stays null and DefaultLogger raises.
  uTiLoggerDefault_Finalize();
  gDefaultLogger = new TiLoggerDefault;
}

void uTiLoggerDefault_Finalize() {
  delete gDefaultLogger;
  gDefaultLogger = nullptr;
}
