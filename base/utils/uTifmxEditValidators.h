// Validation of an edit's text by its value format.
#pragma once

#include "base/utils/iTypes.h"

// Normalises typed shorthand (a sphere typed 125 means +1.25), then validates and formats the
// text by its value format. AllowedValues (lines of text) may name additions that are valid as
// they stand; IgnoreAutoCap treats the capitalising formats as free text.
void ValidateFmtValue(const String& text, const String& allowedValues, TFmtType fmtType, String& formatted,
                      String& errorMsg, bool ignoreAutoCap);
void ValidateFmtValue(const String& text, const String& allowedValues, TFmtType fmtType, String& formatted,
                      bool ignoreAutoCap);
