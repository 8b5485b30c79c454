// Logos between files and the simulated scale on 127.0.0.1 (table 37, the
// scale filing each logo under its reference): every reference asked for
// into a database or XML file, files sent, all logos cleared, and what a
// scale without logos, a short reply, a damaged row or a refusing scale give.
#include "convert/logo/LogoLayouts.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/convert/logo/LogoTestSupport.h"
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
constexpr int kTable = 37;
constexpr int kHNAction = 3;

// The record a scale keeps of a logo: the host record after the header.
QByteArray ScaleRecord(const CLogoBmp& logo)
{
  const std::vector<BYTE> record = CLGO_P4000::RecordOf(logo.Head(), logo.Contents());
  return QByteArray(reinterpret_cast<const char*>(record.data()) + 21, static_cast<qsizetype>(record.size() - 21));
}

class LogoHostTest : public LogoFixture {
protected:
  void SetUp() override
  {
    LogoFixture::SetUp();
    ASSERT_TRUE(scale.StartHostProtocol(0));
    scale.SetByteOrder('N');
    scale.SetPrefixLength(kTable, 1);
    scale.SetEmptyStatus(kTable, static_cast<qint16>(CHComms::kNoData));
    comms.SetTargetEndian('N');
    ASSERT_TRUE(ConnectToScale(comms, scale, kReplyWait));
  }

  template <class Family = CLGO_P4000>
  Family& Connected(int index, int action = 0)
  {
    Family& family = Logos<Family>(index, action);
    family.SetCommsErrorMap(&failures);
    return family;
  }

  void PutOnScale(const std::vector<CLogoBmp>& logos)
  {
    for (const CLogoBmp& logo : logos) {
      const QByteArray record = ScaleRecord(logo);
      scale.SetRecord(kTable, record.left(1), record.mid(1));
    }
  }

  std::vector<HostPacket> Packets() const
  {
    std::vector<HostPacket> packets;
    for (const QByteArray& raw : scale.ReceivedPackets())
      packets.push_back(DecodeHostPacket(raw));
    return packets;
  }

  FakeScale scale;
  CHComms comms;
  CommsErrorMap failures;
};

// Logos at references 0, 1, 5 and 40 of a scale; the rest are not there.
std::vector<CLogoBmp> ScaleLogos()
{
  return {MakeLogo(0, 1, "Header", MakeBitmap(64, 8, 1, 1)), MakeLogo(1, 2, "Footer", MakeBitmap(100, 5, 1, 2)),
          MakeLogo(5, 4, "Panel", MakeBitmap(200, 3, 1, 3)), MakeLogo(40, 16, "Mark", MakeBitmap(32, 2, 1, 4))};
}

} // namespace

TEST_F(LogoHostTest, EveryReferenceIntoADatabaseFile)
{
  PutOnScale(ScaleLogos());
  CLGO_P4000& family = Connected(gen::kP5000);
  const std::string path = Path("received.db");
  EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);

  const std::vector<HostPacket> packets = Packets();
  ASSERT_EQ(packets.size(), 103u);
  for (std::size_t r = 0; r < packets.size(); ++r) {
    EXPECT_EQ(packets[r].header.action, 'Q');
    EXPECT_EQ(packets[r].header.command, kTable);
    EXPECT_EQ(packets[r].header.cvn, 5000);
    EXPECT_EQ(packets[r].header.destinationId, 254);
    ASSERT_EQ(packets[r].body.size(), 33);
    EXPECT_EQ(static_cast<std::size_t>(static_cast<BYTE>(packets[r].body[0])), r);
  }
  const LogoFile file = ReadLogoFile(path);
  ASSERT_EQ(file.rows.size(), ScaleLogos().size());
  EXPECT_EQ(file.type, 'L');
  for (std::size_t i = 0; i < file.rows.size(); ++i) {
    const LogoRow& row = file.rows[i];
    EXPECT_EQ(row.command, kTable);
    EXPECT_EQ(row.cvn, 5000);
    EXPECT_EQ(row.srcId, 254);
    EXPECT_EQ(row.dataSize, static_cast<LONG>(row.data.size()));
    const std::vector<BYTE> record = CLGO_P4000::RecordOf(ScaleLogos()[i].Head(), ScaleLogos()[i].Contents());
    EXPECT_TRUE(std::equal(record.begin() + 21, record.end(), row.data.begin() + 21, row.data.end()));
  }
  // The file loads as the scale's logos.
  CLGO_00001& loaded = Logos(gen::kP5000);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, 1), 0);
  EXPECT_EQ(Held(loaded), Seen(ScaleLogos()));
}

TEST_F(LogoHostTest, ReceivesThatGiveNoFile)
{
  // A scale without logos: its "no data" for every reference, and no file.
  CLGO_P4000& empty = Connected(gen::kP4000);
  EXPECT_EQ(empty.OnHostReceiveAll(&comms, Path("empty.db").c_str()), CHComms::kNoData);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("empty.db"))));

  // An HN-series scale keeps no logos: nothing is asked.
  scale.ClearReceivedPackets();
  CLGO_P4000& hn = Connected(gen::kP4000, kHNAction);
  ASSERT_EQ(m_converter->Limits().maxLogos, 0);
  EXPECT_EQ(hn.OnHostReceiveAll(&comms, Path("hn.db").c_str()), logo::kNothingSent);
  EXPECT_EQ(scale.RequestCount(), 0);

  // A reply too short to hold a record head is no logo.
  PutOnScale(ScaleLogos());
  scale.SetRecord(kTable, QByteArray(1, '\x32'), QByteArray(10, 'x'));
  CLGO_P4000& shortReply = Connected(gen::kP4000);
  EXPECT_EQ(shortReply.OnHostReceiveAll(&comms, Path("short.db").c_str()), 0);
  EXPECT_EQ(ReadLogoFile(Path("short.db")).rows.size(), ScaleLogos().size());
  EXPECT_EQ(failures.at(kTable).result, kHostShortReply);
}

TEST_F(LogoHostTest, ADatabaseFileSentRowByRow)
{
  ASSERT_EQ(WithMap(gen::kP4100, ScaleLogos()).OpenFileToSaveTo(Path("send.db").c_str(), nullptr, 0), 1);
  CLGO_P4000& family = Connected(gen::kP4100);
  EXPECT_EQ(family.OnHostSendAll(&comms, Path("send.db").c_str()), 0);
  for (const CLogoBmp& logo : ScaleLogos()) {
    const QByteArray record = ScaleRecord(logo);
    EXPECT_EQ(scale.Record(kTable, record.left(1)), record.mid(1)) << int(logo.Reference);
  }
  for (const HostPacket& p : Packets()) {
    EXPECT_EQ(p.header.action, 'U');
    EXPECT_EQ(p.header.destinationId, 255);
    EXPECT_EQ(p.header.cvn, 3400);
  }

  // An empty table sends nothing.
  WriteLogoFile(Path("none.db"), gen::kP4100, {});
  EXPECT_EQ(Connected(gen::kP4100).OnHostSendAll(&comms, Path("none.db").c_str()), logo::kNothingSent);

  // A row that is no logo record stops the send before anything goes.
  scale.ClearReceivedPackets();
  LogoRow good{37, 3400, "N", 0, 0, 0, 0, CLGO_P4000::RecordOf(ScaleLogos()[0].Head(), ScaleLogos()[0].Contents())};
  good.dataSize = static_cast<LONG>(good.data.size());
  LogoRow cut = good;
  cut.data.resize(40);
  cut.dataSize = 40;
  WriteLogoFile(Path("damaged.db"), gen::kP4100, {good, cut});
  EXPECT_EQ(Connected(gen::kP4100).OnHostSendAll(&comms, Path("damaged.db").c_str()),
            CCancelException::kHostMsgBadData);
  EXPECT_EQ(scale.RequestCount(), 0);
}

TEST_F(LogoHostTest, DeletingAllLogos)
{
  PutOnScale(ScaleLogos());
  // Every reference cleared: the delete-all's own result.
  EXPECT_EQ(Connected(gen::kP5200).OnHostDeleteAll(&comms, 0), kHostDataDeleted);
  ASSERT_EQ(scale.RequestCount(), 103);
  const std::vector<HostPacket> packets = Packets();
  EXPECT_EQ(packets.back().header.action, 'C');
  EXPECT_EQ(static_cast<BYTE>(packets.back().body[0]), 102);
  EXPECT_TRUE(scale.RecordKeys(kTable).isEmpty());

  // No logos on the scale type: nothing sent.
  scale.ClearReceivedPackets();
  EXPECT_EQ(Connected(gen::kP5200, kHNAction).OnHostDeleteAll(&comms, 0), logo::kNothingSent);
  EXPECT_EQ(scale.RequestCount(), 0);

  // The first refusal ends the clearing.
  scale.SetReplyStatus(kTable, -1200);
  EXPECT_EQ(Connected(gen::kP5200).OnHostDeleteAll(&comms, 0), -1200);
  EXPECT_EQ(scale.RequestCount(), 1);
}

TEST_F(LogoHostTest, TheXmlGenerationsReceiveIntoAnXmlFile)
{
  PutOnScale(ScaleLogos());
  CLGO_P7000& family = Connected<CLGO_P7000>(gen::kP7200);
  const std::string path = Path("received.xml");
  EXPECT_EQ(family.OnHostReceiveAll(&comms, path.c_str()), 0);
  // maxLogos + both limits references, each asked with usage 0.
  ASSERT_EQ(scale.RequestCount(), family.GetTotalLogoCount());
  for (const HostPacket& p : Packets()) {
    EXPECT_EQ(p.header.cvn, 7200);
    EXPECT_EQ(p.body.at(1), 0);
  }
  CLGO_00001& loaded = Logos(gen::kP7200);
  ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'L', nullptr, 1), 0);
  EXPECT_EQ(Held(loaded), Seen(ScaleLogos()));

  // No logos at all: no file.
  scale.SetReplyStatus(kTable, static_cast<qint16>(CHComms::kNoData));
  EXPECT_EQ(Connected<CLGO_P7000>(gen::kP7200).OnHostReceiveAll(&comms, Path("none.xml").c_str()), CHComms::kNoData);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.xml"))));
}

TEST_F(LogoHostTest, TheXmlGenerationsSendAnXmlFile)
{
  std::vector<CLogoBmp> logos = ScaleLogos();
  logos.push_back(MakeLogo(200, 0, "Beyond the references", MakeBitmap(8, 8)));
  ASSERT_EQ(WithMap(gen::kP7100, logos).OpenFileToSaveTo(Path("send.xml").c_str(), nullptr, 0), 1);
  EXPECT_EQ(Connected<CLGO_P7000>(gen::kP7100).OnHostSendAll(&comms, Path("send.xml").c_str()), 0);
  EXPECT_EQ(scale.RecordKeys(kTable).size(), ScaleLogos().size());
  for (const CLogoBmp& logo : ScaleLogos()) {
    const QByteArray record = ScaleRecord(logo);
    EXPECT_EQ(scale.Record(kTable, record.left(1)), record.mid(1)) << int(logo.Reference);
  }

  // The scale's "stop" ends the send.
  scale.ClearReceivedPackets();
  scale.SetReplyStatus(kTable, static_cast<qint16>(logo::kStopSending));
  EXPECT_EQ(Connected<CLGO_P7000>(gen::kP7100).OnHostSendAll(&comms, Path("send.xml").c_str()), logo::kStopSending);
  EXPECT_EQ(scale.RequestCount(), 1);

  // A database file of the generation before goes through the database send.
  scale.SetReplyStatus(kTable, 0);
  ASSERT_EQ(WithMap(gen::kP6400, ScaleLogos()).OpenFileToSaveTo(Path("send.db").c_str(), nullptr, 0), 1);
  scale.ClearReceivedPackets();
  EXPECT_EQ(Connected<CLGO_P7000>(gen::kP7000).OnHostSendAll(&comms, Path("send.db").c_str()), 0);
  EXPECT_EQ(scale.RequestCount(), static_cast<int>(ScaleLogos().size()));
}
