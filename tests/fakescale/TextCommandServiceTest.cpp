// The scale's answers to the service commands, and the ways a test makes it
// send on its own: pieces, floods and a reset connection.
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"
#include "tests/fakescale/TextCommandService.h"

#include <gtest/gtest.h>

namespace fakescale::test {
namespace {

// Closes the verb and each argument with a NUL, so a verb alone is still a complete command.
QByteArray ServiceFrame(const QByteArray& verb, const QList<QByteArray>& arguments = {})
{
  QByteArray frame = verb + '\0';
  for (const QByteArray& argument : arguments)
    frame += argument + '\0';
  return frame;
}

// Starts a fresh scale with one connected PC for each test, so replies, configuration and memory
// changed in one test do not reach the next.
class ServiceCommands : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartTextCommands());
    ASSERT_TRUE(client.Connect(scale.Address(), scale.TextCommandPort()));
  }

  // Sends a command and reads its whole answer (it ends when the line is quiet).
  QByteArray Ask(const QByteArray& frame)
  {
    client.Send(frame);
    // This first read waits for the answer to begin; a quiet check made straight after sending
    // could pass before the scale had replied.
    QByteArray answer = client.Read(1);
    while (!client.Quiet(100))
      answer += client.Read(1);
    return answer;
  }

  FakeScale scale;
  RawHostClient client;
};

TEST_F(ServiceCommands, EachServiceCommandHasAnAnswerATestMayReplace)
{
  const struct {
    const char* verb;
    const char* holds;
  } cases[] = {
      {":SYSTEMLOG:", "SYSTEM LOG\r\n"}, {":KEYLOG:", "KEY LOG\r\n"},     {":COMMSLOG:", "COMMS LOG\r\n"},
      {":HISTORY:", "FLASH HISTORY"},    {":ENQBOOT:", "Firmware Number"}, {":MEMTEST:", "passed\r\n"},
      {":PLUTEST:", "passed\r\n"},       {":LIVETEST:", "passed\r\n"},     {":AUDITTEST:", "passed\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    EXPECT_TRUE(Ask(ServiceFrame(c.verb)).contains(c.holds));
  }
  // The three logs are fixed texts, so the order in which the right-hand side asks for them does
  // not matter.
  EXPECT_EQ(Ask(ServiceFrame(":ALLLOGS:")),
            Ask(ServiceFrame(":SYSTEMLOG:")) + Ask(ServiceFrame(":KEYLOG:")) + Ask(ServiceFrame(":COMMSLOG:")));
  EXPECT_EQ(Ask(ServiceFrame(":DATETIME:", {"05.03.2024 14:07:09"})), "Date and time set to 05.03.2024 14:07:09\r\n");

  // One verb has a fixed answer and the other a built one; a reply set by the test must win over
  // both.
  scale.SetTextReply(":KEYLOG:", "Key log empty\r\n");
  scale.SetTextReply(":DATETIME:", "Clock error\r\n");
  EXPECT_EQ(Ask(ServiceFrame(":KEYLOG:")), "Key log empty\r\n");
  EXPECT_EQ(Ask(ServiceFrame(":DATETIME:", {"05.03.2024 14:07:09"})), "Clock error\r\n");
  // Clearing puts the default text back, so the verb does not go unanswered.
  scale.ClearTextReply(":KEYLOG:");
  EXPECT_TRUE(Ask(ServiceFrame(":KEYLOG:")).startsWith("KEY LOG"));
  EXPECT_EQ(scale.ReceivedCommands().last(), ServiceFrame(":KEYLOG:"));
}

TEST_F(ServiceCommands, TheConfigurationIsKeptBetweenSetAndGet)
{
  const QByteArray initial = serviceanswer::kDefaultConfig;
  ASSERT_EQ(initial.size(), serviceanswer::kConfigSize);
  const QByteArray got = Ask(ServiceFrame(":VLDCONFIGGET:"));
  EXPECT_EQ(got, ":VLD_CONFIG:" + initial.mid(1));
  // The stored 74 characters lose their leading colon and gain the 12-character verb.
  EXPECT_EQ(got.size(), 85);

  const QByteArray sent = ":0002:1234567890123456:0000000000000000:0000000000000000:00A0000000000000:";
  client.Send(ServiceFrame(":VLDSETCONFIG:", {sent}));
  // Setting the configuration has no answer, so silence is expected and the result is checked
  // through Config and a later get.
  EXPECT_TRUE(client.Quiet());
  EXPECT_EQ(scale.Config(), sent);
  EXPECT_EQ(Ask(ServiceFrame(":VLDCONFIGGET:")), ":VLD_CONFIG:" + sent.mid(1));

  // A test's own reply goes first; the kept string is still there after it.
  scale.SetTextReply(":VLDCONFIGGET:", ":VLD_CONFIG:short");
  EXPECT_EQ(Ask(ServiceFrame(":VLDCONFIGGET:")), ":VLD_CONFIG:short");
  scale.ClearTextReply(":VLDCONFIGGET:");
  scale.SetConfig(initial);
  EXPECT_EQ(Ask(ServiceFrame(":VLDCONFIGGET:")), ":VLD_CONFIG:" + initial.mid(1));
}

TEST_F(ServiceCommands, MemoryDumpRowsAndBadArguments)
{
  // The length is given because the first byte is NUL; without it the constructor would stop there
  // and make an empty image. The image covers addresses 1000 to 100F.
  scale.SetMemoryImage(0x1000, QByteArray("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16));
  // The cases cover a short last row, the full image and its last byte, then ranges that start one
  // byte too low, end one byte too high or pass the 32-bit limit. The rest break the argument
  // rules: not a number, zero, one above each maximum, a negative count and empty fields.
  const struct {
    QList<QByteArray> arguments;
    QByteArray answer;
  } cases[] = {
      {{"00001004", "5", "2"}, "00001004: 44 55\r\n00001006: 66 77\r\n00001008: 88\r\n"},
      {{"1000", "16", "16"}, "00001000: 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\r\n"},
      {{"0000100f", "1", "4"}, "0000100F: FF\r\n"},
      {{"00000FFF", "2", "16"}, serviceanswer::kDumpRangeError},
      {{"0000100F", "2", "16"}, serviceanswer::kDumpRangeError},
      {{"FFFFFFFF", "2", "16"}, serviceanswer::kDumpRangeError},
      {{"xyz", "4", "16"}, serviceanswer::kDumpArgumentError},
      {{"00001000", "0", "16"}, serviceanswer::kDumpArgumentError},
      {{"00001000", "65537", "16"}, serviceanswer::kDumpArgumentError},
      {{"00001000", "4", "0"}, serviceanswer::kDumpArgumentError},
      {{"00001000", "4", "65"}, serviceanswer::kDumpArgumentError},
      {{"00001000", "-4", "16"}, serviceanswer::kDumpArgumentError},
      {{"", "", ""}, serviceanswer::kDumpArgumentError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    EXPECT_EQ(Ask(ServiceFrame(":MEMDUMP:", c.arguments)), c.answer);
  }
  EXPECT_EQ(scale.ReceivedCommands().first(), ServiceFrame(":MEMDUMP:", {"00001004", "5", "2"}));
}

TEST_F(ServiceCommands, PiecesFloodsAndAResetConnection)
{
  // The pieces are sent with pauses between them, and the PC must still read them as one unbroken
  // stream of 13 bytes.
  scale.SendTextPieces({"one ", "two ", "three"}, 20);
  EXPECT_EQ(client.Read(13), "one two three");

  scale.SendTextFlood("Line of text\r\n", 20000);
  // Each line is 14 bytes with its CR LF, so 280000 bytes are expected. Counting whole lines as
  // well as bytes shows that none was broken or mixed up.
  const QByteArray flood = client.Read(20000 * 14, 20000);
  EXPECT_EQ(flood.size(), 20000 * 14);
  EXPECT_EQ(flood.count("Line of text\r\n"), 20000);

  // Two MiB in a single send checks that a large block arrives complete and in order.
  const QByteArray large(2 * 1024 * 1024, 'x');
  scale.SendText(large);
  EXPECT_EQ(client.Read(int(large.size()), 20000), large);

  // Bytes written before the reset still reach the PC; then the line is gone.
  scale.ResetTextConnections("last words");
  EXPECT_EQ(client.Read(10), "last words");
  EXPECT_TRUE(client.WaitClosed());
  // A socket reports UnknownSocketError until an error has been recorded, so another value shows
  // that the end of the line was noted as one.
  EXPECT_NE(client.Socket().error(), QAbstractSocket::UnknownSocketError);
}

}  // namespace
}  // namespace fakescale::test
