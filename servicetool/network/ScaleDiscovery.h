// Discovery of the scales on the network: the enquiry ":PELTORUNDAXENQ:" with
// a NUL, to the broadcast address of each enabled PC interface or to each
// host of the current scale's /24 network, or the proxy enquiry to the scale
// at the far end of the modem link; then every reply that arrives while the
// scan timer runs is read into the scale table and shown in the discovery
// text window. When the timer ends the scan, scanEnded is emitted.
//
// Anyone on the network can send a reply, so a reply never opens a window:
// refused addresses, a full table and unreadable replies are reported once
// per reply in the message window, and a reply that did not come from the
// address it names (or its second interface) is shown marked and is not
// offered as a scale.
#pragma once

#include "servicetool/network/ScanTabHooks.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class MessageWindowModel;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QUdpSocket;
struct ScaleTable;

class ScaleDiscovery : public QObject
{
  Q_OBJECT

public:
  static constexpr quint16 kDiscoveryPort = 23452;
  static constexpr int kMaxInterfaces = 8;

  struct Timing
  {
    int broadcastMs = 850;
    int unicastMs = 6000;
    int proxyMs = 1000;
    double unicastPause = 0.01; // before each send of the sweep
  };

  // The scan tab's controls the discovery works on; all owned by the window.
  struct View
  {
    QLabel* lblbrdcast = nullptr;
    QPlainTextEdit* txtUdpMess = nullptr;
    QCheckBox* chkPortNumAsDept = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QTimer* Timer2 = nullptr;
  };

  ScaleDiscovery(ScaleTable& table, View view, const ScanTabHooks& hooks, MessageWindowModel& messages,
                 QObject* parent = nullptr);
  ~ScaleDiscovery() override;

  void broadcastScan();
  void unicastScan();
  void proxyScanRemoteNetwork();
  // A scan is running (the scan timer is enabled).
  bool scanning() const;

  // Set-up: where enquiries go (simulated scales listen elsewhere), the
  // listening times, and whether replies naming 127.x addresses count. The
  // "Allow Loopback" setting turns the last on at construction and keeps
  // every enquiry on the loopback network.
  void setDiscoveryPort(quint16 port) { m_port = port; }
  void setTiming(const Timing& timing) { m_timing = timing; }
  void setAllowLoopbackScales(bool allow) { m_allowLoopback = allow; }
  // A sweep stops between sends once this holds (the window is closing).
  void setStopCondition(std::function<bool()> stop) { m_stop = std::move(stop); }

  // One received datagram from the sender's dotted IPv4 address.
  void handleReply(const QByteArray& datagram, const QString& sourceAddress);

Q_SIGNALS:
  void scanEnded();

private:
  void startScan(int periodMs);
  void clearResults();
  void send(const QString& address, const QByteArray& enquiry);
  void readPending();
  void scanEnd();
  void report(const QString& text);
  QString departmentText(const QString& reply) const;

  ScaleTable& m_table;
  View m_view;
  const ScanTabHooks& m_hooks;
  MessageWindowModel& m_messages;
  QUdpSocket* m_socket;
  quint16 m_port = kDiscoveryPort;
  Timing m_timing;
  bool m_allowLoopback = false;
  bool m_loopbackOnly = false; // the loopback setting: enquiries go to 127.x only
  bool m_busyCursor = false;
  bool m_sendErrorReported = false;
  QString m_proxyAddress; // the relay of a proxy scan, whose replies count
  std::function<bool()> m_stop;
};
