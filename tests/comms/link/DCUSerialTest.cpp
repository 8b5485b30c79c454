// The block link over a serial port, run over a pseudo-terminal pair: the
// test plays the scale on the master side, byte by byte.
#include "comms/link/DCUSerial.h"

#include "platform/settings/Profile.h"
#include "tests/comms/link/DCULinkTestSupport.h"
#include "tests/comms/link/PtyTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <thread>

using namespace dculink;
namespace bl = fakescale::blocklink;

namespace {

// Takes int values so that control codes and plain numbers can be mixed in one list; the cast then
// narrows each to a byte.
QByteArray Bytes(std::initializer_list<int> values)
{
  QByteArray bytes;
  for (int v : values)
    bytes.append(static_cast<char>(v));
  return bytes;
}

// Must stay above kFile, which is built from it: globals of one source file are initialised in the
// order they are written.
const QByteArray kHeader = bl::MakeBlockHeader('P', "Veldra Q", "00350 v3.50");
// SOH and the header, then per block STX, data, an end character and a check byte. With the
// 55-character header that is 1 + 55 + 303 + 5003 + 12 = 5374 bytes. The sizes matter: several
// tests cut the file at offsets worked out from the 300-byte first block.
const QByteArray kFile = bl::MakeBlockFile(kHeader, {bl::BlockData(300, 1), bl::BlockData(5000, 2), "0002Pears"});

// Pads the code to four digits between a two-byte prefix and a closing 0x03, so code 15 becomes 7F
// 02 '0' '0' '1' '5' 03, seven bytes.
QByteArray RemoteMessage(int code)
{
  return QByteArray("\x7f\x02") + QByteArray::number(code).rightJustified(4, '0') + "\x03";
}

// True for the four steps that close a transfer. Started, progress and acknowledge steps are not
// ends, so tests can count ends and expect exactly one.
bool IsEndStep(UINT step)
{
  return step == kStepReceived || step == kStepSent || step == kStepReceiveError || step == kStepSendError;
}

// The test thread is both owner of the link and, through the pty master, the scale. Steps reach
// the recorder through the event loop, so a test has to turn events before it can see them.
class DCUSerialTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    tztest::ClearAllSettings();
    ASSERT_TRUE(pty.Open());
    // Points every port index at the same pty, so a link opens it whichever valid index its
    // settings select.
    for (int index = 0; index < serial::kPortCount; ++index)
      ASSERT_TRUE(serial::SetDeviceName(index, pty.SlavePath().toStdString()));
  }
  void TearDown() override { tztest::ClearAllSettings(); }

  std::unique_ptr<CDCUSerial> SetUpLink(int hnScale = 0)
  {
    // The caller owns the link. A failed set-up is reported with EXPECT, because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    auto link = std::make_unique<CDCUSerial>(&owner, hnScale);
    EXPECT_EQ(link->SetupPort(), 1);
    return link;
  }

  // One step with its value: the starting character for kStepStarted, a byte count for a finished
  // file, an error code for a failure. The defaulted comparison lets whole lists be checked with
  // EXPECT_EQ.
  struct StepSeen {
    UINT step;
    LPARAM value;
    bool operator==(const StepSeen&) const = default;
  };
  std::vector<StepSeen> Steps() const
  {
    std::vector<StepSeen> steps;
    for (const tztest::RecordedMessage& m : owner.Messages())
      if (m.message == WM_DCU_MESSAGE)
        steps.push_back({static_cast<UINT>(m.wParam), m.lParam});
    return steps;
  }
  // Searches everything recorded so far, so a step that came before the call satisfies it at once.
  // It cannot be used to wait for a second occurrence of the same step.
  bool WaitForStep(UINT step)
  {
    return tztest::ProcessEventsUntil([&] {
      for (const StepSeen& seen : Steps())
        if (seen.step == step)
          return true;
      return false;
    });
  }
  std::vector<StepSeen> EndSteps() const
  {
    std::vector<StepSeen> ends;
    for (const StepSeen& seen : Steps())
      if (IsEndStep(seen.step))
        ends.push_back(seen);
    return ends;
  }
  // The end steps once the link is gone and everything it posted has arrived.
  std::vector<StepSeen> FinalEndSteps(std::unique_ptr<CDCUSerial>& link)
  {
    // The order matters: with the link destroyed first, the events processed next include the last
    // thing it posted. Turning events first could miss a late second end. The caller's pointer is
    // null afterwards.
    link.reset();
    QCoreApplication::processEvents();
    return EndSteps();
  }

  QByteArray FromPc(int count) { return tztest::ReadFd(pty.MasterFd(), count); }
  // A failed ASSERT here leaves only this helper, not the calling test. The scale threads below
  // call WriteFd directly instead.
  void ToPc(const QByteArray& bytes) { ASSERT_TRUE(tztest::WriteFd(pty.MasterFd(), bytes)); }

  fakescale::PtyPair pty;
  // Links hold a pointer to this recorder. They are locals of the test body, so they are destroyed
  // before the fixture's members.
  tztest::MessageRecorder owner;
  tztest::TempFile files;
};

// ---------------------------------------------------------------- settings

TEST_F(DCUSerialTest, IndexesChoosePortRatePacingAndCharacterTimeOut)
{
  struct Case {
    int port;
    int baud;
    qint32 rate;
    int pacing;
    DWORD charTimeout;
  };
  // Port and rate index are equal in each row. Indexes 0 to 2 all expect 9600 with pacing 100,
  // index 2 differing by its 60000 ms character time-out; index 3 alone expects 19200 with pacing
  // 400.
  const Case cases[] = {
      {0, 0, 9600, 100, 30000}, {1, 1, 9600, 100, 30000}, {2, 2, 9600, 100, 60000}, {3, 3, 19200, 400, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // Only the device of this index is the pty.
    for (int index = 0; index < serial::kPortCount; ++index)
      ASSERT_TRUE(serial::SetDeviceName(index, index == c.port ? pty.SlavePath().toStdString() : "/dev/tz418-none"));
    // Both indexes are stored before the link is made, because the character time-out is checked
    // ahead of SetupPort.
    WriteProfileInt("DCU Settings", "Serial Port", c.port);
    WriteProfileInt("DCU Settings", "BaudRate", c.baud);
    CDCUSerial link(&owner, 0);
    EXPECT_EQ(link.GetCharTimeout(), c.charTimeout);
    ASSERT_EQ(link.SetupPort(), 1);
    EXPECT_EQ(link.GetPacing(), c.pacing);
    // The requested line is what the settings ask for; the applied line, checked below, is that
    // request passed through PseudoTerminalLine, since a pty does not take every serial setting.
    EXPECT_EQ(link.GetRequestedLine(), serial::DCULine(c.rate, true));
    EXPECT_TRUE(link.IsPseudoTerminal());
    EXPECT_EQ(link.GetAppliedLine(), serial::PseudoTerminalLine(serial::DCULine(c.rate, true)));
  }
}

TEST_F(DCUSerialTest, IndexesOutsideTheTablesOpenNothing)
{
  struct Case {
    int port;
    int baud;
  };
  // Valid indexes run from 0 to 3. Each row puts one index just outside and leaves the other at 0;
  // as the fixture gave the ports a working device, the failure can only come from the index.
  for (const Case& c : {Case{4, 0}, Case{-1, 0}, Case{0, 4}, Case{0, -1}}) {
    SCOPED_TRACE(std::to_string(c.port) + "/" + std::to_string(c.baud));
    WriteProfileInt("DCU Settings", "Serial Port", c.port);
    WriteProfileInt("DCU Settings", "BaudRate", c.baud);
    CDCUSerial link(&owner, 0);
    EXPECT_EQ(link.SetupPort(), 0);
    EXPECT_EQ(link.SendRemoteDCUMessage(1, 0), 0);
  }
}

TEST_F(DCUSerialTest, APortThatCannotBeOpenedFailsTheSetUp)
{
  // Only index 0 is changed, so this also relies on cleared settings selecting port 0; the other
  // indexes would still open the pty.
  ASSERT_TRUE(serial::SetDeviceName(0, "/dev/tz418-none"));
  CDCUSerial link(&owner, 0);
  EXPECT_EQ(link.SetupPort(), 0);
  EXPECT_EQ(link.SendAChar('x'), 0);
  // Nothing runs that could still be stopping.
  link.CancelProcess();
  // A wait of 0 ms must already succeed: a link that never opened has nothing to wind down, even
  // after a cancel.
  EXPECT_TRUE(link.WaitLinkEnded(0));
}

TEST_F(DCUSerialTest, SettingsOnlyLinkNeverOpensAndWritesTheSettingsBack)
{
  WriteProfileInt("DCU Settings", "Serial Port", 2);
  {
    // Made without an owner or scale number, which is what turns it into a settings-only link. The
    // surrounding scope destroys it before the profile is read, so values written as late as its
    // destructor are seen.
    CDCUSerial settings;
    EXPECT_TRUE(settings.IsSettingsOnly());
    EXPECT_EQ(settings.GetSerialPortIndex(), 2);
    // No rate was stored, so 3 is the default index. It is also why links in other tests expect
    // the 19200 line.
    EXPECT_EQ(settings.GetBaudRateIndex(), 3);
    EXPECT_EQ(settings.SetupPort(), 0);
    settings.SetBaudRateIndex(1);
  }
  // The -1 fallback tells a missing entry from a stored one; for the version entry below, 0
  // therefore proves that it was written.
  EXPECT_EQ(GetProfileInt("DCU Settings", "BaudRate", -1), 1);
  EXPECT_EQ(GetProfileInt("DCU Settings", "Serial Port", -1), 2);
  EXPECT_EQ(GetProfileInt("DCU Settings", "Version Out", -1), 0);
}

// ---------------------------------------------------------------- remote messages

TEST_F(DCUSerialTest, RemoteMessagesAreSevenBytesOnTheWire)
{
  auto link = SetUpLink();
  // Covers one- and two-digit codes up to 17, the highest that has a message. Code 15 is left out
  // because it waits for an answer and has its own test.
  for (int code : {1, 3, 8, 16, 17}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(link->SendRemoteDCUMessage(code, 0), 1);
    // Reading exactly seven bytes per round also catches a message that is too long: a surplus
    // byte would turn up at the front of the next round's read.
    EXPECT_EQ(FromPc(7), RemoteMessage(code));
  }
  // Back on the block-link line afterwards, flow control on.
  EXPECT_EQ(link->GetRequestedLine(), serial::DCULine(19200, true));
  EXPECT_TRUE(Steps().empty());
}

TEST_F(DCUSerialTest, CodesWithoutAMessageSendNothingAndFail)
{
  auto link = SetUpLink();
  for (long code : {18L, 20L, 23L, 99L, -1L})
    EXPECT_EQ(link->SendRemoteDCUMessage(code, 0), 0) << code;
  // The next message is the first thing the scale sees.
  EXPECT_EQ(link->SendRemoteDCUMessage(2, 0), 1);
  // Had a refused code put even one byte on the wire, these seven would start with it and the
  // comparison would fail.
  EXPECT_EQ(FromPc(7), RemoteMessage(2));
}

TEST_F(DCUSerialTest, DeleteLogosIsAnsweredWithAckOrNot)
{
  struct Case {
    const char* name;
    QByteArray answer; // empty: the scale stays silent
    UINT step;
  };
  const Case cases[] = {{"ack", Bytes({ACK}), kStepAcknowledged},
                        {"nak", Bytes({NAK}), kStepNotAcknowledged},
                        {"other", "x", kStepNotAcknowledged},
                        {"silent", QByteArray(), kStepNotAcknowledged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tztest::MessageRecorder recorder;
    CDCUSerial link(&recorder, 1);
    ASSERT_EQ(link.SetupPort(), 1);
    // The rows without ACK or NAK may have to sit out the wait, so it is short there. The other
    // two get a minute, so that a slow machine does not turn their answer into a time-out.
    link.SetAckTimeout(c.answer == "x" || c.answer.isEmpty() ? 300 : 60000);
    // The scale answers once it has the whole message.
    QByteArray seen;
    // The scale needs its own thread because SendRemoteDCUMessage waits for the answer on the
    // calling thread; answering after the call would come too late.
    std::thread scale([&] {
      seen = FromPc(7);
      if (!c.answer.isEmpty())
        tztest::WriteFd(pty.MasterFd(), c.answer);
    });
    // The result is 1 in all four rows: it says that the message went out, while the posted step
    // says how the scale answered.
    EXPECT_EQ(link.SendRemoteDCUMessage(15, 0), 1);
    // Joined before seen is read, since the thread writes that variable.
    scale.join();
    EXPECT_EQ(seen, RemoteMessage(15));
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return recorder.Count() == 1; }));
    EXPECT_EQ(recorder.Messages()[0].wParam, c.step);
    EXPECT_EQ(recorder.Messages()[0].lParam, 0);
  }
}

TEST_F(DCUSerialTest, AMessageThatCannotGoOutFailsAndLeavesNoWaitBehind)
{
  auto link = SetUpLink();
  // Keeps the test short: a character that cannot be written is given up after 100 ms instead of
  // the time-out from the settings.
  link->SetCharTimeout(100);
  pty.CloseMaster();
  EXPECT_EQ(link->SendRemoteDCUMessage(15, 0), 0);
  // Later bytes would otherwise be taken as the answer, not by the machine.
  EXPECT_FALSE(link->IsWaiting());
  EXPECT_EQ(link->SendRemoteDCUMessage(3, 0), 0);
}

// ---------------------------------------------------------------- receiving

TEST_F(DCUSerialTest, ReceivedFileIsWrittenOnceAtItsEndAndAnsweredWithAck)
{
  auto link = SetUpLink();
  const std::string path = files.Path("in.dat");
  ASSERT_TRUE(link->OpenDCUFileWrite(path));

  // Up to the first block's check byte.
  const qsizetype firstBlockEnd = 1 + kHeader.size() + 1 + 300 + 2;
  // ESC ESC DC2 announces a file from the scale. The cut falls after 1 + 55 + 1 + 300 + 2 = 359
  // bytes, so one block is complete and nothing of the next has arrived.
  ToPc(Bytes({ESC, ESC, DC2}) + kFile.left(firstBlockEnd));
  ASSERT_TRUE(WaitForStep(kStepReceiveProgress));
  // Progress has been reported for the first block, yet the file on disk is still empty: the data
  // is held back until the transfer ends.
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 0);

  ToPc(kFile.mid(firstBlockEnd) + Bytes({DC4}));
  EXPECT_EQ(FromPc(1), Bytes({ACK}));
  ASSERT_TRUE(WaitForStep(kStepReceived));
  EXPECT_EQ(files.Read("in.dat"), kFile);

  const std::vector<StepSeen> steps = Steps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), (StepSeen{kStepStarted, DC2}));
  // Every block is reported: two blocks close with ETB.
  const auto progress = std::count_if(steps.begin(), steps.end(),
                                      [](const StepSeen& s) { return s.step == kStepReceiveProgress; });
  // The third block closes the file, so it shows up as kStepReceived and not as a further progress
  // step.
  EXPECT_EQ(progress, 2);
  EXPECT_EQ(steps.back(), (StepSeen{kStepReceived, static_cast<LPARAM>(kFile.size())}));
  EXPECT_EQ(FinalEndSteps(link).size(), 1u);
}

TEST_F(DCUSerialTest, ReceiveFailuresEndWithTheirCodeAndKeepWhatCame)
{
  struct Case {
    const char* name;
    QByteArray bytes;
    WORD error;
    QByteArray kept;
  };
  QByteArray badCheck = kFile;
  // Flips one bit of the file's last byte, the final block's check byte. The expected file stops
  // just before it: 5373 of 5374 bytes.
  badCheck[kFile.size() - 1] = static_cast<char>(badCheck[kFile.size() - 1] ^ 0x40);
  const Case cases[] = {
      {"bad check byte", Bytes({ESC, ESC, DC2}) + badCheck, kErrCheckByte, badCheck.left(badCheck.size() - 1)},
      {"no DC4", Bytes({ESC, ESC, DC2}) + kFile + "x", kErrNoDC4, kFile},
      {"not SOH", Bytes({ESC, ESC, DC2, STX}), kErrBadStart, QByteArray()},
      {"six ESC", Bytes({ESC, ESC, ESC, ESC, ESC, ESC}), kErrBadRequest, QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A recorder per row keeps the steps of earlier rows out of the count. It is declared before
    // the link so that it outlives it.
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("fail.dat")));
    ToPc(c.bytes);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
      for (const auto& m : recorder.Messages())
        if (m.wParam == kStepReceiveError)
          return true;
      return false;
    }));
    // Bytes after the failure have no effect.
    ToPc(Bytes({ESC, ESC, DC2}));
    // Destroyed before the ends are counted and the file is read, so that a late second end would
    // show and the next row can reuse fail.dat.
    link.reset();
    QCoreApplication::processEvents();
    std::vector<tztest::RecordedMessage> ends;
    for (const auto& m : recorder.Messages())
      if (IsEndStep(static_cast<UINT>(m.wParam)))
        ends.push_back(m);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].wParam, kStepReceiveError);
    EXPECT_EQ(ends[0].lParam, c.error);
    EXPECT_EQ(files.Read("fail.dat"), c.kept);
  }
}

TEST_F(DCUSerialTest, AReceiveThatStallsTimesOut)
{
  auto link = SetUpLink();
  link->SetReceiveTimeout(50);
  ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
  // 100 bytes are SOH, the header, STX and 43 characters of the first block. The transfer stops
  // inside a block, and the test expects even those unchecked characters to be kept.
  ToPc(Bytes({ESC, ESC, DC2}) + kFile.left(100));
  ASSERT_TRUE(WaitForStep(kStepReceiveError));
  EXPECT_EQ(EndSteps(), (std::vector<StepSeen>{{kStepReceiveError, kErrTimedOut}}));
  EXPECT_EQ(files.Read("in.dat"), kFile.left(100));
}

// ---------------------------------------------------------------- sending

TEST_F(DCUSerialTest, SentFileCarriesTheModeLetterAndEndsWithTheScalesAnswer)
{
  QByteArray expectedW = kFile;
  // The 1 skips the SOH in front of the header.
  expectedW[1 + bl::kModeLetterIndex] = 'W';
  // The first check byte follows the changed header character.
  const qsizetype firstCheck = 1 + kHeader.size() + 1 + 300 + 1;
  // The check byte is an XOR, so taking the old letter out and the new one in corrects it without
  // a recount. Going from 'U' (0x55) to 'W' (0x57) would change it by 0x02. Later blocks have
  // their own check bytes and stay as they are.
  expectedW[firstCheck] = static_cast<char>(expectedW[firstCheck] ^ kFile[1 + bl::kModeLetterIndex] ^ 'W');

  struct Case {
    const char* name;
    QByteArray answer;
    StepSeen end;
  };
  // Only DC3 counts as success, with the file size as value. Any other character ends the send
  // with the same code as a NAK.
  const Case cases[] = {{"DC3", Bytes({DC3}), {kStepSent, static_cast<LPARAM>(kFile.size())}},
                        {"NAK", Bytes({NAK}), {kStepSendError, kErrNoDC3}},
                        {"other", "?", {kStepSendError, kErrNoDC3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    link->SetFileMode('W');
    ASSERT_EQ(link->OpenDCUFileRead(files.Write(kFile, "out.dat"), 0), 1);
    ToPc(Bytes({ESC, ESC, DC1}));
    // The whole file is taken off the pty before the answer goes out, so the answer meets a link
    // that has sent everything.
    EXPECT_EQ(FromPc(static_cast<int>(kFile.size())), expectedW);
    ToPc(c.answer);
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
      for (const auto& m : recorder.Messages())
        if (IsEndStep(static_cast<UINT>(m.wParam)))
          return true;
      return false;
    }));
    link.reset();
    QCoreApplication::processEvents();
    std::vector<StepSeen> ends;
    for (const auto& m : recorder.Messages())
      if (IsEndStep(static_cast<UINT>(m.wParam)))
        ends.push_back({static_cast<UINT>(m.wParam), m.lParam});
    EXPECT_EQ(ends, (std::vector<StepSeen>{c.end}));
    EXPECT_EQ(recorder.Messages().front().wParam, kStepStarted);
    EXPECT_EQ(recorder.Messages().front().lParam, DC1);
  }
  // The file on disk keeps its own character.
  EXPECT_EQ(files.Read("out.dat"), kFile);
}

TEST_F(DCUSerialTest, ASentFileTheScaleDoesNotAnswerTimesOut)
{
  auto link = SetUpLink();
  // This bound covers the wait for DC3 after the last byte. Silence has its own code,
  // kErrNoDC3InTime, apart from the kErrNoDC3 of a wrong answer.
  link->SetAnswerTimeout(50);
  ASSERT_EQ(link->OpenDCUFileRead(files.Write(kFile, "out.dat"), 0), 1);
  ToPc(Bytes({ESC, ESC, DC1}));
  EXPECT_EQ(FromPc(static_cast<int>(kFile.size())).size(), kFile.size());
  ASSERT_TRUE(WaitForStep(kStepSendError));
  EXPECT_EQ(FinalEndSteps(link), (std::vector<StepSeen>{{kStepSendError, kErrNoDC3InTime}}));
}

// The file as the scale gets it: the mode letter at the header's 23rd
// character and the first check byte following it.
QByteArray WithModeLetter(QByteArray file, char letter)
{
  const qsizetype at = 1 + bl::kModeLetterIndex;
  // The first ETB closes the first block and its check byte comes next. This holds as long as
  // neither the header nor that block's data contains an ETB.
  const qsizetype firstCheck = file.indexOf(bl::ETB) + 1;
  // Has to run before the letter is replaced, because it still needs the old one at this position.
  file[firstCheck] = static_cast<char>(file[firstCheck] ^ file[at] ^ letter);
  file[at] = letter;
  return file;
}

// A file larger than the pty holds, for a scale that does not read: the send
// loop then waits for the write thread.
QByteArray BigFile()
{
  QList<QByteArray> blocks;
  // 60 blocks of 5003 bytes after SOH and the header make 300,236 bytes.
  for (int i = 0; i < 60; ++i)
    blocks.append(bl::BlockData(5000, i));
  return bl::MakeBlockFile(kHeader, blocks);
}

TEST_F(DCUSerialTest, ACharacterTheWriteThreadCannotWriteFailsTheSend)
{
  auto link = SetUpLink();
  link->SetCharTimeout(100);
  ASSERT_EQ(link->OpenDCUFileRead(files.Write(BigFile(), "out.dat"), 0), 1);
  ToPc(Bytes({ESC, ESC, DC1}));
  // The pty fills at once; the send then waits for the port.
  ASSERT_TRUE(WaitForStep(kStepStarted));
  // Closed only after the start was reported; any earlier, the scale's request itself could be
  // lost.
  pty.CloseMaster(); // the cable is pulled
  ASSERT_TRUE(WaitForStep(kStepSendError));
  // One end step is expected, however many characters were still waiting to go out.
  EXPECT_EQ(FinalEndSteps(link), (std::vector<StepSeen>{{kStepSendError, kErrCharRefused}}));
}

// The PC switches back to the block-link line 200 ms after a remote message.
// A scale that has started by then keeps what it sent and a send under way
// goes on whole; the line is the block-link line afterwards all the same.
TEST_F(DCUSerialTest, TheSwitchAfterARemoteMessageKeepsATransferThatHasBegun)
{
  {
    SCOPED_TRACE("the scale takes a file");
    // Larger than the pty holds, and not read until after the switch: the
    // switch falls in the middle of the send.
    const QByteArray big = BigFile();
    auto link = SetUpLink();
    ASSERT_EQ(link->OpenDCUFileRead(files.Write(big, "big.dat"), 0), 1);
    QByteArray message, file;
    std::thread scale([&] {
      message = FromPc(7);
      tztest::WriteFd(pty.MasterFd(), Bytes({ESC, ESC, DC1}));
      // 400 ms reaches well past the switch at 200 ms, so the pty is still full and the send still
      // waiting when the line changes.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      file = FromPc(static_cast<int>(big.size()));
      tztest::WriteFd(pty.MasterFd(), Bytes({DC3}));
    });
    EXPECT_EQ(link->SendRemoteDCUMessage(4, 0), 1);
    EXPECT_EQ(link->GetRequestedLine(), serial::DCULine(19200, true));
    scale.join();
    EXPECT_EQ(message, RemoteMessage(4));
    // SetFileMode was not called, so the header carries the default letter 'U'. Comparing the
    // whole file shows that the switch neither dropped nor repeated a byte.
    EXPECT_EQ(file, WithModeLetter(big, 'U'));
    ASSERT_TRUE(WaitForStep(kStepSent));
    EXPECT_EQ(FinalEndSteps(link), (std::vector<StepSeen>{{kStepSent, static_cast<LPARAM>(big.size())}}));
  }
  {
    SCOPED_TRACE("the scale sends a file");
    tztest::MessageRecorder recorder;
    auto link = std::make_unique<CDCUSerial>(&recorder, 0);
    ASSERT_EQ(link->SetupPort(), 1);
    ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
    // The file comes in pieces from the message on, across the switch.
    const QByteArray sent = Bytes({ESC, ESC, DC2}) + kFile + Bytes({DC4});
    std::thread scale([&] {
      FromPc(7);
      // 3 + 5374 + 1 = 5378 bytes go out in 54 pieces with 5 ms after each, at least 270 ms in
      // all, so the switch at 200 ms falls inside the transfer.
      for (qsizetype at = 0; at < sent.size(); at += 100) {
        tztest::WriteFd(pty.MasterFd(), sent.mid(at, 100));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    EXPECT_EQ(link->SendRemoteDCUMessage(1, 0), 1);
    scale.join();
    // Read after the join, so that two threads do not read the master side at once.
    EXPECT_EQ(FromPc(1), Bytes({ACK}));
    ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
      const auto messages = recorder.Messages();
      return !messages.empty() && messages.back().wParam == kStepReceived;
    }));
    EXPECT_EQ(files.Read("in.dat"), kFile);
  }
}

// ---------------------------------------------------------------- cancel and owners

TEST_F(DCUSerialTest, CancelWhileIdleIsReportedOnceAndEndsTheLink)
{
  auto link = SetUpLink();
  ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
  link->CancelProcess();
  EXPECT_TRUE(link->WaitLinkEnded(10000));
  ASSERT_TRUE(WaitForStep(kStepReceiveError));
  // Once the link has ended it refuses single characters and remote messages alike, though the pty
  // is still open.
  EXPECT_EQ(link->SendAChar('x'), 0);
  EXPECT_EQ(link->SendRemoteDCUMessage(1, 0), 0);
  EXPECT_EQ(FinalEndSteps(link), (std::vector<StepSeen>{{kStepReceiveError, kErrCancelled}}));
}

TEST_F(DCUSerialTest, CancelStopsASendLoopThatWaitsForThePort)
{
  auto link = SetUpLink();
  ASSERT_EQ(link->OpenDCUFileRead(files.Write(BigFile(), "big.dat"), 0), 1);
  ToPc(Bytes({ESC, ESC, DC1}));
  // The pty fills at once; the send then waits for the port.
  ASSERT_TRUE(WaitForStep(kStepStarted));
  link->CancelProcess();
  EXPECT_TRUE(link->WaitLinkEnded(10000));
  // A cancelled send is reported as a receive error too; the code kErrCancelled is what identifies
  // it.
  ASSERT_TRUE(WaitForStep(kStepReceiveError));
  EXPECT_EQ(FinalEndSteps(link), (std::vector<StepSeen>{{kStepReceiveError, kErrCancelled}}));
}

TEST_F(DCUSerialTest, DestroyingTheLinkMidTransferReportsNothingMore)
{
  auto link = SetUpLink();
  ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
  // 500 bytes are the complete first block, 359 bytes, and 141 bytes of the second, so the link is
  // destroyed in the middle of a block.
  ToPc(Bytes({ESC, ESC, DC2}) + kFile.left(500));
  ASSERT_TRUE(WaitForStep(kStepStarted));
  // Unlike a cancel, destruction posts no end step: an owner that drops the link must not wait for
  // one.
  EXPECT_TRUE(FinalEndSteps(link).empty());
}

// An owner that offers a receiver object. Steps should be posted to that object, and direct counts
// the calls that came through OnDCUMessage instead.
class OwnerThread : public IDCUOwnerThread {
public:
  void OnDCUMessage(UINT, LPARAM) override { ++direct; }
  QObject* GetDCUMessageReceiver() override { return &receiver; }
  tztest::MessageRecorder receiver;
  int direct = 0;
};

TEST_F(DCUSerialTest, AnOwnerThreadGetsTheStepsPostedToItsReceiver)
{
  // Declared before the link, so it is destroyed after it.
  OwnerThread thread;
  auto link = std::make_unique<CDCUSerial>(&thread, 0);
  ASSERT_EQ(link->SetupPort(), 1);
  ASSERT_TRUE(link->OpenDCUFileWrite(files.Path("in.dat")));
  ToPc(Bytes({ESC, ESC, DC2}) + kFile + Bytes({DC4}));
  EXPECT_EQ(FromPc(1), Bytes({ACK}));
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] {
    const auto messages = thread.receiver.Messages();
    return !messages.empty() && messages.back().wParam == kStepReceived;
  }));
  EXPECT_EQ(thread.direct, 0);
  // The recorded thread must be the test's own: the steps came through its event loop and were not
  // delivered on a thread of the link.
  for (const auto& m : thread.receiver.Messages())
    EXPECT_EQ(m.thread, QThread::currentThreadId());
  EXPECT_TRUE(owner.Messages().empty());
}

} // namespace
