// The columns of the grid after the platform's FMX.Grid: a column is a child of its grid that says
// how one column of cells looks (its header text, width, alignment, visibility) and how a cell's
// value is shown; the values themselves come from the grid (FmxGrid.h). A column draws its cells
// itself unless the grid's presentation gives it a cell control that draws them (IDrawableCell).
// The column classes are registered by name, so a design or a designer can make them by name.
#pragma once

#include <functional>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxTextLayout.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/rtl/SysRtti.h"

namespace fmx {

class TColumn;

enum class TGridOption : std::uint8_t {
  AlternatingRowBackground,
  Editing,
  AlwaysShowEditor,
  ColumnResize,
  ColumnMove,
  ColLines,
  RowLines,
  RowSelect,
  AlwaysShowSelection,
  Tabs,
  Header,
  HeaderClick,
  CancelEditingByDefault,
  AutoDisplacement
};
using TGridOptions = TSet<TGridOption, std::uint16_t>;
inline constexpr TGridOptions DefaultGridOptions{
    TGridOption::Editing,  TGridOption::ColumnResize, TGridOption::ColumnMove,
    TGridOption::ColLines, TGridOption::RowLines,     TGridOption::Tabs,
    TGridOption::Header,   TGridOption::HeaderClick,  TGridOption::AutoDisplacement};

// How a cell is drawn: in the selected row or column, the focused cell of a focused grid.
enum class TGridDrawState : std::uint8_t { Selected, Focused, RowSelected };
using TGridDrawStates = TSet<TGridDrawState, std::uint8_t>;

// What a column's cell control answers: it serves that column.
struct ICellControl : virtual IInterface {
  virtual TColumn* GetColumn() = 0;
};
// A cell control that draws the column's cells itself.
struct IDrawableCell : virtual IInterface {
  virtual void DrawCell(TCanvas& canvas, const TRectF& bounds, int row, const TValue& value, TGridDrawStates state) = 0;
};

// The grid as its columns ask it; the grid (TCustomGrid, FmxGrid.h) answers it. The columns
// stand below the grid that holds them, so a column reaches its grid through this.
class IColumnHost {
 public:
  // The column's place among the grid's columns; -1 when it is none of them.
  virtual int IndexOfColumn(const TColumn* column) const = 0;
  // From a column: its look changed (layout: its width, visibility, header or alignment).
  virtual void ColumnChanged(TColumn* column, bool layout) = 0;
  // The presentation's cell control for the column; nullptr without one.
  virtual TControl* CellControlOf(const TColumn& column) = 0;
  // The text settings the cells are drawn in.
  virtual const TTextSettings& CellTextSettings() const = 0;
  // The grid's absolute opacity, which a column's opacity is within.
  virtual float HostOpacity() const = 0;

 protected:
  virtual ~IColumnHost() = default;
};

class TColumn : public TFmxObject {
 public:
  static constexpr float DefaultWidth = 100;

  explicit TColumn(TComponent* owner);
  ~TColumn() override;
  // Header, HorzAlign, ReadOnly, Visible and Width.
  static const TPublishedClass& PublishedClass();

  // The grid whose column this is (its parent), nullptr outside one.
  IColumnHost* Grid() const;
  // Its place among the grid's columns; -1 outside a grid.
  int ColumnIndex() const;

  const String& Header() const { return fHeader; }
  void SetHeader(const String& header);
  float Width() const { return fWidth; }
  // At least 0.
  void SetWidth(float width);
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly) { fReadOnly = readOnly; }
  TTextAlign HorzAlign() const { return fHorzAlign; }
  void SetHorzAlign(TTextAlign align);
  float Opacity() const { return fOpacity; }
  void SetOpacity(float opacity);
  // The column's opacity within its grid's.
  float AbsoluteOpacity() const;

  // The cell control the grid's presentation made for this column (its cell class); nullptr
  // without a presentation or when the class makes none.
  TControl* CellControl() const;

  // The text the column shows for a value: a text as it is, a number as the platform writes it,
  // a Boolean as "True" or "False"; empty for an empty value or an object.
  virtual String ValueToString(const TValue& value) const;
  // Draws a cell: ValueToString in the grid's text settings, aligned by HorzAlign, trimmed to the
  // cell.
  virtual void DefaultDrawCell(TCanvas& canvas, const TRectF& bounds, int row, const TValue& value,
                               TGridDrawStates state);

 protected:
  // A change that the grid must lay out again (width, visibility) or only repaint.
  void Changed(bool layout);
  // Text in the cell with the grid's text settings, the column's alignment and opacity.
  void DrawText(TCanvas& canvas, const TRectF& bounds, const String& text);

 private:
  String fHeader;
  float fWidth = DefaultWidth;
  bool fVisible = true;
  bool fReadOnly = false;
  TTextAlign fHorzAlign = TTextAlign::Leading;
  float fOpacity = 1;
  TTextLayout fLayout;
};

class TStringColumn : public TColumn {
 public:
  using TColumn::TColumn;
};

// A Boolean value as a check mark in a box.
class TCheckColumn : public TColumn {
 public:
  static constexpr float BoxSize = 13;
  explicit TCheckColumn(TComponent* owner);
  void DefaultDrawCell(TCanvas& canvas, const TRectF& bounds, int row, const TValue& value,
                       TGridDrawStates state) override;
};

// A date (a TDateTime as a float, or a text the platform reads as a date) in Format.
class TDateColumn : public TColumn {
 public:
  explicit TDateColumn(TComponent* owner) : TColumn(owner) { PublishedClass(); }
  // A date-time pattern of FormatDateTime; empty: the short date format.
  const String& Format() const { return fFormat; }
  void SetFormat(const String& format);
  // Format.
  static const TPublishedClass& PublishedClass();
  String ValueToString(const TValue& value) const override;

 private:
  String fFormat;
};

// A bitmap (a TBitmap object) scaled down to fit the cell, centred.
class TImageColumn : public TColumn {
 public:
  using TColumn::TColumn;
  void DefaultDrawCell(TCanvas& canvas, const TRectF& bounds, int row, const TValue& value,
                       TGridDrawStates state) override;
};

// The column classes by name ("TStringColumn"); the layer's own are registered from the start.
class TColumnClasses {
 public:
  using TMaker = std::function<TColumn*(TComponent* owner)>;
  // Names ignore case; registering a name again replaces its maker.
  static void Register(const String& className, TMaker maker);
  static void Unregister(const String& className);
  static bool Contains(const String& className);
  // nullptr for an unknown name.
  static TColumn* Create(const String& className, TComponent* owner);
};

}  // namespace fmx

DECLARE_INTERFACE_GUID(fmx::ICellControl, "{6C1E37B0-6E5E-4A4B-9C0C-7F0A9F6B2E11}", u"ICellControl");
DECLARE_INTERFACE_GUID(fmx::IDrawableCell, "{B8E5A4E2-2F1D-4D8B-8D61-3C1A0E7B5F22}", u"IDrawableCell");
