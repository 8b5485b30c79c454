// The port and department table: its file's bytes, damaged files, lookups,
// the port number check and department names in discovery replies.
#include "../ServiceToolTestSupport.h"

#include "servicetool/core/ServiceSettings.h"
#include "servicetool/network/DataFolder.h"
#include "servicetool/network/PortDeptTable.h"
#include "servicetool/network/PortNumberCheck.h"

#include <QDir>
#include <QtEndian>

using namespace sttest;

namespace {

// Builds port table files byte by byte and compares them with what PortDeptTable reads and writes,
// so the layout is pinned without relying on the class itself. The small builders join into a
// whole sample file, which tests cut or alter to get damaged ones. The file tests share a fixture
// that points the data folder setting at a test folder, while the lookup tests work on a table in
// memory. The last test feeds texts to the port number check and counts the messages raised.
QByteArray record(int32_t port, QByteArray name)
{
  // The port takes four bytes, low byte first, and blanks fill the name up to nameWidth, so the
  // name passed in must not be longer than that.
  QByteArray bytes(4, '\0');
  qToLittleEndian<int32_t>(port, bytes.data());
  name.append(PortDeptTable::nameWidth - name.size(), ' ');
  return bytes + name;
}

// Four FF bytes read as port -1. The name is NULs here, while an entry freed after use keeps its
// blank-padded name, so the two kinds of free record differ in their bytes.
QByteArray freeRecord() { return QByteArray("\xFF\xFF\xFF\xFF", 4) + QByteArray(40, '\0'); }

QByteArray portText(const QByteArray& text, int declaredLength = -1)
{
  // A negative declaredLength writes the true length. Any other value goes in as given, so a test
  // can claim more characters than follow, such as 10 for the three in "246".
  QByteArray bytes(2, '\0');
  qToLittleEndian<uint16_t>(uint16_t(declaredLength < 0 ? text.size() : declaredLength), bytes.data());
  return bytes + text;
}

// A file as the dialog writes it: three named ports, a freed one keeping its
// name, the rest never named; the scale port text last.
QByteArray sampleFile()
{
  QByteArray freedButcher = record(-1, "Butcher");
  QByteArray bytes = record(24672, "Bakery") + record(5000, "Deli") + freedButcher + record(6000, "Fish");
  // Four records make 176 bytes; 46 free ones bring the table to 2200, where the port text must
  // begin.
  while (bytes.size() < PortDeptTable::tableBytes)
    bytes += freeRecord();
  return bytes + portText("24672");
}

class PortDeptFile : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), folder.path());
  }
  QString path() const { return inFolder(QStringLiteral("portdept.dat")); }
};

} // namespace

TEST_F(PortDeptFile, LivesInTheDataFolder)
{
  EXPECT_EQ(portDeptFilePath(), path());
}

TEST_F(PortDeptFile, WritesTheRecordLayout)
{
  PortDeptTable table;
  ASSERT_TRUE(table.addToArray(24672, QStringLiteral("Bakery")).added);
  ASSERT_TRUE(table.addToArray(5000, QString(45, u'D')).added);
  ASSERT_TRUE(table.save(path(), QStringLiteral("24672")));

  const QByteArray bytes = readFile(path());
  ASSERT_EQ(bytes.size(), 50 * 44 + 2 + 5);
  // 24672 is 0x6060, hence the two equal low bytes. The literal contains NULs, so without the
  // explicit length it would end after two bytes.
  EXPECT_EQ(bytes.left(44), QByteArray("\x60\x60\0\0", 4) + "Bakery" + QByteArray(34, ' '));
  // A 45-character name is stored as its first 40.
  EXPECT_EQ(bytes.mid(44, 44), QByteArray("\x88\x13\0\0", 4) + QByteArray(40, 'D'));
  for (int i = 2; i < 50; ++i)
    ASSERT_EQ(bytes.mid(i * 44, 44), freeRecord()) << "record " << i + 1;
  EXPECT_EQ(bytes.mid(2200), QByteArray("\x05\x00", 2) + "24672");
}

TEST_F(PortDeptFile, ReadsAndWritesBackByteForByte)
{
  writeFile(path(), sampleFile());
  PortDeptTable table;
  EXPECT_EQ(table.load(path()).outcome, PortDeptTable::ReadOutcome::Read);
  EXPECT_EQ(table.lastScalePortText(), QStringLiteral("24672"));
  EXPECT_EQ(table.findDeptString(24672), QStringLiteral("Bakery"));
  EXPECT_EQ(table.findDeptString(6000), QStringLiteral("Fish"));
  // This entry is free, yet its name must survive the load, or the byte comparison after saving
  // would fail.
  EXPECT_EQ(table.trimmedName(2), QStringLiteral("Butcher"));

  ASSERT_TRUE(table.save(path(), table.lastScalePortText()));
  EXPECT_EQ(readFile(path()), sampleFile());
  EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".damaged")));
}

TEST_F(PortDeptFile, MissingFileFreesEveryEntryAndKeepsNames)
{
  PortDeptTable table;
  table.addToArray(24672, QStringLiteral("Bakery"));
  // A missing file clears the port numbers and the last port text but not the names, so a name
  // alone does not show that an entry is in use.
  EXPECT_EQ(table.load(path()).outcome, PortDeptTable::ReadOutcome::Missing);
  EXPECT_EQ(table.entry(0).port, PortDeptTable::freePort);
  EXPECT_EQ(table.trimmedName(0), QStringLiteral("Bakery"));
  EXPECT_EQ(table.findDeptString(24672), QString());
  EXPECT_EQ(table.lastScalePortText(), QString());
}

TEST_F(PortDeptFile, DamagedFilesAreReadAsFarAsTheyGo)
{
  const QByteArray whole = sampleFile();
  const QByteArray table = whole.left(PortDeptTable::tableBytes);
  struct Case
  {
    const char* what;
    QByteArray bytes;
    int entriesRead; // leading records taken from the file
    QString portText;
  };
  // Only whole records count: the second case has 98 bytes, two records of 44 and 10 bytes left
  // over. The port text is limited both to 42 characters and to the bytes present, so a declared
  // 200 with 60 sevens gives 42 of them.
  const Case cases[] = {
    {"empty file", QByteArray(), 0, QString()},
    {"cut inside record 3", whole.left(2 * 44 + 10), 2, QString()},
    {"no record 51", table, 50, QString()},
    {"count beyond 42", table + portText(QByteArray(60, '7'), 200), 50, QString(42, u'7')},
    {"count beyond the file", table + portText("246", 10), 50, QStringLiteral("246")},
  };
  for (const Case& c : cases) {
    writeFile(path(), c.bytes);
    PortDeptTable read;
    // Takes entry 0 before the load, so a port that outlived reading the empty file would show up
    // below.
    read.addToArray(9999, QStringLiteral("Stale"));
    const PortDeptTable::ReadReport report = read.load(path());
    EXPECT_EQ(report.outcome, PortDeptTable::ReadOutcome::Damaged) << c.what;
    EXPECT_FALSE(report.detail.isEmpty()) << c.what;
    EXPECT_EQ(read.lastScalePortText(), c.portText) << c.what;
    for (int i = 0; i < PortDeptTable::entryCount; ++i) {
      const int32_t expected =
          i < c.entriesRead ? qFromLittleEndian<int32_t>(whole.constData() + i * 44) : PortDeptTable::freePort;
      ASSERT_EQ(read.entry(i).port, expected) << c.what << " entry " << i;
    }
    EXPECT_EQ(read.findDeptString(9999), QString()) << c.what;
  }
}

TEST_F(PortDeptFile, SavingOverADamagedFileKeepsItAside)
{
  // 1000 bytes hold 22 whole records and 32 bytes of the next, so "Deli" in record 2 can still be
  // read.
  const QByteArray damaged = sampleFile().left(1000);
  writeFile(path(), damaged);
  PortDeptTable table;
  ASSERT_EQ(table.load(path()).outcome, PortDeptTable::ReadOutcome::Damaged);
  EXPECT_EQ(table.findDeptString(5000), QStringLiteral("Deli"));
  ASSERT_TRUE(table.save(path(), QStringLiteral("5000")));
  EXPECT_EQ(readFile(path() + QStringLiteral(".damaged")), damaged);
  EXPECT_EQ(readFile(path()).size(), 2200 + 2 + 4);

  // A good file is simply replaced afterwards.
  ASSERT_EQ(table.load(path()).outcome, PortDeptTable::ReadOutcome::Read);
  // This text is a marker: it would be overwritten if saving set a good file aside too.
  writeFile(path() + QStringLiteral(".damaged"), "older");
  ASSERT_TRUE(table.save(path(), QStringLiteral("5000")));
  EXPECT_EQ(readFile(path() + QStringLiteral(".damaged")), QByteArray("older"));
}

TEST_F(PortDeptFile, UnreadableOrUnwritableFileIsReported)
{
  // A folder in the file's place can be neither read nor replaced.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("portdept.dat")));
  PortDeptTable table;
  table.addToArray(24672, QStringLiteral("Bakery"));
  const PortDeptTable::ReadReport report = table.load(path());
  EXPECT_EQ(report.outcome, PortDeptTable::ReadOutcome::Unreadable);
  EXPECT_EQ(table.findDeptString(24672), QString());
  QString error;
  EXPECT_FALSE(table.save(path(), QStringLiteral("24672"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST(PortDeptLookups, AddDeleteAndFind)
{
  PortDeptTable table;
  table.freeAll();
  EXPECT_TRUE(table.addToArray(3000, QStringLiteral("Bakery")).added);
  EXPECT_TRUE(table.addToArray(4000, QStringLiteral("Deli")).added);

  // The same port again renames its entry.
  const PortDeptTable::AddResult renamed = table.addToArray(3000, QStringLiteral("Bread"));
  EXPECT_TRUE(renamed.added);
  EXPECT_EQ(renamed.replacedName, QStringLiteral("Bakery"));
  EXPECT_EQ(table.entry(0).port, 3000);
  EXPECT_EQ(table.findDeptString(3000), QStringLiteral("Bread"));
  EXPECT_EQ(table.findPortNumber(QStringLiteral("Bakery")), -1);

  // A freed entry's stale name belongs to no port; the lowest free entry is taken next.
  EXPECT_TRUE(table.deleteFromArray(3000));
  EXPECT_FALSE(table.deleteFromArray(3000));
  EXPECT_EQ(table.trimmedName(0), QStringLiteral("Bread"));
  // A freed entry holds -1 as its port, so a plain comparison of numbers would return the stale
  // "Bread" here.
  EXPECT_EQ(table.findDeptString(-1), QString());
  EXPECT_TRUE(table.addToArray(5000, QStringLiteral("Deli")).added);
  EXPECT_EQ(table.entry(0).port, 5000);
  // 5000 took entry 0 and 4000 holds entry 1, both named "Deli". Entry order decides, not which
  // port was added first.
  EXPECT_EQ(table.findPortNumber(QStringLiteral("Deli")), 5000); // first entry with the name
  EXPECT_EQ(table.findPortNumber(QStringLiteral("deli")), -1);
  EXPECT_EQ(table.findPortNumber(QStringLiteral("Bread")), -1);

  // Fifty ports fill the table; the next is refused without change.
  for (int32_t port = 10000; table.addToArray(port, QStringLiteral("Shop")).added; ++port)
    ASSERT_LT(port, 10100);
  // Ports 10000 to 10047 took the 48 entries left beside 5000 and 4000, and 10048 ended the loop
  // above. Its limit of 10100 stops the test if the table never refuses.
  EXPECT_FALSE(table.addToArray(20000, QStringLiteral("Late")).added);
  EXPECT_EQ(table.findDeptString(20000), QString());
  EXPECT_EQ(table.entry(49).port, 10000 + 47);
}

TEST(PortDeptLookups, PortTextToDepartment)
{
  PortDeptTable table;
  table.freeAll();
  table.addToArray(24672, QStringLiteral("Bakery"));
  const QString reply = QStringLiteral("Hello from Q [V2.10] Port = 24672 (10.1.1.5)\r\n");
  struct Case
  {
    QString text, expected;
  };
  // An empty result means that no department was put in. Otherwise the name replaces just the
  // number and the text around it stays, line end included. 24672.4 finds the entry for 24672.
  const Case cases[] = {
    {reply, QStringLiteral("Hello from Q [V2.10] Port = Bakery (10.1.1.5)\r\n")},
    {QStringLiteral("Port = 24672.4 (x)"), QStringLiteral("Port = Bakery (x)")},
    {QStringLiteral("Hello from Q [V2.10] Port = 3000 (10.1.1.5)"), QString()},
    {QStringLiteral("Hello from Q Port = 24672"), QString()},       // no blank after the number
    {QStringLiteral("Hello from Q Port =  24672 (x)"), QString()},   // no number before the blank
    {QStringLiteral("Hello from Q (10.1.1.5)"), QString()},          // no port at all
    {QStringLiteral("Port = 99999999999 (x)"), QString()},           // beyond 32 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(table.portTextToDepartment(c.text), c.expected) << qPrintable(c.text);
}

class PortNumberCheck : public ServiceToolTest
{
};

TEST_F(PortNumberCheck, AcceptsNumbersFrom2000To65535OfAtMostSixCharacters)
{
  struct Case
  {
    const char* text;
    int32_t result;
  };
  // Length is checked apart from value: "0065535" would be in range but has seven characters.
  // Fractions are rounded before the range check, so 1999.5 passes as 2000. Exponents count as
  // numbers, and "9e+099" fits in six characters but is far too large. "30x1" is refused whole,
  // not read as 30.
  const Case cases[] = {
    {"2000", 2000},   {"65535", 65535}, {" 3001", 3001}, {"+3001", 3001},    {"2e3", 2000},
    {"1999.5", 2000}, {"3001 ", 3001},  {"1999", -1},    {"65536", -1},      {"70000", -1},
    {"1234567", -1},  {"9e+099", -1},   {"9d+99", -1},   {"-3001", -1},      {"", -1},
    {"abc", -1},      {"30x1", -1},     {"&H1000", -1},  {"0065535", -1},
  };
  for (const Case& c : cases) {
    prompt.messages.clear();
    EXPECT_EQ(Module3::checkPortNumber(QString::fromLatin1(c.text)), c.result) << c.text;
    ASSERT_EQ(prompt.messages.size(), c.result == -1 ? 1u : 0u) << c.text;
    if (c.result == -1) {
      EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
      EXPECT_EQ(prompt.messages[0].text, QStringLiteral("??? 819"));
      EXPECT_EQ(prompt.messages[0].title, QStringLiteral("??? 820"));
    }
  }
}
