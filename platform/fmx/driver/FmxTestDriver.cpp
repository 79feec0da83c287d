/*
 * Feeds input straight into the root's handlers and replaces waiting with jumps of the headless
 * platform's clock, so a test's timing does not depend on real time. The clock moves in one place,
 * StepFrame, which then lets timers, animations and queued work catch up. Settle repeats that step
 * until no ending animation runs, while Advance repeats it for a given span. Key and mouse actions
 * send their events first and settle once at the end. The time of the last press is kept between
 * mouse actions, so that separate clicks stay separate.
 */
#include "platform/fmx/driver/FmxTestDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/rtl/SysThreads.h"

namespace fmx {

namespace {

// A headless platform already installed is reused, along with its current clock. The driver keeps
// a plain reference to the result, so that platform must outlive it.
THeadlessPlatform& InstalledHeadless() {
  if (auto* headless = dynamic_cast<THeadlessPlatform*>(&fmx::Platform())) return *headless;
  auto headless = std::make_unique<THeadlessPlatform>();
  // Taken before the move, which leaves the pointer empty.
  THeadlessPlatform& result = *headless;
  SetPlatform(std::move(headless));
  return result;
}

constexpr int MaxQueuePasses = 1000;
constexpr int MaxSettleMs = 60'000;

}  // namespace

TUiDriver::TUiDriver(TRoot& root) : fRoot(root), fPlatform(InstalledHeadless()) {}

void TUiDriver::RunQueue() {
  // Each pass may queue more work, so passes go on until one reports none. The 1000th pass that
  // still finds work throws, so work that keeps requeuing itself cannot hang the test.
  for (int pass = 0; CheckSynchronize(0); ++pass)
    if (pass + 1 >= MaxQueuePasses) throw EInvalidOperation(u"The main-thread queue does not settle");
}

void TUiDriver::StepFrame(int ms) {
  fPlatform.Advance(std::uint64_t(ms));
  // Timers and animations go before the queue, so work they post runs within the same step.
  FireDueTimers();
  TAnimator::ProcessAnimations();
  RunQueue();
}

void TUiDriver::Settle() {
  RunQueue();
  // Counts virtual time: 60,000 ms at 16 ms a frame allows 3750 steps before the throw.
  for (int elapsed = 0; TAnimator::HasRunningAnimations(false); elapsed += FrameMs) {
    if (elapsed >= MaxSettleMs) throw EInvalidOperation(u"The animations do not settle");
    StepFrame(FrameMs);
  }
  fRoot.PaintPending();
}

void TUiDriver::Advance(int ms) {
  if (ms < 0) throw EArgumentOutOfRangeException(u"Time only moves forward");
  StepFrame(0);  // what is due now runs before the clock moves
  for (int left = ms; left > 0;) {
    int step = std::min(FrameMs, left);
    const std::int64_t due = NextTimerDueInMs();
    // Shortens the step to land on the timer: with 40 ms to go and a single firing due in 10, the
    // steps are 10, 16 and 14. A due time of 0 must not become the step, or `left` would never
    // shrink.
    if (due > 0 && due < step) step = int(due);
    StepFrame(step);
    left -= step;
  }
  fRoot.PaintPending();
}

// --- Keys ------------------------------------------------------------------------------------

void TUiDriver::Press(Word vk, TShiftState shift, Char ch, bool keypad) {
  fRoot.HandleKeyDown(vk, ch, shift, keypad);
  fRoot.HandleKeyUp(vk, 0, shift, keypad);
  Settle();
}

// The driver runs no queue and no frame between characters; what they set off is settled after the
// last one.
void TUiDriver::Type(const String& text) {
  for (Char ch : text) {
    Word vk = 0;
    TShiftState shift;
    if (ch >= u'a' && ch <= u'z') {
      vk = Word(vk::A + (ch - u'a'));
    } else if (ch >= u'A' && ch <= u'Z') {
      vk = Word(vk::A + (ch - u'A'));
      shift.Include(ssShift);
    } else if (ch >= u'0' && ch <= u'9') {
      vk = Word(vk::Key0 + (ch - u'0'));
    } else if (ch == u' ') {
      vk = vk::Space;
    } else if (ch == u'.') {
      vk = vk::OemPeriod;
    } else if (ch == u',') {
      vk = vk::OemComma;
    } else if (ch == u'-') {
      vk = vk::OemMinus;
    } else if (ch == u'+') {
      vk = vk::OemPlus;
      shift.Include(ssShift);
    }
    fRoot.HandleKeyDown(vk, ch, shift);
    fRoot.HandleKeyUp(vk, 0, shift);
  }
  Settle();
}

void TUiDriver::Tab(bool back) { Press(vk::Tab, back ? TShiftState{ssShift} : TShiftState{}); }

// --- Mouse -----------------------------------------------------------------------------------

TPointF TUiDriver::ClientPoint(TControl& control, std::optional<TPointF> local) const {
  return control.LocalToAbsolute(local ? *local : control.LocalRect().CenterPoint());
}

void TUiDriver::MoveTo(TPointF client) {
  // The platform's pointer moves first, so a move handler that asks for the position gets the new
  // one.
  fPlatform.SetMousePos(fRoot.ClientToScreen(client));
  fRoot.HandleMouseMove({}, client);
}

void TUiDriver::PressAndRelease(TPointF client) {
  fRoot.HandleMouseDown(TMouseButton::mbLeft, {}, client);
  fLastPressMs = fPlatform.NowMs();
  fRoot.HandleMouseUp(TMouseButton::mbLeft, {}, client);
}

void TUiDriver::WaitOutDoubleClick() {
  if (!fLastPressMs) return;
  const std::uint64_t pairTime = std::uint64_t(std::max(0, fPlatform.Metrics().DoubleClickTimeMs));
  const std::uint64_t since = fPlatform.NowMs() - *fLastPressMs;
  // Goes one millisecond past the limit: with a pair time of 500 and 120 elapsed it advances 381,
  // making 501.
  if (since <= pairTime) Advance(int(pairTime - since + 1));
}

void TUiDriver::Click(TControl& control, std::optional<TPointF> local) {
  // Must come before the point is computed, since timers and animations run during the wait and
  // may move the control.
  WaitOutDoubleClick();
  const TPointF client = ClientPoint(control, local);
  MoveTo(client);
  PressAndRelease(client);
  Settle();
}

void TUiDriver::DoubleClick(TControl& control, std::optional<TPointF> local) {
  WaitOutDoubleClick();
  const TPointF client = ClientPoint(control, local);
  MoveTo(client);
  // The driver leaves the clock alone between the two presses, so they can pair.
  PressAndRelease(client);
  PressAndRelease(client);
  Settle();
}

void TUiDriver::Hover(TControl& control, std::optional<TPointF> local) {
  MoveTo(ClientPoint(control, local));
  Settle();
}

void TUiDriver::Leave() {
  fRoot.HandleMouseLeave();
  Settle();
}

void TUiDriver::Wheel(TControl& control, int delta) {
  const TPointF client = ClientPoint(control, std::nullopt);
  MoveTo(client);
  fRoot.HandleMouseWheel({}, delta, client);
  Settle();
}

// --- Rendering -------------------------------------------------------------------------------

TBitmap TUiDriver::Render() {
  fRoot.PaintPending();
  return fRoot.Frame();
}

TBitmap TUiDriver::Render(TControl& control) {
  const TRectF rect = control.AbsoluteRect();
  const float scale = fRoot.SceneScale();
  // Rounded up so a partly covered last pixel is kept: 10.2 units at scale 1.5 is 15.3, giving 16
  // pixels.
  TBitmap bitmap(int(std::ceil(rect.Width() * scale)), int(std::ceil(rect.Height() * scale)));
  bitmap.SetBitmapScale(scale);
  if (bitmap.IsEmpty()) return bitmap;
  TCanvas canvas(bitmap.Surface(), scale);
  // Brings the control's absolute corner to the bitmap's origin: a control at (100, 40) is drawn
  // from (0, 0).
  canvas.SetMatrix(TMatrix::CreateTranslation(-rect.Left, -rect.Top));
  control.PaintTo(canvas, rect);
  return bitmap;
}

}  // namespace fmx
