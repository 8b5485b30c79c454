// The scale's printer A/D plots on its text-command port: ":ATODFILE:" with a
// channel (hexadecimal) and a file name makes the scale write the channel's
// readings as a plot text (title, channel number, machine lines with the
// average, count, "index=value" points, CR LF lines) and put it by TFTP to
// the PC's server under that name. The scale gives no reply of its own.
#pragma once

#include <QByteArray>

namespace fakescale {

class TextCommandFirmware;
class TftpJobs;

inline constexpr int kAtoDChannels = 11;  // 0 to 10
inline constexpr int kAtoDPlotPoints = 200;

// The plot text the scale writes for a channel; empty for a channel it lacks.
QByteArray AtoDPlotText(int channel);

// Serves one ":ATODFILE:" command (verb, channel, name, each closed by a NUL):
// the put runs on the scale's TFTP jobs and is logged as a transfer. A
// channel the scale lacks is ignored.
void PutAtoDPlot(const QByteArray& command, TextCommandFirmware& firmware, TftpJobs& jobs);

}  // namespace fakescale
