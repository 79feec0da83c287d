// Any bytes as a compressed text: decompression either succeeds within the limit or raises the
// decompression error; it never crashes, trips a sanitizer or allocates beyond the limit. What
// it gives back compresses and decompresses to itself.
#include <cstdint>
#include <string_view>

#include "base/utils/iZLib.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr std::size_t Limit = std::size_t(1) << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZDecompressionLimit = Limit;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The string form carries the same bytes, one character each.
  const String text = FromCp1252(bytes);
  Check(ToCp1252(text) == bytes);

  TBytes plain;
  bool ok = true;
  try {
    plain = ZDecompressBytes(bytes);
  } catch (const EZDecompressionError&) {
    ok = false;
  }
  Check(plain.size() <= Limit);

  try {
    const String decompressed = DecompressString(text);
    Check(ok || size == 0);
    Check(ToCp1252(decompressed) == std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    Check(DecompressString(CompressString(decompressed)) == decompressed);
  } catch (const EZDecompressionError&) {
    Check(!ok);
  }
  return 0;
}
