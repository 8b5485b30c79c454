/*
 * Checks CLogoObject, which carries a bitmap with its number, usage, path and derived images, and
 * CheckLogoLimits, which decides whether a bitmap suits a scale. The helpers build a CDib from
 * memory and hand it to a logo with its size and path. The tests then ask for the scale image and
 * the thumbnail, which the logo keeps, and draw onto a QImage. The size text depends on stored
 * settings, so the fixture clears them before and after its tests.
 */
#include "core/images/Dib.h"
#include "core/images/LogoLimits.h"
#include "core/images/LogoObject.h"
#include "platform/settings/Profile.h"
#include "tests/core/images/BmpFixture.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

std::unique_ptr<CDib> MonoDib(int width, int height, const char* path = "/logos/shop.bmp")
{
  const auto bytes = tztest::BuildBmp(tztest::MonoDraft(width, height));
  return std::make_unique<CDib>(bytes.data(), bytes.size(), path);
}

std::unique_ptr<CLogoObject> MakeLogo(std::unique_ptr<CDib> dib)
{
  auto logo = std::make_unique<CLogoObject>();
  // Size and path are taken before the move, since dib is null after it.
  logo->SetBmpSize(QSize(dib->GetWidth(), dib->GetHeight()));
  logo->SetPathName(dib->GetPathName());
  logo->SetDib(std::move(dib));
  return logo;
}

class LogoObject : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }
};

TEST_F(LogoObject, NewLogoHasNoNumberAndReferencesMoveOn)
{
  CLogoObject logo;
  EXPECT_EQ(logo.GetDib(), nullptr);
  EXPECT_EQ(logo.GetReferenceVal(), -1);
  EXPECT_EQ(logo.GetOldRefVal(), -1);
  EXPECT_EQ(logo.GetUsage(), 0u);
  EXPECT_EQ(logo.GetBmpSize(), QSize(0, 0));
  EXPECT_EQ(logo.GetReferenceString(), "-1");
  EXPECT_EQ(logo.BltThumbDib(nullptr, 0, 0), -1);
  EXPECT_TRUE(logo.CreateScaleBmp().empty());

  // SetReference moves the current number to the old one before storing the new: after 3 the old
  // value is still -1, after 7 it is 3.
  logo.SetReference(3);
  logo.SetReference(7);
  EXPECT_EQ(logo.GetReferenceVal(), 7);
  EXPECT_EQ(logo.GetOldRefVal(), 3);
  EXPECT_EQ(logo.GetReferenceString(), "7");
}

TEST_F(LogoObject, FileNameIsTheLastPartOfEitherKindOfPath)
{
  CLogoObject logo;
  logo.SetPathName("/home/shop/logos/header.bmp");
  EXPECT_EQ(logo.GetFileName(), "header.bmp");
  EXPECT_EQ(logo.GetPathName(), "/home/shop/logos/header.bmp");
  logo.SetPathName("C:\\Logos\\footer.BMP");
  EXPECT_EQ(logo.GetFileName(), "footer.BMP");
  logo.SetPathName("plain.bmp");
  EXPECT_EQ(logo.GetFileName(), "plain.bmp");
}

TEST_F(LogoObject, NutritionAndSafeHandlingUsage)
{
  // One special bit is enough, even beside an ordinary one, while the receipt flags and 0x20 do
  // not count.
  const struct {
    DWORD usage;
    bool special;
  } cases[] = {{0, false}, {LOGO_RECEIPT_HEADER, false}, {LOGO_RECEIPT_HEADER | LOGO_RECEIPT_FOOTER, false},
               {LOGO_LARGE_NUTRITION, true}, {LOGO_SMALL_NUTRITION, true}, {LOGO_SAFE_HANDLING, true},
               {LOGO_RECEIPT_FOOTER | LOGO_SAFE_HANDLING, true}, {0x20, false}};
  for (const auto& c : cases) {
    CLogoObject logo;
    logo.SetUsage(c.usage);
    EXPECT_EQ(logo.IsNutriOrSafe(), c.special) << c.usage;
  }
}

TEST_F(LogoObject, FormattedSizeFollowsThePrinterResolution)
{
  CLogoObject logo;
  logo.SetBmpSize(QSize(100, 40));
  EXPECT_EQ(logo.GetFormattedSize(), "12.5 mm x 5.0 mm");
  // Without the setting 8 dots make a millimetre, 100 / 8 = 12.5; type 0 gives about 7.5, 100 /
  // 7.5 = 13.3. The setting is read at the call, so the text changes without a new SetBmpSize.
  WriteProfileInt("Label Settings", "Printer Type", 0);
  EXPECT_EQ(logo.GetFormattedSize(), "13.3 mm x 5.3 mm");
  WriteProfileInt("Label Settings", "Printer Type", 2);
  // 7 / 8 is 0.875 and prints as 0.8, so further digits are cut off, not rounded.
  logo.SetBmpSize(QSize(7, 448));
  EXPECT_EQ(logo.GetFormattedSize(), "0.8 mm x 56.0 mm");
}

TEST_F(LogoObject, ScaleBitmapIsTheFileImageBottomUp)
{
  auto draft = tztest::MonoDraft(12, 3);
  // The first eight pixels make 0xFF; the other four, 0001, fill the high half of the next byte
  // and give 0x10. Two zero bytes pad the row to four.
  draft.pixels[0] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1};
  draft.topDown = true;
  const auto topDown = tztest::BuildBmp(draft);
  auto logo = MakeLogo(std::make_unique<CDib>(topDown.data(), topDown.size(), "x.bmp"));

  const std::vector<std::uint8_t> golden = {
    'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
    40, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
    12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,
    0, 0, 0, 0,
    0, 0, 0, 0,
    0xFF, 0x10, 0, 0, // the top row, stored last
  };
  EXPECT_EQ(logo->CreateScaleBmp(), golden);
  EXPECT_EQ(logo->GetScaleBmp(), golden);
}

TEST_F(LogoObject, ThumbnailKeepsTheSideThatFitsTheBox)
{
  // If just one side exceeds the box, that side is cut to the box and the other is kept. Otherwise
  // both sides take the box size, so proportions can change: 400 x 300 becomes 200 x 100.
  const struct {
    int w, h, boxW, boxH, thumbW, thumbH;
  } cases[] = {
    {300, 20, 200, 100, 200, 20},  // wider and lower: shrunk in width only
    {50, 300, 200, 100, 50, 100},  // narrower and taller: shrunk in height only
    {100, 50, 200, 100, 200, 100}, // smaller: stretched to the box
    {400, 300, 200, 100, 200, 100},
    {200, 100, 200, 100, 200, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    auto logo = MakeLogo(MonoDib(c.w, c.h));
    const QImage& thumb = logo->CreateThumbBmp(c.boxW, c.boxH);
    EXPECT_EQ(thumb.size(), QSize(c.thumbW, c.thumbH));
    EXPECT_EQ(logo->GetThumbSize(), QSize(c.thumbW, c.thumbH));
    EXPECT_EQ(logo->GetThumbHeader().biBitCount, 24);
    EXPECT_EQ(logo->GetThumbHeader().biSizeImage, logo->GetThumbPixels().size());
    // Made once: another box changes nothing.
    EXPECT_EQ(logo->CreateThumbBmp(10, 10).size(), QSize(c.thumbW, c.thumbH));
  }
}

TEST_F(LogoObject, ThumbnailAveragesThePixels)
{
  // Left half white, right half black: shrunk to two pixels, one of each;
  // to three, a grey in the middle.
  auto draft = tztest::MonoDraft(4, 2);
  for (auto& row : draft.pixels)
    row = {1, 1, 0, 0};
  const auto bytes = tztest::BuildBmp(draft);
  auto logo = MakeLogo(std::make_unique<CDib>(bytes.data(), bytes.size(), "x.bmp"));
  const QImage& thumb = logo->CreateThumbBmp(2, 1);
  ASSERT_EQ(thumb.size(), QSize(2, 1));
  EXPECT_EQ(thumb.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(thumb.pixel(1, 0), qRgb(0, 0, 0));

  // A logo keeps the first thumbnail it made, so a second size needs a second logo.
  auto other = MakeLogo(std::make_unique<CDib>(bytes.data(), bytes.size(), "x.bmp"));
  // A target column covers 4/3 source columns. The middle one spans 1.33 to 2.67, half white and
  // half black, and 255 / 2 = 127.5 is cut to 127.
  const QImage& three = other->CreateThumbBmp(3, 2);
  EXPECT_EQ(three.pixel(1, 0), qRgb(127, 127, 127)); // half white, truncated
}

TEST_F(LogoObject, AssignmentCopiesEverythingDeeply)
{
  auto source = MakeLogo(MonoDib(30, 10));
  source->SetReference(2);
  source->SetUsage(LOGO_SMALL_NUTRITION);
  source->SetModified(1);
  // Both derived images are made before the assignment, so the comparisons below test copied data
  // and not two empty values. The thumbnail is 20 x 10, as the logo is wider than the box but not
  // taller.
  source->CreateScaleBmp();
  source->CreateThumbBmp(20, 20);

  auto copy = std::make_unique<CLogoObject>();
  *copy = *source;
  EXPECT_EQ(copy->GetFileName(), "shop.bmp");
  EXPECT_EQ(copy->GetReferenceVal(), 2);
  EXPECT_EQ(copy->GetOldRefVal(), -1);
  EXPECT_EQ(copy->GetUsage(), DWORD(LOGO_SMALL_NUTRITION));
  EXPECT_EQ(copy->IsModified(), 1);
  EXPECT_EQ(copy->GetBmpSize(), QSize(30, 10));
  EXPECT_EQ(copy->GetThumbSize(), source->GetThumbSize());
  EXPECT_EQ(copy->GetScaleBmp(), source->GetScaleBmp());
  ASSERT_NE(copy->GetDib(), nullptr);
  EXPECT_NE(copy->GetDib(), source->GetDib());
  EXPECT_EQ(copy->GetDib()->GetBlock(), source->GetDib()->GetBlock());
  EXPECT_EQ(copy->GetThumbBmp(), source->GetThumbBmp());

  // The copy outlives its source.
  source.reset();
  QImage canvas(40, 40, QImage::Format_RGB32);
  QPainter painter(&canvas);
  EXPECT_EQ(copy->BltThumbDib(&painter, 0, 0), copy->GetThumbSize().height());
  EXPECT_EQ(copy->BltBmpDib(&painter, 0, 0), 10);
}

TEST_F(LogoObject, DrawsTheLogoAtItsOwnSize)
{
  auto draft = tztest::MonoDraft(4, 2);
  for (auto& row : draft.pixels)
    row = {1, 1, 1, 1};
  const auto bytes = tztest::BuildBmp(draft);
  auto logo = MakeLogo(std::make_unique<CDib>(bytes.data(), bytes.size(), "x.bmp"));
  QImage canvas(8, 8, QImage::Format_RGB32);
  canvas.fill(qRgb(0, 0, 0));
  {
    QPainter painter(&canvas);
    // The white block covers columns 1 to 4 and rows 1 to 2, so (4, 2) is its last corner, and (5,
    // 2) and (1, 3) lie just outside. The result is the height drawn.
    EXPECT_EQ(logo->BltBmpDib(&painter, 1, 1), 2);
  }
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(4, 2), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(5, 2), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(1, 3), qRgb(0, 0, 0));
}

TEST(LogoLimits, ScaleTakesMonochromeUncompressedNarrowSmallBitmaps)
{
  const auto dibOf = [](tztest::BmpDraft draft) {
    const auto bytes = tztest::BuildBmp(draft);
    return CDib(bytes.data(), bytes.size(), "x.bmp");
  };
  auto widest = tztest::MonoDraft(448, 2);
  auto tooWide = tztest::MonoDraft(449, 2);
  auto sixteen = tztest::MonoDraft(8, 2);
  sixteen.bits = 4;
  sixteen.palette.resize(16);
  auto tooBig = tztest::MonoDraft(448, 2);
  // Two rows of 448 pixels need 112 bytes, yet the check goes by the stated image size: 65000
  // passes and 65001 does not.
  tooBig.imageSize = 65001;
  auto justFits = tooBig;
  justFits.imageSize = 65000;
  auto compressed = tztest::MonoDraft(8, 2);
  compressed.bits = 8;
  compressed.palette.resize(2);
  // Two listed colours let this 8-bit bitmap count as monochrome, so the compression is what gets
  // it refused.
  compressed.clrUsed = 2;
  compressed.compression = 1;
  compressed.imageSize = 4;
  auto noTable = tztest::MonoDraft(8, 2);
  // Without a table the colour count is 0, which must not pass as monochrome.
  noTable.bits = 24;
  noTable.palette.clear();

  const LogoLimits scale;
  LogoLimits unlimited;
  // -1 lifts the colour limit and the size limit with it, but not the width limit, as the last
  // case shows.
  unlimited.maxColours = -1;
  const struct {
    const char* name;
    tztest::BmpDraft draft;
    const LogoLimits& limits;
    int result;
    int excess;
  } cases[] = {
    {"448 wide", widest, scale, LOGO_OK, 0},
    {"449 wide", tooWide, scale, LOGO_TOO_WIDE, 1},
    {"16 colours", sixteen, scale, LOGO_NOT_MONOCHROME, 0},
    {"16 colours unlimited", sixteen, unlimited, LOGO_OK, 0},
    {"no colour table", noTable, scale, LOGO_NOT_MONOCHROME, 0},
    {"65001 bytes", tooBig, scale, LOGO_TOO_BIG, 0},
    {"65001 bytes unlimited", tooBig, unlimited, LOGO_OK, 0},
    {"65000 bytes", justFits, scale, LOGO_OK, 0},
    {"compressed", compressed, scale, LOGO_COMPRESSED, 0},
    {"449 wide unlimited", tooWide, unlimited, LOGO_TOO_WIDE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CDib dib = dibOf(c.draft);
    // No case expects -99, so a match proves that excess is written even when the result is
    // LOGO_OK. It holds the dots over the width limit: 449 - 448 = 1.
    int excess = -99;
    EXPECT_EQ(CheckLogoLimits(dib, c.limits, &excess), c.result);
    EXPECT_EQ(excess, c.excess);
  }
}

} // namespace
