#include "platform/fmx/draw/FmxTextLayout.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/fmx/draw/FmxGlyphRenderer.h"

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

// The font preparation started, if any (see TTextLayout::FontPreparation); its own thread goes
// on into the font map while the others wait for it.
std::shared_future<void>& Preparation() {
  static std::shared_future<void> preparation;
  return preparation;
}
thread_local bool tPreparingFonts = false;

void AwaitFontPreparation() {
  if (tPreparingFonts) return;
  if (const std::shared_future<void>& preparation = Preparation(); preparation.valid()) preparation.wait();
}

// One font map for the process, made on first use (never at static initialisation, so a test
// can point fontconfig at its own configuration first).
PangoFontMap* FontMap() {
  AwaitFontPreparation();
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
  AwaitFontPreparation();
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
  if (it != families.end()) return it->second;
  if (const String standIn = TFont::StandInFamily(family); !standIn.empty()) {
    const auto near = families.find(CaseFolded(ToUtf8(standIn).c_str()));
    if (near != families.end()) return near->second;
  }
  if (TFont::IsMonospaceFamilyName(family)) {
    const auto mono = families.find(CaseFolded(ToUtf8(TFont::MonospaceFallbackFamily()).c_str()));
    if (mono != families.end()) return mono->second;
  }
  return ToUtf8(TFont::FallbackFamily());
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

// The UTF-16 index nearest (x, y) (pango units) in `layout`, whose text `offsets` converted.
int IndexAt(PangoLayout* layout, const TUtf8Offsets& offsets, int x, int y) {
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout, x, y, &index, &trailing);
  // `trailing` counts the characters of the grapheme when the point is on its trailing half.
  const std::string& utf8 = offsets.Utf8();
  const char* at = utf8.data() + std::clamp(index, 0, int(utf8.size()));
  for (int k = 0; k < trailing && at < utf8.data() + utf8.size(); ++k) at = g_utf8_next_char(at);
  return offsets.ToUtf16(int(at - utf8.data()));
}

// The horizontal extent (pango units) of the bytes [start, end) of `line`; false when empty.
bool XSpan(PangoLayoutLine* line, int start, int end, int& x0, int& x1) {
  if (start >= end) return false;
  int* ranges = nullptr;
  int n = 0;
  pango_layout_line_get_x_ranges(line, start, end, &ranges, &n);
  if (n > 0) {
    x0 = ranges[0];
    x1 = ranges[1];
    for (int i = 1; i < n; ++i) {
      x0 = std::min(x0, ranges[2 * i]);
      x1 = std::max(x1, ranges[2 * i + 1]);
    }
  }
  g_free(ranges);
  return n > 0;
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

std::packaged_task<void()> TTextLayout::FontPreparation(std::vector<TFont> fonts) {
  AwaitFontPreparation();  // one at a time
  std::packaged_task<void()> task([fonts = std::move(fonts)] {
    tPreparingFonts = true;
    FcInit();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(surface);
    for (const TFont& font : fonts) {
      TTextLayout layout;
      layout.SetFont(font);
      layout.SetText(u"Lumetrix 0123456789,.+-");
      layout.TextRect();
      if (!layout.fLayout) continue;
      pango_cairo_show_layout(cr, layout.fLayout);
      // A layout matches its font's pattern with the context's language; the font's metrics,
      // which pango's layouts ask for too, match it once more without one.
      PangoFontDescription* desc = Describe(font);
      if (PangoFont* loaded = pango_context_load_font(pango_layout_get_context(layout.fLayout), desc)) {
        pango_font_metrics_unref(pango_font_get_metrics(loaded, nullptr));
        g_object_unref(loaded);
      }
      pango_font_description_free(desc);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  });
  // A task that never runs leaves its future ready too: nobody waits forever.
  Preparation() = task.get_future().share();
  return task;
}

// --- TTextLayout ----------------------------------------------------------------------------

// A piece of a long line (see PiecesFrom): its own layout, placed on the line.
struct TTextLayout::TPiece {
  int Start = 0, Length = 0;  // UTF-16 units of the text
  PangoLayout* Layout = nullptr;
  TUtf8Offsets Offsets;
  PangoRectangle Logical{};  // pango units, from the piece's own origin
  int Baseline = 0;          // pango units below the piece's top
  int X = 0, Y = 0;          // the piece's origin from the line's, in pango units

  TPiece() = default;
  TPiece(const TPiece&) = delete;
  TPiece& operator=(const TPiece&) = delete;
  ~TPiece() {
    if (Layout) g_object_unref(Layout);
  }
};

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
  if (WantsPieces()) {
    if (fLayout) g_object_unref(fLayout);
    fLayout = nullptr;
    fOffsets = TUtf8Offsets();
    MakePieces();
  } else {
    fPieces.clear();
    fPiecedText.clear();
    MakeWholeLayout();
  }

  // Pango aligns lines inside a set width itself; otherwise the block is placed in the box here.
  auto place = [](TTextAlign a, float box, float size) {
    return a == TTextAlign::Leading ? 0.0f : a == TTextAlign::Center ? (box - size) / 2 : box - size;
  };
  float left = 0;
  if (!fWordWrap && fTrimming == TTextTrimming::None) {
    TTextAlign a = fHorizontalAlign;
    if (fRightToLeft && a != TTextAlign::Center) a = a == TTextAlign::Leading ? TTextAlign::Trailing : TTextAlign::Leading;
    left = place(a, fMaxSize.cx, fLogical.Width()) - fLogical.Left;
  }
  fOffset = TPointF(left, place(fVerticalAlign, fMaxSize.cy, fLogical.Height()) - fLogical.Top);
}

void TTextLayout::MakeWholeLayout() {
  ++fPiecesLaidOut;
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
  const float opacity = Clamp01(fOpacity);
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
}

TPointF TTextLayout::Origin() const { return fTopLeft + fOffset; }

TRectF TTextLayout::TextRect() {
  Update();
  TRectF r = fLogical;
  const TPointF o = Origin();
  r.Offset(o.X, o.Y);
  return r;
}

namespace {
TTextLayout::TDrawObserver& DrawObserver() {
  static TTextLayout::TDrawObserver observer;
  return observer;
}
}  // namespace

void TTextLayout::SetDrawObserver(TDrawObserver observer) { DrawObserver() = std::move(observer); }

void TTextLayout::RenderLayout(TCanvas& canvas) {
  Update();
  if (DrawObserver() && !fText.empty()) {
    TTextDrawn drawn;
    drawn.Layout = this;
    drawn.Text = fText;
    drawn.Box = canvas.Matrix().Transform(TRectF(fTopLeft.X, fTopLeft.Y, fTopLeft.X + fMaxSize.cx, fTopLeft.Y + fMaxSize.cy));
    drawn.Extent = canvas.Matrix().Transform(TextRect());
    drawn.Clip = canvas.ClipBounds();
    drawn.Ellipsized = fLayout && pango_layout_is_ellipsized(fLayout);
    drawn.ShowsValue = fShowsValue;
    DrawObserver()(drawn);
  }
  // A flattened matrix shows nothing (the canvas cannot hold it in cairo).
  const float det = canvas.Matrix().Determinant() * canvas.Scale() * canvas.Scale();
  if (fText.empty() || !(std::fabs(det) >= 1e-12f)) return;
  cairo_t* cr = canvas.Cairo();
  const TPointF o = Origin();
  if (!std::isfinite(o.X) || !std::isfinite(o.Y)) return;
  cairo_save(cr);
  cairo_new_path(cr);
  const float opacity = Clamp01(fOpacity);
  cairo_set_source_rgba(cr, GetR(fColor) / 255.0, GetG(fColor) / 255.0, GetB(fColor) / 255.0,
                        GetA(fColor) / 255.0 * opacity);
  if (fPieces.empty()) {
    cairo_move_to(cr, o.X, o.Y);
    ShowLayoutGlyphs(cr, fLayout);
  } else {
    // Only the pieces in the clip; ink may reach past a piece's logical box by about an em.
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    const double overhang = std::min(double(fFont.Size()), 10000.0);
    for (const std::unique_ptr<TPiece>& piece : fPieces) {
      const double x = o.X + FromPango(piece->X);
      if (x - overhang > right || x + FromPango(piece->Logical.width) + overhang < left) continue;
      cairo_move_to(cr, x, o.Y + FromPango(piece->Y));
      ShowLayoutGlyphs(cr, piece->Layout);
    }
  }
  cairo_restore(cr);
}

int TTextLayout::PositionAtPoint(TPointF p) {
  Update();
  if (fText.empty()) return 0;
  const TPointF o = Origin();
  const int x = ToPango(double(p.X) - o.X), y = ToPango(double(p.Y) - o.Y);
  if (fPieces.empty()) return IndexAt(fLayout, fOffsets, x, y);
  // The piece under the point; points before the first piece or past the last belong to them.
  size_t i = 0;
  while (i + 1 < fPieces.size() && x >= fPieces[i + 1]->X) ++i;
  const TPiece& piece = *fPieces[i];
  return piece.Start + IndexAt(piece.Layout, piece.Offsets, x - piece.X, y - piece.Y);
}

std::vector<TRectF> TTextLayout::RegionForRange(TTextRange range) {
  Update();
  const int length = int(fText.size());
  const int pos = std::clamp(range.Pos, 0, length);
  const int end = std::clamp(range.Pos + std::max(range.Length, 0), pos, length);
  if (!fPieces.empty()) return PieceRegionForRange(pos, end);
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
    int x0 = 0, x1 = 0;
    if (!XSpan(line, std::max(startByte, line->start_index), std::min(endByte, line->start_index + line->length), x0,
               x1))
      continue;
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it, &y0, &y1);
    region.emplace_back(o.X + FromPango(x0), o.Y + FromPango(y0), o.X + FromPango(x1), o.Y + FromPango(y1));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return region;
}

// --- Pieces of a long line ------------------------------------------------------------------

namespace {

// Characters that pieces laid out side by side would show wrongly: line and paragraph breaks
// (pango starts a new line at them), right-to-left letters and direction controls (the
// bidirectional order spans the whole line).
bool SpansPieces(Char c) {
  if (c < 0x0590) return c == u'\n' || c == u'\r';  // the common case, checked for every character
  return c == 0x2028 || c == 0x2029 || c <= 0x08FF ||
         (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         // the high halves of the right-to-left planes' letters (U+10800..U+10FFF, U+1E800..U+1EFFF)
         c == 0xD802 || c == 0xD803 || c == 0xD83A || c == 0xD83B;
}

// Whether pango shapes text[i - 1] and text[i] independently, so that a piece may end between
// them: not inside a surrogate pair, a sequence of astral characters (emoji with modifiers,
// flags), a joined pair, a base and its marks, a virama and the consonant it joins, or a Hangul
// syllable's jamo.
bool CanCutBefore(const String& text, int i) {
  const Char before = text[size_t(i) - 1], after = text[size_t(i)];
  if (IsLowSurrogate(after) || IsHighSurrogate(before) || (IsLowSurrogate(before) && IsHighSurrogate(after)))
    return false;
  if (before == 0x200C || before == 0x200D || after == 0x200C || after == 0x200D) return false;
  if ((after >= 0xFE00 && after <= 0xFE0F) || (after >= 0x1160 && after <= 0x11FF)) return false;
  if (g_unichar_combining_class(before) == 9) return false;  // a virama
  const GUnicodeType type = g_unichar_type(after);
  return type != G_UNICODE_NON_SPACING_MARK && type != G_UNICODE_SPACING_MARK && type != G_UNICODE_ENCLOSING_MARK;
}

// Where the piece that starts at `start` ends, for a region ending at `to`: after the last space
// between a quarter and the whole of PieceLength from the start, else at the last place a cut may
// go there, else at the first one beyond.
int PieceEnd(const String& text, int start, int to) {
  if (to - start <= TTextLayout::PieceLength) return to;
  const int least = start + TTextLayout::PieceLength / 4, most = start + TTextLayout::PieceLength;
  int afterSpace = -1, anywhere = -1;
  for (int i = least; i <= most; ++i) {
    if (!CanCutBefore(text, i)) continue;
    (text[size_t(i) - 1] == u' ' ? afterSpace : anywhere) = i;
  }
  if (afterSpace > 0) return afterSpace;
  if (anywhere > 0) return anywhere;
  for (int i = most + 1; i < to; ++i)
    if (CanCutBefore(text, i)) return i;
  return to;
}

template <class TPieces>
size_t PieceIndexAt(const TPieces& pieces, int index) {
  const auto it = std::upper_bound(pieces.begin(), pieces.end(), index,
                                   [](int i, const auto& piece) { return i < piece->Start; });
  return it == pieces.begin() ? 0 : size_t(it - pieces.begin() - 1);
}

}  // namespace

bool TTextLayout::WantsPieces() const {
  if (int(fText.size()) < PiecesFrom || fWordWrap || fTrimming != TTextTrimming::None || fRightToLeft ||
      !fAttributes.empty())
    return false;
  return std::none_of(fText.begin(), fText.end(), SpansPieces);
}

int TTextLayout::PieceCount() {
  Update();
  return int(fPieces.size());
}

std::vector<std::unique_ptr<TTextLayout::TPiece>> TTextLayout::CutPieces(int from, int to) const {
  std::vector<std::unique_ptr<TPiece>> pieces;
  PangoFontDescription* desc = Describe(fFont);
  for (int start = from; start < to;) {
    const int end = PieceEnd(fText, start, to);
    auto piece = std::make_unique<TPiece>();
    piece->Start = start;
    piece->Length = end - start;
    piece->Offsets = TUtf8Offsets(fText.substr(size_t(start), size_t(end - start)));
    piece->Layout = pango_layout_new(SharedContext(false));
    pango_layout_set_auto_dir(piece->Layout, FALSE);
    const std::string& utf8 = piece->Offsets.Utf8();
    pango_layout_set_text(piece->Layout, utf8.data(), int(utf8.size()));
    pango_layout_set_font_description(piece->Layout, desc);
    PangoAttrList* attrs = pango_attr_list_new();
    InsertDecorations(attrs, fFont.Style(), 0, PANGO_ATTR_INDEX_TO_TEXT_END);
    pango_layout_set_attributes(piece->Layout, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_get_extents(piece->Layout, nullptr, &piece->Logical);
    piece->Baseline = pango_layout_get_baseline(piece->Layout);
    pieces.push_back(std::move(piece));
    start = end;
  }
  pango_font_description_free(desc);
  return pieces;
}

void TTextLayout::MakePieces() {
  const int length = int(fText.size());
  const int oldLength = int(fPiecedText.size());
  if (fPieces.empty() || !(fPiecedFont == fFont)) {
    fPieces = CutPieces(0, length);
    fPiecesLaidOut += unsigned(fPieces.size());
  } else {
    // What changed lies between the start and the end the old and the new text have in common.
    const int shorter = std::min(length, oldLength);
    int head = 0;
    while (head < shorter && fPiecedText[size_t(head)] == fText[size_t(head)]) ++head;
    int tail = 0;
    while (tail < shorter - head && fPiecedText[size_t(oldLength - 1 - tail)] == fText[size_t(length - 1 - tail)])
      ++tail;
    if (head < oldLength || head < length) {
      // The pieces from the one with the last character before the change to the one with its
      // last old character; a stretch too short for a piece of its own takes a neighbour in.
      size_t first = PieceIndexAt(fPieces, std::max(head - 1, 0));
      size_t last = std::max(first, PieceIndexAt(fPieces, std::max(oldLength - tail - 1, 0)));
      const int delta = length - oldLength;
      const auto endOf = [this](size_t i) { return fPieces[i]->Start + fPieces[i]->Length; };
      while (endOf(last) + delta - fPieces[first]->Start < PieceLength / 4 && (last + 1 < fPieces.size() || first > 0))
        (last + 1 < fPieces.size() ? ++last : --first);
      std::vector<std::unique_ptr<TPiece>> fresh = CutPieces(fPieces[first]->Start, endOf(last) + delta);
      fPiecesLaidOut += unsigned(fresh.size());
      for (size_t i = last + 1; i < fPieces.size(); ++i) fPieces[i]->Start += delta;
      fPieces.erase(fPieces.begin() + std::ptrdiff_t(first), fPieces.begin() + std::ptrdiff_t(last + 1));
      fPieces.insert(fPieces.begin() + std::ptrdiff_t(first), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
    }
  }
  fPiecedText = fText;
  fPiecedFont = fFont;
  PlacePieces();
}

void TTextLayout::PlacePieces() {
  // One line: the pieces side by side on a common baseline, as pango would put their runs.
  int baseline = 0;
  for (const std::unique_ptr<TPiece>& piece : fPieces) baseline = std::max(baseline, piece->Baseline);
  int x = 0, top = 0, bottom = 0;
  bool first = true;
  for (const std::unique_ptr<TPiece>& piece : fPieces) {
    piece->X = x - piece->Logical.x;
    piece->Y = baseline - piece->Baseline;
    const int pieceTop = piece->Y + piece->Logical.y, pieceBottom = pieceTop + piece->Logical.height;
    top = first ? pieceTop : std::min(top, pieceTop);
    bottom = first ? pieceBottom : std::max(bottom, pieceBottom);
    first = false;
    x += piece->Logical.width;
  }
  fLogical = TRectF(0, FromPango(top), FromPango(x), FromPango(bottom));
}

const TTextLayout::TPiece& TTextLayout::PieceAt(int index) const { return *fPieces[PieceIndexAt(fPieces, index)]; }

std::vector<TRectF> TTextLayout::PieceRegionForRange(int pos, int end) {
  // The line's full height, as one layout's line gives it to its caret and its ranges.
  const TPointF o = Origin();
  const float top = o.Y + fLogical.Top, bottom = o.Y + fLogical.Bottom;
  if (pos == end) {
    const TPiece& piece = PieceAt(pos);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(piece.Layout, piece.Offsets.ToByte(pos - piece.Start), &strong, nullptr);
    const float x = o.X + FromPango(piece.X + strong.x);
    return {TRectF(x, top, x, bottom)};
  }
  bool any = false;
  int x0 = 0, x1 = 0;
  for (size_t i = PieceIndexAt(fPieces, pos); i < fPieces.size() && fPieces[i]->Start < end; ++i) {
    const TPiece& piece = *fPieces[i];
    const int s = std::max(pos, piece.Start) - piece.Start, e = std::min(end, piece.Start + piece.Length) - piece.Start;
    int left = 0, right = 0;
    if (s >= e || !XSpan(pango_layout_get_line_readonly(piece.Layout, 0), piece.Offsets.ToByte(s),
                         piece.Offsets.ToByte(e, true), left, right))
      continue;
    x0 = any ? std::min(x0, piece.X + left) : piece.X + left;
    x1 = any ? std::max(x1, piece.X + right) : piece.X + right;
    any = true;
  }
  if (!any) return {};
  return {TRectF(o.X + FromPango(x0), top, o.X + FromPango(x1), bottom)};
}

// --- The canvas's text -----------------------------------------------------------------------

// The canvas's one-call text is a layout of its own; it is made here, above the canvas that the
// layout draws on.

void TCanvas::FillText(const TRectF& r, const String& text, bool wordWrap, float opacity, TFillTextFlags flags,
                       TTextAlign hAlign, TTextAlign vAlign) {
  if (fFill.Kind() == TBrushKind::None || text.empty()) return;
  TTextLayout layout;
  layout.BeginUpdate();
  layout.SetTopLeft(r.TopLeft());
  layout.SetMaxSize(r.Size());
  layout.SetText(text);
  layout.SetWordWrap(wordWrap);
  layout.SetHorizontalAlign(hAlign);
  layout.SetVerticalAlign(vAlign);
  layout.SetFont(fFont);
  // Text takes the brush's colour; a gradient brush lends its colour too.
  layout.SetColor(fFill.Color());
  layout.SetOpacity(opacity);
  layout.SetRightToLeft(flags.Contains(ftRightToLeft));
  layout.EndUpdate();
  layout.RenderLayout(*this);
}

float TCanvas::TextWidth(const String& text) {
  TTextLayout layout;
  layout.SetFont(fFont);
  layout.SetText(text);
  return layout.TextWidth();
}

float TCanvas::TextHeight(const String& text) {
  TTextLayout layout;
  layout.SetFont(fFont);
  layout.SetText(text);
  return layout.TextHeight();
}

}  // namespace fmx
