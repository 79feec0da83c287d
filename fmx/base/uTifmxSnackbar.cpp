/*
 * Shows short messages one at a time: a bar is built from nested controls, sized to its text, slid
 * in, timed, slid out and released. A show call wraps the way of showing in a closure and hands it
 * to the global queue, whose TryShowNext runs it once the snackbar before it reports Dismissed.
 * From there two callbacks drive the snackbar: the end of the bounds animation and the timer, both
 * reading FDismissing to know which half of its life it is in. Finish sets Dismissed and must run
 * before the queue is asked for the next one. Deferred work holds weak references, because a
 * snackbar may be freed while it waits.
 */
#include "fmx/base/uTifmxSnackbar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/utils/bUtils.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxBoundsAdapter.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxPopupCommon.h"
#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysThreads.h"

using fmx::TPointF;
using fmx::TRectF;
using fmx::TSizeF;

namespace {

// Set by uTifmxSnackbar_Initialize and cleared by uTifmxSnackbar_Finalize. Code here reaches it
// through SnackbarQueue() and checks for nullptr, since deferred calls can run after the shutdown.
TiSnackbarQueue* SnackbarGlobalQueue = nullptr;

// The popup form's margin around the bar (room for the shadow) and the bar's smallest height.
constexpr float SnackbarPopupMargin = 16;
// Equals the 32 high button row plus the container's padding of 8 above and 8 below.
constexpr float SnackbarMinHeight = 48;
// The largest area a message is measured in; on a display, the area itself.
constexpr TSizeF SnackbarMaxArea{640, 200};

// Rounds up to a multiple of 8: 17 gives 24, 16 stays 16.
float SnackbarCeil8(float aValue) { return std::ceil(aValue / 8) * 8; }

float SnackbarRound(double aValue) { return float(Round(aValue)); }

// The bar's top-left corner in an area of aArea for a bar of aSize: centred, at two thirds of the
// height, never lower than the slide room above the bottom allows, never above the middle.
TPointF SnackbarFormPosition(TSizeF aArea, TSizeF aSize) {
  const double w = aArea.cx, h = aArea.cy;
  // For a bar 48 high in an area 1080 high, two thirds gives 720 + 24 = 744 and the slide room
  // allows 1080 - 48 - 160 = 872, so the top is 744. In an area 600 high the slide room wins: 392
  // instead of 424. In a very low area the middle replaces both.
  const double low = std::min(h - aSize.cy - TifmxSnackbar::SlideDistance, h * 2 / 3 + aSize.cy / 2.0);
  return {SnackbarRound((w - aSize.cx) / 2) - 8, SnackbarRound(std::max(low, (h - aSize.cy) / 2))};
}

// Never from inside one of the snackbar's own handlers: once the event that finished it is over.
void SnackbarFreeLater(TifmxSnackbar* aSnackbar) {
  // The weak reference also makes repeated requests harmless: the close message can queue a free
  // from Finish and another from the queue's Clear, and the second then finds nothing.
  TWeak<TifmxSnackbar> weak(aSnackbar);
  TThread::ForceQueue([weak] {
    if (TifmxSnackbar* snackbar = weak.Get()) snackbar->Free();
  });
}

void SnackbarTryShowNextLater() {
  // The queue is looked up when the call runs, not when it is posted, as it may be gone by then.
  TThread::ForceQueue([] {
    if (TiSnackbarQueue* queue = SnackbarQueue()) queue->TryShowNext();
  });
}

// aSelf is skipped so that a form never collides with its own name. The comparison ignores case.
bool SnackbarFormNameTaken(const String& aName, const TComponent* aOwner, const TComponent* aSelf) {
  if (aOwner && aOwner->FindComponent(aName)) return true;
  for (int i = 0; i < fmx::Screen->FormCount(); ++i) {
    const fmx::TCommonCustomForm* form = fmx::Screen->Forms(i);
    if (form != aSelf && SameText(form->Name(), aName)) return true;
  }
  return false;
}

}  // namespace

const TEnumInfo& TifmxSnackbarDurationInfo() {
  // The names are matched to the enumeration by position, so their order must follow the order of
  // its values.
  static const TEnumInfo info{u"TifmxSnackbarDuration", {u"Short", u"Medium", u"Long"}};
  return info;
}

unsigned SnackbarDurationMs(TifmxSnackbarDuration aDuration) {
  // There is no default case, so a value cast from outside the enumeration drops through to the
  // exception.
  switch (aDuration) {
    case TifmxSnackbarDuration::Short: return 4000;
    case TifmxSnackbarDuration::Medium: return 7000;
    case TifmxSnackbarDuration::Long: return 10000;
  }
  throw Exception(u"Invalid TifmxSnackbarDuration");
}

// --- TifmxLayoutWithBounds -------------------------------------------------------------------------

TifmxLayoutWithBounds::TifmxLayoutWithBounds(TComponent* aOwner)
    : fmx::TLayout(aOwner), FBounds(Create<TifmxBoundsAdapter>(this, this)) {}

fmx::TBounds& TifmxLayoutWithBounds::Bounds() { return FBounds->Bounds(); }

// FBoundsAnim names its target "Bounds"; this override is where that name leads to the adapter,
// and so to the layout's real position and size.
fmx::TPropertyAccess<TRectF> TifmxLayoutWithBounds::RectProperty(const String& aPath) {
  if (SameText(aPath, u"Bounds")) return FBounds->RectProperty(aPath);
  return fmx::TLayout::RectProperty(aPath);
}

// --- TifmxSnackbarPopupForm ------------------------------------------------------------------------

TifmxSnackbarPopupForm::TifmxSnackbarPopupForm(TComponent* AOwner)
    : fmx::TCustomPopupForm(AOwner, nullptr, nullptr, true) {
  const String base = u"CustomPopupForm";
  String name = base;
  // The first free name wins: the plain one, then "CustomPopupForm_1", "CustomPopupForm_2" and so
  // on. Without an owner only the forms on the screen count.
  for (int i = 1; SnackbarFormNameTaken(name, AOwner, this); ++i) name = Format(u"%s_%d", {base, i});
  SetName(name);
  SetFormStyle(fmx::TFormStyle::StayOnTop);
  SetPosition(fmx::TFormPosition::Designed);
  SetBorderStyle(fmx::TFmxFormBorderStyle::None);
  SetFill(0);
  SetTransparency(true);
}

// --- TifmxSnackbar ---------------------------------------------------------------------------------

TifmxSnackbar::TifmxSnackbar(TComponent* aOwner) : fmx::TControl(aOwner) {
  // Makes sure the published properties are registered by the time the first snackbar exists.
  PublishedClass();

  // Only the bar takes the mouse where the popup form is otherwise transparent.
  FClickBlocker = Create<fmx::TRectangle>(this);
  FClickBlocker->SetStored(false);
  FClickBlocker->SetAlign(fmx::TAlignLayout::Contents);
  // Black with an alpha of 1 out of 255: practically invisible, yet not fully transparent. The
  // blocker stays hidden until ShowOnDisplayNow needs it.
  FClickBlocker->Fill().SetColor(0x01000000u);
  FClickBlocker->Stroke().SetKind(fmx::TBrushKind::None);
  FClickBlocker->SetHitTest(false);
  FClickBlocker->SetVisible(false);
  FClickBlocker->SetParent(this);

  FContainer = Create<TifmxLayoutWithBounds>(this);
  FContainer->SetStored(false);
  FContainer->SetHitTest(true);
  // Layout builds its reserves on these values: 16 + 8 across and 8 + 8 down. Changing the
  // horizontal ones means changing the constants 32 and 40 there.
  FContainer->Padding().SetRect({16, 8, 8, 8});
  FContainer->SetParent(this);
  // Moving the mouse over the bar starts its time anew. The Enabled check keeps a move during the
  // slide out from starting the timer that Dismiss has stopped.
  FContainer->OnMouseMove = [this](TObject*, fmx::TShiftState, float, float) {
    if (FTimer->Enabled()) RestartTimer();
  };
  // A click on the bar itself dismisses only a plain message; with buttons the user has to choose
  // one.
  FContainer->OnMouseUp = [this](TObject*, fmx::TMouseButton, fmx::TShiftState, float, float) {
    if (!HasButtons()) Dismiss();
  };

  FBackground = Create<fmx::TRectangle>(this);
  FBackground->SetStored(false);
  FBackground->SetAlign(fmx::TAlignLayout::Contents);
  FBackground->SetXRadius(6);
  FBackground->SetYRadius(6);
  FBackground->Fill().SetColor(TifmxAppearance::HUDBackgroundColor());
  FBackground->Stroke().SetKind(fmx::TBrushKind::None);
  FBackground->SetHitTest(false);
  CreatePopupShadow(FBackground);
  FBackground->SetParent(FContainer);

  FMessageLabel = Create<fmx::TLabel>(this);
  FMessageLabel->SetStored(false);
  FMessageLabel->SetAlign(fmx::TAlignLayout::Client);
  FMessageLabel->SetHitTest(false);
  // Size and colour are taken out of the styled settings, as the style would otherwise override
  // the values set next.
  FMessageLabel->SetStyledSettings(FMessageLabel->StyledSettings() -
                                   fmx::TStyledSettings{fmx::TStyledSetting::Size, fmx::TStyledSetting::FontColor});
  FMessageLabel->Font().SetSize(13);
  FMessageLabel->SetFontColor(TifmxAppearance::HUDFontColor());
  FMessageLabel->Margins().SetRight(16);
  FMessageLabel->SetParent(FContainer);

  // The outer layout takes the full height at the right edge, and the button row is centred in it
  // at its own height. Its width stays 0 until Layout copies the row's width.
  FButtonsContainer = Create<fmx::TLayout>(this);
  FButtonsContainer->SetStored(false);
  FButtonsContainer->SetAlign(fmx::TAlignLayout::Right);
  FButtonsContainer->SetWidth(0);
  FButtonsContainer->SetParent(FContainer);

  FButtonsLayout = Create<TifmxLinearLayout>(this);
  FButtonsLayout->SetStored(false);
  FButtonsLayout->SetDirection(TiDirection::Horizontal);
  FButtonsLayout->SetAutoSize({TiDirection::Horizontal});
  FButtonsLayout->SetGap(8);
  FButtonsLayout->SetHeight(32);
  FButtonsLayout->SetWidth(0);
  FButtonsLayout->SetAlign(fmx::TAlignLayout::Center);
  // The buttons are disabled while the bar slides; full disabled opacity keeps them from looking
  // dimmed meanwhile.
  FButtonsLayout->SetDisabledOpacity(1);
  FButtonsLayout->SetEnabled(false);
  FButtonsLayout->SetParent(FButtonsContainer);

  const float standard = TifmxAppearance::AnimDurationStandard();
  FOpacityAnim = Create<fmx::TFloatAnimation>(this);
  FOpacityAnim->SetStored(false);
  FOpacityAnim->SetPropertyName(u"Opacity");
  FOpacityAnim->SetAnimationType(fmx::TAnimationType::Out);
  FOpacityAnim->SetInterpolation(fmx::TInterpolationType::Linear);
  // The fade ends 0.05 s before the slide, and the clamp keeps a very short standard duration from
  // going negative.
  FOpacityAnim->SetDuration(std::max(0.f, standard - 0.05f));
  FOpacityAnim->SetParent(FContainer);

  FBoundsAnim = Create<fmx::TRectAnimation>(this);
  FBoundsAnim->SetStored(false);
  FBoundsAnim->SetPropertyName(u"Bounds");
  FBoundsAnim->SetAnimationType(fmx::TAnimationType::Out);
  FBoundsAnim->SetInterpolation(fmx::TInterpolationType::Exponential);
  FBoundsAnim->SetDuration(standard);
  // Only the slide reports its end. The fade is the shorter of the two in both directions and
  // needs no handler.
  FBoundsAnim->OnFinish = [this](TObject*) { BoundsAnimationFinished(); };
  FBoundsAnim->SetParent(FContainer);

  FTimer = Create<fmx::TTimer>(this);
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject*) { TimerTick(); };

  // Each snackbar subscribes for itself, so the waiting ones finish on the message too, not just
  // the one on screen.
  TWeak<TifmxSnackbar> self(this);
  FCloseSubscription = fmx::TMessageManager::DefaultManager().SubscribeToMessage<TiCloseTypeMessage>(
      [self](TObject*, const TiCloseTypeMessage&) {
        TifmxSnackbar* snackbar = self.Get();
        if (!snackbar) return;
        snackbar->Finish();
        if (TiSnackbarQueue* queue = SnackbarQueue()) queue->Clear();
      });
}

TifmxSnackbar::~TifmxSnackbar() {
  // Comes first so that no message reaches a snackbar that is being taken apart.
  fmx::TMessageManager::DefaultManager().Unsubscribe(FCloseSubscription);
  // A snackbar freed while it stands on a display would leave its popup form open and empty.
  if (FPopupForm && !fmx::Dying(FPopupForm)) FPopupForm->Close();
}

const TPublishedClass& TifmxSnackbar::PublishedClass() {
  using C = TifmxSnackbar;
  static const TPublishedClass& published = RegisterPublished<C>(u"TifmxSnackbar", [](TPublishedBuilder<C>& p) {
    p.AddString(u"Message", &C::Message, &C::SetMessage)
        .AddEnum(u"Duration", TifmxSnackbarDurationInfo(), &C::Duration, &C::SetDuration);
  });
  return published;
}

void TifmxSnackbar::SetMessage(const String& aValue) {
  FMessage = aValue;
  // FMessage is what Layout measures and what becomes the popup's caption. A text set while the
  // bar stands changes the label, but the bar keeps its size until it is shown again.
  if (FMessageLabel->Text() != aValue) FMessageLabel->SetText(aValue);
}

void TifmxSnackbar::Notification(TComponent* AComponent, TOperation Operation) {
  fmx::TControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !FPopupForm || AComponent != FPopupForm) return;
  // Cleared before anything else can use the pointer. The Dying check avoids queuing a free for a
  // snackbar whose own destructor closed the popup.
  FPopupForm = nullptr;
  if (FAutoFree && !fmx::Dying(this)) SnackbarFreeLater(this);
}

// --- Showing ---------------------------------------------------------------------------------------

void TifmxSnackbar::Enqueue(std::function<void()> aDoShow) {
  // Cancelling therefore works only after the show call, and only while the snackbar waits. With
  // an idle queue it is shown inside this very call.
  FCancelled = false;
  TiSnackbarQueue* queue = SnackbarQueue();
  if (!queue) return;
  queue->Enqueue(this, std::move(aDoShow));
  queue->TryShowNext();
}

void TifmxSnackbar::ShowOnForm(fmx::TCommonCustomForm* aForm) {
  TWeak<TifmxSnackbar> self(this);
  // Both are held weakly because the closure may wait in the queue for a long time. Finishing when
  // the form has gone sets Dismissed, which lets TryShowNext move on to the next item.
  TWeak<fmx::TCommonCustomForm> form(aForm);
  Enqueue([self, form] {
    TifmxSnackbar* snackbar = self.Get();
    if (!snackbar) return;
    if (fmx::TCommonCustomForm* target = form.Get())
      snackbar->ShowOnFormNow(target);
    else
      snackbar->Finish();  // its form went while it waited
  });
}

void TifmxSnackbar::ShowOnDisplay(const fmx::TDisplay& aDisplay) {
  TWeak<TifmxSnackbar> self(this);
  // The display is captured by value, so the caller's object need not outlive the wait.
  Enqueue([self, aDisplay] {
    if (TifmxSnackbar* snackbar = self.Get()) snackbar->ShowOnDisplayNow(aDisplay);
  });
}

void TifmxSnackbar::ShowOnCurrentDisplay() {
  TWeak<TifmxSnackbar> self(this);
  Enqueue([self] {
    if (TifmxSnackbar* snackbar = self.Get()) snackbar->ShowOnDisplayNow(DisplayOfActiveWindow());
  });
}

unsigned TifmxSnackbar::CheckedInterval() {
  try {
    // Both ways of showing call this before they create or place anything, so an invalid duration
    // leaves no popup behind. Finish marks the snackbar as dismissed, and TryShowNext passes the
    // error on.
    return SnackbarDurationMs(FDuration);
  } catch (...) {
    // Raised before anything is shown, and not left on screen as the one the queue waits for.
    Finish();
    throw;
  }
}

void TifmxSnackbar::ShowOnFormNow(fmx::TCommonCustomForm* aForm) {
  const unsigned interval = CheckedInterval();
  // It may still be visible from an earlier show on a display.
  FClickBlocker->SetVisible(false);
  Layout(aForm, false);
  StartShowing(interval);
}

void TifmxSnackbar::ShowOnDisplayNow(const fmx::TDisplay& aDisplay) {
  const unsigned interval = CheckedInterval();
  // SDL2 windows have no per-pixel transparency: the popup form is drawn as an overlay of the
  // active form while the bar fits there, and gets a window of its own only outside it.
  auto* popup = Create<TifmxSnackbarPopupForm>(nullptr);
  popup->SetOwnerForm(fmx::Screen->ActiveForm());
  FPopupForm = popup;
  // Asks for the notification that clears FPopupForm, as the popup frees itself once closed.
  FreeNotification(popup);
  popup->SetCaption(FMessage);
  // Must come before the position is worked out: it gives the container and this control their
  // final size.
  Layout(popup, true);

  const float width = std::ceil(FContainer->Width()), height = std::ceil(FContainer->Height());
  const fmx::TRect& area = aDisplay.WorkArea;
  // For a 136 by 48 bar in a work area of 1920 by 1040 at 0,0 the corner is 884,717. The origin is
  // then 868,701, and adding the margin back below makes the placement rectangle the bar alone,
  // with the padding outside it.
  const TPointF at = SnackbarFormPosition({float(area.Width()), float(area.Height())}, Size());
  const TPointF origin{SnackbarRound(area.Left + at.X) - SnackbarPopupMargin,
                       SnackbarRound(area.Top + at.Y) - SnackbarPopupMargin};
  // The bar is the popup's content and its margins are padding, so that only the bar takes the
  // mouse in the owner form; the padding below holds the slide room.
  popup->SetPreferredDisplayIndex(aDisplay.Index);
  popup->SetPlacement(fmx::TPlacement::Absolute);
  popup->SetPlacementRectangle(
      {origin + TPointF{SnackbarPopupMargin, SnackbarPopupMargin}, width, height});
  popup->SetSize({width, height});
  // 160 + 2 * 16 = 192 below the bar, which with the ordinary margin makes a bottom padding of
  // 208.
  SetPopupSlideRoom(SlideDistance + 2 * SnackbarPopupMargin);
  FClickBlocker->SetVisible(true);
  popup->Show();
  StartShowing(interval);
}

void TifmxSnackbar::Layout(fmx::TCommonCustomForm* aTarget, bool aOnPopup) {
  // Both flags are reset so that a finished snackbar can be shown again. If FDismissed stayed
  // true, the queue would take this one as done and show the next one over it.
  FDismissing = false;
  FDismissed = false;
  SetParent(aTarget);
  const TSizeF area = aOnPopup ? SnackbarMaxArea : aTarget->ClientSize();
  const bool hasButtons = HasButtons();

  // Without buttons 32 is the padding 16 + 8 plus a label margin of 8; with buttons 40 is the same
  // padding plus the label's margin of 16, next to the row's width.
  float reserveWidth = hasButtons ? FButtonsLayout->Width() + 40 : 32;
  const float reserveHeight = FContainer->Padding().Top() + FContainer->Padding().Bottom();
  // Captures reserveWidth by reference, so the second call measures with the wider reserve. A
  // plain message on a large form gets a box of 640 - 32 - 32 = 576 by 200 - 16 - 32 = 152.
  auto measure = [&] {
    const float boxWidth = std::min(area.cx, SnackbarMaxArea.cx) - reserveWidth - 32;
    const float boxHeight = std::min(area.cy, SnackbarMaxArea.cy) - reserveHeight - 32;
    return MeasureText(FMessage, FMessageLabel->Font(), TRectF(0, 0, boxWidth, boxHeight));
  };
  TRectF text = measure();
  // A message on more than one line beside buttons keeps a little more away from them.
  if (hasButtons && text.Height() > 20) {
    reserveWidth += 8;
    text = measure();
  }
  // A text of 100 by 17 without buttons gives 24 + 16 = 40, raised to 48, and a width of 104 + 32
  // = 136. A text 34 high gives 40 + 16 = 56; with buttons the right padding then becomes (56 -
  // 32) / 2 = 12, as much as the row has above and below.
  const float height = std::max(SnackbarMinHeight, SnackbarCeil8(text.Height()) + reserveHeight);
  const float width = SnackbarCeil8(text.Width()) + reserveWidth;

  if (!hasButtons)
    FMessageLabel->Margins().SetRight(8);
  else if (height > SnackbarMinHeight)
    FContainer->Padding().SetRight(
        std::min(16.f, SnackbarRound((height - FButtonsLayout->Height()) / 2)));
  FContainer->SetSize({width, height});
  // The control takes the same size but stays in place; only the container inside it is moved by
  // the slide.
  SetSize({width, height});
  FButtonsContainer->SetWidth(FButtonsLayout->Width());
  Position().SetPoint(aOnPopup ? TPointF{SnackbarPopupMargin, SnackbarPopupMargin}
                               : SnackbarFormPosition(area, {width, height}));
}

void TifmxSnackbar::StartShowing(unsigned aIntervalMs) {
  const float standard = TifmxAppearance::AnimDurationStandard();
  const float width = FContainer->Width(), height = FContainer->Height();
  // Relative to the snackbar, the container starts 160 below its place and rises to 0. Every value
  // is set anew, because Dismiss leaves both animations reversed.
  FBoundsAnim->SetStartValue({0, SlideDistance, width, SlideDistance + height});
  FBoundsAnim->SetStopValue({0, 0, width, height});
  // A snackbar shown again slides in as the first time, not as it slid away.
  FBoundsAnim->SetInterpolation(fmx::TInterpolationType::Exponential);
  FBoundsAnim->SetDuration(standard);
  FOpacityAnim->SetStartValue(0);
  FOpacityAnim->SetStopValue(1);
  FOpacityAnim->SetDuration(std::max(0.f, standard - 0.05f));
  FOpacityAnim->Start();
  FBoundsAnim->Start();
  FTimer->SetInterval(aIntervalMs);
  // The time counts from the start of the slide in, so Medium's 7 seconds include it.
  RestartTimer();
}

void TifmxSnackbar::SetPopupSlideRoom(float aBelow) {
  TifmxSnackbarPopupForm* popup = FPopupForm;
  // Inside a form there is no popup and nothing to do, so callers need not tell the two cases
  // apart.
  if (!popup || fmx::Dying(popup)) return;
  constexpr float m = SnackbarPopupMargin;
  popup->Padding().SetRect({m, m, m, m + aBelow});
  popup->ApplyPlacement();
}

void TifmxSnackbar::RestartTimer() {
  // Switching off and on makes the interval count from the beginning.
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
}

// --- Standing, dismissing, finishing ---------------------------------------------------------------

void TifmxSnackbar::BoundsAnimationFinished() {
  // Runs at the end of both slides. The room below the bar is given back in either case, so that
  // the popup covers no more than the bar and its margin.
  SetPopupSlideRoom(0);
  if (!FDismissing) {
    FButtonsLayout->SetEnabled(true);
    return;
  }
  // Gone: the timer now times the pause before the next snackbar.
  FTimer->SetInterval(FinishPauseMs);
  RestartTimer();
}

// While dismissing, the tick ends the pause, and Finish has to precede TryShowNext, which returns
// at once while the current snackbar is not dismissed. Otherwise it is the standing time that has
// run out: with the mouse over the bar the timer is left running, so a Medium snackbar is checked
// again after another 7 seconds.
void TifmxSnackbar::TimerTick() {
  if (FDismissing) {
    Finish();
    if (TiSnackbarQueue* queue = SnackbarQueue()) queue->TryShowNext();
    return;
  }
  // A bar under the mouse is being read.
  if (ControlScreenRect(this).Contains(fmx::Screen->MousePos())) return;
  Dismiss();
}

void TifmxSnackbar::Dismiss() {
  if (FDismissing) return;
  // A slide in still running ends first (its end enables the buttons and shrinks the popup).
  FOpacityAnim->Stop();
  // FDismissing is still false here, so a slide in cut short is handled as a slide in. Were the
  // flag set earlier, its end would be taken for the end of the slide out and start the pause.
  // What that end changed, the enabled buttons and the removed slide room, is undone next.
  FBoundsAnim->Stop();
  FTimer->SetEnabled(false);
  FButtonsLayout->SetEnabled(false);
  SetPopupSlideRoom(SlideDistance);

  const float standard = TifmxAppearance::AnimDurationStandard();
  // Swaps the two ends of the slide in, so the container moves from 0 back down to 160.
  const TRectF shown = FBoundsAnim->StopValue();
  FBoundsAnim->SetStopValue(FBoundsAnim->StartValue());
  FBoundsAnim->SetStartValue(shown);
  FBoundsAnim->SetInterpolation(fmx::TInterpolationType::Quadratic);
  FBoundsAnim->SetDuration(standard);
  FOpacityAnim->SetStartValue(1);
  FOpacityAnim->SetStopValue(0);
  // Half the slide's time: the bar has faded out well before it stops moving.
  FOpacityAnim->SetDuration(standard / 2);
  // Before the start: without animations the slide out ends inside Start.
  FDismissing = true;
  FOpacityAnim->Start();
  FBoundsAnim->Start();
}

void TifmxSnackbar::Finish() {
  // This is what releases the queue, but Finish does not call it: the next snackbar is started by
  // TimerTick or by the loop in TryShowNext.
  FDismissed = true;
  FDismissing = false;
  FTimer->SetEnabled(false);
  // Detaching comes before closing, because a control is freed together with its parent and the
  // popup is about to go. Without a popup the snackbar is either freed later or, if its creator
  // keeps it, just taken off the form, ready to be shown again.
  if (FPopupForm && !fmx::Dying(FPopupForm)) {
    // The popup form frees itself once closed; an AutoFree snackbar follows when it hears so.
    SetParent(nullptr);
    FPopupForm->Close();
  } else if (FAutoFree) {
    SnackbarFreeLater(this);
  } else {
    SetParent(nullptr);
  }
}

// --- Buttons ---------------------------------------------------------------------------------------

TifmxButton* TifmxSnackbar::AddButton(const String& aText, std::function<void()> aCallback) {
  auto* button = Create<TifmxButton>(this);
  button->SetStored(false);
  button->SetButtonStyle(TifmxButton::TStyle::PushHUD);
  button->SetText(aText);
  const TRectF text = MeasureText(aText, button->Font(), TRectF(0, 0, 10000, 24));
  // A text 40 wide gives the minimum of 72, one of 60.3 gives 61 + 24 = 85.
  button->SetWidth(std::max(72.f, std::ceil(text.Width()) + 24));
  // The tag is the callback's index. Callbacks are only ever appended, so it stays valid for the
  // button's life.
  button->SetTag(std::intptr_t(FButtonCallbacks.size()));
  FButtonCallbacks.push_back(std::move(aCallback));
  TWeak<TifmxSnackbar> self(this);
  button->OnClick = [self](TObject* aSender) {
    if (TifmxSnackbar* snackbar = self.Get()) snackbar->ButtonClicked(dynamic_cast<TifmxButton*>(aSender));
  };
  // From here HasButtons is true, which changes the bar's reserve and turns off dismissing by a
  // click on the bar. Layout reads the row's width when the snackbar is shown, so add buttons
  // before that.
  button->SetParent(FButtonsLayout);
  return button;
}

TifmxButton* TifmxSnackbar::AddDismissButton() {
  // The callback is empty because ButtonClicked dismisses after any callback.
  return AddButton(TranslateText(u"Dismiss"), [] {});
}

void TifmxSnackbar::ButtonClicked(TifmxButton* aButton) {
  // A sender that is not a TifmxButton arrives as nullptr and gets -1, which raises just like a
  // tag outside the list.
  const std::intptr_t index = aButton ? aButton->Tag() : -1;
  if (index < 0 || index >= std::intptr_t(FButtonCallbacks.size()))
    throw EArgumentOutOfRangeException(u"Argument out of range");
  // The callback may free the snackbar, its owner and so the button: it runs from a copy, and
  // only a snackbar that still exists is dismissed.
  const std::function<void()> callback = FButtonCallbacks[size_t(index)];
  const TWeak<TifmxSnackbar> self(this);
  if (callback) callback();
  if (TifmxSnackbar* snackbar = self.Get()) snackbar->Dismiss();
}

// --- Class helpers ---------------------------------------------------------------------------------

void TifmxSnackbar::ShowMessage(const String& aMessage, TifmxSnackbarDuration aDuration) {
  // The same path as ShowLoading, with the returned pointer dropped: the snackbar frees itself.
  ShowLoading(aMessage, aDuration);
}

void TifmxSnackbar::ShowMessageOnForm(fmx::TCommonCustomForm* aForm, const String& aMessage,
                                      TifmxSnackbarDuration aDuration) {
  auto* snackbar = Create<TifmxSnackbar>(nullptr);
  snackbar->SetAutoFree(true);
  snackbar->SetMessage(aMessage);
  snackbar->SetDuration(aDuration);
  snackbar->ShowOnForm(aForm);
}

TifmxSnackbar* TifmxSnackbar::ShowLoading(const String& aMessage, TifmxSnackbarDuration aDuration) {
  auto* snackbar = Create<TifmxSnackbar>(nullptr);
  snackbar->SetAutoFree(true);
  snackbar->SetMessage(aMessage);
  snackbar->SetDuration(aDuration);
  // With nothing else on screen the snackbar is already sliding in when this returns.
  snackbar->ShowOnCurrentDisplay();
  return snackbar;
}

// --- TiSnackbarQueue -------------------------------------------------------------------------------

TiSnackbarQueue::TiSnackbarQueue(TComponent* aOwner) : TComponent(aOwner) {}

TiSnackbarQueue::~TiSnackbarQueue() {
  // At shutdown no loop is left to free them later.
  std::vector<TWeak<TifmxSnackbar>> waiting;
  // Collected as weak references first, since freeing one snackbar may take another with it, and
  // one queued twice appears twice. The list is emptied before the first free, so the
  // notifications find no items.
  for (const TiSnackbarQueueItem& item : FItems)
    if (item.Snackbar && item.Snackbar->AutoFree()) waiting.emplace_back(item.Snackbar);
  FItems.clear();
  FShowing = nullptr;
  for (const TWeak<TifmxSnackbar>& snackbar : waiting)
    if (TifmxSnackbar* alive = snackbar.Get()) alive->Free();
}

void TiSnackbarQueue::Enqueue(TifmxSnackbar* aSnackbar, std::function<void()> aDoShow) {
  if (!aSnackbar) return;
  // Lets Notification blank the item if the snackbar is freed while it waits.
  FreeNotification(aSnackbar);
  FItems.push_back({aSnackbar, std::move(aDoShow)});
}

void TiSnackbarQueue::TryShowNext() {
  for (;;) {
    // After a successful show the loop comes back here and leaves, as Layout has reset Dismissed.
    // It goes round again only when the show finished the snackbar at once or the snackbar was
    // freed.
    if (FShowing && !FShowing->Dismissed()) return;
    FShowing = nullptr;
    TiSnackbarQueueItem next;
    // Blanked and cancelled items are dropped for good on the way to the first usable one.
    while (!FItems.empty() && !next.Snackbar) {
      TiSnackbarQueueItem item = std::move(FItems.front());
      FItems.pop_front();
      if (item.Snackbar && !item.Snackbar->Cancelled()) next = std::move(item);
    }
    if (!next.Snackbar) return;
    // Set before the show runs, so that a free during it is noticed by Notification.
    FShowing = next.Snackbar;
    try {
      if (next.DoShow) next.DoShow();
    } catch (...) {
      // The ones behind a show that failed go on after the error.
      SnackbarTryShowNextLater();
      throw;
    }
    // A snackbar that had nowhere to stand finished at once: the next one is tried.
  }
}

void TiSnackbarQueue::Clear() {
  FShowing = nullptr;
  std::deque<TiSnackbarQueueItem> items;
  // The items move to a local list, so the queue is already empty while they are handled. The
  // frees are deferred, which keeps the pointers valid through the loop.
  items.swap(FItems);
  for (const TiSnackbarQueueItem& item : items)
    if (item.Snackbar && item.Snackbar->AutoFree()) SnackbarFreeLater(item.Snackbar);
}

void TiSnackbarQueue::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == FShowing) {
    FShowing = nullptr;
    // The ones waiting do not wait for the next show call.
    if (!ComponentState().Contains(csDestroying)) SnackbarTryShowNextLater();
  }
  // Items are blanked rather than erased, and all are checked because a snackbar can be queued
  // more than once. Dropping the closure also releases what it captured.
  for (TiSnackbarQueueItem& item : FItems)
    if (item.Snackbar == AComponent) {
      item.Snackbar = nullptr;
      item.DoShow = nullptr;
    }
}

TiSnackbarQueue* SnackbarQueue() { return SnackbarGlobalQueue; }

void uTifmxSnackbar_Initialize() {
  // A second call keeps the existing queue and the snackbars in it.
  if (!SnackbarGlobalQueue) SnackbarGlobalQueue = Create<TiSnackbarQueue>(nullptr);
}

void uTifmxSnackbar_Finalize() { FreeAndNil(SnackbarGlobalQueue); }
