/*
 * Runs DesignFrame between BeginLoading and EndLoading, so loading also ends when the design
 * throws.
 */
#include "platform/fmx/FmxFrames.h"

namespace fmx {

TFrame::TFrame(TComponent* owner) : TControl(owner) {}

void TFrame::AfterConstruction() {
  TControl::AfterConstruction();
  BeginLoading();
  try {
    DesignFrame();
  } catch (...) {
    EndLoading();
    throw;
  }
  EndLoading();
}

}  // namespace fmx
