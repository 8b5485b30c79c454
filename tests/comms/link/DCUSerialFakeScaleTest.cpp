// The serial block link against the simulated scale over a pseudo-terminal
// pair: files both ways byte for byte, the remote messages' exact bytes, and
// the scale's misbehaviours ending the link with their codes.
#include "comms/link/DCUSerial.h"

#include "tests/comms/link/DCULinkTestSupport.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace dculink;
using fakescale::BlockFault;
using fakescale::FakeScale;
namespace bl = fakescale::blocklink;

namespace {

QByteArray RemoteMessage(int code)
{
  return QByteArray("\x7f\x02") + QByteArray::number(code).rightJustified(4, '0') + "\x03";
}

// The file as the scale gets it: the mode letter at the header's 23rd
// character and the first check byte following it.
QByteArray OnTheWire(QByteArray file, char letter)
{
  const qsizetype at = 1 + bl::kModeLetterIndex;
  const char old = file[at];
  file[at] = letter;
  const qsizetype stx = file.indexOf(bl::STX);
  for (qsizetype i = stx + 1; i < file.size(); ++i) {
    if (file[i] == bl::ETB || file[i] == bl::ETX) {
      file[i + 1] = static_cast<char>(file[i + 1] ^ old ^ letter);
      break;
    }
  }
  return file;
}

struct EndStep {
  UINT step;
  LPARAM value;
  bool operator==(const EndStep&) const = default;
};

void PrintTo(const EndStep& end, std::ostream* os)
{
  *os << "step " << end.step << " value " << end.value;
}

std::vector<EndStep> EndStepsOf(const tztest::MessageRecorder& recorder)
{
  std::vector<EndStep> ends;
  for (const tztest::RecordedMessage& m : recorder.Messages()) {
    const auto step = static_cast<UINT>(m.wParam);
    if (step == kStepReceived || step == kStepSent || step == kStepReceiveError || step == kStepSendError)
      ends.push_back({step, m.lParam});
  }
  return ends;
}

constexpr int kTurnaroundMs = 300;

class DCUSerialFakeScaleTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(scale.StartSerialBlockLink());
    // The scale answers once the PC is back on the block-link line (200 ms
    // after a remote message), as a scale does.
    scale.SetSerialTurnaround(kTurnaroundMs);
    ASSERT_TRUE(serial::SetDeviceName(0, scale.SerialDevice().toStdString()));
    const QByteArray header = bl::MakeBlockHeader('P', "Veldra Q", "00350 v3.50");
    scaleFile = bl::MakeBlockFile(header, {bl::BlockData(1200, 3), bl::BlockData(5000, 4), "0007Plums"});
    pcFile = bl::MakeBlockFile(header, {bl::BlockData(4000, 5), "0001Apples"});
    scale.SetBlockFile(scaleFile);
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  std::unique_ptr<CDCUSerial> SetUpLink(int hnScale = 0)
  {
    auto link = std::make_unique<CDCUSerial>(&owner, hnScale);
    EXPECT_EQ(link->SetupPort(), 1);
    return link;
  }

  std::vector<EndStep> EndSteps() const { return EndStepsOf(owner); }
  bool WaitForEnd()
  {
    return tztest::ProcessEventsUntil([&] { return !EndSteps().empty(); }, 30000);
  }
  // Once the link is gone and all it posted has come.
  std::vector<EndStep> FinalEndSteps(std::unique_ptr<CDCUSerial>& link)
  {
    link.reset();
    QCoreApplication::processEvents();
    return EndSteps();
  }

  FakeScale scale;
  tztest::MessageRecorder owner;
  tztest::TempFile files;
  QByteArray scaleFile;
  QByteArray pcFile;
};

TEST_F(DCUSerialFakeScaleTest, AFileAskedOfTheScaleArrivesByteForByte)
{
  auto link = SetUpLink();
  ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("plu.dat")));
  ASSERT_EQ(link->SendRemoteDCUMessage(1, 0), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(EndSteps(), (std::vector<EndStep>{{kStepReceived, static_cast<LPARAM>(scaleFile.size())}}));
  EXPECT_EQ(files.Read("plu.dat"), scaleFile);
  EXPECT_EQ(scale.RemoteMessages(), QList<QByteArray>{RemoteMessage(1)});
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return scale.BlockAcks() == 1; }));
  EXPECT_EQ(FinalEndSteps(link).size(), 1u);
}

TEST_F(DCUSerialFakeScaleTest, AFileGivenToTheScaleArrivesWithItsModeLetter)
{
  for (char letter : {'U', 'W'}) {
    SCOPED_TRACE(letter);
    scale.ClearBlockLog();
    tztest::MessageRecorder recorder;
    CDCUSerial link(&recorder, 0);
    ASSERT_EQ(link.SetupPort(), 1);
    link.SetFileMode(static_cast<BYTE>(letter));
    ASSERT_EQ(link.OpenDCUFileRead(files.Write(pcFile, "out.dat"), 0), 1);
    ASSERT_EQ(link.SendRemoteDCUMessage(2, 0), 1);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
      const auto messages = recorder.Messages();
      return !messages.empty() && messages.back().wParam == kStepSent;
    }, 30000));
    EXPECT_EQ(recorder.Messages().back().lParam, pcFile.size());
    EXPECT_EQ(scale.ReceivedBlockFiles(), QList<QByteArray>{OnTheWire(pcFile, letter)});
    EXPECT_EQ(scale.RemoteMessages(), QList<QByteArray>{RemoteMessage(2)});
  }
  // The file on disk is not changed.
  EXPECT_EQ(files.Read("out.dat"), pcFile);
}

TEST_F(DCUSerialFakeScaleTest, RemoteMessagesAreTheExactSevenBytes)
{
  // Codes the scale only logs, one that makes it answer, and none for 18 up.
  auto link = SetUpLink(1);
  for (int code : {0, 9, 14}) {
    scale.ClearBlockLog();
    EXPECT_EQ(link->SendRemoteDCUMessage(code, 0), 1);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !scale.RemoteMessages().isEmpty(); }));
    EXPECT_EQ(scale.RemoteMessages(), QList<QByteArray>{RemoteMessage(code)}) << code;
  }
  scale.ClearBlockLog();
  for (long code : {18L, 20L, 23L})
    EXPECT_EQ(link->SendRemoteDCUMessage(code, 0), 0) << code;
  EXPECT_EQ(link->SendRemoteDCUMessage(14, 0), 1);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !scale.RemoteMessages().isEmpty(); }));
  EXPECT_EQ(scale.RemoteMessages(), QList<QByteArray>{RemoteMessage(14)});
}

TEST_F(DCUSerialFakeScaleTest, DeleteLogosIsAcknowledged)
{
  auto link = SetUpLink(1);
  EXPECT_EQ(link->SendRemoteDCUMessage(15, 0), 1);
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return owner.Count() == 1; }));
  EXPECT_EQ(owner.Messages()[0].wParam, kStepAcknowledged);
  EXPECT_EQ(scale.RemoteMessages(), QList<QByteArray>{RemoteMessage(15)});
}

TEST_F(DCUSerialFakeScaleTest, TransfersTheScaleStartsItselfInPieces)
{
  // Without a remote message there is nothing to turn round from.
  scale.SetSerialTurnaround(0);
  scale.SetBlockWriteSize(97, 2);
  {
    auto link = SetUpLink();
    ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
    scale.StartSerialBlockSend();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(FinalEndSteps(link), (std::vector<EndStep>{{kStepReceived, static_cast<LPARAM>(scaleFile.size())}}));
    EXPECT_EQ(files.Read("in.dat"), scaleFile);
  }
  {
    tztest::MessageRecorder recorder;
    CDCUSerial link(&recorder, 0);
    ASSERT_EQ(link.SetupPort(), 1);
    ASSERT_EQ(link.OpenDCUFileRead(files.Write(pcFile, "out.dat"), 0), 1);
    scale.StartSerialBlockReceive();
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
      const auto messages = recorder.Messages();
      return !messages.empty() && messages.back().wParam == kStepSent;
    }));
    EXPECT_EQ(scale.ReceivedBlockFiles().value(0), OnTheWire(pcFile, static_cast<char>(link.GetFileMode())));
  }
}

// A scale that answers a remote message at once has begun its transfer
// before the PC switches back to the block-link line 200 ms after the message;
// the switch must not throw away what it sent, nor cut a send short. Whether
// the scale's bytes meet the switch is a matter of timing, so each direction
// runs several times over.
constexpr int kImmediateRounds = 4;

QByteArray FileOf20k(int seed)
{
  QList<QByteArray> blocks;
  for (int i = 0; i < 5; ++i)
    blocks.append(bl::BlockData(4000, seed + i));
  return bl::MakeBlockFile(bl::MakeBlockHeader('P', "Veldra Q", "00350 v3.50"), blocks);
}

TEST_F(DCUSerialFakeScaleTest, AScaleThatTakesTheFileAtOnceGetsItWholeEveryTime)
{
  scale.SetSerialTurnaround(0);
  const QByteArray file = FileOf20k(1);
  for (int round = 0; round < kImmediateRounds; ++round) {
    SCOPED_TRACE(round);
    scale.ClearBlockLog();
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    ASSERT_EQ(link->OpenDCUFileRead(files.Write(file, "out.dat"), 0), 1);
    const char letter = static_cast<char>(link->GetFileMode());
    ASSERT_EQ(link->SendRemoteDCUMessage(4, 0), 1);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !EndStepsOf(recorder).empty(); }));
    link.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(EndStepsOf(recorder), (std::vector<EndStep>{{kStepSent, static_cast<LPARAM>(file.size())}}));
    EXPECT_EQ(scale.ReceivedBlockFiles(), QList<QByteArray>{OnTheWire(file, letter)});
  }
}

TEST_F(DCUSerialFakeScaleTest, AScaleThatSendsItsFileAtOnceIsTakenWholeEveryTime)
{
  scale.SetSerialTurnaround(0);
  const QByteArray file = FileOf20k(7);
  scale.SetBlockFile(file);
  for (int round = 0; round < kImmediateRounds; ++round) {
    SCOPED_TRACE(round);
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
    ASSERT_EQ(link->SendRemoteDCUMessage(3, 0), 1);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !EndStepsOf(recorder).empty(); }));
    link.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(EndStepsOf(recorder), (std::vector<EndStep>{{kStepReceived, static_cast<LPARAM>(file.size())}}));
    EXPECT_EQ(files.Read("in.dat"), file);
  }
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return scale.BlockAcks() == kImmediateRounds; }));
}

// A scale that never starts: the owner bounds the wait and may give the link
// up at any moment, with a cancel or without, and hears nothing afterwards.
TEST_F(DCUSerialFakeScaleTest, AWaitingLinkCanBeCancelledAndDestroyedAtOnce)
{
  scale.SetSerialTurnaround(0);
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "dropped");
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("wait.dat")));
    scale.InjectBlockFault(BlockFault::Silent);
    ASSERT_EQ(link->SendRemoteDCUMessage(1, 0), 1);
    if (cancel) {
      link->CancelProcess();
      EXPECT_TRUE(link->WaitLinkEnded(10000));
    }
    link.reset();
    QCoreApplication::processEvents();
    const auto heard = recorder.Messages();
    // The cancel is reported once, before the link went; then nothing comes.
    tztest::ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(recorder.Count(), heard.size());
    ASSERT_EQ(heard.size(), cancel ? 1u : 0u);
    if (cancel) {
      EXPECT_EQ(heard[0].wParam, kStepReceiveError);
      EXPECT_EQ(heard[0].lParam, kErrCancelled);
    }
  }
}

struct FaultCase {
  const char* name;
  BlockFault fault;
  bool scaleSends;
  EndStep end;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
  *os << c.name;
}

class DCUSerialFaultTest : public DCUSerialFakeScaleTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DCUSerialFaultTest, EndsTheLinkWithItsCode)
{
  const FaultCase& c = GetParam();
  scale.SetSerialTurnaround(0);
  scale.InjectBlockFault(c.fault);
  auto link = SetUpLink();
  // A scale that falls silent is given up after these.
  link->SetReceiveTimeout(200);
  link->SetAnswerTimeout(200);
  if (c.scaleSends) {
    ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
    scale.StartSerialBlockSend();
  } else {
    ASSERT_EQ(link->OpenDCUFileRead(files.Write(pcFile, "out.dat"), 0), 1);
    scale.StartSerialBlockReceive();
  }
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(FinalEndSteps(link), (std::vector<EndStep>{c.end}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DCUSerialFaultTest,
    ::testing::Values(FaultCase{"BadCheckByte", BlockFault::BadCheckByte, true, {kStepReceiveError, kErrCheckByte}},
                      FaultCase{"WrongEndByte", BlockFault::WrongEndByte, true, {kStepReceiveError, kErrNoDC4}},
                      FaultCase{"SixEsc", BlockFault::SixEsc, true, {kStepReceiveError, kErrBadRequest}},
                      FaultCase{"OneEsc", BlockFault::OneEsc, true, {kStepReceiveError, kErrBadRequest}},
                      FaultCase{"StallMidFile", BlockFault::StallMidFile, true, {kStepReceiveError, kErrTimedOut}},
                      FaultCase{"DropMidFile", BlockFault::DropMidFile, true, {kStepReceiveError, kErrTimedOut}},
                      FaultCase{"NakAfterFile", BlockFault::NakAfterFile, false, {kStepSendError, kErrNoDC3}},
                      FaultCase{"StrayAfterFile", BlockFault::StrayAfterFile, false, {kStepSendError, kErrNoDC3}},
                      FaultCase{"NoAnswer", BlockFault::NoAnswer, false, {kStepSendError, kErrNoDC3InTime}},
                      FaultCase{"DropWhileReceiving", BlockFault::DropWhileReceiving, false,
                                {kStepSendError, kErrNoDC3InTime}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DCUSerialFakeScaleTest, APulledCableFailsTheSend)
{
  scale.SetSerialTurnaround(0);
  // Blocks go to the port whole: the file must be large for the cable to be
  // pulled while the scale (which checks every byte) is still taking it.
  QList<QByteArray> blocks;
  for (int i = 0; i < 2000; ++i)
    blocks.append(bl::BlockData(5000, i));
  auto link = SetUpLink();
  link->SetCharTimeout(200);
  ASSERT_EQ(link->OpenDCUFileRead(files.Write(bl::MakeBlockFile(pcFile.mid(1, 55), blocks), "big.dat"), 0), 1);
  scale.StartSerialBlockReceive();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return owner.Count() >= 1; })); // started
  scale.PullSerialCable();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(FinalEndSteps(link), (std::vector<EndStep>{{kStepSendError, kErrCharRefused}}));
}

TEST_F(DCUSerialFakeScaleTest, APulledCableEndsAWaitingLinkAtOnce)
{
  struct Case {
    const char* name;
    bool receiving;
    EndStep end;
  };
  for (const Case& c : {Case{"receiving", true, {kStepReceiveError, kErrTimedOut}},
                        Case{"sending", false, {kStepSendError, kErrTimedOut}}}) {
    SCOPED_TRACE(c.name);
    FakeScale cabled;
    ASSERT_TRUE(cabled.StartSerialBlockLink());
    ASSERT_TRUE(serial::SetDeviceName(0, cabled.SerialDevice().toStdString()));
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    if (c.receiving)
      ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
    else
      ASSERT_EQ(link->OpenDCUFileRead(files.Write(pcFile, "out.dat"), 0), 1);
    // Nothing has started, so no time-out runs: only the lost line ends it.
    cabled.PullSerialCable();
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return recorder.Count() > 0; }));
    link.reset();
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ((EndStep{static_cast<UINT>(recorder.Messages()[0].wParam), recorder.Messages()[0].lParam}), c.end);
  }
}

} // namespace
