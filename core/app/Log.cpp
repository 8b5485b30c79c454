#include "core/app/Log.h"
#include "core/app/LogHeader.h"
#include "platform/prompt/UserPrompt.h"

#include <QCoreApplication>
#include <QFile>

#include <clocale>
#include <ctime>
#include <mutex>

namespace {

// One lock for the process: it guards the header and, so that the lines of
// two threads never interleave and only one of them empties a full file, each
// entry too.
std::mutex& LogLock()
{
  static std::mutex lock;
  return lock;
}

constexpr std::uint64_t kDefaultSizeCapKB = 1000;

} // namespace

CLog::CLog(const std::string& path, DWORD sizeCapKB, int flag)
  : m_path(path), m_sizeCap((sizeCapKB ? sizeCapKB : kDefaultSizeCapKB) * 1024), m_flag(flag)
{
  // The time stamps use the system's date and time formats. Only the time
  // category is set, so number formatting elsewhere keeps whatever it has.
  std::setlocale(LC_TIME, "");

  m_programName = QCoreApplication::applicationName().toStdString();
  m_productVersion = ProductVersionText(QCoreApplication::applicationVersion());
  if (tz::logheader::CanQueryScreen())
    m_screenLines = tz::logheader::ScreenLines();

  if (m_path.empty())
    return;
  auto file = std::make_unique<QFile>(QString::fromStdString(m_path));
  // Unbuffered: each entry reaches the file in one write, in append mode.
  if (!file->open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
    TzMessageBox("Unable to open Log file for writing", "Log", TZ_MB_OK);
    return;
  }
  m_file = std::move(file);

  std::lock_guard<std::mutex> lock(LogLock());
  if (m_file->size() == 0)
    WriteHeader();
}

CLog::~CLog() = default;

std::string CLog::TimeStamp()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char buffer[128];
  const size_t length = std::strftime(buffer, sizeof buffer, "%x, %X  ", &local);
  return std::string(buffer, length);
}

std::string CLog::ProductVersionText(const QString& version)
{
  std::string text;
  for (const char c : version.toStdString()) {
    if (c == ' ')
      continue;
    text += c == ',' ? '.' : c;
  }
  return text;
}

void CLog::Write(const std::string& text)
{
  // Write errors are not reported: the log is the place they would go.
  m_file->write(text.data(), static_cast<qint64>(text.size()));
}

void CLog::WriteHeader()
{
  if (tz::logheader::CanQueryScreen())
    m_screenLines = tz::logheader::ScreenLines();
  Write(tz::logheader::Build(TimeStamp(), m_screenLines));
}

void CLog::LogMessage(const std::string& message, const std::string& sourceFile, int line)
{
  if (!IsEnabled() || !m_file || message.empty())
    return;

  std::lock_guard<std::mutex> lock(LogLock());
  if (static_cast<std::uint64_t>(m_file->size()) > m_sizeCap) {
    // The entry that follows may take the file past the cap by its own length.
    m_file->resize(0);
    WriteHeader();
  }

  std::string entry = TimeStamp() + " " + m_programName + " Version " + m_productVersion;
  if (!sourceFile.empty())
    entry += " - File: " + sourceFile + ", Line: " + std::to_string(line);
  entry += "\n{{{ " + message + " }}}\n";
  Write(entry);
}

void CLog::LogSimple(const std::string& text)
{
  if (!IsEnabled() || !m_file || text.empty())
    return;
  std::lock_guard<std::mutex> lock(LogLock());
  Write(text + "\n");
}
