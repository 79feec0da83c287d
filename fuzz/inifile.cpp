// INI files of any bytes: reading must never crash or trip a sanitizer, the readers must agree
// with each other, and a write or an erase must change nothing but its own target.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysIniFiles.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// One folder for the whole run, removed at exit.
const String& FilePath() {
  static const String path = [] {
    std::string pattern = ToUtf8(TempFolder()) + "fuzz_inifile.XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr);
    static const std::string folder = pattern;
    std::atexit([] {
      ::unlink((folder + "/fuzz.ini").c_str());
      ::rmdir(folder.c_str());
    });
    return FromUtf8(pattern) + u"/fuzz.ini";
  }();
  return path;
}

// Folded section name -> (folded key -> "key=value" as read).
using TContents = std::map<String, std::map<String, String>>;

String Fold(const String& s) { return AnsiUpperCase(Trim(s)); }

// Reads everything through ReadSections and ReadSectionValues and checks the other readers agree.
TContents ReadAll(const TIniFile& ini, TStringList& sections) {
  TContents all;
  ini.ReadSections(sections);
  TStringList idents, values;
  for (int s = 0; s < sections.Count(); ++s) {
    const String section = sections[s];
    ini.ReadSection(section, idents);
    ini.ReadSectionValues(section, values);
    Check(idents.Count() == values.Count());
    Check(ini.SectionExists(section) == (idents.Count() > 0));
    auto& keys = all[Fold(section)];
    for (int i = 0; i < idents.Count(); ++i) {
      const String ident = idents[i];
      const String line = values[i];
      Check(line.compare(0, ident.size(), ident) == 0 && line.size() > ident.size() && line[ident.size()] == u'=');
      Check(ini.ValueExists(section, ident));
      Check(ini.ReadString(section, ident, u"\x01") == line.substr(ident.size() + 1));
      Check(keys.emplace(Fold(ident), line).second);  // each key listed once
    }
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String& path = FilePath();
  std::ofstream(ToUtf8(path), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));

  TIniFile ini(path);
  TStringList sections;
  TContents before = ReadAll(ini, sections);
  (void)ini.ReadString(u"", u"", u"");
  (void)ini.ReadInteger(u"Main", u"Value", 0);

  // A write into an existing section (or a new one) changes that one key only; an existing key
  // keeps its spelling.
  const String target = sections.Count() > 0 ? sections[int(size % unsigned(sections.Count()))] : String(u"Fuzz");
  auto& targetKeys = before[Fold(target)];
  const auto old = targetKeys.find(u"FUZZKEY");
  const String spelling = old == targetKeys.end() ? String(u"FuzzKey") : old->second.substr(0, old->second.find(u'='));
  ini.WriteString(target, u"FuzzKey", u" 'written' ");
  Check(ini.ReadString(target, u"fuzzkey", u"") == u"written");
  targetKeys[u"FUZZKEY"] = spelling + u"=written";
  TStringList after;
  TContents written = ReadAll(TIniFile(path), after);
  Check(written == before);

  // Erasing it takes that section alone, every block of it.
  ini.EraseSection(target);
  Check(!ini.SectionExists(target));
  TContents erased = ReadAll(ini, after);
  Check(erased.count(Fold(target)) == 0);
  written.erase(Fold(target));
  Check(erased == written);
  return 0;
}
