/*
 * Keeps the resource strings and the memo hooks in function-local statics, created on first use
 * and shared by all callers, and decides how presets split and which formats reach the hook.
 */
#include "platform/report/ReportRegistry.h"

String TReportResources::Get(const String& name) const {
  const auto it = fItems.find(name);
  return it == fItems.end() ? String() : it->second;
}

TReportResources& ReportResources() {
  static TReportResources resources;
  return resources;
}

String ReportPresetPart(const String& presetValue, int part) {
  const size_t separator = presetValue.find(u';');
  // Without a ';' the length is npos, which takes the whole value. Only the first ';' splits:
  // "a;b;c" gives "a" and "b;c".
  if (part == 0) return presetValue.substr(0, separator);
  if (part == 1 && separator != String::npos) return presetValue.substr(separator + 1);
  return String();
}

TReportMemoHooks& ReportMemoHooks() {
  static TReportMemoHooks hooks;
  return hooks;
}

String ReportMemoFormat(const String& format, bool isDate) {
  const bool numeric = format.find(u'#') != String::npos || (!format.empty() && format[0] == u'0');
  const auto& expand = ReportMemoHooks().ExpandFormat;
  return (numeric || isDate) && expand ? expand(format) : format;
}
