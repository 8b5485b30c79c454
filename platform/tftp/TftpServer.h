// The PC's TFTP server, from which scales fetch firmware images and to which
// they put their current programs: Debian's tftpd-hpa (in.tftpd) run as a
// child process in the foreground on a folder of its own. Images are staged
// into that folder under plain names, which are what a scale is given; files
// a scale put there are taken out to where they belong. Its only settings are
// its command line: folder, address and port (69 for the program, a high
// port on 127.0.0.1 in tests).
//
// The server starts as root, confines itself to the folder (chroot) and
// serves each request as the user "tftp" (else "nobody"); without root
// rights Start fails and says so.
//
// Threads: Start, Stop and the destructor run on the thread that owns the
// server, and that thread must live as long as the server runs (the main
// thread): the system kills the child when the thread that started it ends,
// so the server dies with our process even when that is killed outright. The
// child leads a process group of its own, which Stop kills whole (the
// listener and the processes it forks per request); a signal sent to our own
// group (a terminal's Ctrl-C) therefore reaches it only through our death.
// Everything else, and Current(), may be called from any thread; the owner
// stops the server only after the workers that use it have ended.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QProcess;

namespace tftphost {
class ExitWatch;
}

class TZ418L1_EXPORT CTftpServer {
public:
  static constexpr WORD kDefaultPort = 69;
  static constexpr const char* kDefaultProgram = "/usr/sbin/in.tftpd";
  // Bounds of starting (until the server answers) and of stopping.
  static constexpr int kStartWaitMs = 3000;
  static constexpr int kStopWaitMs = 3000;

  // program: the server program (tests may name another).
  explicit CTftpServer(std::string program = kDefaultProgram);
  ~CTftpServer(); // stops the server
  CTftpServer(const CTftpServer&) = delete;
  CTftpServer& operator=(const CTftpServer&) = delete;

  // Starts the server on folder (made when missing) and address:port and
  // waits until it answers a request. A running server is stopped first.
  // False, with error saying why, when the program is missing, the rights,
  // address, port or folder will not do, or the server does not answer within
  // kStartWaitMs. On success this becomes the current server.
  bool Start(const std::string& folder, const std::string& address, WORD port, std::string& error);
  // Options put on the server's command line before its folder (such as
  // "-T" and a retransmit time), from the next Start on.
  void SetExtraArguments(std::vector<std::string> arguments);
  // Kills the server and every process it forked; waits at most kStopWaitMs.
  void Stop();
  // Whether the server process is alive.
  bool IsRunning() const;
  // The folder's full path, the address and the port served; empty and 0
  // when not started.
  std::string Folder() const;
  std::string Address() const;
  WORD Port() const;

  // Copies the image at sourcePath into the folder under a plain name made
  // from its file name and gives that name. A file of the same name and other
  // content is never replaced (another scale may be fetching it): the name
  // gets a number instead. False, with the reason in error when given, when
  // the server is not running or the source cannot be read or copied.
  bool Stage(const std::string& sourcePath, std::string& stagedName, std::string* error = nullptr);
  // The full path of a plain name inside the folder (see TftpNames.h); empty
  // for any other name or when the server is not running.
  std::string PathOf(const std::string& name) const;
  // Copies the file a scale put under name to destination (written beside it
  // and renamed over it, so never half-written) and removes it from the
  // folder. Only a plain file directly in the folder is taken.
  bool TakeFile(const std::string& name, const std::string& destination, std::string* error = nullptr) const;
  // Removes a file of the folder by its plain name; true when it is gone.
  bool Remove(const std::string& name) const;

  // The server that was started last and runs still, or null.
  static CTftpServer* Current();

private:
  std::string m_program;
  std::unique_ptr<QProcess> m_process;         // owner's thread only
  std::vector<std::string> m_extraArguments;   // owner's thread only
  mutable std::mutex m_mutex;                  // guards the members below
  std::unique_ptr<tftphost::ExitWatch> m_watch;
  long m_pid = 0;
  std::string m_folder;
  std::string m_address;
  WORD m_port = 0;
  std::mutex m_stageMutex;                     // one staging decision at a time

  static std::atomic<CTftpServer*> s_current;
};
