#include "fmx/base/FrameworkUnits.h"

std::vector<TUnit> FrameworkUnits() {
  return {};
}
