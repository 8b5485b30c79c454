// The text-command port as a bare client sees it.
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"
#include "tests/fakescale/TextCommandReplies.h"

#include <gtest/gtest.h>

namespace fakescale::test {
namespace {

// The size is passed on because a QByteArray made from the pointer alone would end at the first
// NUL, and these commands carry NULs inside them.
QByteArray Bytes(const char* text, std::size_t size)
{
  return QByteArray(text, qsizetype(size));
}
// The compiler supplies the literal's length without its closing NUL, so ":CONNECT:\0"_b is 10
// bytes: nine characters and the NUL written out.
QByteArray operator""_b(const char* text, std::size_t size)
{
  return Bytes(text, size);
}

// A fatal failure in SetUp keeps the test body from running, so each test may count on a connected
// client.
class TextCommands : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartTextCommands());
    ASSERT_TRUE(client.Connect(scale.Address(), scale.TextCommandPort()));
  }

  FakeScale scale;
  RawHostClient client;
};

TEST_F(TextCommands, CommandsCutAnyhowAreRecordedWholeAndAnswered)
{
  client.Send(":CONNECT:\0:WHI"_b);
  client.Send("CHEXE:\0:NEWIP:\0"_b);
  // The literal is broken after the NUL because "\0105" would be read as the octal escape \010
  // followed by a 5. The key code has no NUL of its own, so the next verb is what ends that
  // command.
  client.Send("10.0.0.9\0:KEYPRESS:\0" "105:CPUTYPE:\0"_b);

  const QByteArray expected = QByteArray(textreply::kConnectedOk) + textreply::kWideExe +
                              textreply::Cpu(8, 3);
  EXPECT_EQ(client.Read(int(expected.size())), expected);
  EXPECT_EQ(scale.ReceivedCommands(),
            (QList<QByteArray>{":CONNECT:\0"_b, ":WHICHEXE:\0"_b, ":NEWIP:\0" "10.0.0.9\0"_b,
                               ":KEYPRESS:\0" "105"_b, ":CPUTYPE:\0"_b}));
}

TEST_F(TextCommands, RepliesAreTheTestsToChoose)
{
  const QByteArray cpu = textreply::CpuWithFirmware(5, 0, "10-0042", "LK-1 series");
  scale.SetTextReply(":CPUTYPE:", cpu);
  // An empty reply means that the verb gets none, so the CPU reply must be the first thing read.
  scale.SetTextReply(":CONNECT:", {});
  client.Send(":CONNECT:\0:CPUTYPE:\0"_b);
  EXPECT_EQ(client.Read(int(cpu.size())), cpu);
  EXPECT_EQ(cpu, ":CPU:05:00\0 :FIRMWARE:10-0042\0 :FIRMWARE2:LK-1 series\0"_b);
  EXPECT_TRUE(client.Quiet());

  scale.SendText(":TFTP_STATUS_OK:");
  EXPECT_EQ(client.Read(16), ":TFTP_STATUS_OK:");
}

TEST_F(TextCommands, SplitAndJoinedRepliesKeepTheirBytes)
{
  scale.SetSplitPause(5);
  scale.SetTextSplitSize(3);
  // Nine bytes at three per piece arrive as three pieces.
  scale.InjectTextFault(Fault::SplitReply);
  client.Send(":WHICHEXE:\0"_b);
  EXPECT_EQ(client.Read(9), ":WIDEEXE:");

  // A joined reply waits for the next one.
  scale.InjectTextFault(Fault::JoinedReplies);
  client.Send(":WHICHEXE:\0"_b);
  EXPECT_TRUE(client.Quiet());
  client.Send(":COMPILE_DATE:\0"_b);
  EXPECT_EQ(client.Read(9 + 26), ":WIDEEXE:" + textreply::CompiledDate("01.02.2009"));
}

TEST_F(TextCommands, SilentScaleAndGoodbye)
{
  scale.InjectTextFault(Fault::Silent);
  client.Send(":WHICHEXE:\0"_b);
  EXPECT_TRUE(client.Quiet());
  client.Send(":CLOSE:\0"_b);
  EXPECT_TRUE(client.WaitClosed());
  // The unanswered command is recorded as well as the goodbye.
  EXPECT_EQ(scale.ReceivedCommands().size(), 2);
}

TEST_F(TextCommands, RefusedWhileTheScaleIsNotListening)
{
  // Kept from before the refusal, to compare with the port after listening resumes.
  const quint16 port = scale.TextCommandPort();
  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  RawHostClient refused;
  EXPECT_FALSE(refused.Connect(scale.Address(), port));
  EXPECT_EQ(refused.Socket().error(), QAbstractSocket::ConnectionRefusedError);

  // The PC that was connected before is still served.
  client.Send(":WHICHEXE:\0"_b);
  EXPECT_EQ(client.Read(9), ":WIDEEXE:");

  ASSERT_TRUE(scale.SetRefuseTextCommands(false));
  EXPECT_EQ(scale.TextCommandPort(), port);
  RawHostClient again;
  EXPECT_TRUE(again.Connect(scale.Address(), port));
}

TEST(TextCommandPort, OnlyOnLoopback)
{
  FakeScale outside{QHostAddress(QStringLiteral("192.0.2.1"))};
  EXPECT_FALSE(outside.StartTextCommands());
}

}  // namespace
}  // namespace fakescale::test
