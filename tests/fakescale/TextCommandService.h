// The scale's own answers to the service commands: logs, history, the boot
// enquiry, the date, the self-tests, the memory dump and the configuration.
// Fixed answers are defaults a test may replace with SetReply; the answers
// built from the command's arguments or from what the scale holds are made
// here when no reply is set for the verb.
#pragma once

#include <QByteArray>

#include <map>
#include <optional>

namespace fakescale {

class TextCommandState;

namespace serviceanswer {

// A configuration string: ":", four-digit version, ":", four banks of 16
// option characters each closed by ":" (74 characters).
inline constexpr qsizetype kConfigSize = 74;
inline constexpr char kDefaultConfig[] =
    ":0001:0000000000000000:0000000000000000:0000000000000000:0000000000000000:";
inline constexpr char kConfigReplyVerb[] = ":VLD_CONFIG:";

// A memory dump is at most this many bytes in rows of at most kMaxColumns.
inline constexpr quint32 kMaxDumpBytes = 65536;
inline constexpr quint32 kMaxColumns = 64;
inline constexpr char kDumpArgumentError[] = "MEMDUMP ERROR: bad arguments\r\n";
inline constexpr char kDumpRangeError[] = "MEMDUMP ERROR: outside memory\r\n";

// The fixed answers, by verb.
std::map<QByteArray, QByteArray> FixedReplies();

// The answer made from the command (verb, arguments, NULs) and the scale's
// state; nullopt for a verb answered otherwise.
std::optional<QByteArray> Built(const QByteArray& command, const QByteArray& verb, const TextCommandState& state);

// Rows "AAAAAAAA: BB BB ..." CR LF of `memory` (which starts at `base`).
QByteArray MemoryDump(const QByteArray& memory, quint32 base, const QByteArray& start, const QByteArray& count,
                      const QByteArray& columns);

}  // namespace serviceanswer
}  // namespace fakescale
