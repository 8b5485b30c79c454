// Label formats between files and the simulated scale on 127.0.0.1, table
// 29 keyed by the format number: the database generations' receive (a row
// per format, stopping at the first the scale cannot give) and send (every
// row, the first failure its result; rows of another byte order or an empty
// table send nothing); the XML generations' receive (every number up to the
// limit, a failure not ending it, a lost link ending it) and send (below the
// limit, stopping at a failure).
#include "convert/framework/FileConvert.h"
#include "core/datafile/CancelException.h"
#include "core/datafile/FileVersionIndex.h"
#include "core/host/HComms.h"
#include "tests/convert/label/LabelTestSupport.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"

#include <QByteArray>
#include <QFile>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::HostHeader;

// Generous: no case here waits for a silent scale, and a loaded machine may
// answer slowly.
constexpr DWORD kReplyWait = 5000;
constexpr int kFormatTable = 29;

QByteArray Key(int number)
{
  return QByteArray(1, static_cast<char>(number));
}

struct Request {
  HostHeader header;
  int number = -1;
};

class LabelHost : public LabelFixture {
protected:
  void SetUp() override
  {
    LabelFixture::SetUp();
    ASSERT_TRUE(scale.StartHostProtocol(0));
    scale.SetPrefixLength(kFormatTable, 1);
    comms.SetPacketRetries(1);
    ASSERT_TRUE(ConnectToScale(comms, scale, kReplyWait));
  }

  void UseByteOrder(char order)
  {
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  // The family of index on the link (action: the limits of its output).
  template <class Family>
  Family& Connected(int index, char order, int action = 0)
  {
    Family& family = FormatsAs<Family>(index, action, order);
    family.SetCommsErrorMap(&m_failures);
    family.SetComms(&comms);
    return family;
  }

  // The formats of numbers on the scale as it keeps them: the format part
  // of each record under its number.
  void PutOnScale(int index, char order, const std::vector<int>& numbers)
  {
    CFMT_P4000 maker;
    for (const int number : numbers) {
      const std::vector<BYTE> record = maker.LBLFileToBlob(*SampleLabel(static_cast<BYTE>(number)), order);
      scale.SetRecord(kFormatTable, Key(number),
                      QByteArray(reinterpret_cast<const char*>(record.data()) + 22, static_cast<qsizetype>(896)));
    }
    (void)index;
  }

  static std::vector<int> Range(int first, int last)
  {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
      numbers.push_back(n);
    return numbers;
  }

  // The commands the scale got (first blocks only), with their numbers.
  std::vector<Request> Requests() const
  {
    std::vector<Request> requests;
    for (const QByteArray& raw : scale.ReceivedPackets()) {
      if (raw.size() < fakescale::kMinPacket + 1)
        continue;
      const auto header = HostHeader::Decode(raw.constData() + fakescale::kLeadBytes);
      if (!header || header->blockNumber != 1)
        continue;
      requests.push_back({*header, static_cast<BYTE>(raw.at(fakescale::kMinPacket))});
    }
    return requests;
  }

  // Saves the samples of numbers as a file of index in the byte order.
  std::string SaveSamples(int index, char order, const std::vector<int>& numbers, const char* name)
  {
    CFMT_00001& family = Formats(index, 0, order);
    for (const int number : numbers)
      Put(family, SampleLabel(static_cast<BYTE>(number)));
    const std::string path = Path(name);
    EXPECT_EQ(SaveTo(path), 1);
    return path;
  }

  FakeScale scale;
  CHComms comms;
  CommsErrorMap m_failures;
};

TEST_F(LabelHost, DatabaseReceiveKeepsEveryFormatAsARow)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    scale.ClearReceivedPackets();
    PutOnScale(gen::kP5200, order, Range(0, 103));
    const std::string path = Path("received.mdb");
    ASSERT_EQ(Connected<CFMT_P4000>(gen::kP5200, order).OnHostReceiveAll(&comms, path.c_str()), 0);

    const std::vector<Request> requests = Requests();
    ASSERT_EQ(requests.size(), 104u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].number, static_cast<int>(i));
      EXPECT_EQ(requests[i].header.action, 'Q');
      EXPECT_EQ(requests[i].header.cvn, 5200);
      EXPECT_EQ(requests[i].header.destinationId, 254);
    }
    const FormatFile file = ReadFormatFile(path);
    ASSERT_EQ(file.rows.size(), 104u);
    EXPECT_EQ(file.rows[7].endian, std::string(1, order));
    EXPECT_EQ(file.rows[7].data.size(), 918u);
    EXPECT_EQ(file.rows[7].data[21], 7);

    const FormatBucket read = LoadAny(path, gen::kP5200);
    ASSERT_EQ(read.size(), 104u);
    CLabel expected = *SampleLabel(42);
    expected.m_Fields.resize(50, labelfmt::FieldFrom(labelfmt::ZeroEntry(), false));
    EXPECT_TRUE(SameLabel(*read.at(42), expected));
  }
  EXPECT_TRUE(m_failures.empty());
}

TEST_F(LabelHost, DatabaseReceiveStopsAtAFormatTheScaleCannotGive)
{
  UseByteOrder('N');
  PutOnScale(gen::kP4000, 'N', Range(0, 9));
  const std::string path = Path("received.mdb");
  // Format 10 comes back without its record.
  EXPECT_EQ(Connected<CFMT_P4000>(gen::kP4000, 'N').OnHostReceiveAll(&comms, path.c_str()), -1149);
  EXPECT_EQ(Requests().size(), 11u);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(m_failures.count(kFormatTable), 1u);
}

TEST_F(LabelHost, DatabaseSendPutsEveryRowOnTheScale)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    scale.ClearReceivedPackets();
    const std::string path = SaveSamples(gen::kP5000, order, {1, 2, 30}, "send.mdb");
    ASSERT_EQ(Connected<CFMT_P4000>(gen::kP5000, order).OnHostSendAll(&comms, path.c_str()), 0);
    const std::vector<Request> requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].number, 30);
    EXPECT_EQ(requests[2].header.action, 'U');
    EXPECT_EQ(requests[2].header.cvn, 4000);
    EXPECT_EQ(requests[2].header.destinationId, 255);
    const FormatFile file = ReadFormatFile(path);
    EXPECT_EQ(scale.Record(kFormatTable, Key(30)),
              QByteArray(reinterpret_cast<const char*>(file.rows[2].data.data()) + 22, 896));
  }
}

TEST_F(LabelHost, DatabaseSendReportsTheFirstFailureAfterSendingEveryRow)
{
  UseByteOrder('N');
  const std::string path = SaveSamples(gen::kP5200, 'N', {1, 2, 3}, "send.mdb");
  // The first row names a table the scale refuses.
  std::vector<FormatRow> rows = ReadFormatFile(path).rows;
  rows[0].command = 30;
  WriteFormatFile(path, gen::kP5200, rows);
  scale.SetPrefixLength(30, 1);
  scale.SetReplyStatus(30, -1200);
  EXPECT_EQ(Connected<CFMT_P4000>(gen::kP5200, 'N').OnHostSendAll(&comms, path.c_str()), -1200);
  EXPECT_EQ(Requests().size(), 3u);
  EXPECT_EQ(scale.RecordKeys(kFormatTable), (QList<QByteArray>{Key(2), Key(3)}));
  EXPECT_EQ(m_failures.count(30), 1u);
}

TEST_F(LabelHost, DatabaseSendRefusesWhatItCannotSend)
{
  UseByteOrder('N');
  // Rows in another byte order than the scale's: nothing goes.
  const std::string other = SaveSamples(gen::kP5200, 'H', {1, 2}, "other.mdb");
  EXPECT_EQ(Connected<CFMT_P4000>(gen::kP5200, 'N').OnHostSendAll(&comms, other.c_str()),
            CCancelException::kHostMsgBadData);
  // A row too short for a command.
  const std::string path = SaveSamples(gen::kP5200, 'N', {1, 2}, "short.mdb");
  std::vector<FormatRow> rows = ReadFormatFile(path).rows;
  rows[1].data.resize(21);
  WriteFormatFile(path, gen::kP5200, rows);
  EXPECT_EQ(Connected<CFMT_P4000>(gen::kP5200, 'N').OnHostSendAll(&comms, path.c_str()),
            CCancelException::kHostMsgBadData);
  // A table without rows.
  WriteFormatFile(path, gen::kP5200, {});
  EXPECT_EQ(Connected<CFMT_P4000>(gen::kP5200, 'N').OnHostSendAll(&comms, path.c_str()), -1120);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(LabelHost, XmlReceiveAsksEveryNumberUpToTheLimit)
{
  struct Case {
    const char* what;
    int action;
    std::vector<int> onScale;
    std::size_t asked;
    int result;
    std::size_t formats; // in the file written; 0: no file
  };
  std::vector<int> allBut50 = Range(0, 103);
  allBut50.erase(allBut50.begin() + 50);
  const Case cases[] = {
    {"every format, the limit included", 0, Range(0, 103), 104, 0, 104},
    {"a format missing on the way does not end it", 0, allBut50, 104, 0, 103},
    {"the last one missing fails the receive", 0, Range(0, 102), 104, -1149, 0},
    {"an LK scale's limit", 6, Range(0, 103), 16, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char order : {'N', 'H'}) {
      SCOPED_TRACE(order);
      UseByteOrder(order);
      scale.ClearReceivedPackets();
      scale.SetTable(kFormatTable, QByteArray());
      PutOnScale(gen::kP7000, order, c.onScale);
      const std::string path = Path("received.xml");
      QFile::remove(QString::fromStdString(path));
      CFMT_P7000& family = Connected<CFMT_P7000>(gen::kP7000, order, c.action);
      EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), c.result);
      const std::vector<Request> requests = Requests();
      ASSERT_EQ(requests.size(), c.asked);
      EXPECT_EQ(requests.back().number, static_cast<int>(c.asked) - 1);
      EXPECT_EQ(requests.back().header.cvn, 5200);
      if (c.formats == 0) {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
        continue;
      }
      const FormatBucket read = LoadAny(path, gen::kP7000);
      EXPECT_EQ(read.size(), c.formats);
      ASSERT_EQ(read.count(3), 1u);
      EXPECT_TRUE(SameLabel(*read.at(3), *SampleLabel(3), false));
    }
  }
}

TEST_F(LabelHost, XmlReceiveEndsWhenTheLinkIsLost)
{
  UseByteOrder('N');
  PutOnScale(gen::kP7000, 'N', Range(0, 103));
  scale.InjectFault(fakescale::Fault::CloseConnection, 1);
  const std::string path = Path("received.xml");
  EXPECT_EQ(Connected<CFMT_P7100>(gen::kP7100, 'N').OnHostReceiveAll(&comms, path.c_str()), CHComms::kConnectionLost);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(LabelHost, XmlSendGoesUpToTheLimitItself)
{
  UseByteOrder('N');
  const std::string path = SaveSamples(gen::kP7000, 'N', Range(0, 103), "send.xml");
  ASSERT_EQ(CHostbase::VersionIsNewXmlFormat(path.c_str()), 1);
  ASSERT_EQ(Connected<CFMT_P7000>(gen::kP7000, 'N').OnHostSendAll(&comms, path.c_str()), 0);
  // Formats 0 to 103: the one numbered as the limit itself goes too, as the
  // file and a receive keep it.
  const std::vector<Request> requests = Requests();
  ASSERT_EQ(requests.size(), 104u);
  EXPECT_EQ(requests.back().number, 103);
  EXPECT_EQ(requests.back().header.action, 'U');
  EXPECT_EQ(requests.back().header.destinationId, 255);
  EXPECT_EQ(requests.back().header.cvn, 5200);
  EXPECT_EQ(scale.RecordKeys(kFormatTable).size(), 104);
  // What the file kept of the sample: no header byte or values in XML.
  CLabel kept = *SampleLabel(17);
  kept.m_nHeaderByte = 0;
  kept.m_dwHeaderValue1 = 0;
  kept.m_dwHeaderValue2 = 0;
  CFMT_P4000 maker;
  const std::vector<BYTE> record = maker.LBLFileToBlob(kept, 'N');
  EXPECT_EQ(scale.Record(kFormatTable, Key(17)), QByteArray(reinterpret_cast<const char*>(record.data()) + 22, 896));
}

TEST_F(LabelHost, XmlSendStopsAtTheFirstFailure)
{
  UseByteOrder('N');
  const std::string path = SaveSamples(gen::kP7100, 'N', {1, 2, 3}, "send.xml");
  scale.SetReplyStatus(kFormatTable, -1200);
  EXPECT_EQ(Connected<CFMT_P7100>(gen::kP7100, 'N').OnHostSendAll(&comms, path.c_str()), -1200);
  EXPECT_EQ(Requests().size(), 1u);
  EXPECT_EQ(m_failures.count(kFormatTable), 1u);
}

TEST_F(LabelHost, XmlGenerationSendsADatabaseFileOfTheGenerationBefore)
{
  UseByteOrder('N');
  const std::string path = SaveSamples(gen::kP6400, 'N', {4, 5}, "send.mdb");
  ASSERT_EQ(Connected<CFMT_P7000>(gen::kP7000, 'N').OnHostSendAll(&comms, path.c_str()), 0);
  EXPECT_EQ(scale.RecordKeys(kFormatTable).size(), 2);
  WriteAll(Path("junk.dat"), "not a data file");
  EXPECT_EQ(Connected<CFMT_P7000>(gen::kP7000, 'N').OnHostSendAll(&comms, Path("junk.dat").c_str()),
            kHostUnsupported);
}

TEST_F(LabelHost, TheFrontDoorMovesFormatsBothWays)
{
  UseByteOrder('N');
  PutOnScale(gen::kP7000, 'N', Range(0, 103));
  const std::string path = Path("front.xml");
  CFileConvert receiver(&comms, path, gen::kP7000, 0);
  receiver.SuppressDialogs(1);
  ASSERT_EQ(receiver.OnHostLabelsReceiveAll(), 0);
  EXPECT_EQ(LoadAny(path, gen::kP7000).size(), 104u);

  scale.SetTable(kFormatTable, QByteArray());
  scale.ClearReceivedPackets();
  CFileConvert sender(&comms, path, gen::kP7000, 0);
  sender.SuppressDialogs(1);
  EXPECT_EQ(sender.OnHostLabelsSendAll(), 0);
  EXPECT_EQ(scale.RecordKeys(kFormatTable).size(), 104);
}

} // namespace
