// The scale's TFTP client: it fetches a named file from the PC's TFTP server
// and puts a file there (libcurl's tftp://, the plain 512-byte blocks a scale
// uses). Each call blocks; it is bounded by its time limit and ends early when
// the cancel flag is set.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <atomic>

namespace fakescale {

// Largest file the scale takes in (its flash would hold no more).
inline constexpr qint64 kMaxTftpFile = 64 * 1024 * 1024;

struct TftpOutcome {
  bool ok = false;
  QString error;  // empty when ok
};

TftpOutcome TftpGet(const QHostAddress& server, quint16 port, const QByteArray& name, int timeoutMs,
                    const std::atomic<bool>& cancel, QByteArray& file);
TftpOutcome TftpPut(const QHostAddress& server, quint16 port, const QByteArray& name, const QByteArray& file,
                    int timeoutMs, const std::atomic<bool>& cancel);

}  // namespace fakescale
