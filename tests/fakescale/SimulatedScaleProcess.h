// The simulated scale program (tz418-fakescale, beside the test programs)
// started as a user starts it, for tests that try the programs end to end.
// It is stopped as Ctrl+C stops it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <signal.h>
#include <sys/types.h>

namespace fakescale {

class SimulatedScaleProcess {
public:
  SimulatedScaleProcess() = default;
  ~SimulatedScaleProcess() { Stop(); }
  SimulatedScaleProcess(const SimulatedScaleProcess&) = delete;
  SimulatedScaleProcess& operator=(const SimulatedScaleProcess&) = delete;

  static QString ProgramPath()
  {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tz418-fakescale");
  }

  // Starts the program and waits (events flowing) until it has printed one
  // line holding `ready` for each of `readyCount`; false if it ended or
  // took more than 10 s.
  bool Start(const QStringList& arguments, const QString& ready, int readyCount)
  {
    m_process.setProgram(ProgramPath());
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(10000))
      return false;
    QElapsedTimer clock;
    clock.start();
    while (m_output.count(ready) < readyCount && clock.elapsed() < 10000 &&
           m_process.state() == QProcess::Running) {
      m_process.waitForReadyRead(100);
      m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
    }
    return m_output.count(ready) >= readyCount;
  }

  // Ctrl+C; true when the program ended by itself with exit code 0.
  bool Stop()
  {
    if (m_process.state() == QProcess::NotRunning)
      return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGINT);
    if (!m_process.waitForFinished(10000)) {
      m_process.kill();
      m_process.waitForFinished(5000);
      return false;
    }
    m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
  }

  const QString& Output() const { return m_output; }
  QString Errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
  QProcess m_process;
  QString m_output;
};

}  // namespace fakescale
