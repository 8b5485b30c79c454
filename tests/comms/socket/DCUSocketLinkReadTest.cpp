// How a link attached to the scale connection socket gets its chunks: what
// arrives while it handles one is read at once, without a turn of the event
// loop, yet a file that keeps coming lets the loop turn; the end of the
// connection after the data; and a detached link leaves the socket as it was.
// The peer is a plain socket of the test's own thread, so the test decides
// what the system holds at each moment.
#include "comms/socket/DCUSocket.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Keeps what a link gets; onChunk runs inside the delivery of each chunk.
class LinkReadRecorder : public IDCUSocketReader {
public:
  void ProcessPendingRead(const BYTE* data, UINT count, std::string& /*peer*/, UINT& /*port*/) override
  {
    received.append(reinterpret_cast<const char*>(data), qsizetype(count));
    ++chunks;
    if (onChunk)
      onChunk();
  }
  void ConnectionEnded(std::string& /*peer*/, UINT& /*port*/) override { ++ends; }

  QByteArray received;
  int chunks = 0;
  int ends = 0;
  std::function<void()> onChunk;
};

class DCUSocketLinkReadTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    socket.SetScalePorts(CDCUSocket::kTextCommandPort, server.serverPort());
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    peer.reset(server.nextPendingConnection());
    ASSERT_TRUE(peer);
  }

  // Hands the bytes to the system at once: on loopback they are then waiting
  // at the socket's end.
  void PeerSends(const QByteArray& bytes)
  {
    peer->write(bytes);
    while (peer->bytesToWrite() > 0)
      ASSERT_TRUE(peer->waitForBytesWritten(5000));
  }

  // Set when the event loop has turned since MarkTurn.
  void MarkTurn()
  {
    turned = false;
    QMetaObject::invokeMethod(&context, [this] { turned = true; }, Qt::QueuedConnection);
  }

  QTcpServer server;
  CDCUSocket socket;
  std::unique_ptr<QTcpSocket> peer;
  QObject context;
  bool turned = false;
};

TEST_F(DCUSocketLinkReadTest, WhatArrivesWhileALinkHandlesAChunkIsReadWithoutATurnOfTheLoop)
{
  LinkReadRecorder link;
  socket.HandleReceiveFromHere(&link);
  const QByteArray first(3000, 'a');
  const QByteArray second(5000, 'b');
  bool secondSent = false;
  bool turnedBeforeAll = true;
  link.onChunk = [&] {
    if (!secondSent) {
      secondSent = true;
      MarkTurn();
      PeerSends(second);
    }
    if (link.received.size() == first.size() + second.size())
      turnedBeforeAll = turned;
  };
  PeerSends(first);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link.received.size() >= first.size() + second.size(); }));
  EXPECT_EQ(link.received, first + second);
  EXPECT_FALSE(turnedBeforeAll);
  socket.HandleReceiveFromHere(nullptr);
}

TEST_F(DCUSocketLinkReadTest, AFileThatKeepsComingLetsTheLoopTurn)
{
  LinkReadRecorder link;
  socket.HandleReceiveFromHere(&link);
  // Each chunk is slow to handle and the peer has the next piece there by
  // its end: the system is not empty until the last piece.
  constexpr int kPieces = 40;
  const QByteArray piece(1000, 'p');
  int sent = 1;
  int sentAtTurn = 0;
  link.onChunk = [&] {
    if (link.chunks == 1)
      MarkTurn(); // the turn that brought the first chunk does not count
    else if (turned && sentAtTurn == 0)
      sentAtTurn = sent;
    if (sent < kPieces && link.received.size() == qsizetype(sent) * piece.size()) {
      ++sent;
      PeerSends(piece);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  PeerSends(piece);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link.received.size() >= kPieces * piece.size(); }));
  EXPECT_EQ(link.received, piece.repeated(kPieces));
  EXPECT_GT(sentAtTurn, 0) << "the loop did not turn while the file came";
  EXPECT_LT(sentAtTurn, kPieces);
  socket.HandleReceiveFromHere(nullptr);
}

TEST_F(DCUSocketLinkReadTest, PeerClosingMidFileGivesTheLinkEverythingAndOneEnd)
{
  LinkReadRecorder link;
  socket.HandleReceiveFromHere(&link);
  // More than one chunk's worth, then the close right behind it.
  QByteArray file(CDCUSocket::kLinkChunkSize * 2 + 777, '\0');
  for (qsizetype i = 0; i < file.size(); ++i)
    file[i] = char(i * 7);
  PeerSends(file);
  peer->disconnectFromHost();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link.ends > 0; }));
  EXPECT_EQ(link.received, file);
  // Whole chunks up to the end, not the socket's notification-sized pieces.
  EXPECT_LT(link.chunks, 16);
  tztest::ProcessEventsUntil([] { return false; }, 50);
  EXPECT_EQ(link.ends, 1);
  EXPECT_FALSE(socket.IsConnected());
  socket.HandleReceiveFromHere(nullptr);
}

TEST_F(DCUSocketLinkReadTest, ADetachedLinkLeavesTheWaiterWholeReplies)
{
  LinkReadRecorder link;
  socket.HandleReceiveFromHere(&link);
  PeerSends("for the link");
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link.received == "for the link"; }));
  socket.HandleReceiveFromHere(nullptr);
  socket.ArmWaiter();
  socket.SetWaitTimeout(5000);
  const QByteArray reply("a reply in one piece", 21); // with its NUL
  PeerSends(reply);
  EXPECT_EQ(socket.WaitForEvent(), reply.size());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(socket.GetReceiveBuffer())), reply.left(20));
}

} // namespace
