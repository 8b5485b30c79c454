// The host link against the simulated scale: multi-block queries and updates,
// pages, both byte orders, retries and busy replies with shortened waits,
// replies that come split, joined, with bytes behind them, wrong or short, a
// scale that closes the connection, an abort, and progress from a worker
// thread; on a worker's thread, whose waits read the replies themselves, the
// same replies, the scale's close and the host port.
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using fakescale::Fault;
using fakescale::FakeScale;
using tztest::MessageRecorder;
using tztest::ProcessEventsUntil;
using Header = CHComms::KWcmdheader;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down, so a measured time is at most the real one.
std::int64_t MsSince(Clock::time_point start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The doubling makes this add up quickly: two lost requests cost 100 + 200 ms.
constexpr DWORD kShortWait = 100;
// For tests that count the requests of a scale that answers at once: long
// enough that a busy machine's slow answer is not taken for a lost one.
constexpr DWORD kPatientWait = 5000;
constexpr DWORD kPatientBusyWait = 4000;
// For a right answer after a refused one, which is waited out first: long
// enough that a busy machine's late answer is not taken for another fault,
// short enough that waiting out the refused one stays quick.
constexpr DWORD kAfterRefusalWait = 250;
constexpr BYTE kScaleID = 1; // the simulated scale's default source id

// The bytes repeat after 256, and the room in a block is 477, 480 or 481, so a block that is
// swapped or sent twice shows. With 480 the second block begins with 32, the first with 0. The
// seed shifts the whole pattern and tells one reply from another.
QByteArray Pattern(int size, int seed = 0)
{
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return bytes;
}

// from must not lie beyond the end, because the difference is unsigned and would wrap around.
QByteArray ToBytes(const std::vector<BYTE>& bytes, std::size_t from = 0)
{
  return QByteArray(reinterpret_cast<const char*>(bytes.data() + from), qsizetype(bytes.size() - from));
}

// The header of a packet as the scale received it.
Header HeaderOf(const QByteArray& packet)
{
  // Copied rather than cast, as the bytes behind the lead need not be aligned for a Header. The
  // fields keep the order they travelled in, so the tests read command and size through GetCommand
  // and GetBlockSize.
  Header header{};
  std::memcpy(&header, packet.constData() + CHComms::kWireLead, sizeof header);
  return header;
}

class HCommsFakeScaleTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartHostProtocol(0));
    scale.SetSplitPause(10);
    // Needed besides Connect: the link counts replies from its host port alone, and the simulated
    // scale does not listen on the usual one.
    comms.SetHostPort(scale.HostProtocolPort());
    comms.SetWaitTimeout(kShortWait);
    comms.SetBusyPause(1);
    comms.SetBusyWaitTimeout(kShortWait);
    ASSERT_NE(comms.Connect("127.0.0.1", scale.HostProtocolPort()), 0);
  }

  // A request: header for the command, then prefix and data.
  std::vector<BYTE> Request(WORD command, BYTE action, const QByteArray& body, BYTE dest = CHComms::kAnyDestination)
  {
    // Holds the header and the body without the lead bytes, which appear in the packet as the
    // scale receives it.
    std::vector<BYTE> request(CHComms::kHeaderSize + static_cast<std::size_t>(body.size()));
    // Fills the header in place. The 4000 comes back in the reply, where GetReplyCVN gives it.
    comms.InitCommandHeader(reinterpret_cast<Header*>(request.data()), 4000, dest, command, action);
    std::memcpy(request.data() + CHComms::kHeaderSize, body.constData(), static_cast<std::size_t>(body.size()));
    return request;
  }

  // A query for the record under prefix; the reply is left in reply.
  int Query(WORD command, const QByteArray& prefix, BYTE dest = CHComms::kAnyDestination)
  {
    std::vector<BYTE> request = Request(command, 'Q', prefix, dest);
    // The prefix length tells the link how many bytes behind the header are key and not data; a
    // query has no data, so the two sizes are 0.
    return comms.SendDataBlocks(request, reply, static_cast<BYTE>(prefix.size()), 0, 0, false);
  }

  // An update of the record under prefix with data.
  int Update(WORD command, const QByteArray& prefix, const QByteArray& data, WORD recordSize = 0, bool fit = false)
  {
    // Prefix and data go in as one piece. The link splits the data into blocks and puts the prefix
    // into each of them.
    std::vector<BYTE> request = Request(command, 'U', prefix + data);
    return comms.SendDataBlocks(request, reply, static_cast<BYTE>(prefix.size()), recordSize,
                                static_cast<WORD>(data.size()), fit);
  }

  // Declared before the link, so it is destroyed after it and outlives the connection.
  FakeScale scale;
  CHComms comms;
  std::vector<BYTE> reply;
};

} // namespace

TEST_F(HCommsFakeScaleTest, AMultiBlockQueryIsAssembledInEitherByteOrder)
{
  const QByteArray key("K001");
  const QByteArray record = Pattern(1500);
  // The scale has to know how many bytes of a request are key, or it could not find the record.
  scale.SetPrefixLength(13, 4);
  scale.SetRecord(13, key, record);
  for (const char order : {'N', 'H'}) {
    SCOPED_TRACE(order);
    scale.SetByteOrder(order);
    comms.SetTargetEndian(static_cast<BYTE>(order));
    scale.ClearReceivedPackets();
    const DWORD seq = comms.GetSendSequence();

    // With a 4-byte prefix a block has room for 477 bytes, so 1500 come as 477 + 477 + 477 + 69.
    // The prefix is kept once, from the first block.
    ASSERT_EQ(Query(13, key), CHComms::kDone);
    // Header and prefix of the first block, then the data of all four (477 bytes of room each).
    ASSERT_EQ(reply.size(), std::size_t(CHComms::kHeaderSize + 4 + 1500));
    EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize + 4), record);
    EXPECT_EQ(ToBytes(reply).mid(CHComms::kHeaderSize, 4), key);
    EXPECT_EQ(reply[16], 'H') << "the reply's header is left in host order";
    // Bytes 9 and 10 hold the command with its low byte first, whichever order the scale answered
    // in.
    EXPECT_EQ(reply[9], 13);
    EXPECT_EQ(reply[10], 0);
    EXPECT_EQ(comms.GetReplyEndian(), order);
    EXPECT_EQ(comms.GetReplyCommand(), 13);
    EXPECT_EQ(comms.GetReplyCVN(), 4000);
    EXPECT_EQ(comms.GetReplySrcID(), kScaleID);
    EXPECT_EQ(comms.GetReplyDestID(), CHComms::kDefaultHostID);
    EXPECT_EQ(comms.GetReplyStatus(), 0);
    // The four requests belong to one transfer and advance the sequence by one.
    EXPECT_EQ(comms.GetSendSequence(), seq + 1);

    const auto packets = scale.ReceivedPackets();
    ASSERT_EQ(packets.size(), 4);
    // A query asks for its blocks one at a time, so four blocks mean four packets, numbered from
    // 1.
    for (int i = 0; i < 4; ++i) {
      const Header sent = HeaderOf(packets[i]);
      EXPECT_EQ(sent.cEndian, order) << "requests travel in the target's order";
      EXPECT_EQ(sent.byBlockNumber, i + 1);
      EXPECT_EQ(CHComms::GetCommand(&sent), 13);
      EXPECT_EQ(packets[i].left(CHComms::kWireLead), QByteArray(CHComms::kWireLead, '\0'));
    }
  }
}

TEST_F(HCommsFakeScaleTest, AnUpdateSpanningSeveralBlocksArrivesWhole)
{
  const QByteArray key("\x05", 1);
  scale.SetPrefixLength(29, 1);
  // With a 1-byte prefix a block has room for 480 bytes. 960 fills two blocks and must not add an
  // empty third. Records of 100 fit four times, so blocks hold 400. An update without data still
  // sends one block.
  const struct {
    const char* what;
    int dataLength;
    WORD recordSize;
    bool fit;
    std::vector<int> blockData;
  } cases[] = {
    {"free split", 1200, 0, false, {480, 480, 240}},
    {"exactly two blocks' room", 960, 0, false, {480, 480}},
    {"whole records of 100", 1200, 100, false, {400, 400, 400}},
    {"fitted to one packet", 1200, 0, true, {1200}},
    {"no data", 0, 0, false, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    const QByteArray data = Pattern(c.dataLength, c.dataLength);
    ASSERT_EQ(Update(29, key, data, c.recordSize, c.fit), CHComms::kDone);
    EXPECT_EQ(scale.Record(29, key), data);
    EXPECT_EQ(reply.size(), std::size_t(CHComms::kHeaderSize + 1)) << "the last block's acknowledgement";

    const auto packets = scale.ReceivedPackets();
    ASSERT_EQ(packets.size(), qsizetype(c.blockData.size()));
    for (std::size_t i = 0; i < c.blockData.size(); ++i) {
      const Header sent = HeaderOf(packets[qsizetype(i)]);
      EXPECT_EQ(sent.byBlockCount, c.blockData.size());
      // The size in the header counts header, prefix and data. The lead bytes of the wire come on
      // top, as the next check shows.
      EXPECT_EQ(CHComms::GetBlockSize(&sent), CHComms::kHeaderSize + 1 + c.blockData[i]);
      EXPECT_EQ(packets[qsizetype(i)].size(), CHComms::kWireLead + CHComms::GetBlockSize(&sent));
    }
  }
}

TEST_F(HCommsFakeScaleTest, PagesShareOneTransferAndItsBlockNumbers)
{
  const QByteArray key("\x09", 1);
  scale.SetPrefixLength(37, 1);
  // Each page splits into 480 + 120, so the two pages make four blocks, numbered 1 to 4 across
  // both calls.
  const QByteArray pages[] = {Pattern(600, 1), Pattern(600, 2)};
  const DWORD seq = comms.GetSendSequence();
  for (BYTE page = 0; page < 2; ++page) {
    // After page 0 the sequence is still seq, after page 1 it is seq + 1, so the scale sees both
    // pages as one transfer.
    std::vector<BYTE> request = Request(37, 'U', key + pages[page]);
    ASSERT_EQ(comms.SendDataPages(page, 2, request, reply, 1, 600), CHComms::kDone);
    EXPECT_EQ(comms.GetSendSequence(), seq + page) << "the sequence advances after the last page only";
  }
  EXPECT_EQ(scale.Record(37, key), pages[0] + pages[1]);
  const auto packets = scale.ReceivedPackets();
  ASSERT_EQ(packets.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(HeaderOf(packets[i]).byBlockNumber, i + 1);
    EXPECT_EQ(HeaderOf(packets[i]).byBlockCount, 4);
  }
}

TEST_F(HCommsFakeScaleTest, AReplyLargerThanTheDefaultBufferIsTakenWhenTheBlockIsFitted)
{
  // A fitted request raises the largest block, and replies may be as large.
  scale.SetMaxBlockSize(1021);
  scale.SetTable(24, Pattern(1500));
  // The 1000 bytes of data fitted into one block are what raises the limit; the scale's answer
  // does not depend on them.
  std::vector<BYTE> request = Request(24, 'Q', Pattern(1000));
  ASSERT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 1000, true), CHComms::kDone);
  EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(1500));
  // Blocks of the usual room of 481 would take four requests for 1500 bytes.
  EXPECT_EQ(scale.RequestCount(), 2);
}

TEST_F(HCommsFakeScaleTest, ARepliedBlockLargerThanTheLargestBlockIsRefused)
{
  // The query is not fitted, so the link keeps its default limit, while the scale sends the 900
  // bytes in one larger block.
  scale.SetMaxBlockSize(1000);
  scale.SetTable(24, Pattern(900));
  // The refused replies are waited out through all attempts, so a short wait keeps the test quick.
  comms.SetWaitTimeout(10);
  EXPECT_EQ(Query(24, {}), CHComms::kNoValidReply);
  EXPECT_EQ(scale.RequestCount(), CHComms::kDefaultPacketRetries);
}

TEST_F(HCommsFakeScaleTest, LostRequestsAreSentAgainWithADoublingWait)
{
  scale.SetTable(17, Pattern(100));
  // The first two requests get no answer and the third does.
  scale.InjectFault(Fault::Silent, 2);
  const auto start = Clock::now();
  ASSERT_EQ(Query(17, {}), CHComms::kDone);
  // 100 ms for the first request and 200 ms for the second, so at least 300 ms.
  EXPECT_GE(MsSince(start), kShortWait + 2 * kShortWait);
  EXPECT_EQ(scale.RequestCount(), 3);
  EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(100));
  // The doubling holds for the one exchange; the wait set by the caller is back afterwards.
  EXPECT_EQ(comms.GetWaitTimeout(), kShortWait);
}

TEST_F(HCommsFakeScaleTest, ASilentScaleEndsWithNoValidReplyInBoundedTime)
{
  comms.SetWaitTimeout(10);
  scale.InjectFault(Fault::Silent, 100);
  const auto start = Clock::now();
  EXPECT_EQ(Query(17, {}), CHComms::kNoValidReply);
  // Six attempts that double from 10 ms: 10 + 20 + 40 + 80 + 160 + 320 = 630.
  EXPECT_GE(MsSince(start), 630);
  EXPECT_LT(MsSince(start), 10000);
  EXPECT_EQ(scale.RequestCount(), 6);
}

TEST_F(HCommsFakeScaleTest, BusyRepliesPauseAndDoNotUseUpTheAttempts)
{
  scale.SetTable(17, Pattern(50));
  comms.SetWaitTimeout(kPatientWait);
  comms.SetBusyWaitTimeout(kPatientBusyWait);
  // With a single attempt, one busy reply counted as a failure would already end the query.
  comms.SetPacketRetries(1);
  comms.SetBusyPause(20);
  scale.InjectFault(Fault::Busy, 3);
  const auto start = Clock::now();
  ASSERT_EQ(Query(17, {}), CHComms::kDone);
  // Three busy replies with a pause of 20 ms each.
  EXPECT_GE(MsSince(start), 60);
  // Three requests answered busy and the one that got the data.
  EXPECT_EQ(scale.RequestCount(), 4);
  EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(50));
}

TEST_F(HCommsFakeScaleTest, AScaleThatStaysBusyGivesBusyAfterTheAllowance)
{
  comms.SetWaitTimeout(kPatientWait);
  comms.SetBusyWaitTimeout(kPatientBusyWait);
  comms.SetBusyPause(0);
  // Set as a status and not as a fault, so it stays for as many requests as come.
  scale.SetReplyStatus(17, CHComms::kScaleBusy);
  EXPECT_EQ(Query(17, {}), CHComms::kScaleBusy);
  // The allowance bounds the busy replies even though they use up no attempts. The result is the
  // busy status, not kNoValidReply, so a caller can tell a busy scale from a silent one.
  EXPECT_EQ(scale.RequestCount(), CHComms::kBusyAllowance);
  EXPECT_EQ(comms.GetWaitTimeout(), kPatientWait);
}

TEST_F(HCommsFakeScaleTest, TheScalesOwnStatusIsPassedOnAndTheLinkGoesOn)
{
  comms.SetWaitTimeout(kPatientWait);
  scale.SetTable(17, Pattern(10));
  scale.SetReplyStatus(17, -1200);
  // A status from the scale becomes the result of the call and stays readable through
  // GetReplyStatus.
  EXPECT_EQ(Query(17, {}), -1200);
  EXPECT_EQ(comms.GetReplyStatus(), -1200);
  EXPECT_EQ(scale.RequestCount(), 1) << "a status is an answer, not a reason to retry";
  EXPECT_FALSE(CHComms::IsCriticalFailure(-1200));
  scale.SetReplyStatus(17, 0);
  EXPECT_EQ(Query(17, {}), CHComms::kDone);
}

TEST_F(HCommsFakeScaleTest, SplitRepliesAreReadWhole)
{
  const QByteArray record = Pattern(1200);
  scale.SetTable(24, record);
  // Without a prefix a block has room for 481 bytes, so 1200 come as 481 + 481 + 238.
  scale.InjectFault(Fault::SplitReply, 3); // every block of the reply
  ASSERT_EQ(Query(24, {}), CHComms::kDone);
  EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), record);
  EXPECT_EQ(scale.RequestCount(), 3) << "no block was asked for twice";
}

TEST_F(HCommsFakeScaleTest, AStaleReplyJoinedToTheRealOneIsDropped)
{
  scale.SetTable(24, Pattern(300, 3));
  scale.InjectFault(Fault::JoinedReplies);
  ASSERT_EQ(Query(24, {}), CHComms::kDone);
  EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(300, 3));
  EXPECT_EQ(scale.RequestCount(), 1) << "the real reply was in the same read";
  // Nothing of it is left to confuse the next exchange.
  scale.SetTable(24, Pattern(200, 4));
  ASSERT_EQ(Query(24, {}), CHComms::kDone);
  EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(200, 4));
}

// The block numbers of the packets the scale received, in order.
std::vector<int> BlockNumbers(const QList<QByteArray>& packets)
{
  // A block that was asked for or sent twice stands twice in this list, so comparing it with 1, 2,
  // 3 checks for repeats as well as for order.
  std::vector<int> numbers;
  for (const QByteArray& packet : packets)
    numbers.push_back(HeaderOf(packet).byBlockNumber);
  return numbers;
}

TEST_F(HCommsFakeScaleTest, BytesBehindAReplyAreNeverTakenForTheNextReply)
{
  const QByteArray key("\x05", 1);
  scale.SetPrefixLength(29, 1);
  // The same three exchanges run for each kind of tail, on one connection, so bytes left behind by
  // one round would disturb the next.
  for (const Fault fault : {Fault::TrailingBytes, Fault::TrailingReplyStart, Fault::LateReplyStart}) {
    SCOPED_TRACE(fakescale::FaultName(fault).toStdString());

    // The next exchange gets its own reply, at the first request.
    scale.ClearReceivedPackets();
    scale.SetTable(24, Pattern(100, 1));
    scale.InjectFault(fault);
    ASSERT_EQ(Query(24, {}), CHComms::kDone);
    EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(100, 1));
    // Size and pattern differ from the first reply, so the second query cannot succeed with what
    // was left of it.
    scale.SetTable(24, Pattern(120, 2));
    ASSERT_EQ(Query(24, {}), CHComms::kDone);
    EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(120, 2));
    EXPECT_EQ(scale.RequestCount(), 2);

    // Every block of a multi-block reply with bytes behind it (481 bytes of room each).
    scale.ClearReceivedPackets();
    scale.SetTable(24, Pattern(1200, 3));
    // One fault for each of the three blocks: 481 + 481 + 238 bytes.
    scale.InjectFault(fault, 3);
    ASSERT_EQ(Query(24, {}), CHComms::kDone);
    EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(1200, 3));
    EXPECT_EQ(BlockNumbers(scale.ReceivedPackets()), (std::vector<int>{1, 2, 3}));

    // Every acknowledgement of an update with bytes behind it: each block goes once.
    scale.ClearReceivedPackets();
    // The prefix leaves 480 bytes of room, so the update takes three blocks and gets three
    // acknowledgements, each with the fault.
    scale.InjectFault(fault, 3);
    const QByteArray data = Pattern(1200, 4);
    ASSERT_EQ(Update(29, key, data), CHComms::kDone);
    EXPECT_EQ(scale.Record(29, key), data);
    EXPECT_EQ(BlockNumbers(scale.ReceivedPackets()), (std::vector<int>{1, 2, 3}));
  }
}

TEST_F(HCommsFakeScaleTest, SplitJoinedAndTailedRepliesMixedInOneUpdateTakeEachBlockOnce)
{
  const QByteArray key("\x07", 1);
  scale.SetPrefixLength(29, 1);
  const struct {
    const char* what;
    // Fault::None holds a place in the order, so that the first block of the third case is
    // answered normally.
    std::vector<Fault> faults; // one per block, in order
  } cases[] = {
    {"split after a tail", {Fault::TrailingReplyStart, Fault::SplitReply, Fault::TrailingBytes, Fault::SplitReply}},
    {"joined after a tail", {Fault::TrailingBytes, Fault::JoinedReplies, Fault::TrailingReplyStart, Fault::JoinedReplies}},
    {"late start, then split", {Fault::None, Fault::LateReplyStart, Fault::SplitReply, Fault::LateReplyStart}},
    {"tails behind split replies", {Fault::SplitReply, Fault::TrailingReplyStart, Fault::LateReplyStart, Fault::TrailingBytes}},
  };
  int seed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scale.ClearReceivedPackets();
    // Faults are queued and used up one per reply, so the order here is the order of the blocks.
    for (const Fault fault : c.faults)
      scale.InjectFault(fault);
    const QByteArray data = Pattern(4 * 480, ++seed); // four blocks of 480
    ASSERT_EQ(Update(29, key, data), CHComms::kDone);
    EXPECT_EQ(scale.Record(29, key), data);
    EXPECT_EQ(BlockNumbers(scale.ReceivedPackets()), (std::vector<int>{1, 2, 3, 4}));
    // And the link is clean for the next command.
    scale.SetTable(24, Pattern(30, 5));
    ASSERT_EQ(Query(24, {}), CHComms::kDone);
    EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(30, 5));
    // Four blocks of the update and the one request of the query.
    EXPECT_EQ(scale.RequestCount(), 5);
  }
}

TEST_F(HCommsFakeScaleTest, WrongRepliesAreRefused)
{
  scale.SetTable(24, Pattern(40));
  const struct {
    Fault fault;
    // A wrong source can be refused only if a certain destination was asked for, so that case
    // names the scale; kAnyDestination accepts whichever source answers.
    BYTE dest;
  } cases[] = {
    {Fault::WrongSequence, CHComms::kAnyDestination},
    {Fault::WrongCommand, CHComms::kAnyDestination},
    {Fault::WrongSource, kScaleID},
    {Fault::ShortReply, CHComms::kAnyDestination},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fakescale::FaultName(c.fault).toStdString());
    // Once: refused, waited out, asked again, answered.
    comms.SetWaitTimeout(kAfterRefusalWait);
    scale.ClearReceivedPackets();
    scale.InjectFault(c.fault, 1);
    ASSERT_EQ(Query(24, {}, c.dest), CHComms::kDone);
    // The refused request and its repeat.
    EXPECT_EQ(scale.RequestCount(), 2);
    EXPECT_EQ(comms.GetReplyCommand(), 24);
    EXPECT_EQ(ToBytes(reply, CHComms::kHeaderSize), Pattern(40));
    // Always: no valid reply.
    comms.SetWaitTimeout(20);
    scale.ClearReceivedPackets();
    // As many faults as attempts, so no attempt gets a right answer.
    scale.InjectFault(c.fault, CHComms::kDefaultPacketRetries);
    EXPECT_EQ(Query(24, {}, c.dest), CHComms::kNoValidReply);
    EXPECT_EQ(scale.RequestCount(), CHComms::kDefaultPacketRetries);
    // Faults that were not used up would otherwise reach the next case.
    scale.ClearFaults();
  }
}

TEST_F(HCommsFakeScaleTest, ASourceOtherThanTheDestinationIsRefusedUnlessAnyWasAsked)
{
  scale.SetTable(24, Pattern(40));
  comms.SetWaitTimeout(10);
  EXPECT_EQ(Query(24, {}, kScaleID), CHComms::kDone);
  EXPECT_EQ(Query(24, {}, CHComms::kAnyDestination), CHComms::kDone);
  // The simulated scale has source 1, which does not match 7.
  EXPECT_EQ(Query(24, {}, 7), CHComms::kNoValidReply);
}

TEST_F(HCommsFakeScaleTest, ConnectsByANumericAddressInNetworkOrder)
{
  CHComms byNumber;
  byNumber.SetHostPort(scale.HostProtocolPort());
  // 0x7F000001 is 127.0.0.1. In network order 0x7F comes first in memory, whatever the order of
  // the machine.
  ASSERT_NE(byNumber.Connect(qToBigEndian<DWORD>(0x7F000001), scale.HostProtocolPort()), 0);
  scale.SetTable(17, Pattern(10));
  std::vector<BYTE> request(CHComms::kHeaderSize);
  byNumber.InitCommandHeader(reinterpret_cast<Header*>(request.data()), 4000, 0xFF, 17, 'Q');
  EXPECT_EQ(byNumber.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kDone);
}

TEST_F(HCommsFakeScaleTest, TheScaleClosingTheConnectionIsACleanFailure)
{
  // Long on purpose: with a closed link noticed only by time-out, the limit of 2500 ms below would
  // be passed in the first attempt.
  comms.SetWaitTimeout(5000);
  scale.InjectFault(Fault::CloseConnection);
  const auto start = Clock::now();
  EXPECT_EQ(Query(24, {}), CHComms::kNoValidReply);
  EXPECT_LT(MsSince(start), 2500) << "no waiting out the attempts on a closed link";
  EXPECT_FALSE(comms.IsConnected());
  // The link does not connect again by itself. The query fails without reaching the scale, so the
  // count stays at 1.
  EXPECT_EQ(Query(24, {}), CHComms::kNoValidReply);
  EXPECT_EQ(scale.RequestCount(), 1);
}

TEST_F(HCommsFakeScaleTest, AnAbortDuringAWaitThrowsTheUserCancel)
{
  comms.SetWaitTimeout(5000);
  scale.InjectFault(Fault::Silent, 10);
  // Fires out of the events that the wait handles; the query itself does not return in between.
  QTimer::singleShot(30, [this] { comms.AbortComms(); });
  const DWORD seq = comms.GetSendSequence();
  const auto start = Clock::now();
  try {
    Query(24, {});
    // Reached if the query returns normally, which would mean that the abort was lost.
    ADD_FAILURE() << "no exception";
  } catch (const CCancelException& e) {
    EXPECT_EQ(e.m_cause, CCancelException::userCancelled);
    EXPECT_EQ(e.m_hostMsg, -105);
  }
  EXPECT_LT(MsSince(start), 2500);
  // The abort leaves the link without a time-out, which is why the wait is set again below.
  EXPECT_EQ(comms.GetWaitTimeout(), CExSocket::kNoTimeout);
  // The sequence advances although the exchange was broken off, so a late reply to it no longer
  // matches the next request.
  EXPECT_EQ(comms.GetSendSequence(), seq + 1);

  // During a busy pause too.
  comms.SetWaitTimeout(kShortWait);
  // Much longer than the 30 ms before the abort, so a pause that could not be interrupted would
  // pass the time limit below.
  comms.SetBusyPause(5000);
  scale.ClearFaults();
  scale.SetReplyStatus(24, CHComms::kScaleBusy);
  QTimer::singleShot(30, [this] { comms.AbortComms(); });
  EXPECT_THROW(Query(24, {}), CCancelException);
  // Counted from the first query, so both aborts together stay under the length of one pause.
  EXPECT_LT(MsSince(start), 5000);
}

TEST_F(HCommsFakeScaleTest, ProgressFromAWorkerReachesTheWindowUntilItIsGone)
{
  scale.SetTable(17, Pattern(20));
  // The connection is made here and handed to the worker's link.
  QTcpSocket own;
  // The socket made here cannot be used on the worker, so its descriptor is detached and a link
  // made over there takes it.
  own.connectToHost(QHostAddress::LocalHost, scale.HostProtocolPort());
  ASSERT_TRUE(own.waitForConnected(5000));
  const qintptr handed = CExSocket::DetachSocketDescriptor(own);
  ASSERT_GE(handed, 0);

  auto window = std::make_unique<MessageRecorder>();
  // A plain pointer that outlives the window. The link still holds it after the window is
  // destroyed, and posting to it must then be refused.
  QObject* const windowObject = window.get();
  const quint16 port = scale.HostProtocolPort();
  std::atomic<bool> halfDone{false}, windowGone{false}, finished{false};
  std::atomic<int> results{0}, posted{0}, refused{0};

  QThread worker;
  QObject context;
  // A call to an object living on another thread is queued to that thread, so the body below runs
  // on the worker once its event loop starts.
  context.moveToThread(&worker);
  QMetaObject::invokeMethod(&context, [&] {
    CHComms link(handed, windowObject);
    link.SetHostPort(port);
    for (int i = 0; i < 20; ++i) {
      // Stops halfway until the window is gone, which fixes the split at ten messages posted and
      // ten refused.
      if (i == 10) {
        halfDone = true;
        while (!windowGone)
          QThread::msleep(1);
      }
      std::vector<BYTE> request(CHComms::kHeaderSize);
      link.InitCommandHeader(reinterpret_cast<Header*>(request.data()), 4000, 0xFF, 17, 'Q');
      std::vector<BYTE> answer;
      // Adds 1 for each query that succeeds. The queries must go on working after the window is
      // gone, so 20 are expected.
      results += link.SendDataBlocks(request, answer, 0, 0, 0, false) == CHComms::kDone;
      if (CHComms::PostUpdateMsg(link.GetNotifyWindow(), WORD(i + 1), WORD(20), link.GetReplyCommand()))
        ++posted;
      else
        ++refused;
    }
    finished = true;
  });
  worker.start();

  // The posted messages are delivered when this thread handles its events, so the wait for the
  // count has to run them.
  ASSERT_TRUE(ProcessEventsUntil([&] { return halfDone.load() && window->Count() == 10; }));
  const auto messages = window->Messages();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(messages[std::size_t(i)].message, WM_HOST_COMMS_UPDATE);
    // The number of the step is in the upper 16 bits and the total in the lower: the first message
    // has 1 << 16 | 20 = 65556.
    EXPECT_EQ(messages[std::size_t(i)].wParam, WPARAM((i + 1) << 16 | 20));
    EXPECT_EQ(messages[std::size_t(i)].lParam >> 16, 17);
  }
  // The window is destroyed before the flag is set, so the eleventh post meets a window that is
  // gone. The other order would leave that to chance.
  window.reset();
  windowGone = true;
  ASSERT_TRUE(ProcessEventsUntil([&] { return finished.load(); }));
  // The thread must have ended before the local objects it uses are destroyed.
  worker.quit();
  ASSERT_TRUE(worker.wait(10000));
  EXPECT_EQ(results, 20);
  EXPECT_EQ(posted, 10);
  EXPECT_EQ(refused, 10);
}

namespace {

// A link made on a thread as workers have, its exchanges run there.
void OnWorkersLink(quint16 connectPort, quint16 hostPort, const std::function<void(CHComms&)>& exchanges,
                   DWORD waitTimeout = kShortWait)
{
  // The link is made, used and destroyed on the worker, as its socket belongs to the thread that
  // made it.
  std::unique_ptr<QThread> worker(QThread::create([&] {
    CHComms link;
    link.SetHostPort(hostPort);
    link.SetWaitTimeout(waitTimeout);
    link.SetBusyPause(1);
    // On failure this leaves the lambda alone: the exchanges do not run, and the caller finds its
    // results as it set them before.
    ASSERT_NE(link.Connect("127.0.0.1", connectPort), 0);
    exchanges(link);
  }));
  worker->start();
  // The caller is blocked until the worker ends. So the exchanges may use its variables by
  // reference and without locks, and the simulated scale has to answer without this thread's
  // events.
  worker->wait();
}

int QueryOn(CHComms& link, WORD command, std::vector<BYTE>& reply)
{
  // A header and nothing else: these queries have no prefix, which gives the reply's blocks 481
  // bytes of room each.
  std::vector<BYTE> request(CHComms::kHeaderSize);
  link.InitCommandHeader(reinterpret_cast<Header*>(request.data()), 4000, CHComms::kAnyDestination, command, 'Q');
  return link.SendDataBlocks(request, reply, 0, 0, 0, false);
}

} // namespace

TEST_F(HCommsFakeScaleTest, OnAWorkersThreadRepliesInPiecesJoinedOrTailedAreTakenAsOnTheApplicationsThread)
{
  struct Case {
    Fault fault;
    // One fault for each block of the first reply: 1200 bytes take three blocks, 300 take one.
    int times;
    int size;
  };
  const Case cases[] = {
    {Fault::SplitReply, 3, 1200},
    {Fault::JoinedReplies, 1, 300},
    {Fault::TrailingBytes, 3, 1200},
    {Fault::TrailingReplyStart, 3, 1200},
    {Fault::LateReplyStart, 3, 1200},
  };
  const quint16 port = scale.HostProtocolPort();
  // Both links wait well beyond the pause between a split reply's pieces: on
  // a busy machine a short wait would ask for a block again on either side.
  constexpr DWORD kPiecesWait = 2000;
  comms.SetWaitTimeout(kPiecesWait);
  for (const Case& c : cases) {
    SCOPED_TRACE(fakescale::FaultName(c.fault).toStdString());
    // The same two queries here and on a worker: the first with the fault.
    int requests[2] = {0, 0};
    for (const bool onWorker : {false, true}) {
      scale.ClearReceivedPackets();
      scale.SetTable(24, Pattern(c.size, 1));
      scale.InjectFault(c.fault, c.times);
      std::vector<BYTE> first, second;
      int results[2] = {0, 0};
      const auto exchanges = [&](CHComms& link) {
        results[0] = QueryOn(link, 24, first);
        // The table is changed between the two queries, on the thread that makes them, so the
        // second reply differs in size and pattern and cannot be a leftover of the first.
        scale.SetTable(24, Pattern(c.size / 2, 2));
        results[1] = QueryOn(link, 24, second);
      };
      if (onWorker)
        OnWorkersLink(port, port, exchanges, kPiecesWait);
      else
        exchanges(comms);
      SCOPED_TRACE(onWorker ? "on a worker" : "here");
      EXPECT_EQ(results[0], CHComms::kDone);
      EXPECT_EQ(results[1], CHComms::kDone);
      EXPECT_EQ(ToBytes(first, CHComms::kHeaderSize), Pattern(c.size, 1));
      EXPECT_EQ(ToBytes(second, CHComms::kHeaderSize), Pattern(c.size / 2, 2));
      // With 1200 bytes the queries take three and two requests, since 600 bytes need two blocks.
      requests[onWorker] = scale.RequestCount();
    }
    // The run on this thread is the measure for the worker's: a larger number there would mean
    // that a reply was lost and its block requested again.
    EXPECT_EQ(requests[1], requests[0]) << "no block was asked for again";
  }
}

TEST_F(HCommsFakeScaleTest, OnAWorkersThreadTheScaleClosingAndAnotherPortAreMetAsOnTheApplicationsThread)
{
  const quint16 port = scale.HostProtocolPort();
  scale.SetTable(24, Pattern(100));
  int closed = 0, again = 0, fromAnotherPort = 0;
  // Starts as true, so the check fails if the worker does not get as far as setting it.
  bool upAfterClose = true;
  std::int64_t ms = 0;
  scale.InjectFault(Fault::CloseConnection);
  OnWorkersLink(port, port, [&](CHComms& link) {
    // Far above the limit of 2500 ms checked below, so that running into the time-out could not
    // pass for noticing the close.
    link.SetWaitTimeout(5000);
    const auto start = Clock::now();
    closed = QueryOn(link, 24, reply);
    ms = MsSince(start);
    upAfterClose = link.IsConnected();
    // A second query on the closed link must fail too, not hang or connect again.
    again = QueryOn(link, 24, reply);
  });
  EXPECT_EQ(closed, CHComms::kNoValidReply);
  EXPECT_LT(ms, 2500) << "no waiting out the attempts on a closed link";
  EXPECT_FALSE(upAfterClose);
  EXPECT_EQ(again, CHComms::kNoValidReply);

  // Only the host port's replies count: the scale's reply here does not.
  OnWorkersLink(port, CHComms::kHostCommandPort, [&](CHComms& link) {
    // One attempt is enough: the connection stands and the scale has the table, but its port is
    // not the one the link was given, so repeats would be refused alike.
    link.SetPacketRetries(1);
    fromAnotherPort = QueryOn(link, 24, reply);
  });
  EXPECT_EQ(fromAnotherPort, CHComms::kNoValidReply);
}
