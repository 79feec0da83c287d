#include "base/utils/iInterfaces.h"

TqarnFilter::TqarnFilter(TPersistent* aOwner) : TqarnPersistent(aOwner) { fFilterSet.set(); }

TqarnFilter::TCharSet TqarnFilter::FilterSetOf(TFilterType aFilterType) {
  const TCharSet digits = MakeCharRange('0', '9');
  const TCharSet letters = MakeCharRange('A', 'Z') | MakeCharRange('a', 'z');
  TCharSet set;
  switch (aFilterType) {
    case filterNone: set.set(); break;
    case filterAlpha: set = letters; break;
    case filterNumeric: set = MakeCharSet("+-.") | digits; break;
    case filterAlphaNum: set = MakeCharSet("+-.") | digits | letters; break;
    case filterInteger: set = MakeCharSet("+-") | digits; break;
    case filterNatural: set = digits; break;
    // The letters of the sphere words Plano, Sup and Bal.
    case filterSphere: set = MakeCharSet("+-.ABLNOPSUablnopsu") | digits; break;
    case filterCYL: set = MakeCharSet("+-.DSds") | digits; break;
    case filterPhora: set = MakeCharSet("-Xx") | digits; break;
    case filterAxis: set = MakeCharSet("-") | digits; break;
  }
  return set | MakeCharSet("\b\t\r");
}

void TqarnFilter::SetFilterType(TFilterType aValue) {
  fFilterType = aValue;
  fFilterSet = FilterSetOf(aValue);
}

void TqarnFilter::SetAllowList(const String& aValue) {
  fAllowSet.reset();
  // Only the low byte of each character counts, as in the one-byte set the list is held in.
  for (Char c : aValue) fAllowSet.set(size_t(c & 0xFF));
}

String TqarnFilter::GetAllowList() const {
  String r;
  for (size_t c = 0; c < fAllowSet.size(); ++c)
    if (fAllowSet.test(c)) r += Char(c);
  return r;
}

bool TqarnFilter::IsValidChar(Char aValue) const {
  if (aValue > 255) return false;
  const bool inFilter = fFilterSet.test(aValue);
  const bool inAllow = fAllowSet.test(aValue);
  return fInvertList ? (inFilter && !inAllow) : (inFilter || inAllow);
}
