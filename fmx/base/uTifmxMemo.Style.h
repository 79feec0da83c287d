// The styled presentation of the framework's memo: the layer's styled memo, which hands the
// label, outline and info line to the shared edit look and answers it as its delegate. The
// inline label sits on the first line of the text.
#pragma once

#include <memory>

#include "fmx/base/uTifmxEditStyleCommon.h"
#include "fmx/base/uTifmxMemo.Model.h"
#include "platform/fmx/controls/FmxStyledMemo.h"

class TifmxStyledMemo : public fmx::TStyledMemo, public IifmxEditStyleCommonDelegate {
 public:
  TifmxStyledMemo(fmx::TPresentedControl* aControl, TifmxMemoModel* aModel);
  ~TifmxStyledMemo() override;

  TifmxMemoModel* Model() const { return FModel; }
  TifmxEditStyleCommon& Common() { return *FCommon; }

  void ReceiveMessage(fmx::TMessageID id, std::any& value) override;
  void StartTriggerAnimation(fmx::TFmxObject* AInstance, const String& ATrigger) override;

  // --- IifmxEditStyleCommonDelegate ---
  bool GetReadOnly() override { return FModel->ReadOnly(); }
  void SetReadOnly(bool aValue) override { FModel->SetReadOnly(aValue); }
  using fmx::TStyledMemo::FindStyleResource;
  fmx::TFmxObject* FindStyleResource(const String& aName, bool aClone) override;
  // The "content" part (this presentation's rectangle without one), 22 high: the first line.
  fmx::TRectF GetContentRect() override;
  fmx::TControl* GetControl() override { return PresentedControl(); }
  String GetPrompt() override { return FModel->TextPrompt(); }
  const fmx::TTextSettings& GetTextSettings() override { return ResultingTextSettings(); }
  float GetLabelLineOffset() override { return 2; }
  bool GetFocused() override;
  bool GetHovered() override;
  // No lines, or one empty line.
  bool GetEmpty() override;

 protected:
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  void RealignContent() override;

 private:
  TifmxMemoModel* FModel;
  std::unique_ptr<TifmxEditStyleCommon> FCommon;
  bool FDisableAlign = false;
};
