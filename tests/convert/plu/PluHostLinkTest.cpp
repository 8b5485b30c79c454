// PLU records between database files and the simulated scale on 127.0.0.1:
// the search key, every record of each database generation received into a
// file (following the scale's record index) and sent from one, the clear of
// the store, and what an empty, silent or endless store, a failing record and
// a row of the wrong byte order give.
#include "convert/plu/PluHostLink.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/convert/plu/PluDatabaseTestSupport.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"
#include "tests/support/DataFileTest.h"

#include <QByteArray>
#include <QDir>

#include <set>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::HostHeader;

// The cases where the scale stays silent are only noticed once a wait has run out, so this value
// also bears on how long those tests take.
constexpr DWORD kShortWait = 200;
// The same number names the store on the simulated scale and the command in every packet and
// database row of these tests.
constexpr int kPluTable = 13;

// Copies everything behind the first from bytes. from must not exceed the size: the subtraction is
// unsigned and would wrap to a huge length.
QByteArray ToBytes(const std::vector<BYTE>& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data() + from), static_cast<qsizetype>(bytes.size() - from));
}

// The record index of a key, in the byte order.
quint32 IndexOf(const QByteArray& key, char order)
{
  quint32 value = 0;
  // Order 'N' reads bytes 32 to 35 upwards, any other order reads them downwards: 0,0,0,5 under
  // 'N' and 5,0,0,0 under 'H' both give 5. The cast to quint8 keeps a byte above 0x7F from being
  // sign-extended over the bytes already gathered.
  for (int i = 0; i < 4; ++i)
    value = (value << 8) | quint8(key.at(32 + (order == 'N' ? i : 3 - i)));
  return value;
}

// Joins a simulated scale and a real link to the database fixture. The link is declared after the
// scale, so it is destroyed first, while its peer still exists.
class PluHostLink : public PluDatabaseFixture {
protected:
  void SetUp() override
  {
    PluDatabaseFixture::SetUp();
    // A fatal failure here makes GoogleTest skip the test body, so no test talks to a scale that
    // never started.
    ASSERT_TRUE(scale.StartHostProtocol(0));
    scale.SetSeriesTable(kPluTable, fakescale::SeriesTable{});
    ASSERT_TRUE(ConnectToScale(comms, scale, kShortWait));
  }

  void UseByteOrder(char order)
  {
    // Each end keeps a byte order of its own, and keys and records only match when both are
    // changed together.
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  // The family of index on the link, recording failures in m_failures.
  CPLU_P4000& Connected(int index, char order, int overwrite = 0)
  {
    auto* plu = dynamic_cast<CPLU_P4000*>(&Plu(index));
    // The function returns a reference, so it cannot use a fatal assertion, which needs a void
    // function; throwing fails the test instead.
    if (!plu)
      throw std::runtime_error("no database PLU family");
    m_converter->SetOutputParamsAll(order, nullptr, 0);
    plu->SetCommsErrorMap(&m_failures);
    plu->SetHostParams(nullptr, overwrite);
    return *plu;
  }

  // Puts records on the scale as it keeps them: filed by their number, the
  // message body after the search key.
  void PutOnScale(int generation, char order, const std::vector<std::unique_ptr<CPLUItem>>& records)
  {
    for (const auto& record : records) {
      const std::vector<BYTE> image = plu::MakeRowImage(*record, generation, order);
      const QByteArray data = ToBytes(image, plu::kCommandAreaSize);
      // The first eight bytes of the body are the key, in the link's byte order, so a record put
      // under 'H' is not found under 'N'.
      scale.SetRecord(kPluTable, data.left(8), data);
    }
  }

  // Decodes whatever the scale has recorded since its packets were last cleared, which is why
  // tests that loop over cases clear them first.
  std::vector<HostPacket> Packets() const
  {
    std::vector<HostPacket> packets;
    for (const QByteArray& raw : scale.ReceivedPackets())
      packets.push_back(DecodeHostPacket(raw));
    return packets;
  }

  // Compares as the whole folder, so a temporary file left behind shows up as an extra name.
  std::set<std::string> Entries() const { return tztest::FolderEntries(m_dir.path()); }

  // Records with short texts and no panel: one block each.
  static std::vector<std::unique_ptr<CPLUItem>> SmallRecords(int generation, int count)
  {
    // Numbers run from 1 to count; a count of 0 gives an empty list, which the empty and silent
    // stores rely on.
    std::vector<std::unique_ptr<CPLUItem>> records;
    for (int i = 1; i <= count; ++i) {
      auto record = SampleDatabaseRecord(generation, static_cast<ULONGLONG>(i));
      record->values.NutriPanel = 0;
      // Empties the texts but keeps their number, because SetText refuses an index beyond the
      // count.
      record->SetTexts(std::vector<std::string>(record->TextCount()));
      record->SetText(0, "Item " + std::to_string(i));
      records.push_back(std::move(record));
    }
    return records;
  }

  FakeScale scale;
  CHComms comms;
  CommsErrorMap m_failures;
};

} // namespace

TEST(PluSearchKey, SpansEveryPLUOfTheDepartmentsInTheLinksOrder)
{
  const std::vector<BYTE> n = plu::PackSearchKey(plu::MaxRangeKey(99, 5), 'N');
  ASSERT_EQ(n.size(), 41u);
  // The first eight bytes are the lower end, 1. The next eight are the upper end: 0x63 is
  // department 99, and the 0x09184E729FFF below it is 9999999999999, thirteen nines.
  EXPECT_EQ(std::vector<BYTE>(n.begin(), n.begin() + 16),
            (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 1, 0x63, 0x00, 0x09, 0x18, 0x4E, 0x72, 0x9F, 0xFF}));
  EXPECT_EQ(std::vector<BYTE>(n.begin() + 16, n.begin() + 32), std::vector<BYTE>(16, 0));
  // The index 5 fills bytes 32 to 35, high byte first, and the last byte is 99 again, which is the
  // letter 'c'.
  EXPECT_EQ(std::vector<BYTE>(n.begin() + 32, n.end()), (std::vector<BYTE>{0, 0, 0, 5, 0, 0, 0, 0, 'c'}));

  const std::vector<BYTE> h = plu::PackSearchKey(plu::MaxRangeKey(99, 5), 'H');
  // Under 'H' each number is reversed as a whole, so the department moves from the first of its
  // eight bytes to the last. The single byte at 40 has no order and stays.
  EXPECT_EQ(std::vector<BYTE>(h.begin() + 8, h.begin() + 16),
            (std::vector<BYTE>{0xFF, 0x9F, 0x72, 0x4E, 0x18, 0x09, 0x00, 0x63}));
  EXPECT_EQ(h[32], 5);
  EXPECT_EQ(h[40], 'c');
}

TEST_F(PluHostLink, ReceiveTakesEveryRecordOfEachGenerationFollowingTheScalesIndex)
{
  // Records at indexes 0, 2 and 4: a PC that counted for itself would miss some.
  fakescale::SeriesTable series;
  series.indexStride = 2;
  scale.SetSeriesTable(kPluTable, series);
  struct Case {
    int index;
    char order;
  };
  for (const Case c : {Case{gen::kP4000, 'N'}, Case{gen::kP4100, 'H'}, Case{gen::kP5000, 'N'},
                       Case{gen::kP5200, 'H'}, Case{gen::kP6000, 'N'}, Case{gen::kP6400, 'N'}}) {
    SCOPED_TRACE(testing::Message() << c.index << c.order);
    UseByteOrder(c.order);
    scale.ClearReceivedPackets();
    // The scale serves all six cases, so records left from the generation before would be received
    // again.
    scale.SetTable(kPluTable, {});
    const std::vector<std::unique_ptr<CPLUItem>> records = Samples(c.index);
    PutOnScale(c.index, c.order, records);
    // Every case receives into the same file, so the count of three rows below also shows that
    // earlier rows are replaced, not added to.
    const std::string path = Path("received.mdb");
    ASSERT_EQ(Connected(c.index, c.order).OnHostReceiveAll(&comms, path.c_str()), 0);

    // Each request asks for the record after the one before, by the scale's index.
    std::vector<quint32> asked;
    for (const HostPacket& p : Packets()) {
      EXPECT_EQ(p.header.action, 'Q');
      EXPECT_EQ(p.header.command, kPluTable);
      EXPECT_EQ(p.header.cvn, 4000);
      EXPECT_EQ(p.header.destinationId, 254);
      // Fatal, because IndexOf reads up to byte 35 and must not run past a short body.
      ASSERT_GE(p.body.size(), 41);
      // A record may take several blocks; counting block 1 alone gives one entry for each record
      // asked for.
      if (p.header.blockNumber == 1)
        asked.push_back(IndexOf(p.body, c.order));
    }
    // The search starts at 0. The records come back with indexes 0, 2 and 4, each followed by a
    // request for one more: 1, 3 and 5. The request for 5 finds nothing and ends the run.
    EXPECT_EQ(asked, (std::vector<quint32>{0, 1, 3, 5}));

    const PluFile file = ReadPluFile(path);
    ASSERT_EQ(file.rows.size(), 3u);
    EXPECT_EQ(file.type, 'P');
    for (const PluRow& row : file.rows) {
      EXPECT_EQ(row.command, kPluTable);
      EXPECT_EQ(row.cvn, 4000);
      EXPECT_EQ(row.endian, std::string(1, c.order));
      EXPECT_EQ(row.srcId, 254);
      EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
    }
    // The rows are the scale's messages whole: they load as the records.
    const PLUBucket read = LoadAny(path);
    ASSERT_EQ(read.size(), 3u);
    for (const auto& record : records)
      EXPECT_TRUE(SameRecord(*read.at(record->values.PLUNumber), *record));
  }
  EXPECT_TRUE(m_failures.empty());
}

TEST_F(PluHostLink, StoresThatGiveNoRecordsMakeNoFile)
{
  UseByteOrder('N');
  const std::string path = SaveRecords(gen::kP5200, "kept.mdb", Samples(gen::kP5200));
  // Each case receives onto this existing file, and its bytes must stay the same whatever the
  // outcome.
  const Bytes before = ReadAll(path);
  struct Case {
    const char* what;
    qint16 endStatus;
    int records;
    // The most records a receive may take: three on the scale against a cap of 2 end in -1150.
    long cap;
    int result;
    bool recorded;
  };
  // An end status is a normal answer, so an empty store returns -1203 without being recorded as a
  // failure. Silence and an exceeded cap have results of their own and are recorded.
  const Case cases[] = {
    {"an empty store", -1203, 0, plu::kDefaultReceiveCap, -1203, false},
    {"a silent store: no record and no end", 0, 0, plu::kDefaultReceiveCap, -1149, true},
    {"a store past the cap", -1203, 3, 2, -1150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakescale::SeriesTable series;
    series.endStatus = c.endStatus;
    scale.SetSeriesTable(kPluTable, series);
    scale.SetTable(kPluTable, {});
    PutOnScale(gen::kP5200, 'N', SmallRecords(gen::kP5200, c.records));
    // The map outlives each case, and an entry from the silent store would be counted for the next
    // one.
    m_failures.clear();
    CPLU_P4000& plu = Connected(gen::kP5200, 'N');
    plu.SetReceiveCap(c.cap);
    EXPECT_EQ(plu.OnHostReceiveAll(&comms, path.c_str()), c.result);
    EXPECT_EQ(ReadAll(path), before) << "the file that was there";
    EXPECT_EQ(Entries(), std::set<std::string>{"kept.mdb"});
    EXPECT_EQ(m_failures.count(kPluTable), c.recorded ? 1u : 0u);
  }
}

TEST_F(PluHostLink, SendPutsEveryRowOfEachGenerationOnTheScale)
{
  struct Case {
    int index;
    char order;
    WORD cvn;
  };
  // Some generations share a version on the wire: kP4100 sends 4000 and kP5300 sends 5200.
  for (const Case c : {Case{gen::kP4000, 'N', 4000}, Case{gen::kP4100, 'H', 4000}, Case{gen::kP5000, 'N', 5000},
                       Case{gen::kP5200, 'N', 5200}, Case{gen::kP5300, 'H', 5200}, Case{gen::kP6000, 'N', 6000}}) {
    SCOPED_TRACE(testing::Message() << c.index << c.order);
    UseByteOrder(c.order);
    scale.ClearReceivedPackets();
    scale.SetTable(kPluTable, {});
    const std::string path = SaveRecords(c.index, "send.mdb", Samples(c.index), c.order);
    EXPECT_EQ(Connected(c.index, c.order).OnHostSendAll(&comms, path.c_str()), 0);

    for (const HostPacket& p : Packets()) {
      EXPECT_EQ(p.header.action, 'U');
      EXPECT_EQ(p.header.command, kPluTable);
      EXPECT_EQ(p.header.cvn, c.cvn);
      EXPECT_EQ(p.header.destinationId, 255);
      EXPECT_EQ(p.header.byteOrder, c.order);
    }
    // The scale holds each row's message after the key, the record of the
    // generation's size first.
    const PluFile file = ReadPluFile(path);
    // Equal counts show that no two rows were filed under one key; the loop then looks each one
    // up.
    ASSERT_EQ(scale.RecordKeys(kPluTable).size(), file.rows.size());
    for (const PluRow& row : file.rows) {
      const QByteArray data = ToBytes(row.data, plu::kCommandAreaSize);
      EXPECT_EQ(scale.Record(kPluTable, data.left(8)), data);
      // The offset depends on the generation through its record size, so a record sent with
      // another generation's size would move the first letter of text 0 away from here.
      EXPECT_EQ(data.at(static_cast<qsizetype>(plu::RecordAreaSize(c.index) + plu::kPanelImageSize)), 'P')
        << "text 0 after the record and the panel";
    }
  }
  EXPECT_TRUE(m_failures.empty());
}

TEST_F(PluHostLink, OverwriteClearsTheStoreFirst)
{
  UseByteOrder('N');
  const std::string path = SaveRecords(gen::kP5200, "send.mdb", SmallRecords(gen::kP5200, 2));
  // This key cannot be that of record 1 or 2, so without the clear three keys would remain.
  scale.SetRecord(kPluTable, QByteArray(8, '\x7F'), "an old record");
  EXPECT_EQ(Connected(gen::kP5200, 'N', 1).OnHostSendAll(&comms, path.c_str()), 0);
  const std::vector<HostPacket> packets = Packets();
  // One clear and two records of one block each.
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].header.action, 'C');
  // The clear goes out as 4000 although the records are of generation 5200.
  EXPECT_EQ(packets[0].header.cvn, 4000);
  EXPECT_EQ(packets[0].header.destinationId, 255);
  EXPECT_EQ(packets[0].body, ToBytes(plu::PackSearchKey(plu::MaxRangeKey(99), 'N')));
  EXPECT_EQ(scale.RecordKeys(kPluTable).size(), 2u) << "the old record is gone";

  // A table without rows: nothing to do, or only the clear.
  const std::string empty = SaveRecords(gen::kP5200, "empty.mdb", {});
  scale.ClearReceivedPackets();
  EXPECT_EQ(Connected(gen::kP5200, 'N').OnHostSendAll(&comms, empty.c_str()), plu::kHostNothingSent);
  EXPECT_EQ(scale.RequestCount(), 0);
  EXPECT_EQ(Connected(gen::kP5200, 'N', 1).OnHostSendAll(&comms, empty.c_str()), 0);
  EXPECT_EQ(scale.RequestCount(), 1);

  // A failing clear is the answer: nothing is sent.
  scale.ClearReceivedPackets();
  // Stays in force for the rest of the test, so this case comes last.
  scale.SetReplyStatus(kPluTable, -1200);
  EXPECT_EQ(Connected(gen::kP5200, 'N', 1).OnHostSendAll(&comms, path.c_str()), -1200);
  EXPECT_EQ(scale.RequestCount(), 1);
  EXPECT_EQ(m_failures.count(kPluTable), 1u);
}

TEST_F(PluHostLink, EveryRecordGoesAndTheFirstFailureIsTheResult)
{
  UseByteOrder('N');
  const std::string path = SaveRecords(gen::kP6000, "send.mdb", SmallRecords(gen::kP6000, 3));
  // Without a resend the lost request stays lost: three records make exactly three requests.
  comms.SetPacketRetries(1);
  // The second record's request is lost.
  scale.InjectFault(fakescale::Fault::None, 1);
  // Faults are used up in order: the first request passes, the second gets no reply, later ones
  // pass again.
  scale.InjectFault(fakescale::Fault::Silent, 1);
  EXPECT_EQ(Connected(gen::kP6000, 'N').OnHostSendAll(&comms, path.c_str()), CHComms::kNoValidReply);
  EXPECT_EQ(scale.RequestCount(), 3);
  EXPECT_EQ(scale.RecordKeys(kPluTable).size(), 2u) << "the third went after the second failed";
  ASSERT_EQ(m_failures.count(kPluTable), 1u);
  EXPECT_EQ(m_failures[kPluTable].result, CHComms::kNoValidReply);
}

TEST_F(PluHostLink, ARowOfAnotherByteOrderStopsTheSend)
{
  UseByteOrder('N');
  const std::string path = SaveRecords(gen::kP5200, "host.mdb", SmallRecords(gen::kP5200, 2), 'H');
  EXPECT_EQ(Connected(gen::kP5200, 'N').OnHostSendAll(&comms, path.c_str()), CCancelException::kHostMsgBadData);
  // The mismatch is found before anything goes out, so the scale sees no request at all.
  EXPECT_EQ(scale.RequestCount(), 0);
  // Without a whole command area a row cannot go either.
  const std::string cut = Path("cut.mdb");
  // The byte order matches here, so only the length can stop the row: its 40 bytes are one short
  // of the 41 of a search key.
  WritePluFile(cut, gen::kP5200, {PluRow{13, 5200, "N", 100, 255, 40, std::vector<BYTE>(40, 0)}});
  EXPECT_EQ(Connected(gen::kP5200, 'N').OnHostSendAll(&comms, cut.c_str()), CCancelException::kHostMsgBadData);
  EXPECT_EQ(scale.RequestCount(), 0);
}
