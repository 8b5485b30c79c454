// The property sheet inside a form view, its pages, and the caption static.
#include "controls/print/PrefsStatic.h"
#include "controls/print/PropShtFormView.h"
#include "controls/print/ViewPropertyPage.h"
#include "controls/print/ViewPropertySheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

// Exercises a tabbed property sheet by keyboard and mouse, then its pages, its place inside a
// scrolling form view, and the painted caption. The fixture gives each sheet test the same three
// tabs, with the sheet shown so that clicks and keys reach it. Tab changes pass through a
// permission switch and are observed through the PageChanged signal. The caption has no queries to
// check, so its rendered pixels are measured instead.
class ViewPropertySheetTest : public ::testing::Test {
protected:
  CViewPropertySheet sheet;
  void SetUp() override
  {
    sheet.AddPage(new CViewPropertyPage, QStringLiteral("&General"));
    sheet.AddPage(new CViewPropertyPage, QStringLiteral("&Print"));
    // Shares its mnemonic letter with the first tab, so the tests can tell which of two matches
    // wins.
    sheet.AddPage(new CViewPropertyPage, QStringLiteral("Lo&gos"));
    sheet.resize(300, 200);
    sheet.show();
  }
};

TEST_F(ViewPropertySheetTest, AltAndTheMnemonicInEitherCaseActivatesTheTab)
{
  QTest::keyClick(&sheet, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(sheet.currentIndex(), 1);
  sheet.setCurrentIndex(0);
  // Calls the handler directly with a lower-case letter, although the caption holds "&P".
  EXPECT_TRUE(sheet.HandleMnemonic('p'));
  EXPECT_EQ(sheet.currentIndex(), 1);
  EXPECT_TRUE(sheet.HandleMnemonic('G')); // the first tab holding "&g" or "&G"
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_FALSE(sheet.HandleMnemonic('x'));
  EXPECT_FALSE(sheet.HandleMnemonic(' '));
}

TEST_F(ViewPropertySheetTest, RefusedPageChangeKeepsTheOldPageAndTellsNobody)
{
  QSignalSpy changed(&sheet, &CViewPropertySheet::PageChanged);
  sheet.AllowPageChange(false);
  QTabBar* bar = sheet.tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(sheet.currentIndex(), 0);
  // True means that some tab owns the letter, not that the page changed.
  EXPECT_TRUE(sheet.HandleMnemonic('p')); // handled, but refused
  EXPECT_EQ(sheet.currentIndex(), 0);
  EXPECT_EQ(changed.count(), 0);

  sheet.AllowPageChange(true);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(sheet.currentIndex(), 2);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
}

TEST(ViewPropertyPageTest, EnableControlsGreysEveryControl)
{
  CViewPropertyPage page;
  // Being children of the page is what puts these controls within reach of EnableControls.
  auto* edit = new QLineEdit(&page);
  auto* box = new QCheckBox(&page);
  page.EnableControls(false);
  EXPECT_FALSE(page.IsEnabled());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(box->isEnabled());
  page.EnableControls(true);
  EXPECT_TRUE(page.IsEnabled());
  EXPECT_TRUE(edit->isEnabled());
}

TEST(PropShtFormViewTest, SheetSitsBelowTheControlsAndScrollsWithThem)
{
  CPropShtFormView view;
  auto* edit = new QLineEdit(view.Form());
  // The control ends at 10 + 100 = 110 across and 20 + 30 = 50 down, which is the extent expected
  // from GetMaxControl.
  edit->setGeometry(10, 20, 100, 30);
  auto* page = new CViewPropertyPage;
  // Far taller than the 200 high view, so there is enough range to scroll by 40.
  page->setMinimumSize(200, 600);
  view.Sheet()->AddPage(page, QStringLiteral("&Fields"));
  view.resize(300, 200);
  view.show();
  view.ResizeForNewControl();
  EXPECT_EQ(view.GetMaxControl(), QSize(110, 50));
  EXPECT_EQ(page->GetView(), &view);
  EXPECT_EQ(view.Sheet()->y(), 50 + 3);

  // y() is relative to the parent and does not show scrolling, so the position is mapped to the
  // view.
  const int before = view.Sheet()->mapTo(&view, QPoint(0, 0)).y();
  view.verticalScrollBar()->setValue(40);
  QCoreApplication::processEvents();
  EXPECT_EQ(view.Sheet()->mapTo(&view, QPoint(0, 0)).y(), before - 40);

  // The new offset replaces the default gap of 3 instead of adding to it: 50 + 10, not 50 + 13.
  view.SetPropertySheetOffset(10, true);
  EXPECT_EQ(view.Sheet()->y(), 50 + 10);
}

// Left and right edges of the pixels that differ from the background.
std::pair<int, int> InkColumns(const QImage& image, QRgb background, int fromX, int toX)
{
  // Both stay -1 when no ink is found. Ink in columns 7, 8 and 12 gives {7, 12}; toX itself is not
  // scanned.
  int first = -1, last = -1;
  for (int x = fromX; x < toX; ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != background) {
        if (first < 0)
          first = x;
        last = x;
        // One differing pixel settles a column, so this leaves only the inner loop.
        break;
      }
  return {first, last};
}

TEST(PrefsStaticTest, TitleAtTheLeftAndRightTextAtTheRightFiveIn)
{
  CPrefsStatic caption;
  caption.resize(300, 24);
  caption.SetTitleText(QStringLiteral("Logos"));
  caption.SetRightText(QStringLiteral("12 used"));
  const QImage image = caption.grab().toImage();
  // Sampled between the two texts, near the top edge, where no glyph is expected.
  const QRgb background = image.pixel(150, 1);
  const auto [titleLeft, titleRight] = InkColumns(image, background, 0, 150);
  const auto [rightLeft, rightRight] = InkColumns(image, background, 150, 300);
  ASSERT_GE(titleLeft, 0);
  ASSERT_GE(rightLeft, 0);
  EXPECT_GE(titleLeft, 5);
  // A glyph may start a little inside its cell, so up to three columns beyond the inset of 5 are
  // accepted. The right edge has similar play, from 291 to 295.
  EXPECT_LE(titleLeft, 8);
  EXPECT_LE(rightRight, 300 - 5);
  EXPECT_GE(rightRight, 300 - 9);
  EXPECT_GT(titleRight, titleLeft);
  EXPECT_GT(rightRight, rightLeft);
}

} // namespace
