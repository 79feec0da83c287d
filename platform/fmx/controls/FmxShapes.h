// The basic shapes and primitives after the platform's FMX.Objects: TShape with a fill and a
// stroke, rectangles, rounded rectangles, ellipses, circles, lines, vector paths, a text
// primitive and an invisible layout container. Every property change repaints the shape (and is
// silent on an equal value).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxPathData.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/draw/FmxTextSettings.h"

namespace fmx {

class TShape : public TControl {
 public:
  explicit TShape(TComponent* owner);

  // Solid white by default.
  TBrush& Fill() { return fFill; }
  const TBrush& Fill() const { return fFill; }
  void SetFill(const TBrush& fill) { fFill = fill; }
  // Solid black, 1 unit thick by default.
  TStrokeBrush& Stroke() { return fStroke; }
  const TStrokeBrush& Stroke() const { return fStroke; }
  void SetStroke(const TStrokeBrush& stroke) { fStroke = stroke; }

  // LocalRect inset by half the stroke thickness while a stroke is drawn, so the whole stroke
  // lies inside the control (and a 1-unit stroke covers whole pixels).
  TRectF ShapeRect() const;

  // "Fill.Color", "Stroke.Color", else TControl's.
  TPropertyAccess<TAlphaColor> ColorProperty(const String& path) override;
  // "Stroke.Thickness", else TControl's.
  TPropertyAccess<float> FloatProperty(const String& path) override;

 protected:
  virtual void FillChanged() { Repaint(); }
  virtual void StrokeChanged() { Repaint(); }
  // Sets the canvas's brushes from the shape's before drawing.
  void ApplyBrushes(TCanvas& canvas) const;
  bool HasFill() const { return fFill.Kind() != TBrushKind::None; }
  bool HasStroke() const { return fStroke.Kind() != TBrushKind::None && fStroke.Thickness() > 0; }

 private:
  TBrush fFill{TBrushKind::Solid, 0xFFFFFFFFu};
  TStrokeBrush fStroke{TBrushKind::Solid, 0xFF000000u};
};

class TRectangle : public TShape {
 public:
  explicit TRectangle(TComponent* owner) : TShape(owner) {}

  float XRadius() const { return fXRadius; }
  void SetXRadius(float radius);
  float YRadius() const { return fYRadius; }
  void SetYRadius(float radius);
  // The corners the radii round (all by default).
  TCorners Corners() const { return fCorners; }
  void SetCorners(TCorners corners);
  TCornerType CornerType() const { return fCornerType; }
  void SetCornerType(TCornerType type);
  // The sides the stroke draws (all by default); the fill is not affected.
  TSides Sides() const { return fSides; }
  void SetSides(TSides sides);

  TPropertyAccess<float> FloatProperty(const String& path) override;  // "XRadius", "YRadius"

 protected:
  void Paint() override;

 private:
  float fXRadius = 0, fYRadius = 0;
  TCorners fCorners = AllCorners;
  TCornerType fCornerType = TCornerType::Round;
  TSides fSides = AllSides;
};

// A rectangle whose chosen corners are rounded by half its shorter side (a pill).
class TRoundRect : public TShape {
 public:
  explicit TRoundRect(TComponent* owner) : TShape(owner) {}
  TCorners Corners() const { return fCorners; }
  void SetCorners(TCorners corners);

 protected:
  void Paint() override;

 private:
  TCorners fCorners = AllCorners;
};

class TEllipse : public TShape {
 public:
  explicit TEllipse(TComponent* owner) : TShape(owner) {}

 protected:
  void Paint() override;
};

// The largest circle centred in the shape rectangle.
class TCircle : public TEllipse {
 public:
  explicit TCircle(TComponent* owner) : TEllipse(owner) {}

 protected:
  void Paint() override;
};

// Which line of the shape rectangle a TLine draws: its diagonal or one of its edges.
enum class TLineType : std::uint8_t { Diagonal, Top, Left, Bottom, Right };

class TLine : public TShape {
 public:
  explicit TLine(TComponent* owner) : TShape(owner) {}
  TLineType LineType() const { return fLineType; }
  void SetLineType(TLineType type);

 protected:
  void Paint() override;

 private:
  TLineType fLineType = TLineType::Diagonal;
};

// How a TPath places its data in the shape rectangle: as given (path units are local units);
// scaled uniformly and centred (Fit); scaled to fill it both ways (Stretch); repeated at its own
// size from the top-left corner, clipped to the control (Tile).
enum class TPathWrapMode : std::uint8_t { Original, Fit, Stretch, Tile };

class TPath : public TShape {
 public:
  explicit TPath(TComponent* owner);

  // Changing the data in place (Data().SetPathString(...)) repaints as SetData does.
  TPathData& Data() { return fData; }
  const TPathData& Data() const { return fData; }
  void SetData(const TPathData& data);
  TPathWrapMode WrapMode() const { return fWrapMode; }
  void SetWrapMode(TPathWrapMode mode);

  // The path as it is drawn (local units) after the wrap mode placed it.
  const TPathData& CurrentPath();

 protected:
  void Paint() override;
  void StrokeChanged() override;

 private:
  void UpdateCurrent();

  TPathData fData;
  TPathData fCurrent;
  TPathWrapMode fWrapMode = TPathWrapMode::Stretch;
  bool fCurrentValid = false;
  TRectF fCurrentRect;  // the shape rectangle fCurrent was placed in
};

// Which sides an auto-sized text control may change under its alignment: false when the
// alignment fixes both (the size is left alone); otherwise keepWidth and keepHeight are set for
// the sides the alignment fixes (keepWidth keeps its value, the wrapping rule, otherwise).
bool AutoSizeSides(TAlignLayout align, bool& keepWidth, bool& keepHeight);

// A block of text drawn through a kept TTextLayout, which is laid out again only when the text,
// its settings or the box change. The settings default to centred both ways with word wrap.
class TText : public TControl {
 public:
  explicit TText(TComponent* owner);
  ~TText() override;

  const String& Text() const { return fText; }
  void SetText(const String& text);
  TTextSettings& TextSettings() { return fTextSettings; }
  const TTextSettings& TextSettings() const { return fTextSettings; }
  // Shortcuts into TextSettings.
  TFont& Font() { return fTextSettings.Font(); }
  TAlphaColor Color() const { return fTextSettings.FontColor(); }
  void SetColor(TAlphaColor color) { fTextSettings.SetFontColor(color); }
  bool WordWrap() const { return fTextSettings.WordWrap(); }
  void SetWordWrap(bool wordWrap) { fTextSettings.SetWordWrap(wordWrap); }

  // The size follows the measured text (plus padding) whenever the text or its settings change.
  // With word wrap the width stays and the height follows the wrapped lines; an alignment that
  // gives the width (Top, Bottom...) or the height (Left, Right...) leaves that side alone, and
  // one that gives both (Client, Contents...) leaves the size alone.
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool autoSize);

  // The text's rectangle inside the control (local units) as it is drawn now.
  TRectF TextRect();
  // The kept layout painting uses, brought up to date with the text, settings and box.
  TTextLayout& Layout() { return PreparedLayout(); }

  // "Font.Size", "TextSettings.Font.Size", else TControl's.
  TPropertyAccess<float> FloatProperty(const String& path) override;
  // "Color", "TextSettings.FontColor", else TControl's.
  TPropertyAccess<TAlphaColor> ColorProperty(const String& path) override;

 protected:
  void Paint() override;
  void DoRealign() override;
  // Text may be drawn beyond the control (lines centred above and below it, a word wider than
  // it): the update rectangle takes in where it was last laid out.
  void DoGetUpdateRect(TRectF& rect) const override;
  // Sizes the control to its text when AutoSize is on.
  virtual void AdjustSize();
  void SettingsChanged();

 private:
  // Brings the kept layout up to date with the text, the settings and the box.
  TTextLayout& PreparedLayout();
  TSizeF MeasureText(float maxWidth);

  String fText;
  TTextSettings fTextSettings;
  TRectF fTextExtent;  // the text's rectangle (local) at the last layout
  bool fAutoSize = false;
  bool fInAdjustSize = false;
  bool fLayoutParamsValid = false;
  TTextLayout fLayout;
  std::unique_ptr<TTextLayout> fMeasureLayout;  // made when AutoSize first needs it
};

// A container that paints nothing and lets the mouse through (HitTest off).
class TLayout : public TControl {
 public:
  explicit TLayout(TComponent* owner);

 protected:
  TFmxObject* CreateClone(TComponent* owner) const override { return Create<TLayout>(owner); }
};

}  // namespace fmx
