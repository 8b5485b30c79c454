// One enquiry of a scale's property text over a short-lived TCP connection of
// its own (the scale's command port): ":CONNECT:", then ":PROPERTY:", and the
// answer is collected until "END PROPERTY" arrives or the time-out ends it.
// The main window's service connection is ended first when it is open. The
// enquiry keeps its own connected flag; the main window's flag stays the
// service connection's alone. The properties window shows the answer; the
// scan report asks every scale in turn and waits for each.
#pragma once

#include "servicetool/core/TextCommandFrame.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;
class ServiceToolError;
class frmMain;

class PropertiesEnquiry : public QObject
{
  Q_OBJECT

public:
  // What the enquiry needs from the rest of the tool.
  struct Environment
  {
    std::function<bool()> mainConnected;                      // the service connection is open
    std::function<void()> disconnectMain;                     // ends it and waits until it is down
    std::function<bool()> modemEnabled;                       // a longer time-out over the modem
    std::function<void(const ServiceToolError&)> errorReport; // the common error report
    std::function<void(double seconds)> wait;                 // default FrmSumm::delay
    quint16 port = kScaleCommandPort;
  };
  static constexpr int lanTimeoutMs = 1000;
  static constexpr int modemTimeoutMs = 5000;
  static constexpr int maxAttempts = 10;

  explicit PropertiesEnquiry(Environment environment, QObject* parent = nullptr);
  ~PropertiesEnquiry() override;
  // The environment of the main window's tool.
  static Environment mainWindowEnvironment(frmMain& window);

  // Starts one enquiry to the dotted address that begins the text (a tree
  // node's text: the address, a blank, the asset id). Returns once the
  // request is sent; the answer comes through the socket's events.
  void enquireSummary(const QString& nodeText);
  // Processes events until the enquiry is complete or has timed out; true when complete.
  bool waitForAnswer();
  // The scan report's enquiry of one scale: asks, waits, reports no error.
  // The text, or nothing when it was not obtained.
  static std::optional<QString> enquireForReport(const Environment& environment, const QString& address);

  const QString& propertiesText() const { return m_propertiesText; }
  bool propertiesComplete() const { return m_propertiesComplete; }
  // The time-out is running: the enquiry is under way.
  bool isRunning() const { return m_Timer1.isActive(); }
  // The time-out of the enquiry under way or the last one.
  int timeoutMs() const { return m_Timer1.interval(); }
  // The enquiry's own connection is open.
  bool scaleConnected() const { return m_scaleConnected; }
  // Set by the scan report: a failed enquiry is not reported.
  bool reportEnquiry = false;

Q_SIGNALS:
  // The whole text, once "END PROPERTY" has arrived.
  void completed(const QString& text);
  void timedOut();

private:
  void runStep(int step, const QString& address);
  void onReadyRead();
  void onTimeout();
  void endConnection();
  void pause(double seconds);

  Environment m_env;
  QTcpSocket* m_Winsock3;
  QTimer m_Timer1;
  QString m_propertiesText;
  bool m_propertiesComplete = false;
  bool m_scaleConnected = false;
  // Each enquiry has a number, so an older one left inside a wait stops.
  int m_enquiry = 0;
};
