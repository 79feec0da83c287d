// The multi-control: several fields in one framed group, laid out in a grid of rows and columns.
// This header holds its grid: rows and columns that share the control's size by ratio with
// minimum sizes, the collection that records which control occupies which cell and how many
// rows and columns it spans (read through an autotracking tag, so autoruns that read the grid
// follow its changes), and the layout that places each control in its cells.
//
// The collections keep the rules of FMX's grid panel layout: indices checked against the grid,
// rows and columns that hold controls cannot be deleted, a control moved onto another one swaps
// places with it, and a grid whose ExpandStyle is FixedSize refuses controls it has no cell for.
// While the control is loading (a design being built), Column, Row and the spans are stored as
// given and deleting rows or columns is not checked, so a design may set its rows and columns
// after the items.
#pragma once

#include <cstdint>
#include <vector>

#include "base/utils/uTiAutotracking.h"
#include "platform/fmx/FmxCollections.h"
#include "platform/fmx/FmxStyles.h"
#include "platform/fmx/FmxTypes.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysRtti.h"

// What happens when a control finds no free cell: a row or a column is added, or an error.
enum class TExpandStyle : std::uint8_t { AddRows, AddColumns, FixedSize };

class TifmxMultiControl : public fmx::TStyledControl {
 public:
  DECLARE_EXCEPTION(EGridLayoutException, Exception);

  class TControlCollection;
  class TNewLocations;

  // How many columns or rows a control covers: 1 .. 2147483647.
  using TCellSpan = int;

  // A row or a column: its share of the free space and its minimum size, in units.
  class TCellItem : public fmx::TCollectionItem {
   public:
    TCellItem();
    static const TPublishedClass& PublishedClass();

    int Ratio() const { return FRatio; }
    void SetRatio(int aValue);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int aValue);
    // The size computed at the last layout.
    float Size() const { return FSize; }
    // Added by the grid itself to make room for a control.
    bool AutoAdded() const { return FAutoAdded; }

    // From another cell item: ratio, minimum size and computed size.
    void Assign(TPersistent* aSource) override;

   private:
    friend class TifmxMultiControl;
    int FRatio = 50;
    int FMinSize = 0;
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

    int GetAttrCount() const { return 3; }
    // "Member", "Ratio", "Min Size"; empty for another index.
    String GetAttr(int aIndex) const;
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

  explicit TifmxMultiControl(TComponent* aOwner);
  ~TifmxMultiControl() override;
  static const TPublishedClass& PublishedClass();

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
  // cells. The style and any child outside the grid follow the platform's rule.
  void DoRealign() override;
  // Marks the cell sizes for recomputation.
  void Resize() override;

 private:
  // Sets the computed sizes of aItems (rows or columns) from aLength.
  static void ShareLength(float aLength, const fmx::TCollection& aItems);
  // The loading, updating and destroying states in which the grid's checks and moves rest.
  bool IsSettling() const;
  void PlaceControls();
  void ArrangeControlInCell(fmx::TControl* aControl, const fmx::TRectF& aCellRect);
  [[noreturn]] static void ColumnOutOfBounds(int aColumn);
  [[noreturn]] static void RowOutOfBounds(int aRow);
  [[noreturn]] static void CannotExpand();

  bool FRecalcCellSizes = true;
  TExpandStyle FExpandStyle = TExpandStyle::FixedSize;
  TRowCollection* FRowCollection = nullptr;
  TColumnCollection* FColumnCollection = nullptr;
  TControlCollection* FControlCollection = nullptr;
  fmx::TSizeF FLastAlignSize;
};
