// The logo's bitmap check, the area's bounded lengths, the memory-file logo
// and the head's layout table.
#include "convert/logo/LogoLayouts.h"
#include "tests/convert/logo/LogoTestSupport.h"

#include <cstdint>

namespace {

using namespace tztest;

void SetLe32(std::vector<BYTE>& bmp, std::size_t at, std::uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    bmp[at + i] = BYTE(value >> (8 * i));
}

} // namespace

TEST(LogoBitmapCheck, AcceptsOnlyMonochromeBitmapsAScaleCanPrint)
{
  // The print engine's limit: 56 x (3 x 6000 / 4) = 252000 bytes of pixels,
  // 4500 rows of the widest logo (56 bytes a row).
  std::vector<BYTE> notBM = MakeBitmap(64, 8);
  notBM[1] = 'A';
  std::vector<BYTE> topDown = MakeBitmap(64, 8);
  SetLe32(topDown, 22, static_cast<std::uint32_t>(-8));
  // Rows enough that a 32-bit product would wrap round to 4 bytes.
  std::vector<BYTE> wrapping = MakeBitmap(32, 1);
  SetLe32(wrapping, 22, 0x40000001u);

  const struct {
    const char* what;
    std::vector<BYTE> bmp;
    int valid;
  } cases[] = {
    {"448 wide", MakeBitmap(448, 10), 1},
    {"449 wide", MakeBitmap(449, 10), 0},
    {"0 wide", MakeBitmap(0, 10), 0},
    {"1 wide", MakeBitmap(1, 1), 1},
    {"4 bits a pixel", MakeBitmap(64, 8, 4), 0},
    {"no rows", MakeBitmap(64, 0), 0},
    {"not BM", notBM, 0},
    {"448 wide, 4500 rows", MakeBitmap(448, 4500), 1},
    {"448 wide, 4501 rows", MakeBitmap(448, 4501), 0},
    {"top-down rows", topDown, 0},
    {"rows that wrap 32 bits", wrapping, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CLGO_00001::check_valid_bmp(reinterpret_cast<const bmp_template*>(c.bmp.data())), c.valid);
    EXPECT_EQ(logo::IsValidLogoBitmap(c.bmp), c.valid == 1);
  }
  // An image shorter than the header is never read past.
  const std::vector<BYTE> header = MakeBitmap(64, 8);
  EXPECT_FALSE(logo::IsValidLogoBitmap(std::span<const BYTE>(header.data(), 29)));
  EXPECT_EQ(CLGO_00001::check_valid_bmp(nullptr), 0);
}

TEST(LogoArea, ImageLengthsStayWithinTheArea)
{
  auto area = std::make_unique<LOGOAREA>();
  const struct {
    std::uint32_t field;
    std::size_t length;
  } cases[] = {{0, 0}, {318, 318}, {65503, 65503}, {65504, 65503}, {0xFFFFFFFFu, 65503}};
  for (const auto& c : cases) {
    area->Image[2] = BYTE(c.field);
    area->Image[3] = BYTE(c.field >> 8);
    area->Image[4] = BYTE(c.field >> 16);
    area->Image[5] = BYTE(c.field >> 24);
    EXPECT_EQ(logo::AreaImageLength(*area), c.length) << c.field;
  }
  // A size field an image does not hold whole counts its missing bytes as 0.
  const BYTE shortImage[] = {'B', 'M', 0x03};
  EXPECT_EQ(logo::ImageSizeField(shortImage), 3u);
}

TEST(LogoArea, DescriptionsAreAtMostThirtyCharacters)
{
  LOGO_HEAD head{};
  logo::SetDescription(head, std::string(40, 'x'));
  EXPECT_EQ(logo::DescriptionText(head), std::string(30, 'x'));
  EXPECT_EQ(head.Description[30], 0);
  // A field without its NUL is read as its first 30 characters.
  std::memset(head.Description, 'y', sizeof head.Description);
  EXPECT_EQ(logo::DescriptionText(head), std::string(30, 'y'));
  // Bytes after the NUL go when the field is made a text.
  std::memcpy(head.Description, "ab\0junk", 7);
  logo::NormaliseDescription(head);
  EXPECT_EQ(logo::DescriptionText(head), "ab");
  EXPECT_EQ(std::count(head.Description + 2, head.Description + 31, 0), 29);
}

TEST(LogoMemoryFile, AssignmentCopiesEverythingAndRewindsBothFiles)
{
  CLogoBmp source = MakeLogo(7, 16, "Mark", MakeBitmap(32, 2));
  BYTE first[4];
  ASSERT_EQ(source.Read(first, 4), 4u);
  CLogoBmp copy;
  copy.Write(first, 2);
  copy = source;
  EXPECT_EQ(Seen(copy), Seen(source));
  EXPECT_EQ(copy.GetPosition(), 0u);
  EXPECT_EQ(source.GetPosition(), 0u);

  // Reads stop at the end; writes grow the file from the position.
  BYTE all[200];
  EXPECT_EQ(copy.Read(all, sizeof all), copy.GetLength());
  EXPECT_EQ(copy.Read(all, sizeof all), 0u);
  const std::size_t length = copy.GetLength();
  copy.Write(all, 3);
  EXPECT_EQ(copy.GetLength(), length + 3);
}

TEST(LogoHeadLayout, IsSoundAndNamesTheRecordVersionOfEachGeneration)
{
  EXPECT_TRUE(reclayout::CheckLayout(logo::LogoHeadLayout()).empty());
  EXPECT_TRUE(gensteps::CheckSteps(logo::LogoReadSteps()).empty());
  EXPECT_EQ(reclayout::RecordSize(logo::LogoHeadLayout(), gen::kP4000), logo::kRecordHeadSize);
  EXPECT_EQ(reclayout::BlockSize(logo::LogoHeadLayout(), gen::k00400), 37u);
  const struct {
    int written;
    WORD cvn;
  } cases[] = {{gen::kP4000, 3400}, {gen::kP4100, 3400}, {gen::kP5000, 5000}, {gen::kP6400, 5000},
               {gen::kP7100, 5000}, {gen::kP7200, 7200}, {gen::kP7700, 7200}};
  for (const auto& c : cases)
    EXPECT_EQ(logo::LogoRecordCVN(c.written), c.cvn) << c.written;
}
