/*
 * Keeps an action and its client links pointing at each other. SetAction is where both sides
 * change together, and both destructors go through it, so neither is left with a pointer to the
 * other. Changes travel from the action to its links, execution from a link to its action.
 */
#include "platform/rtl/SysActions.h"

#include <algorithm>

// --- TBasicAction --------------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  // A link clears its side as it leaves; the list shrinks each time.
  while (!fClients.empty()) fClients.back()->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::Change() {
  // A client's handler may take its link away from the action.
  const std::vector<TBasicActionLink*> clients = fClients;
  // The pointer is looked up in the live list before it is used, so a link that an earlier handler
  // detached or destroyed is skipped without being touched. Links added meanwhile are not called
  // in this round.
  for (TBasicActionLink* link : clients)
    if (std::find(fClients.begin(), fClients.end(), link) != fClients.end()) link->Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) { fClients.push_back(link); }

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  fClients.erase(std::remove(fClients.begin(), fClients.end(), link), fClients.end());
}

// --- TBasicActionLink ----------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

void TBasicActionLink::SetAction(TBasicAction* action) {
  // Setting the same action again keeps the link's place in the client list, and so its turn in
  // Change.
  if (action == fAction) return;
  if (fAction) fAction->UnRegisterChanges(this);
  fAction = action;
  if (fAction) fAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* /*target*/) { return fAction && fAction->Execute(); }

// --- The component's part ------------------------------------------------------------------------

bool TComponent::ExecuteAction(TBasicAction* action) {
  // True means that the action accepted this component, not that ExecuteTarget had any effect.
  if (!action || !action->HandlesTarget(this)) return false;
  action->ExecuteTarget(this);
  return true;
}

bool TComponent::UpdateAction(TBasicAction* action) {
  if (!action || !action->HandlesTarget(this)) return false;
  action->UpdateTarget(this);
  return true;
}
