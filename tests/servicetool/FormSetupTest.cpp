/*
 * Checks the placement arithmetic for dialogs, first the two pure calculations and then
 * centreForm, which uses a real main window and dialog and returns the top in twips.
 */
#include "servicetool/core/FormSetup.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>

TEST(FormSetup, CentresOverTheOuterFrame)
{
  // Half the size difference is added to the outer corner: 100 + (600 - 200) / 2 = 300 across and
  // 50 + (400 - 100) / 2 = 200 down. A larger inner size gives negative offsets, which are kept.
  const struct
  {
    QRect outer;
    QSize inner;
    QPoint expected;
  } cases[] = {
    {{100, 50, 600, 400}, {200, 100}, {300, 200}},
    {{0, 0, 300, 200}, {500, 400}, {-100, -100}}, // larger: left and top before the main window's
  };
  for (const auto& c : cases)
    EXPECT_EQ(Module3::centredPosition(c.outer, c.inner), c.expected);
}

TEST(FormSetup, TopsBelow200TwipsGoToTheScreenEdge)
{
  // The limit itself is kept: 199.9 becomes 0 but 200 stays 200.
  const struct
  {
    double top;
    double expected;
  } cases[] = {{150, 0}, {199.9, 0}, {200, 200}, {1000, 1000}, {-300, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Module3::topOrScreenEdge(c.top), c.expected) << c.top;
}

TEST(FormSetup, CentreFormMovesTheDialogAndReturnsItsTopInTwips)
{
  QWidget main;
  main.setGeometry(100, 300, 600, 400);
  QDialog dialog;
  dialog.resize(200, 100);
  const double top = Module3::centreForm(&dialog, &main);
  const QPoint expected = Module3::centredPosition(main.frameGeometry(), dialog.frameGeometry().size());
  EXPECT_EQ(dialog.pos(), expected);
  EXPECT_DOUBLE_EQ(top, expected.y() * Module3::twipsPerPixel(&dialog));
  // Going to twips and back must return the same pixel count.
  EXPECT_EQ(Module3::twipsToPixels(Module3::pixelsToTwips(123, &main), &main), 123);
}
