// The data-access layer's units in start-up order, after the framework's.
#pragma once

#include <vector>

#include "platform/rtl/SysInit.h"

std::vector<TUnit> DataUnits();
