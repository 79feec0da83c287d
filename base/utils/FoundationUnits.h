// The foundation's units in start-up order; the program's start-up block runs them first.
#pragma once

#include <vector>

#include "platform/rtl/SysInit.h"

std::vector<TUnit> FoundationUnits();
