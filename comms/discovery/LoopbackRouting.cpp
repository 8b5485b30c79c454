/*
 * Answers both broadcast questions with the one loopback address, replacing whatever the list
 * held.
 */
#include "comms/discovery/LoopbackRouting.h"

bool CLoopbackRouting::GetBroadcastAddressFromMask(std::vector<std::string>& addresses) const
{
  addresses.assign(1, kBroadcast);
  return true;
}

std::string CLoopbackRouting::GetLimitedBroadcastAddress() const
{
  return kBroadcast;
}
