/*
 * Paints shapes, strokes and bitmaps through a cairo context and holds the brushes and fonts that
 * describe how they look. A drawing call checks its geometry, builds cairo's current path and
 * hands it to a fill or stroke step, which turns the canvas's own brush into a cairo source and
 * uses the path up. The canvas matrix is combined with the canvas scale before cairo gets it; one
 * that flattens the plane sets a flag that the fill and stroke steps test, so that they paint
 * nothing. Saved states form a stack kept level with cairo's own, so clip, matrix, brushes and
 * font return together. Brush and font setters notify their owner when a value differs from the
 * one held.
 */
#include "platform/fmx/draw/FmxGraphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxPathData.h"

namespace fmx {

// --- Brushes ----------------------------------------------------------------------------------

void TBrush::Changed() {
  if (OnChanged) OnChanged(nullptr);
}

TBrush& TBrush::operator=(const TBrush& b) {
  // Assigning an equal brush returns before Changed, so it causes no notification. The handler
  // itself is not copied: each brush keeps reporting to its own OnChanged.
  if (this == &b || (fKind == b.fKind && fColor == b.fColor && fGradient == b.fGradient)) return *this;
  fKind = b.fKind;
  fColor = b.fColor;
  fGradient = b.fGradient;
  Changed();
  return *this;
}

void TBrush::SetKind(TBrushKind kind) {
  if (fKind == kind) return;
  fKind = kind;
  Changed();
}

void TBrush::SetColor(TAlphaColor color) {
  if (fColor == color) return;
  fColor = color;
  Changed();
}

void TBrush::SetGradient(const TGradient& gradient) {
  if (fGradient == gradient) return;
  fGradient = gradient;
  Changed();
}

namespace {

// The platform's standard dash patterns, in multiples of the thickness.
std::vector<float> DashPattern(TStrokeDash dash) {
  // Entries alternate dash and gap, starting with a dash: {3, 1} at thickness 2 becomes 6 units
  // drawn and 2 skipped once ApplyStroke multiplies it. Solid and Custom have no standard pattern
  // and give an empty one.
  switch (dash) {
    case TStrokeDash::Dash:
      return {3, 1};
    case TStrokeDash::Dot:
      return {1, 1};
    case TStrokeDash::DashDot:
      return {3, 1, 1, 1};
    case TStrokeDash::DashDotDot:
      return {3, 1, 1, 1, 1, 1};
    case TStrokeDash::Solid:
    case TStrokeDash::Custom:
      break;
  }
  return {};
}

}  // namespace

TStrokeBrush& TStrokeBrush::operator=(const TStrokeBrush& b) {
  if (this == &b) return *this;
  // The brush part and the stroke part change together and raise OnChanged once: the brush
  // part reports to a stand-in handler.
  TNotifyEvent handler = std::move(OnChanged);
  bool changed = false;
  // The handler refers to a local variable, so it has to be replaced by the real one before this
  // method returns.
  OnChanged = [&changed](TObject*) { changed = true; };
  TBrush::operator=(b);
  OnChanged = std::move(handler);
  // Compared field by field after the brush part, so a difference in either part, or in both,
  // leads to the single Changed below.
  if (fThickness != b.fThickness || fCap != b.fCap || fJoin != b.fJoin || fDash != b.fDash ||
      fDashArray != b.fDashArray || fDashOffset != b.fDashOffset) {
    fThickness = b.fThickness;
    fCap = b.fCap;
    fJoin = b.fJoin;
    fDash = b.fDash;
    fDashArray = b.fDashArray;
    fDashOffset = b.fDashOffset;
    changed = true;
  }
  if (changed) Changed();
  return *this;
}

// Copies the stroke settings too when the source is really a stroke brush. From a plain brush it
// takes kind, colour and gradient, and leaves thickness, cap, join and dashes as they were.
void TStrokeBrush::Assign(const TBrush& source) {
  if (auto* stroke = dynamic_cast<const TStrokeBrush*>(&source))
    *this = *stroke;
  else
    TBrush::operator=(source);
}

void TStrokeBrush::SetThickness(float t) {
  if (fThickness == t) return;
  fThickness = t;
  Changed();
}

void TStrokeBrush::SetCap(TStrokeCap cap) {
  if (fCap == cap) return;
  fCap = cap;
  Changed();
}

void TStrokeBrush::SetJoin(TStrokeJoin join) {
  if (fJoin == join) return;
  fJoin = join;
  Changed();
}

// A standard dash replaces the array with its pattern; Custom keeps the array it has.
void TStrokeBrush::SetDash(TStrokeDash dash) {
  if (fDash == dash) return;
  fDash = dash;
  if (dash != TStrokeDash::Custom) {
    // For Solid the pattern is empty, which clears an array left by an earlier dash. The offset
    // goes back to 0 because it belonged to the old pattern.
    fDashArray = DashPattern(dash);
    fDashOffset = 0;
  }
  Changed();
}

// Selects Custom together with its array and offset, so listeners are told once and do not see the
// new kind with the old array.
void TStrokeBrush::SetCustomDash(const std::vector<float>& dash, float offset) {
  if (fDash == TStrokeDash::Custom && fDashArray == dash && fDashOffset == offset) return;
  fDash = TStrokeDash::Custom;
  fDashArray = dash;
  fDashOffset = offset;
  Changed();
}

// --- Fonts ------------------------------------------------------------------------------------

namespace {
// A static inside a function is built on first use, so a font constructed during another file's
// static initialisation still finds the name ready.
String& DefaultFamilyStorage() {
  static String family = u"Segoe UI";
  return family;
}
}  // namespace

String TFont::DefaultFamily() { return DefaultFamilyStorage(); }
void TFont::SetDefaultFamily(const String& family) { DefaultFamilyStorage() = family; }
String TFont::FallbackFamily() { return u"DejaVu Sans"; }

// Liberation Sans's letters average within half a percent of Segoe UI's widths, and pango shapes it
// as cheaply as DejaVu Sans (Roboto, as wide, took three times as long at start-up); DejaVu Sans
// runs about 15 % wider than Segoe UI.
String TFont::StandInFamily(const String& family) {
  return SameText(family, u"Segoe UI") ? u"Liberation Sans" : u"";
}

String TFont::MonospaceFallbackFamily() { return u"DejaVu Sans Mono"; }

bool TFont::IsMonospaceFamilyName(const String& family) {
  static const char16_t* const names[] = {
      u"Consolas",      u"Courier New",   u"Courier", u"Lucida Console", u"Lucida Sans Typewriter",
      u"Cascadia Mono", u"Cascadia Code", u"Menlo",   u"Monaco",         u"Monospace",
      u"Fixedsys"};
  for (const char16_t* name : names)
    if (SameText(family, name)) return true;
  return false;
}

// The default name is copied at construction, so a later SetDefaultFamily affects fonts made
// afterwards and leaves existing ones alone.
TFont::TFont() : fFamily(DefaultFamily()) {}

TFont& TFont::operator=(const TFont& f) {
  if (this == &f || *this == f) return *this;
  fFamily = f.fFamily;
  fSize = f.fSize;
  fStyle = f.fStyle;
  if (OnChanged) OnChanged(nullptr);
  return *this;
}

void TFont::SetFamily(const String& family) {
  if (fFamily == family) return;
  fFamily = family;
  if (OnChanged) OnChanged(nullptr);
}

void TFont::SetSize(float size) {
  if (fSize == size) return;
  fSize = size;
  if (OnChanged) OnChanged(nullptr);
}

void TFont::SetStyle(TFontStyles style) {
  if (fStyle == style) return;
  fStyle = style;
  if (OnChanged) OnChanged(nullptr);
}

// --- Canvas -----------------------------------------------------------------------------------

namespace {

// Rejects NaN and infinite edges before they reach cairo, where a bad coordinate can spoil the
// whole path.
bool Finite(const TRectF& r) {
  return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) && std::isfinite(r.Bottom);
}

// Opacity multiplies the colour's own alpha: $80 (128) at opacity 0.5 gives 128 / 255 * 0.5, about
// 0.25. Cairo takes unpremultiplied channels here, as TAlphaColor stores them.
void SetSourceColor(cairo_t* cr, TAlphaColor c, float opacity) {
  cairo_set_source_rgba(cr, GetR(c) / 255.0, GetG(c) / 255.0, GetB(c) / 255.0, GetA(c) / 255.0 * Clamp01(opacity));
}

void AddStops(cairo_pattern_t* p, const std::vector<TGradientPoint>& points, float opacity) {
  for (const TGradientPoint& g : points) {
    const TAlphaColor c = g.Color;
    cairo_pattern_add_color_stop_rgba(p, Clamp01(g.Offset), GetR(c) / 255.0, GetG(c) / 255.0, GetB(c) / 255.0,
                                      GetA(c) / 255.0 * Clamp01(opacity));
  }
}

}  // namespace

// The context takes its own reference to the surface, so the caller's reference stays the caller's
// to release. A scale that is zero, negative or not finite is replaced by 1, which keeps the
// divisions in ClipBounds valid.
TCanvas::TCanvas(cairo_surface_t* surface, float scale)
    : fCr(cairo_create(surface)), fScale(std::isfinite(scale) && scale > 0 ? scale : 1) {
  ApplyMatrix();
}

TCanvas::~TCanvas() { cairo_destroy(fCr); }

// Width and Height are in surface pixels, not divided by the canvas scale, unlike ClipBounds.
int TCanvas::Width() const { return cairo_image_surface_get_width(cairo_get_target(fCr)); }
int TCanvas::Height() const { return cairo_image_surface_get_height(cairo_get_target(fCr)); }

void TCanvas::ApplyMatrix() {
  const TMatrix& m = fMatrix;
  const double s = fScale;
  cairo_matrix_t cm;
  // The translation is scaled along with the axes: at scale 2, an offset of 10 units moves drawing
  // by 20 pixels.
  cairo_matrix_init(&cm, m.m11 * s, m.m12 * s, m.m21 * s, m.m22 * s, m.m31 * s, m.m32 * s);
  const double det = cm.xx * cm.yy - cm.yx * cm.xy;
  // Cairo refuses a matrix that cannot be inverted and the context then stays in an error state,
  // ignoring later drawing. Such a matrix is therefore held back: the context gets the identity,
  // and the flag makes the drawing methods skip their work until a usable matrix is set.
  fDegenerate = !std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(cm.x0) || !std::isfinite(cm.y0);
  if (fDegenerate)
    cairo_identity_matrix(fCr);
  else
    cairo_set_matrix(fCr, &cm);
}

void TCanvas::SetMatrix(const TMatrix& m) {
  fMatrix = m;
  ApplyMatrix();
}

void TCanvas::MultiplyMatrix(const TMatrix& m) { SetMatrix(m * fMatrix); }

// Depth is the state's index in fSaved and the serial tells it from a later state saved at the
// same index. Each entry pushed here is paired with one cairo_save, a balance that RestoreState
// relies on.
std::unique_ptr<TCanvasSaveState> TCanvas::SaveState() {
  auto state = std::make_unique<TCanvasSaveState>();
  state->Matrix = fMatrix;
  state->Fill = fFill;
  state->Stroke = fStroke;
  state->Font = fFont;
  state->Depth = int(fSaved.size());
  state->Serial = fNextSerial++;
  fSaved.push_back(state->Serial);
  cairo_save(fCr);
  return state;
}

// A state already dropped by restoring an outer one is ignored.
void TCanvas::RestoreState(const TCanvasSaveState& state) {
  const size_t depth = size_t(state.Depth);
  // With A saved at depth 0 and B at depth 1, restoring A pops both. Restoring B afterwards finds
  // depth 1 beyond the empty stack and does nothing; if new states have filled that index, their
  // serials differ. A state can thus be restored once.
  if (depth >= fSaved.size() || fSaved[depth] != state.Serial) return;
  // Unwinds inner states as well as this one, with one cairo_restore per entry. This is what
  // brings the old clip back, since the clip is not in the saved object.
  while (fSaved.size() > depth) {
    cairo_restore(fCr);
    fSaved.pop_back();
  }
  fFill = state.Fill;
  fStroke = state.Stroke;
  fFont = state.Font;
  // Goes through SetMatrix although cairo has restored its own matrix, because fDegenerate must be
  // worked out again for the restored one.
  SetMatrix(state.Matrix);
}

TCanvasSaveState::~TCanvasSaveState() = default;

// The clip can only shrink here; it widens again through RestoreState. The rectangle is taken
// under the current matrix, and an empty one hides everything drawn afterwards.
void TCanvas::IntersectClipRect(const TRectF& r) {
  cairo_new_path(fCr);
  if (fDegenerate || !Finite(r))
    cairo_rectangle(fCr, 0, 0, 0, 0);  // nothing of a flattened plane stays visible
  else
    cairo_rectangle(fCr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(fCr);
}

TRectF TCanvas::ClipBounds() const {
  double x1, y1, x2, y2;
  cairo_save(fCr);
  // Under the identity the extents come in device pixels, and dividing by the scale gives canvas
  // units before fMatrix: a clip 200 pixels wide at scale 2 reads as 100. The save and restore put
  // the drawing matrix back.
  cairo_identity_matrix(fCr);
  cairo_clip_extents(fCr, &x1, &y1, &x2, &y2);
  cairo_restore(fCr);
  return {float(x1 / fScale), float(y1 / fScale), float(x2 / fScale), float(y2 / fScale)};
}

void TCanvas::Clear(TAlphaColor color) {
  cairo_save(fCr);
  // The source operator replaces pixels instead of blending over them, so a transparent colour
  // really erases. The clip still limits the area.
  cairo_set_operator(fCr, CAIRO_OPERATOR_SOURCE);
  SetSourceColor(fCr, color, 1);
  cairo_paint(fCr);
  cairo_restore(fCr);
}

void TCanvas::ClearRect(const TRectF& r, TAlphaColor color) {
  if (fDegenerate || !Finite(r)) return;
  cairo_save(fCr);
  cairo_set_operator(fCr, CAIRO_OPERATOR_SOURCE);
  SetSourceColor(fCr, color, 1);
  cairo_new_path(fCr);
  cairo_rectangle(fCr, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(fCr);
  cairo_restore(fCr);
}

// Sets the cairo source and paints nothing. Bounds are those of the shape being drawn, and
// gradient positions are fractions of them.
void TCanvas::ApplyBrush(const TBrush& brush, const TRectF& bounds, float opacity) {
  const TGradient& g = brush.Gradient();
  if (brush.Kind() == TBrushKind::Solid) {
    SetSourceColor(fCr, brush.Color(), opacity);
    return;
  }
  if (brush.Kind() != TBrushKind::Gradient || g.Points.empty() || !Finite(bounds)) {
    cairo_set_source_rgba(fCr, 0, 0, 0, 0);  // None, and kinds this layer does not paint
    return;
  }
  cairo_pattern_t* p = nullptr;
  if (g.Style == TGradientStyle::Linear) {
    // With Left 10 and a width of 100, a start X of 0.5 lands at 60.
    p = cairo_pattern_create_linear(bounds.Left + g.StartPosition.X * bounds.Width(),
                                    bounds.Top + g.StartPosition.Y * bounds.Height(),
                                    bounds.Left + g.StopPosition.X * bounds.Width(),
                                    bounds.Top + g.StopPosition.Y * bounds.Height());
  } else if (bounds.Width() > 0 && bounds.Height() > 0) {
    // A unit circle in pattern space, stretched over the bounds around their centre.
    p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_matrix_t m;
    const TPointF c = bounds.CenterPoint();
    cairo_matrix_init_translate(&m, c.X, c.Y);
    cairo_matrix_scale(&m, bounds.Width() / 2, bounds.Height() / 2);
    // Cairo wants the mapping from user space to pattern space, hence the inverse. For bounds 100
    // by 50 at the origin, the user point (100, 25) maps to (1, 0), on the circle's edge. The size
    // test above keeps the matrix invertible.
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(p, &m);
  } else {
    // A radial gradient over bounds without area has no circle to stretch, so the last point's
    // colour is used alone. A horizontal or vertical line gets here, as its bounds have zero
    // height or width.
    SetSourceColor(fCr, g.Points.back().Color, opacity);
    return;
  }
  AddStops(p, g.Points, opacity);
  cairo_set_source(fCr, p);
  // The context holds its own reference to the pattern, so this drops only the one from creation.
  cairo_pattern_destroy(p);
}

void TCanvas::ApplyStroke() {
  const double t = fStroke.Thickness();
  // The width is in user units, so the matrix in force when cairo strokes scales the line too.
  cairo_set_line_width(fCr, t);
  const bool round = fStroke.Cap() == TStrokeCap::Round;
  cairo_set_line_cap(fCr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  switch (fStroke.Join()) {
    case TStrokeJoin::Miter:
      cairo_set_line_join(fCr, CAIRO_LINE_JOIN_MITER);
      break;
    case TStrokeJoin::Round:
      cairo_set_line_join(fCr, CAIRO_LINE_JOIN_ROUND);
      break;
    case TStrokeJoin::Bevel:
      cairo_set_line_join(fCr, CAIRO_LINE_JOIN_BEVEL);
      break;
  }
  std::vector<double> dashes;
  double total = 0;
  if (fStroke.Dash() != TStrokeDash::Solid) {
    for (float d : fStroke.DashArray()) {
      // A bad or negative length becomes 0 instead of being dropped, so later entries keep their
      // roles as dash or gap.
      const double v = std::isfinite(d) && d > 0 ? d * t : 0.0;
      dashes.push_back(v);
      total += v;
    }
    // A round cap adds half the thickness to each end of a dash; shortening the dash by that
    // and lengthening the gap keeps the period, so a dot pattern gives round dots.
    if (round && dashes.size() % 2 == 0) {
      // A dot pattern at thickness 4 starts as {4, 4} and becomes {0, 8}: the round caps draw a
      // dot 4 wide and the period stays 8. Patterns of odd length are left alone, because cairo
      // repeats them with dash and gap swapped, so an entry has no fixed role.
      for (size_t i = 0; i + 1 < dashes.size(); i += 2) {
        const double shorter = std::max(0.0, dashes[i] - t);
        dashes[i + 1] += dashes[i] - shorter;
        dashes[i] = shorter;
      }
    }
  }
  // cairo rejects a pattern of zeros (and keeps the error), so such a pattern draws solid.
  if (dashes.empty() || !(total > 0) || !std::isfinite(total))
    cairo_set_dash(fCr, nullptr, 0, 0);
  else
    cairo_set_dash(fCr, dashes.data(), int(dashes.size()),
                   std::isfinite(fStroke.DashOffset()) ? fStroke.DashOffset() * t : 0.0);
}

void TCanvas::FillCurrentPath(const TRectF& bounds, float opacity) {
  if (fFill.Kind() == TBrushKind::None || fDegenerate) {
    // The path is dropped even when nothing is painted, so that it cannot join the next shape.
    cairo_new_path(fCr);
    return;
  }
  ApplyBrush(fFill, bounds, opacity);
  // Figures inside figures are holes, as the platform fills paths.
  cairo_set_fill_rule(fCr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(fCr);
}

void TCanvas::StrokeCurrentPath(const TRectF& bounds, float opacity) {
  // Written as a negated comparison so that a NaN thickness is also refused.
  if (fStroke.Kind() == TBrushKind::None || !(fStroke.Thickness() > 0) || fDegenerate) {
    cairo_new_path(fCr);
    return;
  }
  ApplyStroke();
  ApplyBrush(fStroke, bounds, opacity);
  cairo_stroke(fCr);
}

// Returns false, with cairo's path empty, if any point is not finite. Checking the points before
// adding any avoids leaving half a figure behind.
bool TCanvas::SetPath(const TPathData& path) {
  cairo_new_path(fCr);
  const auto& pts = path.Points();
  for (const TPathPoint& p : pts) {
    if (!std::isfinite(p.Point.X) || !std::isfinite(p.Point.Y)) return false;
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    const TPointF p = pts[i].Point;
    switch (pts[i].Kind) {
      case TPathPointKind::MoveTo:
        cairo_move_to(fCr, p.X, p.Y);
        break;
      case TPathPointKind::LineTo:
        cairo_line_to(fCr, p.X, p.Y);
        break;
      case TPathPointKind::CurveTo:
        // A curve takes three consecutive points: two controls and the end. The extra step of 2
        // skips the two already used. If the list ends too early, a straight line to the point at
        // hand stands in.
        if (i + 2 < pts.size()) {
          cairo_curve_to(fCr, p.X, p.Y, pts[i + 1].Point.X, pts[i + 1].Point.Y, pts[i + 2].Point.X,
                         pts[i + 2].Point.Y);
          i += 2;
        } else {
          cairo_line_to(fCr, p.X, p.Y);
        }
        break;
      case TPathPointKind::Close:
        cairo_close_path(fCr);
        break;
    }
  }
  return true;
}

void TCanvas::RectPath(const TRectF& r, float xRadius, float yRadius, TCorners corners, TCornerType cornerType) {
  // Plain rectangles go straight to cairo, without building path data. Callers have already
  // checked that the rectangle is finite.
  if (xRadius <= 0 || yRadius <= 0 || corners.Empty()) {
    cairo_new_path(fCr);
    cairo_rectangle(fCr, r.Left, r.Top, r.Width(), r.Height());
    return;
  }
  TPathData path;
  path.AddRectangle(r, xRadius, yRadius, corners, cornerType);
  SetPath(path);
}

void TCanvas::FillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                       TCornerType cornerType) {
  if (!Finite(r)) return;
  RectPath(r, xRadius, yRadius, corners, cornerType);
  FillCurrentPath(r, opacity);
}

void TCanvas::DrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                       TCornerType cornerType) {
  if (!Finite(r)) return;
  RectPath(r, xRadius, yRadius, corners, cornerType);
  StrokeCurrentPath(r, opacity);
}

void TCanvas::DrawRectSides(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                            TSides sides, TCornerType cornerType) {
  if (!Finite(r)) return;
  // Sides clockwise from the top, each with the corner at its end.
  const TSide order[4] = {TSide::Top, TSide::Right, TSide::Bottom, TSide::Left};
  bool drawn[4];
  int count = 0;
  for (int i = 0; i < 4; ++i) count += (drawn[i] = sides.Contains(order[i])) ? 1 : 0;
  // With four sides the outline is a closed figure, so its last corner is joined like the others
  // instead of ending in two caps.
  if (count == 4) return DrawRect(r, xRadius, yRadius, corners, opacity, cornerType);
  if (count == 0) return;
  // Radii are held to half the side, so a radius of 20 on a width of 30 becomes 15 and opposite
  // corners cannot overlap. The inner max keeps the upper limit at 0 or more for a reversed
  // rectangle, as std::clamp needs ordered limits.
  const float x = std::clamp(xRadius, 0.0f, std::max(r.Width() / 2, 0.0f));
  const float y = std::clamp(yRadius, 0.0f, std::max(r.Height() / 2, 0.0f));
  struct Corner {
    TCorner Which;
    TPointF At, From, To;  // From lies on the side before the corner, To on the one after
  };
  // Entry i is the corner at the end of side i, so the corner where side i begins is entry (i + 3)
  // % 4.
  const Corner after[4] = {
      {TCorner::TopRight, {r.Right, r.Top}, {r.Right - x, r.Top}, {r.Right, r.Top + y}},
      {TCorner::BottomRight, {r.Right, r.Bottom}, {r.Right, r.Bottom - y}, {r.Right - x, r.Bottom}},
      {TCorner::BottomLeft, {r.Left, r.Bottom}, {r.Left + x, r.Bottom}, {r.Left, r.Bottom - y}},
      {TCorner::TopLeft, {r.Left, r.Top}, {r.Left, r.Top + y}, {r.Left + x, r.Top}},
  };
  // A corner follows the radii only where both of its sides are drawn.
  bool rounded[4];
  for (int i = 0; i < 4; ++i)
    rounded[i] = x > 0 && y > 0 && corners.Contains(after[i].Which) && drawn[i] && drawn[(i + 1) % 4];
  // Looks for a drawn side whose predecessor is not drawn, which exists because one to three sides
  // are drawn here. Starting there keeps each run of neighbours in one figure: for Top and Left it
  // picks Left (3), so Left runs on into Top and their corner is joined.
  int start = 0;
  while (!(drawn[start] && !drawn[(start + 3) % 4])) ++start;
  TPathData path;
  bool penUp = true;
  for (int n = 0; n < 4; ++n) {
    const int i = (start + n) % 4;
    if (!drawn[i]) {
      // A gap lifts the pen, so the next drawn side begins a new figure: Top and Bottom alone make
      // two separate lines.
      penUp = true;
      continue;
    }
    const Corner& before = after[(i + 3) % 4];
    if (penUp) path.MoveTo(rounded[(i + 3) % 4] ? before.To : before.At);
    penUp = false;
    path.LineTo(rounded[i] ? after[i].From : after[i].At);
    // The line stopped where the rounding begins, and the corner carries the pen to the start of
    // the next side.
    if (rounded[i]) path.AddCorner(after[i].From, after[i].At, after[i].To, cornerType);
  }
  SetPath(path);
  StrokeCurrentPath(r, opacity);
}

void TCanvas::FillEllipse(const TRectF& r, float opacity) {
  TPathData path;
  path.AddEllipse(r);
  FillPath(path, opacity);
}

void TCanvas::DrawEllipse(const TRectF& r, float opacity) {
  TPathData path;
  path.AddEllipse(r);
  DrawPath(path, opacity);
}

void TCanvas::DrawLine(TPointF a, TPointF b, float opacity) {
  // Normalised so that a line drawn leftwards or upwards still gives bounds of non-negative size
  // for a gradient brush. The line itself keeps its direction, which decides where a dash pattern
  // starts.
  const TRectF bounds = TRectF(a.X, a.Y, b.X, b.Y).Normalized();
  if (!Finite(bounds)) return;
  cairo_new_path(fCr);
  cairo_move_to(fCr, a.X, a.Y);
  cairo_line_to(fCr, b.X, b.Y);
  StrokeCurrentPath(bounds, opacity);
}

void TCanvas::FillPath(const TPathData& path, float opacity) {
  if (SetPath(path)) FillCurrentPath(path.GetBounds(), opacity);
}

void TCanvas::DrawPath(const TPathData& path, float opacity) {
  if (SetPath(path)) StrokeCurrentPath(path.GetBounds(), opacity);
}

void TCanvas::DrawBitmap(const TBitmap& bitmap, const TRectF& src, const TRectF& dst, float opacity,
                         bool highSpeed) {
  if (bitmap.IsEmpty() || fDegenerate || !Finite(src) || !Finite(dst) || src.IsEmpty() || dst.IsEmpty()) return;
  cairo_save(fCr);
  cairo_new_path(fCr);
  cairo_rectangle(fCr, dst.Left, dst.Top, dst.Width(), dst.Height());
  cairo_clip(fCr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(bitmap.Surface());
  // User space to bitmap pixels: dst's corner to src's, scaled by their ratio.
  cairo_matrix_t m;
  // Each cairo call here adds a step that applies before the earlier ones, so a point is first
  // moved by -dst, then scaled, then moved to src. With src 50 wide at 0 and dst 100 wide at 10,
  // user x 60 gives (60 - 10) * 0.5 = 25.
  cairo_matrix_init_translate(&m, src.Left, src.Top);
  cairo_matrix_scale(&m, src.Width() / dst.Width(), src.Height() / dst.Height());
  cairo_matrix_translate(&m, -dst.Left, -dst.Top);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, highSpeed ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // Edge pixels extend outwards, so a scaled image does not fade at its border.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_set_source(fCr, p);
  // Paints the whole clip, which the steps above cut down to dst, so the padded edge pixels do not
  // spill outside it.
  cairo_paint_with_alpha(fCr, Clamp01(opacity));
  cairo_pattern_destroy(p);
  cairo_restore(fCr);
}

// The bitmap's canvas is made and freed here, where the canvas is known (see FmxBitmap.h).
TCanvas& TBitmap::Canvas() {
  // Made on first use and then kept, so its matrix, clip and brushes persist between calls. At
  // scale 1, its units are the bitmap's pixels.
  if (!fCanvas) fCanvas.reset(new TCanvas(fSurface, 1.0f));
  return *fCanvas;
}

void TBitmap::TCanvasDeleter::operator()(TCanvas* canvas) const { delete canvas; }

}  // namespace fmx
