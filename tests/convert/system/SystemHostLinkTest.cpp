// System data of the first database generation between files and the
// simulated scale on 127.0.0.1: the requests of a whole receive, the rows it
// stores, the keys that follow the scale's byte order (and the one that does
// not), the AI table's one reply, the series that run until the scale says
// no more and their caps, and sends with their clears and refusals.
#include "convert/system/SystemDatabaseFamily.h"
#include "convert/system/SystemHostCatalogue.h"
#include "core/datafile/CancelException.h"
#include "tests/convert/system/SystemHostTestSupport.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::HostHeader;

using Packet = HostPacket;
using Tables = SendTables;
constexpr BYTE kSendId = kHostSendId;

class SystemHostLink : public HostLinkFixture {
protected:
  // The system family of a P4000 converter for the data kinds, on the link.
  CSIS_P4000& Family(int flags, int overwrite = 0) { return HostFamily(gen::kP4000, flags, overwrite); }

  // Carcass lists as a scale keeps them: the key's first byte names the list,
  // its 16-bit index (bytes 26-27 of the request) walks it.
  void UseCarcassLists()
  {
    fakescale::SeriesTable lists;
    lists.keyLength = 8;
    lists.indexOffset = 5;
    lists.indexWidth = 2;
    lists.selectorLength = 1;
    lists.endStatus = -1120;
    scale.SetSeriesTable(109, lists);
  }
  void PutCarcassEntry(int list, int number, const char* name)
  {
    const QByteArray entry = Raw({number >> 8, number & 0xFF}) + Text(name);
    scale.SetRecord(109, Raw({list}) + entry.left(2), entry);
  }

  // Account records: the 18-byte range and the 16-bit index at 18-19 of the key.
  void UseAccounts(qint16 endStatus = -1203)
  {
    fakescale::SeriesTable accounts;
    accounts.keyLength = 20;
    accounts.indexOffset = 18;
    accounts.indexWidth = 2;
    accounts.endStatus = endStatus;
    scale.SetSeriesTable(79, accounts);
  }
  void PutAccounts(int count)
  {
    for (int i = 0; i < count; ++i)
      scale.SetRecord(79, Raw({0, i}), QByteArray(33, static_cast<char>('a' + i)));
  }
};

} // namespace

// Every series of the three tables, by table id: how many requests, their
// size, record version and destination; a count of 0 or a switch that is off
// asks nothing.
TEST_F(SystemHostLink, AReceiveAsksWhatTheCatalogueLists)
{
  using Summary = std::map<int, std::tuple<int, int, int>>; // requests, size, version
  const Summary p4000 = {
    {86, {1, 21, 4000}},  {1, {1, 22, 11}},    {2, {1, 22, 11}},      {3, {1, 22, 11}},    {6, {99, 22, 11}},
    {4, {1, 22, 4000}},   {7, {17, 26, 4000}}, {20, {10, 26, 11}},    {19, {40, 26, 11}},  {15, {1, 22, 11}},
    {39, {100, 22, 11}},  {40, {1, 21, 11}},   {44, {1, 21, 11}},     {45, {100, 22, 11}}, {60, {100, 22, 11}},
    {62, {21, 22, 11}},   {64, {1, 21, 4000}}, {96, {1, 21, 0xFFFF}}, {82, {99, 22, 11}},  {79, {1, 41, 4000}},
    {70, {100, 22, 11}},  {61, {1, 21, 11}},   {103, {99, 25, 4000}}, {104, {9, 40, 4000}}, {106, {50, 22, 4000}},
    {109, {7, 29, 4000}}, {49, {1, 21, 11}},   {50, {2, 22, 11}},     {83, {22, 22, 11}},  {84, {1, 21, 3600}},
    {85, {250, 23, 3600}}, {108, {1, 21, 4000}}, {98, {50, 49, 4000}}, {99, {50, 23, 4000}},
  };
  Summary fewer = p4000;
  fewer.erase(60);
  fewer.erase(103);
  fewer.erase(104);
  fewer.erase(85);
  fewer[72] = {3, 22, 11};
  fewer[7] = {4, 26, 4000};

  struct Case {
    const char* what;
    std::function<void(EDIT_LIMITS&)> limits;
    const Summary& expected;
  };
  const Case cases[] = {
    {"the limits of P4000", [](EDIT_LIMITS&) {}, p4000},
    {"no operators, pack-run store or names, carcass records; 3 payment keys, 2 label barcodes",
     [](EDIT_LIMITS& l) {
       l.maxOperators = 0;
       l.packRunStore = 0;
       l.packRunDataNames = 0;
       l.maxCarcassRecords = 0;
       l.maxPaymentKeys = 3;
       l.maxBarcodeFormats = 2;
     },
     fewer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    CSIS_P4000& family = Family(0x29);
    c.limits(family.GetOwner()->Limits());
    // An empty scale: nothing stored, so no file.
    EXPECT_EQ(family.OnHostReceiveAll(&comms, Path("empty.mdb").c_str()), syshost::kNoRecord);

    Summary asked;
    std::vector<int> order;
    for (const Packet& p : Packets()) {
      EXPECT_EQ(p.header.action, 'Q');
      EXPECT_EQ(p.header.destinationId, 254);
      auto& [count, size, cvn] = asked[p.header.command];
      if (count++ == 0)
        order.push_back(p.header.command);
      size = fakescale::kHeaderSize + static_cast<int>(p.body.size());
      cvn = p.header.cvn;
    }
    EXPECT_EQ(asked, c.expected);
    // Tables in file order: system, carcass, nutrients.
    const auto at = [&](int command) { return std::find(order.begin(), order.end(), command) - order.begin(); };
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 86);
    EXPECT_LT(at(106), at(109));
    EXPECT_LT(at(109), at(108));
    EXPECT_LT(at(108), at(98));
    EXPECT_EQ(order.back(), 99);
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(Entries(), std::set<std::string>{});
    m_converters.clear();
  }
}

TEST_F(SystemHostLink, ReceivedRowsAreTheRepliesWithTheirHeaders)
{
  scale.SetTable(86, QByteArray(19, '\x05'));
  scale.SetPrefixLength(1, 1);
  scale.SetRecord(1, Raw({0}), Text("Good morning"));
  // Sales messages 1 and 5; every other number answers "no record".
  scale.SetPrefixLength(6, 1);
  scale.SetEmptyStatus(6, -1120);
  scale.SetRecord(6, Raw({1}), Text("Fresh today"));
  scale.SetRecord(6, Raw({5}), Text("Special offer"));
  UseAccounts();
  PutAccounts(2);
  scale.SetSeriesTable(13, fakescale::SeriesTable{}); // an empty PLU store: -1203 at once

  const std::string path = Path("received.mdb");
  CSIS_P4000& family = Family(CConv_00001::kDataKindSystem | CConv_00001::kDataKindPLU);
  ASSERT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);
  EXPECT_TRUE(m_failures.empty());

  DatabaseFile file = ReadDatabase(path);
  EXPECT_EQ(file.type, 'S');
  EXPECT_EQ(file.tables, (std::vector<std::string>{"System Data", "PLU Data"}));
  EXPECT_TRUE(file.rows["PLU Data"].empty());
  std::map<int, std::vector<QByteArray>> records;
  for (const DatabaseRow& row : file.rows["System Data"]) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(row.endian, "N");
    EXPECT_EQ(row.srcId, 254) << "the service id the request went to";
    EXPECT_EQ(row.destId, 100);
    EXPECT_EQ(row.status, 0);
    EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
    ASSERT_GE(row.data.size(), 21u);
    // The header the scale sent, in its order.
    const auto header = HostHeader::Decode(reinterpret_cast<const char*>(row.data.data()));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->command, row.command);
    EXPECT_EQ(header->cvn, static_cast<quint16>(row.cvn));
    records[row.command].push_back(After(row.data, 21));
  }
  EXPECT_EQ(records[86], (std::vector<QByteArray>{QByteArray(19, '\x05')}));
  EXPECT_EQ(records[1], (std::vector<QByteArray>{Raw({0}) + Text("Good morning")}));
  EXPECT_EQ(records[6],
            (std::vector<QByteArray>{Raw({1}) + Text("Fresh today"), Raw({5}) + Text("Special offer")}));
  ASSERT_EQ(records[79].size(), 2u);
  EXPECT_EQ(records[79][1].mid(18), Raw({0, 1}) + QByteArray(33, 'b'));
  EXPECT_EQ(records.count(2), 0u) << "a reply without a record makes no row";

  // What was received loads like any other file.
  CSIS_00002& reader = System(gen::kP4000, 0, CConv_00001::kAllDataKinds);
  ASSERT_EQ(reader.GetOwner()->OpenFileToLoadFrom(path.c_str(), 'S', nullptr, 1), 0);
  EXPECT_EQ(reader.Data().signOnTexts, std::vector<std::string>{"Good morning"});
  ASSERT_GE(reader.Data().salesMessages.size(), 5u);
  EXPECT_EQ(reader.Data().salesMessages[5], "Special offer");
}

// Keys that travel in the scale's byte order (carcass list range and index,
// account index), and the record-panel index, which is always the PC's.
TEST_F(SystemHostLink, KeysFollowTheScalesByteOrderButThePanelIndex)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    scale.ClearReceivedPackets();
    const auto word = [&](int value) {
      return order == 'N' ? Raw({value >> 8, value & 0xFF}) : Raw({value & 0xFF, value >> 8});
    };
    UseCarcassLists();
    scale.SetTable(109, {});
    PutCarcassEntry(2, 10, "Plant A");
    PutCarcassEntry(2, 11, "Plant B");
    PutCarcassEntry(6, 5, "Bovine");
    scale.SetPrefixLength(85, 2);
    scale.SetEmptyStatus(85, -1609);
    scale.SetRecord(85, Raw({3, 0}), QByteArray(470, 'L'));

    const std::string carcass = Path("carcass.mdb");
    ASSERT_EQ(Family(0).OnHostCarcassReceiveAll(&comms, carcass.c_str()), 0);
    EXPECT_TRUE(m_failures.empty());

    // List 2: three requests, the index counting 0, 1, 2 in the scale's order.
    std::vector<QByteArray> list2;
    for (const Packet& p : PacketsOf(109))
      if (p.body.at(0) == 2)
        list2.push_back(p.body);
    const QByteArray range = word(0) + word(9999);
    EXPECT_EQ(list2, (std::vector<QByteArray>{Raw({2}) + range + word(0) + Raw({0}),
                                              Raw({2}) + range + word(1) + Raw({0}),
                                              Raw({2}) + range + word(2) + Raw({0})}));
    const std::vector<Packet> panel = PacketsOf(85);
    ASSERT_EQ(panel.size(), 250u);
    EXPECT_EQ(panel[3].body, Raw({3, 0}));
    EXPECT_EQ(panel[249].body, Raw({249, 0}));

    DatabaseFile file = ReadDatabase(carcass);
    EXPECT_EQ(file.type, 'B');
    EXPECT_EQ(file.tables, std::vector<std::string>{"Carcass Data"});
    std::vector<QByteArray> entries;
    std::vector<QByteArray> panels;
    for (const DatabaseRow& row : file.rows["Carcass Data"]) {
      if (row.command == 109)
        entries.push_back(After(row.data, 21));
      if (row.command == 85)
        panels.push_back(After(row.data, 21));
    }
    EXPECT_EQ(entries, (std::vector<QByteArray>{Raw({2}) + range + word(0) + Raw({0, 0, 10}) + Text("Plant A"),
                                                Raw({2}) + range + word(1) + Raw({0, 0, 11}) + Text("Plant B"),
                                                Raw({6}) + range + word(0) + Raw({0, 0, 5}) + Text("Bovine")}));
    EXPECT_EQ(panels, (std::vector<QByteArray>{Raw({3, 0}) + QByteArray(470, 'L')}));

    // Account records: the index at 39-40 in the scale's order.
    scale.ClearReceivedPackets();
    UseAccounts();
    scale.SetTable(79, {});
    PutAccounts(2);
    ASSERT_EQ(Family(CConv_00001::kDataKindSystem).OnHostReceiveAll(&comms, Path("system.mdb").c_str()), 0);
    std::vector<QByteArray> indexes;
    for (const Packet& p : PacketsOf(79)) {
      ASSERT_EQ(p.body.size(), 20);
      EXPECT_EQ(p.body.left(18), Raw({' ', 0, 0, 0, 0, 0, 0, 0, 0}) + QByteArray(8, '\xFF') + Raw({0}));
      indexes.push_back(p.body.mid(18));
    }
    EXPECT_EQ(indexes, (std::vector<QByteArray>{word(0), word(1), word(2)}));
    m_converters.clear();
  }
}

// The one reply of the AI table: a whole number of 33-byte entries gives a row
// of table 87 per entry; any other length fails the receive.
TEST_F(SystemHostLink, TheAITableReplyBecomesOneRowPerEntry)
{
  const auto entry = [](const char* text, int number) {
    QByteArray bytes(33, '\0');
    const QByteArray t = Text(text);
    bytes.replace(0, t.size(), t);
    bytes[31] = static_cast<char>(number >> 8);
    bytes[32] = static_cast<char>(number & 0xFF);
    return bytes;
  };
  const QByteArray first = entry("%%Batch X", 10);
  const QByteArray second = entry("Serial", 21);

  scale.SetTable(108, first + second);
  const std::string path = Path("ai.mdb");
  ASSERT_EQ(Family(0).OnHostCarcassReceiveAll(&comms, path.c_str()), 0);
  DatabaseFile file = ReadDatabase(path);
  std::vector<DatabaseRow> ai;
  for (const DatabaseRow& row : file.rows["Carcass Data"])
    if (row.command == 87 || row.command == 108)
      ai.push_back(row);
  ASSERT_EQ(ai.size(), 2u);
  for (const DatabaseRow& row : ai) {
    EXPECT_EQ(row.command, 87);
    EXPECT_EQ(row.cvn, 4000);
    EXPECT_EQ(row.dataSize, 54);
    ASSERT_EQ(row.data.size(), 54u);
  }
  EXPECT_EQ(After(ai[0].data, 21), first);
  EXPECT_EQ(After(ai[1].data, 21), second);

  // 40 bytes after the header: no whole entry count; nothing is kept.
  const Bytes before = ReadAll(path);
  scale.SetTable(108, QByteArray(40, 'x'));
  EXPECT_EQ(Family(0).OnHostCarcassReceiveAll(&comms, path.c_str()), syshost::kBadAIReply);
  EXPECT_EQ(ReadAll(path), before);
  ASSERT_EQ(m_failures.count(108), 1u);
  EXPECT_EQ(m_failures[108].result, syshost::kBadAIReply);
}

// A scale that stops answering ends the receive at its first request, and a
// receive that gets no record or fails makes no file: the one at the path stays.
TEST_F(SystemHostLink, AReceiveWithoutRecordsOrWithAFailureMakesNoFile)
{
  const std::string path = Path("kept.mdb");
  WriteDataFile(path, 'S', {{"System Data", {{1, 11, "N", Raw({0}) + Text("Old")}}}});
  const Bytes before = ReadAll(path);
  comms.SetPacketRetries(1);
  struct Case {
    const char* what;
    std::function<void()> scaleState;
    int flags;
    bool carcassOnly;
    int result;
    int requests; // -1: any
  };
  const Case cases[] = {
    {"a silent scale", [&] { scale.InjectFault(fakescale::Fault::Silent, 1000); }, 0x01, false,
     CHComms::kNoValidReply, 1},
    {"a silent scale, carcass only", [&] { scale.InjectFault(fakescale::Fault::Silent, 1000); }, 0, true,
     CHComms::kNoValidReply, 1},
    {"a scale with no records", [] {}, 0x01, false, syshost::kNoRecord, -1},
    {"a scale that refuses one kind", [&] {
       scale.SetTable(86, QByteArray(19, '\x01'));
       scale.SetReplyStatus(45, -1200);
     },
     0x01, false, -1200, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearFaults();
    scale.ClearReceivedPackets();
    m_failures.clear();
    c.scaleState();
    // Only a silent scale is waited for the short time; a busy machine must
    // not turn a slow answer into none.
    comms.SetWaitTimeout(c.result == CHComms::kNoValidReply ? kHostShortWait : 10000);
    CSIS_P4000& family = Family(c.flags);
    const int result = c.carcassOnly ? family.OnHostCarcassReceiveAll(&comms, path.c_str())
                                     : family.OnHostReceiveAll(&comms, path.c_str());
    EXPECT_EQ(result, c.result);
    if (c.requests >= 0) {
      EXPECT_EQ(scale.RequestCount(), c.requests);
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Entries(), std::set<std::string>{"kept.mdb"});
    m_converters.clear();
  }
  // The refused kind was still asked for whole, and recorded once.
  EXPECT_EQ(PacketsOf(45).size(), 100u);
  ASSERT_EQ(m_failures.count(45), 1u);
  EXPECT_EQ(m_failures[45].result, -1200);
}

// Series that run until the scale says no more: one that never does meets
// its cap, which fails the receive and is recorded; exactly as many records
// as the cap is no failure.
TEST_F(SystemHostLink, OpenEndedSeriesStopAtTheirCap)
{
  struct Case {
    const char* what;
    std::function<void()> scaleState;
    bool carcass;
    long cap;
    int result;
    int table;
    int requests;
  };
  // The table without a series first: a series stays once set.
  const Case cases[] = {
    {"a scale that gives the same account for every index",
     [&] {
       scale.SetPrefixLength(79, 18);
       scale.SetRecord(79, Raw({' ', 0, 0, 0, 0, 0, 0, 0, 0}) + QByteArray(8, '\xFF') + Raw({0}),
                       Raw({0, 0}) + QByteArray(33, 'z'));
     },
     false, 40, syshost::kSeriesCapReached, 79, 41},
    {"accounts past the cap", [&] { UseAccounts(); PutAccounts(5); }, false, 3, syshost::kSeriesCapReached, 79, 4},
    {"accounts as many as the cap", [&] { UseAccounts(); PutAccounts(3); }, false, 3, 0, 79, 4},
    {"a carcass list past the cap",
     [&] {
       UseCarcassLists();
       for (int n = 1; n <= 4; ++n)
         PutCarcassEntry(1, n, "Abattoir");
     },
     true, 2, syshost::kSeriesCapReached, 109, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    m_failures.clear();
    c.scaleState();
    CSIS_P4000& family = Family(CConv_00001::kDataKindSystem);
    family.SetHostSeriesCap(c.cap);
    const std::string path = Path("capped.mdb");
    const int result = c.carcass ? family.OnHostCarcassReceiveAll(&comms, path.c_str())
                                 : family.OnHostReceiveAll(&comms, path.c_str());
    EXPECT_EQ(result, c.result);
    int requests = 0;
    for (const Packet& p : PacketsOf(c.table))
      requests += !c.carcass || p.body.at(0) == 1 ? 1 : 0;
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(m_failures.count(static_cast<WORD>(c.table)), c.result != 0 ? 1u : 0u);
    EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.result == 0);
    QFile::remove(QString::fromStdString(path));
    scale.SetTable(79, {});
    scale.SetTable(109, {});
    m_converters.clear();
  }
}

// An overwriting send clears the stores the generation has before the first
// row; rows go as they stand under a fresh header to the send id.
TEST_F(SystemHostLink, OverwritingSendsClearFirst)
{
  const std::string path = Path("send.mdb");
  WriteDataFile(path, 'S',
                {{"System Data", {{1, 11, "N", Raw({0}) + Text("Hello")}, {96, -1, "N", QByteArray(2828, '\x03')}}},
                 {"Carcass Data", {{49, 11, "N", Text("%B %O")}}},
                 {"Unknown Data", {{5, 1, "H", QByteArray(4, 'u')}}}});
  struct Case {
    const char* what;
    int overwrite;
    int accountFiles;
    int packRunStore;
    std::vector<std::tuple<int, int, QByteArray>> clears; // table, version, data
  };
  const Case cases[] = {
    {"no overwrite", 0, 1, 1, {}},
    {"overwrite", 1, 1, 1, {{58, 11, {}}, {79, 4000, {}}, {103, 4000, Raw({0, 1, 0, 99})}}},
    {"overwrite, no account file or pack-run store", 1, 0, 0, {{58, 11, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    CSIS_P4000& family = Family(0, c.overwrite);
    family.GetOwner()->Limits().accountFiles = static_cast<edit_limits::u8>(c.accountFiles);
    family.GetOwner()->Limits().packRunStore = static_cast<edit_limits::u8>(c.packRunStore);
    EXPECT_EQ(family.OnHostSendAll(&comms, path.c_str()), 0);

    const std::vector<Packet> packets = Packets();
    ASSERT_GE(packets.size(), c.clears.size() + 3);
    std::vector<std::tuple<int, int, QByteArray>> cleared;
    for (std::size_t i = 0; i < c.clears.size(); ++i) {
      EXPECT_EQ(packets[i].header.action, 'C');
      EXPECT_EQ(packets[i].header.destinationId, kSendId);
      cleared.emplace_back(packets[i].header.command, packets[i].header.cvn, packets[i].body);
    }
    EXPECT_EQ(cleared, c.clears);
    const std::vector<std::tuple<int, int, QByteArray>> rows = {
      {1, 11, Raw({0}) + Text("Hello")}, {96, 0xFFFF, QByteArray(2828, '\x03')}, {49, 11, Text("%B %O")}};
    // The manager levels go in several blocks.
    std::vector<std::tuple<int, int, QByteArray>> sent;
    for (std::size_t i = c.clears.size(); i < packets.size(); ++i) {
      const Packet& p = packets[i];
      EXPECT_EQ(p.header.action, 'U');
      EXPECT_EQ(p.header.destinationId, kSendId);
      EXPECT_EQ(p.header.byteOrder, 'N');
      if (p.header.blockNumber == 1)
        sent.emplace_back(p.header.command, p.header.cvn, QByteArray());
      std::get<2>(sent.back()) += p.body;
    }
    EXPECT_EQ(sent, rows);
    m_converters.clear();
  }
  EXPECT_EQ(scale.Table(96), QByteArray(2828, '\x03'));
  EXPECT_TRUE(m_failures.empty());
}

// Files of one table: the carcass send clears all carcass data first when
// overwriting, the nutrient send never clears.
TEST_F(SystemHostLink, OneTableSendsClearOnlyCarcassData)
{
  const std::string carcass = Path("carcass.mdb");
  WriteDataFile(carcass, 'B', {{"Carcass Data", {{49, 11, "N", Text("%B")}}}});
  const std::string nutri = Path("nutri.mdb");
  WriteDataFile(nutri, 'C', {{"Nutri Defs Data", {{98, 4000, "N", Raw({1}) + QByteArray(27, 'n')}}}});
  struct Case {
    const char* what;
    bool carcassFile;
    int overwrite;
    std::vector<std::pair<char, int>> expected;
  };
  const Case cases[] = {
    {"carcass, overwrite", true, 1, {{'C', 58}, {'U', 49}}},
    {"carcass", true, 0, {{'U', 49}}},
    {"nutrients, overwrite", false, 1, {{'U', 98}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    CSIS_P4000& family = Family(0, c.overwrite);
    EXPECT_EQ(c.carcassFile ? family.OnHostCarcassSendAll(&comms, carcass.c_str())
                            : family.OnHostNutriSendAll(&comms, nutri.c_str()),
              0);
    std::vector<std::pair<char, int>> sent;
    for (const Packet& p : Packets())
      sent.emplace_back(p.header.action, p.header.command);
    EXPECT_EQ(sent, c.expected);
    m_converters.clear();
  }

  // A failing clear is the answer, and no row goes over the old data.
  scale.ClearReceivedPackets();
  scale.SetReplyStatus(58, -1200);
  EXPECT_EQ(Family(0, 1).OnHostCarcassSendAll(&comms, carcass.c_str()), -1200);
  EXPECT_EQ(scale.RequestCount(), 1);
  EXPECT_EQ(m_failures.count(58), 1u);
}

// Every row goes whatever one of them gets; the first failure is the send's.
// A file without rows sends nothing.
TEST_F(SystemHostLink, ASendGoesOnPastAFailedRow)
{
  const std::string path = Path("send.mdb");
  WriteDataFile(path, 'S',
                {{"System Data", {{1, 11, "N", Raw({0}) + Text("a")}, {2, 11, "N", Raw({0}) + Text("b")},
                                  {3, 11, "N", Raw({0}) + Text("c")}}}});
  scale.SetReplyStatus(2, -1200);
  scale.SetReplyStatus(3, -1201);
  EXPECT_EQ(Family(0).OnHostSendAll(&comms, path.c_str()), -1200);
  EXPECT_EQ(scale.RequestCount(), 3);
  EXPECT_EQ(m_failures.size(), 2u);

  const std::string empty = Path("empty.mdb");
  WriteDataFile(empty, 'S', {{"System Data", {}}, {"Carcass Data", {}}});
  scale.ClearReceivedPackets();
  EXPECT_EQ(Family(0).OnHostSendAll(&comms, empty.c_str()), syshost::kNothingSent);
  EXPECT_EQ(scale.RequestCount(), 0);
}

// A file made for another byte order, or with a row too short for a request,
// is refused before anything (not even a clear) is sent.
TEST_F(SystemHostLink, AFileTheScaleCannotTakeSendsNothing)
{
  const SendRow good{1, 11, "N", Raw({0}) + Text("Hello")};
  struct Case {
    const char* what;
    Tables tables;
    bool carcassOnly;
    int result;
  };
  const Case cases[] = {
    {"a file for a scale of order H",
     {{"System Data", {good}}, {"Carcass Data", {{49, 11, "H", Text("%B")}}}}, false, syshost::kWrongByteOrder},
    {"PLU rows of order H", {{"System Data", {good}}, {"PLU Data", {{13, 4000, "H", QByteArray(60, 'p')}}}}, false,
     syshost::kWrongByteOrder},
    {"a carcass file of order H", {{"Carcass Data", {{49, 11, "H", Text("%B")}}}}, true, syshost::kWrongByteOrder},
    {"an empty endian text", {{"System Data", {good, {2, 11, "", Text("x")}}}}, false, syshost::kWrongByteOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("refused.mdb");
    QFile::remove(QString::fromStdString(path));
    WriteDataFile(path, c.carcassOnly ? 'B' : 'S', c.tables);
    scale.ClearReceivedPackets();
    CSIS_P4000& family = Family(0, 1);
    EXPECT_EQ(c.carcassOnly ? family.OnHostCarcassSendAll(&comms, path.c_str())
                            : family.OnHostSendAll(&comms, path.c_str()),
              c.result);
    EXPECT_EQ(scale.RequestCount(), 0);
    m_converters.clear();
  }

  // A row whose Data is shorter than a header.
  const std::string cut = Path("cut.mdb");
  {
    CFileSystem fs;
    fs.CreateDB(cut.c_str(), CHostbase::kDatabaseLocale, CHostbase::kDatabaseOptions);
    CDaoTableDef table(&fs);
    CFCRecordset row(&fs);
    row.CreateMessageTableFields(table, "System Data", false);
    row.Open(&table, dbOpenTable, 0);
    row.AddNew();
    row.SetRecordHeader(1, 11, 'N', 0);
    row.m_Data.assign(10, 0);
    row.m_lDataSize = 10;
    row.SetFieldDirty(&row.m_Data);
    row.SetFieldNull(&row.m_Data, FALSE);
    row.Update();
    row.Close();
    fs.CommitDB();
  }
  scale.ClearReceivedPackets();
  EXPECT_EQ(Family(0, 1).OnHostSendAll(&comms, cut.c_str()), CCancelException::kHostMsgBadData);
  EXPECT_EQ(scale.RequestCount(), 0);
}

TEST_F(SystemHostLink, APaymentKeysNameComesFromItsRecord)
{
  scale.SetPrefixLength(72, 0);
  QByteArray record = Raw({3}) + QByteArray(17, '\0') + QByteArray(31, 'v');
  record.replace(1, 5, Text("Card"));
  scale.SetTable(72, record);
  CSIS_P4000& family = Family(0);
  family.SetComms(&comms);
  EXPECT_EQ(family.GetPaymentKeyDesc(3), "Card");
  const std::vector<Packet> packets = Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].header.cvn, 11);
  EXPECT_EQ(packets[0].body, Raw({3}));

  // Too short a record, or a refusal: no name.
  scale.SetTable(72, Raw({3}) + Text("Card"));
  EXPECT_EQ(family.GetPaymentKeyDesc(3), "");
  scale.SetReplyStatus(72, -1200);
  EXPECT_EQ(family.GetPaymentKeyDesc(3), "");
}
