// The scale-settings window's design: the component tree, in the order the window's form keeps
// it, built inside the layer's loading bracket.
#include "app/uxfrmScaleSettings.h"

using namespace fmx;

namespace {

// A row of the settings: a plain layout aHeight high in its place in the stack.
TLayout* AddRow(TComponent* aOwner, TFmxObject* aParent, const char16_t* aName, float aHeight, int aTabOrder) {
  auto* row = AddDesigned<TLayout>(aOwner, aParent, aName);
  row->SetHeight(aHeight);
  row->SetTabOrder(aTabOrder);
  return row;
}

// Text in the window's colour; at the window's size unless aOwnSize is false.
void SetTextLook(TTextControl* aControl, bool aOwnSize = true) {
  // A setting listed in StyledSettings comes from the style; one left out comes from the control's
  // own TextSettings. FontColor is missing from both lists so that TextColor takes effect, and
  // Size is missing from the first so that TextSize does.
  if (aOwnSize) {
    aControl->SetStyledSettings({TStyledSetting::Family, TStyledSetting::Style});
    aControl->TextSettings().Font().SetSize(TxfrmScaleSettings::TextSize);
  } else {
    aControl->SetStyledSettings({TStyledSetting::Family, TStyledSetting::Size, TStyledSetting::Style});
  }
  aControl->TextSettings().SetFontColor(TxfrmScaleSettings::TextColor);
}

TLabel* AddLabel(TComponent* aOwner, TFmxObject* aParent, const char16_t* aName, const String& aText) {
  auto* label = AddDesigned<TLabel>(aOwner, aParent, aName);
  SetTextLook(label);
  label->SetText(aText);
  return label;
}

// The caller attaches OnChange after this returns, so the starting value set here reaches no
// handler of the form.
TifmxCheckBox* AddCheckBox(TComponent* aOwner, TFmxObject* aParent, const char16_t* aName, const String& aText) {
  auto* box = AddDesigned<TifmxCheckBox>(aOwner, aParent, aName);
  box->SetAlign(TAlignLayout::Client);
  SetTextLook(box);
  box->SetText(aText);
  box->iBase()->SetEditable(true);
  box->SetiValue(u"F");
  return box;
}

// A scale bar filling its row beside its value label: 50 to 260 percent in steps of 5, its change
// coming when the thumb is let go.
TTrackBar* AddScaleBar(TxfrmScaleSettings* aForm, TLayout* aRow, const char16_t* aName, const char16_t* aLabelName,
                       TLabel*& aLabel) {
  // The form owns the bar while the row is only its parent. The range is set before the value, so
  // 100 already lies within 50 to 260 when it is assigned.
  auto* bar = AddDesigned<TTrackBar>(aForm, aRow, aName);
  bar->SetAlign(TAlignLayout::Client);
  bar->Margins().SetRight(12);
  bar->SetHeight(19);
  bar->SetMin(50);
  bar->SetMax(260);
  bar->SetFrequency(5);
  bar->SetValue(100);
  bar->SetTracking(false);
  bar->SetCanParentFocus(true);
  bar->SetTabOrder(0);
  // Attached after SetValue above: tkbScaleChange ends in LoadSettings, which uses components that
  // do not exist yet while the first bar is being built.
  bar->OnChange = [aForm](TObject* aSender) { aForm->tkbScaleChange(aSender); };
  // During a drag this handler rewrites the percent label only; the scale is stored later, by
  // OnChange.
  bar->OnTracking = [aForm](TObject* aSender) { aForm->tkbScaleTracking(aSender); };
  // A placeholder, like the bar's 100: LoadSettings replaces both when the window is shown.
  aLabel = AddLabel(aForm, aRow, aLabelName, u"100%");
  aLabel->SetAlign(TAlignLayout::Right);
  aLabel->SetWidth(42);
  aLabel->SetTabOrder(1);
  return bar;
}

}  // namespace

// Builds the tree from the top down, since each Add call needs its parent to exist. The bars,
// boxes and labels stored in members here are used by LoadSettings without a null check, so all of
// them must be created before the window is shown.
void TxfrmScaleSettings::DesignForm() {
  SetName(u"xfrmScaleSettings");
  SetCaption(u"Scale Settings");
  SetBorderStyle(TFmxFormBorderStyle::ToolWindow);
  SetFormStyle(TFormStyle::StayOnTop);
  SetPosition(TFormPosition::OwnerFormCenter);
  // The stack's design size plus its margin of 16 on each side: 263 + 32 = 295 wide and 225 + 32 =
  // 257 high.
  SetClientSize(295, 257);
  SetFill(FillColor);

  lytSettings = AddDesigned<TifmxLinearLayout>(this, this, u"lytSettings");
  lytSettings->SetAlign(TAlignLayout::Top);
  lytSettings->Margins().SetRect({16, 16, 16, 16});
  lytSettings->SetAutoSize({TiDirection::Vertical});
  // The height is the sum of the rows with their margins: 24 for the label, 24 for the default
  // bar, 40 for the screen box, 24 + 8 for its bar, 32 for the position box and 16 + 57 for the
  // reset block, 225 in all. A row added or resized changes this sum and the client height above.
  lytSettings->SetSize({263, 225});
  lytSettings->SetTabOrder(3);

  lblDefaultScale = AddLabel(this, lytSettings, u"lblDefaultScale", u"Default scale");
  lblDefaultScale->SetHeight(24);
  lblDefaultScale->SetTabOrder(0);

  lytDefaultScale = AddRow(this, lytSettings, u"lytDefaultScale", 24, 1);
  tkbDefaultScale = AddScaleBar(this, lytDefaultScale, u"tkbDefaultScale", u"lblDefaultScaleValue", lblDefaultScaleValue);
  tkbDefaultScale->Margins().SetTop(1);

  lytPerScreen = AddRow(this, lytSettings, u"lytPerScreen", 40, 4);
  cbPerScreen = AddCheckBox(this, lytPerScreen, u"cbPerScreen", u"Custom scale for Screen");
  // Takes 8 of the row's 40, which leaves the box 32 high, as much as the position box gets from
  // its row.
  cbPerScreen->Margins().SetTop(8);
  // From here on a change of this box runs LoadSettings, which needs the scale bar and the count
  // label created further down, so nothing below may change its value.
  cbPerScreen->OnChange = [this](TObject* aSender) { cbPerScreenChange(aSender); };

  lytScale = AddRow(this, lytSettings, u"lytScale", 24, 2);
  lytScale->Margins().SetBottom(8);
  tkbScale = AddScaleBar(this, lytScale, u"tkbScale", u"lblScaleValue", lblScaleValue);

  lytSaveWindowPosition = AddRow(this, lytSettings, u"lytSaveWindowPosition", 32, 3);
  cbSavePosition = AddCheckBox(this, lytSaveWindowPosition, u"cbSavePosition", u"Save window position and size");
  cbSavePosition->OnChange = [this](TObject* aSender) { cbSavePositionChange(aSender); };

  lytReset = AddDesigned<TifmxLinearLayout>(this, lytSettings, u"lytReset");
  lytReset->SetGap(4);
  lytReset->SetAutoSize({TiDirection::Horizontal});
  lytReset->Margins().SetTop(16);
  lytReset->SetHeight(57);
  lytReset->SetTabOrder(5);
  btnResetAll = AddDesigned<TifmxButton>(this, lytReset, u"btnResetAll");
  btnResetAll->SetButtonStyle(TifmxButton::TStyle::Push);
  btnResetAll->SetSize({129, 32});
  btnResetAll->SetText(u"Reset All Screens");
  btnResetAll->SetTabOrder(0);
  btnResetAll->OnClick = [this](TObject* aSender) { btnResetAllClick(aSender); };
  lblSettingCount = AddDesigned<TLabel>(this, lytReset, u"lblSettingCount");
  SetTextLook(lblSettingCount, false);
  lblSettingCount->SetSize({173, 17});
  lblSettingCount->SetAnchors({akLeft, akTop, akRight});
  // One line, as designed, also where the font runs wider than the design's.
  lblSettingCount->TextSettings().SetWordWrap(false);
  // Sample text until LoadSettings writes the real count through SettingCountText.
  lblSettingCount->SetText(u"0 screens with custom settings");
  lblSettingCount->SetTabOrder(1);
}
