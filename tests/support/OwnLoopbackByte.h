// A byte of the loopback network (127.<byte>.x.y) that no other test process
// on the machine holds while this one runs: the simulated scales listen on
// the scales' fixed ports, so two shards on one address would take each
// other's connections. The byte is held by a lock file for the process's
// life; the process id only says where the search starts.
#pragma once

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tztest {

// One of first .. first + count - 1, the same for every call with the same
// range in one process.
inline int OwnLoopbackByte(int first, int count)
{
  static std::mutex guard;
  static std::map<std::pair<int, int>, int> held;
  const std::lock_guard<std::mutex> lock(guard);
  const auto known = held.find({first, count});
  if (known != held.end())
    return known->second;
  const int start = static_cast<int>(::getpid() % count);
  int chosen = first + start;
  for (int step = 0; step < count; ++step) {
    const int byte = first + (start + step) % count;
    const std::string path =
      QDir::temp().filePath(QStringLiteral("tz418-loopback-%1.lock").arg(byte)).toStdString();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
      continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      chosen = byte; // the descriptor stays open: the lock lasts until exit
      break;
    }
    ::close(fd);
  }
  held[{first, count}] = chosen;
  return chosen;
}

} // namespace tztest
