/*
 * Paints the program's pictures at run time. The splash and the window icon are fixed drawings;
 * the tool-bar strip is put together from the application style's icons, one 32 pixel cell each,
 * in the order of the list given. CMainFrame::CreateMenus adds its buttons in that same order and
 * names the same mask colour, so order and mask must stay in step with it.
 */
#include "app/shell/ShellImages.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap MakeSplashPicture()
{
  QPixmap picture(420, 240);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, 240);
  band.setColorAt(0, QColor(32, 96, 160));
  band.setColorAt(1, QColor(16, 48, 96));
  painter.fillRect(picture.rect(), band);
  painter.setPen(Qt::white);
  QFont big = painter.font();
  big.setPixelSize(56);
  big.setBold(true);
  painter.setFont(big);
  painter.drawText(QRect(0, 40, 420, 90), Qt::AlignCenter, QStringLiteral("TZ418"));
  QFont small = painter.font();
  small.setPixelSize(18);
  small.setBold(false);
  painter.setFont(small);
  painter.drawText(QRect(0, 130, 420, 40), Qt::AlignCenter, QStringLiteral("Support Tool"));
  painter.setPen(QPen(QColor(32, 178, 170), 3));
  painter.drawLine(60, 180, 360, 180);
  return picture;
}

QIcon MakeAppIcon()
{
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(32, 96, 160));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(1, 1, 30, 30, 6, 6);
  // Text is drawn with the pen, which was switched off above to keep the square without an
  // outline.
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("TZ"));
  return QIcon(picture);
}

#include <QApplication>

QImage MakeToolBarStrip(const std::vector<QStyle::StandardPixmap>& icons)
{
  constexpr int kSize = 32;
  // Leaves a 2 pixel margin on each side: the third icon has x = 64 and fills columns 66 to 93 of
  // its cell, 64 to 95.
  constexpr int kIcon = kSize - 4;
  const QColor mask(255, 0, 255);
  QImage strip(kSize * static_cast<int>(icons.size()), kSize, QImage::Format_RGB32);
  strip.fill(mask);
  int x = 0;
  for (const QStyle::StandardPixmap icon : icons) {
    QImage picture = QApplication::style()->standardIcon(icon).pixmap(kIcon, kIcon).toImage();
    // A style may return a pixmap of another size than asked for; unscaled, a larger one would run
    // into the next cell.
    if (picture.width() != kIcon)
      picture = picture.scaled(kIcon, kIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    // The mask colour stands for transparency, so edge pixels are either the
    // icon's own colour or the mask, never a blend of the two.
    for (int py = 0; py < picture.height(); ++py)
      for (int px = 0; px < picture.width(); ++px) {
        const QRgb pixel = picture.pixel(px, py);
        // Alpha 128 and above is written fully opaque; at 127 and below the mask stays.
        if (qAlpha(pixel) >= 128)
          strip.setPixel(x + 2 + px, 2 + py, qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
      }
    x += kSize;
  }
  return strip;
}
