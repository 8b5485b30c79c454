// The simulated scale program answers as the generation it is given, on
// every port that names one: discovery, the version query and the property
// listing; without the option it keeps its old answers.
#include "tests/fakescale/ScaleGeneration.h"
#include "tests/fakescale/SimulatedScaleProcess.h"
#include "tests/fakescale/VersionReply.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUdpSocket>

namespace fakescale::test {
namespace {

constexpr int kProgramWaitMs = 5000;
// ProgramPort spells this address out in its pattern, so the two must change together.
const char kProgramAddress[] = "127.0.38.31";

// Runs the parser alone on accepted names and on near misses, such as P770 with a digit too few
// and 00410 just past the last block-file generation.
TEST(ScaleGenerationName, KnownFormsAndTheirVersions)
{
  struct Case {
    const char* name;
    bool known;
    const char* version;
    const char* protocol;
  };
  const Case cases[] = {
    {"P7700", true, "v77.00", "P7700"},
    {"P7501", true, "v75.01", "P7501"},
    {"p4000", true, "v40.00", "P4000"},  // as typed in a hurry
    {" P6400 ", true, "v64.00", "P6400"},
    {"00350", true, "v3.50", "P0350"},
    {"00300", true, "v3.00", "P0300"},
    {"00400", true, "v4.00", "P0400"},
    {"P3999", false, "", ""},
    {"P770", false, "", ""},
    {"P77000", false, "", ""},
    {"00410", false, "", ""},
    {"00355", false, "", ""},
    {"00290", false, "", ""},
    {"Q", false, "", ""},
    {"", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto generation = ParseScaleGeneration(QString::fromLatin1(c.name));
    ASSERT_EQ(generation.has_value(), c.known);
    if (!generation)
      continue;
    EXPECT_EQ(generation->version, c.version);
    EXPECT_EQ(generation->protocol, c.protocol);
  }
}

// The port a "<what> on 127.0.38.31:<port>" line of the program names.
quint16 ProgramPort(const QString& output, const char* what)
{
  const QRegularExpression line(QString::fromLatin1(what) + QStringLiteral(" on 127\\.0\\.38\\.31:(\\d+)"));
  // Without a matching line the capture is empty and the port comes out as 0.
  return quint16(line.match(output).captured(1).toUInt());
}

// Bytes from `socket` until `done` holds or the wait is over.
QByteArray ReadFromProgram(QTcpSocket& socket, const std::function<bool(const QByteArray&)>& done)
{
  QByteArray received;
  QElapsedTimer clock;
  clock.start();
  // Waits in slices of at most 100 ms, so both the condition and the clock are looked at again
  // after each; when the time runs out the caller gets what has come so far.
  while (!done(received) && clock.elapsed() < kProgramWaitMs) {
    socket.waitForReadyRead(100);
    received += socket.readAll();
  }
  return received;
}

// Opens a connection for this one command and returns the bytes read until done holds; a failed
// connection gives an empty array, which the callers' checks then reject.
QByteArray AskProgram(quint16 port, const QByteArray& command, const std::function<bool(const QByteArray&)>& done)
{
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QString::fromLatin1(kProgramAddress)), port);
  if (!socket.waitForConnected(kProgramWaitMs))
    return {};
  socket.write(command);
  socket.waitForBytesWritten(kProgramWaitMs);
  return ReadFromProgram(socket, done);
}

// A text field of the version record (NUL-padded).
QByteArray VersionRecordText(const QByteArray& reply, int offset, int width)
{
  // The record starts two bytes after the text's end: a text of 23 characters has its NUL at 23
  // and the record at 25.
  const qsizetype recordAt = reply.indexOf('\0') + 2;
  const QByteArray field = reply.mid(recordAt + offset, width);
  // A field that fills its whole width has no NUL and is taken entire.
  return field.left(field.indexOf('\0') < 0 ? field.size() : field.indexOf('\0'));
}

// Starts the program anew for each case, reads the ports from its output, asks on all three, and
// ends by checking that Stop succeeds.
TEST(SimulatedScaleProgram, AnswersAsTheGenerationItIsGivenOnEveryPort)
{
  struct Case {
    const char* generation;  // nullptr: the option left out
    const char* discoveryFirmware;
    const char* versionText;
    const char* recordVersion;
    const char* recordProtocol;
  };
  // Without the option the answers do not agree: discovery names v75.01 while the version record
  // says v3.50.
  const Case cases[] = {
    {nullptr, "Veldra Q v75.01", versionreply::kDefaultText, "v3.50", "P0350"},
    {"P7700", "Veldra Q v77.00", "Veldra Q v77.00 build 7", "v77.00", "P7700"},
    {"00350", "Veldra Q v3.50", "Veldra Q v3.50 build 7", "v3.50", "P0350"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation ? c.generation : "no generation");
    // Port 0 lets the system choose free ports, so runs do not collide; the real numbers come from
    // the program's output.
    QStringList arguments{"--address", kProgramAddress,    "--port",          "0", "--text-port",
                          "0",         "--block-port", "0", "--discovery-port", "0"};
    if (c.generation)
      arguments << "--generation" << c.generation;
    SimulatedScaleProcess program;
    ASSERT_TRUE(program.Start(arguments, QStringLiteral("discovery on "), 1))
        << program.Output().toStdString() << program.Errors().toStdString();

    QUdpSocket pc;
    ASSERT_TRUE(pc.bind(QHostAddress(QString::fromLatin1(kProgramAddress)), 0));
    pc.writeDatagram(QByteArray(":PELTORUNDAXENQ:"), QHostAddress(QString::fromLatin1(kProgramAddress)),
                     ProgramPort(program.Output(), "discovery"));
    ASSERT_TRUE(pc.waitForReadyRead(kProgramWaitMs));
    const QByteArray hello = pc.receiveDatagram().data();
    // The brackets tie the match to the whole field, so a longer firmware text does not pass.
    EXPECT_TRUE(hello.contains(QByteArray("[" + QByteArray(c.discoveryFirmware) + "]"))) << hello.toStdString();

    // For P7700 the text has 23 characters, so 23 + 2 + 185 gives 210 bytes.
    const int replySize = int(qstrlen(c.versionText)) + 2 + 185;
    // The length is given because the command's closing NUL would otherwise be left out.
    const QByteArray version = AskProgram(ProgramPort(program.Output(), "block link"),
                                   QByteArray(":WHICHVERSION:\0", 15),
                                   [&](const QByteArray& bytes) { return bytes.size() >= replySize; });
    ASSERT_EQ(version.size(), replySize);
    EXPECT_EQ(version.left(version.indexOf('\0')), c.versionText);
    EXPECT_EQ(VersionRecordText(version, 121, 16), c.recordVersion);
    EXPECT_EQ(VersionRecordText(version, 137, 16), c.recordProtocol);

    const QByteArray listing = AskProgram(ProgramPort(program.Output(), "text commands"),
                                   QByteArray(":PROPERTY:\0", 11),
                                   [](const QByteArray& bytes) { return bytes.contains("END PROPERTY"); });
    EXPECT_TRUE(listing.contains(c.discoveryFirmware)) << listing.toStdString();
    EXPECT_TRUE(listing.contains(kProgramAddress)) << listing.toStdString();

    EXPECT_TRUE(program.Stop()) << program.Output().toStdString();
  }
}

TEST(SimulatedScaleProgram, RefusesAGenerationItDoesNotKnowBeforeItListens)
{
  SimulatedScaleProcess program;
  // P77 has too few digits for the host pattern, and the program must give up before it prints the
  // line awaited here.
  EXPECT_FALSE(program.Start({"--address", kProgramAddress, "--port", "0", "--generation", "P77"},
                             QStringLiteral("host protocol on "), 1));
  EXPECT_FALSE(program.Stop());  // exit code 2
  EXPECT_TRUE(program.Errors().contains(QStringLiteral("unknown generation P77"))) << program.Errors().toStdString();
  EXPECT_FALSE(program.Output().contains(QStringLiteral("host protocol on")));
}

}  // namespace
}  // namespace fakescale::test
