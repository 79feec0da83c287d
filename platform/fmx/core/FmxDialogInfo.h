// What a message box and a save dialog show, as whoever answers them sees it: a responder, the
// headless platform that records and answers them, or the dialogs' own modal forms
// (FmxDialogs.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/draw/FmxTypes.h"

namespace fmx {

enum class TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : std::uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// The modal result a button ends the box with.
TModalResult ModalResultOf(TMsgDlgBtn button);

struct TMessageBoxInfo {
  String Caption;  // the title: the application's title, else the type's name
  String Text;
  TMsgDlgType DlgType = TMsgDlgType::mtInformation;
  std::vector<TMsgDlgBtn> Buttons;  // in the order shown; never empty
  int HelpContext = 0;
};

// One description|mask pair of a dialog filter ("Log files (*.log)", "*.LOG").
struct TDialogFilter {
  String Description;
  String Mask;
  bool operator==(const TDialogFilter&) const = default;
};

// What the dialog shows, as a responder sees it.
struct TSaveDialogInfo {
  String Title;
  String Folder;    // absolute: FileName's folder when it names one, else InitialDir, else the current one
  String FileName;  // the name suggested, without its folder
  std::vector<TDialogFilter> Filters;
  int FilterIndex = 1;  // 1-based, as the platform counts
  String DefaultExt;    // without the dot
};

}  // namespace fmx
