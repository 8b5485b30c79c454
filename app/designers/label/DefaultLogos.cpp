// Built-in logos, drawn with QPainter at the head's resolution.
#include "app/designers/label/DefaultLogos.h"

#include "core/images/BmpHeader.h"
#include "core/images/Dib.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <mutex>

namespace QSPrinterWrapper {

namespace {

struct LogoLayout {
  int width, height;
  const char* title;
  int border;
};

constexpr std::array<LogoLayout, 3> kLogos = {{
    {448, 64, "Nutrition Facts", 0},
    {448, 40, "Amount Per Serving", 6},
    {448, 96, "SAFE HANDLING INSTRUCTIONS", 3},
}};

bmp_template Draw(const LogoLayout& layout)
{
  QImage image(layout.width, layout.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (layout.border > 0) {
      painter.fillRect(0, 0, layout.width, layout.border, Qt::black);
      painter.fillRect(0, layout.height - layout.border, layout.width, layout.border, Qt::black);
      painter.fillRect(0, 0, layout.border, layout.height, Qt::black);
      painter.fillRect(layout.width - layout.border, 0, layout.border, layout.height, Qt::black);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    // The largest size up to half the height whose title fits inside the border.
    const QString title = QString::fromLatin1(layout.title);
    for (int size = layout.height / 2; size > 6; --size) {
      font.setPixelSize(size);
      if (QFontMetrics(font).horizontalAdvance(title) <= layout.width - 2 * layout.border - 8)
        break;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, layout.width, layout.height), Qt::AlignCenter, title);
  }
  bmp_template logo;
  logo.width = layout.width;
  logo.height = layout.height;
  const int rowBytes = (layout.width + 7) / 8;
  logo.bits.assign(static_cast<std::size_t>(rowBytes) * layout.height, 0);
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x)
      if (qGray(image.pixel(x, y)) < 128)
        logo.bits[static_cast<std::size_t>(y * rowBytes + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
  return logo;
}

} // namespace

const bmp_template* DefaultLogo(int number, [[maybe_unused]] HEADTYPES headType)
{
  if (number < kFirstDefaultLogo || number > kLastDefaultLogo)
    return nullptr;
  static std::mutex mutex;
  static std::array<bmp_template, kLogos.size()> drawn;
  const std::lock_guard lock(mutex);
  bmp_template& logo = drawn[static_cast<std::size_t>(number - kFirstDefaultLogo)];
  if (logo.bits.empty())
    logo = Draw(kLogos[static_cast<std::size_t>(number - kFirstDefaultLogo)]);
  return &logo;
}

std::vector<BYTE> LogoBitmapFile(const bmp_template& logo)
{
  const std::size_t rowBytes = (static_cast<std::size_t>(std::max(logo.width, 0)) + 7) / 8;
  if (logo.width <= 0 || logo.height <= 0 || logo.bits.size() < rowBytes * static_cast<std::size_t>(logo.height))
    return {};
  QImage image(logo.width, logo.height, QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Both keep the high bit leftmost; the template's 1 (printed) is colour 0.
  for (int y = 0; y < logo.height; ++y) {
    uchar* line = image.scanLine(y);
    for (std::size_t i = 0; i < rowBytes; ++i)
      line[i] = static_cast<uchar>(~logo.bits[static_cast<std::size_t>(y) * rowBytes + i]);
  }
  const std::vector<BYTE> block = CDib::ConvertDDBToDIB(image, BI_RGB);
  // The file header before the block: "BM", the file size, the pixel offset
  // after the 40-byte header and the two colours.
  std::vector<BYTE> file(kBmpFileHeaderSize, 0);
  file[0] = 'B';
  file[1] = 'M';
  const auto put = [&file](std::size_t at, std::size_t value) {
    for (std::size_t i = 0; i < 4; ++i)
      file[at + i] = static_cast<BYTE>(value >> (8 * i));
  };
  put(2, kBmpFileHeaderSize + block.size());
  put(10, kBmpHeadBytes + 2 * 4);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

} // namespace QSPrinterWrapper
