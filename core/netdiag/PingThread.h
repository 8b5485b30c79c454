// The network utility page's worker: one thread, started with the object and
// ended with it, that runs one ping or one trace route at a time and posts
// the results to a window as WM_NETDIAG_LINE and WM_NETDIAG_DONE messages
// (core/NetDiagMessages.h).
//
// The thread is a QThread with its own event loop; a start is a posted event
// to the worker object that lives there. Starts made while a job runs are
// taken up when it ends, once, with the parameters given last.
#pragma once
#include "tz418L1_export.h"
#include "core/netdiag/IcmpEcho.h"
#include "core/netdiag/Ping.h"
#include "core/netdiag/StopSignal.h"
#include "core/netdiag/TraceRoute.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <mutex>
#include <string>

class CAppMessageTarget;
class QObject;
class QThread;

class TZ418L1_EXPORT CPingThread {
public:
  // Job kinds.
  static constexpr int kPing = 0;
  static constexpr int kTrace = 1;

  // Starts the worker thread.
  CPingThread();
  // Stops the job in hand and any waiting one, ends the worker and waits for
  // it. Every wait of a job is bounded and ends early on the stop, so this
  // returns within about a second (a running system ping program is killed).
  virtual ~CPingThread();
  CPingThread(const CPingThread&) = delete;
  CPingThread& operator=(const CPingThread&) = delete;

  // Pings the host count times (0: until RequestExit), posting to the window.
  // The window may be destroyed at any time; it then simply gets nothing more.
  void StartPing(unsigned count, const std::string& host, QObject* notifyWindow);
  // Traces the route to the host: pingsPerHop echoes per hop (0 counts as 1),
  // up to maxHops hops, each echo waiting up to timeoutMs.
  void StartTrace(DWORD pingsPerHop, const std::string& host, BYTE maxHops, DWORD timeoutMs, QObject* notifyWindow,
                  int resolveNames);
  // Stops the running job, and one asked for but not yet begun; the job posts
  // its stopped line and WM_NETDIAG_DONE.
  void RequestExit();

  // How later jobs send their echoes (Auto by default: an ICMP datagram
  // socket where allowed, else a raw one, else the system's ping program).
  void SetIcmpMethod(IcmpMethod method);

private:
  friend class CPingWorker;
  struct Job;

  void Post(std::unique_ptr<Job> job);
  // On the worker: runs the job waiting, if any.
  void RunWaitingJob();

  std::mutex m_lock; // guards the three below
  std::unique_ptr<Job> m_waiting;
  IcmpMethod m_method = IcmpMethod::Auto;
  bool m_exiting = false;

  CStopSignal m_stop; // locks itself
  // Used on the worker thread only.
  CPing m_ping;
  CTraceRoute m_trace;

  std::unique_ptr<QThread> m_thread;
  std::unique_ptr<QObject> m_worker;
};
