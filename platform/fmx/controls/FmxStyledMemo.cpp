/*
 * Shows multi-line text as one slot per model line, each laid out only when it is painted,
 * measured or asked for; a height table supplies the tops, with a default height for lines not
 * laid out yet. Messages from the model update the slots and only mark the content bounds and the
 * caret as due, and PrepareForPaint settles both before a frame. The text view then calls back
 * into PaintText with the visible part of the text. Slots, height table and model must agree on
 * the number of lines, since one index serves all three. Laying out a line can change its height
 * and so the top of each later line, which is why tops are asked for again rather than kept.
 */
#include "platform/fmx/controls/FmxStyledMemo.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxTextControl.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

constexpr TAlphaColor kMemoBorderColor = 0xFF7A7A7Au;
constexpr TAlphaColor kMemoAccentColor = 0xFF2A96FFu;
// How wide a selected line break shows, so that a selection over empty lines can be seen.
constexpr float kSelectedBreakWidth = 4;
// Lines laid out around the view beyond the ones in it, kept when far ones are let go.
constexpr int kKeptAroundView = 100;

}  // namespace

// --- TMemoTextView -------------------------------------------------------------------------------

TMemoTextView::TMemoTextView(TComponent* owner, TStyledMemo& memo) : TControl(owner), fMemo(memo) {
  SetHitTest(false);
  SetStored(false);
  SetLocked(true);
}

// The view is as large as the whole text, so only the visible part is handed on; otherwise each
// paint would lay out all the lines.
void TMemoTextView::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  fMemo.PaintText(*canvas, fMemo.VisibleTextRect());
}

// --- TStyledMemo: parts and settings ---------------------------------------------------------------

TStyledMemo::TStyledMemo(TPresentedControl* control, TCustomMemoModel* model)
    : TStyledCustomScrollBox(control, model), fMemoModel(model) {
  fLines.resize(size_t(model->LineCount()));
  fHeights.Resize(model->LineCount());
}

TStyledMemo::~TStyledMemo() = default;

void TStyledMemo::ApplyStyle() {
  // Known before the scroll box places its bars: they keep their style's places beside the part
  // that holds the viewport, rather than the edges of the whole style.
  fContent = FindStyleResource<TControl>(u"content");
  TStyledCustomScrollBox::ApplyStyle();
  fForeground = FindStyleResource<TBrushObject>(u"foreground");
  fSelection = FindStyleResource<TBrushObject>(u"selection");
  fFont = FindStyleResource<TFontObject>(u"font");
  // The view is made once and outlives a change of style: FreeStyle leaves it alone. It sits in
  // the memo's content, so it scrolls with it, while this presentation is its owner.
  if (TCustomPresentedScrollBox* memo = ScrollBox(); memo && !fTextView) {
    auto* view = Create<TMemoTextView>(this, *this);
    fTextView = view;
    memo->Content()->AddObject(view);
  }
  // Last, because the default height and the wrap width depend on the font, the colour and the
  // viewport found above.
  ResetLayouts();
}

void TStyledMemo::FreeStyle() {
  fContent.Reset();
  fForeground.Reset();
  fSelection.Reset();
  fFont.Reset();
  TStyledCustomScrollBox::FreeStyle();
}

TControl* TStyledMemo::ViewportHost() {
  if (TControl* content = fContent.Get()) return content;
  return TStyledCustomScrollBox::ViewportHost();
}

// Resolved anew on each call into one member, so the returned reference shows the result of the
// latest call. A null font or brush, as after FreeStyle, is passed on as it is.
const TTextSettings& TStyledMemo::ResultingTextSettings() {
  ResolveStyledTextSettings(fResulting, fMemoModel->TextSettings(), fMemoModel->StyledSettings(), fFont.Get(),
                            fForeground.Get());
  return fResulting;
}

// --- Lines and their layouts ---------------------------------------------------------------------

void TStyledMemo::ResetLayouts() {
  for (TLine& line : fLines) line = TLine();
  fLaidOut = 0;
  // Must be cleared before DefaultLineHeight is called below, which would otherwise return the
  // height cached for the old font.
  fLineHeight = 0;
  fMaxWidth = 0;
  fMaxWidthDue = false;
  fHeights.SetDefaultHeight(DefaultLineHeight());
  fHeights.ClearMeasured();
  fWrapWidth = WrapWidth();
  ContentDue();
  CaretDue();
}

float TStyledMemo::WrapWidth() {
  // Without wrapping the result is a constant, so resizing the memo does not make RealignContent
  // drop the layouts.
  if (!ResultingTextSettings().WordWrap()) return TTextLayout::MaxLayoutSize;
  // The vertical bar's room is kept while it hides: a text that wrapped narrower when the bar
  // showed would otherwise flip between the two widths.
  float width = ViewportSize().cx;
  if (TScrollBar* bar = VScrollBar(); bar && !bar->Visible()) width -= bar->Width();
  // The caret's width is left free so that it still fits after a full line; TextWidth adds it
  // back. With a viewport of 200 and a hidden bar of 16, lines wrap at 184 less the caret's width.
  return std::max(1.0f, width - TCaret::DefaultWidth);
}

// Measures an empty text once and caches the result; 0 means not measured yet, which the minimum
// of 1 keeps distinct. The 0.01 absorbs rounding noise: 15.004 gives 15, while 15.2 gives 16.
float TStyledMemo::DefaultLineHeight() {
  if (fLineHeight > 0) return fLineHeight;
  TTextLayout probe;
  probe.BeginUpdate();
  ApplySettings(probe);
  probe.SetWordWrap(false);
  probe.SetText(String());
  probe.EndUpdate();
  fLineHeight = std::max(1.0f, std::ceil(probe.TextHeight() - 0.01f));
  return fLineHeight;
}

void TStyledMemo::ApplySettings(TTextLayout& layout) {
  const TTextSettings& settings = ResultingTextSettings();
  layout.SetFont(settings.Font());
  layout.SetColor(settings.FontColor());
  layout.SetWordWrap(settings.WordWrap());
  layout.SetTrimming(TTextTrimming::None);
  // Alignment counts only when wrapping: unwrapped lines have a practically unlimited width, and
  // centring in it would put the text far out of view.
  layout.SetHorizontalAlign(settings.WordWrap() ? settings.HorzAlign() : TTextAlign::Leading);
  layout.SetVerticalAlign(TTextAlign::Leading);
  layout.SetMaxSize({fWrapWidth > 0 ? fWrapWidth : TTextLayout::MaxLayoutSize, TTextLayout::MaxLayoutSize});
}

// The one place where lines are laid out. It needs at least one slot, as the index is clamped to
// the existing ones. The layout is held by pointer, so the returned reference survives slots being
// moved, but not ReleaseFarLines or a reset of the slot.
TTextLayout& TStyledMemo::LaidOut(int index) {
  index = std::clamp(index, 0, int(fLines.size()) - 1);
  TLine& line = fLines[size_t(index)];
  if (!line.Layout || line.TextDue) {
    const bool fresh = !line.Layout;
    if (fresh) line.Layout = std::make_unique<TTextLayout>();
    line.TextDue = false;
    TTextLayout& layout = *line.Layout;
    // A kept layout goes on counting over its lifetime, so only the difference made by this run is
    // added.
    const unsigned piecesBefore = layout.PiecesLaidOut();
    layout.BeginUpdate();
    // A kept layout already has the current settings, since ResetLayouts drops every layout when
    // they or the wrap width change.
    if (fresh) ApplySettings(layout);
    layout.SetText(fMemoModel->Line(index));
    layout.EndUpdate();
    fPiecesLaidOut += layout.PiecesLaidOut() - piecesBefore;
    if (fresh) ++fLaidOut;
    ++fLayoutRuns;
    // Measured from the line's own top left: a layout kept from before stands at its line's top.
    TRectF extent = layout.TextRect();
    extent.Offset(-layout.TopLeft().X, -layout.TopLeft().Y);
    const float width = extent.Right;
    // When the widest line shrinks, the new maximum is unknown without looking at the others. With
    // widths 120 and 80, the first going to 60 leaves 120 standing until TextWidth scans the lines
    // and finds 80.
    if (line.Width >= fMaxWidth && width < line.Width) fMaxWidthDue = true;
    const float oldWidth = line.Width;
    line.Width = std::max(width, 0.001f);
    fMaxWidth = std::max(fMaxWidth, width);
    // Whole units: the lines then stand on whole pixels, and so does the end of the text, where
    // the view (which stops on whole pixels) must reach.
    const float height = std::max(std::ceil(extent.Bottom - 0.01f), DefaultLineHeight());
    // A line laid out again after its layout was released normally comes out the same size, and
    // then the content bounds need no update.
    if (fHeights.Measured(index) != height || line.Width != oldWidth) {
      fHeights.SetMeasured(index, height);
      ContentDue();
    }
  }
  // Set on every call, even for a kept layout, because lines above may have been inserted, removed
  // or measured since. Points and rectangles of the layout are therefore in text units, not
  // relative to the line.
  line.Layout->SetTopLeft({0, float(fHeights.Top(index))});
  return *line.Layout;
}

void TStyledMemo::LinesChanged(const TMemoLinesChange& change) {
  const int count = fMemoModel->LineCount();
  // A change that does not fit the present slots cannot be applied piecemeal, so everything is
  // rebuilt from the model's count.
  if (change.All || change.First < 0 || change.First + change.Removed > int(fLines.size())) {
    fLines.clear();
    fLines.resize(size_t(count));
    fLaidOut = 0;
    fMaxWidth = 0;
    fMaxWidthDue = false;
    fHeights.Resize(0);
    fHeights.Resize(count);
  } else {
    // Lines replaced in place keep their slots; only a change of the count moves the others. A
    // replaced line that was laid out keeps its layout, which then lays out again only the part
    // the change touched; its width and height stand until it is next asked about.
    const int common = std::min(change.Removed, change.Inserted);
    const auto first = fLines.begin() + change.First;
    for (auto it = first; it != first + change.Removed; ++it) {
      if (it < first + common && it->Layout) {
        it->TextDue = true;
        continue;
      }
      if (it->Layout) --fLaidOut;
      // The slot's width is about to be lost; if it was the widest, the maximum has to be found
      // again.
      if (it->Width >= fMaxWidth) fMaxWidthDue = true;
      if (it < first + common) {
        *it = TLine();
        // A laid-out height is at least 1, so 0 differs from it and the next LaidOut records the
        // line afresh.
        fHeights.SetMeasured(int(it - fLines.begin()), 0);
      }
    }
    if (change.Removed > common) {
      fLines.erase(first + common, first + change.Removed);
      // The same index each time: after an erase the next line has moved into its place.
      for (int i = common; i < change.Removed; ++i) fHeights.Erase(change.First + common);
    } else if (change.Inserted > common) {
      std::vector<TLine> fresh(size_t(change.Inserted - common));
      // Moved rather than copied, because a slot owns its layout through a unique pointer.
      fLines.insert(fLines.begin() + change.First + common, std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
      fHeights.Insert(change.First + common, change.Inserted - common);
    }
  }
  ContentDue();
  CaretDue();
}

void TStyledMemo::ReleaseFarLines(int firstVisible, int lastVisible) {
  if (fLaidOut <= MaxLaidOutLines) return;
  const int caretLine = fMemoModel->CaretPosition().Line;
  for (int i = 0; i < int(fLines.size()) && fLaidOut > MaxLaidOutLines / 2; ++i) {
    if (i >= firstVisible - kKeptAroundView && i <= lastVisible + kKeptAroundView) continue;
    if (i == caretLine || !fLines[size_t(i)].Layout) continue;
    fLines[size_t(i)].Layout.reset();  // its height and width stay
    --fLaidOut;
  }
}

// --- Geometry ------------------------------------------------------------------------------------

float TStyledMemo::LineTop(int line) { return float(fHeights.Top(line)); }

float TStyledMemo::LineHeight(int line) {
  // Unlike LineTop, this lays the line out first, so its height is measured and not the default.
  LaidOut(line);
  return fHeights.HeightOf(line);
}

// The top of the line after the last. Lines not laid out count with the default height, so the
// total shifts as they are measured.
float TStyledMemo::TextHeight() { return float(fHeights.Top(fHeights.Count())); }

float TStyledMemo::TextWidth() {
  if (ResultingTextSettings().WordWrap()) return fWrapWidth + TCaret::DefaultWidth;
  // Without wrapping, the width covers only lines that have been laid out at some time, so it can
  // grow while scrolling. Released lines still count through the width kept in their slot.
  if (fMaxWidthDue) {
    fMaxWidthDue = false;
    fMaxWidth = 0;
    for (const TLine& line : fLines) fMaxWidth = std::max(fMaxWidth, line.Width);
  }
  return fMaxWidth + TCaret::DefaultWidth;
}

TCaretPosition TStyledMemo::PositionAtTextPoint(TPointF point) {
  const int count = int(fLines.size());
  if (point.Y < 0) return {0, LaidOut(0).PositionAtPoint({point.X, 0})};
  if (point.Y >= TextHeight()) {
    const int last = count - 1;
    TTextLayout& layout = LaidOut(last);
    // Half a unit above the bottom falls in the last row of a wrapped line: with top 300 and
    // height 30 the point is at 329.5.
    return {last, layout.PositionAtPoint({point.X, LineTop(last) + LineHeight(last) - 0.5f})};
  }
  // Laying a line out may change its height: the search runs again until it stands.
  int line = std::min(fHeights.FirstEndingAt(point.Y, true), count - 1);
  for (int guard = 0; guard < count; ++guard) {
    LaidOut(line);
    const int again = std::min(fHeights.FirstEndingAt(point.Y, true), count - 1);
    if (again == line) break;
    line = again;
  }
  return {line, LaidOut(line).PositionAtPoint(point)};
}

TRectF TStyledMemo::CaretRectAt(TCaretPosition position) {
  position = fMemoModel->Normalized(position);
  TTextLayout& layout = LaidOut(position.Line);
  const std::vector<TRectF> region = layout.RegionForRange({position.Pos, 0});
  const float top = LineTop(position.Line);
  // An empty range still yields a rectangle whose left edge is the caret's place; if the layout
  // gives none, the caret stands at the left with the default height.
  const TRectF line = region.empty() ? TRectF(0, top, 0, top + DefaultLineHeight()) : region[0];
  const float x = std::round(line.Left);
  return {x, line.Top, x + TCaret::DefaultWidth, line.Bottom};
}

// Moves by rows as drawn, so a wrapped line takes several steps. The caller supplies x, which lets
// the column survive shorter lines on the way. A page is the view less one line: 150 high with
// lines of 15 gives 135.
TCaretPosition TStyledMemo::VerticalMove(TCaretPosition from, int count, bool page, float x) {
  const TRectF caret = CaretRectAt(from);
  const float step = page ? std::max(DefaultLineHeight(), VisibleTextRect().Height() - DefaultLineHeight())
                          : std::max(1.0f, caret.Height());
  // Measured from the middle of the caret, to land well inside the target row: a caret at 30 to 45
  // moved by one gives 52.5.
  const float y = (caret.Top + caret.Bottom) / 2 + step * float(count);
  const int last = int(fLines.size()) - 1;
  if (y < 0) return {0, 0};
  if (y >= TextHeight()) return {last, int(fMemoModel->Line(last).size())};
  return PositionAtTextPoint({x, y});
}

// Goes through absolute coordinates, which takes in the scrolling because the view moves with the
// content. Without a view or control the point comes back unchanged; ControlToText is the inverse.
TPointF TStyledMemo::TextToControl(TPointF point) {
  TMemoTextView* view = fTextView.Get();
  TControl* control = PresentedControl();
  if (!view || !control) return point;
  return control->AbsoluteToLocal(view->LocalToAbsolute(point));
}

TPointF TStyledMemo::ControlToText(TPointF point) {
  TMemoTextView* view = fTextView.Get();
  TControl* control = PresentedControl();
  if (!view || !control) return point;
  return view->AbsoluteToLocal(control->LocalToAbsolute(point));
}

TRectF TStyledMemo::VisibleTextRect() {
  // The view stands at the content's origin, so the viewport position is already in text units.
  const TPointF position = fMemoModel->ViewportPosition();
  const TSizeF size = ViewportSize();
  return {position.X, position.Y, position.X + size.cx, position.Y + size.cy};
}

void TStyledMemo::ScrollToCaret() {
  TCustomPresentedScrollBox* memo = ScrollBox();
  if (!memo) return;
  // The range the view may scroll in must include the caret's line.
  CaretRectAt(fMemoModel->CaretPosition());
  FlushContent();
  // Caret and view are read only after the flush, so that both match the bounds just set.
  const TRectF caret = CaretRectAt(fMemoModel->CaretPosition());
  const TRectF view = VisibleTextRect();
  TPointF position = fMemoModel->ViewportPosition();
  // Rounded outwards: the view stops on whole pixels and must hold the whole caret.
  if (caret.Top < view.Top)
    position.Y = std::floor(caret.Top);
  else if (caret.Bottom > view.Bottom)
    position.Y = std::ceil(caret.Bottom - view.Height());
  if (caret.Left < view.Left)
    position.X = std::floor(caret.Left);
  else if (caret.Right > view.Right)
    position.X = std::ceil(caret.Right - view.Width());
  // The position change comes back as a message that calls PlaceCaret without scrolling, so the
  // two do not chase each other.
  if (position != fMemoModel->ViewportPosition()) memo->SetViewportPosition(position);
}

// --- Content, caret, realign -----------------------------------------------------------------------

void TStyledMemo::ContentDue() {
  // Only marked here, since LaidOut calls this in the middle of painting and hit testing; the
  // repaint brings on the frame in which PrepareForPaint applies it.
  fContentDue = true;
  if (TMemoTextView* view = fTextView.Get()) view->Repaint();
}

void TStyledMemo::FlushContent() {
  if (fContentDue) UpdateContentBounds();
}

void TStyledMemo::PrepareForPaint() {
  TStyledCustomScrollBox::PrepareForPaint();
  // Bounds before caret, as the caret is placed against the view. If laying out the caret's line
  // changes a height again, that marks the content due for another frame.
  FlushContent();
  UpdateCaretIfDue();
}

void TStyledMemo::UpdateContentBounds() {
  TCustomPresentedScrollBox* memo = ScrollBox();
  // Leaving here keeps the due flag set, so the update is tried again later.
  if (!memo || fInRealign) return;
  fContentDue = false;
  // Setting the bounds may realign this presentation; while the guard is set, RealignContent
  // returns at once instead of starting over.
  const TValueScope<bool> guard(fInRealign, true);
  const TRectF bounds(0, 0, TextWidth(), TextHeight());
  if (TMemoTextView* view = fTextView.Get()) view->SetBounds(0, 0, bounds.Width(), bounds.Height());
  memo->SetContentBounds(bounds);
}

void TStyledMemo::DoRealign() {
  TStyledCustomScrollBox::DoRealign();
  if (!Root()) return;
  RealignContent();
}

void TStyledMemo::RealignContent() {
  if (fInRealign) return;
  // Only a new wrap width invalidates the layouts; a change of height alone just needs the caret
  // placed again.
  if (WrapWidth() != fWrapWidth)
    ResetLayouts();
  else
    CaretDue();
}

void TStyledMemo::CaretDue() {
  // Placed before the next frame: a run of changes (lines added one by one) places it once.
  fCaretDue = true;
  if (TMemoTextView* view = fTextView.Get()) view->Repaint();
}

void TStyledMemo::UpdateCaretIfDue() {
  if (fCaretDue) UpdateCaret();
}

void TStyledMemo::UpdateCaret() { PlaceCaret(true); }

void TStyledMemo::PlaceCaret(bool scrollIntoView) {
  fCaretDue = false;
  TControl* control = PresentedControl();
  // Only a focused memo scrolls to its caret, so text changed from code does not move the view of
  // one the user is not in.
  if (scrollIntoView && control && control->IsFocused()) ScrollToCaret();
  const TRectF r = CaretRectAt(fMemoModel->CaretPosition());
  TCaret& caret = fMemoModel->Caret();
  caret.SetDefaultColor(ResultingTextSettings().FontColor());
  // Out of the view the caret hides rather than showing over the frame.
  const TRectF view = VisibleTextRect();
  caret.SetObscured(r.Bottom <= view.Top || r.Top >= view.Bottom || r.Right <= view.Left || r.Left >= view.Right);
  // The caret is positioned in the memo's units rather than the text's, so each scroll has to
  // place it again.
  caret.SetPos(TextToControl(r.TopLeft()));
  caret.SetSize({r.Width(), r.Height()});
  caret.UpdateFlasher();
}

bool TStyledMemo::ShowsSelection() {
  TControl* control = PresentedControl();
  return fMemoModel->HasSelection() && ((control && control->IsFocused()) || !fMemoModel->HideSelectionOnExit());
}

// --- Messages --------------------------------------------------------------------------------------

void TStyledMemo::ReceiveMessage(TMessageID id, std::any& value) {
  switch (id) {
    case MM_MEMO_LINES_CHANGED:
      if (const auto* change = std::any_cast<TMemoLinesChange>(&value)) LinesChanged(*change);
      return;
    case MM_MEMO_SELECTION_CHANGED:
    case MM_MEMO_READONLY_CHANGED:
    case PM_DO_ENTER:
    case PM_DO_EXIT:
      CaretDue();
      if (TMemoTextView* view = fTextView.Get()) view->Repaint();
      return;
    case MM_MEMO_TEXT_SETTINGS_CHANGED:
      ResetLayouts();
      return;
    // Nothing to do: changed lines arrive in their own message, and the other two leave the
    // present text's layout alone.
    case MM_MEMO_TEXT_CHANGED:
    case MM_MEMO_MAXLENGTH_CHANGED:
    case MM_MEMO_CHARCASE_CHANGED:
      return;
    case MM_VIEWPORT_POSITION_CHANGED:
      // The scroll box handles the new position first, so that the caret is converted with the
      // view already moved.
      TStyledCustomScrollBox::ReceiveMessage(id, value);
      // The caret stays at its text: it moves with the view, or hides out of it.
      PlaceCaret(false);
      return;
    default:
      TStyledCustomScrollBox::ReceiveMessage(id, value);
  }
}

// --- Painting --------------------------------------------------------------------------------------

void TStyledMemo::PaintText(TCanvas& canvas, const TRectF& area) {
  if (fLines.empty()) return;
  const int count = int(fLines.size());
  const int first = std::min(fHeights.FirstEndingAt(area.Top, true), count - 1);
  int last = first;
  const float opacity = AbsoluteOpacity();
  const bool selection = ShowsSelection();
  const TCaretPosition selBegin = fMemoModel->SelBegin(), selEnd = fMemoModel->SelEnd();
  const TAlphaColor selectionColor = fSelection.Get() ? fSelection.Get()->Brush().Color() : DefaultSelectionColor;
  for (int i = first; i < count; ++i) {
    // Laid out before the test against the lower edge, so one line past the view may be laid out
    // too. Its height affects the tops of the lines after it, hence the top is asked for inside
    // the loop.
    TTextLayout& layout = LaidOut(i);
    const float top = LineTop(i);
    if (top >= area.Bottom) break;
    last = i;
    if (selection && i >= selBegin.Line && i <= selEnd.Line) {
      const int from = i == selBegin.Line ? selBegin.Pos : 0;
      const int to = i == selEnd.Line ? selEnd.Pos : int(fMemoModel->Line(i).size());
      canvas.Fill().SetKind(TBrushKind::Solid);
      canvas.Fill().SetColor(selectionColor);
      std::vector<TRectF> region = layout.RegionForRange({from, to - from});
      // The line break is selected too: a sliver after the line's text.
      if (i < selEnd.Line && !region.empty()) region.back().Right += kSelectedBreakWidth;
      for (const TRectF& r : region)
        if (r.Width() > 0) canvas.FillRect(r, 0, 0, AllCorners, opacity);
    }
    // Opacity is not among the settings LaidOut applies, so kept layouts get the current one at
    // each paint.
    layout.SetOpacity(opacity);
    layout.RenderLayout(canvas);
  }
  // Only after the loop, when no reference to a layout is in use any more.
  ReleaseFarLines(first, last);
}

// --- Registration and the default look --------------------------------------------------------------

void RegisterStyledMemoPresentation() {
  TPresentationProxyFactory::Register(u"Memo-Styled",
                                      [](TPresentedControl& control, TDataModel& model) -> TStyledPresentation* {
                                        auto* memoModel = dynamic_cast<TCustomMemoModel*>(&model);
                                        // A model of another kind gets no presentation.
                                        return memoModel ? Create<TStyledMemo>(&control, memoModel) : nullptr;
                                      });
}

TFmxObject* CreateDefaultMemoStyle(TComponent* owner) {
  auto* root = dynamic_cast<TControl*>(BuildScrollBoxStyle(owner));
  // The bars sit beside the content part that holds the viewport, as their alignment puts them.
  if (auto* vbar = dynamic_cast<TControl*>(root->FindStyleResource(u"vscrollbar"))) vbar->SetAlign(TAlignLayout::Right);
  if (auto* hbar = dynamic_cast<TControl*>(root->FindStyleResource(u"hscrollbar")))
    hbar->SetAlign(TAlignLayout::Bottom);
  if (auto* background = dynamic_cast<TRectangle*>(root->FindStyleResource(u"background"))) {
    background->Fill().SetColor(TAlphaColors::White);
    background->Stroke().SetKind(TBrushKind::Solid);
    background->Stroke().SetColor(kMemoBorderColor);
    background->Stroke().SetThickness(1);
    // The animation starts from the same colour as the stroke set above, so the border does not
    // jump when the focus arrives.
    AddStateColorAnimation(owner, background, u"Stroke.Color", kMemoBorderColor, kMemoAccentColor, u"IsFocused",
                           0.15f);
  }
  // The part names from here on must match those ApplyStyle looks up; the content takes the space
  // the bars leave.
  AddStylePart<TLayout>(owner, root, u"content", TAlignLayout::Client)->Margins().SetRect({4, 2, 2, 2});
  AddStylePart<TBrushObject>(owner, root, u"foreground")->Brush().SetColor(TAlphaColors::Black);
  AddStylePart<TBrushObject>(owner, root, u"selection")->Brush().SetColor(TStyledMemo::DefaultSelectionColor);
  AddStylePart<TFontObject>(owner, root, u"font")->Font().SetSize(12);
  return root;
}

void RegisterDefaultMemoStyle() { TDefaultStyles::Register(u"memostyle", CreateDefaultMemoStyle); }

}  // namespace fmx
