/*
 * Keeps one process-wide balloon pointer in an atomic, so worker threads can read it during a
 * swap.
 */
#include "comms/workers/ConnectBalloon.h"

#include <atomic>

namespace {
std::atomic<IConnectBalloon*> g_balloon{nullptr};
} // namespace

IConnectBalloon::~IConnectBalloon() = default;

IConnectBalloon* SetConnectBalloon(IConnectBalloon* balloon)
{
  return g_balloon.exchange(balloon);
}

IConnectBalloon* GetConnectBalloon()
{
  return g_balloon.load();
}
