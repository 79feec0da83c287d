// The data model of the framework's grid: the layer's grid model with the footer's texts, the
// widths of the floating grids at either side and the sizes of the scroll bars, and the
// framework's default options (no editing, no moving or lines). What concerns the floating
// grids it hands to its presentation through IifmxGridModelDelegate. Main thread only.
#pragma once

#include <functional>

#include "platform/fmx/controls/FmxGrid.h"

enum class TiFloatingGridPosition : std::uint8_t { Left, Right };

// The text of the footer's item at Index; Sender is that item.
using TiOnGetFooterText = std::function<String(TObject* Sender, int Index)>;

// What the model asks of its presentation, in slot order.
struct IifmxGridModelDelegate : virtual IInterface {
  virtual void ClearFloatingGridCaches() = 0;
  virtual void DrawFloatingGridShadows(fmx::TCanvas& aCanvas) = 0;
  virtual fmx::TColumn* GetFloatingGridColumns(int aIndex, TiFloatingGridPosition aPos) = 0;
  virtual void FloatingGridRowCountChanged(int aNewCount) = 0;
  virtual void SetFloatingGridWidth(TiFloatingGridPosition aPos, float aWidth) = 0;
  virtual void FloatingGridTextSettingsChanged() = 0;
};
DECLARE_INTERFACE_GUID(IifmxGridModelDelegate, "{FB3B5526-EE8B-4246-BB1B-A0C5F4DD72FF}");

inline constexpr fmx::TGridOptions TifmxDefaultGridOptions{fmx::TGridOption::AlternatingRowBackground,
                                                           fmx::TGridOption::ColumnResize,
                                                           fmx::TGridOption::Tabs,
                                                           fmx::TGridOption::Header,
                                                           fmx::TGridOption::HeaderClick,
                                                           fmx::TGridOption::AutoDisplacement};

class TifmxGridModel : public fmx::TGridModel {
 public:
  explicit TifmxGridModel(TComponent* aOwner);

  TiOnGetFooterText OnGetFooterText;

  // Above 0 shows that floating grid with that width; the presentation hears of each change (a
  // NaN counts as one, and shows nothing).
  float FloatingGridLeftWidth() const { return FFloatingGridLeftWidth; }
  void SetFloatingGridLeftWidth(float aValue);
  float FloatingGridRightWidth() const { return FFloatingGridRightWidth; }
  void SetFloatingGridRightWidth(float aValue);
  // Written by the presentation at every realignment: the space the bars take, 0 while hidden.
  float ScrollBarHorizontalHeight() const { return FScrollBarHorizontalHeight; }
  void SetScrollBarHorizontalHeight(float aValue) { FScrollBarHorizontalHeight = aValue; }
  float ScrollBarVerticalWidth() const { return FScrollBarVerticalWidth; }
  void SetScrollBarVerticalWidth(float aValue) { FScrollBarVerticalWidth = aValue; }

  // The presentation as IifmxGridModelDelegate; nullptr while the model cannot notify it.
  IPtr<IifmxGridModelDelegate> Delegate() const;
  void ClearFloatingGridCaches();
  void DrawFloatingGridShadows(fmx::TCanvas& aCanvas);
  // nullptr without a delegate.
  fmx::TColumn* GetFloatingGridColumns(int aIndex, TiFloatingGridPosition aPos);

 protected:
  void RowCountChanged(int aOldCount, int aNewCount) override;
  void TextSettingsChanged() override;

 private:
  float FFloatingGridLeftWidth = 0;
  float FFloatingGridRightWidth = 0;
  float FScrollBarHorizontalHeight = 0;
  float FScrollBarVerticalWidth = 0;
};
