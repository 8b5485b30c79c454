// Many transfers one after another on one connection (or serial line), each
// link let go at its end step and the next made at once, as the owners that
// drive file after file do: every transfer runs, every file arrives byte for
// byte, and the scale has the DC4 after each of its files answered with ACK
// before it hears anything else.
#include "comms/link/DCUSerial.h"
#include "comms/link/DCUTcp.h"
#include "tests/comms/link/DCULinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <chrono>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace dculink;
namespace bl = fakescale::blocklink;

// Named: the suite's files are compiled together.
namespace dculinkchain {

constexpr int kTransfers = 28;

bool IsEndStep(UINT code)
{
  return code == kStepReceived || code == kStepSent || code == kStepReceiveError || code == kStepSendError;
}

struct EndStep {
  UINT step;
  LPARAM value;
  bool operator==(const EndStep&) const = default;
};

void PrintTo(const EndStep& end, std::ostream* os) { *os << "step " << end.step << " value " << end.value; }

QList<QByteArray> Blocks(int count, int size, int seed)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < count; ++i)
    blocks.append(bl::BlockData(size, seed + i));
  return blocks;
}

// A file of one block, exactly size bytes long.
QByteArray FileOfSize(char kind, int size)
{
  const QByteArray header = bl::MakeBlockHeader(kind, "Veldra Q", "00350 v3.50");
  return bl::MakeBlockFile(header, {bl::BlockData(size - int(header.size()) - 4, kind)});
}

// The file as the scale gets it: 'U' at the 23rd header character (when the
// header has one) and the first check byte following it.
QByteArray OnTheWire(QByteArray file)
{
  const qsizetype stx = file.indexOf(bl::STX);
  const qsizetype at = 1 + bl::kModeLetterIndex;
  if (at >= stx)
    return file;
  const char old = file[at];
  file[at] = 'U';
  for (qsizetype i = stx + 1; i < file.size(); ++i) {
    if (file[i] == bl::ETB || file[i] == bl::ETX) {
      file[i + 1] = static_cast<char>(file[i + 1] ^ old ^ 'U');
      break;
    }
  }
  return file;
}

struct Transfer {
  long code;
  QByteArray file;
  bool pcSends;
};

// Alternately a file of the scale's (PLU data of 92 bytes, 3 kB of system
// data, machine data, a file of 30 blocks) and one of the PC's (92 bytes,
// 4 kB, a file whose header has only 20 characters).
std::vector<Transfer> Chain()
{
  const QByteArray header = bl::MakeBlockHeader('L', "Veldra Q", "00350 v3.50");
  const Transfer fromScale[] = {
    {1, FileOfSize('P', 92), false},
    {3, bl::MakeBlockFile(bl::MakeBlockHeader('S', "Veldra Q", "00350"), Blocks(3, 1000, 1)), false},
    {5, bl::MakeBlockFile(bl::MakeBlockHeader('D', "Veldra Q", "00350"), Blocks(2, 700, 2)), false},
    {7, bl::MakeBlockFile(header, Blocks(30, 150, 3)), false},
  };
  const Transfer fromPc[] = {
    {2, FileOfSize('P', 92), true},
    {4, bl::MakeBlockFile(bl::MakeBlockHeader('S', "Veldra Q", "00350"), Blocks(2, 1970, 4)), true},
    {6, bl::MakeBlockFile(bl::BlockData(20, 5), {"0001Apples"}), true},
  };
  std::vector<Transfer> chain;
  for (int i = 0; i < kTransfers; ++i)
    chain.push_back(i % 2 == 0 ? fromScale[(i / 2) % 4] : fromPc[(i / 2) % 3]);
  return chain;
}

// The chain's files at the scale and on disk, each transfer's start, and what
// the chain must have delivered at its end.
class ChainFixture {
public:
  explicit ChainFixture(fakescale::FakeScale& scale) : m_scale(scale), m_chain(Chain())
  {
    for (const Transfer& t : m_chain)
      if (!t.pcSends)
        m_scale.SetBlockFile(int(t.code), t.file);
  }

  std::string InFile(int i) const { return m_files.Path(("in" + std::to_string(i) + ".dat").c_str()); }
  std::string OutFile(int i) const
  {
    return m_files.Write(m_chain[std::size_t(i)].file, ("out" + std::to_string(i) + ".dat").c_str());
  }

  // Opens the working file of transfer i and asks the scale for it.
  void Start(CDCUBase& link, int i) const
  {
    const Transfer& t = m_chain[std::size_t(i)];
    if (t.pcSends)
      ASSERT_EQ(link.OpenDCUFileRead(OutFile(i), 0), 1);
    else
      ASSERT_NE(link.OpenDCUFileWrite(InFile(i)), 0);
    ASSERT_EQ(link.SendRemoteDCUMessage(t.code, 0), 1);
  }

  std::vector<EndStep> ExpectedEnds() const
  {
    std::vector<EndStep> ends;
    for (const Transfer& t : m_chain)
      ends.push_back({t.pcSends ? UINT(kStepSent) : UINT(kStepReceived), LPARAM(t.file.size())});
    return ends;
  }

  // Every transfer ran and delivered its file; every DC4 had its ACK next.
  void ExpectAllDelivered(const std::vector<EndStep>& ends) const
  {
    EXPECT_EQ(ends, ExpectedEnds());
    QList<fakescale::ReceivedBlockFile> taken;
    int scaleFiles = 0;
    for (int i = 0; i < kTransfers; ++i) {
      const Transfer& t = m_chain[std::size_t(i)];
      if (t.pcSends) {
        taken.append({int(t.code), OnTheWire(t.file)});
        continue;
      }
      ++scaleFiles;
      QFile in(QString::fromStdString(InFile(i)));
      EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << i;
      EXPECT_EQ(in.readAll(), t.file) << "transfer " << i;
    }
    EXPECT_EQ(m_scale.ReceivedBlockFilesByCode(), taken);
    EXPECT_EQ(m_scale.RemoteMessages().size(), kTransfers);
    EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return m_scale.BlockAcks() == scaleFiles; }, 5000))
      << m_scale.BlockAcks() << " of " << scaleFiles << " DC4 answered first";
  }

private:
  fakescale::FakeScale& m_scale;
  std::vector<Transfer> m_chain;
  tztest::TempFile m_files;
};

std::vector<EndStep> EndStepsOf(const tztest::MessageRecorder& recorder)
{
  std::vector<EndStep> ends;
  for (const tztest::RecordedMessage& m : recorder.Messages())
    if (m.message == WM_DCU_MESSAGE && IsEndStep(UINT(m.wParam)))
      ends.push_back({UINT(m.wParam), m.lParam});
  return ends;
}

// ---------------------------------------------------------------- TCP

// How an owner lets a link go at its end step.
enum class Owner {
  WindowDropsThenMakes, // the posted step: the link goes, then the next is made
  WindowMakesThenDrops, // the posted step: the next is made while the old one stands
  ThreadInItsHandler,   // the direct step: gone, then replaced, inside the link's own handling
  ThreadMakesFirst,     // the same, the next made while the old one stands
};

struct TcpCase {
  const char* name;
  Owner owner;
  int endPauseMs; // the scale's DC4 after its file: at once or a little later
};

void PrintTo(const TcpCase& c, std::ostream* os) { *os << c.name; }

const TcpCase kTcpCases[] = {
  {"WindowDropsThenMakes", Owner::WindowDropsThenMakes, 0},
  {"WindowDropsThenMakesLateDC4", Owner::WindowDropsThenMakes, 40},
  {"WindowMakesThenDropsLateDC4", Owner::WindowMakesThenDrops, 40},
  {"ThreadInItsHandler", Owner::ThreadInItsHandler, 0},
  {"ThreadInItsHandlerLateDC4", Owner::ThreadInItsHandler, 40},
  {"ThreadMakesFirstLateDC4", Owner::ThreadMakesFirst, 40},
};

// A worker that is done with its link at its end step and starts the next
// transfer from there.
class ChainWorker : public IDCUOwnerThread {
public:
  ChainWorker(CDCUSocket& socket, const ChainFixture& chain, bool makeFirst)
      : m_socket(socket), m_chain(chain), m_makeFirst(makeFirst)
  {
  }
  ~ChainWorker() override { link.reset(); }

  void StartNext()
  {
    if (!m_makeFirst || next >= kTransfers)
      link.reset();
    if (next >= kTransfers)
      return;
    link = std::make_unique<CDCUTcp>(&m_socket, static_cast<IDCUOwnerThread*>(this));
    m_chain.Start(*link, next++);
  }
  void OnDCUMessage(UINT code, LPARAM value) override
  {
    if (!IsEndStep(code))
      return;
    ends.push_back({code, value});
    StartNext();
  }
  QObject* GetDCUMessageReceiver() override { return nullptr; }

  std::unique_ptr<CDCUTcp> link;
  int next = 0;
  std::vector<EndStep> ends;

private:
  CDCUSocket& m_socket;
  const ChainFixture& m_chain;
  bool m_makeFirst;
};

class DCUTcpChainTest : public ::testing::TestWithParam<TcpCase> {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(scale.StartBlockLink());
    socket.SetScalePorts(CDCUSocket::kTextCommandPort, scale.BlockLinkPort());
    ASSERT_TRUE(socket.Connect("127.0.0.1", scale.BlockLinkPort()));
    std::string version;
    ASSERT_TRUE(socket.GetDCUVersion(version, nullptr));
  }

  fakescale::FakeScale scale;
  CDCUSocket socket;
};

TEST_P(DCUTcpChainTest, EveryTransferRunsWithTheLinksDroppedAtTheirEnd)
{
  const TcpCase& c = GetParam();
  scale.SetBlockEndPause(c.endPauseMs);
  ChainFixture chain(scale);
  std::vector<EndStep> ends;
  if (c.owner == Owner::ThreadInItsHandler || c.owner == Owner::ThreadMakesFirst) {
    ChainWorker worker(socket, chain, c.owner == Owner::ThreadMakesFirst);
    worker.StartNext();
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return int(worker.ends.size()) == kTransfers; }, 60000))
      << worker.ends.size() << " transfers ended";
    ends = worker.ends;
  } else {
    tztest::MessageRecorder owner;
    std::unique_ptr<CDCUTcp> link;
    for (int i = 0; i < kTransfers; ++i) {
      SCOPED_TRACE(i);
      if (c.owner == Owner::WindowDropsThenMakes)
        link.reset();
      link = std::make_unique<CDCUTcp>(&socket, &owner); // the old one, if any, goes after
      ASSERT_EQ(socket.GetLink(), link.get());
      ASSERT_NO_FATAL_FAILURE(chain.Start(*link, i));
      ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return int(EndStepsOf(owner).size()) == i + 1; }, 20000));
    }
    link.reset();
    ends = EndStepsOf(owner);
  }
  chain.ExpectAllDelivered(ends);
}

INSTANTIATE_TEST_SUITE_P(Owners, DCUTcpChainTest, ::testing::ValuesIn(kTcpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- serial

TEST(DCUSerialChainTest, EveryTransferRunsWithTheLinksDroppedAtTheirEnd)
{
  tztest::ClearAllSettings();
  fakescale::FakeScale scale;
  ASSERT_TRUE(scale.StartSerialBlockLink());
  // A scale that starts at once keeps the chain short; the PC still pauses
  // after each remote message.
  scale.SetSerialTurnaround(0);
  ASSERT_TRUE(serial::SetDeviceName(0, scale.SerialDevice().toStdString()));
  ChainFixture chain(scale);
  tztest::MessageRecorder owner;
  std::unique_ptr<CDCUSerial> link;
  for (int i = 0; i < kTransfers; ++i) {
    SCOPED_TRACE(i);
    link.reset();
    link = std::make_unique<CDCUSerial>(&owner, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    ASSERT_NO_FATAL_FAILURE(chain.Start(*link, i));
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return int(EndStepsOf(owner).size()) == i + 1; }, 30000));
  }
  link.reset();
  QCoreApplication::processEvents();
  chain.ExpectAllDelivered(EndStepsOf(owner));
  tztest::ClearAllSettings();
}

// ---------------------------------------------------------------- the tail alone

// A link let go in its tail answers the DC4 that is still to come, within a
// bound: a scale that never sends it holds the owner no longer than that.
TEST(DCUTcpTailTest, ALinkLetGoInItsTailWaitsForTheDC4AtMostItsBound)
{
  tztest::ClearAllSettings();
  fakescale::FakeScale scale;
  ASSERT_TRUE(scale.StartBlockLink());
  CDCUSocket socket;
  socket.SetScalePorts(CDCUSocket::kTextCommandPort, scale.BlockLinkPort());
  ASSERT_TRUE(socket.Connect("127.0.0.1", scale.BlockLinkPort()));
  tztest::TempFile files;
  const QByteArray file = FileOfSize('P', 92);
  scale.SetBlockFile(file);
  struct Case {
    const char* name;
    int endPauseMs;
    int acks; // answered DC4 so far
  };
  const Case cases[] = {{"late DC4", 150, 1}, {"no DC4 in time", 5000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scale.SetBlockEndPause(c.endPauseMs);
    tztest::MessageRecorder owner;
    auto link = std::make_unique<CDCUTcp>(&socket, &owner);
    link->SetTailTimeout(400);
    ASSERT_NE(link->OpenDCUFileWrite(files.Path()), 0);
    ASSERT_EQ(link->SendRemoteDCUMessage(1, 0), 1);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !EndStepsOf(owner).empty(); }));
    EXPECT_TRUE(link->IsInTail());
    const auto start = std::chrono::steady_clock::now();
    link.reset();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    // The answer is on its way when the link is gone; the scale counts it
    // once its side has read it.
    tztest::ProcessEventsUntil([&] { return scale.BlockAcks() >= c.acks; });
    EXPECT_EQ(scale.BlockAcks(), c.acks);
    EXPECT_EQ(files.Read(), file);
  }
  tztest::ClearAllSettings();
}

} // namespace dculinkchain
