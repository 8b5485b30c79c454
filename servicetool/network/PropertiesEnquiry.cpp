/*
 * Runs an enquiry as numbered steps over its own socket: connect, pause, send, pause, mark as
 * connected, request. The pauses let events in, so the answer, the time-out or a newer enquiry can
 * arrive while enquireSummary() is still in its loop, which therefore checks for all three after
 * each step. One single-shot timer is both the time limit and the sign that an enquiry is running.
 * Once the text holds the end marker, the timer stops, the socket closes and the completed signal
 * goes out.
 */
#include "servicetool/network/PropertiesEnquiry.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ScaleConnectionState.h"
#include "servicetool/core/ServiceToolError.h"
#include "servicetool/core/frmMain.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {

const QString endMarker = QStringLiteral("END PROPERTY");
constexpr char propertyVerb[] = ":PROPERTY:";
constexpr int firstStep = 4;
constexpr int lastStep = 9;
// Bounds of the waits that have no time of their own in the tool.
constexpr double disconnectBound = 10.0;

} // namespace

PropertiesEnquiry::PropertiesEnquiry(Environment environment, QObject* parent)
  : QObject(parent)
  , m_env(std::move(environment))
  , m_Winsock3(new QTcpSocket(this))
{
  // isRunning() is simply whether this timer is active, so it must not restart itself after
  // firing.
  m_Timer1.setSingleShot(true);
  connect(&m_Timer1, &QTimer::timeout, this, &PropertiesEnquiry::onTimeout);
  connect(m_Winsock3, &QTcpSocket::readyRead, this, &PropertiesEnquiry::onReadyRead);
}

PropertiesEnquiry::~PropertiesEnquiry()
{
  m_Timer1.stop();
  m_Winsock3->abort();
}

PropertiesEnquiry::Environment PropertiesEnquiry::mainWindowEnvironment(frmMain& window)
{
  Environment env;
  env.mainConnected = [&window] { return window.connectionState().scaleConnected; };
  env.disconnectMain = [&window] {
    window.connection().TriggerDisconnect();
    FrmSumm::delayUntil(disconnectBound, [&window] { return !window.connectionState().scaleConnected; });
  };
  env.modemEnabled = [&window] { return window.modemEnabled; };
  env.errorReport = [&window](const ServiceToolError& error) {
    if (window.hooks().standardErrorHandler)
      window.hooks().standardErrorHandler(error.Number(), error.Description());
    else
      window.connection().StandardErrorHandler(error);
  };
  return env;
}

void PropertiesEnquiry::pause(double seconds)
{
  if (m_env.wait)
    m_env.wait(seconds);
  else
    FrmSumm::delay(seconds);
}

void PropertiesEnquiry::enquireSummary(const QString& nodeText)
{
  // The number is compared after each wait. If a newer enquiry began meanwhile, the socket, timer
  // and text belong to it and this call must leave them alone.
  const int enquiry = ++m_enquiry;
  m_Timer1.stop();
  m_Winsock3->abort();
  m_scaleConnected = false;
  m_propertiesText.clear();
  m_propertiesComplete = false;

  if (m_env.mainConnected && m_env.mainConnected()) {
    if (m_env.disconnectMain)
      m_env.disconnectMain();
    pause(0.2);
    if (enquiry != m_enquiry)
      return;
  }

  // The time-out counts from before the connection is opened.
  const bool modem = m_env.modemEnabled && m_env.modemEnabled();
  // On a LAN the two 0.3 s pauses take about 0.6 s of the 1 s, leaving some 0.4 s for the answer.
  m_Timer1.start(modem ? modemTimeoutMs : lanTimeoutMs);

  // Text without a blank is taken whole, so enquireForReport() can pass a bare address.
  const QString address = nodeText.section(u' ', 0, 0);
  int attempts = 0;
  for (int step = firstStep; step <= lastStep;) {
    try {
      runStep(step, address);
      // Reached only when the step did not throw; a failed step is run again. The attempts are
      // counted over the whole enquiry, not per step, and the tenth failure ends it.
      ++step;
    } catch (const ServiceToolError& error) {
      if (++attempts >= maxAttempts) {
        m_Timer1.stop();
        endConnection();
        if (!reportEnquiry && m_env.errorReport)
          m_env.errorReport(error);
        return;
      }
      continue;
    }
    // A wait lets the answer, the time-out or a newer enquiry in: each ends this one.
    if (enquiry != m_enquiry || m_propertiesComplete || !m_Timer1.isActive())
      return;
  }
}

void PropertiesEnquiry::runStep(int step, const QString& address)
{
  // Throws instead of returning a result, so that a failed send counts as an attempt in
  // enquireSummary()'s loop.
  auto send = [this](QByteArrayView frame) {
    if (m_Winsock3->state() != QAbstractSocket::ConnectedState)
      throw ServiceToolError(ServiceToolError::kBadSocketState,
                             QStringLiteral("Wrong protocol or connection state for the requested transaction or request"));
    if (m_Winsock3->write(frame.data(), frame.size()) != frame.size())
      throw ServiceToolError(ServiceToolError::kBadSocketState, m_Winsock3->errorString());
    m_Winsock3->flush();
  };
  switch (step) {
  case 4:
    // A repeated step may find the socket still in use; abort() returns it to the unconnected
    // state that connectToHost() needs.
    m_Winsock3->abort();
    // Returns before the connection is up; the pause in the next step gives it time, and send()
    // then checks the state.
    m_Winsock3->connectToHost(address, m_env.port);
    break;
  case 5:
    pause(0.3);
    break;
  case 6:
    send(TextCommandFrame::Build(ScaleVerb::kConnect));
    break;
  case 7:
    pause(0.3);
    break;
  case 8:
    m_scaleConnected = true;
    break;
  case 9:
    // What came before is the scale's greeting, not part of its properties.
    m_propertiesText.clear();
    send(TextCommandFrame::Build(propertyVerb));
    break;
  default:
    break;
  }
}

bool PropertiesEnquiry::waitForAnswer()
{
  // The time-out timer bounds this; the deadline only guards against a timer that never ran.
  const QDeadlineTimer deadline(modemTimeoutMs * 3);
  // Waits in slices of 0.05 s, each ending early on completion or time-out. The deadline is 3 *
  // 5000 ms = 15 s.
  while (isRunning() && !m_propertiesComplete && !deadline.hasExpired())
    FrmSumm::delayUntil(0.05, [this] { return !isRunning() || m_propertiesComplete; });
  return m_propertiesComplete;
}

std::optional<QString> PropertiesEnquiry::enquireForReport(const Environment& environment, const QString& address)
{
  PropertiesEnquiry enquiry(environment);
  // Must be set before the enquiry starts, because enquireSummary() reads it when the last attempt
  // fails.
  enquiry.reportEnquiry = true;
  enquiry.enquireSummary(address);
  if (!enquiry.waitForAnswer())
    return std::nullopt;
  return enquiry.propertiesText();
}

void PropertiesEnquiry::onReadyRead()
{
  // The scale's text is single-byte characters.
  m_propertiesText += QString::fromLatin1(m_Winsock3->readAll());
  // The marker is sought in all the text collected so far, since TCP may deliver it split over two
  // reads.
  if (m_propertiesComplete || !m_propertiesText.contains(endMarker))
    return;
  // The state is settled before the signal, so a connected slot already sees a complete enquiry
  // that is no longer running.
  m_Timer1.stop();
  m_propertiesComplete = true;
  endConnection();
  Q_EMIT completed(m_propertiesText);
}

void PropertiesEnquiry::onTimeout()
{
  // The timer has fired and is inactive, so isRunning() is already false here and the loops that
  // test it end.
  endConnection();
  Q_EMIT timedOut();
}

void PropertiesEnquiry::endConnection()
{
  m_scaleConnected = false;
  // abort() closes at once and drops unsent data; a graceful close could leave the socket busy
  // when the next enquiry starts.
  m_Winsock3->abort();
}
