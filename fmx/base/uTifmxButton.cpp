/*
 * Draws a button whose look follows its style, its flags and its interaction state. Property
 * changes, triggers and the colour autorun lead to UpdateVisual, which picks the colours for the
 * state and either writes them to the style's background or fades to them, while UpdateLayout
 * places the icon and the text. The style's parts arrive with ApplyStyle and go with FreeStyle, so
 * both methods stop early when a part they need is absent. A button can also pass its hover and
 * press on to a linked button, which counts its senders.
 */
#include "fmx/base/uTifmxButton.h"

#include <initializer_list>

#include "fmx/base/uTifmxiAction.h"
#include "platform/fmx/controls/FmxImgList.h"

using fmx::TAlignLayout;
using fmx::TAlphaColor;
using fmx::TCorner;
using fmx::TRectF;
using fmx::TStyledSetting;
using S = TifmxButton::TStyle;

namespace {

// A change away from the mouse fades in this long; one under the mouse shows at once.
constexpr float kFadeDuration = 0.15f;

// Adding to the left text margin of a Menu button without a visible icon, so its text lines up
// with the texts of menu buttons that have one.
constexpr float kMenuIconIndent = 28;

bool StyleIn(S aStyle, std::initializer_list<S> aStyles) {
  for (S s : aStyles)
    if (s == aStyle) return true;
  return false;
}

}  // namespace

const TEnumInfo& TifmxButtonStyleInfo() {
  // The names stand for the ordinals, so their order has to follow that of TStyle.
  static const TEnumInfo info{u"TStyle",
                              {u"Dialog", u"Edit", u"LinkMenu", u"Menu", u"PanelAction", u"Push", u"PushHUD",
                               u"Sidebar", u"SidebarAdd", u"Toolbar", u"Icon", u"CloseHUD"}};
  return info;
}

// --- The style resource --------------------------------------------------------------------------

fmx::TFmxObject* MakeTifmxButtonStyle(TComponent* aOwner) {
  // ApplyStyle finds the parts by the names given here. If the background or one of its three
  // animations is renamed on one side only, UpdateVisual sets the text but no longer touches the
  // background.
  auto* root = Create<fmx::TLayout>(aOwner);
  root->SetStyleName(ButtonStyleResource.RootStyle);
  root->SetSize({80, 22});
  root->SetAlign(TAlignLayout::Center);

  auto* background = fmx::AddStylePart<fmx::TRectangle>(aOwner, root, u"background", TAlignLayout::Contents);
  background->Fill().SetColor(0xFFADADADu);
  // Each starts from the property's current value, so a change of state fades from wherever the
  // look is now.
  auto animate = [background](auto* aAnimation, const char16_t* aName, const char16_t* aProperty, float aDuration) {
    aAnimation->SetStyleName(aName);
    aAnimation->SetPropertyName(aProperty);
    aAnimation->SetDuration(aDuration);
    aAnimation->SetStartFromCurrent(true);
    aAnimation->SetParent(background);
  };
  // These durations are only starting values: UpdateVisual sets its own fade time on all three
  // before it starts them.
  animate(Create<fmx::TColorAnimation>(aOwner), u"animFillColor", u"Fill.Color", 0.2f);
  animate(Create<fmx::TColorAnimation>(aOwner), u"animStrokeColor", u"Stroke.Color", 0.2f);
  animate(Create<fmx::TFloatAnimation>(aOwner), u"animStrokeThickness", u"Stroke.Thickness", 0.1f);

  auto* glyph = fmx::AddStylePart<fmx::TGlyph>(aOwner, root, u"glyphstyle", TAlignLayout::Left);
  glyph->SetSize({16, 16});
  glyph->Margins().SetRect({3, 2, 1, 2});
  glyph->SetVisible(false);

  auto* iconLayout = fmx::AddStylePart<fmx::TLayout>(aOwner, root, u"iconlayout", TAlignLayout::Left);
  iconLayout->SetSize({24, 24});
  // Holds only until the style is applied, when UpdateLayout sets the alignment and margins that
  // suit the text and the icon.
  iconLayout->Margins().SetRect({12, 2, -4, 2});

  fmx::AddButtonText(aOwner, root)->Margins().SetRect({12, 2, 12, 2});
  return root;
}

// --- TifmxButton ---------------------------------------------------------------------------------

TifmxButton::TifmxButton(TComponent* aOwner) : TifmxResourceStyled<fmx::TCustomButton>(aOwner) {
  PublishedClass();
  SetAcceptsControls(true);
  // A colour of 0 is fully transparent, so without this the text would vanish if the custom
  // colours were switched on before any were set. Fill and stroke stay transparent.
  FCustomColor.Text = 0xFF000000u;
  // The token is cancelled in the destructor, before this object goes.
  FColorAutorun = Autorun(u"Button color", [this] { UpdateVisual(false); });
}

TifmxButton::~TifmxButton() {
  if (FColorAutorun) FColorAutorun->Cancel();
  // Takes back the hover and press this button has passed on; otherwise the linked button would go
  // on counting a sender that no longer exists.
  SetLinkedButton(nullptr);
}

const TPublishedClass& TifmxButton::PublishedClass() {
  using C = TifmxButton;
  // Registration happens on the first call and later calls return the same record, so the
  // constructor and the unit's start-up can both ask for it.
  static const TPublishedClass& published =
      RegisterPublished<C, fmx::TTextControl>(u"TifmxButton", [](TPublishedBuilder<C>& p) {
        p.AddEnum(u"ButtonStyle", TifmxButtonStyleInfo(), &C::ButtonStyle, &C::SetButtonStyle)
            .AddBoolean(u"Default", &C::Default, &C::SetDefault)
            .AddBoolean(u"HideIfDisabled", &C::HideIfDisabled, &C::SetHideIfDisabled)
            .AddEnum(u"IconFit", TifmxIconFitInfo(), &C::IconFit, &C::SetIconFit)
            .AddInteger(u"IconSize", &C::IconSize, &C::SetIconSize)
            .AddEnum(u"IconPrimaryColor", TifmxIconColorInfo(), &C::IconPrimaryColor, &C::SetIconPrimaryColor)
            .AddClass(u"LinkedButton", &C::LinkedButton, &C::SetLinkedButton)
            .AddBoolean(u"Destructive", &C::Destructive, &C::SetDestructive)
            .AddBoolean(u"StayDown", &C::StayDown, &C::SetStayDown)
            .AddBoolean(u"ShowText", &C::ShowText, &C::SetShowText)
            .AddEnum(u"IconName", TifmxIconNameInfo(), &C::IconName, &C::SetIconName);
      });
  return published;
}

// --- Properties ----------------------------------------------------------------------------------

void TifmxButton::SetButtonStyle(TStyle aValue) {
  if (aValue == FButtonStyle) return;
  FButtonStyle = aValue;
  UpdateVisual(false);
}

void TifmxButton::SetDefault(bool aValue) {
  if (aValue == FDefault) return;
  FDefault = aValue;
  // An icon with the Default colour switches to the header colour on a default button, so the icon
  // has to follow the flag.
  UpdateIconColor();
  UpdateVisual(false);
}

void TifmxButton::SetDestructive(bool aValue) {
  if (aValue == FDestructive) return;
  FDestructive = aValue;
  UpdateIconColor();
  UpdateVisual(false);
}

void TifmxButton::SetStayDown(bool aValue) {
  if (aValue == FStayDown) return;
  FStayDown = aValue;
  UpdateVisual(false);
}

void TifmxButton::SetTextMargins(const TRectF& aValue) {
  FTextMargins = aValue;
  UpdateVisual(false);
}

// Stores the colours and switches them on without drawing; they show with the next UpdateVisual,
// which SetUseCustomColor runs at once.
void TifmxButton::SetCustomColor(const TifmxButtonColors& aValue) {
  FCustomColor = aValue;
  FUseCustomColor = true;
}

void TifmxButton::SetUseCustomColor(bool aUse, bool aAnim) {
  FUseCustomColor = aUse;
  UpdateVisual(aAnim);
}

void TifmxButton::SetHideIfDisabled(bool aValue) {
  if (aValue == FHideIfDisabled) return;
  FHideIfDisabled = aValue;
  // Switching the option on applies the present enabled state at once. Switching it off leaves the
  // visibility as it is.
  if (aValue) SetVisible(Enabled());
}

void TifmxButton::EnabledChanged() {
  TifmxResourceStyled<fmx::TCustomButton>::EnabledChanged();
  if (FHideIfDisabled) SetVisible(Enabled());
}

void TifmxButton::SetShowText(bool aValue) {
  FShowText = aValue;
  UpdateLayout();
}

void TifmxButton::DoTextChanged() {
  TifmxResourceStyled<fmx::TCustomButton>::DoTextChanged();
  // Whether there is text decides if the icon sits at the left or in the middle.
  UpdateLayout();
}

fmx::TControlActionLink* TifmxButton::CreateActionLink() { return new TifmxControlActionLink(this); }

// --- Icon ----------------------------------------------------------------------------------------

TifmxIconName TifmxButton::IconName() const {
  const TifmxIcon* icon = FIcon.Get();
  // Reading creates no icon, so a button without one reports Custom. Writing an icon property
  // other than the primary colour does create it.
  return icon ? icon->IconName() : TifmxIconName::Custom;
}

void TifmxButton::SetIconName(TifmxIconName aValue) {
  TifmxIcon& icon = EnsureIcon();
  if (icon.IconName() != aValue) icon.SetIconName(aValue);
  UpdateLayout();
}

TAlphaColor TifmxButton::IconCustomPrimaryColor() const {
  const TifmxIcon* icon = FIcon.Get();
  return icon ? icon->CustomPrimaryColor() : TifmxAppearance::DefaultIconColor();
}

void TifmxButton::SetIconCustomPrimaryColor(TAlphaColor aValue) { EnsureIcon().SetCustomPrimaryColor(aValue); }

void TifmxButton::SetIconFit(TifmxIconFit aValue) {
  TifmxIcon& icon = EnsureIcon();
  FIconFit = aValue;
  icon.SetFit(aValue);
  UpdateLayout();
}

void TifmxButton::SetIconSize(int aValue) {
  // A new icon starts with the old size and is then resized below. The field is kept as well, so
  // the size can be read and cloned from the button.
  TifmxIcon& icon = EnsureIcon();
  FIconSize = aValue;
  icon.SetSize({float(aValue), float(aValue)});
  UpdateLayout();
}

void TifmxButton::SetIconPrimaryColor(TifmxIconColor aValue) {
  if (aValue == FIconPrimaryColor) return;
  FIconPrimaryColor = aValue;
  UpdateIconColor();
}

// Creates the icon on first need and returns the same one afterwards. The button owns it, while
// its parent is the style's icon layout, which changes whenever the style is loaded anew.
TifmxIcon& TifmxButton::EnsureIcon() {
  if (TifmxIcon* icon = FIcon.Get()) return *icon;
  auto* icon = Create<TifmxIcon>(this);
  // Has to be set before the three updates below, since they look the icon up through this field.
  FIcon = icon;
  icon->SetStored(false);
  icon->SetLocked(true);
  icon->SetAlign(TAlignLayout::Center);
  icon->SetSize({float(FIconSize), float(FIconSize)});
  icon->SetFit(FIconFit);
  // Without an applied style there is no layout and the icon stays without a parent; ApplyStyle
  // then gives it one.
  icon->SetParent(FIconLayout.Get());
  // Default, Destructive and the icon colour may have been set while there was no icon to take
  // them.
  UpdateIconColor();
  UpdateLayout();
  UpdateVisual(false);
  return *icon;
}

void TifmxButton::UpdateIconColor() {
  TifmxIcon* icon = FIcon.Get();
  if (!icon) return;
  TifmxIconColor color = FIconPrimaryColor;
  // Only Default gives way here. An icon set to Warning, for example, stays Warning on a
  // destructive button.
  if (color == TifmxIconColor::Default && (FDefault || FDestructive)) color = TifmxIconColor::PrimaryHeader;
  icon->SetPrimaryColor(color);
}

void TifmxButton::UpdateLayout() {
  fmx::TLayout* layout = FIconLayout.Get();
  // Nothing is lost by leaving: ApplyStyle calls this again once the layout exists.
  if (!layout) return;
  if (fmx::TText* text = TextObject()) text->SetVisible(FShowText);
  const TifmxIcon* icon = FIcon.Get();
  // A Custom icon counts as present only when it has a path to draw; an icon with a name always
  // does.
  layout->SetVisible(icon && (icon->IconName() != TifmxIconName::Custom || !icon->PathString().empty()));
  // Beside a text the layout takes the left edge. Without one, or with the text hidden, it fills
  // the button, and the icon, aligned to the centre, ends up in the middle.
  if (FShowText && !Text().empty()) {
    layout->SetAlign(TAlignLayout::Left);
    layout->Margins().SetRect({FButtonStyle == S::Menu ? 8.f : 12.f, 0, 0, 0});
  } else {
    layout->SetAlign(TAlignLayout::Client);
    layout->Margins().SetRect({});
  }
  // A Menu button's text indent depends on whether the icon shows.
  if (FBackground) UpdateTextMargins();
}

// --- Style ---------------------------------------------------------------------------------------

void TifmxButton::ApplyStyle() {
  TifmxResourceStyled<fmx::TCustomButton>::ApplyStyle();
  fmx::TRectangle* background = FindStyleResource<fmx::TRectangle>(u"background");
  FBackground = background;
  if (background) {
    // The animations are children of the background, so they are searched for there and not from
    // the button.
    FAnimFillColor = background->FindStyleResource<fmx::TColorAnimation>(u"animFillColor");
    FAnimStrokeColor = background->FindStyleResource<fmx::TColorAnimation>(u"animStrokeColor");
    FAnimStrokeThickness = background->FindStyleResource<fmx::TFloatAnimation>(u"animStrokeThickness");
  }
  if (auto* layout = FindStyleResource<fmx::TLayout>(u"iconlayout")) {
    FIconLayout = layout;
    // FreeStyle took the icon out of the previous style, so it moves into the new one here.
    if (TifmxIcon* icon = FIcon.Get()) icon->SetParent(layout);
    UpdateLayout();
  }
  // Not animated, so that a newly loaded style shows the right colours at once and does not fade
  // in from the grey it was made with.
  UpdateVisual(false);
}

void TifmxButton::FreeStyle() {
  // The icon belongs to the button, not to the style that is going.
  if (TifmxIcon* icon = FIcon.Get()) icon->SetParent(nullptr);
  // The references are dropped before the base class frees the style, so an update in between
  // finds no parts and stops early.
  FIconLayout.Reset();
  FBackground.Reset();
  FAnimFillColor.Reset();
  FAnimStrokeColor.Reset();
  FAnimStrokeThickness.Reset();
  TifmxResourceStyled<fmx::TCustomButton>::FreeStyle();
}

// --- Colours and the visual update ---------------------------------------------------------------

TifmxButtonColors TifmxButton::GetColors() const {
  using A = TifmxAppearance;
  switch (FButtonStyle) {
    case S::Dialog: return A::DialogButtonColors();
    case S::Edit: case S::Toolbar: return A::ToolbarButtonColors();
    case S::LinkMenu: {
      // Fill and stroke of the sidebar with the text colour of the HUD buttons.
      TifmxButtonColors colors = A::SidebarButtonColors();
      colors.Text = A::PushHUDButtonColors().Text;
      return colors;
    }
    case S::Menu: return A::MenuButtonColors();
    case S::PanelAction:
      // Destructive wins when Default is set too; the same holds for Push and PushHUD.
      return FDestructive ? A::PanelActionButtonDestructiveColors()
             : FDefault   ? A::PanelActionButtonDefaultColors()
                          : A::PanelActionButtonColors();
    case S::Push:
      return FDestructive ? A::PushButtonDestructiveColors()
             : FDefault   ? A::PushButtonDefaultColors()
                          : A::PushButtonColors();
    case S::PushHUD:
      return FDestructive ? A::PushButtonDestructiveColors()
             : FDefault   ? A::PushButtonDefaultColors()
                          : A::PushHUDButtonColors();
    case S::Icon: {
      // Fill and stroke stay 0, fully transparent, so only the text colour has an effect.
      TifmxButtonColors colors;
      colors.Text = A::HeaderFontColor();
      return colors;
    }
    case S::Sidebar: case S::SidebarAdd: case S::CloseHUD:
      return FDestructive ? A::SidebarButtonDestructiveColors() : A::SidebarButtonColors();
  }
  // Reached only by a value outside the enumeration, as each style returns above.
  throw Exception(u"TifmxButton.GetColors: Unhandled button style");
}

// A button also counts as hovered while at least one button linked to it passes its hover on, so
// the link needs no colours of its own.
bool TifmxButton::IsOver() const { return IsMouseOver() || FLinkedHighlightState.IncomingCount > 0; }

bool TifmxButton::IsDown() const { return IsPressed() || FLinkedPressState.IncomingCount > 0; }

// Pressed needs hover as well. With the press held but the pointer moved off the button, over is
// false and down is true, which gives 0, the normal look, even with the focus.
std::uint8_t TifmxButton::InteractionState() const { return FocusStateIndex(IsOver(), IsDown(), IsFocused()); }

void TifmxButton::UpdateVisual(bool aAnimate) {
  if (IsGoing()) return;
  // Read before the checks for the style's parts and also when custom colours are in use, so the
  // autorun tracks the scheme in either case and runs again when it changes.
  const TifmxButtonColors styleColors = GetColors();
  const std::uint8_t state = InteractionState();
  const bool over = IsOver();

  // The family always comes from the style; the size too for the styles that keep its size.
  fmx::TStyledSettings styled{TStyledSetting::Family, TStyledSetting::Size};
  const bool ownSize = !StyleIn(FButtonStyle, {S::Dialog, S::Sidebar, S::SidebarAdd, S::CloseHUD});
  // A size listed as styled would come from the style and override the 13 set below. Colour, bold
  // and alignment are not listed at all, so the button's own values hold for them.
  if (ownSize) styled.Exclude(TStyledSetting::Size);
  fmx::TTextSettings& settings = TextSettings();
  // Groups the changes, so that the text reacts once at EndUpdate and not to each of them.
  settings.BeginUpdate();
  settings.SetFontColor(FUseCustomColor ? FCustomColor.Text : styleColors.Text);
  // Default makes a regular style bold, except Dialog. A Push button is regular and turns bold as
  // the default, a Dialog button stays regular either way, and a Menu button is bold either way.
  bool bold;
  if (FButtonStyle == S::Dialog)
    bold = false;
  else if (FDefault)
    bold = true;
  else
    bold = !StyleIn(FButtonStyle, {S::Edit, S::LinkMenu, S::Push, S::PushHUD, S::Toolbar});
  settings.Font().SetStyle(bold ? fmx::TFontStyles{fmx::fsBold} : fmx::TFontStyles{});
  if (ownSize) settings.Font().SetSize(13);
  settings.SetHorzAlign(StyleIn(FButtonStyle, {S::LinkMenu, S::Menu, S::Sidebar}) ? fmx::TTextAlign::Leading
                                                                                  : fmx::TTextAlign::Center);
  settings.EndUpdate();
  SetStyledSettings(styled);

  fmx::TRectangle* background = FBackground.Get();
  fmx::TColorAnimation* animFill = FAnimFillColor.Get();
  fmx::TColorAnimation* animStroke = FAnimStrokeColor.Get();
  fmx::TFloatAnimation* animThickness = FAnimStrokeThickness.Get();
  // The text is settled by now and needs none of these parts. The rest needs all four, so a style
  // lacking one keeps its background as it is.
  if (!background || !animFill || !animStroke || !animThickness) return;

  const TifmxButtonColors& colors = FUseCustomColor ? FCustomColor : styleColors;
  TAlphaColor fill = FocusColorForState(colors.Fill, state);
  TAlphaColor stroke = FocusColorForState(colors.Stroke, state);
  // A button that stays down looks pressed while idle or focused. Hovered and pressed keep their
  // own colours, so it still answers the mouse.
  if (FStayDown && (state == 0 || state == 3)) {
    fill = colors.Fill.Pressed;
    stroke = colors.Stroke.Pressed;
  }
  // Over includes a hover passed on by a link, so a linked button lights up at once too and fades
  // only when the hover ends.
  const float duration = over ? 0 : kFadeDuration;
  // Staying down without showing the focus gives 1 in any style, even with a transparent stroke.
  // Otherwise a transparent stroke or the Edit style gives 0, and the rest get 2 when focused and
  // 1 when not. A focused Push button with a visible stroke therefore has 2.
  float thickness;
  if (FStayDown && state != 3)
    thickness = 1;
  else if (stroke == 0 || FButtonStyle == S::Edit)
    thickness = 0;
  else
    thickness = state == 3 ? 2 : 1;

  float radius = 0;
  if (StyleIn(FButtonStyle, {S::Edit, S::Push, S::PushHUD, S::Toolbar}))
    radius = 2;
  else if (FButtonStyle == S::CloseHUD)
    radius = 7.5f;
  background->SetXRadius(radius);
  background->SetYRadius(radius);
  // The radius applies only to the corners named here; the others stay square.
  background->SetCorners(FButtonStyle == S::Edit       ? fmx::TCorners{TCorner::TopRight, TCorner::BottomRight}
                         : FButtonStyle == S::CloseHUD ? fmx::TCorners{TCorner::TopRight}
                                                       : fmx::AllCorners);

  UpdateTextMargins();

  if (aAnimate && duration > 0) {
    // Stopped where they are, so a fade that is cut short goes on from the colour it reached.
    animFill->StopAtCurrent();
    animStroke->StopAtCurrent();
    animThickness->StopAtCurrent();
    // Only the end values are set, because the animations were made to start from the current
    // value.
    animFill->SetStopValue(fill);
    animStroke->SetStopValue(stroke);
    animThickness->SetStopValue(thickness);
    const std::initializer_list<fmx::TAnimation*> animations = {animFill, animStroke, animThickness};
    for (fmx::TAnimation* animation : animations) {
      animation->SetDuration(duration);
      animation->Start();
    }
  } else {
    // Stopped before the values are written, as a fade still running would overwrite them on its
    // next step.
    animFill->Stop();
    animStroke->Stop();
    animThickness->Stop();
    background->Fill().SetColor(fill);
    background->Stroke().SetColor(stroke);
    background->Stroke().SetThickness(thickness);
  }
}

void TifmxButton::UpdateTextMargins() {
  // Works on a copy, so the indent is added afresh on each call and does not pile up in
  // FTextMargins. For a Menu button without a visible icon, a left margin of 12 becomes 40.
  TRectF margins = FTextMargins;
  const fmx::TLayout* iconLayout = FIconLayout.Get();
  if (FButtonStyle == S::Menu && !(iconLayout && iconLayout->Visible())) margins.Left += kMenuIconIndent;
  if (fmx::TText* text = TextObject()) text->Margins().SetRect(margins);
}

void TifmxButton::StartTriggerAnimation(fmx::TFmxObject* AInstance, const String& ATrigger) {
  TifmxResourceStyled<fmx::TCustomButton>::StartTriggerAnimation(AInstance, ATrigger);
  if (IsGoing()) return;
  // Fades where the setters do not, since a trigger reports a change of state and not of a
  // property.
  UpdateVisual(true);
  PropagateLinkStates();
}

// --- Linked buttons ------------------------------------------------------------------------------

void TifmxButton::SetLinkedButton(TifmxButton* aValue) {
  TifmxButton* old = FLinkedButton.Get();
  if (old == aValue) return;
  // The old button gives back what it received before the link is replaced. The new one receives
  // the present state with the next PropagateLinkStates.
  WithdrawFrom(old);
  FLinkedButton = aValue;
}

void TifmxButton::PropagateLinkStates() {
  TifmxButton* linked = FLinkedButton.Get();
  if (!linked) return;
  // IsOver and IsDown include what arrived from other links, so a state travels along a chain:
  // with A linked to B and B to C, hovering A lights up all three.
  PassOn(IsOver(), &TifmxButton::FLinkedHighlightState, *linked);
  PassOn(IsDown(), &TifmxButton::FLinkedPressState, *linked);
}

// The own flag records whether this button is counted by the linked one, so repeated calls with
// the same state change nothing. The linked button is told only on the first and last sender: with
// two buttons hovering it the count goes 1, 2, 1, 0, and it redraws at the first 1 and at 0.
void TifmxButton::PassOn(bool aOn, TifmxButtonLinkState TifmxButton::* aState, TifmxButton& aLinked) {
  TifmxButtonLinkState& own = this->*aState;
  TifmxButtonLinkState& theirs = aLinked.*aState;
  // The flag is set before the linked button passes the state on in turn, so a ring of links
  // that leads back here counts this button once.
  if (aOn && !own.OutgoingActive) {
    own.OutgoingActive = true;
    if (++theirs.IncomingCount == 1) aLinked.LinkedStateChanged();
  } else if (!aOn && own.OutgoingActive) {
    own.OutgoingActive = false;
    if (--theirs.IncomingCount == 0) aLinked.LinkedStateChanged();
  }
}

void TifmxButton::WithdrawFrom(TifmxButton* aLinked) {
  using TMember = TifmxButtonLinkState TifmxButton::*;
  for (TMember state : {TMember(&TifmxButton::FLinkedHighlightState), TMember(&TifmxButton::FLinkedPressState)}) {
    TifmxButtonLinkState& own = this->*state;
    // Only a state that was passed on is taken back, which keeps the linked button's count from
    // falling below zero.
    if (!own.OutgoingActive) continue;
    own.OutgoingActive = false;
    // A freed linked button took its counts with it.
    if (aLinked && --(aLinked->*state).IncomingCount == 0) aLinked->LinkedStateChanged();
  }
}

void TifmxButton::LinkedStateChanged() {
  if (IsGoing()) return;
  UpdateVisual(true);
  // Passed on also when the state ends, so a chain of links lets go all along it.
  PropagateLinkStates();
}

// --- TifmxReportButton ---------------------------------------------------------------------------

TifmxReportButton::TifmxReportButton(TComponent* aOwner) : TifmxButton(aOwner), FiReportSetup(this) {
  // The base constructor registers only TifmxButton, so this class registers itself.
  PublishedClass();
}

const TPublishedClass& TifmxReportButton::PublishedClass() {
  // Names TifmxButton as the parent class and adds one property, which has a getter and no setter.
  static const TPublishedClass& published = RegisterPublished<TifmxReportButton, TifmxButton>(
      u"TifmxReportButton",
      [](TPublishedBuilder<TifmxReportButton>& p) { p.AddClass(u"iReportSetUp", &TifmxReportButton::iReportSetUp); });
  return published;
}

// --- Unit ----------------------------------------------------------------------------------------

void uTifmxButton_Initialize() {
  // Comes first so that the style resource is known before a button asks for it.
  fmx::TStyleResources::Register(ButtonStyleResource.Resource, MakeTifmxButtonStyle);
  TifmxButton::PublishedClass();
  TifmxReportButton::PublishedClass();
}

void uTifmxButton_Finalize() { fmx::TStyleResources::Unregister(ButtonStyleResource.Resource); }

void TifmxButton::AssignClone(fmx::TFmxObject& aClone) const {
  // The base class copies its share first; the setters below then bring the clone's look in line
  // as they go.
  TifmxResourceStyled<fmx::TCustomButton>::AssignClone(aClone);
  auto& c = static_cast<TifmxButton&>(aClone);
  c.SetButtonStyle(FButtonStyle);
  c.SetDefault(FDefault);
  c.SetDestructive(FDestructive);
  c.SetStayDown(FStayDown);
  c.SetTextMargins(FTextMargins);
  c.SetCustomColor(FCustomColor);
  // Has to follow SetCustomColor, which switches the custom colours on: a button that holds custom
  // colours but does not use them would otherwise get a clone that does.
  c.SetUseCustomColor(FUseCustomColor, false);
  c.SetHideIfDisabled(FHideIfDisabled);
  c.SetShowText(FShowText);
  // Custom is what a button without an icon reports, so there is no name to pass on. The icon
  // setters below create the clone's icon in any case, and it stays hidden while it has neither a
  // name nor a path.
  if (IconName() != TifmxIconName::Custom) c.SetIconName(IconName());
  c.SetIconCustomPrimaryColor(IconCustomPrimaryColor());
  c.SetIconFit(FIconFit);
  c.SetIconSize(FIconSize);
  c.SetIconPrimaryColor(FIconPrimaryColor);
}
