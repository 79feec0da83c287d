// The look every edit-like control of the framework shares: a rounded outline whose top edge has
// a notch for a small label, a floating label that sits inside the field as a placeholder and
// moves up into the notch (shrunk to 0.85) when the field is focused or filled, a help button
// beside the label while the field has help, and an info line under the field that lists the
// validation issues. TifmxEditStyleCommon implements it once; each host presentation owns one and
// tells it of its style and model messages, and answers it through IifmxEditStyleCommonDelegate.
// TiStyleOptions holds a control's look options. The default style object of these controls is
// built here in code. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiValidationIssue.h"
#include "fmx/base/uTifmxEditShape.h"
#include "fmx/base/uTifmxHelpButton.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/rtl/SysObjects.h"

// When the info line shows: Auto while there are issues.
enum class TiEditInfoMode : std::uint8_t { Auto, Always, Never };
// Where the label sits: Auto inline while empty and unfocused, on top otherwise.
enum class TiLabelMode : std::uint8_t { Auto, AlwaysInline, AlwaysOnTop };

class TiStyleOptions : public TPersistent {
 public:
  // The field's fill; 0 stands for the appearance's field background.
  fmx::TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(fmx::TAlphaColor aValue);
  TiEditInfoMode ShowInfo() const { return FShowInfo; }
  void SetShowInfo(TiEditInfoMode aValue);
  TiLabelMode LabelMode() const { return FLabelMode; }
  void SetLabelMode(TiLabelMode aValue);
  // No outline and background: for fields inside a multi-control.
  bool Borderless() const { return FBorderless; }
  void SetBorderless(bool aValue);

  // From another TiStyleOptions: the four values and one OnChange, unless all four are equal
  // already; anything else as the platform assigns.
  void Assign(TPersistent* aSource) override;
  // True for the same object or options with the same four values.
  bool Equals(const TiStyleOptions* aOther) const;

  // Raised after any change (each setter only when its value changes).
  TNotifyEvent OnChange;

 private:
  void Changed();
  bool SameValues(const TiStyleOptions& aOther) const;

  fmx::TAlphaColor FBackgroundColor = 0;
  TiEditInfoMode FShowInfo = TiEditInfoMode::Auto;
  TiLabelMode FLabelMode = TiLabelMode::Auto;
  bool FBorderless = false;
};

struct IiHasStyleOptions : virtual IInterface {
  virtual TiStyleOptions* GetStyleOptions() = 0;
};

// What the look asks its host presentation; starts with the read-only state.
struct IifmxEditStyleCommonDelegate : virtual fmx::IReadOnly {
  // A part of the host's applied style by style name.
  virtual fmx::TFmxObject* FindStyleResource(const String& aName, bool aClone) = 0;
  // Where the inline label sits, in the host's local units.
  virtual fmx::TRectF GetContentRect() = 0;
  virtual fmx::TControl* GetControl() = 0;
  // The label's caption.
  virtual String GetPrompt() = 0;
  virtual const fmx::TTextSettings& GetTextSettings() = 0;
  // Added to 8 for the centre line of the label on top.
  virtual float GetLabelLineOffset() = 0;
  virtual bool GetFocused() = 0;
  // The host or its help button is under the mouse.
  virtual bool GetHovered() = 0;
  // The host holds no text.
  virtual bool GetEmpty() = 0;
};

class TifmxEditStyleCommon : public TObject {
 public:
  using TPartsProc = std::function<void(fmx::TControl* aEditLayout)>;
  // The size of the default style's font: the text and its prompt.
  static constexpr float TextSize = 13;

  // Keeps the delegate (the host presentation, which owns this object) and makes the options.
  explicit TifmxEditStyleCommon(IifmxEditStyleCommonDelegate* aDelegate);
  ~TifmxEditStyleCommon() override;

  // --- The default style, built in code ---
  // 120 x 40.
  static fmx::TSizeF DefaultSize() { return {120, 40}; }
  // "editlayout", aligned Top.
  static fmx::TLayout* CreateEditLayout(TComponent* aOwner);
  // "buttons", aligned Right, margins (0, 10, 2, 2), 0 x 28.
  static fmx::TLayout* CreateButtonsLayout(TComponent* aOwner);
  // "info", padding 8 left and right, 16 high, holding "infolabel": aligned Top, its own font
  // size 11, word wrap, sized to its text.
  static fmx::TLayout* CreateInfoLayout(TComponent* aOwner);
  // The whole look: "foreground", "selection" and "font", the edit layout with the host's parts
  // (aProc), the label at (8, -4) 120 x 22 and the help button "help" (hidden while designed or
  // while help buttons are off), then the info layout.
  static fmx::TLayout* CreateStyleObject(const TPartsProc& aProc);
  // The dashed grey frame a designer shows around an edit-like control.
  static void PaintDesignBorder(const fmx::TControl& aControl, fmx::TCanvas& aCanvas);

  const TiStyleOptions& Options() const { return *FOptions; }
  // A change to these reaches the look at once (their OnChange is the look's).
  TiStyleOptions& Options() { return *FOptions; }
  // Copies (Assign).
  void SetOptions(const TiStyleOptions* aValue) { FOptions->Assign(const_cast<TiStyleOptions*>(aValue)); }

  // --- The label and the outline ---
  void UpdateLabel(bool aAnimate);
  void UpdateControlHeight();
  bool IsStyleControl(const fmx::TFmxObject* aControl) const;
  // The edit layout's height - 8 (0 without one); setting it sets the layout to the value + 8.
  float ContentHeight() const;
  void SetContentHeight(float aValue);
  // 0 when borderless, else the outline's label width (tab height), or the background's when
  // the outline's is 0.
  float TopLabelWidth() const;
  float TabHeight() const;
  TifmxBaseEditShape* Background() const { return FBackground.Get(); }
  TifmxBaseEditShape* Outline() const { return FOutline.Get(); }
  fmx::TLabel* InfoLabel() const { return FInfoLabel.Get(); }
  fmx::TPresentedTextControl* Label() const { return FLabel.Get(); }
  fmx::TControl* Info() const { return FInfo.Get(); }
  TifmxHelpButton* Help() const { return FHelp.Get(); }
  bool HasIssue() const { return FHasIssue; }
  TiValidationIssueLevel MaxIssueLevel() const { return FMaxIssueLevel; }
  bool VerticallyResizable() const { return FVerticallyResizable; }
  void SetVerticallyResizable(bool aValue) { FVerticallyResizable = aValue; }
  // Auto: while there are issues. Exception "Invalid TiEditInfoMode value" for a value outside
  // the enumeration.
  bool ShouldShowInfo() const;
  // The help button's mouse enter and leave: the hovered colours follow the mouse onto it.
  void SubcontrolMouseOver(TObject* Sender);

  // --- The host's style life ---
  // Saves the content's margins and sets its top margin.
  void PreApplyStyle();
  void DefaultApplyStyle();
  void DefaultFreeStyle();
  void DefaultRealignContent(bool& aDisableAlign);
  void DefaultStartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger);

  // --- The host's model messages ---
  void DefaultMMPromptTextChanged();
  void DefaultMMReadOnlyChanged() { UpdateLabel(false); }
  void DefaultMMStyleOptionsChanged(const TiStyleOptions* aOptions) { SetOptions(aOptions); }
  void DefaultMMTextChanging() { UpdateLabel(false); }
  void DefaultMMTextSettingsChanged() { CopyTextSettings(); }
  void DefaultPMInit() { CopyTextSettings(); }
  void DefaultMMValidationChanged(const TiValidationIssueList& aIssues);

 private:
  void OptionsChanged();
  bool HelpShown(TifmxHelpButton& aHelp, bool aEmpty) const;
  void CopyTextSettings();
  void SetInfoVisible(bool aVisible);
  float InfoHeight() const;
  fmx::TFloatAnimation* MakeAnimation(fmx::TFmxObject* aTarget, const String& aProperty);
  void AnimateTo(fmx::TFloatAnimation* aAnimation, float aCurrent, float aTarget, bool aAnimate);
  fmx::TAlphaColor IssueColor() const;
  template <class T>
  T* Part(const String& aName) const;

  IifmxEditStyleCommonDelegate* FDelegate;
  std::unique_ptr<TiStyleOptions> FOptions;
  TWeak<fmx::TPresentedTextControl> FLabel;
  TWeak<fmx::TControl> FContent, FEditLayout, FInfo;
  TWeak<TifmxBaseEditShape> FBackground, FOutline;
  TWeak<fmx::TLabel> FInfoLabel;
  TWeak<TifmxHelpButton> FHelp;
  TWeak<fmx::TFloatAnimation> FAnimLabelTop, FAnimLabelScaleX, FAnimLabelScaleY;
  TWeak<fmx::TFloatAnimation> FAnimHelpLeft, FAnimHelpTop;
  IPtr<IiAutorunToken> FLabelAutorun;
  std::optional<fmx::TRectF> FSavedMargins;
  bool FHasIssue = false;
  TiValidationIssueLevel FMaxIssueLevel = TiValidationIssueLevel::Warning;
  bool FVerticallyResizable = false;
};

DECLARE_INTERFACE_GUID(IiHasStyleOptions, "{5C851738-673D-4DF1-A5A9-092A1172C52F}");
DECLARE_INTERFACE_GUID(IifmxEditStyleCommonDelegate, "{FD6D3CEB-E96F-41A4-9D82-E436B14CCB58}");
