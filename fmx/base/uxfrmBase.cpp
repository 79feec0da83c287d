// TxfrmBase: construction and destruction, the window and its placement, the editable state,
// the focus indicator, modal showing and the INI values of the controls. (Input, focus moves
// and hints are in uxfrmBase.Input.cpp.)
#include "fmx/base/uxfrmBase.h"

#include <cstdint>
#include <map>

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.h"
#include "base/utils/uTiLoggerDefault.h"
#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTiScreenScales.h"
#include "fmx/base/uTifmxAppearance.Win.h"
#include "fmx/base/uTifmxAppearance.h"
#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysFormat.h"
#include "platform/rtl/SysThreads.h"
#include "platform/vcl/VclControls.h"

using namespace fmx;

TxfrmBaseInspectorHooks& FormInspectorHooks() {
  static TxfrmBaseInspectorHooks hooks;
  return hooks;
}

void uxfrmBase_Finalize() { FormInspectorHooks() = {}; }

namespace {

// Runs a step the form cannot do without while it goes (the controls' INI values): an error is
// reported and the destruction goes on.
template <class F>
void Reported(TObject* aSender, F&& aStep) {
  try {
    aStep();
  } catch (...) {
    Application->HandleException(aSender);
  }
}

// Each direct child of aObject that keeps its value in an INI file loads it (aLoad) or saves it,
// through one INI object per file name among these children; then the pass goes down into the
// child.
void IniPass(TFmxObject* aObject, bool aLoad) {
  if (aObject->ChildrenCount() == 0) return;
  std::map<String, std::unique_ptr<TIniFile>> files;
  std::vector<TWeak<TFmxObject>> children(aObject->Children().begin(), aObject->Children().end());
  for (const TWeak<TFmxObject>& weak : children) {
    TFmxObject* child = weak.Get();
    if (!child) continue;
    IPtr<IqarnIni> ini;
    if (child->GetInterface(ini)) {
      const String name = ini->GetIniFileName();
      if (!name.empty()) {
        std::unique_ptr<TIniFile>& file = files[name];
        if (!file) file = OpenIniFile(name);
        if (aLoad)
          ini->LoadFromIni(file.get());
        else
          ini->SaveToIni(file.get());
      }
    }
    ini.Reset();
    if (TFmxObject* alive = weak.Get()) IniPass(alive, aLoad);
  }
}

}  // namespace

// --- Construction ------------------------------------------------------------------------------

TxfrmBase::TxfrmBase(TComponent* aOwner) : TForm(aOwner) {}

void TxfrmBase::SetUpWindowOwner(TComponent* aOwner, TComponent* aWindowOwner) {
  if (aWindowOwner)
    FWindowOwner = aWindowOwner;
  else if (aOwner)
    FWindowOwner = aOwner;
  else
    FWindowOwner = TiFMXApplicationUtils::FindTopForm();
}

void TxfrmBase::AfterConstruction() {
  FFocusIndicator.Reset();
  FPlatformWindowParentHandle = nullptr;
  FKeyDownIsEnterAsTab = false;
  FCreating = true;
  FEditable.Update([](bool& aValue) { aValue = true; });
  FModified = false;
  FFirstChildControl.Reset();
  FFirstControl.Reset();
  FOverlayLayout.Reset();
  // The design has not run yet, so the name is normally empty here.
  DefaultLogger().Info(LogMaskForm, u"Creating %s: %s", {Name(), ClassName()});
  FA11yFormControls = MakeInterfaced<TifmxAccessibleFormControls, TifmxAccessibleFormControls>();
  // Before the design, which may place the window otherwise.
  SetPosition(TFormPosition::OwnerFormCenter);
  TForm::AfterConstruction();
}

void TxfrmBase::DoCreate() {
  auto* overlay = Create<TLayout>(this);
  overlay->SetParent(OverlayParent());
  overlay->SetAlign(TAlignLayout::Contents);
  overlay->SetHitTest(false);
  overlay->SetVisible(true);
  FOverlayLayout = overlay;

  CreateFocusIndicator();
  ApplyFocusIndicatorLook();
  const TWeak<TxfrmBase> self(this);
  FAutoruns.Add(Autorun(u"Focus indicator color", [self] {
    if (TxfrmBase* form = self.Get()) form->ApplyFocusIndicatorLook();
  }));

  SetEditable(false);
  SetUpAutoloadLists();
  if (FSaveAndLoadControlsToIni) LoadControlsFromIni();

  FFocusSubscription = TMessageManager::DefaultManager().SubscribeToMessage<TFormChangingFocusControl>(
      [self](TObject* aSender, const TFormChangingFocusControl& aMessage) {
        TxfrmBase* form = self.Get();
        // Only this form's moves, before they happen.
        if (!form || aSender != form || aMessage.IsChanged) return;
        form->FocusChanging(aMessage.PreviousFocusedControl.Get(), aMessage.NewFocusedControl.Get());
      });

  RestoreBounds();
  FCreating = false;
  TForm::DoCreate();
}

void TxfrmBase::Loaded() {
  TForm::Loaded();
  const std::vector<TFmxObject*> children = Children();
  for (TFmxObject* child : children) {
    IPtr<IqarnWinControl> control;
    if (child->GetInterface(control))
      if (TqarnBase* base = control->GetiBase()) base->InitializeEditable();
  }
}

void TxfrmBase::SetUpAutoloadLists() {
  ForEachFmxDescendant(this, [](TFmxObject* aObject) {
    IPtr<IqarnPreloadList> list;
    if (aObject->GetInterface(list)) list->PreloadList();
  });
}

void TxfrmBase::RestoreBounds() {
  // Nothing saved, nonsense saved or a display that is gone: the design's size, centred on the
  // work area, so a window never opens off screen.
  const TiRestoredBounds restored = TiScreenScales::RestoreSharedBounds(Name(), Bounds());
  if (restored.Found) SetPosition(TFormPosition::Designed);
  SetBounds(restored.Bounds);
  BoundsRestored(restored.Found);
  MakeFullyVisible();
}

// --- Destruction -------------------------------------------------------------------------------

void TxfrmBase::CancelAutoruns() {
  for (const IPtr<IiAutorunToken>& token : FAutoruns) token->Cancel();
  FAutoruns.Clear();
}

void TxfrmBase::RemoveHook() {
  if (HandleAllocated()) RemoveFormHook(Handle());
}

void TxfrmBase::Unsubscribe() {
  if (FFocusSubscription == 0) return;
  TMessageManager::DefaultManager().Unsubscribe(FFocusSubscription);
  FFocusSubscription = 0;
}

void TxfrmBase::BeforeDestruction() {
  CancelAutoruns();
  RemoveHook();
  TForm::BeforeDestruction();
}

void TxfrmBase::DoDestroy() {
  TForm::DoDestroy();
  DefaultLogger().Info(LogMaskForm, u"Destroying %s: %s", {Name(), ClassName()});
  Unsubscribe();
  if (FSaveAndLoadControlsToIni) Reported(this, [this] { SaveControlsToIni(); });
  if (TRectAnimation* animation = FFocusIndicatorAnimation.Get()) animation->Free();
  if (TifmxBoundsAdapter* adapter = FFocusIndicatorBoundsAdapter.Get()) adapter->Free();
  if (TRectangle* indicator = FFocusIndicator.Get()) indicator->Free();
}

TxfrmBase::~TxfrmBase() {
  // A form whose construction failed is deleted without Free: what it set up still goes, and
  // the window must not reach this object through the hook while the layer destroys it.
  CancelAutoruns();
  Unsubscribe();
  RemoveHook();
}

// --- The window --------------------------------------------------------------------------------

void TxfrmBase::CreateHandle() {
  if (HandleAllocated()) return;
  if (TComponent* owner = FWindowOwner.Get(); owner && !ParentForm()) {
    auto* ownerForm = dynamic_cast<TCommonCustomForm*>(owner);
    // A VCL form stands in through its adapter. The layer's parent form only names the window
    // this one stays above, so the adapter stays the parent: clearing it would re-create the
    // window, and a re-created window keeps above the VCL form as well.
    if (auto* vclForm = dynamic_cast<vcl::TCustomForm*>(owner)) ownerForm = TifmxVclFormAdapter::AdapterForForm(vclForm);
    if (!ownerForm)
      throw EiDebugException(
          Format(u"%s: %s was created with CreateModal, but its window owner's class %s is not a form class",
                 {Name(), ClassName(), owner->ClassName()}));
    SetParentForm(ownerForm);
  }
  TForm::CreateHandle();
  if (Width() == 0 && Height() == 0) SetBounds(FSavedFormBounds);
  InstallFormHook(Handle(), this);
}

void TxfrmBase::DestroyHandle() {
  if (HandleAllocated()) {
    RemoveHook();
    FSavedFormBounds = Bounds();
  }
  TForm::DestroyHandle();
}

TSize TxfrmBase::GetMinimumSize() {
  return {int(Round(double(FMinimumSize.cx) * Scale())), int(Round(double(FMinimumSize.cy) * Scale()))};
}

void TxfrmBase::SetMinimumSize(TSize aValue) {
  FMinimumSize = aValue;
  // The window asks for it only when told.
  UpdateMinimumSize();
}

void TxfrmBase::DpiChanged(int aNewDpi) {
  if (FChangingDPI) return;
  FChangingDPI = true;
  try {
    if (HandleAllocated()) FormDpiChanged(Handle(), aNewDpi);
  } catch (...) {
    FChangingDPI = false;
    throw;
  }
  FChangingDPI = false;
}

void TxfrmBase::WorkAreaChanged() { MakeFullyVisible(); }

fmx::TRect TxfrmBase::FitRectInWorkArea(const fmx::TRect& aRect, const fmx::TRect& aWorkArea) {
  return ::FitRectInWorkArea(aRect, aWorkArea);
}

void TxfrmBase::MakeFullyVisible() {
  const fmx::TRect bounds = Bounds();
  const TPoint centre{int((std::int64_t(bounds.Left) + bounds.Right) / 2),
                      int((std::int64_t(bounds.Top) + bounds.Bottom) / 2)};
  SetBounds(FitRectInWorkArea(bounds, Screen->DisplayFromPoint(centre).WorkArea));
}

void TxfrmBase::DoShow() {
  const TFmxFormStates state = FormState();
  if (state.Contains(TFmxFormState::WasNotShown) && state.Contains(TFmxFormState::Showing))
    CenterOnParentWindowBounds();
  TForm::DoShow();
}

void TxfrmBase::CenterOnParentWindowBounds() {
  const IPtr<IqarnWindowBounds> parent = FParentWindowBounds.Get();
  if (!parent) return;
  if (Position() != TFormPosition::MainFormCenter && Position() != TFormPosition::OwnerFormCenter) return;
  const fmx::TRect p = parent->GetWindowBounds();
  // The layer keeps a form's size in device pixels already: no scale to apply.
  const int top = int(Round((double(p.Height()) - Height()) / 2 + p.Top));
  const int left = int(Round((double(p.Width()) - Width()) / 2 + p.Left));
  SetBounds(left, top, Width(), Height());
}

void TxfrmBase::PaintRects(TCanvas& aCanvas, const std::vector<TRectF>& aRects) {
  TiAutotracking::RunAutoruns();
  TForm::PaintRects(aCanvas, aRects);
}

void TxfrmBase::PaintBackground(TCanvas& aCanvas, const TRectF& aClip) {
  TiAutotracking::RunAutoruns();
  TForm::PaintBackground(aCanvas, aClip);
}

void TxfrmBase::Realign() {
  TForm::Realign();
  UpdateFocusIndicator();
}

void TxfrmBase::DoFocusChanged() {
  UpdateFocusIndicator();
  TForm::DoFocusChanged();
}

// --- Modal showing -----------------------------------------------------------------------------

TModalResult TxfrmBase::ShowModalFromVcl() { return ShowFormModalAboveVcl(this, WindowOwner()); }

TModalResult TxfrmBase::ShowModalFromVclOrFmx() {
  const auto isVcl = [](TComponent* c) { return dynamic_cast<vcl::TCustomForm*>(c) != nullptr; };
  return isVcl(WindowOwner()) || isVcl(Owner()) ? ShowModalFromVcl() : ShowModal();
}

void TxfrmBase::HardCloseModal() {
  if (OnCloseQuery) OnCloseQuery = [](TObject*, bool& aCanClose) { aCanClose = true; };
  SetModalResult(mrCancel);
}

// --- Editable ----------------------------------------------------------------------------------

bool TxfrmBase::GetEditable() { return FEditable; }

void TxfrmBase::SetEditable(bool aValue) {
  if (bool(FEditable) == aValue) return;
  FEditable.Update([aValue](bool& aStored) { aStored = aValue; });
  if (aValue)
    SetModified(false);
  else if (TRectangle* indicator = FFocusIndicator.Get())
    indicator->SetVisible(false);
  EditableChanged();
  if (TControl* first = FFirstControl.Get(); first && first->CanFocusNow()) first->SetFocus();
}

// --- Focus indicator ---------------------------------------------------------------------------

void TxfrmBase::CreateFocusIndicator() {
  auto* animation = Create<TRectAnimation>(this);
  auto* indicator = Create<TRectangle>(this);
  indicator->SetHitTest(false);
  indicator->Fill().SetKind(TBrushKind::None);
  indicator->SetXRadius(2.0f);
  indicator->SetYRadius(2.0f);
  // Hidden until it has a control to surround.
  indicator->SetVisible(false);
  indicator->SetParent(FOverlayLayout.Get());
  auto* adapter = Create<TifmxBoundsAdapter>(this, indicator);
  animation->SetParent(adapter);
  animation->SetPropertyName(u"Bounds");
  animation->SetAnimationType(TAnimationType::Out);
  FFocusIndicator = indicator;
  FFocusIndicatorBoundsAdapter = adapter;
  FFocusIndicatorAnimation = animation;
}

void TxfrmBase::ApplyFocusIndicatorLook() {
  TRectangle* indicator = FFocusIndicator.Get();
  if (!indicator) return;
  indicator->Stroke().SetColor(TifmxAppearance::RetroFocusIndicatorColor());
  indicator->Stroke().SetThickness(TifmxAppearance::RetroFocusIndicatorThickness());
}

void TxfrmBase::UpdateFocusIndicator() {
  TRectangle* indicator = FFocusIndicator.Get();
  if (!indicator) return;
  bool shown = false;
  try {
    shown = TryUpdateFocusIndicator();
  } catch (const Exception&) {
    // A control that cannot tell its rectangle now gets no indicator; the layout or focus move
    // that asked goes on.
    shown = false;
  }
  if (!shown)
    if (TRectangle* alive = FFocusIndicator.Get()) alive->SetVisible(false);
}

bool TxfrmBase::TryUpdateFocusIndicator() {
  if (!ShowFocusIndicator) return false;
  TControl* focused = Focused();
  TLayout* overlay = FOverlayLayout.Get();
  if (!focused || !overlay) return false;
  {
    IPtr<IqarnBase> base;
    if (TqarnInterfaces::QueryiBase(focused, base)) {
      switch (base->GetShowFocusType()) {
        case sfAlways:
        case sfParentAlways:
          break;
        case sfEditable:
        case sfParentEditable:
          if (!base->GetEditable()) return false;
          break;
        default:
          return false;
      }
    }
  }
  TRectF target;
  {
    IPtr<IifmxHighlightBounds> highlight;
    target = focused->GetInterface(highlight) ? highlight->HighlightBounds() : focused->AbsoluteRect();
  }
  if (target.IsEmpty()) return false;
  target = overlay->AbsoluteToLocal(target);
  const float grow = 2 * TifmxAppearance::RetroFocusIndicatorThickness();
  target.Inflate(grow, grow);
  // After the layout and focus work in hand; the form may be gone by then.
  const TWeak<TxfrmBase> self(this);
  TThread::ForceQueue([self, target] {
    if (TxfrmBase* form = self.Get()) form->MoveFocusIndicator(target);
  });
  return true;
}

void TxfrmBase::MoveFocusIndicator(const TRectF& aTarget) {
  TRectangle* indicator = FFocusIndicator.Get();
  TifmxBoundsAdapter* adapter = FFocusIndicatorBoundsAdapter.Get();
  TRectAnimation* animation = FFocusIndicatorAnimation.Get();
  TLayout* overlay = FOverlayLayout.Get();
  if (!indicator || !adapter || !animation || !overlay || indicator->Parent() != overlay) return;
  const int count = overlay->ChildrenCount();
  if (count < 2 || overlay->Child(count - 2) != indicator) {
    indicator->BringToFront();
    BringSharedHintToFront();
  }
  if (!indicator->Visible()) {
    animation->StopAtCurrent();
    indicator->SetBoundsRect(aTarget);
    indicator->SetVisible(true);
    return;
  }
  if (animation->Running() && animation->StopValue() == aTarget) return;
  // From where the indicator is now, without jumping to the old target first.
  animation->StopAtCurrent();
  animation->SetStartValue(adapter->Bounds().Rect());
  animation->SetStopValue(aTarget);
  if (!ClientAreaAnimationEnabled()) {
    animation->SetDuration(0);
  } else if (IsDeveloperMachine()) {
    animation->SetDuration(0.9f);
    animation->SetInterpolation(TInterpolationType::Elastic);
  } else {
    animation->SetDuration(0.2f);
    animation->SetInterpolation(TInterpolationType::Exponential);
  }
  animation->Start();
}

// --- Accessibility -----------------------------------------------------------------------------

IPtr<IifmxAccessibleControl> TxfrmBase::CreateAccessibleControl(TControl* aControl,
                                                                const IPtr<IifmxAccessibleControl>& aParent) {
  return FA11yFormControls->CreateAccessibleControl(aControl, aParent);
}

IPtr<IifmxAccessibleControl> TxfrmBase::GetAccessibleControl(TControl* aControl) {
  return FA11yFormControls->GetAccessibleControl(aControl);
}

// --- INI values of the controls ----------------------------------------------------------------

void TxfrmBase::LoadControlsFromIni() { IniPass(this, true); }

void TxfrmBase::SaveControlsToIni() { IniPass(this, false); }
