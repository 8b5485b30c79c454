// Checks of a bitmap file's headers against the file's length.
#include "core/images/BmpHeader.h"

#include <QString>

namespace {

// Returns false so that a failed check can set its message and leave in one statement.
bool Fail(std::string& error, const QString& text)
{
  error = text.toStdString();
  return false;
}

bool KnownBitCount(WORD bits)
{
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

// Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits, so (120 + 31) /
// 32 = 4 units, or 16 bytes. The 64-bit arithmetic holds the product for the largest width and bit
// count accepted below.
std::uint64_t DibRowStride(std::uint64_t bitCount, std::uint64_t width)
{
  return ((bitCount * width + 31) / 32) * 4;
}

// Works from the first headLength bytes, while the table and pixel data are only checked against
// fileLength. Each step relies on the ones before it, so their order matters. After a false result
// layout may be partly filled and must not be used.
bool ParseBmpLayout(const BYTE* head, std::size_t headLength, std::uint64_t fileLength, BmpLayout& layout,
                    std::string& error)
{
  layout = BmpLayout();
  // The format's size fields are 32-bit.
  if (fileLength > 0xFFFFFFFFull)
    return Fail(error, QStringLiteral("The file is too large for a bitmap."));
  // Bounded by both lengths, so bytes in the buffer beyond the file's end are not taken for header
  // fields.
  const std::uint64_t seen = std::min<std::uint64_t>(headLength, fileLength);
  if (seen < kBmpFileHeaderSize)
    return Fail(error, QStringLiteral("The file is too short for a bitmap file header."));
  if (head[0] != 'B' || head[1] != 'M')
    return Fail(error, QStringLiteral("The file is not a bitmap: it does not start with \"BM\"."));
  layout.fileSizeField = ReadLe32(head + 2);
  layout.pixelOffsetField = ReadLe32(head + 10);

  // Only the 4 bytes of the size field are needed at this point; they decide how much more header
  // must be there.
  if (seen < kBmpFileHeaderSize + 4)
    return Fail(error, QStringLiteral("The bitmap header is cut short."));
  const BYTE* h = head + kBmpFileHeaderSize;
  layout.headerSize = ReadLe32(h);
  if (layout.headerSize != kBmpCoreHeaderSize && layout.headerSize != kBmpInfoHeaderSize)
    return Fail(error, QStringLiteral("Unsupported bitmap header size %1 (12 or 40 expected).").arg(layout.headerSize));
  if (seen < kBmpFileHeaderSize + layout.headerSize)
    return Fail(error, QStringLiteral("The bitmap header is cut short."));

  layout.core = layout.headerSize == kBmpCoreHeaderSize;
  WORD planes = 0;
  // The 12-byte header has 16-bit unsigned sizes, so its height cannot be negative, and its colour
  // entries take 3 bytes instead of 4.
  if (layout.core) {
    layout.width = ReadLe16(h + 4);
    layout.height = ReadLe16(h + 6);
    planes = ReadLe16(h + 8);
    layout.bitCount = ReadLe16(h + 10);
    layout.colourEntrySize = 3;
  } else {
    layout.width = static_cast<LONG>(ReadLe32(h + 4));
    // The cast restores the sign: a stored 0xFFFFFF9C is -100, the format's way of marking 100
    // rows stored from the top down.
    layout.height = static_cast<LONG>(ReadLe32(h + 8));
    planes = ReadLe16(h + 12);
    layout.bitCount = ReadLe16(h + 14);
    layout.compression = ReadLe32(h + 16);
    layout.imageSizeField = ReadLe32(h + 20);
    layout.colourEntrySize = 4;
  }
  if (planes != 1)
    return Fail(error, QStringLiteral("The bitmap has %1 colour planes (1 expected).").arg(planes));
  if (!KnownBitCount(layout.bitCount))
    return Fail(error, QStringLiteral("Unsupported bitmap bit count %1.").arg(layout.bitCount));
  // INT32_MIN has no positive counterpart.
  if (layout.width <= 0 || layout.height == 0 || layout.height == INT32_MIN)
    return Fail(error, QStringLiteral("The bitmap has no usable size (width %1, height %2).")
                           .arg(layout.width)
                           .arg(layout.height));

  switch (layout.compression) {
  case BI_RGB:
    break;
  case BI_RLE8:
  case BI_RLE4:
    if (layout.bitCount != (layout.compression == BI_RLE8 ? 8 : 4))
      return Fail(error, QStringLiteral("Run-length compression %1 does not go with %2 bits a pixel.")
                             .arg(layout.compression)
                             .arg(layout.bitCount));
    if (layout.TopDown())
      return Fail(error, QStringLiteral("A compressed bitmap cannot be stored top-down."));
    break;
  case BI_BITFIELDS:
    if (layout.bitCount != 16 && layout.bitCount != 32)
      return Fail(error, QStringLiteral("Bit-field bitmaps need 16 or 32 bits a pixel, not %1.").arg(layout.bitCount));
    break;
  default:
    return Fail(error, QStringLiteral("Unsupported bitmap compression %1.").arg(layout.compression));
  }

  // Colour table.
  const std::uint64_t fullTable = layout.bitCount <= 8 ? (std::uint64_t(1) << layout.bitCount) : 0;
  std::uint64_t colours = fullTable;
  if (!layout.core) {
    // Zero keeps the default: a full table of 2, 16 or 256 entries up to 8 bits a pixel, and none
    // above. Deeper bitmaps may still carry a table, whose size is limited only by the file
    // length.
    const DWORD used = ReadLe32(h + 32);
    if (used != 0) {
      if (layout.bitCount <= 8 && used > fullTable)
        return Fail(error, QStringLiteral("The colour table claims %1 entries; %2 bits a pixel allow at most %3.")
                               .arg(used)
                               .arg(layout.bitCount)
                               .arg(fullTable));
      colours = used;
    }
  }
  layout.colourTableOffset = kBmpFileHeaderSize + layout.headerSize;
  // Computed in 64 bits, so even a claim of 0xFFFFFFFF entries cannot wrap past the check below. A
  // full 8-bit table after a 40-byte header ends at 14 + 40 + 256 * 4 = 1078.
  const std::uint64_t tableEnd = layout.colourTableOffset + colours * std::uint64_t(layout.colourEntrySize);
  if (tableEnd > fileLength)
    return Fail(error, QStringLiteral("The colour table of %1 entries runs past the end of the file.").arg(colours));
  layout.colourCount = static_cast<int>(colours); // below the file length, so it fits

  // Pixel data: after the colour table, or later where the file header says.
  if (layout.pixelOffsetField > fileLength)
    return Fail(error, QStringLiteral("The pixel data offset %1 lies beyond the end of the file (%2 bytes).")
                           .arg(layout.pixelOffsetField)
                           .arg(fileLength));
  // An offset that points into the headers or the table, 0 included, is replaced by the table's
  // end.
  layout.pixelOffset = layout.pixelOffsetField > tableEnd ? layout.pixelOffsetField : tableEnd;
  // Cannot go below zero, as both possible offsets have been checked against the file length.
  const std::uint64_t available = fileLength - layout.pixelOffset;
  // At least 4, since width and bit count are positive here, so the divisions below never divide
  // by zero.
  const std::uint64_t stride = DibRowStride(layout.bitCount, std::uint64_t(layout.width));
  const std::uint64_t rows = std::uint64_t(layout.AbsHeight());
  // Run-length rows vary in length, so a stated image size cannot be measured against the stride
  // for them.
  const bool rowsNeeded = layout.compression == BI_RGB || layout.compression == BI_BITFIELDS;

  if (!layout.core && layout.imageSizeField != 0) {
    // The stated size is kept even if it exceeds the rows' need. With a stride of 300 and 10 rows,
    // 2999 is refused because 2999 / 300 is 9, while 3000 passes.
    layout.pixelLength = layout.imageSizeField;
    // Rows are read straight out of the data, so it must hold them all.
    if (rowsNeeded && rows > layout.pixelLength / stride)
      return Fail(error, QStringLiteral("The image size %1 is too small for %2 rows of %3 bytes.")
                             .arg(layout.imageSizeField)
                             .arg(rows)
                             .arg(stride));
  } else {
    // Divided, not multiplied: a huge width and height must not overflow.
    if (rows > available / stride)
      return Fail(error, QStringLiteral("%1 rows of %2 bytes run past the end of the file.").arg(rows).arg(stride));
    layout.pixelLength = stride * rows;
  }
  // Matters for a size taken from the header; a computed one has already been shown to fit.
  if (layout.pixelLength > available)
    return Fail(error, QStringLiteral("The pixel data (%1 bytes) runs past the end of the file.").arg(layout.pixelLength));
  // Clears a message left in the caller's string by an earlier failure.
  error.clear();
  return true;
}

// Needs 40 writable bytes at out. Fields go to fixed offsets, so the padding and alignment of the
// struct do not matter. biSize is written as given, and ParseBmpLayout accepts this layout only
// when it is 40.
void StoreInfoHeader(BYTE* out, const DibInfoHeader& header)
{
  WriteLe32(out, header.biSize);
  WriteLe32(out + 4, static_cast<DWORD>(header.biWidth));
  WriteLe32(out + 8, static_cast<DWORD>(header.biHeight));
  WriteLe16(out + 12, header.biPlanes);
  WriteLe16(out + 14, header.biBitCount);
  WriteLe32(out + 16, header.biCompression);
  WriteLe32(out + 20, header.biSizeImage);
  WriteLe32(out + 24, static_cast<DWORD>(header.biXPelsPerMeter));
  WriteLe32(out + 28, static_cast<DWORD>(header.biYPelsPerMeter));
  WriteLe32(out + 32, header.biClrUsed);
  WriteLe32(out + 36, header.biClrImportant);
}

// The reverse of StoreInfoHeader: reads 40 bytes and checks nothing, so the caller must make sure
// they are there. The casts to LONG bring back negative heights.
DibInfoHeader LoadInfoHeader(const BYTE* in)
{
  DibInfoHeader header;
  header.biSize = ReadLe32(in);
  header.biWidth = static_cast<LONG>(ReadLe32(in + 4));
  header.biHeight = static_cast<LONG>(ReadLe32(in + 8));
  header.biPlanes = ReadLe16(in + 12);
  header.biBitCount = ReadLe16(in + 14);
  header.biCompression = ReadLe32(in + 16);
  header.biSizeImage = ReadLe32(in + 20);
  header.biXPelsPerMeter = static_cast<LONG>(ReadLe32(in + 24));
  header.biYPelsPerMeter = static_cast<LONG>(ReadLe32(in + 28));
  header.biClrUsed = ReadLe32(in + 32);
  header.biClrImportant = ReadLe32(in + 36);
  return header;
}

// Needs 14 writable bytes at out. ParseBmpLayout reads the size and the offset back from the same
// places, 2 and 10.
void StoreFileHeader(BYTE* out, DWORD fileSize, DWORD pixelOffset)
{
  out[0] = 'B';
  out[1] = 'M';
  WriteLe32(out + 2, fileSize);
  // The format's two reserved 16-bit fields, written as one zero.
  WriteLe32(out + 6, 0);
  WriteLe32(out + 10, pixelOffset);
}
