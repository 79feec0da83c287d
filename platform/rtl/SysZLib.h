// zlib over byte buffers, as the platform's binding offers it: ZCompressBytes writes the zlib
// format (two-byte header, deflate data, Adler-32 check) and ZDecompressBytes reads it back.
// The library is the system's zlib; this is only the buffer handling and the error mapping.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

DECLARE_EXCEPTION(EZLibError, Exception);
DECLARE_EXCEPTION(EZCompressionError, EZLibError);
// Corrupt, truncated or oversized compressed data.
DECLARE_EXCEPTION(EZDecompressionError, EZLibError);

// The platform's levels: no compression, zlib level 1, zlib's default (6) and level 9.
enum TZCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

// The most bytes one decompression may produce. The zlib format stores no size, and a few
// kilobytes of crafted input can expand to gigabytes, so a larger result raises
// EZDecompressionError instead of exhausting memory. Applies to calls that start after a change.
inline constexpr std::size_t DefaultZDecompressionLimit = std::size_t(64) << 20;  // 64 MiB
extern std::atomic<std::size_t> ZDecompressionLimit;

TBytes ZCompressBytes(std::string_view data, TZCompressionLevel level = zcDefault);
inline TBytes ZCompressBytes(const TBytes& data, TZCompressionLevel level = zcDefault) {
  return ZCompressBytes(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), level);
}

// Reads one zlib stream; bytes after its end are ignored, as the platform does. Raises
// EZDecompressionError for a bad header, bad data, a wrong check value, a stream that needs a
// preset dictionary, data that ends before the stream does (also empty data), and a result
// larger than ZDecompressionLimit.
TBytes ZDecompressBytes(std::string_view data);
// The same, handing the bytes to aConsume a piece at a time, in order, for a caller that converts
// them: each piece is taken while it is still in the cache, from one buffer that is never zeroed.
// No byte beyond the limit is handed on.
void ZDecompressBytes(std::string_view data, const std::function<void(std::string_view)>& aConsume);
inline TBytes ZDecompressBytes(const TBytes& data) {
  return ZDecompressBytes(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}
