// The multi-control: several fields in one framed group, laid out in a grid of rows and columns,
// with one outline, one label on top (the group's TextPrompt), thin divider lines between the
// cells and one info line listing the validation issues of all its fields. Each field taken into
// the grid becomes borderless and never shows its own info line; the frame takes the focused look
// while any of its fields has the focus. The look is the shared edit look, with this control as
// its delegate; its default style is the resource "TifmxMultiControl".
//
// The grid: rows and columns that share the control's size by ratio with minimum sizes, the
// collection that records which control occupies which cell and how many rows and columns it
// spans (read through an autotracking tag, so autoruns that read the grid follow its changes),
// and the layout that places each control in its cells.
//
// The collections keep the rules of FMX's grid panel layout: indices checked against the grid,
// rows and columns that hold controls cannot be deleted, a control moved onto another one swaps
// places with it, and a grid whose ExpandStyle is FixedSize refuses controls it has no cell for.
// While the control is loading (a design being built), Column, Row and the spans are stored as
// given and deleting rows or columns is not checked, so a design may set its rows and columns
// after the items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/utils/iInterfaces.h"
#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTiCellCollection.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "platform/fmx/core/FmxCollections.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysRtti.h"

// What happens when a control finds no free cell: a row or a column is added, or an error.
enum class TExpandStyle : std::uint8_t { AddRows, AddColumns, FixedSize };

class TifmxMultiControl : public fmx::TStyledControl,
                          public IiMouseEnterBounds,
                          public IifmxEditStyleCommonDelegate,
                          public IiHasStyleOptions,
                          public IqarnGetiBase,
                          public IqarnBase {
 public:
  DECLARE_EXCEPTION(EGridLayoutException, Exception);

  class TControlCollection;
  class TNewLocations;

  // How many columns or rows a control covers: 1 .. 2147483647.
  using TCellSpan = int;

  // A row or a column: its share of the free space and its minimum size, in units.
  class TCellItem : public TiCellItem {
   public:
    TCellItem();
    static const TPublishedClass& PublishedClass();

    // The size computed at the last layout.
    float Size() const { return FSize; }
    // Added by the grid itself to make room for a control.
    bool AutoAdded() const { return FAutoAdded; }

    // From another cell item: ratio, minimum size and computed size.
    void Assign(TPersistent* aSource) override;

   private:
    friend class TifmxMultiControl;
    float FSize = 0;
    bool FAutoAdded = false;
  };
  class TRowItem : public TCellItem {};
  class TColumnItem : public TCellItem {};

  // Rows or columns of a multi-control. A change marks the cell sizes for recomputation and
  // realigns the control. The attribute texts are the columns of a designer's list of them.
  class TCellCollection : public fmx::TOwnedCollection<TCellItem> {
   public:
    TifmxMultiControl* MultiControl() const { return FMultiControl; }

    int GetAttrCount() const { return TiCellSizes::AttrCount; }
    // "Member", "Ratio", "Min Size"; empty for another index.
    String GetAttr(int aIndex) const { return TiCellSizes::Attr(aIndex); }
    // The item's name, ratio and minimum size as text.
    String GetItemAttr(int aIndex, int aItemIndex) const;

   protected:
    TCellCollection(TifmxMultiControl* aOwner, fmx::TCollectionItemFactory aItemClass);
    void Update(fmx::TCollectionItem* aItem) override;
    // "Row" or "Column": the items' names are this and their index.
    virtual String MemberName() const = 0;

    TifmxMultiControl* FMultiControl;
  };

  class TRowCollection : public TCellCollection {
   public:
    explicit TRowCollection(TifmxMultiControl* aOwner);
    TRowItem* Add() { return static_cast<TRowItem*>(TCellCollection::Add()); }
    TRowItem* Items(int aIndex) const { return static_cast<TRowItem*>(TCellCollection::Items(aIndex)); }

   protected:
    String MemberName() const override { return u"Row"; }
    // A row leaving the collection must be empty; the controls below it move up.
    void Notify(fmx::TCollectionItem* aItem, fmx::TCollectionNotification aAction) override;
  };

  class TColumnCollection : public TCellCollection {
   public:
    explicit TColumnCollection(TifmxMultiControl* aOwner);
    TColumnItem* Add() { return static_cast<TColumnItem*>(TCellCollection::Add()); }
    TColumnItem* Items(int aIndex) const { return static_cast<TColumnItem*>(TCellCollection::Items(aIndex)); }

   protected:
    String MemberName() const override { return u"Column"; }
    // A column leaving the collection must be empty; the controls right of it move left.
    void Notify(fmx::TCollectionItem* aItem, fmx::TCollectionNotification aAction) override;
  };

  // One control in the grid: its home cell (Column, Row) and how far it spans right and down.
  class TControlItem : public fmx::TCollectionItem {
   public:
    TControlItem();
    static const TPublishedClass& PublishedClass();

    // The control while it lives; a control freed elsewhere reads as nil.
    fmx::TControl* Control() const { return FControl.Get(); }
    // EGridLayoutException when aValue is the multi-control itself.
    void SetControl(fmx::TControl* aValue);
    int Column() const { return FColumn; }
    // Moves the item to that column of its row; a control there takes the item's old cell.
    // EGridLayoutException outside the grid's columns.
    void SetColumn(int aValue);
    int Row() const { return FRow; }
    void SetRow(int aValue);
    TCellSpan ColumnSpan() const { return FColumnSpan; }
    // Making room moves the controls beside or after the item (and may add columns or rows);
    // giving room back moves the ones it had pushed. EGridLayoutException below 1, and when a
    // FixedSize grid has no room.
    void SetColumnSpan(TCellSpan aValue);
    TCellSpan RowSpan() const { return FRowSpan; }
    void SetRowSpan(TCellSpan aValue);
    // Moved out of the way by a span that grew, and not moved back yet.
    bool Pushed() const { return FPushed > 0; }

    // Moves to that cell, swapping with the control there; counts a push when aPushed is set
    // and takes one back otherwise.
    void SetLocation(int aColumn, int aRow, bool aPushed = false);

    // From another control item: control, column and row.
    void Assign(TPersistent* aSource) override;
    // An item that still holds its control frees that control, unless the multi-control is
    // loading, updating or being destroyed.
    void BeforeDestruction() override;

    // The multi-control of the collection the item is in; nullptr outside one.
    TifmxMultiControl* MultiControl() const;

   private:
    friend class TifmxMultiControl;
    friend class TControlCollection;
    friend class TNewLocations;

    // Whether this item holds aControl: the same object, alive, or the very one now being
    // destroyed (which reads as nil already); never a new object at a freed one's address.
    bool Holds(const fmx::TControl* aControl) const;
    void StoreControl(fmx::TControl* aValue);
    // Moves to the cell; a control there takes the old cell when aMoveExisting is set.
    void InternalSetLocation(int aColumn, int aRow, bool aPushed, bool aMoveExisting);
    void ChangeSpan(bool aRows, TCellSpan aValue);

    TWeak<fmx::TControl> FControl;
    const fmx::TControl* FControlIdentity = nullptr;
    int FColumn = 0;
    int FRow = 0;
    TCellSpan FColumnSpan = 1;
    TCellSpan FRowSpan = 1;
    int FPushed = 0;
  };

  // The controls of the grid. Every read below records the collection's tag in the current
  // tracking frame, and every change dirties it.
  class TControlCollection : public fmx::TOwnedCollection<TControlItem> {
   public:
    explicit TControlCollection(TifmxMultiControl* aOwner);
    TifmxMultiControl* MultiControl() const { return FMultiControl; }

    TControlItem* Add();
    // Places aControl in the wanted cell, or the first free one of the wanted column or row, or
    // the first free cell row by row (-1: no wish); with no free cell the grid grows by its
    // ExpandStyle, or a FixedSize grid raises EGridLayoutException. Nothing when aControl is
    // in the collection already.
    void AddControl(fmx::TControl* aControl, int aColumn = -1, int aRow = -1);
    // Takes the last item holding aControl out of the collection without freeing the control.
    void RemoveControl(fmx::TControl* aControl);
    // The first item whose cells include (aColumn, aRow); nullptr when none.
    TControlItem* GetControlItem(int aColumn, int aRow);
    fmx::TControl* GetControl(int aColumn, int aRow);
    // The index of the first item holding aControl, -1 when none.
    int IndexOf(fmx::TControl* aControl);
    // Puts aValue at the cell: added there when new, else given that column and row as they
    // are (nothing else moves). EGridLayoutException for a cell outside the grid.
    void SetControl(int aColumn, int aRow, fmx::TControl* aValue);
    TControlItem* Items(int aIndex);
    // Items(aIndex) takes aValue's control, column and row.
    void SetItem(int aIndex, TControlItem* aValue);

    const IPtr<IiTag>& Tag() const { return FTag; }

   protected:
    void Update(fmx::TCollectionItem* aItem) override;

   private:
    friend class TifmxMultiControl;
    friend class TControlItem;

    // The reads and search the grid's own algorithms use: no read is recorded.
    TControlItem* Item(int aIndex) const { return static_cast<TControlItem*>(TCollection::Items(aIndex)); }
    TControlItem* FindControlItem(int aColumn, int aRow) const;
    int FindIndex(const fmx::TControl* aControl) const;
    void PlaceInCell(TControlItem* aItem, fmx::TControl* aControl, int aColumn, int aRow);

    TifmxMultiControl* FMultiControl;
    IPtr<IiTag> FTag;
  };

  // Moves of control items collected during a span change and applied together, so that none
  // of them displaces another.
  struct TNewLocationRec {
    TControlItem* ControlItem = nullptr;
    int NewColumn = 0;
    int NewRow = 0;
    bool Pushed = false;
  };
  class TNewLocations {
   public:
    // The item's later move; the capacity grows by 10.
    int AddNewLocation(TControlItem* aControlItem, int aColumn, int aRow, bool aPushed);
    // Moves every item to its new cell without displacing anything, counting its push.
    void ApplyNewLocations();
    int Count() const { return FCount; }

   private:
    std::vector<TNewLocationRec> FLocations;
    int FCount = 0;
  };

  // Two rows and two columns, read-only, the label always on top; the validation display runs
  // from here on and the control follows the focus moves of its form.
  explicit TifmxMultiControl(TComponent* aOwner);
  ~TifmxMultiControl() override;
  // TextPrompt, iBase, ReadOnly, the three collections and ExpandStyle.
  static const TPublishedClass& PublishedClass();

  // --- The group ---
  const String& TextPrompt() const { return FTextPrompt; }
  // The label takes the new caption.
  void SetTextPrompt(const String& aValue);
  bool ReadOnly() const { return FReadOnly; }
  // Also makes iBase editable (or not), and with it every field of the group.
  void SetReadOnly(bool aValue) override;
  TqarnBase* iBase() const { return FqarnBase.get(); }
  // The settings the label copies: font size 13.
  fmx::TTextSettings& TextSettings() { return *FTextSettings; }
  TiStyleOptions& iStyleOptions() { return *FiStyleOptions; }
  TifmxEditStyleCommon& StyleCommon() { return *FStyleCommon; }
  // The issues of the fields, cell by cell (down each column, then the next column), each as
  // the field's caption, a blank and the message.
  TiValidationIssueList CollectValidationIssues();

  // --- IiMouseEnterBounds: told by the base form ---
  void MouseEnteredBounds() override;
  void MouseLeftBounds() override;
  // --- IifmxEditStyleCommonDelegate ---
  bool GetReadOnly() override { return FReadOnly; }
  fmx::TFmxObject* FindStyleResource(const String& aName, bool aClone) override;
  using fmx::TStyledControl::FindStyleResource;
  // The style part "content", else the local rectangle.
  fmx::TRectF GetContentRect() override;
  fmx::TControl* GetControl() override { return this; }
  String GetPrompt() override { return FTextPrompt; }
  const fmx::TTextSettings& GetTextSettings() override { return *FTextSettings; }
  float GetLabelLineOffset() override { return 0; }
  // The form is the active one and one of the group's fields has the focus.
  bool GetFocused() override;
  bool GetHovered() override { return FMouseOverBounds || IsMouseOver(); }
  bool GetEmpty() override { return false; }
  // --- IiHasStyleOptions ---
  TiStyleOptions* GetStyleOptions() override { return FiStyleOptions.get(); }
  // --- IqarnGetiBase, IqarnBase: straight to the base ---
  TqarnBase* GetiBase() override { return FqarnBase.get(); }
  int GetBigTabOrder() override { return FqarnBase->GetBigTabOrder(); }
  void SetBigTabOrder(int aValue) override { FqarnBase->SetBigTabOrder(aValue); }
  bool GetBigTabStop() override { return FqarnBase->GetBigTabStop(); }
  void SetBigTabStop(bool aValue) override { FqarnBase->SetBigTabStop(aValue); }
  bool GetEditable() override { return FqarnBase->GetEditable(); }
  void SetEditable(bool aValue) override { FqarnBase->SetEditable(aValue); }
  TiShowFocusType GetShowFocusType() override { return FqarnBase->GetShowFocusType(); }
  void SetShowFocusType(TiShowFocusType aValue) override { FqarnBase->SetShowFocusType(aValue); }
  bool GetTabOnEnter() override { return FqarnBase->GetTabOnEnter(); }
  void SetTabOnEnter(bool aValue) override { FqarnBase->SetTabOnEnter(aValue); }
  String GetOldValue() override { return FqarnBase->GetOldValue(); }
  void SetOldValue(const String& aValue) override { FqarnBase->SetOldValue(aValue); }
  void InitializeEditable() override { FqarnBase->InitializeEditable(); }

  // The trigger reaches the look too (animated for "IsFocused").
  void StartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger) override;

  // --- The grid ---
  TRowCollection* RowCollection() const { return FRowCollection; }
  TColumnCollection* ColumnCollection() const { return FColumnCollection; }
  TControlCollection* ControlCollection() const { return FControlCollection; }
  // The setters copy the given collection (Assign).
  void SetRowCollection(TRowCollection* aValue);
  void SetColumnCollection(TColumnCollection* aValue);
  void SetControlCollection(TControlCollection* aValue);
  TExpandStyle ExpandStyle() const { return FExpandStyle; }
  void SetExpandStyle(TExpandStyle aValue) { FExpandStyle = aValue; }

  // Rows x columns.
  int CellCount() const;
  // (the column's size, the row's size), as computed by the last layout.
  fmx::TPointF GetCellSizes(int aColumn, int aRow) const;
  // The cell's rectangle from the computed sizes, from the grid's top left corner.
  fmx::TRectF GetCellRect(int aColumn, int aRow) const;
  // The cell at aIndex in cell order: column by column with AddColumns and FixedSize, row by
  // row with AddRows. False, and -1 for both, when the grid has no rows or no columns.
  bool CellIndexToCell(int aIndex, int& aColumn, int& aRow) const;
  // The cell's index counting down each column, and counting along each row.
  int GetRowSpanIndex(int aColumn, int aRow) const;
  int GetColumnSpanIndex(int aColumn, int aRow) const;
  // No control in any cell of the column (row). EGridLayoutException outside the grid.
  bool IsColumnEmpty(int aColumn) const;
  bool IsRowEmpty(int aRow) const;
  // The controls whose home cell lies right of aColumn move one column left (below aRow: one
  // row up), as when that column or row goes.
  void UpdateControlsColumn(int aColumn);
  void UpdateControlsRow(int aRow);
  // A column or row added by the grid itself, and the removal of such ones at the end while
  // they are empty.
  void AutoAddColumn();
  void AutoAddRow();
  void RemoveEmptyAutoAddColumns();
  void RemoveEmptyAutoAddRows();

  // Shares aRect among the columns (its width) and the rows (its height less the label band).
  void RecalcCellDimensions(const fmx::TRectF& aRect);

  // The band at the top that the group's label takes: the rows start below it.
  static constexpr float LabelBand = 8;

 protected:
  // Lays the cells out: the sizes when marked for recomputation, then each control in its
  // cells. The style and any child outside the grid follow the platform's rule. The label
  // follows the new size here, not when painting.
  void DoRealign() override;
  // Marks the cell sizes for recomputation.
  void Resize() override;

  // The resource "TifmxMultiControl" without a StyleLookup.
  fmx::TFmxObject* GetStyleObject() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  // The base's OnSetEditable: ReadOnly in step with Editable, then the fields.
  virtual void EditableChanged(TObject* aSender);
  // A control child becomes a borderless field in the next free cell.
  void DoAddObject(fmx::TFmxObject* aObject) override;
  void DoRemoveObject(fmx::TFmxObject* aObject) override;
  // Entering starts "IsFocused" at once (the layer's); leaving starts it again once the focus
  // has arrived elsewhere.
  void DoExit() override;
  // The divider lines between the cells, over the style's background (which is a child and
  // would cover anything Paint drew) in the gaps between the fields. Painting changes nothing.
  void AfterPaint() override;
  // Whole units.
  void DoGetUpdateRect(fmx::TRectF& aRect) const override;

 private:
  // The rectangle the cells share: the background part's shape, else the local rectangle.
  fmx::TRectF CellArea();
  // Whether the control covering the cell reaches past it downwards (aDown) or to the right.
  bool SpansPast(int aColumn, int aRow, bool aDown) const;
  void ShowValidation();
  void FocusChanging(TObject* aSender, bool aIsChanged);
  // Sets the computed sizes of aItems (rows or columns) from aLength.
  static void ShareLength(float aLength, const fmx::TCollection& aItems);
  // The loading, updating and destroying states in which the grid's checks and moves rest.
  bool IsSettling() const;
  void PlaceControls();
  void ArrangeControlInCell(fmx::TControl* aControl, const fmx::TRectF& aCellRect);
  [[noreturn]] static void ColumnOutOfBounds(int aColumn);
  [[noreturn]] static void RowOutOfBounds(int aRow);
  [[noreturn]] static void CannotExpand();

  std::unique_ptr<TifmxEditStyleCommon> FStyleCommon;
  bool FReadOnly = true;
  bool FRecalcCellSizes = true;
  bool FMouseOverBounds = false;
  TExpandStyle FExpandStyle = TExpandStyle::FixedSize;
  std::unique_ptr<TiStyleOptions> FiStyleOptions;
  String FTextPrompt;
  std::unique_ptr<fmx::TTextSettings> FTextSettings;
  TWeak<fmx::TFmxObject> FStyleResource;
  TRowCollection* FRowCollection = nullptr;
  TColumnCollection* FColumnCollection = nullptr;
  TControlCollection* FControlCollection = nullptr;
  IPtr<IiAutorunToken> FValidationAutoRunToken;
  std::unique_ptr<TqarnBase> FqarnBase;
  int FFocusSubscription = -1;
  fmx::TSizeF FLastAlignSize;
};

// The style resource TIFMXMULTICONTROL: a fresh tree owned by aOwner.
fmx::TFmxObject* MakeTifmxMultiControlStyle(TComponent* aOwner);

// Registers the style resource and the published properties.
void uTifmxMultiControl_Initialize();
// Removes the style resource.
void uTifmxMultiControl_Finalize();
