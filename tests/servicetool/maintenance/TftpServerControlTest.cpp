// The TFTP server control: its settings, its properties message, and a real
// in.tftpd child serving the simulated scale on 127.0.0.1 (these tests need
// root and in.tftpd, as setup installs them).
#include "tests/servicetool/ServiceWindowFixture.h"

#include "platform/tftp/TftpServer.h"
#include "servicetool/core/Registry.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/maintenance/TftpServerControl.h"
#include "servicetool/network/DataFolder.h"
#include "tests/fakescale/TftpTestServer.h"

#include <QDir>
#include <QUdpSocket>

namespace {

// The registry reads and writes in these tests go through this one key, so the settings tests and
// the tests with a real server look at the same stored values.
const QString& tscKey = TftpServerControl::keyPath;

// Live processes (zombies aside) whose command line names the folder.
QList<qint64> tscServingPids(const QString& folder)
{
  QList<qint64> pids;
  // Running processes appear in /proc as folders named by their number. Other entries, such as
  // "self" or "sys", fail the number conversion below and are skipped.
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number)
      continue;
    const QByteArray commandLine = sttest::readFile(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
    const QByteArray stat = sttest::readFile(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
    // The program name stands in parentheses and may itself hold spaces or a ')', so the last ')'
    // is the reliable mark. In "123 (in.tftpd) S 1" it is at index 13, and the state letter
    // follows two characters on, at 15.
    const qsizetype close = stat.lastIndexOf(')');
    const bool zombie = close > 0 && stat.mid(close + 2, 1) == "Z";
    // The arguments are separated by NUL bytes, and a whole argument has to equal the folder, so a
    // longer path that merely starts with it does not count. The caller must spell the folder
    // exactly as the server was given it, which is why served() returns a canonical path.
    if (!zombie && commandLine.split('\0').contains(folder.toUtf8()))
      pids << pid;
  }
  return pids;
}

QByteArray tscCommandLine(qint64 pid)
{
  // Turning the NULs into spaces lets a test look for an option and its value as whole words, for
  // example " -T 10000000 ", which is 10 seconds in microseconds.
  return sttest::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' ');
}

bool tscGone(qint64 pid)
{
  // Ending a process takes a moment, so its state is polled. An ended process that its parent has
  // not yet collected still has a stat entry, with the state Z; without that case the wait could
  // run out although the server has stopped.
  return sttest::WaitFor([pid] {
    const QByteArray stat = sttest::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return stat.isEmpty() || (close > 0 && stat.mid(close + 2, 1) == "Z");
  });
}

// ---------------------------------------------------------------- settings

class TftpServerSettings : public sttest::ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    // The data folder setting points into the private folder, and servedFolder() expects the
    // "tftp" folder below that same place. It must be saved before a test calls
    // setTftpServerDefaults().
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), usePrivateProgramFolder());
  }

  static QString text(const QString& name) { return registry::getStringValue(tscKey, name).toString(); }
  static QString number(const QString& name) { return registry::getDwordValue(tscKey, name).toString(); }
  static void setNumbers(int32_t timeout, int32_t security, int32_t retransmit, int32_t progress)
  {
    registry::setDwordValue(tscKey, TftpServerControl::timeoutValue, timeout);
    registry::setDwordValue(tscKey, TftpServerControl::securityLevelValue, security);
    registry::setDwordValue(tscKey, TftpServerControl::maxRetransmitValue, retransmit);
    registry::setDwordValue(tscKey, TftpServerControl::showProgressBarValue, progress);
  }
  QStringList numbers() const
  {
    return {number(TftpServerControl::timeoutValue), number(TftpServerControl::securityLevelValue),
            number(TftpServerControl::maxRetransmitValue), number(TftpServerControl::showProgressBarValue)};
  }
  QString servedFolder() const { return QDir::toNativeSeparators(folder.path() + QStringLiteral("/tftp")); }

  // Same order as numbers() returns: timeout 10, security level 0, retransmits 3, progress bar 1.
  // The lists are compared element by element, so a change of order in one needs the same change
  // in the other.
  const QStringList fixed{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1")};
};

TEST_F(TftpServerSettings, AFirstStartCreatesTheKey)
{
  TftpServerControl::setTftpServerDefaults();
  EXPECT_EQ(numbers(), fixed);
  EXPECT_EQ(text(TftpServerControl::baseDirectoryValue), servedFolder());
  EXPECT_EQ(text(TftpServerControl::serverAddressValue), QStringLiteral("0.0.0.0"));
  EXPECT_EQ(number(TftpServerControl::serverPortValue), QStringLiteral("69"));
}

// What counts is whether the four numbers are present and numeric, not what they are. With 3, 2, 9
// and 0 stored, the numbers go back to 10, 0, 3 and 1 but the folder stays; with one missing or
// stored as text, the folder goes back to the default as well.
TEST_F(TftpServerSettings, OnlyIncompleteSettingsResetTheFolder)
{
  const struct
  {
    const char* what;
    std::function<void()> arrange;
    bool folderReset;
  } cases[] = {
      {"all as fixed", [] { setNumbers(10, 0, 3, 1); }, false},
      {"values differ", [] { setNumbers(3, 2, 9, 0); }, false},
      {"one missing", [] {
         // Three of the four numbers are written and the retransmit count is left out, which makes
         // the set incomplete although the others already have their fixed values.
         registry::setDwordValue(tscKey, TftpServerControl::timeoutValue, 10);
         registry::setDwordValue(tscKey, TftpServerControl::securityLevelValue, 0);
         registry::setDwordValue(tscKey, TftpServerControl::showProgressBarValue, 1);
       }, true},
      {"one not a number", [] {
         // The complete set is written first and the timeout then overwritten with text under the
         // same name, so the value exists but has the wrong type.
         setNumbers(10, 0, 3, 1);
         registry::setStringValue(tscKey, TftpServerControl::timeoutValue, QStringLiteral("ten"));
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from empty settings. Otherwise "one missing" would still find the
    // retransmit count of 9 that the case before it stored. The data folder is saved again
    // afterwards for the same reason.
    tztest::ClearAllSettings();
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), folder.path());
    registry::setStringValue(tscKey, TftpServerControl::baseDirectoryValue, QStringLiteral("C:\\elsewhere"));
    registry::setStringValue(tscKey, TftpServerControl::serverAddressValue, QStringLiteral("127.0.0.9"));
    registry::setDwordValue(tscKey, TftpServerControl::serverPortValue, 6969);
    c.arrange();
    TftpServerControl::setTftpServerDefaults();
    EXPECT_EQ(numbers(), fixed);
    EXPECT_EQ(text(TftpServerControl::baseDirectoryValue), c.folderReset ? servedFolder() : "C:\\elsewhere");
    // Where the server listens is never reset.
    EXPECT_EQ(text(TftpServerControl::serverAddressValue), QStringLiteral("127.0.0.9"));
    EXPECT_EQ(number(TftpServerControl::serverPortValue), QStringLiteral("6969"));
  }
}

TEST_F(TftpServerSettings, PropertiesShowTheValuesAndErrorForMissingOnes)
{
  registry::setStringValue(tscKey, TftpServerControl::baseDirectoryValue, QStringLiteral("/data/tftp"));
  setNumbers(10, 0, 3, 1);
  TftpServerControl::showTftpServerProperties();
  ASSERT_EQ(prompt.messages.size(), 1u);
  // The spaces after the folder and the line end after the last value belong to the expected text,
  // which is compared in full.
  EXPECT_EQ(prompt.messages[0].text, QStringLiteral("BaseDirectory = /data/tftp              \r\n"
                                                    "Timeout value = 10\r\n"
                                                    "SecurityLevel = 0\r\n"
                                                    "MaxRetransmit = 3\r\n"
                                                    "ShowProgressBar = 1\r\n"));
  EXPECT_EQ(prompt.messages[0].title, QStringLiteral("TFTP Server Properties"));
  EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Information);

  // With the settings gone, each of the five values is missing on its own account and shows
  // "Error" in its place; the message still appears with the same layout.
  tztest::ClearAllSettings();
  TftpServerControl::showTftpServerProperties();
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[1].text, QStringLiteral("BaseDirectory = Error              \r\n"
                                                    "Timeout value = Error\r\n"
                                                    "SecurityLevel = Error\r\n"
                                                    "MaxRetransmit = Error\r\n"
                                                    "ShowProgressBar = Error\r\n"));
}

// ---------------------------------------------------------------- the server

class TftpServerControlOnScale : public ServiceWindowFixture
{
protected:
  void SetUp() override
  {
    ServiceWindowFixture::SetUp();
    // A fatal failure in SetUp keeps gtest from running the test body, so no server is started
    // without its two temporary folders.
    ASSERT_TRUE(data.isValid() && scratch.isValid());
    ServiceSettings::saveSetting(ServiceSettings::fileSetting, DataFolder::settingKey(), data.path());
    registry::setStringValue(tscKey, TftpServerControl::serverAddressValue, QStringLiteral("127.0.0.1"));
    usePort(fakescale::test::FreeUdpPort());
  }

  static void usePort(quint16 port) { registry::setDwordValue(tscKey, TftpServerControl::serverPortValue, port); }

  // The installed control of a started window, its server running.
  TftpServerControl& startServer()
  {
    Start({}, StartupHooks(), [](frmMain& w) { TftpServerControl::install(w); });
    TftpServerControl* control = TftpServerControl::of(*window);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_NE(control, nullptr);
    // Another test may take the free port first: tried again.
    for (int attempt = 0; attempt < 3 && !control->isRunning(); ++attempt) {
      try {
        control->ensureTftpServerRunning();
      } catch (const ServiceToolError& error) {
        ADD_FAILURE() << "attempt " << attempt << ": " << qPrintable(error.Description());
        usePort(fakescale::test::FreeUdpPort());
      }
    }
    // The start's probe is answered by a child of the server, which can
    // outlive its answer by a moment on a busy machine.
    if (control->isRunning()) {
      EXPECT_TRUE(WaitFor([this] { return tscServingPids(served()).size() == 1; }, 10000));
    }
    return *control;
  }

  // canonicalPath() resolves symbolic links and gives an empty string for a folder that does not
  // exist, so the result is of use only once the "tftp" folder has been created.
  QString served() const { return QDir(data.path() + QStringLiteral("/tftp")).canonicalPath(); }

  void fetch(const QByteArray& how, const QString& name)
  {
    // Earlier transfers are dropped before the command goes out, so the wait below cannot be
    // satisfied by an old one and the callers may expect exactly one entry. The function serves
    // GET and PUT alike, since it waits for a transfer in either direction.
    scale.Firmware().ClearTransfers();
    window->connection().Send(TextCommandFrame::Build(":FILENAME:", {how, name.toLatin1()}));
    EXPECT_TRUE(WaitFor([this] { return !scale.Firmware().Transfers().isEmpty(); }, 20000));
  }

  // The served folder lies below this one, while the engineer's own files are kept in the other. A
  // file can therefore reach the server only by being staged or put.
  QTemporaryDir data;
  QTemporaryDir scratch;
};

TEST_F(TftpServerControlOnScale, ServesStagedFilesToTheScaleAndTakesWhatItPuts)
{
  TftpServerControl& control = startServer();
  ASSERT_TRUE(control.isRunning());
  EXPECT_EQ(control.folder(), served());
  EXPECT_EQ(control.address(), QStringLiteral("127.0.0.1"));
  const QList<qint64> pids = tscServingPids(served());
  ASSERT_EQ(pids.size(), 1);
  // The retransmit time is the "Timeout" setting's, in microseconds.
  EXPECT_TRUE(tscCommandLine(pids[0]).contains(" -T 10000000 ")) << tscCommandLine(pids[0]).constData();
  control.ensureTftpServerRunning(); // running: no second start
  // The process numbers are compared and not just their count: a server that was stopped and
  // started again would also be one process, but with another number.
  EXPECT_EQ(tscServingPids(served()), pids);

  // The simulated scale opens the transfers itself, so it must know the server's address and port
  // before the first file command.
  scale.Firmware().SetTftpServer(QHostAddress::LocalHost, control.port());
  ASSERT_TRUE(Connect());

  // A GET: the scale fetches the staged copy of the engineer's file.
  const QByteArray firmware = QByteArray("boot loader image ").repeated(100);
  const QString engineersFile = scratch.filePath(QStringLiteral("new boot (2).blk"));
  // The content is 18 x 100 = 1800 bytes, which at TFTP's default block size of 512 takes three
  // full blocks and a last one of 264. The transfer thus covers more than a single packet.
  sttest::writeFile(engineersFile, firmware);
  // Characters that do not suit a plain name each become an underscore: the space before "boot",
  // the space and the "(" before the 2, and the ")" after it. The scale must ask for the returned
  // name, not for the original.
  const QString staged = control.stage(engineersFile);
  EXPECT_EQ(staged, QStringLiteral("new_boot__2_.blk"));
  fetch(":GET:", staged);
  QList<fakescale::TftpTransfer> transfers = scale.Firmware().Transfers();
  ASSERT_EQ(transfers.size(), 1);
  EXPECT_TRUE(transfers[0].ok) << qPrintable(transfers[0].error);
  EXPECT_EQ(transfers[0].name, staged.toLatin1());
  EXPECT_EQ(scale.Firmware().Image(fakescale::ScaleImage::BootLoader), firmware);

  // A PUT: the scale's application lands in the folder, then where the engineer wants it.
  const QByteArray application = QByteArray("application ").repeated(300);
  scale.Firmware().SetImage(fakescale::ScaleImage::Application, application);
  const QString destination = scratch.filePath(QStringLiteral("recalled/app.blk"));
  ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("recalled"))));
  // Only the last part of the destination gives the name the scale writes to; the path itself
  // comes into play later, in takeFile().
  const QString name = control.nameForPut(destination);
  EXPECT_EQ(name, QStringLiteral("app.blk"));
  fetch(":PUTAPP:", name);
  transfers = scale.Firmware().Transfers();
  ASSERT_EQ(transfers.size(), 1);
  EXPECT_TRUE(transfers[0].ok) << qPrintable(transfers[0].error);
  QString error;
  ASSERT_TRUE(control.takeFile(name, destination, &error)) << qPrintable(error);
  EXPECT_EQ(sttest::readFile(destination), application);
  // takeFile() moves the file: after it succeeds, the served folder no longer holds the name.
  EXPECT_FALSE(QFile::exists(served() + u'/' + name));

  control.stop();
  EXPECT_FALSE(control.isRunning());
  for (qint64 pid : pids)
    EXPECT_TRUE(tscGone(pid)) << pid;
  // The loop above checks the process known from the start; this scan also finds any other process
  // still serving the folder.
  EXPECT_TRUE(tscServingPids(served()).isEmpty());
}

TEST_F(TftpServerControlOnScale, TheServerEndsWithTheControlAndTheWindow)
{
  // Closing the window stops the server through its hook.
  startServer();
  QList<qint64> pids = tscServingPids(served());
  ASSERT_EQ(pids.size(), 1);
  window->Form_Unload();
  EXPECT_TRUE(tscGone(pids[0]));

  // Destroying the control stops it too.
  {
    // This control belongs to no window but reads the same stored address, port and folder. It can
    // use the port because the window's server has ended by then, as checked just above.
    TftpServerControl control;
    control.ensureTftpServerRunning();
    // As in startServer: the child that answered the start's probe may
    // still be there for a moment.
    ASSERT_TRUE(WaitFor(
      [&] {
        // The list is filled from outside the inner scope, so the number found here is still
        // available after the control has been destroyed at the closing brace.
        pids = tscServingPids(served());
        return pids.size() == 1;
      },
      10000))
      << pids.size();
  }
  EXPECT_TRUE(tscGone(pids[0]));
}

TEST_F(TftpServerControlOnScale, AServerItDidNotStartIsReportedAndLeftAlone)
{
  Start();
  TftpServerControl& control = TftpServerControl::install(*window);
  EXPECT_EQ(&TftpServerControl::install(*window), &control); // one per window

  // Another program's socket on the port.
  QUdpSocket taken;
  // Port 0 lets the system pick a free port, and localPort() then tells which one, so the port is
  // certain to be occupied when the control tries it.
  ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));
  usePort(taken.localPort());
  try {
    control.ensureTftpServerRunning();
    ADD_FAILURE() << "started on a taken port";
  } catch (const ServiceToolError& error) {
    EXPECT_EQ(error.Number(), TftpServerControl::serverStartError);
    EXPECT_TRUE(error.Description().contains(QStringLiteral("is taken"))) << qPrintable(error.Description());
  }
  EXPECT_FALSE(control.isRunning());
  // The failed start must leave the other program's socket as it was.
  EXPECT_EQ(taken.state(), QAbstractSocket::BoundState);

  // Another TFTP server on the port: it keeps serving after our attempt and our stop.
  fakescale::test::TftpTestServer other;
  std::string reason;
  ASSERT_TRUE(other.Start(reason)) << reason;
  usePort(other.server.Port());
  // Here something on the port does speak TFTP, and that must not pass for the control's own
  // server: the start has to fail just as with the plain socket.
  EXPECT_THROW(control.ensureTftpServerRunning(), ServiceToolError);
  // Neither an explicit stop nor the closing of the window may end a server that the control did
  // not start. The two checks below look at the other server's own state and at its process.
  control.stop();
  window->Form_Unload();
  EXPECT_TRUE(other.server.IsRunning());
  EXPECT_EQ(tscServingPids(QDir(QString::fromStdString(other.server.Folder())).canonicalPath()).size(), 1);
}

TEST_F(TftpServerControlOnScale, StagingAndTakingFailClearly)
{
  Start();
  TftpServerControl& control = TftpServerControl::install(*window);
  const QString file = scratch.filePath(QStringLiteral("app.blk"));
  sttest::writeFile(file, "image");
  // Before the server runs, the two calls refuse in different ways: stage() throws, while
  // takeFile() returns false and fills in the error text.
  EXPECT_THROW(control.stage(file), ServiceToolError); // not running
  QString error;
  EXPECT_FALSE(control.takeFile(QStringLiteral("app.blk"), scratch.filePath(QStringLiteral("out")), &error));
  EXPECT_FALSE(error.isEmpty());

  control.ensureTftpServerRunning();
  try {
    control.stage(scratch.filePath(QStringLiteral("missing.blk")));
    ADD_FAILURE() << "staged a missing file";
  } catch (const ServiceToolError& e) {
    EXPECT_EQ(e.Number(), TftpServerControl::fileCopyError);
  }
  error.clear();
  const QString out = scratch.filePath(QStringLiteral("out"));
  // One name was never put, one climbs out of the served folder and one is an absolute path. Each
  // must be refused with a text, and the destination must not come into being.
  for (const QString& name : {QStringLiteral("never.put"), QStringLiteral("../app.blk"), QStringLiteral("/etc/passwd")}) {
    EXPECT_FALSE(control.takeFile(name, out, &error)) << qPrintable(name);
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_FALSE(QFile::exists(out));

  // Names for puts are plain and never those of files already there.
  EXPECT_EQ(control.nameForPut(QStringLiteral("/home/eng/my app.APP")), QStringLiteral("my_app.APP"));
  // A file with the plain name is placed in the folder to force a clash; the next call then puts
  // "-2" before the extension.
  sttest::writeFile(served() + QStringLiteral("/my_app.APP"), "left by an earlier put");
  EXPECT_EQ(control.nameForPut(QStringLiteral("/home/eng/my app.APP")), QStringLiteral("my_app-2.APP"));
  // A path ending in a slash has no file name to derive anything from, so the fixed name "image"
  // is used.
  EXPECT_EQ(control.nameForPut(QStringLiteral("/home/eng/")), QStringLiteral("image"));
}

} // namespace
