// Reading, checking, converting and drawing of device-independent bitmaps.
#include "core/images/Dib.h"

#include <QFile>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

QString FromPath(const std::string& path) { return QString::fromUtf8(path.data(), qsizetype(path.size())); }

// The colour table of an indexed bitmap, full length: entries a bitmap does
// not list are black, so no pixel value can index past the table.
QVector<QRgb> FullColourTable(const BYTE* table, int count, int entrySize, int bits)
{
  QVector<QRgb> colours(1 << bits, qRgb(0, 0, 0));
  for (int i = 0; i < std::min(count, int(colours.size())); ++i) {
    const BYTE* e = table + i * entrySize;
    colours[i] = qRgb(e[2], e[1], e[0]);
  }
  return colours;
}

} // namespace

CDib::CDib(const std::string& path) : m_path(path)
{
  ReadFile();
}

CDib::CDib(const BYTE* image, std::size_t length, const std::string& path) : m_path(path)
{
  BmpLayout layout;
  if (!image || !ParseBmpLayout(image, length, length, layout, m_lastError))
    throw CDibException(image ? m_lastError : std::string("No bitmap image given."));
  Load(layout, image + kBmpFileHeaderSize, image + layout.colourTableOffset, image + layout.pixelOffset);
  m_sourceLength = layout.fileSizeField;
}

CDib::CDib(const CDib& other) = default;

CDib::~CDib() = default;

void CDib::ReadFile()
{
  QFile file(FromPath(m_path));
  if (!file.open(QIODevice::ReadOnly)) {
    m_lastError = "The bitmap file cannot be opened: " + file.errorString().toStdString();
    return;
  }
  const qint64 length = file.size();
  const QByteArray head = file.read(kBmpHeadBytes);
  BmpLayout layout;
  if (length < 0 || !ParseBmpLayout(reinterpret_cast<const BYTE*>(head.constData()), std::size_t(head.size()),
                                    std::uint64_t(length), layout, m_lastError))
    return;

  // The layout fits the file's length; each part must also read whole.
  const QByteArray table = file.seek(qint64(layout.colourTableOffset))
                               ? file.read(qint64(layout.ColourTableSize()))
                               : QByteArray();
  QByteArray pixels;
  if (file.seek(qint64(layout.pixelOffset)))
    pixels = file.read(qint64(layout.pixelLength));
  if (std::uint64_t(table.size()) != layout.ColourTableSize() || std::uint64_t(pixels.size()) != layout.pixelLength) {
    m_lastError = "The bitmap file could not be read whole.";
    return;
  }
  Load(layout, reinterpret_cast<const BYTE*>(head.constData()) + kBmpFileHeaderSize,
       reinterpret_cast<const BYTE*>(table.constData()), reinterpret_cast<const BYTE*>(pixels.constData()));
  m_sourceLength = std::uint64_t(length);
  BuildPalette();
}

void CDib::Load(const BmpLayout& layout, const BYTE* header, const BYTE* colourTable, const BYTE* pixels)
{
  const std::size_t tableSize = std::size_t(layout.ColourTableSize());
  std::vector<BYTE> block(layout.headerSize + tableSize + std::size_t(layout.pixelLength));
  std::memcpy(block.data(), header, layout.headerSize);
  if (tableSize)
    std::memcpy(block.data() + layout.headerSize, colourTable, tableSize);
  BYTE* rows = block.data() + layout.headerSize + tableSize;
  if (layout.pixelLength)
    std::memcpy(rows, pixels, std::size_t(layout.pixelLength));

  if (layout.TopDown()) {
    const std::size_t stride = std::size_t(DibRowStride(layout.bitCount, std::uint64_t(layout.width)));
    for (LONG top = 0, bottom = layout.AbsHeight() - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
    WriteLe32(block.data() + 8, static_cast<DWORD>(layout.AbsHeight()));
  }
  if (!layout.core && layout.imageSizeField == 0)
    WriteLe32(block.data() + 20, static_cast<DWORD>(layout.pixelLength));

  m_block = std::move(block);
  m_headerSize = layout.headerSize;
  m_pixelOffset = static_cast<DWORD>(layout.headerSize + tableSize);
  m_colourCount = layout.colourCount;
  m_width = layout.width;
  m_height = layout.AbsHeight();
  m_bitCount = layout.bitCount;
  m_compression = layout.compression;
  m_flags = layout.core ? kCoreHeaderFlag : 0;
  m_lastError.clear();
}

void CDib::BuildPalette()
{
  m_palette.clear();
  const int entrySize = (m_flags & kCoreHeaderFlag) ? 3 : 4;
  for (int i = 0; i < m_colourCount; ++i) {
    const BYTE* e = m_block.data() + m_headerSize + i * entrySize;
    m_palette.push_back(qRgb(e[2], e[1], e[0]));
  }
}

DWORD CDib::GetColourTableSize() const
{
  return static_cast<DWORD>(m_colourCount) * ((m_flags & kCoreHeaderFlag) ? 3u : 4u);
}

DWORD CDib::GetImageSize() const
{
  if (!HasHeader())
    return 0;
  return (m_flags & kCoreHeaderFlag) ? static_cast<DWORD>(m_block.size() - m_pixelOffset) : ReadLe32(m_block.data() + 20);
}

std::vector<BYTE> CDib::CreateBmpImage() const
{
  if (!HasHeader())
    throw CDibException("The bitmap has no header to write.");
  std::vector<BYTE> image(kBmpFileHeaderSize + m_block.size());
  StoreFileHeader(image.data(), static_cast<DWORD>(image.size()), kBmpFileHeaderSize + m_pixelOffset);
  std::memcpy(image.data() + kBmpFileHeaderSize, m_block.data(), m_block.size());
  return image;
}

int CDib::Write(QIODevice& file, bool fileHeader) const
{
  if (!HasHeader())
    throw CDibException("The bitmap has no header to write.");
  const std::vector<BYTE> image = fileHeader ? CreateBmpImage() : std::vector<BYTE>();
  const std::vector<BYTE>& data = fileHeader ? image : m_block;
  if (file.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())) != qint64(data.size()))
    throw CDibException("Writing the bitmap failed: " + file.errorString().toStdString());
  return 1;
}

bool CDib::CreateDeviceBitmap()
{
  m_deviceBitmap = MakeDeviceImage();
  return !m_deviceBitmap.isNull();
}

QImage CDib::MakeDeviceImage() const
{
  if (!HasHeader() || m_compression != BI_RGB)
    return QImage();
  const int w = m_width;
  const int h = m_height;
  const std::size_t stride = std::size_t(DibRowStride(m_bitCount, std::uint64_t(w)));
  const BYTE* pixels = m_block.data() + m_pixelOffset;
  const BYTE* table = m_block.data() + m_headerSize;
  const int entrySize = (m_flags & kCoreHeaderFlag) ? 3 : 4;

  QImage image;
  switch (m_bitCount) {
  case 1:
    image = QImage(w, h, QImage::Format_Mono);
    break;
  case 4:
  case 8:
    image = QImage(w, h, QImage::Format_Indexed8);
    break;
  default:
    image = QImage(w, h, QImage::Format_RGB32);
    break;
  }
  if (image.isNull())
    return image; // too large to hold
  if (m_bitCount <= 8)
    image.setColorTable(FullColourTable(table, m_colourCount, entrySize, m_bitCount));

  for (int y = 0; y < h; ++y) {
    const BYTE* src = pixels + std::size_t(h - 1 - y) * stride;
    uchar* line = image.scanLine(y);
    switch (m_bitCount) {
    case 1:
      std::memcpy(line, src, std::size_t((w + 7) / 8));
      break;
    case 4:
      for (int x = 0; x < w; ++x)
        line[x] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
      break;
    case 8:
      std::memcpy(line, src, std::size_t(w));
      break;
    default: {
      auto* out = reinterpret_cast<QRgb*>(line);
      for (int x = 0; x < w; ++x) {
        if (m_bitCount == 16) {
          // 5-5-5, blue in the low bits; five bits widened to eight.
          const WORD v = ReadLe16(src + 2 * x);
          const auto widen = [](int c) { return (c << 3) | (c >> 2); };
          out[x] = qRgb(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
        } else {
          const BYTE* p = src + x * (m_bitCount / 8);
          out[x] = qRgb(p[2], p[1], p[0]);
        }
      }
      break;
    }
    }
  }
  return image;
}

std::unique_ptr<CDib> CDib::CreateMonochrome() const
{
  const QImage device = MakeDeviceImage();
  if (device.isNull())
    return nullptr;
  const QImage rgb = device.convertToFormat(QImage::Format_RGB32);
  const DWORD stride = static_cast<DWORD>(DibRowStride(1, std::uint64_t(m_width)));
  const DWORD pixelSize = stride * static_cast<DWORD>(m_height);
  const DWORD pixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + 2 * 4;
  std::vector<BYTE> image(pixelOffset + pixelSize, 0);

  DibInfoHeader header;
  header.biWidth = m_width;
  header.biHeight = m_height;
  header.biBitCount = 1;
  header.biSizeImage = pixelSize;
  if (!(m_flags & kCoreHeaderFlag)) {
    const DibInfoHeader own = LoadInfoHeader(m_block.data());
    header.biXPelsPerMeter = own.biXPelsPerMeter;
    header.biYPelsPerMeter = own.biYPelsPerMeter;
  }
  StoreFileHeader(image.data(), static_cast<DWORD>(image.size()), pixelOffset);
  StoreInfoHeader(image.data() + kBmpFileHeaderSize, header);
  BYTE* white = image.data() + kBmpFileHeaderSize + kBmpInfoHeaderSize + 4;
  white[0] = white[1] = white[2] = 0xFF;

  for (int y = 0; y < m_height; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    BYTE* row = image.data() + pixelOffset + std::size_t(m_height - 1 - y) * stride;
    for (int x = 0; x < m_width; ++x) {
      const int brightness = (299 * qRed(src[x]) + 587 * qGreen(src[x]) + 114 * qBlue(src[x])) / 1000;
      if (brightness >= 128)
        row[x / 8] |= BYTE(0x80 >> (x % 8));
    }
  }
  return std::make_unique<CDib>(image.data(), image.size(), m_path);
}

BOOL CDib::IsValidBmp(const std::string& path)
{
  QFile file(FromPath(path));
  if (!file.open(QIODevice::ReadOnly))
    return FALSE;
  const qint64 length = file.size();
  const QByteArray fileHeader = file.read(kBmpFileHeaderSize);
  if (fileHeader.size() != qint64(kBmpFileHeaderSize) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
    return FALSE;
  const auto* fh = reinterpret_cast<const BYTE*>(fileHeader.constData());
  if (length < 0 || length > qint64(0xFFFFFFFF) || std::uint64_t(length) != ReadLe32(fh + 2))
    return FALSE;
  const QByteArray size = file.read(4);
  if (size.size() != 4)
    return FALSE;
  const DWORD headerSize = ReadLe32(reinterpret_cast<const BYTE*>(size.constData()));
  if (headerSize != kBmpCoreHeaderSize && headerSize != kBmpInfoHeaderSize)
    return FALSE;
  const QByteArray rest = file.read(headerSize - 4);
  if (rest.size() != qint64(headerSize - 4))
    return FALSE;
  // Planes lie 8 bytes into either header, 4 into what follows its size.
  const WORD planes = ReadLe16(reinterpret_cast<const BYTE*>(rest.constData()) + (headerSize == kBmpCoreHeaderSize ? 4 : 8));
  return planes == 1 ? TRUE : FALSE;
}

std::vector<BYTE> CDib::ConvertDDBToDIB(const QImage& bitmap, DWORD compression)
{
  if (bitmap.isNull() || compression != BI_RGB)
    return {};
  QImage source;
  WORD bits = 32;
  if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB) {
    source = bitmap.convertToFormat(QImage::Format_Mono);
    bits = 1;
  } else if (bitmap.format() == QImage::Format_Indexed8) {
    source = bitmap;
    bits = 8;
  } else {
    source = bitmap.convertToFormat(QImage::Format_RGB32);
  }
  const int w = source.width();
  const int h = source.height();
  const std::uint64_t stride = DibRowStride(bits, std::uint64_t(w));
  const std::uint64_t pixelSize = stride * std::uint64_t(h);
  const int colours = bits <= 8 ? (1 << bits) : 0;
  if (pixelSize > 0xFFFFFFFFull - kBmpInfoHeaderSize - 1024)
    return {};
  std::vector<BYTE> block(kBmpInfoHeaderSize + std::size_t(colours) * 4 + std::size_t(pixelSize), 0);

  DibInfoHeader header;
  header.biWidth = w;
  header.biHeight = h;
  header.biBitCount = bits;
  header.biSizeImage = static_cast<DWORD>(pixelSize);
  header.biXPelsPerMeter = source.dotsPerMeterX();
  header.biYPelsPerMeter = source.dotsPerMeterY();
  StoreInfoHeader(block.data(), header);
  const QVector<QRgb> table = source.colorTable();
  for (int i = 0; i < std::min(colours, int(table.size())); ++i) {
    BYTE* e = block.data() + kBmpInfoHeaderSize + 4 * i;
    e[0] = BYTE(qBlue(table[i]));
    e[1] = BYTE(qGreen(table[i]));
    e[2] = BYTE(qRed(table[i]));
  }
  BYTE* pixels = block.data() + kBmpInfoHeaderSize + colours * 4;
  const std::size_t used = bits == 1 ? std::size_t((w + 7) / 8) : std::size_t(w) * (bits / 8);
  for (int y = 0; y < h; ++y) {
    BYTE* row = pixels + std::size_t(h - 1 - y) * stride;
    if (bits == 32) {
      const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        row[4 * x] = BYTE(qBlue(src[x]));
        row[4 * x + 1] = BYTE(qGreen(src[x]));
        row[4 * x + 2] = BYTE(qRed(src[x]));
      }
    } else {
      std::memcpy(row, source.constScanLine(y), used);
      if (bits == 1 && (w % 8))
        row[used - 1] &= BYTE(0xFF00 >> (w % 8)); // bits past the width are zero
    }
  }
  return block;
}

int CDib::BltStretchDIBits(QPainter* painter, const QImage& bitmap, int x, int y, int width, int height)
{
  if (!painter || !painter->isActive() || bitmap.isNull())
    return -1;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->drawImage(QRect(x, y, width, height), bitmap);
  painter->restore();
  return bitmap.height();
}
