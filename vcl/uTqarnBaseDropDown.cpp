#include "vcl/uTqarnBaseDropDown.h"

#include <cmath>
#include <optional>

#include "vcl/iDrawControlBorder.h"
#include "vcl/uTqarnDropDownListBox.Layout.h"
#include "vcl/uTqarnWinControl.h"

namespace {

// The extra height the scaling routines are given for a drop-down.
constexpr int BaseDropDownExtraHeight = 25;

// round() of the frame width: halves go to the even number, as the Pascal Round does.
int BaseDropDownRound(double value) { return int(std::nearbyint(value)); }

}  // namespace

TqarnBaseDropDown::TqarnBaseDropDown(TComponent* aOwner) : vcl::TFrame(aOwner) {
  HorzScrollBar().SetVisible(false);
  VertScrollBar().SetVisible(false);
  vcl::TFont font;
  font.Name = u"Arial";
  font.Height = -12;
  SetFont(font);
}

TqarnBaseDropDown::~TqarnBaseDropDown() = default;

bool TqarnBaseDropDown::Designing() const { return ComponentState().Contains(::csDesigning); }

void TqarnBaseDropDown::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  vcl::TFrame::SetBounds(ALeft, ATop, AWidth, AHeight);
}

IqarnDropDownOwner* TqarnBaseDropDown::OwnerCombo() const { return dynamic_cast<IqarnDropDownOwner*>(Parent()); }

void TqarnBaseDropDown::ResizeDropDown(bool aOneOnly) { (void)aOneOnly; }

void TqarnBaseDropDown::ScaleDropDown() {
  std::optional<TqarnDropDownScale> parentScale;
  if (auto* parent = dynamic_cast<TqarnWinControl*>(Parent()))
    parentScale = TqarnDropDownScale{parent->ScaleX(), parent->ScaleY()};
  const TqarnDropDownScale target = DropDownScaleTarget(FGUIScaling, FGUIPercent, parentScale);
  if (target.X == FDDScaleX && target.Y == FDDScaleY) return;
  if (FDDScaleX != 1 || FDDScaleY != 1) {
    int m = FDDScaleX, d = FDDScaleY;
    // 1 : 1 before the bounds go back, so the frame they recompute is the unscaled one.
    FDDScaleX = 1;
    FDDScaleY = 1;
    RevertControlScale(*this, m, d);
  }
  FDDScaleX = target.X;
  FDDScaleY = target.Y;
  ApplyControlScale(*this, FDDScaleX, FDDScaleY, BaseDropDownExtraHeight);
  // The frame's widths follow the scale even where the size came out the same.
  if (HandleAllocated())
    SetWindowPos(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TqarnBaseDropDown::CreateParams(vcl::TCreateParams& params) {
  vcl::TFrame::CreateParams(params);
  // A popup over the combo, not a child clipped to it.
  params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
  params.ExStyle |= WS_EX_TOOLWINDOW;
  params.WindowClass.style = CS_SAVEBITS;
}

void TqarnBaseDropDown::WMNCCalcSize(vcl::TMessage& message) {
  vcl::TFrame::WMNCCalcSize(message);
  RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(message.LParam);
  if (!r) return;
  const vcl::TRect insets = FrameInsets();
  r->left += insets.Left;
  r->top += insets.Top;
  r->right -= insets.Right;
  r->bottom -= insets.Bottom;
}

vcl::TRect TqarnBaseDropDown::FrameInsets() const {
  const int m = BaseDropDownRound(5 * DDScale());
  return vcl::Rect(1, 1, m, m);
}

void TqarnBaseDropDown::WMNCPaint(vcl::TMessage& message) {
  SetColor(EffectiveFocusedFieldColor());
  vcl::TWinControl* parent = Parent();
  const vcl::TColor outer = parent && parent->Parent() ? parent->Parent()->Color() : vcl::clBtnFace;
  auto* framed = dynamic_cast<TqarnWinControl*>(parent);
  const TiBorderStyle style = framed ? framed->iBorderStyle() : bsShadow;
  if (!FCanvas) FCanvas = std::make_unique<vcl::TControlCanvas>(this);
  // Sent outside painting (no canvas) the frame lands nowhere.
  if (message.LParam) FCanvas->Attach(vcl::PaintCanvas(message));
  const vcl::TRect r = vcl::Rect(0, 0, Width(), Height());
  try {
    switch (style) {
      case bsSimple:
        DrawDropDownSimpleBorder(*FCanvas, r);
        break;
      case bsInvisible:
        DrawDropDownInvisibleBorder(*FCanvas, r);
        break;
      case bsShadow:
        DrawDropDownShadowBorder(*FCanvas, r, outer, DDScale());
        break;
    }
  } catch (...) {
    FCanvas->Detach();
    throw;
  }
  FCanvas->Detach();
  vcl::TFrame::WMNCPaint(message);
}
