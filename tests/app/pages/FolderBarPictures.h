// Checks on the pictures of a page manager's folder bar: every page's item has
// a picture of its own that shows on the bar's background.
#pragma once
#include "app/pages/PageInfo.h"
#include "app/pages/PageManager.h"
#include "controls/widgets/OutlookCtrl.h"

#include <gtest/gtest.h>

#include <QImage>

#include <iterator>
#include <map>

namespace tztest {

// A picture is whole when it is the bar's icon size, its mask colour is gone
// (the corners show the bar through) and a good part of it is drawn.
inline ::testing::AssertionResult IsBarPicture(const QImage& picture)
{
  if (picture.isNull())
    return ::testing::AssertionFailure() << "no picture";
  if (picture.size() != QSize(32, 32))
    return ::testing::AssertionFailure() << picture.width() << " x " << picture.height();
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
    if (qAlpha(image.pixel(corner)) != 0)
      return ::testing::AssertionFailure() << "the mask colour is not keyed out";
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      drawn += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
  if (drawn < 32 * 32 / 5)
    return ::testing::AssertionFailure() << "blank: " << drawn << " pixels drawn";
  return ::testing::AssertionSuccess();
}

// The picture of each image index that the pages give, from the bar's list
// for the page's folder; every page is checked, shown in the bar or not.
inline std::map<int, QImage> PagePictures(const CPageManager& view)
{
  std::map<int, QImage> pictures;
  const COutlookCtrl* bar = view.GetBar();
  for (const auto& info : view.GetPages()) {
    const QImage picture = bar->Model().GetFolderImageList(info->nFolder)->GetImage(info->nImage).toImage();
    EXPECT_TRUE(IsBarPicture(picture)) << "page " << info->strCaption << ", image " << info->nImage;
    pictures[info->nImage] = picture;
  }
  return pictures;
}

// Different image indexes must not look alike.
inline void ExpectDistinct(const std::map<int, QImage>& pictures)
{
  for (auto a = pictures.begin(); a != pictures.end(); ++a)
    for (auto b = std::next(a); b != pictures.end(); ++b)
      EXPECT_NE(a->second, b->second) << "images " << a->first << " and " << b->first << " are alike";
}

} // namespace tztest
