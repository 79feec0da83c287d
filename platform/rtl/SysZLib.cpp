#include "platform/rtl/SysZLib.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

std::atomic<std::size_t> ZDecompressionLimit{DefaultZDecompressionLimit};

namespace {

int ZLevel(TZCompressionLevel level) {
  switch (level) {
    case zcNone: return Z_NO_COMPRESSION;
    case zcFastest: return Z_BEST_SPEED;
    case zcMax: return Z_BEST_COMPRESSION;
    case zcDefault: break;
  }
  return Z_DEFAULT_COMPRESSION;
}

// zlib counts in 32-bit units; larger buffers are handed over in pieces.
uInt Piece(std::size_t n) { return uInt(std::min<std::size_t>(n, UINT_MAX)); }

[[noreturn]] void RaiseCorrupt(const z_stream& zs, int rc) {
  const char* reason = zs.msg != nullptr ? zs.msg : zError(rc);
  if (rc == Z_NEED_DICT) reason = "a preset dictionary is required";
  throw EZDecompressionError(u"Invalid compressed data: " + AsciiToString(reason));
}

struct TInflateGuard {
  z_stream& zs;
  ~TInflateGuard() { inflateEnd(&zs); }
};

}  // namespace

TBytes ZCompressBytes(std::string_view data, TZCompressionLevel level) {
  uLongf size = compressBound(uLong(data.size()));
  TBytes out(size);
  const int rc = compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
                           ZLevel(level));
  if (rc != Z_OK) throw EZCompressionError(u"Compression failed: " + AsciiToString(zError(rc)));
  out.resize(size);
  return out;
}

namespace {

// Bytes that are left uninitialised when the buffer grows: zlib writes them before anyone reads.
template <class T>
struct TUninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUninitialisedAllocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
};

// Inflates into out, grown as needed; returns how many bytes it holds.
template <class Buffer>
std::size_t Inflate(std::string_view data, Buffer& out) {
  const std::size_t limit = ZDecompressionLimit.load();
  // One byte beyond the limit is room enough to tell that the result is too large.
  const std::size_t capacity = limit == SIZE_MAX ? limit : limit + 1;

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EZDecompressionError(u"Decompression failed: out of memory");
  TInflateGuard guard{zs};

  auto raiseTooLarge = [limit] {
    throw EZDecompressionError(u"Decompressed data exceeds the limit of " + UIntToStr(limit) + u" bytes");
  };
  std::size_t produced = 0, consumed = 0;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() == capacity) raiseTooLarge();
      // Texts compress a few times over: start near that and double.
      const std::size_t start = std::max<std::size_t>(data.size() * 4, 4096);
      const std::size_t grown = out.empty() ? start : (out.size() > capacity / 2 ? capacity : out.size() * 2);
      out.resize(std::min(grown, capacity));
    }
    zs.next_in = reinterpret_cast<const Bytef*>(data.data()) + consumed;
    zs.avail_in = Piece(data.size() - consumed);
    zs.next_out = out.data() + produced;
    zs.avail_out = Piece(out.size() - produced);
    const uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    consumed += inBefore - zs.avail_in;
    produced += outBefore - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) RaiseCorrupt(zs, rc);
    // Room left after the call means zlib has written all it can: without further input the
    // stream is cut short.
    if (zs.avail_out > 0 && consumed == data.size())
      throw EZDecompressionError(u"Invalid compressed data: unexpected end of data");
  }
  if (produced > limit) raiseTooLarge();
  return produced;
}

}  // namespace

TBytes ZDecompressBytes(std::string_view data) {
  TBytes out;
  out.resize(Inflate(data, out));
  return out;
}

void ZDecompressBytes(std::string_view data, const std::function<void(std::string_view)>& aConsume) {
  std::vector<std::uint8_t, TUninitialisedAllocator<std::uint8_t>> out;
  const std::size_t size = Inflate(data, out);
  aConsume(std::string_view(reinterpret_cast<const char*>(out.data()), size));
}
