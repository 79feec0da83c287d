/*
 * Translates a message box button into the modal result of the same name, one fixed case per
 * button.
 */
#include "platform/fmx/core/FmxDialogInfo.h"

namespace fmx {

TModalResult ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
  }
  // Reached only by a value outside the enumerators, such as 12 (mbClose is 11).
  return mrNone;
}

}  // namespace fmx
