// Snackbars: short transient messages in a rounded dark bar, with optional buttons, that slide up
// and fade in, stand for a set time and slide away again. One process-wide queue shows them one at
// a time; each stands inside a given form or, on a display, in a popup form of its own. That popup
// form is drawn as an overlay of the active form while it fits there (the layer's popups do so;
// SDL2 windows have no per-pixel transparency); only outside it does it get a window of its own.
//
// A snackbar never frees itself inside one of its own handlers (its timer, an animation's end, a
// button's click, the free notification of its popup form): the free goes to the main-thread
// queue, held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "base/utils/iTypes.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "platform/rtl/SysRtti.h"

class TifmxBoundsAdapter;
class TifmxButton;

// How long a snackbar stands: 4, 7 or 10 seconds.
enum class TifmxSnackbarDuration : std::uint8_t { Short, Medium, Long };

const TEnumInfo& TifmxSnackbarDurationInfo();
// The duration in milliseconds; Exception "Invalid TifmxSnackbarDuration" for a value outside the
// enumeration.
unsigned SnackbarDurationMs(TifmxSnackbarDuration aDuration);

// The session is closing (logging off or shutting down): sent through the layer's default message
// manager, it finishes the snackbar on screen and empties the queue. Nothing in the program sends
// it.
struct TiCloseTypeMessage {
  TiCloseType Value = ctLogOff;
};

// A layout whose bounds are an object of their own, so that a rectangle animation of "Bounds"
// moves and sizes it: every change of Bounds sets the layout's bounds rectangle.
class TifmxLayoutWithBounds : public fmx::TLayout {
 public:
  explicit TifmxLayoutWithBounds(TComponent* aOwner);

  // Left, Top, Right, Bottom in the parent's units; read, it is the layout's rectangle now.
  fmx::TBounds& Bounds();
  // "Bounds" reads and writes Bounds; else the layout's.
  fmx::TPropertyAccess<fmx::TRectF> RectProperty(const String& aPath) override;

 private:
  TifmxBoundsAdapter* FBounds;  // a child of the layout, freed with it
};

// The popup form a snackbar stands in on a display: named "CustomPopupForm" (with "_1", "_2" ...
// while a form or a component of its owner has the name), hidden, stay-on-top, placed as designed,
// without border and fill, transparent, freeing itself once it is closed.
class TifmxSnackbarPopupForm : public fmx::TCustomPopupForm {
 public:
  explicit TifmxSnackbarPopupForm(TComponent* AOwner);
};

class TifmxSnackbar : public fmx::TControl {
 public:
  // The parts, Duration Medium; subscribes to the close message.
  explicit TifmxSnackbar(TComponent* aOwner);
  // Unsubscribes; a popup form still open is closed (it frees itself), so none stays behind.
  ~TifmxSnackbar() override;
  // Message, Duration.
  static const TPublishedClass& PublishedClass();

  // --- Showing: each clears Cancelled, queues the snackbar with the way to show it, and asks the
  //     queue to show the next one ---
  // Inside aForm (a form freed before the snackbar's turn shows nothing: the snackbar finishes
  // unseen).
  void ShowOnForm(fmx::TCommonCustomForm* aForm);
  // In a popup form on aDisplay, at two thirds of its work area.
  void ShowOnDisplay(const fmx::TDisplay& aDisplay);
  // As ShowOnDisplay on the display that holds the centre of the application's current window
  // when the snackbar's turn comes.
  void ShowOnCurrentDisplay();
  // Slides the snackbar away; it finishes 250 ms after it is gone. Nothing while it slides away.
  void Dismiss();

  // A PushHUD button as wide as its text plus 24 (at least 72); a click calls aCallback, then
  // dismisses the snackbar when it still exists (the callback may free it or its owner).
  TifmxButton* AddButton(const String& aText, std::function<void()> aCallback);
  // A "Dismiss" button (translated) that only dismisses.
  TifmxButton* AddDismissButton();

  // A new snackbar without owner that frees itself once finished, on the current display or in
  // aForm. ShowLoading returns it so that the caller can dismiss it; it may be gone by then, so
  // keep it as a TWeak.
  static void ShowMessage(const String& aMessage, TifmxSnackbarDuration aDuration);
  static void ShowMessageOnForm(fmx::TCommonCustomForm* aForm, const String& aMessage,
                                TifmxSnackbarDuration aDuration);
  static TifmxSnackbar* ShowLoading(const String& aMessage, TifmxSnackbarDuration aDuration);

  // --- Properties ---
  const String& Message() const { return FMessage; }
  void SetMessage(const String& aValue);
  TifmxSnackbarDuration Duration() const { return FDuration; }
  void SetDuration(TifmxSnackbarDuration aValue) { FDuration = aValue; }
  // Free the snackbar once it has finished (false).
  bool AutoFree() const { return FAutoFree; }
  void SetAutoFree(bool aValue) { FAutoFree = aValue; }
  // A queued snackbar that is cancelled is skipped when its turn comes.
  bool Cancelled() const { return FCancelled; }
  void SetCancelled(bool aValue) { FCancelled = aValue; }
  // The buttons' layout.
  TifmxLinearLayout* Buttons() const { return FButtonsLayout; }

  // --- State and parts ---
  bool Dismissing() const { return FDismissing; }
  // Finished: slid away and paused, or finished at once by the close message.
  bool Dismissed() const { return FDismissed; }
  // The popup form while the snackbar stands on a display.
  TifmxSnackbarPopupForm* PopupForm() const { return FPopupForm; }
  TifmxLayoutWithBounds* Container() const { return FContainer; }
  fmx::TRectangle* Background() const { return FBackground; }
  fmx::TRectangle* ClickBlocker() const { return FClickBlocker; }
  fmx::TLabel* MessageLabel() const { return FMessageLabel; }
  fmx::TTimer* Timer() const { return FTimer; }

  // The room below the bar that it slides through, and the pause after it has gone.
  static constexpr float SlideDistance = 160;
  static constexpr unsigned FinishPauseMs = 250;

 protected:
  // The popup form going: forgotten, and an AutoFree snackbar frees itself (later).
  void Notification(TComponent* AComponent, TOperation Operation) override;
  fmx::TSizeF GetDefaultSize() const override { return {200, 48}; }

 private:
  // The ways of showing, run when the snackbar's turn comes.
  void ShowOnFormNow(fmx::TCommonCustomForm* aForm);
  void ShowOnDisplayNow(const fmx::TDisplay& aDisplay);
  // The interval of Duration; an invalid one finishes the snackbar unseen before it raises.
  unsigned CheckedInterval();
  // Sizes the bar to the message and the buttons and places it in aTarget.
  void Layout(fmx::TCommonCustomForm* aTarget, bool aOnPopup);
  // The slide in, and the timer with aIntervalMs.
  void StartShowing(unsigned aIntervalMs);
  bool HasButtons() const { return FButtonsLayout->ChildrenCount() > 0; }
  // The popup form's height below the bar: with the slide room or without it.
  void SetPopupSlideRoom(float aBelow);
  // The end of the slide in (buttons enabled) or of the slide out (the pause begins).
  void BoundsAnimationFinished();
  // The timer: the auto-dismiss tick while the bar stands, the end of the pause after it went.
  void TimerTick();
  // Done: hidden (the popup form closed) and, when AutoFree, freed later.
  void Finish();
  void ButtonClicked(TifmxButton* aButton);
  void RestartTimer();
  void Enqueue(std::function<void()> aDoShow);

  TifmxSnackbarPopupForm* FPopupForm = nullptr;
  fmx::TRectangle* FClickBlocker;
  TifmxLayoutWithBounds* FContainer;
  fmx::TRectangle* FBackground;
  fmx::TLabel* FMessageLabel;
  String FMessage;
  fmx::TLayout* FButtonsContainer;
  TifmxLinearLayout* FButtonsLayout;
  fmx::TFloatAnimation* FOpacityAnim;
  fmx::TRectAnimation* FBoundsAnim;
  fmx::TTimer* FTimer;
  std::vector<std::function<void()>> FButtonCallbacks;
  TifmxSnackbarDuration FDuration = TifmxSnackbarDuration::Medium;
  bool FDismissing = false;
  bool FDismissed = false;
  bool FAutoFree = false;
  bool FCancelled = false;
  int FCloseSubscription = 0;
};

// One queued snackbar and the way to show it; both are cleared when the snackbar is freed.
struct TiSnackbarQueueItem {
  TifmxSnackbar* Snackbar = nullptr;
  std::function<void()> DoShow;
};

// The snackbars waiting their turn and the one on screen.
class TiSnackbarQueue : public TComponent {
 public:
  explicit TiSnackbarQueue(TComponent* aOwner);
  // Frees the AutoFree snackbars still waiting.
  ~TiSnackbarQueue() override;

  // Appends the item and asks to be told when aSnackbar is freed.
  void Enqueue(TifmxSnackbar* aSnackbar, std::function<void()> aDoShow);
  // Nothing while the snackbar on screen has not finished; else the first waiting snackbar that
  // exists and is not cancelled is shown (one that cannot be shown finishes at once, and the next
  // one is tried).
  void TryShowNext();
  // Forgets the snackbar on screen and empties the queue; the AutoFree snackbars that waited are
  // freed (later: the close message that clears reaches them too).
  void Clear();

  TifmxSnackbar* Showing() const { return FShowing; }
  // The items waiting, blanked ones included.
  const std::deque<TiSnackbarQueueItem>& Items() const { return FItems; }

 protected:
  // A freed snackbar: the one on screen is forgotten and the next one shown (later); waiting
  // items of it are blanked in place.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::deque<TiSnackbarQueueItem> FItems;
  TifmxSnackbar* FShowing = nullptr;
};

// The queue of the running program; nullptr outside the unit's start-up and shutdown.
TiSnackbarQueue* SnackbarQueue();

// Creates the queue; the shutdown frees it.
void uTifmxSnackbar_Initialize();
void uTifmxSnackbar_Finalize();
