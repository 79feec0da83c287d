// Draws a pango layout with every glyph where the layout put it. Cairo's image surfaces round
// each glyph of a shown glyph string to a whole pixel, which spaces letters unevenly ("Pass
// word"); here the glyphs are filled as outlines at their exact positions instead, with the
// colours, underlines and strike-outs the layout's attributes give. Only the baselines are moved
// onto whole device pixels, so that hinted horizontal stems stay sharp; glyphs of colour fonts
// (emoji bitmaps), which have no outlines, are shown as cairo shows them.
#pragma once

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace fmx {

// Draws `layout` with its origin at the current point of `cr`, in the current source colour
// where the layout's attributes set none. The current path is left empty.
void ShowLayoutGlyphs(cairo_t* cr, PangoLayout* layout);

}  // namespace fmx
