#include "base/utils/uTiAutotracking.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "base/utils/uTiLoggerDefault.h"
#include "platform/rtl/SysThreads.h"

TiLogTagID LogTagAutotracking = 0;
std::uint64_t LogMaskAutotracking = 0;

namespace {

// What the unit's start-up creates; absent before it and after the finalisation.
struct TState {
  IPtr<IiTag> ConstantTag;
  std::vector<IPtr<IiAutotrackingFrame>> FrameStack;  // frames enclosing the current one
  // The frame current at each tag's last read; it keeps both alive until the outermost frame ends.
  std::unordered_map<IPtr<IiTag>, IPtr<IiAutotrackingFrame>> ReadRecord;
  // Not counted: a token leaves the set when it is cancelled or destroyed.
  TiHashSet<TiAutorunTokenImpl*> LiveAutoruns;
};

struct TLiveEntry {
  TiAutorunTokenImpl* Token;
  std::uint64_t Serial;
};

TState* GState = nullptr;
IPtr<IiAutotrackingFrame> GCurrentFrame;
TiRevision GRevision = 1;
bool GRevalidationPending = false;
bool GAutorunsRunning = false;
std::uint64_t GNextSerial = 1;
// The tokens of the pass being run; kept between passes so a pass allocates nothing.
std::vector<TLiveEntry> GPassTokens;

TState& State() {
  if (!GState) throw TiAutotrackingDebugException(u"Autotracking is used outside its unit's lifetime");
  return *GState;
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

// One pass over the live autoruns. It walks a copy: an autorun may register or cancel autoruns.
// Tokens cancelled meanwhile have left the set (a destroyed token cancels itself) and are
// skipped; tokens registered meanwhile wait for a later pass.
void RunPass(std::exception_ptr& aFirstError) {
  GPassTokens.clear();
  for (TiAutorunTokenImpl* token : GState->LiveAutoruns) GPassTokens.push_back({token, token->FSerial});
  for (size_t i = 0; i < GPassTokens.size(); ++i) {
    const TLiveEntry entry = GPassTokens[i];
    if (!GState || !GState->LiveAutoruns.Contains(entry.Token) || entry.Token->FSerial != entry.Serial)
      continue;
    // Counted for the call: the procedure may cancel or release its own token.
    const IPtr<IiCalculated<TiEmpty>> calculated = entry.Token->FCalculated;
    if (!calculated) continue;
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
  if (GCurrentFrame && GState) {
    const auto read = GState->ReadRecord.find(IPtr<IiTag>(this));
    if (read != GState->ReadRecord.end())
      throw TiAutotrackingDebugException(Format(
          u"Attempting to write to an autotracked value that has already been read in this autorun.\r\n"
          u"Originally read at:\r\n%s\r\nCurrent tracking frames:\r\n%s",
          {FrameChainText(read->second), FrameChainText(GCurrentFrame)}));
  }
  FRevision = ++GRevision;
  ScheduleRevalidation();
}

bool TiTagImpl::Validate(TiRevision aSnapshot) { return GetRevision() <= aSnapshot; }

TiRevision TiTagImpl::GetRevision() {
  if (FIsUpdating) throw TiAutotrackingDebugException(u"TiTag cycle");
  FIsUpdating = true;
  FLastChecked = GRevision;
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
  State().ReadRecord[IPtr<IiTag>(this)] = GCurrentFrame;
  for (const IPtr<IiTag>& subtag : FSubtags) subtag->NoteRead();
}

IPtr<IiTag> CreateTag() { return MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Updatable); }

// --- Tracking frames ---------------------------------------------------------------------------

TiAutotracking::TiAutotracking(String aDebugName, IPtr<IiAutotrackingFrame> aParent)
    : FParent(std::move(aParent)), FDebugName(std::move(aDebugName)) {}

void TiAutotracking::Add(const IPtr<IiTag>& aTag) {
  if (aTag->GetTagType() == TiTagType::Constant) return;
  if (FTags) {
    FTags->Add(aTag);
  } else if (!FOnlyTag) {
    FOnlyTag = aTag;
  } else {
    // The second read, even of the same tag, moves to a set.
    FTags = std::make_unique<TiHashSet<IPtr<IiTag>>>(0);
    FTags->Add(FOnlyTag);
    FTags->Add(aTag);
    FOnlyTag = nullptr;
  }
}

IPtr<IiTag> TiAutotracking::Combine() {
  if (FTags) return MakeInterfaced<IiTag, TiTagImpl>(TiTagType::Combinator, FTags->ToArray());
  if (FOnlyTag) return FOnlyTag;
  return State().ConstantTag;
}

void TiAutotracking::BeginFrame(const String& aDebugName) {
  TState& state = State();
  if (GCurrentFrame) state.FrameStack.push_back(GCurrentFrame);
  GCurrentFrame = MakeInterfaced<IiAutotrackingFrame, TiAutotracking>(aDebugName, GCurrentFrame);
}

IPtr<IiTag> TiAutotracking::EndFrame() {
  TState& state = State();
  if (!GCurrentFrame) throw TiAutotrackingDebugException(u"EndFrame without a tracking frame");
  const IPtr<IiAutotrackingFrame> ended = std::move(GCurrentFrame);
  if (state.FrameStack.empty()) {
    state.ReadRecord.clear();
  } else {
    GCurrentFrame = std::move(state.FrameStack.back());
    state.FrameStack.pop_back();
  }
  return ended->Combine();
}

bool TiAutotracking::InTrackingFrame() { return bool(GCurrentFrame); }

void TiAutotracking::Consume(const IPtr<IiTag>& aTag) {
  if (!GCurrentFrame) return;
  GCurrentFrame->Add(aTag);
  aTag->NoteRead();
}

void TiAutotracking::WithTrackingDisabled(const std::function<void()>& aProc) {
  // The section is a tracking context of its own: a frame opened inside nests in none of the
  // enclosing ones, its EndFrame brings back exactly the empty frame, and closing it clears only
  // the section's reads. Everything is restored afterwards, also when aProc raises.
  struct TSaved {
    IPtr<IiAutotrackingFrame> Frame;
    std::vector<IPtr<IiAutotrackingFrame>> Stack;
    std::unordered_map<IPtr<IiTag>, IPtr<IiAutotrackingFrame>> ReadRecord;
    void Swap() {
      std::swap(Frame, GCurrentFrame);
      if (GState) {
        Stack.swap(GState->FrameStack);
        ReadRecord.swap(GState->ReadRecord);
      }
    }
    ~TSaved() {
      GCurrentFrame = nullptr;
      Swap();
    }
  } saved;
  saved.Swap();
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

void LogCalculation(const String& aDebugName) {
  // Asked first: building the message text and arguments costs more than most calculations.
  TiLoggerDefault& logger = DefaultLogger();
  if (logger.GetAnyEnabled(TiLogLevel::Debug, LogMaskAutotracking))
    logger.Debug(LogMaskAutotracking, u"Autorun: %s", {aDebugName});
}

void FinishCalculation(IPtr<IiTag>& aTag, TiRevision& aSnapshot) {
  aTag = TiAutotracking::EndFrame();
  aSnapshot = aTag->GetRevision();
  TiAutotracking::Consume(aTag);
}

}  // namespace AutotrackingDetail

// --- Autoruns ----------------------------------------------------------------------------------

TiAutorunTokenImpl::TiAutorunTokenImpl(String aDebugName, IPtr<IiCalculated<TiEmpty>> aCalculated)
    : FCalculated(std::move(aCalculated)), FDebugName(std::move(aDebugName)), FSerial(GNextSerial++) {}

TiAutorunTokenImpl::~TiAutorunTokenImpl() { Cancel(); }

void TiAutorunTokenImpl::Cancel() {
  if (GState) GState->LiveAutoruns.Remove(this);
  // Moved out first: releasing the calculation may release other tokens, which cancel in turn.
  IPtr<IiCalculated<TiEmpty>> calculated = std::move(FCalculated);
}

IPtr<IiAutorunToken> Autorun(const String& aDebugName, std::function<void()> aProc) {
  TState& state = State();
  auto calculated = TiCalculated<TiEmpty>::Create(aDebugName, [proc = std::move(aProc)] {
    proc();
    return TiEmpty::Empty;
  });
  TiAutorunTokenImpl* token = Create<TiAutorunTokenImpl>(aDebugName, IPtr<IiCalculated<TiEmpty>>(calculated));
  IPtr<IiAutorunToken> result(token);
  state.LiveAutoruns.Add(token);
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
