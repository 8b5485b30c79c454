// Creating and opening data files: a new file is written beside its target
// and renamed over it only when complete.
#include "core/store/FileSystem.h"
#include "core/text/TextHelpers.h"
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileHeader.h"
#include "platform/prompt/UserPrompt.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

TZ_IMPLEMENT_DYNCREATE(CFileSystem, CMTDaoDatabase)

namespace fs = std::filesystem;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Tells the user why path cannot be written, then fails the call.
[[noreturn]] void FileFailure(const std::string& path, int error)
{
  const std::string text = path + "\n\n" + GetLastErrorString(static_cast<DWORD>(error));
  TzMessageBox(text, TZ_MB_OK);
  AfxThrowDaoFileException(error, text);
}

// A temporary file no older than this may belong to a writer that has made it
// but not locked it yet (or has closed it and not renamed it yet).
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);

// Temporary files are named ".<name>.<8 lower-case hex digits>.tmp".
constexpr std::size_t kTemporarySuffixSize = 1 + 8 + 4;

// A name beside path that no file has yet (the create that follows checks
// again, exclusively).
std::string TemporaryName(const fs::path& target)
{
  char suffix[kTemporarySuffixSize + 1];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(QRandomGenerator::global()->generate()));
  return (target.parent_path() / ("." + target.filename().string() + suffix)).string();
}

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName)
{
  const std::string prefix = "." + targetName;
  if (name.size() != prefix.size() + kTemporarySuffixSize || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  const std::string suffix = name.substr(prefix.size());
  if (suffix.front() != '.' || suffix.compare(9, 4, ".tmp") != 0)
    return false;
  return std::all_of(suffix.begin() + 1, suffix.begin() + 9,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A writer killed in the middle of a save leaves its temporary file (and its
// journal) beside the target. Those of this target that are old enough, still
// empty or ours, and that no writer holds, go; anything else stays.
void RemoveStaleTemporaries(const fs::path& target)
{
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string targetName = target.filename().string();
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!IsTemporaryNameOf(path.filename().string(), targetName))
      continue;
    std::error_code fileError;
    if (!fs::is_regular_file(fs::symlink_status(path, fileError)))
      continue;
    const auto written = fs::last_write_time(path, fileError);
    if (fileError || now - written < kStaleTemporaryAge)
      continue;
    const auto size = fs::file_size(path, fileError);
    if (fileError || (size != 0 && !IsDaoDataFile(path.string().c_str())))
      continue;
    CDaoDatabase::RemoveUnusedFile(path.string().c_str());
  }
}

// Makes a rename durable: the folder's entry reaches the disk too.
void SyncFolder([[maybe_unused]] const fs::path& folder)
{
#ifndef _WIN32
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#endif
}

} // namespace

const char* const CFileSystem::strVersion = "TZ418 Version Data";

CFileSystem::CFileSystem() = default;

CFileSystem::~CFileSystem()
{
  Lock lock(m_cs);
  CFileSystem::Close();
}

int CFileSystem::CreateDB(const char* path, const char* locale, int options)
{
  Lock lock(m_cs);
  Close();
  if (!path || !*path)
    AfxThrowDaoException(CDaoException::kFileError, "No file name given.");
  const fs::path target(path);
  if (target.filename().empty())
    FileFailure(path, EISDIR);

  // Refused as the original refused to delete such a file; the rename itself
  // would replace a read-only file.
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status))
    FileFailure(path, EISDIR);
  if (fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
    FileFailure(path, EACCES);

  RemoveStaleTemporaries(target);
  for (int attempt = 0;; ++attempt) {
    const std::string temporary = TemporaryName(target);
    try {
      CMTDaoDatabase::Create(temporary.c_str(), locale, options);
    } catch (const CDaoException& e) {
      if (e.GetErrorCode() == CDaoException::kAlreadyExists && attempt < 8)
        continue;
      // The folder cannot take the file: told for the path the caller gave.
      if (e.GetErrorCode() == CDaoException::kFileError)
        FileFailure(path, e.GetSystemError() ? e.GetSystemError() : EIO);
      throw;
    }
    m_strTempName = temporary;
    break;
  }
  m_strFileName = path;
  try {
    BeginTrans();
  } catch (...) {
    DiscardCreation();
    throw;
  }
  return 1;
}

int CFileSystem::CommitDB()
{
  Lock lock(m_cs);
  if (!IsCreating() || !IsOpen())
    return 0;
  CommitTrans();
  CMTDaoDatabase::Close();
  std::error_code ec;
  fs::rename(m_strTempName, m_strFileName, ec);
  if (ec) {
    DiscardCreation();
    FileFailure(m_strFileName, ec.value());
  }
  m_strTempName.clear();
  SyncFolder(fs::path(m_strFileName).parent_path());
  return 1;
}

void CFileSystem::Close()
{
  Lock lock(m_cs);
  CMTDaoDatabase::Close();
  DiscardCreation();
}

void CFileSystem::DiscardCreation()
{
  if (m_strTempName.empty())
    return;
  CMTDaoDatabase::Close(); // rolls the creation back
  std::error_code ignored;
  fs::remove(m_strTempName, ignored);
  fs::remove(m_strTempName + "-journal", ignored);
  m_strTempName.clear();
}

int CFileSystem::OpenDB(const char* path, int exclusive, int readOnly, const char* connect)
{
  Lock lock(m_cs);
  Close();
  try {
    CMTDaoDatabase::Open(path, exclusive, readOnly, connect);
  } catch (const CDaoException&) {
    CDaoEngine::SetThreadEngine(nullptr);
    throw;
  }
  return 1;
}

void CFileSystem::SetDatabasePermissions() {}
