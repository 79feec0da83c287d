// The headless platform's window: a record of what its client asked of its window (bounds,
// state, caption, minimum size, text input, the last presented frame) for tests to read, with a
// window record in the Win32 model like every real window. It owns that record: WM_CLOSE that
// reaches the default procedure asks the client to close, and a SetWindowPos of a hook moves the
// window and tells the client. The User... methods play what a user and window manager would do.
#pragma once

#include <memory>
#include <vector>

#include "platform/fmx/core/FmxWindow.h"
#include "platform/fmx/draw/FmxBitmap.h"

namespace fmx {

class THeadlessWindow;

// What the headless platform keeps of its windows: their list and which has the keyboard. The
// windows sit below the platform that makes them and tell it through this.
class IHeadlessWindowTracker {
 public:
  virtual void WindowCreated(THeadlessWindow* window) = 0;
  virtual void WindowDestroyed(THeadlessWindow* window) = 0;
  virtual void WindowActivated(THeadlessWindow* window) = 0;
  virtual void WindowDeactivated(THeadlessWindow* window) = 0;

 protected:
  ~IHeadlessWindowTracker() = default;
};

class THeadlessWindow : public IPlatformWindow, private IWinWindowOwner {
 public:
  // `platform` may be null (a window that no platform tracks: no activation bookkeeping).
  THeadlessWindow(IWindowClient& client, const TWindowParams& params, IHeadlessWindowTracker* platform);
  ~THeadlessWindow() override;

  HWND Wnd() const override { return fWnd; }
  TRect Bounds() const override { return fBounds; }
  void SetBounds(const TRect& bounds) override;
  float Scale() const override { return fParams.Scale; }
  void SetCaption(const String& caption) override { fParams.Caption = caption; }
  bool Visible() const override { return fVisible; }
  // Showing puts the window on top of the stacking list (WinApi.h), as a window manager maps a
  // window; hiding takes it out.
  void Show() override;
  // A hidden window gives up the keyboard.
  void Hide() override;
  TWindowState WindowState() const override { return fState; }
  void SetWindowState(TWindowState state) override;
  void SetMinimumSize(TSize size) override { fMinimumSize = size; }
  // Raises a shown window to the top of the stacking list. A popup window never takes the
  // keyboard; others become the platform's active window.
  void Activate() override;
  void Present(const TBitmap& frame, const std::vector<TRect>& dirty) override;
  void SetTextInput(bool on) override { fTextInput = on; }
  void DpiChanged(int newDpi) override;

  // --- For tests ---
  IWindowClient& Client() const { return fClient; }
  const TWindowParams& Params() const { return fParams; }
  TSize MinimumSize() const { return fMinimumSize; }
  bool TextInput() const { return fTextInput; }
  int Activations() const { return fActivations; }
  int Presents() const { return fPresents; }
  const TBitmap& LastFrame() const { return fLastFrame; }
  const std::vector<TRect>& LastDirty() const { return fLastDirty; }

  // --- What the user and the window manager do ---
  // Moves or sizes the window (kept at least at the minimum size) and reports it to the client.
  void UserSetBounds(const TRect& bounds);
  void UserSetState(TWindowState state);
  void UserClose();
  // The window moved to a display of another scale.
  void UserSetScale(float scale);
  void Detach() { fPlatform = nullptr; }

 private:
  void Close(HWND hwnd) override;
  void WindowPosChanged(HWND hwnd, const TRect& bounds) override;

  IWindowClient& fClient;
  IHeadlessWindowTracker* fPlatform;
  TWindowParams fParams;
  HWND fWnd = nullptr;
  TRect fBounds;
  bool fVisible = false;
  TWindowState fState = TWindowState::wsNormal;
  TSize fMinimumSize;
  bool fTextInput = false;
  int fActivations = 0;
  int fPresents = 0;
  TBitmap fLastFrame;
  std::vector<TRect> fLastDirty;
};

}  // namespace fmx
