// Message boxes: ShowMessage and MessageDlg, built as a small modal form of the layer's own
// controls (the icon of the box's type, the text and a row of buttons), sized to the text and
// centred on the active form. The box draws its own edge, so it stands out from the form under
// it even where no window manager frames it, and marks the button that Return presses (the
// focused one, else the default). A responder, when set, answers instead of showing; without
// one the headless platform answers (it records the box and answers its first button), so no
// test and no headless run blocks.
#pragma once

#include <functional>
#include <vector>

#include "platform/fmx/FmxTypes.h"

namespace fmx {

class TCanvas;

enum class TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : std::uint8_t {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn, std::uint16_t>;
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// The modal result a button ends the box with.
TModalResult ModalResultOf(TMsgDlgBtn button);
// The buttons of a set in the order the box shows them (the enumeration's order).
std::vector<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons);
// The caption of a button ("OK", "Cancel", "Yes to All").
String ButtonCaption(TMsgDlgBtn button);

struct TMessageBoxInfo {
  String Caption;  // the title: the application's title, else the type's name
  String Text;
  TMsgDlgType DlgType = TMsgDlgType::mtInformation;
  std::vector<TMsgDlgBtn> Buttons;  // in the order shown; never empty
  int HelpContext = 0;
};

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

}  // namespace fmx
