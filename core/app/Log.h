// The process's text log: a header that describes the PC, then one entry per
// logged event. Over its size cap the file is emptied and the header written
// again before the next entry.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFile;

class TZ418L1_EXPORT CLog {
public:
  // Opens (creates, never truncates) the file at path for appending; a cap of
  // 0 KB means 1000 KB. An empty path gives a log that writes nothing. When the
  // file cannot be opened the user is told once and every later call is ignored.
  // flag is kept for the callers and not used by the log.
  CLog(const std::string& path, DWORD sizeCapKB, int flag);
  virtual ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Appends one entry: the stamp line (with " - File: ..., Line: ..." when
  // sourceFile is not empty) and "{{{ message }}}". An empty message writes nothing.
  void LogMessage(const std::string& message, const std::string& sourceFile = std::string(), int line = 0);
  // Appends text and a newline; an empty text writes nothing.
  void LogSimple(const std::string& text);

  bool IsOpen() const { return m_file != nullptr; }
  bool IsEnabled() const { return m_enabled.load() != 0; }
  void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
  const std::string& GetPath() const { return m_path; }
  std::uint64_t GetSizeCap() const { return m_sizeCap; } // bytes
  const std::string& GetProgramName() const { return m_programName; }
  const std::string& GetProductVersion() const { return m_productVersion; }
  int GetFlag() const { return m_flag; }

  // The current local date and time as "%x, %X  " in the C library's locale.
  static std::string TimeStamp();
  // A version text as the log shows it: blanks dropped, commas made points
  // ("2, 1, 0, 7" gives "2.1.0.7").
  static std::string ProductVersionText(const QString& version);

private:
  void WriteHeader(); // with the lock held
  void Write(const std::string& text);

  std::string m_productVersion;
  std::string m_programName;
  std::string m_path;
  std::atomic<int> m_enabled{1};
  std::uint64_t m_sizeCap = 0;
  std::unique_ptr<QFile> m_file;
  int m_flag = 0;
  std::vector<std::string> m_screenLines; // kept for headers written away from the application's thread
};
