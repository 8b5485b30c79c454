// The scale connection socket against the simulated scale's block-link port:
// the version query with full, older, text-only, long, partial, split and
// missing replies, what callers read from it, the routing of received data,
// and the address check.
#include "comms/socket/DCUSocket.h"
#include "comms/socket/ScaleCommands.h"
#include "core/app/AppCore.h"
#include "core/app/Log.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/VersionReply.h"
#include "tests/support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using fakescale::BlockFault;
namespace vr = fakescale::versionreply;

namespace {

// Drives the connection socket against a simulated scale on loopback, setting the reply or a fault
// first and then checking what the query leaves in the version text, the record and the socket
// itself. Later tests follow received chunks to a reader, an attached link, an owner window or a
// waiting caller. The rest checks command frames, reply matching and the address rules, mostly
// without a connection. This short limit replaces the normal query timeout where a reply is
// missing or cut off, so those tests do not wait long.
constexpr DWORD kShortQueryTime = 300;

class DCUSocketTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartBlockLink());
    Connect(socket);
  }

  // The simulated scale's port has to be registered as one of the socket's scale ports, because a
  // reader gets nothing from other ports, as ChunksFromOtherPortsAreLeftUnread shows. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void Connect(CDCUSocket& s)
  {
    s.SetScalePorts(CDCUSocket::kTextCommandPort, scale.BlockLinkPort());
    ASSERT_TRUE(s.Connect("127.0.0.1", scale.BlockLinkPort()));
  }

  // The record starts as 0xEE bytes, so a field the query leaves unwritten shows up as neither
  // zero nor a valid text. The query's return value is dropped because tests with faulty replies
  // judge by the version and the record.
  SCALETZ418INFO Query(std::string& version)
  {
    SCALETZ418INFO info;
    std::memset(&info, 0xEE, sizeof info); // whatever the caller had
    socket.GetDCUVersion(version, &info);
    return info;
  }

  // Members are destroyed in reverse order, so the socket goes before the scale it is connected
  // to.
  fakescale::FakeScale scale;
  CDCUSocket socket;
};

TEST_F(DCUSocketTest, QuerySendsTheBareCommandWord)
{
  std::string version;
  EXPECT_TRUE(socket.GetDCUVersion(version, nullptr));
  ASSERT_EQ(scale.BlockCommands().size(), 1);
  // The word has 14 characters and the fifteenth byte is its NUL. The query therefore sends one
  // string, not the three that MakeCommandFrame builds.
  EXPECT_EQ(scale.BlockCommands()[0], QByteArray(":WHICHVERSION:\0", 15));
  EXPECT_EQ(version, "v3.50");
}

// One reply and the record fields expected from it. A size of 0 marks a reply without a record,
// which FillsTheRecord checks by a shorter path.
struct RecordCase {
  const char* name;
  QByteArray reply;
  DWORD size;
  char endian;
  BYTE protocolPresent;
  const char* cpu;
};

// GoogleTest finds this by its name and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

// Takes the info by value, so the caller's copy keeps its size. The 183 is two less than the 185
// of a full record, yet the expected dwSize stays 185 and only byProtocolPresent drops to 0.
vr::ScaleInfo Older(vr::ScaleInfo info)
{
  info.size = 183;
  return info;
}

class DCUSocketRecordTest : public DCUSocketTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(DCUSocketRecordTest, FillsTheRecord)
{
  const RecordCase& c = GetParam();
  scale.SetVersionReply(c.reply);
  std::string version;
  const SCALETZ418INFO info = Query(version);
  EXPECT_EQ(version, "v3.50");
  EXPECT_EQ(info.dwSize, c.size);
  EXPECT_EQ(info.cEndian, c.endian);
  EXPECT_EQ(info.byProtocolPresent, c.protocolPresent);
  EXPECT_EQ(ScaleInfoText(info.szCPUType), c.cpu);
  // The socket keeps the byte order and CPU type of its last query, so both must agree with the
  // record just filled.
  EXPECT_EQ(socket.GetTargetEndian(), BYTE(c.endian));
  EXPECT_EQ(socket.GetCPUType(), c.cpu);
  if (c.size == 0) {
    // Text only: the version text stands in the record, nothing else.
    EXPECT_EQ(ScaleInfoText(info.szVersion), "v3.50");
    EXPECT_EQ(ScaleInfoText(info.szProductName), "");
    EXPECT_EQ(info.dwValue1, 0u);
    return;
  }
  // The four bytes of each value differ, so a wrong byte order cannot pass: 0x01020304 would read
  // as 0x04030201. The simulator rows expect the same numbers although their endian is 'H'.
  EXPECT_EQ(info.dwValue1, 0x01020304u);
  EXPECT_EQ(info.dwValue2, 0x0A0B0C0Du);
  EXPECT_EQ(info.dwValue3, 0x10203040u);
  EXPECT_EQ(info.byReserved1[0], 0x84); // opaque bytes kept as they came
  // 0x40 + 100 is 164, which does not fit a signed char, hence the cast to BYTE.
  EXPECT_EQ(info.byReserved2[24], BYTE(0x40 + 100));
  EXPECT_EQ(ScaleInfoText(info.szSoftwareVersion), "3.50.07");
  EXPECT_EQ(ScaleInfoText(info.szVersion), "v3.50");
  EXPECT_EQ(ScaleInfoText(info.szProtocol), "P0350");
  EXPECT_EQ(ScaleInfoText(info.szProductName), "Veldra Q");
}

// The lambda turns each row's name into the test name, so names must be unique and hold no spaces.
// CPU types are expected with their padding to eight characters; the trailing blanks are not
// trimmed.
INSTANTIATE_TEST_SUITE_P(
  Replies, DCUSocketRecordTest,
  ::testing::Values(
    RecordCase{"RealScale", vr::Reply(vr::kDefaultText, vr::Record({})), 185, 'N', 1, "PPC852T "},
    RecordCase{"Simulator", vr::Reply(vr::kDefaultText, vr::Record(vr::Simulator())), 185, 'H', 1, "X86     "},
    RecordCase{"OlderScale", vr::Reply(vr::kDefaultText, vr::Record(Older({}))), 185, 'N', 0, "PPC852T "},
    RecordCase{"OlderSimulator", vr::Reply(vr::kDefaultText, vr::Record(Older(vr::Simulator()))), 185, 'H', 0,
               "X86     "},
    RecordCase{"TextOnly", vr::Reply(vr::kDefaultText), 0, 'N', 0, ""}),
  [](const auto& info) { return std::string(info.param.name); });

TEST_F(DCUSocketTest, ReplyOf1024BytesOrMoreChangesNothingButTheRecord)
{
  // The text alone, at 1100 bytes, passes the limit before the record begins. The caller's version
  // survives, but the record is cleared.
  scale.SetVersionReply(vr::Reply(QByteArray(1100, 't'), vr::Record({})));
  std::string version = "what the caller had";
  const SCALETZ418INFO info = Query(version);
  EXPECT_EQ(version, "what the caller had");
  const SCALETZ418INFO zero{};
  // Comparing the raw memory covers every byte, so a single 0xEE left over from Query would fail.
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
}

TEST_F(DCUSocketTest, NoReplyLeavesAnEmptyVersionAndNetworkOrder)
{
  scale.InjectBlockFault(BlockFault::Silent);
  socket.SetVersionQueryTimeout(kShortQueryTime);
  std::string version = "old";
  const SCALETZ418INFO info = Query(version);
  // Unlike an overlong reply, silence overwrites the caller's "old" with an empty text.
  EXPECT_EQ(version, "");
  EXPECT_EQ(info.cEndian, 'N');
  EXPECT_EQ(info.dwSize, 0u);
  EXPECT_EQ(ScaleInfoText(info.szVersion), "");
  EXPECT_EQ(socket.GetTargetEndian(), 'N');
}

TEST_F(DCUSocketTest, PartOfARecordIsCopiedAndTheRestZeroed)
{
  const QByteArray record = vr::Record({});
  // The cut falls three characters into the version field: the software version before it arrives
  // whole, "v3." is what is left of "v3.50", and the fields after it must read as zero. dwSize
  // still reports the full 185.
  scale.SetVersionReply(vr::Reply(vr::kDefaultText, record.left(124)));
  socket.SetVersionQueryTimeout(kShortQueryTime);
  std::string version;
  const SCALETZ418INFO info = Query(version);
  EXPECT_EQ(info.dwSize, 185u);
  EXPECT_EQ(ScaleInfoText(info.szSoftwareVersion), "3.50.07");
  EXPECT_EQ(ScaleInfoText(info.szVersion), "v3."); // what of it arrived
  EXPECT_EQ(ScaleInfoText(info.szProtocol), "");
  EXPECT_EQ(ScaleInfoText(info.szProductName), "");
  EXPECT_EQ(info.byProtocolPresent, 0);
  EXPECT_EQ(info.cEndian, 'N');
}

TEST_F(DCUSocketTest, TextsThatFillTheirFieldsAreReadWithinThem)
{
  // Each text takes up its whole field, so no NUL ends it and a plain C string read would run on
  // into the next field.
  vr::ScaleInfo full;
  full.softwareVersion = QByteArray(20, 's');
  full.cpuType = QByteArray(9, 'c');
  full.productName = QByteArray(21, 'p');
  full.version = QByteArray(16, 'v');
  // Without a protocol the lookup has to use the version text, and sixteen 'v' characters match no
  // known version, so the index below is negative.
  full.protocolPresent = 0;
  scale.SetVersionReply(vr::Reply(QByteArray(300, 't'), vr::Record(full)));
  std::string version;
  const SCALETZ418INFO info = Query(version);
  EXPECT_EQ(ScaleInfoText(info.szSoftwareVersion), std::string(20, 's'));
  EXPECT_EQ(ScaleInfoText(info.szProductName), std::string(21, 'p'));
  EXPECT_EQ(socket.GetCPUType(), std::string(9, 'c'));
  int productCode = 0;
  std::string software;
  scale.ClearBlockLog();
  EXPECT_LT(socket.GetProtocolVersionIndex(productCode, software), 0);
  EXPECT_LT(productCode, 0);
  EXPECT_EQ(software, std::string(20, 's'));
}

TEST_F(DCUSocketTest, ReplyInPiecesIsCollected)
{
  scale.InjectBlockFault(BlockFault::SplitReply);
  std::string version;
  const SCALETZ418INFO info = Query(version);
  EXPECT_EQ(version, "v3.50");
  // The number and the product name come from the record behind the version text, so they are
  // right only if the pieces were joined in order.
  EXPECT_EQ(info.dwValue3, 0x10203040u);
  EXPECT_EQ(ScaleInfoText(info.szProductName), "Veldra Q");
}

// A protocol text decides the index when the record has one, otherwise the version text does:
// P0350 gives 13, while a bare "v3.20" gives 10. The product code needs a record, so the text-only
// row expects a negative one, whereas v9.99 fails on the index alone and still gives product 0.
TEST_F(DCUSocketTest, ProtocolVersionIndexFromProtocolOrVersionText)
{
  struct Case {
    const char* name;
    QByteArray reply;
    int index;
    int productCode;
  };
  vr::ScaleInfo lk;
  lk.productName = "Veldra LK";
  lk.protocol = "P7650";
  vr::ScaleInfo unknownVersion;
  unknownVersion.protocolPresent = 0;
  unknownVersion.version = "v9.99";
  const Case cases[] = {
    {"protocol text", vr::Reply(vr::kDefaultText, vr::Record({})), 13, 0},
    {"nearest protocol", vr::Reply("Veldra LK v76.50", vr::Record(lk)), 31, 2},
    {"version text", vr::Reply("Veldra Q v3.20"), 10, -1},
    {"unknown version", vr::Reply("Veldra Q v9.99", vr::Record(unknownVersion)), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scale.SetVersionReply(c.reply);
    // 99 is no expected result, so a call that leaves the product code alone fails the check.
    int productCode = 99;
    const int index = socket.GetProtocolVersionIndex(&productCode);
    // For failures only the sign counts, not which negative number comes back.
    if (c.index < 0)
      EXPECT_LT(index, 0);
    else
      EXPECT_EQ(index, c.index);
    if (c.productCode < 0)
      EXPECT_LT(productCode, 0);
    else
      EXPECT_EQ(productCode, c.productCode);
  }
}

// The outputs are filled even when the answer is false. An older record gives its version text
// with nNProtocolPresent at 0, and an unknown product still hands over P0350; only the scale type
// turns to -1.
TEST_F(DCUSocketTest, VerifyScaleInfoWantsAFullRecordOfAKnownScale)
{
  struct Case {
    const char* name;
    QByteArray reply;
    bool valid;
    int scaleType;
    const char* text;
    int present;
    int endian;
  };
  vr::ScaleInfo unknown;
  unknown.productName = "Acme Scale";
  const Case cases[] = {
    {"full", vr::Reply(vr::kDefaultText, vr::Record({})), true, 0, "P0350", 1, 'N'},
    {"simulator", vr::Reply(vr::kDefaultText, vr::Record(vr::Simulator())), true, 0, "P0350", 1, 'H'},
    {"older", vr::Reply(vr::kDefaultText, vr::Record(Older({}))), false, -1, "v3.50", 0, 'N'},
    {"unknown product", vr::Reply(vr::kDefaultText, vr::Record(unknown)), false, -1, "P0350", 1, 'N'},
    {"text only", vr::Reply(vr::kDefaultText), false, -1, "v3.50", 0, 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scale.SetVersionReply(c.reply);
    SCALEVERSION sv;
    int scaleType = 99;
    EXPECT_EQ(socket.VerifyScaleInfo(sv, scaleType), c.valid);
    EXPECT_EQ(scaleType, c.scaleType);
    EXPECT_EQ(sv.strProtocol, c.text);
    EXPECT_EQ(sv.nProtocolPresent, c.present);
    EXPECT_EQ(sv.nEndian, c.endian);
  }
}

TEST(DCUSocketConnect, AddressAndLog)
{
  QTemporaryDir dir;
  CAppCore app;
  const QString logPath = dir.filePath(QStringLiteral("tz.log"));
  // The log must be in place before the first Connect, since both the failed and the successful
  // attempt are looked up in it.
  app.SetLog(std::make_unique<CLog>(logPath.toStdString(), 0, 0));

  // A port that nobody listens on: take one and close it.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 closedPort = probe.serverPort();
  probe.close();

  fakescale::FakeScale scale;
  ASSERT_TRUE(scale.StartBlockLink());
  CDCUSocket socket;
  EXPECT_EQ(socket.GetAddress(), "0.0.0.0");
  EXPECT_EQ(socket.Connect("127.0.0.1", closedPort), 0);
  // A failed attempt must not leave the address it tried behind.
  EXPECT_EQ(socket.GetAddress(), "0.0.0.0");
  EXPECT_NE(socket.Connect("127.0.0.1", scale.BlockLinkPort()), 0);
  EXPECT_EQ(socket.GetAddress(), "127.0.0.1");
  app.SetLog(nullptr);

  QFile log(logPath);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  const QByteArray failed = "Could not connect to 127.0.0.1 on Port " + QByteArray::number(closedPort);
  // The measured time stands before this text and differs from run to run, so the match starts
  // after the number.
  const QByteArray connected = " mS to connect to 127.0.0.1 on Port " + QByteArray::number(scale.BlockLinkPort());
  EXPECT_TRUE(text.contains(failed));
  EXPECT_TRUE(text.contains(connected));
}

// ---------------------------------------------------------------- routing

class RecordingReader : public IDCUSocketReader {
public:
  void ProcessPendingRead(const BYTE* data, UINT count, std::string& peer, UINT& port) override
  {
    // Appends by count because replies contain NULs. Chunks are joined, so tests compare the whole
    // stream and do not depend on how it was split.
    received.append(reinterpret_cast<const char*>(data), qsizetype(count));
    lastPeer = peer;
    lastPort = port;
    ++chunks;
  }
  void ConnectionEnded(std::string& peer, UINT& port) override
  {
    lastPeer = peer;
    lastPort = port;
    ++ends;
  }
  QByteArray received;
  std::string lastPeer;
  UINT lastPort = 0;
  int chunks = 0;
  int ends = 0;
};

class SocketDataWindow : public QObject {
public:
  // For WM_SOCKET_DATA the first parameter carries the pointer and the second the byte count. The
  // bytes are copied during the event, and a count of 0 is kept as well because it marks the end
  // of the connection.
  bool event(QEvent* event) override
  {
    if (CAppMessageEvent* message = AsAppMessage(event); message && message->Message() == WM_SOCKET_DATA) {
      received.append(reinterpret_cast<const char*>(message->WParam()), qsizetype(message->LParam()));
      counts.push_back(int(message->LParam()));
      return true;
    }
    return QObject::event(event);
  }
  QByteArray received;
  std::vector<int> counts;
};

TEST_F(DCUSocketTest, ChunksGoToTheWorkerThreadWithThePeer)
{
  RecordingReader reader;
  CDCUSocket owned(&reader);
  Connect(owned);
  ASSERT_TRUE(owned.SendMsg(std::string(":WHICHVERSION:")));
  const QByteArray expected = vr::DefaultReply();
  // Waiting for at least the expected size, not exactly that size, lets surplus bytes reach the
  // comparison below and fail it.
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return reader.received.size() >= expected.size(); }));
  EXPECT_EQ(reader.received, expected);
  EXPECT_EQ(reader.lastPeer, "127.0.0.1");
  EXPECT_EQ(reader.lastPort, scale.BlockLinkPort());
  scale.DropBlockConnections();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return reader.ends > 0; }));
  EXPECT_EQ(reader.ends, 1);
}

TEST_F(DCUSocketTest, AnAttachedLinkTakesChunksBeforeTheWorker)
{
  RecordingReader worker;
  RecordingReader link;
  CDCUSocket owned(&worker);
  Connect(owned);
  // The link is attached before the command goes out, so no part of the reply can reach the worker
  // first.
  owned.HandleReceiveFromHere(&link);
  ASSERT_TRUE(owned.SendMsg(std::string(":WHICHVERSION:")));
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return link.received.size() >= vr::DefaultReply().size(); }));
  EXPECT_EQ(worker.chunks, 0);
  owned.HandleReceiveFromHere(nullptr);
  EXPECT_EQ(owned.GetLink(), nullptr);
}

TEST_F(DCUSocketTest, ChunksFromOtherPortsAreLeftUnread)
{
  RecordingReader reader;
  CDCUSocket owned(&reader); // the scale's own ports, not the test's
  ASSERT_TRUE(owned.Connect("127.0.0.1", scale.BlockLinkPort()));
  ASSERT_TRUE(owned.SendMsg(std::string(":WHICHVERSION:")));
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return scale.BlockCommands().size() == 1; }));
  // The reply arrives and is not taken.
  CDCUSocket other;
  Connect(other);
  std::string version;
  ASSERT_TRUE(other.GetDCUVersion(version, nullptr)); // the scale has answered both by now
  // The condition is never true, so this runs the event loop for the whole limit and gives a
  // wrongly delivered chunk time to show up.
  tztest::ProcessEventsUntil([] { return false; }, 100);
  EXPECT_EQ(reader.chunks, 0);
  EXPECT_EQ(reader.ends, 0);
}

TEST_F(DCUSocketTest, OwnerWindowGetsTheDataAndTheEnd)
{
  SocketDataWindow window;
  CDCUSocket owned(&window);
  ASSERT_TRUE(owned.Connect("127.0.0.1", scale.BlockLinkPort())); // no port filter for a window
  ASSERT_TRUE(owned.SendMsg(std::string(":WHICHVERSION:")));
  const QByteArray expected = vr::DefaultReply();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return window.received.size() >= expected.size(); }));
  EXPECT_EQ(window.received, expected);
  scale.DropBlockConnections();
  ASSERT_TRUE(tztest::ProcessEventsUntil([&] { return !window.counts.empty() && window.counts.back() == 0; }));
  // The end must be reported exactly once, so zero counts are counted over the whole list and not
  // only looked for at its end.
  EXPECT_EQ(std::count(window.counts.begin(), window.counts.end(), 0), 1);
}

TEST_F(DCUSocketTest, ArmedWaiterReleasesTheCallerWhoReads)
{
  CDCUSocket waiting(true);
  Connect(waiting);
  ASSERT_TRUE(waiting.SendMsg(std::string(":WHICHVERSION:")));
  waiting.SetWaitTimeout(10000);
  EXPECT_GT(waiting.WaitForEvent(), 0);
  // The buffer is read as a C string, which stops at the first NUL, so only the version text is
  // compared and not the record behind it.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(waiting.GetReceiveBuffer())), vr::kDefaultText);
}

// ---------------------------------------------------------------- text commands

// A literal's bytes, NULs and all, without the NUL that ends the literal.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
  // The array size includes the closing NUL, hence N - 1. Building a QByteArray from the bare
  // pointer would stop at the first NUL inside the literal.
  return QByteArray(literal, qsizetype(N - 1));
}

// A missing argument still takes its place as an empty string: ":CONNECT:" is followed by its own
// NUL and one more for each of the two empty strings.
TEST(ScaleCommands, FramesAreThreeNulTerminatedStrings)
{
  struct Case {
    std::string frame;
    QByteArray expected;
  };
  const Case cases[] = {
    {scalecmd::MakeCommandFrame(scalecmd::kConnect), Bytes(":CONNECT:\0\0\0")},
    {scalecmd::MakeCommandFrame(scalecmd::kFileName, scalecmd::kPutApp, "app.bin"),
     Bytes(":FILENAME:\0:PUTAPP:\0app.bin\0")},
    {scalecmd::MakeCommandFrame(scalecmd::kFileName, scalecmd::kGet), Bytes(":FILENAME:\0:GET:\0\0")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QByteArray(c.frame.data(), qsizetype(c.frame.size())), c.expected);
}

TEST(ScaleCommands, ReplyWordsAreFoundAnywhereInTheChunk)
{
  const QByteArray chunk = Bytes("\0junk\0:TFTP_STATUS_OK:\0tail");
  const auto* bytes = reinterpret_cast<const BYTE*>(chunk.constData());
  EXPECT_TRUE(scalecmd::ReplyContains(bytes, int(chunk.size()), scalecmd::kTftpStatusOk));
  EXPECT_FALSE(scalecmd::ReplyContains(bytes, int(chunk.size()), scalecmd::kTftpStatusError));
  // The first six bytes are a NUL, "junk" and another NUL, so ten bytes reach only as far as
  // ":TFT" and the word is incomplete.
  EXPECT_FALSE(scalecmd::ReplyContains(bytes, 10, scalecmd::kTftpStatusOk)); // only the bytes received count
  EXPECT_FALSE(scalecmd::ReplyContains(nullptr, 0, scalecmd::kTftpStatusOk));
}

TEST(ScaleCommands, TextCommandsReachTheScalesCommandPort)
{
  fakescale::FakeScale scale;
  ASSERT_TRUE(scale.StartTextCommands());
  CDCUSocket socket(true);
  socket.SetScalePorts(scale.TextCommandPort(), CDCUSocket::kVersionPort);
  socket.SetWaitTimeout(10000);
  ASSERT_TRUE(socket.Connect("127.0.0.1", scale.TextCommandPort()));

  struct Case {
    const char* word;
    const char* reply;
  };
  for (const Case& c : {Case{scalecmd::kConnect, scalecmd::kConnectedOk}, Case{scalecmd::kWhichExe, scalecmd::kWideExe}}) {
    SCOPED_TRACE(c.word);
    // Armed anew for each command and before sending, so the reply finds the waiter ready however
    // fast it comes.
    socket.ArmWaiter();
    ASSERT_EQ(socket.SendCommand(c.word), 1);
    const int count = socket.WaitForEvent();
    ASSERT_GT(count, 0);
    EXPECT_TRUE(scalecmd::ReplyContains(socket.GetReceiveBuffer(), count, c.reply));
  }
  ASSERT_EQ(socket.SendCommand(scalecmd::kFileName, scalecmd::kPutBoot, "boot.bin"), 1);
  const QByteArray frame = Bytes(":FILENAME:\0:PUTBOOT:\0boot.bin\0");
  // This command's reply is not waited for; the test polls what the scale received until the whole
  // frame is there.
  EXPECT_TRUE(tztest::ProcessEventsUntil([&] { return scale.ReceivedCommands().contains(frame); }));
}

// ---------------------------------------------------------------- addresses

DWORD Address(BYTE a, BYTE b, BYTE c, BYTE d)
{
  // Copying the octets in memory order gives an address in network byte order, whatever the byte
  // order of the host.
  const BYTE octets[4] = {a, b, c, d};
  DWORD address;
  std::memcpy(&address, octets, sizeof address);
  return address;
}

TEST(DCUSocketAddress, PlausibleAddresses)
{
  struct Case {
    const char* text;
    DWORD address;
    int valid;
    BYTE reason;
  };
  const Case cases[] = {
    {"10.0.0.0", Address(10, 0, 0, 0), 0, 4},
    {"127.0.0.1", Address(127, 0, 0, 1), 0, 1},
    {"192.168.1.0", Address(192, 168, 1, 0), 0, 4},
    {"192.168.1.255", Address(192, 168, 1, 255), 1, 0},
    {"0.1.2.3", Address(0, 1, 2, 3), 0, 1},
    {"0.0.0.0", Address(0, 0, 0, 0), 0, 4},
    {"10.1.0.0", Address(10, 1, 0, 0), 1, 0},
    {"172.16.0.0", Address(172, 16, 0, 0), 0, 4},
    {"172.16.1.0", Address(172, 16, 1, 0), 1, 0},
    {"224.0.0.1", Address(224, 0, 0, 1), 0, 1},
    {"239.255.255.250", Address(239, 255, 255, 250), 0, 1},
    {"223.1.2.3", Address(223, 1, 2, 3), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at a value no row expects, so a valid address must actively set the reason to 0.
    BYTE reason = 99;
    EXPECT_EQ(CDCUSocket::IsValidIP(c.address, &reason), c.valid);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(CDCUSocket::IsValidIP(c.address, nullptr), c.valid);
    EXPECT_EQ(CDCUSocket::IsValidIP(std::string(c.text)), c.valid);
  }
  // Texts that are no dotted address, with too many parts or an octet over 255, must give 0 as
  // well.
  for (const char* text : {"255.255.255.255", "", "scale", "1.2.3.4.5", "300.1.1.1"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CDCUSocket::IsValidIP(std::string(text)), 0);
  }
}

} // namespace
