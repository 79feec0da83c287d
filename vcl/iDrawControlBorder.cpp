/*
 * Paints the frames and stepped shadows around controls and their drop-downs with plain canvas
 * calls. PaintNonClientFrame is the way in for a control: it turns the control's state into a
 * painter and colours through ChooseNonClientPainter, runs that painter and hands the choice back.
 * The drop-down painters stand apart from that choice and take no state. The painters work in
 * layers, so the order of their calls decides which colour a shared pixel ends up with. They
 * change the canvas's own pen and brush and rely on a scope object to restore them.
 */
#include "vcl/iDrawControlBorder.h"

#include <cmath>

#include "base/utils/iGLOBAL.h"

namespace {

constexpr vcl::TColor BorderWarningColor = 0x995400;
constexpr vcl::TColor BorderEditableBandColor = 0xEAEAEA;
constexpr vcl::TColor BorderThinFrameColor = 0xACA893;
constexpr vcl::TColor BorderDarkLineColor = 0x383838;
constexpr vcl::TColor BorderInvisibleEditableColor = 0xE0E0E0;
constexpr vcl::TColor BorderWarningFieldColor = 0xF7E4CC;

// Rounds as the platform's Round does: halves go to the even number.
int BorderRound(double value) { return static_cast<int>(std::nearbyint(value)); }

// Puts the canvas's Pen and Brush back as they were when the painter started.
class TBorderCanvasState {
 public:
  explicit TBorderCanvasState(vcl::TCanvas& canvas) : fCanvas(canvas), fPen(canvas.Pen), fBrush(canvas.Brush) {}
  // Runs on each way out of a painter, the early return in DrawSimpleBorder and an exception
  // included.
  ~TBorderCanvasState() {
    fCanvas.Pen = fPen;
    fCanvas.Brush = fBrush;
  }
  TBorderCanvasState(const TBorderCanvasState&) = delete;
  TBorderCanvasState& operator=(const TBorderCanvasState&) = delete;

 private:
  vcl::TCanvas& fCanvas;
  vcl::TPen fPen;
  vcl::TBrush fBrush;
};

vcl::TRect BorderInset(const vcl::TRect& r, int by) {
  return vcl::Rect(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by);
}

void BorderFrame(vcl::TCanvas& canvas, const vcl::TRect& r, vcl::TColor color) {
  canvas.Brush.Color = color;
  canvas.Brush.Style = vcl::bsSolid;
  canvas.FrameRect(r);
}

void BorderFill(vcl::TCanvas& canvas, const vcl::TRect& r, vcl::TColor color) {
  canvas.Brush.Color = color;
  canvas.Brush.Style = vcl::bsSolid;
  canvas.FillRect(r);
}

void BorderLine(vcl::TCanvas& canvas, vcl::TColor color, std::initializer_list<vcl::TPoint> points) {
  canvas.Pen.Color = color;
  canvas.Pen.Width = 1;
  canvas.Polyline(points);
}

// The bottom band (height w5) and the right band (width w5) that the shadow would take.
void BorderBands(vcl::TCanvas& canvas, const vcl::TRect& r, int w5, vcl::TColor color) {
  BorderFill(canvas, vcl::Rect(r.Left, r.Bottom - w5, r.Right, r.Bottom), color);
  BorderFill(canvas, vcl::Rect(r.Right - w5, r.Top, r.Right, r.Bottom), color);
}

// The edge line at n from the right and bottom: along the bottom from x = startX, then up to row 0.
void BorderEdge(vcl::TCanvas& canvas, const vcl::TRect& r, int n, int startX, vcl::TColor color) {
  BorderLine(canvas, color, {{startX, r.Bottom - n}, {r.Right - n, r.Bottom - n}, {r.Right - n, r.Top}});
}

// The shadow below and right of the edge line at n: one step for each n below it down to 1, each
// with its first three pixels and its top three in Outer. With lastInOuter the outermost step is
// in Outer too.
void BorderShadowSteps(vcl::TCanvas& canvas, const vcl::TRect& r, int n, vcl::TColor outer, bool lastInOuter) {
  canvas.Pen.Width = 1;
  // The decrement comes before the test, so n itself, the edge line's place, is not painted: n = 5
  // gives steps at 4, 3, 2 and 1, and n = 1 gives none.
  while (--n > 0) {
    const int x = r.Right - n, y = r.Bottom - n;
    canvas.Pen.Color = outer;
    canvas.MoveTo(r.Left, y);
    canvas.LineTo(r.Left + 3, y);
    canvas.Pen.Color = n == 1 && lastInOuter ? outer : vcl::clBtnShadow;
    canvas.LineTo(x, y);
    canvas.LineTo(x, r.Top + 3);
    canvas.Pen.Color = outer;
    // The line ends one above the top so that row R.Top is still painted.
    canvas.LineTo(x, r.Top - 1);
  }
}

}  // namespace

vcl::TColor EffectiveFocusedFieldColor() { return FocusedFieldColor == 0 ? vcl::clWhite : FocusedFieldColor; }

vcl::TColor EffectiveFocusedBorderColor() { return FocusedBorderColor == 0 ? vcl::clRed : FocusedBorderColor; }

void DrawSimpleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, bool Warning, bool Editable, bool Focused,
                      vcl::TColor Outer, double Scale) {
  TBorderCanvasState keep(Canvas);
  // At Scale 1 these are 5 and 3; at 1.5 the ties 7.5 and 4.5 go to the even numbers 8 and 4.
  const int w5 = BorderRound(5 * Scale), w3 = BorderRound(3 * Scale);
  if (Focused && ShowFocusIndicator) {
    BorderFrame(Canvas, BorderInset(R, 1), Outer);
    BorderBands(Canvas, R, w5, Outer);
    const vcl::TRect inner = vcl::Rect(R.Left, R.Top, R.Right - w3, R.Bottom - w3);
    for (int i = 0; i < 3; ++i) BorderFrame(Canvas, BorderInset(inner, i), vcl::clRed);
    // At Scale 1 this is the same rectangle as the middle red frame, so it must come last: on a
    // 100 x 25 window both are (1, 1, 96, 21), leaving red, black, red from the outside in.
    BorderFrame(Canvas, vcl::Rect(R.Left + 1, R.Top + 1, R.Right - w5 + 1, R.Bottom - w5 + 1), vcl::clBlack);
    return;
  }
  const bool warn = Warning && !Focused;
  const vcl::TColor band = Editable ? BorderEditableBandColor : Outer;
  BorderFrame(Canvas, BorderInset(R, 1), band);
  BorderBands(Canvas, R, w5, band);
  BorderFrame(Canvas, BorderInset(R, 1), warn ? BorderWarningColor : vcl::clWhite);
  // On a 100 x 25 window this frame shares column 98 and row 23 with the one before it. Drawn
  // second, it leaves the inner colour showing only in column 1 and row 1.
  BorderFrame(Canvas, vcl::Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1),
              warn ? BorderWarningColor : BorderThinFrameColor);
  if (Editable && Focused) {
    BorderLine(Canvas, EffectiveFocusedBorderColor(), {{R.Left + 1, R.Bottom - 2}, {R.Right - 2, R.Bottom - 2}});
  } else if (Warning && Editable) {
    BorderLine(Canvas, BorderWarningColor, {{R.Left + 1, R.Bottom - 2}, {R.Right - 2, R.Bottom - 2}});
  } else if (!Editable) {
    BorderLine(Canvas, BorderDarkLineColor, {{R.Left + 2, R.Bottom - 1}, {R.Right - 3, R.Bottom - 1}});
  }
  if (Editable) {
    BorderLine(Canvas, BorderDarkLineColor,
               {{R.Left, R.Bottom - 1}, {R.Right - 1, R.Bottom - 1}, {R.Right - 1, R.Top - 1}});
  }
}

void DrawInvisibleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, bool Warning, bool Editable, bool Focused,
                         vcl::TColor Outer) {
  TBorderCanvasState keep(Canvas);
  vcl::TColor color = Outer, inner = Outer;
  // The order of the tests ranks the states: the warning holds only without focus, and a control
  // that is neither warned nor editable keeps Outer for both frames.
  if (Warning && !Focused) {
    color = inner = BorderWarningColor;
  } else if (Editable && Focused) {
    color = inner = EffectiveFocusedFieldColor();
  } else if (Editable) {
    color = BorderInvisibleEditableColor;
    inner = vcl::clWhite;
  }
  BorderFrame(Canvas, R, color);
  BorderFrame(Canvas, BorderInset(R, 1), inner);
  if (Focused) {
    if (ShowFocusIndicator) {
      BorderFrame(Canvas, R, vcl::clBlack);
    } else {
      BorderFrame(Canvas, vcl::Rect(R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1), EffectiveFocusedBorderColor());
    }
  }
}

void DrawShadowBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, vcl::TColor Color, bool Warning, bool Hovered,
                      bool Focused, vcl::TColor Outer, double Scale) {
  TBorderCanvasState keep(Canvas);
  BorderFrame(Canvas, R, Outer);
  // The ends of this line run into the shadow area; the edge and shadow drawn after it cover them,
  // so it has to come first.
  BorderLine(Canvas, Warning && !Focused ? BorderWarningColor : Color,
             {{R.Left + 1, R.Bottom}, {R.Left + 1, R.Top + 1}, {R.Right, R.Top + 1}});
  int n = BorderRound(5 * Scale);
  const vcl::TColor edge = Focused ? EffectiveFocusedBorderColor() : vcl::clBlack;
  BorderEdge(Canvas, R, n, R.Left + 1, edge);
  if (Hovered && !Focused) {
    // n moves outwards with each extra line and carries on into the shadow steps: at Scale 1 a
    // hovered control has edges at 5 and 4 and steps at 3, 2 and 1, so the total width stays 5.
    for (int extra = BorderRound(Scale); extra > 0; --extra) BorderEdge(Canvas, R, --n, R.Left + 1, edge);
  }
  // Only a control with neither focus nor hover gets its outermost step in the background colour,
  // which makes its shadow one pixel narrower.
  BorderShadowSteps(Canvas, R, n, Outer, !Focused && !Hovered);
}

void DrawReadOnlyBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, vcl::TColor FrameColor, vcl::TColor Outer,
                        double Scale) {
  TBorderCanvasState keep(Canvas);
  const int w5 = BorderRound(5 * Scale), w3 = BorderRound(3 * Scale);
  BorderFrame(Canvas, BorderInset(R, 1), Outer);
  BorderBands(Canvas, R, w5, Outer);
  // A colour is a signed value on the platform: system colours are negative, clBlack is 0.
  const bool visible = static_cast<std::int32_t>(FrameColor) > 0;
  // Painted in Outer rather than left out, so that an earlier coloured frame is overwritten. It
  // lies partly on the bands and must follow them.
  BorderFrame(Canvas, vcl::Rect(R.Left, R.Top, R.Right - w3, R.Bottom - w3), visible ? FrameColor : Outer);
}

void DrawDropDownShadowBorder(vcl::TCanvas& Canvas, const vcl::TRect& R, vcl::TColor Outer, double Scale) {
  TBorderCanvasState keep(Canvas);
  const int w5 = BorderRound(5 * Scale);
  BorderFrame(Canvas, R, vcl::clBlack);
  BorderEdge(Canvas, R, w5, R.Left, EffectiveFocusedBorderColor());
  // At Scale 1 the step at 1 covers the right and bottom sides of the black frame, which stays
  // only at the left and top.
  BorderShadowSteps(Canvas, R, w5, Outer, false);
}

void DrawDropDownSimpleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R) {
  TBorderCanvasState keep(Canvas);
  BorderFrame(Canvas, R, vcl::clBlack);
  BorderEdge(Canvas, R, 1, R.Left, EffectiveFocusedBorderColor());
}

void DrawDropDownInvisibleBorder(vcl::TCanvas& Canvas, const vcl::TRect& R) {
  TBorderCanvasState keep(Canvas);
  // Fills the whole of R and not just its border, so whatever is to show inside has to be painted
  // afterwards.
  BorderFill(Canvas, R, EffectiveFocusedFieldColor());
  if (ShowFocusIndicator) {
    BorderFrame(Canvas, R, vcl::clRed);
    BorderFrame(Canvas, BorderInset(R, 1), vcl::clBlack);
  } else {
    BorderFrame(Canvas, R, EffectiveFocusedBorderColor());
  }
}

TiNonClientChoice ChooseNonClientPainter(const TiNonClientState& State) {
  TiNonClientChoice choice;
  choice.Color = State.Color;
  choice.Outer = State.ParentColor;
  if (!State.EditAsLabel) {
    // The first match wins, so a confirmed password hides the focus and warning colours, and it is
    // the one case that also changes Outer.
    if (State.PasswordConfirmed) {
      choice.Color = choice.Outer = State.PasswordConfirmColor;
    } else if (State.Focused && State.Editable) {
      choice.Color = EffectiveFocusedFieldColor();
    } else if (State.EmptyWarnBorder && State.Editable) {
      choice.Color = BorderWarningFieldColor;
    } else if (State.Editable) {
      choice.Color = vcl::clWindow;
    }
  }
  choice.FrameColor = State.EditAsLabel ? vcl::clBlack : vcl::clNavy;
  switch (State.BorderStyle) {
    case bsSimple:
      choice.Painter = bpSimple;
      break;
    case bsInvisible:
      choice.Painter = bpInvisible;
      break;
    case bsShadow:
    default:
      if (State.Editable) {
        // DrawShadowBorder does not look at the indicator, so with it on a focused control goes to
        // DrawSimpleBorder, which draws the red and black frames.
        choice.Painter = ShowFocusIndicator && State.Focused ? bpSimple : bpShadow;
      } else {
        choice.Painter = bpReadOnly;
      }
      break;
  }
  return choice;
}

TiNonClientChoice PaintNonClientFrame(vcl::TCanvas& Canvas, const vcl::TRect& R, const TiNonClientState& State) {
  const TiNonClientChoice choice = ChooseNonClientPainter(State);
  // choice.Color reaches only the shadow painter, for its inner line; with the other painters it
  // matters just to the caller.
  switch (choice.Painter) {
    case bpSimple:
      DrawSimpleBorder(Canvas, R, State.EmptyWarnBorder, State.Editable, State.Focused, choice.Outer, State.Scale);
      break;
    case bpInvisible:
      DrawInvisibleBorder(Canvas, R, State.EmptyWarnBorder, State.Editable, State.Focused, choice.Outer);
      break;
    case bpShadow:
      DrawShadowBorder(Canvas, R, choice.Color, State.EmptyWarnBorder, State.MouseOver, State.Focused, choice.Outer,
                       State.Scale);
      break;
    case bpReadOnly:
      DrawReadOnlyBorder(Canvas, R, choice.FrameColor, choice.Outer, State.Scale);
      break;
  }
  return choice;
}
