#include "base/utils/uTiAutotracking.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "base/utils/uTiLoggerDefault.h"
#include "platform/rtl/SysThreads.h"

TiLogTagID LogTagAutotracking = 0;
std::uint64_t LogMaskAutotracking = 0;

namespace {

// The read record: the tags read since the outermost frame began, each with the frame current at
// its last read (none for a read noted outside any frame). Each tag keeps its own entry (the
// epoch of the record it was read in, and that frame), so noting a read is two stores and
// clearing the record is moving to a new epoch. Epochs are never reused, not even across the
// unit's lifetimes, so a tag read in an earlier record never counts as read in a later one. The
// frames the record names stay alive as open frames or as kept ones while it is current.
std::uint64_t GLastReadEpoch = 0;
std::uint64_t GReadEpoch = 0;

// A tag's entry in an outer read record, kept while a section with tracking disabled uses the tag
// for its own record; the section puts the entries back when it ends.
struct TOuterRead {
  IPtr<IiTag> Tag;
  std::uint64_t Epoch;
  IiAutotrackingFrame* Frame;
};
// The open section's kept entries; none outside any section.
std::vector<TOuterRead>* GOuterReads = nullptr;

// A live autorun as a pass walks it: the calculation and the serial beside the token, so a pass
// over autoruns that are all still live never touches the tokens. A live token keeps its
// calculation, so the pointer is good for as long as the token is live.
struct TLiveEntry {
  TiAutorunTokenImpl* Token;
  IiCalculated<TiEmpty>* Calculated;
  std::uint64_t Serial;
};

// What the unit's start-up creates; absent before it and after the finalisation.
struct TState {
  IPtr<IiTag> ConstantTag;
  std::vector<IPtr<IiAutotrackingFrame>> FrameStack;  // frames enclosing the current one
  // The frames that ended inside the outermost one: the read record may name them until it ends.
  std::vector<IPtr<IiAutotrackingFrame>> KeptFrames;
  // Ended frames nobody else holds, for BeginFrame to reuse: a frame then allocates nothing.
  std::vector<IPtr<IiAutotrackingFrame>> SpareFrames;
  // Not counted: a token leaves both when it is cancelled or destroyed. The set answers whether
  // a token, perhaps dead by then, is still live; the list is what a pass walks, in one stretch
  // of memory (registration order, but a removal moves the last token into the gap).
  TiHashSet<TiAutorunTokenImpl*> LiveAutoruns;
  std::vector<TLiveEntry> LiveList;
};

void AddLive(TState& aState, TiAutorunTokenImpl* aToken) {
  aState.LiveAutoruns.Add(aToken);
  aToken->FLiveIndex = aState.LiveList.size();
  aState.LiveList.push_back({aToken, aToken->FCalculated.get(), aToken->FSerial});
}

void RemoveLive(TState& aState, TiAutorunTokenImpl* aToken) {
  if (aToken->FLiveIndex >= aState.LiveList.size() || aState.LiveList[aToken->FLiveIndex].Token != aToken) return;
  aState.LiveAutoruns.Remove(aToken);
  const TLiveEntry last = aState.LiveList.back();
  aState.LiveList[aToken->FLiveIndex] = last;
  last.Token->FLiveIndex = aToken->FLiveIndex;
  aState.LiveList.pop_back();
  aToken->FLiveIndex = SIZE_MAX;
}

// More would only hold memory: frames nest a few deep.
constexpr std::size_t kMaxSpareFrames = 16;

TState* GState = nullptr;
IPtr<IiAutotrackingFrame> GCurrentFrame;
TiRevision GRevision = 1;
bool GRevalidationPending = false;
bool GAutorunsRunning = false;
std::uint64_t GNextSerial = 1;
// The autoruns of the pass being run (empty outside a pass); the vector keeps its storage between
// passes so a pass allocates nothing.
std::vector<TLiveEntry> GPassTokens;
bool GPassChecksLiveness = false;
// The autorun whose calculation the pass runs right now. The pass does not count the calculation
// for the call: when the procedure cancels or releases that autorun, Cancel leaves the
// calculation here until the call is over.
const TiAutorunTokenImpl* GRunningToken = nullptr;
std::uint64_t GRunningSerial = 0;
IPtr<IiCalculated<TiEmpty>> GCancelledWhileRunning;

// Raising out of line keeps the exception's set-up out of the few instructions a pass runs for
// every autorun.
[[noreturn, gnu::cold, gnu::noinline]] void RaiseMisuse(const char16_t* aMessage) {
  throw TiAutotrackingDebugException(aMessage);
}

TState& State() {
  if (!GState) [[unlikely]] RaiseMisuse(u"Autotracking is used outside its unit's lifetime");
  return *GState;
}

// The current frame and every frame on the stack are made by BeginFrame.
TiAutotracking& AsFrame(const IPtr<IiAutotrackingFrame>& aFrame) { return static_cast<TiAutotracking&>(*aFrame); }

// Keeps an ended frame for reuse when nothing else holds it; otherwise it is released as usual.
// Inlined, as the few helpers below: a pass opens and ends a frame for every autorun.
[[gnu::always_inline]] inline void RecycleFrame(TState& aState, IPtr<IiAutotrackingFrame>& aFrame) {
  TiAutotracking& frame = AsFrame(aFrame);
  if (frame.RefCount() != 1 || aState.SpareFrames.size() >= kMaxSpareFrames) {
    aFrame = nullptr;
    return;
  }
  frame.FOnlyTag = nullptr;
  frame.FTags.reset();
  frame.FParent = nullptr;
  frame.FDebugNameOf = nullptr;  // the debug name keeps its buffer for the next one
  frame.FPreviousTag = nullptr;
  aState.SpareFrames.push_back(std::move(aFrame));
}

// The frame keeps its name from now on: it may outlive the calculation that opened it.
void OwnDebugName(TiAutotracking& aFrame) {
  if (!aFrame.FDebugNameOf) return;
  aFrame.FDebugName = *aFrame.FDebugNameOf;
  aFrame.FDebugNameOf = nullptr;
}

// A frame when there is none to reuse (rarely: only the first time frames nest this deep).
[[gnu::noinline]] IPtr<IiAutotrackingFrame> NewFrame(const String& aDebugName) {
  return MakeInterfaced<IiAutotrackingFrame, TiAutotracking>(aDebugName, GCurrentFrame);
}

// BeginFrame: the name is copied, or (aNameOf) read from the calculation while the frame is open;
// a calculation hands over its previous tag (aPreviousTag).
[[gnu::always_inline]] inline void OpenFrame(const String& aDebugName, const String* aNameOf,
                                             IPtr<IiTag>* aPreviousTag = nullptr) {
  TState& state = State();
  IPtr<IiAutotrackingFrame> frame;
  if (!state.SpareFrames.empty()) {
    frame = std::move(state.SpareFrames.back());
    state.SpareFrames.pop_back();
    if (!aNameOf) AsFrame(frame).FDebugName = aDebugName;
    AsFrame(frame).FParent = GCurrentFrame;
  } else {
    frame = NewFrame(aNameOf ? String() : aDebugName);
  }
  AsFrame(frame).FDebugNameOf = aNameOf;
  if (aPreviousTag) AsFrame(frame).FPreviousTag = std::move(*aPreviousTag);
  if (GCurrentFrame) state.FrameStack.push_back(std::move(GCurrentFrame));
  GCurrentFrame = std::move(frame);
}

// The combination of an ended outermost frame about to be recycled: its only tag is handed
// over rather than copied.
[[gnu::always_inline]] inline IPtr<IiTag> TakeCombined(TiAutotracking& aFrame) {
  if (!aFrame.FTags && aFrame.FOnlyTag) return std::move(aFrame.FOnlyTag);
  return aFrame.Combine();
}

// EndFrame of a frame inside another: it is kept until the outermost one ends, since the read
// record may name it.
[[gnu::noinline]] IPtr<IiTag> EndNestedFrame(TState& aState) {
  IPtr<IiAutotrackingFrame> ended = std::move(GCurrentFrame);
  AsFrame(ended).FPreviousTag = nullptr;
  GCurrentFrame = std::move(aState.FrameStack.back());
  aState.FrameStack.pop_back();
  IPtr<IiTag> combined = ended->Combine();
  OwnDebugName(AsFrame(ended));
  aState.KeptFrames.push_back(std::move(ended));
  return combined;
}

// The outermost frame has ended, so the frames kept inside it may go. Inner frames ended before
// the ones around them, so each is let go before its parent.
[[gnu::noinline]] void ReleaseKeptFrames(TState& aState) {
  for (IPtr<IiAutotrackingFrame>& kept : aState.KeptFrames) RecycleFrame(aState, kept);
  aState.KeptFrames.clear();
}

// EndFrame of an outermost frame that something else still holds: it keeps its name.
[[gnu::noinline]] IPtr<IiTag> EndHeldFrame() {
  IPtr<IiAutotrackingFrame> ended = std::move(GCurrentFrame);
  IPtr<IiTag> combined = ended->Combine();
  OwnDebugName(AsFrame(ended));
  return combined;
}

// EndFrame, also for a calculation's own frame.
[[gnu::always_inline]] inline IPtr<IiTag> EndCurrentFrame() {
  TState& state = State();
  if (!GCurrentFrame) [[unlikely]] RaiseMisuse(u"EndFrame without a tracking frame");
  if (!state.FrameStack.empty()) return EndNestedFrame(state);
  GReadEpoch = ++GLastReadEpoch;
  if (!state.KeptFrames.empty()) ReleaseKeptFrames(state);
  TiAutotracking& frame = AsFrame(GCurrentFrame);
  // Not read again: the previous computation's tag is no longer wanted.
  frame.FPreviousTag = nullptr;
  if (frame.RefCount() != 1) [[unlikely]] return EndHeldFrame();
  IPtr<IiTag> combined = TakeCombined(frame);
  IPtr<IiAutotrackingFrame> ended = std::move(GCurrentFrame);
  RecycleFrame(state, ended);
  return combined;
}

// The second read of a frame, even of the same tag, moves its reads to a set.
[[gnu::noinline]] void AddToSet(TiAutotracking& aFrame, const IPtr<IiTag>& aTag) {
  if (!aFrame.FTags) {
    aFrame.FTags = std::make_unique<TiHashSet<IPtr<IiTag>>>(0);
    aFrame.FTags->Add(aFrame.FOnlyTag);
    aFrame.FOnlyTag = nullptr;
  }
  aFrame.FTags->Add(aTag);
}

// Add, inlined also where Consume records a read.
[[gnu::always_inline]] inline void AddRead(TiAutotracking& aFrame, const IPtr<IiTag>& aTag) {
  if (aTag->GetTagType() == TiTagType::Constant) return;
  if (aFrame.FTags || aFrame.FOnlyTag) {
    AddToSet(aFrame, aTag);
  } else if (aFrame.FPreviousTag && aTag.get() == aFrame.FPreviousTag.get()) {
    aFrame.FOnlyTag = std::move(aFrame.FPreviousTag);
  } else {
    aFrame.FOnlyTag = aTag;
  }
}

// A section's read of a tag is about to replace the tag's entry in an enclosing record.
[[gnu::cold, gnu::noinline]] void KeepOuterRead(TiTagImpl& aTag) {
  GOuterReads->push_back({IPtr<IiTag>(&aTag), aTag.FReadEpoch, aTag.FReadFrame});
}

[[gnu::cold, gnu::noinline]] void LogCalculationRun(const String& aDebugName) {
  DefaultLogger().Debug(LogMaskAutotracking, u"Autorun: %s", {aDebugName});
}

// "  1: inner" CR LF "  2: outer" ...: the frame and its parents, innermost first.
String FrameChainText(const IPtr<IiAutotrackingFrame>& aFrame) {
  String text;
  int position = 0;
  for (IPtr<IiAutotrackingFrame> frame = aFrame; frame; frame = frame->GetParent()) {
    if (position > 0) text += u"\r\n";
    text += Format(u"  %2d: %s", {++position, frame->GetDebugName()});
  }
  return text;
}

void LogAutorunFailure(const String& aDebugName, std::exception_ptr aError) {
  String className = u"?", message;
  try {
    std::rethrow_exception(aError);
  } catch (const Exception& e) {
    className = e.ClassName();
    message = e.Message();
  } catch (const std::exception& e) {
    className = u"std::exception";
    message = FromUtf8(e.what());
  } catch (...) {
  }
  DefaultLogger().Error(LogMaskAutotracking, u"Autorun %s raised %s: %s", {aDebugName, className, message});
}

// Called by Cancel during a pass. Until the first cancellation every token of the walk is alive
// and live, so the walk checks nothing; from then on a token may have left or died (and its
// address been reused), so each is looked up and its serial compared.
void NoteCancelDuringPass() {
  if (!GPassTokens.empty()) GPassChecksLiveness = true;
}

// One pass over the live autoruns. It walks a copy: an autorun may register or cancel autoruns.
// Tokens cancelled meanwhile have left the set (a destroyed token cancels itself) and are
// skipped; tokens registered meanwhile wait for a later pass.
void RunPass(std::exception_ptr& aFirstError) {
  struct TWalk {
    TWalk() {
      GPassTokens.clear();
      GPassChecksLiveness = false;
      GPassTokens.assign(GState->LiveList.begin(), GState->LiveList.end());
    }
    ~TWalk() {
      GPassTokens.clear();
      GPassChecksLiveness = false;
    }
  } walk;
  for (size_t i = 0; i < GPassTokens.size(); ++i) {
    const TLiveEntry entry = GPassTokens[i];
    if (!GState) break;
    if (GPassChecksLiveness && (!GState->LiveAutoruns.Contains(entry.Token) || entry.Token->FSerial != entry.Serial))
      continue;
    IiCalculated<TiEmpty>* const calculated = entry.Calculated;
    struct TRunningCall {
      explicit TRunningCall(const TLiveEntry& aEntry) {
        GRunningToken = aEntry.Token;
        GRunningSerial = aEntry.Serial;
      }
      ~TRunningCall() {
        GRunningToken = nullptr;
        GCancelledWhileRunning = nullptr;
      }
    } running(entry);
    try {
      calculated->GetValue();
    } catch (...) {
      // One failing autorun must not keep the others from running; the first failure still
      // reaches the caller once the passes are done.
      const std::exception_ptr error = std::current_exception();
      if (!aFirstError) aFirstError = error;
      LogAutorunFailure(calculated->GetDebugName(), error);
    }
  }
}

}  // namespace

// --- Tags --------------------------------------------------------------------------------------

TiTagImpl::TiTagImpl(TiTagType aType, std::vector<IPtr<IiTag>> aSubtags)
    : FSubtags(std::move(aSubtags)), FType(aType) {}

void TiTagImpl::Dirty() {
  if (FType == TiTagType::Combinator || FType == TiTagType::Constant)
    throw TiAutotrackingDebugException(u"Can't dirty a tag that's not dirtyable");
  if (GCurrentFrame && GState && FReadEpoch == GReadEpoch)
    throw TiAutotrackingDebugException(
        Format(u"Attempting to write to an autotracked value that has already been read in this autorun.\r\n"
               u"Originally read at:\r\n%s\r\nCurrent tracking frames:\r\n%s",
               {FrameChainText(IPtr<IiAutotrackingFrame>(FReadFrame)), FrameChainText(GCurrentFrame)}));
  FRevision = ++GRevision;
  ScheduleRevalidation();
}

bool TiTagImpl::Validate(TiRevision aSnapshot) { return GetRevision() <= aSnapshot; }

TiRevision TiTagImpl::GetRevision() {
  if (FIsUpdating) [[unlikely]] RaiseMisuse(u"TiTag cycle");
  FLastChecked = GRevision;
  // A state tag has no subtags: nothing to guard, nothing that could raise.
  if (FSubtags.empty()) return FLastValue = FRevision;
  return CombinedRevision();
}

TiRevision TiTagImpl::CombinedRevision() {
  FIsUpdating = true;
  try {
    TiRevision value = FRevision;
    for (const IPtr<IiTag>& subtag : FSubtags) value = std::max(value, subtag->GetRevision());
    FLastValue = value;
  } catch (...) {
    FIsUpdating = false;
    throw;
  }
  FIsUpdating = false;
  return FLastValue;
}

void TiTagImpl::Consume() { TiAutotracking::Consume(IPtr<IiTag>(this)); }

void TiTagImpl::NoteRead() {
  if (!GState) [[unlikely]] RaiseMisuse(u"Autotracking is used outside its unit's lifetime");
  if (GOuterReads && FReadEpoch != GReadEpoch) [[unlikely]] KeepOuterRead(*this);
  FReadEpoch = GReadEpoch;
  FReadFrame = GCurrentFrame.get();
  if (!FSubtags.empty()) NoteSubtagReads();
}

void TiTagImpl::NoteSubtagReads() {
  for (const IPtr<IiTag>& subtag : FSubtags) subtag->NoteRead();
}

IPtr<IiTag> CreateTag() { return MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Updatable); }

// --- Tracking frames ---------------------------------------------------------------------------

TiAutotracking::TiAutotracking(String aDebugName, IPtr<IiAutotrackingFrame> aParent)
    : FParent(std::move(aParent)), FDebugName(std::move(aDebugName)) {}

void TiAutotracking::Add(const IPtr<IiTag>& aTag) { AddRead(*this, aTag); }

IPtr<IiTag> TiAutotracking::Combine() {
  if (FTags) return MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, FTags->ToArray());
  if (FOnlyTag) return FOnlyTag;
  return State().ConstantTag;
}

void TiAutotracking::BeginFrame(const String& aDebugName) { OpenFrame(aDebugName, nullptr); }

IPtr<IiTag> TiAutotracking::EndFrame() { return EndCurrentFrame(); }

bool TiAutotracking::InTrackingFrame() { return bool(GCurrentFrame); }

void TiAutotracking::Consume(const IPtr<IiTag>& aTag) {
  if (!GCurrentFrame) return;
  AddRead(AsFrame(GCurrentFrame), aTag);
  aTag->NoteRead();
}

void TiAutotracking::WithTrackingDisabled(const std::function<void()>& aProc) {
  // The section is a tracking context of its own: a frame opened inside nests in none of the
  // enclosing ones, its EndFrame brings back exactly the empty frame, and closing it clears only
  // the section's reads. Everything is restored afterwards, also when aProc raises.
  struct TSaved {
    IPtr<IiAutotrackingFrame> Frame;
    std::vector<IPtr<IiAutotrackingFrame>> Stack;
    std::vector<IPtr<IiAutotrackingFrame>> KeptFrames;
    std::uint64_t ReadEpoch = GReadEpoch;
    std::vector<TOuterRead>* EnclosingOuterReads = GOuterReads;
    std::vector<TOuterRead> OuterReads;  // the entries this section's reads replaced
    void Swap() {
      std::swap(Frame, GCurrentFrame);
      if (GState) {
        Stack.swap(GState->FrameStack);
        KeptFrames.swap(GState->KeptFrames);
      }
    }
    TSaved() {
      Swap();
      GReadEpoch = ++GLastReadEpoch;
      GOuterReads = &OuterReads;
    }
    ~TSaved() {
      GCurrentFrame = nullptr;
      Swap();
      // Latest first, so a tag replaced more than once gets its first entry back.
      for (auto read = OuterReads.rbegin(); read != OuterReads.rend(); ++read) {
        TiTagImpl& tag = static_cast<TiTagImpl&>(*read->Tag);
        tag.FReadEpoch = read->Epoch;
        tag.FReadFrame = read->Frame;
      }
      GReadEpoch = ReadEpoch;
      GOuterReads = EnclosingOuterReads;
    }
  } saved;
  aProc();
}

void TiAutotracking::RunAutoruns() {
  if (!GRevalidationPending || GAutorunsRunning || !GState) return;
  struct TRunning {
    TRunning() { GAutorunsRunning = true; }
    ~TRunning() { GAutorunsRunning = false; }
  };
  int passes = 0;
  std::exception_ptr firstError;
  {
    TRunning running;
    while (GRevalidationPending && GState) {
      GRevalidationPending = false;
      RunPass(firstError);
      ++passes;
    }
  }
  if (passes > 2)
    DefaultLogger().Warning(LogMaskAutotracking, u"RunAutoruns took %d iterations to complete", {passes});
  if (firstError) std::rethrow_exception(firstError);
}

// --- Calculated values -------------------------------------------------------------------------

namespace AutotrackingDetail {

void BeginCalculation(const String& aDebugName, IPtr<IiTag>& aPreviousTag) {
  // Asked first: building the message text and arguments costs more than most calculations.
  if (DefaultLogger().GetAnyEnabled(TiLogLevel::Debug, LogMaskAutotracking)) [[unlikely]]
    LogCalculationRun(aDebugName);
  OpenFrame(aDebugName, &aDebugName, &aPreviousTag);
}

void FinishCalculation(IPtr<IiTag>& aTag, TiRevision& aSnapshot) {
  aTag = EndCurrentFrame();
  aSnapshot = aTag->GetRevision();
  if (GCurrentFrame) TiAutotracking::Consume(aTag);
}

}  // namespace AutotrackingDetail

// --- Autoruns ----------------------------------------------------------------------------------

TiAutorunTokenImpl::TiAutorunTokenImpl(String aDebugName, IPtr<IiCalculated<TiEmpty>> aCalculated)
    : FCalculated(std::move(aCalculated)), FDebugName(std::move(aDebugName)), FSerial(GNextSerial++) {}

TiAutorunTokenImpl::~TiAutorunTokenImpl() { Cancel(); }

void TiAutorunTokenImpl::Cancel() {
  NoteCancelDuringPass();
  if (GState) RemoveLive(*GState, this);
  // Moved out first: releasing the calculation may release other tokens, which cancel in turn.
  IPtr<IiCalculated<TiEmpty>> calculated = std::move(FCalculated);
  if (calculated && this == GRunningToken && FSerial == GRunningSerial) GCancelledWhileRunning = std::move(calculated);
}

IPtr<IiAutorunToken> AutotrackingDetail::RegisterAutorun(const String& aDebugName,
                                                         IPtr<IiCalculated<TiEmpty>> aCalculation) {
  TState& state = State();
  TiAutorunTokenImpl* token = Create<TiAutorunTokenImpl>(aDebugName, std::move(aCalculation));
  IPtr<IiAutorunToken> result(token);
  AddLive(state, token);
  return result;
}

void ScheduleRevalidation() {
  if (GRevalidationPending) return;
  // During a pass the running loop sees the flag and runs one more pass.
  if (!GAutorunsRunning) TThread::ForceQueue([] { TiAutotracking::RunAutoruns(); });
  GRevalidationPending = true;
}

// --- Unit start-up -----------------------------------------------------------------------------

void uTiAutotracking_Initialize() {
  GState = new TState;
  GState->ConstantTag = MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Constant);
  GCurrentFrame = nullptr;
  LogTagAutotracking = TiLogTag::RegisterTag(u"Autotracking");
  LogMaskAutotracking = LogTagMask(LogTagAutotracking);
  GRevision = 1;
  GReadEpoch = ++GLastReadEpoch;
  GRevalidationPending = false;
  GAutorunsRunning = false;
}

void uTiAutotracking_Finalize() {
  GCurrentFrame = nullptr;
  TState* state = GState;
  GState = nullptr;  // first, so tokens released below no longer touch the set
  GPassTokens.clear();
  delete state;
}
