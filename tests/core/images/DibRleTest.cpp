#include "core/images/Dib.h"
#include "core/images/DibRle.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// width x height values from rows given bottom-up (as a bitmap stores
// them); a row shorter than the width ends in zeros.
Bytes Rows(int width, int height, const std::vector<Bytes>& bottomUp)
{
  Bytes values(std::size_t(width) * std::size_t(height), 0);
  for (std::size_t y = 0; y < bottomUp.size(); ++y)
    std::copy(bottomUp[y].begin(), bottomUp[y].end(), values.begin() + std::ptrdiff_t(y * std::size_t(width)));
  return values;
}

Bytes Repeat(int count, BYTE value) { return Bytes(std::size_t(count), value); }

Bytes Join(std::initializer_list<Bytes> parts)
{
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Decodes from a buffer exactly as long as the stream, so the address
// sanitizer sees any read past it.
bool Decode(const Bytes& stream, DWORD compression, int width, int height, Bytes& values, std::string& error)
{
  std::unique_ptr<BYTE[]> exact(new BYTE[stream.size()]);
  if (!stream.empty())
    std::memcpy(exact.get(), stream.data(), stream.size());
  return DecodeDibRle(exact.get(), stream.size(), compression, width, height, values, error);
}

// A .bmp image holding a run-length stream: grey colour table, image size the
// stream's length, nothing after the stream.
Bytes RleBmp(int width, int height, DWORD compression, const Bytes& stream)
{
  const int colours = compression == BI_RLE8 ? 256 : 16;
  const DWORD pixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize + DWORD(colours) * 4;
  Bytes out(pixelOffset + stream.size(), 0);
  StoreFileHeader(out.data(), DWORD(out.size()), pixelOffset);
  DibInfoHeader header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = compression == BI_RLE8 ? 8 : 4;
  header.biCompression = compression;
  header.biSizeImage = DWORD(stream.size());
  StoreInfoHeader(out.data() + kBmpFileHeaderSize, header);
  for (int i = 0; i < colours; ++i) {
    BYTE* e = out.data() + kBmpFileHeaderSize + kBmpInfoHeaderSize + 4 * i;
    e[0] = e[1] = e[2] = BYTE(i * 255 / (colours - 1));
  }
  std::copy(stream.begin(), stream.end(), out.begin() + pixelOffset);
  return out;
}

// The pixel values of a drawing bitmap, rows bottom-up.
Bytes IndexValues(const QImage& image)
{
  Bytes values;
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = 0; x < image.width(); ++x)
      values.push_back(BYTE(image.pixelIndex(x, y)));
  return values;
}

// --- Known streams, decoded ---

struct GoldenCase {
  const char* name;
  DWORD compression;
  int width;
  int height;
  Bytes stream;
  Bytes values;
};

std::vector<GoldenCase> GoldenStreams()
{
  return {
    // The format's own examples: runs, a literal (padded for RLE8), a move
    // right and up, an end of line and the end of bitmap.
    {"RLE8 example", BI_RLE8, 20, 3,
     {0x03, 0x04, 0x05, 0x06, 0x00, 0x03, 0x45, 0x56, 0x67, 0x00, 0x02, 0x78, 0x00, 0x02,
      0x05, 0x01, 0x02, 0x78, 0x00, 0x00, 0x09, 0x1E, 0x00, 0x01},
     Rows(20, 3,
          {Join({Repeat(3, 0x04), Repeat(5, 0x06), {0x45, 0x56, 0x67, 0x78, 0x78}}),
           Join({Repeat(18, 0), {0x78, 0x78}}), Repeat(9, 0x1E)})},
    {"RLE4 example", BI_RLE4, 27, 3,
     {0x03, 0x04, 0x05, 0x06, 0x00, 0x06, 0x45, 0x56, 0x67, 0x00, 0x04, 0x78, 0x00, 0x02,
      0x05, 0x01, 0x04, 0x78, 0x00, 0x00, 0x09, 0x1E, 0x00, 0x01},
     Rows(27, 3,
          {{0, 4, 0, 0, 6, 0, 6, 0, 4, 5, 5, 6, 6, 7, 7, 8, 7, 8},
           Join({Repeat(23, 0), {7, 8, 7, 8}}),
           {1, 14, 1, 14, 1, 14, 1, 14, 1}})},
    // An odd RLE4 literal: the last byte holds one pixel, then a pad byte.
    {"RLE4 odd literal", BI_RLE4, 5, 1, {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01}, {1, 2, 3, 4, 5}},
    // An early end leaves the rest of the bitmap at colour 0.
    {"early end of bitmap", BI_RLE8, 4, 2, {0x03, 0x07, 0x00, 0x01}, Rows(4, 2, {{7, 7, 7}})},
    // Every row ended: the end-of-bitmap mark may be left off.
    {"no end of bitmap", BI_RLE8, 2, 2, {0x02, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x00}, {1, 1, 2, 2}},
    // A move may land on the end of a row and on the top row.
    {"move to the row end", BI_RLE8, 3, 2, {0x00, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x01}, Rows(3, 2, {})},
  };
}

TEST(DibRle, KnownStreamsDecodeToTheirPixels)
{
  for (const GoldenCase& c : GoldenStreams()) {
    SCOPED_TRACE(c.name);
    Bytes values;
    std::string error;
    ASSERT_TRUE(Decode(c.stream, c.compression, c.width, c.height, values, error)) << error;
    EXPECT_EQ(values, c.values);

    // The same stream in a file draws the same pixels, top row first.
    const Bytes file = RleBmp(c.width, c.height, c.compression, c.stream);
    CDib dib(file.data(), file.size(), "rle.bmp");
    ASSERT_TRUE(dib.CreateDeviceBitmap()) << dib.GetLastError();
    EXPECT_EQ(dib.GetDeviceBitmap().format(), QImage::Format_Indexed8);
    EXPECT_EQ(IndexValues(dib.GetDeviceBitmap()), c.values);
  }
}

// --- Encoding ---

// Two rows bottom-up: a run, a literal of three, a pair; then two single
// pixels (too few for a literal) and a run.
const Bytes kSmallValues = {5, 5, 5, 1, 2, 3, 9, 9, /**/ 7, 8, 7, 7, 7, 7, 7, 7};
const Bytes kSmallRle8 = {0x03, 0x05, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x02, 0x09, 0x00, 0x00,
                          0x01, 0x07, 0x01, 0x08, 0x06, 0x07, 0x00, 0x00, 0x00, 0x01};
const Bytes kSmallRle4 = {0x03, 0x55, 0x00, 0x03, 0x12, 0x30, 0x02, 0x99, 0x00, 0x00,
                          0x01, 0x70, 0x01, 0x80, 0x06, 0x77, 0x00, 0x00, 0x00, 0x01};

TEST(DibRle, EncodesRunsLiteralsLineEndsAndTheEnd)
{
  EXPECT_EQ(EncodeDibRle(kSmallValues.data(), 8, 2, BI_RLE8), kSmallRle8);
  EXPECT_EQ(EncodeDibRle(kSmallValues.data(), 8, 2, BI_RLE4), kSmallRle4);
  EXPECT_TRUE(EncodeDibRle(kSmallValues.data(), 8, 2, BI_RGB).empty());
}

class DibRleRoundTrip : public ::testing::TestWithParam<DWORD> {};

TEST_P(DibRleRoundTrip, LongRowsComeBackAsTheyWent)
{
  const DWORD compression = GetParam();
  const BYTE mask = compression == BI_RLE8 ? 0xFF : 0x0F;
  // Rows longer than one count: a run, a literal, and mixes of runs, pairs and singles.
  constexpr int w = 300;
  constexpr int h = 5;
  Bytes values(std::size_t(w) * h);
  unsigned seed = 12345;
  for (int x = 0; x < w; ++x) {
    seed = seed * 1103515245u + 12345u;
    values[std::size_t(x)] = 3;
    values[std::size_t(w + x)] = BYTE((x * 7) & mask);
    values[std::size_t(2 * w + x)] = BYTE((seed >> 16) % 4);
    values[std::size_t(3 * w + x)] = BYTE(x % 5 < 2 ? 9 : (x * 37) & mask);
    values[std::size_t(4 * w + x)] = BYTE(x < 299 ? 1 : 2);
  }
  const Bytes stream = EncodeDibRle(values.data(), w, h, compression);
  EXPECT_EQ(stream.size() % 2, 0u) << "literals are padded to whole words";
  Bytes decoded;
  std::string error;
  ASSERT_TRUE(Decode(stream, compression, w, h, decoded, error)) << error;
  EXPECT_EQ(decoded, values);
}

INSTANTIATE_TEST_SUITE_P(Compressions, DibRleRoundTrip, ::testing::Values(BI_RLE8, BI_RLE4));

// --- Damaged streams ---

struct DamagedCase {
  const char* name;
  DWORD compression;
  int width;
  int height;
  Bytes stream;
  const char* reason;
  bool inFile = true; // a file can carry it (sound header and size)
};

std::vector<DamagedCase> DamagedStreams()
{
  return {
    {"run past the row", BI_RLE8, 4, 2, {0x05, 0x01, 0x00, 0x01}, "leaves"},
    {"run after a full row", BI_RLE8, 4, 2, {0x04, 0x01, 0x01, 0x01, 0x00, 0x01}, "leaves"},
    {"run above the top row", BI_RLE8, 4, 1, {0x04, 0x01, 0x00, 0x00, 0x01, 0x01}, "leaves"},
    {"line end above the top row", BI_RLE8, 4, 2, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "beyond the last row"},
    {"literal past the row", BI_RLE8, 4, 2, {0x00, 0x05, 1, 2, 3, 4, 5, 0x00, 0x00, 0x01}, "leaves"},
    {"literal above the top row", BI_RLE8, 4, 1, {0x00, 0x00, 0x00, 0x03, 1, 2, 3, 0x00}, "leaves"},
    {"literal cut short", BI_RLE8, 4, 2, {0x00, 0x04, 0x01, 0x02}, "cut short"},
    {"literal without its pad byte", BI_RLE8, 4, 2, {0x00, 0x03, 0x01, 0x02, 0x03}, "cut short"},
    {"RLE4 literal past the row", BI_RLE4, 4, 2, {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01}, "leaves"},
    {"RLE4 literal cut short", BI_RLE4, 8, 2, {0x00, 0x06, 0x12, 0x34}, "cut short"},
    {"RLE4 run past the row", BI_RLE4, 4, 2, {0x05, 0x11, 0x00, 0x01}, "leaves"},
    {"move past the row", BI_RLE8, 4, 2, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}, "leaves"},
    {"move past the top", BI_RLE8, 4, 2, {0x00, 0x02, 0x00, 0x02, 0x00, 0x01}, "leaves"},
    {"largest move", BI_RLE8, 4, 2, {0x00, 0x02, 0xFF, 0xFF, 0x00, 0x01}, "leaves"},
    {"move cut short", BI_RLE8, 4, 2, {0x00, 0x02, 0x01}, "cut short in a move"},
    {"odd last byte", BI_RLE8, 4, 2, {0x02, 0x01, 0x00, 0x00, 0x02}, "cut short"},
    {"stops mid-bitmap", BI_RLE8, 4, 2, {0x04, 0x01, 0x00, 0x00}, "ends before the bitmap is complete"},
    {"empty", BI_RLE8, 4, 2, {}, "ends before the bitmap is complete", false},
    {"not run-length", BI_RGB, 4, 2, {0x00, 0x01}, "not a run-length form", false},
    {"no width", BI_RLE8, 0, 2, {0x00, 0x01}, "nothing to hold", false},
    {"negative height", BI_RLE8, 4, -2, {0x00, 0x01}, "nothing to hold", false},
  };
}

TEST(DibRle, DamagedStreamsFailWithAReason)
{
  for (const DamagedCase& c : DamagedStreams()) {
    SCOPED_TRACE(c.name);
    Bytes values = {0xAA};
    std::string error;
    EXPECT_FALSE(Decode(c.stream, c.compression, c.width, c.height, values, error));
    EXPECT_TRUE(values.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(DibRle, DamagedStreamsInAFileAreReadButNotDrawn)
{
  for (const DamagedCase& c : DamagedStreams()) {
    if (!c.inFile)
      continue;
    SCOPED_TRACE(c.name);
    const Bytes file = RleBmp(c.width, c.height, c.compression, c.stream);
    CDib dib(file.data(), file.size(), "damaged.bmp");
    ASSERT_TRUE(dib.HasHeader());
    EXPECT_FALSE(dib.CreateDeviceBitmap());
    EXPECT_NE(dib.GetLastError().find(c.reason), std::string::npos) << dib.GetLastError();
    EXPECT_EQ(dib.CreateMonochrome(), nullptr);
    // The bitmap itself is kept whole.
    EXPECT_EQ(dib.CreateBmpImage(), file);
  }
}

TEST(DibRle, HugeSizeWithATinyStreamIsRefusedBeforeAllocating)
{
  const Bytes file = RleBmp(0x7FFFFFFF, 100000, BI_RLE8, {0x00, 0x01});
  CDib dib(file.data(), file.size(), "huge.bmp");
  ASSERT_TRUE(dib.HasHeader());
  EXPECT_FALSE(dib.CreateDeviceBitmap());
  EXPECT_NE(dib.GetLastError().find("too large to draw"), std::string::npos) << dib.GetLastError();
}

// --- Converting a drawing bitmap, one case a compression ---

// The small two-row bitmap above as an indexed image of 16 colours.
QImage SmallIndexed()
{
  QImage image(8, 2, QImage::Format_Indexed8);
  QVector<QRgb> table;
  for (int i = 0; i < 16; ++i)
    table.push_back(qRgb(i * 16, 255 - i * 16, i));
  image.setColorTable(table);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x)
      image.setPixel(x, 1 - y, kSmallValues[std::size_t(y * 8 + x)]);
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(3780);
  return image;
}

enum class Outcome { Block, Empty, Throws };

struct CompressionCase {
  const char* name;
  DWORD compression;
  Outcome outcome;
  WORD bits = 0;
  Bytes pixels = {};
};

TEST(DibConvertCompressions, EachCompressionGivesItsBlockOrIsRefused)
{
  const Bytes raw8 = {5, 5, 5, 1, 2, 3, 9, 9, 7, 8, 7, 7, 7, 7, 7, 7}; // rows of 8 bytes need no padding
  const std::vector<CompressionCase> cases = {
    {"none", BI_RGB, Outcome::Block, 8, raw8},
    {"RLE8", BI_RLE8, Outcome::Block, 8, kSmallRle8},
    {"RLE4", BI_RLE4, Outcome::Block, 4, kSmallRle4},
    {"bit fields", BI_BITFIELDS, Outcome::Empty},
    {"unknown 4", 4, Outcome::Throws},
    {"unknown 0xFFFFFFFF", 0xFFFFFFFF, Outcome::Throws},
  };
  const QImage image = SmallIndexed();
  for (const CompressionCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.outcome == Outcome::Throws) {
      EXPECT_THROW(CDib::ConvertDDBToDIB(image, c.compression), CDibException);
      continue;
    }
    const Bytes block = CDib::ConvertDDBToDIB(image, c.compression);
    if (c.outcome == Outcome::Empty) {
      EXPECT_TRUE(block.empty());
      continue;
    }
    const int colours = 1 << c.bits;
    const std::size_t pixelOffset = kBmpInfoHeaderSize + std::size_t(colours) * 4;
    ASSERT_EQ(block.size(), pixelOffset + c.pixels.size());
    const DibInfoHeader header = LoadInfoHeader(block.data());
    EXPECT_EQ(header.biSize, kBmpInfoHeaderSize);
    EXPECT_EQ(header.biWidth, 8);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.bits);
    EXPECT_EQ(header.biCompression, c.compression);
    EXPECT_EQ(header.biSizeImage, c.pixels.size());
    EXPECT_EQ(header.biXPelsPerMeter, 2835);
    EXPECT_EQ(header.biYPelsPerMeter, 3780);
    EXPECT_EQ(Bytes(block.begin() + std::ptrdiff_t(pixelOffset), block.end()), c.pixels);
    // Colour 9 of the table, blue-green-red.
    EXPECT_EQ(Bytes(block.begin() + 40 + 36, block.begin() + 40 + 40), (Bytes{9, 255 - 144, 144, 0}));

    // Saved as a file, it reads and draws back as the bitmap it came from.
    Bytes file(kBmpFileHeaderSize + block.size());
    StoreFileHeader(file.data(), DWORD(file.size()), DWORD(kBmpFileHeaderSize + pixelOffset));
    std::copy(block.begin(), block.end(), file.begin() + kBmpFileHeaderSize);
    CDib dib(file.data(), file.size(), "converted.bmp");
    ASSERT_TRUE(dib.CreateDeviceBitmap()) << dib.GetLastError();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(dib.GetDeviceBitmap().pixel(x, y), image.pixel(x, y)) << x << "," << y;
  }
  for (DWORD compression : {BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS, DWORD(4)})
    EXPECT_TRUE(CDib::ConvertDDBToDIB(QImage(), compression).empty()) << "null bitmap, compression " << compression;
}

TEST(DibConvertCompressions, RunLengthNeedsAColourTableItCanHold)
{
  QImage mono(8, 1, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.fill(1);
  QImage rgb(8, 1, QImage::Format_RGB32);
  rgb.fill(qRgb(1, 2, 3));
  QImage wide(8, 1, QImage::Format_Indexed8);
  wide.setColorCount(256);
  wide.fill(3);
  QImage outOfRange = SmallIndexed(); // 16 colours, but one value past them
  outOfRange.scanLine(0)[2] = 20;

  struct Refusal {
    const char* name;
    const QImage& image;
    DWORD compression;
    const char* reason;
  };
  const Refusal refusals[] = {
    {"RLE8 of a monochrome bitmap", mono, BI_RLE8, "not one of 1 bits"},
    {"RLE8 of an RGB bitmap", rgb, BI_RLE8, "not one of 32 bits"},
    {"RLE4 of a monochrome bitmap", mono, BI_RLE4, "at most 16 colours"},
    {"RLE4 of 256 colours", wide, BI_RLE4, "with 256 colours"},
    {"RLE4 value past 15", outOfRange, BI_RLE4, "column 2, row 0 from the top has colour 20"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      CDib::ConvertDDBToDIB(r.image, r.compression);
      ADD_FAILURE() << "converted";
    } catch (const CDibException& e) {
      EXPECT_NE(std::string(e.what()).find(r.reason), std::string::npos) << e.what();
    }
  }
  // The same bitmaps convert uncompressed, and 256 colours run-length at 8 bits.
  EXPECT_FALSE(CDib::ConvertDDBToDIB(mono, BI_RGB).empty());
  EXPECT_FALSE(CDib::ConvertDDBToDIB(rgb, BI_RGB).empty());
  EXPECT_EQ(CDib::ConvertDDBToDIB(wide, BI_RLE8).size(), 40u + 1024 + 6); // 08 03, end of line, end
}

} // namespace
