// Drawing: brushes, strokes, fonts and the canvas, on cairo. A canvas draws into a cairo image
// surface (a form's frame or an offscreen bitmap). Opacity is given per call, as the platform
// does it, and multiplied into the brush colour's alpha; nothing is drawn as a group.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/draw/FmxColors.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace fmx {

class TBitmap;
class TPathData;

// --- Brushes -------------------------------------------------------------------------------

enum class TBrushKind : std::uint8_t { None, Solid, Gradient, Bitmap, Resource };
enum class TGradientStyle : std::uint8_t { Linear, Radial };

struct TGradientPoint {
  TAlphaColor Color = 0;
  float Offset = 0;  // 0..1
  bool operator==(const TGradientPoint&) const = default;
};

// A linear gradient runs from StartPosition to StopPosition, both relative to the filled
// rectangle (0,0 top-left .. 1,1 bottom-right); the default runs top to bottom.
struct TGradient {
  TGradientStyle Style = TGradientStyle::Linear;
  std::vector<TGradientPoint> Points{{0xFF000000u, 0}, {0xFFFFFFFFu, 1}};
  TPointF StartPosition{0, 0};
  TPointF StopPosition{0, 1};
  bool operator==(const TGradient&) const = default;
};

// Every setter is silent on an equal value and raises OnChanged otherwise, so shapes repaint
// only when something changed.
class TBrush {
 public:
  TBrush(TBrushKind kind = TBrushKind::Solid, TAlphaColor color = 0xFFFFFFFFu) : fKind(kind), fColor(color) {}
  virtual ~TBrush() = default;
  TBrush(const TBrush& b) : fKind(b.fKind), fColor(b.fColor), fGradient(b.fGradient) {}
  TBrush& operator=(const TBrush& b);  // copies the look, keeps OnChanged; fires it on a change

  TBrushKind Kind() const { return fKind; }
  void SetKind(TBrushKind kind);
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor color);
  const TGradient& Gradient() const { return fGradient; }
  void SetGradient(const TGradient& gradient);
  virtual void Assign(const TBrush& source) { *this = source; }

  TNotifyEvent OnChanged;

 protected:
  void Changed();

 private:
  TBrushKind fKind;
  TAlphaColor fColor;
  TGradient fGradient;
};

enum class TStrokeCap : std::uint8_t { Flat, Round };
enum class TStrokeJoin : std::uint8_t { Miter, Round, Bevel };
enum class TStrokeDash : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Custom };

class TStrokeBrush : public TBrush {
 public:
  TStrokeBrush(TBrushKind kind = TBrushKind::Solid, TAlphaColor color = 0xFF000000u) : TBrush(kind, color) {}
  TStrokeBrush(const TStrokeBrush&) = default;
  TStrokeBrush& operator=(const TStrokeBrush& b);

  float Thickness() const { return fThickness; }
  void SetThickness(float t);
  TStrokeCap Cap() const { return fCap; }
  void SetCap(TStrokeCap cap);
  TStrokeJoin Join() const { return fJoin; }
  void SetJoin(TStrokeJoin join);
  TStrokeDash Dash() const { return fDash; }
  void SetDash(TStrokeDash dash);
  // Lengths in multiples of the thickness, as the platform's custom dash array.
  const std::vector<float>& DashArray() const { return fDashArray; }
  void SetCustomDash(const std::vector<float>& dash, float offset);
  float DashOffset() const { return fDashOffset; }
  // Copies the stroke settings too when the source is a stroke brush.
  void Assign(const TBrush& source) override;

 private:
  float fThickness = 1;
  TStrokeCap fCap = TStrokeCap::Flat;
  TStrokeJoin fJoin = TStrokeJoin::Miter;
  TStrokeDash fDash = TStrokeDash::Solid;
  std::vector<float> fDashArray;
  float fDashOffset = 0;
};

// --- Fonts ---------------------------------------------------------------------------------

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, std::uint8_t>;

// Sizes are device-independent pixels (13 is a 13-pixel em at scale 1), not points.
class TFont {
 public:
  static constexpr float DefaultSize = 12;
  TFont();
  TFont(const TFont& f) : fFamily(f.fFamily), fSize(f.fSize), fStyle(f.fStyle) {}
  TFont& operator=(const TFont& f);  // keeps OnChanged; fires it on a change

  const String& Family() const { return fFamily; }
  void SetFamily(const String& family);
  float Size() const { return fSize; }
  void SetSize(float size);
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles style);
  bool operator==(const TFont& f) const { return fFamily == f.fFamily && fSize == f.fSize && fStyle == f.fStyle; }

  TNotifyEvent OnChanged;

  // The family new fonts get; the platform's own is not installed here, so text falls back to
  // the family in FallbackFamily when the requested one is missing.
  static String DefaultFamily();
  static void SetDefaultFamily(const String& family);
  static String FallbackFamily();  // "DejaVu Sans"
  // The installed family that stands in for a missing one whose widths it shares closely, so
  // that text laid out for that family still fits where it was designed to: "Liberation Sans" for the
  // platform's UI family "Segoe UI"; empty for a family without one.
  static String StandInFamily(const String& family);
  // What a missing fixed-width family ("Consolas", "Courier New", "Lucida Console", "monospace"
  // and the like) falls back to instead, so columns of a log or code still line up.
  static String MonospaceFallbackFamily();  // "DejaVu Sans Mono"
  static bool IsMonospaceFamilyName(const String& family);

 private:
  String fFamily;
  float fSize = DefaultSize;
  TFontStyles fStyle;
};

// --- Canvas --------------------------------------------------------------------------------

enum TFillTextFlag : std::uint8_t { ftRightToLeft };
using TFillTextFlags = TSet<TFillTextFlag, std::uint8_t>;

// The saved drawing state: matrix, clip, brushes and font.
class TCanvasSaveState;

class TCanvas {
 public:
  // Draws on `surface` (an ARGB32 image surface), which must outlive the canvas. `scale` maps
  // device-independent units to the surface's pixels.
  explicit TCanvas(cairo_surface_t* surface, float scale = 1);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush& Fill() { return fFill; }
  TStrokeBrush& Stroke() { return fStroke; }
  TFont& Font() { return fFont; }
  float Scale() const { return fScale; }
  int Width() const;   // in pixels
  int Height() const;

  // The matrix from the current drawing units to device-independent surface units (the scale
  // is applied on top).
  const TMatrix& Matrix() const { return fMatrix; }
  void SetMatrix(const TMatrix& m);
  void MultiplyMatrix(const TMatrix& m);  // m first, then the current matrix

  // The state stack: matrix, clip, fill, stroke, font.
  std::unique_ptr<TCanvasSaveState> SaveState();
  void RestoreState(const TCanvasSaveState& state);
  // Narrows the clip to `r` in current units (transformed by the matrix).
  void IntersectClipRect(const TRectF& r);
  // The clip's bounds in device-independent surface units.
  TRectF ClipBounds() const;

  // Replaces every pixel (inside the clip) with `color`, no blending.
  void Clear(TAlphaColor color);
  void ClearRect(const TRectF& r, TAlphaColor color = 0);

  void FillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                TCornerType cornerType = TCornerType::Round);
  void DrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                TCornerType cornerType = TCornerType::Round);
  // The sides variant strokes only the given sides (the corners joining two drawn sides follow
  // the radii).
  void DrawRectSides(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                     TSides sides, TCornerType cornerType = TCornerType::Round);
  void FillEllipse(const TRectF& r, float opacity);
  void DrawEllipse(const TRectF& r, float opacity);
  void DrawLine(TPointF a, TPointF b, float opacity);
  void FillPath(const TPathData& path, float opacity);
  void DrawPath(const TPathData& path, float opacity);
  // Text in `r` with the canvas font and the fill brush; wraps at word boundaries when asked.
  // These three lay the text out with a TTextLayout, beside which they are defined
  // (FmxTextLayout.cpp).
  void FillText(const TRectF& r, const String& text, bool wordWrap, float opacity, TFillTextFlags flags,
                TTextAlign hAlign, TTextAlign vAlign = TTextAlign::Center);
  float TextWidth(const String& text);
  float TextHeight(const String& text);
  void DrawBitmap(const TBitmap& bitmap, const TRectF& src, const TRectF& dst, float opacity,
                  bool highSpeed = false);

  // For the layer's own drawing code (text layouts, effects).
  cairo_t* Cairo() const { return fCr; }
  // Sets the cairo source from a brush for the rectangle `bounds` (gradients are relative to it).
  void ApplyBrush(const TBrush& brush, const TRectF& bounds, float opacity);

 private:
  void ApplyMatrix();
  void ApplyStroke();
  // Fill or stroke the current cairo path with the fill or stroke brush; both consume the path.
  void FillCurrentPath(const TRectF& bounds, float opacity);
  void StrokeCurrentPath(const TRectF& bounds, float opacity);
  // Sets the rectangle (plain or with corners) as the current path.
  void RectPath(const TRectF& r, float xRadius, float yRadius, TCorners corners, TCornerType cornerType);
  // False (and no path) when the path has a coordinate that is not finite.
  bool SetPath(const TPathData& path);

  cairo_t* fCr = nullptr;
  float fScale;
  TMatrix fMatrix;
  TBrush fFill;
  TStrokeBrush fStroke;
  TFont fFont;
  // A matrix that squeezes the plane flat draws nothing (cairo cannot hold it).
  bool fDegenerate = false;
  // One serial per cairo_save still open; a state restores only while its serial is there.
  std::vector<std::uint64_t> fSaved;
  std::uint64_t fNextSerial = 1;
};

class TCanvasSaveState {
 public:
  ~TCanvasSaveState();

 private:
  friend class TCanvas;
  TMatrix Matrix;
  TBrush Fill;
  TStrokeBrush Stroke;
  TFont Font;
  int Depth = 0;  // cairo save depth this state restores to
  std::uint64_t Serial = 0;
};

}  // namespace fmx
