// A window stand-in for the ping and trace worker: records each line and the
// end as they are handled, copying the line's text then, as a window must.
#pragma once
#include "core/netdiag/NetDiagMessages.h"
#include "tests/support/MessageRecorder.h"

#include <QObject>
#include <QThread>

#include <mutex>
#include <string>
#include <vector>

namespace tztest {

struct NetDiagEntry {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::string text;
  Qt::HANDLE thread;
};

class NetDiagRecorder : public QObject {
public:
  using QObject::QObject;

  std::vector<NetDiagEntry> Entries() const
  {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries;
  }
  size_t DoneCount() const { return Count(WM_NETDIAG_DONE); }
  size_t Count(UINT message) const
  {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t n = 0;
    for (const auto& e : m_entries)
      n += e.message == message ? 1 : 0;
    return n;
  }
  // Lines only, in order.
  std::vector<NetDiagEntry> Lines() const
  {
    std::vector<NetDiagEntry> lines;
    for (const auto& e : Entries())
      if (e.message == WM_NETDIAG_LINE)
        lines.push_back(e);
    return lines;
  }
  // Processes events until the job's end arrives.
  bool WaitDone(size_t count = 1, int timeoutMs = 20000) const
  {
    return ProcessEventsUntil([&] { return DoneCount() >= count; }, timeoutMs);
  }

protected:
  bool event(QEvent* event) override
  {
    if (CAppMessageEvent* msg = AsAppMessage(event)) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_entries.push_back({msg->Message(), msg->WParam(), msg->LParam(), NetDiagLineText(*msg),
                           QThread::currentThreadId()});
      return true;
    }
    return QObject::event(event);
  }

private:
  mutable std::mutex m_lock;
  std::vector<NetDiagEntry> m_entries;
};

} // namespace tztest
