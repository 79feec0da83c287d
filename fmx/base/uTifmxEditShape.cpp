#include "fmx/base/uTifmxEditShape.h"

#include <algorithm>
#include <cmath>

#include "fmx/base/uTifmxAppearance.h"

using fmx::TBrushKind;
using fmx::TPathData;
using fmx::TPointF;
using fmx::TRectF;

// --- Path building -------------------------------------------------------------------------------

void TifmxBaseEditShape::BuildPath(TPathData& aPath, const TRectF& aLocalRect, const TiEditShapeColumns* aColumns,
                                   bool aStroke, float aThickness, float aTopOffset, float aLabelWidth) {
  const float t = aThickness, h = aTopOffset, w = aLabelWidth;
  aPath.Clear();

  // 1. The rectangle below the label, inset so a stroke lies inside the shape.
  TRectF r0 = aLocalRect;
  r0.Top += h;
  const float inset = std::max(t / 2, 0.5f);
  TRectF r = r0;
  r.Inflate(-inset, -inset);

  // 2. Corners: one cubic curve each, its controls half way from the ends to the corner.
  const float rx = r.Width() < 4 ? r.Width() / 2 : 2;
  const float ry = r.Height() < 4 ? r.Height() / 2 : 2;
  const float hx = rx / 2, hy = ry / 2;

  // 3. The notch: the label's width and its margins; a stroke's gap is wider by the stroke.
  const float gap = w > 0 ? w + 6 : 0;
  const float s = aStroke ? t / 2 : 0;

  // 4. The top-left corner.
  aPath.MoveTo({r.Left, r.Top + ry});
  aPath.CurveTo({r.Left, r.Top + hy}, {r.Left + hx, r.Top}, {r.Left + rx, r.Top});

  // 5. Where the notch starts and ends on the top edge; it never passes the top-right corner.
  const float limit = std::min(r0.Right - (5 - s), r.Right - rx);
  const float start = std::min(std::max(r0.Left + (5 - s), r.Left + rx), limit);
  const float end = std::min(start + gap + 2 * s, limit);

  // 6. The top edge. Without a label (gap 0) it stays whole: the stroke's widening alone would
  // otherwise open a gap as wide as the stroke.
  if (gap == 0 || start >= end) {
    aPath.LineTo({r.Right - rx, r.Top});
  } else if (aStroke && !aColumns) {
    aPath.LineTo({start, r.Top});
    aPath.MoveTo({end, r.Top});
    aPath.LineTo({r.Right - rx, r.Top});
  } else if (aStroke) {
    float x = start;
    for (const TiEditShapeCalculatedColumn& column : *aColumns) {
      const float gapEnd = x + column.TextRect.Right + 6 + 2 * s;
      if (gapEnd > limit) break;
      aPath.LineTo({x + column.TextRect.Left, r.Top});
      aPath.MoveTo({gapEnd, r.Top});
      x += column.Source.Width;
    }
    aPath.LineTo({r.Right - rx, r.Top});
  } else {
    // The tab behind the label rises to the top of the label's band.
    const float y0 = std::trunc(r.Top - (h + 1));
    aPath.LineTo({start, r.Top});
    aPath.LineTo({start, y0 + ry});
    aPath.CurveTo({start, y0 + hy}, {start + hx, y0}, {start + rx, y0});
    aPath.LineTo({end - hx, y0});
    aPath.CurveTo({end - hx, y0}, {end, y0 + hy}, {end, y0 + ry});
    aPath.LineTo({end, r.Top});
    aPath.LineTo({r.Right - rx, r.Top});
  }

  // 7. The other three corners and edges.
  aPath.CurveTo({r.Right - hx, r.Top}, {r.Right, r.Top + hy}, {r.Right, r.Top + ry});
  aPath.LineTo({r.Right, r.Bottom - ry});
  aPath.CurveTo({r.Right, r.Bottom - hy}, {r.Right - hx, r.Bottom}, {r.Right - rx, r.Bottom});
  aPath.LineTo({r.Left + rx, r.Bottom});
  aPath.CurveTo({r.Left + hx, r.Bottom}, {r.Left, r.Bottom - hy}, {r.Left, r.Bottom - ry});

  // 8. The stroke stays an open figure, its end meeting its start: with flat caps an end short of
  // the start by half the stroke would leave a gap in the left edge below the corner. The fill
  // is closed.
  if (aStroke)
    aPath.LineTo({r.Left, r.Top + ry});
  else
    aPath.ClosePath();
}

// --- Painting and set-ups ------------------------------------------------------------------------

void TifmxBaseEditShape::PaintPaths(TPathData& aPath, const TiEditShapeColumns* aColumns, float aTopOffset,
                                    float aLabelWidth) {
  fmx::TCanvas* canvas = Canvas();
  if (!canvas) return;
  const float opacity = AbsoluteOpacity();
  const float thickness = Stroke().Thickness();
  if (Fill().Kind() != TBrushKind::None) {
    BuildPath(aPath, LocalRect(), aColumns, false, thickness, aTopOffset, aLabelWidth);
    canvas->Fill() = Fill();
    canvas->FillPath(aPath, opacity);
  }
  if (Stroke().Kind() != TBrushKind::None) {
    BuildPath(aPath, LocalRect(), aColumns, true, thickness, aTopOffset, aLabelWidth);
    canvas->Stroke() = Stroke();
    canvas->DrawPath(aPath, opacity);
  }
}

namespace {

void SetUpPart(TifmxBaseEditShape& aShape, const String& aStyleName) {
  aShape.SetStyleName(aStyleName);
  aShape.SetAlign(fmx::TAlignLayout::Contents);
  aShape.SetHitTest(false);
}

}  // namespace

void TifmxBaseEditShape::SetUpBackground(TifmxBaseEditShape& aShape) {
  SetUpPart(aShape, u"background");
  aShape.Fill().SetKind(TBrushKind::Solid);
  aShape.Fill().SetColor(TifmxAppearance::FieldBackgroundColor());
  aShape.Stroke().SetKind(TBrushKind::None);
}

void TifmxBaseEditShape::SetUpOutline(TifmxBaseEditShape& aShape) {
  SetUpPart(aShape, u"backgroundStroke");
  aShape.Fill().SetKind(TBrushKind::None);
  aShape.Stroke().SetColor(TifmxAppearance::FieldStrokeColor().Normal);
}

void TifmxBaseEditShape::SetUpCombined(TifmxBaseEditShape& aShape) {
  SetUpBackground(aShape);
  aShape.Stroke().SetKind(TBrushKind::Solid);
  aShape.Stroke().SetColor(TifmxAppearance::FieldStrokeColor().Normal);
}

// --- TifmxEditShape ------------------------------------------------------------------------------

void TifmxEditShape::SetLabelWidth(float aWidth) {
  if (FLabelWidth == aWidth) return;
  FLabelWidth = aWidth;
  Repaint();
}

void TifmxEditShape::Paint() { PaintPaths(FPath, nullptr, FixedLabelHeight, FLabelWidth); }

// --- TifmxMultiColumnEditShape -------------------------------------------------------------------

TifmxMultiColumnEditShape::TifmxMultiColumnEditShape(TComponent* aOwner) : TifmxEditShapeClass(aOwner) {
  FFont.SetSize(CaptionFontSize);
  FTextLayout.BeginUpdate();
  FTextLayout.SetTopLeft({0, 0});
  FTextLayout.SetWordWrap(true);
  FTextLayout.SetVerticalAlign(fmx::TTextAlign::Leading);
  FTextLayout.SetFont(FFont);
  FTextLayout.EndUpdate();
}

void TifmxMultiColumnEditShape::SetColumns(const std::vector<TiEditShapeColumn>& aColumns) {
  TiEditShapeColumns calculated;
  calculated.reserve(aColumns.size());
  for (const TiEditShapeColumn& column : aColumns) {
    FTextLayout.BeginUpdate();
    FTextLayout.SetMaxSize({column.Width - 6, 1000});
    FTextLayout.SetText(column.Text);
    FTextLayout.SetHorizontalAlign(column.TextAlign);
    FTextLayout.EndUpdate();
    const TRectF box = FTextLayout.TextRect();
    calculated.push_back({column, {std::floor(box.Left), std::floor(box.Top), std::ceil(box.Right), std::ceil(box.Bottom)}});
  }
  FColumns = std::move(calculated);
  RecomputeLabelHeight();
  Repaint();
}

void TifmxMultiColumnEditShape::SetFontColor(fmx::TAlphaColor aColor) {
  if (FFontColor == aColor) return;
  FFontColor = aColor;
  Repaint();
}

float TifmxMultiColumnEditShape::GetLabelWidth() const {
  if (FColumns.empty()) return 0;
  float width = 0;
  for (size_t i = 0; i + 1 < FColumns.size(); ++i) width += FColumns[i].Source.Width;
  width += FColumns.back().TextRect.Right;
  return std::max(width, 0.0f);
}

float TifmxMultiColumnEditShape::GetLabelHeight() const {
  if (Height() != FLastHeight) RecomputeLabelHeight();
  return FLabelHeight;
}

float TifmxMultiColumnEditShape::CaptionLabelHeight(const TiEditShapeColumns& aColumns, float aShapeHeight) {
  float tallest = 8;
  for (const TiEditShapeCalculatedColumn& column : aColumns) {
    const float steps = std::max(std::ceil((column.TextRect.Height() - 8) / 8), 1.0f);
    tallest = std::max(tallest, steps * 8);
  }
  // A shape lower than 8 has no room for a label at all, not a negative one.
  return std::max(std::min(tallest, aShapeHeight - 8), 0.0f);
}

void TifmxMultiColumnEditShape::RecomputeLabelHeight() const {
  FLabelHeight = CaptionLabelHeight(FColumns, Height());
  FLastHeight = Height();
}

void TifmxMultiColumnEditShape::Paint() {
  const float labelHeight = GetLabelHeight();
  PaintPaths(FPath, &FColumns, labelHeight, GetLabelWidth());
  if (Stroke().Kind() != TBrushKind::None)
    if (fmx::TCanvas* canvas = Canvas()) PaintCaptions(*canvas, labelHeight);
}

void TifmxMultiColumnEditShape::PaintCaptions(fmx::TCanvas& aCanvas, float aLabelHeight) {
  FTextBrush.Assign(Stroke());
  FTextBrush.SetColor(FFontColor);
  aCanvas.Fill() = FTextBrush;
  aCanvas.Font() = FFont;
  float x = 5;
  const float baseline = aLabelHeight + 6;
  for (const TiEditShapeCalculatedColumn& column : FColumns) {
    TRectF box = column.TextRect;
    box.Offset(x + 3, baseline - box.Height());
    if (box.Right + 3 > Width() - 5) break;
    aCanvas.FillText(box, column.Source.Text, true, 1, {}, column.Source.TextAlign, fmx::TTextAlign::Trailing);
    x += column.Source.Width;
  }
}
