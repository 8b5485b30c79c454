// Everything the host-protocol side of a simulated scale shares between the
// test's thread (which sets it up and inspects it) and the scale's thread
// (which serves the connections).
#pragma once

#include "tests/fakescale/Fault.h"
#include "tests/fakescale/HostTables.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>

namespace fakescale {

class HostProtocolState {
public:
  HostTables tables;
  FaultQueue faults;
  std::atomic<char> byteOrder{'N'};  // of the scale's replies
  std::atomic<int> scaleId{1};       // source id of the replies
  std::atomic<int> maxBlockSize{502};
  std::atomic<int> splitPauseMs{50};  // between the pieces of a split reply
  std::atomic<int> replyDelayMs{0};   // before each reply goes out
  std::atomic<int> rebootRequests{0}; // reboot commands served

  // Every complete packet received, as it came (lead bytes included).
  void LogPacket(const QByteArray& packet);
  int RequestCount() const;
  QList<QByteArray> ReceivedPackets() const;
  void ClearReceivedPackets();  // and the count
  // Long runs (benchmarks) count packets without keeping them.
  void SetKeepPackets(bool keep);

private:
  mutable std::mutex m_mutex;
  int m_requestCount = 0;
  bool m_keepPackets = true;
  QList<QByteArray> m_packets;
};

}  // namespace fakescale
