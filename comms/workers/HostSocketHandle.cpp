/*
 * Makes, checks and closes bare TCP descriptors.
 */
#include "comms/workers/HostSocketHandle.h"

#include <sys/socket.h>
#include <unistd.h>

qintptr CreateHostSocketHandle()
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return fd < 0 ? -1 : fd;
}

bool TakeHostSocketHandle(qintptr handle)
{
  if (handle < 0)
    return false;
  const int fd = static_cast<int>(handle);
  int type = 0;
  socklen_t length = sizeof type;
  // The kernel is asked for the type, so a closed descriptor or a datagram socket fails here and
  // is left open or untouched.
  const bool stream = ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
  if (stream)
    ::close(fd);
  return stream;
}

void CloseHostSocketHandle(qintptr handle)
{
  if (handle >= 0)
    ::close(static_cast<int>(handle));
}
