// Actions after the platform's System.Classes: a command that several clients share. TBasicAction
// runs OnExecute (Execute) and lets OnUpdate refresh its state (Update); it can also run on a
// target that a component offers it (ExecuteAction, UpdateAction), when it takes that target
// (HandlesTarget). TBasicActionLink is a client's side: registered with its action while it has
// one, told when the action changes. Whichever goes first, the action or the link, leaves the
// other's list. Main thread only.
#pragma once

#include <vector>

#include "platform/rtl/SysObjects.h"

class TBasicActionLink;

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
  // Its clients lose the action.
  ~TBasicAction() override;

  // Raises OnExecute; false when there is none.
  virtual bool Execute();
  // Raises OnUpdate; false when there is none.
  virtual bool Update();
  // Whether the action runs on `target`; no target suits the plain action.
  virtual bool HandlesTarget(TObject* target) {
    (void)target;
    return false;
  }
  // Run and update on a target the action takes; nothing for the plain action.
  virtual void ExecuteTarget(TObject* target) { (void)target; }
  virtual void UpdateTarget(TObject* target) { (void)target; }
  // Tells every client link that a property changed.
  void Change();
  int ClientCount() const { return int(fClients.size()); }

  TNotifyEvent OnExecute, OnUpdate;

 private:
  friend class TBasicActionLink;
  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);

  std::vector<TBasicActionLink*> fClients;
};

class TBasicActionLink : public TObject {
 public:
  TBasicActionLink() = default;
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;
  // Leaves the action's clients.
  ~TBasicActionLink() override;

  TBasicAction* Action() const { return fAction; }
  void SetAction(TBasicAction* action);
  // Runs the action; false without one or when it did not run.
  virtual bool Execute(TComponent* target = nullptr);

 protected:
  friend class TBasicAction;
  // The action's properties changed.
  virtual void Change() {}

 private:
  TBasicAction* fAction = nullptr;
};
