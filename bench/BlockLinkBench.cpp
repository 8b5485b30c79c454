// Block-file link throughput: files received from and sent to a scale over
// loopback through CDCUTcp, beside a plain TCP copy of the very same bytes
// (the peer sends the file when asked, or takes it and answers with one byte).
//
// BM_BlockLinkOverPlainCopy runs both against peers that do the least they
// can: the block-link peer speaks the link's start and end characters and
// counts the file's bytes as the plain peer does, so the ratio of the two is
// the link's own cost: the machines, the check bytes, the working file, the
// sends of whole blocks. Deleting a received file afterwards is timed apart
// ("remove us"). BM_BlockLink runs the link against the simulated scale,
// which also checks every byte it takes on its own side.
#include "bench/ThreadedServer.h"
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
#include <ctime>
#include <memory>

namespace {

namespace bl = fakescale::blocklink;

enum Direction : int64_t { kFromScale = 0, kToScale = 1 };

constexpr int kBlockChars = 1000;

// A file smaller than one block is one block of its size.
QByteArray File(int dataBytes)
{
  const int blockChars = std::min(kBlockChars, dataBytes);
  QList<QByteArray> blocks;
  for (int i = 0; i < std::max(1, dataBytes / blockChars); ++i)
    blocks.append(bl::BlockData(blockChars, i));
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

// One connection to a scale and a link per transfer, as owners use it.
class LinkClient {
public:
  LinkClient(const QByteArray& file, quint16 port) : m_file(file)
  {
    m_socket.SetScalePorts(CDCUSocket::kTextCommandPort, port);
    m_connected = port != 0 && m_socket.Connect("127.0.0.1", port) != 0;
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
    // A received file is complete at its last check byte; the scale's DC4
    // that follows belongs to this link, not to the next one on the connection.
    while (owner.success && link.GetState() == dculink::kExpectDC4)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return owner.success && owner.value == m_file.size();
  }
  // Owners receive into a new file (emptying an old one would time the file
  // system's truncation instead) and keep it: the received one goes after
  // the link is done with it.
  void ForgetReceived() { QFile::remove(m_dir.filePath(QStringLiteral("in.dat"))); }

private:
  QByteArray m_file;
  CDCUSocket m_socket;
  QTemporaryDir m_dir;
  bool m_connected = false;
};

// The simulated scale with its block-link port.
class SimulatedScale {
public:
  explicit SimulatedScale(const QByteArray& file)
  {
    m_scale.SetBlockFile(file);
    m_scale.StartBlockLink();
  }
  quint16 Port() const { return m_scale.BlockLinkPort(); }
  void Forget() { m_scale.ClearBlockLog(); } // the scale keeps every file it took

private:
  fakescale::FakeScale m_scale;
};

// The least a peer does, on a thread of its own. Plain: 'R' asks for the
// file; 'S' and the file's bytes give it the file, answered with 'K'. Block
// link: a remote message (DEL STX four digits ETX NUL) with an odd code asks
// for the file, which comes as ESC ESC DC2, the file and DC4 (the PC's ACK is
// passed over); with an even code the peer answers ESC ESC DC1, takes the
// file's bytes and answers DC3.
class Peer {
public:
  enum Protocol { kPlain, kBlockLink };

  Peer(const QByteArray& file, Protocol protocol) : m_file(file), m_protocol(protocol) {}

  quint16 Port() const { return m_server.Port(); }

private:
  void Accept(QTcpSocket* socket)
  {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
      const QByteArray bytes = socket->readAll();
      for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (m_taking > 0) {
          const qsizetype n = std::min<qsizetype>(m_taking, bytes.size() - i);
          m_taking -= n;
          i += n - 1;
          if (m_taking == 0)
            socket->write(m_protocol == kPlain ? "K" : "\x13", 1);
        } else if (m_protocol == kPlain) {
          if (bytes[i] == 'R')
            socket->write(m_file);
          else if (bytes[i] == 'S')
            m_taking = m_file.size();
        } else if (bytes[i] == '\x7f') {
          m_message = QByteArray(1, bytes[i]);
        } else if (m_message.isEmpty()) {
          // The PC's ACK after the file, passed over.
        } else if (bytes[i] != '\0') {
          m_message += bytes[i];
        } else if (m_message.size() == 7) {
          // The code's last digit says which way the file goes.
          if ((m_message[5] - '0') % 2 == 1) {
            socket->write("\x1b\x1b\x12", 3);
            socket->write(m_file);
            socket->write("\x14", 1);
          } else {
            socket->write("\x1b\x1b\x11", 3);
            m_taking = m_file.size();
          }
          m_message.clear();
        } else {
          m_message.clear();
        }
      }
    });
  }

  QByteArray m_file;
  Protocol m_protocol;
  QByteArray m_message;
  qsizetype m_taking = 0;
  // Last: it starts answering once everything above is set, and stops first.
  tzbench::ThreadedServer m_server{[this](QTcpSocket* socket) { Accept(socket); }};
};

class PlainClient {
public:
  // With a folder the copy does what the link does besides its protocol:
  // a received file is written to a new file there, a sent one read from it.
  explicit PlainClient(const QByteArray& file, const QString& folder = QString())
    : m_file(file), m_peer(file, Peer::kPlain), m_folder(folder)
  {
    m_socket.connectToHost(QHostAddress::LocalHost, m_peer.Port());
    m_connected = m_socket.waitForConnected(5000);
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!m_folder.isEmpty()) {
      QFile out(OutPath());
      m_connected = m_connected && out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
    }
  }
  bool Connected() const { return m_connected; }

  bool Transfer(Direction direction)
  {
    if (direction == kFromScale) {
      QFile in(InPath());
      if (!m_folder.isEmpty() && !in.open(QIODevice::WriteOnly))
        return false;
      m_socket.write("R", 1);
      qsizetype got = 0;
      while (got < m_file.size()) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(5000))
          return false;
        const qsizetype read = m_socket.read(m_buffer, sizeof m_buffer);
        if (read < 0 || (in.isOpen() && in.write(m_buffer, read) != read))
          return false;
        got += read;
      }
      return got == m_file.size();
    }
    m_socket.write("S", 1);
    if (m_folder.isEmpty()) {
      m_socket.write(m_file);
    } else {
      QFile out(OutPath());
      if (!out.open(QIODevice::ReadOnly))
        return false;
      m_socket.write(out.readAll());
    }
    while (m_socket.bytesToWrite() > 0)
      if (!m_socket.waitForBytesWritten(5000))
        return false;
    if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(5000))
      return false;
    return m_socket.readAll() == "K";
  }
  void ForgetReceived()
  {
    if (!m_folder.isEmpty())
      QFile::remove(InPath());
  }

private:
  QString InPath() const { return m_folder.isEmpty() ? QString() : m_folder + QStringLiteral("/plain-in.dat"); }
  QString OutPath() const { return m_folder + QStringLiteral("/plain-out.dat"); }

  QByteArray m_file;
  Peer m_peer;
  QString m_folder;
  QTcpSocket m_socket;
  char m_buffer[65536];
  bool m_connected = false;
};

std::chrono::nanoseconds ThreadCpuTime()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void SetByteCounters(benchmark::State& state, qsizetype fileSize)
{
  state.SetBytesProcessed(state.iterations() * fileSize);
}

void BM_BlockLink(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const QByteArray file = File(static_cast<int>(state.range(1)));
  SimulatedScale scale(file);
  LinkClient client(file, scale.Port());
  if (!client.Connected()) {
    state.SkipWithError("no connection to the simulated scale");
    return;
  }
  for (auto _ : state) {
    if (!client.Transfer(direction)) {
      state.SkipWithError("transfer failed");
      return;
    }
    client.ForgetReceived();
    scale.Forget();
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

// All in turn, so that a change in the machine's load falls on each alike:
// "ratio" is the link's time over the plain copy's, "file ratio" over a plain
// copy that also writes the received file or reads the sent one, as the
// link must.
void BM_BlockLinkOverPlainCopy(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const QByteArray file = File(static_cast<int>(state.range(1)));
  Peer peer(file, Peer::kBlockLink);
  LinkClient link(file, peer.Port());
  PlainClient plain(file);
  QTemporaryDir folder;
  PlainClient plainFile(file, folder.path());
  if (!link.Connected() || !plain.Connected() || !plainFile.Connected()) {
    state.SkipWithError("no connection");
    return;
  }
  std::chrono::nanoseconds linkTime{0}, plainTime{0}, linkCpu{0}, plainCpu{0}, removeTime{0}, fileTime{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto startCpu = ThreadCpuTime();
    if (!link.Transfer(direction)) {
      state.SkipWithError("transfer failed");
      return;
    }
    const auto linkEnd = std::chrono::steady_clock::now();
    const auto linkEndCpu = ThreadCpuTime();
    // Deleting the received file is the file system's work, and the plain
    // copy has no file: timed on its own.
    link.ForgetReceived();
    const auto middle = std::chrono::steady_clock::now();
    const auto middleCpu = ThreadCpuTime();
    if (!plain.Transfer(direction)) {
      state.SkipWithError("copy failed");
      return;
    }
    const auto plainEnd = std::chrono::steady_clock::now();
    plainCpu += ThreadCpuTime() - middleCpu;
    if (!plainFile.Transfer(direction)) {
      state.SkipWithError("copy into a file failed");
      return;
    }
    fileTime += std::chrono::steady_clock::now() - plainEnd;
    plainFile.ForgetReceived();
    linkTime += linkEnd - start;
    removeTime += middle - linkEnd;
    plainTime += plainEnd - middle;
    linkCpu += linkEndCpu - startCpu;
  }
  const double bytes = double(state.iterations()) * double(file.size());
  state.counters["ratio"] = double(linkTime.count()) / double(std::max<std::int64_t>(plainTime.count(), 1));
  state.counters["file ratio"] = double(linkTime.count()) / double(std::max<std::int64_t>(fileTime.count(), 1));
  state.counters["link MB/s"] = bytes / 1e6 / std::chrono::duration<double>(linkTime).count();
  state.counters["plain MB/s"] = bytes / 1e6 / std::chrono::duration<double>(plainTime).count();
  // Per transfer: for a small file the difference is the link's fixed cost.
  const double transfers = double(state.iterations());
  state.counters["link us"] = std::chrono::duration<double, std::micro>(linkTime).count() / transfers;
  state.counters["plain us"] = std::chrono::duration<double, std::micro>(plainTime).count() / transfers;
  // The CPU of this thread alone: what the PC's end spends, without the
  // scheduler's wake-ups that dominate the time of a small file.
  state.counters["link cpu us"] = std::chrono::duration<double, std::micro>(linkCpu).count() / transfers;
  state.counters["plain cpu us"] = std::chrono::duration<double, std::micro>(plainCpu).count() / transfers;
  // What the link costs beyond the copy: for the 100-byte file, its fixed cost.
  state.counters["extra cpu us"] = std::chrono::duration<double, std::micro>(linkCpu - plainCpu).count() / transfers;
  state.counters["remove us"] = std::chrono::duration<double, std::micro>(removeTime).count() / transfers;
}

void FileSizes(benchmark::internal::Benchmark* bench)
{
  for (const int64_t direction : {kFromScale, kToScale})
    // 100 bytes: what one transfer costs however small its file.
    for (const int64_t size : {100, 10000, 100000, 1000000, 8000000})
      bench->Args({direction, size});
  bench->ArgNames({"to_scale", "bytes"})->UseRealTime();
}

} // namespace

BENCHMARK(BM_BlockLink)->Apply(FileSizes);
BENCHMARK(BM_PlainCopy)->Apply(FileSizes);
BENCHMARK(BM_BlockLinkOverPlainCopy)->Apply(FileSizes);
