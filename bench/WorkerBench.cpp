// Many scales at once: simulated scales on loopback addresses, one worker
// each, all posted a host job, then identified and backed up over the host
// protocol, with the jobs' pauses as they are and nearly without them.
// Reports the wall time of the round for 1 and for 50 scales, the
// peak resident memory, the threads the process had at its busiest, and the
// CPU the workers used per scale (the scales run in this process too, so on
// a machine of few cores the round for 50 is bound by the CPU of both ends:
// about 1200 host exchanges per scale), and for 50 scales that CPU against
// one scale's. Beside them, what the host link's waits cost a worker's thread
// per exchange beyond a plain blocking exchange of the same bytes.
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"
#include "core/host/HComms.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/CopyData.h"
#include "platform/settings/Profile.h"
#include "platform/vertz418/VersionTables.h"
#include "tests/comms/workers/ScaleDataSet.h"
#include "tests/fakescale/VersionReply.h"
#include "bench/PeakMemory.h"
#include "bench/ThreadCpu.h"
#include "bench/ThreadedServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

namespace vr = fakescale::versionreply;

// Counts what the workers report.
class Window : public QObject {
public:
  bool event(QEvent* event) override
  {
    auto* message = AsAppMessage(event);
    if (!message)
      return QObject::event(event);
    if (message->Message() == WM_COPYDATA) {
      const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(message->LParam());
      THREAD_STATUS_DATA record{};
      std::memcpy(&record, block->lpData, sizeof record);
      if (record.dwStatus == USTAT_SUCCESS)
        ++successes;
      else if (record.dwStatus != USTAT_ALIVE)
        ++failures;
    } else if (message->Message() == WM_HOST_FINAL_STATUS) {
      ++finals;
      if (message->WParam() != 0)
        ++failures;
    }
    return true;
  }
  int successes = 0;
  int finals = 0;
  int failures = 0;
};

int ThreadCount()
{
  return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// CPU seconds the worker threads have used so far; the simulated scales' own
// threads are not counted.
double WorkerCpuSeconds() { return tzbench::NamedThreadsCpuSeconds("CUpgradeThread"); }

bool WaitUntil(const std::function<bool()>& done, int& peakThreads)
{
  QElapsedTimer timer;
  timer.start();
  qint64 sampled = -1000;
  while (!done()) {
    if (timer.elapsed() > 120000)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
    if (timer.elapsed() - sampled >= 100) {
      sampled = timer.elapsed();
      peakThreads = std::max(peakThreads, ThreadCount());
    }
  }
  return true;
}

QHostAddress Address(int n)
{
  return QHostAddress(QStringLiteral("127.77.%1.%2").arg(n / 200).arg(n % 200 + 2));
}

void BM_WorkersServeScales(benchmark::State& state)
{
  QTemporaryDir settings;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  const int count = static_cast<int>(state.range(0));
  const int waitPercent = static_cast<int>(state.range(1));
  WriteProfileInt("Settings", "Worker Wait Percent", waitPercent);
  const int index = GetNearestProtocolIndex("P6000");

  std::vector<std::unique_ptr<fakescale::FakeScale>> scales;
  for (int n = 0; n < count; ++n) {
    auto scale = std::make_unique<fakescale::FakeScale>(Address(n));
    scale->StartHostProtocol(CHComms::kHostCommandPort);
    scale->StartBlockLink(CDCUSocket::kVersionPort);
    scale->StartTextCommands(CDCUSocket::kTextCommandPort);
    scale->SetTextReply(":WHICHEXE:", ":WIDEEXE:");
    vr::ScaleInfo info;
    info.protocol = "P6000";
    scale->SetVersionReply(vr::Reply("Veldra Q P6000", vr::Record(info)));
    tztest::KeepScaleData(*scale, index);
    scales.push_back(std::move(scale));
  }

  int peakThreads = 0;
  double hostMs = 0, identifyMs = 0, backupMs = 0, workerCpu = 0;
  for (auto _ : state) {
    QTemporaryDir folder;
    Window window;
    std::vector<std::unique_ptr<CUpgradeThread>> workers;
    for (int n = 0; n < count; ++n) {
      THREAD_IP_DATA data;
      data.hWnd = &window;
      data.dwIPAddress = htonl(Address(n).toIPv4Address());
      data.nVersionIndex = index;
      data.strBackupFolder = folder.path().toStdString();
      data.hSocket = CreateHostSocketHandle();
      auto worker = std::make_unique<CUpgradeThread>();
      worker->SetLocalData(&data);
      worker->SetHostDataFile(folder.filePath(QStringLiteral("wizard%1.dat").arg(n)).toStdString());
      worker->ResumeThread();
      workers.push_back(std::move(worker));
    }
    QElapsedTimer phase;
    phase.start();
    for (auto& worker : workers)
      worker->PostThreadMessage(WM_HOST_WIZARD_RECEIVE_ALL, static_cast<WPARAM>(CreateHostSocketHandle()), 0);
    bool ok = WaitUntil([&] { return window.finals == count; }, peakThreads);
    hostMs += phase.restart();
    for (auto& worker : workers)
      worker->PostThreadMessage(WM_CONNECT_TO_SCALE, 0, 0);
    ok = ok && WaitUntil([&] { return window.successes + window.failures >= count; }, peakThreads);
    identifyMs += phase.restart();
    for (auto& worker : workers)
      worker->PostThreadMessage(WM_BACKUP_DATA, 0, 0);
    ok = ok && WaitUntil([&] { return window.successes + window.failures >= 2 * count; }, peakThreads);
    backupMs += phase.restart();
    workerCpu += WorkerCpuSeconds();
    for (auto& worker : workers) {
      worker->PostThreadMessage(WM_QUIT_THREAD, 0, 0);
      worker->WaitForThreadEnd(10000);
    }
    if (!ok || window.failures != 0) {
      state.SkipWithError("a worker did not finish its jobs");
      break;
    }
  }
  state.counters["scales"] = count;
  state.counters["requests_per_scale"] = static_cast<double>(scales.front()->RequestCount()) / static_cast<double>(state.iterations());
  const double rounds = static_cast<double>(state.iterations());
  state.counters["host_job_ms"] = hostMs / rounds;
  state.counters["worker_cpu_ms_per_scale"] = workerCpu * 1000.0 / rounds / count;
  // What one host exchange costs a worker, pauses and waits included.
  state.counters["worker_cpu_us_per_request"] =
    workerCpu * 1e6 / static_cast<double>(scales.front()->RequestCount()) / count;
  // 50 scales against one, the pauses alike: the CPU a scale costs a worker.
  static std::map<int, double> oneScaleCpu;
  const double cpuPerScale = workerCpu / rounds / count;
  if (count == 1)
    oneScaleCpu[waitPercent] = cpuPerScale;
  else if (const auto one = oneScaleCpu.find(waitPercent); one != oneScaleCpu.end() && one->second > 0)
    state.counters["cpu_per_scale_vs_one"] = cpuPerScale / one->second;
  state.counters["identify_ms"] = identifyMs / rounds;
  state.counters["backup_ms"] = backupMs / rounds;
  state.counters["peak_threads"] = peakThreads;
  state.counters["peak_rss_MB"] = tzbench::PeakResidentBytes() / (1024.0 * 1024.0);
}
// Echoes what it reads, on a thread of its own: a peer that answers at once.
class EchoPeer {
public:
  quint16 Port() const { return m_server.Port(); }

private:
  tzbench::ThreadedServer m_server{[](QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
  }};
};

using tzbench::ThreadCpuNs;

void OnWorkerThread(const std::function<void()>& body)
{
  std::unique_ptr<QThread> thread(QThread::create(body));
  thread->start();
  thread->wait();
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

constexpr int kPacketSize = 52; // a host command packet without data
constexpr int kExchanges = 1000;

// The anchor: a blocking socket of the system's own, a send and a receive
// per exchange, the least any exchange of these bytes can cost.
class PlainSocket {
public:
  explicit PlainSocket(quint16 port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
  {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_ok = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
  }
  ~PlainSocket()
  {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  PlainSocket(const PlainSocket&) = delete;
  PlainSocket& operator=(const PlainSocket&) = delete;

  bool Exchange(const BYTE* packet, int length)
  {
    if (!m_ok || ::send(m_fd, packet, static_cast<std::size_t>(length), MSG_NOSIGNAL) != length)
      return false;
    char reply[kPacketSize];
    for (int got = 0; got < length;) {
      const ssize_t n = ::recv(m_fd, reply, sizeof reply, 0);
      if (n <= 0)
        return false;
      got += static_cast<int>(n);
    }
    return true;
  }

private:
  int m_fd;
  bool m_ok = false;
};

// Thread CPU nanoseconds of kExchanges exchanges through the host link's
// socket; -1 when one failed.
double LinkExchangesNs(quint16 port, const std::vector<BYTE>& packet)
{
  CHComms socket;
  socket.SetHostPort(port); // the echo is the reply
  if (socket.Connect("127.0.0.1", port) == 0)
    return -1;
  socket.SetWaitTimeout(5000);
  const std::int64_t start = ThreadCpuNs();
  for (int i = 0; i < kExchanges; ++i) {
    if (!socket.SendMsg(packet.data(), kPacketSize))
      return -1;
    for (int got = 0; got < kPacketSize;) {
      const int n = socket.WaitForHostReply();
      if (n <= 0)
        return -1;
      got += n;
    }
  }
  return static_cast<double>(ThreadCpuNs() - start);
}

double PlainExchangesNs(quint16 port, const std::vector<BYTE>& packet)
{
  PlainSocket socket(port);
  const std::int64_t start = ThreadCpuNs();
  for (int i = 0; i < kExchanges; ++i)
    if (!socket.Exchange(packet.data(), kPacketSize))
      return -1;
  return static_cast<double>(ThreadCpuNs() - start);
}

// The CPU the host link's waits cost a worker per exchange: on a worker's
// thread, kExchanges exchanges (a send and the wait for its echo) through
// the host link's socket and as many through a plain blocking socket, in
// turns whose order alternates. "waits_cpu_us_per_exchange" is the median
// over the rounds of the link's CPU less the plain socket's, so that what
// the machine does meanwhile weighs on both sides alike; the link's and the
// anchor's own medians beside it.
void BM_WorkerExchangeCpu(benchmark::State& state)
{
  EchoPeer peer;
  const std::vector<BYTE> packet(kPacketSize, 0x20);
  std::vector<double> link, plain, waits;
  for (auto _ : state) {
    double linkNs = 0, plainNs = 0;
    const bool linkFirst = link.size() % 2 == 0;
    OnWorkerThread([&] {
      if (linkFirst)
        linkNs = LinkExchangesNs(peer.Port(), packet);
      plainNs = PlainExchangesNs(peer.Port(), packet);
      if (!linkFirst)
        linkNs = LinkExchangesNs(peer.Port(), packet);
    });
    if (linkNs < 0 || plainNs < 0) {
      state.SkipWithError("an exchange failed");
      return;
    }
    link.push_back(linkNs / 1000.0 / kExchanges);
    plain.push_back(plainNs / 1000.0 / kExchanges);
    waits.push_back(link.back() - plain.back());
  }
  state.counters["link_cpu_us_per_exchange"] = Median(link);
  state.counters["plain_cpu_us_per_exchange"] = Median(plain);
  state.counters["waits_cpu_us_per_exchange"] = Median(waits);
  state.counters["ratio"] = Median(link) / std::max(Median(plain), 1e-9);
}
BENCHMARK(BM_WorkerExchangeCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// Second argument: the jobs' fixed pauses in percent (100: as the scales need
// them; 1: nearly none, which leaves the work alone). One scale runs before
// the 50 of the same pauses, which are set against it.
BENCHMARK(BM_WorkersServeScales)
  ->Args({1, 100})
  ->Args({50, 100})
  ->Args({1, 1})
  ->Args({50, 1})
  ->ArgNames({"scales", "wait_percent"})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime()
  ->Iterations(3);

} // namespace
