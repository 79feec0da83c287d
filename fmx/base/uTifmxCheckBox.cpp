/*
 * Builds the look of a check box and ties its checked state to a text value, an editable flag and
 * the theme's colours. Applying the style looks up the square and the checkmark by name, and one
 * colour routine then paints them from the checked, hover, press and focus state. That routine
 * runs again on each trigger animation and from an autorun that lives only as long as the applied
 * style. The editable flag in FqarnBase and the control's enabled state are kept equal in both
 * directions. FqarnBase also holds the value taken on focus entry, which Escape puts back.
 */
#include "fmx/base/uTifmxCheckBox.h"

#include "fmx/base/uTifmxIcon.h"

using fmx::TAlignLayout;
using fmx::TBrushKind;

// --- The style resource --------------------------------------------------------------------------

fmx::TFmxObject* MakeTifmxCheckBoxStyle(TComponent* aOwner) {
  auto* root = Create<fmx::TLayout>(aOwner);
  root->SetStyleName(CheckBoxStyleResource.RootStyle);

  // The 18 wide column keeps the square at its size when the control is taller, and the text
  // begins at 24, the column plus its left margin of 6.
  auto* boxArea = fmx::AddStylePart<fmx::TLayout>(aOwner, root, {}, TAlignLayout::Left);
  boxArea->SetWidth(18);
  auto* background = fmx::AddStylePart<fmx::TRectangle>(aOwner, boxArea, u"background", TAlignLayout::Center);
  background->SetSize({18, 18});
  background->SetXRadius(2);
  background->SetYRadius(2);
  // These are starting colours only: UpdateColors replaces fill and stroke once the style is
  // applied.
  background->Fill().SetColor(0xFFFFFFFFu);
  background->Stroke().SetColor(0xFF7A7A7Au);
  background->Stroke().SetThickness(2);

  auto* checkmark = fmx::AddStylePart<TifmxIcon>(aOwner, background, u"checkmark", TAlignLayout::Center);
  checkmark->SetIconName(TifmxIconName::Checkmark);
  checkmark->SetPrimaryColor(TifmxIconColor::PrimaryHeader);
  checkmark->SetSize({12, 12});

  auto* text = fmx::AddStylePart<fmx::TText>(aOwner, root, u"text", TAlignLayout::Client);
  text->Margins().SetLeft(6);
  text->Margins().SetBottom(1);
  text->Font().SetSize(13);
  text->SetColor(0xFF000000u);
  return root;
}

// --- TifmxCheckBox -------------------------------------------------------------------------------

const TEnumInfo& TifmxCheckBoxDataTypeInfo() {
  static const TEnumInfo info{u"TifmxCheckBoxDataType", {u"cbt01", u"cbtTF"}};
  return info;
}

TifmxCheckBox::TifmxCheckBox(TComponent* aOwner) : TifmxResourceStyled<fmx::TCheckBox>(aOwner) {
  PublishedClass();
  FqarnBase = std::make_unique<TqarnBase>(this, [this](TObject* aSender) { EditableChanged(aSender); });
  // Runs after the assignment because EditableChanged reads FqarnBase, which is still null while
  // the object is being made.
  FqarnBase->InitializeEditable();
}

TifmxCheckBox::~TifmxCheckBox() {
  StopColorAutorun();
  FqarnBase.reset();
}

const TPublishedClass& TifmxCheckBox::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TifmxCheckBox, fmx::TCheckBox>(u"TifmxCheckBox", [](TPublishedBuilder<TifmxCheckBox>& p) {
        p.AddClass(u"iBase", &TifmxCheckBox::iBase)
            .AddString(u"iValue", &TifmxCheckBox::GetiValue, &TifmxCheckBox::SetiValue)
            .AddEnum(u"iDataType", TifmxCheckBoxDataTypeInfo(), &TifmxCheckBox::iDataType,
                     &TifmxCheckBox::SetiDataType);
      });
  return published;
}

String TifmxCheckBox::iInitialValue() const { return FqarnBase->GetOldValue(); }

void TifmxCheckBox::SetiInitialValue(const String& aValue) { FqarnBase->SetOldValue(aValue); }

String TifmxCheckBox::GetiValue() {
  // The data type decides only what is written: a checked box gives "1" for cbt01 and "T"
  // otherwise.
  if (FiDataType == cbt01) return IsChecked() ? u"1" : u"0";
  return IsChecked() ? u"T" : u"F";
}

void TifmxCheckBox::SetiValue(const String& aValue) {
  // Only the first character counts, whatever the data type: "1", "T" and "true" check the box,
  // while "0", "F" and an empty string uncheck it. A value saved under one data type can therefore
  // be restored under the other.
  SetIsChecked(!aValue.empty() && (aValue[0] == u'1' || aValue[0] == u'T' || aValue[0] == u't'));
}

fmx::TRectF TifmxCheckBox::AbsoluteHighlightBounds() {
  // Asked before the first paint (the focus indicator follows the focus at once), the style may
  // not be built yet: build it rather than report a part that is only missing for now.
  ApplyStyleLookup();
  fmx::TRectangle* background = FBackground.Get();
  if (!background) throw Exception(CheckBoxBackgroundNotFoundMessage);
  return background->AbsoluteRect();
}

// --- Editable and enabled ---

void TifmxCheckBox::EditableChanged(TObject*) {
  // The comparison ends the mutual updates: after SetEnabled(false), EnabledChanged sets the flag
  // to false, and a call back to here finds both equal and stops.
  if (Enabled() != FqarnBase->GetEditable()) SetEnabled(FqarnBase->GetEditable());
}

void TifmxCheckBox::EnabledChanged() {
  fmx::TCheckBox::EnabledChanged();
  // The base is gone while the box is being destroyed.
  if (FqarnBase) FqarnBase->SetEditable(Enabled());
}

void TifmxCheckBox::DoEnter() {
  if (!FqarnBase->GetEditable()) return;
  fmx::TCheckBox::DoEnter();
  // Overwrites what SetiInitialValue stored, since both use the same old value.
  FqarnBase->SetOldValue(GetiValue());
}

void TifmxCheckBox::KeyDown(fmx::Word& aKey, Char& aKeyChar, fmx::TShiftState aShift) {
  fmx::TCheckBox::KeyDown(aKey, aKeyChar, aShift);
  // Tested after the inherited handler, which gets aKey by reference and may change it. The key is
  // not cleared here, so the caller still sees Escape.
  if (aKey == fmx::vk::Escape) SetiValue(FqarnBase->GetOldValue());
}

// --- Style and colours ---

void TifmxCheckBox::ApplyStyle() {
  TifmxResourceStyled<fmx::TCheckBox>::ApplyStyle();
  FBackground = FindStyleResource<fmx::TRectangle>(u"background");
  FCheckmark = FindStyleResource<fmx::TControl>(u"checkmark");
  // Needs both parts looked up first, as UpdateColors returns without painting if either is
  // missing.
  UpdateColors();
  StopColorAutorun();
  // The token is cancelled when the style goes or the box does, before this object goes.
  FColorAutorun = Autorun(u"Checkbox color", [this] { UpdateColors(); });
}

void TifmxCheckBox::FreeStyle() {
  // Cancelled before the parts are dropped, so that no theme change repaints a style on its way
  // out.
  StopColorAutorun();
  FBackground.Reset();
  FCheckmark.Reset();
  TifmxResourceStyled<fmx::TCheckBox>::FreeStyle();
}

void TifmxCheckBox::StopColorAutorun() {
  if (FColorAutorun) FColorAutorun->Cancel();
  // Clearing the token makes repeated calls harmless, as when FreeStyle and then the destructor
  // both stop the autorun.
  FColorAutorun = nullptr;
}

void TifmxCheckBox::StartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger) {
  TifmxResourceStyled<fmx::TCheckBox>::StartTriggerAnimation(aInstance, aTrigger);
  UpdateColors();
}

void TifmxCheckBox::UpdateColors() {
  fmx::TRectangle* background = FBackground.Get();
  fmx::TControl* checkmark = FCheckmark.Get();
  if (!background || !checkmark) return;
  checkmark->SetVisible(IsChecked());
  const std::uint8_t state = FocusStateIndex(IsMouseOver(), Pressed(), IsFocused());
  if (IsChecked()) {
    const TifmxButtonColors colors = TifmxAppearance::CheckBoxCheckedColors();
    background->Fill().SetColor(FocusColorForState(colors.Fill, state));
    const TAlphaColor stroke = FocusColorForState(colors.Stroke, state);
    background->Stroke().SetColor(stroke);
    // A stroke colour of 0 means no outline, so the brush is switched off. The unchecked branch
    // sets Solid each time, which brings the outline back after that.
    background->Stroke().SetKind(stroke != 0 ? TBrushKind::Solid : TBrushKind::None);
  } else {
    const TifmxButtonColors colors = TifmxAppearance::CheckBoxUncheckedColors();
    background->Fill().SetColor(FocusColorForState(colors.Fill, state));
    background->Stroke().SetColor(FocusColorForState(colors.Stroke, state));
    background->Stroke().SetKind(TBrushKind::Solid);
  }
  // With no setting left to the style, the font colour set next is the one that shows.
  SetStyledSettings({});
  SetFontColor(TifmxAppearance::BodyFontColor());
}

// --- Unit ----------------------------------------------------------------------------------------

void uTifmxCheckBox_Initialize() {
  fmx::TStyleResources::Register(CheckBoxStyleResource.Resource, MakeTifmxCheckBoxStyle);
  TifmxCheckBox::PublishedClass();
}

void uTifmxCheckBox_Finalize() { fmx::TStyleResources::Unregister(CheckBoxStyleResource.Resource); }
