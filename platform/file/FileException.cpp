/*
 * Carries the reason for a file failure to whoever catches it: a cause, the system's error number
 * and the file's name. AfxThrowFileException builds and throws one in a single call.
 */
#include "platform/file/FileException.h"

#include <utility>

TZ_IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, long osError, std::string fileName)
  : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
{
}

CFileException::~CFileException() = default;

// The texts are literals, so nothing is allocated; causes without a text of their own share the
// default.
const char* CFileException::what() const noexcept
{
  switch (m_cause) {
  case fileNotFound: return "file not found";
  case badPath: return "bad path";
  case accessDenied: return "access denied";
  case invalidFile: return "invalid file";
  case badSeek: return "bad seek";
  case hardIO: return "input/output error";
  case diskFull: return "disk full";
  case endOfFile: return "end of file";
  default: return "file error";
  }
}

void AfxThrowFileException(int cause, long osError, const std::string& fileName)
{
  throw CFileException(cause, osError, fileName);
}
