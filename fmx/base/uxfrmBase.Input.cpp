// TxfrmBase: keyboard and mouse handling, focus moves, the exception guard, the mouse enter and
// leave chain, help hints, the modified flag on focus changes and the input log.
#include <utility>

#include "base/utils/iGLOBAL.h"
#include "base/utils/uTiActivityManager.h"
#include "base/utils/uTiHashSet.h"
#include "base/utils/uTiLoggerDefault.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTiControlLoggingUtils.h"
#include "fmx/base/uTifmxFormServices.h"
#include "fmx/base/uTifmxLoggingUtils.h"
#include "fmx/base/uTqarnExtraInfo.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxDialogs.h"
#include "platform/rtl/SysString.h"

using namespace fmx;

namespace {

// Nothing but Shift and Ctrl (or neither) held.
bool AtMostShiftCtrl(fmx::TShiftState aShift) { return aShift.Exclude(ssShift).Exclude(ssCtrl).Empty(); }

// The character as it is for 33..126, else "#" and its code.
String CharText(Char aChar) {
  if (aChar >= 33 && aChar <= 126) return String(1, aChar);
  return u"#" + IntToStr(int(aChar));
}

bool LogEnabled(TiLogLevel aLevel) { return DefaultLogger().GetAnyEnabled(aLevel, LogMaskUserInput); }

}  // namespace

// --- The guard ---------------------------------------------------------------------------------

template <class F>
void TxfrmBase::Guarded(F&& aAction) {
  String message;
  try {
    aAction();
    return;
  } catch (const Exception& e) {
    message = e.Message();
  }
  // Shown outside the handler: the box runs a loop of its own.
  const TWeak<TxfrmBase> self(this);
  ShowMessage(message);
  if (TxfrmBase* form = self.Get()) form->BringToFront();
}

// --- Keys --------------------------------------------------------------------------------------

void TxfrmBase::LogKey(const char16_t* aEvent, Word Key, Char KeyChar, fmx::TShiftState Shift) {
  const bool keyDown = String(aEvent) == u"KeyDown";
  if (keyDown && KeyChar == 0 && Key != vk::Back && LogEnabled(TiLogLevel::Info)) {
    DefaultLogger().Info(LogMaskUserInput, u"%s.KeyDown(%s)", {Name(), KeyToShortcutText(Key, Shift)});
    return;
  }
  if (!LogEnabled(TiLogLevel::Debug)) return;
  if (KeyChar != 0)
    DefaultLogger().Debug(LogMaskUserInput, u"%s.%s(%s, [%s])",
                          {ObjectLogName(this), aEvent, CharText(KeyChar), ShiftStateToText(Shift)});
  else
    DefaultLogger().Debug(LogMaskUserInput, u"%s.%s(%s)", {ObjectLogName(this), aEvent, KeyToShortcutText(Key, Shift)});
}

void TxfrmBase::KeyDown(Word& Key, Char& KeyChar, fmx::TShiftState Shift) {
  NoteUserActivity();
  LogKey(u"KeyDown", Key, KeyChar, Shift);
  if (Key == vk::Return && AtMostShiftCtrl(Shift)) {
    TControl* focused = Focused();
    IPtr<IqarnBase> base;
    if (focused && TqarnInterfaces::QueryiBase(focused, base) && base->GetTabOnEnter()) {
      IPtr<IqarnWillTabOnEnter> willTab;
      if (focused->GetInterface(willTab)) willTab->WillTabOnEnter(::TShiftState(Shift));
      // Goes on as Tab with the same shift state: Shift+Enter moves backwards.
      Key = vk::Tab;
      FKeyDownIsEnterAsTab = true;
    }
  }
  if (Shift.Empty() && (Key == vk::Prior || Key == vk::Next)) {
    // Leaving a field runs its exit handling, which may fail as it does for Tab.
    const bool forward = Key == vk::Next;
    Guarded([this, forward] { FocusNextBigTab(forward); });
    return;
  }
  if (Shift == fmx::TShiftState{ssCtrl} && Key == vk::Tilde && IsDeveloperMachine()) {
    if (FormInspectorHooks().InspectForm) FormInspectorHooks().InspectForm(this);
    return;
  }
  Guarded([&] { TForm::KeyDown(Key, KeyChar, Shift); });
}

void TxfrmBase::KeyUp(Word& Key, Char& KeyChar, fmx::TShiftState Shift) {
  LogKey(u"KeyUp", Key, KeyChar, Shift);
  if (Key == vk::Return && AtMostShiftCtrl(Shift) && FKeyDownIsEnterAsTab) {
    Key = vk::Tab;
    FKeyDownIsEnterAsTab = false;
  }
  TForm::KeyUp(Key, KeyChar, Shift);
}

// --- Focus moves -------------------------------------------------------------------------------

void TxfrmBase::FocusNextTab(bool aMoveForward) {
  // The layer's tab order runs through nested containers and wraps around at the form, so no
  // climbing out of inner tab lists is needed here.
  if (TControl* next = FindNextTabStop(Focused(), aMoveForward); next && next->CanFocusNow()) next->SetFocus();
}

void TxfrmBase::FocusNextBigTab(bool aMoveForward) {
  // Identities only: a control is never reached through this set.
  TiHashSet<const TObject*> visited;
  FocusNextTab(aMoveForward);
  while (TControl* focused = Focused()) {
    if (visited.Contains(focused)) break;
    IPtr<IqarnBase> base;
    if (TqarnInterfaces::QueryiBase(focused, base) && base->GetBigTabStop()) break;
    base.Reset();
    visited.Add(focused);
    FocusNextTab(aMoveForward);
  }
}

void TxfrmBase::FocusChanging(TControl* aPrevious, TControl* aNew) {
  if (LogEnabled(TiLogLevel::Info)) {
    auto rootName = [](TControl* c) { return ObjectLogName(c ? ControlRootObject(c) : nullptr); };
    DefaultLogger().Info(LogMaskUserInput, u"Focus: %s.%s -> %s.%s",
                         {rootName(aPrevious), ObjectLogName(aPrevious), rootName(aNew), ObjectLogName(aNew)});
  }
  if (!aPrevious || !GetEditable()) return;
  IPtr<IqarnValue> value;
  IPtr<IqarnBase> base;
  if (!aPrevious->GetInterface(value) || !TqarnInterfaces::QueryiBase(aPrevious, base)) return;
  if (value->GetiValue() == base->GetOldValue()) return;
  if (!FModified) SetModified(true);
  IPtr<IqarnIni> ini;
  if (aPrevious->GetInterface(ini))
    if (TqarnExtraInfo* extraInfo = ini->GetExtraInfo()) extraInfo->iExtraInfoChange();
}

// --- Mouse -------------------------------------------------------------------------------------

void TxfrmBase::MouseDown(TMouseButton Button, fmx::TShiftState Shift, float X, float Y) {
  NoteUserActivity();
  if (LogEnabled(TiLogLevel::Debug))
    DefaultLogger().Debug(LogMaskUserInput, u"%s.MouseDown(%s, [%s], %.0f, %.0f)",
                          {ObjectLogName(this), MouseButtonToText(Button), ShiftStateToText(Shift), double(X), double(Y)});
  const bool logInfo = LogEnabled(TiLogLevel::Info);
  if (logInfo || FInspectorSelecting) {
    TControl* control = BaseFormControlAtPoint(this, ClientToScreen(TPointF(X, Y)));
    if (logInfo && control) {
      const TPointF local = control->AbsoluteToLocal(TPointF(X, Y));
      DefaultLogger().Info(LogMaskUserInput, u"%s.%s.MouseDown(%s, [%s], %.0f, %.0f)",
                           {ObjectLogName(this), ObjectLogName(control), MouseButtonToText(Button),
                            ShiftStateToText(Shift), double(local.X), double(local.Y)});
    }
    if (FInspectorSelecting && control) {
      if (FormInspectorHooks().SelectObject) FormInspectorHooks().SelectObject(control);
      FInspectorSelecting = false;
      return;
    }
  }
  Guarded([&] {
    if (!FormServicesMouseDown(this, Button, Shift, X, Y)) TForm::MouseDown(Button, Shift, X, Y);
  });
}

void TxfrmBase::MouseUp(TMouseButton Button, fmx::TShiftState Shift, float X, float Y, bool DoClick) {
  if (LogEnabled(TiLogLevel::Debug))
    DefaultLogger().Debug(LogMaskUserInput, u"%s.MouseUp(%s, [%s], %.0f, %.0f)",
                          {ObjectLogName(this), MouseButtonToText(Button), ShiftStateToText(Shift), double(X), double(Y)});
  if (DoClick && FormServicesMouseUp(this, Button, Shift, X, Y)) return;
  TForm::MouseUp(Button, Shift, X, Y, DoClick);
}

void TxfrmBase::MouseMove(fmx::TShiftState Shift, float X, float Y) {
  NoteUserActivity();
  // Made or dropped as the hint settings say, before the layer gives it the hovered control.
  SharedHint();
  TForm::MouseMove(Shift, X, Y);
  UpdateMouseEnterStack(Shift, X, Y);
  ShowHelpHintAt(ClientToScreen(TPointF(X, Y)));
}

void TxfrmBase::UpdateMouseEnterStack(fmx::TShiftState /*Shift*/, float X, float Y) {
  FMouseEnterStackNew.Clear();
  for (TControl* c = ObjectAtPoint(ClientToScreen(TPointF(X, Y))); c; c = c->ParentControl())
    FMouseEnterStackNew.Add(TWeak<TControl>(c));
  FMouseEnterStackNew.Reverse();

  int common = 0;
  while (common < FMouseEnterStack.Count() && common < FMouseEnterStackNew.Count()) {
    TControl* was = FMouseEnterStack.Items(common).Get();
    if (!was || was != FMouseEnterStackNew.Items(common).Get()) break;
    ++common;
  }
  auto notify = [](const TWeak<TControl>& aWeak, bool aEnter) {
    TControl* control = aWeak.Get();
    if (!control || !control->HitTest()) return;
    IPtr<IiMouseEnterBounds> bounds;
    if (!control->GetInterface(bounds)) return;
    if (aEnter)
      bounds->MouseEnteredBounds();
    else
      bounds->MouseLeftBounds();
  };
  // The new chain is the current one before anyone is told; the old one waits in the scratch
  // list. Counts are read anew at each step, as a handler may move the mouse chain on.
  FMouseEnterStack.Swap(FMouseEnterStackNew);
  for (int i = common; i < FMouseEnterStackNew.Count(); ++i) notify(FMouseEnterStackNew.Items(i), false);
  for (int i = common; i < FMouseEnterStack.Count(); ++i) notify(FMouseEnterStack.Items(i), true);
  FMouseEnterStackNew.Clear();
}

// --- Hints -------------------------------------------------------------------------------------

TifmxHint* TxfrmBase::InstalledSharedHint() const { return dynamic_cast<TifmxHint*>(TForm::SharedHint()); }

TifmxHint* TxfrmBase::SharedHint() {
  TifmxHint* installed = InstalledSharedHint();
  if (!TifmxHintSettings::Shared().EnableHints) {
    if (installed) SetSharedHint(nullptr);
    return nullptr;
  }
  if (installed) return installed;
  // No bubble without the overlay layer: before it is made, or once the form's children went.
  TLayout* overlay = FOverlayLayout.Get();
  if (!overlay || ComponentState().Contains(csDestroying)) return nullptr;
  TifmxHint* hint = TifmxHint::CreateForForm(this, overlay);
  // In place of the layer's own hint, which goes.
  SetSharedHint(hint);
  return hint;
}

void TxfrmBase::ShowHelpHintAt(TPointF aScreenPoint) {
  if (!TifmxHintSettings::Shared().EnableHelp) return;
  TControl* under = ObjectAtPoint(aScreenPoint);
  const bool noOwnHint = under && !under->HasHint();
  if (!FInspectorSelecting && !noOwnHint) return;
  TControl* found = BaseFormControlAtPoint(this, aScreenPoint);
  if (FInspectorSelecting && FormInspectorHooks().HoverObject) FormInspectorHooks().HoverObject(found);
  if (found && noOwnHint) ShowHelpHint(found);
}

void TxfrmBase::ShowHelpHint(TControl* aControl) {
  // No application yet means its defaults: hints shown.
  const bool showHint = !Application.Assigned() || Application().ShowHint();
  if (!THint::ContainsRegisteredHintClasses() || !showHint || !TifmxHint::ShouldShowHelpHint(aControl)) return;
  if (LastHinted() == aControl) return;
  // Held weakly by the layer: a freed control is no longer the last hinted one.
  SetLastHinted(aControl);
  TifmxHint* hint = InstalledSharedHint();
  if (!hint) return;
  hint->SetHovered(aControl);
  hint->SetEnabled(true);
  if (Application.Assigned()) Application().SetHint(aControl->GetHintString());
}

void TxfrmBase::BringSharedHintToFront() {
  if (TifmxHint* hint = InstalledSharedHint()) hint->BringToFront();
}
