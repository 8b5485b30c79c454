// The folder bar's bitmap resources as the library ships them: a full-colour
// strip (18) and a 16-colour one (1064) of the same 32 x 32 pictures, each
// drawn on the mask colour, no two alike.
#include "controls/widgets/ImageList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

namespace {

// Pixels of this colour become transparent when a strip is added to an image list.
constexpr COLORREF kMask = TzRGB(0, 128, 128);
// Image indexes the editors' pages give: 0 to 12.
constexpr int kPictures = 13;

struct Strip {
  UINT id;
  const char* name;
};
const Strip kStrips[] = {{18, "full colour"}, {1064, "16 colours"}};

TEST(FolderBarBitmaps, EachStripHoldsDistinctPicturesOnTheMaskColour)
{
  for (const Strip& strip : kStrips) {
    SCOPED_TRACE(strip.name);
    const QImage bitmap = LoadBitmapResource(strip.id);
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.height(), 32);
    // Thirteen pictures side by side make 416 pixels.
    EXPECT_EQ(bitmap.width(), 32 * kPictures);
    CImageList list;
    ASSERT_TRUE(list.Create(32, 32));
    // Add cuts the strip into pictures of the list's size and returns the index of the first,
    // which is 0 in an empty list.
    ASSERT_EQ(list.Add(bitmap, kMask), 0);
    ASSERT_EQ(list.GetImageCount(), kPictures);
    std::vector<QImage> images;
    for (int index = 0; index < kPictures; ++index) {
      const QImage image = list.GetImage(index).toImage().convertToFormat(QImage::Format_ARGB32);
      // The corner has to carry the mask colour exactly; a near shade would stay opaque and show
      // as a box around the picture.
      EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "image " << index << " is not cut out";
      int drawn = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          drawn += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
      // At least 204 of the 1024 pixels must be opaque.
      EXPECT_GE(drawn, 32 * 32 / 5) << "image " << index << " is nearly blank";
      // Comparing with the earlier pictures covers each pair once.
      for (int other = 0; other < index; ++other)
        EXPECT_NE(image, images[static_cast<size_t>(other)]) << "images " << other << " and " << index;
      images.push_back(image);
    }
  }
}

TEST(FolderBarBitmaps, TheSixteenColourStripUsesOnlyTheStandardColours)
{
  // The entries have full alpha, and the bitmap is converted to RGB32 so that its pixels read back
  // with alpha 0xFF too; otherwise equal colours could fail to match.
  const QSet<QRgb> standard = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                               0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                               0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  const QImage bitmap = LoadBitmapResource(1064).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(bitmap.isNull());
  QSet<QRgb> used;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x)
      used.insert(bitmap.pixel(x, y));
  for (QRgb colour : used)
    EXPECT_TRUE(standard.contains(colour)) << std::hex << colour;
}

} // namespace
