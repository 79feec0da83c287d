// The Log Inspector: a developer window that shows the default logger's ring-buffer lines live,
// searches them (plain text or a regular expression, matches highlighted), sets per tag the
// lowest level the ring keeps, saves those levels to the local configuration file, switches the
// dump of the ring after an error on and off, and copies or saves the lines. One shared window,
// freed when it closes. Main thread only.
//
// New lines are told from old ones by their number among all lines the ring was given, so a
// line repeated word for word is neither missed nor taken twice. The window keeps at most
// MaxLines lines (the oldest go first), and a search runs over the new lines only as they come,
// so memory and time stay flat over a long session.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "base/utils/uTiLogger.h"
#include "fmx/base/uTifmxAttributedLabel.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxCheckBox.h"
#include "fmx/base/uTifmxComboEdit.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "fmx/base/uTifmxVirtualScrollList.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxSplitter.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysRegEx.h"

// One line of the log list: the line's attributed text on a rectangle that fills with the
// selection colour while Selected (nothing in the window selects).
class TifmxLogRow : public fmx::TRectangle {
 public:
  explicit TifmxLogRow(TComponent* aOwner);

  TifmxAttributedLabel* Label() const { return FLabel; }
  void SetAttributedText(const IPtr<IifmxAttributedString>& aValue) { FLabel->SetAttributedText(aValue); }
  bool Selected() const { return Fill().Kind() != fmx::TBrushKind::None; }
  void SetSelected(bool aValue) { Fill().SetKind(aValue ? fmx::TBrushKind::Solid : fmx::TBrushKind::None); }

 protected:
  void MouseDown(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) override;

 private:
  TifmxAttributedLabel* FLabel;
};

// One tag of the level list: its name and a combo of the level names whose choice sets the
// lowest level the ring buffer keeps for the tag.
class TifmxLogLevelRow : public fmx::TLayout {
 public:
  explicit TifmxLogLevelRow(TComponent* aOwner);

  TifmxLabel* Label() const { return FLabel; }
  TifmxComboEdit* ComboEdit() const { return FComboEdit; }
  TiLogTagID LogTag() const { return FLogTag; }
  // Stores the tag and shows the ring buffer's level of it (empty for none).
  void SetLogTag(TiLogTagID aValue);
  void SetLogTagName(const String& aValue) { FLabel->SetText(aValue); }

 private:
  // A level name sets the tag's level at once; any other text, the empty one included, leaves
  // the level as it is.
  void LevelChanged();

  TifmxLabel* FLabel;
  TifmxComboEdit* FComboEdit;
  TiLogTagID FLogTag = 0;
  bool FShowing = false;  // the combo is being set from the logger, not by the user
};

class TifmxLogInspector : public fmx::TForm {
 public:
  // The most lines the window holds: the ring's 256 and a long history before them.
  static constexpr int MaxLines = 20000;
  // Lines are dropped in batches (a twentieth of the cap) when the cap is passed, so the drop's
  // cost spreads thin.
  static constexpr int DropBatchDivisor = 20;

  // The shared window, made on first use with the application as owner.
  static TifmxLogInspector* Shared();
  // The shared window when one exists, without making it.
  static TifmxLogInspector* SharedIfAny();

  explicit TifmxLogInspector(TComponent* aOwner);
  ~TifmxLogInspector() override;

  // --- The lines (for the window's own use and for tests) ---
  int LogCount() const { return int(FLogs.size()); }
  // MaxLines unless set (tests set a small cap).
  int LineCap() const { return FMaxLines; }
  void SetLineCap(int aValue) { FMaxLines = aValue < 1 ? 1 : aValue; }
  const String& Log(int aIndex) const { return FLogs[size_t(aIndex)]; }
  // The lines shown now: the matching ones while a search is active, else all.
  int ShownCount() const;
  const String& ShownLine(int aIndex) const;
  const std::vector<String>& Tags() const { return FTags; }
  // The search's error (a pattern that does not compile or matches too slowly), shown once in
  // the search box's info line; empty without one.
  const String& SearchError() const { return FSearchError; }

  // Every line, each followed by CR LF; just CR LF for none.
  String AllLogsText() const;
  bool HasSearch() const { return !edtSearch->Text().empty(); }

  // --- Handlers (public for the tests that drive them) ---
  void tmrLogTimer(TObject* Sender);
  void edtSearchChangeTracking(TObject* Sender);
  void btnCopyAllClick(TObject* Sender);
  void btnSaveLogClick(TObject* Sender);
  void btnSaveSettingsClick(TObject* Sender);
  void cbWriteLogOnErrorChange(TObject* Sender);

  fmx::TTimer* tmrLog = nullptr;
  fmx::TLayout* lytSettings = nullptr;
  TifmxVirtualScrollList* vslLevels = nullptr;
  TifmxCheckBox* cbWriteLogOnError = nullptr;
  fmx::TLayout* lytSettingsBtns = nullptr;
  TifmxButton* btnSaveSettings = nullptr;
  fmx::TSplitter* Splitter1 = nullptr;
  fmx::TLayout* lytLeft = nullptr;
  fmx::TLayout* lytTop = nullptr;
  TifmxLinearLayout* lytBtnsLeft = nullptr;
  TifmxButton* btnSaveLog = nullptr;
  TifmxButton* btnCopyAll = nullptr;
  TifmxVirtualScrollList* vslLogs = nullptr;
  fmx::TLayout* lytBottom = nullptr;
  TifmxEdit* edtSearch = nullptr;
  TifmxCheckBox* cbRegex = nullptr;

 protected:
  void DesignForm() override;
  // Escape that nothing in the window took (an open list, an edit's own use) closes it, as a
  // tool window's users expect.
  void AfterDialogKey(fmx::Word& key, Char& keyChar, fmx::TShiftState shift) override;
  // The tags and the ring's lines at once.
  void DoShow() override;

 private:
  fmx::TControl* vslLevelsGetRow(TObject* Sender, int aIndex, String& aRowKind);
  fmx::TControl* vslLogsGetRow(TObject* Sender, int aIndex, String& aRowKind);
  // The lines from aFirst on that match the search appended to the shown ones.
  void FilterFrom(size_t aFirst);
  // The shown rows brought to the lines now held.
  void ApplyFilter();
  // Whether a line matches; a match that runs into the engine's limits counts as none and
  // reports its error once.
  bool LineMatches(const String& aLine);
  TMatchCollection LineMatchesOf(const String& aLine);
  void SetSearchError(const String& aError);
  // The oldest lines over the cap go, with their places among the shown ones.
  void DropOldLines();
  void ShowSnackbar(const String& aMessage);
  // The width the log label paints at: the row's less the label's margins.
  float LogLabelWidth() const;

  std::vector<String> FTags;
  std::deque<String> FLogs;
  // The numbers (FFirstLineNumber-based) of the lines that match the search, oldest first.
  std::deque<std::uint64_t> FFilteredLogs;
  std::uint64_t FFirstLineNumber = 0;  // the number of FLogs' first line among all taken
  std::uint64_t FNextSequence = 0;     // the ring's number of the next line not taken yet
  bool FTookAny = false;
  int FMaxLines = MaxLines;
  TRegEx FSearch;
  String FSearchError;
  fmx::TFont FLogFont;
};

void uTifmxLogInspector_Finalize();
