// The logger's standard outputs (the debugger's output, an in-memory ring buffer of the last lines
// and a file dump of that buffer) and the process-wide default logger that every framework unit
// logs through.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/utils/uTiLogger.h"
#include "base/utils/uTiRingBuffer.h"

// Sends each line to the debugger's output.
class TiLoggerDebugOutput : public TInterfacedObject, public IiLoggerOutput {
 public:
  void Write(const TiLogMessage& aMessage, const String& aLine) override;
};

struct IiLoggerRingBufferOutput : virtual IInterface {
  // The held lines, oldest first. Called by the logger's worker or under its configuration lock.
  virtual std::vector<String> ToArray() = 0;
  // How many lines were written since the output was made: the held lines are the last of them,
  // so a reader tells new lines from old ones (also identical ones) by their number.
  virtual std::uint64_t WrittenCount() = 0;
};
DECLARE_INTERFACE_GUID(IiLoggerRingBufferOutput, "{26C97FE8-C54C-4FE4-971C-CD937602951F}");

// Keeps the last lines in memory. Touched only under the logger's configuration lock: the worker
// writes while it holds it, readers copy under it. The buffer limits lines, so each line is
// limited too: a longer one keeps its start and ends in " [line cut: <n> characters]", n its
// full length in UTF-16 units, within MaxLineLength (a surrogate pair is never split).
class TiLoggerRingBufferOutput : public TInterfacedObject,
                                 public IiLoggerRingBufferOutput,
                                 public IiLoggerOutput {
 public:
  static constexpr std::size_t MaxLineLength = 32 * 1024;  // UTF-16 units: 64 KiB

  // The capacity is raised to the next power of two.
  explicit TiLoggerRingBufferOutput(std::uint32_t aCapacity);
  void Write(const TiLogMessage& aMessage, const String& aLine) override;
  std::vector<String> ToArray() override;
  std::uint64_t WrittenCount() override { return FWritten; }

 private:
  TiRingBuffer<String> FRingBuffer;
  std::uint64_t FWritten = 0;
};

// Dumps a ring buffer into a new file whenever a message at or above the threshold arrives, so
// the dump ends with the line that triggered it when the file output comes after the ring buffer
// in the logger's list. Files: "<folder>/yyyy-mm-dd hh-nn-ss-zzz.log" after the message's time,
// every line followed by CR LF, UTF-8 without a byte-order mark. A name already taken (a second
// dump in the same millisecond) gets " (2)", " (3)", ... before ".log": no dump replaces another.
class TiLoggerRingBufferFileOutput : public TInterfacedObject, public IiLoggerOutput {
 public:
  // Creates the folder and any missing parent; raises EFCreateError when that fails.
  TiLoggerRingBufferFileOutput(TiLogLevel aThresholdLevel, const String& aOutputDirectory,
                               const IPtr<IiLoggerRingBufferOutput>& aRingBufferOutput);
  // A failing write raises here, on the worker, which passes it to OnOutputException.
  void Write(const TiLogMessage& aMessage, const String& aLine) override;

  // Any thread may change the threshold while the worker writes.
  TiLogLevel ThresholdLevel() const { return FThresholdLevel.load(std::memory_order_relaxed); }
  void SetThresholdLevel(TiLogLevel aLevel) { FThresholdLevel.store(aLevel, std::memory_order_relaxed); }
  const IPtr<IiLoggerRingBufferOutput>& RingBufferOutput() const { return FRingBufferOutput; }
  const String& OutputDirectory() const { return FOutputDirectory; }

 private:
  IPtr<IiLoggerRingBufferOutput> FRingBufferOutput;
  String FOutputDirectory;  // with a trailing "/"
  std::atomic<TiLogLevel> FThresholdLevel;
};

// The process-wide logger: a debug output when a debugger was attached at its creation (every tag
// at Warning and above), then a ring buffer of the last 256 lines that keeps Info and above for
// Query, Form and UserInput and Warning and above for every tag, then the file dump while a
// threshold is set. The file output keeps the default levels of a new output (Warning and above),
// so a threshold below Warning dumps as Warning does.
class TiLoggerDefault : public TiLogger {
 public:
  static constexpr std::uint32_t RingBufferCapacity = 256;

  TiLoggerDefault();

  TiLoggerOutputHandle RingBufferHandle() const { return FRingBufferHandle; }
  // NoLoggerOutput when no debugger was attached at creation.
  TiLoggerOutputHandle DebugHandle() const { return FDebugHandle; }

  // Some(the file output's threshold) while there is one.
  TiOption<TiLogLevel> WriteRingBufferThreshold();
  // Some(L) adds the file output into WorkstationPath(false) + "Logs/" (created when missing;
  // EFCreateError when that fails) or changes its threshold; None removes it.
  void SetWriteRingBufferThreshold(const TiOption<TiLogLevel>& aThreshold);

  // Waits at most aTimeoutMs for the worker's configuration lock; with it, aLogs := the ring
  // buffer's lines, oldest first, and true. Otherwise false and aLogs is untouched.
  bool TryGetRingBufferLogs(unsigned aTimeoutMs, std::vector<String>& aLogs);
  // The same, with aFirstSequence := the number of aLogs' first line among all lines the ring
  // buffer was ever given (0 for the first line ever written).
  bool TryGetRingBufferLogs(unsigned aTimeoutMs, std::vector<String>& aLogs, std::uint64_t& aFirstSequence);

  // The ring buffer's levels (one key per registered tag) and "WriteToFileOn" (the threshold's
  // level name, removed when there is no file output) in section "iLogger.RingBuffer" of the
  // local configuration file "*L".
  void SaveLocalSettings();
  // Reads them back; a "WriteToFileOn" that names no level leaves the threshold as it is.
  void LoadLocalSettings();

 private:
  IPtr<TiLoggerRingBufferOutput> FRingBufferOutput;
  TiLoggerOutputHandle FRingBufferHandle = NoLoggerOutput;
  std::mutex FFileLock;  // guards the two file-output fields against concurrent threshold changes
  IPtr<TiLoggerRingBufferFileOutput> FRingFileOutput;
  TiLoggerOutputHandle FRingFileHandle = NoLoggerOutput;
  TiLoggerOutputHandle FDebugHandle = NoLoggerOutput;
};

// The default logger, from the unit's start-up to its finalisation; raises EiLoggerException
// outside that time.
TiLoggerDefault& DefaultLogger();

// Creates the default logger (after uTiLogger_Initialize); the finalisation frees it: its worker
// writes what is queued and stops.
void uTiLoggerDefault_Initialize();
void uTiLoggerDefault_Finalize();
