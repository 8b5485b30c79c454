#include "app/transfer/WorkerRetirement.h"

#include "comms/workers/UpgradeThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace {

constexpr int kPollMs = 200;

// Holds the workers whose threads outlived the wait; a timer of the main
// thread deletes each one when its thread has ended.
class RetiredWorkers {
public:
  void Adopt(std::unique_ptr<CUpgradeThread> worker)
  {
    m_workers.push_back(std::move(worker));
    if (!m_timer) {
      m_timer = new QTimer(QCoreApplication::instance());
      QObject::connect(m_timer, &QTimer::timeout, [this] { Sweep(); });
    }
    m_timer->start(kPollMs);
  }
  int Count() const { return static_cast<int>(m_workers.size()); }

private:
  void Sweep()
  {
    std::erase_if(m_workers, [](const std::unique_ptr<CUpgradeThread>& worker) { return !worker->IsRunning(); });
    if (m_workers.empty() && m_timer)
      m_timer->stop();
  }

  std::vector<std::unique_ptr<CUpgradeThread>> m_workers;
  QTimer* m_timer = nullptr;
};

RetiredWorkers& Retired()
{
  // Never destroyed: a thread still running when the program ends is not
  // freed under itself.
  static RetiredWorkers* retired = new RetiredWorkers;
  return *retired;
}

} // namespace

bool RetireWorker(std::unique_ptr<CUpgradeThread> worker, DWORD boundMs)
{
  if (!worker)
    return true;
  if (worker->IsRunning()) {
    // A transfer waiting at this moment ends first, then the loop.
    worker->PostThreadMessage(WM_HOST_CANCEL_TRANSFER, 0, 0);
    worker->PostThreadMessage(WM_QUIT_THREAD, 0, 0);
    QElapsedTimer elapsed;
    elapsed.start();
    while (worker->IsRunning() && elapsed.elapsed() < static_cast<qint64>(boundMs)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      worker->WaitForThreadEnd(10);
    }
  }
  if (worker->IsRunning()) {
    KeepUntilThreadEnds(std::move(worker));
    return false;
  }
  return true;
}

void KeepUntilThreadEnds(std::unique_ptr<CUpgradeThread> worker)
{
  if (worker)
    Retired().Adopt(std::move(worker));
}

int PendingRetiredWorkers()
{
  return Retired().Count();
}
