// The scale's side of the block link, fed bytes directly: what it answers to
// the version query and to remote messages, the transfers it runs, and the
// misbehaviours it can be told to show.
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/BlockLinkSession.h"
#include "tests/fakescale/VersionReply.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace fakescale::test {
namespace {

using namespace blocklink;

QByteArray Remote(const char* digits, bool withNul = true)
{
  QByteArray message = QByteArray(1, DEL) + STX + digits + ETX;
  if (withNul)
    message.append('\0');
  return message;
}

class BlockLinkSessionTest : public ::testing::Test {
protected:
  BlockLinkSessionTest()
      : session(state, [this](const QByteArray& bytes) { written += bytes; }, [this] { closed = true; })
  {
  }

  BlockLinkState state;
  QByteArray written;
  bool closed = false;
  BlockLinkSession session;
};

TEST_F(BlockLinkSessionTest, AnswersTheVersionQueryAndTakesOtherCommandsSilently)
{
  session.Feed(QByteArray(":WHICHVERSION:\0:WIZARDMODE:\0", 28));
  EXPECT_EQ(written, versionreply::DefaultReply());
  ASSERT_EQ(state.Commands().size(), 2);
  EXPECT_EQ(state.Commands()[1], QByteArray(":WIZARDMODE:\0", 13));
}

TEST_F(BlockLinkSessionTest, SendsItsFileWhenAskedAndCountsTheAck)
{
  const QByteArray file = MakeBlockFile("HEADER", {"one", "two"});
  state.SetFileToSend(file);
  session.Feed(Remote("0001"));
  EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + file + DC4);
  ASSERT_EQ(state.RemoteMessages().size(), 1);
  EXPECT_EQ(state.RemoteMessages()[0], Remote("0001"));
  session.Feed(QByteArray(1, ACK));
  EXPECT_EQ(state.Acks(), 1);
}

TEST_F(BlockLinkSessionTest, OnlyAnAckThatComesNextAnswersTheDC4)
{
  // The scale takes the byte after its DC4 as the answer: a PC that speaks
  // first (its next remote message, a stray byte) has left the file
  // unanswered, and an ACK after that counts for nothing.
  state.SetFileToSend(MakeBlockFile("HEADER", {"one"}));
  session.Feed(Remote("0001"));
  session.Feed(Remote("0099") + ACK); // a message that starts no transfer
  EXPECT_EQ(state.RemoteMessages().size(), 2); // the message itself is still taken
  session.Feed(Remote("0001"));
  session.Feed(QByteArray("?") + ACK);
  EXPECT_EQ(state.Acks(), 0);
  session.Feed(Remote("0005"));
  session.Feed(QByteArray(1, ACK));
  EXPECT_EQ(state.Acks(), 1);
}

TEST_F(BlockLinkSessionTest, TakesAFileWhenAskedAndJudgesItsCheckBytes)
{
  const QByteArray file = MakeBlockFile("HEADER", {"one", "two"});
  QByteArray damaged = file;
  damaged[damaged.size() - 1] = char(damaged.back() ^ 1);
  struct Case {
    const char* name;
    QByteArray sent;
    char answer;
  };
  for (const Case& c : {Case{"good", file, DC3}, Case{"damaged", damaged, NAK}}) {
    SCOPED_TRACE(c.name);
    written.clear();
    state.ClearLogs();
    session.Feed(Remote("0002"));
    EXPECT_EQ(written, QByteArray(2, ESC) + DC1);
    session.Feed(c.sent);
    EXPECT_EQ(written, QByteArray(2, ESC) + DC1 + c.answer);
    ASSERT_EQ(state.ReceivedFiles().size(), 1);
    EXPECT_EQ(state.ReceivedFiles()[0], c.sent);
  }
}

TEST_F(BlockLinkSessionTest, RemoteMessageWithoutItsNulIsSevenBytes)
{
  session.Feed(Remote("0015", false));
  EXPECT_EQ(written, QByteArray(1, ACK));
  EXPECT_EQ(state.RemoteMessages(), QList<QByteArray>{Remote("0015", false)});
}

TEST_F(BlockLinkSessionTest, MisbehavesWhenTold)
{
  const QByteArray file = MakeBlockFile("HEADER", {"one"});
  state.SetFileToSend(file);
  struct Case {
    const char* name;
    BlockFault fault;
    const char* code;
    QByteArray reply; // to the PC's good file for codes that take one
    QByteArray written;
  };
  QByteArray badCheck = file;
  badCheck[file.size() - 1] = char(badCheck.back() ^ 0x5A);
  const Case cases[] = {
    {"six ESC", BlockFault::SixEsc, "0001", {}, QByteArray(6, ESC) + DC2 + file + DC4},
    {"one ESC", BlockFault::OneEsc, "0001", {}, QByteArray(1, ESC) + DC2 + file + DC4},
    {"wrong end", BlockFault::WrongEndByte, "0001", {}, QByteArray(2, ESC) + DC2 + file + '?'},
    {"bad check", BlockFault::BadCheckByte, "0001", {}, QByteArray(2, ESC) + DC2 + badCheck + DC4},
    {"stall", BlockFault::StallMidFile, "0001", {}, QByteArray(2, ESC) + DC2 + file.left(file.size() / 2)},
    {"silent", BlockFault::Silent, "0001", {}, {}},
    {"NAK", BlockFault::NakAfterFile, "0002", file, QByteArray(2, ESC) + DC1 + NAK},
    {"stray", BlockFault::StrayAfterFile, "0002", file, QByteArray(2, ESC) + DC1 + '?'},
    {"no answer", BlockFault::NoAnswer, "0002", file, QByteArray(2, ESC) + DC1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockLinkState fresh;
    fresh.SetFileToSend(file);
    fresh.faults.Add(c.fault, 1);
    QByteArray out;
    BlockLinkSession scale(fresh, [&](const QByteArray& bytes) { out += bytes; }, [] {});
    scale.Feed(Remote(c.code));
    scale.Feed(c.reply);
    EXPECT_EQ(out, c.written);
  }
}

TEST_F(BlockLinkSessionTest, DropsTheLineWhenTold)
{
  state.faults.Add(BlockFault::DropWhileReceiving, 1);
  session.Feed(Remote("0004"));
  EXPECT_FALSE(closed);
  session.Feed(QByteArray(1, SOH));
  EXPECT_TRUE(closed);
}

TEST_F(BlockLinkSessionTest, AnswersEveryVersionQueryOfTheConversation)
{
  // The PC asks once as a framed command, then again bare, runs a transfer
  // and asks once more: every query gets the whole reply.
  const QByteArray file = MakeBlockFile("HEADER", {"one"});
  state.SetFileToSend(file);
  const QByteArray reply = versionreply::DefaultReply();
  session.Feed(QByteArray(":WHICHVERSION:\0\0\0", 17));
  session.Feed(QByteArray(":WHICHVERSION:\0", 15));
  EXPECT_EQ(written, reply + reply);
  session.Feed(Remote("0005"));
  session.Feed(QByteArray(1, ACK) + QByteArray(":WHICHVERSION:\0", 15));
  EXPECT_EQ(written, reply + reply + QByteArray(2, ESC) + DC2 + file + DC4 + reply);
  EXPECT_EQ(state.Acks(), 1);
  EXPECT_EQ(state.Commands().size(), 3);
}

TEST_F(BlockLinkSessionTest, WizardModeLeavesTheFollowingTransferAlone)
{
  // ":WIZARDMODE:" is logged, not answered, and does not use up a fault meant
  // for the transfer that follows it, even in the same arrival.
  const QByteArray file = MakeBlockFile("HEADER", {"one", "two"});
  struct Case {
    const char* name;
    BlockFault fault;
    char answer;
  };
  for (const Case& c :
       {Case{"plain", BlockFault::None, DC3}, Case{"fault kept", BlockFault::NakAfterFile, NAK}}) {
    SCOPED_TRACE(c.name);
    BlockLinkState fresh;
    fresh.faults.Add(c.fault, 1);
    QByteArray out;
    BlockLinkSession scale(fresh, [&](const QByteArray& bytes) { out += bytes; }, [] {});
    scale.Feed(QByteArray(":WIZARDMODE:\0\0\0", 15) + Remote("0006"));
    EXPECT_EQ(out, QByteArray(2, ESC) + DC1);
    scale.Feed(file);
    EXPECT_EQ(out, QByteArray(2, ESC) + DC1 + c.answer);
    EXPECT_EQ(fresh.Commands(), QList<QByteArray>{QByteArray(":WIZARDMODE:\0", 13)});
    EXPECT_EQ(fresh.ReceivedFilesByCode(), (QList<ReceivedBlockFile>{{remotecode::kTakeMachineData, file}}));
  }
}

TEST_F(BlockLinkSessionTest, SendsTheFileOfTheCodeThatAsks)
{
  const QByteArray common = MakeBlockFile("COMMON", {"any"});
  const QByteArray machine = MakeBlockFile("MACHINE", {"mac"});
  const QByteArray system = MakeBlockFile("SYSTEM", {"sis", "more"});
  state.SetFileToSend(common);
  state.SetFileToSend(remotecode::kSendMachineData, machine);
  state.SetFileToSend(remotecode::kSendSystemData, system);
  struct Case {
    const char* digits;
    QByteArray file;
  };
  // A backup's three requests; wizard data has no file of its own here.
  for (const Case& c :
       {Case{"0005", machine}, Case{"0003", system}, Case{"0012", common}, Case{"0001", common}}) {
    SCOPED_TRACE(c.digits);
    written.clear();
    session.Feed(Remote(c.digits));
    session.Feed(QByteArray(1, ACK));
    EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + c.file + DC4);
  }
  EXPECT_EQ(state.Acks(), 4);

  written.clear();
  session.StartSending();
  EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + common + DC4);

  // An empty file gives the code back to the common one.
  state.SetFileToSend(remotecode::kSendMachineData, {});
  EXPECT_EQ(state.FileToSend(remotecode::kSendMachineData), common);
  EXPECT_EQ(state.FileToSend(remotecode::kSendSystemData), system);
}

TEST_F(BlockLinkSessionTest, KeepsEachReceivedFileWithItsCode)
{
  // A restore's three files, then one the scale asked for itself.
  const QByteArray machine = MakeBlockFile("MACHINE", {"mac"});
  const QByteArray system = MakeBlockFile("SYSTEM", {"sis", "more"});
  const QByteArray wizard = MakeBlockFile("WIZARD", {"aod"});
  const QByteArray own = MakeBlockFile("OWN", {"plu"});
  session.Feed(Remote("0006") + machine);
  session.Feed(Remote("0004") + system);
  session.Feed(Remote("0013") + wizard);
  session.StartReceiving();
  session.Feed(own);
  EXPECT_EQ(written, QByteArray(QByteArray(2, ESC) + DC1 + DC3).repeated(4));
  const QList<ReceivedBlockFile> expected{{remotecode::kTakeMachineData, machine},
                                          {remotecode::kTakeSystemData, system},
                                          {remotecode::kTakeWizardData, wizard},
                                          {0, own}};
  EXPECT_EQ(state.ReceivedFilesByCode(), expected);
  EXPECT_EQ(state.ReceivedFiles(), (QList<QByteArray>{machine, system, wizard, own}));
  state.ClearLogs();
  EXPECT_TRUE(state.ReceivedFilesByCode().isEmpty());
}

TEST_F(BlockLinkSessionTest, KeepsATakenFileToSendBackOnlyWhenToldAndOnlyWhole)
{
  const QByteArray common = MakeBlockFile("COMMON", {"any"});
  const QByteArray plu = MakeBlockFile("PLU", {"0000000042Bread"});
  // The last check byte wrong.
  QByteArray damaged = plu;
  damaged[damaged.size() - 1] = char(damaged.back() ^ 1);
  struct Case {
    const char* what;
    bool keep;
    QByteArray taken;
    QByteArray sentBack;
  };
  const Case cases[] = {
    {"not told", false, plu, common},
    {"told", true, plu, plu},
    {"told, the file damaged", true, damaged, common},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state.SetFileToSend(common);
    state.SetFileToSend(remotecode::kSendPLUs, {});
    state.keepTakenFiles = c.keep;
    session.Feed(Remote("0002") + c.taken);
    written.clear();
    session.Feed(Remote("0001"));
    session.Feed(QByteArray(1, ACK));
    EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + c.sentBack + DC4);
  }
}

// A scale holds the data it is sent, not the PC's instruction to update or
// overwrite: what it sends back for the kind, and for all its data, carries
// the product name's padding where the mode letter came.
TEST_F(BlockLinkSessionTest, AKeptFileIsHeldWithoutTheModeLetterAndAnswersForAllData)
{
  const QByteArray header = MakeBlockHeader('P', "Veldra Q", "00400 v4.00");
  const QList<QByteArray> blocks = {"0000000042Bread", "0000000043Rolls"};
  const QByteArray held = MakeBlockFile(header, blocks);
  QByteArray patched = header;
  patched[kModeLetterIndex] = 'U';
  const QByteArray sent = MakeBlockFile(patched, blocks);
  ASSERT_NE(sent, held);
  state.keepTakenFiles = true;
  session.Feed(Remote("0002") + sent);
  for (const char* code : {"0001", "0003"}) {
    SCOPED_TRACE(code);
    written.clear();
    session.Feed(Remote(code));
    session.Feed(QByteArray(1, ACK));
    EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + held + DC4);
  }
}

TEST_F(BlockLinkSessionTest, StalledFileGoesOnAfterItsPause)
{
  const QByteArray file = MakeBlockFile("HEADER", {"one", "two", "three"});
  state.SetFileToSend(file);
  state.stallMs = 20;
  state.faults.Add(BlockFault::StallMidFile, 1);
  session.Feed(Remote("0001"));
  // Nothing more goes out until the pause is over.
  EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + file.left(file.size() / 2));
  const QDeadlineTimer deadline(5000);
  while (!written.endsWith(DC4) && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_EQ(written, QByteArray(2, ESC) + DC2 + file + DC4);
}

}  // namespace
}  // namespace fakescale::test
