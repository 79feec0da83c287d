// TFrame after the platform's: a control whose content is a design of its own, built by its
// design function inside a loading bracket when the frame is made (the frame owns what the
// design makes, as a form does), so several frames of one class can live side by side.
#pragma once

#include "platform/fmx/core/FmxControl.h"

namespace fmx {

class TFrame : public TControl {
 public:
  explicit TFrame(TComponent* owner);
  // The default size, then DesignFrame inside a loading bracket (Loaded runs on the frame and
  // every component it owns).
  void AfterConstruction() override;

 protected:
  // Builds the frame's content.
  virtual void DesignFrame() {}
};

}  // namespace fmx
