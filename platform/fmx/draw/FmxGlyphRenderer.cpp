#include "platform/fmx/draw/FmxGlyphRenderer.h"

#include <cairo.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace fmx {

namespace {

// A pango renderer (the class pango documents for drawing layouts on surfaces of one's own) that
// fills glyph outlines on a cairo context.
struct TGlyphRenderer {
  PangoRenderer Parent;
  cairo_t* Cr;
};

struct TGlyphRendererClass {
  PangoRendererClass Parent;
};

cairo_t* CairoOf(PangoRenderer* renderer) { return reinterpret_cast<TGlyphRenderer*>(renderer)->Cr; }

// Glyphs are placed at unrounded positions, so the glyph renderer keeps pango units in double.
double PixelsFromPango(int v) { return double(v) / PANGO_SCALE; }

// The part's colour as pango's own cairo renderer takes it: the attribute's colour and alpha
// where the layout sets them, the current source's otherwise.
void SetPartColor(PangoRenderer* renderer, PangoRenderPart part) {
  const PangoColor* color = pango_renderer_get_color(renderer, part);
  const guint16 alpha = pango_renderer_get_alpha(renderer, part);
  if (!color && !alpha) return;
  cairo_t* cr = CairoOf(renderer);
  double r = 0, g = 0, b = 0, a = 1;
  if (color) {
    r = color->red / 65535.0;
    g = color->green / 65535.0;
    b = color->blue / 65535.0;
  } else if (cairo_pattern_t* source = cairo_get_source(cr);
             cairo_pattern_get_type(source) == CAIRO_PATTERN_TYPE_SOLID) {
    cairo_pattern_get_rgba(source, &r, &g, &b, &a);
  }
  if (alpha) a = alpha / 65535.0;
  cairo_set_source_rgba(cr, r, g, b, a);
}

// Whether the context draws without rotation or skew, so that whole device rows are user rows.
bool Upright(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xy == 0 && m.yx == 0 && m.yy != 0;
}

// `y` (user units, at `x`) moved onto the nearest whole device row, or `y` itself when the
// context is not upright.
double OnDeviceRow(cairo_t* cr, double x, double y) {
  if (!Upright(cr)) return y;
  cairo_user_to_device(cr, &x, &y);
  y = std::round(y);
  cairo_device_to_user(cr, &x, &y);
  return y;
}

bool HasColorGlyphs(PangoFont* font) {
  hb_font_t* hb = pango_font_get_hb_font(font);
  if (!hb) return false;
  hb_face_t* face = hb_font_get_face(hb);
  return hb_ot_color_has_png(face) || hb_ot_color_has_layers(face) || hb_ot_color_has_svg(face);
}

// The part of `glyphs` whose ink may show in the clip, and where it starts: filling outlines
// costs by the glyph, and a long line shows only a few of its glyphs.
PangoGlyphString VisibleGlyphs(cairo_t* cr, PangoFont* font, const PangoGlyphString& glyphs, double& left,
                               double baseline) {
  PangoGlyphString visible = glyphs;
  visible.num_glyphs = 0;
  // Ink reaches past a glyph's advance and the baseline by less than the font's height.
  cairo_font_extents_t extents{};
  cairo_scaled_font_extents(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)), &extents);
  const double reach = std::max(extents.height, 1.0);
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  if (baseline - reach > clipBottom || baseline + reach < clipTop) return visible;
  double x = left;
  int first = -1, last = -1;
  for (int i = 0; i < glyphs.num_glyphs; ++i) {
    const double width = PixelsFromPango(glyphs.glyphs[i].geometry.width);
    if (x + width + reach >= clipLeft && x - reach <= clipRight) {
      if (first < 0) {
        first = i;
        left = x;
      }
      last = i;
    }
    x += width;
  }
  if (first < 0) return visible;
  visible.glyphs = glyphs.glyphs + first;
  visible.log_clusters = glyphs.log_clusters + first;
  visible.num_glyphs = last - first + 1;
  return visible;
}

// --- Glyph masks ---
// Filling an outline costs far more than painting through a small mask, so each glyph is filled
// once per font, scale and quarter-pixel phase into an A8 mask, which later draws paint through.
// A quarter pixel keeps every glyph within an eighth of a pixel of its place.
constexpr int kPhases = 4;
constexpr size_t kMostMasks = 4096;  // then the cache starts again

struct TMaskKey {
  PangoFont* Font;
  PangoGlyph Glyph;
  double ScaleX, ScaleY;
  int Phase;
  bool operator==(const TMaskKey&) const = default;
};

struct TMaskKeyHash {
  size_t operator()(const TMaskKey& k) const {
    size_t h = std::hash<const void*>()(k.Font);
    for (const size_t v : {std::hash<unsigned>()(k.Glyph), std::hash<double>()(k.ScaleX),
                           std::hash<double>()(k.ScaleY), std::hash<int>()(k.Phase)})
      h = h * 31 + v;
    return h;
  }
};

// A glyph's mask and where its top-left pixel lies from the glyph's origin pixel; no surface for
// a glyph without ink.
struct TMask {
  cairo_surface_t* Surface = nullptr;
  int Left = 0, Top = 0;
};

class TMaskCache {
 public:
  const TMask& Get(PangoFont* font, PangoGlyph glyph, double scaleX, double scaleY, int phase) {
    const TMaskKey key{font, glyph, scaleX, scaleY, phase};
    if (const auto it = fMasks.find(key); it != fMasks.end()) return it->second;
    if (fMasks.size() >= kMostMasks) Clear();
    // The font stays alive while masks made from it are kept, so its address names only it.
    if (fFonts.insert(font).second) g_object_ref(font);
    return fMasks.emplace(key, Make(font, glyph, scaleX, scaleY, phase)).first->second;
  }

 private:
  static TMask Make(PangoFont* font, PangoGlyph glyph, double scaleX, double scaleY, int phase) {
    PangoRectangle ink{};
    pango_font_get_glyph_extents(font, glyph, &ink, nullptr);
    if (ink.width <= 0 || ink.height <= 0) return {};
    // The ink in device pixels from the origin pixel, with room for hinting's small moves.
    const double shift = double(phase) / kPhases;
    const int left = int(std::floor(PixelsFromPango(ink.x) * scaleX + shift)) - 2;
    const int top = int(std::floor(PixelsFromPango(ink.y) * scaleY)) - 2;
    const int right = int(std::ceil(PixelsFromPango(ink.x + ink.width) * scaleX + shift)) + 2;
    const int bottom = int(std::ceil(PixelsFromPango(ink.y + ink.height) * scaleY)) + 2;
    TMask mask{cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top), left, top};
    cairo_t* cr = cairo_create(mask.Surface);
    cairo_matrix_t m;
    cairo_matrix_init(&m, scaleX, 0, 0, scaleY, shift - left, -top);
    cairo_set_matrix(cr, &m);
    PangoGlyphInfo info{};
    info.glyph = glyph;
    int cluster = 0;
    PangoGlyphString one{};
    one.num_glyphs = 1;
    one.glyphs = &info;
    one.log_clusters = &cluster;
    cairo_move_to(cr, 0, 0);
    pango_cairo_glyph_string_path(cr, font, &one);
    cairo_fill(cr);
    cairo_destroy(cr);
    return mask;
  }

  void Clear() {
    for (auto& [key, mask] : fMasks)
      if (mask.Surface) cairo_surface_destroy(mask.Surface);
    fMasks.clear();
    for (PangoFont* font : fFonts) g_object_unref(font);
    fFonts.clear();
  }

  std::unordered_map<TMaskKey, TMask, TMaskKeyHash> fMasks;
  std::unordered_set<PangoFont*> fFonts;
};

TMaskCache& Masks() {
  // Kept for the process, like the font map the fonts come from.
  static TMaskCache* cache = new TMaskCache;
  return *cache;
}

// Draws `glyphs` from (left, baseline) through their masks; false (nothing drawn) when the
// context is rotated, skewed or mirrored, where masks made for an upright scale do not fit.
bool ShowThroughMasks(cairo_t* cr, PangoFont* font, const PangoGlyphString& glyphs, double left, double baseline) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  cairo_identity_matrix(cr);
  double x = left;
  for (int i = 0; i < glyphs.num_glyphs; ++i) {
    const PangoGlyphInfo& g = glyphs.glyphs[i];
    const double origin = x;
    x += PixelsFromPango(g.geometry.width);
    if (g.glyph == PANGO_GLYPH_EMPTY) continue;
    if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
      // A box with the character's code: pango draws it as lines, not as a glyph of the font.
      PangoGlyphString one = glyphs;
      one.num_glyphs = 1;
      one.glyphs = glyphs.glyphs + i;
      one.log_clusters = glyphs.log_clusters + i;
      cairo_set_matrix(cr, &m);
      cairo_new_path(cr);
      cairo_move_to(cr, origin, baseline);
      pango_cairo_glyph_string_path(cr, font, &one);
      cairo_fill(cr);
      cairo_identity_matrix(cr);
      continue;
    }
    const double dx = m.xx * (origin + PixelsFromPango(g.geometry.x_offset)) + m.x0;
    const double dy = m.yy * (baseline + PixelsFromPango(g.geometry.y_offset)) + m.y0;
    int px = int(std::floor(dx));
    int phase = int(std::lround((dx - px) * kPhases));
    if (phase == kPhases) {
      ++px;
      phase = 0;
    }
    const TMask& mask = Masks().Get(font, g.glyph, m.xx, m.yy, phase);
    if (mask.Surface) cairo_mask_surface(cr, mask.Surface, px + mask.Left, int(std::lround(dy)) + mask.Top);
  }
  cairo_set_matrix(cr, &m);
  return true;
}

void DrawGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
  if (!font || !glyphs || glyphs->num_glyphs == 0) return;
  cairo_t* cr = CairoOf(renderer);
  double left = PixelsFromPango(x);
  const double baseline = OnDeviceRow(cr, left, PixelsFromPango(y));
  PangoGlyphString visible = VisibleGlyphs(cr, font, *glyphs, left, baseline);
  if (visible.num_glyphs == 0) return;
  cairo_save(cr);
  SetPartColor(renderer, PANGO_RENDER_PART_FOREGROUND);
  cairo_new_path(cr);
  cairo_move_to(cr, left, baseline);
  if (HasColorGlyphs(font)) {
    pango_cairo_show_glyph_string(cr, font, &visible);
  } else if (!ShowThroughMasks(cr, font, visible, left, baseline)) {
    pango_cairo_glyph_string_path(cr, font, &visible);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Underlines and strike-outs: their edges on whole device rows, at least one row thick, so a
// thin line stays one sharp row.
void DrawRectangle(PangoRenderer* renderer, PangoRenderPart part, int x, int y, int width, int height) {
  cairo_t* cr = CairoOf(renderer);
  const double left = PixelsFromPango(x), right = PixelsFromPango(x + width);
  double top = PixelsFromPango(y), bottom = PixelsFromPango(y + height);
  if (Upright(cr)) {
    double dx = left, dTop = top, dBottom = bottom;
    cairo_user_to_device(cr, &dx, &dTop);
    dx = left;
    cairo_user_to_device(cr, &dx, &dBottom);
    if (dBottom < dTop) std::swap(dTop, dBottom);
    dTop = std::round(dTop);
    dBottom = std::max(dTop + 1, std::round(dBottom));
    dx = left;
    cairo_device_to_user(cr, &dx, &dTop);
    dx = left;
    cairo_device_to_user(cr, &dx, &dBottom);
    top = std::min(dTop, dBottom);
    bottom = std::max(dTop, dBottom);
  }
  cairo_save(cr);
  SetPartColor(renderer, part);
  cairo_new_path(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Used by the default error underline; the coordinates are user units already.
void DrawTrapezoid(PangoRenderer* renderer, PangoRenderPart part, double y1, double x11, double x21, double y2,
                   double x12, double x22) {
  cairo_t* cr = CairoOf(renderer);
  cairo_save(cr);
  SetPartColor(renderer, part);
  cairo_new_path(cr);
  cairo_move_to(cr, x11, y1);
  cairo_line_to(cr, x21, y1);
  cairo_line_to(cr, x22, y2);
  cairo_line_to(cr, x12, y2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void ClassInit(gpointer klass, gpointer /*data*/) {
  auto* c = static_cast<PangoRendererClass*>(klass);
  c->draw_glyphs = DrawGlyphs;
  c->draw_rectangle = DrawRectangle;
  c->draw_trapezoid = DrawTrapezoid;
}

TGlyphRenderer& Renderer() {
  // Made once and kept for the process, like pango's own default renderer.
  static TGlyphRenderer* renderer = [] {
    const GType type = g_type_register_static_simple(PANGO_TYPE_RENDERER, "LumetrixGlyphRenderer",
                                                     sizeof(TGlyphRendererClass), ClassInit, sizeof(TGlyphRenderer),
                                                     nullptr, GTypeFlags(0));
    return static_cast<TGlyphRenderer*>(g_object_new(type, nullptr));
  }();
  return *renderer;
}

}  // namespace

void ShowLayoutGlyphs(cairo_t* cr, PangoLayout* layout) {
  double x = 0, y = 0;
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x, &y);
  TGlyphRenderer& renderer = Renderer();
  cairo_save(cr);
  cairo_translate(cr, x, y);
  renderer.Cr = cr;
  pango_renderer_draw_layout(&renderer.Parent, layout, 0, 0);
  renderer.Cr = nullptr;
  cairo_restore(cr);
  cairo_new_path(cr);
}

}  // namespace fmx
