// The service connection to the selected scale: the TCP text-command socket, the
// connect and disconnect sequences with their retries, sending, the common error
// report and the reply dispatcher fed from the socket. Runs on the window thread;
// its waits keep events flowing, so replies are dispatched while it waits.
#pragma once

#include "servicetool/core/ReplyDispatcher.h"
#include "servicetool/core/TextCommandFrame.h"

#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <functional>

class IServiceToolSink;
class QTcpSocket;
class QUdpSocket;
class ReplyHandlers;
class ServiceToolError;
struct ScaleConnectionState;

class ScaleConnection : public QObject
{
  Q_OBJECT

public:
  struct Timing
  {
    double sendPause = 0.05;      // after each command of the connect sequence
    double retryPause = 0.5;      // after a failed step of a sequence
    int maxRetries = 20;          // then the sequence gives up
    double disconnectPause = 0.5; // before the socket is closed
    int quietMs = 200;            // a held, unfinished reply is taken as it stands after this
    int longQuietMs = 3000;       // a CPU reply stopped in its middle waits this long in all
  };
  using Wait = std::function<void(double seconds)>;

  ScaleConnection(ScaleConnectionState& state, IServiceToolSink& sink, ReplyHandlers& handlers,
                  QObject* parent = nullptr);
  ~ScaleConnection() override;

  void SetTiming(const Timing& timing);
  const Timing& GetTiming() const { return timing_; }
  void SetPorts(quint16 commandPort = kScaleCommandPort, quint16 discoveryPort = kDiscoveryPort);
  // The timed wait; by default FrmSumm::delay.
  void SetWait(Wait wait) { wait_ = std::move(wait); }

  // The Connect button: connects when there is no connection, else disconnects.
  void ToggleConnection();
  // Reconnects after a reboot: one press of the button.
  void ConnectUp() { ToggleConnection(); }
  // Ends the connection here; the scale is not told.
  void TriggerDisconnect();
  // Before the address dialog opens: a connected scale is told ":CLOSE:" and the
  // connection ends. Failures are passed over.
  void CloseForAddressChange();

  // One frame in one send. Throws ServiceToolError without a live connection.
  void Send(QByteArrayView frame);
  // A scale command's send: without a connection the not-connected message is
  // shown; a failed send goes to the common error report. True when sent.
  bool SendCommand(QByteArrayView frame);
  // As SendCommand, but without a connection nothing is said.
  bool SendIfConnected(QByteArrayView frame);

  // The common error report of the commands.
  void StandardErrorHandler(const ServiceToolError& error);
  void ShowNotConnectedError();

  bool IsSequenceRunning() const { return sequenceRunning_; }
  ReplyDispatcher& Dispatcher() { return dispatcher_; }

private:
  void RunConnect();
  void RunConnectStep(int step);
  void RunDisconnect();
  // The error path of a sequence: false when the sequence ends.
  bool RetryAfterFailure(int& retries);
  void ResetSocket();
  void StartConnection();
  void OnReadyRead();
  // The scale ended or reset the connection: what it sent is dispatched as it stands.
  void OnLineEnded();
  void Pause(double seconds);

  ScaleConnectionState& state_;
  IServiceToolSink& sink_;
  ReplyDispatcher dispatcher_;
  QTcpSocket* tcp_;
  QUdpSocket* udp_;
  QTimer quietTimer_;
  QTimer longQuietTimer_;
  bool resetting_ = false;
  Timing timing_;
  Wait wait_;
  quint16 commandPort_ = kScaleCommandPort;
  quint16 discoveryPort_ = kDiscoveryPort;
  bool sequenceRunning_ = false;
};
