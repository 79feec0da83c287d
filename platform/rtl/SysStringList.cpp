/*
 * Implements a list of lines with attached objects: generic operations in TStrings, and storage,
 * sorting and change events in TStringList. The TStrings operations work through Get, Objects,
 * Delete, InsertObject and the like, so they need no knowledge of how lines are stored. Compound
 * changes run inside a BeginUpdate/EndUpdate bracket, and TStringList uses the update count to
 * fold their events into one OnChanging and one OnChange. In a sorted list, Find supplies both the
 * search result and the insertion place, which holds only while the lines stay ordered by
 * CompareStrings.
 */
#include "platform/rtl/SysStringList.h"

#include "platform/rtl/SysFiles.h"

#include <algorithm>
#include <string>

namespace {

// Runs f inside an update bracket that closes on every path.
template <class F>
void InUpdate(TStrings& list, F f) {
  // Brackets nest, so f may call operations that open their own; only the outermost one ends the
  // update.
  list.BeginUpdate();
  try {
    f();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

// Blanks and control characters, which separate items unless the delimiter is strict.

String DelimitedTextOf(const TStrings& list, Char delimiter, Char quote, bool strict) {
  const int count = list.Count();
  // A lone empty item would otherwise be written as empty text, which reads back as no items at
  // all. The pair of quotes reads back as one empty item.
  if (count == 1 && list.Get(0).empty()) return String(2, quote);
  String result;
  for (int i = 0; i < count; ++i) {
    const String s = list.Get(i);
    // Quotes an item that the reader would otherwise split or misread. Without strict mode "a b"
    // needs quotes, because a blank also separates items.
    const bool quoted = std::any_of(s.begin(), s.end(), [&](Char c) {
      return c == delimiter || c == quote || (!strict && IsBlank(c));
    });
    if (i > 0) result += delimiter;
    result += quoted ? QuotedStr(s, quote) : s;
  }
  return result;
}

// Reads a quoted item starting at text[i] (the quote); a doubled quote is one quote character,
// an unterminated item runs to the end. Leaves i after the closing quote.
String ExtractQuoted(const String& text, size_t& i, Char quote) {
  String item;
  ++i;
  while (i < text.size()) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        item += quote;
        i += 2;
        continue;
      }
      // Steps over the closing quote. If the text ends first, i stops at its end and the collected
      // characters still count as the item.
      ++i;
      break;
    }
    item += text[i++];
  }
  return item;
}

// Delphi's reading of delimited text: an empty text gives no items, a delimiter at the very end
// an empty last item, and text glued to a closing quote a further item.
void SetDelimitedTextOf(TStrings& list, const String& text, Char delimiter, Char quote, bool strict) {
  InUpdate(list, [&] {
    // The old lines go before the text is parsed, so the new items replace them rather than follow
    // them.
    list.Clear();
    const size_t n = text.size();
    size_t i = 0;
    auto skipBlanks = [&] {
      if (!strict)
        while (i < n && IsBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < n) {
      // Every pass consumes at least one character: a quote, item text, a blank or a delimiter.
      String item;
      if (text[i] == quote) {
        item = ExtractQuoted(text, i, quote);
      } else {
        // A delimiter right here leaves start equal to i and gives an empty item, so "a,,b"
        // becomes "a", "" and "b".
        const size_t start = i;
        while (i < n && text[i] != delimiter && (strict || !IsBlank(text[i]))) ++i;
        item = text.substr(start, i - start);
      }
      list.Add(item);
      skipBlanks();
      if (i < n && text[i] == delimiter) {
        // The loop ends once the delimiter is consumed, so the empty item after a final one must
        // be added here: "a," gives "a" and "".
        if (i + 1 == n) list.Add(String());
        ++i;
        skipBlanks();
      }
    }
  });
}

}  // namespace

// --- TStrings ------------------------------------------------------------------------------

void TStrings::IndexError(int index) {
  throw EStringListError(u"List index out of bounds (" + IntToStr(index) + u")");
}

// Replaces a line by deleting and inserting it, so the object must be fetched first; afterwards it
// would be gone. TStringList overwrites the text in place instead.
void TStrings::Put(int index, const String& s) {
  TObject* object = Objects(index);
  InUpdate(*this, [&] {
    Delete(index);
    InsertObject(index, s, object);
  });
}

// The base keeps no objects: it reports null and PutObject ignores what it is given. A list that
// stores them must supply both.
TObject* TStrings::Objects(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

int TStrings::AddObject(const String& s, TObject* object) {
  const int index = Count();
  InsertObject(index, s, object);
  return index;
}

// Saves the first line and its object before overwriting them. The second slot is read while it is
// still untouched, then receives the saved pair.
void TStrings::Exchange(int index1, int index2) {
  InUpdate(*this, [&] {
    const String s1 = Get(index1);
    TObject* o1 = Objects(index1);
    Put(index1, Get(index2));
    PutObject(index1, Objects(index2));
    Put(index2, s1);
    PutObject(index2, o1);
  });
}

// newIndex is the place in the list after the removal: moving 0 to 2 in A, B, C, D gives B, C, A,
// D.
void TStrings::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  InUpdate(*this, [&] {
    const String s = Get(curIndex);
    TObject* object = Objects(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, object);
  });
}

void TStrings::AddStrings(TStrings* strings) {
  if (!strings) return;
  InUpdate(*this, [&] {
    const int count = strings->Count();  // taken once: a list may add itself
    for (int i = 0; i < count; ++i) AddObject(strings->Get(i), strings->Objects(i));
  });
}

void TStrings::AddStrings(const std::vector<String>& strings) {
  InUpdate(*this, [&] {
    for (const auto& s : strings) Add(s);
  });
}

int TStrings::IndexOf(const String& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

// The name ends at the first separator, so "a=b=c" has the name "a" and the value "b=c". Lines
// without a separator are passed over, even when the whole line equals name.
int TStrings::IndexOfName(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    const String s = Get(i);
    const size_t p = s.find(fNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == object) return i;
  return -1;
}

// Compares the exact text, case included, and looks neither at objects nor at settings such as the
// delimiter.
bool TStrings::Equals(const TStrings& strings) const {
  if (Count() != strings.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != strings.Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TStrings*>(source);
  // A source that is not a string list, null included, is left to the TPersistent version.
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Without this test, Clear below would empty the source before it is copied.
  if (other == this) return;
  InUpdate(*this, [&] {
    Clear();
    fNameValueSeparator = other->fNameValueSeparator;
    fDelimiter = other->fDelimiter;
    fQuoteChar = other->fQuoteChar;
    fStrictDelimiter = other->fStrictDelimiter;
    AddStrings(other);
  });
}

int TStrings::CompareStrings(const String& a, const String& b) const { return AnsiCompareText(a, b); }

String TStrings::Names(int index) const {
  const String s = Get(index);
  const size_t p = s.find(fNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::ValueFromIndex(int index) const {
  // Lets Values pass on the -1 from IndexOfName, so an absent name reads as empty instead of
  // raising an index error.
  if (index < 0) return String();
  const String s = Get(index);
  const size_t p = s.find(fNameValueSeparator);
  return p == String::npos ? String() : s.substr(p + 1);
}

String TStrings::Values(const String& name) const { return ValueFromIndex(IndexOfName(name)); }

// Setting an empty value removes the line; Values then returns the same empty text as for a name
// never set. Only the first line with that name is touched.
void TStrings::SetValue(const String& name, const String& value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const String line = name + fNameValueSeparator + value;
  if (index < 0)
    Add(line);
  else
    Put(index, line);
}

// Ends the last line with a break too. SetTextStr does not read that as a further empty line, so
// ordinary lines survive the round trip, but a line that itself contains a break comes back as
// several.
String TStrings::GetTextStr() const {
  String text;
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    text += u"\r\n";
  }
  return text;
}

void TStrings::SetTextStr(const String& text) {
  InUpdate(*this, [&] {
    Clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
      const size_t start = i;
      while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
      Add(text.substr(start, i - start));
      // CR LF counts as one break, and so does either character alone: "a\n\nb" gives "a", "" and
      // "b".
      if (i < n && text[i] == u'\r') ++i;
      if (i < n && text[i] == u'\n') ++i;
    }
  });
}

String TStrings::DelimitedText() const { return DelimitedTextOf(*this, fDelimiter, fQuoteChar, fStrictDelimiter); }

void TStrings::SetDelimitedText(const String& text) {
  SetDelimitedTextOf(*this, text, fDelimiter, fQuoteChar, fStrictDelimiter);
}

String TStrings::CommaText() const { return DelimitedTextOf(*this, u',', u'"', false); }

void TStrings::SetCommaText(const String& text) { SetDelimitedTextOf(*this, text, u',', u'"', false); }

void TStrings::BeginUpdate() {
  // Called only at the outermost level, before the count rises. EndUpdate mirrors this by lowering
  // the count first, so an OnChange handler already runs outside the bracket.
  if (fUpdateCount == 0) SetUpdateState(true);
  ++fUpdateCount;
}

void TStrings::EndUpdate() {
  // A surplus EndUpdate is ignored, which keeps the count from going negative.
  if (fUpdateCount == 0) return;
  if (--fUpdateCount == 0) SetUpdateState(false);
}

// The file is read before SetTextStr clears the list, so a read that throws leaves the present
// lines in place.
void TStrings::LoadFromFile(const String& path) { SetTextStr(ReadTextFile(path)); }

void TStrings::SaveToFile(const String& path) const { WriteTextFile(path, GetTextStr()); }

// --- TStringList ---------------------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
}

String TStringList::Get(int index) const {
  CheckIndex(index);
  return fItems[size_t(index)].Text;
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return fItems[size_t(index)].Object;
}

void TStringList::Put(int index, const String& s) {
  // Overwriting a line could break the order that Find depends on. PutObject needs no such test,
  // since objects take no part in the order.
  if (fSorted) throw EStringListError(u"Operation not allowed on sorted list");
  CheckIndex(index);
  Changing();
  fItems[size_t(index)].Text = s;
  Changed();
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index);
  Changing();
  fItems[size_t(index)].Object = object;
  Changed();
}

int TStringList::AddObject(const String& s, TObject* object) {
  // Unsorted lists append. In a sorted one Find replaces index with the line's place; for an
  // ignored duplicate that is the existing line, and the object passed in is not stored.
  int index = Count();
  if (fSorted && Find(s, index)) {
    if (fDuplicates == dupIgnore) return index;
    if (fDuplicates == dupError) throw EStringListError(u"String list does not allow duplicates");
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::InsertObject(int index, const String& s, TObject* object) {
  if (fSorted) throw EStringListError(u"Operation not allowed on sorted list");
  // index may equal Count(), which appends; CheckIndex would refuse that value.
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const String& s, TObject* object) {
  Changing();
  fItems.insert(fItems.begin() + index, TItem{s, object});
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  fItems.erase(fItems.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events.
  if (fItems.empty()) return;
  Changing();
  fItems.clear();
  Changed();
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(fItems[size_t(index1)], fItems[size_t(index2)]);
  Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
  if (fSorted) throw EStringListError(u"Operation not allowed on sorted list");
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  Changing();
  const auto from = fItems.begin() + curIndex, to = fItems.begin() + newIndex;
  // Shifts the lines in between by one place without removing any. Moving 3 to 1 in A, B, C, D
  // gives A, D, B, C, the same result as the generic version.
  if (curIndex < newIndex)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
  Changed();
}

int TStringList::IndexOf(const String& s) const {
  // The binary search is valid only on ordered lines; an unsorted list is scanned from the front.
  if (!fSorted) return TStrings::IndexOf(s);
  int index = -1;
  return Find(s, index) ? index : -1;
}

bool TStringList::Find(const String& s, int& index) const {
  // Lower bound: with duplicates accepted a new line goes before its equals, and the first
  // match is reported.
  int lo = 0, hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareStrings(fItems[size_t(mid)].Text, s) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // Set even when nothing matches, because AddObject inserts there. Looking for "b" in "a", "c"
  // narrows to 1 and returns false.
  index = lo;
  return lo < Count() && CompareStrings(fItems[size_t(lo)].Text, s) == 0;
}

void TStringList::Sort() {
  // Does nothing while fSorted is set, since the lines are then taken to be in order already. The
  // sort is stable, so lines that compare equal keep their relative order.
  if (fSorted || fItems.size() < 2) return;
  Changing();
  std::stable_sort(fItems.begin(), fItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.Text, b.Text) < 0; });
  Changed();
}

void TStringList::SetSorted(bool value) {
  if (value == fSorted) return;
  // Must come before the flag is set, or Sort would return at once and leave the lines unordered.
  if (value) Sort();
  fSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == fCaseSensitive) return;
  fCaseSensitive = value;
  // The new comparison can order the same lines differently: "B" comes before "a" with case and
  // after it without. Dropping the flag first makes SetSorted really sort again.
  if (fSorted) {
    fSorted = false;
    SetSorted(true);
  }
}

void TStringList::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TStringList*>(source);
  if (!other || other == this) {
    TStrings::Assign(source);
    return;
  }
  InUpdate(*this, [&] {
    // Unsorted while the lines come in, so they keep the source's order and duplicates.
    fSorted = false;
    // Opens a nested bracket of its own, so the whole assignment still reports a single change.
    TStrings::Assign(source);
    fDuplicates = other->fDuplicates;
    fCaseSensitive = other->fCaseSensitive;
    // Taken over without sorting: the lines arrive in the source's order, and the case setting
    // that defines this order has just been copied.
    fSorted = other->fSorted;
  });
}

int TStringList::CompareStrings(const String& a, const String& b) const {
  return fCaseSensitive ? CompareStr(a, b) : AnsiCompareText(a, b);
}

// Runs before each modification. Inside a bracket only the first one raises OnChanging; the flag
// also tells SetUpdateState that there is something to report.
void TStringList::Changing() {
  if (UpdateCount() > 0) {
    if (fChangedInUpdate) return;
    fChangedInUpdate = true;
  }
  if (OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  // Inside a bracket this stays silent, and SetUpdateState raises the one OnChange at the end.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool updating) {
  // A bracket in which nothing changed ends without an event.
  if (updating || !fChangedInUpdate) return;
  // Cleared before the handler runs, so a bracket opened inside the handler starts with a fresh
  // record of changes.
  fChangedInUpdate = false;
  if (OnChange) OnChange(this);
}
