// The simulated scale's TFTP transfers run off its socket thread, so its
// ports keep serving while an image moves; each transfer's end is then handled
// on the thread that owns this object. Deleting it cancels the transfers
// still running and waits for them (each is bounded by its time limit).
#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace fakescale {

class TftpJobs : public QObject {
  Q_OBJECT
public:
  explicit TftpJobs(QObject* parent = nullptr);
  ~TftpJobs() override;

  // work runs on a thread of the pool and is told of a cancel; done then runs
  // on this object's thread, unless this object is deleted first.
  void Run(std::function<void(const std::atomic<bool>& cancel)> work, std::function<void()> done);

private:
  std::atomic<bool> m_cancel{false};
  QThreadPool m_pool;
};

}  // namespace fakescale
