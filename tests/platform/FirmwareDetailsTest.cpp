// The support tool's reading of firmware image files: the shared header's
// places and checksums, the block-details record with its kind codes, the
// boot-type test, firmware numbers and packages.
#include "platform/utl/BlkDetails.h"
#include "platform/utl/FirmwareImage.h"
#include "platform/utl/FirmwareNumber.h"
#include "platform/utl/PrxPackage.h"
#include "tests/support/FirmwareImageFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

using tztest::FirmwareDraft;
using tztest::FirmwareImageBytes;

// Builds images in memory from a FirmwareDraft, damages or varies them, and checks what the
// readers make of them. Header parsing and the CRC work on bytes in memory. The functions that
// take a path go through Write, which puts the bytes into a temporary directory and hands back the
// path. The fixture owns that directory, and gtest makes a new fixture for each test, so no file
// passes from one test to another and a path is good only until its test ends.
class FirmwareFiles : public ::testing::Test {
protected:
  // The QFile closes, and so flushes, when this returns, so the caller can read the path at once.
  // WriteOnly truncates, so a second write under the same name replaces the first. The open is
  // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string Write(const std::string& bytes, const char* name = "image.blk")
  {
    const std::string path = QDir(m_dir.path()).filePath(QString::fromLatin1(name)).toStdString();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  QTemporaryDir m_dir;
};

TEST(FirmwareImage, CrcIsTheStandardOne)
{
  // The nine digits are the usual check input of CRC-32, and 0xCBF43926 is its published result.
  const char* check = "123456789";
  EXPECT_EQ(FirmwareCrc32(reinterpret_cast<const BYTE*>(check), 9), 0xCBF43926u);
  // In pieces as in one go.
  const DWORD first = FirmwareCrc32(reinterpret_cast<const BYTE*>(check), 4);
  // The third argument carries the result of the first four bytes into the last five, so a caller
  // can sum a file in blocks.
  EXPECT_EQ(FirmwareCrc32(reinterpret_cast<const BYTE*>(check) + 4, 5, first), 0xCBF43926u);
}

TEST(FirmwareImage, HeaderFieldsAndItsDamage)
{
  // Processor, first text, build date and kind are left at the draft's defaults; the values
  // expected for them below come from the fixture, so a change of its defaults shows up here.
  FirmwareDraft draft;
  draft.loadAddress = 0x900000;
  draft.family = 5;
  draft.second = "Veldra Q app";
  draft.version = "v62.00";
  draft.protocol = "P6200";
  const std::string image = FirmwareImageBytes(draft);
  const auto* bytes = reinterpret_cast<const BYTE*>(image.data());

  FIRMWAREIMAGEHEADER header;
  ASSERT_TRUE(ParseFirmwareImageHeader(bytes, image.size(), header));
  EXPECT_EQ(header.loadAddress, 0x900000u);
  EXPECT_EQ(header.family, 5);
  EXPECT_EQ(header.kind, FIRMWAREIMAGEHEADER::kApplication);
  EXPECT_EQ(header.payloadLength, draft.payload.size());
  EXPECT_EQ(header.cpuText, "PPC855T");
  EXPECT_EQ(header.firstText, "10-04217");
  EXPECT_EQ(header.secondText, "Veldra Q app");
  EXPECT_EQ(header.buildDate, "12.03.2024");
  EXPECT_EQ(header.versionText, "v62.00");
  EXPECT_EQ(header.protocolText, "P6200");

  EXPECT_FALSE(ParseFirmwareImageHeader(bytes, 511, header)) << "too short";
  // One flipped bit at each place, on a fresh copy of the good image, must be enough for the
  // header to be refused.
  for (std::size_t offset : {9u, 16u, 18u, 40u, 120u, 500u}) {
    std::string damaged = image;
    damaged[offset] ^= 0x01;
    EXPECT_FALSE(ParseFirmwareImageHeader(reinterpret_cast<const BYTE*>(damaged.data()), damaged.size(), header))
      << "byte " << offset;
  }
}

// The header is read once, from the whole file, and then held against the other files. A refusal
// there comes from the payload's bytes or length, not from a header that failed to read.
TEST_F(FirmwareFiles, PayloadMustBeWholeAndUnchanged)
{
  const std::string image = FirmwareImageBytes(FirmwareDraft{});
  FIRMWAREIMAGEHEADER header;
  const std::string whole = Write(image, "whole.blk");
  ASSERT_TRUE(ReadFirmwareImageHeader(whole.c_str(), header));
  EXPECT_TRUE(IsFirmwarePayloadValid(whole.c_str(), header));

  std::string changed = image;
  changed.back() ^= 0x40;
  EXPECT_FALSE(IsFirmwarePayloadValid(Write(changed, "changed.blk").c_str(), header));
  // One byte too many is refused just as one too few is: the length must match exactly.
  EXPECT_FALSE(IsFirmwarePayloadValid(Write(image + "x", "longer.blk").c_str(), header));
  EXPECT_FALSE(IsFirmwarePayloadValid(Write(image.substr(0, image.size() - 1), "shorter.blk").c_str(), header));
  EXPECT_FALSE(ReadFirmwareImageHeader(Write(image.substr(0, 300), "cut.blk").c_str(), header));
}

TEST_F(FirmwareFiles, BlockDetailsRecordAndKindOfEachImage)
{
  // Boot type is 2 for applications, 1 for boot loaders and U-Boot, and 0 for the rest. Kind 9
  // still fills a record, with the general description, while a packaged image gives kBlkNone and
  // empty texts although its header is well formed.
  const struct {
    BYTE kind;
    BYTE family;
    const char* cpu;
    int detailsKind;
    int bootType;
    const char* description;
    const char* familyName;
  } cases[] = {
    {FIRMWAREIMAGEHEADER::kApplication, 1, "PPC855T", kBlkApplication, 2, "Application image", "HN Family Scale"},
    {FIRMWAREIMAGEHEADER::kBootLoader, 5, "PPC801", kBlkBootLoader, 1, "Boot loader image", "Q Series Scale"},
    {FIRMWAREIMAGEHEADER::kBootLoader, 3, "PPC852T", kBlkBootLoader, 1, "Boot loader image", "HN Family Scale"},
    {FIRMWAREIMAGEHEADER::kUBoot, 7, "NS9360", kBlkUBoot, 1, "U-boot image", "LK Family Scale"},
    {FIRMWAREIMAGEHEADER::kApplication, 7, "", kBlkApplication, 2, "Application image", "LK Family Scale"},
    {FIRMWAREIMAGEHEADER::kApplication, 2, "X86", kBlkApplication, 2, "Application image", ""},
    {9, 1, "PPC855T", kBlkUnknownImage, 0, "Firmware image", "HN Family Scale"},
    {FIRMWAREIMAGEHEADER::kPackaged, 7, "NS9360", kBlkNone, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cpu) + " kind " + std::to_string(c.kind));
    FirmwareDraft draft;
    draft.kind = c.kind;
    draft.family = c.family;
    draft.cpu = c.cpu;
    draft.second = "model";
    draft.version = "v64.00";
    draft.protocol = "P6400";
    const std::string path = Write(FirmwareImageBytes(draft));
    BLKDETAILS details;
    // Filled with 'U' bytes first, so a text the call leaves unwritten cannot pass for an empty
    // one. This matters most for the kBlkNone row, where empty texts are expected.
    std::memset(&details, 0x55, sizeof details);
    EXPECT_EQ(GetBlkDetails(path.c_str(), details), c.detailsKind);
    EXPECT_EQ(GetAppBootTypeFromFile(path.c_str()), c.bootType);
    // The texts the upgrade wizard reads by place.
    const auto* record = reinterpret_cast<const char*>(&details);
    // The offsets are fixed places in the record, so reordering or resizing a field before them
    // breaks these reads. The description at 33 has 20 bytes up to the version at 53: "Application
    // image" takes 18 with its terminator.
    EXPECT_STREQ(record + 33, c.description);
    EXPECT_STREQ(record + 94, c.familyName);
    if (c.detailsKind == kBlkNone) {
      EXPECT_STREQ(record + 115, "");
      continue;
    }
    EXPECT_STREQ(record + 53, "v64.00");
    EXPECT_STREQ(record + 69, "P6400");
    EXPECT_STREQ(record + 115, "10-04217");
    EXPECT_STREQ(details.szCpu, c.cpu);
    EXPECT_STREQ(details.szName, "model");
    EXPECT_STREQ(details.szBuildDate, "12.03.2024");
  }
  // Only the return value is looked at here, for a file without a header and for one that does not
  // exist.
  BLKDETAILS none;
  EXPECT_EQ(GetBlkDetails(Write("not an image at all", "text.blk").c_str(), none), kBlkNone);
  EXPECT_EQ(GetBlkDetails("/nonexistent/x.blk", none), kBlkNone);
}

TEST(FirmwareNumber, TypeOfAFirmwareNumber)
{
  // Two digits and then a dash make a type; a leading space is passed over. So " 09-00120" gives
  // 9, while "1-04217" has one digit too few and "10_04217" lacks the dash, and both give 0.
  const std::pair<const char*, int> cases[] = {
    {"10-04217", 10}, {" 09-00120", 9}, {"12-1", 12}, {"1-04217", 0}, {"10_04217", 0}, {"LK-1 series", 0}, {"", 0},
  };
  for (const auto& [number, type] : cases)
    EXPECT_EQ(GetTypeFromFirmwareNumber(number), type) << number;
  EXPECT_EQ(GetTypeFromFirmwareNumber(nullptr), 0);
}

TEST_F(FirmwareFiles, PackagesAndTheirFunctionType)
{
  // The second text is the same in each row, so the first one decides the type: 09 and 11 are boot
  // loaders, 10 and 12 applications, and a text without such a number is a firmware set.
  const std::pair<const char*, int> cases[] = {
    {"09-00120", kPrxBootLoader}, {"11-00001", kPrxBootLoader}, {"10-05000", kPrxApplication},
    {"12-00002", kPrxApplication}, {"LK-2 series", kPrxFirmwareSet},
  };
  for (const auto& [first, type] : cases) {
    FirmwareDraft draft;
    draft.kind = FIRMWAREIMAGEHEADER::kPackaged;
    draft.first = first;
    draft.second = "LK-2 series";
    const std::string path = Write(FirmwareImageBytes(draft), "p.prx");
    PRXHEADER prx;
    ASSERT_EQ(ExtractPrxHeader(path.c_str(), prx), kPrxFound) << first;
    EXPECT_EQ(prx.functionType, type) << first;
    EXPECT_EQ(prx.firstVersion, first);
    EXPECT_EQ(prx.secondVersion, "LK-2 series");
    EXPECT_TRUE(IsPRXChecksumValid(path.c_str(), prx));
  }
  EXPECT_EQ(GetPrxFunctionTypeStr(kPrxApplication), "Application package");
  EXPECT_EQ(GetPrxFunctionTypeStr(0), "");

  PRXHEADER prx;
  // A readable header of another kind and a file too short for a header are told apart by
  // different results.
  EXPECT_EQ(ExtractPrxHeader(Write(FirmwareImageBytes(FirmwareDraft{}), "app.blk").c_str(), prx), kPrxNotPackage);
  EXPECT_EQ(ExtractPrxHeader(Write("short", "short.prx").c_str(), prx), kPrxNoHeader);
}

} // namespace
