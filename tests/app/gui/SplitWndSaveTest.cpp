// The splitter keeps its pane sizes under the entry its owner names and
// ignores a stored value that does not fit its panes.
#include "app/gui/SplitWndSave.h"
#include "platform/settings/Profile.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

namespace {

struct Splitter {
  Splitter()
  {
    window.resize(200, 400);
    splitter = new CSplitWndSave(Qt::Vertical, &window);
    splitter->resize(200, 400);
    splitter->addWidget(new QLabel("top"));
    splitter->addWidget(new QLabel("bottom"));
    splitter->SetSettingsEntry("Editors Settings", "Keyboard Window");
  }
  QWidget window;
  CSplitWndSave* splitter;
};

} // namespace

TEST(SplitWndSaveTest, SizesComeBackInANewSplitter)
{
  tztest::ClearAllSettings();
  {
    Splitter first;
    first.splitter->setSizes({120, 270});
    first.splitter->RememberPosition();
  }
  EXPECT_FALSE(GetProfileString("Editors Settings", "Keyboard Window").empty());
  Splitter second;
  ASSERT_TRUE(second.splitter->SetInitialState());
  const QList<int> sizes = second.splitter->sizes();
  ASSERT_EQ(sizes.size(), 2);
  // The panes keep their proportion (the handle takes a few pixels).
  EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 120.0 / 390.0, 0.02);
}

TEST(SplitWndSaveTest, DamagedOrMissingValuesLeaveTheSizesAlone)
{
  const char* damaged[] = {"", "abc", "100", "100,200,300", "100,x", "-5,200", "100,9999999", "2,598", "600,0"};
  for (const char* value : damaged) {
    tztest::ClearAllSettings();
    if (*value)
      WriteProfileString("Editors Settings", "Keyboard Window", value);
    Splitter splitter;
    splitter.splitter->setSizes({150, 240});
    const QList<int> before = splitter.splitter->sizes();
    EXPECT_FALSE(splitter.splitter->SetInitialState()) << value;
    EXPECT_EQ(splitter.splitter->sizes(), before) << value;
  }
  // Without an entry nothing is read or written.
  tztest::ClearAllSettings();
  QWidget window;
  CSplitWndSave plain(Qt::Vertical, &window);
  plain.addWidget(new QLabel("one"));
  EXPECT_FALSE(plain.SetInitialState());
  plain.RememberPosition();
  EXPECT_TRUE(tz::CProfile::Open()->allKeys().isEmpty());
}

TEST(SplitWndSaveTest, WithoutSavedSizesThePanesTakeTheirSharesAndKeepThemAsTheWindowGrows)
{
  tztest::ClearAllSettings();
  for (const auto& [shares, first] : {std::pair{QList<int>{1, 1}, 0.5}, std::pair{QList<int>{7, 3}, 0.7}}) {
    QWidget window;
    auto* splitter = new CSplitWndSave(Qt::Vertical, &window);
    splitter->addWidget(new QLabel("top"));
    splitter->addWidget(new QLabel("bottom"));
    splitter->SetShares(shares);
    // Shown first small, as a frame is before its layout, then at its size.
    splitter->resize(200, 40);
    window.show();
    splitter->resize(200, 600);
    QCoreApplication::processEvents();
    QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), first, 0.05) << sizes[0] << " / " << sizes[1];
    // A larger window is shared out the same way.
    splitter->resize(200, 1200);
    QCoreApplication::processEvents();
    sizes = splitter->sizes();
    EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), first, 0.05) << sizes[0] << " / " << sizes[1];
  }
}
