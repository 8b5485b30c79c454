#include "comms/link/FileModeSetting.h"

#include "core/app/RegistryReaders.h"
#include "platform/settings/Profile.h"

#include <QFile>

#include <mutex>
#include <optional>
#include <string>

#if defined(__linux__)
#include <cerrno>
#include <sys/stat.h>
#define TZ_FILE_MODE_STAMPS 1
#endif

namespace dculink {

namespace {

#ifdef TZ_FILE_MODE_STAMPS
// What tells one state of the profile's file from another. The store writes
// a new file and renames it over the old one, so a write changes the inode
// even within the clock's tick.
struct Stamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const Stamp& other) const
  {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

// None when the file cannot be looked at: the setting is then read each time.
std::optional<Stamp> StampOf(const std::string& path)
{
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT ? std::optional<Stamp>(Stamp{}) : std::nullopt;
  return Stamp{true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::mutex g_lock;
// The profile's place is set once at the program's start.
std::optional<std::string> g_path;
std::optional<Stamp> g_stamp;
BYTE g_letter = 0;
#endif

BYTE ReadLetter()
{
  return RegGetUpdateOverwriteOption() == 1 ? 'W' : 'U';
}

} // namespace

BYTE FileModeLetter()
{
#ifdef TZ_FILE_MODE_STAMPS
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_path)
    g_path = QFile::encodeName(tz::CProfile::Open()->fileName()).toStdString();
  // Looked at before the read: a write in between shows at the next call.
  const std::optional<Stamp> stamp = StampOf(*g_path);
  if (!stamp || !g_stamp || !(*stamp == *g_stamp)) {
    g_letter = ReadLetter();
    g_stamp = stamp;
  }
  return g_letter;
#else
  return ReadLetter();
#endif
}

} // namespace dculink
