// Glyphs: one entry of an image list drawn fitted and centred, or nothing for no list, an index
// outside it, or a list that was freed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxImgList.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Draws a glyph from an image list into a small white root and checks single pixels of the
// rendered frame. One glyph goes through its states in order: no list, index -1, a square entry, a
// wide entry, an index past the end, and a freed list. The order matters, because later steps keep
// the list and bounds set earlier.
TBitmap Filled(int w, int h, TAlphaColor color) {
  TBitmap b(w, h);
  b.Clear(color);
  return b;
}

TEST(GlyphTest, ShowsItsEntryFittedAndCentredOrNothing) {
  std::unique_ptr<TRoot, inputtest::TFree> root(Create<TRoot>(nullptr));
  root->SetClientSize({40, 40});
  root->SetFill(TAlphaColors::White);
  TUiDriver ui(*root);
  auto* images = Create<TImageList>(root.get());
  EXPECT_EQ(images->Add(Filled(4, 4, TAlphaColors::Red)), 0);
  EXPECT_EQ(images->Add(Filled(8, 4, TAlphaColors::Blue)), 1);
  EXPECT_EQ(images->Bitmap(2), nullptr);

  auto* glyph = Create<TGlyph>(root.get());
  glyph->SetBounds(10, 10, 16, 16);
  glyph->SetParent(root.get());
  EXPECT_FALSE(glyph->HitTest());
  EXPECT_EQ(glyph->ImageIndex(), -1);
  auto pixel = [&](int x, int y) { return ui.Render().Pixel(x, y); };
  EXPECT_EQ(pixel(18, 18), TAlphaColors::White) << "no list";
  glyph->SetImages(images);
  EXPECT_EQ(pixel(18, 18), TAlphaColors::White) << "index -1";
  glyph->SetImageIndex(0);
  EXPECT_EQ(pixel(10, 10), TAlphaColors::Red) << "scaled to the whole square";
  EXPECT_EQ(pixel(25, 25), TAlphaColors::Red);
  glyph->SetImageIndex(1);
  EXPECT_EQ(pixel(18, 18), TAlphaColors::Blue);
  // The 8x4 entry is doubled to 16x8 inside the 16x16 glyph. Centring leaves 4 pixels above it, so
  // it covers y 14 to 21: 12 is background, 16 is blue.
  EXPECT_EQ(pixel(18, 12), TAlphaColors::White) << "a wide image is centred, bands above and below";
  EXPECT_EQ(pixel(18, 16), TAlphaColors::Blue);
  glyph->SetImageIndex(5);
  EXPECT_EQ(pixel(18, 18), TAlphaColors::White) << "outside the list";
  glyph->SetImageIndex(0);
  // The glyph still refers to the list here, with index 0 valid. It has to drop that reference
  // when the list goes.
  images->Free();
  glyph->Repaint();
  EXPECT_EQ(glyph->Images(), nullptr);
  EXPECT_EQ(pixel(18, 18), TAlphaColors::White) << "the list is gone";
}

}  // namespace
}  // namespace fmx
