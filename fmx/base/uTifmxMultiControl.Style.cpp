// The multi-control's look: its style resource, the shared edit look's parts, the validation
// display of its fields and the divider lines between the cells.
#include <algorithm>
#include <cmath>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxMultiControl.h"
#include "fmx/base/uTifmxStyleResources.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/draw/FmxGraphics.h"

using fmx::TAlignLayout;
using fmx::TRectF;

// --- The style resource ----------------------------------------------------------------------

fmx::TFmxObject* MakeTifmxMultiControlStyle(TComponent* aOwner) {
  // Everything created here belongs to aOwner. Children added later paint over earlier ones, so
  // the outline and the label go in after the background.
  auto* root = Create<fmx::TLayout>(aOwner);
  root->SetStyleName(MultiControlStyleResource.RootStyle);
  root->SetAlign(TAlignLayout::Contents);
  root->SetSize({90, 40});
  root->SetTabStop(false);

  fmx::TLayout* editLayout = TifmxEditStyleCommon::CreateEditLayout(aOwner);
  editLayout->SetHeight(40);
  editLayout->SetParent(root);
  TifmxEditShape* background = TifmxEditShape::CreateBackground(aOwner);
  background->Fill().SetColor(0xFFFFFFFFu);
  background->SetParent(editLayout);
  auto* content = fmx::AddStylePart<fmx::TLayout>(aOwner, editLayout, u"content", TAlignLayout::Contents);
  // The same 8 units as LabelBand: the content starts where the first row of cells starts.
  content->Margins().SetTop(8);
  TifmxEditShape* outline = TifmxEditShape::CreateOutline(aOwner);
  outline->Stroke().SetColor(0xFF7A7A7Au);
  outline->SetParent(editLayout);
  auto* label = Create<TifmxLabel>(aOwner);
  label->SetStyleName(u"label");
  label->SetStyledSettings({fmx::TStyledSetting::Family, fmx::TStyledSetting::Style, fmx::TStyledSetting::FontColor});
  // From -4 to 18, so the caption straddles the top edge of the frame.
  label->SetBounds(8, -4, 113, 22);
  label->SetParent(editLayout);

  fmx::TLayout* info = TifmxEditStyleCommon::CreateInfoLayout(aOwner);
  info->SetAlign(TAlignLayout::Horizontal);
  // Hidden until there is something to show. Resize takes the info line's height off the frame
  // only while it is visible.
  info->SetVisible(false);
  info->SetBounds(0, 32, 104, 16);
  info->SetParent(root);
  return root;
}

// --- The style -------------------------------------------------------------------------------

fmx::TFmxObject* TifmxMultiControl::GetStyleObject() {
  // A StyleLookup set on the control wins; the built-in resource serves only when it is empty.
  fmx::TFmxObject* style = StyleLookup().empty() ? LoadStyleResource(u"TifmxMultiControl")
                                                 : fmx::TStyledControl::GetStyleObject();
  FStyleResource = style;
  return style;
}

// The platform's step comes first, so the shared look finds its parts in a tree that is already in
// place.
void TifmxMultiControl::ApplyStyle() {
  fmx::TStyledControl::ApplyStyle();
  FStyleCommon->DefaultApplyStyle();
  // Issues found before this look existed reach it only through the autorun's next pass: it
  // hears of the current ones now, without this read counting for whatever frame is open.
  TiAutotracking::WithTrackingDisabled([this] { ShowValidation(); });
}

void TifmxMultiControl::FreeStyle() {
  fmx::TStyledControl::FreeStyle();
  FStyleCommon->DefaultFreeStyle();
  FStyleResource.Reset();
}

// The clone flag is ignored: the shared look gets the same answer whichever way it asks.
fmx::TFmxObject* TifmxMultiControl::FindStyleResource(const String& aName, bool /*aClone*/) {
  return fmx::TStyledControl::FindStyleResource(aName);
}

TRectF TifmxMultiControl::GetContentRect() {
  // The qualified call goes to the platform's lookup directly. A style without a "content" part,
  // or no style yet, gives the whole control.
  if (auto* content = dynamic_cast<TControl*>(fmx::TStyledControl::FindStyleResource(u"content")))
    return content->BoundsRect();
  return LocalRect();
}

TRectF TifmxMultiControl::CellArea() {
  // The collections are made (and realign) before the look.
  if (TifmxBaseEditShape* background = FStyleCommon ? FStyleCommon->Background() : nullptr)
    return background->ShapeRect();
  return LocalRect();
}

// --- Validation ------------------------------------------------------------------------------

TiValidationIssueList TifmxMultiControl::CollectValidationIssues() {
  TiValidationIssueList issues;
  // Columns outside, rows inside: this nesting sets the order of the messages in the info line.
  for (int column = 0; column < FColumnCollection->Count(); ++column)
    for (int row = 0; row < FRowCollection->Count(); ++row) {
      // A tracked read: the display follows every change of the grid.
      TControlItem* item = FControlCollection->GetControlItem(column, row);
      // A spanning control is found in each cell it covers, so it counts in its home cell only.
      // With a column span of 2 at (0, 0) it is met again at (1, 0), where its Column of 0 does
      // not match and it is skipped.
      if (!item || item->Column() != column || item->Row() != row || !item->Control()) continue;
      IPtr<IiHasValidationIssues> validated;
      if (!Supports(item->Control(), validated)) continue;
      // Trim covers a field without a caption: "" and "Required" give "Required", not " Required".
      // The issue keeps its level.
      const String caption = validated->GetValidationCaption();
      for (const TiValidationIssue& issue : validated->GetValidationIssues())
        issues.Add(TiValidationIssue::Create(Trim(caption + u" " + issue.Message), issue.Level));
    }
  return issues;
}

// As the body of the autorun, the reads made while collecting decide when it runs again.
// ApplyStyle calls it with tracking off.
void TifmxMultiControl::ShowValidation() {
  const TiValidationIssueList issues = CollectValidationIssues();
  FStyleCommon->DefaultMMValidationChanged(issues);
}

// --- Painting --------------------------------------------------------------------------------

bool TifmxMultiControl::SpansPast(int aColumn, int aRow, bool aDown) const {
  // The untracked search, since painting must not tie a running autorun to the grid.
  const TControlItem* item = FControlCollection->FindControlItem(aColumn, aRow);
  if (!item || !item->Control()) return false;
  // The last covered row or column is compared with the asked one. A control in row 0 with a row
  // span of 2 ends in row 0 + 2 - 1 = 1: it reaches past row 0, but not past row 1.
  return aDown ? item->FRow + item->FRowSpan - 1 > aRow : item->FColumn + item->FColumnSpan - 1 > aColumn;
}

// Runs after the children of the style have painted, so the dividers end up on top. Sizes come
// from the last layout; nothing is measured or moved here.
void TifmxMultiControl::AfterPaint() {
  fmx::TStyledControl::AfterPaint();
  fmx::TCanvas* canvas = Canvas();
  if (!canvas) return;
  if (ComponentState().Contains(csDesigning) && !Locked()) TifmxEditStyleCommon::PaintDesignBorder(*this, *canvas);
  canvas->Fill().SetKind(fmx::TBrushKind::None);
  canvas->Stroke().SetKind(fmx::TBrushKind::Solid);
  canvas->Stroke().SetDash(fmx::TStrokeDash::Solid);
  canvas->Stroke().SetThickness(1);
  canvas->Stroke().SetColor(FqarnBase->GetEditable() ? TifmxAppearance::FieldStrokeColor().Normal
                                                     : TifmxAppearance::FieldStrokeReadOnlyColor());
  // Multiplied with the absolute opacity, so the dividers fade together with the control and its
  // parents.
  const float opacity = 0.6f * AbsoluteOpacity();
  const float right = Width() - 1, bottom = Height() - 1;
  auto line = [&](float x1, float y1, float x2, float y2) {
    // std::clamp needs its lower bound not above its upper one. At a width of 1.5, right is 0.5,
    // and the inner max lifts the upper bound back to 1.
    auto clampX = [&](float x) { return std::clamp(x, 1.f, std::max(1.f, right)); };
    auto clampY = [&](float y) { return std::clamp(y, LabelBand + 1, std::max(LabelBand + 1, bottom)); };
    canvas->DrawLine({clampX(x1), clampY(y1)}, {clampX(x2), clampY(y2)}, opacity);
  };
  const int rows = FRowCollection->Count(), columns = FColumnCollection->Count();
  float y = LabelBand;
  for (int row = 0; row < rows; ++row) {
    const float rowSize = FRowCollection->Items(row)->Size();
    float x = 0;
    for (int column = 0; column < columns; ++column) {
      const float columnSize = FColumnCollection->Items(column)->Size();
      const bool spansRight = SpansPast(column, row, false);
      // A line below the cell, except in the last row and where one control covers both this cell
      // and the one under it.
      if (row < rows - 1 && !SpansPast(column, row, true)) {
        // The half units centre a line of thickness 1 on a pixel row at scale 1. For x = 0 and a
        // column of 50 the line runs from 1.5 to 49.5, or to 50.5 when a control spans right and
        // no vertical divider follows.
        const float x1 = std::floor(x) + 1.5f;
        const float x2 = std::floor(columnSize + x1) - (spansRight ? 0.5f : 1.5f);
        const float ly = std::floor(rowSize + y) + 0.5f;
        line(x1, ly, x2, ly);
      }
      // The same rule sideways. For a first row of 20 below the band of 8, the line runs from 9.5
      // to 28.5, the height of the horizontal divider. In the last row it stops 2 units earlier,
      // short of the frame's bottom edge.
      if (column < columns - 1 && !spansRight) {
        const float lx = std::floor(columnSize + x) + 0.5f;
        const float y1 = std::floor(y) + 1.5f;
        const float y2 = std::floor(rowSize + y1) - (row == rows - 1 ? 2.5f : 0.5f);
        line(lx, y1, lx, y2);
      }
      x += columnSize;
    }
    y += rowSize;
  }
}

void TifmxMultiControl::DoGetUpdateRect(TRectF& aRect) const {
  fmx::TStyledControl::DoGetUpdateRect(aRect);
  // Outwards on both corners, so a repaint covers whole pixels.
  aRect = {std::floor(aRect.Left), std::floor(aRect.Top), std::ceil(aRect.Right), std::ceil(aRect.Bottom)};
}

// --- Unit ------------------------------------------------------------------------------------

void uTifmxMultiControl_Initialize() {
  // Registered under the resource's name as a factory: the tree is built by the function when the
  // style is asked for.
  fmx::TStyleResources::Register(MultiControlStyleResource.Resource, MakeTifmxMultiControlStyle);
  // Called for its side effect: the first call registers the published properties, before any
  // instance exists.
  TifmxMultiControl::PublishedClass();
}

void uTifmxMultiControl_Finalize() { fmx::TStyleResources::Unregister(MultiControlStyleResource.Resource); }
