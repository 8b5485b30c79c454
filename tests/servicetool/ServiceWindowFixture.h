// The main window started without a password and pointed at a simulated scale
// on 127.0.0.1, with short pauses: for the features the window's buttons and
// menus reach.
#pragma once

#include "tests/servicetool/ServiceToolTestSupport.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/frmMain.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/servicetool/ScaleReplies.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QUdpSocket>

#include <memory>

class ServiceWindowFixture : public sttest::ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    setProgramFolder(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(scale.StartTextCommands(0));
    // Stands for the scale's discovery port, which gets the ":DUMMY:" datagram.
    ASSERT_TRUE(discovery.bind(QHostAddress::LocalHost, 0));
    ServiceSettings::saveSetting(ServiceSettings::IpStores, ServiceSettings::currIpString,
                                 QStringLiteral("127.0.0.1"));
  }

  void TearDown() override
  {
    window.reset();
    ServiceToolTest::TearDown();
  }

  // Before: hooks of the features under test; after: their wiring.
  void Start(QStringList arguments = {}, StartupHooks hooks = StartupHooks(),
             const std::function<void(frmMain&)>& beforeLoad = {})
  {
    arguments << QStringLiteral("-x");
    window = std::make_unique<frmMain>(CommandLine(arguments), std::move(hooks));
    if (beforeLoad)
      beforeLoad(*window);
    ASSERT_TRUE(window->Form_Load());
    window->connection().SetPorts(scale.TextCommandPort(), discovery.localPort());
    ScaleConnection::Timing timing;
    timing.sendPause = 0.01;
    timing.retryPause = 0.01;
    timing.disconnectPause = 0;
    timing.quietMs = 100;
    window->connection().SetTiming(timing);
  }

  ScaleConnectionState& link() { return window->connectionState(); }

  // Connects by the button; true once the scale's answers to the connect sequence are in.
  bool Connect()
  {
    window->cmdConnect_Click();
    return link().scaleConnected && WaitFor([this] { return !link().cpuReplyText.isEmpty(); });
  }

  // Connects and forgets what the connect sequence sent.
  bool ConnectAndClear()
  {
    if (!Connect())
      return false;
    scale.ClearReceivedCommands();
    return true;
  }

  // Waits for the scale to have received exactly these commands, and nothing after them.
  ::testing::AssertionResult Received(const QList<QByteArray>& expected)
  {
    WaitFor([&] { return scale.ReceivedCommands().size() >= expected.size(); });
    FrmSumm::delay(0.05);
    const QList<QByteArray> got = scale.ReceivedCommands();
    if (got == expected)
      return ::testing::AssertionSuccess();
    QStringList texts;
    for (const QByteArray& command : got)
      texts << QString::fromLatin1(command.toPercentEncoding(":; ="));
    return ::testing::AssertionFailure() << "received: " << qPrintable(texts.join(QStringLiteral(" | ")));
  }

  static bool WaitFor(const std::function<bool()>& done, int boundMs = 10000)
  {
    return sttest::WaitFor(done, boundMs);
  }

  // The commands the scale received after the connect sequence.
  QList<QByteArray> CommandsAfterConnect() const
  {
    QList<QByteArray> commands = scale.ReceivedCommands();
    for (const QByteArray& verb : {":CONNECT:\0"_bytes, ":WHICHEXE:\0"_bytes, ":CPUTYPE:\0"_bytes})
      commands.removeAll(verb);
    return commands;
  }

  template <typename T>
  static T* child(QObject* parent, const char* name)
  {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  fakescale::FakeScale scale;
  QUdpSocket discovery;
  std::unique_ptr<frmMain> window;
};
