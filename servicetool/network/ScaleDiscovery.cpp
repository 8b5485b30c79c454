/*
 * Sends enquiries over one UDP socket and turns the answers into table entries and visible text. A
 * scan clears the old results, rebinds the socket and starts Timer2; while that timer runs,
 * readPending hands datagrams to handleReply, which checks the sender, fills the table and appends
 * to the text window. The timer's end leads to scanEnd, which shows the reply count and emits
 * scanEnded. The timer is thus the one sign that a scan is running, and replies outside it are
 * dropped.
 */
#include "servicetool/network/ScaleDiscovery.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/DisplayText.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/MessageWindowModel.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/network/DiscoveryReplyText.h"
#include "servicetool/network/ScaleTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>

#include <cmath>

namespace {

const QByteArray kEnquiry = QByteArray(":PELTORUNDAXENQ:") + '\0';
const QByteArray kProxyEnquiry = QByteArray(":PELTORUNDAXPROXYENQ:") + '\0';
const QString scanSection = QStringLiteral("FORM_SCAN");
const QString tabSection = QStringLiteral("SCAN_TAB");

// An interface with two IPv4 broadcast addresses gives two entries, and both count toward the
// kMaxInterfaces limit in broadcastScan.
QStringList systemBroadcastAddresses()
{
  QStringList addresses;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const auto flags = nic.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack) ||
        !flags.testFlag(QNetworkInterface::CanBroadcast))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries())
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull())
        addresses << entry.broadcast().toString();
  }
  return addresses;
}

// The reply as the text window shows it: its own line ends, no control codes,
// the scale's code page.
QString forDisplay(QString text)
{
  text = textForDisplay(std::move(text));
  for (QChar& c : text)
    if (c.unicode() < 0x20 && c != u'\n' && c != u'\t')
      c = c == u'\r' ? u'\n' : u' ';
  return text;
}

} // namespace

ScaleDiscovery::ScaleDiscovery(ScaleTable& table, View view, const ScanTabHooks& hooks,
                               MessageWindowModel& messages, QObject* parent)
  : QObject(parent), m_table(table), m_view(view), m_hooks(hooks), m_messages(messages),
    m_socket(new QUdpSocket(this))
{
  m_allowLoopback = ServiceSettings::loopbackAllowed();
  // Taken from the setting once: setAllowLoopbackScales later changes which replies are accepted,
  // but not where enquiries may go.
  m_loopbackOnly = m_allowLoopback;
  m_view.Timer2->setSingleShot(true);
  connect(m_view.Timer2, &QTimer::timeout, this, &ScaleDiscovery::scanEnd);
  connect(m_socket, &QUdpSocket::readyRead, this, &ScaleDiscovery::readPending);
}

ScaleDiscovery::~ScaleDiscovery()
{
  // The override cursor belongs to the application, not to this object, so a sweep cut short by
  // destruction must still give it back.
  if (m_busyCursor)
    QApplication::restoreOverrideCursor();
}

bool ScaleDiscovery::scanning() const { return m_view.Timer2->isActive(); }

void ScaleDiscovery::clearResults()
{
  m_table.scaleCount = 0;
  m_table.replyCount = 0;
  m_view.TreeView1->clear();
  modSort::clearScaleTable(m_table);
}

void ScaleDiscovery::startScan(int periodMs)
{
  // A new socket for every scan: any local port, broadcasts allowed.
  m_socket->abort();
  // Port 0 lets the system choose a free port. The abort before it also drops datagrams still
  // queued from an earlier scan, which would otherwise count in this one.
  m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
  m_sendErrorReported = false;
  m_view.Timer2->start(periodMs);
}

void ScaleDiscovery::broadcastScan()
{
  clearResults();
  // Without this, the relay of an earlier proxy scan would still pass the sender check in
  // handleReply.
  m_proxyAddress.clear();
  startScan(m_timing.broadcastMs);
  m_view.lblbrdcast->setText(language::text(scanSection, QStringLiteral("broadcastingTo"), 356));
  // Simulated scales: the loopback network's broadcast, whatever interfaces the PC has.
  const QStringList targets = m_loopbackOnly                ? QStringList{QStringLiteral("127.255.255.255")}
                              : m_hooks.broadcastAddresses ? m_hooks.broadcastAddresses()
                                                           : systemBroadcastAddresses();
  for (qsizetype i = 0; i < targets.size() && i < kMaxInterfaces; ++i)
    send(targets[i], kEnquiry);
}

void ScaleDiscovery::unicastScan()
{
  m_proxyAddress.clear();
  // The period starts before the sweep, so the pauses between the sends use up part of the
  // listening time.
  startScan(m_timing.unicastMs);
  // Override cursors stack in Qt: setting a second one during a running sweep would leave the wait
  // cursor behind, as scanEnd restores just one.
  if (!m_busyCursor) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
  }
  clearResults();
  const auto octets = iputil::currentAddressOctets();
  const QString prefix = QStringLiteral("%1.%2.%3.").arg(octets[0]).arg(octets[1]).arg(octets[2]);
  m_view.lblbrdcast->setText(QStringLiteral("Scanning ") + prefix + QStringLiteral("XXX"));
  // Events (and so replies, and a new scan) are handled between the sends.
  const QPointer<ScaleDiscovery> self(this);
  for (int host = 1; host <= 254; ++host) {
    FrmSumm::delay(m_timing.unicastPause);
    // The delay may have run code that destroys this object, so self is tested before m_stop or
    // another member is touched.
    if (!self || (m_stop && m_stop()))
      return;
    send(prefix + QString::number(host), kEnquiry);
  }
}

void ScaleDiscovery::proxyScanRemoteNetwork()
{
  m_table.scaleCount = 0;
  m_table.replyCount = 0;
  m_proxyAddress = m_hooks.pppScaleAddress ? m_hooks.pppScaleAddress() : QString();
  m_view.lblbrdcast->setText(QStringLiteral("Proxy Scan using ") + m_proxyAddress);
  QCoreApplication::processEvents();
  m_view.TreeView1->clear();
  modSort::clearScaleTable(m_table);
  startScan(m_timing.proxyMs);
  if (!m_proxyAddress.isEmpty())
    send(m_proxyAddress, kProxyEnquiry);
}

void ScaleDiscovery::send(const QString& address, const QByteArray& enquiry)
{
  const QHostAddress target(address);
  // With simulated scales allowed nothing leaves this machine.
  const bool allowed = !m_loopbackOnly || target.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
  if (!target.isNull() && allowed && m_socket->writeDatagram(enquiry, target, m_port) == enquiry.size())
    return;
  // One line per scan: a sweep that cannot send would otherwise give 254.
  if (m_sendErrorReported)
    return;
  m_sendErrorReported = true;
  report(language::text(tabSection, QStringLiteral("enquiryNotSent"), 66) + u' ' + address + QStringLiteral(": ") +
         (target.isNull() ? QStringLiteral("?") : !allowed ? QStringLiteral("loopback only") : m_socket->errorString()));
}

void ScaleDiscovery::readPending()
{
  while (m_socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    // A reset from an unreachable host reads as an empty reply.
    const QHostAddress sender = datagram.senderAddress();
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    handleReply(datagram.data(), isV4 ? QHostAddress(v4).toString() : sender.toString());
    if (!datagram.isValid())
      return;
  }
}

// Works in stages: read, check the sender, store, show, count. An unreadable reply, or a valid one
// from a matching sender that finds the table full, returns early and is neither shown nor added
// to replyCount. A valid reply from another sender is shown and counted but not stored.
void ScaleDiscovery::handleReply(const QByteArray& datagram, const QString& source)
{
  if (!scanning())
    return;
  // The scales write single-byte text.
  const QString d = QString::fromLatin1(datagram);
  DiscoveryReplyText r = readDiscoveryReply(d, m_allowLoopback);
  if (r.unreadable) {
    report(language::text(tabSection, QStringLiteral("replyUnreadable"), 63) + u' ' + source);
    return;
  }
  if (!r.refusals.isEmpty())
    report(language::text(tabSection, QStringLiteral("replyRefused"), 61) + u' ' + source + QStringLiteral(": ") +
           r.refusals.join(QStringLiteral("; ")));

  bool trusted = true;
  if (r.valid) {
    // A relayed reply names the remote scale but arrives from the relay, so the proxy address
    // counts as a sender too; it is empty in the other kinds of scan.
    trusted = source == r.address || (!r.secondAddress.isEmpty() && source == r.secondAddress) ||
              (!m_proxyAddress.isEmpty() && source == m_proxyAddress);
    if (!trusted) {
      report(language::text(tabSection, QStringLiteral("replyNotFromScale"), 64) + u' ' + source + QStringLiteral(": ") +
             r.address);
    } else if (m_table.scaleCount >= ScaleTable::capacity) {
      report(language::text(tabSection, QStringLiteral("replyTableFull"), 62) + u' ' + r.address);
      return;
    } else {
      // The slot may hold values from an earlier scan, as clearing leaves dualInterface alone, so
      // the flag has to be written for each new entry. sortKey is not set here; that is the work
      // of modSort::computeSortKeys.
      ScaleEntry& e = m_table.entries[std::size_t(m_table.scaleCount)];
      e.ipAddress = r.address;
      e.portText = r.portText;
      e.versionText = r.versionText;
      e.kindLetter = r.kindLetter;
      e.secondAddress = r.secondAddress;
      e.assetId = r.assetId;
      e.secondLetter = r.secondLetter;
      e.partnerLetter = r.partnerLetter;
      e.dualInterface = r.dualInterface;
      ++m_table.scaleCount;
    }
  }

  QString shown = d;
  if (m_view.chkPortNumAsDept->isChecked()) {
    const QString department = departmentText(d);
    if (!department.isEmpty())
      shown = department;
  }
  if (!trusted)
    shown = language::text(tabSection, QStringLiteral("replyMark"), 65) + u' ' + source + QStringLiteral(": ") + shown;
  if (!r.address.isEmpty() && trusted && m_hooks.rememberAddress)
    m_hooks.rememberAddress(r.address);

  QPlainTextEdit* box = m_view.txtUdpMess;
  box->moveCursor(QTextCursor::End);
  box->insertPlainText(forDisplay(shown));
  box->moveCursor(QTextCursor::End);
  box->ensureCursorVisible();
  ++m_table.replyCount;
}

// Replaces the port number after the marker with the department name, or gives an empty text when
// it cannot, which makes handleReply show the reply unchanged. If findDeptString gives "Bakery"
// for 3001, "Port = 3001 V2" becomes "Port = Bakery V2". The number must be followed by a blank. A
// portTextToDepartment hook, when set, takes over the whole job.
QString ScaleDiscovery::departmentText(const QString& reply) const
{
  if (m_hooks.portTextToDepartment)
    return m_hooks.portTextToDepartment(reply);
  if (!m_hooks.findDeptString)
    return QString();
  const QString marker = QStringLiteral("Port = ");
  const qsizetype at = reply.indexOf(marker);
  if (at < 0)
    return QString();
  const qsizetype start = at + marker.size();
  const qsizetype blank = reply.indexOf(u' ', start);
  if (blank < 0)
    return QString();
  // An empty or non-numeric port reads as 0; beyond 32 bits there is none.
  bool ok = false;
  double value = reply.mid(start, blank - start).trimmed().toDouble(&ok);
  if (!ok)
    value = 0;
  if (std::fabs(value) > 2147483647.0)
    return QString();
  const QString department = m_hooks.findDeptString(qint64(std::llround(value)));
  if (department.isEmpty())
    return QString();
  return reply.left(start) + department + u' ' + reply.mid(blank + 1);
}

void ScaleDiscovery::scanEnd()
{
  m_view.Timer2->stop();
  if (m_busyCursor) {
    QApplication::restoreOverrideCursor();
    m_busyCursor = false;
  }
  m_view.lblbrdcast->setText(QString::number(m_table.replyCount) + u' ' +
                             language::text(scanSection, QStringLiteral("noScalesResponse"), 357));
  // Emitted last: if a slot started a new scan at once, the label and cursor steps above would
  // otherwise undo what that scan had set.
  Q_EMIT scanEnded();
}

void ScaleDiscovery::report(const QString& text) { m_messages.append(text + QStringLiteral("\r\n")); }
