/*
 * Draws the basic vector shapes and a text control on a canvas. The shapes share one path: a
 * change to a brush or property asks for a repaint, and Paint then copies the brushes to the
 * canvas, takes the rectangle inset for the stroke and draws the fill before the outline. TPath
 * adds a cached outline fitted to that rectangle, rebuilt on demand when the data, the wrap mode
 * or the rectangle has changed. TText keeps one layout for drawing and another for measuring; with
 * auto-size on, a change of settings or a realign measures the text and resizes the control before
 * it is drawn.
 */
#include "platform/fmx/controls/FmxShapes.h"

#include <algorithm>
#include <cmath>
#include "platform/rtl/SysScope.h"

namespace fmx {

// --- TShape ----------------------------------------------------------------------------------

TShape::TShape(TComponent* owner) : TControl(owner) {
  fFill.OnChanged = [this](TObject*) { FillChanged(); };
  fStroke.OnChanged = [this](TObject*) { StrokeChanged(); };
}

// The outline is drawn centred on this rectangle's edge, so insetting by half the thickness keeps
// it inside the control: 100 x 50 with a stroke of 4 gives (2, 2) to (98, 48). A control thinner
// than its stroke gives a negative width or height, which callers must allow for.
TRectF TShape::ShapeRect() const {
  TRectF r = LocalRect();
  if (fStroke.Kind() != TBrushKind::None) {
    float half = fStroke.Thickness() / 2;
    r.Inflate(-half, -half);
  }
  return r;
}

// The canvas drawing calls take no brush, so this has to run before them in every Paint here.
void TShape::ApplyBrushes(TCanvas& canvas) const {
  canvas.Fill() = fFill;
  canvas.Stroke() = fStroke;
}

// The returned getter and setter capture this, so they must not be used after the shape is gone. A
// path not matched here goes on to the base class.
TPropertyAccess<TAlphaColor> TShape::ColorProperty(const String& path) {
  if (SameText(path, u"Fill.Color"))
    return {[this] { return fFill.Color(); }, [this](const TAlphaColor& c) { fFill.SetColor(c); }};
  if (SameText(path, u"Stroke.Color"))
    return {[this] { return fStroke.Color(); },
            [this](const TAlphaColor& c) { fStroke.SetColor(c); }};
  return TControl::ColorProperty(path);
}

TPropertyAccess<float> TShape::FloatProperty(const String& path) {
  if (SameText(path, u"Stroke.Thickness"))
    return {[this] { return fStroke.Thickness(); }, [this](const float& t) { fStroke.SetThickness(t); }};
  return TControl::FloatProperty(path);
}

// --- TRectangle ------------------------------------------------------------------------------

void TRectangle::SetXRadius(float radius) {
  // An equal value costs no repaint. Nothing else needs refreshing, because Paint reads the radii
  // afresh each time.
  if (fXRadius == radius) return;
  fXRadius = radius;
  Repaint();
}

void TRectangle::SetYRadius(float radius) {
  if (fYRadius == radius) return;
  fYRadius = radius;
  Repaint();
}

void TRectangle::SetCorners(TCorners corners) {
  if (fCorners == corners) return;
  fCorners = corners;
  Repaint();
}

void TRectangle::SetCornerType(TCornerType type) {
  if (fCornerType == type) return;
  fCornerType = type;
  Repaint();
}

void TRectangle::SetSides(TSides sides) {
  if (fSides == sides) return;
  fSides = sides;
  Repaint();
}

TPropertyAccess<float> TRectangle::FloatProperty(const String& path) {
  if (SameText(path, u"XRadius"))
    return {[this] { return fXRadius; }, [this](const float& r) { SetXRadius(r); }};
  if (SameText(path, u"YRadius"))
    return {[this] { return fYRadius; }, [this](const float& r) { SetYRadius(r); }};
  return TShape::FloatProperty(path);
}

void TRectangle::Paint() {
  TCanvas& canvas = *Canvas();
  ApplyBrushes(canvas);
  const TRectF r = ShapeRect();
  const float opacity = AbsoluteOpacity();
  // The fill ignores fSides: hiding a side removes only its line. It comes first so that the inner
  // half of the stroke lies over it.
  if (HasFill()) canvas.FillRect(r, fXRadius, fYRadius, fCorners, opacity, fCornerType);
  if (!HasStroke()) return;
  // A full set draws one closed outline, a partial set goes side by side, and an empty set draws
  // no stroke at all.
  if (fSides == AllSides)
    canvas.DrawRect(r, fXRadius, fYRadius, fCorners, opacity, fCornerType);
  else if (!fSides.Empty())
    canvas.DrawRectSides(r, fXRadius, fYRadius, fCorners, opacity, fSides, fCornerType);
}

// --- TRoundRect ------------------------------------------------------------------------------

void TRoundRect::SetCorners(TCorners corners) {
  if (fCorners == corners) return;
  fCorners = corners;
  Repaint();
}

void TRoundRect::Paint() {
  TCanvas& canvas = *Canvas();
  ApplyBrushes(canvas);
  const TRectF r = ShapeRect();
  // Half the shorter side makes the short ends full semicircles: a 100 x 40 rectangle gets a
  // radius of 20. The lower bound of 0 covers a control thinner than its stroke, whose shape
  // rectangle has a negative side.
  const float radius = std::max(0.0f, std::min(r.Width(), r.Height()) / 2);
  const float opacity = AbsoluteOpacity();
  if (HasFill()) canvas.FillRect(r, radius, radius, fCorners, opacity);
  if (HasStroke()) canvas.DrawRect(r, radius, radius, fCorners, opacity);
}

// --- TEllipse, TCircle -----------------------------------------------------------------------

void TEllipse::Paint() {
  TCanvas& canvas = *Canvas();
  ApplyBrushes(canvas);
  const TRectF r = ShapeRect();
  const float opacity = AbsoluteOpacity();
  if (HasFill()) canvas.FillEllipse(r, opacity);
  if (HasStroke()) canvas.DrawEllipse(r, opacity);
}

void TCircle::Paint() {
  TCanvas& canvas = *Canvas();
  ApplyBrushes(canvas);
  const TRectF shape = ShapeRect();
  // The circle takes the shorter side and stays centred: in a 100 x 60 shape rectangle the side is
  // 60 and the circle spans (20, 0) to (80, 60). A negative side becomes 0, leaving an empty
  // rectangle at the centre.
  const float side = std::max(0.0f, std::min(shape.Width(), shape.Height()));
  const TPointF c = shape.CenterPoint();
  const TRectF r{c.X - side / 2, c.Y - side / 2, c.X + side / 2, c.Y + side / 2};
  const float opacity = AbsoluteOpacity();
  if (HasFill()) canvas.FillEllipse(r, opacity);
  if (HasStroke()) canvas.DrawEllipse(r, opacity);
}

// --- TLine -----------------------------------------------------------------------------------

void TLine::SetLineType(TLineType type) {
  if (fLineType == type) return;
  fLineType = type;
  Repaint();
}

void TLine::Paint() {
  if (!HasStroke()) return;
  TCanvas& canvas = *Canvas();
  ApplyBrushes(canvas);
  // The inset keeps an edge line's full thickness within the control: Top in a 100 x 50 control
  // with a stroke of 4 runs from (2, 2) to (98, 2).
  const TRectF r = ShapeRect();
  const float opacity = AbsoluteOpacity();
  switch (fLineType) {
    case TLineType::Diagonal: canvas.DrawLine(r.TopLeft(), r.BottomRight(), opacity); break;
    case TLineType::Top: canvas.DrawLine(r.TopLeft(), {r.Right, r.Top}, opacity); break;
    case TLineType::Left: canvas.DrawLine(r.TopLeft(), {r.Left, r.Bottom}, opacity); break;
    case TLineType::Bottom: canvas.DrawLine({r.Left, r.Bottom}, r.BottomRight(), opacity); break;
    case TLineType::Right: canvas.DrawLine({r.Right, r.Top}, r.BottomRight(), opacity); break;
  }
}

// --- TPath -----------------------------------------------------------------------------------

namespace {
// Appends `source` moved by `offset` to `target`, figure by figure.
void AppendTranslated(TPathData& target, const TPathData& source, TPointF offset) {
  const auto& points = source.Points();
  for (size_t i = 0; i < points.size(); ++i) {
    const TPathPoint& p = points[i];
    switch (p.Kind) {
      case TPathPointKind::MoveTo: target.MoveTo(p.Point + offset); break;
      case TPathPointKind::LineTo: target.LineTo(p.Point + offset); break;
      case TPathPointKind::Close: target.ClosePath(); break;
      case TPathPointKind::CurveTo:
        // A curve is stored as three consecutive points, two control points and the end point.
        // They are consumed together, so the index skips two more, and an incomplete curve at the
        // end of the data is dropped instead of read past the array.
        if (i + 2 < points.size()) {
          target.CurveTo(p.Point + offset, points[i + 1].Point + offset, points[i + 2].Point + offset);
          i += 2;
        }
        break;
    }
  }
}

// Beyond this many copies a tiled path is cut short: a tiny path in a big control would
// otherwise build an enormous outline.
constexpr long MaxTiles = 4096;
}  // namespace

TPath::TPath(TComponent* owner) : TShape(owner) {
  // Catches edits made to the path data in place, which do not pass through SetData.
  fData.OnChanged = [this](TObject*) {
    fCurrentValid = false;
    Repaint();
  };
}

void TPath::SetData(const TPathData& data) {
  if (fData == data) return;
  fData = data;
  fCurrentValid = false;
  Repaint();
}

void TPath::SetWrapMode(TPathWrapMode mode) {
  if (fWrapMode == mode) return;
  fWrapMode = mode;
  // CurrentPath compares only the rectangle, so a change of mode must drop the cached outline
  // itself.
  fCurrentValid = false;
  Repaint();
}

void TPath::StrokeChanged() {
  fCurrentValid = false;  // the thickness moves the shape rectangle
  TShape::StrokeChanged();
}

// Rebuilds fCurrent from fData for the present shape rectangle; fData itself stays unscaled, so
// repeated resizing does not accumulate rounding. The cache is marked valid even for empty data,
// which then is not rebuilt on every call.
void TPath::UpdateCurrent() {
  const TRectF r = ShapeRect();
  fCurrentRect = r;
  fCurrentValid = true;
  fCurrent.Clear();
  if (fData.IsEmpty()) return;
  const TRectF b = fData.GetBounds();
  switch (fWrapMode) {
    case TPathWrapMode::Original: fCurrent = fData; break;
    case TPathWrapMode::Fit:
      fCurrent = fData;
      fCurrent.FitToRect(r);
      break;
    case TPathWrapMode::Stretch:
      fCurrent = fData;
      // The path goes to the origin first because scaling is about the origin. Bounds (10, 10) to
      // (30, 20) in a 100 x 100 rectangle scale by 5 and 10, then move to the rectangle's corner.
      // A path without width or height, such as a straight vertical line, keeps a factor of 1 in
      // that direction, which avoids dividing by zero.
      fCurrent.Translate(-b.Left, -b.Top);
      fCurrent.Scale(b.Width() > 0 ? r.Width() / b.Width() : 1, b.Height() > 0 ? r.Height() / b.Height() : 1);
      fCurrent.Translate(r.Left, r.Top);
      break;
    case TPathWrapMode::Tile: {
      // Flat bounds cannot be tiled, as the counts below divide by them; the path is then used
      // where it lies.
      if (b.Width() <= 0 || b.Height() <= 0) {
        fCurrent = fData;
        break;
      }
      // Rounding up covers the whole rectangle: a width of 100 with tiles of 30 takes 4 columns
      // reaching 120, and the clip in Paint cuts the excess.
      const long cols = std::max(1L, long(std::ceil(r.Width() / b.Width())));
      const long rows = std::max(1L, long(std::ceil(r.Height() / b.Height())));
      long tiles = 0;
      // Tiles are added row by row, so the limit cuts off the bottom: a 100 x 100 grid stops after
      // 40 full rows and 96 tiles of the next.
      for (long row = 0; row < rows && tiles < MaxTiles; ++row)
        for (long col = 0; col < cols && tiles < MaxTiles; ++col, ++tiles)
          AppendTranslated(fCurrent, fData,
                           {r.Left - b.Left + float(col) * b.Width(), r.Top - b.Top + float(row) * b.Height()});
      break;
    }
  }
}

const TPathData& TPath::CurrentPath() {
  // Comparing rectangles here notices a resize without any hook for it. The returned reference is
  // to the cache, whose contents change at the next rebuild.
  if (!fCurrentValid || !(fCurrentRect == ShapeRect())) UpdateCurrent();
  return fCurrent;
}

void TPath::Paint() {
  const TPathData& path = CurrentPath();
  if (path.IsEmpty()) return;
  TCanvas& canvas = *Canvas();
  std::unique_ptr<TCanvasSaveState> state;
  // Only tiles are clipped, since they may overrun the control. In the other modes the state stays
  // null and the restore below is skipped.
  if (fWrapMode == TPathWrapMode::Tile) {
    state = canvas.SaveState();
    canvas.IntersectClipRect(LocalRect());
  }
  ApplyBrushes(canvas);
  const float opacity = AbsoluteOpacity();
  if (HasFill()) canvas.FillPath(path, opacity);
  if (HasStroke()) canvas.DrawPath(path, opacity);
  if (state) canvas.RestoreState(*state);
}

// --- TText -----------------------------------------------------------------------------------

TText::TText(TComponent* owner) : TControl(owner), fTextSettings(nullptr) {
  // The defaults are set before OnChanged is assigned, so they do not trigger measuring or
  // repainting during construction.
  fTextSettings.SetHorzAlign(TTextAlign::Center);
  fTextSettings.SetVertAlign(TTextAlign::Center);
  fTextSettings.SetWordWrap(true);
  fTextSettings.OnChanged = [this](TObject*) { SettingsChanged(); };
}

TText::~TText() = default;

void TText::SettingsChanged() {
  // Where the old text was, and then where the new one goes.
  Repaint();
  // Must precede the layout below, or PreparedLayout would keep the old text and font.
  fLayoutParamsValid = false;
  AdjustSize();
  // Lays the new text out now only where a repaint would ask for its rectangle.
  if (Root() && ParentedVisible() && !ComponentState().Contains(csLoading)) PreparedLayout();
  Repaint();
}

void TText::DoGetUpdateRect(TRectF& rect) const {
  // Uses the extent stored by the last PreparedLayout, so this query lays nothing out itself. That
  // is why SettingsChanged repaints both before and after the new layout.
  if (!fTextExtent.IsEmpty()) rect = UnionRect(rect, LocalToAbsolute(fTextExtent));
}

void TText::SetText(const String& text) {
  if (fText == text) return;
  fText = text;
  SettingsChanged();
}

void TText::SetAutoSize(bool autoSize) {
  if (fAutoSize == autoSize) return;
  fAutoSize = autoSize;
  // Switching auto-size off leaves the control at its last size, as AdjustSize then returns at
  // once.
  AdjustSize();
}

// Text and style are copied only when marked stale, but position and size on every call, because
// the box can change without any setting changing. Padding wider than the control gives a maximum
// size of 0, not a negative one. The extent is read after EndUpdate, once the new values are in
// effect.
TTextLayout& TText::PreparedLayout() {
  const TRectF box = Padding().PaddingRect(LocalRect());
  fLayout.BeginUpdate();
  if (!fLayoutParamsValid) {
    fLayout.SetText(fText);
    fLayout.SetFont(fTextSettings.Font());
    fLayout.SetColor(fTextSettings.FontColor());
    fLayout.SetHorizontalAlign(fTextSettings.HorzAlign());
    fLayout.SetVerticalAlign(fTextSettings.VertAlign());
    fLayout.SetWordWrap(fTextSettings.WordWrap());
    fLayout.SetTrimming(fTextSettings.Trimming());
    fLayoutParamsValid = true;
  }
  fLayout.SetTopLeft(box.TopLeft());
  fLayout.SetMaxSize({std::max(0.0f, box.Width()), std::max(0.0f, box.Height())});
  fLayout.EndUpdate();
  fTextExtent = fLayout.TextRect();
  return fLayout;
}

TRectF TText::TextRect() { return PreparedLayout().TextRect(); }

void TText::Paint() {
  TTextLayout& layout = PreparedLayout();
  // Set on each paint and not among the cached parameters, since the absolute opacity also depends
  // on the parents.
  layout.SetOpacity(AbsoluteOpacity());
  // A text shows only inside its control: one that is too small (a collapsed note of height 0)
  // shows what fits, never text over its neighbours.
  TCanvas& canvas = *Canvas();
  const std::unique_ptr<TCanvasSaveState> state = canvas.SaveState();
  canvas.IntersectClipRect(LocalRect());
  layout.RenderLayout(canvas);
  canvas.RestoreState(*state);
}

// Works on a layout of its own, so measuring disturbs neither the drawing layout nor fTextExtent.
// Trimming is off so that the full text counts, whatever the settings say.
TSizeF TText::MeasureText(float maxWidth) {
  if (!fMeasureLayout) fMeasureLayout = std::make_unique<TTextLayout>();
  TTextLayout& m = *fMeasureLayout;
  m.BeginUpdate();
  m.SetText(fText);
  m.SetFont(fTextSettings.Font());
  m.SetWordWrap(fTextSettings.WordWrap());
  m.SetHorizontalAlign(TTextAlign::Leading);
  m.SetVerticalAlign(TTextAlign::Leading);
  m.SetTrimming(TTextTrimming::None);
  m.SetTopLeft({0, 0});
  m.SetMaxSize({maxWidth, TTextLayout::MaxLayoutSize});
  m.EndUpdate();
  const TRectF r = m.TextRect();
  return {r.Width(), r.Height()};
}

// Returns false where the alignment fixes both sides and the text may change neither. Otherwise
// the flags tell which side to keep; one not assigned here retains the caller's value, so an
// unaligned text keeps its width exactly when it wraps.
bool AutoSizeSides(TAlignLayout align, bool& keepWidth, bool& keepHeight) {
  switch (align) {
    case TAlignLayout::Top: case TAlignLayout::Bottom: case TAlignLayout::MostTop: case TAlignLayout::MostBottom:
    case TAlignLayout::Horizontal: case TAlignLayout::VertCenter:
      keepWidth = true;
      return true;
    case TAlignLayout::Left: case TAlignLayout::Right: case TAlignLayout::MostLeft: case TAlignLayout::MostRight:
    case TAlignLayout::Vertical: case TAlignLayout::HorzCenter:
      keepWidth = false;
      keepHeight = true;
      return true;
    case TAlignLayout::Client: case TAlignLayout::Contents: case TAlignLayout::Scale: case TAlignLayout::Fit:
    case TAlignLayout::FitLeft: case TAlignLayout::FitRight:
      return false;
    default:
      return true;
  }
}

void TText::AdjustSize() {
  // SetSize below can realign the control, and DoRealign calls back here; the flag stops that
  // recursion.
  if (!fAutoSize || fInAdjustSize) return;
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;

  bool keepWidth = fTextSettings.WordWrap(), keepHeight = false;
  if (!AutoSizeSides(Align(), keepWidth, keepHeight)) return;

  const TValueScope<bool> adjusting(fInAdjustSize, true);
  const TRectF pad = Padding().Rect();
  const float padX = pad.Left + pad.Right, padY = pad.Top + pad.Bottom;
  // Wrapping needs a fixed width. A Left-aligned text takes its width from the text, so it is
  // measured without a practical limit even with word wrap on.
  const bool wrapAtWidth = keepWidth && fTextSettings.WordWrap();
  const float maxWidth = wrapAtWidth ? std::max(0.0f, Width() - padX) : TTextLayout::MaxLayoutSize;
  const TSizeF text = MeasureText(maxWidth);
  // A Top-aligned wrapping text 200 wide with 10 of padding on either side is measured at 180; if
  // the text comes out 48 high and the vertical padding totals 8, the control becomes 200 x 56.
  SetSize({keepWidth ? Width() : text.cx + padX, keepHeight ? Height() : text.cy + padY});
}

void TText::DoRealign() {
  // Runs after a change of size or padding and at the end of loading: the wrapped height
  // depends on the width, the size on the padding.
  AdjustSize();
  TControl::DoRealign();
}

TPropertyAccess<float> TText::FloatProperty(const String& path) {
  if (SameText(path, u"Font.Size") || SameText(path, u"TextSettings.Font.Size"))
    return {[this] { return fTextSettings.Font().Size(); },
            [this](const float& s) { fTextSettings.Font().SetSize(s); }};
  return TControl::FloatProperty(path);
}

TPropertyAccess<TAlphaColor> TText::ColorProperty(const String& path) {
  // Both names reach the font colour, so an animation or style can use the short one.
  if (SameText(path, u"Color") || SameText(path, u"TextSettings.FontColor"))
    return {[this] { return fTextSettings.FontColor(); },
            [this](const TAlphaColor& c) { fTextSettings.SetFontColor(c); }};
  return TControl::ColorProperty(path);
}

// --- TLayout ---------------------------------------------------------------------------------

TLayout::TLayout(TComponent* owner) : TControl(owner) { SetHitTest(false); }

}  // namespace fmx
