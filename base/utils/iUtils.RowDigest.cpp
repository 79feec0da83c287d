/*
 * Turns the current row of a dataset into a short text that changes when a covered value does.
 * RowDigestText joins the value texts of the fields that IncludedInDigest admits, MD5OfAnsiText
 * hashes the result, and MD5DigestToText makes it printable. Field order, exclusions and value
 * formats all feed the hash, so changing one of them makes stored digests stop matching unchanged
 * rows.
 */
#include <nettle/md5.h>

#include <algorithm>

#include "base/utils/bUtils.h"
#include "base/utils/iUtils.DBFormat.h"
#include "platform/rtl/SysFloatFormat.h"

// Calling an empty std::function throws, so callers outside the span between start-up and
// shut-down must test it first.
TRowDigestHook RowDigestHook;

namespace {

// The stream the digest was first computed through read its bytes in blocks of this size.
constexpr size_t kBlockSize = 4096;

// The comparisons with literals are case-sensitive; RowDigestText passes both names in upper case.
bool IncludedInDigest(const String& name, const String& table, const TStrings& excluded) {
  if (name == u"MD5" || excluded.IndexOf(name) >= 0) return false;
  if (StartsStr(u"Z_", name)) return table == u"INVENTORYACTIVITY" && name == u"Z_INVENTORYACTIVITYID";
  return !(table == u"FAMILY" && name == u"HEADOFFAMILY");
}

// Dates and times between single quotes, numbers without exponents, so equal values always give
// equal texts.
String DigestValueText(const TField& field) {
  // The marker keeps a null apart from an empty string.
  if (field.IsNull()) return u"<*null*>";
  switch (field.DataType()) {
    case ftFloat:
      return FormatFloat(u"0.##########", field.AsFloat());
    case ftCurrency:
      return FormatCurr(u"0.##########", field.AsCurrency());
    case ftBCD:
    case ftFMTBcd:
      return CurrToStr(field.AsCurrency());
    case ftDate:
      return FormatDateTime(u"\"'\"yyyy-mm-dd\"'\"", field.AsDateTime());
    case ftTime:
      return FormatDateTime(u"\"'\"hh:nn:ss.zzz\"'\"", field.AsDateTime());
    case ftDateTime:
    case ftTimeStamp:
      return FormatDateTime(u"\"'\"yyyy-mm-dd hh:nn:ss.zzz\"'\"", field.AsDateTime());
    default:
      return field.AsString();
  }
}

}  // namespace

TMD5Digest MD5OfAnsiText(const String& text) {
  const AnsiString bytes = ToCp1252(text);
  md5_ctx context;
  md5_init(&context);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The block size does not affect the digest; an empty text skips the loop and gives the MD5 of
  // no input.
  for (size_t at = 0; at < bytes.size(); at += kBlockSize)
    md5_update(&context, std::min(kBlockSize, bytes.size() - at), data + at);
  TMD5Digest digest;
  md5_digest(&context, digest.size(), digest.data());
  return digest;
}

String MD5DigestToText(const TMD5Digest& digest) {
  String text;
  text.reserve(20);
  for (size_t word = 0; word < 4; ++word) {
    std::uint32_t value = 0;
    for (size_t byte = 0; byte < 4; ++byte) value = (value << 8) | digest[word * 4 + byte];
    // Five digits suffice because 85^5 exceeds 2^32. A word of 86 gives the digits 1, 1, 0, 0, 0,
    // hence "))(((".
    for (int digit = 0; digit < 5; ++digit, value /= 85) text.push_back(Char(40 + value % 85));
  }
  return text;
}

String RowDigestText(TDataSet& Query) {
  String table, noSQLFields;
  IPtr<IiQueryFieldInfo> info;
  if (Supports<IiQueryFieldInfo>(&Query, info)) {
    table = UpperCase(info->iTableName());
    noSQLFields = info->iNoSQLFields();
  }
  TStringList excluded;
  excluded.SetText(SeparatorsToLineBreaks(UpperCase(noSQLFields), u";"));

  String row;
  const TFieldDefs& defs = Query.FieldDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const String name = UpperCase(defs[i].Name);
    const TField* field = Query.FindField(name);
    // A definition without a matching field object is skipped.
    if (field && IncludedInDigest(name, table, excluded)) row += DigestValueText(*field);
  }
  return row;
}

String RowDigest(TDataSet& Query) { return MD5DigestToText(MD5OfAnsiText(RowDigestText(Query))); }
