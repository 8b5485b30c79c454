#include "tests/fakescale/TftpJobs.h"

namespace fakescale {

TftpJobs::TftpJobs(QObject* parent) : QObject(parent) {}

TftpJobs::~TftpJobs()
{
  m_cancel = true;
  // Until the pool is done, work may still post its end to this object.
  m_pool.waitForDone();
}

void TftpJobs::Run(std::function<void(const std::atomic<bool>& cancel)> work, std::function<void()> done)
{
  m_pool.start([this, work = std::move(work), done = std::move(done)]() mutable {
    work(m_cancel);
    QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
  });
}

}  // namespace fakescale
