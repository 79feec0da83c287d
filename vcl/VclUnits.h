// The VCL-style controls' units in start-up order, after the data layer's.
#pragma once

#include <vector>

#include "platform/rtl/SysInit.h"

std::vector<TUnit> VclUnits();
