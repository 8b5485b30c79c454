// The scale's side of the firmware jobs on its text-command port: which
// program runs, restarts, and images fetched from and put to a real TFTP
// server on 127.0.0.1.
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"
#include "tests/fakescale/TextCommandReplies.h"
#include "tests/fakescale/TftpTestServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace fakescale::test {
namespace {

// A command as the PC frames it: the word and two arguments, each closed by a NUL.
QByteArray Frame(const QByteArray& word, const QByteArray& first = {}, const QByteArray& second = {})
{
  // ":WHICHEXE:" alone makes 13 bytes: the scale serves the first 11 and skips the two NULs of the
  // empty arguments.
  return word + '\0' + first + '\0' + second + '\0';
}

// The bytes repeat every 251 places, which doesn't divide TFTP's default block of 512 bytes, so
// swapping two neighbouring blocks changes the content. The seed shifts the whole sequence.
QByteArray Pattern(int size, int seed)
{
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i)
    bytes[i] = char((i * 13 + seed) % 251);
  return bytes;
}

const QByteArray kOk = textreply::kTftpStatusOk;
const QByteArray kError = textreply::kTftpStatusError;

// Sets up a TFTP server in the PC's role, a scale that knows it and one connected client. Members
// are destroyed in reverse order, so the client and the scale are gone before the server.
class ScaleFirmware : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string error;
    // The server has to run before its address and port are handed to the scale.
    ASSERT_TRUE(tftp.Start(error)) << error;
    ASSERT_TRUE(scale.StartTextCommands());
    scale.Firmware().SetTftpServer(tftp.Address(), tftp.server.Port());
    // Known texts in place of the built-in images let a test tell an untouched image from a
    // replaced one.
    scale.Firmware().SetImage(ScaleImage::BootLoader, kOldBoot);
    scale.Firmware().SetImage(ScaleImage::Application, kOldApp);
    ASSERT_TRUE(client.Connect(scale.Address(), scale.TextCommandPort()));
  }

  // Stages bytes as the PC does and gives the name the scale is told.
  std::string Stage(const QByteArray& bytes)
  {
    const QString path = m_scratch.path() + QStringLiteral("/image.bin");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closed before staging, so that no bytes are left in the buffer when the server is given the
    // path. The next call overwrites the same file.
    file.close();
    std::string name;
    EXPECT_TRUE(tftp.server.Stage(path.toStdString(), name));
    return name;
  }

  // Takes a file the scale has put from the server and reads it back. A file that can't be opened
  // gives an empty array, which fails the caller's comparison with a real image.
  QByteArray Taken(const std::string& name)
  {
    const QString path = m_scratch.path() + QStringLiteral("/taken");
    std::string error;
    EXPECT_TRUE(tftp.server.TakeFile(name, path.toStdString(), &error)) << error;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  const QByteArray kOldBoot = "old boot loader";
  const QByteArray kOldApp = "old application";
  TftpTestServer tftp;
  QTemporaryDir m_scratch;
  FakeScale scale;
  RawHostClient client;
};

TEST_F(ScaleFirmware, TheProgramWordSaysWhatRuns)
{
  // All four pairs of program and family. The last one leaves the boot loader running, which the
  // end of the test relies on.
  const struct {
    ScaleProgram program;
    bool lk;
    const char* word;
  } cases[] = {
      {ScaleProgram::Application, false, textreply::kWideExe},
      {ScaleProgram::BootLoader, false, textreply::kNarrowExe},
      {ScaleProgram::Application, true, textreply::kLkAppExe},
      {ScaleProgram::BootLoader, true, textreply::kNarrowExe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    scale.Firmware().SetProgram(c.program);
    scale.Firmware().SetLkFamily(c.lk);
    client.Send(Frame(":WHICHEXE:"));
    EXPECT_EQ(client.Read(int(qstrlen(c.word))), c.word);
  }
  // The empty arguments of the PC's frame are no commands of their own.
  EXPECT_EQ(scale.ReceivedCommands(), QList<QByteArray>(4, QByteArray(":WHICHEXE:\0", 11)));

  // A wrong word, then the scale's own again.
  scale.SetTextReply(":WHICHEXE:", textreply::kErrorExe);
  client.Send(Frame(":WHICHEXE:"));
  EXPECT_EQ(client.Read(10), textreply::kErrorExe);
  // With the set reply gone the word comes from the program again, and since the last case that is
  // the boot loader.
  scale.ClearTextReply(":WHICHEXE:");
  client.Send(Frame(":WHICHEXE:"));
  EXPECT_EQ(client.Read(11), textreply::kNarrowExe);
  // An extra answer to one of the empty arguments would show here.
  EXPECT_TRUE(client.Quiet());
}

TEST_F(ScaleFirmware, RestartsEndTheConnectionAndSwitchTheProgram)
{
  // The two verbs that switch the program start from the other one; the remaining three start from
  // the program that must stay.
  const struct {
    const char* verb;
    ScaleProgram before;
    ScaleProgram after;
  } cases[] = {
      {":REBOOTWIDE:", ScaleProgram::BootLoader, ScaleProgram::Application},
      {":REBOOTNARROW:", ScaleProgram::Application, ScaleProgram::BootLoader},
      {":REBOOTCOLD:", ScaleProgram::BootLoader, ScaleProgram::BootLoader},
      {":REBOOTWARM:", ScaleProgram::Application, ScaleProgram::Application},
      {":REBOOTFACTORY:", ScaleProgram::Application, ScaleProgram::Application},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.verb);
    scale.Firmware().SetProgram(c.before);
    // Each round needs a connection of its own, because a restart ends them all; the fixture's
    // client already goes with the first.
    RawHostClient pc;
    ASSERT_TRUE(pc.Connect(scale.Address(), scale.TextCommandPort()));
    // What follows a restart in the same write is never served.
    pc.Send(Frame(c.verb) + Frame(":WHICHEXE:"));
    // The close is the sign that the restart was served, so the scale's state is read only after
    // it.
    EXPECT_TRUE(pc.WaitClosed());
    EXPECT_EQ(scale.Firmware().Program(), c.after);
    // The restart being the last command in the log shows that the query sent along with it was
    // dropped.
    EXPECT_EQ(scale.ReceivedCommands().last(), QByteArray(c.verb) + '\0');
  }
  // All five count, including those that left the program as it was.
  EXPECT_EQ(scale.Firmware().Restarts(), 5);
  EXPECT_TRUE(client.WaitClosed());  // every PC, not only the one that asked

  // A command the scale lost restarts nothing.
  RawHostClient pc;
  ASSERT_TRUE(pc.Connect(scale.Address(), scale.TextCommandPort()));
  // The fault is taken before the verb is looked at, so the command never reaches Restart, and the
  // program is still the application from the last round.
  scale.InjectTextFault(Fault::Silent);
  pc.Send(Frame(":REBOOTNARROW:"));
  EXPECT_TRUE(pc.Quiet());
  EXPECT_EQ(scale.Firmware().Program(), ScaleProgram::Application);
}

TEST_F(ScaleFirmware, ARestartingScaleRefusesConnectionsForItsRestartTime)
{
  // The early attempt below has to fall inside this second.
  scale.Firmware().restartMs = 1000;
  client.Send(Frame(":REBOOTNARROW:"));
  ASSERT_TRUE(client.WaitClosed());
  RawHostClient early;
  EXPECT_FALSE(early.Connect(scale.Address(), scale.TextCommandPort()));

  RawHostClient later;
  const QDeadlineTimer deadline(kWaitMs);
  bool connected = false;
  // Tries again every 50 ms until the port is open; the deadline makes a scale that never comes
  // back fail the test instead of hanging it.
  while (!connected && !deadline.hasExpired()) {
    QThread::msleep(50);
    connected = later.Connect(scale.Address(), scale.TextCommandPort());
  }
  ASSERT_TRUE(connected);
  // The switch outlasts the restart: a new connection is told that the boot loader runs.
  later.Send(Frame(":WHICHEXE:"));
  EXPECT_EQ(later.Read(11), textreply::kNarrowExe);
}

TEST_F(ScaleFirmware, AFetchedImageReplacesTheProgramThatDoesNotRun)
{
  // With TFTP's default block of 512 bytes the sizes end differently: 1500 leaves a last block of
  // 476, 1536 is exactly three blocks and needs an empty one to mark the end, and 70000 is more
  // than 16 bits can count.
  const struct {
    const char* what;
    ScaleProgram program;
    bool lk;
    ScaleImage replaced;
    int size;
  } cases[] = {
      {"application runs", ScaleProgram::Application, false, ScaleImage::BootLoader, 1500},
      {"boot loader runs", ScaleProgram::BootLoader, false, ScaleImage::Application, 1536},
      {"LK application runs", ScaleProgram::Application, true, ScaleImage::Application, 70000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every round starts from the old images and an empty log, since the round before changed
    // both.
    scale.Firmware().SetImage(ScaleImage::BootLoader, kOldBoot);
    scale.Firmware().SetImage(ScaleImage::Application, kOldApp);
    scale.Firmware().ClearTransfers();
    scale.Firmware().SetProgram(c.program);
    scale.Firmware().SetLkFamily(c.lk);
    // The size as seed gives each round its own content: the first bytes are 245, 30 and 222.
    const QByteArray image = Pattern(c.size, c.size);
    const std::string name = Stage(image);

    client.Send(Frame(":FILENAME:", ":GET:", QByteArray::fromStdString(name)));
    // The scale answers only after storing the image and logging the transfer, so the checks below
    // need no further wait.
    EXPECT_EQ(client.Read(int(kOk.size())), kOk);
    // The other image of the two, which must come through unchanged.
    const ScaleImage kept = c.replaced == ScaleImage::BootLoader ? ScaleImage::Application : ScaleImage::BootLoader;
    EXPECT_EQ(scale.Firmware().Image(c.replaced), image);
    EXPECT_EQ(scale.Firmware().Image(kept), kept == ScaleImage::BootLoader ? kOldBoot : kOldApp);
    const QList<TftpTransfer> log = scale.Firmware().Transfers();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].kind, TftpTransfer::Kind::Get);
    EXPECT_EQ(log[0].name, QByteArray::fromStdString(name));
    EXPECT_EQ(log[0].image, c.replaced);
    EXPECT_EQ(log[0].bytes, c.size);
    EXPECT_TRUE(log[0].ok);
  }
}

TEST_F(ScaleFirmware, ThePcGetsTheImagesTheScaleHolds)
{
  // Different sizes and seeds, so that images sent under each other's name can't pass.
  const QByteArray boot = Pattern(2048, 1);
  const QByteArray app = Pattern(5000, 2);
  scale.Firmware().SetImage(ScaleImage::BootLoader, boot);
  scale.Firmware().SetImage(ScaleImage::Application, app);

  client.Send(Frame(":FILENAME:", ":PUTBOOT:", "10.0.0.7.BTT"));
  EXPECT_EQ(client.Read(int(kOk.size())), kOk);
  // Sent only after the first answer, which fixes the order of the two log entries checked below.
  client.Send(Frame(":FILENAME:", ":PUTAPP:", "10.0.0.7.APP"));
  EXPECT_EQ(client.Read(int(kOk.size())), kOk);
  EXPECT_EQ(Taken("10.0.0.7.BTT"), boot);
  EXPECT_EQ(Taken("10.0.0.7.APP"), app);

  const QList<TftpTransfer> log = scale.Firmware().Transfers();
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0].kind, TftpTransfer::Kind::Put);
  EXPECT_EQ(log[0].image, ScaleImage::BootLoader);
  EXPECT_EQ(log[1].image, ScaleImage::Application);
  EXPECT_EQ(log[1].bytes, app.size());
  EXPECT_EQ(scale.Firmware().Image(ScaleImage::Application), app);  // a put changes nothing at the scale
}

TEST_F(ScaleFirmware, FailedTransfersAnswerAnErrorAndChangeNothing)
{
  // This file is really on the server, so the cases that ask for it fail through what they arrange
  // and not for want of a file.
  const std::string staged = Stage("new boot loader");
  // Each arrange step spoils one thing just before its command is sent.
  const struct {
    const char* what;
    QByteArray command;
    std::function<void()> arrange;
  } cases[] = {
      {"no such file", Frame(":FILENAME:", ":GET:", "missing.bin"), [] {}},
      {"TFTP error set", Frame(":FILENAME:", ":GET:", QByteArray::fromStdString(staged)),
       [this] { scale.Firmware().InjectTftpError(); }},
      {"no server known", Frame(":FILENAME:", ":GET:", QByteArray::fromStdString(staged)),
       [this] { scale.Firmware().SetTftpServer(QHostAddress(), 0); }},
      {"server gone", Frame(":FILENAME:", ":PUTBOOT:", "10.0.0.7.BTT"),
       [this] {
         // Nobody answers on this port, so the short limit set next keeps the case from waiting
         // the default ten seconds.
         scale.Firmware().SetTftpServer(tftp.Address(), FreeUdpPort());
         scale.Firmware().tftpTimeoutMs = 300;
       }},
      {"unknown transfer", Frame(":FILENAME:", ":PUTALL:", "all.bin"), [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    client.Send(c.command);
    EXPECT_EQ(client.Read(int(kError.size())), kError);
    // Two of the cases replace the server, so it is put back before the next one.
    scale.Firmware().SetTftpServer(tftp.Address(), tftp.server.Port());
  }
  EXPECT_EQ(scale.Firmware().Image(ScaleImage::BootLoader), kOldBoot);
  EXPECT_EQ(scale.Firmware().Image(ScaleImage::Application), kOldApp);
  // The failed put was aimed at another port, so the real server must hold no file of that name.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(tftp.server.PathOf("10.0.0.7.BTT"))));
  const QList<TftpTransfer> log = scale.Firmware().Transfers();
  ASSERT_EQ(log.size(), 4);  // the unknown transfer is none
  for (const TftpTransfer& transfer : log) {
    // A set error and an unknown server fail before any TFTP exchange, yet they leave an entry
    // with an error text like the others.
    EXPECT_FALSE(transfer.ok);
    EXPECT_FALSE(transfer.error.isEmpty());
    EXPECT_EQ(transfer.bytes, 0);
  }

  // A lost command moves nothing and gets no answer.
  scale.InjectTextFault(Fault::Silent);
  // Server and file are in order again here, so only the fault keeps this transfer from running.
  client.Send(Frame(":FILENAME:", ":GET:", QByteArray::fromStdString(staged)));
  EXPECT_TRUE(client.Quiet());
  EXPECT_EQ(scale.Firmware().Transfers().size(), 4);
}

TEST_F(ScaleFirmware, AScaleStoppedDuringATransferStopsAtOnce)
{
  // Nobody answers on this port: the transfer would wait its whole limit.
  scale.Firmware().SetTftpServer(tftp.Address(), FreeUdpPort());
  // The transfer may wait 60 s but the stop only 30 s, so a stop that sat out the transfer would
  // overrun the deadline below.
  scale.Firmware().tftpTimeoutMs = 60000;
  client.Send(Frame(":FILENAME:", ":PUTAPP:", "10.0.0.7.APP"));
  // No answer yet means the transfer is still under way when the scale is stopped.
  ASSERT_TRUE(client.Quiet());
  const QDeadlineTimer limit(30000);
  scale.Stop();
  EXPECT_FALSE(limit.hasExpired()) << "the stop waited for the transfer's limit";
}

}  // namespace
}  // namespace fakescale::test
