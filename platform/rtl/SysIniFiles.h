// INI files after Delphi's IniFiles unit: TCustomIniFile, the abstract reader and writer of
// "[section]" / "key=value" text, and TIniFile, which keeps Windows' private-profile behaviour.
//
// Lookups: section and key names are trimmed and compared without regard to case (AnsiSameText).
// Sections of the same name act as one section; the first occurrence of a key wins. Lines that
// are neither "[section]" nor "key=value" inside a section (comments starting ';' or '#', blank
// lines, text without '=', keys before the first section) are kept in the file as they are and
// ignored by lookups.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysStringList.h"

// "Unable to write to <file>. <system error or reason>"; the file keeps its old contents.
DECLARE_EXCEPTION(EIniFileException, Exception);

// A settings file is small; a larger one is taken for damage or an attack rather than read.
inline constexpr std::size_t IniFileSizeLimit = std::size_t(16) << 20;  // bytes

// A file TIniFile could not read, which therefore reads as empty: its name as the program names
// it and why (the system's reason, or that it is too large).
struct TIniReadFailure {
  String FileName;
  String Reason;
};
// Told once per file and reason, at the read that met it, under the files' lock (so it must not
// read or write settings files itself). The hook replaces any earlier one; nil removes it.
using TIniReadFailureHook = std::function<void(const TIniReadFailure&)>;
void SetIniReadFailureHook(TIniReadFailureHook hook);
// Every such failure in this process so far, once each, in the order they were met.
std::vector<TIniReadFailure> IniReadFailures();

class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(const String& fileName) : fFileName(fileName) {}
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const String& FileName() const { return fFileName; }

  // The value of the key, or def when the key is absent (an empty value is not absent).
  virtual String ReadString(const String& section, const String& ident, const String& def) const = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  // The value through StrToIntDef ("12", "$1F", "0x1F"); def when absent or not a number.
  int ReadInteger(const String& section, const String& ident, int def) const;
  void WriteInteger(const String& section, const String& ident, int value);
  // ReadInteger(..., Ord(def)) <> 0, so "1" and "-1" are true and "true" gives def.
  bool ReadBool(const String& section, const String& ident, bool def) const;
  // "1" or "0".
  void WriteBool(const String& section, const String& ident, bool value);
  // StrToFloatDef / FloatToStr with the global FormatSettings.
  double ReadFloat(const String& section, const String& ident, double def) const;
  void WriteFloat(const String& section, const String& ident, double value);

  // Each of these clears the list first. The key names of a section, each once, in file order.
  virtual void ReadSection(const String& section, TStrings& idents) const = 0;
  // The section names, each once (as first spelt), in file order; empty sections too.
  virtual void ReadSections(TStrings& sections) const = 0;
  // "key=value" for each key of ReadSection, the value as ReadString gives it.
  virtual void ReadSectionValues(const String& section, TStrings& values) const;
  // As in Delphi, a section exists when it has at least one key.
  virtual bool SectionExists(const String& section) const;
  virtual bool ValueExists(const String& section, const String& ident) const;
  // Removes the section (every section of that name) with its keys.
  virtual void EraseSection(const String& section) = 0;
  // Removes every occurrence of the key in the section.
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  // Writes what is not on disk yet.
  virtual void UpdateFile() = 0;

 private:
  String fFileName;
};

// Write-through: each change is on disk when the call returns, replaced atomically (temporary
// file in the same folder, flushed, renamed), so several objects on one file, in this process or
// another, see each other's changes. The parsed file is kept while its identity, size and times
// stay the same; every read checks them first.
//
// A missing or unreadable file reads as empty; the first write creates it (the folder must
// exist). An unreadable one is also told to the read-failure hook and listed by IniReadFailures,
// and no write touches it. A file larger than IniFileSizeLimit counts as unreadable ("The file is larger than
// 16777216 bytes"), and a write whose result would be larger is refused ("The file would be
// larger than 16777216 bytes"). A write that fails raises EIniFileException and leaves the file
// as it was, running out of memory included ("Out of memory"); a write that changes nothing
// does not touch the disk. Files are read as UTF-8 (a byte-order mark is skipped; invalid bytes
// read as Windows-1252) and written as UTF-8 without a byte-order mark with CR LF line breaks.
// Memory: the text as UTF-16 and 12 bytes for each section or key line; other lines cost only
// their characters.
//
// WriteString refuses, with EIniFileException, what would not read back as written: a line
// break in the section name, key name or value (it would split the line), and a key name that
// holds "=" or begins with "[", ";" or "#" (after blanks). A "]" in a section name reads back,
// since the name runs to the line's last "]". Values are read trimmed and without one pair of
// matching quotes, as on Windows.
//
// Writes are read-modify-write under one process-wide lock; writers in other processes can
// still overwrite each other's changes, as with any unlocked file.
class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(const String& fileName);
  ~TIniFile() override;

  String ReadString(const String& section, const String& ident, const String& def) const override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void ReadSection(const String& section, TStrings& idents) const override;
  void ReadSections(TStrings& sections) const override;
  void ReadSectionValues(const String& section, TStrings& values) const override;
  bool SectionExists(const String& section) const override;
  bool ValueExists(const String& section, const String& ident) const override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  // Every change is already on disk.
  void UpdateFile() override {}

 private:
  struct TCache;
  class TIniText;
  // The file's current contents; the process-wide lock must be held.
  const TIniText& Current() const;
  // Applies edit to a copy of the current contents and writes the result when edit reports a
  // change; the cache takes the copy only once it is on disk.
  template <class Edit>
  void Change(Edit edit);

  std::unique_ptr<TCache> fCache;
};
