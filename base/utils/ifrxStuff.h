// The report engine's display-format aliases: words such as "*DATE*" that a report designer puts
// in a memo's display format and that stand for the system's own date, time and money layouts,
// the format presets built on them, and the display text of values shown without a format.
// Main thread only.
#pragma once

#include "platform/db/DBVariant.h"
#include "platform/rtl/SysString.h"

// The names of the engine's format presets that use the aliases, in registration order.
inline constexpr const char16_t* FormatPresetNames[] = {u"fkNumber5",   u"fkDateTime1", u"fkDateTime2", u"fkDateTime3",
                                                        u"fkDateTime4", u"fkDateTime5", u"fkDateTime6"};

// Read by the engine's memo view: while True a memo always shows its primary text. Set at
// start-up.
extern bool UsePrimaryMemoText;

// The format an alias stands for when Text is exactly that alias (case counts); any other text
// unchanged. Before InitFormatAliases no text is an alias.
String ExpandFormatAlias(const String& Text);
// A date value: empty for null; with a time of day, the "*DATETIME*" format after the start of
// 31 December 1899 and the "*TIME*" format before; a whole day after day 0 the "*DATE*" format;
// anything else (and a date that cannot be formatted) empty. Any other value: its plain text.
String DefaultVariantDisplayText(const Variant& Value);
// Sets UsePrimaryMemoText and fills the alias formats.
void InitFormatAliases();

// Start-up: InitFormatAliases, the presets registered with the report engine and its memo hooks
// set. Shut-down undoes all of it.
void ifrxStuff_Initialize();
void ifrxStuff_Finalize();
