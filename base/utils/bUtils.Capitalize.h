// Internal to the foundation units: the word walk behind AutoCapitalize and AutoCapFmt.
#pragma once

#include "platform/rtl/SysString.h"

// Capitalises the words of Typed (already trimmed): the first letter of a word stays upper case,
// the rest go lower case except ordinal suffixes' neighbours, RR/RD, Mc and Mac (whose fourth
// letter keeps its typed case); a closing " NE", " NW", " SE" or " SW" is written in capitals.
// The apostrophe separates words only when ApostropheSeparates is set.
String CapitalizeWords(const String& typed, bool apostropheSeparates);
