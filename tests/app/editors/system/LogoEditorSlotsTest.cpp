// The logo page's numbering in the started program: bitmaps added into the
// free ordinary numbers, the five usage slots with their moves to the
// reserved numbers and back, reference changes and duplicates, the default
// logos on the reserved numbers, sorting, and the bytes of the logo bucket.
#include "tests/app/editors/system/LogoTestSupport.h"

#include "app/designers/label/LabelPrintEngine.h"
#include "app/pages/PageSpinCtrl.h"
#include "platform/settings/Profile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

using logotest::LogoPageTest;

class LogoEditorSlotsTest : public LogoPageTest {
protected:
  // count bitmaps added through the page, as Add To List adds them.
  void AddLogos(int count)
  {
    m_page->AddBitmapFiles(Bitmaps("logo", count));
    ASSERT_EQ(List().GetItemCount(), count);
  }
  void Press(CLogoEditor::Slot slot) { m_page->OnSlotButton(slot); }
};

TEST_F(LogoEditorSlotsTest, DefaultsLandOnTheReservedNumbersAfterEveryOrdinaryLogo)
{
  UseLimits(10, 2, 1);
  m_page->OnLoadDefaults();
  const struct {
    int number;
    const char* name;
    DWORD usage;
    CLogoEditor::Slot slot;
  } defaults[] = {
    {10, "nutri1.bmp", LOGO_LARGE_NUTRITION, CLogoEditor::kLargePanel},
    {11, "nutri2.bmp", LOGO_SMALL_NUTRITION, CLogoEditor::kSmallPanel},
    {12, "safehand.bmp", LOGO_SAFE_HANDLING, CLogoEditor::kSafeHandling},
  };
  for (const auto& d : defaults) {
    SCOPED_TRACE(d.name);
    const CLogoObject* logo = Picture().GetAt(d.number);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetFileName(), d.name);
    EXPECT_EQ(logo->GetUsage(), d.usage);
    EXPECT_EQ(m_page->SlotName(d.slot), d.name);
    EXPECT_EQ(RowRef(m_page->RowOf(d.number)), "---");
  }
  EXPECT_FALSE(LogosChanged()) << "the defaults are not a change";
  EXPECT_EQ(Picture().GetLogoCount(), 0);

  m_page->AddBitmapFiles(Bitmaps("ordinary", 2));
  ASSERT_EQ(List().GetItemCount(), 5);
  const char* refs[] = {"0", "1", "---", "---", "---"};
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(RowRef(row), refs[row]) << row;
  EXPECT_EQ(m_page->Text(CLogoEditor::IDC_AVAILABLE_TEXT)->text().toStdString(), "Logos available = 8");
  EXPECT_EQ(m_page->Text(CLogoEditor::IDC_USED_TEXT)->text().toStdString(), "Logos used = 2");
}

// The defaults are the print engine's own logos, dot for dot, for the print
// head the profile names.
TEST_F(LogoEditorSlotsTest, DefaultsAreThePrintEnginesLogosDotForDot)
{
  using QSPrinterWrapper::PrintWrapper;
  struct RestoreHead {
    ~RestoreHead() { WriteProfileInt("Label Settings", "Printer Type", 1); }
  } restore;
  UseLimits(10, 2, 1);
  for (const int head : {0, 1}) {
    WriteProfileInt("Label Settings", "Printer Type", head);
    m_page->OnLoadDefaults();
    for (int n = 0; n < 3; ++n) {
      const int number = QSPrinterWrapper::kFirstDefaultLogo + n;
      SCOPED_TRACE("head " + std::to_string(head) + ", logo " + std::to_string(number));
      const QSPrinterWrapper::bmp_template* expected =
        PrintWrapper::GetLogoDefault(number, head != 0 ? QSPrinterWrapper::HEAD_TYPE_1 : QSPrinterWrapper::HEAD_TYPE_0);
      ASSERT_NE(expected, nullptr);
      const CLogoObject* logo = Picture().GetAt(10 + n);
      ASSERT_NE(logo, nullptr);
      ASSERT_NE(logo->GetDib(), nullptr);
      ASSERT_TRUE(logo->GetDib()->CreateDeviceBitmap());
      const QImage& image = logo->GetDib()->GetDeviceBitmap();
      ASSERT_EQ(image.size(), QSize(expected->width, expected->height));
      const int rowBytes = (expected->width + 7) / 8;
      int printed = 0;
      int wrong = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const bool dot = expected->bits[static_cast<std::size_t>(y * rowBytes + x / 8)] & (0x80 >> (x % 8));
          printed += dot ? 1 : 0;
          wrong += dot != (qGray(image.pixel(x, y)) < 128) ? 1 : 0;
        }
      EXPECT_GT(printed, 0);
      EXPECT_EQ(wrong, 0) << "dots that differ";
    }
  }
}

TEST_F(LogoEditorSlotsTest, WithoutPanelsOrSafeHandlingTheDefaultsAddNothing)
{
  UseLimits(10, 0, 0);
  m_page->OnLoadDefaults();
  EXPECT_EQ(List().GetItemCount(), 0);
  for (const int button : {1500, 1501, 1502})
    EXPECT_FALSE(m_page->Button(button)->isEnabled()) << button;
  EXPECT_TRUE(m_page->Button(1498)->isEnabled());
}

TEST_F(LogoEditorSlotsTest, ALogoInHeaderAndFooterKeepsTheFooterWhenTheHeaderIsReleased)
{
  UseLimits(10, 2, 1);
  AddLogos(1);
  SelectNumber(0);
  Press(CLogoEditor::kHeader);
  Press(CLogoEditor::kFooter);
  EXPECT_EQ(Picture().GetAt(0)->GetUsage(), DWORD{LOGO_RECEIPT_HEADER | LOGO_RECEIPT_FOOTER});
  EXPECT_EQ(m_page->Button(1498)->text(), QStringLiteral("-"));
  Press(CLogoEditor::kHeader);
  EXPECT_EQ(Picture().GetAt(0)->GetUsage(), DWORD{LOGO_RECEIPT_FOOTER});
  EXPECT_TRUE(m_page->SlotName(CLogoEditor::kHeader).empty());
  EXPECT_EQ(m_page->Button(1498)->text(), QStringLiteral("+"));
  EXPECT_EQ(m_page->SlotReference(CLogoEditor::kFooter), "0");
  EXPECT_TRUE(LogosChanged());
}

// A header logo put on the small panel moves to max + 1; released it goes
// back to its number, or the first free one, or stays when none is free.
TEST_F(LogoEditorSlotsTest, APanelLogoMovesToItsReservedNumberAndBack)
{
  enum class Meanwhile { Nothing, OwnNumberTaken, AllTaken };
  const struct {
    Meanwhile meanwhile;
    int backAt; // -1: stays with "bmpNoRoom"
  } cases[] = {{Meanwhile::Nothing, 0}, {Meanwhile::OwnNumberTaken, 1}, {Meanwhile::AllTaken, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.meanwhile));
    UseLimits(3, 2, 1);
    m_page->AddBitmapFiles(Bitmaps("panel", 3));
    // Numbers 1 and 2 free again, the logo on 0 in the header.
    for (const int number : {1, 2}) {
      SelectNumber(number);
      m_prompt.Answer(TZ_IDYES);
      m_page->OnRemoveFromList();
    }
    SelectNumber(0);
    Press(CLogoEditor::kHeader);
    Press(CLogoEditor::kSmallPanel);
    const CLogoObject* logo = Picture().GetAt(4);
    ASSERT_NE(logo, nullptr) << "on max + 1";
    EXPECT_EQ(logo->GetUsage(), DWORD{LOGO_SMALL_NUTRITION});
    EXPECT_TRUE(m_page->SlotName(CLogoEditor::kHeader).empty()) << "it left the header";
    EXPECT_EQ(RowRef(m_page->RowOf(4)), "---");
    EXPECT_EQ(m_page->SlotReference(CLogoEditor::kSmallPanel), "4");

    if (c.meanwhile != Meanwhile::Nothing)
      m_page->AddBitmapFiles(Bitmaps("meanwhile", c.meanwhile == Meanwhile::AllTaken ? 3 : 1));
    const std::size_t said = Messages().size();
    Press(CLogoEditor::kSmallPanel);
    if (c.backAt < 0) {
      ASSERT_EQ(Messages().size(), said + 1);
      EXPECT_EQ(Messages().back(), "There is no room for another logo.");
      EXPECT_NE(Picture().GetAt(4), nullptr) << "slot and logo unchanged";
      EXPECT_FALSE(m_page->SlotName(CLogoEditor::kSmallPanel).empty());
    } else {
      ASSERT_NE(Picture().GetAt(c.backAt), nullptr);
      EXPECT_EQ(Picture().GetAt(c.backAt)->GetUsage(), 0u);
      EXPECT_EQ(Picture().GetAt(4), nullptr);
      EXPECT_EQ(RowRef(m_page->RowOf(c.backAt)), std::to_string(c.backAt));
      EXPECT_TRUE(m_page->SlotName(CLogoEditor::kSmallPanel).empty());
    }
  }
}

TEST_F(LogoEditorSlotsTest, TakingAnExclusiveSlotReleasesTheOthersOfThatLogo)
{
  UseLimits(10, 2, 1);
  AddLogos(1);
  SelectNumber(0);
  Press(CLogoEditor::kHeader);
  Press(CLogoEditor::kFooter);
  Press(CLogoEditor::kLargePanel);
  ASSERT_NE(Picture().GetAt(10), nullptr);
  Press(CLogoEditor::kSafeHandling);
  const CLogoObject* logo = Picture().GetAt(12);
  ASSERT_NE(logo, nullptr) << "from the large panel to safe handling";
  EXPECT_EQ(logo->GetUsage(), DWORD{LOGO_SAFE_HANDLING});
  for (const auto slot : {CLogoEditor::kHeader, CLogoEditor::kFooter, CLogoEditor::kLargePanel})
    EXPECT_TRUE(m_page->SlotName(slot).empty()) << slot;
  EXPECT_EQ(List().GetItemCount(), 1);
}

TEST_F(LogoEditorSlotsTest, ApplyMovesTheLogoAndRefusesANumberInUseEvenItsOwn)
{
  UseLimits(10, 2, 1);
  AddLogos(2);
  SelectNumber(1);
  Press(CLogoEditor::kFooter);
  for (const int taken : {1, 0}) {
    SelectNumber(1);
    m_page->ReferenceEdit()->SetLLValue(taken, FALSE);
    const std::size_t said = Messages().size();
    m_page->OnApplyReference();
    ASSERT_EQ(Messages().size(), said + 1) << taken;
    EXPECT_EQ(Messages().back(), "This reference number is already used by another logo.");
    EXPECT_NE(Picture().GetAt(1), nullptr);
  }
  m_system->SetPageModified(CSystemDoc::kLogoPage, false);
  m_page->ReferenceEdit()->SetLLValue(7, FALSE);
  m_page->OnApplyReference();
  EXPECT_EQ(Picture().GetAt(1), nullptr);
  ASSERT_NE(Picture().GetAt(7), nullptr);
  EXPECT_EQ(RowRef(m_page->RowOf(7)), "7");
  EXPECT_EQ(m_page->SlotReference(CLogoEditor::kFooter), "7") << "the slot follows the number";
  EXPECT_TRUE(LogosChanged());
}

TEST_F(LogoEditorSlotsTest, AddingMoreFilesThanRoomStopsAtTheFirstNoRoom)
{
  UseLimits(3, 2, 1);
  const std::vector<std::string> files = Bitmaps("many", 5);
  std::vector<std::string> mixed = files;
  // Not a bitmap: passed over without a word.
  mixed.insert(mixed.begin() + 1, File("notes.txt"));
  m_page->AddBitmapFiles(mixed);
  EXPECT_EQ(List().GetItemCount(), 3);
  ASSERT_EQ(Messages().size(), 1u) << "the fifth file is not tried";
  EXPECT_NE(Messages().front().find(files[3]), std::string::npos) << Messages().front();
  EXPECT_NE(Messages().front().find("There is no room for another logo."), std::string::npos);
  EXPECT_TRUE(LogosChanged());
}

TEST_F(LogoEditorSlotsTest, SortingByFileNameTwiceReversesAndAThirdTimeRestores)
{
  UseLimits(10, 2, 1);
  m_page->AddBitmapFiles({Bitmaps("b", 1)[0], Bitmaps("c", 1)[0], Bitmaps("a", 1)[0]});
  const struct {
    int column;
    int mode;
    const char* first;
  } clicks[] = {{0, 1, "a0.bmp"}, {0, -1, "c0.bmp"}, {0, 1, "a0.bmp"}, {1, 2, "b0.bmp"}, {1, -2, "a0.bmp"}};
  for (const auto& click : clicks) {
    m_page->OnColumnClick(click.column);
    EXPECT_EQ(m_page->SortMode(), click.mode);
    EXPECT_EQ(RowName(0), click.first) << click.mode;
  }
}

TEST_F(LogoEditorSlotsTest, SearchSelectsTheFirstFileNameThatBeginsWithTheText)
{
  UseLimits(10, 2, 1);
  m_page->AddBitmapFiles({Bitmaps("apple", 1)[0], Bitmaps("Banana", 1)[0]});
  m_page->OnSearch(QStringLiteral("ban"));
  const std::vector<int> rows = List().GetSelItems();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(RowName(rows.front()), "Banana0.bmp");
}

// Each logo becomes an entry of the bucket in list order: its .bmp image,
// its name, its number's low byte (0 for panels and safe handling), its usage.
TEST_F(LogoEditorSlotsTest, TheBucketCarriesImageNameReferenceAndUsageBytes)
{
  UseLimits(10, 2, 1);
  m_page->OnLoadDefaults();
  const std::vector<std::string> files = Bitmaps("bucket", 2);
  m_page->AddBitmapFiles(files);
  SelectNumber(1);
  Press(CLogoEditor::kHeader);
  Press(CLogoEditor::kFooter);

  const std::vector<CLogoBmp> bucket = m_page->BuildBucket();
  ASSERT_EQ(bucket.size(), 5u);
  const struct {
    const char* name;
    BYTE reference;
    BYTE usage;
  } expected[] = {
    {"bucket0.bmp", 0, 0}, {"bucket1.bmp", 1, 3}, {"nutri1.bmp", 0, 4}, {"nutri2.bmp", 0, 8}, {"safehand.bmp", 0, 16}};
  for (std::size_t n = 0; n < bucket.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(bucket[n].Description, expected[n].name);
    EXPECT_EQ(bucket[n].Reference, expected[n].reference);
    EXPECT_EQ(bucket[n].Usage, expected[n].usage);
    EXPECT_EQ(bucket[n].GetPosition(), 0u) << "rewound";
  }
  for (std::size_t n = 0; n < 2; ++n) {
    const std::vector<BYTE> file = logotest::ReadBytes(files[n]);
    const auto image = bucket[n].Contents();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin(), file.end())) << "the .bmp image of " << n;
  }
  for (int number : {0, 1, 10, 11, 12})
    EXPECT_EQ(Picture().GetAt(number)->IsModified(), 0) << number;
}

TEST_F(LogoEditorSlotsTest, TheSpinStepsOneRowAtATimeAndStopsAtTheLast)
{
  UseLimits(10, 2, 1);
  AddLogos(2);
  m_page->SelectOnly(-1);
  const struct {
    int delta;
    int row;
  } steps[] = {{-1, 0}, {-1, 1}, {-1, 1}, {1, 0}, {1, 0}};
  for (const auto& step : steps) {
    Q_EMIT m_view->GetSpin()->DeltaPos(step.delta);
    const std::vector<int> rows = List().GetSelItems();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front(), step.row) << step.delta;
    EXPECT_EQ(Picture().GetSelected(), Picture().GetAt(RowNumber(step.row)));
  }
}

TEST_F(LogoEditorSlotsTest, RemoveWithNothingSelectedSaysSoAndANoKeepsTheLogos)
{
  UseLimits(10, 2, 1);
  AddLogos(2);
  m_page->SelectOnly(-1);
  m_page->OnRemoveFromList();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), "No items are selected.");
  SelectNumber(0);
  m_prompt.Answer(TZ_IDNO);
  m_page->OnRemoveFromList();
  EXPECT_EQ(List().GetItemCount(), 2);
}

TEST_F(LogoEditorSlotsTest, ResetEmptiesTheLogosSlotsAndFile)
{
  UseLimits(10, 2, 1);
  AddLogos(1);
  SelectNumber(0);
  Press(CLogoEditor::kHeader);
  m_page->SetSource(File("old.lgo"), 'L');
  ASSERT_TRUE(LogosChanged());
  SendAppMessage(m_page, WM_RESET_EDITOR, 0, 0);
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_EQ(Picture().GetLogoCount(), 0);
  EXPECT_TRUE(m_page->SlotName(CLogoEditor::kHeader).empty());
  EXPECT_TRUE(m_page->GetFilePath().empty());
  EXPECT_FALSE(LogosChanged());
  EXPECT_EQ(Picture().GetMaxLogos(), m_system->GetEditLimits().maxLogos) << "the editor's own limits";
}

} // namespace
