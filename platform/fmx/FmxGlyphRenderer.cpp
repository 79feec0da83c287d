#include "platform/fmx/FmxGlyphRenderer.h"

#include <cairo.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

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

double FromPango(int v) { return double(v) / PANGO_SCALE; }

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

void DrawGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
  if (!font || !glyphs || glyphs->num_glyphs == 0) return;
  cairo_t* cr = CairoOf(renderer);
  const double left = FromPango(x);
  const double baseline = OnDeviceRow(cr, left, FromPango(y));
  cairo_save(cr);
  SetPartColor(renderer, PANGO_RENDER_PART_FOREGROUND);
  cairo_new_path(cr);
  cairo_move_to(cr, left, baseline);
  if (HasColorGlyphs(font)) {
    pango_cairo_show_glyph_string(cr, font, glyphs);
  } else {
    pango_cairo_glyph_string_path(cr, font, glyphs);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Underlines and strike-outs: their edges on whole device rows, at least one row thick, so a
// thin line stays one sharp row.
void DrawRectangle(PangoRenderer* renderer, PangoRenderPart part, int x, int y, int width, int height) {
  cairo_t* cr = CairoOf(renderer);
  const double left = FromPango(x), right = FromPango(x + width);
  double top = FromPango(y), bottom = FromPango(y + height);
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
