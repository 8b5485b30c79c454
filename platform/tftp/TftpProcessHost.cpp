#include "platform/tftp/TftpProcessHost.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tftphost {

#if defined(Q_OS_LINUX)

bool HasServerRights()
{
  return geteuid() == 0;
}

bool FindServiceUser(ServiceUser& user)
{
  for (const char* name : {"tftp", "nobody"}) {
    // getpwnam's record is shared; copied at once. Start runs on one thread.
    if (const passwd* entry = getpwnam(name)) {
      user.name = name;
      user.uid = entry->pw_uid;
      user.gid = entry->pw_gid;
      return true;
    }
  }
  return false;
}

bool GiveFolderTo(const std::string& folder, const ServiceUser& user, std::string& error)
{
  if (chown(folder.c_str(), user.uid, user.gid) != 0 || chmod(folder.c_str(), 0755) != 0) {
    error = "The TFTP folder " + folder + " cannot be given to the user \"" + user.name + "\": " +
            std::strerror(errno);
    return false;
  }
  return true;
}

std::function<void()> ChildSetup(long parentPid)
{
  // Only async-signal-safe calls: this runs in the forked child.
  return [parentPid] {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the death signal was asked for.
    if (getppid() != static_cast<pid_t>(parentPid))
      _exit(127);
  };
}

void KillGroup(long pid)
{
  if (pid > 0)
    kill(-static_cast<pid_t>(pid), SIGKILL);
}

ExitWatch::ExitWatch(long pid)
{
  // A process descriptor cannot come to name another process, as an id can.
#if defined(SYS_pidfd_open)
  m_fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (m_fd < 0 && errno == ENOSYS)
    m_pid = pid;
#else
  m_pid = pid;
#endif
}

ExitWatch::~ExitWatch()
{
  if (m_fd >= 0)
    close(m_fd);
}

bool ExitWatch::Alive() const
{
  if (m_fd < 0)
    return m_pid > 0 && kill(static_cast<pid_t>(m_pid), 0) == 0;
  pollfd watch{m_fd, POLLIN, 0};
  return poll(&watch, 1, 0) == 0;
}

#else

bool HasServerRights()
{
  return false;
}

bool FindServiceUser(ServiceUser&)
{
  return false;
}

bool GiveFolderTo(const std::string&, const ServiceUser&, std::string& error)
{
  error = "The TFTP server is not available on this system.";
  return false;
}

std::function<void()> ChildSetup(long)
{
  return [] {};
}

void KillGroup(long) {}

ExitWatch::ExitWatch(long) {}

ExitWatch::~ExitWatch() = default;

bool ExitWatch::Alive() const
{
  return false;
}

#endif

} // namespace tftphost
