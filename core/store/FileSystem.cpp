// Creating and opening data files: a new file is written beside its target
// and renamed over it only when complete.
#include "core/store/FileSystem.h"
#include "core/text/TextHelpers.h"
#include "platform/dao/DaoEngine.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFileHeader.h"
#include "platform/file/TemporaryFiles.h"
#include "platform/prompt/UserPrompt.h"

#include <cerrno>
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

// A writer killed in the middle of a save leaves its temporary file (and its
// journal) beside the target. Stale ones of this target that are still empty
// or ours, and that no writer holds, go; anything else stays.
void RemoveStaleDatabaseTemporaries(const fs::path& target)
{
  ::RemoveStaleTemporaries(target.string(), [](const std::string& path) {
    std::error_code fileError;
    const auto size = fs::file_size(path, fileError);
    if (!fileError && (size == 0 || IsDaoDataFile(path.c_str())))
      CDaoDatabase::RemoveUnusedFile(path.c_str());
  });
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

  RemoveStaleDatabaseTemporaries(target);
  for (int attempt = 0;; ++attempt) {
    const std::string temporary = TemporaryNameBeside(target.string());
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
    UseScratchWrites();
    BeginTrans();
  } catch (...) {
    DiscardCreation();
    throw;
  }
  return 1;
}

int CFileSystem::CreateInMemoryDB(const char* path)
{
  Lock lock(m_cs);
  Close();
  m_image.clear();
  CDaoDatabase::CreateInMemory(path);
  m_bCreatingInMemory = true;
  m_strFileName = path != nullptr ? path : "";
  try {
    BeginTrans();
  } catch (...) {
    DiscardCreation();
    throw;
  }
  return 1;
}

std::vector<BYTE> CFileSystem::TakeImage()
{
  Lock lock(m_cs);
  return std::move(m_image);
}

int CFileSystem::OpenImageDB(const std::vector<BYTE>& image, const char* path)
{
  Lock lock(m_cs);
  Close();
  try {
    CDaoDatabase::OpenImage(image, path);
  } catch (const CDaoException&) {
    CDaoEngine::SetThreadEngine(nullptr);
    throw;
  }
  return 1;
}

int CFileSystem::CommitDB()
{
  Lock lock(m_cs);
  if (!IsCreating() || !IsOpen())
    return 0;
  if (m_bCreatingInMemory) {
    CommitTrans();
    m_image = Image();
    m_bCreatingInMemory = false;
    CMTDaoDatabase::Close();
    return 1;
  }
  CommitTrans();
  CMTDaoDatabase::Close();
  std::error_code ec;
  if (!SyncFile(m_strTempName.c_str())) {
    DiscardCreation();
    FileFailure(m_strFileName, EIO);
  }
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
  if (m_bCreatingInMemory) {
    m_bCreatingInMemory = false;
    CMTDaoDatabase::Close();
  }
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
