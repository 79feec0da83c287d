// The UI framework's units in start-up order; the program's start-up block runs them after the
// foundation's.
#pragma once

#include <vector>

#include "platform/rtl/SysInit.h"

std::vector<TUnit> FrameworkUnits();
