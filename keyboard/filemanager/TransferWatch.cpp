#include "keyboard/filemanager/TransferWatch.h"

CTransferWatch::CTransferWatch(QObject* parent) : QObject(parent)
{
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this,
          [this] { Q_EMIT Expired(m_host ? Expiry::HostSilent : Expiry::Watchdog); });
}

void CTransferWatch::StartBlock()
{
  m_host = false;
  Arm();
}

void CTransferWatch::StartHost()
{
  m_host = true;
  m_command.clear();
  m_done = m_total = m_doneAtStart = 0;
  m_table.invalidate();
  Arm();
}

void CTransferWatch::Stop()
{
  m_timer.stop();
  m_table.invalidate();
}

void CTransferWatch::Arm()
{
  m_timer.start(m_host ? m_bounds.hostSilenceMs : m_bounds.watchdogMs);
}

void CTransferWatch::BlockProgress()
{
  if (!m_host && m_timer.isActive())
    Arm();
}

void CTransferWatch::HostProgress(int done, int total, const std::string& command)
{
  if (!m_host || !m_timer.isActive())
    return;
  Arm();
  if (!m_table.isValid() || command != m_command || done < m_done || total != m_total) {
    m_table.start();
    m_command = command;
    m_doneAtStart = done;
  }
  m_done = done;
  m_total = total;
  const qint64 spent = m_table.elapsed();
  const int gone = done - m_doneAtStart;
  if (total <= done || gone <= 0 || spent < m_bounds.hostPaceWarmUpMs)
    return;
  // At the pace so far, what the rest of the table would take.
  const long double left = static_cast<long double>(spent) * (total - done) / gone;
  if (left > static_cast<long double>(m_bounds.hostPaceLimitMs)) {
    m_timer.stop();
    Q_EMIT Expired(Expiry::HostTooSlow);
  }
}
