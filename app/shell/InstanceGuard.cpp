#include "app/shell/InstanceGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr char kInstanceMessageName[] = "TZ418-DFF955BC-33CB-46be-B23A-CCCAFB2CD988";
constexpr char kMutexName[] = "TZ418-B1FFA113-F709-4652-B74E-26FCAC3CE3B8";
// A command line is short; anything longer is not a copy of this program.
constexpr qint64 kMaxHandOver = 64 * 1024;

UINT MakeInstanceMessage()
{
  const QByteArray hash = QCryptographicHash::hash(QByteArray(kInstanceMessageName), QCryptographicHash::Sha1);
  const UINT low = (static_cast<UINT>(static_cast<unsigned char>(hash[0])) << 8) |
                   static_cast<unsigned char>(hash[1]);
  return 0xC000 + (low & 0x3FFF);
}

QString LockFolder()
{
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty())
    folder = QDir::tempPath();
  return folder;
}

} // namespace

const UINT g_uInstanceMessage = MakeInstanceMessage();

CInstanceGuard::CInstanceGuard(const QString& name) : m_name(name.isEmpty() ? DefaultName() : name) {}

CInstanceGuard::~CInstanceGuard()
{
  if (m_server)
    m_server->close();
}

QString CInstanceGuard::DefaultName()
{
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty())
    user = qEnvironmentVariable("USERNAME");
  // Only letters and digits in a name that becomes a file name.
  QString safe;
  for (const QChar c : user)
    if (c.isLetterOrNumber())
      safe += c;
  return QString::fromLatin1(kMutexName) + QLatin1Char('-') + (safe.isEmpty() ? QStringLiteral("user") : safe);
}

bool CInstanceGuard::Acquire()
{
  if (m_held)
    return true;
  m_lock = std::make_unique<QLockFile>(LockFolder() + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
  // A lock left by a copy that died is taken over (QLockFile checks its process).
  m_lock->setStaleLockTime(0);
  if (!m_lock->tryLock(0)) {
    m_lock.reset();
    return false;
  }
  m_held = true;
  // The lock is ours, so a server file of that name is a dead copy's.
  QLocalServer::removeServer(m_name);
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &CInstanceGuard::OnNewConnection);
  m_server->listen(m_name);
  return true;
}

void CInstanceGuard::OnNewConnection()
{
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (socket->bytesAvailable() > kMaxHandOver) {
        socket->abort();
        return;
      }
      if (!socket->canReadLine())
        return;
      const QByteArray line = socket->readLine(kMaxHandOver);
      QStringList arguments;
      // Arguments are only passed on as texts; anything else is dropped.
      const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
      for (const QJsonValue& value : document.array())
        if (value.isString())
          arguments.append(value.toString());
      const UINT answer = m_handler ? m_handler(arguments) : g_uInstanceMessage;
      Q_EMIT CommandLineReceived(arguments);
      socket->write(QByteArray::number(answer) + '\n');
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

bool CInstanceGuard::HandOver(const QStringList& arguments, int timeoutMs)
{
  QLocalSocket socket;
  socket.connectToServer(m_name);
  QByteArray reply;
  QElapsedTimer clock;
  clock.start();
  bool sent = false;
  // The first copy may be this very process (tests), so events go on while
  // the answer is awaited.
  while (clock.elapsed() < timeoutMs) {
    if (!sent && socket.state() == QLocalSocket::ConnectedState) {
      socket.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n');
      socket.flush();
      sent = true;
    }
    if (socket.state() == QLocalSocket::UnconnectedState && !sent)
      return false;
    socket.waitForReadyRead(5);
    reply += socket.readAll();
    if (reply.contains('\n') || reply.size() > 32)
      break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  bool ok = false;
  return reply.trimmed().toUInt(&ok) == g_uInstanceMessage && ok;
}
