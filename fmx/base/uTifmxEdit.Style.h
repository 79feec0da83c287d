// The styled presentation of the framework's edit: the layer's styled edit, which hands every
// look decision to the shared edit look (its label, outline and info line) and answers it as its
// delegate. The prompt is the look's floating label, so the layer's prompt drawing is off.
#pragma once

#include <memory>

#include "fmx/base/uTifmxEdit.Model.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "platform/fmx/controls/FmxStyledEdit.h"

class TifmxStyledEdit : public fmx::TStyledEdit, public IifmxEditStyleCommonDelegate {
 public:
  TifmxStyledEdit(fmx::TPresentedControl* aControl, TifmxEditModel* aModel);
  ~TifmxStyledEdit() override;

  TifmxEditModel* Model() const { return FModel; }
  TifmxEditStyleCommon& Common() { return *FCommon; }

  // Sizes the buttons layout to the visible buttons it holds (here the buttons layout is the
  // buttons content itself, so nothing moves). For the edit and the combo edit.
  static void RealignButtonsContainerImpl(fmx::TStyledEdit& aStyledEdit);

  void ReceiveMessage(fmx::TMessageID id, std::any& value) override;
  void StartTriggerAnimation(fmx::TFmxObject* AInstance, const String& ATrigger) override;

  // --- IifmxEditStyleCommonDelegate ---
  bool GetReadOnly() override { return FModel->ReadOnly(); }
  void SetReadOnly(bool aValue) override { FModel->SetReadOnly(aValue); }
  // The delegate's lookup beside the layer's own, which stays callable here.
  using fmx::TStyledEdit::FindStyleResource;
  fmx::TFmxObject* FindStyleResource(const String& aName, bool aClone) override;
  fmx::TRectF GetContentRect() override { return ContentRect(); }
  fmx::TControl* GetControl() override { return PresentedControl(); }
  String GetPrompt() override { return FModel->TextPrompt(); }
  const fmx::TTextSettings& GetTextSettings() override { return ResultingTextSettings(); }
  float GetLabelLineOffset() override { return 0; }
  bool GetFocused() override;
  bool GetHovered() override;
  bool GetEmpty() override { return FModel->Text().empty(); }

 protected:
  // Whether the help button of the look is under the mouse.
  virtual bool IsHelpHovered();

  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  void RealignContent() override;
  void RealignButtonsContainer() override { RealignButtonsContainerImpl(*this); }
  bool DrawsPrompt() const override { return false; }

 private:
  TifmxEditModel* FModel;
  std::unique_ptr<TifmxEditStyleCommon> FCommon;
  bool FDisableAlign = false;
};
