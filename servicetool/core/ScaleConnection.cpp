/*
 * Runs the connection to the scale. ToggleConnection starts the connect or disconnect sequence;
 * their steps report failure by throwing, and RetryAfterFailure decides whether to go on. Arriving
 * bytes pass from OnReadyRead to the dispatcher, and two timers tell it when the line has gone
 * quiet. The sequences use Send directly, while commands go through SendCommand or
 * SendIfConnected, which refuse until scaleConnected is set late in the connect sequence.
 * TriggerDisconnect is the common end of a connection and resets the shared state.
 */
#include "servicetool/core/ScaleConnection.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/ReplyHandlers.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/ServiceToolSink.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>

namespace
{
const LangText kCantConnect{QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("cantConnect"), 1511, true};
const LangText kConnectFail{QStringLiteral("MISC"), QStringLiteral("connectFail"), 317};
const LangText kErrorSendingData{QStringLiteral("MISC"), QStringLiteral("ErrorSendingData"), 321};
const LangText kAnErrorOccured{QStringLiteral("MISC"), QStringLiteral("AnErrorOccured"), 322};
const LangText kNotConnErrorLong{QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("notConnErrorLong"), 1501, true};
const LangText kNotConnError{QStringLiteral("MISC"), QStringLiteral("notConnError"), 314};

// First and last case label of RunConnectStep, both included. A new step must lie within these
// bounds to be run; a number without a case passes as done.
constexpr int kFirstConnectStep = 5;
constexpr int kLastConnectStep = 14;

// Marks a sequence as running for as long as it runs, nested waits included.
class SequenceGuard
{
public:
  // The destructor clears the flag on early returns and exceptions too. It sets false instead of
  // restoring the old value, so guards on the same flag must not be nested.
  explicit SequenceGuard(bool& running) : running_(running) { running_ = true; }
  ~SequenceGuard() { running_ = false; }
  SequenceGuard(const SequenceGuard&) = delete;
  SequenceGuard& operator=(const SequenceGuard&) = delete;

private:
  bool& running_;
};
} // namespace

ScaleConnection::ScaleConnection(ScaleConnectionState& state, IServiceToolSink& sink, ReplyHandlers& handlers,
                                 QObject* parent)
  : QObject(parent), state_(state), sink_(sink), dispatcher_(state, handlers, sink), tcp_(new QTcpSocket(this)),
    udp_(new QUdpSocket(this)), wait_([](double seconds) { FrmSumm::delay(seconds); })
{
  dispatcher_.SetErrorReport([this](const ServiceToolError& error) { StandardErrorHandler(error); });
  connect(tcp_, &QTcpSocket::readyRead, this, &ScaleConnection::OnReadyRead);
  quietTimer_.setSingleShot(true);
  // With the default timing this fires after 200 ms of silence, and the long timer then runs
  // another 2800 ms, 3000 in all. The max keeps the interval from going negative when the long
  // bound is set below the short one.
  connect(&quietTimer_, &QTimer::timeout, this, [this] {
    dispatcher_.LineQuiet();
    // What is still held is a reply stopped in its middle: it gets the rest of the long bound.
    if (dispatcher_.HasHeld())
      longQuietTimer_.start(std::max(0, timing_.longQuietMs - timing_.quietMs));
  });
  longQuietTimer_.setSingleShot(true);
  connect(&longQuietTimer_, &QTimer::timeout, this, [this] { dispatcher_.LongQuiet(); });
  // An attempt that fails before connecting raises errorOccurred without disconnected, while an
  // established line that closes ends in disconnected, so both signals are needed.
  connect(tcp_, &QTcpSocket::errorOccurred, this, &ScaleConnection::OnLineEnded);
  connect(tcp_, &QTcpSocket::disconnected, this, &ScaleConnection::OnLineEnded);
}

ScaleConnection::~ScaleConnection()
{
  quietTimer_.stop();
  longQuietTimer_.stop();
  // Must come before abort(), which can emit disconnected: OnLineEnded would then dispatch held
  // bytes to the handlers in the middle of destruction.
  tcp_->disconnect(this);
  tcp_->abort();
}

// A quiet timer already running keeps its old interval; new values count from its next start.
void ScaleConnection::SetTiming(const Timing& timing)
{
  timing_ = timing;
}

void ScaleConnection::SetPorts(quint16 commandPort, quint16 discoveryPort)
{
  commandPort_ = commandPort;
  discoveryPort_ = discoveryPort;
}

void ScaleConnection::Pause(double seconds)
{
  if (wait_)
    wait_(seconds);
}

void ScaleConnection::ToggleConnection()
{
  sink_.StopProgressWindow();
  // A click while a sequence waits would start a second one on the same socket.
  if (sequenceRunning_)
    return;
  // The socket can be in transition with no sequence running, for example when a connect sequence
  // stopped because the application is closing.
  const auto socketState = tcp_->state();
  if (socketState == QAbstractSocket::HostLookupState || socketState == QAbstractSocket::ConnectingState ||
      socketState == QAbstractSocket::ClosingState)
    return;

  SequenceGuard guard(sequenceRunning_);
  // The flag decides, not the socket: after the scale has dropped the line, scaleConnected can
  // still be true, and the press then cleans up instead of connecting.
  if (!state_.scaleConnected)
    RunConnect();
  else
    RunDisconnect();
}

void ScaleConnection::RunConnect()
{
  int retries = 0;
  sink_.ClearMessageWindow();
  // The step advances only on success, so a failure repeats the failed step and not the earlier
  // ones. The retry count is shared by all steps and is not reset by a success.
  for (int step = kFirstConnectStep; step <= kLastConnectStep;)
  {
    try
    {
      RunConnectStep(step);
      ++step;
    }
    catch (const ServiceToolError&)
    {
      if (!RetryAfterFailure(retries))
        return;
    }
  }
}

void ScaleConnection::RunConnectStep(int step)
{
  switch (step)
  {
  case 5:
    // connectToHost only starts the attempt. While it is pending, or if it fails, the Send of step
    // 7 throws, so the waiting for the connection is done by the retries of that step.
    ResetSocket();
    StartConnection();
    break;
  case 6:
    sink_.SetCaptionAddress(state_.currentScaleAddress);
    break;
  case 7:
    Send(TextCommandFrame::Build(ScaleVerb::kConnect));
    Pause(timing_.sendPause);
    break;
  case 8:
    Send(TextCommandFrame::Build(ScaleVerb::kWhichExe));
    Pause(timing_.sendPause);
    break;
  case 9:
    Send(TextCommandFrame::Build(ScaleVerb::kCpuType));
    Pause(timing_.sendPause);
    break;
  case 10:
  {
    const QByteArray dummy(ScaleVerb::kDummy);
    // The datagram goes to the peer of the TCP socket. A short or failed write throws, which
    // repeats this step alone.
    if (udp_->writeDatagram(dummy, tcp_->peerAddress(), discoveryPort_) != dummy.size())
      throw ServiceToolError(ServiceToolError::kInvalidSocketOperation, udp_->errorString());
    break;
  }
  case 11:
    sink_.ShowConnectButton(true);
    break;
  case 12:
    // From here on SendCommand and SendIfConnected let frames through, and the next press of the
    // button disconnects.
    state_.scaleConnected = true;
    break;
  case 13:
    sink_.UpdateInterfaceMenu(state_.scaleConnected);
    break;
  case 14:
    sink_.SetBusyCursor(false);
    break;
  default:
    break;
  }
}

void ScaleConnection::RunDisconnect()
{
  // Unlike RunConnect, a retry here starts over from the top of the loop body.
  int retries = 0;
  for (;;)
  {
    try
    {
      sink_.SetCaptionAddress({});
      // A scale that dropped the line cannot be told; the connection just ends here.
      if (tcp_->state() == QAbstractSocket::ConnectedState)
        Send(TextCommandFrame::Build(ScaleVerb::kClose));
      sink_.ClearWhichExe();
      TriggerDisconnect();
      sink_.SetBusyCursor(false);
      return;
    }
    catch (const ServiceToolError&)
    {
      if (!RetryAfterFailure(retries))
        return;
    }
  }
}

bool ScaleConnection::RetryAfterFailure(int& retries)
{
  sink_.SetBusyCursor(true);
  // Tested before counting up: with maxRetries 20, failures 1 to 20 each wait and retry, and the
  // 21st gives up. At 0.5 s a pause that is about 10 s.
  if (retries >= timing_.maxRetries)
  {
    TriggerDisconnect();
    sink_.ShowMessage(MessageIcon::Error, kCantConnect, kConnectFail);
    sink_.SetBusyCursor(false);
    return false;
  }
  // A socket that has given up on its connection starts again; one still connecting is left alone.
  if (tcp_->state() == QAbstractSocket::UnconnectedState)
  {
    ResetSocket();
    StartConnection();
  }
  Pause(timing_.retryPause);
  ++retries;
  // Checked after the pause because events run during it, and the application may have begun to
  // close meanwhile.
  if (state_.appClosing)
  {
    sink_.SetBusyCursor(false);
    return false;
  }
  return true;
}

void ScaleConnection::ResetSocket()
{
  quietTimer_.stop();
  longQuietTimer_.stop();
  // abort() can emit disconnected before it returns. The flag makes OnLineEnded ignore that, so
  // the held rest is dropped by Reset and not dispatched.
  resetting_ = true;
  tcp_->abort();
  resetting_ = false;
  dispatcher_.Reset();
}

void ScaleConnection::StartConnection()
{
  tcp_->connectToHost(state_.currentScaleAddress, commandPort_);
}

void ScaleConnection::TriggerDisconnect()
{
  sink_.SetCaptionAddress({});
  sink_.ShowConnectButton(false);
  state_.awaitingConfig = true;
  state_.configReceived = false;
  // Events run during this wait while scaleConnected is still true, so late replies are dispatched
  // and commands can still be sent.
  Pause(timing_.disconnectPause);
  // abort() in ResetSocket discards unsent bytes, so a pending close command has to be pushed out
  // first.
  tcp_->flush();
  ResetSocket();
  state_.scaleConnected = false;
  sink_.UpdateInterfaceMenu(state_.scaleConnected);
  state_.scaleCpuType = ScaleConnectionState::kCpuTypeUnknown;
}

void ScaleConnection::CloseForAddressChange()
{
  sink_.ShowConnectButton(false);
  if (!state_.scaleConnected)
    return;
  try
  {
    Send(TextCommandFrame::Build(ScaleVerb::kClose));
  }
  catch (const ServiceToolError&)
  {
  }
  // Outside the try, so the connection also ends here when the close command could not be sent.
  TriggerDisconnect();
}

void ScaleConnection::Send(QByteArrayView frame)
{
  if (tcp_->state() != QAbstractSocket::ConnectedState)
    throw ServiceToolError(ServiceToolError::kBadSocketState,
                           QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
  // The socket buffers what it accepts, so success means the frame was queued, not that the scale
  // received it.
  if (tcp_->write(frame.data(), frame.size()) != frame.size())
    throw ServiceToolError(ServiceToolError::kBadSocketState, tcp_->errorString());
  tcp_->flush();
}

bool ScaleConnection::SendCommand(QByteArrayView frame)
{
  if (!state_.scaleConnected)
  {
    ShowNotConnectedError();
    return false;
  }
  return SendIfConnected(frame);
}

bool ScaleConnection::SendIfConnected(QByteArrayView frame)
{
  if (!state_.scaleConnected)
    return false;
  try
  {
    Send(frame);
    return true;
  }
  catch (const ServiceToolError& error)
  {
    // Send throws kBadSocketState, for which the report ends the connection. When false is
    // returned here, scaleConnected is already cleared.
    StandardErrorHandler(error);
    return false;
  }
}

void ScaleConnection::StandardErrorHandler(const ServiceToolError& error)
{
  // These two numbers mean the line is unusable, so the connection is ended before the message is
  // shown. Other errors are reported and leave the connection open.
  if (error.Number() == ServiceToolError::kInvalidSocketOperation || error.Number() == ServiceToolError::kBadSocketState)
  {
    TriggerDisconnect();
    sink_.ShowMessage(MessageIcon::Warning, kErrorSendingData, kAnErrorOccured);
    return;
  }
  sink_.ShowMessageText(MessageIcon::Warning,
                        QStringLiteral("Error: ") + QString::number(error.Number()) + QStringLiteral(": ") +
                          error.Description(),
                        kAnErrorOccured);
}

void ScaleConnection::ShowNotConnectedError()
{
  sink_.ShowMessage(MessageIcon::Error, kNotConnErrorLong, kNotConnError);
  sink_.SelectConnectionTab();
}

void ScaleConnection::OnReadyRead()
{
  // Bytes that come while a reaction waits inside this slot raise no second
  // readyRead, so they are fetched here once the reaction returns.
  while (tcp_->bytesAvailable() > 0)
    dispatcher_.Feed(tcp_->readAll());
  // Fresh bytes end the long wait, and start() below restarts the short one from zero, so quiet is
  // measured from the last arrival.
  longQuietTimer_.stop();
  if (dispatcher_.HasHeld())
    quietTimer_.start(timing_.quietMs);
  else
    quietTimer_.stop();
}

void ScaleConnection::OnLineEnded()
{
  // Our own closing forgets the old connection's bytes; the scale's does not.
  if (resetting_ || tcp_->state() == QAbstractSocket::ConnectedState)
    return;
  while (tcp_->bytesAvailable() > 0)
    dispatcher_.Feed(tcp_->readAll());
  quietTimer_.stop();
  longQuietTimer_.stop();
  // No more bytes can come, so the long bound is applied at once and even a CPU reply stopped in
  // its middle is handed out.
  dispatcher_.LongQuiet();
}
