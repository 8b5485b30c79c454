#include "comms/link/SerialTransport.h"

#include "platform/waits/Waits.h"

#include <QObject>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include <chrono>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;
// Longest step of a wait that keeps the caller's events alive.
constexpr std::chrono::milliseconds kPumpSlice{10};
} // namespace

CSerialTransport::CSerialTransport() = default;

CSerialTransport::~CSerialTransport()
{
  Shutdown();
}

void CSerialTransport::RunOnReadThread(const std::function<void()>& work)
{
  if (!m_readThread || !m_context)
    return;
  if (IsReadThread()) {
    work();
    return;
  }
  auto job = std::make_shared<Job>();
  job->work = &work;
  {
    std::lock_guard<std::mutex> guard(m_jobLock);
    m_jobs.push_back(job);
  }
  QMetaObject::invokeMethod(m_context.get(), [this] { RunJobs(); }, Qt::QueuedConnection);
  // A read thread waiting for the write thread takes the work meanwhile.
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_workWaiting = true;
  }
  m_signal.notify_all();
  std::unique_lock<std::mutex> lock(m_jobLock);
  m_jobDone.wait(lock, [&] { return job->done; });
}

void CSerialTransport::RunJobs()
{
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::lock_guard<std::mutex> guard(m_jobLock);
      if (m_jobs.empty())
        return;
      job = m_jobs.front();
      m_jobs.pop_front();
    }
    (*job->work)();
    {
      std::lock_guard<std::mutex> guard(m_jobLock);
      job->done = true;
    }
    m_jobDone.notify_all();
  }
}

void CSerialTransport::RunQueuedWork()
{
  // Once stopped, the shutdown's own work must wait for the task to end.
  if (IsReadThread() && !IsStopped())
    RunJobs();
}

bool CSerialTransport::IsReadThread() const
{
  return m_readThread && QThread::currentThread() == m_readThread.get();
}

bool CSerialTransport::Open(int portIndex, const CSerialLineSettings& settings)
{
  Shutdown();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = false;
    m_writeRequest = false;
    m_writeDone = true;
    m_bytes.clear();
  }
  m_stoppedReported = false;

  m_readThread = std::make_unique<QThread>();
  m_readThread->setObjectName(QStringLiteral("serial read"));
  m_context = std::make_unique<QObject>();
  m_context->moveToThread(m_readThread.get());
  m_readThread->start();

  bool opened = false;
  RunOnReadThread([&] {
    auto line = std::make_unique<CSerialLine>();
    if (!line->Open(portIndex) || !line->Apply(settings) || !line->Clear())
      return;
    QObject::connect(line->Port(), &QSerialPort::readyRead, m_context.get(), [this] { OnReadable(); });
    // A device that has gone (a USB adapter pulled, a pty's other end closed)
    // stays readable and reports a failed read without end, which would keep
    // the read thread busy for good; the port is closed instead, once
    // QSerialPort has returned. Bad characters on a working line are no read
    // failure here: with parity checking they arrive as NUL.
    QObject::connect(line->Port(), &QSerialPort::errorOccurred, m_context.get(),
                     [this](QSerialPort::SerialPortError error) {
                       if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || m_lost)
                         return;
                       m_lost = true;
                       QMetaObject::invokeMethod(m_context.get(), [this] { LoseLine(); }, Qt::QueuedConnection);
                     });
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_context.get(), [this] {
      if (!IsStopped() && m_handlers.onTimer)
        m_handlers.onTimer();
    });
    m_handle = line->Handle();
    m_lost = false;
    m_pseudoTerminal = line->IsPseudoTerminal();
    m_line = std::move(line);
    opened = true;
  });
  if (!opened) {
    Shutdown();
    return false;
  }
  m_open = true;
  return true;
}

void CSerialTransport::Start(Handlers handlers)
{
  if (!m_open || m_writeThread)
    return;
  RunOnReadThread([&] { m_handlers = std::move(handlers); });
#if defined(Q_OS_UNIX)
  // The write thread's own descriptor stays valid when the port is closed
  // under it (a device that has gone); its writes then fail.
  m_writeHandle = ::dup(static_cast<int>(m_handle));
#else
  m_writeHandle = m_handle;
#endif
  m_writeThread.reset(QThread::create([this] { WriteLoop(); }));
  m_writeThread->setObjectName(QStringLiteral("serial write"));
  // Without the privilege to raise it, the system leaves the priority as it is.
  m_writeThread->start(QThread::HighestPriority);
  m_started = true;
  // Bytes that came before the handler was there.
  QMetaObject::invokeMethod(m_context.get(), [this] { OnReadable(); }, Qt::QueuedConnection);
}

void CSerialTransport::OnReadable()
{
  if (!m_line)
    return;
  if (IsStopped()) {
    BYTE discarded = 0;
    while (m_line->ReadByte(discarded)) {
    }
    return;
  }
  if (m_handlers.onReadable)
    m_handlers.onReadable();
}

void CSerialTransport::LoseLine()
{
  m_line.reset();
  if (!IsStopped() && m_handlers.onLost)
    m_handlers.onLost();
}

void CSerialTransport::ArmTimer(long long ms)
{
  if (!IsReadThread() || !m_timer)
    return;
  if (ms < 0)
    m_timer->stop();
  else
    m_timer->start(static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000)));
}

bool CSerialTransport::ReadByte(BYTE& c)
{
  return IsReadThread() && m_line && !IsStopped() && m_line->ReadByte(c);
}

std::size_t CSerialTransport::ReadBytes(BYTE* data, std::size_t count)
{
  if (!IsReadThread() || !m_line || IsStopped())
    return 0;
  return m_line->Read(data, count);
}

bool CSerialTransport::WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs)
{
  const bool pump = !IsReadThread();
  const auto timeout = std::chrono::milliseconds(timeoutMs);
  Clock::time_point deadline = Clock::now() + timeout;
  std::unique_lock<std::mutex> lock(m_lock);
  std::uint64_t written = m_written;
  for (;;) {
    if (m_stop)
      return false;
    if (ready())
      return true;
    const Clock::time_point now = Clock::now();
    if (m_written != written) {
      written = m_written;
      deadline = now + timeout;
    }
    if (now >= deadline)
      return false;
    if (pump) {
      m_signal.wait_for(lock, std::min<Clock::duration>(kPumpSlice, deadline - now));
      lock.unlock();
      YieldToWindows(50);
      lock.lock();
    } else if (m_workWaiting) {
      // The read thread takes no new bytes here, but the owner's work (a
      // line switch) need not wait for the write thread.
      m_workWaiting = false;
      lock.unlock();
      RunJobs();
      lock.lock();
    } else {
      m_signal.wait_until(lock, deadline);
    }
  }
}

bool CSerialTransport::PutBytes(const BYTE* data, std::size_t count, DWORD timeoutMs)
{
  if (!m_started)
    return false;
  // Called with the lock held: taking "write done" and handing over is one step.
  return WaitUntil(
      [&] {
        if (!m_writeDone)
          return false;
        m_writeDone = false;
        m_bytes.assign(data, data + count);
        m_writeRequest = true;
        m_signal.notify_all();
        return true;
      },
      timeoutMs);
}

bool CSerialTransport::WaitWritten(DWORD timeoutMs)
{
  if (!m_started || !WaitUntil([this] { return m_writeDone; }, timeoutMs))
    return false;
  bool drained = false;
  RunOnReadThread([&] { drained = m_line && m_line->Drain(); });
  return drained;
}

void CSerialTransport::WriteLoop()
{
  std::vector<BYTE> bytes;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_signal.wait(lock, [this] { return m_stop || m_writeRequest; });
      if (m_stop)
        return;
      m_writeRequest = false;
      bytes.swap(m_bytes);
    }
    const bool written = WriteSerialBytes(
        m_writeHandle, bytes.data(), bytes.size(), [this] { return IsStopped(); },
        [this](std::size_t count) {
          std::lock_guard<std::mutex> guard(m_lock);
          m_written += count;
          m_signal.notify_all();
        });
    if (written) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_writeDone = true;
      m_signal.notify_all();
    }
  }
}

void CSerialTransport::Stop()
{
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stop)
      return;
    m_stop = true;
    m_signal.notify_all();
  }
  // The read thread reports the stop once it has finished what it is doing.
  if (m_context)
    QMetaObject::invokeMethod(m_context.get(), [this] { NotifyStopped(); }, Qt::QueuedConnection);
}

void CSerialTransport::NotifyStopped()
{
  if (m_stoppedReported.exchange(true))
    return;
  if (m_handlers.onStopped)
    m_handlers.onStopped();
}

bool CSerialTransport::IsStopped() const
{
  std::lock_guard<std::mutex> guard(m_lock);
  return m_stop;
}

bool CSerialTransport::ApplyLineSettings(const CSerialLineSettings& settings, bool clear)
{
  bool ok = false;
  RunOnReadThread([&] {
    if (m_line) {
      ok = m_line->Apply(settings);
      if (clear)
        ok = m_line->Clear() && ok;
    }
  });
  return ok;
}

bool CSerialTransport::ClearBuffers()
{
  bool ok = false;
  RunOnReadThread([&] { ok = m_line && m_line->Clear(); });
  return ok;
}

bool CSerialTransport::SetRts(bool set)
{
  bool ok = false;
  RunOnReadThread([&] { ok = m_line && m_line->SetRts(set); });
  return ok;
}

CSerialLineSettings CSerialTransport::Requested()
{
  CSerialLineSettings settings;
  RunOnReadThread([&] {
    if (m_line)
      settings = m_line->Requested();
  });
  return settings;
}

CSerialLineSettings CSerialTransport::Applied()
{
  CSerialLineSettings settings;
  RunOnReadThread([&] {
    if (m_line)
      settings = m_line->Applied();
  });
  return settings;
}

void CSerialTransport::Shutdown()
{
  if (!m_readThread)
    return;
  Stop();
  if (m_writeThread) {
    m_writeThread->wait();
    m_writeThread.reset();
#if defined(Q_OS_UNIX)
    if (m_writeHandle >= 0)
      ::close(static_cast<int>(m_writeHandle));
#endif
  }
  m_writeHandle = -1;
  QThread* owner = QThread::currentThread();
  RunOnReadThread([&] {
    // The stop is reported before the port goes, if the queue has not done it yet.
    NotifyStopped();
    m_timer.reset();
    if (m_line) {
      m_line->Clear();
      m_line.reset();
    }
    m_handlers = Handlers();
    m_context->moveToThread(owner);
  });
  m_readThread->quit();
  m_readThread->wait();
  m_readThread.reset();
  m_context.reset();
  m_handle = -1;
  m_started = false;
  m_open = false;
  m_pseudoTerminal = false;
}
