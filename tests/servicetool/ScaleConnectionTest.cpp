/*
 * Drives a ScaleConnection against the simulated scale and checks three places after each step:
 * the commands the scale received, the connection state, and what the recording handlers and sink
 * noted. The tests go through connecting, replies cut or joined on the way, retries,
 * disconnecting, a lost line and failing reactions. Tests of the retries replace the connection's
 * wait with a function that counts pauses and changes the situation at a chosen one. Replies come
 * in asynchronously, so a test waits for them before it compares.
 */
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/TextCommandFrame.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/servicetool/ScaleConnectionFixture.h"
#include "tests/servicetool/ScaleReplies.h"

#include <gmock/gmock.h>

#include <QNetworkDatagram>

using ::testing::ElementsAre;

namespace
{
// The sink's messages hold section and key names such as MISC/connectFail in place of translated
// texts, so these comparisons do not depend on a language file.
const QString kCantConnect = QStringLiteral("Error MISC/connectFail: MULTILINE_MESSAGES/cantConnect");
const QString kErrorSendingData = QStringLiteral("Warning MISC/AnErrorOccured: MISC/ErrorSendingData");
const QString kNotConnected = QStringLiteral("Error MISC/notConnError: MULTILINE_MESSAGES/notConnErrorLong");

using ScaleConnectionTest = ScaleConnectionFixture;

TEST_F(ScaleConnectionTest, ConnectSendsItsCommandsAndTheDummyDatagram)
{
  Connect();
  EXPECT_EQ(scale.ReceivedCommands(),
            (QList<QByteArray>{":CONNECT:\0"_bytes, ":WHICHEXE:\0"_bytes, ":CPUTYPE:\0"_bytes}));

  // The datagram travels over its own UDP socket, so the CPU reply that ends Connect() does not
  // prove that it has arrived yet.
  ASSERT_TRUE(WaitFor([this] { return discovery.hasPendingDatagrams(); }));
  const QNetworkDatagram dummy = discovery.receiveDatagram();
  EXPECT_EQ(dummy.data(), ":DUMMY:");
  EXPECT_TRUE(dummy.senderAddress().isLoopback());

  // Three commands went out but only two events are expected: the answer to :CONNECT: is plain
  // text and goes to the message window instead.
  EXPECT_THAT(handlers.events, ElementsAre("exe 1", "cpu"));
  EXPECT_EQ(sink.messageWindow, QString::fromLatin1(fakescale::textreply::kConnectedOk));
  EXPECT_EQ(state.cpuReplyText, fakescale::textreply::Cpu(8, 3));
  EXPECT_EQ(state.exeMode, 1);
  EXPECT_EQ(sink.caption, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(sink.connectButtonConnected);
  EXPECT_TRUE(sink.menuConnected);
  EXPECT_FALSE(sink.busy);
  EXPECT_TRUE(sink.messages.isEmpty());
}

// Each fault gets its own scale, state, recorders and connection, so that the exact event lists of
// one round hold nothing from the other. Only the discovery socket and the timing come from the
// fixture.
TEST_F(ScaleConnectionTest, SplitAndJoinedRepliesTakeEachActionOnce)
{
  struct Case
  {
    fakescale::Fault fault;
    int times;
  };
  for (const Case c : {Case{fakescale::Fault::SplitReply, 3}, Case{fakescale::Fault::JoinedReplies, 2}})
  {
    SCOPED_TRACE(fakescale::FaultName(c.fault).toStdString());
    fakescale::FakeScale faulty;
    ASSERT_TRUE(faulty.StartTextCommands());
    faulty.SetSplitPause(5);
    faulty.SetTextSplitSize(3);
    faulty.InjectTextFault(c.fault, c.times);
    // This one reply also carries the two firmware texts. They are checked in the state below,
    // while the handlers still record a single "cpu" event for it.
    faulty.SetTextReply(":CPUTYPE:", fakescale::textreply::CpuWithFirmware(5, 0, "10-0042", "LK-1 series"));

    ScaleConnectionState st;
    st.currentScaleAddress = QStringLiteral("127.0.0.1");
    RecordingReplyHandlers hooks;
    RecordingServiceToolSink window;
    ScaleConnection link(st, window, hooks);
    link.SetPorts(faulty.TextCommandPort(), discovery.localPort());
    ScaleConnection::Timing timing = connection.GetTiming();
    timing.quietMs = 2000; // far beyond the pauses between the pieces
    link.SetTiming(timing);

    link.ToggleConnection();
    // Two events from the connect sequence come first; the three replies sent next bring the count
    // to five.
    ASSERT_TRUE(WaitFor([&] { return hooks.events.size() == 2; }));
    // Replies the scale sends of its own accord, all in one write.
    faulty.SendText(":TFTP_STATUS_OK:" + fakescale::textreply::CompiledDate("01.02.2009") + ":LKAPPEXE:");
    ASSERT_TRUE(WaitFor([&] { return hooks.events.size() == 5; }));
    // Gives an action wrongly taken twice time to show up as a sixth event, which ElementsAre
    // would then reject.
    FrmSumm::delay(0.05);

    EXPECT_THAT(hooks.events, ElementsAre("exe 1", "cpu", "tftp-ok", "compiled-date", "exe 2"));
    EXPECT_EQ(window.messageWindow, QString::fromLatin1(fakescale::textreply::kConnectedOk));
    EXPECT_EQ(st.firmwareReplyText, ":FIRMWARE:10-0042");
    EXPECT_EQ(st.firmware2ReplyText, ":FIRMWARE2:LK-1 series");
    EXPECT_EQ(st.compiledDate, "01.02.2009");
  }
}

TEST_F(ScaleConnectionTest, RefusedConnectionGivesUpAfterTwentyRetries)
{
  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  int retryPauses = 0;
  // Adds one for each pause of exactly kRetryPause (0.02). The send pause is 0.01, so it is not
  // counted; the two must stay different for this to work. The real delay still runs, so events
  // are handled as usual.
  connection.SetWait([&](double seconds) {
    retryPauses += seconds == kRetryPause;
    FrmSumm::delay(seconds);
  });

  connection.ToggleConnection();

  EXPECT_EQ(retryPauses, 20);
  EXPECT_THAT(sink.messages, ElementsAre(kCantConnect));
  EXPECT_FALSE(state.scaleConnected);
  EXPECT_FALSE(sink.connectButtonConnected);
  EXPECT_EQ(sink.caption, QString());
  EXPECT_FALSE(sink.busy);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(ScaleConnectionTest, AScaleThatComesUpDuringTheRetriesIsConnected)
{
  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  int retryPauses = 0;
  // The scale starts to accept connections during the fifth retry pause. The count is checked with
  // "at least 5" because further retries may pass before the connection stands.
  connection.SetWait([&](double seconds) {
    if (seconds == kRetryPause && ++retryPauses == 5)
    {
      EXPECT_TRUE(scale.SetRefuseTextCommands(false));
    }
    FrmSumm::delay(seconds);
  });

  Connect();
  EXPECT_GE(retryPauses, 5);
  EXPECT_TRUE(sink.messages.isEmpty());
  EXPECT_EQ(scale.ReceivedCommands(),
            (QList<QByteArray>{":CONNECT:\0"_bytes, ":WHICHEXE:\0"_bytes, ":CPUTYPE:\0"_bytes}));
}

TEST_F(ScaleConnectionTest, ClosingTheWindowStopsTheRetries)
{
  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  int retryPauses = 0;
  // The closing flag is set within the third retry pause. Exactly three pauses afterwards means
  // the flag is looked at before another retry pause begins, and that giving up this way shows no
  // message.
  connection.SetWait([&](double seconds) {
    if (seconds == kRetryPause && ++retryPauses == 3)
      state.appClosing = true;
    FrmSumm::delay(seconds);
  });

  connection.ToggleConnection();
  EXPECT_EQ(retryPauses, 3);
  EXPECT_TRUE(sink.messages.isEmpty());
  EXPECT_FALSE(state.scaleConnected);
  EXPECT_FALSE(sink.busy);
}

TEST_F(ScaleConnectionTest, AClickWhileConnectingDoesNothing)
{
  bool clicked = false;
  connection.SetWait([&](double seconds) {
    // The flag is set before the nested call, so that a wait reached from inside that call could
    // not click again and recurse.
    if (!clicked)
    {
      clicked = true;
      connection.ToggleConnection();
    }
    FrmSumm::delay(seconds);
  });
  Connect();
  EXPECT_TRUE(clicked);
  ASSERT_TRUE(WaitFor([this] { return scale.ReceivedCommands().size() >= 3; }));
  // Leaves time for commands of a second connect sequence or a :CLOSE: to arrive, since the count
  // of three below must be final.
  FrmSumm::delay(0.05);
  EXPECT_EQ(scale.ReceivedCommands().size(), 3);
  EXPECT_TRUE(state.scaleConnected);
}

TEST_F(ScaleConnectionTest, DisconnectTellsTheScaleAndForgetsTheCpuType)
{
  Connect();
  // Both values are set by hand to something other than what a disconnect leaves behind; otherwise
  // the checks below could pass without any reset.
  state.scaleCpuType = 8;
  state.awaitingConfig = false;
  scale.ClearReceivedCommands();

  connection.ToggleConnection();
  EXPECT_FALSE(state.scaleConnected);
  EXPECT_EQ(state.scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);
  EXPECT_TRUE(state.awaitingConfig);
  EXPECT_FALSE(sink.connectButtonConnected);
  EXPECT_FALSE(sink.menuConnected);
  EXPECT_EQ(sink.caption, QString());
  ASSERT_TRUE(WaitFor([this] { return !scale.ReceivedCommands().isEmpty(); }));
  EXPECT_THAT(scale.ReceivedCommands(), ElementsAre(":CLOSE:\0"_bytes));

  // And connects again.
  Connect();
  EXPECT_TRUE(state.scaleConnected);
}

TEST_F(ScaleConnectionTest, ASendAfterTheScaleDroppedTheLineEndsTheConnection)
{
  Connect();
  scale.DropTextConnections();
  const QByteArray history = TextCommandFrame::Build(":HISTORY:");
  // The drop is noticed once its news has been read; until then sends still go out.
  ASSERT_TRUE(WaitFor([&] { return !connection.SendCommand(history); }));
  // The wait ends at the first send that returns false, so just one warning is expected, however
  // many sends went out before it.
  EXPECT_THAT(sink.messages, ElementsAre(kErrorSendingData));
  EXPECT_FALSE(state.scaleConnected);
  EXPECT_FALSE(sink.connectButtonConnected);
}

TEST_F(ScaleConnectionTest, TextHeldWhenTheScaleEndsTheLineIsShown)
{
  // The quiet time never passes here: only the line's end can hand the text on.
  const ScaleConnection::Timing usual = connection.GetTiming();
  ScaleConnection::Timing never = usual;
  // 600000 ms is ten minutes, far beyond the ten seconds WaitFor allows, so the quiet time cannot
  // end within the test.
  never.quietMs = 600000;
  never.longQuietMs = 600000;
  for (bool reset : {true, false})
  {
    SCOPED_TRACE(reset ? "reset" : "closed");
    // Each round connects with the usual times and switches to the long ones only afterwards,
    // because the second round would otherwise connect with the times left by the first.
    connection.SetTiming(usual);
    Connect();
    connection.SetTiming(never);
    // The window still holds the connect answer, and the comparison below is for the whole text.
    sink.messageWindow.clear();
    if (reset)
      scale.ResetTextConnections("Weighing: ok :WI");
    else
    {
      scale.SendText("Weighing: ok :WI");
      scale.DropTextConnections();
    }
    EXPECT_TRUE(WaitFor([this] { return sink.messageWindow == QStringLiteral("Weighing: ok :WI"); }))
      << sink.messageWindow.toStdString();
    EXPECT_FALSE(connection.Dispatcher().HasHeld());
    // As before, the connection itself ends with the next send.
    EXPECT_TRUE(state.scaleConnected);
    // ToggleConnection() works both ways: without this disconnect, Connect() in the second round
    // would end the connection instead of making one.
    connection.TriggerDisconnect();
  }
}

// The two ways to send differ when there is no connection: SendIfConnected() just returns false,
// while SendCommand() also shows an error and selects the connection tab.
TEST_F(ScaleConnectionTest, CommandsWithoutAConnection)
{
  EXPECT_FALSE(connection.SendIfConnected(TextCommandFrame::Build(":KEYRELEASE:")));
  EXPECT_TRUE(sink.messages.isEmpty());

  EXPECT_FALSE(connection.SendCommand(TextCommandFrame::Build(":HISTORY:")));
  EXPECT_THAT(sink.messages, ElementsAre(kNotConnected));
  EXPECT_EQ(sink.connectionTabSelections, 1);

  // The address dialog opens at once: there is nobody to tell.
  connection.CloseForAddressChange();
  FrmSumm::delay(0.05);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(ScaleConnectionTest, AddressChangeTellsAConnectedScaleFirst)
{
  Connect();
  scale.ClearReceivedCommands();
  connection.CloseForAddressChange();
  EXPECT_FALSE(state.scaleConnected);
  ASSERT_TRUE(WaitFor([this] { return !scale.ReceivedCommands().isEmpty(); }));
  EXPECT_THAT(scale.ReceivedCommands(), ElementsAre(":CLOSE:\0"_bytes));
}

TEST_F(ScaleConnectionTest, OtherErrorsAreShownWithTheirNumber)
{
  connection.StandardErrorHandler(ServiceToolError(5, QStringLiteral("Invalid procedure call")));
  EXPECT_THAT(sink.messages, ElementsAre(QStringLiteral("Warning MISC/AnErrorOccured: Error: 5: Invalid procedure call")));
}

// A reaction that fails is reported through the common error report.
class FailingConfig : public RecordingReplyHandlers
{
public:
  // Throws without recording anything, so a config reply leaves no entry in the events.
  void HandleConfigReply(const QByteArray&) override { throw ServiceToolError(13, QStringLiteral("Type mismatch")); }
};

TEST_F(ScaleConnectionTest, AFailingReactionGoesToTheErrorReport)
{
  FailingConfig failing;
  // Uses the fixture's state and sink, so the checks below read those, but the events are in
  // failing. The handlers are declared before the connection and so are destroyed after it.
  ScaleConnection link(state, sink, failing);
  link.SetPorts(scale.TextCommandPort(), discovery.localPort());
  link.SetTiming(connection.GetTiming());
  link.ToggleConnection();
  ASSERT_TRUE(WaitFor([&] { return failing.events.size() == 2; }));
  // Both replies go out in one write. The event "exe 0" after the failure shows that the exception
  // costs only the reply that caused it and that the rest of the data is still handled.
  scale.SendText(scalereply::Config('1', '2') + ":NARROWEXE:");
  ASSERT_TRUE(WaitFor([&] { return failing.events.size() == 3; }));
  EXPECT_THAT(failing.events, ElementsAre("exe 1", "cpu", "exe 0"));
  EXPECT_THAT(sink.messages, ElementsAre(QStringLiteral("Warning MISC/AnErrorOccured: Error: 13: Type mismatch")));
  EXPECT_TRUE(state.scaleConnected);
}
} // namespace
