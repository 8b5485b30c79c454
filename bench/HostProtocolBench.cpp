// Host command protocol throughput: records per second sent to ('U') and
// received from ('Q') the simulated scale over loopback through CHComms,
// beside a bare request/reply loop over a QTcpSocket that sends the very same
// packets and reads the same replies. The ratio of the two is the link's own
// cost (event loop turns, checks, copies).
#include "core/host/HComms.h"
#include "tests/fakescale/FakeScale.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr WORD kCommand = 29;
constexpr BYTE kKey = 5;
constexpr int kPrefixLength = 1;

enum Direction : int64_t { kSend = 0, kReceive = 1 };

QByteArray Record(int size)
{
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(i * 13);
  return bytes;
}

// A scale with one record under the key, answering at full speed.
struct Scale {
  explicit Scale(int recordSize)
  {
    scale.SetKeepPackets(false);
    scale.SetPrefixLength(kCommand, kPrefixLength);
    scale.SetRecord(kCommand, QByteArray(1, char(kKey)), Record(recordSize));
    scale.StartHostProtocol(0);
  }
  fakescale::FakeScale scale;
};

// The request CHComms sends for one record: header, key, and in an update the record.
std::vector<BYTE> MakeRequest(const CHComms& comms, Direction direction, int recordSize)
{
  const QByteArray data = direction == kSend ? Record(recordSize) : QByteArray();
  std::vector<BYTE> request(CHComms::kHeaderSize + kPrefixLength + static_cast<std::size_t>(data.size()));
  comms.InitCommandHeader(reinterpret_cast<CHComms::KWcmdheader*>(request.data()), 4000, 0xFF, kCommand,
                          direction == kSend ? 'U' : 'Q');
  request[CHComms::kHeaderSize] = kKey;
  std::memcpy(request.data() + CHComms::kHeaderSize + kPrefixLength, data.constData(),
              static_cast<std::size_t>(data.size()));
  return request;
}

void SetRecordCounters(benchmark::State& state, int recordSize)
{
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * recordSize);
  state.counters["records/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HCommsRecords(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const int recordSize = static_cast<int>(state.range(1));
  Scale scale(recordSize);
  CHComms comms;
  comms.SetHostPort(scale.scale.HostProtocolPort());
  if (!comms.Connect("127.0.0.1", scale.scale.HostProtocolPort())) {
    state.SkipWithError("no connection to the simulated scale");
    return;
  }
  std::vector<BYTE> reply;
  for (auto _ : state) {
    std::vector<BYTE> request = MakeRequest(comms, direction, recordSize);
    const WORD dataLength = direction == kSend ? static_cast<WORD>(recordSize) : 0;
    if (comms.SendDataBlocks(request, reply, kPrefixLength, 0, dataLength, false) != CHComms::kDone) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  SetRecordCounters(state, recordSize);
}

// The packets CHComms puts on the wire for one record, built with its own
// header code and block arithmetic.
std::vector<QByteArray> WirePackets(Direction direction, int recordSize)
{
  CHComms builder;
  const std::vector<BYTE> request = MakeRequest(builder, direction, recordSize);
  const int headerLength = CHComms::kHeaderSize + kPrefixLength;
  const int dataLength = direction == kSend ? recordSize : 0;
  // An update sends each block; a query asks for each block of the reply.
  // The scale's blocks have the same room as ours.
  const int room = CHComms::GetBlockRoom(CHComms::kDefaultMaxBlockSize, headerLength, 0);
  const int blocks = CHComms::CountBlocks(room, recordSize);
  std::vector<QByteArray> packets;
  for (int block = 1; block <= blocks; ++block) {
    const int size = direction == kSend ? std::min(room, dataLength - (block - 1) * room) : 0;
    QByteArray packet(CHComms::kWireLead, '\0');
    packet.append(reinterpret_cast<const char*>(request.data()), headerLength);
    packet.append(reinterpret_cast<const char*>(request.data()) + headerLength + (block - 1) * room, size);
    auto* header = reinterpret_cast<CHComms::KWcmdheader*>(packet.data() + CHComms::kWireLead);
    header->byBlockNumber = static_cast<BYTE>(block);
    header->byBlockCount = static_cast<BYTE>(blocks);
    CHComms::SetBlockSize(header, headerLength + size);
    builder.htonCommandHeader(header);
    packets.push_back(packet);
  }
  return packets;
}

// Reads one reply: the header first, then as many bytes as it announces.
bool ReadReply(QTcpSocket& socket, QByteArray& buffer)
{
  const auto fill = [&](qsizetype needed) {
    while (buffer.size() < needed) {
      if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(5000))
        return false;
      buffer += socket.readAll();
    }
    return true;
  };
  if (!fill(CHComms::kWireLead + CHComms::kHeaderSize))
    return false;
  const int blockSize = qFromBigEndian<quint16>(buffer.constData() + CHComms::kWireLead + 2) + 2;
  if (!fill(CHComms::kWireLead + blockSize))
    return false;
  buffer.remove(0, CHComms::kWireLead + blockSize);
  return true;
}

void BM_RawSocketSamePackets(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const int recordSize = static_cast<int>(state.range(1));
  Scale scale(recordSize);
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, scale.scale.HostProtocolPort());
  if (!socket.waitForConnected(5000)) {
    state.SkipWithError("no connection to the simulated scale");
    return;
  }
  const std::vector<QByteArray> packets = WirePackets(direction, recordSize);
  QByteArray buffer;
  for (auto _ : state) {
    for (const QByteArray& packet : packets) {
      socket.write(packet);
      socket.flush();
      if (!ReadReply(socket, buffer)) {
        state.SkipWithError("no reply");
        return;
      }
    }
  }
  SetRecordCounters(state, recordSize);
}

// Both loops in turn against one scale, so that a change in the machine's
// load falls on both alike: "ratio" is the link's time over the bare loop's.
void BM_HCommsOverRawSocket(benchmark::State& state)
{
  const auto direction = static_cast<Direction>(state.range(0));
  const int recordSize = static_cast<int>(state.range(1));
  Scale scale(recordSize);
  const quint16 port = scale.scale.HostProtocolPort();
  CHComms comms;
  comms.SetHostPort(port);
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!comms.Connect("127.0.0.1", port) || !socket.waitForConnected(5000)) {
    state.SkipWithError("no connection to the simulated scale");
    return;
  }
  const std::vector<QByteArray> packets = WirePackets(direction, recordSize);
  const WORD dataLength = direction == kSend ? static_cast<WORD>(recordSize) : 0;
  std::vector<BYTE> reply;
  QByteArray buffer;
  std::chrono::nanoseconds linkTime{0}, rawTime{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<BYTE> request = MakeRequest(comms, direction, recordSize);
    if (comms.SendDataBlocks(request, reply, kPrefixLength, 0, dataLength, false) != CHComms::kDone) {
      state.SkipWithError("transfer failed");
      return;
    }
    const auto middle = std::chrono::steady_clock::now();
    for (const QByteArray& packet : packets) {
      socket.write(packet);
      socket.flush();
      if (!ReadReply(socket, buffer)) {
        state.SkipWithError("no reply");
        return;
      }
    }
    linkTime += middle - start;
    rawTime += std::chrono::steady_clock::now() - middle;
  }
  state.counters["ratio"] = double(linkTime.count()) / double(std::max<std::int64_t>(rawTime.count(), 1));
  state.counters["link records/s"] = double(state.iterations()) / std::chrono::duration<double>(linkTime).count();
  state.counters["raw records/s"] = double(state.iterations()) / std::chrono::duration<double>(rawTime).count();
}

void RecordSizes(benchmark::internal::Benchmark* bench)
{
  for (const int64_t direction : {kSend, kReceive})
    for (const int64_t size : {100, 400, 1500})
      bench->Args({direction, size});
  bench->ArgNames({"receive", "record"})->UseRealTime();
}

} // namespace

BENCHMARK(BM_HCommsRecords)->Apply(RecordSizes);
BENCHMARK(BM_RawSocketSamePackets)->Apply(RecordSizes);
BENCHMARK(BM_HCommsOverRawSocket)->Apply(RecordSizes);
