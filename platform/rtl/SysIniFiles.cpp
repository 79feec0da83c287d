#include "platform/rtl/SysIniFiles.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

// --- TCustomIniFile ----------------------------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& section, const String& ident, int def) const {
  return StrToIntDef(ReadString(section, ident, String()), def);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? u"1" : u"0");
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident, double def) const {
  return StrToFloatDef(ReadString(section, ident, String()), def);
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

namespace {

// Fills a list in one update bracket, so change handlers run once.
void FillStrings(TStrings& list, const std::vector<String>& lines) {
  list.BeginUpdate();
  try {
    list.Clear();
    for (const String& line : lines) list.Add(line);
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

void TCustomIniFile::ReadSectionValues(const String& section, TStrings& values) const {
  TStringList idents;
  ReadSection(section, idents);
  std::vector<String> lines;
  for (int i = 0; i < idents.Count(); ++i) lines.push_back(idents[i] + u"=" + ReadString(section, idents[i], String()));
  FillStrings(values, lines);
}

bool TCustomIniFile::SectionExists(const String& section) const {
  TStringList idents;
  ReadSection(section, idents);
  return idents.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& section, const String& ident) const {
  TStringList idents;
  ReadSection(section, idents);
  return idents.IndexOf(Trim(ident)) >= 0;
}

// --- The text of an INI file -------------------------------------------------------------------

namespace {

enum class TLineKind { Other, Section, Key };

struct TIniLine {
  String Text;                        // as in the file, without the line break
  TLineKind Kind = TLineKind::Other;  // a key line before the first section stays Key, unindexed
  String Name;                        // the trimmed section or key name
  size_t ValuePos = 0;                // a key's value starts here, just after the '='
};

bool IsBlank(Char c) { return c <= u' '; }

// Classifies a line by itself; whether a key line lies inside a section is decided later.
TIniLine ParseLine(String text) {
  TIniLine line;
  line.Text = std::move(text);
  const String& t = line.Text;
  size_t start = 0;
  while (start < t.size() && IsBlank(t[start])) ++start;
  if (start == t.size() || t[start] == u';' || t[start] == u'#') return line;
  if (t[start] == u'[') {
    // As Windows reads it: the name runs to the last ']'; text after it does not count.
    const size_t close = t.rfind(u']');
    if (close != String::npos && close > start) {
      line.Kind = TLineKind::Section;
      line.Name = Trim(t.substr(start + 1, close - start - 1));
      return line;
    }
  }
  const size_t eq = t.find(u'=', start);
  if (eq == String::npos) return line;
  line.Kind = TLineKind::Key;
  line.Name = Trim(t.substr(start, eq - start));
  line.ValuePos = eq + 1;
  return line;
}

// What ReadString gives for a raw value: blanks trimmed, then one pair of matching quotes removed.
String CookedValue(const String& raw) {
  String v = Trim(raw);
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

// Names and values are written on one line.
String OneLine(const String& s) {
  String out = s;
  for (Char& c : out)
    if (c == u'\r' || c == u'\n') c = u' ';
  return out;
}

// Names as the index keys them: the comparison of AnsiSameText.
String Folded(const String& name) { return AnsiUpperCase(Trim(name)); }

}  // namespace

class TIniFile::TIniText {
 public:
  TIniText() = default;

  // Lines end at CR LF, LF or CR; a final line break adds no empty line.
  explicit TIniText(const String& text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of(u"\r\n", start);
      if (end == String::npos) end = text.size();
      fLines.push_back(ParseLine(text.substr(start, end - start)));
      start = end;
      if (start < text.size() && text[start] == u'\r') ++start;
      if (start < text.size() && text[start] == u'\n') ++start;
    }
    Index();
  }

  String Text() const {
    String out;
    for (const TIniLine& line : fLines) out += line.Text + u"\r\n";
    return out;
  }

  // --- Lookups ---
  const TIniLine* FindKey(const String& section, const String& ident) const {
    const TSection* s = FindSection(section);
    if (!s) return nullptr;
    const auto it = s->FirstKey.find(Folded(ident));
    return it == s->FirstKey.end() ? nullptr : &fLines[it->second];
  }

  std::vector<String> SectionNames() const {
    std::vector<String> names;
    for (const TSection& s : fSections) names.push_back(fLines[s.Headers.front()].Name);
    return names;
  }

  // The first line of each key of the section, in file order.
  std::vector<const TIniLine*> Keys(const String& section) const {
    std::vector<const TIniLine*> keys;
    if (const TSection* s = FindSection(section))
      for (const size_t i : s->KeyLines)
        if (s->FirstKey.at(Folded(fLines[i].Name)) == i) keys.push_back(&fLines[i]);
    return keys;
  }

  // --- Changes: each returns whether the text changed ---
  bool SetValue(const String& section, const String& ident, const String& value) {
    if (const TSection* s = FindSection(section)) {
      const auto it = s->FirstKey.find(Folded(ident));
      if (it != s->FirstKey.end()) {
        // The key keeps its spelling and the spacing around the '='.
        const TIniLine& old = fLines[it->second];
        size_t valueStart = old.ValuePos;
        while (valueStart < old.Text.size() && IsBlank(old.Text[valueStart])) ++valueStart;
        const String text = old.Text.substr(0, valueStart) + value;
        if (text == old.Text) return false;
        fLines[it->second] = ParseLine(text);
      } else {
        // After the last key of the section's first block, so what follows stays with the next one.
        size_t at = s->Headers.front();
        for (size_t i = at + 1; i < fLines.size() && fLines[i].Kind != TLineKind::Section; ++i)
          if (fLines[i].Kind == TLineKind::Key) at = i;
        fLines.insert(fLines.begin() + std::ptrdiff_t(at + 1), ParseLine(Trim(ident) + u"=" + value));
      }
    } else {
      if (!fLines.empty() && !Trim(fLines.back().Text).empty()) fLines.push_back(ParseLine(String()));
      fLines.push_back(ParseLine(u"[" + Trim(section) + u"]"));
      fLines.push_back(ParseLine(Trim(ident) + u"=" + value));
    }
    Index();
    return true;
  }

  // Removes each block of the section from its header to its last key; comments and blank lines
  // after the last key usually introduce the next section and stay.
  bool EraseSection(const String& section) {
    const TSection* s = FindSection(section);
    if (!s) return false;
    std::vector<bool> drop(fLines.size(), false);
    for (const size_t header : s->Headers) {
      size_t last = header;
      for (size_t i = header + 1; i < fLines.size() && fLines[i].Kind != TLineKind::Section; ++i)
        if (fLines[i].Kind == TLineKind::Key) last = i;
      for (size_t i = header; i <= last; ++i) drop[i] = true;
    }
    return Drop(drop);
  }

  bool DeleteKey(const String& section, const String& ident) {
    const TSection* s = FindSection(section);
    if (!s) return false;
    const String key = Folded(ident);
    std::vector<bool> drop(fLines.size(), false);
    for (const size_t i : s->KeyLines) drop[i] = Folded(fLines[i].Name) == key;
    return Drop(drop);
  }

 private:
  struct TSection {
    std::vector<size_t> Headers;   // the header line of each block of this name
    std::vector<size_t> KeyLines;  // every key line of those blocks, in file order
    std::unordered_map<String, size_t> FirstKey;  // folded key name -> its first line
  };

  const TSection* FindSection(const String& section) const {
    const auto it = fSectionIndex.find(Folded(section));
    return it == fSectionIndex.end() ? nullptr : &fSections[it->second];
  }

  bool Drop(const std::vector<bool>& drop) {
    std::vector<TIniLine> kept;
    for (size_t i = 0; i < fLines.size(); ++i)
      if (!drop[i]) kept.push_back(std::move(fLines[i]));
    const bool changed = kept.size() != fLines.size();
    fLines = std::move(kept);
    Index();
    return changed;
  }

  void Index() {
    fSections.clear();
    fSectionIndex.clear();
    TSection* current = nullptr;
    for (size_t i = 0; i < fLines.size(); ++i) {
      const TIniLine& line = fLines[i];
      if (line.Kind == TLineKind::Section) {
        const auto [it, added] = fSectionIndex.emplace(Folded(line.Name), fSections.size());
        if (added) fSections.emplace_back();
        current = &fSections[it->second];
        current->Headers.push_back(i);
      } else if (line.Kind == TLineKind::Key && current) {  // before the first section: no owner
        current->KeyLines.push_back(i);
        current->FirstKey.emplace(Folded(line.Name), i);
      }
    }
  }

  std::vector<TIniLine> fLines;
  std::vector<TSection> fSections;  // in the order of their first header
  std::unordered_map<String, size_t> fSectionIndex;
};

// --- TIniFile ----------------------------------------------------------------------------------

namespace {

// Serialises every TIniFile operation in the process, so a write's read-modify-write sees the
// writes before it. Recursive because a read may run inside a write (a fault injector in tests).
std::recursive_mutex gIniLock;
// Counts the writes made by TIniFile objects in this process (guarded by gIniLock). A file
// replaced twice within one tick of the file system's clock may keep its size and time; the
// count makes the other objects in this process read it again all the same.
std::uint64_t gIniWrites = 0;

// What tells one version of the file from the next: the rename of an atomic write gives a new
// inode, an edit in place a new size or time.
struct TFileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::int64_t Modified = 0;  // nanoseconds
  std::int64_t Changed = 0;

  bool operator==(const TFileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

TFileStamp StampOf(const String& fileName) {
  TFileStamp stamp;
  struct stat st;
  if (::stat(ToUtf8(fileName).c_str(), &st) != 0) return stamp;
  stamp.Exists = true;
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  stamp.Modified = Nanoseconds(st.st_mtim);
  stamp.Changed = Nanoseconds(st.st_ctim);
  return stamp;
}

// The system's part of a file-layer error: the text after `Cannot ... file "<path>". `.
String SystemReason(const Exception& e, const String& fileName) {
  const String marker = u"\"" + fileName + u"\". ";
  const String& message = e.Message();
  const size_t at = message.find(marker);
  return at == String::npos ? message : message.substr(at + marker.size());
}

// UTF-8 without a byte-order mark, unless the text itself starts with U+FEFF: that would be
// taken for one and lost on the next read.
std::string FileBytes(const String& text) {
  std::string bytes = ToUtf8(text);
  if (!text.empty() && text[0] == u'\uFEFF') bytes.insert(0, "\xEF\xBB\xBF");
  return bytes;
}

[[noreturn]] void RaiseWriteError(const String& fileName, const String& reason) {
  throw EIniFileException(u"Unable to write to " + fileName + u". " + reason);
}

}  // namespace

struct TIniFile::TCache {
  TIniText Text;
  TFileStamp Stamp;
  std::uint64_t Writes = 0;
  bool Valid = false;  // false until read, and after a read that failed
  String ReadError;    // why the last read failed
};

TIniFile::TIniFile(const String& fileName) : TCustomIniFile(fileName), fCache(std::make_unique<TCache>()) {}

TIniFile::~TIniFile() = default;

const TIniFile::TIniText& TIniFile::Current() const {
  // The stamp is taken before the read: a change made in between shows as a new stamp next time.
  const TFileStamp stamp = StampOf(FileName());
  TCache& c = *fCache;
  if (c.Valid && c.Writes == gIniWrites && c.Stamp == stamp) return c.Text;
  c.Stamp = stamp;
  c.Writes = gIniWrites;
  c.Valid = true;
  c.ReadError.clear();
  c.Text = TIniText();
  if (!stamp.Exists) return c.Text;
  try {
    const TBytes bytes = ReadFileBytes(FileName());
    c.Text = TIniText(TextFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  } catch (const Exception& e) {
    // Unreadable for now (a folder, no permission): reads give the defaults.
    c.Valid = false;
    c.ReadError = SystemReason(e, FileName());
  }
  return c.Text;
}

template <class Edit>
void TIniFile::Change(Edit edit) {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  TIniText text = Current();
  // Writing without the old contents would lose them.
  if (!fCache->Valid) RaiseWriteError(FileName(), fCache->ReadError);
  if (!edit(text)) return;
  try {
    WriteFileAtomic(FileName(), FileBytes(text.Text()));
  } catch (const Exception& e) {
    RaiseWriteError(FileName(), SystemReason(e, FileName()));
  }
  ++gIniWrites;
  TCache& c = *fCache;
  c.Text = std::move(text);
  c.Stamp = StampOf(FileName());
  c.Writes = gIniWrites;
  c.Valid = true;
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) const {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  const TIniLine* key = Current().FindKey(section, ident);
  return key ? CookedValue(key->Text.substr(key->ValuePos)) : def;
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  const String s = OneLine(section), i = OneLine(ident), v = OneLine(value);
  Change([&](TIniText& text) { return text.SetValue(s, i, v); });
}

void TIniFile::ReadSection(const String& section, TStrings& idents) const {
  std::vector<String> names;
  {
    std::lock_guard<std::recursive_mutex> lock(gIniLock);
    for (const TIniLine* key : Current().Keys(section)) names.push_back(key->Name);
  }
  // Filled outside the lock: the list's change handlers may read INI files themselves.
  FillStrings(idents, names);
}

void TIniFile::ReadSections(TStrings& sections) const {
  std::vector<String> names;
  {
    std::lock_guard<std::recursive_mutex> lock(gIniLock);
    names = Current().SectionNames();
  }
  FillStrings(sections, names);
}

// One reading of the file, so the pairs belong together even while another process writes.
void TIniFile::ReadSectionValues(const String& section, TStrings& values) const {
  std::vector<String> lines;
  {
    std::lock_guard<std::recursive_mutex> lock(gIniLock);
    for (const TIniLine* key : Current().Keys(section))
      lines.push_back(key->Name + u"=" + CookedValue(key->Text.substr(key->ValuePos)));
  }
  FillStrings(values, lines);
}

bool TIniFile::SectionExists(const String& section) const {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  return !Current().Keys(section).empty();
}

bool TIniFile::ValueExists(const String& section, const String& ident) const {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  return Current().FindKey(section, ident) != nullptr;
}

void TIniFile::EraseSection(const String& section) {
  Change([&](TIniText& text) { return text.EraseSection(section); });
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Change([&](TIniText& text) { return text.DeleteKey(section, ident); });
}
