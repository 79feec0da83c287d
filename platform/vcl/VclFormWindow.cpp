#include "platform/vcl/VclFormWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysThreads.h"

namespace vcl {

namespace {

// Every VCL window that exists, for finding one by its handle.
std::vector<TVclFormWindow*>& FwWindows() {
  static std::vector<TVclFormWindow*> windows;
  return windows;
}

fmx::TRect FwFmxRect(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

TRect FwIntersect(const TRect& a, const TRect& b) {
  return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom));
}

TRect FwUnion(const TRect& a, const TRect& b) {
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

bool FwEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// The device contexts on a window that goes paint nowhere from then on (below).
void FwForgetDeviceContexts(const TVclFormWindow* window);

// More rectangles than this are painted as the one that holds them all.
constexpr std::size_t kFwMaxUpdateRects = 16;

// A canvas on a context of the frame.
class TFwFrameCanvas : public TCanvas {
 public:
  TFwFrameCanvas(cairo_t* target, TPoint origin) : TCanvas(target, origin) {}
  void Forget() { SetTarget(nullptr, {}); }
};

// Owns a cairo context until it goes.
class TFwContext {
 public:
  explicit TFwContext(cairo_t* cr) : fCairo(cr) {}
  ~TFwContext() {
    if (fCairo) cairo_destroy(fCairo);
  }
  TFwContext(const TFwContext&) = delete;
  TFwContext& operator=(const TFwContext&) = delete;
  cairo_t* Get() const { return fCairo; }

 private:
  cairo_t* fCairo;
};

}  // namespace

// --- TVclFormWindow ----------------------------------------------------------------------------

TVclFormWindow::TVclFormWindow(TWinControl& control)
    : fControl(control), fPopup(!dynamic_cast<TCustomForm*>(&control)) {
  const TCreateParams& p = control.WindowParams();
  fmx::TWindowParams params;
  params.Bounds = FwFmxRect(control.BoundsRect());
  params.Caption = p.Caption;
  params.Popup = fPopup;
  params.SystemFrame = !fPopup && (p.Style & (WS_CAPTION | WS_THICKFRAME)) != 0;
  params.Resizable = !fPopup && (p.Style & WS_THICKFRAME) != 0;
  params.StayOnTop = (p.ExStyle & DWORD(WS_EX_TOPMOST)) != 0;
  params.Scale = 1;
  // A popup window stays above the window of the form it lies on.
  if (fPopup)
    if (TCustomForm* form = GetParentForm(&control); form && form->FormWindow())
      params.Owner = &form->FormWindow()->Window();
  fWindow = fmx::Platform().CreatePlatformWindow(*this, params);
  FwWindows().push_back(this);
}

TVclFormWindow::~TVclFormWindow() {
  std::erase(FwWindows(), this);
  TThread::RemoveQueuedEvents(this);
  FwForgetDeviceContexts(this);
  // The record goes first (WM_DESTROY through its chain), then the window, as a form's does.
  fmx::DestroyWinWindow(fWindow->Wnd());
  fWindow.reset();
}

TVclFormWindow* TVclFormWindow::Find(HWND wnd) {
  if (!wnd) return nullptr;
  for (TVclFormWindow* w : FwWindows())
    if (w->Wnd() == wnd) return w;
  return nullptr;
}

TCustomForm* TVclFormWindow::Form() const { return fPopup ? nullptr : static_cast<TCustomForm*>(&fControl); }

void TVclFormWindow::Show() {
  fWindow->Show();
  InvalidateAll();
}

void TVclFormWindow::Hide() { fWindow->Hide(); }

void TVclFormWindow::Activate() { fWindow->Activate(); }

void TVclFormWindow::SetBounds(const TRect& screen) {
  const fmx::TRect b = fmx::FitWindowBounds(FwFmxRect(screen));
  if (fWindow->Bounds() != b) fWindow->SetBounds(b);
}

// --- Painting ----------------------------------------------------------------------------------

void TVclFormWindow::Invalidate(const TRect& r) {
  if (!Showing()) return;
  const TRect cut = FwIntersect(r, Rect(0, 0, fControl.Width(), fControl.Height()));
  if (FwEmpty(cut)) return;
  // What is due already is not asked again.
  if (std::none_of(fUpdateRects.begin(), fUpdateRects.end(), [&](const TRect& u) { return FwUnion(u, cut) == u; })) {
    std::erase_if(fUpdateRects, [&](const TRect& u) { return FwUnion(u, cut) == cut; });
    fUpdateRects.push_back(cut);
  }
  if (fUpdateRects.size() > kFwMaxUpdateRects) {
    TRect all = fUpdateRects.front();
    for (const TRect& u : fUpdateRects) all = FwUnion(all, u);
    fUpdateRects.assign(1, all);
  }
  QueuePaint();
}

void TVclFormWindow::QueuePaint() {
  if (fPaintQueued) return;
  fPaintQueued = true;
  TThread::ForceQueue(this, [this] {
    fPaintQueued = false;
    fmx::DispatchGuarded([this] { PaintNow(); });
  });
}

fmx::TBitmap& TVclFormWindow::Frame() {
  // A control larger than the desktop shows what its window can, and its frame holds no more.
  // Every device context comes here, so the desktop is asked only when the control's size changes.
  const fmx::TSize size{fControl.Width(), fControl.Height()};
  if (size == fFrameFor) return fFrame;
  fFrameFor = size;
  const fmx::TSize most = fmx::MaxWindowSize();
  const int w = std::clamp(fControl.Width(), 0, most.cx);
  const int h = std::clamp(fControl.Height(), 0, most.cy);
  if (fFrame.Width() != w || fFrame.Height() != h) {
    fFrame.SetSize(w, h);
    // A new frame holds nothing yet.
    if (Showing()) {
      fUpdateRects.assign(1, Rect(0, 0, w, h));
      QueuePaint();
    }
  }
  return fFrame;
}

void TVclFormWindow::PaintNow() {
  if (fPainting) return;
  if (!Showing()) {
    fUpdateRects.clear();  // shown again, it is painted whole
    return;
  }
  fmx::TBitmap& frame = Frame();
  // Taken first: a paint that fails drops its rectangles, as a form's does.
  std::vector<TRect> rects;
  rects.swap(fUpdateRects);
  if (rects.empty() || frame.IsEmpty()) return;
  fPainting = true;
  try {
    TFwContext cr(cairo_create(frame.Surface()));
    for (const TRect& r : rects) cairo_rectangle(cr.Get(), r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(cr.Get());
    TFwFrameCanvas canvas(cr.Get(), {});
    fControl.PaintTo(canvas, 0, 0);
  } catch (...) {
    fPainting = false;
    throw;
  }
  fPainting = false;
  std::vector<fmx::TRect> dirty;
  for (const TRect& r : rects) dirty.push_back(FwFmxRect(r));
  fWindow->Present(frame, dirty);
}

void TVclFormWindow::PresentRect(const TRect& r) {
  if (!Showing() || fFrame.IsEmpty()) return;
  const TRect cut = FwIntersect(r, Rect(0, 0, fFrame.Width(), fFrame.Height()));
  if (!FwEmpty(cut)) fWindow->Present(fFrame, {FwFmxRect(cut)});
}

// --- The window's events -----------------------------------------------------------------------

TPoint TVclFormWindow::WindowPoint(fmx::TPointF client) const {
  const float scale = fWindow->Scale() > 0 ? fWindow->Scale() : 1;
  return {int(std::lround(client.X * scale)), int(std::lround(client.Y * scale))};
}

void TVclFormWindow::HandleKeyDown(Word key, Char keyChar, TShiftState shift, bool /*fromKeypad*/) {
  TCustomForm* form = Form();
  if (!form) return;
  TWeak<TCustomForm> alive(form);
  if (key != 0) form->KeyDownAt(key, shift);
  // KeyDownAt sends the control characters of Tab, Enter, Escape and Backspace itself.
  if (keyChar >= 32 && keyChar != 127 && alive.Get()) form->Type(String(1, keyChar));
}

void TVclFormWindow::HandleKeyUp(Word key, Char /*keyChar*/, TShiftState shift, bool /*fromKeypad*/) {
  if (TCustomForm* form = Form(); form && key != 0) form->KeyUpAt(key, shift);
}

void TVclFormWindow::HandleMouseDown(TMouseButton button, TShiftState shift, fmx::TPointF client) {
  // What closes on the press may take this window with it (handles are never reused).
  const HWND wnd = Wnd();
  fmx::NotifyWindowPress(wnd);
  if (Find(wnd) != this || !Showing()) return;
  const TPoint p = WindowPoint(client);
  // The second press of a button within the double-click time and distance is a double click;
  // a third starts a new pair.
  const std::uint64_t now = fmx::Platform().NowMs();
  const fmx::TSystemMetrics metrics = fmx::Platform().Metrics();
  const int distance = int(std::lround(metrics.DoubleClickDistance));
  if (fLastPressMs != 0 && button == fLastPressButton &&
      now - fLastPressMs <= std::uint64_t(std::max(0, metrics.DoubleClickTimeMs)) &&
      std::abs(p.X - fLastPressPos.X) <= distance && std::abs(p.Y - fLastPressPos.Y) <= distance) {
    shift.Include(ssDouble);
    fLastPressMs = 0;
  } else {
    fLastPressMs = now;
    fLastPressPos = p;
    fLastPressButton = button;
  }
  if (TCustomForm* form = Form())
    form->MouseDownAt(p.X, p.Y, button, shift);
  else
    fControl.WindowMouseButton(p.X, p.Y, button, shift, true);
}

void TVclFormWindow::HandleMouseMove(TShiftState shift, fmx::TPointF client) {
  const TPoint p = WindowPoint(client);
  if (TCustomForm* form = Form())
    form->MouseMoveAt(p.X, p.Y, shift);
  else
    fControl.WindowMouseMove(fMouseControl, p.X, p.Y, shift);
}

void TVclFormWindow::HandleMouseUp(TMouseButton button, TShiftState shift, fmx::TPointF client) {
  const TPoint p = WindowPoint(client);
  if (TCustomForm* form = Form())
    form->MouseUpAt(p.X, p.Y, button, shift);
  else
    fControl.WindowMouseButton(p.X, p.Y, button, shift, false);
}

void TVclFormWindow::HandleMouseWheel(TShiftState shift, int wheelDelta, fmx::TPointF client) {
  const TPoint p = WindowPoint(client);
  if (TCustomForm* form = Form()) {
    form->MouseWheelAt(p.X, p.Y, wheelDelta, shift);
    return;
  }
  // A popup window has no keyboard: the windowed control under the pointer takes the wheel.
  TControl* under = fControl.WindowControlAt(p.X, p.Y);
  while (under && !dynamic_cast<TWinControl*>(under)) under = under->Parent();
  fControl.WindowMouseWheel(static_cast<TWinControl*>(under), p.X, p.Y, wheelDelta, shift);
}

void TVclFormWindow::HandleMouseLeave() {
  TWeak<TControl>& mouse = fPopup ? fMouseControl : static_cast<TCustomForm&>(fControl).fMouseControl;
  if (TControl* old = mouse.Get()) {
    mouse.Reset();
    old->Perform(CM_MOUSELEAVE);
  }
}

void TVclFormWindow::HandleActivate(bool active) {
  TCustomForm* form = Form();
  if (!form) return;
  // The platform sends typed text only to a window that asks for it (SDL's text input); a form's
  // controls take their characters as WM_CHAR for as long as its window has the keyboard.
  fWindow->SetTextInput(active);
  form->WindowActivated(active);
}

void TVclFormWindow::HandleBoundsChanged(const fmx::TRect& reported) {
  // Sized from outside past the desktop, the window goes back within it (as a form's does).
  const fmx::TRect bounds = fmx::FitWindowBounds(reported);
  if (bounds != reported) fWindow->SetBounds(bounds);
  fControl.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TVclFormWindow::HandleCloseRequest() {
  if (TCustomForm* form = Form()) form->Close();
}

// --- The form on screen ------------------------------------------------------------------------

void TCustomForm::Show() {
  fWantShown = true;
  SetVisible(true);
  HandleNeeded();  // the window is made with the handle and shown when wanted
  UpdateShowing();
  BringToFront();
}

void TCustomForm::BringToFront() {
  if (fFormWindow && fFormWindow->Showing()) fFormWindow->Activate();
}

void TCustomForm::Close() {
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caNone:
      break;
    case caHide:
      Hide();
      break;
    case caMinimize:
      if (fFormWindow) fFormWindow->SetWindowState(fmx::TWindowState::wsMinimized);
      break;
    case caFree: {
      Hide();
      TWeak<TCustomForm> self(this);
      TThread::ForceQueue([self] {
        if (TCustomForm* form = self.Get()) form->Free();
      });
      break;
    }
  }
}

void TCustomForm::SetCaption(const String& value) {
  if (value == fCaption) return;
  fCaption = value;
  if (fFormWindow) fFormWindow->SetCaption(value);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == fBorderStyle) return;
  fBorderStyle = value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (value == fFormStyle) return;
  fFormStyle = value;
  RecreateWnd();
}

// --- TScreen -----------------------------------------------------------------------------------

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fForms[std::size_t(index)];
}

TCustomForm* TScreen::ActiveForm() const {
  for (TCustomForm* f : fForms)
    if (f->Active()) return f;
  return nullptr;
}

TRect TScreen::WorkAreaRect() const {
  const fmx::TRect r = fmx::Screen->WorkAreaRect();
  return Rect(r.Left, r.Top, r.Right, r.Bottom);
}

int TScreen::Width() const { return fmx::Screen->PrimaryDisplay().Bounds.Width(); }
int TScreen::Height() const { return fmx::Screen->PrimaryDisplay().Bounds.Height(); }

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

// --- Device contexts ---------------------------------------------------------------------------

namespace {

class TFwDeviceContext : public TCanvas {
 public:
  TFwDeviceContext(TWinControl* control, TVclFormWindow* window, cairo_t* cr, TPoint origin, const TRect& area)
      : TCanvas(cr, origin), Control(control), Window(window), Context(cr), Area(area) {}
  ~TFwDeviceContext() override { Forget(); }
  // Its window went: it paints nowhere from now on.
  void Forget() {
    SetTarget(nullptr, {});
    if (Context) cairo_destroy(Context);
    Context = nullptr;
    Window = nullptr;
  }

  TWinControl* Control;
  TVclFormWindow* Window;
  cairo_t* Context;
  TRect Area;  // what it may paint, in its window's coordinates
};

std::vector<std::unique_ptr<TFwDeviceContext>>& FwDeviceContexts() {
  static std::vector<std::unique_ptr<TFwDeviceContext>> contexts;
  return contexts;
}

TCanvas* FwNewDeviceContext(TWinControl* control, bool client) {
  TVclFormWindow* window = nullptr;
  TRect area;
  TPoint origin;
  if (control && control->HandleAllocated()) {
    // Up to the top-level window: the control's place there, cut to every parent's client.
    int x = 0, y = 0;
    TRect clip = Rect(0, 0, control->Width(), control->Height());
    TWinControl* c = control;
    while (c && !c->FormWindow()) {
      TWinControl* parent = c->Parent();
      if (!parent || !parent->HandleAllocated()) {
        c = nullptr;
        break;
      }
      const TRect insets = parent->ClientInsets();
      x += c->Left() + insets.Left;
      y += c->Top() + insets.Top;
      clip = Rect(clip.Left + c->Left() + insets.Left, clip.Top + c->Top() + insets.Top,
                  clip.Right + c->Left() + insets.Left, clip.Bottom + c->Top() + insets.Top);
      clip = FwIntersect(
          clip, Rect(insets.Left, insets.Top, parent->Width() - insets.Right, parent->Height() - insets.Bottom));
      c = parent;
    }
    if (c) {
      window = c->FormWindow();
      origin = {x, y};
      area = clip;
      if (client) {
        const TRect insets = control->ClientInsets();
        origin = {x + insets.Left, y + insets.Top};
        area = FwIntersect(area, Rect(x + insets.Left, y + insets.Top, x + control->Width() - insets.Right,
                                      y + control->Height() - insets.Bottom));
      }
    }
  }
  cairo_t* cr = nullptr;
  if (window) {
    fmx::TBitmap& frame = window->Frame();
    if (!frame.IsEmpty()) {
      cr = cairo_create(frame.Surface());
      cairo_rectangle(cr, area.Left, area.Top, std::max(0, area.Width()), std::max(0, area.Height()));
      cairo_clip(cr);
    }
  }
  auto dc = std::make_unique<TFwDeviceContext>(control, cr ? window : nullptr, cr, origin, area);
  if (control) dc->Font = control->Font();
  TCanvas* result = dc.get();
  FwDeviceContexts().push_back(std::move(dc));
  return result;
}

void FwForgetDeviceContexts(const TVclFormWindow* window) {
  for (auto& dc : FwDeviceContexts())
    if (dc->Window == window) dc->Forget();
}

}  // namespace

TCanvas* GetWindowDC(TWinControl* control) { return FwNewDeviceContext(control, false); }
TCanvas* GetDC(TWinControl* control) { return FwNewDeviceContext(control, true); }

int ReleaseDC(TWinControl* control, TCanvas* dc) {
  auto& contexts = FwDeviceContexts();
  auto it = std::find_if(contexts.begin(), contexts.end(),
                         [&](const std::unique_ptr<TFwDeviceContext>& c) { return c.get() == dc; });
  if (it == contexts.end() || (*it)->Control != control) return 0;
  std::unique_ptr<TFwDeviceContext> released = std::move(*it);
  contexts.erase(it);
  if (TVclFormWindow* window = released->Window) {
    const TRect area = released->Area;
    released.reset();  // the context is done with the frame before it is shown
    window->PresentRect(area);
  }
  return 1;
}

// --- TPopupCloser ------------------------------------------------------------------------------

TPopupCloser::TPopupCloser(TWinControl* popup, std::function<void()> close) : fPopup(popup), fClose(std::move(close)) {
  fListener = fmx::AddWindowPressListener([this](HWND pressed) { Pressed(pressed); });
}

TPopupCloser::~TPopupCloser() { fmx::RemoveWindowPressListener(fListener); }

void TPopupCloser::Pressed(HWND pressed) {
  TWinControl* popup = fPopup.Get();
  if (!popup || !popup->Showing() || !fClose) return;
  // A press in the popup, or in a popup window inside it, is the popup's own.
  if (TVclFormWindow* window = TVclFormWindow::Find(pressed);
      window && (&window->Control() == popup || popup->ContainsControl(&window->Control())))
    return;
  fClose();
}

}  // namespace vcl
