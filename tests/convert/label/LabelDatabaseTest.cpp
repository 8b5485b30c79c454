// Label formats in the database files of P4000 to P6400: the rows each
// generation writes and reads back, in both byte orders; saving down to the
// record of the generation below (P5000's without its third price symbols)
// and to the block file of 00400; rows that are damaged; saves that cannot
// be made.
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/label/LabelTestSupport.h"

namespace {

using namespace tztest;

// Checks database files at two levels: the raw rows through ReadFormatFile, and the labels that
// LoadAny builds from them. SaveLabels starts most tests by filling a family and saving it, at its
// own generation or one below. A row's data is a record of 918 bytes with room for 50 fields, so
// labels with fewer come back padded, and AsRead pads the sample to match. The damage tests take
// good rows, change them and write them again with WriteFormatFile.
class LabelDatabase : public LabelFixture {
protected:
  // The family of index holding the labels, saved (downgrade: one down).
  std::string SaveLabels(int index, std::vector<std::unique_ptr<CLabel>> labels, char order = 'N', int downgrade = 0,
                         const char* name = "labels.mdb")
  {
    CFMT_00001& family = Formats(index, 0, order);
    for (auto& label : labels)
      Put(family, std::move(label));
    const std::string path = Path(name);
    EXPECT_EQ(SaveTo(path, downgrade), 1) << name;
    return path;
  }

  static std::vector<std::unique_ptr<CLabel>> Samples(std::initializer_list<BYTE> numbers)
  {
    // Filled one by one, since unique_ptrs cannot be copied out of an initializer_list.
    std::vector<std::unique_ptr<CLabel>> labels;
    for (const BYTE number : numbers)
      labels.push_back(SampleLabel(number));
    return labels;
  }

  // The sample as a record gives it back: 50 fields.
  static CLabel AsRead(BYTE number)
  {
    CLabel label = *SampleLabel(number);
    // The padding is what a zero entry decodes to, not a default field, so the comparison covers
    // the unused places as well. Sample 5 has four fields and gets 46 more.
    label.m_Fields.resize(50, labelfmt::FieldFrom(labelfmt::ZeroEntry(), false));
    return label;
  }
};

TEST_F(LabelDatabase, EveryGenerationReadsWhatItWrites)
{
  for (int index = gen::kP4000; index <= gen::kP6400; ++index) {
    for (const char order : {'N', 'H'}) {
      SCOPED_TRACE(testing::Message() << index << order);
      // The numbers stand at the edges: 0 is the lowest, 103 the highest that gets a row and 104
      // the first that does not.
      const std::string path = SaveLabels(index, Samples({0, 5, 103, 104}), order);
      const FormatFile file = ReadFormatFile(path);
      ASSERT_TRUE(file.read);
      EXPECT_EQ(file.type, 'F');
      EXPECT_EQ(file.protocol, GetAVersionShort(index, VERTYPE_PROTOCOL));
      EXPECT_EQ(file.value, 45);
      EXPECT_EQ(GetFileVersionIndex(path, "F", nullptr, nullptr), index);
      // Formats from 104 on have no row.
      ASSERT_EQ(file.rows.size(), 3u);
      // The cast throws if the generation is served by a class not derived from CFMT_P4000, which
      // fails the test. This family only encodes the expected record.
      auto& family = dynamic_cast<CFMT_P4000&>(Formats(index, 0, order));
      for (const FormatRow& row : file.rows) {
        EXPECT_EQ(row.command, 29);
        EXPECT_EQ(row.cvn, index >= gen::kP5200 ? 5200 : 4000);
        EXPECT_EQ(row.endian, std::string(1, order));
        EXPECT_EQ(row.srcId, 100);
        EXPECT_EQ(row.destId, 255);
        EXPECT_EQ(row.dataSize, 918);
      }
      // Rows come in number order, 0, 5 and 103, so row 1 is format 5. The same encoder makes the
      // expected bytes, so this checks that the row stores them unchanged.
      EXPECT_EQ(file.rows[1].data, family.LBLFileToBlob(*SampleLabel(5), order));

      const FormatBucket read = LoadAny(path, index);
      ASSERT_EQ(read.size(), 3u);
      EXPECT_TRUE(SameLabel(*read.at(103), AsRead(103)));
    }
  }
}

TEST_F(LabelDatabase, SavingDownWritesTheRecordOfTheGenerationBelow)
{
  // A function, not one label, because each case moves its label into the family.
  auto label = [] {
    auto l = SampleLabel(12);
    l->m_Fields.push_back(MakeField(31, 10, 300, 400, 250, '1', 'D', 4)); // third unit-price symbol
    l->m_Fields.push_back(MakeField(7, 10, 300, 400, 250, '1', 'D', 9));  // unit price
    l->m_Fields.push_back(MakeField(29, 10, 300, 400, 250, '1', 'D', 8)); // promotion unit price
    // The control: neither a symbol nor a price, it must arrive in every case with its parameter
    // 6. The four pushed fields take places 4 to 7, after the sample's four.
    l->m_Fields.push_back(MakeField(1, 10, 300, 400, 250, '1', 'D', 6));
    return l;
  };
  struct Case {
    const char* what;
    int index;
    int written;
    short cvn;
    bool p5000; // the record has no third price symbols, prices no parameter
  };
  const Case cases[] = {
    {"P5200 to P5000", gen::kP5200, gen::kP5000, 4000, true},
    {"P5000 to P4100", gen::kP5000, gen::kP4100, 4000, false},
    // One class serves these generations: the record is the written one's.
    {"P5300 to P5200", gen::kP5300, gen::kP5200, 5200, false},
    {"P6400 to P6200", gen::kP6400, gen::kP6200, 5200, false},
    {"P7000 to P6400", gen::kP7000, gen::kP6400, 5200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<CLabel>> labels;
    labels.push_back(label());
    const std::string path = SaveLabels(c.index, std::move(labels), 'N', 1);
    EXPECT_EQ(GetFileVersionIndex(path, "F", nullptr, nullptr), c.written);
    const FormatFile file = ReadFormatFile(path);
    ASSERT_EQ(file.rows.size(), 1u);
    EXPECT_EQ(file.rows[0].cvn, c.cvn);
    const std::vector<BYTE>& data = file.rows[0].data;
    ASSERT_EQ(data.size(), 918u);
    // Entries of 17 bytes start at byte 66, so entry 4 is bytes 134 to 150, and the fiftieth ends
    // at 916, inside the 918. Byte 0 of an entry is the usage and byte 12 the parameter.
    const auto entry = [&](std::size_t i) { return std::vector<BYTE>(data.begin() + 66 + 17 * i, data.begin() + 83 + 17 * i); };
    if (c.p5000) {
      // The symbol is blanked, not removed: if later entries moved up, the prices would no longer
      // be at 5 and 6.
      EXPECT_EQ(entry(4), std::vector<BYTE>(17, 0)) << "kept in its place, zero";
      EXPECT_EQ(entry(5)[12], 0) << "no parameter for a price";
      EXPECT_EQ(entry(6)[12], 0);
    } else {
      EXPECT_EQ(entry(4)[0], 31);
      EXPECT_EQ(entry(4)[12], 4);
      EXPECT_EQ(entry(5)[12], 9);
      EXPECT_EQ(entry(6)[12], 8);
    }
    EXPECT_EQ(entry(7)[0], 1);
    EXPECT_EQ(entry(7)[12], 6);
  }
}

TEST_F(LabelDatabase, P4000SavesDownToTheBlockFileOf00400)
{
  auto label = SampleLabel(5);
  label->m_Fields.push_back(MakeField(74, 10, 300, 400, 250)); // text4
  std::vector<std::unique_ptr<CLabel>> labels;
  labels.push_back(std::move(label));
  const std::string path = SaveLabels(gen::kP4000, std::move(labels), 'N', 1, "down.dat");
  EXPECT_EQ(GetFileVersionIndex(path, "F", nullptr, nullptr), gen::k00400);
  const FormatBucket read = LoadAny(path, gen::k00400);
  ASSERT_EQ(read.count(5), 1u);
  EXPECT_EQ(read.at(5)->m_Fields[4].m_nUsage, 74);
  // Format 100 was not put into the family; the save adds it. A designer's bucket saved through
  // Create gets no such formats.
  EXPECT_EQ(read.count(100), 1u) << "the built-in formats follow";
}

TEST_F(LabelDatabase, DamagedRowsLoadNothing)
{
  const std::string good = SaveLabels(gen::kP5200, Samples({1, 2}), 'N');
  std::vector<FormatRow> rows = ReadFormatFile(good).rows;
  ASSERT_EQ(rows.size(), 2u);
  struct Case {
    const char* what;
    // The bytes really in the row and the size it states are set apart, so the second case can
    // hold a whole record and still claim 100 bytes.
    std::size_t dataBytes;
    LONG dataSize;
  };
  for (const Case c : {Case{"a short record", 917, 917}, Case{"a size shorter than the record", 918, 100},
                       Case{"no data", 0, 0}}) {
    SCOPED_TRACE(c.what);
    std::vector<FormatRow> damaged = rows;
    // Only the second row is damaged. The first could be read, yet it must not reach the family
    // either.
    damaged[1].data.resize(c.dataBytes);
    damaged[1].dataSize = c.dataSize;
    const std::string path = Path("damaged.mdb");
    WriteFormatFile(path, gen::kP5200, damaged);
    CFMT_00001& family = Formats(gen::kP5200);
    // A label already in the family shows that a failed load neither clears it nor adds to it.
    Put(family, SampleLabel(7));
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'F', nullptr, 1), kLoadDataError);
    ASSERT_EQ(family.Formats().size(), 1u);
    EXPECT_TRUE(SameLabel(*family.Formats().at(7), *SampleLabel(7)));
  }
  // A file without the table is no label-format file.
  const std::string other = Path("other.mdb");
  {
    CFileSystem fs;
    fs.CreateDB(other.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    // With its version details set and committed, the database lacks nothing but the table, so the
    // error must come from that.
    fs.SetVersionDetails('F', GetAVersionShort(gen::kP5200, VERTYPE_PROTOCOL), "Veldra Q", 45, "");
    fs.CommitDB();
  }
  Formats(gen::kP5200);
  EXPECT_EQ(m_converter->OpenFileToLoadFrom(other.c_str(), 'F', nullptr, 1), kLoadDataError);
}

TEST_F(LabelDatabase, ASaveThatCannotBeMadeLeavesNoFile)
{
  CFMT_00001& family = Formats(gen::kP5000);
  Put(family, SampleLabel(1));
  // The folder named here is not created, so the file cannot be made in it.
  EXPECT_EQ(SaveTo(Path("missing/labels.mdb")), 0);
  EXPECT_TRUE(Entries().empty());
}

} // namespace
