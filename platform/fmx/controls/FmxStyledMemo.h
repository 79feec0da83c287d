// The styled presentation of the memo ("Memo-Styled"): a scroll box whose content is the text.
// Each line is laid out on its own (wrapped at the viewport's width while word wrap is on) when it
// is first drawn or asked about; until then it counts as one line high. The running sums of the
// line heights find the line at an offset and a line's top in logarithmic time, and only the
// lines in view are drawn, so a long text costs a keystroke what a short one does. Laid-out lines
// far from the view are let go again, keeping their heights.
//
// The style's "content" part holds the viewport (the whole style without one); "foreground",
// "selection" and "font" give the text's colour and font where the memo's StyledSettings leave
// them to the style, and the selection's colour.
#pragma once

#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxMemo.Model.h"
#include "platform/fmx/controls/FmxRowHeights.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/draw/FmxTextLayout.h"

namespace fmx {

class TMemoTextView;

class TStyledMemo : public TStyledCustomScrollBox {
 public:
  static constexpr TAlphaColor DefaultSelectionColor = 0x7F2A96FFu;
  // Laid-out lines beyond this many (and outside the view) are let go after a paint.
  static constexpr int MaxLaidOutLines = 600;

  TStyledMemo(TPresentedControl* control, TCustomMemoModel* model);
  ~TStyledMemo() override;

  // The memo itself is reached as the scroll box it is (ScrollBox()): the presentation stands
  // below the memo control, which makes it.
  TCustomMemoModel* MemoModel() const { return fMemoModel; }

  // --- Geometry in text units (the content's: the first line's top left is 0, 0) ---
  // The caret position nearest a point.
  TCaretPosition PositionAtTextPoint(TPointF point);
  // The caret's rectangle at a position.
  TRectF CaretRectAt(TCaretPosition position);
  // A visual line (or a page of them with `page`) up (count < 0) or down from `from`, keeping to
  // `x`; the same line's end or start at the text's last or first visual line.
  TCaretPosition VerticalMove(TCaretPosition from, int count, bool page, float x);
  float LineTop(int line);
  float LineHeight(int line);
  // Every line's height summed (lines not laid out count as one text line).
  float TextHeight();
  // Converts between the memo control's local units and text units.
  TPointF TextToControl(TPointF point);
  TPointF ControlToText(TPointF point);
  // The text area of the viewport in text units.
  TRectF VisibleTextRect();
  // Scrolls the least that brings the caret into view.
  void ScrollToCaret();

  // The settings the text is drawn with.
  const TTextSettings& ResultingTextSettings();
  // How many lines are laid out now, and how many times any was (for tests of the laziness).
  int LaidOutLineCount() const { return fLaidOut; }
  int LayoutRuns() const { return fLayoutRuns; }
  // The pieces the lines' layouts laid out, summed over every layout the memo made (see
  // TTextLayout::PiecesLaidOut): for tests that a change lays out again only what it touched.
  unsigned PiecesLaidOut() const { return fPiecesLaidOut; }

  TControl* Content() const { return fContent.Get(); }
  TMemoTextView* TextView() const { return fTextView.Get(); }

  void ReceiveMessage(TMessageID id, std::any& value) override;

 protected:
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  // The content bounds and the caret brought up to date before the frame.
  void PrepareForPaint() override;
  TControl* ViewportHost() override;
  // The text's extent set as the scroll box's content bounds (a change of the width lays every
  // line out again when it wraps).
  virtual void RealignContent();
  // Moves the caret to the model's caret position, scrolling it into view.
  virtual void UpdateCaret();

 private:
  friend class TMemoTextView;

  struct TLine {
    std::unique_ptr<TTextLayout> Layout;
    float Width = 0;  // as last laid out; 0 not laid out
    bool TextDue = false;  // the line changed since its layout was given its text
  };

  // Places the caret at the model's caret position, first scrolling it into view if asked.
  void PlaceCaret(bool scrollIntoView);
  // Draws the lines that meet `area` (text units), the selection under them.
  void PaintText(TCanvas& canvas, const TRectF& area);
  // The line's layout, made and measured when missing, placed at the line's top.
  TTextLayout& LaidOut(int line);
  void ApplySettings(TTextLayout& layout);
  void LinesChanged(const TMemoLinesChange& change);
  // Every line laid out again (the font, the colours or the wrap width changed).
  void ResetLayouts();
  void ReleaseFarLines(int firstVisible, int lastVisible);
  float WrapWidth();
  float DefaultLineHeight();
  float TextWidth();
  void UpdateContentBounds();
  // The content bounds are due again (set before the next frame or scroll), as is the caret.
  void ContentDue();
  void FlushContent();
  void CaretDue();
  void UpdateCaretIfDue();
  bool ShowsSelection();

  TCustomMemoModel* fMemoModel;
  TWeak<TControl> fContent;
  TWeak<TBrushObject> fForeground, fSelection;
  TWeak<TFontObject> fFont;
  TWeak<TMemoTextView> fTextView;
  TTextSettings fResulting;
  std::vector<TLine> fLines;
  TRowHeights fHeights;
  int fLaidOut = 0;
  int fLayoutRuns = 0;
  unsigned fPiecesLaidOut = 0;
  float fWrapWidth = -1;      // the width the lines were laid out at
  float fLineHeight = 0;      // of an empty line in the current font; 0 unknown
  float fMaxWidth = 0;        // the widest laid-out line, unwrapped
  bool fMaxWidthDue = false;  // a line that may have been the widest changed
  bool fCaretDue = false;
  bool fContentDue = false;
  bool fInRealign = false;
};

// The control in the scroll content that draws the memo's text; locked, not hit-testable.
class TMemoTextView : public TControl {
 public:
  TMemoTextView(TComponent* owner, TStyledMemo& memo);

 protected:
  void Paint() override;

 private:
  TStyledMemo& fMemo;
};

// Registers the maker of TStyledMemo under "Memo-Styled".
void RegisterStyledMemoPresentation();
// The memo's default look: a white "background" rectangle with a grey border that turns the
// accent blue while the memo has the focus, a "content" part (margins 4 and 2) and the
// scroll bars; "foreground", "selection" and "font".
TFmxObject* CreateDefaultMemoStyle(TComponent* owner);
void RegisterDefaultMemoStyle();

}  // namespace fmx
