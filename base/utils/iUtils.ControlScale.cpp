// Scaling a VCL form or windowed control about its centre, for the current screen or back.
#include "base/utils/iUtils.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "base/utils/iGLOBAL.h"

namespace {

// The nearest whole number, ties to even (the default rounding mode), kept inside int so a
// wild ratio cannot overflow the conversion.
int ControlScaleRound(double value) {
  const double rounded = std::nearbyint(value);
  if (rounded <= double(INT_MIN)) return INT_MIN;
  if (rounded >= double(INT_MAX)) return INT_MAX;
  return int(rounded);
}

// screenWidth / formWidth >= screenHeight / formHeight, exactly. A size of 0 or less makes its
// ratio unbounded, as the division by zero would.
bool ControlScaleWidthRatioWins(std::int64_t screenWidth, std::int64_t formWidth, std::int64_t screenHeight,
                                std::int64_t formHeight) {
  if (formWidth <= 0) return true;
  if (formHeight <= 0) return false;
  return screenWidth * formHeight >= screenHeight * formWidth;
}

// ScaleBy(M, D), then the control's own bounds from those read before it. Each bound is one
// division of exact products, so a half is seen as a half and rounds to even.
void ControlScaleBy(IiScalableControl& Control, int M, int D) {
  const double left = Control.Left(), top = Control.Top(), width = Control.Width(), height = Control.Height();
  Control.ScaleBy(M, D);
  const double twiceD = 2.0 * D;
  Control.SetBounds(ControlScaleRound((2.0 * left * D - width * M + width * D) / twiceD),
                    ControlScaleRound((2.0 * top * D - height * M + height * D) / twiceD),
                    ControlScaleRound(width * M / D), ControlScaleRound(height * M / D));
}

// A ratio below zero would mirror every size to below zero.
bool ControlScaleUsable(int M, int D) { return M != 0 && D != 0 && (M < 0) == (D < 0); }

}  // namespace

void ApplyControlScale(IiScalableControl& Control, int& M, int& D, int ExtraHeight) {
  if (Control.Designing() || M == 0 || D == 0) return;
  if (Control.IsForm() && D == -1) {
    const int designWidth = DesignScreenSize / 10000;
    const int designHeight = DesignScreenSize % 10000;
    const int screenWidth = Control.ScreenWidth(), screenHeight = Control.ScreenHeight();
    const bool onDesignScreen = screenWidth == designWidth && screenHeight == designHeight;
    // The ratios compare the screen with the form, while the scale itself is taken against the
    // design screen.
    const bool byHeight = !onDesignScreen && ControlScaleWidthRatioWins(screenWidth, Control.Width(), screenHeight,
                                                                        std::int64_t(ExtraHeight) + Control.Height());
    if (M == -1) {
      M = 1;
      D = 1;
      if (!onDesignScreen) {
        M = byHeight ? screenHeight : screenWidth;
        D = byHeight ? ExtraHeight + designHeight : designWidth;
      }
    } else {
      D = 1;
      if (!onDesignScreen) {
        D = byHeight ? ExtraHeight + designHeight : designWidth;
        if (M < D) D = designWidth;
      }
    }
  }
  if (M == D || !ControlScaleUsable(M, D)) return;
  ControlScaleBy(Control, M, D);
}

void RevertControlScale(IiScalableControl& Control, int& M, int& D) {
  if (!ControlScaleUsable(M, D)) return;
  ControlScaleBy(Control, D, M);
}
