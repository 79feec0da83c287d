// The framework's push button: a platform button drawn from the framework's style resource
// "TifmxButtonStyle", coloured by one of twelve button styles through the theme's button colour
// sets, with an optional vector icon. Its look follows the mouse, the press and the focus: a
// change under the mouse shows at once, any other fades in 0.15 s. A button may pass its hover
// and press highlighting on to a linked button, which shows them as its own. The colours follow
// the theme through the "Button color" autorun. TifmxReportButton carries report settings.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/utils/iPrintUtils.h"
#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxIcon.h"
#include "fmx/base/uTifmxStyleResources.h"
#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/rtl/SysRtti.h"

// One state (hover or press) passed along links: how many buttons pass it on to this one now,
// and whether this one passes it on to its linked button now.
struct TifmxButtonLinkState {
  int IncomingCount = 0;
  bool OutgoingActive = false;
};

class TifmxButton : public TifmxResourceStyled<fmx::TCustomButton>,
                    public fmx::IEditControl,
                    public IifmxHasAccessibleInvoke {
 public:
  // A screen reader's invoke is a click.
  void AccessibleInvoke() override { Click(); }

  enum class TStyle : std::uint8_t {
    Dialog, Edit, LinkMenu, Menu, PanelAction, Push, PushHUD, Sidebar, SidebarAdd, Toolbar, Icon, CloseHUD
  };

  explicit TifmxButton(TComponent* aOwner);
  ~TifmxButton() override;
  // ButtonStyle, Default, HideIfDisabled, IconFit, IconSize, IconPrimaryColor, LinkedButton,
  // Destructive, StayDown, ShowText, IconName.
  static const TPublishedClass& PublishedClass();

  // --- Look ---
  TStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TStyle aValue);
  // The look of the default choice (colours and a bold text); it makes no key click the button:
  // the platform's dialog-key Default is TCustomButton::SetDefault.
  bool Default() const { return FDefault; }
  void SetDefault(bool aValue);
  bool Destructive() const { return FDestructive; }
  void SetDestructive(bool aValue);
  // Shows the pressed colours while the mouse is elsewhere.
  bool StayDown() const { return FStayDown; }
  void SetStayDown(bool aValue);
  // The margins of the text part (12, 2, 12, 2).
  fmx::TRectF TextMargins() const { return FTextMargins; }
  void SetTextMargins(const fmx::TRectF& aValue);
  // A colour set used instead of the style's from the next visual update on.
  const TifmxButtonColors& CustomColor() const { return FCustomColor; }
  void SetCustomColor(const TifmxButtonColors& aValue);
  bool UseCustomColor() const { return FUseCustomColor; }
  void SetUseCustomColor(bool aUse, bool aAnim);
  // While true a disabled button is hidden.
  bool HideIfDisabled() const { return FHideIfDisabled; }
  void SetHideIfDisabled(bool aValue);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool aValue);

  // The colour set of the button style (Default and Destructive choose within some styles).
  // Raises Exception "TifmxButton.GetColors: Unhandled button style" for a value outside TStyle.
  TifmxButtonColors GetColors() const;
  // FocusStateIndex of the interaction state: over (the mouse, or a button linked to this one),
  // pressed (the same) and focused.
  std::uint8_t InteractionState() const;

  // --- Icon (made on first need, inside the style's "iconlayout") ---
  // Custom while there is no icon.
  TifmxIconName IconName() const;
  void SetIconName(TifmxIconName aValue);
  // DefaultIconColor while there is no icon.
  fmx::TAlphaColor IconCustomPrimaryColor() const;
  void SetIconCustomPrimaryColor(fmx::TAlphaColor aValue);
  TifmxIconFit IconFit() const { return FIconFit; }
  void SetIconFit(TifmxIconFit aValue);
  int IconSize() const { return FIconSize; }
  void SetIconSize(int aValue);
  // The icon's colour; Default stands for PrimaryHeader on a Default or Destructive button.
  TifmxIconColor IconPrimaryColor() const { return FIconPrimaryColor; }
  void SetIconPrimaryColor(TifmxIconColor aValue);
  TifmxIcon* Icon() const { return FIcon.Get(); }
  // The applied style's "iconlayout"; nullptr while unstyled.
  fmx::TLayout* IconLayout() const { return FIconLayout.Get(); }

  // --- Linked highlighting ---
  // Held weakly: a freed linked button reads as none. Changing it first takes this button's
  // highlighting back from the previous one.
  TifmxButton* LinkedButton() const { return FLinkedButton.Get(); }
  void SetLinkedButton(TifmxButton* aValue);
  const TifmxButtonLinkState& LinkedHighlightState() const { return FLinkedHighlightState; }
  const TifmxButtonLinkState& LinkedPressState() const { return FLinkedPressState; }

  // The platform's, then (unless the button is going) the animated visual update and the
  // passing on of the highlighting.
  void StartTriggerAnimation(fmx::TFmxObject* AInstance, const String& ATrigger) override;

 protected:
  String DefaultStyleResourceName() const override { return ButtonStyleResource.Resource; }
  // Takes the parts, moves the icon into "iconlayout", then the visual update.
  void ApplyStyle() override;
  // The icon leaves the style before the style goes.
  void FreeStyle() override;
  void DoTextChanged() override;
  void EnabledChanged() override;
  fmx::TControlActionLink* CreateActionLink() override;
  // A button with the same look, texts and icon settings (not the linked button).
  fmx::TFmxObject* CreateClone(TComponent* aOwner) const override { return Create<TifmxButton>(aOwner); }
  void AssignClone(fmx::TFmxObject& aClone) const override;

 private:
  bool IsOver() const;
  bool IsDown() const;
  bool IsGoing() const { return ComponentState().Contains(csDestroying); }
  // Font, text alignment, colours, stroke, corners and text margins for the current state;
  // animated (when not under the mouse) or at once.
  void UpdateVisual(bool aAnimate);
  TifmxIcon& EnsureIcon();
  void UpdateIconColor();
  // Which of text and icon show, and where the icon sits.
  void UpdateLayout();
  // The margins of the style's text: TextMargins, indented on a Menu button without an icon.
  void UpdateTextMargins();
  // Passes the hover and the press on to the linked button, or takes them back.
  void PropagateLinkStates();
  void PassOn(bool aOn, TifmxButtonLinkState TifmxButton::* aState, TifmxButton& aLinked);
  void WithdrawFrom(TifmxButton* aLinked);
  // A state passed on to this button began or ended.
  void LinkedStateChanged();

  TStyle FButtonStyle = TStyle::Dialog;
  bool FDefault = false;
  bool FHideIfDisabled = false;
  fmx::TRectF FTextMargins{12, 2, 12, 2};
  TifmxButtonColors FCustomColor;
  IPtr<IiAutorunToken> FColorAutorun;
  bool FUseCustomColor = false;
  TWeak<TifmxIcon> FIcon;
  TWeak<fmx::TLayout> FIconLayout;
  TifmxIconFit FIconFit = TifmxIconFit::ScaleDown;
  int FIconSize = 24;
  TifmxIconColor FIconPrimaryColor = TifmxIconColor::Default;
  TWeak<TifmxButton> FLinkedButton;
  TifmxButtonLinkState FLinkedHighlightState, FLinkedPressState;
  bool FDestructive = false;
  bool FStayDown = false;
  bool FShowText = true;
  // The parts the visual update sets, taken when the style is applied.
  TWeak<fmx::TRectangle> FBackground;
  TWeak<fmx::TColorAnimation> FAnimFillColor, FAnimStrokeColor;
  TWeak<fmx::TFloatAnimation> FAnimStrokeThickness;
};

class TifmxReportButton : public TifmxButton {
 public:
  explicit TifmxReportButton(TComponent* aOwner);
  // iReportSetUp.
  static const TPublishedClass& PublishedClass();

  TqarnReportSetUp* iReportSetUp() { return &FiReportSetup; }

 private:
  TqarnReportSetUp FiReportSetup;
};

const TEnumInfo& TifmxButtonStyleInfo();

// The style resource TIFMXBUTTONSTYLE: a layout of 80 x 22 holding "background" (with the
// animations "animFillColor", "animStrokeColor" and "animStrokeThickness"), a hidden
// "glyphstyle", "iconlayout" and "text".
fmx::TFmxObject* MakeTifmxButtonStyle(TComponent* aOwner);

// Registers the style resource and the published properties of both buttons; the finalization
// takes the resource back.
void uTifmxButton_Initialize();
void uTifmxButton_Finalize();
