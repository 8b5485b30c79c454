// The host command link without a scale: the header's bytes in both byte
// orders, block arithmetic, result classes, command names, progress messages,
// requests refused before anything is sent, and retries against a peer that
// never answers or answers wrongly.
#include "core/datafile/CancelException.h"
#include "core/host/HComms.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using tztest::MessageRecorder;
using tztest::ProcessEventsUntil;
using Header = CHComms::KWcmdheader;

namespace {

// Copies the header out as raw memory, so a comparison covers every field, its byte order and the
// total size at once. A padding byte or a field of another width would change the vector's length
// or shift its contents.
std::vector<BYTE> Bytes(const Header& header)
{
  std::vector<BYTE> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// Exposes the header helpers that only the link and its derived classes use.
class HeaderAccess : public CHComms {
public:
  using CHComms::GetBlockCount;
  using CHComms::GetBlockNumber;
  using CHComms::GetSendSeq;
  using CHComms::GetStatus;
};

} // namespace

TEST(HCommsHeader, InitCommandHeaderFillsEveryFieldInHostOrder)
{
  CHComms comms;
  comms.SetHostID(7);
  Header header;
  comms.InitCommandHeader(&header, 0x1234, 0xFE, 0x0102, 'Q');
  // The sequence number is read after the header is built, because the expected bytes end with
  // whatever number the link currently holds.
  const DWORD seq = comms.GetSendSequence();
  // Multi-byte fields appear low byte first: 0x1234 at offset 0, the block size field at 2 (still
  // 0), the command 0x0102 at 9, the status at 12 and the sequence at 17. Offset 4 is the sender's
  // ID from SetHostID, 5 the destination, 14 and 15 the block bytes, both 1, and 16 the byte order
  // marker.
  const std::vector<BYTE> expected = {
    0x34, 0x12, 0x00, 0x00, 7, 0xFE, 0x20, 'I', 0x00, 0x02, 0x01, 'Q', 0x00, 0x00, 1, 1, 'H',
    BYTE(seq), BYTE(seq >> 8), BYTE(seq >> 16), BYTE(seq >> 24)};
  EXPECT_EQ(Bytes(header), expected);
}

// The marker at offset 16 does two jobs: it tells the converters whether a header has been swapped
// already, and it tells the static getters how to read the fields. The target setting decides
// whether any conversion happens at all.
TEST(HCommsHeader, ByteOrderFollowsTheTargetAndTheMarker)
{
  CHComms comms;
  Header host;
  comms.InitCommandHeader(&host, 0x0A0B, 0xFF, 0x000D, 'U');
  host.sStatus = -1119; // 0xFBA1
  host.dwSendSeq = 0x01020304;
  // 0x0105 is stored as 0x0103, two less, which is why the network bytes at offset 2 are 01 03.
  CHComms::SetBlockSize(&host, 0x0105);
  const std::vector<BYTE> hostBytes = Bytes(host);
  const std::vector<BYTE> networkBytes = {0x0A, 0x0B, 0x01, 0x03, 100, 0xFF, 0x20, 'I', 0x00, 0x00, 0x0D,
                                          'U',  0xFB, 0xA1, 1,    1,   'N',  0x01, 0x02, 0x03, 0x04};

  // Target 'N': out in network order, back in host order.
  comms.SetTargetEndian('N');
  Header wire = host;
  comms.htonCommandHeader(&wire);
  EXPECT_EQ(Bytes(wire), networkBytes);
  comms.htonCommandHeader(&wire);
  EXPECT_EQ(Bytes(wire), networkBytes) << "a header already in network order stays";
  EXPECT_EQ(CHComms::GetBlockSize(&wire), 0x0105) << "read in the order its marker gives";
  EXPECT_EQ(CHComms::GetCommand(&wire), 0x000D);
  EXPECT_EQ(HeaderAccess::GetStatus(&wire), -1119);
  EXPECT_EQ(HeaderAccess::GetSendSeq(&wire), 0x01020304u);
  comms.ntohCommandHeader(&wire);
  EXPECT_EQ(Bytes(wire), hostBytes);

  // Any other target: headers travel and arrive in host order, unconverted.
  comms.SetTargetEndian('H');
  Header same = host;
  comms.htonCommandHeader(&same);
  EXPECT_EQ(Bytes(same), hostBytes);
  // The reply is marked 'N', yet with target 'H' it must stay untouched: the target setting
  // outranks the marker here.
  Header networkReply;
  std::memcpy(&networkReply, networkBytes.data(), sizeof networkReply);
  comms.ntohCommandHeader(&networkReply);
  EXPECT_EQ(Bytes(networkReply), networkBytes);
}

TEST(HCommsHeader, BlockSizeFieldHoldsSizeLessTwo)
{
  // The marker has to be set before SetBlockSize, since the setter stores the field in the order
  // the marker names.
  Header header{};
  header.cEndian = 'H';
  CHComms::SetBlockSize(&header, 502);
  const WORD stored = header.wBlockSize;
  EXPECT_EQ(stored, 500);
  EXPECT_EQ(CHComms::GetBlockSize(&header), 502);
  header.cEndian = 'N';
  CHComms::SetBlockSize(&header, 502);
  // Reads the field as raw bytes, because wBlockSize itself would show the value swapped: 502 - 2
  // = 500 = 0x01F4, high byte first.
  BYTE raw[2];
  std::memcpy(raw, reinterpret_cast<const BYTE*>(&header) + 2, 2);
  EXPECT_EQ(raw[0], 0x01);
  EXPECT_EQ(raw[1], 0xF4);
  // 0xFFFF reads the same in either byte order, so the marker left at 'N' makes no difference. The
  // result, 65537, does not fit a WORD, so the getter has to return a wider type.
  header.wBlockSize = 0xFFFF;
  EXPECT_EQ(CHComms::GetBlockSize(&header), 0xFFFF + 2) << "the largest size does not wrap";
}

// Room is the block size less the header length, which here includes any prefix, rounded down to
// whole records when a record size is given: 502 - 21 = 481, and with 100-byte records 400. The
// count is the data divided by the room, rounded up, so 1000 bytes in 400-byte blocks need 3.
// Without data the count is 1 even when the room is 0; with data and no room it is 0, which
// callers must treat as impossible.
TEST(HCommsBlocks, RoomAndBlockCount)
{
  const struct {
    int maxBlockSize, headerLength;
    WORD recordSize;
    int dataLength, room, blocks;
  } cases[] = {
    {502, 21, 0, 0, 481, 1},       // an empty request is one block of header and prefix
    {502, 21, 0, 481, 481, 1},
    {502, 21, 0, 962, 481, 2},     // exactly two blocks' room: two full blocks
    {502, 21, 0, 963, 481, 3},
    {502, 62, 0, 1000, 440, 3},    // a 41-byte prefix
    {502, 21, 100, 1000, 400, 3},  // whole records only
    {502, 21, 481, 962, 481, 2},
    {502, 21, 482, 10, 0, 0},      // a record larger than the room: no block can carry it
    {21, 21, 0, 0, 0, 1},          // fitted to a request without data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxBlockSize << '/' << c.headerLength << '/' << c.recordSize << '/'
                                    << c.dataLength);
    const int room = CHComms::GetBlockRoom(c.maxBlockSize, c.headerLength, c.recordSize);
    EXPECT_EQ(room, c.room);
    EXPECT_EQ(CHComms::CountBlocks(room, c.dataLength), c.blocks);
  }
}

// The table sets critical codes beside non-critical neighbours, such as -1107 and -1108, so that a
// widened range shows up. The sign matters as well: -1101 is critical, 1101 is not.
TEST(HCommsResults, CriticalFailuresAreExactlyTheListedOnes)
{
  const struct {
    int result;
    bool critical;
  } cases[] = {
    {0, false},     {-1, true},     {-2, false},    {-111, false},  {-112, true},   {-113, false},    {-1100, false}, {-1101, true},  {-1107, true},
    {-1108, false}, {-1111, false}, {-1112, false}, {-1113, true},  {-1114, false}, {-1115, true},
    {-1119, true},  {-1120, false}, {-1121, true},  {-1122, true},  {-1123, false}, {-1124, true},
    {-1125, false}, {-1126, true},  {-1129, true},  {-1130, false}, {1101, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CHComms::IsCriticalFailure(c.result), c.critical) << c.result;
}

// Index 127 is the last one with a name of its own; indices just outside the table give an empty
// string rather than reading past it, while 0xFFFF is a special value with a general text.
TEST(HCommsResults, CommandNames)
{
  EXPECT_EQ(CHComms::GetNetCmdString(0), "UNDEF.");
  EXPECT_EQ(CHComms::GetNetCmdString(13), "PLU RECORD");
  EXPECT_EQ(CHComms::GetNetCmdString(72), "PAYMENT KEY RECORD");
  EXPECT_EQ(CHComms::GetNetCmdString(127), "PLU DATA PRINT REC");
  EXPECT_EQ(CHComms::GetNetCmdString(128), "");
  EXPECT_EQ(CHComms::GetNetCmdString(-1), "");
  EXPECT_EQ(CHComms::GetNetCmdString(0xFFFF), "Processing command");
  for (const char* name : CHComms::KWcmdTexts)
    ASSERT_TRUE(name && *name);
}

TEST(HCommsProgress, UpdatesReachALiveWindowOnly)
{
  auto window = std::make_unique<MessageRecorder>();
  CHComms comms(-1, window.get());
  EXPECT_EQ(comms.GetNotifyWindow().Get(), window.get());
  // Held by reference across the window's destruction below, so the same target object is seen to
  // go from live to empty.
  const CAppMessageTarget& target = comms.GetNotifyWindow();

  // The WORD overload packs its arguments in pairs: 3 and 10 become wParam 0x0003000A, and the
  // third goes into the high half of lParam. The casts choose the overload; the UINT and LONG form
  // passes both values through unchanged.
  EXPECT_EQ(CHComms::PostUpdateMsg(target, WORD(3), WORD(10), WORD(0xFFFF)), TRUE);
  EXPECT_EQ(CHComms::PostUpdateMsg(target, UINT(0x12345678), LONG(-5)), TRUE);
  // Posting only queues the message, so events must be processed before the recorder has anything
  // to show.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window->Count() == 2; }));
  const auto messages = window->Messages();
  EXPECT_EQ(messages[0].message, 0x806Bu);
  EXPECT_EQ(messages[0].eventType, QEvent::User + 107);
  EXPECT_EQ(messages[0].wParam, WPARAM(0x0003000A));
  // Masked after the shift, because a high word of 0xFFFF may have been sign-extended in a wider
  // lParam.
  EXPECT_EQ(messages[0].lParam >> 16 & 0xFFFF, 0xFFFF);
  EXPECT_EQ(messages[0].lParam & 0xFFFF, 0);
  EXPECT_EQ(messages[1].wParam, WPARAM(0x12345678));
  EXPECT_EQ(messages[1].lParam, -5);

  window.reset();
  EXPECT_EQ(CHComms::PostUpdateMsg(target, WORD(4), WORD(10), WORD(13)), FALSE);
  EXPECT_EQ(comms.GetNotifyWindow().Get(), nullptr);
}

TEST(HCommsRequests, ImpossibleRequestsAreRefusedBeforeAnythingIsSent)
{
  CHComms comms; // not even connected: a refusal must come first
  std::vector<BYTE> reply;
  // Builds a buffer of header, prefix and data, filled with 0x41, then writes a valid header over
  // the first bytes, so that only the sizes or page numbers can cause a refusal.
  const auto request = [&comms](int prefix, int data) {
    std::vector<BYTE> bytes(static_cast<std::size_t>(CHComms::kHeaderSize + prefix + data), 0x41);
    comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(bytes.data()), 4000, 0xFF, 13, 'U');
    return bytes;
  };
  const DWORD seq = comms.GetSendSequence();
  // In 502-byte blocks, a 250-byte prefix leaves 231 bytes of room, so 65535 bytes need 284
  // blocks; 4000 bytes need 9 blocks a page, so 40 pages need 360. The fitted packet would be 21 +
  // 255 + 65535 = 65811 bytes, above the field's limit of 65537. Page 2 of 2 fails because pages
  // count from 0.
  const struct {
    const char* what;
    std::function<int()> send;
  } cases[] = {
    {"record larger than the room", [&] { auto r = request(0, 600); return comms.SendDataBlocks(r, reply, 0, 482, 600, false); }},
    {"request shorter than announced", [&] { auto r = request(0, 10); return comms.SendDataBlocks(r, reply, 0, 0, 11, false); }},
    {"more than 255 blocks", [&] { auto r = request(250, 65535); return comms.SendDataBlocks(r, reply, 250, 0, 65535, false); }},
    {"fitted packet beyond the size field", [&] { auto r = request(255, 65535); return comms.SendDataBlocks(r, reply, 255, 0, 65535, true); }},
    {"page outside the pages", [&] { auto r = request(0, 10); return comms.SendDataPages(2, 2, r, reply, 0, 10); }},
    {"pages beyond 255 blocks", [&] { auto r = request(0, 4000); return comms.SendDataPages(0, 40, r, reply, 0, 4000); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.send();
      ADD_FAILURE() << "not refused";
    } catch (const CCancelException& e) {
      EXPECT_EQ(e.m_cause, CCancelException::badData);
      EXPECT_EQ(e.m_hostMsg, -104);
    }
  }
  // A transfer takes a new sequence number, so an unchanged one shows that each refusal came
  // before that step.
  EXPECT_EQ(comms.GetSendSequence(), seq) << "no transfer took place";
}

// A scale that takes every packet and never answers.
class SilentPeerTest : public ::testing::Test {
protected:
  // Port 0 lets the system pick a free port, which the link must then be told through SetHostPort,
  // since it accepts replies from that port only. Client and server share one thread: Connect can
  // finish before the server accepts, because the system completes the connection for a listening
  // socket.
  void SetUp() override
  {
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    comms.SetHostPort(server.serverPort());
    ASSERT_NE(comms.Connect("127.0.0.1", server.serverPort()), 0);
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    peer = server.nextPendingConnection();
  }

  QTcpServer server;
  // Owned by the server, which deletes it; tests must not.
  QTcpSocket* peer = nullptr;
  CHComms comms;
};

// Each attempt doubles the wait, so the sum is 10 * 63 = 630 ms, the lower bound below. All
// attempts belong to one transfer and use up a single sequence number.
TEST_F(SilentPeerTest, SixUnansweredAttemptsWithADoublingWaitGiveNoValidReply)
{
  comms.SetWaitTimeout(10); // 10 + 20 + 40 + 80 + 160 + 320 ms
  std::vector<BYTE> request(CHComms::kHeaderSize);
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 254, 17, 'Q');
  std::vector<BYTE> reply;
  const DWORD seq = comms.GetSendSequence();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kNoValidReply);
  const auto ms =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(ms, 630);
  EXPECT_LT(ms, 5000);
  EXPECT_EQ(comms.GetWaitTimeout(), 10u) << "the caller's time-out is restored";
  EXPECT_EQ(comms.GetSendSequence(), seq + 1);
  ASSERT_TRUE(ProcessEventsUntil([&] { return peer->bytesAvailable() >= 6 * 51; }));
  // Keeps processing events for another 50 ms, so that a seventh packet would have time to arrive
  // and spoil the exact count.
  ProcessEventsUntil([] { return false; }, 50);
  EXPECT_EQ(peer->bytesAvailable(), 6 * 51) << "six packets of 30 + 21 bytes";
}

TEST_F(SilentPeerTest, FewerRetriesEndSooner)
{
  comms.SetWaitTimeout(10);
  // The setting counts attempts in total, not repeats after the first: with 1, exactly one 51-byte
  // packet goes out.
  comms.SetPacketRetries(1);
  std::vector<BYTE> request(CHComms::kHeaderSize);
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 254, 17, 'Q');
  std::vector<BYTE> reply;
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kNoValidReply);
  ASSERT_TRUE(ProcessEventsUntil([&] { return peer->bytesAvailable() >= 51; }));
  ProcessEventsUntil([] { return false; }, 50);
  EXPECT_EQ(peer->bytesAvailable(), 51);
}

TEST_F(SilentPeerTest, OnlyRepliesFromTheHostPortAreTaken)
{
  comms.SetWaitTimeout(100);
  comms.SetPacketRetries(1);
  // The handler runs on the test's own thread, so it can answer only because SendDataBlocks
  // dispatches events while it waits.
  ASSERT_TRUE(QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] {
    // The packet back as a valid reply from its destination.
    QByteArray packet = peer->readAll();
    // Offset 4 is the sender's ID. The echo would otherwise carry the link's own ID, so it is
    // replaced with 254, the destination of the request.
    packet[CHComms::kWireLead + 4] = char(254);
    peer->write(packet);
    peer->flush();
  }));
  std::vector<BYTE> request(CHComms::kHeaderSize);
  std::vector<BYTE> reply;
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 254, 17, 'U');
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kDone);
  EXPECT_EQ(reply.size(), std::size_t(CHComms::kHeaderSize));
  EXPECT_EQ(comms.GetReplySrcID(), 254);

  // The peer goes on answering as before, but its port no longer matches the configured one, so
  // its replies are ignored until the 100 ms wait runs out.
  comms.SetHostPort(CHComms::kHostCommandPort); // not the peer's port
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 254, 17, 'U');
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kNoValidReply);
}

TEST_F(SilentPeerTest, ARefusedReplyRepeatedBehindItselfIsNotReadAgainForTheNextAttempt)
{
  // The first answer carries another command and comes twice in one write;
  // the second answer is right. A copy left queued answers the resent packet
  // by its sequence and block number and would be refused in place of it.
  comms.SetPacketRetries(2);
  int requests = 0;
  QByteArray received;
  ASSERT_TRUE(QObject::connect(peer, &QTcpSocket::readyRead, peer, [&] {
    received += peer->readAll();
    // TCP keeps no packet boundaries, so bytes are collected and cut into whole packets of lead
    // plus header; a partial one waits for the next read.
    while (received.size() >= CHComms::kWireLead + CHComms::kHeaderSize) {
      QByteArray packet = received.left(CHComms::kWireLead + CHComms::kHeaderSize);
      received.remove(0, packet.size());
      if (++requests == 1) {
        // The command travels high byte first at offsets 9 and 10, so raising the byte at 10 turns
        // 17 into 18 while sequence and block number still match.
        packet[CHComms::kWireLead + 10] = char(packet[CHComms::kWireLead + 10] + 1); // command, low byte
        packet += packet;
      }
      peer->write(packet);
      peer->flush();
    }
  }));
  std::vector<BYTE> request(CHComms::kHeaderSize);
  std::vector<BYTE> reply;
  // With destination 0xFF the echo is accepted with its sender byte unchanged, so the handler need
  // not patch offset 4 as the test above does.
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 0xFF, 17, 'U');
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kDone);
  // With only two attempts, a stale copy taken for the second answer would use up the last one,
  // and the transfer could not end in kDone.
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(comms.GetReplyCommand(), 17);
}

TEST_F(SilentPeerTest, AClosedConnectionFailsAtOnceWithoutRetrying)
{
  // One wait of 5000 ms is already twice the 2500 ms limit checked below, so meeting the limit
  // shows that the disconnect ended the wait, not the time-out.
  comms.SetWaitTimeout(5000);
  std::vector<BYTE> request(CHComms::kHeaderSize);
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 254, 17, 'Q');
  ASSERT_TRUE(QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] { peer->disconnectFromHost(); }));
  std::vector<BYTE> reply;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kNoValidReply);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_FALSE(comms.IsConnected());
  // A later command on the dead link fails at once too.
  EXPECT_EQ(comms.SendDataBlocks(request, reply, 0, 0, 0, false), CHComms::kNoValidReply);
  // Measured from the same start, so both calls together have to fit within the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}
