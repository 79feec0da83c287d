/*
 * Turns a component tree into indented text by recursion, every step appending to one string
 * passed by reference. WriteObject prints the header, the properties and then the nested objects
 * two spaces deeper, and closes with `end`. A persistent value re-enters WriteProperties with a
 * longer prefix at the same indent, while a nested component re-enters WriteObject.
 */
#include "platform/fmx/core/FmxFormText.h"

#include <cmath>

#include "platform/fmx/core/FmxObject.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysRtti.h"

namespace fmx {

namespace {

// 'text' with a quote doubled; a character outside printable ASCII as #<code> between the runs.
String FormTextQuoted(const String& text) {
  // Without this an empty string would yield no text, which WriteProperty takes as "write no
  // line".
  if (text.empty()) return u"''";
  String out;
  // Whether a quoted run is still unclosed: a, CR, LF, b becomes 'a'#13#10'b'.
  bool open = false;
  for (Char c : text) {
    if (c >= u' ' && c < 0x7F) {
      if (!open) out += u'\'';
      open = true;
      if (c == u'\'') out += u'\'';
      out += c;
    } else {
      if (open) out += u'\'';
      open = false;
      out += u"#" + IntToStr(int(c));
    }
  }
  if (open) out += u'\'';
  return out;
}

void WriteProperties(TObject& object, const String& prefix, const String& indent, String& out, int depth);

// One property's line (or, for a persistent value, its own properties' lines).
void WriteProperty(TObject& object, const TPropInfo& info, const String& prefix, const String& indent, String& out,
                   int depth) {
  if (!info.Get || info.Kind == pkMethod) return;
  TPropValue value;
  try {
    value = info.Get(&object);
  } catch (const Exception&) {
    return;  // a value that cannot be read is not written
  }
  const String name = prefix + info.Name;
  // Stays empty when there is nothing to write: a null reference, an unnamed component, a
  // non-finite number.
  String text;
  switch (info.Kind) {
    case pkInteger:
      if (const auto* i = std::get_if<std::int64_t>(&value)) text = IntToStr(*i);
      break;
    case pkEnumeration:
    case pkBoolean:
      if (const auto* i = std::get_if<std::int64_t>(&value)) {
        const auto& names = info.Enum.Names;
        // The sign is tested before the cast to unsigned. With three names, 2 gives the last name
        // and 3 is written as the number.
        text = *i >= 0 && std::size_t(*i) < names.size() ? names[std::size_t(*i)] : IntToStr(*i);
      }
      break;
    case pkFloat:
      if (const auto* d = std::get_if<double>(&value); d && std::isfinite(*d))
        text = FloatToStr(*d, TFormatSettings::Invariant());
      break;
    case pkString:
      if (const auto* s = std::get_if<String>(&value)) text = FormTextQuoted(*s);
      break;
    case pkClass:
      if (const auto* o = std::get_if<TObject*>(&value); o && *o) {
        if (auto* component = dynamic_cast<TComponent*>(*o)) {
          if (!component->Name().empty()) text = component->Name();
        } else if (depth < 8) {
          // A persistent value: its own properties, named through this one.
          WriteProperties(**o, name + u".", indent, out, depth + 1);
        }
      }
      break;
    case pkMethod:
      break;
  }
  if (!text.empty()) out += indent + name + u" = " + text + u"\r\n";
}

// `depth` counts the persistent values entered; WriteProperty stops at 8, so values that refer to
// each other in a circle still end.
void WriteProperties(TObject& object, const String& prefix, const String& indent, String& out, int depth) {
  for (const TPropInfo* info : GetPropList(&object)) WriteProperty(object, *info, prefix, indent, out, depth);
}

void WriteObject(TComponent& component, const String& indent, String& out) {
  out += indent + u"object " + (component.Name().empty() ? String() : component.Name() + u": ") +
         component.ClassName() + u"\r\n";
  const String inner = indent + u"  ";
  WriteProperties(component, String(), inner, out, 0);
  if (auto* fmxObject = dynamic_cast<TFmxObject*>(&component))
    for (TFmxObject* child : fmxObject->Children())
      if (child->Stored()) WriteObject(*child, inner, out);
  // Owned FMX objects are skipped because the loop above writes them under their parent; they
  // would otherwise appear twice.
  for (int i = 0; i < component.ComponentCount(); ++i) {
    TComponent* owned = component.Components(i);
    if (!dynamic_cast<TFmxObject*>(owned)) WriteObject(*owned, inner, out);
  }
  out += indent + u"end\r\n";
}

}  // namespace

String WriteFormText(TComponent& component) {
  String out;
  WriteObject(component, String(), out);
  return out;
}

}  // namespace fmx
