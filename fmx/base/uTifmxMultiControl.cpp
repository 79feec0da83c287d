/*
 * Arranges child controls in a grid of cells and makes them behave as one field group. A child
 * that arrives gets an item in the control collection, borderless options and the group's editable
 * state; one that leaves loses its item, and both lead to a realign. The realign brings the style
 * up to date, recomputes row and column sizes when a flag asks for it, then gives each control the
 * rectangle of its cells. Editable changes run from the shared base down to the children, while
 * focus and hover run the other way, from the fields and the form to the look.
 */
#include "fmx/base/uTifmxMultiControl.h"

#include <algorithm>
#include <vector>

#include "fmx/base/uFMXUtils.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysFormat.h"

using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;

// The order counts. Making the collections can already realign or resize the control, so the code
// on those paths tests FStyleCommon for null. The base comes after the look because
// EditableChanged uses it, and the autorun last because it needs both the collections and the
// look.
TifmxMultiControl::TifmxMultiControl(TComponent* aOwner) : fmx::TStyledControl(aOwner) {
  PublishedClass();
  FRowCollection = Create<TRowCollection>(this);
  FColumnCollection = Create<TColumnCollection>(this);
  FControlCollection = Create<TControlCollection>(this);
  for (TCellCollection* cells : {static_cast<TCellCollection*>(FRowCollection), static_cast<TCellCollection*>(FColumnCollection)}) {
    // Both additions count as one change, so the grid updates once per collection.
    cells->BeginUpdate();
    cells->Add();
    cells->Add();
    cells->EndUpdate();
  }
  FiStyleOptions = std::make_unique<TiStyleOptions>();
  FiStyleOptions->SetLabelMode(TiLabelMode::AlwaysOnTop);
  FStyleCommon = std::make_unique<TifmxEditStyleCommon>(this);
  FStyleCommon->SetOptions(FiStyleOptions.get());
  // The look keeps a copy of the group's options: a change reaches it as the edits' does.
  FiStyleOptions->OnChange = [this](TObject*) { FStyleCommon->DefaultMMStyleOptionsChanged(FiStyleOptions.get()); };
  FqarnBase = std::make_unique<TqarnBase>(this, [this](TObject* aSender) { EditableChanged(aSender); });
  FqarnBase->SetShouldSetReadOnly(false);
  FqarnBase->InitializeEditable();
  FTextSettings = std::make_unique<fmx::TTextSettings>(this);
  FTextSettings->Font().SetSize(13);
  FValidationAutoRunToken = Autorun(u"MultiControl Validation", [this] { ShowValidation(); });
  // The returned id is kept because the destructor needs it to unsubscribe; the handler captures
  // this.
  FFocusSubscription = fmx::TMessageManager::DefaultManager().SubscribeToMessage<fmx::TFormChangingFocusControl>(
      [this](TObject* aSender, const fmx::TFormChangingFocusControl& aMessage) {
        FocusChanging(aSender, aMessage.IsChanged);
      });
}

TifmxMultiControl::~TifmxMultiControl() {
  // The message handler and the autorun both call into this object, so they are cut off before
  // anything is taken apart.
  fmx::TMessageManager::DefaultManager().Unsubscribe(FFocusSubscription);
  FValidationAutoRunToken->Cancel();
  // Also when deleted without Free: items going with the collection must not free controls.
  Destroying();
  FControlCollection->Free();
  // DoRemoveObject reads null as "being destroyed": children that leave after this point no longer
  // look for an item.
  FControlCollection = nullptr;
  FColumnCollection->Free();
  FRowCollection->Free();
  // The handler captures this and uses the look, so it must not outlive either.
  FiStyleOptions->OnChange = nullptr;
}

const TPublishedClass& TifmxMultiControl::PublishedClass() {
  using C = TifmxMultiControl;
  // A function-local static: the registration runs once, on the first call. The enum's texts stand
  // in the order of the TExpandStyle values.
  static const TPublishedClass& published = RegisterPublished<C>(u"TifmxMultiControl", [](TPublishedBuilder<C>& p) {
    p.AddString(u"TextPrompt", &C::TextPrompt, &C::SetTextPrompt)
        .AddClass(u"iBase", &C::iBase)
        .AddBoolean(u"ReadOnly", &C::ReadOnly, &C::SetReadOnly)
        .AddClass(u"ColumnCollection", &C::ColumnCollection, &C::SetColumnCollection)
        .AddClass(u"ControlCollection", &C::ControlCollection, &C::SetControlCollection)
        .AddClass(u"RowCollection", &C::RowCollection, &C::SetRowCollection)
        .AddEnum(u"ExpandStyle", TEnumInfo{u"TExpandStyle", {u"AddRows", u"AddColumns", u"FixedSize"}},
                 &C::ExpandStyle, &C::SetExpandStyle);
  });
  return published;
}

// --- The group -------------------------------------------------------------------------------

void TifmxMultiControl::SetTextPrompt(const String& aValue) {
  if (FTextPrompt == aValue) return;
  FTextPrompt = aValue;
  FStyleCommon->DefaultMMPromptTextChanged();
}

// FReadOnly changes before SetEditable, so when EditableChanged is called back it finds both in
// step, leaves the look alone and only passes the state on to the fields. The look is then told
// once, at the end.
void TifmxMultiControl::SetReadOnly(bool aValue) {
  if (FReadOnly == aValue) return;
  FReadOnly = aValue;
  FqarnBase->SetEditable(!aValue);
  FStyleCommon->DefaultMMReadOnlyChanged();
}

void TifmxMultiControl::EditableChanged(TObject*) {
  const bool editable = FqarnBase->GetEditable();
  // The two must be opposites, so equal values mean the change came in through the base. With
  // FReadOnly true, making the base editable gives true == true, and FReadOnly becomes false.
  if (FReadOnly == editable) {
    FReadOnly = !editable;
    // The look reads the state: it follows now, not at the next paint.
    FStyleCommon->DefaultMMReadOnlyChanged();
  }
  SetChildrenEditable(this, editable);
}

// --- The fields ------------------------------------------------------------------------------

void TifmxMultiControl::DoAddObject(fmx::TFmxObject* aObject) {
  // During loading a new child gets no automatic cell: the design's own items say where it goes.
  fmx::TStyledControl::DoAddObject(aObject);
  auto* control = dynamic_cast<TControl*>(aObject);
  // The style tree is locked before it is inserted; its parts are the look's.
  if (!control || ComponentState().Contains(csLoading) || control->Locked() || control == ResourceLink() ||
      FStyleCommon->IsStyleControl(control))
    return;
  // Without anchors a field that is later given Align None is centred in its cell by
  // ArrangeControlInCell.
  control->SetAnchors({});
  FControlCollection->AddControl(control, -1, -1);
  // Both interfaces are optional. A control without them still gets its cell but keeps its own
  // border and its own editable state.
  IPtr<IiHasStyleOptions> styled;
  if (Supports(control, styled)) {
    styled->GetStyleOptions()->SetBorderless(true);
    styled->GetStyleOptions()->SetShowInfo(TiEditInfoMode::Never);
  }
  IPtr<IqarnBase> base;
  if (Supports(control, base)) base->SetEditable(FqarnBase->GetEditable());
  // Client makes the field fill its cell: ArrangeControlInCell aligns it against the cell's
  // rectangle, not the group's.
  control->SetAlign(fmx::TAlignLayout::Client);
  Realign();
}

void TifmxMultiControl::DoRemoveObject(fmx::TFmxObject* aObject) {
  // While the group goes away, the items are left to the destructor and no layout is started.
  const bool destroying = ComponentState().Contains(csDestroying) || !FControlCollection;
  // Children without an item, such as the style's root, pass by. The item goes first, then the
  // platform's removal, and the realign last, when the child is no longer among the controls.
  if (auto* control = dynamic_cast<TControl*>(aObject); control && !destroying && FControlCollection->FindIndex(control) >= 0)
    FControlCollection->RemoveControl(control);
  fmx::TStyledControl::DoRemoveObject(aObject);
  if (!destroying) Realign();
}

// --- Focus and hover -------------------------------------------------------------------------

bool TifmxMultiControl::GetFocused() {
  // A field can keep its focus inside a form that is not active; the frame must not look focused
  // then.
  if (!IsActiveForm(Root())) return false;
  for (int i = 0; i < FControlCollection->Count(); ++i)
    if (TControl* control = FControlCollection->Item(i)->Control(); control && control->IsFocused()) return true;
  return false;
}

void TifmxMultiControl::DoExit() {
  fmx::TStyledControl::DoExit();
  // The focus is still moving: look again once it has arrived.
  TiFMXControlUtils::StartTriggerAnimationDeferred(this, u"IsFocused");
}

// The default message manager serves the whole application, so messages from other forms arrive
// here too. The sender is compared with this control's own root to drop them.
void TifmxMultiControl::FocusChanging(TObject* aSender, bool aIsChanged) {
  // Focus moving between the group's own fields enters and leaves none of them as a group.
  if (aIsChanged && Root() && aSender == static_cast<TObject*>(Root())) StartTriggerAnimation(this, u"IsFocused");
}

// The flag is set before the trigger starts, because the look asks GetHovered, which reads it.
void TifmxMultiControl::MouseEnteredBounds() {
  FMouseOverBounds = true;
  StartTriggerAnimation(this, u"IsMouseOver");
}

void TifmxMultiControl::MouseLeftBounds() {
  FMouseOverBounds = false;
  StartTriggerAnimation(this, u"IsMouseOver");
}

void TifmxMultiControl::StartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger) {
  fmx::TStyledControl::StartTriggerAnimation(aInstance, aTrigger);
  FStyleCommon->DefaultStartTriggerAnimation(aInstance, aTrigger);
}

// Only the contents are copied. The collection object stays the same for the control's whole life,
// so pointers to it remain usable.
void TifmxMultiControl::SetRowCollection(TRowCollection* aValue) { FRowCollection->Assign(aValue); }

void TifmxMultiControl::SetColumnCollection(TColumnCollection* aValue) { FColumnCollection->Assign(aValue); }

void TifmxMultiControl::SetControlCollection(TControlCollection* aValue) { FControlCollection->Assign(aValue); }

bool TifmxMultiControl::IsSettling() const {
  const TComponentState state = ComponentState();
  return state.Contains(csLoading) || state.Contains(csDestroying) || IsUpdating();
}

// Declared noreturn: callers go straight on after the check and rely on this never coming back.
void TifmxMultiControl::ColumnOutOfBounds(int aColumn) {
  throw EGridLayoutException(Format(u"Column index, %d, out of bounds", {aColumn}));
}

void TifmxMultiControl::RowOutOfBounds(int aRow) {
  throw EGridLayoutException(Format(u"Row index, %d, out of bounds", {aRow}));
}

void TifmxMultiControl::CannotExpand() {
  throw EGridLayoutException(u"Cannot add columns or rows when ExpandStyle is TExpandStyle.FixedSize");
}

// --- Cells -----------------------------------------------------------------------------------

int TifmxMultiControl::CellCount() const { return FRowCollection->Count() * FColumnCollection->Count(); }

TPointF TifmxMultiControl::GetCellSizes(int aColumn, int aRow) const {
  return {FColumnCollection->Items(aColumn)->Size(), FRowCollection->Items(aRow)->Size()};
}

// Measured from the grid's own corner, without the label band that PlaceControls adds. With
// columns of 50 and rows of 20, cell (1, 1) is (50, 20, 100, 40).
TRectF TifmxMultiControl::GetCellRect(int aColumn, int aRow) const {
  const TPointF size = GetCellSizes(aColumn, aRow);
  float left = 0, top = 0;
  for (int i = 0; i < aColumn; ++i) left += FColumnCollection->Items(i)->Size();
  for (int i = 0; i < aRow; ++i) top += FRowCollection->Items(i)->Size();
  return {left, top, left + size.X, top + size.Y};
}

// The zero check also guards the divisions below. The index is not compared with CellCount, so a
// large one gives a cell beyond the grid. With AddRows and 3 columns, index 4 is row 1, column 1;
// otherwise, with 2 rows, index 5 is column 2, row 1.
bool TifmxMultiControl::CellIndexToCell(int aIndex, int& aColumn, int& aRow) const {
  const int rows = FRowCollection->Count(), columns = FColumnCollection->Count();
  if (rows == 0 || columns == 0) {
    aColumn = aRow = -1;
    return false;
  }
  if (FExpandStyle == TExpandStyle::AddRows) {
    aRow = aIndex / columns;
    aColumn = aIndex % columns;
  } else {
    aColumn = aIndex / rows;
    aRow = aIndex % rows;
  }
  return true;
}

// The reverse of CellIndexToCell for column order: with 2 rows, column 2 and row 1 give 1 + 2 * 2
// = 5.
int TifmxMultiControl::GetRowSpanIndex(int aColumn, int aRow) const { return aRow + aColumn * FRowCollection->Count(); }

// The reverse for row order: with 3 columns, column 1 and row 1 give 1 + 1 * 3 = 4.
int TifmxMultiControl::GetColumnSpanIndex(int aColumn, int aRow) const {
  return aColumn + aRow * FColumnCollection->Count();
}

// An item whose control is gone does not make the column occupied.
bool TifmxMultiControl::IsColumnEmpty(int aColumn) const {
  if (aColumn < 0 || aColumn >= FColumnCollection->Count()) ColumnOutOfBounds(aColumn);
  for (int row = 0; row < FRowCollection->Count(); ++row)
    if (TControlItem* item = FControlCollection->FindControlItem(aColumn, row); item && item->Control()) return false;
  return true;
}

bool TifmxMultiControl::IsRowEmpty(int aRow) const {
  if (aRow < 0 || aRow >= FRowCollection->Count()) RowOutOfBounds(aRow);
  for (int column = 0; column < FColumnCollection->Count(); ++column)
    if (TControlItem* item = FControlCollection->FindControlItem(column, aRow); item && item->Control()) return false;
  return true;
}

// The field is written directly because SetColumn would swap places with a neighbour, while here
// all items right of the column shift together. For aColumn 0, columns 1 and 2 become 0 and 1.
void TifmxMultiControl::UpdateControlsColumn(int aColumn) {
  FControlCollection->BeginUpdate();
  try {
    for (int i = 0; i < FControlCollection->Count(); ++i)
      if (TControlItem* item = FControlCollection->Item(i); item->FColumn > aColumn) {
        --item->FColumn;
        item->Changed(false);
      }
  } catch (...) {
    // EndUpdate must match BeginUpdate on the failing path too, or the collection would stay in
    // its updating state.
    FControlCollection->EndUpdate();
    throw;
  }
  FControlCollection->EndUpdate();
}

// The same shift for rows: with aRow 0, an item in row 2 goes to row 1 and one in row 0 stays.
void TifmxMultiControl::UpdateControlsRow(int aRow) {
  FControlCollection->BeginUpdate();
  try {
    for (int i = 0; i < FControlCollection->Count(); ++i)
      if (TControlItem* item = FControlCollection->Item(i); item->FRow > aRow) {
        --item->FRow;
        item->Changed(false);
      }
  } catch (...) {
    FControlCollection->EndUpdate();
    throw;
  }
  FControlCollection->EndUpdate();
}

// The mark is what later lets RemoveEmptyAutoAddColumns take the column away again; columns added
// in other ways never carry it from here.
void TifmxMultiControl::AutoAddColumn() { FColumnCollection->Add()->FAutoAdded = true; }

void TifmxMultiControl::AutoAddRow() { FRowCollection->Add()->FAutoAdded = true; }

// Works from the end and stops at the first column that must stay. With columns 2 and 3 added by
// the grid and a control in 3, an empty column 2 stays as well.
void TifmxMultiControl::RemoveEmptyAutoAddColumns() {
  for (int i = FColumnCollection->Count() - 1; i >= 0; --i) {
    if (!FColumnCollection->Items(i)->AutoAdded() || !IsColumnEmpty(i)) break;
    FColumnCollection->Delete(i);
  }
}

void TifmxMultiControl::RemoveEmptyAutoAddRows() {
  for (int i = FRowCollection->Count() - 1; i >= 0; --i) {
    if (!FRowCollection->Items(i)->AutoAdded() || !IsRowEmpty(i)) break;
    FRowCollection->Delete(i);
  }
}

// --- Layout ----------------------------------------------------------------------------------

void TifmxMultiControl::Resize() {
  // Set first, so a realign started further down already computes new sizes.
  FRecalcCellSizes = true;
  // The frame takes the new height (the info line keeps its own); the label its new width.
  if (FStyleCommon && FStyleCommon->Info() && !FStyleCommon->VerticallyResizable()) {
    // A visible info line of 16 in a control 56 high leaves the frame 56 - 16 - 8 = 32; with the
    // line hidden it gets 48.
    const float info = FStyleCommon->Info()->Visible() ? FStyleCommon->Info()->Height() : 0;
    FStyleCommon->SetContentHeight(Height() - info - 8);
  }
  if (FStyleCommon) FStyleCommon->UpdateLabel(false);
  // In the designer an empty grid has no child to move, so the realign is what gets its cells
  // recomputed and repainted.
  if (ComponentState().Contains(csDesigning) && Controls().empty()) Realign();
  fmx::TStyledControl::Resize();
}

// The former flag is put back on both ways out, so a pass begun while aligning was already
// disabled leaves it disabled.
void TifmxMultiControl::DoRealign() {
  // Placing the controls must not start another pass of this one.
  const bool wasDisabled = DisableAlign();
  SetDisableAlign(true);
  try {
    // The style comes before any measuring, since CellArea reads its background part.
    if (LookDueNow()) ApplyStyleLookup();
    // The style's root and any child that has no cell follow the platform's rule.
    std::vector<TControl*> others;
    for (TControl* control : Controls())
      if (FControlCollection->FindIndex(control) < 0) others.push_back(control);
    // Before the sizes are computed: this step resizes the style's root, and the background inside
    // it is what CellArea measures.
    fmx::AlignObjects(others, Padding().PaddingRect(LocalRect()), LocalRect(), FLastAlignSize);
    if (FRecalcCellSizes) RecalcCellDimensions(CellArea());
    if (!Controls().empty())
      PlaceControls();
    else if (ComponentState().Contains(csDesigning))
      Repaint();
  } catch (...) {
    SetDisableAlign(wasDisabled);
    throw;
  }
  SetDisableAlign(wasDisabled);
}

// Visits the cells row by row and places the items whose home cell it is. A spanning control is
// therefore placed once, from its top left cell.
void TifmxMultiControl::PlaceControls() {
  const int rows = FRowCollection->Count(), columns = FColumnCollection->Count();
  const TRectF local = LocalRect();
  const TRectF padding = Padding().Rect();
  float y = local.Top + LabelBand;
  for (int row = 0; row < rows; ++row) {
    const float rowSize = FRowCollection->Items(row)->Size();
    float x = local.Left;
    for (int column = 0; column < columns; ++column) {
      const float columnSize = FColumnCollection->Items(column)->Size();
      for (int i = 0; i < FControlCollection->Count(); ++i) {
        TControlItem* item = FControlCollection->Item(i);
        TControl* control = item->Control();
        if (item->FColumn != column || item->FRow != row || !control) continue;
        TRectF cell{x, y, x + columnSize, y + rowSize};
        // The span is cut at the grid's edge: in the last column a span of 3 adds nothing.
        // Comparing the difference k - column avoids a sum that could overflow with a very large
        // span.
        for (int k = column + 1; k < columns && k - column < item->FColumnSpan; ++k)
          cell.Right += FColumnCollection->Items(k)->Size();
        for (int k = row + 1; k < rows && k - row < item->FRowSpan; ++k) cell.Bottom += FRowCollection->Items(k)->Size();
        // One unit more than the padding on each side leaves a gap for the divider lines. Without
        // padding, a cell from 0 to 50 gives the control 1 to 49.
        cell.Left += padding.Left + 1;
        cell.Top += padding.Top + 1;
        cell.Right -= padding.Right + 1;
        cell.Bottom -= padding.Bottom + 1;
        ArrangeControlInCell(control, cell);
      }
      x += columnSize;
    }
    y += rowSize;
  }
}

void TifmxMultiControl::ArrangeControlInCell(TControl* aControl, const TRectF& aCellRect) {
  // An aligned control is handled as the only child of a parent the size of the cell. The empty
  // earlier size makes each call independent of the one before.
  if (aControl->Align() != fmx::TAlignLayout::None) {
    fmx::TSizeF noEarlierSize;
    fmx::AlignObjects({aControl}, aCellRect, aCellRect, noEarlierSize);
    return;
  }
  // One direction of the anchor rule in a cell: at the start edge, at the end edge or centred,
  // never before the start, and never larger than the cell.
  auto place = [](bool aToStart, bool aToEnd, float aStart, float aEnd, float aSize, float& aPos, float& aLength) {
    // In a cell from 0 to 100, a control of 40 anchored to the end starts at 60; with both anchors
    // or none it is centred at 30. One of 120 would start at -10, so max puts it at 0 and its
    // length is cut to 100.
    if (aToStart && !aToEnd)
      aPos = aStart;
    else if (aToEnd && !aToStart)
      aPos = std::max(aStart, aEnd - aSize);
    else
      aPos = std::max(aStart, aStart + (aEnd - aStart - aSize) / 2);
    aLength = std::min(aEnd - aStart, aSize);
  };
  const fmx::TAnchors anchors = aControl->Anchors();
  float x, y, w, h;
  place(anchors.Contains(fmx::akLeft), anchors.Contains(fmx::akRight), aCellRect.Left, aCellRect.Right,
        aControl->Width(), x, w);
  place(anchors.Contains(fmx::akTop), anchors.Contains(fmx::akBottom), aCellRect.Top, aCellRect.Bottom,
        aControl->Height(), y, h);
  // Position and size are set in one call, after both directions are known, so the control never
  // passes through a half-changed rectangle.
  aControl->SetBounds(x, y, w, h);
}
