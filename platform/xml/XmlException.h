// The exception of the XML reader and writer, thrown by value. Callers catch
// it around a whole load, save or transfer.
#pragma once
#include "tz418L1_export.h"

#include <exception>

class TZ418L1_EXPORT CXmlException : public std::exception {
public:
  // Codes.
  static constexpr int kFileOpenFailed = -2; // a file failed to open
  static constexpr int kWriteFailed = -3;    // the writer could not write (disk full, writer not open)
  static constexpr int kNoFurtherNode = -7;  // the reader cannot advance

  explicit CXmlException(int code) noexcept : m_nCode(code) {}

  int GetCode() const noexcept { return m_nCode; }
  const char* what() const noexcept override;

  int m_nCode;
};

[[noreturn]] TZ418L1_EXPORT void AfxThrowXmlException(int code);
