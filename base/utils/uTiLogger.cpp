#include "base/utils/uTiLogger.h"

#include <bit>
#include <chrono>
#include <utility>

#include "base/utils/uIiUserExtraInfoStore.h"
#include "platform/rtl/SysFormatSettings.h"

TiLogTagID LogTagNetwork = 0, LogTagQuery = 0, LogTagForm = 0, LogTagUserInput = 0,
           LogTagA11y = 0, LogTagException = 0;
std::uint64_t LogMaskNetwork = 0, LogMaskQuery = 0, LogMaskForm = 0, LogMaskUserInput = 0,
              LogMaskA11y = 0, LogMaskException = 0;

namespace {

// Created by the unit's start-up; the worker reads the names under the lock while it formats.
TSpinLock* gTagLock = nullptr;
std::vector<String>* gTagNames = nullptr;

constexpr const char16_t* kFormatFailure = u"Log formatting exception '%s': %s";
constexpr const char16_t* kNoLevelName = u"None";

// Runs f with the registered names under the tag lock (no names before start-up).
template <class F>
auto WithTagNames(F f) {
  static const std::vector<String> none;
  if (!gTagLock) return f(none);
  TSpinLockGuard guard(*gTagLock);
  return f(*gTagNames);
}

bool IsValidLevel(TiLogLevel aLevel) { return int(aLevel) < LogLevelCount; }

// The kinds a message may carry: the ones whose value can be copied for the worker.
bool IsStorableKind(TVarType aKind) {
  switch (aKind) {
    case vtInteger: case vtBoolean: case vtChar: case vtExtended: case vtPointer: case vtClass:
    case vtWideChar: case vtCurrency: case vtInt64: case vtUnicodeString:
      return true;
    default:
      return false;
  }
}

void AppendTagText(String& aLine, std::uint64_t aTags, const std::vector<String>& aNames) {
  for (bool first = true; aTags != 0; first = false) {
    const int bit = std::countr_zero(aTags);
    aTags &= aTags - 1;
    if (!first) aLine += u',';
    if (size_t(bit) < aNames.size())
      aLine += aNames[size_t(bit)];
    else
      aLine += u'?';
  }
}

// FormatDateTime's number: the decimal digits, zeros in front up to aDigits.
void AppendLogNumber(String& aLine, int aValue, int aDigits) {
  if (aValue < 0) {
    const String text = IntToStr(aValue);
    if (int(text.size()) < aDigits) aLine.append(size_t(aDigits) - text.size(), u'0');
    aLine += text;
    return;
  }
  Char digits[10];
  int n = 0;
  do {
    digits[n++] = Char(u'0' + aValue % 10);
    aValue /= 10;
  } while (aValue != 0);
  if (n < aDigits) aLine.append(size_t(aDigits - n), u'0');
  while (n > 0) aLine += digits[--n];
}

// FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", aTime) with the process's time separator, written
// straight into the line: the worker writes one for every message.
void AppendLogTime(String& aLine, TDateTime aTime) {
  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(aTime, year, month, day, hour, minute, second, msec);
  const Char separator = FormatSettings.TimeSeparator;
  AppendLogNumber(aLine, year, 4);
  aLine += u'-';
  AppendLogNumber(aLine, month, 2);
  aLine += u'-';
  AppendLogNumber(aLine, day, 2);
  aLine += u' ';
  AppendLogNumber(aLine, hour, 2);
  if (separator != 0) aLine += separator;
  AppendLogNumber(aLine, minute, 2);
  if (separator != 0) aLine += separator;
  AppendLogNumber(aLine, second, 2);
  aLine += u'.';
  AppendLogNumber(aLine, msec, 3);
}

// How long a waiting side of the queue watches it before it sleeps, when it watches at all.
constexpr std::chrono::microseconds kCallerWatch{20}, kWorkerWatch{50};

// The stop message is the only one without tags: a message without tags reaches no output and is
// never queued.
bool IsStopMessage(const TiLogMessage& aMessage) { return aMessage.Tags == 0; }

}  // namespace

// --- Levels ------------------------------------------------------------------------------------

String LogLevelText(TiLogLevel aLevel) {
  switch (aLevel) {
    case TiLogLevel::Debug: return u"DEBUG";
    case TiLogLevel::Info: return u"INFO";
    case TiLogLevel::Warning: return u"WARN";
    case TiLogLevel::Error: return u"ERROR";
    case TiLogLevel::Fatal: return u"FATAL";
  }
  return u"UNKNO";
}

String LogLevelName(TiLogLevel aLevel) {
  switch (aLevel) {
    case TiLogLevel::Debug: return u"Debug";
    case TiLogLevel::Info: return u"Info";
    case TiLogLevel::Warning: return u"Warning";
    case TiLogLevel::Error: return u"Error";
    case TiLogLevel::Fatal: return u"Fatal";
  }
  return u"";
}

bool TryLogLevelFromName(const String& aName, TiLogLevel& aLevel) {
  for (int l = 0; l < LogLevelCount; ++l) {
    if (SameText(aName, LogLevelName(TiLogLevel(l)))) {
      aLevel = TiLogLevel(l);
      return true;
    }
  }
  return false;
}

// --- Tags --------------------------------------------------------------------------------------

TiLogTagID TiLogTag::RegisterTag(const String& aTagName) {
  if (!gTagLock) throw EiLoggerException(u"The log tag registry does not exist");
  TSpinLockGuard guard(*gTagLock);
  if (gTagNames->size() >= size_t(MaxLogTags))
    throw EiLoggerException(Format(u"Maximum log tag count reached (%d)", {MaxLogTags - 1}));
  gTagNames->push_back(aTagName);
  return TiLogTagID(gTagNames->size() - 1);
}

std::vector<String> TiLogTag::RegisteredTags() {
  return WithTagNames([](const std::vector<String>& names) { return names; });
}

// --- Messages ----------------------------------------------------------------------------------

TVarRec TiLogArg::ToVarRec() const {
  if (FRec) return *FRec;
  switch (FKind) {
    case vtInteger: return TVarRec(FValue.I);
    case vtBoolean: return TVarRec(FValue.B);
    case vtChar: return TVarRec(FValue.C);
    case vtWideChar: return TVarRec(FValue.W);
    case vtExtended: return TVarRec(FValue.D);
    case vtCurrency: return TVarRec(Currency::FromRaw(FValue.L));
    case vtInt64: return TVarRec(static_cast<long long>(FValue.L));
    case vtPointer: return TVarRec(FValue.P);
    default: return TVarRec(FText);
  }
}

String TiLogMessage::ToString(const std::vector<String>& aTagNames) const {
  String text;
  try {
    const int count = ArgCount < 0 ? 0 : (ArgCount > MaxLogArgs ? MaxLogArgs : ArgCount);
    // The formatter takes a vector; each thread keeps one, so its strings keep their buffers
    // (short ones: a long argument's buffer is let go at once).
    thread_local std::vector<TVarRec> args;
    args.assign(FormatArgs.begin(), FormatArgs.begin() + count);
    text = Format(FormatStr, args);
    for (TVarRec& arg : args)
      if (arg.VUnicodeString.capacity() > 1024) String().swap(arg.VUnicodeString);
  } catch (const Exception& e) {
    text = Format(kFormatFailure, {e.ClassName(), e.Message()});
    // The message's own text stays in the line, unless the error quotes it already.
    if (e.Message().find(FormatStr) == String::npos) text += u" in \"" + FormatStr + u"\"";
  }
  if (text.find(u"\r\n") != String::npos) text = StringReplace(text, u"\r\n", u"\r\n    ", rfReplaceAll);
  // "<time> [<LEVEL>:<tags>] <text>": the line's own layout never depends on the process
  // settings, only the time separator does.
  String line;
  line.reserve(40 + text.size());
  AppendLogTime(line, Time);
  line += u" [";
  line += LogLevelText(Level);
  line += u':';
  AppendTagText(line, Tags, aTagNames);
  line += u"] ";
  line += text;
  return line;
}

// --- Output levels -----------------------------------------------------------------------------

TiLoggerOutputLevels TiLoggerOutputLevels::Default() {
  TiLoggerOutputLevels levels;
  levels.Enable(TiLogLevel::Warning, ~std::uint64_t(0));
  return levels;
}

bool TiLoggerOutputLevels::IsEnabled(TiLogLevel aLevel, std::uint64_t aTags) const {
  return IsValidLevel(aLevel) && (Levels[size_t(aLevel)] & aTags) != 0;
}

void TiLoggerOutputLevels::Enable(TiLogLevel aLevel, std::uint64_t aTags) {
  for (int l = int(aLevel); l < LogLevelCount; ++l) Levels[size_t(l)] |= aTags;
}

void TiLoggerOutputLevels::Disable(TiLogLevel aLevel, std::uint64_t aTags) {
  const int last = IsValidLevel(aLevel) ? int(aLevel) : LogLevelCount - 1;
  for (int l = 0; l <= last; ++l) Levels[size_t(l)] &= ~aTags;
}

TiOption<TiLogLevel> TiLoggerOutputLevels::GetLevel(TiLogTagID aTag) const {
  for (int l = 0; l < LogLevelCount; ++l)
    if (Levels[size_t(l)] & LogTagMask(aTag)) return TiOption<TiLogLevel>::Some(TiLogLevel(l));
  return TiOption<TiLogLevel>::None();
}

void TiLoggerOutputLevels::SetLevel(TiLogTagID aTag, const TiOption<TiLogLevel>& aLevel) {
  TiLogLevel level{};
  const int first = aLevel.TryUnwrap(level) ? int(level) : LogLevelCount;
  for (int l = 0; l < LogLevelCount; ++l) {
    if (l < first)
      Levels[size_t(l)] &= ~LogTagMask(aTag);
    else
      Levels[size_t(l)] |= LogTagMask(aTag);
  }
}

void TiLoggerOutputLevels::UnionInPlace(const TiLoggerOutputLevels& aLevels) {
  for (int l = 0; l < LogLevelCount; ++l) Levels[size_t(l)] |= aLevels.Levels[size_t(l)];
}

// --- The worker --------------------------------------------------------------------------------

// The worker inherits the affinity of the thread that makes it.
TiLoggerThread::TiLoggerThread() : FWatchesWhileWaiting(ProcessorCount() > 1) {}

// Stops the worker before this object's queue and outputs are gone.
TiLoggerThread::~TiLoggerThread() { TerminateAndWaitFromDestructor(); }

void TiLoggerThread::TerminatedSet() { FQueue.PushItem(TiLogMessage{}); }

void TiLoggerThread::Log(TiLogMessage aMessage) {
  if (FWorkerID.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    if (!FWritingOwnMessage) FOwnMessages.push_back(std::move(aMessage));
    return;
  }
  // A full queue is watched a little while before the caller sleeps: the worker takes
  // everything at once, so room comes soon, and then nobody has to wake anybody.
  FQueue.PushItem(std::move(aMessage), FWatchesWhileWaiting ? kCallerWatch : std::chrono::microseconds(0));
}

void TiLoggerThread::Execute() {
  FWorkerID.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // Everything waiting is taken at once, so producers find room at once and the queue's lock is
  // taken once for all of them; between messages the worker stays awake a little while, so a
  // caller logging one message after another never has to wake it. Everything queued before the
  // stop message is written; the loop ends at it.
  const std::chrono::nanoseconds stayAwake = FWatchesWhileWaiting ? kWorkerWatch : std::chrono::microseconds(0);
  std::vector<TiLogMessage> batch;
  bool stopped = false;
  while (!stopped && FQueue.PopAllItems(batch, stayAwake) == wrSignaled) {
    for (const TiLogMessage& message : batch) {
      if (IsStopMessage(message)) {
        stopped = true;
        break;
      }
      Dispatch(message);
      while (!FOwnMessages.empty()) {
        TiLogMessage own = std::move(FOwnMessages.front());
        FOwnMessages.pop_front();
        FWritingOwnMessage = true;
        Dispatch(own);
        FWritingOwnMessage = false;
      }
    }
    batch.clear();
  }
  // A logger still pushing after the stop (its own programming error) must not wait forever.
  FQueue.DoShutDown();
}

void TiLoggerThread::Dispatch(const TiLogMessage& aMessage) {
  try {
    const String line =
        WithTagNames([&](const std::vector<String>& names) { return aMessage.ToString(names); });
    WriteToOutputs(aMessage, line);
  } catch (...) {
    // Out of memory while building the line: the message is lost, the worker carries on.
  }
}

void TiLoggerThread::WriteToOutputs(const TiLogMessage& aMessage, const String& aLine) {
  TSpinLockGuard guard(FConfigLock);
  for (TiOutputEntry& entry : FOutputs) {
    if (!entry.Enabled.IsEnabled(aMessage.Level, aMessage.Tags)) continue;
    try {
      entry.Output->Write(aMessage, aLine);
    } catch (const Exception& e) {
      ReportOutputException(aMessage, e);
    } catch (const std::exception& e) {
      ReportOutputException(aMessage, Exception(FromUtf8(e.what())));
    } catch (...) {
      ReportOutputException(aMessage, Exception(u"Unknown exception"));
    }
  }
}

void TiLoggerThread::ReportOutputException(const TiLogMessage& aMessage, const Exception& aError) {
  if (!FOnOutputException) return;
  try {
    FOnOutputException(aMessage, aError);
  } catch (...) {
    // The callback is told about a failure; its own failure has nowhere to go.
  }
}

TiLoggerThread::TiOutputEntry& TiLoggerThread::FindEntry(TiLoggerOutputHandle aHandle) {
  for (TiOutputEntry& entry : FOutputs)
    if (entry.Handle() == aHandle) return entry;
  throw EiLoggerException(u"Unknown log output handle");
}

void TiLoggerThread::RecomputeAnyEnabled() {
  TiLoggerOutputLevels any;
  for (const TiOutputEntry& entry : FOutputs) any.UnionInPlace(entry.Enabled);
  for (int l = 0; l < LogLevelCount; ++l)
    FAnyEnabled[size_t(l)].store(any.Levels[size_t(l)], std::memory_order_relaxed);
}

TiLoggerOutputHandle TiLoggerThread::AddOutput(const IPtr<IiLoggerOutput>& aOutput,
                                               const TiLoggerOutputLevels& aLevels) {
  if (!aOutput) throw EArgumentException(u"No log output given");
  TSpinLockGuard guard(FConfigLock);
  FOutputs.push_back({aOutput, aLevels});
  RecomputeAnyEnabled();
  return FOutputs.back().Handle();
}

void TiLoggerThread::RemoveOutput(TiLoggerOutputHandle aHandle) {
  // Released after the lock: the output's destructor may log or take time.
  IPtr<IiLoggerOutput> removed;
  TSpinLockGuard guard(FConfigLock);
  for (auto it = FOutputs.begin(); it != FOutputs.end(); ++it) {
    if (it->Handle() != aHandle) continue;
    removed = std::move(it->Output);
    FOutputs.erase(it);
    RecomputeAnyEnabled();
    return;
  }
  throw EiLoggerException(u"Unknown log output handle");
}

bool TiLoggerThread::GetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel,
                                std::uint64_t aTags) {
  TSpinLockGuard guard(FConfigLock);
  return FindEntry(aHandle).Enabled.IsEnabled(aLevel, aTags);
}

void TiLoggerThread::SetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel,
                                std::uint64_t aTags, bool aValue) {
  TSpinLockGuard guard(FConfigLock);
  TiLoggerOutputLevels& levels = FindEntry(aHandle).Enabled;
  if (aValue)
    levels.Enable(aLevel, aTags);
  else
    levels.Disable(aLevel, aTags);
  RecomputeAnyEnabled();
}

TiOption<TiLogLevel> TiLoggerThread::GetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag) {
  TSpinLockGuard guard(FConfigLock);
  return FindEntry(aHandle).Enabled.GetLevel(aTag);
}

void TiLoggerThread::SetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag,
                              const TiOption<TiLogLevel>& aLevel) {
  TSpinLockGuard guard(FConfigLock);
  FindEntry(aHandle).Enabled.SetLevel(aTag, aLevel);
  RecomputeAnyEnabled();
}

TiLoggerOutputLevels TiLoggerThread::GetLevels(TiLoggerOutputHandle aHandle) {
  TSpinLockGuard guard(FConfigLock);
  return FindEntry(aHandle).Enabled;
}

TiOutputExceptionProc TiLoggerThread::GetOnOutputException() {
  TSpinLockGuard guard(FConfigLock);
  return FOnOutputException;
}

void TiLoggerThread::SetOnOutputException(TiOutputExceptionProc aProc) {
  TiOutputExceptionProc old;  // released after the lock, like a removed output
  TSpinLockGuard guard(FConfigLock);
  old = std::exchange(FOnOutputException, std::move(aProc));
}

// --- The logger --------------------------------------------------------------------------------

TiLogger::TiLogger() : FThread(new TiLoggerThread) {
  try {
    FThread->Start();
  } catch (...) {
    delete FThread;
    throw;
  }
}

TiLogger::~TiLogger() { delete FThread; }

void TiLogger::Log(TiLogLevel aLevel, std::uint64_t aTags, std::u16string_view aFormat,
                   std::initializer_list<TiLogArg> aArgs) {
  if (!FThread->GetAnyEnabled(aLevel, aTags)) return;
  if (aArgs.size() > size_t(MaxLogArgs))
    throw EArgumentException(Format(u"Log argument count of %d exceeded maximum of %d",
                                    {int(aArgs.size()), MaxLogArgs}));
  TiLogMessage message;
  int count = 0;
  for (const TiLogArg& arg : aArgs) {
    if (!IsStorableKind(arg.Kind()))
      throw EArgumentException(Format(u"Unsupported TVarRec type %d", {int(arg.Kind())}));
    message.FormatArgs[size_t(count++)] = arg.ToVarRec();
  }
  message.ArgCount = count;
  message.FormatStr = aFormat;
  message.Time = Now();
  message.Level = aLevel;
  message.Tags = aTags;
  FThread->Log(std::move(message));
}

void TiLogger::Log(TiLogLevel aLevel, std::uint64_t aTags, std::u16string_view aMessage) {
  Log(aLevel, aTags, aMessage, {});
}

TiLoggerOutputHandle TiLogger::AddOutput(const IPtr<IiLoggerOutput>& aOutput) {
  return FThread->AddOutput(aOutput, TiLoggerOutputLevels::Default());
}

void TiLogger::RemoveOutput(TiLoggerOutputHandle aHandle) { FThread->RemoveOutput(aHandle); }

bool TiLogger::GetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel, std::uint64_t aTags) {
  return FThread->GetEnabled(aHandle, aLevel, aTags);
}

void TiLogger::SetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel, std::uint64_t aTags,
                          bool aValue) {
  FThread->SetEnabled(aHandle, aLevel, aTags, aValue);
}

TiOption<TiLogLevel> TiLogger::GetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag) {
  return FThread->GetLevel(aHandle, aTag);
}

void TiLogger::SetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag,
                        const TiOption<TiLogLevel>& aLevel) {
  FThread->SetLevel(aHandle, aTag, aLevel);
}

// The store is called with no lock held: it is foreign code.
void TiLogger::SaveLevels(TiLoggerOutputHandle aHandle, IiKeyValueStore& aStore) {
  const std::vector<String> names = TiLogTag::RegisteredTags();
  const TiLoggerOutputLevels levels = FThread->GetLevels(aHandle);
  for (size_t tag = 0; tag < names.size(); ++tag) {
    TiLogLevel level{};
    aStore.SetValue(names[tag], levels.GetLevel(TiLogTagID(tag)).TryUnwrap(level)
                                    ? LogLevelName(level)
                                    : String(kNoLevelName));
  }
}

void TiLogger::LoadLevels(TiLoggerOutputHandle aHandle, IiKeyValueStore& aStore) {
  const std::vector<String> names = TiLogTag::RegisteredTags();
  for (size_t tag = 0; tag < names.size(); ++tag) {
    String value;
    if (!aStore.TryGetValue(names[tag], value)) continue;
    TiLogLevel level{};
    if (value == kNoLevelName)
      FThread->SetLevel(aHandle, TiLogTagID(tag), TiOption<TiLogLevel>::None());
    else if (TryLogLevelFromName(value, level))
      FThread->SetLevel(aHandle, TiLogTagID(tag), TiOption<TiLogLevel>::Some(level));
  }
}

TiOutputExceptionProc TiLogger::GetOnOutputException() { return FThread->GetOnOutputException(); }

void TiLogger::SetOnOutputException(TiOutputExceptionProc aProc) {
  FThread->SetOnOutputException(std::move(aProc));
}

// --- Unit start-up -----------------------------------------------------------------------------

void uTiLogger_Initialize() {
  uTiLogger_Finalize();  // a repeated start-up begins with an empty registry
  gTagLock = new TSpinLock(true);
  gTagNames = new std::vector<String>;
  const auto reg = [](const char16_t* name, TiLogTagID& id, std::uint64_t& mask) {
    id = TiLogTag::RegisterTag(name);
    mask = LogTagMask(id);
  };
  reg(u"Network", LogTagNetwork, LogMaskNetwork);
  reg(u"Query", LogTagQuery, LogMaskQuery);
  reg(u"Form", LogTagForm, LogMaskForm);
  reg(u"UserInput", LogTagUserInput, LogMaskUserInput);
  reg(u"A11y", LogTagA11y, LogMaskA11y);
  reg(u"Exception", LogTagException, LogMaskException);
}

void uTiLogger_Finalize() {
  delete gTagNames;
  gTagNames = nullptr;
  delete gTagLock;
  gTagLock = nullptr;
}
