/*
 * Turns a zero-based display index into a one-based name: 0 gives DISPLAY1.
 */
#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

String FallbackDisplayName(int index) { return u"DISPLAY" + IntToStr(index + 1); }

}  // namespace fmx
