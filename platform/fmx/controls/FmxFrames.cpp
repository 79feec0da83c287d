/*
 * Runs a frame's design after construction, when virtual calls reach the derived class.
 */
#include "platform/fmx/controls/FmxFrames.h"

namespace fmx {

TFrame::TFrame(TComponent* owner) : TControl(owner) {}

void TFrame::AfterConstruction() {
  TControl::AfterConstruction();
  LoadWithin([this] { DesignFrame(); });
}

}  // namespace fmx
