// Whether a datagram to the loopback broadcast address 127.255.255.255 stays
// on this machine: true when the loopback interface carries a prefix of at
// most /8 that covers it, as the system then routes that address to the
// loopback interface alone. Tests send to it only when this holds.
#pragma once

#include <QNetworkInterface>

namespace fakescale {

inline constexpr const char* kLoopbackBroadcast = "127.255.255.255";

inline bool LoopbackBroadcastStaysLocal()
{
  constexpr quint32 kBroadcast = 0x7FFFFFFFu;  // 127.255.255.255
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    if (!nic.flags().testFlag(QNetworkInterface::IsLoopBack) || !nic.flags().testFlag(QNetworkInterface::IsUp))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      const int prefix = entry.prefixLength();
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || prefix < 1 || prefix > 8)
        continue;
      const quint32 mask = 0xFFFFFFFFu << (32 - prefix);
      if ((entry.ip().toIPv4Address() & mask) == (kBroadcast & mask))
        return true;
    }
  }
  return false;
}

}  // namespace fakescale
