/*
 * Lets the action fill in the hint first and then appends its shortcuts as text when the
 * application asks for them.
 */
#include "fmx/base/uTifmxiAction.h"

#include "base/utils/bUtils.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/rtl/SysFormat.h"

namespace {

// " (Ctrl+S or F2)" and the like; empty without a main shortcut or a menu service.
String ShortCutsText(const fmx::TCustomAction& aAction) {
  const IPtr<fmx::IFMXMenuService> menu =
      fmx::TPlatformServices::Current().GetPlatformService<fmx::IFMXMenuService>();
  if (aAction.ShortCut() == fmx::scNone || !menu) return {};
  String text = menu->ShortCutToText(aAction.ShortCut());
  const TStringList& secondary = aAction.SecondaryShortCuts();
  if (secondary.Count() == 1) {
    // Compared as key codes, not as text, so a different spelling of the main shortcut is not
    // shown twice.
    if (menu->TextToShortCut(secondary[0]) != aAction.ShortCut())
      text = Format(TranslateText(u"%s or %s"), {text, secondary[0]});
  } else {
    // With no secondary shortcut the loop adds nothing, and Ctrl+S alone gives " (Ctrl+S)".
    for (int i = 0; i < secondary.Count(); ++i) text += u", " + secondary[i];
  }
  return u" (" + text + u")";
}

}  // namespace

bool TifmxControlActionLink::DoShowHint(String& HintStr) {
  auto* action = dynamic_cast<fmx::TCustomAction*>(Action());
  if (!action || !action->DoHint(HintStr)) return false;
  if (fmx::Application->HintShortCuts()) HintStr += ShortCutsText(*action);
  return true;
}
