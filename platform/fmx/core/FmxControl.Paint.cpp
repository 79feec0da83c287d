// TControl's painting: one walk over the visible subtree per paint, each control drawn in its
// own units with the canvas matrix set from its absolute matrix. Opacity is not applied here;
// every Paint passes AbsoluteOpacity to its drawing calls, as the platform does.
#include <memory>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxEffect.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

// What the walk needs beyond a control's own state; PaintChildren is a hook without arguments.
struct TPaintContext {
  TCanvas* Canvas;
  TMatrix Base;  // absolute units -> the canvas's units, as PaintTo found the canvas
  TRectF Clip;   // absolute
  bool Effects;  // false in the rendering an effect asks for (the control without effects)
};

TPaintContext* gPaint = nullptr;
TControl* gNowPainting = nullptr;

// The canvas state and the temporary canvas of one control, put back however its painting ends.
class TControlPaintState {
 public:
  TControlPaintState(TCanvas& canvas, TCanvas*& tempCanvas)
      : fCanvas(canvas), fState(canvas.SaveState()), fTempCanvas(tempCanvas), fSavedTemp(tempCanvas) {
    tempCanvas = &canvas;
  }
  ~TControlPaintState() {
    fTempCanvas = fSavedTemp;
    fCanvas.RestoreState(*fState);
  }
  TControlPaintState(const TControlPaintState&) = delete;
  TControlPaintState& operator=(const TControlPaintState&) = delete;

 private:
  TCanvas& fCanvas;
  std::unique_ptr<TCanvasSaveState> fState;
  TCanvas*& fTempCanvas;
  TCanvas* fSavedTemp;
};

constexpr TRectF kEverywhere{-1e9f, -1e9f, 1e9f, 1e9f};

bool HasEnabledEffect(const TFmxObject& object) {
  for (const TFmxObject* child : object.Children())
    if (auto* e = dynamic_cast<const TEffect*>(child); e && e->Enabled()) return true;
  return false;
}

}  // namespace

TControl* TControl::NowPainting() { return gNowPainting; }

void TControl::PaintTo(TCanvas& canvas, const TRectF& clip) {
  if (!fVisible) return;
  TPaintContext context{&canvas, canvas.Matrix(), clip, true};
  const TValueScope<TPaintContext*> scope(gPaint, &context);
  PaintSubtree(canvas, clip, 1);
}

void TControl::PrepareVisibleTree(TFmxObject& parent) {
  // By index: building a look adds children.
  for (size_t i = 0; i < parent.Children().size(); ++i)
    if (auto* child = dynamic_cast<TControl*>(parent.Children()[i]); child && child->fVisible) {
      child->PrepareForPaint();
      PrepareVisibleTree(*child);
    }
}

void TControl::PaintSubtree(TCanvas& canvas, const TRectF& clip, float /*parentOpacity*/) {
  // Before anything else, also outside the clip: styled controls build their look here, and
  // the look decides the update rectangle.
  PrepareForPaint();
  if (!fVisible) return;
  TPaintContext& context = *gPaint;
  // The update rectangle holds every child that may show outside this control, so when it
  // misses the clip nothing of the subtree can show.
  if (!UpdateRect().IntersectsWith(clip)) {
    // Its looks are still built for the next frame.
    PrepareVisibleTree(*this);
    return;
  }

  const TControlPaintState state(canvas, fTempCanvas);
  const TMatrix matrix = AbsoluteMatrix() * context.Base;
  canvas.SetMatrix(matrix);
  TValueScope<TControl*> painting(gNowPainting, this);
  Painting();
  if (context.Effects && HasEnabledEffect(*this)) {
    // Built only for controls with effects: the walk allocates nothing for the others.
    const std::function<void(TCanvas&)> paintControl = [this](TCanvas& target) {
      TPaintContext inner{&target, target.Matrix(), kEverywhere, false};
      const TValueScope<TPaintContext*> innerScope(gPaint, &inner);
      PaintSubtree(target, kEverywhere, 1);
    };
    for (size_t i = 0; i < Children().size(); ++i)
      if (auto* e = dynamic_cast<TEffect*>(Children()[i]); e && e->Enabled()) e->PaintBehind(canvas, *this, paintControl);
    canvas.SetMatrix(matrix);
  }
  DoPaint();
  gNowPainting = nullptr;
  PaintChildren();
  canvas.SetMatrix(matrix);
  gNowPainting = this;
  AfterPaint();
}

void TControl::Painting() {
  if (OnPainting && Canvas()) OnPainting(this, *Canvas(), LocalRect());
}

void TControl::DoPaint() {
  Paint();
  if (OnPaint && Canvas()) OnPaint(this, *Canvas(), LocalRect());
}

void TControl::PaintChildren() {
  TPaintContext* context = gPaint;
  if (!context) return;  // only painting walks the children
  TCanvas& canvas = *context->Canvas;
  const TRectF savedClip = context->Clip;
  std::unique_ptr<TCanvasSaveState> state;
  if (fClipChildren) {
    state = canvas.SaveState();
    canvas.SetMatrix(AbsoluteMatrix() * context->Base);
    canvas.IntersectClipRect(LocalRect());
    context->Clip = IntersectRect(savedClip, AbsoluteRect());
  }
  try {
    // By index: building a child's look may add children.
    for (size_t i = 0; i < Children().size(); ++i)
      if (auto* c = dynamic_cast<TControl*>(Children()[i]); c && c->fVisible)
        c->PaintSubtree(canvas, context->Clip, 1);
  } catch (...) {
    context->Clip = savedClip;
    if (state) canvas.RestoreState(*state);
    throw;
  }
  context->Clip = savedClip;
  if (state) canvas.RestoreState(*state);
}

}  // namespace fmx
