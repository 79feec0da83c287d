// The editor suite's fallback text-to-date conversion. A date editor that cannot read what was
// typed by its own rules hands the text to this function; the framework installs its own date
// parser here at start-up. Main thread only.
#pragma once

#include <functional>

#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysString.h"

// True and the date set when the text reads as a date; false leaves the date alone.
using TTextToDateFallback = std::function<bool(const String&, TDateTime&)>;

// An empty function removes the fallback.
void SetTextToDateFallback(TTextToDateFallback fallback);
// Empty until a fallback is installed.
const TTextToDateFallback& GetTextToDateFallback();
