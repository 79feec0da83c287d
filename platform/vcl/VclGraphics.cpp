#include "platform/vcl/VclGraphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/rtl/SysExceptions.h"

namespace vcl {

namespace {

// The layout's logical rectangle in whole pixels; the layout is released.
PangoRectangle TakeLogicalExtent(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical;
}

// The Windows 10 defaults, by COLOR_* index, as $00BBGGRR.
constexpr TColor kVclSysColors[] = {
    0xC8C8C8,  //  0 COLOR_SCROLLBAR
    0x000000,  //  1 COLOR_BACKGROUND
    0xD1B499,  //  2 COLOR_ACTIVECAPTION
    0xDBCDBF,  //  3 COLOR_INACTIVECAPTION
    0xF0F0F0,  //  4 COLOR_MENU
    0xFFFFFF,  //  5 COLOR_WINDOW
    0x646464,  //  6 COLOR_WINDOWFRAME
    0x000000,  //  7 COLOR_MENUTEXT
    0x000000,  //  8 COLOR_WINDOWTEXT
    0x000000,  //  9 COLOR_CAPTIONTEXT
    0xB4B4B4,  // 10 COLOR_ACTIVEBORDER
    0xFCF7F4,  // 11 COLOR_INACTIVEBORDER
    0xABABAB,  // 12 COLOR_APPWORKSPACE
    0xD77800,  // 13 COLOR_HIGHLIGHT
    0xFFFFFF,  // 14 COLOR_HIGHLIGHTTEXT
    0xF0F0F0,  // 15 COLOR_BTNFACE
    0xA0A0A0,  // 16 COLOR_BTNSHADOW
    0x6D6D6D,  // 17 COLOR_GRAYTEXT
    0x000000,  // 18 COLOR_BTNTEXT
    0x000000,  // 19 COLOR_INACTIVECAPTIONTEXT
    0xFFFFFF,  // 20 COLOR_BTNHIGHLIGHT
    0x696969,  // 21 COLOR_3DDKSHADOW
    0xE3E3E3,  // 22 COLOR_3DLIGHT
    0x000000,  // 23 COLOR_INFOTEXT
    0xE1FFFF,  // 24 COLOR_INFOBK
    0x000000,  // 25 (unused)
    0xCC6600,  // 26 COLOR_HOTLIGHT
    0xEAD1B9,  // 27 COLOR_GRADIENTACTIVECAPTION
    0xF2E4D7,  // 28 COLOR_GRADIENTINACTIVECAPTION
    0xD77800,  // 29 COLOR_MENUHILIGHT
    0xF0F0F0,  // 30 COLOR_MENUBAR
};

// cairo keeps coordinates in 24.8 fixed point; boxes are cut to this range before they reach it.
constexpr double kVclCoordLimit = 1 << 22;

constexpr int kVclDefaultFontHeight = -12;

PangoContext* VclTextContext() {
  // One font map and context for every canvas: fontconfig's font list is read once, and shared
  // font options keep text metrics the same on every surface.
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps it
    cairo_font_options_t* options = cairo_font_options_create();
    // Whole-pixel advances: text widths are integers, as GDI's are.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    return c;
  }();
  return context;
}

PangoFontDescription* VclFontDescription(const TFont& font) {
  PangoFontDescription* d = pango_font_description_new();
  if (!font.Name.empty()) pango_font_description_set_family(d, ToUtf8(font.Name).c_str());
  pango_font_description_set_weight(d, font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  int height = font.Height == 0 ? kVclDefaultFontHeight : font.Height;
  double em = std::abs(double(height));
  pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
  if (height > 0) {
    // A cell height: the em that gives this ascent + descent, scaled from the metrics at `em`.
    PangoFontMetrics* m = pango_context_get_metrics(VclTextContext(), d, nullptr);
    int cell = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
    pango_font_metrics_unref(m);
    if (cell > 0) pango_font_description_set_absolute_size(d, em * em / (double(cell) / PANGO_SCALE) * PANGO_SCALE);
  }
  return d;
}

}  // namespace

TColor GetSysColor(int index) {
  if (index < 0 || index >= int(std::size(kVclSysColors))) return 0;
  return kVclSysColors[index];
}

TColor ColorToRGB(TColor color) { return (color & 0x80000000u) ? GetSysColor(int(color & 0xFF)) : color; }

TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }

// --- TCanvas -----------------------------------------------------------------------------------

TCanvas::~TCanvas() = default;

bool TCanvas::Begin(TClipBox& clip) {
  if (!fTarget) return false;
  cairo_save(fTarget);
  cairo_translate(fTarget, fOrigin.X, fOrigin.Y);
  cairo_set_antialias(fTarget, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(fTarget, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(fTarget);
  double x1, y1, x2, y2;
  cairo_clip_extents(fTarget, &x1, &y1, &x2, &y2);
  auto cut = [](double v) { return int(std::clamp(v, -kVclCoordLimit, kVclCoordLimit)); };
  clip = {cut(std::floor(x1)), cut(std::floor(y1)), cut(std::ceil(x2)), cut(std::ceil(y2))};
  if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) {
    cairo_restore(fTarget);
    return false;
  }
  return true;
}

void TCanvas::End() { cairo_restore(fTarget); }

void TCanvas::AddBox(const TClipBox& clip, long long l, long long t, long long r, long long b) {
  l = std::max<long long>(l, clip.Left);
  t = std::max<long long>(t, clip.Top);
  r = std::min<long long>(r, clip.Right);
  b = std::min<long long>(b, clip.Bottom);
  if (l < r && t < b) cairo_rectangle(fTarget, double(l), double(t), double(r - l), double(b - t));
}

void TCanvas::FillPath(TColor color) {
  if (color == clNone) {
    cairo_new_path(fTarget);
    return;
  }
  TColor rgb = ColorToRGB(color);
  cairo_set_source_rgb(fTarget, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
  cairo_fill(fTarget);
}

void TCanvas::FillRect(const TRect& r) {
  TClipBox clip;
  if (!Begin(clip)) return;
  AddBox(clip, r.Left, r.Top, r.Right, r.Bottom);
  FillPath(Brush.Color);
  End();
}

void TCanvas::FrameRect(const TRect& r) {
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  TClipBox clip;
  if (!Begin(clip)) return;
  AddBox(clip, r.Left, r.Top, r.Right, r.Top + 1LL);
  AddBox(clip, r.Left, r.Bottom - 1LL, r.Right, r.Bottom);
  AddBox(clip, r.Left, r.Top, r.Left + 1LL, r.Bottom);
  AddBox(clip, r.Right - 1LL, r.Top, r.Right, r.Bottom);
  FillPath(Brush.Color);
  End();
}

void TCanvas::MoveTo(int x, int y) { fPenPos = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint from = fPenPos;
  fPenPos = {x, y};
  if (from == fPenPos) return;
  TClipBox clip;
  if (!Begin(clip)) return;
  // Each pixel p of the thin line becomes the square [p - before, p + after) on both axes.
  const long long width = std::max(Pen.Width, 1);
  const long long before = (width - 1) / 2, after = width - before;
  const long long x0 = from.X, y0 = from.Y, dx = x - x0, dy = y - y0;
  if (dx == 0 || dy == 0) {
    // The pixels from the start up to, not including, the end: [lo, hi] on the moving axis.
    auto span = [](long long a, long long d, long long& lo, long long& hi) {
      lo = d > 0 ? a : a + d + 1;
      hi = d > 0 ? a + d - 1 : a;
      if (d == 0) lo = hi = a;
    };
    long long xl, xh, yl, yh;
    span(x0, dx, xl, xh);
    span(y0, dy, yl, yh);
    AddBox(clip, xl - before, yl - before, xh + after, yh + after);
  } else {
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const long long major = xMajor ? std::abs(dx) : std::abs(dy), minor = xMajor ? std::abs(dy) : std::abs(dx);
    const long long majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1, minorStep = (xMajor ? dy : dx) > 0 ? 1 : -1;
    const long long majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    // Only the steps whose square can touch the clip box along the major axis are visited, so a
    // line reaching far outside costs no more than one across the surface.
    const long long clipLo = (xMajor ? clip.Left : clip.Top) - after + 1;
    const long long clipHi = (xMajor ? clip.Right : clip.Bottom) + before - 1;
    long long first = majorStep > 0 ? clipLo - majorStart : majorStart - clipHi;
    long long last = majorStep > 0 ? clipHi - majorStart : majorStart - clipLo;
    first = std::max(first, 0LL);
    last = std::min(last, major - 1);
    for (long long i = first; i <= last; ++i) {
      // The minor offset nearest i * minor / major; a half goes away from the start.
      // 128 bits: over the whole int range the product needs 65.
      const long long m = static_cast<long long>((__int128{2} * i * minor + major) / (2 * major));
      const long long a = majorStart + majorStep * i, b = minorStart + minorStep * m;
      const long long px = xMajor ? a : b, py = xMajor ? b : a;
      AddBox(clip, px - before, py - before, px + after, py + after);
    }
  }
  FillPath(Pen.Color);
  End();
}

void TCanvas::Polyline(std::initializer_list<TPoint> points) {
  if (points.size() == 0) return;
  MoveTo(points.begin()->X, points.begin()->Y);
  for (auto p = points.begin() + 1; p != points.end(); ++p) LineTo(p->X, p->Y);
}

PangoLayout* TCanvas::MakeLayout(const String& text) {
  PangoLayout* layout = pango_layout_new(VclTextContext());
  PangoFontDescription* d = VclFontDescription(Font);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  std::string utf8 = ToUtf8(text);
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  return layout;
}

int TCanvas::TextWidth(const String& text) { return TakeLogicalExtent(MakeLayout(text)).width; }

int TCanvas::TextHeight(const String& text) { return TakeLogicalExtent(MakeLayout(text)).height; }

void TCanvas::DrawText(const TRect* clipRect, int x, int y, const String& text) {
  TClipBox clip;
  if (!Begin(clip)) return;
  PangoLayout* layout = MakeLayout(text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  if (clipRect) {
    AddBox(clip, clipRect->Left, clipRect->Top, clipRect->Right, clipRect->Bottom);
    cairo_clip(fTarget);  // an empty path clips everything away
  }
  if (Brush.Style == bsSolid) {
    if (clipRect) {
      AddBox(clip, clipRect->Left, clipRect->Top, clipRect->Right, clipRect->Bottom);
    } else {
      AddBox(clip, x, y, x + (long long)logical.width, y + (long long)logical.height);
    }
    FillPath(Brush.Color);
  }
  if (Font.Color != clNone) {
    TColor rgb = ColorToRGB(Font.Color);
    cairo_set_source_rgb(fTarget, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0);
    cairo_move_to(fTarget, std::clamp<double>(x, -kVclCoordLimit, kVclCoordLimit),
                  std::clamp<double>(y, -kVclCoordLimit, kVclCoordLimit));
    pango_cairo_show_layout(fTarget, layout);
  }
  g_object_unref(layout);
  End();
}

void TCanvas::TextOut(int x, int y, const String& text) { DrawText(nullptr, x, y, text); }

void TCanvas::TextRect(const TRect& clip, int x, int y, const String& text) { DrawText(&clip, x, y, text); }

// --- TBitmapCanvas -----------------------------------------------------------------------------

TBitmapCanvas::TBitmapCanvas(int width, int height)
    : fWidth(std::max(width, 0)),
      fHeight(std::max(height, 0)),
      fSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, fWidth, fHeight)),
      fCairo(cairo_create(fSurface)) {
  cairo_set_source_rgb(fCairo, 1, 1, 1);
  cairo_paint(fCairo);
  SetTarget(fCairo, {});
}

TBitmapCanvas::~TBitmapCanvas() {
  cairo_destroy(fCairo);
  cairo_surface_destroy(fSurface);
}

TColor TBitmapCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) {
    throw EArgumentOutOfRangeException(u"Pixel (" + FromUtf8(std::to_string(x)) + u", " + FromUtf8(std::to_string(y)) +
                                       u") lies outside the image");
  }
  cairo_surface_flush(fSurface);
  const unsigned char* row = cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

}  // namespace vcl
