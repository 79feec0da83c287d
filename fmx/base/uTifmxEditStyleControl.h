// A plain styled control that wears the shared edit look (label, outline, info line) without
// being an edit: a base for controls that should look like a field of a form. It answers the look
// as its delegate through overridable queries, so that a descendant describes its own content
// (whether it is empty, focused or hovered), and carries the framework's read-only and editable
// protocol: ReadOnly and iBase.Editable stay opposite. Its style is looked up by its class name.
// Main thread only.
#pragma once

#include <memory>

#include "base/utils/iInterfaces.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxTextSettings.h"

class TifmxEditStyleControl : public fmx::TStyledControl,
                              public IifmxEditStyleCommonDelegate,
                              public IiHasStyleOptions,
                              public IqarnGetiBase,
                              public TqarnBaseForwarding {
 public:
  // Read-only (its base not editable), prompt empty, font size 13.
  explicit TifmxEditStyleControl(TComponent* aOwner);
  ~TifmxEditStyleControl() override;

  TqarnBase* iBase() const { return FiBase.get(); }
  // The look's own options: a change shows at once.
  TiStyleOptions& iStyleOptions() { return FStyleCommon->Options(); }
  TifmxEditStyleCommon& StyleCommon() { return *FStyleCommon; }
  bool ReadOnly() const { return FReadOnly; }
  // A change also makes iBase editable (or not) and the look follows.
  void SetReadOnly(bool aValue) override;
  virtual String TextPrompt() const { return FTextPrompt; }
  // A change shows in the label at once.
  virtual void SetTextPrompt(const String& aValue);

  // --- IifmxEditStyleCommonDelegate ---
  bool GetReadOnly() override { return FReadOnly; }
  using fmx::TStyledControl::FindStyleResource;
  fmx::TFmxObject* FindStyleResource(const String& aName, bool aClone) override;
  // The style part "content", else the local rectangle.
  fmx::TRectF GetContentRect() override;
  fmx::TControl* GetControl() override { return this; }
  String GetPrompt() override { return TextPrompt(); }
  const fmx::TTextSettings& GetTextSettings() override { return *FTextSettings; }
  float GetLabelLineOffset() override { return 0; }
  // Descendants override these three to describe their own content.
  bool GetFocused() override { return IsFocused(); }
  bool GetHovered() override { return IsMouseOver(); }
  bool GetEmpty() override { return false; }
  // --- IiHasStyleOptions ---
  TiStyleOptions* GetStyleOptions() override { return &iStyleOptions(); }
  // --- IqarnGetiBase ---
  TqarnBase* GetiBase() override { return FiBase.get(); }

  // The trigger reaches the look too, so focus and hover move and recolour the label.
  void StartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger) override;

 protected:
  // The base's OnSetEditable: ReadOnly follows Editable.
  virtual void EditableChanged(TObject* aSender);

  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  TqarnBase& ForwardediBase() override { return *FiBase; }

 private:
  std::unique_ptr<TifmxEditStyleCommon> FStyleCommon;
  std::unique_ptr<TqarnBase> FiBase;
  std::unique_ptr<fmx::TTextSettings> FTextSettings;
  String FTextPrompt;
  bool FReadOnly = true;
  // Set while the look resizes the control from its realign: that realign is its own.
  bool FDisableAlign = false;
};
