/*
 * Shows a long list by keeping controls just for the rows near the viewport: OnGetRow supplies a
 * control for an index, and a row that leaves the view is hidden and pooled by kind for
 * PopRecycledRow to hand out again. Setters and viewport moves mark what is stale
 * (FUpdateContentSize, FInvalidatedRowRange) and end in LayoutRows, which repeats LayoutPass until
 * content size, viewport and rows agree. FRenderedRowRange and FRenderedRows carry the state from
 * one pass to the next, and painting, focus and accessibility read them. The focused row follows
 * the form's focus messages, so setting it means moving the focus. The header is a set of columns
 * drawn by the background and outline shapes, whose label height pushes the rows down.
 */
#include "fmx/base/uTifmxVirtualScrollList.h"

#include <algorithm>
#include <cmath>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAppearance.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/rtl/SysScope.h"

using fmx::TAlignLayout;
using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;

namespace {

// The layout repeats until the rows, the content and the viewport agree, this often at most.
constexpr int MaxLayoutPasses = 6;

}  // namespace

// --- Creation ----------------------------------------------------------------------------------

TifmxCustomVirtualScrollList::TifmxCustomVirtualScrollList(TComponent* aOwner) : TifmxEditStyleControl(aOwner) {
  // -1 stands for no focused row, the same answer RowContainingObject gives for an object outside
  // the rows.
  FFocusedRowIndex.TrySetValue(-1);
  StyleCommon().SetVerticallyResizable(true);
  // Before the scroll box, whose content is resized as it arrives.
  FColumnCollection = Create<TiColumnCollection>(this);
  FScrollBox = Create<TifmxPresentedScrollBox>(this);
  FScrollBox->SetLocked(true);
  FScrollBox->SetTabOrder(0);
  FScrollBox->SetAlign(TAlignLayout::Client);
  // Only rows near the viewport exist as controls, so a size worked out from the children would
  // miss the others. LayoutPass sets the content bounds from the row count and heights instead.
  FScrollBox->SetAutoCalculateContentSize(false);
  // A part of the list, made by it again: a form file never holds it.
  FScrollBox->SetStored(false);
  // The layout can move the viewport itself and come back here; FUpdatingRows in LayoutRows turns
  // that inner call away.
  FScrollBox->OnViewportPositionChange = [this](TObject*, const TPointF&, const TPointF&, bool) { LayoutRows(); };
  FScrollBox->Content()->OnPaint = [this](TObject*, fmx::TCanvas& aCanvas, const TRectF&) { PaintSeparators(aCanvas); };
  FScrollBox->Content()->OnResize = [this](TObject*) { ContentResized(); };
  // The list is the parent until ApplyStyle finds a "listcontent" part to hold the scroll box;
  // FreeStyle brings it back.
  FScrollBox->SetParent(this);
  // Gives the columns their first full size, whether or not taking the parent has resized the
  // content.
  ContentResized();
  FFocusSubscription = fmx::TMessageManager::DefaultManager().SubscribeToMessage<fmx::TFormChangingFocusControl>(
      [this](TObject* aSender, const fmx::TFormChangingFocusControl& aMessage) { FocusChanging(aSender, aMessage); });
}

// Takes the list apart in a fixed order: first the message and event sources, then the row maps,
// then the inherited teardown, and the scroll box pointer last.
void TifmxCustomVirtualScrollList::BeforeDestruction() {
  fmx::TMessageManager::DefaultManager().Unsubscribe(FFocusSubscription);
  // Tells the destructor that the subscription is already gone, so it is not cancelled twice.
  FFocusSubscription = -1;
  // The children go now: the scroll box and the rows must not call back into a list that is
  // being taken apart.
  FScrollBox->OnViewportPositionChange = nullptr;
  // A form going takes its controls' presentations first, the content with them.
  if (fmx::TScrollContent* content = FScrollBox->Content()) {
    content->OnPaint = nullptr;
    content->OnResize = nullptr;
  }
  OnGetRow = nullptr;
  // The maps hold plain pointers to controls that go with the scroll box, so they are emptied
  // before the inherited teardown.
  FRenderedRows.clear();
  FRecycledRows.clear();
  TifmxEditStyleControl::BeforeDestruction();
  // LayoutRows, SetReadOnly and FreeStyle test this pointer, so a late call does nothing with the
  // scroll box.
  FScrollBox = nullptr;
}

TifmxCustomVirtualScrollList::~TifmxCustomVirtualScrollList() {
  // Still subscribed here means BeforeDestruction has not run; the handler captures this list and
  // must not outlive it.
  if (FFocusSubscription != -1) fmx::TMessageManager::DefaultManager().Unsubscribe(FFocusSubscription);
  FColumnCollection->Free();
}

// --- Rows --------------------------------------------------------------------------------------

void TifmxCustomVirtualScrollList::SetRowCount(int aValue) {
  if (aValue < 0) throw EArgumentOutOfRangeException(u"RowCount cannot be negative: " + IntToStr(aValue));
  if (aValue == FRowCount) return;
  FRowCount = aValue;
  // No row is invalidated here: rows that stay in range keep their controls. With rows 0 to 9 in
  // view, going from 10 rows to 8 recycles 9 and 8 and leaves the rest alone.
  FUpdateContentSize = true;
  // Must come before Refresh, since in Auto mode RowTop and VisibleRowRange read the height table.
  ResizeRowHeights();
  Refresh();
}

void TifmxCustomVirtualScrollList::SetRowHeight(int aValue) {
  if (aValue <= 0) throw EArgumentOutOfRangeException(u"RowHeight must be greater than 0: " + IntToStr(aValue));
  if (aValue == FRowHeight) return;
  FRowHeight = aValue;
  FUpdateContentSize = true;
  ResizeRowHeights();
  // The rows in view stand at the old height's places: they are built again where they belong.
  FInvalidatedRowRange = FInvalidatedRowRange + FRenderedRowRange;
  Refresh();
}

void TifmxCustomVirtualScrollList::SetRowSizingMode(TiRowSizingMode aValue) {
  if (aValue == FRowSizingMode) return;
  FRowSizingMode = aValue;
  FUpdateContentSize = true;
  // A change to Fixed drops the measured heights, so going back to Auto measures the rows anew as
  // they come into view.
  ResizeRowHeights();
  FInvalidatedRowRange = FInvalidatedRowRange + FRenderedRowRange;
  Refresh();
}

// Keeps the height table in step with the row count in Auto mode and empty in Fixed mode, where
// RowHeight alone places the rows.
void TifmxCustomVirtualScrollList::ResizeRowHeights() {
  if (FRowSizingMode == TiRowSizingMode::Auto) {
    FRowHeights.SetDefaultHeight(float(FRowHeight));
    FRowHeights.Resize(FRowCount);
  } else {
    FRowHeights.Clear();
  }
}

void TifmxCustomVirtualScrollList::Refresh() {
  // Content resizes set off by the layout are held back until EndUpdate, so the columns are worked
  // out once for the final size. OnGetRow may throw, hence the catch: the update count has to be
  // balanced on that path too.
  BeginUpdate();
  try {
    LayoutRows();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TifmxCustomVirtualScrollList::EndUpdate() {
  TifmxEditStyleControl::EndUpdate();
  // With nested updates only the outermost end gets here with IsUpdating false, and it runs the
  // one resize that ContentResized put off.
  if (!IsUpdating() && FDeferContentResize) ContentResized();
}

TiRange<int> TifmxCustomVirtualScrollList::VisibleRowRange() const {
  const float height = FScrollBox->ViewportSize().cy;
  // Low above High is the empty range, so the loops over it do nothing.
  if (height <= 0) return {0, -1};
  const double y = FScrollBox->ViewportPosition().Y;
  // One unit more at both edges takes in rows that merely touch the viewport, so a row lying flush
  // with an edge still has its neighbour built for Tab to reach.
  const double top = y - 1, bottom = y + height + 1;
  if (FRowSizingMode == TiRowSizingMode::Fixed) {
    // With RowHeight 20, position 100 and height 60, top is 99 and bottom 161, which gives rows 4
    // to 8. With no rows high becomes -1, and the range is empty.
    const int low = std::max(int(std::floor(top / FRowHeight)), 0);
    const int high = std::min(int(std::floor(bottom / FRowHeight)), FRowCount - 1);
    return {low, high};
  }
  // A viewport below every row (the content not clamped to fewer rows yet) shows none, as in
  // Fixed mode, rather than all of them.
  const int low = std::max(FRowHeights.FirstEndingAt(top, false), 0);
  int high = FRowHeights.FirstEndingAt(bottom, true);
  if (high >= FRowCount) high = FRowCount - 1;
  // A low past the last row has to give an empty range: with 10 rows and low 10, high is 9, is
  // raised to 10 and cut back to 9, giving {10, 9}.
  return {low, std::min(std::max(high, low), FRowCount - 1)};
}

TControl* TifmxCustomVirtualScrollList::RenderedRow(int aIndex) const {
  // Null for a row out of view and also for a row in view for which OnGetRow gave no control, so
  // callers must test the result.
  const auto it = FRenderedRows.find(aIndex);
  return it == FRenderedRows.end() ? nullptr : it->second.Control;
}

TControl* TifmxCustomVirtualScrollList::PopRecycledRow(const String& aRowKind) {
  const auto it = FRecycledRows.find(aRowKind);
  if (it == FRecycledRows.end() || it->second.empty()) return nullptr;
  // Takes the control most recently recycled. It leaves the pool and is in neither map until
  // OnGetRow returns it and RenderRow enters it, still hidden, as a rendered row.
  TControl* control = it->second.back();
  it->second.pop_back();
  return control;
}

// Has OnGetRow called again for the rows of the range that are in view. Rows outside the view need
// nothing: they are asked for when they scroll in, and LayoutPass clears the invalidated range
// either way.
void TifmxCustomVirtualScrollList::UpdateRows(const TiRange<int>& aRange) {
  if (!OnGetRow) return;
  FInvalidatedRowRange = FInvalidatedRowRange + aRange;
  // A row made again may come back with another height and move the rows after it, so the last
  // rendered row is added to the range.
  if (FRowSizingMode == TiRowSizingMode::Auto)
    FInvalidatedRowRange = FInvalidatedRowRange + TiRange<int>::Single(FRenderedRowRange.High);
  Refresh();
}

void TifmxCustomVirtualScrollList::DeleteRow(int aIndex) {
  if (aIndex < 0 || aIndex >= FRowCount)
    throw EArgumentOutOfRangeException(u"Row index out of range: " + IntToStr(aIndex));
  // From the deleted index on, the rendered controls show rows whose index has changed, so they
  // are asked for again.
  FInvalidatedRowRange = FInvalidatedRowRange + TiRange<int>::From(aIndex, FRenderedRowRange.High);
  // The deleted row's measurement goes with it; the rows below move up with theirs.
  if (FRowSizingMode == TiRowSizingMode::Auto) FRowHeights.Erase(aIndex);
  SetRowCount(FRowCount - 1);
  // The row that moved up takes the focus, or the new last row: deleting index 4 of 5 gives min(4,
  // 3) = 3. Deleting the sole row gives -1, which SetFocusedRowIndex ignores.
  SetFocusedRowIndex(std::min(aIndex, FRowCount - 1));
}

// Does nothing when the row is wholly in view, and otherwise scrolls just far enough to bring it
// to the nearer edge.
void TifmxCustomVirtualScrollList::ScrollToRow(int aIndex, bool aAnimated) {
  const TRectF row = RowRect(aIndex);
  const TPointF position = FScrollBox->ViewportPosition();
  const TRectF viewport{position, FScrollBox->ViewportSize().cx, FScrollBox->ViewportSize().cy};
  if (row.Top >= viewport.Top && row.Bottom <= viewport.Bottom && row.Left >= viewport.Left &&
      row.Right <= viewport.Right)
    return;
  // With the viewport from 100 to 160, a row from 200 to 220 goes to the bottom edge, y = 220 - 60
  // = 160, while a row from 40 to 60 goes to the top edge, y = 40.
  const float y = viewport.Top <= row.Top ? row.Bottom - viewport.Height() : row.Top;
  // Remembered so that DialogKey can finish a running animation at once at the same place.
  FScrollTarget = TPointF{0, y};
  FScrollBox->ScrollTo(*FScrollTarget, aAnimated);
}

std::pair<int, TControl*> TifmxCustomVirtualScrollList::RowContainingObject(fmx::TFmxObject* aObject) const {
  // Null arrives when no control has the focus; it gives the same answer as an object outside the
  // rendered rows.
  if (!aObject) return {-1, nullptr};
  for (const auto& [index, row] : FRenderedRows)
    if (row.Control == aObject || row.Control->IsChild(aObject)) return {index, row.Control};
  return {-1, nullptr};
}

// --- Row geometry ------------------------------------------------------------------------------

float TifmxCustomVirtualScrollList::RowHeightOf(int aIndex) const {
  return FRowSizingMode == TiRowSizingMode::Auto ? FRowHeights.HeightOf(aIndex) : float(FRowHeight);
}

// Also valid for aIndex equal to the row count, where it is the height of the whole content;
// LayoutPass relies on that.
float TifmxCustomVirtualScrollList::RowTop(int aIndex) const {
  // Multiplied in double, because an int product could overflow: 3,000,000 rows of 1,000 make
  // 3,000,000,000.
  if (FRowSizingMode == TiRowSizingMode::Fixed) return float(double(aIndex) * FRowHeight);
  // Rows beyond the height table count with RowHeight: with 10 entries, index 12 stands at Top(10)
  // plus two times RowHeight.
  const int measured = std::min(aIndex, FRowHeights.Count());
  return float(FRowHeights.Top(measured) + double(aIndex - measured) * FRowHeight);
}

TRectF TifmxCustomVirtualScrollList::RowRect(int aIndex) const {
  const float top = RowTop(aIndex);
  return {0, top, FScrollBox->Content()->Width(), top + RowHeightOf(aIndex)};
}

// The 8 taken off are the row margins, 3 and 5: a content 300 wide leaves 292 for the columns.
float TifmxCustomVirtualScrollList::RowContentWidth() const { return FScrollBox->Content()->Width() - (3 + 5); }

// --- Layout ------------------------------------------------------------------------------------

void TifmxCustomVirtualScrollList::LayoutRows() {
  // A viewport change during a pass comes back through OnViewportPositionChange. It is dropped
  // here, because the running pass reads the viewport after setting the content size and the loop
  // below checks it again.
  if (FUpdatingRows || !FScrollBox) return;
  const TValueScope<bool> guard(FUpdatingRows, true);
  for (int pass = 0; pass < MaxLayoutPasses; ++pass) {
    LayoutPass();
    // A new content size may have shown or hidden a scroll bar, and rows measured in Auto mode
    // move the rows below them: another pass follows the viewport and the content size.
    const bool widthMoved = FScrollBox->ViewportSize().cx != FLastRowWidth;
    // Without OnGetRow the rendered range never follows the viewport, so comparing the two would
    // use up the passes for nothing.
    const bool rowsMoved = FRowSizingMode == TiRowSizingMode::Auto && OnGetRow &&
                           (FUpdateContentSize || VisibleRowRange() != FRenderedRowRange);
    // If a scroll bar narrows the viewport from 300 to 288 during the first pass, FLastRowWidth is
    // still 300 and a second pass lays the rows out at 288.
    if (!widthMoved && !rowsMoved) break;
  }
}

void TifmxCustomVirtualScrollList::LayoutPass() {
  // Read once for the whole pass. Setting the content bounds may change the viewport width, and
  // LayoutRows notices that by comparing it with this value, kept in FLastRowWidth.
  const float width = FScrollBox->ViewportSize().cx;
  if (FUpdateContentSize || width != FLastRowWidth) {
    FScrollBox->SetContentBounds({0, 0, width, RowTop(FRowCount)});
    // Cleared before the rows are made, because RenderRow sets it again in Auto mode to ask for
    // another pass with the measured heights.
    FUpdateContentSize = false;
  }
  if (OnGetRow) {
    const TiRange<int> visible = VisibleRowRange();
    if (visible != FRenderedRowRange || !FInvalidatedRowRange.IsEmpty()) {
      // Recycling comes before rendering so that OnGetRow can reuse the controls just released.
      // Going downwards leaves the lowest row on top of its pool: rows 5, 4 and 3 of one kind go
      // in, and rows 3, 4 and 5 can each take their own control back.
      for (int i = FRenderedRowRange.High; i >= FRenderedRowRange.Low; --i)
        if (!visible.Contains(i) || FInvalidatedRowRange.Contains(i)) RecycleRow(i);
      // Compares with the old range, which therefore changes only after both loops. Going from
      // rows 4 to 8 to rows 6 to 10 recycles 5 and 4, keeps 6 to 8 and makes 9 and 10.
      for (int i = visible.Low; i <= visible.High; ++i)
        if (!FRenderedRowRange.Contains(i) || FInvalidatedRowRange.Contains(i)) RenderRow(i);
      // A row measured above kept rows moves them: every rendered row stands at its own top.
      if (FRowSizingMode == TiRowSizingMode::Auto)
        for (const auto& [index, row] : FRenderedRows) row.Control->Position().SetY(RowTop(index));
      FRenderedRowRange = visible;
      FInvalidatedRowRange = {0, -1};
      RebuildTabList();
    }
  }
  // Rows kept from an earlier pass still have the old width. Recording the new one is what lets
  // LayoutRows stop.
  if (width != FLastRowWidth) {
    for (const auto& [index, row] : FRenderedRows) row.Control->SetWidth(width);
    FLastRowWidth = width;
  }
}

void TifmxCustomVirtualScrollList::RenderRow(int aIndex) {
  if (!OnGetRow) return;
  String kind;
  // The handler returns a new control or one from PopRecycledRow, and sets the kind that decides
  // which pool the control goes to later.
  TControl* control = OnGetRow(this, aIndex, kind);
  if (!control) return;  // the handler gave nothing: the row stays empty
  control->SetName({});
  // An aligned control would be moved by its parent; rows have to stay where SetBounds puts them.
  control->SetAlign(TAlignLayout::None);
  const float height = FRowSizingMode == TiRowSizingMode::Fixed ? float(FRowHeight) : control->Height();
  control->SetBounds(0, RowTop(aIndex), FScrollBox->ViewportSize().cx, height);
  // Matches the row to the list's present state, since SetReadOnly reaches only controls that are
  // already in the content.
  SetControlEditable(control, iBase()->GetEditable());
  control->SetParent(FScrollBox->Content());
  // Kept out of the tab order for now; RebuildTabList enters the rows by index once the pass has
  // made them.
  if (fmx::TTabList* tabs = control->TabStopController()) tabs->Remove(control);
  control->SetVisible(true);
  FRenderedRows[aIndex] = {kind, control};
  if (FRowSizingMode == TiRowSizingMode::Auto) {
    // The height is read again, not taken from above, because the row's new width or parent may
    // have changed it.
    FRowHeights.SetMeasured(aIndex, control->Height());
    FUpdateContentSize = true;
  }
}

void TifmxCustomVirtualScrollList::RecycleRow(int aIndex) {
  const auto it = FRenderedRows.find(aIndex);
  if (it == FRenderedRows.end()) return;
  // A copy, because erasing ends the iterator. The entry goes before the control is hidden, so
  // whatever the hiding sets off no longer finds it among the rendered rows.
  const TiRenderedRow row = it->second;
  FRenderedRows.erase(it);
  row.Control->SetVisible(false);
  if (fmx::TTabList* tabs = row.Control->TabStopController()) tabs->Remove(row.Control);
  // The control stays a hidden child of the content, ready to be shown again by RenderRow.
  FRecycledRows[row.Kind].push_back(row.Control);
}

// Puts the rows into the tab order by index, whatever order they were made or reused in. This
// needs FRenderedRows to iterate in ascending index.
void TifmxCustomVirtualScrollList::RebuildTabList() {
  fmx::TTabList& tabs = FScrollBox->Content()->TabList();
  // Backwards, so that a removal does not shift the items still to be visited.
  for (int i = tabs.Count() - 1; i >= 0; --i) tabs.Remove(tabs.GetItem(i));
  for (const auto& [index, row] : FRenderedRows) tabs.Add(row.Control);
}

void TifmxCustomVirtualScrollList::SetReadOnly(bool aValue) {
  // Compared before the inherited setter changes the value. The rows are touched on a real change
  // alone, which leaves editable states set inside them as they are otherwise.
  const bool changed = aValue != ReadOnly();
  TifmxEditStyleControl::SetReadOnly(aValue);
  if (changed && FScrollBox) SetChildrenEditable(FScrollBox->Content(), iBase()->GetEditable());
}

// --- Header ------------------------------------------------------------------------------------

void TifmxCustomVirtualScrollList::ContentResized() {
  // The size may change several times during an update; EndUpdate runs this once for the last one.
  if (IsUpdating()) {
    FDeferContentResize = true;
    return;
  }
  FDeferContentResize = false;
  // A content narrower than the row margins leaves the columns no room, not less than none.
  FColumnCollection->SetFullSize(std::max(0.f, RowContentWidth()));
  // The widths go in first, since UpdateHeaderShape hands the header columns to the shapes as they
  // then stand.
  SetHeaderColumnWidths(FColumnCollection->CalculatedWidths());
  UpdateHeaderShape();
}

void TifmxCustomVirtualScrollList::SetHeaderColumns(const std::vector<TiEditShapeColumn>& aValue) {
  FHeaderColumns = aValue;
  UpdateHeaderShape();
}

std::vector<float> TifmxCustomVirtualScrollList::HeaderColumnWidths() const {
  std::vector<float> widths;
  for (const TiEditShapeColumn& column : FHeaderColumns) widths.push_back(column.Width);
  return widths;
}

void TifmxCustomVirtualScrollList::SetHeaderColumnWidths(const std::vector<float>& aValue) {
  // Sets as many widths as both lists have: three widths for two columns set two. The shapes are
  // not told, so the caller follows with UpdateHeaderShape.
  for (size_t i = 0; i < std::min(aValue.size(), FHeaderColumns.size()); ++i) FHeaderColumns[i].Width = aValue[i];
}

void TifmxCustomVirtualScrollList::SetColumnCollection(TiColumnCollection* aValue) {
  // The list keeps its own collection object and takes over the content, so the caller's object is
  // not the one the destructor frees.
  FColumnCollection->Assign(aValue);
}

String TifmxCustomVirtualScrollList::TextPrompt() const {
  return FHeaderColumns.empty() ? String() : FHeaderColumns.front().Text;
}

void TifmxCustomVirtualScrollList::SetTextPrompt(const String& aValue) {
  // A prompt without header columns makes a single column to hold it; its width lasts until the
  // next content resize works out another.
  if (FHeaderColumns.empty()) FHeaderColumns.push_back({{}, DefaultHeaderColumnWidth, fmx::TTextAlign::Leading});
  FHeaderColumns.front().Text = aValue;
  UpdateHeaderShape();
}

void TifmxCustomVirtualScrollList::UpdateHeaderShape() {
  auto* background = dynamic_cast<TifmxMultiColumnEditShape*>(StyleCommon().Background());
  // Taken before the columns change, to be compared afterwards. A realign is needed only when the
  // label height differs, because DoRealign turns it into the top margin of the list content.
  const float labelHeight = background ? background->LabelHeight() : 0;
  if (background) background->SetColumns(FHeaderColumns);
  if (auto* outline = dynamic_cast<TifmxMultiColumnEditShape*>(StyleCommon().Outline()))
    outline->SetColumns(FHeaderColumns);
  if (background && background->LabelHeight() != labelHeight) Realign();
}

// --- Focus -------------------------------------------------------------------------------------

void TifmxCustomVirtualScrollList::SetFocusedRowIndex(int aValue) {
  // Moves the focus into a row and leaves FFocusedRowIndex to FocusChanging, which hears of the
  // move. A row outside the rendered range is ignored, so such a row has to be scrolled into view
  // first.
  if (aValue == FFocusedRowIndex.Value() || !FRenderedRowRange.Contains(aValue)) return;
  TControl* row = RenderedRow(aValue);
  if (!row) return;
  TControl* stop = row->TabList().FindNextTabStop(nullptr, true);
  // A row that is a single focusable control (a button) takes the focus itself.
  if (!stop && fmx::IsTabStop(row)) stop = row;
  if (stop) stop->SetFocus();
}

void TifmxCustomVirtualScrollList::FocusChanging(TObject* aSender, const fmx::TFormChangingFocusControl& aMessage) {
  // The message manager is shared, so messages from other forms arrive here as well and are
  // dropped, as are those without IsChanged.
  if (!aMessage.IsChanged || !Root() || aSender != static_cast<TObject*>(Root())) return;
  if (aMessage.PreviousFocusedControl.Get() == aMessage.NewFocusedControl.Get()) return;
  // -1 and null when the focus goes to something outside the rows, which clears the focused row.
  const auto [index, row] = RowContainingObject(aMessage.NewFocusedControl.Get());
  // Read before TrySetValue replaces it, since OnFocusedRowChange is given both the old and the
  // new index.
  const int previous = FFocusedRowIndex.Value();
  if (!FFocusedRowIndex.TrySetValue(index)) return;
  if (OnFocusedRowChange) OnFocusedRowChange(this, previous, index, row);
  StartTriggerAnimation(this, u"IsFocused");
  if (index != -1) ScrollToRow(index, true);
}

bool TifmxCustomVirtualScrollList::GetFocused() {
  // The focus sits on a control inside a row, not on the list, so a focused row in the active form
  // counts as the list's own focus.
  return (FFocusedRowIndex.Value() != -1 && IsActiveForm(Root())) || TifmxEditStyleControl::GetFocused();
}

bool TifmxCustomVirtualScrollList::GetHovered() { return FMouseOverBounds || TifmxEditStyleControl::GetHovered(); }

void TifmxCustomVirtualScrollList::DoEnter() {
  TifmxEditStyleControl::DoEnter();
  StartTriggerAnimation(this, u"IsFocused");
}

void TifmxCustomVirtualScrollList::DoExit() {
  TifmxEditStyleControl::DoExit();
  // The focus is still moving, perhaps into a row: look again once it has arrived.
  TiFMXControlUtils::StartTriggerAnimationDeferred(this, u"IsFocused");
}

void TifmxCustomVirtualScrollList::MouseEnteredBounds() {
  FMouseOverBounds = true;
  StartTriggerAnimation(this, u"IsMouseOver");
}

void TifmxCustomVirtualScrollList::MouseLeftBounds() {
  FMouseOverBounds = false;
  StartTriggerAnimation(this, u"IsMouseOver");
}

// The inherited handling comes first and may use up the key by setting it to 0. Tab only has the
// running scroll finished and keeps its key, so the focus move still follows.
void TifmxCustomVirtualScrollList::DialogKey(fmx::Word& aKey, fmx::TShiftState aShift) {
  TifmxEditStyleControl::DialogKey(aKey, aShift);
  // Tab pressed while the focused row is still sliding into view: the rows next to it exist only
  // once the view is there, so the scroll ends at once and Tab finds them.
  if (aKey == fmx::vk::Tab && FFocusedRowIndex.Value() != -1 && FScrollTarget && FScrollBox->ScrollAnimating())
    FScrollBox->ScrollTo(*FScrollTarget, false);
  // Ctrl has to be the sole modifier: Ctrl+Shift+Insert passes through untouched.
  if (aKey == 0 || aShift != fmx::TShiftState{fmx::ssCtrl} || FFocusedRowIndex.Value() == -1 || !Enabled()) return;
  if (aKey == fmx::vk::Insert) {
    if (OnInsertKeyPressed) OnInsertKeyPressed(this);
    // The key is used up even with no handler assigned, so it goes no further than the list.
    aKey = 0;
  } else if (aKey == fmx::vk::Delete) {
    if (OnDeleteKeyPressed) OnDeleteKeyPressed(this);
    aKey = 0;
  }
}

// --- Accessibility -----------------------------------------------------------------------------

void TifmxCustomVirtualScrollList::ScrollBy(float aDx, float aDy, bool aAnimated) {
  FScrollBox->ScrollBy(aDx, aDy, aAnimated);
}

fmx::TScrollDirections TifmxCustomVirtualScrollList::GetScrollDirections() { return FScrollBox->GetScrollDirections(); }

TPointF TifmxCustomVirtualScrollList::GetScrollPercentage() { return FScrollBox->GetScrollPercentage(); }

void TifmxCustomVirtualScrollList::SetScrollPercentage(const TPointF& aValue) {
  FScrollBox->SetScrollPercentage(aValue);
}

fmx::TSizeF TifmxCustomVirtualScrollList::GetViewportPercentage() { return FScrollBox->GetViewportPercentage(); }

// Accessible children are the rendered rows, so the count changes with scrolling and is not
// RowCount.
int TifmxCustomVirtualScrollList::GetAccessibleChildCount() { return int(FRenderedRows.size()); }

IPtr<IifmxAccessibleControl> TifmxCustomVirtualScrollList::GetAccessibleChild(int aIndex) {
  // Child indexes count from the first rendered row: with rows 4 to 8 rendered, child 2 is row 6.
  TControl* row = RenderedRow(FRenderedRowRange.Low + aIndex);
  return row ? AccessibleControlFor(row, AccessibleControlOf(this)) : nullptr;
}

int TifmxCustomVirtualScrollList::IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) {
  // The reverse of GetAccessibleChild: row 6 with the range starting at 4 answers 2. A null
  // element or a control that is not a rendered row answers -1.
  TControl* control = aControl ? aControl->GetFMXControl() : nullptr;
  for (const auto& [index, row] : FRenderedRows)
    if (control && row.Control == control) return index - FRenderedRowRange.Low;
  return -1;
}

// --- The look ----------------------------------------------------------------------------------

fmx::TFmxObject* TifmxCustomVirtualScrollList::GetStyleObject() {
  // A style named by StyleLookup is loaded by the inherited method; without one the tree is built
  // here in code.
  if (!StyleLookup().empty()) return TifmxEditStyleControl::GetStyleObject();
  auto* root = Create<fmx::TLayout>(nullptr);
  root->SetAlign(TAlignLayout::Contents);
  root->SetTabOrder(0);
  fmx::TLayout* editLayout = TifmxEditStyleCommon::CreateEditLayout(nullptr);
  editLayout->SetParent(root);
  TifmxMultiColumnEditShape::CreateBackground(nullptr)->SetParent(editLayout);
  auto layout = [editLayout](const char16_t* aName, const TRectF& aMargins) {
    auto* part = fmx::AddStylePart<fmx::TLayout>(nullptr, editLayout, aName, TAlignLayout::Contents);
    part->Margins().SetRect(aMargins);
    part->SetTabOrder(0);
  };
  // ApplyStyle finds this part by its name and puts the scroll box in it. The top margin of 9
  // holds until DoRealign replaces it with the label height.
  layout(u"listcontent", {1, 9, 1, 1});
  layout(u"content", {6, 13, 0, 0});
  // Added after the content parts, so the outline is drawn over the rows.
  TifmxMultiColumnEditShape::CreateOutline(nullptr)->SetParent(editLayout);
  TifmxEditStyleCommon::CreateInfoLayout(nullptr)->SetParent(root);
  return root;
}

void TifmxCustomVirtualScrollList::ApplyStyle() {
  TifmxEditStyleControl::ApplyStyle();
  // Can be found only once the inherited call has put the style in place. A style without this
  // part leaves null, and the scroll box stays where it is.
  FContentLayout = dynamic_cast<TControl*>(FindStyleResource(u"listcontent"));
  if (TControl* content = FContentLayout.Get()) FScrollBox->SetParent(content);
  UpdateHeaderShape();
}

void TifmxCustomVirtualScrollList::FreeStyle() {
  // The style tree goes; the scroll box with the rows stays the list's.
  if (FScrollBox && !Dying(this) && FScrollBox->Parent() != this) FScrollBox->SetParent(this);
  // Let go before the inherited call drops the style tree; with no layout DoRealign leaves the
  // margin alone.
  FContentLayout.Reset();
  TifmxEditStyleControl::FreeStyle();
}

void TifmxCustomVirtualScrollList::DoRealign() {
  TifmxEditStyleControl::DoRealign();
  if (TifmxBaseEditShape* background = StyleCommon().Background())
    if (TControl* content = FContentLayout.Get()) content->Margins().SetTop(background->LabelHeight());
  // Comes last because the alignment and the label margin decide the viewport size that the rows
  // are laid out in.
  LayoutRows();
}

void TifmxCustomVirtualScrollList::PaintSeparators(fmx::TCanvas& aCanvas) {
  if (FRenderedRows.empty()) return;
  aCanvas.Stroke().SetKind(fmx::TBrushKind::Solid);
  aCanvas.Stroke().SetColor(TifmxAppearance::FieldStrokeReadOnlyColor());
  aCanvas.Stroke().SetThickness(1);
  const float inset = GetFocused() ? 2 : 1;
  // A line of thickness 1 centred on a half coordinate fills exactly one pixel: at 1.5 it covers 1
  // to 2.
  const float left = inset + 0.5f;
  const float right = FScrollBox->ViewportSize().cx - inset - 0.5f;
  const float limit = FScrollBox->ViewportPosition().Y + FScrollBox->ViewportSize().cy - inset;
  // Starts half a pixel above the first rendered row, so adding a row's height lands on that row's
  // last pixel: row 4 of height 20 starts at 79.5 and has its line at 99.5.
  float y = RowTop(FRenderedRowRange.Low) - 0.5f;
  for (const auto& [index, row] : FRenderedRows) {
    y += RowHeightOf(index);
    // Rows come in ascending order, so the first line at or below the limit ends the drawing; this
    // keeps lines off the bottom edge.
    if (y >= limit) break;
    aCanvas.DrawLine({left, y}, {right, y}, 1);
  }
}

// --- TifmxVirtualScrollList --------------------------------------------------------------------

TifmxVirtualScrollList::TifmxVirtualScrollList(TComponent* aOwner) : TifmxCustomVirtualScrollList(aOwner) {
  PublishedClass();
}

const TPublishedClass& TifmxVirtualScrollList::PublishedClass() {
  using C = TifmxVirtualScrollList;
  // The static registers the class on the first call, be it from the constructor or from the
  // unit's initialization, and later calls return the same registration.
  static const TPublishedClass& published =
      RegisterPublished<C>(u"TifmxVirtualScrollList", [](TPublishedBuilder<C>& p) {
        // Values go through the ordinary setters, so a RowHeight of 0 or less raises here just as
        // it does from code.
        p.AddInteger(u"RowHeight", &C::RowHeight, &C::SetRowHeight)
            .AddEnum(u"RowSizingMode", TEnumInfo{u"TiRowSizingMode", {u"Fixed", u"Auto"}}, &C::RowSizingMode,
                     &C::SetRowSizingMode)
            .AddClass(u"ColumnCollection", &C::ColumnCollection, &C::SetColumnCollection)
            .AddMethod(
                u"OnGetRow", [](C& c) { return c.OnGetRow; },
                [](C& c, const TiListBoxGetRowEvent& e) { c.OnGetRow = e; })
            .AddMethod(
                u"OnFocusedRowChange", [](C& c) { return c.OnFocusedRowChange; },
                [](C& c, const TiListBoxRowFocusedEvent& e) { c.OnFocusedRowChange = e; })
            .AddMethod(
                u"OnInsertKeyPressed", [](C& c) { return c.OnInsertKeyPressed; },
                [](C& c, const TNotifyEvent& e) { c.OnInsertKeyPressed = e; })
            .AddMethod(
                u"OnDeleteKeyPressed", [](C& c) { return c.OnDeleteKeyPressed; },
                [](C& c, const TNotifyEvent& e) { c.OnDeleteKeyPressed = e; })
            .AddClass(u"iBase", &C::iBase)
            .AddClass(u"iStyleOptions", [](C& c) { return &c.iStyleOptions(); })
            .AddBoolean(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly)
            .AddString(u"TextPrompt", &C::TextPrompt, &C::SetTextPrompt);
      });
  return published;
}

// --- Unit --------------------------------------------------------------------------------------

void uTifmxVirtualScrollList_Initialize() {
  // The custom list is registered under its name with no properties; the published ones belong to
  // TifmxVirtualScrollList.
  TiCellItem::PublishedClass();
  RegisterPublished<TifmxCustomVirtualScrollList>(u"TifmxCustomVirtualScrollList",
                                                  [](TPublishedBuilder<TifmxCustomVirtualScrollList>&) {});
  TifmxVirtualScrollList::PublishedClass();
}

void uTifmxVirtualScrollList_Finalize() {}
