/*
 * Turns mouse and keyboard input states into short texts for log lines. Shift sets are named by
 * exact comparison, while a shortcut is packed into one word and left to the platform's menu
 * service to name.
 */
#include "fmx/base/uTifmxLoggingUtils.h"

#include "platform/fmx/core/FmxPlatformServices.h"

using namespace fmx;

String MouseButtonToText(TMouseButton aButton) {
  switch (aButton) {
    case TMouseButton::mbLeft: return u"Left";
    case TMouseButton::mbRight: return u"Right";
    case TMouseButton::mbMiddle: return u"Middle";
  }
  return IntToStr(int(aButton));
}

String ShiftStateToText(TShiftState aShift) {
  const TShiftState shift = aShift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
  if (shift.Empty()) return u"";
  // These tests compare whole sets, so one extra member defeats a match: ssCtrl together with
  // ssCommand equals none of them and ends as a number.
  if (shift == TShiftState{ssShift}) return u"Shift";
  if (shift == TShiftState{ssCtrl}) return u"Ctrl";
  if (shift == TShiftState{ssAlt}) return u"Alt";
  if (shift == TShiftState{ssCommand}) return u"Cmd";
  if (shift == TShiftState{ssCtrl, ssShift}) return u"Ctrl+Shift";
  if (shift == TShiftState{ssAlt, ssShift}) return u"Alt+Shift";
  if (shift == TShiftState{ssCtrl, ssAlt}) return u"Ctrl+Alt";
  if (shift == TShiftState{ssCtrl, ssAlt, ssShift}) return u"Ctrl+Alt+Shift";
  return IntToStr(int(shift.Value()));
}

Word ShiftStateToShortCutBits(TShiftState aShift) {
  Word bits = 0;
  if (aShift.Contains(ssShift)) bits |= scShift;
  if (aShift.Contains(ssCtrl)) bits |= scCtrl;
  if (aShift.Contains(ssAlt)) bits |= scAlt;
  if (aShift.Contains(ssCommand)) bits |= scCommand;
  return bits;
}

String KeyToShortcutText(Word aKey, TShiftState aShift) {
  IPtr<IFMXMenuService> menus;
  if (!TPlatformServices::Current().SupportsPlatformService(menus)) return u"MissingIFMXMenuService";
  // Key code and modifier bits share one word: key $43 with ssCtrl becomes $43 or $4000 = $4043.
  return menus->ShortCutToText(TShortCut(aKey | ShiftStateToShortCutBits(aShift)));
}
