// Presented controls: the control keeps its data in a model and hands its look and editing to a
// presentation, a styled control made by a factory registered under a presentation name
// ("Edit-Styled"). The model tells the presentation of every change by numbered messages, sent
// only while it has a receiver and may notify; the control sends the presentation messages too
// (the mouse wheel, for instance).
#pragma once

#include <any>
#include <functional>
#include <memory>

#include "platform/fmx/core/FmxStyles.h"

namespace fmx {

class TPresentedControl;
class TStyledPresentation;

using TMessageID = Word;

// The platform's message numbers that presentations answer.
inline constexpr TMessageID PM_BASE = 1024;
inline constexpr TMessageID PM_INIT = 1025;          // the presentation was just attached
inline constexpr TMessageID PM_ABSOLUTE_ENABLED_CHANGED = 1036;  // std::any holds the control's AbsoluteEnabled
inline constexpr TMessageID PM_KEY_DOWN = 1040;       // std::any holds a TPresentationKey*
inline constexpr TMessageID PM_DO_ENTER = 1050;      // the presented control took the focus
inline constexpr TMessageID PM_DO_EXIT = 1051;       // the presented control lost the focus
inline constexpr TMessageID PM_MOUSE_WHEEL = 1081;   // std::any holds a TPresentationWheel*
inline constexpr TMessageID MM_BASE = 5888;
inline constexpr TMessageID MM_EDIT_READONLY_CHANGED = 5891;
inline constexpr TMessageID MM_EDIT_PROMPT_TEXT_CHANGED = 5899;
inline constexpr TMessageID MM_EDIT_TEXT_SETTINGS_CHANGED = 5906;
inline constexpr TMessageID MM_EDIT_TEXT_CHANGING = 5910;

// The payload of PM_MOUSE_WHEEL: the presentation sets Handled when it scrolled.
struct TPresentationWheel {
  TShiftState Shift;
  int WheelDelta = 0;
  bool Handled = false;
};

// The payload of PM_KEY_DOWN: the presentation clears Key and KeyChar of a key it took.
struct TPresentationKey {
  Word Key = 0;
  Char KeyChar = 0;
  TShiftState Shift;
};

enum class TControlType : std::uint8_t { Styled, Platform };

class TDataModel : public TPersistent {
 public:
  explicit TDataModel(TComponent* owner) : fOwner(owner) {}
  TComponent* Owner() const { return fOwner; }
  TPersistent* GetOwner() override { return fOwner; }

  TStyledPresentation* Receiver() const { return fReceiver; }
  void SetReceiver(TStyledPresentation* receiver) { fReceiver = receiver; }
  // A receiver is attached, notifications are not disabled, and the owner is neither loading
  // nor being destroyed.
  bool CanNotify() const;
  void DisableNotify() { ++fNotifyDisabled; }
  void EnableNotify() { --fNotifyDisabled; }

  // Synchronous; nothing happens unless CanNotify.
  void SendMessage(TMessageID id);
  template <class T>
  void SendMessage(TMessageID id, const T& value) {
    std::any a = value;
    Send(id, a);
  }
  // The receiver may write an answer into the value.
  template <class T>
  void SendMessageWithResult(TMessageID id, T& value) {
    std::any a = value;
    Send(id, a);
    if (T* v = std::any_cast<T>(&a)) value = *v;
  }

 private:
  void Send(TMessageID id, std::any& value);

  TComponent* fOwner;
  TStyledPresentation* fReceiver = nullptr;
  int fNotifyDisabled = 0;
};

// The look and the editing of a presented control; a child of it (aligned as Contents, not
// stored, locked) that styles itself with the control's style lookup.
class TStyledPresentation : public TStyledControl {
 public:
  TStyledPresentation(TPresentedControl* control, TDataModel* model);
  ~TStyledPresentation() override;

  TPresentedControl* PresentedControl() const { return fControl; }
  TDataModel* Model() const { return fModel; }
  template <class M>
  M* GetModel() const {
    return dynamic_cast<M*>(fModel);
  }

  // A message from the model or the control. The default answers nothing; a presentation
  // handles the ids it knows and passes the rest to its base.
  virtual void ReceiveMessage(TMessageID id, std::any& value);

  // The presented control's StyleLookup when set, else its default style name.
  String DefaultStyleLookupName() const override;
  // The presented control's states: the style's triggers read the control, which takes the
  // focus and the mouse, not the presentation.
  std::optional<bool> TriggerState(const String& name) const override;

 protected:
  // The control's StyleLookup, then the control's default style name (style book, then the
  // default styles).
  TFmxObject* GetStyleObject() override;
  // Restyles when the control's StyleLookup changed since the style was built.
  void PrepareForPaint() override;

 private:
  TPresentedControl* fControl;
  TDataModel* fModel;
  String fStyledWith;  // the control's StyleLookup the applied style was looked up with
};

// Makes presentations by name. Registered at unit start-up, unregistered at its end.
class TPresentationProxyFactory {
 public:
  using TMaker = std::function<TStyledPresentation*(TPresentedControl& control, TDataModel& model)>;
  // Names ignore case; registering a name again replaces its maker.
  static void Register(const String& presentationName, TMaker maker);
  static void Unregister(const String& presentationName);
  static bool Contains(const String& presentationName);
  // nullptr for an unknown name.
  static TStyledPresentation* Create(const String& presentationName, TPresentedControl& control,
                                     TDataModel& model);
};

class TPresentedControl : public TStyledControl {
 public:
  // The model is the control's; a descendant passes its own model class.
  TPresentedControl(TComponent* owner, std::unique_ptr<TDataModel> model);
  ~TPresentedControl() override;
  void BeforeDestruction() override;

  TDataModel* Model() const { return fModel.get(); }
  template <class M>
  M* GetModel() const {
    return dynamic_cast<M*>(fModel.get());
  }
  TControlType ControlType() const { return fControlType; }
  void SetControlType(TControlType type);

  // Made on first need (like a style) by the factory, under DefinePresentationName.
  TStyledPresentation* Presentation() const { return fPresentation.Get(); }
  // Loads the presentation now when it is missing; false when no factory knows the name.
  bool LoadPresentation();
  void UnloadPresentation();
  // Sends a message to the presentation (loading it first); nothing without one.
  void SendPresentationMessage(TMessageID id, std::any& value);
  // The look the styled presentation takes while the control has no StyleLookup: a fresh tree
  // the presentation then owns, or nullptr for the default style by name (the default).
  virtual TFmxObject* CreatePresentationStyle() { return nullptr; }

 protected:
  // The class name without its leading "T" plus "-Styled" or "-Platform" ("Edit-Styled").
  virtual String DefinePresentationName() const;
  // The presentation carries the look: the control itself has no style of its own.
  TFmxObject* GetStyleObject() override { return nullptr; }
  // OnKeyDown (inherited), then a key still left goes to the presentation (PM_KEY_DOWN), which
  // may take it before the control's own key handling sees it.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  void PrepareForPaint() override;
  void DoRealign() override;
  // The presentation hears of it (PM_ABSOLUTE_ENABLED_CHANGED), also when an ancestor's state
  // changed.
  void EnabledChanged() override;
  // A presentation taken away (or freed) by someone else is no longer the model's receiver.
  void DoRemoveObject(TFmxObject* object) override;

 private:
  std::unique_ptr<TDataModel> fModel;
  TControlType fControlType = TControlType::Styled;
  TWeak<TStyledPresentation> fPresentation;
  bool fLoadingPresentation = false;  // while a presentation is being made or taken away
};

}  // namespace fmx
