/*
 * Exercises a bitmap's pixels, size, canvas and PNG storage through its public calls. Most tests
 * build one small sample image, then copy, move, resize, save or load it and read the pixels back.
 * Two bitmaps are compared exactly, while a translucent colour read back is compared with the
 * written one within a tolerance. Handlers count change events, and checks after an exception show
 * that the earlier image survived.
 */
#include "platform/fmx/draw/FmxBitmap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/fmx/draw/FmxGraphics.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempFolder.h"

namespace fmx {
namespace {

namespace fs = std::filesystem;

// Within one step per channel: premultiplied storage rounds translucent colours.
bool Near(TAlphaColor a, TAlphaColor b) {
  // Compares byte by byte, casting to int so that a difference such as 0x7F - 0x80 gives -1 before
  // abs.
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

// A 3 x 2 bitmap with opaque, translucent and transparent pixels.
TBitmap Sample() {
  TBitmap b(3, 2);
  b.SetPixel(0, 0, TAlphaColors::Red);
  b.SetPixel(1, 0, 0x80FF8040u);
  // At alpha 16, red 32 is stored in 8 bits as 32 * 16 / 255 = 2 and comes back as 2 * 255 / 16,
  // about 31.9. Pixels (1,1) and (2,1) are left unset and so transparent.
  b.SetPixel(2, 0, 0x10204080u);
  b.SetPixel(0, 1, TAlphaColors::White);
  return b;
}

// A size mismatch ends only this helper, not the calling test, but keeps the loops from comparing
// pixels that one side lacks.
void ExpectSamePixels(const TBitmap& a, const TBitmap& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) EXPECT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

TEST(BitmapTest, SizeAndEmptiness) {
  TBitmap empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Pixel(0, 0), TAlphaColors::Null);
  TBitmap b(4, 3);
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Pixel(3, 2), TAlphaColors::Null) << "a new bitmap is transparent";
  // A negative width counts as 0, and one zero side is enough to make the bitmap empty.
  b.SetSize(-5, 3);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_THROW(b.SetSize(TBitmap::MaxSize + 1, 1), EBitmapSizeTooBig);
  EXPECT_EQ(b.Width(), 0) << "a refused size leaves the bitmap as it was";
}

TEST(BitmapTest, NewSizeClearsAndEqualSizeKeepsPixels) {
  TBitmap b(4, 4);
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.SetPixel(1, 1, TAlphaColors::Blue);
  b.SetSize(4, 4);
  // The count is still 0 here, so neither SetPixel nor a SetSize to the current size raises
  // OnChange.
  EXPECT_EQ(b.Pixel(1, 1), TAlphaColors::Blue);
  EXPECT_EQ(changes, 0);
  b.SetSize(5, 4);
  EXPECT_EQ(b.Pixel(1, 1), TAlphaColors::Null);
  EXPECT_EQ(changes, 1);
  b.SetBitmapScale(2);
  b.SetBitmapScale(2);
  b.SetBitmapScale(0);  // not a scale
  EXPECT_EQ(b.BitmapScale(), 2);
  // One event came from the 5 x 4 size and one from the first scale of 2; the repeated 2 and the 0
  // add none.
  EXPECT_EQ(changes, 2);
}

TEST(BitmapTest, PixelsReadBackUnpremultiplied) {
  const TBitmap b = Sample();
  EXPECT_EQ(b.Pixel(0, 0), TAlphaColors::Red);
  EXPECT_TRUE(Near(b.Pixel(1, 0), 0x80FF8040u)) << std::hex << b.Pixel(1, 0);
  EXPECT_TRUE(Near(b.Pixel(2, 0), 0x10204080u)) << std::hex << b.Pixel(2, 0);
  EXPECT_EQ(b.Pixel(1, 1), TAlphaColors::Null);
  EXPECT_EQ(b.Pixel(-1, 0), TAlphaColors::Null);
  EXPECT_EQ(b.Pixel(3, 0), TAlphaColors::Null);
  TBitmap c = Sample();
  c.SetPixel(3, 0, TAlphaColors::Blue);  // outside: ignored
  c.SetPixel(0, -1, TAlphaColors::Blue);
  ExpectSamePixels(c, b);
  c.Clear(0x80336699u);
  EXPECT_TRUE(Near(c.Pixel(2, 1), 0x80336699u)) << std::hex << c.Pixel(2, 1);
}

TEST(BitmapTest, CopiesAreDeep) {
  TBitmap original = Sample();
  original.SetBitmapScale(2);
  TBitmap copy(original);
  TBitmap assigned;
  assigned = original;
  // Writes both directly and through the canvas, after both copies exist, so a buffer shared with
  // either would show.
  original.SetPixel(0, 0, TAlphaColors::Lime);
  original.Canvas().Clear(TAlphaColors::Black);
  EXPECT_EQ(copy.Pixel(0, 0), TAlphaColors::Red);
  EXPECT_EQ(assigned.Pixel(0, 0), TAlphaColors::Red);
  EXPECT_EQ(copy.BitmapScale(), 2);
  EXPECT_EQ(assigned.BitmapScale(), 2);
  TBitmap moved(std::move(copy));
  EXPECT_EQ(moved.Pixel(0, 0), TAlphaColors::Red);
  EXPECT_TRUE(copy.IsEmpty());  // the source of a move is left empty, still usable
}

TEST(BitmapTest, CanvasDrawsOnThePixelsAndFollowsTheSize) {
  TBitmap b(10, 10);
  b.Canvas().Fill().SetColor(TAlphaColors::Green);
  b.Canvas().FillRect({0, 0, 5, 5}, 0, 0, AllCorners, 1);
  // Right and bottom edges are exclusive: a rectangle from 0 to 5 fills pixels 0 to 4.
  EXPECT_EQ(b.Pixel(4, 4), TAlphaColors::Green);
  EXPECT_EQ(b.Pixel(5, 5), TAlphaColors::Null);
  b.SetSize(20, 20);
  EXPECT_EQ(b.Canvas().Width(), 20);
  // Pixel (19,19) lies outside the old 10 x 10 area, so the canvas must draw on the new pixels.
  b.Canvas().Clear(TAlphaColors::Navy);
  EXPECT_EQ(b.Pixel(19, 19), TAlphaColors::Navy);
}

// A canvas travels with the pixels it draws on, and each bitmap frees the one it ends with.
TEST(BitmapTest, CanvasFollowsItsPixelsThroughMoves) {
  // The sizes differ so that pixel (5,5) can only come from the second bitmap.
  TBitmap a(4, 4), b(6, 6);
  a.Canvas().Clear(TAlphaColors::Red);
  b.Canvas().Clear(TAlphaColors::Green);
  TBitmap moved(std::move(a));
  moved.Canvas().Clear(TAlphaColors::Blue);
  EXPECT_EQ(moved.Pixel(3, 3), TAlphaColors::Blue);
  moved = std::move(b);  // both have a canvas
  moved.Canvas().Clear(TAlphaColors::Navy);
  EXPECT_EQ(moved.Pixel(5, 5), TAlphaColors::Navy);
  // Unlike move construction, move assignment leaves pixels in the source: (3,3) must exist here,
  // as it did in the target's former 4 x 4 image.
  b.Canvas().Clear(TAlphaColors::Lime);
  EXPECT_EQ(b.Pixel(3, 3), TAlphaColors::Lime);
  a.Canvas().Clear(TAlphaColors::Lime);  // the source of a move makes a fresh canvas
  EXPECT_TRUE(a.IsEmpty());
}

TEST(BitmapTest, PngBytesRoundTrip) {
  const TBitmap original = Sample();
  TBitmap loaded;
  int changes = 0;
  loaded.OnChange = [&](TObject*) { ++changes; };
  loaded.LoadFromPngBytes(original.SaveToPngBytes());
  ExpectSamePixels(loaded, original);
  // Loading changes both size and pixels, yet counts as one change.
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(loaded.LoadFromPngBytes("not a png"), EBitmapLoadingFailed);
  EXPECT_EQ(loaded.Width(), 3) << "a failed load keeps the old image";
  EXPECT_THROW(TBitmap().SaveToPngBytes(), EInvalidOperation);
}

class BitmapFileTest : public ::testing::Test {
 private:
  // Must stay declared before Dir: members are initialised in declaration order, and Dir asks this
  // one for its path.
  TTempFolder fTemp{"fmxbitmap"};

 protected:
  const String Dir = fTemp.Path();
};

TEST_F(BitmapFileTest, SaveAndLoadWithAUnicodeName) {
  const TBitmap original = Sample();
  const String name = Dir + u"bild-\u00e4\u20ac.png";
  original.SaveToFile(name);
  // Looks the file up independently under its UTF-8 name; a wrong name used by both save and load
  // would otherwise pass.
  EXPECT_TRUE(fs::exists(fs::path(ToUtf8(name))));
  TBitmap loaded;
  loaded.LoadFromFile(name);
  ExpectSamePixels(loaded, original);
}

TEST_F(BitmapFileTest, ErrorsNameTheFile) {
  TBitmap b = Sample();
  const String missing = Dir + u"missing.png";
  const String open = ErrorText<EFOpenError>([&] { b.LoadFromFile(missing); });
  EXPECT_NE(open.find(missing), String::npos) << ToUtf8(open);
  EXPECT_NE(open.find(u"No such file"), String::npos) << ToUtf8(open);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_THROW(b.LoadFromFile(Dir), EFOpenError);  // a folder is no image file

  const String noFolder = Dir + u"no/such/folder/out.png";
  const String create = ErrorText<EFCreateError>([&] { b.SaveToFile(noFolder); });
  EXPECT_NE(create.find(noFolder), String::npos) << ToUtf8(create);

  const String text = Dir + u"text.png";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(ToUtf8(text)) << "hello";
  const String bad = ErrorText<EBitmapLoadingFailed>([&] { b.LoadFromFile(text); });
  EXPECT_NE(bad.find(text), String::npos) << ToUtf8(bad);

  // Cut at the NUL, the name would be another file.
  const String cut = text + String(1, u'\0') + u".evil";
  EXPECT_EQ(ErrorText<EFOpenError>([&] { b.LoadFromFile(cut); }),
            u"Cannot open file \"" + text + u"\\0.evil\". The file name holds a NUL character");
  EXPECT_EQ(ErrorText<EFCreateError>([&] { b.SaveToFile(cut); }),
            u"Cannot create file \"" + text + u"\\0.evil\". The file name holds a NUL character");
  // Still the 5 bytes of "hello", so the refused save did not overwrite the file named before the
  // NUL.
  EXPECT_EQ(fs::file_size(ToUtf8(text)), 5u);
}

}  // namespace
}  // namespace fmx
