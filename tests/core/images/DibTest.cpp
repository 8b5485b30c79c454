/*
 * Checks how CDib reads, validates, writes, converts and draws bitmaps. The tests describe a
 * picture as a BmpDraft, turn it into file bytes with BuildBmp, change those bytes where a case
 * calls for it, and hand them to CDib as a saved file or as memory. The two routes report failure
 * differently: the path constructor leaves an object with an error text, while the memory
 * constructor throws CDibException. Results are compared with a second built bitmap or with bytes
 * written out by hand.
 */
#include "core/images/Dib.h"
#include "tests/core/images/BmpFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

using tztest::BmpDraft;
using tztest::BuildBmp;

namespace {

class DibFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  // EXPECT is used because the ASSERT macros return without a value and do not compile in a
  // function that returns a string.
  std::string Save(const std::vector<std::uint8_t>& bytes, const char* name = "logo.bmp")
  {
    const QString path = m_dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(tztest::WriteFileBytes(path, bytes));
    return path.toStdString();
  }
  QTemporaryDir m_dir;
};

// A bitmap with every pixel different enough to tell rows and columns apart.
BmpDraft PatternDraft(int bits, bool topDown, bool core)
{
  BmpDraft draft;
  draft.bits = bits;
  draft.width = 5;
  draft.height = 3;
  draft.topDown = topDown;
  draft.core = core;
  if (bits <= 8) {
    const int colours = 1 << bits;
    for (int i = 0; i < colours; ++i)
      draft.palette.push_back(qRgb(i * 255 / (colours - 1), (i * 37) & 0xFF, 255 - i * 255 / (colours - 1)));
  }
  for (int y = 0; y < draft.height; ++y) {
    std::vector<std::uint32_t> row;
    // One step down counts as two steps right: with 4 bits the rows start at 0, 2 and 4, and the
    // largest index is 4 + 2 * 2 = 8. The modulo keeps the index inside a smaller palette.
    for (int x = 0; x < draft.width; ++x) {
      if (bits <= 8)
        row.push_back(std::uint32_t((x + 2 * y) % (1 << bits)));
      else // multiples of 8 survive 5-bit channels
        row.push_back(std::uint32_t(qRgb(x * 48, y * 96, 200 - x * 40)) & 0xFFFFFF);
    }
    draft.pixels.push_back(row);
  }
  return draft;
}

QRgb ExpectedColour(const BmpDraft& draft, int x, int y)
{
  const std::uint32_t v = draft.pixels[std::size_t(y)][std::size_t(x)];
  if (draft.bits <= 8)
    return draft.palette[v];
  if (draft.bits == 16) { // five bits a channel, widened again
    // The top three bits are repeated in the empty low bits so that full scale stays full scale:
    // 255 becomes 248 | 7 = 255, and 200 becomes 200 | 6 = 206.
    const auto widen = [](int c) { return ((c >> 3) << 3) | (c >> 5); };
    return qRgb(widen(qRed(v)), widen(qGreen(v)), widen(qBlue(v)));
  }
  return qRgb(qRed(v), qGreen(v), qBlue(v));
}

struct ReadCase {
  int bits;
  bool topDown;
  bool core;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from DibFiles.
class DibReads : public DibFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(DibReads, FileAndImageGiveTheBitmapRowsBottomUp)
{
  const ReadCase c = GetParam();
  const BmpDraft draft = PatternDraft(c.bits, c.topDown, c.core);
  const auto bytes = BuildBmp(draft);
  // Whatever row order the source has, both constructors must end with the same block, so the
  // draft is built again bottom-up as the expected value.
  BmpDraft bottomUp = draft;
  bottomUp.topDown = false;
  // At 24 bits a row is 15 bytes padded to 16, so three rows make 48. The core header has no field
  // for this size.
  if (!c.core) // the reader fills in the image size
    bottomUp.imageSize = std::uint32_t(tztest::Stride(c.bits, 5) * 3);
  const auto bottomUpBytes = BuildBmp(bottomUp);

  CDib fromFile(Save(bytes));
  CDib fromImage(bytes.data(), bytes.size(), "image.bmp");
  for (CDib* dib : {&fromFile, &fromImage}) {
    ASSERT_TRUE(dib->HasHeader()) << dib->GetLastError();
    EXPECT_EQ(dib->GetWidth(), 5);
    EXPECT_EQ(dib->GetHeight(), 3);
    EXPECT_EQ(dib->GetBitCount(), c.bits);
    EXPECT_EQ(dib->GetColourCount(), c.bits <= 8 ? 1 << c.bits : 0);
    EXPECT_EQ(dib->GetFlags(), c.core ? CDib::kCoreHeaderFlag : 0u);
    // The block is the bottom-up file without its file header.
    EXPECT_EQ(dib->CreateBmpImage(), bottomUpBytes);

    ASSERT_TRUE(dib->CreateDeviceBitmap());
    const QImage& image = dib->GetDeviceBitmap();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(image.pixel(x, y), ExpectedColour(draft, x, y)) << "pixel " << x << "," << y;
  }
  EXPECT_EQ(fromFile.GetSourceLength(), bytes.size());
  EXPECT_EQ(fromFile.GetPalette().size(), draft.palette.size());
  EXPECT_TRUE(fromImage.GetPalette().isEmpty());
}

// The core cases use 1 and 8 bits, where its colour table has three-byte entries instead of
// four-byte ones. None of them is top-down, as the core header has no signed height.
INSTANTIATE_TEST_SUITE_P(BitCounts, DibReads,
                         ::testing::Values(ReadCase{1, false, false}, ReadCase{1, true, false}, ReadCase{1, false, true},
                                           ReadCase{4, false, false}, ReadCase{4, true, false},
                                           ReadCase{8, false, false}, ReadCase{8, true, false}, ReadCase{8, false, true},
                                           ReadCase{16, false, false}, ReadCase{24, false, false},
                                           ReadCase{24, true, false}, ReadCase{32, true, false}));

TEST_F(DibFiles, ComputedImageSizeIsWrittenIntoTheHeader)
{
  // Nine pixels need two bytes, padded to a row of four, so two rows make 8.
  auto draft = tztest::MonoDraft(9, 2);
  CDib dib(Save(BuildBmp(draft)));
  ASSERT_TRUE(dib.HasHeader());
  EXPECT_EQ(dib.GetImageSize(), 8u);
  // Offset 20 counts from the info header, because the block has no file header; in the file the
  // same field sits at 34.
  EXPECT_EQ(ReadLe32(dib.GetBlock().data() + 20), 8u);
}

TEST_F(DibFiles, PixelsAreReadFromTheGivenOffsetAndTheGapDropped)
{
  auto draft = tztest::MonoDraft(8, 2);
  draft.pixels[0][0] = 1;
  // Two rows of four bytes. The reader would write 8 over a 0, so the plain file built from this
  // draft must state it too for the last comparison to hold.
  draft.imageSize = 8;
  auto withGap = draft;
  withGap.gap = 6;
  CDib dib(Save(BuildBmp(withGap)));
  ASSERT_TRUE(dib.HasHeader()) << dib.GetLastError();
  EXPECT_EQ(dib.CreateBmpImage(), BuildBmp(draft));
}

TEST_F(DibFiles, UnusedColourEntriesDrawBlack)
{
  // Four colours listed of sixteen; pixel value 9 has no entry.
  BmpDraft draft = PatternDraft(4, false, false);
  // Value 9 is still valid for four bits although it lies past the listed entries. Drawing has to
  // supply black for it instead of reading beyond the table.
  draft.palette.resize(4);
  draft.clrUsed = 4;
  draft.pixels[0][0] = 9;
  CDib dib(Save(BuildBmp(draft)));
  ASSERT_TRUE(dib.HasHeader()) << dib.GetLastError();
  EXPECT_EQ(dib.GetColourCount(), 4);
  ASSERT_TRUE(dib.CreateDeviceBitmap());
  EXPECT_EQ(dib.GetDeviceBitmap().pixel(0, 0), qRgb(0, 0, 0));
}

// Damaged or foreign files: a clear reason, no header, and (under the address
// sanitizer, with images exactly as long as their bytes) no read past the data.
struct DamageCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  // A fragment to be found in the error text, not the whole message, so the wording around it can
  // change.
  const char* reason;
};

std::vector<DamageCase> DamagedFiles()
{
  // The layout is 14 bytes of file header, 40 of info header, 8 of colour table and four rows of 4
  // bytes: 78 in all, with pixels from offset 62. The fixed offsets in the edits below depend on
  // it.
  const auto sound = BuildBmp(tztest::MonoDraft(16, 4));
  auto with = [&](auto change) {
    auto bytes = sound;
    change(bytes);
    return bytes;
  };
  auto rle = BuildBmp(tztest::MonoDraft(16, 4));
  // A height of 0x80000000 is the lowest int; its negation does not fit an int, so it cannot be
  // turned into a top-down row count. The rows need 16 bytes, which is why an offset of size - 4,
  // one missing byte at the end and a stated image size of 4 are refused.
  std::vector<DamageCase> cases = {
    {"empty", {}, "too short"},
    {"file header cut", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 10), "too short"},
    {"not BM", with([](auto& b) { b[0] = 'X'; }), "\"BM\""},
    {"header size cut", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 16), "cut short"},
    {"info header cut", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 40), "cut short"},
    {"header size 108", with([](auto& b) { tztest::PutLe(b, 14, 108, 4); }), "header size 108"},
    {"two planes", with([](auto& b) { tztest::PutLe(b, 26, 2, 2); }), "planes"},
    {"bit count 3", with([](auto& b) { tztest::PutLe(b, 28, 3, 2); }), "bit count 3"},
    {"width 0", with([](auto& b) { tztest::PutLe(b, 18, 0, 4); }), "no usable size"},
    {"height 0", with([](auto& b) { tztest::PutLe(b, 22, 0, 4); }), "no usable size"},
    {"negative width", with([](auto& b) { tztest::PutLe(b, 18, 0xFFFFFFF0u, 4); }), "no usable size"},
    {"lowest height", with([](auto& b) { tztest::PutLe(b, 22, 0x80000000u, 4); }), "no usable size"},
    {"huge width and height",
     with([](auto& b) {
       // A row of 2147483647 bits takes 268435456 bytes, and that times the height is close to
       // 2^59. The product fits 64 bits but not 32, and even adding 31 to round the width up
       // overflows an int.
       tztest::PutLe(b, 18, 0x7FFFFFFF, 4);
       tztest::PutLe(b, 22, 0x7FFFFFFF, 4);
     }),
     "run past the end"},
    {"huge height", with([](auto& b) { tztest::PutLe(b, 22, 100000, 4); }), "run past the end"},
    {"huge top-down height", with([](auto& b) { tztest::PutLe(b, 22, std::uint32_t(-100000), 4); }), "run past the end"},
    {"palette count too large", with([](auto& b) { tztest::PutLe(b, 46, 3, 4); }), "at most 2"},
    {"palette past the end", with([](auto& b) {
       // 24 bits get past the limit of two colours that stops the case above. 0x40000000 entries
       // of four bytes are 2^32 bytes, which a 32-bit product would turn into 0, making the table
       // look empty.
       tztest::PutLe(b, 28, 24, 2);
       tztest::PutLe(b, 46, 0x40000000u, 4);
     }),
     "colour table"},
    {"offset beyond the file", with([](auto& b) { tztest::PutLe(b, 10, std::uint32_t(b.size() + 1), 4); }), "beyond the end"},
    {"offset leaves too little", with([](auto& b) { tztest::PutLe(b, 10, std::uint32_t(b.size() - 4), 4); }),
     "run past the end"},
    {"pixels cut", std::vector<std::uint8_t>(sound.begin(), sound.end() - 1), "run past the end"},
    {"image size past the end", with([](auto& b) { tztest::PutLe(b, 34, 0xFFFFFF00u, 4); }), "runs past the end"},
    {"image size too small for the rows", with([](auto& b) { tztest::PutLe(b, 34, 4, 4); }), "too small"},
    {"run-length with one bit", with([](auto& b) { tztest::PutLe(b, 30, 1, 4); }), "does not go with"},
    {"unknown compression", with([](auto& b) { tztest::PutLe(b, 30, 4, 4); }), "compression 4"},
  };
  return cases;
}

TEST_F(DibFiles, DamagedFilesAreRefusedWithAReason)
{
  for (const DamageCase& c : DamagedFiles()) {
    SCOPED_TRACE(c.name);
    // The path constructor does not throw for bad data; the object stays usable for asking the
    // path and the reason. The memory constructor below must throw for the same bytes with the
    // same fragment.
    CDib fromFile(Save(c.bytes, "damaged.bmp"));
    EXPECT_FALSE(fromFile.HasHeader());
    EXPECT_NE(fromFile.GetLastError().find(c.reason), std::string::npos) << fromFile.GetLastError();
    EXPECT_EQ(fromFile.GetPathName(), m_dir.filePath("damaged.bmp").toStdString());

    // Exactly sized, so the sanitizer sees any read beyond the image.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.bytes.size() + 1]);
    std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
    try {
      CDib fromImage(exact.get(), c.bytes.size(), "image.bmp");
      ADD_FAILURE() << "image accepted";
    } catch (const CDibException& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(DibFiles, MissingFileLeavesNoHeader)
{
  // An object without a header answers in three ways: CreateBmpImage throws, CreateDeviceBitmap
  // returns false and CreateMonochrome returns null.
  CDib dib(m_dir.filePath("absent.bmp").toStdString());
  EXPECT_FALSE(dib.HasHeader());
  EXPECT_FALSE(dib.GetLastError().empty());
  EXPECT_THROW(dib.CreateBmpImage(), CDibException);
  EXPECT_FALSE(dib.CreateDeviceBitmap());
  EXPECT_EQ(dib.CreateMonochrome(), nullptr);
}

TEST_F(DibFiles, BitFieldBitmapsAreReadButNotDrawn)
{
  auto draft = PatternDraft(32, false, false);
  // BI_BITFIELDS is 3, the number looked for in the error text. The refusal comes from drawing,
  // after the header has been accepted.
  draft.compression = BI_BITFIELDS;
  CDib dib(Save(BuildBmp(draft)));
  ASSERT_TRUE(dib.HasHeader()) << dib.GetLastError();
  EXPECT_EQ(dib.GetCompression(), BI_BITFIELDS);
  EXPECT_FALSE(dib.CreateDeviceBitmap());
  EXPECT_NE(dib.GetLastError().find("compression 3"), std::string::npos) << dib.GetLastError();
  EXPECT_EQ(dib.CreateMonochrome(), nullptr);
}

TEST_F(DibFiles, ValidBmpChecksTheHeadersAndTheFileLength)
{
  const auto sound = BuildBmp(tztest::MonoDraft(8, 8));
  auto coreForm = tztest::MonoDraft(8, 8);
  coreForm.core = true;
  auto sizeField = sound;
  // The file is 62 + 8 * 4 = 94 bytes long and now claims 95.
  tztest::PutLe(sizeField, 2, std::uint32_t(sound.size() + 1), 4);
  auto planes = sound;
  tztest::PutLe(planes, 26, 0, 2);
  auto headerSize = sound;
  tztest::PutLe(headerSize, 14, 124, 4);

  EXPECT_TRUE(CDib::IsValidBmp(Save(sound, "a.bmp")));
  EXPECT_TRUE(CDib::IsValidBmp(Save(BuildBmp(coreForm), "b.bmp")));
  // A sound bitmap whose size field disagrees with the file still fails.
  EXPECT_FALSE(CDib::IsValidBmp(Save(sizeField, "c.bmp")));
  EXPECT_TRUE(CDib(Save(sizeField, "c.bmp")).HasHeader());
  EXPECT_FALSE(CDib::IsValidBmp(Save(planes, "d.bmp")));
  EXPECT_FALSE(CDib::IsValidBmp(Save(headerSize, "e.bmp")));
  // Thirty bytes hold the file header and part of the info header. The size field is set to 30 as
  // well, so the length agrees and the cut header has to be what fails.
  auto cut = std::vector<std::uint8_t>(sound.begin(), sound.begin() + 30);
  tztest::PutLe(cut, 2, 30, 4);
  EXPECT_FALSE(CDib::IsValidBmp(Save(cut, "f.bmp")));
  EXPECT_FALSE(CDib::IsValidBmp(m_dir.filePath("absent.bmp").toStdString()));
}

TEST_F(DibFiles, WrittenWithFileHeaderReadsBackValid)
{
  auto draft = PatternDraft(4, true, false);
  CDib dib(Save(BuildBmp(draft), "in.bmp"));
  ASSERT_TRUE(dib.HasHeader());

  QFile out(m_dir.filePath("out.bmp"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  EXPECT_EQ(dib.Write(out, true), 1);
  // Closing flushes what QFile still buffers; the checks below open the file again by name.
  out.close();
  EXPECT_TRUE(CDib::IsValidBmp(out.fileName().toStdString()));
  EXPECT_EQ(tztest::ReadFileBytes(out.fileName()), dib.CreateBmpImage());

  // Without the flag only the block goes out, as a data file keeps it.
  QBuffer memory;
  memory.open(QIODevice::WriteOnly);
  EXPECT_EQ(dib.Write(memory, false), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(memory.data().begin(), memory.data().end()), dib.GetBlock());
}

TEST_F(DibFiles, AFailedWriteThrows)
{
  CDib dib(Save(BuildBmp(tztest::MonoDraft(8, 1))));
  QBuffer closed; // never opened: every write fails
  // QIODevice::write returns -1 on a device that is not open, and Write must turn that into an
  // exception, not a return value.
  EXPECT_THROW(dib.Write(closed, true), CDibException);
}

TEST_F(DibFiles, ImageKeepsItsFileSizeFieldAsSourceLength)
{
  auto bytes = BuildBmp(tztest::MonoDraft(8, 1));
  // The array is 66 bytes long, so 1234 can come only from the size field. The memory constructor
  // accepts the mismatch.
  tztest::PutLe(bytes, 2, 1234, 4);
  CDib dib(bytes.data(), bytes.size(), "x.bmp");
  EXPECT_EQ(dib.GetSourceLength(), 1234u);
  // The copy is a block of its own with the same fields.
  const CDib copy(dib);
  EXPECT_EQ(copy.GetBlock(), dib.GetBlock());
  EXPECT_NE(copy.GetBlock().data(), dib.GetBlock().data());
  EXPECT_EQ(copy.GetPathName(), "x.bmp");
  EXPECT_EQ(copy.GetSourceLength(), 1234u);
}

TEST(DibMonochrome, ConvertsByBrightnessToTheScaleForm)
{
  BmpDraft draft;
  draft.bits = 24;
  draft.width = 10;
  draft.height = 2;
  draft.topDown = true;
  // The greys 0x7F and 0x80 lie on either side of the threshold. Pure green turns white while pure
  // red and blue turn black, so a plain average, 85 for all three, could not give this row. As
  // bits the top row is 01010101 11, stored as 0x55 0xC0.
  draft.pixels = {
    {0x000000, 0xFFFFFF, 0x7F7F7F, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF, 0xFFFFFF},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFF},
  };
  const auto bytes = BuildBmp(draft);
  const CDib colour(bytes.data(), bytes.size(), "colour.bmp");
  const auto mono = colour.CreateMonochrome();
  ASSERT_NE(mono, nullptr);

  const std::vector<std::uint8_t> golden = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,                // file header
    40, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, // size, width, height, planes, bits, BI_RGB
    8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // image size, resolutions, colours
    0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,                              // black, white
    0x00, 0x40, 0, 0,                                             // bottom row: only the last pixel white
    0x55, 0xC0, 0, 0,                                             // top row
  };
  EXPECT_EQ(mono->CreateBmpImage(), golden);
  EXPECT_EQ(mono->GetColourCount(), 2);
  EXPECT_EQ(mono->GetPathName(), "colour.bmp");
}

TEST(DibConvert, DrawingBitmapBecomesAPackedBlock)
{
  QImage mono(3, 2, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.fill(0);
  mono.setPixel(0, 0, 1);
  mono.setPixel(2, 1, 1);
  mono.setDotsPerMeterX(2835);
  mono.setDotsPerMeterY(2835);
  // The block starts at the info header, without the "BM" part. 2835 is 0x0B13, stored low byte
  // first. Pixel 2 of the bottom row is the third bit from the left, 0x20; pixel 0 of the top row
  // is 0x80.
  const std::vector<std::uint8_t> golden = {
    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
    8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,
    0x20, 0, 0, 0, // bottom row
    0x80, 0, 0, 0, // top row
  };
  EXPECT_EQ(CDib::ConvertDDBToDIB(mono, BI_RGB), golden);

  QImage rgb(2, 1, QImage::Format_RGB32);
  rgb.setPixel(0, 0, qRgb(1, 2, 3));
  rgb.setPixel(1, 0, qRgb(4, 5, 6));
  const auto block = CDib::ConvertDDBToDIB(rgb, BI_RGB);
  // A 40-byte header and two 4-byte pixels, with no colour table at 32 bits. Pixels are stored
  // blue, green, red, and the fourth byte must be 0 although QImage keeps 255 there.
  ASSERT_EQ(block.size(), 48u);
  EXPECT_EQ(ReadLe16(block.data() + 14), 32);
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 40, block.end()),
            (std::vector<std::uint8_t>{3, 2, 1, 0, 6, 5, 4, 0}));

  EXPECT_TRUE(CDib::ConvertDDBToDIB(mono, BI_BITFIELDS).empty());
  EXPECT_TRUE(CDib::ConvertDDBToDIB(QImage(), BI_RGB).empty());
}

TEST(DibDraw, StretchesTheWholeBitmapOverTheRectangle)
{
  QImage bitmap(2, 1, QImage::Format_Mono);
  bitmap.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  bitmap.setPixel(0, 0, 0);
  bitmap.setPixel(1, 0, 1);

  QImage target(10, 10, QImage::Format_RGB32);
  target.fill(qRgb(10, 200, 10));
  {
    // The inner scope ends the painter before target is read. The rectangle covers columns 2 to 7
    // and rows 3 to 6, so the source pixels become three columns each: 2 to 4 black, 5 to 7 white.
    QPainter painter(&target);
    EXPECT_EQ(CDib::BltStretchDIBits(&painter, bitmap, 2, 3, 6, 4), 1);
    EXPECT_EQ(CDib::BltStretchDIBits(&painter, QImage(), 0, 0, 5, 5), -1);
  }
  EXPECT_EQ(target.pixel(2, 3), qRgb(0, 0, 0));
  EXPECT_EQ(target.pixel(7, 6), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(1, 3), qRgb(10, 200, 10)); // outside stays
  EXPECT_EQ(target.pixel(8, 6), qRgb(10, 200, 10));
  EXPECT_EQ(CDib::BltStretchDIBits(nullptr, bitmap, 0, 0, 1, 1), -1);
}

} // namespace
