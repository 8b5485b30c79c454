// The ping and trace worker end to end, against the loopback address only:
// headings, lines, the end message, stops, and windows or workers that go
// away while a job runs.
#include "core/netdiag/NetDiagMessages.h"
#include "core/netdiag/PingThread.h"
#include "core/netdiag/TraceRoute.h"
#include "platform/messages/AppMessageTarget.h"
#include "tests/core/netdiag/IcmpMethodParam.h"
#include "tests/core/netdiag/NetDiagRecorder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include <iterator>
#include <memory>

using tztest::NetDiagEntry;
using tztest::NetDiagRecorder;
using tztest::ProcessEventsUntil;

namespace {

// A name under the reserved "invalid" domain: refused without any look-up.
const char* const kUnknownHost = "no-such-scale.invalid";

// The pattern has to cover the whole line, so extra text before or after it makes the match fail.
bool Matches(const std::string& text, const char* pattern)
{
  const QRegularExpression whole(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)));
  return whole.match(QString::fromStdString(text)).hasMatch();
}

// The job's end is the last message, and there is exactly one.
void ExpectEndsOnce(const NetDiagRecorder& window, LPARAM result)
{
  const auto all = window.Entries();
  // back() on an empty vector is undefined, so this has to stop the helper first. An ASSERT
  // returns only from the helper, and the calling test goes on after it.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().message, WM_NETDIAG_DONE);
  EXPECT_EQ(all.back().wParam, 0u);
  EXPECT_EQ(all.back().lParam, result);
  EXPECT_EQ(window.DoneCount(), 1u);
}

// A ping to the unknown host, run after the jobs under test: its own line and
// end show that the worker went on to it and posted to it alone.
void ExpectWitnessEnded(const NetDiagRecorder& witness)
{
  // The status is 0 because a ping whose host is not found never reaches its loop.
  ExpectEndsOnce(witness, 0);
  const auto lines = witness.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, std::string("Host not found: ") + kUnknownHost);
}

size_t CountKind(const std::vector<NetDiagEntry>& lines, WPARAM kind)
{
  size_t n = 0;
  for (const auto& line : lines)
    n += line.wParam == kind ? 1 : 0;
  return n;
}

// Each test gets a worker of its own, which is told its means before any job starts. The windows
// are locals of the test bodies, so they are destroyed before the worker and it has to cope with
// that.
class PingThreadByMethod : public ::testing::TestWithParam<IcmpMethod> {
protected:
  void SetUp() override
  {
    TZ_SKIP_UNLESS_ICMP_METHOD_OPENS(GetParam());
    m_worker.SetIcmpMethod(GetParam());
  }
  CPingThread m_worker;
};

} // namespace

TEST_P(PingThreadByMethod, PingOfTheLoopbackPostsHeadingRepliesAndDone)
{
  NetDiagRecorder window;
  m_worker.StartPing(2, "127.0.0.1", &window);
  // Waiting runs this thread's event loop. The worker only queues its messages, and without the
  // loop none of them would reach the window.
  ASSERT_TRUE(window.WaitDone());
  ExpectEndsOnce(window, 1);

  const auto lines = window.Lines();
  // One heading and one line for each of the two rounds. The ASSERT guards the indexing below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].wParam, NETDIAG_LINE_HEADING);
  EXPECT_EQ(lines[0].text, "Pinging 127.0.0.1 [127.0.0.1] with 32 bytes of data:");
  for (unsigned round = 1; round <= 2; ++round) {
    EXPECT_EQ(lines[round].wParam, NETDIAG_LINE_RESULT);
    const std::string pattern =
      "Reply " + std::to_string(round) + R"( from 127\.0\.0\.1: bytes=32 time (< 10|\d+) ms TTL=\d+)";
    // The time depends on the machine, so both "< 10" and a plain number are accepted.
    EXPECT_TRUE(Matches(lines[round].text, pattern.c_str())) << lines[round].text;
  }
  // Handled on the window's thread, not the worker's.
  for (const auto& entry : window.Entries())
    EXPECT_EQ(entry.thread, QThread::currentThreadId());
}

// Three echoes are asked for, but they are summed up in one hop line with the lowest, mean and
// highest time. Although the limit is 30 hops the trace ends at the first, because that one is the
// target. A trace that succeeds ends with status 0, unlike a ping, which ends with 1.
TEST_P(PingThreadByMethod, TraceToTheLoopbackEndsAtTheFirstHop)
{
  NetDiagRecorder window;
  m_worker.StartTrace(3, "127.0.0.1", 30, 2000, &window, 0);
  ASSERT_TRUE(window.WaitDone());
  ExpectEndsOnce(window, 0);

  const auto lines = window.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].wParam, NETDIAG_LINE_HEADING);
  EXPECT_EQ(lines[0].text, "Tracing route to 127.0.0.1 over a maximum of 30 hops:");
  EXPECT_EQ(lines[1].wParam, NETDIAG_LINE_RESULT);
  EXPECT_TRUE(Matches(lines[1].text, R"(Hop 1 - 127\.0\.0\.1, Min RTT: \d+ mS\. Avg RTT: \d+ mS\. Max RTT: \d+ mS)"))
    << lines[1].text;
  EXPECT_EQ(lines[2].wParam, NETDIAG_LINE_PLAIN);
  EXPECT_EQ(lines[2].text, "Trace complete.");
}

INSTANTIATE_TEST_SUITE_P(AllMethods, PingThreadByMethod, tztest::AllIcmpMethods(), tztest::IcmpMethodParamName);

// When the name fails, neither job posts a heading: the window gets one plain line and the end.
// The trace runs on the worker that has just failed a ping, so a failure must leave the worker
// usable.
TEST(PingThread, UnknownHostPostsTheNotFoundLineAndDone)
{
  CPingThread worker;
  NetDiagRecorder pingWindow;
  worker.StartPing(4, kUnknownHost, &pingWindow);
  ASSERT_TRUE(pingWindow.WaitDone());
  ExpectEndsOnce(pingWindow, 0);
  const auto pingLines = pingWindow.Lines();
  ASSERT_EQ(pingLines.size(), 1u);
  EXPECT_EQ(pingLines[0].wParam, NETDIAG_LINE_PLAIN);
  EXPECT_EQ(pingLines[0].text, std::string("Host not found: ") + kUnknownHost);

  NetDiagRecorder traceWindow;
  worker.StartTrace(3, kUnknownHost, 30, 1000, &traceWindow, 1);
  ASSERT_TRUE(traceWindow.WaitDone());
  ExpectEndsOnce(traceWindow, 0);
  const auto traceLines = traceWindow.Lines();
  ASSERT_EQ(traceLines.size(), 1u);
  EXPECT_EQ(traceLines[0].wParam, NETDIAG_LINE_PLAIN);
  EXPECT_EQ(traceLines[0].text, std::string("Could not resolve host ") + kUnknownHost);
}

TEST(PingThread, ZeroPingsPerHopCountAsOne)
{
  CPingThread worker;
  NetDiagRecorder window;
  worker.StartTrace(0, "127.0.0.1", 30, 2000, &window, 0);
  ASSERT_TRUE(window.WaitDone());
  ExpectEndsOnce(window, 0);
  const auto lines = window.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The hop line with its times shows that an echo was sent although 0 were asked for.
  EXPECT_TRUE(Matches(lines[1].text, R"(Hop 1 - 127\.0\.0\.1, Min RTT: \d+ mS\. Avg RTT: \d+ mS\. Max RTT: \d+ mS)"))
    << lines[1].text;
  EXPECT_EQ(lines[2].text, "Trace complete.");
}

// With a limit of 0 no hop is tried, yet the job still posts its first and last line and ends with
// status 0.
TEST(PingThread, ZeroHopsPostHeadingCompleteAndDone)
{
  CPingThread worker;
  NetDiagRecorder window;
  worker.StartTrace(3, "127.0.0.1", 0, 1000, &window, 0);
  ASSERT_TRUE(window.WaitDone());
  ExpectEndsOnce(window, 0);
  const auto lines = window.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Tracing route to 127.0.0.1 over a maximum of 0 hops:");
  EXPECT_EQ(lines[1].text, "Trace complete.");
}

TEST(PingThread, CountZeroPingsUntilStopped)
{
  CPingThread worker;
  NetDiagRecorder window;
  worker.StartPing(0, "127.0.0.1", &window);
  // Three lines are the heading and replies 1 and 2, so the indexes used further down exist before
  // the ping is stopped.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window.Lines().size() >= 3; }));
  worker.RequestExit();
  ASSERT_TRUE(window.WaitDone());
  // A stopped ping still ends with 1, since it had reached its loop.
  ExpectEndsOnce(window, 1);

  const auto lines = window.Lines();
  EXPECT_EQ(lines.back().wParam, NETDIAG_LINE_PLAIN);
  EXPECT_EQ(lines.back().text, "Stopped.");
  EXPECT_EQ(CountKind(lines, NETDIAG_LINE_HEADING), 1u);
  // Rounds go on counting while the ping runs without a count.
  EXPECT_TRUE(Matches(lines[1].text, R"(Reply 1 from .*)")) << lines[1].text;
  EXPECT_TRUE(Matches(lines[2].text, R"(Reply 2 from .*)")) << lines[2].text;
}

// The stop may come before the worker has taken up the job, and it must count for that job all the
// same. A ping without a count would otherwise run on until the wait gives up.
TEST(PingThread, AStopRightAfterTheStartIsNotLost)
{
  CPingThread worker;
  NetDiagRecorder window;
  worker.StartPing(0, "127.0.0.1", &window);
  worker.RequestExit();
  ASSERT_TRUE(window.WaitDone());
  ExpectEndsOnce(window, 1);
  const auto lines = window.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "Stopped.");
  // An echo may already be under way when the stop arrives, so one reply is allowed but not two.
  EXPECT_LE(CountKind(lines, NETDIAG_LINE_RESULT), 1u);

  // A job asked for after the stop runs normally.
  NetDiagRecorder next;
  worker.StartPing(1, "127.0.0.1", &next);
  ASSERT_TRUE(next.WaitDone());
  ExpectEndsOnce(next, 1);
  EXPECT_EQ(CountKind(next.Lines(), NETDIAG_LINE_RESULT), 1u);
}

TEST(PingThread, JobsRunOneAfterAnotherOnTheSameWorker)
{
  CPingThread worker;
  NetDiagRecorder window;
  worker.StartPing(1, "127.0.0.1", &window);
  // The number is the total of ends the window has seen. Each job must have ended before the next
  // is started, because a start during a running job would only wait and could be replaced by a
  // later one.
  ASSERT_TRUE(window.WaitDone(1));
  worker.StartTrace(1, "127.0.0.1", 5, 2000, &window, 0);
  ASSERT_TRUE(window.WaitDone(2));
  worker.StartPing(1, kUnknownHost, &window);
  ASSERT_TRUE(window.WaitDone(3));
  // Each job's lines, then its end with its own status: 1 for the ping that
  // reached its loop, 0 for the trace and for the ping that could not start.
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM status;
  } expected[] = {
    {WM_NETDIAG_LINE, NETDIAG_LINE_HEADING, 0}, {WM_NETDIAG_LINE, NETDIAG_LINE_RESULT, 0}, {WM_NETDIAG_DONE, 0, 1},
    {WM_NETDIAG_LINE, NETDIAG_LINE_HEADING, 0}, {WM_NETDIAG_LINE, NETDIAG_LINE_RESULT, 0},
    {WM_NETDIAG_LINE, NETDIAG_LINE_PLAIN, 0},   {WM_NETDIAG_DONE, 0, 0},
    {WM_NETDIAG_LINE, NETDIAG_LINE_PLAIN, 0},   {WM_NETDIAG_DONE, 0, 0},
  };
  const auto all = window.Entries();
  // Three messages from the ping, four from the trace and two from the ping that fails make nine.
  // The sizes must agree before both lists are read by the same index.
  ASSERT_EQ(all.size(), std::size(expected));
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].message, expected[i].message);
    EXPECT_EQ(all[i].wParam, expected[i].wParam);
    // The LParam of a line is a pointer to the text of an event that is already gone, so only the
    // ends have a status to compare.
    if (all[i].message == WM_NETDIAG_DONE) {
      EXPECT_EQ(all[i].lParam, expected[i].status);
    }
  }
  EXPECT_EQ(all.back().message, WM_NETDIAG_DONE);
  EXPECT_EQ(window.DoneCount(), 3u);
}

TEST(PingThread, StartsWhileAJobRunsAreTakenUpOnceWithTheLastParameters)
{
  CPingThread worker;
  NetDiagRecorder running, replaced, last;
  worker.StartPing(0, "127.0.0.1", &running);
  // The first line proves that this job is running. Without the wait the next start could replace
  // it before it began.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !running.Lines().empty(); }));
  // Only one job can wait. The next start takes its place, and this window gets an end with status
  // 0 while the first ping is still running.
  worker.StartPing(1, "127.0.0.1", &replaced);
  worker.StartPing(0, kUnknownHost, &last);
  // The replaced job never runs; its window still learns that it has ended.
  ASSERT_TRUE(replaced.WaitDone());
  EXPECT_TRUE(replaced.Lines().empty());
  ExpectEndsOnce(replaced, 0);

  // The stop reaches only the running job. The waiting one still runs, as its own line shows, and
  // despite its count of 0 it ends by itself because the name fails.
  worker.RequestExit();
  ASSERT_TRUE(running.WaitDone());
  ExpectEndsOnce(running, 1);
  EXPECT_EQ(running.Lines().back().text, "Stopped.");
  ASSERT_TRUE(last.WaitDone());
  ExpectEndsOnce(last, 0);
  ASSERT_EQ(last.Lines().size(), 1u);
  EXPECT_EQ(last.Lines()[0].text, std::string("Host not found: ") + kUnknownHost);
}

TEST(PingThread, AWindowDestroyedMidRunGetsNothingMore)
{
  // Under the address sanitizer a post that reaches the destroyed window fails.
  CPingThread worker;
  auto window = std::make_unique<NetDiagRecorder>();
  worker.StartPing(0, "127.0.0.1", window.get());
  // Two lines mean that the ping is in its loop when the window goes.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window->Lines().size() >= 2; }));
  window.reset();
  // The job goes on and then posts its stopped line and its end to nobody.
  worker.RequestExit();
  NetDiagRecorder witness;
  // This job can begin only after the stopped one has finished, so its end shows that the worker
  // got through posting to a window that no longer exists.
  worker.StartPing(1, kUnknownHost, &witness);
  ASSERT_TRUE(witness.WaitDone());
  ExpectWitnessEnded(witness);
  // Handles whatever is still queued, so that a message left for the destroyed window would show
  // up inside this test.
  QCoreApplication::sendPostedEvents();
}

// The window may go before the worker takes up the job, while it runs, or while it waits behind an
// earlier one. Ten rounds give these timings a chance to occur, and the witness then shows that
// the worker still takes jobs.
TEST(PingThread, AWindowDestroyedBeforeItsJobBeginsIsNeverTouched)
{
  CPingThread worker;
  for (int round = 0; round < 10; ++round) {
    auto window = std::make_unique<NetDiagRecorder>();
    worker.StartTrace(1, "127.0.0.1", 2, 1000, window.get(), 0);
    window.reset();
  }
  NetDiagRecorder witness;
  worker.StartPing(1, kUnknownHost, &witness);
  ASSERT_TRUE(witness.WaitDone());
  ExpectWitnessEnded(witness);
  QCoreApplication::sendPostedEvents();
}

// The window is declared outside the block so that it outlives the worker. The ping has no count,
// so the block can be left only if the destructor stops the job.
TEST(PingThread, DestroyingTheWorkerMidRunEndsTheJobCleanly)
{
  NetDiagRecorder window;
  {
    CPingThread worker;
    worker.StartPing(0, "127.0.0.1", &window);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Lines().size() >= 2; }));
  } // the destructor stops the job and waits for the worker
  // The end was posted before the destructor returned, so handling the queued events is enough and
  // no waiting is needed.
  QCoreApplication::sendPostedEvents(&window);
  ExpectEndsOnce(window, 1);
  EXPECT_EQ(window.Lines().back().text, "Stopped.");
}

TEST(PingThread, DestroyingTheWorkerMidTraceEndsTheJobCleanly)
{
  NetDiagRecorder window;
  {
    CPingThread worker;
    // Nothing waits for the trace to begin, so the worker may be destroyed before or after it
    // takes the job up. Status 0 fits both cases, as a trace and a dropped job end with the same
    // number.
    worker.StartTrace(3, "127.0.0.1", 30, 30000, &window, 0);
  }
  QCoreApplication::sendPostedEvents(&window);
  // Stopped, or dropped before it began: either way the window learns the end once.
  ExpectEndsOnce(window, 0);
}

// The running ping is stopped and ends with 1. The waiting one is never begun, so its window gets
// status 0 and no line at all.
TEST(PingThread, AJobWaitingWhenTheWorkerGoesIsEndedForItsWindow)
{
  NetDiagRecorder running, waiting;
  {
    CPingThread worker;
    worker.StartPing(0, "127.0.0.1", &running);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !running.Lines().empty(); }));
    worker.StartPing(1, "127.0.0.1", &waiting);
  }
  // Called without a receiver because the messages of two windows are queued.
  QCoreApplication::sendPostedEvents();
  ExpectEndsOnce(running, 1);
  ExpectEndsOnce(waiting, 0);
  EXPECT_TRUE(waiting.Lines().empty());
}

// No job is given, so nothing but the quit can end the worker. A quit lost to timing would hang
// only now and then, hence the twenty passes.
TEST(PingThread, CreatedAndDestroyedAtOnce)
{
  // A quit that comes before the worker's loop runs must still end it.
  for (int round = 0; round < 20; ++round)
    CPingThread worker;
}

namespace {

// Counts the echoes the trace reports per hop.
class CountingTrace : public CTraceRoute {
public:
  int replies = 0;

protected:
  // Echoes are numbered from 1, so the number equals the count once this reply has been added. The
  // count is not reset between hops, which is enough here because the loopback trace has only one.
  // The base class still handles the reply, and its return value is passed on unchanged.
  bool ReportPingReply(DWORD echo, const IcmpEchoResult& reply) override
  {
    ++replies;
    EXPECT_EQ(echo, static_cast<DWORD>(replies));
    EXPECT_EQ(reply.outcome, IcmpEchoOutcome::Reply);
    return CTraceRoute::ReportPingReply(echo, reply);
  }
};

} // namespace

// The trace runs directly on the test's thread, without a worker. When Run returns, the end has
// been posted but not yet handled, so DonePosted is already true while the window's entries appear
// only after the queued events are sent.
TEST(TraceRoute, EchoesPerHopAsAskedAndAtLeastOne)
{
  const struct {
    DWORD pingsPerHop;
    int expected;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}};
  for (const auto& c : cases) {
    NetDiagRecorder window;
    CNetDiagNotifier notify(std::make_shared<CAppMessageTarget>(&window));
    // A new trace for each row makes the count start at 0 again.
    CountingTrace trace;
    TraceRequest request;
    request.pingsPerHop = c.pingsPerHop;
    request.host = "127.0.0.1";
    request.timeoutMs = 2000;
    trace.Run(request, notify, CStopToken());
    EXPECT_EQ(trace.replies, c.expected) << c.pingsPerHop;
    EXPECT_TRUE(notify.DonePosted());
    QCoreApplication::sendPostedEvents(&window);
    ExpectEndsOnce(window, 0);
  }
}
