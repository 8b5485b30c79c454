/*
 * Splits paths at the start of their file name, shortens them for display and makes temporary
 * files. NameStart decides the split for both GetNameFromPath and GetPath, so the two parts of a
 * path join back to the whole. Both shortening functions run through Compact and differ just in
 * the test of fit they hand it: a length, or a width in pixels.
 */
#include "core/datafile/FilePaths.h"

#include <QDir>
#include <QFontMetrics>
#include <QTemporaryFile>
#include <QWidget>

#include <functional>

namespace {

// The longest temporary folder path a name can still be made in.
constexpr qsizetype kLongestTempFolder = 246;
constexpr std::size_t kCompactChars = 40;

bool IsSeparator(char c)
{
#ifdef Q_OS_WIN
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

std::size_t NameStart(const std::string& path)
{
  // The colon test ends a drive that has no separator after it: "C:a.txt" gives 2, so the name is
  // "a.txt".
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1]) || (i == 2 && path[1] == ':'))
      return i;
  return 0;
}

// Length of the volume at the start of path: a drive ("C:") or a server and
// share ("\\server\share"); none on systems with a single root.
std::size_t VolumeLength(const std::string& path)
{
#ifdef Q_OS_WIN
  if (path.size() >= 2 && path[1] == ':')
    return 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    // Steps over the server, the separator after it and the share: "\\srv\shr\a" gives 9, the
    // index of the separator before "a".
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at]))
        ++at;
      if (part == 0 && at < path.size())
        ++at;
    }
    return at;
  }
#else
  (void)path;
#endif
  return 0;
}

std::string Compact(const std::string& path, const std::function<bool(const std::string&)>& fits)
{
  if (fits(path))
    return path;
  const std::size_t nameStart = NameStart(path);
  const std::string name = path.substr(nameStart);
  if (!fits(name) || nameStart == 0)
    return name;
  const std::size_t volume = VolumeLength(path);
  const char separator = path[nameStart - 1];
  const std::string head = path.substr(0, volume) + separator + "...";
  // From the first folder after the volume on, drop folders until the rest fits.
  std::size_t from = volume;
  // On Windows "C:\a\b\f.txt" is tried as "C:\...\b\f.txt", then as "C:\...\f.txt"; next stops at
  // the separator before the name, so the name stays whole.
  while (from < nameStart - 1) {
    std::size_t next = from + 1;
    while (next < nameStart - 1 && !IsSeparator(path[next]))
      ++next;
    const std::string candidate = head + path.substr(next);
    if (fits(candidate))
      return candidate;
    from = next;
  }
  return name;
}

} // namespace

int CreateTempName(std::string& name)
{
  name.clear();
  const QString folder = QDir::tempPath();
  if (QDir::toNativeSeparators(folder).size() > kLongestTempFolder)
    return 0;
  QTemporaryFile file(folder + QStringLiteral("/KVDXXXXXX.tmp"));
  // Without this the file would be deleted when the object goes out of scope on return, and its
  // name would no longer be taken.
  file.setAutoRemove(false);
  if (!file.open())
    return 0;
  name = QDir::toNativeSeparators(file.fileName()).toStdString();
  return 1;
}

std::string GetNameFromPath(const char* path)
{
  // A std::string must not be built from null, so null counts as an empty path.
  const std::string text = path ? path : "";
  return text.substr(NameStart(text));
}

std::string GetPath(const char* path)
{
  const std::string text = path ? path : "";
  return text.substr(0, NameStart(text));
}

std::string AbbreviatePath(const std::string& path, std::size_t maxChars)
{
  return Compact(path, [maxChars](const std::string& text) { return text.size() <= maxChars; });
}

std::string CompactFilePath(const QWidget* window, const std::string& path)
{
  if (!window)
    return AbbreviatePath(path, kCompactChars);
  const QFontMetrics metrics(window->font());
  const int width = window->contentsRect().width();
  return Compact(path, [&](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text)) <= width;
  });
}
