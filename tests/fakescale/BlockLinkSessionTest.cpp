// The scale's side of the block link, fed bytes directly: what it answers to
// the version query and to remote messages, the transfers it runs, and the
// misbehaviours it can be told to show.
#include "tests/fakescale/BlockFile.h"
#include "tests/fakescale/BlockLinkSession.h"
#include "tests/fakescale/VersionReply.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fakescale::test
