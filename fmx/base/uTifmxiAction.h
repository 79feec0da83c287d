// The framework's action link: a control's hint names the keys of its action, all of them, in
// the menu service's words ("Save (Ctrl+S or F2)", "Save (Ctrl+S, F2, F12)").
#pragma once

#include "platform/fmx/core/FmxControl.h"

class TifmxControlActionLink : public fmx::TControlActionLink {
 public:
  using fmx::TControlActionLink::TControlActionLink;

  // False for an action that is not a custom action, and when the action's own hint handling
  // says no. Otherwise true; with the application's HintShortCuts the hint is followed by
  // " (" + the shortcuts + ")" when the action has a main shortcut and the platform a menu
  // service. One secondary shortcut is joined by "or" unless it is the main one again; any other
  // number of them follow as ", " + each stored text.
  bool DoShowHint(String& HintStr) override;
};
