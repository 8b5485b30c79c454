// Key layouts in the table "Keyboard Data" of a database data file: golden
// rows, the record versions and buttons of every database generation and of
// P7000 saving down, loads of own and older files, rows the family writes
// into another family's file, damaged files and saves that cannot be made.
#include "core/datafile/CancelException.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace {

using namespace tztest;
using namespace keyboard;

class KeyboardDatabase : public KeyboardFixture {
protected:
  // Saves bucket through the family of index (downgrade: for the generation below).
  std::string Save(int index, KEYBucket bucket, const char* name, int downgrade = 0, char order = 'N')
  {
    CKEY_P5200& family = Keys(index, 0, order);
    family.FillKEYBucket(bucket);
    const std::string path = Path(name);
    EXPECT_EQ(family.OpenFileToSaveTo(path.c_str(), nullptr, downgrade), 1);
    return path;
  }

  // The keyboards a family of index loads from path (own: a file of its
  // generation), with the load's result.
  KEYBucket Load(int index, const std::string& path, int own, int* result = nullptr)
  {
    CKEY_P5200& family = Keys(index);
    const int loaded = m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, own);
    if (result)
      *result = loaded;
    else
      EXPECT_EQ(loaded, 0);
    return CopyOf(family.Bucket());
  }
};

QByteArray Hex(const char* hex)
{
  return QByteArray::fromHex(hex);
}

} // namespace

// A keyboard of two positions and one that declares none, as P5300 writes them.
TEST_F(KeyboardDatabase, GoldenRows)
{
  KEYBucket bucket;
  Put(bucket, Keyboard(7, 1, "Fruit", {Button(0, 0), Button(1, 4711, 2)}, 1));
  auto none = Keyboard(0x10000 + 2, 3, "", {}, 0);
  none->DesignFile = {'d', 0, 'f'};
  Put(bucket, std::move(none));
  const std::string path = Save(gen::kP5300, std::move(bucket), "golden.mdb");

  const KeyboardFile file = ReadKeyboardFile(path);
  ASSERT_TRUE(file.opened);
  EXPECT_EQ(file.tables, std::vector<std::string>{"Keyboard Data"});
  EXPECT_EQ(file.type, 'G');
  EXPECT_EQ(file.protocol, GetAVersionShort(gen::kP5300, VERTYPE_PROTOCOL));
  EXPECT_EQ(file.value, 45);
  ASSERT_EQ(file.rows.size(), 2u);
  const QByteArray head = QByteArray(21, '\0');
  const struct {
    QByteArray data;
    std::vector<BYTE> data2;
  } expected[] = {
    {head + Hex("00000007" "00000007" "00" "00" "00000007") + QByteArray("Fruit") + QByteArray(26, '\0') +
       Hex("01" "01" "00" "02" "0001" "00000000") + QByteArray(49, '\0') + Hex("01" "02" "0000000000001267") +
       QByteArray(39, '\0'),
     {}},
    {head + Hex("00010002" "00010002" "01" "00" "00010002") + QByteArray(31, '\0') +
       Hex("03" "01" "00" "02" "0000" "00000000") + QByteArray(49, '\0'),
     {'d', 0, 'f'}},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const KeyboardRow& row = file.rows[i];
    EXPECT_EQ(row.command, 120);
    EXPECT_EQ(row.cvn, 5300);
    EXPECT_EQ(row.endian, "N");
    EXPECT_EQ(row.srcId, 100);
    EXPECT_EQ(row.destId, 255);
    EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
    EXPECT_EQ(ToBytes(row.data), expected[i].data);
    EXPECT_EQ(row.data2, expected[i].data2);
  }
  EXPECT_EQ(file.rows[1].data.size(), 125u) << "no buttons declared: one empty position";

  const KEYBucket back = Load(gen::kP5300, path, 1);
  ASSERT_EQ(back.size(), 2u);
  const COMBINED& loaded = *back.at(KeyboardBucketKey(0x10002, 3));
  EXPECT_TRUE(loaded.Buttons.empty());
  EXPECT_EQ(loaded.DesignFile, (std::vector<BYTE>{'d', 0, 'f'}));
}

TEST_F(KeyboardDatabase, EveryDatabaseGenerationWritesItsVersionAndButtons)
{
  const struct {
    int index;
    int downgrade;
    int written;
    short cvn;
    std::vector<BYTE> zeroed; // positions of the touch keyboard written as zeros
  } cases[] = {
    {gen::kP5200, 0, gen::kP5200, 5200, {0}},
    {gen::kP5300, 1, gen::kP5200, 5200, {0}},
    {gen::kP6000, 0, gen::kP6000, 5300, {0}},
    {gen::kP6000, 1, gen::kP5300, 5200, {0, 4}},
    {gen::kP6200, 1, gen::kP6100, 5200, {0}},
    {gen::kP6400, 0, gen::kP6400, 6400, {0}},
    {gen::kP6400, 1, gen::kP6200, 5300, {0}},
    {gen::kP7000, 1, gen::kP6400, 6400, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << (c.downgrade ? " down" : ""));
    const std::string path = Save(c.index, Samples(), "keys.mdb", c.downgrade, 'H');
    const KeyboardFile file = ReadKeyboardFile(path);
    ASSERT_EQ(file.rows.size(), 2u);
    EXPECT_EQ(file.protocol, GetAVersionShort(c.written, VERTYPE_PROTOCOL));
    // The fixed keyboard (ID 2) comes before the touch keyboard (ID 7).
    const KeyboardRow& fixed = file.rows[0];
    const KeyboardRow& touch = file.rows[1];
    EXPECT_EQ(fixed.cvn, c.cvn);
    EXPECT_EQ(touch.cvn, c.cvn);
    EXPECT_EQ(fixed.endian, "H");
    EXPECT_EQ(fixed.data.size(), KeyboardRecordSize(66));
    // Position 65 of the fixed keyboard is an unused key: zero in every file.
    EXPECT_EQ(ToBytes(fixed.data).mid(int(KeyboardRecordSize(65)), 49), QByteArray(49, '\0'));
    EXPECT_EQ(touch.data2, TouchKeyboard()->DesignFile);
    ASSERT_EQ(touch.data.size(), KeyboardRecordSize(6));
    const auto expectedTouch = TouchKeyboard();
    for (std::size_t position = 0; position < 6; ++position) {
      const QByteArray place = ToBytes(touch.data).mid(int(KeyboardRecordSize(position)), 49);
      const bool zero = std::find(c.zeroed.begin(), c.zeroed.end(), position) != c.zeroed.end();
      std::vector<BYTE> button(49, 0);
      PackButton(expectedTouch->Buttons[position], 'H', button);
      EXPECT_EQ(place, zero ? QByteArray(49, '\0') : ToBytes(button)) << "position " << position;
    }
  }
}

TEST_F(KeyboardDatabase, FilesLoadInTheirOwnGenerationAndTheNext)
{
  const KEYBucket samples = Samples();
  const struct {
    int saved;
    int loader;
    int own;
  } cases[] = {
    {gen::kP5200, gen::kP5200, 1}, {gen::kP5200, gen::kP5300, 0}, {gen::kP6000, gen::kP6100, 0},
    {gen::kP6400, gen::kP6400, 1}, {gen::kP6400, gen::kP7000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saved << " by " << c.loader);
    const std::string path = Save(c.saved, CopyOf(samples), "walk.mdb");
    // The rows hold position 0 to NumberOfButtons; the unused key comes back empty.
    KEYBucket expected = CopyOf(samples);
    expected.at(KeyboardBucketKey(2, 3))->Buttons[65] = KEYSTRUC{};
    expected.at(KeyboardBucketKey(7, 1))->Buttons[0] = KEYSTRUC{};
    EXPECT_TRUE(SameBucket(Load(c.loader, path, c.own), expected));
  }
}

TEST_F(KeyboardDatabase, ARowHoldsThePositionsItsHeadDeclares)
{
  KEYBucket bucket;
  // Three buttons where two are declared; one declared where none are held.
  Put(bucket, Keyboard(10, 1, "more", {Button(1, 1), Button(2, 2), Button(3, 3)}, 1));
  Put(bucket, Keyboard(11, 1, "fewer", {}, 2));
  const std::string path = Save(gen::kP6000, std::move(bucket), "bounded.mdb");
  const KeyboardFile file = ReadKeyboardFile(path);
  ASSERT_EQ(file.rows.size(), 2u);
  EXPECT_EQ(file.rows[0].data.size(), KeyboardRecordSize(2));
  EXPECT_EQ(file.rows[1].data.size(), KeyboardRecordSize(3));
  EXPECT_EQ(ToBytes(file.rows[1].data).mid(int(kButtonsAt)), QByteArray(3 * 49, '\0'));
}

// The editor bucket and the file's rows: a row cut inside its buttons keeps
// the whole ones; a row without a whole head is damage, and nothing loads.
TEST_F(KeyboardDatabase, DamagedFilesLoadNothing)
{
  const auto record = [](const COMBINED& k) {
    return PackKeyboardRecord(RowKeyOf(k.Template), k.Template, k.Buttons, 'N');
  };
  const COMBINED touch = *TouchKeyboard();
  std::vector<BYTE> cut = record(touch);
  cut.resize(kButtonsAt + 2 * kButtonSize + 10);

  const std::string cutPath = Path("cut.mdb");
  WriteKeyboardFile(cutPath, {{120, 6400, "N", 100, 255, -1, cut, {}}});
  const KEYBucket cutBack = Load(gen::kP6400, cutPath, 1);
  ASSERT_EQ(cutBack.size(), 1u);
  ASSERT_EQ(cutBack.begin()->second->Buttons.size(), 2u);
  EXPECT_TRUE(SameButton(cutBack.begin()->second->Buttons[1], touch.Buttons[1]));

  const std::vector<BYTE> whole = record(*FixedKeyboard());
  const struct {
    const char* what;
    std::vector<KeyboardRow> rows;
  } damaged[] = {
    {"a row without a whole head", {{120, 6400, "N", 100, 255, -1, whole, {}}, {120, 6400, "N", 100, 255, -1,
                                                                                 std::vector<BYTE>(75, 1), {}}}},
    {"a size that cuts the head", {{120, 6400, "N", 100, 255, 70, whole, {}}}},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    const std::string path = Path("damaged.mdb");
    QFile::remove(QString::fromStdString(path));
    WriteKeyboardFile(path, d.rows);
    CKEY_P5200& family = Keys(gen::kP6400);
    family.Store(Keyboard(99, 1, "held", {}, 0));
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'G', nullptr, 1), 6);
    ASSERT_EQ(family.Bucket().size(), 1u) << "the bucket is as it was";
    EXPECT_EQ(family.Bucket().begin()->first, KeyboardBucketKey(99, 1));
  }

  // Not a data file at all.
  const std::string text = Path("text.mdb");
  WriteAll(text, "no database here");
  int result = 0;
  EXPECT_TRUE(Load(gen::kP6400, text, 1, &result).empty());
  EXPECT_EQ(result, 6);
}

// A system or machine file may hold no keyboards: no table, nothing to load.
TEST_F(KeyboardDatabase, AFileWithoutTheTableHoldsNoKeyboards)
{
  const std::string path = Path("other.mdb");
  {
    CFileSystem fs;
    fs.CreateDB(path.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    CDaoTableDef table(&fs);
    CFCRecordset row(&fs);
    row.CreateMessageTableFields(table, "Machine Data", false);
    fs.CommitDB();
  }
  CKEY_P5200& family = Keys(gen::kP6000);
  CFileSystem fs;
  fs.OpenDB(path.c_str(), FALSE, TRUE, "");
  EXPECT_EQ(family.BlobToInternalData(fs, nullptr, 1), 0);
  fs.Close();
  EXPECT_TRUE(family.Bucket().empty());
}

TEST_F(KeyboardDatabase, ASaveThatCannotBeMadeLeavesNoFile)
{
  // A folder that does not exist.
  CKEY_P5200& family = Keys(gen::kP6400);
  family.FillKEYBucket(Samples());
  EXPECT_EQ(family.OpenFileToSaveTo(Path("missing/keys.mdb").c_str(), nullptr, 0), 0);
  EXPECT_TRUE(Entries().empty());

  // A cancel half-way keeps the file that was there.
  const std::string path = Path("keys.mdb");
  WriteAll(path, "old");
  family.StopFileProcessing();
  EXPECT_EQ(family.OpenFileToSaveTo(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{"keys.mdb"});
}

// The system and machine families write the keyboards into a table of their own file.
TEST_F(KeyboardDatabase, KeyboardsGoIntoAnotherFamilysFile)
{
  CKEY_P5200& family = Keys(gen::kP6400);
  family.FillKEYBucket(Samples());
  family.SetDowngrade(1); // as the caller writes its file for P6200
  const std::string path = Path("machine.mdb");
  {
    CFileSystem fs;
    fs.CreateDB(path.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    CDaoTableDef table(&fs);
    CFCRecordset rows(&fs);
    rows.CreateMessageTableFields(table, CKEY_P5200::KeyboardFileStr, true);
    rows.Open(&table, dbOpenTable, 0);
    family.SaveKeyboardDataToFile(rows, 'H');
    rows.Close();
    fs.CommitDB();
  }
  EXPECT_EQ(family.GetOutputEndian(), 'H');
  const KeyboardFile file = ReadKeyboardFile(path);
  ASSERT_EQ(file.rows.size(), 2u);
  for (const KeyboardRow& row : file.rows) {
    EXPECT_EQ(row.cvn, 5300);
    EXPECT_EQ(row.endian, "H");
  }
  EXPECT_TRUE(family.Bucket().size() == 2u) << "the bucket stays";
}
