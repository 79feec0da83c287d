/*
 * Keeps an edit-like control's floating label, outline, background, help button and info line in
 * step with the control's state. CreateStyleObject builds the default tree of named parts;
 * PreApplyStyle and DefaultApplyStyle find parts by those names and hold them until
 * DefaultFreeStyle. Focus, hover, prompt, validation and option changes all end in UpdateLabel,
 * which works out placement and colours afresh from the delegate and the options. Heights go
 * through UpdateControlHeight, which shares the control's height between the edit layout and the
 * info line. Parts may be missing from a style, so the methods test them for null before use.
 */
#include "fmx/base/uTifmxEditStyleCommon.h"

#include <algorithm>
#include <cmath>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxHint.h"
#include "fmx/base/uTifmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxTextLayout.h"

// --- TiStyleOptions ----------------------------------------------------------------------------

void TiStyleOptions::Changed() {
  if (OnChange) OnChange(this);
}

// As in the other setters, an equal value returns before Changed, so OnChange runs only when
// something differs.
void TiStyleOptions::SetBackgroundColor(fmx::TAlphaColor aValue) {
  if (FBackgroundColor == aValue) return;
  FBackgroundColor = aValue;
  Changed();
}

void TiStyleOptions::SetShowInfo(TiEditInfoMode aValue) {
  if (FShowInfo == aValue) return;
  FShowInfo = aValue;
  Changed();
}

void TiStyleOptions::SetLabelMode(TiLabelMode aValue) {
  if (FLabelMode == aValue) return;
  FLabelMode = aValue;
  Changed();
}

void TiStyleOptions::SetBorderless(bool aValue) {
  if (FBorderless == aValue) return;
  FBorderless = aValue;
  Changed();
}

bool TiStyleOptions::SameValues(const TiStyleOptions& aOther) const {
  return FBackgroundColor == aOther.FBackgroundColor && FShowInfo == aOther.FShowInfo &&
         FLabelMode == aOther.FLabelMode && FBorderless == aOther.FBorderless;
}

// Copies all four values and then notifies once, where four setter calls could notify four times.
// A source of another class, or null, goes to the inherited Assign; equal values notify nobody.
void TiStyleOptions::Assign(TPersistent* aSource) {
  auto* other = dynamic_cast<TiStyleOptions*>(aSource);
  if (!other) {
    TPersistent::Assign(aSource);
    return;
  }
  if (SameValues(*other)) return;
  FBackgroundColor = other->FBackgroundColor;
  FShowInfo = other->FShowInfo;
  FLabelMode = other->FLabelMode;
  FBorderless = other->FBorderless;
  Changed();
}

bool TiStyleOptions::Equals(const TiStyleOptions* aOther) const {
  return aOther == this || (aOther && SameValues(*aOther));
}

// --- TifmxEditStyleCommon -----------------------------------------------------------------------

namespace {

constexpr float kContentTopMargin = 13;
// The fallback for UpdateControlHeight when PreApplyStyle found no content part and so saved no
// margins.
constexpr float kDefaultContentBottomMargin = 5;
// Also scales the notch: a prompt measuring 100 needs a gap of 85 once the label is on top.
constexpr float kOnTopScale = 0.85f;
constexpr float kLabelHeight = 22;

// The tolerance keeps float rounding from counting as a new animation target.
bool Near(float a, float b) { return std::fabs(a - b) < 0.001f; }

// The nearest whole number, halves to the even one.
float RoundEven(float v) { return std::nearbyint(v); }

void RealignParentOf(fmx::TControl& aControl) {
  if (fmx::TControl* parent = aControl.ParentControl()) parent->Realign();
}

// Walks up the parents starting with the object itself, so an object counts as inside itself; a
// null object is inside nothing.
bool InsideOf(const fmx::TFmxObject* aObject, const fmx::TFmxObject* aAncestor) {
  for (const fmx::TFmxObject* o = aObject; o; o = o->Parent())
    if (o == aAncestor) return true;
  return false;
}

}  // namespace

TifmxEditStyleCommon::TifmxEditStyleCommon(IifmxEditStyleCommonDelegate* aDelegate)
    : FDelegate(aDelegate), FOptions(std::make_unique<TiStyleOptions>()) {
  // The handler holds this, so the destructor clears it again.
  FOptions->OnChange = [this](TObject*) { OptionsChanged(); };
}

TifmxEditStyleCommon::~TifmxEditStyleCommon() {
  // A pending UpdateLabel run also holds this and must not outlive the object.
  if (FLabelAutorun) FLabelAutorun->Cancel();
  FOptions->OnChange = nullptr;
}

// --- The default style ---------------------------------------------------------------------------

fmx::TLayout* TifmxEditStyleCommon::CreateEditLayout(TComponent* aOwner) {
  auto* layout = Create<fmx::TLayout>(aOwner);
  // The style names set in these functions are the keys that DefaultApplyStyle looks up; renaming
  // one here means changing it there too.
  layout->SetStyleName(u"editlayout");
  layout->SetAlign(fmx::TAlignLayout::Top);
  return layout;
}

fmx::TLayout* TifmxEditStyleCommon::CreateButtonsLayout(TComponent* aOwner) {
  auto* layout = Create<fmx::TLayout>(aOwner);
  layout->SetStyleName(u"buttons");
  layout->SetAlign(fmx::TAlignLayout::Right);
  layout->Margins().SetRect({0, 10, 2, 2});
  layout->SetSize({0, 28});
  return layout;
}

fmx::TLayout* TifmxEditStyleCommon::CreateInfoLayout(TComponent* aOwner) {
  auto* layout = Create<fmx::TLayout>(aOwner);
  layout->SetStyleName(u"info");
  layout->Padding().SetRect({8, 0, 8, 0});
  layout->SetHeight(16);
  auto* label = Create<fmx::TLabel>(aOwner);
  label->SetStyleName(u"infolabel");
  label->SetAlign(fmx::TAlignLayout::Top);
  // Size is left out of the styled settings so that the 11 set next holds against the style's own
  // size.
  label->SetStyledSettings({fmx::TStyledSetting::Family, fmx::TStyledSetting::Style});
  label->Font().SetSize(11);
  // With wrapping and auto-size the label's height follows its text; DefaultRealignContent and
  // DefaultMMValidationChanged carry that height over to the info layout.
  label->SetWordWrap(true);
  label->SetAutoSize(true);
  label->SetParent(layout);
  return layout;
}

// The root has no owner, and each part hangs below it through its parent. The info layout is a
// child of the root, not of the edit layout, so that it can lie under the field.
fmx::TLayout* TifmxEditStyleCommon::CreateStyleObject(const TPartsProc& aProc) {
  auto* root = Create<fmx::TLayout>(nullptr);
  root->SetAlign(fmx::TAlignLayout::Contents);
  root->SetTabOrder(0);
  auto brush = [root](const char16_t* aName, fmx::TAlphaColor aColor) {
    auto* object = Create<fmx::TBrushObject>(nullptr);
    object->SetStyleName(aName);
    object->Brush().SetColor(aColor);
    object->SetParent(root);
  };
  brush(u"foreground", TifmxAppearance::EditFontColor());
  brush(u"selection", 0x7F2A96FFu);
  auto* font = Create<fmx::TFontObject>(nullptr);
  font->SetStyleName(u"font");
  font->Font().SetSize(TextSize);
  font->SetParent(root);

  fmx::TLayout* editLayout = CreateEditLayout(nullptr);
  editLayout->SetParent(root);
  // The caller's parts go in before the label and the help button: later children paint on top, so
  // a background added here stays behind the label.
  if (aProc) aProc(editLayout);
  auto* label = Create<TifmxLabel>(nullptr);
  label->SetStyleName(u"label");
  label->SetBounds(8, -4, 120, kLabelHeight);
  label->SetParent(editLayout);
  auto* help = Create<TifmxHelpButton>(nullptr);
  help->SetStyleName(u"help");
  // Only the starting state; UpdateLabel decides again through HelpShown, which also asks whether
  // there is any help.
  help->SetVisible(!help->ComponentState().Contains(csDesigning) && TifmxHintSettings::Shared().ShowHelpButtons());
  help->SetParent(editLayout);
  CreateInfoLayout(nullptr)->SetParent(root);
  return root;
}

void TifmxEditStyleCommon::PaintDesignBorder(const fmx::TControl& aControl, fmx::TCanvas& aCanvas) {
  aCanvas.Stroke().SetKind(fmx::TBrushKind::Solid);
  aCanvas.Stroke().SetColor(0xA0909090u);
  aCanvas.Stroke().SetThickness(1);
  aCanvas.Stroke().SetDash(fmx::TStrokeDash::Dash);
  fmx::TRectF r = aControl.LocalRect();
  // Half a unit inwards keeps the whole one-unit stroke inside the control: at a width of 100 the
  // line's centre runs from 0.5 to 99.5.
  r.Inflate(-0.5f, -0.5f);
  aCanvas.DrawRect(r, 0, 0, fmx::AllCorners, 1);
}

// --- Parts ---------------------------------------------------------------------------------------

template <class T>
T* TifmxEditStyleCommon::Part(const String& aName) const {
  // Null stands for a missing delegate, a missing part and a part of another class alike, so
  // callers need just one test.
  return FDelegate ? dynamic_cast<T*>(FDelegate->FindStyleResource(aName, false)) : nullptr;
}

bool TifmxEditStyleCommon::IsStyleControl(const fmx::TFmxObject* aControl) const {
  if (!aControl) return false;
  const fmx::TFmxObject* parts[] = {FLabel.Get(),      FContent.Get(), FEditLayout.Get(), FBackground.Get(),
                                    FOutline.Get(),    FInfo.Get(),    FInfoLabel.Get()};
  for (const fmx::TFmxObject* part : parts)
    if (part && part == aControl) return true;
  return false;
}

float TifmxEditStyleCommon::ContentHeight() const {
  fmx::TControl* layout = FEditLayout.Get();
  // Content height is the edit layout's height less 8: a layout of 48 gives 40, and
  // SetContentHeight(40) sets 48 again. Without a layout the result is 0 and the setter does
  // nothing.
  return layout ? layout->Height() - 8 : 0;
}

void TifmxEditStyleCommon::SetContentHeight(float aValue) {
  if (fmx::TControl* layout = FEditLayout.Get()) layout->SetHeight(aValue + 8);
}

float TifmxEditStyleCommon::TopLabelWidth() const {
  if (FOptions->Borderless()) return 0;
  const float outline = FOutline ? FOutline.Get()->LabelWidth() : 0;
  // The outline's width counts first; the background is asked only when there is no outline or its
  // width is 0.
  if (outline != 0 || !FBackground) return outline;
  return FBackground.Get()->LabelWidth();
}

float TifmxEditStyleCommon::TabHeight() const {
  if (FOptions->Borderless()) return 0;
  const float outline = FOutline ? FOutline.Get()->TabHeight() : 0;
  if (outline != 0 || !FBackground) return outline;
  return FBackground.Get()->TabHeight();
}

// --- The label -------------------------------------------------------------------------------------

fmx::TAlphaColor TifmxEditStyleCommon::IssueColor() const {
  switch (FMaxIssueLevel) {
    case TiValidationIssueLevel::Error: return TifmxAppearance::ErrorForegroundColor();
    case TiValidationIssueLevel::Warning: return TifmxAppearance::WarningForegroundColor();
  }
  throw Exception(u"Invalid TiValidationIssueLevel");
}

// Moves one property to aTarget, or jumps there with a duration of 0. A running animation is
// judged by where it is heading, an idle one by the current value. Repeated UpdateLabel calls with
// the same target therefore leave a running animation alone, even when they ask for a jump.
void TifmxEditStyleCommon::AnimateTo(fmx::TFloatAnimation* aAnimation, float aCurrent, float aTarget, bool aAnimate) {
  if (!aAnimation) return;
  if (aAnimation->Running() ? Near(aAnimation->StopValue(), aTarget) : Near(aCurrent, aTarget)) return;
  aAnimation->Stop();
  aAnimation->SetDuration(aAnimate ? TifmxAppearance::AnimDurationSmall() / 2 : 0);
  aAnimation->SetStopValue(aTarget);
  aAnimation->Start();
}

bool TifmxEditStyleCommon::HelpShown(TifmxHelpButton& aHelp, bool aEmpty) const {
  // In a borderless control the button shows only while the field is empty; with a border the text
  // does not matter.
  return (aEmpty || !FOptions->Borderless()) && !aHelp.ComponentState().Contains(csDesigning) &&
         TifmxHintSettings::Shared().ShowHelpButtons() && aHelp.HasHelp();
}

void TifmxEditStyleCommon::SubcontrolMouseOver(TObject* /*Sender*/) { UpdateLabel(false); }

// Derives label, help button, outline and background from the current state, so it can be called
// after any change and as often as needed. It does nothing until a style with a content part is
// applied. aAnimate affects positions and scales only; colours, widths and visibility change at
// once.
void TifmxEditStyleCommon::UpdateLabel(bool aAnimate) {
  fmx::TControl* content = FContent.Get();
  fmx::TControl* control = FDelegate ? FDelegate->GetControl() : nullptr;
  if (!content || !control) return;
  fmx::TPresentedTextControl* label = FLabel.Get();
  const bool borderless = FOptions->Borderless();
  const TiLabelMode mode = FOptions->LabelMode();

  // State.
  const bool empty = FDelegate->GetEmpty();
  const bool readOnly = FDelegate->GetReadOnly();
  const bool focused = FDelegate->GetFocused();
  bool onTop = false;
  switch (mode) {
    case TiLabelMode::AlwaysInline: onTop = false; break;
    case TiLabelMode::AlwaysOnTop: onTop = true; break;
    // The label rises for a focused editable field or for one with a value. An empty read-only
    // field keeps it inline even when focused, and without prompt text it never counts as on top,
    // so no notch opens.
    case TiLabelMode::Auto: onTop = ((focused && !readOnly) || !empty) && label && !label->Text().empty(); break;
  }
  // A borderless control in Auto mode hides the raised label; AlwaysOnTop keeps it visible.
  const bool labelVisible = !(onTop && borderless && mode != TiLabelMode::AlwaysOnTop);
  // 0 is plain, 1 hovered and 3 focused. Read-only comes first, so such a field shows neither
  // hover nor focus; focus outranks hover.
  const std::uint8_t state = readOnly ? 0 : focused ? 3 : FDelegate->GetHovered() ? 1 : 0;
  // An issue's colour replaces the state colour on the label and its help icon, while the stroke
  // below keeps following the state.
  const fmx::TAlphaColor labelColor =
      FHasIssue ? IssueColor()
                : FocusColorForState(onTop ? TifmxAppearance::FieldSmallTextColor()
                                           : TifmxAppearance::FieldPlaceholderTextColor(),
                                     state);
  const fmx::TAlphaColor strokeColor = readOnly ? TifmxAppearance::FieldStrokeReadOnlyColor()
                                                : FocusColorForState(TifmxAppearance::FieldStrokeColor(), state);
  // The default label starts at 8, so in a control 200 wide a width of 192 reaches the right edge;
  // borderless, 184 leaves 8 free there as well.
  const float labelWidth = control->Width() - (borderless ? 16 : 8);

  // Placement.
  float scale = 1, notch = 0, top = 0, helpLeft = 0, helpTop = 0;
  if (borderless) {
    const float labelHeight = label ? label->Height() : kLabelHeight;
    // Centres the label in a low control: at height 25 and label height 22 the offset 1.5 rounds
    // to 2. From a height of 32 the top stays at 4. The scale stays 1 in borderless mode, even for
    // AlwaysOnTop.
    top = control->Height() < 32 ? RoundEven((control->Height() - labelHeight) * 0.5f) : 4;
  } else if (onTop) {
    scale = kOnTopScale;
    // With a line offset of 0 the top is (0 + 8) - 11 = -3, which lifts the label onto the lowered
    // top edge.
    top = (FDelegate->GetLabelLineOffset() + 8) - 11;
  } else {
    top = FDelegate->GetContentRect().Top;
  }
  TifmxHelpButton* help = FHelp.Get();
  bool helpVisible = false;
  if (help) {
    help->SetIconPrimaryColor(TifmxIconColor::Custom);
    help->SetIconCustomPrimaryColor(labelColor);
    // These handlers hold this; DefaultFreeStyle removes them before it lets go of the button.
    help->OnMouseEnter = [this](TObject* sender) { SubcontrolMouseOver(sender); };
    help->OnMouseLeave = [this](TObject* sender) { SubcontrolMouseOver(sender); };
    helpVisible = HelpShown(*help, empty);
    help->SetVisible(helpVisible);
  }
  if (label) {
    label->SetVisible(labelVisible);
    label->SetWidth(labelWidth);
    // A separate layout without wrapping measures the prompt's natural width, independent of the
    // label's current size and scale.
    fmx::TTextLayout measure;
    measure.BeginUpdate();
    measure.SetFont(label->ResultingTextSettings().Font());
    measure.SetWordWrap(false);
    measure.SetMaxSize({1000, 20});
    measure.SetText(label->Text());
    measure.EndUpdate();
    // A prompt wider than the label is trimmed, so the notch must not be wider than the label
    // either.
    const float w = std::min(measure.TextRect().Right, labelWidth);
    notch = RoundEven(scale * w);
    if (helpVisible) {
      // The button stands 2 to the right of the drawn text. With the label at 8 and a text of 100
      // on top, notch is 85 and the button goes to 95; a button 20 wide then widens the notch to
      // 20 + 2 + 85 - 1 = 106.
      helpLeft = label->Position().X() + notch + 2;
      helpTop = top + (onTop ? 2 : 3);
      // On top the notch clears the button too.
      if (onTop) notch = help->Width() + 2 + notch - 1;
    }
    // Cleared only now because the inline help position above still needs the text width. A notch
    // of 0 makes BuildPath leave the top edge whole.
    if (!onTop) notch = 0;
    AnimateTo(FAnimLabelTop.Get(), label->Position().Y(), top, aAnimate);
    AnimateTo(FAnimLabelScaleX.Get(), label->Scale().X(), scale, aAnimate);
    AnimateTo(FAnimLabelScaleY.Get(), label->Scale().Y(), scale, aAnimate);
    if (help && FAnimHelpLeft && FAnimHelpTop) {
      AnimateTo(FAnimHelpLeft.Get(), help->Position().X(), helpLeft, aAnimate);
      AnimateTo(FAnimHelpTop.Get(), help->Position().Y(), helpTop, aAnimate);
    }
    label->TextSettings().SetFontColor(labelColor);
  }

  // Outline and background.
  TifmxBaseEditShape* outline = FOutline.Get();
  if (outline) {
    outline->SetVisible(!borderless);
    if (!borderless) {
      outline->Stroke().SetColor(strokeColor);
      outline->Stroke().SetThickness(state == 3 ? 2 : 1);
      // Only the single-label shape takes the notch from here; the multi-column shape works out
      // its gaps from its own captions and needs just their colour.
      if (auto* shape = dynamic_cast<TifmxEditShape*>(outline)) shape->SetLabelWidth(notch);
      if (auto* shape = dynamic_cast<TifmxMultiColumnEditShape*>(outline)) shape->SetFontColor(labelColor);
    }
  }
  if (TifmxBaseEditShape* background = FBackground.Get()) {
    background->SetVisible(!borderless);
    if (!borderless) {
      const fmx::TAlphaColor fill = FOptions->BackgroundColor();
      // A background colour of 0 in the options selects the appearance's field colour.
      background->Fill().SetColor(fill != 0 ? fill : TifmxAppearance::FieldBackgroundColor());
      // When one shape serves as both background and outline, its notch was already set above.
      if (auto* shape = dynamic_cast<TifmxEditShape*>(background); shape && background != outline)
        shape->SetLabelWidth(notch);
    }
  }
  IPtr<fmx::ITextSettings> settings;
  if (Supports<fmx::ITextSettings>(static_cast<TObject*>(control), settings)) {
    // As long as FontColor is a styled setting the style's colour wins, so it is taken out before
    // the colour is set.
    settings->SetStyledSettings(settings->GetStyledSettings() - fmx::TStyledSettings{fmx::TStyledSetting::FontColor});
    settings->GetTextSettings().SetFontColor(TifmxAppearance::EditFontColor());
  }
}

// --- Style life --------------------------------------------------------------------------------------

fmx::TFloatAnimation* TifmxEditStyleCommon::MakeAnimation(fmx::TFmxObject* aTarget, const String& aProperty) {
  auto* animation = Create<fmx::TFloatAnimation>(nullptr);
  animation->SetPropertyName(aProperty);
  animation->SetAnimationType(fmx::TAnimationType::Out);
  animation->SetInterpolation(fmx::TInterpolationType::Cubic);
  // Starting from the current value lets a label that is turned round half way go on from where it
  // is.
  animation->SetStartFromCurrent(true);
  animation->SetDuration(TifmxAppearance::AnimDurationSmall() / 2);
  // An animation acts on its parent, so this is also what selects the object whose property
  // changes.
  animation->SetParent(aTarget);
  return animation;
}

void TifmxEditStyleCommon::PreApplyStyle() {
  // Looked up directly because FContent is not set until DefaultApplyStyle.
  fmx::TControl* content = Part<fmx::TControl>(u"content");
  if (!content) return;
  // UpdateControlHeight builds the bottom margin from this copy. Reading the live margin there
  // instead would add the info height again on each call.
  FSavedMargins = content->Margins().Rect();
  content->Margins().SetTop(FOptions->Borderless() ? 0 : kContentTopMargin);
}

void TifmxEditStyleCommon::CopyTextSettings() {
  fmx::TPresentedTextControl* label = FLabel.Get();
  if (!label || !FDelegate) return;
  // With no styled settings left, the label takes everything from the delegate's text settings.
  // Trimming and wrapping are set after Assign, which would otherwise overwrite them.
  label->SetStyledSettings({});
  label->TextSettings().Assign(FDelegate->GetTextSettings());
  // A prompt wider than its field ends with "…", never cut off at the border.
  label->TextSettings().SetTrimming(fmx::TTextTrimming::Character);
  label->TextSettings().SetWordWrap(false);
}

float TifmxEditStyleCommon::InfoHeight() const {
  fmx::TControl* info = FInfo.Get();
  // A hidden info line takes no room, whatever height it still has.
  return info && info->Visible() ? info->Height() : 0;
}

bool TifmxEditStyleCommon::ShouldShowInfo() const {
  switch (FOptions->ShowInfo()) {
    case TiEditInfoMode::Auto: return FHasIssue;
    case TiEditInfoMode::Always: return true;
    case TiEditInfoMode::Never: return false;
  }
  throw Exception(u"Invalid TiEditInfoMode value");
}

void TifmxEditStyleCommon::SetInfoVisible(bool aVisible) {
  if (fmx::TControl* info = FInfo.Get()) info->SetVisible(aVisible);
}

// Order matters: the parts are fetched first, then the animations are made, because UpdateLabel
// moves the label through them. The delegate must be set, as it is used here without a test.
void TifmxEditStyleCommon::DefaultApplyStyle() {
  FLabel = Part<fmx::TPresentedTextControl>(u"label");
  FEditLayout = Part<fmx::TControl>(u"editlayout");
  FContent = Part<fmx::TControl>(u"content");
  FInfo = Part<fmx::TControl>(u"info");
  FInfoLabel = Part<fmx::TLabel>(u"infolabel");
  FHelp = Part<TifmxHelpButton>(u"help");
  FBackground = Part<TifmxBaseEditShape>(u"background");
  FOutline = Part<TifmxBaseEditShape>(u"backgroundStroke");
  // A combined shape has no separate stroke part, so the background also plays the outline.
  if (!FOutline) FOutline = FBackground.Get();
  if (fmx::TPresentedTextControl* label = FLabel.Get()) {
    label->SetText(FDelegate->GetPrompt());
    FAnimLabelTop = MakeAnimation(label, u"Position.Y");
    FAnimLabelScaleX = MakeAnimation(label, u"Scale.X");
    FAnimLabelScaleY = MakeAnimation(label, u"Scale.Y");
  }
  if (TifmxHelpButton* help = FHelp.Get()) {
    help->SetTarget(FDelegate->GetControl());
    FAnimHelpLeft = MakeAnimation(help, u"Position.X");
    FAnimHelpTop = MakeAnimation(help, u"Position.Y");
  }
  SetInfoVisible(ShouldShowInfo());
  fmx::TControl* control = FDelegate->GetControl();
  if (control) control->BeginUpdate();
  SetInfoVisible(ShouldShowInfo());
  if (control) control->EndUpdate();
  CopyTextSettings();
  UpdateLabel(false);
  // UpdateControlHeight later derives the control's height from the edit layout. Setting the
  // layout first, say 64 - 16 = 48, makes that sum come back to 64 and keeps the control's height.
  if (!FVerticallyResizable && !FOptions->Borderless() && FEditLayout && FInfo && control)
    FEditLayout.Get()->SetHeight(control->Height() - InfoHeight());
  if (FOptions->Borderless()) {
    // Stands in for the caller's flag, which DefaultRealignContent takes by reference and
    // restores.
    bool disableAlign = false;
    DefaultRealignContent(disableAlign);
  }
  // Applying a style again replaces a run still pending. The handle is kept so that
  // DefaultFreeStyle and the destructor can cancel the new one.
  if (FLabelAutorun) FLabelAutorun->Cancel();
  FLabelAutorun = Autorun(u"EditStyleCommon.UpdateLabel", [this] { UpdateLabel(false); });
}

// Cancels the pending update and unhooks the button before dropping the parts. With the references
// empty, UpdateLabel and UpdateControlHeight return early. The issue state and the saved margins
// are left as they are.
void TifmxEditStyleCommon::DefaultFreeStyle() {
  if (FLabelAutorun) FLabelAutorun->Cancel();
  FLabelAutorun = nullptr;
  if (TifmxHelpButton* help = FHelp.Get()) {
    help->OnMouseEnter = nullptr;
    help->OnMouseLeave = nullptr;
  }
  FHelp.Reset();
  FLabel.Reset();
  FContent.Reset();
  FEditLayout.Reset();
  FInfo.Reset();
  FInfoLabel.Reset();
  FBackground.Reset();
  FOutline.Reset();
  FAnimLabelTop.Reset();
  FAnimLabelScaleX.Reset();
  FAnimLabelScaleY.Reset();
  FAnimHelpLeft.Reset();
  FAnimHelpTop.Reset();
}

void TifmxEditStyleCommon::DefaultRealignContent(bool& aDisableAlign) {
  fmx::TControl* content = FContent.Get();
  if (!content) return;
  const bool saved = aDisableAlign;
  // Alignment stays disabled while margins and sizes change here; the caller's value comes back on
  // the normal path and after an exception.
  aDisableAlign = true;
  try {
    content->Margins().SetTop(FOptions->Borderless() ? 0 : kContentTopMargin);
    UpdateLabel(false);
    fmx::TControl* control = FDelegate->GetControl();
    if (fmx::TControl* info = FInfo.Get(); info && control) {
      const float labelHeight = FInfoLabel ? FInfoLabel.Get()->Height() : 0;
      // Rounds the info line up to whole steps of 8: a label 19 high gives 24, an empty height
      // gives 0.
      info->SetSize({control->Width(), std::ceil(labelHeight / 8) * 8});
    }
    UpdateControlHeight();
  } catch (...) {
    aDisableAlign = saved;
    throw;
  }
  aDisableAlign = saved;
}

// Shares out the height in one of two directions. A vertically resizable or borderless control
// keeps its height and the edit layout takes the rest: 80 with an info line of 16 leaves 64.
// Otherwise the edit layout is fixed and the control grows: 48 + 16 = 64. Without an info or
// content part nothing changes.
void TifmxEditStyleCommon::UpdateControlHeight() {
  fmx::TControl* info = FInfo.Get();
  fmx::TControl* content = FContent.Get();
  if (!info || !content) return;
  const float bottom =
      FOptions->Borderless() ? 0 : (FSavedMargins ? FSavedMargins->Bottom : kDefaultContentBottomMargin);
  const float infoHeight = InfoHeight();
  fmx::TControl* editLayout = FEditLayout.Get();
  // The info line lies under the edit layout: content inside it keeps its own margin, or the
  // line would squeeze the text.
  const bool contentBesideInfo = !editLayout || !InsideOf(content, editLayout);
  content->Margins().SetBottom(contentBesideInfo ? bottom + infoHeight : bottom);
  fmx::TControl* control = FDelegate->GetControl();
  if (!control || !editLayout) return;
  if (FVerticallyResizable || FOptions->Borderless())
    editLayout->SetHeight(control->Height() - infoHeight);
  else
    control->SetHeight(editLayout->Height() + infoHeight);
  // Comes last because the edit layout's height may just have changed.
  info->Position().SetY(editLayout->Height());
}

void TifmxEditStyleCommon::DefaultStartTriggerAnimation(fmx::TFmxObject* /*aInstance*/, const String& aTrigger) {
  // Only a focus change glides; hovering mainly changes colours and is applied at once.
  if (SameText(aTrigger, u"IsFocused"))
    UpdateLabel(true);
  else if (SameText(aTrigger, u"IsMouseOver"))
    UpdateLabel(false);
}

// --- Messages ------------------------------------------------------------------------------------------

void TifmxEditStyleCommon::DefaultMMPromptTextChanged() {
  fmx::TPresentedTextControl* label = FLabel.Get();
  if (!label || !FDelegate) return;
  const String prompt = FDelegate->GetPrompt();
  if (label->Text() == prompt) return;
  label->SetText(prompt);
  UpdateLabel(false);
}

// Joins the messages into the info text and shows, hides and resizes the info line to suit. The
// control's height may change, so its parent is realigned, and UpdateLabel comes last because the
// label colour depends on the issue state set here.
void TifmxEditStyleCommon::DefaultMMValidationChanged(const TiValidationIssueList& aIssues) {
  fmx::TControl* info = FInfo.Get();
  fmx::TLabel* infoLabel = FInfoLabel.Get();
  if (!info || !infoLabel) return;
  fmx::TControl* control = FDelegate->GetControl();
  if (control) control->BeginUpdate();
  try {
    FHasIssue = aIssues.Count() > 0;
    // Warning is the starting level, and a higher one in the list replaces it. With an empty list
    // it remains, but FHasIssue is then false and the label ignores it.
    FMaxIssueLevel = TiValidationIssueLevel::Warning;
    String text;
    for (const TiValidationIssue& issue : aIssues) {
      if (issue.Level > FMaxIssueLevel) FMaxIssueLevel = issue.Level;
      text += issue.Message + u"\n";
    }
    // Drops the line break after the last message, which would add an empty line to the label's
    // height.
    if (!text.empty()) text.pop_back();
    // Auto-size stays off until text and trimming are set, so the height read below belongs to the
    // finished text.
    infoLabel->SetAutoSize(false);
    infoLabel->SetText(text);
    infoLabel->TextSettings().SetFontColor(IssueColor());
    infoLabel->SetTrimming(fmx::TTextTrimming::Character);
    infoLabel->SetAutoSize(true);
    const bool show = ShouldShowInfo();
    if (show != info->Visible()) {
      SetInfoVisible(show);
      UpdateControlHeight();
    }
  } catch (...) {
    // Keeps BeginUpdate and EndUpdate paired when a step above throws.
    if (control) control->EndUpdate();
    throw;
  }
  if (control) control->EndUpdate();
  // The text may need another height even if the visibility stayed the same, so the heights are
  // shared out again. A hidden line still takes the new height, but InfoHeight counts it as 0.
  if (info->Height() != infoLabel->Height()) {
    info->SetHeight(infoLabel->Height());
    UpdateControlHeight();
  }
  if (control) RealignParentOf(*control);
  UpdateLabel(false);
}

// Can run before a style is applied or after it is freed: without an info part the height step is
// skipped, and UpdateLabel returns without content.
void TifmxEditStyleCommon::OptionsChanged() {
  fmx::TControl* control = FDelegate ? FDelegate->GetControl() : nullptr;
  // Heights and the parent's alignment are touched only when the info line really appears or
  // disappears; the other options need just the label update and a repaint.
  if (fmx::TControl* info = FInfo.Get(); info && info->Visible() != ShouldShowInfo()) {
    if (control) control->BeginUpdate();
    SetInfoVisible(ShouldShowInfo());
    UpdateControlHeight();
    if (control) control->EndUpdate();
    if (control) RealignParentOf(*control);
  }
  UpdateLabel(false);
  if (control) control->Repaint();
}
