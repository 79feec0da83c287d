// The framework's logger: callers hand a level, a tag mask and a format with up to eight
// arguments to a TiLogger; the logger tests cheaply whether any output wants them, packs the
// message and queues it; one worker thread formats each message into a line and passes the line
// to every output whose levels and tags match. Tags are a process-wide registry of at most 64
// names, so a message carries its tags as one 64-bit mask.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "base/utils/iTypes.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"
#include "platform/rtl/SysThreads.h"

struct IiKeyValueStore;

// --- Levels and tags ---------------------------------------------------------------------------
enum class TiLogLevel : std::uint8_t { Debug, Info, Warning, Error, Fatal };
inline constexpr int LogLevelCount = 5;

// The level as a line shows it: "DEBUG", "INFO", "WARN", "ERROR", "FATAL"; "UNKNO" for any
// other value.
String LogLevelText(TiLogLevel aLevel);
// The level as settings store it: "Debug", "Info", "Warning", "Error", "Fatal".
String LogLevelName(TiLogLevel aLevel);
// The level a setting names, without regard to case; false when it names none.
bool TryLogLevelFromName(const String& aName, TiLogLevel& aLevel);

// The index of a registered tag, 0..63.
using TiLogTagID = std::uint8_t;
inline constexpr int MaxLogTags = 64;
constexpr std::uint64_t LogTagMask(TiLogTagID aTag) { return std::uint64_t(1) << aTag; }

DECLARE_EXCEPTION(EiLoggerException, Exception);

// The process-wide tag registry; it only grows. Names are kept in id order.
class TiLogTag {
 public:
  TiLogTag() = delete;
  // Appends the name and returns its id; a name registered twice gets two ids. Raises
  // EiLoggerException "Maximum log tag count reached (63)" when 64 tags exist already.
  static TiLogTagID RegisterTag(const String& aTagName);
  static std::vector<String> RegisteredTags();
};

// The tags registered at start-up, in this order, with their masks.
extern TiLogTagID LogTagNetwork, LogTagQuery, LogTagForm, LogTagUserInput, LogTagA11y,
    LogTagException;
extern std::uint64_t LogMaskNetwork, LogMaskQuery, LogMaskForm, LogMaskUserInput, LogMaskA11y,
    LogMaskException;

// --- Messages ----------------------------------------------------------------------------------
inline constexpr int MaxLogArgs = 8;

// One argument of a Log call as the caller wrote it, with TVarRec's conversions (a TVarRec
// itself is taken as it is). It refers to the caller's value, which lives until the call
// returns, and copies nothing: only a message that some output wants is packed into the queue,
// so a disabled call costs the level test alone.
class TiLogArg {
 public:
  TiLogArg(int v) : FKind(vtInteger) { FValue.I = v; }
  TiLogArg(unsigned v) : FKind(vtInt64) { FValue.L = v; }
  TiLogArg(long v) : FKind(vtInt64) { FValue.L = v; }
  TiLogArg(unsigned long v) : FKind(vtInt64) { FValue.L = std::int64_t(v); }
  TiLogArg(long long v) : FKind(vtInt64) { FValue.L = v; }
  TiLogArg(unsigned long long v) : FKind(vtInt64) { FValue.L = std::int64_t(v); }
  TiLogArg(bool v) : FKind(vtBoolean) { FValue.B = v; }
  TiLogArg(char v) : FKind(vtChar) { FValue.C = v; }
  TiLogArg(char16_t v) : FKind(vtWideChar) { FValue.W = v; }
  TiLogArg(double v) : FKind(vtExtended) { FValue.D = v; }
  TiLogArg(Currency v) : FKind(vtCurrency) { FValue.L = v.Raw(); }
  TiLogArg(const char16_t* s) : FKind(vtUnicodeString), FText(s ? s : u"") {}
  TiLogArg(const String& s) : FKind(vtUnicodeString), FText(s) {}
  TiLogArg(std::u16string_view s) : FKind(vtUnicodeString), FText(s) {}
  TiLogArg(const void* p) : FKind(vtPointer) { FValue.P = p; }
  TiLogArg(std::nullptr_t) : FKind(vtPointer) { FValue.P = nullptr; }
  TiLogArg(const TVarRec& v) : FKind(v.VType), FRec(&v) {}
  TiLogArg(const char*) = delete;

  TVarType Kind() const { return FKind; }
  // The stored argument: the value, a string copied.
  TVarRec ToVarRec() const;
  // The value as TVarRec's union holds it (any kind but a string), and a string's text.
  std::uint64_t Bits() const;
  std::u16string_view Text() const;

 private:
  TVarType FKind;
  union {
    int I;
    bool B;
    char C;
    char16_t W;
    double D;
    std::int64_t L;
    const void* P;
  } FValue{};
  std::u16string_view FText;
  const TVarRec* FRec = nullptr;
};

// A message as the worker hands it to the outputs, unpacked from the queue. The arguments are
// copies of the caller's (strings included); slots beyond them hold the integer 0, and only the
// first ArgCount are handed to the formatter, so a format asking for more arguments than were
// given fails instead of reading the unused slots.
struct TiLogMessage {
  String FormatStr;
  std::array<TVarRec, MaxLogArgs> FormatArgs{0, 0, 0, 0, 0, 0, 0, 0};
  int ArgCount = 0;
  TDateTime Time = 0;  // local time of the Log call
  TiLogLevel Level = TiLogLevel::Debug;
  std::uint64_t Tags = 0;

  // "<yyyy-mm-dd hh:nn:ss.zzz> [<LEVEL>:<tag,tag>] <text>": the colons of the time are the
  // process's time separator; tags in id order, a bit without a registered name shows as "?";
  // every CR LF of the text is followed by four blanks. The text is formatted with the process
  // settings; a format that does not fit its arguments gives the text
  // "Log formatting exception '<class>': <message>" instead, followed by ` in "<format>"`
  // unless the message quotes the format already, so the text of the message is not lost.
  String ToString(const std::vector<String>& aTagNames) const;
  // ToString's line written into aLine, whose storage is kept: the worker writes every line into
  // one string.
  void WriteLine(String& aLine, const std::vector<String>& aTagNames) const;
};

// --- Output levels -----------------------------------------------------------------------------
// Bit t of Levels[L] set: tag t is enabled at level L.
struct TiLoggerOutputLevels {
  std::array<std::uint64_t, LogLevelCount> Levels{};

  // Every tag at Warning, Error and Fatal; none at Debug and Info.
  static TiLoggerOutputLevels Default();

  // False for a level outside Debug..Fatal.
  bool IsEnabled(TiLogLevel aLevel, std::uint64_t aTags) const;
  // Sets the tags at aLevel and every level above.
  void Enable(TiLogLevel aLevel, std::uint64_t aTags);
  // Clears the tags at aLevel and every level below.
  void Disable(TiLogLevel aLevel, std::uint64_t aTags);
  // The lowest level at which the tag is enabled; None when it is enabled at none.
  TiOption<TiLogLevel> GetLevel(TiLogTagID aTag) const;
  // Some(L): the tag is enabled from L upward and disabled below; None: disabled everywhere.
  void SetLevel(TiLogTagID aTag, const TiOption<TiLogLevel>& aLevel);
  void UnionInPlace(const TiLoggerOutputLevels& aLevels);

  friend bool operator==(const TiLoggerOutputLevels&, const TiLoggerOutputLevels&) = default;
};

// --- Outputs -----------------------------------------------------------------------------------
// Called on the logger's worker thread only, one message at a time, while the worker holds its
// configuration lock: an output must not call the configuration operations of its own logger
// (the lock raises ELockRecursionException, which the worker treats as a failing output).
struct IiLoggerOutput : virtual IInterface {
  virtual void Write(const TiLogMessage& aMessage, const String& aLine) = 0;
};
DECLARE_INTERFACE_GUID(IiLoggerOutput, "{3B2B2679-AABE-4CC8-B75D-8463EAD81712}");

// Identifies an added output: the identity of its interface reference.
using TiLoggerOutputHandle = std::uintptr_t;
inline constexpr TiLoggerOutputHandle NoLoggerOutput = TiLoggerOutputHandle(-1);

// Told (on the worker thread) when an output raises; the worker carries on either way.
using TiOutputExceptionProc = std::function<void(const TiLogMessage&, const Exception&)>;

// --- The worker --------------------------------------------------------------------------------
// The configuration operations raise EiLoggerException for a handle that is not in the list.
class TiLoggerThread : public TThread {
 public:
  static constexpr int QueueDepth = 10;

  struct TiOutputEntry {
    IPtr<IiLoggerOutput> Output;
    TiLoggerOutputLevels Enabled;
    TiLoggerOutputHandle Handle() const { return TiLoggerOutputHandle(Output.get()); }
  };

  TiLoggerThread();
  // Sends the stop message and waits: every message queued before it is still written; one
  // logged after it is dropped.
  ~TiLoggerThread() override;

  // Queues the message, waiting while the queue is full. On the worker thread itself (an output
  // or the exception callback logging) the message is not queued, since the worker would wait
  // for itself: it is written right after the message at hand. Messages logged while such a
  // message is written are dropped, so an output that logs on every line cannot feed itself.
  void Log(TiLogMessage aMessage);
  // The same for a message not yet made: the caller packs it straight into its place in the
  // queue. The arguments must be storable kinds, at most MaxLogArgs of them.
  void Log(TiLogLevel aLevel, std::uint64_t aTags, TDateTime aTime, std::u16string_view aFormat,
           std::initializer_list<TiLogArg> aArgs);

  TiLoggerOutputHandle AddOutput(const IPtr<IiLoggerOutput>& aOutput,
                                 const TiLoggerOutputLevels& aLevels);
  void RemoveOutput(TiLoggerOutputHandle aHandle);
  bool GetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel, std::uint64_t aTags);
  void SetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel, std::uint64_t aTags,
                  bool aValue);
  TiOption<TiLogLevel> GetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag);
  void SetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag, const TiOption<TiLogLevel>& aLevel);
  TiLoggerOutputLevels GetLevels(TiLoggerOutputHandle aHandle);
  // Any output enabled for one of the tags at that level; reads no lock. Inline: every log call
  // asks it first.
  bool GetAnyEnabled(TiLogLevel aLevel, std::uint64_t aTags) const {
    return int(aLevel) < LogLevelCount && (FAnyEnabled[size_t(aLevel)].load(std::memory_order_relaxed) & aTags) != 0;
  }

  TiOutputExceptionProc GetOnOutputException();
  void SetOnOutputException(TiOutputExceptionProc aProc);

  // Whether a waiting side of the queue watches it a little while before it sleeps (a caller
  // facing a full queue, the worker an empty one): only when the thread that made the logger may
  // run on more than one processor. On one, watching would only keep the other side from running.
  bool WatchesWhileWaiting() const { return FWatchesWhileWaiting; }

  // Guards the outputs, their levels and the exception callback; the worker holds it while the
  // outputs write a line.
  TSpinLock& ConfigLock() { return FConfigLock; }

 protected:
  void Execute() override;
  void TerminatedSet() override;

 private:
  struct TiQueue;
  struct TiSlot;

  TiOutputEntry& FindEntry(TiLoggerOutputHandle aHandle);  // under FConfigLock
  void RecomputeAnyEnabled();                              // under FConfigLock
  bool OnWorker() const { return FWorkerID.load(std::memory_order_relaxed) == std::this_thread::get_id(); }
  void KeepOwnMessage(TiLogMessage&& aMessage);
  // Takes the next place in the queue, waiting while it is taken, and has aPack fill it there.
  template <class Pack>
  void Post(const Pack& aPack);
  // The message packed there, into FMessage.
  void Unpack(TiSlot& aSlot);
  void Dispatch(const TiLogMessage& aMessage);
  void WriteToOutputs(const TiLogMessage& aMessage, const String& aLine);
  void ReportOutputException(const TiLogMessage& aMessage, const Exception& aError);

  // QueueDepth places, each filled by a caller and read by the worker where it is.
  std::unique_ptr<TiQueue> FQueue;
  std::vector<TiOutputEntry> FOutputs;
  // The union of the outputs' levels, one atomic per level: loggers read it without the lock.
  // It and the two fields after it are read by every caller and written only by a configuration
  // change or at the worker's start.
  std::array<std::atomic<std::uint64_t>, LogLevelCount> FAnyEnabled{};
  const bool FWatchesWhileWaiting;
  std::atomic<std::thread::id> FWorkerID{};
  TiOutputExceptionProc FOnOutputException;
  // The worker takes the lock for every line: on a cache line of its own, away from what the
  // callers read.
  alignas(64) TSpinLock FConfigLock{true};
  // Worker-only, from here on: messages logged on the worker, and whether one of them is being
  // written; the message at hand and its line, whose storage is kept from one to the next.
  alignas(64) std::deque<TiLogMessage> FOwnMessages;
  bool FWritingOwnMessage = false;
  TiLogMessage FMessage;
  String FLine;
};

// --- The logger --------------------------------------------------------------------------------
// Thread-safe. Nothing is examined, formatted or queued unless an output is enabled for one of
// the tags at that level; then more than 8 arguments, or an argument kind other than integer,
// Boolean, character, float, pointer, class, wide character, currency, 64-bit integer or string,
// raises EArgumentException in the logging thread.
class TiLogger {
 public:
  TiLogger();
  virtual ~TiLogger();
  TiLogger(const TiLogger&) = delete;
  TiLogger& operator=(const TiLogger&) = delete;

  // The format and the arguments are read only when an output wants the message, and copied
  // into it then; a literal format costs nothing before that.
  void Log(TiLogLevel aLevel, std::uint64_t aTags, std::u16string_view aFormat,
           std::initializer_list<TiLogArg> aArgs);
  // The message is still a format: a "%" in it must be written "%%".
  void Log(TiLogLevel aLevel, std::uint64_t aTags, std::u16string_view aMessage);
  // Log at that level (aFormat: anything a std::u16string_view is made from). The level is tested
  // here, inline, before the format is looked at, so a disabled call costs a load and a test; not
  // even a literal format's length is counted for it.
  template <class F>
  void Debug(std::uint64_t aTags, const F& aFormat, std::initializer_list<TiLogArg> aArgs = {}) {
    LogIfEnabled(TiLogLevel::Debug, aTags, aFormat, aArgs);
  }
  template <class F>
  void Info(std::uint64_t aTags, const F& aFormat, std::initializer_list<TiLogArg> aArgs = {}) {
    LogIfEnabled(TiLogLevel::Info, aTags, aFormat, aArgs);
  }
  template <class F>
  void Warning(std::uint64_t aTags, const F& aFormat, std::initializer_list<TiLogArg> aArgs = {}) {
    LogIfEnabled(TiLogLevel::Warning, aTags, aFormat, aArgs);
  }
  template <class F>
  void Error(std::uint64_t aTags, const F& aFormat, std::initializer_list<TiLogArg> aArgs = {}) {
    LogIfEnabled(TiLogLevel::Error, aTags, aFormat, aArgs);
  }
  template <class F>
  void Fatal(std::uint64_t aTags, const F& aFormat, std::initializer_list<TiLogArg> aArgs = {}) {
    LogIfEnabled(TiLogLevel::Fatal, aTags, aFormat, aArgs);
  }

  // The output starts with the default levels (every tag at Warning and above). Adding and
  // removing bring the enabled union up to date at once.
  TiLoggerOutputHandle AddOutput(const IPtr<IiLoggerOutput>& aOutput);
  void RemoveOutput(TiLoggerOutputHandle aHandle);
  // Whether one of the tags is enabled at that level on the output.
  bool GetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel, std::uint64_t aTags);
  // True enables the tags at aLevel and above, false disables them at aLevel and below.
  void SetEnabled(TiLoggerOutputHandle aHandle, TiLogLevel aLevel, std::uint64_t aTags,
                  bool aValue);
  TiOption<TiLogLevel> GetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag);
  void SetLevel(TiLoggerOutputHandle aHandle, TiLogTagID aTag, const TiOption<TiLogLevel>& aLevel);
  bool GetAnyEnabled(TiLogLevel aLevel, std::uint64_t aTags) const { return FThread->GetAnyEnabled(aLevel, aTags); }

  // One key per registered tag, in id order: the name of its lowest enabled level on the output
  // ("Debug".."Fatal") or "None".
  void SaveLevels(TiLoggerOutputHandle aHandle, IiKeyValueStore& aStore);
  // For each registered tag the store names: "None" (exact case) disables it everywhere, a level
  // name (any case) becomes its level, anything else changes nothing.
  void LoadLevels(TiLoggerOutputHandle aHandle, IiKeyValueStore& aStore);

  TiOutputExceptionProc GetOnOutputException();
  void SetOnOutputException(TiOutputExceptionProc aProc);

 protected:
  TiLoggerThread& Thread() { return *FThread; }

 private:
  template <class F>
  void LogIfEnabled(TiLogLevel aLevel, std::uint64_t aTags, const F& aFormat, std::initializer_list<TiLogArg> aArgs) {
    if (GetAnyEnabled(aLevel, aTags)) Log(aLevel, aTags, std::u16string_view(aFormat), aArgs);
  }

  TiLoggerThread* FThread;
};

// --- Unit start-up -----------------------------------------------------------------------------
// The invariant line settings, the tag registry and the six start-up tags.
void uTiLogger_Initialize();
// Frees the registry; every logger must be gone by then.
void uTiLogger_Finalize();
