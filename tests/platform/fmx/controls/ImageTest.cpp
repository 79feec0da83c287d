// Images: which entry of a multi-resolution bitmap a screen scale picks, that the image draws
// that entry sharply at scales 1 and 2, and where the wrap modes place the bitmap.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxImage.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

// Checks how a bitmap is chosen for a screen scale and where it is then placed. The first test
// asks the multi-resolution collection directly. The others put an image in a 100x100 root and
// read rendered pixels or the computed destination rectangle. Solid colours tell the entries
// apart, so one pixel shows which entry was drawn.
TBitmap Filled(int size, TAlphaColor color) {
  TBitmap b(size, size);
  b.Clear(color);
  return b;
}

TEST(MultiResBitmapTest, AScreenScalePicksTheSmallestEntryNotBelowItElseTheLargest) {
  // The entries go in as 2, 1, 3, so taking the first one large enough would fail for scale 1.
  TFixedMultiResBitmap images(nullptr);
  images.Add(2)->SetBitmap(Filled(4, TAlphaColors::Blue));
  images.Add(1)->SetBitmap(Filled(2, TAlphaColors::Red));
  images.Add(3);  // empty: never chosen
  struct Case {
    float scene, picked;
  };
  // For 1.25 the smallest entry not below it is 2. For 2.5 that would be 3, but it is empty, so
  // the largest filled entry is used.
  const Case cases[] = {{0.5f, 1}, {1, 1}, {1.25f, 2}, {2, 2}, {2.5f, 2}, {4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const TFixedBitmapItem* item = images.ItemByScale(c.scene);
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->Scale(), c.picked);
    EXPECT_EQ(images.Bitmap(c.scene), &item->Bitmap());
  }
  EXPECT_FLOAT_EQ(images.ItemByScale(3, true, true)->Scale(), 3);
  EXPECT_EQ(images.ItemByScale(3, true), nullptr) << "an empty entry counts only when asked for";
  EXPECT_FLOAT_EQ(images.Bitmaps(2).BitmapScale(), 2) << "an entry's bitmap carries its scale";

  TFixedMultiResBitmap none(nullptr);
  EXPECT_EQ(none.Bitmap(1), nullptr);
  // Asking for a scale that has no entry adds one, so this call changes the collection although
  // its result is unused.
  none.Bitmaps(1.5f);
  EXPECT_EQ(none.Count(), 1) << "Bitmaps makes the entry it is asked for";
  EXPECT_EQ(none.Bitmap(1), nullptr) << "an empty entry shows nothing";
}

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({100, 100});
    image = Create<TImage>(root.get());
    image->SetBounds(10, 10, 48, 48);
    image->SetParent(root.get());
  }

  // The driver refers to the root, so the root is declared first: members are built in this order
  // and destroyed in reverse.
  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TImage* image = nullptr;
};

TEST_F(ImageTest, EachSceneScaleDrawsItsOwnEntryPixelForPixel) {
  EXPECT_TRUE(image->HitTest());
  EXPECT_EQ(image->WrapMode(), TImageWrapMode::Fit);
  image->Bitmap() = Filled(48, TAlphaColors::Red);
  // The image is 48 units wide, which is 96 pixels at scale 2. A bitmap of that size maps pixel
  // for pixel.
  image->MultiResBitmap().Bitmaps(2) = Filled(96, TAlphaColors::Blue);

  TBitmap at1 = ui.Render(*image);
  ASSERT_EQ(at1.Width(), 48);
  EXPECT_EQ(at1.Pixel(0, 0), TAlphaColors::Red);
  EXPECT_EQ(at1.Pixel(47, 47), TAlphaColors::Red);

  root->SetSceneScale(2);
  TBitmap at2 = ui.Render(*image);
  ASSERT_EQ(at2.Width(), 96);
  EXPECT_EQ(at2.Pixel(0, 0), TAlphaColors::Blue);
  EXPECT_EQ(at2.Pixel(95, 95), TAlphaColors::Blue);

  root->SetSceneScale(1.5f);
  EXPECT_EQ(ui.Render(*image).Pixel(10, 10), TAlphaColors::Blue) << "the larger entry, scaled down";
}

TEST_F(ImageTest, WrapModesPlaceTheBitmap) {
  image->SetSize({100, 50});
  struct Case {
    TImageWrapMode mode;
    TSizeF bitmap;
    TRectF expected;
  };
  using M = TImageWrapMode;
  // Fit scales 10x10 by 5 to 50x50 and centres it from 25 to 75. Center keeps the size even when
  // too large: (100 - 200) / 2 = -50. Place shrinks but does not enlarge: 200x50 is halved to
  // 100x25 with 12.5 above, while 20x10 is just centred. Tile gives the first tile.
  const Case cases[] = {
      {M::Original, {20, 10}, {0, 0, 20, 10}},  {M::Fit, {20, 10}, {0, 0, 100, 50}},
      {M::Fit, {10, 10}, {25, 0, 75, 50}},      {M::Stretch, {10, 10}, {0, 0, 100, 50}},
      {M::Center, {20, 10}, {40, 20, 60, 30}},  {M::Center, {200, 10}, {-50, 20, 150, 30}},
      {M::Place, {20, 10}, {40, 20, 60, 30}},   {M::Place, {200, 50}, {0, 12.5f, 100, 37.5f}},
      {M::Tile, {20, 10}, {0, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    image->SetWrapMode(c.mode);
    EXPECT_EQ(image->DestinationRect(c.bitmap), c.expected);
  }
}

TEST_F(ImageTest, NothingIsDrawnOutsideTheImage) {
  image->SetWrapMode(TImageWrapMode::Tile);
  TBitmap tile(16, 16);
  tile.Clear(TAlphaColors::Green);
  image->SetBitmap(tile);
  root->SetFill(TAlphaColors::White);
  TBitmap frame = ui.Render();
  EXPECT_EQ(frame.Pixel(10, 10), TAlphaColors::Green);
  // The image covers pixels 10 to 57 in both directions, so 57 is the last one inside and 59 is
  // background.
  EXPECT_EQ(frame.Pixel(57, 57), TAlphaColors::Green) << "tiles cover the whole image";
  EXPECT_EQ(frame.Pixel(59, 59), TAlphaColors::White) << "the last tile is cut at the edge";
}

}  // namespace
}  // namespace fmx
