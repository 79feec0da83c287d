// The compressed control-value text: any bytes as a compressed field either decompress to a text
// or raise the decompression error, and never crash or trip a sanitizer; any text (the input as
// UTF-8, stray bytes as Windows-1252) comes back from its compressed form with every value as it
// was, whatever its characters; and merging it into a text and reading its lines never crash.
#include <cstdint>
#include <string_view>

#include "base/utils/iZLib.h"
#include "fmx/base/uTiExtraInfoUtils.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr std::size_t Limit = std::size_t(1) << 20;

// Only the values are carried whatever they hold: keys and lines without "=" keep to
// Windows-1252.
bool KeysFitCp1252(const String& text) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(u"\r\n", start);
    const String line = text.substr(start, end == String::npos ? String::npos : end - start);
    const String key = line.substr(0, line.find(u'='));
    if (FromCp1252(ToCp1252(key)) != key) return false;
    if (end == String::npos) return true;
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZDecompressionLimit = Limit;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  try {
    (void)DecompressKeyValueText(FromCp1252(bytes));
  } catch (const EZDecompressionError&) {
  }

  const String text = FromUtf8(bytes);
  if (KeysFitCp1252(text)) Check(DecompressKeyValueText(CompressKeyValueText(text)) == text);

  TStringList lines;
  SetKeyValueLines(lines, text);
  for (int i = 0; i < lines.Count(); ++i) (void)lines.Names(i);
  (void)MergeKeyValueText(u"A=1\r\nB=2", text);
  return 0;
}
