/*
 * Converts between scroll positions and percentages for any presented scroll box, and builds on
 * that a scroll box that answers accessibility queries about its position, view and children. The
 * percentages are computed afresh from the viewport and content sizes at each call, so no copy can
 * go stale. Wheel turns pass through the base class first and then to the presentation, with a
 * flag that stops a turn from being handed on twice. The unit's start must register the
 * presentation before a scroll box asks for it by name.
 */
#include "fmx/base/uTifmxPresentedScrollBox.h"

#include <algorithm>
#include <any>
#include <vector>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysScope.h"

using fmx::TControl;
using fmx::TCustomPresentedScrollBox;
using fmx::TPointF;
using fmx::TSizeF;

namespace {

// The presentation name TifmxPresentedScrollBox asks the factory for.
constexpr const char16_t* StyledPresentationName = u"ifmxPresentedScrollBox-Styled";

// P x 100 / (C - V), 0 without a range to scroll.
float ScrollPercent(float aPosition, float aContent, float aViewport) {
  // Content of 300 in a viewport of 100 leaves a range of 200, so position 50 is 25 percent. The
  // test also keeps a zero range out of the division.
  const float range = aContent - aViewport;
  return range > 0 ? aPosition * 100 / range : 0;
}

// V x 100 / C, 100 while all of the content shows.
float ViewportPercent(float aContent, float aViewport) {
  // A viewport of 100 over content of 300 gives about 33.3.
  return aContent > aViewport ? aViewport * 100 / aContent : 100;
}

float PercentToPosition(float aPercent, float aContent, float aViewport) {
  // The inverse of ScrollPercent: 25 percent of the range 200 is position 50. The percentage is
  // not clamped here, so 150 percent yields 300.
  const float range = aContent - aViewport;
  return range > 0 ? float(Round(double(aPercent) / 100 * range)) : 0;
}

}  // namespace

// --- TifmxCustomPresentedScrollBox --------------------------------------------------------------------

TifmxCustomPresentedScrollBox::TifmxCustomPresentedScrollBox(TComponent* aOwner) : fmx::TPresentedScrollBox(aOwner) {
  SetClipChildren(true);
}

String TifmxCustomPresentedScrollBox::DefaultStyleLookupName() const { return u"scrollboxstyle"; }

TPointF TifmxCustomPresentedScrollBox::GetScrollPercentageOfScrollBox(TCustomPresentedScrollBox* aScrollBox) {
  const TPointF p = aScrollBox->ViewportPosition();
  const TSizeF v = aScrollBox->ViewportSize(), c = aScrollBox->ContentSize();
  return {ScrollPercent(p.X, c.cx, v.cx), ScrollPercent(p.Y, c.cy, v.cy)};
}

void TifmxCustomPresentedScrollBox::SetScrollPercentageOfScrollBox(TCustomPresentedScrollBox* aScrollBox,
                                                                   const TPointF& aValue) {
  const TSizeF v = aScrollBox->ViewportSize(), c = aScrollBox->ContentSize();
  aScrollBox->ScrollTo({PercentToPosition(aValue.X, c.cx, v.cx), PercentToPosition(aValue.Y, c.cy, v.cy)}, true);
}

TSizeF TifmxCustomPresentedScrollBox::GetViewportPercentageOfScrollBox(TCustomPresentedScrollBox* aScrollBox) {
  const TSizeF v = aScrollBox->ViewportSize(), c = aScrollBox->ContentSize();
  return {ViewportPercent(c.cx, v.cx), ViewportPercent(c.cy, v.cy)};
}

void TifmxCustomPresentedScrollBox::MouseWheel(fmx::TShiftState aShift, int aWheelDelta, bool& aHandled) {
  fmx::TPresentedScrollBox::MouseWheel(aShift, aWheelDelta, aHandled);
  // The base class has already run at this point, so a nested turn still gets its normal handling
  // and only skips the message.
  if (FHandlingMouseWheel || !Presentation() || ComponentState().Contains(csDesigning)) return;
  const TValueScope<bool> guard(FHandlingMouseWheel, true);
  // Starts with the flag as the base class left it, so the presentation can see whether the turn
  // was already used.
  fmx::TPresentationWheel wheel{aShift, aWheelDelta, aHandled};
  // The message carries a pointer to the local record, which lets the receiver write Handled back.
  // The pointer is good only during the send and must not be kept.
  std::any value = &wheel;
  SendPresentationMessage(fmx::PM_MOUSE_WHEEL, value);
  aHandled = wheel.Handled;
}

// --- TifmxPresentedScrollBox -------------------------------------------------------------------------

TifmxPresentedScrollBox::TifmxPresentedScrollBox(TComponent* aOwner) : TifmxCustomPresentedScrollBox(aOwner) {
  // Makes sure the class is registered by the time its first instance exists; later calls find the
  // static already set.
  PublishedClass();
}

const TPublishedClass& TifmxPresentedScrollBox::PublishedClass() {
  using C = TifmxPresentedScrollBox;
  static const TPublishedClass& published =
      RegisterPublished<C, fmx::TPresentedScrollBox>(u"TifmxPresentedScrollBox", [](TPublishedBuilder<C>& p) {
        // Published with a getter alone, as the type is fixed for the class.
        p.AddEnum(u"AccessibleControlType",
                  TEnumInfo{u"TifmxAccessibleControlType",
                            {u"Unknown", u"Button", u"Calendar", u"CheckBox", u"ComboBox", u"Edit", u"Grid", u"Group",
                             u"Header", u"Image", u"Link", u"List", u"ScrollBar", u"StaticText", u"TitleBar",
                             u"ScrollBox"}},
                  &C::GetAccessibleControlType);
      });
  return published;
}

TifmxAccessibleControlType TifmxPresentedScrollBox::GetAccessibleControlType() {
  return TifmxAccessibleControlType::ScrollBox;
}

void TifmxPresentedScrollBox::ScrollBy(float aDx, float aDy, bool aAnimated) {
  // The qualified name selects the inherited scrolling; an unqualified call would come back to
  // this override and recurse without end.
  TifmxCustomPresentedScrollBox::ScrollBy(aDx, aDy, aAnimated);
}

fmx::TScrollDirections TifmxPresentedScrollBox::GetScrollDirections() { return ScrollDirections(); }

TPointF TifmxPresentedScrollBox::GetScrollPercentage() { return GetScrollPercentageOfScrollBox(this); }

void TifmxPresentedScrollBox::SetScrollPercentage(const TPointF& aValue) {
  SetScrollPercentageOfScrollBox(this, aValue);
}

TSizeF TifmxPresentedScrollBox::GetViewportPercentage() { return GetViewportPercentageOfScrollBox(this); }

int TifmxPresentedScrollBox::GetAccessibleChildCount() {
  // Counts controls that are not accessible too, so that the count and the indexes of the two
  // methods below describe the same list.
  return Content() ? int(Content()->Controls().size()) : 0;
}

IPtr<IifmxAccessibleControl> TifmxPresentedScrollBox::GetAccessibleChild(int aIndex) {
  if (!Content()) return nullptr;
  const std::vector<TControl*> controls = Content()->Controls();
  if (aIndex < 0 || aIndex >= int(controls.size())) return nullptr;
  // With three controls of which the second is not accessible, index 1 returns null and index 2
  // still returns the third. Callers must therefore expect null within the counted range.
  TControl* child = AccessibleControlOrNil(controls[size_t(aIndex)]);
  return child ? AccessibleControlOf(child) : nullptr;
}

int TifmxPresentedScrollBox::IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) {
  TControl* control = aControl ? aControl->GetFMXControl() : nullptr;
  if (!control || !Content()) return -1;
  const std::vector<TControl*> controls = Content()->Controls();
  // Compares pointers among the direct children of the content only; a control nested deeper gives
  // -1.
  const auto it = std::find(controls.begin(), controls.end(), control);
  return it == controls.end() ? -1 : int(it - controls.begin());
}

// --- Unit ---------------------------------------------------------------------------------------------

void uTifmxPresentedScrollBox_Initialize() {
  fmx::TPresentationProxyFactory::Register(StyledPresentationName, [](fmx::TPresentedControl& aControl,
                                                                      fmx::TDataModel& aModel) {
    // The new presentation has the control as its owner and works on the control's model. It is
    // converted to the TStyledPresentation base before it is handed to the factory.
    return static_cast<fmx::TStyledPresentation*>(Create<fmx::TStyledCustomScrollBox>(&aControl, &aModel));
  });
}

// Uses the same name constant as the registration, so exactly that entry is removed.
void uTifmxPresentedScrollBox_Finalize() { fmx::TPresentationProxyFactory::Unregister(StyledPresentationName); }
