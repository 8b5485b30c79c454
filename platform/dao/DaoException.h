// The database exception, thrown by value. The engine layer throws it for
// every failure of the database engine and of its own checks; the locked
// wrappers and the store pass it on unchanged, and the families catch it
// around a whole load, save or transfer.
#pragma once
#include "tz418L1_export.h"

#include <exception>
#include <string>

// What went wrong, as the engine tells it.
struct CDaoErrorInfo {
  // A SQLite result code (positive, extended form) when the engine itself
  // failed, or one of the negative codes of CDaoException for the checks of
  // our own layer.
  long m_lErrorCode = 0;
  std::string m_strSource;
  std::string m_strDescription;
};

class TZ418L1_EXPORT CDaoException : public std::exception {
public:
  // Codes of our own layer's checks.
  static constexpr long kNoCurrentRecord = -1;   // a move past the ends, or no row to read
  static constexpr long kItemNotFound = -2;      // no table, field or binding of that name
  static constexpr long kNotADataFile = -3;      // the file is not one of our database files
  static constexpr long kReadOnly = -4;          // the database or recordset cannot be changed
  static constexpr long kTypeMismatch = -5;      // a value does not fit the field's type
  static constexpr long kFieldTooSmall = -6;     // a text is longer than its field
  static constexpr long kAlreadyExists = -7;     // a file, table or property of that name exists
  static constexpr long kNotOpen = -8;           // the object is not open
  static constexpr long kInvalidOperation = -9;  // a call out of order (Update without AddNew or Edit)
  static constexpr long kFileError = -10;        // the file itself could not be made, found or replaced
  static constexpr long kUnsupported = -11;      // a field type or a form of open the layer does not offer
  static constexpr long kBindError = -12;        // bound members that do not match the table
  static constexpr long kEngineStart = -13;      // the engine could not start

  // An exception that carries no error information.
  CDaoException() = default;
  CDaoException(long code, std::string description, std::string source = "TZ418 database");
  // A failure of the system's file calls: code (kFileError) with the system's
  // error number, so a caller can show the system's own text for it.
  CDaoException(long code, std::string description, int systemError);

  // 0 for an exception without error information, else 1.
  int GetErrorCount() const noexcept { return m_bHasErrorInfo ? 1 : 0; }
  const CDaoErrorInfo& GetErrorInfo() const noexcept { return m_errorInfo; }
  long GetErrorCode() const noexcept { return m_errorInfo.m_lErrorCode; }
  // The system's error number (errno) behind the failure; 0 when the system
  // reported none.
  int GetSystemError() const noexcept { return m_nSystemError; }
  const char* what() const noexcept override;

private:
  bool m_bHasErrorInfo = false;
  int m_nSystemError = 0;
  CDaoErrorInfo m_errorInfo;
};

[[noreturn]] TZ418L1_EXPORT void AfxThrowDaoException(long code, const std::string& description);
// kFileError for a system call that failed with systemError (errno).
[[noreturn]] TZ418L1_EXPORT void AfxThrowDaoFileException(int systemError, const std::string& description);
