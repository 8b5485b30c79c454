// Block 'R' of the wizard family's block-file generations: golden bytes per
// generation group with and without the downgrade flag, what each generation
// reads, the step from 00310 to 00320, and damaged or short blocks (refused
// by their true length).
#include "convert/layout/BlockCodec.h"
#include "tests/convert/WizardTestSupport.h"

#include <cstring>

namespace {

using namespace tztest;

Bytes Raw(const char* text, std::size_t size)
{
  Bytes out(size, '\0');
  std::memcpy(out.data(), text, std::strlen(text));
  return out;
}

// Printer mode 2, node 7, network mode 3, the password "pw1" as 3 digits per
// byte of its 17, the user name and initialisation string raw with NULs.
const Bytes kTo118 = Bytes("002007003") + "112119049" + Bytes(42, '0') + Raw("user", 17) + Raw("ATZ&K0", 41);
const Bytes kSales00005 = "002" "0000000000000000000";
const Bytes kSales = "005" "0000000000000000123";
const Bytes kPrinter2 = "0000000000000000456";

class WizardBlockTest : public WizardFixture {
protected:
  // Saves the sample values with the family of index; the file read back.
  BlockFileContent Save(int index, int downgrade, const WIZARD_VALUES& values = SampleWizardValues())
  {
    CWIZ_00003& wizard = Wizard(index);
    wizard.Values() = values;
    EXPECT_EQ(wizard.OpenFileToSaveTo(Path().c_str(), nullptr, downgrade), 1);
    EXPECT_TRUE(SameWizardValues(wizard.Values(), values)) << "writing changed the values";
    return ReadBlockFile(Path());
  }

  // The data of a file's 'R' block, exactly as long as it was read: a
  // reader that goes past them shows under the address sanitizer.
  static std::vector<BYTE> BlockOf(const BlockFileContent& file)
  {
    if (file.blocks.empty())
      return {};
    const Bytes& data = file.blocks.front().data;
    return std::vector<BYTE>(data.begin(), data.end());
  }
};

} // namespace

TEST_F(WizardBlockTest, GoldenBlockOfEachGenerationGroup)
{
  struct Case {
    int index;
    int downgrade;
    Bytes data;
  };
  const Case cases[] = {
    {kIndex00003, 0, kTo118},
    {kIndex00004, 0, kTo118},
    {kIndex00004, 1, kTo118},
    {kIndex00005, 0, kTo118 + kSales00005}, // fixed sales fields, whatever the values
    {kIndex00005, 1, kTo118},               // as 00004: no sales fields
    {kIndex00006, 0, kTo118 + kSales},
    {kIndex00006, 1, kTo118 + kSales},
    {kIndex00310, 0, kTo118 + kSales},
    {kIndex00320, 0, kTo118 + kSales + kPrinter2},
    {kIndex00320, 1, kTo118 + kSales},      // as 00310: no printer 2
    {kIndex00330, 0, kTo118 + kSales + kPrinter2},
    {kIndex00330, 1, kTo118 + kSales + kPrinter2},
    {kIndex00400, 0, kTo118 + kSales + kPrinter2},
    {kIndexP4000, 1, kTo118 + kSales + kPrinter2}, // P4000 down to a block file of 00400
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " downgrade " << c.downgrade);
    const BlockFileContent file = Save(c.index, c.downgrade);
    ASSERT_EQ(file.result, CDCUFile::kDiskDone);
    EXPECT_EQ(file.fileType, 'A');
    EXPECT_EQ(file.versionName, GetAVersionLong(c.index - c.downgrade));
    ASSERT_EQ(file.blocks.size(), 1u);
    EXPECT_EQ(file.blocks[0].type, 'R');
    EXPECT_EQ(file.blocks[0].data, c.data);
  }
}

TEST_F(WizardBlockTest, EachGenerationReadsItsOwnLayout)
{
  struct Case {
    int index;
    bool sales;    // sales mode and printer 1's steps taken
    bool printer2; // printer 2's steps taken
  };
  for (const Case c : {Case{kIndex00003, false, false}, Case{kIndex00004, false, false},
                       Case{kIndex00005, false, false}, Case{kIndex00006, true, false},
                       Case{kIndex00310, true, false}, Case{kIndex00320, true, true},
                       Case{kIndex00330, true, true}, Case{kIndex00400, true, true}}) {
    SCOPED_TRACE(c.index);
    WIZARD_VALUES written = SampleWizardValues();
    written.m_nSalesMode = 5;
    std::vector<BYTE> block = BlockOf(Save(c.index, 0, written));

    CConv_00001& reader = Converter(c.index);
    EXPECT_TRUE(reader.LoadDataBlock(0, 'R', block.data(), block.size(), 0, 0));
    WIZARD_VALUES expected = InitialWizardValues();
    std::memcpy(&expected, &written, offsetof(WIZARD_VALUES, m_nSalesMode)); // texts, network, printer mode
    if (c.sales) {
      expected.m_nSalesMode = written.m_nSalesMode;
      expected.m_nMotorSteps[0] = written.m_nMotorSteps[0];
    }
    if (c.printer2)
      expected.m_nMotorSteps[1] = written.m_nMotorSteps[1];
    const auto* wizard = dynamic_cast<CWIZ_00003*>(reader.GetWizardBaseClass());
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(SameWizardValues(wizard->Values(), expected));
  }
}

TEST_F(WizardBlockTest, ConvertingTo00320ChangesTheFirstK0OnlyAndClearsPrinter2)
{
  struct Case {
    const char* init;
    const char* expected;
  };
  const Case cases[] = {
    {"ATZ&K0", "ATZ&K3"},
    {"AT&K0S0=1&K0", "AT&K3S0=1&K0"},
    {"AT&K3&K0", "AT&K3&K3"},
    {"ATZ", "ATZ"},
    {"AT&K", "AT&K"},
    {"at&k0", "at&k0"},
    {"", ""},
    {"ATS0=1ATS0=1ATS0=1ATS0=1ATS0=1ATS0=1&K0", "ATS0=1ATS0=1ATS0=1ATS0=1ATS0=1ATS0=1&K3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.init);
    WIZARD_VALUES values = SampleWizardValues();
    std::memset(values.m_szModemInit, 0, sizeof values.m_szModemInit);
    std::strcpy(values.m_szModemInit, c.init);
    std::vector<BYTE> block = BlockOf(Save(kIndex00310, 0, values));

    CWIZ_00003& wizard = Wizard(kIndex00320);
    wizard.m_nMotorSteps[1] = 999;
    EXPECT_TRUE(m_converter->LoadDataBlock(0, 'R', block.data(), block.size(), 0, 1));
    WIZARD_VALUES expected = values;
    std::strcpy(expected.m_szModemInit, c.expected);
    expected.m_nMotorSteps[1] = 0;
    expected.m_nTransactionNumber = expected.m_nCustomerNumber = 1;
    expected.m_nConsecutiveLabel = expected.m_nConsecutiveSSCC = 1;
    EXPECT_TRUE(SameWizardValues(wizard.Values(), expected));
  }
}

TEST_F(WizardBlockTest, LaterConversionsTakeTheWholeBlockOfTheGenerationBefore)
{
  struct Case {
    int from;
    int to;
    BYTE sales;
    ULONGLONG printer1;
    ULONGLONG printer2;
  };
  // 00005 files carry the fixed sales fields; 00320 files printer 2 too.
  for (const Case c : {Case{kIndex00005, kIndex00006, 2, 0, 0}, Case{kIndex00320, kIndex00330, 5, 123, 456}}) {
    SCOPED_TRACE(c.to);
    std::vector<BYTE> block = BlockOf(Save(c.from, 0));
    CWIZ_00003& wizard = Wizard(c.to);
    EXPECT_TRUE(m_converter->LoadDataBlock(0, 'R', block.data(), block.size(), 0, 1));
    EXPECT_STREQ(wizard.m_szModemInit, "ATZ&K0");
    EXPECT_EQ(wizard.m_nSalesMode, c.sales);
    EXPECT_EQ(wizard.m_nMotorSteps[0], c.printer1);
    EXPECT_EQ(wizard.m_nMotorSteps[1], c.printer2);
  }
}

TEST_F(WizardBlockTest, ShortBlockChangesNothingAndDamagedBlocksStayBounded)
{
  CWIZ_00003& wizard = Wizard(kIndex00330);
  wizard.Values() = SampleWizardValues();
  const Bytes whole = kTo118 + kSales + kPrinter2;
  for (const std::size_t length : {std::size_t{0}, std::size_t{9}, std::size_t{140}, std::size_t{158}}) {
    SCOPED_TRACE(length);
    // Exactly length bytes: a read past them shows under the address sanitizer.
    const std::vector<BYTE> data(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(wizard.ReadWizardBlock(data.data(), data.size(), false));
    EXPECT_FALSE(wizard.ReadWizardBlock(data.data(), data.size(), true));
    EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));
  }
  EXPECT_FALSE(wizard.LoadQSeriesBlock(QSeriesBlock{QSeriesBlockKind::WizardData, nullptr, 159, 0, 0, 0}));
  EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));

  // Every byte value, control characters and bytes above 0x7F included.
  std::vector<BYTE> garbage(159);
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<BYTE>(i * 37 + 11);
  ASSERT_TRUE(wizard.ReadWizardBlock(garbage.data(), garbage.size(), false));
  EXPECT_LT(std::strlen(wizard.m_szModemInit), sizeof wizard.m_szModemInit);
  EXPECT_LT(std::strlen(wizard.m_szModemUser), sizeof wizard.m_szModemUser);
  EXPECT_LT(std::strlen(wizard.m_szModemPassword), sizeof wizard.m_szModemPassword);

  // A short block in the codec's buffer is refused by its true length, even
  // with zeros after it, loading or converting.
  std::vector<BYTE> buffer(CDCUFile::kBlockBufferSize, 0);
  std::memcpy(buffer.data(), "001", 3);
  wizard.Values() = SampleWizardValues();
  for (const int convert : {0, 1}) {
    EXPECT_FALSE(m_converter->LoadDataBlock(0, 'R', buffer.data(), 3, 0, convert));
    EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));
  }
}

TEST_F(WizardBlockTest, FailedSaveReportsItAndLeavesTheFileThatWasThere)
{
  CWIZ_00003& wizard = Wizard(kIndex00330);
  EXPECT_EQ(wizard.OpenFileToSaveTo(Path("no-such-folder/wizard.dat").c_str(), nullptr, 0), 0);

  const std::string path = Path("wizard.dat");
  WriteAll(path, "old contents");
  // A control character in a raw field breaks the block's framing.
  std::strcpy(wizard.m_szModemInit, "AT\x02Z");
  EXPECT_EQ(wizard.OpenFileToSaveTo(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadAll(path), "old contents");
  EXPECT_EQ(Entries(), (std::set<std::string>{"wizard.dat"})) << "no temporary file left behind";
}

TEST(WizardSteps, FixedSalesFieldsOf00005)
{
  WIZARD_VALUES v = SampleWizardValues();
  wizard::FixedSalesFieldsOf00005(v);
  EXPECT_EQ(v.m_nSalesMode, 2);
  EXPECT_EQ(v.m_nMotorSteps[0], 0u);
  EXPECT_EQ(v.m_nMotorSteps[1], 456u);
}
