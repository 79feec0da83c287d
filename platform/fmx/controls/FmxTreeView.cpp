/*
 * Shows a tree of text items as a flat list of equally high rows, painted by a single control
 * inside a scroll box. Items report changes upwards through Changed; the view then drops its row
 * cache, and Rows builds it again at the next use by walking the expanded items. Painting, hit
 * testing, scrolling and the keyboard all work with indexes into that list, a row's top being its
 * index times RowHeight. Keys and clicks end in SetSelected or UserToggle, and the selection is a
 * weak reference, checked on reading to still lie in this view.
 */
#include "platform/fmx/controls/FmxTreeView.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxListBox.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxPathData.h"

namespace fmx {

namespace {

constexpr TAlphaColor TreeTextColor = 0xFF000000u;
constexpr TAlphaColor TreeGlyphColor = 0xFF606060u;
constexpr float TreeTextGap = 2;

// Depth first, children of collapsed items included.
template <class F>
bool VisitTreeItems(const TFmxObject* parent, F&& visit) {
  for (TFmxObject* child : parent->Children())
    if (auto* item = dynamic_cast<TTreeViewItem*>(child)) {
      // True from the visitor ends the whole walk, at every depth. The walk runs over the live
      // child lists, so a visitor must not add, remove or free items.
      if (visit(item)) return true;
      if (VisitTreeItems(item, visit)) return true;
    }
  return false;
}

int CountTreeItems(const TFmxObject* parent) {
  int count = 0;
  for (TFmxObject* child : parent->Children())
    if (dynamic_cast<TTreeViewItem*>(child)) ++count;
  return count;
}

// The index counts tree view items only; other children are passed over without using up a number,
// which keeps it in step with CountTreeItems.
TTreeViewItem* TreeItemAt(const TFmxObject* parent, int index) {
  if (index < 0) return nullptr;
  for (TFmxObject* child : parent->Children())
    if (auto* item = dynamic_cast<TTreeViewItem*>(child))
      if (index-- == 0) return item;
  return nullptr;
}

// Parents come before their children. A collapsed item gets its own row but ends the descent,
// whatever the flags below it: an expanded A holding a collapsed B (with a child C) and D gives A,
// B, D.
void AppendTreeRows(const TFmxObject* parent, std::vector<TTreeViewItem*>& rows) {
  for (TFmxObject* child : parent->Children())
    if (auto* item = dynamic_cast<TTreeViewItem*>(child)) {
      rows.push_back(item);
      if (item->IsExpanded()) AppendTreeRows(item, rows);
    }
}

}  // namespace

// The one control in the view's content: as large as the rows, it paints those in view.
class TTreeViewRows : public TControl {
 public:
  TTreeViewRows(TComponent* owner, TTreeView* view) : TControl(owner), fView(view) {
    // The view takes the mouse and finds the row itself (ItemByPoint).
    SetHitTest(false);
  }
  // DoCalcContentBounds gives the control its real size on each measure.
  TSizeF GetDefaultSize() const override { return {0, 0}; }

 protected:
  void Paint() override { fView->PaintRows(*Canvas()); }

 private:
  TTreeView* fView;  // the owner
};

// --- TTreeViewItem ----------------------------------------------------------------------------

TTreeViewItem::TTreeViewItem(TComponent* owner) : TFmxObject(owner) {}

// `rows` is true when the set of rows or their expanders may differ, which needs a new measure,
// and false when a repaint is enough. Text falls in the second group, as the row height is fixed.
void TTreeViewItem::Changed(bool rows) {
  if (Dying(this)) return;
  TTreeView* view = TreeView();
  if (!view) return;
  if (rows)
    view->ItemsChanged();
  else
    view->Repaint();
}

void TTreeViewItem::SetText(const String& text) {
  if (fText == text) return;
  fText = text;
  Changed(false);
}

void TTreeViewItem::SetIsExpanded(bool expanded) {
  if (fIsExpanded == expanded) return;
  fIsExpanded = expanded;
  // Without children only the flag changes; the rows stay as they are.
  if (Count() > 0) Changed(true);
}

bool TTreeViewItem::IsSelected() const {
  TTreeView* view = TreeView();
  return view && view->Selected() == this;
}

void TTreeViewItem::SetIsSelected(bool selected) {
  TTreeView* view = TreeView();
  if (!view) return;
  if (selected)
    view->SetSelected(this);
  else if (view->Selected() == this)
    view->SetSelected(nullptr);
}

int TTreeViewItem::Count() const { return CountTreeItems(this); }

TTreeViewItem* TTreeViewItem::Items(int index) const { return TreeItemAt(this, index); }

TTreeViewItem* TTreeViewItem::ParentItem() const { return dynamic_cast<TTreeViewItem*>(Parent()); }

// Climbs through the enclosing items to the first ancestor that isn't one. That ancestor must be
// the view itself: an item placed under some other object counts as outside, and a detached item
// ends at nullptr.
TTreeView* TTreeViewItem::TreeView() const {
  const TFmxObject* p = this;
  while (auto* item = dynamic_cast<const TTreeViewItem*>(p)) p = item->Parent();
  return dynamic_cast<TTreeView*>(const_cast<TFmxObject*>(p));
}

int TTreeViewItem::Level() const {
  int level = 0;
  for (const TTreeViewItem* item = this; item; item = item->ParentItem()) ++level;
  return level;
}

// Searches the row list from the start, so the cost grows with the number of visible rows, and the
// call may first rebuild the list.
int TTreeViewItem::GlobalIndex() const {
  TTreeView* view = TreeView();
  if (!view) return -1;
  const std::vector<TTreeViewItem*>& rows = view->Rows();
  const auto it = std::find(rows.begin(), rows.end(), this);
  return it == rows.end() ? -1 : int(it - rows.begin());
}

void TTreeViewItem::ChangeChildren() {
  TFmxObject::ChangeChildren();
  // Reported for a collapsed item too: its rows stay the same, but a first child gives it an
  // expander glyph and losing the last one takes it away.
  Changed(true);
}

// --- TTreeView --------------------------------------------------------------------------------

TTreeView::TTreeView(TComponent* owner) : TCustomPresentedScrollBox(owner) {
  // The look and the presentation this view asks for by name are both the list box's.
  RegisterListBox();
  SetScrollDirections(TScrollDirections::Vertical);
  SetCanFocus(true);
  SetTabStop(true);
  SetSize({200, 200});
  auto* rows = Create<TTreeViewRows>(this, this);
  rows->SetStored(false);
  // Set before the parenting, so that a measure made from then on finds the control to resize.
  fRowsControl = rows;
  rows->SetParent(this);  // into the content
}

void TTreeView::ApplyStyleLookup() {
  TCustomPresentedScrollBox::ApplyStyleLookup();
  if (!Presentation()) LoadPresentation();
  if (TStyledPresentation* presentation = Presentation()) {
    presentation->ApplyStyleLookup();
    presentation->Realign();
  }
  // Comes last, because DoCalcContentBounds takes the content's width from the viewport, which the
  // presentation's layout settles.
  RealignContent();
}

int TTreeView::Count() const { return CountTreeItems(this); }

TTreeViewItem* TTreeView::Items(int index) const { return TreeItemAt(this, index); }

void TTreeView::Clear() {
  BeginUpdate();
  // Dropped before the items are freed, and directly rather than through SetSelected, which would
  // raise OnChange.
  fSelected.Reset();
  // Runs from the last item down, so that removing one doesn't shift the indexes still to come.
  for (int i = Count() - 1; i >= 0; --i) Items(i)->Free();
  EndUpdate();
}

TTreeViewItem* TTreeView::FindByTagObject(const TObject* object) const {
  // An item without a tag also reads nullptr, so without this test a search for nullptr would
  // return the first untagged item.
  if (!object) return nullptr;
  TTreeViewItem* found = nullptr;
  VisitTreeItems(this, [&](TTreeViewItem* item) {
    if (item->TagObject() != object) return false;
    found = item;
    return true;
  });
  return found;
}

void TTreeView::SetAllExpanded(bool expanded) {
  BeginUpdate();
  VisitTreeItems(this, [&](TTreeViewItem* item) {
    // Items without children get the flag as well, so it already holds when children are added
    // later. The selection is left alone: after CollapseAll it may be an item without a row,
    // unlike after UserToggle.
    item->SetIsExpanded(expanded);
    return false;
  });
  EndUpdate();
}

void TTreeView::ExpandAll() { SetAllExpanded(true); }

void TTreeView::CollapseAll() { SetAllExpanded(false); }

// Returns the cache itself. A change to the items followed by another call refills it, so neither
// the reference nor its raw pointers should be kept across such a change.
const std::vector<TTreeViewItem*>& TTreeView::Rows() const {
  if (!fRowsValid) {
    fRows.clear();
    AppendTreeRows(this, fRows);
    fRowsValid = true;
  }
  return fRows;
}

int TTreeView::GlobalCount() const { return int(Rows().size()); }

TTreeViewItem* TTreeView::ItemByGlobalIndex(int index) const {
  const std::vector<TTreeViewItem*>& rows = Rows();
  return index >= 0 && index < int(rows.size()) ? rows[size_t(index)] : nullptr;
}

TTreeViewItem* TTreeView::ItemByPoint(float x, float y) const {
  TScrollContent* content = Content();
  if (!content || !LocalRect().Contains({x, y})) return nullptr;
  // Converting to the content's coordinates takes the scroll position into account. A p.Y of 45
  // gives floor(45 / 19) = row 2; a point below the last row yields an index that
  // ItemByGlobalIndex answers with nullptr.
  const TPointF p = content->AbsoluteToLocal(LocalToAbsolute(TPointF{x, y}));
  if (p.Y < 0 || p.X < 0 || p.X >= ViewportSize().cx) return nullptr;
  return ItemByGlobalIndex(int(std::floor(p.Y / RowHeight)));
}

TRectF TTreeView::ItemRect(const TTreeViewItem* item) const {
  TScrollContent* content = Content();
  const int index = item ? item->GlobalIndex() : -1;
  if (!content || index < 0 || item->TreeView() != this) return {};
  const float top = float(index) * RowHeight;
  const TRectF row{0, top, ViewportSize().cx, top + RowHeight};
  // Converted back from content to view coordinates, so a row scrolled out of sight gives a
  // rectangle outside the view, not an empty one.
  return AbsoluteToLocal(content->LocalToAbsolute(row));
}

void TTreeView::ScrollToItem(const TTreeViewItem* item) {
  const int index = item && item->TreeView() == this ? item->GlobalIndex() : -1;
  if (index < 0) return;
  const float top = float(index) * RowHeight, bottom = top + RowHeight;
  const float view = ViewportSize().cy;
  TPointF position = ViewportPosition();
  // A row above the viewport, or one taller than it, is aligned at the top; a row below is aligned
  // at the bottom. With a viewport of 100 at position 0, row 7 spans 133 to 152 and the position
  // becomes 52. A row fully in view leaves it unchanged.
  if (top < position.Y || RowHeight > view)
    position.Y = top;
  else if (bottom > position.Y + view)
    position.Y = bottom - view;
  SetViewportPosition(position);
}

// An item that was freed, detached or moved to another view reads as no selection, and no OnChange
// is raised for that.
TTreeViewItem* TTreeView::Selected() const {
  TTreeViewItem* item = fSelected.Get();
  return item && item->TreeView() == this ? item : nullptr;
}

void TTreeView::SetSelected(TTreeViewItem* item) {
  if (item && item->TreeView() != this) item = nullptr;
  if (item == Selected()) return;
  fSelected = item;
  Repaint();
  // Raised last, so a handler that reads Selected() gets the new item.
  DoChange();
}

void TTreeView::DoChange() {
  if (OnChange) OnChange(this);
}

void TTreeView::SetSelectionColors(TAlphaColor color, TAlphaColor focusedColor) {
  fSelectionColor = color;
  fFocusedSelectionColor = focusedColor;
  Repaint();
}

void TTreeView::DoEnter() {
  TCustomPresentedScrollBox::DoEnter();
  // The selected row's colour depends on the focus, so gaining or losing it needs a repaint.
  Repaint();
}

void TTreeView::DoExit() {
  TCustomPresentedScrollBox::DoExit();
  Repaint();
}

void TTreeView::ChangeChildren() {
  TCustomPresentedScrollBox::ChangeChildren();
  if (!Dying(this)) ItemsChanged();
}

void TTreeView::ItemsChanged() {
  // Cleared before the check for destruction, so that pointers to removed items are not taken for
  // a valid row list.
  fRowsValid = false;
  if (Dying(this)) return;
  // EndUpdate measures once for the whole bracket.
  if (!IsUpdating()) RealignContent();
  Repaint();
}

TRectF TTreeView::DoCalcContentBounds() {
  const float width = ViewportSize().cx;
  const float height = float(GlobalCount()) * RowHeight;
  // Measuring also resizes the painting control to cover all the rows: 50 rows make it 950 high.
  // The width equals the viewport's, so long text is confined to the view and doesn't widen the
  // content.
  if (TTreeViewRows* rows = fRowsControl.Get()) rows->SetBounds(0, 0, width, height);
  return {0, 0, width, height};
}

void TTreeView::PaintRows(TCanvas& canvas) {
  const std::vector<TTreeViewItem*>& rows = Rows();
  const float top = ViewportPosition().Y;
  const float bottom = top + ViewportSize().cy;
  // `first` rounds down and `last`, which is exclusive, rounds up, so partly visible rows are
  // painted. A top of 45 and a viewport height of 100 give 2 and 8, that is rows 2 to 7.
  const int first = std::max(0, int(std::floor(top / RowHeight)));
  const int last = std::min(int(rows.size()), int(std::ceil(bottom / RowHeight)));
  const float width = ViewportSize().cx;
  const float opacity = AbsoluteOpacity();
  const TTreeViewItem* selected = Selected();
  fPaintedRows = 0;
  canvas.Font().SetFamily(TFont::DefaultFamily());
  canvas.Font().SetSize(TFont::DefaultSize);
  for (int i = first; i < last; ++i) {
    const TTreeViewItem* item = rows[size_t(i)];
    const TRectF row{0, float(i) * RowHeight, width, float(i + 1) * RowHeight};
    ++fPaintedRows;
    if (item == selected) {
      canvas.Fill().SetColor(IsFocused() ? fFocusedSelectionColor : fSelectionColor);
      canvas.FillRect(row, 0, 0, AllCorners, opacity);
    }
    // Level starts at 1, so top-level items have no indent. An item at level 3 is indented by 38
    // and its text starts at 38 + 19 + 2 = 59, with the expander's width kept free even when it
    // has no children.
    const float indent = float(item->Level() - 1) * Indent;
    if (item->Count() > 0) {
      // A small triangle: right while collapsed, down while expanded.
      const float cx = indent + ExpanderWidth / 2, cy = row.Top + RowHeight / 2;
      TPathData glyph;
      if (item->IsExpanded()) {
        glyph.MoveTo({cx - 4, cy - 2});
        glyph.LineTo({cx + 4, cy - 2});
        glyph.LineTo({cx, cy + 3});
      } else {
        glyph.MoveTo({cx - 2, cy - 4});
        glyph.LineTo({cx + 3, cy});
        glyph.LineTo({cx - 2, cy + 4});
      }
      glyph.ClosePath();
      canvas.Fill().SetColor(TreeGlyphColor);
      canvas.FillPath(glyph, opacity);
    }
    const float textLeft = indent + ExpanderWidth + TreeTextGap;
    // Deep levels can push the text's start past the right edge, where no width is left to draw
    // in.
    if (textLeft < width && !item->Text().empty()) {
      canvas.Fill().SetColor(TreeTextColor);
      canvas.FillText({textLeft, row.Top, width, row.Bottom}, item->Text(), false, opacity, {}, TTextAlign::Leading);
    }
  }
}

// Counts whole rows only: a viewport 200 high gives 10. The minimum of 1 lets the page keys move
// in a very low view.
int TTreeView::PageRows() const { return std::max(1, int(std::floor(ViewportSize().cy / RowHeight))); }

void TTreeView::SelectAndShow(TTreeViewItem* item) {
  if (!item) return;
  SetSelected(item);
  ScrollToItem(item);
}

void TTreeView::UserToggle(TTreeViewItem* item) {
  // Read before the toggle, which flips the flag. Moving a hidden selection to the collapsed item
  // gives it a row again, so the arrow keys go on from there.
  const bool collapsing = item->IsExpanded();
  item->SetIsExpanded(!collapsing);
  if (TTreeViewItem* selected = Selected(); collapsing && selected && item->IsChild(selected)) SelectAndShow(item);
}

void TTreeView::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TCustomPresentedScrollBox::KeyDown(key, keyChar, shift);
  const int count = GlobalCount();
  // The inherited handling runs first; a key it has set to 0 is used up and must not move the
  // selection as well.
  if (key == 0 || count == 0) return;
  TTreeViewItem* current = Selected();
  const int index = current ? current->GlobalIndex() : -1;
  TTreeViewItem* next = nullptr;
  switch (key) {
    case vk::Up:
      next = ItemByGlobalIndex(std::max(0, index - 1));
      break;
    case vk::Down:
      next = ItemByGlobalIndex(std::min(count - 1, index + 1));
      break;
    case vk::Home:
      next = ItemByGlobalIndex(0);
      break;
    case vk::End:
      next = ItemByGlobalIndex(count - 1);
      break;
    case vk::Prior:
      next = ItemByGlobalIndex(std::max(0, index - PageRows()));
      break;
    case vk::Next:
      // Without a selected row the index is -1; raising it to 0 makes the page count from the
      // first row.
      next = ItemByGlobalIndex(std::min(count - 1, std::max(0, index) + PageRows()));
      break;
    case vk::Right:
      if (!current) {
        next = ItemByGlobalIndex(0);
      } else if (current->Count() > 0 && !current->IsExpanded()) {
        key = 0;
        UserToggle(current);
        ScrollToItem(current);
        return;
      } else {
        // The first child, or nullptr for an item without children: the selection then stays, but
        // the key still counts as used.
        next = current->Items(0);
      }
      break;
    case vk::Left:
      if (!current) {
        next = ItemByGlobalIndex(0);
      } else if (current->Count() > 0 && current->IsExpanded()) {
        key = 0;
        UserToggle(current);
        ScrollToItem(current);
        return;
      } else {
        // A top-level item has no parent item, so Left leaves the selection where it is.
        next = current->ParentItem();
      }
      break;
    default:
      return;
  }
  key = 0;
  // A selected item hidden under a collapsed ancestor has no row: Up and Down start over.
  if (next) SelectAndShow(next);
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TCustomPresentedScrollBox::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  TTreeViewItem* item = ItemByPoint(x, y);
  if (!item) return;
  const TRectF row = ItemRect(item);
  const float indent = float(item->Level() - 1) * Indent;
  const float rowX = x - row.Left;
  // Measured from the row's own left edge. At level 2 the expander covers 19 up to but not
  // including 38; a press in the indent before it, or anywhere on a row without children, selects.
  // No scrolling is needed, as the row is already under the pointer.
  if (item->Count() > 0 && rowX >= indent && rowX < indent + ExpanderWidth)
    UserToggle(item);
  else
    SetSelected(item);
}

}  // namespace fmx
