// The blocking socket against a peer in the test: sends cut to the buffer
// length, waits that end on data, abort, quit or time-out while events keep
// running, a reply at the deadline, the peer's close, a connection handed
// over from another thread, and waits on a worker's thread, also for a
// socket whose waits read the system's socket themselves.
#include "core/host/ExSocket.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using tztest::ProcessEventsUntil;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds, one reason why the lower limits in the tests lie a little
// under the time-outs they check, such as 55 for 60.
std::int64_t MsSince(Clock::time_point start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A derived socket's receive notification, as the host link has; one that
// says it does no more lets a worker's wait read for it.
class NotifyingSocket : public CExSocket {
public:
  // With the default the wait has to go through OnReceive; with true a wait on a worker's thread
  // may read without calling it.
  explicit NotifyingSocket(bool saysSo = false) : m_saysSo(saysSo) {}
  // A plain int without a lock, so it is read on the thread that owns the socket.
  int notifications = 0;

protected:
  void OnReceive(int) override
  {
    ++notifications;
    // This is what ends a wait with data. A CExSocket without such a notification times out even
    // though bytes have come, as a test below shows.
    SetDataEvent();
  }
  bool ReceiveSetsDataEventOnly() const override { return m_saysSo; }

private:
  bool m_saysSo;
};

class ExSocketTest : public ::testing::Test {
protected:
  // Port 0 lets the system choose a free port, which the tests then ask for with serverPort().
  void SetUp() override { ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }

  // Connects the socket and returns the server's side of the connection.
  std::unique_ptr<QTcpSocket> ConnectPeer(CExSocket& socket)
  {
    // The system completes a connection while it is still queued at the listening socket, so one
    // thread can connect first and accept afterwards.
    EXPECT_NE(socket.Connect("127.0.0.1", server.serverPort()), 0);
    return AcceptPeer();
  }

  // The server's side of a connection a socket made (on any thread); null
  // when none came.
  std::unique_ptr<QTcpSocket> AcceptPeer()
  {
    // A connection the server has already taken in is not announced a second time, so pending ones
    // are looked for before waiting.
    EXPECT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    // The server is the Qt parent of the sockets it hands out. Without a parent the unique_ptr is
    // the one owner.
    if (peer)
      peer->setParent(nullptr);
    return peer;
  }

  static void PeerSends(QTcpSocket& peer, const QByteArray& bytes)
  {
    peer.write(bytes);
    // flush() hands the bytes to the system at once, without the event loop. It also returns false
    // when nothing was left to write, hence the second condition.
    ASSERT_TRUE(peer.flush() || peer.bytesToWrite() == 0);
  }

  // Reads what the peer gets until count bytes or a quiet spell.
  static QByteArray PeerReads(QTcpSocket& peer, qint64 count, int quietMs = 1000)
  {
    QByteArray got;
    // Stops at count bytes or when waitForReadyRead fails, after the quiet time or on a close. The
    // result can be longer than count, because readAll takes whatever is there.
    while (got.size() < count && (peer.bytesAvailable() > 0 || peer.waitForReadyRead(quietMs)))
      got += peer.readAll();
    return got;
  }

  QTcpServer server;
};

// Runs body inside QCoreApplication::exec(), where a quit request counts.
int RunInsideApplicationLoop(const std::function<void()>& body)
{
  // Ends a loop that would hang: after 20 seconds exec() returns 99, which does not match the code
  // a test expects.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(20000);
  // The zero timer puts the body off until exec() runs; called directly it would run before there
  // is a loop to quit.
  QTimer::singleShot(0, &guard, body);
  return QCoreApplication::exec();
}

} // namespace

TEST_F(ExSocketTest, DefaultsAsTheSystemSets)
{
  CExSocket socket;
  EXPECT_EQ(socket.GetWaitTimeout(), 1000u);
  // The tests on cut sends and on the 7000 bytes received in two parts count on this length.
  EXPECT_EQ(socket.GetBufferLen(), 5000);
  EXPECT_EQ(socket.GetTargetEndian(), 'N');
  EXPECT_EQ(socket.GetConnectTime(), 0u);
  EXPECT_TRUE(socket.GetCPUType().empty());
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_TRUE(socket.IsKindOf(TZ_RUNTIME_CLASS(CExSocket)));
}

TEST_F(ExSocketTest, ExchangesMessagesAndTextsWithTheirNul)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  EXPECT_TRUE(socket.IsConnected());
  EXPECT_EQ(socket.GetPeerPort(), server.serverPort());

  const BYTE request[] = {1, 2, 3};
  EXPECT_EQ(socket.SendMsg(request, 3), TRUE);
  EXPECT_EQ(PeerReads(*peer, 3), QByteArray("\x01\x02\x03", 3));
  // The string overload sends the terminating NUL too, so "PING" makes 5 bytes, while the pointer
  // overload above sends just the 3 it is given.
  EXPECT_EQ(socket.SendMsg(std::string("PING")), TRUE);
  EXPECT_EQ(PeerReads(*peer, 5), QByteArray("PING\0", 5));

  PeerSends(*peer, "reply");
  // The wait returns the number of bytes it received, and GetBytesReceived still gives the same
  // number afterwards.
  EXPECT_EQ(socket.WaitForEvent(), 5);
  EXPECT_EQ(socket.GetBytesReceived(), 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(socket.GetReceiveBuffer()), 5), "reply");

  PeerSends(*peer, "again");
  EXPECT_EQ(socket.WaitForHostReply(), 5);
  EXPECT_EQ(socket.GetBytesReceived(), 0) << "WaitForHostReply clears the count it returns";
}

TEST_F(ExSocketTest, ConnectToAClosedPortFails)
{
  // Taken before close(), because a server that no longer listens reports port 0.
  const quint16 port = server.serverPort();
  server.close();
  CExSocket socket;
  EXPECT_EQ(socket.Connect("127.0.0.1", port), 0);
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(socket.SendMsg(std::string("x")), FALSE);
}

TEST_F(ExSocketTest, SendIsCutToTheBufferLengthAndReportsTheCutMessageSent)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  const std::vector<BYTE> big(6000, 0x5A);
  EXPECT_EQ(socket.SendMsg(big.data(), 6000), TRUE);
  // Asking for all 6000 makes the peer wait for a quiet spell after the 5000th byte, so any byte
  // sent beyond the limit would be counted. The short spell keeps that wait at 200 ms.
  EXPECT_EQ(PeerReads(*peer, 6000, 200).size(), 5000);

  // The new length holds for the open connection at once: 10 of the 6000 bytes go out, and the
  // result is still TRUE.
  socket.SetBufferLen(10);
  EXPECT_EQ(socket.SendMsg(big.data(), 6000), TRUE);
  EXPECT_EQ(PeerReads(*peer, 6000, 200).size(), 10);
}

TEST_F(ExSocketTest, WithoutAReceiveNotificationTheWaitTimesOutEvenWithBytes)
{
  // The plain class on purpose: nothing here calls SetDataEvent when bytes arrive.
  CExSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  socket.SetWaitTimeout(60);
  PeerSends(*peer, "unseen");
  const auto start = Clock::now();
  EXPECT_EQ(socket.WaitForEvent(), CExSocket::kWaitTimedOut);
  EXPECT_GE(MsSince(start), 55);
  EXPECT_LT(MsSince(start), 5000);
}

TEST_F(ExSocketTest, TimeOutWithoutReplyKeepsEventsRunning)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  socket.SetWaitTimeout(80);
  bool handled = false;
  // Due well within the 80 ms. It can fire only if the wait itself handles the thread's events,
  // since nothing else does so here.
  QTimer::singleShot(10, [&handled] { handled = true; });
  const auto start = Clock::now();
  EXPECT_EQ(socket.WaitForEvent(), CExSocket::kWaitTimedOut);
  EXPECT_GE(MsSince(start), 75);
  EXPECT_LT(MsSince(start), 5000);
  EXPECT_TRUE(handled) << "the thread's events run during the wait";
}

TEST_F(ExSocketTest, AReplyThatArrivedByTheDeadlineIsStillReceived)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  // The deadline has passed as soon as the wait starts, so the bytes are found only if the wait
  // looks once more before it gives up.
  socket.SetWaitTimeout(0);
  PeerSends(*peer, "late");
  std::this_thread::sleep_for(30ms); // in the system's buffers, not yet announced
  EXPECT_EQ(socket.WaitForEvent(), 4);
}

TEST_F(ExSocketTest, WhatOneReceiveLeavesIsTakenByTheNextWaitAtOnce)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  // More than the buffer of 5000 takes: the first wait gives 5000 and leaves 2000 in the system.
  PeerSends(*peer, QByteArray(7000, 'x'));
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(socket.WaitForEvent(), 5000);
  socket.SetWaitTimeout(0); // no new data will come: the rest must be announced again
  EXPECT_EQ(socket.WaitForEvent(), 2000);
}

TEST_F(ExSocketTest, AbortEndsTheWaitAndLeavesTheTimeOutUnlimited)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  socket.SetWaitTimeout(10000);
  // Runs on the socket's own thread, out of the events that the wait handles.
  QTimer::singleShot(20, [&socket] { socket.AbortComms(); });
  const auto start = Clock::now();
  EXPECT_EQ(socket.WaitForEvent(), CExSocket::kWaitAborted);
  EXPECT_LT(MsSince(start), 5000);
  // An abort overwrites the 10 seconds set above, so a caller that wants a limit again has to set
  // it after an abort.
  EXPECT_EQ(socket.GetWaitTimeout(), CExSocket::kNoTimeout);

  PeerSends(*peer, "ignored until the next send");
  EXPECT_EQ(socket.WaitForEvent(), CExSocket::kWaitAborted) << "the abort stays until SendMsg";

  // The next exchange clears the abort and waits without limit.
  EXPECT_EQ(socket.SendMsg(std::string("next")), TRUE);
  QTimer::singleShot(50, [&peer] { PeerSends(*peer, "answer"); });
  // The count is left open: the bytes ignored during the abort may still be there and be received
  // first or together with the answer.
  EXPECT_GT(socket.WaitForEvent(), 0);
  EXPECT_EQ(socket.GetWaitTimeout(), CExSocket::kNoTimeout);
}

TEST_F(ExSocketTest, AbortFromAnotherThreadEndsAnUnlimitedWait)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  socket.SetWaitTimeout(CExSocket::kNoTimeout);
  std::thread canceller([&socket] {
    // Gives the wait time to begin. Should the abort come earlier, the result is the same, because
    // an abort stays until the next SendMsg.
    std::this_thread::sleep_for(30ms);
    socket.AbortComms();
  });
  EXPECT_EQ(socket.WaitForEvent(), CExSocket::kWaitAborted);
  // The thread uses the socket by reference and has to end before the socket does.
  canceller.join();
}

TEST_F(ExSocketTest, QuitDuringAWaitEndsItAndTheApplicationLoop)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  socket.SetWaitTimeout(CExSocket::kNoTimeout);
  int during = 0;
  const int code = RunInsideApplicationLoop([&] {
    // The quit arrives while the wait is running inside exec(). It must end the wait and still
    // reach the outer loop, which then returns 5.
    QTimer::singleShot(20, [] { QCoreApplication::exit(5); });
    during = socket.WaitForEvent();
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(during, CExSocket::kWaitQuitMet);
}

TEST_F(ExSocketTest, ThePeersCloseEndsTheWaitWithNothingAfterItsLastBytes)
{
  NotifyingSocket socket;
  auto peer = ConnectPeer(socket);
  ASSERT_TRUE(peer);
  socket.SetWaitTimeout(5000);
  PeerSends(*peer, "bye");
  // Qt sends what is still unwritten before it closes, so "bye" goes ahead of the close.
  peer->disconnectFromHost();
  const auto start = Clock::now();
  EXPECT_EQ(socket.WaitForEvent(), 3);
  // A close gives 0, which callers can tell apart from kWaitTimedOut. The limit of 2500 ms, half
  // the time-out, shows that the wait did not run out.
  EXPECT_EQ(socket.WaitForEvent(), 0);
  EXPECT_LT(MsSince(start), 2500) << "the close wakes the wait";
  EXPECT_FALSE(socket.IsConnected());
}

TEST_F(ExSocketTest, AConnectionMadeOnAnotherThreadIsTakenOver)
{
  // Stays -1 if the connection fails, which the check after the join catches.
  qintptr handed = -1;
  const quint16 port = server.serverPort();
  std::thread connector([&handed, port] {
    // A QTcpSocket belongs to the thread it was made on, so only the system's descriptor goes
    // across. Detached, it outlives this object.
    QTcpSocket own;
    own.connectToHost(QHostAddress::LocalHost, port);
    if (own.waitForConnected(5000))
      handed = CExSocket::DetachSocketDescriptor(own);
  });
  // Joined before handed is read, so the plain variable needs no lock.
  connector.join();
  ASSERT_GE(handed, 0);

  NotifyingSocket socket;
  ASSERT_TRUE(socket.Attach(handed));
  EXPECT_TRUE(socket.IsConnected());
  EXPECT_EQ(socket.GetPeerPort(), port);
  // Accepted only now: until here the connection waited in the server's queue, and Attach did not
  // need the peer.
  std::unique_ptr<QTcpSocket> peer = AcceptPeer();
  ASSERT_TRUE(peer);

  EXPECT_EQ(socket.SendMsg(std::string("hi")), TRUE);
  EXPECT_EQ(PeerReads(*peer, 3), QByteArray("hi\0", 3));
  PeerSends(*peer, "ok");
  EXPECT_EQ(socket.WaitForEvent(), 2);

  CExSocket unattached;
  EXPECT_FALSE(unattached.Attach(-1));
}

TEST_F(ExSocketTest, OnAWorkersThreadAWaitEndsAsOnTheApplicationsThread)
{
  // A worker first looks at its socket alone for a moment; a reply after
  // that, a time-out, an abort and the thread's events are the loop's.
  struct Case {
    const char* name;
    int replyAfterMs; // -1: none
    int abortAfterMs; // -1: none
    DWORD timeout;
    int result;
    // False means that the timer is not checked, not that it must stay silent: a quick reply may
    // end the wait before the timer is due.
    bool eventsRun; // a timer of the thread's fires during the wait
  };
  const Case cases[] = {
    {"quick reply", 0, -1, 5000, 3, false},
    {"reply after the first look", 60, -1, 5000, 3, true},
    {"no reply", -1, -1, 80, CExSocket::kWaitTimedOut, true},
    {"abort from another thread", -1, 40, CExSocket::kNoTimeout, CExSocket::kWaitAborted, true},
  };
  const quint16 port = server.serverPort();
  for (const Case& c : cases) {
    for (const bool readsInWaits : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (readsInWaits ? ", the wait reads" : ", the socket reads"));
      // Says that the worker is ready and also gives this thread the socket to abort.
      std::atomic<CExSocket*> connected{nullptr};
      // go starts the measured wait once the peer is accepted, done reports its end, and release
      // lets the worker destroy its socket.
      std::atomic<bool> go{false}, done{false}, release{false};
      int result = 0;
      bool timerFired = false;
      std::int64_t ms = 0;
      // A thread as workers have, with its event dispatcher from the start.
      std::unique_ptr<QThread> worker(QThread::create([&] {
        NotifyingSocket socket(readsInWaits);
        const bool up = socket.Connect("127.0.0.1", port) != 0;
        socket.SetWaitTimeout(c.timeout);
        connected = &socket;
        // Sleeping handles no events, so nothing is received or fired before the wait under test
        // begins.
        while (!go)
          std::this_thread::sleep_for(1ms);
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&timerFired] { timerFired = true; });
        // 20 ms is shorter than the 40, 60 and 80 ms of the cases that check the timer, so it
        // falls due while their waits still run.
        timer.start(20);
        const auto start = Clock::now();
        // -100 marks a connection that failed.
        result = up ? socket.WaitForEvent() : -100;
        ms = MsSince(start);
        done = true;
        while (!release) // an abort may still be on its way to the socket
          std::this_thread::sleep_for(1ms);
      }));
      worker->start();
      while (!connected)
        std::this_thread::sleep_for(1ms);
      std::unique_ptr<QTcpSocket> peer = AcceptPeer();
      ASSERT_TRUE(peer);
      go = true;
      if (c.replyAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.replyAfterMs));
        PeerSends(*peer, "abc");
      }
      if (c.abortAfterMs >= 0) {
        // Counted from go, like the reply's delay, and not from the moment the worker enters its
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.abortAfterMs));
        connected.load()->AbortComms();
      }
      while (!done)
        std::this_thread::sleep_for(1ms);
      release = true;
      // The worker writes result, timerFired and ms without locks; they are read once the thread
      // has ended.
      worker->wait();
      EXPECT_EQ(result, c.result);
      // Well under the 5 seconds of the reply cases, so the reply ended the wait and not the
      // time-out.
      EXPECT_LT(ms, 4000);
      if (c.result == CExSocket::kWaitTimedOut) {
        EXPECT_GE(ms, 75);
      }
      if (c.eventsRun) {
        EXPECT_TRUE(timerFired) << "the thread's events run during the wait";
      }
    }
  }
}

TEST_F(ExSocketTest, OnAWorkersThreadAWaitThatReadsItselfGivesWhatTheSocketsReadGives)
{
  // The bytes are in the system before the waits; the socket that does not
  // say its notification only signals must still be notified.
  struct Case {
    const char* name;
    QByteArray bytes;
    bool close; // the peer closes behind them
    // One entry for each WaitForEvent call, in order. 7000 bytes give 5000 and then 2000; a close
    // behind "bye" gives 3 and then 0.
    std::vector<int> results;
  };
  const Case cases[] = {
    {"a reply", "abc", false, {3}},
    {"more than one read takes", QByteArray(7000, 'x'), false, {5000, 2000}},
    {"the last bytes and the close", "bye", true, {3, 0}},
  };
  const quint16 port = server.serverPort();
  for (const Case& c : cases) {
    for (const bool readsInWaits : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (readsInWaits ? ", the wait reads" : ", the socket reads"));
      std::atomic<bool> connected{false}, go{false};
      std::vector<int> results;
      std::string first;
      int notifications = 0;
      bool upAfter = true;
      std::unique_ptr<QThread> worker(QThread::create([&] {
        NotifyingSocket socket(readsInWaits);
        const bool up = socket.Connect("127.0.0.1", port) != 0;
        socket.SetWaitTimeout(1000);
        connected = true;
        while (!go)
          std::this_thread::sleep_for(1ms);
        // A failed connection skips the loop and leaves results empty, which fails the comparison
        // below.
        for (std::size_t i = 0; up && i < c.results.size(); ++i) {
          results.push_back(socket.WaitForEvent());
          // Copied before the second wait can overwrite the buffer. The text is read up to a NUL,
          // so the buffer must hold one behind the received bytes, even behind a full 5000.
          if (i == 0 && results[0] > 0)
            first.assign(reinterpret_cast<const char*>(socket.GetReceiveBuffer()));
        }
        // Taken on the worker while the socket still exists.
        notifications = socket.notifications;
        upAfter = socket.IsConnected();
      }));
      worker->start();
      while (!connected)
        std::this_thread::sleep_for(1ms);
      std::unique_ptr<QTcpSocket> peer = AcceptPeer();
      ASSERT_TRUE(peer);
      PeerSends(*peer, c.bytes);
      if (c.close)
        peer->disconnectFromHost();
      // Time for the bytes, and the close behind them, to reach the system before the worker
      // begins its first wait.
      std::this_thread::sleep_for(30ms);
      go = true;
      worker->wait();
      EXPECT_EQ(results, c.results);
      // The first wait takes at most 5000 bytes, so the 7000 of the second case are cut to that
      // for the comparison.
      EXPECT_EQ(first, c.bytes.left(5000).toStdString()) << "the receive buffer holds the bytes";
      EXPECT_EQ(upAfter, !c.close);
      // The socket that makes no promise must have been notified. The other must not be for a
      // short reply without a close; for the remaining cases the number is left open.
      if (!readsInWaits) {
        EXPECT_GE(notifications, 1);
      } else if (!c.close && c.bytes.size() < 5000) {
        EXPECT_EQ(notifications, 0) << "a quick reply is read without the socket's notification";
      }
    }
  }
}

TEST_F(ExSocketTest, OnAWorkersThreadWhatIsPostedToItIsHandledWhileRepliesComeAtOnce)
{
  // Replies this quick never leave a wait to the event loop.
  const quint16 port = server.serverPort();
  for (const bool readsInWaits : {false, true}) {
    SCOPED_TRACE(readsInWaits ? "the wait reads" : "the socket reads");
    // Keeps the loop finite if the posted call is never handled. The count then reaches the limit
    // and the last check fails.
    constexpr int kMostExchanges = 3000;
    std::atomic<QObject*> context{nullptr};
    std::atomic<bool> handled{false}, done{false}, release{false};
    int exchanges = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] {
      NotifyingSocket socket(readsInWaits);
      // Made on the worker and so living there: a call queued to it runs only when that thread
      // handles its events, which here happens within the waits.
      QObject own;
      const bool up = socket.Connect("127.0.0.1", port) != 0;
      socket.SetWaitTimeout(5000);
      context = &own;
      while (up && !handled && exchanges < kMostExchanges && socket.SendMsg(std::string("x")) &&
             socket.WaitForEvent() > 0)
        ++exchanges;
      done = true;
      while (!release) // what was posted is posted to a live object
        std::this_thread::sleep_for(1ms);
    }));
    worker->start();
    while (!context)
      std::this_thread::sleep_for(1ms);
    std::unique_ptr<QTcpSocket> peer = AcceptPeer();
    ASSERT_TRUE(peer);
    int echoed = 0;
    while (!done) {
      // The short wait brings the loop back to look at done even when the worker sends nothing
      // more.
      if (peer->bytesAvailable() == 0 && !peer->waitForReadyRead(5))
        continue;
      PeerSends(*peer, peer->readAll());
      // Posted exactly once, when 100 exchanges have been echoed and the worker is in the middle
      // of its loop.
      if (++echoed == 100)
        QMetaObject::invokeMethod(context.load(), [&handled] { handled = true; }, Qt::QueuedConnection);
    }
    // Set after the last use of context, so the worker's object is alive when the call is posted
    // to it.
    release = true;
    worker->wait();
    EXPECT_TRUE(handled);
    EXPECT_LT(exchanges, kMostExchanges) << "handled during the exchanges, not after them";
  }
}
