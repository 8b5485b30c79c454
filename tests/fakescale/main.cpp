// tz418-fakescale: runs simulated scales on loopback addresses (one for each
// --address) until stopped (Ctrl+C), to try the programs without a scale.
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/ScaleGeneration.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// "a:b" with two numbers.
std::optional<std::pair<int, int>> NumberPair(const QString& text)
{
  const QStringList parts = text.split(QLatin1Char(':'));
  // "13:4" gives 13 and 4. "13" and "1:2:3" fail on the count of parts, and "13:" fails below
  // because an empty text is no number.
  if (parts.size() != 2)
    return std::nullopt;
  bool ok1 = false;
  bool ok2 = false;
  const int a = parts[0].toInt(&ok1);
  const int b = parts[1].toInt(&ok2);
  if (!ok1 || !ok2)
    return std::nullopt;
  return std::make_pair(a, b);
}

// Returns the exit status, so that main can report and leave in one statement; leaving main also
// destroys the scales already started.
int Fail(const QString& message)
{
  std::fprintf(stderr, "tz418-fakescale: %s\n", qPrintable(message));
  return 2;
}

// Written by the signal handler and polled by a timer in main. A handler may do very little, and
// calling into Qt is not part of it, so a flag of this type carries the request.
volatile std::sig_atomic_t g_stopAsked = 0;

void AskStop(int)
{
  g_stopAsked = 1;
}

}  // namespace

// Reads the options, sets up one scale after another, then runs the event loop until a stop is
// asked for. A bad value or a port that cannot be opened ends the program with status 2, even when
// earlier scales are already listening.
int main(int argc, char** argv)
{
  // Comes before the parser and the scales: process() takes the arguments from it. Being declared
  // first, it also outlives the scales.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tz418-fakescale"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A simulated scale on a loopback address."));
  parser.addHelpOption();
  const QCommandLineOption address({QStringLiteral("a"), QStringLiteral("address")},
                                   QStringLiteral("Loopback address to listen on; repeat it for "
                                                  "several scales at once."),
                                   QStringLiteral("address"), QStringLiteral("127.0.0.1"));
  // Has no default value, so that isSet() further down can tell whether the port was asked for.
  // The text, block-link and read-rate options work the same way.
  const QCommandLineOption discoveryPort(QStringLiteral("discovery-port"),
                                         QStringLiteral("Discovery port (23452 is the programs' own; 0: any "
                                                        "free one); without it the scale is not discovered."),
                                         QStringLiteral("port"));
  const QCommandLineOption generation(QStringLiteral("generation"),
                                      QStringLiteral("The data generation the scales answer as (discovery, "
                                                     "version query, properties), e.g. P7700 or 00350."),
                                      QStringLiteral("name"));
  // Has a default, unlike the other ports, because each scale opens its host-protocol port whether
  // or not the option is given.
  const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")},
                                QStringLiteral("Host protocol port (0: any free one)."),
                                QStringLiteral("port"),
                                QString::number(fakescale::kHostProtocolPort));
  const QCommandLineOption textPort(QStringLiteral("text-port"),
                                    QStringLiteral("Text command port (0: any free one); "
                                                   "without it the port stays closed."),
                                    QStringLiteral("port"));
  const QCommandLineOption blockPort(QStringLiteral("block-port"),
                                     QStringLiteral("Version query and block-file link port (0: any "
                                                    "free one); without it the port stays closed."),
                                     QStringLiteral("port"));
  const QCommandLineOption blockFile(QStringLiteral("block-file"),
                                     QStringLiteral("The block data file the scale sends when asked."),
                                     QStringLiteral("file"));
  const QCommandLineOption keepFiles(QStringLiteral("keep-files"),
                                     QStringLiteral("A block data file a PC sends is the one the scale "
                                                    "sends back when asked for that kind."));
  const QCommandLineOption order({QStringLiteral("b"), QStringLiteral("byte-order")},
                                 QStringLiteral("Byte order of the replies: H or N."),
                                 QStringLiteral("order"), QStringLiteral("N"));
  const QCommandLineOption scaleId(QStringLiteral("scale-id"),
                                   QStringLiteral("Source id of the replies."),
                                   QStringLiteral("id"), QStringLiteral("1"));
  const QCommandLineOption blockSize(QStringLiteral("max-block-size"),
                                     QStringLiteral("Largest packet the scale sends."),
                                     QStringLiteral("bytes"), QStringLiteral("502"));
  const QCommandLineOption prefix(QStringLiteral("prefix"),
                                  QStringLiteral("Prefix length of a command (repeatable)."),
                                  QStringLiteral("command:length"));
  const QCommandLineOption noRecord(QStringLiteral("no-record-status"),
                                   QStringLiteral("Status of a query for a record the scale does not keep "
                                                  "(default 0: a reply without data; a scale's system "
                                                  "tables answer -1120)."),
                                   QStringLiteral("status"));
  const QCommandLineOption table(QStringLiteral("table"),
                                 QStringLiteral("Load a command's table from a file (repeatable)."),
                                 QStringLiteral("command:file"));
  const QCommandLineOption fault(QStringLiteral("fault"),
                                 QStringLiteral("Misbehave on the next requests (repeatable), "
                                                "e.g. busy:3, silent, split-reply."),
                                 QStringLiteral("name[:times]"));
  const QCommandLineOption readRate(QStringLiteral("read-rate"),
                                    QStringLiteral("Bytes a second the scale reads of a block file a PC "
                                                   "sends (a slow scale); without it, as fast as they come."),
                                    QStringLiteral("bytes"));
  const QCommandLineOption replyDelay(QStringLiteral("reply-delay"),
                                      QStringLiteral("Milliseconds each host-protocol reply comes late."),
                                      QStringLiteral("ms"));
  const QCommandLineOption exitAfterStart(QStringLiteral("exit-after-start"),
                                          QStringLiteral("Stop as soon as the scale listens."));
  parser.addOptions({address, port, textPort, blockPort, blockFile, order, scaleId, blockSize, prefix, table, fault, exitAfterStart});
  const QCommandLineOption serial(QStringLiteral("serial"),
                                  QStringLiteral("Also offer the block-file link over a pseudo-terminal; "
                                                 "the PC opens the device printed."));
  parser.addOption(serial);
  parser.addOptions({discoveryPort, generation, keepFiles, noRecord, readRate, replyDelay});
  // Ends the program by itself after --help, an unknown option or a missing value, so the code
  // below sees only options that parsed. Whether a value makes sense is checked there.
  parser.process(app);

  // Settled before the first scale is made, so an unknown name fails without a port having been
  // opened. It stays empty when the option is absent, and the scales then keep their own answers.
  std::optional<fakescale::ScaleGeneration> named;
  if (parser.isSet(generation)) {
    named = fakescale::ParseScaleGeneration(parser.value(generation));
    if (!named)
      return Fail(QStringLiteral("unknown generation ") + parser.value(generation) +
                  QStringLiteral(" (P and four digits from P4000 on, e.g. P7700; or 00300 to 00400)"));
    QTextStream(stdout) << "answering as " << named->code << " (" << fakescale::kScaleProduct << ' '
                        << named->version << ')' << Qt::endl;
  }

  // Held by pointer so that a scale stays where it is when the vector grows; only the pointers
  // move. The vector lives to the end of main, and the scales with it.
  std::vector<std::unique_ptr<fakescale::FakeScale>> scales;
  // Without the option, values() gives the default address, so there is one scale. The other
  // options apply to each scale alike: two addresses with the same port number give two scales on
  // that port, one for each address.
  for (const QString& own : parser.values(address)) {
    scales.push_back(std::make_unique<fakescale::FakeScale>(QHostAddress(own)));
    fakescale::FakeScale& scale = *scales.back();

    const QString orderText = parser.value(order);
    // The whole text is compared, so "h" and "HN" are refused and at(0) below has a character to
    // read.
    if (orderText != QLatin1String("H") && orderText != QLatin1String("N"))
      return Fail(QStringLiteral("byte order must be H or N"));
    scale.SetByteOrder(orderText.at(0).toLatin1());

    bool ok = false;
    const int id = parser.value(scaleId).toInt(&ok);
    // The range is checked on the int because the cast to quint8 would wrap: 256 would become 0.
    if (!ok || id < 0 || id > 255)
      return Fail(QStringLiteral("scale id must be 0 to 255"));
    scale.SetScaleId(static_cast<quint8>(id));
    const int size = parser.value(blockSize).toInt(&ok);
    if (!ok)
      return Fail(QStringLiteral("bad block size"));
    scale.SetMaxBlockSize(size);
    // The PLU store (command 13) as a scale keeps it: filed by PLU number and
    // handed out one record after another, the end told by its status, so a
    // PC can receive back what it sent.
    scale.SetSeriesTable(13, fakescale::SeriesTable{});

    // Each value sets one command's length: "13:4" gives command 13 a prefix length of 4.
    for (const QString& text : parser.values(prefix)) {
      const auto pair = NumberPair(text);
      if (!pair)
        return Fail(QStringLiteral("bad prefix ") + text);
      scale.SetPrefixLength(pair->first, pair->second);
    }
    if (parser.isSet(noRecord)) {
      const int status = parser.value(noRecord).toInt(&ok);
      // The lower limit is the smallest qint16, so the cast below keeps the value. Positive
      // numbers are refused, and 0 is allowed.
      if (!ok || status < -32768 || status > 0)
        return Fail(QStringLiteral("bad no-record status"));
      scale.SetDefaultEmptyStatus(static_cast<qint16>(status));
    }
    for (const QString& text : parser.values(table)) {
      // Only the first colon splits, so a file name may contain more of them: "13:C:/plu.bin"
      // gives command 13 and "C:/plu.bin". Without a colon indexOf returns -1, and the check below
      // stops before it tries to open the file.
      const qsizetype colon = text.indexOf(QLatin1Char(':'));
      const int command = text.left(colon).toInt(&ok);
      QFile file(text.mid(colon + 1));
      if (colon < 0 || !ok || !file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot load table ") + text);
      scale.SetTable(command, file.readAll());
    }
    for (const QString& text : parser.values(fault)) {
      const QStringList parts = text.split(QLatin1Char(':'));
      const auto which = fakescale::FaultFromName(parts[0]);
      // "busy:3" asks for three times, "silent" for one.
      const int times = parts.size() > 1 ? parts[1].toInt(&ok) : 1;
      // ok counts only when a number was given; otherwise it still holds the result of an earlier
      // option. "busy:" fails because an empty text is no number, and "busy:3:1" because it has
      // three parts.
      if (!which || (parts.size() > 1 && !ok) || parts.size() > 2)
        return Fail(QStringLiteral("bad fault ") + text);
      scale.InjectFault(*which, times);
    }

    // The prefixes, tables and faults are in place by now, so the first request to arrive already
    // meets them. The range is checked before the cast to quint16, which would turn 65537 into
    // port 1.
    const int portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 0 || portNumber > 0xFFFF)
      return Fail(QStringLiteral("bad port"));
    if (!scale.StartHostProtocol(static_cast<quint16>(portNumber)))
      return Fail(QStringLiteral("cannot listen on ") + parser.value(address) + QLatin1Char(':') +
                  parser.value(port) + QStringLiteral(" (loopback addresses only)"));

    // The port is asked of the scale and not taken from the option, because 0 lets the system
    // choose. Qt::endl flushes, so a program reading this output gets the line at once.
    QTextStream(stdout) << "host protocol on " << scale.Address().toString() << ':'
                        << scale.HostProtocolPort() << Qt::endl;
    if (parser.isSet(textPort)) {
      const int textPortNumber = parser.value(textPort).toInt(&ok);
      if (!ok || textPortNumber < 0 || textPortNumber > 0xFFFF)
        return Fail(QStringLiteral("bad text port"));
      if (!scale.StartTextCommands(static_cast<quint16>(textPortNumber)))
        return Fail(QStringLiteral("cannot listen for text commands on ") + parser.value(textPort));
      QTextStream(stdout) << "text commands on " << scale.Address().toString() << ':'
                          << scale.TextCommandPort() << Qt::endl;
    }
    // The block file, the keep setting and the read rate are all set before the block-link port
    // opens further down, so the first PC to connect finds them in force.
    if (parser.isSet(blockFile)) {
      QFile file(parser.value(blockFile));
      if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read ") + parser.value(blockFile));
      scale.SetBlockFile(file.readAll());
    }
    scale.KeepTakenBlockFiles(parser.isSet(keepFiles));
    if (parser.isSet(readRate)) {
      const int rate = parser.value(readRate).toInt(&ok);
      // Zero is refused here, since a scale that reads no bytes a second would never finish a
      // file. The reply delay below does allow zero, which means no delay.
      if (!ok || rate <= 0)
        return Fail(QStringLiteral("bad read rate"));
      scale.SetBlockReadRate(rate);
    }
    if (parser.isSet(replyDelay)) {
      const int delay = parser.value(replyDelay).toInt(&ok);
      if (!ok || delay < 0)
        return Fail(QStringLiteral("bad reply delay"));
      scale.SetReplyDelay(delay);
    }
    if (parser.isSet(blockPort)) {
      const int blockPortNumber = parser.value(blockPort).toInt(&ok);
      if (!ok || blockPortNumber < 0 || blockPortNumber > 0xFFFF)
        return Fail(QStringLiteral("bad block-link port"));
      if (!scale.StartBlockLink(static_cast<quint16>(blockPortNumber)))
        return Fail(QStringLiteral("cannot listen for the block link on ") + parser.value(blockPort));
      QTextStream(stdout) << "block link on " << scale.Address().toString() << ':' << scale.BlockLinkPort()
                          << Qt::endl;
    }
    // Does not depend on the block-link port: either can be offered alone, or both together. The
    // device name is printed because the PC has to open it.
    if (parser.isSet(serial)) {
      if (!scale.StartSerialBlockLink())
        return Fail(QStringLiteral("cannot open a pseudo-terminal"));
      QTextStream(stdout) << "serial block link on " << scale.SerialDevice() << Qt::endl;
    }
    // Must come before the listing below, which is made once from the scale as it stands at that
    // point; a generation applied later would be missing from it.
    if (named)
      fakescale::AnswerAsGeneration(scale, *named);
    // The details window of the programs shows this listing.
    scale.SetTextReply(":PROPERTY:", fakescale::PropertyListing(scale));
    // Discovery starts last, so a PC that finds the scale this way finds its other ports already
    // open and its generation set.
    if (parser.isSet(discoveryPort)) {
      const int discoveryPortNumber = parser.value(discoveryPort).toInt(&ok);
      if (!ok || discoveryPortNumber < 0 || discoveryPortNumber > 0xFFFF)
        return Fail(QStringLiteral("bad discovery port"));
      if (!scale.StartDiscovery(static_cast<quint16>(discoveryPortNumber)))
        return Fail(QStringLiteral("cannot listen for discovery on ") + parser.value(discoveryPort));
      QTextStream(stdout) << "discovery on " << scale.Address().toString() << ':' << scale.DiscoveryPort()
                          << (scale.DiscoveryHearsBroadcasts() ? "" : " (no loopback broadcasts)") << Qt::endl;
    }
  }
  // Reached only when each scale has started, so status 0 means that the options were good and the
  // ports could be opened. The scales are destroyed on return.
  if (parser.isSet(exitAfterStart))
    return 0;

  // Ctrl+C or a stop from the system: the scales close their ports on the way out.
  std::signal(SIGINT, AskStop);
  // The default action of either signal would end the process without running destructors.
  std::signal(SIGTERM, AskStop);
  // A signal does not wake the event loop by itself, so the flag is looked at every 100 ms; a stop
  // takes about that long at most to be noticed.
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, &app, [] {
    if (g_stopAsked != 0)
      QCoreApplication::quit();
  });
  stopWatch.start(100);
  // The scales are still alive when this returns. They go when main ends, after the last line is
  // printed and before the application object.
  const int code = app.exec();
  QTextStream(stdout) << "stopped" << Qt::endl;
  return code;
}
