/*
 * Gives an action its caption, hint, shortcuts and states, and holds the query that says whether
 * hints name shortcuts. Each setter stores the new value before it calls Change(), so a client
 * that reads the action when told of the change sees the new state.
 */
#include "platform/fmx/core/FmxActions.h"

namespace fmx {

namespace {

THintShortCutsQuery gHintShortCutsQuery = nullptr;

}  // namespace

void SetHintShortCutsQuery(THintShortCutsQuery query) { gHintShortCutsQuery = query; }

bool HintShortCutsOn() { return gHintShortCutsQuery && gHintShortCutsQuery(); }

// --- TCustomAction -----------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* owner) : TBasicAction(owner) {
  // The list is handed out by reference and edited directly, so no setter sees those edits; its
  // own change event passes them on.
  fSecondaryShortCuts.OnChange = [this](TObject*) { Change(); };
}

void TCustomAction::SetText(const String& text) {
  if (text == fText) return;
  fText = text;
  Change();
}

void TCustomAction::SetHint(const String& hint) {
  if (hint == fHint) return;
  fHint = hint;
  Change();
}

void TCustomAction::SetEnabled(bool enabled) {
  if (enabled == fEnabled) return;
  fEnabled = enabled;
  Change();
}

void TCustomAction::SetVisible(bool visible) {
  if (visible == fVisible) return;
  fVisible = visible;
  Change();
}

void TCustomAction::SetShortCut(TShortCut shortCut) {
  if (shortCut == fShortCut) return;
  fShortCut = shortCut;
  Change();
}

bool TCustomAction::Execute() { return fEnabled && TBasicAction::Execute(); }

bool TCustomAction::DoHint(String& hintStr) {
  bool canShow = true;
  if (OnHint) OnHint(hintStr, canShow);
  return canShow;
}

}  // namespace fmx
