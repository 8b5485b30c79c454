// The scale properties window and its enquiry, against simulated scales: the
// text shown, the window's own connection and connected flag, time-outs and
// failures, and the scan report's use of the same enquiry.
#include "tests/servicetool/ServiceWindowFixture.h"

#include "servicetool/core/ServiceToolError.h"
#include "servicetool/network/FrmSummWindow.h"
#include "servicetool/network/PropertiesEnquiry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>

namespace {

// The reply of a healthy scale, which SetUp installs for every test. It is 124 bytes long and
// closes with the END PROPERTY marker that completes an enquiry. The window shows its line ends as
// \n, while the report enquiry hands them back as CR LF, so the expected texts below differ in
// that.
const QByteArray kProperties = "Scale Type : Counter scale\r\n"
                               "Software   : 10-04217 v3.2\r\n"
                               "MAC        : 02:54:5A:12:34:56\r\n"
                               "Serial No. : 0042731\r\n"
                               "END PROPERTY\r\n"_bytes;

class PropertiesWindowTest : public ServiceWindowFixture
{
protected:
  // Each test starts from a scale that answers in full. Tests of silence or of a changed answer
  // replace or clear the ":PROPERTY:" reply before they ask.
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    language::readLanguageFileName();
    scale.SetTextReply(":PROPERTY:", kProperties);
  }

  // An enquiry beside no main window, its errors recorded.
  PropertiesEnquiry::Environment Standalone(quint16 port)
  {
    PropertiesEnquiry::Environment env;
    // The callbacks capture the fixture and read its fields when called, so a test may change them
    // after building the environment, but the environment must not outlive the fixture.
    env.mainConnected = [this] { return mainConnected; };
    env.disconnectMain = [this] { mainConnected = false; };
    env.modemEnabled = [this] { return modem; };
    // Only the number is kept. Comparing the whole list then catches a second report of the same
    // failure as well as a wrong one.
    env.errorReport = [this](const ServiceToolError& error) { errors << error.Number(); };
    env.port = port;
    return Quick(env);
  }

  // The enquiry's own pauses shortened, so a loaded machine keeps well inside
  // the time-out; the time-out itself is the real one.
  static PropertiesEnquiry::Environment Quick(PropertiesEnquiry::Environment env)
  {
    // A pause of 0.5 seconds becomes 0.05. The time-out does not pass through this callback, so
    // timeoutMs() keeps its full value.
    env.wait = [](double seconds) { FrmSumm::delay(seconds / 10); };
    return env;
  }

  // A port on 127.0.0.1 where nothing listens.
  static quint16 ClosedPort()
  {
    // Port 0 lets the system pick a free port. The number is read while the server still listens;
    // the server is destroyed on return, which leaves the port closed for the caller.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
  }

  bool mainConnected = false;
  // Read through modemEnabled; true gives the enquiry its longer time-out.
  bool modem = false;
  // Numbers from errorReport in the order they came. A test that loops over cases has to clear the
  // list itself.
  QList<int> errors;
};

TEST_F(PropertiesWindowTest, WindowShowsTheScalesPropertiesJoinedFromPieces)
{
  // With pieces of 40 bytes the 124-byte reply breaks at 40, 80 and 120. The last break falls
  // after "END PROPER", inside the marker, so the marker can only be found in the joined text and
  // not in a single piece.
  scale.SetTextSplitSize(40);
  scale.InjectTextFault(fakescale::Fault::SplitReply, 2);
  FrmSummWindow form(QStringLiteral("127.0.0.1 ASSET-0042"), Standalone(scale.TextCommandPort()));
  auto* text = child<QPlainTextEdit>(&form, "txtProperty");
  bool shownEarly = false;
  form.show();
  // Nothing is shown before the end marker has arrived.
  ASSERT_TRUE(WaitFor([&] {
    // The condition runs again and again while waiting, so it doubles as a probe: text seen before
    // completion is remembered here and judged after the wait.
    if (!form.enquiry().propertiesComplete() && !text->toPlainText().isEmpty())
      shownEarly = true;
    return form.enquiry().propertiesComplete();
  }));
  EXPECT_FALSE(shownEarly);
  EXPECT_EQ(child<QLabel>(&form, "IpAddressLabel")->text(), QStringLiteral("IP = 127.0.0.1 ASSET-0042"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Scale Properties"));
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Serial No. : 0042731\nEND PROPERTY")));
  // The greeting that answers ":CONNECT:" is not part of the properties.
  EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("Scale Type : Counter scale\n")));
  // Only the address before the blank was connected to; the window's connection is closed again.
  EXPECT_EQ(scale.ReceivedCommands(), (QList<QByteArray>{":CONNECT:\0"_bytes, ":PROPERTY:\0"_bytes}));
  EXPECT_FALSE(form.enquiry().scaleConnected());
  EXPECT_FALSE(form.enquiry().isRunning());
  // The scale notices the closed connection a little later than the enquiry does, so its count is
  // waited for and not read at once.
  EXPECT_TRUE(WaitFor([this] { return scale.TextConnectionCount() == 0; }));
  EXPECT_TRUE(errors.isEmpty());
}

// The three buttons are pressed in the order clear, ask again, close. Clearing first means the
// text found after the second enquiry can only have come from that enquiry.
TEST_F(PropertiesWindowTest, ButtonsAskAgainClearAndClose)
{
  FrmSummWindow form(QStringLiteral("127.0.0.1"), Standalone(scale.TextCommandPort()));
  form.show();
  auto* text = child<QPlainTextEdit>(&form, "txtProperty");
  ASSERT_TRUE(WaitFor([&] { return !text->toPlainText().isEmpty(); }));

  child<QPushButton>(&form, "Command2")->click();
  EXPECT_TRUE(text->toPlainText().isEmpty());

  // Forgetting the first enquiry's commands makes the later list show the second one alone: it
  // greets the scale again, because the first connection was closed when its answer was complete.
  scale.ClearReceivedCommands();
  // The new serial number tells the two answers apart. This marker has no line end after it, and
  // the answer must still count as complete.
  scale.SetTextReply(":PROPERTY:", "Serial No. : 0099\r\nEND PROPERTY"_bytes);
  child<QPushButton>(&form, "Command1")->click();
  ASSERT_TRUE(WaitFor([&] { return text->toPlainText().contains(QStringLiteral("0099")); }));
  EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("0042731")));
  EXPECT_EQ(scale.ReceivedCommands(), (QList<QByteArray>{":CONNECT:\0"_bytes, ":PROPERTY:\0"_bytes}));

  child<QPushButton>(&form, "Command3")->click();
  EXPECT_FALSE(form.isVisible());
}

// An answer that stops short of its marker is treated as no answer, even though some text did
// arrive. The time-out must then close the connection without an entry in the error list.
TEST_F(PropertiesWindowTest, SilentScaleTimesOutAndNothingIsShown)
{
  struct Case
  {
    const char* name;
    bool modem;
    int timeoutMs;
  };
  // The modem flag alone decides the time-out: 1000 ms without it, 5000 ms with it. As the real
  // time-outs are waited for, this test takes about six seconds.
  for (const Case c : {Case{"LAN", false, 1000}, Case{"modem", true, 5000}}) {
    modem = c.modem;
    // Connects and answers the greeting, but the properties end without their marker.
    scale.SetTextReply(":PROPERTY:", "Scale Type : Counter scale\r\n"_bytes);
    PropertiesEnquiry enquiry(Standalone(scale.TextCommandPort()));
    bool timedOut = false;
    // Connected before the enquiry starts, so the signal cannot be missed.
    QObject::connect(&enquiry, &PropertiesEnquiry::timedOut, [&] { timedOut = true; });
    enquiry.enquireSummary(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(enquiry.timeoutMs(), c.timeoutMs) << c.name;
    EXPECT_FALSE(enquiry.waitForAnswer()) << c.name;
    EXPECT_TRUE(timedOut) << c.name;
    EXPECT_FALSE(enquiry.propertiesComplete()) << c.name;
    EXPECT_FALSE(enquiry.scaleConnected()) << c.name;
    EXPECT_TRUE(WaitFor([this] { return scale.TextConnectionCount() == 0; })) << c.name;
    EXPECT_TRUE(errors.isEmpty()) << c.name;
  }
}

// Two connected flags exist side by side, the enquiry's and the main window's. The test holds the
// enquiry open with a scale that never answers and checks that neither its start nor its end
// touches the main flag.
TEST_F(PropertiesWindowTest, EnquiryKeepsItsOwnConnectedFlag)
{
  // No answer at all: the enquiry stays connected until its time-out.
  scale.ClearTextReply(":PROPERTY:");
  Start();
  // Takes the callbacks that belong to the real main window. Only the port and the pauses are
  // replaced, so the link between enquiry and main window stays the one under test.
  PropertiesEnquiry::Environment env = PropertiesEnquiry::mainWindowEnvironment(*window);
  env.port = scale.TextCommandPort();
  env = Quick(env);
  PropertiesEnquiry enquiry(env);
  enquiry.enquireSummary(QStringLiteral("127.0.0.1 A1"));
  EXPECT_TRUE(enquiry.scaleConnected());
  EXPECT_FALSE(link().scaleConnected);
  // The main window's commands still see no connection.
  prompt.messages.clear();
  // With no main connection the command ends in one message to the user. Had the enquiry set the
  // main flag, no such message would be expected here.
  window->connection().SendCommand(":WHICHEXE:\0"_bytes);
  EXPECT_EQ(prompt.messages.size(), 1u);
  // Runs the enquiry to its time-out, which is what resets its own flag.
  enquiry.waitForAnswer();
  EXPECT_FALSE(enquiry.scaleConnected());
  EXPECT_FALSE(link().scaleConnected);
}

// The main connection is really open at the start, which the count of 1 confirms; otherwise the
// later check that it has ended would prove nothing.
TEST_F(PropertiesWindowTest, OpeningWhileConnectedEndsTheMainConnectionFirst)
{
  Start();
  ASSERT_TRUE(Connect());
  ASSERT_EQ(scale.TextConnectionCount(), 1);
  PropertiesEnquiry::Environment env = PropertiesEnquiry::mainWindowEnvironment(*window);
  env.port = scale.TextCommandPort();
  env = Quick(env);
  FrmSummWindow form(QStringLiteral("127.0.0.1"), env, window.get());
  // Cleared after the window is built but before it is shown. Both commands still appear in the
  // list, so the enquiry starts with showing and not with construction.
  scale.ClearReceivedCommands();
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.enquiry().propertiesComplete(); }));
  EXPECT_FALSE(link().scaleConnected);
  EXPECT_EQ(scale.ReceivedCommands(), (QList<QByteArray>{":CONNECT:\0"_bytes, ":PROPERTY:\0"_bytes}));
  EXPECT_TRUE(WaitFor([this] { return scale.TextConnectionCount() == 0; }));
  // The main window can connect again afterwards.
  EXPECT_TRUE(Connect());
}

// The refusal is known by the time enquireSummary returns, so nothing is waited for. The same
// failure gives one error for the window and none when reportEnquiry is set.
TEST_F(PropertiesWindowTest, RefusedConnectionIsReportedOnceUnlessForTheReport)
{
  const quint16 closed = ClosedPort();
  for (const bool forReport : {false, true}) {
    errors.clear();
    PropertiesEnquiry enquiry(Standalone(closed));
    enquiry.reportEnquiry = forReport;
    enquiry.enquireSummary(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(errors, forReport ? QList<int>{} : QList<int>{ServiceToolError::kBadSocketState}) << forReport;
    EXPECT_FALSE(enquiry.isRunning());
    EXPECT_FALSE(enquiry.scaleConnected());
  }
  EXPECT_EQ(PropertiesEnquiry::enquireForReport(Standalone(closed), QStringLiteral("127.0.0.1")), std::nullopt);
}

TEST_F(PropertiesWindowTest, ReportEnquiryGivesTheTextOrNothing)
{
  // The environment holds one port for all addresses, so the second scale must listen on the same
  // port number and differ by its address.
  fakescale::FakeScale silent(QHostAddress(QStringLiteral("127.0.0.2")));
  ASSERT_TRUE(silent.StartTextCommands(scale.TextCommandPort()));
  silent.ClearTextReply(":PROPERTY:");

  const auto text = PropertiesEnquiry::enquireForReport(Standalone(scale.TextCommandPort()), QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(text.has_value());
  // The report gets the text exactly as sent, CR LF included, unlike the window's text.
  EXPECT_EQ(*text, QString::fromLatin1(kProperties));
  EXPECT_EQ(PropertiesEnquiry::enquireForReport(Standalone(scale.TextCommandPort()), QStringLiteral("127.0.0.2")),
            std::nullopt);
  // The silent scale came to nothing through its time-out, and that too must leave the error list
  // empty.
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PropertiesWindowTest, Screenshot)
{
  Start();
  PropertiesEnquiry::Environment env = PropertiesEnquiry::mainWindowEnvironment(*window);
  env.port = scale.TextCommandPort();
  env = Quick(env);
  FrmSummWindow form(QStringLiteral("127.0.0.1 ASSET-0042"), env, window.get());
  form.show();
  ASSERT_TRUE(WaitFor([&] { return form.enquiry().propertiesComplete(); }));
  // A short turn of the event loop, so that the text is painted before the window is grabbed.
  FrmSumm::delay(0.05);
  // The picture lands beside the test program, and each run replaces the last one.
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/st-properties.png");
  EXPECT_TRUE(form.grab().save(path));
}

} // namespace
