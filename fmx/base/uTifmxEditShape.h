// The background and outline of the framework's edit-like controls: a rounded rectangle whose top
// edge is lowered to leave room for the small label, with a gap (the notch) in the outline where
// the label sits and, in the fill, a raised tab behind it so the label stands on the field
// colour. TifmxEditShape has one notch as wide as its label; TifmxMultiColumnEditShape draws a
// caption per column above a multi-field control and leaves one gap per caption. The edit look
// finds them in a style as the parts "background" and "backgroundStroke".
#pragma once

#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxPathData.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/draw/FmxTypes.h"

struct TiEditShapeColumn {
  String Text;
  float Width = 0;
  fmx::TTextAlign TextAlign = fmx::TTextAlign::Leading;
  bool operator==(const TiEditShapeColumn&) const = default;
};

struct TiEditShapeCalculatedColumn {
  TiEditShapeColumn Source;
  // The caption's measured box relative to the column's left edge, on whole units.
  fmx::TRectF TextRect;
};

using TiEditShapeColumns = std::vector<TiEditShapeCalculatedColumn>;

class TifmxBaseEditShape : public fmx::TShape {
 public:
  explicit TifmxBaseEditShape(TComponent* aOwner) : fmx::TShape(aOwner) {}

  float LabelWidth() const { return GetLabelWidth(); }
  float LabelHeight() const { return GetLabelHeight(); }
  float TabHeight() const { return LabelHeight() + 1; }

  // The fill path (aStroke false) or the stroke path of a shape with local rectangle aLocalRect:
  // the top edge lowered by aTopOffset, everything inset by half of aThickness (at least 0.5),
  // corners of radius 2, and on the top edge the label's notch: a gap in the stroke (one per
  // caption when aColumns is given) or a tab rising above the fill. A label width of 0 leaves the
  // top edge whole.
  static void BuildPath(fmx::TPathData& aPath, const fmx::TRectF& aLocalRect, const TiEditShapeColumns* aColumns,
                        bool aStroke, float aThickness, float aTopOffset, float aLabelWidth);

 protected:
  virtual float GetLabelWidth() const = 0;
  virtual float GetLabelHeight() const = 0;

  // Fills the fill path, then strokes the stroke path, each at the absolute opacity and only
  // while its brush draws.
  void PaintPaths(fmx::TPathData& aPath, const TiEditShapeColumns* aColumns, float aTopOffset, float aLabelWidth);

  // The set-ups of the class functions below.
  static void SetUpBackground(TifmxBaseEditShape& aShape);
  static void SetUpOutline(TifmxBaseEditShape& aShape);
  static void SetUpCombined(TifmxBaseEditShape& aShape);
};

// The class functions, made on the concrete class: TifmxEditShape::CreateOutline(owner).
template <class TSelf>
class TifmxEditShapeClass : public TifmxBaseEditShape {
 public:
  using TifmxBaseEditShape::TifmxBaseEditShape;

  // "background": aligned Contents, no hit testing, the field background colour, no stroke.
  static TSelf* CreateBackground(TComponent* aOwner) { return Made(aOwner, SetUpBackground); }
  // "backgroundStroke": aligned Contents, no hit testing, no fill, the field stroke colour.
  static TSelf* CreateOutline(TComponent* aOwner) { return Made(aOwner, SetUpOutline); }
  // The background with a solid stroke in the field stroke colour: one shape for both.
  static TSelf* CreateCombined(TComponent* aOwner) { return Made(aOwner, SetUpCombined); }

 private:
  static TSelf* Made(TComponent* aOwner, void (*aSetUp)(TifmxBaseEditShape&)) {
    TSelf* shape = ::Create<TSelf>(aOwner);
    aSetUp(*shape);
    return shape;
  }
};

class TifmxEditShape : public TifmxEditShapeClass<TifmxEditShape> {
 public:
  static constexpr float FixedLabelHeight = 8;

  explicit TifmxEditShape(TComponent* aOwner) : TifmxEditShapeClass(aOwner) {}

  // The notch's width, set by the edit look; a change repaints.
  void SetLabelWidth(float aWidth);

 protected:
  float GetLabelWidth() const override { return FLabelWidth; }
  float GetLabelHeight() const override { return FixedLabelHeight; }
  void Paint() override;

 private:
  fmx::TPathData FPath;
  float FLabelWidth = 0;
};

class TifmxMultiColumnEditShape : public TifmxEditShapeClass<TifmxMultiColumnEditShape> {
 public:
  static constexpr float CaptionFontSize = 11.05f;

  explicit TifmxMultiColumnEditShape(TComponent* aOwner);

  // Lays each caption out with the caption font in (column width - 6) x 1000 with the column's
  // alignment, keeps its box on whole units, then recomputes the label height and repaints.
  void SetColumns(const std::vector<TiEditShapeColumn>& aColumns);
  const TiEditShapeColumns& CalculatedColumns() const { return FColumns; }

  // The captions' colour; the edit look sets it to the label colour.
  fmx::TAlphaColor FontColor() const { return FFontColor; }
  void SetFontColor(fmx::TAlphaColor aColor);
  const fmx::TFont& Font() const { return FFont; }

  // The label height for captions measured as aColumns in a shape aShapeHeight high: 8 per
  // started 8 units of the tallest caption beyond the first 8, at least 8, at most the shape's
  // height - 8 and never below 0.
  static float CaptionLabelHeight(const TiEditShapeColumns& aColumns, float aShapeHeight);

 protected:
  // The widths of all columns but the last plus the last caption's right edge; 0 without
  // columns, never negative.
  float GetLabelWidth() const override;
  // CaptionLabelHeight of the columns, recomputed when the height changed.
  float GetLabelHeight() const override;
  void Paint() override;

 private:
  void RecomputeLabelHeight() const;
  void PaintCaptions(fmx::TCanvas& aCanvas, float aLabelHeight);

  fmx::TPathData FPath;
  fmx::TFont FFont;
  fmx::TAlphaColor FFontColor = 0xFF000000u;
  fmx::TBrush FTextBrush{fmx::TBrushKind::Solid, 0xFF000000u};
  fmx::TTextLayout FTextLayout;
  TiEditShapeColumns FColumns;
  mutable float FLabelHeight = 8;
  mutable float FLastHeight = -1;  // no height yet: the first read computes
};
