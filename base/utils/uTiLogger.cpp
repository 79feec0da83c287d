#include "base/utils/uTiLogger.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <span>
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

// The value of a TVarRec as its union holds it.
std::uint64_t BitsOf(const TVarRec& aRec) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &aRec.VInt64, sizeof bits);
  return bits;
}

// The sequence of a place of the queue, and how many threads sleep until it changes: callers
// waiting for different rounds and the worker may sleep on one place at once. A thread that
// changes the sequence makes a system call to wake them only when there are any.
struct TSequence {
  std::atomic<std::uint32_t> Value{0};
  std::atomic<std::uint32_t> Sleepers{0};

  // Waits until aDone(the sequence) holds, watching it for aWatch first and then asleep; false
  // when aShutDown is seen first.
  template <class Done>
  bool Await(const Done& aDone, std::chrono::nanoseconds aWatch, const std::atomic<bool>& aShutDown) {
    std::uint32_t seen = Value.load(std::memory_order_acquire);
    if (aDone(seen)) return true;
    if (aWatch.count() > 0) {
      const auto until = std::chrono::steady_clock::now() + aWatch;
      for (unsigned n = 1;; ++n) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        seen = Value.load(std::memory_order_acquire);
        if (aDone(seen)) return true;
        if (n % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
      }
    }
    for (;;) {
      // Counted before the last look, so that a change after it finds the sleeper counted.
      Sleepers.fetch_add(1, std::memory_order_seq_cst);
      seen = Value.load(std::memory_order_seq_cst);
      const bool sleep = !aDone(seen) && !aShutDown.load(std::memory_order_seq_cst);
      if (sleep) Value.wait(seen, std::memory_order_acquire);
      Sleepers.fetch_sub(1, std::memory_order_relaxed);
      if (!sleep) return aDone(seen);
      seen = Value.load(std::memory_order_acquire);
      if (aDone(seen)) return true;
    }
  }

  void Set(std::uint32_t aValue) {
    Value.store(aValue, std::memory_order_seq_cst);
    if (Sleepers.load(std::memory_order_seq_cst) != 0) Value.notify_all();
  }
};

// A packed message: the format, then each argument's kind and either its value or its text. Every
// field is a multiple of two bytes long, so the texts stay aligned for char16_t.
constexpr std::size_t kLengthBytes = sizeof(std::uint32_t), kKindBytes = sizeof(std::uint16_t),
                      kBitsBytes = sizeof(std::uint64_t);

std::size_t PackedTextSize(std::u16string_view aText) { return kLengthBytes + aText.size() * sizeof(char16_t); }

class TPackWriter {
 public:
  explicit TPackWriter(std::byte* aAt) : FAt(aAt) {}
  void Text(std::u16string_view aText) {
    const auto length = std::uint32_t(aText.size());
    Put(&length, kLengthBytes);
    Put(aText.data(), aText.size() * sizeof(char16_t));
  }
  void Kind(TVarType aKind) {
    const auto kind = std::uint16_t(aKind);
    Put(&kind, kKindBytes);
  }
  void Bits(std::uint64_t aBits) { Put(&aBits, kBitsBytes); }

 private:
  void Put(const void* aFrom, std::size_t aBytes) {
    if (aBytes) std::memcpy(FAt, aFrom, aBytes);
    FAt += aBytes;
  }
  std::byte* FAt;
};

class TPackReader {
 public:
  explicit TPackReader(const std::byte* aAt) : FAt(aAt) {}
  std::u16string_view Text() {
    std::uint32_t length = 0;
    Get(&length, kLengthBytes);
    const std::u16string_view text(reinterpret_cast<const char16_t*>(FAt), length);
    FAt += std::size_t(length) * sizeof(char16_t);
    return text;
  }
  TVarType Kind() {
    std::uint16_t kind = 0;
    Get(&kind, kKindBytes);
    return TVarType(kind);
  }
  std::uint64_t Bits() {
    std::uint64_t bits = 0;
    Get(&bits, kBitsBytes);
    return bits;
  }

 private:
  void Get(void* aTo, std::size_t aBytes) {
    std::memcpy(aTo, FAt, aBytes);
    FAt += aBytes;
  }
  const std::byte* FAt;
};

// The parts of an argument a message keeps, from either form a caller gives.
struct TArgParts {
  TVarType Kind;
  std::uint64_t Bits;
  std::u16string_view Text;
};
TArgParts PartsOf(const TiLogArg& aArg) { return {aArg.Kind(), aArg.Bits(), aArg.Text()}; }
TArgParts PartsOf(const TVarRec& aRec) {
  if (IsStringKind(aRec.VType)) return {aRec.VType, 0, aRec.VUnicodeString};
  return {aRec.VType, BitsOf(aRec), {}};
}

template <class Args>
std::size_t PackedSize(std::u16string_view aFormat, const Args& aArgs) {
  std::size_t size = PackedTextSize(aFormat);
  for (const auto& arg : aArgs) {
    const TArgParts parts = PartsOf(arg);
    size += kKindBytes + (IsStringKind(parts.Kind) ? PackedTextSize(parts.Text) : kBitsBytes);
  }
  return size;
}

template <class Args>
void PackInto(std::byte* aAt, std::u16string_view aFormat, const Args& aArgs) {
  TPackWriter writer(aAt);
  writer.Text(aFormat);
  for (const auto& arg : aArgs) {
    const TArgParts parts = PartsOf(arg);
    writer.Kind(parts.Kind);
    if (IsStringKind(parts.Kind))
      writer.Text(parts.Text);
    else
      writer.Bits(parts.Bits);
  }
}

// The message into a place of the queue: its own bytes when it fits, its spill buffer otherwise.
template <class Slot, class Args>
void PackMessage(Slot& aSlot, TiLogLevel aLevel, std::uint64_t aTags, TDateTime aTime, std::u16string_view aFormat,
                 const Args& aArgs) {
  const std::size_t size = PackedSize(aFormat, aArgs);
  aSlot.Spilled = size > Slot::InlineBytes;
  if (aSlot.Spilled && aSlot.Spill.size() < size) aSlot.Spill.resize(size);
  PackInto(aSlot.Spilled ? aSlot.Spill.data() : aSlot.Inline, aFormat, aArgs);
  aSlot.ArgCount = std::uint8_t(std::size(aArgs));
  aSlot.Level = aLevel;
  aSlot.Tags = aTags;
  aSlot.Time = aTime;
}

// A string the worker keeps from one message to the next keeps its storage, unless a long text
// made it large: that is let go at once.
constexpr std::size_t kKeptCapacity = 1024;
void LetGoIfLarge(String& aText) {
  if (aText.capacity() > kKeptCapacity) String().swap(aText);
}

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

// --- The queue ---------------------------------------------------------------------------------

// One place of the queue. Its sequence reads t while it is free for ticket t: the caller that
// takes the ticket fills it where it is and sets t + 1; the worker reads it where it is and sets
// t + QueueDepth, the next round's ticket. A message is written into the place's own bytes when
// it fits (a short format and a few arguments with short strings), so it crosses from the
// caller's processor to the worker's in the two cache lines it takes; one that does not fit goes
// to a buffer of the place's own, which keeps its storage for the next long message. Nothing is
// allocated for a message either way.
struct alignas(64) TiLoggerThread::TiSlot {
  static constexpr std::size_t InlineBytes = 200;

  TSequence Sequence;
  TiLogLevel Level = TiLogLevel::Debug;
  std::uint8_t ArgCount = 0;
  bool Spilled = false;  // the message is in Spill
  bool Lost = false;     // its caller failed to pack it: nothing to write
  std::uint64_t Tags = 0;
  TDateTime Time = 0;
  std::byte Inline[InlineBytes];
  std::vector<std::byte> Spill;  // never shrinks but for a message longer than kKeptCapacity

  const std::byte* Packed() const { return Spilled ? Spill.data() : Inline; }
};

struct TiLoggerThread::TiQueue {
  // Taken by the callers only, one ticket each.
  alignas(64) std::atomic<std::uint64_t> NextTicket{0};
  // Set by the worker as it leaves: callers waiting for a place give up.
  std::atomic<bool> ShutDown{false};
  // The worker's own: the ticket of the next message to write.
  alignas(64) std::uint64_t Head = 0;
  std::array<TiSlot, TiLoggerThread::QueueDepth> Slots;

  TiQueue() {
    for (std::uint32_t i = 0; i < Slots.size(); ++i) Slots[i].Sequence.Value.store(i, std::memory_order_relaxed);
  }
};

// --- Messages ----------------------------------------------------------------------------------

std::uint64_t TiLogArg::Bits() const {
  if (FRec) return BitsOf(*FRec);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &FValue, sizeof bits);
  return bits;
}

std::u16string_view TiLogArg::Text() const {
  if (FRec) return IsStringKind(FRec->VType) ? std::u16string_view(FRec->VUnicodeString) : std::u16string_view();
  return FText;
}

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
  String line;
  WriteLine(line, aTagNames);
  return line;
}

void TiLogMessage::WriteLine(String& aLine, const std::vector<String>& aTagNames) const {
  // "<time> [<LEVEL>:<tags>] <text>": the line's own layout never depends on the process
  // settings, only the time separator does.
  aLine.clear();
  AppendLogTime(aLine, Time);
  aLine += u" [";
  aLine += LogLevelText(Level);
  aLine += u':';
  AppendTagText(aLine, Tags, aTagNames);
  aLine += u"] ";
  const std::size_t textStart = aLine.size();
  try {
    const int count = ArgCount < 0 ? 0 : (ArgCount > MaxLogArgs ? MaxLogArgs : ArgCount);
    FormatAppend(aLine, FormatStr, FormatArgs.data(), std::size_t(count), FormatSettings);
  } catch (const Exception& e) {
    aLine.resize(textStart);
    aLine += Format(kFormatFailure, {e.ClassName(), e.Message()});
    // The message's own text stays in the line, unless the error quotes it already.
    if (e.Message().find(FormatStr) == String::npos) aLine += u" in \"" + FormatStr + u"\"";
  }
  if (aLine.find(u"\r\n", textStart) != String::npos)
    aLine.replace(textStart, String::npos,
                  StringReplace(aLine.substr(textStart), u"\r\n", u"\r\n    ", rfReplaceAll));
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
TiLoggerThread::TiLoggerThread()
    : FQueue(std::make_unique<TiQueue>()), FWatchesWhileWaiting(ProcessorCount() > 1) {}

// Stops the worker before this object's queue and outputs are gone.
TiLoggerThread::~TiLoggerThread() { TerminateAndWaitFromDestructor(); }

// The stop message: the only one without tags (a message without tags reaches no output and is
// never queued), with a time of 0.
void TiLoggerThread::TerminatedSet() {
  Post([](TiSlot& slot) {
    slot.Tags = 0;
    slot.Time = 0;
  });
}

template <class Pack>
void TiLoggerThread::Post(const Pack& aPack) {
  TiQueue& queue = *FQueue;
  // A full queue is watched a little while before the caller sleeps: the worker frees a place as
  // soon as it has read the message there, so room comes soon, and then nobody has to wake anybody.
  const std::chrono::nanoseconds watch = FWatchesWhileWaiting ? kCallerWatch : std::chrono::nanoseconds(0);
  for (;;) {
    // A ticket is taken only with its place free, so the worker never waits for a caller that is
    // itself waiting (or asleep) rather than packing.
    std::uint64_t ticket = queue.NextTicket.load(std::memory_order_relaxed);
    TiSlot& slot = queue.Slots[ticket % QueueDepth];
    const std::uint32_t seen = slot.Sequence.Value.load(std::memory_order_acquire);
    const auto ahead = std::int32_t(seen - std::uint32_t(ticket));
    if (ahead == 0) {
      if (!queue.NextTicket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_relaxed)) continue;
      slot.Lost = false;
      try {
        aPack(slot);
      } catch (...) {
        // The worker waits for this place in turn: it must be handed over, if only as nothing.
        slot.Lost = true;
        slot.Sequence.Set(std::uint32_t(ticket + 1));
        throw;
      }
      slot.Sequence.Set(std::uint32_t(ticket + 1));
      return;
    }
    // The worker has left: the message is dropped, as one logged after the stop is.
    if (queue.ShutDown.load(std::memory_order_acquire)) return;
    // Full: the place still holds the message of the round before. (Ahead: another caller took
    // the ticket first.)
    if (ahead < 0) slot.Sequence.Await([seen](std::uint32_t now) { return now != seen; }, watch, queue.ShutDown);
  }
}

void TiLoggerThread::KeepOwnMessage(TiLogMessage&& aMessage) {
  if (!FWritingOwnMessage) FOwnMessages.push_back(std::move(aMessage));
}

void TiLoggerThread::Log(TiLogMessage aMessage) {
  if (OnWorker()) return KeepOwnMessage(std::move(aMessage));
  const int count = aMessage.ArgCount < 0 ? 0 : std::min(aMessage.ArgCount, MaxLogArgs);
  const std::span<const TVarRec> args(aMessage.FormatArgs.data(), std::size_t(count));
  Post([&](TiSlot& slot) {
    PackMessage(slot, aMessage.Level, aMessage.Tags, aMessage.Time, aMessage.FormatStr, args);
  });
}

void TiLoggerThread::Log(TiLogLevel aLevel, std::uint64_t aTags, TDateTime aTime,
                         std::u16string_view aFormat, std::initializer_list<TiLogArg> aArgs) {
  if (OnWorker()) {
    TiLogMessage message;
    for (const TiLogArg& arg : aArgs) message.FormatArgs[std::size_t(message.ArgCount++)] = arg.ToVarRec();
    message.FormatStr = aFormat;
    message.Time = aTime;
    message.Level = aLevel;
    message.Tags = aTags;
    return KeepOwnMessage(std::move(message));
  }
  Post([&](TiSlot& slot) { PackMessage(slot, aLevel, aTags, aTime, aFormat, aArgs); });
}

void TiLoggerThread::Execute() {
  FWorkerID.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // Each message is read where its caller packed it, and its place is free again before the
  // worker formats it. Between messages the worker stays awake a little while, so a caller
  // logging one message after another never has to wake it. Everything queued before the stop
  // message is written; the loop ends at it.
  const std::chrono::nanoseconds stayAwake = FWatchesWhileWaiting ? kWorkerWatch : std::chrono::nanoseconds(0);
  TiQueue& queue = *FQueue;
  const std::atomic<bool> never{false};
  for (;; ++queue.Head) {
    TiSlot& slot = queue.Slots[queue.Head % QueueDepth];
    const auto filled = std::uint32_t(queue.Head + 1);
    slot.Sequence.Await([filled](std::uint32_t now) { return now == filled; }, stayAwake, never);
    const bool stop = !slot.Lost && slot.Tags == 0;
    bool write = !slot.Lost && !stop;
    try {
      if (write) Unpack(slot);
    } catch (...) {
      write = false;  // out of memory for its text: the message is lost, the place is handed back
    }
    slot.Sequence.Set(std::uint32_t(queue.Head + QueueDepth));
    if (stop) break;
    if (!write) continue;
    Dispatch(FMessage);
    while (!FOwnMessages.empty()) {
      TiLogMessage own = std::move(FOwnMessages.front());
      FOwnMessages.pop_front();
      FWritingOwnMessage = true;
      Dispatch(own);
      FWritingOwnMessage = false;
    }
  }
  // A logger still logging after the stop (its own programming error) must not wait forever: a
  // caller asleep on a place is woken by a change that no ticket asks for, and sees the flag.
  queue.ShutDown.store(true, std::memory_order_seq_cst);
  for (TiSlot& slot : queue.Slots) {
    slot.Sequence.Value.fetch_add(std::uint32_t(1) << 31, std::memory_order_seq_cst);
    slot.Sequence.Value.notify_all();
  }
}

void TiLoggerThread::Unpack(TiSlot& aSlot) {
  TiLogMessage& message = FMessage;
  TPackReader reader(aSlot.Packed());
  message.FormatStr.assign(reader.Text());
  message.ArgCount = aSlot.ArgCount;
  for (int i = 0; i < MaxLogArgs; ++i) {
    TVarRec& arg = message.FormatArgs[std::size_t(i)];
    std::uint64_t bits = 0;
    arg.VType = i < aSlot.ArgCount ? reader.Kind() : vtInteger;
    const bool text = IsStringKind(arg.VType);
    if (text)
      arg.VUnicodeString.assign(reader.Text());
    else if (i < aSlot.ArgCount)
      bits = reader.Bits();
    if (!text) arg.VUnicodeString.clear();
    std::memcpy(&arg.VInt64, &bits, sizeof bits);
  }
  message.Time = aSlot.Time;
  message.Level = aSlot.Level;
  message.Tags = aSlot.Tags;
  if (aSlot.Spilled && aSlot.Spill.size() > kKeptCapacity) std::vector<std::byte>().swap(aSlot.Spill);
}

void TiLoggerThread::Dispatch(const TiLogMessage& aMessage) {
  try {
    WithTagNames([&](const std::vector<String>& names) { aMessage.WriteLine(FLine, names); });
    WriteToOutputs(aMessage, FLine);
  } catch (...) {
    // Out of memory while building the line: the message is lost, the worker carries on.
  }
  LetGoIfLarge(FLine);
  LetGoIfLarge(FMessage.FormatStr);
  for (TVarRec& arg : FMessage.FormatArgs) LetGoIfLarge(arg.VUnicodeString);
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
  for (const TiLogArg& arg : aArgs)
    if (!IsStorableKind(arg.Kind()))
      throw EArgumentException(Format(u"Unsupported TVarRec type %d", {int(arg.Kind())}));
  FThread->Log(aLevel, aTags, Now(), aFormat, aArgs);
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
