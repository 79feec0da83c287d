// Reactive state by revisions. A piece of state carries a tag; code that reads the state while a
// tracking frame is open records the tag in that frame, and closing the frame combines what was
// read into one tag whose revision is the newest of them. A calculated value keeps its result
// with a snapshot of that revision and recomputes only when something it read has been dirtied
// since. An autorun is a calculated value run for its effects: after any tag is dirtied, every
// live autorun is revalidated in passes on the main thread.
//
// Tracked value holders (TiTracked<T>, TiTrackedEq<T>) are at the end of this header.
//
// Main thread only; nothing here takes a lock. Calculations log through the default logger, so
// the logger units start before this one (uTiAutotracking_Initialize).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/utils/iTypes.h"
#include "base/utils/uTiHashSet.h"
#include "base/utils/uTiLogger.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

// --- Basic types -------------------------------------------------------------------------------

// Revisions start at 1 and only grow.
using TiRevision = std::int64_t;

// Only Dirtyable and Updatable tags may be dirtied. State tags are Updatable (CreateTag); closing a
// frame makes Combinator tags; one Constant tag stands for "read nothing".
enum class TiTagType : std::uint8_t { Dirtyable, Updatable, Combinator, Constant };

// The result of an autorun's calculation.
enum class TiEmpty : std::uint8_t { Empty };

// Misuse of autotracking (a programming error); this unit never catches it for good.
DECLARE_EXCEPTION(TiAutotrackingDebugException, Exception);

// The "Autotracking" log tag and its mask, registered by the unit's start-up.
extern TiLogTagID LogTagAutotracking;
extern std::uint64_t LogMaskAutotracking;

// --- Tags --------------------------------------------------------------------------------------

struct IiAutotrackingFrame;

struct IiTag : virtual IInterface {
  // Marks the tag changed: raises TiAutotrackingDebugException for a tag that cannot be dirtied
  // and for a write to a tag read since the outermost tracking frame began.
  virtual void Dirty() = 0;
  // True when the tag's effective revision is at most aSnapshot.
  virtual bool Validate(TiRevision aSnapshot) = 0;
  virtual TiTagType GetTagType() = 0;
  // The effective revision: the newest of the tag's own and its subtags', computed afresh.
  virtual TiRevision GetRevision() = 0;
  // TiAutotracking::Consume with this tag.
  virtual void Consume() = 0;
  // Records in the read record that this tag, and each of its subtags, was read in the current
  // frame.
  virtual void NoteRead() = 0;

  TiTagType TagType() { return GetTagType(); }
  TiRevision Revision() { return GetRevision(); }
};
DECLARE_INTERFACE_GUID(IiTag, "{C96B9353-4F63-4032-8D21-A40340FBE847}");

class TiTagImpl final : public TInterfacedObject, public IiTag {
 public:
  // A Combinator holds its subtags by counted reference; other tags have none.
  explicit TiTagImpl(TiTagType aType, std::vector<IPtr<IiTag>> aSubtags = {});

  void Dirty() override;
  bool Validate(TiRevision aSnapshot) override;
  TiTagType GetTagType() override { return FType; }
  TiRevision GetRevision() override;
  void Consume() override;
  void NoteRead() override;

  TiRevision FRevision = 1;     // own revision: the global revision of the last Dirty
  TiRevision FLastChecked = 1;  // the global revision when the effective one was last computed
  TiRevision FLastValue = 1;    // the effective revision computed last
  std::vector<IPtr<IiTag>> FSubtags;
  TiTagType FType;
  bool FIsUpdating = false;  // guards against a tag among its own subtags
  // The tag's entry in the read record: the record's epoch at the last read, and the frame
  // current then. It counts only while that epoch is the record's current one.
  std::uint64_t FReadEpoch = 0;
  IiAutotrackingFrame* FReadFrame = nullptr;

 private:
  // GetRevision of a tag with subtags, apart so that the common case stays small.
  [[gnu::noinline]] TiRevision CombinedRevision();
  // NoteRead for the subtags, apart for the same reason.
  [[gnu::noinline]] void NoteSubtagReads();
};

// A new Updatable tag at revision 1.
IPtr<IiTag> CreateTag();

// --- Tracking frames ---------------------------------------------------------------------------

struct IiAutotrackingFrame : virtual IInterface {
  // Collects a read tag; the constant tag is ignored and duplicates count once.
  virtual void Add(const IPtr<IiTag>& aTag) = 0;
  // One tag for everything collected: a new Combinator over two or more, the only tag read, or
  // the constant tag when nothing was read.
  virtual IPtr<IiTag> Combine() = 0;
  virtual String GetDebugName() = 0;
  virtual IPtr<IiAutotrackingFrame> GetParent() = 0;
};
DECLARE_INTERFACE_GUID(IiAutotrackingFrame, "{8595EDF5-5726-4B57-AEB7-D16CD0EE7097}");

// A tracking frame, and the class operations that open, close and query frames.
class TiAutotracking final : public TInterfacedObject, public IiAutotrackingFrame {
 public:
  TiAutotracking(String aDebugName, IPtr<IiAutotrackingFrame> aParent);

  void Add(const IPtr<IiTag>& aTag) override;
  IPtr<IiTag> Combine() override;
  String GetDebugName() override { return FDebugNameOf ? *FDebugNameOf : FDebugName; }
  IPtr<IiAutotrackingFrame> GetParent() override { return FParent; }

  // Opens a frame nested in the current one. Raises TiAutotrackingDebugException outside the
  // unit's lifetime.
  static void BeginFrame(const String& aDebugName);
  // Closes the current frame, restoring the one that was current at its BeginFrame, and returns
  // the combination of its tags. Closing the outermost frame clears the read record. Raises
  // TiAutotrackingDebugException when no frame is open.
  static IPtr<IiTag> EndFrame();
  static bool InTrackingFrame();
  // Records a read of aTag in the current frame; nothing without one.
  static void Consume(const IPtr<IiTag>& aTag);
  // Runs aProc with no current frame: its reads are not recorded and its writes are not checked
  // against earlier reads. The frame is restored also when aProc raises.
  static void WithTrackingDisabled(const std::function<void()>& aProc);
  // Revalidates every live autorun, in passes until a pass leaves nothing dirtied. Does nothing
  // unless a revalidation is pending and no pass is running.
  static void RunAutoruns();

  IPtr<IiTag> FOnlyTag;
  std::unique_ptr<TiHashSet<IPtr<IiTag>>> FTags;
  IPtr<IiAutotrackingFrame> FParent;
  String FDebugName;
  // A calculation's frame reads the calculation's own name while it is open, and takes a copy
  // only when it outlives that (FDebugName is then the name).
  const String* FDebugNameOf = nullptr;
  // A calculation's frame holds the tag of its previous computation while it is open: read again
  // (the common case), it becomes the frame's only tag and then the calculation's tag once more
  // without a reference count changing hands.
  IPtr<IiTag> FPreviousTag;
};

// --- Calculated values -------------------------------------------------------------------------

template <class T>
struct IiCalculated : virtual IInterface {
  virtual T GetValue() = 0;
  virtual String GetDebugName() = 0;
};

// A generic interface has no GUID: asking for one is an error.
template <class T>
struct TInterfaceTraits<IiCalculated<T>> {
  static constexpr bool HasGUID = false;
  static String Name() { return u"IiCalculated<T>"; }
};

namespace AutotrackingDetail {
// The parts of a calculation that do not depend on its type. BeginCalculation logs the run and
// opens the calculation's frame, handing it the previous tag (aPreviousTag is left empty);
// FinishCalculation closes the frame into the tag and the snapshot and records the read in the
// enclosing frame.
void BeginCalculation(const String& aDebugName, IPtr<IiTag>& aPreviousTag);
void FinishCalculation(IPtr<IiTag>& aTag, TiRevision& aSnapshot);
}  // namespace AutotrackingDetail

// Keeps the result of aFunc and recomputes it only when a tag read by the last computation has
// been dirtied since. A computation that read nothing tracked never runs again.
template <class T>
class TiCalculated : public TInterfacedObject, public IiCalculated<T> {
 public:
  using TFunc = std::function<T()>;

  TiCalculated(String aDebugName, TFunc aFunc) : FFunc(std::move(aFunc)), FDebugName(std::move(aDebugName)) {}

  static IPtr<TiCalculated> Create(const String& aDebugName, TFunc aFunc) {
    return IPtr<TiCalculated>(::Create<TiCalculated>(aDebugName, std::move(aFunc)));
  }

  // The stored result while it is current (recording the read); otherwise computes afresh in a
  // frame of its own. When the function raises, the tag and snapshot still come from what was
  // read before the failure, the previous result stays and the exception continues.
  T GetValue() override {
    if (FTag && FTag->Validate(FSnapshot)) {
      TiAutotracking::Consume(FTag);
      return FLastValue;
    }
    AutotrackingDetail::BeginCalculation(FDebugName, FTag);
    try {
      Compute();
    } catch (...) {
      AutotrackingDetail::FinishCalculation(FTag, FSnapshot);
      throw;
    }
    AutotrackingDetail::FinishCalculation(FTag, FSnapshot);
    return FLastValue;
  }
  String GetDebugName() override { return FDebugName; }

  const String& DebugName() const { return FDebugName; }
  T Value() { return GetValue(); }

  TFunc FFunc;
  IPtr<IiTag> FTag;  // the combined tag of the last computation; none before the first
  String FDebugName;
  TiRevision FSnapshot = -1;  // the revision of FTag right after the last computation
  T FLastValue{};

 protected:
  // One computation, in the calculation's frame: stores the function's result. An autorun runs
  // its procedure instead.
  virtual void Compute() { FLastValue = FFunc(); }
};

// --- Autoruns ----------------------------------------------------------------------------------

struct IiAutorunToken : virtual IInterface {
  // Ends the autorun: it never runs again. Calling it twice is harmless.
  virtual void Cancel() = 0;
};
DECLARE_INTERFACE_GUID(IiAutorunToken, "{DC418246-9555-43E1-908B-F48F94414994}");

class TiAutorunTokenImpl : public TInterfacedObject, public IiAutorunToken {
 public:
  TiAutorunTokenImpl(String aDebugName, IPtr<IiCalculated<TiEmpty>> aCalculated);
  ~TiAutorunTokenImpl() override;

  // Leaves the live autoruns (while that set exists) and releases the calculation.
  void Cancel() override;

  IPtr<IiCalculated<TiEmpty>> FCalculated;
  String FDebugName;
  // Tells this token from a later one allocated at the same address during a pass.
  std::uint64_t FSerial;
  // Its place in the unit's list of live autoruns; SIZE_MAX when it is not live.
  std::size_t FLiveIndex = SIZE_MAX;
};

namespace AutotrackingDetail {
// An autorun's calculation keeps its procedure in itself and runs it with no function around it:
// a pass calls a thousand of them, and each closure apart from its calculation would be one more
// piece of memory to fetch.
template <class P>
class TiAutorunCalculation final : public TiCalculated<TiEmpty> {
 public:
  TiAutorunCalculation(String aDebugName, P aProc)
      : TiCalculated<TiEmpty>(std::move(aDebugName), nullptr), FProc(std::move(aProc)) {}

 protected:
  void Compute() override { FProc(); }

 private:
  P FProc;
};

// Makes aCalculation a live autorun and returns its token (Autorun's work apart from its type).
IPtr<IiAutorunToken> RegisterAutorun(const String& aDebugName, IPtr<IiCalculated<TiEmpty>> aCalculation);
}  // namespace AutotrackingDetail

// Registers aProc (a procedure without arguments: a closure or a std::function<void()>) as a live
// autorun and returns its token; keep the token for as long as the autorun should live. The
// procedure does not run here: it first runs in the next revalidation pass, after some tag has
// been dirtied. Its closure must not hold raw pointers to objects that may die before the token
// is cancelled.
template <class P>
  requires std::is_invocable_v<P&>
IPtr<IiAutorunToken> Autorun(const String& aDebugName, P aProc) {
  using TCalculation = AutotrackingDetail::TiAutorunCalculation<P>;
  return AutotrackingDetail::RegisterAutorun(
      aDebugName, IPtr<IiCalculated<TiEmpty>>(::Create<TCalculation>(aDebugName, std::move(aProc))));
}

// Queues one revalidation on the main thread unless one is pending already (called by Dirty).
void ScheduleRevalidation();

// --- Unit start-up -----------------------------------------------------------------------------
// Creates the shared constant tag, the frame stack, the read record and the set of live autoruns,
// and registers the log tag "Autotracking". Runs after the logger units.
void uTiAutotracking_Initialize();
// Frees the unit state; later Cancel calls only release their calculation, and a revalidation
// still queued does nothing.
void uTiAutotracking_Finalize();

// --- Tracked values ----------------------------------------------------------------------------

// A value holder that takes part in autotracking: reading it records its tag in the current frame,
// changing it dirties the tag. Every holder has its own tag for its whole life; copying a holder
// copies the value, never the tag.
template <class T>
class TiTracked {
 public:
  TiTracked() : FValue{}, FTag(CreateTag()) {}
  // A new holder with its own tag, then the steps of an assignment (so it schedules a
  // revalidation). Pass holders by reference where no copy is meant.
  TiTracked(const TiTracked& aSrc) : TiTracked() { *this = aSrc; }

  // Reads the source (tracked), dirties this holder's tag, then stores the value. When the dirty
  // raises (a write after a read in the same autorun) the value stays as it was.
  TiTracked& operator=(const TiTracked& aSrc) {
    TiAutotracking::Consume(aSrc.FTag);
    T value = aSrc.FValue;
    FTag->Dirty();
    FValue = std::move(value);
    return *this;
  }

  // The value, recording the read.
  operator T() const {
    TiAutotracking::Consume(FTag);
    return FValue;
  }
  T Value() const { return T(*this); }

  // Changes the value in place and dirties the tag, also when aUpdater raises or left the value
  // unchanged. Does not record a read.
  void Update(const TiUpdateVarProc<T>& aUpdater) {
    try {
      aUpdater(FValue);
    } catch (...) {
      FTag->Dirty();
      throw;
    }
    FTag->Dirty();
  }

  const IPtr<IiTag>& Tag() const { return FTag; }

  T FValue;
  IPtr<IiTag> FTag;
};

// A tracked value that dirties only on a real change, by T's default equality.
template <class T>
class TiTrackedEq {
 public:
  operator T() const { return T(FInner); }
  T Value() const { return T(FInner); }

  // True (after dirtying the tag and storing aValue) when aValue differs from the current value;
  // False and nothing changed otherwise. Does not record a read.
  bool TrySetValue(const T& aValue) {
    if (FInner.FValue == aValue) return false;
    FInner.FTag->Dirty();
    FInner.FValue = aValue;
    return true;
  }

  const IPtr<IiTag>& Tag() const { return FInner.Tag(); }

  TiTracked<T> FInner;
};
