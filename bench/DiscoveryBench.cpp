// Discovery: parsing scale replies, and the pace of a /24 sweep.
//
// The sweep sends its 254 enquiries one every 10 ms, so the last one leaves
// 2540 ms after the start and 2530 ms after the first. It runs for real
// against 127.0.1.1 to 127.0.1.254 (loopback only; nothing answers there).
#include "comms/discovery/ScaleIPID.h"
#include "comms/discovery/UDPServiceSocket.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr int kReplies = 10000;

// Replies of the shapes scales send: one or two interfaces, with or without
// an asset id, of the three families.
std::vector<std::string> Replies()
{
  const char* firmware[] = {"Veldra Q v75.01", "Veldra LK v77.00 build 12", "Veldra HN-240 v60.00"};
  std::vector<std::string> replies;
  replies.reserve(kReplies);
  for (int i = 0; i < kReplies; ++i) {
    const std::string address = "10." + std::to_string(i / 254 % 256) + ".1." + std::to_string(i % 254 + 1);
    std::string reply = "Hello from R PPC855T [" + std::string(firmware[i % 3]) + "] Scale Port = " +
                        std::to_string(300 + i % 7 * 50) + " (" + address + ")";
    if (i % 4 == 1)
      reply += ", EIF2=(10.200.1." + std::to_string(i % 254 + 1) + ")";
    if (i % 2 == 0)
      reply += " \x1D{ASSET_ID}SHOP-" + std::to_string(i) + " \x1D{ROOM}back";
    replies.push_back(reply + "\r\n");
  }
  return replies;
}

void BM_ParseReplies(benchmark::State& state)
{
  const std::vector<std::string> replies = Replies();
  for (auto _ : state) {
    int accepted = 0;
    for (const std::string& reply : replies) {
      CScaleIPID record;
      accepted += GetScaleDetailsFromString(&record, reply);
      benchmark::DoNotOptimize(record);
    }
    if (accepted != kReplies)
      state.SkipWithError("a reply was rejected");
  }
  state.SetItemsProcessed(state.iterations() * kReplies);
}

// The receiving side without the socket: retail test, parse, source check,
// found list; then duplicates and port groups. The 10,000 replies go to four
// sockets of 2,500 (one socket keeps at most kMaxRecords).
void BM_ReceiveAndGroupReplies(benchmark::State& state)
{
  const std::vector<std::string> replies = Replies();
  std::vector<QByteArray> datagrams;
  std::vector<std::string> sources;
  for (const std::string& reply : replies) {
    datagrams.emplace_back(reply.data(), qsizetype(reply.size()));
    const auto open = reply.find('(');
    sources.push_back(reply.substr(open + 1, reply.find(')') - open - 1));
  }
  const bool group = state.range(0) != 0;
  constexpr std::size_t kPerSocket = 2500;
  for (auto _ : state) {
    for (std::size_t first = 0; first < datagrams.size(); first += kPerSocket) {
      CUDPServiceSocket socket;
      for (std::size_t i = first; i < first + kPerSocket; ++i)
        socket.ProcessReply(datagrams[i], sources[i]);
      if (group) {
        socket.MarkDuplicateIPsAndIF(TRUE);
        benchmark::DoNotOptimize(socket.UpdatePortList(nullptr).size());
      }
      if (socket.GetScaleReplyCount() != int(kPerSocket))
        state.SkipWithError("a reply was dropped");
    }
  }
  state.SetItemsProcessed(state.iterations() * kReplies);
}

// Times every enquiry as it leaves.
class TimedSweepSocket : public CUDPServiceSocket {
public:
  QElapsedTimer clock;
  std::vector<qint64> sentNs;

protected:
  bool SendDatagram(const std::string& address, const QByteArray& datagram, int& error) override
  {
    sentNs.push_back(clock.nsecsElapsed());
    return CUDPServiceSocket::SendDatagram(address, datagram, error);
  }
};

void BM_UnicastSweepPace(benchmark::State& state)
{
  double firstToLastMs = 0;
  double startToLastMs = 0;
  double largestGapMs = 0;
  for (auto _ : state) {
    TimedSweepSocket socket;
    // Only the port of a service nobody runs here; the addresses are loopback.
    socket.SetServicePort(23452);
    if (!socket.CreateUDPService(UDPSCAN_UNICAST, "127.0.1.0")) {
      state.SkipWithError("no socket");
      return;
    }
    socket.clock.start();
    socket.SendPeltoUnicastEnquiry();
    while ((socket.sentNs.size() < 254 || socket.UniscanTimeLeft() != 0) && socket.clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (socket.sentNs.size() != 254) {
      state.SkipWithError("the sweep did not send 254 enquiries");
      return;
    }
    const auto& sent = socket.sentNs;
    firstToLastMs = double(sent.back() - sent.front()) / 1e6;
    startToLastMs = double(sent.back()) / 1e6;
    for (std::size_t i = 1; i < sent.size(); ++i)
      largestGapMs = std::max(largestGapMs, double(sent[i] - sent[i - 1]) / 1e6);
    state.SetIterationTime(startToLastMs / 1000.0);
    state.counters["enquiries"] = double(sent.size());
  }
  state.counters["first_to_last_ms"] = firstToLastMs;
  state.counters["start_to_last_ms"] = startToLastMs;
  state.counters["set_start_to_last_ms"] = 2540;
  state.counters["largest_gap_ms"] = largestGapMs;
}

} // namespace

BENCHMARK(BM_ParseReplies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveAndGroupReplies)->Arg(0)->Arg(1)->ArgName("group")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnicastSweepPace)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
