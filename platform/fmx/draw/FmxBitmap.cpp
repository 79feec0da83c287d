/*
 * Keeps an image in a cairo ARGB32 surface that the bitmap owns. Resizing, copy assignment and
 * loading build a new surface first and then pass it to Replace, which drops the canvas, frees the
 * old surface, takes the size from the new one and raises OnChange. A decode that throws therefore
 * leaves the old pixels in place. Clear and SetPixel write to the existing surface, so the canvas
 * stays valid and no event is raised.
 */
#include "platform/fmx/draw/FmxBitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/rtl/SysFiles.h"

namespace fmx {

namespace {

// Negative sides become 0, while a side above MaxSize throws before anything is allocated. The
// caller owns the result.
cairo_surface_t* NewSurface(int width, int height) {
  if (width > TBitmap::MaxSize || height > TBitmap::MaxSize)
    throw EBitmapSizeTooBig(u"Bitmap size too big: " + IntToStr(width) + u" x " + IntToStr(height));
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0));
}

// A copy of any image surface as ARGB32 (PNG files may give RGB24 or alpha-only surfaces).
cairo_surface_t* CopyAsArgb(cairo_surface_t* source) {
  const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
  cairo_surface_t* copy = NewSurface(w, h);
  cairo_t* cr = cairo_create(copy);
  // SOURCE writes colour and alpha together instead of blending; a source without alpha, such as
  // RGB24, comes out opaque.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

struct ReadCursor {
  const std::string* Bytes;
  size_t Pos;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<ReadCursor*>(closure);
  // Pos never passes the end, so the subtraction cannot wrap. Truncated data ends here, and the
  // decoder reports a read error.
  if (c->Bytes->size() - c->Pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, c->Bytes->data() + c->Pos, length);
  c->Pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Decodes PNG bytes into an ARGB32 surface; `source` names the file (or is empty) for messages.
cairo_surface_t* DecodePng(const std::string& bytes, const String& source) {
  ReadCursor cursor{&bytes, 0};
  cairo_surface_t* png = cairo_image_surface_create_from_png_stream(ReadBytes, &cursor);
  const cairo_status_t status = cairo_surface_status(png);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    const String what = source.empty() ? String(u"the image") : u"the image \"" + source + u"\"";
    throw EBitmapLoadingFailed(u"Cannot read " + what + u": " + FromUtf8(cairo_status_to_string(status)));
  }
  try {
    // Pixel and SetPixel rely on 4-byte ARGB32 words, hence the copy. NewSurface can throw inside
    // it, and the catch block then frees the decoded surface.
    cairo_surface_t* copy = CopyAsArgb(png);
    cairo_surface_destroy(png);
    return copy;
  } catch (...) {
    cairo_surface_destroy(png);
    throw;
  }
}

}  // namespace

TBitmap::TBitmap() : fSurface(NewSurface(0, 0)) {}

TBitmap::TBitmap(int width, int height) : fSurface(NewSurface(width, height)) {
  fWidth = cairo_image_surface_get_width(fSurface);
  fHeight = cairo_image_surface_get_height(fSurface);
}

TBitmap::~TBitmap() {
  // The canvas draws on the surface, so it goes first.
  fCanvas.reset();
  cairo_surface_destroy(fSurface);
}

TBitmap::TBitmap(const TBitmap& b)
    : fSurface(CopyAsArgb(b.Surface())), fWidth(b.fWidth), fHeight(b.fHeight), fBitmapScale(b.fBitmapScale) {}

TBitmap& TBitmap::operator=(const TBitmap& b) {
  if (this == &b) return *this;
  // Set before Replace, so that its single OnChange finds the new scale and pixels together.
  fBitmapScale = b.fBitmapScale;
  Replace(CopyAsArgb(b.Surface()));
  return *this;
}

TBitmap::TBitmap(TBitmap&& b) noexcept
    : fSurface(std::exchange(b.fSurface, nullptr)),
      fWidth(std::exchange(b.fWidth, 0)),
      fHeight(std::exchange(b.fHeight, 0)),
      fBitmapScale(b.fBitmapScale),
      fCanvas(std::move(b.fCanvas)) {
  // The moved-from bitmap gets a 0 x 0 surface of its own, so Surface, SetSize and the destructor
  // keep working on it.
  b.fSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
}

TBitmap& TBitmap::operator=(TBitmap&& b) noexcept {
  if (this == &b) return *this;
  // The old pixels go to the other bitmap, which frees them later. Each canvas travels with its
  // surface; the OnChange handlers stay where they are.
  std::swap(fSurface, b.fSurface);
  std::swap(fWidth, b.fWidth);
  std::swap(fHeight, b.fHeight);
  std::swap(fBitmapScale, b.fBitmapScale);
  std::swap(fCanvas, b.fCanvas);
  Changed();
  return *this;
}

void TBitmap::Changed() {
  if (OnChange) OnChange(nullptr);
}

void TBitmap::Replace(cairo_surface_t* surface) {
  fCanvas.reset();
  cairo_surface_destroy(fSurface);
  fSurface = surface;
  fWidth = cairo_image_surface_get_width(surface);
  fHeight = cairo_image_surface_get_height(surface);
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The sides are clamped first, so SetSize(-5, 0) on an empty bitmap counts as no change.
  if (width == fWidth && height == fHeight) return;
  Replace(NewSurface(width, height));
}

void TBitmap::SetBitmapScale(float scale) {
  if (!(std::isfinite(scale) && scale > 0) || scale == fBitmapScale) return;
  fBitmapScale = scale;
  Changed();
}

cairo_surface_t* TBitmap::Surface() const {
  cairo_surface_flush(fSurface);
  return fSurface;
}

void TBitmap::Clear(TAlphaColor color) {
  cairo_t* cr = cairo_create(fSurface);
  // With cairo's default OVER operator a translucent colour would blend with the old pixels and a
  // transparent one would change nothing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, GetR(color) / 255.0, GetG(color) / 255.0, GetB(color) / 255.0, GetA(color) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

// Pixels are premultiplied 32-bit words in native order, as cairo's ARGB32 keeps them.
TAlphaColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return TAlphaColors::Null;
  cairo_surface_flush(fSurface);
  const unsigned char* row = cairo_image_surface_get_data(fSurface) + size_t(y) * cairo_image_surface_get_stride(fSurface);
  std::uint32_t v;
  std::memcpy(&v, row + size_t(x) * 4, 4);
  const unsigned a = v >> 24;
  if (a == 0) return TAlphaColors::Null;
  // Undoes the premultiplication with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) /
  // 128 = 128. The cap covers a channel stored larger than its alpha, which would not fit a byte.
  auto un = [a](unsigned c) { return std::uint8_t(std::min(255u, (c * 255 + a / 2) / a)); };
  return MakeColor(un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF), std::uint8_t(a));
}

void TBitmap::SetPixel(int x, int y, TAlphaColor color) {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return;
  cairo_surface_flush(fSurface);
  unsigned char* row = cairo_image_surface_get_data(fSurface) + size_t(y) * cairo_image_surface_get_stride(fSurface);
  const unsigned a = GetA(color);
  // Rounds to nearest: 128 at alpha 128 is stored as 64. Low alpha loses detail: at alpha 1 a
  // channel of 200 is stored as 1 and Pixel returns 255.
  auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
  const std::uint32_t v = (a << 24) | (pre(GetR(color)) << 16) | (pre(GetG(color)) << 8) | pre(GetB(color));
  std::memcpy(row + size_t(x) * 4, &v, 4);
  // Cairo has to be told of memory changed behind its back, or it may go on using cached contents.
  cairo_surface_mark_dirty_rectangle(fSurface, x, y, 1, 1);
}

void TBitmap::LoadFromPngBytes(const std::string& bytes) { Replace(DecodePng(bytes, {})); }

std::string TBitmap::SaveToPngBytes() const {
  if (IsEmpty()) throw EInvalidOperation(u"Cannot save an empty bitmap");
  std::string out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(Surface(), WriteBytes, &out);
  if (status != CAIRO_STATUS_SUCCESS)
    throw EWriteError(u"Cannot write the image: " + FromUtf8(cairo_status_to_string(status)));
  return out;
}

void TBitmap::LoadFromFile(const String& fileName) {
  const std::optional<std::string> systemName = SystemFileName(fileName);
  if (!systemName)
    throw EFOpenError(u"Cannot open file \"" + ShownFileName(fileName) + u"\". " + NulInFileNameReason);
  const std::string& path = *systemName;
  std::error_code ec;
  // POSIX systems let a directory be opened for reading, and it would then be reported as a bad
  // PNG. A missing file gives false here and fails at the open below.
  const bool isDirectory = std::filesystem::is_directory(path, ec);
  std::ifstream in;
  if (!isDirectory) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    const int error = isDirectory ? EISDIR : errno;
    throw EFOpenError(u"Cannot open file \"" + ShownFileName(fileName) + u"\". " + FromUtf8(std::strerror(error)));
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Replace(DecodePng(bytes, fileName));
}

void TBitmap::SaveToFile(const String& fileName) const {
  // Encoding comes first, so an empty bitmap or a failed encode throws before the open below
  // truncates an existing file.
  const std::string bytes = SaveToPngBytes();
  const String shown = ShownFileName(fileName);
  const std::optional<std::string> systemName = SystemFileName(fileName);
  if (!systemName) throw EFCreateError(u"Cannot create file \"" + shown + u"\". " + NulInFileNameReason);
  std::ofstream out(*systemName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError(u"Cannot create file \"" + shown + u"\". " + FromUtf8(std::strerror(errno)));
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Buffered bytes may reach the file only at close, so the stream is checked after it; a full
  // disk can show up here.
  out.close();
  if (!out) throw EFCreateError(u"Cannot create file \"" + shown + u"\". Write failed");
}

}  // namespace fmx
