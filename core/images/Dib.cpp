// Reading, checking, converting and drawing of device-independent bitmaps.
#include "core/images/Dib.h"

#include "core/images/DibRle.h"

#include <QFile>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

QString FromPath(const std::string& path) { return QString::fromUtf8(path.data(), qsizetype(path.size())); }

// The colour table of an indexed bitmap, full length: entries a bitmap does
// not list are black, so no pixel value can index past the table.
QVector<QRgb> FullColourTable(const BYTE* table, int count, int entrySize, int bits)
{
  // The callers pass 1, 4 or 8 bits, giving 2, 16 or 256 entries.
  QVector<QRgb> colours(1 << bits, qRgb(0, 0, 0));
  for (int i = 0; i < std::min(count, int(colours.size())); ++i) {
    const BYTE* e = table + i * entrySize;
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is not used.
    colours[i] = qRgb(e[2], e[1], e[0]);
  }
  return colours;
}

// Pixel data of a block stays within what its 32-bit size fields can hold,
// with room for the file header, the info header and a full colour table.
constexpr std::uint64_t kMaxPixelBytes = 0xFFFFFFFFull - kBmpFileHeaderSize - kBmpInfoHeaderSize - 256 * 4;

// Uncompressed rows, bottom-up and padded, of a monochrome (1), indexed (8)
// or RGB32 (32) image.
std::vector<BYTE> PackRows(const QImage& source, WORD bits)
{
  // The source must already be Format_Mono, Format_Indexed8 or Format_RGB32 to match bits, as
  // ConvertDDBToDIB arranges, because the scan lines are copied without conversion.
  const int w = source.width();
  const int h = source.height();
  const std::size_t stride = std::size_t(DibRowStride(bits, std::uint64_t(w)));
  std::vector<BYTE> rows(stride * std::size_t(h), 0);
  // These are the bytes that carry pixels, without padding: a monochrome row 10 wide uses 2 bytes
  // of a 4-byte stride. The padding stays zero from the vector's fill.
  const std::size_t used = bits == 1 ? std::size_t((w + 7) / 8) : std::size_t(w);
  for (int y = 0; y < h; ++y) {
    // The top line of the image goes last: with 3 rows, y 0 is written to row 2.
    BYTE* row = rows.data() + std::size_t(h - 1 - y) * stride;
    if (bits == 32) {
      const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        row[4 * x] = BYTE(qBlue(src[x]));
        row[4 * x + 1] = BYTE(qGreen(src[x]));
        row[4 * x + 2] = BYTE(qRed(src[x]));
      }
    } else {
      std::memcpy(row, source.constScanLine(y), used);
      // For a width of 10 the shift gives 0x3FC0, whose low byte 0xC0 keeps the two leftmost
      // pixels of the last byte.
      if (bits == 1 && (w % 8))
        row[used - 1] &= BYTE(0xFF00 >> (w % 8)); // bits past the width are zero
    }
  }
  return rows;
}

// The run-length stream of an indexed image at 8 or 4 bits a pixel.
std::vector<BYTE> PackRunLength(const QImage& source, DWORD compression)
{
  const int w = source.width();
  const int h = source.height();
  // One byte a pixel and no row padding, bottom row first. That is the form EncodeDibRle is given
  // for both compressions, and DecodeDibRle's output is read back the same way.
  std::vector<BYTE> values(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    const uchar* line = source.constScanLine(y);
    const int row = h - 1 - y;
    for (int x = 0; x < w; ++x) {
      // The coder keeps only four bits of a value; a wider one would change colour unseen.
      if (compression == BI_RLE4 && line[x] > 15)
        throw CDibException(QStringLiteral("Run-length compression 2 holds 16 colours; the pixel at column %1, "
                                           "row %2 from the top has colour %3.")
                                .arg(x)
                                .arg(y)
                                .arg(line[x])
                                .toStdString());
      values[std::size_t(row) * std::size_t(w) + std::size_t(x)] = line[x];
    }
  }
  return EncodeDibRle(values.data(), w, h, compression);
}

// No image to draw, and why.
QImage NoImage(std::string* reason, const QString& text)
{
  if (reason)
    *reason = text.toStdString();
  return QImage();
}

} // namespace

CDib::CDib(const std::string& path) : m_path(path)
{
  // A file that cannot be read or parsed does not throw here. The reason is left in m_lastError
  // and no bitmap is loaded, unlike the memory form below, which throws.
  ReadFile();
}

CDib::CDib(const BYTE* image, std::size_t length, const std::string& path) : m_path(path)
{
  BmpLayout layout;
  // The whole file is in memory, so the same length serves as the bytes at hand and as the file
  // length.
  if (!image || !ParseBmpLayout(image, length, length, layout, m_lastError))
    throw CDibException(image ? m_lastError : std::string("No bitmap image given."));
  // Load copies what it is given, so the caller's image need not outlive this constructor.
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
  // Only the header bytes are read at first; the table and pixels follow once the layout has been
  // checked against the file length. A shorter file simply yields a shorter head.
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
  // A failed seek or a short read leaves fewer bytes than the layout asks for and is caught here.
  // A bitmap without a colour table passes with 0 against 0.
  if (std::uint64_t(table.size()) != layout.ColourTableSize() || std::uint64_t(pixels.size()) != layout.pixelLength) {
    m_lastError = "The bitmap file could not be read whole.";
    return;
  }
  Load(layout, reinterpret_cast<const BYTE*>(head.constData()) + kBmpFileHeaderSize,
       reinterpret_cast<const BYTE*>(table.constData()), reinterpret_cast<const BYTE*>(pixels.constData()));
  m_sourceLength = std::uint64_t(length);
  // Must follow Load, which sets the block, header size and colour count that it reads.
  BuildPalette();
}

void CDib::Load(const BmpLayout& layout, const BYTE* header, const BYTE* colourTable, const BYTE* pixels)
{
  const std::size_t tableSize = std::size_t(layout.ColourTableSize());
  // Header, colour table and pixels are packed without gaps, whatever lay between them in the
  // file. The pixel offset is therefore worked out anew below: 40 + 256 * 4 = 1064 for a full
  // 8-bit table.
  std::vector<BYTE> block(layout.headerSize + tableSize + std::size_t(layout.pixelLength));
  std::memcpy(block.data(), header, layout.headerSize);
  if (tableSize)
    std::memcpy(block.data() + layout.headerSize, colourTable, tableSize);
  BYTE* rows = block.data() + layout.headerSize + tableSize;
  if (layout.pixelLength)
    std::memcpy(rows, pixels, std::size_t(layout.pixelLength));

  // The rest of the class reads rows bottom-up, so top-down rows are reversed once here. Swapping
  // works from the outside in: of 5 rows, 0 trades with 4 and 1 with 3, and row 2 stays.
  if (layout.TopDown()) {
    const std::size_t stride = std::size_t(DibRowStride(layout.bitCount, std::uint64_t(layout.width)));
    for (LONG top = 0, bottom = layout.AbsHeight() - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(rows + top * stride, rows + (top + 1) * stride, rows + bottom * stride);
    // Byte 8 of the 40-byte header is biHeight. It has to turn positive along with the rows, or a
    // bitmap written out again would be shown upside down.
    WriteLe32(block.data() + 8, static_cast<DWORD>(layout.AbsHeight()));
  }
  // Byte 20 is biSizeImage, which files may leave at 0 for uncompressed pixels. Filling it in lets
  // GetImageSize return the field directly.
  if (!layout.core && layout.imageSizeField == 0)
    WriteLe32(block.data() + 20, static_cast<DWORD>(layout.pixelLength));

  // The members change only once the new block is complete, so a failed allocation above leaves
  // the object as it was.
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
  // Lists just the entries the bitmap stores, unlike FullColourTable, which pads with black to the
  // full length.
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
  // The 12-byte header has no image size field, so the size is whatever follows the pixel offset
  // in the block.
  return (m_flags & kCoreHeaderFlag) ? static_cast<DWORD>(m_block.size() - m_pixelOffset) : ReadLe32(m_block.data() + 20);
}

std::vector<BYTE> CDib::CreateBmpImage() const
{
  if (!HasHeader())
    throw CDibException("The bitmap has no header to write.");
  std::vector<BYTE> image(kBmpFileHeaderSize + m_block.size());
  // The block is a bitmap file without its first 14 bytes, so the offset written to the file is 14
  // more than the one in the block: 1064 becomes 1078.
  StoreFileHeader(image.data(), static_cast<DWORD>(image.size()), kBmpFileHeaderSize + m_pixelOffset);
  std::memcpy(image.data() + kBmpFileHeaderSize, m_block.data(), m_block.size());
  return image;
}

int CDib::Write(QIODevice& file, bool fileHeader) const
{
  if (!HasHeader())
    throw CDibException("The bitmap has no header to write.");
  const std::vector<BYTE> image = fileHeader ? CreateBmpImage() : std::vector<BYTE>();
  // A reference avoids copying the block when no file header is wanted. The image it may refer to
  // instead has to stay alive until the write is done.
  const std::vector<BYTE>& data = fileHeader ? image : m_block;
  // A partial write counts as a failure too, and the bytes already written stay in the device.
  if (file.write(reinterpret_cast<const char*>(data.data()), qint64(data.size())) != qint64(data.size()))
    throw CDibException("Writing the bitmap failed: " + file.errorString().toStdString());
  return 1;
}

bool CDib::CreateDeviceBitmap()
{
  std::string reason;
  // The result is stored even when it is null, so a failed call does not leave an earlier image in
  // place.
  m_deviceBitmap = MakeDeviceImage(&reason);
  // Without a header the reading error stays the one to tell.
  if (m_deviceBitmap.isNull() && HasHeader())
    m_lastError = reason;
  return !m_deviceBitmap.isNull();
}

QImage CDib::MakeDeviceImage(std::string* reason) const
{
  if (!HasHeader())
    return NoImage(reason, QStringLiteral("The bitmap has no header."));
  // Run-length data has no fixed row stride, so it must branch off before the row arithmetic
  // below.
  if (m_compression == BI_RLE8 || m_compression == BI_RLE4)
    return DecodeDeviceImage(reason);
  if (m_compression != BI_RGB)
    return NoImage(reason, QStringLiteral("Bitmaps of compression %1 are not drawn.").arg(m_compression));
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
  // Both depths use one byte a pixel here, since QImage has no 4-bit format.
  case 4:
  case 8:
    image = QImage(w, h, QImage::Format_Indexed8);
    break;
  default:
    image = QImage(w, h, QImage::Format_RGB32);
    break;
  }
  if (image.isNull())
    return NoImage(reason, QStringLiteral("The bitmap is too large to draw."));
  // Indexed formats need their table for the pixel values to have colours; deeper bitmaps hold the
  // colours in the pixels.
  if (m_bitCount <= 8)
    image.setColorTable(FullColourTable(table, m_colourCount, entrySize, m_bitCount));

  for (int y = 0; y < h; ++y) {
    // Stored rows run from the bottom up and are padded to stride, while scanLine counts from the
    // top.
    const BYTE* src = pixels + std::size_t(h - 1 - y) * stride;
    uchar* line = image.scanLine(y);
    switch (m_bitCount) {
    case 1:
      // Format_Mono keeps the leftmost pixel in the highest bit, as the bitmap does, so whole
      // bytes can be copied.
      std::memcpy(line, src, std::size_t((w + 7) / 8));
      break;
    case 4:
      // The left pixel of a pair is in the high half: byte 0xA3 gives 10 and then 3.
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
          // Repeating the top bits in the low ones spreads the range fully: 31 becomes 248 | 7 =
          // 255, 16 becomes 128 | 4 = 132 and 0 stays 0.
          const auto widen = [](int c) { return (c << 3) | (c >> 2); };
          out[x] = qRgb(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
        } else {
          // The step is 3 bytes for 24 bits and 4 for 32, whose fourth byte is ignored.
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

QImage CDib::DecodeDeviceImage(std::string* reason) const
{
  // A few bytes of runs and line ends can claim any size, so the size is
  // held to the limit Qt's own image readers keep before anything is allocated.
  const std::uint64_t limit = std::uint64_t(std::max(QImageReader::allocationLimit(), 0)) * 1024 * 1024;
  // Decoding yields one byte a pixel, so the area is also the byte count. Widening to 64 bits
  // first keeps the product from overflowing.
  const std::uint64_t area = std::uint64_t(m_width) * std::uint64_t(m_height);
  // The limit is set in megabytes: 128 would allow 134,217,728 pixels. A limit of 0 means none,
  // and the check is skipped.
  if (limit && area > limit)
    return NoImage(reason, QStringLiteral("The run-length bitmap of %1 x %2 pixels is too large to draw.").arg(m_width).arg(m_height));

  std::vector<BYTE> values;
  std::string error;
  if (!DecodeDibRle(m_block.data() + m_pixelOffset, m_block.size() - m_pixelOffset, m_compression, m_width, m_height,
                    values, error))
    return NoImage(reason, QString::fromStdString(error));
  QImage image(m_width, m_height, QImage::Format_Indexed8);
  if (image.isNull())
    return NoImage(reason, QStringLiteral("The bitmap is too large to draw."));
  // Reading has matched the bit count to the compression.
  image.setColorTable(FullColourTable(m_block.data() + m_headerSize, m_colourCount, 4, m_bitCount));
  // The decoded rows are bottom-up like stored ones but exactly m_width bytes long, so no padded
  // stride applies here.
  for (int y = 0; y < m_height; ++y)
    std::memcpy(image.scanLine(y), values.data() + std::size_t(m_height - 1 - y) * std::size_t(m_width),
                std::size_t(m_width));
  return image;
}

std::unique_ptr<CDib> CDib::CreateMonochrome() const
{
  // The pixels are decoded afresh rather than taken from m_deviceBitmap, so CreateDeviceBitmap
  // need not have run. A bitmap that cannot be drawn gives null.
  const QImage device = MakeDeviceImage();
  if (device.isNull())
    return nullptr;
  // Going through RGB32 lets one loop handle each source depth, with colour tables already
  // resolved.
  const QImage rgb = device.convertToFormat(QImage::Format_RGB32);
  const DWORD stride = static_cast<DWORD>(DibRowStride(1, std::uint64_t(m_width)));
  const DWORD pixelSize = stride * static_cast<DWORD>(m_height);
  // 14 + 40 + 8 = 62, the 8 being two colour entries of 4 bytes.
  const DWORD pixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + 2 * 4;
  // The zero fill does real work: it makes colour 0 black, starts each pixel black and clears the
  // row padding.
  std::vector<BYTE> image(pixelOffset + pixelSize, 0);

  DibInfoHeader header;
  header.biWidth = m_width;
  header.biHeight = m_height;
  header.biBitCount = 1;
  header.biSizeImage = pixelSize;
  // The resolution is carried over so the copy keeps its physical size. The 12-byte header has no
  // such fields, and theirs stay 0.
  if (!(m_flags & kCoreHeaderFlag)) {
    const DibInfoHeader own = LoadInfoHeader(m_block.data());
    header.biXPelsPerMeter = own.biXPelsPerMeter;
    header.biYPelsPerMeter = own.biYPelsPerMeter;
  }
  StoreFileHeader(image.data(), static_cast<DWORD>(image.size()), pixelOffset);
  StoreInfoHeader(image.data() + kBmpFileHeaderSize, header);
  // The second colour entry, so a set bit means white.
  BYTE* white = image.data() + kBmpFileHeaderSize + kBmpInfoHeaderSize + 4;
  white[0] = white[1] = white[2] = 0xFF;

  for (int y = 0; y < m_height; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    BYTE* row = image.data() + pixelOffset + std::size_t(m_height - 1 - y) * stride;
    for (int x = 0; x < m_width; ++x) {
      // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 76 and
      // turns black; pure green gives 149 and turns white.
      const int brightness = (299 * qRed(src[x]) + 587 * qGreen(src[x]) + 114 * qBlue(src[x])) / 1000;
      if (brightness >= 128)
        row[x / 8] |= BYTE(0x80 >> (x % 8));
    }
  }
  // The finished image goes through the memory constructor, so it is parsed like any other and
  // copied before the local buffer goes away.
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
  // The file header's size field must match the real length exactly, so a truncated file or one
  // with bytes appended is refused.
  if (length < 0 || length > qint64(0xFFFFFFFF) || std::uint64_t(length) != ReadLe32(fh + 2))
    return FALSE;
  const QByteArray size = file.read(4);
  if (size.size() != 4)
    return FALSE;
  const DWORD headerSize = ReadLe32(reinterpret_cast<const BYTE*>(size.constData()));
  if (headerSize != kBmpCoreHeaderSize && headerSize != kBmpInfoHeaderSize)
    return FALSE;
  // What follows the size field is 8 or 36 bytes. Width and height are 16-bit in the short header
  // and 32-bit in the long one, so the planes come at byte 4 or 8 of this part. Bit count,
  // compression and pixel offset are not looked at.
  const QByteArray rest = file.read(headerSize - 4);
  if (rest.size() != qint64(headerSize - 4))
    return FALSE;
  // Planes lie 8 bytes into either header, 4 into what follows its size.
  const WORD planes = ReadLe16(reinterpret_cast<const BYTE*>(rest.constData()) + (headerSize == kBmpCoreHeaderSize ? 4 : 8));
  return planes == 1 ? TRUE : FALSE;
}

std::vector<BYTE> CDib::ConvertDDBToDIB(const QImage& bitmap, DWORD compression)
{
  // Bit fields are not supported: nothing, as for a null bitmap.
  if (bitmap.isNull() || compression == BI_BITFIELDS)
    return {};
  QImage source;
  WORD bits = 32;
  if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB) {
    // Both bit orders are brought to the highest-bit-first one, which PackRows copies as it
    // stands.
    source = bitmap.convertToFormat(QImage::Format_Mono);
    bits = 1;
  } else if (bitmap.format() == QImage::Format_Indexed8) {
    source = bitmap;
    bits = 8;
  } else {
    source = bitmap.convertToFormat(QImage::Format_RGB32);
  }

  switch (compression) {
  case BI_RGB:
    break;
  case BI_RLE8:
    if (bits != 8)
      throw CDibException(QStringLiteral("Run-length compression 1 needs an 8-bit bitmap with a colour table, "
                                         "not one of %1 bits a pixel.")
                              .arg(bits)
                              .toStdString());
    break;
  case BI_RLE4:
    // Qt has no 4-bit image: an indexed one of at most 16 colours stands for it.
    if (bits != 8 || source.colorCount() > 16)
      throw CDibException(QStringLiteral("Run-length compression 2 needs a bitmap of at most 16 colours, "
                                         "not one of %1 bits a pixel with %2 colours.")
                              .arg(bits)
                              .arg(source.colorCount())
                              .toStdString());
    // Set only after the checks, which needed the source's depth. From here on it gives a table of
    // 16 entries and a header of 4 bits a pixel.
    bits = 4;
    break;
  default:
    throw CDibException(QStringLiteral("A bitmap cannot be converted to compression %1.").arg(compression).toStdString());
  }

  const int w = source.width();
  const int h = source.height();
  // Uncompressed size is known in advance and is checked before PackRows allocates. A run-length
  // stream has to be encoded first, hence the second check below, and both keep the size within
  // the 32-bit field it is cast to.
  if (compression == BI_RGB && DibRowStride(bits, std::uint64_t(w)) * std::uint64_t(h) > kMaxPixelBytes)
    throw CDibException("The bitmap is too large to convert.");
  const std::vector<BYTE> pixels = compression == BI_RGB ? PackRows(source, bits) : PackRunLength(source, compression);
  if (pixels.size() > kMaxPixelBytes)
    throw CDibException("The bitmap is too large to convert.");

  // The table has its full length, 2, 16 or 256 entries, because biClrUsed stays 0, which in this
  // format means just that. Entries the source lacks stay black from the block's zero fill.
  const int colours = bits <= 8 ? (1 << bits) : 0;
  std::vector<BYTE> block(kBmpInfoHeaderSize + std::size_t(colours) * 4 + pixels.size(), 0);
  DibInfoHeader header;
  header.biWidth = w;
  header.biHeight = h;
  header.biBitCount = bits;
  header.biCompression = compression;
  header.biSizeImage = static_cast<DWORD>(pixels.size());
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
  if (!pixels.empty())
    std::memcpy(block.data() + kBmpInfoHeaderSize + colours * 4, pixels.data(), pixels.size());
  return block;
}

int CDib::BltStretchDIBits(QPainter* painter, const QImage& bitmap, int x, int y, int width, int height)
{
  // -1 tells that nothing was drawn; otherwise the result is the height of the source image, not
  // of the target rectangle.
  if (!painter || !painter->isActive() || bitmap.isNull())
    return -1;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Source mode replaces what is underneath instead of blending with it. The save and restore
  // around it keep this mode and the smoothing hint from leaking into the caller's later drawing.
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->drawImage(QRect(x, y, width, height), bitmap);
  painter->restore();
  return bitmap.height();
}
