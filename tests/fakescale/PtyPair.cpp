/*
 * Opens a pseudo-terminal master and a second descriptor on its slave, sets the line raw, and
 * holds both until they are closed.
 */
#include "tests/fakescale/PtyPair.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace fakescale {

PtyPair::PtyPair() = default;

PtyPair::~PtyPair()
{
  Close();
}

bool PtyPair::Open()
{
  // Opening again drops the earlier pair first, so its descriptors are not leaked.
  Close();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    return false;
  char name[128] = {};
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return false;
  }
  const int keeper = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (keeper < 0) {
    ::close(master);
    return false;
  }
  termios raw {};
  if (::tcgetattr(keeper, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(keeper, TCSANOW, &raw);
  }
  const int flags = ::fcntl(master, F_GETFL);
  ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
  // The members are set only after the last step that can return false, so a failed Open leaves
  // the pair closed.
  m_master = master;
  m_slaveKeeper = keeper;
  m_slavePath = QString::fromLocal8Bit(name);
  return true;
}

void PtyPair::CloseMaster()
{
  if (m_master >= 0)
    ::close(m_master);
  m_master = -1;
}

void PtyPair::Close()
{
  CloseMaster();
  if (m_slaveKeeper >= 0)
    ::close(m_slaveKeeper);
  m_slaveKeeper = -1;
  m_slavePath.clear();
}

}  // namespace fakescale
