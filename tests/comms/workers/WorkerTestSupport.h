// What the worker tests share: a window that records what a worker sends it,
// a simulated scale of its own on a loopback address no other test process
// uses, and a worker made as the tools make one.
#pragma once
#include "comms/workers/HostSocketHandle.h"
#include "comms/workers/UpgradeThread.h"
#include "platform/messages/AppMessage.h"
#include "platform/messages/CopyData.h"
#include "platform/settings/Profile.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/OwnLoopbackByte.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QThread>

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tztest {

// The notify window: every status record and final host status, in order.
class StatusWindow : public QObject {
public:
  struct Status {
    DWORD status;
    DWORD phase;
    std::string address;
    std::string text;
  };

  bool event(QEvent* event) override
  {
    auto* message = AsAppMessage(event);
    if (!message)
      return QObject::event(event);
    if (message->Message() == WM_COPYDATA) {
      const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(message->LParam());
      EXPECT_EQ(block->cbData, sizeof(THREAD_STATUS_DATA));
      THREAD_STATUS_DATA record{};
      std::memcpy(&record, block->lpData, sizeof record);
      EXPECT_EQ(record.dwTag, WM_THREAD_STATUS);
      if (record.dwStatus != USTAT_ALIVE)
        statuses.push_back({record.dwStatus, record.dwPhase, record.szAddress, record.szText});
      else
        ++aliveRecords;
      message->SetResult(1);
    } else if (message->Message() == WM_HOST_FINAL_STATUS) {
      finals.push_back(static_cast<int>(message->WParam()));
    }
    return true;
  }

  // Processes events until the condition holds or the time is up.
  bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return WaitUntil(done, ms); }
  bool WaitForStatuses(std::size_t count, int ms = 20000)
  {
    return WaitFor([&] { return statuses.size() >= count; }, ms);
  }
  bool WaitForFinal(int ms = 20000)
  {
    return WaitFor([&] { return !finals.empty(); }, ms);
  }
  // Events a little longer, to see that nothing more comes.
  void Settle(int ms = 300)
  {
    WaitFor([] { return false; }, ms);
  }

  std::vector<Status> statuses;
  std::vector<int> finals;
  int aliveRecords = 0;
};

// A loopback address of this test process's own, so shards and suites that
// run at once never share a scale's fixed ports.
inline QHostAddress OwnLoopbackAddress()
{
  static std::atomic<int> next{0};
  const int n = next++;
  const int second = tztest::OwnLoopbackByte(100, 150);
  return QHostAddress(QStringLiteral("127.%1.%2.%3").arg(second).arg(n / 200).arg(n % 200 + 2));
}

inline DWORD NetworkOrder(const QHostAddress& address)
{
  return htonl(address.toIPv4Address());
}

// Shortens the fixed pauses and reply waits of workers made from now on.
inline void UseShortWorkerWaits(int percent = 2, int responseTime = 10)
{
  WriteProfileInt("Settings", "Worker Wait Percent", percent);
  WriteProfileInt("Settings", "DATA Response Time", responseTime);
}

// A worker made as the tools make one: suspended, given its data, resumed.
struct WorkerUnderTest {
  explicit WorkerUnderTest(const THREAD_IP_DATA& data) : worker(std::make_unique<CUpgradeThread>())
  {
    worker->SetLocalData(&data);
    worker->ResumeThread();
  }
  ~WorkerUnderTest()
  {
    if (worker->IsRunning()) {
      worker->PostThreadMessage(WM_QUIT_THREAD, 0, 0);
      EXPECT_TRUE(worker->WaitForThreadEnd(10000));
    }
  }
  CUpgradeThread* operator->() const { return worker.get(); }
  std::unique_ptr<CUpgradeThread> worker;
};

// Posts a job with status records and gives the one record that ends it.
inline StatusWindow::Status RunStatusJob(WorkerUnderTest& worker, StatusWindow& window, UINT job, WPARAM wParam = 0,
                                         int ms = 20000)
{
  window.statuses.clear();
  EXPECT_TRUE(worker->PostThreadMessage(job, wParam, 0));
  EXPECT_TRUE(window.WaitForStatuses(1, ms));
  window.Settle(200);
  EXPECT_EQ(window.statuses.size(), 1U);
  return window.statuses.empty() ? StatusWindow::Status{99, 0, {}, {}} : window.statuses.front();
}

inline QByteArray ReadWholeFile(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tztest
