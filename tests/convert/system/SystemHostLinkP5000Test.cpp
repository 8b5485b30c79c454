// System data of the generations P5000 to P6400 between files and the
// simulated scale on 127.0.0.1: what a whole receive asks in each generation
// (and saving down), the vouchers and totals batches that output for an
// HN-series scale leaves out, the traceability records asked until the scale
// has no more, carcass sends with their single-block records, the e-mail
// alerts file, the voucher clear, and files that must send nothing at all.
#include "convert/system/SystemDatabaseGenerations.h"
#include "convert/system/SystemHostCatalogue.h"
#include "convert/system/SystemTraceHost.h"
#include "convert/system/SystemTraceRows.h"
#include "core/datafile/CancelException.h"
#include "convert/keyboard/KeyboardLayouts.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"
#include "tests/convert/system/SystemHostTestSupport.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

using namespace tztest;

constexpr int kAllSystemTables = CConv_00001::kDataKindSystem | CConv_00001::kDataKindCarcass |
                                 CConv_00001::kDataKindNutri | CConv_00001::kDataKindEmailAlerts;

class SystemHostLinkP5000 : public HostLinkFixture {
protected:
  // Traceability records as a scale keeps them: the key's 16-bit record
  // index (key bytes 83-84) walks them; keyLength is the key as the scale
  // reads it from the request.
  void UseTraceRecords(int keyLength)
  {
    fakescale::SeriesTable records;
    records.keyLength = keyLength;
    records.indexOffset = static_cast<int>(tracehost::kTraceKeyIndexAt);
    records.indexWidth = 2;
    records.endStatus = -1120;
    scale.SetSeriesTable(sysdata::kTraceRecordTable, records);
  }

  // A file row from a row writer's row.
  static SendRow FileRow(const sysdata::SystemRow& row, const char* endian = "N")
  {
    return {static_cast<short>(row.tableId), static_cast<short>(row.cvn), endian, After(row.data, 21)};
  }

  // The traceability record rows an object of generation writes for the
  // scale's order, with texts long enough for more than one block.
  static std::vector<sysdata::SystemRow> TraceRecordRows(int generation, char order, std::size_t textLength)
  {
    sysdata::TRACEABILITY_DATA data;
    for (const WORD panel : {WORD{4}, WORD{0xFFFF}}) {
      sysdata::TRACE_RECORD_WITH_REF entry{};
      entry.panel = panel;
      Put(entry.record.lot, "Lot " + std::to_string(panel));
      entry.record.gtin = 0x0102030405060708ULL;
      entry.record.slaughter = {28, 2, 2008};
      entry.record.scheme = 1;
      Put(entry.record.text, std::string(textLength, 't'));
      data.records.push_back(entry);
    }
    sysdata::RowContext context;
    context.dataGeneration = generation;
    context.rowGeneration = generation;
    context.byteOrder = order;
    sysdata::SystemRows rows;
    sysdata::WriteTraceRecordRows(data, context, rows);
    return rows;
  }
};

// Per table id of a receive: requests, their size (header included) and
// record version.
using Summary = std::map<int, std::tuple<int, int, int>>;

// Every series of a whole receive from an empty scale, generation by
// generation: how many requests, their size and version, and the order of
// the kinds. Nothing comes back, so nothing is kept.
TEST_F(SystemHostLinkP5000, AReceiveAsksEachGenerationsSeriesInOrder)
{
  const Summary p5000 = {
    // "System Data".
    {86, {1, 21, 5000}}, {1, {1, 22, 11}}, {2, {1, 22, 11}}, {3, {1, 22, 11}}, {6, {99, 22, 11}},
    {4, {1, 22, 4000}}, {7, {4, 26, 5000}}, {20, {10, 26, 11}}, {19, {40, 26, 5000}}, {15, {1, 22, 11}},
    {39, {100, 22, 11}}, {40, {1, 21, 11}}, {44, {1, 21, 11}}, {45, {100, 22, 11}}, {60, {3, 22, 11}},
    {62, {21, 22, 11}}, {64, {1, 21, 5000}}, {96, {1, 21, 0xFFFF}}, {72, {2, 22, 11}}, {82, {99, 22, 11}},
    {79, {1, 41, 4000}}, {70, {100, 22, 11}}, {61, {1, 21, 11}}, {103, {99, 25, 4000}}, {106, {50, 22, 4000}},
    {112, {1, 25, 5000}}, {114, {5, 24, 5000}},
    // "Carcass Data": no record panel; one traceability-record request finds none.
    {111, {9, 23, 5000}}, {110, {7, 22, 5000}}, {109, {7, 29, 4000}}, {49, {1, 21, 11}}, {50, {2, 22, 11}},
    {83, {22, 22, 11}}, {84, {1, 21, 3600}}, {118, {1, 109, 5000}}, {108, {1, 21, 4000}},
    // "Nutri Defs Data", "Email Alerts Data".
    {98, {50, 49, 4000}}, {99, {50, 23, 4000}}, {115, {1, 21, 5000}}, {116, {1, 21, 5000}},
  };
  const auto with = [](Summary summary, const Summary& changes) {
    for (const auto& [id, change] : changes)
      summary[id] = change;
    return summary;
  };
  const Summary p5200 = with(p5000, {{64, {1, 21, 5200}}, {96, {1, 21, 5200}}, {103, {99, 25, 5200}},
                                     {111, {9, 23, 5200}}, {118, {1, 109, 5200}}});
  const Summary p6000 =
    with(p5200, {{4, {1, 22, 5300}}, {45, {100, 22, 6000}}, {64, {1, 21, 6000}}, {83, {42, 23, 6000}},
                 {118, {1, 167, 6000}}, {108, {1, 21, 6000}}, {98, {50, 61, 6000}}});
  const Summary p6400 = with(p6000, {{15, {1, 22, 6100}}, {64, {1, 21, 6400}}, {127, {11, 24, 6400}}});
  // Saving down, a P6000 object asks with the versions it writes for P5300
  // (add label as P5300 saving down) and its own request sizes.
  const Summary p6000Down =
    with(p6000, {{4, {1, 22, 4000}}, {45, {100, 22, 11}}, {64, {1, 21, 5200}}, {83, {22, 23, 11}},
                 {118, {1, 167, 5200}}, {108, {1, 21, 4000}}, {98, {50, 61, 4000}}});

  const std::vector<int> order = {86,  1,   2,   3,   6,   4,  7,  20, 19, 15,  39,  40, 44, 45,
                                  60,  62,  64,  96,  72,  82, 79, 70, 61, 103, 106, 112, 114,
                                  111, 110, 109, 49,  50,  83, 84, 118, 108,
                                  98,  99,  115, 116};
  std::vector<int> order6400 = order;
  order6400.insert(std::find(order6400.begin(), order6400.end(), 114) + 1, 127);

  struct Case {
    const char* what;
    int generation;
    int downgrade;
    const Summary& expected;
    const std::vector<int>& order;
  };
  const Case cases[] = {
    {"P5000", gen::kP5000, 0, p5000, order},      {"P5200", gen::kP5200, 0, p5200, order},
    {"P6000", gen::kP6000, 0, p6000, order},      {"P6400", gen::kP6400, 0, p6400, order6400},
    {"P6000 saving down", gen::kP6000, 1, p6000Down, order},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    CSIS_P4000& family = HostFamily(c.generation, kAllSystemTables);
    family.SetDowngrade(c.downgrade);
    EDIT_LIMITS& limits = family.GetOwner()->Limits();
    limits.maxBarcodeFormats = 2;
    limits.maxOperators = 3;
    limits.maxPaymentKeys = 2;
    limits.packRunStore = 1;
    limits.packRunDataNames = 0;
    limits.pluDataPrintRecords = 1;
    EXPECT_EQ(family.OnHostReceiveAll(&comms, Path("empty.mdb").c_str()), syshost::kNoRecord);

    Summary asked;
    std::vector<int> kinds;
    for (const HostPacket& p : Packets()) {
      EXPECT_EQ(p.header.action, 'Q');
      auto& [count, size, cvn] = asked[p.header.command];
      if (count++ == 0)
        kinds.push_back(p.header.command);
      size = fakescale::kHeaderSize + static_cast<int>(p.body.size());
      cvn = p.header.cvn;
    }
    EXPECT_EQ(asked, c.expected);
    EXPECT_EQ(kinds, c.order);
    EXPECT_TRUE(m_failures.empty());
    EXPECT_EQ(Entries(), std::set<std::string>{});
    m_converters.clear();
  }
}

// Output for an HN-series scale (actions 3, 4, 5, 8) asks for no vouchers and
// no totals batches; every other action does.
TEST_F(SystemHostLinkP5000, HNSeriesOutputAsksNoVouchersOrTotalsBatches)
{
  for (const int action : {0, 3, 4, 5, 6, 8}) {
    SCOPED_TRACE(action);
    scale.ClearReceivedPackets();
    const bool hn = action == 3 || action == 4 || action == 5 || action == 8;
    CSIS_P4000& family = HostFamily(gen::kP5200, CConv_00001::kDataKindSystem, 0, action);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, Path("hn.mdb").c_str()), syshost::kNoRecord);
    EXPECT_EQ(PacketsOf(86).size(), 1u);
    EXPECT_EQ(PacketsOf(112).empty(), hn);
    EXPECT_EQ(PacketsOf(114).size(), hn ? 0u : 5u);
    m_converters.clear();
  }
}

// Vouchers are asked 0, 1, 2 ... until the scale has no more (a record past
// the cap fails the receive); the five totals-batch reports go on past
// "no record" and stop at any other refusal.
TEST_F(SystemHostLinkP5000, VouchersAndTotalsBatchesRunAsTheScaleAnswers)
{
  scale.SetPrefixLength(112, 3);
  scale.SetPrefixLength(114, 3);
  const auto voucher = [](int n) -> QByteArray { return Raw({n}) + QByteArray(217, static_cast<char>('v' + n)); };
  const auto report = [](int n) { return QByteArray(40, static_cast<char>('0' + n)); };
  struct Case {
    const char* what;
    int vouchers;
    std::vector<int> reports;
    qint16 missingReport; // the scale's answer to a report it has not
    long cap;
    int result;
    std::size_t voucherRequests;
    std::size_t reportRequests;
  };
  const Case cases[] = {
    {"three vouchers, reports 1 and 3", 3, {1, 3}, -1120, 0, 0, 4, 5},
    {"report 3 refused", 1, {1, 2}, -1200, 0, -1200, 2, 3},
    {"more vouchers than the cap", 3, {}, -1120, 2, syshost::kSeriesCapReached, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    m_failures.clear();
    scale.SetTable(112, {});
    scale.SetTable(114, {});
    for (int n = 0; n < c.vouchers; ++n)
      scale.SetRecord(112, Raw({1, 50, n}), voucher(n));
    for (const int n : c.reports)
      scale.SetRecord(114, Raw({1, 1, n}), report(n));
    scale.SetEmptyStatus(114, c.missingReport);

    CSIS_P4000& family = HostFamily(gen::kP5200, CConv_00001::kDataKindSystem);
    family.SetHostSeriesCap(c.cap);
    const std::string path = Path("vouchers.mdb");
    QFile::remove(QString::fromStdString(path));
    EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), c.result);

    const std::vector<HostPacket> asked = PacketsOf(112);
    ASSERT_EQ(asked.size(), c.voucherRequests);
    for (std::size_t i = 0; i < asked.size(); ++i)
      EXPECT_EQ(asked[i].body, Raw({1, 50, static_cast<int>(i), 0}));
    const std::vector<HostPacket> reports = PacketsOf(114);
    ASSERT_EQ(reports.size(), c.reportRequests);
    for (std::size_t i = 0; i < reports.size(); ++i)
      EXPECT_EQ(reports[i].body, Raw({1, 1, static_cast<int>(i + 1)}));

    if (c.result != 0) {
      ASSERT_EQ(m_failures.size(), 1u);
      EXPECT_EQ(m_failures.begin()->second.result, c.result);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    } else {
      std::vector<QByteArray> vouchers;
      std::vector<QByteArray> batches;
      DatabaseFile file = ReadDatabase(path);
      for (const DatabaseRow& row : file.rows["System Data"]) {
        if (row.command == 112)
          vouchers.push_back(After(row.data, 21));
        if (row.command == 114)
          batches.push_back(After(row.data, 21));
      }
      EXPECT_EQ(vouchers, (std::vector<QByteArray>{Raw({1, 50, 0}) + voucher(0), Raw({1, 50, 1}) + voucher(1),
                                                   Raw({1, 50, 2}) + voucher(2)}));
      EXPECT_EQ(batches, (std::vector<QByteArray>{Raw({1, 1, 1}) + report(1), Raw({1, 1, 3}) + report(3)}));
    }
    m_converters.clear();
  }
}

// The traceability records are asked with the key by lot, its record index
// counting 0, 1, 2 in the scale's order until the scale has no more; each
// reply is a row. The code data of P6000 are asked by two-character references.
TEST_F(SystemHostLinkP5000, TraceRecordsAreAskedUntilTheScaleHasNoMore)
{
  struct Case {
    int generation;
    char order;
    int key; // the request after its header
    int cvn;
    QByteArray firstCodeRequest;
    std::size_t codeRequests;
  };
  const Case cases[] = {
    {gen::kP5000, 'N', 88, 5000, Raw({'0'}), 22},
    {gen::kP6000, 'H', 146, 6000, Raw({'0', 0}), 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation);
    UseByteOrder(c.order);
    scale.ClearReceivedPackets();
    UseTraceRecords(c.key);
    scale.SetTable(sysdata::kTraceRecordTable, {});
    scale.SetRecord(sysdata::kTraceRecordTable, Raw({0}), QByteArray(30, 'a'));
    scale.SetRecord(sysdata::kTraceRecordTable, Raw({1}), QByteArray(30, 'b'));
    const auto index = [&](int value) {
      return c.order == 'N' ? Raw({value >> 8, value & 0xFF}) : Raw({value & 0xFF, value >> 8});
    };

    const std::string path = Path("trace.mdb");
    ASSERT_EQ(HostFamily(c.generation, 0).OnHostCarcassReceiveAll(&comms, path.c_str()), 0);
    EXPECT_TRUE(m_failures.empty());

    const std::vector<HostPacket> asked = PacketsOf(sysdata::kTraceRecordTable);
    ASSERT_EQ(asked.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const HostPacket& p = asked[static_cast<std::size_t>(i)];
      EXPECT_EQ(p.header.cvn, c.cvn);
      ASSERT_EQ(p.body.size(), c.key);
      EXPECT_EQ(p.body.mid(31, 30), QByteArray(30, '\xFF')) << "the highest lot";
      EXPECT_EQ(p.body.mid(83, 2), index(i));
    }
    std::vector<QByteArray> records;
    DatabaseFile file = ReadDatabase(path);
    for (const DatabaseRow& row : file.rows["Carcass Data"]) {
      if (row.command != sysdata::kTraceRecordTable)
        continue;
      EXPECT_EQ(row.cvn, c.cvn);
      EXPECT_EQ(After(row.data, 21).mid(83, 2), index(static_cast<int>(records.size())));
      records.push_back(After(row.data, 21 + static_cast<std::size_t>(c.key)));
    }
    EXPECT_EQ(records, (std::vector<QByteArray>{QByteArray(30, 'a'), QByteArray(30, 'b')}));

    const std::vector<HostPacket> codes = PacketsOf(83);
    ASSERT_EQ(codes.size(), c.codeRequests);
    EXPECT_EQ(codes[0].body, c.firstCodeRequest);
    EXPECT_EQ(codes[3].body.left(2), c.generation >= gen::kP6000 ? QByteArray("22") : QByteArray("3"));
    m_converters.clear();
  }
}

// "Carcass Data" from P5000 goes through the traceability send: an
// overwriting send clears all carcass data and then the traceability records;
// a P5000 record goes as one packet however long, a P6000 record in blocks
// that each repeat its 146-byte fixed part; a record with a panel number
// carries the panel flag.
TEST_F(SystemHostLinkP5000, CarcassSendsGoThroughTheTraceabilitySend)
{
  struct Case {
    const char* what;
    int generation;
    bool carcassOnly;
    int overwrite;
    std::size_t fixed;
    std::vector<std::pair<char, int>> clears;
  };
  const Case cases[] = {
    {"P5000 carcass file, overwrite", gen::kP5000, true, 1, 0, {{'C', 58}, {'C', 118}}},
    {"P5000 system file", gen::kP5000, false, 0, 0, {}},
    {"P6000 carcass file", gen::kP6000, true, 0, 146, {}},
    {"P6000 system file, overwrite", gen::kP6000, false, 1, 146, {{'C', 58}, {'C', 118}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<sysdata::SystemRow> records = TraceRecordRows(c.generation, 'N', 400);
    ASSERT_EQ(records.size(), 2u);
    const std::string path = Path("carcass.mdb");
    QFile::remove(QString::fromStdString(path));
    WriteDataFile(path, c.carcassOnly ? 'B' : 'S',
                  {{"Carcass Data", {{49, 11, "N", Text("%B")}, FileRow(records[0]), FileRow(records[1])}}});
    scale.ClearReceivedPackets();
    CSIS_P4000& family = HostFamily(c.generation, 0, c.overwrite);
    family.GetOwner()->Limits().accountFiles = 0;
    family.GetOwner()->Limits().packRunStore = 0;
    family.GetOwner()->Limits().vouchers = 0;
    EXPECT_EQ(c.carcassOnly ? family.OnHostCarcassSendAll(&comms, path.c_str())
                            : family.OnHostSendAll(&comms, path.c_str()),
              0);
    EXPECT_TRUE(m_failures.empty());

    // The clears, then each row: its blocks joined, the fixed part once.
    std::vector<std::pair<char, int>> clears;
    std::vector<std::tuple<int, int, QByteArray>> rows;
    std::vector<int> blocks;
    for (const HostPacket& p : Packets()) {
      EXPECT_EQ(p.header.destinationId, kHostSendId);
      if (p.header.action == 'C') {
        clears.emplace_back('C', p.header.command);
        if (p.header.command == 118) {
          EXPECT_EQ(p.header.cvn, c.generation >= gen::kP6000 ? 6000 : 5000);
          ASSERT_EQ(p.body.size(), 88);
          EXPECT_EQ(p.body.mid(31, 30), QByteArray(30, '\xFF'));
        }
        continue;
      }
      EXPECT_EQ(p.header.action, 'U');
      const auto fixed = static_cast<qsizetype>(p.header.command == 118 ? c.fixed : 0);
      if (p.header.blockNumber == 1) {
        rows.emplace_back(p.header.command, p.header.cvn, p.body);
        blocks.push_back(p.header.blockCount);
      } else {
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(p.body.left(fixed), std::get<2>(rows.back()).left(fixed));
        std::get<2>(rows.back()) += p.body.mid(fixed);
      }
    }
    EXPECT_EQ(clears, c.clears);
    QByteArray flagged = After(records[0].data, 21);
    flagged[static_cast<qsizetype>(sysdata::kTracePanelFlagAt) - 21] = 1;
    const std::vector<std::tuple<int, int, QByteArray>> expected = {
      {49, 11, Text("%B")}, {118, records[0].cvn, flagged}, {118, records[1].cvn, After(records[1].data, 21)}};
    EXPECT_EQ(rows, expected);
    // A P5000 record of 560 bytes is one packet; a P6000 one needs several.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1] == 1, c.generation == gen::kP5000) << blocks[1];
    m_converters.clear();
  }
}

// Every row goes whatever one of them gets, and the first failure is the
// send's answer even when the last row went well.
TEST_F(SystemHostLinkP5000, AFailedCarcassRowFailsTheSend)
{
  const std::vector<sysdata::SystemRow> records = TraceRecordRows(gen::kP5200, 'N', 10);
  const std::string path = Path("carcass.mdb");
  WriteDataFile(path, 'B', {{"Carcass Data", {{49, 11, "N", Text("%B")}, FileRow(records[0])}}});
  scale.SetReplyStatus(49, -1200);
  EXPECT_EQ(HostFamily(gen::kP5200, 0).OnHostCarcassSendAll(&comms, path.c_str()), -1200);
  EXPECT_EQ(scale.RequestCount(), 2);
  ASSERT_EQ(m_failures.count(49), 1u);
}

// The e-mail alerts of a file 'E': received as the details and the alert
// set-up, each a row, loaded like any file; sent back row by row without a
// clear. A generation before P5000 has none. A whole receive puts them in
// their own table; keyboards, which the converter has no family for, are
// left out.
TEST_F(SystemHostLinkP5000, TheEmailAlertsFileComesAndGoes)
{
  QByteArray details(367, '\0');
  details[0] = 1;
  const QByteArray server = Text("mail.example");
  details.replace(1, server.size(), server);
  details[70] = 0;
  details[71] = 25;
  QByteArray alerts(100, '\0');
  alerts.replace(0, 5, Raw({0, 5, 0, 0, 1}));
  scale.SetTable(115, details);
  scale.SetTable(116, alerts);

  EXPECT_EQ(HostFamily(gen::kP4100, 0).OnHostEmailAlertReceiveAll(&comms, Path("none.mdb").c_str()),
            kHostKindAbsent);
  EXPECT_EQ(scale.RequestCount(), 0);

  const std::string path = Path("email.mdb");
  ASSERT_EQ(HostFamily(gen::kP5000, 0).OnHostEmailAlertReceiveAll(&comms, path.c_str()), 0);
  std::vector<std::tuple<int, int, QByteArray>> asked;
  for (const HostPacket& p : Packets())
    asked.emplace_back(p.header.command, p.header.cvn, p.body);
  EXPECT_EQ(asked, (std::vector<std::tuple<int, int, QByteArray>>{{115, 5000, {}}, {116, 5000, {}}}));
  DatabaseFile file = ReadDatabase(path);
  EXPECT_EQ(file.type, 'E');
  EXPECT_EQ(file.tables, std::vector<std::string>{"Email Alerts Data"});
  const std::vector<DatabaseRow>& rows = file.rows["Email Alerts Data"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].command, 115);
  EXPECT_EQ(rows[0].cvn, 5000);
  EXPECT_EQ(After(rows[0].data, 21), details);
  EXPECT_EQ(After(rows[1].data, 21), alerts);

  CSIS_P4000& reader = HostFamily(gen::kP5000, 0);
  ASSERT_EQ(reader.OpenEmailFileToLoadFrom(path.c_str(), nullptr, 1), 0);
  EXPECT_STREQ(reader.Data().emailAlerts.details.serverName, "mail.example");
  EXPECT_EQ(reader.Data().emailAlerts.details.port, 25);
  EXPECT_EQ(reader.Data().emailAlerts.alerts[0].alertNumber, 5);

  // Back to the scale as they stand, even when overwriting.
  scale.ClearReceivedPackets();
  scale.SetTable(115, {});
  scale.SetTable(116, {});
  EXPECT_EQ(HostFamily(gen::kP5200, 0, 1).OnHostEmailAlertSendAll(&comms, path.c_str()), 0);
  std::vector<std::tuple<char, int, QByteArray>> sent;
  for (const HostPacket& p : Packets())
    sent.emplace_back(static_cast<char>(p.header.action), p.header.command, p.body);
  EXPECT_EQ(sent, (std::vector<std::tuple<char, int, QByteArray>>{{'U', 115, details}, {'U', 116, alerts}}));
  EXPECT_EQ(scale.Table(115), details);

  // A whole receive: the e-mail alerts' table after the system data's, then
  // the keyboards (none on this scale).
  const std::string whole = Path("whole.mdb");
  scale.SetTable(86, QByteArray(19, '\x05'));
  scale.SetTable(115, details);
  scale.SetSeriesTable(keyboard::kKeyboardTable, KeyboardSeries());
  ASSERT_EQ(HostFamily(gen::kP5200, CConv_00001::kDataKindSystem | CConv_00001::kDataKindEmailAlerts |
                                         CConv_00001::kDataKindKeyboards)
              .OnHostReceiveAll(&comms, whole.c_str()),
            0);
  EXPECT_EQ(ReadDatabase(whole).tables,
            (std::vector<std::string>{"System Data", "Email Alerts Data", "Keyboard Data"}));
  EXPECT_TRUE(m_failures.empty());
}

// From P5000 an overwriting send of a whole file clears all carcass data,
// then the traceability records, and last every voucher when the limits
// have vouchers.
TEST_F(SystemHostLinkP5000, TheVoucherClearFollowsTheLimits)
{
  const std::string path = Path("send.mdb");
  WriteDataFile(path, 'S', {{"System Data", {{1, 11, "N", Raw({0}) + Text("Hello")}}}});
  struct Case {
    const char* what;
    int generation;
    int vouchers;
    std::vector<std::tuple<int, int, QByteArray>> clears; // table, version, data; the 118 key aside
  };
  const Case cases[] = {
    {"P4100", gen::kP4100, 1, {{58, 11, {}}}},
    {"P5200 without vouchers", gen::kP5200, 0, {{58, 11, {}}, {118, 5200, {}}}},
    {"P5200 with vouchers", gen::kP5200, 1, {{58, 11, {}}, {118, 5200, {}}, {112, 5000, Raw({1, 50, 0, 0})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    CSIS_P4000& family = HostFamily(c.generation, 0, 1);
    EDIT_LIMITS& limits = family.GetOwner()->Limits();
    limits.accountFiles = 0;
    limits.packRunStore = 0;
    limits.vouchers = static_cast<edit_limits::u8>(c.vouchers);
    EXPECT_EQ(family.OnHostSendAll(&comms, path.c_str()), 0);
    std::vector<std::tuple<int, int, QByteArray>> clears;
    for (const HostPacket& p : Packets())
      if (p.header.action == 'C')
        clears.emplace_back(p.header.command, p.header.cvn, p.header.command == 118 ? QByteArray() : p.body);
    EXPECT_EQ(clears, c.clears);
    EXPECT_EQ(PacketsOf(1).size(), 1u);
    m_converters.clear();
  }
}

// A file that cannot go whole sends nothing, not even a clear: keyboards
// without their family, a traceability record too short for its panel
// number or fixed part, a carcass file of another byte order.
TEST_F(SystemHostLinkP5000, AFileThatCannotGoWholeSendsNothing)
{
  const SendRow good{1, 11, "N", Raw({0}) + Text("Hello")};
  const std::vector<sysdata::SystemRow> p6000 = TraceRecordRows(gen::kP6000, 'N', 10);
  SendRow cut = FileRow(p6000[0]);
  cut.record.truncate(100);
  struct Case {
    const char* what;
    int generation;
    SendTables tables;
    bool carcassOnly;
    int result;
    bool withoutKeyboards = false;
  };
  const Case cases[] = {
    {"keyboards without their family", gen::kP5200,
     {{"System Data", {good}}, {"Keyboard Data", {{120, 5200, "N", QByteArray(30, 'k')}}}}, false, kHostKindAbsent,
     true},
    {"a record without its panel number", gen::kP5000,
     {{"System Data", {good}}, {"Carcass Data", {{118, 5000, "N", QByteArray(50, 'r')}}}}, false,
     CCancelException::kHostMsgBadData},
    {"a record shorter than its fixed part", gen::kP6000, {{"Carcass Data", {cut}}}, true, tracehost::kWrongData},
    {"a carcass file of order H", gen::kP5000,
     {{"Carcass Data", {{49, 11, "N", Text("%B")}, {49, 11, "H", Text("%C")}}}}, true, tracehost::kWrongData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("refused.mdb");
    QFile::remove(QString::fromStdString(path));
    WriteDataFile(path, c.carcassOnly ? 'B' : 'S', c.tables);
    scale.ClearReceivedPackets();
    CSIS_P4000& family =
      c.withoutKeyboards
        ? HostFamilyWithout(c.generation, [](ConvFamilyClasses& classes) { classes.keyboards = nullptr; }, 0, 1)
        : HostFamily(c.generation, 0, 1);
    EXPECT_EQ(c.carcassOnly ? family.OnHostCarcassSendAll(&comms, path.c_str())
                            : family.OnHostSendAll(&comms, path.c_str()),
              c.result);
    EXPECT_EQ(scale.RequestCount(), 0);
    m_converters.clear();
  }
}

} // namespace
