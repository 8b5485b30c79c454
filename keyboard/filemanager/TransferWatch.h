// The bounds on one scale's transfer. A block-file transfer has its watchdog:
// no sign of progress for its period. A host job has two: no progress for
// its silence period (a scale that answers nothing), and a pace bound: once
// its warm-up has passed, a table whose records come so slowly that the rest
// would take longer than the pace limit. Each sign of progress restarts the
// waits; the pace is measured per table (a new command, or a count that
// starts again, starts a new one).
#pragma once
#include "Tz418L2_export.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <string>

class TZ418L2_EXPORT CTransferWatch : public QObject {
  Q_OBJECT
public:
  enum class Expiry { Watchdog, HostSilent, HostTooSlow };
  struct Bounds {
    int watchdogMs = 5000;
    int hostSilenceMs = 60000;
    int hostPaceWarmUpMs = 30000;
    long long hostPaceLimitMs = 15LL * 60 * 1000;
  };

  explicit CTransferWatch(QObject* parent = nullptr);

  void SetBounds(const Bounds& bounds) { m_bounds = bounds; }
  const Bounds& GetBounds() const { return m_bounds; }

  void StartBlock();
  void StartHost();
  void Stop();
  bool IsWatching() const { return m_timer.isActive(); }
  // A block-file transfer moved on.
  void BlockProgress();
  // A host job moved on: done of total records of the command's table.
  void HostProgress(int done, int total, const std::string& command);
  // For the pace bound's text: the table's count and its time so far.
  int Done() const { return m_done; }
  int Total() const { return m_total; }
  long long TableSeconds() const { return m_table.isValid() ? m_table.elapsed() / 1000 : 0; }

Q_SIGNALS:
  void Expired(CTransferWatch::Expiry why);

private:
  void Arm();

  Bounds m_bounds;
  QTimer m_timer;
  bool m_host = false;
  QElapsedTimer m_table;
  std::string m_command;
  int m_done = 0;
  int m_total = 0;
  int m_doneAtStart = 0;
};
