#include "platform/fmx/controls/FmxPresented.h"

#include <utility>
#include <vector>

#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

// A style tree for `name` from the root's style book, then the default styles.
TFmxObject* StyleFromBookOrDefaults(const TFmxObject& control, const String& name) {
  if (name.empty()) return nullptr;
  if (TRoot* root = control.Root())
    if (TStyleBook* book = root->StyleBook())
      if (TFmxObject* style = book->Find(name, nullptr)) return style;
  return TDefaultStyles::Find(name, nullptr);
}

using TMakerList = std::vector<std::pair<String, TPresentationProxyFactory::TMaker>>;

TMakerList& Makers() {
  static TMakerList makers;
  return makers;
}

TMakerList::iterator FindMaker(const String& name) {
  TMakerList& makers = Makers();
  for (auto it = makers.begin(); it != makers.end(); ++it)
    if (SameText(it->first, name)) return it;
  return makers.end();
}

}  // namespace

// --- TDataModel ------------------------------------------------------------------------------

bool TDataModel::CanNotify() const {
  if (!fReceiver || fNotifyDisabled > 0) return false;
  if (fOwner) {
    const TComponentState state = fOwner->ComponentState();
    if (state.Contains(csLoading) || state.Contains(csDestroying)) return false;
  }
  return true;
}

void TDataModel::SendMessage(TMessageID id) {
  std::any none;
  Send(id, none);
}

void TDataModel::Send(TMessageID id, std::any& value) {
  if (CanNotify()) fReceiver->ReceiveMessage(id, value);
}

// --- TStyledPresentation ---------------------------------------------------------------------

TStyledPresentation::TStyledPresentation(TPresentedControl* control, TDataModel* model)
    : TStyledControl(nullptr), fControl(control), fModel(model) {
  // The presentation covers the control and leaves the mouse to it; it is part of the control's
  // look, not of a form's design.
  SetAlign(TAlignLayout::Contents);
  SetHitTest(false);
  SetStored(false);
  SetLocked(true);
}

// The control unhooks the presentation from the model when it leaves (DoRemoveObject), which
// happens before any destruction of a presentation still in the control.
TStyledPresentation::~TStyledPresentation() = default;

void TStyledPresentation::ReceiveMessage(TMessageID /*id*/, std::any& /*value*/) {}

String TStyledPresentation::DefaultStyleLookupName() const {
  if (!fControl) return TStyledControl::DefaultStyleLookupName();
  return fControl->StyleLookup().empty() ? fControl->DefaultStyleLookupName() : fControl->StyleLookup();
}

std::optional<bool> TStyledPresentation::TriggerState(const String& name) const {
  return fControl ? fControl->TriggerState(name) : TStyledControl::TriggerState(name);
}

TFmxObject* TStyledPresentation::GetStyleObject() {
  if (!fControl) return TStyledControl::GetStyleObject();
  fStyledWith = fControl->StyleLookup();
  if (fStyledWith.empty())
    if (TFmxObject* style = fControl->CreatePresentationStyle()) return style;
  if (TFmxObject* style = StyleFromBookOrDefaults(*this, fStyledWith)) return style;
  return StyleFromBookOrDefaults(*this, fControl->DefaultStyleLookupName());
}

void TStyledPresentation::PrepareForPaint() {
  if (fControl && ResourceLink() && fStyledWith != fControl->StyleLookup()) NeedStyleLookup();
  TStyledControl::PrepareForPaint();
}

// --- TPresentationProxyFactory ---------------------------------------------------------------

void TPresentationProxyFactory::Register(const String& presentationName, TMaker maker) {
  auto it = FindMaker(presentationName);
  if (it != Makers().end())
    it->second = std::move(maker);
  else
    Makers().emplace_back(presentationName, std::move(maker));
}

void TPresentationProxyFactory::Unregister(const String& presentationName) {
  auto it = FindMaker(presentationName);
  if (it != Makers().end()) Makers().erase(it);
}

bool TPresentationProxyFactory::Contains(const String& presentationName) {
  return FindMaker(presentationName) != Makers().end();
}

TStyledPresentation* TPresentationProxyFactory::Create(const String& presentationName, TPresentedControl& control,
                                                      TDataModel& model) {
  auto it = FindMaker(presentationName);
  if (it == Makers().end() || !it->second) return nullptr;
  // A copy: a maker that registers or unregisters makers cannot pull itself away mid-call.
  const TMaker maker = it->second;
  return maker(control, model);
}

// --- TPresentedControl -----------------------------------------------------------------------

TPresentedControl::TPresentedControl(TComponent* owner, std::unique_ptr<TDataModel> model)
    : TStyledControl(owner), fModel(std::move(model)) {
  if (!fModel) fModel = std::make_unique<TDataModel>(this);
}

TPresentedControl::~TPresentedControl() {
  // The presentation went with the children; nothing may reach it through the model now.
  fModel->SetReceiver(nullptr);
}

void TPresentedControl::BeforeDestruction() {
  // No message may reach a presentation that is being taken down with the control.
  fModel->SetReceiver(nullptr);
  TStyledControl::BeforeDestruction();
}

void TPresentedControl::SetControlType(TControlType type) {
  if (fControlType == type) return;
  fControlType = type;
  // The next need makes the presentation of the new type.
  UnloadPresentation();
  Repaint();
}

String TPresentedControl::DefinePresentationName() const {
  String name = ClassName();
  if (!name.empty() && (name[0] == u'T' || name[0] == u't')) name.erase(0, 1);
  return name + (fControlType == TControlType::Styled ? u"-Styled" : u"-Platform");
}

bool TPresentedControl::LoadPresentation() {
  if (Presentation()) return true;
  if (fLoadingPresentation || Dying(this)) return false;
  const TValueScope<bool> loading(fLoadingPresentation, true);
  TStyledPresentation* presentation = TPresentationProxyFactory::Create(DefinePresentationName(), *this, *fModel);
  if (!presentation) return false;
  try {
    // Behind everything else the control holds, just after its own style when it has one.
    InsertObject(ResourceLink() ? ResourceLink()->Index() + 1 : 0, presentation);
  } catch (...) {
    presentation->Free();
    throw;
  }
  fPresentation = presentation;
  fModel->SetReceiver(presentation);
  std::any none;
  presentation->ReceiveMessage(PM_INIT, none);
  Realign();
  Repaint();
  return true;
}

void TPresentedControl::UnloadPresentation() {
  // The realign that removing the presentation causes must not make the next one at once.
  if (fLoadingPresentation) return;
  const TValueScope<bool> unloading(fLoadingPresentation, true);
  TStyledPresentation* presentation = fPresentation.Get();
  fPresentation.Reset();
  if (fModel->Receiver() == presentation) fModel->SetReceiver(nullptr);
  if (presentation) presentation->Free();
}

void TPresentedControl::SendPresentationMessage(TMessageID id, std::any& value) {
  if (!Presentation()) LoadPresentation();
  if (TStyledPresentation* presentation = Presentation()) presentation->ReceiveMessage(id, value);
}

void TPresentedControl::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TStyledControl::KeyDown(key, keyChar, shift);
  if (key == 0 && keyChar == 0) return;
  TPresentationKey pressed{key, keyChar, shift};
  std::any value = &pressed;
  SendPresentationMessage(PM_KEY_DOWN, value);
  key = pressed.Key;
  keyChar = pressed.KeyChar;
}

void TPresentedControl::PrepareForPaint() {
  TStyledControl::PrepareForPaint();
  LoadPresentation();
}

void TPresentedControl::DoRealign() {
  // Like a style: only when the look is due (see LookDueNow).
  if (LookDueNow()) LoadPresentation();
  TStyledControl::DoRealign();
}

void TPresentedControl::EnabledChanged() {
  TStyledControl::EnabledChanged();
  // Not worth making a presentation for: one made later reads the state itself.
  if (TStyledPresentation* presentation = Presentation(); presentation && !Dying(this)) {
    std::any enabled = AbsoluteEnabled();
    presentation->ReceiveMessage(PM_ABSOLUTE_ENABLED_CHANGED, enabled);
  }
}

void TPresentedControl::DoRemoveObject(TFmxObject* object) {
  if (object && object == fPresentation.Get()) fPresentation.Reset();
  if (object && object == fModel->Receiver()) fModel->SetReceiver(nullptr);
  TStyledControl::DoRemoveObject(object);
}

}  // namespace fmx
