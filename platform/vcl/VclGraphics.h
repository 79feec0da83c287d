// The VCL layer's graphics, after Delphi's Vcl.Graphics: colours as the platform stores them and a
// canvas that puts down the pixels Windows GDI would, so frames painted with GDI's coordinate rules
// ("a line to (right - 1, -1)") come out exactly as designed.
//
// Pixel rules of TCanvas:
// - Shapes are never antialiased. Rectangles cover [Left, Right) x [Top, Bottom); an empty or
//   inverted rectangle paints nothing.
// - A pen line leaves out its end point, so a polyline draws each corner once and its last point
//   not at all. Horizontal and vertical lines are exact; other lines take the Bresenham pixels: one
//   pixel per step of the longer axis, the one nearest the ideal line, a tie going away from the
//   start. A zero-length line paints nothing.
// - A pen wider than 1 is square: every pixel of the 1-pixel line becomes a Width x Width square,
//   (Width - 1) / 2 pixels to its left and above. Width 0 or less draws as 1.
// - Coordinates may lie anywhere, outside the surface too; what falls outside is clipped.
// - clNone as a pen, brush or font colour paints nothing; other colours lose their high byte,
//   system colours are resolved first (ColorToRGB).
// - Text is drawn with pango and keeps greyscale antialiasing (only the text); glyph advances
//   are whole pixels, so TextWidth is exact and repeatable.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/rtl/SysString.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;

namespace vcl {

// $00BBGGRR: red in the low byte. A system colour is 0xFF000000 | its COLOR_* index.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clNone = 0x1FFFFFFF;

// System colours by their COLOR_* index (COLOR_WINDOW 5, COLOR_WINDOWTEXT 8, COLOR_BTNFACE 15, ...).
inline constexpr TColor clWindow = 0xFF000005, clWindowText = 0xFF000008, clBtnFace = 0xFF00000F,
                        clBtnShadow = 0xFF000010, clHighlight = 0xFF00000D, clHighlightText = 0xFF00000E,
                        clGrayText = 0xFF000011, clBtnText = 0xFF000012, clBtnHighlight = 0xFF000014,
                        cl3DDkShadow = 0xFF000015, cl3DLight = 0xFF000016;

// The system colours are a fixed table, the Windows 10 defaults, so painting does not depend on a
// desktop theme: window white, window text black, button face $F0F0F0, button shadow $A0A0A0,
// highlight $D77800 (RGB 0, 120, 215), gray text $6D6D6D, 3D dark shadow $696969, 3D light
// $E3E3E3, and so on for every index from COLOR_SCROLLBAR (0) to COLOR_MENUBAR (30). An index
// outside the table gives 0 (black), as GetSysColor does.
TColor GetSysColor(int index);
// A system colour (high bit set) resolved through GetSysColor; any other colour as it is.
TColor ColorToRGB(TColor color);

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

TRect Rect(int left, int top, int right, int bottom);

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// Height < 0: the character height (the em, without internal leading) in pixels, as GDI reads a
// negative height; Height > 0: the cell height (ascent + descent, to within a pixel: the em is
// scaled from the font's metrics); 0 draws as -12. The family is looked up through fontconfig
// (Arial comes out as Liberation Sans where that is installed).
struct TFont {
  String Name = u"Arial";
  int Height = -12;
  TColor Color = clWindowText;
  bool Bold = false;
};

// Paints on a cairo context it does not own, with the canvas's (0, 0) at an origin in the
// context's user space; the context's clip is respected and its state is left as found. For
// exact pixels the context's matrix must be a whole-pixel translation. Without a target every
// call paints nothing (the measurements still work).
class TCanvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFont Font;

  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Brush colour over [Left, Right) x [Top, Bottom), whatever the Brush style.
  void FillRect(const TRect& r);
  // A 1-pixel outline in the Brush colour along the inside of r.
  void FrameRect(const TRect& r);
  void MoveTo(int x, int y);
  // A Pen line from PenPos to (x, y) without (x, y) itself; the pen is then at (x, y).
  void LineTo(int x, int y);
  // MoveTo the first point, LineTo each of the others; the pen stays at the last one.
  void Polyline(std::initializer_list<TPoint> points);
  TPoint PenPos() const { return fPenPos; }

  // The size of the text's cell in the Font: its advance width and the font's line height.
  int TextWidth(const String& text);
  int TextHeight(const String& text);
  // The text in the Font colour with its cell's top-left at (x, y). With a bsSolid Brush the
  // cell is first filled with the Brush colour; with bsClear the text is drawn transparently.
  void TextOut(int x, int y, const String& text);
  // As TextOut, clipped to `clip`; with a bsSolid Brush the whole of `clip` is filled first.
  void TextRect(const TRect& clip, int x, int y, const String& text);

 protected:
  TCanvas() = default;
  TCanvas(cairo_t* target, TPoint origin) : fTarget(target), fOrigin(origin) {}
  // Points the canvas at another context (nullptr: none) and origin; the pen position stays.
  void SetTarget(cairo_t* target, TPoint origin) {
    fTarget = target;
    fOrigin = origin;
  }
  cairo_t* Target() const { return fTarget; }
  TPoint Origin() const { return fOrigin; }

 private:
  struct TClipBox {
    int Left, Top, Right, Bottom;
  };
  // Saves the target's state, moves to the origin and turns antialiasing off; false when there
  // is nothing to paint on or the clip is empty (then nothing was saved).
  bool Begin(TClipBox& clip);
  void End();
  // Adds [l, r) x [t, b) cut to the clip box to the current path.
  void AddBox(const TClipBox& clip, long long l, long long t, long long r, long long b);
  // Fills the current path in a resolved colour, or drops it for clNone.
  void FillPath(TColor color);
  PangoLayout* MakeLayout(const String& text);
  void DrawText(const TRect* clip, int x, int y, const String& text);

  cairo_t* fTarget = nullptr;
  TPoint fOrigin;
  TPoint fPenPos;
};

// A canvas over an image of its own (tests, offscreen painting), filled white at the start.
class TBitmapCanvas : public TCanvas {
 public:
  // Negative sizes are taken as 0.
  TBitmapCanvas(int width, int height);
  ~TBitmapCanvas() override;

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  // The pixel's colour as $00BBGGRR; raises EArgumentOutOfRangeException outside the image.
  TColor Pixel(int x, int y) const;

 private:
  int fWidth;
  int fHeight;
  cairo_surface_t* fSurface;
  cairo_t* fCairo;
};

}  // namespace vcl
