// The TFTP server stand-in: plain names, staging, files taken out, and the
// server process itself (in.tftpd on 127.0.0.1, a real transfer each way).
#include "platform/tftp/TftpNames.h"
#include "platform/tftp/TftpServer.h"
#include "tests/fakescale/TftpClient.h"
#include "tests/fakescale/TftpTestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

using fakescale::test::TftpTestServer;

// ---------------------------------------------------------------- names

TEST(TftpNames, OnlyPlainNamesAddressTheFolder)
{
  // The refused names cover an empty name, a leading dot, both kinds of slash, a double dot inside
  // a name, control characters and bytes beyond ASCII. Length is tested at its edge: 255
  // characters pass, 256 do not. The literal "\x7f" "del" is split because a hex escape would
  // otherwise take in the d and e as further digits.
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"app.bin", true},        {"10.0.0.7.BTT", true},  {"shop 1.APP", true},  {"a-b_c+d.e", true},
      {"", false},              {".hidden", false},      {"..", false},         {"../etc/passwd", false},
      {"/etc/passwd", false},   {"sub/app.bin", false},  {"sub\\app.bin", false}, {"a..b", false},
      {"tab\there", false},     {"\x7f" "del", false},   {"caf\xc3\xa9", false}, {std::string(256, 'a'), false},
      {std::string(255, 'a'), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPlainTftpName(c.name), c.plain) << c.name;
}

TEST(TftpNames, StagedNamesComeFromTheFileName)
{
  // The name is what follows the last slash of either kind, with unsuitable characters replaced
  // one by one by an underscore: "my image (2).bin" has a space and two brackets, giving
  // "my_image__2_.bin". Where nothing usable is left, as with "/images/..." or an empty path, the
  // name is "image". An overlong name loses the end of its stem and keeps its extension: 80
  // letters are cut to 60, which with ".bin" makes 64 characters.
  const struct {
    std::string source;
    std::string name;
  } cases[] = {
      {"/images/app-7.2.bin", "app-7.2.bin"},
      {"C:\\images\\boot.bin", "boot.bin"},
      {"/images/.hidden", "_hidden"},
      {"/images/my image (2).bin", "my_image__2_.bin"},
      {"/images/a..b", "a_.b"},
      {"/images/...", "image"},
      {"/images/", "image"},
      {"", "image"},
      {"/x/" + std::string(80, 's') + ".bin", std::string(60, 's') + ".bin"},
  };
  for (const auto& c : cases) {
    const std::string name = PlainTftpNameFor(c.source);
    EXPECT_EQ(name, c.name) << c.source;
    EXPECT_TRUE(IsPlainTftpName(name)) << name;
  }
  // The number goes before the extension, or at the end when there is none.
  EXPECT_EQ(NumberedTftpName("app.bin", 2), "app-2.bin");
  EXPECT_EQ(NumberedTftpName("image", 12), "image-12");
  // The name is already 64 characters long and "-99" needs three more, so the stem gives up three
  // letters: 57 + 3 + 4 is 64 again.
  const std::string longName = NumberedTftpName(std::string(60, 's') + ".bin", 99);
  EXPECT_EQ(longName, std::string(57, 's') + "-99.bin");
  EXPECT_LE(longName.size(), kMaxStagedNameLength);
}

// ---------------------------------------------------------------- server

QByteArray Pattern(int size, int seed)
{
  QByteArray bytes(size, '\0');
  // The pattern repeats every 253 bytes, which does not divide evenly into 512-byte blocks.
  // Neighbouring blocks therefore differ, and a lost, doubled or swapped block shows up when the
  // files are compared.
  for (int i = 0; i < size; ++i)
    bytes[i] = char((i * 31 + seed) % 253);
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
  // A file that can't be opened reads as empty. ProcessesServing relies on this, because a process
  // may end between the listing of /proc and the reading of its files.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Live processes (zombies aside) whose command line names the folder.
int ProcessesServing(const std::string& folder)
{
  int count = 0;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    // Only the result of the conversion matters: entries of /proc such as "self" or "sys" are no
    // numbers and are skipped.
    pid.toInt(&number);
    if (!number)
      continue;
    // The kernel separates the arguments with NUL bytes; as spaces they make one readable text to
    // search.
    const QByteArray commandLine = ReadFile("/proc/" + pid + "/cmdline").replace('\0', ' ');
    const QByteArray stat = ReadFile("/proc/" + pid + "/stat");
    // The process name stands in brackets in this file and may contain a closing bracket itself,
    // so the last one is looked for. The state letter follows after a space: in "12 (a) b) Z 1" it
    // is the Z, two characters past the last bracket.
    const qsizetype close = stat.lastIndexOf(')');
    const bool zombie = close > 0 && stat.mid(close + 2, 1) == "Z";
    if (commandLine.contains(QByteArray::fromStdString(folder)) && !zombie)
      ++count;
  }
  return count;
}

bool NoProcessServing(const std::string& folder)
{
  // Processes need a moment to go after they are told to end, so the count is polled every 20 ms
  // for up to three seconds instead of being read once.
  const QDeadlineTimer deadline(3000);
  while (ProcessesServing(folder) != 0) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(20);
  }
  return true;
}

class TftpServer : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string error;
    // A fatal failure here keeps the test body from running, so the tests can take a running
    // server for granted.
    ASSERT_TRUE(tftp.Start(error)) << error;
  }

  QString Scratch(const QString& name) const { return m_scratch.path() + '/' + name; }

  // Address and port are read from the server at each call, so a transfer follows the server when
  // a test starts it again on another port.
  fakescale::TftpOutcome Get(const std::string& name, QByteArray& file)
  {
    return fakescale::TftpGet(tftp.Address(), tftp.server.Port(), QByteArray::fromStdString(name), 5000, m_cancel,
                              file);
  }
  fakescale::TftpOutcome Put(const std::string& name, const QByteArray& file)
  {
    return fakescale::TftpPut(tftp.Address(), tftp.server.Port(), QByteArray::fromStdString(name), file, 5000,
                              m_cancel);
  }

  TftpTestServer tftp;
  QTemporaryDir m_scratch;
  // The transfers take a cancel flag; no test here sets it.
  std::atomic<bool> m_cancel{false};
};

TEST_F(TftpServer, ServesStagedImagesAndTakesWhatScalesPut)
{
  CTftpServer& server = tftp.server;
  EXPECT_TRUE(server.IsRunning());
  EXPECT_EQ(CTftpServer::Current(), &server);
  EXPECT_EQ(server.Address(), "127.0.0.1");
  // The server reports its folder with links resolved, so the expected path has to be resolved as
  // well before the two are compared.
  EXPECT_EQ(server.Folder(), QDir(QString::fromStdString(tftp.Folder())).canonicalPath().toStdString());

  // Sizes around the 512-byte block: a last block of its own, and an empty one.
  for (const int size : {1500, 1536, 70000}) {
    // TFTP ends a transfer with a block shorter than 512 bytes. 1500 bytes end in a block of 476,
    // while 1536 are exactly three full blocks and need an empty fourth. 70000 bytes take 136 full
    // blocks and one of 368.
    SCOPED_TRACE(size);
    const QByteArray image = Pattern(size, size);
    // The space in the file name is deliberate: staging has to turn it into the underscore
    // expected below.
    const QString source = Scratch(QStringLiteral("app %1.bin").arg(size));
    ASSERT_TRUE(WriteFile(source, image));
    std::string name;
    ASSERT_TRUE(server.Stage(source.toStdString(), name));
    EXPECT_EQ(name, "app_" + std::to_string(size) + ".bin");
    QByteArray fetched;
    const fakescale::TftpOutcome got = Get(name, fetched);
    ASSERT_TRUE(got.ok) << got.error.toStdString();
    EXPECT_EQ(fetched, image);

    const fakescale::TftpOutcome put = Put("10.0.0.7.BTT", image);
    ASSERT_TRUE(put.ok) << put.error.toStdString();
    const QString saved = Scratch(QStringLiteral("saved.BTT"));
    std::string error;
    // Taking a file moves it: the content is at the new place and the served folder no longer has
    // it. This also lets the next round put a file of the same name afresh.
    ASSERT_TRUE(server.TakeFile("10.0.0.7.BTT", saved.toStdString(), &error)) << error;
    EXPECT_EQ(ReadFile(saved), image);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(server.PathOf("10.0.0.7.BTT"))));
  }

  // Taken to where it lies already, the file stays.
  ASSERT_TRUE(Put("10.0.0.7.APP", "application").ok);
  // Source and destination are the same path here. Clearing away the source after a copy, as in an
  // ordinary move, would destroy the only copy.
  const std::string inPlace = server.PathOf("10.0.0.7.APP");
  EXPECT_TRUE(server.TakeFile("10.0.0.7.APP", inPlace));
  EXPECT_EQ(ReadFile(QString::fromStdString(inPlace)), "application");
}

TEST_F(TftpServer, StagingNeverReplacesAnotherImage)
{
  CTftpServer& server = tftp.server;
  ASSERT_TRUE(QDir().mkpath(Scratch(QStringLiteral("a"))) && QDir().mkpath(Scratch(QStringLiteral("b"))));
  // Both images have the same file name in different folders, so their staged names would collide.
  const QString first = Scratch(QStringLiteral("a/app.bin"));
  const QString second = Scratch(QStringLiteral("b/app.bin"));
  ASSERT_TRUE(WriteFile(first, "first image") && WriteFile(second, "second image"));

  std::string name1, name2, again;
  // The order matters: the second image finds "app.bin" occupied by other content and gets
  // "app-2.bin". Staging the first again must then lead back to "app.bin" and not to a third name.
  ASSERT_TRUE(server.Stage(first.toStdString(), name1));
  ASSERT_TRUE(server.Stage(second.toStdString(), name2));
  ASSERT_TRUE(server.Stage(first.toStdString(), again));
  EXPECT_EQ(name1, "app.bin");
  EXPECT_EQ(name2, "app-2.bin");
  EXPECT_EQ(again, "app.bin");  // the same image is staged once
  EXPECT_EQ(ReadFile(QString::fromStdString(server.PathOf(name1))), "first image");
  EXPECT_EQ(ReadFile(QString::fromStdString(server.PathOf(name2))), "second image");

  std::string error;
  // name1 serves only as an output from here on; its staged value has been checked above.
  EXPECT_FALSE(server.Stage(Scratch(QStringLiteral("missing.bin")).toStdString(), name1, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(server.Stage(m_scratch.path().toStdString(), name1, &error));  // a folder is no image
}

TEST_F(TftpServer, NothingOutsideTheFolderIsReachable)
{
  CTftpServer& server = tftp.server;
  const std::string folder = server.Folder();
  EXPECT_EQ(server.PathOf("10.0.0.7.APP"), folder + "/10.0.0.7.APP");
  for (const std::string name : {"../secret", "/etc/passwd", "sub/x", ".hidden", "..", "", "a\\b"}) {
    SCOPED_TRACE(name);
    // For a name that isn't plain, PathOf answers with an empty string, and TakeFile and Remove
    // refuse it.
    EXPECT_EQ(server.PathOf(name), "");
    EXPECT_FALSE(server.TakeFile(name, Scratch(QStringLiteral("out")).toStdString()));
    EXPECT_FALSE(server.Remove(name));
  }

  // A file beside the folder: neither the server nor TakeFile hands it out.
  const QString secret = QString::fromStdString(folder) + QStringLiteral("/../secret");
  ASSERT_TRUE(WriteFile(secret, "not for scales"));
  QByteArray fetched;
  // The same file is asked for twice, once by climbing out of the folder and once by its absolute
  // path.
  EXPECT_FALSE(Get("../secret", fetched).ok);
  EXPECT_FALSE(Get(QDir(secret).canonicalPath().toStdString(), fetched).ok);
  // "link" is a plain name and passes the name check, so here the refusal has to come from what
  // the entry is. The checks below show that nothing was written to the destination and that the
  // file behind the link is unchanged.
  ASSERT_TRUE(QFile::link(secret, QString::fromStdString(folder + "/link")));
  const QString out = Scratch(QStringLiteral("out"));
  EXPECT_FALSE(server.TakeFile("link", out.toStdString()));
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_EQ(ReadFile(secret), "not for scales");
}

TEST_F(TftpServer, StopLeavesNoProcess)
{
  CTftpServer& server = tftp.server;
  // The folder is copied before Stop, because the search for processes afterwards still needs it.
  const std::string folder = server.Folder();
  // A put leaves a process of the server waiting for a resent last block.
  ASSERT_TRUE(Put("left.APP", "image").ok);
  // The count is a lower bound, since the server may have forked for the transfer.
  EXPECT_GE(ProcessesServing(folder), 1);
  server.Stop();
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(CTftpServer::Current(), nullptr);
  EXPECT_EQ(server.Port(), 0);
  // The name is plain, so the empty answer comes from the server being stopped.
  EXPECT_EQ(server.PathOf("left.APP"), "");
  std::string name;
  EXPECT_FALSE(server.Stage(folder + "/left.APP", name));
  EXPECT_TRUE(NoProcessServing(folder));
}

TEST_F(TftpServer, StartingAgainMovesTheServer)
{
  CTftpServer& server = tftp.server;
  const std::string first = server.Folder();
  const QString folder = Scratch(QStringLiteral("second"));
  std::string error;
  // Start is called on a running server: it has to end the first one and take over the new folder.
  // Nothing here creates that folder beforehand, so Start makes it as well.
  ASSERT_TRUE(server.Start(folder.toStdString(), "127.0.0.1", fakescale::test::FreeUdpPort(), error)) << error;
  EXPECT_TRUE(NoProcessServing(first));
  EXPECT_EQ(server.Folder(), QDir(folder).canonicalPath().toStdString());
  // The file must turn up in the new folder, which proves that the new process answers and not a
  // remnant of the old one.
  ASSERT_TRUE(Put("moved.APP", "x").ok);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/moved.APP")));
}

TEST(TftpServerStart, FailuresSayWhy)
{
  QTemporaryDir dir;
  const std::string folder = QString(dir.path() + QStringLiteral("/tftp")).toStdString();
  // Binding to port 0 lets the system choose a free port. The socket stays open to the end of the
  // test, which keeps that port occupied for the "port taken" row.
  QUdpSocket taken;
  ASSERT_TRUE(taken.bind(QHostAddress::LocalHost, 0));

  // Each row spoils one argument of Start, and the last column is a fragment that the error text
  // must contain.
  const struct {
    const char* what;
    std::string program;
    std::string address;
    WORD port;
    std::string says;
  } cases[] = {
      {"port taken", CTftpServer::kDefaultProgram, "127.0.0.1", taken.localPort(), "is taken"},
      {"no program", "/nonexistent/in.tftpd", "127.0.0.1", fakescale::test::FreeUdpPort(), "tftpd-hpa"},
      {"bad address", CTftpServer::kDefaultProgram, "300.1.2.3", fakescale::test::FreeUdpPort(), "cannot serve"},
      {"port 0", CTftpServer::kDefaultProgram, "127.0.0.1", 0, "cannot serve"},
      // A program that ends at once never answers.
      {"ends at once", "/bin/false", "127.0.0.1", fakescale::test::FreeUdpPort(), "ended with code 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a server of its own, so nothing left by one failed start can affect the next.
    CTftpServer server(c.program);
    std::string error;
    EXPECT_FALSE(server.Start(folder, c.address, c.port, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(server.IsRunning());
    // A failed start must not leave the server registered as the current one.
    EXPECT_EQ(CTftpServer::Current(), nullptr);
  }
}

// Run by DiesWithTheProgram in a program of its own, which it then kills.
constexpr char kChildFolderVariable[] = "TZ_TFTP_CHILD_FOLDER";

// The DISABLED_ prefix keeps this out of ordinary runs, where the folder variable is not set and
// the first assertion would fail.
TEST(TftpServerChild, DISABLED_ServesUntilKilled)
{
  const QByteArray folder = qgetenv(kChildFolderVariable);
  ASSERT_FALSE(folder.isEmpty());
  CTftpServer server;
  std::string error;
  ASSERT_TRUE(server.Start(folder.toStdString(), "127.0.0.1", fakescale::test::FreeUdpPort(), error)) << error;
  std::printf("serving\n");
  // Output to a pipe is held back in a buffer. Without the flush the parent would wait for
  // "serving" until its time ran out.
  std::fflush(stdout);
  // The sleep keeps the server alive for the parent, and its limit ends the child even if the
  // parent never gets to kill it.
  QThread::sleep(30);  // killed long before
}

TEST(TftpServerStart, DiesWithTheProgram)
{
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/tftp");
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The folder travels in the environment and not as an argument. ProcessesServing searches
  // command lines, so it would otherwise count the child program itself as a server.
  environment.insert(QString::fromLatin1(kChildFolderVariable), folder);
  // The child runs its one test whatever shard this is.
  environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  program.setProcessEnvironment(environment);
  program.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TftpServerChild.DISABLED_ServesUntilKilled"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
  QByteArray output;
  // One deadline covers the whole wait: each pass may only use the time that remains of the 20
  // seconds.
  const QDeadlineTimer deadline(20000);
  // The output is collected over several passes because the word may arrive in pieces, with test
  // framework output before it. The loop also ends when the wait fails, for instance because the
  // child has exited.
  while (!output.contains("serving") && !deadline.hasExpired() && program.waitForReadyRead(int(deadline.remainingTime())))
    output += program.readAllStandardOutput();
  ASSERT_TRUE(output.contains("serving")) << output.toStdString();
  // The path is resolved only now that the child serves: for a folder that doesn't exist yet the
  // result would be empty, and an empty text is found in every command line.
  const std::string canonical = QDir(folder).canonicalPath().toStdString();
  EXPECT_GE(ProcessesServing(canonical), 1);

  // SIGKILL can't be caught, so no destructor or handler runs in the child. The server has to end
  // without any help from the program that started it.
  kill(static_cast<pid_t>(program.processId()), SIGKILL);
  // Waiting reaps the killed child before the search for processes that are left over.
  program.waitForFinished(5000);
  EXPECT_TRUE(NoProcessServing(canonical));
}

} // namespace
