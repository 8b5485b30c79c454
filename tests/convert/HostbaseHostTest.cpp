// The family base's host link against the simulated scale: one command with
// its destination, short-reply check, progress and cancel check; the
// per-table failure record; delete results; the source name of the peer.
#include "convert/framework/Hostbase.h"
#include "convert/framework/NetFileStat.h"
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Header = CHComms::KWcmdheader;

// Sends commands from CHostbase over a real loopback connection to a simulated scale and checks
// the result, the reply and the packets that arrived. The fixture connects the link before handing
// it to the family, and a test then prepares the send buffer with InitSendBuffer and calls
// HostCommsSend, often through Query. The failure record, the delete results and the source name
// are also tested by calling their methods directly. The family class here replaces only
// DeleteData, with a result the test chooses.
class CTestHostFamily : public CHostbase {
  TZ_DECLARE_DYNCREATE(CTestHostFamily)
public:
  int deleteResult = 0;
  bool deleteCancels = false;
  int deleteSelection = -1;
  int DeleteData(CHComms*, int selection) override
  {
    deleteSelection = selection;
    if (deleteCancels)
      AfxThrowCancelException(CCancelException::userCancelled, 0);
    return deleteResult;
  }
};
TZ_IMPLEMENT_DYNCREATE(CTestHostFamily, CHostbase)

Header HeaderOf(const QByteArray& packet)
{
  Header header{};
  // Copied out because the header starts kWireLead bytes into the packet, where nothing guarantees
  // its alignment. The length is not checked, so the packet must hold the lead and a whole header.
  std::memcpy(&header, packet.constData() + CHComms::kWireLead, sizeof header);
  return header;
}

class HostbaseHostTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartHostProtocol(0));
    // The port is read back from the running scale, so the scale has to be started first.
    comms.SetHostPort(scale.HostProtocolPort());
    comms.SetWaitTimeout(1000);
    ASSERT_NE(comms.Connect("127.0.0.1", scale.HostProtocolPort()), 0);
    family.SetComms(&comms);
    // With both ids open to any destination, the tests need not care which id the scale answers
    // with. The destination test sets its own.
    family.SetSendID(CHComms::kAnyDestination);
    family.SetRecvID(CHComms::kAnyDestination);
  }

  // A query of the command's one record with the given minimum of reply data.
  int Query(WORD command, long minimum, bool recordError = false)
  {
    // Room for the header alone, as a query carries no data. HostCommsSend refuses a buffer
    // smaller than this.
    family.InitSendBuffer(CHComms::kHeaderSize);
    return family.HostCommsSend(4000, command, 'Q', minimum, 0, recordError);
  }

  // Declared in this order so that the family goes first, then the link it points to, and the
  // scale last.
  fakescale::FakeScale scale;
  CHComms comms;
  CTestHostFamily family;
};

} // namespace

TEST_F(HostbaseHostTest, AReplyShorterThanTheDataAskedForIsRefused)
{
  // The minimum counts the data after the header: a record of 3 bytes fails a minimum of 4, one of
  // 4 bytes passes. Both -1 and 0 accept a reply without data.
  const struct {
    int recordSize;
    long minimum;
    int expected;
  } cases[] = {
    {0, 4, kHostShortReply},  // exactly the 21-byte header
    {0, -1, 0},               // no check: the transfer's own result
    {0, 0, 0},
    {3, 4, kHostShortReply},
    {4, 4, 0},
    {111, 111, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << c.recordSize << " minimum " << c.minimum);
    scale.SetTable(40, QByteArray(c.recordSize, 'r'));
    EXPECT_EQ(Query(40, c.minimum), c.expected);
    // The reply is kept whole even when it is refused: 3 bytes of data leave 21 + 3 = 24 in the
    // buffer.
    EXPECT_EQ(family.ReplyBuffer().size(), std::size_t(CHComms::kHeaderSize + c.recordSize));
  }
}

TEST_F(HostbaseHostTest, UpdatesAndClearsGoToTheSendIdAndQueriesToTheReceiveId)
{
  family.SetSendID(7);
  family.SetRecvID(9);
  scale.SetTable(41, QByteArray("abc"));
  // The action letter alone picks the id: 'U' and 'C' take the send id 7, 'Q' the receive id 9.
  const struct {
    BYTE action;
    BYTE destination;
  } cases[] = {{'U', 7}, {'C', 7}, {'Q', 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    scale.SetScaleId(c.destination); // a reply counts only from the destination
    scale.ClearReceivedPackets();
    auto* buffer = static_cast<BYTE*>(family.InitSendBuffer(CHComms::kHeaderSize + 3));
    // The data start behind the room for the header, which HostCommsSend fills in itself.
    std::memcpy(buffer + CHComms::kHeaderSize, "xyz", 3);
    EXPECT_EQ(family.HostCommsSend(4000, 41, c.action, -1, 0, false), 0);
    const auto packets = scale.ReceivedPackets();
    ASSERT_EQ(packets.size(), 1);
    const Header sent = HeaderOf(packets[0]);
    EXPECT_EQ(sent.byDestID, c.destination);
    EXPECT_EQ(CHComms::GetCommand(&sent), 41);
  }
}

TEST_F(HostbaseHostTest, EachCommandPostsProgressToTheOwnerWindow)
{
  tztest::MessageRecorder window;
  family.SetHostParams(&window, 0);
  scale.SetTable(42, QByteArray(8, 'p'));
  family.InitSendBuffer(CHComms::kHeaderSize);
  // Sets the number of records expected, which each progress message repeats next to the running
  // count.
  family.InitCommsCounters(5);
  EXPECT_EQ(family.HostCommsSend(4000, 42, 'Q', 8, 0, false), 0);
  EXPECT_EQ(family.HostCommsSend(4000, 42, 'Q', 8, 0, false), 0);
  EXPECT_EQ(family.GetTransferCount(), 2);
  EXPECT_EQ(family.GetExpectedRecords(), 5);
  // The messages are posted, not sent, so they arrive only while events are processed.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return window.Count() == 2; }));
  const auto messages = window.Messages();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(messages[i].message, WM_HOST_COMMS_UPDATE);
    // The count is in the high word and the expected total in the low one: 1 * 65536 + 5 = 65541
    // for the first command, 131077 for the second.
    EXPECT_EQ(messages[i].wParam, WPARAM((i + 1) * 65536 + 5));
    EXPECT_EQ(messages[i].lParam, LPARAM(42 * 65536));
  }
}

TEST_F(HostbaseHostTest, ACancelEndsTheTransferAfterTheCommand)
{
  scale.SetTable(43, QByteArray(4, 'c'));
  // The request is already waiting when the command starts. It still goes out, because the cancel
  // is looked at only after the transfer.
  family.StopFileProcessing();
  EXPECT_THROW(Query(43, 4), CCancelException);
  EXPECT_EQ(scale.RequestCount(), 1) << "the command itself went out";
  EXPECT_EQ(Query(43, 4), 0) << "the cancel is used up";
}

TEST_F(HostbaseHostTest, ARequestWithoutConnectionOrRoomForItsHeaderIsRefused)
{
  CommsErrorMap errors;
  CTestHostFamily unconnected;
  unconnected.SetCommsErrorMap(&errors);
  unconnected.InitSendBuffer(CHComms::kHeaderSize);
  // A missing link is an ordinary failure: it is returned and, as asked by the last argument,
  // recorded under table 44.
  EXPECT_EQ(unconnected.HostCommsSend(4000, 44, 'Q', -1, 0, true), CHComms::kNoValidReply);
  ASSERT_EQ(errors.count(44), 1u);
  EXPECT_EQ(errors[44].result, CHComms::kNoValidReply);

  // A buffer that is too small throws instead of returning a code. One byte less than the header
  // is enough.
  family.InitSendBuffer(CHComms::kHeaderSize - 1);
  EXPECT_THROW(family.HostCommsSend(4000, 44, 'Q', -1, 0, false), CCancelException);
  family.InitSendBuffer(CHComms::kHeaderSize + 2);
  // A prefix of 3 needs the header size plus 3 bytes, but the buffer has only 2 beyond the header.
  EXPECT_THROW(family.HostCommsSend(4000, 44, 'U', -1, 3, false), CCancelException) << "prefix past the buffer";
  EXPECT_EQ(scale.RequestCount(), 0);
}

TEST_F(HostbaseHostTest, OnlyTheFirstFailureOfATableIsRecordedAndTheLinksOwnEndingsNever)
{
  CommsErrorMap errors;
  family.SetCommsErrorMap(&errors);
  // Table 10 keeps -1130 although -1131 follows. Table 11 first gets -1203, which is not recorded
  // and so does not take the place of the real failure -1149 at the end of the list.
  const struct {
    WORD table;
    int result;
  } calls[] = {
    {10, -1130}, {10, -1131}, {11, -1203}, {12, 0},     {13, -1119}, {13, -1101}, {14, -1609},
    {15, -1153}, {16, -1152}, {17, -1125}, {18, -1120}, {19, -1111}, {20, -101},  {11, -1149},
  };
  for (const auto& c : calls)
    EXPECT_EQ(family.RecordCommsError(c.table, c.result), c.result);
  const CommsErrorMap expected = {
    {10, {10, -1130}}, {11, {11, -1149}}, {19, {19, -1111}}, {20, {20, -101}}};
  ASSERT_EQ(errors.size(), expected.size());
  for (const auto& [table, stat] : expected) {
    SCOPED_TRACE(table);
    // Checked before the map is indexed, since operator[] would add a missing entry and hide the
    // fault.
    ASSERT_EQ(errors.count(table), 1u);
    EXPECT_EQ(errors[table].tableId, stat.tableId);
    EXPECT_EQ(errors[table].result, stat.result);
  }

  // Without a map nothing is recorded, and the result still comes back.
  family.SetCommsErrorMap(nullptr);
  EXPECT_EQ(family.RecordCommsError(30, -1130), -1130);
  EXPECT_EQ(errors.count(30), 0u);
}

TEST_F(HostbaseHostTest, AFailedCommandIsRecordedUnderItsTable)
{
  CommsErrorMap errors;
  family.SetCommsErrorMap(&errors);
  scale.SetReplyStatus(45, -1130);
  EXPECT_EQ(Query(45, -1, true), -1130);
  scale.SetReplyStatus(45, -1131);
  // The later failure is still returned to the caller, while the record keeps the -1130 from
  // before.
  EXPECT_EQ(Query(45, -1, true), -1131);
  scale.SetReplyStatus(45, 0);
  scale.SetTable(46, QByteArray());
  // The transfer itself works, but an empty record is shorter than the 4 bytes asked for, and that
  // refusal is recorded like one from the scale.
  EXPECT_EQ(Query(46, 4, true), kHostShortReply);
  EXPECT_EQ(Query(47, 0, false), 0);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[45].result, -1130);
  EXPECT_EQ(errors[46].result, kHostShortReply);
}

TEST_F(HostbaseHostTest, ADeleteThatWorkedReportsDataDeletedOrReset)
{
  // Of these selections 24, 30 and 33 count as a reset, while 23 and 34, just outside them, count
  // as a delete. A failure passes through unchanged whatever the selection.
  const struct {
    int deleteResult;
    int selection;
    int expected;
  } cases[] = {
    {0, 30, kHostDataReset}, {0, 24, kHostDataReset},   {0, 33, kHostDataReset},   {0, 23, kHostDataDeleted},
    {0, 34, kHostDataDeleted}, {0, 0, kHostDataDeleted}, {-1130, 30, -1130},       {kHostMissing, 0, kHostMissing},
  };
  comms.SetTargetEndian('H');
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delete " << c.deleteResult << " selection " << c.selection);
    family.deleteResult = c.deleteResult;
    EXPECT_EQ(family.OnHostDeleteAll(&comms, c.selection), c.expected);
    EXPECT_EQ(family.deleteSelection, c.selection);
    EXPECT_EQ(family.GetOutputEndian(), 'H') << "the data go out in the scale's byte order";
  }
  family.deleteCancels = true;
  // The exception from DeleteData does not leave the frame; it comes back as a result.
  EXPECT_EQ(family.OnHostDeleteAll(&comms, 30), CCancelException::kHostMsgUserCancelled);
  // The plain base has no delete of its own and says so with a result.
  CHostbase base;
  EXPECT_EQ(base.OnHostDeleteAll(&comms, 0), kHostMissing);
}

TEST_F(HostbaseHostTest, TheSourceNameComesFromThePeersProcessorType)
{
  // The type is looked for anywhere in the text, but with its padding: "X86" followed by five
  // spaces is found in the middle of a longer text, while a bare "X86" is not. "NS9360" likewise
  // needs its two spaces.
  const struct {
    const char* cpu;
    const char* name;
  } cases[] = {
    {"X86     ", "Simulator"}, {"CPU X86     rev2", "Simulator"}, {"PPC855T", "Scale"},  {"xxPPC801yy", "Scale"},
    {"NS9360  ", "Scale"},     {"NS9360", "Unknown"},               {"X86", "Unknown"},    {"", "Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cpu);
    comms.SetCPUType(c.cpu);
    EXPECT_EQ(family.GetHostSourceName(), c.name);
  }
  // Without a link there is no processor type to look at, and the name falls back to the unknown
  // one.
  family.SetComms(nullptr);
  EXPECT_EQ(family.GetHostSourceName(), "Unknown");
}
