// Run-length coding of bitmap rows, both ways.
#include "core/images/DibRle.h"

#include "core/images/BmpHeader.h"

#include <QString>

#include <cstdint>

namespace {

// Packs pixel values into count-and-value pairs and literal stretches, and unpacks such streams
// again. EncodeDibRle hands each row to EncodeRow and adds the end marks, so no run crosses a row.
// DecodeDibRle keeps a column, a row and a byte position, and moves them only after a code has
// passed its checks. Its failures go through Fail, which empties the values so that no
// half-decoded bitmap reaches the caller.
constexpr int kMaxCount = 255;
// Fewer literal pixels than this cannot use the literal escape.
constexpr int kMinLiteral = 3;

void EncodeRow(const BYTE* p, int width, bool fourBits, std::vector<BYTE>& out)
{
  // Masks the high bits for 4-bit output, so 0x13 and 0x03 count as equal and join one run.
  const auto value = [&](int x) { return BYTE(fourBits ? (p[x] & 0x0F) : p[x]); };
  int x = 0;
  while (x < width) {
    int run = 1;
    while (x + run < width && run < kMaxCount && value(x + run) == value(x))
      ++run;
    if (run >= 2) {
      out.push_back(BYTE(run));
      // The decoder alternates high and low nibble, so both must hold the value for the run to be
      // uniform.
      out.push_back(fourBits ? BYTE((value(x) << 4) | value(x)) : value(x));
      x += run;
      continue;
    }
    // Literal pixels up to the next pair of equal ones, which a run holds better.
    int end = x;
    // The pixel at x differs from its neighbour or is the last one, or it would have been a run;
    // so end moves at least one pixel and the outer loop cannot stall.
    while (end < width && end - x < kMaxCount && !(end + 1 < width && value(end) == value(end + 1)))
      ++end;
    const int count = end - x;
    // After a zero byte, counts 0, 1 and 2 would read as end of line, end of bitmap and move, so
    // one or two leftover pixels go out as runs of one.
    if (count < kMinLiteral) {
      for (; x < end; ++x) {
        out.push_back(1);
        out.push_back(fourBits ? BYTE(value(x) << 4) : value(x));
      }
      continue;
    }
    out.push_back(0);
    out.push_back(BYTE(count));
    std::size_t bytes = 0;
    if (fourBits) {
      for (int i = 0; i < count; i += 2, ++bytes)
        out.push_back(BYTE((value(x + i) << 4) | (i + 1 < count ? value(x + i + 1) : 0)));
    } else {
      for (int i = 0; i < count; ++i, ++bytes)
        out.push_back(value(x + i));
    }
    // Literal data fills whole 16-bit words. Pixels 7 8 9 at 8 bits become 00 03 07 08 09 00, the
    // last byte being padding; at 4 bits they take two bytes and need none.
    if (bytes & 1)
      out.push_back(0);
    x = end;
  }
}

bool Fail(std::vector<BYTE>& values, std::string& error, const QString& text)
{
  values.clear();
  error = text.toStdString();
  return false;
}

} // namespace

std::vector<BYTE> EncodeDibRle(const BYTE* values, int width, int height, DWORD compression)
{
  std::vector<BYTE> out;
  // Unusable arguments give an empty stream, which differs from a real one: that holds at least
  // the end marks.
  if (!values || width < 1 || height < 1 || (compression != BI_RLE8 && compression != BI_RLE4))
    return out;
  for (int y = 0; y < height; ++y) {
    EncodeRow(values + std::size_t(y) * std::size_t(width), width, compression == BI_RLE4, out);
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

bool DecodeDibRle(const BYTE* data, std::size_t length, DWORD compression, int width, int height,
                  std::vector<BYTE>& values, std::string& error)
{
  values.clear();
  if (compression != BI_RLE8 && compression != BI_RLE4)
    return Fail(values, error, QStringLiteral("Compression %1 is not a run-length form.").arg(compression));
  if (width < 1 || height < 1)
    return Fail(values, error, QStringLiteral("A run-length bitmap of %1 x %2 pixels has nothing to hold.")
                                   .arg(width)
                                   .arg(height));
  if (!data)
    length = 0;
  const bool fourBits = compression == BI_RLE4;
  values.assign(std::size_t(width) * std::size_t(height), 0);

  // x may reach width (a row filled to its end); y reaches height only after
  // the last row's end of line.
  int x = 0;
  int y = 0;
  std::size_t at = 0;
  // Captures by reference, so a message names the position at the moment of failure.
  const auto where = [&]() { return QStringLiteral("at byte %1 (column %2, row %3 from the bottom)").arg(at).arg(x).arg(y); };
  for (;;) {
    if (at >= length) {
      if (y >= height)
        return true; // every row ended; the end-of-bitmap mark is optional then
      return Fail(values, error, QStringLiteral("The run-length data ends before the bitmap is complete, %1.").arg(where()));
    }
    if (length - at < 2)
      return Fail(values, error, QStringLiteral("The run-length data is cut short %1.").arg(where()));
    const int count = data[at];
    const int code = data[at + 1];

    if (count > 0) {
      // x never exceeds width, so the difference cannot go negative. Once a row is full it is 0,
      // and a run is refused until an end of line or a move upward with room resets the place.
      if (y >= height || count > width - x)
        return Fail(values, error, QStringLiteral("A run of %1 pixels %2 leaves the %3 x %4 bitmap.")
                                       .arg(count)
                                       .arg(where())
                                       .arg(width)
                                       .arg(height));
      BYTE* row = values.data() + std::size_t(y) * std::size_t(width);
      // A 4-bit run of 3 with code 0x12 writes 1, 2, 1.
      for (int i = 0; i < count; ++i)
        row[x + i] = fourBits ? BYTE((i & 1) ? (code & 0x0F) : (code >> 4)) : BYTE(code);
      x += count;
      at += 2;
      continue;
    }

    switch (code) {
    case 0: // end of line
      // Lets y reach height but not pass it, which the row checks of the other codes rely on.
      if (y >= height)
        return Fail(values, error, QStringLiteral("An end of line %1 lies beyond the last row.").arg(where()));
      x = 0;
      ++y;
      at += 2;
      break;
    case 1: // end of bitmap
      // Bytes after the mark are ignored, and pixels not reached keep the 0 they were given at the
      // start.
      return true;
    case 2: { // move right and up
      if (length - at < 4)
        return Fail(values, error, QStringLiteral("The run-length data is cut short in a move %1.").arg(where()));
      const int right = data[at + 2];
      const int up = data[at + 3];
      // A move may end just past the last column but must land on an existing row, so after the
      // last end of line even a move of 0 and 0 fails.
      if (right > width - x || up >= height - y)
        return Fail(values, error, QStringLiteral("A move of %1 right and %2 up %3 leaves the %4 x %5 bitmap.")
                                       .arg(right)
                                       .arg(up)
                                       .arg(where())
                                       .arg(width)
                                       .arg(height));
      x += right;
      y += up;
      at += 4;
      break;
    }
    default: { // literal pixels, padded to a whole word
      const int pixels = code;
      const std::size_t bytes = fourBits ? std::size_t(pixels + 1) / 2 : std::size_t(pixels);
      // Five 4-bit pixels take 3 bytes, padded to 4.
      const std::size_t padded = bytes + (bytes & 1);
      if (y >= height || pixels > width - x)
        return Fail(values, error, QStringLiteral("A stretch of %1 literal pixels %2 leaves the %3 x %4 bitmap.")
                                       .arg(pixels)
                                       .arg(where())
                                       .arg(width)
                                       .arg(height));
      // At least two bytes are known to remain, so the subtraction cannot wrap. The padding byte
      // must be present too, even at the very end of the stream.
      if (length - at - 2 < padded)
        return Fail(values, error,
                    QStringLiteral("The run-length data is cut short in a stretch of %1 literal pixels %2.")
                        .arg(pixels)
                        .arg(where()));
      const BYTE* src = data + at + 2;
      BYTE* row = values.data() + std::size_t(y) * std::size_t(width);
      for (int i = 0; i < pixels; ++i)
        row[x + i] = fourBits ? BYTE((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)) : src[i];
      x += pixels;
      at += 2 + padded;
      break;
    }
    }
  }
}
