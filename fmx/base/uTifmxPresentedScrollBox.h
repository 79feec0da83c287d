// The framework's scroll box: the layer's presented scroll box with the framework's style name,
// the mouse wheel also handed to the styled presentation, the scroll position in percent, and
// the accessibility answers (a scroll box whose accessible children are the controls of its
// content). The unit's start registers the layer's styled scroll-box presentation for
// TifmxPresentedScrollBox; its end removes it.
#pragma once

#include "fmx/base/uTifmxAccessibility.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysRtti.h"

class TifmxCustomPresentedScrollBox : public fmx::TPresentedScrollBox {
 public:
  // Clips its children: content scrolled out of view is neither drawn nor found outside the box.
  explicit TifmxCustomPresentedScrollBox(TComponent* aOwner);

  // "scrollboxstyle".
  String DefaultStyleLookupName() const override;

  // The viewport position P in percent of the scroll range C - V (content size less viewport
  // size) in each direction. Where the content is not larger than the viewport there is nothing
  // to scroll and the percentage is 0.
  static fmx::TPointF GetScrollPercentageOfScrollBox(fmx::TCustomPresentedScrollBox* aScrollBox);
  // Scrolls, animated, to Value percent of the scroll range in each direction, rounded to whole
  // units; a direction without range goes to 0.
  static void SetScrollPercentageOfScrollBox(fmx::TCustomPresentedScrollBox* aScrollBox, const fmx::TPointF& aValue);
  // The viewport size in percent of the content size; 100 where the content is not larger than
  // the viewport (all of it shows).
  static fmx::TSizeF GetViewportPercentageOfScrollBox(fmx::TCustomPresentedScrollBox* aScrollBox);

 protected:
  // After the layer's wheel handling the turn goes to the presentation as PM_MOUSE_WHEEL, which
  // takes the handled flag on; not while a turn is being handed on already, without a
  // presentation or at design time.
  void MouseWheel(fmx::TShiftState aShift, int aWheelDelta, bool& aHandled) override;

 private:
  bool FHandlingMouseWheel = false;
};

class TifmxPresentedScrollBox : public TifmxCustomPresentedScrollBox,
                                public IifmxHasAccessibleControlType,
                                public IifmxAccessibleScrollBox,
                                public IifmxAccessibleContainer {
 public:
  explicit TifmxPresentedScrollBox(TComponent* aOwner);
  // Publishes AccessibleControlType after the layer's scroll-box properties.
  static const TPublishedClass& PublishedClass();

  // ScrollBox.
  TifmxAccessibleControlType GetAccessibleControlType() override;

  // IifmxAccessibleScrollBox: the layer's scrolling and the percentages above.
  void ScrollBy(float aDx, float aDy, bool aAnimated) override;
  fmx::TScrollDirections GetScrollDirections() override;
  fmx::TPointF GetScrollPercentage() override;
  void SetScrollPercentage(const fmx::TPointF& aValue) override;
  fmx::TSizeF GetViewportPercentage() override;

  // IifmxAccessibleContainer: the controls of the content, a control that is not accessible
  // leaving a hole.
  int GetAccessibleChildCount() override;
  IPtr<IifmxAccessibleControl> GetAccessibleChild(int aIndex) override;
  int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) override;
};

void uTifmxPresentedScrollBox_Initialize();
void uTifmxPresentedScrollBox_Finalize();
