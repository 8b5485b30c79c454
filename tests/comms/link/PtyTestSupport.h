// Reading and writing the master side of a pseudo-terminal pair in tests.
#pragma once
#include "tests/fakescale/PtyPair.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <poll.h>
#include <unistd.h>

namespace tztest {

// Reads from the descriptor until `count` bytes have come or the (generous)
// time has passed; returns what came.
inline QByteArray ReadFd(int fd, int count, int timeoutMs = 10000)
{
  QByteArray received;
  QElapsedTimer clock;
  clock.start();
  while (received.size() < count && clock.elapsed() < timeoutMs) {
    pollfd readable {fd, POLLIN, 0};
    if (::poll(&readable, 1, 20) <= 0 || !(readable.revents & POLLIN))
      continue;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, std::min<size_t>(sizeof buffer, size_t(count - received.size())));
    if (got > 0)
      received.append(buffer, static_cast<qsizetype>(got));
  }
  return received;
}

// Whatever arrives within the time; for checking that nothing was sent.
inline QByteArray ReadFdFor(int fd, int ms)
{
  return ReadFd(fd, 1 << 20, ms);
}

inline bool WriteFd(int fd, const QByteArray& bytes)
{
  qsizetype done = 0;
  QElapsedTimer clock;
  clock.start();
  while (done < bytes.size() && clock.elapsed() < 10000) {
    const ssize_t put = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (put > 0) {
      done += put;
    } else {
      pollfd room {fd, POLLOUT, 0};
      ::poll(&room, 1, 20);
    }
  }
  return done == bytes.size();
}

} // namespace tztest
