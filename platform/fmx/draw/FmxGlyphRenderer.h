// Draws a pango layout with every glyph where the layout put it. Cairo's image surfaces round
// each glyph of a shown glyph string to a whole pixel, which spaces letters unevenly ("Pass
// word"); here each glyph's outline is filled at its own position instead, to within an eighth
// of a pixel (through masks kept per glyph, font, scale and quarter-pixel phase, so drawing
// costs about what cairo's own does), with the colours, underlines and strike-outs the layout's
// attributes give. Only the baselines are moved onto whole device pixels, so that hinted
// horizontal stems stay sharp. Glyphs of colour fonts (emoji bitmaps), which have no outlines,
// are shown as cairo shows them; under a rotation the outlines are filled directly.
#pragma once

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace fmx {

// Draws `layout` with its origin at the current point of `cr`, in the current source colour
// where the layout's attributes set none. The current path is left empty.
void ShowLayoutGlyphs(cairo_t* cr, PangoLayout* layout);

}  // namespace fmx
