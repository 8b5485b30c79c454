// Rendered text in widget tests is only real when the machine has fonts.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

TEST(Fonts, OffscreenRenderingHasRealFonts)
{
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
  QFontMetrics metrics(QGuiApplication::font());
  EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("TZ418")), 10);
}
