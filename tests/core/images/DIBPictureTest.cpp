// The logo slot picture control: which bitmaps it takes, where it puts and
// moves them, how it counts them, and what it shows, offscreen.
#include "core/images/DIBPicture.h"
#include "core/images/Dib.h"
#include "core/images/LogoObject.h"
#include "tests/core/images/BmpFixture.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The expected rectangles in ShowsTheSelectedLogoCentred are worked out from this size, so a
// change here means working them out again.
constexpr QSize kClient(200, 120);

// A logo drawn from a picture: dark pixels become black (0), the rest white (1).
tztest::BmpDraft DraftFromImage(const QImage& picture)
{
  // Index 0 is black in the palette of MonoDraft, so a grey of 127 becomes black and 128 becomes
  // white. The smoothed edges of drawn text therefore end up as one or the other.
  tztest::BmpDraft draft = tztest::MonoDraft(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      draft.pixels[std::size_t(y)][std::size_t(x)] = qGray(picture.pixel(x, y)) < 128 ? 0 : 1;
  return draft;
}

// Each test runs on a fresh control with its own temporary folder. The control starts with
// ordinary slots 0 to 3 and reserved slots 4 and 5, and the slot numbers written out in the tests
// rely on that layout.
class DIBPicture : public ::testing::Test {
protected:
  // The members are constructed before SetUp runs, so m_picture already exists when the settings
  // are cleared here. It is the clearing in TearDown that keeps one test's settings from the
  // constructor of the next test's control.
  void SetUp() override
  {
    tztest::ClearAllSettings();
    // A fatal failure in SetUp makes the framework skip the test body, so no test tries to write
    // into a folder that could not be made.
    ASSERT_TRUE(m_dir.isValid());
    m_picture.resize(kClient);
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns a string. After a failed write the path still comes back, and the test goes on
  // with it.
  std::string Write(const std::string& name, const tztest::BmpDraft& draft)
  {
    const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
    EXPECT_TRUE(tztest::WriteFileBytes(QString::fromStdString(path), tztest::BuildBmp(draft)));
    return path;
  }
  // MonoDraft sets each pixel to index 0, so these logos are solid black. The drawing test depends
  // on that when it looks for black at the corners of the logo.
  std::string Mono(const std::string& name, int width = 40, int height = 20)
  {
    return Write(name, tztest::MonoDraft(width, height));
  }
  // Only builds the path and creates nothing, so an Insert that gets as far as opening the file
  // must fail with -1.
  std::string Missing(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

  // Fills every ordinary slot from files; the logos in slot order.
  std::vector<CLogoObject*> FillOrdinary()
  {
    // The control must be empty on entry, since logo n is expected to land in slot n. The pointers
    // still belong to the control and must not be followed once their slot is removed, replaced or
    // reset.
    std::vector<CLogoObject*> logos;
    for (int n = 0; n < m_picture.GetMaxLogos(); ++n) {
      EXPECT_EQ(m_picture.Insert(Mono("logo" + std::to_string(n) + ".bmp")), n);
      logos.push_back(m_picture.GetAt(n));
    }
    return logos;
  }

  // RGB32 gives each pixel an alpha of 255, as qRgb does, so pixels can be compared with qRgb
  // values directly and two grabs can be compared as whole images.
  QImage Shown()
  {
    m_picture.show();
    QApplication::processEvents();
    return m_picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir m_dir;
  CDIBPicture m_picture;
};

TEST_F(DIBPicture, BitmapsAreCheckedAgainstTheScalesLimits)
{
  // The resize keeps the black and white entries and fills the rest with grey: 16 colours are
  // those two and 14 greys. clrUsed is set to the same number, so header and table agree.
  const auto withColours = [](int bits, int colours) {
    tztest::BmpDraft draft = tztest::MonoDraft(16, 8);
    draft.bits = bits;
    draft.palette.resize(std::size_t(colours), qRgb(128, 128, 128));
    draft.clrUsed = std::uint32_t(colours);
    return draft;
  };
  tztest::BmpDraft oversized = tztest::MonoDraft(32, 4);
  // A 32 x 4 mono bitmap needs only 16 bytes of pixels. BuildBmp takes the larger of that and
  // imageSize, so the file really carries 65001 bytes and is not refused for being cut short.
  oversized.imageSize = 65001;
  tztest::BmpDraft compressed = withColours(4, 2);
  // The draft has two colours, within the limit of 2 used for this case, so the colour count
  // cannot be what refuses it.
  compressed.compression = BI_RLE4;
  compressed.imageSize = 4;
  // A maxColours of -1 lifts the limits on colours and on pixel bytes, but not the one on width.
  // The error size is the excess over 448 pixels: 449 gives 1 and 460 gives 12.
  const struct {
    const char* what;
    tztest::BmpDraft draft;
    int maxColours;
    int result;
    QSize errorSize;
  } cases[] = {
    {"448 wide", tztest::MonoDraft(448, 2), 2, 0, {0, 0}},
    {"449 wide", tztest::MonoDraft(449, 2), 2, -4, {1, 0}},
    {"460 wide, no limits", tztest::MonoDraft(460, 2), -1, -4, {12, 0}},
    {"16 colours", withColours(4, 16), 2, -2, {0, 0}},
    {"16 colours, no limits", withColours(4, 16), -1, 0, {0, 0}},
    {"65001 bytes of pixels", oversized, 2, -5, {0, 0}},
    {"65001 bytes of pixels, no limits", oversized, -1, 0, {0, 0}},
    {"compressed", compressed, 2, -3, {0, 0}},
  };
  int file = 0;
  for (const auto& c : cases) {
    // Emptying the control makes slot 0 the first free one, so an accepted bitmap returns 0 in
    // each case and the count can be checked against 1.
    m_picture.RemoveAll();
    m_picture.SetMaxColours(c.maxColours);
    const std::string path = Write("case" + std::to_string(file++) + ".bmp", c.draft);
    EXPECT_EQ(m_picture.Insert(path), c.result) << c.what;
    EXPECT_EQ(m_picture.GetErrorSize(), c.errorSize) << c.what;
    EXPECT_EQ(m_picture.GetLogoCount(), c.result == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(m_picture.GetAt(0) != nullptr, c.result == 0) << c.what;
  }
  // A later refusal for another reason clears the error size.
  m_picture.SetMaxColours(2);
  m_picture.RemoveAll();
  ASSERT_EQ(m_picture.Insert(Write("wide.bmp", tztest::MonoDraft(450, 2))), -4);
  EXPECT_EQ(m_picture.GetErrorSize(), QSize(2, 0));
  // This bitmap is 16 pixels wide and fails on its colours alone, so an error size of (2, 0) here
  // could only be left over from the refusal before it.
  ASSERT_EQ(m_picture.Insert(Write("grey.bmp", withColours(8, 200))), -2);
  EXPECT_EQ(m_picture.GetErrorSize(), QSize(0, 0));
}

TEST_F(DIBPicture, NamesAndRoomAreCheckedBeforeTheFileIsRead)
{
  const std::string name31 = std::string(27, 'n') + ".bmp";
  const std::string name30 = std::string(26, 'n') + ".bmp";
  // The file does not exist, so -7 rather than -1 shows that the length was checked first. The
  // extension counts: 27 + 4 characters make 31, one over the limit.
  EXPECT_EQ(m_picture.Insert(Missing(name31)), -7);
  EXPECT_EQ(m_picture.Insert(Missing(name30)), -1) << "a name of 30 characters is read, and is missing";
  EXPECT_EQ(m_picture.Insert(Mono(name30)), 0);
  EXPECT_EQ(m_picture.Insert("C:\\Logos\\" + name31), -7) << "a Windows folder is not part of the name";

  m_picture.RemoveAll();
  FillOrdinary();
  EXPECT_EQ(m_picture.Insert(Missing("absent.bmp")), -6) << "full: the file is never opened";
  EXPECT_EQ(m_picture.GetLogoCount(), 4);
}

TEST_F(DIBPicture, InsertTakesTheFirstFreeOrdinarySlot)
{
  const std::vector<CLogoObject*> logos = FillOrdinary();
  EXPECT_EQ(m_picture.GetLogoCount(), 4);
  EXPECT_EQ(m_picture.GetSpecialCount(), 0);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(logos[std::size_t(n)]->GetReferenceVal(), n);
    EXPECT_EQ(logos[std::size_t(n)]->GetOldRefVal(), -1);
    EXPECT_EQ(logos[std::size_t(n)]->GetFileName(), "logo" + std::to_string(n) + ".bmp");
    EXPECT_EQ(logos[std::size_t(n)]->GetBmpSize(), QSize(40, 20));
    EXPECT_FALSE(logos[std::size_t(n)]->GetScaleBmp().empty());
  }
  // Slot 2 is freed before slot 0, yet the next Insert takes 0. The lowest free number wins, not
  // the slot freed last.
  m_picture.RemoveAt(2);
  m_picture.RemoveAt(0);
  EXPECT_EQ(m_picture.GetLogoCount(), 2);
  EXPECT_EQ(m_picture.Insert(Mono("again.bmp")), 0);
  EXPECT_EQ(m_picture.Insert(Mono("more.bmp")), 2);
  EXPECT_EQ(m_picture.GetAt(2)->GetFileName(), "more.bmp");
  // Reserved slots are never chosen by Insert.
  EXPECT_EQ(m_picture.Insert(Mono("none.bmp")), -6);
  EXPECT_EQ(m_picture.GetAt(4), nullptr);
}

TEST_F(DIBPicture, LogosFromADataFileGoToTheirSlotWithTheirUsage)
{
  const auto image = tztest::BuildBmp(tztest::MonoDraft(30, 10));
  // The old reference value is the slot number when the usage is exactly one panel flag, and -1
  // otherwise. Rows with a negative result leave oldRef unchecked. Slot 6 is answered with -1 and
  // slot -1 with -6, while -2 throws at the end of the test.
  const struct {
    int slot;
    DWORD usage;
    int result;
    int oldRef;
  } cases[] = {
    {1, LOGO_RECEIPT_HEADER, 1, -1},
    {m_picture.GetNutriIndex(0), LOGO_LARGE_NUTRITION, 4, 4},
    {m_picture.GetNutriIndex(1), LOGO_SAFE_HANDLING, 5, 5},
    {3, LOGO_SMALL_NUTRITION | LOGO_RECEIPT_HEADER, 3, -1}, // not exactly one panel
    {6, LOGO_RECEIPT_FOOTER, -1, 0},                        // beyond the slots
    {-1, LOGO_RECEIPT_FOOTER, -6, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_picture.InsertAt(c.slot, image.data(), image.size(), "C:\\Logos\\x.bmp", c.usage), c.result)
      << "slot " << c.slot;
    if (c.result >= 0) {
      const CLogoObject* logo = m_picture.GetAt(c.slot);
      ASSERT_NE(logo, nullptr);
      EXPECT_EQ(logo->GetUsage(), c.usage);
      EXPECT_EQ(logo->GetReferenceVal(), c.slot);
      EXPECT_EQ(logo->GetOldRefVal(), c.oldRef) << "slot " << c.slot;
      EXPECT_EQ(logo->GetFileName(), "x.bmp");
    }
  }
  // The slot decides which count a logo goes into, not its usage: slots 1 and 3 are ordinary
  // although 3 carries a nutrition flag, and 4 and 5 are reserved.
  EXPECT_EQ(m_picture.GetLogoCount(), 2);
  EXPECT_EQ(m_picture.GetSpecialCount(), 2);

  // A damaged image is refused, and the slot keeps what it had.
  const std::vector<BYTE> damaged(image.begin(), image.begin() + 30);
  EXPECT_EQ(m_picture.InsertAt(1, damaged.data(), damaged.size(), "bad.bmp", 1), -1);
  EXPECT_EQ(m_picture.InsertAt(2, nullptr, 0, "none.bmp", 1), -1);
  EXPECT_EQ(m_picture.GetAt(1)->GetFileName(), "x.bmp");
  EXPECT_THROW(m_picture.InsertAt(-2, image.data(), image.size(), "x.bmp", 1), std::invalid_argument);
}

TEST_F(DIBPicture, ReplacingALogoInItsSlotCountsItOnce)
{
  FillOrdinary();
  m_picture.Select(1);
  // The overload that takes a path returns 0 on success whatever the slot, where the one that
  // takes bytes returns the slot number. Callers cannot treat the two results alike.
  EXPECT_EQ(m_picture.InsertAt(1, Mono("other.bmp")), 0);
  EXPECT_EQ(m_picture.GetLogoCount(), 4);
  EXPECT_EQ(m_picture.GetAt(1)->GetFileName(), "other.bmp");
  EXPECT_EQ(m_picture.GetSelected(), nullptr) << "the logo shown was released";
  EXPECT_EQ(m_picture.InsertAt(5, Mono("panel.bmp")), 0);
  EXPECT_EQ(m_picture.GetLogoCount(), 4);
  EXPECT_EQ(m_picture.GetSpecialCount(), 1);
  // A path for slot 6 throws, while the overload taking bytes answers the same slot with -1.
  EXPECT_THROW(m_picture.InsertAt(6, Mono("beyond.bmp")), std::invalid_argument);
}

TEST_F(DIBPicture, ChangeIndexMovesLogosAndKeepsTheCounts)
{
  // The result is the slot where the logo ends up, which need not be the one asked for. In the
  // move from 2 to 0, slots 0 and 1 are taken and 2 is held by the logo itself, so it lands in 3.
  // With duplicates allowed, the two logos swap and no free slot is needed.
  const struct {
    const char* what;
    int from;
    int to;
    bool duplicates;
    int result;
    std::vector<int> filenames; // file number in each slot afterwards, -1 empty
    int logos;
    int specials;
  } cases[] = {
    {"to a free ordinary slot", 0, 3, false, 3, {-1, 1, 2, 0, -1, -1}, 3, 0},
    {"to a reserved slot", 1, 4, false, 4, {0, -1, 2, -1, 1, -1}, 2, 1},
    {"to a taken number: the first free ordinary slot", 2, 0, false, 3, {0, 1, -1, 2, -1, -1}, 3, 0},
    {"to a taken number, duplicates allowed: they trade places", 0, 2, true, 2, {2, 1, 0, -1, -1, -1}, 3, 0},
    {"to its own number", 1, 1, false, 1, {0, 1, 2, -1, -1, -1}, 3, 0},
    {"to its own number, duplicates allowed", 1, 1, true, 1, {0, 1, 2, -1, -1, -1}, 3, 0},
    {"from an empty slot", 3, 0, false, -1, {0, 1, 2, -1, -1, -1}, 3, 0},
    {"no slot", -1, 0, false, -1, {0, 1, 2, -1, -1, -1}, 3, 0},
    {"no number", 0, -1, true, -1, {0, 1, 2, -1, -1, -1}, 3, 0},
  };
  for (const auto& c : cases) {
    m_picture.RemoveAll();
    // The addresses are kept so that the checks below can tell a moved logo from a new one with
    // the same contents.
    std::vector<CLogoObject*> logos;
    for (int n = 0; n < 3; ++n) {
      ASSERT_EQ(m_picture.Insert(Mono("f" + std::to_string(n) + ".bmp")), n);
      logos.push_back(m_picture.GetAt(n));
    }
    // For the case that starts from empty slot 3 this selects nothing, and the later check then
    // expects the selection to stay null.
    m_picture.Select(c.from >= 0 ? c.from : 0);
    CLogoObject* selected = m_picture.GetSelected();

    EXPECT_EQ(m_picture.ChangeIndex(c.from, c.to, c.duplicates), c.result) << c.what;
    for (int slot = 0; slot < 6; ++slot) {
      const CLogoObject* logo = m_picture.GetAt(slot);
      const int expected = c.filenames[std::size_t(slot)];
      if (expected < 0) {
        EXPECT_EQ(logo, nullptr) << c.what << ": slot " << slot;
        continue;
      }
      ASSERT_NE(logo, nullptr) << c.what << ": slot " << slot;
      EXPECT_EQ(logo, logos[std::size_t(expected)]) << c.what << ": the same logo, never a copy";
      EXPECT_EQ(logo->GetReferenceVal(), slot) << c.what;
    }
    EXPECT_EQ(m_picture.GetLogoCount(), c.logos) << c.what;
    EXPECT_EQ(m_picture.GetSpecialCount(), c.specials) << c.what;
    EXPECT_EQ(m_picture.GetSelected(), selected) << c.what << ": the selection follows its logo";
    // A move to the logo's own number counts as a change too: it is marked modified, and its old
    // reference is the slot it never left.
    if (c.result >= 0) {
      const CLogoObject* moved = m_picture.GetAt(c.result);
      EXPECT_EQ(moved->IsModified(), 1) << c.what;
      EXPECT_EQ(moved->GetOldRefVal(), c.from) << c.what;
    }
  }
}

TEST_F(DIBPicture, ChangeIndexWithoutAFreeOrdinarySlotLeavesTheLogoWhereItWas)
{
  const std::vector<CLogoObject*> logos = FillOrdinary();
  // Reserved slots 4 and 5 are free here but are not used as a fallback. They are filled only when
  // asked for by number, as in the move to 5 below.
  EXPECT_EQ(m_picture.ChangeIndex(3, 1, false), -1);
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(m_picture.GetAt(n), logos[std::size_t(n)]);
    EXPECT_EQ(m_picture.GetAt(n)->IsModified(), 0);
  }
  // Into a reserved slot and back: the counts follow the slot.
  EXPECT_EQ(m_picture.ChangeIndex(3, m_picture.GetNutriIndex(1), false), 5);
  EXPECT_EQ(m_picture.GetLogoCount(), 3);
  EXPECT_EQ(m_picture.GetSpecialCount(), 1);
  EXPECT_EQ(m_picture.ChangeIndex(5, 2, false), 3) << "2 is taken; 3 is free again";
  EXPECT_EQ(m_picture.GetLogoCount(), 4);
  EXPECT_EQ(m_picture.GetSpecialCount(), 0);

  // A number past the last slot throws, whether it is the source or the target, while -1 in either
  // place is answered with -1.
  EXPECT_THROW(m_picture.ChangeIndex(6, 0, false), std::invalid_argument);
  EXPECT_THROW(m_picture.ChangeIndex(0, 7, true), std::invalid_argument);
  EXPECT_EQ(m_picture.GetAt(0), logos[0]);
}

TEST_F(DIBPicture, RemovingAndCompacting)
{
  FillOrdinary();
  ASSERT_EQ(m_picture.ChangeIndex(3, 5, false), 5);
  m_picture.Select(0);
  m_picture.RemoveAt(3);
  EXPECT_EQ(m_picture.GetLogoCount(), 3);
  EXPECT_NE(m_picture.GetSelected(), nullptr) << "an empty slot changes nothing";

  // The compacted list holds the occupied slots in slot order with the gaps left out, so element 3
  // is the logo of slot 5.
  m_picture.CompactLogos();
  ASSERT_EQ(m_picture.GetCompactedSize(), 4);
  const std::vector<int> order{0, 1, 2, 5};
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(m_picture.GetCompactedElement(n), m_picture.GetAt(order[std::size_t(n)]));
  EXPECT_THROW(m_picture.GetCompactedElement(4), std::invalid_argument);
  EXPECT_EQ(m_picture.IsDuplicateRef(5), 1);
  EXPECT_EQ(m_picture.IsDuplicateRef(3), 0);

  // The selected logo is in slot 0, but removing the one in slot 1 still clears the selection.
  // Removing from an empty slot, as above, leaves it alone.
  m_picture.RemoveAt(1);
  EXPECT_EQ(m_picture.GetLogoCount(), 2);
  EXPECT_EQ(m_picture.GetSelected(), nullptr);
  EXPECT_EQ(m_picture.GetCompactedSize(), 0) << "a stale list would hold the released logo";
  m_picture.RemoveAt(5);
  EXPECT_EQ(m_picture.GetSpecialCount(), 0);
  EXPECT_THROW(m_picture.RemoveAt(6), std::invalid_argument);
  EXPECT_THROW(m_picture.RemoveAt(-1), std::invalid_argument);

  m_picture.RemoveAll();
  EXPECT_EQ(m_picture.GetLogoCount(), 0);
  for (int n = 0; n < 6; ++n)
    EXPECT_EQ(m_picture.GetAt(n), nullptr);
}

TEST_F(DIBPicture, SlotLayoutFollowsSetMaxLogos)
{
  EXPECT_EQ(m_picture.GetMaxLogos(), 4);
  EXPECT_EQ(m_picture.GetMaxElements(), 6);
  FillOrdinary();
  m_picture.Select(0);
  // Eight ordinary and three reserved slots make 11, numbered 0 to 10, and the reserved ones now
  // start at 8. Pointers from the earlier FillOrdinary are dead after this call.
  m_picture.SetMaxLogos(8, 3);
  EXPECT_EQ(m_picture.GetMaxElements(), 11);
  EXPECT_EQ(m_picture.GetArraySize(), 11);
  EXPECT_EQ(m_picture.GetUpperBound(), 10);
  EXPECT_EQ(m_picture.GetNutriIndex(0), 8);
  EXPECT_EQ(m_picture.GetLogoCount(), 0) << "the logos held before are released";
  EXPECT_EQ(m_picture.GetSelected(), nullptr);
  EXPECT_EQ(m_picture.GetAt(0), nullptr);
  EXPECT_EQ(m_picture.GetAt(11), nullptr);
  EXPECT_EQ(m_picture.GetAt(-1), nullptr);
  EXPECT_EQ(FillOrdinary().size(), 8u);
}

TEST_F(DIBPicture, ShowsTheSelectedLogoCentred)
{
  // Narrower and taller than the box: the thumbnail keeps its width.
  const std::string tall = Mono("tall.bmp", 50, 300);
  // Wider and lower: it keeps its height.
  const std::string wide = Mono("wide.bmp", 300, 40);
  ASSERT_EQ(m_picture.Insert(tall), 0);
  ASSERT_EQ(m_picture.Insert(wide), 1);
  const QRgb background = QApplication::palette().color(QPalette::Button).rgb();
  const QRgb black = qRgb(0, 0, 0);

  // Kept as the reference for the end of the test, where clearing the selection must bring back
  // the same image pixel for pixel.
  const QImage empty = Shown();
  EXPECT_EQ(empty.pixel(kClient.width() / 2, kClient.height() / 2), background) << "nothing selected";

  // In the 200 x 120 box the tall logo keeps its 50 columns, with (200 - 50) / 2 = 75 to its left.
  // The wide one keeps its 40 rows, with (120 - 40) / 2 = 40 above it.
  const struct {
    int slot;
    QRect logo;
  } cases[] = {
    {0, QRect(75, 0, 50, 120)},
    {1, QRect(0, 40, 200, 40)},
  };
  for (const auto& c : cases) {
    m_picture.Select(c.slot);
    const QImage image = Shown();
    for (const QPoint at : {c.logo.center(), c.logo.topLeft(), c.logo.bottomRight()})
      EXPECT_EQ(image.pixel(at), black) << "slot " << c.slot << " at " << at.x() << "," << at.y();
    for (const QPoint at : {c.logo.topLeft() - QPoint(1, 1), c.logo.bottomRight() + QPoint(1, 1)}) {
      if (image.rect().contains(at)) {
        EXPECT_EQ(image.pixel(at), background) << "slot " << c.slot << " at " << at.x() << "," << at.y();
      }
    }
  }
  m_picture.Select(-1);
  EXPECT_EQ(Shown(), empty);
  m_picture.Select(3);
  EXPECT_EQ(m_picture.GetSelected(), nullptr) << "an empty slot shows nothing";
  EXPECT_THROW(m_picture.Select(6), std::invalid_argument);
}

TEST_F(DIBPicture, FormattedSizeOnlyWhileALogoIsSelected)
{
  ASSERT_EQ(m_picture.Insert(Mono("size.bmp", 80, 40)), 0);
  // The text starts out filled to show that the call empties it when nothing is selected, even
  // though slot 0 holds a logo.
  std::string text = "old";
  m_picture.GetFormattedBmpDims(0, text);
  EXPECT_EQ(text, "");
  m_picture.Select(0);
  m_picture.GetFormattedBmpDims(0, text);
  EXPECT_EQ(text, m_picture.GetAt(0)->GetFormattedSize());
  // Eight pixels make a millimetre: 80 x 40 pixels come out as 10.0 by 5.0.
  EXPECT_EQ(text, "10.0 mm x 5.0 mm");
  m_picture.GetFormattedBmpDims(1, text);
  EXPECT_EQ(text, "");
  EXPECT_THROW(m_picture.GetFormattedBmpDims(6, text), std::invalid_argument);
}

TEST_F(DIBPicture, ErrorTextsOfTheResultCodes)
{
  // Codes without a text of their own share the general one, and that includes 0, which Insert
  // returns for a logo placed in slot 0. Callers should ask for a text only after a negative
  // result.
  const struct {
    int code;
    const char* text;
  } cases[] = {
    {-2, "The bitmap is not monochrome."},
    {-3, "The bitmap is compressed."},
    {-4, "The bitmap is too wide."},
    {-5, "The bitmap is too big."},
    {-6, "There is no room for another logo."},
    {-7, "The file name is longer than 30 characters."},
    {-1, "An unexpected error occurred."},
    {-99, "An unexpected error occurred."},
    {0, "An unexpected error occurred."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CDIBPicture::GetErrorString(c.code), c.text) << c.code;
}

TEST_F(DIBPicture, ScreenshotShowsTheLogo)
{
  // Wider than the box and lower: shown at its height, centred.
  QImage picture(300, 80, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    // The inner block ends the painter before the picture is read back into a draft.
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    // An outline one pixel wide reaches one past the rectangle's width, so it runs from column 2
    // to 297 and from row 2 to 77, leaving two white pixels on each side.
    painter.drawRect(picture.rect().adjusted(2, 2, -3, -3));
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("TZ418"));
  }
  m_picture.resize(260, 140);
  ASSERT_EQ(m_picture.Insert(Write("shop.bmp", DraftFromImage(picture))), 0);
  m_picture.Select(0);
  // Called only to show the control and let its events run. The returned image is dropped.
  Shown();
  // The picture goes beside the test program and not into m_dir, which is deleted with the
  // fixture, so it can be looked at after the run.
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/logo-slot-picture.png");
  ASSERT_TRUE(m_picture.grab().save(path));
  EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
