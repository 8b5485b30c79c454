// The exception of the spreadsheet workbook, thrown by value. It carries the
// database exception codes that callers of the workbook tell apart.
#pragma once
#include "tz418L1_export.h"

#include <stdexcept>
#include <string>

class TZ418L1_EXPORT CExcelException : public std::runtime_error {
public:
  // A rule of the workbook broken (the text says which).
  static constexpr int kRuleBroken = 1001;
  // No spreadsheet writer available.
  static constexpr int kNoDriver = 1030;
  // The workbook could not be written, as a driver error would report it.
  static constexpr int kWriteFailed = -1;

  CExcelException(int code, const std::string& text) : std::runtime_error(text), m_nRetCode(code) {}

  int GetCode() const noexcept { return m_nRetCode; }

  int m_nRetCode;
};
