// The totals receive against the simulated scale: the requests it sends, the
// periods it reads, clearing only after a complete read, bounded walks,
// refused short replies, the scale's configuration, and results that say
// what happened while the path keeps what it had.
#include "core/app/AppCore.h"
#include "tests/convert/totals/TotalsSamples.h"
#include "tests/convert/totals/TotalsTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace totalstest;

// The number of width bytes at offset in the byte order.
ULONGLONG NumberIn(const QByteArray& bytes, int offset, int width, char order)
{
  ULONGLONG value = 0;
  for (int i = 0; i < width; ++i) {
    const int at = order == 'N' ? offset + i : offset + width - 1 - i;
    value = (value << 8) | static_cast<BYTE>(bytes.at(at));
  }
  return value;
}

class TotalsHost : public TotalsFixture {
public:
  std::vector<Packet> Sent() const { return Decode(scale.ReceivedPackets()); }

  std::vector<Packet> SentFor(int command, char action = 'Q') const
  {
    std::vector<Packet> found;
    for (const Packet& p : Sent())
      if (p.header.command == command && p.header.action == action)
        found.push_back(p);
    return found;
  }

  // Writes a file at the path that a failed receive must leave as it is.
  std::string OldTarget()
  {
    const std::string path = Path();
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the workbook of last week");
    return path;
  }
  void ExpectOldTargetAlone(const std::string& path) const
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the workbook of last week"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("totals.xls")});
  }
};

TEST_F(TotalsHost, RequestsCarryTheirCommandsVersionsAndKeysInTheLinksOrder)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    scale.ClearReceivedPackets();
    CTOT_P5000& family = Family(kIndexP6400);
    FillScale();
    family.SetTotalsSelection(0, true);
    ASSERT_EQ(family.OnHostReceiveAll(&comms, Path(order == 'N' ? "n.xls" : "h.xls").c_str()), 0);

    for (const Packet& p : Sent()) {
      if (p.header.command != kPaymentKey) {
        EXPECT_EQ(p.header.destinationId, 254) << p.header.command;
      }
      EXPECT_EQ(p.header.byteOrder, order);
    }
    const struct {
      int command;
      WORD cvn;
      QByteArray body;
      std::size_t requests;
    } firsts[] = {
      {kConfig, 11, Raw({1, 1, 0}), 6},
      {kGroupNames, 11, Raw({0}), 100},
      {kDepartmentNames, 11, Raw({0}), 100}, // numbers 0 to the converter's 99
      {kDiscountRecord, 11, Raw({0}), 21},
      {kPackRunName, 4000, Raw({1, 1}) + QByteArray(17, '\0'), 9},
      {kGrand, 11, Raw({0}), 2},
      {kOperator, 11, Raw({0, 0, 99}), 5}, // up to the converter's 100 operators
      {kHourly, 11, Raw({0, 0, 47}), 4},
      {kMachine, 11, Raw({0, 0, 31}), 3},
      {kGroup, 11, Raw({0, 0, 99}), 4},
      {kSystemCash, 4000, Raw({0}), 2},
      {kDepartment, 11, Raw({0, 0, 98}), 4},
      {kDiscount, 11, Raw({0, 1, 20}), 4}, // from number 1
      {kHand, 11, Raw({0, 0}), 6},
      {kSecurity, 4000, QByteArray(), 1},
      {kPackRun, 4000, QByteArray(), 2},
      {kTrace, 5200, QByteArray(), 3},
      {kPLU, 11, QByteArray(), 5},
    };
    for (const auto& f : firsts) {
      SCOPED_TRACE(f.command);
      const std::vector<Packet> sent = SentFor(f.command);
      ASSERT_EQ(sent.size(), f.requests);
      EXPECT_EQ(sent[0].header.cvn, f.cvn);
      if (!f.body.isEmpty() || f.command == kSecurity) {
        EXPECT_EQ(sent[0].body, f.body);
      }
    }

    // The PLU walk: period, the search key over every PLU at the position
    // after the one the scale gave, 8 zero bytes.
    const std::vector<Packet> plu = SentFor(kPLU);
    ASSERT_EQ(plu[1].body.size(), 50);
    EXPECT_EQ(plu[1].body.at(0), '\0');
    EXPECT_EQ(NumberIn(plu[1].body, 1, 8, order), 1u); // the lowest PLU
    EXPECT_EQ(NumberIn(plu[1].body, 33, 4, order), 1u);
    EXPECT_EQ(plu[1].body.at(41), 'c');
    EXPECT_EQ(plu[1].body.right(8), QByteArray(8, '\0'));
    EXPECT_EQ(plu[3].body.at(0), '\1'); // the X2 period

    // Traceability: the first request from 1 January 2000 with its flag, the
    // next for the key the reply gave.
    const std::vector<Packet> trace = SentFor(kTrace);
    ASSERT_EQ(trace[0].body.size(), 92);
    EXPECT_EQ(NumberIn(trace[0].body, 78, 2, order), 1u);
    EXPECT_EQ(NumberIn(trace[0].body, 80, 2, order), 1u);
    EXPECT_EQ(NumberIn(trace[0].body, 82, 2, order), 2000u);
    EXPECT_EQ(trace[0].body.at(90), '\1');
    EXPECT_EQ(trace[1].body.left(6), Text("LOT-A"));
    EXPECT_EQ(NumberIn(trace[1].body, 31, 4, order), 11u);
    EXPECT_EQ(NumberIn(trace[1].body, 35, 4, order), 12u);
    EXPECT_EQ(trace[1].body.at(90), '\0');
    EXPECT_EQ(trace[2].body.left(6), Text("LOT-B"));

    // Pack runs: the key of runs 1 to 99 and the run after the one given.
    const std::vector<Packet> runs = SentFor(kPackRun);
    ASSERT_EQ(runs[1].body.size(), 86);
    EXPECT_EQ(NumberIn(runs[1].body, 0, 2, order), 1u);
    EXPECT_EQ(NumberIn(runs[1].body, 2, 2, order), 99u);
    EXPECT_EQ(runs[1].body.mid(13, 8), QByteArray(8, 'z'));
    EXPECT_EQ(runs[1].body.mid(53, 30), QByteArray(30, 'z'));
    EXPECT_EQ(runs[1].body.at(12), '\0');
    EXPECT_EQ(NumberIn(runs[1].body, 84, 2, order), 1u);

    // The clears come last, period by period.
    std::vector<std::pair<int, QByteArray>> clears;
    const std::vector<Packet> all = Sent();
    for (const Packet& p : all)
      if (p.header.action == 'C')
        clears.emplace_back(p.header.command, p.body);
    const std::vector<std::pair<int, QByteArray>> expected = {
      {kAllTotals, Raw({0})}, {kSystemCash, Raw({0})}, {kAllTotals, Raw({1})}, {kSystemCash, Raw({1})}};
    EXPECT_EQ(clears, expected);
    EXPECT_EQ(all[all.size() - 4].header.action, 'C');
    EXPECT_EQ(SentFor(kAllTotals, 'C')[0].header.cvn, 11);
    EXPECT_EQ(SentFor(kSystemCash, 'C')[0].header.cvn, 4000);
  }
}

TEST_F(TotalsHost, OnlyThePeriodsChosenAreRead)
{
  const struct {
    int selection;
    std::vector<std::string> sheets;
  } cases[] = {
    {1, {"Grand_X", "Security"}},
    {2, {"Grand_X2", "Security"}},
    {0, {"Grand_X", "Grand_X2", "Security"}},
    {3, {"Security"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    CTOT_P5000& family = Family(kIndexP7000);
    PutFormatting();
    UseTotalsTables();
    PutGrand(0, SampleGrand(0), Stamp(1, 2, 2024, 3, 4, 5));
    PutGrand(1, SampleGrand(1), Stamp(1, 2, 2024, 3, 4, 5));
    PutSecurity(SampleSecurity());
    scale.ClearReceivedPackets();
    family.SetTotalsSelection(c.selection, false);
    const std::string path = Path("periods.xls");
    ASSERT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);
    QJsonArray sheets;
    ASSERT_NO_FATAL_FAILURE(ReadWorkbook(path, sheets));
    EXPECT_EQ(SheetNames(sheets), c.sheets);
    EXPECT_TRUE(SentFor(kAllTotals, 'C').empty());
  }
}

// A read broken anywhere (the link lost, a reply cut short, a series that
// goes back, the user's cancel) writes nothing, leaves the file that was at
// the path and clears nothing; a complete one clears what it read.
TEST_F(TotalsHost, TheScaleIsClearedOnlyAfterACompleteRead)
{
  const struct {
    const char* what;
    int scaleType;
    std::function<void(TotalsHost&, CTOT_P5000&)> spoil;
    int result;
  } cases[] = {
    {"a complete read", 0, [](TotalsHost&, CTOT_P5000&) {}, 0},
    {"a complete read of an HN scale", 1, [](TotalsHost&, CTOT_P5000&) {}, 0},
    {"the link lost after the groups", 0,
     [](TotalsHost& t, CTOT_P5000&) {
       t.comms.SetWaitTimeout(kShortWait);
       t.scale.SetQueryScript(kGroup, [&t](const QByteArray& key) {
         t.scale.InjectFault(fakescale::Fault::Silent, 1000);
         return fakescale::ScriptedAnswer{kEndOfSeries, key, {}};
       });
     },
     CHComms::kNoValidReply},
    {"a grand totals reply cut short", 0,
     [](TotalsHost& t, CTOT_P5000&) {
       t.scale.SetRecord(kGrand, Raw({0}), t.scale.Record(kGrand, Raw({0})).chopped(1));
     },
     kHostShortReply},
    {"operator numbers that go back", 0,
     [](TotalsHost& t, CTOT_P5000&) {
       const QByteArray record =
         t.WithStamp(totals::OperatorTotalsLayout(), SampleOperator(0), Stamp(1, 1, 2024, 0, 0, 0));
       t.scale.SetQueryScript(kOperator, [record](const QByteArray& key) {
         QByteArray given = key;
         given[1] = '\0'; // always the first operator
         return fakescale::ScriptedAnswer{0, given, record};
       });
     },
     totals::kSeriesNotEnded},
    {"the user's cancel after the groups", 0,
     [](TotalsHost& t, CTOT_P5000& family) {
       t.scale.SetQueryScript(kGroup, [&family](const QByteArray& key) {
         family.StopFileProcessing();
         return fakescale::ScriptedAnswer{kEndOfSeries, key, {}};
       });
     },
     totals::kTotalsCancelled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTOT_P5000& family = Family(kIndexP6400, c.scaleType);
    FillScale();
    c.spoil(*this, family);
    scale.ClearReceivedPackets();
    m_failures.clear();
    const std::string path = OldTarget();
    family.SetTotalsSelection(1, true);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), c.result);

    const std::vector<Packet> allTotals = SentFor(kAllTotals, 'C');
    const std::vector<Packet> cash = SentFor(kSystemCash, 'C');
    if (c.result == 0) {
      ASSERT_EQ(allTotals.size(), 1u);
      EXPECT_EQ(allTotals[0].body, Raw({0}));
      EXPECT_EQ(cash.size(), c.scaleType == 1 ? 0u : 1u); // an HN scale has no system cash to clear
      EXPECT_TRUE(scale.Record(kGrand, Raw({0})).isEmpty());
      EXPECT_FALSE(scale.Record(kGrand, Raw({1})).isEmpty());
      EXPECT_EQ(scale.Record(kSystemCash, Raw({0})).isEmpty(), c.scaleType != 1);
      QJsonArray sheets;
      ASSERT_NO_FATAL_FAILURE(ReadWorkbook(path, sheets));
      EXPECT_EQ(SheetNames(sheets).front(), "Grand_X");
      EXPECT_EQ(Entries(), QStringList{QStringLiteral("totals.xls")});
    } else {
      EXPECT_TRUE(allTotals.empty());
      EXPECT_TRUE(cash.empty());
      EXPECT_FALSE(scale.Record(kGrand, Raw({0})).isEmpty());
      ExpectOldTargetAlone(path);
      if (c.result != totals::kTotalsCancelled) {
        EXPECT_EQ(m_failures.count(0), 1u);
      }
    }
    comms.Close();
    scale.ClearFaults();
    ASSERT_NE(comms.Connect("127.0.0.1", scale.HostProtocolPort()), 0);
    for (const int command : {kGroup, kOperator})
      scale.SetQueryScript(command, {});
    QFile::remove(QString::fromStdString(path));
  }
}

// Walks end: an index that goes back or a key that repeats breaks the read at
// once, a series that never ends breaks it at the cap, and the last index
// there is ends the walk.
TEST_F(TotalsHost, EveryWalkIsBounded)
{
  const QByteArray pluRecord = Pack(totals::PLUTotalsLayout(), SamplePLU(1, 2), kIndexP6400, 'N') +
                               Pack(totals::DateAndTimeLayout(), Stamp(1, 1, 2024, 0, 0, 0), kIndexP6400, 'N');
  const QByteArray runRecord = Pack(totals::PackRunTotalsLayout(), SamplePackRun(), kIndexP6400, 'N');
  const auto traceAnswer = [this](const QByteArray& key, const char* nextLot, DWORD next, BYTE end) {
    totals::TRACE_REPLY_HEAD head{};
    std::strcpy(head.lotNumber, nextLot);
    head.first = next;
    head.endFlag = end;
    return fakescale::ScriptedAnswer{0, Wire(totals::TraceReplyHeadLayout(), head),
                                     Wire(totals::TraceTotalsLayout(), SampleTrace(key.left(8).constData()))};
  };
  const struct {
    const char* what;
    int command;
    std::function<fakescale::ScriptedAnswer(const QByteArray&)> script;
    int result;
    std::size_t requests;
  } cases[] = {
    {"PLU totals that never end", kPLU, [&](const QByteArray& key) { return fakescale::ScriptedAnswer{0, key, pluRecord}; },
     totals::kSeriesNotEnded, 6},
    {"PLU positions that go back", kPLU,
     [&](const QByteArray& key) {
       QByteArray given = key;
       given.replace(33, 4, QByteArray(4, '\0'));
       return fakescale::ScriptedAnswer{0, given, pluRecord};
     },
     totals::kSeriesNotEnded, 2},
    {"the last PLU position there is", kPLU,
     [&](const QByteArray& key) {
       QByteArray given = key;
       given.replace(33, 4, QByteArray(4, '\xFF'));
       return fakescale::ScriptedAnswer{0, given, pluRecord};
     },
     0, 1},
    {"traceability keys that repeat", kTrace,
     [&](const QByteArray& key) { return traceAnswer(key, "SAME", 1, 0); }, totals::kSeriesNotEnded, 2},
    {"traceability that never ends", kTrace,
     [&, n = std::make_shared<DWORD>(0)](const QByteArray& key) { return traceAnswer(key, "NEXT", ++*n, 0); },
     totals::kSeriesNotEnded, 6},
    {"pack runs that go back", kPackRun,
     [&](const QByteArray& key) {
       QByteArray given = key;
       given.replace(84, 2, QByteArray(2, '\0'));
       return fakescale::ScriptedAnswer{0, given, runRecord};
     },
     totals::kSeriesNotEnded, 2},
    {"the last pack run there is", kPackRun,
     [&](const QByteArray& key) {
       QByteArray given = key;
       given.replace(84, 2, QByteArray(2, '\xFF'));
       return fakescale::ScriptedAnswer{0, given, runRecord};
     },
     0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTOT_P5000& family = Family(kIndexP6400);
    family.SetSeriesCap(5);
    PutFormatting();
    UseTotalsTables();
    PutSecurity(SampleSecurity());
    scale.SetQueryScript(c.command, c.script);
    scale.ClearReceivedPackets();
    const std::string path = Path("walk.xls");
    family.SetTotalsSelection(1, true);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), c.result);
    EXPECT_EQ(SentFor(c.command).size(), c.requests);
    EXPECT_EQ(QFile::exists(QString::fromStdString(path)), c.result == 0);
    EXPECT_EQ(SentFor(kAllTotals, 'C').size(), c.result == 0 ? 1u : 0u);
    scale.SetQueryScript(c.command, {});
    if (c.command == kTrace)
      UseTraceStore();
    QFile::remove(QString::fromStdString(path));
  }
}

// Every reply is read only as far as it holds: one byte short of its parts
// is refused, the receive fails with the short reply and writes nothing.
TEST_F(TotalsHost, RepliesShorterThanTheirRecordsAreRefused)
{
  const auto cut = [](TotalsHost& t, int command, const QByteArray& key) {
    t.scale.SetRecord(command, key, t.scale.Record(command, key).chopped(1));
  };
  const struct {
    const char* what;
    std::function<void(TotalsHost&)> spoil;
  } cases[] = {
    {"a configuration byte", [](TotalsHost& t) { t.scale.SetRecord(kConfig, Raw({2, 3}), QByteArray()); }},
    {"the capacity", [](TotalsHost& t) {
       t.PutConfig(1, 1, 0);
       t.scale.SetTable(kCapacity, QByteArray(3, '\0'));
     }},
    {"grand totals", [&](TotalsHost& t) { cut(t, kGrand, Raw({0})); }},
    {"operator totals", [&](TotalsHost& t) { cut(t, kOperator, Raw({0, 1})); }},
    {"system cash", [&](TotalsHost& t) { cut(t, kSystemCash, Raw({0})); }},
    {"a transaction type", [&](TotalsHost& t) { cut(t, kHand, Raw({0, 2})); }},
    {"the security report", [](TotalsHost& t) { t.scale.SetTable(kSecurity, t.scale.Table(kSecurity).chopped(1)); }},
    {"PLU totals", [&](TotalsHost& t) { cut(t, kPLU, Raw({0, 5, 0, 0, 0, 0, 0, 0x04, 0xD2})); }},
    {"a pack run", [&](TotalsHost& t) { cut(t, kPackRun, Raw({0, 0})); }},
    {"traceability totals", [](TotalsHost& t) {
       t.scale.SetQueryScript(kTrace, [&t](const QByteArray& key) {
         totals::TRACE_REPLY_HEAD head{};
         head.endFlag = key.at(90) == 1 ? 0 : 1;
         return fakescale::ScriptedAnswer{0, t.Wire(totals::TraceReplyHeadLayout(), head), QByteArray(121, 'x')};
       });
     }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTOT_P5000& family = Family(kIndexP6400);
    FillScale();
    c.spoil(*this);
    scale.ClearReceivedPackets();
    m_failures.clear();
    const std::string path = OldTarget();
    family.SetTotalsSelection(1, true);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), kHostShortReply);
    ExpectOldTargetAlone(path);
    EXPECT_TRUE(SentFor(kAllTotals, 'C').empty());
    EXPECT_FALSE(m_failures.empty());
    QFile::remove(QString::fromStdString(path));
    UseTraceStore();
  }
}

TEST_F(TotalsHost, TheScalesConfigurationGivesSymbolsAndDecimals)
{
  const struct {
    BYTE unit;
    BYTE priceDecimals;
    BYTE currency;
    BYTE capacityDecimals;
    const char* weightSymbol;
    BYTE weightDecimals;
    BYTE usedPriceDecimals;
    const char* currencySymbol;
  } cases[] = {
    {15, 2, 1, 0, "kg", 2, 2, "\xA3"}, {16, 3, 2, 0, "kg", 2, 3, "$"}, {9, 7, 35, 0, "kg", 3, 2, "\x80"},
    {4, 0, 58, 0, "kg", 3, 0, "LEI"},  {2, 1, 0, 0, "lb", 2, 1, ""},   {3, 2, 1, 0, "lb", 2, 2, "\xA3"},
    {1, 2, 1, 0, "oz", 0, 2, "\xA3"},  {0, 2, 1, 1, "", 1, 2, "\xA3"}, {0, 2, 1, 4, "", 4, 2, "\xA3"},
    {9, 2, 60, 0, "kg", 3, 2, ""}, // beyond the currency table: no symbol
    {9, 2, 99, 0, "kg", 3, 2, ""},
  };
  for (const char order : {'N', 'H'}) {
    UseByteOrder(order);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(1, order) + " unit " + std::to_string(c.unit) + " currency " + std::to_string(c.currency));
      CTOT_P5000& family = Family(kIndexP7000);
      family.SetComms(&comms);
      PutFormatting(c.unit, c.priceDecimals, c.currency);
      scale.SetTable(kCapacity, Raw({0x12, 0x34, 0x56, c.capacityDecimals, 0, 0, 0, 0, 0, 0, 0, 0}));
      ASSERT_EQ(family.GetFormattingInfo(), 0);
      EXPECT_EQ(family.GetWeightUnit(), c.unit);
      EXPECT_EQ(family.Labels().weightSymbol, c.weightSymbol);
      EXPECT_EQ(family.Format().WeightDecimals(), c.weightDecimals);
      EXPECT_EQ(family.Format().PriceDecimals(), c.usedPriceDecimals);
      EXPECT_EQ(family.Labels().currencySymbol, c.currencySymbol);
      const std::vector<Packet> capacity = SentFor(kCapacity);
      if (c.unit == 0) {
        ASSERT_FALSE(capacity.empty());
        EXPECT_EQ(capacity.back().header.cvn, 5000);
        EXPECT_TRUE(capacity.back().body.isEmpty());
      }
      scale.ClearReceivedPackets();
    }
  }
}

// A scale that refuses a configuration read, or has nothing to report, gives
// no workbook and has nothing cleared.
TEST_F(TotalsHost, NoTotalsIsNoWorkbook)
{
  const struct {
    const char* what;
    std::function<void(TotalsHost&)> setUp;
    std::size_t requests;
  } cases[] = {
    {"a refused configuration byte",
     [](TotalsHost& t) {
       t.PutFormatting();
       t.scale.SetRecord(kConfig, Raw({2, 5}), QByteArray());
       t.scale.SetEmptyStatus(kConfig, -1120);
     },
     5},
    {"a refused capacity",
     [](TotalsHost& t) {
       t.PutFormatting(0);
       t.scale.SetReplyStatus(kCapacity, -1108);
     },
     7},
    {"no totals at all", [](TotalsHost& t) { t.PutFormatting(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTOT_P5000& family = Family(kIndexP7700);
    UseTotalsTables();
    c.setUp(*this);
    scale.ClearReceivedPackets();
    const std::string path = OldTarget();
    family.SetTotalsSelection(0, true);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), totals::kNoTotalsFound);
    ExpectOldTargetAlone(path);
    EXPECT_TRUE(SentFor(kAllTotals, 'C').empty());
    if (c.requests != 0) {
      EXPECT_EQ(Sent().size(), c.requests); // nothing is asked after a refused configuration
    }
    QFile::remove(QString::fromStdString(path));
    scale.SetEmptyStatus(kConfig, 0);
    scale.SetReplyStatus(kCapacity, 0);
  }
}

// The workbook's own failures: told to the user and logged, or a path that
// cannot take the workbook; the scale keeps its totals either way.
TEST_F(TotalsHost, AWorkbookThatCannotBeWrittenIsReported)
{
  const struct {
    const char* what;
    std::string path;
    int result;
    bool told;
  } cases[] = {
    {"a folder that is not there", Path("missing/totals.xls"), totals::kTotalsWorkbookError, true},
    {"a path that is a folder", Path("folder"), totals::kTotalsFileError, false},
  };
  ASSERT_TRUE(QDir(QString::fromStdString(Path())).mkpath(QString::fromStdString(Path("folder"))));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTOT_P5000& family = Family(kIndexP7000);
    FillScale();
    scale.ClearReceivedPackets();
    const std::size_t told = m_prompt.Calls().size();
    family.SetTotalsSelection(1, true);
    EXPECT_EQ(family.OnHostReceiveAll(&comms, c.path.c_str()), c.result);
    EXPECT_EQ(m_prompt.Calls().size(), told + (c.told ? 1 : 0));
    if (c.told) {
      EXPECT_EQ(m_prompt.Calls().back().flags & TZ_MB_ICONMASK, TZ_MB_ICONSTOP);
    }
    EXPECT_TRUE(SentFor(kAllTotals, 'C').empty());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("folder")});
  }
}

} // namespace
