// The wizard record of the database generations: the 116- and 132-byte
// records in both byte orders, the row and version details a save writes
// (also when saving down a generation), loads of the own generation and of
// the one before, and rows that cannot be read.
#include "convert/layout/BinaryCodec.h"
#include "tests/convert/WizardTestSupport.h"

#include <QFileInfo>

#include <cstring>

namespace {

using namespace tztest;

// The record must already reach past the last byte written, because indexing does not grow a
// vector.
void Put(std::vector<BYTE>& record, std::size_t at, std::initializer_list<int> bytes)
{
  for (int b : bytes)
    record[at++] = static_cast<BYTE>(b);
}

// The terminating NUL is not copied. The rest of the field is zero only because the record was
// filled with zeros beforehand.
void PutText(std::vector<BYTE>& record, std::size_t at, const char* text)
{
  std::memcpy(record.data() + at, text, std::strlen(text));
}

// The record of SampleWizardValues(): the header's place zero, then printer
// mode, node, network mode, initialisation string, password, user name, sales
// mode, the two motor steps and, in the 132-byte record, the sequence numbers.
std::vector<BYTE> GoldenRecord(char order, std::size_t size)
{
  // 'N' is network order, most significant byte first. Both orders are spelled out byte by byte,
  // so the codec is not checked against its own arithmetic.
  const bool big = order == 'N';
  std::vector<BYTE> r(size, 0);
  Put(r, 21, {0x02, 0x07, 0x03});
  // The text fields follow one another without gaps: 41 bytes from 24, 17 from 65 and 17 from 82,
  // which ends at the sales mode in byte 99.
  PutText(r, 24, "ATZ&K0");
  PutText(r, 65, "pw1");
  PutText(r, 82, "user");
  Put(r, 99, {0x05});
  if (big) {
    // The steps are 123 = 0x7B and 456 = 0x01C8, each in eight bytes. The second ends at 116, the
    // size of the shorter record.
    Put(r, 100, {0, 0, 0, 0, 0, 0, 0, 0x7B});
    Put(r, 108, {0, 0, 0, 0, 0, 0, 0x01, 0xC8});
  } else {
    Put(r, 100, {0x7B, 0, 0, 0, 0, 0, 0, 0});
    Put(r, 108, {0xC8, 0x01, 0, 0, 0, 0, 0, 0});
  }
  if (size == 132) {
    if (big) {
      // Four numbers of four bytes each fill 116 to 131. The first two have four different bytes,
      // so any wrong swap shows; the others are 77 and 88.
      Put(r, 116, {0x01, 0x02, 0x03, 0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 0x4D, 0, 0, 0, 0x58});
    } else {
      Put(r, 116, {0x04, 0x03, 0x02, 0x01, 0xD4, 0xC3, 0xB2, 0xA1, 0x4D, 0, 0, 0, 0x58, 0, 0, 0});
    }
  }
  return r;
}

using WizardDatabaseTest = WizardFixture;

} // namespace

TEST(WizardRecord, TableIsSoundAndSizedPerGeneration)
{
  const reclayout::Layout& layout = wizard::WizardLayout();
  EXPECT_TRUE(reclayout::CheckLayout(layout).empty()) << testing::PrintToString(reclayout::CheckLayout(layout));
  struct Case {
    int generation;
    std::size_t block;
    std::size_t record;
    WORD cvn;
  };
  // The block grows from 118 to 140 with the sales mode's 3 digits and the first steps' 19, and to
  // 159 with another 19 for printer 2. The record changes only at P6000, by the 16 bytes of the
  // sequence numbers, and its version changes with it.
  for (const Case c : {Case{wizard::kGen00003, 118, 116, 4000}, Case{wizard::kGen00005, 140, 116, 4000},
                       Case{wizard::kGen00310, 140, 116, 4000}, Case{wizard::kGen00320, 159, 116, 4000},
                       Case{wizard::kGenP4100, 159, 116, 4000}, Case{kIndexP5300, 159, 116, 4000},
                       Case{wizard::kGenP6000, 159, 132, 6000}, Case{kIndexP7700, 159, 132, 6000}}) {
    SCOPED_TRACE(c.generation);
    EXPECT_EQ(reclayout::BlockSize(layout, c.generation), c.block);
    EXPECT_EQ(reclayout::RecordSize(layout, c.generation), c.record);
    EXPECT_EQ(reclayout::RecordCVN(layout, c.generation), c.cvn);
  }
}

TEST(WizardRecord, GoldenRecordsInBothByteOrders)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    for (const int generation : {wizard::kGenP4000, wizard::kGenP6000}) {
      const std::size_t size = generation == wizard::kGenP4000 ? 116 : 132;
      const std::vector<BYTE> golden = GoldenRecord(order, size);
      // Packing and unpacking are each held against the same fixed bytes. A round trip alone would
      // miss a mistake made the same way in both directions.
      EXPECT_EQ(reclayout::PackRecord(wizard::WizardLayout(), SampleWizardValues(), generation, order), golden);
      WIZARD_VALUES read = InitialWizardValues();
      ASSERT_TRUE(reclayout::UnpackRecord(wizard::WizardLayout(), golden, read, generation, order));
      WIZARD_VALUES expected = SampleWizardValues();
      // The 116-byte record has no room for the sequence numbers, so after reading they stand at
      // their initial 1.
      if (size == 116) {
        expected.m_nTransactionNumber = expected.m_nCustomerNumber = 1;
        expected.m_nConsecutiveLabel = expected.m_nConsecutiveSSCC = 1;
      }
      EXPECT_TRUE(SameWizardValues(read, expected));
    }
  }
}

TEST(WizardRecord, SwapReversesNumbersOnlyForNetworkOrder)
{
  CWIZ_P6000 wizard;
  std::vector<BYTE> record = GoldenRecord('H', 132);
  // With 'H' the record has to stay as it is. With 'N' the same bytes have to become the network
  // record, numbers reversed and texts untouched.
  wizard.SwapWizardEndian(record, 'H', wizard::kGenP6000);
  EXPECT_EQ(record, GoldenRecord('H', 132));
  wizard.SwapWizardEndian(record, 'N', wizard::kGenP6000);
  EXPECT_EQ(record, GoldenRecord('N', 132)); // the texts as they were

  // The values to and from the record in host order.
  CWIZ_P6000 copy;
  // Neither copy takes a byte order, so a record from a file or the scale has to be in host order
  // before it gets here.
  copy.CopyToLocal(GoldenRecord('H', 132));
  EXPECT_TRUE(SameWizardValues(copy.Values(), SampleWizardValues()));
  // The caller supplies the record at full size. The header's 21 bytes stay zero, as they are in
  // the golden record.
  std::vector<BYTE> out(132, 0);
  copy.CopyFromLocal(out);
  EXPECT_EQ(out, GoldenRecord('H', 132));
}

TEST_F(WizardDatabaseTest, SaveWritesOneRowOfTheGenerationWritten)
{
  struct Case {
    const char* what;
    int index;
    int downgrade;
    char order;
    std::size_t size;
    short cvn;
  };
  // The index picks the class and index minus downgrade the generation written. P6000 down to
  // P5300 crosses the change of record and must drop to 116 bytes and version 4000; P6100 down to
  // P6000 stays at 132.
  const Case cases[] = {
    {"P4000", kIndexP4000, 0, 'N', 116, 4000},
    {"P4000 host order", kIndexP4000, 0, 'H', 116, 4000},
    {"P4100 down to P4000", kIndexP4100, 1, 'N', 116, 4000},
    {"P5300 (P4100's class)", kIndexP5300, 0, 'N', 116, 4000},
    {"P6000", kIndexP6000, 0, 'N', 132, 6000},
    {"P6000 host order", kIndexP6000, 0, 'H', 132, 6000},
    {"P6000 down to P5300", kIndexP6000, 1, 'N', 116, 4000},
    {"P6100 down to P6000", kIndexP6100, 1, 'H', 132, 6000},
    {"P7000 down to P6400", kIndexP7000, 1, 'N', 132, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& wizard = Wizard<CWIZ_P4000>(c.index, 0, c.order);
    wizard.Values() = SampleWizardValues();
    const std::string path = Path("wizard.mdb");
    ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'A', nullptr, c.downgrade), 1);
    const WizardRow row = ReadWizardRow(path);
    ASSERT_TRUE(row.found);
    // Each case saves to the same path, so a single row also shows that a save replaces the
    // earlier file's row instead of adding to it.
    EXPECT_EQ(row.rows, 1);
    EXPECT_EQ(row.command, 17);
    EXPECT_EQ(row.cvn, c.cvn);
    EXPECT_EQ(row.endian, std::string(1, c.order));
    EXPECT_EQ(row.srcId, 100);
    EXPECT_EQ(row.destId, 255);
    // The stored size counts the whole record, including the 21 bytes kept for the header.
    EXPECT_EQ(row.dataSize, static_cast<LONG>(c.size));
    EXPECT_EQ(row.data, GoldenRecord(c.order, c.size));
    EXPECT_EQ(row.type, 'A');
    // The protocol version follows the generation written, whereas the product name below follows
    // the converter's own index. The two differ when saving down.
    EXPECT_EQ(row.protocol, GetAVersionShort(c.index - c.downgrade, VERTYPE_PROTOCOL));
    EXPECT_EQ(row.product, CDCUFile::GetDCUProductName(c.index, 0));
    EXPECT_EQ(row.value, 45);
  }
}

TEST_F(WizardDatabaseTest, LoadsTheOwnGenerationAndTheOneBefore)
{
  struct Case {
    const char* what;
    int writer;
    char order;
    int reader;
    int downgrade; // 1: the file is of the reader's own generation
    bool sequence; // the sequence numbers come from the file
  };
  const Case cases[] = {
    {"P4100 own", kIndexP4100, 'N', kIndexP4100, 1, false},
    {"P6000 own", kIndexP6000, 'N', kIndexP6000, 1, true},
    {"P6000 from P5300", kIndexP5300, 'H', kIndexP6000, 0, false},
    {"P6100 from P6000", kIndexP6000, 'N', kIndexP6100, 0, true},
    {"P7000 from P6400", kIndexP6400, 'N', kIndexP7000, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("wizard.mdb");
    // Values are set on the family of the current converter, and m_converter then saves that same
    // family. The order of these two lines matters.
    Wizard(c.writer, 0, c.order).Values() = SampleWizardValues();
    ASSERT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'A', nullptr, 0), 1);

    // The reader starts in the opposite byte order, so the load succeeds only if it takes the
    // order from the file's row.
    CWIZ_00003& wizard = Wizard(c.reader, 0, c.order == 'N' ? 'H' : 'N');
    // A load reports success with 0, while a save reports it with 1.
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, c.downgrade), 0);
    WIZARD_VALUES expected = SampleWizardValues();
    if (!c.sequence) {
      expected.m_nTransactionNumber = expected.m_nCustomerNumber = 1;
      expected.m_nConsecutiveLabel = expected.m_nConsecutiveSSCC = 1;
    }
    EXPECT_TRUE(SameWizardValues(wizard.Values(), expected));
    EXPECT_EQ(m_converter->GetByteOrder(), c.order) << "the file's byte order";
  }
}

TEST_F(WizardDatabaseTest, RowsThatCannotBeReadChangeNothing)
{
  struct Case {
    const char* what;
    // Each row is its byte-order mark and its record.
    std::vector<std::pair<std::string, std::vector<BYTE>>> rows;
    int result;
  };
  const Case cases[] = {
    {"a 116-byte record where 132 are due", {{"N", GoldenRecord('N', 116)}}, 6},
    {"no record at all", {{"N", {}}}, 6},
    {"a table without rows", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("rows.mdb");
    WriteWizardRows(path, c.rows);
    CWIZ_00003& wizard = Wizard(kIndexP6000);
    // Sample values are put in first, so that a failed load which reset the family to its initial
    // values would show as well.
    wizard.Values() = SampleWizardValues();
    // A table without rows counts as a successful load, with result 0, yet it must leave the
    // values alone just as the failures with 6 do.
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, 1), c.result);
    EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));
  }
  // A file that is no database.
  const std::string junk = Path("junk.mdb");
  WriteAll(junk, "not a database");
  EXPECT_EQ(m_converter->OpenFileToLoadFrom(junk.c_str(), 'A', nullptr, 1), 6);
}

TEST_F(WizardDatabaseTest, FailedSaveReportsItAndLeavesTheFileThatWasThere)
{
  Wizard(kIndexP6000).Values() = SampleWizardValues();
  // 0 is the failure result of a save.
  EXPECT_EQ(m_converter->OpenFileToSaveTo(Path("no-such-folder/w.mdb").c_str(), 'A', nullptr, 0), 0);
  // A folder where the file should go.
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("taken.mdb")));
  EXPECT_EQ(m_converter->OpenFileToSaveTo(Path("taken.mdb").c_str(), 'A', nullptr, 0), 0);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("taken.mdb"))).isDir());
}
