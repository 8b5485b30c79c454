// What the operating system offers the TFTP server's child process: the rights
// it needs, the user it serves as, its own process group, and a watch on its
// end that any thread may read. The server program (Debian's in.tftpd) starts
// as root, confines itself to its folder (chroot) and serves each request as
// the unprivileged user; elsewhere than on Linux none of this exists and the
// server reports that it cannot start.
#pragma once

#include <functional>
#include <string>

namespace tftphost {

// Whether this process may start the server (it has root rights).
bool HasServerRights();

// The user requests are served as: "tftp" when the system has one, else
// "nobody". False when neither exists.
struct ServiceUser {
  std::string name;
  unsigned uid = 0;
  unsigned gid = 0;
};
bool FindServiceUser(ServiceUser& user);

// Makes the folder the user's, readable by all and writable by the user, so
// the server can read staged images and create the files scales put.
bool GiveFolderTo(const std::string& folder, const ServiceUser& user, std::string& error);

// Run in the child between fork and exec: the child leads a process group of
// its own (so a stop reaches the per-request processes it forks) and is
// killed when the thread that started it ends (the parent killed, too).
// parentPid is the parent's id, taken before the start.
std::function<void()> ChildSetup(long parentPid);

// Kills the process group that pid leads. Only while the leader has not been
// reaped, or its id could already name another group.
void KillGroup(long pid);

// Watches a started child's end from any thread, without reaping it.
class ExitWatch {
public:
  ExitWatch() = default;
  explicit ExitWatch(long pid);
  ~ExitWatch();
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

  // True while the process runs (false for an empty watch).
  bool Alive() const;

private:
  int m_fd = -1;
  long m_pid = 0;  // watched by signal 0 where the system has no process descriptors
};

} // namespace tftphost
