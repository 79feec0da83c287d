/*
 * Looks format aliases up in one shared map and picks a date value's layout from its whole and
 * fractional parts. Start-up fills the map before it hands both functions to the memo hooks, so an
 * alias reached through them already has its format. The hooks hold the address of
 * UsePrimaryMemoText, not its value, so a later change to the flag shows through them.
 */
#include "base/utils/ifrxStuff.h"

#include <iterator>
#include <map>

#include "platform/report/ReportRegistry.h"

bool UsePrimaryMemoText = false;

namespace {

const char16_t* const kMoneyFormat = u"$#,##0.00";
const char16_t* const kDateFormat = u"dd mmm yyyy";
const char16_t* const kTimeFormat = u"hh:nn am/pm";
const char16_t* const kDateTimeFormat = u"dd mmm yyyy \"at\" hh:nn am/pm";

struct TAlias {
  const char16_t* Alias;
  const char16_t* Format;
};
const TAlias kAliases[] = {
    {u"#MONEY#", kMoneyFormat},
    {u"*DATE*", kDateFormat},
    {u"*SHORTDATE*", u"mmm yyyy"},
    {u"*LONGDATE*", u"dd mmmm yyyy"},
    {u"*TIME*", kTimeFormat},
    {u"*DATETIME*", kDateTimeFormat},
    {u"*DATETime*", kDateTimeFormat},  // the spelling older reports carry
    {u"*LONGDATETIME*", u"dd mmmm yyyy \"at\" hh:nn:ss am/pm"},
};

// Each preset gives the alias for both parts of the engine's format.
const char16_t* const kPresetValues[] = {
    u"#MONEY#;#MONEY#",         u"*DATE*;*DATE*",         u"*LONGDATE*;*LONGDATE*",
    u"*SHORTDATE*;*SHORTDATE*", u"*TIME*;*TIME*",         u"*DATETIME*;*DATETIME*",
    u"*LONGDATETIME*;*LONGDATETIME*",
};
// Start-up pairs the two arrays by index, so a preset added to only one of them must stop the
// build.
static_assert(std::size(kPresetValues) == std::size(FormatPresetNames));

std::map<String, String>& AliasFormats() {
  static std::map<String, String> formats;
  return formats;
}

}  // namespace

String ExpandFormatAlias(const String& Text) {
  const auto& formats = AliasFormats();
  const auto it = formats.find(Text);
  return it == formats.end() ? Text : it->second;
}

String DefaultVariantDisplayText(const Variant& Value) {
  if (Value.VarType() != varDate) return VarToStr(Value);
  try {
    const TDateTime value = Value.ToDateTime();
    // The fraction is the time of day: 0.25 gets the time format, 1.5 the date-time format. A
    // negative value such as -1.5 has a fraction too and gets the time format, while a whole 0
    // falls through to the empty result.
    if (Frac(value) != 0) return FormatDateTime(value > 1 ? kDateTimeFormat : kTimeFormat, value);
    if (value > 0) return FormatDateTime(kDateFormat, value);
  } catch (const Exception&) {
    // A value outside the calendar shows as nothing.
  }
  return String();
}

void InitFormatAliases() {
  UsePrimaryMemoText = true;
  auto& formats = AliasFormats();
  // Assigning by key makes a repeated call harmless.
  for (const TAlias& a : kAliases) formats[a.Alias] = a.Format;
}

void ifrxStuff_Initialize() {
  InitFormatAliases();
  for (size_t i = 0; i < std::size(FormatPresetNames); ++i)
    ReportResources().Add(FormatPresetNames[i], kPresetValues[i]);
  TReportMemoHooks& hooks = ReportMemoHooks();
  hooks.ExpandFormat = ExpandFormatAlias;
  hooks.DefaultDisplayText = DefaultVariantDisplayText;
  hooks.UsePrimaryText = &UsePrimaryMemoText;
}

void ifrxStuff_Finalize() {
  // The hooks go first, so the engine cannot reach the map through them while it is emptied.
  ReportMemoHooks() = TReportMemoHooks();
  for (const char16_t* name : FormatPresetNames) ReportResources().Remove(name);
  AliasFormats().clear();
  UsePrimaryMemoText = false;
}
