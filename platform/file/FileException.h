// The exception of the file class: why a file operation failed, on which file.
#pragma once
#include "tz418L1_export.h"
#include "platform/exceptions/Exception.h"

#include <string>

class TZ418L1_EXPORT CFileException : public CException {
  TZ_DECLARE_DYNAMIC(CFileException)
public:
  // Causes, with the values the system's messages are keyed by.
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, long osError = -1, std::string fileName = std::string());
  ~CFileException() override;
  CFileException(const CFileException&) = default;
  CFileException& operator=(const CFileException&) = default;

  const char* what() const noexcept override;

  int m_cause;
  long m_lOsError;          // errno of the failed call, -1 when unknown
  std::string m_strFileName;
};

[[noreturn]] TZ418L1_EXPORT void AfxThrowFileException(int cause, long osError = -1,
                                                       const std::string& fileName = std::string());
