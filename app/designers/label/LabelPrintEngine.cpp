// Our own label renderer: QPainter draws texts, barcodes and logos into small
// images that are turned and inked into the label; lines and boxes are set dot
// by dot so their widths are exact. libzint encodes the barcodes; their
// modules are drawn here (BarcodeField.cpp).
#include "app/designers/label/LabelPrintEngine.h"

#include "app/designers/label/BarcodeField.h"
#include "app/designers/label/EngineFont.h"

#include "platform/pressmark/ResolutionFactors.h"

#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstring>

namespace QSPrinterWrapper {

namespace {

constexpr int kInkThreshold = 128;

// A value with implied decimals as text, always with '.': the scale's labels do
// not follow the PC's locale, and the C library's or Qt's default locale may be
// anything the program was started under.
QString FormatFixed(long long value, int decimals)
{
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  return QString::fromStdString((negative ? "-" : "") + digits);
}

QImage BlankPiece(int width, int height)
{
  QImage piece(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  piece.fill(Qt::white);
  return piece;
}

void DrawText(QImage& piece, const QString& text, int pixelSize)
{
  QPainter painter(&piece);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setPen(Qt::black);
  const QFont font = EngineFont(pixelSize);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  int baseline = metrics.ascent();
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    painter.drawText(0, baseline, line);
    baseline += metrics.lineSpacing();
  }
}

void DrawLogo(QImage& piece, const bmp_template& logo)
{
  const int rowBytes = (logo.width + 7) / 8;
  for (int y = 0; y < std::min(logo.height, piece.height()); ++y)
    for (int x = 0; x < std::min(logo.width, piece.width()); ++x) {
      const std::size_t at = static_cast<std::size_t>(y * rowBytes + x / 8);
      if (at < logo.bits.size() && (logo.bits[at] & (0x80 >> (x % 8))))
        piece.setPixel(x, y, qRgb(0, 0, 0));
    }
}

void DrawCross(QImage& piece, int width)
{
  QPainter painter(&piece);
  painter.setPen(QPen(Qt::black, width));
  painter.drawLine(0, 0, piece.width() - 1, piece.height() - 1);
  painter.drawLine(0, piece.height() - 1, piece.width() - 1, 0);
}

// The label while it is drawn: one byte per dot, non-zero where printed.
class Canvas {
public:
  Canvas(int width, int height)
      : m_width(width), m_height(height), m_dots(static_cast<std::size_t>(width) * height, 0)
  {
  }

  void Fill(int left, int top, int right, int bottom)
  {
    for (int y = std::max(0, top); y < std::min(bottom, m_height); ++y)
      for (int x = std::max(0, left); x < std::min(right, m_width); ++x)
        m_dots[static_cast<std::size_t>(y) * m_width + x] = 1;
  }

  void Frame(int left, int top, int right, int bottom, int width)
  {
    Fill(left, top, right, std::min(bottom, top + width));
    Fill(left, std::max(top, bottom - width), right, bottom);
    Fill(left, top, std::min(right, left + width), bottom);
    Fill(std::max(left, right - width), top, right, bottom);
  }

  // The dark dots of a piece at (left, top), kept inside the clip rectangle.
  void Ink(const QImage& piece, int left, int top, int clipRight, int clipBottom)
  {
    for (int y = 0; y < piece.height(); ++y) {
      const int ly = top + y;
      if (ly < 0 || ly >= std::min(clipBottom, m_height))
        continue;
      const auto* line = reinterpret_cast<const QRgb*>(piece.constScanLine(y));
      for (int x = 0; x < piece.width(); ++x) {
        const int lx = left + x;
        if (lx >= 0 && lx < std::min(clipRight, m_width) && qGray(line[x]) < kInkThreshold)
          m_dots[static_cast<std::size_t>(ly) * m_width + lx] = 1;
      }
    }
  }

  // Black on white, one byte per dot, so it can be turned exactly.
  QImage ToGray() const
  {
    QImage image(m_width, m_height, QImage::Format_Grayscale8);
    for (int y = 0; y < m_height; ++y) {
      uchar* line = image.scanLine(y);
      for (int x = 0; x < m_width; ++x)
        line[x] = m_dots[static_cast<std::size_t>(y) * m_width + x] ? 0 : 255;
    }
    return image;
  }

private:
  int m_width;
  int m_height;
  std::vector<BYTE> m_dots;
};

} // namespace

int PrintWrapper::Dots(int units)
{
  return static_cast<int>(static_cast<long long>(units) * prResFactor1 / prResFactor2);
}

void PrintWrapper::InitEngine()
{
  ConvertToM = false;
  SetLabelFormat(0, 0, QString());
}

void PrintWrapper::get_fieldExampleText(QStringList& texts, [[maybe_unused]] bool designer) const
{
  texts = QStringList(kUsageCount, QString());
  const QDate today = QDate::currentDate();
  const QString date = QString::asprintf("%02d/%02d/%02d", today.day(), today.month(), today.year() % 100);
  texts[0] = m_storeName;
  texts[1] = QStringLiteral("Product text line 1");
  texts[2] = QStringLiteral("Product text line 2");
  texts[3] = QStringLiteral("Product text line 3");
  texts[4] = FormatFixed(500, 3);
  texts[5] = date;
  texts[6] = date;
  texts[7] = FormatFixed(1234, 2);
  texts[8] = FormatFixed(1234, 3);
  texts[9] = FormatFixed(1523, 2);
  texts[10] = QStringLiteral("2100001012342");
  texts[11] = texts[12] = texts[13] = QStringLiteral("Legend");
  texts[14] = QStringLiteral("Sales message 1");
  texts[15] = QStringLiteral("Sales message 2");
  texts[16] = QStringLiteral("$/kg");
  texts[17] = QStringLiteral("kg");
  texts[18] = QStringLiteral("$");
  texts[19] = QStringLiteral("T");
  texts[20] = FormatFixed(5, 3);
  texts[22] = FormatFixed(560, 2);
  texts[23] = QStringLiteral("$/lb");
  texts[24] = FormatFixed(691, 2);
  texts[25] = QStringLiteral("$");
  texts[29] = FormatFixed(999, 2);
  texts[30] = FormatFixed(1233, 2);
  texts[31] = QStringLiteral("$/100g");
  texts[32] = QStringLiteral("$");
  texts[51] = QStringLiteral("100g");
  texts[52] = QStringLiteral("4");
  for (int usage = 53; usage <= 72; ++usage)
    texts[usage] = FormatFixed(usage * 7 % 100 + 5, 1);
  texts[73] = QStringLiteral("Nutrient");
  texts[74] = QStringLiteral("Product text line 4");
}

void PrintWrapper::SetLabelFormat(int rotation, int width, const QString& description)
{
  m_rotation = rotation;
  m_width = width;
  m_description = description;
  m_fields.clear();
  m_logos.clear();
  m_barcodeKinds.clear();
}

void PrintWrapper::LoadLogo(const bmp_template* logo, int fieldIndex)
{
  if (logo)
    m_logos[fieldIndex] = *logo;
  else
    m_logos.erase(fieldIndex);
}

void PrintWrapper::SetBarcodeType(int fieldIndex, int barcodeType)
{
  m_barcodeKinds[fieldIndex] = static_cast<BarcodeKind>(barcodeType);
}

void PrintWrapper::SetLabelField(int usage, int rotation, int xLeft, int yTop, int xRight, int yBottom, char font,
                                 const QString& text, int parameter, int fieldIndex)
{
  m_fields.push_back(Field{usage, rotation & 3, std::min(xLeft, xRight), std::max(yTop, yBottom),
                           std::max(xLeft, xRight), std::min(yTop, yBottom), font, text, parameter, fieldIndex});
}

QImage PrintWrapper::Render(std::vector<FieldProblem>* problems) const
{
  const bool turned = m_rotation == 1;
  int width = turned ? 0 : Dots(m_width);
  int height = turned ? Dots(m_width) : 0;
  for (const Field& field : m_fields) {
    if (turned)
      width = std::max(width, Dots(field.xRight));
    else
      height = std::max(height, Dots(field.yTop));
  }
  if (width <= 0 || height <= 0)
    return {};

  Canvas canvas(width, height);
  for (const Field& field : m_fields) {
    const int left = Dots(field.xLeft);
    const int right = Dots(field.xRight);
    const int top = height - Dots(field.yTop);
    const int bottom = height - Dots(field.yBottom);
    const int lineWidth = std::max(1, static_cast<int>(static_cast<unsigned char>(field.font)));
    const int borderWidth = std::max(1, field.parameter);
    switch (field.usage) {
    case kUsageLine:
      // The longer side says which way the line runs; its width grows down or right.
      if (right - left >= bottom - top)
        canvas.Fill(left, top, right, top + lineWidth);
      else
        canvas.Fill(left, top, left + lineWidth, bottom);
      continue;
    case kUsageBox:
      canvas.Frame(left, top, right, bottom, borderWidth);
      continue;
    default:
      break;
    }

    // Contents are drawn upright in a piece the size of the turned rectangle.
    const bool across = field.rotation % 2 == 1;
    QImage piece = BlankPiece(across ? bottom - top : right - left, across ? right - left : bottom - top);
    if (field.usage == kUsageCross) {
      DrawCross(piece, borderWidth);
    } else if (field.usage == kUsageLogo) {
      const auto logo = m_logos.find(field.index);
      if (logo != m_logos.end())
        DrawLogo(piece, logo->second);
    } else if (field.usage == kUsageBarcode) {
      const std::string data = field.text.toStdString();
      const auto kind = m_barcodeKinds.find(field.index);
      const std::string reason =
        DrawBarcodeField(piece, kind != m_barcodeKinds.end() ? kind->second : GuessBarcodeKind(data), data);
      if (!reason.empty()) {
        DrawCross(piece, 1); // a barcode that cannot be drawn shows as a crossed field
        if (problems)
          problems->push_back(FieldProblem{field.index, QString::fromStdString(reason)});
      }
    } else {
      DrawText(piece, field.text, FontDots(field.font));
    }
    if (field.rotation != 0)
      piece = piece.transformed(QTransform().rotate(90.0 * field.rotation));
    canvas.Ink(piece, left, top, right, bottom);
  }
  if (PerimeterBox)
    canvas.Frame(0, 0, width, height, 1);

  QImage gray = canvas.ToGray();
  if (m_rotation == 1 || m_rotation == 2)
    gray = gray.transformed(QTransform().rotate(m_rotation == 1 ? 90.0 : 180.0));
  QImage image(gray.width(), gray.height(), QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  image.fill(0);
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* line = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x)
      if (line[x] < kInkThreshold)
        image.setPixel(x, y, 1);
  }
  return image;
}

std::unique_ptr<BYTE[]> PrintWrapper::CreateImage()
{
  m_problems.clear();
  const QImage image = Render(&m_problems);
  m_bitmap = BITMAP{};
  if (image.isNull())
    return nullptr;
  m_bitmap.bmWidth = image.width();
  m_bitmap.bmHeight = image.height();
  m_bitmap.bmWidthBytes = (image.width() + 15) / 16 * 2;
  auto bytes = std::make_unique<BYTE[]>(static_cast<std::size_t>(m_bitmap.bmWidthBytes) * image.height());
  // Format_Mono is high bit first with index 1 printed: the same bits, other row lengths.
  const std::size_t used = static_cast<std::size_t>((image.width() + 7) / 8);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bytes.get() + static_cast<std::size_t>(y) * m_bitmap.bmWidthBytes, image.constScanLine(y), used);
  return bytes;
}

int PrintWrapper::UsageToRotation([[maybe_unused]] int usage, [[maybe_unused]] int labelRotation)
{
  return 0;
}

int PrintWrapper::AsciiFontToIndex(char font)
{
  if (font <= '9')
    return std::max(0, font - '0');
  if (font < 'A')
    return 9;
  return std::min(kFontCount - 1, 10 + (font - 'A'));
}

char PrintWrapper::IndexFontToAscii(int index)
{
  index = std::clamp(index, 0, kFontCount - 1);
  return static_cast<char>(index < 10 ? '0' + index : 'A' + (index - 10));
}

int PrintWrapper::FontDots(char font)
{
  return 10 + 3 * AsciiFontToIndex(font);
}

void PrintWrapper::Compat_RemoveBracketsFromAIBarcode(char* buffer)
{
  if (!buffer)
    return;
  char* out = buffer;
  for (const char* in = buffer; *in; ++in)
    if (*in != '(' && *in != ')')
      *out++ = *in;
  *out = '\0';
}

} // namespace QSPrinterWrapper
