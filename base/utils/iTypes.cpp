/*
 * Translates value formats and key filters between their ordinals and their texts. Lookups by
 * value index a constant table with the enumeration's ordinal, while the reverse lookup scans the
 * format table and turns the row's position back into a value. The tables therefore have to follow
 * the enumerations in iTypes.h entry by entry.
 */
#include "base/utils/iTypes.h"

#include <array>

namespace {

struct TFmtTypeInfo {
  // The text that TryFmtTypeFromIdent matches; it has to be unique, because the first match wins.
  const char16_t* Ident;
  const char16_t* Name;
};

// A row's position is its format's ordinal: fmtDATE is 3, so it has the fourth row. Swapped rows
// still compile but exchange their texts, and a missing row leaves null pointers at the end.
constexpr std::array<TFmtTypeInfo, FmtTypeCount> kFmtTypes = {{
    {u"fmtTEXT", u"fmtText"},
    {u"fmtAUTOCAP", u"fmtAUTOCAP"},
    {u"fmtAutoCapGPC", u"fmtAUTOCAPGPC"},
    {u"fmtDATE", u"fmtDate"},
    {u"fmtSHORTDATE", u"fmtSHORTDATE"},
    {u"fmtTINYDATE", u"fmtTINYDATE"},
    {u"fmtSDate", u"fmtSDate"},
    {u"fmtTIME", u"fmtTime"},
    {u"fmtSTIME", u"fmtSTime"},
    {u"fmtSLength", u"fmtSLength"},
    {u"fmtSHORTTime", u"fmtShortTime"},
    {u"fmtTIMESTAMP", u"fmtTimeStamp"},
    {u"fmtPOSTALCODE", u"fmtPostalCode"},
    {u"fmtCURRENCY", u"fmtCurrency"},
    {u"fmtCURRENCY0", u"fmtCurrency0"},
    {u"fmtDISCOUNT", u"fmtDiscount"},
    {u"fmtDISCOUNTF2", u"fmtDiscountF2"},
    {u"fmtPercent", u"fmtPercent"},
    {u"fmtTDATETIME", u"fmtTDateTime"},
    {u"fmtGOV", u"fmtGov"},
    {u"fmtEMAIL", u"fmtERROR"},
    {u"fmtEMAILBLANK", u"fmtERROR"},
    {u"fmtICBC", u"fmtICBC"},
    {u"fmtICD9", u"fmtICD9"},
    {u"fmtUPPERCASE", u"fmtUpperCase"},
    {u"fmtPHONE", u"fmtPhone"},
    {u"fmtAREACODE", u"fmtAreaCode"},
    {u"fmtINTEGER", u"fmtInteger"},
    {u"fmtFLOAT", u"fmtFloat"},
    {u"fmtAREAPHONE", u"fmtERROR"},
    {u"fmtF1", u"fmtF1"},
    {u"fmtF2", u"fmtF2"},
    {u"fmtF3", u"fmtF3"},
    {u"fmtF4", u"fmtF4"},
    {u"fmtF6", u"fmtF6"},
    {u"fmtF2Pos", u"fmtF2Pos"},
    {u"fmtV1", u"fmtV1"},
    {u"fmtV2", u"fmtV2"},
    {u"fmtV3", u"fmtV3"},
    {u"fmtV4", u"fmtV4"},
    {u"fmtV6", u"fmtV6"},
    {u"fmtBC", u"fmtBC"},
    {u"fmtLENSPRICE", u"fmtLensPrice"},
    {u"fmtSPHERE", u"fmtSPHERE"},
    {u"fmtCYL", u"fmtCYL"},
    {u"fmtCYLNEG", u"fmtCYLNEG"},
    {u"fmtPRISM", u"fmtPrism"},
    {u"fmtAXIS", u"fmtAxis"},
    {u"fmtCLAdd", u"fmtCLAdd"},
    {u"fmtKer", u"fmtKer"},
    {u"fmtPUB1Char", u"fmtPUB1Char"},
    {u"fmtPROV", u"fmtProv"},
    {u"fmtPHORIA", u"fmtPHORIA"},
    {u"fmtERROR", u"fmtERROR"},
    {u"fmtDiopter", u"fmtDiopter"},
    {u"fmtDuration", u"fmtDuration"},
    {u"fmtDegree", u"fmtDegree"},
    {u"fmtFloatDegree", u"fmtFloatDegree"},
    {u"fmtDiopterNeg", u"fmtDiopterNeg"},
    {u"fmtIPV4", u"fmtIPV4"},
    {u"fmtPort", u"fmtPORT"},
    {u"fmtTimeFromMin", u"fmtTimeFromMin"},
}};

// Same rule, in the order of TFilterType: filterSphere is 6 and stands at index 6.
constexpr std::array<const char16_t*, FilterTypeCount> kFilterIdents = {
    u"filterNone",   u"filterAlpha",  u"filterNumeric", u"filterAlphaNum", u"filterInteger",
    u"filterNatural", u"filterSphere", u"filterCYL",     u"filterPhora",    u"filterAxis"};

}  // namespace

String FmtTypeName(TFmtType fmtType) {
  // The enumeration's byte can hold more than the table does; a cast 62, for instance, gives an
  // empty string instead of a read past the end.
  return unsigned(fmtType) < kFmtTypes.size() ? String(kFmtTypes[fmtType].Name) : String();
}

String FmtTypeIdent(TFmtType fmtType) {
  return unsigned(fmtType) < kFmtTypes.size() ? String(kFmtTypes[fmtType].Ident) : String();
}

bool TryFmtTypeFromIdent(const String& ident, TFmtType& out) {
  for (size_t i = 0; i < kFmtTypes.size(); ++i) {
    if (ident == kFmtTypes[i].Ident) {
      out = TFmtType(i);
      return true;
    }
  }
  // The caller's value in out is left untouched here.
  return false;
}

String FilterTypeIdent(TFilterType filterType) {
  return unsigned(filterType) < kFilterIdents.size() ? String(kFilterIdents[filterType]) : String();
}
