// The block-file link over TCP against the simulated scale: files both ways
// byte for byte, the remote messages on the wire, every error of the link's
// table ending the link once with its code, cancel, lost connections and
// owners that end the link from their notification.
#include "comms/link/DCUTcp.h"
#include "tests/comms/link/DCULinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <optional>

using namespace dculink;
using fakescale::BlockFault;
namespace bl = fakescale::blocklink;

namespace {

// Bounds that the tests of silent scales wait out.
constexpr DWORD kShortTimeout = 200;

struct Step {
  UINT code;
  LPARAM value;
};

bool IsEndStep(UINT code)
{
  return code == kStepReceived || code == kStepSent || code == kStepReceiveError || code == kStepSendError;
}

QByteArray PluHeader()
{
  return bl::MakeBlockHeader('P', "Veldra Q", "00350 v3.50");
}

// The file as the scale must see it: the 23rd header character carries the mode letter.
QByteArray OnTheWire(const QByteArray& header, const QList<QByteArray>& blocks, char letter)
{
  QByteArray patched = header;
  patched[bl::kModeLetterIndex] = letter;
  return bl::MakeBlockFile(patched, blocks);
}

QList<QByteArray> Blocks(int count, int size)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < count; ++i)
    blocks.append(bl::BlockData(size, i));
  return blocks;
}

QByteArray kGoodFileForMode()
{
  return bl::MakeBlockFile(PluHeader(), {"one", "two"});
}

class DCUTcpTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(scale.StartBlockLink());
    socket.SetScalePorts(CDCUSocket::kTextCommandPort, scale.BlockLinkPort());
    ASSERT_TRUE(socket.Connect("127.0.0.1", scale.BlockLinkPort()));
    // Owners make the link after the version query on the same connection.
    std::string version;
    ASSERT_TRUE(socket.GetDCUVersion(version, nullptr));
    link = std::make_unique<CDCUTcp>(&socket, &owner);
  }

  std::vector<Step> Steps() const
  {
    std::vector<Step> steps;
    for (const auto& m : owner.Messages())
      if (m.message == WM_DCU_MESSAGE)
        steps.push_back({UINT(m.wParam), m.lParam});
    return steps;
  }

  // Runs the event loop until the link reports its end; that step.
  std::optional<Step> WaitForEnd()
  {
    std::optional<Step> end;
    tztest::ProcessEventsUntil([&] {
      for (const Step& s : Steps())
        if (IsEndStep(s.code)) {
          end = s;
          return true;
        }
      return false;
    });
    return end;
  }

  int EndSteps() const
  {
    const auto steps = Steps();
    return int(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return IsEndStep(s.code); }));
  }

  // The step and value the link ended with, after a while in which a second
  // end would have shown.
  void ExpectEnd(UINT code, LPARAM value)
  {
    const std::optional<Step> end = WaitForEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, code);
    EXPECT_EQ(end->value, value);
    tztest::ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(EndSteps(), 1);
  }

  void Receive() { ASSERT_NE(link->OpenDCUFileWrite(files.Path("in.dat")), 0); }
  void Send(const QByteArray& file) { ASSERT_EQ(link->OpenDCUFileRead(files.Write(file, "out.dat"), 0), 1); }

  fakescale::FakeScale scale;
  CDCUSocket socket;
  tztest::MessageRecorder owner;
  std::unique_ptr<CDCUTcp> link;
  tztest::TempFile files;
};

// ---------------------------------------------------------------- files both ways

struct FileCase {
  const char* name;
  QByteArray header;
  QList<QByteArray> blocks;
  int writeSize; // bytes per write at the scale; 0 whole
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

const FileCase kFileCases[] = {
  {"OneBlock", PluHeader(), {"0000000001Apples"}, 0},
  {"SeveralBlocks", PluHeader(), Blocks(20, 300), 0},
  // The largest legal first frame: a 500-character header and a 5000-character block.
  {"LargestFrames", bl::BlockData(500, 9), Blocks(3, 5000), 0},
  {"ManyBlocks", PluHeader(), Blocks(400, 900), 0},
  // More than one gathered send's worth (1 MB) going out.
  {"MoreThanOneSend", PluHeader(), Blocks(1300, 1000), 0},
  {"ByteByByte", PluHeader(), Blocks(3, 40), 1},
  {"OddPieces", PluHeader(), Blocks(30, 100), 77},
  // Writes larger than the link's chunk: chunk ends fall inside blocks.
  {"WritesAcrossChunks", PluHeader(), Blocks(700, 1000), 300001},
};

class DCUTcpReceiveTest : public DCUTcpTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DCUTcpReceiveTest, FileFromTheScaleArrivesByteForByte)
{
  const FileCase& c = GetParam();
  const QByteArray file = bl::MakeBlockFile(c.header, c.blocks);
  scale.SetBlockFile(file);
  scale.SetBlockWriteSize(c.writeSize);
  Receive();
  EXPECT_EQ(link->SendRemoteDCUMessage(1, 0), 1);
  ExpectEnd(kStepReceived, file.size());
  EXPECT_EQ(files.Read("in.dat"), file);
  const auto steps = Steps();
  EXPECT_EQ(steps.front().code, UINT(kStepStarted));
  EXPECT_EQ(steps.front().value, DC2);
  // The last progress before the end counts the whole file.
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps[steps.size() - 2].code, UINT(kStepReceiveProgress));
  EXPECT_EQ(steps[steps.size() - 2].value, file.size());
  // The scale's DC4 was answered.
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return scale.BlockAcks() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Files, DCUTcpReceiveTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DCUTcpSendTest : public DCUTcpTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DCUTcpSendTest, FileToTheScaleArrivesWithItsModeLetter)
{
  const FileCase& c = GetParam();
  // A send goes out one block per socket send, at most 5001 bytes each.
  QList<QByteArray> blocks = c.blocks;
  for (QByteArray& block : blocks)
    block.truncate(4000);
  const QByteArray header = c.header.left(400);
  const QByteArray file = bl::MakeBlockFile(header, blocks);
  link->SetFileMode('W');
  Send(file);
  EXPECT_EQ(link->SendRemoteDCUMessage(2, 0), 1);
  ExpectEnd(kStepSent, file.size());
  ASSERT_EQ(scale.ReceivedBlockFiles().size(), 1);
  EXPECT_EQ(scale.ReceivedBlockFiles()[0], OnTheWire(header, blocks, 'W'));
  EXPECT_EQ(Steps().front().code, UINT(kStepStarted));
  EXPECT_EQ(Steps().front().value, DC1);
  EXPECT_EQ(files.Read("out.dat"), file); // the file on disk is not changed
}

INSTANTIATE_TEST_SUITE_P(Files, DCUTcpSendTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DCUTcpTest, UpdateIsTheModeLetterUnlessOverwriteIsSet)
{
  Send(kGoodFileForMode());
  scale.StartBlockReceive();
  ExpectEnd(kStepSent, kGoodFileForMode().size());
  ASSERT_EQ(scale.ReceivedBlockFiles().size(), 1);
  EXPECT_EQ(scale.ReceivedBlockFiles()[0], OnTheWire(PluHeader(), {"one", "two"}, 'U'));
}

TEST_F(DCUTcpTest, TransfersTheScaleStartsItself)
{
  const QByteArray file = bl::MakeBlockFile(PluHeader(), Blocks(4, 64));
  scale.SetBlockFile(file);
  Receive();
  scale.StartBlockSend();
  ExpectEnd(kStepReceived, file.size());
  EXPECT_EQ(files.Read("in.dat"), file);
  EXPECT_TRUE(scale.RemoteMessages().isEmpty());
}

TEST_F(DCUTcpTest, LinkTakesNothingAfterItsEnd)
{
  const QByteArray file = bl::MakeBlockFile(PluHeader(), {"abc"});
  Send(file);
  scale.StartBlockReceive();
  ExpectEnd(kStepSent, file.size());
  scale.StartBlockReceive(); // the scale asks again: the link is done
  tztest::ProcessEventsUntil([] { return false; }, 100);
  EXPECT_EQ(scale.ReceivedBlockFiles().size(), 1);
  EXPECT_EQ(EndSteps(), 1);
}

// ---------------------------------------------------------------- remote messages

TEST_F(DCUTcpTest, RemoteMessagesAreEightBytesOnTheWire)
{
  scale.InjectBlockFault(BlockFault::Silent, 3); // no transfers: only the messages matter
  for (long code : {3L, 10L, 17L})
    EXPECT_EQ(link->SendRemoteDCUMessage(code, 0), 1);
  EXPECT_EQ(link->SendRemoteDCUMessage(18, 0), 0);
  EXPECT_EQ(link->SendRemoteDCUMessage(23, 0), 0);
  EXPECT_EQ(link->SendRemoteDCUMessage(15, 0), 1);
  const QList<QByteArray> expected = {
    QByteArray("\x7F\x02" "0003" "\x03", 8), QByteArray("\x7F\x02" "0010" "\x03", 8),
    QByteArray("\x7F\x02" "0017" "\x03", 8), QByteArray("\x7F\x02" "0015" "\x03", 8)};
  EXPECT_EQ(scale.RemoteMessages(), expected);
}

TEST_F(DCUTcpTest, DeleteLogosIsAcknowledged)
{
  EXPECT_EQ(link->SendRemoteDCUMessage(15, 0), 1);
  QCoreApplication::sendPostedEvents(&owner);
  ASSERT_FALSE(Steps().empty());
  EXPECT_EQ(Steps().back().code, UINT(kStepAcknowledged));
  EXPECT_FALSE(link->IsWaiting());
}

TEST_F(DCUTcpTest, UnansweredDeleteLogosIsReportedAfterItsWait)
{
  scale.InjectBlockFault(BlockFault::Silent);
  link->SetAckTimeout(kShortTimeout);
  EXPECT_EQ(link->SendRemoteDCUMessage(15, 0), 1);
  QCoreApplication::sendPostedEvents(&owner);
  ASSERT_FALSE(Steps().empty());
  EXPECT_EQ(Steps().back().code, UINT(kStepNotAcknowledged));
}

TEST_F(DCUTcpTest, ChunkOfSeveralBytesWhileWaitingLeavesNoCharacter)
{
  std::string peer;
  UINT port = 0;
  link->ArmWaitForChar();
  const BYTE several[] = {ACK, ACK};
  link->ProcessPendingRead(several, 2, peer, port);
  EXPECT_EQ(link->GetLastChar(), 0);
  const BYTE one[] = {ACK};
  link->ProcessPendingRead(one, 1, peer, port);
  EXPECT_EQ(link->GetLastChar(), ACK);
  EXPECT_EQ(link->WaitForChar(char(ACK), 0), char(ACK));
}

// ---------------------------------------------------------------- errors

struct ErrorCase {
  const char* name;
  BlockFault fault;
  QByteArray scaleFile; // sent by the scale (receive cases); empty: the default file
  QByteArray pcFile;    // sent by the PC (send cases); empty: a receive case
  UINT step;
  WORD error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

const QByteArray kGoodFile = bl::MakeBlockFile(PluHeader(), {"one", "two", "three"});

QByteArray WithByte(QByteArray file, qsizetype at, char c)
{
  file[at] = c;
  return file;
}

const ErrorCase kErrorCases[] = {
  {"NakAfterSentFile", BlockFault::NakAfterFile, {}, kGoodFile, kStepSendError, kErrNoDC3},
  {"StrayAfterSentFile", BlockFault::StrayAfterFile, {}, kGoodFile, kStepSendError, kErrNoDC3},
  {"SixEsc", BlockFault::SixEsc, {}, {}, kStepReceiveError, kErrBadRequest},
  {"OneEsc", BlockFault::OneEsc, {}, {}, kStepReceiveError, kErrBadRequest},
  {"SendBatchTooLarge", BlockFault::None, {}, bl::MakeBlockFile(PluHeader(), {bl::BlockData(5000)}), kStepSendError,
   kErrCharRefused},
  {"HeaderTooLong", BlockFault::None, bl::MakeBlockFile(bl::BlockData(501), {"b"}), {}, kStepReceiveError,
   kErrHeaderTooLong},
  {"FirstNotSOH", BlockFault::None, "H" + kGoodFile, {}, kStepReceiveError, kErrBadStart},
  {"ControlInHeader", BlockFault::None, WithByte(kGoodFile, 10, bl::ETX), {}, kStepReceiveError, kErrBadCharInHeader},
  {"SOHInBlock", BlockFault::None, WithByte(kGoodFile, 58, bl::SOH), {}, kStepReceiveError, kErrBadCharInBlock},
  {"NoSTXAfterBlock", BlockFault::None, WithByte(kGoodFile, 1 + 55 + 1 + 3 + 2, 'x'), {}, kStepReceiveError,
   kErrBadStartOfNext},
  {"CheckByte", BlockFault::BadCheckByte, {}, {}, kStepReceiveError, kErrCheckByte},
  {"StalledFile", BlockFault::StallMidFile, {}, {}, kStepReceiveError, kErrTimedOut},
  {"DroppedFile", BlockFault::DropMidFile, {}, {}, kStepReceiveError, kErrTimedOut},
  {"BlockTooLong", BlockFault::None, bl::MakeBlockFile("H", {bl::BlockData(5001)}), {}, kStepReceiveError,
   kErrBlockTooLong},
  {"NoAnswer", BlockFault::NoAnswer, {}, kGoodFile, kStepSendError, kErrNoDC3InTime},
  {"PcFileNotSOH", BlockFault::None, {}, "H" + kGoodFile, kStepSendError, kErrBadStart},
  {"PcFileCheckByte", BlockFault::None, {}, WithByte(kGoodFile, kGoodFile.size() - 1, 'x'), kStepSendError,
   kErrCheckByte},
  {"PcFileEndsEarly", BlockFault::None, {}, kGoodFile.chopped(1), kStepSendError, kErrWorkingFile},
};

class DCUTcpErrorTest : public DCUTcpTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DCUTcpErrorTest, EndsTheLinkOnceWithItsCode)
{
  const ErrorCase& c = GetParam();
  link->SetReceiveTimeout(kShortTimeout);
  link->SetAnswerTimeout(kShortTimeout);
  if (!c.scaleFile.isEmpty())
    scale.SetBlockFile(c.scaleFile);
  const bool pcSends = !c.pcFile.isEmpty();
  if (pcSends)
    Send(c.pcFile);
  else
    Receive();
  scale.InjectBlockFault(c.fault);
  EXPECT_EQ(link->SendRemoteDCUMessage(pcSends ? 4 : 3, 0), 1);
  ExpectEnd(c.step, c.error);
  EXPECT_EQ(link->GetLinkError(), 0); // the link stands in state 13, where bytes have no effect
  EXPECT_EQ(link->GetState(), kSendStart);
}

INSTANTIATE_TEST_SUITE_P(Table, DCUTcpErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file whose last check byte matched is complete at once, whatever the
// scale sends after it; a DC4, at once or later, is still answered.
TEST_F(DCUTcpTest, AFileFromAScaleThatEndsWithoutDC4IsComplete)
{
  link->SetReceiveTimeout(kShortTimeout);
  scale.InjectBlockFault(BlockFault::WrongEndByte);
  Receive();
  EXPECT_EQ(link->SendRemoteDCUMessage(1, 0), 1);
  ExpectEnd(kStepReceived, scale.BlockFile().size());
  EXPECT_EQ(files.Read("in.dat"), scale.BlockFile());
  // The stray byte and the time-out that would follow it change nothing.
  tztest::ProcessEventsUntil([] { return false; }, 2 * kShortTimeout);
  EXPECT_EQ(EndSteps(), 1);
  EXPECT_EQ(Steps().back().code, UINT(kStepReceived));
}

// Hears the link's steps at once and reads the working file as each comes.
class DiskOwner : public IDCUOwnerThread {
public:
  explicit DiskOwner(std::string path) : m_path(std::move(path)) {}
  void OnDCUMessage(UINT code, LPARAM value) override
  {
    steps.push_back({code, value});
    QFile file(QString::fromStdString(m_path));
    onDisk = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QObject* GetDCUMessageReceiver() override { return nullptr; }
  std::vector<Step> steps;
  QByteArray onDisk;

private:
  std::string m_path;
};

TEST_F(DCUTcpTest, AReceivedFileIsWholeOnDiskWhenItsLastCheckByteIsTaken)
{
  struct Case {
    const char* name;
    QByteArray later; // a chunk after the one with the last check byte
    BYTE state;       // where the link stands then
  };
  const Case cases[] = {
    {"nothing follows", QByteArray(), kExpectDC4},
    {"DC4 later", QByteArray(1, char(DC4)), kIdle}, // answered: the ACK went out
    {"other later", "?", kSendStart},
  };
  const QByteArray file = bl::MakeBlockFile(PluHeader(), Blocks(3, 700));
  std::string peer;
  UINT port = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskOwner worker(files.Path("in.dat"));
    link = std::make_unique<CDCUTcp>(&socket, &worker);
    link->SetReceiveTimeout(50);
    link->SetTailTimeout(50); // let go with its DC4 still to come
    ASSERT_NE(link->OpenDCUFileWrite(files.Path("in.dat")), 0);
    const QByteArray chunk = QByteArray("\x1b\x1b\x12") + file;
    link->ProcessPendingRead(reinterpret_cast<const BYTE*>(chunk.constData()), UINT(chunk.size()), peer, port);
    ASSERT_FALSE(worker.steps.empty());
    EXPECT_EQ(worker.steps.back().code, UINT(kStepReceived));
    EXPECT_EQ(worker.steps.back().value, file.size());
    EXPECT_EQ(worker.onDisk, file);
    if (!c.later.isEmpty())
      link->ProcessPendingRead(reinterpret_cast<const BYTE*>(c.later.constData()), UINT(c.later.size()), peer, port);
    // No time-out runs for the DC4, and nothing more is reported.
    tztest::ProcessEventsUntil([] { return false; }, 150);
    EXPECT_EQ(worker.steps.back().code, UINT(kStepReceived));
    EXPECT_EQ(link->GetState(), c.state);
    EXPECT_EQ(files.Read("in.dat"), file);
    link.reset(); // before its owner goes
  }
}

TEST_F(DCUTcpTest, AFileInChunksOfAnySizeIsOnDiskAsTheMachineTookIt)
{
  // Checked blocks go to disk straight from the chunk, the start of a block
  // still unchecked at a chunk's end waits in the receive buffer: whatever
  // the chunks, the disk holds the whole of a good file, and of a refused
  // one everything up to the refused byte.
  const QByteArray header = PluHeader();
  const QByteArray good = bl::MakeBlockFile(header, Blocks(7, 1000));
  const qsizetype fifthCheck = 1 + header.size() + 4 * 1003 + 1002; // SOH, header, then STX, data, ETB, check
  QByteArray badCheck = good;
  badCheck[fifthCheck] = char(badCheck[fifthCheck] ^ 0x40);
  QByteArray badChar = good;
  const qsizetype inSixth = fifthCheck + 1 + 500;
  badChar[inSixth] = char(SOH);
  struct Case {
    const char* name;
    QByteArray file;
    UINT end;
    LPARAM value;
    QByteArray onDisk;
  };
  const Case cases[] = {
    {"good", good, kStepReceived, good.size(), good},
    {"check byte refused", badCheck, kStepReceiveError, kErrCheckByte, good.left(fifthCheck)},
    {"character refused", badChar, kStepReceiveError, kErrBadCharInBlock, good.left(inSixth)},
  };
  std::string peer;
  UINT port = 0;
  for (const Case& c : cases) {
    for (const qsizetype size : {1, 2, 999, 1003, 4096, 1 << 16}) {
      SCOPED_TRACE(std::string(c.name) + " in chunks of " + std::to_string(size));
      DiskOwner worker(files.Path("in.dat"));
      link = std::make_unique<CDCUTcp>(&socket, &worker);
      ASSERT_NE(link->OpenDCUFileWrite(files.Path("in.dat")), 0);
      const QByteArray input = QByteArray("\x1b\x1b\x12") + c.file + char(DC4);
      for (qsizetype at = 0; at < input.size() && (worker.steps.empty() || !IsEndStep(worker.steps.back().code));
           at += size) {
        const QByteArray chunk = input.mid(at, size);
        link->ProcessPendingRead(reinterpret_cast<const BYTE*>(chunk.constData()), UINT(chunk.size()), peer, port);
      }
      ASSERT_FALSE(worker.steps.empty());
      EXPECT_EQ(worker.steps.back().code, c.end);
      EXPECT_EQ(worker.steps.back().value, c.value);
      link.reset(); // before its owner goes
      EXPECT_EQ(files.Read("in.dat"), c.onDisk);
    }
  }
}

TEST_F(DCUTcpTest, FailedReceiveKeepsWhatArrived)
{
  const QByteArray file = bl::MakeBlockFile(PluHeader(), Blocks(10, 200));
  scale.SetBlockFile(file);
  scale.InjectBlockFault(BlockFault::StallMidFile);
  link->SetReceiveTimeout(kShortTimeout);
  Receive();
  link->SendRemoteDCUMessage(5, 0);
  ExpectEnd(kStepReceiveError, kErrTimedOut);
  EXPECT_EQ(files.Read("in.dat"), file.left(file.size() / 2));
}

TEST_F(DCUTcpTest, CancelWhileWaitingEndsTheLinkWithCode24)
{
  Receive();
  link->CancelProcess();
  EXPECT_FALSE(socket.IsConnected());
  ExpectEnd(kStepReceiveError, kErrCancelled);
  EXPECT_TRUE(link->IsLinkEnded());
  EXPECT_EQ(link->SendRemoteDCUMessage(1, 0), 0);
}

TEST_F(DCUTcpTest, CancelDuringAReceiveEndsItWithCode24)
{
  scale.InjectBlockFault(BlockFault::StallMidFile);
  Receive();
  link->SendRemoteDCUMessage(1, 0);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link->GetBytesProcessed() > 0; }));
  link->CancelProcess();
  ExpectEnd(kStepReceiveError, kErrCancelled);
  EXPECT_TRUE(link->WaitLinkEnded(0));
}

// A scale that never starts: the owner bounds the wait and may give the link
// up at any moment, with a cancel or without, and hears nothing afterwards.
TEST_F(DCUTcpTest, AWaitingLinkCanBeCancelledAndDestroyedAtOnce)
{
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "dropped");
    tztest::MessageRecorder window;
    CDCUSocket connection;
    connection.SetScalePorts(CDCUSocket::kTextCommandPort, scale.BlockLinkPort());
    ASSERT_TRUE(connection.Connect("127.0.0.1", scale.BlockLinkPort()));
    auto waiting = std::make_unique<CDCUTcp>(&connection, &window);
    ASSERT_NE(waiting->OpenDCUFileWrite(files.Path("wait.dat")), 0);
    scale.InjectBlockFault(BlockFault::Silent);
    ASSERT_EQ(waiting->SendRemoteDCUMessage(1, 0), 1);
    tztest::ProcessEventsUntil([] { return false; }, 50);
    if (cancel) {
      waiting->CancelProcess();
      // Nothing was running: the link has ended without the events turning.
      EXPECT_TRUE(waiting->WaitLinkEnded(0));
    }
    waiting.reset();
    tztest::ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(window.Count(), 0u);
  }
}

TEST_F(DCUTcpTest, ScaleClosingTheConnectionEndsTheLink)
{
  Receive();
  scale.DropBlockConnections();
  ExpectEnd(kStepReceiveError, kErrTimedOut);
}

TEST_F(DCUTcpTest, ScaleClosingWhileTakingTheFileEndsTheSend)
{
  scale.InjectBlockFault(BlockFault::DropWhileReceiving);
  Send(bl::MakeBlockFile(PluHeader(), Blocks(50, 2000)));
  link->SendRemoteDCUMessage(6, 0);
  const std::optional<Step> end = WaitForEnd();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, UINT(kStepSendError));
  // The connection ended before the scale took the file; only when its
  // system had acknowledged all of it already is the answer what is missing.
  EXPECT_TRUE(end->value == kErrTimedOut || end->value == kErrNoDC3) << end->value;
}

// Send progress is what the scale has taken: from a scale that reads slowly
// it keeps coming, rising, and ends at the whole file; a scale that stops
// reading makes it stop where the scale stopped, and the link waits on
// rather than judge.
TEST_F(DCUTcpTest, SendProgressCountsWhatTheScaleTook)
{
  const QByteArray file = bl::MakeBlockFile(PluHeader(), Blocks(150, 1000));
  const struct {
    const char* what;
    int rate;
    qint64 stopAt;
  } cases[] = {{"a slow scale", 150 * 1000, -1}, {"a scale that stops", 0, 40 * 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakescale::FakeScale paced;
    paced.SetBlockReadRate(c.rate);
    paced.SetBlockReadStop(c.stopAt);
    ASSERT_TRUE(paced.StartBlockLink());
    CDCUSocket connection;
    connection.SetScalePorts(CDCUSocket::kTextCommandPort, paced.BlockLinkPort());
    ASSERT_TRUE(connection.Connect("127.0.0.1", paced.BlockLinkPort()));
    tztest::MessageRecorder heard;
    CDCUTcp sender(&connection, &heard);
    sender.SetAnswerTimeout(60000);
    ASSERT_EQ(sender.OpenDCUFileRead(files.Write(file, "paced.dat"), 0), 1);
    ASSERT_EQ(sender.SendRemoteDCUMessage(4, 0), 1);
    if (c.stopAt < 0) {
      ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return sender.HasEnded(); }, 10000));
      EXPECT_EQ(sender.GetState(), kSendComplete);
    } else {
      // Well past the time the scale needed for what it took.
      tztest::ProcessEventsUntil([] { return false; }, 800);
      EXPECT_FALSE(sender.HasEnded());
      EXPECT_FALSE(sender.IsAwaitingAnswer());
    }
    std::vector<LPARAM> progress;
    for (const auto& m : heard.Messages())
      if (m.message == WM_DCU_MESSAGE && m.wParam == kStepSendProgress)
        progress.push_back(m.lParam);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << testing::PrintToString(progress);
    if (c.stopAt < 0) {
      // A second at its pace: it came as the scale read.
      EXPECT_GE(progress.size(), 3u) << testing::PrintToString(progress);
      EXPECT_EQ(progress.back(), file.size());
    } else {
      // What the scale's own small buffers hold beyond what it read counts as taken.
      EXPECT_GE(progress.back(), c.stopAt);
      EXPECT_LT(progress.back(), c.stopAt + 128 * 1024);
    }
  }
}

TEST_F(DCUTcpTest, LinkWithoutOwnerStillCarriesTheFile)
{
  const QByteArray file = bl::MakeBlockFile(PluHeader(), Blocks(3, 50));
  link = std::make_unique<CDCUTcp>(&socket);
  Send(file);
  link->SendRemoteDCUMessage(8, 0);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link->HasEnded(); }));
  EXPECT_EQ(link->GetState(), kSendComplete);
  ASSERT_EQ(scale.ReceivedBlockFiles().size(), 1);
  EXPECT_EQ(scale.ReceivedBlockFiles()[0], OnTheWire(PluHeader(), Blocks(3, 50), 'U'));
  EXPECT_TRUE(owner.Messages().empty());
}

// ---------------------------------------------------------------- owner thread

class ThreadOwner : public IDCUOwnerThread {
public:
  void OnDCUMessage(UINT code, LPARAM value) override
  {
    steps.push_back({code, value});
    if (destroyOnEnd && IsEndStep(code))
      destroyOnEnd->reset(); // a worker that is done with its link at once
  }
  QObject* GetDCUMessageReceiver() override { return nullptr; }
  std::vector<Step> steps;
  std::unique_ptr<CDCUTcp>* destroyOnEnd = nullptr;
};

TEST_F(DCUTcpTest, OwnerThreadHearsAtOnceAndMayEndTheLinkInItsHandler)
{
  const QByteArray file = bl::MakeBlockFile(PluHeader(), Blocks(5, 100));
  scale.SetBlockFile(file);
  ThreadOwner worker;
  link = std::make_unique<CDCUTcp>(&socket, &worker);
  worker.destroyOnEnd = &link;
  ASSERT_NE(link->OpenDCUFileWrite(files.Path("in.dat")), 0);
  link->SendRemoteDCUMessage(1, 0);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link == nullptr; }));
  ASSERT_FALSE(worker.steps.empty());
  EXPECT_EQ(worker.steps.back().code, UINT(kStepReceived));
  EXPECT_EQ(worker.steps.back().value, file.size());
  EXPECT_EQ(files.Read("in.dat"), file);
  EXPECT_TRUE(owner.Messages().empty()); // the window owner of the first link heard nothing
  EXPECT_EQ(socket.GetLink(), nullptr);
}

} // namespace
