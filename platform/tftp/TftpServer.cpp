/*
 * Runs an external TFTP server as a child process on one folder and moves files into and out of
 * that folder. Start checks its conditions, launches the child and probes it until it answers;
 * only then does it publish folder, address, port and exit watch under m_mutex. Stop withdraws
 * that state first and ends the process group afterwards. The file methods work on a copy of the
 * folder path taken through Folder(), and an empty path makes them refuse. Stage holds a second
 * mutex, so a long copy does not block the getters.
 */
#include "platform/tftp/TftpServer.h"

#include "platform/tftp/TftpNames.h"
#include "platform/tftp/TftpProbe.h"
#include "platform/tftp/TftpProcessHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSaveFile>
#include <QUdpSocket>

std::atomic<CTftpServer*> CTftpServer::s_current{nullptr};

namespace {

// How long one request of the start-up check waits for the server's answer.
constexpr int kProbeWaitMs = 50;
// Staged names tried for one image before giving up.
constexpr int kMaxNameVariants = 100;
constexpr qint64 kCopyChunk = 64 * 1024;
// The server reads staged images as another user.
constexpr QFileDevice::Permissions kStagedPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

QString Q(const std::string& text)
{
  return QString::fromStdString(text);
}

void Fail(std::string* error, const std::string& text)
{
  // The reason is optional for the callers, so a null pointer just drops the text.
  if (error)
    *error = text;
}

// "127.0.0.1:69", "[::1]:69"
QString Endpoint(const QHostAddress& address, WORD port)
{
  // Without the brackets the colon before the port could not be told from the colons inside an
  // IPv6 address.
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + address.toString() + ']'
                                                                          : address.toString();
  return host + ':' + QString::number(port);
}

bool PortIsFree(const QHostAddress& address, WORD port)
{
  // Without address reuse, so any socket already on the port stops the bind.
  QUdpSocket socket;
  // The socket is destroyed on return, which releases the port again for the child to bind.
  return socket.bind(address, port, QAbstractSocket::DontShareAddress);
}

bool Copy(QFile& from, QFileDevice& to)
{
  // Rewinding matters in Stage, where SameContent may have read part of the same open file before.
  if (!from.seek(0))
    return false;
  while (!from.atEnd()) {
    const QByteArray chunk = from.read(kCopyChunk);
    // An empty chunk before the end means a failed read, and a short write counts as failure too.
    // A file of 150 KiB passes as chunks of 64, 64 and 22 KiB.
    if (chunk.isEmpty() || to.write(chunk) != chunk.size())
      return false;
  }
  return true;
}

bool SameContent(QFile& source, const QString& path)
{
  QFile other(path);
  // Comparing sizes first spares reading files that cannot match. The source is rewound because a
  // comparison with an earlier candidate may have stopped midway.
  if (!other.open(QIODevice::ReadOnly) || other.size() != source.size() || !source.seek(0))
    return false;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(kCopyChunk);
    if (chunk.isEmpty() || other.read(chunk.size()) != chunk)
      return false;
  }
  return true;
}

// A plain file of its own, not a link to one elsewhere.
bool IsOwnFile(const QString& path)
{
  const QFileInfo info(path);
  // isFile() follows links and is true for a link to a file, so the link itself needs its own
  // test.
  return info.isFile() && !info.isSymLink();
}

} // namespace

CTftpServer::CTftpServer(std::string program) : m_program(std::move(program)) {}

CTftpServer::~CTftpServer()
{
  Stop();
}

bool CTftpServer::Start(const std::string& folder, const std::string& address, WORD port, std::string& error)
{
  // A server of ours still on the port would make PortIsFree fail below. It also means that a
  // failed Start leaves no server running.
  Stop();
  error.clear();
  QHostAddress host;
  // setAddress takes only literal IPv4 or IPv6 addresses, so a host name is refused here.
  if (!host.setAddress(Q(address)) || port == 0) {
    error = "The TFTP server cannot serve on " + address + " port " + std::to_string(port) + ".";
    return false;
  }
  const QFileInfo program(Q(m_program));
  if (!program.isFile() || !program.isExecutable()) {
    error = "The TFTP server program " + m_program + " is not installed (Debian package tftpd-hpa).";
    return false;
  }
  // Rights and user are checked before the folder is made, so a refusal up to here leaves the disk
  // unchanged.
  if (!tftphost::HasServerRights()) {
    error = "The TFTP server needs root rights: it confines itself to its folder and then serves as an "
            "unprivileged user.";
    return false;
  }
  tftphost::ServiceUser user;
  if (!tftphost::FindServiceUser(user)) {
    error = "The system has neither the user \"tftp\" nor \"nobody\" for the TFTP server to serve as.";
    return false;
  }
  if (folder.empty() || !QDir().mkpath(Q(folder))) {
    error = "The TFTP folder " + folder + " cannot be made.";
    return false;
  }
  // The canonical path has its links resolved and is empty when the folder does not exist.
  // TakeFile relies on this form when it compares paths.
  const std::string root = QFileInfo(Q(folder)).canonicalFilePath().toStdString();
  if (root.empty() || !tftphost::GiveFolderTo(root, user, error)) {
    // error was cleared at the top, so it is still empty here unless GiveFolderTo gave a reason.
    if (error.empty())
      error = "The TFTP folder " + folder + " cannot be found.";
    return false;
  }
  if (!PortIsFree(host, port)) {
    error = "UDP port " + std::to_string(port) + " on " + address +
            " is taken: another TFTP server may be running there.";
    return false;
  }

  auto process = std::make_unique<QProcess>();
  process->setProgram(Q(m_program));
  // Foreground, chroot to the folder, files may be created.
  QStringList arguments{QStringLiteral("-L"), QStringLiteral("-s"), QStringLiteral("-c"), QStringLiteral("-a"),
                        Endpoint(host, port), QStringLiteral("-u"), Q(user.name)};
  for (const std::string& argument : m_extraArguments)
    arguments << Q(argument);
  // The folder goes last, after the extra options.
  arguments << Q(root);
  process->setArguments(arguments);
  // Merging the channels lets the failure message below quote what the child wrote to either one.
  process->setProcessChannelMode(QProcess::MergedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  // The modifier runs in the child between fork and exec, while the process id is taken here, in
  // the parent.
  process->setChildProcessModifier(tftphost::ChildSetup(static_cast<long>(QCoreApplication::applicationPid())));
  process->start();
  if (!process->waitForStarted(kStartWaitMs)) {
    error = "The TFTP server program " + m_program + " could not be started: " +
            process->errorString().toStdString();
    return false;
  }
  // Kept as a number because processId() gives 0 once the process has ended.
  const long pid = static_cast<long>(process->processId());
  auto watch = std::make_unique<tftphost::ExitWatch>(pid);

  // Started is not serving: the server may still fail to bind or to enter
  // its folder, so it must answer a request first.
  bool serving = false;
  // A fresh limit, apart from the one for launching: 3000 ms leave room for some 60 probes that
  // wait out their 50 ms.
  const QDeadlineTimer deadline(kStartWaitMs);
  // waitForFinished(0) makes QProcess notice an exit without blocking. It returns false for a
  // process already known to have ended, hence the added test of state().
  while (!serving && !deadline.hasExpired() && !process->waitForFinished(0) &&
         process->state() != QProcess::NotRunning)
    serving = tftpprobe::Answers(host, port, kProbeWaitMs);
  if (!serving) {
    // Noted before the kill, so that an exit code is reported only for a child that ended by
    // itself.
    const bool ended = process->state() == QProcess::NotRunning;
    if (!ended && watch->Alive())
      tftphost::KillGroup(pid);
    process->waitForFinished(kStopWaitMs);
    error = "The TFTP server did not start serving on " + Endpoint(host, port).toStdString();
    if (ended)
      error += " (it ended with code " + std::to_string(process->exitCode()) + ")";
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (!output.isEmpty())
      error += ": " + output.toStdString();
    error += ".";
    return false;
  }

  {
    // The members change together under the lock, and only after an answered probe. The failure
    // paths above return with them still cleared by Stop.
    std::lock_guard lock(m_mutex);
    m_process = std::move(process);
    m_watch = std::move(watch);
    m_pid = pid;
    m_folder = root;
    m_address = host.toString().toStdString();
    m_port = port;
  }
  // Set last, so a worker that gets the server from Current() finds its folder already filled in.
  s_current.store(this);
  return true;
}

void CTftpServer::SetExtraArguments(std::vector<std::string> arguments)
{
  m_extraArguments = std::move(arguments);
}

void CTftpServer::Stop()
{
  CTftpServer* self = this;
  // Clears the current server only if it is this one; another started later stays current. A
  // failed exchange overwrites its first argument, hence the local copy of this.
  s_current.compare_exchange_strong(self, nullptr);
  std::unique_ptr<tftphost::ExitWatch> watch;
  long pid = 0;
  {
    // The state is withdrawn under the lock but the wait below runs outside it, so getters are not
    // held up for as long as kStopWaitMs.
    std::lock_guard lock(m_mutex);
    watch = std::move(m_watch);
    pid = m_pid;
    m_pid = 0;
    m_folder.clear();
    m_address.clear();
    m_port = 0;
  }
  // Null before the first start and after an earlier Stop, which lets Start and the destructor
  // call Stop unconditionally.
  if (!m_process)
    return;
  // Only a leader not yet ended: a reaped one's id could name another group.
  if (watch && watch->Alive())
    tftphost::KillGroup(pid);
  m_process->waitForFinished(kStopWaitMs);
  m_process.reset();
}

bool CTftpServer::IsRunning() const
{
  std::lock_guard lock(m_mutex);
  return m_watch && m_watch->Alive();
}

std::string CTftpServer::Folder() const
{
  std::lock_guard lock(m_mutex);
  // The copy is made while the lock is held, so the caller's string stays valid when Stop clears
  // the member.
  return m_folder;
}

std::string CTftpServer::Address() const
{
  std::lock_guard lock(m_mutex);
  return m_address;
}

WORD CTftpServer::Port() const
{
  std::lock_guard lock(m_mutex);
  return m_port;
}

bool CTftpServer::Stage(const std::string& sourcePath, std::string& stagedName, std::string* error)
{
  const std::string folder = Folder();
  if (folder.empty()) {
    Fail(error, "The TFTP server is not running.");
    return false;
  }
  QFile source(Q(sourcePath));
  if (!QFileInfo(source).isFile() || !source.open(QIODevice::ReadOnly)) {
    Fail(error, "The image " + sourcePath + " cannot be read.");
    return false;
  }
  // Held from the name test to the commit. Otherwise two threads could both find a name free, and
  // the later commit would replace the earlier image.
  std::lock_guard lock(m_stageMutex);
  const std::string base = PlainTftpNameFor(sourcePath);
  for (int n = 1; n <= kMaxNameVariants; ++n) {
    const std::string name = n == 1 ? base : NumberedTftpName(base, n);
    const QString path = Q(folder + "/" + name);
    const QFileInfo target(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to see that
    // the name is taken.
    if (target.exists() || target.isSymLink()) {
      // The same image staged twice gets the same name and no second copy. The permissions are set
      // again because the serving user must be able to read the file; if any test fails, the next
      // number is tried.
      if (IsOwnFile(path) && SameContent(source, path) && QFile::setPermissions(path, kStagedPermissions)) {
        stagedName = name;
        return true;
      }
      continue;
    }
    // QSaveFile writes a temporary file and renames it on commit, so no scale can fetch half an
    // image. Returning without a commit discards it.
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || !copy.setPermissions(kStagedPermissions) || !Copy(source, copy) ||
        !copy.commit()) {
      Fail(error, "The image " + sourcePath + " cannot be copied to the TFTP folder: " +
                      copy.errorString().toStdString());
      return false;
    }
    stagedName = name;
    return true;
  }
  Fail(error, "The TFTP folder holds too many other images named like " + base + ".");
  return false;
}

std::string CTftpServer::PathOf(const std::string& name) const
{
  const std::string folder = Folder();
  // Both TakeFile and Remove get their path here, so this test keeps them to plain names.
  if (folder.empty() || !IsPlainTftpName(name))
    return {};
  return folder + "/" + name;
}

bool CTftpServer::TakeFile(const std::string& name, const std::string& destination, std::string* error) const
{
  const std::string path = PathOf(name);
  if (path.empty()) {
    Fail(error, "\"" + name + "\" is not a file of the running TFTP server.");
    return false;
  }
  QFile source(Q(path));
  // A link is refused even when its target is readable, since it could lead out of the folder.
  if (!IsOwnFile(source.fileName()) || !source.open(QIODevice::ReadOnly)) {
    Fail(error, "The TFTP folder holds no file " + name + ".");
    return false;
  }
  // Taken to where it lies already (a backup folder that is the TFTP folder):
  // removing it would lose it.
  const QFileInfo target(Q(destination));
  // Only the destination's folder is resolved, as the file itself may not exist yet. With the root
  // /srv/tftp, a destination of /srv/tftp/../tftp/a becomes /srv/tftp/a and matches the source.
  if (target.absoluteDir().canonicalPath() + '/' + target.fileName() == source.fileName())
    return true;
  QSaveFile copy(Q(destination));
  if (!copy.open(QIODevice::WriteOnly) || !Copy(source, copy) || !copy.commit()) {
    Fail(error, "The file " + name + " cannot be written to " + destination + ": " +
                    copy.errorString().toStdString());
    return false;
  }
  // Reached only after the commit, so a failed copy leaves the original in the folder.
  source.close();
  // Taken is what counts; a file left behind is overwritten by the next put.
  QFile::remove(source.fileName());
  return true;
}

bool CTftpServer::Remove(const std::string& name) const
{
  const std::string path = PathOf(name);
  if (path.empty())
    return false;
  const QFileInfo info(Q(path));
  // A missing file counts as removed. A dangling link also fails exists(), so it is tested for and
  // deleted itself.
  return (!info.exists() && !info.isSymLink()) || QFile::remove(Q(path));
}

CTftpServer* CTftpServer::Current()
{
  return s_current.load();
}
