// The barcodes page from its window, over real PLU files opened through the
// main frame's road: usage, format and number edited and saved, the enable
// rule by usage and limits, the default format behind format 0, and no
// changed mark without an edit.
#include "app/editors/product/PLUBarcodes.h"
#include "controls/barcode/BarEditCtrl.h"
#include "controls/widgets/IntegerEdit.h"
#include "platform/settings/Profile.h"
#include "tests/app/editors/product/ProductPageTestSupport.h"
#include "tests/app/network/NetworkTestSupport.h"

#include <QComboBox>
#include <QTest>

using namespace producttest;
using roadtest::ModalScript;

namespace barcodespagetest {

// Each test opens a generated product file, puts limits and record values straight into the
// document, and then shows the page so that the controls load them. Input goes through the
// widgets' own keyboard handling, and the results are read from record 42 after the page is left,
// or from the saved file read back. Limits and record values are therefore set before ShowPage,
// and LeavePage comes before a check of the stored fields. The modified mark is the exception, as
// it is checked while the page is still open.
class PLUBarcodesTest : public productpagetest::ProductPageFixture<CPLUBarcodes> {
protected:
  void SetUp() override
  {
    ProductPageFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the fixture goes on.
    ASSERT_FALSE(HasFatalFailure());
    // Format 5 keeps its article digits at the front, the default (format 1) in the middle.
    WriteProfileString("Barcode Formats", "Barcode 5", "2AAAAAA000000C");
  }

  void Open(int generation)
  {
    // The temporary string lives until the end of the full expression, so the pointer from c_str
    // stays valid during the call.
    ASSERT_NO_FATAL_FAILURE(OpenFile(("barcodes" + std::to_string(generation) + ".plu").c_str(), generation));
    ASSERT_EQ(m_product->GetCurrentKey(), 42u);
  }

  void ShowPage() { ShowPageNamed("Barcodes"); }

  // A usage doubles as its position in the list: 0, 1 and 2 are the first, second and third
  // entries.
  void ChooseUsage(int usage) { productpagetest::ChooseByKeys(m_page->UsageList(), usage); }
  void TypeFormat(long value) { productpagetest::TypeByKeys(m_page->FormatEdit(), value); }
  // Digits typed over the article positions from their start.
  void TypeNumber(const char* digits)
  {
    CBarEditCtrl* edit = m_page->NumberEdit();
    ASSERT_TRUE(edit && edit->isEnabled());
    edit->setFocus();
    edit->setCursorPosition(edit->Model().RunStart());
    QTest::keyClicks(edit, QString::fromLatin1(digits));
  }
  void SetLimits(bool scanOnly, int barcodeDigits, bool articleBarcodes)
  {
    // The limits are copied, changed in three fields and set back whole, so the others, such as
    // maxBarcodeFormats, keep the generation's values.
    EDIT_LIMITS limits = m_product->GetEditLimits();
    limits.limit19 = scanOnly ? 1 : 0;
    limits.limit04 = static_cast<BYTE>(barcodeDigits);
    limits.limit20 = articleBarcodes ? 1 : 0;
    m_product->SetEditLimits(limits);
  }
  // Assigning the fields directly sets no modified mark, which the tests that expect IsModified to
  // stay 0 depend on.
  void SetBarcode(ULONGLONG key, BYTE usage, BYTE format, ULONGLONG number)
  {
    CPLUItem* record = m_product->GetRecord(key);
    record->values.BarcodeEnabled = usage;
    record->values.BarcodeFormat = format;
    record->values.BarcodeNumber = number;
  }
  QString Shown() const { return m_page->NumberEdit()->text(); }
};

TEST_F(PLUBarcodesTest, UsageFormatAndNumberEditedFromTheWindowReachTheFileOfEachGenerationGroup)
{
  for (const int generation : {gen::k00400, gen::kP7600}) {
    SCOPED_TRACE(generation);
    Open(generation);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    ChooseUsage(CPLUBarcodes::kEnabled);
    TypeFormat(5);
    EXPECT_EQ(m_page->NumberEdit()->Model().TemplateNumber(), 5u);
    TypeNumber("654321");
    EXPECT_EQ(Shown(), QStringLiteral("654321000000C").left(Shown().size())) << Shown().toStdString();
    EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);
    // Taken from the control while the page is still shown, to be compared with the number in the
    // saved file.
    const ULONGLONG typed = m_page->NumberEdit()->GetBarcode();
    LeavePage();
    ASSERT_NO_FATAL_FAILURE(SaveAndReadBack(42));
    const PLUBucket& back = m_saved;
    const PLU_VALUES& v = back.at(42)->values;
    EXPECT_EQ(v.BarcodeEnabled, CPLUBarcodes::kEnabled);
    EXPECT_EQ(v.BarcodeFormat, 5);
    EXPECT_EQ(v.BarcodeNumber, typed);
    // Shown again through the template, the digits are where they were typed.
    CBarEditModel shown;
    // A separate model lays the stored number out with template 5, so this check does not rely on
    // what the page's own control still holds.
    shown.SetBarcode(42, v.BarcodeNumber, 1, 5, 0);
    EXPECT_EQ(shown.Text().substr(0, 6), "654321");
    EXPECT_TRUE(SameRecords(back, m_product->GetRecords()));
  }
}

TEST_F(PLUBarcodesTest, ControlsFollowTheUsageAndTheLimits)
{
  Open(gen::kP7600);
  struct Case {
    bool scanOnly;
    int barcodeDigits;
    bool articleBarcodes;
    BYTE usage;
    int entries;
    bool format, number;
    UINT editUsage;
  };
  // Scan only adds a third usage to the list. Usage 0 disables both edits, 1 enables both and 2
  // only the number. The number edit normally gets the record's usage, but six digits turn usage 1
  // into 3, and article barcodes turn it into 4.
  const Case cases[] = {
    {true, 13, false, 0, 3, false, false, 0},
    {true, 13, false, 1, 3, true, true, 1},
    {true, 13, false, 2, 3, false, true, 2},
    {false, 13, false, 1, 2, true, true, 1},
    {false, 6, false, 1, 2, true, true, 3},
    {false, 13, true, 1, 2, true, true, 4},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    SetLimits(c.scanOnly, c.barcodeDigits, c.articleBarcodes);
    SetBarcode(42, c.usage, 1, 1234);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    EXPECT_EQ(m_page->UsageList()->count(), c.entries);
    EXPECT_EQ(m_page->UsageList()->currentIndex(), c.usage);
    EXPECT_TRUE(m_page->UsageList()->isEnabled());
    EXPECT_EQ(m_page->FormatEdit()->isEnabled(), c.format);
    EXPECT_EQ(m_page->NumberEdit()->isEnabled(), c.number);
    EXPECT_EQ(m_page->NumberEdit()->Model().Usage(), c.editUsage);
    EXPECT_EQ(m_page->FormatEdit()->Model().Maximum(), m_product->GetEditLimits().maxBarcodeFormats);
    EXPECT_TRUE(m_page->FormatEdit()->Model().ValidateOnLeaving());
    LeavePage();
    EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 0) << "showing and leaving is no edit";
    EXPECT_EQ(m_product->GetRecord(42)->values.BarcodeNumber, 1234u);
  }
  // Six plain digits whatever the template.
  SetLimits(false, 6, false);
  // Format 5 has a template of its own, yet with a limit of six digits 1234 shows as 001234,
  // padded with zeros.
  SetBarcode(42, 1, 5, 1234);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(Shown(), QStringLiteral("001234"));
  LeavePage();
}

TEST_F(PLUBarcodesTest, FormatZeroShowsTheDefaultFormatAndStaysZero)
{
  WriteProfileInt("Barcode Formats", "Machine Ref", 5);
  Open(gen::kP7600);
  SetLimits(true, 13, false);
  SetBarcode(42, 1, 0, 0);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  EXPECT_EQ(m_page->NumberEdit()->Model().TemplateNumber(), 5u);
  TypeNumber("777");
  LeavePage();
  // The digits were typed through template 5, but the record keeps 0 and so goes on following the
  // default instead of being fixed to 5.
  EXPECT_EQ(m_product->GetRecord(42)->values.BarcodeFormat, 0);
  EXPECT_EQ(m_product->GetRecord(42)->IsModified(), 1);

  // A negative machine reference is read as format 1.
  WriteProfileInt("Barcode Formats", "Machine Ref", -3);
  EXPECT_EQ(CPLUBarcodes::DefaultFormat(0), 1);
  // The argument of DefaultFormat picks the profile section: 0 reads the plain one, 1 the HN one.
  WriteProfileInt("HN Barcode Formats", "Machine Ref", 7);
  EXPECT_EQ(CPLUBarcodes::DefaultFormat(1), 7);
}

TEST_F(PLUBarcodesTest, AFormatPastTheLimitKeepsThePageAndTheRecord)
{
  Open(gen::kP7600);
  SetLimits(true, 13, false);
  SetBarcode(42, 1, 2, 0);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  const int maximum = m_product->GetEditLimits().maxBarcodeFormats;
  // The limit itself is still valid. One above it makes OnKillActive return false and leaves
  // format 2 in the record; the limit is accepted and stored.
  TypeFormat(maximum + 1);
  EXPECT_FALSE(m_page->OnKillActive());
  EXPECT_EQ(m_product->GetRecord(42)->values.BarcodeFormat, 2);
  TypeFormat(maximum);
  EXPECT_TRUE(m_page->OnKillActive());
  EXPECT_EQ(m_product->GetRecord(42)->values.BarcodeFormat, maximum);
}

TEST_F(PLUBarcodesTest, ShowingLeavingAndSteppingMarkNothing)
{
  Open(gen::kP7600);
  SetBarcode(42, 0, 3, 987654);
  // The two records differ in usage, format and number, so a value carried from one into the other
  // while stepping would show.
  SetBarcode(123456, 2, 1, 4321);
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  ASSERT_NO_FATAL_FAILURE(RevisitAndLeave([this] { ShowPage(); }));
  EXPECT_EQ(m_product->GetRecord(42)->values.BarcodeNumber, 987654u);
  EXPECT_EQ(m_product->GetRecord(123456)->values.BarcodeNumber, 4321u);
}

TEST_F(PLUBarcodesTest, ThePageReadsWellOnScreen)
{
  Open(gen::kP7600);
  SetBarcode(42, 1, 5, 0);
  m_frame->resize(1100, 650);
  m_frame->show();
  ASSERT_NO_FATAL_FAILURE(ShowPage());
  TypeNumber("123456");
  QApplication::processEvents();
  EXPECT_TRUE(tztest::SaveScreenshot(*m_view, "plubarcodes.png"));
}

} // namespace barcodespagetest
