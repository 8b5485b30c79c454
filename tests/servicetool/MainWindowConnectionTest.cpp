// The main window with its service connection, against a simulated scale on
// 127.0.0.1: the Connect button, what the window shows and the messages.
#include "ServiceToolTestSupport.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/MainWindowSink.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/frmMain.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/servicetool/ScaleReplies.h"
#include "tests/servicetool/ServiceWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

using namespace sttest;
namespace ss = ServiceSettings;
namespace textreply = fakescale::textreply;

namespace {

// The title without a connection; while connected, a blank and the scale's address follow it.
const QString kTitle = QStringLiteral("Veldra Service Tool");

// Drives the real window through its widgets and compares three sides: what the window shows, the
// connection state in link(), and the commands the simulated scale received. The helpers search in
// the window, so tests call them after Start().
class MainWindowConnection : public ServiceWindowFixture
{
protected:
  // Hides the base version, which also takes the parent, and fills in the window. The call inside
  // has to be qualified, because a plain child<T> would find this one again.
  template <typename T>
  T* child(const char* name)
  {
    return ServiceWindowFixture::child<T>(window.get(), name);
  }

  QPushButton* connectButton() { return child<QPushButton>("cmdConnect"); }

  // Connect pressed; true once the scale's answers to the connect sequence are in.
  bool ConnectByButton()
  {
    connectButton()->click();
    // The connection itself is made inside click(), so the flag is already settled here and a
    // refused connection returns false without waiting. The CPU reply answers the last of the
    // three connect commands, so once it is there the sequence is complete.
    return link().scaleConnected && WaitFor([this] { return !link().cpuReplyText.isEmpty(); });
  }

  // QIcon has no comparison of its own, so both are drawn at the same size and the pixels are
  // compared.
  static bool SamePicture(const QIcon& a, const QIcon& b)
  {
    return a.pixmap(24, 24).toImage() == b.pixmap(24, 24).toImage();
  }

  // Counts since the last ClearReceivedCommands(). The closing NUL belongs to the command as the
  // scale receives it, so it has to be part of the text compared.
  int CpuTypeCommands() const { return int(scale.ReceivedCommands().count(":CPUTYPE:\0"_bytes)); }
};

TEST_F(MainWindowConnection, ConnectShowsTheScaleAndConnectAgainDisconnects)
{
  Start();
  ASSERT_TRUE(ConnectByButton());

  // Comparing whole lists checks the order and also that nothing else was sent.
  EXPECT_EQ(scale.ReceivedCommands(),
            (QList<QByteArray>{":CONNECT:\0"_bytes, ":WHICHEXE:\0"_bytes, ":CPUTYPE:\0"_bytes}));
  // The datagram travels apart from the text commands, so the end of the connect sequence does not
  // mean that it has arrived.
  ASSERT_TRUE(WaitFor([this] { return discovery.hasPendingDatagrams(); }));
  EXPECT_EQ(discovery.receiveDatagram().data(), ":DUMMY:");

  EXPECT_EQ(child<QPlainTextEdit>("txtMainWindow")->toPlainText(), QStringLiteral("Message from Scale - Connected OK."));
  EXPECT_EQ(window->windowTitle(), kTitle + QStringLiteral(" 127.0.0.1"));
  EXPECT_EQ(connectButton()->text(), QStringLiteral("Disconnect"));
  EXPECT_TRUE(SamePicture(connectButton()->icon(), MainWindowSink::ConnectButtonPicture(true)));
  // Proves that the two pictures differ; without this the check above would also pass if they were
  // the same.
  EXPECT_FALSE(SamePicture(connectButton()->icon(), MainWindowSink::ConnectButtonPicture(false)));
  EXPECT_FALSE(child<QAction>("mnuInterface_0")->isEnabled());
  EXPECT_FALSE(child<QAction>("mnuInterface_1")->isEnabled());
  // No override cursor may remain, or the hourglass would stay up after the connect.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(prompt.messages.empty());

  // The CPU reply is stored; the type follows once asked for.
  EXPECT_EQ(link().cpuReplyText, textreply::Cpu(8, 3));
  EXPECT_EQ(link().exeMode, 1);
  EXPECT_EQ(link().scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);

  // Lets pending events run, so that the window is up to date before it is drawn to the file. The
  // picture stays beside the test program.
  QApplication::processEvents();
  const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/servicetool-connected.png");
  ASSERT_TRUE(window->grab().save(shot));
  EXPECT_FALSE(QImage(shot).isNull());

  // Sends :CPUTYPE: a second time, hence the count of 2 below, and turns the reply Cpu(8, 3) into
  // type 8 and subtype 3.
  window->queryCpuType();
  EXPECT_EQ(link().scaleCpuType, 8);
  EXPECT_EQ(link().scaleCpuSubType, 3);
  EXPECT_EQ(CpuTypeCommands(), 2);
  EXPECT_EQ(child<QPlainTextEdit>("txtMainWindow")->toPlainText(), QString()) << "a query empties the window";

  // Forgets the connect commands, so that the list checked below holds what the disconnect sent
  // and nothing more.
  scale.ClearReceivedCommands();
  connectButton()->click();
  EXPECT_FALSE(link().scaleConnected);
  EXPECT_EQ(link().scaleCpuType, ScaleConnectionState::kCpuTypeUnknown);
  EXPECT_EQ(window->windowTitle(), kTitle);
  EXPECT_EQ(connectButton()->text(), QStringLiteral("Connect"));
  EXPECT_TRUE(SamePicture(connectButton()->icon(), MainWindowSink::ConnectButtonPicture(false)));
  EXPECT_TRUE(child<QAction>("mnuInterface_0")->isEnabled());
  EXPECT_EQ(child<QLabel>("lblWhichEXE")->text(), QString());
  // The window changes within the click, but :CLOSE: still has to cross the socket, so its arrival
  // is waited for.
  ASSERT_TRUE(WaitFor([this] { return !scale.ReceivedCommands().isEmpty(); }));
  EXPECT_EQ(scale.ReceivedCommands(), QList<QByteArray>{":CLOSE:\0"_bytes});
  EXPECT_TRUE(prompt.messages.empty());

  // And the button connects again.
  ASSERT_TRUE(ConnectByButton());
  EXPECT_EQ(connectButton()->text(), QStringLiteral("Disconnect"));
}

TEST_F(MainWindowConnection, CpuTypeFromTheFirmwareNumber)
{
  // The reply carries 5 and 0 in every row, so a different type can come only from the firmware
  // number: 14 gives 80, 09 and 03 give 5, and 12 gives the unknown type.
  const struct
  {
    QByteArray number;
    int type;
  } cases[] = {{"14-0100", 80}, {"09-0042", 5}, {"03-0001", 5}, {"12-0007", ScaleConnectionState::kCpuTypeUnknown}};
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number.toStdString());
    // Set before connecting, because the connect sequence already asks for the CPU type.
    scale.SetTextReply(":CPUTYPE:", textreply::CpuWithFirmware(5, 0, c.number, "LK-2 series"));
    ASSERT_TRUE(ConnectByButton());
    window->queryCpuType();
    EXPECT_EQ(link().scaleCpuType, c.type);
    EXPECT_EQ(link().firmwareReplyText, c.number);
    // The button toggles, so a row that left the connection open would make the next row's click
    // disconnect.
    connectButton()->click();
    ASSERT_FALSE(link().scaleConnected);
  }
}

TEST_F(MainWindowConnection, RefusedConnectionEndsWithTheConnectionFailedBox)
{
  Start();
  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  // The first event the retries let through: the hourglass is up by then.
  bool busyDuringRetries = false;
  // Queued before the click, because click() returns only when the retries are over. The timer can
  // fire in between only if the retry loop processes events, so a loop that blocks the window
  // leaves the flag false.
  QTimer::singleShot(0, window.get(), [&busyDuringRetries] {
    busyDuringRetries = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  });

  connectButton()->click();

  EXPECT_TRUE(busyDuringRetries);
  // One box for the whole attempt, not one for each retry.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Cannot connect to the scale.\r\nCheck the address and the network."));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Connection Failed"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::OkOnly);
  EXPECT_FALSE(link().scaleConnected);
  EXPECT_EQ(connectButton()->text(), QStringLiteral("Connect"));
  EXPECT_EQ(window->windowTitle(), kTitle);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(scale.ReceivedCommands().isEmpty());
}

TEST_F(MainWindowConnection, ClosingTheWindowStopsTheRetries)
{
  Start();
  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  // Closes the window from inside the retry loop, while click() below is still running. The loop
  // has to notice this and leave without the failure box.
  QTimer::singleShot(0, window.get(), [this] { window->close(); });
  connectButton()->click();
  EXPECT_TRUE(window->appClosing);
  EXPECT_TRUE(prompt.messages.empty()) << "the retries ended before giving up";
  EXPECT_FALSE(link().scaleConnected);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowConnection, MissingTextsShowTheirNumbers)
{
  usePrivateProgramFolder();
  writeFile(inFolder(QStringLiteral("init.ctl")), "[LANGUAGE]\r\nLanguageFile=other.ctl\r\n");
  // Holds the title and no other text, so the title reads "Huolto" while the button falls back to
  // its numbers, 18 for disconnecting and 17 for connecting.
  writeFile(inFolder(QStringLiteral("other.ctl")), "[MISC]\r\nQSeriesTitle=Huolto\r\n");
  Start();
  ASSERT_TRUE(ConnectByButton());
  EXPECT_EQ(connectButton()->text(), QStringLiteral("??? 18"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Huolto 127.0.0.1"));
  connectButton()->click();
  EXPECT_EQ(connectButton()->text(), QStringLiteral("??? 17"));

  ASSERT_TRUE(scale.SetRefuseTextCommands(true));
  connectButton()->click();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("??? 1511"));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("??? 317"));
}

TEST_F(MainWindowConnection, CommandsWithoutALiveConnectionAreReported)
{
  Start();
  auto* tabs = child<QTabWidget>("SSTab1");
  // Starts away from the general tab, so that the checks below can see the failed send switch back
  // to it and put the focus on the Connect button.
  tabs->setCurrentIndex(frmMain::CONFIG_TAB);
  const QByteArray history = TextCommandFrame::Build(":HISTORY:");

  EXPECT_FALSE(window->connection().SendCommand(history));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("No scale is connected.\r\nConnect to a scale first."));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("Not Connected"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(tabs->currentIndex(), frmMain::GENERAL_TAB);
  // focusWidget() names the child that would have the focus, so the check does not depend on the
  // window being active.
  EXPECT_EQ(window->focusWidget(), connectButton());

  // A scale that drops the line is noticed at the next send.
  prompt.messages.clear();
  ASSERT_TRUE(ConnectByButton());
  scale.DropTextConnections();
  // A send can still succeed just after the drop, while the local socket has not noticed it, so
  // the send is repeated until it fails. Sends that succeed show nothing, which leaves exactly one
  // message.
  ASSERT_TRUE(WaitFor([&] { return !window->connection().SendCommand(history); }));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Error sending data to the scale. The connection has been closed."));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("An Error Occurred"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Exclamation);
  EXPECT_FALSE(link().scaleConnected);
  EXPECT_EQ(connectButton()->text(), QStringLiteral("Connect"));
  EXPECT_EQ(window->windowTitle(), kTitle);
}

TEST_F(MainWindowConnection, WindowErrorsGoToTheCommonErrorReport)
{
  StartupHooks hooks;
  // Answers the question for a log file with a path whose folders do not exist, so opening the log
  // fails. The hook has to be set before Start(), which takes the hooks over.
  hooks.chooseLogFile = [this] { return inFolder(QStringLiteral("no/folder/x.log")); };
  Start({}, std::move(hooks));
  child<QPushButton>("btnLogToFile")->click();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_TRUE(prompt.messages[0].text.startsWith(QStringLiteral("Error: 75: "))) << prompt.messages[0].text.toStdString();
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("An Error Occurred"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Exclamation);
}

} // namespace
