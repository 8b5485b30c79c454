/*
 * Makes up repeatable A/D readings, lays them out as plot text and sends that text by TFTP when a
 * command asks for it. PutAtoDPlot checks the channel, takes the text from AtoDPlotText and hands
 * the jobs a work step and a follow-up step. Both steps share one outcome object, which the
 * follow-up turns into the logged transfer record. The text depends on the channel alone, so a
 * test can build it again and compare.
 */
#include "tests/fakescale/TextCommandPlots.h"

#include "tests/fakescale/TextCommandFirmware.h"
#include "tests/fakescale/TftpClient.h"
#include "tests/fakescale/TftpJobs.h"

#include <QList>

#include <cmath>
#include <memory>

namespace fakescale {
namespace {

const char* const kPlotTitles[kAtoDChannels] = {
    "Dot Resistance", "Label Edge",          "Label Taken",       "Temperature (Deg C)",
    "Paper Out",      "Temperature (Deg C)", "Dot Resistance",    "Battery Volts",
    "Print Head Volts", "Profile Channel 1", "Profile Channel 2",
};

// Readings that look like a printer's: a head warming up, a resistance
// wandering around its nominal value, sensors swinging. Small, repeatable
// ripples stand for noise.
double Reading(int channel, int point)
{
  const double i = point;
  const double ripple = std::sin(i * 2.39 + channel) * std::cos(i * 0.77);
  switch (channel) {
  // The exponential climbs from 23.5 towards 40.5; at point 45 it has covered about 63 percent of
  // the way, near 34.2 before the small waves are added.
  case 3:
  case 5:
    return 23.5 + 17.0 * (1.0 - std::exp(-i / 45.0)) + 0.9 * std::sin(i / 9.0) + 0.35 * ripple;
  case 0:
  case 6:
    return 1180.0 + 22.0 * std::sin(i / 17.0) + 6.0 * ripple;
  case 7:
  case 8:
    return 24.0 - 0.004 * i + 0.15 * ripple;
  default:
    return 512.0 + 300.0 * std::sin(i / 13.0 + channel) + 20.0 * ripple;
  }
}

}  // namespace

QByteArray AtoDPlotText(int channel)
{
  if (channel < 0 || channel >= kAtoDChannels)
    return {};
  QByteArray points;
  double sum = 0;
  for (int point = 1; point <= kAtoDPlotPoints; ++point) {
    const double value = Reading(channel, point);
    sum += value;
    points += QByteArray::number(point) + '=' + QByteArray::number(value, 'f', 2) + "\r\n";
  }
  // The sum uses unrounded values while the points show two decimals, so an average taken from the
  // points can differ by up to 0.005 before rounding.
  const QByteArray average = QByteArray::number(std::lround(sum / kAtoDPlotPoints));
  return QByteArray("[TITLE]\r\n") + kPlotTitles[channel] + "\r\n" +
         "[CHANNEL NUMBER]\r\n" + QByteArray::number(channel) + "\r\n" +
         "[MACHINE]\r\nScale = simulated\r\nPrinter = " + QByteArray(channel >= 4 && channel <= 6 ? "2" : "1") +
         "\r\nAverage = " + average + "\r\n" +
         "[COUNT]\r\n" + QByteArray::number(kAtoDPlotPoints) + "\r\n" +
         "[POINTS]\r\n" + points;
}

void PutAtoDPlot(const QByteArray& command, TextCommandFirmware& firmware, TftpJobs& jobs)
{
  const QList<QByteArray> fields = command.split('\0');  // verb, channel, name, ""
  bool ok = false;
  // Base 16 makes "A" channel 10. A missing field reads as empty text, which fails to convert, so
  // a short command is ignored too.
  const int channel = fields.value(1).toInt(&ok, 16);
  if (!ok || channel < 0 || channel >= kAtoDChannels)
    return;
  TftpTransfer record;
  record.kind = TftpTransfer::Kind::Put;
  record.name = fields.value(2);
  if (firmware.TakeTftpError()) {
    record.error = QStringLiteral("TFTP error set by the test");
    firmware.LogTransfer(record);
    return;
  }
  auto outcome = std::make_shared<TftpOutcome>();
  const QByteArray file = AtoDPlotText(channel);
  const QHostAddress server = firmware.TftpAddress();
  const quint16 port = firmware.TftpPort();
  const int timeoutMs = firmware.tftpTimeoutMs;
  // The work holds copies of all it needs and leaves the firmware alone; only the follow-up step
  // writes to the firmware's log.
  auto work = [outcome, server, port, timeoutMs, name = record.name, file](const std::atomic<bool>& cancel) {
    if (server.isNull() || port == 0)
      *outcome = {false, QStringLiteral("no TFTP server known")};
    else
      *outcome = TftpPut(server, port, name, file, timeoutMs, cancel);
  };
  auto done = [&firmware, outcome, record, size = file.size()]() mutable {
    record.ok = outcome->ok;
    record.error = outcome->error;
    record.bytes = record.ok ? size : 0;
    firmware.LogTransfer(record);
  };
  jobs.Run(std::move(work), std::move(done));
}

}  // namespace fakescale
