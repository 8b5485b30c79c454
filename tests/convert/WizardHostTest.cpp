// Wizard data between files and the simulated scale on 127.0.0.1: receive
// and send in the database and XML generations, in both byte orders; the
// reboot after a good send and none after a failed one; short replies, an
// empty table and a row in the wrong byte order.
#include "convert/layout/BinaryCodec.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/convert/WizardTestSupport.h"
#include "tests/convert/HostLinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/HostHeader.h"

#include <QByteArray>

#include <cstring>

namespace {

using namespace tztest;
using fakescale::FakeScale;
using fakescale::HostHeader;

// Generous: no case here waits for a silent scale, and a loaded machine may
// answer slowly.
constexpr DWORD kReplyWait = 5000;
// The same number serves as the host command, as the command stored in a database row and as the
// key in the failure map.
constexpr int kWizardTable = 17;

// from skips leading bytes and must not exceed the size, since the length is found by subtraction.
QByteArray ToBytes(const std::vector<BYTE>& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data() + from), static_cast<qsizetype>(bytes.size() - from));
}

// The record's data part (after the command header's place) as the scale keeps it.
QByteArray ScaleRecord(char order, int generation = wizard::kGenP6000)
{
  // Cutting the 21 header bytes leaves 132 - 21 = 111 bytes for P6000 and 116 - 21 = 95 for P4100.
  return ToBytes(reclayout::PackRecord(wizard::WizardLayout(), SampleWizardValues(), generation, order), 21);
}

class WizardHostTest : public WizardFixture {
protected:
  void SetUp() override
  {
    // The base fixture is set up first. A failed assertion in SetUp makes GoogleTest skip the test
    // body, so no test runs without a connection.
    WizardFixture::SetUp();
    ASSERT_TRUE(scale.StartHostProtocol(0));
    ASSERT_TRUE(ConnectToScale(comms, scale, kReplyWait));
  }

  // Scale and connection have to be switched together, because each keeps its own idea of the byte
  // order.
  void UseByteOrder(char order)
  {
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
  }

  // A family of index, connected to the scale and recording failures in m_failures.
  template <class Family = CWIZ_P4000>
  Family& Connected(int index, char order)
  {
    Family& wizard = Wizard<Family>(index, 0, order);
    // Nothing here empties m_failures, so entries add up over the cases of one test.
    wizard.SetCommsErrorMap(&m_failures);
    return wizard;
  }

  // Saves the sample values as a file of index in the byte order.
  std::string SaveSample(int index, char order, const char* name)
  {
    // Setting up this family makes its converter the current one, which the save below then uses.
    // Callers therefore fetch the family that talks to the scale only afterwards.
    Wizard(index, 0, order).Values() = SampleWizardValues();
    const std::string path = Path(name);
    EXPECT_EQ(m_converter->OpenFileToSaveTo(path.c_str(), 'A', nullptr, 0), 1);
    return path;
  }

  // The wizard update and the reboot after it, as the scale got them.
  void ExpectUpdateThenReboot(char order, WORD cvn, const QByteArray& record)
  {
    const QList<QByteArray> packets = scale.ReceivedPackets();
    // Exactly two packets are expected since the last clearing, so a test that loops has to clear
    // both the packets and the reboot count before each send.
    ASSERT_EQ(packets.size(), 2);
    const HostPacket update = DecodeHostPacket(packets[0]);
    EXPECT_EQ(update.header.command, kWizardTable);
    EXPECT_EQ(update.header.action, 'U');
    EXPECT_EQ(update.header.cvn, cvn);
    EXPECT_EQ(update.header.destinationId, 253);
    EXPECT_EQ(update.header.byteOrder, order);
    EXPECT_EQ(update.body, record);
    const HostPacket reboot = DecodeHostPacket(packets[1]);
    EXPECT_EQ(reboot.header.command, fakescale::kRebootCommand);
    EXPECT_EQ(reboot.header.action, 'U');
    // The reboot goes out with version 4000 even when the record before it had 6000.
    EXPECT_EQ(reboot.header.cvn, 4000);
    EXPECT_EQ(reboot.header.destinationId, 253);
    EXPECT_EQ(reboot.body, QByteArray("\x01", 1));
    EXPECT_EQ(scale.RebootRequests(), 1);
    EXPECT_EQ(scale.Table(kWizardTable), record);
  }

  // Declared before comms, so that it is destroyed after it and the connection goes away before
  // the scale it leads to.
  FakeScale scale;
  CHComms comms;
  CommsErrorMap m_failures;
};

} // namespace

TEST_F(WizardHostTest, DatabaseReceiveKeepsTheScaleRecordAsOneRow)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    // Without this the second round would still count the first round's request.
    scale.ClearReceivedPackets();
    scale.SetTable(kWizardTable, ScaleRecord(order));
    const std::string path = Path("received.mdb");
    ASSERT_EQ(Connected(kIndexP6000, order).OnHostReceiveAll(&comms, path.c_str()), 0);

    const QList<QByteArray> packets = scale.ReceivedPackets();
    ASSERT_EQ(packets.size(), 1);
    const HostPacket request = DecodeHostPacket(packets[0]);
    EXPECT_EQ(request.header.action, 'Q');
    EXPECT_EQ(request.header.command, kWizardTable);
    EXPECT_EQ(request.header.cvn, 6000);
    EXPECT_EQ(request.header.destinationId, 253);

    const WizardRow row = ReadWizardRow(path);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.command, kWizardTable);
    EXPECT_EQ(row.cvn, 6000);
    EXPECT_EQ(row.endian, std::string(1, order));
    EXPECT_EQ(row.srcId, 253); // the reply came from the id addressed
    EXPECT_EQ(row.dataSize, 132);
    // The first 21 bytes are the header's place and are left out. What follows must be the scale's
    // bytes in the scale's own order, not swapped.
    EXPECT_EQ(ToBytes(row.data, 21), ScaleRecord(order));

    CWIZ_00003& loader = Wizard(kIndexP6000);
    // The downgrade of 1 tells the loader that the file is of its own generation, not of the one
    // before.
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, 1), 0);
    EXPECT_TRUE(SameWizardValues(loader.Values(), SampleWizardValues()));
  }
}

TEST_F(WizardHostTest, DatabaseReceiveOfAShortRecordWritesNoFile)
{
  UseByteOrder('N');
  scale.SetTable(kWizardTable, ScaleRecord('N').left(95)); // a P4100 record where P6000's is due
  const std::string path = Path("received.mdb");
  // The reply has 95 bytes where 111 are due; the 16 bytes of sequence numbers are missing. It has
  // to be refused before a file is created, as the empty folder below shows.
  EXPECT_EQ(Connected(kIndexP6000, 'N').OnHostReceiveAll(&comms, path.c_str()), -1149);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(m_failures.count(kWizardTable), 1u);
}

TEST_F(WizardHostTest, DatabaseSendPutsTheRowOnTheScaleThenReboots)
{
  struct Case {
    int index;
    char order;
    WORD cvn;
    int generation;
  };
  // P6000 in both orders covers the 132-byte record, and P4100 the 116-byte one with version 4000.
  for (const Case c : {Case{kIndexP6000, 'N', 6000, wizard::kGenP6000}, Case{kIndexP6000, 'H', 6000, wizard::kGenP6000},
                       Case{kIndexP4100, 'N', 4000, wizard::kGenP4100}}) {
    SCOPED_TRACE(testing::Message() << c.index << c.order);
    UseByteOrder(c.order);
    scale.ClearReceivedPackets();
    scale.ClearRebootRequests();
    const std::string path = SaveSample(c.index, c.order, "send.mdb");
    EXPECT_EQ(Connected(c.index, c.order).OnHostSendAll(&comms, path.c_str()), 0);
    ExpectUpdateThenReboot(c.order, c.cvn, ScaleRecord(c.order, c.generation));
  }
  EXPECT_TRUE(m_failures.empty());
}

TEST_F(WizardHostTest, FailedDatabaseSendDoesNotReboot)
{
  UseByteOrder('N');
  const std::string path = SaveSample(kIndexP6000, 'N', "send.mdb");
  // The scale answers the update with this status, and the send has to hand it on unchanged.
  scale.SetReplyStatus(kWizardTable, -1200);
  EXPECT_EQ(Connected(kIndexP6000, 'N').OnHostSendAll(&comms, path.c_str()), -1200);
  // One request in all: the refused update is not repeated and no reboot follows it.
  EXPECT_EQ(scale.RequestCount(), 1);
  EXPECT_EQ(scale.RebootRequests(), 0);
  ASSERT_EQ(m_failures.count(kWizardTable), 1u);
  EXPECT_EQ(m_failures[kWizardTable].result, -1200);
}

TEST_F(WizardHostTest, ARefusedRebootDoesNotFailTheSend)
{
  UseByteOrder('N');
  scale.SetReplyStatus(fakescale::kRebootCommand, -1200);
  const std::string path = SaveSample(kIndexP6000, 'N', "send.mdb");
  EXPECT_EQ(Connected(kIndexP6000, 'N').OnHostSendAll(&comms, path.c_str()), 0);
  EXPECT_EQ(scale.Table(kWizardTable), ScaleRecord('N'));
  // The update and the refused reboot. By then the record is already stored, so the send still
  // counts as good.
  EXPECT_EQ(scale.RequestCount(), 2);
  EXPECT_EQ(m_failures.count(fakescale::kRebootCommand), 1u) << "recorded, not reported";
}

TEST_F(WizardHostTest, EmptyTableSendsNothing)
{
  UseByteOrder('N');
  const std::string path = Path("empty.mdb");
  WriteWizardRows(path, {});
  // An empty table has a result of its own, neither 0 nor a failure of the scale, and without a
  // record sent there is nothing to reboot for.
  EXPECT_EQ(Connected(kIndexP6000, 'N').OnHostSendAll(&comms, path.c_str()), CHComms::kNoData);
  EXPECT_EQ(scale.RequestCount(), 0);
  EXPECT_EQ(scale.RebootRequests(), 0);
}

TEST_F(WizardHostTest, RowInAnotherByteOrderStopsTheSend)
{
  UseByteOrder('N');
  // A row with no byte-order mark is refused just like one marked with the other order.
  for (const char* endian : {"H", ""}) {
    SCOPED_TRACE(endian);
    const std::string path = Path("other.mdb");
    WriteWizardRows(path, {{endian, reclayout::PackRecord(wizard::WizardLayout(), SampleWizardValues(),
                                                          wizard::kGenP6000, 'H')}});
    // Through the send frame: the cancel's host message for bad data.
    EXPECT_EQ(Connected(kIndexP6000, 'N').OnHostSendAll(&comms, path.c_str()), CCancelException::kHostMsgBadData);
    // The family's own send raises the cancel.
    auto& wizard = Connected(kIndexP6000, 'N');
    CFileSystem& fs = m_converter->FileSystem();
    // Calling the family's send directly skips the frame that otherwise opens the file, so the
    // test has to open and close it itself.
    fs.OpenDB(path.c_str(), FALSE, TRUE, "");
    try {
      wizard.SendAllData(&comms, fs);
      ADD_FAILURE() << "no cancel";
    } catch (const CCancelException& e) {
      EXPECT_EQ(e.m_cause, CCancelException::badData);
    }
    // Reached with or without the exception, as the handler does not throw again. The next round
    // writes to the same path.
    fs.Close();
  }
  // No request in either round or by either route: the order is checked before anything goes to
  // the scale.
  EXPECT_EQ(scale.RequestCount(), 0);
}

TEST_F(WizardHostTest, XmlReceiveWritesTheSectionOfTheScaleRecord)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    scale.SetTable(kWizardTable, ScaleRecord(order));
    const std::string path = Path("received.xml");
    auto& wizard = Connected<CWIZ_P7000>(kIndexP7100, order);
    ASSERT_EQ(wizard.OnHostReceiveAll(&comms, path.c_str()), 0);
    // The receive fills the family's own values as well as the file. Loading the file into a fresh
    // family below checks the file separately.
    EXPECT_TRUE(SameWizardValues(wizard.Values(), SampleWizardValues()));

    CWIZ_00003& loader = Wizard(kIndexP7100);
    ASSERT_EQ(m_converter->OpenFileToLoadFrom(path.c_str(), 'A', nullptr, 1), 0);
    EXPECT_TRUE(SameWizardValues(loader.Values(), SampleWizardValues()));
  }
}

TEST_F(WizardHostTest, XmlReceiveOfAShortReplyLeavesTheValues)
{
  UseByteOrder('N');
  // 110 bytes, just one short of the 111 due.
  scale.SetTable(kWizardTable, ScaleRecord('N').left(110));
  auto& wizard = Connected<CWIZ_P7000>(kIndexP7100, 'N');
  wizard.Values() = SampleWizardValues();
  // The scale's record has 456 here. The 99 would be overwritten if the fields that did arrive
  // were copied before the length was checked.
  wizard.m_nMotorSteps[1] = 99;
  const std::string path = Path("received.xml");
  EXPECT_EQ(wizard.OnHostReceiveAll(&comms, path.c_str()), -1149);
  WIZARD_VALUES expected = SampleWizardValues();
  expected.m_nMotorSteps[1] = 99;
  EXPECT_TRUE(SameWizardValues(wizard.Values(), expected));
  EXPECT_TRUE(Entries().empty()) << "a failed receive leaves no file";
}

TEST_F(WizardHostTest, XmlSendPutsTheRecordOnTheScaleThenReboots)
{
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    UseByteOrder(order);
    scale.ClearReceivedPackets();
    scale.ClearRebootRequests();
    const std::string path = SaveSample(kIndexP7100, order, "send.xml");
    EXPECT_EQ(Connected<CWIZ_P7000>(kIndexP7100, order).OnHostSendAll(&comms, path.c_str()), 0);
    // The same sample values have to reach the scale in its own byte order, so sending from XML
    // packs the record anew for each order.
    ExpectUpdateThenReboot(order, 6000, ScaleRecord(order));
  }
}

TEST_F(WizardHostTest, FailedXmlSendDoesNotReboot)
{
  UseByteOrder('N');
  const std::string path = SaveSample(kIndexP7100, 'N', "send.xml");
  scale.SetReplyStatus(kWizardTable, -1200);
  EXPECT_EQ(Connected<CWIZ_P7000>(kIndexP7100, 'N').OnHostSendAll(&comms, path.c_str()), -1200);
  // Only the update was sent. As with database files, the reboot depends on the scale having
  // accepted the record.
  EXPECT_EQ(scale.RequestCount(), 1);
  EXPECT_EQ(scale.RebootRequests(), 0);
}

TEST_F(WizardHostTest, XmlGenerationSendsADatabaseFileOfTheGenerationBefore)
{
  UseByteOrder('N');
  const std::string path = SaveSample(kIndexP6400, 'N', "p6400.mdb");
  // P6400 is the generation just before P7000, so this XML class accepts its database file and
  // sends the row with version 6000, followed by the usual reboot.
  EXPECT_EQ(Connected<CWIZ_P7000>(kIndexP7000, 'N').OnHostSendAll(&comms, path.c_str()), 0);
  ExpectUpdateThenReboot('N', 6000, ScaleRecord('N'));

  const std::string junk = Path("junk.xml");
  WriteAll(junk, "neither database nor XML");
  // A file that is neither kind gets a result of its own instead of being treated as damaged XML.
  EXPECT_EQ(Connected<CWIZ_P7000>(kIndexP7000, 'N').OnHostSendAll(&comms, junk.c_str()), kHostUnsupported);
}
