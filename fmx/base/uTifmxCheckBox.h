// The framework's check box: a platform check box whose value is a one-letter text ("T"/"F" or
// "1"/"0"), whose enabled state follows the editable flag of its TqarnBase (and the other way
// round), which restores on Escape the value it had when it got the focus, and whose box is
// drawn in the theme's check-box colours, following the theme through the "Checkbox color"
// autorun while its style is applied. Its default style is the resource "TifmxCheckBoxStyle".
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/utils/iInterfaces.h"
#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxStyleResources.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/rtl/SysRtti.h"

// How the value reads: cbt01 "1" / "0", cbtTF "T" / "F".
enum TifmxCheckBoxDataType : std::uint8_t { cbt01, cbtTF };

const TEnumInfo& TifmxCheckBoxDataTypeInfo();

// The message of AbsoluteHighlightBounds when the style has no "background" part.
inline constexpr const char16_t* CheckBoxBackgroundNotFoundMessage =
    u"TifmxCheckBox \"background\" style resource not found";

class TifmxCheckBox : public TifmxResourceStyled<fmx::TCheckBox>,
                      public IifmxHasAccessibleControlType,
                      public IifmxHasAccessibleInvoke,
                      public IqarnWinControl,
                      public IifmxHighlightBounds,
                      public IiBindable<String>,
                      public IqarnValue,
                      public IqarnInitialValue,
                      public TqarnBaseForwarding {
 public:
  // Data type cbtTF; the base starts not editable, so a new check box is disabled.
  explicit TifmxCheckBox(TComponent* aOwner);
  ~TifmxCheckBox() override;
  // iBase, iValue, iDataType.
  static const TPublishedClass& PublishedClass();

  TqarnBase* iBase() const { return FqarnBase.get(); }
  TifmxCheckBoxDataType iDataType() const { return FiDataType; }
  void SetiDataType(TifmxCheckBoxDataType aValue) { FiDataType = aValue; }
  // The base's OldValue.
  String iInitialValue() const;
  // A design never keeps StyledSettings: the colour update empties them.
  bool IsStyledSettingsStored() const { return false; }

  // The absolute rectangle of the style's "background" part. Applies the style first when it is
  // still to be built; Exception CheckBoxBackgroundNotFoundMessage when the style has no such
  // part.
  fmx::TRectF AbsoluteHighlightBounds();

  // --- The value: "1"/"0" or "T"/"F" by iDataType; a write checks the box when the text starts
  //     with '1', 'T' or 't', whatever the data type ---
  String GetiValue() override;
  void SetiValue(const String& aValue) override;

  // --- IifmxHasAccessibleControlType ---
  TifmxAccessibleControlType GetAccessibleControlType() override { return TifmxAccessibleControlType::CheckBox; }
  // --- IifmxHasAccessibleInvoke: a click ---
  void AccessibleInvoke() override { Click(); }
  // --- IqarnGetiBase ---
  TqarnBase* GetiBase() override { return FqarnBase.get(); }
  // --- IifmxHighlightBounds ---
  fmx::TRectF HighlightBounds() override { return AbsoluteHighlightBounds(); }
  // --- IiHasTypedValue<String>, IiBindable<String>: iValue and OnChange ---
  String GetiTypedValue() override { return GetiValue(); }
  void SetiTypedValue(const String& aValue) override { SetiValue(aValue); }
  TNotifyEvent GetOnChange() override { return OnChange; }
  void SetOnChange(TNotifyEvent aOnChange) override { OnChange = std::move(aOnChange); }
  // --- IqarnInitialValue ---
  String GetiInitialValue() override { return iInitialValue(); }
  void SetiInitialValue(const String& aValue) override;

  // The colour update runs after every trigger animation.
  void StartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger) override;

 protected:
  String DefaultStyleResourceName() const override { return CheckBoxStyleResource.RootStyle; }
  fmx::TSizeF GetDefaultSize() const override { return {120, 18}; }

  // The base's OnSetEditable: Enabled follows Editable.
  virtual void EditableChanged(TObject* aSender);

  // Takes "background" and "checkmark", updates the colours and starts the colour autorun.
  void ApplyStyle() override;
  // Ends the colour autorun and forgets both parts.
  void FreeStyle() override;
  // Editable follows Enabled.
  void EnabledChanged() override;
  // Only an editable box takes the focus in: it keeps its value as the base's OldValue.
  void DoEnter() override;
  // Space toggles (the platform's handling), then Escape restores the value it had on entering.
  void KeyDown(fmx::Word& aKey, Char& aKeyChar, fmx::TShiftState aShift) override;

 private:
  TqarnBase& ForwardediBase() override { return *FqarnBase; }

  // The box's fill and stroke and the check mark for the state; the text in the body colour.
  void UpdateColors();
  void StopColorAutorun();

  TifmxCheckBoxDataType FiDataType = cbtTF;
  TWeak<fmx::TRectangle> FBackground;
  TWeak<fmx::TControl> FCheckmark;
  IPtr<IiAutorunToken> FColorAutorun;
  std::unique_ptr<TqarnBase> FqarnBase;
};

// The style resource TIFMXCHECKBOXSTYLE: a fresh tree owned by aOwner.
fmx::TFmxObject* MakeTifmxCheckBoxStyle(TComponent* aOwner);

// Registers the style resource and the published properties.
void uTifmxCheckBox_Initialize();
// Removes the style resource.
void uTifmxCheckBox_Finalize();
