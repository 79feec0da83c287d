// The message box's icons, drawn from vector outlines in a 32-unit square so they stay sharp at
// every window scale and need no image files.
#include <algorithm>
#include <memory>

#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxPathData.h"
#include "platform/fmx/forms/FmxDialogs.h"

namespace fmx {

namespace {

constexpr float kDesign = 32;
// All are fully opaque; fading comes from the opacity handed to the painter.
constexpr TAlphaColor kBlue = 0xFF1F6FC5u, kAmber = 0xFFF0B400u, kRed = 0xFFD13438u;
constexpr TAlphaColor kWhite = 0xFFFFFFFFu, kInk = 0xFF1E1E1Eu;

// A triangle with rounded corners, standing on its base.
constexpr const char16_t* kTriangle =
    u"M16 2.5 C16.9 2.5 17.6 3 18 3.7 L30.2 25.8 C31 27.3 30 29 28.3 29 H3.7 C2 29 1 27.3 1.8 25.8 "
    u"L14 3.7 C14.4 3 15.1 2.5 16 2.5 Z";
constexpr const char16_t* kExclamationStem = u"M14.3 10.5 H17.7 L17.1 20.5 H14.9 Z";
constexpr const char16_t* kInfoStem = u"M14.1 13.5 H17.9 V24.5 H14.1 Z";
// A filled outline of twelve corners, centred on (16, 16) to match the disc behind it.
constexpr const char16_t* kCross =
    u"M10.3 12.4 L12.4 10.3 L16 13.9 L19.6 10.3 L21.7 12.4 L18.1 16 L21.7 19.6 L19.6 21.7 L16 18.1 "
    u"L12.4 21.7 L10.3 19.6 L13.9 16 Z";
// The question mark's hook, stroked with round ends.
constexpr const char16_t* kQuestionHook =
    u"M11.6 12.2 C11.6 9.4 13.6 7.6 16.2 7.6 C18.8 7.6 20.6 9.4 20.6 11.7 C20.6 14.6 16.2 15.2 16.2 18.8 V19.6";

// Maps design coordinates onto the target rectangle. It changes the canvas's fill and stroke
// without putting them back, so its user must save and restore the state.
class TIconPainter {
 public:
  // The shorter side sets the unit, which keeps the icon square: a 48 by 64 rectangle gives 1.5
  // and the drawing takes the top 48 by 48, not the middle.
  TIconPainter(TCanvas& canvas, const TRectF& r, float opacity)
      : fCanvas(canvas), fOrigin(r.TopLeft()), fUnit(std::min(r.Width(), r.Height()) / kDesign), fOpacity(opacity) {}

  void Path(const char16_t* svg, TAlphaColor color) {
    fCanvas.Fill().SetKind(TBrushKind::Solid);
    fCanvas.Fill().SetColor(color);
    fCanvas.FillPath(Placed(svg), fOpacity);
  }
  void Stroke(const char16_t* svg, TAlphaColor color, float thickness) {
    fCanvas.Stroke().SetKind(TBrushKind::Solid);
    fCanvas.Stroke().SetColor(color);
    // Thickness is in design units too, so a line of 3.2 becomes 4.8 at a unit of 1.5. Cap, join
    // and dash are set as well, because the canvas may still hold a caller's values.
    fCanvas.Stroke().SetThickness(thickness * fUnit);
    fCanvas.Stroke().SetCap(TStrokeCap::Round);
    fCanvas.Stroke().SetJoin(TStrokeJoin::Round);
    fCanvas.Stroke().SetDash(TStrokeDash::Solid);
    fCanvas.DrawPath(Placed(svg), fOpacity);
  }
  void Disc(float cx, float cy, float radius, TAlphaColor color) {
    fCanvas.Fill().SetKind(TBrushKind::Solid);
    fCanvas.Fill().SetColor(color);
    // Turns centre and radius into a corner and a size: centre (16, 16) with radius 15 starts at
    // design point (1, 1) and spans 30 units.
    const TPointF topLeft = At(cx - radius, cy - radius);
    fCanvas.FillEllipse(TRectF(topLeft, 2 * radius * fUnit, 2 * radius * fUnit), fOpacity);
  }

 private:
  TPointF At(float x, float y) const { return {fOrigin.X + x * fUnit, fOrigin.Y + y * fUnit}; }
  TPathData Placed(const char16_t* svg) const {
    TPathData path(svg);
    // Scaling has to precede the move; the other way round the origin would be scaled as well.
    path.Scale(fUnit, fUnit);
    path.Translate(fOrigin.X, fOrigin.Y);
    return path;
  }

  TCanvas& fCanvas;
  TPointF fOrigin;
  float fUnit;
  float fOpacity;
};

}  // namespace

bool HasMessageBoxIcon(TMsgDlgType type) { return type != TMsgDlgType::mtCustom; }

// Draws nothing for a type without an icon or for an empty rectangle. Shapes are painted back to
// front, so the background of each icon must stay first in its case.
void PaintMessageBoxIcon(TCanvas& canvas, const TRectF& r, TMsgDlgType type, float opacity) {
  if (!HasMessageBoxIcon(type) || r.IsEmpty()) return;
  // Keeps the caller's brush and stroke settings, which the painter overwrites, for the restore at
  // the end.
  const std::unique_ptr<TCanvasSaveState> state = canvas.SaveState();
  TIconPainter icon(canvas, r, opacity);
  switch (type) {
    case TMsgDlgType::mtInformation:
      icon.Disc(16, 16, 15, kBlue);
      icon.Disc(16, 9.5f, 2.3f, kWhite);
      icon.Path(kInfoStem, kWhite);
      break;
    case TMsgDlgType::mtConfirmation:
      icon.Disc(16, 16, 15, kBlue);
      icon.Stroke(kQuestionHook, kWhite, 3.2f);
      // Sits under the hook's tail at x 16.2. The round cap reaches down to 19.6 + 1.6 = 21.2 and
      // the dot starts at 22.1, so a thicker stroke would close the gap.
      icon.Disc(16.2f, 24.2f, 2.1f, kWhite);
      break;
    case TMsgDlgType::mtWarning:
      icon.Path(kTriangle, kAmber);
      icon.Path(kExclamationStem, kInk);
      icon.Disc(16, 24.3f, 1.9f, kInk);
      break;
    case TMsgDlgType::mtError:
      icon.Disc(16, 16, 15, kRed);
      icon.Path(kCross, kWhite);
      break;
    // Already turned away by the check at the top; listed so the switch names this type too.
    case TMsgDlgType::mtCustom: break;
  }
  canvas.RestoreState(*state);
}

}  // namespace fmx
