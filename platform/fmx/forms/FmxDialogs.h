// Message boxes and the save dialog (further down). The boxes: ShowMessage and MessageDlg, built
// as a small modal form of the layer's own controls (the icon of the box's type, the text and a
// row of buttons), sized to the text and centred on the active form. The box draws its own edge,
// so it stands out from the form under it even where no window manager frames it, and marks the
// button that Return presses (the focused one, else the default). A responder, when set, answers
// instead of showing; without one the headless platform answers (it records the box and answers
// its first button), so no test and no headless run blocks.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/fmx/core/FmxDialogInfo.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

class TCanvas;

using TMsgDlgButtons = TSet<TMsgDlgBtn, std::uint16_t>;
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The buttons of a set in the order the box shows them (the enumeration's order).
std::vector<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons);
// The caption of a button ("OK", "Cancel", "Yes to All").
String ButtonCaption(TMsgDlgBtn button);

using TMessageBoxResponder = std::function<TModalResult(const TMessageBoxInfo& box)>;
// Replaces the responder (an empty one removes it) and returns the previous one.
TMessageBoxResponder SetMessageBoxResponder(TMessageBoxResponder responder);

// A box with the text and an OK button.
void ShowMessage(const String& msg);
// A box with a caption of its own (the foundation's OsShowMessage comes here).
void ShowMessageCaption(const String& caption, const String& msg);
// A box of the type with the buttons (mbOK when none); returns the result of the button pressed,
// mrCancel when the box was closed without one (Escape, the window's close).
TModalResult MessageDlg(const String& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx = 0);
// The box itself, answered by the responder, the headless platform, or the modal form.
TModalResult ShowMessageBox(const TMessageBoxInfo& box);

// The box's icon of a type drawn into `r` (square; drawn from vector outlines at any size):
// information and confirmation are a blue disc with "i" and "?", a warning an amber triangle
// with "!", an error a red disc with a cross. mtCustom has none (nothing is drawn); so does
// ShowMessage's box.
void PaintMessageBoxIcon(TCanvas& canvas, const TRectF& r, TMsgDlgType type, float opacity = 1);
bool HasMessageBoxIcon(TMsgDlgType type);

// --- The save dialog -------------------------------------------------------------------------------
// TSaveDialog asks for the name of a file to write. Like the boxes, a responder answers it when
// set; without one the headless platform records it and answers "cancelled"; otherwise the
// layer's own small modal form asks (a folder field, a file-name field, Save and Cancel). Whoever
// answers, the chosen name is checked the same way before Execute accepts it: the default
// extension is added to a name without one, a relative name is taken from the folder, the folder
// must exist, and with ofOverwritePrompt an existing file is replaced only after a Yes to
// MessageDlg (mtConfirmation, mbYesNo). Each refusal is told by a message box; the form then
// stays open at the field to correct, while a responder's answer that is refused (a No
// included) ends Execute with false, as a cancel does: asking the responder again could loop.

// Ordinals as the platform declares them. The dialog here acts on ofOverwritePrompt alone; the
// folder must always exist.
enum TOpenOption : std::uint8_t {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption, std::uint32_t>;

// The pairs of a filter text "Log files (*.log)|*.LOG|All files (*.*)|*.*"; a description left
// without a mask is dropped.
std::vector<TDialogFilter> ParseDialogFilter(const String& filter);

// A path (relative ones are taken from the dialog's folder), or nullopt for "cancelled".
using TSaveDialogResponder = std::function<std::optional<String>(const TSaveDialogInfo& dialog)>;
// Replaces the responder (an empty one removes it) and returns the previous one.
TSaveDialogResponder SetSaveDialogResponder(TSaveDialogResponder responder);

class TSaveDialog : public TComponent {
 public:
  static constexpr const char16_t* DefaultTitle = u"Save As";
  // Saving over an existing file asks first.
  static constexpr TOpenOptions DefaultOptions{ofHideReadOnly, ofOverwritePrompt, ofEnableSizing};

  explicit TSaveDialog(TComponent* owner) : TComponent(owner) {}

  // "log", without the dot (a leading one is ignored).
  const String& DefaultExt() const { return fDefaultExt; }
  void SetDefaultExt(const String& ext) { fDefaultExt = ext; }
  const String& Filter() const { return fFilter; }
  void SetFilter(const String& filter) { fFilter = filter; }
  int FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int index) { fFilterIndex = index; }
  // Before Execute the name suggested (with or without a folder); after a choice its full path.
  const String& FileName() const { return fFileName; }
  void SetFileName(const String& fileName) { fFileName = fileName; }
  const String& InitialDir() const { return fInitialDir; }
  void SetInitialDir(const String& dir) { fInitialDir = dir; }
  // An empty title shows DefaultTitle.
  const String& Title() const { return fTitle; }
  void SetTitle(const String& title) { fTitle = title; }
  TOpenOptions Options() const { return fOptions; }
  void SetOptions(TOpenOptions options) { fOptions = options; }

  // Asks; true with FileName set to the accepted path, false (FileName unchanged) otherwise.
  bool Execute();
  // What Execute shows (and a responder is given).
  TSaveDialogInfo Info() const;

 private:
  String fDefaultExt, fFilter, fFileName, fInitialDir;
  String fTitle = DefaultTitle;
  int fFilterIndex = 1;
  TOpenOptions fOptions = DefaultOptions;
};

}  // namespace fmx
