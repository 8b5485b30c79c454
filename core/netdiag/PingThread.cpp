#include "core/netdiag/PingThread.h"
#include "core/netdiag/NetDiagMessages.h"
#include "platform/messages/AppMessageTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <exception>

namespace {

QEvent::Type StartJobEventType()
{
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// How long the destructor waits for the worker before asking it to quit
// again: a quit that comes before the worker's loop has begun is repeated.
constexpr unsigned long kQuitRetryMs = 100;

} // namespace

// A job as asked for, with the window it reports to. The window is tracked
// from the moment of the request, so one destroyed before the job begins is
// never touched.
struct CPingThread::Job {
  int kind = kPing;
  unsigned count = 0;
  TraceRequest trace;
  std::string host;
  IcmpMethod method = IcmpMethod::Auto;
  std::shared_ptr<CAppMessageTarget> window;
  CStopSignal::Ticket ticket = 0;
};

// Lives on the worker thread and takes the start events there.
class CPingWorker : public QObject {
public:
  explicit CPingWorker(CPingThread& owner) : m_owner(owner) {}

protected:
  bool event(QEvent* event) override
  {
    if (event->type() != StartJobEventType())
      return QObject::event(event);
    m_owner.RunWaitingJob();
    return true;
  }

private:
  CPingThread& m_owner;
};

CPingThread::CPingThread() : m_thread(std::make_unique<QThread>())
{
  m_thread->setObjectName(QStringLiteral("CPingThread"));
  m_worker = std::make_unique<CPingWorker>(*this);
  m_worker->moveToThread(m_thread.get());
  m_thread->start();
}

CPingThread::~CPingThread()
{
  std::unique_ptr<Job> dropped;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_exiting = true;
    dropped = std::move(m_waiting);
  }
  if (dropped)
    CNetDiagNotifier(dropped->window).PostDone(0);
  m_stop.StopAll();
  m_thread->quit();
  while (!m_thread->wait(kQuitRetryMs))
    m_thread->quit();
  // The loop has ended: the worker can go from here, and with it any start
  // event still queued for it.
  m_worker.reset();
}

void CPingThread::StartPing(unsigned count, const std::string& host, QObject* notifyWindow)
{
  auto job = std::make_unique<Job>();
  job->kind = kPing;
  job->count = count;
  job->host = host;
  job->window = std::make_shared<CAppMessageTarget>(notifyWindow);
  Post(std::move(job));
}

void CPingThread::StartTrace(DWORD pingsPerHop, const std::string& host, BYTE maxHops, DWORD timeoutMs,
                             QObject* notifyWindow, int resolveNames)
{
  auto job = std::make_unique<Job>();
  job->kind = kTrace;
  job->trace.pingsPerHop = pingsPerHop;
  job->trace.host = host;
  job->trace.maxHops = maxHops;
  job->trace.timeoutMs = timeoutMs;
  job->trace.resolveNames = resolveNames != 0;
  job->host = host;
  job->window = std::make_shared<CAppMessageTarget>(notifyWindow);
  Post(std::move(job));
}

void CPingThread::RequestExit()
{
  m_stop.StopAll();
}

void CPingThread::SetIcmpMethod(IcmpMethod method)
{
  std::lock_guard<std::mutex> guard(m_lock);
  m_method = method;
}

void CPingThread::Post(std::unique_ptr<Job> job)
{
  std::unique_ptr<Job> replaced;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exiting)
      return;
    job->method = m_method;
    job->trace.method = m_method;
    job->ticket = m_stop.Begin();
    // A job still waiting is replaced: the last parameters win.
    replaced = std::move(m_waiting);
    m_waiting = std::move(job);
    // A window whose job never runs still learns that it has ended; one that
    // gets the new job learns it from that.
    if (replaced && replaced->window->Get() == m_waiting->window->Get())
      replaced.reset();
  }
  if (replaced)
    CNetDiagNotifier(replaced->window).PostDone(0);
  QCoreApplication::postEvent(m_worker.get(), new QEvent(StartJobEventType()));
}

void CPingThread::RunWaitingJob()
{
  std::unique_ptr<Job> job;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exiting)
      return;
    job = std::move(m_waiting);
  }
  // A start event whose job an earlier event already ran.
  if (!job)
    return;

  CNetDiagNotifier notify(job->window);
  const CStopToken stop(m_stop, job->ticket);
  try {
    if (job->kind == kTrace)
      m_trace.Run(job->trace, notify, stop);
    else
      m_ping.Run(job->count, job->host, job->method, notify, stop);
  } catch (const std::exception&) {
    // Nothing may leave the worker's event loop; the window still learns the end.
  }
  // Whatever happened, the window is told that the job has ended.
  notify.PostDone(0);
}
