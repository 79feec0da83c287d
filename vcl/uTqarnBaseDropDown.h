// The drop-down part of the framework's VCL combo: a borderless tool-window frame that paints its
// own frame (the drop-down painters of iDrawControlBorder) and scales itself with its combo or by
// a percentage of its own.
//
// Rules of TqarnBaseDropDown:
// - Its Parent is the combo it drops from (for ownership and scaling); the window itself is a
//   popup (WS_POPUP without WS_CHILD, the tool-window extended style, class style exactly
//   CS_SAVEBITS), placed in screen pixels (see DropDownRect in VclFrames.h). The owner combo is
//   that parent when it implements IqarnDropDownOwner; without one the drop-down works alone.
// - A new drop-down is 320 x 240 with both scroll bars hidden, its own font Arial -12, scale 1 : 1,
//   GUIDPI off and GUIPercent 1.
// - The frame: with s = DDScaleX / DDScaleY and m = round(5 x s) (ties to even) the client area
//   loses 1 pixel at the left and top and m at the right and bottom. When the frame is painted
//   the drop-down takes the focused-field colour (white while FocusedFieldColor is 0; the global is
//   only read) and the painter follows the parent's iBorderStyle: bsShadow, or a parent that is not
//   a TqarnWinControl, the shadow painter; bsSimple the simple one; bsInvisible the invisible one.
//   The colour around it is the colour of the parent's parent (clBtnFace without one).
// - ScaleDropDown: the target is round(GUIPercent x 96) : 96 with GUIDPI, else the scale of a
//   TqarnWinControl parent, else 1 : 1. Nothing happens when the drop-down has it already; else a
//   scale other than 1 : 1 is undone first (RevertControlScale), then the target is applied with
//   ApplyControlScale and an extra height of 25. Both keep the drop-down's centre.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/utils/iUtils.h"
#include "base/utils/uTqarnComboSetUp.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/vcl/VclFrames.h"
#include "platform/vcl/VclListBox.h"

// The owner combo draws one row itself: Control is the list, State the row's state.
using TqarnDropDownDrawItemEvent =
    std::function<void(vcl::TWinControl* Control, int Index, vcl::TOwnerDrawState State, const vcl::TRect& Rect)>;

// What a drop-down uses of the combo that owns it. The combo class itself lives outside this
// system; a VCL combo that is a drop-down's parent implements this.
class IqarnDropDownOwner {
 public:
  // The text of the combo's edit part.
  virtual void SetText(const String& aValue) = 0;
  virtual void SelectAll() = 0;
  // Tells the combo that its value was picked from the list.
  virtual void SetChosenFromList(bool aValue) = 0;
  // Closes the drop-down; aAccept as the combo's CloseUp takes it.
  virtual void CloseUp(bool aAccept) = 0;
  virtual int ItemCount() const = 0;
  virtual String ItemText(int aIndex) const = 0;
  virtual TqarnComboSetUp& ComboSetUp() = 0;
  virtual const vcl::TFont& ComboFont() const = 0;
  // A canvas to measure texts on; the drop-down gives it ComboFont first.
  virtual vcl::TCanvas& ComboCanvas() = 0;
  virtual int ComboWidth() const = 0;
  // The combo's drop-down width setting; 0 or less for none.
  virtual int DropDownWidth() const = 0;
  // Empty when the combo does not draw its rows.
  virtual TqarnDropDownDrawItemEvent OnDrawDropDownItem() const = 0;

 protected:
  ~IqarnDropDownOwner() = default;
};

class TqarnBaseDropDown : public vcl::TFrame, public IiScalableControl {
 public:
  explicit TqarnBaseDropDown(TComponent* aOwner);
  ~TqarnBaseDropDown() override;

  Currency GUIPercent() const { return FGUIPercent; }
  void SetGUIPercent(Currency aValue) { FGUIPercent = aValue; }
  bool GUIDPI() const { return FGUIScaling; }
  void SetGUIDPI(bool aValue) { FGUIScaling = aValue; }
  int DDScaleX() const { return FDDScaleX; }
  int DDScaleY() const { return FDDScaleY; }

  void ScaleDropDown();
  // Sizes the drop-down for its owner's items (one row only with aOneOnly); nothing here.
  virtual void ResizeDropDown(bool aOneOnly);

  // The combo that owns the drop-down: the parent, when it is one.
  IqarnDropDownOwner* OwnerCombo() const;

  // --- IiScalableControl ---
  bool Designing() const override;
  bool IsForm() const override { return false; }
  int Left() const override { return vcl::TFrame::Left(); }
  int Top() const override { return vcl::TFrame::Top(); }
  int Width() const override { return vcl::TFrame::Width(); }
  int Height() const override { return vcl::TFrame::Height(); }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ScaleBy(int M, int D) override { vcl::TFrame::ScaleBy(M, D); }
  // Only forms are scaled for the screen, so the routines never ask a drop-down: 0, unknown.
  int ScreenWidth() const override { return 0; }
  int ScreenHeight() const override { return 0; }

 protected:
  // s = DDScaleX / DDScaleY.
  double DDScale() const { return double(FDDScaleX) / double(FDDScaleY); }
  // The frame's widths at the left, top, right and bottom: 1, 1, m, m.
  vcl::TRect FrameInsets() const;
  void CreateParams(vcl::TCreateParams& params) override;
  void WMNCCalcSize(vcl::TMessage& message) override;
  void WMNCPaint(vcl::TMessage& message) override;

 private:
  // The frame's canvas, made when the frame is first painted.
  std::unique_ptr<vcl::TControlCanvas> FCanvas;
  int FDDScaleX = 1, FDDScaleY = 1;
  bool FGUIScaling = false;
  Currency FGUIPercent = 1;
};
