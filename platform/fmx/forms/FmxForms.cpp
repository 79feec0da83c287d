// TCommonCustomForm: life cycle, window handle, bounds, showing, closing and modal running.
// (The window system's entry points, input routing to overlays and painting are in
// FmxForms.Window.cpp.)
#include "platform/fmx/forms/FmxForms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysThreads.h"

namespace fmx {

namespace {

bool Loading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }

// Whole pixels for `units` at `scale`; a size past what a frame can hold counts as the most it
// can (no float-to-int overflow for absurd sizes; FitWindowBounds then brings it within the desktop).
int Pixels(float units, float scale) {
  const float p = units * scale;
  if (!(p > 0)) return 0;
  return p >= float(TBitmap::MaxSize) ? TBitmap::MaxSize : int(std::lround(p));
}

// Runs an event handler of the form's life cycle: an exception is reported, and the form lives
// on (as the platform does for OnCreate and OnDestroy).
template <class F>
void Reported(TObject* sender, F&& handler) {
  try {
    handler();
  } catch (...) {
    FormsApplication().HandleException(sender);
  }
}

}  // namespace

TCommonCustomForm* GetParentForm(const TFmxObject* object) {
  return object ? dynamic_cast<TCommonCustomForm*>(object->Root()) : nullptr;
}

TSize MaxWindowSize() {
  const TRect desktop = Screen->DesktopRect();
  return {std::clamp(desktop.Width(), 1, TBitmap::MaxSize), std::clamp(desktop.Height(), 1, TBitmap::MaxSize)};
}

TRect FitWindowBounds(const TRect& bounds) {
  constexpr std::int64_t kLast = std::numeric_limits<int>::max();
  const TSize most = MaxWindowSize();
  const std::int64_t w = std::clamp<std::int64_t>(std::int64_t(bounds.Right) - bounds.Left, 0, most.cx);
  const std::int64_t h = std::clamp<std::int64_t>(std::int64_t(bounds.Bottom) - bounds.Top, 0, most.cy);
  const int left = int(std::min<std::int64_t>(bounds.Left, kLast - w));
  const int top = int(std::min<std::int64_t>(bounds.Top, kLast - h));
  return {left, top, int(left + w), int(top + h)};
}

// --- Life cycle --------------------------------------------------------------------------------

TCommonCustomForm::TCommonCustomForm(TComponent* owner) : TRoot(owner) { Screen->AddForm(this, *this); }

TCommonCustomForm::TCommonCustomForm(TComponent* owner, TForeignWindow) : TRoot(owner), fForeign(true) {}

TCommonCustomForm::~TCommonCustomForm() {
  fSharedHint.reset();
  Screen->RemoveForm(this);
  // A form deleted without Free (its construction failed) still lets its window go; a window of
  // another toolkit is that toolkit's.
  if (fHandle && !fForeign) DestroyWinWindow(fHandle->Wnd());
  fHandle.reset();
}

void TCommonCustomForm::SetForeignHandle(std::unique_ptr<IPlatformWindow> handle) {
  if (!fForeign) throw EInvalidOperation(u"Only a form that stands for a foreign window takes its handle");
  fHandle = std::move(handle);
  const float scale = fHandle ? fHandle->Scale() : 1;
  fScale = scale > 0 ? scale : 1;
  SetSceneScale(fScale);
}

void TCommonCustomForm::AfterConstruction() {
  TRoot::AfterConstruction();
  if (fForeign) return;
  CreateHandle();
  fSharedHint.reset(THint::CreateNewInstance(fHandle.get()));
  UpdateMinimumSize();
  // The looks are built once the design and OnCreate are done (see DeferLooks).
  DeferLooks();
  try {
    LoadWithin([this] { DesignForm(); });
    DoCreate();
  } catch (...) {
    EndDeferLooks();
    throw;
  }
  EndDeferLooks();
}

void TCommonCustomForm::BeforeDestruction() {
  if (fForeign) {
    TRoot::BeforeDestruction();
    return;
  }
  DoDestroy();
  // The hint may hold the window and controls of the tree.
  fSharedHint.reset();
  // The window goes while the tree is whole: WM_DESTROY handlers may still look at it.
  DestroyHandle();
  ClosePopupsAsItGoes();
  TRoot::BeforeDestruction();
}

void TCommonCustomForm::DoCreate() {
  if (OnCreate) Reported(this, [this] { OnCreate(this); });
}

void TCommonCustomForm::DoDestroy() {
  if (OnDestroy) Reported(this, [this] { OnDestroy(this); });
}

void TCommonCustomForm::Loaded() {
  TRoot::Loaded();
  if (fNeedsRecreate) {
    fNeedsRecreate = false;
    RecreateHandle();
  }
  Realign();
}

void TCommonCustomForm::Notification(TComponent* component, TOperation operation) {
  // Components made while the form loads its design load with it, so Loaded reaches them all.
  if (operation == opInsert && component && component != this && component->Owner() == this && Loading(this) &&
      !Loading(component))
    component->BeginLoading();
  TRoot::Notification(component, operation);
}

// --- Window handle -----------------------------------------------------------------------------

TWindowParams TCommonCustomForm::WindowParams() const {
  TWindowParams p;
  p.Bounds = fBounds;
  p.Caption = fCaption;
  p.SystemFrame = fBorderStyle != TFmxFormBorderStyle::None;
  p.Resizable = fBorderStyle == TFmxFormBorderStyle::Sizeable || fBorderStyle == TFmxFormBorderStyle::SizeToolWin ||
                fBorderStyle == TFmxFormBorderStyle::None;
  p.Popup = fFormStyle == TFormStyle::Popup;
  p.StayOnTop = fFormStyle == TFormStyle::StayOnTop;
  if (TCommonCustomForm* parent = ParentForm()) p.Owner = parent->Handle();
  // A new window takes the scale of the display it opens on; a re-created one keeps its own.
  p.Scale = fFormState.Contains(TFmxFormState::Recreating) ? fScale : Screen->DisplayFromRect(fBounds).Scale;
  if (p.Scale <= 0) p.Scale = 1;
  return p;
}

void TCommonCustomForm::CreateHandle() {
  if (fHandle || fForeign) return;
  fHandle = Platform().CreatePlatformWindow(*this, WindowParams());
  const float scale = fHandle->Scale();
  fScale = scale > 0 ? scale : 1;
  SetSceneScale(fScale);
  if (fWindowState != TWindowState::wsNormal) fHandle->SetWindowState(fWindowState);
  ApplyClientSizeFromBounds();
}

void TCommonCustomForm::DestroyHandle() {
  if (!fHandle || fForeign) return;
  DestroyWinWindow(fHandle->Wnd());
  fHandle.reset();
}

void TCommonCustomForm::RecreateHandle() {
  fFormState.Include(TFmxFormState::Recreating);
  const bool wasShown = fVisible && fHandle && fHandle->Visible();
  try {
    DestroyHandle();
    CreateHandle();
    UpdateMinimumSize();
    if (wasShown && fHandle) {
      fHandle->Show();
      if (Active()) fHandle->Activate();
    }
  } catch (...) {
    fFormState.Exclude(TFmxFormState::Recreating);
    throw;
  }
  fFormState.Exclude(TFmxFormState::Recreating);
  UpdateTextInput();
  InvalidateAll();
}

void TCommonCustomForm::UpdateMinimumSize() {
  if (!fHandle) return;
  MINMAXINFO mmi{};
  SendMessageW(fHandle->Wnd(), WM_GETMINMAXINFO, 0, LPARAM(&mmi));
  if (mmi.ptMinTrackSize.x != 0 || mmi.ptMinTrackSize.y != 0)
    fHandle->SetMinimumSize({int(mmi.ptMinTrackSize.x), int(mmi.ptMinTrackSize.y)});
}

// --- Bounds ------------------------------------------------------------------------------------

void TCommonCustomForm::SetBounds(const TRect& bounds) {
  const TRect b = FitWindowBounds(bounds);
  if (b == fBounds) return;
  fBounds = b;
  if (fHandle) fHandle->SetBounds(b);
  ApplyClientSizeFromBounds();
}

void TCommonCustomForm::ApplyClientSizeFromBounds() {
  const TSizeF size{float(fBounds.Width()) / fScale, float(fBounds.Height()) / fScale};
  // Pixels hold the client size only to the nearest pixel: a size set in units stays as set
  // while the bounds still round to it.
  const TSizeF now = ClientSize();
  if (Pixels(now.cx, fScale) == fBounds.Width() && Pixels(now.cy, fScale) == fBounds.Height()) return;
  TRoot::SetClientSize(size);
  if (!Loading(this)) Resize();
}

void TCommonCustomForm::SetClientSize(float w, float h) {
  w = std::max(0.f, w);
  h = std::max(0.f, h);
  auto farSide = [](int from, int pixels) {
    return int(std::min<std::int64_t>(std::int64_t(from) + pixels, std::numeric_limits<int>::max()));
  };
  const TRect b = FitWindowBounds(
      {fBounds.Left, fBounds.Top, farSide(fBounds.Left, Pixels(w, fScale)), farSide(fBounds.Top, Pixels(h, fScale))});
  // A client larger than the desktop gets what the fitted window holds.
  if (w * fScale > float(b.Width()) + 0.5f) w = float(b.Width()) / fScale;
  if (h * fScale > float(b.Height()) + 0.5f) h = float(b.Height()) / fScale;
  const bool resized = ClientSize() != TSizeF{w, h};
  if (b != fBounds) {
    fBounds = b;
    if (fHandle) fHandle->SetBounds(b);
  }
  if (!resized) return;
  TRoot::SetClientSize({w, h});
  if (!Loading(this)) Resize();
}

void TCommonCustomForm::SetClientWidth(float w) { SetClientSize(w, ClientHeight()); }
void TCommonCustomForm::SetClientHeight(float h) { SetClientSize(ClientWidth(), h); }

TPointF TCommonCustomForm::ClientToScreen(TPointF p) const {
  return {float(fBounds.Left) + p.X * fScale, float(fBounds.Top) + p.Y * fScale};
}

TPointF TCommonCustomForm::ScreenToClient(TPointF p) const {
  return {(p.X - float(fBounds.Left)) / fScale, (p.Y - float(fBounds.Top)) / fScale};
}

void TCommonCustomForm::Resize() {
  if (OnResize) OnResize(this);
}

// --- Attributes --------------------------------------------------------------------------------

void TCommonCustomForm::SetWindowState(TWindowState state) {
  if (state == fWindowState) return;
  fWindowState = state;
  if (fHandle) fHandle->SetWindowState(state);
}

void TCommonCustomForm::SetBorderStyle(TFmxFormBorderStyle style) {
  if (style == fBorderStyle) return;
  fBorderStyle = style;
  if (!fHandle) return;
  if (Loading(this))
    fNeedsRecreate = true;
  else
    RecreateHandle();
}

void TCommonCustomForm::SetFormStyle(TFormStyle style) {
  if (style == fFormStyle) return;
  fFormStyle = style;
  if (!fHandle) return;
  if (Loading(this))
    fNeedsRecreate = true;
  else
    RecreateHandle();
}

void TCommonCustomForm::SetParentForm(TCommonCustomForm* form) {
  if (form == ParentForm()) return;
  for (TCommonCustomForm* f = form; f; f = f->ParentForm())
    if (f == this) throw EInvalidOperation(u"A form cannot stay above itself");
  fParentForm = form;
  if (!fHandle) return;
  if (Loading(this))
    fNeedsRecreate = true;
  else
    RecreateHandle();
}

void TCommonCustomForm::SetCaption(const String& caption) {
  if (caption == fCaption) return;
  fCaption = caption;
  if (fHandle) fHandle->SetCaption(caption);
}

// --- Position ----------------------------------------------------------------------------------

TRect TCommonCustomForm::CenteredBounds() const {
  auto formOf = [this](TCommonCustomForm* f) { return f && f != this && !f->FormState().Contains(TFmxFormState::WasNotShown) ? f : nullptr; };
  IFormsApplication* app = AssignedFormsApplication();
  TCommonCustomForm* mainForm = app ? formOf(app->MainForm()) : nullptr;
  TRect target = Screen->PrimaryDisplay().Bounds;
  switch (fPosition) {
    case TFormPosition::DesktopCenter:
      target = Screen->DesktopRect();
      break;
    case TFormPosition::OwnerFormCenter:
      if (TCommonCustomForm* owner = formOf(dynamic_cast<TCommonCustomForm*>(Owner()))) {
        target = owner->Bounds();
        break;
      }
      [[fallthrough]];
    case TFormPosition::MainFormCenter:
      if (mainForm) target = mainForm->Bounds();
      break;
    default:
      break;
  }
  const int w = fBounds.Width(), h = fBounds.Height();
  TRect r{target.Left + (target.Width() - w) / 2, target.Top + (target.Height() - h) / 2, 0, 0};
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
  // Kept inside the work area of its display; a form larger than it keeps its top-left corner
  // (and so its caption) inside.
  const TRect wa = Screen->DisplayFromRect(r).WorkArea;
  const int left = std::max(wa.Left, std::min(r.Left, wa.Right - w));
  const int top = std::max(wa.Top, std::min(r.Top, wa.Bottom - h));
  return {left, top, left + w, top + h};
}

void TCommonCustomForm::ApplyPosition() {
  switch (fPosition) {
    case TFormPosition::ScreenCenter:
    case TFormPosition::DesktopCenter:
    case TFormPosition::MainFormCenter:
    case TFormPosition::OwnerFormCenter:
      SetBounds(CenteredBounds());
      break;
    default:  // designed bounds; the Default kinds leave the place to the window system
      break;
  }
}

// --- Showing -----------------------------------------------------------------------------------

void TCommonCustomForm::SetVisible(bool visible) {
  if (visible == fVisible) return;
  if (!visible) {
    fVisible = false;
    HideWindow();
    DoHide();
    return;
  }
  if (fFormState.Contains(TFmxFormState::WasNotShown)) ApplyPosition();
  fFormState.Include(TFmxFormState::Showing);
  try {
    fVisible = true;
    ShowWindow();
    InvalidateAll();
    // The first show still reads WasNotShown in DoShow.
    DoShow();
  } catch (...) {
    fFormState.Exclude(TFmxFormState::Showing);
    fFormState.Exclude(TFmxFormState::WasNotShown);
    throw;
  }
  fFormState.Exclude(TFmxFormState::Showing);
  fFormState.Exclude(TFmxFormState::WasNotShown);
  if (fVisible && TakesKeyboardOnShow()) Activate();
}

void TCommonCustomForm::ShowWindow() {
  if (!fHandle) {
    CreateHandle();
    UpdateMinimumSize();
  }
  if (fHandle) fHandle->Show();
}

void TCommonCustomForm::HideWindow() {
  if (fHandle) fHandle->Hide();
}

void TCommonCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCommonCustomForm::Activate() {
  if (fDisabledByModal) {
    RaiseModalForm();
    return;
  }
  if (fVisible && fHandle) fHandle->Activate();
}

void TCommonCustomForm::BringToFront() { Activate(); }

// --- Closing -----------------------------------------------------------------------------------

bool TCommonCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCommonCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCommonCustomForm::Close() {
  if (fFormState.Contains(TFmxFormState::Modal)) {
    // The modal loop asks OnCloseQuery and OnClose when it sees the result.
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (IFormsApplication* app = AssignedFormsApplication(); app && app->MainForm() == this) {
    app->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(TWindowState::wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCommonCustomForm::Release() {
  if (fFormState.Contains(TFmxFormState::Released)) return;
  fFormState.Include(TFmxFormState::Released);
  TWeak<TCommonCustomForm> self(this);
  TThread::ForceQueue([self] {
    if (TCommonCustomForm* form = self.Get()) form->Free();
  });
}

void TCommonCustomForm::SetModalResult(TModalResult result) { TRoot::SetModalResult(result); }

// --- Modal running -----------------------------------------------------------------------------

namespace {

// The forms running modally, innermost last.
std::vector<TWeak<TCommonCustomForm>>& ModalForms() {
  static std::vector<TWeak<TCommonCustomForm>> forms;
  return forms;
}

}  // namespace

// Disables the forms visible when a modal form starts (apart from it) until Release, as the
// platform disables the other windows of the application for a modal window.
class TModalInputLock {
 public:
  explicit TModalInputLock(TCommonCustomForm* modal) : fModal(modal) {
    ModalForms().emplace_back(modal);
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCommonCustomForm* f = Screen->Forms(i);
      if (f != modal && f->Visible() && !f->fDisabledByModal) fDisabled.emplace_back(f);
    }
    for (const TWeak<TCommonCustomForm>& w : fDisabled) w.Get()->fDisabledByModal = true;
    // What a form was doing with the mouse ends now, as no release will reach it.
    try {
      for (const TWeak<TCommonCustomForm>& w : fDisabled)
        if (TCommonCustomForm* f = w.Get()) f->CancelMouse();
    } catch (...) {
      Release();
      throw;
    }
  }
  TModalInputLock(const TModalInputLock&) = delete;
  TModalInputLock& operator=(const TModalInputLock&) = delete;
  ~TModalInputLock() { Release(); }

  void Release() {
    if (fReleased) return;
    fReleased = true;
    for (const TWeak<TCommonCustomForm>& w : fDisabled)
      if (TCommonCustomForm* f = w.Get()) f->fDisabledByModal = false;
    auto& forms = ModalForms();
    TCommonCustomForm* modal = fModal;
    forms.erase(std::remove_if(forms.begin(), forms.end(),
                               [modal](const TWeak<TCommonCustomForm>& w) { return !w.Get() || w.Get() == modal; }),
                forms.end());
  }

 private:
  TCommonCustomForm* fModal;  // compared only, never followed: it may be gone at Release
  std::vector<TWeak<TCommonCustomForm>> fDisabled;
  bool fReleased = false;
};

TCommonCustomForm* TCommonCustomForm::ModalForm() {
  const auto& forms = ModalForms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (TCommonCustomForm* f = it->Get()) return f;
  return nullptr;
}

void TCommonCustomForm::RaiseModalForm() {
  if (TCommonCustomForm* modal = ModalForm(); modal && modal != this) modal->Activate();
}

TModalResult TCommonCustomForm::ShowModal() {
  if (fVisible || fFormState.Contains(TFmxFormState::Modal))
    throw EInvalidOperation(u"Cannot make a visible window modal");
  IFormsApplication& app = FormsApplication();
  TWeak<TCommonCustomForm> self(this);
  // The form that had the keyboard gets it back when this form is done: nothing else would give
  // it (a window manager may not, and without one the keyboard goes nowhere), and its focused
  // control is still focused.
  const TWeak<TCommonCustomForm> previous(Screen->ActiveForm());
  auto giveBack = [&previous] {
    if (TCommonCustomForm* f = previous.Get()) f->Activate();
  };
  TRoot::SetModalResult(mrNone);
  fFormState.Include(TFmxFormState::Modal);
  TModalInputLock lock(this);
  try {
    Show();
    for (;;) {
      if (!self.Get()) {  // freed while it ran
        lock.Release();
        giveBack();
        return mrCancel;
      }
      if (app.Terminated() && ModalResult() == mrNone) TRoot::SetModalResult(mrCancel);
      if (ModalResult() != mrNone) {
        // The close as Close does it, with the result already known.
        TCloseAction action = caNone;
        if (CloseQuery()) {
          action = caHide;
          DoClose(action);
        }
        if (action == caFree) Release();
        if (action != caNone || app.Terminated()) break;
        TRoot::SetModalResult(mrNone);
      }
      app.HandleMessage();
    }
  } catch (...) {
    if (self.Get()) fFormState.Exclude(TFmxFormState::Modal);
    throw;
  }
  fFormState.Exclude(TFmxFormState::Modal);
  // The other forms take input again before this one goes, so the window system may hand the
  // keyboard to any of them.
  lock.Release();
  Hide();
  giveBack();
  return ModalResult();
}

}  // namespace fmx
