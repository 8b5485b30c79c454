// The pictures of the product view's folder bar: every page's item shows a
// picture of its own, and the bar with a folder open reads well on screen.
#include "app/editors/product/ProductFormView.h"
#include "app/editors/product/ProductFrame.h"
#include "controls/widgets/OutlookCtrl.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"
#include "tests/app/pages/FolderBarPictures.h"

#include <QApplication>

namespace {

using ProductBarPicturesTest = productpagetest::ProductViewFixture;

TEST_F(ProductBarPicturesTest, EveryPageHasAPictureOfItsOwn)
{
  const std::map<int, QImage> pictures = tztest::PagePictures(*m_view);
  // The list, dates, trace, barcodes, display text, promotions, nutrition, text and record.
  EXPECT_EQ(pictures.size(), 9u);
  tztest::ExpectDistinct(pictures);
  ASSERT_TRUE(pictures.count(0) && pictures.count(9));
  EXPECT_NE(pictures.at(0), pictures.at(9)) << "the list and the record look alike";
}

TEST_F(ProductBarPicturesTest, TheDataFolderReadsWellOnScreen)
{
  OpenFile("products.plu", gen::kP7600);
  COutlookCtrl* bar = m_view->GetBar();
  int data = -1;
  for (int folder = 0; folder < bar->GetFolderCount(); ++folder)
    if (bar->GetItemCount(folder) == 4)
      data = folder;
  ASSERT_GE(data, 0) << "the record folder holds record, promotions, dates and barcodes";
  m_frame->resize(1100, 650);
  m_frame->show();
  QApplication::processEvents();
  bar->EnableAnimation(true);
  ASSERT_TRUE(m_view->SelectPage(data, 2));
  EXPECT_EQ(bar->GetSelItem(), 2);
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "tz-folderbar.png"));
}

} // namespace
