// The scale-settings window: a small tool window in which the user edits the display settings
// that TiScreenScales keeps in the program's configuration file: the default scale of all screens,
// a scale of the user's own for one screen, whether one window's position and size are saved, and
// a reset of every screen and window entry. Each control shows its setting as the settings read
// when the window shows, and writes it when the user changes it; the window then reads them all
// again, so every control shows what is stored. The design is built in code
// (uxfrmScaleSettings.Design.cpp). Nothing in the program opens the window. Main thread only.
#pragma once

#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxTrackBar.h"
#include "platform/fmx/forms/FmxForms.h"

class TxfrmScaleSettings : public fmx::TForm {
 public:
  static constexpr fmx::TAlphaColor FillColor = 0xFFFAFAFAu;
  static constexpr fmx::TAlphaColor TextColor = 0xFF444444u;
  static constexpr float TextSize = 13;

  // The window edits the scale of the screen named aScreenName and the saving of the bounds of
  // the window whose component name is aWindowName. An empty screen name stands for the display
  // that shows most of the owner form (the primary display without one), an empty window name
  // for the owner form's name. Without a window to name the save-position box stays disabled.
  explicit TxfrmScaleSettings(TComponent* aOwner, const String& aScreenName = {}, const String& aWindowName = {});

  const String& ScreenName() const { return FScreenName; }
  const String& WindowName() const { return FWindowName; }

  // Every control as the settings read now; writes nothing.
  void LoadSettings();
  // What the count label says for aCount screens and windows with settings of their own.
  static String SettingCountText(int aCount);

  // --- The design's components ---
  TifmxLinearLayout* lytSettings = nullptr;
  fmx::TLabel* lblDefaultScale = nullptr;
  fmx::TLayout* lytDefaultScale = nullptr;
  fmx::TTrackBar* tkbDefaultScale = nullptr;
  fmx::TLabel* lblDefaultScaleValue = nullptr;
  fmx::TLayout* lytPerScreen = nullptr;
  TifmxCheckBox* cbPerScreen = nullptr;
  fmx::TLayout* lytScale = nullptr;
  fmx::TTrackBar* tkbScale = nullptr;
  fmx::TLabel* lblScaleValue = nullptr;
  fmx::TLayout* lytSaveWindowPosition = nullptr;
  TifmxCheckBox* cbSavePosition = nullptr;
  TifmxLinearLayout* lytReset = nullptr;
  TifmxButton* btnResetAll = nullptr;
  fmx::TLabel* lblSettingCount = nullptr;

  // --- The handlers ---
  // The value label of the moving bar follows it.
  void tkbScaleTracking(TObject* Sender);
  // The default bar sets the scale of "APPLICATION"; the screen bar that of the screen, while the
  // screen has a scale of its own.
  void tkbScaleChange(TObject* Sender);
  // Checked: the screen keeps the scale it has now as its own; unchecked: its own scale goes and
  // it follows the default again.
  void cbPerScreenChange(TObject* Sender);
  void cbSavePositionChange(TObject* Sender);
  // Removes every screen and window entry but the default scale.
  void btnResetAllClick(TObject* Sender);

 protected:
  void DesignForm() override;
  // The settings as they are now, then OnShow.
  void DoShow() override;

 private:
  // The value label beside aBar.
  fmx::TLabel* ValueLabelOf(TObject* aBar) const;
  static String PercentText(float aValue);

  String FScreenName;
  String FWindowName;
  // While LoadSettings puts the settings into the controls, their change events write nothing.
  bool FLoading = false;
};
