// Block-file link throughput: files received from and sent to the simulated
// scale over loopback through CDCUTcp, beside a plain TCP copy of the very
// same bytes (the peer sends the file when asked, or takes it and answers with
// one byte). The ratio of the two is the link's own cost: the byte-by-byte
// machines, the check bytes, the working file, one send per block.
#include "comms/link/DCUTcp.h"
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/FakeScale.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

namespace bl = fakescale::blocklink;

enum Direction : int64_t { kFromScale = 0, kToScale = 1 };

constexpr int kBlockChars = 1000;

QByteArray File(int dataBytes)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < std::max(1, dataBytes / kBlockChars); ++i)
    blocks.append(bl::BlockData(kBlockChars, i));
  return bl::MakeBlockFile(bl::MakeBlockHeader('P', "Veldra Q", "00350 v3.50"), blocks);
}

// Hears the link's steps at once.
class Owner : public IDCUOwnerThread {
public:
  void OnDCUMessage(UINT code, LPARAM value) override
  {
    if (code == dculink::kStepReceived || code == dculink::kStepSent || code == dculink::kStepReceiveError ||
        code == dculink::kStepSendError) {
      ended = true;
      success = code == dculink::kStepReceived || code == dculink::kStepSent;
      this->value = value;
    }
  }
  QObject* GetDCUMessageReceiver() override { return nullptr; }
  bool ended = false;
  bool success = false;
  LPARAM value = 0;
};

// One connection to the simulated scale and a link per transfer, as owners use it.
class LinkClient {
public:
  explicit LinkClient(const QByteArray& file) : m_file(file)
  {
    m_scale.SetBlockFile(file);
    m_scale.StartBlockLink();
    m_socket.SetScalePorts(CDCUSocket::kTextCommandPort, m_scale.BlockLinkPort());
    m_connected = m_socket.Connect("127.0.0.1", m_scale.BlockLinkPort()) != 0;
    QFile out(m_dir.filePath(QStringLiteral("out.dat")));
    m_connected = m_connected && out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
  }
  bool Connected() const { return m_connected; }

  bool Transfer(Direction direction)
  {
    Owner owner;
    CDCUTcp link(&m_socket, &owner);
    if (direction == kFromScale) {
      if (!link.OpenDCUFileWrite(m_dir.filePath(QStringLiteral("in.dat")).toStdString()) ||
          !link.SendRemoteDCUMessage(1, 0))
        return false;
    } else {
      if (!link.OpenDCUFileRead(m_dir.filePath(QStringLiteral("out.dat")).toStdString(), 0) ||
          !link.SendRemoteDCUMessage(2, 0))
        return false;
    }
    while (!owner.ended)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (direction == kToScale)
      m_scale.ClearBlockLog(); // the scale keeps every file it took
    return owner.success && owner.value == m_file.size();
  }

private:
  QByteArray m_file;
  fakescale::FakeScale m_scale;
  CDCUSocket m_socket;
  QTemporaryDir m_dir;
  bool m_connected = false;
};

// The plain copy's peer, on a thread of its own: 'R' asks for the file; 'S'
// and the file's bytes give it the file, answered with 'K'.
class PlainPeer {
public:
  explicit PlainPeer(const QByteArray& file) : m_file(file)
  {
    m_thread.start();
    m_context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
      &m_context,
      [this] {
        m_server = new QTcpServer(&m_context);
        m_server->listen(QHostAddress::LocalHost);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, &m_context, [this] { Accept(); });
      },
      Qt::BlockingQueuedConnection);
  }
  ~PlainPeer()
  {
    QThread* caller = QThread::currentThread();
    QMetaObject::invokeMethod(
      &m_context,
      [this, caller] {
        delete m_server;
        m_context.moveToThread(caller);
      },
      Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
  }
  quint16 Port() const { return m_port; }

private:
  void Accept()
  {
    QTcpSocket* socket = m_server->nextPendingConnection();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
      const QByteArray bytes = socket->readAll();
      for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (m_taking > 0) {
          const qsizetype n = std::min<qsizetype>(m_taking, bytes.size() - i);
          m_taking -= n;
          i += n - 1;
          if (m_taking == 0)
            socket->write("K", 1);
        } else if (bytes[i] == 'R') {
          socket->write(m_file);
        } else if (bytes[i] == 'S') {
          m_taking = m_file.size();
        }
      }
    });
  }

  QByteArray m_file;
  QThread m_thread;
  QObject m_context;
  QTcpServer* m_server = nullptr;
  quint16 m_port = 0;
  qsizetype m_taking = 0;
};

class PlainClient {
public:
  explicit PlainClient(const QByteArray& file) : m_file(file), m_peer(file)
  {
    m_socket.connectToHost(QHostAddress::LocalHost, m_peer.Port());
    m_connected = m_socket.waitForConnected(5000);
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  }
  bool Connected() const { return m_connected; }

  bool Transfer(Direction direction)
  {
    if (direction == kFromScale) {
      m_socket.write("R", 1);
      qsizetype got = 0;
      while (got < m_file.size()) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(5000))
          return false;
        got += m_socket.read(m_buffer, sizeof m_buffer);
      }
      return got == m_file.size();
    }
    m_socket.write("S", 1);
    m_socket.write(m_file);
    while (m_socket.bytesToWrite() > 0)
      if (!m_socket.waitForBytesWritten(5000))
        return false;
    if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(5000))
      return false;
    return m_socket.readAll() == "K";
  }

private:
  QByteArray m_file;
  PlainPeer m_peer;
  QTcpSocket m_socket;
  char m_buffer[65536];
  bool m_connected = false;
};

void SetByteCounters(benchmark::State& state, qsizetype fileSize)
{
  state.SetBytesProcessed(state.iterations() * fileSize);
}

void BM_BlockLink(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const QByteArray file = File(static_cast<int>(state.range(1)));
  LinkClient client(file);
  if (!client.Connected()) {
    state.SkipWithError("no connection to the simulated scale");
    return;
  }
  for (auto _ : state)
    if (!client.Transfer(direction)) {
      state.SkipWithError("transfer failed");
      return;
    }
  SetByteCounters(state, file.size());
}

void BM_PlainCopy(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const QByteArray file = File(static_cast<int>(state.range(1)));
  PlainClient client(file);
  if (!client.Connected()) {
    state.SkipWithError("no connection to the peer");
    return;
  }
  for (auto _ : state)
    if (!client.Transfer(direction)) {
      state.SkipWithError("copy failed");
      return;
    }
  SetByteCounters(state, file.size());
}

// Both in turn, so that a change in the machine's load falls on both alike:
// "ratio" is the link's time over the plain copy's.
void BM_BlockLinkOverPlainCopy(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const QByteArray file = File(static_cast<int>(state.range(1)));
  LinkClient link(file);
  PlainClient plain(file);
  if (!link.Connected() || !plain.Connected()) {
    state.SkipWithError("no connection");
    return;
  }
  std::chrono::nanoseconds linkTime{0}, plainTime{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!link.Transfer(direction)) {
      state.SkipWithError("transfer failed");
      return;
    }
    const auto middle = std::chrono::steady_clock::now();
    if (!plain.Transfer(direction)) {
      state.SkipWithError("copy failed");
      return;
    }
    linkTime += middle - start;
    plainTime += std::chrono::steady_clock::now() - middle;
  }
  const double bytes = double(state.iterations()) * double(file.size());
  state.counters["ratio"] = double(linkTime.count()) / double(std::max<std::int64_t>(plainTime.count(), 1));
  state.counters["link MB/s"] = bytes / 1e6 / std::chrono::duration<double>(linkTime).count();
  state.counters["plain MB/s"] = bytes / 1e6 / std::chrono::duration<double>(plainTime).count();
}

void FileSizes(benchmark::internal::Benchmark* bench)
{
  for (const int64_t direction : {kFromScale, kToScale})
    for (const int64_t size : {10000, 100000, 1000000})
      bench->Args({direction, size});
  bench->ArgNames({"to_scale", "bytes"})->UseRealTime();
}

} // namespace

BENCHMARK(BM_BlockLink)->Apply(FileSizes);
BENCHMARK(BM_PlainCopy)->Apply(FileSizes);
BENCHMARK(BM_BlockLinkOverPlainCopy)->Apply(FileSizes);
