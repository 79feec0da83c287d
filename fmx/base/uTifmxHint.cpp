/*
 * Shows hover hints in a bubble that fades in beside the hovered control and glides from one
 * target to the next. TifmxHint resolves the hovered control to the one whose hint counts, gets a
 * title and details from its hint string or else from the form-services data, and hands them to
 * TifmxHintControl. The text has to be set before PlaceBeside, because the place depends on the
 * content's size. Showing is a separate path: SetEnabled starts a delay while the bubble is
 * hidden, and the timer then fades it in. A fade-in is refused while a popup form is open.
 */
#include "fmx/base/uTifmxHint.h"

#include <cmath>
#include <limits>
#include <memory>

#include "base/utils/iInterfaces.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxBoundsAdapter.h"
#include "fmx/base/uTifmxFormServices.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxPopupCommon.h"
#include "platform/fmx/controls/FmxPresented.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysCurrency.h"

using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;
using fmx::TSizeF;

namespace {

// Created by the first call of Shared and dropped by uTifmxHint_Finalize, after which references
// handed out earlier are invalid. There is no lock.
std::unique_ptr<TifmxHintSettings> gSettings;

// The bubble's border around its content: the background's margins and room for the shadow.
constexpr float BubbleBorder = 16;

// A linear opacity animation of aControl, owned by aOwner.
fmx::TFloatAnimation* CreateOpacityAnimation(TComponent* aOwner, TControl* aControl) {
  auto* anim = new fmx::TFloatAnimation(aOwner);
  anim->SetParent(aControl);
  anim->SetPropertyName(u"Opacity");
  anim->SetInterpolation(fmx::TInterpolationType::Linear);
  return anim;
}

// Runs anim from aFrom to aTo over aDuration seconds, from the start.
void Animate(fmx::TFloatAnimation* anim, float aFrom, float aTo, float aDuration) {
  anim->SetStartValue(aFrom);
  anim->SetStopValue(aTo);
  anim->SetDuration(aDuration);
  anim->Start();
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
float RoundHalfEven(float v) { return float(Round(double(v))); }

// Float bounds may differ by a hair; up to 0.001 on each side counts as equal, so PlaceBeside
// starts no needless animation.
bool SameRect(const TRectF& a, const TRectF& b) {
  constexpr float eps = 0.001f;
  return std::fabs(a.Left - b.Left) <= eps && std::fabs(a.Top - b.Top) <= eps && std::fabs(a.Right - b.Right) <= eps &&
         std::fabs(a.Bottom - b.Bottom) <= eps;
}

}  // namespace

// --- TifmxHintSettings -----------------------------------------------------------------------------

TifmxHintSettings::TifmxHintSettings() {
  EnableHelp.FValue = true;
  EnableHints.FValue = true;
}

TifmxHintSettings& TifmxHintSettings::Shared() {
  if (!gSettings) gSettings.reset(new TifmxHintSettings());
  return *gSettings;
}

// Help buttons need both switches on; turning off hints alone hides them too.
bool TifmxHintSettings::ShowHelpButtons() const {
  if (!EnableHelp.Value()) return false;
  return EnableHints.Value();
}

void uTifmxHint_Finalize() { gSettings.reset(); }

// --- Unit-level operations ---------------------------------------------------------------------

TControl* ResolveHintTarget(fmx::IControl* aControl) {
  if (!aControl) return nullptr;
  auto* control = dynamic_cast<TControl*>(aControl->GetObject());
  IPtr<IiHasHintTarget> hasTarget;
  // A control can pass its hint on to another, as a help button does with its Target. If it names
  // none, the control itself is the target.
  if (TqarnInterfaces::GetInterface(control, hasTarget))
    if (TControl* target = hasTarget->GetHintTarget()) return target;
  return control;
}

// The control's own hint string wins: "Save|Saves the file" gives the name "Save" and the
// description "Saves the file". Without a bar both get the whole text, and
// TifmxHintControl::SetText later drops the repeated details. Only an empty pair falls through to
// the form-services data.
TiHintTextPair GetHintTextPair(TControl* aControl) {
  TiHintTextPair pair;
  if (!aControl) return pair;
  const String text = aControl->GetHintString();
  const auto bar = text.find(u'|');
  pair.Name = bar == String::npos ? text : text.substr(0, bar);
  pair.Description = bar == String::npos ? text : text.substr(bar + 1);
  if (!pair.IsEmpty()) return pair;
  // A function that is missing, or that returns no data, gives no texts.
  const TiHintDataFunc data = FormServicesHintData(aControl);
  if (!data) return pair;
  const TiHintTextSimple texts = GetHintTextSimple(data(), CurrentLanguage(), true, false);
  if (!texts.Name.empty() || !texts.Description.empty()) {
    pair.Name = texts.Name;
    pair.Description = texts.Description;
  }
  return pair;
}

// --- TifmxHintControlContent -------------------------------------------------------------------

TifmxHintControlContent::TifmxHintControlContent(TComponent* aOwner) : TifmxLinearLayout(aOwner) {
  SetAutoSize({TiDirection::Vertical, TiDirection::Horizontal});
  SetAutoSizeChildren(true);
  SetClipChildren(true);
  Padding().SetRect({8, 4, 8, 4});
  SetHitTest(false);
  // Matches the background's margins, so the content lies exactly on the background inside the
  // border left for the shadow.
  Position().SetPoint({BubbleBorder, BubbleBorder});
  FTitle = new TifmxLabel(this);
  FTitle->SetParent(this);
  FTitle->SetAppearance(TifmxTextAppearance::HintTitle);
  FDetails = new TifmxLabel(this);
  FDetails->SetParent(this);
  FDetails->SetAppearance(TifmxTextAppearance::HintDetails);
  FDetails->Margins().SetRect({0, -1, 0, 1});
}

TifmxHintControlContent::~TifmxHintControlContent() { FreeCustom(); }

// The panel owns its custom control and frees it when text or another custom control replaces it,
// or when the panel itself goes.
void TifmxHintControlContent::FreeCustom() {
  if (TControl* custom = FCustom.Get()) custom->Free();
  FCustom.Reset();
}

// Works in two passes. The labels first size themselves on one line each; if the panel then
// exceeds MaxWidth, their own sizing is turned off, since it would undo the wrapped sizes, and
// each visible label is measured at MaxWidth less the padding of 8 on either side, with no limit
// on height.
void TifmxHintControlContent::SetText(const String& aTitle, const String& aDetails) {
  FreeCustom();
  SetAutoSizeChildren(true);
  FTitle->SetText(aTitle);
  FTitle->SetVisible(true);
  FDetails->SetText(aDetails);
  FDetails->SetVisible(!aDetails.empty());
  Realign();
  if (Width() <= MaxWidth) return;
  SetAutoSizeChildren(false);
  const float wrapWidth = MaxWidth - Padding().Left() - Padding().Right();
  for (TifmxLabel* label : {FTitle, FDetails})
    if (label->Visible()) label->SetSize(label->SizeThatFits({wrapWidth, std::numeric_limits<float>::infinity()}));
  Realign();
}

// Takes ownership of aCustom. Passing the present one has to return early, as FreeCustom would
// otherwise destroy the control about to be shown. Null leaves an empty panel.
void TifmxHintControlContent::SetCustom(TControl* aCustom) {
  if (aCustom == FCustom.Get()) return;
  FreeCustom();
  FCustom = aCustom;
  if (aCustom) aCustom->SetParent(this);
  SetAutoSizeChildren(true);
  FTitle->SetVisible(false);
  FDetails->SetVisible(false);
  if (aCustom) aCustom->SetVisible(true);
  Realign();
}

// --- TifmxHintControl --------------------------------------------------------------------------

TifmxHintControl::TifmxHintControl(TComponent* aOwner) : TControl(aOwner) {
  // The bubble takes no mouse input, so it cannot steal the hover from the control below it. It
  // starts at opacity 0, which PlaceBeside and SetVisible read as hidden.
  BeginUpdate();
  SetHitTest(false);
  SetOpacity(0);
  FBackground = new fmx::TRectangle(this);
  FBackground->SetParent(this);
  FBackground->SetAlign(fmx::TAlignLayout::Contents);
  FBackground->Stroke().SetKind(fmx::TBrushKind::None);
  FBackground->SetXRadius(8);
  FBackground->SetYRadius(8);
  FBackground->SetHitTest(false);
  FBackground->Margins().SetRect({BubbleBorder, BubbleBorder, BubbleBorder, BubbleBorder});
  CreatePopupShadow(FBackground);
  // Two panels of the same kind, so that one can fade out with the old content while the other
  // fades in with the new. SetText and SetCustom swap their roles together with their animations;
  // the pairs have to stay matched.
  FContentPrevious = new TifmxHintControlContent(this);
  FContentPrevious->SetParent(this);
  FContentCurrent = new TifmxHintControlContent(this);
  FContentCurrent->SetParent(this);
  FBackground->Fill().SetColor(TifmxAppearance::HUDBackgroundColor());
  FHintOpacityAnim = CreateOpacityAnimation(this, this);
  FContentPreviousAnim = CreateOpacityAnimation(this, FContentPrevious);
  FContentCurrentAnim = CreateOpacityAnimation(this, FContentCurrent);
  FBoundsAdapter = new TifmxBoundsAdapter(this, this);
  FBoundsAnim = new fmx::TRectAnimation(this);
  FBoundsAnim->SetParent(FBoundsAdapter);
  FBoundsAnim->SetPropertyName(u"Bounds");
  FBoundsAnim->SetAnimationType(fmx::TAnimationType::Out);
  FBoundsAnim->SetInterpolation(fmx::TInterpolationType::Exponential);
  EndUpdate();
  // Cancelled by the destructor, before the background goes.
  FColorAutorun = Autorun(u"Hint color", [this] { FBackground->Fill().SetColor(TifmxAppearance::HUDBackgroundColor()); });
}

TifmxHintControl::~TifmxHintControl() {
  if (FColorAutorun) FColorAutorun->Cancel();
}

float TifmxHintControl::HintAnimationDuration() { return TifmxAppearance::AnimDurationSmall(); }

// Details equal to the title are dropped, so a plain hint "Save" shows one line. The comparison
// uses the reduced details, and unchanged text returns before the swap, without a new cross-fade.
void TifmxHintControl::SetText(const String& aTitle, const String& aDetails) {
  const String details = aDetails == aTitle ? String() : aDetails;
  if (!FContentCurrent->Custom() && FContentCurrent->Title()->Text() == aTitle &&
      FContentCurrent->Details()->Text() == details)
    return;
  std::swap(FContentPrevious, FContentCurrent);
  std::swap(FContentPreviousAnim, FContentCurrentAnim);
  FContentCurrent->SetText(aTitle, details);
  CrossFadeContents();
}

void TifmxHintControl::SetCustom(TControl* aControl) {
  if (aControl && FContentCurrent->Custom() == aControl) return;
  std::swap(FContentPrevious, FContentCurrent);
  std::swap(FContentPreviousAnim, FContentCurrentAnim);
  FContentCurrent->SetCustom(aControl);
  CrossFadeContents();
}

// Expects the panels to be swapped already. The animations are stopped first, so that a running
// one cannot overwrite the opacity set here. The old panel fades from whatever opacity it has
// reached, which avoids a jump when hints change quickly.
void TifmxHintControl::CrossFadeContents() {
  const float d = HintAnimationDuration();
  FContentCurrentAnim->Stop();
  FContentCurrent->SetOpacity(0);
  FContentPreviousAnim->Stop();
  Animate(FContentPreviousAnim, FContentPrevious->Opacity(), 0, d / 2);
  Animate(FContentCurrentAnim, 0, 1, d / 2);
}

// The animation's stop value serves as the state last asked for, so repeated calls in one
// direction do not restart the fade. A refusal because of a popup leaves that value alone, and a
// later call can still show the bubble.
void TifmxHintControl::SetVisible(bool Value) {
  const float target = Value ? 1 : 0;
  if (FHintOpacityAnim->StopValue() == target) return;
  // No hint over an open popup or drop-down.
  if (Value && fmx::Screen->PopupFormCount() > 0) return;
  // The first appearance fades the whole bubble, not the content.
  if (Value && Opacity() < 0.001f) FContentCurrent->SetOpacity(1);
  // Starts from the present opacity, so reversing in mid-fade does not jump. Hiding takes 0.8 of
  // the time of showing.
  const float d = HintAnimationDuration();
  Animate(FHintOpacityAnim, Opacity(), target, Value ? d : 0.8f * d);
}

void TifmxHintControl::SizeToFit() {
  SetSize({std::ceil(FContentCurrent->Width()), std::ceil(FContentCurrent->Height())});
}

// aTarget is in absolute coordinates and is remembered even without a root, for TargetRect. The
// computed rectangle is for the content alone, so it grows by the border of 16: {120, 124, 180,
// 154} becomes {104, 108, 196, 170}. A hidden bubble jumps there; a visible one glides from where
// it is now.
void TifmxHintControl::PlaceBeside(const TRectF& aTarget) {
  FTargetRect = aTarget;
  fmx::TRoot* root = Root();
  TControl* parent = ParentControl();
  if (!root) return;
  const TSizeF formSize = root->ClientSize();
  const TSizeF hintSize{std::ceil(FContentCurrent->Width()), std::ceil(FContentCurrent->Height())};
  const TRectF target = parent ? parent->AbsoluteToLocal(aTarget) : aTarget;
  const TRectF rect = Inflated(CalculateHintRect(target, hintSize, formSize), BubbleBorder);
  if (Opacity() < 0.001f) {
    FBoundsAnim->Stop();
    SetBoundsRect(rect);
    return;
  }
  const TRectF present = BoundsRect();
  if (SameRect(rect, present)) return;
  FBoundsAnim->SetStartValue(present);
  FBoundsAnim->SetStopValue(rect);
  FBoundsAnim->SetDuration(HintAnimationDuration());
  FBoundsAnim->Start();
}

// Centred below the target with a gap of 4, or above it if the form's bottom is in the way. For a
// form of 800 x 600 and a hint of 60 x 30, the target {100, 100, 200, 120} gives {120, 124, 180,
// 154}. With a target from 580 to 596 the top would be 600, so it flips to 580 - 30 - 4 = 546.
TRectF TifmxHintControl::CalculateHintRect(const TRectF& aTarget, const TSizeF& aHintSize, const TSizeF& aFormSize) {
  constexpr float m = 4, band = 24;
  const float width = std::min(aHintSize.cx, aFormSize.cx - 2 * m);
  const float height = std::min(aHintSize.cy, aFormSize.cy - 2 * m);
  float left = RoundHalfEven((aTarget.Left + aTarget.Right) / 2 - width / 2);
  float top = RoundHalfEven(aTarget.Bottom + m);
  if (top + height > aFormSize.cy) {
    top = RoundHalfEven(aTarget.Top - height - m);
    // Room on neither side: as low as the form allows rather than cut off at its top.
    if (top < 0) top = RoundHalfEven(aFormSize.cy - height - m);
  }
  // Past a side edge, the hint lines up with the target if that lies within 24 of the edge, else
  // it keeps 4 away from the edge. In a form 800 wide, a hint of 100 for a target from 760 to 790
  // would start at 725 and end at 825; the target is 10 from the edge, so the hint starts at 690.
  if (left < 0)
    left = aTarget.Left <= band ? RoundHalfEven(aTarget.Left) : m;
  else if (left + width > aFormSize.cx)
    left = aFormSize.cx - aTarget.Right <= band ? std::floor(aTarget.Right - width)
                                                : std::floor(aFormSize.cx - width - m);
  return {left, top, left + width, top + height};
}

// Shifts the target into the area's coordinates, places the hint there and shifts the result back.
// In the area {100, 50, 900, 650}, the target {200, 150, 300, 170} and a hint of 60 x 30 give
// {220, 174, 280, 204}.
TRectF TifmxHintControl::CalculateHintRect(const TRectF& aTarget, const TSizeF& aHintSize, const TRectF& aArea) {
  const TPointF origin = aArea.TopLeft();
  const TRectF target{aTarget.Left - origin.X, aTarget.Top - origin.Y, aTarget.Right - origin.X,
                      aTarget.Bottom - origin.Y};
  const TRectF r = CalculateHintRect(target, aHintSize, TSizeF{aArea.Width(), aArea.Height()});
  return {r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
}

// --- TifmxHint ---------------------------------------------------------------------------------

TifmxHint::TifmxHint(fmx::IPlatformWindow* aHandle) : fmx::THint(aHandle) {
  FControl = Create<TifmxHintControl>(nullptr);
  // The timer goes with the hint, so its handler never outlives it.
  FDelayTimer = Create<fmx::TTimer>(nullptr);
  FDelayTimer->SetEnabled(false);
  FDelayTimer->SetInterval(DelayMs);
  FDelayTimer->OnTimer = [this](TObject* sender) { DoDelayTimer(sender); };
}

// Bubble and timer were created without an owner, so they are freed here. The bubble may already
// be gone, hence the check, and it leaves its parent before it is freed.
TifmxHint::~TifmxHint() {
  FDelayTimer->SetEnabled(false);
  FDelayTimer->Free();
  if (TifmxHintControl* bubble = FControl.Get()) {
    bubble->SetParent(nullptr);
    bubble->Free();
  }
}

TifmxHint* TifmxHint::CreateForForm(fmx::TRoot* aRoot, TControl* aParent) {
  auto* hint = Create<TifmxHint>(nullptr);
  hint->FRoot = aRoot;
  if (aParent) hint->FControl.Get()->SetParent(aParent);
  return hint;
}

// Switching the timer off and on restarts the delay from now. A bubble that is still at least
// partly visible skips the delay and fades back in at once. Disabling also forgets the last
// hovered control, so hovering it again reads its texts afresh.
void TifmxHint::SetEnabled(bool Value) {
  fmx::THint::SetEnabled(Value);
  TifmxHintControl* bubble = FControl.Get();
  if (Value && (!bubble || bubble->Opacity() == 0)) {
    FDelayTimer->SetEnabled(false);
    FDelayTimer->SetEnabled(true);
    return;
  }
  if (!Value) FDelayTimer->SetEnabled(false);
  if (!Value) FLastHovered.Reset();
  if (!bubble) return;
  bubble->BringToFront();
  bubble->SetVisible(Value);
}

void TifmxHint::DoDelayTimer(TObject*) {
  // The timer would repeat, so it is switched off to fire once per delay.
  FDelayTimer->SetEnabled(false);
  if (TifmxHintControl* bubble = FControl.Get()) {
    bubble->BringToFront();
    bubble->SetVisible(true);
  }
}

// The string goes only to the base class; the bubble takes its texts from the control hovered at
// this moment and stays as it is when there is none.
void TifmxHint::SetHint(const String& aString) {
  fmx::THint::SetHint(aString);
  fmx::TRoot* root = FRoot.Get();
  TifmxHintControl* bubble = FControl.Get();
  if (!root || !bubble) return;
  TControl* hovered = root->Hovered();
  if (!hovered) return;
  TControl* target = ResolveHintTarget(hovered);
  const TiHintTextPair pair = GetHintTextPair(target);
  bubble->SetText(pair.Name, pair.Description);
  bubble->PlaceBeside(ControlAbsoluteRect(target));
}

// PlaceBeside puts the bubble next to the target, so a position given from outside is ignored.
void TifmxHint::SetPosition(float, float) {}

// Called again for the same object, it returns before any text is looked up. The object is
// remembered only once the bubble has been filled, so a control without a target does not count as
// handled.
void TifmxHint::SetHovered(fmx::IControl* aControl) {
  TifmxHintControl* bubble = FControl.Get();
  if (!aControl || !bubble) return;
  fmx::TFmxObject* object = aControl->GetObject();
  if (object && object == FLastHovered.Get()) return;
  TControl* target = ResolveHintTarget(aControl);
  if (!target) return;
  const TiHintTextPair pair = GetHintTextPair(target);
  bubble->SetText(pair.Name, pair.Description);
  bubble->PlaceBeside(ControlAbsoluteRect(target));
  FLastHovered = object;
}

// Sets content and place but does not start the fade-in. The bubble takes over aContent and frees
// it when other content replaces it. Without a target the bubble stays where it was.
void TifmxHint::ShowCustom(fmx::IControl* aControl, fmx::IControl* aContent) {
  TifmxHintControl* bubble = FControl.Get();
  if (!bubble || !aContent) return;
  bubble->SetCustom(dynamic_cast<TControl*>(aContent->GetObject()));
  if (TControl* target = ResolveHintTarget(aControl)) bubble->PlaceBeside(ControlAbsoluteRect(target));
}

void TifmxHint::BringToFront() {
  if (TifmxHintControl* bubble = FControl.Get(); bubble && bubble->Visible()) bubble->BringToFront();
}

TRectF TifmxHint::GetAbsToLocalRect(const TRectF& aTarget) const {
  TifmxHintControl* bubble = FControl.Get();
  TControl* parent = bubble ? bubble->ParentControl() : nullptr;
  if (!parent) return aTarget;
  const TPointF topLeft = parent->AbsoluteToLocal(aTarget.TopLeft());
  const TPointF bottomRight = parent->AbsoluteToLocal(TPointF{aTarget.Right, aTarget.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

bool TifmxHint::HasHint(fmx::IControl* aControl) { return !GetHintTextPair(ResolveHintTarget(aControl)).IsEmpty(); }

bool TifmxHint::ShouldShowHelpHint(fmx::IControl* aControl) {
  if (!aControl) return false;
  fmx::IControl* control = aControl;
  // A presentation stands in for the control it presents, and the hint belongs to that control.
  if (auto* presentation = dynamic_cast<fmx::TStyledPresentation*>(aControl->GetObject()))
    if (presentation->PresentedControl()) control = presentation->PresentedControl();
  auto* object = dynamic_cast<TControl*>(control->GetObject());
  if (!object) return false;
  // The control's own hint string is enough. Without one, a control that offers a help button gets
  // no hover hint here, and the others depend on the form-services data.
  if (!object->GetHintString().empty()) return true;
  IPtr<IiHasHelpButton> helpButton;
  if (TqarnInterfaces::GetInterface(object, helpButton)) return false;
  return HasHint(control);
}

// Screen rectangle of the current content, without the shadow border; empty once the bubble is
// gone.
TRectF TifmxHint::BoundsRect() const {
  TifmxHintControl* bubble = FControl.Get();
  if (!bubble) return {};
  TifmxHintControlContent* content = bubble->ContentCurrent();
  return LocalRectToScreen(content, content->LocalRect());
}

// Converts the rectangle last given to PlaceBeside to screen coordinates, or returns it
// unconverted when the root is gone.
TRectF TifmxHint::TargetRect() const {
  TifmxHintControl* bubble = FControl.Get();
  if (!bubble) return {};
  const TRectF r = bubble->TargetRect();
  fmx::TRoot* root = FRoot.Get();
  if (!root) return r;
  const TPointF topLeft = root->ClientToScreen(r.TopLeft());
  const TPointF bottomRight = root->ClientToScreen(TPointF{r.Right, r.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}
