// What the totals tests share: a converter of a generation with its totals
// family on a link to the simulated scale, the scale's totals tables set up
// as a scale keeps them (records packed by the family's own layouts in the
// scale's byte order), the requests the scale got, and the workbook read back
// by an independent reader (openpyxl under the system's Python).
#pragma once
#include "convert/framework/Conv.h"
#include "convert/framework/Generations.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/totals/TotalsFamily.h"
#include "convert/totals/TotalsLayouts.h"
#include "core/host/HComms.h"
#include "core/text/FixedText.h"
#include "tests/convert/totals/TotalsSamples.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"
#include "tests/core/workbook/WorkbookTestSupport.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace totalstest {

inline constexpr int kIndexP5000 = 17;
inline constexpr int kIndexP5200 = 18;
inline constexpr int kIndexP6400 = 23;
inline constexpr int kIndexP7000 = 24;
inline constexpr int kIndexP7200 = 26;
inline constexpr int kIndexP7700 = 32;

// Commands of the totals receive.
inline constexpr int kOperator = 8;
inline constexpr int kPLU = 9;
inline constexpr int kGrand = 10;
inline constexpr int kHand = 12;
inline constexpr int kConfig = 38;
inline constexpr int kDepartmentNames = 39;
inline constexpr int kDepartment = 41;
inline constexpr int kMachine = 43;
inline constexpr int kTrace = 51;
inline constexpr int kAllTotals = 53;
inline constexpr int kDiscountRecord = 62;
inline constexpr int kDiscount = 63;
inline constexpr int kGroupNames = 70;
inline constexpr int kPaymentKey = 72;
inline constexpr int kGroup = 74;
inline constexpr int kHourly = 75;
inline constexpr int kSecurity = 76;
inline constexpr int kSystemCash = 101;
inline constexpr int kPackRunName = 104;
inline constexpr int kPackRun = 105;
inline constexpr int kCapacity = 113;

// What a scale answers past the end of a series.
inline constexpr qint16 kEndOfSeries = -1203;

inline QByteArray ToBytes(const std::vector<BYTE>& bytes)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

template <class Values>
QByteArray Pack(const reclayout::Layout& layout, const Values& values, int generation, char order)
{
  return ToBytes(reclayout::PackRecord(layout, values, generation, order));
}

inline QByteArray Raw(std::initializer_list<int> bytes)
{
  QByteArray out;
  for (const int b : bytes)
    out.append(static_cast<char>(b));
  return out;
}

// A text and its NUL, padded with NULs to width when it is given.
inline QByteArray Text(const char* text, int width = 0)
{
  QByteArray out(text);
  out.append('\0');
  if (width > out.size())
    out.append(QByteArray(width - out.size(), '\0'));
  return out;
}

inline totals::VELDRA_DATE_AND_TIME Stamp(WORD day, WORD month, WORD year, WORD hour, WORD minute, WORD second)
{
  return totals::VELDRA_DATE_AND_TIME{VELDRA_DATE{day, month, year}, hour, minute, second};
}

// One request as the scale received it.
struct Packet {
  fakescale::HostHeader header;
  QByteArray body;
};

inline std::vector<Packet> Decode(const QList<QByteArray>& raw)
{
  std::vector<Packet> packets;
  for (const QByteArray& packet : raw) {
    Packet p;
    if (packet.size() >= fakescale::kMinPacket) {
      if (const auto header = fakescale::HostHeader::Decode(packet.constData() + fakescale::kLeadBytes))
        p.header = *header;
      p.body = packet.mid(fakescale::kMinPacket);
    }
    packets.push_back(p);
  }
  return packets;
}

// The workbook as the independent reader sees it: per sheet its name and its
// rows of [kind, value] cells ("text", "number", "datetime" in ISO form, "none").
inline constexpr const char* kWorkbookReader = R"PY(
import sys, json, datetime
try:
    import openpyxl
except ImportError:
    sys.exit(3)
# The totals go to the path the user named (".xls" as often as not): read
# the file's content whatever its name.
with open(sys.argv[1], "rb") as f:
    book = openpyxl.load_workbook(f)
out = []
for ws in book.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if isinstance(v, datetime.datetime):
                cells.append(["datetime", v.isoformat()])
            elif isinstance(v, bool):
                cells.append(["bool", v])
            elif isinstance(v, (int, float)):
                cells.append(["number", float(v)])
            elif v is None:
                cells.append(["none", None])
            else:
                cells.append(["text", v])
        rows.append(cells)
    title = ws["A1"]
    out.append({"name": ws.title, "rows": rows, "bold": bool(title.font.b), "italic": bool(title.font.i),
                "fill": str(title.fill.fgColor.rgb), "height": ws.row_dimensions[1].height})
print(json.dumps(out))
)PY";

inline void ReadWorkbook(const std::string& path, QJsonArray& sheets)
{
  RunWorkbookReader(kWorkbookReader, path, sheets);
}

inline std::vector<std::string> SheetNames(const QJsonArray& sheets)
{
  std::vector<std::string> names;
  for (const QJsonValue& sheet : sheets)
    names.push_back(sheet.toObject()[QStringLiteral("name")].toString().toStdString());
  return names;
}

inline QJsonArray SheetRows(const QJsonArray& sheets, const std::string& name)
{
  for (const QJsonValue& sheet : sheets)
    if (sheet.toObject()[QStringLiteral("name")].toString().toStdString() == name)
      return sheet.toObject()[QStringLiteral("rows")].toArray();
  return {};
}

// The texts of a sheet's title row.
inline std::vector<std::string> Titles(const QJsonArray& rows)
{
  std::vector<std::string> titles;
  for (const QJsonValue& cell : rows.at(0).toArray())
    titles.push_back(cell.toArray().at(1).toString().toStdString());
  return titles;
}

// A cell of a row (row 0 the titles) found by its title: [kind, value].
inline QJsonArray CellByTitle(const QJsonArray& rows, int row, const std::string& title)
{
  const std::vector<std::string> titles = Titles(rows);
  for (std::size_t c = 0; c < titles.size(); ++c)
    if (titles[c] == title)
      return rows.at(row).toArray().at(static_cast<qsizetype>(c)).toArray();
  return {};
}

inline double NumberAt(const QJsonArray& rows, int row, const std::string& title)
{
  const QJsonArray cell = CellByTitle(rows, row, title);
  EXPECT_EQ(cell.at(0).toString().toStdString(), "number") << title;
  return cell.at(1).toDouble();
}

inline std::string TextAt(const QJsonArray& rows, int row, const std::string& title)
{
  const QJsonArray cell = CellByTitle(rows, row, title);
  EXPECT_EQ(cell.at(0).toString().toStdString(), "text") << title;
  return cell.at(1).toString().toStdString();
}

inline std::string DateAt(const QJsonArray& rows, int row, const std::string& title)
{
  const QJsonArray cell = CellByTitle(rows, row, title);
  EXPECT_EQ(cell.at(0).toString().toStdString(), "datetime") << title;
  return cell.at(1).toString().toStdString();
}

// A converter of a version index with its totals family, a simulated scale
// on 127.0.0.1 and a link to it. The user's locale is English (United
// States) while the family is made, so values have known forms.
// Public, so the tables of cases can set the scale up through the fixture.
class TotalsFixture : public ::testing::Test {
public:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_savedLocale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(scale.StartHostProtocol(0));
    comms.SetPacketRetries(2);
    ASSERT_TRUE(ConnectToScale(comms, scale, kReplyWait));
    UseByteOrder('N');
  }
  void TearDown() override
  {
    // No reply may reach for the trace store once the fixture starts to go.
    scale.Stop();
    QLocale::setDefault(m_savedLocale);
  }

  std::string Path(const char* name = "totals.xls") const
  {
    return m_dir.filePath(QString::fromLatin1(name)).toStdString();
  }
  // Every entry of the test's folder, hidden ones too.
  QStringList Entries() const
  {
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  void UseByteOrder(char order)
  {
    m_order = order;
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  // A converter of index (scale type 1: HN series) with its totals family;
  // the scale's records are packed for its generation from now on.
  CTOT_P5000& Family(int index, int scaleType = 0)
  {
    m_generation = index;
    m_converter = CreateConverter(index);
    if (!m_converter)
      throw std::runtime_error("no converter");
    m_converter->Initialise(index, 0, 0, scaleType, CConv_00001::kAllDataKinds);
    auto* family = dynamic_cast<CTOT_P5000*>(m_converter->GetTotalsBaseClass());
    if (family == nullptr)
      throw std::runtime_error("no totals family");
    family->SetCommsErrorMap(&m_failures);
    return *family;
  }

  template <class Values>
  QByteArray Wire(const reclayout::Layout& layout, const Values& values) const
  {
    return Pack(layout, values, m_generation, m_order);
  }

  // ---- The scale's configuration and names ----

  void PutConfig(BYTE group, BYTE item, BYTE value)
  {
    scale.SetPrefixLength(kConfig, 2);
    scale.SetRecord(kConfig, Raw({group, item}), QByteArray(1, static_cast<char>('0' + value)));
  }
  // Weight unit (9: kg with 3 decimals), price decimals, currency entry (1: "\xA3").
  void PutFormatting(BYTE weightUnit = 9, BYTE priceDecimals = 2, BYTE currency = 1)
  {
    PutConfig(1, 1, weightUnit);
    PutConfig(1, 15, 0);
    PutConfig(2, 3, priceDecimals);
    PutConfig(2, 4, 0);
    PutConfig(2, 5, static_cast<BYTE>(currency / 10));
    PutConfig(2, 6, static_cast<BYTE>(currency % 10));
  }
  void PutPaymentKey(int number, const char* name)
  {
    scale.SetPrefixLength(kPaymentKey, 1);
    scale.SetRecord(kPaymentKey, Raw({number}), Text(name, 48));
  }
  void PutName(int command, int number, const char* name)
  {
    scale.SetPrefixLength(command, 1);
    scale.SetRecord(command, Raw({number}), Text(name));
  }
  void PutDiscountName(int number, const char* name)
  {
    scale.SetPrefixLength(kDiscountRecord, 1);
    scale.SetRecord(kDiscountRecord, Raw({number}), Raw({7}) + Text(name, 40));
  }
  void PutPackRunName(int level, int item, const char* name)
  {
    scale.SetPrefixLength(kPackRunName, 2);
    scale.SetRecord(kPackRunName, Raw({level, item}), Text(name));
  }

  // ---- The scale's totals tables ----

  // The tables of every kind as a scale keeps them: records of a period under
  // a key that starts with the period; walks by index over series whose
  // neighbouring records lie indexStride apart; "ALL TOTALS" clears the
  // period of every table but system cash, which clears on its own.
  void UseTotalsTables(int indexStride = 1)
  {
    for (const int command : {kGrand, kSystemCash})
      scale.SetPrefixLength(command, 1);
    scale.SetPrefixLength(kHand, 2);
    fakescale::SeriesTable indexed;
    indexed.keyLength = 3;
    indexed.indexOffset = 1;
    indexed.indexWidth = 1;
    indexed.selectorLength = 1;
    indexed.indexStride = indexStride;
    indexed.endStatus = kEndOfSeries;
    for (const int command : {kOperator, kHourly, kMachine, kGroup, kDepartment, kDiscount})
      scale.SetSeriesTable(command, indexed);
    fakescale::SeriesTable plu;
    plu.keyLength = 42;
    plu.indexOffset = 33;
    plu.indexWidth = 4;
    plu.selectorLength = 1;
    scale.SetSeriesTable(kPLU, plu);
    fakescale::SeriesTable runs;
    runs.keyLength = 86;
    runs.indexOffset = 84;
    runs.indexWidth = 2;
    scale.SetSeriesTable(kPackRun, runs);
    for (const int command : {kGrand, kSystemCash, kHand, kSecurity})
      scale.SetEmptyStatus(command, kEndOfSeries);
    scale.SetPrefixLength(kAllTotals, 1);
    scale.SetClearedTables(kAllTotals, {kGrand, kOperator, kPLU, kHourly, kMachine, kGroup, kDepartment, kDiscount, kHand});
    scale.SetClearedTables(kSystemCash, {kSystemCash});
    UseTraceStore();
  }

  template <class Totals>
  QByteArray WithStamp(const reclayout::Layout& layout, const Totals& totals,
                       const totals::VELDRA_DATE_AND_TIME& stamp) const
  {
    return Wire(layout, totals) + Wire(totals::DateAndTimeLayout(), stamp);
  }
  void PutGrand(int period, const totals::GRAND_TOT_FIELDS& t, const totals::VELDRA_DATE_AND_TIME& stamp)
  {
    scale.SetRecord(kGrand, Raw({period}), WithStamp(totals::GrandTotalsLayout(), t, stamp));
  }
  void PutSystemCash(int period, const totals::CASH_TOT_FIELDS& t, const totals::VELDRA_DATE_AND_TIME& stamp)
  {
    scale.SetRecord(kSystemCash, Raw({period}), WithStamp(totals::CashTotalsLayout(), t, stamp));
  }
  // A record of a walk by index, at the position its number sorts to.
  template <class Totals>
  void PutIndexed(int command, int period, int number, const reclayout::Layout& layout, const Totals& t,
                  const totals::VELDRA_DATE_AND_TIME& stamp)
  {
    scale.SetRecord(command, Raw({period, number}), WithStamp(layout, t, stamp));
  }
  void PutHand(int period, int type, const totals::HAND_TOT_FIELDS& t)
  {
    scale.SetRecord(kHand, Raw({period, type}), Wire(totals::HandTotalsLayout(), t));
  }
  void PutPLU(int period, const totals::PLUTOTS& t, const totals::VELDRA_DATE_AND_TIME& stamp)
  {
    QByteArray key = Raw({period});
    for (int shift = 56; shift >= 0; shift -= 8)
      key.append(static_cast<char>((t.key >> shift) & 0xFF));
    scale.SetRecord(kPLU, key, WithStamp(totals::PLUTotalsLayout(), t, stamp));
  }
  void PutSecurity(const totals::SECURITY_STRUC& s) { scale.SetTable(kSecurity, Wire(totals::SecurityLayout(), s)); }
  void PutPackRun(int number, const totals::PACK_RUN_TOT_STRUC& run)
  {
    scale.SetRecord(kPackRun, Raw({number >> 8, number & 0xFF}), Wire(totals::PackRunTotalsLayout(), run));
  }

  // The traceability store: a walk by key. The first request gets the key
  // of the first record (end flag 1 when there is none); a request for a
  // record's key gets the record and the key of the next (end flag 1 after
  // the last).
  void UseTraceStore()
  {
    {
      std::lock_guard lock(m_traceMutex);
      m_traceStore.clear();
    }
    scale.SetPrefixLength(kTrace, 92);
    scale.SetQueryScript(kTrace, [this](const QByteArray& key) { return AnswerTrace(key); });
  }
  void PutTrace(const totals::TRACE_TOTALS& record, DWORD first, DWORD second)
  {
    std::lock_guard lock(m_traceMutex);
    m_traceStore.push_back({record, first, second});
  }

  // Everything a scale of P6400 keeps: both periods (the X2 period with fewer
  // kinds), names, the security report, traceability totals and a pack run.
  void FillScale()
  {
    PutFormatting(9, 2, 1); // kg with 3 decimals, 2 price decimals, "\xA3"
    PutPaymentKey(1, "Cash");
    PutPaymentKey(3, "CASH");
    PutName(kGroupNames, 0, "Fruit");
    PutName(kGroupNames, 2, "Veg");
    PutName(kDepartmentNames, 2, "Deli");
    PutDiscountName(2, "Staff");
    PutPackRunName(1, 1, "Trays");
    PutPackRunName(3, 2, "Weight");
    PutPackRunName(3, 3, "Value");

    // Neighbouring records lie two numbers apart: the walks follow the
    // scale's numbers, not their own count.
    UseTotalsTables(2);
    const auto stamp = Stamp(24, 12, 2023, 18, 5, 9);
    PutGrand(0, SampleGrand(0), stamp);
    PutGrand(1, SampleGrand(1), stamp);
    PutIndexed(kOperator, 0, 0, totals::OperatorTotalsLayout(), SampleOperator(0), stamp);
    PutIndexed(kOperator, 0, 1, totals::OperatorTotalsLayout(), SampleOperator(1), stamp);
    PutIndexed(kOperator, 1, 0, totals::OperatorTotalsLayout(), SampleOperator(5), stamp);
    PutPLU(0, SamplePLU(5, 1234), stamp);
    PutPLU(0, SamplePLU(0, 99999999999), stamp);
    PutPLU(1, SamplePLU(1, 1), stamp);
    PutIndexed(kHourly, 0, 0, totals::HourlyTotalsLayout(), SampleHourly(), stamp);
    PutIndexed(kHourly, 0, 1, totals::HourlyTotalsLayout(), SampleHourly(), stamp);
    PutIndexed(kMachine, 0, 0, totals::MachineTotalsLayout(), SampleMachine(), stamp);
    PutIndexed(kGroup, 0, 0, totals::GroupTotalsLayout(), SampleGroup(0), stamp);
    PutIndexed(kGroup, 0, 1, totals::GroupTotalsLayout(), SampleGroup(1), stamp);
    PutSystemCash(0, SampleCash(), stamp);
    PutIndexed(kDepartment, 0, 0, totals::DepartmentTotalsLayout(), SampleDepartment(0), stamp);
    PutIndexed(kDepartment, 0, 1, totals::DepartmentTotalsLayout(), SampleDepartment(1), stamp);
    for (int n = 0; n < 3; ++n)
      PutIndexed(kDiscount, 0, n, totals::DiscountTotalsLayout(), SampleDiscount(n), stamp);
    PutHand(0, 0, SampleHand(0));
    PutHand(0, 2, SampleHand(2));
    PutSecurity(SampleSecurity());
    PutTrace(SampleTrace("LOT-A"), 11, 12);
    PutTrace(SampleTrace("LOT-B"), 21, 22);
    PutPackRun(0, SamplePackRun());
  }

  fakescale::FakeScale scale;
  CHComms comms;
  CommsErrorMap m_failures;
  tztest::RecordingPrompt m_prompt;
  std::unique_ptr<CConv_00001> m_converter;
  int m_generation = kIndexP7700;
  char m_order = 'N';

  // A scale that answers is waited for generously (a loaded machine can be
  // slow); the cases of a silent scale shorten the wait to kShortWait.
  static constexpr DWORD kReplyWait = 5000;
  static constexpr DWORD kShortWait = 200;

private:
  struct TraceEntry {
    totals::TRACE_TOTALS record;
    DWORD first;
    DWORD second;
  };

  QByteArray TraceHead(const TraceEntry* next) const
  {
    totals::TRACE_REPLY_HEAD head{};
    if (next != nullptr) {
      CopyFixedText(head.lotNumber, next->record.lotNumber);
      head.first = next->first;
      head.second = next->second;
    }
    head.endFlag = next == nullptr ? 1 : 0;
    return Wire(totals::TraceReplyHeadLayout(), head);
  }

  fakescale::ScriptedAnswer AnswerTrace(const QByteArray& key) const
  {
    std::lock_guard lock(m_traceMutex);
    totals::TRACE_REQUEST asked{};
    const std::vector<BYTE> bytes(key.begin(), key.end());
    if (!reclayout::UnpackRecord(totals::TraceRequestLayout(), bytes, asked, m_generation, m_order))
      return {-1108, key, {}};
    if (asked.firstRequest == 1)
      return {0, TraceHead(m_traceStore.empty() ? nullptr : &m_traceStore.front()), QByteArray(122, '\0')};
    for (std::size_t i = 0; i < m_traceStore.size(); ++i) {
      const TraceEntry& entry = m_traceStore[i];
      if (std::strcmp(entry.record.lotNumber, asked.lotNumber) == 0 && entry.first == asked.first &&
          entry.second == asked.second)
        return {0, TraceHead(i + 1 < m_traceStore.size() ? &m_traceStore[i + 1] : nullptr),
                Wire(totals::TraceTotalsLayout(), entry.record)};
    }
    return {kEndOfSeries, key, {}};
  }

  QTemporaryDir m_dir;
  QLocale m_savedLocale;
  mutable std::mutex m_traceMutex;
  std::vector<TraceEntry> m_traceStore;
};

} // namespace totalstest
