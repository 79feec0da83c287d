// A data packet from a peer: any bytes through the binary stream format's reader. Reading must
// never crash, trip a sanitizer or fail other than with EStreamFormatError; a packet that reads
// is written again, and what is written reads back as the same packet, bit for bit, and writes
// the same bytes.
#include <cstdint>
#include <cstring>

#include "platform/db/DBStreamFormat.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool SameCell(const Variant& a, const Variant& b) {
  if (a.VarType() != b.VarType()) return false;
  if (a.VarType() == varDouble || a.VarType() == varDate) {
    const double x = a.ToDouble(), y = b.ToDouble();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

bool SamePacket(const TDataPacket& a, const TDataPacket& b) {
  if (a.HasDefinitions != b.HasDefinitions || a.FieldCount != b.FieldCount ||
      a.FieldDefs.size() != b.FieldDefs.size() || a.Rows.size() != b.Rows.size())
    return false;
  for (std::size_t i = 0; i < a.FieldDefs.size(); ++i) {
    const TFieldDef &x = a.FieldDefs[i], &y = b.FieldDefs[i];
    if (x.Name != y.Name || x.DataType != y.DataType || x.Size != y.Size || x.Required != y.Required) return false;
  }
  for (std::size_t r = 0; r < a.Rows.size(); ++r) {
    if (a.Rows[r].size() != b.Rows[r].size()) return false;
    for (std::size_t f = 0; f < a.Rows[r].size(); ++f)
      if (!SameCell(a.Rows[r][f], b.Rows[r][f])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TBytes input(data, data + size);
  TBinaryStreamFormat format;
  TDataPacket packet;
  try {
    packet = format.Read(input);
  } catch (const EStreamFormatError&) {
    return 0;
  }
  Check(packet.FieldCount >= 0 && packet.FieldCount <= TBinaryStreamFormat::MaxFieldCount);
  for (const auto& row : packet.Rows) Check(row.size() == std::size_t(packet.FieldCount));
  const TBytes written = format.Write(packet);
  const TDataPacket again = format.Read(written);
  Check(SamePacket(packet, again));
  Check(format.Write(again) == written);
  return 0;
}
