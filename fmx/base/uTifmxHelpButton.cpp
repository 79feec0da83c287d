/*
 * Shows a help card for a target control when clicked, and closes it on the next click. The target
 * leads to a calculated hint data function, which decides whether there is help, what the hint
 * string says and what the card shows. The popup is made once and reused, while each opening gets
 * a new card that PopupClosed frees. The closing time is kept so that the press that closed a card
 * does not open it again.
 */
#include "fmx/base/uTifmxHelpButton.h"

#include <cmath>

#include "base/utils/iInterfaces.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxFormServices.h"
#include "fmx/base/uTifmxHelpFrame.h"
#include "fmx/base/uTifmxPopupCommon.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/forms/FmxScreen.h"

using fmx::TControl;
using fmx::TRectF;

namespace {

// Rounds outward so that no part is cut off: 10.2 to 20.1 becomes 10 to 21, and -0.5 becomes -1.
fmx::TRect Whole(const TRectF& r) {
  return {int(std::floor(r.Left)), int(std::floor(r.Top)), int(std::ceil(r.Right)), int(std::ceil(r.Bottom))};
}

}  // namespace

TifmxHelpButton::TifmxHelpButton(TComponent* aOwner) : TifmxButton(aOwner) {
  SetButtonStyle(TStyle::Icon);
  SetCanFocus(false);
  SetCursor(fmx::TCursor::crHandPoint);
  SetIconName(TifmxIconName::Help);
  SetIconSize(16);
  // Released by the destructor, before the button goes.
  FDataCalc = TiCalculated<TiHintDataFunc>::Create(u"Help Button", [this]() -> TiHintDataFunc {
    TControl* target = Target();
    return target ? FormServicesHintData(target) : TiHintDataFunc{};
  });
}

TifmxHelpButton::~TifmxHelpButton() { FDataCalc = nullptr; }

TControl* TifmxHelpButton::Target() const {
  const TiOption<TiWeakComponentRef<TControl>> target = FTarget;
  TiWeakComponentRef<TControl> ref;
  // A target that was set but is null or already gone gives null, and so no help; the parent
  // stands in only while no target was ever set.
  if (target.TryUnwrap(ref)) return ref.Deref();
  return ParentControl();
}

void TifmxHelpButton::SetTarget(TControl* aValue) {
  FTarget.Update([aValue](TiOption<TiWeakComponentRef<TControl>>& v) {
    v = TiOption<TiWeakComponentRef<TControl>>::Some(TiWeakComponentRef<TControl>(aValue));
  });
}

TiHintDataFunc TifmxHelpButton::HintDataFunc() { return FDataCalc ? FDataCalc->GetValue() : TiHintDataFunc{}; }

bool TifmxHelpButton::HasHelp() { return bool(HintDataFunc()); }

String TifmxHelpButton::GetHintString() const {
  const TiHintDataFunc func = const_cast<TifmxHelpButton*>(this)->HintDataFunc();
  const TiHintData* data = func ? func() : nullptr;
  if (!data) return {};
  const auto it = data->Texts.find(u"en-CA");
  if (it == data->Texts.end() || !it->second) return {};
  const TiHintText& text = *it->second;
  // Name "Save" and title "Stores the file" give "Save|Stores the file"; with one of them empty
  // the other stands alone, without the bar.
  if (!text.Name.empty() && !text.Title.empty()) return text.Name + u"|" + text.Title;
  return text.Name.empty() ? text.Title : text.Name;
}

TifmxHelpFrame* TifmxHelpButton::Frame() const {
  TiWeakComponentRef<TifmxHelpFrame> ref;
  return FFrame.TryUnwrap(ref) ? ref.Deref() : nullptr;
}

// A press outside an open popup can close it before the button sees the press. Click would then
// find no open popup and show the card again, so the flag makes it skip that one click. A card
// closed at 5000 ms and a press at 5001 ms count as separate.
void TifmxHelpButton::MouseDown(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) {
  // The press closed the card while it was being dispatched, at this very moment.
  FPressClosedCard = !Frame() && FClosedAtMs != 0 && FClosedAtMs == fmx::Platform().NowMs();
  TifmxButton::MouseDown(Button, Shift, X, Y);
}

void TifmxHelpButton::Click() {
  TifmxButton::Click();
  if (FPressClosedCard) {
    FPressClosedCard = false;
    return;
  }
  if (FPopup && FPopup->IsOpen()) {
    FPopup->ClosePicker();
    return;
  }
  const TiHintDataFunc data = HintDataFunc();
  if (!data) return;
  IPtr<IiHasSharedHint> hasHint;
  if (!TqarnInterfaces::GetInterface(fmx::GetParentForm(this), hasHint)) return;
  TifmxHint* hint = hasHint->GetSharedHint();
  if (!hint || !hint->HintControl()) return;

  if (!FPopup) {
    FPopup = CreateHelpPopup(this);
    FPopup->SetPlacement(fmx::TPlacement::Absolute);
    FPopup->OnClosePopup = [this](TObject* sender) { PopupClosed(sender); };
    FPopup->SetParent(this);
  }
  auto* frame = Create<TifmxHelpFrame>(FPopup);
  frame->OnClose = [this] {
    if (FPopup) FPopup->ClosePicker();
  };
  // Set before the popup is shown, because PopupClosed finds the card to free through this
  // reference.
  FFrame = TiOption<TiWeakComponentRef<TifmxHelpFrame>>::Some(TiWeakComponentRef<TifmxHelpFrame>(frame));
  FPopup->SetSize(frame->Size());
  CreatePopupShadow(frame);
  frame->SetParent(FPopup);
  frame->SetHintData(data);

  // The card beside the target, kept inside the work area of the display that holds the target,
  // both in the overlay's units: the area with its real origin, not only its size, so a window
  // away from the area's origin still puts the card on the screen.
  const fmx::TSizeF cardSize{frame->Width(), frame->lytHelp->Height()};
  TControl* parent = hint->HintControl()->ParentControl();
  const TRectF targetOnScreen = hint->TargetRect();
  const fmx::TRect workArea = fmx::Screen->DisplayFromRect(Whole(targetOnScreen)).WorkArea;
  const TRectF target = ScreenRectToLocal(parent, targetOnScreen);
  const TRectF area = ScreenRectToLocal(
      parent, TRectF{float(workArea.Left), float(workArea.Top), float(workArea.Right), float(workArea.Bottom)});
  const TRectF card = TifmxHintControl::CalculateHintRect(target, cardSize, area);
  const TRectF cardOnScreen = LocalRectToScreen(parent, card);
  // The popup reaches 16 units beyond the card on each side: a card of 200 by 100 gets 232 by 132.
  FPopup->SetPlacementRectangle(LocalRectToScreen(parent, Inflated(card, 16)));
  FPopup->ShowPicker();
  // Asked for again instead of using the local pointer: if the popup closed during ShowPicker,
  // PopupClosed has already freed the card.
  if (TifmxHelpFrame* shown = Frame())
    shown->AnimateBounds(ScreenRectToLocal(shown, hint->BoundsRect()), ScreenRectToLocal(shown, cardOnScreen));
}

void TifmxHelpButton::DialogKey(fmx::Word& Key, fmx::TShiftState Shift) {
  if (Key == fmx::vk::Escape && Shift.Empty() && FPopup && FPopup->IsOpen()) {
    FPopup->ClosePicker();
    // Clearing the key marks it as handled, so Escape closes the card without also reaching the
    // form's own handling.
    Key = 0;
  }
  TifmxButton::DialogKey(Key, Shift);
}

void TifmxHelpButton::PopupClosed(TObject*) {
  if (TifmxHelpFrame* frame = Frame()) {
    // Detached first, so the reused popup holds no child from the last opening.
    frame->SetParent(nullptr);
    frame->Free();
  }
  FFrame = TiOption<TiWeakComponentRef<TifmxHelpFrame>>::None();
  FClosedAtMs = fmx::Platform().NowMs();
}
