#include "platform/rtl/SysIniFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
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

// Offsets into the text take 30 bits beside two flags: a text may grow to about twice the limit
// inside a write before the size check refuses it.
static_assert(2 * IniFileSizeLimit + 1024 < (std::size_t(1) << 30));

// Inside the object every line break is one '\n'; the file gets CR LF.
constexpr Char kBreak = u'\n';

bool HasLineBreak(const String& s) { return s.find_first_of(u"\r\n") != String::npos; }

std::u16string_view Trimmed(std::u16string_view v) {
  while (!v.empty() && IsBlank(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsBlank(v.back())) v.remove_suffix(1);
  return v;
}

// Names compare as AnsiSameText compares them: one UTF-16 unit at a time, by AnsiUpCase.
int CompareFolded(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Char x = AnsiUpCase(a[i]), y = AnsiUpCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

enum class TLineKind { Other, Section, Key };

// Where a key's '=' is, or a section's closing ']', in the line (without its line break).
struct TLineShape {
  TLineKind Kind = TLineKind::Other;
  std::size_t Mark = 0;
};

// Classifies a line by itself; whether a key line lies inside a section is decided later. Lines
// that are blank, comments (';' or '#') or without '=' are Other.
TLineShape ShapeOf(std::u16string_view t) {
  std::size_t start = 0;
  while (start < t.size() && IsBlank(t[start])) ++start;
  if (start == t.size() || t[start] == u';' || t[start] == u'#') return {};
  if (t[start] == u'[') {
    // As Windows reads it: the name runs to the last ']'; text after it does not count.
    const std::size_t close = t.rfind(u']');
    if (close != std::u16string_view::npos && close > start) return {TLineKind::Section, close};
  }
  const std::size_t eq = t.find(u'=', start);
  if (eq == std::u16string_view::npos) return {};
  return {TLineKind::Key, eq};
}

// The trimmed name of a section or key line of that shape.
std::u16string_view NameIn(std::u16string_view t, const TLineShape& shape) {
  if (shape.Kind == TLineKind::Section) {
    const std::size_t open = t.find(u'[');
    return Trimmed(t.substr(open + 1, shape.Mark - open - 1));
  }
  return Trimmed(t.substr(0, shape.Mark));
}

// What ReadString gives for a raw value: blanks trimmed, then one pair of matching quotes removed.
String CookedValue(std::u16string_view raw) {
  std::u16string_view v = Trimmed(raw);
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return String(v);
}

}  // namespace

// The file's text with line breaks made '\n', and an index of its section and key lines only:
// blank lines, comments and other text cost nothing beyond their characters. Each indexed line
// costs 8 bytes and 4 more in one of two orders, sections by name and keys by section and name,
// which binary searches use. Names and line ends are read from the text when needed, never kept.
class TIniFile::TIniText {
 public:
  TIniText() = default;

  // Lines end at CR LF, LF or CR; a final line break adds no empty line.
  explicit TIniText(String text) : fText(std::move(text)) {
    std::size_t out = 0;
    const std::size_t n = fText.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Char c = fText[i];
      if (c == u'\r') {
        fText[out++] = kBreak;
        if (i + 1 < n && fText[i + 1] == u'\n') ++i;
      } else {
        fText[out++] = c;
      }
    }
    fText.resize(out);
    Index();
  }

  // UTF-8 without a byte-order mark and CR LF after every line, unless the text itself starts
  // with U+FEFF: that would be taken for a byte-order mark and lost on the next read.
  std::string FileBytes() const {
    std::string bytes;
    const std::size_t lines = std::size_t(std::count(fText.begin(), fText.end(), kBreak)) + 1;
    bytes.reserve(fText.size() + lines + 3);  // exact for ASCII
    if (!fText.empty() && fText[0] == u'\uFEFF') bytes += "\xEF\xBB\xBF";
    ForEachLine([&](std::size_t start, std::size_t end) {
      bytes += ToUtf8(std::u16string_view(fText).substr(start, end - start));
      bytes += "\r\n";
    });
    return bytes;
  }

  // --- Lookups ---
  // The raw value (after the '=') of the key's first line in the section.
  bool FindValue(const String& section, const String& ident, std::u16string_view& raw) const {
    const std::uint32_t key = FindKey(section, ident);
    if (key == kNone) return false;
    raw = ValueOf(key);
    return true;
  }

  // Each section name once, as first spelt, in file order; empty sections too.
  std::vector<String> SectionNames() const {
    std::vector<String> names;
    for (std::uint32_t i = 0; i < fEntries.size(); ++i)
      if (fEntries[i].IsSection && fEntries[i].Group == i) names.emplace_back(NameOf(i));
    return names;
  }

  // f(name, raw value) for the first line of each key of the section, in file order.
  template <class F>
  void ForEachKey(const String& section, F f) const {
    const auto [first, last] = Blocks(section);
    for (auto header = first; header != last; ++header)
      for (std::uint32_t i = *header + 1; i < fEntries.size() && !fEntries[i].IsSection; ++i)
        if (fEntries[i].IsFirst) f(NameOf(i), ValueOf(i));
  }

  bool HasKeys(const String& section) const {
    const auto [first, last] = Blocks(section);
    for (auto header = first; header != last; ++header)
      if (*header + 1 < fEntries.size() && !fEntries[*header + 1].IsSection) return true;
    return false;
  }

  // --- Changes ---
  // Each returns whether the text changed. A change drops the index, which Index() builds again
  // once the new text is on disk, so the index and the file's bytes are never held together.
  bool SetValue(const String& section, const String& ident, const String& value) {
    const auto [first, last] = Blocks(section);
    if (first != last) {
      const std::uint32_t key = FindKey(section, ident);
      if (key != kNone) {
        // The key keeps its spelling and the spacing around the '='.
        const std::u16string_view line = LineOf(key);
        std::size_t valueStart = ShapeOf(line).Mark + 1;
        while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
        if (line.substr(valueStart) == value) return false;
        const std::size_t at = fEntries[key].Start + valueStart, count = line.size() - valueStart;
        Unindex();
        Splice(at, count, value);
      } else {
        // After the last key of the section's first block, so what follows stays with the next one.
        std::uint32_t at = *first;
        while (at + 1 < fEntries.size() && !fEntries[at + 1].IsSection) ++at;
        const std::size_t end = EndOf(at);
        Unindex();
        Splice(end, 0, kBreak + KeyLine(ident, value));
      }
      return true;
    }
    String added;
    if (!fText.empty()) {
      std::u16string_view lastLine = fText;
      if (fText.back() == kBreak)
        lastLine.remove_suffix(1);
      else
        added += kBreak;
      const std::size_t before = lastLine.rfind(kBreak);
      if (before != std::u16string_view::npos) lastLine.remove_prefix(before + 1);
      if (!Trimmed(lastLine).empty()) added += kBreak;
    }
    added += u"[" + Trim(section) + u"]" + kBreak + KeyLine(ident, value) + kBreak;
    Unindex();
    Splice(fText.size(), 0, added);
    return true;
  }

  // Removes each block of the section from its header to its last key; comments and blank lines
  // after the last key usually introduce the next section and stay.
  bool EraseSection(const String& section) {
    const auto blocks = Blocks(section);
    const TOrderIt first = blocks.first, last = blocks.second;
    if (first == last) return false;
    Remove([&](auto remove) {
      for (auto header = first; header != last; ++header) {
        std::uint32_t end = *header;
        while (end + 1 < fEntries.size() && !fEntries[end + 1].IsSection) ++end;
        remove(fEntries[*header].Start, EndWithBreak(end));
      }
    });
    Unindex();
    return true;
  }

  // Removes every line of the key in every block of the section.
  bool DeleteKey(const String& section, const String& ident) {
    if (FindKey(section, ident) == kNone) return false;
    const std::u16string_view name = Trimmed(ident);
    const auto blocks = Blocks(section);
    const TOrderIt first = blocks.first, last = blocks.second;
    Remove([&](auto remove) {
      for (auto header = first; header != last; ++header)
        for (std::uint32_t i = *header + 1; i < fEntries.size() && !fEntries[i].IsSection; ++i)
          if (CompareFolded(NameOf(i), name) == 0) remove(fEntries[i].Start, EndWithBreak(i));
    });
    Unindex();
    return true;
  }

  void Index() {
    // Counted first, so the index takes exactly what it needs.
    std::size_t count = 0, sections = 0;
    bool inSection = false;
    ForEachLine([&](std::size_t start, std::size_t end) {
      const TLineKind kind = ShapeOf(std::u16string_view(fText).substr(start, end - start)).Kind;
      if (kind == TLineKind::Section) ++sections, inSection = true;
      if (kind == TLineKind::Section || (kind == TLineKind::Key && inSection)) ++count;
    });
    Unindex();
    fEntries.reserve(count);
    fSections.reserve(sections);
    fKeys.reserve(count - sections);

    inSection = false;
    ForEachLine([&](std::size_t start, std::size_t end) {
      const TLineKind kind = ShapeOf(std::u16string_view(fText).substr(start, end - start)).Kind;
      if (kind == TLineKind::Section) inSection = true;
      if (kind == TLineKind::Other || !inSection) return;
      TEntry e;
      e.Start = std::uint32_t(start);
      e.IsSection = kind == TLineKind::Section;
      e.IsFirst = 0;
      e.Group = 0;
      (e.IsSection ? fSections : fKeys).push_back(std::uint32_t(fEntries.size()));
      fEntries.push_back(e);
    });

    // Sections by name, blocks of one name in file order; the first block names the group.
    std::sort(fSections.begin(), fSections.end(), [&](std::uint32_t a, std::uint32_t b) {
      const int c = CompareFolded(NameOf(a), NameOf(b));
      return c != 0 ? c < 0 : a < b;
    });
    for (std::size_t i = 0; i < fSections.size(); ++i) {
      const bool sameAsBefore = i > 0 && CompareFolded(NameOf(fSections[i - 1]), NameOf(fSections[i])) == 0;
      fEntries[fSections[i]].Group = sameAsBefore ? fEntries[fSections[i - 1]].Group : fSections[i];
    }
    std::uint32_t group = 0;
    for (TEntry& e : fEntries) {
      if (e.IsSection)
        group = e.Group;
      else
        e.Group = group;
    }

    // Keys by section and name, lines of one key in file order; the first one counts.
    std::sort(fKeys.begin(), fKeys.end(), [&](std::uint32_t a, std::uint32_t b) {
      if (fEntries[a].Group != fEntries[b].Group) return fEntries[a].Group < fEntries[b].Group;
      const int c = CompareFolded(NameOf(a), NameOf(b));
      return c != 0 ? c < 0 : a < b;
    });
    for (std::size_t i = 0; i < fKeys.size(); ++i) {
      const std::uint32_t k = fKeys[i], before = i > 0 ? fKeys[i - 1] : kNone;
      fEntries[k].IsFirst = before == kNone || fEntries[before].Group != fEntries[k].Group ||
                            CompareFolded(NameOf(before), NameOf(k)) != 0;
    }
  }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);

  // A section header, or a key line after the first header.
  struct TEntry {
    std::uint32_t Start : 30;     // the line's first character
    std::uint32_t IsSection : 1;
    std::uint32_t IsFirst : 1;    // a key line: the first of its name in its section
    std::uint32_t Group;          // the section's first header, for headers and keys alike
  };
  static_assert(sizeof(TEntry) == 8);

  using TOrderIt = std::vector<std::uint32_t>::const_iterator;

  // Just after the line's last character: its '\n' or the text's end.
  std::size_t EndOf(std::uint32_t i) const {
    const std::size_t end = fText.find(kBreak, fEntries[i].Start);
    return end == String::npos ? fText.size() : end;
  }
  std::u16string_view LineOf(std::uint32_t i) const {
    return std::u16string_view(fText).substr(fEntries[i].Start, EndOf(i) - fEntries[i].Start);
  }
  std::u16string_view NameOf(std::uint32_t i) const {
    const std::u16string_view line = LineOf(i);
    return NameIn(line, ShapeOf(line));
  }
  std::u16string_view ValueOf(std::uint32_t i) const {
    const std::u16string_view line = LineOf(i);
    return line.substr(ShapeOf(line).Mark + 1);
  }
  std::size_t EndWithBreak(std::uint32_t i) const {
    const std::size_t end = EndOf(i);
    return end < fText.size() ? end + 1 : end;
  }
  static String KeyLine(const String& ident, const String& value) { return Trim(ident) + u"=" + value; }

  // The headers of the section's blocks, in file order.
  std::pair<TOrderIt, TOrderIt> Blocks(const String& section) const {
    const std::u16string_view name = Trimmed(section);
    const auto first = std::partition_point(fSections.begin(), fSections.end(), [&](std::uint32_t i) {
      return CompareFolded(NameOf(i), name) < 0;
    });
    const auto last = std::partition_point(first, fSections.end(), [&](std::uint32_t i) {
      return CompareFolded(NameOf(i), name) == 0;
    });
    return {first, last};
  }

  std::uint32_t FindKey(const String& section, const String& ident) const {
    const auto [first, last] = Blocks(section);
    if (first == last) return kNone;
    const std::uint32_t group = *first;
    const std::u16string_view name = Trimmed(ident);
    const auto it = std::partition_point(fKeys.begin(), fKeys.end(), [&](std::uint32_t i) {
      const TEntry& e = fEntries[i];
      return e.Group != group ? e.Group < group : CompareFolded(NameOf(i), name) < 0;
    });
    if (it == fKeys.end() || fEntries[*it].Group != group || CompareFolded(NameOf(*it), name) != 0) return kNone;
    return *it;
  }

  // Removes ranges of the text; ranges(remove) calls remove(begin, end) in text order for ranges
  // that do not overlap. The text is closed up behind the ranges as they come, never ahead of
  // them, so ranges may still read the lines after the last one given.
  template <class Ranges>
  void Remove(Ranges ranges) {
    std::size_t to = 0, from = 0;
    ranges([&](std::size_t begin, std::size_t end) {
      std::char_traits<Char>::move(fText.data() + to, fText.data() + from, begin - from);
      to += begin - from;
      from = end;
    });
    std::char_traits<Char>::move(fText.data() + to, fText.data() + from, fText.size() - from);
    fText.resize(to + fText.size() - from);
  }

  // Replaces count characters at pos with s. A text that must grow is built again at its new
  // size: growing in place would double its capacity.
  void Splice(std::size_t pos, std::size_t count, std::u16string_view s) {
    const std::size_t size = fText.size() - count + s.size();
    if (size <= fText.capacity()) {
      fText.replace(pos, count, s);
      return;
    }
    String grown;
    grown.reserve(size);
    grown.append(fText, 0, pos).append(s).append(fText, pos + count);
    fText = std::move(grown);
  }

  void Unindex() {
    fEntries.clear();
    fSections.clear();
    fKeys.clear();
    fEntries.shrink_to_fit();
    fSections.shrink_to_fit();
    fKeys.shrink_to_fit();
  }

  template <class F>
  void ForEachLine(F f) const {
    for (std::size_t start = 0; start < fText.size();) {
      std::size_t end = fText.find(kBreak, start);
      if (end == String::npos) end = fText.size();
      f(start, end);
      start = end + 1;
    }
  }

  String fText;
  std::vector<TEntry> fEntries;       // in file order
  std::vector<std::uint32_t> fSections;  // headers by folded name, then file order
  std::vector<std::uint32_t> fKeys;      // keys by group, folded name, then file order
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
// Guarded by gIniLock.
TIniReadFailureHook gIniReadFailureHook;
std::vector<TIniReadFailure> gIniReadFailures;

// Notes a read that failed, the first time for this file and reason; gIniLock is held.
void NoteReadFailure(const String& fileName, const String& reason) {
  for (const TIniReadFailure& known : gIniReadFailures)
    if (known.FileName == fileName && known.Reason == reason) return;
  gIniReadFailures.push_back({fileName, reason});
  if (gIniReadFailureHook) gIniReadFailureHook(gIniReadFailures.back());
}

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
  const std::optional<std::string> name = SystemFileName(fileName);
  struct stat st;
  if (!name || ::stat(name->c_str(), &st) != 0) return stamp;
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
  const String marker = u"\"" + ShownFileName(fileName) + u"\". ";
  const String& message = e.Message();
  const size_t at = message.find(marker);
  return at == String::npos ? message : message.substr(at + marker.size());
}

const String& OutOfMemory() {
  static const String text = u"Out of memory";
  return text;
}

String TooLargeToWrite() { return u"The file would be larger than " + UIntToStr(IniFileSizeLimit) + u" bytes"; }

[[noreturn]] void RaiseWriteError(const String& fileName, const String& reason) {
  throw EIniFileException(u"Unable to write to " + ShownFileName(fileName) + u". " + reason);
}

// Why the names and value would not read back as written; empty when they would.
String UnwritableReason(const String& section, const String& ident, const String& value) {
  if (HasLineBreak(section)) return u"The section name \"" + section + u"\" holds a line break";
  if (HasLineBreak(ident)) return u"The key name \"" + ident + u"\" holds a line break";
  const String key = Trim(ident);
  if (key.find(u'=') != String::npos) return u"The key name \"" + ident + u"\" holds \"=\"";
  if (!key.empty() && (key[0] == u'[' || key[0] == u';' || key[0] == u'#'))
    return u"The key name \"" + ident + u"\" begins with \"" + key[0] + u"\"";
  if (HasLineBreak(value)) return u"The value of \"" + ident + u"\" holds a line break";
  return String();
}

}  // namespace

struct TIniFile::TCache {
  TIniText Text;
  TFileStamp Stamp;
  std::uint64_t Writes = 0;
  bool Valid = false;  // false until read, after a read that failed, and while a change is made
  String ReadError;    // why the last read failed
};

void SetIniReadFailureHook(TIniReadFailureHook hook) {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  gIniReadFailureHook = std::move(hook);
}

std::vector<TIniReadFailure> IniReadFailures() {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  return gIniReadFailures;
}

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
  c.Text = TIniText();  // the old contents go before the new ones are read
  if (!stamp.Exists) return c.Text;
  try {
    String text;
    {
      const TBytes bytes = ReadFileBytes(FileName(), IniFileSizeLimit);
      text = TextFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    c.Text = TIniText(std::move(text));
  } catch (const Exception& e) {
    // Unreadable for now (a folder, no permission, too large): reads give the defaults.
    c.Valid = false;
    c.ReadError = SystemReason(e, FileName());
  } catch (const std::bad_alloc&) {
    c.Text = TIniText();
    c.Valid = false;
    c.ReadError = OutOfMemory();
  }
  if (!c.Valid) NoteReadFailure(FileName(), c.ReadError);
  return c.Text;
}

template <class Edit>
void TIniFile::Change(Edit edit) {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  TCache& c = *fCache;
  TIniText text;
  try {
    Current();
    // Writing without the old contents would lose them.
    if (!c.Valid) RaiseWriteError(FileName(), c.ReadError);
    // The cache lends its text to the edit and claims nothing until the new text is on disk: a
    // failed edit or write leaves the file to be read again, and a read during the write sees
    // the file as it is.
    text = std::move(c.Text);
    c.Text = TIniText();
    c.Valid = false;
    if (!edit(text)) {
      c.Text = std::move(text);
      c.Valid = true;
      return;
    }
    {
      const std::string bytes = text.FileBytes();
      if (bytes.size() > IniFileSizeLimit) RaiseWriteError(FileName(), TooLargeToWrite());
      WriteFileAtomic(FileName(), bytes);
    }
    ++gIniWrites;
  } catch (const EIniFileException&) {
    throw;
  } catch (const Exception& e) {
    RaiseWriteError(FileName(), SystemReason(e, FileName()));
  } catch (const std::bad_alloc&) {
    RaiseWriteError(FileName(), OutOfMemory());
  }
  // The write is done; without memory for the index the next read builds it from the file.
  try {
    text.Index();
    c.Text = std::move(text);
    c.Stamp = StampOf(FileName());
    c.Writes = gIniWrites;
    c.Valid = true;
  } catch (const std::bad_alloc&) {
  }
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) const {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  std::u16string_view raw;
  return Current().FindValue(section, ident, raw) ? CookedValue(raw) : def;
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  const String reason = UnwritableReason(section, ident, value);
  if (!reason.empty()) RaiseWriteError(FileName(), reason);
  // Bounds the text an edit can build before the size of the result is checked.
  if (section.size() + ident.size() + value.size() > IniFileSizeLimit) RaiseWriteError(FileName(), TooLargeToWrite());
  Change([&](TIniText& text) { return text.SetValue(section, ident, value); });
}

void TIniFile::ReadSection(const String& section, TStrings& idents) const {
  std::vector<String> names;
  {
    std::lock_guard<std::recursive_mutex> lock(gIniLock);
    Current().ForEachKey(section, [&](std::u16string_view name, std::u16string_view) { names.emplace_back(name); });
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
    Current().ForEachKey(section, [&](std::u16string_view name, std::u16string_view raw) {
      lines.push_back(String(name) + u"=" + CookedValue(raw));
    });
  }
  FillStrings(values, lines);
}

bool TIniFile::SectionExists(const String& section) const {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  return Current().HasKeys(section);
}

bool TIniFile::ValueExists(const String& section, const String& ident) const {
  std::lock_guard<std::recursive_mutex> lock(gIniLock);
  std::u16string_view raw;
  return Current().FindValue(section, ident, raw);
}

void TIniFile::EraseSection(const String& section) {
  Change([&](TIniText& text) { return text.EraseSection(section); });
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Change([&](TIniText& text) { return text.DeleteKey(section, ident); });
}
