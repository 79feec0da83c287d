// What the report engine takes from the program: named resource strings (the format presets its
// designer offers among them) and the hooks its memo view calls while formatting a value.
// Filled at start-up and emptied at shut-down on the main thread; read by the engine afterwards.
#pragma once

#include <functional>
#include <map>

#include "platform/rtl/SysString.h"

class Variant;  // the data layer's value, which the engine shows

// Resource strings by name; names are exact (case counts), as the engine asks for them.
class TReportResources {
 public:
  // Adds the string, or replaces the one of that name.
  void Add(const String& name, const String& value) { fItems[name] = value; }
  void Remove(const String& name) { fItems.erase(name); }
  bool Contains(const String& name) const { return fItems.count(name) > 0; }
  // Empty for a name that is not there.
  String Get(const String& name) const;
  int Count() const { return int(fItems.size()); }

 private:
  std::map<String, String> fItems;
};

TReportResources& ReportResources();

// A format preset's value holds the format of each of the engine's two parts, separated by ';'.
// The part (0 or 1) of a value; empty when it has no such part.
String ReportPresetPart(const String& presetValue, int part);

// The memo view's formatting. Each hook may be empty.
struct TReportMemoHooks {
  // Applied to the memo's display format before a number (a format that contains '#' or begins
  // with '0') or a date is formatted with it; the format as written without a hook.
  std::function<String(const String& format)> ExpandFormat;
  // The text of a value shown without a number, date or Boolean format, and when formatting fails.
  std::function<String(const Variant& value)> DefaultDisplayText;
  // The program's switch: while it is on, a memo always shows its primary text, never its
  // alternative one. None means off.
  const bool* UsePrimaryText = nullptr;
};

TReportMemoHooks& ReportMemoHooks();

// The memo's display format as the engine formats with it: through ExpandFormat when the format
// is a number format or the value a date, otherwise as written.
String ReportMemoFormat(const String& format, bool isDate);
