// "Logo Data" files of the database generations: golden rows and version
// details, the record version of each generation in both directions, rows
// read back into areas, and damaged rows, which refuse the file and add
// nothing.
#include "convert/logo/LogoLayouts.h"
#include "tests/convert/logo/LogoTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using namespace tztest;

std::vector<BYTE> Record(int reference, int usage, const std::string& description, const std::vector<BYTE>& image)
{
  std::vector<BYTE> data(54, 0);
  data[21] = static_cast<BYTE>(reference);
  data[22] = static_cast<BYTE>(usage);
  std::memcpy(data.data() + 23, description.data(), std::min<std::size_t>(description.size(), 31));
  data.insert(data.end(), image.begin(), image.end());
  return data;
}

LogoRow RowOf(std::vector<BYTE> data, std::string endian = "N")
{
  LogoRow row;
  row.command = 37;
  row.cvn = 5000;
  row.endian = std::move(endian);
  row.dataSize = static_cast<LONG>(data.size());
  row.data = std::move(data);
  return row;
}

class LogoDatabaseTest : public LogoFixture {
protected:
  LogoFile Save(CLGO_00001& family, int downgrade)
  {
    EXPECT_EQ(family.OpenFileToSaveTo(Path("logos.db").c_str(), nullptr, downgrade), 1);
    return ReadLogoFile(Path("logos.db"));
  }

  // The family of index after loading path (own generation: downgrade 1).
  CLGO_00001& Load(int index, const std::string& path, int downgrade, int expected = 0)
  {
    CLGO_00001& family = Logos(index);
    EXPECT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, downgrade), expected);
    return family;
  }
};

} // namespace

TEST_F(LogoDatabaseTest, GoldenRowsAndVersionDetails)
{
  const std::vector<BYTE> image = MakeBitmap(40, 3);
  // A description longer than its field is cut to 30 characters and its NUL.
  CLGO_00001& family =
    WithMap(gen::kP4000, {MakeLogo(3, 1, "Shop", image), MakeLogo(250, 16, std::string(35, 'd'), image)});
  const LogoFile file = Save(family, 0);
  ASSERT_TRUE(file.read);
  EXPECT_EQ(file.type, 'L');
  EXPECT_EQ(file.protocol, GetAVersionShort(gen::kP4000, VERTYPE_PROTOCOL));
  EXPECT_EQ(file.value, 45);
  ASSERT_EQ(file.rows.size(), 2u);
  for (const LogoRow& row : file.rows) {
    EXPECT_EQ(row.command, 37);
    EXPECT_EQ(row.cvn, 3400);
    EXPECT_EQ(row.endian, "N");
    EXPECT_EQ(row.srcId, 100);
    EXPECT_EQ(row.destId, 255);
    EXPECT_EQ(row.status, 0);
    EXPECT_EQ(row.dataSize, static_cast<LONG>(54 + image.size()));
  }
  EXPECT_EQ(file.rows[0].data, Record(3, 1, "Shop", image));
  EXPECT_EQ(file.rows[1].data, Record(250, 16, std::string(30, 'd'), image));

  // A stored area's description goes as a text: zeros after its NUL.
  CLGO_00001& areas = Logos(gen::kP4100);
  auto area = MakeArea(4, 2, "Mark", image);
  std::memcpy(area->Head.Description + 5, "old", 3);
  areas.AddArea(std::move(area));
  EXPECT_EQ(Save(areas, 0).rows.at(0).data, Record(4, 2, "Mark", image));
}

TEST_F(LogoDatabaseTest, RecordVersionAndProtocolFollowTheGenerationWritten)
{
  const struct {
    int index;
    int downgrade;
    short cvn;
  } cases[] = {
    {gen::kP4000, 0, 3400}, {gen::kP4100, 0, 3400}, {gen::kP4100, 1, 3400}, {gen::kP5000, 0, 5000},
    {gen::kP5000, 1, 3400}, {gen::kP5200, 0, 5000}, {gen::kP5200, 1, 5000}, {gen::kP6400, 1, 5000},
    {gen::kP7000, 1, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " downgrade " << c.downgrade);
    CLGO_00001& family = WithMap(c.index, SampleLogos());
    const LogoFile file = Save(family, c.downgrade);
    EXPECT_EQ(file.protocol, GetAVersionShort(c.index - c.downgrade, VERTYPE_PROTOCOL));
    ASSERT_EQ(file.rows.size(), SampleLogos().size());
    for (const LogoRow& row : file.rows)
      EXPECT_EQ(row.cvn, c.cvn);
  }
}

TEST_F(LogoDatabaseTest, RowsReadBackIntoAreasInTableOrder)
{
  ASSERT_EQ(WithMap(gen::kP5200, SampleLogos()).OpenFileToSaveTo(Path("logos.db").c_str(), nullptr, 0), 1);
  for (const auto& [index, downgrade] : {std::pair{gen::kP5200, 1}, std::pair{gen::kP6400, 1},
                                         std::pair{gen::kP7000, 0}}) {
    SCOPED_TRACE(index);
    CLGO_00001& family = Load(index, Path("logos.db"), downgrade);
    EXPECT_TRUE(family.GetLogoMap().empty());
    EXPECT_EQ(Held(family), Seen(SampleLogos()));
  }
}

TEST_F(LogoDatabaseTest, DamagedRowsRefuseTheFileAndAddNothing)
{
  const std::vector<BYTE> image = MakeBitmap(40, 3);
  const std::vector<BYTE> good = Record(1, 1, "Good", image);
  std::vector<BYTE> claimsMore = good;
  claimsMore[54 + 2] = static_cast<BYTE>(claimsMore[54 + 2] + 1);
  std::vector<BYTE> tooLong = Record(2, 1, "Long", std::vector<BYTE>(logo::kAreaImageBytes + 4, 0));
  tooLong[54] = 'B';
  tooLong[54 + 2] = 0xE1; // 65505 bytes: held by the row, not by an area
  tooLong[54 + 3] = 0xFF;
  LogoRow cutBySize = RowOf(good);
  cutBySize.dataSize = static_cast<LONG>(good.size() - 1);

  const struct {
    const char* what;
    LogoRow row;
  } cases[] = {
    {"shorter than a record head", RowOf(std::vector<BYTE>(good.begin(), good.begin() + 53))},
    {"bitmap longer than the row", RowOf(claimsMore)},
    {"row cut by its DataSize", cutBySize},
    {"image longer than an area", RowOf(tooLong)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("damaged.db");
    QFile::remove(QString::fromStdString(path));
    WriteLogoFile(path, gen::kP5200, {RowOf(good), c.row});
    CLGO_00001& family = Load(gen::kP5200, path, 1, kLoadDataError);
    EXPECT_TRUE(family.GetAreas().empty());
    EXPECT_TRUE(family.GetLogoMap().empty());
  }
  // A record head alone is a logo without an image.
  WriteLogoFile(Path("empty.db"), gen::kP5200, {RowOf(Record(9, 0, "None", {}))});
  CLGO_00001& family = Load(gen::kP5200, Path("empty.db"), 1);
  ASSERT_EQ(family.GetAreas().size(), 1u);
  EXPECT_EQ(Seen(*family.GetAreas()[0]), (LogoSeen{9, 0, "None", {}}));
}

TEST_F(LogoDatabaseTest, AFailedSaveOfADatabaseOrXmlFileLeavesNoFile)
{
  for (const int index : {gen::kP4100, gen::kP7100}) {
    SCOPED_TRACE(index);
    CLGO_00001& family = WithMap(index, SampleLogos());
    const std::string missing = Path("no/such/folder/logos");
    EXPECT_EQ(family.OpenFileToSaveTo(missing.c_str(), nullptr, 0), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
    const QDir folder(QString::fromStdString(Path("")));
    EXPECT_TRUE(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
  }
}
