/*
 * Shows the stored scales in the window's controls and writes the user's changes back to the
 * shared TiScreenScales. LoadSettings fills the controls; DoShow runs it before the window
 * appears, and the handlers that store something run it again afterwards, so the controls show
 * what is then stored. FLoading is set during the filling, because setting a bar or box can raise
 * the same change handlers, which then return at once instead of storing. The default scale is
 * kept under ApplicationName, a screen's own under FScreenName.
 */
#include "app/uxfrmScaleSettings.h"

#include <cmath>

#include "fmx/base/uTiScreenScales.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysScope.h"

namespace {

// The display that shows most of aForm; the primary display without a form.
fmx::TDisplay DisplayOf(const fmx::TCommonCustomForm* aForm) {
  return aForm ? fmx::Screen->DisplayFromRect(aForm->Bounds()) : fmx::Screen->PrimaryDisplay();
}

}  // namespace

TxfrmScaleSettings::TxfrmScaleSettings(TComponent* aOwner, const String& aScreenName, const String& aWindowName)
    : TForm(aOwner), FScreenName(aScreenName), FWindowName(aWindowName) {
  // Null when the owner is absent or is no form: the screen is then the primary display, and an
  // empty window name stays empty, which locks the position box.
  const auto* ownerForm = dynamic_cast<const fmx::TCommonCustomForm*>(aOwner);
  if (FScreenName.empty()) FScreenName = DisplayOf(ownerForm).Name;
  if (FWindowName.empty() && ownerForm) FWindowName = ownerForm->Name();
}

String TxfrmScaleSettings::PercentText(float aValue) { return IntToStr(std::lround(aValue)) + u"%"; }

String TxfrmScaleSettings::SettingCountText(int aCount) {
  return IntToStr(aCount) + (aCount == 1 ? u" screen with custom settings" : u" screens with custom settings");
}

void TxfrmScaleSettings::DoShow() {
  LoadSettings();
  TForm::DoShow();
}

void TxfrmScaleSettings::LoadSettings() {
  TiScreenScales& scales = *TiScreenScales::Shared();
  // Must come before the first SetValue or SetIsChecked below.
  const TValueScope<bool> loading(FLoading, true);

  tkbDefaultScale->SetValue(float(scales.GetStoredScale(TiScreenScales::ApplicationName).UnwrapOr(TiScreenScales::DefaultScale)));
  lblDefaultScaleValue->SetText(PercentText(tkbDefaultScale->Value()));

  // Unchecked, the screen follows the default: its bar shows the default and stays disabled.
  const bool ownScale = scales.GetStoredScale(FScreenName) != TiOption<int>::None();
  cbPerScreen->SetIsChecked(ownScale);
  tkbScale->SetValue(float(scales.GetDefaultedScale(FScreenName)));
  tkbScale->SetEnabled(ownScale);
  lblScaleValue->SetText(PercentText(tkbScale->Value()));

  cbSavePosition->SetIsChecked(!FWindowName.empty() && scales.GetSaveBounds(FWindowName));
  cbSavePosition->iBase()->SetEditable(!FWindowName.empty());

  lblSettingCount->SetText(SettingCountText(scales.StoredScreenCount()));
}

// --- Handlers ------------------------------------------------------------------------------------

fmx::TLabel* TxfrmScaleSettings::ValueLabelOf(TObject* aBar) const {
  if (aBar == tkbDefaultScale) return lblDefaultScaleValue;
  if (aBar == tkbScale) return lblScaleValue;
  return nullptr;
}

void TxfrmScaleSettings::tkbScaleTracking(TObject* Sender) {
  auto* bar = dynamic_cast<fmx::TTrackBar*>(Sender);
  if (fmx::TLabel* label = ValueLabelOf(Sender); label && bar) label->SetText(PercentText(bar->Value()));
}

void TxfrmScaleSettings::tkbScaleChange(TObject* Sender) {
  if (FLoading) return;
  auto* bar = dynamic_cast<fmx::TTrackBar*>(Sender);
  if (!bar) return;
  // The store takes whole percents, rounded as in PercentText, so 104.6 is stored and shown as
  // 105.
  const auto scale = TiOption<int>::Some(int(std::lround(bar->Value())));
  if (bar == tkbDefaultScale)
    TiScreenScales::Shared()->SetScale(TiScreenScales::ApplicationName, scale);
  else if (bar == tkbScale && cbPerScreen->IsChecked())
    TiScreenScales::Shared()->SetScale(FScreenName, scale);
  // Also runs when neither branch stored anything, which puts the bar back to the stored scale.
  LoadSettings();
}

void TxfrmScaleSettings::cbPerScreenChange(TObject*) {
  if (FLoading) return;
  TiScreenScales& scales = *TiScreenScales::Shared();
  // Checking the box stores the scale the bar already shows: with a default of 125 the screen gets
  // its own 125, which later changes of the default leave alone.
  if (cbPerScreen->IsChecked())
    scales.SetScale(FScreenName, TiOption<int>::Some(scales.GetDefaultedScale(FScreenName)));
  else
    scales.SetScale(FScreenName, TiOption<int>::None());
  LoadSettings();
}

void TxfrmScaleSettings::cbSavePositionChange(TObject*) {
  if (FLoading || FWindowName.empty()) return;
  TiScreenScales::Shared()->SetSaveBounds(FWindowName, cbSavePosition->IsChecked());
  LoadSettings();
}

void TxfrmScaleSettings::btnResetAllClick(TObject*) {
  TiScreenScales::Shared()->ResetScreens();
  LoadSettings();
}
