#include "servicetool/core/CpuTypeQuery.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/servicetool/ScaleConnectionFixture.h"
#include "tests/servicetool/ScaleReplies.h"

#include <QTimer>

namespace
{
namespace textreply = fakescale::textreply;

// Firmware numbers here name their type in their first two digits.
int TypeFromNumber(const QByteArray& number)
{
  return number.left(2).toInt();
}

class CpuTypeQueryTest : public ScaleConnectionFixture
{
protected:
  int CpuTypeCommands() const { return int(scale.ReceivedCommands().count(":CPUTYPE:\0"_bytes)); }

  CpuTypeQuery query{connection, state, sink, TypeFromNumber};
};

TEST_F(CpuTypeQueryTest, TypeFromTheScalesAnswer)
{
  struct Case
  {
    QByteArray reply;
    int type;
    int subType;
    double timeout = kBound;
  };
  const Case cases[] = {
    {textreply::Cpu(8, 3), 8, 3},
    {textreply::Cpu(85, 0), 85, 0},
    {textreply::CpuWithFirmware(5, 0, "14-0100", "LK-2 series"), 80, 0},
    {textreply::CpuWithFirmware(5, 0, "09-0042"), 5, 0},
    // Only a CPU reply answers: another reply leaves the scale as silent as none.
    {":WIDEEXE:", 10, 0, 0.3},
    {"", 10, 0, 0.2}, // a silent scale is taken for the oldest board
    // A reply that stops in its head at the bound tells nothing: asked again next time.
    {":CPU:0", ScaleConnectionState::kCpuTypeUnknown, 0, 0.5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.reply.toStdString());
    handlers.events.clear();
    scale.SetTextReply(":CPUTYPE:", textreply::Cpu(8, 3)); // for the connect sequence
    Connect();
    state.scaleCpuSubType = 0;
    sink.messageWindow = QStringLiteral("old text");
    scale.SetTextReply(":CPUTYPE:", c.reply);
    query.SetReplyTimeout(c.timeout);
    const int asked = CpuTypeCommands();

    query.QueryCpuType();
    EXPECT_EQ(state.scaleCpuType, c.type);
    EXPECT_EQ(state.scaleCpuSubType, c.subType);
    EXPECT_EQ(CpuTypeCommands(), asked + 1);
    EXPECT_EQ(sink.messageWindow, QString());

    connection.ToggleConnection();
    ASSERT_FALSE(state.scaleConnected);
  }
}

TEST_F(CpuTypeQueryTest, ALateOtherReplyOrASlowLineStillGivesTheScalesType)
{
  Connect();
  // A late answer to an earlier command comes first, the CPU reply after it.
  scale.SetTextReply(":CPUTYPE:", {});
  QTimer::singleShot(0, &connection, [this] {
    scale.SendTextPieces({":WIDEEXE:", textreply::Cpu(5, 0)}, 300);
  });
  query.QueryCpuType();
  EXPECT_EQ(state.scaleCpuType, 5);
  EXPECT_TRUE(HasEvent("exe 1"));

  // A reply that pauses in its middle for longer than the quiet time is waited for.
  connection.ToggleConnection();
  scale.SetTextReply(":CPUTYPE:", textreply::Cpu(8, 3));
  Connect();
  scale.SetTextReply(":CPUTYPE:", textreply::CpuWithFirmware(5, 0, "14-0100"));
  scale.SetTextSplitSize(4);
  scale.SetSplitPause(250); // the line's quiet time here is 100 ms
  scale.InjectTextFault(fakescale::Fault::SplitReply);
  query.QueryCpuType();
  EXPECT_EQ(state.scaleCpuType, 80);
  EXPECT_EQ(state.firmwareReplyText, "14-0100");
  // Nothing of it is left to answer the next question.
  FrmSumm::delay(0.3);
  EXPECT_FALSE(connection.Dispatcher().HasHeld());
  EXPECT_EQ(sink.messageWindow, QString());
}

TEST_F(CpuTypeQueryTest, AskedOncePerConnection)
{
  Connect();
  query.QueryCpuType();
  ASSERT_EQ(state.scaleCpuType, 8);
  const int asked = CpuTypeCommands();
  const int clears = sink.clears;

  query.QueryCpuType();
  FrmSumm::delay(0.05);
  EXPECT_EQ(CpuTypeCommands(), asked);
  EXPECT_EQ(sink.clears, clears);

  // A new connection asks again.
  connection.ToggleConnection();
  Connect();
  query.QueryCpuType();
  EXPECT_EQ(state.scaleCpuType, 8);
  EXPECT_EQ(CpuTypeCommands(), asked + 2); // the connect sequence's own and the query's
}

TEST_F(CpuTypeQueryTest, NothingIsAskedWithoutAConnection)
{
  query.QueryCpuType();
  EXPECT_EQ(state.scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);
  EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(CpuTypeQueryTest, AConnectionLostDuringTheWaitLeavesTheTypeUnknown)
{
  Connect();
  scale.SetTextReply(":CPUTYPE:", {});
  query.SetReplyTimeout(0.3);
  // The connection ends while the query waits; the scale that comes next is asked anew.
  QTimer::singleShot(0, &connection, [this] { connection.TriggerDisconnect(); });
  query.QueryCpuType();
  EXPECT_FALSE(state.scaleConnected);
  EXPECT_EQ(state.scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);
}
} // namespace
