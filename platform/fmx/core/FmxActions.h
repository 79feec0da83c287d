// Actions after the platform's System.Actions and FMX.ActnList: a command that several controls
// share (TBasicAction runs OnExecute; TCustomAction adds a caption, a hint, shortcuts and the
// enabled and visible states). A control follows its action through the link it holds
// (TControlActionLink, with the control in FmxControl.h; TControl::SetAction); the action keeps
// the links of its clients and tells each of them when it changes, and the link hands the change
// to its control. Whichever goes first, the action or the control, leaves the other's list.
#pragma once

#include <functional>

#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/rtl/SysActions.h"
#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysStringList.h"

namespace fmx {

// The action and its client link are the runtime's; the UI layer's actions add captions, hints,
// shortcuts and states, and its controls follow them through TControlActionLink.
using TBasicAction = ::TBasicAction;
using TActionLink = ::TBasicActionLink;

// The handler may change the hint and clear canShow to keep it from showing.
using THintEvent = std::function<void(String& hint, bool& canShow)>;

// Whether a control's hint from a custom action names the action's main shortcut: the
// application's HintShortCuts. The application lives above the controls, so it installs the
// query that answers; without one the answer is false, as a new application's is.
using THintShortCutsQuery = bool (*)();
void SetHintShortCutsQuery(THintShortCutsQuery query);
bool HintShortCutsOn();

class TCustomAction : public TBasicAction {
 public:
  explicit TCustomAction(TComponent* owner);

  // Each setter is silent on an equal value and tells the clients of a change.
  // The caption (FMX names it Text) that text controls show.
  const String& Text() const { return fText; }
  void SetText(const String& text);
  const String& Caption() const { return fText; }
  void SetCaption(const String& caption) { SetText(caption); }
  const String& Hint() const { return fHint; }
  void SetHint(const String& hint);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  // The key that runs the action; scNone for none.
  TShortCut ShortCut() const { return fShortCut; }
  void SetShortCut(TShortCut shortCut);
  // Further keys that run the action, as the texts the menu service reads ("F2", "Ctrl+F12").
  TStringList& SecondaryShortCuts() { return fSecondaryShortCuts; }
  const TStringList& SecondaryShortCuts() const { return fSecondaryShortCuts; }

  // Runs OnExecute while the action is enabled; false otherwise.
  bool Execute() override;
  // Whether the hint is to be shown: OnHint decides (it may change the hint); true without one.
  virtual bool DoHint(String& hintStr);

  THintEvent OnHint;

 private:
  String fText, fHint;
  bool fEnabled = true;
  bool fVisible = true;
  TShortCut fShortCut = scNone;
  TStringList fSecondaryShortCuts;
};

class TAction : public TCustomAction {
 public:
  explicit TAction(TComponent* owner) : TCustomAction(owner) {}
};

}  // namespace fmx
