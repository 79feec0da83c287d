#include "platform/rtl/SysZLib.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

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

using TRoom = std::pair<Bytef*, std::size_t>;

// The result in one buffer, grown as needed up to `capacity` bytes.
class TGrowingOutput {
 public:
  TGrowingOutput(TBytes& out, std::size_t firstSize, std::size_t capacity)
      : fOut(out), fFirstSize(firstSize), fCapacity(capacity) {}
  // Room after the first `produced` bytes; none once the buffer is as large as it may grow.
  TRoom Room(std::size_t produced) {
    if (produced == fOut.size()) {
      if (fOut.size() == fCapacity) return {nullptr, 0};
      const std::size_t grown = fOut.empty() ? fFirstSize : (fOut.size() > fCapacity / 2 ? fCapacity : fOut.size() * 2);
      fOut.resize(std::min(grown, fCapacity));
    }
    return {fOut.data() + produced, fOut.size() - produced};
  }
  void Finish(std::size_t produced) { fOut.resize(produced); }

 private:
  TBytes& fOut;
  const std::size_t fFirstSize, fCapacity;
};

// The result a piece at a time through one buffer, handed on each time it is full and at the
// end. Half the size of a second-level cache is as small as it pays to go: zlib copies the last
// 32 KiB of each piece into its own window, and smaller pieces made that cost more than the
// cache saved.
class TPieceOutput {
 public:
  explicit TPieceOutput(const std::function<void(std::string_view)>& consume)
      : fConsume(consume), fBuffer(new Bytef[kSize]) {}
  TRoom Room(std::size_t produced) {
    HandOn(produced);
    return {fBuffer.get(), kSize};
  }
  void Finish(std::size_t produced) { HandOn(produced); }

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  void HandOn(std::size_t produced) {
    if (produced > fHandedOn)
      fConsume(std::string_view(reinterpret_cast<const char*>(fBuffer.get()), produced - fHandedOn));
    fHandedOn = produced;
  }
  const std::function<void(std::string_view)>& fConsume;
  std::unique_ptr<Bytef[]> fBuffer;
  std::size_t fHandedOn = 0;
};

// Inflates data into whatever the output gives room in: Output::Room gives room for the bytes
// after `produced` (none when it may not grow) and Output::Finish closes the result.
template <class Output>
void Inflate(std::string_view data, Output& output, std::size_t limit) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EZDecompressionError(u"Decompression failed: out of memory");
  TInflateGuard guard{zs};

  auto raiseTooLarge = [limit] {
    throw EZDecompressionError(u"Decompressed data exceeds the limit of " + UIntToStr(limit) + u" bytes");
  };
  std::size_t produced = 0, consumed = 0;
  for (;;) {
    if (zs.avail_out == 0) {
      const TRoom room = output.Room(produced);
      if (room.second == 0) raiseTooLarge();
      zs.next_out = room.first;
      zs.avail_out = Piece(room.second);
    }
    zs.next_in = reinterpret_cast<const Bytef*>(data.data()) + consumed;
    zs.avail_in = Piece(data.size() - consumed);
    const uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    consumed += inBefore - zs.avail_in;
    produced += outBefore - zs.avail_out;
    if (produced > limit) raiseTooLarge();
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) RaiseCorrupt(zs, rc);
    // Room left after the call means zlib has written all it can: without further input the
    // stream is cut short.
    if (zs.avail_out > 0 && consumed == data.size())
      throw EZDecompressionError(u"Invalid compressed data: unexpected end of data");
  }
  output.Finish(produced);
}

}  // namespace

TBytes ZDecompressBytes(std::string_view data) {
  const std::size_t limit = ZDecompressionLimit.load();
  // One byte beyond the limit is room enough to tell that the result is too large. Texts
  // compress a few times over: the buffer starts near that and doubles.
  const std::size_t capacity = limit == SIZE_MAX ? limit : limit + 1;
  TBytes out;
  TGrowingOutput output(out, std::min(std::max<std::size_t>(data.size() * 4, 4096), capacity), capacity);
  Inflate(data, output, limit);
  return out;
}

void ZDecompressBytes(std::string_view data, const std::function<void(std::string_view)>& aConsume) {
  TPieceOutput output(aConsume);
  Inflate(data, output, ZDecompressionLimit.load());
}
