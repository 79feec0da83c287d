// Delphi's string lists: TStrings, the abstract list of lines with name=value pairs, delimited
// text and file I/O, and TStringList, the stored implementation that can keep itself sorted.
#pragma once

#include <vector>

#include "platform/rtl/SysObjects.h"

// How a sorted list treats a line it already holds; unsorted lists accept every line.
enum TDuplicates { dupIgnore, dupAccept, dupError };

// Errors raise EStringListError: "List index out of bounds (<index>)", "String list does not
// allow duplicates", "Operation not allowed on sorted list".
class TStrings : public TPersistent {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;  // lists are copied with Assign
  TStrings& operator=(const TStrings&) = delete;

  // --- Lines ---
  virtual int Count() const = 0;
  virtual String Get(int index) const = 0;
  String Strings(int index) const { return Get(index); }
  String operator[](int index) const { return Get(index); }
  virtual void Put(int index, const String& s);
  // The object kept with a line (not owned).
  virtual TObject* Objects(int index) const;
  virtual void PutObject(int index, TObject* object);
  // Return the new line's index.
  int Add(const String& s) { return AddObject(s, nullptr); }
  virtual int AddObject(const String& s, TObject* object);
  void Insert(int index, const String& s) { InsertObject(index, s, nullptr); }
  virtual void InsertObject(int index, const String& s, TObject* object) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int index1, int index2);
  virtual void Move(int curIndex, int newIndex);
  void AddStrings(TStrings* strings);
  void AddStrings(const std::vector<String>& strings);
  // -1 when absent; compares by CompareStrings.
  virtual int IndexOf(const String& s) const;
  int IndexOfName(const String& name) const;
  int IndexOfObject(const TObject* object) const;
  // Same lines, compared exactly.
  bool Equals(const TStrings& strings) const;
  // Copies lines, objects and the text settings of another TStrings.
  void Assign(TPersistent* source) override;

  // --- Name=value lines ---
  Char NameValueSeparator() const { return fNameValueSeparator; }
  void SetNameValueSeparator(Char c) { fNameValueSeparator = c; }
  // The text before the first separator; empty for a line without one.
  String Names(int index) const;
  // The text after the first separator; empty for a line without one or a negative index.
  String ValueFromIndex(int index) const;
  String Values(const String& name) const;
  // An empty value deletes the line; an unknown name is appended.
  void SetValue(const String& name, const String& value);

  // --- Text ---
  // Every line followed by CR LF.
  String Text() const { return GetTextStr(); }
  // Lines end at CR, LF or CR LF; a final line break adds no empty line.
  void SetText(const String& text) { SetTextStr(text); }
  Char Delimiter() const { return fDelimiter; }
  void SetDelimiter(Char c) { fDelimiter = c; }
  Char QuoteChar() const { return fQuoteChar; }
  void SetQuoteChar(Char c) { fQuoteChar = c; }
  // When set, only the delimiter separates items; otherwise blanks and control characters do too.
  bool StrictDelimiter() const { return fStrictDelimiter; }
  void SetStrictDelimiter(bool value) { fStrictDelimiter = value; }
  // Items are quoted (quote characters doubled) when they hold the delimiter or the quote
  // character, or, without StrictDelimiter, a blank or control character.
  String DelimitedText() const;
  void SetDelimitedText(const String& text);
  // DelimitedText with ',' and '"' and StrictDelimiter off, whatever the list's settings.
  String CommaText() const;
  void SetCommaText(const String& text);

  // --- Updates and files ---
  // Brackets nest; change events wait for the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  // UTF-8 (a byte-order mark is skipped; invalid bytes read as Windows-1252). Raises EFOpenError
  // "Cannot open file "<path>". <reason>".
  void LoadFromFile(const String& path);
  // UTF-8 without a byte-order mark, CR LF line breaks, replaced atomically (temporary file in
  // the same folder, flushed to disk, renamed over the target). Raises EFCreateError
  // "Cannot create file "<path>". <reason>".
  void SaveToFile(const String& path) const;

 protected:
  virtual String GetTextStr() const;
  virtual void SetTextStr(const String& text);
  // The default ignores case (AnsiCompareText).
  virtual int CompareStrings(const String& a, const String& b) const;
  // Called as the outermost bracket opens (true) and closes (false).
  virtual void SetUpdateState(bool updating) { (void)updating; }
  int UpdateCount() const { return fUpdateCount; }
  [[noreturn]] static void IndexError(int index);

 private:
  Char fNameValueSeparator = u'=';
  Char fDelimiter = u',';
  Char fQuoteChar = u'"';
  bool fStrictDelimiter = false;
  int fUpdateCount = 0;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;

  int Count() const override { return int(fItems.size()); }
  String Get(int index) const override;
  // Raises on a sorted list: a changed line would lose its place.
  void Put(int index, const String& s) override;
  TObject* Objects(int index) const override;
  void PutObject(int index, TObject* object) override;
  // A sorted list inserts at the line's place, applying Duplicates.
  int AddObject(const String& s, TObject* object) override;
  // Raises on a sorted list.
  void InsertObject(int index, const String& s, TObject* object) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int index1, int index2) override;
  // Raises on a sorted list.
  void Move(int curIndex, int newIndex) override;
  int IndexOf(const String& s) const override;

  // Binary search of a sorted list: true when found; index is the match (the first one when
  // Duplicates is dupAccept) or the place where s would go.
  bool Find(const String& s, int& index) const;
  // Sorts an unsorted list once (stable).
  virtual void Sort();
  bool Sorted() const { return fSorted; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return fDuplicates; }
  void SetDuplicates(TDuplicates value) { fDuplicates = value; }
  // Off by default; a sorted list sorts itself again when it changes.
  bool CaseSensitive() const { return fCaseSensitive; }
  void SetCaseSensitive(bool value);
  // From another TStringList also Sorted, Duplicates and CaseSensitive, lines kept in order.
  void Assign(TPersistent* source) override;

  // Fired before and after each change; inside BeginUpdate/EndUpdate OnChanging fires before the
  // first change and OnChange once at the outermost EndUpdate, and only when something changed.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  void SetOnChange(TNotifyEvent handler) { OnChange = std::move(handler); }
  void SetOnChanging(TNotifyEvent handler) { OnChanging = std::move(handler); }

 protected:
  virtual void Changing();
  virtual void Changed();
  void SetUpdateState(bool updating) override;
  // CompareStr when CaseSensitive, else AnsiCompareText.
  int CompareStrings(const String& a, const String& b) const override;

 private:
  struct TItem {
    String Text;
    TObject* Object = nullptr;
  };
  void CheckIndex(int index) const;
  void InsertItem(int index, const String& s, TObject* object);

  std::vector<TItem> fItems;
  TDuplicates fDuplicates = dupIgnore;
  bool fSorted = false;
  bool fCaseSensitive = false;
  bool fChangedInUpdate = false;
};
