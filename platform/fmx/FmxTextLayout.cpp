#include "platform/fmx/FmxTextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/fmx/FmxGlyphRenderer.h"

namespace fmx {

// --- UTF-16 and UTF-8 offsets ---------------------------------------------------------------

TUtf8Offsets::TUtf8Offsets(const String& text) {
  fByteOf.reserve(text.size() + 1);
  fUtf8.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Char c = text[i];
    const int start = int(fUtf8.size());
    fByteOf.push_back(start);
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      fByteOf.push_back(start);  // the second unit of a pair belongs to the same character
      AppendUtf8(fUtf8, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      i += 2;
    } else {
      AppendUtf8(fUtf8, c == 0 || IsHighSurrogate(c) || IsLowSurrogate(c) ? 0xFFFD : char32_t(c));
      ++i;
    }
  }
  fByteOf.push_back(int(fUtf8.size()));
}

int TUtf8Offsets::ToByte(int index, bool roundUp) const {
  size_t i = size_t(std::clamp(index, 0, int(fByteOf.size()) - 1));
  // Inside a pair the entry repeats the one before it.
  if (roundUp && i > 0 && i + 1 < fByteOf.size() && fByteOf[i] == fByteOf[i - 1]) ++i;
  return fByteOf[i];
}

int TUtf8Offsets::ToUtf16(int byte) const {
  byte = std::clamp(byte, 0, int(fUtf8.size()));
  int i = int(std::upper_bound(fByteOf.begin(), fByteOf.end(), byte) - fByteOf.begin()) - 1;
  if (i > 0 && fByteOf[size_t(i - 1)] == fByteOf[size_t(i)]) --i;  // not inside a surrogate pair
  return i;
}

// --- Shared pango objects -------------------------------------------------------------------

namespace {

// One font map for the process, made on first use (never at static initialisation, so a test
// can point fontconfig at its own configuration first).
PangoFontMap* FontMap() {
  static PangoFontMap* map = pango_cairo_font_map_new();
  return map;
}

PangoContext* NewContext(bool rtl) {
  PangoContext* context = pango_font_map_create_context(FontMap());
  // Unhinted metrics and unrounded glyph positions: letters keep their designed spacing, and
  // text measured at one scale keeps its proportions when the canvas draws it at another. The
  // outlines are hinted lightly (vertically only), which keeps horizontal stems sharp on
  // baselines that the drawing puts on whole pixels.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_context_set_base_dir(context, rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  return context;
}

PangoContext* SharedContext(bool rtl) {
  static PangoContext* ltr = NewContext(false);
  static PangoContext* rtlContext = NewContext(true);
  return rtl ? rtlContext : ltr;
}

std::string CaseFolded(const char* utf8) {
  gchar* folded = g_utf8_casefold(utf8, -1);
  std::string s(folded);
  g_free(folded);
  return s;
}

// The installed families by case-folded name; listed once.
const std::unordered_map<std::string, std::string>& InstalledFamilies() {
  static const std::unordered_map<std::string, std::string> families = [] {
    std::unordered_map<std::string, std::string> names;
    PangoFontFamily** list = nullptr;
    int count = 0;
    pango_font_map_list_families(FontMap(), &list, &count);
    for (int i = 0; i < count; ++i) {
      const char* name = pango_font_family_get_name(list[i]);
      names.emplace(CaseFolded(name), name);
    }
    g_free(list);
    return names;
  }();
  return families;
}

std::string ResolvedFamilyUtf8(const String& family) {
  const auto& families = InstalledFamilies();
  const auto it = families.find(CaseFolded(ToUtf8(family).c_str()));
  return it != families.end() ? it->second : ToUtf8(TFont::FallbackFamily());
}

// Pango units from layout units; out-of-range and NaN values are held to what pango can take.
int ToPango(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(v, -1e6, 1e6) * PANGO_SCALE);
}

float FromPango(int v) { return float(pango_units_to_double(v)); }

PangoFontDescription* Describe(const TFont& font) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, ResolvedFamilyUtf8(font.Family()).c_str());
  const float size = std::isfinite(font.Size()) && font.Size() > 0 ? std::min(font.Size(), 10000.0f) : TFont::DefaultSize;
  // Sizes are pixels of em, not points.
  pango_font_description_set_absolute_size(d, double(size) * PANGO_SCALE);
  pango_font_description_set_weight(d, font.Style().Contains(fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, font.Style().Contains(fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

void Insert(PangoAttrList* list, PangoAttribute* a, guint start, guint end) {
  a->start_index = start;
  a->end_index = end;
  pango_attr_list_insert(list, a);
}

// Underline and strike-out are attributes in pango, not part of the font description.
void InsertDecorations(PangoAttrList* list, TFontStyles style, guint start, guint end) {
  Insert(list, pango_attr_underline_new(style.Contains(fsUnderline) ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE),
         start, end);
  Insert(list, pango_attr_strikethrough_new(style.Contains(fsStrikeOut)), start, end);
}

}  // namespace

String TTextLayout::ResolveFamily(const String& family) { return FromUtf8(ResolvedFamilyUtf8(family)); }

// --- TTextLayout ----------------------------------------------------------------------------

TTextLayout::TTextLayout() {
  fFont.OnChanged = [this](TObject*) { Invalidate(); };
}

TTextLayout::~TTextLayout() {
  if (fLayout) g_object_unref(fLayout);
}

void TTextLayout::BeginUpdate() { ++fUpdating; }

void TTextLayout::EndUpdate() {
  if (fUpdating == 0) return;
  if (--fUpdating == 0) Update();
}

void TTextLayout::Invalidate() { fDirty = true; }

void TTextLayout::Update() {
  if (!fDirty) return;
  MakeLayout();
  fDirty = false;
  ++fLayoutCount;
}

void TTextLayout::SetTopLeft(TPointF p) { fTopLeft = p; }  // moves the text without laying it out

void TTextLayout::SetMaxSize(TSizeF size) {
  if (fMaxSize == size) return;
  fMaxSize = size;
  Invalidate();
}

void TTextLayout::SetText(const String& text) {
  if (fText == text) return;
  fText = text;
  Invalidate();
}

void TTextLayout::SetWordWrap(bool wrap) {
  if (fWordWrap == wrap) return;
  fWordWrap = wrap;
  Invalidate();
}

void TTextLayout::SetHorizontalAlign(TTextAlign align) {
  if (fHorizontalAlign == align) return;
  fHorizontalAlign = align;
  Invalidate();
}

void TTextLayout::SetVerticalAlign(TTextAlign align) {
  if (fVerticalAlign == align) return;
  fVerticalAlign = align;
  Invalidate();
}

void TTextLayout::SetColor(TAlphaColor color) { fColor = color; }  // drawing only

void TTextLayout::SetOpacity(float opacity) {
  if (fOpacity == opacity) return;
  fOpacity = opacity;
  if (!fAttributes.empty()) Invalidate();  // attribute colours carry the opacity
}

void TTextLayout::SetTrimming(TTextTrimming trimming) {
  if (fTrimming == trimming) return;
  fTrimming = trimming;
  Invalidate();
}

void TTextLayout::SetRightToLeft(bool rtl) {
  if (fRightToLeft == rtl) return;
  fRightToLeft = rtl;
  Invalidate();
}

void TTextLayout::AddAttribute(TTextRange range, const TTextAttribute& attribute) {
  fAttributes.emplace_back(range, attribute);
  Invalidate();
}

void TTextLayout::ClearAttributes() {
  if (fAttributes.empty()) return;
  fAttributes.clear();
  Invalidate();
}

void TTextLayout::MakeLayout() {
  if (fLayout && fLayoutRtl != fRightToLeft) {
    g_object_unref(fLayout);
    fLayout = nullptr;
  }
  if (!fLayout) {
    fLayout = pango_layout_new(SharedContext(fRightToLeft));
    fLayoutRtl = fRightToLeft;
    // The reading order is the layout's setting, not guessed from the text.
    pango_layout_set_auto_dir(fLayout, FALSE);
  }
  fOffsets = TUtf8Offsets(fText);
  const std::string& utf8 = fOffsets.Utf8();
  pango_layout_set_text(fLayout, utf8.data(), int(utf8.size()));

  PangoFontDescription* desc = Describe(fFont);
  pango_layout_set_font_description(fLayout, desc);
  pango_font_description_free(desc);

  PangoAttrList* attrs = pango_attr_list_new();
  InsertDecorations(attrs, fFont.Style(), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
  const float opacity = std::isnan(fOpacity) ? 0.0f : std::clamp(fOpacity, 0.0f, 1.0f);
  for (const auto& [range, attribute] : fAttributes) {
    const guint start = guint(fOffsets.ToByte(range.Pos));
    const guint end = guint(fOffsets.ToByte(range.Pos + std::max(range.Length, 0), true));
    if (start >= end) continue;
    PangoFontDescription* d = Describe(attribute.Font);
    Insert(attrs, pango_attr_font_desc_new(d), start, end);
    pango_font_description_free(d);
    InsertDecorations(attrs, attribute.Font.Style(), start, end);
    const TAlphaColor c = attribute.Color;
    Insert(attrs, pango_attr_foreground_new(guint16(GetR(c) * 257), guint16(GetG(c) * 257), guint16(GetB(c) * 257)),
           start, end);
    // Pango reads an alpha of 0 as "not set", so fully transparent is the smallest step instead.
    const int alpha = std::max(1, int(GetA(c) * 257 * opacity));
    Insert(attrs, pango_attr_foreground_alpha_new(guint16(alpha)), start, end);
  }
  pango_layout_set_attributes(fLayout, attrs);
  pango_attr_list_unref(attrs);

  const bool limitWidth = fWordWrap || fTrimming != TTextTrimming::None;
  pango_layout_set_width(fLayout, limitWidth ? std::max(ToPango(fMaxSize.cx), 0) : -1);
  pango_layout_set_wrap(fLayout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(fLayout, fTrimming != TTextTrimming::None ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  // Wrapped and trimmed text keeps the lines that fit the height, the last one ellipsized;
  // unwrapped trimmed text ellipsizes each paragraph on its own line.
  pango_layout_set_height(fLayout, fWordWrap && fTrimming != TTextTrimming::None ? std::max(ToPango(fMaxSize.cy), 0)
                                                                                 : -1);
  const TTextAlign leading = fRightToLeft ? TTextAlign::Trailing : TTextAlign::Leading;
  PangoAlignment align = PANGO_ALIGN_CENTER;
  if (fHorizontalAlign != TTextAlign::Center)
    align = fHorizontalAlign == leading ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(fLayout, align);

  PangoRectangle logical;
  pango_layout_get_extents(fLayout, nullptr, &logical);
  fLogical = TRectF(FromPango(logical.x), FromPango(logical.y), FromPango(logical.x + logical.width),
                    FromPango(logical.y + logical.height));

  // Pango aligns lines inside a set width itself; otherwise the block is placed in the box here.
  auto place = [](TTextAlign a, float box, float size) {
    return a == TTextAlign::Leading ? 0.0f : a == TTextAlign::Center ? (box - size) / 2 : box - size;
  };
  float left = 0;
  if (!limitWidth) {
    TTextAlign a = fHorizontalAlign;
    if (fRightToLeft && a != TTextAlign::Center) a = a == TTextAlign::Leading ? TTextAlign::Trailing : TTextAlign::Leading;
    left = place(a, fMaxSize.cx, fLogical.Width()) - fLogical.Left;
  }
  fOffset = TPointF(left, place(fVerticalAlign, fMaxSize.cy, fLogical.Height()) - fLogical.Top);
}

TPointF TTextLayout::Origin() const { return fTopLeft + fOffset; }

TRectF TTextLayout::TextRect() {
  Update();
  TRectF r = fLogical;
  const TPointF o = Origin();
  r.Offset(o.X, o.Y);
  return r;
}

void TTextLayout::RenderLayout(TCanvas& canvas) {
  Update();
  // A flattened matrix shows nothing (the canvas cannot hold it in cairo).
  const float det = canvas.Matrix().Determinant() * canvas.Scale() * canvas.Scale();
  if (fText.empty() || !(std::fabs(det) >= 1e-12f)) return;
  cairo_t* cr = canvas.Cairo();
  const TPointF o = Origin();
  if (!std::isfinite(o.X) || !std::isfinite(o.Y)) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, o.X, o.Y);
  const float opacity = std::isnan(fOpacity) ? 0.0f : std::clamp(fOpacity, 0.0f, 1.0f);
  cairo_set_source_rgba(cr, GetR(fColor) / 255.0, GetG(fColor) / 255.0, GetB(fColor) / 255.0,
                        GetA(fColor) / 255.0 * opacity);
  ShowLayoutGlyphs(cr, fLayout);
  cairo_restore(cr);
}

int TTextLayout::PositionAtPoint(TPointF p) {
  Update();
  if (fText.empty()) return 0;
  const TPointF o = Origin();
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(fLayout, ToPango(double(p.X) - o.X), ToPango(double(p.Y) - o.Y), &index, &trailing);
  // `trailing` counts the characters of the grapheme when the point is on its trailing half.
  const std::string& utf8 = fOffsets.Utf8();
  const char* at = utf8.data() + std::clamp(index, 0, int(utf8.size()));
  for (int k = 0; k < trailing && at < utf8.data() + utf8.size(); ++k) at = g_utf8_next_char(at);
  return fOffsets.ToUtf16(int(at - utf8.data()));
}

std::vector<TRectF> TTextLayout::RegionForRange(TTextRange range) {
  Update();
  const int length = int(fText.size());
  const int pos = std::clamp(range.Pos, 0, length);
  const int end = std::clamp(range.Pos + std::max(range.Length, 0), pos, length);
  const TPointF o = Origin();
  std::vector<TRectF> region;
  if (pos == end) {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(fLayout, fOffsets.ToByte(pos), &strong, nullptr);
    const float x = o.X + FromPango(strong.x), y = o.Y + FromPango(strong.y);
    region.emplace_back(x, y, x, y + FromPango(strong.height));
    return region;
  }
  const int startByte = fOffsets.ToByte(pos), endByte = fOffsets.ToByte(end, true);
  PangoLayoutIter* it = pango_layout_get_iter(fLayout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    const int s = std::max(startByte, line->start_index);
    const int e = std::min(endByte, line->start_index + line->length);
    if (s >= e) continue;
    int* ranges = nullptr;
    int n = 0;
    pango_layout_line_get_x_ranges(line, s, e, &ranges, &n);
    if (n > 0) {
      int x0 = ranges[0], x1 = ranges[1];
      for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, ranges[2 * i]);
        x1 = std::max(x1, ranges[2 * i + 1]);
      }
      int y0 = 0, y1 = 0;
      pango_layout_iter_get_line_yrange(it, &y0, &y1);
      region.emplace_back(o.X + FromPango(x0), o.Y + FromPango(y0), o.X + FromPango(x1), o.Y + FromPango(y1));
    }
    g_free(ranges);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return region;
}

}  // namespace fmx
