// The link engine driven byte by byte and by a test clock: start sequences,
// the receive and send machines with their limits and failures, the header
// patch on the wire, time-outs, end reports and remote messages.
#include "comms/link/DCUBase.h"
#include "platform/settings/Profile.h"
#include "tests/comms/link/DCULinkTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <thread>

using namespace dculink;
using tztest::ScriptedLink;
namespace bl = fakescale::blocklink;

namespace {

// Taking ints lets control constants, character literals and hex values stand in one list. Bytes
// are appended one at a time, so a zero byte is kept as data and does not end the array.
QByteArray Bytes(std::initializer_list<int> values)
{
  QByteArray bytes;
  for (int v : values)
    bytes.append(static_cast<char>(v));
  return bytes;
}

// Two ESC are the fewest the start table below shows to be accepted. The receive tests put this in
// front of the file, because a link that is still idle fails on an ordinary byte.
const QByteArray kStart = Bytes({ESC, ESC, DC2});

// A 55-byte header whose 23rd character (the product name's last) is NUL,
// and two blocks; check bytes 0x3B and 0x54 (worked out by hand).
const QByteArray kGoldenHeader = QByteArray("\x60P", 2) + QByteArray("Veldra Q\0\0\0\0\0\0\0\0\0\0\0\0\0", 21) +
                                 "0000" "240101120000" + QByteArray("00350 v3.50\0\0\0\0\0", 16);
// The first check byte is the XOR of the header after SOH, the STX, the block and its ETB; the
// second covers its block and ETX but not its STX, so "0002Pears" gives 0x57 and 0x57 ^ 0x03 =
// 0x54. The literals are split because a hex escape takes in all hex digits that follow: "\x02"
// joined to "0001" would be one escape.
const QByteArray kGoldenFile = "\x01" + kGoldenHeader + "\x02" "0001Apples" "\x17\x3B" "\x02" "0002Pears" "\x03\x54";

// Builds the wire form by hand, so the engine's patch is not tested against itself. The letter
// replaces a NUL and the check is an XOR, so the new check is 0x3B ^ letter: 'W' (0x57) gives 0x6C
// and 'U' (0x55) gives 0x6E.
QByteArray WithModeLetter(char letter, char firstCheck)
{
  QByteArray wire = kGoldenFile;
  wire[1 + 22] = letter;
  // Index 68: SOH at 0, the header at 1 to 55, STX at 56, the ten block characters at 57 to 66,
  // ETB at 67, then the check byte.
  wire[1 + 55 + 1 + 10 + 1] = firstCheck;
  return wire;
}

// Settings are cleared on both sides of a test because the file mode a link starts with comes from
// them: a value left behind would change the letter, and with it the check byte, in the bytes
// sent.
class DCUBaseTest : public ::testing::Test {
protected:
  void SetUp() override { tztest::ClearAllSettings(); }
  void TearDown() override { tztest::ClearAllSettings(); }

  // A link that receives into a temporary file.
  void Receive(ScriptedLink& link) { ASSERT_TRUE(link.OpenDCUFileWrite(files.Path("in.dat"))); }
  // A link that sends the bytes from a temporary file, started by the scale.
  void SendFrom(ScriptedLink& link, const QByteArray& file)
  {
    // The file must be open before the start sequence is fed, since a link opened for receiving
    // ignores DC1. The 0 keeps the file on disk when the link goes. A failed ASSERT here leaves
    // this helper but not the test that called it.
    ASSERT_TRUE(link.OpenDCUFileRead(files.Write(file, "out.dat"), 0));
    link.Feed(Bytes({ESC, ESC, DC1}));
    ASSERT_EQ(link.GetState(), kSendStart);
  }

  // As a member of the fixture it outlives the links declared in a test body, so a link that still
  // holds or deletes its file does so before this is destroyed.
  tztest::TempFile files;
};

// Ties the builder to bytes worked out by hand. Many tests below make their input with
// MakeBlockFile, so if this one fails, their results mean little.
TEST(DCUBaseGolden, HeaderAndBlocksHaveTheirCheckBytes)
{
  EXPECT_EQ(bl::MakeBlockFile(kGoldenHeader, {"0001Apples", "0002Pears"}), kGoldenFile);
  EXPECT_EQ(kGoldenHeader, bl::MakeBlockHeader('P', "Veldra Q", "00350 v3.50"));
}

// ---------------------------------------------------------------- start

struct StartCase {
  const char* name;
  // DC2 opens the link for receiving, DC1 for sending; the same bytes can start one and be ignored
  // by the other.
  BYTE mode;
  QByteArray bytes;
  BYTE state;
  WORD error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DCUBaseStartTest : public DCUBaseTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(DCUBaseStartTest, EndsInItsState)
{
  const StartCase& c = GetParam();
  ScriptedLink link;
  if (c.mode == DC2)
    Receive(link);
  else
    ASSERT_TRUE(link.OpenDCUFileRead(files.Write(kGoldenFile), 0));
  link.Feed(c.bytes);
  EXPECT_EQ(link.GetState(), c.state);
  EXPECT_EQ(link.GetLinkError(), c.error);
}

// One ESC is too few, two and five are accepted, and a sixth fails by itself before any DC1 or DC2
// comes. That failure is kReceiveFailed even on a link opened for sending. A start for the other
// direction is no error: the link goes back to kIdle and can still be started. The names become
// parts of test names, so they may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
  Sequences, DCUBaseStartTest,
  ::testing::Values(
    StartCase{"TwoEscDC2", DC2, Bytes({ESC, ESC, DC2}), kAfterDC2, 0},
    StartCase{"FiveEscDC2", DC2, Bytes({ESC, ESC, ESC, ESC, ESC, DC2}), kAfterDC2, 0},
    StartCase{"SixEsc", DC2, Bytes({ESC, ESC, ESC, ESC, ESC, ESC}), kReceiveFailed, kErrBadRequest},
    StartCase{"OneEscDC2", DC2, Bytes({ESC, DC2}), kReceiveFailed, kErrBadRequest},
    StartCase{"DC2WithoutEsc", DC2, Bytes({DC2}), kReceiveFailed, kErrBadRequest},
    StartCase{"OtherByteWhileIdle", DC2, Bytes({'X'}), kReceiveFailed, kErrBadRequest},
    StartCase{"DC1WhileReceivingIsIgnored", DC2, Bytes({ESC, ESC, DC1}), kIdle, 0},
    StartCase{"DC1IgnoredThenDC2", DC2, Bytes({ESC, ESC, DC1, ESC, ESC, DC2}), kAfterDC2, 0},
    StartCase{"DC1WhenSending", DC1, Bytes({ESC, ESC, DC1}), kSendStart, 0},
    StartCase{"DC2WhileSendingIsIgnored", DC1, Bytes({ESC, ESC, DC2}), kIdle, 0},
    StartCase{"SixEscWhenSending", DC1, Bytes({ESC, ESC, ESC, ESC, ESC, ESC}), kReceiveFailed, kErrBadRequest}),
  [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- receive

TEST_F(DCUBaseTest, ReceivedFileGivesTheCodesOfEachByteAndAnswersDC4WithAck)
{
  ScriptedLink link;
  Receive(link);
  // The check bytes by hand: 'A' ^ 'B' is 0x03, with STX 0x01, with 'x' ^ 'y' 0x00, with ETB 0x17.
  // The second block starts afresh: 'z' (0x7A) ^ ETX is 0x79.
  const QByteArray file = Bytes({SOH, 'A', 'B', STX, 'x', 'y', ETB, 0x17, STX, 'z', ETX, 0x79});
  const std::vector<int> codes = link.Feed(kStart + file + Bytes({DC4}));
  // Feed gives one code per byte, so 16 bytes make 16 codes. The check byte after ETB gives
  // kCodeBlockChecked, but the one after ETX gives kCodeFrame: the file counts as received when
  // DC4 comes, and that is when the ACK goes out.
  const std::vector<int> expected = {
    kCodeNothing, kCodeNothing, kCodeStarted,                  // ESC ESC DC2
    kCodeFrame, kCodeData, kCodeData,                          // SOH header
    kCodeFrame, kCodeData, kCodeData, kCodeFrame,              // STX block ETB
    kCodeBlockChecked,                                         // check byte
    kCodeFrame, kCodeData, kCodeFrame, kCodeFrame,             // STX block ETX check
    kCodeFileReceived};                                        // DC4
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(link.Sent(), Bytes({ACK}));
  EXPECT_EQ(link.GetState(), kIdle);
}

TEST_F(DCUBaseTest, ReceiveLimitsOfHeaderAndBlock)
{
  struct Case {
    const char* name;
    QByteArray file;
    BYTE state;
    WORD error;
  };
  // The longest header and block are accepted when their end character follows. The cases one
  // longer have no end character at all, which shows that the 501st or 5001st character itself
  // causes the failure.
  const Case cases[] = {
    {"header of 500", "\x01" + bl::BlockData(500) + "\x02", kBlock, 0},
    {"header of 501", "\x01" + bl::BlockData(501), kReceiveFailed, kErrHeaderTooLong},
    {"block of 5000", "\x01" "H" "\x02" + bl::BlockData(5000) + "\x17", kCheckAfterETB, 0},
    {"block of 5001", "\x01" "H" "\x02" + bl::BlockData(5001), kReceiveFailed, kErrBlockTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLink link;
    Receive(link);
    link.Feed(kStart + c.file);
    EXPECT_EQ(link.GetState(), c.state);
    EXPECT_EQ(link.GetLinkError(), c.error);
  }
}

TEST_F(DCUBaseTest, ReceiveFailuresEndWithTheirCodes)
{
  const QByteArray good = bl::MakeBlockFile("HDR", {"one", "two"});
  QByteArray badFirstCheck = good;
  // Index 9 is the check byte of the first block: SOH, three header characters, STX, "one" and ETB
  // come before it. Flipping a single bit leaves the framing whole, so nothing but the check can
  // fail.
  badFirstCheck[1 + 3 + 1 + 3 + 1] = char(badFirstCheck[1 + 3 + 1 + 3 + 1] ^ 0x40);
  QByteArray badLastCheck = good;
  badLastCheck[badLastCheck.size() - 1] = char(badLastCheck.back() ^ 0x01);
  struct Case {
    const char* name;
    QByteArray after;
    WORD error;
  };
  // In the case without STX, the first ten bytes of the good file end with the first check byte,
  // so "t" stands where the next STX belongs. The bad first check is followed by the rest of a
  // well-formed file, which puts the claim that later bytes have no effect to the test.
  const Case cases[] = {
    {"first not SOH", "H", kErrBadStart},
    {"ETB in header", "\x01" "H" "\x17", kErrBadCharInHeader},
    {"ETX in header", "\x01" "H" "\x03", kErrBadCharInHeader},
    {"SOH in header", "\x01" "H" "\x01", kErrBadCharInHeader},
    {"SOH in block", "\x01" "H" "\x02" "ab" "\x01", kErrBadCharInBlock},
    {"STX in block", "\x01" "H" "\x02" "ab" "\x02", kErrBadCharInBlock},
    {"no STX after block", good.left(1 + 3 + 1 + 3 + 2) + "t", kErrBadStartOfNext},
    {"check after ETB", badFirstCheck, kErrCheckByte},
    {"check after ETX", badLastCheck, kErrCheckByte},
    {"no DC4 at the end", good + "\x13", kErrNoDC4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLink link;
    Receive(link);
    const std::vector<int> codes = link.Feed(kStart + c.after);
    // The failing byte says so once; what follows has no effect.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), int(kCodeFailed)), 1);
    EXPECT_EQ(link.GetState(), kReceiveFailed);
    EXPECT_EQ(link.GetLinkError(), c.error);
    // A failed receive is not answered at all: neither ACK nor NAK goes out.
    EXPECT_TRUE(link.sent.empty());
  }
}

TEST_F(DCUBaseTest, RefusedAckFailsWithCode4)
{
  ScriptedLink link;
  Receive(link);
  // refuseAt counts the characters sent from zero. The ACK is the first character a receiving link
  // sends, so 0 refuses just that one.
  link.refuseAt = 0;
  link.Feed(kStart + bl::MakeBlockFile("HDR", {"one"}) + Bytes({DC4}));
  EXPECT_EQ(link.GetLinkError(), kErrCharRefused);
}

TEST_F(DCUBaseTest, FailedLinkIgnoresFurtherBytes)
{
  ScriptedLink link;
  Receive(link);
  link.Feed(Bytes({'X'}));
  ASSERT_EQ(link.GetLinkError(), kErrBadRequest);
  // A complete, correct file with its start sequence does not revive a failed link: each byte
  // gives kCodeNothing, the first error stays and no ACK is sent.
  const std::vector<int> codes = link.Feed(kStart + bl::MakeBlockFile("HDR", {"one"}) + Bytes({DC4}));
  EXPECT_EQ(codes, std::vector<int>(codes.size(), kCodeNothing));
  EXPECT_EQ(link.GetLinkError(), kErrBadRequest);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(DCUBaseTest, ReceiveBufferHoldsTheLargestFrameAndRefusesMore)
{
  ScriptedLink link;
  // SOH, header, STX, block, ETB and check byte: 5504 bytes. If either receive limit is raised,
  // this sum and the buffer size have to follow.
  const std::size_t largest = 1 + 500 + 1 + 5000 + 1 + 1;
  ASSERT_GE(CDCUBase::kReceiveBufferSize, largest);
  for (std::size_t i = 0; i < CDCUBase::kReceiveBufferSize; ++i)
    ASSERT_TRUE(link.StoreReceivedByte('d'));
  // A refused byte must change nothing: the index and the count of processed bytes stay at the
  // buffer size, so the index does not run past the end.
  EXPECT_FALSE(link.StoreReceivedByte('d'));
  EXPECT_EQ(link.GetReceiveIndex(), CDCUBase::kReceiveBufferSize);
  EXPECT_EQ(link.GetBytesProcessed(), CDCUBase::kReceiveBufferSize);
}

// ---------------------------------------------------------------- send

TEST_F(DCUBaseTest, SentFileCarriesTheModeLetterAndAMatchingCheckByte)
{
  struct Case {
    BYTE mode;
    QByteArray wire;
  };
  for (const Case& c : {Case{'W', WithModeLetter('W', 0x6C)}, Case{'U', WithModeLetter('U', 0x6E)}}) {
    SCOPED_TRACE(c.mode);
    ScriptedLink link;
    link.SetFileMode(c.mode);
    SendFrom(link, kGoldenFile);
    EXPECT_EQ(link.SendAll(), kSent);
    EXPECT_EQ(link.Sent(), c.wire);
    EXPECT_EQ(link.GetBytesProcessed(), DWORD(kGoldenFile.size()));
  }
  // The file on disk is left as it was.
  EXPECT_EQ(files.Read("out.dat"), kGoldenFile);
}

TEST_F(DCUBaseTest, HeaderShorterThan23CharactersIsSentUnchanged)
{
  // With 22 characters there is no place for the mode letter. Mode 'W' is set to show that the
  // header and its check byte then go out as they are in the file, and that a short header is not
  // an error.
  const QByteArray file = bl::MakeBlockFile(bl::BlockData(22), {"abc"});
  ScriptedLink link;
  link.SetFileMode('W');
  SendFrom(link, file);
  EXPECT_EQ(link.SendAll(), kSent);
  EXPECT_EQ(link.Sent(), file);
}

TEST_F(DCUBaseTest, SendLimitsOfHeaderAndBlock)
{
  struct Case {
    const char* name;
    QByteArray file;
    BYTE state;
    WORD error;
  };
  // The send limits are one higher than those for receiving: 501 and 5001 characters go out here,
  // while a receiving link fails on just those lengths. The two sets of limits can't be merged
  // without changing one direction.
  const Case cases[] = {
    {"header of 501", bl::MakeBlockFile(bl::BlockData(501), {"b"}), kSent, 0},
    {"header of 502", bl::MakeBlockFile(bl::BlockData(502), {"b"}), kSendFailed, kErrHeaderTooLong},
    {"block of 5001", bl::MakeBlockFile("H", {bl::BlockData(5001)}), kSent, 0},
    {"block of 5002", bl::MakeBlockFile("H", {bl::BlockData(5002)}), kSendFailed, kErrBlockTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLink link;
    SendFrom(link, c.file);
    EXPECT_EQ(link.SendAll(), c.state);
    EXPECT_EQ(link.GetLinkError(), c.error);
  }
}

TEST_F(DCUBaseTest, SendFailuresEndWithTheirCodesAndSendNothingBad)
{
  const QByteArray good = bl::MakeBlockFile("HDR", {"one", "two"});
  QByteArray badCheck = good;
  badCheck[good.size() - 1] = char(badCheck.back() ^ 0x01);
  struct Case {
    const char* name;
    QByteArray file;
    WORD error;
    qsizetype sentBytes; // the bytes that went out before the failure
  };
  // The offending byte is held back in each case: "ETB in header" sends SOH, 'H' and 'D' and stops
  // at three. A wrong check byte in the file is found before it is sent, so all but the last byte
  // have gone. A file that ends too soon, or is empty, gives the working file error.
  const Case cases[] = {
    {"not SOH", "H" + good, kErrBadStart, 0},
    {"ETB in header", "\x01" "HD" "\x17", kErrBadCharInHeader, 3},
    {"SOH in block", "\x01" "H" "\x02" "ab" "\x01", kErrBadCharInBlock, 5},
    {"no STX after block", good.left(10) + "x", kErrBadStartOfNext, 10},
    {"bad check byte", badCheck, kErrCheckByte, good.size() - 1},
    {"file ends early", good.left(good.size() - 1), kErrWorkingFile, good.size() - 1},
    {"empty file", "", kErrWorkingFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedLink link;
    SendFrom(link, c.file);
    EXPECT_EQ(link.SendAll(), kSendFailed);
    EXPECT_EQ(link.GetLinkError(), c.error);
    EXPECT_EQ(link.Sent(), c.file.left(c.sentBytes));
  }
}

TEST_F(DCUBaseTest, RefusedCharacterFailsTheSendWithCode4)
{
  ScriptedLink link;
  SendFrom(link, kGoldenFile);
  // The characters at 0 to 9 are accepted and the eleventh is refused. It is not counted, so the
  // processed count stays at 10.
  link.refuseAt = 10;
  EXPECT_EQ(link.SendAll(), kSendFailed);
  EXPECT_EQ(link.GetLinkError(), kErrCharRefused);
  EXPECT_EQ(link.GetBytesProcessed(), 10u);
}

TEST_F(DCUBaseTest, AnswerToASentFile)
{
  struct Case {
    const char* name;
    int answer;
    BYTE state;
    WORD error;
  };
  // After the last check byte the link waits in kSent for one character. DC3 completes the send;
  // NAK and any other character tried here end with the same error. The code returned for the
  // answer equals the new state, which is why one value serves both checks.
  for (const Case& c : {Case{"DC3", DC3, kSendComplete, 0}, Case{"NAK", NAK, kSendFailed, kErrNoDC3},
                        Case{"other", 'Z', kSendFailed, kErrNoDC3}}) {
    SCOPED_TRACE(c.name);
    ScriptedLink link;
    SendFrom(link, kGoldenFile);
    ASSERT_EQ(link.SendAll(), kSent);
    EXPECT_EQ(link.Feed(Bytes({c.answer})), std::vector<int>{c.state});
    EXPECT_EQ(link.GetLinkError(), c.error);
  }
}

// ---------------------------------------------------------------- time

TEST_F(DCUBaseTest, StalledReceiveTimesOutWithCode20)
{
  ScriptedLink link;
  Receive(link);
  // The limit applies to the gap between characters and not to the whole transfer: 999 ms, "E" and
  // another 999 ms make 1998 ms without a time-out, and the next millisecond completes a gap of
  // 1000. Reaching the limit is enough; it need not be exceeded. Here -1 means that no time is
  // running, both before the start and after the failure.
  link.SetReceiveTimeout(1000);
  EXPECT_EQ(link.MsUntilTimeOut(), -1); // idle: the scale starts when it likes
  link.Feed(kStart + "\x01" "HD");
  EXPECT_EQ(link.MsUntilTimeOut(), 1000);
  link.Advance(999);
  EXPECT_EQ(link.CheckTimeOut(), kCodeNothing);
  link.Feed("E"); // a character starts the gap anew
  link.Advance(999);
  EXPECT_EQ(link.CheckTimeOut(), kCodeNothing);
  link.Advance(1);
  EXPECT_EQ(link.CheckTimeOut(), kReceiveFailed);
  EXPECT_EQ(link.GetLinkError(), kErrTimedOut);
  EXPECT_EQ(link.MsUntilTimeOut(), -1);
}

TEST_F(DCUBaseTest, WaitForDC4IsBounded)
{
  ScriptedLink link;
  Receive(link);
  link.SetReceiveTimeout(500);
  link.Feed(kStart + bl::MakeBlockFile("HDR", {"one"}));
  // The file is complete and checked at this point, but the link still waits for DC4, so the
  // receive time-out must go on running in this state.
  ASSERT_EQ(link.GetState(), kExpectDC4);
  link.Advance(500);
  EXPECT_EQ(link.CheckTimeOut(), kReceiveFailed);
  EXPECT_EQ(link.GetLinkError(), kErrTimedOut);
}

TEST_F(DCUBaseTest, UnansweredSentFileTimesOutWithCode22)
{
  ScriptedLink link;
  link.SetAnswerTimeout(30000);
  SendFrom(link, kGoldenFile);
  // The 60 seconds are twice the answer time-out. If the time ran from the start of the send, the
  // link would be overdue before its last byte had gone.
  link.Advance(60000); // sending took long: the answer is timed from its end
  ASSERT_EQ(link.SendAll(), kSent);
  EXPECT_EQ(link.MsUntilTimeOut(), 30000);
  link.Advance(29999);
  EXPECT_EQ(link.CheckTimeOut(), kCodeNothing);
  link.Advance(1);
  EXPECT_EQ(link.CheckTimeOut(), kSendFailed);
  EXPECT_EQ(link.GetLinkError(), kErrNoDC3InTime);
}

TEST_F(DCUBaseTest, ZeroTimeOutsNeverEnd)
{
  ScriptedLink link;
  Receive(link);
  // Zero switches the time-out off, so even an hour without a character after the start does not
  // end the link.
  link.SetReceiveTimeout(0);
  link.Feed(kStart);
  link.Advance(3600000);
  EXPECT_EQ(link.MsUntilTimeOut(), -1);
  EXPECT_EQ(link.CheckTimeOut(), kCodeNothing);
}

TEST_F(DCUBaseTest, SuitableTimeDelayPacesByTheClock)
{
  ScriptedLink link;
  // The call answers 1 when the interval has passed since its last 1, or since the link was made,
  // and starts a new interval then. A 0 does not restart it: after 49 ms comes 0, and one more
  // millisecond gives 1.
  EXPECT_EQ(link.SuitableTimeDelay(50), 0);
  link.Advance(50);
  EXPECT_EQ(link.SuitableTimeDelay(50), 1);
  link.Advance(49);
  EXPECT_EQ(link.SuitableTimeDelay(50), 0);
  link.Advance(1);
  EXPECT_EQ(link.SuitableTimeDelay(50), 1);
}

TEST_F(DCUBaseTest, SendProgressIsReportedAtABlocksEndAtMostEvery50ms)
{
  tztest::MessageRecorder owner;
  ScriptedLink link(&owner);
  SendFrom(link, kGoldenFile);
  // Five characters go out before the clock moves, so the 50 ms pass in the middle of the header.
  // The report still waits for the end of the first block.
  for (int i = 0; i < 5; ++i)
    link.CheckAndSendDataByte();
  link.Advance(50);
  ASSERT_EQ(link.SendAll(), kSent);
  // The messages are posted to the owner's queue and no event loop runs in this test, so they must
  // be delivered by hand before they are read.
  QCoreApplication::sendPostedEvents(&owner);
  const auto messages = owner.Messages();
  // The clock is read per block: the first block's end (its check byte, the
  // 69th character) reports; the second comes within the 50 ms.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_DCU_MESSAGE);
  EXPECT_EQ(messages[0].wParam, WPARAM(kStepSendProgress));
  EXPECT_EQ(messages[0].lParam, 1 + 55 + 1 + 10 + 1 + 1);
}

TEST_F(DCUBaseTest, TheClockIsReadPerChunkAndPerBlockNeverPerByte)
{
  int reads = 0;
  ScriptedLink link;
  link.SetClock([&] {
    ++reads;
    return link.now;
  });
  Receive(link);
  // Opening the file may read the clock too; the count starts afresh so that it covers the feeding
  // alone.
  reads = 0;
  const QByteArray file = bl::MakeBlockFile(kGoldenHeader, {bl::BlockData(3000, 1), bl::BlockData(3000, 2)});
  link.Feed(kStart + file + Bytes({DC4}));
  // More than 6000 bytes in two blocks were fed as one chunk and cost one reading. A reading per
  // byte or per block would show here.
  EXPECT_EQ(reads, 1);

  ScriptedLink sender;
  sender.SetClock([&] {
    ++reads;
    return sender.now;
  });
  SendFrom(sender, file);
  reads = 0;
  ASSERT_EQ(sender.SendAll(), kSent);
  // Two blocks: the progress pacing at each end, the answer's time at the last.
  EXPECT_EQ(reads, 3);
}

// ---------------------------------------------------------------- runs

// Every byte value a block may carry, the low ones below ETB among them.
QByteArray EveryDataByte(int seed)
{
  QByteArray data;
  // The seed turns the order without leaving a value out: the 256 steps visit each byte value
  // once, from seed upwards and round through zero. Comms characters are skipped, as they would
  // end or break the block.
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<BYTE>((i + seed) & 0xFF);
    if (CDCUBase::NonCommsChar(c))
      data.append(static_cast<char>(c));
  }
  return data;
}

struct RunCase {
  const char* name;
  QByteArray bytes;
};

// Files the machines take and refuse, with the comms characters and limits
// at odd places, so runs of data start and stop everywhere in a word.
std::vector<RunCase> RunCases()
{
  // The order of the list below matters: ReceivingInRunsEndsWhereByteByByteEnds takes entry 1,
  // this file, as the one that must be accepted. New cases belong at the end.
  const QByteArray good = bl::MakeBlockFile(kGoldenHeader, {bl::BlockData(1000, 1), EveryDataByte(3), "x"});
  QByteArray badFirst = good;
  badFirst[1 + 55 + 1 + 1000 + 1] = char(badFirst[1 + 55 + 1 + 1000 + 1] ^ 0x01);
  QByteArray badLast = good;
  badLast[good.size() - 1] = char(badLast.back() ^ 0x20);
  return {
    {"golden", kGoldenFile},
    {"every byte value", good},
    {"many blocks", bl::MakeBlockFile(kGoldenHeader, {bl::BlockData(5000, 4), bl::BlockData(13, 5), EveryDataByte(7),
                                                    bl::BlockData(4999, 6)})},
    {"header of 500", "\x01" + bl::BlockData(500) + "\x02" + bl::BlockData(9)},
    {"header of 501", bl::MakeBlockFile(bl::BlockData(501), {"b"})},
    {"header of 502", bl::MakeBlockFile(bl::BlockData(502), {"b"})},
    {"block of 5000", bl::MakeBlockFile("H", {bl::BlockData(5000)})},
    {"block of 5001", bl::MakeBlockFile("H", {bl::BlockData(5001)})},
    {"block of 5002", bl::MakeBlockFile("H", {bl::BlockData(5002)})},
    {"short header", bl::MakeBlockFile(bl::BlockData(22), {"abc"})},
    {"bad first check", badFirst},
    {"bad last check", badLast},
    {"SOH in block", "\x01" "HDR" "\x02" + bl::BlockData(13) + "\x01" + bl::BlockData(20)},
    {"ETX in header", "\x01" + bl::BlockData(37) + "\x03" + bl::BlockData(20)},
    {"ends early", good.left(good.size() - 1)},
  };
}

// Feeding byte by byte serves as the reference, so no case states its own result. The chunk sizes
// make runs break off at many places within header, block and frame characters, and 5000 takes the
// shorter files whole.
TEST_F(DCUBaseTest, ReceivingInRunsEndsWhereByteByByteEnds)
{
  for (const RunCase& c : RunCases()) {
    for (const qsizetype chunk : {qsizetype(1), qsizetype(3), qsizetype(8), qsizetype(13), qsizetype(5000)}) {
      SCOPED_TRACE(std::string(c.name) + " in chunks of " + std::to_string(chunk));
      ScriptedLink bytes;
      ScriptedLink runs;
      ASSERT_TRUE(bytes.OpenDCUFileWrite(files.Path("bytes.dat")));
      ASSERT_TRUE(runs.OpenDCUFileWrite(files.Path("runs.dat")));
      const QByteArray input = kStart + c.bytes + Bytes({DC4});
      bytes.Feed(input);
      runs.FeedInRuns(input, chunk);
      EXPECT_EQ(runs.GetState(), bytes.GetState());
      EXPECT_EQ(runs.GetLinkError(), bytes.GetLinkError());
      EXPECT_EQ(runs.GetCount(), bytes.GetCount());
      EXPECT_EQ(runs.Sent(), bytes.Sent());
    }
  }
  // The cases cover both ends: a file taken whole and refusals.
  ScriptedLink link;
  // Two links that both refused everything would also agree, so one good file is checked against
  // fixed results.
  Receive(link);
  link.FeedInRuns(kStart + RunCases()[1].bytes + Bytes({DC4}), 4096);
  EXPECT_EQ(link.GetState(), kIdle);
  EXPECT_EQ(link.Sent(), Bytes({ACK}));
}

TEST_F(DCUBaseTest, SendingInRunsSendsWhatByteByByteSends)
{
  for (const RunCase& c : RunCases()) {
    const std::string path = files.Write(c.bytes, "out.dat");
    // Positions on the wire, counted from zero: 10 lies in the 55-character header, 23 is the mode
    // letter (SOH and 22 characters before it), 70 is past the first block of the golden file, and
    // 1100 falls in the second block of "every byte value". In files shorter than that nothing is
    // refused.
    for (const int refuseAt : {-1, 10, 23, 70, 1100}) {
      SCOPED_TRACE(std::string(c.name) + " refusing at " + std::to_string(refuseAt));
      ScriptedLink bytes;
      ScriptedLink runs;
      // Both links get the same mode, refusal and start, so the way of sending is the one
      // difference left. What went out before a refusal and the processed count must agree as well
      // as the end state.
      for (ScriptedLink* link : {&bytes, &runs}) {
        link->SetFileMode('W');
        link->refuseAt = refuseAt;
        ASSERT_TRUE(link->OpenDCUFileRead(path, 0));
        link->Feed(Bytes({ESC, ESC, DC1}));
      }
      EXPECT_EQ(runs.SendAll(true), bytes.SendAll());
      EXPECT_EQ(runs.Sent(), bytes.Sent());
      EXPECT_EQ(runs.GetLinkError(), bytes.GetLinkError());
      EXPECT_EQ(runs.GetBytesProcessed(), bytes.GetBytesProcessed());
    }
  }
}

// Data characters of every value in turn, as many as asked for.
QByteArray MixedData(int count)
{
  QByteArray data;
  // 101 is odd, so its multiples pass through all 256 byte values before one repeats: 0, 101, 202,
  // then 303 - 256 = 47. Neighbouring bytes thus differ widely, and the loop ends for any count,
  // since the skipped values are few.
  for (int v = 0; data.size() < count; ++v) {
    const auto c = static_cast<BYTE>(v * 101);
    if (CDCUBase::NonCommsChar(c))
      data.append(static_cast<char>(c));
  }
  return data;
}

TEST_F(DCUBaseTest, RunsStopAtEveryCommsCharacterWhereverItStands)
{
  // Runs are scanned in groups of up to 128 bytes: blocks of every length
  // around those groups must check, and a comms character anywhere in or
  // after them must end the run where the machine ends it byte by byte.
  for (int length = 0; length <= 300; ++length) {
    // The letters "H" and "B" keep header and block from being empty at length 0. This file stays
    // first in the list, because the check on index 0 below expects it to be accepted.
    QList<QByteArray> inputs = {bl::MakeBlockFile("H" + MixedData(length), {"B" + MixedData(length)})};
    // ETX and ETB end the block properly, so the byte after them is taken as a check byte; SOH and
    // STX are errors there. The 40 characters behind show whether a run reads on past the place
    // where it should stop.
    for (const BYTE comms : {SOH, STX, ETX, ETB})
      inputs.append(Bytes({SOH}) + "H" + Bytes({STX}) + MixedData(length) + Bytes({comms}) + MixedData(40));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
      SCOPED_TRACE("length " + std::to_string(length) + ", input " + std::to_string(i));
      ScriptedLink bytes;
      ScriptedLink runs;
      ASSERT_TRUE(bytes.OpenDCUFileWrite(files.Path("bytes.dat")));
      ASSERT_TRUE(runs.OpenDCUFileWrite(files.Path("runs.dat")));
      const QByteArray input = kStart + inputs[i] + Bytes({DC4});
      bytes.Feed(input);
      // The whole input is one chunk, so chunk borders play no part: a run can stop only at a
      // frame character, a limit or the end.
      runs.FeedInRuns(input, input.size());
      if (i == 0) {
        ASSERT_EQ(bytes.GetState(), kIdle); // a good file, answered
      }
      EXPECT_EQ(runs.GetState(), bytes.GetState());
      EXPECT_EQ(runs.GetLinkError(), bytes.GetLinkError());
      EXPECT_EQ(runs.GetCount(), bytes.GetCount());
      EXPECT_EQ(runs.GetBytesProcessed(), bytes.GetBytesProcessed());
    }
  }
}

// ---------------------------------------------------------------- reports

TEST_F(DCUBaseTest, OnlyTheFirstEndStepIsReported)
{
  tztest::MessageRecorder owner;
  ScriptedLink link(&owner);
  EXPECT_TRUE(link.ReportStep(kStepStarted, DC2));
  EXPECT_TRUE(link.ReportStep(kStepReceiveProgress, 10));
  EXPECT_FALSE(link.HasEnded());
  EXPECT_TRUE(link.ReportStep(kStepReceiveError, kErrCheckByte));
  EXPECT_TRUE(link.HasEnded());
  EXPECT_FALSE(link.ReportStep(kStepReceiveError, kErrCancelled));
  EXPECT_FALSE(link.ReportStep(kStepReceived, 10));
  EXPECT_FALSE(link.ReportStep(kStepReceiveProgress, 11));
  QCoreApplication::sendPostedEvents(&owner);
  const auto messages = owner.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].wParam, WPARAM(kStepReceiveError));
  EXPECT_EQ(messages[2].lParam, kErrCheckByte);
}

TEST_F(DCUBaseTest, WithoutOwnerNothingIsDelivered)
{
  ScriptedLink link;
  EXPECT_FALSE(link.ReportStep(kStepStarted, DC2));
}

// ---------------------------------------------------------------- remote messages

TEST(DCUBaseRemote, MessagesForCodesUpTo17)
{
  struct Case {
    long code;
    QByteArray message;
  };
  const Case cases[] = {
    {1, "\x7F\x02" "0001" "\x03"},  {3, "\x7F\x02" "0003" "\x03"},  {15, "\x7F\x02" "0015" "\x03"},
    {17, "\x7F\x02" "0017" "\x03"}, {18, "" },                       {23, ""},
    {-1, ""},                       {100000, ""},
  };
  // One link serves all the cases, in order, so the empty results also show that a code without a
  // message clears the one before: 18 comes right after 17. Codes are padded with zeros to four
  // digits, as 15 becomes "0015". The second argument, 99, leaves no trace in the text.
  ScriptedLink link;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    link.CreateRemoteMessage(c.code, 99);
    EXPECT_EQ(QByteArray(link.GetRemoteMessage()), c.message);
  }
  EXPECT_EQ(link.SendRemoteDCUMessage(1, 0), 0); // the engine has no transport
}

// ---------------------------------------------------------------- single characters

TEST(DCUBaseWait, ArmedWaitTakesAnEarlyAnswerButNotAStaleOne)
{
  ScriptedLink link;
  link.SetLastChar(ACK); // from an earlier exchange
  link.ArmWaitForChar();
  EXPECT_EQ(link.GetLastChar(), 0);
  EXPECT_TRUE(link.IsWaiting());
  link.SetLastChar(ACK); // the answer, before the wait starts
  EXPECT_EQ(link.WaitForChar(ACK, 60000), char(ACK));
  EXPECT_FALSE(link.IsWaiting());
}

// A NAK ends the wait although ACK was asked for, and is returned as it came. A cancel and the end
// of the time both return 0, so the caller can't tell those two apart by the result. Each part
// uses a new link, so the cancel flag does not reach the next.
TEST(DCUBaseWait, EndsOnNakCancelOrTime)
{
  {
    ScriptedLink link;
    link.ArmWaitForChar();
    link.SetLastChar(NAK);
    EXPECT_EQ(link.WaitForChar(ACK, 60000), char(NAK));
  }
  {
    ScriptedLink link;
    link.ArmWaitForChar();
    link.SetCancelFlag();
    EXPECT_EQ(link.WaitForChar(ACK, 60000), 0);
  }
  {
    ScriptedLink link;
    link.ArmWaitForChar();
    // This runs on real time: the test clock is not advanced here, yet the wait ends.
    EXPECT_EQ(link.WaitForChar(ACK, 20), 0);
  }
}

TEST(DCUBaseWait, AnswerFromAnotherThreadEndsTheWait)
{
  ScriptedLink link;
  // Arming comes before the thread starts, or it could wipe out the answer. The delay makes it
  // likely that the wait is already blocked when ACK comes, but the test passes in either order.
  link.ArmWaitForChar();
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    link.SetLastChar(ACK);
  });
  EXPECT_EQ(link.WaitForChar(ACK, 60000), char(ACK));
  // The wait can return while the other thread is still inside SetLastChar; the join keeps the
  // link alive until that call is done.
  reader.join();
}

// ---------------------------------------------------------------- files and settings

TEST_F(DCUBaseTest, WorkingFilesOpenForTheirDirection)
{
  ScriptedLink link;
  // A failed open still sets the direction: the mode is DC1 although there is no file, and the
  // size reads as 0.
  EXPECT_EQ(link.OpenDCUFileRead(files.Path("missing.dat"), 1), 0);
  EXPECT_EQ(link.GetMode(), DC1);
  EXPECT_EQ(link.GetFileSize(), 0u);

  files.Write("old contents", "in.dat");
  EXPECT_NE(link.OpenDCUFileWrite(files.Path("in.dat")), 0);
  EXPECT_EQ(link.GetMode(), DC2);
  EXPECT_EQ(link.GetFileSize(), 0u); // emptied
  EXPECT_EQ(link.GetWorkingFile(), files.Path("in.dat"));
}

TEST_F(DCUBaseTest, SentFileIsDeletedWithTheLinkWhenAsked)
{
  const std::string kept = files.Write(kGoldenFile, "kept.dat");
  // The second argument of OpenDCUFileRead decides: with 1 the link removes its file when it is
  // destroyed, with 0 it leaves it. The checks therefore stand after the inner block, where both
  // links are gone.
  const std::string temporary = files.Write(kGoldenFile, "temp.dat");
  {
    ScriptedLink a;
    ASSERT_EQ(a.OpenDCUFileRead(kept, 0), 1);
    EXPECT_EQ(a.GetFileSize(), DWORD(kGoldenFile.size()));
    ScriptedLink b;
    ASSERT_EQ(b.OpenDCUFileRead(temporary, 1), 1);
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(kept)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(temporary)));
}

TEST_F(DCUBaseTest, FileModeComesFromTheUpdateOverwriteSetting)
{
  EXPECT_EQ(ScriptedLink().GetFileMode(), 'U');
  // A stored 1 gives 'W'; with nothing stored it is 'U'. A letter set on the link replaces the
  // setting for that link.
  WriteProfileInt("Settings", "File Mode", 1);
  ScriptedLink link;
  EXPECT_EQ(link.GetFileMode(), 'W');
  link.SetFileMode('U');
  EXPECT_EQ(link.GetFileMode(), 'U');
  // SOH inside a header is a framing error, so such a letter would spoil the file on the wire. It
  // is turned down and the earlier letter stays.
  link.SetFileMode(SOH); // a letter the header cannot carry
  EXPECT_EQ(link.GetFileMode(), 'U');
}

TEST_F(DCUBaseTest, EachFileSentCarriesTheSettingAsItIsThen)
{
  // The setting is kept between links: every change, however soon after the
  // last, and from wherever it comes, must reach the next file sent.
  const auto otherProgramWrites = [](const QByteArray& text) {
    const QString name = tz::CProfile::Open()->fileName();
    QDir().mkpath(QFileInfo(name).path());
    QFile file(name + QStringLiteral(".new"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QFile::remove(name);
    ASSERT_TRUE(file.rename(name));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    BYTE letter;
  };
  // The steps build on each other and must stay in this order: "unchanged" and "another setting"
  // expect the 'W' stored before them. In the settings text the backslash separates group and key,
  // and %20 stands for the space in the key.
  const Step steps[] = {
    {"nothing stored", [] {}, 'U'},
    {"overwrite", [] { WriteProfileInt("Settings", "File Mode", 1); }, 'W'},
    {"update at once", [] { WriteProfileInt("Settings", "File Mode", 0); }, 'U'},
    {"overwrite at once", [] { WriteProfileInt("Settings", "File Mode", 1); }, 'W'},
    {"unchanged", [] {}, 'W'},
    {"another setting", [] { WriteProfileInt("Settings", "Scale Type", 3); }, 'W'},
    {"all removed", [] { tztest::ClearAllSettings(); }, 'U'},
    {"another program", [&] { otherProgramWrites("[7.0]\nSettings\\File%20Mode=1\n"); }, 'W'},
    {"another program again", [&] { otherProgramWrites("[7.0]\nSettings\\File%20Mode=0\nSettings\\BaudRate=3\n"); }, 'U'},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ScriptedLink link;
    SendFrom(link, kGoldenFile);
    EXPECT_EQ(link.GetFileMode(), step.letter);
    EXPECT_EQ(link.SendAll(), kSent);
    // The letter is read from the bytes sent as well as from the link: index 23 is the header's
    // 23rd character, after the SOH.
    EXPECT_EQ(link.Sent().at(1 + 22), static_cast<char>(step.letter));
  }
}

TEST_F(DCUBaseTest, DCUSettingsDefaultsAndRoundTrip)
{
  ScriptedLink link;
  link.GetDCUSettings();
  EXPECT_EQ(link.GetSerialPortIndex(), 0);
  EXPECT_EQ(link.GetBaudRateIndex(), 3);
  EXPECT_EQ(link.GetWeightIn(), 1);
  EXPECT_EQ(link.GetWeightOut(), 1);
  EXPECT_EQ(link.GetVersionIn(), 1);
  EXPECT_EQ(link.GetVersionOut(), 0);
  link.SetSerialPortIndex(2);
  link.SetBaudRateIndex(1);
  link.SaveDCUSettings();
  // The default of -1 tells a stored value from a missing one. The 0 for "Version Out" was not set
  // in this test, so it shows that saving also writes the values left at their defaults.
  EXPECT_EQ(GetProfileInt("DCU Settings", "Serial Port", -1), 2);
  EXPECT_EQ(GetProfileInt("DCU Settings", "BaudRate", -1), 1);
  EXPECT_EQ(GetProfileInt("DCU Settings", "Version Out", -1), 0);
  ScriptedLink other;
  other.GetDCUSettings();
  EXPECT_EQ(other.GetSerialPortIndex(), 2);
}

TEST(DCUBaseErrors, EveryCodeHasAText)
{
  // This list is kept by hand: a new error code has to be added here, or a missing text for it
  // goes unnoticed. An unknown code such as 99 gets the general text, so each listed code must
  // differ from that and not merely be non-empty.
  const UINT codes[] = {2, 3, 4, 5, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  const std::string unexpected = CDCUBase::GetErrorText(99);
  EXPECT_EQ(unexpected, "An unexpected error occurred.");
  for (UINT code : codes) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(CDCUBase::GetErrorText(code).empty());
    EXPECT_NE(CDCUBase::GetErrorText(code), unexpected);
  }
  EXPECT_EQ(CDCUBase::GetErrorText(2), CDCUBase::GetErrorText(22));
  EXPECT_EQ(CDCUBase::GetErrorText(24), "The transfer was cancelled.");
}

TEST(DCUBaseErrors, MessageBoxShowsTheTextWithTheStopIcon)
{
  // The recorder must exist before the message box is asked for, so that the call ends up in its
  // list and can be read back. The flags are masked because they can carry more than the icon.
  tztest::RecordingPrompt prompt;
  CDCUBase::ErrorMessageBox(kErrCheckByte);
  const auto calls = prompt.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, CDCUBase::GetErrorText(kErrCheckByte));
  EXPECT_EQ(calls[0].flags & TZ_MB_ICONMASK, unsigned(TZ_MB_ICONSTOP));
}

} // namespace
