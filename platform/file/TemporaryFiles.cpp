/*
 * Makes, recognises and clears the temporary files that lie beside a save's target. The name made
 * by TemporaryNameBeside is the pattern that IsTemporaryNameOf checks, so the two must change
 * together. RemoveStaleTemporaries picks files by name, kind and age and leaves the removal to its
 * callback.
 */
#include "platform/file/TemporaryFiles.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// ".", 8 hex digits, ".tmp".
constexpr std::size_t kSuffixSize = 1 + 8 + 4;

} // namespace

std::string TemporaryNameBeside(const std::string& target)
{
  const fs::path path(target);
  char suffix[kSuffixSize + 1];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(QRandomGenerator::global()->generate()));
  return (path.parent_path() / ("." + path.filename().string() + suffix)).string();
}

bool IsTemporaryNameOf(const std::string& fileName, const std::string& targetFileName)
{
  const std::string prefix = "." + targetFileName;
  // For target "a.txt" the name ".a.txt.0012ab34.tmp" has 6 + 13 = 19 characters. The exact size
  // also makes the fixed offsets into suffix below valid.
  if (fileName.size() != prefix.size() + kSuffixSize || fileName.compare(0, prefix.size(), prefix) != 0)
    return false;
  const std::string suffix = fileName.substr(prefix.size());
  if (suffix.front() != '.' || suffix.compare(9, 4, ".tmp") != 0)
    return false;
  return std::all_of(suffix.begin() + 1, suffix.begin() + 9,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void RemoveStaleTemporaries(const std::string& target,
                            const std::function<void(const std::string& path)>& removeIfUnused)
{
  const fs::path targetPath(target);
  // A bare file name has an empty parent path, which cannot be listed, so the current folder
  // stands in.
  const fs::path folder = targetPath.parent_path().empty() ? fs::path(".") : targetPath.parent_path();
  const std::string targetName = targetPath.filename().string();
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!IsTemporaryNameOf(path.filename().string(), targetName))
      continue;
    std::error_code fileError;
    // symlink_status does not follow links, so a link with a matching name is passed over.
    if (!fs::is_regular_file(fs::symlink_status(path, fileError)))
      continue;
    const auto written = fs::last_write_time(path, fileError);
    if (fileError || now - written < kStaleTemporaryAge)
      continue;
    removeIfUnused(path.string());
  }
}

bool RemoveUnlockedFile(const std::string& path)
{
#if defined(__unix__)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return false;
  // Removed while the lock is ours, so no writer can take the file meanwhile.
  bool removed = false;
  // LOCK_NB fails at once when a writer holds the lock, and the file then stays.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
#else
  std::error_code ignored;
  return fs::remove(path, ignored);
#endif
}
