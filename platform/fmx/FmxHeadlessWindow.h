// The headless platform's window: a record of what the form asked of its window (bounds, state,
// caption, minimum size, text input, the last presented frame) for tests to read, with a
// window record in the Win32 model like every real window.
#pragma once

#include <memory>

#include "platform/fmx/FmxBitmap.h"
#include "platform/fmx/FmxWindow.h"

namespace fmx {

class THeadlessWindow : public IPlatformWindow {
 public:
  explicit THeadlessWindow(const TWindowParams& params);
  ~THeadlessWindow() override;

  HWND Wnd() const override { return fWnd; }
  TRect Bounds() const override { return fBounds; }
  void SetBounds(const TRect& bounds) override;
  float Scale() const override { return fParams.Scale; }
  void SetCaption(const String& caption) override { fParams.Caption = caption; }
  bool Visible() const override { return fVisible; }
  void Show() override { fVisible = true; }
  void Hide() override { fVisible = false; }
  TWindowState WindowState() const override { return fState; }
  void SetWindowState(TWindowState state) override;
  void SetMinimumSize(TSize size) override { fMinimumSize = size; }
  void Activate() override { ++fActivations; }
  void Present(const TBitmap& frame, const std::vector<TRect>& dirty) override;
  void SetTextInput(bool on) override { fTextInput = on; }

  // --- For tests ---
  const TWindowParams& Params() const { return fParams; }
  TSize MinimumSize() const { return fMinimumSize; }
  bool TextInput() const { return fTextInput; }
  int Activations() const { return fActivations; }
  int Presents() const { return fPresents; }
  const TBitmap& LastFrame() const { return fLastFrame; }

 private:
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
};

}  // namespace fmx
