/*
 * Runs the ping program as a child process for a single request and turns what it prints into an
 * echo result. Open has to find the program first, or Echo reports a send error. Echo then builds
 * the arguments, starts the program, waits in short slices while watching the stop token and a
 * time limit, and hands both output streams to ParseOutput. Failures to start or send are reported
 * as errno values. The parsing matches fixed English phrases, so it relies on the locale that Echo
 * sets.
 */
#include "core/netdiag/SystemPing.h"
#include "core/netdiag/NetDiagTexts.h"
#include "core/netdiag/StopSignal.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// Beyond its own -W time, the program gets this long to start and report.
constexpr int kOverrunMs = 5000;
// Each wait for the program is this short so that a stop or an overrun is noticed soon after it
// happens.
constexpr int kWaitSliceMs = 50;

// The program's -W: whole seconds, part of one counting as one, at least one,
// and no more than it takes (its limit is a 32-bit count of ms).
constexpr std::uint64_t kMaxWaitSeconds = 2147483;

// Rounds up: 1000 ms gives 1, 1001 ms gives 2, and 0 ms is raised to 1. Widening to 64 bits before
// adding 999 keeps a timeout near the DWORD maximum from wrapping round to a short wait.
std::uint64_t WaitSeconds(DWORD timeoutMs)
{
  return std::clamp<std::uint64_t>((static_cast<std::uint64_t>(timeoutMs) + 999) / 1000, 1, kMaxWaitSeconds);
}

// The first part ends up in the top byte: parts 1, 2, 3 and 4 give 0x01020304.
std::uint32_t ParseDotted(const QString& text)
{
  std::uint32_t address = 0;
  const QStringList parts = text.split(QLatin1Char('.'));
  for (const QString& part : parts)
    address = (address << 8) | (part.toUInt() & 0xFF);
  return address;
}

// The ICMP code of the program's text for a destination-unreachable answer.
int UnreachableCode(const QString& text)
{
  if (text.contains(QLatin1String("Net Unreachable"), Qt::CaseInsensitive))
    return 0;
  if (text.contains(QLatin1String("Protocol Unreachable"), Qt::CaseInsensitive))
    return 2;
  if (text.contains(QLatin1String("Port Unreachable"), Qt::CaseInsensitive))
    return 3;
  // Host unreachable is 1, and any wording not listed above counts as that too.
  return 1;
}

int SendErrorNumber(const std::string& errorOutput)
{
  if (errorOutput.find("Network is unreachable") != std::string::npos)
    return ENETUNREACH;
  if (errorOutput.find("No route to host") != std::string::npos)
    return EHOSTUNREACH;
  if (errorOutput.find("Operation not permitted") != std::string::npos)
    return EPERM;
  // Any other complaint still has to give a nonzero error.
  return EIO;
}

} // namespace

std::string CSystemPing::FindProgram()
{
  QString path = QStandardPaths::findExecutable(QStringLiteral("ping"));
  // The search path of this process may lack the system directories, so the usual ones are tried
  // by name.
  if (path.isEmpty())
    path = QStandardPaths::findExecutable(QStringLiteral("ping"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                                                  QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  return path.toStdString();
}

bool CSystemPing::Open()
{
  // The path doubles as the open flag, so a failed call also closes an object that was open
  // before.
  m_program = FindProgram();
  m_lastError = m_program.empty() ? ENOENT : 0;
  return !m_program.empty();
}

QStringList CSystemPing::Arguments(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request)
{
  QStringList arguments{QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                        QString::number(WaitSeconds(timeoutMs)), QStringLiteral("-s"), QString::number(kEchoDataSize)};
  // With 0 or less the option is left out and the system's default time-to-live applies.
  if (ttl > 0)
    arguments << QStringLiteral("-t") << QString::number(ttl);
  // The pattern is read as hex, so a trace request's payload is filled with the byte 0x45.
  if (request == IcmpRequestKind::Trace)
    arguments << QStringLiteral("-p") << QStringLiteral("45");
  arguments << QString::fromStdString(FormatDottedAddress(destination));
  return arguments;
}

IcmpEchoResult CSystemPing::ParseOutput(const std::string& output, const std::string& errorOutput, bool acceptErrors,
                                        DWORD measuredMs)
{
  // The time is optional, because ping leaves it out when the payload is too small to hold a
  // timestamp.
  static const QRegularExpression reply(
    QStringLiteral(R"(^\d+ bytes from (\d+\.\d+\.\d+\.\d+): icmp_seq=\d+ ttl=(\d+)(?: time=([0-9.]+) ms)?)"));
  static const QRegularExpression failure(
    QStringLiteral(R"(^From (\d+\.\d+\.\d+\.\d+)(?: \S+)? icmp_seq=\d+ (.*)$)"));

  IcmpEchoResult result;
  // Set first, so a timeout, an error or a reply without its own time still carries a duration.
  result.roundTripMs = measuredMs;
  const QStringList lines = QString::fromStdString(output).split(QLatin1Char('\n'));
  for (const QString& rawLine : lines) {
    const QString line = rawLine.trimmed();
    const QRegularExpressionMatch answered = reply.match(line);
    if (answered.hasMatch()) {
      result.outcome = IcmpEchoOutcome::Reply;
      result.from = ParseDotted(answered.captured(1));
      result.ttl = answered.captured(2).toInt();
      // The fraction is cut off, not rounded: "12.9" gives 12 and "0.4" gives 0.
      if (answered.lastCapturedIndex() >= 3 && !answered.captured(3).isEmpty())
        result.roundTripMs = static_cast<DWORD>(answered.captured(3).toDouble());
      return result;
    }
    const QRegularExpressionMatch failed = failure.match(line);
    // When errors are not accepted these lines are passed over, and without a reply the error
    // output decides between a timeout and a send error.
    if (failed.hasMatch() && acceptErrors) {
      const QString what = failed.captured(2);
      const bool expired = what.contains(QLatin1String("Time to live exceeded"), Qt::CaseInsensitive);
      // Other notices from a router are no final answer; a reply may still follow on a later line.
      if (!expired && !what.contains(QLatin1String("Unreachable"), Qt::CaseInsensitive))
        continue;
      result.from = ParseDotted(failed.captured(1));
      result.outcome = expired ? IcmpEchoOutcome::TimeExceeded : IcmpEchoOutcome::Unreachable;
      if (!expired)
        result.unreachableCode = UnreachableCode(what);
      return result;
    }
  }
  if (QString::fromStdString(errorOutput).trimmed().isEmpty()) {
    result.outcome = IcmpEchoOutcome::TimedOut;
  } else {
    result.outcome = IcmpEchoOutcome::SendError;
    result.error = SendErrorNumber(errorOutput);
  }
  return result;
}

IcmpEchoResult CSystemPing::Echo(std::uint32_t destination, int ttl, DWORD timeoutMs, IcmpRequestKind request,
                                 bool acceptErrors, const CStopToken& stop)
{
  IcmpEchoResult result;
  if (m_program.empty()) {
    result.outcome = IcmpEchoOutcome::SendError;
    result.error = ENOENT;
    return result;
  }

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // LC_ALL overrides the other locale variables; a translated message would match none of the
  // phrases looked for above.
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.setProgram(QString::fromStdString(m_program));
  process.setArguments(Arguments(destination, ttl, timeoutMs, request));
  process.setStandardInputFile(QProcess::nullDevice());

  // The clock starts before the launch, so the limit and the measured time both include starting
  // the program.
  const auto started = std::chrono::steady_clock::now();
  process.start();
  if (!process.waitForStarted(kOverrunMs)) {
    result.outcome = IcmpEchoOutcome::SendError;
    result.error = ENOEXEC;
    return result;
  }
  // For example, 1500 ms is a wait of 2 s for the program, which makes the limit 7000 ms.
  const auto limitMs = static_cast<qint64>(WaitSeconds(timeoutMs) * 1000 + kOverrunMs);
  const auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  };
  while (!process.waitForFinished(kWaitSliceMs)) {
    // A false return can also mean that the program is no longer running; without this check the
    // loop would go on until the limit and report a timeout.
    if (process.state() == QProcess::NotRunning)
      break;
    // Read once, so that the outcome below agrees with the reason for the kill; a stop takes
    // precedence over an overrun.
    const bool stopped = stop.IsSet();
    if (stopped || elapsedMs() > limitMs) {
      process.kill();
      process.waitForFinished(kOverrunMs);
      result.outcome = stopped ? IcmpEchoOutcome::Stopped : IcmpEchoOutcome::TimedOut;
      return result;
    }
  }
  // Includes the program's start and exit, so it is longer than the real round trip and serves
  // only as a fallback.
  const auto measured = static_cast<DWORD>(elapsedMs());
  return ParseOutput(process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString(),
                     acceptErrors, measured);
}
