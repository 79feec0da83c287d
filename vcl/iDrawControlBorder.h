// The painters of the non-client frame of the framework's VCL controls and of their drop-down: a
// 1-2 pixel border whose colours follow the editable, focused, hovered and empty-warning states,
// with an optional drop shadow at the right and bottom.
//
// Rules shared by every painter:
// - R is the whole window, (0, 0, Width, Height) as the control passes it; the client area inside
//   is the control's own and is not touched.
// - Scale is the control's scale s; the shadow and band widths are w5 = round(5 x s) and
//   w3 = round(3 x s), ties going to the even number.
// - Lines follow the canvas's rule that a line leaves out its end point, so "a line to
//   (right - 1, -1)" ends on row 0.
// - The appearance globals FocusedFieldColor, FocusedBorderColor and ShowFocusIndicator are read,
//   never written: FocusedFieldColor 0 stands for white and FocusedBorderColor 0 for clRed where
//   they are used. The FMX appearance reads FocusedFieldColor too, so painting a VCL control must
//   not change it.
// - The canvas's Pen and Brush are as found when a painter returns.
#pragma once

#include <cstdint>

#include "platform/vcl/VclGraphics.h"

// The frame a control draws around itself: a shadow at the right and bottom, a thin line, or a
// flat frame in the background colours.
enum TiBorderStyle : std::uint8_t { bsShadow, bsSimple, bsInvisible };

// FocusedFieldColor, white while it is 0.
vcl::TColor EffectiveFocusedFieldColor();
// FocusedBorderColor, clRed while it is 0.
vcl::TColor EffectiveFocusedBorderColor();

// A thin frame in $ACA893 with a white inner line and the shadow area in the background; the
// underline shows focus (the focused-border colour), the empty warning ($995400) or a read-only
// control ($383838). With ShowFocusIndicator a focused control gets three red frames and a black
// one instead.
void DrawSimpleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, bool Warning, bool Editable, bool Focused,
                      vcl::TColor Outer, double Scale);
// A flat two-pixel frame in the field's background colour; a focused control adds a frame in the
// focused-border colour (black with ShowFocusIndicator).
void DrawInvisibleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, bool Warning, bool Editable, bool Focused,
                         vcl::TColor Outer);
// Color is the control's colour, drawn as the inner left and top line. A black edge (the
// focused-border colour when focused) at w5 from the right and bottom, the shadow in clBtnShadow
// stepped down beyond it; a hovered control that is not focused gets round(s) more edge lines.
void DrawShadowBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, vcl::TColor Color, bool Warning, bool Hovered,
                      bool Focused, vcl::TColor Outer, double Scale);
// The frame of a control that cannot be edited: FrameColor when it is a positive colour value (a
// system colour or clBlack gives no visible frame), the rest in Outer.
void DrawReadOnlyBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, vcl::TColor FrameColor, vcl::TColor Outer,
                        double Scale);

// The drop-down's frames, chosen by the border style of the control it drops from (shadow when
// that control is not one of the framework's); Outer is the colour behind that control.
void DrawDropDownShadowBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, vcl::TColor Outer, double Scale);
void DrawDropDownSimpleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R);
void DrawDropDownInvisibleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R);

// --- Choosing the painter ------------------------------------------------------------------------
// What a control does when its frame is painted: it fills TiNonClientState from its own state,
// calls PaintNonClientFrame with its window canvas and R, sets its Color to the returned Color
// unless EditAsLabel (the colour only changes the client area, which the control paints later),
// and runs the default handling.

enum TiBorderPainter : std::uint8_t { bpSimple, bpInvisible, bpShadow, bpReadOnly };

struct TiNonClientState {
  TiBorderStyle BorderStyle = bsShadow;
  bool Editable = true;
  bool Focused = false;
  bool MouseOver = false;
  bool EmptyWarnBorder = false;
  bool EditAsLabel = false;
  bool PasswordConfirmed = false;
  vcl::TColor PasswordConfirmColor = 0x80FF80;
  // The control's colour before painting; kept when no rule below picks another.
  vcl::TColor Color = vcl::clWindow;
  // The parent's brush colour; clBtnFace when there is no parent.
  vcl::TColor ParentColor = vcl::clBtnFace;
  double Scale = 1.0;
};

struct TiNonClientChoice {
  TiBorderPainter Painter = bpShadow;
  // The control's colour. Unless EditAsLabel: PasswordConfirmColor when the password is confirmed;
  // else for an editable control the focused-field colour when focused, $F7E4CC with the empty
  // warning, clWindow otherwise; a control that cannot be edited keeps its colour.
  vcl::TColor Color = vcl::clWindow;
  // The colour around the frame: ParentColor, or PasswordConfirmColor when the password is
  // confirmed (unless EditAsLabel).
  vcl::TColor Outer = vcl::clBtnFace;
  // The read-only painter's frame: clBlack (not drawn) with EditAsLabel, clNavy without.
  vcl::TColor FrameColor = vcl::clNavy;
};

// bsSimple: simple; bsInvisible: invisible; bsShadow: simple for a focused editable control while
// ShowFocusIndicator is on, shadow for other editable controls, read-only for the others.
TiNonClientChoice ChooseNonClientPainter(const TiNonClientState& State);
// Chooses as above and runs the painter with the chosen colours.
TiNonClientChoice PaintNonClientFrame(vcl::TCanvas& Canvas, const vcl::TRect& R, const TiNonClientState& State);
