// PLU records of the XML generations between files and the simulated scale:
// a store read into a file in both byte orders, following the scale's own
// record index; stores that are empty, silent or never end make no file; a
// file sent record by record, the first failure reported and every record
// still sent; a failing clear stops the send.
#include "core/host/HComms.h"
#include "tests/convert/plu/PluXmlTestSupport.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"

#include <QByteArray>
#include <QFile>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::HostHeader;

constexpr DWORD kShortWait = 200;
constexpr int kPluTable = plu::kPluTable;

// Copies the bytes from offset from to the end, so the vector may be a temporary. The offset must
// not exceed the vector's size, as the unsigned subtraction would wrap round to a huge length.
QByteArray ToBytes(const std::vector<BYTE>& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data() + from), static_cast<qsizetype>(bytes.size() - from));
}

// A simulated scale and a link connected to it.
struct ScaleLink {
  // Declared before comms, so the link is destroyed first and its scale outlives it.
  FakeScale scale;
  CHComms comms;

  bool Start(char order = 'N')
  {
    if (!scale.StartHostProtocol(0))
      return false;
    // Both ends get the same byte order before they connect; a link left on another order would
    // swap the bytes of every multi-byte value.
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
    return ConnectToScale(comms, scale, kShortWait);
  }
};

class PluXmlHostTest : public PluXmlFixture {
protected:
  // A fresh scale of the byte order.
  void Open(char order)
  {
    // The new link is built before the old one is destroyed. Each call starts with a scale that
    // has received nothing, so the packet counts in the tests cover one round only.
    link = std::make_unique<ScaleLink>();
    // A failure here leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(link->Start(order));
  }
  FakeScale& Scale() { return link->scale; }
  CHComms* Comms() { return &link->comms; }

  CPLU_P7000& Connected(int index)
  {
    CPLU_P7000& handler = Xml(index);
    // The handler gets the address of the fixture's map, so failures add up over all rounds of a
    // test and one check after the loops covers them.
    handler.SetCommsErrorMap(&failures);
    return handler;
  }

  // The scale's PLU store as a series (records at indexes 0, 3, 6 ...).
  void StoreOnScale(const std::vector<std::unique_ptr<CPLUItem>>& records, int generation, char order)
  {
    fakescale::SeriesTable series;
    series.indexStride = 3;
    Scale().SetSeriesTable(kPluTable, series);
    for (const auto& record : records) {
      // The image starts with a command area that the stored record leaves out; the first 8 bytes
      // after it are the record's key. The order has to match the one given to Open.
      const QByteArray data = ToBytes(plu::MakeXmlHostImage(*record, generation, order), plu::kCommandAreaSize);
      Scale().SetRecord(kPluTable, data.left(8), data);
    }
  }

  std::vector<HostPacket> Packets()
  {
    std::vector<HostPacket> out;
    for (const QByteArray& raw : Scale().ReceivedPackets())
      out.push_back(DecodeHostPacket(raw));
    return out;
  }

  std::unique_ptr<ScaleLink> link;
  CommsErrorMap failures;
};

std::vector<std::unique_ptr<CPLUItem>> ThreeRecords(int generation)
{
  std::vector<std::unique_ptr<CPLUItem>> records;
  records.push_back(SampleXmlRecord(generation, plu::MakePLUNumber(1, 10), 1));
  records.push_back(SampleXmlRecord(generation, plu::MakePLUNumber(1, 20), 2));
  records.push_back(SampleXmlRecord(generation, plu::MakePLUNumber(3, 30), 3));
  // Without a panel: none is sent.
  records[1]->values.NutriPanel = 0;
  // Clearing the flag is not enough: SameRecord compares the panels whatever NutriPanel says, so
  // the amounts go back to their initial values too.
  FLEX_NUTRI_DETAILS initial{};
  plu::SetPanelInitialValues(initial);
  records[1]->SetPanel(initial);
  // Short texts: every reply fits one block.
  for (auto& record : records)
    record->SetTexts({"Pie", "Apple pie", "", "", "", "", "Kent"});
  return records;
}

} // namespace

TEST_F(PluXmlHostTest, ReceivedStoreBecomesTheFilesProducts)
{
  // The cast gives both list elements one type, which the loop over a braced list needs.
  for (const int index : {int(gen::kP7000), kIndexP7200}) {
    for (const char order : {'N', 'H'}) {
      SCOPED_TRACE(std::to_string(index) + " " + order);
      Open(order);
      const auto records = ThreeRecords(index);
      StoreOnScale(records, index, order);
      const std::string path = Path("received.xml");
      ASSERT_EQ(Connected(index).OnHostReceiveAll(Comms(), path.c_str()), 0);

      // Three records and the end of the series.
      const std::vector<HostPacket> packets = Packets();
      ASSERT_EQ(packets.size(), 4u);
      for (const HostPacket& p : packets) {
        EXPECT_EQ(p.header.action, 'Q');
        EXPECT_EQ(p.header.command, kPluTable);
        EXPECT_EQ(p.header.cvn, plu::RecordVersionOf(index));
      }

      // The file is loaded back through the converter, so the records compared below have made the
      // whole way from scale to file to bucket.
      Xml(index);
      ASSERT_EQ(LoadFrom(path), 0);
      const PLUBucket& held = *dynamic_cast<CPLU_00001&>(*m_converter->GetPLUBaseClass()).GetPLUBucket();
      ASSERT_EQ(held.size(), 3u);
      for (const auto& record : records) {
        const auto found = held.find(record->values.PLUNumber);
        ASSERT_NE(found, held.end());
        EXPECT_TRUE(SameRecord(*found->second, *record));
      }
    }
  }
  EXPECT_TRUE(failures.empty());
}

TEST_F(PluXmlHostTest, StoresThatGiveNoRecordsMakeNoFile)
{
  struct Case {
    const char* what;
    // A plain function pointer: the lambdas capture nothing and can change only the scale handed
    // to them, which Open has just replaced.
    void (*arrange)(FakeScale&);
    int result;
  };
  const Case cases[] = {
    {"empty store", [](FakeScale& s) { s.SetSeriesTable(kPluTable, fakescale::SeriesTable{}); },
     plu::kHostNoFurtherRecord},
    // A scale that answers every query with no record at all.
    {"silent store", [](FakeScale& s) { s.SetPrefixLength(kPluTable, 41); }, kHostShortReply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open('N');
    c.arrange(Scale());
    const std::string path = Path("none.xml");
    CPLU_P7000& handler = Connected(kIndexP7200);
    EXPECT_EQ(handler.OnHostReceiveAll(Comms(), path.c_str()), c.result);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(handler.GetPLUBucket()->empty());
  }
}

TEST_F(PluXmlHostTest, AReceiveStopsAtItsCap)
{
  Open('N');
  StoreOnScale(ThreeRecords(kIndexP7200), kIndexP7200, 'N');
  CPLU_P7000& handler = Connected(kIndexP7200);
  handler.SetReceiveCap(2);
  const std::string path = Path("capped.xml");
  // The store holds three records and the cap is 2: two queries go out, the third is never made,
  // and the two records already received do not become a file.
  EXPECT_EQ(handler.OnHostReceiveAll(Comms(), path.c_str()), plu::kHostSeriesCapReached);
  EXPECT_EQ(Scale().ReceivedPackets().size(), 2);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  // The cap counts as a failure of the table, so it is found in the error map as well as in the
  // result.
  ASSERT_EQ(failures.count(kPluTable), 1u);
  EXPECT_EQ(failures.at(kPluTable).result, plu::kHostSeriesCapReached);
}

TEST_F(PluXmlHostTest, AFileIsSentRecordByRecord)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    Open(order);
    Scale().SetSeriesTable(kPluTable, fakescale::SeriesTable{});
    // Records without texts: messages of the size the generation gives.
    CPLU_P7000& writer = Xml(kIndexP7200);
    auto bare = std::make_unique<CPLUItem>(kIndexP7200, plu::MakePLUNumber(2, 5));
    auto panel = std::make_unique<CPLUItem>(kIndexP7200, plu::MakePLUNumber(2, 6));
    panel->values.NutriPanel = 1;
    FLEX_NUTRI_DETAILS nutrients = panel->Panel();
    // Two different bytes make the order visible: 12 34 on an 'N' link, 34 12 on an 'H' link.
    nutrients.ServingSize = 0x1234;
    nutrients.Nutrients[50] = {0x0102, 0x0304};
    panel->SetPanel(nutrients);
    // Number 6 goes in before number 5, yet the checks below expect 5, the record without a panel,
    // as the first packet.
    Put(writer, std::move(panel));
    Put(writer, std::move(bare));
    const std::string path = Path("send.xml");
    ASSERT_EQ(SaveTo(path), 1);

    CPLU_P7000& sender = Connected(kIndexP7200);
    ASSERT_EQ(sender.OnHostSendAll(Comms(), path.c_str()), 0);
    const std::vector<HostPacket> packets = Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].body.size() + 21, 154);
    // The bodies are 133 and 347 bytes long, so the panel adds 214.
    EXPECT_EQ(packets[1].body.size() + 21, 368);
    for (const HostPacket& p : packets) {
      EXPECT_EQ(p.header.action, 'U');
      EXPECT_EQ(p.header.cvn, 7200);
      EXPECT_EQ(p.header.byteOrder, order);
    }
    // The panel of the XML generations: serving size first, in the link's order.
    const QByteArray panelBytes = packets[1].body.mid(41 + 83, 2);
    EXPECT_EQ(panelBytes, order == 'N' ? QByteArray("\x12\x34", 2) : QByteArray("\x34\x12", 2));
    EXPECT_EQ(Scale().RecordKeys(kPluTable).size(), 2);
  }
  EXPECT_TRUE(failures.empty());
}

TEST_F(PluXmlHostTest, AFailedClearSendsNothing)
{
  Open('N');
  CPLU_P7000& writer = Xml(kIndexP7200);
  Put(writer, SampleXmlRecord(kIndexP7200, plu::MakePLUNumber(1, 1)));
  const std::string path = Path("send.xml");
  ASSERT_EQ(SaveTo(path), 1);

  Scale().SetReplyStatus(kPluTable, -1200);
  CPLU_P7000& sender = Connected(kIndexP7200);
  // The 1 makes the send begin with a clear, seen below as the 'C' packet; the sends of the test
  // before, without this call, begin with 'U'.
  sender.SetHostParams(nullptr, 1);
  EXPECT_EQ(sender.OnHostSendAll(Comms(), path.c_str()), -1200);
  const std::vector<HostPacket> packets = Packets();
  // The clear's status comes back unchanged and its packet stays the only one: no 'U' follows for
  // the record in the file.
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].header.action, 'C');
}

namespace {

// A handler whose single sends answer as scripted.
class ScriptedSender : public CPLU_P7200 {
public:
  std::vector<int> answers;
  std::vector<ULONGLONG> sent;
  // SetProductFiles reaches this override for each record, so the order and the result of a send
  // can be tested without a scale or a link.
  int SendAnXmlPLU(const CPLUItem& record) override
  {
    sent.push_back(record.values.PLUNumber);
    // The number was pushed first, so size minus one is the index of the current send. A send
    // beyond the script throws from at().
    return answers.at(sent.size() - 1);
  }
};

} // namespace

TEST(PluXmlSendTest, EveryRecordIsSentAndTheFirstFailureAnswers)
{
  struct Case {
    std::vector<int> answers;
    int result;
  };
  // In the second case -1200 must survive the later -1300; in the third neither the 0 nor the
  // -1200 may replace -1300. With no records the result is 0.
  const Case cases[] = {
    {{0, 0, 0}, 0},
    {{0, -1200, -1300}, -1200},
    {{-1300, 0, -1200}, -1300},
    {{}, 0},
  };
  for (const Case& c : cases) {
    // A new sender for each case, as sent and the bucket would otherwise carry over.
    ScriptedSender sender;
    sender.answers = c.answers;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      // Three records get the numbers 30, 29 and 28, put in falling order while the sends must
      // rise; the first answer therefore belongs to 28, the record put last.
      auto record = std::make_unique<CPLUItem>(kIndexP7200, plu::MakePLUNumber(1, 30 - i));
      const ULONGLONG number = record->values.PLUNumber;
      (*sender.GetPLUBucket())[number] = std::move(record);
    }
    EXPECT_EQ(sender.SetProductFiles(), c.result);
    ASSERT_EQ(sender.sent.size(), c.answers.size());
    EXPECT_TRUE(std::is_sorted(sender.sent.begin(), sender.sent.end()));
  }
}
